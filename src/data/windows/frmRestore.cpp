/*
 * Replaces a company's database with a chosen backup. cmdRestore_Click goes through its checks and
 * questions in order (company, file, nobody signed in, confirmation, digest, credentials) and
 * stops at the first that fails, before the restore starts. backup::restoreCompany then runs on a
 * worker, its percentages come back through Huffman_Progress, and the end handler either closes
 * the window or readies it for another try. In between, m_running keeps a second restore from
 * starting and the Exit button from closing the window.
 */
#include "data/windows/frmRestore.h"

#include "ui_frmRestore.h"

#include "ui/WindowRegistry.h"
#include "data/Backup.h"
#include "data/Companies.h"
#include "data/CompanyAccess.h"
#include "data/DbModule.h"
#include "data/windows/WorkerRun.h"
#include "platform/MessageBox.h"
#include "ui/WindowKeys.h"

#include <QFileDialog>
#include <QFileInfo>

#include <memory>

REGISTER_WINDOW_TRAITS(frmRestore, (WindowTraits{false, false}));

frmRestore::frmRestore(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmRestore)
{
    ui->setupUi(this);
    ui->Label3->hide();
    ui->ProgressBar1->hide();
    // A user name and password belong to one company, so they are cleared when another company is
    // put in the box.
    ui->fraUser->clearOnChange(ui->txtCompany);
    KeyPreview::install(this, ui->cmdExit);
    connect(ui->cmdSelectCompany, &QPushButton::clicked, this, [this] { cmdSelectCompany_Click(); });
    connect(ui->cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(ui->cmdRestore, &QPushButton::clicked, this, [this] { cmdRestore_Click(); });
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] {
        // The worker's handlers hold a plain pointer to this window and use its controls, so the
        // window has to outlive the run.
        if (!m_running)
            closeChildWindow(this);
    });
}

frmRestore::~frmRestore() = default;

void frmRestore::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 0));
    }
}

void frmRestore::cmdSelectCompany_Click()
{
    OpenRequest r;
    r.caller = this;
    r.callerCode = companies::kCallerRestore;
    WindowRegistry::open(QStringLiteral("frmSelectCompany"), r);
}

void frmRestore::cmdBrowse_Click()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Select Backed Up File"), QString(),
        QStringLiteral("Backup files (*.bk);;All files (*)"));
    // A cancelled dialog returns an empty string; the file chosen earlier then stays in the box.
    if (!file.isEmpty())
        ui->txtFile->setText(file);
}

void frmRestore::setRunning(bool running)
{
    m_running = running;
    for (QPushButton* b : {ui->cmdSelectCompany, ui->cmdBrowse, ui->cmdRestore, ui->cmdExit})
        b->setEnabled(!running);
    ui->fraUser->setEnabled(!running);
}

void frmRestore::Huffman_Progress(int Procent)
{
    ui->Label3->setText(QStringLiteral("Compressing Database"));
    ui->ProgressBar1->setValue(Procent);
    // The value is read back from the bar, which ignores numbers outside its range. At 99 the
    // first caption stays; once the bar stands at 100 the second one replaces it.
    if (ui->ProgressBar1->value() == 100)
        ui->Label3->setText(QStringLiteral("Saving Compressed File ..."));
}

void frmRestore::cmdRestore_Click()
{
    if (m_running)
        return;
    if (ui->txtCompany->text().isEmpty()) {
        msg::show(QStringLiteral("Select Company to restore"));
        return;
    }
    if (ui->txtFile->text().isEmpty()) {
        msg::show(QStringLiteral("Select Backup File Path and then Click Restore Button..."), msg::Buttons::Ok,
            msg::Icon::Information, QStringLiteral("Select Path ..."));
        return;
    }
    // Any sign-in blocks the restore, not just one to the selected company, so no company is in
    // use by this program while a database file is being replaced.
    if (shared::SignedIn) {
        msg::show(QStringLiteral("First Close the Company"), msg::Buttons::Ok, msg::Icon::Critical);
        return;
    }
    // Both texts are copied before the first question, so the paths the user confirms are the ones
    // restored, and the worker never has to read a control.
    const QString folder = ui->txtCompany->text();
    const QString file = ui->txtFile->text();
    if (!msg::askYesNo(QStringLiteral("The database of the company %1 (%2) will be replaced by the backup %3.\r\r"
                                      "Do you want to restore it?")
                           .arg(ui->txtCompanyName->text(), folder, file)))
        return;
    // A backup without a digest is restored only when the user accepts that
    // its content cannot be verified.
    backup::Unverified unverified = backup::Unverified::Refuse;
    try {
        // A path that is no file skips this question and is left to restoreCompany. A backup with
        // a digest keeps Refuse; one without becomes Accept only after a Yes, and a No ends the
        // restore here.
        if (QFileInfo(file).isFile() && !backup::readTrailer(file).present) {
            if (!msg::askYesNo(backup::unverifiedQuestion(file), QString(), msg::Icon::Exclamation))
                return;
            unverified = backup::Unverified::Accept;
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    // The credentials are those of a user of the company whose database is
    // replaced, or, when it cannot be read, of the backup put in its place.
    const std::optional<companyaccess::Grant> access = ui->fraUser->askForRestore(folder);
    // Without a grant the restore stops here; the bar is still hidden and the buttons are still
    // enabled, so nothing has to be put back.
    if (!access)
        return;
    ui->Label3->show();
    ui->ProgressBar1->show();
    setRunning(true);
    // The worker fills this and the end handler reads it after this function has returned, hence
    // the shared pointer. It is read only when no error came back.
    auto restored = std::make_shared<backup::Restored>();
    // The grant, the paths and the digest choice are captured by value, since the locals are gone
    // by the time the worker uses them.
    workerrun::start(
        this,
        [grant = *access, file, folder, unverified, restored](const auto& progress) {
            *restored = backup::restoreCompany(grant, file, folder, unverified, progress);
        },
        [this](int p) { Huffman_Progress(p); },
        [this, restored](const std::exception* error) {
            // Comes first on both outcomes, so the buttons work again whatever happened; skipping
            // it on a failure would leave the window unable to close by its Exit button.
            setRunning(false);
            if (error) {
                // Nothing was restored: no bar or status of a restore under way stays.
                ui->ProgressBar1->hide();
                ui->Label3->hide();
                ui->ProgressBar1->setValue(0);
                // A refusal says what was refused and why; a failure is the
                // program's error.
                const long number = msg::errorNumber(*error);
                // These three numbers are refusals with a text of their own, shown as a warning;
                // any other number goes through the standard error message.
                if (number == companyaccess::kNotThisCompany || number == backup::kUnverifiedBackup
                    || number == backup::kCompanyInUse)
                    msg::show(msg::errorDescription(*error), msg::Buttons::Ok, msg::Icon::Exclamation);
                else
                    msg::standardError(*error);
                emit finished();
                // The window stays open after a failure, with the company and file still filled in
                // for another try.
                return;
            }
            // Set directly, because the last percentage reported may have been below 100.
            ui->ProgressBar1->setValue(100);
            // Where the database it replaced is kept.
            msg::show(backup::restoredText(*restored), msg::Buttons::Ok, msg::Icon::Information);
            // Emitted before the window is closed, while the object surely still exists; the
            // failure path emits it too, so a listener hears of the end either way.
            emit finished();
            closeChildWindow(this);
        });
}
