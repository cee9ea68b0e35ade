// The records the next year keeps of what it was carried with from the
// year before, which a run of the change again reads and brings up to date.

#include "yearend/YearChangeInternal.h"

#include "platform/Amounts.h"
#include "platform/Database.h"

#include <cmath>

namespace yearchange::detail {

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString quotedList(const QStringList& names)
{
    QStringList q;
    for (const QString& n : names)
        q << quoted(n);
    return q.join(QStringLiteral(", "));
}

QString placeholders(int n)
{
    return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", "));
}

// An opening balance (OpBal, DC) as read, by the one money routine.
qint64 signedPaise(const QVariant& opBal, const QVariant& dc)
{
    return amounts::SignedPaise(opBal.toDouble(), dc.toString());
}

// The CarriedOpening table: what each account of a year was carried with
// from the year before, so that a later update adds only the difference.
void ensureCarriedOpening(const QString& c)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CarriedOpening (AccountID INTEGER PRIMARY KEY, "
                               "OpBal REAL NOT NULL, DC TEXT NOT NULL)"));
}

void ensureCarriedStock(const QString& c)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CarriedStock (ItemId INTEGER PRIMARY KEY, "
                               "OpStock REAL NOT NULL, OPStockValue REAL NOT NULL)"));
}

void recordCarried(const QString& c, qint64 accountId, qint64 paise)
{
    db::exec(c, QStringLiteral("INSERT OR REPLACE INTO CarriedOpening (AccountID, OpBal, DC) VALUES (?, ?, ?)"),
        {accountId, std::abs(paise) / 100.0, paise < 0 ? QStringLiteral("C") : QStringLiteral("D")});
}

// The CarriedAccountKey table: an account of the old year opened there after
// the year was carried, whose key the next year had given to an account of
// its own meanwhile, is carried under another key; this records which.
void ensureCarriedAccountKey(const QString& c)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CarriedAccountKey (OldAccountID INTEGER PRIMARY KEY, "
                               "AccountID INTEGER NOT NULL)"));
}

void ensureCarriedResult(const QString& c)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CarriedResult (AccountID INTEGER PRIMARY KEY)"));
}

// The CarriedGroup table: the group of the next year each group of the old
// year was carried as (its own key, or another when the next year had given
// that key to a group of its own).
void ensureCarriedGroup(const QString& c)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CarriedGroup (OldGroupID INTEGER PRIMARY KEY, "
                               "AccountsGroupID INTEGER NOT NULL)"));
}

void recordGroups(const QString& t)
{
    ensureCarriedGroup(t);
    db::exec(t, QStringLiteral("DELETE FROM CarriedGroup"));
    db::exec(t, QStringLiteral("INSERT INTO CarriedGroup (OldGroupID, AccountsGroupID) "
                               "SELECT AccountsGroupID, AccountsGroupID FROM AccountsGroup"));
}

// Adds the account for the old year's result to the next year (the change
// adds none to the old year), and records it as the result's.
void addResultAccount(const QString& t, const NewAccount& n, qint64 key, double opBal, const QString& dc)
{
    db::exec(t,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, PrintName, AccountsGroupID, "
                       "AccountsGroupName, OpBal, DC, Tag) VALUES (?, ?, ?, ?, ?, ?, ?, 'Y')"),
        {key, n.name, n.name, n.groupId, n.groupName, opBal, dc});
    ensureCarriedResult(t);
    db::exec(t, QStringLiteral("DELETE FROM CarriedResult"));
    db::exec(t, QStringLiteral("INSERT INTO CarriedResult (AccountID) VALUES (?)"), {key});
}

} // namespace yearchange::detail
