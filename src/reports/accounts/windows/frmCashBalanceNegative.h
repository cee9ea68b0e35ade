#pragma once
// The daily cash balance: the cash account's balance at the end of each day
// of a period on which the books hold entries, only the negative or only
// the positive days or every day. OK builds the list; nothing else does.

#include "ui/ChildWindow.h"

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
    bool m_placed = false;
};
