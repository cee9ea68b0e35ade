#include "cases/windows/frmInstallmentReceipt.h"
#include "ui_frmInstallmentReceipt.h"

#include "ui/WindowRegistry.h"
#include "cases/OverdueExpenses.h"
#include "cases/ReceiptAccountSearch.h"
#include "cases/windows/InstallmentLineList.h"
#include "cases/windows/ReceiptWindowSteps.h"
#include "cases/windows/OverdueGridView.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/Rounding.h"
#include "ui/ComboFill.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/PickLists.h"
#include "ui/WindowKeys.h"
#include "ui/grid/RudoDura.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

REGISTER_WINDOW(frmInstallmentReceipt);

using namespace receipts;
using receiptkeys::EntryKeySource;
using vouchers::NumericValue;

namespace {

constexpr auto kTail = msg::Tail::TrailingBlank;

} // namespace

frmInstallmentReceipt::frmInstallmentReceipt(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmInstallmentReceipt)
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

    KeyFilter::install(ui->txtAccountName, FilterQuoteKey);
    KeyFilter::install(ui->txtReceiptAmount, FilterNumericKey);

    ConnectReceiptButtons(this, m_boxes, ui->cmdPrint, ui->cmdClose);
    connect(ui->cmdCancel1, &QPushButton::clicked, this, [this] { LeaveChargesGrid(); });
    connect(ui->cmdSave1, &QPushButton::clicked, this, [this] { SaveExpenseVouchersClicked(); });
    connect(m_grid, &RudoDura::KeyDown, this, [this](int& keyCode, int&) { gridKeyDown(keyCode); });
    connect(ui->lv1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (!m_filling && column == 0)
            AllocateToTickedInstallments();
    });
    connect(ui->txtAccountName, &QLineEdit::textChanged, this, [this] { partySearch(); });
    for (QWidget* w : {static_cast<QWidget*>(ui->txtVchNo), static_cast<QWidget*>(ui->dtpDate),
             static_cast<QWidget*>(ui->txtAccountName)})
        w->installEventFilter(this);
    ui->txtVchNo->setMaxLength(numbering::kNumberDigits);

    KeyPreview::install(this, nullptr, [this](QKeyEvent* key) { return previewKey(key); }, KeyPreview::Enter::Ignore);
}

frmInstallmentReceipt::~frmInstallmentReceipt() = default;

// ---------------------------------------------------------------------------
// Opening, stored receipt
// ---------------------------------------------------------------------------

void frmInstallmentReceipt::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    EnterTransactionForm();
    m_modify = request.entryMode == 1;
    if (!PrepareReceiptForm(m_boxes, m_modify))
        return;
    m_searchEnabled = true;
    m_entryChanged = false;
    m_enterAsTab = true;
    FillPaymentModeCombo(ui->cboAccountName1);
    ui->fraChequeDetails->hide();
    ui->fraReceipt->hide();
    if (m_modify) {
        LoadStoredReceipt(request.recordId);
        ShowChequeDetailsByGroup();
    }
}

void frmInstallmentReceipt::LoadStoredReceipt(qint64 voucherId)
{
    try {
        const std::optional<StoredReceipt> r = LoadStoredReceiptFor(m_boxes, voucherId);
        if (!r)
            return;
        m_filling = true;
        m_voucherId = r->voucherId;
        m_tranType = r->transactionType;
        const QString note = ShowStoredReceiptBoxes(m_boxes, *r);
        m_accountId = r->accountId;
        ui->cboAccountName1->setCurrentIndex(FindComboIndexByItemData(ui->cboAccountName1, r->paymentAccountId));
        m_caseId = r->caseId;
        ui->txtReceiptAmount->setText(r->receiptAmount);
        ui->fraReceipt->setVisible(!r->receiptAmount.trimmed().isEmpty());
        m_overdueAmt = r->overduePart;
        m_salesmanId = NumericValue(r->salesmanId);
        m_salesmanName = r->salesmanName;
        m_hpChargesId = qint64(NumericValue(r->hpChargesId));
        m_filling = false;
        showLines(r->lines);
        if (!note.isEmpty())
            msg::info(note);
    } catch (const std::exception& e) {
        m_filling = false;
        msg::standardError(e, kTail);
    }
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

receiptkeys::EntryKeyBoxes frmInstallmentReceipt::keyBoxes()
{
    receiptkeys::EntryKeyBoxes b;
    b.window = this;
    b.party = ui->txtAccountName;
    b.paymentMode = ui->cboAccountName1;
    b.afterPaymentMode = ui->dtpDate;
    b.narration = ui->txtLongNarration;
    b.save = ui->cmdSave;
    // The search list lies in the hidden frame: never on the screen.
    b.pickList = ui->lvwTemp;
    b.moveOnAfterEnter = true;
    b.partySearch = [this] { partySearch(); };
    return b;
}

bool frmInstallmentReceipt::previewKey(QKeyEvent* key)
{
    return PreviewReceiptKey(this, key, m_enterAsTab, m_entryChanged,
        [this](QWidget* control, QKeyEvent* k) { return controlKey(control, k); });
}

bool frmInstallmentReceipt::controlKey(QWidget* control, QKeyEvent* key)
{
    const bool enter = IsEnterKey(key);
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
            return !AllocateToAllInstallments();
        std::optional<EntryKeySource> source;
        if (control == ui->txtAccountName)
            source = EntryKeySource::Party;
        else if (control == ui->txtLongNarration)
            source = EntryKeySource::Narration;
        else if (control == ui->cmdSave)
            source = EntryKeySource::Save;
        if (source && receiptkeys::HandleEntryKey(key->key(), *source, keyBoxes()))
            return true;
        return PressButtonOnEnter(control, key);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return true;
    }
    return false;
}

bool frmInstallmentReceipt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == ui->txtVchNo || watched == ui->txtAccountName))
        m_searchEnabled = true;
    if (event->type() == QEvent::FocusIn && watched == ui->txtAccountName)
        partySearch();
    NumberAndDateBoxFocus(m_boxes, watched, event, m_modify, m_voucherId);
    return ChildWindow::eventFilter(watched, event);
}

// The party search fills the search list of the hidden frame.
void frmInstallmentReceipt::partySearch()
{
    if (!m_searchEnabled || m_filling)
        return;
    try {
        const auto accounts = SearchReceiptAccounts(AccountBox::Party, ui->txtAccountName->text());
        ui->lvwTemp->clear();
        for (const auto& [id, name] : accounts) {
            auto* item = new QTreeWidgetItem(ui->lvwTemp);
            item->setText(0, name);
            item->setData(0, Qt::UserRole, id);
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmInstallmentReceipt::ShowChequeDetailsByGroup()
{
    ShowChequeDetailsFor(ui->fraChequeDetails, GetComboItemData(ui->cboAccountName1));
}

// ---------------------------------------------------------------------------
// Case lookup, balances, charges grid
// ---------------------------------------------------------------------------

bool frmInstallmentReceipt::LookUpCase(qint64 pickedCaseId)
{
    cases::OverdueGridForm form = cases::OverdueGridForm::ByPeriod;
    try {
        const std::optional<CaseFound> found = FindCaseShown(ui->txtCaseNo, pickedCaseId);
        if (!found)
            return false;
        m_caseId = found->caseId;
        m_salesmanName = found->salesmanName;
        m_salesmanId = found->salesmanId;
        m_accountId = found->accountId;
        ui->txtAccountName->setText(found->accountName);
        m_filling = true;
        ClearCaseEntry(m_boxes);
        m_filling = false;
        ShowCaseBalances();
        form = LoadChargesGridForm();
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
    showChargesGrid(form);
    return true;
}

void frmInstallmentReceipt::ShowCaseBalances()
{
    ShowCaseBalanceFigures(m_caseId, m_accountId, ui->dtpDate->date(), ui->lblCaseBalance, ui->txtBalance,
        ui->lblInstallmentDue, ui->lblLedgerBal);
}

void frmInstallmentReceipt::showChargesGrid(cases::OverdueGridForm form, bool withTotals)
{
    // The case box is disabled while the grid is built and enabled again
    // whatever the build does.
    ui->txtCaseNo->setEnabled(false);
    ui->fraGrid->show();
    cases::ApplyOverdueGridSetup(*m_grid, cases::OverdueGridSetupFor(form));
    try {
        cases::ShowOverdueGridRows(*m_grid, BuildChargesGridForCase(form, m_caseId, ui->dtpDate->date()));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    ui->txtCaseNo->setEnabled(true);
    m_grid->setFocus();
    m_enterAsTab = false;
    if (withTotals)
        UpdateChargesTotals();
}

void frmInstallmentReceipt::FillOverdueChargesGridUnticked()
{
    // Its rows stay unticked and the totals keep what they showed.
    showChargesGrid(cases::OverdueGridForm::CarryForward, false);
}

void frmInstallmentReceipt::FillOverdueChargesGridMonthly()
{
    showChargesGrid(cases::OverdueGridForm::ThirtyDays);
}

void frmInstallmentReceipt::showFurtherGrid(const cases::OverdueGridSetup& setup, FurtherGridBuilder build)
{
    try {
        const ChargesRows rows =
            build(LoadChargesInstallments(m_caseId), LoadChargesTerms(m_caseId, ui->dtpDate->date()));
        ui->fraGrid->show();
        cases::ApplyOverdueGridSetup(*m_grid, setup);
        for (const QStringList& cells : rows)
            m_grid->AddItem(cells.join(QLatin1Char('\t')));
        m_grid->ColForceFit();
        m_grid->RowColSet(0, 1);
        m_grid->setFocus();
        m_enterAsTab = false;
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmInstallmentReceipt::FillChargesGridWithReceipts()
{
    showFurtherGrid(ChargesGridWithReceiptsSetup(), &BuildChargesGridWithReceipts);
}

void frmInstallmentReceipt::FillChargesGridOnArrears()
{
    showFurtherGrid(ChargesGridOnArrearsSetup(), &BuildChargesGridOnArrears);
}

void frmInstallmentReceipt::UpdateChargesTotals()
{
    try {
        ShowCaseBalances();
        ShowChargesTotals(*m_grid, NumericValue(ui->txtBalance->text()), ui->txtV1, ui->txtV2, ui->txtV3, ui->txtNetAmt);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmInstallmentReceipt::gridKeyDown(int keyCode)
{
    try {
        if (RechainOnCollectionEnter(*m_grid, keyCode))
            UpdateChargesTotals();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmInstallmentReceipt::SaveExpenseVouchersClicked()
{
    if (SaveExpenseVouchersShown(*m_grid, ExpenseEntryFromBoxes(m_boxes, m_caseId, m_accountId)))
        LeaveChargesGrid();
}

void frmInstallmentReceipt::LeaveChargesGrid()
{
    ui->fraGrid->hide();
    try {
        ShowCaseBalances();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    m_enterAsTab = true;
    FillInstallmentList();
}

void frmInstallmentReceipt::acceptPick(const QString& kind, const PickValues& values)
{
    m_filling = true;
    const std::optional<qint64> picked = TakeReceiptPick(m_boxes, kind, values);
    m_filling = false;
    if (picked)
        LookUpCase(*picked);
}

QDate frmInstallmentReceipt::pickDate() const
{
    return ui->dtpDate->date();
}

// ---------------------------------------------------------------------------
// Installment list, split and allocation
// ---------------------------------------------------------------------------

void frmInstallmentReceipt::FillInstallmentList()
{
    if (m_modify)
        return;
    ShowOutstandingInstallments(m_caseId, true, [this](const QList<InstallmentLine>& lines) { showLines(lines); });
}

bool frmInstallmentReceipt::SplitReceivedAmount()
{
    if (m_caseId == 0) {
        msg::show(kEnterValidCaseNo, msg::Buttons::Ok, msg::Icon::Information);
        ui->txtCaseNo->setFocus();
        return false;
    }
    const double dues = DuesBeyondCase(m_caseId, m_accountId, ui->dtpDate->date());
    const Split s = receipts::SplitReceivedAmount(NumericValue(ui->txtReceiptAmount->text()), dues);
    if (s.ledgerPart)
        ui->txtLedgerAmt->setText(*s.ledgerPart);
    ui->txtAmount->setText(s.installmentPart);
    // The Receipt Amount stays in sight while it holds the amount the parts
    // must add up to.
    return AllocateToAllInstallments();
}

bool frmInstallmentReceipt::AllocateToAllInstallments()
{
    return AllocateAmountOverLines(ui->txtAmount, false, linesShown(),
        [this](const QList<InstallmentLine>& lines) { showLines(lines); });
}

void frmInstallmentReceipt::AllocateToTickedInstallments()
{
    AllocateAmountOverLines(ui->txtAmount, true, linesShown(),
        [this](const QList<InstallmentLine>& lines) { showLines(lines); });
}

void frmInstallmentReceipt::showLines(const QList<InstallmentLine>& lines)
{
    m_filling = true;
    ShowInstallmentLines(ui->lv1, lines, false);
    m_filling = false;
}

QList<InstallmentLine> frmInstallmentReceipt::linesShown() const
{
    return InstallmentLinesShown(ui->lv1, false);
}

ReceiptHistory frmInstallmentReceipt::BuildReceiptHistory()
{
    ReceiptHistory h;
    ui->txtBalance->clear();
    m_filling = true;
    ui->lv1->clear();
    m_filling = false;
    try {
        h = receipts::BuildReceiptHistory(m_caseId);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return h;
    }
    showLines(h.lines);
    ui->txtBalance->setText(h.closingBalance);
    return h;
}

// ---------------------------------------------------------------------------
// Save, delete, print, close
// ---------------------------------------------------------------------------

ReceiptEntry frmInstallmentReceipt::entryShown() const
{
    ReceiptEntry e = EntryFromBoxes(m_boxes);
    e.caseId = m_caseId;
    e.accountId = m_accountId;
    e.salesmanId = m_salesmanId;
    e.salesmanName = m_salesmanName;
    e.paymentAccountId = GetComboItemData(ui->cboAccountName1);
    e.paymentAccountName = ui->cboAccountName1->currentIndex() < 0 ? QString() : ui->cboAccountName1->currentText();
    e.overduePart = NumericValue(m_overdueAmt);
    e.lines = linesShown();
    e.postHireCharges = false;
    // The parts are checked against the Receipt Amount only while the clerk
    // can see it.
    if (ui->fraReceipt->isVisibleTo(this) && !ui->txtReceiptAmount->text().trimmed().isEmpty())
        e.amountShown = NumericValue(ui->txtReceiptAmount->text());
    return e;
}

ReceiptPrint frmInstallmentReceipt::printShown() const
{
    ReceiptPrint p = PrintFromBoxes(m_boxes);
    p.paymentAccountName = ui->cboAccountName1->currentIndex() < 0 ? QString() : ui->cboAccountName1->currentText();
    p.receiptAmount = ui->txtReceiptAmount->text();
    p.caseId = m_caseId;
    return p;
}

void frmInstallmentReceipt::SaveClicked()
{
    SaveFromWindow(m_boxes, m_modify, [this] { return entryShown(); }, [this] { return printShown(); }, ui->cboAccountName1,
        [this] {
            ClearReceiptWindow();
            m_entryChanged = false;
            ShowChequeDetailsByGroup();
        },
        [this] { LookUpCase(); });
}

void frmInstallmentReceipt::DeleteClicked()
{
    if (!m_modify || m_voucherId == 0)
        return;
    if (!ConfirmAndDeleteReceipt(ui->dtpDate->date(), m_tranType, m_voucherId, m_hpChargesId, m_caseId))
        return;
    ClearReceiptWindow();
    ui->cmdDelete->setEnabled(false);
    msg::show(kVoucherDeleted, msg::Buttons::Ok, msg::Icon::Information);
    CloseClicked();
}

void frmInstallmentReceipt::PrintClicked()
{
    PrintReceiptShown(printShown());
}

void frmInstallmentReceipt::CloseClicked()
{
    closeChildWindow(this);
}

bool frmInstallmentReceipt::confirmClose()
{
    return m_closeConfirmed || MayCloseReceiptWindow(m_entryChanged, [this] { ClearReceiptWindow(); });
}

void frmInstallmentReceipt::ClearReceiptWindow()
{
    m_filling = true;
    ClearReceiptForm(m_boxes, {ui->lblBalance, ui->lblBalance1, ui->lblCaseBalance, ui->lblInstallmentDue, ui->lblLedgerBal,
                                  ui->lblSalesman, ui->lblOverdue});
    ui->fraReceipt->hide();
    m_caseId = m_accountId = m_voucherId = m_hpChargesId = 0;
    m_salesmanId = 0;
    m_salesmanName.clear();
    m_tranType.clear();
    m_overdueAmt.clear();
    m_filling = false;
}
