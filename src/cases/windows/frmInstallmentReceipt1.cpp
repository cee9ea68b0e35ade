/*
 * Runs a receipt window in which two typed account boxes, party and payment mode, share the one
 * pick list lvwTemp. SearchAccounts records in m_pickListOwner which box asked and fills the list;
 * PickAccount reads that owner to decide which box, id and balance label take the chosen row. The
 * base window drives the rest through the overridden hooks for keys, case lookup, stored receipts
 * and printing. The payment mode's id is held in m_accountId1 beside the text of its box, so the
 * two have to change together.
 */
#include "cases/windows/frmInstallmentReceipt1.h"
#include "ui_frmInstallmentReceipt1.h"

#include "data/Balances.h"
#include "data/DbModule.h"
#include "platform/MessageBox.h"
#include "ui/KeyFilter.h"
#include "ui/PickLists.h"
#include "ui/WindowRegistry.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QKeyEvent>

REGISTER_WINDOW(frmInstallmentReceipt1);

using namespace receipts;

frmInstallmentReceipt1::frmInstallmentReceipt1(QWidget* parent)
    : ReceiptWindow(parent), ui(new Ui::frmInstallmentReceipt1)
{
    ui->setupUi(this);
    // The control set is completed before setUpReceiptWindow receives it. Payment mode and its
    // text are the same line edit, because this window has no combo for the mode.
    Controls c = FormControlsOf(this, ui.get());
    c.paymentMode = ui->txtAccountName1;
    c.paymentModeText = ui->txtAccountName1;
    c.overdue = ui->txtOverdueAmt;
    c.clearedLabels = {ui->lblKeyNo, ui->lblEngineNo, ui->lblChasisNo, ui->lblVehicleNo, ui->lblBalance,
        ui->lblBalance1, ui->lblCaseBalance, ui->lblInstallmentDue, ui->lblLedgerBal, ui->lblOverdue};
    setUpReceiptWindow(c);
    // Column 0 carries the account id that PickAccount reads back, so it is hidden rather than
    // left out; column 1 is the name the user sees.
    ui->lvwTemp->setColumnHidden(0, true);
    ui->lvwTemp->setColumnWidth(1, 233);
    ui->lvwTemp->setColumnHidden(2, true);
    ui->lvwTemp->setColumnHidden(3, true);

    KeyFilter::install(ui->txtAccountName, FilterQuoteKey);
    KeyFilter::install(ui->txtAccountName1, FilterQuoteKey);
    watchAccountBox(ui->txtAccountName, AccountBox::Party);
    watchAccountBox(ui->txtAccountName1, AccountBox::PaymentMode);
    // Once the text is typed over, the id picked earlier no longer belongs to it. Without this
    // reset paymentAccountId() would go on returning the old account under a new name.
    picklists::DropChoiceOnTyping(ui->txtAccountName1, this, [this] {
        m_accountId1 = 0;
        ui->lblBalance1->clear();
    });
    connect(ui->lvwTemp, &QTreeWidget::itemDoubleClicked, this, [this] { PickAccount(); });
}

// Defined here and not in the header because the unique_ptr can only delete the Ui class where its
// full definition is known.
frmInstallmentReceipt1::~frmInstallmentReceipt1() = default;

void frmInstallmentReceipt1::showStoredReceipt(const StoredReceipt& r)
{
    // Id and name are restored as a pair, since paymentAccountId() and paymentAccountName() read
    // them from separate places.
    m_accountId1 = r.paymentAccountId;
    ui->txtAccountName1->setText(r.paymentAccountName);
}

QList<InstallmentLine> frmInstallmentReceipt1::storedLines(const StoredReceipt& r) const
{
    return StoredReceiptLines(r.voucherId, /*plainFigures*/ true);
}

QString frmInstallmentReceipt1::paymentAccountName() const
{
    return ui->txtAccountName1->text();
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

bool frmInstallmentReceipt1::enterMovesOn() const
{
    // Enter in the pick list picks; everywhere else it moves on.
    return QApplication::focusWidget() != ui->lvwTemp;
}

// Answers for the pick list itself with a definite true or false, and with no value for every
// other control.
std::optional<bool> frmInstallmentReceipt1::ownKey(QWidget* control, QKeyEvent* key)
{
    const bool enter = IsEnterKey(key);
    const int k = key->key();
    if (control == ui->lvwTemp) {
        if (enter || k == Qt::Key_Space) {
            PickAccount();
            return true;
        }
        if (k == Qt::Key_Backspace) {
            // Backspace returns to the box that last filled the list, so the user can go on typing
            // the name.
            nameBox(m_pickListOwner)->setFocus();
            return true;
        }
        return false;
    }
    // Enter in an account box takes the account named exactly, else the
    // highlighted one, and moves on.
    if (enter && (control == ui->txtAccountName || control == ui->txtAccountName1)
        && m_pickListOwner == (control == ui->txtAccountName ? AccountBox::Party : AccountBox::PaymentMode)
        && picklists::EnterMatch(static_cast<QLineEdit*>(control), ui->lvwTemp))
        PickAccount();
    // No value is returned even when PickAccount has just run, so that the same Enter can still
    // move the focus on.
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Account boxes and their pick list
// ---------------------------------------------------------------------------

QLineEdit* frmInstallmentReceipt1::nameBox(AccountBox box) const
{
    return box == AccountBox::Party ? ui->txtAccountName : ui->txtAccountName1;
}

void frmInstallmentReceipt1::SearchAccounts(AccountBox box)
{
    // An unarmed search returns before the owner is changed, so rows already listed still belong
    // to the box that asked for them.
    if (!m_searchArmed)
        return;
    m_pickListOwner = box;
    QList<std::pair<qint64, QString>> accounts;
    try {
        accounts = SearchReceiptAccounts(box, nameBox(box)->text());
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    ui->lvwTemp->show();
    ui->lvwTemp->clear();
    for (const auto& [id, name] : accounts) {
        auto* item = new QTreeWidgetItem(ui->lvwTemp);
        item->setText(0, QString::number(id));
        item->setText(1, name);
    }
    picklists::HighlightMatch(nameBox(box), ui->lvwTemp);
}

void frmInstallmentReceipt1::PickAccount()
{
    if (ui->lvwTemp->topLevelItemCount() == 0) {
        msg::show(QStringLiteral("No Item to Select...!"), msg::Buttons::Ok, msg::Icon::Critical);
        ui->lvwTemp->hide();
        return;
    }
    // With no row highlighted the first one is taken, so Enter works straight after a search.
    QTreeWidgetItem* item = ui->lvwTemp->currentItem() ? ui->lvwTemp->currentItem() : ui->lvwTemp->topLevelItem(0);
    const qint64 id = item->text(0).toLongLong();
    const QString name = item->text(1);
    const AccountBox box = m_pickListOwner;
    (box == AccountBox::Party ? m_accountId : m_accountId1) = id;
    nameBox(box)->setText(name);
    ui->lvwTemp->hide();
    // The list that may have held the focus is now hidden, so the focus goes back to the box that
    // was filled.
    nameBox(box)->setFocus();
    // The balance is read after id and name are in place: a failed lookup shows its message but
    // does not undo the choice.
    try {
        QLabel* balance = box == AccountBox::Party ? ui->lblBalance : ui->lblBalance1;
        balance->setText(CurrentBalanceText(GetAccountBalance(id)));
        if (box == AccountBox::PaymentMode)
            ShowChequeDetailsByGroup();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// ---------------------------------------------------------------------------
// Case lookup, statement, print, delete
// ---------------------------------------------------------------------------

void frmInstallmentReceipt1::showCaseFound(const CaseFound&)
{
    // Uses m_caseId and m_accountId, which must already belong to the case found. The balances are
    // taken at the receipt's date, not today's.
    const CaseBalances b = ReadCaseBalances(m_caseId, m_accountId, ui->dtpDate->date());
    ui->lblCaseBalance->setText(BalanceLine(QStringLiteral("Case Balance: "), b.caseBalance));
    ui->lblBalance->setText(BalanceLine(QStringLiteral("Ledger Balance: "), b.ledgerBalance));
    ui->lblInstallmentDue->setText(BalanceLine(QStringLiteral("Inst. Due: "), b.installmentDue));
    ui->lblLedgerBal->setText(BalanceLine(QStringLiteral("Ledger Bal: "), b.ledgerDues));
    FillInstallmentList();
    // The vehicle of this case only: what the case before showed goes.
    const CaseVehicle v = ReadCaseVehicle(m_caseId).value_or(CaseVehicle{});
    // An empty value empties the label instead of leaving a bare caption. A key number of K12
    // shows as "Key No. : K12"; a case with no vehicle row yields an empty CaseVehicle, which
    // clears all four labels.
    const auto caption = [](QLabel* label, const QString& text, const QString& value) {
        label->setText(value.isEmpty() ? QString() : text + value);
    };
    caption(ui->lblKeyNo, QStringLiteral("Key No. : "), v.keyNo);
    caption(ui->lblEngineNo, QStringLiteral("Engine No. : "), v.engineNo);
    caption(ui->lblChasisNo, QStringLiteral("Chasis : "), v.chasisNo);
    caption(ui->lblVehicleNo, QStringLiteral("Vehicle No.: "), v.vehicleNo);
}

ReceiptHistory frmInstallmentReceipt1::BuildReceiptHistory()
{
    return buildReceiptHistory(nullptr);
}

void frmInstallmentReceipt1::completePrint(ReceiptPrint& p) const
{
    p.wide = true;
    p.overduePart = ui->txtOverdueAmt->text();
    p.accountId = m_accountId;
    // The lines are taken as the window shows them at the moment of printing.
    p.lines = linesShown();
}

void frmInstallmentReceipt1::afterDelete()
{
    ui->cmdClose->setText(QStringLiteral("&Close"));
}
