// The cash books on the large company: the cash account's cash book and its
// handy cash book (every day) for the session, the daily cash book of the
// last month and of the session, the printing rows of a month's cash book,
// a keystroke of the account search, and the size check the windows make on
// the GUI thread before a build (a large book is built off it).
#include "BenchReports.h"

#include "reports/accounts/AccountSearch.h"
#include "reports/accounts/CashBook.h"
#include "reports/accounts/DailyCashBook.h"
#include "reports/accounts/HandyCashBook.h"


using namespace accountreports;

namespace {


QString rows(qsizetype n)
{
    return QStringLiteral("%1 rows").arg(n);
}

void run(const benchreports::Context& c)
{
    const qint64 cash = 1;
    qsizetype n = 0;
    CashBook book;
    double ms = bench::best(c.repeats, [&] {
        book = BuildCashBook(cash, c.from, c.to);
        n = book.rows.size();
    });
    benchreports::line(c, QStringLiteral("cash book of the cash account, session"), ms,
        rows(n) + QStringLiteral(", digest ") + benchreports::digest(book.rows));

    const QDate monthFrom = c.lastVoucher.addMonths(-1).addDays(1);
    CashBook month = BuildCashBook(cash, monthFrom, c.lastVoucher);
    ms = bench::best(1, [&] {
        CashBookPrint(month.rows, month.opBal, month.dc, QStringLiteral("Cash"), monthFrom, c.lastVoucher).write();
    });
    benchreports::line(c, QStringLiteral("cash book printing rows, last month"), ms, rows(month.rows.size()));

    ms = bench::best(c.repeats, [&] { n = BuildHandyCashBook(cash, c.from, c.to, true).size(); });
    benchreports::line(c, QStringLiteral("handy cash book of the cash account, every day"), ms, rows(n));

    ms = bench::best(c.repeats, [&] { n = BuildHandyCashBook(cash, c.from, c.to, false).size(); });
    benchreports::line(c, QStringLiteral("handy cash book of the cash account, entry days"), ms, rows(n));

    ms = bench::best(c.repeats, [&] { n = BuildDailyCashBook(monthFrom, c.lastVoucher).size(); });
    benchreports::line(c, QStringLiteral("daily cash book, last month"), ms, rows(n));

    LineRows daily;
    // The window lets go of the previous book on another thread.
    ms = bench::best(
        c.repeats,
        [&] {
            daily = BuildDailyCashBook(c.from, c.to);
            n = daily.size();
        },
        [&] { daily = {}; });
    benchreports::line(c, QStringLiteral("daily cash book, session"), ms,
        rows(n) + QStringLiteral(", digest ") + benchreports::digest(daily));

    ms = bench::best(c.repeats, [&] { n = CountLinesUpTo(cash, c.from, c.to, kBackgroundBuildLines); });
    benchreports::line(c, QStringLiteral("size check of the cash account's book, session"), ms,
        QStringLiteral("%1 lines counted").arg(n));
    ms = bench::best(c.repeats, [&] { n = CountLinesUpTo(0, c.from, c.to, kBackgroundBuildLines); });
    benchreports::line(c, QStringLiteral("size check of the daily cash book, session"), ms,
        QStringLiteral("%1 lines counted").arg(n));

    for (const QString& typed : {QString(), QStringLiteral("C"), QStringLiteral("Ba")}) {
        ms = bench::best(c.repeats, [&] { n = FindAccounts(kCashBankGroups, typed).size(); });
        benchreports::line(c, QStringLiteral("cash and bank account search \"%1\"").arg(typed), ms,
            QStringLiteral("%1 accounts").arg(n));
    }
}

} // namespace

BENCH_REPORT_SECTION(cashbooks, run);
