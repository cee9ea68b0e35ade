#include "cases/windows/frmInstallmentReceipt1.h"
#include "ui_frmInstallmentReceipt1.h"

#include "ui/WindowRegistry.h"
#include "cases/windows/InstallmentLineList.h"
#include "cases/windows/ReceiptWindowSteps.h"
#include "data/Balances.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/PickLists.h"
#include "ui/WindowKeys.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

REGISTER_WINDOW(frmInstallmentReceipt1);

using namespace receipts;
using receiptkeys::EntryKeySource;
using vouchers::NumericValue;

namespace {

constexpr auto kTail = msg::Tail::TrailingBlank;

} // namespace

frmInstallmentReceipt1::frmInstallmentReceipt1(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmInstallmentReceipt1)
{
    ui->setupUi(this);
    m_boxes = FormBoxesOf(this, ui.get());
    SetUpReceiptForm(m_boxes);
    ui->lvwTemp->setColumnHidden(0, true);
    ui->lvwTemp->setColumnWidth(1, 233);
    ui->lvwTemp->setColumnHidden(2, true);
    ui->lvwTemp->setColumnHidden(3, true);
    ui->lvwTemp->hide();
    ui->Frame2->hide();
    ui->fraChequeDetails->hide();

    KeyFilter::install(ui->txtAccountName, FilterQuoteKey);
    KeyFilter::install(ui->txtAccountName1, FilterQuoteKey);
    KeyFilter::install(ui->txtOverdueAmt, FilterNumericKey);

    ConnectReceiptButtons(this, m_boxes, ui->cmdPrint, ui->cmdClose);
    connect(ui->lv1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (!m_filling && column == 0)
            AllocateToTickedInstallments();
    });
    connect(ui->txtAccountName, &QLineEdit::textChanged, this, [this] { nameChanged(AccountBox::Party); });
    connect(ui->txtAccountName1, &QLineEdit::textChanged, this, [this] { nameChanged(AccountBox::PaymentMode); });
    picklists::DropChoiceOnTyping(ui->txtAccountName1, this, [this] {
        m_accountId1 = 0;
        ui->lblBalance1->clear();
    });
    connect(ui->lvwTemp, &QTreeWidget::itemDoubleClicked, this, [this] { PickAccount(); });
    for (QWidget* w : {static_cast<QWidget*>(ui->txtVchNo), static_cast<QWidget*>(ui->dtpDate),
             static_cast<QWidget*>(ui->txtAccountName), static_cast<QWidget*>(ui->txtAccountName1),
             static_cast<QWidget*>(ui->lvwTemp)})
        w->installEventFilter(this);
    ui->txtVchNo->setMaxLength(numbering::kNumberDigits);

    KeyPreview::install(this, nullptr, [this](QKeyEvent* key) { return previewKey(key); }, KeyPreview::Enter::Ignore);
}

frmInstallmentReceipt1::~frmInstallmentReceipt1() = default;

// ---------------------------------------------------------------------------
// Opening, stored receipt
// ---------------------------------------------------------------------------

void frmInstallmentReceipt1::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    EnterTransactionForm();
    m_modify = request.entryMode == 1;
    if (!PrepareReceiptForm(m_boxes, m_modify))
        return;
    m_searchArmed = true;
    m_entryInProgress = false;
    ui->fraChequeDetails->hide();
    if (m_modify) {
        LoadStoredReceipt(request.recordId);
        ShowChequeDetailsByGroup();
    }
}

void frmInstallmentReceipt1::LoadStoredReceipt(qint64 voucherId)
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
        m_accountId1 = r->paymentAccountId;
        ui->txtAccountName1->setText(r->paymentAccountName);
        m_caseId = r->caseId;
        ui->txtOverdueAmt->setText(r->overduePart);
        m_salesmanId = NumericValue(r->salesmanId);
        m_salesmanName = r->salesmanName;
        m_hpChargesId = qint64(NumericValue(r->hpChargesId));
        m_filling = false;
        showLines(StoredReceiptLines(voucherId, /*plainFigures*/ true));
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

receiptkeys::EntryKeyBoxes frmInstallmentReceipt1::keyBoxes()
{
    receiptkeys::EntryKeyBoxes b;
    b.window = this;
    b.party = ui->txtAccountName;
    b.paymentMode = ui->txtAccountName1;
    b.paymentModeText = ui->txtAccountName1;
    b.afterPaymentMode = ui->dtpDate;
    b.narration = ui->txtLongNarration;
    b.save = ui->cmdSave;
    b.pickList = ui->lvwTemp;
    b.partySearch = [this] { SearchAccounts(AccountBox::Party); };
    b.paymentModeSearch = [this] { SearchAccounts(AccountBox::PaymentMode); };
    return b;
}

bool frmInstallmentReceipt1::previewKey(QKeyEvent* key)
{
    // Enter in the pick list picks; everywhere else it moves on.
    return PreviewReceiptKey(this, key, QApplication::focusWidget() != ui->lvwTemp, m_entryInProgress,
        [this](QWidget* control, QKeyEvent* k) { return controlKey(control, k); });
}

bool frmInstallmentReceipt1::controlKey(QWidget* control, QKeyEvent* key)
{
    const bool enter = IsEnterKey(key);
    const int k = key->key();
    try {
        if (const std::optional<bool> used = CaseBoxKey(m_boxes, control, key, [this] { return LookUpCase(); }))
            return *used;
        if (control == ui->lvwTemp) {
            if (enter || k == Qt::Key_Space) {
                PickAccount();
                return true;
            }
            if (k == Qt::Key_Backspace) {
                (m_pickListOwner == AccountBox::Party ? ui->txtAccountName : ui->txtAccountName1)->setFocus();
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
        std::optional<EntryKeySource> source;
        if (control == ui->txtAccountName)
            source = EntryKeySource::Party;
        else if (control == ui->txtAccountName1)
            source = EntryKeySource::PaymentMode;
        else if (control == ui->txtLongNarration)
            source = EntryKeySource::Narration;
        else if (control == ui->cmdSave)
            source = EntryKeySource::Save;
        if (source && receiptkeys::HandleEntryKey(k, *source, keyBoxes()))
            return true;
        return PressButtonOnEnter(control, key);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return true;
    }
    return false;
}

bool frmInstallmentReceipt1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == ui->txtVchNo) {
            m_searchArmed = true;
        } else if (watched == ui->txtAccountName || watched == ui->txtAccountName1) {
            m_searchArmed = true;
            SearchAccounts(watched == ui->txtAccountName ? AccountBox::Party : AccountBox::PaymentMode);
        }
    }
    NumberAndDateBoxFocus(m_boxes, watched, event, m_modify, m_voucherId);
    return ChildWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Account boxes and their pick list
// ---------------------------------------------------------------------------

void frmInstallmentReceipt1::nameChanged(AccountBox box)
{
    if (m_filling || !m_searchArmed)
        return;
    SearchAccounts(box);
}

void frmInstallmentReceipt1::SearchAccounts(AccountBox box)
{
    if (!m_searchArmed)
        return;
    m_pickListOwner = box;
    QList<std::pair<qint64, QString>> accounts;
    try {
        accounts = SearchReceiptAccounts(
            box, box == AccountBox::Party ? ui->txtAccountName->text() : ui->txtAccountName1->text());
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
    picklists::HighlightMatch(box == AccountBox::Party ? ui->txtAccountName : ui->txtAccountName1, ui->lvwTemp);
}

void frmInstallmentReceipt1::PickAccount()
{
    if (ui->lvwTemp->topLevelItemCount() == 0) {
        msg::show(QStringLiteral("No Item to Select...!"), msg::Buttons::Ok, msg::Icon::Critical);
        ui->lvwTemp->hide();
        return;
    }
    QTreeWidgetItem* item = ui->lvwTemp->currentItem() ? ui->lvwTemp->currentItem() : ui->lvwTemp->topLevelItem(0);
    const qint64 id = item->text(0).toLongLong();
    const QString name = item->text(1);
    const AccountBox box = m_pickListOwner;
    QLineEdit* nameBox = box == AccountBox::Party ? ui->txtAccountName : ui->txtAccountName1;
    (box == AccountBox::Party ? m_accountId : m_accountId1) = id;
    nameBox->setText(name);
    ui->lvwTemp->hide();
    nameBox->setFocus();
    try {
        (box == AccountBox::Party ? ui->lblBalance : ui->lblBalance1)->setText(CurrentBalanceText(GetAccountBalance(id)));
        if (box == AccountBox::PaymentMode)
            ShowChequeDetailsByGroup();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmInstallmentReceipt1::ShowChequeDetailsByGroup()
{
    ShowChequeDetailsFor(ui->fraChequeDetails, m_accountId1);
}

// ---------------------------------------------------------------------------
// Case lookup
// ---------------------------------------------------------------------------

bool frmInstallmentReceipt1::LookUpCase(qint64 pickedCaseId)
{
    try {
        const std::optional<CaseFound> found = FindCaseShown(ui->txtCaseNo, pickedCaseId);
        if (!found)
            return false;
        m_caseId = found->caseId;
        m_accountId = found->accountId;
        m_salesmanName = found->salesmanName;
        m_salesmanId = found->salesmanId;
        ui->txtAccountName->setText(found->accountName);
        m_filling = true;
        ClearCaseEntry(m_boxes);
        m_filling = false;
        const CaseBalances b = ReadCaseBalances(m_caseId, m_accountId, ui->dtpDate->date());
        ui->lblCaseBalance->setText(BalanceLine(QStringLiteral("Case Balance: "), b.caseBalance));
        ui->lblBalance->setText(BalanceLine(QStringLiteral("Ledger Balance: "), b.ledgerBalance));
        ui->lblInstallmentDue->setText(BalanceLine(QStringLiteral("Inst. Due: "), b.installmentDue));
        ui->lblLedgerBal->setText(BalanceLine(QStringLiteral("Ledger Bal: "), b.ledgerDues));
        FillInstallmentList();
        // The vehicle of this case only: what the case before showed goes.
        const CaseVehicle v = ReadCaseVehicle(m_caseId).value_or(CaseVehicle{});
        const auto caption = [](QLabel* label, const QString& text, const QString& value) {
            label->setText(value.isEmpty() ? QString() : text + value);
        };
        caption(ui->lblKeyNo, QStringLiteral("Key No. : "), v.keyNo);
        caption(ui->lblEngineNo, QStringLiteral("Engine No. : "), v.engineNo);
        caption(ui->lblChasisNo, QStringLiteral("Chasis : "), v.chasisNo);
        caption(ui->lblVehicleNo, QStringLiteral("Vehicle No.: "), v.vehicleNo);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
    return true;
}

void frmInstallmentReceipt1::acceptPick(const QString& kind, const PickValues& values)
{
    m_filling = true;
    const std::optional<qint64> picked = TakeReceiptPick(m_boxes, kind, values);
    m_filling = false;
    if (picked)
        LookUpCase(*picked);
}

QDate frmInstallmentReceipt1::pickDate() const
{
    return ui->dtpDate->date();
}

// ---------------------------------------------------------------------------
// Installment list and allocation
// ---------------------------------------------------------------------------

void frmInstallmentReceipt1::FillInstallmentList()
{
    if (m_modify)
        return;
    ShowOutstandingInstallments(m_caseId, true, [this](const QList<InstallmentLine>& lines) { showLines(lines); });
}

void frmInstallmentReceipt1::AllocateToTickedInstallments()
{
    AllocateAmountOverLines(ui->txtAmount, true, linesShown(),
        [this](const QList<InstallmentLine>& lines) { showLines(lines); });
}

void frmInstallmentReceipt1::showLines(const QList<InstallmentLine>& lines)
{
    m_filling = true;
    ShowInstallmentLines(ui->lv1, lines, false);
    m_filling = false;
}

QList<InstallmentLine> frmInstallmentReceipt1::linesShown() const
{
    return InstallmentLinesShown(ui->lv1, false);
}

ReceiptHistory frmInstallmentReceipt1::BuildReceiptHistory()
{
    ReceiptHistory h;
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
    return h;
}

// ---------------------------------------------------------------------------
// Save, delete, print, close
// ---------------------------------------------------------------------------

ReceiptEntry frmInstallmentReceipt1::entryShown() const
{
    ReceiptEntry e = EntryFromBoxes(m_boxes);
    e.caseId = m_caseId;
    e.accountId = m_accountId;
    e.salesmanId = m_salesmanId;
    e.salesmanName = m_salesmanName;
    e.paymentAccountId = m_accountId1;
    e.paymentAccountName = ui->txtAccountName1->text();
    e.overduePart = NumericValue(ui->txtOverdueAmt->text());
    e.lines = linesShown();
    e.postHireCharges = false;
    return e;
}

ReceiptPrint frmInstallmentReceipt1::printShown() const
{
    ReceiptPrint p = PrintFromBoxes(m_boxes);
    p.wide = true;
    p.paymentAccountName = ui->txtAccountName1->text();
    p.overduePart = ui->txtOverdueAmt->text();
    p.caseId = m_caseId;
    p.accountId = m_accountId;
    p.lines = linesShown();
    return p;
}

void frmInstallmentReceipt1::SaveClicked()
{
    SaveFromWindow(m_boxes, m_modify, [this] { return entryShown(); }, [this] { return printShown(); }, ui->txtAccountName1,
        [this] {
            ClearReceiptWindow();
            m_entryInProgress = false;
            ShowChequeDetailsByGroup();
        },
        [this] { LookUpCase(); });
}

void frmInstallmentReceipt1::DeleteClicked()
{
    if (!m_modify || m_voucherId == 0)
        return;
    if (!ConfirmAndDeleteReceipt(ui->dtpDate->date(), m_tranType, m_voucherId, m_hpChargesId, m_caseId))
        return;
    ClearReceiptWindow();
    ui->cmdClose->setText(QStringLiteral("&Close"));
    msg::show(kVoucherDeleted, msg::Buttons::Ok, msg::Icon::Information);
    CloseClicked();
}

void frmInstallmentReceipt1::PrintClicked()
{
    PrintReceiptShown(printShown());
}

void frmInstallmentReceipt1::CloseClicked()
{
    closeChildWindow(this);
}

bool frmInstallmentReceipt1::confirmClose()
{
    return m_closeConfirmed || MayCloseReceiptWindow(m_entryInProgress, [this] { ClearReceiptWindow(); });
}

void frmInstallmentReceipt1::ClearReceiptWindow()
{
    m_filling = true;
    ClearReceiptForm(m_boxes, {ui->lblKeyNo, ui->lblEngineNo, ui->lblChasisNo, ui->lblVehicleNo, ui->lblBalance,
                                  ui->lblBalance1, ui->lblCaseBalance, ui->lblInstallmentDue, ui->lblLedgerBal,
                                  ui->lblOverdue});
    m_caseId = m_accountId = m_accountId1 = m_voucherId = m_hpChargesId = 0;
    m_salesmanId = 0;
    m_salesmanName.clear();
    m_tranType.clear();
    m_filling = false;
}
