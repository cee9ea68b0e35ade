#pragma once
// The boxes the new and the running case windows share. Both forms name a
// box after the case field it shows, so one list, built from either form,
// moves those fields between the record and the controls; each window keeps
// the boxes of its own (combos, ids, its side figures) and its reminder rule.

#include "cases/CaseRecord.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QList>

namespace cases {

struct CaseBoxes {
    struct Number {
        QLineEdit* box;
        double CaseRecord::*field;
    };
    struct Text {
        QLineEdit* box;
        QString CaseRecord::*field;
    };
    struct Flag {
        QCheckBox* box;
        bool CaseRecord::*field;
    };
    struct Reminder {
        QCheckBox* box;
        QDateEdit* picker;
        ReminderDate CaseRecord::*field;
    };
    // A name box: a list with typed text in one window, a type-ahead box in
    // the other.
    struct Name {
        QWidget* box;
        QString CaseRecord::*field;
    };
    QList<Number> numbers;
    QList<Text> texts;
    QList<Flag> flags;
    QList<Reminder> reminders;
    QList<Name> names;
};

// The name boxes of the article, its make and model, the dealer, the
// insurance company and agent, and the guarantors' cities.
QList<CaseBoxes::Name> CaseNameBoxes(QWidget* article, QWidget* make, QWidget* model, QWidget* dealer,
    QWidget* insurance, QWidget* agent, QWidget* city1, QWidget* city2);

// Numbers as plain numbers, texts and names as they stand, flags as ticks;
// the reminders are left to the window.
void ShowCaseBoxes(const CaseBoxes& boxes, const CaseRecord& r);
void ReadCaseBoxes(const CaseBoxes& boxes, CaseRecord& r);

template <class Form>
CaseBoxes CommonCaseBoxes(Form* ui)
{
    using R = CaseRecord;
    return CaseBoxes{
        {
            {ui->txtNoOfInstallments, &R::noOfInstallments},
            {ui->txtInterestRate, &R::interestRate},
            {ui->txtIRR, &R::irr},
            {ui->txtContingencyRate, &R::contingencyRate},
            {ui->txtCostOfVehicle, &R::costOfVehicle},
            {ui->txtInitialHire, &R::initialHire},
            {ui->txtDisbursment, &R::disbursment},
            {ui->txtHireCharges, &R::hireCharges},
            {ui->txtFileCharges, &R::fileCharges},
            {ui->txtFOS, &R::fos},
            {ui->txtInsurancePrepaid, &R::insurancePrepaid},
            {ui->txtContingencyDeposit, &R::contingencyDeposit},
            {ui->txtAgreedValue, &R::agreedValue},
            {ui->txtGraceDays, &R::graceDays},
            {ui->txtOverdueHireMoney, &R::overdueHireMoney},
            {ui->txtOverdueLedger, &R::overdueLedger},
            {ui->txtInstallmentFirst, &R::installmentFirst},
            {ui->txtInstallmentRest, &R::installmentRest},
            {ui->txtHireChargesFirst, &R::hireChargesFirst},
            {ui->txtHireChargesRest, &R::hireChargesRest},
            {ui->txtFOSFirst, &R::fosFirst},
            {ui->txtFOSRest, &R::fosRest},
            {ui->txtInsuranceAmount, &R::insuranceAmount},
            {ui->txtPremium, &R::premium},
        },
        {
            {ui->txtGName1, &R::gName1},
            {ui->txtGAddress1, &R::gAddress1},
            {ui->txtGOccupation1, &R::gOccupation1},
            {ui->txtGPhone1, &R::gPhone1},
            {ui->txtGMobile1, &R::gMobile1},
            {ui->txtGname2, &R::gName2},
            {ui->txtGAddress2, &R::gAddress2},
            {ui->txtGOccupation2, &R::gOccupation2},
            {ui->txtGPhone2, &R::gPhone2},
            {ui->txtGMobile2, &R::gMobile2},
            {ui->txtEngineNo, &R::engineNo},
            {ui->txtChasisNo, &R::chasisNo},
            {ui->txtKeyNo, &R::keyNo},
            {ui->txtVehicleNo, &R::vehicleNo},
            {ui->txtRCPosition, &R::rcPosition},
            {ui->txtDistt, &R::distt},
            {ui->txtParked, &R::parked},
            {ui->txtInsuranceCoverNote, &R::insuranceCoverNote},
            {ui->txtPolicyNo, &R::policyNo},
            {ui->txtPermitNo, &R::permitNo},
            {ui->txtNature, &R::nature},
            {ui->txtRoute, &R::route},
            {ui->txtAccidentDate, &R::accidentDate},
            {ui->txtClaimReceivedOn, &R::claimReceivedOn},
        },
        {
            {ui->chkServiceTax, &R::serviceTax},
            {ui->chkAdvance, &R::advance},
            {ui->chkNewArticle, &R::newArticle},
            {ui->chkEndorsed, &R::endorsed},
            {ui->chkIncludeDP, &R::includeDP},
        },
        {
            {ui->chkClearanceDate, ui->dtpClearanceDate, &R::clearanceDate},
            {ui->chkEndorsedDate, ui->dtpEndorsedDate, &R::endorsedDate},
            {ui->chkReposessionDate, ui->dtpRepossessionDate, &R::reposessionDate},
            {ui->chkReleaseDate, ui->dtpReleaseDate, &R::releaseDate},
            {ui->chkRenewalDate, ui->dtpRenewalDate, &R::renewalDate},
            {ui->chkValidUpto, ui->dtpValidUpto, &R::permitValidUpto},
            {ui->chkFitnessPassedUpto, ui->dtpFitnessPassedUpto, &R::fitnessPassedUpto},
            {ui->chkRemindRoadTaxPaidUpto, ui->dtpRoadTaxPaidUpto, &R::roadTaxPaidUpto},
        },
        {}, // the names: each window's own boxes (CaseNameBoxes)
    };
}

// Shows the date in the picker, widening the picker's range to take it; an
// invalid date leaves the picker as it is.
void ShowPickerDate(QDateEdit* picker, const QDate& date);

// The reminder pickers whose box is not ticked show the case date: when the
// case date changes and (ShowCaseDateInReminders) when the window sets its
// dates. A tick so starts from the case's own date, never from an earlier
// case's; a box cleared keeps the date its picker shows.
void RemindersFollowCaseDate(const CaseBoxes& boxes, QDateEdit* caseDate);
void ShowCaseDateInReminders(const CaseBoxes& boxes, const QDate& date);

// The dates a case window starts with: the case date at the last voucher's,
// the other pickers at the last transaction's. A failure to read them shows
// the standard error box and leaves the pickers as they are.
void SetDefaultCaseDates(QDateEdit* caseDate, const QList<QDateEdit*>& others);

} // namespace cases
