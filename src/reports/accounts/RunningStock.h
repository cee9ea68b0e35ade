#pragma once
// The running stock of cases: for every case of the company (closed and
// paid-off ones too), in order of VchNo and party, how its outstanding amount
// moved in a period: the opening, the value of a case opened in the period,
// the installments due and the installment receipts of the session in use,
// and the closing (opening + added - received; the dues take no part).
// Report number 701.
//
// A case's period ends on the To date, or on its closing date when that is
// earlier, but never before the From date. The opening is the case balance
// before the From date; when that is exactly 0 and the case is not dated
// before the From date, it is the old-case difference less the receipts
// before the From date (a case paid off before the period opens at 0).
//
// The figures come set-wise, one grouped query each, for all cases at once;
// each equals the single-case figure of data/CaseFigures.h (same expressions,
// same Null rule). A case missing from a set has the figure 0.

#include "data/Figure.h"
#include "reports/accounts/DayBookLines.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QHash>

namespace accountreports {

// The figures of every case, by the case's VoucherID. Each throws db::SqlError.
// GetCaseBalanceBefore.
QHash<qint64, Figure> CaseBalancesBefore(const QDate& date);
// GetCaseDifferenceLessReceiptsBefore.
QHash<qint64, Figure> CaseDifferencesLessReceiptsBefore(const QDate& date);
// The end of each case's period (IsCaseClosed and GetCaseCloseDate; a closing
// voucher without a date counts as the zero date).
QHash<qint64, QDate> CasePeriodEnds(const QDate& from, const QDate& to);
// GetCaseValueOpenedBetween from the From date to the end of each case's period.
QHash<qint64, Figure> CaseValuesOpenedInPeriods(const QDate& from, const QDate& to);
// The installments due (InstallmentAmt) from the From date to the end of each
// case's period, of the session; GetInstallmentsDueBetween limited to it.
QHash<qint64, Figure> CaseInstallmentsDueInPeriods(const QDate& from, const QDate& to, qint64 sessionId);
// The installment receipts (TotalAmount) from the From date to the end of each
// case's period, of the session; GetInstallmentReceiptsBetween limited to it.
QHash<qint64, Figure> CaseReceiptsInPeriods(const QDate& from, const QDate& to, qint64 sessionId);

enum RunningStockCell {
    RsKey, RsCaseNo, RsParty, RsOpening, RsAdded, RsDue, RsReceived, RsClosing, RsCellCount
};

// The list of the period; the figures written "0.00" from their unrounded
// values, a Null figure empty. A To date before the From date lists nothing.
// Throws db::SqlError.
Rows BuildRunningStock(const QDate& from, const QDate& to, qint64 sessionId);
QList<Column> RunningStockColumns();

// The rows of report 701: T17 the heading with the dates of the build, n1 the
// case's VoucherID, T1-T7 the cells.
printing::PrintJob RunningStockPrint(const Rows& rows, const QDate& from, const QDate& to);

} // namespace accountreports
