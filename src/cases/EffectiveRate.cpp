#include "cases/EffectiveRate.h"

#include <algorithm>
#include <cmath>

namespace cases {

namespace {

// Present value of `periods` payments of 1 at the monthly rate r, written so
// that it keeps its digits for rates near 0 (where 1 - (1 + r)^-n cancels).
double annuityFactor(int periods, double r)
{
    if (r == 0)
        return periods;
    return -std::expm1(-periods * std::log1p(r)) / r;
}

} // namespace

std::optional<RateSolution> SolveMonthlyRate(int periods, double payment, double presentValue)
{
    if (periods < 1 || !std::isfinite(payment) || !std::isfinite(presentValue) || payment == 0
        || presentValue == 0 || (payment > 0) != (presentValue > 0))
        return std::nullopt;
    if (presentValue < 0) {
        payment = -payment;
        presentValue = -presentValue;
    }
    const double ratio = payment / presentValue;
    if (!std::isfinite(ratio) || ratio <= 0)
        return std::nullopt;

    // f(r) = payment * factor(r) - presentValue falls as r rises: positive
    // below the root, negative above it.
    const auto f = [&](double r) { return payment * annuityFactor(periods, r) - presentValue; };
    const double atZero = f(0);
    if (atZero == 0)
        return RateSolution{0, 0};
    double lo = ratio - 1;
    double hi = ratio;
    if (atZero > 0)
        lo = std::max(lo, 0.0);
    else
        hi = std::min(hi, 0.0);

    int steps = 0;
    while (steps < kMaxRateSteps) {
        const double mid = lo + (hi - lo) / 2;
        if (!(mid > lo && mid < hi))
            break;
        ++steps;
        const double value = f(mid);
        if (value > 0) {
            lo = mid;
        } else if (value < 0) {
            hi = mid;
        } else {
            lo = hi = mid;
            break;
        }
    }
    return RateSolution{lo + (hi - lo) / 2, steps};
}

double LevelInstallment(double loanAmount, int installments, double flatRatePercent)
{
    const double hire = loanAmount * flatRatePercent * (installments / 12.0) / 100;
    return (loanAmount + hire) / installments;
}

std::optional<double> EffectiveMonthlyRate(double loanAmount, int installments, double flatRatePercent)
{
    if (installments < 1)
        return std::nullopt;
    const double hire = loanAmount * flatRatePercent * (installments / 12.0) / 100;
    if (hire == 0 && loanAmount != 0 && std::isfinite(loanAmount))
        return 0.0;
    const auto solved = SolveMonthlyRate(installments, (loanAmount + hire) / installments, loanAmount);
    if (!solved)
        return std::nullopt;
    return solved->rate;
}

double InterestPart(double rate, int k, int periods, double payment)
{
    if (rate == 0)
        return 0;
    // 1 - (1 + r)^-left, without losing the digits of a small rate.
    const int left = periods - k + 1;
    return -payment * std::expm1(-left * std::log1p(rate));
}

} // namespace cases
