// The account ledgers: the year's ledger of the busiest account, its Printing
// fill, its monthly summary and the continuous ledger of every account.
//
// The Printing fill runs inside a transaction that is rolled back, so the
// company file keeps its rows.
#include "BenchReports.h"

#include "platform/Database.h"
#include "reports/accounts/ContinuousLedger.h"
#include "reports/accounts/Ledger.h"
#include "reports/accounts/MonthlySummary.h"
#include "reports/accounts/windows/LedgerPrinting.h"

namespace benchreports {

ledger::ShownLedger shownLedger(const Context& c, const ledger::Ledger& l)
{
    ledger::ShownLedger shown;
    shown.accountName = QStringLiteral("Cash");
    shown.from = c.from;
    shown.to = c.to;
    shown.lines = l.lines;
    shown.totalDr = l.totalDrText;
    shown.totalCr = l.totalCrText;
    shown.balance = l.balanceText;
    return shown;
}

} // namespace benchreports

BENCH_REPORT_SECTION(ledgers, [](const benchreports::Context& c) {
    const qint64 busiest = benchreports::busiestAccount(c);
    QList<ledger::LedgerPosting> postings;
    const double readMs = bench::best(c.repeats, [&] { postings = ledger::ReadLedgerPostings(busiest, c.from, c.to); });
    benchreports::line(c, QStringLiteral("its postings statement alone"), readMs);
    ledger::Ledger l;
    const double ledgerMs = bench::best(c.repeats, [&] {
        l = ledger::BuildLedger(busiest, c.from, c.to, ledger::LedgerWindowOptions());
    });
    benchreports::line(c, QStringLiteral("ledger of account %1 (%2 lines)").arg(busiest).arg(l.lines.size()), ledgerMs,
        QStringLiteral("budget 1000 ms"));

    const ledger::ShownLedger shown = benchreports::shownLedger(c, l);
    const double printMs = bench::best(c.repeats, [&] {
        db::Transaction keep(db::CompanyDatabase); // never committed: the file keeps its rows
        ledger::PrintLedger(shown, ledger::kClosingLabel);
    });
    benchreports::line(c, QStringLiteral("its Printing fill (report 10)"), printMs, QStringLiteral("budget 2000 ms"));

    ledger::MonthlySummary s;
    const double monthMs = bench::best(c.repeats, [&] { s = ledger::BuildMonthlySummary(busiest); });
    benchreports::line(c, QStringLiteral("its monthly summary (%1 months)").arg(s.rows.size()), monthMs,
        QStringLiteral("budget 500 ms"));

    const QList<ledger::ChoiceRow> accounts = ledger::ChoiceRows(ledger::ChoiceKind::Accounts);
    qsizetype lines = 0;
    const double allMs = bench::best(c.repeats, [&] {
        const QList<ledger::AccountLedger> built = ledger::BuildContinuousLedger(accounts, c.from, c.to, false);
        lines = 0;
        for (const auto& a : built)
            lines += a.ledger.lines.size();
    });
    benchreports::line(c, QStringLiteral("continuous ledger of %1 accounts (%2 lines)").arg(accounts.size()).arg(lines),
        allMs, QStringLiteral("budget 8000 ms"));
});
