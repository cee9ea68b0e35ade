/*
 * Builds the receipts and payments of one account and keeps what the printout needs. The
 * constructor hands the base class the controls, a row model and the search box; OK() looks up the
 * account's name, decides whether the build is large and passes runBuild a build step and a fill
 * step. The fill step shows the book and stores its heading in the m_built members. Print() reads
 * those and not the boxes, so the heading matches the listed rows even after new dates are picked.
 */
#include "reports/accounts/windows/frmCashBook.h"
#include "ui_frmCashBook.h"

#include "ui/WindowRegistry.h"
#include "data/Balances.h"
#include "platform/MessageBox.h"
#include "reports/accounts/AccountSearch.h"
#include "reports/accounts/CashBook.h"
#include "reports/accounts/windows/AccountSearchBox.h"
#include "reports/accounts/windows/DayBookRowsModel.h"
#include "ui/ShowReport.h"

using namespace accountreports;

REGISTER_WINDOW(frmCashBook);

frmCashBook::frmCashBook(QWidget* parent)
    : AccountBookWindowBase(parent), ui(new Ui::frmCashBook)
{
    ui->setupUi(this);
    auto* search = new AccountSearchBox(ui->txtAccountName, ui->txtAccountID, ui->lvwTemp, ui->cmdOK,
        {kCashBankGroups, /*focusNameAfterPick=*/true, /*backspaceToName=*/true}, this);
    setUpBook({ui->dtpFromDate, ui->dtpToDate, ui->cmdOK, ui->cmdPrint, ui->cmdClose, ui->lv1, ui->txtAccountID,
                  ui->txtAccountName},
        new DayBookRowsModel(CashBookColumns(), this), search);
}

frmCashBook::~frmCashBook()
{
    delete ui;
}

void frmCashBook::OK()
{
    const QDate from = ui->dtpFromDate->date();
    const QDate to = ui->dtpToDate->date();
    const qint64 accountId = m_search->accountId();
    // Given to runBuild and also called in the catch below, which covers a failure in the name
    // lookup or the line count.
    const auto disableOK = [this] { ui->cmdOK->setEnabled(false); };
    try {
        // The book is of the account picked last; its name goes back into the name box.
        const QString name = GetAccountField(accountId, QStringLiteral("AccountName")).toString();
        // The threshold is also the count's limit, as nothing beyond it matters. With a threshold
        // of 1000, 999 lines are not large and 1000 are.
        const bool large = CountLinesUpTo(accountId, from, to, backgroundBuildFrom()) >= backgroundBuildFrom();
        runBuild<CashBook>(
            large, [accountId, from, to] { return BuildCashBook(accountId, from, to); },
            [this, name, from, to](CashBook& book) {
                m_search->setNameQuietly(name);
                // The rows are moved out, so book.rows must not be read after this; the other
                // fields stay intact.
                m_model->setRows(std::move(book.rows));
                ui->txtOpBal->setText(book.opBal);
                ui->lblDC->setText(book.dc);
                ui->txtTotalReceipt->setText(book.totalReceipt);
                ui->txtTotalPayment->setText(book.totalPayment);
                ui->txtBalance->setText(book.balance);
                m_builtName = name;
                m_builtOpBal = book.opBal;
                m_builtDC = book.dc;
                m_builtFrom = from;
                m_builtTo = to;
            },
            disableOK);
    } catch (const std::exception& e) {
        msg::standardError(e);
        disableOK();
    }
}

void frmCashBook::Print()
{
    // This also covers the time before a first build, when the heading members are still empty.
    if (m_model->isEmpty())
        return;
    // Everything is captured by value, so a later build cannot change a printout under way.
    runPrint(
        [rows = m_model->rows(), opBal = m_builtOpBal, dc = m_builtDC, name = m_builtName, from = m_builtFrom,
            to = m_builtTo] { return CashBookPrint(rows, opBal, dc, name, from, to).write(); },
        47, msg::Tail::TrailingBlank);
}
