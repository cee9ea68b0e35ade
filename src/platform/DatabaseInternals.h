#pragma once
// What the files of the database layer share among themselves: the
// connections (Database.cpp), the keys given (KeyMarks.cpp), the saves
// waiting for the write lock (WaitingWriters.cpp) and the sum in whole paise
// (PaiseTotal.cpp). Nothing outside the layer includes it.

#include "platform/Database.h"
#include "platform/FileHold.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <mutex>

struct sqlite3;

namespace db {

// How long a statement waits for another connection's lock (another user's
// write or long read) before it fails with "database is locked".
constexpr int kBusyTimeoutMs = 30000;

// The engine's handle of a connection (nullptr when it is not SQLite's).
sqlite3* engineHandle(const QSqlDatabase& d);

// The connection a name stands for on this thread (ThreadConnection).
QString resolved(const QString& connection);

// The file each connection holds, its list locked (connections are opened
// on several threads).
struct HeldFile {
    QString path;
    fileholds::Identity identity;
    bool replaced = false;
};
std::mutex& heldFilesGuard();
QHash<QString, HeldFile>& heldFiles();

// The engine's failure as SqlError, its text after the context when given.
SqlError fromQt(const QSqlError& e, const QString& context = {});

// BEGIN IMMEDIATE on the connection, a held write lock waited for as a
// save waiting (WaitingWriters.cpp).
void beginWrite(const QString& connection);

// Installs the aggregate paise_total on the handle; the engine's result code.
int registerPaiseTotal(sqlite3* h);

} // namespace db
