#include "cases/InstallmentSchedule.h"

#include "cases/EffectiveRate.h"
#include "platform/Amounts.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace cases {

namespace {

double cell(double value)
{
    const double r = rounding::roundHalfEven(value, 2);
    return r == 0 ? 0.0 : r; // no -0
}

// The rows of either builder, with the hire-charge part of installment k
// given by `hireOf`.
template<typename HireOf>
QList<ScheduleRow> rowsOf(const PlanBoxes& b, int n, HireOf hireOf)
{
    const double c = b.contingency / n;
    QList<ScheduleRow> rows;
    rows.reserve(n);
    double balance = b.loanAmount;
    // The hire-charge parts are rounded on their running total, the last one
    // taking what is left of the case's hire charges: the parts the receipts
    // book add up to the hire charges to the paisa.
    double hireSoFar = 0;
    qint64 hireShown = 0;
    for (int k = 1; k <= n; ++k) {
        const double h = hireOf(k);
        hireSoFar += h;
        const qint64 upTo = amounts::Paise(k == n ? b.hireCharges : hireSoFar);
        ScheduleRow row;
        row.number = k;
        row.dueDate = b.firstDueDate.addMonths(k - 1);
        row.hireCharges = cell(double(upTo - hireShown) / 100.0);
        hireShown = upTo;
        row.contingency = cell(c);
        if (k == n) {
            row.installment = n == 1 ? b.firstInstallment : b.restInstallment;
            row.principal = cell(balance);
            row.balance = 0;
        } else {
            row.installment = k == 1 ? b.firstInstallment : b.restInstallment;
            const double principal = row.installment - h - c;
            balance -= principal;
            row.principal = cell(principal);
            row.balance = cell(balance);
        }
        rows.append(row);
    }
    return rows;
}

std::optional<PlanRefusal> domainRefusal(const PlanBoxes& b)
{
    if (auto refused = InstallmentsRefusal(b.installments))
        return refused;
    if (auto refused = TooLargeRefusal(b))
        return refused;
    if (!std::isfinite(b.loanAmount) || amounts::IsZero(b.loanAmount))
        return LoanAmountRefusal();
    return std::nullopt;
}

} // namespace

ScheduleBuild BuildFlatSchedule(const PlanBoxes& b)
{
    ScheduleBuild out;
    if ((out.refusal = domainRefusal(b)))
        return out;
    const int n = int(b.installments);
    const double h = b.hireCharges / n;
    out.rows = rowsOf(b, n, [h](int) { return h; });
    out.built = true;
    return out;
}

ScheduleBuild BuildEffectiveRateSchedule(const PlanBoxes& b)
{
    ScheduleBuild out;
    if ((out.refusal = domainRefusal(b)))
        return out;
    const int n = int(b.installments);
    const auto rate = EffectiveMonthlyRate(b.loanAmount, n, b.interestRate);
    if (!rate) {
        out.refusal = RateRefusal(PlanField::InterestRate);
        return out;
    }
    const double r = *rate;
    const double payment = LevelInstallment(b.loanAmount, n, b.interestRate);
    // Rows 1 to N - 1 the annuity's interest part; the last row the rest of
    // the case's hire charges, so that the parts add up to them.
    double charged = 0;
    out.rows = rowsOf(b, n, [&](int k) {
        const double h = k < n ? InterestPart(r, k, n, payment) : b.hireCharges - charged;
        charged += h;
        return h;
    });
    // Figures beyond any book amount build no schedule.
    for (const ScheduleRow& row : std::as_const(out.rows))
        for (double v : {row.hireCharges, row.principal, row.balance})
            if (!amounts::IsBookAmount(v)) {
                out.rows.clear();
                out.refusal = RateRefusal(PlanField::InterestRate);
                return out;
            }
    out.built = true;
    return out;
}

ScheduleBuild BuildSchedule(const PlanBoxes& b)
{
    switch (b.method) {
    case CalculationMethod::Flat:
        return BuildFlatSchedule(b);
    case CalculationMethod::EffectiveRate:
        return BuildEffectiveRateSchedule(b);
    case CalculationMethod::None:
        break;
    }
    return {};
}

QStringList ScheduleRowTexts(const ScheduleRow& row)
{
    return {QString::number(row.number), row.dueDate.toString(QStringLiteral("dd-MM-yyyy")),
        vouchers::PlainNumber(row.installment), vouchers::PlainNumber(row.hireCharges),
        vouchers::PlainNumber(row.contingency), vouchers::PlainNumber(row.principal),
        vouchers::PlainNumber(row.balance)};
}

PlanTotals SumPlanColumns(const QList<ScheduleRow>& rows)
{
    PlanTotals t;
    for (const ScheduleRow& row : rows) {
        t.installments += row.installment;
        t.hireCharges += row.hireCharges;
        t.contingency += row.contingency;
        t.principal += row.principal;
    }
    return t;
}

PlanTotals RoundPlanTotals(const PlanTotals& s)
{
    const auto whole = [](double v) {
        const double r = rounding::roundHalfEven(v, 0);
        return r == 0 ? 0.0 : r;
    };
    return {whole(s.installments), whole(s.hireCharges), whole(s.contingency), whole(s.principal)};
}

PlanTotals PlanTargets(const PlanBoxes& b)
{
    PlanTotals t;
    t.installments = b.loanAmount + b.hireCharges;
    t.hireCharges = b.hireCharges;
    t.principal = b.loanAmount;
    const ScheduleBuild build = BuildSchedule(b);
    if (build.built && !build.refusal) {
        const int n = int(b.installments);
        t.installments = n == 1 ? b.firstInstallment : b.firstInstallment + (n - 1) * b.restInstallment;
    }
    return t;
}

PlanCheck CheckPlanTotals(const PlanBoxes& boxes, const PlanTotals& gridSums)
{
    const PlanTotals target = PlanTargets(boxes);
    // Each of the rows' cells is rounded to paise on its own: a column of N
    // rows may stand up to N half paise away from its figure.
    const qint64 rows = InstallmentsRefusal(boxes.installments) ? 0 : qint64(boxes.installments);
    const auto within = [rows](double sum, double wanted) {
        // A sum (or a target) beyond any book amount never matches; in
        // range both are whole paise well inside 64 bits.
        if (!amounts::IsBookAmount(sum) || !amounts::IsBookAmount(wanted))
            return false;
        const qint64 apart = std::llabs(amounts::Paise(sum) - amounts::Paise(wanted));
        return apart < 100 || 2 * apart <= rows;
    };
    if (!within(gridSums.installments, target.installments))
        return {false, QStringLiteral("Installment Plan Amount does not match with total loan amount + hire charges")};
    if (!within(gridSums.hireCharges, target.hireCharges))
        return {false, QStringLiteral("Installment Plan Hire Charges Amount does not match with total hire charges")};
    if (!within(gridSums.principal, target.principal))
        return {false, QStringLiteral("Installment Plan Principle Amount does not match with total Disbursement Amount")};
    return {};
}

} // namespace cases
