#pragma once
// The ledger of one account: opened by OpenLedgerOfAccount (the drill-downs
// of the other reports) with the account in OpenRequest::recordId, its name
// in extra "AccountName" and the header in capitals. A second opening while
// the window is open replaces the account and keeps the user's dates.

#include "reports/accounts/windows/LedgerWindowBase.h"

namespace Ui {
class frmLedgerModify2;
}

class frmLedgerModify2 : public LedgerWindowBase {
    Q_OBJECT
public:
    explicit frmLedgerModify2(QWidget* parent = nullptr);
    ~frmLedgerModify2() override;

    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;

    Ui::frmLedgerModify2* form() const { return ui; }

private:
    void takeAccount(const OpenRequest& request);

    Ui::frmLedgerModify2* ui;
};
