// The account ledgers: the year's ledger of the busiest account, its Printing
// fill, its monthly summary and the continuous ledger of every account.
//
// The Printing fill writes the work database of the run; its rows are
// emptied after each pass (benchreports::fillMs).
#include "BenchReports.h"

#include "data/Balances.h"
#include "platform/Database.h"
#include "reports/accounts/ContinuousLedger.h"
#include "reports/accounts/Ledger.h"
#include "reports/accounts/MonthlySummary.h"
#include "reports/accounts/windows/LedgerPrinting.h"

#include <QCryptographicHash>

namespace benchreports {

// Times how ledgers are built and printed, and reports each figure through benchreports::line. The
// first section builds the busiest account's ledger, passes it through shownLedger to the Printing
// fill, then times the monthly summary and the continuous ledger, whose content it reduces to a
// digest. The second builds the same ledgers by different roads of the reader and counts the lines
// that differ. The timed lambdas leave their results in variables captured by reference, so
// counts, digests and comparisons have to be taken after the timing.
ledger::ShownLedger shownLedger(const Context& c, const ledger::Ledger& l)
{
    ledger::ShownLedger shown;
    // A fixed text, whichever account the ledger is of; the dates come from the context and the
    // rest from the ledger.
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

namespace {

// A digest of every cell and total of the ledgers, to tell that two ways of
// building give the same continuous ledger.
QString digest(const QList<ledger::AccountLedger>& built)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    const auto add = [&](const QString& text) {
        h.addData(text.toUtf8());
        // Ends each text, so that "ab" then "c" does not hash like "a" then "bc".
        h.addData(QByteArrayView("\x1f", 1));
    };
    for (const ledger::AccountLedger& a : built) {
        add(QString::number(a.accountId));
        add(a.accountName);
        for (qsizetype i = 0; i < a.ledger.lines.size(); ++i) {
            for (int col = 0; col < ledger::LedgerLines::ColumnCount; ++col)
                add(a.ledger.lines.cell(i, col));
            h.addData(QByteArrayView("\x1e", 1));
        }
        // Totals are hashed as their shown texts, so a change of number format alters the digest
        // too.
        add(a.ledger.totalDrText);
        add(a.ledger.totalCrText);
        add(a.ledger.balanceText);
        h.addData(QByteArrayView("\x1d", 1));
    }
    // Twelve hex digits are 48 of the hash's 256 bits: short enough to compare by eye between two
    // runs.
    return QString::fromLatin1(h.result().toHex().left(12));
}

} // namespace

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

    // Made outside the timer, so that only the fill itself is measured.
    const ledger::ShownLedger shown = benchreports::shownLedger(c, l);
    const double printMs = benchreports::fillMs(c, [&] { ledger::PrintLedger(shown, ledger::kClosingLabel); });
    benchreports::line(c, QStringLiteral("its Printing fill (report 10)"), printMs, QStringLiteral("budget 2000 ms"));

    ledger::MonthlySummary s;
    const double monthMs = bench::best(c.repeats, [&] { s = ledger::BuildMonthlySummary(busiest); });
    benchreports::line(c, QStringLiteral("its monthly summary (%1 months)").arg(s.rows.size()), monthMs,
        QStringLiteral("budget 500 ms"));

    const QList<ledger::ChoiceRow> accounts = ledger::ChoiceRows(ledger::ChoiceKind::Accounts);
    qsizetype lines = 0;
    const double allMs = bench::best(c.repeats, [&] {
        // The list dies at the end of each pass, so the time includes freeing it as well as
        // counting its lines.
        const QList<ledger::AccountLedger> built = ledger::BuildContinuousLedger(accounts, c.from, c.to, false);
        // Set back on each pass: without this, three passes over 1000 lines would report 3000.
        lines = 0;
        for (const auto& a : built)
            lines += a.ledger.lines.size();
    });
    // Built once more, untimed, for its digest.
    const QList<ledger::AccountLedger> built = ledger::BuildContinuousLedger(accounts, c.from, c.to, false);
    benchreports::line(c, QStringLiteral("continuous ledger of %1 accounts (%2 lines)").arg(accounts.size()).arg(lines),
        allMs, QStringLiteral("budget 8000 ms; digest %1").arg(digest(built)));
});

namespace {

// The lines where two ledgers differ (any cell, or the totals as a last one).
qsizetype differences(const ledger::Ledger& a, const ledger::Ledger& b)
{
    // Unequal lengths add one, however many lines are missing: 10 lines against 7, with the first
    // 7 and the totals equal, gives 1.
    qsizetype out = a.lines.size() == b.lines.size() ? 0 : 1;
    // Lines are matched by position within the shorter ledger, so one extra line near the top can
    // make every later line count as different.
    const qsizetype n = std::min(a.lines.size(), b.lines.size());
    for (qsizetype i = 0; i < n; ++i)
        for (int col = 0; col < ledger::LedgerLines::ColumnCount; ++col)
            if (a.lines.cell(i, col) != b.lines.cell(i, col)) {
                // A line counts once, even when several of its cells differ.
                ++out;
                break;
            }
    if (a.totalDrText != b.totalDrText || a.totalCrText != b.totalCrText || a.balanceText != b.balanceText)
        ++out;
    // Zero means equal line counts, cells and totals; the most possible is n + 2.
    return out;
}

// Builds one account's ledger by the given road. The opening balance and a new reader are made on
// each call, so a timing includes both and no reader is carried over from an earlier pass.
ledger::Ledger ledgerBy(qint64 account, const benchreports::Context& c, ledger::PostingReader::Road road)
{
    const Figure opening = GetAccountBalanceBefore(account, c.from);
    ledger::PostingReader reader(ledger::PostingReader::Contras::AccountVouchers, std::nullopt, road);
    return ledger::BuildLedger(opening, reader, account, c.from, c.to, ledger::LedgerWindowOptions());
}

} // namespace

// The two roads of the ledger reader, each timed, and their lines compared:
// the busiest accounts one by one, and every account as the continuous
// ledger reads them.
BENCH_REPORT_SECTION(ledgerroads, [](const benchreports::Context& c) {
    using Road = ledger::PostingReader::Road;
    QList<qint64> accounts;
    {
        // The four accounts with the most postings between the two dates, both included. The
        // enclosing block ends the cursor before any timing starts.
        db::Cursor q(db::CompanyDatabase,
            QStringLiteral("SELECT AccountID, COUNT(*) FROM Tran WHERE Date BETWEEN ? AND ? GROUP BY AccountID "
                           "ORDER BY 2 DESC LIMIT 4"),
            {c.from.toString(Qt::ISODate), c.to.toString(Qt::ISODate)});
        while (q.next())
            accounts.append(q.toLongLong(0));
    }
    for (qint64 account : accounts) {
        ledger::Ledger byIndex;
        ledger::Ledger stored;
        const double indexMs = bench::best(c.repeats, [&] { byIndex = ledgerBy(account, c, Road::Indexes); });
        const double storedMs = bench::best(c.repeats, [&] { stored = ledgerBy(account, c, Road::StoredOrder); });
        // This road is only timed: its ledger is dropped and takes no part in the comparison.
        const double chosenMs = bench::best(c.repeats, [&] { ledgerBy(account, c, Road::ByLineCount); });
        const QString what = QStringLiteral("ledger of account %1 (%2 lines)").arg(account).arg(byIndex.lines.size());
        benchreports::line(c, what + QStringLiteral(" by the indexes"), indexMs);
        benchreports::line(c, what + QStringLiteral(" in stored order"), storedMs,
            QStringLiteral("%1 lines differ").arg(differences(byIndex, stored)));
        benchreports::line(c, what + QStringLiteral(" by its line count"), chosenMs);
    }

    const QList<ledger::ChoiceRow> all = ledger::ChoiceRows(ledger::ChoiceKind::Accounts);
    // One pass over every account by a single road. Unlike ledgerBy, it shares one reader among
    // all the accounts, made inside the pass so that its cost is timed.
    auto continuous = [&](Road road) {
        QList<ledger::Ledger> out;
        ledger::PostingReader reader(
            ledger::PostingReader::Contras::AllVouchers, ledger::ContinuousLedgerOptions().narration, road);
        for (const ledger::ChoiceRow& a : all)
            out.append(ledger::BuildLedger(
                GetAccountBalanceBefore(a.id, c.from), reader, a.id, c.from, c.to, ledger::ContinuousLedgerOptions()));
        return out;
    };
    QList<ledger::Ledger> byIndex;
    QList<ledger::Ledger> stored;
    const double indexMs = bench::best(c.repeats, [&] { byIndex = continuous(Road::Indexes); });
    const double storedMs = bench::best(c.repeats, [&] { stored = continuous(Road::StoredOrder); });
    qsizetype differ = 0;
    // Both lists follow the order of the accounts in all, so the same index is the same account.
    for (qsizetype k = 0; k < byIndex.size() && k < stored.size(); ++k)
        differ += differences(byIndex.at(k), stored.at(k));
    benchreports::line(c, QStringLiteral("ledgers of %1 accounts by the indexes").arg(all.size()), indexMs);
    benchreports::line(c, QStringLiteral("ledgers of %1 accounts in stored order").arg(all.size()), storedMs,
        QStringLiteral("%1 lines differ").arg(differ));
});
