/*
 * Binds the expense voucher form to its register definition; reading, totals and printing come
 * from the register frame, bound once setupUi() has made the widgets.
 */
#include "reports/cases/windows/frmExpenseVoucherRegister.h"
#include "ui_frmExpenseVoucherRegister.h"

#include "ui/WindowRegistry.h"

REGISTER_WINDOW(frmExpenseVoucherRegister);

frmExpenseVoucherRegister::frmExpenseVoucherRegister(QWidget* parent) : RegisterWindow(registers::ExpenseVoucherRegister(), parent), ui(new Ui::frmExpenseVoucherRegister)
{
    ui->setupUi(this);
    bindFrame(true);
}

frmExpenseVoucherRegister::~frmExpenseVoucherRegister()
{
    delete ui;
}
