/*
 * Drives the entry, display, printing and deletion of a receipt over a set of boxes that a derived
 * window hands in once. Keys pass from the case box's handler to the window's own, then to the
 * shared key map, then to the button step. A case lookup or a stored receipt fills the work
 * values, and saving or printing gathers these with the boxes and the list. m_filling is raised
 * around bulk writes to the controls so that change handlers stay quiet. Set-up has to come before
 * opening, because openWith uses the boxes unchecked. The charges window adds the split of a
 * received amount and a grid that suspends Enter's move.
 */
#include "cases/windows/ReceiptWindow.h"

#include "cases/windows/InstallmentLineList.h"
#include "cases/windows/OverdueGridView.h"
#include "data/DbModule.h"
#include "platform/Amounts.h"
#include "platform/MessageBox.h"
#include "ui/ComboFill.h"
#include "ui/KeyFilter.h"
#include "ui/PickLists.h"
#include "ui/WindowKeys.h"
#include "ui/grid/RudoDura.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace receipts;
using receiptkeys::EntryKeySource;
using vouchers::NumericValue;

// ---------------------------------------------------------------------------
// Set-up and opening
// ---------------------------------------------------------------------------

ReceiptWindow::ReceiptWindow(QWidget* parent)
    : ChildWindow(parent)
{
}

ReceiptWindow::~ReceiptWindow() = default;

// Meant for a single call: the lambdas connected here would be connected a second time by another
// one. The cheque frame, pick list, line list, number box and date box must be given, while the
// frames and boxes tested below may be null.
void ReceiptWindow::setUpReceiptWindow(const Controls& controls)
{
    m_controls = controls;
    // A second copy of the boxes held in m_controls. The methods read m_boxes, so a pointer
    // changed later in m_controls.boxes has no effect on them.
    m_boxes = controls.boxes;
    SetUpReceiptForm(m_boxes);
    m_controls.chequeFrame->hide();
    if (m_controls.receiptFrame)
        m_controls.receiptFrame->hide();
    if (m_controls.workFrame)
        m_controls.workFrame->hide();
    m_boxes.pickList->hide();
    if (m_boxes.receiptAmount)
        KeyFilter::installAmount(m_boxes.receiptAmount, FilterNumericKey);
    if (m_controls.overdue)
        KeyFilter::installAmount(m_controls.overdue, FilterNumericKey);

    ConnectReceiptButtons(this, m_boxes, m_controls.print, m_controls.close);
    // Column 0 holds the tick. Allocation rewrites the same list through showLines, which would
    // raise this signal again; m_filling is what stops that loop.
    connect(m_boxes.lines, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (!m_filling && column == 0)
            AllocateToTickedInstallments();
    });
    // The filter brings these two boxes' events to eventFilter, which passes them on to
    // NumberAndDateBoxFocus.
    m_boxes.vchNo->installEventFilter(this);
    m_boxes.date->installEventFilter(this);
    m_boxes.vchNo->setMaxLength(numbering::kNumberDigits);

    KeyPreview::install(this, nullptr, [this](QKeyEvent* key) { return previewKey(key); }, KeyPreview::Enter::Ignore);
}

void ReceiptWindow::watchAccountBox(QLineEdit* box, AccountBox which)
{
    // eventFilter goes through this list when a box gets the focus, to learn which search belongs
    // to it.
    m_accountBoxes.append({box, which});
    // A party name typed over the hirer's names no party until one is
    // picked again: the save then refuses it rather than credit the hirer
    // under a name the window no longer shows.
    if (which == AccountBox::Party)
        picklists::DropChoiceOnTyping(box, this, [this] { m_accountId = 0; });
    // textChanged also fires when code sets the text. m_filling silences the window's own writes,
    // and m_searchArmed, off at first, keeps text set before the window is opened or a box is
    // entered from starting a search.
    connect(box, &QLineEdit::textChanged, this, [this, which] {
        if (!m_filling && m_searchArmed)
            searchAccounts(which);
    });
    box->installEventFilter(this);
}

void ReceiptWindow::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    EnterTransactionForm();
    // Any other entry mode is handled as a new receipt.
    m_modify = request.entryMode == 1;
    // When the form can't be prepared the rest is skipped: the window's own boxes are not filled
    // and no stored receipt is loaded.
    if (!PrepareReceiptForm(m_boxes, m_modify))
        return;
    m_searchArmed = true;
    m_entryInProgress = false;
    m_enterMovesFocus = true;
    // Has to come before the load, since a payment combo must have its entries before
    // showStoredReceipt can find the stored account among them.
    prepareOwnBoxes();
    m_controls.chequeFrame->hide();
    if (m_controls.receiptFrame)
        m_controls.receiptFrame->hide();
    if (m_modify) {
        LoadStoredReceipt(request.recordId);
        // Follows the load because it asks paymentAccountId, which for a stored receipt is settled
        // by showStoredReceipt.
        ShowChequeDetailsByGroup();
    }
}

// Reads the receipt before it changes any member, so a receipt that isn't found leaves the work
// values as they were. The values kept here are the ones that DeleteClicked and printShown use
// later.
void ReceiptWindow::LoadStoredReceipt(qint64 voucherId)
{
    try {
        const std::optional<StoredReceipt> r = LoadStoredReceiptFor(m_boxes, voucherId);
        if (!r)
            return;
        m_filling = true;
        setLoaded(r->loaded);
        m_voucherId = r->voucherId;
        m_tranType = r->transactionType;
        const QString note = ShowStoredReceiptBoxes(m_boxes, *r);
        m_accountId = r->accountId;
        m_caseId = r->caseId;
        m_salesmanId = NumericValue(r->salesmanId);
        m_salesmanName = r->salesmanName;
        m_hpChargesId = qint64(NumericValue(r->hpChargesId));
        if (m_controls.overdue)
            m_controls.overdue->setText(r->overduePart);
        else
            m_overdueAmt = r->overduePart;
        showStoredReceipt(*r);
        // Lowered before the list is filled, because showLines raises and lowers the flag itself.
        m_filling = false;
        showLines(storedLines(*r));
        if (!note.isEmpty())
            msg::info(note);
    } catch (const std::exception& e) {
        // Without this a failed load would leave the flag up, and typing and ticks would go
        // unanswered from then on.
        m_filling = false;
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

receiptkeys::EntryKeyBoxes ReceiptWindow::keyBoxes()
{
    // Gathered anew on each call. The two searches go through the virtual searchAccounts, so the
    // derived window's own search is the one that runs.
    receiptkeys::EntryKeyBoxes b;
    b.window = this;
    b.party = m_boxes.accountName;
    b.paymentMode = m_controls.paymentMode;
    b.paymentModeText = m_controls.paymentModeText;
    b.afterPaymentMode = m_boxes.date;
    b.narration = m_boxes.narration;
    b.save = m_boxes.save;
    b.pickList = m_boxes.pickList;
    b.moveOnAfterEnter = m_controls.moveOnAfterEmptyName;
    b.partySearch = [this] { searchAccounts(AccountBox::Party); };
    b.paymentModeSearch = [this] { searchAccounts(AccountBox::PaymentMode); };
    return b;
}

// Nothing in these two classes sets m_entryInProgress to true directly. It is handed to the helper
// here, and is lowered by openWith and by the callback that SaveClicked passes.
bool ReceiptWindow::previewKey(QKeyEvent* key)
{
    return PreviewReceiptKey(this, key, enterMovesOn(), m_entryInProgress,
        [this](QWidget* control, QKeyEvent* k) { return controlKey(control, k); });
}

// Returns true when the key is used up. A handler that gives a value ends the chain even if that
// value is false: Enter in the payment combo yields false from ownKey, so neither the key map nor
// the button step is asked, and the key stays free to move the focus.
bool ReceiptWindow::controlKey(QWidget* control, QKeyEvent* key)
{
    try {
        if (const std::optional<bool> used = CaseBoxKey(m_boxes, control, key, [this] { return LookUpCase(); }))
            return *used;
        if (const std::optional<bool> used = ownKey(control, key))
            return *used;
        // Stays empty for a control outside the key map, which is then skipped. The Spare source
        // is not given out here.
        std::optional<EntryKeySource> source;
        if (control == m_boxes.accountName)
            source = EntryKeySource::Party;
        else if (m_controls.paymentModeText && control == m_controls.paymentModeText)
            source = EntryKeySource::PaymentMode;
        else if (control == m_boxes.narration)
            source = EntryKeySource::Narration;
        else if (control == m_boxes.save)
            source = EntryKeySource::Save;
        if (source && receiptkeys::HandleEntryKey(key->key(), *source, keyBoxes()))
            return true;
        return PressButtonOnEnter(control, key);
    } catch (const std::exception& e) {
        msg::standardError(e);
        // A failed step counts as a used key, so Enter doesn't carry the focus past the box where
        // it failed.
        return true;
    }
}

void ReceiptWindow::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // At the top left of the main window's area, from the menu or from a list.
    if (!m_placed) {
        // Placing happens at the first show alone; a later show event leaves the window where the
        // user has moved it.
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

bool ReceiptWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_boxes.vchNo)
            m_searchArmed = true;
        for (const auto& [box, which] : m_accountBoxes)
            if (watched == box) {
                // Entering a name box runs its search at once, even though its text hasn't
                // changed.
                m_searchArmed = true;
                searchAccounts(which);
            }
    }
    // Gets every filtered event, not just FocusIn, so the helper has to tell the event types apart
    // itself.
    NumberAndDateBoxFocus(m_boxes, watched, event, m_modify, m_voucherId, m_caseId);
    return ChildWindow::eventFilter(watched, event);
}

void ReceiptWindow::ShowChequeDetailsByGroup()
{
    ShowChequeDetailsFor(m_controls.chequeFrame, paymentAccountId());
}

// ---------------------------------------------------------------------------
// Case lookup and pick
// ---------------------------------------------------------------------------

bool ReceiptWindow::LookUpCase(qint64 pickedCaseId)
{
    // When no case is found the method returns before it touches a member, so the work values of
    // the case before stay in force.
    try {
        const std::optional<CaseFound> found = FindCaseShown(m_boxes.caseNo, pickedCaseId);
        if (!found)
            return false;
        m_caseId = found->caseId;
        m_accountId = found->accountId;
        m_salesmanName = found->salesmanName;
        m_salesmanId = found->salesmanId;
        m_boxes.accountName->setText(found->accountName);
        m_filling = true;
        // Comes before showCaseFound so that the clearing can't wipe what the window is about to
        // show of the new case.
        ClearCaseEntry(m_boxes);
        m_filling = false;
        showCaseFound(*found);
    } catch (const std::exception& e) {
        m_filling = false;
        msg::standardError(e);
        return false;
    }
    // Stands outside the try block, so an exception from here reaches the caller; on the key path
    // controlKey catches it.
    afterCaseFound();
    return true;
}

void ReceiptWindow::acceptPick(const QString& kind, const PickValues& values)
{
    m_filling = true;
    const std::optional<qint64> picked = TakeReceiptPick(m_boxes, kind, values);
    m_filling = false;
    // An empty result means that no case was chosen, as with a narration, and the case shown
    // stays. m_filling is already down because LookUpCase manages the flag itself.
    if (picked)
        LookUpCase(*picked);
}

QDate ReceiptWindow::pickDate() const
{
    return m_boxes.date->date();
}

// ---------------------------------------------------------------------------
// Installment list and allocation
// ---------------------------------------------------------------------------

void ReceiptWindow::FillInstallmentList()
{
    // A stored receipt lists its own lines; filling in the outstanding installments would replace
    // them.
    if (m_modify)
        return;
    ShowOutstandingInstallments(
        m_caseId, !m_controls.booksHireCharges, [this](const QList<InstallmentLine>& lines) { showLines(lines); });
}

void ReceiptWindow::AllocateToTickedInstallments()
{
    // The true limits the spread to the ticked rows; AllocateToAllInstallments passes false to the
    // same helper.
    AllocateAmountOverLines(
        m_boxes.amount, true, linesShown(), [this](const QList<InstallmentLine>& lines) { showLines(lines); });
}

// Leaves m_filling off whatever it was before, so a caller that raised the flag can't count on it
// after this call.
void ReceiptWindow::showLines(const QList<InstallmentLine>& lines)
{
    m_filling = true;
    ShowInstallmentLines(m_boxes.lines, lines, m_controls.booksHireCharges);
    m_filling = false;
}

QList<InstallmentLine> ReceiptWindow::linesShown() const
{
    // Reads with the same booksHireCharges flag that showLines writes with. The two have to agree,
    // or the columns would be read differently from how they were filled.
    return InstallmentLinesShown(m_boxes.lines, m_controls.booksHireCharges);
}

// The balance box and the list are emptied before the query, so a failure leaves them blank rather
// than showing another case's statement, and the caller gets an empty history.
ReceiptHistory ReceiptWindow::buildReceiptHistory(QLineEdit* balanceBox)
{
    ReceiptHistory h;
    if (balanceBox)
        balanceBox->clear();
    m_filling = true;
    m_boxes.lines->clear();
    m_filling = false;
    try {
        h = receipts::BuildReceiptHistory(m_caseId);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return h;
    }
    showLines(h.lines);
    if (balanceBox)
        balanceBox->setText(h.closingBalance);
    return h;
}

// ---------------------------------------------------------------------------
// Save, delete, print, close
// ---------------------------------------------------------------------------

QString ReceiptWindow::overdueText() const
{
    // The counterpart of the choice in LoadStoredReceipt: the overdue part is read from the place
    // where the load put it.
    return m_controls.overdue ? m_controls.overdue->text() : m_overdueAmt;
}

// isVisibleTo asks whether the frame would show if this window did, so the test for the Receipt
// Amount doesn't depend on the window itself being on the screen.
ReceiptEntry ReceiptWindow::entryShown() const
{
    ReceiptEntry e = EntryFromBoxes(m_boxes);
    e.caseId = m_caseId;
    e.accountId = m_accountId;
    e.salesmanId = m_salesmanId;
    e.salesmanName = m_salesmanName;
    e.paymentAccountId = paymentAccountId();
    e.paymentAccountName = paymentAccountName();
    e.overduePart = NumericValue(overdueText());
    e.lines = linesShown();
    e.postHireCharges = m_controls.booksHireCharges;
    // The hook runs once the shared fields are set, so a window can read or replace them.
    // amountShown is settled after it and overrides what the hook put there when the frame is
    // showing a filled Receipt Amount.
    completeEntry(e);
    // The parts are checked against the Receipt Amount only while the clerk
    // can see it.
    if (m_controls.receiptFrame && m_controls.receiptFrame->isVisibleTo(this)
        && !m_boxes.receiptAmount->text().trimmed().isEmpty())
        e.amountShown = NumericValue(m_boxes.receiptAmount->text());
    return e;
}

ReceiptPrint ReceiptWindow::printShown() const
{
    ReceiptPrint p = PrintFromBoxes(m_boxes);
    p.paymentAccountName = paymentAccountName();
    // A stored receipt prints as saved; an entry prints the Receipt Amount
    // only while the clerk can see it, else the sum of its parts.
    if (m_controls.receiptFrame && m_controls.receiptFrame->isVisibleTo(this) && m_boxes.receiptAmount)
        p.receiptAmount = m_boxes.receiptAmount->text();
    // An entry goes out with voucher 0; a stored receipt carries its own id.
    p.voucherId = m_modify ? m_voucherId : 0;
    p.caseId = m_caseId;
    completePrint(p);
    return p;
}

void ReceiptWindow::SaveClicked()
{
    // The entry and the print row are passed as functions, so each is read from the boxes at the
    // moment the helper calls for it, not when the button is clicked.
    SaveFromWindow(m_boxes, m_modify, [this] { return entryShown(); }, [this] { return printShown(); },
        m_controls.paymentMode,
        [this] {
            ClearReceiptWindow();
            // ClearReceiptWindow doesn't touch this flag. Left up, it would make confirmClose
            // treat the emptied window as an entry in progress.
            m_entryInProgress = false;
            ShowChequeDetailsByGroup();
        },
        [this] { LookUpCase(); });
}

void ReceiptWindow::DeleteClicked()
{
    if (!m_modify || m_voucherId == 0)
        return;
    if (!ConfirmAndDeleteReceipt(m_boxes.date->date(), m_tranType, loaded(), m_hpChargesId, m_caseId))
        return;
    // Must follow the deletion, which is given the transaction type, the loaded state, the charges
    // voucher and the case that this clearing empties.
    ClearReceiptWindow();
    afterDelete();
    msg::show(receipts::kVoucherDeleted, msg::Buttons::Ok, msg::Icon::Information);
    CloseClicked();
}

void ReceiptWindow::PrintClicked()
{
    PrintReceiptShown(printShown());
}

void ReceiptWindow::CloseClicked()
{
    closeChildWindow(this);
}

bool ReceiptWindow::confirmClose()
{
    // A close that is already confirmed skips the question. Otherwise the helper decides, and can
    // empty the window through the callback.
    return m_closeConfirmed || MayCloseReceiptWindow(m_entryInProgress, [this] { ClearReceiptWindow(); });
}

// Empties boxes and work values but leaves m_modify and m_entryInProgress alone; callers that need
// those changed must do it themselves. clearOwnValues runs while m_filling is up, so boxes a
// window clears there start no search.
void ReceiptWindow::ClearReceiptWindow()
{
    m_filling = true;
    ClearReceiptForm(m_boxes, m_controls.clearedLabels);
    if (m_controls.receiptFrame)
        m_controls.receiptFrame->hide();
    m_caseId = m_accountId = m_voucherId = m_hpChargesId = 0;
    setLoaded({});
    m_salesmanId = 0;
    m_salesmanName.clear();
    m_tranType.clear();
    m_overdueAmt.clear();
    clearOwnValues();
    m_filling = false;
}

// ---------------------------------------------------------------------------
// The windows with the payment-mode combo, the split and the charges grid
// ---------------------------------------------------------------------------

ChargesReceiptWindow::ChargesReceiptWindow(QWidget* parent)
    : ReceiptWindow(parent)
{
}

ChargesReceiptWindow::~ChargesReceiptWindow() = default;

void ChargesReceiptWindow::setUpChargesWindow(const Controls& controls, const ChargesControls& charges)
{
    m_charges = charges;
    // Owned by the grid frame as its Qt parent, so nothing here deletes it.
    m_grid = new RudoDura(m_charges.gridFrame);
    m_grid->setObjectName(QStringLiteral("Grid"));
    // Room for the header and three rows, so that the installment list, the
    // balances and the totals row stay whole beside it at the form's size.
    m_grid->setMinimumHeight(110);
    m_charges.gridHost->addWidget(m_grid);
    m_charges.gridFrame->hide();
    // Fills m_boxes, so it has to precede the event filter on the amount box at the end.
    setUpReceiptWindow(controls);
    connect(m_charges.buttons[1], &QPushButton::clicked, this, [this] { LeaveChargesGrid(); });
    connect(m_charges.buttons[0], &QPushButton::clicked, this, [this] { SaveExpenseVouchersClicked(); });
    // gridKeyDown gets the key code by value, so it can't change the key for the grid.
    connect(m_grid, &RudoDura::KeyDown, this, [this](int& keyCode, int&) { gridKeyDown(keyCode); });
    m_boxes.amount->installEventFilter(this);
}

QComboBox* ChargesReceiptWindow::paymentCombo() const
{
    // The cast is unchecked: a window of this class must hand over a QComboBox as its payment
    // mode, as ControlsOf does.
    return static_cast<QComboBox*>(m_controls.paymentMode);
}

qint64 ChargesReceiptWindow::paymentAccountId() const
{
    return GetComboItemData(paymentCombo());
}

QString ChargesReceiptWindow::paymentAccountName() const
{
    // An editable combo can hold typed text with no entry selected. Index -1 therefore gives an
    // empty name, in step with an account that was not picked.
    return paymentCombo()->currentIndex() < 0 ? QString() : paymentCombo()->currentText();
}

void ChargesReceiptWindow::prepareOwnBoxes()
{
    FillPaymentModeCombo(paymentCombo());
}

void ChargesReceiptWindow::showStoredReceipt(const StoredReceipt& r)
{
    paymentCombo()->setCurrentIndex(FindComboIndexByItemData(paymentCombo(), r.paymentAccountId));
    m_boxes.receiptAmount->setText(r.receiptAmount);
    // The visibility matters beyond looks: entryShown and printShown take up the Receipt Amount
    // only while this frame is showing.
    m_controls.receiptFrame->setVisible(!r.receiptAmount.trimmed().isEmpty());
}

// The steps return true on success, and the result is turned round: success leaves the key unused,
// so the focus can move on, while a failure uses the key up and holds the focus.
std::optional<bool> ChargesReceiptWindow::ownKey(QWidget* control, QKeyEvent* key)
{
    // Leaving the Receipt Amount by Tab splits it as Enter does.
    if (control == m_boxes.receiptAmount && key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier)
        return !SplitReceivedAmount();
    if (!IsEnterKey(key))
        return std::nullopt;
    if (control == paymentCombo()) {
        m_controls.receiptFrame->show();
        return false;
    }
    if (control == m_boxes.receiptAmount)
        return !SplitReceivedAmount();
    if (control == m_boxes.amount)
        return !AllocateToAllInstallments();
    // With a blank Receipt Amount there is nothing to split, so Enter in the ledger part falls
    // through to the later handlers.
    if (control == m_boxes.ledgerAmt && !m_boxes.receiptAmount->text().trimmed().isEmpty())
        return !MoveToLedgerPart();
    return std::nullopt;
}

bool ChargesReceiptWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The Installment Amt. is spread over the installments however its box
    // is left (Tab, Shift+Tab, a click), as Enter does. An empty or zero
    // amount is left quietly for the save to refuse, so a click on Close is
    // never held by a message; a box raised over the window is no leaving.
    if (watched == m_boxes.amount && event->type() == QEvent::FocusOut && !m_filling && !m_boxes.amount->isReadOnly()
        && !voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason())
        && !amounts::IsZero(NumericValue(m_boxes.amount->text()))) {
        // Qt doesn't support exceptions leaving an event handler, so they end here. The result of
        // the allocation is dropped because the focus is already on its way out.
        try {
            AllocateToAllInstallments();
        } catch (const std::exception& e) {
            msg::standardError(e);
        }
    }
    return ReceiptWindow::eventFilter(watched, event);
}

void ChargesReceiptWindow::afterDelete()
{
    m_boxes.del->setEnabled(false);
}

// Lets exceptions through; UpdateChargesTotals and LeaveChargesGrid each catch them.
double ChargesReceiptWindow::ShowCaseBalances()
{
    return ShowCaseBalanceFigures(m_caseId, m_accountId, m_boxes.date->date(), m_charges.figures[0], m_charges.balance,
        m_charges.figures[1], m_charges.figures[2]);
}

bool ChargesReceiptWindow::SplitReceivedAmount()
{
    if (m_caseId == 0) {
        msg::show(receipts::kEnterValidCaseNo, msg::Buttons::Ok, msg::Icon::Information);
        m_boxes.caseNo->setFocus();
        // ownKey turns this into a used key, so the focus stays in the case box just set.
        return false;
    }
    const double dues = DuesBeyondCase(m_caseId, m_accountId, m_boxes.date->date());
    // The namespace has to be written out: inside the class the bare name finds this member, which
    // takes no arguments.
    const Split s = receipts::SplitReceivedAmount(NumericValue(m_boxes.receiptAmount->text()), dues);
    // Without a ledger part in the result, the box keeps what it holds.
    if (s.ledgerPart)
        m_boxes.ledgerAmt->setText(*s.ledgerPart);
    // Must be set before the allocation, which takes its amount from this box.
    m_boxes.amount->setText(s.installmentPart);
    // The Receipt Amount stays in sight while it holds the amount the parts
    // must add up to.
    return AllocateToAllInstallments();
}

bool ChargesReceiptWindow::MoveToLedgerPart()
{
    // The amount received is split as the clerk says: the rest of the
    // Receipt Amount goes to the installments, allocated afresh.
    const Split s = receipts::MoveToLedgerPart(
        NumericValue(m_boxes.receiptAmount->text()), NumericValue(m_boxes.ledgerAmt->text()));
    m_boxes.ledgerAmt->setText(*s.ledgerPart);
    m_boxes.amount->setText(s.installmentPart);
    // With 5000 received and 5000 typed as the ledger part, the rest is 0: the lines are allocated
    // 0 directly, and true lets Enter move on.
    if (amounts::IsZero(NumericValue(s.installmentPart))) {
        // Nothing left for the installments: none is ticked, nothing asked.
        QList<InstallmentLine> lines = linesShown();
        receipts::AllocateOverInstallments(lines, 0);
        showLines(lines);
        LockAmountBox(m_boxes.amount, false);
        return true;
    }
    return AllocateToAllInstallments();
}

bool ChargesReceiptWindow::AllocateToAllInstallments()
{
    return AllocateAmountOverLines(
        m_boxes.amount, false, linesShown(), [this](const QList<InstallmentLine>& lines) { showLines(lines); });
}

void ChargesReceiptWindow::showChargesGrid(cases::OverdueGridForm form, bool withTotals)
{
    // The case box is off while the grid is built and on again whatever the
    // build does.
    if (m_charges.caseBoxOffWhileBuilding)
        m_boxes.caseNo->setEnabled(false);
    m_charges.gridFrame->show();
    // The set-up comes before the rows. If building the rows fails, the message is shown and the
    // grid still appears and takes the focus.
    cases::ApplyOverdueGridSetup(*m_grid, cases::OverdueGridSetupFor(form));
    try {
        cases::ShowOverdueGridRows(*m_grid, buildGridRows(form));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    m_boxes.caseNo->setEnabled(true);
    m_grid->setFocus();
    // Enter now belongs to the grid; LeaveChargesGrid gives it back its move between controls.
    m_enterMovesFocus = false;
    if (withTotals)
        UpdateChargesTotals();
}

void ChargesReceiptWindow::showFurtherGrid(
    const cases::OverdueGridSetup& setup, const std::function<ChargesRows()>& build)
{
    try {
        // Built before anything is shown, so a failing builder leaves the frame, the focus and
        // Enter's behaviour as they were, unlike showChargesGrid.
        const ChargesRows rows = build();
        m_charges.gridFrame->show();
        cases::ApplyOverdueGridSetup(*m_grid, setup);
        for (const QStringList& cells : rows)
            m_grid->AddItem(cells.join(QLatin1Char('\t')));
        m_grid->ColForceFit();
        m_grid->RowColSet(0, 1);
        m_grid->setFocus();
        m_enterMovesFocus = false;
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void ChargesReceiptWindow::UpdateChargesTotals()
{
    try {
        // Refreshes the case's figures as well; the ledger balance it returns goes into the grid's
        // totals.
        const double balance = ShowCaseBalances();
        ShowChargesTotals(*m_grid, balance, m_charges.totals[0], m_charges.totals[1], m_charges.totals[2],
            m_charges.totals[3]);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void ChargesReceiptWindow::gridKeyDown(int keyCode)
{
    try {
        if (RechainOnCollectionEnter(*m_grid, keyCode))
            UpdateChargesTotals();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void ChargesReceiptWindow::SaveExpenseVouchersClicked()
{
    cases::OverdueExpenseEntry entry = ExpenseEntryFromBoxes(m_boxes, m_caseId, m_accountId);
    // The vouchers raised so far go in with the entry, and the list itself is passed by pointer
    // for the helper to update. A false result keeps the grid open.
    entry.raisedBefore = m_chargeVoucherIds;
    if (SaveExpenseVouchersShown(*m_grid, entry, m_boxes.vchNo, &m_chargeVoucherIds))
        LeaveChargesGrid();
}

void ChargesReceiptWindow::completeEntry(receipts::ReceiptEntry& entry) const
{
    entry.chargeVoucherIds = m_chargeVoucherIds;
}

void ChargesReceiptWindow::clearOwnValues()
{
    // Otherwise completeEntry would put one receipt's charge vouchers into the next receipt's
    // entry.
    m_chargeVoucherIds.clear();
}

void ChargesReceiptWindow::LeaveChargesGrid()
{
    m_charges.gridFrame->hide();
    // The try covers the balances alone, so a failure there still gives Enter its move back and
    // refills the list.
    try {
        ShowCaseBalances();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    m_enterMovesFocus = true;
    FillInstallmentList();
}
