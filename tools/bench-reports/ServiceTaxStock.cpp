// The service tax report of the session, the running stock of every case over
// the session, and the monthly collection in its three modes, each as OK
// builds it.
#include "BenchReports.h"

#include "data/DbModule.h"
#include "platform/Database.h"
#include "reports/accounts/MonthlyCollection.h"
#include "reports/accounts/RunningStock.h"
#include "reports/accounts/ServiceTaxReport.h"

namespace {

using namespace accountreports;

// The year is read by ReadCollectionYear inside the timed lambda, so its cost is part of every
// repeat. Only the row count of the last repeat is kept for the note.
void timeCollection(const benchreports::Context& c, const QString& what, CollectionMode mode)
{
    int rows = 0;
    const double ms = bench::best(c.repeats, [&] {
        rows = static_cast<int>(BuildCollection(mode, true, {}, ReadCollectionYear()).size());
    });
    benchreports::line(c, what, ms, QStringLiteral("%1 rows").arg(rows));
}

} // namespace

BENCH_REPORT_SECTION(serviceTaxStock, [](const benchreports::Context& c) {
    // The session with the latest StartDate. The value is handed to BuildRunningStock below and
    // stays set in the shared variable for the sections that main runs after this one.
    shared::CurrentSessionID =
        db::scalar(db::CompanyDatabase, QStringLiteral("SELECT SessionID FROM Session ORDER BY StartDate DESC LIMIT 1"))
            .toLongLong();
    // Declared outside the lambda so that the list of the last repeat outlives the timing: its row
    // count, totals and digest are then worked out without adding to the measured time.
    ServiceTaxList tax;
    double ms = bench::best(c.repeats, [&] {
        tax = BuildServiceTaxList({c.from, c.to, QStringLiteral("AccountName"), {}, QStringLiteral("CaseNo"), {}});
    });
    // The two totals go into the digest with the rows, so it covers the report's foot as well as
    // its lines.
    benchreports::line(c, QStringLiteral("service tax report, the session"), ms,
        QStringLiteral("%1 rows, digest %2")
            .arg(tax.rows.size())
            .arg(benchreports::digest(
                tax.rows, {ServiceTaxTotalText(tax.interest), ServiceTaxTotalText(tax.tax)})));
    Rows stock;
    ms = bench::best(c.repeats, [&] { stock = BuildRunningStock(c.from, c.to, shared::CurrentSessionID); });
    benchreports::line(c, QStringLiteral("running stock of all cases, the session"), ms,
        QStringLiteral("%1 rows, digest %2").arg(stock.size()).arg(benchreports::digest(stock)));
    timeCollection(c, QStringLiteral("monthly collection, group-wise"), CollectionMode::GroupWise);
    timeCollection(c, QStringLiteral("monthly collection, party-wise"), CollectionMode::PartyWise);
    timeCollection(c, QStringLiteral("monthly collection, case-wise"), CollectionMode::CaseWise);
});
