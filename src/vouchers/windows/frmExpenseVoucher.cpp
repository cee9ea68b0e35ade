/*
 * Runs the entry, change and deletion of an expense voucher, with the boxes of the form as the
 * working copy. A case number is looked up first; the ids found go into txtCaseID and
 * txtAccountID, and the installment list, the balances and the statement are then read by those
 * ids. save() gathers the boxes into one ExpenseEntry and hands the actual write to the base class
 * as a callback, as deletion does. A stored voucher travels the other way, from the loaded entry
 * into the same boxes. Database errors in the lookups and loads are shown here and go no further.
 */
#include "vouchers/windows/frmExpenseVoucher.h"
#include "ui_frmExpenseVoucher.h"

#include "ui/WindowRegistry.h"
#include "cases/ReceiptEngine.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/WindowKeys.h"
#include "vouchers/ExpenseVouchers.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QKeyEvent>

REGISTER_WINDOW(frmExpenseVoucher);

using namespace expensevouchers;
using casevouchers::EntryRefused;

frmExpenseVoucher::frmExpenseVoucher(QWidget* parent)
    : CaseVoucherWindow(casevouchers::kExpenseVoucher, parent), ui(new Ui::frmExpenseVoucher)
{
    ui->setupUi(this);
    ui->Frame2->hide();
    // Columns 3 to 5 are debit, credit and balance. FillCaseStatement aligns its rows over the
    // same range, so the two loops have to change together.
    for (int c = 3; c <= 5; ++c)
        ui->lv1->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);

    KeyFilter::install(ui->txtCaseNo, FilterQuoteKey);
    KeyFilter::install(ui->txtVchNo, FilterNumericKey, KeyFilter::Focus::SelectAll);
    ui->txtVchNo->setMaxLength(numbering::kNumberDigits);
    for (QLineEdit* box : {ui->txtPenalCharges, ui->txtBounceCharges, ui->txtCollectionCharges, ui->txtBIAInterest})
        KeyFilter::installAmount(box, FilterNumericKey);

    // The controls are matched by position, so their order matters; the nullptr fills a slot for
    // which this window passes no control.
    setUpEntry({ui->dtpDate, ui->txtVchNo, ui->txtLongNarration, ui->cmdSave, ui->cmdClose, nullptr, ui->txtVoucherID,
        ui->txtTranType, ui->cmdDelete});

    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    // A case number edited after a lookup no longer names the case looked up.
    connect(ui->txtCaseNo, &QLineEdit::textEdited, this, [this] { ui->txtCaseID->clear(); });
}

// Defined here because the unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
frmExpenseVoucher::~frmExpenseVoucher() = default;

// A request that beginEntry turns down loads nothing, and a new entry has no record to load.
void frmExpenseVoucher::openWith(const OpenRequest& request)
{
    if (beginEntry(request) && modifying())
        LoadExpenseVoucher(request.recordId);
}

void frmExpenseVoucher::reopenWith(const OpenRequest& request)
{
    if (beginModifying(request))
        LoadExpenseVoucher(request.recordId);
}

// Rebuilds the list for one case and selects selectId. An id that is not in the list, such as the
// 0 passed after a fresh lookup, falls back to the first installment; a case without installments
// leaves nothing selected, which save() turns into id 0.
void frmExpenseVoucher::fillInstallments(qint64 caseId, qint64 selectId)
{
    ui->cboInstallmentNo->clear();
    for (const InstallmentChoice& i : CaseInstallments(caseId))
        ui->cboInstallmentNo->addItem(i.installmentNo, i.installmentId);
    const int at = ui->cboInstallmentNo->findData(selectId);
    if (ui->cboInstallmentNo->count() > 0)
        ui->cboInstallmentNo->setCurrentIndex(at >= 0 ? at : 0);
}

// True means the case was found and its figures read. ownKey relies on this to decide whether the
// key may leave the case number box.
bool frmExpenseVoucher::LookUpCase()
{
    try {
        const std::optional<receipts::CaseFound> found = receipts::LookUpCase(ui->txtCaseNo->text());
        if (!found) {
            msg::show(casevouchers::kCaseDoesNotExist, msg::Buttons::Ok, msg::Icon::Information,
                casevouchers::kInvalidCaseNoTitle);
            ui->txtCaseNo->setFocus();
            return false;
        }
        // The id has to be in its box before FillCaseStatement and ShowInstallmentBalance run,
        // since both read it from there.
        ui->txtCaseID->setText(QString::number(found->caseId));
        fillInstallments(found->caseId, 0);
        ui->txtAccountID->setText(QString::number(found->accountId));
        ui->txtAccountName->setText(found->accountName);
        const receipts::CaseBalances b = receipts::ReadCaseBalances(found->caseId, found->accountId, ui->dtpDate->date());
        ui->lblCaseBalance->setText(receipts::BalanceLine(QStringLiteral("Case Balance: "), b.caseBalance));
        ui->lblBalance->setText(receipts::BalanceLine(QStringLiteral("Ledger Balance: "), b.ledgerBalance));
        ui->lblInstallmentDue->setText(receipts::BalanceLine(QStringLiteral("Inst. Due: "), b.installmentDue));
        ui->lblLedgerBal->setText(receipts::BalanceLine(QStringLiteral("Ledger Bal: "), b.ledgerDues));
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
    // Stands outside the try because it reports its own errors; a statement that fails to build
    // does not turn a successful lookup into a failed one.
    FillCaseStatement();
    return true;
}

// With nothing selected the combo's data is an invalid variant, which converts to 0, so an empty
// list asks the database nothing.
void frmExpenseVoucher::ShowInstallmentBalance()
{
    const qint64 id = ui->cboInstallmentNo->currentData().toLongLong();
    if (id == 0)
        return;
    try {
        ui->lblInstallmentBal->setText(InstallmentBalanceText(idOf(ui->txtCaseID), id));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmExpenseVoucher::FillCaseStatement()
{
    // Emptied before the statement is built, so that a failure leaves a blank list and not the
    // figures of the case shown before.
    ui->lv1->clear();
    ui->txtTotalDr->clear();
    ui->txtTotalCr->clear();
    ui->txtBalance->clear();
    CaseStatement s;
    try {
        s = BuildCaseStatement(idOf(ui->txtCaseID));
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    for (const StatementLine& l : s.lines) {
        auto* item = new QTreeWidgetItem(ui->lv1, QStringList{l.date, l.type, l.number, l.debit, l.credit, l.balance});
        for (int c = 3; c <= 5; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    ui->txtTotalDr->setText(s.totalDr);
    ui->txtTotalCr->setText(s.totalCr);
    ui->txtBalance->setText(s.balance);
}

// Returning true uses the key up. The plain Tab test leaves out combinations such as Ctrl+Tab.
bool frmExpenseVoucher::ownKey(QWidget* control, QKeyEvent* key)
{
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    const bool tab = k == Qt::Key_Tab && key->modifiers() == Qt::NoModifier;
    // The result is inverted: a failed lookup uses up the key and keeps the focus on the case
    // number, a successful one lets it move on.
    if (control == ui->txtCaseNo && (enter || tab))
        return !LookUpCase();
    // No return here, so the key still does its usual work after the balance is shown.
    if (control == ui->cboInstallmentNo && (enter || tab || k == Qt::Key_F4))
        ShowInstallmentBalance();
    if (control == ui->txtAccountName) {
        if (k == Qt::Key_F2) {
            ui->txtLongNarration->setFocus();
            return true;
        }
        if (k == Qt::Key_F3) {
            WindowRegistry::open(QStringLiteral("frmAccounts"), OpenRequest{});
            return true;
        }
    }
    return false;
}

void frmExpenseVoucher::LoadExpenseVoucher(qint64 voucherId)
{
    try {
        if (casevouchers::NumberNotRequired())
            voucherwindows::GreyNumberBox(ui->txtVchNo);
        // The namespace is needed: inside the class the plain name means this method, which would
        // call itself.
        const std::optional<ExpenseEntry> e = expensevouchers::LoadExpenseVoucher(voucherId);
        if (!e)
            return;
        // The note is held back until the boxes are filled, so the message appears over the
        // complete voucher.
        const QString note = showStoredVoucher(e->loaded, e->vchNo, e->date, e->longNarration);
        ui->txtCaseID->setText(QString::number(e->caseId));
        // Setting the text from code does not emit textEdited, so the case id set just above
        // survives.
        ui->txtCaseNo->setText(e->caseNo);
        ui->txtAccountID->setText(QString::number(e->accountId));
        ui->txtAccountName->setText(e->accountName);
        fillInstallments(e->caseId, e->installmentId);
        ui->txtPenalCharges->setText(e->penal);
        ui->txtBounceCharges->setText(e->bounce);
        ui->txtCollectionCharges->setText(e->collection);
        ui->txtBIAInterest->setText(e->biaInterest);
        if (!note.isEmpty())
            msg::info(note);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmExpenseVoucher::ClearExpenseVoucher()
{
    // The prefix test spares the line edits Qt builds inside its own widgets, such as the one in
    // the date box, which findChildren also returns.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box->objectName().startsWith(QLatin1String("txt")))
            box->clear();
    for (QLabel* l : {ui->lblBalance, ui->lblCaseBalance, ui->lblInstallmentDue, ui->lblInstallmentBal})
        l->clear();
    ui->lv1->clear();
}

// Voucher id 0 marks a new voucher; the loaded record goes along only with a stored one. Amounts
// are passed on as typed.
void frmExpenseVoucher::save()
{
    ExpenseEntry e;
    e.voucherId = modifying() ? idOf(ui->txtVoucherID) : 0;
    if (e.voucherId != 0)
        e.loaded = loaded();
    e.caseId = idOf(ui->txtCaseID);
    e.caseNo = ui->txtCaseNo->text();
    e.vchNo = ui->txtVchNo->text();
    e.date = ui->dtpDate->date();
    e.longNarration = ui->txtLongNarration->text();
    e.accountId = idOf(ui->txtAccountID);
    e.accountName = ui->txtAccountName->text();
    e.installmentId = ui->cboInstallmentNo->currentIndex() < 0 ? 0 : ui->cboInstallmentNo->currentData().toLongLong();
    e.installmentNo = ui->cboInstallmentNo->currentText();
    e.penal = ui->txtPenalCharges->text();
    e.bounce = ui->txtBounceCharges->text();
    e.collection = ui->txtCollectionCharges->text();
    e.biaInterest = ui->txtBIAInterest->text();
    // The entry is captured by reference, so the callback must run before save() returns. It gives
    // back the number the voucher was saved under.
    saveEntry([&e] { return SaveExpenseVoucher(e).vchNo; });
}

// Puts the focus on the box a field code stands for; a code without a case leaves the focus where
// it is.
void frmExpenseVoucher::focusField(int field)
{
    switch (field) {
    case CaseNo: ui->txtCaseNo->setFocus(); break;
    case Installment: ui->cboInstallmentNo->setFocus(); break;
    case PenalCharges: ui->txtPenalCharges->setFocus(); break;
    case Date: FocusDateBox(ui->dtpDate); break;
    default: break;
    }
}

void frmExpenseVoucher::DeleteClicked()
{
    deleteEntry([](const records::Loaded& loaded) { DeleteExpenseVoucher(loaded); });
}
