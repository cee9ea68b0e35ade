#pragma once
// The closed-case register: the case closures of a period of the session with
// their refunds and rebates; the label under the list shows the closing date
// of the selected closure's case; Print draws report 704.

#include "reports/cases/windows/RegisterWindow.h"

namespace Ui {
class frmClosedCaseRegister;
}

class frmClosedCaseRegister : public RegisterWindow {
    Q_OBJECT
public:
    explicit frmClosedCaseRegister(QWidget* parent = nullptr);
    ~frmClosedCaseRegister() override;

    Ui::frmClosedCaseRegister* form() const { return ui; }

private:
    Ui::frmClosedCaseRegister* ui;
};
