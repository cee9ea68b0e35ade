#pragma once
// The Printing rows of the ledger reports, made from the lines as the windows
// show them (the list's texts, the boxes' texts), one function per report.
// Each fills Printing in one transaction with the company block read once and
// returns false, writing nothing, when there is no line; the window then
// shows the report of the number it returns.

#include "reports/accounts/ContinuousLedger.h"
#include "reports/accounts/Ledger.h"
#include "reports/accounts/MonthlySummary.h"

#include <QDate>
#include <QList>
#include <QString>

namespace ledger {

inline constexpr int kLedgerReport = 10;
inline constexpr int kMonthlySummaryReport = 22;
inline constexpr int kContinuousLedgerReport = 38;
inline constexpr int kContinuousLedgerNewPageReport = 91;

// The closing-balance label of T11: the ledger window's, and the one-account
// ledger's with a blank before the colon.
inline const QString kClosingLabel = QStringLiteral("Cl. Bal.: ");
inline const QString kClosingLabelSpaced = QStringLiteral("Cl. Bal. : ");

// What a ledger window shows: the account's name box, the period, the list
// and the three total boxes (and for the first versions the opening box).
struct ShownLedger {
    QString accountName;
    QDate from;
    QDate to;
    LedgerLines lines;
    QString totalDr;
    QString totalCr;
    QString balance;
    QString opBal;   // first versions: the opening box
    QString opSide;  // first versions: "Dr." or "Cr."
};

// Report 10 of the ledger windows: T16 "Account of <name> From ", T17 the
// period, T1-T7 and n1 from the line, T8-T10 the totals, T11 the label and
// the balance.
bool PrintLedger(const ShownLedger& shown, const QString& closingLabel);
// Report 10 of the first versions: the captions T23-T28, T8 "Op. Bal. = ..."
// and the totals in T9-T11.
bool PrintFirstLedger(const ShownLedger& shown);

// Reports 38 and 91: every line with its account's id in N4, "Account Of
// <name>" in T16, the period in T17, the amounts as numbers in N2 and N3.
bool PrintContinuousLedger(const QList<AccountLedger>& accounts, const QDate& from, const QDate& to);
// The period text of the continuous ledger: " From dd-MM-yyyy TO dd-MM-yyyy".
QString ContinuousPeriodText(const QDate& from, const QDate& to);

// What the monthly summary window shows below its list: the opening box with
// its side and the three total boxes.
struct ShownMonthlyTotals {
    QString opBal;
    QString side;
    QString totalDr;
    QString totalCr;
    QString balance;
};

// Report 22: one row per month, T16 "Monthly Summary of <name>", T17 the
// months covered (from the first row's year and month to the last's), T8 the
// opening balance with its side, T9 to T11 the totals.
bool PrintMonthlySummary(const QString& accountName, const QList<MonthRow>& rows, const ShownMonthlyTotals& totals);

} // namespace ledger
