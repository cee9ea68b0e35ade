/*
 * Reads the items into text rows, sums their stock values and lays finished rows out for printing.
 */
#include "reports/accounts/OpeningStockList.h"

#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>

namespace stocklists {

namespace {

QString rounded(const QVariant& v)
{
    return v.isNull() ? QString() : vouchers::PlainNumber(rounding::roundHalfEven(v.toDouble(), 2));
}

} // namespace

OpeningStockList ListOpeningStock()
{
    OpeningStockList list;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT ItemId, ItemName, OpStock, UnitName, OPStockValue FROM Items ORDER BY ItemName"));
    while (q.next()) {
        list.rows << QStringList{q.value(0).toString(), q.value(1).toString(), rounded(q.value(2)),
            q.value(3).toString(), rounded(q.value(4))};
        // Adds the unrounded value, so the total can differ from the cells shown: three values of
        // 0.004 each show as 0 but total 0.01.
        list.total += Figure::fromVariant(q.value(4));
    }
    list.totalText = list.total.isNull() ? QString() : rounding::formatGrouped(list.total.rounded(2).value());
    return list;
}

printing::PrintJob OpeningStockPrint(const QList<QStringList>& rows, const QString& totalText)
{
    printing::PrintJob job;
    job.setHeading(kOpeningStockTitle);
    job.setEveryRow(QStringLiteral("T11"), totalText);
    job.setCompanyBlock(printing::readCompanyBlock());
    // Cell 0, the item id, is not printed. The unit goes to T5 and the value to T3, so the field
    // numbers do not follow the cell order.
    for (const QStringList& r : rows)
        job.addRow()
            .set(QStringLiteral("T1"), r.value(1))
            .set(QStringLiteral("T2"), r.value(2))
            .set(QStringLiteral("T5"), r.value(3))
            .set(QStringLiteral("T3"), r.value(4));
    return job;
}

} // namespace stocklists
