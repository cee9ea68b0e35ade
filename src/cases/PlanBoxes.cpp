/*
 * Supplies the method choice and the refusals that stop an installment plan, working on its
 * arguments alone and keeping no state. Two functions test the figures themselves and return
 * nothing when these pass; the other refusals are only built here, so the caller decides when one
 * applies.
 */
#include "cases/PlanBoxes.h"

#include "platform/Amounts.h"

#include <cmath>
#include <utility>

namespace cases {

CalculationMethod MethodFromText(const QString& text)
{
    // The comparison is exact, so "irr" or "Flat " with a trailing blank falls through to None.
    if (text == QLatin1String("Flat"))
        return CalculationMethod::Flat;
    if (text == QLatin1String("IRR"))
        return CalculationMethod::EffectiveRate;
    return CalculationMethod::None;
}

std::optional<PlanRefusal> InstallmentsRefusal(double installments)
{
    // 12 passes; 12.5 differs from its floor, 12, and 0 or 1201 lies outside the range. NaN and
    // infinity are refused as well.
    if (std::isfinite(installments) && installments >= 1 && installments <= kMaxInstallments
        && installments == std::floor(installments))
        return std::nullopt;
    return PlanRefusal{QStringLiteral("Please enter a valid no. of installments"),
        QStringLiteral("Installments not entered"), PlanField::Installments};
}

std::optional<PlanRefusal> TooLargeRefusal(const PlanBoxes& b)
{
    // The order here decides the focus when several figures are too large: the loan amount comes
    // before the hire charges.
    const std::pair<double, PlanField> boxes[] = {{b.loanAmount, PlanField::LoanAmount},
        {b.hireCharges, PlanField::HireCharges}, {b.firstInstallment, PlanField::FirstInstallment}};
    for (const auto& [value, field] : boxes)
        if (amounts::IsTooLarge(value))
            return PlanRefusal{amounts::TooLargeMessage(), amounts::TooLargeTitle(), field};
    return std::nullopt;
}

PlanRefusal HireChargesMissingRefusal()
{
    return {QStringLiteral("Please enter Hire charges Amt or Percentage (%)"),
        QStringLiteral("Hire Charges not entered"), PlanField::InterestRate};
}

PlanRefusal LoanAmountRefusal()
{
    return {QStringLiteral("Please enter a valid loan amount"), QStringLiteral("Loan Amount not entered"),
        PlanField::LoanAmount};
}

PlanRefusal OneInstallmentRefusal()
{
    return {QStringLiteral("A plan of one installment has no further installments: leave the first installment empty"),
        QStringLiteral("First Installment not valid"), PlanField::FirstInstallment};
}

PlanRefusal RateRefusal(PlanField focus)
{
    return {QStringLiteral("The effective rate cannot be found for this loan amount and these hire charges"),
        QStringLiteral("Hire Charges not valid"), focus};
}

} // namespace cases
