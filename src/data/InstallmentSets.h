#pragma once
// The installment figures in set form, for lists that show many installments
// in one statement: the same sums as GetInstallmentBalance, IsCaseClosed,
// GetInstallmentExpenseCharge and GetInstallmentReceiptRefs, written as SQL
// expressions over an installment row of the list's own statement, so that a
// list row and the single figure of its installment are one rule.
//
// The expressions take the SQL of the row's case (its VoucherID) and of its
// InstallmentID (column references such as "i.VoucherID"); they are fixed
// texts of the program and bind no values. Sums follow the Null rule of
// Figure: 0 when no row matches, Null when a summed value is Null.

#include "data/Figure.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace installmentsets {

// Everything received against the installment (GetInstallmentReceived).
QString ReceivedSql(const QString& caseId, const QString& installmentId);
// True when the installment's balance is above 0 in whole paise: its amount
// exceeds what was received by more than half a paisa (a Null on either side
// is never owed). The condition of
// Balance(...).isPositive() for a statement's WHERE; installmentAmt is the
// row's InstallmentAmt column.
QString OwedSql(const QString& installmentAmt, const QString& caseId, const QString& installmentId);
// 1 when a 'Close Case' voucher names the case, else 0 (IsCaseClosed).
QString ClosedSql(const QString& caseId);
// 1 when a 'Close Case' voucher dated on or before the date bound at its one
// `?` names the case (a closure without a date counts as dated before any
// day), else 0: a list made as on that date leaves out only the cases closed
// by then, and keeps a case that was due then and closed later.
QString ClosedBySql(const QString& caseId);
// The number of expense vouchers raised on the installment.
QString ExpenseCountSql(const QString& caseId, const QString& installmentId);
// Total of one charge column of those vouchers (GetInstallmentExpenseCharge).
// The column must be one of InstallmentChargeColumns(); any other throws
// ProgramError.
QString ExpenseChargeSql(const QString& caseId, const QString& installmentId, const QString& column);

// The installment amount less the received figure, both as the statement read
// them: Null when either is Null (never above 0).
Figure Balance(const QVariant& installmentAmt, const QVariant& received);

using InstallmentKey = QPair<qint64, qint64>; // case VoucherID, InstallmentID

// The receipt references (GetInstallmentReceiptRefs) of every installment
// with a receipt, by case and installment, in one pass over the receipts (a
// list looks up its own installments: far cheaper than picking out the
// receipts of the installments listed). A receipt whose voucher is gone
// gives an entry without its number.
QHash<InstallmentKey, QString> ReceiptRefs();

// One entry of the references: "dd-MM/number, ".
QString ReceiptRefEntry(const QVariant& storedDate, const QVariant& receiptNo);
// The same of a stored date already read (invalid: no day shown).
QString ReceiptRefEntry(const QDate& date, const QVariant& receiptNo);

} // namespace installmentsets
