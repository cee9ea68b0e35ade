#pragma once
// The portfolio reports: the status report of the session's cases as on a
// date, and three summaries of every case over a period (unearned hire
// charges, hire money, overall balances).
//
// Each build reads the listed cases once and works out every figure of all
// of them with a few statements grouped by case or read in one ordered pass
// (data/CaseFigureSets and the overdue charges of the dues lists; a figure
// before one date and as on another from one read); no statement runs per
// case. A statement that
// fails throws (db::SqlError) and the build ends; the window shows one error
// box. Null amounts follow data/Figure.h: an empty cell, and an empty total
// where they enter. The rows are registers::Row, so the register window
// frame shows, totals and opens them.
//
// A case's end date E in the summaries: the to-date, or the close date of a
// case closed before it.

#include "reports/cases/CaseRegisters.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QList>
#include <QString>

namespace portfolio {

inline constexpr int kStatusReport = 709;
inline constexpr int kUnearnedChargesReport = 703;
inline constexpr int kHireMoneyReport = 702;
inline constexpr int kOverallBalanceReport = 705;

// The four windows' lists: captions, widths, alignments and total boxes.
const registers::Definition& StatusReport();
const registers::Definition& UnearnedCharges();
const registers::Definition& HireMoneyDetails();
const registers::Definition& OverallBalances();

// --- Status report --------------------------------------------------------

// The search columns of the status report, in their order.
const QStringList& StatusSearchColumns();

// How the hire-charge columns are read: by the hire-charge parts of the
// installments (the window's list), or by the installment amounts.
enum class StatusBasis { HireCharges, InstallmentAmounts };

struct StatusQuery {
    qint64 sessionId = 0;
    QString column; // one of StatusSearchColumns()
    QString text;   // as typed: matches from the start; empty adds no condition
    QDate asOn;
};

// The session's 'New Case' and 'Old Case' rows that the search finds, by
// date and case number, closed cases included. Throws ProgramError for a
// column outside the list.
QList<qint64> StatusCases(const StatusQuery& query);

// One row per case, in the order given: the thirteen columns after the key
// (S.No. from 1). Totals (amounts): HP Amt., Rec. HP Amt, C/o HP Amt. and
// Loan Amt. as shown.
QList<registers::Row> StatusRows(const QList<qint64>& cases, const QDate& asOn,
    StatusBasis basis = StatusBasis::HireCharges);
// StatusCases, then StatusRows.
QList<registers::Row> StatusList(const StatusQuery& query, StatusBasis basis = StatusBasis::HireCharges);

// Report 709: one Printing row per list row, T16 "STATUS REPORT AS ON " and
// the as-on date of the build, the four totals as shown in T21 to T24.
printing::PrintJob StatusPrint(const QList<registers::Row>& rows, const QDate& asOn, const QStringList& totals,
    const printing::CompanyBlock& company);

// --- Period summaries -------------------------------------------------------

// Every case by VchNo: Op. Bal. (a case running at the from-date) or
// Addition (a case dated on it or later), Earned, Rebate, Closing.
QList<registers::Row> UnearnedChargesRows(const QDate& from, const QDate& to);
// Every case by VchNo: Op. Bal., Due, Recieved, Closing; E not before the
// from-date.
QList<registers::Row> HireMoneyRows(const QDate& from, const QDate& to);
// Every case by VchNo, AccountName: case, ledger (less the case) and
// contingency balances before the from-date and as on E. Totals: the six
// amounts unformatted.
QList<registers::Row> OverallBalanceRows(const QDate& from, const QDate& to);

// Reports 703, 702 and 705: T17 the title with the dates of the build, n1
// the case's VoucherID, T1 on the texts of the list's columns.
printing::PrintJob UnearnedChargesPrint(const QList<registers::Row>& rows, const QDate& from, const QDate& to,
    const printing::CompanyBlock& company);
printing::PrintJob HireMoneyPrint(const QList<registers::Row>& rows, const QDate& from, const QDate& to,
    const printing::CompanyBlock& company);
printing::PrintJob OverallBalancePrint(const QList<registers::Row>& rows, const QDate& from, const QDate& to,
    const printing::CompanyBlock& company);

} // namespace portfolio
