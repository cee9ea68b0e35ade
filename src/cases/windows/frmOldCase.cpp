#include "cases/windows/frmOldCase.h"
#include "ui_frmOldCase.h"

#include "app/Images.h"
#include "ui/WindowRegistry.h"
#include "cases/CaseDates.h"
#include "cases/CaseFiles.h"
#include "data/DbModule.h"
#include "data/GroupTotals.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/PickLists.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/WindowKeys.h"
#include "vouchers/NumberText.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QSqlQuery>

REGISTER_WINDOW(frmOldCase);

using namespace cases;
using vouchers::NumericValue;
using vouchers::PlainNumber;

namespace {

const QString kNew = QStringLiteral("&New");
const QString kSave = QStringLiteral("&Save");
const QString kUpdate = QStringLiteral("&Update");
const QString kClose = QStringLiteral("&Close");
const QString kCancel = QStringLiteral("&Cancel");
const QString kAmountMessage = QStringLiteral("Please enter a valid amount");

// The schedule list's columns.
enum : int { ColNo, ColDate, ColValue, ColInterest, ColConti, ColPrinciple, ColBalance, ColId };

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

void setBoxColour(QLineEdit* box, const QColor& colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour.isValid() ? colour : QApplication::palette().color(QPalette::Base));
    box->setPalette(p);
}

QString dmy(const QDate& d)
{
    return d.toString(QStringLiteral("dd-MM-yyyy"));
}

} // namespace

frmOldCase::frmOldCase(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmOldCase)
{
    ui->setupUi(this);
    m_caseBoxes = CommonCaseBoxes(ui);
    setWindowTitle(QString());
    ui->fraHidden->hide();
    for (QLineEdit* x : {ui->txtX1, ui->txtX2, ui->txtX3, ui->txtX4})
        x->hide();
    ui->lvwTemp->hide();
    ui->lvwTemp->setFixedWidth(260);
    // The form has no room to spare: the list floats over the calendar at the
    // top, where it covers no box, and showing it never re-lays the form.
    picklists::HoldFormStill(ui->lvwTemp, ui->MonthView1);
    ui->MonthView1->setMaximumHeight(170);
    ui->lblOpenFile->setCursor(Qt::PointingHandCursor);
    ui->imgDocument->setMinimumSize(200, 150);

    // Key filters: quote-free text, numbers, and the capitals C and D.
    for (QLineEdit* w : {ui->txtCaseNo, ui->txtParty, ui->txtArticleName, ui->txtMake, ui->txtModel, ui->txtEngineNo,
             ui->txtChasisNo, ui->txtKeyNo, ui->txtRCPosition, ui->txtDistt, ui->txtParked, ui->txtInsuranceCompany,
             ui->txtAgentName, ui->txtPolicyNo, ui->txtInsuranceCoverNote, ui->txtPermitNo, ui->txtNature,
             ui->txtRoute, ui->txtAccidentDate, ui->txtClaimReceivedOn, ui->txtGName1, ui->txtGAddress1,
             ui->txtGCity1, ui->txtGPhone1, ui->txtGMobile1, ui->txtGOccupation1, ui->txtGname2, ui->txtGAddress2,
             ui->txtGCity2, ui->txtGPhone2, ui->txtGMobile2, ui->txtGOccupation2, ui->txtAccountName1})
        KeyFilter::install(w, FilterQuoteKey);
    for (QLineEdit* w : amountBoxes())
        KeyFilter::install(w, FilterNumericKey);
    for (QLineEdit* w : {ui->txtCaseDC, ui->txtActualDC, ui->txtDifferenceDC})
        KeyFilter::install(w, FilterDebitCreditKey);

    // Each optional date picker is usable only while its box is ticked.
    for (const CaseBoxes::Reminder& b : m_caseBoxes.reminders) {
        QDateEdit* p = b.picker;
        connect(b.box, &QCheckBox::stateChanged, p, [p](int state) { p->setEnabled(state == Qt::Checked); });
    }
    cases::RemindersFollowCaseDate(m_caseBoxes, ui->dtpDate);

    connect(ui->cmdNew, &QPushButton::clicked, this, [this] { cmdNewClick(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { cmdCloseClick(); });
    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { cmdDeleteClick(); });
    connect(ui->cmdCalculate, &QPushButton::clicked, this, [this] { cmdCalculateClick(); });
    connect(ui->cmdAddItem, &QPushButton::clicked, this, [this] { m_attachmentPanel->addFromBoxes(); });
    connect(ui->cmdBrowse, &QPushButton::clicked, this, [this] { browseClicked(); });
    const std::pair<QPushButton*, int> nexts[] = {{ui->cmdNext1, 1}, {ui->cmdNext2, 2}, {ui->cmdNext3, 3},
        {ui->cmdNext4, 4}};
    for (const auto& [next, tab] : nexts) {
        const int t = tab;
        connect(next, &QPushButton::clicked, this, [this, t] { nextClicked(t); });
    }

    // Every change of a type-ahead box fills the pick list.
    for (int kind : {kParty, kPaymentMode, kArticle, kMake, kDealer, kInsurance, kAgent})
        connect(pickBox(kind), &QLineEdit::textChanged, this, [this, kind] { FillTypeAheadList(kind); });
    // A name typed over a chosen party, account or article drops it.
    for (int kind : {kParty, kPaymentMode, kArticle})
        picklists::DropChoiceOnTyping(pickBox(kind), pickIdBox(kind));
    connect(ui->lvwTemp, &QTreeWidget::itemDoubleClicked, this, [this] { pickRow(); });

    // The schedule list: a tick per row, the key column unseen.
    ui->lv1->setColumnWidth(ColNo, 70);
    for (int c = ColDate; c <= ColBalance; ++c)
        ui->lv1->setColumnWidth(c, 100);
    ui->lv1->setColumnHidden(ColId, true);

    // Attachments.
    ui->lv2->setColumnWidth(0, 150);
    ui->lv2->setColumnWidth(1, 200);
    ui->lv2->setColumnHidden(2, true);
    m_attachmentPanel = std::make_unique<CaseAttachmentPanel>(
        this, CaseAttachmentPanel::Boxes{ui->lv2, ui->txtDocumentName, ui->txtDescription, ui->txtPath, ui->imgDocument},
        m_attachments);

    // The tab order of the window.
    const QList<QWidget*> order{ui->dtpDate, ui->txtCaseNo, ui->txtParty, ui->chkAdvance, ui->txtActualBalance,
        ui->txtActualDC, ui->txtCaseBalance, ui->txtCaseDC, ui->txtDifferenceAmt, ui->txtDifferenceDC,
        ui->txtNoOfInstallments, ui->txtBalanceInstallments, ui->txtInterestRate, ui->txtIRR, ui->txtContingencyRate,
        ui->dtpDueDate, ui->dtpExpiryDate, ui->txtCostOfVehicle, ui->txtInitialHire, ui->txtDisbursment,
        ui->txtHireCharges, ui->txtContingencyDeposit, ui->cmdCalculate, ui->txtFileCharges, ui->txtFOS,
        ui->txtInsurancePrepaid, ui->txtAgreedValue, ui->txtGraceDays, ui->txtOverdueHireMoney,
        ui->txtInstallmentFirst, ui->txtInstallmentRest, ui->cmdNext1, ui->txtArticleName, ui->chkNewArticle,
        ui->chkClearanceDate, ui->dtpClearanceDate, ui->txtMake, ui->txtModel, ui->txtEngineNo, ui->txtChasisNo,
        ui->txtKeyNo, ui->txtVehicleNo, ui->txtDealerName, ui->chkEndorsed, ui->chkEndorsedDate,
        ui->dtpEndorsedDate, ui->txtRCPosition, ui->txtDistt, ui->txtParked, ui->chkReposessionDate,
        ui->dtpRepossessionDate, ui->chkReleaseDate, ui->dtpReleaseDate, ui->txtInsuranceCompany, ui->txtAgentName,
        ui->chkRenewalDate, ui->dtpRenewalDate, ui->txtInsuranceCoverNote, ui->txtPolicyNo, ui->txtInsuranceAmount,
        ui->txtPremium, ui->txtPermitNo, ui->chkValidUpto, ui->dtpValidUpto, ui->txtNature, ui->txtRoute,
        ui->chkRemindRoadTaxPaidUpto, ui->dtpRoadTaxPaidUpto, ui->chkFitnessPassedUpto, ui->dtpFitnessPassedUpto,
        ui->chkIncludeDP, ui->txtAccidentDate, ui->txtClaimReceivedOn, ui->cmdNext2, ui->txtGName1,
        ui->txtGAddress1, ui->txtGCity1, ui->txtGOccupation1, ui->txtGPhone1, ui->txtGMobile1, ui->txtGname2,
        ui->txtGAddress2, ui->txtGCity2, ui->txtGOccupation2, ui->txtGPhone2, ui->txtGMobile2, ui->cmdNext3,
        ui->lv1, ui->cmdNext4, ui->txtDocumentName, ui->txtDescription, ui->cmdBrowse, ui->txtPath, ui->lv2,
        ui->cmdNew, ui->cmdDelete, ui->cmdClose, ui->lvwTemp, ui->cmdAddItem, ui->chkServiceTax};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    ui->MonthView1->setFocusPolicy(Qt::NoFocus);
    ui->SSTab1->setFocusPolicy(Qt::NoFocus);

    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QDateEdit*>(w))
            w->installEventFilter(this);
    ui->lblOpenFile->installEventFilter(this);
    ui->lv2->installEventFilter(this);

    KeyPreview::install(this, nullptr, [this](QKeyEvent* key) {
        QObject* watched = QApplication::focusWidget();
        return previewKey(watched ? watched : this, key);
    });
}

frmOldCase::~frmOldCase()
{
    delete ui;
}

// ---------------------------------------------------------------------------
// Opening and states
// ---------------------------------------------------------------------------

void frmOldCase::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    m_entryMode = request.entryMode;
    EnterTransactionForm();
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return;
    ui->MonthView1->setSelectedDate(QDate::currentDate());
    PaintTextBoxesIdle();
    voucherwindows::ShowCurrentUser(ui->lblUserFullName, ui->lblPosition);
    setDefaultDates();
    LockOldCaseFrames();
    ui->cmdDelete->setEnabled(false);
    if (m_entryMode == 1 && request.recordId != 0) {
        LoadStoredOldCase(request.recordId);
        return;
    }
    m_entryMode = 0;
}

void frmOldCase::setDefaultDates()
{
    cases::SetDefaultCaseDates(ui);
    cases::ShowCaseDateInReminders(m_caseBoxes, ui->dtpDate->date());
}

void frmOldCase::setPickerDate(QDateEdit* picker, const QDate& date)
{
    cases::ShowPickerDate(picker, date);
}

void frmOldCase::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmOldCase::setState(State state)
{
    m_state = state;
    ui->cmdNew->setText(state == State::Idle ? kNew : state == State::NewEntry ? kSave : kUpdate);
    ui->cmdClose->setText(state == State::Idle ? kClose : kCancel);
    ui->cmdDelete->setEnabled(state == State::StoredCase);
}

void frmOldCase::PaintTextBoxesIdle()
{
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box->objectName().startsWith(QLatin1String("txt")))
            setBoxColour(box, shared::IdleBackColor);
}

void frmOldCase::ClearOldCaseEntry()
{
    PaintTextBoxesIdle();
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box->objectName().startsWith(QLatin1String("txt")))
            box->clear();
    ui->lv1->clear();
    m_attachments.clear();
    m_attachmentPanel->showRows();
    ui->lblDay->clear();
    ui->lvwTemp->clear();
    ui->lvwTemp->hide();
    m_attachmentPanel->showPicture(QString());
    // Nothing of the last case is carried into the next one: every tick is
    // cleared and every date goes back to the date it had when the window opened.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        box->setChecked(false);
    for (const CaseBoxes::Reminder& b : m_caseBoxes.reminders)
        b.picker->setEnabled(false);
    setDefaultDates();
    m_proposedCaseNo.clear();
}

void frmOldCase::LockOldCaseFrames()
{
    ui->SSTab1->setEnabled(false);
    for (QWidget* frame : std::initializer_list<QWidget*>{ui->fraParty, ui->fraInstallmentDetails, ui->fraFinance,
             ui->fraOverdue, ui->fraInstallments, ui->fraArticleInformation, ui->fraArticleDetails,
             ui->fraEndorsement, ui->fraReporsession, ui->fraInsuranceDetails, ui->fraPermitDetails, ui->fraRoadTax,
             ui->fraAccident, ui->fraGuarantor1, ui->fraGuarantor2})
        frame->setEnabled(false);
}

void frmOldCase::UnlockOldCaseFrames()
{
    for (QWidget* frame : std::initializer_list<QWidget*>{ui->fraParty, ui->fraInstallmentDetails, ui->fraFinance,
             ui->fraOverdue, ui->fraInstallments, ui->fraArticleInformation, ui->fraArticleDetails,
             ui->fraEndorsement, ui->fraReporsession, ui->fraInsuranceDetails, ui->fraPermitDetails, ui->fraRoadTax,
             ui->fraAccident, ui->fraGuarantor1, ui->fraGuarantor2})
        frame->setEnabled(true);
    ui->SSTab1->setEnabled(true);
    ui->SSTab1->setCurrentIndex(0);
    for (QDateEdit* picker : {ui->dtpClearanceDate, ui->dtpEndorsedDate, ui->dtpRepossessionDate, ui->dtpReleaseDate,
             ui->dtpRenewalDate, ui->dtpValidUpto, ui->dtpFitnessPassedUpto, ui->dtpRoadTaxPaidUpto})
        picker->setEnabled(false);
}

void frmOldCase::ProposeOldCaseNumber()
{
    if (NumericValue(ui->txtVoucherID->text()) != 0)
        return;
    m_proposedCaseNo = QString::number(ProposeCaseNumber(kCaseNoBox));
    ui->txtCaseNo->setText(m_proposedCaseNo);
}

void frmOldCase::lockFinance()
{
    for (QWidget* frame : std::initializer_list<QWidget*>{ui->fraInstallmentDetails, ui->fraFinance,
             ui->fraInstallments})
        frame->setEnabled(false);
}

void frmOldCase::returnToIdle()
{
    ClearOldCaseEntry();
    LockOldCaseFrames();
    setState(State::Idle);
    m_financeLocked = false;
}

void frmOldCase::cmdCloseClick()
{
    PaintTextBoxesIdle();
    if (ui->cmdClose->text() != kCancel) {
        unload();
        return;
    }
    if (!msg::askYesNo(QStringLiteral("Do you want to Cancel Transaction?")))
        return;
    returnToIdle();
}

void frmOldCase::unload()
{
    m_closeConfirmed = true;
    closeChildWindow(this);
}

void frmOldCase::closeEvent(QCloseEvent* event)
{
    ChildWindow::closeEvent(event);
    if (event->isAccepted())
        LeaveTransactionForm();
}

// ---------------------------------------------------------------------------
// New, save, load, delete
// ---------------------------------------------------------------------------

void frmOldCase::cmdNewClick()
{
    if (ui->cmdNew->text() == kNew)
        StartEntry();
    else
        SaveOldCaseEntry();
}

void frmOldCase::StartEntry()
{
    UnlockOldCaseFrames();
    try {
        setPickerDate(ui->dtpDate, SetPickerToLastVoucherDate(ui->dtpDate));
        FocusDateBox(ui->dtpDate);
        setState(State::NewEntry);
        for (QLineEdit* side : {ui->txtActualDC, ui->txtCaseDC, ui->txtDifferenceDC})
            side->setText(QStringLiteral("D"));
        ui->txtTransactionType->setText(kOldCase);
        ProposeOldCaseNumber();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmOldCase::showRefusal(const CaseRefusal& refusal, const QString& title)
{
    msg::show(refusal.text, msg::Buttons::Ok, refusal.icon, refusal.title.isEmpty() ? title : refusal.title);
    switch (refusal.field) {
    case CaseField::Party:
        ui->SSTab1->setCurrentIndex(0);
        ui->txtParty->setFocus();
        break;
    case CaseField::Date:
        ui->SSTab1->setCurrentIndex(0);
        FocusDateBox(ui->dtpDate);
        break;
    case CaseField::CaseNo:
        ui->SSTab1->setCurrentIndex(0);
        ui->txtCaseNo->setFocus();
        break;
    case CaseField::Installments:
        ui->SSTab1->setCurrentIndex(3);
        ui->lv1->setFocus();
        break;
    case CaseField::Finance:
        ui->SSTab1->setCurrentIndex(0);
        ui->txtActualBalance->setFocus();
        break;
    case CaseField::CaseBalance:
        ui->SSTab1->setCurrentIndex(0);
        ui->txtCaseBalance->setFocus();
        break;
    default: break;
    }
}

QList<QLineEdit*> frmOldCase::amountBoxes() const
{
    return {ui->txtActualBalance, ui->txtCaseBalance, ui->txtDifferenceAmt, ui->txtNoOfInstallments,
        ui->txtBalanceInstallments, ui->txtInterestRate, ui->txtIRR, ui->txtContingencyRate, ui->txtCostOfVehicle,
        ui->txtInitialHire, ui->txtDisbursment, ui->txtHireCharges, ui->txtContingencyDeposit, ui->txtFileCharges,
        ui->txtFOS, ui->txtInsurancePrepaid, ui->txtAgreedValue, ui->txtGraceDays, ui->txtOverdueHireMoney,
        ui->txtInstallmentFirst, ui->txtInstallmentRest, ui->txtInsuranceAmount, ui->txtPremium,
        ui->txtOverdueLedger, ui->txtHireChargesFirst, ui->txtHireChargesRest, ui->txtFOSFirst, ui->txtFOSRest};
}

QLineEdit* frmOldCase::unreadableAmountBox() const
{
    for (QLineEdit* box : amountBoxes())
        if (!box->text().trimmed().isEmpty() && !amounts::ReadAmount(box->text()))
            return box;
    return nullptr;
}

void frmOldCase::SaveOldCaseEntry()
{
    if (QLineEdit* box = unreadableAmountBox()) {
        if (amounts::IsTooLarge(NumericValue(box->text())))
            msg::show(amounts::TooLargeMessage(), msg::Buttons::Ok, msg::Icon::Information, amounts::TooLargeTitle());
        else
            msg::show(kAmountMessage, msg::Buttons::Ok, msg::Icon::Information);
        for (QWidget* w = box->parentWidget(); w; w = w->parentWidget())
            if (const int tab = ui->SSTab1->indexOf(w); tab >= 0) {
                ui->SSTab1->setCurrentIndex(tab);
                break;
            }
        box->setFocus();
        box->selectAll();
        return;
    }
    // A document taken back into its boxes, or typed and not added, is saved
    // with the case, never dropped.
    if (m_attachmentPanel->documentLeftInBoxesRefused())
        return;
    const OldCaseRecord record = readRecord();
    try {
        if (const std::optional<CaseRefusal> refusal = CheckOldCase(record)) {
            showRefusal(*refusal);
            return;
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool confirmed = false;
    for (;;) {
        try {
            SaveOldCase(record, confirmed);
            break;
        } catch (const OpeningBalanceQuestion& question) {
            QApplication::restoreOverrideCursor();
            if (confirmed || !msg::askYesNo(question.description()))
                return;
            confirmed = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } catch (const CaseRefused& refused) {
            QApplication::restoreOverrideCursor();
            showRefusal(refused.refusal());
            return;
        } catch (const std::exception& e) {
            // Nothing was written: the entry stays as it was.
            QApplication::restoreOverrideCursor();
            msg::standardError(e);
            return;
        }
    }
    QApplication::restoreOverrideCursor();
    LockOldCaseFrames();
    setState(State::Idle);
    msg::show(ui->txtTransactionType->text() + QStringLiteral(" Transaction Saved"), msg::Buttons::Ok,
        msg::Icon::Information, windowTitle());
    if (m_entryMode == 1) {
        unload();
        return;
    }
    ClearOldCaseEntry();
    m_financeLocked = false;
    ui->cmdNew->setFocus();
}

void frmOldCase::LoadStoredOldCase(qint64 voucherId)
{
    std::optional<OldCaseRecord> record;
    try {
        record = LoadOldCase(voucherId);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    if (!record) {
        m_entryMode = 0;
        returnToIdle();
        return;
    }
    UnlockOldCaseFrames();
    try {
        showRecord(*record);
    } catch (const std::exception& e) {
        // A partly shown case must not be saved over the stored one.
        msg::standardError(e);
        m_entryMode = 0;
        returnToIdle();
        return;
    }
    setState(State::StoredCase);
    m_financeLocked = record->c.financeLocked;
    if (m_financeLocked)
        lockFinance();
}

void frmOldCase::showRecord(const OldCaseRecord& o)
{
    const CaseRecord& r = o.c;
    const auto num = [](QLineEdit* box, double value) { box->setText(PlainNumber(value)); };
    ui->txtVoucherID->setText(QString::number(r.voucherId));
    ui->txtTransactionType->setText(kOldCase);
    setPickerDate(ui->dtpDate, r.date);
    ui->txtCaseNo->setText(r.caseNo);
    ui->txtPartyID->setText(QString::number(r.accountId));
    ui->txtParty->setText(r.accountName);
    ShowCaseBoxes(m_caseBoxes, r);
    num(ui->txtBalanceInstallments, o.balanceInstallments);
    num(ui->txtActualBalance, o.actualBalance);
    ui->txtActualDC->setText(o.actualDC);
    num(ui->txtCaseBalance, o.caseBalance);
    ui->txtCaseDC->setText(o.caseDC);
    num(ui->txtDifferenceAmt, o.differenceAmt);
    ui->txtDifferenceDC->setText(o.differenceDC);
    setPickerDate(ui->dtpDueDate, r.installmentDueDate);
    setPickerDate(ui->dtpExpiryDate, r.expiryDate);
    ui->txtGCity1->setText(r.gCity1);
    ui->txtGCity2->setText(r.gCity2);
    ui->txtArticleID->setText(QString::number(o.articleId));
    ui->txtArticleName->setText(r.articleName);
    ui->txtMake->setText(r.make);
    ui->txtModel->setText(r.model);
    ui->txtDealerName->setText(r.dealerName);
    ui->txtInsuranceCompany->setText(r.insuranceCompany);
    ui->txtAgentName->setText(r.agentName);
    for (const CaseBoxes::Reminder& b : m_caseBoxes.reminders) {
        const ReminderDate& reminder = r.*(b.field);
        b.box->setChecked(reminder.remind);
        b.picker->setEnabled(reminder.remind);
        if (reminder.remind)
            setPickerDate(b.picker, reminder.date);
    }

    m_attachments.clear();
    for (const AttachmentRow& a : r.attachments)
        m_attachments.add(a.documentName, a.description, a.path);
    m_attachmentPanel->showRows();
    showSchedule(LoadedSchedule(readBoxes(), r.installments));
    ui->lblClosed->setText(r.closedOn.isValid() ? QStringLiteral("Closed On : ") + dmy(r.closedOn) : QString());
}

OldCaseRecord frmOldCase::readRecord() const
{
    OldCaseRecord o;
    CaseRecord& r = o.c;
    const auto num = [](const QLineEdit* box) { return NumericValue(box->text()); };
    r.voucherId = qint64(num(ui->txtVoucherID));
    r.transactionType = kOldCase;
    r.caseNo = ui->txtCaseNo->text();
    r.proposedCaseNo = m_proposedCaseNo;
    r.date = ui->dtpDate->date();
    r.accountId = qint64(num(ui->txtPartyID));
    r.accountName = ui->txtParty->text();
    ReadCaseBoxes(m_caseBoxes, r);
    r.installmentDueDate = ui->dtpDueDate->date();
    r.expiryDate = ui->dtpExpiryDate->date();
    r.gCity1 = ui->txtGCity1->text();
    r.gCity2 = ui->txtGCity2->text();
    o.articleId = qint64(num(ui->txtArticleID));
    r.articleName = ui->txtArticleName->text();
    r.make = ui->txtMake->text();
    r.model = ui->txtModel->text();
    r.dealerName = ui->txtDealerName->text();
    r.insuranceCompany = ui->txtInsuranceCompany->text();
    r.agentName = ui->txtAgentName->text();
    for (const CaseBoxes::Reminder& b : m_caseBoxes.reminders)
        r.*(b.field) = ReminderDate{b.box->isChecked(), b.picker->date()};
    // These boxes hold what was typed in full: the amount of the whole text.
    const auto amount = [](const QLineEdit* box) { return amounts::ReadAmount(box->text()).value_or(0); };
    r.irr = amount(ui->txtIRR);
    r.graceDays = amount(ui->txtGraceDays);
    r.installmentFirst = amount(ui->txtInstallmentFirst);
    o.actualBalance = num(ui->txtActualBalance);
    o.actualDC = ui->txtActualDC->text();
    o.caseBalance = amount(ui->txtCaseBalance);
    o.caseDC = ui->txtCaseDC->text();
    o.balanceInstallments = num(ui->txtBalanceInstallments);
    o.differenceAmt = num(ui->txtDifferenceAmt);
    o.differenceDC = ui->txtDifferenceDC->text();
    r.installments = TickedInstallments(readSchedule());
    r.attachments = m_attachments.rows();
    return o;
}

void frmOldCase::cmdDeleteClick()
{
    const qint64 id = qint64(NumericValue(ui->txtVoucherID->text()));
    if (id == 0)
        return;
    try {
        if (const std::optional<CaseRefusal> refusal = OldCaseDeleteRefusal(id)) {
            showRefusal(*refusal);
            return;
        }
        const QString question = QStringLiteral("Date: ")
            + QLocale::system().toString(ui->dtpDate->date(), QLocale::ShortFormat) + QStringLiteral("\rType: ")
            + ui->txtTransactionType->text() + QStringLiteral("\rAre you sure you want to delete this voucher?");
        if (!msg::askYesNo(question, windowTitle()))
            return;
        DeleteOldCase(id);
    } catch (const CaseRefused& refused) {
        showRefusal(refused.refusal());
        return;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    returnToIdle();
    msg::show(QStringLiteral("Voucher Deleted."), msg::Buttons::Ok, msg::Icon::Information, QStringLiteral("Deleted"));
}

// ---------------------------------------------------------------------------
// Figures and schedule
// ---------------------------------------------------------------------------

OldCaseBoxes frmOldCase::readBoxes() const
{
    OldCaseBoxes b;
    b.disbursment = ui->txtDisbursment->text();
    b.noOfInstallments = ui->txtNoOfInstallments->text();
    b.hireCharges = ui->txtHireCharges->text();
    b.contingencyDeposit = ui->txtContingencyDeposit->text();
    b.interestRate = ui->txtInterestRate->text();
    b.contingencyRate = ui->txtContingencyRate->text();
    b.irr = ui->txtIRR->text();
    b.agreedValue = ui->txtAgreedValue->text();
    b.installmentFirst = ui->txtInstallmentFirst->text();
    b.installmentRest = ui->txtInstallmentRest->text();
    b.hireChargesFirst = ui->txtHireChargesFirst->text();
    b.hireChargesRest = ui->txtHireChargesRest->text();
    b.balanceInstallments = ui->txtBalanceInstallments->text();
    b.balanceDate = ui->dtpDate->date();
    b.firstDueDate = ui->dtpDueDate->date();
    b.expiryDate = ui->dtpExpiryDate->date();
    return b;
}

void frmOldCase::showBoxes(const OldCaseBoxes& b)
{
    const auto set = [](QLineEdit* box, const QString& text) {
        if (box->text() != text)
            box->setText(text);
    };
    set(ui->txtDisbursment, b.disbursment);
    set(ui->txtNoOfInstallments, b.noOfInstallments);
    set(ui->txtHireCharges, b.hireCharges);
    set(ui->txtContingencyDeposit, b.contingencyDeposit);
    set(ui->txtInterestRate, b.interestRate);
    set(ui->txtContingencyRate, b.contingencyRate);
    set(ui->txtIRR, b.irr);
    set(ui->txtAgreedValue, b.agreedValue);
    set(ui->txtInstallmentFirst, b.installmentFirst);
    set(ui->txtInstallmentRest, b.installmentRest);
    set(ui->txtHireChargesFirst, b.hireChargesFirst);
    set(ui->txtHireChargesRest, b.hireChargesRest);
    set(ui->txtBalanceInstallments, b.balanceInstallments);
}

void frmOldCase::showSchedule(const QList<OldCaseRow>& rows)
{
    ui->lv1->clear();
    QList<QTreeWidgetItem*> items;
    for (const OldCaseRow& r : rows) {
        auto* item = new QTreeWidgetItem({r.number, r.date, r.value, r.interest, r.conti, r.principle, r.balance,
            r.installmentId == 0 ? QString() : QString::number(r.installmentId)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ColNo, r.ticked ? Qt::Checked : Qt::Unchecked);
        for (int c = ColValue; c <= ColBalance; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    ui->lv1->addTopLevelItems(items);
    showTotals();
}

QList<OldCaseRow> frmOldCase::readSchedule() const
{
    QList<OldCaseRow> rows;
    for (int i = 0; i < ui->lv1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui->lv1->topLevelItem(i);
        OldCaseRow r;
        r.number = item->text(ColNo);
        r.date = item->text(ColDate);
        r.value = item->text(ColValue);
        r.interest = item->text(ColInterest);
        r.conti = item->text(ColConti);
        r.principle = item->text(ColPrinciple);
        r.balance = item->text(ColBalance);
        r.installmentId = qint64(NumericValue(item->text(ColId)));
        r.ticked = item->checkState(ColNo) == Qt::Checked;
        rows << r;
    }
    return rows;
}

void frmOldCase::showTotals()
{
    const OldCaseTotals t = OldCaseScheduleTotals(readSchedule());
    ui->txtX1->setText(t.value);
    ui->txtX2->setText(t.interest);
    ui->txtX3->setText(t.conti);
    ui->txtX4->setText(t.principle);
}

void frmOldCase::showPlanRefusal(const OldCaseRefusal& r)
{
    msg::show(r.text, msg::Buttons::Ok, msg::Icon::Information, r.title);
    QLineEdit* box = ui->txtNoOfInstallments;
    switch (r.box) {
    case OldCaseBox::NoOfInstallments: box = ui->txtNoOfInstallments; break;
    case OldCaseBox::HireCharges: box = ui->txtHireCharges; break;
    case OldCaseBox::Disbursment: box = ui->txtDisbursment; break;
    case OldCaseBox::BalanceInstallments: box = ui->txtBalanceInstallments; break;
    case OldCaseBox::InstallmentFirst: box = ui->txtInstallmentFirst; break;
    }
    ui->SSTab1->setCurrentIndex(0);
    box->setFocus();
}

void frmOldCase::showCalculated(const OldCaseBoxes& b, const OldCaseSchedule& s)
{
    showBoxes(b);
    // The keys of stored installments stay with their numbers.
    QList<OldCaseRow> rows = s.rows;
    const QList<OldCaseRow> before = readSchedule();
    for (OldCaseRow& row : rows)
        for (const OldCaseRow& old : before)
            if (old.installmentId != 0 && old.number == row.number)
                row.installmentId = old.installmentId;
    showSchedule(rows);
}

void frmOldCase::cmdCalculateClick()
{
    OldCaseBoxes b = readBoxes();
    OldCaseSchedule s;
    if (const auto r = CalculateOldCase(b, s)) {
        showPlanRefusal(*r);
        return;
    }
    showCalculated(b, s);
}

void frmOldCase::installmentFirstReleased()
{
    OldCaseBoxes b = readBoxes();
    OldCaseSchedule s;
    // While the figures allow no schedule, typing changes nothing.
    if (RecalculateRestInstallment(b, s))
        return;
    showCalculated(b, s);
}

void frmOldCase::dueDateLeft()
{
    if (const auto expiry = OldCaseExpiryDate(ui->dtpDueDate->date(), ui->txtNoOfInstallments->text()))
        setPickerDate(ui->dtpExpiryDate, *expiry);
}

void frmOldCase::nextClicked(int tab)
{
    ui->SSTab1->setCurrentIndex(tab);
    switch (tab) {
    case 1: ui->txtArticleName->setFocus(); break;
    case 2: ui->txtGName1->setFocus(); break;
    case 3: ui->cmdNext4->setFocus(); break;
    case 4: ui->txtDocumentName->setFocus(); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Type-ahead pick list
// ---------------------------------------------------------------------------

QLineEdit* frmOldCase::pickBox(int kind) const
{
    switch (kind) {
    case kParty: return ui->txtParty;
    case kPaymentMode: return ui->txtAccountName1;
    case kArticle: return ui->txtArticleName;
    case kMake: return ui->txtMake;
    case kDealer: return ui->txtDealerName;
    case kInsurance: return ui->txtInsuranceCompany;
    case kAgent: return ui->txtAgentName;
    default: return nullptr;
    }
}

QLineEdit* frmOldCase::pickIdBox(int kind) const
{
    switch (kind) {
    case kParty: return ui->txtPartyID;
    case kPaymentMode: return ui->txtAccountID1;
    case kArticle: return ui->txtArticleID;
    default: return nullptr;
    }
}

void frmOldCase::FillTypeAheadList(int kind)
{
    QLineEdit* box = pickBox(kind);
    if (!box)
        return;
    const QString pattern = db::likeFromStart(box->text());
    QString sql;
    QVariantList values{pattern};
    QString heading;
    // The accounts of the groups and of every group below them, at any depth.
    const auto accountsOf = [&](const QList<qint64>& groups) {
        AccountListQuery q = AccountsOfGroupTreesByName(groups, pattern);
        values = q.values;
        return q.sql;
    };
    switch (kind) {
    case kParty:
        sql = accountsOf({11, 12, 16, 17, 28});
        heading = QStringLiteral("Party");
        break;
    case kPaymentMode:
        sql = accountsOf({11, 12, 28});
        heading = QStringLiteral("Party");
        break;
    case kArticle:
        sql = QStringLiteral("SELECT ArticleID, ArticleName FROM Article WHERE ArticleName LIKE ? ESCAPE '\\' "
                             "ORDER BY ArticleName");
        heading = QStringLiteral("Article");
        break;
    default: {
        // The column is one of four fixed names, never typed text.
        const QString column = kind == kMake ? QStringLiteral("Make")
            : kind == kDealer                ? QStringLiteral("DealerName")
            : kind == kInsurance             ? QStringLiteral("InsuranceCompany")
                                             : QStringLiteral("AgentName");
        sql = QStringLiteral("SELECT DISTINCT %1 FROM Voucher WHERE %1 LIKE ? ESCAPE '\\' ORDER BY %1").arg(column);
        heading = kind == kMake ? QStringLiteral("Make")
            : kind == kDealer   ? QStringLiteral("Dealer")
            : kind == kInsurance ? QStringLiteral("Insurance Co.")
                                 : QStringLiteral("Agent");
        break;
    }
    }
    m_pickListKind = kind;
    QTreeWidget* list = ui->lvwTemp;
    const bool master = pickIdBox(kind) != nullptr;
    try {
        QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);
        list->clear();
        QList<QTreeWidgetItem*> items;
        while (q.next()) {
            if (master)
                items << new QTreeWidgetItem({q.value(0).toString(), q.value(1).toString()});
            else
                items << new QTreeWidgetItem({q.value(0).toString()});
        }
        list->addTopLevelItems(items);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    QStringList headers(11, QString());
    if (master) {
        headers[0] = QStringLiteral("ID");
        headers[1] = heading;
    } else {
        headers[0] = heading;
    }
    list->setHeaderLabels(headers);
    for (int c = 0; c < 11; ++c)
        list->setColumnHidden(c, master ? c != 1 : c != 0);
    list->show();
    picklists::HighlightMatch(box, list);
}

void frmOldCase::HandleTypeAheadKey(int source, int key)
{
    try {
        if (key == Qt::Key_Down) {
            if (ui->lvwTemp->isVisible()) {
                if (!ui->lvwTemp->currentItem() && ui->lvwTemp->topLevelItemCount() > 0)
                    ui->lvwTemp->setCurrentItem(ui->lvwTemp->topLevelItem(0));
                ui->lvwTemp->setFocus();
            }
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Right) {
            if (source == kParty && ui->txtParty->text().isEmpty()) {
                FillTypeAheadList(kParty);
                FocusDateBox(ui->dtpDate);
            } else if (source == kPaymentMode && ui->txtAccountName1->text().isEmpty()) {
                FillTypeAheadList(kPaymentMode);
                ui->txtParty->setFocus();
            } else if (key != Qt::Key_Right && source == m_pickListKind && pickIdBox(source)
                && picklists::EnterMatch(pickBox(source), ui->lvwTemp)) {
                // The account or article named exactly, else the highlighted one, is taken.
                pickRow();
            }
        } else if (key == Qt::Key_F3) {
            // The master opens for a new entry; nothing of this window is handed over.
            OpenRequest request;
            request.entryMode = 0;
            request.caller = this;
            if (source == kParty || source == kPaymentMode)
                WindowRegistry::open(QStringLiteral("frmAccounts"), request);
            else if (source == kArticle)
                WindowRegistry::open(QStringLiteral("frmArticle"), request);
        } else if (key == Qt::Key_F2 && source == kNewButton) {
            cmdNewClick();
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmOldCase::pickRow()
{
    QTreeWidget* list = ui->lvwTemp;
    const int kind = m_pickListKind;
    QLineEdit* box = pickBox(kind);
    if (!box)
        return;
    if (list->topLevelItemCount() == 0) {
        msg::show(QStringLiteral("No Item to Select...!"), msg::Buttons::Ok, msg::Icon::Critical);
        if (pickIdBox(kind))
            box->setFocus();
        list->hide();
        return;
    }
    QTreeWidgetItem* item = list->currentItem();
    if (!item)
        return;
    if (QLineEdit* id = pickIdBox(kind)) {
        const QString key = item->text(0), name = item->text(1);
        id->setText(key);
        box->setText(name);
        list->hide();
    } else {
        box->setText(item->text(0));
    }
    box->setFocus();
    box->selectAll();
}

bool frmOldCase::listKey(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pickRow();
        voucherwindows::TabFromFocus(this);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Space:
        pickRow();
        return true;
    case Qt::Key_F3:
        HandleTypeAheadKey(m_pickKeySource, Qt::Key_F3);
        return true;
    case Qt::Key_Backspace:
        if (QLineEdit* id = pickIdBox(m_pickListKind)) {
            Q_UNUSED(id);
            pickBox(m_pickListKind)->setFocus();
        }
        return true;
    default: return false;
    }
}

// ---------------------------------------------------------------------------
// Keys and focus
// ---------------------------------------------------------------------------

bool frmOldCase::previewKey(QObject* watched, QKeyEvent* key)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && (widget == ui->lvwTemp || ui->lvwTemp->isAncestorOf(widget)))
        return listKey(key);

    int source = kNone;
    for (int kind : {kParty, kPaymentMode, kArticle, kMake, kDealer, kInsurance, kAgent})
        if (watched == pickBox(kind))
            source = kind;
    if (watched == ui->cmdNew)
        source = kNewButton;
    if (source != kNone) {
        m_pickKeySource = source;
        HandleTypeAheadKey(source, key->key());
        if (key->key() == Qt::Key_Down && ui->lvwTemp->hasFocus())
            return true;
        if (key->key() == Qt::Key_F2 || key->key() == Qt::Key_F3)
            return true;
    } else if (key->key() == Qt::Key_F2 || key->key() == Qt::Key_F3) {
        return true;
    }

    // Enter or Tab does not leave a disbursement box that holds no amount.
    if (watched == ui->txtDisbursment && (isEnter(key) || key->key() == Qt::Key_Tab)
        && NumericValue(ui->txtDisbursment->text()) == 0)
        return true;
    if (m_attachmentPanel->listKey(watched, key))
        return true;
    // Every other Enter moves on (a button is pressed).
    return false;
}

void frmOldCase::focusEntered(QObject* watched)
{
    if (watched == ui->cmdNew || watched == ui->cmdClose) {
        PaintTextBoxesIdle();
        return;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return;
    static const char* const selecting[] = {"txtNoOfInstallments", "txtDisbursment", "txtHireCharges", "txtGName1",
        "txtGAddress1", "txtGCity1", "txtGPhone1", "txtGMobile1", "txtGOccupation1", "txtGname2", "txtGAddress2",
        "txtGCity2", "txtGPhone2", "txtGMobile2", "txtGOccupation2"};
    const QString name = box->objectName();
    int kind = kNone;
    for (int k : {kParty, kPaymentMode, kArticle, kMake, kDealer, kInsurance, kAgent})
        if (box == pickBox(k))
            kind = k;
    bool select = kind != kNone;
    bool white = kind != kNone || name == QLatin1String("txtCaseNo");
    for (const char* n : selecting)
        if (name == QLatin1String(n))
            white = select = true;
    if (name == QLatin1String("txtDifferenceAmt") || name == QLatin1String("txtDifferenceDC"))
        select = true;
    if (white) {
        PaintTextBoxesIdle();
        setBoxColour(box, shared::FocusBackColor);
    }
    if (kind != kNone)
        FillTypeAheadList(kind);
    if (select)
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
}

bool frmOldCase::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (!voucherwindows::FromOtherWindow(focus->reason()))
            focusEntered(watched);
        break;
    }
    case QEvent::FocusOut: {
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (voucherwindows::FromOtherWindow(focus->reason()))
            break;
        if (watched == ui->dtpDate)
            ui->lblDay->setText(WeekdayLabel(ui->dtpDate->date()));
        else if (watched == ui->dtpDueDate)
            dueDateLeft();
        break;
    }
    case QEvent::KeyRelease:
        if (watched == ui->txtInstallmentFirst && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            installmentFirstReleased();
        else if (watched == ui->lv2) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            if ((k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Space) && ui->lv2->currentItem())
                m_attachmentPanel->showPicture(ui->lv2->currentItem()->text(2));
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == ui->lblOpenFile)
            m_attachmentPanel->openFile();
        break;
    default: break;
    }
    return ChildWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Attachments
// ---------------------------------------------------------------------------

void frmOldCase::browseClicked()
{
    const QString file =
        m_chooseFile ? m_chooseFile(m_lastFile) : QFileDialog::getOpenFileName(this, QString(), m_lastFile);
    if (m_attachmentPanel->takeChosenFile(file))
        m_lastFile = file;
}
