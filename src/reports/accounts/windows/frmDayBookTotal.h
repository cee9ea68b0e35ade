#pragma once
// The day book window: the lines of a period voucher by voucher, with the
// search by account name or voucher type and amount, the totals, the
// drill-down to a voucher and the print (report 9). Both dates start on the
// last voucher date of the session; the list is built by OK and, after
// that, again at every activation of the window.

#include "ui/ChildWindow.h"

#include <QDate>
#include <memory>

namespace Ui {
class frmDayBookTotal;
}

namespace accountreports {
class DayBookRowsModel;
class OwnHandlers;
} // namespace accountreports

class frmDayBookTotal : public ChildWindow {
    Q_OBJECT
public:
    explicit frmDayBookTotal(QWidget* parent = nullptr);
    ~frmDayBookTotal() override;

    void openWith(const OpenRequest& request) override;

    void BuildDayBook();
    void Print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activated();

    Ui::frmDayBookTotal* ui;
    accountreports::DayBookRowsModel* m_model;
    std::unique_ptr<accountreports::OwnHandlers> m_own;
    QDate m_builtFrom;
    QDate m_builtTo;
    bool m_placed = false;
};
