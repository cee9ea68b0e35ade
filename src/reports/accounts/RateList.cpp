/*
 * Reads the items into rows of four text cells and turns such rows into a print job, without
 * reading the items again.
 */
#include "reports/accounts/RateList.h"

#include "platform/Database.h"
#include "platform/DateText.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>

namespace stocklists {

QList<QStringList> ListRateList()
{
    QList<QStringList> rows;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT ItemId, ItemName, SalePrice, UnitName FROM Items ORDER BY ItemName"));
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(),
            q.value(2).isNull() ? QString() : vouchers::PlainNumber(q.value(2).toDouble()), q.value(3).toString()};
    return rows;
}

// The job is returned unwritten, so the caller has to write it.
printing::PrintJob RateListPrint(const QList<QStringList>& rows, const QDate& asOn)
{
    printing::PrintJob job;
    job.setHeading(kRateListTitle, dates::text(asOn));
    job.setEveryRow(QStringLiteral("T23"), QStringLiteral("Item Name"));
    job.setEveryRow(QStringLiteral("T24"), QStringLiteral("Price"));
    job.setEveryRow(QStringLiteral("T25"), QStringLiteral("Unit"));
    job.setCompanyBlock(printing::readCompanyBlock());
    // Cell 0, the item's id, is not printed. QList's value() gives an empty text for a cell the
    // row lacks, so a short row does no harm.
    for (const QStringList& r : rows)
        job.addRow()
            .set(QStringLiteral("T1"), r.value(1))
            .set(QStringLiteral("T2"), r.value(2))
            .set(QStringLiteral("T3"), r.value(3));
    return job;
}

} // namespace stocklists
