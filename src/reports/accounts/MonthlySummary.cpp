/*
 * Turns the postings of one account into monthly debits and credits with a running balance.
 * BuildMonthlySummary starts two running totals from the opening balance and adds the months in
 * the order of kMonthsSql, so that order decides each balance. Month names are set in a second
 * pass, because only after the last row is it known which months occur in more than one year.
 */
#include "reports/accounts/MonthlySummary.h"

#include "data/Lists.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"
#include "reports/accounts/Ledger.h"
#include "platform/ReadTransaction.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace ledger {

namespace {

// One row per year and month with both sides' sums and whether a side has a
// Null amount among its lines.
const QString kMonthsSql = QStringLiteral(
    "SELECT CAST(substr(Date, 1, 4) AS INTEGER) AS y, CAST(substr(Date, 6, 2) AS INTEGER) AS m, "
    "SUM(CASE WHEN DC = 'D' THEN Amount END), SUM(CASE WHEN DC = 'C' THEN Amount END), "
    "SUM(CASE WHEN DC = 'D' AND Amount IS NULL THEN 1 ELSE 0 END), "
    "SUM(CASE WHEN DC = 'C' AND Amount IS NULL THEN 1 ELSE 0 END) "
    "FROM Tran WHERE AccountID = ? GROUP BY y, m ORDER BY y, m");

// Removes the residue of binary addition, so that 0.1 + 0.2 is kept as 0.3. The comparison with 0
// also turns a negative zero into a plain one.
double clean(double v)
{
    const double r = std::round(v * 1e6) / 1e6;
    return r == 0 ? 0.0 : r;
}

} // namespace

MonthlySummary BuildMonthlySummary(qint64 accountId)
{
    // Its rows are of one moment of the books, whatever other users save meanwhile.
    db::ReadTransaction snapshot(db::CompanyDatabase);
    MonthlySummary s;
    QSqlQuery a = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountID = ?"), {accountId});
    if (!a.next())
        throw ProgramError(QStringLiteral("MonthlySummary"), kMissingAccountMessage);
    const Figure opBal = Figure::fromVariant(a.value(0));
    s.side = a.value(1).toString() == QLatin1String("D") ? QStringLiteral("Dr.") : QStringLiteral("Cr.");

    Figure dr = 0.0;
    Figure cr = 0.0;
    QString side;
    // A Null opening balance is put on the debit total, which leaves the balances empty from the
    // first month while the credit total still adds up.
    if (opBal.isNull()) {
        dr = Figure::null();
    } else {
        // Only DC decides the side: -500 with DC 'C' enters as 500 on the credit side.
        const double v = std::fabs(opBal.value());
        s.opBalText = rounding::formatGrouped(v);
        if (!amounts::IsZero(v)) {
            if (s.side == QLatin1String("Dr."))
                dr = v;
            else
                cr = v;
            side = QLatin1Char(' ') + s.side;
        }
    }

    QSqlQuery q = db::exec(db::CompanyDatabase, kMonthsSql, {accountId});
    q.setForwardOnly(true);
    QHash<int, int> yearsOfMonth;
    while (q.next()) {
        MonthRow row;
        row.year = q.value(0).toInt();
        row.month = q.value(1).toInt();
        ++yearsOfMonth[row.month];
        auto add = [&](int sumCol, int nullCol, Figure& total, QString& cell) {
            // The count of Nulls is needed because SUM skips them, and a side without lines gives
            // a Null sum that properly reads as 0. Returning here leaves the cell empty.
            if (q.value(nullCol).toLongLong() > 0) {
                total = Figure::null();
                return;
            }
            const double r = rounding::roundHalfEven(q.value(sumCol).toDouble(), 2);
            cell = rounding::formatGrouped(r);
            // Once Null, a total stays Null, although later months still fill their own cells.
            total = total.isNull() ? total : Figure(clean(total.value() + r));
        };
        add(2, 4, dr, row.debit);
        add(3, 5, cr, row.credit);
        const Figure d = dr - cr;
        if (!d.isNull()) {
            // A zero balance is shown as Dr. The variable outlives the loop because the closing
            // balance text uses the last side set.
            side = amounts::SignOf(d.value()) >= 0 ? QStringLiteral(" Dr.") : QStringLiteral(" Cr.");
            row.balance = rounding::formatGrouped(std::fabs(d.value())) + side;
        }
        s.rows.append(row);
    }
    for (MonthRow& row : s.rows) {
        row.name = GetMonthName(row.month);
        // With postings in April 2024, May 2024 and April 2025, both Aprils get their year and May
        // does not.
        if (yearsOfMonth.value(row.month) > 1)
            row.name += QLatin1Char(' ') + QString::number(row.year);
    }

    s.totalDr = dr;
    s.totalCr = cr;
    if (!dr.isNull())
        s.totalDrText = rounding::formatGrouped(dr.value());
    if (!cr.isNull())
        s.totalCrText = rounding::formatGrouped(cr.value());
    const Figure b = dr - cr;
    if (!b.isNull())
        s.balanceText = rounding::formatGrouped(std::fabs(b.value())) + side;
    return s;
}

QString MonthlyPeriodText(int firstYear, int firstMonth, int lastYear, int lastMonth)
{
    return QStringLiteral(" From ") + GetMonthName(firstMonth) + QLatin1Char(' ') + QString::number(firstYear)
        + QStringLiteral(" To ") + GetMonthName(lastMonth) + QLatin1Char(' ') + QString::number(lastYear);
}

} // namespace ledger
