#include "cases/InstallmentSchedule.h"

#include "cases/EffectiveRate.h"
#include "data/CaseFigures.h"
#include "platform/Amounts.h"
#include "vouchers/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace cases {

namespace {

double rupees(qint64 paise)
{
    return paise == 0 ? 0.0 : double(paise) / 100.0;
}

// The last installment in paise: the further installment (the first, for a
// plan of one), taking up the paise that rounding the installments to paise
// left against what they were worked out to repay: the loan and the hire
// charges less the advance installment, or the agreed value less the first
// (a first installment typed after the calculation). Rounding leaves at most
// half a paisa an installment; a plan further off than that (its
// installments typed by hand) keeps its last installment.
qint64 lastInstallmentPaise(const PlanBoxes& b, int n)
{
    const qint64 first = amounts::Paise(b.firstInstallment);
    const qint64 rest = amounts::Paise(b.restInstallment);
    const qint64 last = n == 1 ? first : rest;
    const qint64 before = n == 1 ? 0 : first + qint64(n - 2) * rest;
    for (double repaid : {b.loanAmount + b.hireCharges - b.advanceEmi, b.agreedValue}) {
        const qint64 left = amounts::Paise(repaid) - before - last;
        if (WithinPlanRounding(before + last, amounts::Paise(repaid), n))
            return last + left;
    }
    return last;
}

// The rows of either builder, with the hire-charge part of installment k
// given by `hireOf`; nothing when a figure passes any book amount.
template<typename HireOf>
std::optional<QList<ScheduleRow>> rowsOf(const PlanBoxes& b, int n, HireOf hireOf)
{
    // The deposit the books hold, spread like the hire charges: the parts
    // rounded on their running total, so that they add up to it.
    const double deposit = b.depositInBooks ? b.contingency : 0.0;
    const double c = deposit / n;
    for (double v : {b.loanAmount, b.hireCharges, b.firstInstallment, b.restInstallment, deposit, c})
        if (!amounts::IsBookAmount(v))
            return std::nullopt;
    QList<ScheduleRow> rows;
    rows.reserve(n);
    // Every amount of a row is whole paise: the hire-charge parts are rounded
    // on their running total, the last one taking what is left of the case's
    // hire charges, so that the parts the receipts book add up to the hire
    // charges; the principal takes the rest of the installment, so that the
    // row adds up; the balance is the loan less the principal so far, and
    // the last row's principal is the whole balance left.
    qint64 balance = amounts::Paise(b.loanAmount);
    double hireSoFar = 0;
    qint64 hireShown = 0;
    double depositSoFar = 0;
    qint64 depositShown = 0;
    for (int k = 1; k <= n; ++k) {
        hireSoFar += hireOf(k);
        const double upTo = k == n ? b.hireCharges : hireSoFar;
        if (!amounts::IsBookAmount(upTo))
            return std::nullopt;
        const qint64 hire = amounts::Paise(upTo) - hireShown;
        hireShown += hire;
        depositSoFar += c;
        const qint64 contingency = amounts::Paise(k == n ? deposit : depositSoFar) - depositShown;
        depositShown += contingency;
        ScheduleRow row;
        row.number = k;
        row.dueDate = b.firstDueDate.addMonths(k - 1);
        row.hireCharges = rupees(hire);
        row.contingency = rupees(contingency);
        qint64 principal;
        if (k == n) {
            const qint64 last = lastInstallmentPaise(b, n);
            // An installment the rounding left alone is written as the box reads.
            row.installment = last == amounts::Paise(n == 1 ? b.firstInstallment : b.restInstallment)
                ? (n == 1 ? b.firstInstallment : b.restInstallment)
                : rupees(last);
            principal = balance;
        } else {
            row.installment = k == 1 ? b.firstInstallment : b.restInstallment;
            principal = amounts::Paise(row.installment) - hire - contingency;
        }
        balance -= principal;
        row.principal = rupees(principal);
        row.balance = rupees(balance);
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
    const std::optional<QList<ScheduleRow>> rows = rowsOf(b, n, [h](int) { return h; });
    if (!rows) {
        out.refusal = PlanRefusal{amounts::TooLargeMessage(), amounts::TooLargeTitle(), PlanField::FirstInstallment};
        return out;
    }
    out.rows = *rows;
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
    const std::optional<QList<ScheduleRow>> rows = rowsOf(b, n, [&](int k) {
        const double h = k < n ? InterestPart(r, k, n, payment) : b.hireCharges - charged;
        charged += h;
        return h;
    });
    // Figures beyond any book amount build no schedule.
    if (!rows) {
        out.refusal = RateRefusal(PlanField::InterestRate);
        return out;
    }
    for (const ScheduleRow& row : *rows)
        for (double v : {row.hireCharges, row.principal, row.balance})
            if (!amounts::IsBookAmount(v)) {
                out.refusal = RateRefusal(PlanField::InterestRate);
                return out;
            }
    out.rows = *rows;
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
    // Each column added in whole paise, each cell as it shows to the paisa.
    // A cell beyond any book amount leaves its column the plain sum, which
    // is no book amount either.
    struct Column {
        qint64 paise = 0;
        double plain = 0;
        bool outside = false;
        void add(double v)
        {
            plain += v;
            if (amounts::IsBookAmount(v))
                paise += amounts::Paise(v);
            else
                outside = true;
        }
        double sum() const { return outside ? plain : double(paise) / 100.0; }
    };
    Column installments, hireCharges, contingency, principal;
    for (const ScheduleRow& row : rows) {
        installments.add(row.installment);
        hireCharges.add(row.hireCharges);
        contingency.add(row.contingency);
        principal.add(row.principal);
    }
    return {installments.sum(), hireCharges.sum(), contingency.sum(), principal.sum()};
}

PlanTotals RoundPlanTotals(const PlanTotals& s)
{
    return {amounts::Rounded(s.installments), amounts::Rounded(s.hireCharges), amounts::Rounded(s.contingency),
        amounts::Rounded(s.principal)};
}

PlanTotals PlanTargets(const PlanBoxes& b)
{
    PlanTotals t;
    t.installments = b.loanAmount + b.hireCharges;
    t.hireCharges = b.hireCharges;
    t.principal = b.loanAmount;
    const ScheduleBuild build = BuildSchedule(b);
    if (build.built && !build.refusal)
        t.installments = SumPlanColumns(build.rows).installments;
    return t;
}

PlanCheck CheckPlanTotals(const PlanBoxes& boxes, const PlanTotals& gridSums)
{
    const PlanTotals target = PlanTargets(boxes);
    // The builder's own rounding, and no more: each of N cells rounded to
    // paise on its own leaves a column at most N half paise away from its
    // figure.
    const qint64 rows = InstallmentsRefusal(boxes.installments) ? 0 : qint64(boxes.installments);
    const auto within = [rows](double sum, double wanted) {
        // A sum (or a target) beyond any book amount never matches; in
        // range both are whole paise well inside 64 bits.
        if (!amounts::IsBookAmount(sum) || !amounts::IsBookAmount(wanted))
            return false;
        return WithinPlanRounding(amounts::Paise(sum), amounts::Paise(wanted), rows);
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
