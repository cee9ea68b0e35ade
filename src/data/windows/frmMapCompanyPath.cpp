/*
 * Points one company of the company list at another folder. The chooser fills the three company
 * boxes, and each change of a box, like companyChosen, runs takeShownCompany, which keeps the
 * company's row as the list holds it at that moment. cmdMapPath_Click later passes that kept row
 * with the new path to datafolder::mapCompanyPath, so a row that changed in between is refused
 * instead of overwritten. A company must therefore have been taken before its path can be mapped.
 */
#include "data/windows/frmMapCompanyPath.h"

#include "ui_frmMapCompanyPath.h"

#include "ui/WindowRegistry.h"
#include "data/Companies.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "data/windows/BrowseForFolder.h"
#include "ui/WindowKeys.h"
#include "platform/MessageBox.h"

REGISTER_WINDOW_TRAITS(frmMapCompanyPath, (WindowTraits{false, false}));

frmMapCompanyPath::frmMapCompanyPath(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmMapCompanyPath)
{
    ui->setupUi(this);
    KeyPreview::install(this, ui->Command1, {}, KeyPreview::Enter::Ignore);
    // The boxes are filled one after another, so the first runs may see a mix of old and new
    // values; each run replaces what the run before it took, and the last one counts. A box set to
    // the text it already holds emits no signal, a case companyChosen covers.
    connect(ui->txtCompanyID, &QLineEdit::textChanged, this, [this] { takeShownCompany(); });
    connect(ui->txtCompanyName, &QLineEdit::textChanged, this, [this] { takeShownCompany(); });
    connect(ui->txtCompany, &QLineEdit::textChanged, this, [this] { takeShownCompany(); });
    connect(ui->cmdSelectCompany, &QPushButton::clicked, this, [this] { cmdSelectCompany_Click(); });
    connect(ui->cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(ui->cmdMapPath, &QPushButton::clicked, this, [this] { cmdMapPath_Click(); });
    connect(ui->Command1, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
}

frmMapCompanyPath::~frmMapCompanyPath() = default;

void frmMapCompanyPath::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // A window can be shown more than once; only the first time places it, so a later show leaves
    // it where the user moved it.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 0));
    }
}

void frmMapCompanyPath::takeShownCompany()
{
    // Emptied before the lookup: if that throws, nothing of the company taken earlier remains, and
    // cmdMapPath_Click refuses to map on the empty record.
    setLoaded({});
    try {
        setLoaded(companies::shownCompany(ui->txtCompanyID->text().toLongLong(), ui->txtCompany->text(), ui->txtCompanyName->text()));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmMapCompanyPath::cmdSelectCompany_Click()
{
    OpenRequest r;
    r.caller = this;
    r.callerCode = companies::kCallerFolderMapping;
    WindowRegistry::open(QStringLiteral("frmSelectCompany"), r);
}

void frmMapCompanyPath::cmdBrowse_Click()
{
    try {
        putPickedFolder(ui->txtPath, BrowseForFolder(this, QStringLiteral("Please select a folder"), 0));
    } catch (const std::exception& e) {
        msg::shortError(msg::errorNumber(e), msg::errorDescription(e));
    }
}

void frmMapCompanyPath::cmdMapPath_Click()
{
    try {
        if (ui->txtCompany->text().isEmpty()) {
            msg::show(QStringLiteral("No company has been selected to map database path"));
            return;
        }
        // A folder is stored in its canonical absolute form; an empty text is no folder.
        const QString newPath = datafolder::canonicalFolder(ui->txtPath->text());
        if (newPath.isEmpty()) {
            msg::show(QStringLiteral("No new path has been given to map database path"));
            ui->txtPath->setFocus();
            return;
        }
        // The question shows the canonical path, the same string that is stored below, so the user
        // confirms exactly what is written and not the text as typed.
        const QString question = datafolder::mapConfirmationText(ui->txtCompanyName->text(), ui->txtCompany->text(),
            newPath);
        if (!msg::askYesNo(question, QStringLiteral("Confirm Path"), msg::Icon::Exclamation))
            return;
        if (!OpenCompaniesDatabase())
            return;
        const qint64 companyId = ui->txtCompanyID->text().toLongLong();
        // The company as the window took it, which the list must still hold
        // as it was then; one it could not read is chosen again.
        if (loaded().isEmpty())
            throw records::ChangedByAnotherUser(QStringLiteral("company"));
        datafolder::mapCompanyPath(companyId, newPath, loaded());
        msg::show(QStringLiteral("Company has been mapped successfully"));
        // Reached only after the mapping succeeded; each refusal or error leaves the window open
        // with its boxes as they were.
        closeChildWindow(this);
    } catch (const records::ChangedByAnotherUser& refusal) {
        // The window keeps what it shows and the path typed; the company is
        // chosen again.
        msg::show(refusal.description(), msg::Buttons::Ok, msg::Icon::Critical);
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}
