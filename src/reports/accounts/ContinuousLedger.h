#pragma once
// The continuous ledger: the ledgers of many accounts for one period, one
// after another, each starting with its opening line.
//
// The choice list holds accounts or groups by name. A ticked group brings in
// the accounts filed directly under it (its sub-groups can be ticked
// themselves); an account comes in once however often it is reached.

#include "reports/accounts/Ledger.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace ledger {

enum class ChoiceKind { None, Accounts, Groups };

struct ChoiceRow {
    qint64 id = 0;
    QString name;
};

// Every account by name, or every group by name. Throws db::SqlError.
QList<ChoiceRow> ChoiceRows(ChoiceKind kind);

// The accounts filed directly under the groups, group after group in the
// order given, each account once. Throws db::SqlError.
QList<ChoiceRow> AccountsOfGroups(const QList<qint64>& groupIds);

// True when the account's balance before the from-date is exactly 0 and it
// has no line in the period. Throws db::SqlError.
bool HasNoBalanceNorEntries(qint64 accountId, const QDate& from, const QDate& to);

struct AccountLedger {
    qint64 accountId = 0;
    QString accountName;
    Ledger ledger;
};

// The ledgers of the accounts in their order (the continuous ledger's
// options); with skipZero an account without balance and entries is left
// out. Throws db::SqlError.
//
// The ledgers are read in one moment of the books, which the build takes
// itself where the caller holds none (on a large file over several
// connections of that moment at once); the accounts choose() gives are
// asked for inside it.
QList<AccountLedger> BuildContinuousLedger(const QList<ChoiceRow>& accounts, const QDate& from, const QDate& to,
    bool skipZero);
QList<AccountLedger> BuildContinuousLedger(const std::function<QList<ChoiceRow>()>& choose, const QDate& from,
    const QDate& to, bool skipZero);

} // namespace ledger
