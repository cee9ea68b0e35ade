/*
 * Runs the salesman's commission bill: a salesman and a period are chosen, OK builds the list of
 * lines, and the bill is saved, changed, deleted, printed or browsed. The caption of cmdNew is the
 * window's state: New when idle, Save for a new bill, Update for a stored one, and many methods
 * branch on it. The list must match the salesman and dates shown, so a change to either empties
 * it, except while m_loading says the window itself is filling the boxes. Totals and saving both
 * read the lines back from the list. A snapshot taken after loading tells whether a stored bill
 * was changed.
 */
#include "vouchers/windows/frmPartyBill.h"
#include "ui_frmPartyBill.h"

#include "ui/WindowRegistry.h"
#include "data/Balances.h"
#include "data/DbModule.h"
#include "platform/MessageBox.h"
#include "platform/Rounding.h"
#include "reports/PrintingTables.h"
#include "ui/ComboFill.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/PeriodCheck.h"
#include "ui/PickLists.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"
#include "vouchers/NumberText.h"
#include "vouchers/StoredVoucherActions.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QTreeWidgetItem>

REGISTER_WINDOW(frmPartyBill);

using namespace salesmanbills;

namespace {

// These captions are compared as well as shown. Setting the text of cmdNew to one of them switches
// the state, and any other text would count as an entry under way.
const QString kNew = QStringLiteral("&New");
const QString kSave = QStringLiteral("&Save");
const QString kUpdate = QStringLiteral("&Update");
// The narration list of this window.
constexpr int kCallerCode = 17;

} // namespace

frmPartyBill::frmPartyBill(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmPartyBill)
{
    ui->setupUi(this);
    // Hidden but still in use: listedLines reads its cell back into the line, and shownState
    // records its text and check state.
    ui->LV1->setColumnHidden(0, true);
    for (int col = 4; col <= 10; ++col)
        ui->LV1->headerItem()->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    ui->LV1->setColumnWidth(1, 80);
    ui->LV1->setColumnWidth(2, 80);
    ui->LV1->setColumnWidth(3, 180);
    for (int col = 4; col <= 10; ++col)
        ui->LV1->setColumnWidth(col, col == 9 ? 50 : 80);
    ui->fraHidden->hide();

    KeyFilter::install(ui->txtVchNo, FilterNumericKey, KeyFilter::Focus::SelectAll);
    ui->txtVchNo->setMaxLength(numbering::kNumberDigits);
    KeyFilter::install(ui->txtLongNarration, FilterQuoteKey);

    connect(ui->cmdNew, &QPushButton::clicked, this, [this] { NewClicked(); });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { OKClicked(); });
    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { PrintClicked(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { CloseClicked(); });
    connect(ui->cmdFirst, &QPushButton::clicked, this, [this] { Browse(salesmanbills::Browse::First); });
    connect(ui->cmdPrev, &QPushButton::clicked, this, [this] { Browse(salesmanbills::Browse::Previous); });
    connect(ui->cmdNext, &QPushButton::clicked, this, [this] { Browse(salesmanbills::Browse::Next); });
    connect(ui->cmdLast, &QPushButton::clicked, this, [this] { Browse(salesmanbills::Browse::Last); });
    // The list belongs to the salesman and period it was built for: another
    // salesman or another day at either end empties it.
    for (QDateEdit* d : {ui->dtpFromDate, ui->dtpToDate})
        connect(d, &QDateEdit::dateChanged, this, [this] { ListBasisChanged(); });
    connect(ui->cboAccountName, &QComboBox::currentIndexChanged, this, [this] { ListBasisChanged(); });
    // The filter sees when the salesman box is used, which permits a refresh of its list, and when
    // the number box is left, which starts the duplicate check.
    ui->cboAccountName->installEventFilter(this);
    ui->txtVchNo->installEventFilter(this);

    KeyPreview::install(this, ui->cmdClose, [this](QKeyEvent* key) { return previewKey(key); });
    // F3 in the salesman box opens the accounts window, so the list of salesmen may have changed
    // by the time this window is active again.
    voucherwindows::OnActivation(this, [this] { RefreshSalesmen(); });
}

// Balances the EnterTransactionForm call made in openWith.
frmPartyBill::~frmPartyBill()
{
    LeaveTransactionForm();
    delete ui;
}

// Entry mode 1 with a record id loads that bill; otherwise the entry area stays disabled until New
// is pressed. Errors thrown by LoadSalesmanBill are caught here.
void frmPartyBill::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    EnterTransactionForm();
    m_refreshMark = 0;
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return;
    ui->fraParty->setEnabled(false);
    ui->cmdPrint->setEnabled(false);
    ui->cmdDelete->setEnabled(false);
    setBrowseEnabled(false);
    try {
        const QDate d = SetPickerToLastVoucherDate(ui->dtpDate);
        if (d.isValid())
            ui->dtpDate->setDate(d);
        if (request.entryMode == 1 && request.recordId != 0)
            LoadSalesmanBill(request.recordId);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// An idle window has nothing to lose. A new bill has no snapshot and so counts as in progress even
// if untouched; a stored one counts once shownState differs from the snapshot taken at loading.
bool frmPartyBill::hasEntryInProgress() const
{
    return ui->cmdNew->text() != kNew && (!m_shownWhenOpened || shownState() != *m_shownWhenOpened);
}

// Flattens the boxes and the list into one string for comparison. The balance and totals are left
// out, as they follow from the rest.
QString frmPartyBill::shownState() const
{
    QStringList parts{ui->txtVchNo->text(), ui->dtpDate->date().toString(Qt::ISODate),
        ui->dtpFromDate->date().toString(Qt::ISODate), ui->dtpToDate->date().toString(Qt::ISODate),
        ui->txtLongNarration->text(), QString::number(GetComboItemData(ui->cboAccountName))};
    for (int i = 0; i < ui->LV1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui->LV1->topLevelItem(i);
        for (int c = 0; c < ui->LV1->columnCount(); ++c)
            parts << item->text(c);
        parts << QString::number(int(item->checkState(0)));
    }
    // The separator is a control character that is not typed in normal entry, so neighbouring
    // parts stay distinct: "1" and "23" do not compare equal to "12" and "3".
    return parts.join(QChar(0x1F));
}

// The id lives in its box, which ClearBill empties; callers treat 0 as no stored bill.
qint64 frmPartyBill::voucherId() const
{
    return static_cast<qint64>(vouchers::NumericValue(ui->txtVoucherID->text()));
}

void frmPartyBill::setBrowseEnabled(bool on)
{
    for (QPushButton* b : {ui->cmdFirst, ui->cmdPrev, ui->cmdNext, ui->cmdLast})
        b->setEnabled(on);
}

// Refills the combo and selects keep again if it is still listed; 0 asks for no particular choice.
void frmPartyBill::fillSalesmen(qint64 keep)
{
    // The earlier value is put back at the end, not false, because LoadSalesmanBill calls this
    // with the flag already set. Without the flag, the index changes during the refill would empty
    // the list of lines.
    const bool loading = m_loading;
    m_loading = true;
    FillComboFromSql(ui->cboAccountName, SalesmanListSql(), false);
    if (keep != 0) {
        const int i = FindComboIndexByItemData(ui->cboAccountName, keep);
        // The data at the returned index is compared once more, so a salesman no longer listed is
        // not replaced by another one.
        if (ui->cboAccountName->itemData(i).toLongLong() == keep)
            ui->cboAccountName->setCurrentIndex(i);
    }
    m_loading = loading;
}

// Refills only after the salesman box has been used, which sets the mark to 3, and while the entry
// area is enabled. openWith and LoadSalesmanBill set the mark back to 0.
void frmPartyBill::RefreshSalesmen()
{
    if (m_refreshMark != 3 || !ui->fraParty->isEnabled())
        return;
    const qint64 chosen = GetComboItemData(ui->cboAccountName);
    fillSalesmen(chosen);
    // The refill suppressed the change signal, so a salesman who has vanished from the list must
    // be reported here, or his lines would stay under another name.
    if (GetComboItemData(ui->cboAccountName) != chosen)
        ListBasisChanged();
}

// Runs on each change of salesman or date made outside loading. OK comes back on only with a
// salesman chosen, as there is nothing to build a list for without one.
void frmPartyBill::ListBasisChanged()
{
    if (m_loading)
        return;
    if (ui->LV1->topLevelItemCount() > 0) {
        ui->LV1->clear();
        for (QLabel* l : {ui->lblInstallmentAmt, ui->lblReceiptAmt, ui->lblHireCharges})
            l->clear();
        ui->txtTotalAmount->clear();
    }
    if (GetComboItemData(ui->cboAccountName) != 0)
        ui->cmdOK->setEnabled(true);
}

void frmPartyBill::ClearBill()
{
    for (QLineEdit* box : {ui->txtVchNo, ui->txtLongNarration, ui->txtTotalAmount, ui->txtVoucherID,
             ui->txtTransactionType, ui->txtAccountID})
        box->clear();
    // The stored record is forgotten together with its id, so that a later save or delete cannot
    // act on a bill no longer shown.
    setLoaded({});
    ui->LV1->clear();
    for (QLabel* l : {ui->lblInstallmentAmt, ui->lblReceiptAmt, ui->lblHireCharges, ui->lblOPBal})
        l->clear();
    // Comes after the list is cleared: the index change may call ListBasisChanged, which then
    // finds no lines to remove.
    ui->cboAccountName->setCurrentIndex(-1);
}

// The resting state after a save, a delete or a cancelled entry. Browsing is possible again; the
// date boxes keep their values.
void frmPartyBill::setIdle()
{
    ClearBill();
    ui->fraParty->setEnabled(false);
    ui->cmdNew->setText(kNew);
    ui->cmdPrint->setEnabled(false);
    ui->cmdDelete->setEnabled(false);
    setBrowseEnabled(true);
}

namespace {
// The amount columns of the list: shown grouped ("1,234.50"), the line's own
// text kept beside for the totals and the save.
constexpr int kAmountColumns[] = {6, 7, 8, 10};
} // namespace

// Each amount is held twice: a line text of "1234.5" is shown as "1,234.50" while "1234.5" stays
// under UserRole. Blank amounts stay blank on screen, but their text is kept there too.
void frmPartyBill::showLines(const QList<CommissionLine>& lines)
{
    ui->LV1->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(lines.size());
    for (const CommissionLine& l : lines) {
        auto* item = new QTreeWidgetItem(l.cells());
        for (int col = 4; col <= 10; ++col)
            item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
        for (const int col : kAmountColumns) {
            const QString text = item->text(col);
            item->setData(col, Qt::UserRole, text);
            if (!text.trimmed().isEmpty())
                item->setText(col, rounding::formatGrouped(vouchers::NumericValue(text), 2));
        }
        items.append(item);
    }
    // The items are created without a parent and handed over in one call; from here the list
    // widget owns them.
    ui->LV1->addTopLevelItems(items);
}

// Rebuilds the lines from the cells, taking the kept text where there is one, so neither the
// grouping commas nor the rounding to two decimals reaches the totals or the saved bill. The cell
// order must match CommissionLine::cells().
QList<CommissionLine> frmPartyBill::listedLines() const
{
    QList<CommissionLine> lines;
    for (int i = 0; i < ui->LV1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui->LV1->topLevelItem(i);
        QStringList cells;
        for (int col = 0; col < 11; ++col) {
            // A kept empty string is still a valid variant, so a blank amount comes back blank.
            const QVariant own = item->data(col, Qt::UserRole);
            cells.append(own.isValid() ? own.toString() : item->text(col));
        }
        lines.append(CommissionLine::fromCells(cells));
    }
    return lines;
}

void frmPartyBill::UpdateBillTotals()
{
    // The namespace picks the calculating function; the plain name would be this method.
    const BillTotals t = salesmanbills::UpdateBillTotals(listedLines());
    ui->lblInstallmentAmt->setText(rounding::formatGrouped(t.installmentAmt, 2));
    ui->lblReceiptAmt->setText(rounding::formatGrouped(t.receiptAmt, 2));
    ui->lblHireCharges->setText(rounding::formatGrouped(t.hireCharges, 2));
    ui->txtTotalAmount->setText(rounding::formatGrouped(t.commission, 2));
}

// Started by Tab in the salesman box. If the balance cannot be read, no period is proposed either.
void frmPartyBill::ShowSalesmanBalance()
{
    const qint64 salesman = GetComboItemData(ui->cboAccountName);
    if (salesman == 0)
        return;
    try {
        ui->lblOPBal->setText(BalanceCaption(GetAccountBalance(salesman).value()));
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    SetDefaultBillPeriod();
}

// Either end of the proposal may be missing, and its picker then keeps its date. Setting a
// different date passes through ListBasisChanged and so empties a list already built.
void frmPartyBill::SetDefaultBillPeriod()
{
    try {
        const ProposedPeriod p = DefaultBillPeriod(GetComboItemData(ui->cboAccountName), ui->dtpDate->date());
        if (p.from)
            ui->dtpFromDate->setDate(*p.from);
        if (p.to)
            ui->dtpToDate->setDate(*p.to);
        ui->cmdOK->setEnabled(true);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// Builds the lines for the chosen salesman and period, unless the dates are out of order or
// another bill of his overlaps them.
void frmPartyBill::OKClicked()
{
    if (!PeriodInOrder(ui->dtpFromDate, ui->dtpToDate))
        return;
    const qint64 salesman = GetComboItemData(ui->cboAccountName);
    const QDate from = ui->dtpFromDate->date();
    const QDate to = ui->dtpToDate->date();
    try {
        // A stored bill being changed does not stand in its own way.
        const qint64 own = ui->cmdNew->text() == kUpdate ? voucherId() : 0;
        if (const auto earlier = FindOverlappingBill(salesman, from, to, own)) {
            msg::show(OverlapMessage(*earlier), msg::Buttons::Ok, msg::Icon::Information);
            ui->dtpFromDate->setFocus();
            return;
        }
        // Emptied before building, so if the build fails no lines of an earlier period remain to
        // be saved under the new one.
        ui->LV1->clear();
        showLines(BuildCommissionList(salesman, from, to));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    UpdateBillTotals();
    // Off until there is reason to build again, such as another salesman, another date or a save
    // refused for want of lines.
    ui->cmdOK->setEnabled(false);
}

// One button for three jobs: with any caption but New it saves the bill shown, otherwise it starts
// a new one.
void frmPartyBill::NewClicked()
{
    if (ui->cmdNew->text() != kNew) {
        if (!saveChecks() || voucherwindows::NumberRefused(ui->txtVchNo, numbering::kVchNoBox))
            return;
        // Read before saving, because setIdle empties the box and the closing message compares
        // this number with the one used.
        const QString shownNumber = ui->txtVchNo->text();
        SavedBill saved;
        try {
            // Each catch below returns before setIdle, so a refused or failed save leaves the
            // entry on screen for another try.
            saved = SaveSalesmanBill(shownBill());
        } catch (const BillRefused& refused) {
            msg::show(refused.text(), msg::Buttons::Ok, msg::Icon::Information);
            // Here the lines themselves are the reason for the refusal, so OK is released to let
            // the list be built again.
            if (refused.reason() == BillRefused::Reason::ForeignLines)
                ui->cmdOK->setEnabled(true);
            FocusDateBox(ui->dtpFromDate);
            return;
        } catch (const records::ChangedByAnotherUser& refusal) {
            vouchers::ShowChangedByAnotherUser(refusal);
            return;
        } catch (const std::exception& e) {
            msg::standardError(e);
            return;
        }
        setIdle();
        // A number another bill took since it was proposed, or an empty box,
        // was replaced by the series' next: the clerk is told the number used.
        msg::show(vouchers::SavedUnderNumberText(QStringLiteral("Bill Transaction Saved"), shownNumber, saved.vchNo),
            msg::Buttons::Ok, msg::Icon::Information);
        return;
    }
    ClearBill();
    ui->fraParty->setEnabled(true);
    // The dates set below are a starting point and not the user's choice, so ListBasisChanged is
    // kept out of it.
    m_loading = true;
    const QDate d = SetPickerToLastVoucherDate(ui->dtpDate);
    if (d.isValid())
        ui->dtpDate->setDate(d);
    const QDate from = SetPickerToFirstVoucherDate(ui->dtpFromDate);
    if (from.isValid())
        ui->dtpFromDate->setDate(from);
    const QDate to = SetPickerToLastVoucherDate(ui->dtpToDate);
    if (to.isValid())
        ui->dtpToDate->setDate(to);
    m_loading = false;
    ui->cmdNew->setText(kSave);
    ui->cmdPrint->setEnabled(false);
    ui->cmdDelete->setEnabled(false);
    setBrowseEnabled(false);
    ui->txtTransactionType->setText(kSalesmanBill);
    try {
        fillSalesmen(0);
        ui->txtVchNo->setText(QString::number(ProposeNextBillNumber()));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    ui->cmdOK->setEnabled(true);
    FocusDateBox(ui->dtpDate);
    // Drops the snapshot of any bill loaded before; without one, closing asks before this new bill
    // is given up.
    m_shownWhenOpened.reset();
}

// Checks the salesman, then the lines, then the financial year, and stops at the first problem
// with the focus on the box to correct. A year check that fails with an error also refuses the
// save.
bool frmPartyBill::saveChecks()
{
    if (GetComboItemData(ui->cboAccountName) == 0) {
        msg::show(QStringLiteral("Party Name is not Valid"), msg::Buttons::Ok, msg::Icon::Information);
        ui->cboAccountName->setFocus();
        return false;
    }
    if (ui->LV1->topLevelItemCount() == 0) {
        msg::show(QStringLiteral("No Items to Save"), msg::Buttons::Ok, msg::Icon::Information);
        ui->cmdOK->setEnabled(true);
        FocusDateBox(ui->dtpFromDate);
        return false;
    }
    QString refusal;
    try {
        refusal = FinancialYearRefusal(ui->dtpDate->date());
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
    if (!refusal.isEmpty()) {
        msg::show(refusal, msg::Buttons::Ok, msg::Icon::Critical);
        FocusDateBox(ui->dtpDate);
        return false;
    }
    return true;
}

// The id and the loaded record go along only under Update; id 0 makes it a new bill. The loaded
// record is what the save has to go by when it reports a change by another user.
SalesmanBill frmPartyBill::shownBill() const
{
    SalesmanBill b;
    b.voucherId = ui->cmdNew->text() == kUpdate ? voucherId() : 0;
    if (b.voucherId != 0)
        b.loaded = loaded();
    b.vchNo = vouchers::NumericValue(ui->txtVchNo->text());
    b.date = ui->dtpDate->date();
    b.from = ui->dtpFromDate->date();
    b.to = ui->dtpToDate->date();
    b.narration = ui->txtLongNarration->text();
    b.salesmanId = GetComboItemData(ui->cboAccountName);
    b.salesmanName = ui->cboAccountName->currentText();
    b.lines = listedLines();
    return b;
}

// Fills the window from a stored bill and switches it to Update. An id that finds nothing leaves
// the window untouched. Errors are left to the callers, openWith and Browse.
void frmPartyBill::LoadSalesmanBill(qint64 id)
{
    const std::optional<SalesmanBill> bill = salesmanbills::LoadSalesmanBill(id);
    if (!bill)
        return;
    setLoaded(bill->loaded);
    // Keeps the date and salesman changes below from emptying the list; it is released only after
    // fillSalesmen has selected the bill's salesman.
    m_loading = true;
    ui->fraParty->setEnabled(true);
    ui->cmdNew->setText(kUpdate);
    ui->cmdDelete->setEnabled(true);
    ui->cmdPrint->setEnabled(true);
    m_refreshMark = 0;
    // These calls must come before AdmitStoredDate, and the bill's dates are set after both: a
    // date box does not take a date outside its range.
    SetPickerToFirstVoucherDate(ui->dtpFromDate);
    SetPickerToLastVoucherDate(ui->dtpToDate);
    SetPickerToLastVoucherDate(ui->dtpDate);
    // A bill dated outside the session keeps its dates.
    voucherwindows::AdmitStoredDate(ui->dtpDate, bill->date);
    voucherwindows::AdmitStoredDate(ui->dtpFromDate, bill->from);
    voucherwindows::AdmitStoredDate(ui->dtpToDate, bill->to);
    ui->txtVoucherID->setText(QString::number(bill->voucherId));
    ui->txtTransactionType->setText(kSalesmanBill);
    ui->dtpDate->setDate(bill->date);
    ui->txtVchNo->setText(vouchers::PlainNumber(bill->vchNo));
    ui->txtLongNarration->setText(bill->narration);
    ui->dtpFromDate->setDate(bill->from);
    ui->dtpToDate->setDate(bill->to);
    showLines(bill->lines);
    UpdateBillTotals();
    ui->txtAccountID->setText(QString::number(bill->salesmanId));
    fillSalesmen(bill->salesmanId);
    m_loading = false;
    // Taken last, when every box has its stored value; any earlier and the filling itself would
    // look like a change by the user.
    m_shownWhenOpened = shownState();
}

void frmPartyBill::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // At the top left of the main window's area, not where the area would
    // put it beside the windows already open.
    if (!m_placed) {
        // Placed on the first show only, so a window the user has moved stays where it was put
        // when it is shown again.
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

// Asks with the date, type and details of the voucher, and anything but Yes leaves it alone. The
// loaded record is passed on instead of the bare id, so a change by another user can be refused.
void frmPartyBill::DeleteClicked()
{
    const qint64 id = voucherId();
    if (id == 0)
        return;
    const QString question = QStringLiteral("Date: ") + QLocale().toString(ui->dtpDate->date(), QLocale::ShortFormat)
        + QLatin1Char('\r') + QStringLiteral("Type: ") + ui->txtTransactionType->text() + QLatin1Char('\r')
        + vouchers::DeleteQuestionLines(id) + QStringLiteral("Are you sure you want to Delete this Voucher?");
    if (msg::show(question, msg::Buttons::YesNo, msg::Icon::Question) != msg::Answer::Yes)
        return;
    try {
        DeleteSalesmanBill(loaded());
    } catch (const records::ChangedByAnotherUser& refusal) {
        vouchers::ShowChangedByAnotherUser(refusal);
        return;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    setIdle();
    msg::show(QStringLiteral("Voucher Deleted."), msg::Buttons::Ok, msg::Icon::Information, QStringLiteral("Deleted"));
}

void frmPartyBill::PrintClicked()
{
    if (msg::show(QStringLiteral("Do you want to Print Bill"), msg::Buttons::YesNo, msg::Icon::Question,
            QStringLiteral("Bill Print"))
        != msg::Answer::Yes)
        return;
    if (voucherId() == 0)
        return;
    try {
        // The bill as stored (its salesman, period and lines), whatever the
        // boxes show since it was loaded.
        const std::optional<SalesmanBill> bill = salesmanbills::LoadSalesmanBill(voucherId());
        // The report is opened only once its printing data has been filled; a bill that is gone or
        // gives nothing to print shows no report.
        if (bill && FillSalesmanBillPrinting(*bill))
            printing::showReportFile(kBillLayout);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// Closes the window only from the idle state. With a bill shown it returns to idle first, asking
// only if something would be lost, so leaving an open bill takes two presses.
void frmPartyBill::CloseClicked()
{
    if (ui->cmdNew->text() == kNew) {
        closeChildWindow(this);
        return;
    }
    if (hasEntryInProgress()
        && msg::show(QStringLiteral("Do you want to Cancel Transaction?"), msg::Buttons::YesNo, msg::Icon::Question)
            != msg::Answer::Yes)
        return;
    setIdle();
}

// Moves from the bill shown, by its id, to another. The current bill is cleared only after a
// target is found, so reaching the end keeps it on screen.
void frmPartyBill::Browse(salesmanbills::Browse button)
{
    std::optional<qint64> found;
    try {
        found = BrowseBill(button, voucherId());
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    if (!found) {
        msg::show(QStringLiteral("No More Records"), msg::Buttons::Ok, msg::Icon::Information,
            QStringLiteral("That's All"));
        return;
    }
    ClearBill();
    try {
        LoadSalesmanBill(*found);
    } catch (const std::exception& e) {
        // The load may have stopped with the flag still set, and ListBasisChanged would then
        // ignore every later change of salesman or date.
        m_loading = false;
        msg::standardError(e);
    }
}

// Applies to new bills only, since a stored bill would find its own number taken. Nothing is
// checked for an empty box or when the user is on the way out of the window.
void frmPartyBill::checkBillNumber()
{
    if (ui->cmdNew->text() != kSave || ui->txtVchNo->text().isEmpty()
        || voucherwindows::LeavingTheWindow(this, ui->cmdClose))
        return;
    try {
        if (BillNumberExists(vouchers::NumericValue(ui->txtVchNo->text()))) {
            voucherwindows::ShowVchNoAlreadyExists();
            ui->txtVchNo->setFocus();
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// Watches without using up events. Focus changes caused by switching windows are left out: coming
// back is not a use of the salesman box, and going away does not finish the number.
bool frmPartyBill::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->cboAccountName) {
        if (event->type() == QEvent::KeyPress)
            m_refreshMark = 3;
        else if (event->type() == QEvent::FocusIn
            && !voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason())) {
            m_refreshMark = 3;
        }
    } else if (watched == ui->txtVchNo && event->type() == QEvent::FocusOut
        && !voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason())) {
        checkBillNumber();
    }
    return ChildWindow::eventFilter(watched, event);
}

// True uses the key up. F2 leads from the salesman to the narration, from there to cmdNew, and
// then presses it.
bool frmPartyBill::previewKey(QKeyEvent* key)
{
    QWidget* focus = QApplication::focusWidget();
    const int k = key->key();
    if (focus == ui->cboAccountName) {
        m_refreshMark = 3;
        if (k == Qt::Key_Tab) {
            // Shows the balance and proposes the period on the way out; returning false lets Tab
            // still move the focus.
            ShowSalesmanBalance();
            return false;
        }
        if (k == Qt::Key_F2) {
            ui->txtLongNarration->setFocus();
            return true;
        }
        if (k == Qt::Key_F3) {
            WindowRegistry::open(QStringLiteral("frmAccounts"), OpenRequest{});
            return true;
        }
    } else if (focus == ui->txtLongNarration) {
        if (k == Qt::Key_F2) {
            ui->cmdNew->setFocus();
            return true;
        }
        if (k == Qt::Key_F4) {
            picklists::openNarrationViewer(this, kCallerCode, ui->txtLongNarration->text());
            return true;
        }
    } else if (focus == ui->cmdNew && k == Qt::Key_F2) {
        // Goes through the button, so the caption decides whether this saves the bill or starts a
        // new one.
        ui->cmdNew->click();
        return true;
    }
    return false;
}
