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

QString lines(qsizetype n)
{
    return QStringLiteral("%1 lines").arg(n);
}

void run(const benchreports::Context& c)
{
    const bool index = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'idxTranTypeDate'"))
                           .toLongLong()
        > 0;

    qsizetype n = 0;
    DayBookSearch month;
    month.from = c.lastVoucher.addMonths(-1).addDays(1);
    month.to = c.lastVoucher;
    double ms = bench::best(c.repeats, [&] { n = BuildDayBook(month).rows.size(); });
    benchreports::line(c, QStringLiteral("day book, last month"), ms, lines(n));

    DayBookSearch session;
    session.from = c.from;
    session.to = c.to;
    ms = bench::best(c.repeats, [&] { n = BuildDayBook(session).rows.size(); });
    benchreports::line(c, QStringLiteral("day book, session"), ms, lines(n));

    session.text = QStringLiteral("Cash");
    session.amount = QStringLiteral("1000");
    session.op = 3;
    ms = bench::best(c.repeats, [&] { n = BuildDayBook(session).rows.size(); });
    benchreports::line(c, QStringLiteral("day book, session, Cash and >= 1000"), ms, lines(n));

    ms = bench::best(c.repeats,
        [&] { n = BuildVoucherRegister(QStringLiteral("PAYMENT REGISTER"), c.from, c.to).rows.size(); });
    benchreports::line(c, QStringLiteral("payment register, session"), ms,
        lines(n) + (index ? QStringLiteral(", with the TranType index") : QStringLiteral(", without the TranType index")));

    const qint64 busiest = benchreports::busiestAccount(c);
    ms = bench::best(c.repeats, [&] { n = BuildStatementList(busiest, c.from, c.to).rows.size(); });
    benchreports::line(c, QStringLiteral("statement of account %1, session").arg(busiest), ms, lines(n));

    ms = bench::best(c.repeats, [&] { n = ListCashBalances(CashBalanceShow::Both, c.from, c.to).size(); });
    benchreports::line(c, QStringLiteral("daily cash balance, session"), ms, QStringLiteral("%1 days").arg(n));
}

} // namespace

BENCH_REPORT_SECTION(daybook, run);
