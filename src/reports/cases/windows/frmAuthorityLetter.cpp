/*
 * Supplies the register frame with arrears of the AuthorityLetter kind and turns the listed rows
 * into a printed letter report. rowsReader() and printout() do no listing or writing themselves:
 * they return closures for the frame to run. Those closures hold copies of their inputs and never
 * touch the window.
 */
#include "reports/cases/windows/frmAuthorityLetter.h"
#include "ui_frmAuthorityLetter.h"

#include "ui/WindowRegistry.h"
#include "reports/ReportLibrary.h"
#include "ui/ShowReport.h"

REGISTER_WINDOW(frmAuthorityLetter);

using namespace defaulters;

frmAuthorityLetter::frmAuthorityLetter(QWidget* parent)
    : RegisterWindow(AuthorityLetterList(), parent), ui(new Ui::frmAuthorityLetter)
{
    ui->setupUi(this);
    bindFrame(true);
    connect(ui->txtSearch1, &QLineEdit::textChanged, this, [this] { LoadResults(); });
}

frmAuthorityLetter::~frmAuthorityLetter()
{
    delete ui;
}

RegisterWindow::RowsReader frmAuthorityLetter::rowsReader(const registers::Query& query)
{
    // Takes the to-date but not the from-date, because the arrears are reckoned as on one day.
    return [query] { return ReadArrears(ArrearsKind::AuthorityLetter, {query.to, query.searches}); };
}

RegisterWindow::Printout frmAuthorityLetter::printout(
    const QList<registers::Row>& rows, const QDate&, const QDate& to)
{
    if (!printing::ensureOpen(db::CompaniesDatabase))
        return {};
    // A long list is written into the company list's work table on a worker.
    const printing::CompanyBlock company = printing::readCompanyBlock();
    // The company block was read before this point and travels by value, so the write does not
    // have to fetch it.
    return {[rows, to, company] { return AuthorityLetterPrint(rows, to, company).write(); },
        [] { printing::showReportFile(kAuthorityLetterReport); }, db::CompaniesDatabase};
}
