#include "reports/accounts/ContinuousLedger.h"

#include "data/Balances.h"
#include "platform/Amounts.h"
#include "platform/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>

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
    QList<AccountLedger> out;
    if (accounts.isEmpty())
        return out;
    const LedgerOptions options = ContinuousLedgerOptions();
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
    PostingReader reader(accounts.size() > kFewAccounts ? PostingReader::Contras::AllVouchers
                                                        : PostingReader::Contras::AccountVouchers,
        options.narration);
    out.reserve(accounts.size());
    for (const ChoiceRow& a : accounts) {
        const auto found = openings.constFind(a.id);
        const Figure opening = found != openings.constEnd() ? found.value() : GetAccountBalanceBefore(a.id, from);
        Ledger l = BuildLedger(opening, reader, a.id, from, to, options);
        // The opening line alone: the account has no posting in the period.
        if (skipZero && l.lines.size() == 1 && opening.isAmount() && amounts::IsZero(opening.value()))
            continue;
        out.append(AccountLedger{a.id, a.name, std::move(l)});
    }
    return out;
}

} // namespace ledger
