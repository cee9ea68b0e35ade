#include "reports/cases/windows/frmDefaultersList.h"
#include "ui_frmDefaultersList.h"

#include "app/WindowRegistry.h"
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
    return [query] { return ReadArrears(ArrearsKind::Defaulters, {query.to, query.searches}); };
}

void frmDefaultersList::printRows(const QList<registers::Row>& rows, const QDate& from, const QDate& to)
{
    if (!printing::ensureOpen(db::CompaniesDatabase))
        return;
    const printing::PrintJob job = DefaultersPrint(rows, from, to, CaseDates(rows), printing::readCompanyBlock());
    if (job.write())
        printing::showReportFile(kDefaultersReport);
}
