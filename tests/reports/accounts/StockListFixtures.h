#pragma once
// Items and stored bill lines written straight into the company database of a
// testing::TempCompany, in the form the purchase and salesman-bill windows
// store them.

#include "data/FigureFixtures.h"
#include "platform/Amounts.h"
#include "reports/PrintingTables.h"
#include "reports/ReportLibrary.h"

namespace stockfix {

inline void item(qint64 id, const QString& name, const QVariantMap& more = {})
{
    QVariantMap m{{QStringLiteral("ItemId"), id}, {QStringLiteral("ItemName"), name},
        {QStringLiteral("UnitName"), QStringLiteral("Pcs")}, {QStringLiteral("OpStock"), 0.0},
        {QStringLiteral("OPStockValue"), 0.0}, {QStringLiteral("SelfVal"), 0.0}, {QStringLiteral("SalePrice"), 0.0}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        m.insert(it.key(), it.value());
    fixture::insert(QStringLiteral("Items"), m);
}

// One item line of a purchase (or return) bill; its subtotal stored in whole
// paise, as a bill stores it.
struct Line {
    qint64 voucherId;
    const char* date;
    QString type;
    qint64 accountId;
    QString accountName;
    qint64 itemId;
    QString itemName;
    QVariant qty;
    QVariant price;
};

inline void line(const Line& l)
{
    QVariantMap m{{QStringLiteral("VoucherID"), l.voucherId}, {QStringLiteral("Date"), fixture::d(l.date)},
        {QStringLiteral("VchNo"), l.voucherId}, {QStringLiteral("TransactionType"), l.type},
        {QStringLiteral("AccountID"), l.accountId}, {QStringLiteral("AccountName"), l.accountName},
        {QStringLiteral("ItemId"), l.itemId}, {QStringLiteral("ItemName"), l.itemName},
        {QStringLiteral("Qty"), l.qty}, {QStringLiteral("UnitName"), QStringLiteral("Pcs")},
        {QStringLiteral("Price"), l.price},
        {QStringLiteral("Subtotal"),
            l.qty.isNull() || l.price.isNull() ? QVariant()
                                               : QVariant(amounts::Rounded(l.qty.toDouble() * l.price.toDouble()))}};
    fixture::insert(QStringLiteral("[Transaction]"), m);
}

// A salesman-bill line: no item, quantity, unit, price or amount.
inline void salesmanLine(qint64 voucherId, const char* date, qint64 accountId, const QString& accountName)
{
    fixture::insert(QStringLiteral("[Transaction]"),
        {{QStringLiteral("VoucherID"), voucherId}, {QStringLiteral("Date"), fixture::d(date)},
            {QStringLiteral("VchNo"), voucherId}, {QStringLiteral("TransactionType"), QStringLiteral("Salesman Bill")},
            {QStringLiteral("AccountID"), accountId}, {QStringLiteral("AccountName"), accountName}});
}

// The printed rows as the layout reads them, of Printing or a long
// printout's own table.
inline QList<QVariantMap> printingRows(const QStringList& columns, const QString& table = QStringLiteral("Printing"))
{
    QList<QVariantMap> rows;
    const report::DataSet q = printing::readRows(db::CompanyDatabase, table, columns);
    for (int r = 0; r < q.rowCount(); ++r) {
        QVariantMap m;
        for (const QString& c : columns)
            m.insert(c, q.value(r, c));
        rows << m;
    }
    return rows;
}

} // namespace stockfix
