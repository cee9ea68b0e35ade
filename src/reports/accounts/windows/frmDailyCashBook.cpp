#include "reports/accounts/windows/frmDailyCashBook.h"
#include "ui_frmDailyCashBook.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/CashBook.h"
#include "reports/accounts/DailyCashBook.h"
#include "reports/accounts/windows/DayBookRowsModel.h"
#include "ui/ShowReport.h"

using namespace accountreports;

REGISTER_WINDOW(frmDailyCashBook);

frmDailyCashBook::frmDailyCashBook(QWidget* parent)
    : AccountBookWindowBase(parent), ui(new Ui::frmDailyCashBook)
{
    ui->setupUi(this);
    // The account-id box is never written in this window, so neither a return
    // to the window nor a change of dates rebuilds or empties the pages.
    setUpBook({ui->dtpFromDate, ui->dtpToDate, ui->cmdOK, ui->cmdPrint, ui->cmdClose, ui->lv1, ui->txtAccountID},
        new DayBookRowsModel(DailyCashBookColumns(), this), nullptr);
}

frmDailyCashBook::~frmDailyCashBook()
{
    delete ui;
}

void frmDailyCashBook::OK()
{
    const QDate from = ui->dtpFromDate->date();
    const QDate to = ui->dtpToDate->date();
    try {
        const bool large = CountLinesUpTo(0, from, to, backgroundBuildFrom()) >= backgroundBuildFrom();
        // The build takes its own moment of the books (over lanes on a
        // large file).
        runBuildInItsMoment<LineRows>(
            large, [from, to] { return BuildDailyCashBook(from, to); },
            [this, from, to](LineRows& rows) {
                m_model->setLines(std::move(rows));
                m_builtFrom = from;
                m_builtTo = to;
            },
            {});
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmDailyCashBook::Print()
{
    if (m_model->isEmpty())
        return;
    runPrint(
        [rows = m_model->lines(), from = m_builtFrom, to = m_builtTo, billNo = ui->chkPrintBillNo->isChecked(),
            items = ui->chkPrintItemDetails->isChecked()] {
            return DailyCashBookPrint(rows, from, to, billNo, items).write();
        },
        93, msg::Tail::TrailingBlank);
}
