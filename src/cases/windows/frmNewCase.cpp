/*
 * Enters, edits, prints and deletes finance cases on a tabbed window. beginOwnEntry or showRecord
 * fills the boxes; SaveEntry gathers them through readRecord into one CaseRecord, has it checked,
 * and passes it to SaveNewCase or UpdateCase. The installment plan lives in the grid's cells and
 * is read back from there for totals, saving and printing, while the post-dated cheques live in
 * m_cheques and their list only displays them. m_state separates a new entry, whose dates follow
 * one another, from a stored case, whose dates stay as saved. Lists must be filled before a record
 * chooses in them.
 */
#include "cases/windows/frmNewCase.h"
#include "ui_frmNewCase.h"

#include "app/Images.h"
#include "ui/WindowRegistry.h"
#include "cases/CaseDates.h"
#include "cases/CaseFiles.h"
#include "cases/CasePrintouts.h"
#include "cases/FinanceCalculation.h"
#include "cases/SchemeTotals.h"
#include "data/DbModule.h"
#include "data/GroupTotals.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/Rounding.h"
#include "ui/ComboFill.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"
#include "ui/grid/ColumnFit.h"
#include "ui/grid/RudoDura.h"
#include "vouchers/NumberText.h"
#include "vouchers/StoredVoucherActions.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <cmath>

REGISTER_WINDOW(frmNewCase);

using namespace cases;
using vouchers::NumericValue;
using vouchers::PlainNumber;

namespace {

// The lists of the window: the accounts of these groups and of every group
// below them, at any depth.
const QList<qint64> kPartyGroups{16, 17};
// Group 17 is also a party group, so accounts below it appear in both the party list and the
// payment mode list.
const QList<qint64> kPaymentModeGroups{11, 12, 28, 17};
const QList<qint64> kSalesmanGroups{98};

void fillAccounts(QComboBox* combo, const QList<qint64>& groups, bool notApplicable)
{
    const AccountListQuery q = AccountsOfGroupTreesByName(groups);
    FillComboFromSql(combo, q.sql, notApplicable, q.values);
}

// Codes of the controls that remember they were keyed last.
enum : int {
    // previewKey stores one of these in m_lastKeyedList and windowActivated reads it. Only the
    // party, payment mode and salesman codes lead to a refill there; the others just replace the
    // earlier code.
    kPartyList = 3,
    kPaymentModeList = 4,
    kArticleList = 5,
    kSalesmanList = 6,
    kNewButton = 12,
    kMakeList = 21,
    kDealerList = 22,
    kInsuranceList = 23,
    kAgentList = 24,
};

// The schedule grid's columns.
enum : int { ColNo, ColDueDate, ColAmount, ColHireCharges, ColContingency, ColPrincipal, ColBalance, ColId };

// Qt sets the keypad modifier on the numeric pad's Enter, so that modifier is let through. Enter
// with Shift, Ctrl or Alt does not count and is left to the control.
bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !(key->modifiers() & ~Qt::KeypadModifier);
}

// The grid's due dates are written in this form, and gridKeyDown parses the earlier text with the
// same pattern; the two must stay alike.
QString dmy(const QDate& d)
{
    return d.toString(QStringLiteral("dd-MM-yyyy"));
}

// Chooses the row holding the key. A key no row holds (an account moved out
// of the listed groups since the case was stored) is added back at the end
// under its stored name, marked, so that the case keeps its account.
void chooseKey(QComboBox* combo, qint64 key, const QString& storedName)
{
    int index = combo->findData(QVariant::fromValue<qint64>(key));
    // Key 0 stands for no account, so it is never added as a row. If no row holds it the index
    // stays -1 and the combo ends with nothing chosen.
    if (index < 0 && key != 0) {
        combo->addItem(storedName, QVariant::fromValue<qint64>(key));
        index = combo->count() - 1;
        QFont italic = combo->font();
        italic.setItalic(true);
        combo->setItemData(index, italic, Qt::FontRole);
        combo->setItemData(index, QStringLiteral("Not in this list any more; kept from the stored case"),
            Qt::ToolTipRole);
    }
    combo->setCurrentIndex(index);
}

} // namespace

frmNewCase::frmNewCase(QWidget* parent) : CaseEntryWindow(parent), ui(new Ui::frmNewCase)
{
    ui->setupUi(this);
    // The scheme's boxes turn white and select their text; every amount box selects it.
    const QStringList scheme{QStringLiteral("txtProductValue"), QStringLiteral("txtLoanAmount"),
        QStringLiteral("txtTempNo"), QStringLiteral("txtInsurance"), QStringLiteral("txtProcessingFees"),
        QStringLiteral("txtSteepniFees"), QStringLiteral("txtRC"), QStringLiteral("txtCoating"),
        QStringLiteral("txtAlloyWheels"), QStringLiteral("txtExtendedWarranty"), QStringLiteral("txtAdvanceEMI"),
        QStringLiteral("txtSecurityDeposits")};
    // The boxes are handed over as pointers, so this can only follow setupUi. The entries of
    // nextFocus are in tab order: index 1 is the article list, index 5 the document name, and a
    // null entry names no box for its tab.
    setUpEntry(CommonControls(ui),
        {.transactionType = kNewCase, .caseNoBox = kAgreementNoBox, .deleteRefusal = DeleteRefusal,
            .deleteCase = DeleteCase, .attachmentList = ui->LV2,
            .names = CaseNameBoxes(ui->cboArticleName, ui->cboMake, ui->cboModel, ui->cboDealerName,
                ui->cboInsuranceCompany, ui->cboAgentName, ui->cboGCity1, ui->cboGCity2),
            .frames = {ui->fraAttachments, ui->fraScheme, ui->fraInstallmentPlan},
            .financeFrames = {ui->fraInstallmentPlan}, .firstBox = ui->txtCaseNo,
            // The plan's tab (3) chooses its focus itself.
            .nextFocus = {nullptr, ui->cboArticleName, ui->txtGName1, nullptr, ui->txtProductValue,
                ui->txtDocumentName},
            .refusalBoxes = {{CaseField::Party, ui->cboAccountName}, {CaseField::PaymentMode, ui->cboAccountName1},
                {CaseField::Date, ui->dtpDate}, {CaseField::Installments, ui->Grid},
                {CaseField::Finance, ui->txtAgreedValue}, {CaseField::DueDate, ui->dtpDueDate}},
            // The lists with typed text and the document boxes take no quote either.
            .quoteFreeBoxes = {ui->cboAccountName, ui->cboAccountName1, ui->cboMake, ui->cboModel,
                ui->cboInsuranceCompany, ui->cboAgentName, ui->cboGCity1, ui->cboGCity2, ui->txtDocumentName,
                ui->txtDescription, ui->txtPath},
            .amountBoxes = numericBoxes(),
            .rateAndCountBoxes = {ui->txtCommissionPercentage, ui->txtNoOfInstallments, ui->txtInterestRate,
                ui->txtIRR, ui->txtContingencyRate, ui->txtOverdueHireMoney, ui->txtGraceDays, ui->txtSlipNo,
                ui->txtOverdueLedger},
            .selectingBoxes = scheme, .selectOnFocus = numericBoxes(),
            .keepsOwnTicks = ui->Grid, .deleteRefusalTitle = QStringLiteral("Can Not Delete...!"),
            .focusPathAfterBrowse = true});

    ui->Frame2->hide();
    // Must be ready before the first ShowPhoto call, which puts this picture in a photo box that
    // has no path.
    m_placeholder = style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(48, 48);
    ui->Image1->setPixmap(m_placeholder);
    // A photo whose file cannot be shown leaves the box as it opened.
    for (QLabel* photo : {ui->imgPhoto1, ui->imgPhoto2, ui->imgPhoto3})
        photo->setPixmap(m_placeholder);

    // Scheme totals follow every change of the twelve scheme boxes.
    for (QLineEdit* w : {ui->txtProductValue, ui->txtLoanAmount, ui->txtTempNo, ui->txtInsurance,
             ui->txtProcessingFees, ui->txtSteepniFees, ui->txtRC, ui->txtCoating, ui->txtAlloyWheels,
             ui->txtExtendedWarranty, ui->txtAdvanceEMI, ui->txtSecurityDeposits})
        connect(w, &QLineEdit::textChanged, this, [this] { UpdateSchemeTotals(); });

    // While a new case is entered, its first installment and expiry dates
    // follow the commence date, the advance tick and the number of installments.
    connect(ui->dtpDate, &QDateEdit::dateChanged, this, [this] { numberOfInstallmentsEntered(); });
    connect(ui->chkAdvance, &QCheckBox::toggled, this, [this] { numberOfInstallmentsEntered(); });
    connect(ui->txtNoOfInstallments, &QLineEdit::textChanged, this, [this] { numberOfInstallmentsEntered(); });

    connect(ui->cmdAddItem2, &QPushButton::clicked, this, [this] { cmdAddItem2Click(); });
    connect(ui->cmdCalculate, &QPushButton::clicked, this, [this] { CalculateInstallmentPlan(); });
    connect(ui->LV3, &QTreeWidget::itemDoubleClicked, this, [this] { editCheque(); });
    // Qt reports a null current item when the list is emptied, hence the test. Column 2 of the row
    // is the path of the picture to show.
    connect(ui->LV2, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            m_attachmentPanel->showPicture(item->text(2));
    });

    // The schedule grid: Enter commits a cell and updates the totals.
    connect(ui->Grid, &RudoDura::KeyDown, this, [this](int& keyCode, int&) { gridKeyDown(keyCode); });
    // Keeps the due date as it read before editing, because gridKeyDown sees the cell only after
    // the typed text has replaced it.
    connect(ui->Grid, &RudoDura::BeforeEdit, this, [this](int row, int col, bool&) {
        if (col == ColDueDate)
            m_dueDateBefore = {row, ui->Grid->CellText(row, ColDueDate)};
    });
    // Looks for the focus crossing the grid's border. A move between the grid and its own cell
    // editor has both ends inside and changes nothing, and either pointer can be null when the
    // application gains or loses the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto inGrid = [this](QWidget* w) { return w && (w == ui->Grid || ui->Grid->isAncestorOf(w)); };
        if (inGrid(now) && !inGrid(old))
            setGridKeyPreview(false);
        else if (!inGrid(now) && inGrid(old))
            setGridKeyPreview(true);
    });

    // Printing: the loan card, the case documents and their report timers.
    connect(ui->cmdLoanCard, &QPushButton::clicked, this, [this] { cmdLoanCardClick(); });
    // The buttons are found by name, cmdPrint_0 upwards, and a number without a button is passed
    // over. The index is captured by value because the loop variable is gone by the time of the
    // click, and it becomes the document number in cmdPrintClick.
    for (int i = 0; i < kCaseDocumentCount; ++i)
        if (auto* button = findChild<QPushButton*>(QStringLiteral("cmdPrint_%1").arg(i)))
            connect(button, &QPushButton::clicked, this, [this, i] { cmdPrintClick(i); });
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    // Each timer fires once, 2000 ms after showPrintOutcome starts it. Starting it again before
    // then begins the wait afresh, so two quick presses end in one tick.
    for (QTimer* timer : {m_timer1, m_timer2}) {
        timer->setSingleShot(true);
        timer->setInterval(2000);
    }
    connect(m_timer1, &QTimer::timeout, this, [this] { Timer1Tick(); });
    connect(m_timer2, &QTimer::timeout, this, [this] { Timer2Tick(); });

    ui->LV3->setColumnWidth(0, 110);
    ui->LV2->setColumnWidth(0, 150);
    ui->LV2->setColumnWidth(1, 180);
    for (QTreeWidget* papers : {ui->LV4, ui->lv5, ui->lv6})
        papers->setColumnHidden(1, true);
    ui->imgDocument->setScaledContents(false);

    // The lists and the photos are watched too.
    for (QComboBox* w : findChildren<QComboBox*>())
        w->installEventFilter(this);
    for (QLabel* photo : {ui->imgPhoto1, ui->imgPhoto2, ui->imgPhoto3})
        photo->installEventFilter(this);

    // setGridKeyPreview needs the filter object itself to take it off the grid and put it back. If
    // none is found the pointer is null and that method does nothing.
    const QList<KeyPreview*> previews = findChildren<KeyPreview*>(Qt::FindDirectChildrenOnly);
    m_keyPreview = previews.isEmpty() ? nullptr : previews.last();
    voucherwindows::OnActivation(this, [this] { windowActivated(); });
    SetupPlanGrid();
    // The plan sits on a tab not shown at first: its columns are fitted
    // again when it shows and whenever it changes width.
    keepColumnsFitted(ui->Grid);
}

frmNewCase::~frmNewCase()
{
    // The boxes go after this part of the window, and the focus leaving them
    // must not reach the grid's watch above once ui is gone.
    disconnect(qApp, nullptr, this, nullptr);
    delete ui;
}

// Serves both as the amount boxes and as the boxes that select their text on focus. It includes
// the boxes that setUpEntry also receives as rates and counts, such as txtIRR and txtGraceDays,
// and the worked-out txtDuePayment and txtTotal.
QList<QLineEdit*> frmNewCase::numericBoxes() const
{
    return {ui->txtCommissionPercentage, ui->txtNoOfInstallments, ui->txtInterestRate, ui->txtDisbursment,
        ui->txtHireCharges, ui->txtContingencyDeposit, ui->txtAdvanceReceipt, ui->txtInstallmentFirst,
        ui->txtInstallmentRest, ui->txtIRR, ui->txtContingencyRate, ui->txtHireChargesFirst, ui->txtHireChargesRest,
        ui->txtFOSFirst, ui->txtFOSRest, ui->txtOverdueHireMoney, ui->txtGraceDays, ui->txtCostOfVehicle,
        ui->txtInitialHire, ui->txtFileCharges, ui->txtFOS, ui->txtInsurancePrepaid, ui->txtAgreedValue,
        ui->txtInsuranceAmount, ui->txtPremium, ui->txtSlipNo, ui->txtProductValue, ui->txtLoanAmount,
        ui->txtDuePayment, ui->txtTempNo, ui->txtInsurance, ui->txtProcessingFees, ui->txtSteepniFees, ui->txtRC,
        ui->txtCoating, ui->txtAlloyWheels, ui->txtExtendedWarranty, ui->txtTotal, ui->txtAdvanceEMI,
        ui->txtSecurityDeposits, ui->txtOverdueLedger};
}

// ---------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------

void frmNewCase::openedEmpty()
{
    for (int n = 1; n <= 3; ++n)
        ShowPhoto(n, QString());
}

void frmNewCase::reopenWith(const OpenRequest& request)
{
    // Acts only when a request for mode 0 reaches a window opened in another mode. A window
    // already in mode 0 has nothing to do here and keeps its entry.
    if (request.entryMode != 0 || m_entryMode == 0)
        return;
    // The registry brings this window forward first; the menu's window comes
    // forward after that.
    QMetaObject::invokeMethod(
        qApp,
        [request] {
            // Looks for an open window in mode 0 before opening another, so repeated requests come
            // back to the same one. The request is captured by value and the call is bound to
            // qApp, so it still runs correctly if this window has closed by then.
            for (ChildWindow* open : WindowRegistry::openWindows())
                if (auto* w = qobject_cast<frmNewCase*>(open); w && w->m_entryMode == 0) {
                    WindowRegistry::bringToFront(w);
                    return;
                }
            WindowRegistry::openNew(QStringLiteral("frmNewCase"), request);
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Entry state
// ---------------------------------------------------------------------------

void frmNewCase::clearOwnEntry()
{
    ui->Grid->Clear();
    // The cheque store is emptied first and the list redrawn from it; clearing the list alone
    // would leave the cheques to be saved with the next case.
    m_cheques.clear();
    showCheques();
    ui->cboAccountName->clear();
    ui->cboAccountName1->clear();
    ui->cboArticleName->clear();
    for (QTreeWidget* papers : {ui->LV4, ui->lv5, ui->lv6})
        papers->clear();
    for (int n = 1; n <= 3; ++n)
        ShowPhoto(n, QString());
}

// ---------------------------------------------------------------------------
// New, save, load, delete
// ---------------------------------------------------------------------------

void frmNewCase::beginOwnEntry()
{
    // Prepares the lists for a new case. The party and payment mode lists start with nothing
    // chosen, so the user has to pick an account, while the salesman list is filled with keep at
    // -1 and so no key is looked up in it.
    ProposeEntryNumber();
    // Index 1 is the method other than IRR, the same mapping showRecord uses.
    ui->cboCalculationMethod->setCurrentIndex(1);
    fillAccountList(ui->cboAccountName, kPartyGroups, false, 0, {});
    fillAccountList(ui->cboAccountName1, kPaymentModeGroups, false, 0, {});
    fillAccountList(ui->cboSalesmanName, kSalesmanGroups, true, -1, {});
    const CaseSuggestions suggestions = readSuggestions();
    FillComboTexts(ui->cboArticleName, suggestions.articleNames);
    fillSuggestionLists(suggestions);
    // Read once and shown three times. Each list makes its own items, so the ticks of one do not
    // affect the others.
    const QList<PaperRow> papers = PaperList();
    showPapers(ui->LV4, papers);
    showPapers(ui->lv5, papers);
    showPapers(ui->lv6, papers);
}

// Fills the list and then settles the choice by keep. A negative value leaves the choice as the
// fill made it, and a positive one chooses that account, adding it under keepName if the list
// lacks it. Zero leaves a list without a not-applicable row with nothing chosen.
void frmNewCase::fillAccountList(QComboBox* combo, const QList<qint64>& groups, bool notApplicable, qint64 keep,
    const QString& keepName)
{
    fillAccounts(combo, groups, notApplicable);
    if (keep >= 0)
        chooseKey(combo, keep, keepName);
    if (keep == 0 && !notApplicable)
        combo->setCurrentIndex(-1);
}

// A failed read is reported and gives empty suggestions, so the case can still be entered by
// typing.
CaseSuggestions frmNewCase::readSuggestions()
{
    try {
        return CaseSuggestionLists();
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
    return {};
}

void frmNewCase::fillSuggestionLists(const CaseSuggestions& suggestions)
{
    const std::pair<QComboBox*, const QStringList*> lists[] = {
        {ui->cboMake, &suggestions.makes},
        {ui->cboDealerName, &suggestions.dealerNames},
        {ui->cboInsuranceCompany, &suggestions.insuranceCompanies},
        {ui->cboAgentName, &suggestions.agentNames},
        {ui->cboModel, &suggestions.models},
        {ui->cboDealerAddress, &suggestions.dealerAddresses},
        {ui->cboGCity1, &suggestions.gCities1},
        {ui->cboGCity2, &suggestions.gCities2},
    };
    for (const auto& [combo, texts] : lists) {
        // The typed text stays; the rows are suggestions.
        const QString text = combo->currentText();
        FillComboTexts(combo, *texts);
        combo->setEditText(text);
    }
}

void frmNewCase::showPapers(QTreeWidget* list, const QList<PaperRow>& papers)
{
    list->clear();
    list->setHeaderLabels({QStringLiteral("PaperName"), QStringLiteral("PaperID")});
    list->setColumnHidden(1, true);
    QList<QTreeWidgetItem*> items;
    for (const PaperRow& p : papers) {
        // The paper's id travels in hidden column 1, from which readPapers takes it; the name
        // alone would not identify the row when saving.
        auto* item = new QTreeWidgetItem({p.paperName, QString::number(p.paperId)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, p.received ? Qt::Checked : Qt::Unchecked);
        items << item;
    }
    list->addTopLevelItems(items);
}

// The reverse of showPapers: id from the hidden column, name from the visible one, and received
// from the tick. Unticked papers are returned too, so the record holds the whole list.
QList<PaperRow> frmNewCase::readPapers(const QTreeWidget* list) const
{
    QList<PaperRow> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        out << PaperRow{item->text(1).toLongLong(), item->text(0), item->checkState(0) == Qt::Checked};
    }
    return out;
}

// Runs in a fixed order: settle what is left in the cheque and document boxes, read the record,
// check it, lock the window, then store. Up to the lock a refusal simply returns; after it, every
// failure path has to go through reopen.
void frmNewCase::SaveEntry()
{
    // A cheque or document taken back into its boxes, or typed and not
    // added, is saved with the case, never dropped.
    if (chequeLeftInBoxesRefused() || m_attachmentPanel->documentLeftInBoxesRefused())
        return;
    // Read after the cheque and document checks on purpose: a numbered cheque still in its boxes
    // is added to m_cheques there, and a record read earlier would miss it.
    const CaseRecord record = readRecord();
    // The plan check compares the grid's column sums as the cells read.
    const PlanTotals totals = PlanTotalsOf(record.installments);
    // Decided once, so that the store call and the handling of its failure work from the same
    // answer even if the state changes in between.
    const bool isNew = m_state == State::NewEntry;
    if (!passesCheck([&] { return CheckCase(record, totals); }))
        return;
    // While the save runs the window takes no second press.
    lockFrames();
    ui->cmdNew->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A failure leaves the entry as it was: frames open, a new case with no key.
    const auto reopen = [this] {
        // Unlocking opens every frame, so showRecordLocks has to come after it to close the
        // finance frame of a locked case again.
        QApplication::restoreOverrideCursor();
        ui->cmdNew->setEnabled(true);
        unlockFrames();
        showRecordLocks();
    };
    SaveResult saved;
    try {
        saved = isNew ? SaveNewCase(record) : UpdateCase(record);
    } catch (const CaseRefused& refused) {
        // In each handler the window is reopened before the message, so the user does not read it
        // under a wait cursor and a box named by the refusal can take the focus.
        reopen();
        showRefusal(refused.refusal());
        return;
    } catch (const records::ChangedByAnotherUser& refusal) {
        reopen();
        vouchers::ShowChangedByAnotherUser(refusal);
        return;
    } catch (const std::exception& e) {
        reopen();
        if (isNew)
            ui->txtVoucherID->clear();
        msg::standardError(e);
        return;
    }
    // Both numbers are passed on because the case number stored need not be the one typed.
    entrySaved(record.caseNo, saved.caseNo);
}

void frmNewCase::showRecordLocks()
{
    // Unlocking opens every frame and shows the first tab; the reminder
    // pickers follow their boxes and a locked case keeps its finance locked.
    for (const CaseBoxes::Reminder& b : m_caseBoxes.reminders)
        b.picker->setEnabled(b.box->isChecked());
    // Applies to stored cases only; a new entry always keeps its finance boxes open.
    if (m_state == State::StoredCase && m_financeLocked)
        lockFinance();
}

// False means no case was found under this voucher id, and in that event the boxes have not been
// touched.
bool frmNewCase::showStoredCase(qint64 voucherId)
{
    if (const std::optional<CaseRecord> record = LoadCase(voucherId)) {
        showRecord(*record);
        return true;
    }
    return false;
}

void frmNewCase::showRefusedRow(int row)
{
    ui->Grid->setRow(row);
}

// Puts a stored case into the boxes. An account that has left its list is added back by
// fillAccountList under its stored name, so opening and saving a case does not lose the account.
// Suggestions are read once and shared by the article list and the others.
void frmNewCase::showRecord(const CaseRecord& r)
{
    const auto num = [](QLineEdit* box, double value) { box->setText(PlainNumber(value)); };
    ui->txtTransactionType->setText(r.transactionType);
    // The lists are filled before the record chooses in them.
    fillAccountList(ui->cboAccountName1, kPaymentModeGroups, false, r.accountId1, r.accountName1);
    const CaseSuggestions suggestions = readSuggestions();
    FillComboTexts(ui->cboArticleName, suggestions.articleNames);
    fillAccountList(ui->cboSalesmanName, kSalesmanGroups, true, r.salesmanId, r.salesmanName);
    num(ui->txtCommissionPercentage, r.commissionPercentage);
    fillSuggestionLists(suggestions);
    showPapers(ui->LV4, r.papersHirer);
    showPapers(ui->lv5, r.papersG1);
    showPapers(ui->lv6, r.papersG2);

    showCommonRecord(r);
    num(ui->txtAdvanceReceipt, r.advanceReceipt);
    showInstallments(r.installments);
    // The store is loaded before the list is drawn, since showCheques reads only from the store.
    m_cheques.load(r.cheques);
    showCheques();

    // Stored text "IRR" selects row 0; anything else, an empty text included, selects row 1.
    ui->cboCalculationMethod->setCurrentIndex(r.calculationMethod == QLatin1String("IRR") ? 0 : 1);
    ui->txtChequeNo->setText(r.chequeNo);
    ui->cboDealerAddress->setEditText(r.dealerAddress);
    ui->txtBillNo->setText(r.billNo);
    ui->txtBillDate->setText(r.billDate);
    num(ui->txtProductValue, r.productValue);
    num(ui->txtLoanAmount, r.loanAmount);
    num(ui->txtDuePayment, r.duePayment);
    num(ui->txtTempNo, r.tempNo);
    num(ui->txtInsurance, r.insurance);
    num(ui->txtProcessingFees, r.processingFees);
    num(ui->txtSteepniFees, r.steepniFees);
    num(ui->txtRC, r.rc);
    num(ui->txtCoating, r.coating);
    num(ui->txtAlloyWheels, r.alloyWheels);
    num(ui->txtExtendedWarranty, r.extendedWarranty);
    num(ui->txtTotal, r.total);
    num(ui->txtAdvanceEMI, r.advanceEMI);
    num(ui->txtSecurityDeposits, r.securityDeposits);
    ui->txtSecurityChequeNo->setText(r.securityChequeNo);
    ui->txtBank->setText(r.bank);
    num(ui->txtSlipNo, r.slipNo);

    ui->txtFullName->setText(r.fullName);
    ui->txtAge->setText(r.age);
    ui->txtOccupation->setText(r.occupation);
    ui->txtFatherName->setText(r.fatherName);
    ui->txtResiAddress->setText(r.resiAddress);
    ui->txtResiPhone->setText(r.resiPhone);
    ui->txtResiMobile->setText(r.resiMobile);
    ui->txtBusiAddress->setText(r.busiAddress);
    ui->txtBusiPhone->setText(r.busiPhone);
    ui->txtBusiMobile->setText(r.busiMobile);
    ui->txtTeleOffice->setText(r.teleOffice);
    ui->txtPO->setText(r.po);
    ui->txtPoliceStn->setText(r.policeStn);
    ui->txtRailwayStn->setText(r.railwayStn);
    ui->txtMaritalStatus->setEditText(r.maritalStatus);
    ui->txtDependents->setText(r.dependents);
    ui->txtLanguage->setText(r.language);
    ui->txtBusinessExp->setText(r.businessExp);
    ui->txtPhoto1->setText(r.photo1);
    ui->txtPhoto2->setText(r.photo2);
    ui->txtPhoto3->setText(r.photo3);
    for (int n = 1; n <= 3; ++n)
        ShowPhoto(n, photoPath(n)->text());

    fillAccountList(ui->cboAccountName, kPartyGroups, false, r.accountId, r.accountName);
}

// Collects the window into one record, used both for saving and for the plan calculation. It
// changes nothing on screen. The grid supplies the installments and m_cheques the cheques, so
// either must be up to date before the call.
CaseRecord frmNewCase::readRecord() const
{
    const auto num = [](const QLineEdit* box) { return NumericValue(box->text()); };
    // An editable list can hold typed text with no row chosen. Such text is not taken as an
    // account name, which would otherwise go with the id of no account.
    const auto chosen = [](const QComboBox* combo) { return combo->currentIndex() < 0 ? QString() : combo->currentText(); };
    CaseRecord r;
    readCommonRecord(r);
    // A window not yet given a transaction type counts as a new case; a stored type is kept as it
    // was.
    r.transactionType = ui->txtTransactionType->text().isEmpty() ? kNewCase : ui->txtTransactionType->text();
    r.accountId = GetComboItemData(ui->cboAccountName);
    r.accountName = chosen(ui->cboAccountName);
    r.accountId1 = GetComboItemData(ui->cboAccountName1);
    r.accountName1 = chosen(ui->cboAccountName1);
    r.chequeNo = ui->txtChequeNo->text();
    r.salesmanId = GetComboItemData(ui->cboSalesmanName);
    r.salesmanName = chosen(ui->cboSalesmanName);
    r.commissionPercentage = num(ui->txtCommissionPercentage);
    r.advanceReceipt = num(ui->txtAdvanceReceipt);
    r.calculationMethod = ui->cboCalculationMethod->currentText();
    r.dealerAddress = ui->cboDealerAddress->currentText();
    r.billNo = ui->txtBillNo->text();
    r.billDate = ui->txtBillDate->text();
    r.fullName = ui->txtFullName->text();
    r.fatherName = ui->txtFatherName->text();
    r.resiAddress = ui->txtResiAddress->text();
    r.resiPhone = ui->txtResiPhone->text();
    r.resiMobile = ui->txtResiMobile->text();
    r.busiAddress = ui->txtBusiAddress->text();
    r.busiPhone = ui->txtBusiPhone->text();
    r.busiMobile = ui->txtBusiMobile->text();
    r.teleOffice = ui->txtTeleOffice->text();
    r.po = ui->txtPO->text();
    r.policeStn = ui->txtPoliceStn->text();
    r.railwayStn = ui->txtRailwayStn->text();
    r.maritalStatus = ui->txtMaritalStatus->currentText();
    r.dependents = ui->txtDependents->text();
    r.language = ui->txtLanguage->text();
    r.businessExp = ui->txtBusinessExp->text();
    r.age = ui->txtAge->text();
    r.occupation = ui->txtOccupation->text();
    r.productValue = num(ui->txtProductValue);
    r.loanAmount = num(ui->txtLoanAmount);
    r.duePayment = num(ui->txtDuePayment);
    r.tempNo = num(ui->txtTempNo);
    r.insurance = num(ui->txtInsurance);
    r.processingFees = num(ui->txtProcessingFees);
    r.steepniFees = num(ui->txtSteepniFees);
    r.rc = num(ui->txtRC);
    r.coating = num(ui->txtCoating);
    r.alloyWheels = num(ui->txtAlloyWheels);
    r.extendedWarranty = num(ui->txtExtendedWarranty);
    r.advanceEMI = num(ui->txtAdvanceEMI);
    r.securityDeposits = num(ui->txtSecurityDeposits);
    r.total = num(ui->txtTotal);
    r.slipNo = num(ui->txtSlipNo);
    r.securityChequeNo = ui->txtSecurityChequeNo->text();
    r.bank = ui->txtBank->text();
    r.photo1 = ui->txtPhoto1->text();
    r.photo2 = ui->txtPhoto2->text();
    r.photo3 = ui->txtPhoto3->text();
    r.installments = readInstallments();
    r.cheques = m_cheques.rows();
    r.papersHirer = readPapers(ui->LV4);
    r.papersG1 = readPapers(ui->lv5);
    r.papersG2 = readPapers(ui->lv6);
    r.financeLocked = m_financeLocked;
    // An amount typed with a third decimal is taken in whole paise once,
    // before the plan or the agreed value is worked out from it.
    return CaseInPaise(r);
}

// ---------------------------------------------------------------------------
// Plan grid
// ---------------------------------------------------------------------------

void frmNewCase::SetupPlanGrid()
{
    RudoDura* g = ui->Grid;
    try {
        // Drawing is held back until the columns are complete, so the grid does not repaint at
        // each step.
        g->setRedraw(false);
        g->ClearAll();
        g->setEditMove(1);
        g->setEditTrigger(62);
        g->setMinRowHeight(250);
        // The columns must be added in the order of the enum ColNo to ColId. Cells are addressed
        // by those numbers throughout, and rows are added as tab-separated text in the same order.
        g->AddColumn(QStringLiteral("EMI No."), 1000, 5, 1, {}, {}, 4, false, 0, true, true);
        g->AddColumn(QStringLiteral("Due Date"), 1500, 5, 0, {}, {}, 4, false, 0, true, true);
        g->AddColumn(QStringLiteral("EMI Amount"), 1500, 5, 1, QStringLiteral("0.00"));
        g->AddColumn(QStringLiteral("Hire Charges"), 1500, 6, 1, QStringLiteral("0.00"));
        g->AddColumn(QStringLiteral("Contingency"), 1500, 6, 1, QStringLiteral("0.00"));
        g->AddColumn(QStringLiteral("Principle Amt."), 1500, 6, 1, QStringLiteral("0.00"));
        g->AddColumn(QStringLiteral("Investment Bal."), 1500, 6, 1, QStringLiteral("0.00"));
        // Invisible at width 0, but it carries each row's stored id from showInstallments to
        // readInstallments, so an edited installment keeps its identity.
        g->AddColumn(QStringLiteral("InstallmentID"), 0, 5, 1, {}, {}, 4, false, 0, false, true);
        g->setAllowEdit(true);
        g->ColForceFit();
        g->setScrollBars(1);
        g->setThemeStyle(5);
        g->ColForceFit();
        g->setRedraw(true);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// Replaces all rows with stored installments. The due dates are remembered and the totals
// refreshed afterwards, because both are read from the finished grid.
void frmNewCase::showInstallments(const QList<InstallmentRow>& rows)
{
    RudoDura* g = ui->Grid;
    g->setRedraw(false);
    g->Clear();
    const QString tab = QStringLiteral("\t");
    for (const InstallmentRow& r : rows)
        g->AddItem(PlainNumber(r.installmentNo) + tab + r.dueDate + tab + PlainNumber(r.installmentAmt) + tab
            + PlainNumber(r.hireChargesAmt) + tab + PlainNumber(r.contingencyAmt) + tab + PlainNumber(r.capitalAmt)
            + tab + PlainNumber(r.capitalBalance) + tab + QString::number(r.installmentId));
    g->setRedraw(true);
    rememberDueDates();
    UpdatePlanTotals();
}

// The counterpart of showInstallments for a freshly calculated plan. ScheduleRowTexts must deliver
// its texts in the grid's column order, and any figures edited by hand before are replaced.
void frmNewCase::showSchedule(const QList<ScheduleRow>& rows)
{
    RudoDura* g = ui->Grid;
    g->setRedraw(false);
    g->Clear();
    for (const ScheduleRow& r : rows)
        g->AddItem(ScheduleRowTexts(r).join(QLatin1Char('\t')));
    g->setRedraw(true);
    rememberDueDates();
    UpdatePlanTotals();
}

void frmNewCase::rememberDueDates()
{
    // Takes the present due dates as the fallback for each row. A typed date that cannot be read
    // returns to this text when no BeforeEdit note exists for the row.
    m_dueDates.clear();
    for (int row = 0; row < ui->Grid->Rows(); ++row)
        m_dueDates << ui->Grid->CellText(row, ColDueDate);
    // Row -1 matches no grid row, so a note from the previous plan cannot be used for a row of the
    // new one.
    m_dueDateBefore = {-1, {}};
}

// Reads the cells as they stand now. Text still in an open cell editor is not part of them until
// UpdateCell commits it, which is why gridKeyDown commits before it asks for totals.
QList<InstallmentRow> frmNewCase::readInstallments() const
{
    QList<InstallmentRow> out;
    const RudoDura* g = ui->Grid;
    for (int row = 0; row < g->Rows(); ++row) {
        InstallmentRow r;
        r.installmentNo = NumericValue(g->CellText(row, ColNo));
        r.dueDate = g->CellText(row, ColDueDate);
        r.installmentAmt = NumericValue(g->CellText(row, ColAmount));
        r.hireChargesAmt = NumericValue(g->CellText(row, ColHireCharges));
        r.contingencyAmt = NumericValue(g->CellText(row, ColContingency));
        r.capitalAmt = NumericValue(g->CellText(row, ColPrincipal));
        r.capitalBalance = NumericValue(g->CellText(row, ColBalance));
        r.installmentId = qint64(NumericValue(g->CellText(row, ColId)));
        out << r;
    }
    return out;
}

void frmNewCase::UpdatePlanTotals()
{
    // Column sums are made from the unrounded rows, rounded once, and only then written with two
    // decimals, so the display does not add up rounding from each row.
    const PlanTotals t = RoundPlanTotals(PlanTotalsOf(readInstallments()));
    ui->txtX1->setText(rounding::formatPlain(t.installments, 2));
    ui->txtX2->setText(rounding::formatPlain(t.hireCharges, 2));
    ui->txtX3->setText(rounding::formatPlain(t.contingency, 2));
    ui->txtX4->setText(rounding::formatPlain(t.principal, 2));
}

PlanBoxes frmNewCase::readPlanBoxes() const
{
    const CaseRecord record = readRecord();
    PlanBoxes b = PlanBoxesOf(record);
    // If the lookup fails its message is shown and the value PlanBoxesOf gave stays, so the plan
    // can still be worked out.
    try {
        b.depositInBooks = CaseCreditsDeposit(record);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    // Asked of the box itself, because the record holds a number and cannot tell an empty rate
    // from a typed 0.
    b.interestRateEmpty = ui->txtInterestRate->text().isEmpty();
    b.newCase = m_state == State::NewEntry;
    return b;
}

void frmNewCase::showPlanRefusal(const PlanRefusal& refusal)
{
    // Stays null for a refusal that names none of the fields below, in which case there is no box
    // to point to.
    QLineEdit* box = nullptr;
    switch (refusal.focus) {
    case PlanField::LoanAmount: box = ui->txtDisbursment; break;
    case PlanField::Installments: box = ui->txtNoOfInstallments; break;
    case PlanField::InterestRate: box = ui->txtInterestRate; break;
    case PlanField::HireCharges: box = ui->txtHireCharges; break;
    case PlanField::FirstInstallment: box = ui->txtInstallmentFirst; break;
    }
    showFigureRefusal(refusal.message, refusal.title, box);
}

void frmNewCase::CalculateInstallmentPlan()
{
    // A refused plan leaves every box as it was, the scheme's included.
    const PlanCalculation c = cases::CalculateInstallmentPlan(readPlanBoxes());
    if (c.refusal) {
        showPlanRefusal(*c.refusal);
        return;
    }
    // The scheme takes the cost of the vehicle and the loan amount.
    ui->txtProductValue->setText(PlainNumber(NumericValue(ui->txtCostOfVehicle->text())));
    // Written back through NumericValue, so the scheme gets the plain number whatever way the loan
    // amount was typed.
    ui->txtLoanAmount->setText(PlainNumber(NumericValue(ui->txtDisbursment->text())));
    // Needed although the scheme boxes already trigger it: setText with an unchanged text sends no
    // textChanged, and the totals would then not be refreshed.
    UpdateSchemeTotals();
    // A figure the calculation leaves empty keeps the box's text.
    const std::pair<QLineEdit*, const QString*> figures[] = {{ui->txtInterestRate, &c.interestRate},
        {ui->txtHireCharges, &c.hireCharges}, {ui->txtContingencyRate, &c.contingencyRate},
        {ui->txtAgreedValue, &c.agreedValue}, {ui->txtIRR, &c.effectiveRate},
        {ui->txtInstallmentFirst, &c.firstInstallment}, {ui->txtInstallmentRest, &c.restInstallment},
        {ui->txtHireChargesFirst, &c.hireChargesPerInstallment}, {ui->txtHireChargesRest, &c.hireChargesPerInstallment}};
    for (const auto& [box, text] : figures)
        if (!text->isEmpty())
            box->setText(*text);
    // Without a new schedule the rows already in the grid stay, including any edited by hand.
    if (c.scheduleBuilt)
        showSchedule(c.schedule);
    // Setting the expiry date comes last, so the plan's own date prevails over one the date boxes
    // proposed earlier.
    if (c.expiryDate.isValid())
        setPickerDate(ui->dtpExpiryDate, c.expiryDate);
}

// Called when a key is released in the first installment, with an interest rate present. It
// adjusts the remaining installments and the hire charges, and rebuilds the grid if a schedule
// comes back, but leaves the first installment being typed alone.
void frmNewCase::RecomputeRestInstallment()
{
    // Runs key by key: a refusal is not shown, the boxes stay as they are.
    const RestInstallment r = cases::RecomputeRestInstallment(readPlanBoxes());
    if (!r.ran || r.refusal)
        return;
    ui->txtInstallmentRest->setText(r.restInstallment);
    ui->txtHireChargesFirst->setText(r.hireChargesPerInstallment);
    ui->txtHireChargesRest->setText(r.hireChargesPerInstallment);
    if (r.scheduleBuilt)
        showSchedule(r.schedule);
}

void frmNewCase::setGridKeyPreview(bool on)
{
    // While the grid has the focus Enter is the grid's own key.
    if (!m_keyPreview)
        return;
    // The cell editor and other inner widgets receive keys themselves, so the filter has to come
    // off them as well as off the grid. The children are looked up at each call, which covers
    // editors created since the last one.
    QList<QWidget*> controls = ui->Grid->findChildren<QWidget*>();
    controls.prepend(ui->Grid);
    for (QWidget* w : controls) {
        // Qt does not install the same filter twice on an object, so switching on again, as
        // happens after the last row and then on leaving the grid, does not make a key count
        // double.
        if (on)
            w->installEventFilter(m_keyPreview);
        else
            w->removeEventFilter(m_keyPreview);
    }
}

// Handles Enter in the plan grid, column by column. The due date is checked and rewritten, amounts
// are committed and summed, and the balance also moves to the next row. In the number and id
// columns Enter does nothing here.
void frmNewCase::gridKeyDown(int keyCode)
{
    if (keyCode != 13)
        return;
    RudoDura* g = ui->Grid;
    const int row = g->Row();
    const int col = g->Col();
    if (row < 0)
        return;
    switch (col) {
    case ColDueDate: {
        // Commits the editor's text to the cell; without it the next line would read the old date.
        g->UpdateCell();
        const QString text = g->CellText(row, ColDueDate);
        // The note made by BeforeEdit is used only if it belongs to this row; otherwise the date
        // remembered when the plan was shown serves. QList::value gives an empty text for a row
        // beyond the list.
        const QString before = m_dueDateBefore.first == row ? m_dueDateBefore.second
                                                             : m_dueDates.value(row);
        // The picker starts from the cell's last valid date, so a text that
        // makes no date, or an emptied cell, keeps that date.
        QDate previous = QDate::fromString(before, QStringLiteral("dd-MM-yyyy"));
        if (previous.isValid())
            setPickerDate(ui->dtpInstallmentDate, previous);
        QDate date;
        // An emptied cell and the text "12:00:00 AM" both count as no date and take the earlier
        // one. Example: a cell held 05-06-2024 and is cleared; date becomes 05-06-2024 again and
        // is written back below.
        if (!text.isEmpty() && text != QLatin1String("12:00:00 AM")) {
            try {
                date = SetPickerFromDateText(text, ui->dtpInstallmentDate);
            } catch (const std::exception&) {
                date = previous;
            }
        } else {
            date = previous;
        }
        // Rewriting the cell brings every accepted spelling into dd-MM-yyyy. It ends empty only
        // when neither the typed text nor the earlier one gave a date.
        g->setCellText(row, ColDueDate, date.isValid() ? dmy(date) : QString());
        // The accepted date becomes the fallback for the next edit, in the note and in the
        // remembered list, so a later mistake returns to this date and not to an older one.
        m_dueDateBefore = {row, g->CellText(row, ColDueDate)};
        if (row < m_dueDates.size())
            m_dueDates[row] = m_dueDateBefore.second;
        break;
    }
    case ColAmount:
    case ColHireCharges:
    case ColContingency:
    case ColPrincipal:
        g->UpdateCell();
        UpdatePlanTotals();
        break;
    case ColBalance:
        g->UpdateCell();
        UpdatePlanTotals();
        // With 12 rows, Enter in the balance of row 3 goes to the due date of row 4. In row 11,
        // the last, 11 < 11 fails and the window's key handling is put back, so that the next
        // Enter can leave the grid.
        if (row < g->Rows() - 1) {
            g->setRow(row + 1);
            g->setCol(ColDueDate);
            g->setFocus();
        } else {
            setGridKeyPreview(true);
        }
        break;
    default: break;
    }
}

// True means the focus has been placed here; false leaves the choice to the common handling of
// tabs.
bool frmNewCase::focusOwnTab(int tab)
{
    if (tab != 3)
        return false;
    // The plan: its first due date, or the next tab's button while it is empty.
    if (ui->Grid->Rows() > 0) {
        ui->Grid->setRow(0);
        ui->Grid->setCol(ColDueDate);
        ui->Grid->setFocus();
    } else {
        ui->cmdNext4->setFocus();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Printing
// ---------------------------------------------------------------------------

void frmNewCase::showPrintOutcome(const PrintOutcome& out)
{
    // Refusal and failure each end the matter before anything is shown or stored. Only an outcome
    // with neither goes on to the report.
    if (out.refusal) {
        showRefusal(*out.refusal);
        return;
    }
    if (out.failure) {
        msg::standardError(out.failure->number, out.failure->description, out.failure->tail);
        return;
    }
    // Stored before a timer is started, because the tick that opens the catalogue or loan card
    // reads m_casePhotoPath two seconds later.
    if (out.casePhotoPath)
        m_casePhotoPath = *out.casePhotoPath;
    try {
        switch (out.show) {
        case PrintShow::ReportFile: printing::showReportFile(out.reportFile, out.params); break;
        case PrintShow::LoanCard:
            // The flag goes up before the timer starts, since a tick that finds it down does
            // nothing.
            m_loanCardPending = true;
            m_timer2->start();
            break;
        case PrintShow::Catalogue:
            m_cataloguePending = true;
            m_timer1->start();
            break;
        case PrintShow::Nothing: break;
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

LoanCardInput frmNewCase::loanCardInput() const
{
    LoanCardInput in;
    in.caseNo = ui->txtCaseNo->text();
    in.partyId = GetComboItemData(ui->cboAccountName);
    in.partyName = ui->cboAccountName->currentText();
    in.commenceDate = ui->dtpDate->date();
    in.loanAmount = ui->txtDisbursment->text();
    in.installments = ui->txtNoOfInstallments->text();
    in.interestRate = ui->txtInterestRate->text();
    in.salesman = ui->cboSalesmanName->currentText();
    in.make = ui->cboMake->currentText();
    in.model = ui->cboModel->currentText();
    in.engineNo = ui->txtEngineNo->text();
    in.chasisNo = ui->txtChasisNo->text();
    in.article = ui->cboArticleName->currentText();
    in.photo1 = ui->txtPhoto1->text();
    in.gName1 = ui->txtGName1->text();
    in.gAddress1 = ui->txtGAddress1->text();
    in.gCity1 = ui->cboGCity1->currentText();
    in.gMobile1 = ui->txtGMobile1->text();
    in.gName2 = ui->txtGname2->text();
    in.gAddress2 = ui->txtGAddress2->text();
    in.gCity2 = ui->cboGCity2->currentText();
    in.gMobile2 = ui->txtGMobile2->text();
    const RudoDura* g = ui->Grid;
    for (int row = 0; row < g->Rows(); ++row) {
        QStringList cells;
        // Runs from column 0 to column 6, so each row gives seven texts; the id in column 7 is
        // internal and is not passed to the card.
        for (int col = ColNo; col <= ColBalance; ++col)
            cells << g->CellText(row, col);
        in.grid << cells;
    }
    return in;
}

void frmNewCase::cmdLoanCardClick()
{
    const LoanCardInput in = loanCardInput();
    // Checked before printing begins, on the same input that is printed, so the two cannot
    // disagree about what the boxes held.
    if (const std::optional<CaseRefusal> refusal = LoanCardRefusal(in)) {
        showRefusal(*refusal);
        return;
    }
    PrintOutcome out;
    try {
        out = PrintLoanCard(in);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    showPrintOutcome(out);
}

void frmNewCase::cmdPrintClick(int index)
{
    const DocumentMode mode = ui->optBlank->isChecked() ? DocumentMode::Blank : DocumentMode::CaseDetails;
    // The document is made for the voucher id in the box, so the print refers to the case as
    // stored, while the photo path comes from the window as it is now.
    const qint64 voucherId = qint64(NumericValue(ui->txtVoucherID->text()));
    PrintOutcome out;
    try {
        out = PrintCaseDocument(index, mode, voucherId, ui->txtPhoto1->text());
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    showPrintOutcome(out);
}

void frmNewCase::Timer1Tick()
{
    if (!m_cataloguePending)
        return;
    // The flag is lowered before the report opens, so another tick does nothing until a new print
    // raises it again, even if opening fails.
    m_cataloguePending = false;
    m_timer1->stop();
    try {
        catalogue::show(catalogue::Kind::Catalogue, m_casePhotoPath);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmNewCase::Timer2Tick()
{
    if (!m_loanCardPending)
        return;
    // Same order as in Timer1Tick. The two flags are separate, so a loan card and a catalogue
    // waiting together do not cancel each other.
    m_loanCardPending = false;
    m_timer2->stop();
    try {
        catalogue::show(catalogue::Kind::LoanCard, m_casePhotoPath);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// ---------------------------------------------------------------------------
// Scheme and dates
// ---------------------------------------------------------------------------

void frmNewCase::UpdateSchemeTotals()
{
    // Recalculates from all twelve scheme boxes at each change. The two result boxes are not among
    // the twelve, so writing them does not start the calculation again.
    SchemeFigures f;
    f.productValue = NumericValue(ui->txtProductValue->text());
    f.loanAmount = NumericValue(ui->txtLoanAmount->text());
    f.tempNo = NumericValue(ui->txtTempNo->text());
    f.insurance = NumericValue(ui->txtInsurance->text());
    f.processingFees = NumericValue(ui->txtProcessingFees->text());
    f.steepniFees = NumericValue(ui->txtSteepniFees->text());
    f.rc = NumericValue(ui->txtRC->text());
    f.coating = NumericValue(ui->txtCoating->text());
    f.alloyWheels = NumericValue(ui->txtAlloyWheels->text());
    f.extendedWarranty = NumericValue(ui->txtExtendedWarranty->text());
    f.advanceEMI = NumericValue(ui->txtAdvanceEMI->text());
    f.securityDeposits = NumericValue(ui->txtSecurityDeposits->text());
    const SchemeTotals t = WorkOutSchemeTotals(f);
    ui->txtDuePayment->setText(t.duePaymentText());
    ui->txtTotal->setText(t.totalText());
}

void frmNewCase::numberOfInstallmentsEntered()
{
    // Loading a stored case also changes the date, tick and count boxes and so arrives here.
    // Without this test its saved due and expiry dates would be overwritten by proposed ones.
    if (m_state != State::NewEntry)
        return;
    const QDate first = FirstInstallmentDate(ui->dtpDate->date(), ui->chkAdvance->isChecked());
    setPickerDate(ui->dtpDueDate, first);
    // The expiry date is worked out from the date the picker now holds, so the due date must be
    // set first.
    setPickerDate(ui->dtpExpiryDate, ExpiryDate(ui->dtpDueDate->date(), NumericValue(ui->txtNoOfInstallments->text())));
}

bool frmNewCase::dueDateEntered()
{
    // The date typed is judged first; a first installment before the
    // commence date is refused at once.
    if (!ui->dtpDueDate->finishTyping())
        return false;
    // With a commence date of 10-04-2024, a due date of 05-04-2024 is refused, while 10-04-2024
    // itself is accepted. The false result tells previewKey not to move the focus on.
    if (ui->dtpDueDate->date() < ui->dtpDate->date()) {
        msg::show(kDueDateBeforeCommenceText, msg::Buttons::Ok, msg::Icon::Information);
        FocusDateBox(ui->dtpDueDate);
        return false;
    }
    // For a stored case the expiry date is not proposed anew here; it changes only if the
    // calculation that follows returns one.
    if (m_state == State::NewEntry)
        setPickerDate(
            ui->dtpExpiryDate, ExpiryDate(ui->dtpDueDate->date(), NumericValue(ui->txtNoOfInstallments->text())));
    CalculateInstallmentPlan();
    return true;
}

// ---------------------------------------------------------------------------
// Keys, focus and activation
// ---------------------------------------------------------------------------

bool frmNewCase::previewKey(QObject* watched, QKeyEvent* key)
{
    // The controls that remember they were keyed last.
    const std::pair<QObject*, int> keyed[] = {{ui->cboAccountName, kPartyList},
        {ui->cboAccountName1, kPaymentModeList}, {ui->cboArticleName, kArticleList},
        {ui->cboSalesmanName, kSalesmanList}, {ui->cmdNew, kNewButton}, {ui->cboMake, kMakeList},
        {ui->cboDealerName, kDealerList}, {ui->cboInsuranceCompany, kInsuranceList}, {ui->cboAgentName, kAgentList}};
    // The key may arrive at an inner widget, such as the line edit of an editable list, so the
    // parents are checked as well as the control itself.
    for (const auto& [control, code] : keyed)
        if (watched == control || (control->isWidgetType() && static_cast<QWidget*>(control)->isAncestorOf(
                                                                   qobject_cast<QWidget*>(watched)))) {
            m_lastKeyedList = code;
            if (key->key() == Qt::Key_F2 || key->key() == Qt::Key_F3) {
                const bool account = code == kPartyList || code == kPaymentModeList || code == kSalesmanList;
                // The master to open follows the list: accounts for party, payment mode and
                // salesman, articles for the article list, none for the rest. The last argument
                // tells whether the key came from the New button.
                caseFunctionKey(key->key(),
                    account ? Master::Account : code == kArticleList ? Master::Article : Master::None,
                    code == kNewButton);
                return true;
            }
            break;
        }
    // In the remaining controls F2 and F3 are swallowed, so they have no effect there.
    if (key->key() == Qt::Key_F2 || key->key() == Qt::Key_F3)
        return true;

    // With a loan amount of zero the focus is first put on txtInitialHire and then moved on from
    // there, so the boxes in between are passed over. Enter takes the same route further down.
    if (watched == ui->txtDisbursment && key->key() == Qt::Key_Tab && NumericValue(ui->txtDisbursment->text()) == 0) {
        ui->txtInitialHire->setFocus(Qt::TabFocusReason);
        voucherwindows::TabFromFocus(this);
        return true;
    }
    if (watched == ui->LV3 && key->key() == Qt::Key_Delete) {
        deleteCheque();
        return true;
    }
    if (m_attachmentPanel->listKey(watched, key))
        return true;
    // Everything below concerns Enter only; other keys are left to the control.
    if (!isEnter(key))
        return false;

    if (watched == ui->LV3) {
        editCheque();
        return true;
    }
    // Enter presses the button instead of moving on. On a disabled button the key is still used
    // up, so the focus stays.
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if (button->isEnabled())
            button->click();
        return true;
    }
    if (watched == ui->txtNoOfInstallments)
        numberOfInstallmentsEntered();
    else if (watched == ui->dtpDueDate || (ui->dtpDueDate->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        // A refused due date ends the key here, before TabFromFocus, so the focus stays where the
        // date can be corrected.
        if (!dueDateEntered())
            return true;
    }
    else if (watched == ui->txtDisbursment && NumericValue(ui->txtDisbursment->text()) == 0)
        ui->txtInitialHire->setFocus(Qt::TabFocusReason);
    else if (watched == ui->txtInstallmentRest)
        CalculateInstallmentPlan();
    voucherwindows::TabFromFocus(this);
    return true;
}

void frmNewCase::windowActivated()
{
    QComboBox* combo = nullptr;
    QList<qint64> groups;
    bool notApplicable = false;
    // Coming back to the window refills the account list keyed last, so accounts added or renamed
    // elsewhere meanwhile appear. The other codes, and a window where nothing was keyed, leave all
    // lists as they are.
    switch (m_lastKeyedList) {
    case kPartyList: combo = ui->cboAccountName; groups = kPartyGroups; break;
    case kPaymentModeList: combo = ui->cboAccountName1; groups = kPaymentModeGroups; break;
    case kSalesmanList: combo = ui->cboSalesmanName; groups = kSalesmanGroups; notApplicable = true; break;
    default: return;
    }
    // With no entry open the lists were emptied on purpose and must not be filled.
    if (m_state == State::Idle)
        return;
    // The account chosen before the refill is chosen again.
    const qint64 key = combo->currentIndex() < 0 ? (notApplicable ? 0 : -1) : GetComboItemData(combo);
    const QString name = combo->currentText();
    fillAccounts(combo, groups, notApplicable);
    // The value -1 marks a list in which nothing was chosen, and it skips the search. An account
    // that is gone from the refilled list is added back under the name read before the refill.
    if (key >= 0)
        chooseKey(combo, key, name);
}

bool frmNewCase::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // Waits for the release because by then the box already contains the typed digit. Repeats from
    // a held key are ignored, so the plan is recalculated once, when the key is let go.
    case QEvent::KeyRelease:
        if (watched == ui->txtInstallmentFirst && !static_cast<QKeyEvent*>(event)->isAutoRepeat()
            && !ui->txtInterestRate->text().isEmpty())
            RecomputeRestInstallment();
        break;
    case QEvent::MouseButtonDblClick:
        for (int n = 1; n <= 3; ++n)
            if (watched == photoBox(n)) {
                // A double click is used up here. Qt sends a press before it, so photoPressed has
                // already shown the current picture when the file dialog opens.
                choosePhoto(n);
                return true;
            }
        break;
    case QEvent::MouseButtonPress:
        for (int n = 1; n <= 3; ++n)
            if (watched == photoBox(n)) {
                // Unlike the double click, the press is not used up and still goes on to the base
                // window.
                photoPressed(n);
                break;
            }
        break;
    default: break;
    }
    return CaseEntryWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Post-dated cheques
// ---------------------------------------------------------------------------

void frmNewCase::showCheques()
{
    // Redraws the list from m_cheques in the same order. editCheque and deleteCheque pass a list
    // row as the store's index, so the list must not be sorted or filtered on its own.
    ui->LV3->clear();
    QList<QTreeWidgetItem*> items;
    for (const ChequeRow& c : m_cheques.rows())
        items << new QTreeWidgetItem({c.pdcNo, c.pdcDate});
    ui->LV3->addTopLevelItems(items);
}

void frmNewCase::cmdAddItem2Click()
{
    // A cheque that is not accepted stays in its boxes for correction; they are emptied only after
    // it has been added.
    if (!m_cheques.add(ui->txtPDCNo->text(), ui->txtPDCDate->text()))
        return;
    showCheques();
    ui->txtPDCNo->clear();
    ui->txtPDCDate->clear();
    ui->txtPDCNo->setFocus();
}

void frmNewCase::editCheque()
{
    QTreeWidgetItem* item = ui->LV3->currentItem();
    if (!item)
        return;
    // The cheque leaves the store while it is being edited and exists only in the boxes until it
    // is added again. SaveEntry therefore asks chequeLeftInBoxesRefused before it reads the
    // record.
    const std::optional<ChequeRow> c = m_cheques.take(ui->LV3->indexOfTopLevelItem(item));
    if (!c)
        return;
    showCheques();
    ui->txtPDCNo->setText(c->pdcNo);
    ui->txtPDCDate->setText(c->pdcDate);
    ui->txtPDCNo->setFocus();
    ui->txtPDCNo->selectAll();
}

// Three cases are told apart, with blanks counting as empty. Both boxes empty: nothing to do. A
// number present, with or without a date: the cheque is added as if the button had been pressed.
// Only a date: the save is stopped and the focus goes to the missing number.
bool frmNewCase::chequeLeftInBoxesRefused()
{
    const bool numbered = !ui->txtPDCNo->text().trimmed().isEmpty();
    if (!numbered && ui->txtPDCDate->text().trimmed().isEmpty())
        return false;
    if (numbered) {
        cmdAddItem2Click();
        return false;
    }
    msg::show(kChequeLeftInBoxes, msg::Buttons::Ok, msg::Icon::Information);
    // The cheque boxes may be on a hidden tab, and a hidden box cannot take the focus, so the tab
    // is brought up first.
    ShowTabOf(ui->txtPDCNo);
    ui->txtPDCNo->setFocus();
    return true;
}

void frmNewCase::deleteCheque()
{
    QTreeWidgetItem* item = ui->LV3->currentItem();
    if (!item)
        return;
    if (!msg::askYesNo(QStringLiteral("Are you sure to delete this cheque..?"), QStringLiteral("Confirm Delete")))
        return;
    // Removed from the store by its row, then redrawn, so the following cheques move up together
    // in both.
    m_cheques.remove(ui->LV3->indexOfTopLevelItem(item));
    showCheques();
}

// ---------------------------------------------------------------------------
// Photos
// ---------------------------------------------------------------------------

QLabel* frmNewCase::photoBox(int n) const
{
    // Photos are numbered from 1 to 3, the same numbers photoPath uses, so a box and its path
    // always belong together.
    return n == 1 ? ui->imgPhoto1 : n == 2 ? ui->imgPhoto2 : ui->imgPhoto3;
}

QLineEdit* frmNewCase::photoPath(int n) const
{
    return n == 1 ? ui->txtPhoto1 : n == 2 ? ui->txtPhoto2 : ui->txtPhoto3;
}

void frmNewCase::ShowPhoto(int n, const QString& path)
{
    QLabel* box = photoBox(n);
    box->setToolTip(PhotoToolTip(path));
    if (path.isEmpty()) {
        box->setPixmap(m_placeholder);
        return;
    }
    // The picture is fitted inside the box without distortion: 400 by 200 pixels in a box of 100
    // by 100 become 100 by 50. The path box keeps the full path, and only the display is reduced.
    const QImage picture = LoadPicture(path);
    if (!picture.isNull())
        box->setPixmap(QPixmap::fromImage(picture).scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void frmNewCase::choosePhoto(int n)
{
    QLineEdit* path = photoPath(n);
    // The dialog starts from this photo's present file, or from the last file used if there is
    // none. Cancelling returns an empty name and leaves both path and picture unchanged.
    const QString file = chooseFile(path->text().isEmpty() ? m_lastFile : path->text());
    if (file.isEmpty())
        return;
    path->setText(file);
    ShowPhoto(n, file);
}

void frmNewCase::photoPressed(int n)
{
    // Tab 5 is the one with the document boxes, so the page is brought up before the larger
    // picture is shown there.
    ui->SSTab1->setCurrentIndex(5);
    m_attachmentPanel->showPicture(photoPath(n)->text());
}
