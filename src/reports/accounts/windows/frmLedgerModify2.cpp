/*
 * Shows the ledger of an account handed in by the caller rather than chosen in the window. Both
 * openWith and reopenWith lead to takeAccount, which fills in the account and empties the old
 * lines, while LedgerWindowBase does the building.
 */
#include "reports/accounts/windows/frmLedgerModify2.h"
#include "ui_frmLedgerModify2.h"

#include "ui/WindowRegistry.h"
#include "reports/accounts/windows/LedgerPrinting.h"
#include "reports/accounts/windows/LedgerTableModel.h"

#include <QTimer>

REGISTER_WINDOW(frmLedgerModify2);

frmLedgerModify2::frmLedgerModify2(QWidget* parent) : LedgerWindowBase(parent), ui(new Ui::frmLedgerModify2)
{
    ui->setupUi(this);
    // The name comes with the request and belongs to the id, so it must not be typed over.
    ui->txtAccountName->setReadOnly(true);
    setUp({ui->lv1, ui->txtAccountID, ui->txtAccountName, ui->txtTotalDr, ui->txtTotalCr, ui->txtBalance,
              ui->dtpFromDate, ui->dtpToDate, ui->cmdOK, ui->cmdPrint, ui->cmdClose},
        ledger::LedgerOfAccountOptions(), ledger::kClosingLabelSpaced, false);
}

frmLedgerModify2::~frmLedgerModify2()
{
    delete ui;
}

void frmLedgerModify2::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    takeAccount(request);
}

void frmLedgerModify2::reopenWith(const OpenRequest& request)
{
    takeAccount(request);
}

void frmLedgerModify2::takeAccount(const OpenRequest& request)
{
    // A request without an account leaves the present one standing.
    if (request.recordId == 0)
        return;
    ui->txtAccountID->setText(QString::number(request.recordId));
    ui->txtAccountName->setText(request.extra.value(QStringLiteral("AccountName")).toString());
    ui->lblHeader->setText(request.header);
    ledgerModel()->clear();
    // Built when the window comes to the front; when it was in front already
    // no activation follows, so build once the opening has finished.
    const int before = buildCount();
    // Runs when control is back in the event loop. With before at 3, an activation that has built
    // makes the count 4 and nothing more happens; at 3 the ledger is built here.
    QTimer::singleShot(0, this, [this, before] {
        if (buildCount() == before)
            Activated();
    });
}
