/*
 * Adds, finds, changes and deletes users through the users:: functions, with one set of boxes
 * driven by three modes: idle, adding and editing. setMode is the one place that sets captions,
 * enabled buttons and the stored mode, so each step goes through it. A search moves to editing and
 * keeps the user as found, which update and delete pass back. When opened after company creation,
 * the window also guards its own closing and then leads on to the sign-in.
 */
#include "data/windows/frmUsers.h"
#include "ui_frmUsers.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "data/Users.h"
#include "ui/WindowKeys.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QInputDialog>

REGISTER_WINDOW(frmUsers);

namespace {
// The window company creation sets when it shows the users window.
constexpr int kCreationCaller = 24;
}

frmUsers::frmUsers(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmUsers)
{
    ui->setupUi(this);
    connect(ui->cmdAdd, &QPushButton::clicked, this, &frmUsers::addClicked);
    connect(ui->cmdUpdate, &QPushButton::clicked, this, &frmUsers::updateClicked);
    connect(ui->cmdDelete, &QPushButton::clicked, this, &frmUsers::deleteClicked);
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    KeyPreview::install(this, ui->cmdClose);
}

frmUsers::~frmUsers()
{
    delete ui;
}

void frmUsers::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    // Either sign marks a window opened during company creation; confirmClose and closeEvent both
    // depend on it.
    m_afterCreation = request.callerCode == kCreationCaller || request.beforeSignIn;
    const QString folder = request.extra.value(QStringLiteral("CompanyFolder")).toString();
    m_companyFolder = folder.isEmpty() ? shared::CompanyFolder : folder;
    m_companyId = request.extra.value(QStringLiteral("CompanyID"));
    // Opens the database only when none is open and the request names a folder. The shared folder
    // is set first, because OpenCompanyDatabase gets no folder passed to it.
    if (!db::isOpen(db::CompanyDatabase) && !folder.isEmpty()) {
        shared::CompanyFolder = folder;
        OpenCompanyDatabase();
    }
    setMode(Mode::Idle);
}

void frmUsers::ClearTextBoxes()
{
    // Reaches every line edit in the window, the user ID included, so values to be shown must be
    // written after this call.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->clear();
}

void frmUsers::setMode(Mode mode)
{
    m_mode = mode;
    // Only an edit holds a user found.
    if (mode != Mode::Editing)
        m_found = {};
    // Idle offers Add, Search and Delete. Adding leaves only Save of these three buttons, and
    // editing offers Update and Delete with Add disabled.
    ui->Frame1->setEnabled(mode != Mode::Idle);
    ui->cmdAdd->setText(mode == Mode::Adding ? QStringLiteral("&Save") : QStringLiteral("&Add"));
    ui->cmdAdd->setEnabled(mode != Mode::Editing);
    ui->cmdUpdate->setText(mode == Mode::Editing ? QStringLiteral("&Update") : QStringLiteral("&Search"));
    ui->cmdUpdate->setEnabled(mode != Mode::Adding);
    ui->cmdDelete->setEnabled(mode != Mode::Adding);
}

void frmUsers::addClicked()
{
    if (m_mode == Mode::Adding) {
        save();
        return;
    }
    startAdding();
}

void frmUsers::startAdding()
{
    setMode(Mode::Adding);
    ClearTextBoxes();
    ui->txtUserName->setFocus();
    try {
        // Written after the clearing above, which would wipe it. The number is for display: save()
        // does not pass it on, so adding can go on if this read fails.
        ui->txtUserID->setText(QString::number(users::proposedUserId()));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmUsers::save()
{
    const users::UserEntry entry{ui->txtUserName->text(), ui->txtName->text(), ui->txtPosition->text(),
        ui->txtPassword->text(), ui->txtConfirmPassword->text()};
    const users::Outcome outcome = users::addUser(entry);
    if (outcome == users::Outcome::PasswordMismatch)
        ui->txtPassword->setFocus();
    // Any outcome but Done keeps the add mode and the typed values for another try.
    if (outcome != users::Outcome::Done)
        return;
    ClearTextBoxes();
    setMode(Mode::Idle);
    closeChildWindow(this);
}

void frmUsers::updateClicked()
{
    if (m_mode == Mode::Editing) {
        update();
        return;
    }
    // Cancel gives an empty name, which is looked up like any other.
    const QString name = QInputDialog::getText(this, users::kTitle, QStringLiteral("Enter User Name: "));
    search(name);
}

void frmUsers::search(const QString& name)
{
    try {
        const std::optional<users::UserRow> user = users::findUser(name);
        if (!user) {
            msg::show(QStringLiteral("User Name: ") + name + QStringLiteral(" not found!"), msg::Buttons::Ok,
                msg::Icon::Information, users::kTitle);
            return;
        }
        // The stored password is never shown: both boxes stay empty, and
        // empty means unchanged.
        ClearTextBoxes();
        ui->txtUserID->setText(QString::number(user->userId));
        ui->txtUserName->setText(user->userName);
        ui->txtName->setText(user->fullName);
        ui->txtPosition->setText(user->position);
        // The id and name as found are kept apart from the boxes, which the user may change.
        // Renaming "ann" to "anna" then passes "ann" as the found name and "anna" in the entry.
        m_foundUserId = user->userId;
        m_foundName = user->userName;
        // Has to be in place for the edit; setMode keeps it for Editing and resets it for the
        // other modes.
        m_found = user->loaded;
        setMode(Mode::Editing);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmUsers::update()
{
    const users::UserEntry entry{ui->txtUserName->text(), ui->txtName->text(), ui->txtPosition->text(),
        ui->txtPassword->text(), ui->txtConfirmPassword->text()};
    const users::Outcome outcome = users::updateUser(m_foundUserId, m_foundName, entry, m_found);
    if (outcome == users::Outcome::NameInUse) {
        ui->txtUserName->setFocus();
        ui->txtUserName->selectAll();
    }
    if (outcome != users::Outcome::Done)
        return;
    setMode(Mode::Idle);
    ClearTextBoxes();
}

void frmUsers::deleteClicked()
{
    // Outside an edit m_found is empty, as setMode resets it. The boxes are cleared only once the
    // delete has succeeded.
    if (users::deleteUser(ui->txtUserName->text(), m_found) != users::Outcome::Done)
        return;
    ClearTextBoxes();
    setMode(Mode::Idle);
}

bool frmUsers::confirmClose()
{
    // After company creation the close is refused until users::mayCloseAfterCreation allows it. An
    // idle window then goes straight to adding a user, while an entry already begun is left as it
    // is.
    if (m_afterCreation && !m_closeConfirmed && !users::mayCloseAfterCreation()) {
        if (m_mode == Mode::Idle)
            startAdding();
        return false;
    }
    return ChildWindow::confirmClose();
}

void frmUsers::closeEvent(QCloseEvent* event)
{
    // The base class decides first; a refused close must not open the sign-in.
    ChildWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Closed after company creation (and not by the company closing): the
    // company closes and the sign-in opens for the new company.
    if (m_afterCreation && !m_closeConfirmed) {
        // Reset before the steps below, so that a further close event cannot open the sign-in a
        // second time.
        m_afterCreation = false;
        users::closedAfterCreation();
        OpenRequest request;
        request.beforeSignIn = true;
        // Uses the folder remembered in openWith, so the sign-in does not depend on the shared
        // folder after the company has closed.
        request.extra.insert(QStringLiteral("CompanyFolder"), m_companyFolder);
        if (m_companyId.isValid())
            request.extra.insert(QStringLiteral("CompanyID"), m_companyId);
        WindowRegistry::open(QStringLiteral("frmLogin"), request);
    }
}
