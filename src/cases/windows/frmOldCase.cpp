/*
 * Runs the entry window for a case taken over with its balance already running. The boxes and the
 * schedule list hold the working state, and records are built from them on demand. Calculating
 * goes from readBoxes through a calculating function to showCalculated, while saving goes from
 * readRecord through a check to SaveOldCase. Beside this runs one shared pick list that serves
 * seven boxes in turn: m_pickListKind says whose matches it holds, m_pickKeySource which control
 * last sent it a key. The schedule list also carries installment ids and unrounded figures behind
 * what it shows, so code that rebuilds it has to read the old rows first.
 */
#include "cases/windows/frmOldCase.h"
#include "ui_frmOldCase.h"

#include "app/Images.h"
#include "ui/WindowRegistry.h"
#include "cases/CaseDates.h"
#include "cases/Refunds.h"
#include "data/MasterNames.h"
#include "data/DbModule.h"
#include "data/GroupTotals.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/Rounding.h"
#include "ui/PickLists.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/WindowKeys.h"
#include "vouchers/NumberText.h"
#include "vouchers/StoredVoucherActions.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlQuery>

REGISTER_WINDOW(frmOldCase);

using namespace cases;
using vouchers::NumericValue;
using vouchers::PlainNumber;

namespace {

const QString kAmountMessage = QStringLiteral("Please enter a valid amount");

// The schedule list's columns.
enum : int { ColNo, ColDate, ColValue, ColInterest, ColConti, ColPrinciple, ColBalance, ColId };

// Qt reports the main key as Key_Return and the keypad one as Key_Enter, so both are tested.
bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

frmOldCase::frmOldCase(QWidget* parent) : CaseEntryWindow(parent), ui(new Ui::frmOldCase)
{
    // Creates the widgets that ui points to; pickBox, amountBoxes and the setup call below all
    // read those pointers, so nothing that touches a box may move above it.
    ui->setupUi(this);
    QStringList selecting{QStringLiteral("txtGCity1"), QStringLiteral("txtGCity2")};
    for (int kind : {kParty, kPaymentMode, kArticle, kMake, kDealer, kInsurance, kAgent})
        selecting << pickBox(kind)->objectName();
    // The capitals C and D go into the side boxes.
    for (QLineEdit* w : {ui->txtCaseDC, ui->txtActualDC, ui->txtDifferenceDC})
        KeyFilter::install(w, FilterDebitCreditKey);
    // The options are designated initializers, which C++ accepts only in the order the struct
    // declares its members. A new option has to go in at its declared place, not at the end.
    setUpEntry(CommonControls(ui),
        {.transactionType = kOldCase, .caseNoBox = kCaseNoBox, .deleteRefusal = OldCaseDeleteRefusal,
            .deleteCase = DeleteOldCase, .attachmentList = ui->lv2,
            .names = CaseNameBoxes(ui->txtArticleName, ui->txtMake, ui->txtModel, ui->txtDealerName,
                ui->txtInsuranceCompany, ui->txtAgentName, ui->txtGCity1, ui->txtGCity2),
            .firstBox = ui->dtpDate,
            .nextFocus = {nullptr, ui->txtArticleName, ui->txtGName1, ui->cmdNext4, ui->txtDocumentName},
            .refusalBoxes = {{CaseField::Party, ui->txtParty}, {CaseField::Date, ui->dtpDate},
                {CaseField::Installments, ui->lv1}, {CaseField::Finance, ui->txtActualBalance},
                {CaseField::CaseBalance, ui->txtCaseBalance}, {CaseField::ActualBalance, ui->txtActualBalance},
                {CaseField::Difference, ui->txtDifferenceAmt}},
            // The type-ahead boxes and the cities take no quote either.
            .quoteFreeBoxes = {ui->txtParty, ui->txtArticleName, ui->txtMake, ui->txtModel, ui->txtInsuranceCompany,
                ui->txtAgentName, ui->txtGCity1, ui->txtGCity2, ui->txtAccountName1},
            .amountBoxes = amountBoxes(),
            .rateAndCountBoxes = {ui->txtNoOfInstallments, ui->txtBalanceInstallments, ui->txtInterestRate, ui->txtIRR,
                ui->txtContingencyRate, ui->txtGraceDays, ui->txtOverdueHireMoney, ui->txtOverdueLedger},
            .selectingBoxes = selecting,
            .selectOnFocus = {ui->txtDifferenceAmt, ui->txtDifferenceDC}});

    // The form's width is the least its pages are laid out for: a smaller
    // main window scrolls them, their boxes whole, rather than squeezing the
    // boxes of "Finance Details" to a few pixels.
    ui->scrOldCaseContents->setMinimumWidth(width());
    ui->fraHidden->hide();
    ui->lvwTemp->hide();
    ui->lvwTemp->setFixedWidth(260);
    // The form has no room to spare: the list floats over the calendar at the
    // top, where it covers no box, and showing it never re-lays the form.
    picklists::HoldFormStill(ui->lvwTemp, ui->MonthView1);
    ui->MonthView1->setMaximumHeight(170);
    ui->lblOpenFile->setCursor(Qt::PointingHandCursor);
    ui->imgDocument->setMinimumSize(200, 150);

    connect(ui->cmdCalculate, &QPushButton::clicked, this, [this] { cmdCalculateClick(); });
    // Every change the clerk makes to a type-ahead box fills the pick list
    // (a stored case shown in the boxes pops up no list).
    for (int kind : {kParty, kPaymentMode, kArticle, kMake, kDealer, kInsurance, kAgent})
        connect(pickBox(kind), &QLineEdit::textEdited, this, [this, kind] { FillTypeAheadList(kind); });
    // A name typed over a chosen party, account or article drops it.
    for (int kind : {kParty, kPaymentMode, kArticle})
        picklists::DropChoiceOnTyping(pickBox(kind), pickIdBox(kind));
    // A double click takes the row the same way the keys do. Qt has made the clicked row current
    // by then, and the current row is what pickRow reads.
    connect(ui->lvwTemp, &QTreeWidget::itemDoubleClicked, this, [this] { pickRow(); });

    // The schedule list: a tick per row, the key column unseen.
    ui->lv1->setColumnWidth(ColNo, 70);
    // The loop counts on the enum order: a column added between ColDate and ColBalance gets this
    // width, and showSchedule's loop from ColValue to ColBalance would format it as an amount.
    for (int c = ColDate; c <= ColBalance; ++c)
        ui->lv1->setColumnWidth(c, 100);
    // Hidden, but still read: readSchedule takes the installment id from this column, and
    // showCalculated uses it to keep stored keys on recalculated rows.
    ui->lv1->setColumnHidden(ColId, true);

    // Attachments.
    ui->lv2->setColumnWidth(0, 150);
    ui->lv2->setColumnWidth(1, 200);
    // The hidden third column holds the text that eventFilter hands to showPicture for the current
    // attachment.
    ui->lv2->setColumnHidden(2, true);
    // Lets eventFilter see key releases in the attachment list, where Up, Down and Space change
    // the picture shown.
    ui->lv2->installEventFilter(this);

    // The tab order of the window.
    const QList<QWidget*> order{ui->dtpDate, ui->txtCaseNo, ui->txtParty, ui->chkAdvance, ui->txtActualBalance,
        ui->txtActualDC, ui->txtCaseBalance, ui->txtCaseDC, ui->txtDifferenceAmt, ui->txtDifferenceDC,
        ui->txtNoOfInstallments, ui->txtBalanceInstallments, ui->txtInterestRate, ui->txtIRR, ui->txtContingencyRate,
        ui->dtpDueDate, ui->dtpExpiryDate, ui->txtCostOfVehicle, ui->txtInitialHire, ui->txtDisbursment,
        ui->txtHireCharges, ui->txtContingencyDeposit, ui->cboCalculationMethod, ui->cmdCalculate, ui->txtFileCharges, ui->txtFOS,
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
    // Each call places one widget straight after its predecessor, so the pairs have to be linked
    // from front to back. Linking them in another order would break up parts of the chain already
    // made.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // With no focus policy neither widget takes focus by Tab or by a click, which keeps the chain
    // above among the entry controls.
    ui->MonthView1->setFocusPolicy(Qt::NoFocus);
    ui->SSTab1->setFocusPolicy(Qt::NoFocus);
}

// The ui holder is not a QObject, so no parent frees it. The widgets it points to are children of
// the window and go with the window.
frmOldCase::~frmOldCase()
{
    delete ui;
}

// ---------------------------------------------------------------------------
// Opening, new entry, refusals
// ---------------------------------------------------------------------------

void frmOldCase::opened()
{
    ui->MonthView1->setSelectedDate(QDate::currentDate());
    voucherwindows::ShowCurrentUser(ui->lblUserFullName, ui->lblPosition);
}

// Emptying the schedule also drops the installment ids in its hidden column. Otherwise a
// calculation for the next case would match rows by number in showCalculated and pick up the
// former case's keys.
void frmOldCase::clearOwnEntry()
{
    ui->lv1->clear();
    ui->lvwTemp->clear();
    ui->lvwTemp->hide();
}

// Index 0 of the method box is the effective rate and index 1 is "Flat"; showRecord and
// showTakeOver rely on the same two positions, so the items cannot be reordered alone.
void frmOldCase::beginOwnEntry()
{
    for (QLineEdit* side : {ui->txtActualDC, ui->txtCaseDC, ui->txtDifferenceDC})
        side->setText(QStringLiteral("D"));
    // A new case asks how it splits its hire charges; the effective rate
    // until the clerk picks another.
    ui->cboCalculationMethod->setCurrentIndex(0);
    ProposeEntryNumber();
}

// Serves both the base class setup and the check before a save. The order counts in the second
// use, since unreadableAmountBox reports the first bad box it meets.
QList<QLineEdit*> frmOldCase::amountBoxes() const
{
    return {ui->txtActualBalance, ui->txtCaseBalance, ui->txtDifferenceAmt, ui->txtNoOfInstallments,
        ui->txtBalanceInstallments, ui->txtInterestRate, ui->txtIRR, ui->txtContingencyRate, ui->txtCostOfVehicle,
        ui->txtInitialHire, ui->txtDisbursment, ui->txtHireCharges, ui->txtContingencyDeposit, ui->txtFileCharges,
        ui->txtFOS, ui->txtInsurancePrepaid, ui->txtAgreedValue, ui->txtGraceDays, ui->txtOverdueHireMoney,
        ui->txtInstallmentFirst, ui->txtInstallmentRest, ui->txtInsuranceAmount, ui->txtPremium,
        ui->txtOverdueLedger, ui->txtHireChargesFirst, ui->txtHireChargesRest, ui->txtFOSFirst, ui->txtFOSRest};
}

// Finds the first box whose text does not read as an amount, or gives nullptr when there is none.
// A blank box, or one with spaces only, passes, so a figure may be left out.
QLineEdit* frmOldCase::unreadableAmountBox() const
{
    for (QLineEdit* box : amountBoxes())
        if (!box->text().trimmed().isEmpty() && !amounts::ReadAmount(box->text()))
            return box;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Save, load, delete
// ---------------------------------------------------------------------------

void frmOldCase::SaveEntry()
{
    // Has to run before readRecord, which replaces an unreadable amount with 0 in several fields:
    // a mistyped rate in txtIRR would otherwise be saved as 0 without a word.
    if (QLineEdit* box = unreadableAmountBox()) {
        // The box may have been refused for its size or for its text, so the number is tested once
        // more to choose between the two messages.
        if (amounts::IsTooLarge(NumericValue(box->text())))
            msg::show(amounts::TooLargeMessage(), msg::Buttons::Ok, msg::Icon::Information, amounts::TooLargeTitle());
        else
            msg::show(kAmountMessage, msg::Buttons::Ok, msg::Icon::Information);
        // The tab comes forward first, because a box on a page that is not showing cannot take the
        // keyboard focus yet.
        ShowTabOf(box);
        box->setFocus();
        box->selectAll();
        return;
    }
    // A document taken back into its boxes, or typed and not added, is saved
    // with the case, never dropped.
    if (m_attachmentPanel->documentLeftInBoxesRefused())
        return;
    // Read once and kept const, so a second attempt after a confirmed question saves the same
    // figures that were checked.
    const OldCaseRecord record = readRecord();
    if (!passesCheck([&record] { return CheckOldCase(record); }))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool confirmed = false;
    SaveResult saved;
    // Runs twice at most. The first pass may raise the opening balance question; a Yes sets
    // confirmed and tries again, and a question raised with confirmed already set ends the save
    // instead of asking for ever.
    for (;;) {
        // The first handler that matches wins, so the one for std::exception has to stay last;
        // placed earlier it would also catch those of the specific types that derive from it.
        try {
            saved = SaveOldCase(record, confirmed);
            break;
        } catch (const OpeningBalanceQuestion& question) {
            // Override cursors stack, so the wait cursor is taken off before the question is shown
            // and a new one is set for the second attempt.
            QApplication::restoreOverrideCursor();
            if (confirmed || !msg::askYesNo(question.description()))
                return;
            confirmed = true;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } catch (const CaseRefused& refused) {
            QApplication::restoreOverrideCursor();
            showRefusal(refused.refusal());
            return;
        } catch (const records::ChangedByAnotherUser& refusal) {
            QApplication::restoreOverrideCursor();
            vouchers::ShowChangedByAnotherUser(refusal);
            return;
        } catch (const std::exception& e) {
            // Nothing was written: the entry stays as it was.
            QApplication::restoreOverrideCursor();
            msg::standardError(e);
            return;
        }
    }
    // Both numbers are handed on, the one in the record and the one the save returned, as the two
    // need not be equal.
    entrySaved(record.c.caseNo, saved.caseNo);
}

// False means that no record was found, and the boxes then keep what they had. An exception from
// the loading goes on to the caller.
bool frmOldCase::showStoredCase(qint64 voucherId)
{
    const std::optional<OldCaseRecord> stored = LoadOldCase(voucherId);
    if (stored)
        showRecord(*stored);
    return stored.has_value();
}

// Copies a stored record into the boxes. The order matters only at the end, where the schedule is
// built from the boxes filled before it.
void frmOldCase::showRecord(const OldCaseRecord& o)
{
    const CaseRecord& r = o.c;
    const auto num = [](QLineEdit* box, double value) { box->setText(PlainNumber(value)); };
    ui->txtTransactionType->setText(kOldCase);
    ui->txtPartyID->setText(QString::number(r.accountId));
    ui->txtParty->setText(r.accountName);
    ui->txtArticleID->setText(QString::number(o.articleId));
    // Any stored method other than the exact text "Flat", an empty one included, shows as the
    // first item.
    ui->cboCalculationMethod->setCurrentIndex(r.calculationMethod == QLatin1String("Flat") ? 1 : 0);
    showCommonRecord(r);
    num(ui->txtBalanceInstallments, o.balanceInstallments);
    // Each entry pairs two boxes with two members of the record, so o.*(f.amount) reads, for
    // instance, o.actualBalance for the first entry and o.caseBalance for the second.
    for (const TakeOverFigure& f : takeOverFigures()) {
        num(f.amountBox, o.*(f.amount));
        f.sideBox->setText(o.*(f.side));
    }
    // Must stay last: readBoxes takes the installment counts, rates and dates from the widgets, so
    // a box filled after this line would leave the schedule working with the former case's value.
    showSchedule(LoadedSchedule(readBoxes(), r.installments));
}

QList<frmOldCase::TakeOverFigure> frmOldCase::takeOverFigures() const
{
    using O = OldCaseRecord;
    // The one table that ties these figures to their boxes; showRecord, readRecord and
    // showTakeOver all walk it, so a new figure needs just one more entry. The last value is
    // wholeText: true makes readRecord use ReadAmount on the box, false makes it use NumericValue.
    return {{ui->txtActualBalance, &O::actualBalance, ui->txtActualDC, &O::actualDC, false},
        {ui->txtCaseBalance, &O::caseBalance, ui->txtCaseDC, &O::caseDC, true},
        {ui->txtDifferenceAmt, &O::differenceAmt, ui->txtDifferenceDC, &O::differenceDC, false}};
}

OldCaseRecord frmOldCase::readRecord() const
{
    OldCaseRecord o;
    CaseRecord& r = o.c;
    // Comes first so that the assignments below win for any field that both set.
    readCommonRecord(r);
    const auto num = [](const QLineEdit* box) { return NumericValue(box->text()); };
    // These boxes hold what was typed in full: the amount of the whole text.
    const auto amount = [](const QLineEdit* box) { return amounts::ReadAmount(box->text()).value_or(0); };
    // The pairs in the braces must share one type, so another box can join this loop only if its
    // field has the same type as these three.
    for (const auto& [box, field] : {std::pair{ui->txtIRR, &CaseRecord::irr},
             std::pair{ui->txtGraceDays, &CaseRecord::graceDays},
             std::pair{ui->txtInstallmentFirst, &CaseRecord::installmentFirst}})
        r.*field = amount(box);
    r.transactionType = kOldCase;
    r.calculationMethod = ui->cboCalculationMethod->currentText();
    // The account is saved by the key in the id box, not by looking up the name. This is why
    // typing over a chosen name has to drop the choice.
    r.accountId = qint64(num(ui->txtPartyID));
    r.accountName = ui->txtParty->text();
    o.articleId = qint64(num(ui->txtArticleID));
    o.balanceInstallments = num(ui->txtBalanceInstallments);
    for (const TakeOverFigure& f : takeOverFigures()) {
        o.*(f.amount) = f.wholeText ? amount(f.amountBox) : num(f.amountBox);
        o.*(f.side) = f.sideBox->text();
    }
    // Reads the list rather than a kept copy, so ticks the clerk has changed since the last
    // calculation count.
    r.installments = TickedInstallments(readSchedule());
    return o;
}

// ---------------------------------------------------------------------------
// Figures and schedule
// ---------------------------------------------------------------------------

OldCaseBoxes frmOldCase::readBoxes() const
{
    // The figures stay text here, so the calculating functions get exactly what was typed and
    // showBoxes can tell whether a box really changed.
    OldCaseBoxes b;
    b.disbursment = ui->txtDisbursment->text();
    b.noOfInstallments = ui->txtNoOfInstallments->text();
    b.hireCharges = ui->txtHireCharges->text();
    b.contingencyDeposit = ui->txtContingencyDeposit->text();
    b.interestRate = ui->txtInterestRate->text();
    b.contingencyRate = ui->txtContingencyRate->text();
    b.irr = ui->txtIRR->text();
    b.calculationMethod = ui->cboCalculationMethod->currentText();
    b.agreedValue = ui->txtAgreedValue->text();
    b.installmentFirst = ui->txtInstallmentFirst->text();
    b.installmentRest = ui->txtInstallmentRest->text();
    b.hireChargesFirst = ui->txtHireChargesFirst->text();
    b.hireChargesRest = ui->txtHireChargesRest->text();
    b.balanceInstallments = ui->txtBalanceInstallments->text();
    b.balanceDate = ui->dtpDate->date();
    b.firstDueDate = ui->dtpDueDate->date();
    b.expiryDate = ui->dtpExpiryDate->date();
    // The one value here that does not come from a widget. If it cannot be fetched, the error is
    // shown, depositInBooks keeps its initial value and the caller still gets all the box texts.
    try {
        b.depositInBooks = refunds::OldCaseDepositInBooks(qint64(NumericValue(ui->txtVoucherID->text())));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    return b;
}

// Writes back the text boxes of a calculation. The method and the three dates in OldCaseBoxes are
// not written, so showTakeOver sets the ones it needs itself.
void frmOldCase::showBoxes(const OldCaseBoxes& b)
{
    // QLineEdit::setText moves the caret to the end and clears selection and undo history even for
    // equal text. As installmentFirstReleased comes through here while the clerk types, skipping
    // equal text keeps the caret in place: a digit put into the middle of 1500 leaves it there.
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

// Rebuilds the list from nothing, ticks and ids included. A caller that wants anything from the
// old rows has to read them before this call.
void frmOldCase::showSchedule(const QList<OldCaseRow>& rows)
{
    ui->lv1->clear();
    QList<QTreeWidgetItem*> items;
    for (const OldCaseRow& r : rows) {
        // The texts must follow the column enum. An id of 0 means the row has no stored
        // installment and is written as an empty key.
        auto* item = new QTreeWidgetItem({r.number, r.date, r.value, r.interest, r.conti, r.principle, r.balance,
            r.installmentId == 0 ? QString() : QString::number(r.installmentId)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ColNo, r.ticked ? Qt::Checked : Qt::Unchecked);
        // Every row's amounts read alike, grouped with two decimals; the
        // row's own figures stay beside them for the totals and the save.
        for (int c = ColValue; c <= ColBalance; ++c) {
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            // Taken before the text is replaced: a figure of 1234.567 is shown with two decimals,
            // while the user role keeps 1234.567 for readSchedule.
            const QString own = item->text(c);
            item->setData(c, Qt::UserRole, own);
            // A blank figure stays blank instead of turning into a formatted zero.
            if (!own.trimmed().isEmpty())
                item->setText(c, rounding::formatGrouped(NumericValue(own), 2));
        }
        items << item;
    }
    // The tree takes ownership of the items here, and its next clear() deletes them.
    ui->lv1->addTopLevelItems(items);
    // Comes after the rows are in, since showTotals reads them back from the list.
    showTotals();
}

// Turns the list back into rows, in the order shown and with unticked rows included; leaving those
// out is up to the caller.
QList<OldCaseRow> frmOldCase::readSchedule() const
{
    QList<OldCaseRow> rows;
    for (int i = 0; i < ui->lv1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui->lv1->topLevelItem(i);
        // Prefers the figure kept under the user role and falls back to the shown text for a cell
        // that has none. Reading the shown text throughout would save rounded amounts.
        const auto own = [item](int c) {
            const QVariant v = item->data(c, Qt::UserRole);
            return v.isValid() ? v.toString() : item->text(c);
        };
        OldCaseRow r;
        r.number = item->text(ColNo);
        r.date = item->text(ColDate);
        r.value = own(ColValue);
        r.interest = own(ColInterest);
        r.conti = own(ColConti);
        r.principle = own(ColPrinciple);
        r.balance = own(ColBalance);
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
    const std::pair<OldCaseBox, QLineEdit*> boxes[] = {{OldCaseBox::NoOfInstallments, ui->txtNoOfInstallments},
        {OldCaseBox::HireCharges, ui->txtHireCharges}, {OldCaseBox::Disbursment, ui->txtDisbursment},
        {OldCaseBox::BalanceInstallments, ui->txtBalanceInstallments},
        {OldCaseBox::InstallmentFirst, ui->txtInstallmentFirst}};
    // The fallback when the refusal names a box outside the table, so the message still has a box
    // to point to.
    QLineEdit* box = ui->txtNoOfInstallments;
    for (const auto& [named, control] : boxes)
        if (named == r.box)
            box = control;
    showFigureRefusal(r.text, r.title, box);
}

void frmOldCase::showCalculated(const OldCaseBoxes& b, const OldCaseSchedule& s)
{
    showBoxes(b);
    // The keys of stored installments stay with their numbers.
    QList<OldCaseRow> rows = s.rows;
    // Has to be read before showSchedule clears the list. If the old row "3" carries id 91, the
    // new row "3" gets 91 too; a new row whose number matches no stored row keeps the id it came
    // with.
    const QList<OldCaseRow> before = readSchedule();
    for (OldCaseRow& row : rows)
        for (const OldCaseRow& old : before)
            if (old.installmentId != 0 && old.number == row.number)
                row.installmentId = old.installmentId;
    showSchedule(rows);
}

// Tries the take-over from the year before first and calculates from the boxes only if there is
// none. Both ways work on the local copy b, so a refusal or an error leaves the window as it was.
void frmOldCase::cmdCalculateClick()
{
    OldCaseBoxes b = readBoxes();
    OldCaseSchedule s;
    // A running case of the year before under this party and number is
    // taken over as that year leaves it.
    std::optional<TakeOverFill> fill;
    try {
        fill = FillTakeOver(qint64(NumericValue(ui->txtPartyID->text())), ui->txtCaseNo->text().trimmed(), b);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    if (fill) {
        showTakeOver(*fill);
        return;
    }
    // A returned value is a refusal; without one, b and s hold the finished figures and rows.
    if (const auto r = CalculateOldCase(b, s)) {
        showPlanRefusal(*r);
        return;
    }
    showCalculated(b, s);
}

void frmOldCase::showTakeOver(const TakeOverFill& fill)
{
    // The method and the two dates are set here because showBoxes, reached through showCalculated,
    // does not write them.
    ui->cboCalculationMethod->setCurrentIndex(fill.flat ? 1 : 0);
    ui->txtContingencyDeposit->setText(fill.boxes.contingencyDeposit);
    setPickerDate(ui->dtpDueDate, fill.boxes.firstDueDate);
    setPickerDate(ui->dtpExpiryDate, fill.boxes.expiryDate);
    OldCaseSchedule s;
    s.rows = fill.rows;
    showCalculated(fill.boxes, s);
    // A throwaway record: it carries the six values only so that the loop below can go through the
    // same table as showRecord. Its other fields are not used.
    OldCaseRecord figures;
    figures.actualBalance = fill.actualBalance;
    figures.actualDC = fill.actualDC;
    figures.caseBalance = fill.caseBalance;
    figures.caseDC = fill.caseDC;
    figures.differenceAmt = fill.differenceAmt;
    figures.differenceDC = fill.differenceDC;
    for (const TakeOverFigure& f : takeOverFigures()) {
        f.amountBox->setText(PlainNumber(figures.*(f.amount)));
        f.sideBox->setText(figures.*(f.side));
    }
}

// Works out the schedule again after a key in the first installment's box. The result goes through
// showCalculated, so ids of stored rows survive this way as well.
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
    // When no expiry date can be given for the due date and count, the picker keeps its date.
    if (const auto expiry = OldCaseExpiryDate(ui->dtpDueDate->date(), ui->txtNoOfInstallments->text()))
        setPickerDate(ui->dtpExpiryDate, *expiry);
}

// ---------------------------------------------------------------------------
// Type-ahead pick list
// ---------------------------------------------------------------------------

QLineEdit* frmOldCase::pickBox(int kind) const
{
    // Sources without a box of their own, such as kNone and kNewButton, give nullptr;
    // FillTypeAheadList and pickRow stop on that.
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
    // Also answers whether a kind has keys at all. nullptr means plain names, and then the list
    // has one column, pickRow stores no id and Backspace does not lead back to the box.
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
    // The typed text reaches the query only as a bound value, never as part of the SQL.
    const QString pattern = masternames::likeName(box->text());
    QString sql;
    QVariantList values{pattern};
    QString heading;
    // The accounts of the groups and of every group below them, at any depth.
    const auto accountsOf = [&](const QList<qint64>& groups) {
        // The group query comes with its own bound values, so they replace the single pattern set
        // above; the SQL and the values have to change together or the placeholders would not
        // match.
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
    // Just the four kinds without an id box get here, since a kind with no box has returned at the
    // top.
    default: {
        // The column is one of four fixed names, never typed text.
        const QString column = kind == kMake ? QStringLiteral("Make")
            : kind == kDealer                ? QStringLiteral("DealerName")
            : kind == kInsurance             ? QStringLiteral("InsuranceCompany")
                                             : QStringLiteral("AgentName");
        // A column name cannot be bound as a value, so it is put into the text. arg() replaces all
        // three %1 marks at once, giving for example SELECT DISTINCT Make FROM Voucher WHERE Make
        // LIKE ? and so on.
        sql = QStringLiteral("SELECT DISTINCT %1 FROM Voucher WHERE %1 LIKE ? ESCAPE '\\' ORDER BY %1").arg(column);
        heading = kind == kMake ? QStringLiteral("Make")
            : kind == kDealer   ? QStringLiteral("Dealer")
            : kind == kInsurance ? QStringLiteral("Insurance Co.")
                                 : QStringLiteral("Agent");
        break;
    }
    }
    // Tells pickRow which box the rows belong to, as the one list is shared by all kinds.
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
    // Setting eleven labels gives the list at least eleven columns, the same number the loop below
    // shows or hides; the two have to change together.
    QStringList headers(11, QString());
    if (master) {
        headers[0] = QStringLiteral("ID");
        headers[1] = heading;
    } else {
        headers[0] = heading;
    }
    list->setHeaderLabels(headers);
    // One column stays in view: for a kind with keys that is column 1, the name, with the key
    // hidden in column 0; for plain names it is column 0.
    for (int c = 0; c < 11; ++c)
        list->setColumnHidden(c, master ? c != 1 : c != 0);
    list->show();
    picklists::HighlightMatch(box, list);
}

// Enter takes a match only if the list was last filled for this same box, as the rows might
// otherwise be another box's. Right is left out of that, because in a text box it also just moves
// the caret.
void frmOldCase::HandleTypeAheadKey(int source, int key)
{
    // Errors are shown here rather than passed on, since this runs during key handling and Qt does
    // not support exceptions travelling through its event delivery.
    try {
        if (key == Qt::Key_Down) {
            if (ui->lvwTemp->isVisible()) {
                // Without a current row, Enter in the list would do nothing, as pickRow returns
                // when there is none; so the first row is made current.
                if (!ui->lvwTemp->currentItem() && ui->lvwTemp->topLevelItemCount() > 0)
                    ui->lvwTemp->setCurrentItem(ui->lvwTemp->topLevelItem(0));
                ui->lvwTemp->setFocus();
            }
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Right) {
            // The blank boxes are dealt with before the match below, so Enter in an empty party or
            // payment box does not take whichever row is highlighted.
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
        } else {
            // Remaining keys go on with the kind of master that suits the box: accounts for party
            // and payment, articles for the article, none for the others.
            caseFunctionKey(key,
                source == kParty || source == kPaymentMode ? Master::Account
                    : source == kArticle                   ? Master::Article
                                                           : Master::None,
                source == kNewButton);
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
    // Rows without a current one leave the box as it is, and the list stays open.
    QTreeWidgetItem* item = list->currentItem();
    if (!item)
        return;
    if (QLineEdit* id = pickIdBox(kind)) {
        const QString key = item->text(0), name = item->text(1);
        // setText does not emit textEdited, so filling the boxes from here does not set off the
        // refill connected in the constructor.
        id->setText(key);
        box->setText(name);
        list->hide();
    } else {
        box->setText(item->text(0));
    }
    // If this focus change leads to boxFocused, the list is filled anew and its old items are
    // deleted, so item must not be used below this line.
    box->setFocus();
    box->selectAll();
}

// True means the key is used up. Keys not named here, such as Up, Down and letters, go on to the
// list itself.
bool frmOldCase::listKey(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pickRow();
        // pickRow has just put the focus on the box, so this moves on from the box and not from
        // the list. Swapping the two calls would change where the clerk ends up.
        voucherwindows::TabFromFocus(this);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Space:
        pickRow();
        return true;
    case Qt::Key_F3:
        // Replays the key for the control the clerk came from, so F3 in the list acts on the same
        // kind of master as F3 in that box.
        HandleTypeAheadKey(m_pickKeySource, Qt::Key_F3);
        return true;
    case Qt::Key_Backspace:
        // The id box is tested only to tell whether the kind has keys; the focus goes to the name
        // box. Backspace is used up in either case.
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
    // Keys may be reported for the list or for a widget inside it, such as its viewport, so both
    // count as the list.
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
        // Kept for listKey, which needs to know the control after the focus has moved into the
        // list.
        m_pickKeySource = source;
        HandleTypeAheadKey(source, key->key());
        // The call above has moved the focus into the list, so the key has done its work and must
        // not act on the box as well.
        if (key->key() == Qt::Key_Down && ui->lvwTemp->hasFocus())
            return true;
        if (key->key() == Qt::Key_F2 || key->key() == Qt::Key_F3)
            return true;
    } else if (key->key() == Qt::Key_F2 || key->key() == Qt::Key_F3) {
        // Away from the pick boxes and the New button these two keys are swallowed and do nothing.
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

void frmOldCase::showRefusedRow(int row)
{
    // The row counts ticked rows only, from 0. With rows 2 and 4 of four ticked, row 1 selects the
    // fourth. The tick is tested before ++ticked, so unticked rows do not move the count; a row
    // beyond the ticked ones selects nothing.
    int ticked = -1;
    for (int i = 0; i < ui->lv1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ui->lv1->topLevelItem(i);
        if (item->checkState(ColNo) == Qt::Checked && ++ticked == row) {
            ui->lv1->setCurrentItem(item);
            ui->lv1->scrollToItem(item);
            return;
        }
    }
}

// Unlike showRefusedRow, this looks for the installment's own number among all rows, ticked or
// not, and stops at the first one equal to it.
void frmOldCase::showRefusedInstallment(double number)
{
    for (int i = 0; i < ui->lv1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ui->lv1->topLevelItem(i);
        if (NumericValue(item->text(ColNo)) == number) {
            ui->lv1->setCurrentItem(item);
            ui->lv1->scrollToItem(item);
            return;
        }
    }
}

// Fills the list with the box's present text as the pattern, which also makes this box the owner
// of the list before a key is pressed.
void frmOldCase::boxFocused(QLineEdit* box)
{
    for (int kind : {kParty, kPaymentMode, kArticle, kMake, kDealer, kInsurance, kAgent})
        if (box == pickBox(kind))
            FillTypeAheadList(kind);
}

bool frmOldCase::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
        // Focus lost to another window does not count as leaving the date, so switching windows
        // does not overwrite an expiry date the clerk has set.
        if (watched == ui->dtpDueDate && !voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason()))
            dueDateLeft();
        break;
    case QEvent::KeyRelease:
        // Acts on release because the box does not hold the new character yet when the key goes
        // down. Releases repeated by a held key are skipped, so the schedule is worked out once,
        // at the real release.
        if (watched == ui->txtInstallmentFirst && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            installmentFirstReleased();
        else if (watched == ui->lv2) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            // By the time of the release the list has moved its current row, so the picture fits
            // the new row. The test for a current row covers an empty list.
            if ((k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Space) && ui->lv2->currentItem())
                m_attachmentPanel->showPicture(ui->lv2->currentItem()->text(2));
        }
        break;
    default: break;
    }
    // Reached by every event, since no case above returns; the base class still has its own
    // handling to do for the same widgets.
    return CaseEntryWindow::eventFilter(watched, event);
}
