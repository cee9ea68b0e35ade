/*
 * Fills the shared register window with detailed installment dues: rowsReader() turns the window's
 * query into a job that reads the rows, and printout() pairs a job that writes the print with one
 * that shows it. Both hand back functions that work on copies, so neither touches a widget when it
 * runs.
 */
#include "reports/cases/windows/frmInstallmentDuesListDetailed.h"
#include "ui_frmInstallmentDuesListDetailed.h"

#include "ui/WindowRegistry.h"
#include "reports/ReportLibrary.h"
#include "ui/PageBar.h"
#include "ui/ShowReport.h"

REGISTER_WINDOW(frmInstallmentDuesListDetailed);

using namespace installmentdues;

frmInstallmentDuesListDetailed::frmInstallmentDuesListDetailed(QWidget* parent)
    : RegisterWindow(InstallmentDuesListDetailed(), parent), ui(new Ui::frmInstallmentDuesListDetailed)
{
    ui->setupUi(this);
    ui->fraWindow->setCaption(QStringLiteral("Watch Window No. :"));
    bindFrame(false);
}

frmInstallmentDuesListDetailed::~frmInstallmentDuesListDetailed()
{
    delete ui;
}

RegisterWindow::RowsReader frmInstallmentDuesListDetailed::rowsReader(const registers::Query& query)
{
    DuesQuery q;
    q.from = query.from;
    q.to = query.to;
    q.searches = query.searches;
    // The dealer comes from its own box, not from the search pairs, and is read now because the
    // returned function carries just q.
    q.dealer = ui->txtSearch2->text();
    return [q] { return ReadInstallmentDues(DuesKind::Detailed, q); };
}

RegisterWindow::Printout frmInstallmentDuesListDetailed::printout(const QList<registers::Row>& rows, const QDate& from, const QDate& to)
{
    return {[rows, from, to] {
                return DuesPrint(DuesKind::Detailed, rows, from, to, printing::readCompanyBlock()).write();
            },
        [] { printing::showReport(kDuesReportNumber); }};
}
