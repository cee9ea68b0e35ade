#pragma once
// The cash and bank book window: a cash or bank account found by the account
// search box, a period, OK to build the book (again at every return to the
// window once an account is chosen), the drill-down to a row's voucher and
// the print (report 47).

#include "reports/accounts/DayBookLines.h"
#include "reports/accounts/windows/AccountBookWindowBase.h"

namespace Ui {
class frmCashBook;
}

class frmCashBook : public AccountBookWindowBase {
    Q_OBJECT
public:
    explicit frmCashBook(QWidget* parent = nullptr);
    ~frmCashBook() override;

    void OK() override;
    void Print() override;

private:
    Ui::frmCashBook* ui;
    // What the last build was made for: the printout's heading.
    QString m_builtName;
    QString m_builtOpBal;
    QString m_builtDC;
};
