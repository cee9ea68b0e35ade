#pragma once
// The old-case register: the running cases of a period of the session, with
// their totals and the closing date of the selected case; the list follows
// the typing in the search box; Print draws report 105.

#include "reports/cases/windows/RegisterWindow.h"

namespace Ui {
class frmOldCaseRegister;
}

class frmOldCaseRegister : public RegisterWindow {
    Q_OBJECT
public:
    explicit frmOldCaseRegister(QWidget* parent = nullptr);
    ~frmOldCaseRegister() override;

    Ui::frmOldCaseRegister* form() const { return ui; }

private:
    Ui::frmOldCaseRegister* ui;
};
