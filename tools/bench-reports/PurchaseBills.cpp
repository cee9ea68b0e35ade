// Purchase bills on the large company: one keystroke of each lookup of the
// purchase window, an item's stock and the number proposals, and the save of
// a bill of 50 item lines. An empty name box lists every row of its kind,
// the longest keystroke (written and rolled back, so the company is left as
// it was).
#include "BenchReports.h"

#include "data/Stock.h"
#include "platform/Database.h"
#include "vouchers/PurchaseBill.h"

namespace {

void purchaseBillSection(const benchreports::Context& c)
{
    using namespace purchasebills;
    for (const auto& [kind, what] : {std::pair{LookupKind::Party, "party"},
             std::pair{LookupKind::PurchaseAccount, "purchase account"}, std::pair{LookupKind::Item, "item"},
             std::pair{LookupKind::PurchaseType, "purchase type"}, std::pair{LookupKind::BillSundry, "bill sundry"}}) {
        int rows = 0;
        const double ms = bench::best(c.repeats, [&] { rows = LookupRows(kind, QString()).size(); });
        benchreports::line(c, QStringLiteral("purchase window, %1 lookup keystroke").arg(QLatin1String(what)), ms,
            QStringLiteral("%1 rows").arg(rows));
    }
    const qint64 item = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT ItemId FROM [Transaction] WHERE ItemId IS NOT NULL GROUP BY ItemId "
                       "ORDER BY COUNT(*) DESC LIMIT 1"))
                            .toLongLong();
    if (item != 0)
        benchreports::line(c, QStringLiteral("purchase window, stock of the busiest item"),
            bench::best(c.repeats, [&] { GetItemStock(item); }));
    for (const QString& scheme : {QStringLiteral("Automatic"), QStringLiteral("Daily"), QStringLiteral("TypeWise")}) {
        db::Transaction tx(db::CompanyDatabase);
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE VoucherNumbering SET Purchase = ?"), {scheme});
        benchreports::line(c, QStringLiteral("purchase window, number proposal (%1)").arg(scheme),
            bench::best(c.repeats, [&] { ProposePurchaseBillNumber(kPurchase, c.lastVoucher, QStringLiteral("1")); }));
    }

    PurchaseBill bill;
    bill.transactionType = kPurchase;
    bill.vchNo = QStringLiteral("1");
    bill.date = c.lastVoucher;
    bill.purchaseTypeId = QStringLiteral("1");
    bill.accountId = QString::number(benchreports::busiestAccount(c));
    bill.party = QStringLiteral("Party");
    bill.transactionAccountId = QStringLiteral("58");
    bill.transactionAccountName = QStringLiteral("Purchase");
    for (int i = 1; i <= 50; ++i)
        bill.items.append(MakeItemLine(QString::number(i), QStringLiteral("Item %1").arg(i), QString(),
            QStringLiteral("2"), QStringLiteral("Pcs"), QStringLiteral("10"), QStringLiteral("20")));
    bill.sundries = {{QStringLiteral("1"), QStringLiteral("Freight"), QString(), QStringLiteral("0"),
        QStringLiteral("+"), QStringLiteral("50"), QStringLiteral("57"), QStringLiteral("Notional VAT")}};
    const double ms = bench::best(c.repeats, [&] {
        db::Transaction outer(db::CompanyDatabase); // rolled back
        SavePurchaseBill(bill);
    });
    benchreports::line(c, QStringLiteral("purchase window, saving a bill of 50 lines"), ms);
}

} // namespace

BENCH_REPORT_SECTION(purchaseBills, purchaseBillSection);
