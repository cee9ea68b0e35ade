#pragma once
// Whether the books in a connection's file may have changed since an earlier
// look, told without reading a table: a commit by any other connection (the
// engine's data version) or a row written through a watched connection of
// this program to any table but the print work tables. A window that shows
// the books keeps the stamp of its last build and builds again only when the
// stamp has moved.

#include <QString>
#include <QtGlobal>

namespace db {

struct ChangeStamp {
    qint64 dataVersion = -1;
    quint64 ownWrites = 0;
    friend bool operator==(const ChangeStamp&, const ChangeStamp&) = default;
};

// The stamp of the named connection now; the first call on a connection
// starts watching its writes (and gives a stamp unlike any earlier one).
// Throws SqlError when the connection is not open.
ChangeStamp changeStamp(const QString& connection);

} // namespace db
