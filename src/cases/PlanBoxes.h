#pragma once
// The figures of a case's installment plan as the case window's boxes hold
// them, shared by the finance calculation, the schedule builders and the
// plan check at save.
//
// The window reads every box by the leading-number rule (the number at the
// start of the text, blanks skipped wherever they stand, "." the decimal
// point, 0 for an empty box or a text that does not start with a number) and
// hands the numbers over here; these functions read no box and write no box.
// A refusal tells the window which message to show and which box to focus;
// the window then writes nothing, so the boxes keep their previous text.

#include <QDate>
#include <QString>
#include <optional>

namespace cases {

// The "Method" list: only the exact texts "Flat" and "IRR" build a schedule;
// any other text (an empty one, or one differing in letter case) builds none.
enum class CalculationMethod { Flat, EffectiveRate, None };
CalculationMethod MethodFromText(const QString& text);

struct PlanBoxes {
    double loanAmount = 0;        // P   txtDisbursment
    double installments = 0;      // N   txtNoOfInstallments
    double interestRate = 0;      // R   txtInterestRate (flat, percent a year)
    bool interestRateEmpty = false; //   txtInterestRate has no text at all
    double hireCharges = 0;       // HC  txtHireCharges
    double contingency = 0;       // CD  txtContingencyDeposit
    double firstInstallment = 0;  // F   txtInstallmentFirst (0: the calculation sets it)
    double restInstallment = 0;   // S   txtInstallmentRest
    double advanceEmi = 0;        // A   txtAdvanceEMI of the scheme
    double agreedValue = 0;       // AV  txtAgreedValue
    QDate firstDueDate;           // D   dtpDueDate
    CalculationMethod method = CalculationMethod::Flat; // cboCalculationMethod
    bool newCase = true;          // cmdNew reads "&Save" (not "&Update")
    // The case's opening entries credit the deposit (a case whose entries
    // book at receipt credits none): the rows carry contingency parts only
    // then.
    bool depositInBooks = true;
};

// The box a refusal puts the focus on.
enum class PlanField { LoanAmount, Installments, InterestRate, HireCharges, FirstInstallment };

struct PlanRefusal {
    QString message;
    QString title;    // shown with the information icon and an OK button
    PlanField focus = PlanField::Installments;
};

// The largest number of installments a plan may have (monthly installments
// over a hundred years); more is refused like no installments at all.
constexpr int kMaxInstallments = 1200;

// The refusals of the plan, one text each:
// - the number of installments is not a whole number from 1 to
//   kMaxInstallments: "Please enter a valid no. of installments"
//   ("Installments not entered"), focus on the installments box; nothing
//   when the number is valid;
// - neither hire charges nor a rate: "Please enter Hire charges Amt or
//   Percentage (%)" ("Hire Charges not entered"), focus on the rate box;
// - no loan amount: "Please enter a valid loan amount" ("Loan Amount not
//   entered");
// - a first installment typed for a plan of one installment (there is no
//   further installment to take the rest);
// - no effective rate repays the loan with these hire charges (hire charges
//   that take the whole loan amount away, or an effective-rate schedule whose
//   rows would pass any book amount);
// - a loan amount, hire charges or first installment at or beyond the
//   amount limit: amounts::TooLargeMessage ("Amount too large"), focus on
//   its box; checked before any of them is taken as not typed.
std::optional<PlanRefusal> InstallmentsRefusal(double installments);
std::optional<PlanRefusal> TooLargeRefusal(const PlanBoxes& boxes);
PlanRefusal HireChargesMissingRefusal();
PlanRefusal LoanAmountRefusal();
PlanRefusal OneInstallmentRefusal();
PlanRefusal RateRefusal(PlanField focus);

} // namespace cases
