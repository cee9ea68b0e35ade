#pragma once
// The handy cash book window: a cash or bank account found by the account
// search box, a period, the days with entries or every day, OK to build the
// book (again at every return to the window once an account is chosen) and
// the print (report 92). Its rows open no voucher.

#include "reports/accounts/DayBookLines.h"
#include "ui/ChildWindow.h"

#include <QDate>
#include <memory>

namespace Ui {
class frmHandyCashBook;
}

namespace accountreports {
class AccountSearchBox;
class DayBookRowsModel;
class OwnHandlers;
} // namespace accountreports

class frmHandyCashBook : public ChildWindow {
    Q_OBJECT
public:
    explicit frmHandyCashBook(QWidget* parent = nullptr);
    ~frmHandyCashBook() override;

    void openWith(const OpenRequest& request) override;

    void OK();
    void Print();

    accountreports::AccountSearchBox* searchBox() const { return m_search; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activated();
    void dateChanged();

    Ui::frmHandyCashBook* ui;
    accountreports::DayBookRowsModel* m_model;
    accountreports::AccountSearchBox* m_search;
    std::unique_ptr<accountreports::OwnHandlers> m_own;
    // What the last build was made for: the printout's heading.
    QDate m_builtFrom;
    QDate m_builtTo;
    bool m_placed = false;
};
