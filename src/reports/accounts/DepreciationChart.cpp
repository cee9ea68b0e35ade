/*
 * Works out each account's depreciation for the year from two reads: the year's dates, then the
 * accounts with three sums apiece. The dates give the bounds of the two halves, which are bound
 * into the sums by position. Each row is then calculated in plain doubles, and its cells are texts
 * made from those doubles, so no text is read back into a later step.
 */
#include "reports/accounts/DepreciationChart.h"

#include "data/FigureSupport.h"
#include "data/GroupTotals.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>

namespace depreciation {

namespace {
constexpr qint64 kFixedAssetsGroup = 4;
} // namespace

// The last day is inclusive: a year starting 1 April has a first half ending 1 October.
QDate FirstHalfEnd(const QDate& startDate)
{
    return startDate.addDays(183);
}

QList<ChartRow> FillDepreciationList()
{
    QSqlQuery year = db::exec(db::CompanyDatabase, QStringLiteral("SELECT StartDate, EndDate FROM FinancialYear"));
    if (!year.next())
        figures::throwNoCurrentRecord();
    const QDate start = figures::dateFromSql(year.value(0));
    const QDate end = figures::dateFromSql(year.value(1));
    const QString s = figures::sqlDate(start);
    const QString h = figures::sqlDate(FirstHalfEnd(start));
    // BETWEEN takes in both its ends, so the second half starts a day later; otherwise a debit on
    // the boundary day would count twice.
    const QString h2 = figures::sqlDate(FirstHalfEnd(start).addDays(1));
    const QString e = figures::sqlDate(end);

    const QString sum = QStringLiteral(
        "(SELECT SUM(t.Amount) FROM Tran t WHERE t.AccountID = a.AccountID AND t.DC = ? AND t.Date BETWEEN ? AND ?)");
    // arg() puts the sum in for all three %1 marks, so the bound values must come as side, from,
    // to, three times over, after those of the group tree.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        GroupTreeWith({kFixedAssetsGroup})
            + QStringLiteral("SELECT a.AccountID, a.AccountName, a.AnnualDR, a.OpBal, a.DC, %1, %1, %1 "
                             "FROM Account a WHERE a.AccountsGroupID IN tree ORDER BY a.AccountName, a.AccountID")
                  .arg(sum),
        GroupTreeValues({kFixedAssetsGroup})
            + QVariantList{QStringLiteral("D"), s, h, QStringLiteral("D"), h2, e, QStringLiteral("C"), s, e});

    QList<ChartRow> rows;
    while (q.next()) {
        ChartRow row;
        row.accountId = q.value(0).toLongLong();
        row.accountName = q.value(1).toString();
        const QVariant rate = q.value(2);
        const QVariant opBal = q.value(3);
        row.rate = rate.isNull() ? QString() : vouchers::PlainNumber(rate.toDouble());
        double signedOpening = 0;
        if (!opBal.isNull()) {
            const bool debit = q.value(4).toString() == QLatin1String("D");
            row.opBal = vouchers::PlainNumber(opBal.toDouble()) + (debit ? QStringLiteral(" Dr.") : QStringLiteral(" Cr."));
            signedOpening = debit ? opBal.toDouble() : 0 - opBal.toDouble();
        }
        const double first = q.value(5).toDouble();
        const double second = q.value(6).toDouble();
        const double credits = q.value(7).toDouble();
        row.firstHalf = vouchers::PlainNumber(first);
        row.secondHalf = vouchers::PlainNumber(second);
        row.removed = vouchers::PlainNumber(credits);
        if (!opBal.isNull()) {
            // For example, 15000 Dr. + 5000 + 2000 - 1000 gives 21000; at a rate of 10 that is
            // 2100 of depreciation and 18900 written down.
            const double finalValue = signedOpening + first + second - credits;
            row.finalValue = vouchers::PlainNumber(finalValue);
            if (!rate.isNull()) {
                const double dep = finalValue * (rate.toDouble() / 100.0);
                row.depreciation = vouchers::PlainNumber(rounding::roundHalfEven(dep, 0));
                row.writtenDown = vouchers::PlainNumber(rounding::roundHalfEven(finalValue - dep, 0));
            }
        }
        rows << row;
    }
    return rows;
}

} // namespace depreciation
