#pragma once
// The installment plan window: shows the stored installment plan of one case,
// found by the case number typed (a new or an old case), with the column
// totals, and prints it as report 101 through the report viewer. It writes
// nothing but the printing work table.
//
// OK is enabled by any change of the case number and disabled after each
// look-up, found or not; a number that matches no case says so and leaves the
// case shown as it was. Enter moves on to the next control, Esc closes.

#include "ui/ChildWindow.h"

namespace Ui {
class frmInstallmentPlan1;
}

class frmInstallmentPlan1 : public ChildWindow {
    Q_OBJECT
public:
    explicit frmInstallmentPlan1(QWidget* parent = nullptr);
    ~frmInstallmentPlan1() override;

    void openWith(const OpenRequest& request) override;

    Ui::frmInstallmentPlan1* form() const { return ui; }

    // True when the case was found and shown.
    bool OKClicked();
    void PrintClicked();
    void LoadInstallmentList();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::frmInstallmentPlan1* ui;
    QString m_shownCaseNo; // the case number the case shown was found by
    bool m_placed = false;
};
