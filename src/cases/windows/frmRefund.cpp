/*
 * Moves a refund between the window's controls and the refunds functions, which find the case, its
 * accounts and balances and store or delete the voucher. The class keeps no state beyond its
 * controls: a lookup or a loaded refund writes ids into txtCaseID, txtAccountID and txtAccountID1,
 * and save() reads them back from there. Enter or Tab in the case box runs the lookup, and
 * choosing another kind replaces the refund account. KindChanged returns at once while quiet is
 * set, so the methods that load or clear the whole entry set it first and must release it on every
 * way out.
 */
#include "cases/windows/frmRefund.h"
#include "ui_frmRefund.h"

#include "ui/WindowRegistry.h"
#include "cases/ReceiptEngine.h"
#include "cases/Refunds.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/WindowKeys.h"
#include "vouchers/AccountLookup.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QFocusEvent>
#include <QKeyEvent>

REGISTER_WINDOW(frmRefund);

using namespace refunds;
using casevouchers::EntryRefused;

frmRefund::frmRefund(QWidget* parent) : CaseVoucherWindow(casevouchers::kRefund, parent), ui(new Ui::frmRefund)
{
    ui->setupUi(this);
    ui->Frame2->hide();
    // The order counts: LoadRefund selects index 0 for kContingency and index 1 for any other
    // kind.
    ui->cboAgainst->addItems({kContingency, kRebate});

    KeyFilter::install(ui->txtCaseNo, FilterQuoteKey);
    for (QLineEdit* box : {ui->txtAccountName, ui->txtAccountName1})
        KeyFilter::install(box, FilterQuoteKey, KeyFilter::Focus::SelectAll);
    KeyFilter::install(ui->txtVchNo, FilterNumericKey, KeyFilter::Focus::SelectAll);
    KeyFilter::installAmount(ui->txtAmount, FilterNumericKey, KeyFilter::Focus::SelectAll);

    setUpEntry({ui->dtpDate, ui->txtVchNo, ui->txtLongNarration, ui->cmdSave, ui->cmdClose, ui->lvwTemp,
        ui->txtVoucherID, ui->txtTranType, ui->cmdDelete, ui->lblUserFullName, ui->lblPosition});
    // A pick shows its balance in the form the case lookup gives these
    // labels.
    const auto ledgerLine = [](const Figure& balance) {
        return receipts::BalanceLine(QStringLiteral("Ledger Balance: "), balance);
    };
    // The 1 here and the 2 below are the owner codes listFor tells apart. The lists are asked for
    // through lambdas, so the restricted-entries setting is read at each request, not once when
    // the window is built.
    addAccountBox({1, ui->txtAccountName, ui->txtAccountID, ui->txtVchNo, ui->txtLongNarration, true, ui->lblBalance,
        [this] { return listFor(1); }, ledgerLine, {}});
    // The box offers only the kind's account: against the deposit the account
    // it was credited to, for a rebate the rebate account.
    addAccountBox({2, ui->txtAccountName1, ui->txtAccountID1, ui->txtAccountName, ui->txtAccountName, true,
        ui->lblBalance1, [this] { return listFor(2); }, ledgerLine,
        [this](const QString&) { return RefundAccountRows(ui->cboAgainst->currentText()); }});
    holdWidthFor(ui->lblCaseBalance, receipts::BalanceLine(QStringLiteral("Case Balance: "), Figure(-999999999.99)));
    holdWidthFor(ui->lblContingencyBalance, DepositLeftText(-999999999.99));

    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    // A case number edited after a lookup no longer names the case looked up.
    connect(ui->txtCaseNo, &QLineEdit::textEdited, this, [this] { ui->txtCaseID->clear(); });
    // Connected after the items were added, since adding the first one already changes the current
    // index and would call KindChanged.
    connect(ui->cboAgainst, &QComboBox::currentIndexChanged, this, [this] { KindChanged(); });
    // The FocusOut branch of eventFilter depends on this. Qt calls the filter installed last
    // first.
    ui->txtAmount->installEventFilter(this);
}

// Defined here because the unique_ptr needs the whole Ui::frmRefund to delete it, and the header
// only declares that class.
frmRefund::~frmRefund() = default;

casevouchers::AccountList frmRefund::listFor(int owner) const
{
    const bool restricted = vouchers::RestrictedEntriesOn();
    return owner == 1 ? PartyList(restricted) : RefundAccountList(restricted);
}

void frmRefund::openWith(const OpenRequest& request)
{
    if (!beginEntry(request))
        return;
    // Set before the branch, so that a stored refund puts its own kind over this one.
    ui->cboAgainst->setCurrentIndex(0);
    if (modifying())
        LoadRefund(request.recordId);
    else
        proposeNumber();
}

void frmRefund::reopenWith(const OpenRequest& request)
{
    if (beginModifying(request))
        LoadRefund(request.recordId);
}

// Returns true only when a case was found and its boxes and labels are filled. Nothing is written
// before the whole answer is there, so a refusal, an error or an unknown number leaves the
// accounts and balances shown as they were. The refund account that comes back is the one for the
// kind chosen at that moment.
bool frmRefund::LookUpCase()
{
    std::optional<RefundCase> found;
    try {
        found = LookUpRefundCase(ui->txtCaseNo->text(), ui->cboAgainst->currentText());
    } catch (const EntryRefused& r) {
        refuse(r);
        return false;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
    if (!found) {
        msg::show(casevouchers::kCaseDoesNotExist, msg::Buttons::Ok, msg::Icon::Information,
            casevouchers::kInvalidCaseNoTitle);
        ui->txtCaseNo->setFocus();
        return false;
    }
    ui->txtCaseID->setText(QString::number(found->caseId));
    ui->txtAccountID->setText(QString::number(found->accountId));
    ui->txtAccountName->setText(found->accountName);
    ui->txtAccountID1->setText(QString::number(found->refundAccountId));
    ui->txtAccountName1->setText(found->refundAccountName);
    ui->lblCaseBalance->setText(receipts::BalanceLine(QStringLiteral("Case Balance: "), found->caseBalance));
    ui->lblBalance->setText(receipts::BalanceLine(QStringLiteral("Ledger Balance: "), found->ledgerBalance));
    ui->lblBalance1->setText(receipts::BalanceLine(QStringLiteral("Ledger Balance: "), found->refundAccountBalance));
    ui->lblContingencyBalance->setText(DepositLeftText(found->depositLeft));
    return true;
}

void frmRefund::KindChanged()
{
    if (quiet())
        return;
    // The refund account another kind proposed is not this kind's: the box
    // shows what the case lookup fills for the kind now chosen, or nothing
    // while no case is looked up. Each kind is booked to its own account
    // alone, so no other account stays.
    const QString kind = ui->cboAgainst->currentText();
    const qint64 shown = idOf(ui->txtAccountID1);
    // Nothing to do when the box already holds this kind's account, or when it is empty and no
    // case is looked up. With account 12 shown and 15 proposed, the box is cleared, and filled
    // with 15 only if there is a case. An empty box with a case looked up is filled too.
    if (shown == ProposedAccount(kind) || (shown == 0 && idOf(ui->txtCaseID) == 0))
        return;
    setQuiet(true);
    // Cleared before the new account is read, so that a failed read leaves the box empty and not
    // with the other kind's account.
    ui->txtAccountID1->clear();
    ui->txtAccountName1->clear();
    ui->lblBalance1->clear();
    if (idOf(ui->txtCaseID) != 0) {
        try {
            const KindAccount proposed = ProposedRefundAccount(kind);
            ui->txtAccountID1->setText(QString::number(proposed.accountId));
            ui->txtAccountName1->setText(proposed.accountName);
            ui->lblBalance1->setText(receipts::BalanceLine(QStringLiteral("Ledger Balance: "), proposed.balance));
        } catch (const std::exception& e) {
            msg::standardError(e);
        }
    }
    setQuiet(false);
}

bool frmRefund::ownKey(QWidget* control, QKeyEvent* key)
{
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Tab counts only without modifiers, so going back with Shift+Tab runs no lookup. The result
    // is true only when the lookup failed; after a good one it is false, as for a key not handled
    // here.
    if (control == ui->txtCaseNo && (enter || (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier)))
        return !LookUpCase();
    return false;
}

bool frmRefund::eventFilter(QObject* watched, QEvent* event)
{
    // The keys do not leave the amount box empty; a click elsewhere does.
    if (watched == ui->txtAmount && event->type() == QEvent::FocusOut) {
        const int reason = static_cast<QFocusEvent*>(event)->reason();
        if (!voucherwindows::FromOtherWindow(reason))
            voucherwindows::HoldEmptyAmount(ui->txtAmount, ui->txtAmount->isVisible(), reason);
    }
    // The focus event is passed on in every case; the amount handling above never swallows it.
    return CaseVoucherWindow::eventFilter(watched, event);
}

void frmRefund::LoadRefund(qint64 voucherId)
{
    try {
        if (casevouchers::NumberNotRequired())
            voucherwindows::GreyNumberBox(ui->txtVchNo);
        // The namespace must be named: inside the class, plain LoadRefund means this method. An
        // empty result returns before quiet is set, so there is nothing to release.
        const std::optional<RefundEntry> e = refunds::LoadRefund(voucherId);
        if (!e)
            return;
        // Without this, selecting the stored kind below could run KindChanged and replace the
        // stored refund account with the proposed one.
        setQuiet(true);
        const QString note = showStoredVoucher(e->loaded, e->vchNo, e->date, e->longNarration);
        ui->txtAccountID->setText(QString::number(e->accountId));
        ui->txtAccountName->setText(e->accountName);
        ui->txtAccountID1->setText(QString::number(e->refundAccountId));
        ui->txtAccountName1->setText(e->refundAccountName);
        ui->txtCaseNo->setText(e->caseNo);
        ui->txtCaseID->setText(QString::number(e->caseId));
        ui->txtAmount->setText(e->amount);
        ui->cboAgainst->setCurrentIndex(e->kind == kContingency ? 0 : 1);
        // What this refund may give back of the deposit, its own amount aside.
        const DepositLeft left
            = RefusedWhileTheNextYearCannotBeRead(CaseNo, [&] { return ReadDepositLeft(e->caseId, e->voucherId); });
        ui->lblContingencyBalance->setText(DepositLeftText(left.remaining()));
        setQuiet(false);
        // Shown last, when the boxes are filled and quiet is released.
        if (!note.isEmpty())
            msg::info(note);
    } catch (const EntryRefused& r) {
        // An exception skips the release above, so both handlers repeat it; left quiet, the window
        // would ignore later changes of kind.
        setQuiet(false);
        showRefusal(r);
    } catch (const std::exception& e) {
        setQuiet(false);
        msg::standardError(e);
    }
}

void frmRefund::ClearRefund()
{
    setQuiet(true);
    // The name test spares line edits that belong to other widgets, such as the inner editor of a
    // date box. The id boxes start with txt as well, so the case and both accounts are forgotten
    // along with the visible text.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box->objectName().startsWith(QLatin1String("txt")))
            box->clear();
    for (QLabel* l : {ui->lblBalance, ui->lblBalance1, ui->lblCaseBalance, ui->lblContingencyBalance})
        l->clear();
    // The next refund starts from the first kind, not the last one's.
    ui->cboAgainst->setCurrentIndex(0);
    hideList();
    setQuiet(false);
}

void frmRefund::save()
{
    RefundEntry e;
    // Id 0 marks a new refund; only a stored one also hands over what was loaded.
    e.voucherId = modifying() ? idOf(ui->txtVoucherID) : 0;
    if (e.voucherId != 0)
        e.loaded = loaded();
    e.caseId = idOf(ui->txtCaseID);
    e.caseNo = ui->txtCaseNo->text();
    e.kind = ui->cboAgainst->currentText();
    e.vchNo = ui->txtVchNo->text();
    e.date = ui->dtpDate->date();
    e.longNarration = ui->txtLongNarration->text();
    e.accountId = idOf(ui->txtAccountID);
    e.accountName = ui->txtAccountName->text();
    e.refundAccountId = idOf(ui->txtAccountID1);
    e.refundAccountName = ui->txtAccountName1->text();
    // The amount goes on as typed text; it is not converted here.
    e.amount = ui->txtAmount->text();
    if (saveEntry([&e] { return SaveRefund(e).vchNo; }))
        proposeNumber();
}

// A field code without a case of its own leaves the focus where it is.
void frmRefund::focusField(int field)
{
    switch (field) {
    case CaseNo: ui->txtCaseNo->setFocus(); break;
    case PartyAccount: ui->txtAccountName->setFocus(); break;
    case RefundAccount: ui->txtAccountName1->setFocus(); break;
    case Amount: ui->txtAmount->setFocus(); break;
    case Date: FocusDateBox(ui->dtpDate); break;
    default: break;
    }
}

void frmRefund::DeleteClicked()
{
    // The voucher to delete is the loaded record deleteEntry passes in, so edits made in the boxes
    // do not change which one goes.
    deleteEntry([](const records::Loaded& loaded) { DeleteRefund(loaded); });
}
