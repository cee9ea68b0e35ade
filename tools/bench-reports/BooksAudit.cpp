// The books audit on the large company, beside the bare aggregate of the same
// run. Budget: within 10x of the bare aggregate, and no breach.
#include "BenchReports.h"

#include "data/BooksAudit.h"
#include "platform/Database.h"

#include <QString>

namespace {

void run(const benchreports::Context& c)
{
    qsizetype breaches = 0;
    const double ms = bench::best(c.repeats, [&] { breaches = booksaudit::audit(db::CompanyDatabase).breaches.size(); });
    benchreports::line(c, QStringLiteral("books audit (rules 1 to 6)"), ms,
        QStringLiteral("%1 breach(es)").arg(breaches));
}

} // namespace

BENCH_REPORT_SECTION(audit, run);
