// The trial balances and the group windows on the large company: the
// closing, grouped, opening and consolidated trial balances as on the last
// voucher, and the details windows of the primary group whose tree holds the
// most accounts. Budgets: a trial balance within 2x of the bare aggregate,
// the consolidated within 3x, a group window within 1x.
#include "BenchReports.h"

#include "data/GroupTotals.h"
#include "platform/Database.h"
#include "reports/accounts/GroupDetailsRows.h"
#include "reports/accounts/TrialBalanceRows.h"

#include <QSqlQuery>

namespace {

// Gives the primary group with the most accounts in its tree and puts that number in *accounts. On
// a tie the lowest ID stays, since the groups come in ID order and only a larger count replaces
// the best: trees of 40, 75 and 75 accounts give the second group. Without a primary group it
// returns 0 and leaves *accounts at -1.
qint64 largestPrimaryGroup(qsizetype* accounts)
{
    qint64 best = 0;
    *accounts = -1;
    // The IDs are collected first, so the query has been read to its end before
    // AccountsOfGroupTree is called for each group.
    QList<qint64> primary;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountsGroupID FROM AccountsGroup WHERE PrimaryGroup = 'Y' ORDER BY AccountsGroupID"));
    while (q.next())
        primary << q.value(0).toLongLong();
    for (const qint64 g : primary) {
        const qsizetype n = AccountsOfGroupTree(g).size();
        // Starting from -1, even a first group with an empty tree is taken, as 0 > -1.
        if (n > *accounts) {
            *accounts = n;
            best = g;
        }
    }
    return best;
}

// Times one report; rows builds it and returns its row count. The budget is only printed, not
// compared: the reader sets it beside the ratio that line works out from c.bareMs. With a bare
// aggregate of 20 ms, a report of 30 ms shows 1.50x, within a budget of 2x.
void timeRows(const benchreports::Context& c, const QString& what, const QString& budget,
    const std::function<qsizetype()>& rows)
{
    qsizetype count = 0;
    const double ms = bench::best(c.repeats, [&] { count = rows(); });
    benchreports::line(c, what, ms, QStringLiteral("%1 rows; budget %2").arg(count).arg(budget));
}

void trialBalances(const benchreports::Context& c)
{
    using namespace trialbalance;
    const QDate on = c.lastVoucher;
    Options closing;
    closing.dates = {on};
    timeRows(c, QStringLiteral("closing trial balance"), QStringLiteral("2x"),
        [&] { return ListTrialBalance(closing).rows.size(); });
    // A copy, so that the grouping set here does not reach the opening trial balance, which starts
    // from closing again.
    Options grouped = closing;
    grouped.arrangement = Arrangement::UnderEachGroup;
    grouped.indent = kClosingIndent;
    timeRows(c, QStringLiteral("closing trial balance, grouped"), QStringLiteral("2x"),
        [&] { return ListTrialBalance(grouped).rows.size(); });
    Options opening = closing;
    opening.range = figures::Range::Before;
    timeRows(c, QStringLiteral("opening trial balance"), QStringLiteral("2x"),
        [&] { return ListTrialBalance(opening).rows.size(); });
    timeRows(c, QStringLiteral("opening trial balance, grouped (tree figures)"), QStringLiteral("2x"),
        [&] { return ListGroupedOpeningTrialBalance(on).rows.size(); });
    // Two dates make this the consolidated form: six months after the session's start and the last
    // voucher's date. A session from 1 April gives 1 October as the first.
    Options consolidated;
    consolidated.dates = {c.from.addMonths(6), on};
    timeRows(c, QStringLiteral("consolidated trial balance"), QStringLiteral("3x"),
        [&] { return ListTrialBalance(consolidated).rows.size(); });
    // The same options can be changed in place, because timeRows has finished calling the previous
    // lambda, which holds them by reference, before it returns.
    consolidated.arrangement = Arrangement::UnderEachGroup;
    consolidated.indent = kConsolidatedIndent;
    timeRows(c, QStringLiteral("consolidated trial balance, grouped"), QStringLiteral("3x"),
        [&] { return ListTrialBalance(consolidated).rows.size(); });

    // The search for the group runs once and outside any timing, so the four figures below cover
    // the windows' own lists alone.
    qsizetype accounts = 0;
    const qint64 group = largestPrimaryGroup(&accounts);
    std::printf("  (largest primary group %lld: %lld accounts in its tree)\n", static_cast<long long>(group),
        static_cast<long long>(accounts));
    timeRows(c, QStringLiteral("group details of the largest primary group"), QStringLiteral("1x"), [&] {
        return groupdetails::ListGroupAccounts(group, groupdetails::Amounts::BalanceAsOn, on, QString(), false)
            .rows.size();
    });
    timeRows(c, QStringLiteral("primary group details of the largest primary group"), QStringLiteral("1x"), [&] {
        return groupdetails::ListPrimaryGroup(group, groupdetails::Amounts::BalanceAsOn, on).rows.size();
    });
    timeRows(c, QStringLiteral("group opening of the largest primary group"), QStringLiteral("1x"), [&] {
        return groupdetails::ListGroupAccounts(group, groupdetails::Amounts::OpeningBalance, on, QString(), false)
            .rows.size();
    });
    timeRows(c, QStringLiteral("primary group opening of the largest primary group"), QStringLiteral("1x"), [&] {
        return groupdetails::ListPrimaryGroup(group, groupdetails::Amounts::OpeningBalance, on).rows.size();
    });
}

} // namespace

BENCH_REPORT_SECTION(trialbalances, trialBalances);
