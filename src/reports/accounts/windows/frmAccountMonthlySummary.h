#pragma once
// The monthly summary of an account chosen through the finder list: one row
// per month with its debits, credits and the balance after it, the totals and
// the closing balance. A double-click opens the account's ledger; Print shows
// report 22. The lines of an account of many are read on a worker
// (BackgroundBuild: OK, Print and the list greyed meanwhile); naming another
// account drops a build still running.

#include "ui/ChildWindow.h"

class BackgroundBuild;

namespace Ui {
class frmAccountMonthlySummary;
}
class QKeyEvent;

class frmAccountMonthlySummary : public ChildWindow {
    Q_OBJECT
public:
    explicit frmAccountMonthlySummary(QWidget* parent = nullptr);
    ~frmAccountMonthlySummary() override;

    Ui::frmAccountMonthlySummary* form() const { return ui; }

    void OkClicked();
    void PrintClicked();
    void OpenLedger();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::frmAccountMonthlySummary* ui;
    BackgroundBuild* m_build;
    bool m_placed = false;
};
