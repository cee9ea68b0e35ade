/*
 * Takes a new company from entry to creation, in two states held by m_entry. While idle the
 * buttons read Add and Close; Add opens the frames, proposes an id and a path and turns the
 * buttons into Save and Cancel. Save checks the boxes, asks for a user of the source company when
 * masters are copied, calls companycreation::create() and on success opens the users window and
 * closes. Cancel goes back to idle after a question. The handlers branch on m_entry and not on the
 * captions, so the two must change together.
 */
#include "data/windows/frmCreateCompany.h"

#include "ui_frmCreateCompany.h"

#include "ui/WindowRegistry.h"
#include "data/Companies.h"
#include "data/CompanyCreation.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "data/SignIn.h"
#include "ui/PeriodCheck.h"
#include "ui/WindowKeys.h"
#include "platform/MessageBox.h"
#include "ui/KeyFilter.h"
#include "yearend/YearChange.h"

#include <QApplication>
#include <QFocusEvent>

REGISTER_WINDOW_TRAITS(frmCreateCompany, (WindowTraits{false, false}));

using companycreation::Status;

namespace {
const QString kCreationAdd = QStringLiteral("&Add");
const QString kCreationSave = QStringLiteral("&Save");
const QString kCreationClose = QStringLiteral("&Close");
const QString kCreationCancel = QStringLiteral("&Cancel");
const QString kCaption = QStringLiteral("Create Company");

void refuse(const QString& text, const QString& title = kCaption)
{
    msg::show(text, msg::Buttons::Ok, msg::Icon::Information, title);
}
} // namespace

frmCreateCompany::frmCreateCompany(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmCreateCompany)
{
    ui->setupUi(this);
    // A new company starts in the financial year of today.
    const yearchange::Year year = yearchange::financialYearOf(QDate::currentDate());
    // Set before dateChanged is connected below, so the start date does not run
    // dtpStartDate_Change() and shift the end date.
    ui->dtpStartDate->setDate(year.start);
    ui->dtpEndDate->setDate(year.end);
    ui->fraSelectCompany->setVisible(false);
    ui->fraUser->clearOnChange(ui->txtCompany);
    ui->fra->setVisible(false);
    ui->fra->setEnabled(false);
    KeyFilter::install(ui->txtCompanyName, FilterQuoteKey);
    // The filter is needed for the name check: eventFilter() sees the box's FocusOut event
    // together with its reason.
    ui->txtCompanyName->installEventFilter(this);
    KeyPreview::install(this, nullptr, {}, KeyPreview::Enter::MoveOn);

    connect(ui->cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(ui->cmdSelectCompany, &QPushButton::clicked, this, [this] { cmdSelectCompany_Click(); });
    // Unticking only hides the frame and leaves a chosen source in its box, so save() has to test
    // copyMasters as well as the folder.
    connect(ui->chkCopyMasters, &QCheckBox::toggled, this,
        [this](bool on) { ui->fraSelectCompany->setVisible(on); });
    connect(ui->dtpStartDate, &QDateEdit::dateChanged, this, [this] { dtpStartDate_Change(); });
}

frmCreateCompany::~frmCreateCompany() = default;

void frmCreateCompany::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    ClearTextBoxes();
    DisableEntryFrames();
    setIdle();
    OpenCompaniesDatabase();
}

void frmCreateCompany::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmCreateCompany::setIdle()
{
    // Resets the flag and the buttons only; clearing the boxes and disabling the frames is left to
    // the callers.
    m_entry = false;
    ui->cmdAdd->setText(kCreationAdd);
    ui->cmdAdd->setEnabled(true);
    ui->cmdClose->setText(kCreationClose);
}

void frmCreateCompany::EnableEntryFrames()
{
    // The casts give the braced list a single element type, which the loop needs when the frames
    // are of different widget classes.
    for (QWidget* f : {static_cast<QWidget*>(ui->fraCreateCompany), static_cast<QWidget*>(ui->fraFinancialYear),
             static_cast<QWidget*>(ui->fraCopyMasters), static_cast<QWidget*>(ui->fraSelectCompany),
             static_cast<QWidget*>(ui->fraSession)})
        f->setEnabled(true);
}

void frmCreateCompany::DisableEntryFrames()
{
    for (QWidget* f : {static_cast<QWidget*>(ui->fraCreateCompany), static_cast<QWidget*>(ui->fraFinancialYear),
             static_cast<QWidget*>(ui->fraCopyMasters), static_cast<QWidget*>(ui->fraSelectCompany),
             static_cast<QWidget*>(ui->fraSession)})
        f->setEnabled(false);
}

void frmCreateCompany::ClearTextBoxes()
{
    // Searches the whole child tree, so a line edit added to the window later is cleared without
    // being listed here.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // The line edits inside the date pickers are not text boxes of the window.
        if (qobject_cast<QDateEdit*>(e->parentWidget()))
            continue;
        e->clear();
    }
}

void frmCreateCompany::cmdAdd_Click()
{
    // One button serves both states: the first click starts the entry, the next one saves it.
    if (m_entry) {
        save();
        return;
    }
    try {
        EnableEntryFrames();
        // Clearing comes before the id and the path are filled in below; done later, it would wipe
        // them.
        ClearTextBoxes();
        m_entry = true;
        ui->cmdAdd->setText(kCreationSave);
        ui->cmdClose->setText(kCreationCancel);
        ui->txtCompanyName->setFocus();
        const QString defaultFolder = datafolder::defaultDataFolder();
        ui->txtCompanyID->setText(QString::number(companycreation::proposedCompanyId(defaultFolder)));
        ui->txtPath->setText(defaultFolder);
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}

companycreation::NewCompany frmCreateCompany::fromBoxes() const
{
    // The id and the path shown in the window are not passed on; the id and folder of the created
    // company come back in the Result. The grant for the source company is added by save() after
    // its prompt.
    companycreation::NewCompany n;
    n.companyName = ui->txtCompanyName->text();
    n.dealsIn = ui->txtDealsIn->text();
    n.address = ui->txtAddress->text();
    n.address2 = ui->txtAddress2->text();
    n.city = ui->txtCity->text();
    n.phone = ui->txtPhone->text();
    n.mobile = ui->txtMobile->text();
    n.email = ui->txtEmail->text();
    n.website = ui->txtWebsite->text();
    n.tinNo = ui->txtTinNo->text();
    n.cstNo = ui->txtCSTNo->text();
    n.itPan = ui->txtITPAN->text();
    n.startDate = ui->dtpStartDate->date();
    n.endDate = ui->dtpEndDate->date();
    n.sessionName = ui->txtSessionName->text();
    n.copyMasters = ui->chkCopyMasters->isChecked();
    n.sourceFolder = ui->txtCompany->text();
    return n;
}

void frmCreateCompany::save()
{
    // The window's own refusals, in their order.
    if (ui->txtCompanyName->text().isEmpty()) {
        refuse(QStringLiteral("Fill up Company Name"));
        ui->txtCompanyName->setFocus();
        return;
    }
    if (ui->txtSessionName->text().isEmpty()) {
        refuse(QStringLiteral("Fill up Starting Session"));
        ui->txtSessionName->setFocus();
        return;
    }
    if (ui->txtPath->text().isEmpty()) {
        refuse(QStringLiteral("Fill up Database Path"));
        return;
    }
    if (!PeriodInOrder(ui->dtpStartDate, ui->dtpEndDate))
        return;
    if (ui->txtCompanyID->text().isEmpty())
        return;

    companycreation::NewCompany input = fromBoxes();
    // The masters of another company (its users with them) are copied only
    // for a user of that company.
    if (input.copyMasters && !input.sourceFolder.isEmpty()) {
        // Masters wanted without a chosen source skip this prompt; create() has the status
        // SourceNotSelected for that. A prompt that ends without a grant stops the save before
        // anything is created.
        input.sourceAccess = ui->fraUser->ask(input.sourceFolder);
        if (!input.sourceAccess)
            return;
    }
    const companycreation::Result r = companycreation::create(input);
    // Only Created goes on past the switch. Every other status returns with m_entry still true and
    // the boxes untouched, so the user can correct the entry and save again.
    switch (r.status) {
    case Status::Created: break;
    case Status::NameEmpty:
        refuse(QStringLiteral("Fill up Company Name"));
        ui->txtCompanyName->setFocus();
        return;
    case Status::SessionEmpty:
        refuse(QStringLiteral("Fill up Starting Session"));
        ui->txtSessionName->setFocus();
        return;
    case Status::PathEmpty: refuse(QStringLiteral("Fill up Database Path")); return;
    // The name box has its own lookup on losing the focus, but that one is skipped on some ways
    // out of the box, so a held name can still turn up here.
    case Status::NameExists:
        refuse(companies::kCompanyNameHeld, QStringLiteral("Can Not Create Company"));
        ui->txtCompanyName->setFocus();
        return;
    case Status::SourceNotSelected:
        msg::show(QStringLiteral("Source Company Not Selected"));
        ui->txtCompany->setFocus();
        return;
    case Status::SourceAccessDenied:
        msg::show(signin::kAccessDenied, msg::Buttons::Ok, msg::Icon::Critical);
        return;
    case Status::Failed:
    case Status::CopyFailed:
        // The underlying error is shown first, when there is one; the summary of the failure
        // follows in either case.
        if (!r.errorText.isEmpty())
            msg::standardError(r.errorNumber, r.errorText, r.errorTail);
        msg::show(companycreation::failureText(r), msg::Buttons::Ok, msg::Icon::Exclamation, kCaption);
        return;
    }

    msg::show(companycreation::successText(), msg::Buttons::Ok, msg::Icon::Information, companycreation::kSuccessTitle);
    ClearTextBoxes();
    // Ends the entry before the window is closed below, so hasEntryInProgress() no longer reports
    // one.
    setIdle();
    companycreation::notifyCompanyOpened();

    // The users window of the new company, opened before anybody signed in.
    OpenRequest users;
    users.callerCode = companies::kCallerCreation;
    users.beforeSignIn = true;
    // Folder and id are taken from the result, as the boxes have been cleared by now.
    users.extra.insert(QStringLiteral("CompanyFolder"), r.folder);
    users.extra.insert(QStringLiteral("CompanyID"), r.companyId);
    // frmUser is preferred when it is registered; otherwise frmUsers is opened.
    const QString usersWindow =
        WindowRegistry::exists(QStringLiteral("frmUser")) ? QStringLiteral("frmUser") : QStringLiteral("frmUsers");
    WindowRegistry::open(usersWindow, users);
    closeChildWindow(this);
}

void frmCreateCompany::cmdClose_Click()
{
    if (!m_entry) {
        closeChildWindow(this);
        return;
    }
    // Answering no leaves the entry as it is, with its boxes and captions unchanged.
    if (!msg::askYesNo(QStringLiteral("Do you want to Cancel Transaction?")))
        return;
    setIdle();
    ClearTextBoxes();
    DisableEntryFrames();
}

void frmCreateCompany::cmdSelectCompany_Click()
{
    OpenRequest r;
    r.caller = this;
    r.callerCode = companies::kCallerCreation;
    WindowRegistry::open(QStringLiteral("frmSelectCompany"), r);
}

void frmCreateCompany::txtCompanyName_LostFocus()
{
    // Outside an entry the name box may be left empty; without this test the focus would be pulled
    // back to it.
    if (!m_entry)
        return;
    try {
        const QString name = ui->txtCompanyName->text();
        // An empty name is not looked up: the focus goes back to the box without a message. A held
        // name is refused with one first.
        if (!name.isEmpty() && companies::nameExists(name)) {
            refuse(companies::kCompanyNameHeld, QStringLiteral("Can Not Create Company"));
            ui->txtCompanyName->setFocus();
        }
        if (name.isEmpty())
            ui->txtCompanyName->setFocus();
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}

void frmCreateCompany::dtpStartDate_Change()
{
    const QDate start = ui->dtpStartDate->date();
    const QDate end = ui->dtpEndDate->date();
    // The end date keeps its day and month and takes the year after the start's: a start of 1
    // April 2025 with an end of 31 March 2025 gives 31 March 2026.
    QDate moved(start.year() + 1, end.month(), end.day());
    if (!moved.isValid()) // 29 February in a year without it
        moved = QDate(start.year() + 1, end.month(), 1).addMonths(1).addDays(-1);
    // When the day does not exist, the last day of that month is used: a start in 2024 with an end
    // of 29 February 2024 first gives 29 February 2025, which is invalid, so 1 February 2025 plus
    // one month less one day makes it 28 February 2025.
    ui->dtpEndDate->setDate(moved);
}

bool frmCreateCompany::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->txtCompanyName && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving for another program, a menu or the Cancel button is not leaving the box.
        const bool away = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        // By the time FocusOut arrives, focusWidget() is already the widget gaining the focus.
        // Without the test for cmdClose, an empty or held name would pull the focus back from
        // Cancel.
        if (!away && QApplication::focusWidget() != ui->cmdClose)
            txtCompanyName_LostFocus();
    }
    // The event is passed on in every case, so the line edit still does its own focus handling.
    return ChildWindow::eventFilter(watched, event);
}
