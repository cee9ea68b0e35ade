/*
 * Hands PeriodSummaryWindow the unearned charges' description, row function and print function;
 * the class adds just its form, which must be set up before bindSummary() is called.
 */
#include "reports/cases/windows/frmUnearnedCharges.h"
#include "ui_frmUnearnedCharges.h"

#include "ui/WindowRegistry.h"
#include "reports/cases/PortfolioReports.h"

REGISTER_WINDOW(frmUnearnedCharges);

frmUnearnedCharges::frmUnearnedCharges(QWidget* parent)
    : PeriodSummaryWindow(portfolio::UnearnedCharges(), portfolio::UnearnedChargesRows, portfolio::UnearnedChargesPrint, parent), ui(new Ui::frmUnearnedCharges)
{
    ui->setupUi(this);
    bindSummary();
}

frmUnearnedCharges::~frmUnearnedCharges()
{
    delete ui;
}
