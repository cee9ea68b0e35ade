/*
 * Gives the register frame the closed-case definition and this form's widgets, which setupUi()
 * creates before bindFrame() runs; listing and printing are left to the frame.
 */
#include "reports/cases/windows/frmClosedCaseRegister.h"
#include "ui_frmClosedCaseRegister.h"

#include "ui/WindowRegistry.h"

REGISTER_WINDOW(frmClosedCaseRegister);

frmClosedCaseRegister::frmClosedCaseRegister(QWidget* parent) : RegisterWindow(registers::ClosedCaseRegister(), parent), ui(new Ui::frmClosedCaseRegister)
{
    ui->setupUi(this);
    bindFrame(true);
}

frmClosedCaseRegister::~frmClosedCaseRegister()
{
    delete ui;
}
