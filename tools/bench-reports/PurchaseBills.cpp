// Purchase bills on the large company: each lookup of the purchase window
// (the empty name box lists every row of its kind, the longest keystroke; one
// typed letter the usual one), the party balance and an item's stock shown on
// a pick, the number proposals and the duplicate-number check, and the save
// of a bill of 50 item lines. The save commits for real, on a copy of the
// company file, so the company given is left as it was.
#include "BenchReports.h"

#include "data/Stock.h"
#include "platform/Database.h"
#include "vouchers/PurchaseBill.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace purchasebills;

void timeLookups(const benchreports::Context& c)
{
    for (const auto& [kind, what] : {std::pair{LookupKind::Party, "party"},
             std::pair{LookupKind::PurchaseAccount, "purchase account"}, std::pair{LookupKind::Item, "item"},
             std::pair{LookupKind::PurchaseType, "purchase type"}, std::pair{LookupKind::BillSundry, "bill sundry"}}) {
        int rows = 0;
        QList<LookupRow> all;
        const double ms = bench::best(c.repeats, [&] {
            all = LookupRows(kind, QString());
            rows = int(all.size());
        });
        benchreports::line(c, QStringLiteral("purchase window, %1 lookup, empty box (budget 50 ms)").arg(QLatin1String(what)),
            ms, QStringLiteral("%1 rows").arg(rows));
        if (all.isEmpty())
            continue;
        // The first letter of the middle row, in lower case.
        const QString letter = all.at(all.size() / 2).name.left(1).toLower();
        const double typed = bench::best(c.repeats, [&] { rows = int(LookupRows(kind, letter).size()); });
        benchreports::line(c,
            QStringLiteral("purchase window, %1 lookup, \"%2\" typed (budget 50 ms)").arg(QLatin1String(what), letter),
            typed, QStringLiteral("%1 rows").arg(rows));
    }
}

void timeFigures(const benchreports::Context& c)
{
    const qint64 item = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT ItemId FROM [Transaction] WHERE ItemId IS NOT NULL GROUP BY ItemId "
                       "ORDER BY COUNT(*) DESC LIMIT 1"))
                            .toLongLong();
    if (item != 0)
        benchreports::line(c, QStringLiteral("purchase window, stock of the busiest item (budget 20 ms)"),
            bench::best(c.repeats, [&] { ItemStockText(item); }));
    const qint64 party = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT AccountID FROM Vat GROUP BY AccountID ORDER BY COUNT(*) DESC LIMIT 1"))
                             .toLongLong();
    if (party != 0)
        benchreports::line(c, QStringLiteral("purchase window, balance of the busiest supplier"),
            bench::best(c.repeats, [&] { BalanceText(party); }));

    // The purchase type with the most bills: the longest TypeWise series.
    const QString type = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT PurchaseTypeID FROM Vat GROUP BY PurchaseTypeID ORDER BY COUNT(*) DESC LIMIT 1"))
                             .toString();
    const QString typeId = type.isEmpty() ? QStringLiteral("1") : type;
    for (const QString& scheme : {QStringLiteral("Automatic"), QStringLiteral("Daily"), QStringLiteral("TypeWise"),
             QStringLiteral("Manual")}) {
        db::Transaction tx(db::CompanyDatabase); // rolled back
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE VoucherNumbering SET Purchase = ?"), {scheme});
        if (scheme == QLatin1String("Manual")) {
            benchreports::line(c, QStringLiteral("purchase window, duplicate number check (Manual) (budget 20 ms)"),
                bench::best(c.repeats, [&] { IsDuplicateBillNumber(kPurchase, QStringLiteral("1")); }));
            continue;
        }
        benchreports::line(c, QStringLiteral("purchase window, number proposal (%1) (budget 20 ms)").arg(scheme),
            bench::best(c.repeats, [&] { ProposePurchaseBillNumber(kPurchase, c.lastVoucher, typeId); }));
    }
}

// A bill of 50 lines of the company's own items (made-up ones when it has
// none), a freight line and the VAT line of its purchase type.
PurchaseBill fiftyLines(const benchreports::Context& c)
{
    PurchaseBill bill;
    bill.transactionType = kPurchase;
    bill.vchNo = QStringLiteral("1");
    bill.date = c.lastVoucher;
    bill.purchaseTypeId = QStringLiteral("1");
    const QVariant supplier = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT AccountID FROM Vat GROUP BY AccountID ORDER BY COUNT(*) DESC LIMIT 1"));
    bill.accountId = QString::number(supplier.isValid() ? supplier.toLongLong() : benchreports::busiestAccount(c));
    bill.party = QStringLiteral("Party");
    bill.transactionAccountId = QStringLiteral("58");
    bill.transactionAccountName = QStringLiteral("Purchase");
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT ItemId, ItemName, UnitName FROM Items ORDER BY ItemId LIMIT 50"));
    for (int i = 1; i <= 50; ++i) {
        const bool stored = q.next();
        bill.items.append(MakeItemLine(stored ? q.value(0).toString() : QString::number(i),
            stored ? q.value(1).toString() : QStringLiteral("Item %1").arg(i), QString(), QStringLiteral("2"),
            stored ? q.value(2).toString() : QStringLiteral("Pcs"), QStringLiteral("10"), QStringLiteral("20")));
    }
    bill.sundries = {{QStringLiteral("1"), QStringLiteral("Freight"), QString(), QStringLiteral("0"),
                         QStringLiteral("+"), QStringLiteral("50"), QStringLiteral("57"), QStringLiteral("Notional VAT")},
        {QStringLiteral("10"), QStringLiteral("VAT"), QStringLiteral("5"), QStringLiteral("%"), QStringLiteral("+"),
            QStringLiteral("52.50"), QStringLiteral("57"), QStringLiteral("Notional VAT")}};
    return bill;
}

void timeSave(const benchreports::Context& c)
{
    const PurchaseBill bill = fiftyLines(c);
    const QString source = db::filePath(db::CompanyDatabase);
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("purchase.db"));
    if (!dir.isValid() || !QFile::copy(source, copy)) {
        std::printf("  the company file could not be copied for the save\n");
        return;
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    db::close(db::CompanyDatabase);
    db::open(db::CompanyDatabase, copy);
    SavedBill stored;
    const double save = bench::best(c.repeats, [&] { stored = SavePurchaseBill(bill); });
    benchreports::line(c, QStringLiteral("purchase window, saving a bill of 50 lines (budget 100 ms)"), save);
    // The last bill saved again under the number it was saved as (each
    // save after the first took the next free number), loaded afresh
    // (untimed) before each save as its window loads it: a save of a bill
    // changed since it was loaded is refused.
    PurchaseBill again;
    const auto load = [&] {
        const std::optional<LoadedBill> loaded = LoadPurchaseBill(stored.voucherId);
        if (!loaded)
            throw db::SqlError(3021, QStringLiteral("The bill saved is not stored."));
        again = loaded->bill;
    };
    const double update = bench::best(c.repeats, [&] { SavePurchaseBill(again); }, load);
    benchreports::line(c, QStringLiteral("purchase window, updating a bill of 50 lines"), update);
    db::close(db::CompanyDatabase);
    db::open(db::CompanyDatabase, source);
}

} // namespace

BENCH_REPORT_SECTION(purchaseBills, [](const benchreports::Context& c) {
    timeLookups(c);
    timeFigures(c);
    timeSave(c);
});
