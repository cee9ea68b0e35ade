#include "cases/windows/frmInstallmentReceiptWithInterest.h"
#include "ui_frmInstallmentReceiptWithInterest.h"

#include "ui/WindowRegistry.h"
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
#include "vouchers/VoucherNumbering.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

REGISTER_WINDOW(frmInstallmentReceiptWithInterest);

using namespace receipts;
using vouchers::NumericValue;

namespace {

constexpr auto kTail = msg::Tail::TrailingBlank;

qint64 idOf(const QLineEdit* box)
{
    return qint64(NumericValue(box->text()));
}

} // namespace

frmInstallmentReceiptWithInterest::frmInstallmentReceiptWithInterest(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmInstallmentReceiptWithInterest)
{
    ui->setupUi(this);
    m_boxes = FormBoxesOf(this, ui.get());
    m_boxes.receiptAmount = ui->txtReceiptAmount;
    SetUpReceiptForm(m_boxes);
    m_grid = new RudoDura(ui->fraGrid);
    m_grid->setObjectName(QStringLiteral("Grid"));
    // Room for the header and three rows, so that the installment list, the
    // balances and the totals row stay whole beside it at the form's size.
    m_grid->setMinimumHeight(110);
    ui->gridHost->addWidget(m_grid);
    ui->fraChequeDetails->hide();
    ui->fraReceipt->hide();
    ui->fraGrid->hide();
    ui->Frame2->hide();
    ui->lvwTemp->hide();

    KeyFilter::install(ui->txtReceiptAmount, FilterNumericKey);
    KeyFilter::install(ui->txtOverdueAmt, FilterNumericKey);

    ConnectReceiptButtons(this, m_boxes, ui->cmdPrint, ui->cmdClose);
    connect(ui->cmdCancel1, &QPushButton::clicked, this, [this] { leaveOverdueGrid(); });
    connect(ui->cmdSave1, &QPushButton::clicked, this, [this] { SaveExpenseVouchersClicked(); });
    connect(m_grid, &RudoDura::KeyDown, this, [this](int& keyCode, int&) { gridKeyDown(keyCode); });
    connect(ui->lv1, &QTreeWidget::itemChanged, this,
        [this](QTreeWidgetItem* item, int column) { lineTicked(item, column); });
    ui->txtVchNo->installEventFilter(this);
    ui->txtVchNo->setMaxLength(numbering::kNumberDigits);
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
    if (!PrepareReceiptForm(m_boxes, m_modify))
        return;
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
        const std::optional<StoredReceipt> r = LoadStoredReceiptFor(m_boxes, voucherId);
        if (!r)
            return;
        ui->txtVoucherID->setText(QString::number(r->voucherId));
        ui->txtTranType->setText(r->transactionType);
        const QString note = ShowStoredReceiptBoxes(m_boxes, *r);
        ui->txtAccountID->setText(QString::number(r->accountId));
        ui->cboAccountName1->setCurrentIndex(FindComboIndexByItemData(ui->cboAccountName1, r->paymentAccountId));
        ui->txtCaseID->setText(QString::number(r->caseId));
        ui->txtReceiptAmount->setText(r->receiptAmount);
        ui->fraReceipt->setVisible(!r->receiptAmount.trimmed().isEmpty());
        ui->txtOverdueAmt->setText(r->overduePart);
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
    return PreviewReceiptKey(this, key, m_enterMovesFocus, m_entryBegun,
        [this](QWidget* control, QKeyEvent* k) { return controlKey(control, k); });
}

bool frmInstallmentReceiptWithInterest::controlKey(QWidget* control, QKeyEvent* key)
{
    const bool enter = IsEnterKey(key);
    const int k = key->key();
    try {
        if (const std::optional<bool> used = CaseBoxKey(m_boxes, control, key, [this] { return LookUpCase(); }))
            return *used;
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
        return PressButtonOnEnter(control, key);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return true;
    }
    return false;
}

bool frmInstallmentReceiptWithInterest::eventFilter(QObject* watched, QEvent* event)
{
    NumberAndDateBoxFocus(m_boxes, watched, event, m_modify, idOf(ui->txtVoucherID));
    return ChildWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Case lookup, balances, clearing
// ---------------------------------------------------------------------------

bool frmInstallmentReceiptWithInterest::LookUpCase(qint64 pickedCaseId)
{
    std::optional<CaseFound> found;
    cases::OverdueGridChoice choice = cases::OverdueGridChoice::InstallmentList;
    try {
        found = FindCaseShown(ui->txtCaseNo, pickedCaseId);
        if (!found)
            return false;
        ui->txtCaseID->setText(QString::number(found->caseId));
        ui->txtSalesmanName->setText(found->salesmanName);
        ui->txtSalesmanID->setText(vouchers::PlainNumber(found->salesmanId));
        ui->txtAccountID->setText(QString::number(found->accountId));
        ui->txtAccountName->setText(found->accountName);
        m_filling = true;
        ClearCaseEntry(m_boxes);
        m_filling = false;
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

void frmInstallmentReceiptWithInterest::acceptPick(const QString& kind, const PickValues& values)
{
    m_filling = true;
    const std::optional<qint64> picked = TakeReceiptPick(m_boxes, kind, values);
    m_filling = false;
    if (picked)
        LookUpCase(*picked);
}

QDate frmInstallmentReceiptWithInterest::pickDate() const
{
    return ui->dtpDate->date();
}

void frmInstallmentReceiptWithInterest::ShowCaseBalances()
{
    ShowCaseBalanceFigures(idOf(ui->txtCaseID), idOf(ui->txtAccountID), ui->dtpDate->date(), ui->lblCaseBalance, ui->txtBalance,
        ui->lblInstallmentDue, ui->lblLedgerBal);
}

void frmInstallmentReceiptWithInterest::ClearReceiptEntry()
{
    m_filling = true;
    ClearReceiptForm(m_boxes, {ui->lblBalance, ui->lblBalance1, ui->lblCaseBalance, ui->lblInstallmentDue, ui->lblLedgerBal,
                                  ui->lblSalesman, ui->lblOverdue});
    ui->fraReceipt->hide();
    m_filling = false;
}

void frmInstallmentReceiptWithInterest::ListOutstandingInstallments()
{
    if (m_modify)
        return;
    ShowOutstandingInstallments(idOf(ui->txtCaseID), false, [this](const QList<InstallmentLine>& lines) { showLines(lines); });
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
    ShowChargesTotals(*m_grid, NumericValue(ui->txtBalance->text()), ui->txtV1, ui->txtV2, ui->txtV3, ui->txtNetAmt);
}

void frmInstallmentReceiptWithInterest::gridKeyDown(int keyCode)
{
    try {
        if (RechainOnCollectionEnter(*m_grid, keyCode))
            UpdateGridTotals();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmInstallmentReceiptWithInterest::SaveExpenseVouchersClicked()
{
    if (SaveExpenseVouchersShown(*m_grid, ExpenseEntryFromBoxes(m_boxes, idOf(ui->txtCaseID), idOf(ui->txtAccountID))))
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
    // The Receipt Amount stays in sight while it holds the amount the parts
    // must add up to.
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
    ReceiptEntry e = EntryFromBoxes(m_boxes);
    e.caseId = idOf(ui->txtCaseID);
    e.accountId = idOf(ui->txtAccountID);
    e.salesmanId = NumericValue(ui->txtSalesmanID->text());
    e.salesmanName = ui->txtSalesmanName->text();
    e.paymentAccountId = GetComboItemData(ui->cboAccountName1);
    e.paymentAccountName = ui->cboAccountName1->currentIndex() < 0 ? QString() : ui->cboAccountName1->currentText();
    e.overduePart = NumericValue(ui->txtOverdueAmt->text());
    e.lines = linesShown();
    // The parts are checked against the Receipt Amount only while the clerk
    // can see it.
    if (ui->fraReceipt->isVisibleTo(this) && !ui->txtReceiptAmount->text().trimmed().isEmpty())
        e.amountShown = NumericValue(ui->txtReceiptAmount->text());
    return e;
}

ReceiptPrint frmInstallmentReceiptWithInterest::printShown() const
{
    ReceiptPrint p = PrintFromBoxes(m_boxes);
    p.paymentAccountName = ui->cboAccountName1->currentIndex() < 0 ? QString() : ui->cboAccountName1->currentText();
    p.receiptAmount = ui->txtReceiptAmount->text();
    p.caseId = idOf(ui->txtCaseID);
    return p;
}

void frmInstallmentReceiptWithInterest::SaveClicked()
{
    SaveFromWindow(m_boxes, m_modify, [this] { return entryShown(); }, [this] { return printShown(); }, ui->cboAccountName1,
        [this] {
            ClearReceiptEntry();
            m_entryBegun = false;
            ShowChequeDetailsForAccount();
        },
        [this] { LookUpCase(); });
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
    return m_closeConfirmed || MayCloseReceiptWindow(m_entryBegun, [this] { ClearReceiptEntry(); });
}

void frmInstallmentReceiptWithInterest::ShowChequeDetailsForAccount()
{
    ShowChequeDetailsFor(ui->fraChequeDetails, GetComboItemData(ui->cboAccountName1));
}
