// Day book, voucher registers, account statement and daily cash balance on
// the large company: the day book of the last month and of the session, the
// payment register of the session, the statement of the busiest account and
// the daily cash balance of the session.
#include "BenchReports.h"

#include "platform/Database.h"
#include "reports/accounts/AccountStatement.h"
#include "reports/accounts/DailyCashBalance.h"
#include "reports/accounts/DayBook.h"
#include "reports/accounts/VoucherRegister.h"


using namespace accountreports;

namespace {

// Times the account listings one after another and reports each with its size and, through the
// digest, a short text for comparing the contents between runs. The list variable is shared by the
// day book and register timings, so each result has to be reported before the next build
// overwrites it. The session search is shared too, and its filters are added only after the
// unfiltered run.
QString lines(qsizetype n)
{
    return QStringLiteral("%1 lines").arg(n);
}


// Passes the grouped debit and credit totals to the digest along with the rows, so the totals
// count in the comparison as well.
QString lines(const LineList& list)
{
    return lines(list.rows.size()) + QStringLiteral(", digest ")
        + benchreports::digest(list.rows, {GroupedTotal(list.debit), GroupedTotal(list.credit)});
}

void run(const benchreports::Context& c)
{
    // Changes no query here; it only words the payment register's result, so that timings from
    // files with and without the index are not compared as equals.
    const bool index = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'idxTranTypeDate'"))
                           .toLongLong()
        > 0;

    LineList list;
    DayBookSearch month;
    // addMonths stops at the end of a shorter month: a last voucher on 31 March 2023 gives 28
    // February, and the added day makes the range 1 to 31 March. One on 15 March gives 16 February
    // to 15 March.
    month.from = c.lastVoucher.addMonths(-1).addDays(1);
    month.to = c.lastVoucher;
    double ms = bench::best(c.repeats, [&] { list = BuildDayBook(month); });
    benchreports::line(c, QStringLiteral("day book, last month"), ms, lines(list));

    DayBookSearch session;
    session.from = c.from;
    session.to = c.to;
    ms = bench::best(c.repeats, [&] { list = BuildDayBook(session); });
    benchreports::line(c, QStringLiteral("day book, session"), ms, lines(list));

    // The session dates set above stay in force; op 3 is the comparison reported as >=.
    session.text = QStringLiteral("Cash");
    session.amount = QStringLiteral("1000");
    session.op = 3;
    ms = bench::best(c.repeats, [&] { list = BuildDayBook(session); });
    benchreports::line(c, QStringLiteral("day book, session, Cash and >= 1000"), ms, lines(list));

    ms = bench::best(c.repeats, [&] { list = BuildVoucherRegister(QStringLiteral("PAYMENT REGISTER"), c.from, c.to); });
    benchreports::line(c, QStringLiteral("payment register, session"), ms,
        lines(list) + (index ? QStringLiteral(", with the TranType index") : QStringLiteral(", without the TranType index")));

    const qint64 busiest = benchreports::busiestAccount(c);
    Statement statement;
    ms = bench::best(c.repeats, [&] { statement = BuildStatementList(busiest, c.from, c.to); });
    // Statement is not a LineList, so its count and digest are joined here, with the closing
    // balance digested beside both totals.
    benchreports::line(c, QStringLiteral("statement of account %1, session").arg(busiest), ms,
        lines(statement.rows.size()) + QStringLiteral(", digest ")
            + benchreports::digest(statement.rows, {statement.totalDr, statement.totalCr, statement.balance}));

    Rows balances;
    ms = bench::best(c.repeats, [&] { balances = ListCashBalances(CashBalanceShow::Both, c.from, c.to); });
    benchreports::line(c, QStringLiteral("daily cash balance, session"), ms,
        QStringLiteral("%1 days, digest %2").arg(balances.size()).arg(benchreports::digest(balances, {})));
}

} // namespace

BENCH_REPORT_SECTION(daybook, run);
