/*
 * Hands PeriodSummaryWindow the overall balance report's description, row function and print
 * function; the class itself just builds its form and then calls bindSummary(), once the widgets
 * exist.
 */
#include "reports/cases/windows/frmOtherBalanceReport.h"
#include "ui_frmOtherBalanceReport.h"

#include "ui/WindowRegistry.h"
#include "reports/cases/PortfolioReports.h"

REGISTER_WINDOW(frmOtherBalanceReport);

frmOtherBalanceReport::frmOtherBalanceReport(QWidget* parent)
    : PeriodSummaryWindow(portfolio::OverallBalances(), portfolio::OverallBalanceRows, portfolio::OverallBalancePrint, parent), ui(new Ui::frmOtherBalanceReport)
{
    ui->setupUi(this);
    bindSummary();
}

frmOtherBalanceReport::~frmOtherBalanceReport()
{
    delete ui;
}
