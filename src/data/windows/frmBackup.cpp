/*
 * Takes one backup from the choice of company and folder to its closing message. The create
 * handler checks the inputs, gets a grant from the user prompt and starts a worker, whose
 * percentages and end come back as callbacks to this window. The parts share m_running: it is set
 * before the worker starts and cleared first when it ends. While it is true the buttons are
 * disabled and confirmClose() refuses, so the callbacks still find their window.
 */
#include "data/windows/frmBackup.h"

#include "ui_frmBackup.h"

#include "ui/WindowRegistry.h"
#include "data/Backup.h"
#include "data/Companies.h"
#include "data/DbModule.h"
#include "data/windows/WorkerRun.h"
#include "platform/MessageBox.h"
#include "ui/WindowKeys.h"

#include <QFileDialog>

REGISTER_WINDOW_TRAITS(frmBackup, (WindowTraits{false, false}));

frmBackup::frmBackup(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmBackup)
{
    ui->setupUi(this);
    ui->Label3->hide();
    ui->ProgressBar1->hide();
    ui->fraUser->clearOnChange(ui->txtCompany);
    KeyPreview::install(this, ui->Command1);
    connect(ui->cmdSelectCompany, &QPushButton::clicked, this, [this] { cmdSelectCompany_Click(); });
    connect(ui->cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(ui->cmdCreateBackup, &QPushButton::clicked, this, [this] { cmdCreateBackup_Click(); });
    connect(ui->Command1, &QPushButton::clicked, this, [this] {
        if (!m_running)
            closeChildWindow(this);
    });
}

frmBackup::~frmBackup() = default;

void frmBackup::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // A show event comes each time the window is shown; m_placed keeps a later one from moving it
    // back to the corner.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 0));
    }
}

void frmBackup::cmdSelectCompany_Click()
{
    OpenRequest r;
    r.caller = this;
    r.callerCode = companies::kCallerBackup;
    WindowRegistry::open(QStringLiteral("frmSelectCompany"), r);
}

void frmBackup::cmdBrowse_Click()
{
    ui->txtPath->setText(QFileDialog::getExistingDirectory(this, QStringLiteral("Please select a folder")));
}

void frmBackup::setRunning(bool running)
{
    m_running = running;
    for (QPushButton* b : {ui->cmdSelectCompany, ui->cmdBrowse, ui->cmdCreateBackup, ui->Command1})
        b->setEnabled(!running);
    ui->fraUser->setEnabled(!running);
}

void frmBackup::Huffman_Progress(int Procent)
{
    ui->Label3->setText(QStringLiteral("Compressing Database"));
    ui->ProgressBar1->setValue(Procent);
    // Tests the bar's own value, not Procent: QProgressBar ignores a value outside its range, so
    // the saving text appears only once the bar really stands at 100.
    if (ui->ProgressBar1->value() == 100)
        ui->Label3->setText(QStringLiteral("Saving Compressed File ..."));
}

void frmBackup::cmdCreateBackup_Click()
{
    // The handler is public and can be called without the button, so disabling the button alone
    // would not stop a second run.
    if (m_running)
        return;
    if (ui->txtPath->text().isEmpty()) {
        msg::show(QStringLiteral("Select Backup File Path and then Click Create Backup Button..."), msg::Buttons::Ok,
            msg::Icon::Information, QStringLiteral("Select Backup Path ..."));
        return;
    }
    if (ui->txtCompany->text().isEmpty()) {
        msg::show(QStringLiteral("Select Company to backup"));
        return;
    }
    if (shared::SignedIn) {
        msg::show(QStringLiteral("First Close the Company"), msg::Buttons::Ok, msg::Icon::Critical);
        return;
    }
    // The folder and the file name are read into strings here because the worker must not touch
    // widgets; its lambda holds its own copies, the grant included, which outlive this function.
    const QString folder = ui->txtCompany->text();
    const std::optional<companyaccess::Grant> access = ui->fraUser->ask(folder);
    if (!access)
        return;
    ui->Label3->show();
    ui->ProgressBar1->show();
    const QString file = backup::backupFileName(ui->txtPath->text(), ui->txtCompanyID->text(), ui->txtCompanyName->text());
    // Must come before the start, or the end callback could clear the flag before it was ever set.
    setRunning(true);
    workerrun::start(
        this,
        [grant = *access, folder, file](const auto& progress) { backup::backupCompany(grant, folder, file, progress); },
        [this](int p) { Huffman_Progress(p); },
        [this](const std::exception* error) {
            // Cleared before anything else, since confirmClose() refuses as long as m_running is
            // true and the window is closed below.
            setRunning(false);
            // A finished backup shows a full bar under its message.
            ui->ProgressBar1->setValue(error ? 0 : 100);
            if (error) {
                msg::show(QString::number(msg::errorNumber(*error)) + QStringLiteral("\r\n")
                    + msg::errorDescription(*error));
            } else {
                msg::show(QStringLiteral("Your database is now Backed up and saved.\r\nRemember to Back your database "
                                         "everyday"),
                    msg::Buttons::Ok, msg::Icon::Information);
            }
            // Sent after a failure as well as a success, once the message call has returned and
            // before the window closes.
            emit finished();
            closeChildWindow(this);
        });
}
