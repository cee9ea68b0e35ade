#pragma once
// The ledger window: the ledger of one account between two dates, the
// account chosen by name through the finder list or by a case number (the
// case's party). Opened by the main menu's "&Ledger".

#include "reports/accounts/windows/LedgerWindowBase.h"

namespace Ui {
class frmLedger2;
}

class frmLedger2 : public LedgerWindowBase {
    Q_OBJECT
public:
    explicit frmLedger2(QWidget* parent = nullptr);
    ~frmLedger2() override;

    Ui::frmLedger2* form() const { return ui; }

    // Enter or Tab in the case-number box; false when no case has the number
    // (the focus then stays in the box).
    bool LookUpCaseNo();

protected:
    bool ownKey(QKeyEvent* key) override;

private:
    Ui::frmLedger2* ui;
};
