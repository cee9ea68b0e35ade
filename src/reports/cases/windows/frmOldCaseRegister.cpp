/*
 * Sets up the old-case register from its description; listing and printing are left to
 * RegisterWindow, and bindFrame() follows setupUi(), which makes the widgets.
 */
#include "reports/cases/windows/frmOldCaseRegister.h"
#include "ui_frmOldCaseRegister.h"

#include "ui/WindowRegistry.h"

REGISTER_WINDOW(frmOldCaseRegister);

frmOldCaseRegister::frmOldCaseRegister(QWidget* parent) : RegisterWindow(registers::OldCaseRegister(), parent), ui(new Ui::frmOldCaseRegister)
{
    ui->setupUi(this);
    bindFrame(true);
}

frmOldCaseRegister::~frmOldCaseRegister()
{
    delete ui;
}
