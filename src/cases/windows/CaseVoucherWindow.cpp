/*
 * Runs the entry of a voucher window: account boxes with one shared type-ahead list, a number box,
 * a date box, and the keys, save and delete that go with them. A text change or the focus arriving
 * in an account box fills the list for that box, and a pick writes the chosen id, name and balance
 * back to it. Saving and deleting take the window's own write as a callback and turn its
 * exceptions into messages, so the entry stays on screen after a failure. The modifying flag
 * separates a stored voucher from a new one, and the in-progress flag decides whether closing asks
 * first. setUpEntry must run before any handler, since they all reach the controls through what it
 * stores.
 */
#include "cases/windows/CaseVoucherWindow.h"

#include "ui/WindowRegistry.h"
#include "data/Balances.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "ui/PickLists.h"
#include "ui/WindowKeys.h"
#include "vouchers/AccountLookup.h"
#include "vouchers/NumberText.h"
#include "vouchers/StoredVoucherActions.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace casevouchers;

namespace {

// Enter on the number pad arrives with the keypad modifier, so that one is let through. With
// Shift, Ctrl or Alt held the key does not count as Enter.
bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier);
}

} // namespace

CaseVoucherWindow::CaseVoucherWindow(const QString& transactionType, QWidget* parent)
    : ChildWindow(parent), m_type(transactionType)
{
}

qint64 CaseVoucherWindow::idOf(const QLineEdit* box)
{
    return qint64(vouchers::NumericValue(box->text()));
}

void CaseVoucherWindow::setUpEntry(const EntryControls& controls)
{
    c = controls;
    // The list is optional: a window without one passes null, and the methods that use the list
    // check for that.
    if (c.lvwTemp) {
        c.lvwTemp->hide();
        // Showing the list never re-lays the window's form.
        picklists::HoldFormStill(c.lvwTemp);
        c.lvwTemp->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Account"), QString(), QString()});
        // The hidden first column carries the account id that pick() reads back; only the name
        // column stays visible.
        c.lvwTemp->setColumnHidden(0, true);
        c.lvwTemp->setColumnHidden(2, true);
        c.lvwTemp->setColumnHidden(3, true);
        c.lvwTemp->installEventFilter(this);
        connect(c.lvwTemp, &QTreeWidget::itemDoubleClicked, this, [this] { pick(); });
    }
    c.txtVchNo->installEventFilter(this);
    c.txtVchNo->setMaxLength(numbering::kNumberDigits);
    c.dtpDate->installEventFilter(this);
    connect(c.cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(c.cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    KeyPreview::install(this, c.cmdClose, [this](QKeyEvent* key) { return previewKey(key); }, KeyPreview::Enter::Ignore);
}

void CaseVoucherWindow::holdWidthFor(QLabel* label, const QString& widest)
{
    // The minimum width only ever grows, so a second call with a shorter text leaves the room
    // already held.
    if (label)
        label->setMinimumWidth(std::max(label->minimumWidth(), label->fontMetrics().horizontalAdvance(widest) + 4));
}

void CaseVoucherWindow::addAccountBox(const AccountBox& box)
{
    m_boxes.append(box);
    // The form is laid out from the start with room for the widest balance a
    // pick can write, so a look-up or a pick never widens it.
    constexpr double kWidestBalance = -999999999.99;
    holdWidthFor(box.balanceLabel,
        box.balanceText ? box.balanceText(Figure(kWidestBalance)) : vouchers::BalanceText(kWidestBalance));
    box.name->installEventFilter(this);
    // The handlers capture the owner number and look the box up when they run, because a later
    // append may move the stored boxes and leave a captured pointer dangling. Owner numbers must
    // therefore differ: boxOfOwner returns the first match.
    const int owner = box.owner;
    connect(box.name, &QLineEdit::textChanged, this, [this, owner] {
        // While m_quiet is set, a name written by the program does not open the list; refuse()
        // relies on this.
        if (!m_quiet)
            runTypeAhead(owner);
    });
    // A name typed over the chosen account drops it (and its balance).
    picklists::DropChoiceOnTyping(box.name, this, [this, owner] {
        if (AccountBox* b = boxOfOwner(owner)) {
            b->id->clear();
            if (b->balanceLabel)
                b->balanceLabel->clear();
        }
    });
}

// Only the name box identifies an account box; any other control, a null one included, gives null,
// which callers use as the test for "not an account box".
CaseVoucherWindow::AccountBox* CaseVoucherWindow::boxOf(const QWidget* control)
{
    for (AccountBox& b : m_boxes)
        if (b.name == control)
            return &b;
    return nullptr;
}

CaseVoucherWindow::AccountBox* CaseVoucherWindow::boxOfOwner(int owner)
{
    for (AccountBox& b : m_boxes)
        if (b.owner == owner)
            return &b;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Type-ahead list
// ---------------------------------------------------------------------------

void CaseVoucherWindow::runTypeAhead(int owner)
{
    AccountBox* box = boxOfOwner(owner);
    if (!box || !c.lvwTemp)
        return;
    // One list serves all the account boxes. This records whose rows it holds, and pick(),
    // Backspace in the list and Enter in a box go by it.
    m_listOwner = owner;
    QList<AccountRow> rows;
    try {
        // A box's own row source comes first; without one the accounts are searched, within the
        // box's list kind if it gives one and among all accounts otherwise.
        rows = box->rows ? box->rows(box->name->text())
                         : FindAccounts(box->list ? box->list() : AccountList::All, box->name->text());
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    // Set only once the look-up has succeeded, so the early return on a failure leaves no override
    // cursor behind.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    c.lvwTemp->show();
    c.lvwTemp->clear();
    for (const AccountRow& r : rows) {
        auto* item = new QTreeWidgetItem(c.lvwTemp);
        item->setText(0, QString::number(r.accountId));
        item->setText(1, r.name);
    }
    picklists::HighlightMatch(box->name, c.lvwTemp);
    QApplication::restoreOverrideCursor();
}

void CaseVoucherWindow::hideList()
{
    if (!c.lvwTemp)
        return;
    // Emptied as well as hidden, so that no row of an earlier search is left to be picked.
    c.lvwTemp->clear();
    c.lvwTemp->hide();
}

void CaseVoucherWindow::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // Placed on the first show only; a window hidden and shown again stays where the user moved
    // it.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void CaseVoucherWindow::pick()
{
    if (!c.lvwTemp)
        return;
    if (c.lvwTemp->topLevelItemCount() == 0) {
        msg::show(kNoItemToSelect, msg::Buttons::Ok, msg::Icon::Critical);
        c.lvwTemp->hide();
        return;
    }
    AccountBox* box = boxOfOwner(m_listOwner);
    if (!box)
        return;
    // With no current row the first one is taken, so Enter or Space straight after reaching the
    // list still picks something.
    QTreeWidgetItem* item = c.lvwTemp->currentItem() ? c.lvwTemp->currentItem() : c.lvwTemp->topLevelItem(0);
    // Both texts are copied out before the boxes are written: setting the name fires textChanged,
    // which can run runTypeAhead and clear the list, deleting this item.
    const QString id = item->text(0);
    const QString name = item->text(1);
    box->id->setText(id);
    box->name->setText(name);
    c.lvwTemp->hide();
    box->name->setFocus();
    showBalance(*box, id.toLongLong());
}

void CaseVoucherWindow::showBalance(const AccountBox& box, qint64 accountId)
{
    if (!box.balanceLabel)
        return;
    // A failed balance read is reported here and goes no further, so the account just picked stays
    // chosen.
    try {
        const Figure balance = GetAccountBalance(accountId);
        box.balanceLabel->setText(box.balanceText ? box.balanceText(balance) : vouchers::BalanceText(balance.value()));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// ---------------------------------------------------------------------------
// Number and date boxes
// ---------------------------------------------------------------------------

void CaseVoucherWindow::numberBoxEntered()
{
    proposeNumber();
}

void CaseVoucherWindow::proposeNumber()
{
    try {
        // A stored voucher keeps its number. For a new one each run writes the proposal over
        // whatever the box holds; when there is no proposal the box is left as it is.
        if (!m_modify)
            if (const std::optional<qint64> n = ProposeNumber(m_type))
                c.txtVchNo->setText(QString::number(*n));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void CaseVoucherWindow::numberBoxLeft()
{
    // NumberTaken is given no voucher id, so it could not tell a stored voucher's own number from
    // another's; the check is for new entries only. It is also skipped when the clerk is leaving,
    // so the message does not hold up a close.
    if (m_modify || voucherwindows::LeavingTheWindow(this, c.cmdClose))
        return;
    try {
        if (NumberTaken(m_type, c.txtVchNo->text())) {
            msg::show(kVchNoExists);
            c.txtVchNo->setFocus();
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void CaseVoucherWindow::dateBoxEntered()
{
    try {
        if (NumberNotRequired())
            voucherwindows::GreyNumberBox(c.txtVchNo);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

bool CaseVoucherWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::FocusIn || t == QEvent::FocusOut) {
        // Focus changes that FromOtherWindow recognises skip every branch below, so they neither
        // propose a number again nor repeat the taken-number check. The cast is valid because the
        // event type has just been tested.
        const bool other = voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason());
        if (watched == c.txtVchNo && t == QEvent::FocusIn && !other)
            numberBoxEntered();
        else if (watched == c.txtVchNo && t == QEvent::FocusOut && !other)
            numberBoxLeft();
        else if (watched == c.dtpDate && t == QEvent::FocusIn && !other)
            dateBoxEntered();
        else if (t == QEvent::FocusIn && !other) {
            // The text is selected by the box's key filter (KeyFilter::Focus::SelectAll).
            // Not into the list again: Backspace there comes back to the box.
            if (AccountBox* box = boxOf(qobject_cast<QWidget*>(watched)))
                runTypeAhead(box->owner);
        }
    }
    // The event is passed on even when handled above, so the box still gets its normal focus
    // behaviour.
    return ChildWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

bool CaseVoucherWindow::previewKey(QKeyEvent* key)
{
    QWidget* control = QApplication::focusWidget();
    if (isEnter(key)) {
        // Enter marks the entry as begun, whichever control has the focus; from then on
        // confirmClose() asks before the window closes.
        m_entryInProgress = true;
        bool done = false;
        try {
            // The window's own keys come first and, by returning true, keep sharedKey from
            // running. If neither finishes the Enter, the focus moves on; after an exception it
            // stays where it is. Enter is consumed in all three cases.
            done = ownKey(control, key) || sharedKey(control, key);
        } catch (const std::exception& e) {
            msg::standardError(e);
            return true;
        }
        if (!done)
            MoveFocusOn(this);
        return true;
    }
    try {
        return ownKey(control, key) || sharedKey(control, key);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return true;
    }
}

// True means the key is used up. False means, for Enter, that previewKey should move the focus on,
// and for other keys that the control handles them itself. This is why branches that have already
// picked an account still return false on Enter.
bool CaseVoucherWindow::sharedKey(QWidget* control, QKeyEvent* key)
{
    const int k = key->key();
    const bool enter = isEnter(key);
    if (c.lvwTemp && control == c.lvwTemp) {
        if (enter) {
            pick();
            return false; // the Enter rule moves on from the box picked into
        }
        if (k == Qt::Key_Space) {
            pick();
            return true;
        }
        if (k == Qt::Key_Backspace) {
            if (AccountBox* box = boxOfOwner(m_listOwner))
                box->name->setFocus();
            return true;
        }
        return false;
    }
    const bool listSource = boxOf(control) || control == c.txtLongNarration || control == c.cmdSave;
    if (k == Qt::Key_Down && listSource) {
        // Down goes to the list only while it is showing; otherwise the key is left to the
        // control.
        if (!c.lvwTemp || !c.lvwTemp->isVisible())
            return false;
        c.lvwTemp->setFocus();
        return true;
    }
    if (AccountBox* box = boxOf(control)) {
        if (enter) {
            // An empty box opens the list on Enter and may send the focus to its target, from
            // which the move then continues. A filled box picks only if the list holds its own
            // rows: with the list last filled for owner 2, Enter in the box of owner 1 picks
            // nothing.
            if (box->name->text().isEmpty()) {
                runTypeAhead(box->owner);
                if (box->emptyEnterTarget)
                    box->emptyEnterTarget->setFocus();
            } else if (m_listOwner == box->owner && picklists::EnterMatch(box->name, c.lvwTemp)) {
                // The account named exactly, else the highlighted one, is taken;
                // Enter moves on from the box.
                pick();
            }
            return false;
        }
        if (k == Qt::Key_F2) {
            if (box->f2Target)
                box->f2Target->setFocus();
            return true;
        }
        if (k == Qt::Key_F3) {
            if (box->f3OpensAccounts)
                WindowRegistry::open(QStringLiteral("frmAccounts"), OpenRequest{});
            return true;
        }
        // F4 is swallowed in an account box, and so are F2 and F3 when the box has no target or
        // does not open the accounts.
        return k == Qt::Key_F4;
    }
    if (control == c.txtLongNarration) {
        if (k == Qt::Key_F2) {
            c.cmdSave->setFocus();
            return true;
        }
        if (k == Qt::Key_F4) {
            picklists::openNarrationViewer(this, picklists::kPaymentCaller, c.txtLongNarration->text());
            return true;
        }
        return false;
    }
    if (control == c.cmdSave && k == Qt::Key_F2) {
        save();
        return true;
    }
    if (enter) {
        // A disabled button does not take the Enter, so the focus moves on past it.
        if (auto* button = qobject_cast<QPushButton*>(control); button && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Close, refusals
// ---------------------------------------------------------------------------

bool CaseVoucherWindow::confirmClose()
{
    // True lets the window close. The question is asked only when an entry is in progress and the
    // close was not already confirmed.
    if (m_closeConfirmed || !m_entryInProgress)
        return true;
    if (!msg::askYesNo(kCancelQuestion))
        return false;
    clearEntry();
    setLoaded({});
    return true;
}

void CaseVoucherWindow::showRefusal(const EntryRefused& refusal)
{
    msg::show(refusal.text(), msg::Buttons::Ok, msg::Icon::Information, refusal.title());
}

void CaseVoucherWindow::refuse(const EntryRefused& refusal)
{
    // A party refused gives way to the case's hirer in the party box.
    if (const auto hirer = refusal.hirer())
        if (AccountBox* party = boxOfOwner(1)) {
            // The earlier value is put back rather than false, so a caller that was already quiet
            // stays so. Quiet keeps the hirer's name from opening the type-ahead list.
            const bool quiet = m_quiet;
            setQuiet(true);
            party->name->setText(hirer->second);
            party->id->setText(QString::number(hirer->first));
            setQuiet(quiet);
            // The balance beside the box is the hirer's, not the refused
            // party's that its pick showed.
            showBalance(*party, hirer->first);
        }
    showRefusal(refusal);
    // The focus must move before FocusRefusedBox, which works on whichever box has it by then.
    focusField(refusal.field());
    // The refused box's text selected, the hirer's name put back in a
    // refused party box among them: the clerk's next typing replaces it.
    FocusRefusedBox(focusWidget());
}

// ---------------------------------------------------------------------------
// Open, save, delete
// ---------------------------------------------------------------------------

bool CaseVoucherWindow::beginEntry(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    EnterTransactionForm();
    setModifying(request.entryMode == 1);
    c.cmdDelete->setEnabled(modifying());
    // False tells the caller to stop: without the company database there is nothing to enter into
    // or read from.
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return false;
    if (c.lblUserFullName)
        voucherwindows::ShowCurrentUser(c.lblUserFullName, c.lblPosition);
    const QDate d = SetPickerToLastVoucherDate(c.dtpDate);
    if (d.isValid())
        c.dtpDate->setDate(d);
    // Reset last, so that nothing done while opening counts as the clerk's entry.
    setEntryInProgress(false);
    return true;
}

bool CaseVoucherWindow::beginModifying(const OpenRequest& request)
{
    // Any mode but 1 returns false with the window untouched. For mode 1 the boxes and the loaded
    // record are emptied first, so nothing of the previous voucher mixes with the one to be shown.
    if (request.entryMode != 1)
        return false;
    clearEntry();
    setLoaded({});
    setModifying(true);
    setEntryInProgress(false);
    c.cmdDelete->setEnabled(true);
    return true;
}

QString CaseVoucherWindow::showStoredVoucher(
    const records::Loaded& stored, const QString& vchNo, const QDate& date, const QString& narration)
{
    // Kept for deleteEntry, which hands this record to the window's own delete.
    setLoaded(stored);
    c.txtVoucherID->setText(QString::number(stored.key));
    c.txtTranType->setText(m_type);
    c.txtVchNo->setText(vchNo);
    // Comes before setDate, because a QDateEdit does not take a date outside its range as given.
    // The note goes back to the caller; an invalid date leaves the picker as it was.
    const QString note = voucherwindows::AdmitStoredDate(c.dtpDate, date);
    if (date.isValid())
        c.dtpDate->setDate(date);
    c.txtLongNarration->setText(narration);
    return note;
}

// Returns true only when the write went through. Each failure is told here and clears nothing, so
// the clerk can correct the entry and save again. The specific catches must stay above
// std::exception, which would otherwise take those derived from it.
bool CaseVoucherWindow::writeEntry(const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const EntryRefused& r) {
        refuse(r);
    } catch (const records::ChangedByAnotherUser& refusal) {
        vouchers::ShowChangedByAnotherUser(refusal);
    } catch (const numbering::DuplicateVoucherNumber&) {
        msg::show(kVchNoExists);
        c.txtVchNo->setFocus();
    } catch (const numbering::NumberOutOfRange& e) {
        // A number that is no whole number from 1 is the clerk's to mend in
        // the number box, as every voucher window tells it.
        msg::show(e.description());
        c.txtVchNo->setFocus();
    } catch (const std::exception& ex) {
        msg::standardError(ex);
    }
    return false;
}

bool CaseVoucherWindow::saveEntry(const std::function<double()>& write)
{
    // Read before the write, to compare with the number actually stored: if the box shows 12 and
    // the write returns 13, the box is set to 13 and the message is given both.
    const QString shownNumber = c.txtVchNo->text();
    double storedNumber = 0;
    if (!writeEntry([&] { storedNumber = write(); }))
        return false;
    // An emptied box, or a number another voucher took meanwhile, was
    // replaced by the series' next: the clerk is told the number used.
    if (storedNumber != vouchers::NumericValue(shownNumber))
        c.txtVchNo->setText(vouchers::PlainNumber(storedNumber));
    msg::show(vouchers::SavedUnderNumberText(SavedText(m_type), shownNumber, storedNumber), msg::Buttons::Ok,
        msg::Icon::Information);
    // False here does not mean a failed save: the stored voucher is saved and its window closed,
    // so there is no next entry to prepare. The flag is cleared first so that closing does not ask
    // about unsaved work. True is returned only when the window has been emptied for another
    // voucher.
    if (modifying()) {
        setEntryInProgress(false);
        closeChildWindow(this);
        return false;
    }
    startNextEntry();
    return true;
}

void CaseVoucherWindow::startNextEntry()
{
    clearEntry();
    setLoaded({});
    FocusDateBox(c.dtpDate);
    // Cleared after the boxes are emptied and the focus is set, so the new entry starts as
    // untouched.
    setEntryInProgress(false);
}

void CaseVoucherWindow::deleteEntry(const std::function<void(const records::Loaded& stored)>& remove)
{
    // A new entry has nothing stored to delete, so the call does nothing.
    if (!modifying())
        return;
    if (msg::show(DeleteQuestion(idOf(c.txtVoucherID), c.dtpDate->date(), c.txtTranType->text()), msg::Buttons::YesNo,
            msg::Icon::Question)
        != msg::Answer::Yes)
        return;
    try {
        remove(loaded());
    } catch (const records::ChangedByAnotherUser& refusal) {
        vouchers::ShowChangedByAnotherUser(refusal);
        return;
    } catch (const EntryRefused& r) {
        // Only the message is shown, unlike in writeEntry: a refused delete moves no focus and
        // puts no hirer in the party box.
        showRefusal(r);
        return;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    // Reached only after a successful delete; each failure above returns first and leaves the
    // voucher on screen.
    clearEntry();
    setLoaded({});
    c.cmdDelete->setEnabled(false);
    msg::show(kVoucherDeleted, msg::Buttons::Ok, msg::Icon::Information);
    closeChildWindow(this);
}
