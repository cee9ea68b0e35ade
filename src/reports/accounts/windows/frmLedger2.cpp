/*
 * Lets the user choose the account of a ledger in two ways, through the finder list or by a case
 * number, and leaves the ledger itself to LedgerWindowBase. Both ways end with OK and Print
 * enabled, which the constructor leaves disabled. Keys pass through ownKey, which looks up the
 * case number first and gives the other keys to the finder.
 */
#include "reports/accounts/windows/frmLedger2.h"
#include "ui_frmLedger2.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/LedgerPrinting.h"
#include "reports/accounts/windows/LedgerTableModel.h"

#include <QApplication>
#include <QKeyEvent>

REGISTER_WINDOW(frmLedger2);

frmLedger2::frmLedger2(QWidget* parent) : LedgerWindowBase(parent), ui(new Ui::frmLedger2)
{
    ui->setupUi(this);
    ui->lvwTemp->attach(this, ui->txtAccountName, ui->txtAccountID, ui->txtCaseNo);
    ui->lvwTemp->setNameWidth(3500 / 15);
    // Without this the lines of the earlier account would stand under a name that is being
    // changed.
    connect(ui->lvwTemp, &AccountFinder::nameChanged, this, [this] { ledgerModel()->clear(); });
    connect(ui->lvwTemp, &AccountFinder::chosen, this, [this] {
        ui->cmdOK->setEnabled(true);
        ui->cmdPrint->setEnabled(true);
    });
    setUp({ui->lv1, ui->txtAccountID, ui->txtAccountName, ui->txtTotalDr, ui->txtTotalCr, ui->txtBalance,
              ui->dtpFromDate, ui->dtpToDate, ui->cmdOK, ui->cmdPrint, ui->cmdClose},
        ledger::LedgerWindowOptions(), ledger::kClosingLabel, true);
    // Comes after setUp, which is given the same buttons; they stay off until there is an account
    // to build for.
    ui->cmdOK->setEnabled(false);
    ui->cmdPrint->setEnabled(false);
}

frmLedger2::~frmLedger2()
{
    delete ui;
}

bool frmLedger2::ownKey(QKeyEvent* key)
{
    QWidget* focus = QApplication::focusWidget();
    // The result is turned round: a case that was found gives false and the key goes on its way,
    // while a failed lookup gives true and the focus stays in the box.
    if (focus == ui->txtCaseNo
        && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab))
        return !LookUpCaseNo();
    return ui->lvwTemp->handleKey(key);
}

bool frmLedger2::LookUpCaseNo()
{
    // Stays set while a message box is open; the not-found and error paths both run on to the
    // reset below.
    m_busy = true;
    bool found = false;
    try {
        if (const auto party = ledger::FindCaseParty(ui->txtCaseNo->text())) {
            ui->txtAccountID->setText(QString::number(party->accountId));
            ui->txtAccountName->setText(party->accountName);
            ui->cmdOK->setEnabled(true);
            ui->cmdPrint->setEnabled(true);
            found = true;
        } else {
            msg::show(ledger::kInvalidCaseText, msg::Buttons::Ok, msg::Icon::Information, ledger::kInvalidCaseTitle);
            ui->txtCaseNo->setFocus(Qt::OtherFocusReason);
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
        ui->txtCaseNo->setFocus(Qt::OtherFocusReason);
    }
    m_busy = false;
    return found;
}
