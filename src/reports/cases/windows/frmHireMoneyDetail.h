#pragma once
// The hire money details of every case over a period (a reversed period is
// refused, as by every register). Print draws report 702.

#include "reports/cases/windows/PeriodSummaryWindow.h"

namespace Ui {
class frmHireMoneyDetail;
}

class frmHireMoneyDetail : public PeriodSummaryWindow {
    Q_OBJECT
public:
    explicit frmHireMoneyDetail(QWidget* parent = nullptr);
    ~frmHireMoneyDetail() override;

    Ui::frmHireMoneyDetail* form() const { return ui; }

private:
    Ui::frmHireMoneyDetail* ui;
};
