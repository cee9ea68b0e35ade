/*
 * Runs repair jobs on the open company's database, started by the window's buttons. Remove Null
 * goes through m_build to a worker and opens the company first if needed; the other jobs call
 * repair:: directly on the GUI thread and do not open the company themselves. The column upgrades
 * share upgrade(), where the button's name selects the columns to add.
 */
#include "data/windows/frmRemoveNull.h"

#include "ui_frmRemoveNull.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "data/Repair.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/BackgroundBuild.h"
#include "ui/WindowKeys.h"

#include <memory>

REGISTER_WINDOW(frmRemoveNull);

frmRemoveNull::frmRemoveNull(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmRemoveNull)
{
    ui->setupUi(this);
    ui->Text1->hide();
    ui->dtpDate->setDate(QDate(2013, 11, 18));
    // Remove Null rewrites every row of Voucher and Account: a worker does
    // it behind the busy sign, the buttons greyed meanwhile.
    m_build = new BackgroundBuild(this);
    // The close button is in the list too, so it cannot close the window under a running job. A
    // new button that touches the database belongs here as well, or it could start while the
    // worker is writing.
    m_build->setControls({ui->cmdRemoveNull, ui->cmdUpdate, ui->Command1, ui->Command2, ui->Command3, ui->Command4,
        ui->Command5, ui->cmdUpdatePDCDates, ui->cmdClose});
    connect(ui->cmdRemoveNull, &QPushButton::clicked, this, [this] { cmdRemoveNull_Click(); });
    // The text passed on is a key for repair::upgradeColumns, not a caption, so it must stay in
    // step with the names known there.
    connect(ui->cmdUpdate, &QPushButton::clicked, this, [this] { upgrade(QStringLiteral("cmdUpdate")); });
    connect(ui->Command1, &QPushButton::clicked, this, [this] { upgrade(QStringLiteral("Command1")); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { upgrade(QStringLiteral("Command2")); });
    connect(ui->Command3, &QPushButton::clicked, this, [this] { upgrade(QStringLiteral("Command3")); });
    connect(ui->Command4, &QPushButton::clicked, this, [this] { upgrade(QStringLiteral("Command4")); });
    connect(ui->Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(ui->cmdUpdatePDCDates, &QPushButton::clicked, this, [this] { cmdUpdatePDCDates_Click(); });
    // Close, or Esc; greyed with the others while a job runs.
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    KeyPreview::install(this, ui->cmdClose, {}, KeyPreview::Enter::Ignore);
}

frmRemoveNull::~frmRemoveNull() = default;

void frmRemoveNull::cmdRemoveNull_Click()
{
    // The open company stays as it is: opening it again would close it first
    // (its log copied into the file on the GUI thread).
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return;
    // Shared by the two callbacks below, which can run after this function has returned; each
    // holds its own pointer, which keeps the flag alive. It turns true only when a result arrives,
    // so a job that fails ends without the "OK".
    auto done = std::make_shared<bool>(false);
    m_build->runWriting<bool>(
        /*large=*/true,
        [] {
            // This runs on the worker, so it must not touch the window's controls; it needs only
            // the database's name.
            repair::RemoveNull(db::CompanyDatabase);
            return true;
        },
        [done](bool&) { *done = true; },
        [done] {
            if (*done)
                msg::show(QStringLiteral("OK"));
        });
}

void frmRemoveNull::upgrade(const QString& button)
{
    try {
        // The column lookup is inside the try as well, so an exception from either call is
        // reported and the "OK" is skipped.
        repair::AddVoucherColumns(db::CompanyDatabase, repair::upgradeColumns(button));
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    msg::show(QStringLiteral("OK"));
}

void frmRemoveNull::Command5_Click()
{
    try {
        repair::CheckWideIds(db::CompanyDatabase);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    msg::show(QStringLiteral("OK"));
}

void frmRemoveNull::cmdUpdatePDCDates_Click()
{
    try {
        const auto [filled, notDates] = repair::UpdatePdcDates(db::CompanyDatabase);
        Q_UNUSED(filled);
        const QString text = repair::notDatesText(notDates);
        // Only values that are no dates are reported: an empty text means there is nothing to say,
        // and the job ends silently, unlike the other buttons with their "OK".
        if (!text.isEmpty())
            msg::show(text);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}
