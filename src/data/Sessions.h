#pragma once
// The accounting periods of the open company (table Session): listing,
// searching by the start of the name, adding, changing, deleting and moving
// the active mark. Works on CompanyDatabase; failures throw db::SqlError.

#include "data/LoadedRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace sessions {

struct SessionRow {
    qint64 id = 0;
    QString name;
    QDate startDate;
    QDate endDate;
    QString active;  // as stored
};

// Every session (an empty search), or those whose name starts with the typed
// text (without regard to case; * and ? keep their wildcard meaning).
QList<SessionRow> list(const QString& search = {});
std::optional<SessionRow> find(qint64 id);
// True when a session other than exceptId carries the name (without regard
// to case).
bool nameExists(const QString& name, qint64 exceptId = 0);

// The key a new session takes: above every session key ever given and
// above the largest SessionID of Voucher and Tran, so that no stored entry
// already carries it (proposed: nothing is recorded; add gives it).
qint64 nextKey();

// The active mark as stored: the box's text upper-cased.
QString storedActive(const QString& typed);
// True when saving asks whether this becomes the only active session: the
// text upper-cased is exactly "Y".
bool asksToMakeActive(const QString& typed);

// Another session whose period shares a day with the row's (from its start
// to its end, both days included); nothing when none does. Sessions whose
// dates are not stored are passed over.
std::optional<SessionRow> overlapping(const SessionRow& row);
// What the window says when the period overlaps another session's.
QString overlapText(const SessionRow& other);

// Why a save wrote nothing: the name holds a control or invisible character,
// another session carries the name, or its period shares days with the
// row's. Names are stored and compared in masternames::normalForm.
struct Refusal {
    bool badCharacter = false;
    bool nameTaken = false;
    std::optional<SessionRow> overlaps;
};

// Adds the session in one transaction: the name and the period are tested
// again inside it (another user may have stored a session since they were
// typed), then on makeOnlyActive every other row is marked "N"; the key is
// taken inside. Returns the new key, or nothing (and nothing written, the
// reason in refusal) when a session of that name exists or the period
// overlaps another session's.
std::optional<qint64> add(const SessionRow& row, bool makeOnlyActive, Refusal* refusal = nullptr);
// The session as its window read it (find): what its update and delete act
// on.
records::Loaded loadedOf(const SessionRow& stored);
// The session as its window reads it to change it: the row (find) and, in
// loaded, what its update and delete act on (loadedOf), of one moment.
std::optional<SessionRow> findLoaded(qint64 id, records::Loaded* loaded);
// Writes the session the window loaded back under its key (row.id), in one
// transaction with the marking; the name and the period are tested inside
// it against the other sessions. False (and nothing written, the reason in
// refusal) when another session carries the name or shares days with the
// period; records::ChangedByAnotherUser (nothing written) when another user
// has renamed or deleted the session since it was loaded.
bool update(const SessionRow& row, const records::Loaded& loaded, bool makeOnlyActive, Refusal* refusal = nullptr);
// True when a stored entry (voucher, line, case row or receipt) carries the
// session's key.
bool used(qint64 id);
// Deletes the session the window loaded in one transaction that tests it
// unused first. False (and nothing deleted) when an entry carries its key;
// records::ChangedByAnotherUser when another user has renamed or deleted it
// since it was loaded.
bool remove(const records::Loaded& loaded);

} // namespace sessions
