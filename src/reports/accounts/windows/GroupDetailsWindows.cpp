/*
 * Defines four group windows that differ in two things alone, the Report value given to
 * TrialBalanceWindow and the form it is set up with.
 */
#include "reports/accounts/windows/GroupDetailsWindows.h"

#include "ui_frmAccountsGroupDetails.h"
#include "ui_frmPrimaryGroupDetails.h"
#include "ui_frmAccountsGroupOpening.h"
#include "ui_frmPrimaryGroupOpening.h"

#include "ui/WindowRegistry.h"

using trialbalance::Report;

// Each class needs its own registration.
REGISTER_WINDOW(frmAccountsGroupDetails);
REGISTER_WINDOW(frmPrimaryGroupDetails);
REGISTER_WINDOW(frmAccountsGroupOpening);
REGISTER_WINDOW(frmPrimaryGroupOpening);

frmAccountsGroupDetails::frmAccountsGroupDetails(QWidget* parent) : TrialBalanceWindow(Report::GroupDetails, parent)
{
    // The form must be the one laid out for the Report passed above; the compiler does not check
    // the pairing.
    setUpForm<Ui::frmAccountsGroupDetails>();
}

frmPrimaryGroupDetails::frmPrimaryGroupDetails(QWidget* parent) : TrialBalanceWindow(Report::PrimaryGroupDetails, parent)
{
    setUpForm<Ui::frmPrimaryGroupDetails>();
}

frmAccountsGroupOpening::frmAccountsGroupOpening(QWidget* parent) : TrialBalanceWindow(Report::GroupOpening, parent)
{
    setUpForm<Ui::frmAccountsGroupOpening>();
}

frmPrimaryGroupOpening::frmPrimaryGroupOpening(QWidget* parent) : TrialBalanceWindow(Report::PrimaryGroupOpening, parent)
{
    setUpForm<Ui::frmPrimaryGroupOpening>();
}
