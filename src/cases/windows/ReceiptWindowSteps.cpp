/*
 * Carries the user-facing steps of entering, saving, printing and deleting an installment receipt,
 * as free functions that keep no state of their own: the controls arrive as pointers in
 * ReceiptFormBoxes, and window-specific work as callbacks. A save runs from SaveFromWindow through
 * SaveReceiptAndReport and SaveReceiptShown to the engine, then fills the printed row, clears the
 * window and offers the print. An empty optional means that nothing was done or found, which
 * callers must keep apart from a contained false. Many steps turn exceptions into message boxes,
 * but the case lookup, the loading of a stored receipt, the balance figures and the rechaining let
 * them through to the caller.
 */
#include "cases/windows/ReceiptWindowSteps.h"

#include "cases/windows/InstallmentLineList.h"
#include "cases/windows/OverdueGridView.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/Rounding.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/PickLists.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"
#include "ui/grid/RudoDura.h"
#include "vouchers/NumberText.h"
#include "vouchers/StoredVoucherActions.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

namespace receipts {

using vouchers::NumericValue;

void SetUpReceiptForm(const ReceiptFormBoxes& b)
{
    SetUpInstallmentList(b.lines);
    voucherwindows::ClickFocusOnly(b.monthView);
    KeyFilter::install(b.caseNo, FilterQuoteKey);
    KeyFilter::install(b.receiptNo, FilterQuoteKey);
    KeyFilter::installAmount(b.amount, FilterNumericKey, KeyFilter::Focus::SelectAll);
    KeyFilter::installAmount(b.ledgerAmt, FilterNumericKey);
    KeyFilter::install(b.vchNo, FilterNumericKey, KeyFilter::Focus::SelectAll);
}

// The buttons are set before anything that can fail, so a false return still leaves Save and
// Delete matching the kind of receipt. The calendar, user and date are then left untouched.
bool PrepareReceiptForm(const ReceiptFormBoxes& b, bool storedReceipt)
{
    b.save->setEnabled(!storedReceipt);
    b.del->setEnabled(storedReceipt);
    // The company is opened only when it is not open yet; an open one short-circuits the second
    // call.
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return false;
    b.monthView->setSelectedDate(QDate::currentDate());
    voucherwindows::ShowCurrentUser(b.userName, b.position);
    const QDate d = SetPickerToLastVoucherDate(b.date);
    // An invalid date means there is none to apply, and the picker keeps what it has.
    if (d.isValid())
        b.date->setDate(d);
    return true;
}

std::optional<StoredReceipt> LoadStoredReceiptFor(const ReceiptFormBoxes& b, qint64 voucherId)
{
    // Greying comes before the load, so the box is already grey when LoadReceipt finds nothing or
    // throws.
    if (ReceiptNumberNotRequired())
        voucherwindows::GreyNumberBox(b.vchNo);
    return LoadReceipt(voucherId);
}

// The date range is dealt with before the date is set, because a QDateEdit holds its value within
// its minimum and maximum and would not show an older date outside them. An invalid stored date
// leaves the picker as it was. The note is returned rather than shown, so the caller chooses when
// to interrupt.
QString ShowStoredReceiptBoxes(const ReceiptFormBoxes& b, const StoredReceipt& r)
{
    b.vchNo->setText(r.vchNo);
    // A stored receipt is never written again by these windows.
    const QString note = voucherwindows::AdmitStoredDate(b.date, r.date, voucherwindows::StoredUse::ViewOnly);
    if (r.date.isValid())
        b.date->setDate(r.date);
    b.narration->setText(r.longNarration);
    b.accountName->setText(r.accountName);
    b.caseNo->setText(r.caseNo);
    b.amount->setText(r.installmentPart);
    b.ledgerAmt->setText(r.ledgerPart);
    b.chequeNo->setText(r.chequeNo);
    b.chequeDate->setText(r.chequeDate);
    b.bankName->setText(r.bankName);
    b.receiptNo->setText(r.receiptNo);
    return note;
}

bool IsEnterKey(const QKeyEvent* key)
{
    // Keypad Enter arrives with KeypadModifier set, so that bit is masked out before testing for
    // modifiers. Plain Enter and Keypad Enter pass, while Shift+Enter or Ctrl+Enter fail.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier);
}

bool PreviewReceiptKey(QWidget* window, QKeyEvent* key, bool enterMovesFocus, bool& entryBegun,
    const std::function<bool(QWidget*, QKeyEvent*)>& controlKey)
{
    // Null when no widget of the application has the focus, so controlKey must cope with a null
    // control.
    QWidget* control = QApplication::focusWidget();
    if (IsEnterKey(key) && enterMovesFocus) {
        // Set before the control's handler runs, so a handler that looks at the flag already sees
        // the entry as begun.
        entryBegun = true;
        // A handler returning true keeps the focus where it is; false lets Enter move it on. The
        // key counts as used in both cases, so it does not also reach the control.
        if (!controlKey(control, key))
            MoveFocusOn(window);
        return true;
    }
    return controlKey(control, key);
}

// Three outcomes: empty means the control is not the case box and the caller goes on to its other
// controls; true means the key is used up; false means it is the case box but the key should take
// its normal course.
std::optional<bool> CaseBoxKey(const ReceiptFormBoxes& b, QWidget* control, QKeyEvent* key,
    const std::function<bool()>& lookUp)
{
    if (control != b.caseNo)
        return std::nullopt;
    if (key->key() == Qt::Key_F4) {
        picklists::openCaseSearch(b.window, b.date->date());
        return true;
    }
    // The lookup result is inverted on purpose. A found case gives false, so PreviewReceiptKey
    // moves the focus on; a failed one gives true, so the focus stays in the case box where
    // FindCaseShown put it. Tab with a modifier leaves the box without a lookup.
    if (IsEnterKey(key) || (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier))
        return !lookUp();
    return false;
}

bool PressButtonOnEnter(QWidget* control, QKeyEvent* key)
{
    if (!IsEnterKey(key))
        return false;
    // The cast gives null for a null control as well as for one that is no push button, so the
    // test below covers both.
    auto* button = qobject_cast<QPushButton*>(control);
    if (!button || !button->isEnabled())
        return false;
    // The connected slots run before click() returns, message boxes included, so the button is not
    // touched afterwards.
    button->click();
    return true;
}

// Meant to be called from an event filter: it only reacts and returns nothing, so the event still
// has to be passed on. The number check on leaving is skipped when the focus goes to another
// window or the window is being left, as its message and setFocus would otherwise pull the clerk
// back.
void NumberAndDateBoxFocus(const ReceiptFormBoxes& b, QObject* watched, QEvent* event, bool storedReceipt,
    qint64 ownVoucherId, qint64 caseId)
{
    if (watched == b.vchNo && event->type() == QEvent::FocusIn) {
        if (!storedReceipt)
            ProposeReceiptNumberInto(b.vchNo);
    } else if (watched == b.vchNo && event->type() == QEvent::FocusOut
        && !voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason())
        && !voucherwindows::LeavingTheWindow(b.window, b.window->findChild<QPushButton*>(QStringLiteral("cmdClose")))) {
        // A stored receipt's own number is no duplicate, nor the number the
        // case's overdue grid took for this receipt.
        RefuseTakenReceiptNumber(b.vchNo, storedReceipt ? ownVoucherId : 0, caseId);
    } else if (watched == b.date && event->type() == QEvent::FocusIn) {
        GreyNumberBoxWhenNotRequired(b.vchNo);
    }
}

std::optional<CaseFound> FindCaseShown(QLineEdit* caseBox, qint64 pickedCaseId)
{
    // A failure here is not caught, unlike a missing case, which comes back empty and is reported
    // below.
    std::optional<CaseFound> found = LookUpCase(caseBox->text(), pickedCaseId);
    if (!found) {
        msg::show(kCaseDoesNotExist, msg::Buttons::Ok, msg::Icon::Information, kInvalidCaseNoTitle);
        caseBox->setFocus();
        return std::nullopt;
    }
    // A case chosen in the search is the one shown, whatever its number.
    if (found->casesWithNumber > 1 && pickedCaseId == 0)
        msg::show(DuplicateCaseNoText(caseBox->text()), msg::Buttons::Ok, msg::Icon::Exclamation);
    return found;
}

// Only a case pick yields a value. A narration pick takes the first entry's value whatever control
// it names, then returns empty, so the caller starts no lookup.
std::optional<qint64> TakeReceiptPick(const ReceiptFormBoxes& b, const QString& kind, const PickValues& values)
{
    if (kind == picklists::kNarrationKind && !values.isEmpty())
        b.narration->setText(values.first().second.toString());
    if (kind != picklists::kCaseKind)
        return std::nullopt;
    // Stays 0 when the pick carries no "txtCaseID"; passed on to FindCaseShown, 0 makes the lookup
    // behave as for a typed number, duplicate warning included.
    qint64 caseId = 0;
    for (const auto& [control, value] : values) {
        if (control == QLatin1String("txtCaseID"))
            caseId = qint64(NumericValue(value.toString()));
        else if (control == QLatin1String("txtCaseNo"))
            b.caseNo->setText(value.toString());
    }
    return caseId;
}

void ClearCaseEntry(const ReceiptFormBoxes& b)
{
    // Null in windows that do not split a receipt amount.
    if (b.receiptAmount)
        b.receiptAmount->clear();
    b.amount->clear();
    b.ledgerAmt->clear();
    // Allocation leaves the box read-only, so the lock must be lifted here or no amount could be
    // typed for the next case.
    LockAmountBox(b.amount, false);
    b.lines->clear();
}

void ShowOutstandingInstallments(qint64 caseId, bool fixedDecimals,
    const std::function<void(const QList<InstallmentLine>&)>& showLines)
{
    try {
        // When reading the installments throws, showLines is not called and the list keeps what it
        // held. Exceptions from showLines itself are caught here too.
        showLines(ListOutstandingInstallments(caseId, fixedDecimals));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// The window is cleared only after a Yes. With no entry in progress it may close at once, without
// question or clearing.
bool MayCloseReceiptWindow(bool entryInProgress, const std::function<void()>& clear)
{
    if (!entryInProgress)
        return true;
    if (!AskCancelTransaction())
        return false;
    clear();
    return true;
}

// The two parts are turned into numbers here, while PrintFromBoxes keeps them as the text shown.
// Fields with no common box, such as the payment account, keep their defaults until the window
// fills them.
ReceiptEntry EntryFromBoxes(const ReceiptFormBoxes& b)
{
    ReceiptEntry e;
    e.caseNo = b.caseNo->text();
    e.accountName = b.accountName->text();
    e.date = b.date->date();
    e.vchNo = b.vchNo->text();
    e.receiptNo = b.receiptNo->text();
    e.longNarration = b.narration->text();
    e.installmentPart = NumericValue(b.amount->text());
    e.ledgerPart = NumericValue(b.ledgerAmt->text());
    e.chequeNo = b.chequeNo->text();
    e.chequeDate = b.chequeDate->text();
    e.bankName = b.bankName->text();
    return e;
}

ReceiptPrint PrintFromBoxes(const ReceiptFormBoxes& b)
{
    ReceiptPrint p;
    p.date = b.date->date();
    p.vchNo = b.vchNo->text();
    p.receiptNo = b.receiptNo->text();
    p.caseNo = b.caseNo->text();
    p.accountName = b.accountName->text();
    p.installmentPart = b.amount->text();
    p.ledgerPart = b.ledgerAmt->text();
    return p;
}

// Installments shares the amount box with Amount, since a refused allocation is redone from there.
// None leaves the focus alone.
void FocusReceiptField(const ReceiptFormBoxes& b, ReceiptField field, QWidget* paymentMode)
{
    switch (field) {
    case ReceiptField::Amount: b.amount->setFocus(); break;
    case ReceiptField::CaseNo: b.caseNo->setFocus(); break;
    case ReceiptField::Party: b.accountName->setFocus(); break;
    case ReceiptField::PaymentMode: paymentMode->setFocus(); break;
    case ReceiptField::VchNo: b.vchNo->setFocus(); break;
    case ReceiptField::Installments: b.amount->setFocus(); break;
    case ReceiptField::Date: b.date->setFocus(); break;
    case ReceiptField::None: break;
    }
}

void ClearReceiptForm(const ReceiptFormBoxes& b, const QList<QLabel*>& labels)
{
    // The search goes through all nested children, including the line edit inside a date picker.
    // The "txt" prefix keeps that inner one from being blanked.
    for (QLineEdit* box : b.window->findChildren<QLineEdit*>())
        if (box->objectName().startsWith(QLatin1String("txt")))
            box->clear();
    LockAmountBox(b.amount, false);
    for (QLabel* l : labels)
        l->clear();
    b.lines->clear();
    b.pickList->clear();
    b.pickList->hide();
}

// print is taken by value because the voucher id and the final number are written into it after
// the save. Example: the box shows 15 and the receipt is stored as 17; shownNumber stays "15",
// while print and the box become 17, so the report can mention both.
std::optional<bool> SaveReceiptAndReport(const ReceiptEntry& entry, ReceiptPrint print,
    const std::function<void(ReceiptField)>& focusField, QLineEdit* numberBox)
{
    const std::optional<SavedReceipt> saved = SaveReceiptShown(entry, focusField);
    if (!saved)
        return std::nullopt;
    // The number the receipt was stored under (taken afresh when another
    // user took the one proposed, or for an empty box), which the number box
    // shows while the clerk is told.
    const QString shownNumber = print.vchNo;
    // The printout takes its amounts from the receipt as saved.
    print.voucherId = saved->voucherId;
    // Compared as numbers, so a text that differs only in its form is not rewritten.
    if (saved->vchNo != NumericValue(print.vchNo)) {
        print.vchNo = vouchers::PlainNumber(saved->vchNo);
        numberBox->setText(print.vchNo);
    }
    // The printed row is filled after the commit; its failure does not undo
    // the receipt.
    return FillPrintRowAndReportSaved(print, shownNumber);
}

// Override cursors form a stack, so each path restores exactly once, and does so before any
// message box, which would otherwise appear under the wait cursor.
std::optional<SavedReceipt> SaveReceiptShown(const ReceiptEntry& entry,
    const std::function<void(ReceiptField)>& focusField)
{
    SavedReceipt saved;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        saved = SaveReceipt(entry);
    } catch (const ReceiptRefused& r) {
        QApplication::restoreOverrideCursor();
        msg::show(r.text(), msg::Buttons::Ok, msg::Icon::Information);
        // Runs after the message is closed, so the focus is not taken away again by the box. The
        // callback may do more than focus: SaveFromWindow also reloads the case in it.
        focusField(r.field());
        return std::nullopt;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        msg::standardError(e);
        return std::nullopt;
    }
    QApplication::restoreOverrideCursor();
    return saved;
}

// The saved message follows even when filling the row throws, because the receipt is already
// committed; the clerk then sees the error first and the confirmation second.
bool FillPrintRowAndReportSaved(const ReceiptPrint& print, const QString& shownNumber)
{
    bool printed = false;
    try {
        printed = FillReceiptPrintingRow(print);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    msg::show(vouchers::SavedUnderNumberText(kInstallmentReceipt + QStringLiteral(" Transaction Saved"), shownNumber,
                  NumericValue(print.vchNo)),
        msg::Buttons::Ok, msg::Icon::Information);
    return printed;
}

void OfferToPrintReceipt(bool rowFilled)
{
    try {
        // Evaluated left to right: an unfilled row asks nothing, and the question appears only
        // when AskToPrintReceipt agrees.
        if (rowFilled && AskToPrintReceipt()
            && msg::show(kPrintQuestion, msg::Buttons::YesNo, msg::Icon::Question, kPrintTitle) == msg::Answer::Yes)
            printing::showReportFile(kReceiptLayout);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// False covers both a No and a failed deletion, so the caller should clear or close only on true.
// The specific refusals are caught ahead of std::exception to get their own messages.
bool ConfirmAndDeleteReceipt(const QDate& date, const QString& tranType, const records::Loaded& receipt,
    qint64 linkedId, qint64 caseId)
{
    const QString question = QStringLiteral("Date: ") + date.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char('\r')
        + QStringLiteral("Type: ") + tranType + QLatin1Char('\r') + vouchers::DeleteQuestionLines(receipt.key)
        + kDeleteQuestion;
    if (msg::show(question, msg::Buttons::YesNo, msg::Icon::Question) != msg::Answer::Yes)
        return false;
    try {
        DeleteReceipt(receipt, linkedId, caseId);
    } catch (const records::ChangedByAnotherUser& refusal) {
        vouchers::ShowChangedByAnotherUser(refusal);
        return false;
    } catch (const ReceiptRefused& r) {
        msg::show(r.text(), msg::Buttons::Ok, msg::Icon::Information);
        return false;
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
        return false;
    }
    return true;
}

void PrintReceiptShown(const ReceiptPrint& print)
{
    try {
        if (FillReceiptPrintingRow(print))
            printing::showReportFile(kReceiptLayout);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

bool AskCancelTransaction()
{
    return msg::askYesNo(QStringLiteral("Do you want to Cancel Transaction?"));
}

bool AllocateAmountOverLines(QLineEdit* amountBox, bool tickedOnly, const QList<InstallmentLine>& shown,
    const std::function<void(const QList<InstallmentLine>&)>& showLines)
{
    // The allocation works on a copy, so the caller's list is unchanged and the result reaches the
    // window only through showLines, even when nothing was allocated.
    QList<InstallmentLine> lines = shown;
    const double amount = vouchers::NumericValue(amountBox->text());
    const bool allocated =
        tickedOnly ? AllocateOverTickedInstallments(lines, amount) : AllocateOverInstallments(lines, amount);
    showLines(lines);
    if (!allocated) {
        msg::show(kEnterAmountFirst, msg::Buttons::Ok, msg::Icon::Information, kAmountNotValidTitle);
        amountBox->setFocus();
        return false;
    }
    // Locked only after success, so the typed figure cannot drift from the split shown.
    // ClearCaseEntry and ClearReceiptForm unlock it.
    LockAmountBox(amountBox, true);
    return true;
}

double ShowCaseBalanceFigures(qint64 caseId, qint64 accountId, const QDate& date, QLabel* caseBalance,
    QLineEdit* ledgerBalance, QLabel* installmentDue, QLabel* ledgerDues)
{
    const CaseBalances b = ReadCaseBalances(caseId, accountId, date);
    // Rounded once, so the figure returned is the same one the box displays.
    const double ledger = rounding::roundHalfEven(b.ledgerBalance.value(), 2);
    caseBalance->setText(BalanceLine(QStringLiteral("Case Balance: "), b.caseBalance));
    ledgerBalance->setText(rounding::formatGrouped(ledger));
    installmentDue->setText(BalanceLine(QStringLiteral("Inst. Due: "), b.installmentDue));
    ledgerDues->setText(BalanceLine(QStringLiteral("Ledger Bal: "), b.ledgerDues));
    return ledger;
}

void LockAmountBox(QLineEdit* box, bool locked)
{
    box->setReadOnly(locked);
    // An empty style sheet drops the grey and gives the box its normal look back.
    box->setStyleSheet(locked ? QStringLiteral("background-color: #E0E0E0;") : QString());
}

void ProposeReceiptNumberInto(QLineEdit* numberBox)
{
    try {
        // No proposal leaves the box as it is.
        if (const auto n = ProposeReceiptNumber())
            numberBox->setText(QString::number(*n));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// The refused text stays in the box for the clerk to correct. If the check itself throws, the
// error is shown and the focus may move on.
void RefuseTakenReceiptNumber(QLineEdit* numberBox, qint64 ownVoucherId, qint64 caseId)
{
    try {
        if (ReceiptNumberTaken(numberBox->text(), ownVoucherId, caseId)) {
            msg::show(kVchNoExists);
            numberBox->setFocus();
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void GreyNumberBoxWhenNotRequired(QLineEdit* numberBox)
{
    try {
        if (ReceiptNumberNotRequired())
            voucherwindows::GreyNumberBox(numberBox);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void FillPaymentModeCombo(QComboBox* combo)
{
    combo->clear();
    try {
        for (const auto& [id, name] : CashAndBankAccounts())
            combo->addItem(name, QVariant::fromValue<qint64>(id));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    // Index -1 means no selection, for an empty list or a read that failed before the first
    // account. Accounts added before a failure stay in the list.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void ShowChequeDetailsFor(QWidget* frame, qint64 paymentAccountId)
{
    try {
        // If the check throws, the frame keeps its present visibility.
        frame->setVisible(ShowsChequeDetails(paymentAccountId));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// The printed values are read before the save, while the boxes still hold the receipt. The refusal
// callback runs during the save call, so its captured references stay valid.
void SaveFromWindow(const ReceiptFormBoxes& b, bool storedReceipt, const std::function<ReceiptEntry()>& entry,
    const std::function<ReceiptPrint()>& print, QWidget* paymentMode, const std::function<void()>& clearAfterSave,
    const std::function<void()>& reloadCase)
{
    // A stored receipt is not written again.
    if (storedReceipt || !b.save->isEnabled())
        return;
    const ReceiptPrint shown = print();
    const std::optional<bool> printed = SaveReceiptAndReport(
        entry(), shown,
        [&](ReceiptField field) {
            // Another user has received against the case meanwhile: the case
            // as it stands now, to be adjusted again.
            if (field == ReceiptField::Installments)
                reloadCase();
            FocusReceiptField(b, field, paymentMode);
        },
        b.vchNo);
    if (!printed)
        return;
    // The window is cleared before the print offer; that is harmless to the printout, whose row
    // was filled during the save.
    clearAfterSave();
    FocusDateBox(b.date);
    OfferToPrintReceipt(*printed);
}

void ShowChargesTotals(const RudoDura& grid, double balance, QLineEdit* installments, QLineEdit* expenses,
    QLineEdit* total, QLineEdit* net)
{
    const cases::OverdueGridTotals t = cases::UpdateOverdueGridTotals(cases::ReadOverdueGridRows(grid), balance);
    installments->setText(rounding::formatGrouped(t.installmentAmt));
    expenses->setText(rounding::formatGrouped(t.totalExpenses));
    total->setText(rounding::formatGrouped(t.total));
    net->setText(rounding::formatGrouped(t.netReceivable));
}

bool RechainOnCollectionEnter(RudoDura& grid, int keyCode)
{
    constexpr int kVirtualReturn = 13;
    if (keyCode != kVirtualReturn || grid.Col() != cases::OverdueColCollection)
        return false;
    // Takes the cell's pending edit into the grid first; the rows read next would otherwise lack
    // the figure just typed.
    grid.UpdateCell(true);
    cases::OverdueGrid rows = cases::ReadOverdueGridRows(grid);
    cases::RechainOverduePayable(rows, 0);
    cases::WriteOverdueGridRows(grid, rows);
    return true;
}

cases::OverdueExpenseEntry ExpenseEntryFromBoxes(const ReceiptFormBoxes& b, qint64 caseId, qint64 accountId)
{
    cases::OverdueExpenseEntry entry;
    entry.caseId = caseId;
    entry.caseNo = b.caseNo->text();
    entry.accountId = accountId;
    entry.accountName = b.accountName->text();
    entry.date = b.date->date();
    entry.vchNo = NumericValue(b.vchNo->text());
    entry.longNarration = b.narration->text();
    return entry;
}

// Nothing is added to raised unless the save went through, and raised may be null. Ids are
// appended, so a caller can collect those of several saves.
bool SaveExpenseVouchersShown(RudoDura& grid, const cases::OverdueExpenseEntry& entry, QLineEdit* numberBox,
    QList<qint64>* raised)
{
    cases::ExpenseVoucherSave saved;
    try {
        // Ends any edit still open in the grid before its rows are read for saving.
        grid.UpdateCell(false);
        saved = cases::SaveExpenseVouchers(entry, cases::ReadOverdueGridRows(grid));
    } catch (const numbering::NumberOutOfRange& e) {
        // The number box holds no whole number from 1: the clerk's to mend.
        msg::show(e.description());
        numberBox->setFocus();
        return false;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
    if (saved.refusal) {
        msg::show(saved.refusal->message, msg::Buttons::Ok, msg::Icon::Information, saved.refusal->title);
        // The refused cell is made current before the grid takes the focus, so the clerk lands on
        // it.
        grid.RowColSet(saved.refusal->row, saved.refusal->column);
        grid.setFocus();
        return false;
    }
    if (raised)
        *raised += saved.voucherIds;
    // The number taken for the receipt (an empty box's next, or one another
    // receipt's grid took meanwhile replaced) is the receipt's from now on.
    const QString shownNumber = numberBox->text();
    if (saved.vchNo != entry.vchNo)
        numberBox->setText(vouchers::PlainNumber(saved.vchNo));
    msg::show(vouchers::SavedUnderNumberText(cases::kExpenseVouchersSaved, shownNumber, saved.vchNo), msg::Buttons::Ok,
        msg::Icon::Information);
    return true;
}

} // namespace receipts
