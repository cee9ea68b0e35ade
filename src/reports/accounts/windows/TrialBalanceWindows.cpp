#include "reports/accounts/windows/TrialBalanceWindows.h"

#include "ui_frmTrialBalance.h"
#include "ui_frmTrialBalanceGrouped.h"
#include "ui_frmTrialBalanceOpening.h"
#include "ui_frmTrialBalanceOpeningGrouped.h"
#include "ui_frmTrialBalanceConsolidated.h"
#include "ui_frmTrialBalanceConsolidatedGrouped.h"

#include "app/WindowRegistry.h"

using trialbalance::Report;

REGISTER_WINDOW(frmTrialBalance);
REGISTER_WINDOW(frmTrialBalanceGrouped);
REGISTER_WINDOW(frmTrialBalanceOpening);
REGISTER_WINDOW(frmTrialBalanceOpeningGrouped);
REGISTER_WINDOW(frmTrialBalanceConsolidated);
REGISTER_WINDOW(frmTrialBalanceConsolidatedGrouped);

frmTrialBalance::frmTrialBalance(QWidget* parent) : TrialBalanceWindow(Report::Closing, parent)
{
    Ui::frmTrialBalance form;
    form.setupUi(this);
    bindControls();
}

frmTrialBalanceGrouped::frmTrialBalanceGrouped(QWidget* parent) : TrialBalanceWindow(Report::ClosingGrouped, parent)
{
    Ui::frmTrialBalanceGrouped form;
    form.setupUi(this);
    bindControls();
}

frmTrialBalanceOpening::frmTrialBalanceOpening(QWidget* parent) : TrialBalanceWindow(Report::Opening, parent)
{
    Ui::frmTrialBalanceOpening form;
    form.setupUi(this);
    bindControls();
}

frmTrialBalanceOpeningGrouped::frmTrialBalanceOpeningGrouped(QWidget* parent) : TrialBalanceWindow(Report::OpeningGrouped, parent)
{
    Ui::frmTrialBalanceOpeningGrouped form;
    form.setupUi(this);
    bindControls();
}

frmTrialBalanceConsolidated::frmTrialBalanceConsolidated(QWidget* parent) : TrialBalanceWindow(Report::Consolidated, parent)
{
    Ui::frmTrialBalanceConsolidated form;
    form.setupUi(this);
    bindControls();
}

frmTrialBalanceConsolidatedGrouped::frmTrialBalanceConsolidatedGrouped(QWidget* parent) : TrialBalanceWindow(Report::ConsolidatedGrouped, parent)
{
    Ui::frmTrialBalanceConsolidatedGrouped form;
    form.setupUi(this);
    bindControls();
}
