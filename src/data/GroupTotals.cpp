/*
 * Finds the accounts and groups beneath chosen account groups and nets their balances into
 * figures. A recursive tree text is put before each query that tests AccountsGroupID IN tree; its
 * placeholders come first, so group ids are bound before other values. Balances come from
 * setBalances, are parted by sign in TwoSides and are subtracted only at the end. The figures run
 * inside trapped, so an error shows a box and gives empty, while the account and group lists let
 * errors reach the caller.
 */
#include "data/GroupTotals.h"

#include "data/BalanceRule.h"
#include "data/FigureSupport.h"
#include "data/PaiseTotal.h"
#include "data/Stock.h"
#include "platform/Amounts.h"
#include "platform/Database.h"

#include <QSqlQuery>

using figures::Box;

namespace {


// The statement must select the account id as its first column and set the order, which is kept.
QList<qint64> accountIds(const QString& sql, const QVariantList& values)
{
    QList<qint64> ids;
    QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

using figures::PaiseTotal;

// Debit and credit are added apart, both as positive amounts, so that one side can be returned
// alone or the two netted later. Balances of 500, -200 and 50 give debit 550 and credit 200.
struct TwoSides {
    PaiseTotal debit;
    PaiseTotal credit;

    // A positive balance to the debit side, a negative one (as a positive
    // amount) to the credit side; zero, Null and empty to neither.
    void add(const Figure& balance)
    {
        if (balance.isPositive())
            debit += balance;
        else if (balance.isNegative())
            credit += balance.abs();
    }
};

// The balances as on the date of the accounts meeting the condition (program
// text over the tree of `with`, whose values are bound first), put to their
// sides. Each account follows the balance rule of GetAccountBalanceAsOn: one
// whose balance fails shows its box and adds nothing.
TwoSides sidesAsOn(const QString& with, const QString& accountCondition, const QVariantList& values, const QDate& date,
    figures::Range range = figures::Range::UpTo)
{
    TwoSides s;
    for (const figures::AccountBalance& b : figures::setBalances(range, date, {with, values, accountCondition, {}}))
        s.add(b.balance);
    return s;
}

TwoSides treeSidesAsOn(qint64 groupId, const QDate& date, bool withoutAccount2 = false,
    figures::Range range = figures::Range::UpTo)
{
    // The single group id fills the one placeholder that GroupTreeWith makes for one root. The 2
    // is written into the condition, so it needs no bound value.
    return sidesAsOn(GroupTreeWith({groupId}),
        withoutAccount2 ? QStringLiteral("a.AccountsGroupID IN tree AND a.AccountID <> 2")
                        : QStringLiteral("a.AccountsGroupID IN tree"),
        {groupId}, date, range);
}

// kGroup9Tree leaves out these same four groups, so that accounts already in the net profit are
// not counted again in GetGroup9BalanceWithProfitAsOn. Both lists have to change together.
const QList<qint64> kProfitAndLossGroups = {22, 23, 24, 26};
// The tree starts with the groups directly under 9, so accounts placed in group 9 itself are not
// in it. The exclusion is repeated in the recursive step to cut off an excluded group met deeper
// down, with everything below it. There are no placeholders, so callers bind no group ids.
const QString kGroup9Tree = QStringLiteral(
    "WITH RECURSIVE tree(id) AS (SELECT AccountsGroupID FROM AccountsGroup WHERE UnderGroupID = 9 "
    "AND AccountsGroupID NOT IN (9,22,23,24,26) UNION "
    "SELECT g.AccountsGroupID FROM AccountsGroup g JOIN tree ON g.UnderGroupID = tree.id "
    "WHERE g.AccountsGroupID NOT IN (9,22,23,24,26)) ");

// Side "L" gives credit less debit, and any other text gives debit less credit. With debit 550 and
// credit 200 that is -350 for "L" and 350 otherwise.
Figure treeBalance(qint64 groupId, const QDate& date, const QString& side, bool withoutAccount2,
    figures::Range range = figures::Range::UpTo)
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        const TwoSides s = treeSidesAsOn(groupId, date, withoutAccount2, range);
        if (side == QLatin1String("L"))
            return PaiseTotal::difference(s.credit, s.debit);
        return PaiseTotal::difference(s.debit, s.credit);
    });
}

} // namespace

// The groups of the trees: the roots and every group below them. UNION (not
// UNION ALL) stops at a group met twice, so a damaged tree cannot loop.
QString GroupTreeWith(const QList<qint64>& groups)
{
    QStringList roots;
    // Two groups give VALUES (?), (?). At least one group is needed, as VALUES with nothing after
    // it is not valid SQL.
    for (qsizetype i = 0; i < groups.size(); ++i)
        roots << QStringLiteral("(?)");
    return QStringLiteral("WITH RECURSIVE tree(id) AS (VALUES %1 UNION "
                          "SELECT g.AccountsGroupID FROM AccountsGroup g JOIN tree ON g.UnderGroupID = tree.id) ")
        .arg(roots.join(QStringLiteral(", ")));
}

// One value for each placeholder of GroupTreeWith, in the same order and with duplicates kept, so
// the counts match when both get the same list.
QVariantList GroupTreeValues(const QList<qint64>& groups)
{
    QVariantList values;
    for (const qint64 g : groups)
        values << g;
    return values;
}

namespace {

// No groups and outside: every account.
AccountListQuery accountsByName(const QList<qint64>& groups, const QString& likePattern, bool outside)
{
    // The outside query tests for a Null group separately, because NOT IN gives Null for it and
    // would drop the account. WHERE 1 in the plain query gives the pattern's AND a condition to
    // follow.
    AccountListQuery q;
    if (groups.isEmpty())
        q.sql = QStringLiteral("SELECT AccountID, AccountName FROM Account WHERE 1 ");
    else
        q = {GroupTreeWith(groups)
                + (outside ? QStringLiteral("SELECT AccountID, AccountName FROM Account "
                                            "WHERE (AccountsGroupID IS NULL OR AccountsGroupID NOT IN tree) ")
                           : QStringLiteral("SELECT AccountID, AccountName FROM Account WHERE AccountsGroupID IN tree ")),
            GroupTreeValues(groups)};
    // The pattern stands after the tree in the statement, so its value goes after the group ids. A
    // percent sign or underscore meant literally must reach here with a backslash before it.
    if (!likePattern.isEmpty()) {
        q.sql += QStringLiteral("AND AccountName LIKE ? ESCAPE '\\' ");
        q.values << likePattern;
    }
    // The id settles the order of accounts with equal names.
    q.sql += QStringLiteral("ORDER BY AccountName, AccountID");
    return q;
}

} // namespace

AccountListQuery AccountsOfGroupTreesByName(const QList<qint64>& groups, const QString& likePattern)
{
    return accountsByName(groups, likePattern, false);
}

AccountListQuery AccountsOutsideGroupTreesByName(const QList<qint64>& groups, const QString& likePattern)
{
    return accountsByName(groups, likePattern, true);
}

// With no groups given, the query is built without a tree.
AccountListQuery AccountsByName(const QString& likePattern)
{
    return accountsByName({}, likePattern, true);
}

QList<qint64> AccountsOfGroupTree(qint64 groupId, bool withoutAccount2)
{
    QString sql = GroupTreeWith({groupId}) + QStringLiteral("SELECT AccountID FROM Account WHERE AccountsGroupID IN tree");
    if (withoutAccount2)
        sql += QStringLiteral(" AND AccountID <> 2");
    return accountIds(sql + QStringLiteral(" ORDER BY AccountID"), {groupId});
}

// The root group is listed too, placed by its name and not first.
QList<TreeGroup> GroupsOfGroupTree(qint64 groupId)
{
    QList<TreeGroup> groups;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        GroupTreeWith({groupId})
            + QStringLiteral("SELECT AccountsGroupID, AccountsGroupName FROM AccountsGroup WHERE AccountsGroupID IN tree "
                             "ORDER BY AccountsGroupName, AccountsGroupID"),
        {groupId});
    while (q.next())
        groups.append({q.value(0).toLongLong(), q.value(1).toString()});
    return groups;
}

QList<qint64> AccountsOfProfitAndLossSet()
{
    return accountIds(GroupTreeWith(kProfitAndLossGroups)
            + QStringLiteral("SELECT AccountID FROM Account WHERE AccountsGroupID IN tree ORDER BY AccountID"),
        GroupTreeValues(kProfitAndLossGroups));
}

QList<qint64> AccountsOfGroup9Set()
{
    return accountIds(
        kGroup9Tree + QStringLiteral("SELECT AccountID FROM Account WHERE AccountsGroupID IN tree ORDER BY AccountID"), {});
}

Figure GetGroupTreeBalance(qint64 groupId, const QDate& date, const QString& side, figures::Range range)
{
    return treeBalance(groupId, date, side, false, range);
}

Figure GetGroupTreeBalanceExceptAccount2(qint64 groupId, const QDate& date, const QString& side)
{
    return treeBalance(groupId, date, side, true);
}

// Adds only the accounts whose own balance is debit, without netting: balances of 500 and -200
// give 500 here and 200 in GetGroupTreeCreditBalances.
Figure GetGroupTreeDebitBalances(qint64 groupId, const QDate& date, const QString&)
{
    return figures::trapped(Box::Short, [&] { return treeSidesAsOn(groupId, date).debit.figure(); });
}

Figure GetGroupTreeCreditBalances(qint64 groupId, const QDate& date, const QString&)
{
    return figures::trapped(Box::Short, [&] { return treeSidesAsOn(groupId, date).credit.figure(); });
}

Figure GetNetProfitAsOn(const QDate& date)
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        const TwoSides s = sidesAsOn(GroupTreeWith(kProfitAndLossGroups), QStringLiteral("a.AccountsGroupID IN tree"),
            GroupTreeValues(kProfitAndLossGroups), date);
        // Closing stock joins the credit side and opening stock the debit side. Credit 1000 with
        // closing stock 300, against debit 700 with opening stock 200, gives 1300 - 900 = 400; a
        // loss comes out negative.
        PaiseTotal credit = s.credit;
        credit += GetClosingStockValueAsOn(date);
        PaiseTotal debit = s.debit;
        debit += GetOpeningStockValue();
        return PaiseTotal::difference(credit, debit);
    });
}

Figure GetGroup9BalanceWithProfitAsOn(const QDate& date)
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        TwoSides s;
        // GetNetProfitAsOn traps its own errors, so a failure there has already shown its box and
        // arrives as empty, which takes the last branch below.
        const Figure profit = GetNetProfitAsOn(date);
        // The sides are chosen here and not by TwoSides::add, which would leave a Null profit out
        // of both. A loss of -400 goes to the debit side as 400.
        if (profit.isNull())
            s.debit += profit;
        else if (profit.isNegative())
            s.debit += profit.abs();
        else
            s.credit += profit;
        const TwoSides set = sidesAsOn(kGroup9Tree, QStringLiteral("a.AccountsGroupID IN tree"), {}, date);
        s.debit += set.debit;
        s.credit += set.credit;
        return PaiseTotal::difference(s.credit, s.debit);
    });
}

Figure GetOpeningBalanceDifference()
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        // Each side added in whole paise; a side whose every opening balance
        // is Null has no sum.
        auto sideSum = [](const char* dc) -> qint64 {
            // Accounts whose DC is neither C nor D are in neither sum.
            QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT OpBal FROM Account WHERE DC = ?"),
                {QString::fromLatin1(dc)});
            qint64 rows = 0;
            qint64 values = 0;
            qint64 paise = 0;
            while (q.next()) {
                ++rows;
                if (q.value(0).isNull())
                    continue;
                ++values;
                paise += amounts::Paise(q.value(0).toDouble());
            }
            // A side without accounts is 0, but one with accounts and only Null balances raises
            // error 94, which trapped turns into a box and an empty figure.
            if (rows > 0 && values == 0)
                figures::throwInvalidUseOfNull();
            return paise;
        };
        const qint64 credit = sideSum("C");
        const qint64 debit = sideSum("D");
        // The sums are whole numbers of paise until this division, so adding many rows gathers no
        // float error. Debit 1500.50 and credit 1500.25 give 150050 - 150025 = 25, returned as
        // 0.25; more credit than debit gives a negative figure.
        return Figure(double(debit - credit) / 100.0);
    });
}

// The same tree and condition as in GetNetProfitAsOn, so a caller's query covers the same
// accounts. The text and its values belong together and must be bound in this order.
AccountSet ProfitAndLossAccountSet()
{
    return {GroupTreeWith(kProfitAndLossGroups), GroupTreeValues(kProfitAndLossGroups),
        QStringLiteral("a.AccountsGroupID IN tree"), {}};
}

// Picks the same accounts as AccountsOfGroup9Set, as a condition for a larger query instead of a
// list of ids.
AccountSet Group9AccountSet()
{
    return {kGroup9Tree, {}, QStringLiteral("a.AccountsGroupID IN tree"), {}};
}
