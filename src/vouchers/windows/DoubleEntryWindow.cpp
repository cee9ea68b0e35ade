/*
 * Runs the part of the voucher window that the Entry and Modify flavours share: choosing an
 * account, collecting debit and credit lines, and moving through the boxes by keyboard. A name
 * typed in the account box fills the pick list lvwTemp, choose() copies the picked account into
 * the boxes, and AddItemClicked turns the boxes into a line of m_lines. The list LVDr and the
 * total boxes are redrawn from m_lines after each change. setUpControls has to run first, since
 * the other methods reach the controls through the pointers it stores; loadCommon then sets the
 * date and the lookup state.
 */
#include "vouchers/windows/DoubleEntryWindow.h"

#include "ui/WindowRegistry.h"
#include "data/Balances.h"
#include "data/DbModule.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/PickLists.h"
#include "ui/WindowKeys.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherTypes.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

using namespace vouchers;

namespace {

constexpr auto kTail = msg::Tail::TrailingBlank;

// Column widths of the lines list, in pixels at 15 twips a pixel (the "ID"
// column is not shown). The two amount columns take at least the width of
// the largest amount the books hold; the account column takes what the list
// leaves, so the list shows every column whole at the window's size.
constexpr int kLineWidths[] = {0, 60, 333, 133, 133, 130};
// Only measured, never shown: setUpControls takes its width in the list's own font as the least
// width of the amount columns.
const QString kWidestAmount = QStringLiteral("9,999,999,999,999.99");

void showError(const std::exception& e)
{
    msg::standardError(e, kTail);
}

// The keypad flag is ignored, so both Enter keys count, but Enter held with Shift, Ctrl or Alt
// does not and misses the step to the next box in previewKey.
bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !(key->modifiers() & ~Qt::KeypadModifier);
}

} // namespace

DoubleEntryWindow::DoubleEntryWindow(Flavour flavour, QWidget* parent) : ChildWindow(parent), m_flavour(flavour)
{
}

void DoubleEntryWindow::setUpControls(const Controls& controls)
{
    c = controls;
    for (int i = 0; i < 6; ++i)
        c.LVDr->setColumnWidth(i, kLineWidths[i]);
    // The 16 pixels are room around the text. With a small font the fixed 133 wins, with a large
    // one the measured width does.
    const int amountWidth = std::max(kLineWidths[3], c.LVDr->fontMetrics().horizontalAdvance(kWidestAmount) + 16);
    c.LVDr->setColumnWidth(3, amountWidth);
    c.LVDr->setColumnWidth(4, amountWidth);
    // The last section must stop stretching, or it would share the spare width with the account
    // column, which is set to stretch below.
    c.LVDr->header()->setStretchLastSection(false);
    c.LVDr->header()->setMinimumSectionSize(40);
    c.LVDr->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    c.LVDr->setColumnHidden(0, true);
    c.LVDr->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    c.LVDr->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    c.LVDr->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    c.lvwTemp->hide();
    // No side is chosen at the start. sideText() then gives an empty text, and AddLine adds no
    // line until a side is set.
    c.cboDC->setCurrentIndex(-1);
    voucherwindows::ClickFocusOnly(c.MonthView1);

    KeyFilter::install(c.txtAccountName, FilterQuoteKey);
    KeyFilter::installAmount(c.txtAmount, FilterNumericKey, KeyFilter::Focus::SelectAll);

    connect(c.cmdAddItemDr, &QPushButton::clicked, this, [this] { AddItemClicked(); });
    connect(c.cmdClose, &QPushButton::clicked, this, [this] { closeClicked(); });
    connect(c.txtAmount, &QLineEdit::textChanged, this, [this] { UpdateAddItemButton(); });
    connect(c.txtAccountID, &QLineEdit::textChanged, this, [this] { UpdateAddItemButton(); });
    // textChanged also fires when code sets or clears the box, so choosing an account or adding a
    // line comes through here too; m_lookupEnabled decides whether a lookup follows.
    connect(c.txtAccountName, &QLineEdit::textChanged, this, [this] { accountNameChanged(); });
    // A name typed over the chosen account drops it (and its balance).
    picklists::DropChoiceOnTyping(c.txtAccountName, this, [this] {
        c.txtAccountID->clear();
        c.lblBalance->clear();
    });
    connect(c.LVDr, &QTreeWidget::itemDoubleClicked, this, [this] { takeBackLine(); });
    // textEdited fires for the user's typing only. Boxes filled or cleared by code therefore do
    // not mark the voucher as changed, and AddLine, takeBackLine and removeLine set m_changed
    // themselves.
    for (QLineEdit* box : {c.txtVchNo, c.txtAccountName, c.txtAmount, c.txtShortNarration, c.txtLongNarration})
        connect(box, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    // Unlike textEdited, dateChanged fires for dates set by code as well, so m_loading keeps those
    // from counting as the user's change.
    connect(c.dtpDate, &QDateEdit::dateChanged, this, [this] {
        if (!m_loading)
            m_changed = true;
    });
    connect(c.lvwTemp, &QTreeWidget::itemDoubleClicked, this, [this] { choose(); });

    for (QWidget* w : {static_cast<QWidget*>(c.txtVchNo), static_cast<QWidget*>(c.dtpDate),
             static_cast<QWidget*>(c.txtAmount), static_cast<QWidget*>(c.txtAccountName)})
        w->installEventFilter(this);
    c.txtVchNo->setMaxLength(numbering::kNumberDigits);

    KeyPreview::install(this, c.cmdClose, [this](QKeyEvent* key) {
        // Keys are judged by the box that has the focus; with none focused the window itself
        // stands in, so previewKey never gets a null object.
        QObject* watched = QApplication::focusWidget();
        return previewKey(watched ? watched : this, key);
    });
}

void DoubleEntryWindow::loadCommon()
{
    // Paired with LeaveTransactionForm in closeEvent. It comes before the database is opened, so
    // the pair still matches when the opening fails and this method returns early.
    if (m_flavour == Flavour::Entry)
        EnterTransactionForm();
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return;
    c.MonthView1->setSelectedDate(QDate::currentDate());
    voucherwindows::ShowCurrentUser(c.lblUserFullName, c.lblPosition);
    const QDate d = SetPickerToLastVoucherDate(c.dtpDate);
    if (d.isValid())
        c.dtpDate->setDate(d);
    m_lookupEnabled = true;
    m_entryInProgress = false;
}

QString DoubleEntryWindow::headerText() const
{
    return c.lblHeader->text();
}

void DoubleEntryWindow::setHeader(const QString& header)
{
    // An empty caption leaves the present one. The caption is more than a title: lookup() passes
    // it to ListForSide to decide which accounts are offered.
    if (!header.isEmpty())
        setHeaderText(c.lblHeader, header);
}

QString DoubleEntryWindow::sideText() const
{
    return c.cboDC->currentIndex() < 0 ? QString() : c.cboDC->currentText();
}

void DoubleEntryWindow::setSide(const QString& side)
{
    // Picks by position, so the side box must list D first and C second. Anything other than "C",
    // an empty text included, selects D.
    c.cboDC->setCurrentIndex(side == QLatin1String("C") ? 1 : 0);
}

int DoubleEntryWindow::callerCode() const
{
    return m_flavour == Flavour::Entry ? picklists::kPaymentCaller : picklists::kPaymentModifyCaller;
}

// ---------------------------------------------------------------------------
// Lines and totals
// ---------------------------------------------------------------------------

void DoubleEntryWindow::showLines()
{
    // The rows are rebuilt in the order of m_lines, so a row's index is also the line's position
    // there. takeBackLine and removeLine rely on this; sorting the list or adding rows of another
    // kind would make them take the wrong line.
    c.LVDr->clear();
    for (const EntryLine& l : m_lines.lines()) {
        auto* item = new QTreeWidgetItem(c.LVDr);
        item->setText(0, l.accountId);
        item->setText(1, l.dc);
        item->setText(2, l.accountName);
        item->setText(3, voucherwindows::ShownAmount(l.debit));
        item->setText(4, voucherwindows::ShownAmount(l.credit));
        item->setText(5, l.shortNarration);
        item->setTextAlignment(1, Qt::AlignCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    }
    c.LVDr->setCurrentItem(nullptr);
    c.txtTotalDrAmount->setText(voucherwindows::ShownAmount(m_lines.debitTotalText()));
    c.txtTotalCrAmount->setText(voucherwindows::ShownAmount(m_lines.creditTotalText()));
}

// Leaves m_changed alone, as loadLines does, because emptying or filling the lines from code is no
// edit by the user.
void DoubleEntryWindow::clearLines()
{
    m_lines.clear();
    showLines();
}

void DoubleEntryWindow::loadLines(const QList<EntryLine>& lines)
{
    m_lines.load(lines);
    showLines();
}

void DoubleEntryWindow::UpdateAddItemButton()
{
    // Entry wants an amount other than zero, Modify only a box that is not blank: with an account
    // chosen, "0" enables the button in Modify but not in Entry.
    const bool enabled = m_flavour == Flavour::Entry
        ? NumericValue(c.txtAmount->text()) != 0 && !c.txtAccountID->text().isEmpty()
        : !c.txtAmount->text().isEmpty() && !c.txtAccountID->text().isEmpty();
    c.cmdAddItemDr->setEnabled(enabled);
}

void DoubleEntryWindow::AddItemClicked()
{
    // Applies the rule of one side per account while the line is still in the boxes. On a refusal
    // they keep their contents, so the user can correct the side or the account.
    if (m_lines.conflicts(c.txtAccountID->text(), sideText()))
        msg::show(QStringLiteral("Same account cannot be debited and credited in a single voucher"), msg::Buttons::Ok,
            msg::Icon::Information);
    else
        AddLine();
    c.lvwTemp->hide();
}

// Moves the boxes into m_lines and sends the focus to where entry goes on. With a blank side
// nothing is added and the boxes stay filled, yet the focus step at the end still runs.
void DoubleEntryWindow::AddLine()
{
    const QString side = sideText();
    if (side == QLatin1String("D") || side == QLatin1String("C")) {
        // Only a book amount (finite, below 10^13, not negative) makes a line.
        const std::optional<double> amount = amounts::ReadAmount(c.txtAmount->text());
        if (!amount) {
            // Refused before the line is begun: list and totals stay as they were.
            msg::standardError(13, QStringLiteral("Type mismatch"), kTail);
            return;
        }
        m_lines.add(c.txtAccountID->text(), side, c.txtAccountName->text(), LineAmount(*amount),
            c.txtShortNarration->text());
        // Must come before the boxes are cleared: clearing the name fires accountNameChanged,
        // which would otherwise open the pick list again for an empty name. accountBoxEntered
        // turns the lookup on again.
        m_lookupEnabled = false;
        c.txtAccountName->clear();
        c.txtAccountID->clear();
        c.txtAmount->clear();
        c.lblBalance->clear();
        c.txtShortNarration->clear();
        showLines();
        m_changed = true;
    }
    // Equal totals mean the voucher can be finished, so the narration comes next. With debits of
    // 500.00 and credits of 300.00 they differ, and the side box gets the proposed side for the
    // next line.
    if (m_lines.totalsEqual()) {
        c.txtLongNarration->setFocus();
    } else {
        setSide(m_lines.proposedSide());
        c.cboDC->setFocus();
    }
}

bool DoubleEntryWindow::holdsEntry() const
{
    // The voucher number and the date are not passed on, so they do not count as an entry here,
    // although changing them sets m_changed.
    return voucherwindows::HoldsEntry(
        !m_lines.isEmpty(), {c.txtAccountName, c.txtAmount, c.txtShortNarration, c.txtLongNarration});
}

bool DoubleEntryWindow::lineLeftInBoxesRefused()
{
    // The line goes in as Add Item puts it: an account on the other side of
    // one of the lines is refused and stays in the boxes.
    return voucherwindows::LineLeftInBoxesRefused(c.txtAccountID, c.txtAccountName, c.txtAmount, [this] {
        // A blank side box takes the side the lines lack, so the line is
        // added rather than left in the boxes unsaid.
        if (sideText().isEmpty())
            setSide(m_lines.proposedSide());
        AddItemClicked();
    });
}

// Puts the current line back in the boxes for editing. It leaves m_lines at once, so the totals
// drop until it is added again, and whatever the boxes held is overwritten.
void DoubleEntryWindow::takeBackLine()
{
    QTreeWidgetItem* item = c.LVDr->currentItem();
    if (m_lines.isEmpty() || !item)
        return;
    const EntryLine l = m_lines.take(c.LVDr->indexOfTopLevelItem(item));
    c.txtAccountID->setText(l.accountId);
    // findText gives -1 for a side the box does not list, which leaves the side blank instead of
    // choosing a wrong one.
    c.cboDC->setCurrentIndex(c.cboDC->findText(l.dc));
    c.txtAccountName->setText(l.accountName);
    c.txtAmount->setText(l.amountText());
    c.txtShortNarration->setText(l.shortNarration);
    showLines();
    m_changed = true;
    // The balance is read afresh from the account. The line keeps its account key as text, so it
    // is turned into a number first.
    c.lblBalance->setText(BalanceText(GetAccountBalance(qint64(NumericValue(l.accountId))).value()));
}

void DoubleEntryWindow::removeLine()
{
    QTreeWidgetItem* item = c.LVDr->currentItem();
    if (m_lines.isEmpty() || !item)
        return;
    m_lines.take(c.LVDr->indexOfTopLevelItem(item));
    showLines();
    m_changed = true;
    // The side box proposes the side the remaining lines lack, as after a
    // line is added.
    setSide(m_lines.proposedSide());
}

void DoubleEntryWindow::amountEntered()
{
    if (c.txtAccountID->text().isEmpty()) {
        // Without an account nothing is proposed. An empty account box takes
        // the focus; a name typed there that chose nothing leaves it here, so
        // what is typed next never lands in the account box.
        if (c.txtAccountName->text().isEmpty())
            c.txtAccountName->setFocus();
        return;
    }
    // The proposal replaces whatever the box held each time it is entered with an account chosen.
    // A side not yet chosen is treated as C.
    c.txtAmount->setText(m_lines.proposedAmount(sideText() == QLatin1String("D") ? QStringLiteral("D")
                                                                                   : QStringLiteral("C")));
    // Selected whole, so the first key typed replaces the proposal and leaving the box accepts it.
    c.txtAmount->selectAll();
}

void DoubleEntryWindow::amountLeft(Qt::FocusReason reason)
{
    voucherwindows::HoldEmptyAmount(c.txtAmount, !c.txtAccountID->text().isEmpty(), reason);
}

// ---------------------------------------------------------------------------
// Account lookup
// ---------------------------------------------------------------------------

void DoubleEntryWindow::accountNameChanged()
{
    if (m_lookupEnabled)
        lookup();
}

void DoubleEntryWindow::accountBoxEntered()
{
    m_lookupEnabled = true;
    // Entry opens the pick list as soon as the box is entered; Modify waits until the name
    // changes.
    if (m_flavour == Flavour::Entry)
        lookup();
}

void DoubleEntryWindow::lookup()
{
    if (!m_lookupEnabled)
        return;
    UpdateAddItemButton();
    QList<AccountRow> rows;
    // If the accounts cannot be read, the error is shown and the pick list keeps its earlier rows,
    // since it is refilled only after a successful search.
    try {
        const AccountList list = ListForSide(headerText(), sideText(), RestrictedEntriesOn());
        rows = FindAccounts(list, c.txtAccountName->text());
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    FillAccountList(rows);
}

void DoubleEntryWindow::FillAccountList(const QList<AccountRow>& rows)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    c.lvwTemp->show();
    c.lvwTemp->clear();
    // Only Modify shows balances. Each row then costs a GetAccountBalance call of its own, so a
    // long list takes noticeably longer to fill there.
    const bool balances = m_flavour == Flavour::Modify;
    c.lvwTemp->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Account"),
        balances ? QStringLiteral("Balance") : QString()});
    c.lvwTemp->setColumnHidden(0, true);
    c.lvwTemp->setColumnHidden(2, !balances);
    // The balance is shown whole, its Dr or Cr included; the name takes the rest.
    c.lvwTemp->header()->setStretchLastSection(false);
    c.lvwTemp->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    c.lvwTemp->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    for (const AccountRow& r : rows) {
        auto* item = new QTreeWidgetItem(c.lvwTemp);
        item->setText(0, QString::number(r.accountId));
        item->setText(1, r.name);
        if (balances) {
            item->setText(2, BalanceColumnText(GetAccountBalance(r.accountId).value()));
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Needs the finished rows, so it comes after the loop. Enter in the account box later takes
    // the row highlighted here when no name matches exactly.
    picklists::HighlightMatch(c.txtAccountName, c.lvwTemp);
    QApplication::restoreOverrideCursor();
}

void DoubleEntryWindow::choose()
{
    if (c.lvwTemp->topLevelItemCount() == 0) {
        msg::show(QStringLiteral("No Item to Select...!"), msg::Buttons::Ok, msg::Icon::Critical);
        c.lvwTemp->hide();
        return;
    }
    // Without a current row the first one is taken; the count test above guarantees that it
    // exists.
    QTreeWidgetItem* item = c.lvwTemp->currentItem() ? c.lvwTemp->currentItem() : c.lvwTemp->topLevelItem(0);
    // Both texts are copied before any box is set. Setting the name can run lookup(), which clears
    // lvwTemp and deletes this item, so reading it afterwards would use freed memory.
    const QString id = item->text(0);
    const QString name = item->text(1);
    c.txtAccountID->setText(id);
    c.txtAccountName->setText(name);
    // Hidden only after the name is set, because the lookup that setting it can start shows the
    // list again.
    c.lvwTemp->hide();
    c.txtAccountName->setFocus();
    c.lblBalance->setText(BalanceText(GetAccountBalance(id.toLongLong()).value()));
}

// keySource is 1 for the account name box and 2 for the long narration. True means the key is used
// up; false lets the focused box handle it as usual.
bool DoubleEntryWindow::HandleEntryKey(int keySource, QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Down:
        // Down moves into the pick list only while that is showing; otherwise the key goes on to
        // the box.
        if (!c.lvwTemp->isVisible())
            return false;
        c.lvwTemp->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on an empty name refreshes the list and goes back to the side box instead of
        // choosing the first account unasked.
        if (keySource == 1 && c.txtAccountName->text().isEmpty()) {
            lookup();
            c.cboDC->setFocus();
        } else if (keySource == 1 && picklists::EnterMatch(c.txtAccountName, c.lvwTemp)) {
            // The account named exactly, else the highlighted one, is taken.
            choose();
        }
        return true;
    case Qt::Key_F3:
        // F3 in the long narration has no window to open.
        if (keySource == 1)
            WindowRegistry::open(QStringLiteral("frmAccounts"), OpenRequest{});
        return true;
    case Qt::Key_F4:
        if (keySource == 1)
            picklists::openPartyFinder(this, callerCode(), c.txtAccountName->text());
        else
            picklists::openNarrationViewer(this, callerCode(), c.txtLongNarration->text());
        return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------
// Keys and focus
// ---------------------------------------------------------------------------

bool DoubleEntryWindow::previewKey(QObject* watched, QKeyEvent* key)
{
    if (isEnter(key)) {
        // Noted before the key acts, whatever box it was pressed in, because closeClicked asks
        // before closing once an Enter has been used.
        m_entryInProgress = true;
        if (watched == c.txtAccountName)
            HandleEntryKey(1, key);
        else if (watched == c.txtLongNarration)
            HandleEntryKey(2, key);
        else if (watched == c.lvwTemp)
            choose();
        else if (auto* button = qobject_cast<QPushButton*>(watched); button && button->isEnabled())
            button->click();
        // Runs after the action and starts from the focus that action left. A choice made in
        // lvwTemp, for example, has already put the focus in the account name box. A disabled
        // button is not clicked, but the step is still taken.
        voucherwindows::TabFromFocus(this);
        return true;
    }
    if (watched == c.txtAccountName)
        return HandleEntryKey(1, key);
    if (watched == c.txtLongNarration)
        return HandleEntryKey(2, key);
    // Keys other than these two fall through, so the arrows still move within the pick list.
    if (watched == c.lvwTemp) {
        if (key->key() == Qt::Key_Space) {
            choose();
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            c.txtAccountName->setFocus();
            return true;
        }
    }
    if (watched == c.LVDr && key->key() == Qt::Key_Delete) {
        removeLine();
        return true;
    }
    return false;
}

bool DoubleEntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Sees only the four boxes given this filter in setUpControls; a further box needs
    // installEventFilter there as well as a branch here.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        // A focus change that comes from another window is skipped. Otherwise returning to this
        // one would count as entering the amount box and replace a typed amount with the proposal.
        if (!voucherwindows::FromOtherWindow(focus->reason())) {
            const bool in = event->type() == QEvent::FocusIn;
            if (watched == c.txtAmount)
                in ? amountEntered() : amountLeft(focus->reason());
            else if (watched == c.txtAccountName && in)
                accountBoxEntered();
            else if (watched == c.txtVchNo)
                in ? numberBoxEntered() : numberBoxLeft();
            else if (watched == c.dtpDate) {
                if (in)
                    dateBoxEntered();
                else
                    c.lblDay->setText(voucherwindows::DayName(c.dtpDate->date()));
            }
        }
    }
    // The event is passed on in each case, so the boxes still do their own focus handling, such as
    // drawing the cursor.
    return ChildWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Clearing and closing
// ---------------------------------------------------------------------------

void DoubleEntryWindow::ClearEntryBoxes()
{
    // The window's own boxes; the inner boxes of the date picker and the
    // calendar keep their text.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box->objectName().startsWith(QLatin1String("txt")))
            box->clear();
    // The balance is a label, so the search for line edits above does not reach it.
    c.lblBalance->clear();
}

void DoubleEntryWindow::closeClicked()
{
    // Asked whenever closing would lose something: after an Enter, or with a
    // line entered or a box changed and not saved.
    if (hasEntryInProgress()) {
        // Answering No leaves lines, boxes and window exactly as they were.
        if (!msg::askYesNo(QStringLiteral("Do you want to Cancel Transaction?")))
            return;
        clearLines();
        ClearEntryBoxes();
    }
    unload();
}

void DoubleEntryWindow::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // Placed at its first showing only, so a window hidden and shown again stays where the user
    // moved it.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void DoubleEntryWindow::closeEvent(QCloseEvent* event)
{
    ChildWindow::closeEvent(event);
    // The base class may refuse the close, and the window then stays open and must remain counted.
    // Modify never called EnterTransactionForm, so it has nothing to leave.
    if (event->isAccepted() && m_flavour == Flavour::Entry)
        LeaveTransactionForm();
}

void DoubleEntryWindow::unload()
{
    // Set before the close begins, so that the code handling the close can tell that the question
    // has already been settled.
    m_closeConfirmed = true;
    closeChildWindow(this);
}
