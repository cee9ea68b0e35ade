#pragma once
// Account balances and single-value lookups of one account or voucher.
//
// A balance is positive for a debit and negative for a credit. It is Null when
// the account's opening balance is Null, and empty after an error, which the
// balance shows in the standard error box itself. Bounds: "as on" counts the
// lines up to and including the date, "before" those strictly before it,
// "between" both ends.

#include "data/Figure.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Balance over all lines.
Figure GetAccountBalance(qint64 accountId);
// Balance with the lines dated up to and including the date.
Figure GetAccountBalanceAsOn(qint64 accountId, const QDate& date);
// Balance with the lines dated before the date (the opening of a period
// starting on the date).
Figure GetAccountBalanceBefore(qint64 accountId, const QDate& date);

// The set forms: the balances of many accounts read in one statement, each
// by the rule of the single balance above (the same columns and the same
// rule), keyed by AccountID. The set is every account, or the accounts
// meeting a condition of the program over the Account row aliased `a` (for
// instance "a.AccountsGroupID IN tree" after the WITH clause of GroupTreeWith)
// with its values bound; a WITH clause, when given, leads the statement.
// An account whose balance fails shows the standard error box and is empty;
// a statement that cannot be read throws db::SqlError to the caller.
struct AccountSet {
    QString with;            // program text, or empty
    QVariantList withValues; // the values of its placeholders
    QString condition;       // program text over `a`; empty: every account
    QVariantList values;     // the values of the condition's placeholders
};
QHash<qint64, Figure> GetAccountBalancesAsOn(const QDate& date, const AccountSet& accounts = {});
QHash<qint64, Figure> GetAccountBalancesBefore(const QDate& date, const AccountSet& accounts = {});

// While one lives on this thread, the balances of a set of accounts on a date
// are read once and given again (the set forms above and the group totals of
// data/GroupTotals.h): a report that asks for the figures of one set several
// times in one build reads the lines once, and an account's failing balance
// shows its box once. With every account, the first set asked for on a date
// reads the balances of every account, and each set is then taken from them:
// for a build that takes nearly every account anyway. Only read-only builds
// hold one, inside their read transaction; the last scope's end forgets what
// was kept.
class BalancesScope {
public:
    enum class Read { SetBySet, EveryAccount };
    explicit BalancesScope(Read read = Read::SetBySet);
    ~BalancesScope();
    BalancesScope(const BalancesScope&) = delete;
    BalancesScope& operator=(const BalancesScope&) = delete;

private:
    bool m_everyAccount;
};

// The account's debit (credit) lines dated from..to, both included, without
// the opening balance; 0 when there is none. Errors show with the
// information icon.
Figure GetAccountDebitsBetween(qint64 accountId, const QDate& from, const QDate& to);
Figure GetAccountCreditsBetween(qint64 accountId, const QDate& from, const QDate& to);

// The value of one column of the voucher (account) row, or an empty text when
// the row is missing or the value is Null. The column must be one of the
// table's columns (a fixed list); any other name, and a failing query, throw
// to the caller.
QVariant GetVoucherField(qint64 voucherId, const QString& column);
QVariant GetAccountField(qint64 accountId, const QString& column);

// The canonical name of a column that the lookups accept, or an empty text.
QString VoucherLookupColumn(const QString& column);
QString AccountLookupColumn(const QString& column);
