// Stock lists on the large company: the inventory day book of the session,
// the twelve-month closing stock auto-fill, the opening stock list and the
// rate list, each as its OK builds it.
#include "BenchReports.h"

#include "platform/Database.h"
#include "reports/accounts/ClosingStock.h"
#include "reports/accounts/InventoryDayBook.h"
#include "reports/accounts/OpeningStockList.h"
#include "reports/accounts/RateList.h"

BENCH_REPORT_SECTION(stock, [](const benchreports::Context& c) {
    int lines = 0;
    double ms = bench::best(c.repeats, [&] { lines = int(stocklists::ListInventoryDayBook(c.from, c.to).size()); });
    benchreports::line(c, QStringLiteral("inventory day book of the session"), ms, QStringLiteral("%1 lines").arg(lines));

    const bool haveYear = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM FinancialYear")).toInt() > 0;
    if (haveYear)
        benchreports::line(c, QStringLiteral("closing stock, twelve-month auto-fill"),
            bench::best(c.repeats, [&] { stocklists::AutoFillClosingStock(); }));

    int items = 0;
    ms = bench::best(c.repeats, [&] { items = int(stocklists::ListOpeningStock().rows.size()); });
    benchreports::line(c, QStringLiteral("opening stock list"), ms, QStringLiteral("%1 items").arg(items));
    benchreports::line(c, QStringLiteral("rate list"), bench::best(c.repeats, [&] { stocklists::ListRateList(); }));
});
