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
// Then, with c = CD / N the contingency part of every row:
//   row 1:          installment F, principal F - h(1) - c, balance P - principal;
//   rows 2 to N-1:  installment S, principal S - h(k) - c, balance carried on;
//   row N (last):   installment S, principal the whole balance left, balance 0.
// A plan of one installment is that last row alone, with the installment F.
// Balances are carried unrounded; each amount of a row is rounded to 2
// decimals (halves to even), except the installment, which is F or S as the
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
// 1 to kMaxInstallments, no loan amount, and (effective rate) a rate box for
// which no effective rate exists.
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

// The sums of the rows' amounts, as their cells show them.
PlanTotals SumPlanColumns(const QList<ScheduleRow>& rows);
// The totals the boxes txtX1 to txtX4 show (written "0.00"): each sum
// rounded to whole units, halves to even (12.5 gives 12, 13.5 gives 14).
// The installment plan window rounds its four sums the same way.
PlanTotals RoundPlanTotals(const PlanTotals& sums);

// What each checked column must add up to, from the case's figures: the
// installments F + (N - 1) * S of a schedule the boxes build (F alone for
// one installment; a first installment retyped after the calculation or an
// advance installment keep them off P + HC), else the loan amount plus the
// hire charges; the hire charges HC; the loan amount P.
PlanTotals PlanTargets(const PlanBoxes& boxes);

struct PlanCheck {
    bool passed = true;
    QString message; // the refusal's text, shown with the error icon and no title
};

// The plan check of the save, over the grid's column sums (cells read by the
// leading-number rule, not rounded to whole units): each checked column may
// differ from its target (PlanTargets) by less than 1.00, compared in whole
// paise, or by no more than half a paisa a row (N rows each rounded to
// paise: up to 6.00 over 1200 installments). In this order:
//   installments: "Installment Plan Amount does not match with total loan amount + hire charges"
//   hire charges: "Installment Plan Hire Charges Amount does not match with total hire charges"
//   principal:    "Installment Plan Principle Amount does not match with total Disbursement Amount"
// The contingency column is not checked.
PlanCheck CheckPlanTotals(const PlanBoxes& boxes, const PlanTotals& gridSums);

} // namespace cases
