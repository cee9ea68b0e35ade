#include "reports/accounts/windows/frmAccountStatement.h"
#include "ui_frmAccountStatement.h"

#include "ui/WindowRegistry.h"
#include "data/Balances.h"
#include "platform/MessageBox.h"
#include "reports/accounts/CashBook.h"
#include "reports/accounts/AccountSearch.h"
#include "reports/accounts/windows/AccountSearchBox.h"
#include "reports/accounts/windows/DayBookRowsModel.h"
#include "ui/BackgroundRelease.h"
#include "ui/DatePickers.h"
#include "ui/ShowReport.h"

using namespace accountreports;

REGISTER_WINDOW(frmAccountStatement);

frmAccountStatement::frmAccountStatement(QWidget* parent)
    : AccountBookWindowBase(parent), ui(new Ui::frmAccountStatement)
{
    ui->setupUi(this);
    auto* search = new AccountSearchBox(ui->txtAccountName, ui->txtAccountID, ui->lvwTemp, ui->cmdOK,
        {kStatementGroups, /*focusNameAfterPick=*/false, /*backspaceToName=*/false}, this);
    setUpBook({ui->dtpFromDate, ui->dtpToDate, ui->cmdOK, ui->cmdPrint, ui->cmdClose, ui->lv1, ui->txtAccountID},
        new DayBookRowsModel(StatementColumns(), this), search);
}

frmAccountStatement::~frmAccountStatement()
{
    // The statement kept for the printout is freed off the GUI thread.
    releaseInBackground(std::move(m_statement));
    delete ui;
}

void frmAccountStatement::OK()
{
    const QDate from = ui->dtpFromDate->date();
    const QDate to = ui->dtpToDate->date();
    ui->txtTotalDr->clear();
    ui->txtTotalCr->clear();
    ui->txtBalance->clear();
    const qint64 accountId = m_search->accountId();
    const auto disableOK = [this] { ui->cmdOK->setEnabled(false); };
    try {
        // The picked account's name goes back into the name box; the printout is headed with it.
        m_search->setNameQuietly(GetAccountField(accountId, QStringLiteral("AccountName")).toString());
        // A year's statement of a busy account is built off the GUI thread.
        // The build takes its own moment of the books (over lanes for a busy
        // account).
        const bool large = CountLinesUpTo(accountId, from, to, backgroundBuildFrom()) >= backgroundBuildFrom();
        runBuildInItsMoment<Statement>(
            large, [accountId, from, to] { return BuildStatementList(accountId, from, to); },
            [this, from, to](Statement& statement) {
                m_model->setRows(statement.rows);
                ui->txtTotalDr->setText(statement.totalDr);
                ui->txtTotalCr->setText(statement.totalCr);
                ui->txtBalance->setText(statement.balance);
                releaseInBackground(std::exchange(m_statement, std::move(statement)));
                m_builtFrom = from;
                m_builtTo = to;
            },
            disableOK);
    } catch (const std::exception& e) {
        msg::standardError(e);
        disableOK();
    }
}

void frmAccountStatement::Print()
{
    if (m_model->isEmpty())
        return;
    const bool items = msg::askYesNo(kItemDetailsQuestion, kItemDetailsTitle);
    runPrint(
        [statement = m_statement, name = ui->txtAccountName->text(), from = m_builtFrom, to = m_builtTo, items] {
            return AccountStatementPrint(statement, name, from, to, items).write();
        },
        15, msg::Tail::Standard);
}
