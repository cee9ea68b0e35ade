#pragma once
// The monthly summary of an account: one row per year and month in which the
// account has postings, in date order, with the month's debits and credits
// (each rounded half to even and shown "#,##0.00") and the running balance after
// the month, starting from the account's own opening balance. It covers every
// line of the account in the company database, in every session.
//
// A month name carries its year ("January 2025") only when the same month
// occurs in two years. The totals add the rounded monthly figures to the
// opening balance on its side. A Null amount among a month's lines makes that
// cell empty and the balance and totals after it Null (empty).

#include "data/Figure.h"

#include <QList>
#include <QString>

// Said when the account asked for is not in the company (the summary, its
// drill-downs and the ledger windows opened from a report).
inline const QString kMissingAccountMessage = QStringLiteral("This account does not exist.");

namespace ledger {

struct MonthRow {
    int year = 0;
    int month = 0;
    QString name;    // "April" or "April 2025"
    QString debit;   // "#,##0.00"
    QString credit;
    QString balance; // "#,##0.00" followed by " Dr." or " Cr."
};

struct MonthlySummary {
    QString opBalText; // OpBal without sign, "#,##0.00" ("5,000.00")
    QString side;      // "Dr." when DC is 'D', else "Cr."
    QList<MonthRow> rows;
    Figure totalDr;
    Figure totalCr;
    QString totalDrText; // "#,##0.00"
    QString totalCrText;
    QString balanceText; // "#,##0.00" and the side of the last balance (none when none)
};

// Throws db::SqlError; throws ProgramError when the account does not exist.
MonthlySummary BuildMonthlySummary(qint64 accountId);

// The months a summary covers, as its printout heads them:
// " From April 2024 To March 2025".
QString MonthlyPeriodText(int firstYear, int firstMonth, int lastYear, int lastMonth);

} // namespace ledger
