/*
 * Lists the postings of an account for a period, prints them, and opens the voucher behind a line.
 * build() works from the frame's account id, not the case id, and stores the statement in m_report
 * next to the rows in the list. Print() uses that stored statement, while a double-click reads the
 * voucher id back from the list's model.
 */
#include "reports/cases/windows/frmCaseStatement.h"
#include "ui_frmCaseStatement.h"

#include "app/Dispatcher.h"
#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/TextRowsModel.h"
#include "ui/ShowReport.h"

REGISTER_WINDOW(frmCaseStatement);

namespace {
// At 15 twips to the pixel, 1200 gives 80 and 2000 gives 133, the fraction being dropped.
int px(int twips)
{
    return twips / 15;
}
} // namespace

frmCaseStatement::frmCaseStatement(QWidget* parent) : CaseReportFrame(parent), ui(new Ui::frmCaseStatement)
{
    ui->setupUi(this);
    const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight;
    // The ID column has width 0 but must remain third: ListDoubleClicked() reads the voucher id
    // from column index 2.
    m_model = new TextRowsModel({{QStringLiteral("Date"), L, px(1500)}, {QStringLiteral("Voucher"), L, px(1500)},
                                    {QStringLiteral("ID"), L, 0}, {QStringLiteral("Narration"), L, px(2000)},
                                    {QStringLiteral("Rec No."), R, px(1200)}, {QStringLiteral("Chq No."), R, px(1500)},
                                    {QStringLiteral("Chq Dt."), R, px(1200)}, {QStringLiteral("Penal Chrg"), R, px(1200)},
                                    {QStringLiteral("Bounce Chg"), R, px(1200)}, {QStringLiteral("Coll. Chg"), R, px(1200)},
                                    {QStringLiteral("BIA Int."), R, px(1200)}, {QStringLiteral("Dr. Amt."), R, px(1200)},
                                    {QStringLiteral("Cr. Amt."), R, px(1200)}, {QStringLiteral("Balance"), R, px(1200)}},
        this);
    showRowsModel(ui->lv1, m_model);
    setUpFrame({ui->txtCaseNo, ui->txtAccountName, ui->txtVoucherID, ui->txtAccountID, ui->txtInvestedPayment,
                   ui->dtpFromDate, ui->dtpToDate, ui->lvwTemp, ui->lv1, ui->txtTotalDr, ui->txtTotalCr, ui->txtBalance,
                   ui->cmdOK, ui->cmdPrint, ui->cmdClose},
        false);
}

frmCaseStatement::~frmCaseStatement()
{
    delete ui;
}

void frmCaseStatement::build()
{
    // Runs before the fetch, so an exception from it leaves the list and m_report both empty, not
    // holding the previous statement.
    clearList();
    casereports::CaseStatement s =
        casereports::BuildCaseStatement(accountId(), ui->dtpFromDate->date(), ui->dtpToDate->date());
    // Kept with the statement, so that the print names the account as it stood at the build.
    s.builtFor.accountName = ui->txtAccountName->text();
    m_model->setRows(s.lines);
    ui->txtTotalDr->setText(s.totalDr);
    ui->txtTotalCr->setText(s.totalCr);
    ui->txtBalance->setText(s.balance);
    m_report = std::move(s);
}

// List and report go together; Print() checks the list's row count but writes m_report.
void frmCaseStatement::clearList()
{
    m_model->clear();
    m_report = {};
}

// Opens the voucher of the current line; an empty list or no current line does nothing.
void frmCaseStatement::ListDoubleClicked()
{
    const QModelIndex current = ui->lv1->currentIndex();
    if (m_model->rowCount() == 0 || !current.isValid())
        return;
    // toLongLong() gives 0 for empty or non-numeric text, so a line without a voucher id opens
    // nothing.
    const qint64 id = m_model->text(current.row(), 2).toLongLong();
    if (id != 0)
        OpenVoucherForModify(id);
}

void frmCaseStatement::Print()
{
    if (m_model->rowCount() == 0)
        return;
    try {
        // A false from write() skips the report; an exception shows the standard error box
        // instead.
        if (casereports::CaseStatementPrint(m_report).write())
            printing::showReport(casereports::kCaseStatementReport);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}
