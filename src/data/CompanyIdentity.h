#pragma once
// The identity of a company: a random text stamped when the company is
// created, kept in its own database (CompanyUID of its Company row, so that
// every backup carries it inside the packed database) and in its record of
// the company list (CompanyUID of the list's Company row). A company made
// before identities existed gets one at its next sign-in. A restore over a
// company that cannot show a user of its own takes only a backup that
// carries this identity.
//
// The list's record is the company: at sign-in a database whose identity
// differs from its record's (a file copied over it by hand, a restore of
// another company's backup, a sign-in that stamped another company's) takes
// the record's; a record without one takes the database's, or a new one for
// both. A record holding another record's identity, while its database
// holds one no other record has, takes the database's back.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace companyidentity {

inline const QString kColumn = QStringLiteral("CompanyUID");

// A new identity (a random UUID, without braces).
QString newIdentity();

// The identity kept in the company database open on the connection; empty
// when it has none (no column, no row, an empty value). Throws db::SqlError
// when the database cannot be read.
QString ofDatabase(const QString& connection);
// The same for a database file, through a short-lived connection of its
// own; empty when the file cannot be read or has none.
QString ofFile(const QString& databaseFile);
// Stamps the identity into the company database on the connection (its
// Company row; the column added when missing, a row added when there is
// none). Throws db::SqlError.
void stampDatabase(const QString& connection, const QString& identity);

// The identity of the company's record in the list (CompaniesDatabase);
// empty when it has none. Throws db::SqlError.
QString ofListed(qint64 companyId);
// Stamps the identity into the company's record in the list. Throws
// db::SqlError.
void stampListed(qint64 companyId, const QString& identity);
// The identities of every record of the company list (the file given) whose
// folder is the folder given (compared in canonical form), one entry per
// record, empty entries for records without one. Opens the list through a
// short-lived connection of its own, so it works on any thread; throws
// db::SqlError when the list cannot be read.
QStringList ofListedFolder(const QString& companyListFile, const QString& companyFolder);

// The record of the company list (CompaniesDatabase) that the company in
// the folder signs in as: the proposed id when its record names that folder
// (compared in canonical form), else the one record that does; 0 when no
// record, or more than one and none of them proposed, names it. Throws
// db::SqlError.
qint64 recordOfFolder(const QString& companyFolder, qint64 proposedId);

// What a sign-in did to the identity of the company's database.
enum class Settled {
    Kept,     // it had the record's identity
    Given,    // it had none, or the record had none: one identity for both
    Restored, // it carried another identity: the record's was put back
};

// At sign-in (the company's database open on the connection, the list open):
// gives the record and the database one identity, as described above.
// Throws db::SqlError.
Settled settleAtSignIn(qint64 companyId, const QString& connection);

// The note shown when a sign-in put the record's identity back.
QString restoredNote(const QString& companyFolder);

} // namespace companyidentity
