/*
 * Turns the accounts of one group tree into text rows for debit and credit, either as a flat list
 * or under group headings. Both list functions look up the group's name first and stop there when
 * the group does not exist. They then read the tree's accounts, and the balances only when amounts
 * as on a date are wanted. Each account is reduced to one signed figure, whose sign picks the
 * column, and a builder appends the row and keeps the totals up to date. The total texts are
 * formatted on request from those totals.
 */
#include "reports/accounts/GroupDetailsRows.h"

#include "data/Balances.h"
#include "data/GroupTotals.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <optional>

namespace groupdetails {

namespace {

struct Account {
    qint64 id = 0;
    QString name;
    QString city;
    QVariant opBal;
    QString dc;
    qint64 groupId = 0;
};

// Nothing means that no such group exists; a group with a Null name still gives an empty string
// and counts as found.
std::optional<QString> groupName(qint64 groupId)
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountsGroupName FROM AccountsGroup WHERE AccountsGroupID = ?"), {groupId});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

// The AccountID in the sort settles equal names. The list by groups relies on this order too,
// since it splits the result without sorting again.
QList<Account> treeAccounts(qint64 groupId)
{
    QList<Account> accounts;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        GroupTreeWith({groupId})
            + QStringLiteral("SELECT AccountID, AccountName, City, OpBal, DC, AccountsGroupID FROM Account "
                             "WHERE AccountsGroupID IN tree ORDER BY AccountName, AccountID"),
        GroupTreeValues({groupId}));
    while (q.next())
        accounts.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3),
            q.value(4).toString(), q.value(5).toLongLong()});
    return accounts;
}

// The condition refers to the tree that the WITH text defines, so the text, its values and the
// condition must stay together and name the same group.
QHash<qint64, Figure> treeBalances(qint64 groupId, const QDate& date)
{
    AccountSet set;
    set.with = GroupTreeWith({groupId});
    set.withValues = GroupTreeValues({groupId});
    set.condition = QStringLiteral("a.AccountsGroupID IN tree");
    return GetAccountBalancesAsOn(date, set);
}

// The sign is dropped because the column already tells it: -1234.5 shows as "1,234.50".
QString cell(double value)
{
    return rounding::formatGrouped(rounding::roundHalfEven(std::fabs(value)));
}

// An account's amount: the balance as on the date, or the opening balance
// (an empty one read as 0) signed by its side: positive for 'D', negative for
// 'C'. Nothing for an opening balance on another side that is not 0.
std::optional<Figure> amountOf(const Account& a, Amounts amounts, const QHash<qint64, Figure>& balances)
{
    if (amounts == Amounts::BalanceAsOn) {
        // An account without an entry counts as empty and becomes 0; a Null balance passes
        // through, so that the callers can still list it.
        const Figure b = balances.value(a.id, Figure::empty());
        return b.isEmpty() ? Figure(0.0) : b;
    }
    // The stored sign is ignored: -500 with 'D' gives 500. Zero is tested before the side, so an
    // account with a 0 balance is kept whatever its DC.
    const double op = std::fabs(a.opBal.toDouble());
    if (amounts::IsZero(op))
        return Figure(0.0);
    if (a.dc == QLatin1String("D"))
        return Figure(op);
    if (a.dc == QLatin1String("C"))
        return Figure(-op);
    return std::nullopt;
}

// Sums in integer paise, so that repeated additions of fractions cannot drift: 0.10 and 0.20 make
// 30 paise, a total of 0.3. It writes into the caller's Rows, which must outlive it.
class Builder {
public:
    explicit Builder(Rows& rows) : m_rows(rows) {}

    void add(const Account& a, const QString& name, const QString& city, const Figure& amount)
    {
        Row row{QString::number(a.id), name, city, {}, {}};
        // Each side adds its cells as they show, in whole paise.
        if (amount.isPositive()) {
            row.debit = cell(amount.value());
            m_debit += amounts::Paise(amount.value());
            m_rows.totalDr = double(m_debit) / 100.0;
        } else if (amount.isNegative()) {
            row.credit = cell(amount.value());
            m_credit += amounts::Paise(std::fabs(amount.value()));
            m_rows.totalCr = double(m_credit) / 100.0;
        }
        // A Null amount took neither branch above, so its row goes in with both cells empty and
        // the totals unchanged.
        m_rows.rows.append(row);
    }

    void addZero(const Account& a)
    {
        m_rows.rows.append(Row{QString::number(a.id), a.name, {}, rounding::formatGrouped(0.0), {}});
    }

private:
    Rows& m_rows;
    qint64 m_debit = 0;
    qint64 m_credit = 0;
};

} // namespace

QString Rows::totalDrText() const
{
    return rounding::formatGrouped(byGroups ? rounding::roundHalfEven(totalDr) : totalDr);
}

QString Rows::totalCrText() const
{
    return rounding::formatGrouped(byGroups ? rounding::roundHalfEven(totalCr) : totalCr);
}

QString Rows::balanceText() const
{
    const double d = totalDr - totalCr;
    const double shown = byGroups ? rounding::roundHalfEven(std::fabs(d)) : std::fabs(d);
    // Totals of 100.00 and 250.50 give "150.50 Cr."; equal totals give "0.00 Dr.".
    return rounding::formatGrouped(shown) + (amounts::SignOf(d) >= 0 ? QStringLiteral(" Dr.") : QStringLiteral(" Cr."));
}

Rows ListGroupAccounts(qint64 groupId, Amounts amounts, const QDate& date, const QString& side, bool showZero)
{
    Rows rows;
    const auto name = groupName(groupId);
    if (!name)
        return rows;
    rows.groupFound = true;
    rows.groupName = *name;
    const QList<Account> accounts = treeAccounts(groupId);
    const QHash<qint64, Figure> balances =
        amounts == Amounts::BalanceAsOn ? treeBalances(groupId, date) : QHash<qint64, Figure>();
    // The opening balances take no side.
    const QString filter = amounts == Amounts::BalanceAsOn ? side : QString();
    Builder builder(rows);
    for (const Account& a : accounts) {
        const auto amount = amountOf(a, amounts, balances);
        if (!amount)
            continue;
        // Without a filter a Null balance is listed; with "D" or "C" it is dropped, and so is a
        // zero, whatever showZero says.
        if (filter.isEmpty()) {
            if (amount->isNull() || amount->isPositive() || amount->isNegative())
                builder.add(a, a.name, a.city, *amount);
            else if (showZero)
                builder.addZero(a);
        } else if ((filter == QLatin1String("D") && amount->isPositive())
            || (filter == QLatin1String("C") && amount->isNegative())) {
            builder.add(a, a.name, a.city, *amount);
        }
    }
    return rows;
}

Rows ListPrimaryGroup(qint64 groupId, Amounts amounts, const QDate& date)
{
    Rows rows;
    rows.byGroups = true;
    const auto name = groupName(groupId);
    if (!name)
        return rows;
    rows.groupFound = true;
    rows.groupName = *name;
    const QList<TreeGroup> groups = GroupsOfGroupTree(groupId);
    const QList<Account> accounts = treeAccounts(groupId);
    const QHash<qint64, Figure> balances =
        amounts == Amounts::BalanceAsOn ? treeBalances(groupId, date) : QHash<qint64, Figure>();
    // The pointers lead into the accounts list, which must stay unchanged until the loop below has
    // ended.
    QHash<qint64, QList<const Account*>> byGroup;
    for (const Account& a : accounts)
        byGroup[a.groupId].append(&a);
    const QString indent(kAccountIndent, QLatin1Char(' '));
    Builder builder(rows);
    for (const TreeGroup& g : groups) {
        // Headings bypass the builder, so they touch no total, and a group gets one even when none
        // of its accounts is listed. The "G " keeps group 12 apart from account 12.
        rows.rows.append(Row{QStringLiteral("G %1").arg(g.groupId), g.name, {}, {}, {}});
        for (const Account* a : byGroup.value(g.groupId)) {
            const auto amount = amountOf(*a, amounts, balances);
            if (amount && (amount->isNull() || amount->isPositive() || amount->isNegative()))
                builder.add(*a, indent + a->name, QString(), *amount);
        }
    }
    return rows;
}

} // namespace groupdetails
