#pragma once
// The installment schedule of a case: the rows the schedule grid shows, their
// column totals and the plan check of the case's save.
//
// Both builders make one row per installment from the boxes (PlanBoxes):
// - flat: every installment carries the same hire charges, HC / N;
// - effective rate: installment k carries the interest part of payment k of
//   the level annuity that repays P in N months at the effective monthly
//   rate behind the rate box (R as the box shows it), so early installments
//   carry more hire charges and less principal; the last installment carries
//   the rest of the hire charges HC, so that the parts add up to them (the
//   box's rate, rounded to 3 decimals when HC was typed, may give an annuity
//   a little off HC). The interest parts keep their digits at any rate
//   (EffectiveRate.h); a plan whose rows would pass any book amount is
//   refused like one without an effective rate.
// Every amount of a row is whole paise. The hire-charge parts are rounded
// on their running total (halves to even), so that they add up to HC; the
// contingency parts c(k) likewise add up to CD, the deposit the case's
// entries credit (none, and so no part, for a case booked at receipt). Then:
//   row 1:          installment F, principal F - h(1) - c(1), balance P - principal;
//   rows 2 to N-1:  installment S, principal S - h(k) - c(k), balance carried on;
//   row N (last):   installment S, taking up the paise that rounding F and S
//                   left against what the installments repay (P + HC - A,
//                   or the agreed value when the first was typed after the
//                   calculation), principal the whole balance left, balance 0.
// So every row but the last adds up to its installment, the principal adds
// up to P and the installments to what the hirer repays by them; the last
// row adds up too unless the rows carry a contingency (or an advance
// installment lowers them). A plan of one installment is that last row
// alone, taking F. The installments of rows 1 to N - 1 are F and S as the
// boxes read. Due dates are D plus k - 1 calendar months, counted from D for
// every row (31 January gives the last day of February, then 31 March).

#include "cases/PlanBoxes.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <optional>

namespace cases {

// One row of the schedule grid, columns 0 to 6 ("EMI No." to
// "Investment Bal."); column 7, the installment id, stays empty for a
// built row.
struct ScheduleRow {
    int number = 0;          // "EMI No."
    QDate dueDate;           // "Due Date"
    double installment = 0;  // "EMI Amount"
    double hireCharges = 0;  // "Hire Charges"
    double contingency = 0;  // "Contingency"
    double principal = 0;    // "Principle Amt."
    double balance = 0;      // "Investment Bal."
};

struct ScheduleBuild {
    std::optional<PlanRefusal> refusal; // set: no rows, the grid stays as it was
    bool built = false;                 // false with a method that builds nothing
    QList<ScheduleRow> rows;
};

// The builder the method names ("Flat" or "IRR"); any other method builds
// nothing and refuses nothing. Refused: installments not a whole number from
// 1 to kMaxInstallments, no loan amount, a figure of the rows past any book
// amount (the further installment among them: "Amount too large", on the
// first installment), and (effective rate) a rate box for which no
// effective rate exists.
ScheduleBuild BuildSchedule(const PlanBoxes& boxes);
ScheduleBuild BuildFlatSchedule(const PlanBoxes& boxes);
ScheduleBuild BuildEffectiveRateSchedule(const PlanBoxes& boxes);

// The seven texts of a row for the grid, in column order (joined by tab
// characters they make the row text of AddItem): the number, the due date
// "dd-MM-yyyy", and the amounts written plain (shortest text of up to 15
// significant digits: 9333.33, 1000, 1788.1).
QStringList ScheduleRowTexts(const ScheduleRow& row);

// The sums of the four amount columns of the grid: "EMI Amount",
// "Hire Charges", "Contingency", "Principle Amt.".
struct PlanTotals {
    double installments = 0;
    double hireCharges = 0;
    double contingency = 0;
    double principal = 0;
};

// The sums of the rows' amounts, each to the paisa, added in whole paise
// (exact however many rows); a column with a cell beyond any book amount is
// its plain sum.
PlanTotals SumPlanColumns(const QList<ScheduleRow>& rows);
// The totals the boxes txtX1 to txtX4 show (written "0.00"): each sum to
// the paisa, what the rows add up to. The installment plan window and its
// printout show their four sums the same way.
PlanTotals RoundPlanTotals(const PlanTotals& sums);

// What each checked column must add up to, from the case's figures: the
// installments of a schedule the boxes build (a first installment retyped
// after the calculation or an advance installment keep them off P + HC),
// else the loan amount plus the hire charges; the hire charges HC; the loan
// amount P.
PlanTotals PlanTargets(const PlanBoxes& boxes);

struct PlanCheck {
    bool passed = true;
    QString message; // the refusal's text, shown with the error icon and no title
};

// The plan check of the save routine (and of the case window before it),
// over the grid's column sums (cells read by the leading-number rule, not
// rounded to whole units): each checked column may differ from its target
// (PlanTargets), compared in whole paise, by no more than the builder's own
// rounding, half a paisa a row (N rows each rounded to paise: up to 6.00
// over 1200 installments; nothing for a plan of one): WithinPlanRounding,
// the one tolerance of the plan rule PlanRepaysCase that the saves and the
// books audit hold. In this order:
//   installments: "Installment Plan Amount does not match with total loan amount + hire charges"
//   hire charges: "Installment Plan Hire Charges Amount does not match with total hire charges"
//   principal:    "Installment Plan Principle Amount does not match with total Disbursement Amount"
// The contingency column is not checked.
PlanCheck CheckPlanTotals(const PlanBoxes& boxes, const PlanTotals& gridSums);

} // namespace cases
