/*
 * Shows one case's ledger for a period in a list and prints it from the same result. The frame
 * gets the widgets from the constructor and supplies the case id; build() fetches the ledger,
 * fills the list and the totals, and keeps the ledger in m_report. Print() works from m_report
 * alone, so clearList() empties the list and the report together.
 */
#include "reports/cases/windows/frmCaseLedger2.h"
#include "ui_frmCaseLedger2.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/TextRowsModel.h"
#include "ui/ShowReport.h"

REGISTER_WINDOW(frmCaseLedger2);

namespace {
// 15 twips make a pixel at 96 dpi, with the remainder dropped: 2000 gives 133, 2500 gives 166.
int px(int twips)
{
    return twips / 15;
}
} // namespace

frmCaseLedger2::frmCaseLedger2(QWidget* parent) : CaseReportFrame(parent), ui(new Ui::frmCaseLedger2)
{
    ui->setupUi(this);
    m_model = new TextRowsModel({{QStringLiteral("Date"), Qt::AlignLeft, px(2500)},
                                    {QStringLiteral("Type"), Qt::AlignLeft, px(2500)},
                                    {QStringLiteral("Inst / Rcpt No. "), Qt::AlignLeft, px(2000)},
                                    {QStringLiteral("Debit"), Qt::AlignRight, px(2500)},
                                    {QStringLiteral("Credit"), Qt::AlignRight, px(2500)},
                                    {QStringLiteral("Balance"), Qt::AlignRight, px(2500)}},
        this);
    showRowsModel(ui->lv1, m_model);
    // The order of the widgets matters, as they are matched by position. The nullptr stands where
    // other case windows pass their invested-payment box, which this window does not have.
    setUpFrame({ui->txtCaseNo, ui->txtAccountName, ui->txtVoucherID, ui->txtAccountID, nullptr, ui->dtpFromDate,
                   ui->dtpToDate, ui->lvwTemp, ui->lv1, ui->txtTotalDr, ui->txtTotalCr, ui->txtBalance, ui->cmdOK,
                   ui->cmdPrint, ui->cmdClose},
        true);
}

frmCaseLedger2::~frmCaseLedger2()
{
    delete ui;
}

void frmCaseLedger2::build()
{
    // Cleared first, so a ledger build that throws leaves no rows of an earlier case to be
    // printed. The exception is not caught here and goes on to the caller.
    clearList();
    casereports::CaseLedger l = casereports::BuildCaseLedger(caseId(), ui->dtpFromDate->date(), ui->dtpToDate->date());
    // The number and the name are stored with the ledger as they stand now, so later typing in the
    // boxes does not change what m_report says it was built for.
    l.builtFor.caseNo = ui->txtCaseNo->text();
    l.builtFor.accountName = ui->txtAccountName->text();
    QList<QStringList> rows;
    rows.reserve(l.rows.size());
    // The order of these fields must match the column order set in the constructor.
    for (const auto& r : l.rows)
        rows.append({r.date, r.type, r.number, r.debit, r.credit, r.balance});
    m_model->setRows(std::move(rows));
    ui->txtTotalDr->setText(l.totalDr);
    ui->txtTotalCr->setText(l.totalCr);
    ui->txtBalance->setText(l.balance);
    m_report = std::move(l);
}

void frmCaseLedger2::clearList()
{
    m_model->clear();
    m_report = {};
}

void frmCaseLedger2::Print()
{
    if (m_model->rowCount() == 0)
        return;
    try {
        if (casereports::CaseLedgerPrint(m_report).write())
            printing::showReport(casereports::kCaseLedgerReport);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}
