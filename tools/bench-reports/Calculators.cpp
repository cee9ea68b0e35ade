// The interest calculators and the depreciation chart: simple interest of the
// busiest account over the session (one statement with the contra names),
// both balance calculators over the session (the daily sums), the chart.
#include "BenchReports.h"

#include "reports/accounts/DepreciationChart.h"
#include "reports/accounts/InterestCalculations.h"

#include <QStringList>

BENCH_REPORT_SECTION(calculators, [](const benchreports::Context& c) {
    const qint64 account = benchreports::busiestAccount(c);
    int rows = 0;
    const double simple = bench::best(c.repeats, [&] {
        const auto r = interest::CalculateSimpleInterest(
            {account, c.from, c.to, 2, QStringLiteral("Monthly"), 365, 0});
        rows = int(r.rows.size());
    });
    benchreports::line(c, QStringLiteral("simple interest, busiest account"), simple,
        QStringLiteral("%1 rows; budget 1000 ms").arg(rows));
    const double cumulative = bench::best(c.repeats, [&] {
        const auto r = interest::CalculateCumulativeInterest({account, c.from, c.to, 12, QStringLiteral("Monthly")});
        rows = int(r.rows.size());
    });
    benchreports::line(c, QStringLiteral("cumulative interest, busiest account"), cumulative,
        QStringLiteral("%1 rows; budget 300 ms").arg(rows));
    const double onBalance = bench::best(c.repeats, [&] {
        const auto r = interest::CalculateInterestOnBalance({account, c.from, c.to, 12, {}});
        rows = int(r.rows.size());
    });
    benchreports::line(c, QStringLiteral("interest on balance, busiest account"), onBalance,
        QStringLiteral("%1 rows; budget 300 ms").arg(rows));
    const double chart = bench::best(c.repeats, [&] { rows = int(depreciation::FillDepreciationList().size()); });
    benchreports::line(c, QStringLiteral("depreciation chart"), chart, QStringLiteral("%1 rows; budget 100 ms").arg(rows));
});

