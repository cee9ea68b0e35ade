/*
 * Runs the entry life cycle that case windows share, with the differences supplied by a derived
 * window through Own and the overridable steps. setUpEntry must run before openWith, since it
 * stores the controls and creates the attachment panel. The window is then Idle, in a new entry or
 * on a stored case, and setState puts that state into the button captions, which the click
 * handlers read back. Showing and reading a record pass through the shared box lists, while
 * loaded() keeps what was read with a stored case for a later save or delete.
 */
#include "cases/windows/CaseEntryWindow.h"

#include "app/Images.h"
#include "cases/CaseDates.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/WindowKeys.h"
#include "ui/WindowRegistry.h"
#include "vouchers/NumberText.h"
#include "vouchers/StoredVoucherActions.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>

using namespace cases;
using vouchers::NumericValue;

namespace caseentry {

const QString kNew = QStringLiteral("&New");
const QString kSave = QStringLiteral("&Save");
const QString kUpdate = QStringLiteral("&Update");
const QString kClose = QStringLiteral("&Close");
const QString kCancel = QStringLiteral("&Cancel");

// An invalid colour restores the application's own base colour. The box's palette is copied and
// one role changed, so its other colours stay.
void setBoxColour(QLineEdit* box, const QColor& colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour.isValid() ? colour : QApplication::palette().color(QPalette::Base));
    box->setPalette(p);
}

// With no part given, every widget counts as outside. isAncestorOf is false for the part itself,
// so the part is outside too.
bool outside(const QWidget* part, const QWidget* w)
{
    return !part || !part->isAncestorOf(w);
}

// A date box taken by code has its day section selected.
void focusBox(QWidget* box)
{
    if (auto* date = qobject_cast<QDateEdit*>(box))
        FocusDateBox(date);
    else if (box)
        box->setFocus();
}

} // namespace caseentry

using namespace caseentry;

CaseEntryWindow::CaseEntryWindow(QWidget* parent) : ChildWindow(parent) {}

CaseEntryWindow::~CaseEntryWindow() = default;

void CaseEntryWindow::setUpEntry(Entry common, Own own)
{
    m_entry = std::move(common);
    m_own = std::move(own);
    // The window's own frames, names and attachment list are merged in before m_caseBoxes is
    // copied and the panel is built below; both take copies, so anything merged later would not
    // reach them.
    m_entry.frames += m_own.frames;
    m_entry.financeFrames += m_own.financeFrames;
    m_entry.caseBoxes.names = m_own.names;
    m_entry.attachments.list = m_own.attachmentList;
    const Entry& e = m_entry;
    const Own& o = m_own;
    m_caseBoxes = e.caseBoxes;
    for (QLineEdit* x : e.plantotals)
        x->hide();

    // Key filters: quote-free texts and numbers.
    QList<QWidget*> quoteFree{e.txtCaseNo};
    for (QLineEdit* box : e.articleBoxes + e.guarantorBoxes)
        quoteFree << box;
    for (QWidget* w : quoteFree + o.quoteFreeBoxes)
        KeyFilter::install(w, FilterQuoteKey);
    for (QLineEdit* w : o.amountBoxes) {
        if (o.rateAndCountBoxes.contains(w))
            KeyFilter::install(w, FilterNumericKey);
        else
            KeyFilter::installAmount(w, FilterNumericKey);
    }

    // Each reminder picker is usable only while its box is ticked; the
    // unticked ones show the case date.
    for (const CaseBoxes::Reminder& b : m_caseBoxes.reminders) {
        // The picker pointer is copied for the lambda, because b refers to a list element of this
        // loop.
        QDateEdit* p = b.picker;
        connect(b.box, &QCheckBox::toggled, p, [p](bool on) { p->setEnabled(on); });
    }
    RemindersFollowCaseDate(m_caseBoxes, e.dtpDate);

    connect(e.cmdNew, &QPushButton::clicked, this, [this] { cmdNewClick(); });
    connect(e.cmdClose, &QPushButton::clicked, this, [this] { cmdCloseClick(); });
    connect(e.cmdDelete, &QPushButton::clicked, this, [this] { cmdDeleteClick(); });
    m_attachmentPanel = std::make_unique<CaseAttachmentPanel>(this, e.attachments, m_attachments);
    connect(e.cmdAddItem, &QPushButton::clicked, this, [this] { m_attachmentPanel->addFromBoxes(); });
    connect(e.cmdBrowse, &QPushButton::clicked, this, [this] { browseClicked(); });
    // "Next>>" leads from tab to tab.
    for (int tab = 1;; ++tab) {
        // Numbering has to run without a gap: the first missing name ends the loop. Tab indexes
        // start at 0, so cmdNext1 leads to the second tab.
        auto* next = findChild<QPushButton*>(QStringLiteral("cmdNext%1").arg(tab));
        if (!next)
            break;
        connect(next, &QPushButton::clicked, this, [this, tab] { nextClicked(tab); });
    }
    // A click on a tab leads into it as its "Next>>" does: the focus leaves
    // the box of the tab left behind for the first box of the tab shown.
    connect(e.SSTab1, &QTabWidget::tabBarClicked, this, [this](int tab) {
        // QTabWidget reports the click before the change of tab. A click on the tab already in
        // front brings no currentChanged, so the focus is moved here at once; otherwise the
        // handler below does it.
        m_clickedTab = tab;
        if (tab == m_entry.SSTab1->currentIndex())
            focusTab(tab);
    });
    connect(e.SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        // A tab changed by code does not match the remembered click, so the code that changed it
        // keeps control of the focus. The mark is dropped after each change.
        if (tab == m_clickedTab)
            focusTab(tab);
        m_clickedTab = -1;
    });

    // Focus and mouse handling of single controls.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QDateEdit*>(w))
            w->installEventFilter(this);
    e.lblOpenFile->installEventFilter(this);
    KeyPreview::install(this, nullptr, [this](QKeyEvent* key) {
        QObject* watched = QApplication::focusWidget();
        return previewKey(watched ? watched : this, key);
    });
}

// ---------------------------------------------------------------------------
// Opening and states
// ---------------------------------------------------------------------------

void CaseEntryWindow::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    m_entryMode = request.entryMode;
    EnterTransactionForm();
    // Without a company database the window stops here, before any step that would read dates or a
    // case from it.
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return;
    opened();
    PaintTextBoxesIdle();
    setDefaultDates();
    lockFrames();
    m_entry.cmdDelete->setEnabled(false);
    if (m_entryMode == 1 && request.recordId != 0) {
        LoadStoredCase(request.recordId);
        return;
    }
    // Mode 1 without a record id falls back to 0, so that entrySaved does not close the window
    // after a save as it does for a case opened by id.
    m_entryMode = 0;
    openedEmpty();
}

void CaseEntryWindow::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // Placed at the first showing; later ones leave the window where the user moved it.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void CaseEntryWindow::closeEvent(QCloseEvent* event)
{
    ChildWindow::closeEvent(event);
    // A refused close leaves the window open, so the transaction form is left only once the event
    // has been accepted.
    if (event->isAccepted())
        LeaveTransactionForm();
}

void CaseEntryWindow::unload()
{
    m_closeConfirmed = true;
    closeChildWindow(this);
}

void CaseEntryWindow::setState(State state)
{
    m_state = state;
    // The captions are more than labels: cmdNewClick and cmdCloseClick compare them to choose what
    // to do, so a changed caption must be changed through these constants.
    m_entry.cmdNew->setText(state == State::Idle ? kNew : state == State::NewEntry ? kSave : kUpdate);
    m_entry.cmdClose->setText(state == State::Idle ? kClose : kCancel);
    m_entry.cmdDelete->setEnabled(state == State::StoredCase);
}

void CaseEntryWindow::setDefaultDates()
{
    QList<QDateEdit*> others{m_entry.dtpExpiryDate, m_entry.dtpDueDate};
    for (const CaseBoxes::Reminder& b : m_caseBoxes.reminders)
        others << b.picker;
    SetDefaultCaseDates(m_entry.dtpDate, others);
    // Runs second on purpose. SetDefaultCaseDates gives every reminder picker the last
    // transaction's date, and this then puts the case date into those whose box is not ticked.
    ShowCaseDateInReminders(m_caseBoxes, m_entry.dtpDate->date());
}

void CaseEntryWindow::setPickerDate(QDateEdit* picker, const QDate& date)
{
    ShowPickerDate(picker, date);
}

void CaseEntryWindow::PaintTextBoxesIdle()
{
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box->objectName().startsWith(QLatin1String("txt")))
            setBoxColour(box, shared::IdleBackColor);
}

void CaseEntryWindow::ClearCaseEntry()
{
    PaintTextBoxesIdle();
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box->objectName().startsWith(QLatin1String("txt")))
            box->clear();
    m_attachments.clear();
    m_attachmentPanel->showRows();
    m_attachmentPanel->showPicture(QString());
    m_entry.lblDay->clear();
    m_entry.lblClosed->clear();
    setLoaded({});
    clearOwnEntry();
    // Nothing of the last case is carried into the next one: every list loses
    // its choice and its typed text, every tick is cleared and every date goes
    // back to the date it had when the window opened.
    const QWidget* own = m_own.keepsOwnTicks;
    // Controls inside keepsOwnTicks are passed over here and in the tick loop below; when it is
    // null, none are.
    for (QComboBox* combo : findChildren<QComboBox*>()) {
        if (!outside(own, combo))
            continue;
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->clearEditText();
    }
    for (QCheckBox* box : findChildren<QCheckBox*>())
        if (outside(own, box))
            box->setChecked(false);
    // Done directly as well, because unticking a box that is already clear sends no toggled
    // signal.
    for (const CaseBoxes::Reminder& b : m_caseBoxes.reminders)
        b.picker->setEnabled(false);
    // Comes after the ticks are cleared, since a reminder still ticked would be skipped when the
    // case date is copied to the pickers.
    setDefaultDates();
    // Forgets the number proposed for the last entry, so it cannot be read into the next record.
    m_proposedCaseNo.clear();
}

void CaseEntryWindow::lockFrames()
{
    m_entry.SSTab1->setEnabled(false);
    for (QWidget* frame : m_entry.frames)
        frame->setEnabled(false);
}

void CaseEntryWindow::unlockFrames()
{
    for (QWidget* frame : m_entry.frames)
        frame->setEnabled(true);
    m_entry.SSTab1->setEnabled(true);
    m_entry.SSTab1->setCurrentIndex(0);
    // A new entry starts with its reminders off. For a stored case, showCommonRecord runs after
    // this and enables the pickers whose reminder is set.
    for (const CaseBoxes::Reminder& b : m_caseBoxes.reminders)
        b.picker->setEnabled(false);
}

void CaseEntryWindow::lockFinance()
{
    for (QWidget* frame : m_entry.financeFrames)
        frame->setEnabled(false);
}

void CaseEntryWindow::returnToIdle()
{
    // Clears the entry before the state turns Idle, and drops the finance lock so that it does not
    // pass from one stored case to the next.
    ClearCaseEntry();
    lockFrames();
    setState(State::Idle);
    m_financeLocked = false;
}

void CaseEntryWindow::cmdCloseClick()
{
    PaintTextBoxesIdle();
    // Any caption but Cancel means no entry is open, and the window closes without a question.
    // During an entry the button abandons it after a confirmation, and the window stays.
    if (m_entry.cmdClose->text() != kCancel) {
        unload();
        return;
    }
    if (!msg::askYesNo(QStringLiteral("Do you want to Cancel Transaction?")))
        return;
    returnToIdle();
}

// ---------------------------------------------------------------------------
// New, save, load, delete
// ---------------------------------------------------------------------------

void CaseEntryWindow::cmdNewClick()
{
    if (m_entry.cmdNew->text() == kNew)
        StartEntry();
    else
        SaveEntry();
}

void CaseEntryWindow::StartEntry()
{
    unlockFrames();
    try {
        setPickerDate(m_entry.dtpDate, SetPickerToLastVoucherDate(m_entry.dtpDate));
        setState(State::NewEntry);
        m_entry.txtTransactionType->setText(m_own.transactionType);
        beginOwnEntry();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    focusBox(m_own.firstBox);
}

void CaseEntryWindow::ProposeEntryNumber()
{
    // A stored case has a voucher number and keeps its case number; a proposal is made just for an
    // entry that is still without one.
    if (NumericValue(m_entry.txtVoucherID->text()) != 0)
        return;
    // A series at its last number proposes none: the box stays empty, the
    // entry goes on.
    m_proposedCaseNo.clear();
    try {
        m_proposedCaseNo = QString::number(ProposeCaseNumber(m_own.caseNoBox));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    m_entry.txtCaseNo->setText(m_proposedCaseNo);
}

void CaseEntryWindow::showRefusal(const CaseRefusal& refusal, const QString& title)
{
    msg::show(refusal.text, msg::Buttons::Ok, refusal.icon, refusal.title.isEmpty() ? title : refusal.title);
    QWidget* box = refusal.field == CaseField::CaseNo ? m_entry.txtCaseNo : nullptr;
    // The loop does not stop at a match, so a window's own pair replaces the default case number
    // box, and a later pair for the same field replaces an earlier one.
    for (const auto& [field, control] : m_own.refusalBoxes)
        if (field == refusal.field)
            box = control;
    if (!box)
        return;
    // The tab is brought to the front before the focus moves, as a box on a hidden page cannot
    // show the focus. Rows count from 0, so 0 is a real row here, while installment 0 means that
    // none is named.
    ShowTabOf(box);
    if (refusal.row >= 0)
        showRefusedRow(refusal.row);
    if (refusal.installmentNo > 0)
        showRefusedInstallment(refusal.installmentNo);
    focusBox(box);
}

void CaseEntryWindow::showFigureRefusal(const QString& text, const QString& title, QLineEdit* box)
{
    msg::show(text, msg::Buttons::Ok, msg::Icon::Information, title);
    m_entry.SSTab1->setCurrentIndex(0);
    box->setFocus();
}

bool CaseEntryWindow::passesCheck(const std::function<std::optional<CaseRefusal>()>& check)
{
    try {
        // A refusal and an exception both show their message and return false, so the caller needs
        // one test and must not show a second message.
        if (const std::optional<CaseRefusal> refusal = check()) {
            showRefusal(*refusal);
            return false;
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
    return true;
}

void CaseEntryWindow::entrySaved(const QString& shownNumber, const QString& storedNumber)
{
    QApplication::restoreOverrideCursor();
    m_entry.cmdNew->setEnabled(true);
    lockFrames();
    setState(State::Idle);
    // The message takes the transaction type from its box, so it has to be built before
    // ClearCaseEntry empties that box.
    msg::show(vouchers::SavedUnderNumberText(m_entry.txtTransactionType->text() + QStringLiteral(" Transaction Saved"),
                  shownNumber, storedNumber),
        msg::Buttons::Ok, msg::Icon::Information, windowTitle());
    // A window opened for one stored case closes after the save; otherwise it is cleared and waits
    // for the next entry with the focus on New.
    if (m_entryMode == 1) {
        unload();
        return;
    }
    ClearCaseEntry();
    m_financeLocked = false;
    m_entry.cmdNew->setFocus();
}

void CaseEntryWindow::LoadStoredCase(qint64 voucherId)
{
    bool shown = false;
    unlockFrames();
    try {
        // An exception leaves shown false, so a half-filled window takes the same way out as a
        // case that was not found.
        shown = showStoredCase(voucherId);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    if (!shown) {
        // Nothing (or only part of a case) to show: nothing to update or
        // delete, and nothing to save over the stored case. The window is Idle.
        m_entryMode = 0;
        returnToIdle();
        return;
    }
    setState(State::StoredCase);
    // Tested after the case is shown, because showCommonRecord sets the flag, and after
    // unlockFrames, which would enable the frames again.
    if (m_financeLocked)
        lockFinance();
}

void CaseEntryWindow::cmdDeleteClick()
{
    const qint64 id = qint64(NumericValue(m_entry.txtVoucherID->text()));
    if (id == 0)
        return;
    try {
        // Asked before the confirmation, so the user is not questioned about a case that cannot be
        // deleted. deleteCase can still refuse by throwing CaseRefused, which is shown under the
        // same title.
        if (const std::optional<CaseRefusal> refusal = m_own.deleteRefusal(id)) {
            showRefusal(*refusal, m_own.deleteRefusalTitle);
            return;
        }
        const QString question = QStringLiteral("Date: ")
            + QLocale::system().toString(m_entry.dtpDate->date(), QLocale::ShortFormat) + QStringLiteral("\rType: ")
            + m_entry.txtTransactionType->text() + QLatin1Char('\r') + vouchers::DeleteQuestionLines(id)
            + QStringLiteral("Are you sure you want to delete this voucher?");
        if (!msg::askYesNo(question, windowTitle()))
            return;
        // Passes on what was loaded with the case; a ChangedByAnotherUser thrown here is shown in
        // its own way, and the entry stays on screen.
        m_own.deleteCase(loaded());
    } catch (const CaseRefused& refused) {
        showRefusal(refused.refusal(), m_own.deleteRefusalTitle);
        return;
    } catch (const records::ChangedByAnotherUser& refusal) {
        vouchers::ShowChangedByAnotherUser(refusal);
        return;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    // Reached after a successful delete alone, as each refusal or failure above returns with the
    // window unchanged.
    returnToIdle();
    msg::show(QStringLiteral("Voucher Deleted."), msg::Buttons::Ok, msg::Icon::Information, QStringLiteral("Deleted"));
}

// ---------------------------------------------------------------------------
// The record's common boxes
// ---------------------------------------------------------------------------

void CaseEntryWindow::showCommonRecord(const CaseRecord& r)
{
    setLoaded(r.loaded);
    m_entry.txtVoucherID->setText(QString::number(r.voucherId));
    setPickerDate(m_entry.dtpDate, r.date);
    m_entry.txtCaseNo->setText(r.caseNo);
    ShowCaseBoxes(m_caseBoxes, r);
    setPickerDate(m_entry.dtpDueDate, r.installmentDueDate);
    setPickerDate(m_entry.dtpExpiryDate, r.expiryDate);
    for (const CaseBoxes::Reminder& b : m_caseBoxes.reminders) {
        const ReminderDate& reminder = r.*(b.field);
        b.box->setChecked(reminder.remind);
        // Set directly, since setChecked sends no toggled signal when the tick stays as it was. An
        // unset reminder is given no date of its own.
        b.picker->setEnabled(reminder.remind);
        if (reminder.remind)
            setPickerDate(b.picker, reminder.date);
    }
    m_attachments.load(r.attachments);
    m_attachmentPanel->showRows();
    m_financeLocked = r.financeLocked;
    m_entry.lblClosed->setText(
        r.closedOn.isValid() ? QStringLiteral("Closed On : ") + r.closedOn.toString(QStringLiteral("dd-MM-yyyy"))
                             : QString());
}

void CaseEntryWindow::readCommonRecord(CaseRecord& r) const
{
    r.voucherId = qint64(NumericValue(m_entry.txtVoucherID->text()));
    // A new entry has voucher id 0 and leaves r.loaded as the caller passed it; a stored case
    // carries what showCommonRecord kept.
    if (r.voucherId != 0)
        r.loaded = loaded();
    r.caseNo = m_entry.txtCaseNo->text();
    // Handed over beside the number in the box, so that the two can be compared and a number the
    // user typed told from the proposed one.
    r.proposedCaseNo = m_proposedCaseNo;
    r.date = m_entry.dtpDate->date();
    ReadCaseBoxes(m_caseBoxes, r);
    // An unticked reminder holds no date.
    for (const CaseBoxes::Reminder& b : m_caseBoxes.reminders)
        r.*(b.field) = ReminderDate{b.box->isChecked(), b.box->isChecked() ? b.picker->date() : QDate()};
    r.installmentDueDate = m_entry.dtpDueDate->date();
    r.expiryDate = m_entry.dtpExpiryDate->date();
    r.attachments = m_attachments.rows();
}

// ---------------------------------------------------------------------------
// Attachments
// ---------------------------------------------------------------------------

QString CaseEntryWindow::chooseFile(const QString& start)
{
    // A chooser set in m_chooseFile takes the place of the file dialog. A cancelled choice is
    // empty and leaves m_lastFile alone, so the next browse starts from the last file chosen.
    const QString chosen = m_chooseFile ? m_chooseFile(start) : QFileDialog::getOpenFileName(this, QString(), start);
    if (!chosen.isEmpty())
        m_lastFile = chosen;
    return chosen;
}

void CaseEntryWindow::browseClicked()
{
    if (m_attachmentPanel->takeChosenFile(chooseFile(m_lastFile)) && m_own.focusPathAfterBrowse)
        m_entry.txtPath->setFocus();
}

// ---------------------------------------------------------------------------
// Keys and focus
// ---------------------------------------------------------------------------

void CaseEntryWindow::nextClicked(int tab)
{
    m_entry.SSTab1->setCurrentIndex(tab);
    // focusOwnTab returns true when the window has placed the focus itself; otherwise the box
    // listed for the tab takes it, and a tab with no box leaves the focus alone.
    if (!focusOwnTab(tab))
        focusBox(m_own.nextFocus.value(tab));
}

void CaseEntryWindow::focusTab(int tab)
{
    if (tab < 0 || !m_entry.SSTab1->isTabEnabled(tab))
        return;
    if (focusOwnTab(tab))
        return;
    QWidget* box = m_own.nextFocus.value(tab);
    // No "Next>>" button leads to tab 0, so when nextFocus has no box for it the entry's first box
    // is used.
    focusBox(box ? box : (tab == 0 ? m_own.firstBox : nullptr));
}

void CaseEntryWindow::caseFunctionKey(int key, Master master, bool onNewButton)
{
    try {
        // F3 opens the account or article window in mode 0 with this window as its caller, and
        // does nothing when the box has no master. F2 acts as a click on New, so during an entry
        // it saves.
        if (key == Qt::Key_F3 && master != Master::None) {
            OpenRequest request;
            request.entryMode = 0;
            request.recordId = 0;
            request.caller = this;
            WindowRegistry::open(master == Master::Account ? QStringLiteral("frmAccounts") : QStringLiteral("frmArticle"),
                request);
        } else if (key == Qt::Key_F2 && onNewButton) {
            cmdNewClick();
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void CaseEntryWindow::focusEntered(QObject* watched)
{
    // Reaching one of these buttons ends the editing of a box, so the focus colour is taken off
    // all of them.
    if (watched == m_entry.cmdNew || watched == m_entry.cmdClose) {
        PaintTextBoxesIdle();
        return;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return;
    boxFocused(box);
    // The number boxes of the finance and the guarantors' boxes turn white
    // and select their text; the case number turns white.
    static const QStringList common{QStringLiteral("txtNoOfInstallments"), QStringLiteral("txtDisbursment"),
        QStringLiteral("txtHireCharges")};
    const QString name = box->objectName();
    const bool select = common.contains(name) || m_entry.guarantorBoxes.contains(box)
        || m_own.selectingBoxes.contains(name);
    if (select || box == m_entry.txtCaseNo) {
        PaintTextBoxesIdle();
        setBoxColour(box, shared::FocusBackColor);
    }
    // Queued to run after the current event, because the mouse press that gave the box its focus
    // would otherwise set the cursor and undo the selection.
    if (select || m_own.selectOnFocus.contains(box))
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
}

bool CaseEntryWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Focus that returns from another window is left out, so coming back does not select the
        // text again under the user's cursor.
        if (!voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason()))
            focusEntered(watched);
        break;
    case QEvent::FocusOut:
        // The weekday is worked out when the date box is left, not at each change while the date
        // is being typed.
        if (watched == m_entry.dtpDate && !voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason()))
            m_entry.lblDay->setText(WeekdayLabel(m_entry.dtpDate->date()));
        break;
    case QEvent::MouseButtonPress:
        if (watched == m_entry.lblOpenFile)
            m_attachmentPanel->openFile();
        break;
    default: break;
    }
    // The cases above just add to an event; it still goes to the base class, so the control
    // handles its focus or click as usual.
    return ChildWindow::eventFilter(watched, event);
}
