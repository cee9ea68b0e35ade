#pragma once
// The bill register: the salesman bills of a period, of every session,
// narrowed by the salesman's name and the bill number (both boxes drop quote
// characters as they are typed); Print exports the list to a spreadsheet.

#include "reports/cases/windows/RegisterWindow.h"

namespace Ui {
class frmBillRegister;
}

class frmBillRegister : public RegisterWindow {
    Q_OBJECT
public:
    explicit frmBillRegister(QWidget* parent = nullptr);
    ~frmBillRegister() override;

    Ui::frmBillRegister* form() const { return ui; }

protected:
    void exportList() override;
    bool printErrorHasTrailingBlank() const override { return false; }

private:
    Ui::frmBillRegister* ui;
};
