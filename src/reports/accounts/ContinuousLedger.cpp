#include "reports/accounts/ContinuousLedger.h"

#include "data/Balances.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/ReadLane.h"
#include "platform/WorkThreads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <numeric>
#include <vector>

namespace ledger {

namespace {
constexpr qsizetype kFewAccounts = 20;
}

QList<ChoiceRow> ChoiceRows(ChoiceKind kind)
{
    QList<ChoiceRow> out;
    if (kind == ChoiceKind::None)
        return out;
    const QString sql = kind == ChoiceKind::Accounts
        ? QStringLiteral("SELECT AccountID, AccountName FROM Account ORDER BY AccountName, AccountID")
        : QStringLiteral("SELECT AccountsGroupID, AccountsGroupName FROM AccountsGroup "
                         "ORDER BY AccountsGroupName, AccountsGroupID");
    QSqlQuery q = db::exec(db::CompanyDatabase, sql);
    while (q.next())
        out.append(ChoiceRow{q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

QList<ChoiceRow> AccountsOfGroups(const QList<qint64>& groupIds)
{
    QList<ChoiceRow> out;
    QSet<qint64> seen;
    for (qint64 group : groupIds) {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT AccountID, AccountName FROM Account WHERE AccountsGroupID = ? ORDER BY AccountID"),
            {group});
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            if (seen.contains(id))
                continue;
            seen.insert(id);
            out.append(ChoiceRow{id, q.value(1).toString()});
        }
    }
    return out;
}

bool HasNoBalanceNorEntries(qint64 accountId, const QDate& from, const QDate& to)
{
    const Figure before = GetAccountBalanceBefore(accountId, from);
    if (!before.isAmount() || !amounts::IsZero(before.value()))
        return false;
    return !db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT 1 FROM Tran WHERE AccountID = ? AND Date BETWEEN ? AND ? LIMIT 1"),
        {accountId, from.toString(Qt::ISODate), to.toString(Qt::ISODate)})
                .isValid();
}

QList<AccountLedger> BuildContinuousLedger(const QList<ChoiceRow>& accounts, const QDate& from, const QDate& to,
    bool skipZero)
{
    if (accounts.isEmpty())
        return {};
    return BuildContinuousLedger([&] { return accounts; }, from, to, skipZero);
}

QList<AccountLedger> BuildContinuousLedger(const std::function<QList<ChoiceRow>()>& choose, const QDate& from,
    const QDate& to, bool skipZero)
{
    // One moment of the books; on a large file the lanes of that moment too,
    // over which the ledgers of many accounts read the books at once (none
    // where a read of the caller holds its moment already).
    std::optional<db::ReadTransaction> moment;
    std::vector<std::unique_ptr<db::Lane>> lanes;
    if (workthreads::spreadThreads() > 1 && accountreports::TranLinesSpan() >= PostingReader::kLeastSpreadLines)
        db::openLanes(db::CompanyDatabase, workthreads::spreadThreads(), moment, lanes);
    else
        moment.emplace(db::CompanyDatabase);
    const QList<ChoiceRow> accounts = choose();
    QList<AccountLedger> out;
    if (accounts.isEmpty())
        return out;
    const LedgerOptions options = ContinuousLedgerOptions();
    const bool many = accounts.size() > kFewAccounts;
    // The openings of the chosen accounts in one statement, by the rule of
    // the single balance; an account the statement did not return (gone
    // meanwhile) goes through the single balance, which shows its box.
    QJsonArray ids;
    for (const ChoiceRow& a : accounts)
        ids.append(a.id);
    AccountSet chosen;
    chosen.condition = QStringLiteral("a.AccountID IN (SELECT value FROM json_each(?))");
    chosen.values = {QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact))};
    const QHash<qint64, Figure> openings = GetAccountBalancesBefore(from, chosen);

    // Many accounts read the contras of every voucher line in one pass, and
    // the narration cell of every voucher; a few read those of their own
    // vouchers.
    PostingReader reader(many ? PostingReader::Contras::AllVouchers : PostingReader::Contras::AccountVouchers,
        options.narration);
    reader.readOver(&lanes);
    std::vector<Figure> openingOf;
    openingOf.reserve(size_t(accounts.size()));
    for (const ChoiceRow& a : accounts) {
        const auto found = openings.constFind(a.id);
        openingOf.push_back(found != openings.constEnd() ? found.value() : GetAccountBalanceBefore(a.id, from));
    }
    std::vector<Ledger> built(size_t(accounts.size()));
    const auto build = [&](qsizetype k) {
        built[size_t(k)] = BuildLedger(openingOf[size_t(k)], reader, accounts.at(k).id, from, to, options);
    };
    // Once everything is read (the vouchers may still be), the ledgers are
    // built on several threads, the longest first.
    const auto buildAll = [&] {
        std::vector<qsizetype> longestFirst(size_t(accounts.size()));
        std::iota(longestFirst.begin(), longestFirst.end(), qsizetype(0));
        std::stable_sort(longestFirst.begin(), longestFirst.end(), [&](qsizetype a, qsizetype b) {
            return reader.expected(accounts.at(a).id) > reader.expected(accounts.at(b).id);
        });
        workthreads::spread(accounts.size(), workthreads::spreadThreads(),
            [&](qsizetype k) { build(longestFirst[size_t(k)]); });
    };
    const bool ahead = reader.readAhead(from, to, buildAll);
    if (ahead) {
        // The narrations of the lines built before their vouchers were read.
        workthreads::spread(accounts.size(), workthreads::spreadThreads(), [&](qsizetype k) {
            built[size_t(k)].lines.fillNarrations([&](qint64 voucher) { return reader.narrationCell(voucher); });
        });
    } else {
        for (qsizetype k = 0; k < accounts.size(); ++k)
            build(k);
    }
    out.reserve(accounts.size());
    for (qsizetype k = 0; k < accounts.size(); ++k) {
        const Figure& opening = openingOf[size_t(k)];
        Ledger& l = built[size_t(k)];
        // The opening line alone: the account has no posting in the period.
        if (skipZero && l.lines.size() == 1 && opening.isAmount() && amounts::IsZero(opening.value()))
            continue;
        out.append(AccountLedger{accounts.at(k).id, accounts.at(k).name, std::move(l)});
    }
    return out;
}

} // namespace ledger
