#pragma once
// Backing up a company database into one packed file and restoring such a
// file over a company database. Both work on files only (no shared
// connection), so they may run on a worker thread; progress is reported
// through a callback, 1 to 100, from the thread that runs them.
//
// A backup packs one moment of the database: SQLite copies it, page by page
// within one read transaction, to a file beside it (what a write-ahead log
// holds included), after the full database check of that same moment has
// passed; a damaged company is refused. The packed file ends with a trailer
// the unpacker never reads (it stops at the unpacked length the header
// gives): the SHA-256 digest and length of the database it holds, so any
// reader of the format still restores it. The stored form ("HE0", kept for
// data that does not pack) runs to the end of the file and gets no trailer.
//
// A restore never damages the company database and never touches one that a
// connection of any copy of the program has open: it first takes the file
// for itself (platform/FileHold.h) and is refused while anyone holds it. The
// backup is unpacked to "Quillary12_bk.db" in the company folder, flushed,
// checked (the packed format's checksum, the digest of the trailer when the
// backup has one, the page count of the file's header against its size, the
// full database check and the company tables) and only then renamed over
// "Quillary12.db", after the journal or log left beside the old file has
// been brought into it and removed. Any failure leaves the database as it
// was and removes the unpacked file.

#include "data/CompanyAccess.h"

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

// Unpacks backupFile over companyFolder/Quillary12.db as described above.
// Throws on failure, with the database unchanged; before anything is done
// when the grant is not for the company whose database is replaced.
void restoreCompany(const companyaccess::Grant& access, const QString& backupFile, const QString& companyFolder,
    const Progress& progress = {});

// The error numbers of a refused backup or restore.
inline constexpr long kDamagedCompany = 3049; // the company database fails the database check
inline constexpr long kCompanyInUse = 70;     // a connection holds the company database

// The trailer a backup ends with: the digest of the database it holds.
struct Trailer {
    bool present = false;
    QByteArray sha256;  // 32 bytes
    qint64 length = 0;  // of the database
};
inline constexpr int kTrailerSize = 56;
QByteArray trailerBytes(const QByteArray& sha256, qint64 databaseLength, qint64 packedLength);
// The backup file's trailer (present false for a backup without one). Throws
// the corrupt-file error when the trailer's mark is there but the file's
// length is not the one it records.
Trailer readTrailer(const QString& backupFile);

// Throws unless the SQLite header's page count times its page size is the
// file's size (a truncated or padded database file).
void checkDatabaseSize(const QString& file);

} // namespace backup
