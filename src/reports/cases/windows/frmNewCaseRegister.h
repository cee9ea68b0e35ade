#pragma once
// The new-case register: the new and running cases of a period of the session, all,
// present or closed ones, with their totals and the closing date of the
// selected case; Print exports the list to a spreadsheet. The list changes
// only at OK; Refresh only empties the search box.

#include "reports/cases/windows/RegisterWindow.h"

namespace Ui {
class frmNewCaseRegister;
}

class frmNewCaseRegister : public RegisterWindow {
    Q_OBJECT
public:
    explicit frmNewCaseRegister(QWidget* parent = nullptr);
    ~frmNewCaseRegister() override;

    Ui::frmNewCaseRegister* form() const { return ui; }

protected:
    registers::Query currentQuery() const override;
    void exportList() override;

private:
    Ui::frmNewCaseRegister* ui;
};
