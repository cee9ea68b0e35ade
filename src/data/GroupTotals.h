#pragma once
// Totals of the balances of a group tree as on a date, the net profit, the
// profit and loss head with the profit carried in, and the difference in
// opening balances.
//
// Sets of accounts (followed to any depth of the group tree):
// - the tree of group g: g and every group below it;
// - the profit and loss set: groups 22, 23, 24 and 26 and every group below them;
// - the group-9 set: every group below group 9 that is not 22, 23, 24 or 26 nor
//   below one of them (accounts placed directly in group 9 are not in it).
// Each account's balance as on the date goes to the debit side when positive
// and, as an absolute amount, to the credit side when negative.

#include "data/BalanceRule.h"
#include "data/Balances.h"
#include "data/Figure.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

// Side "L": credit side minus debit side; any other letter: debit minus credit.
// The range takes the balances as on the date (the default) or before it (the
// opening of a period starting on the date).
Figure GetGroupTreeBalance(qint64 groupId, const QDate& date, const QString& side,
    figures::Range range = figures::Range::UpTo);
// As GetGroupTreeBalance, leaving out account 2 (the stock account).
Figure GetGroupTreeBalanceExceptAccount2(qint64 groupId, const QDate& date, const QString& side);
// The debit (credit) side of the tree, a positive amount; empty when no account
// of the tree has a balance on that side. The side letter is not used.
Figure GetGroupTreeDebitBalances(qint64 groupId, const QDate& date, const QString& side = {});
Figure GetGroupTreeCreditBalances(qint64 groupId, const QDate& date, const QString& side = {});
// (credit balances + closing stock) - (debit balances + opening stock) of the
// profit and loss set: positive for a profit.
Figure GetNetProfitAsOn(const QDate& date);
// Credit minus debit side of the group-9 set with the net profit carried in.
Figure GetGroup9BalanceWithProfitAsOn(const QDate& date);
// Debit opening balances minus credit opening balances over all accounts.
Figure GetOpeningBalanceDifference();

// The one recursive group query, for the lists and finders that take groups
// with their sub-groups: "WITH RECURSIVE tree(id) AS (...) " holding the
// given groups and every group below them at any depth, to be followed by a
// statement that tests "AccountsGroupID IN tree". The groups are bound: put
// GroupTreeValues(groups) first in the statement's values.
QString GroupTreeWith(const QList<qint64>& groups);
QVariantList GroupTreeValues(const QList<qint64>& groups);

// The statement that lists the accounts of the groups' trees, "AccountID,
// AccountName" by name (then key), with the values it binds; a name pattern
// (LIKE with ESCAPE '\', as db::likeFromStart makes it) narrows the list
// when one is given. For the account lists and finders of the windows.
struct AccountListQuery {
    QString sql;
    QVariantList values;
};
AccountListQuery AccountsOfGroupTreesByName(const QList<qint64>& groups, const QString& likePattern = {});
// The same for every account outside the groups' trees, an account with no
// group included.
AccountListQuery AccountsOutsideGroupTreesByName(const QList<qint64>& groups, const QString& likePattern = {});
// Every account, the same way.
AccountListQuery AccountsByName(const QString& likePattern = {});

// The accounts of each set, in key order (the reports list them too).
QList<qint64> AccountsOfGroupTree(qint64 groupId, bool withoutAccount2 = false);
// The groups of the tree of a group (the group and every group below it) that
// have their AccountsGroup row, by AccountsGroupName, then AccountsGroupID.
struct TreeGroup {
    qint64 groupId = 0;
    QString name;
};
QList<TreeGroup> GroupsOfGroupTree(qint64 groupId);
QList<qint64> AccountsOfProfitAndLossSet();
QList<qint64> AccountsOfGroup9Set();
// The same two sets as conditions for the set forms of data/Balances.h.
AccountSet ProfitAndLossAccountSet();
AccountSet Group9AccountSet();
