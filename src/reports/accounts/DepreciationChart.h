#pragma once
// The depreciation chart of the fixed-asset accounts (group 4 and every group
// below it, at any depth) for the financial year: opening balance, debits of
// the first half (StartDate to StartDate + 183 days) and of the rest of the
// year, credits of the year, final value, depreciation at the account's
// annual rate (on every addition, whatever its half) and written-down value.
//
// One statement reads the accounts with their three sums, by AccountName and
// then AccountID. An account whose OpBal or AnnualDR is Null shows the cells
// that depend on it empty, and the chart goes on.

#include <QDate>
#include <QList>
#include <QString>

namespace depreciation {

struct ChartRow {
    qint64 accountId = 0;
    QString accountName;
    QString rate;        // AnnualDR as stored, plain
    QString opBal;       // "15000 Dr." / "15000 Cr."; empty for a Null OpBal
    QString firstHalf;   // debits StartDate .. StartDate + 183
    QString secondHalf;  // debits from the next day to EndDate
    QString removed;     // credits of the year
    QString finalValue;  // unrounded; empty for a Null OpBal
    QString depreciation; // rounded to whole units, halves to even
    QString writtenDown;
};

// The last day of the first half of a year starting on the date.
QDate FirstHalfEnd(const QDate& startDate);

// Throws db::SqlError, or ProgramError 3021 when FinancialYear has no row.
QList<ChartRow> FillDepreciationList();

} // namespace depreciation
