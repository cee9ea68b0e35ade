#include "cases/windows/frmInstallmentReceipt.h"
#include "ui_frmInstallmentReceipt.h"

#include "app/WindowRegistry.h"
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
constexpr int kLineWidths[] = {133, 100, 0, 153, 153, 153, 0};

bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier);
}

} // namespace

frmInstallmentReceipt::frmInstallmentReceipt(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmInstallmentReceipt)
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
    voucherwindows::ClickFocusOnly(ui->MonthView1);

    KeyFilter::install(ui->txtCaseNo, FilterQuoteKey);
    KeyFilter::install(ui->txtReceiptNo, FilterQuoteKey);
    KeyFilter::install(ui->txtAccountName, FilterQuoteKey);
    KeyFilter::install(ui->txtReceiptAmount, FilterNumericKey);
    KeyFilter::install(ui->txtAmount, FilterNumericKey, KeyFilter::Focus::SelectAll);
    KeyFilter::install(ui->txtLedgerAmt, FilterNumericKey);
    KeyFilter::install(ui->txtVchNo, FilterNumericKey, KeyFilter::Focus::SelectAll);

    connect(ui->cmdSave, &QPushButton::clicked, this, [this] { SaveClicked(); });
    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { PrintClicked(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { CloseClicked(); });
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
    // A stored receipt is view-only from the start.
    ui->cmdSave->setEnabled(!m_modify);
    ui->cmdDelete->setEnabled(m_modify);
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return;
    ui->MonthView1->setSelectedDate(QDate::currentDate());
    voucherwindows::ShowCurrentUser(ui->lblUserFullName, ui->lblPosition);
    const QDate d = SetPickerToLastVoucherDate(ui->dtpDate);
    if (d.isValid())
        ui->dtpDate->setDate(d);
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
        if (ReceiptNumberNotRequired())
            voucherwindows::GreyNumberBox(ui->txtVchNo);
        const std::optional<StoredReceipt> r = LoadReceipt(voucherId);
        if (!r)
            return;
        m_filling = true;
        m_voucherId = r->voucherId;
        m_tranType = r->transactionType;
        ui->txtVchNo->setText(r->vchNo);
        const QString note = voucherwindows::AdmitStoredDate(ui->dtpDate, r->date);
        if (r->date.isValid())
            ui->dtpDate->setDate(r->date);
        ui->txtLongNarration->setText(r->longNarration);
        m_accountId = r->accountId;
        ui->txtAccountName->setText(r->accountName);
        ui->cboAccountName1->setCurrentIndex(FindComboIndexByItemData(ui->cboAccountName1, r->paymentAccountId));
        m_caseId = r->caseId;
        ui->txtCaseNo->setText(r->caseNo);
        ui->txtReceiptAmount->setText(r->receiptAmount);
        ui->txtAmount->setText(r->installmentPart);
        ui->txtLedgerAmt->setText(r->ledgerPart);
        m_overdueAmt = r->overduePart;
        ui->txtChequeNo->setText(r->chequeNo);
        ui->txtDated->setText(r->chequeDate);
        ui->txtBankName->setText(r->bankName);
        ui->txtReceiptNo->setText(r->receiptNo);
        m_salesmanId = NumericValue(r->salesmanId);
        m_salesmanName = r->salesmanName;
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
    QWidget* control = QApplication::focusWidget();
    if (isEnter(key) && m_enterAsTab) {
        m_entryChanged = true;
        if (!controlKey(control, key))
            MoveFocusOn(this);
        return true;
    }
    return controlKey(control, key);
}

bool frmInstallmentReceipt::controlKey(QWidget* control, QKeyEvent* key)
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
            return !AllocateToAllInstallments();
        std::optional<EntryKeySource> source;
        if (control == ui->txtAccountName)
            source = EntryKeySource::Party;
        else if (control == ui->txtLongNarration)
            source = EntryKeySource::Narration;
        else if (control == ui->cmdSave)
            source = EntryKeySource::Save;
        if (source && receiptkeys::HandleEntryKey(k, *source, keyBoxes()))
            return true;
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

bool frmInstallmentReceipt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == ui->txtVchNo) {
            m_searchEnabled = true;
            numberBoxEntered();
        } else if (watched == ui->dtpDate) {
            dateBoxEntered();
        } else if (watched == ui->txtAccountName) {
            m_searchEnabled = true;
            partySearch();
        }
    } else if (event->type() == QEvent::FocusOut && watched == ui->txtVchNo
        && !voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason())) {
        numberBoxLeft();
    }
    return ChildWindow::eventFilter(watched, event);
}

void frmInstallmentReceipt::numberBoxEntered()
{
    if (m_modify)
        return;
    ProposeReceiptNumberInto(ui->txtVchNo);
}

void frmInstallmentReceipt::numberBoxLeft()
{
    RefuseTakenReceiptNumber(ui->txtVchNo, m_modify ? m_voucherId : 0);
}

void frmInstallmentReceipt::dateBoxEntered()
{
    GreyNumberBoxWhenNotRequired(ui->txtVchNo);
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

bool frmInstallmentReceipt::LookUpCase()
{
    cases::OverdueGridForm form = cases::OverdueGridForm::ByPeriod;
    try {
        const std::optional<CaseFound> found = receipts::LookUpCase(ui->txtCaseNo->text());
        if (!found) {
            msg::show(kCaseDoesNotExist, msg::Buttons::Ok, msg::Icon::Information, kInvalidCaseNoTitle);
            ui->txtCaseNo->setFocus();
            return false;
        }
        if (found->casesWithNumber > 1)
            msg::show(DuplicateCaseNoText(ui->txtCaseNo->text()), msg::Buttons::Ok, msg::Icon::Exclamation);
        m_caseId = found->caseId;
        m_salesmanName = found->salesmanName;
        m_salesmanId = found->salesmanId;
        m_accountId = found->accountId;
        ui->txtAccountName->setText(found->accountName);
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

void frmInstallmentReceipt::showFurtherGrid(const cases::OverdueGridSetup& setup, const ChargesRows& rows)
{
    ui->fraGrid->show();
    cases::ApplyOverdueGridSetup(*m_grid, setup);
    for (const QStringList& cells : rows)
        m_grid->AddItem(cells.join(QLatin1Char('\t')));
    m_grid->ColForceFit();
    m_grid->RowColSet(0, 1);
    m_grid->setFocus();
    m_enterAsTab = false;
}

void frmInstallmentReceipt::FillChargesGridWithReceipts()
{
    try {
        showFurtherGrid(ChargesGridWithReceiptsSetup(),
            BuildChargesGridWithReceipts(LoadChargesInstallments(m_caseId), LoadChargesTerms(m_caseId, ui->dtpDate->date())));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmInstallmentReceipt::FillChargesGridOnArrears()
{
    try {
        showFurtherGrid(ChargesGridOnArrearsSetup(),
            BuildChargesGridOnArrears(LoadChargesInstallments(m_caseId), LoadChargesTerms(m_caseId, ui->dtpDate->date())));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmInstallmentReceipt::UpdateChargesTotals()
{
    try {
        ShowCaseBalances();
        const cases::OverdueGridTotals t = cases::UpdateOverdueGridTotals(
            cases::ReadOverdueGridRows(*m_grid), NumericValue(ui->txtBalance->text()));
        ui->txtV1->setText(rounding::formatPlain(t.installmentAmt, 2));
        ui->txtV2->setText(rounding::formatPlain(t.totalExpenses, 2));
        ui->txtV3->setText(rounding::formatPlain(t.total, 2));
        ui->txtNetAmt->setText(rounding::formatPlain(t.netReceivable, 2));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmInstallmentReceipt::gridKeyDown(int keyCode)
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
        UpdateChargesTotals();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmInstallmentReceipt::SaveExpenseVouchersClicked()
{
    cases::OverdueExpenseEntry entry;
    entry.caseId = m_caseId;
    entry.caseNo = ui->txtCaseNo->text();
    entry.accountId = m_accountId;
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
    if (kind == picklists::kCaseKind) {
        m_filling = true;
        for (const auto& [control, value] : values) {
            const QString text = value.toString();
            if (control == QLatin1String("txtAccountID"))
                m_accountId = qint64(NumericValue(text));
            else if (control == QLatin1String("txtCaseID"))
                m_caseId = qint64(NumericValue(text));
            else if (control == QLatin1String("txtSalesmanID"))
                m_salesmanId = NumericValue(text);
            else if (control == QLatin1String("txtSalesmanName"))
                m_salesmanName = text;
            else if (auto* box = findChild<QLineEdit*>(control))
                box->setText(text);
            else if (auto* label = findChild<QLabel*>(control))
                label->setText(text);
        }
        m_filling = false;
    } else if (kind == picklists::kNarrationKind && !values.isEmpty()) {
        ui->txtLongNarration->setText(values.first().second.toString());
    }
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
    try {
        showLines(receipts::ListOutstandingInstallments(m_caseId, /*fixedDecimals*/ true));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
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
    ui->fraReceipt->hide();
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

void frmInstallmentReceipt::lockAmount(bool locked)
{
    LockAmountBox(ui->txtAmount, locked);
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
    ReceiptEntry e;
    e.caseId = m_caseId;
    e.caseNo = ui->txtCaseNo->text();
    e.accountId = m_accountId;
    e.accountName = ui->txtAccountName->text();
    e.salesmanId = m_salesmanId;
    e.salesmanName = m_salesmanName;
    e.paymentAccountId = GetComboItemData(ui->cboAccountName1);
    e.paymentAccountName = ui->cboAccountName1->currentIndex() < 0 ? QString() : ui->cboAccountName1->currentText();
    e.date = ui->dtpDate->date();
    e.vchNo = ui->txtVchNo->text();
    e.receiptNo = ui->txtReceiptNo->text();
    e.longNarration = ui->txtLongNarration->text();
    e.installmentPart = NumericValue(ui->txtAmount->text());
    e.ledgerPart = NumericValue(ui->txtLedgerAmt->text());
    e.overduePart = NumericValue(m_overdueAmt);
    e.chequeNo = ui->txtChequeNo->text();
    e.chequeDate = ui->txtDated->text();
    e.bankName = ui->txtBankName->text();
    e.lines = linesShown();
    e.postHireCharges = false;
    return e;
}

ReceiptPrint frmInstallmentReceipt::printShown() const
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
    p.caseId = m_caseId;
    return p;
}

void frmInstallmentReceipt::focusField(ReceiptField field)
{
    switch (field) {
    case ReceiptField::Amount: ui->txtAmount->setFocus(); break;
    case ReceiptField::CaseNo: ui->txtCaseNo->setFocus(); break;
    case ReceiptField::PaymentMode: ui->cboAccountName1->setFocus(); break;
    case ReceiptField::VchNo: ui->txtVchNo->setFocus(); break;
    case ReceiptField::None: break;
    }
}

void frmInstallmentReceipt::SaveClicked()
{
    // A stored receipt is not written again.
    if (m_modify || !ui->cmdSave->isEnabled())
        return;
    ReceiptPrint print = printShown();
    const std::optional<SavedReceipt> result =
        SaveReceiptShown(entryShown(), [this](ReceiptField field) { focusField(field); });
    if (!result)
        return;
    const SavedReceipt& saved = *result;
    // The number the receipt was stored under (taken afresh when another
    // user took the one proposed).
    if (saved.vchNo != NumericValue(print.vchNo))
        print.vchNo = vouchers::PlainNumber(saved.vchNo);
    // The printed row is filled after the commit; its failure does not undo
    // the receipt.
    const bool printed = FillPrintRowAndReportSaved(print);
    ClearReceiptWindow();
    FocusDateBox(ui->dtpDate);
    m_entryChanged = false;
    ShowChequeDetailsByGroup();
    OfferToPrintReceipt(printed);
}

void frmInstallmentReceipt::DeleteClicked()
{
    if (!m_modify || m_voucherId == 0)
        return;
    if (!ConfirmAndDeleteReceipt(ui->dtpDate->date(), m_tranType, m_voucherId, 0, m_caseId))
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
    if (m_closeConfirmed || !m_entryChanged)
        return true;
    if (!AskCancelTransaction())
        return false;
    ClearReceiptWindow();
    return true;
}

void frmInstallmentReceipt::ClearReceiptWindow()
{
    m_filling = true;
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box->objectName().startsWith(QLatin1String("txt")))
            box->clear();
    m_caseId = m_accountId = m_voucherId = 0;
    m_salesmanId = 0;
    m_salesmanName.clear();
    m_tranType.clear();
    m_overdueAmt.clear();
    lockAmount(false);
    for (QLabel* l : {ui->lblBalance, ui->lblBalance1, ui->lblCaseBalance, ui->lblInstallmentDue})
        l->clear();
    ui->lv1->clear();
    ui->lvwTemp->clear();
    ui->lvwTemp->hide();
    m_filling = false;
}
