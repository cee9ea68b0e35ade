#pragma once
// The finance calculation of a case ("Calculate" in the case window) and the
// recomputation of the further installment while a first installment is
// typed. Pure functions over the boxes' numbers (PlanBoxes): they return the
// texts to write into the boxes and the schedule rows, and never show a
// message; the window writes the texts, fills the grid and shows a refusal.
//
// The calculation, with every box read as the window reads it:
//  1. N must be a whole number from 1 to kMaxInstallments; hire charges or a
//     rate must be given; the loan amount must not be 0; a first installment
//     may be typed only when there are further installments.
//  2. Typed hire charges win: the rate R* = HC / P / (N / 12) * 100 goes into
//     the rate box rounded to 3 decimals ("0.000"). Otherwise R* = R and the
//     hire charges R / 12 * P * N / 100 go into their box rounded to 2
//     decimals ("0.00").
//  3. Contingency rate CD / P / (N / 12) * 100, rounded to 3 decimals ("0.000").
//  4. Agreed value P + HC + CD (HC as its box now reads), written plain.
//  5. Effective rate: the monthly rate at which N level installments of
//     (P + H*) / N repay P, H* = P * R* * (N / 12) / 100 (unrounded R*);
//     the "IRR (%)" box gets 1200 times it rounded to 2 decimals, plain.
//  6. F = 0: first and further installment (P + HC - A) / N; else the first
//     stays as typed and the further one is (P + HC - A - F) / (N - 1); both
//     rounded to 2 decimals, plain. The contingency is not in them.
//  7. Hire charges per installment HC / N, rounded to 2 decimals, plain, into
//     both the first and the rest box.
//  8. The schedule of the method (InstallmentSchedule.h) over the boxes as
//     they now read; another method leaves the grid as it is.
//  9. A new case gets the expiry date D plus N - 1 months.
// Rounding to decimals takes a half to the even neighbour (rounding::
// roundHalfEven); "0.00" and "0.000" only shape the text.
//
// Copying the cost of the vehicle and the loan amount into the scheme and
// recomputing the scheme totals stay with the window, before it calls this.

#include "cases/CaseDates.h"
#include "cases/InstallmentSchedule.h"
#include "cases/PlanBoxes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace cases {

struct PlanCalculation {
    // Set: nothing below is valid and the window writes nothing (the boxes
    // and the grid keep what they showed).
    std::optional<PlanRefusal> refusal;

    // Box texts; an empty text leaves its box as it is.
    QString interestRate;              // txtInterestRate, only when hire charges were typed
    QString hireCharges;               // txtHireCharges, only when they were derived
    QString contingencyRate;           // txtContingencyRate
    QString agreedValue;               // txtAgreedValue
    QString effectiveRate;             // txtIRR
    QString firstInstallment;          // txtInstallmentFirst, only when it was 0
    QString restInstallment;           // txtInstallmentRest
    QString hireChargesPerInstallment; // txtHireChargesFirst and txtHireChargesRest
    QDate expiryDate;                  // dtpExpiryDate; invalid for a stored case (keep it)

    double monthlyRate = 0;            // the effective monthly rate, unrounded
    bool scheduleBuilt = false;        // false: the method builds nothing, keep the grid
    QList<ScheduleRow> schedule;       // the grid's new rows
    PlanBoxes boxes;                   // the boxes as they read once the texts are written
};

PlanCalculation CalculateInstallmentPlan(const PlanBoxes& boxes);

// The first-installment adjustment, run by every key released in the first
// installment box. With the rate box empty it does nothing (`ran` false).
// Otherwise the further installment (AV - F) / (N - 1) and the hire charges
// per installment HC / N, both rounded to 2 decimals and written plain, and
// the schedule of the method over the boxes with that further installment.
// Refused (nothing to write): N not a whole number from 2 to
// kMaxInstallments (a plan of one installment has no further installment),
// or a schedule the builder refuses. The adjustment runs key by key, so the
// window may leave such a refusal unshown.
struct RestInstallment {
    bool ran = false;
    std::optional<PlanRefusal> refusal;
    QString restInstallment;           // txtInstallmentRest
    QString hireChargesPerInstallment; // txtHireChargesFirst and txtHireChargesRest
    bool scheduleBuilt = false;
    QList<ScheduleRow> schedule;
};

RestInstallment RecomputeRestInstallment(const PlanBoxes& boxes);

// The expiry date of a plan is ExpiryDate of cases/CaseDates.

} // namespace cases
