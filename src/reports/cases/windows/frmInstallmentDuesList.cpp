/*
 * Lists installment dues with extra filters for dealer, salesman and an amount range, and prints
 * the rows found. readyToList() refuses a contradictory range, rowsReader() gathers the filters
 * into one query, and printout() wraps the listed rows for the report. Reader and print both use
 * the Plain kind, so they have to be changed together.
 */
#include "reports/cases/windows/frmInstallmentDuesList.h"
#include "ui_frmInstallmentDuesList.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/MessageBox.h"
#include "reports/ReportLibrary.h"
#include "ui/KeyFilter.h"
#include "ui/PageBar.h"
#include "ui/ShowReport.h"

REGISTER_WINDOW(frmInstallmentDuesList);

using namespace installmentdues;

frmInstallmentDuesList::frmInstallmentDuesList(QWidget* parent)
    : RegisterWindow(InstallmentDuesList(), parent), ui(new Ui::frmInstallmentDuesList)
{
    ui->setupUi(this);
    ui->fraWindow->setCaption(QStringLiteral("Page No."));
    KeyFilter::install(ui->txtMin, FilterNumericKey);
    KeyFilter::install(ui->txtMax, FilterNumericKey);
    bindFrame(false);
}

frmInstallmentDuesList::~frmInstallmentDuesList()
{
    delete ui;
}

// Returns false to stop the listing, after telling the user and putting the focus in the minimum
// box for correction.
bool frmInstallmentDuesList::readyToList()
{
    if (!RangeContradicts({ui->txtMin->text(), ui->txtMax->text()}))
        return true;
    msg::info(kMaxBelowMin);
    ui->txtMin->setFocus();
    return false;
}

RegisterWindow::RowsReader frmInstallmentDuesList::rowsReader(const registers::Query& query)
{
    // The boxes are read now and copied into q, so the reader never touches a widget and later
    // typing cannot alter a listing under way.
    DuesQuery q;
    q.from = query.from;
    q.to = query.to;
    q.searches = query.searches;
    q.dealer = ui->txtSearch2->text();
    q.salesman = ui->txtSearch3->text();
    q.range = {ui->txtMin->text(), ui->txtMax->text()};
    return [q] { return ReadInstallmentDues(DuesKind::Plain, q); };
}

RegisterWindow::Printout frmInstallmentDuesList::printout(const QList<registers::Row>& rows, const QDate& from, const QDate& to)
{
    // The rows and dates are copied, but the company block is read inside the closure, at the
    // moment of writing.
    return {[rows, from, to] {
                return DuesPrint(DuesKind::Plain, rows, from, to, printing::readCompanyBlock()).write();
            },
        [] { printing::showReport(kDuesReportNumber); }};
}
