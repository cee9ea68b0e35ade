#pragma once
// The files of a company on disk. Its folder is readable by its owner only
// and its database file too: SQLite has no password of its own.
// A company database that comes out of a packed file (the template when a
// company is created, a backup when it is restored) is put in place only
// after SQLite's full check passes and it holds every table of a company: the
// packed format's checksum is a single byte and its stored form has none.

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
// PRAGMA integrity_check and holds every company table. Leaves no connection
// and no journal file of its own behind.
void checkCompanyDatabase(const QString& file);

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

// Makes a company database file readable and writable by its owner only (0600).
bool makeOwnerOnly(const QString& databaseFile);

} // namespace companyfiles
