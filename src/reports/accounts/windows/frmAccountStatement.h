#pragma once
// The account statement window: an account of the cash, bank and party
// groups found by the account search box, a period, OK to build the
// statement (again at every activation once an account is chosen), the
// drill-down to a listed voucher and the print (report 15).

#include "reports/accounts/AccountStatement.h"
#include "ui/ChildWindow.h"

#include <QDate>
#include <memory>

namespace Ui {
class frmAccountStatement;
}

namespace accountreports {
class AccountSearchBox;
class DayBookRowsModel;
class OwnHandlers;
} // namespace accountreports

class frmAccountStatement : public ChildWindow {
    Q_OBJECT
public:
    explicit frmAccountStatement(QWidget* parent = nullptr);
    ~frmAccountStatement() override;

    void openWith(const OpenRequest& request) override;

    void OK();
    void Print();

    accountreports::AccountSearchBox* searchBox() const { return m_search; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activated();
    void dateChanged();

    Ui::frmAccountStatement* ui;
    accountreports::DayBookRowsModel* m_model;
    accountreports::AccountSearchBox* m_search;
    std::unique_ptr<accountreports::OwnHandlers> m_own;
    accountreports::Statement m_statement;
    QDate m_builtFrom;
    QDate m_builtTo;
    bool m_placed = false;
};
