#pragma once
// Which copies of the program have a database file open. Every connection of
// the database layer holds its file: an advisory shared lock (flock) on one
// descriptor that the process keeps per file while any of its connections is
// open on it. Replacing a database file (a restore) takes the file
// exclusively first, without waiting, and is refused while any connection of
// any copy holds it; a connection that opens while a replacement holds the
// file is refused.
//
// The descriptor of a file is closed only when the last connection of the
// process on it has closed: closing any descriptor of a file drops every
// lock the process holds on it, SQLite's own included.
//
// A file is taken alone for two ends: to replace or remove it (a restore, a
// deletion), or for a moment's work that needs nobody else on it (a closed
// company's file tidied, a look whether any copy still has it open). A
// connection opening while the file is being replaced is refused at once; one
// opening during a moment's work waits for its end (up to 30 s, as a
// statement waits for a lock) and then opens. A taking for a replacement
// shows itself to other copies by a lock of its own on a byte of the file
// that SQLite never locks (an open-file-description lock).
//
// A connection can also tell afterwards whether its file was replaced under
// it (its name now leads to another file), as by a copy of the program that
// does not hold its files. Every connection the database layer opens (db::open)
// holds its file, and a file being replaced by a restore does not open
// (kBeingReplaced).

#include <QString>
#include <QtGlobal>

#include <functional>

namespace fileholds {

// The file a name leads to; invalid when there is none.
struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    bool valid() const { return inode != 0; }
    friend bool operator==(const Identity&, const Identity&) = default;
};

// The file the path leads to now (invalid when there is no such file).
Identity identityOf(const QString& path);

// Holds the file for one connection and returns its identity (invalid when
// there is no file to hold). Throws db::SqlError(kBeingReplaced) while
// another process holds it exclusively. A file system without advisory locks
// is held without one.
Identity holdShared(const QString& path);

// How long an opening waits for a moment's work alone on the file to end.
inline constexpr int kWaitForAloneMs = 30000;

// Ends one connection's hold.
void release(const Identity& held);

// True when the path no longer leads to the held file.
bool replaced(const QString& path, const Identity& held);

// The error number of a database file that another copy is replacing.
inline constexpr long kBeingReplaced = 3045;

// The file taken for this process alone, for as long as the object lives.
// Connections the same thread opens on the file meanwhile (the replacing
// work's own) are let in; any other is refused as being replaced, or (for a
// moment's work) waits.
class Exclusive {
public:
    enum class Purpose {
        Replace, // a restore over it, a deletion
        Moment,  // a short piece of work that needs the file alone
    };
    enum class Result {
        Taken,          // no connection anywhere holds it
        NoFile,         // nothing to take: the path leads to no file
        InUseHere,      // a connection of this process holds it
        InUseElsewhere  // another process holds it
    };
    explicit Exclusive(const QString& path, Purpose purpose = Purpose::Replace);
    ~Exclusive();
    Exclusive(const Exclusive&) = delete;
    Exclusive& operator=(const Exclusive&) = delete;

    Result result() const { return m_result; }

private:
    Result m_result = Result::NoFile;
    Identity m_held;
};

// A save waiting for the file's write lock, which another connection (of
// this copy of the program or of another) holds: while the object lives it
// shows itself to every copy by a shared lock of its own on a byte of the
// file that SQLite never locks. A long task that writes in steps looks for
// it between two steps (writerWaiting) and lets the save in first. Nothing
// is shown on a file system without advisory locks, or for a file this
// process does not hold.
class WaitingWriter {
public:
    WaitingWriter(const QString& path, const Identity& held);
    ~WaitingWriter();
    WaitingWriter(const WaitingWriter&) = delete;
    WaitingWriter& operator=(const WaitingWriter&) = delete;

private:
    Identity m_held;
    bool m_counted = false;
};

// True while a save of any connection on the held file (this process's
// included) waits for its write lock.
bool writerWaiting(const Identity& held);

} // namespace fileholds

namespace db {

// The error number of a statement on a connection whose file was replaced
// after it opened (a backup restored over it by a copy of the program that
// did not see this one's hold): the name now leads to another file. From
// then on every statement and transaction of that connection is refused with
// it, so nothing is written into the file that was replaced; a write or a
// transaction looks at the file before it starts.
inline constexpr long kDatabaseReplaced = 21;

// Called once for a connection found replaced, with its file's path, on the
// thread that found it, before the error is thrown. The program closes the
// company (queued to its own thread).
void setReplacedHandler(std::function<void(const QString& path)> handler);

// Copies the database of connection from, as its open read transaction sees
// it (or one of its own when none is open), page by page over the database of
// connection to (SQLite's online backup): one moment of the file, whatever a
// write-ahead log holds included. Throws SqlError.
void copyDatabase(const QString& from, const QString& to);

} // namespace db
