/*
 * Lists the status of cases as on a date and prints it with four totals. rowsReader() copies the
 * query into a StatusQuery, and printout() returns the writing and the showing as two functions.
 */
#include "reports/cases/windows/frmStatusReport.h"
#include "ui_frmStatusReport.h"

#include "ui/WindowRegistry.h"
#include "reports/ReportLibrary.h"
#include "reports/cases/PortfolioReports.h"
#include "ui/ShowReport.h"

REGISTER_WINDOW(frmStatusReport);

frmStatusReport::frmStatusReport(QWidget* parent)
    : RegisterWindow(portfolio::StatusReport(), parent), ui(new Ui::frmStatusReport)
{
    ui->setupUi(this);
    bindFrame(true);
}

frmStatusReport::~frmStatusReport()
{
    delete ui;
}

RegisterWindow::RowsReader frmStatusReport::rowsReader(const registers::Query& query)
{
    portfolio::StatusQuery q;
    q.sessionId = query.sessionId;
    // One search pair is used; value(0) gives an empty pair rather than failing when there is
    // none. The period's end serves as the date, and its start is ignored.
    q.column = query.searches.value(0).column;
    q.text = query.searches.value(0).text;
    q.asOn = query.to;
    return [q] { return portfolio::StatusList(q); };
}

RegisterWindow::Printout frmStatusReport::printout(const QList<registers::Row>& rows, const QDate&, const QDate& to)
{
    // The totals are taken as the texts on show, read now so that the writing function touches no
    // widget.
    const QStringList totals{ui->txtSubTotal->text(), ui->txtTax->text(), ui->txtV3->text(), ui->txtV4->text()};
    return {[rows, to, totals] {
                return portfolio::StatusPrint(rows, to, totals, printing::readCompanyBlock()).write();
            },
        [] { printing::showReport(portfolio::kStatusReport); }};
}
