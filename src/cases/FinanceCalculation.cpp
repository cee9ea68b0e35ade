/*
 * Turns the figures of a finance plan's boxes into the missing ones: flat rate or hire charges,
 * agreed value, effective rate, installments and the schedule. One entry point works out the whole
 * plan, the other only the rest installment after the first was changed. Both test for refusals
 * before dividing, round each figure to text, read that text back into a copy of the boxes and
 * build the schedule from the copy, so the schedule agrees with what the boxes show.
 */
#include "cases/FinanceCalculation.h"

#include "cases/EffectiveRate.h"
#include "platform/Amounts.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <cmath>

namespace cases {

namespace {

double round2(double v)
{
    return rounding::roundHalfEven(v, 2);
}

// What a box holds once the text is written into it.
double readBack(const QString& text)
{
    return text.toDouble();
}

// Starts from an empty result, so a refusal found late carries none of the figures already worked
// out.
PlanCalculation refused(const PlanRefusal& refusal)
{
    PlanCalculation out;
    out.refusal = refusal;
    return out;
}

bool allFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

PlanCalculation CalculateInstallmentPlan(const PlanBoxes& in)
{
    PlanCalculation out;
    const double P = in.loanAmount;
    const double N = in.installments;
    const double HC = in.hireCharges;
    const double CD = in.contingency;
    const double A = in.advanceEmi;
    const double F = in.firstInstallment;

    // The assignment is meant: it stores the refusal and tests it in one step. This check precedes
    // the divisions by N below.
    if ((out.refusal = InstallmentsRefusal(N)))
        return out;
    if ((out.refusal = TooLargeRefusal(in)))
        return out;
    if (amounts::IsZero(HC) && in.interestRate == 0) {
        out.refusal = HireChargesMissingRefusal();
        return out;
    }
    if (amounts::IsZero(P)) {
        out.refusal = LoanAmountRefusal();
        return out;
    }
    // With a first installment given, the rest is spread over N - 1, which would be a division by
    // zero here.
    if (!amounts::IsZero(F) && N == 1) {
        out.refusal = OneInstallmentRefusal();
        return out;
    }
    const int n = int(N);
    PlanBoxes after = in;

    // Rate or hire charges, whichever was not typed.
    double rate; // R*, unrounded
    // Typed hire charges win over a typed rate, which is overwritten. With P 100000, N 24 and HC
    // 12000 the rate is 12000 / 100000 / 2 * 100 = 6; the other branch turns 6 back into 12000.
    if (!amounts::IsZero(HC)) {
        rate = HC / P / (N / 12) * 100;
        out.interestRate = rounding::formatPlain(rounding::roundHalfEven(rate, 3), 3);
        after.interestRate = readBack(out.interestRate);
        after.interestRateEmpty = false;
    } else {
        rate = in.interestRate;
        out.hireCharges = rounding::formatPlain(round2(rate / 12 * P * N / 100), 2);
        after.hireCharges = readBack(out.hireCharges);
    }
    const double hire = after.hireCharges;

    const double contingencyRate = rounding::roundHalfEven(CD / P / (N / 12) * 100, 3);
    const double agreed = P + hire + CD;

    // Takes the unrounded rate, so the three-decimal rounding of the box does not shift the
    // effective rate.
    const auto monthly = EffectiveMonthlyRate(P, n, rate);
    const PlanField rateField = !amounts::IsZero(HC) ? PlanField::HireCharges : PlanField::InterestRate;
    if (!monthly || !allFinite({rate, hire, contingencyRate, agreed}))
        return refused(RateRefusal(rateField));
    out.monthlyRate = *monthly;
    out.contingencyRate = rounding::formatPlain(contingencyRate, 3);
    out.agreedValue = vouchers::PlainNumber(agreed);
    after.agreedValue = readBack(out.agreedValue);
    out.effectiveRate = vouchers::PlainNumber(round2(*monthly * 12 * 100));

    // With P + hire 112000, no advance and N 24, each installment is 4666.67; a first installment
    // of 10000 leaves 102000 / 23 = 4434.78 for the others.
    if (amounts::IsZero(F)) {
        const double each = round2((P + hire - A) / N);
        out.firstInstallment = out.restInstallment = vouchers::PlainNumber(each);
        after.firstInstallment = after.restInstallment = readBack(out.restInstallment);
    } else {
        out.restInstallment = vouchers::PlainNumber(round2((P + hire - A - F) / (N - 1)));
        after.restInstallment = readBack(out.restInstallment);
    }
    out.hireChargesPerInstallment = vouchers::PlainNumber(round2(hire / N));
    if (!allFinite({after.firstInstallment, after.restInstallment}))
        return refused(RateRefusal(rateField));

    const ScheduleBuild build = BuildSchedule(after);
    if (build.refusal)
        return refused(*build.refusal);
    out.scheduleBuilt = build.built;
    out.schedule = build.rows;
    if (in.newCase)
        out.expiryDate = ExpiryDate(in.firstDueDate, n);
    out.boxes = after;
    return out;
}

RestInstallment RecomputeRestInstallment(const PlanBoxes& in)
{
    RestInstallment out;
    if (in.interestRateEmpty)
        return out;
    // Stays set on a refusal too, so the caller can tell a refused run from one skipped for an
    // empty rate.
    out.ran = true;
    if ((out.refusal = InstallmentsRefusal(in.installments)))
        return out;
    const double N = in.installments;
    if (N == 1) {
        out.refusal = OneInstallmentRefusal();
        return out;
    }
    PlanBoxes after = in;
    const QString rest = vouchers::PlainNumber(round2((in.agreedValue - in.firstInstallment) / (N - 1)));
    after.restInstallment = readBack(rest);
    const ScheduleBuild build = BuildSchedule(after);
    if (build.refusal) {
        out.refusal = build.refusal;
        return out;
    }
    // Filled in only once the schedule is accepted, so a refusal comes without figures.
    out.restInstallment = rest;
    out.hireChargesPerInstallment = vouchers::PlainNumber(round2(in.hireCharges / N));
    out.scheduleBuilt = build.built;
    out.schedule = build.rows;
    return out;
}

} // namespace cases
