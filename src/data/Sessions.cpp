/*
 * Keeps the rows of the Session table: lists and finds them, and adds, changes or deletes one. A
 * save brings the name to its normal form, tests name and period and then writes, all inside one
 * transaction; a refusal returns before the commit. Changing or deleting a row also needs the
 * record made of it when it was read.
 */
#include "data/Sessions.h"

#include "data/Companies.h"
#include "data/MasterNames.h"
#include "platform/Database.h"

#include <QSqlQuery>

namespace sessions {

namespace {
// read() takes these by position and add() binds its five values in this order, so a change here
// must be made in both.
const QString kColumns = QStringLiteral("SessionID, SessionName, StartDate, EndDate, Active");

// The where text follows the table name directly, so it must be empty or start with a space.
QList<SessionRow> read(const QString& where, const QVariantList& values)
{
    QList<SessionRow> rows;
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT %1 FROM Session%2").arg(kColumns, where), values);
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), companies::dateFromStored(q.value(2)),
            companies::dateFromStored(q.value(3)), q.value(4).toString()});
    return rows;
}

// Clears the flag on every row, the one being saved included, so it must run before the write that
// sets that row's own flag.
void markOthersInactive()
{
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Session SET Active = 'N'"));
}
} // namespace

QList<SessionRow> list(const QString& search)
{
    if (search.isEmpty())
        return read(QString(), {});
    return read(QStringLiteral(" WHERE SessionName LIKE ? ESCAPE '\\'"), {db::likeFromStart(search)});
}

std::optional<SessionRow> find(qint64 id)
{
    const QList<SessionRow> rows = read(QStringLiteral(" WHERE SessionID = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// loaded must not be null: it is overwritten either way, with an empty record when no row is
// found.
std::optional<SessionRow> findLoaded(qint64 id, records::Loaded* loaded)
{
    const records::Snapshot moment;
    std::optional<SessionRow> row = find(id);
    *loaded = row ? loadedOf(*row) : records::Loaded();
    return row;
}

bool nameExists(const QString& name, qint64 exceptId)
{
    return masternames::taken(db::CompanyDatabase, QStringLiteral("Session"), QStringLiteral("SessionName"),
        QStringLiteral("SessionID"), name, exceptId);
}

namespace {
// The largest session key the entries carry.
qint64 carriedByEntries()
{
    // MAX with two arguments is Null in SQLite when either is Null, hence the COALESCE: with no
    // vouchers and 7 as the largest in Tran, the result is 7.
    return db::scalar(db::CompanyDatabase,
               QStringLiteral("SELECT MAX(COALESCE((SELECT MAX(SessionID) FROM Voucher), 0), "
                              "COALESCE((SELECT MAX(SessionID) FROM Tran), 0))"))
        .toLongLong();
}
} // namespace

// add() does not store this number but takes its own key inside its transaction, so the two can
// differ.
qint64 nextKey()
{
    return db::proposedKey(db::CompanyDatabase, QStringLiteral("Session"), QStringLiteral("SessionID"), carriedByEntries());
}

QString storedActive(const QString& typed)
{
    return typed.toUpper();
}

bool asksToMakeActive(const QString& typed)
{
    return typed.toUpper() == QLatin1String("Y");
}

// Two periods overlap when each starts no later than the other ends: days 1 to 10 meet 8 to 15 but
// not 11 to 15. The dates are compared as text. A period with a missing date, typed or stored,
// overlaps nothing.
std::optional<SessionRow> overlapping(const SessionRow& row)
{
    if (!row.startDate.isValid() || !row.endDate.isValid())
        return std::nullopt;
    const QList<SessionRow> rows = read(
        QStringLiteral(" WHERE SessionID <> ? AND StartDate IS NOT NULL AND EndDate IS NOT NULL "
                       "AND substr(StartDate, 1, 10) <= ? AND substr(EndDate, 1, 10) >= ? ORDER BY StartDate LIMIT 1"),
        {row.id, companies::dateToStored(row.endDate), companies::dateToStored(row.startDate)});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QString overlapText(const SessionRow& other)
{
    return QStringLiteral("The period overlaps the session %1 (%2 to %3): sessions may not overlap.")
        .arg(other.name, other.startDate.toString(QStringLiteral("dd-MM-yyyy")),
            other.endDate.toString(QStringLiteral("dd-MM-yyyy")));
}

namespace {
// The name and the period tested inside the save's transaction.
bool refused(const SessionRow& row, Refusal* refusal)
{
    // The tests stop at the first that fails, so at most one reason is set. refusal may be null,
    // and stays untouched when the row passes.
    Refusal why;
    why.badCharacter = masternames::hasForbiddenCharacter(row.name);
    why.nameTaken = !why.badCharacter && nameExists(row.name, row.id);
    if (!why.badCharacter && !why.nameTaken)
        why.overlaps = overlapping(row);
    if (!why.badCharacter && !why.nameTaken && !why.overlaps)
        return false;
    if (refusal)
        *refusal = why;
    return true;
}
} // namespace

std::optional<qint64> add(const SessionRow& typed, bool makeOnlyActive, Refusal* refusal)
{
    db::Transaction t(db::CompanyDatabase);
    SessionRow row = typed;
    // A new row has no stored row of its own to except from the tests, whatever id came in.
    row.id = 0;
    row.name = masternames::normalForm(typed.name);
    if (refused(row, refusal))
        return std::nullopt;
    const qint64 key =
        db::nextKey(db::CompanyDatabase, QStringLiteral("Session"), QStringLiteral("SessionID"), carriedByEntries());
    // This only clears the flags; the new session becomes active only when its own Active text
    // says so.
    if (makeOnlyActive)
        markOthersInactive();
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Session (%1) VALUES (?, ?, ?, ?, ?)").arg(kColumns),
        {key, row.name, companies::dateToStored(row.startDate), companies::dateToStored(row.endDate),
            storedActive(row.active)});
    t.commit();
    return key;
}

records::Loaded loadedOf(const SessionRow& stored)
{
    return records::LoadedMaster(
        QStringLiteral("Session"), QStringLiteral("SessionID"), stored.id, QStringLiteral("SessionName"), stored.name);
}

bool update(const SessionRow& typed, const records::Loaded& loaded, bool makeOnlyActive, Refusal* refusal)
{
    db::Transaction t(db::CompanyDatabase);
    records::RequireLoaded(loaded, typed.id);
    SessionRow row = typed;
    row.name = masternames::normalForm(typed.name);
    if (refused(row, refusal))
        return false;
    if (makeOnlyActive)
        markOthersInactive();
    db::exec(db::CompanyDatabase,
        QStringLiteral("UPDATE Session SET SessionName = ?, StartDate = ?, EndDate = ?, Active = ? WHERE SessionID = ?"),
        {row.name, companies::dateToStored(row.startDate), companies::dateToStored(row.endDate),
            storedActive(row.active), row.id});
    t.commit();
    return true;
}

bool used(qint64 id)
{
    // A further table that carries SessionID must be added here, or remove() would delete a
    // session its rows still name.
    for (const char* table : {"Voucher", "Tran", "Installments", "Receipt", "PDC", "Attachments", "PaperHirer",
             "PaperG1", "PaperG2"})
        if (db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT 1 FROM %1 WHERE SessionID = ? LIMIT 1").arg(QLatin1String(table)), {id})
                .isValid())
            return true;
    return false;
}

bool remove(const records::Loaded& loaded)
{
    const qint64 id = loaded.key;
    db::Transaction t(db::CompanyDatabase);
    records::RequireLoaded(loaded);
    if (used(id))
        return false;
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Session WHERE SessionID = ?"), {id});
    t.commit();
    return true;
}

} // namespace sessions
