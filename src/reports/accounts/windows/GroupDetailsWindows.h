#pragma once
// The four group windows, opened by the drill-down openers only.
#include "reports/accounts/windows/TrialBalanceWindow.h"

// The accounts of a group tree as on a date (OpenGroupDetails).
class frmAccountsGroupDetails : public TrialBalanceWindow {
public:
    explicit frmAccountsGroupDetails(QWidget* parent = nullptr);
};

// The groups of a tree with their accounts as on a date (OpenPrimaryGroupDetails).
class frmPrimaryGroupDetails : public TrialBalanceWindow {
public:
    explicit frmPrimaryGroupDetails(QWidget* parent = nullptr);
};

// The opening balances of a group tree (OpenGroupOpening).
class frmAccountsGroupOpening : public TrialBalanceWindow {
public:
    explicit frmAccountsGroupOpening(QWidget* parent = nullptr);
};

// The groups of a tree with their opening balances (OpenPrimaryGroupOpening).
class frmPrimaryGroupOpening : public TrialBalanceWindow {
public:
    explicit frmPrimaryGroupOpening(QWidget* parent = nullptr);
};
