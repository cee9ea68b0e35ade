// A run of the financial-year change again, on a year whose next year is
// there already: the next year's opening figures brought up to the old
// year's closing figures as a change would carry them now, the accounts and
// groups the old year opened since carried, and the running cases taken
// over brought to what the old year did on them since (casecarry).

#include "yearend/YearChangeInternal.h"

#include "data/MasterNames.h"
#include "data/SchemaUpgrade.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "yearend/CaseCarry.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <optional>

namespace yearchange::detail {

namespace {

// The columns of a master table as the change copies them.
QStringList copiedColumns(const QString& table)
{
    for (const copymasters::TableCopy& tc : copymasters::yearChangeTables())
        if (tc.table == table)
            return tc.columns;
    return {};
}

// Copies one row of a master table from the old year (s) into the next (t),
// under the key given, with the values given in place of the old ones.
void copyRow(const QString& s, const QString& t, const QString& table, const QString& keyColumn, qint64 oldKey,
    qint64 newKey, const QList<std::pair<QString, QVariant>>& set)
{
    QStringList columns = copiedColumns(table);
    for (const auto& [column, value] : set)
        columns.removeAll(column);
    QSqlQuery q = db::exec(s, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(quotedList(columns), table, keyColumn),
        {oldKey});
    if (!q.next())
        return;
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i)
        values << (columns.at(i) == keyColumn ? QVariant(newKey) : q.value(i));
    q.finish();
    for (const auto& [column, value] : set) {
        columns << column;
        values << value;
    }
    db::exec(t, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, quotedList(columns),
                                                                        placeholders(columns.size())),
        values);
}

// The key of a master of the next year whose name is the name given (its
// stored form, without regard to case).
std::optional<qint64> keyByName(const QString& t, const QString& table, const QString& nameColumn,
    const QString& keyColumn, const QString& name)
{
    QSqlQuery q = db::exec(t, QStringLiteral("SELECT %1, %2 FROM %3").arg(keyColumn, nameColumn, table));
    const QString folded = masternames::normalForm(name).toCaseFolded();
    while (q.next())
        if (masternames::normalForm(q.value(1).toString()).toCaseFolded() == folded)
            return q.value(0).toLongLong();
    return std::nullopt;
}

// The next year's group for a group of the old year: the one it was carried
// as; for a group the old year opened since, the next year's group of that
// name, else the group carried with the groups above it, under its own key
// or the next free one. A year carried before the record takes the groups
// by their keys. None when it cannot be had (the old year lacks it).
std::optional<qint64> carriedGroup(const QString& s, const QString& t, qint64 group, bool recorded, int depth = 0)
{
    const QVariant was
        = db::scalar(t, QStringLiteral("SELECT c.AccountsGroupID FROM CarriedGroup c JOIN AccountsGroup g "
                                       "ON g.AccountsGroupID = c.AccountsGroupID WHERE c.OldGroupID = ?"),
            {group});
    if (was.isValid())
        return was.toLongLong();
    const bool sameKey
        = db::scalar(t, QStringLiteral("SELECT 1 FROM AccountsGroup WHERE AccountsGroupID = ?"), {group}).isValid();
    if (!recorded && sameKey)
        return group;
    QSqlQuery g = db::exec(s, QStringLiteral("SELECT AccountsGroupName, UnderGroupID FROM AccountsGroup "
                                             "WHERE AccountsGroupID = ?"),
        {group});
    if (!g.next() || depth > 64)
        return std::nullopt;
    const QString name = g.value(0).toString();
    const qint64 under = g.value(1).toLongLong();
    g.finish();
    std::optional<qint64> key = keyByName(t, QStringLiteral("AccountsGroup"), QStringLiteral("AccountsGroupName"),
        QStringLiteral("AccountsGroupID"), name);
    if (!key) {
        QList<std::pair<QString, QVariant>> set;
        if (under != 0 && under != group) {
            const auto parent = carriedGroup(s, t, under, recorded, depth + 1);
            if (!parent)
                return std::nullopt;
            set.append({QStringLiteral("UnderGroupID"), *parent});
            set.append({QStringLiteral("UnderGroup"),
                db::scalar(t, QStringLiteral("SELECT AccountsGroupName FROM AccountsGroup WHERE AccountsGroupID = ?"),
                    {*parent})});
        }
        key = db::giveKey(t, QStringLiteral("AccountsGroup"), QStringLiteral("AccountsGroupID"), group);
        copyRow(s, t, QStringLiteral("AccountsGroup"), QStringLiteral("AccountsGroupID"), group, *key, set);
    }
    db::exec(t, QStringLiteral("INSERT OR REPLACE INTO CarriedGroup (OldGroupID, AccountsGroupID) VALUES (?, ?)"),
        {group, *key});
    return key;
}

// The largest account key the next year (t) carried an opening for.
qint64 largestCarried(const QString& t)
{
    return db::scalar(t, QStringLiteral("SELECT IFNULL(MAX(AccountID), 0) FROM CarriedOpening")).toLongLong();
}

// An account the old year opened after its next year was carried (so not
// recorded there). An account of that name in the next year that no
// account of the old year is carried into takes it (one the next year
// opened itself, or one whose account the old year deleted since); else
// it is carried with an opening of 0 (the update then adds its closing
// balance) under its own key, or under the next year's next free key when
// the next year gave that key to an account of its own (recorded in
// CarriedAccountKey), its group with it. None, with the reason, when it
// cannot be carried: its name is that of an account carried from another
// account of the old year.
std::optional<qint64> carryNewAccount(const QString& s, const QString& t, qint64 id, const QSet<qint64>& taken,
    bool recorded, QString& reason)
{
    QSqlQuery a = db::exec(s, QStringLiteral("SELECT AccountName, AccountsGroupID FROM Account WHERE AccountID = ?"),
        {id});
    if (!a.next())
        return std::nullopt;
    const QString name = a.value(0).toString();
    const qint64 group = a.value(1).toLongLong();
    a.finish();
    qint64 key = id;
    if (const auto named = keyByName(t, QStringLiteral("Account"), QStringLiteral("AccountName"),
            QStringLiteral("AccountID"), name)) {
        if (taken.contains(*named)) {
            reason = QStringLiteral("that year's account of its name is carried from another account");
            return std::nullopt;
        }
        key = *named;
    } else {
        const auto into = carriedGroup(s, t, group, recorded);
        if (!into) {
            reason = QStringLiteral("its group is not in this year");
            return std::nullopt;
        }
        const bool keyTaken
            = db::scalar(t, QStringLiteral("SELECT 1 FROM Account WHERE AccountID = ? UNION ALL "
                                           "SELECT 1 FROM CarriedOpening WHERE AccountID = ?"),
                  {id, id})
                  .isValid();
        key = keyTaken ? db::nextKey(t, QStringLiteral("Account"), QStringLiteral("AccountID"), largestCarried(t))
                       : db::giveKey(t, QStringLiteral("Account"), QStringLiteral("AccountID"), id);
        copyRow(s, t, QStringLiteral("Account"), QStringLiteral("AccountID"), id, key,
            {{QStringLiteral("AccountsGroupID"), *into},
                {QStringLiteral("AccountsGroupName"),
                    db::scalar(t, QStringLiteral("SELECT AccountsGroupName FROM AccountsGroup WHERE AccountsGroupID = ?"),
                        {*into})},
                {QStringLiteral("OpBal"), 0.0}, {QStringLiteral("DC"), QStringLiteral("D")}});
    }
    if (key != id)
        db::exec(t, QStringLiteral("INSERT OR REPLACE INTO CarriedAccountKey (OldAccountID, AccountID) VALUES (?, ?)"),
            {id, key});
    // Nothing of it was carried before: its whole closing balance moves.
    if (!db::scalar(t, QStringLiteral("SELECT 1 FROM CarriedOpening WHERE AccountID = ?"), {key}).isValid())
        recordCarried(t, key, 0);
    return key;
}

// The next year's account for the result, renamed there since to the name
// of an account the old year opened since: an account is known by its name,
// so that account becomes the old one's, and the result moves to an account
// of its own under the result's name, at the next free key (opening at
// nothing until the update adds the result). The same where the next year
// deleted the result's account since. None when the next year has an
// account of the result's name already.
std::optional<qint64> moveResultAside(const QString& t, const NewAccount& n)
{
    if (keyByName(t, QStringLiteral("Account"), QStringLiteral("AccountName"), QStringLiteral("AccountID"), n.name))
        return std::nullopt;
    const qint64 key = db::nextKey(t, QStringLiteral("Account"), QStringLiteral("AccountID"), largestCarried(t));
    addResultAccount(t, n, key, 0.0, QStringLiteral("D"));
    recordCarried(t, key, 0);
    return key;
}

// The next year's account of the name of an account the old year opened
// since, where it was carried from another account of the old year that
// has been renamed there since (else the name could not be had again): it
// takes that new name, where the next year has no account of it, so that
// the name is free for the account opened since.
void followRename(const QString& s, const QString& t, const QString& name, const QHash<qint64, qint64>& oldIdOf,
    Result& r)
{
    const auto named
        = keyByName(t, QStringLiteral("Account"), QStringLiteral("AccountName"), QStringLiteral("AccountID"), name);
    if (!named || !oldIdOf.contains(*named))
        return;
    QSqlQuery q = db::exec(s, QStringLiteral("SELECT AccountName, PrintName FROM Account WHERE AccountID = ?"),
        {oldIdOf.value(*named)});
    if (!q.next())
        return;
    const QString renamed = q.value(0).toString();
    const QVariant printName = q.value(1);
    q.finish();
    if (masternames::normalForm(renamed).toCaseFolded() == masternames::normalForm(name).toCaseFolded()
        || keyByName(t, QStringLiteral("Account"), QStringLiteral("AccountName"), QStringLiteral("AccountID"), renamed))
        return;
    const QString was
        = db::scalar(t, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {*named}).toString();
    db::exec(t, QStringLiteral("UPDATE Account SET AccountName = ?, PrintName = ? WHERE AccountID = ?"),
        {renamed, printName, *named});
    masternames::rewriteNameCopies(t, masternames::accountEntriesNaming() + masternames::accountMastersNaming(),
        *named, renamed, was);
    r.renamed << QStringLiteral("%1 to %2").arg(was, renamed);
}

} // namespace

// Brings the next year's opening figures (the database open as
// TargetCompanyDatabase) to the carried figures of the source (open as
// CompanyDatabase), in one transaction.
void updateOpenings(const CarriedFigures& carried, Result& r)
{
    const QString t = db::TargetCompanyDatabase;
    const QString s = db::CompanyDatabase;
    db::Transaction tx(t);
    // A next year not signed into since the keys given were kept keeps them
    // from now on, before this update gives any there.
    schemaupgrade::EnsureKeyMarks(t);
    ensureCarriedOpening(t);

    // The accounts the next year was carried with (none: a year carried
    // before the record, whose accounts are the old year's by their keys).
    ensureCarriedAccountKey(t);
    ensureCarriedGroup(t);
    const bool groupsRecorded = db::scalar(t, QStringLiteral("SELECT 1 FROM CarriedGroup LIMIT 1")).isValid();
    QSet<qint64> carriedBefore;
    {
        QSqlQuery q = db::exec(t, QStringLiteral("SELECT AccountID FROM CarriedOpening"));
        while (q.next())
            carriedBefore.insert(q.value(0).toLongLong());
    }
    const bool recordedBefore = !carriedBefore.isEmpty();
    QHash<qint64, qint64> keyOf;
    {
        QSqlQuery q = db::exec(t, QStringLiteral("SELECT OldAccountID, AccountID FROM CarriedAccountKey"));
        while (q.next())
            keyOf.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
    }

    // What each account of the next year (by its key there) is to open at.
    QMap<qint64, qint64> wanted;
    QHash<qint64, qint64> oldIdOf;
    std::optional<qint64> profitKey;
    const NewAccount& n = carried.profitAccount;
    ensureCarriedResult(t);
    if (n.id != 0) {
        // The old year has no account for its result: the one the first
        // change added to the next year takes it, whatever it is named there
        // since (a year carried before that was recorded: by its name).
        QVariant id = db::scalar(t, QStringLiteral("SELECT a.AccountID FROM CarriedResult c JOIN Account a "
                                                   "ON a.AccountID = c.AccountID LIMIT 1"));
        if (!id.isValid())
            id = db::scalar(t,
                QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = ? "
                               "ORDER BY AccountsGroupID = ? DESC, AccountID LIMIT 1"),
                {n.name, n.groupId});
        // Deleted there since (it opened at nothing then): a result made
        // since opens a new account of its own, or the next year's balance
        // sheet would open without it.
        std::optional<qint64> added;
        if (!id.isValid() && signedPaise(n.opBal, n.dc) != 0)
            added = moveResultAside(t, n);
        if (id.isValid()) {
            profitKey = id.toLongLong();
            wanted.insert(*profitKey, signedPaise(n.opBal, n.dc));
            db::exec(t, QStringLiteral("DELETE FROM CarriedResult"));
            db::exec(t, QStringLiteral("INSERT INTO CarriedResult (AccountID) VALUES (?)"), {*profitKey});
        } else if (added) {
            profitKey = added;
            wanted.insert(*profitKey, signedPaise(n.opBal, n.dc));
        } else {
            r.missing << n.name;
        }
    }
    // The accounts carried before, by the key they were carried under. A
    // key that another account of the old year was carried under (the
    // result's, or one taken by CarriedAccountKey) is never this account's
    // own: the old year opened it there since.
    QSet<qint64> givenToAnother(keyOf.cbegin(), keyOf.cend());
    if (profitKey)
        givenToAnother.insert(*profitKey);
    QList<qint64> openedSince;
    for (auto it = carried.rows.accounts.cbegin(); it != carried.rows.accounts.cend(); ++it) {
        const qint64 id = it.key();
        std::optional<qint64> key;
        if (keyOf.contains(id))
            key = keyOf.value(id);
        else if (givenToAnother.contains(id))
            key = std::nullopt;
        else if (carriedBefore.contains(id))
            key = id;
        else if (!recordedBefore
            && db::scalar(t, QStringLiteral("SELECT 1 FROM Account WHERE AccountID = ?"), {id}).isValid())
            key = id;
        if (!key) {
            openedSince << id;
            continue;
        }
        wanted.insert(*key, signedPaise(it.value().value(0), it.value().value(1)));
        oldIdOf.insert(*key, id);
    }
    // Those the old year opened since: carried now, in the order it opened
    // them, each under its own key where the next year never gave it.
    std::sort(openedSince.begin(), openedSince.end());
    for (const qint64 id : openedSince) {
        const QString name
            = db::scalar(s, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {id}).toString();
        if (profitKey
            && keyByName(t, QStringLiteral("Account"), QStringLiteral("AccountName"), QStringLiteral("AccountID"), name)
                == profitKey) {
            if (const auto moved = moveResultAside(t, n)) {
                wanted.insert(*moved, wanted.take(*profitKey));
                r.resultMovedFrom = name;
                r.resultMovedTo = n.name;
                profitKey = moved;
            }
        }
        followRename(s, t, name, oldIdOf, r);
        QSet<qint64> taken(wanted.keyBegin(), wanted.keyEnd());
        QString reason;
        const std::optional<qint64> key = carryNewAccount(s, t, id, taken, groupsRecorded, reason);
        if (!key) {
            r.missing << QStringLiteral("%1 (%2)").arg(name, reason);
            continue;
        }
        r.opened << name;
        const QVariantList& row = carried.rows.accounts.value(id);
        wanted.insert(*key, signedPaise(row.value(0), row.value(1)));
        oldIdOf.insert(*key, id);
    }
    // An account the next year was carried with that the old year no
    // longer has (deleted there since): it closes at nothing.
    if (recordedBefore)
        for (const qint64 key : carriedBefore)
            if (!wanted.contains(key))
                wanted.insert(key, 0);

    // A party whose Old Case the old year keyed too, after it was saved
    // here: its balance there holds that case's, which this year holds
    // already. Its opening stays, and what it was carried with, until one
    // of the two goes (the carry lists it).
    QSet<qint64> keyedTwice;
    for (const casecarry::KeyedInBothYears& k : casecarry::keyedInBothYears(t))
        keyedTwice.insert(k.accountId);

    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const qint64 id = it.key();
        const qint64 now = it.value();
        if (keyedTwice.contains(id))
            continue;
        QSqlQuery a = db::exec(t, QStringLiteral("SELECT AccountName, OpBal, DC FROM Account WHERE AccountID = ?"), {id});
        if (!a.next()) {
            // Deleted in the next year: what it was carried with is recorded
            // all the same, the clerk's deletion kept.
            a.finish();
            if (oldIdOf.contains(id))
                r.missing << db::scalar(s, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"),
                    {oldIdOf.value(id)})
                                 .toString();
            recordCarried(t, id, now);
            continue;
        }
        const QString name = a.value(0).toString();
        const qint64 current = signedPaise(a.value(1), a.value(2));
        a.finish();
        const bool takenOver = db::scalar(t,
            QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType = 'Old Case' AND AccountID = ? LIMIT 1"), {id})
                                   .isValid();
        QSqlQuery c = db::exec(t, QStringLiteral("SELECT OpBal, DC FROM CarriedOpening WHERE AccountID = ?"), {id});
        std::optional<qint64> before;
        if (c.next())
            before = signedPaise(c.value(0), c.value(1));
        else if (!takenOver)
            before = current;
        c.finish();
        recordCarried(t, id, now);
        if (!before) {
            // Replaced by a take-over before anything was recorded: what it
            // was carried with is not known, so the replacement stays.
            if (now != current)
                r.kept << OpeningMove{name, current / 100.0, now / 100.0, true};
            continue;
        }
        const qint64 difference = now - *before;
        if (difference == 0)
            continue;
        const qint64 after = current + difference;
        db::exec(t, QStringLiteral("UPDATE Account SET OpBal = ?, DC = ? WHERE AccountID = ?"),
            {std::abs(after) / 100.0, after < 0 ? QStringLiteral("C") : QStringLiteral("D"), id});
        r.moves << OpeningMove{name, current / 100.0, after / 100.0, takenOver};
    }

    // The items by the same rule as the accounts: the difference of the
    // carried stock (and value) since it was recorded is added to the
    // opening the next year holds now, so a correction typed there stays.
    ensureCarriedStock(t);
    const bool stockRecorded = db::scalar(t, QStringLiteral("SELECT 1 FROM CarriedStock LIMIT 1")).isValid();
    for (auto it = carried.rows.items.cbegin(); it != carried.rows.items.cend(); ++it) {
        // An item the old year opened since: carried under its key with an
        // opening of nothing, or taken by the next year's item of that key
        // and name; another item of that key there keeps it.
        if (stockRecorded
            && !db::scalar(t, QStringLiteral("SELECT 1 FROM CarriedStock WHERE ItemId = ?"), {it.key()}).isValid()) {
            const QString name
                = db::scalar(s, QStringLiteral("SELECT ItemName FROM Items WHERE ItemId = ?"), {it.key()}).toString();
            const QVariant there
                = db::scalar(t, QStringLiteral("SELECT ItemName FROM Items WHERE ItemId = ?"), {it.key()});
            if (!there.isValid())
                copyRow(s, t, QStringLiteral("Items"), QStringLiteral("ItemId"), it.key(), it.key(),
                    {{QStringLiteral("OpStock"), 0.0}, {QStringLiteral("OPStockValue"), 0.0}});
            else if (masternames::normalForm(there.toString()).toCaseFolded()
                != masternames::normalForm(name).toCaseFolded()) {
                r.missing << QStringLiteral("%1 (its number is another item's in that year)").arg(name);
                continue;
            }
            db::exec(t, QStringLiteral("INSERT INTO CarriedStock (ItemId, OpStock, OPStockValue) VALUES (?, 0, 0)"),
                {it.key()});
            r.opened << name;
        }
        QSqlQuery i = db::exec(t, QStringLiteral("SELECT ItemName, OpStock, OPStockValue FROM Items WHERE ItemId = ?"),
            {it.key()});
        if (!i.next()) {
            // Deleted in the next year: what it was carried with is recorded
            // all the same, the clerk's deletion kept.
            i.finish();
            r.missing << db::scalar(s, QStringLiteral("SELECT ItemName FROM Items WHERE ItemId = ?"), {it.key()})
                             .toString();
            db::exec(t, QStringLiteral("INSERT OR REPLACE INTO CarriedStock (ItemId, OpStock, OPStockValue) "
                                       "VALUES (?, ?, ?)"),
                {it.key(), it.value().value(0).toDouble(), amounts::Rounded(it.value().value(1).toDouble())});
            continue;
        }
        const QString name = i.value(0).toString();
        const double stockNow = i.value(1).toDouble(), valueNow = i.value(2).toDouble();
        i.finish();
        const double stockCarried = it.value().value(0).toDouble(), valueCarried = it.value().value(1).toDouble();
        // A year carried before the record: what it holds is taken as carried.
        double stockBefore = stockNow, valueBefore = valueNow;
        QSqlQuery c = db::exec(t, QStringLiteral("SELECT OpStock, OPStockValue FROM CarriedStock WHERE ItemId = ?"),
            {it.key()});
        if (c.next()) {
            stockBefore = c.value(0).toDouble();
            valueBefore = c.value(1).toDouble();
        }
        c.finish();
        db::exec(t, QStringLiteral("INSERT OR REPLACE INTO CarriedStock (ItemId, OpStock, OPStockValue) VALUES (?, ?, ?)"),
            {it.key(), stockCarried, amounts::Rounded(valueCarried)});
        const double stockDifference = stockCarried - stockBefore;
        const qint64 valueDifference = amounts::Paise(valueCarried) - amounts::Paise(valueBefore);
        if (std::abs(stockDifference) < 1e-9 && valueDifference == 0)
            continue;
        StockMove m{name, stockNow, stockNow + stockDifference, valueNow,
            (amounts::Paise(valueNow) + valueDifference) / 100.0};
        db::exec(t, QStringLiteral("UPDATE Items SET OpStock = ?, OPStockValue = ? WHERE ItemId = ?"),
            {m.stockAfter, m.valueAfter, it.key()});
        r.stockMoves << m;
    }
    casecarry::carryRunningCases(t, casecarry::oldYearInstallments(s), r);
    casecarry::carryCaseVouchers(t, s, r);
    tx.commit();
    r.status = Status::OpeningsUpdated;
}

} // namespace yearchange::detail
