/*
 * Passes the hire money definition, its row reader and its print function to the period summary
 * window, which does the work once bindSummary() has the form's widgets.
 */
#include "reports/cases/windows/frmHireMoneyDetail.h"
#include "ui_frmHireMoneyDetail.h"

#include "ui/WindowRegistry.h"
#include "reports/cases/PortfolioReports.h"

REGISTER_WINDOW(frmHireMoneyDetail);

frmHireMoneyDetail::frmHireMoneyDetail(QWidget* parent)
    : PeriodSummaryWindow(portfolio::HireMoneyDetails(), portfolio::HireMoneyRows, portfolio::HireMoneyPrint, parent), ui(new Ui::frmHireMoneyDetail)
{
    ui->setupUi(this);
    bindSummary();
}

frmHireMoneyDetail::~frmHireMoneyDetail()
{
    delete ui;
}

