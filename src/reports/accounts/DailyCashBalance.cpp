/*
 * Turns one query over the period's days into text rows of day and cash balance, filtered by sign.
 * The first row supplies the opening figure, which every later row reuses with its own running
 * net.
 */
#include "reports/accounts/DailyCashBalance.h"

#include "data/BalanceRule.h"
#include "data/FigureSupport.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"

#include <QSqlQuery>

namespace accountreports {

QStringList CashBalanceShowItems()
{
    // The order must follow the CashBalanceShow values, since the list's index selects the filter.
    return {QStringLiteral("Cash Balance Going Negative Only"), QStringLiteral("Cash Balance Going Positive Only"),
        QStringLiteral("Daily Cash Balance [Both -ve and +ve]")};
}

Rows ListCashBalances(CashBalanceShow show, const QDate& from, const QDate& to)
{
    const QString f = figures::sqlDate(from);
    const QString t = figures::sqlDate(to);
    // Debits count as plus and credits as minus. A day without cash lines adds 0 and so repeats
    // the previous balance. Joining o with ON 1 keeps the days even when the account is missing,
    // so the loop can detect that from the Null columns.
    const QString sql = QStringLiteral(
        "WITH o(OpBal, DC, Dr, Cr) AS (SELECT %1 FROM Account a WHERE a.AccountID = 1), "
        "days(Date) AS (SELECT DISTINCT Date FROM Tran WHERE Date BETWEEN ? AND ?), "
        "cash(Date, Net) AS (SELECT Date, CAST(ROUND(IFNULL(paise_total(CASE DC WHEN 'D' THEN Amount "
        "WHEN 'C' THEN -Amount END), 0) * 100) AS INTEGER) FROM Tran WHERE AccountID = 1 "
        "AND Date BETWEEN ? AND ? GROUP BY Date) "
        "SELECT d.Date, o.OpBal, o.DC, o.Dr, o.Cr, "
        "SUM(COALESCE(c.Net, 0)) OVER (ORDER BY d.Date) "
        "FROM days d LEFT JOIN o ON 1 LEFT JOIN cash c ON c.Date = d.Date ORDER BY d.Date")
                            .arg(figures::balanceColumns(figures::Range::Before));
    // The opening's values come first because its placeholders stand first in the statement.
    QVariantList values = figures::balanceValues(figures::Range::Before, f);
    values << f << t << f << t;
    QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);

    Rows rows;
    bool first = true;
    Figure opening;
    while (q.next()) {
        if (first) {
            first = false;
            if (q.value(1).isNull() && q.value(2).isNull() && q.value(3).isNull())
                figures::throwNoCurrentRecord(); // no cash account
            // With an opening of 500.00 and day nets of -70000 and 0 paise, both days show a
            // balance of -200.00.
            opening = figures::balanceRule(q.value(1), q.value(2), q.value(3), q.value(4));
        }
        // The days' movements are added in whole paise (as integers).
        const Figure balance = opening + Figure(double(q.value(5).toLongLong()) / 100.0);
        // A balance of exactly 0 is listed under Both only.
        const bool listed = show == CashBalanceShow::Both
            || (show == CashBalanceShow::Negative && balance.isNegative())
            || (show == CashBalanceShow::Positive && balance.isPositive());
        if (!listed)
            continue;
        rows.append({dates::text(figures::dateFromSql(q.value(0))),
            balance.isNull() ? QString() : rounding::formatBalance(balance.value())});
    }
    return rows;
}

QList<Column> CashBalanceColumns()
{
    // Same order as the cells appended in ListCashBalances.
    return {{QStringLiteral("Date"), 1500, Qt::AlignLeft}, {QStringLiteral("Balance"), 2000, Qt::AlignRight}};
}

} // namespace accountreports
