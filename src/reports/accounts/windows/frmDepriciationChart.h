#pragma once
// The depreciation chart of the fixed-asset accounts for the financial year.
// A double-click on a row opens the account's ledger.

#include "ui/ChildWindow.h"

#include <memory>

namespace Ui {
class frmDepriciationChart;
}
class TextRowsModel;

class frmDepriciationChart : public ChildWindow {
    Q_OBJECT
public:
    explicit frmDepriciationChart(QWidget* parent = nullptr);
    ~frmDepriciationChart() override;

    void openWith(const OpenRequest& request) override;

    void OKClicked();
    void FillDepreciationList();
    // Opens the ledger of the row's account; nothing for an empty list.
    void lv1DblClick(int row);

    Ui::frmDepriciationChart* form() const { return ui.get(); }
    TextRowsModel* resultModel() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::frmDepriciationChart> ui;
    TextRowsModel* m_model = nullptr;
    bool m_placed = false;
};
