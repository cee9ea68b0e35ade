/*
 * Keeps the sessions of the open company: a searchable list above one set of boxes that serves
 * both adding and editing. There is no separate mode variable; the captions of the Add and Close
 * buttons carry the state, and the hidden id box tells which session is loaded. A double-click
 * loads a session together with the record state that update and delete later hand back, so a
 * change made by another user can be detected. Finished and cancelled entries alike end in
 * backToBrowsing, which resets captions, boxes and loaded state together.
 */
#include "data/windows/frmSession.h"

#include "ui_frmSession.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "data/MasterNames.h"
#include "data/Sessions.h"
#include "platform/MessageBox.h"
#include "ui/KeyFilter.h"
#include "ui/PeriodCheck.h"
#include "ui/WindowKeys.h"

#include <QEvent>
#include <QHeaderView>

REGISTER_WINDOW(frmSession);

namespace {
// These captions are also state: adding() and hasEntryInProgress() compare the buttons with them.
// Set a button's text from these constants only, or the window misjudges its mode.
const QString kAdd = QStringLiteral("&Add");
const QString kSave = QStringLiteral("&Save");
const QString kClose = QStringLiteral("&Close");
const QString kCancel = QStringLiteral("&Cancel");
} // namespace

frmSession::frmSession(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmSession)
{
    ui->setupUi(this);
    // Holds the id of the session loaded for editing; empty means there is nothing to update or
    // delete.
    ui->txtSessionID->hide();
    // Starting values for the first entry, one year from 1 April 2010 to 31 March 2011.
    // ClearSessionTextBoxes does not touch the dates, so later entries start from the dates last
    // shown.
    ui->dtpStartDate->setDate(QDate(2010, 4, 1));
    ui->dtpEndDate->setDate(QDate(2011, 3, 31));
    ui->lv1->setHeaderLabels({QStringLiteral("SessionID"), QStringLiteral("Session"), QStringLiteral("From"),
        QStringLiteral("To"), QStringLiteral("Active")});
    // The id column is hidden but needed: lv1_DblClick reads the session id from it.
    ui->lv1->setColumnHidden(0, true);
    ui->lv1->header()->resizeSection(1, 300);
    KeyPreview::install(this, ui->cmdClose);
    KeyFilter::install(ui->txtSessionName, FilterQuoteKey);
    KeyFilter::install(ui->txtSearch, FilterQuoteKey);
    KeyFilter::install(ui->txtActive, FilterYesNoKey);
    // Needed to notice the focus leaving the name box, which triggers the early check for a
    // duplicate name.
    ui->txtSessionName->installEventFilter(this);
    setTabOrder(ui->txtSessionName, ui->dtpStartDate);
    setTabOrder(ui->dtpStartDate, ui->dtpEndDate);
    setTabOrder(ui->dtpEndDate, ui->txtActive);
    setTabOrder(ui->txtActive, ui->cmdAdd);
    setTabOrder(ui->cmdAdd, ui->cmdUpdate);
    setTabOrder(ui->cmdUpdate, ui->cmdDelete);
    setTabOrder(ui->cmdDelete, ui->cmdClose);
    setTabOrder(ui->cmdClose, ui->txtSearch);
    setTabOrder(ui->txtSearch, ui->lv1);
    setTabOrder(ui->lv1, ui->cmdRefresh);
    connect(ui->cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(ui->cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // Nothing else is needed here to refill the list, since removing the search text fires
    // textChanged, connected below.
    connect(ui->cmdRefresh, &QPushButton::clicked, this, [this] { ui->txtSearch->clear(); });
    connect(ui->txtSearch, &QLineEdit::textChanged, this, [this] { FillSessionList(); });
    connect(ui->lv1, &QTreeWidget::itemDoubleClicked, this, [this] { lv1_DblClick(); });
}

frmSession::~frmSession() = default;

void frmSession::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    ClearSessionTextBoxes();
    // The company database has to be open before the list is read from it.
    OpenCompanyDatabase();
    FillSessionList();
    ui->fraSessionInformation->setEnabled(false);
}

bool frmSession::adding() const
{
    return ui->cmdAdd->text() == kSave;
}

// True for a new session and for an edit alike, since both turn Close into Cancel; adding() is
// true for a new one only.
bool frmSession::hasEntryInProgress() const
{
    return ui->cmdClose->text() == kCancel;
}

void frmSession::ClearSessionTextBoxes()
{
    for (QLineEdit* e : {ui->txtSessionName, ui->txtActive, ui->txtSessionID, ui->txtSearch})
        e->clear();
    // Drops the loaded record state along with the boxes, so that a later update or delete cannot
    // be checked against a session no longer shown.
    setLoaded({});
}

void frmSession::FillSessionList()
{
    ui->lv1->clear();
    try {
        // The list is read anew on each call, filtered by the search text. A failed read leaves it
        // empty, because it was cleared first.
        for (const sessions::SessionRow& s : sessions::list(ui->txtSearch->text()))
            ui->lv1->addTopLevelItem(new QTreeWidgetItem({QString::number(s.id), s.name,
                s.startDate.toString(QStringLiteral("dd-MM-yyyy")), s.endDate.toString(QStringLiteral("dd-MM-yyyy")),
                s.active}));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmSession::backToBrowsing()
{
    ClearSessionTextBoxes();
    ui->cmdAdd->setText(kAdd);
    // An edit had switched Add off. It is enabled before the focus moves to it, as a disabled
    // button cannot take the focus.
    ui->cmdAdd->setEnabled(true);
    ui->cmdDelete->setEnabled(true);
    ui->cmdUpdate->setEnabled(true);
    ui->cmdClose->setText(kClose);
    // The focus leaves the boxes for Add before they are disabled.
    moveFocusOutOf(ui->fraSessionInformation, ui->cmdAdd);
    ui->fraSessionInformation->setEnabled(false);
}

// One button with two steps: the first click opens empty boxes and renames the button to Save, the
// second checks and stores the entry.
void frmSession::cmdAdd_Click()
{
    if (!adding()) {
        // Enabled before the name box is given the focus, which a disabled box would not take.
        ui->fraSessionInformation->setEnabled(true);
        ui->cmdDelete->setEnabled(false);
        ui->cmdUpdate->setEnabled(false);
        ClearSessionTextBoxes();
        ui->txtSessionName->setFocus();
        ui->cmdAdd->setText(kSave);
        ui->cmdClose->setText(kCancel);
        return;
    }
    bool onlyActive = false;
    if (!checkSessionBoxes(onlyActive))
        return;
    // The id 0 stands for a session not stored yet; cmdUpdate_Click builds the same row with the
    // real id.
    sessions::SessionRow row{0, ui->txtSessionName->text(), ui->dtpStartDate->date(), ui->dtpEndDate->date(),
        ui->txtActive->text()};
    try {
        sessions::Refusal refusal;
        if (!sessions::add(row, onlyActive, &refusal)) {
            // The entry stays for a new name or period.
            showRefusal(refusal);
            return;
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    // The search text is still set here, so the new session shows behind the message only if it
    // matches. backToBrowsing then clears the search, and the second fill runs without it.
    FillSessionList();
    msg::show(QStringLiteral("New Session has been Added."), msg::Buttons::Ok, msg::Icon::Information, QStringLiteral(" "));
    backToBrowsing();
    FillSessionList();
}

// Another session carries the name (stored meanwhile, perhaps by another
// user), or shares days with the period.
void frmSession::showRefusal(const sessions::Refusal& refusal)
{
    // The refusal's fields are tested in turn: a forbidden character first, then a shared period;
    // when neither is set, the name is taken as a duplicate. The focus goes to the box to correct,
    // and the entry stays open.
    if (refusal.badCharacter) {
        msg::show(masternames::kForbiddenCharacter, msg::Buttons::Ok, msg::Icon::Information,
            QStringLiteral("Can Not Create Session"));
        ui->txtSessionName->setFocus();
        return;
    }
    // Tested before it is dereferenced, since it is set only when another session shares days with
    // the period.
    if (refusal.overlaps) {
        msg::show(sessions::overlapText(*refusal.overlaps), msg::Buttons::Ok, msg::Icon::Information,
            QStringLiteral("Can Not Create Session"));
        ui->dtpStartDate->setFocus();
        return;
    }
    msg::show(QStringLiteral("Master Already Exists"), msg::Buttons::Ok, msg::Icon::Information,
        QStringLiteral("Can Not Create Session"));
    ui->txtSessionName->setFocus();
}

// The name and the Active box must be filled, the start not after the end; a session saved as active asks
// whether it becomes the only active one. False when a box is empty.
bool frmSession::checkSessionBoxes(bool& onlyActive)
{
    if (ui->txtSessionName->text().isEmpty()) {
        msg::show(QStringLiteral("Fill up Session Name"), msg::Buttons::Ok, msg::Icon::Information, QStringLiteral(" "));
        ui->txtSessionName->setFocus();
        return false;
    }
    if (ui->txtActive->text().isEmpty()) {
        msg::show(QStringLiteral("Specify Active or not"), msg::Buttons::Ok, msg::Icon::Information, QStringLiteral(" "));
        ui->txtActive->setFocus();
        return false;
    }
    if (!PeriodInOrder(ui->dtpStartDate, ui->dtpEndDate))
        return false;
    // Asked last, so the question appears only for an entry that passed the other checks.
    // Answering No does not stop the save: the method still returns true, with onlyActive false.
    // When the question is not asked, onlyActive keeps the false set by the callers.
    if (sessions::asksToMakeActive(ui->txtActive->text()))
        onlyActive = msg::askYesNo(QStringLiteral("Do you want to use this session as active session"), QStringLiteral(" "));
    return true;
}

void frmSession::lv1_DblClick()
{
    // Loading a session would overwrite the boxes of a new entry not saved yet.
    if (adding()) {
        msg::show(QStringLiteral("Save your transaction first"), msg::Buttons::Ok, msg::Icon::Information);
        return;
    }
    QTreeWidgetItem* item = ui->lv1->currentItem();
    if (!item)
        return;
    try {
        records::Loaded read;
        // Reads the session again instead of copying the list's texts, which may be out of date,
        // and takes the record state for the later check in the same call. A session deleted
        // meanwhile gives no result, and the boxes stay as they were.
        const auto s = sessions::findLoaded(item->text(0).toLongLong(), &read);
        if (!s)
            return;
        setLoaded(read);
        ui->fraSessionInformation->setEnabled(true);
        ui->txtSessionID->setText(QString::number(s->id));
        ui->txtSessionName->setText(s->name);
        ui->dtpStartDate->setDate(s->startDate);
        ui->dtpEndDate->setDate(s->endDate);
        // setText involves no key presses, so the key filter on this box does not see the stored
        // value.
        ui->txtActive->setText(s->active.toUpper());
        ui->txtSessionName->setFocus();
        ui->txtSessionName->selectAll();
        ui->cmdClose->setText(kCancel);
        // With Add disabled but not renamed, adding() stays false, and Update and Delete remain
        // available for the loaded session.
        ui->cmdAdd->setEnabled(false);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmSession::txtSessionName_LostFocus()
{
    // Checked for new sessions only. nameExists gets just the name, so during an edit an unchanged
    // name would be found as the session's own and reported as a duplicate.
    if (!adding())
        return;
    if (ui->txtSessionName->text().isEmpty())
        return;
    try {
        // An early notice while typing; sessions::add can still refuse the name when the entry is
        // saved.
        if (sessions::nameExists(ui->txtSessionName->text())) {
            msg::show(QStringLiteral("Master Already Exists"), msg::Buttons::Ok, msg::Icon::Information,
                QStringLiteral("Can Not Create Session"));
            ui->txtSessionName->setFocus();
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmSession::cmdUpdate_Click()
{
    if (ui->txtSessionID->text().isEmpty()) {
        msg::show(QStringLiteral("No Session to update"), msg::Buttons::Ok, msg::Icon::Information, QStringLiteral(" "));
        return;
    }
    bool onlyActive = false;
    if (!checkSessionBoxes(onlyActive))
        return;
    sessions::SessionRow row{ui->txtSessionID->text().toLongLong(), ui->txtSessionName->text(),
        ui->dtpStartDate->date(), ui->dtpEndDate->date(), ui->txtActive->text()};
    try {
        sessions::Refusal refusal;
        // Two kinds of failure are kept apart: false is a refusal that the user can correct in the
        // boxes, while a change by another user arrives as an exception. In both cases the edit
        // stays open.
        if (!sessions::update(row, loaded(), onlyActive, &refusal)) {
            // The edit stays for a new name or period.
            showRefusal(refusal);
            return;
        }
    } catch (const records::ChangedByAnotherUser& refusal) {
        msg::show(refusal.description(), msg::Buttons::Ok, msg::Icon::Critical);
        return;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    // Resets the boxes and the loaded state before the refill, so the new list is read with an
    // empty search.
    backToBrowsing();
    FillSessionList();
    msg::show(QStringLiteral("Session Updated"), msg::Buttons::Ok, msg::Icon::Information, QStringLiteral(" "));
}

void frmSession::cmdDelete_Click()
{
    if (ui->txtSessionID->text().isEmpty()) {
        msg::show(QStringLiteral("No Session to Delete."), msg::Buttons::Ok, msg::Icon::Information, QStringLiteral(" "));
        return;
    }
    try {
        const auto s = sessions::find(ui->txtSessionID->text().toLongLong());
        // A session that has vanished since it was loaded is treated like one changed by another
        // user: the throw leads to the handler below, which shows the message and leaves the boxes
        // alone.
        if (!s || !records::StillLoaded(loaded(), s->id))
            throw records::ChangedByAnotherUser(QStringLiteral("master"));
        // A session that entries carry is never deleted: tested before the
        // question and again inside the delete's transaction.
        bool refused = sessions::used(s->id);
        if (!refused) {
            if (!msg::askYesNo(QStringLiteral("Session Name: ") + s->name
                        + QStringLiteral("\rAre you sure you want to Delete this Session?"),
                    QStringLiteral(" ")))
                return;
            // An entry may start to use the session while the question is on screen, so a false
            // result here counts as the same refusal as the earlier test.
            refused = !sessions::remove(loaded());
        }
        if (refused) {
            msg::show(QStringLiteral("This master has been used in transaction and can not be deleted"),
                msg::Buttons::Ok, msg::Icon::Critical, QStringLiteral("Can Not Delete"));
            return;
        }
    } catch (const records::ChangedByAnotherUser& refusal) {
        msg::show(refusal.description(), msg::Buttons::Ok, msg::Icon::Critical);
        return;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    backToBrowsing();
    FillSessionList();
    msg::show(QStringLiteral("Session Deleted"), msg::Buttons::Ok, msg::Icon::Information, QStringLiteral(" "));
}

void frmSession::cmdClose_Click()
{
    // The caption decides: Close shuts the window, while Cancel drops the entry after a question
    // and keeps the window open.
    if (ui->cmdClose->text() == kClose) {
        closeChildWindow(this);
        return;
    }
    if (!msg::askYesNo(QStringLiteral("Do you want to Cancel Transaction?"), QStringLiteral(" ")))
        return;
    backToBrowsing();
}

bool frmSession::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed, then passed on, so the box still gets its normal focus handling.
    if (watched == ui->txtSessionName && event->type() == QEvent::FocusOut)
        txtSessionName_LostFocus();
    return ChildWindow::eventFilter(watched, event);
}
