#pragma once
// The handy cash book window: a cash or bank account found by the account
// search box, a period, the days with entries or every day, OK to build the
// book (again at every return to the window once an account is chosen) and
// the print (report 92). Its rows open no voucher.

#include "reports/accounts/DayBookLines.h"
#include "reports/accounts/windows/AccountBookWindowBase.h"

namespace Ui {
class frmHandyCashBook;
}

class frmHandyCashBook : public AccountBookWindowBase {
    Q_OBJECT
public:
    explicit frmHandyCashBook(QWidget* parent = nullptr);
    ~frmHandyCashBook() override;

    void openWith(const OpenRequest& request) override;
    void OK() override;
    QString ownInputs() const override;
    void Print() override;

private:
    Ui::frmHandyCashBook* ui;
};
