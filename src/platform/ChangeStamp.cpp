#include "platform/ChangeStamp.h"

#include "platform/Database.h"

#include <QAtomicInteger>
#include <QByteArray>

#include <sqlite3.h>

namespace db {

// The engine's handle behind a Qt connection (Database.cpp); null when the
// connection is not SQLite's.
sqlite3* engineHandle(const QSqlDatabase& d);

namespace {

// Rows written through the watched connections, all counted together: a
// stamp compares the count of one moment with that of another.
QAtomicInteger<quint64> g_writes;
// Marks a connection as watched: the update hook's argument.
char g_watched;

void counted(void*, int, const char*, const char* table, sqlite3_int64)
{
    // Filling a printout is not a change of the books.
    if (qstricmp(table, "Printing") == 0 || qstricmp(table, "Printing2") == 0)
        return;
    g_writes.fetchAndAddRelaxed(1);
}

} // namespace

ChangeStamp changeStamp(const QString& connection)
{
    const QSqlDatabase d = database(connection);
    sqlite3* h = engineHandle(d);
    if (!h)
        throw SqlError(3000, QStringLiteral("not an SQLite connection"));
    // A connection not watched before (a company opened again) may have
    // written anything meanwhile.
    if (sqlite3_update_hook(h, counted, &g_watched) != &g_watched)
        g_writes.fetchAndAddRelaxed(1);
    ChangeStamp stamp;
    stamp.dataVersion = scalar(connection, QStringLiteral("PRAGMA data_version")).toLongLong();
    stamp.ownWrites = g_writes.loadRelaxed();
    return stamp;
}

} // namespace db
