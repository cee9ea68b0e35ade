/*
 * Builds the cash book of one account for a period and prints it. The account comes from the
 * search box, whose picks are limited by kCashBankGroups, and the base class gets the widgets, the
 * row model and the search through setUpBook. OK reads the window into plain values, builds from
 * those and stores the rows together with their period; Print works from what was stored and not
 * from the date boxes.
 */
#include "reports/accounts/windows/frmHandyCashBook.h"
#include "ui_frmHandyCashBook.h"

#include "ui/WindowRegistry.h"
#include "data/Balances.h"
#include "platform/MessageBox.h"
#include "reports/accounts/AccountSearch.h"
#include "reports/accounts/CashBook.h"
#include "reports/accounts/HandyCashBook.h"
#include "reports/accounts/windows/AccountSearchBox.h"
#include "reports/accounts/windows/DayBookRowsModel.h"
#include "ui/ShowReport.h"

using namespace accountreports;

REGISTER_WINDOW(frmHandyCashBook);

frmHandyCashBook::frmHandyCashBook(QWidget* parent)
    : AccountBookWindowBase(parent), ui(new Ui::frmHandyCashBook)
{
    ui->setupUi(this);
    // Created before setUpBook because it is handed over there; this window is its parent and so
    // frees it.
    auto* search = new AccountSearchBox(ui->txtAccountName, ui->txtAccountID, ui->lvwTemp, ui->cmdOK,
        {kCashBankGroups, /*focusNameAfterPick=*/true, /*backspaceToName=*/true}, this);
    setUpBook({ui->dtpFromDate, ui->dtpToDate, ui->cmdOK, ui->cmdPrint, ui->cmdClose, ui->lv1, ui->txtAccountID,
                  ui->txtAccountName},
        new DayBookRowsModel(HandyCashBookColumns(), this), search);
}

frmHandyCashBook::~frmHandyCashBook()
{
    delete ui;
}

void frmHandyCashBook::openWith(const OpenRequest& request)
{
    AccountBookWindowBase::openWith(request);
    // The id box only shows the account picked: the clerk starts by typing
    // the name.
    ui->txtAccountName->setFocus(Qt::OtherFocusReason);
}

QString frmHandyCashBook::ownInputs() const
{
    // Every day, or only the days with entries.
    return ui->chkShow->isChecked() ? QStringLiteral("every day") : QStringLiteral("entry days");
}

void frmHandyCashBook::OK()
{
    const QDate from = ui->dtpFromDate->date();
    const QDate to = ui->dtpToDate->date();
    const qint64 accountId = m_search->accountId();
    const bool allDays = ui->chkShow->isChecked();
    // Used in two places: runBuild gets it for the end of a build, and the catch below calls it
    // when an error comes before that, for example while the account name is read.
    const auto disableOK = [this] { ui->cmdOK->setEnabled(false); };
    try {
        // The book is of the account picked last; its name goes back into the name box.
        const QString name = GetAccountField(accountId, QStringLiteral("AccountName")).toString();
        // The threshold is also the limit given to the count, since reaching it is enough to call
        // the build large.
        const bool large = CountLinesUpTo(accountId, from, to, backgroundBuildFrom()) >= backgroundBuildFrom();
        runBuild<Rows>(
            large, [accountId, from, to, allDays] { return BuildHandyCashBook(accountId, from, to, allDays); },
            [this, name, from, to](Rows& rows) {
                m_search->setNameQuietly(name);
                // The rows and their dates are stored in the same step, so the period printed
                // belongs to the rows even if the date boxes have been changed since.
                m_model->setRows(std::move(rows));
                m_builtFrom = from;
                m_builtTo = to;
            },
            disableOK);
    } catch (const std::exception& e) {
        msg::standardError(e);
        disableOK();
    }
}

void frmHandyCashBook::Print()
{
    if (m_model->isEmpty())
        return;
    runPrint([rows = m_model->rows(), from = m_builtFrom,
                 to = m_builtTo] { return HandyCashBookPrint(rows, from, to).write(); },
        92, msg::Tail::TrailingBlank);
}
