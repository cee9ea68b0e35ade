#pragma once
// Files only their owner can read, and the record of the temporary files and
// folders the program is making.
//
// Everything the program writes for the user (the user data folder, the
// company list, the scratch database, company folders and databases, backups
// and every temporary file on the way to one) is readable by its owner only:
// folders 0700, files 0600. The mode is given when the file or folder is
// created, so it is never open to others, not even for a moment (a umask can
// only take bits away). SQLite gives the -journal, -wal and -shm files of a
// database the database file's own mode.
//
// A temporary file or folder is recorded before it is made (Unfinished) and
// the record is dropped once it has become its result or has been removed.
// The process that made a record holds a lock on it while it runs, so a
// record nobody holds belongs to a process that was killed: sweepUnfinished()
// removes what such a record names (a file together with the journal, log and
// shared-memory files SQLite may have left beside it). Nothing else without a
// record is touched.

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace privatefiles {

inline constexpr QFile::Permissions kFileMode = QFile::ReadOwner | QFile::WriteOwner;
inline constexpr QFile::Permissions kFolderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Creates the folder and every missing folder above it, each 0700; folders
// already there keep their mode. True when the folder is there.
bool makeFolder(const QString& path);
// Creates a folder that is not there yet, 0700. False when it is already
// there or cannot be made.
bool makeNewFolder(const QString& path);
// Opens a file that is not there yet for writing, created 0600.
bool openNew(QFile& file, const QString& path);
// Creates an empty file 0600 when none is there; a file already there is left
// as it is. True when a file is there.
bool ensureFile(const QString& path);
// Puts the owner-only mode on a file (0600) or a folder (0700) already there.
bool restrictFile(const QString& path);
bool restrictFolder(const QString& path);

// The files SQLite keeps beside a database: "-journal", "-wal", "-shm".
const QStringList& sideFileSuffixes();
// Removes the file and the files SQLite keeps beside it.
void removeWithSideFiles(const QString& file);

// Where the records are kept: "Unfinished" in the user data folder.
QString recordFolder();

// The record of one temporary file or folder, held from before it is made
// until it has become its result or has been removed. note travels with the
// record to the sweep, which may use it to finish rather than remove.
class Unfinished {
public:
    Unfinished(const QString& path, const QString& note = {});
    ~Unfinished();
    Unfinished(const Unfinished&) = delete;
    Unfinished& operator=(const Unfinished&) = delete;
    // False when no record could be made: the caller makes nothing.
    bool recorded() const { return m_fd >= 0; }
    // The path is gone or has become the result: the record goes.
    void drop();
    // The path could not be removed: the record is let go but stays, so
    // that a later sweep removes the path.
    void leaveToSweep();

private:
    int m_fd = -1;
    QString m_record;
};

// Runs in Unfinished's constructor between the making of a record's file and
// its lock, when set: the tests run another copy's sweep there.
void setBeforeRecordLocked(std::function<void()> hook);

// What the sweep does with the path of a record whose process is gone.
enum class Outcome {
    Remove, // remove it (the default)
    Kept,   // the judge has dealt with it: only the record goes
    Later,  // nothing now; the record stays for a later sweep
};
using Judge = std::function<Outcome(const QString& path, const QString& note)>;

// Goes through the records no running process holds and removes the file or
// folder each names (a link itself, never what it points at), unless the
// judge says otherwise; then the record. Returns the number of records done.
//
// A record keeps the user data folder it was made in. Where that folder has
// been copied or moved since (the sweep runs in a copy made with its
// records), the paths the record names (its own and the absolute paths
// among the lines of its note) that lay inside it are taken inside the
// folder the record lies in now. A record naming any path outside it is
// dropped untouched while the folder it was made in is still there (a
// copy): what it names belongs to that folder, whose own start deals with
// it. Once that folder is gone (moved), the paths outside it are dealt with
// here, where they are (a killed backup's copy of the company beside a
// company kept elsewhere goes with its record).
int sweepUnfinished(const Judge& judge = {});

// While a judge runs: where a path written as the record's paths were (a
// folder of the company list, say) lies now; the path itself outside a
// sweep, or when it lay outside the record's user data folder.
QString placeNow(const QString& recorded);

// Runs after each record judged and dealt with, before the record goes:
// the tests kill a sweep there.
void setAfterJudged(std::function<void(const QString& path)> hook);

// A file written beside its destination under a temporary name, made 0600 and
// recorded, and renamed over the destination only by commit(), after it was
// flushed to the disk. Destroyed or cancelled without a commit, it removes the
// temporary file. The temporary name is the destination's with ".part" and a
// random tail.
class SaveFile : public QFile {
public:
    explicit SaveFile(const QString& destination);
    ~SaveFile() override;
    // Creates the temporary file; mode must write.
    bool open(OpenMode mode) override;
    bool commit();
    void cancelWriting();
    QString destination() const { return m_destination; }

private:
    QString m_destination;
    std::unique_ptr<Unfinished> m_record;
    bool m_committed = false;
};

} // namespace privatefiles
