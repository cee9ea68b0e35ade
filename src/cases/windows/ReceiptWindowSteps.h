#pragma once
// The steps the installment receipt windows take alike around the receipt
// engine: the save under the wait cursor, the printed row and the print
// question after it, the delete question and deletion of a stored receipt,
// the Print button, the cancel question on close, the receipt number box,
// the allocation of the amount, the case balances, the locked amount box
// and the cheque-details frame. Each window passes the
// few values its own controls hold.

#include "cases/ReceiptEngine.h"

#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QDate;
class QLabel;
class QLineEdit;
class QWidget;

namespace receipts {

// Saves the entry under the wait cursor. A refusal is shown and the focus
// goes to the field it names; any other failure gets the standard error box.
// Empty when nothing was saved.
std::optional<SavedReceipt> SaveReceiptShown(const ReceiptEntry& entry,
    const std::function<void(ReceiptField)>& focusField);

// After a commit: fills the printed receipt's row (its failure does not undo
// the receipt) and reports the save. True when the row was filled.
bool FillPrintRowAndReportSaved(const ReceiptPrint& print);

// Offers to print the receipt just saved, when its row was filled and the
// company asks.
void OfferToPrintReceipt(bool rowFilled);

// Asks whether the stored receipt of that date and type is to be deleted and
// deletes it. False when the user said no or the deletion failed (shown).
bool ConfirmAndDeleteReceipt(const QDate& date, const QString& tranType, qint64 receiptId, qint64 linkedId,
    qint64 caseId);

// The Print button: fills the printed row and shows the receipt.
void PrintReceiptShown(const ReceiptPrint& print);

// "Do you want to Cancel Transaction?"; true on Yes.
bool AskCancelTransaction();

// Allocates the amount box's figure over the lines shown (over all of them,
// oldest first, or over the ticked ones only) and shows the result. When
// nothing could be allocated the user is asked for an amount and the focus
// goes to the box, else the box is locked. True when allocated.
bool AllocateAmountOverLines(QLineEdit* amountBox, bool tickedOnly, const QList<InstallmentLine>& shown,
    const std::function<void(const QList<InstallmentLine>&)>& showLines);

// The case's balance figures in the window's labels and balance box.
void ShowCaseBalanceFigures(qint64 caseId, qint64 accountId, const QDate& date, QLabel* caseBalance,
    QLineEdit* ledgerBalance, QLabel* installmentDue, QLabel* ledgerDues);

// The amount box read-only and greyed while the amount is split.
void LockAmountBox(QLineEdit* box, bool locked);

// The receipt number box: a new receipt's number proposed on entry, a number
// another receipt holds refused on leaving (ownVoucherId: the stored receipt
// shown, else 0), the box greyed on entering the date when the company keeps
// no receipt numbers.
void ProposeReceiptNumberInto(QLineEdit* numberBox);
void RefuseTakenReceiptNumber(QLineEdit* numberBox, qint64 ownVoucherId);
void GreyNumberBoxWhenNotRequired(QLineEdit* numberBox);

// The payment-mode combo filled with the cash and bank accounts (key in the
// item data), the first one chosen.
void FillPaymentModeCombo(QComboBox* combo);

// The cheque-details frame shown for a payment account that takes cheques.
void ShowChequeDetailsFor(QWidget* frame, qint64 paymentAccountId);

} // namespace receipts
