/*
 * Sets up the installment receipt register by passing its description to RegisterWindow and
 * binding the form; it overrides no reading or printing, so both follow the base class.
 */
#include "reports/cases/windows/frmInstallmentReceiptRegister.h"
#include "ui_frmInstallmentReceiptRegister.h"

#include "ui/WindowRegistry.h"
#include "ui/PageBar.h"

REGISTER_WINDOW(frmInstallmentReceiptRegister);

frmInstallmentReceiptRegister::frmInstallmentReceiptRegister(QWidget* parent) : RegisterWindow(registers::InstallmentReceiptRegister(), parent), ui(new Ui::frmInstallmentReceiptRegister)
{
    ui->setupUi(this);
    ui->fraWindow->setCaption(QStringLiteral("Watch Window No. :"));
    bindFrame(false);
}

frmInstallmentReceiptRegister::~frmInstallmentReceiptRegister()
{
    delete ui;
}
