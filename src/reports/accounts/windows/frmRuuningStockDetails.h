#pragma once
// The running stock window: a period, OK to list every case with its opening,
// addition, dues, receipts and closing, Print (report 701) and a row opening
// its case. A large period is listed and printed off the GUI thread
// (BackgroundBuild).

#include "reports/accounts/RunningStock.h"
#include "ui/ChildWindow.h"

class BackgroundBuild;

namespace Ui {
class frmRuuningStockDetails;
}

class frmRuuningStockDetails : public ChildWindow {
    Q_OBJECT
public:
    explicit frmRuuningStockDetails(QWidget* parent = nullptr);
    ~frmRuuningStockDetails() override;

    void openWith(const OpenRequest& request) override;

    // OK: a reversed period is refused with a message and the list stays; a
    // failing build shows the standard error box and keeps the list.
    void FillRunningStockList();
    void Print();
    void OpenSelectedCase();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::frmRuuningStockDetails* ui;
    BackgroundBuild* m_build;
    accountreports::Rows m_rows;
    QDate m_builtFrom;
    QDate m_builtTo;
    bool m_placed = false;
};
