/*
 * Carries a company into its next financial year. A change in the company box makes proposeYear()
 * fill both dates, and a change of the start date then recomputes the end date.
 * ChangeFinancialYear() checks the choice, the sign-in and the period, collects one grant, or two
 * when that year was carried before, and calls yearchange::changeYear(). Success closes the
 * window; the other outcomes are shown and leave it open for another try.
 */
#include "data/windows/frmChangeFinancialYear.h"

#include "ui_frmChangeFinancialYear.h"

#include "ui/WindowRegistry.h"
#include "data/Companies.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "data/SignIn.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/PeriodCheck.h"
#include "ui/WindowKeys.h"
#include "yearend/YearChange.h"

REGISTER_WINDOW_TRAITS(frmChangeFinancialYear, (WindowTraits{false, false}));

frmChangeFinancialYear::frmChangeFinancialYear(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmChangeFinancialYear)
{
    ui->setupUi(this);
    ui->fra->hide();
    ui->ProgressBar1->hide();
    ui->fraUser->clearOnChange(ui->txtCompany);
    // Called before the dateChanged connection below, so the first dates are set without running
    // dtpStartDate_Change().
    proposeYear();
    KeyPreview::install(this, ui->cmdClose);
    connect(ui->cmdSelectCompany, &QPushButton::clicked, this, [this] { cmdSelectCompany_Click(); });
    connect(ui->cmdCreateCompany, &QPushButton::clicked, this, [this] { ChangeFinancialYear(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(ui->dtpStartDate, &QDateEdit::dateChanged, this, [this] { dtpStartDate_Change(); });
    connect(ui->txtCompany, &QLineEdit::textChanged, this, [this] { proposeYear(); });
}

frmChangeFinancialYear::~frmChangeFinancialYear() = default;

void frmChangeFinancialYear::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    // proposeYear() reads the company list only when this database is open; otherwise it proposes
    // as if no company were chosen.
    OpenCompaniesDatabase();
}

void frmChangeFinancialYear::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmChangeFinancialYear::cmdSelectCompany_Click()
{
    OpenRequest r;
    r.caller = this;
    r.callerCode = companies::kCallerYearChange;
    WindowRegistry::open(QStringLiteral("frmSelectCompany"), r);
}

void frmChangeFinancialYear::proposeYear()
{
    // The year after the chosen company's; before a choice, the current year.
    QDate end;
    const QString folder = ui->txtCompany->text();
    // The end date stays null when no company is chosen, the list is not open, no row has this
    // folder or the read throws; yearAfter() then gets a null date.
    if (!folder.isEmpty() && db::isOpen(db::CompaniesDatabase)) {
        try {
            for (const companies::CompanyRow& c : companies::listById())
                if (c.path == folder)
                    end = c.endDate;
        } catch (const std::exception& e) {
            msg::standardError(e);
        }
    }
    const yearchange::Year year = yearchange::yearAfter(end);
    // Start before end: a changed start date runs dtpStartDate_Change(), which rewrites the end
    // date, and the second call then puts the proposed end in place. The other way round, the
    // proposed end would be overwritten.
    ui->dtpStartDate->setDate(year.start);
    ui->dtpEndDate->setDate(year.end);
}

void frmChangeFinancialYear::dtpStartDate_Change()
{
    ui->dtpEndDate->setDate(yearchange::endDateAfterStartChange(ui->dtpStartDate->date(), ui->dtpEndDate->date()));
}

void frmChangeFinancialYear::ChangeFinancialYear()
{
    if (ui->txtCompany->text().isEmpty()) {
        msg::show(yearchange::kNoCompany);
        return;
    }
    if (shared::SignedIn) {
        msg::show(QStringLiteral("First Close the Company"), msg::Buttons::Ok, msg::Icon::Critical);
        return;
    }
    if (!PeriodInOrder(ui->dtpStartDate, ui->dtpEndDate))
        return;
    if (!OpenCompaniesDatabase())
        return;
    const std::optional<companyaccess::Grant> access = ui->fraUser->ask(ui->txtCompany->text());
    if (!access)
        return;
    // A year carried already has its opening balances brought up to date,
    // which writes into that year's company: its user is asked for too.
    std::optional<companyaccess::Grant> nextYearAccess;
    try {
        // An empty result means the year has not been carried yet: no second prompt appears and
        // changeYear() gets an empty nextYearAccess. A prompt left without a grant stops here,
        // before anything is changed.
        if (const auto next = yearchange::carriedInto(*access, ui->txtCompany->text(), ui->dtpStartDate->date())) {
            nextYearAccess = ui->fraUser->ask(next->path);
            if (!nextYearAccess)
                return;
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    try {
        // Only shown in the box, as changeYear() is not given this path; on success the folder
        // from the result replaces it.
        ui->txtPath->setText(datafolder::defaultDataFolder());
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    ui->ProgressBar1->setValue(0);
    ui->ProgressBar1->show();
    ui->cmdCreateCompany->setEnabled(false);
    ui->cmdClose->setEnabled(false);
    const yearchange::Result r = yearchange::changeYear(*access, ui->txtCompany->text(), ui->dtpStartDate->date(),
        ui->dtpEndDate->date(), [this](int step, int steps) {
            // The maximum goes first because QProgressBar ignores a value beyond its range: with a
            // maximum still at 100, step 120 of 150 would be dropped.
            ui->ProgressBar1->setMaximum(steps);
            ui->ProgressBar1->setValue(step);
            // changeYear() hands its result straight back to this handler, so the bar is painted
            // at once instead of waiting for the event loop.
            ui->ProgressBar1->repaint();
        },
        nextYearAccess);
    // Both buttons come back before the outcome is shown, so the refusals below leave a window
    // that can be used again.
    ui->cmdCreateCompany->setEnabled(true);
    ui->cmdClose->setEnabled(true);
    switch (r.status) {
    case yearchange::Status::Changed:
        ui->txtCompanyID->setText(QString::number(r.companyId));
        ui->txtPath->setText(r.folder);
        msg::show(yearchange::kSuccess);
        closeChildWindow(this);
        return;
    case yearchange::Status::OpeningsUpdated:
        ui->txtCompanyID->setText(QString::number(r.companyId));
        ui->txtPath->setText(r.folder);
        msg::show(yearchange::updatedText(r));
        closeChildWindow(this);
        return;
    case yearchange::Status::NoCompany: msg::show(yearchange::kNoCompany); break;
    case yearchange::Status::CompanyOpen:
        msg::show(QStringLiteral("First Close the Company"), msg::Buttons::Ok, msg::Icon::Critical);
        break;
    case yearchange::Status::AccessDenied:
        msg::show(signin::kAccessDenied, msg::Buttons::Ok, msg::Icon::Critical);
        break;
    case yearchange::Status::NullFigures:
        msg::show(yearchange::nullText(r.nullRecords), msg::Buttons::Ok, msg::Icon::Exclamation);
        break;
    case yearchange::Status::Failed: msg::standardError(r.errorNumber, r.errorText); break;
    }
    // Reached only by the cases that break; the two successful ones have closed the window and
    // returned.
    ui->ProgressBar1->hide();
}
