#pragma once
// The steps the installment receipt windows take alike around the receipt
// engine: opening, the stored receipt's boxes, the case box's keys and the
// case lookup, the number and date boxes, the entry and printed row read
// from the boxes, clearing, the save under the wait cursor, the printed row and the print
// question after it, the delete question and deletion of a stored receipt,
// the Print button, the cancel question on close, the receipt number box,
// the allocation of the amount, the case balances, the locked amount box
// and the cheque-details frame. Each window passes the
// few values its own controls hold.

#include "cases/OverdueExpenses.h"
#include "cases/ReceiptEngine.h"
#include "ui/PickTarget.h"

#include <QList>
#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>

class QCalendarWidget;
class QComboBox;
class QDate;
class QDateEdit;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTreeWidget;
class QWidget;
class RudoDura;

namespace receipts {

// The controls every receipt window has under the same names.
struct ReceiptFormBoxes {
    QWidget* window = nullptr;
    QLineEdit* caseNo = nullptr;
    QLineEdit* vchNo = nullptr;
    QDateEdit* date = nullptr;
    QLineEdit* receiptNo = nullptr;
    QLineEdit* accountName = nullptr;
    QLineEdit* narration = nullptr;
    QLineEdit* amount = nullptr;
    QLineEdit* ledgerAmt = nullptr;
    QLineEdit* chequeNo = nullptr;
    QLineEdit* chequeDate = nullptr;
    QLineEdit* bankName = nullptr;
    QPushButton* save = nullptr;
    QPushButton* del = nullptr;
    QCalendarWidget* monthView = nullptr;
    QLabel* userName = nullptr;
    QLabel* position = nullptr;
    QTreeWidget* lines = nullptr;
    QTreeWidget* pickList = nullptr;
    // The Receipt Amount, in the windows that split one.
    QLineEdit* receiptAmount = nullptr;
};

template <typename Form>
ReceiptFormBoxes FormBoxesOf(QWidget* window, const Form* f)
{
    return {window, f->txtCaseNo, f->txtVchNo, f->dtpDate, f->txtReceiptNo, f->txtAccountName, f->txtLongNarration,
        f->txtAmount, f->txtLedgerAmt, f->txtChequeNo, f->txtDated, f->txtBankName, f->cmdSave, f->cmdDelete,
        f->MonthView1, f->lblUserFullName, f->lblPosition, f->lv1, f->lvwTemp};
}

// Save, Delete, Print and Close to the window's procedures of those names.
template <typename Window>
void ConnectReceiptButtons(Window* w, const ReceiptFormBoxes& b, QPushButton* print, QPushButton* close)
{
    QObject::connect(b.save, &QPushButton::clicked, w, [w] { w->SaveClicked(); });
    QObject::connect(b.del, &QPushButton::clicked, w, [w] { w->DeleteClicked(); });
    QObject::connect(print, &QPushButton::clicked, w, [w] { w->PrintClicked(); });
    QObject::connect(close, &QPushButton::clicked, w, [w] { w->CloseClicked(); });
}

// The set-up the windows share: the installment list's columns, the key
// filters of the common boxes, the calendar taking the focus on a click only.
void SetUpReceiptForm(const ReceiptFormBoxes& boxes);

// The common part of opening: Save for a new receipt, Delete for a stored
// one (a stored receipt is view-only from the start, so a load that stops
// early never leaves it open to saving), the company opened when it is not,
// the calendar, the user and the last voucher date. False when no company
// could be opened.
bool PrepareReceiptForm(const ReceiptFormBoxes& boxes, bool storedReceipt);

// The stored receipt, the number box greyed first when the company keeps no
// receipt numbers. Throws db::SqlError.
std::optional<StoredReceipt> LoadStoredReceiptFor(const ReceiptFormBoxes& boxes, qint64 voucherId);

// Writes a stored receipt into the common boxes. Returns the note to show
// about a date outside the year (empty when none).
QString ShowStoredReceiptBoxes(const ReceiptFormBoxes& boxes, const StoredReceipt& r);

// Enter or Keypad Enter without other modifiers.
bool IsEnterKey(const QKeyEvent* key);

// The window's key preview: Enter, while it moves the focus, marks the entry
// as begun and moves on unless the control used it; every other key goes to
// the control's own handling. True when the key is used up.
bool PreviewReceiptKey(QWidget* window, QKeyEvent* key, bool enterMovesFocus, bool& entryBegun,
    const std::function<bool(QWidget*, QKeyEvent*)>& controlKey);

// The case box's keys: F4 opens the case search, Enter or Tab looks the case
// up (the key is used up when the lookup failed). Empty for other controls.
std::optional<bool> CaseBoxKey(const ReceiptFormBoxes& boxes, QWidget* control, QKeyEvent* key,
    const std::function<bool()>& lookUp);

// Enter on an enabled push button presses it. True when pressed.
bool PressButtonOnEnter(QWidget* control, QKeyEvent* key);

// The number box and the date box: a number proposed on entering the number
// box (new receipts only), a taken number refused on leaving it, the number
// box greyed on entering the date box when no numbers are kept.
void NumberAndDateBoxFocus(const ReceiptFormBoxes& boxes, QObject* watched, QEvent* event, bool storedReceipt,
    qint64 ownVoucherId, qint64 caseId);

// Looks up the case in the case box: "Case does not exist" and the focus
// back in the box when there is none, the warning when more cases carry the
// number. pickedCaseId: the case chosen in the case search (0 when typed),
// which is the one looked up among those of the number. Throws db::SqlError.
std::optional<CaseFound> FindCaseShown(QLineEdit* caseBox, qint64 pickedCaseId = 0);

// A pick list's values: the narration list's into the narration box; the
// case search's choice, its number into the case box. Returns the chosen
// case's id for the case search, which the window then looks up with the
// same lookup as a typed number (the lookup clears what the case before
// filled); nothing for any other pick. The caller guards its search handlers
// while this runs.
std::optional<qint64> TakeReceiptPick(const ReceiptFormBoxes& boxes, const QString& kind, const PickValues& values);

// What a case lookup or pick clears of the case shown before: the Receipt
// Amount, the installment and ledger parts (the amount box unlocked) and the
// installment list with its allocation. The caller guards its tick handler.
void ClearCaseEntry(const ReceiptFormBoxes& boxes);

// The case's outstanding installments into the list (shown by the window's
// own guard); a failure gets the standard error box.
void ShowOutstandingInstallments(qint64 caseId, bool fixedDecimals,
    const std::function<void(const QList<InstallmentLine>&)>& showLines);

// Close: when an entry is in progress, "Do you want to Cancel Transaction?";
// on Yes the window is cleared. True when the window may close.
bool MayCloseReceiptWindow(bool entryInProgress, const std::function<void()>& clear);

// The entry and printed row as far as the common boxes hold them.
ReceiptEntry EntryFromBoxes(const ReceiptFormBoxes& boxes);
ReceiptPrint PrintFromBoxes(const ReceiptFormBoxes& boxes);

// The focus to the field a refusal names.
void FocusReceiptField(const ReceiptFormBoxes& boxes, ReceiptField field, QWidget* paymentMode);

// Clears every "txt" box, unlocks the amount box, clears the labels, the
// installment list and the pick list (hidden). The caller guards its tick
// and search handlers while this runs.
void ClearReceiptForm(const ReceiptFormBoxes& boxes, const QList<QLabel*>& labels);

// Saves the entry (SaveReceiptShown), then fills the printed row under the
// number the receipt was stored with and reports the save, the number box
// showing that number. Empty when nothing was saved, else whether the row
// was filled.
std::optional<bool> SaveReceiptAndReport(const ReceiptEntry& entry, ReceiptPrint print,
    const std::function<void(ReceiptField)>& focusField, QLineEdit* numberBox);

// Saves the entry under the wait cursor. A refusal is shown and the focus
// goes to the field it names; any other failure gets the standard error box.
// Empty when nothing was saved.
std::optional<SavedReceipt> SaveReceiptShown(const ReceiptEntry& entry,
    const std::function<void(ReceiptField)>& focusField);

// After a commit: fills the printed receipt's row (its failure does not undo
// the receipt) and reports the save, with the number the receipt was stored
// under (print.vchNo) where it is not the one its box showed (shownNumber).
// True when the row was filled.
bool FillPrintRowAndReportSaved(const ReceiptPrint& print, const QString& shownNumber);

// Save: nothing for a stored receipt or while Save is off; else the save and
// its report (SaveReceiptAndReport, a refusal's focus going to the field or
// the payment-mode control; a refusal of the installment list first loads
// the case again through reloadCase), then the window's own clearing, the
// focus to the date box and the offer to print.
void SaveFromWindow(const ReceiptFormBoxes& boxes, bool storedReceipt, const std::function<ReceiptEntry()>& entry,
    const std::function<ReceiptPrint()>& print, QWidget* paymentMode, const std::function<void()>& clearAfterSave,
    const std::function<void()>& reloadCase);

// Offers to print the receipt just saved, when its row was filled and the
// company asks.
void OfferToPrintReceipt(bool rowFilled);

// Asks whether the stored receipt of that date and type is to be deleted and
// deletes the receipt the window loaded. False when the user said no or the
// deletion failed (shown; a receipt changed or deleted by another user since
// it was loaded is refused).
bool ConfirmAndDeleteReceipt(const QDate& date, const QString& tranType, const records::Loaded& receipt,
    qint64 linkedId, qint64 caseId);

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

// The case's balance figures in the window's labels and balance box, every
// amount grouped. Returns the ledger balance shown.
double ShowCaseBalanceFigures(qint64 caseId, qint64 accountId, const QDate& date, QLabel* caseBalance,
    QLineEdit* ledgerBalance, QLabel* installmentDue, QLabel* ledgerDues);

// The amount box read-only and greyed while the amount is split.
void LockAmountBox(QLineEdit* box, bool locked);

// The receipt number box: a new receipt's number proposed on entry, a number
// another receipt holds refused on leaving (ownVoucherId: the stored receipt
// shown, else 0), the box greyed on entering the date when the company keeps
// no receipt numbers.
void ProposeReceiptNumberInto(QLineEdit* numberBox);
void RefuseTakenReceiptNumber(QLineEdit* numberBox, qint64 ownVoucherId, qint64 caseId);
void GreyNumberBoxWhenNotRequired(QLineEdit* numberBox);

// The payment-mode combo filled with the cash and bank accounts (key in the
// item data), the first one chosen.
void FillPaymentModeCombo(QComboBox* combo);

// The cheque-details frame shown for a payment account that takes cheques.
void ShowChequeDetailsFor(QWidget* frame, qint64 paymentAccountId);

// --- The overdue-charges grid of the windows that show one -------------------

// The grid's totals against the case's balance in the four total boxes,
// grouped as every amount of the window.
void ShowChargesTotals(const RudoDura& grid, double balance, QLineEdit* installments, QLineEdit* expenses,
    QLineEdit* total, QLineEdit* net);

// Enter in "Coll. Chrges" chains the payable amounts again. True when it
// did (the totals are then to be shown again). Throws.
bool RechainOnCollectionEnter(RudoDura& grid, int keyCode);

// The expense voucher entry the grid's rows are saved under.
cases::OverdueExpenseEntry ExpenseEntryFromBoxes(const ReceiptFormBoxes& boxes, qint64 caseId, qint64 accountId);

// Saves the grid's expense vouchers: a refusal is shown and its cell made
// current, a failure gets the standard error box. True when saved (and
// reported, their keys added to raised); an empty number box then shows
// the number they took, the receipt's.
bool SaveExpenseVouchersShown(RudoDura& grid, const cases::OverdueExpenseEntry& entry, QLineEdit* numberBox,
    QList<qint64>* raised = nullptr);

} // namespace receipts
