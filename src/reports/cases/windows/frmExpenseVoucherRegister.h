#pragma once
// The expense voucher register: the charges raised against case installments
// in a period of the session, with the four charge totals; Print draws
// report 105.

#include "reports/cases/windows/RegisterWindow.h"

namespace Ui {
class frmExpenseVoucherRegister;
}

class frmExpenseVoucherRegister : public RegisterWindow {
    Q_OBJECT
public:
    explicit frmExpenseVoucherRegister(QWidget* parent = nullptr);
    ~frmExpenseVoucherRegister() override;

    Ui::frmExpenseVoucherRegister* form() const { return ui; }

private:
    Ui::frmExpenseVoucherRegister* ui;
};
