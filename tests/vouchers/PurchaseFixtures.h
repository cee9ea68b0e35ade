#pragma once
// A small purchase set-up for the purchase-bill tests: a supplier, a purchase
// account, freight, discount and VAT sundries, three purchase types and two
// items, and a helper that builds a bill of them.

#include <array>
#include <tuple>

#include "VoucherFixtures.h"
#include "platform/Database.h"
#include "vouchers/PurchaseBill.h"

namespace pfix {

inline constexpr qint64 kSupplier = 401;  // Sundry Creditors
inline constexpr qint64 kPurchaseAc = 402; // Purchase Accounts
inline constexpr qint64 kFreightAc = 403;
inline constexpr qint64 kDiscountAc = 404;
inline constexpr qint64 kVatAc = 405;
inline constexpr qint64 kTaxable = 1;  // 'VAT 5%', tax sundry 10 at 5
inline constexpr qint64 kExempt = 2;   // 'Exempt'
inline constexpr qint64 kTaxFree = 3;  // 'Tax Free'

// The set-up's accounts: key, name and group.
inline const std::array<std::tuple<qint64, const char*, qint64>, 5>& accounts()
{
    static const std::array<std::tuple<qint64, const char*, qint64>, 5> rows{{{kSupplier, "Supplier", 17},
        {kPurchaseAc, "Purchases", 22}, {kFreightAc, "Freight Inward", 24}, {kDiscountAc, "Discount Received", 19},
        {kVatAc, "VAT Input", 8}}};
    return rows;
}

// The key the company keeps the set-up's account under: the one of its name
// (a year change may carry it from the year before under a key of its own),
// or the set-up's key where the company holds no account of the name.
inline qint64 accountOf(qint64 key)
{
    for (const auto& [id, name, group] : accounts())
        if (id == key) {
            const QVariant found = db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT AccountID FROM Account WHERE lower(trim(AccountName)) = lower(?) "
                               "ORDER BY AccountID <> ?, AccountID LIMIT 1"),
                {QString::fromLatin1(name), key});
            return found.isValid() ? qint64(found.toDouble()) : key;
        }
    return key;
}

inline void addSundry(qint64 id, const QString& name, const QString& type, const QString& symbol, double pct,
    qint64 account, const QString& applyOn = QStringLiteral("ItemsTotal"), const QString& ie = QStringLiteral("E"))
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO BillSundry (BillSundryID, BillSundryName, BillSundryType, Symbol, Percentage, "
                       "AccountID, AccountName, ApplyOn, IE) VALUES (?, ?, ?, ?, ?, ?, "
                       "(SELECT AccountName FROM Account WHERE AccountID = ?), ?, ?)"),
        {id, name, type, symbol, pct, accountOf(account), accountOf(account), applyOn, ie});
}

inline void addType(qint64 id, const QString& name, const QString& taxation, qint64 sundry, double pct,
    const QString& region = QStringLiteral("Local"))
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO PurchaseType (PurchaseTypeID, PurchaseTypeName, AccountID, AccountName, "
                       "TaxationType, InputTaxCredit, Region, TaxPercentage, BillSundryID) "
                       "VALUES (?, ?, ?, 'Purchases', ?, 'Y', ?, ?, ?)"),
        {id, name, accountOf(kPurchaseAc), taxation, region, pct, sundry});
}

// The set-up; with onlyMissing, an account of the name or an item of the key
// the company holds already is kept (a year change carried it from the year
// before, under a key of its own for an account), and an account whose key
// another account took is opened under the next free key.
inline void setUp(bool onlyMissing = false)
{
    auto has = [&](const char* sql, const QVariant& v) {
        return onlyMissing && db::scalar(db::CompanyDatabase, QString::fromLatin1(sql), {v}).isValid();
    };
    for (const auto& [id, name, group] : accounts()) {
        if (has("SELECT 1 FROM Account WHERE lower(trim(AccountName)) = lower(?)", QString::fromLatin1(name)))
            continue;
        const qint64 key = has("SELECT 1 FROM Account WHERE AccountID = ?", id)
            ? qint64(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT MAX(AccountID) + 1 FROM Account")).toDouble())
            : id;
        vfix::addAccount(key, QString::fromLatin1(name), group);
    }
    addSundry(1, QStringLiteral("Freight"), QStringLiteral("+"), QStringLiteral("0"), 0, kFreightAc);
    addSundry(2, QStringLiteral("Discount"), QStringLiteral("-"), QStringLiteral("%"), 0, kDiscountAc);
    addSundry(10, QStringLiteral("VAT"), QStringLiteral("+"), QStringLiteral("%"), 5, kVatAc, QStringLiteral("Net"));
    addType(kTaxable, QStringLiteral("VAT 5%"), QStringLiteral("Taxable"), 10, 5);
    addType(kExempt, QStringLiteral("Exempt Unit"), QStringLiteral("Exempt"), 0, 0);
    addType(kTaxFree, QStringLiteral("Tax Free Goods"), QStringLiteral("Tax Free"), 10, 5);
    if (!has("SELECT 1 FROM Items WHERE ItemId = ?", 1))
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Items (ItemId, ItemName, UnitName, PurchasePrice, QtyPerCase, OpStock) "
                           "VALUES (1, 'Bolt', 'Pcs', 2.5, 12, 0)"));
    if (!has("SELECT 1 FROM Items WHERE ItemId = ?", 2))
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Items (ItemId, ItemName, UnitName, PurchasePrice, QtyPerCase, OpStock) "
                           "VALUES (2, 'Nut', 'Pcs', 1, 0, 0)"));
}

inline purchasebills::SundryLine sundry(qint64 id, const QString& type, const QString& amount,
    const QString& pct = QString())
{
    const qint64 account = accountOf(id == 1 ? kFreightAc : id == 2 ? kDiscountAc : id == 10 ? kVatAc : 0);
    const QString name = id == 1 ? QStringLiteral("Freight") : id == 2 ? QStringLiteral("Discount")
                                                                       : QStringLiteral("VAT");
    return {QString::number(id), name, pct, id == 1 ? QStringLiteral("0") : QStringLiteral("%"), type, amount,
        QString::number(account),
        vfix::value(QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {account}).toString()};
}

// A bill of two item lines (60 + 40 = 100) from the supplier.
inline purchasebills::PurchaseBill bill(const QString& type = purchasebills::kPurchase, qint64 purchaseType = kTaxable)
{
    purchasebills::PurchaseBill b;
    b.transactionType = type;
    b.vchNo = QStringLiteral("5");
    b.date = QDate(2014, 3, 5);
    b.purchaseTypeId = QString::number(purchaseType);
    b.purchaseTypeName = QStringLiteral("typed");
    b.accountId = QString::number(kSupplier);
    b.party = QStringLiteral("Supplier");
    b.transactionAccountId = QString::number(kPurchaseAc);
    b.transactionAccountName = QStringLiteral("Purchases");
    b.longNarration = QStringLiteral("bill narration");
    b.items = {purchasebills::MakeItemLine(QStringLiteral("1"), QStringLiteral("Bolt"), QStringLiteral("2"),
                   QStringLiteral("24"), QStringLiteral("Pcs"), QStringLiteral("2.5"), QStringLiteral("60")),
        purchasebills::MakeItemLine(QStringLiteral("2"), QStringLiteral("Nut"), QString(), QStringLiteral("40"),
            QStringLiteral("Pcs"), QStringLiteral("1"), QStringLiteral("40"))};
    return b;
}

} // namespace pfix
