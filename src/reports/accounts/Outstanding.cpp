/*
 * Lists the parties whose balance on a date lies on the receivable or the payable side, either
 * flat or under group headings, and prints the list. Both list functions describe their accounts
 * in an AccountSet, get the balances from GetAccountBalancesAsOn, then read the names in display
 * order and look up each balance. The set and the second query must select the same accounts,
 * since one missing from the balances is treated as having an empty balance. The first cell of a
 * row is a key that OutstandingRowTarget later turns back into a group or an account.
 */
#include "reports/accounts/Outstanding.h"

#include "data/Balances.h"
#include "data/GroupTotals.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"
#include "reports/accounts/TrialBalanceRows.h"
#include "reports/PrintingTables.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>

namespace accountreports {

namespace {

// Both sides search the same groups, so the sign of the balance, not the group, decides the list:
// a debtor with a credit balance appears among the payables.
const QList<qint64> kPartyGroups = {kDebtorsGroup, kCreditorsGroup};

bool onSide(OutstandingSide side, const Figure& balance)
{
    return side == OutstandingSide::Receivable ? balance.isPositive() : balance.isNegative();
}

// The running total, kept in whole paise.
class Total {
public:
    void add(double balance)
    {
        // Each balance is rounded before it is added, so the total agrees with the rows shown.
        // llround is needed because 0.29 * 100.0 comes out just below 29 and a plain cast would
        // give 28.
        m_paise += std::llround(rounding::roundHalfEven(balance) * 100.0);
        m_any = true;
    }
    QString text(bool emptyWhenNone) const
    {
        // m_any tells a list without parties from one whose sum is zero.
        if (!m_any && emptyWhenNone)
            return QString();
        // Shown as the rows are: the amount without sign, "#,##0.00" (every
        // row of a list lies on the list's side).
        return rounding::formatGrouped(std::fabs(static_cast<double>(m_paise) / 100.0));
    }

private:
    qint64 m_paise = 0;
    bool m_any = false;
};

// Reads columns 0 to 2 by position, so each query that uses it must begin with the account's id,
// name and city.
QStringList accountRow(const QSqlQuery& q, const QString& indent, double balance)
{
    return {q.value(0).toString(), indent + q.value(1).toString(), q.value(2).toString(),
        rounding::formatGrouped(rounding::roundHalfEven(std::fabs(balance)))};
}

} // namespace

PartyGroupSearch PartyGroupsNamed(const QString& search)
{
    PartyGroupSearch s;
    // Adds a second named set, found, to the WITH clause of the tree. A statement that starts with
    // this text can use both names, and must bind these values before its own.
    s.with = GroupTreeWith(kPartyGroups)
        + QStringLiteral(", found(id) AS (SELECT AccountsGroupID FROM AccountsGroup WHERE AccountsGroupID IN tree "
                         "AND AccountsGroupName LIKE ? ESCAPE '\\') ");
    s.values = GroupTreeValues(kPartyGroups);
    s.values << db::likeFromStart(search);
    return s;
}

OutstandingList ListOutstanding(OutstandingSide side, const QString& search, const QDate& date)
{
    OutstandingList list;
    list.date = date;
    AccountSet set;
    set.with = GroupTreeWith(kPartyGroups);
    set.withValues = GroupTreeValues(kPartyGroups);
    // The condition names the account table a, as the query below does, so the same text selects
    // the accounts in both places.
    set.condition = QStringLiteral("a.AccountsGroupID IN tree AND a.AccountName LIKE ? ESCAPE '\\'");
    set.values = {db::likeFromStart(search)};
    const QHash<qint64, Figure> balances = GetAccountBalancesAsOn(date, set);

    QSqlQuery q = db::exec(db::CompanyDatabase,
        set.with + QStringLiteral("SELECT a.AccountID, a.AccountName, a.City FROM Account a WHERE ") + set.condition
            + QStringLiteral(" ORDER BY a.AccountName, a.AccountID"),
        set.withValues + set.values);
    Total total;
    while (q.next()) {
        // The fallback covers accounts for which no balance was returned.
        const Figure balance = balances.value(q.value(0).toLongLong(), Figure::empty());
        if (!onSide(side, balance))
            continue;
        list.rows.append(accountRow(q, QString(), balance.value()));
        total.add(balance.value());
    }
    list.total = total.text(false);
    return list;
}

OutstandingList ListOutstandingGrouped(OutstandingSide side, const QString& search, const QDate& date)
{
    OutstandingList list;
    list.date = date;
    const PartyGroupSearch groups = PartyGroupsNamed(search);
    AccountSet set;
    set.with = groups.with;
    set.withValues = groups.values;
    set.condition = QStringLiteral("a.AccountsGroupID IN found");
    const QHash<qint64, Figure> balances = GetAccountBalancesAsOn(date, set);

    // The groups found, each followed by its own accounts: one statement.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        groups.with
            + QStringLiteral("SELECT a.AccountID, a.AccountName, a.City, g.AccountsGroupID, g.AccountsGroupName "
                             "FROM AccountsGroup g LEFT JOIN Account a ON a.AccountsGroupID = g.AccountsGroupID "
                             "WHERE g.AccountsGroupID IN found "
                             "ORDER BY g.AccountsGroupName, g.AccountsGroupID, a.AccountName, a.AccountID"),
        groups.values);
    const QString indent(15, QLatin1Char(' '));
    Total total;
    qint64 lastGroup = -1;
    // Makes the first row open a heading whatever its group id is.
    bool first = true;
    while (q.next()) {
        const qint64 groupId = q.value(3).toLongLong();
        // A heading is due when the group id changes. This relies on the sort by name and then id,
        // which keeps two groups of the same name apart; sorted by name alone, their accounts
        // could mix and repeat the headings.
        if (first || groupId != lastGroup) {
            list.rows.append({QStringLiteral("G %1").arg(groupId), q.value(4).toString(), QString(), QString()});
            lastGroup = groupId;
            first = false;
        }
        // The outer join gives a group without accounts one row with a Null account. Its heading
        // is already in the list by now, as is that of a group with no party on this side.
        if (q.value(0).isNull())
            continue;
        const Figure balance = balances.value(q.value(0).toLongLong(), Figure::empty());
        if (!onSide(side, balance))
            continue;
        list.rows.append(accountRow(q, indent, balance.value()));
        total.add(balance.value());
    }
    // Without any party the grouped list shows an empty total, where the flat list shows a
    // formatted zero.
    list.total = total.text(true);
    return list;
}

QList<Column> OutstandingColumns()
{
    return {{QStringLiteral("Account ID"), 0, Qt::AlignLeft}, {QStringLiteral("Name"), 8500, Qt::AlignLeft},
        {QStringLiteral("City"), 3000, Qt::AlignLeft}, {QStringLiteral("Balance"), 3000, Qt::AlignRight}};
}

QString OutstandingSideLetter(OutstandingSide side)
{
    return side == OutstandingSide::Receivable ? QStringLiteral("D") : QStringLiteral("C");
}

// The titles end in "AS ON " because the date is passed separately when the heading is set.
QString OutstandingTitle(OutstandingSide side, bool grouped)
{
    if (side == OutstandingSide::Receivable)
        return grouped ? QStringLiteral("OUTSTANDING RECEIVABLE (GROUP WISE) REPORT AS ON ")
                       : QStringLiteral("OUTSTANDING RECEIVABLE REPORT AS ON ");
    return grouped ? QStringLiteral("OUTSTANDING PAYABLE (GROUP WISE) REPORT AS ON ")
                   : QStringLiteral("OUTSTANDING PAYABLE REPORT AS ON ");
}

bool WriteOutstandingPrint(const OutstandingList& list, OutstandingSide side, bool grouped)
{
    // Group headings count as rows, so a grouped list is printed even when no party stands under
    // them.
    if (list.rows.isEmpty())
        return false;
    printing::PrintJob job;
    job.setHeading(OutstandingTitle(side, grouped), dates::text(list.date));
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRow(QStringLiteral("T4"), list.total);
    for (const QStringList& r : list.rows)
        job.addRow().set(QStringLiteral("T1"), r.value(1)).set(QStringLiteral("T2"), r.value(2)).set(
            QStringLiteral("T3"), r.value(3));
    return job.write();
}

RowTarget OutstandingRowTarget(const QString& key)
{
    // Group keys are written as "G 16" and account keys as the bare id, so the group form is
    // tested first. A number of 0 means the key names no row to open and gives a default
    // RowTarget.
    if (trialbalance::IsGroupKey(key)) {
        const qint64 group = trialbalance::GroupOfKey(key);
        return group == 0 ? RowTarget{} : RowTarget{RowTarget::Kind::Group, group};
    }
    const qint64 id = trialbalance::KeyNumber(key);
    return id == 0 ? RowTarget{} : RowTarget{RowTarget::Kind::Account, id};
}

} // namespace accountreports
