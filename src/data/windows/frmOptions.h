#pragma once
// The company options window: the settings of the Options row.

#include "data/CompanyOptions.h"
#include "ui/ChildWindow.h"

namespace Ui {
class frmOptions;
}

class frmOptions : public ChildWindow {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    void openWith(const OpenRequest& request) override;

    // What the controls show now, with the two carried values.
    companyoptions::Form form() const;

private:
    void ClearTextBoxes();
    void ShowOptionsRow(const companyoptions::Form& form);
    void updateClicked();

    Ui::frmOptions* ui;
    QString m_closingStockValuation; // remembered, not shown; empty = none
    QString m_openingStockValuation;
};
