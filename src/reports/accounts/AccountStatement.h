#pragma once
// The account statement: for one account and period, an opening-balance row
// and one row per line of the account on an accounting or trading voucher,
// in the order Date, VoucherID, DC (credit lines first), then stored order;
// each with the contra account (the first line, in stored order, of the
// same voucher that belongs to another account and stands on the other
// side), the voucher's long narration and a running balance. Rows of
// trading vouchers also carry the bill reference and the bill's items.
// Lines of other voucher types (cases, receipts, expenses, ...) get no row;
// they count only in the opening balance.
//
// Amounts are rounded to 2 decimals (half to even) before they are shown
// and added. A Null amount shows an empty cell and makes its total, and
// the balances from there on, empty. A line without contra line shows an
// empty name; a missing Voucher row an empty narration and bill reference.
// Report number 15.

#include "reports/accounts/DayBookLines.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace accountreports {

// The cells of a statement row.
enum StatementCell {
    StmtID,
    StmtDate,
    StmtType,
    StmtName,
    StmtItem,
    StmtQtyIn,
    StmtDebit,
    StmtCredit,
    StmtBalance,
    StmtNarration,
    StmtCellCount
};

struct Statement {
    Rows rows;
    QString totalDr;
    QString totalCr;
    QString balance;
};

// Which list procedure builds: the statement, or the older procedure that
// nothing runs any more, which empties the list and fails.
enum class StatementProcedure { Current, Older };

const QStringList& AccountingVoucherTypes();
const QStringList& TradingVoucherTypes();

// The statement of the account, of one moment of the books (a busy
// account's read over lanes of it where the caller holds no read); a failing
// query throws db::SqlError. The opening balance comes from
// GetAccountBalanceBefore (which shows its own error box and then counts 0).
Statement BuildStatementList(qint64 accountId, const QDate& from, const QDate& to,
    StatementProcedure procedure = StatementProcedure::Current);
QList<Column> StatementColumns();

// A balance as the statement shows it: "0.00" followed by " Dr." (zero or
// more) or " Cr." (below zero, as the absolute amount); empty for Null.
QString StatementBalanceText(const Figure& balance);

// The rows of report 15: one per statement row; T16 "Account Statement of
// <name> From ", T17 the dates of the build. With item details, a bill row
// also carries its items (M6, M7) and "Charges : <net>" (T9) when the bill
// sundries' net is not zero. The company block is read once.
printing::PrintJob AccountStatementPrint(const Statement& statement, const QString& accountName, const QDate& from,
    const QDate& to, bool itemDetails);

inline const QString kItemDetailsQuestion = QStringLiteral("Do you wish to print Item details also..?");
inline const QString kItemDetailsTitle = QStringLiteral("Print Item Details....?");

} // namespace accountreports
