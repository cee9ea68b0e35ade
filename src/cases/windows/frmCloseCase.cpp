/*
 * Drives the entry window that closes a hire case: a case number is looked up, its figures fill
 * the boxes, a deposit refund and a hire charges rebate may be ticked, and the result is saved as
 * one voucher. The boxes themselves hold the working state: LookUpCase or LoadCloseCaseVoucher
 * fills them, and shownEntry reads them back for save. The hidden voucher and case ids matter
 * most, since saving and printing both go by them. Rules and storage sit behind the closure
 * functions, and the general entry sequence behind CaseVoucherWindow. Printing reads the closing
 * back from the books, so it needs a saved voucher.
 */
#include "cases/windows/frmCloseCase.h"
#include "ui_frmCloseCase.h"

#include "ui/WindowRegistry.h"
#include "cases/CaseClosure.h"
#include "cases/Refunds.h"
#include "data/DbModule.h"
#include "data/Lists.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

REGISTER_WINDOW(frmCloseCase);

using namespace closure;
using casevouchers::EntryRefused;

frmCloseCase::frmCloseCase(QWidget* parent) : CaseVoucherWindow(casevouchers::kCloseCase, parent), ui(new Ui::frmCloseCase)
{
    ui->setupUi(this);
    // The refund and rebate frames start hidden and appear when their box is ticked.
    ui->Frame2->hide();
    ui->fraContingency->hide();
    ui->fraRebate->hide();

    KeyFilter::install(ui->txtCaseNo, FilterQuoteKey, KeyFilter::Focus::SelectAll);
    for (QLineEdit* box : {ui->txtAccountName, ui->txtAccountName1, ui->txtAccountName2})
        KeyFilter::install(box, FilterQuoteKey, KeyFilter::Focus::SelectAll);
    KeyFilter::install(ui->txtVchNo, FilterNumericKey, KeyFilter::Focus::SelectAll);
    for (QLineEdit* box : {ui->txtAmount, ui->txtRebateAmount})
        KeyFilter::installAmount(box, FilterNumericKey, KeyFilter::Focus::SelectAll);

    setUpEntry({ui->dtpDate, ui->txtVchNo, ui->txtLongNarration, ui->cmdSave, ui->cmdClose, ui->lvwTemp,
        ui->txtVoucherID, ui->txtTranType, ui->cmdDelete, ui->lblUserFullName, ui->lblPosition});
    // Of the three account boxes this one alone is given a balance label, the same lblBalance that
    // LookUpCase fills. It passes no row source of its own, unlike the two below.
    addAccountBox({1, ui->txtAccountName, ui->txtAccountID, ui->txtVchNo, ui->txtLongNarration, true, ui->lblBalance, {}, {}, {}});
    // The deposit goes back from the account it was credited to, the rebate
    // is debited to the rebate account: each box offers only its account.
    addAccountBox({2, ui->txtAccountName1, ui->txtAccountID1, ui->chkRefundContingency, ui->txtAccountName, true, nullptr,
        {}, {}, [](const QString&) { return refunds::RefundAccountRows(refunds::kContingency); }});
    addAccountBox({3, ui->txtAccountName2, ui->txtAccountID2, ui->chkRebateHireCharges, ui->txtLongNarration, false, nullptr,
        {}, {}, [](const QString&) { return refunds::RefundAccountRows(refunds::kRebate); }});

    // toggled also fires when code changes a tick, so loading and clearing the window run these
    // handlers too. m_loading is what tells them a stored voucher is being shown.
    connect(ui->chkRefundContingency, &QCheckBox::toggled, this, [this] { refundTicked(); });
    connect(ui->chkRebateHireCharges, &QCheckBox::toggled, this, [this] { rebateTicked(); });
    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    connect(ui->cmdNOC1, &QPushButton::clicked, this, [this] { PrintClicked(kNocLayout); });
    connect(ui->cmdForm35, &QPushButton::clicked, this, [this] { PrintClicked(kForm35Layout); });
    // A case number edited after a lookup no longer names the case looked up.
    connect(ui->txtCaseNo, &QLineEdit::textEdited, this, [this] { ui->txtCaseID->clear(); });
    // Both amounts are checked against their limits on leaving the box, which eventFilter can see
    // only for widgets it is installed on.
    ui->txtAmount->installEventFilter(this);
    ui->txtRebateAmount->installEventFilter(this);
}

// Defined here and not in the header because the unique_ptr needs the complete Ui class to delete
// it, and the header only declares that class.
frmCloseCase::~frmCloseCase() = default;

// A new closing needs nothing beyond beginEntry. The stored voucher is read only when the window
// was opened to modify one.
void frmCloseCase::openWith(const OpenRequest& request)
{
    if (beginEntry(request) && modifying())
        LoadCloseCaseVoucher(request.recordId);
}

void frmCloseCase::reopenWith(const OpenRequest& request)
{
    if (beginModifying(request))
        LoadCloseCaseVoucher(request.recordId);
}

// ---------------------------------------------------------------------------
// Lookup, boxes
// ---------------------------------------------------------------------------

bool frmCloseCase::LookUpCase()
{
    // A stored closing keeps its case, so there is nothing to look up, and its figures were put in
    // place by LoadCloseCaseVoucher. Answering true lets the caller carry on as after a good
    // lookup.
    if (modifying())
        return true;
    ClosingLookup found;
    try {
        found = LookUpClosingCase(ui->txtCaseNo->text(), ui->dtpDate->date());
    } catch (const casevouchers::EntryRefused& r) {
        refuse(r);
        return false;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
    // Neither this result nor the next one touches the figure boxes. If the number was edited,
    // txtCaseID is already empty, so figures left from an earlier lookup are no longer tied to a
    // case id.
    if (found.result == ClosingLookup::Result::NotFound) {
        msg::show(casevouchers::kCaseDoesNotExist, msg::Buttons::Ok, msg::Icon::Information,
            casevouchers::kInvalidCaseNoTitle);
        ui->txtCaseNo->setFocus();
        return false;
    }
    if (found.result == ClosingLookup::Result::AlreadyClosed) {
        msg::show(AlreadyClosedText(found.closedOn));
        ui->txtCaseNo->setFocus();
        return false;
    }
    const ClosingCase& f = found.found;
    // This id, not the typed number, links the window to the case: shownEntry passes it on for
    // saving and PrintClicked compares it with the stored closing.
    ui->txtCaseID->setText(QString::number(f.caseId));
    ui->txtAccountID->setText(QString::number(f.accountId));
    ui->txtAccountName->setText(f.accountName);
    ui->txtHireCharges->setText(f.hireCharges);
    ui->txtCaseBalance->setText(f.caseBalance);
    ui->txtContingencyBalance->setText(f.contingencyBalance);
    ui->txtLedgerBalance->setText(f.ledgerBalance);
    // Without a proposed rebate the box is left alone, whatever it holds.
    if (f.proposedRebate)
        ui->txtRebateAmount->setText(*f.proposedRebate);
    // The hirer's current balance is this case's hirer's, not the one a
    // previous lookup or pick showed.
    ui->lblBalance->setText(f.currentBalance);
    return true;
}

// Shows or hides the refund frame and sets its account to match the tick: ticked fills in the
// contingency account's id and name, unticked empties both. refuse calls it as well, to restore
// that default.
void frmCloseCase::refundTicked()
{
    const bool on = ui->chkRefundContingency->isChecked();
    ui->fraContingency->setVisible(on);
    // While a voucher loads, its stored account is already in the boxes before the tick is set.
    // Going on would replace that account with the default one.
    if (m_loading)
        return;
    try {
        ui->txtAccountID1->setText(on ? QString::number(kContingencyAccount) : QString());
        // The name is fetched only when ticking, so unticking makes no such call and just empties
        // the box.
        ui->txtAccountName1->setText(on ? GetAccountNameField(kContingencyAccount) : QString());
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// The rebate counterpart of refundTicked, with kRebateAccount as the default and the same early
// return while a voucher loads.
void frmCloseCase::rebateTicked()
{
    const bool on = ui->chkRebateHireCharges->isChecked();
    ui->fraRebate->setVisible(on);
    if (m_loading)
        return;
    try {
        ui->txtAccountID2->setText(on ? QString::number(kRebateAccount) : QString());
        ui->txtAccountName2->setText(on ? GetAccountNameField(kRebateAccount) : QString());
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// Compares the two boxes as they read now. On a refund over the limit it shows the message, puts
// the focus back in the amount and returns false. The text typed is not changed.
bool frmCloseCase::checkRefundLimit()
{
    if (!RefundOverDeposit(ui->txtContingencyBalance->text(), ui->txtAmount->text()))
        return true;
    msg::show(kRefundOverDeposit, msg::Buttons::Ok, msg::Icon::Information, kRefundOverDepositTitle);
    ui->txtAmount->setFocus();
    return false;
}

// Works as checkRefundLimit does, with the hire charges shown as the limit for the rebate.
bool frmCloseCase::checkRebateLimit()
{
    if (!RebateOverHireCharges(ui->txtHireCharges->text(), ui->txtRebateAmount->text()))
        return true;
    msg::show(kRebateOverHireCharges, msg::Buttons::Ok, msg::Icon::Information, kRebateOverHireChargesTitle);
    ui->txtRebateAmount->setFocus();
    return false;
}

bool frmCloseCase::eventFilter(QObject* watched, QEvent* event)
{
    // The type test has to come first, since the cast to QFocusEvent is valid only for focus
    // events. Reasons that FromOtherWindow recognises skip the check.
    if (event->type() == QEvent::FocusOut
        && !voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason())) {
        if (watched == ui->txtAmount)
            checkRefundLimit();
        else if (watched == ui->txtRebateAmount)
            checkRebateLimit();
    }
    // The event goes on to the base class even after a failed check; the checks warn and move the
    // focus but do not swallow anything.
    return CaseVoucherWindow::eventFilter(watched, event);
}

bool frmCloseCase::ownKey(QWidget* control, QKeyEvent* key)
{
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Plain Tab and either Enter key start the lookup; Shift+Tab does not, so moving backwards out
    // of the box is free. The result is turned round: a failed lookup returns true and a good one
    // false.
    if (control == ui->txtCaseNo && (enter || (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier)))
        return !LookUpCase();
    return false;
}

// ---------------------------------------------------------------------------
// Load, clear
// ---------------------------------------------------------------------------

void frmCloseCase::LoadCloseCaseVoucher(qint64 voucherId)
{
    try {
        if (casevouchers::NumberNotRequired())
            voucherwindows::GreyNumberBox(ui->txtVchNo);
        const std::optional<StoredCloseCase> e = LoadCloseCase(voucherId);
        // With no stored closing under this id the window stays as it is. The return comes before
        // the flags are raised, so there is nothing to undo.
        if (!e)
            return;
        // Both flags cover the whole filling of the boxes. The catch block lowers them too,
        // otherwise one failed load would leave the tick handlers switched off.
        setQuiet(true);
        m_loading = true;
        const QString note = showStoredVoucher(e->loaded, e->vchNo, e->date, e->longNarration);
        ui->txtCaseID->setText(QString::number(e->caseId));
        // setText does not emit textEdited, so the handler that forgets the case on an edit does
        // not clear the id set just above.
        ui->txtCaseNo->setText(e->caseNo);
        ui->txtAccountID->setText(QString::number(e->accountId));
        ui->txtAccountName->setText(e->accountName);
        // An account id of 0 stands for no account and is shown as an empty box: 0 gives an empty
        // text, 57 gives 57.
        ui->txtAccountID1->setText(e->contingencyAccountId ? QString::number(e->contingencyAccountId) : QString());
        ui->txtAccountName1->setText(e->contingencyAccountName);
        ui->txtAccountID2->setText(e->rebateAccountId ? QString::number(e->rebateAccountId) : QString());
        ui->txtAccountName2->setText(e->rebateAccountName);
        ui->txtAmount->setText(e->refundAmount);
        ui->txtRebateAmount->setText(e->rebateAmount);
        ui->txtHireCharges->setText(e->hireCharges);
        ui->txtCaseBalance->setText(e->caseBalance);
        ui->txtContingencyBalance->setText(e->contingencyBalance);
        ui->txtLedgerBalance->setText(e->ledgerBalance);
        // Set after the accounts and amounts. The handlers run from here, but with m_loading set
        // they only show or hide their frames.
        ui->chkRefundContingency->setChecked(e->refund);
        ui->chkRebateHireCharges->setChecked(e->rebate);
        // Set outright because toggled fires only on a change: a tick that already had the stored
        // value would not have updated its frame.
        ui->fraContingency->setVisible(e->refund);
        ui->fraRebate->setVisible(e->rebate);
        ui->txtCaseNo->setReadOnly(true);
        m_loading = false;
        setQuiet(false);
        // Shown last, once the boxes are filled and both flags are down.
        if (!note.isEmpty())
            msg::info(note);
    } catch (const std::exception& e) {
        m_loading = false;
        setQuiet(false);
        msg::standardError(e);
    }
}

void frmCloseCase::ClearCloseCaseWindow()
{
    setQuiet(true);
    // findChildren also returns line edits that live inside other widgets, such as the editor
    // within a date box. The name prefix keeps the clearing to the window's own text boxes.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box->objectName().startsWith(QLatin1String("txt")))
            box->clear();
    ui->lblBalance->clear();
    ui->lblCaseBalance->clear();
    ui->chkRefundContingency->setChecked(false);
    ui->chkRebateHireCharges->setChecked(false);
    ui->fraContingency->hide();
    ui->fraRebate->hide();
    hideList();
    setQuiet(false);
}

// ---------------------------------------------------------------------------
// Save, delete, print
// ---------------------------------------------------------------------------

void frmCloseCase::focusField(int field)
{
    // Maps the field numbers that refusals carry to the control that takes the focus. A number not
    // listed moves nothing.
    switch (field) {
    case CaseNo: ui->txtCaseNo->setFocus(); break;
    case ContingencyAccount: ui->txtAccountName1->setFocus(); break;
    case RefundAmount: ui->txtAmount->setFocus(); break;
    case RebateAccount: ui->txtAccountName2->setFocus(); break;
    case RebateAmount: ui->txtRebateAmount->setFocus(); break;
    case PartyAccount: ui->txtAccountName->setFocus(); break;
    case Date: FocusDateBox(ui->dtpDate); break;
    default: break;
    }
}

// Gathers the window into one entry without checking it. Amounts and the voucher number stay as
// typed text, so reading them as numbers is left to the code that receives the entry.
CloseCaseEntry frmCloseCase::shownEntry() const
{
    CloseCaseEntry e;
    // Voucher id 0 marks a new closing. Only an entry with an id carries the loaded state along,
    // which setLoaded renews after each save.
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
    e.refund = ui->chkRefundContingency->isChecked();
    e.contingencyAccountId = idOf(ui->txtAccountID1);
    e.contingencyAccountName = ui->txtAccountName1->text();
    e.refundAmount = ui->txtAmount->text();
    e.rebate = ui->chkRebateHireCharges->isChecked();
    e.rebateAccountId = idOf(ui->txtAccountID2);
    e.rebateAccountName = ui->txtAccountName2->text();
    e.rebateAmount = ui->txtRebateAmount->text();
    return e;
}

// Tries to save, asks about a remaining balance if there is one, and tries again with the answer.
// Once saved, it brings the window in line with the books, then offers the printouts or moves on
// to the next entry.
void frmCloseCase::save()
{
    CloseCaseEntry e = shownEntry();
    SavedClosing saved;
    // A closing that leaves the hirer owing or in credit is saved only once
    // the user has agreed to that balance; No leaves the window as it was.
    for (;;) {
        // Declared inside the loop so that every attempt starts with no balance noted; a value
        // left from the previous round would ask again after a good save.
        std::optional<double> remains;
        if (!writeEntry([&] {
                try {
                    saved = SaveCloseCase(e);
                } catch (const BalanceRemains& b) {
                    // Caught inside the callback, so writeEntry sees an ordinary return and the
                    // question is put only after it has finished. Nothing has been saved at this
                    // point.
                    remains = b.balance();
                }
            }))
            return;
        if (!remains)
            break;
        if (!msg::askYesNo(BalanceRemainsQuestion(*remains)))
            return;
        // The agreed figure goes into the next attempt. If the first try reports 1500 and the user
        // says Yes, the second carries 1500; should BalanceRemains be raised again, the user is
        // asked again with the new figure.
        e.acceptedBalance = remains;
    }
    // Needed before any printing, because PrintClicked finds the stored closing through this box.
    ui->txtVoucherID->setText(QString::number(saved.voucherId));
    setLoaded(saved.loaded);
    ui->txtTranType->setText(casevouchers::kCloseCase);
    // Saved: what the window shows now is in the books, and closing it
    // (after the printouts, say) loses nothing.
    setEntryInProgress(false);
    // An emptied box, or a number another voucher took meanwhile, was
    // replaced by the series' next: the clerk is told the number used.
    const QString shownNumber = ui->txtVchNo->text();
    // Compared by value, so the box is rewritten only when the number saved differs from the one
    // shown.
    if (saved.vchNo != vouchers::NumericValue(shownNumber))
        ui->txtVchNo->setText(vouchers::PlainNumber(saved.vchNo));
    msg::show(vouchers::SavedUnderNumberText(casevouchers::SavedText(casevouchers::kCloseCase), shownNumber,
                  saved.vchNo),
        msg::Buttons::Ok, msg::Icon::Information);
    // The certificate is offered only when nothing is left to pay; each
    // printout then gets a viewer of its own, so neither hides the other.
    if (NocAllowed(saved.balance) && msg::askYesNo(kPrintNocQuestion)) {
        PrintClicked(kNocLayout, Viewer::Own);
        PrintClicked(kForm35Layout, Viewer::Own);
        // Returns without starting the next entry, so the window keeps showing the closing just
        // printed.
        return;
    }
    startNextEntry();
    // A window still modifying after that call closes instead of taking another entry.
    if (modifying())
        closeChildWindow(this);
}

// Running the tick handler again resets the account from the state of the tick: the default id and
// name if ticked, both boxes empty if not.
void frmCloseCase::refuse(const EntryRefused& refusal)
{
    // A refused account gets its default account back first.
    if (refusal.field() == ContingencyAccount)
        refundTicked();
    else if (refusal.field() == RebateAccount)
        rebateTicked();
    CaseVoucherWindow::refuse(refusal);
}

void frmCloseCase::DeleteClicked()
{
    deleteEntry([](const records::Loaded& loaded) { DeleteCloseCase(loaded); });
}

void frmCloseCase::PrintClicked(const QString& layout, Viewer viewer)
{
    try {
        // Only a closing in the books is certified: the stored one the
        // window shows, as stored.
        const std::optional<SavedClosingPrint> saved = ReadSavedClosingPrint(idOf(ui->txtVoucherID));
        // Both ids must agree. After a save with printouts, say, the voucher id is still there,
        // but typing another case number empties the case id, and printing is then refused.
        if (!saved || saved->caseId != idOf(ui->txtCaseID)) {
            msg::show(kSaveClosingFirst, msg::Buttons::Ok, msg::Icon::Information);
            return;
        }
        if (layout == kNocLayout) {
            // Worked out from the stored voucher, so unsaved changes in the boxes have no effect
            // on whether the certificate is given. Form 35 skips this test.
            const double balance = BalanceAfterClosing(*LoadCloseCase(saved->voucherId));
            if (!NocAllowed(balance)) {
                msg::show(NocRefusedText(balance), msg::Buttons::Ok, msg::Icon::Information);
                return;
            }
        }
        // The print row must be filled before the report opens; if that returns false, no viewer
        // is shown.
        if (FillClosurePrintRow(saved->caseId, saved->caseNo, saved->vchNo, saved->date)) {
            if (viewer == Viewer::Own)
                printing::showReportFileApart(layout);
            else
                printing::showReportFile(layout);
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}
