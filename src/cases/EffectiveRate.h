#pragma once
// The effective monthly rate of a plan and the interest part of its
// installments (the spreadsheet functions RATE and IPMT for payments at the
// end of each month and a future value of 0).

#include <optional>

namespace cases {

struct RateSolution {
    double rate = 0; // per month, as a fraction (0.01 is 1 % a month)
    int steps = 0;   // halvings of the bracket it took
};

// The rate r at which `periods` payments of `payment`, each at the end of its
// month, repay `presentValue`:
//     presentValue = payment * (1 - (1 + r)^-periods) / r
// (periods * payment when r is 0). The root is unique on r > -1 and always
// lies within [payment/presentValue - 1, payment/presentValue] and on the
// side of 0 given by the sign of periods * payment - presentValue; that
// bracket is halved until it cannot be halved any more (the rate is then
// exact to about one unit in the last place, far below 1e-13), and at most
// kMaxRateSteps times. A plan whose payments exactly repay the loan gives 0.
// Nothing when there is no rate: fewer than one period, a payment or a
// present value of 0, of opposite signs, or not finite.
std::optional<RateSolution> SolveMonthlyRate(int periods, double payment, double presentValue);
constexpr int kMaxRateSteps = 1100;

// The effective monthly rate behind a flat rate (percent a year) on a loan:
// the hire charges H = P * R * (N / 12) / 100 and the level installment
// E = (P + H) / N, then the rate at which N installments of E repay P. A flat
// rate of 0 gives 0. Nothing when no rate exists (see SolveMonthlyRate).
std::optional<double> EffectiveMonthlyRate(double loanAmount, int installments, double flatRatePercent);

// The level installment of that annuity, (P + H) / N.
double LevelInstallment(double loanAmount, int installments, double flatRatePercent);

// IPMT: the interest part of payment k (1 for the first) of the annuity of
// `periods` payments of `payment` a month at `rate`: the rate times the
// annuity's balance before payment k. That balance is worked out as what the
// payments still to come are worth, payment * (1 - (1 + r)^-(periods - k + 1)) / r,
// so the interest part is payment * (1 - (1 + r)^-(periods - k + 1)). Each
// part stands on its own and keeps its digits at any rate: the balance
// carried forward from the loan, P (1 + r)^(k-1) - E ((1 + r)^(k-1) - 1) / r,
// grows every error of the rate by (1 + r) a month and falls apart at high
// rates (at 600 % flat over 120 months the interest of month 119 came out
// at minus eight billion). At the rate that repays the loan both are the
// same. 0 at a rate of 0.
double InterestPart(double rate, int k, int periods, double payment);

} // namespace cases
