#pragma once
// The finance figures and the installment schedule of a running (old) case,
// worked on the texts of the old-case window's boxes: each procedure reads
// the numbers its boxes hold (the leading number of the text, 0 for none)
// and writes its results back as the window shows them, "0.000", "0.00" or
// plain (vouchers::PlainNumber). The window copies its boxes into
// OldCaseBoxes, calls a procedure and copies the boxes back; nothing here
// touches the database.
//
// Symbols: D the disbursement, N the number of installments, HC the hire
// charges, CD the contingency deposit, AV the agreed value, B the balance
// installments (the ones still to be paid). The hire charges are split as
// the case was made: "Flat" gives every installment HC / N, as a new case's
// flat schedule does; otherwise the schedule is the effective-rate one: the
// hire-charge part of installment k is the interest
// in period k of the level annuity that repays D in N months at the monthly
// rate r = Rate(N, -P, D), P = (D + HC") / N with HC" the hire charges of
// the flat rate as the rate box shows it (3 decimals). The contingency part
// of every row is CD / N where the books hold the case's deposit, else 0
// (nothing of it is collected), the principal the installment less both
// parts. Every amount of a row is whole paise, as in a new case's plan: the
// hire-charge parts are rounded on their running total, the contingency
// part is CD / N rounded, and the principal takes the rest of the
// installment, so that each row adds up to its installment; the last row of
// the schedule in use takes the rest of HC and the capital left, and its
// installment takes up the paise that rounding First and Rest left against
// D + HC, so that the columns add up to D + HC, HC and D (the last row adds
// up too unless the rows carry a contingency part, which the installments do
// not repay).
//
// Refused (nothing changes, the message names the box to go back to):
// N = 0 ("Installments not entered"), HC = 0 ("Hire Charges not entered"),
// and outside what the figures allow: D = 0, N not a whole number from 2 to
// kMaxInstallments, B not a whole number from 0 to N, or installments that
// do not repay D at any rate.

#include "cases/PlanBoxes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cases {

struct OldCaseBoxes {
    QString disbursment;          // txtDisbursment          D
    QString noOfInstallments;     // txtNoOfInstallments     N
    QString hireCharges;          // txtHireCharges          HC
    QString contingencyDeposit;   // txtContingencyDeposit   CD
    QString interestRate;         // txtInterestRate         flat hire-charge rate, % a year
    QString contingencyRate;      // txtContingencyRate      flat contingency rate, % a year
    QString irr;                  // txtIRR                  effective rate, % a year
    QString calculationMethod;    // cboCalculationMethod    "Flat": HC / N in every row; else the effective rate
    QString agreedValue;          // txtAgreedValue          AV
    QString installmentFirst;     // txtInstallmentFirst
    QString installmentRest;      // txtInstallmentRest
    QString hireChargesFirst;     // txtHireChargesFirst (hidden)
    QString hireChargesRest;      // txtHireChargesRest (hidden)
    QString balanceInstallments;  // txtBalanceInstallments  B
    QDate balanceDate;            // dtpDate
    QDate firstDueDate;           // dtpDueDate
    QDate expiryDate;             // dtpExpiryDate
    // The books hold the case's deposit (refunds::OldCaseDepositInBooks):
    // its installments show a contingency part.
    bool depositInBooks = true;
};

// The box a refusal sends the focus back to.
enum class OldCaseBox { NoOfInstallments, HireCharges, Disbursment, BalanceInstallments, InstallmentFirst };

struct OldCaseRefusal {
    QString title; // shown with the information icon and an OK button
    QString text;
    OldCaseBox box = OldCaseBox::NoOfInstallments;
};

// One row of the schedule list lv1, as its cells show it: row 1's amounts
// plain, every later row's "0.00"; the date "dd-MM-yyyy". installmentId is
// the stored key of the installment (the hidden "ID" column), 0 for a row
// not stored yet.
struct OldCaseRow {
    QString number;     // "EMI No."
    QString date;       // "Date"
    QString value;      // "Value"
    QString interest;   // "Interest "
    QString conti;      // "Conti"
    QString principle;  // "Principle"
    QString balance;    // "Inv. Balance."
    qint64 installmentId = 0;
    bool ticked = false;
};

// The hidden totals txtX1 to txtX4 of "Value", "Interest ", "Conti" and
// "Principle" over every row, ticked or not: each the exact sum of the
// cells in whole paise, written "0.00".
struct OldCaseTotals {
    QString value, interest, conti, principle;
};
OldCaseTotals OldCaseScheduleTotals(const QList<OldCaseRow>& rows);

struct OldCaseSchedule {
    std::optional<OldCaseRefusal> refusal; // set: no rows, the list stays as it was
    QList<OldCaseRow> rows;
    OldCaseTotals totals;
};

// The button "Calculate": refuses N = 0, then HC = 0, then the figures
// outside what the plan allows; otherwise writes the contingency rate and
// the flat rate ("0.000"), AV = D + HC + CD, the effective rate (from the
// unrounded flat rate, rounded to 2 decimals), First and Rest of the
// installments, which repay D + HC as a new case's do (a typed First stays,
// Rest = (D + HC - First) / (N - 1); an empty First, or one equal to Rest as
// an earlier calculation left them, makes both (D + HC) / N)
// and the hire charges per installment HC / N, and builds the schedule.
// On a refusal the boxes are left as they were.
std::optional<OldCaseRefusal> CalculateOldCase(OldCaseBoxes& boxes, OldCaseSchedule& schedule);

// A key released in the first installment: Rest = (D + HC - First) / (N - 1),
// the hire charges per installment, then the schedule. Refused (boxes and
// list unchanged) while the figures lie outside what the plan allows.
std::optional<OldCaseRefusal> RecalculateRestInstallment(OldCaseBoxes& boxes, OldCaseSchedule& schedule);

// The schedule the boxes give, with the last B rows ticked. Rows 2 to N - 1
// carry the running balance; the last row takes the rest of the hire
// charges and the capital left, ends on "0.00", and its installment takes up
// the paise the rounding of the installments left.
OldCaseSchedule BuildOldCaseSchedule(const OldCaseBoxes& boxes);

// The date of installment k (1 for the first): the first due date plus
// k - 1 calendar months, always counted from the first due date.
QDate OldCaseDueDate(const QDate& firstDueDate, int k);

// The expiry date that leaving the first-due-date picker sets: the first due
// date plus N - 1 months (N as the box reads, rounded to a whole number; an
// empty count gives one month before). Nothing when it would fall outside
// the dates a picker takes: the expiry date is then left as it was.
std::optional<QDate> OldCaseExpiryDate(const QDate& firstDueDate, const QString& noOfInstallments);

// ---------------------------------------------------------------------------
// Further calculations and schedules of the same family
// ---------------------------------------------------------------------------

// The two flat rates ("0.000") and AV = D + HC, without the contingency.
std::optional<OldCaseRefusal> CalculateOldCaseRates(OldCaseBoxes& boxes);

// CalculateOldCaseRates, the effective rate from the flat rate as shown,
// First and Rest, the hire charges per installment, the first due date one
// month and the expiry date N + 1 months after the balance date, then the
// schedule.
std::optional<OldCaseRefusal> CalculateOldCasePlan(OldCaseBoxes& boxes, OldCaseSchedule& schedule);

// The contingency deposit from the contingency rate ("0.00"), the flat rate
// (plain, unrounded), the contingency rate again ("0.00"), the hire charges
// from both rates (plain) and AV = D + HC.
std::optional<OldCaseRefusal> CalculateChargesFromRates(OldCaseBoxes& boxes);

// A schedule whose rate is worked out on the installment net of the
// contingency, P = (D + HC - CD) / N, with every row after the first
// following the middle-row rule (the last balance need not come to 0).
// Ticks the last B rows.
OldCaseSchedule BuildOldCaseScheduleLessContingency(const OldCaseBoxes& boxes);

// BuildOldCaseSchedule's rate, every row after the first following the
// middle-row rule, and no row ticked.
OldCaseSchedule BuildOldCaseScheduleWithoutTicks(const OldCaseBoxes& boxes);

} // namespace cases
