#pragma once
// The account statement window: an account of the cash, bank and party
// groups found by the account search box, a period, OK to build the
// statement (again at every activation once an account is chosen), the
// drill-down to a listed voucher and the print (report 15).

#include "reports/accounts/AccountStatement.h"
#include "reports/accounts/windows/AccountBookWindowBase.h"

namespace Ui {
class frmAccountStatement;
}

class frmAccountStatement : public AccountBookWindowBase {
    Q_OBJECT
public:
    explicit frmAccountStatement(QWidget* parent = nullptr);
    ~frmAccountStatement() override;

    void OK() override;
    void Print() override;

private:
    Ui::frmAccountStatement* ui;
    accountreports::Statement m_statement;
};
