#include "reports/cases/windows/frmAuthorityLetter.h"
#include "ui_frmAuthorityLetter.h"

#include "app/WindowRegistry.h"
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
    return [query] { return ReadArrears(ArrearsKind::AuthorityLetter, {query.to, query.searches}); };
}

void frmAuthorityLetter::printRows(const QList<registers::Row>& rows, const QDate&, const QDate& to)
{
    if (!printing::ensureOpen(db::CompaniesDatabase))
        return;
    const printing::PrintJob job = AuthorityLetterPrint(rows, to, printing::readCompanyBlock());
    if (job.write())
        printing::showReportFile(kAuthorityLetterReport);
}
