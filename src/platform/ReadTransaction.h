#pragma once
// One moment of the books for a read, and the mode company files keep.
//
// Company files keep a write-ahead log (the files "-wal" and "-shm" beside
// the database): a reader sees one moment of the books while another user
// saves, and neither waits for the other. db::open puts the file of a
// connection named CompanyDatabase or TargetCompanyDatabase into that mode as
// it opens; the mode stays with the file, so every later connection on it,
// under any name, uses the log too. Commits are synced to the disk in full
// either way. The last connection on a file to close writes the log back into
// the database and removes both files. The company list, the scratch
// database and the pictures database keep the rollback journal: each is
// small, and the pictures database lies in the program folder, which may be
// read-only.
//
// Every save begins with BEGIN IMMEDIATE (db::Transaction): it takes the
// write lock before its first read, so what it reads and checks stays true
// until it commits, and it waits (up to 30 s) for another user's save
// instead of failing. A transaction that began as a read and then writes
// could not wait: under the log it fails at once when another user has
// committed since its first read. So a save never starts inside a
// ReadTransaction of its connection (db::Transaction throws SqlError).

#include "platform/Database.h"

namespace db {

// A read of several statements that sees one moment of the books: BEGIN on
// construction with its first read at once, so that every statement until
// the guard ends sees the database as it was then, whatever other users
// commit meanwhile; the read transaction ends with the guard. Inside a
// transaction of the connection (a save's, or an outer read's) it joins that
// one. A report builds its rows inside one. Throws SqlError.
class ReadTransaction {
public:
    explicit ReadTransaction(const QString& connection);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    QString m_connection;
    bool m_outer = false;
    bool m_counted = false;
};

// True when the file of the named connection keeps a write-ahead log.
bool usesWriteAheadLog(const QString& connection);

// True while the named connection (of this thread) holds a moment of its
// file: a transaction is open on it, or a statement has not read to its end.
// Under the write-ahead log such a connection keeps seeing that moment.
bool holdsRead(const QString& connection);

} // namespace db
