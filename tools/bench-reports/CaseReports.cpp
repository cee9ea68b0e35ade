// The reports of one case: the case statement of the busiest account, and
// the case ledger, case report and EMI report of every case in turn, each
// with its Printing fill for the last case (in a transaction rolled back, so
// the company file keeps its rows).
#include "BenchReports.h"

#include "platform/Database.h"
#include "reports/cases/CaseReports.h"

#include <QSqlQuery>

BENCH_REPORT_SECTION(caseReports, [](const benchreports::Context& c) {
    const qint64 busiest = benchreports::busiestAccount(c);
    casereports::CaseStatement s;
    const double statementMs =
        bench::best(c.repeats, [&] { s = casereports::BuildCaseStatement(busiest, c.from, c.to); });
    benchreports::line(c, QStringLiteral("case statement of account %1 (%2 lines)").arg(busiest).arg(s.lines.size()),
        statementMs, QStringLiteral("budget 1000 ms"));
    const double statementPrintMs = bench::best(c.repeats, [&] {
        db::Transaction keep(db::CompanyDatabase);
        casereports::CaseStatementPrint(s).write();
    });
    benchreports::line(c, QStringLiteral("its Printing fill (report 706)"), statementPrintMs);

    QList<casereports::FoundCase> cases;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT CaseNo FROM Voucher WHERE TransactionType IN ('New Case','Old Case') ORDER BY VoucherID"));
    QStringList numbers;
    while (q.next())
        numbers << q.value(0).toString();
    for (const QString& n : numbers)
        if (const auto f = casereports::FindCase(n))
            cases << *f;

    qsizetype rows = 0;
    const double ledgerMs = bench::best(c.repeats, [&] {
        rows = 0;
        for (const auto& f : cases)
            rows += casereports::BuildCaseLedger(f.voucherId, c.from, c.to).rows.size();
    });
    benchreports::line(c, QStringLiteral("case ledger of %1 cases (%2 rows)").arg(cases.size()).arg(rows), ledgerMs,
        QStringLiteral("budget 5000 ms"));

    const double reportMs = bench::best(c.repeats, [&] {
        rows = 0;
        for (const auto& f : cases)
            rows += casereports::BuildCaseReport(f.voucherId, c.from, c.to).rows.size();
    });
    benchreports::line(c, QStringLiteral("case report of %1 cases (%2 rows)").arg(cases.size()).arg(rows), reportMs,
        QStringLiteral("budget 5000 ms"));

    const double emiMs = bench::best(c.repeats, [&] {
        rows = 0;
        for (const auto& f : cases)
            rows += casereports::BuildEmiReport(f, QStringLiteral("18")).rows.size();
    });
    benchreports::line(c, QStringLiteral("EMI report of %1 cases (%2 rows)").arg(cases.size()).arg(rows), emiMs,
        QStringLiteral("budget 5000 ms"));
});
