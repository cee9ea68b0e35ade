#include "cases/windows/frmInstallmentReceiptWithInterest.h"
#include "ui_frmInstallmentReceiptWithInterest.h"

#include "app/WindowRegistry.h"
#include "cases/OverdueExpenses.h"
#include "cases/windows/InstallmentLineList.h"
#include "cases/windows/ReceiptWindowSteps.h"
#include "cases/windows/OverdueGridView.h"
#include "cases/windows/ReceiptEntryKeys.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/ComboFill.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/PickLists.h"
#include "ui/WindowKeys.h"
#include "ui/grid/RudoDura.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

REGISTER_WINDOW(frmInstallmentReceiptWithInterest);

using namespace receipts;
using vouchers::NumericValue;

namespace {

constexpr auto kTail = msg::Tail::TrailingBlank;
// Column widths of the installment list in pixels (twips / 15); the id and
// hire-charge columns are not shown.
constexpr int kLineWidths[] = {133, 100, 0, 153, 153, 153, 0};

bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier);
}

qint64 idOf(const QLineEdit* box)
{
    return qint64(NumericValue(box->text()));
}

} // namespace

frmInstallmentReceiptWithInterest::frmInstallmentReceiptWithInterest(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmInstallmentReceiptWithInterest)
{
    ui->setupUi(this);
    for (int c = 0; c < 7; ++c)
        ui->lv1->setColumnWidth(c, kLineWidths[c]);
    ui->lv1->setColumnHidden(2, true);
    ui->lv1->setColumnHidden(6, true);
    for (int c = 3; c <= 5; ++c)
        ui->lv1->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    m_grid = new RudoDura(ui->fraGrid);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setMinimumHeight(200);
    ui->gridHost->addWidget(m_grid);
    ui->fraChequeDetails->hide();
    ui->fraReceipt->hide();
    ui->fraGrid->hide();
    ui->Frame2->hide();
    ui->lvwTemp->hide();
    voucherwindows::ClickFocusOnly(ui->MonthView1);

    KeyFilter::install(ui->txtCaseNo, FilterQuoteKey);
    KeyFilter::install(ui->txtReceiptNo, FilterQuoteKey);
    KeyFilter::install(ui->txtReceiptAmount, FilterNumericKey);
    KeyFilter::install(ui->txtAmount, FilterNumericKey, KeyFilter::Focus::SelectAll);
    KeyFilter::install(ui->txtLedgerAmt, FilterNumericKey);
    KeyFilter::install(ui->txtOverdueAmt, FilterNumericKey);
    KeyFilter::install(ui->txtVchNo, FilterNumericKey, KeyFilter::Focus::SelectAll);

    connect(ui->cmdSave, &QPushButton::clicked, this, [this] { SaveClicked(); });
    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { PrintClicked(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { CloseClicked(); });
    connect(ui->cmdCancel1, &QPushButton::clicked, this, [this] { leaveOverdueGrid(); });
    connect(ui->cmdSave1, &QPushButton::clicked, this, [this] { SaveExpenseVouchersClicked(); });
    connect(m_grid, &RudoDura::KeyDown, this, [this](int& keyCode, int&) { gridKeyDown(keyCode); });
    connect(ui->lv1, &QTreeWidget::itemChanged, this,
        [this](QTreeWidgetItem* item, int column) { lineTicked(item, column); });
    ui->txtVchNo->installEventFilter(this);
    ui->dtpDate->installEventFilter(this);

    KeyPreview::install(this, nullptr, [this](QKeyEvent* key) { return previewKey(key); }, KeyPreview::Enter::Ignore);
}

frmInstallmentReceiptWithInterest::~frmInstallmentReceiptWithInterest() = default;

// ---------------------------------------------------------------------------
// Opening, stored receipt
// ---------------------------------------------------------------------------

void frmInstallmentReceiptWithInterest::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    EnterTransactionForm();
    // Save is disabled before a stored receipt is loaded, so a load that
    // stops early never leaves a stored receipt open to saving.
    m_modify = request.entryMode == 1;
    ui->cmdSave->setEnabled(!m_modify);
    ui->cmdDelete->setEnabled(m_modify);
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return;
    ui->MonthView1->setSelectedDate(QDate::currentDate());
    voucherwindows::ShowCurrentUser(ui->lblUserFullName, ui->lblPosition);
    const QDate d = SetPickerToLastVoucherDate(ui->dtpDate);
    if (d.isValid())
        ui->dtpDate->setDate(d);
    m_entryBegun = false;
    m_enterMovesFocus = true;
    FillPaymentModeCombo(ui->cboAccountName1);
    ui->fraChequeDetails->hide();
    ui->fraReceipt->hide();
    if (m_modify) {
        LoadStoredReceipt(request.recordId);
        ShowChequeDetailsForAccount();
    }
}

void frmInstallmentReceiptWithInterest::reopenWith(const OpenRequest& request)
{
    if (request.entryMode != 1)
        return;
    ClearReceiptEntry();
    m_modify = true;
    m_entryBegun = false;
    ui->cmdSave->setEnabled(false);
    ui->cmdDelete->setEnabled(true);
    LoadStoredReceipt(request.recordId);
    ShowChequeDetailsForAccount();
}

void frmInstallmentReceiptWithInterest::LoadStoredReceipt(qint64 voucherId)
{
    try {
        if (ReceiptNumberNotRequired())
            voucherwindows::GreyNumberBox(ui->txtVchNo);
        const std::optional<StoredReceipt> r = LoadReceipt(voucherId);
        if (!r)
            return;
        ui->txtVoucherID->setText(QString::number(r->voucherId));
        ui->txtTranType->setText(r->transactionType);
        ui->txtVchNo->setText(r->vchNo);
        const QString note = voucherwindows::AdmitStoredDate(ui->dtpDate, r->date);
        if (r->date.isValid())
            ui->dtpDate->setDate(r->date);
        ui->txtLongNarration->setText(r->longNarration);
        ui->txtAccountID->setText(QString::number(r->accountId));
        ui->txtAccountName->setText(r->accountName);
        ui->cboAccountName1->setCurrentIndex(FindComboIndexByItemData(ui->cboAccountName1, r->paymentAccountId));
        ui->txtCaseID->setText(QString::number(r->caseId));
        ui->txtCaseNo->setText(r->caseNo);
        ui->txtReceiptAmount->setText(r->receiptAmount);
        ui->txtAmount->setText(r->installmentPart);
        ui->txtLedgerAmt->setText(r->ledgerPart);
        ui->txtOverdueAmt->setText(r->overduePart);
        ui->txtChequeNo->setText(r->chequeNo);
        ui->txtDated->setText(r->chequeDate);
        ui->txtBankName->setText(r->bankName);
        ui->txtReceiptNo->setText(r->receiptNo);
        ui->txtSalesmanID->setText(r->salesmanId);
        ui->txtSalesmanName->setText(r->salesmanName);
        ui->txtVoucherID2->setText(r->hpChargesId);
        showLines(r->lines);
        if (!note.isEmpty())
            msg::info(note);
    } catch (const std::exception& e) {
        msg::standardError(e, kTail);
    }
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

bool frmInstallmentReceiptWithInterest::previewKey(QKeyEvent* key)
{
    QWidget* control = QApplication::focusWidget();
    if (isEnter(key) && m_enterMovesFocus) {
        m_entryBegun = true;
        if (!controlKey(control, key))
            MoveFocusOn(this);
        return true;
    }
    return controlKey(control, key);
}

bool frmInstallmentReceiptWithInterest::controlKey(QWidget* control, QKeyEvent* key)
{
    const bool enter = isEnter(key);
    const int k = key->key();
    try {
        if (control == ui->txtCaseNo) {
            if (k == Qt::Key_F4) {
                picklists::openCaseSearch(this, ui->dtpDate->date());
                return true;
            }
            if (enter || (k == Qt::Key_Tab && key->modifiers() == Qt::NoModifier))
                return !LookUpCase();
            return false;
        }
        if (control == ui->cboAccountName1 && enter) {
            ui->fraReceipt->show();
            return false;
        }
        if (control == ui->txtReceiptAmount && enter)
            return !SplitReceivedAmount();
        if (control == ui->txtAmount && enter)
            return !AllocateOverInstallments();
        std::optional<receiptkeys::EntryKeySource> source;
        if (control == ui->txtAccountName)
            source = receiptkeys::EntryKeySource::Party;
        else if (control == ui->txtLongNarration)
            source = receiptkeys::EntryKeySource::Narration;
        else if (control == ui->cmdSave)
            source = receiptkeys::EntryKeySource::Save;
        if (source) {
            receiptkeys::EntryKeyBoxes b;
            b.window = this;
            b.party = ui->txtAccountName;
            b.paymentMode = ui->cboAccountName1;
            b.narration = ui->txtLongNarration;
            b.save = ui->cmdSave;
            b.moveOnAfterEnter = true;
            if (receiptkeys::HandleEntryKey(k, *source, b))
                return true;
            if (control != ui->cmdSave)
                return false;
        }
        if (enter) {
            if (auto* button = qobject_cast<QPushButton*>(control); button && button->isEnabled()) {
                button->click();
                return true;
            }
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
        return true;
    }
    return false;
}

bool frmInstallmentReceiptWithInterest::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->txtVchNo && event->type() == QEvent::FocusIn)
        numberBoxEntered();
    else if (watched == ui->txtVchNo && event->type() == QEvent::FocusOut
        && !voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason()))
        numberBoxLeft();
    else if (watched == ui->dtpDate && event->type() == QEvent::FocusIn)
        dateBoxEntered();
    return ChildWindow::eventFilter(watched, event);
}

void frmInstallmentReceiptWithInterest::numberBoxEntered()
{
    if (m_modify)
        return;
    ProposeReceiptNumberInto(ui->txtVchNo);
}

void frmInstallmentReceiptWithInterest::numberBoxLeft()
{
    RefuseTakenReceiptNumber(ui->txtVchNo, m_modify ? idOf(ui->txtVoucherID) : 0);
}

void frmInstallmentReceiptWithInterest::dateBoxEntered()
{
    GreyNumberBoxWhenNotRequired(ui->txtVchNo);
}

// ---------------------------------------------------------------------------
// Case lookup, balances, clearing
// ---------------------------------------------------------------------------

bool frmInstallmentReceiptWithInterest::LookUpCase()
{
    std::optional<CaseFound> found;
    cases::OverdueGridChoice choice = cases::OverdueGridChoice::InstallmentList;
    try {
        found = receipts::LookUpCase(ui->txtCaseNo->text());
        if (!found) {
            msg::show(kCaseDoesNotExist, msg::Buttons::Ok, msg::Icon::Information, kInvalidCaseNoTitle);
            ui->txtCaseNo->setFocus();
            return false;
        }
        if (found->casesWithNumber > 1)
            msg::show(DuplicateCaseNoText(ui->txtCaseNo->text()), msg::Buttons::Ok, msg::Icon::Exclamation);
        ui->txtCaseID->setText(QString::number(found->caseId));
        ui->txtSalesmanName->setText(found->salesmanName);
        ui->txtSalesmanID->setText(vouchers::PlainNumber(found->salesmanId));
        ui->txtAccountID->setText(QString::number(found->accountId));
        ui->txtAccountName->setText(found->accountName);
        ShowCaseBalances();
        choice = cases::LoadOverdueGridChoice();
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
    if (choice == cases::OverdueGridChoice::InstallmentList)
        ListOutstandingInstallments();
    else
        showOverdueGrid(choice);
    return true;
}

void frmInstallmentReceiptWithInterest::ShowCaseBalances()
{
    ShowCaseBalanceFigures(idOf(ui->txtCaseID), idOf(ui->txtAccountID), ui->dtpDate->date(), ui->lblCaseBalance, ui->txtBalance,
        ui->lblInstallmentDue, ui->lblLedgerBal);
}

void frmInstallmentReceiptWithInterest::ClearReceiptEntry()
{
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box->objectName().startsWith(QLatin1String("txt")))
            box->clear();
    lockAmount(false);
    for (QLabel* l : {ui->lblBalance, ui->lblBalance1, ui->lblCaseBalance, ui->lblInstallmentDue})
        l->clear();
    m_filling = true;
    ui->lv1->clear();
    m_filling = false;
    ui->lvwTemp->clear();
    ui->lvwTemp->hide();
}

void frmInstallmentReceiptWithInterest::ListOutstandingInstallments()
{
    if (m_modify)
        return;
    try {
        showLines(receipts::ListOutstandingInstallments(idOf(ui->txtCaseID)));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmInstallmentReceiptWithInterest::showOverdueGrid(cases::OverdueGridChoice choice)
{
    const cases::OverdueGridForm form = choice == cases::OverdueGridChoice::OnArrears
        ? cases::OverdueGridForm::OnArrears
        : cases::OverdueGridForm::ByPeriod;
    ui->fraGrid->show();
    cases::ApplyOverdueGridSetup(*m_grid, cases::OverdueGridSetupFor(form));
    try {
        cases::ShowOverdueGridRows(
            *m_grid, cases::BuildOverdueGridForCase(form, idOf(ui->txtCaseID), ui->dtpDate->date()));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    m_grid->setFocus();
    m_enterMovesFocus = false;
    UpdateGridTotals();
}

void frmInstallmentReceiptWithInterest::UpdateGridTotals()
{
    ShowCaseBalances();
    const cases::OverdueGridTotals t =
        cases::UpdateOverdueGridTotals(cases::ReadOverdueGridRows(*m_grid), NumericValue(ui->txtBalance->text()));
    ui->txtV1->setText(rounding::formatPlain(t.installmentAmt, 2));
    ui->txtV2->setText(rounding::formatPlain(t.totalExpenses, 2));
    ui->txtV3->setText(rounding::formatPlain(t.total, 2));
    ui->txtNetAmt->setText(rounding::formatPlain(t.netReceivable, 2));
}

void frmInstallmentReceiptWithInterest::gridKeyDown(int keyCode)
{
    // Enter in "Coll. Chrges": the payable amounts are chained again.
    constexpr int kVirtualReturn = 13;
    if (keyCode != kVirtualReturn || m_grid->Col() != cases::OverdueColCollection)
        return;
    try {
        m_grid->UpdateCell(true);
        cases::OverdueGrid rows = cases::ReadOverdueGridRows(*m_grid);
        cases::RechainOverduePayable(rows, 0);
        cases::WriteOverdueGridRows(*m_grid, rows);
        UpdateGridTotals();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmInstallmentReceiptWithInterest::SaveExpenseVouchersClicked()
{
    cases::OverdueExpenseEntry entry;
    entry.caseId = idOf(ui->txtCaseID);
    entry.caseNo = ui->txtCaseNo->text();
    entry.accountId = idOf(ui->txtAccountID);
    entry.accountName = ui->txtAccountName->text();
    entry.date = ui->dtpDate->date();
    entry.vchNo = NumericValue(ui->txtVchNo->text());
    entry.longNarration = ui->txtLongNarration->text();
    cases::ExpenseVoucherSave saved;
    try {
        m_grid->UpdateCell(false);
        saved = cases::SaveExpenseVouchers(entry, cases::ReadOverdueGridRows(*m_grid));
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    if (saved.refusal) {
        msg::show(saved.refusal->message, msg::Buttons::Ok, msg::Icon::Information, saved.refusal->title);
        m_grid->RowColSet(saved.refusal->row, saved.refusal->column);
        m_grid->setFocus();
        return;
    }
    msg::show(cases::kExpenseVouchersSaved, msg::Buttons::Ok, msg::Icon::Information);
    leaveOverdueGrid();
}

void frmInstallmentReceiptWithInterest::leaveOverdueGrid()
{
    ui->fraGrid->hide();
    ShowCaseBalances();
    m_enterMovesFocus = true;
    ListOutstandingInstallments();
}

// ---------------------------------------------------------------------------
// Split and allocation
// ---------------------------------------------------------------------------

bool frmInstallmentReceiptWithInterest::SplitReceivedAmount()
{
    if (idOf(ui->txtCaseID) == 0) {
        msg::show(kEnterValidCaseNo, msg::Buttons::Ok, msg::Icon::Information);
        ui->txtCaseNo->setFocus();
        return false;
    }
    const double dues = DuesBeyondCase(idOf(ui->txtCaseID), idOf(ui->txtAccountID), ui->dtpDate->date());
    const Split s = receipts::SplitReceivedAmount(NumericValue(ui->txtReceiptAmount->text()), dues);
    if (s.ledgerPart)
        ui->txtLedgerAmt->setText(*s.ledgerPart);
    ui->txtAmount->setText(s.installmentPart);
    ui->fraReceipt->hide();
    return AllocateOverInstallments();
}

bool frmInstallmentReceiptWithInterest::AllocateOverInstallments()
{
    return AllocateAmountOverLines(ui->txtAmount, false, linesShown(),
        [this](const QList<InstallmentLine>& lines) { showLines(lines); });
}

void frmInstallmentReceiptWithInterest::AllocateOverTickedInstallments()
{
    AllocateAmountOverLines(ui->txtAmount, true, linesShown(),
        [this](const QList<InstallmentLine>& lines) { showLines(lines); });
}

void frmInstallmentReceiptWithInterest::lineTicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(item);
    if (m_filling || column != 0)
        return;
    AllocateOverTickedInstallments();
}

void frmInstallmentReceiptWithInterest::lockAmount(bool locked)
{
    LockAmountBox(ui->txtAmount, locked);
}

void frmInstallmentReceiptWithInterest::showLines(const QList<InstallmentLine>& lines)
{
    m_filling = true;
    ShowInstallmentLines(ui->lv1, lines, true);
    m_filling = false;
}

QList<InstallmentLine> frmInstallmentReceiptWithInterest::linesShown() const
{
    return InstallmentLinesShown(ui->lv1, true);
}

// ---------------------------------------------------------------------------
// Save, delete, print, close
// ---------------------------------------------------------------------------

ReceiptEntry frmInstallmentReceiptWithInterest::entryShown() const
{
    ReceiptEntry e;
    e.caseId = idOf(ui->txtCaseID);
    e.caseNo = ui->txtCaseNo->text();
    e.accountId = idOf(ui->txtAccountID);
    e.accountName = ui->txtAccountName->text();
    e.salesmanId = NumericValue(ui->txtSalesmanID->text());
    e.salesmanName = ui->txtSalesmanName->text();
    e.paymentAccountId = GetComboItemData(ui->cboAccountName1);
    e.paymentAccountName = ui->cboAccountName1->currentIndex() < 0 ? QString() : ui->cboAccountName1->currentText();
    e.date = ui->dtpDate->date();
    e.vchNo = ui->txtVchNo->text();
    e.receiptNo = ui->txtReceiptNo->text();
    e.longNarration = ui->txtLongNarration->text();
    e.installmentPart = NumericValue(ui->txtAmount->text());
    e.ledgerPart = NumericValue(ui->txtLedgerAmt->text());
    e.overduePart = NumericValue(ui->txtOverdueAmt->text());
    e.chequeNo = ui->txtChequeNo->text();
    e.chequeDate = ui->txtDated->text();
    e.bankName = ui->txtBankName->text();
    e.lines = linesShown();
    return e;
}

ReceiptPrint frmInstallmentReceiptWithInterest::printShown() const
{
    ReceiptPrint p;
    p.date = ui->dtpDate->date();
    p.vchNo = ui->txtVchNo->text();
    p.receiptNo = ui->txtReceiptNo->text();
    p.caseNo = ui->txtCaseNo->text();
    p.accountName = ui->txtAccountName->text();
    p.paymentAccountName = ui->cboAccountName1->currentIndex() < 0 ? QString() : ui->cboAccountName1->currentText();
    p.receiptAmount = ui->txtReceiptAmount->text();
    p.installmentPart = ui->txtAmount->text();
    p.ledgerPart = ui->txtLedgerAmt->text();
    p.caseId = idOf(ui->txtCaseID);
    return p;
}

void frmInstallmentReceiptWithInterest::focusField(ReceiptField field)
{
    switch (field) {
    case ReceiptField::Amount: ui->txtAmount->setFocus(); break;
    case ReceiptField::CaseNo: ui->txtCaseNo->setFocus(); break;
    case ReceiptField::PaymentMode: ui->cboAccountName1->setFocus(); break;
    case ReceiptField::VchNo: ui->txtVchNo->setFocus(); break;
    case ReceiptField::None: break;
    }
}

void frmInstallmentReceiptWithInterest::SaveClicked()
{
    // A stored receipt is not written again.
    if (m_modify || !ui->cmdSave->isEnabled())
        return;
    const std::optional<SavedReceipt> result =
        SaveReceiptShown(entryShown(), [this](ReceiptField field) { focusField(field); });
    if (!result)
        return;
    const SavedReceipt& saved = *result;
    // The number the receipt was stored under (taken afresh when another
    // user took the one proposed).
    if (saved.vchNo != NumericValue(ui->txtVchNo->text()))
        ui->txtVchNo->setText(vouchers::PlainNumber(saved.vchNo));
    const bool printed = FillPrintRowAndReportSaved(printShown());
    ClearReceiptEntry();
    FocusDateBox(ui->dtpDate);
    m_entryBegun = false;
    ShowChequeDetailsForAccount();
    OfferToPrintReceipt(printed);
}

void frmInstallmentReceiptWithInterest::DeleteClicked()
{
    if (!m_modify)
        return;
    if (!ConfirmAndDeleteReceipt(ui->dtpDate->date(), ui->txtTranType->text(), idOf(ui->txtVoucherID), idOf(ui->txtVoucherID2), idOf(ui->txtCaseID)))
        return;
    ClearReceiptEntry();
    ui->cmdDelete->setEnabled(false);
    msg::show(kVoucherDeleted, msg::Buttons::Ok, msg::Icon::Information);
    CloseClicked();
}

void frmInstallmentReceiptWithInterest::PrintClicked()
{
    PrintReceiptShown(printShown());
}

void frmInstallmentReceiptWithInterest::CloseClicked()
{
    closeChildWindow(this);
}

bool frmInstallmentReceiptWithInterest::confirmClose()
{
    if (m_closeConfirmed || !m_entryBegun)
        return true;
    if (!AskCancelTransaction())
        return false;
    ClearReceiptEntry();
    return true;
}

void frmInstallmentReceiptWithInterest::ShowChequeDetailsForAccount()
{
    ShowChequeDetailsFor(ui->fraChequeDetails, GetComboItemData(ui->cboAccountName1));
}
