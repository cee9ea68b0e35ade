// quillary-bench-plan [--repeat N]
//
// Times, on plans of 180 and 360 installments:
// - the effective-rate solver alone (with the halvings it took);
// - the whole finance calculation with its schedule, flat and effective rate;
// - each schedule builder alone, the texts of its rows for the grid, and the
//   plan check of the save.
// Each timing is the best of the repeats, after one untimed pass. The figures
// the timings produce are printed too, so a run also shows the plans add up.
#include "cases/EffectiveRate.h"
#include "cases/FinanceCalculation.h"
#include "cases/InstallmentSchedule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include "common/BenchArgs.h"
#include "common/BenchTiming.h"

#include <cstdio>
#include <functional>

namespace {

using bench::best;

// One loan to time, as run() takes it. main() fills these fields by position, so their order here
// must match the rows of its table. flatRate is in percent a year, so 9.75 stands for 9.75 %.
struct Plan {
    const char* name;
    double loan;
    int installments;
    double flatRate;
};

void run(const Plan& plan, int repeats)
{
    cases::PlanBoxes in;
    in.loanAmount = plan.loan;
    in.installments = plan.installments;
    in.interestRate = plan.flatRate;
    // One percent of the loan: 50,000 on a loan of 5,000,000 and 7,375 on one of 737,500.
    in.contingency = plan.loan / 100;
    in.firstDueDate = QDate(2025, 4, 15);
    std::printf("%s: loan %.2f, %d installments, flat %.3f %% a year, contingency %.2f\n", plan.name, plan.loan,
        plan.installments, plan.flatRate, in.contingency);

    // The solver is given the installment that the plan's own flat rate produces, so the monthly
    // rate it finds belongs to this plan.
    const double payment = cases::LevelInstallment(plan.loan, plan.installments, plan.flatRate);
    std::optional<cases::RateSolution> solved;
    const double rateMs = best(repeats * 10, [&] { solved = cases::SolveMonthlyRate(plan.installments, payment, plan.loan); });
    // When no rate was found the line shows 0 with -1 halvings; a count cannot be negative, so
    // this does not read as a real rate of 0. The 17 digits are enough to tell any two doubles
    // apart.
    std::printf("  %-44s %8.4f ms  (%.17g a month, %d halvings)\n", "effective rate", rateMs, solved ? solved->rate : 0.0,
        solved ? solved->steps : -1);

    for (cases::CalculationMethod method : {cases::CalculationMethod::Flat, cases::CalculationMethod::EffectiveRate}) {
        const char* label = method == cases::CalculationMethod::Flat ? "flat" : "effective rate";
        in.method = method;
        cases::PlanCalculation calc;
        const double calcMs = best(repeats, [&] { calc = cases::CalculateInstallmentPlan(in); });
        // A refusal leaves run() at once, so the plan's other method is not tried either; main()
        // still goes on to the next plan.
        if (calc.refusal) {
            std::printf("  refused: %s\n", qPrintable(calc.refusal->message));
            return;
        }
        cases::ScheduleBuild build;
        // The schedule is built from the boxes that the calculation returned, not from the ones
        // passed in, so calc must be filled first.
        const double buildMs = best(repeats, [&] { build = cases::BuildSchedule(calc.boxes); });
        qsizetype textSize = 0;
        const double textMs = best(repeats, [&] {
            // Reset in each pass, or the printed size would add up over all the repeats. The tabs
            // between the cells are counted too.
            textSize = 0;
            for (const cases::ScheduleRow& row : build.rows)
                textSize += cases::ScheduleRowTexts(row).join(QLatin1Char('\t')).size();
        });
        // Summed outside the timing, so that checkMs covers the check alone. The check gets the
        // unrounded sums; the rounded ones are only printed.
        const cases::PlanTotals sums = cases::SumPlanColumns(build.rows);
        cases::PlanCheck check;
        const double checkMs = best(repeats, [&] { check = cases::CheckPlanTotals(calc.boxes, sums); });
        const cases::PlanTotals shown = cases::RoundPlanTotals(sums);

        std::printf("  %-44s %8.3f ms  (IRR %s %%, hire charges %s, installments %s)\n",
            qPrintable(QStringLiteral("calculation with the %1 schedule").arg(QLatin1String(label))), calcMs,
            qPrintable(calc.effectiveRate), qPrintable(calc.hireCharges), qPrintable(calc.restInstallment));
        std::printf("  %-44s %8.3f ms  (%lld rows)\n", qPrintable(QStringLiteral("%1 schedule alone").arg(QLatin1String(label))),
            buildMs, qint64(build.rows.size()));
        std::printf("  %-44s %8.3f ms  (%lld characters)\n", "row texts for the grid", textMs, qint64(textSize));
        std::printf("  %-44s %8.3f ms  (%s; totals %.2f %.2f %.2f %.2f)\n", "plan check of the save", checkMs,
            check.passed ? "passed" : qPrintable(check.message), shown.installments, shown.hireCharges,
            shown.contingency, shown.principal);
    }
    std::printf("\n");
}

int usage()
{
    std::fprintf(stderr, "usage: quillary-bench-plan [--repeat N]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Must come before the first output to stdout, as setvbuf requires.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::Args a;
    a.repeats = 20;
    if (!bench::readArgs(app.arguments().mid(1), a, {}, false))
        return usage();
    const int repeats = a.repeats;
    std::printf("best of %d runs each (the rate alone: of %d)\n\n", repeats, repeats * 10);

    // Three of the plans share loan and length and differ only in the rate, so their timings show
    // what the rate alone changes.
    const Plan plans[] = {
        {"360 installments", 5000000, 360, 6},
        {"360 installments, low rate", 5000000, 360, 0.5},
        {"180 installments", 737500, 180, 9.75},
        {"360 installments, flat 0.001 %", 5000000, 360, 0.001},
    };
    for (const Plan& plan : plans)
        run(plan, repeats);
    return 0;
}
