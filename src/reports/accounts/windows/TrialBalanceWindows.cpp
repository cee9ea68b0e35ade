/*
 * Makes the six trial-balance windows out of the common frame: each constructor gives the base
 * class its report kind and then lays its own Designer form over it. The pairing of kind and form
 * is all that differs; the behaviour is in TrialBalanceWindow.
 */
#include "reports/accounts/windows/TrialBalanceWindows.h"

#include "ui_frmTrialBalance.h"
#include "ui_frmTrialBalanceGrouped.h"
#include "ui_frmTrialBalanceOpening.h"
#include "ui_frmTrialBalanceOpeningGrouped.h"
#include "ui_frmTrialBalanceConsolidated.h"
#include "ui_frmTrialBalanceConsolidatedGrouped.h"

#include "ui/WindowRegistry.h"

using trialbalance::Report;

REGISTER_WINDOW(frmTrialBalance);
REGISTER_WINDOW(frmTrialBalanceGrouped);
REGISTER_WINDOW(frmTrialBalanceOpening);
REGISTER_WINDOW(frmTrialBalanceOpeningGrouped);
REGISTER_WINDOW(frmTrialBalanceConsolidated);
REGISTER_WINDOW(frmTrialBalanceConsolidatedGrouped);

// The report kind must reach the base before setUpForm() runs, since bindControls() picks the
// columns and the title label by it.
frmTrialBalance::frmTrialBalance(QWidget* parent) : TrialBalanceWindow(Report::Closing, parent)
{
    // The form object lasts only for this call; its widgets become children of the window, where
    // they are found by name.
    setUpForm<Ui::frmTrialBalance>();
}

frmTrialBalanceGrouped::frmTrialBalanceGrouped(QWidget* parent) : TrialBalanceWindow(Report::ClosingGrouped, parent)
{
    setUpForm<Ui::frmTrialBalanceGrouped>();
}

frmTrialBalanceOpening::frmTrialBalanceOpening(QWidget* parent) : TrialBalanceWindow(Report::Opening, parent)
{
    setUpForm<Ui::frmTrialBalanceOpening>();
}

frmTrialBalanceOpeningGrouped::frmTrialBalanceOpeningGrouped(QWidget* parent) : TrialBalanceWindow(Report::OpeningGrouped, parent)
{
    setUpForm<Ui::frmTrialBalanceOpeningGrouped>();
}

frmTrialBalanceConsolidated::frmTrialBalanceConsolidated(QWidget* parent) : TrialBalanceWindow(Report::Consolidated, parent)
{
    setUpForm<Ui::frmTrialBalanceConsolidated>();
}

frmTrialBalanceConsolidatedGrouped::frmTrialBalanceConsolidatedGrouped(QWidget* parent) : TrialBalanceWindow(Report::ConsolidatedGrouped, parent)
{
    setUpForm<Ui::frmTrialBalanceConsolidatedGrouped>();
}
