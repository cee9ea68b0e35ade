#include "data/windows/frmRemoveNull.h"

#include "ui_frmRemoveNull.h"

#include "app/WindowRegistry.h"
#include "data/DbModule.h"
#include "data/Repair.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

REGISTER_WINDOW(frmRemoveNull);

frmRemoveNull::frmRemoveNull(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmRemoveNull)
{
    ui->setupUi(this);
    ui->Text1->hide();
    ui->dtpDate->setDate(QDate(2013, 11, 18));
    connect(ui->cmdRemoveNull, &QPushButton::clicked, this, [this] { cmdRemoveNull_Click(); });
    connect(ui->cmdUpdate, &QPushButton::clicked, this, [this] { upgrade(QStringLiteral("cmdUpdate")); });
    connect(ui->Command1, &QPushButton::clicked, this, [this] { upgrade(QStringLiteral("Command1")); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { upgrade(QStringLiteral("Command2")); });
    connect(ui->Command3, &QPushButton::clicked, this, [this] { upgrade(QStringLiteral("Command3")); });
    connect(ui->Command4, &QPushButton::clicked, this, [this] { upgrade(QStringLiteral("Command4")); });
    connect(ui->Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(ui->cmdUpdatePDCDates, &QPushButton::clicked, this, [this] { cmdUpdatePDCDates_Click(); });
}

frmRemoveNull::~frmRemoveNull() = default;

void frmRemoveNull::cmdRemoveNull_Click()
{
    if (!OpenCompanyDatabase())
        return;
    try {
        repair::RemoveNull(db::CompanyDatabase);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    msg::show(QStringLiteral("OK"));
}

void frmRemoveNull::upgrade(const QString& button)
{
    try {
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
        if (!text.isEmpty())
            msg::show(text);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}
