/*
 * Lists the arrears of the Defaulters kind through the register frame and prints them from the
 * rows listed. rowsReader() and printout() return closures that carry copies of the query, the
 * rows and the dates, so the work can run apart from the window. Typing in the search box calls
 * LoadResults() again.
 */
#include "reports/cases/windows/frmDefaultersList.h"
#include "ui_frmDefaultersList.h"

#include "ui/WindowRegistry.h"
#include "reports/ReportLibrary.h"
#include "ui/ShowReport.h"

REGISTER_WINDOW(frmDefaultersList);

using namespace defaulters;

frmDefaultersList::frmDefaultersList(QWidget* parent)
    : RegisterWindow(DefaultersList(), parent), ui(new Ui::frmDefaultersList)
{
    ui->setupUi(this);
    bindFrame(true);
    connect(ui->txtSearch1, &QLineEdit::textChanged, this, [this] { LoadResults(); });
}

frmDefaultersList::~frmDefaultersList()
{
    delete ui;
}

RegisterWindow::RowsReader frmDefaultersList::rowsReader(const registers::Query& query)
{
    // Only the to-date and the searches are passed on; the from-date plays no part in reading the
    // arrears.
    return [query] { return ReadArrears(ArrearsKind::Defaulters, {query.to, query.searches}); };
}

RegisterWindow::Printout frmDefaultersList::printout(
    const QList<registers::Row>& rows, const QDate& from, const QDate& to)
{
    // If the database cannot be opened, an empty Printout is returned with nothing to write or
    // show.
    if (!printing::ensureOpen(db::CompaniesDatabase))
        return {};
    // What the fill reads of the company database is read here: a long list
    // is written into the company list's work table on a worker.
    const QHash<qint64, QString> caseDates = CaseDates(rows);
    const printing::CompanyBlock company = printing::readCompanyBlock();
    // The first closure writes the rows and returns the outcome, the second shows the report file,
    // and the last value names the database the write uses.
    return {[rows, from, to, caseDates, company] { return DefaultersPrint(rows, from, to, caseDates, company).write(); },
        [] { printing::showReportFile(kDefaultersReport); }, db::CompaniesDatabase};
}
