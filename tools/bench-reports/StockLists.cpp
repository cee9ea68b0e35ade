// Stock lists on the large company: the inventory day book of the session,
// the twelve-month closing stock auto-fill (checked once against the figure
// worked out month by month, item by item), the opening stock list and the
// rate list, each as its OK builds it.
#include "BenchReports.h"

#include "data/Stock.h"
#include "platform/Database.h"
#include "reports/accounts/ClosingStock.h"
#include "reports/accounts/InventoryDayBook.h"
#include "reports/accounts/OpeningStockList.h"
#include "reports/accounts/RateList.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>

namespace {

// The auto-fill's figures beside GetClosingStockAtCost of each month end.
void compareAutoFill(const benchreports::Context& c, const QList<Figure>& filled)
{
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT StartDate, EndDate FROM FinancialYear"));
    if (!q.next())
        return;
    const QDate start = QDate::fromString(q.value(0).toString().left(10), Qt::ISODate);
    const QDate end = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
    q.finish();
    QElapsedTimer t;
    t.start();
    int differ = 0;
    const QList<int>& months = stocklists::ClosingStockMonths();
    for (int i = 0; i < months.size() && i < filled.size(); ++i) {
        const Figure single = GetClosingStockAtCost(stocklists::MonthEndDate(months[i], start, end));
        if (single.isNull() != filled[i].isNull() || single.isEmpty() != filled[i].isEmpty()
            || (!single.isNull() && !single.isEmpty() && qRound64(single.value() * 100) != qRound64(filled[i].value() * 100)))
            ++differ;
    }
    benchreports::line(c, QStringLiteral("closing stock, twelve GetClosingStockAtCost, once"),
        double(t.nsecsElapsed()) / 1e6, differ ? QStringLiteral("%1 months DIFFER").arg(differ) : QStringLiteral("equal"));
}

} // namespace

BENCH_REPORT_SECTION(stock, [](const benchreports::Context& c) {
    int lines = 0;
    double ms = bench::best(c.repeats, [&] { lines = int(stocklists::ListInventoryDayBook(c.from, c.to).size()); });
    benchreports::line(c, QStringLiteral("inventory day book of the session (budget 1000 ms)"), ms,
        QStringLiteral("%1 lines").arg(lines));

    const bool haveYear = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM FinancialYear")).toInt() > 0;
    if (haveYear) {
        QList<Figure> filled;
        benchreports::line(c, QStringLiteral("closing stock, twelve-month auto-fill (budget 1000 ms)"),
            bench::best(c.repeats, [&] { filled = stocklists::AutoFillClosingStock(); }));
        compareAutoFill(c, filled);
    }

    int items = 0;
    ms = bench::best(c.repeats, [&] { items = int(stocklists::ListOpeningStock().rows.size()); });
    benchreports::line(c, QStringLiteral("opening stock list (budget 200 ms)"), ms, QStringLiteral("%1 items").arg(items));
    ms = bench::best(c.repeats, [&] { items = int(stocklists::ListRateList().size()); });
    benchreports::line(c, QStringLiteral("rate list (budget 200 ms)"), ms, QStringLiteral("%1 items").arg(items));
});
