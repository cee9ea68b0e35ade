#pragma once
// The installment receipt register: the receipts of a period of the session,
// narrowed by two search pairs, one page of 18 at a time ("Enable Fast
// Search") or all at once; Print draws report 104 over the rows shown.

#include "reports/cases/windows/RegisterWindow.h"

namespace Ui {
class frmInstallmentReceiptRegister;
}

class frmInstallmentReceiptRegister : public RegisterWindow {
    Q_OBJECT
public:
    explicit frmInstallmentReceiptRegister(QWidget* parent = nullptr);
    ~frmInstallmentReceiptRegister() override;

    Ui::frmInstallmentReceiptRegister* form() const { return ui; }

private:
    Ui::frmInstallmentReceiptRegister* ui;
};
