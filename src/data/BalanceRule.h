#pragma once
// The balance rule shared by the account balances and the group totals, so
// that a balance read one account at a time and one read for a whole group
// tree in one pass are the same figure.

#include "data/Balances.h"
#include "data/Figure.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace figures {

// The line condition of a balance: every date, up to and including the date,
// or before it.
enum class Range { All, UpTo, Before };

// The select-list text "OpBal, DC, <debits>, <credits>" over an Account row
// aliased `a`. Each side is the database sum of the account's lines of that
// side in the range: 0 when there is no such line, Null when every one of them
// has a Null amount.
QString balanceColumns(Range range);
// The values its placeholders take, in order (the date, once per use).
QVariantList balanceValues(Range range, const QString& sqlDate);
// The same columns with the date taken from an SQL expression of the
// statement (a column such as "c.d") in place of a placeholder, for balances
// of many accounts each on its own date. dateExpression is a fixed text of
// the program.
QString balanceColumnsAt(Range range, const QString& dateExpression);

// Opening balance on its side ('D' exactly: debit, anything else: credit) plus
// debits less credits, from the four columns above. A Null opening balance
// gives Null; a Null side, or a Null sum of lines, fails with error 94.
Figure balanceRule(const QVariant& opBal, const QVariant& dc, const QVariant& debits, const QVariant& credits);

// The balances of the accounts of a set (see AccountSet) in the range, in the
// order the set's statement reads them, each by the balance rule: one that
// fails shows the standard error box and is empty. A statement that cannot be
// read throws db::SqlError. While a BalancesScope lives they are kept and
// given again.
struct AccountBalance {
    qint64 id = 0;
    Figure balance;
};
QList<AccountBalance> setBalances(Range range, const QDate& date, const AccountSet& accounts);

} // namespace figures
