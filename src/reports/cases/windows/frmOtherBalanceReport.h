#pragma once
// The overall balance report: case, ledger and contingency balances of every case at both ends of a period, with the six totals; Print draws report 705.

#include "reports/cases/windows/PeriodSummaryWindow.h"

namespace Ui {
class frmOtherBalanceReport;
}

class frmOtherBalanceReport : public PeriodSummaryWindow {
    Q_OBJECT
public:
    explicit frmOtherBalanceReport(QWidget* parent = nullptr);
    ~frmOtherBalanceReport() override;

    Ui::frmOtherBalanceReport* form() const { return ui; }

private:
    Ui::frmOtherBalanceReport* ui;
};
