#pragma once
// The cash and bank book window: a cash or bank account found by the account
// search box, a period, OK to build the book (again at every return to the
// window once an account is chosen), the drill-down to a row's voucher and
// the print (report 47).

#include "reports/accounts/DayBookLines.h"
#include "ui/ChildWindow.h"

#include <QDate>
#include <memory>

namespace Ui {
class frmCashBook;
}

namespace accountreports {
class AccountSearchBox;
class DayBookRowsModel;
class OwnHandlers;
} // namespace accountreports

class frmCashBook : public ChildWindow {
    Q_OBJECT
public:
    explicit frmCashBook(QWidget* parent = nullptr);
    ~frmCashBook() override;

    void openWith(const OpenRequest& request) override;

    void OK();
    void Print();

    accountreports::AccountSearchBox* searchBox() const { return m_search; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activated();
    void dateChanged();

    Ui::frmCashBook* ui;
    accountreports::DayBookRowsModel* m_model;
    accountreports::AccountSearchBox* m_search;
    std::unique_ptr<accountreports::OwnHandlers> m_own;
    // What the last build was made for: the printout's heading.
    QString m_builtName;
    QString m_builtOpBal;
    QString m_builtDC;
    QDate m_builtFrom;
    QDate m_builtTo;
    bool m_placed = false;
};
