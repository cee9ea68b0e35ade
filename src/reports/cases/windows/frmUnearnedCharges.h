#pragma once
// The unearned hire charges of every case over a period; Print draws report 703.

#include "reports/cases/windows/PeriodSummaryWindow.h"

namespace Ui {
class frmUnearnedCharges;
}

class frmUnearnedCharges : public PeriodSummaryWindow {
    Q_OBJECT
public:
    explicit frmUnearnedCharges(QWidget* parent = nullptr);
    ~frmUnearnedCharges() override;

    Ui::frmUnearnedCharges* form() const { return ui; }

private:
    Ui::frmUnearnedCharges* ui;
};
