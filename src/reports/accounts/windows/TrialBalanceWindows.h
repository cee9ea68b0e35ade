#pragma once
// The six trial-balance windows, each its form over the frame.
#include "reports/accounts/windows/TrialBalanceWindow.h"

// Closing trial balance (Display > Trial Balance).
class frmTrialBalance : public TrialBalanceWindow {
public:
    explicit frmTrialBalance(QWidget* parent = nullptr);
};

// Closing trial balance under every group.
class frmTrialBalanceGrouped : public TrialBalanceWindow {
public:
    explicit frmTrialBalanceGrouped(QWidget* parent = nullptr);
};

// Opening trial balance: balances before the report date.
class frmTrialBalanceOpening : public TrialBalanceWindow {
public:
    explicit frmTrialBalanceOpening(QWidget* parent = nullptr);
};

// Opening trial balance by primary group.
class frmTrialBalanceOpeningGrouped : public TrialBalanceWindow {
public:
    explicit frmTrialBalanceOpeningGrouped(QWidget* parent = nullptr);
};

// Balances as on two dates side by side.
class frmTrialBalanceConsolidated : public TrialBalanceWindow {
public:
    explicit frmTrialBalanceConsolidated(QWidget* parent = nullptr);
};

// The consolidated trial balance under every group.
class frmTrialBalanceConsolidatedGrouped : public TrialBalanceWindow {
public:
    explicit frmTrialBalanceConsolidatedGrouped(QWidget* parent = nullptr);
};
