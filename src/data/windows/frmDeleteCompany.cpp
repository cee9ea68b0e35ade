#include "data/windows/frmDeleteCompany.h"

#include "ui_frmDeleteCompany.h"

#include "ui/WindowRegistry.h"
#include "data/Companies.h"
#include "data/CompanyDeletion.h"
#include "data/DbModule.h"
#include "data/SignIn.h"
#include "ui/WindowKeys.h"
#include "platform/MessageBox.h"

REGISTER_WINDOW_TRAITS(frmDeleteCompany, (WindowTraits{false, false}));

frmDeleteCompany::frmDeleteCompany(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmDeleteCompany)
{
    ui->setupUi(this);
    ui->fraUser->clearOnChange(ui->txtCompany);
    connect(ui->txtCompany, &QLineEdit::textChanged, this, [this] { takeShownCompany(); });
    connect(ui->txtCompanyID, &QLineEdit::textChanged, this, [this] { takeShownCompany(); });
    connect(ui->cmdSelectCompany, &QPushButton::clicked, this, [this] { cmdSelectCompany_Click(); });
    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
}

frmDeleteCompany::~frmDeleteCompany() = default;

void frmDeleteCompany::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    OpenCompaniesDatabase();
}

void frmDeleteCompany::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmDeleteCompany::takeShownCompany()
{
    setLoaded({});
    try {
        setLoaded(companies::shownCompany(ui->txtCompanyID->text().toLongLong(), ui->txtCompany->text()));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmDeleteCompany::cmdSelectCompany_Click()
{
    OpenRequest r;
    r.caller = this;
    r.callerCode = companies::kCallerDeletion;
    WindowRegistry::open(QStringLiteral("frmSelectCompany"), r);
}

void frmDeleteCompany::cmdDelete_Click()
{
    try {
        if (ui->txtCompany->text().isEmpty()) {
            msg::show(QStringLiteral("No company has been selected to delete"));
            return;
        }
        // Refused before any question when the list no longer holds the
        // company as the window took it (and again where it is removed).
        if (!OpenCompaniesDatabase())
            return;
        if (!records::StillLoaded(loaded(), ui->txtCompanyID->text().toLongLong()))
            throw records::ChangedByAnotherUser(QStringLiteral("company"));
        if (!msg::askYesNo(QStringLiteral("Are you sure to delete the company\r\rThis Action will be irreversible"),
                QStringLiteral("Confirm Delete"), msg::Icon::Critical))
            return;
        if (!OpenCompaniesDatabase())
            return;
        const qint64 companyId = ui->txtCompanyID->text().toLongLong();
        // The company as the window took it, which the list must still hold
        // as it was then; one it could not read is chosen again.
        const records::Loaded shown = loaded();
        if (shown.isEmpty())
            throw records::ChangedByAnotherUser(QStringLiteral("company"));
        // A company whose database is gone has no user to ask for: its row in
        // the list goes after one more question.
        if (deletion::databaseMissing(ui->txtCompany->text())) {
            if (!msg::askYesNo(deletion::missingDatabaseQuestion(ui->txtCompany->text()),
                    QStringLiteral("Confirm Delete"), msg::Icon::Critical))
                return;
            msg::show(deletion::outcomeText(deletion::removeMissingCompany(companyId, shown)), msg::Buttons::Ok,
                msg::Icon::Information);
            closeChildWindow(this);
            return;
        }
        // One whose database cannot be read has none either: the window says
        // why, and its row goes after one more question.
        if (const QString reason = deletion::unreadableReason(ui->txtCompany->text()); !reason.isEmpty()) {
            if (!msg::askYesNo(deletion::unreadableDatabaseQuestion(ui->txtCompany->text(), reason),
                    QStringLiteral("Confirm Delete"), msg::Icon::Critical))
                return;
            msg::show(deletion::outcomeText(deletion::removeUnreadableCompany(companyId, shown)), msg::Buttons::Ok,
                msg::Icon::Information);
            closeChildWindow(this);
            return;
        }
        const std::optional<companyaccess::Grant> access = ui->fraUser->ask(ui->txtCompany->text());
        if (!access)
            return;
        const deletion::Outcome out = deletion::deleteCompany(companyId, *access, shown);
        if (out.refused) {
            msg::show(signin::kAccessDenied, msg::Buttons::Ok, msg::Icon::Critical);
            return;
        }
        msg::show(deletion::outcomeText(out), msg::Buttons::Ok, msg::Icon::Information);
        closeChildWindow(this);
    } catch (const records::ChangedByAnotherUser& refusal) {
        // The window keeps what it shows; the company is chosen again.
        msg::show(refusal.description(), msg::Buttons::Ok, msg::Icon::Critical);
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}
