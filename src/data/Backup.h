#pragma once
// Backing up a company database into one packed file and restoring such a
// file over a company database. Both work on files only (no shared
// connection), so they may run on a worker thread; progress is reported
// through a callback, 1 to 100, from the thread that runs them.
//
// A restore never damages the company database: the backup is unpacked to
// "Quillary12_bk.db" in the company folder, flushed, checked (the packed
// format's checksum, the page count of the file's header against its size,
// the database check and the company tables) and only then renamed over
// "Quillary12.db". Any failure leaves the database as it was and removes the
// unpacked file.

#include "data/CompanyAccess.h"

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
// that replaces backupFile only when complete). The database is read under
// SQLite's shared lock, so no writer changes it meanwhile. Throws ProgramError
// or db::SqlError on failure, and ProgramError before anything is read when
// the grant is not for that company.
void backupCompany(const companyaccess::Grant& access, const QString& companyFolder, const QString& backupFile,
    const Progress& progress = {});

// Unpacks backupFile over companyFolder/Quillary12.db as described above.
// Throws on failure, with the database unchanged; before anything is done
// when the grant is not for the company whose database is replaced.
void restoreCompany(const companyaccess::Grant& access, const QString& backupFile, const QString& companyFolder,
    const Progress& progress = {});

// Throws unless the SQLite header's page count times its page size is the
// file's size (a truncated or padded database file).
void checkDatabaseSize(const QString& file);

} // namespace backup
