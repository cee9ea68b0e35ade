// The portfolio reports on the large company: the status report of the
// session's cases as on the last voucher date (overdue charges included) and
// the unearned charges, hire money and overall balances of every case for
// the session.
#include "BenchReports.h"

#include "platform/Database.h"
#include "reports/cases/DuesLists.h"
#include "reports/cases/PortfolioReports.h"

#include <QCryptographicHash>
#include <QSqlQuery>

#include <cstdio>

namespace {

// A digest of the rows' cells, to tell that two builds give the same report.
QString digest(const QList<registers::Row>& rows)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const registers::Row& r : rows) {
        for (const QString& cell : r.cells) {
            h.addData(cell.toUtf8());
            h.addData(QByteArrayView("\x1f", 1));
        }
        h.addData(QByteArrayView("\x1e", 1));
    }
    return QString::fromLatin1(h.result().toHex().left(12));
}

// The session holding the most cases.
qint64 busiestSession()
{
    return db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT SessionID FROM Voucher WHERE TransactionType IN ('New Case','Old Case') "
                       "GROUP BY SessionID ORDER BY COUNT(*) DESC LIMIT 1"))
        .toLongLong();
}

} // namespace

void timeStatusReports(const benchreports::Context& c)
{
    // A company made before the case figure indexes gets them when a user
    // signs in; a read-only copy keeps running without them, more slowly.
    const qint64 indexes = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                       "('idxInstallmentsVoucherTypeDate', 'idxReceiptCaseFigures', 'idxVoucherCaseInstallment')"))
                               .toLongLong();
    if (indexes < 3)
        std::printf("  (%lld of the 3 case figure indexes present: timings without them)\n", indexes);
    const portfolio::StatusQuery query{busiestSession(), QStringLiteral("AccountName"), QString(), c.lastVoucher};
    int rows = 0;
    QList<registers::Row> statusRows;
    const double status = bench::best(c.repeats, [&] { statusRows = portfolio::StatusList(query); });
    benchreports::line(c, QStringLiteral("status report of the session, as on the last voucher"), status,
        QStringLiteral("%1 rows, digest %2").arg(statusRows.size()).arg(digest(statusRows)));
    const QList<qint64> cases = portfolio::StatusCases(query);
    const double charges = bench::best(c.repeats, [&] {
        rows = static_cast<int>(dues::OverdueChargesOf(cases, c.lastVoucher, dues::LoadOverdueSettings()).size());
    });
    benchreports::line(c, QStringLiteral("  of which the overdue charges"), charges, QStringLiteral("%1 cases").arg(rows));
    const double typed = bench::best(c.repeats, [&] {
        rows = static_cast<int>(
            portfolio::StatusList({query.sessionId, QStringLiteral("AccountName"), QStringLiteral("Hirer 01"), c.lastVoucher})
                .size());
    });
    benchreports::line(c, QStringLiteral("status report, one keystroke of search"), typed,
        QStringLiteral("%1 rows").arg(rows));

    QList<registers::Row> unearnedRows;
    const double unearned = bench::best(c.repeats, [&] { unearnedRows = portfolio::UnearnedChargesRows(c.from, c.to); });
    benchreports::line(c, QStringLiteral("unearned charges, every case"), unearned,
        QStringLiteral("%1 rows, digest %2").arg(unearnedRows.size()).arg(digest(unearnedRows)));
    QList<registers::Row> hireMoneyRows;
    const double hireMoney = bench::best(c.repeats, [&] { hireMoneyRows = portfolio::HireMoneyRows(c.from, c.to); });
    benchreports::line(c, QStringLiteral("hire money details, every case"), hireMoney,
        QStringLiteral("%1 rows, digest %2").arg(hireMoneyRows.size()).arg(digest(hireMoneyRows)));
    QList<registers::Row> overallRows;
    const double overall = bench::best(c.repeats, [&] { overallRows = portfolio::OverallBalanceRows(c.from, c.to); });
    benchreports::line(c, QStringLiteral("overall balances, every case"), overall,
        QStringLiteral("%1 rows, digest %2").arg(overallRows.size()).arg(digest(overallRows)));
}

BENCH_REPORT_SECTION(statusReports, timeStatusReports);
