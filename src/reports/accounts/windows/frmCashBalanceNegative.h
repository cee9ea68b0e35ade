#pragma once
// The daily cash balance: the cash account's balance at the end of each day
// of a period on which the books hold entries, only the negative or only
// the positive days or every day. OK builds the list; nothing else does. A
// cash account of many lines is read on a worker (BackgroundBuild: the
// pickers, the choice, OK and the list greyed meanwhile).

#include "ui/ChildWindow.h"

class BackgroundBuild;

namespace Ui {
class frmCashBalanceNegative;
}

class frmCashBalanceNegative : public ChildWindow {
    Q_OBJECT
public:
    explicit frmCashBalanceNegative(QWidget* parent = nullptr);
    ~frmCashBalanceNegative() override;

    void openWith(const OpenRequest& request) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ListCashBalances();

    Ui::frmCashBalanceNegative* ui;
    BackgroundBuild* m_build;
    bool m_placed = false;
};
