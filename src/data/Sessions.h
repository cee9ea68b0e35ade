#pragma once
// The accounting periods of the open company (table Session): listing,
// searching by the start of the name, adding, changing, deleting and moving
// the active mark. Works on CompanyDatabase; failures throw db::SqlError.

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

// The key a new session takes: the largest SessionID of Session, Voucher and
// Tran plus 1, so that no stored entry already carries it.
qint64 nextKey();

// The active mark as stored: the box's text upper-cased.
QString storedActive(const QString& typed);
// True when saving asks whether this becomes the only active session: the
// text upper-cased is exactly "Y".
bool asksToMakeActive(const QString& typed);

// Adds the session in one transaction: the name is tested again inside it
// (another user may have stored it since it was typed), then on makeOnlyActive
// every other row is marked "N"; the key is taken inside. Returns the new key,
// or nothing (and nothing written) when a session of that name exists.
std::optional<qint64> add(const SessionRow& row, bool makeOnlyActive);
// Writes the session back under its key, in one transaction with the
// marking; the name is tested inside it against the other sessions. False
// (and nothing written) when another session carries the name.
bool update(const SessionRow& row, bool makeOnlyActive);
// True when a stored entry (voucher, line, case row or receipt) carries the
// session's key.
bool used(qint64 id);
// Deletes the session in one transaction that tests it unused first. False
// (and nothing deleted) when an entry carries its key.
bool remove(qint64 id);

} // namespace sessions
