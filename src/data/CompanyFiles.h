#pragma once
// The files of a company on disk. Its folder is readable by its owner only
// and its database file too: SQLite has no password of its own.
// A company database that comes out of a packed file (the template when a
// company is created, a backup when it is restored) is put in place only
// after SQLite's full check passes and it holds every table of a company: the
// packed format's checksum is a single byte and its stored form has none.

#include "platform/PrivateFiles.h"

#include <QString>
#include <QStringList>

namespace companyfiles {

// The start of the corrupt-file error's description; the reason follows in
// brackets.
inline const QString kCorruptDatabase = QStringLiteral("The packed data is corrupt");

// The tables every company database holds: those of the company schema.
const QStringList& companyTables();

// What SQLite's full check (PRAGMA integrity_check: every page, every
// index entry against its row) finds wrong in the connection's database, its
// first few findings joined; empty when the database is sound.
QString integrityFault(const QString& connection);

// Throws ProgramError (the corrupt-file error) unless the file passes
// PRAGMA integrity_check and holds every company table (but those the sign-in
// upgrade makes in an older file: schemaupgrade::tablesMadeByUpgrade). Leaves no connection
// and no journal file of its own behind.
void checkCompanyDatabase(const QString& file);

// Writes what a write-ahead log ("-wal") beside the database file holds into
// the file itself and removes the log, so that the file can be moved or
// copied on its own without losing the last commits. Nothing is done when
// there is no log; throws ProgramError when the log stays.
void foldWriteAheadLog(const QString& databaseFile);

// The temporary file beside the destination that a packed file is unpacked to.
QString unpackedPathFor(const QString& destination);

// Checks the unpacked file, makes it readable and writable by its owner only
// and renames it to the destination, replacing the file there. On any failure
// the unpacked file is removed, the destination is as it was, and
// ProgramError is thrown.
void installCompanyDatabase(const QString& unpackedFile, const QString& destination);

// Creates the folder name inside parent, readable by its owner only (0700).
// False when it could not be made or is already there.
bool createCompanyFolder(const QString& parent, const QString& name);

// A new company folder is built under a temporary name beside the folder it
// becomes (".Data 7.partial" for "Data 7") and renamed into place after the
// company's row in the list was committed. Its record stays until the
// company has its first user (settle()): a company enters the list only with
// one. A run killed before the list's commit leaves the old state: the next
// start removes the temporary folder. One killed after it is judged by the
// users of the new database: with a user, the next start renames the folder
// into place (when it is not yet); without one, the company is half made, and
// its row and its folder are removed.
QString buildingFolderFor(const QString& folder);

class FolderBuild {
public:
    // Records and makes the temporary folder (0700) for the company's folder;
    // throws ProgramError (source naming the caller) when it cannot.
    FolderBuild(qint64 companyId, const QString& folder, const QString& source);
    // Removes the temporary folder unless it was finished.
    ~FolderBuild();
    FolderBuild(const FolderBuild&) = delete;
    FolderBuild& operator=(const FolderBuild&) = delete;
    // The temporary folder: where the company is built.
    QString path() const { return m_path; }
    // Renames the temporary folder into place; throws ProgramError when the
    // folder is already there or the rename fails. Nothing may stay open on
    // a file inside. The record stays until settle().
    void finish();
    // The company is whole (it has its first user): the record goes.
    void settle();
    // The users of the company's database, wherever the folder is now;
    // throws db::SqlError when it cannot be read.
    qint64 users() const;
    // Removes the temporary folder; false when it could not be removed (the
    // next start's sweep removes it then). Once the folder is in place,
    // nothing is removed here: the record is left to the next start's sweep,
    // which judges the company by its users.
    bool remove();

private:
    QString m_folder;
    QString m_path;
    privatefiles::Unfinished m_record;
    bool m_inPlace = false;
    bool m_done = false;
};

// At start-up, with the company list open: finishes or removes the company
// folders, and removes the temporary files, that a killed run left (a year
// change, a company creation cut off before its first user, a backup, a
// restore, and the company folder a restore had made again), and finishes a
// company deletion it cut short. Returns the number dealt with.
int sweepUnfinished();

} // namespace companyfiles
