#pragma once
// The opening stock list window: OK lists every item with its opening
// quantity and value and totals the values; Print writes report 87.

#include "reports/accounts/windows/StockListWindow.h"

namespace Ui {
class frmOpeningStock;
}

class frmOpeningStock : public StockListWindow {
    Q_OBJECT
public:
    explicit frmOpeningStock(QWidget* parent = nullptr);
    ~frmOpeningStock() override;

    void OK() override;
    void Print() override;

private:
    Ui::frmOpeningStock* ui;
};
