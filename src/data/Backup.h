#pragma once
// Backing up a company database into one packed file and restoring such a
// file over a company database. Both work on files only (no shared
// connection), so they may run on a worker thread; progress is reported
// through a callback, 1 to 100, from the thread that runs them.
//
// A backup packs one moment of the database: SQLite copies it, page by page
// within one read transaction, to a file beside it (what a write-ahead log
// holds included), after the full database check of that same moment has
// passed; a damaged company is refused. The packed file ends with a trailer:
// the SHA-256 digest and length of the database it holds and the length of
// the packed data before it. In the packed form ("HE3") the unpacker stops at
// the unpacked length the header gives, so any reader of the format still
// restores it; the stored form ("HE0", kept for data that does not pack)
// carries the trailer too, and its data ends where the trailer says.
//
// A restore refuses as damaged a backup with bytes after its packed data
// that are not a whole, valid trailer. A backup made before backups had a
// trailer holds only the format's one-byte checksum: its content cannot be
// verified, and it is restored only when the caller accepts that (the window
// asks first). The database a backup packs carries a mark in its SQLite
// header (application_id kBackupMark), which the first bytes of the packed
// data give even when the file's end is gone: a file with that mark, or with a
// whole trailer followed by other bytes, is refused as damaged at once, never
// taken for a backup of the old form.
//
// A restore never damages the company database and never touches one that a
// connection of any copy of the program has open: it first takes the file
// for itself (platform/FileHold.h) and is refused while anyone holds it. The
// backup is unpacked to "Quillary12_bk.db" in the company folder, flushed,
// checked (the packed format's checksum, the digest of the trailer, the
// user of a grant still to be proven against its Users and its company's
// identity, the page count of the file's header against its size, the full
// database check and the company tables) and only then renamed over
// "Quillary12.db", after the old file, with the journal or log left beside
// it, was kept aside in the folder. Any failure leaves the database as it
// was and removes the unpacked file.

#include "data/CompanyAccess.h"
#include "platform/PrivateFiles.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace backup {

using Progress = std::function<void(int percent)>;

// The backup file for a company: the folder, then "<id>_<name>_Backup.bk" with
// the name made safe for a file name (companies::safeFileNamePart).
QString backupFileName(const QString& folder, const QString& companyId, const QString& companyName);

// The unpacked file of a restore, beside the company database.
inline const QString kUnpackedName = QStringLiteral("Quillary12_bk.db");

// Packs companyFolder/Quillary12.db into backupFile (through a temporary file
// that replaces backupFile only when complete), as described above. Throws
// ProgramError or db::SqlError on failure; a damaged database is refused with
// kDamagedCompany; ProgramError before anything is read when the grant is not
// for that company.
void backupCompany(const companyaccess::Grant& access, const QString& companyFolder, const QString& backupFile,
    const Progress& progress = {});

// What a restore does with a backup without a trailer.
enum class Unverified {
    Refuse, // refused with kUnverifiedBackup before anything is done
    Accept, // restored after the checks it allows (the user said yes)
};

// What a restore did: where the database it replaced is kept (empty when
// there was none).
struct Restored {
    QString keptFile;
};

// Unpacks backupFile over companyFolder/Quillary12.db as described above.
// Throws on failure, with the database unchanged; before anything is done
// when the grant is not for the company whose database is replaced (a grant
// still to be proven by the backup is proven against the unpacked file: its
// user, and the identity of the company). The database replaced is never
// deleted: it stays in the company's folder as "Quillary12 replaced <date
// time>.db" (0600), with the journal, log and shared-memory files SQLite kept
// beside it. A company whose folder is gone gets it again when the grant is
// still to be proven (the folder is removed again when the restore fails).
Restored restoreCompany(const companyaccess::Grant& access, const QString& backupFile, const QString& companyFolder,
    Unverified unverified = Unverified::Refuse, const Progress& progress = {});

// The databases restores replaced that the company's folder keeps
// ("Quillary12 replaced <date time>.db"), full paths, without the files
// SQLite keeps beside them. They belong to the company: they go when it is
// deleted.
QStringList keptCopies(const QString& companyFolder);

// The points a restore passes, in order. Tests stop a restore at one of them
// as a kill would (setRestorePointHook); the program sets no hook.
enum class RestorePoint {
    FolderMade, // the folder of a company whose folder was gone is there again
    Unpacked,   // the backup is unpacked beside the database and checked in size
    InPlace,    // the restored database has the company's name
};
void setRestorePointHook(std::function<void(RestorePoint)> hook);

// The start-up sweep's judgement of a company folder that a killed restore
// had made again: with the restored database in it the restore had finished
// and the folder stays; otherwise what it unpacked there goes, and the folder
// with it when nothing else is in it.
bool isMadeFolderNote(const QString& note);
privatefiles::Outcome judgeMadeFolder(const QString& folder);

// The message shown after a restore: where the replaced database is kept.
QString restoredText(const Restored& restored);

// The question asked before a backup without a trailer is restored.
QString unverifiedQuestion(const QString& backupFile);

// The error numbers of a refused backup or restore.
inline constexpr long kDamagedCompany = 3049; // the company database fails the database check
inline constexpr long kCompanyInUse = 70;     // a connection holds the company database
inline constexpr long kUnverifiedBackup = 3050; // a backup without a trailer, not accepted

// The application_id of the database a backup packs ("QLB1").
inline constexpr qint32 kBackupMark = 0x514C4231;

// The trailer a backup ends with: the digest of the database it holds.
struct Trailer {
    bool present = false;
    QByteArray sha256;  // 32 bytes
    qint64 length = 0;  // of the database
    qint64 packedLength = 0; // where the packed data ends: the file's size without a trailer
};
inline constexpr int kTrailerSize = 56;
QByteArray trailerBytes(const QByteArray& sha256, qint64 databaseLength, qint64 packedLength);
// The backup file's trailer (present false for a backup of the old form).
// Throws the corrupt-file error when the trailer's mark is there but the
// file's length is not the one it records, when a whole trailer stands before
// other bytes, and when the file has no trailer but carries the mark of the
// new form (cut short).
Trailer readTrailer(const QString& backupFile);

// Throws unless the SQLite header's page count times its page size is the
// file's size (a truncated or padded database file).
void checkDatabaseSize(const QString& file);

} // namespace backup
