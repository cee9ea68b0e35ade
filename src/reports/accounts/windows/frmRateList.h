#pragma once
// The rate list window: OK lists every item with its sale price and unit;
// Print writes report 21 as on the report date; a row opens the item's
// opening stock.

#include "reports/accounts/windows/StockListWindow.h"

namespace Ui {
class frmRateList;
}

class frmRateList : public StockListWindow {
    Q_OBJECT
public:
    explicit frmRateList(QWidget* parent = nullptr);
    ~frmRateList() override;

    void OK() override;
    void Print() override;
    void openWith(const OpenRequest& request) override;

protected:
    void drillDown(const QString& key) override;

private:
    Ui::frmRateList* ui;
};
