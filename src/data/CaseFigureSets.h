#pragma once
// The case figures of data/CaseFigures in set form: one grouped statement
// works a figure out for many cases at once, each case on its own date or
// period, for lists that show a figure per case of the whole book.
//
// Each function takes the cases with their dates (a case may have its own
// date: a closed case stops at its close date) and returns the figure by
// case VoucherID, with the same expressions and the Null rule of the single
// figure (0 when no row matches, Null when a value added is Null). A case
// missing from the argument is missing from the result. A statement that
// fails throws db::SqlError: the caller shows one error box for the whole
// list, where the single figures show one per figure.

#include "data/Figure.h"

#include <QDate>
#include <QHash>
#include <QList>

namespace figures {

struct CasePeriod {
    QDate from;
    QDate to; // both days included; a period that ends before it starts selects nothing
};
using CaseDates = QHash<qint64, QDate>;
using CasePeriods = QHash<qint64, CasePeriod>;
using CaseFigures = QHash<qint64, Figure>;

// The VoucherIDs of every 'New Case' and 'Old Case' row.
QList<qint64> EveryCase();
// The keys as a JSON array of numbers, bound to "... IN (SELECT value FROM
// json_each(?))" so that one statement reads the rows of many cases.
QString KeysJson(const QList<qint64>& keys);
// Every case of the list on one date, or one period.
CaseDates OnDate(const QList<qint64>& cases, const QDate& date);
CasePeriods OverPeriod(const QList<qint64>& cases, const QDate& from, const QDate& to);

// A figure before each case's from-date and the same figure as on its
// to-date, worked out in one read of the case's rows.
struct CaseFigurePair {
    CaseFigures before;
    CaseFigures asOn;
};

// GetCaseBalance, GetCaseBalanceBefore, GetCaseBalanceAsOn; both dated ones
// at once.
CaseFigures CaseBalanceSet(const QList<qint64>& cases);
CaseFigures CaseBalanceBeforeSet(const CaseDates& cases);
CaseFigures CaseBalanceAsOnSet(const CaseDates& cases);
CaseFigurePair CaseBalanceBeforeAndAsOnSet(const CasePeriods& cases);
// GetCaseOverdueBefore.
CaseFigures CaseOverdueBeforeSet(const CaseDates& cases);
// GetContingencyBalanceBefore, GetContingencyBalanceAsOn; both at once.
CaseFigures ContingencyBalanceBeforeSet(const CaseDates& cases);
CaseFigures ContingencyBalanceAsOnSet(const CaseDates& cases);
CaseFigurePair ContingencyBalanceBeforeAndAsOnSet(const CasePeriods& cases);

// GetInstallmentsDueBetween (dues) and GetInstallmentReceiptsBetween.
CaseFigures InstallmentsDueBetweenSet(const CasePeriods& cases);
CaseFigures InstallmentReceiptsBetweenSet(const CasePeriods& cases);
// GetHireChargesOpenedBetween, GetHireChargesDueBetween,
// GetUnearnedHireChargesAfter.
CaseFigures HireChargesOpenedBetweenSet(const CasePeriods& cases);
CaseFigures HireChargesDueBetweenSet(const CasePeriods& cases);
CaseFigures UnearnedHireChargesAfterSet(const CaseDates& cases);
// GetFormReceivableBetween and GetFormReceivable (the rebates).
CaseFigures FormReceivableBetweenSet(const CasePeriods& cases);
CaseFigures FormReceivableSet(const QList<qint64>& cases);

// The closed cases among them (IsCaseClosed) with the date of their first
// 'Close Case' voucher (GetCaseCloseDate; a closure without a date gives the
// zero date). A case that is not closed is not in the result.
QHash<qint64, QDate> CaseCloseDates(const QList<qint64>& cases);

// GetAccountBalanceBefore and GetAccountBalanceAsOn of each case's hirer (the
// AccountID of the case row), on the case's date. A case whose hirer has no
// Account row, or whose balance cannot be taken (a Null side or amount),
// gives an empty figure.
CaseFigures HirerBalanceBeforeSet(const CaseDates& cases);
CaseFigures HirerBalanceAsOnSet(const CaseDates& cases);
// Both: before each case's from-date and as on its to-date.
CaseFigurePair HirerBalanceBeforeAndAsOnSet(const CasePeriods& cases);

} // namespace figures
