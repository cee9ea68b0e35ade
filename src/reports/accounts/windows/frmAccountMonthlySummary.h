#pragma once
// The monthly summary of an account chosen through the finder list: one row
// per month with its debits, credits and the balance after it, the totals and
// the closing balance. A double-click opens the account's ledger; Print shows
// report 22.

#include "ui/ChildWindow.h"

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
    bool m_placed = false;
};
