#pragma once
// The cash and bank book of one account over a period: the opening balance
// before the first day, then one row per movement of the account in the
// order Date, VoucherID, DC (credit lines first), then stored order, with the
// running balance and the balances at the start and the end of the row's
// day. Report number 47.
//
// A line of a payment, receipt, journal, contra or combined voucher is split
// into one row per line of another account on the other side of the voucher
// (in stored order, each with its own amount and short narration), when
// those lines add up to the line's own amount in whole paise. Otherwise, and
// for every other voucher type, the line gives one row with its own amount,
// the name of the first such other line (empty when there is none) and the
// voucher's long narration (the other line's short narration for a split
// type). Date and type stand on the first row of each voucher of a split
// type only. The totals and the running balance therefore always equal the
// account's movement, and the day balances agree with them.
//
// The totals start with the opening balance on its side (a zero opening
// balance is shown "0.00" "Dr.", as every zero balance). Amounts are shown
// "#,##0.00", rounded to 2 decimals (half to
// even) before they are shown and added. A Null opening balance or amount
// shows an empty cell and empties the running balance and the totals it
// enters; a balance that failed (shown in its own error box) counts as 0.

#include "data/Figure.h"
#include "reports/accounts/DayBookLines.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace accountreports {

// The cells of a cash book row.
enum CashBookCell {
    CbKey,       // VoucherID, every row
    CbDate,      // dd-MM-yyyy, not on the further rows of a split voucher
    CbType,      // TranType, where the date is
    CbName,      // the account on the other side
    CbReceipt,   // amount when the account is debited
    CbPayment,   // amount when it is credited
    CbBalance,   // running balance with " Dr." or " Cr."
    CbNarration, // short (split rows) or long narration
    CbDayOpenDr, // day opening when a debit or zero
    CbDayOpenCr, // day opening when a credit
    CbDayOpen,   // day opening with its side
    CbDayCloseDr,
    CbDayCloseCr,
    CbCellCount
};

struct CashBook {
    Rows rows;
    QString opBal;   // absolute opening balance "#,##0.00" (empty for Null)
    QString dc;      // "Dr." or "Cr."
    QString totalReceipt;
    QString totalPayment;
    QString balance; // closing balance "#,##0.00" with " Dr." (zero or more) or " Cr."
};

// A failing query throws db::SqlError.
CashBook BuildCashBook(qint64 accountId, const QDate& from, const QDate& to);
QList<Column> CashBookColumns();

// The rows of report 47, one per book row, headed with the name, the
// opening balance and the dates of the build. The company block is read once.
printing::PrintJob CashBookPrint(const Rows& rows, const QString& opBal, const QString& dc,
    const QString& accountName, const QDate& from, const QDate& to);

// The balances of an account at the start of each day of a period on which
// it has lines, and at its end: the opening before the period once, then
// the day's debits less credits from one grouped query, keyed by the day's
// stored date text. Equal to GetAccountBalanceBefore and
// GetAccountBalanceAsOn of the day.
struct DayBalance {
    Figure opening;
    Figure closing;
};
struct AccountDays {
    Figure opening;                    // before the first day of the period
    QHash<QString, DayBalance> days;   // the days with lines
    QList<QString> order;              // those days, in date order
};
AccountDays ReadAccountDays(qint64 accountId, const QDate& from, const QDate& to);

// The lines of the account in the period (of every account when accountId
// is 0), counted no further than limit: tells a large book from a small one
// at little cost.
int CountLinesUpTo(qint64 accountId, const QDate& from, const QDate& to, int limit);
// Books of at least this many lines are built off the GUI thread.
inline constexpr int kBackgroundBuildLines = 5000;

} // namespace accountreports
