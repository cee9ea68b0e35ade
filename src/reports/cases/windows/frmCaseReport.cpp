/*
 * Lists a case's installments for a period and prints them either as a report or as a letter. The
 * frame drives build(), which fetches the report for the case id and both dates, fills the list
 * and the totals, and stores the result in m_report. Print() and Letter() both write from that
 * stored copy, so they agree with the list even if the boxes have been edited since.
 */
#include "reports/cases/windows/frmCaseReport.h"
#include "ui_frmCaseReport.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/TextRowsModel.h"
#include "ui/ShowReport.h"

REGISTER_WINDOW(frmCaseReport);

namespace {
// Twips to pixels at 15 to the pixel, rounded down: 1000 gives 66, 1500 gives 100.
int px(int twips)
{
    return twips / 15;
}
} // namespace

frmCaseReport::frmCaseReport(QWidget* parent) : CaseReportFrame(parent), ui(new Ui::frmCaseReport)
{
    ui->setupUi(this);
    const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight;
    // Columns of width 0 stay in the model and keep their positions, so the rows from
    // BuildCaseReport() can be set as they are. Adding or removing a column here means changing
    // those rows too.
    m_model = new TextRowsModel({{QStringLiteral("ID"), L, 0}, {QStringLiteral("EMI No."), L, px(1000)},
                                    {QStringLiteral("Due Dt."), L, px(1500)}, {QStringLiteral("EMI Amt."), R, px(1500)},
                                    {QStringLiteral("Captal Amt"), Qt::AlignHCenter, 0},
                                    {QStringLiteral("Interest Amt"), R, 0}, {QStringLiteral("Payable"), R, 0},
                                    {QStringLiteral("Penal Charges"), R, px(1500)}, {QStringLiteral("Bouncing "), R, px(1500)},
                                    {QStringLiteral("Coll Chrg"), R, px(1500)}, {QStringLiteral("Receipt Amt"), R, px(1500)},
                                    {QStringLiteral("Rec. Dt."), L, px(1500)}, {QStringLiteral("Balance"), R, 0}},
        this);
    showRowsModel(ui->lv1, m_model);
    setUpFrame({ui->txtCaseNo, ui->txtAccountName, ui->txtVoucherID, ui->txtAccountID, ui->txtInvestedPayment,
                   ui->dtpFromDate, ui->dtpToDate, ui->lvwTemp, ui->lv1, ui->txtTotalDr, ui->txtTotalCr, ui->txtBalance,
                   ui->cmdOK, ui->cmdPrint, ui->cmdClose},
        true);
    // The letter button is connected here because it is not among the widgets handed to
    // setUpFrame().
    connect(ui->cmdLetter, &QPushButton::clicked, this, [this] { busy([this] { Letter(); }); });
}

frmCaseReport::~frmCaseReport()
{
    delete ui;
}

void frmCaseReport::build()
{
    // Emptying the old result first means that a failed build leaves nothing for Print() or
    // Letter() to use.
    clearList();
    casereports::CaseReport r = casereports::BuildCaseReport(caseId(), ui->dtpFromDate->date(), ui->dtpToDate->date());
    // Records whose report this is while the boxes still match the rows.
    r.builtFor.accountId = accountId();
    r.builtFor.caseNo = ui->txtCaseNo->text();
    r.builtFor.accountName = ui->txtAccountName->text();
    m_model->setRows(r.rows);
    ui->txtTotalDr->setText(r.totalDr);
    ui->txtTotalCr->setText(r.totalCr);
    ui->txtBalance->setText(r.balance);
    // r is moved from only after its last use; the list was given its rows from r.rows, which
    // m_report must keep for printing.
    m_report = std::move(r);
}

void frmCaseReport::clearList()
{
    m_model->clear();
    m_report = {};
}

void frmCaseReport::Print()
{
    // With no rows there is nothing to write, whether the list was cleared or the period was
    // empty.
    if (m_model->rowCount() == 0)
        return;
    try {
        if (casereports::CaseReportPrint(m_report).write())
            printing::showReport(casereports::kCaseReportReport);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// Writes the same m_report as Print() but through CaseReportLetter, and shows a report file
// instead of a numbered report.
void frmCaseReport::Letter()
{
    if (m_model->rowCount() == 0)
        return;
    try {
        if (casereports::CaseReportLetter(m_report).write())
            printing::showReportFile(casereports::kCaseReportLetter);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}
