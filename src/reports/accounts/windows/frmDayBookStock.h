#pragma once
// The inventory day book window: OK lists the stored item and bill lines of
// the period (a year's read off the GUI thread); Print writes report 17; a
// row opens its voucher.

#include "reports/accounts/windows/StockListWindow.h"

namespace Ui {
class frmDayBookStock;
}

class frmDayBookStock : public StockListWindow {
    Q_OBJECT
public:
    explicit frmDayBookStock(QWidget* parent = nullptr);
    ~frmDayBookStock() override;

    void OK() override;
    void Print() override;
    void openWith(const OpenRequest& request) override;

protected:
    void drillDown(const QString& key) override;

private:
    Ui::frmDayBookStock* ui;
};
