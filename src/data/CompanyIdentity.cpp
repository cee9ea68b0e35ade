/*
 * Keeps a text identity for a company in two places, its row in the company list and the Company
 * table of its own database, and brings the two into agreement at sign-in. Reading accepts a table
 * that lacks the identity column and answers as if nothing were stamped, while stamping adds the
 * column first. settleAtSignIn reads both sides, decides which one holds and writes the other.
 * Functions given a file open and close a connection of their own; the rest work on a connection,
 * or a company list, that is already open.
 */
#include "data/CompanyIdentity.h"

#include "data/DataFolder.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QThread>
#include <QUuid>

namespace companyidentity {

namespace {
// Rows that exist when the column is added read as '', which the readers here treat the same as no
// identity.
void ensureColumn(const QString& connection)
{
    if (!db::hasColumn(connection, QStringLiteral("Company"), kColumn))
        db::exec(connection, QStringLiteral("ALTER TABLE Company ADD COLUMN %1 TEXT DEFAULT ''").arg(kColumn));
}

// The identities of every other record of the company list.
QStringList listedOthers(qint64 companyId)
{
    QStringList found;
    if (!db::hasColumn(db::CompaniesDatabase, QStringLiteral("Company"), kColumn))
        return found;
    QSqlQuery q = db::exec(db::CompaniesDatabase,
        QStringLiteral("SELECT %1 FROM Company WHERE CompanyID <> ? AND COALESCE(%1, '') <> ''").arg(kColumn),
        {companyId});
    while (q.next())
        found << q.value(0).toString();
    return found;
}

QString ownConnection(const char* what)
{
    // The thread's id is part of the name, so two threads reading at once do not take each other's
    // connection.
    return QStringLiteral("%1_%2").arg(QString::fromLatin1(what)).arg(quintptr(QThread::currentThreadId()));
}
} // namespace

QString newIdentity()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString ofDatabase(const QString& connection)
{
    if (!db::hasColumn(connection, QStringLiteral("Company"), kColumn))
        return {};
    // The rowid order keeps the answer stable when several rows are stamped: rows holding '', 'a'
    // and 'b' give 'a'.
    QSqlQuery q = db::exec(connection,
        QStringLiteral("SELECT %1 FROM Company WHERE COALESCE(%1, '') <> '' ORDER BY rowid LIMIT 1").arg(kColumn));
    return q.next() ? q.value(0).toString() : QString();
}

QString ofFile(const QString& databaseFile)
{
    const QString c = ownConnection("IdentityOfFile");
    QString identity;
    try {
        db::open(c, databaseFile);
        identity = ofDatabase(c);
    } catch (const std::exception&) {
        // A failed read ends as an empty identity, the same answer as for a database that was
        // never stamped.
        identity.clear();
    }
    db::close(c);
    return identity;
}

// Every row gets the identity, so ofDatabase finds the same one whichever row comes first. An
// empty table gets a new row to hold it.
void stampDatabase(const QString& connection, const QString& identity)
{
    ensureColumn(connection);
    const qint64 rows = db::scalar(connection, QStringLiteral("SELECT COUNT(*) FROM Company")).toLongLong();
    if (rows == 0)
        db::exec(connection, QStringLiteral("INSERT INTO Company (%1) VALUES (?)").arg(kColumn), {identity});
    else
        db::exec(connection, QStringLiteral("UPDATE Company SET %1 = ?").arg(kColumn), {identity});
}

QString ofListed(qint64 companyId)
{
    if (!db::hasColumn(db::CompaniesDatabase, QStringLiteral("Company"), kColumn))
        return {};
    return db::scalar(db::CompaniesDatabase,
        QStringLiteral("SELECT COALESCE(%1, '') FROM Company WHERE CompanyID = ?").arg(kColumn), {companyId})
        .toString();
}

void stampListed(qint64 companyId, const QString& identity)
{
    ensureColumn(db::CompaniesDatabase);
    db::exec(db::CompaniesDatabase, QStringLiteral("UPDATE Company SET %1 = ? WHERE CompanyID = ?").arg(kColumn),
        {identity, companyId});
}

// Gives one entry per list row naming the folder, '' where that row has no identity. An empty
// result therefore means the folder is not listed. Unlike in ofFile, errors reach the caller.
QStringList ofListedFolder(const QString& companyListFile, const QString& companyFolder)
{
    const QString folder = datafolder::canonicalFolder(companyFolder);
    const QString c = ownConnection("IdentityOfList");
    QStringList found;
    try {
        db::open(c, companyListFile);
        const bool hasColumn = db::hasColumn(c, QStringLiteral("Company"), kColumn);
        QSqlQuery q = db::exec(c,
            hasColumn ? QStringLiteral("SELECT Path, COALESCE(%1, '') FROM Company").arg(kColumn)
                      : QStringLiteral("SELECT Path, '' FROM Company"));
        while (q.next()) {
            if (!folder.isEmpty() && datafolder::canonicalFolder(q.value(0).toString()) == folder)
                found << q.value(1).toString();
        }
    } catch (...) {
        db::close(c);
        throw;
    }
    db::close(c);
    return found;
}

// The proposed record wins if it names the folder; otherwise the answer must be unambiguous. With
// records 3 and 5 naming it, proposing 5 gives 5 and proposing 9 gives 0; with only 3 naming it, 9
// gives 3.
qint64 recordOfFolder(const QString& companyFolder, qint64 proposedId)
{
    const QString folder = datafolder::canonicalFolder(companyFolder);
    if (folder.isEmpty())
        return 0;
    QList<qint64> naming;
    QSqlQuery q = db::exec(db::CompaniesDatabase, QStringLiteral("SELECT CompanyID, Path FROM Company ORDER BY CompanyID"));
    while (q.next())
        if (datafolder::canonicalFolder(q.value(1).toString()) == folder)
            naming << q.value(0).toLongLong();
    if (naming.contains(proposedId))
        return proposedId;
    return naming.size() == 1 ? naming.first() : 0;
}

Settled settleAtSignIn(qint64 companyId, const QString& connection)
{
    QString listed = ofListed(companyId);
    const QString own = ofDatabase(connection);
    Settled settled = Settled::Kept;
    // A record that holds another record's identity while its database
    // shows one of its own that no other record holds took the other's by
    // mistake (a sign-in that stamped the wrong record): the database's is
    // its own.
    if (!listed.isEmpty() && !own.isEmpty() && own != listed) {
        const QStringList others = listedOthers(companyId);
        // If records 1 and 2 both hold A and the database of 2 shows B, record 2 gets B. Were B
        // also held by another record, this would be passed over and the database stamped with A
        // below.
        if (others.contains(listed) && !others.contains(own)) {
            stampListed(companyId, own);
            return Settled::Restored;
        }
    }
    if (listed.isEmpty()) {
        // An identity already in the database is adopted by the list, which leaves nothing to
        // stamp below; a new one is made only when both sides are empty.
        listed = own.isEmpty() ? newIdentity() : own;
        stampListed(companyId, listed);
        settled = Settled::Given;
    }
    // A database without its own Company row is not given one here.
    if (own != listed && db::scalar(connection, QStringLiteral("SELECT COUNT(*) FROM Company")).toLongLong() > 0) {
        stampDatabase(connection, listed);
        settled = own.isEmpty() ? Settled::Given : Settled::Restored;
    }
    return settled;
}

QString restoredNote(const QString& companyFolder)
{
    return QStringLiteral("The company in %1 carried the identity of another company. It has been given back "
                          "its own, so that its backups are known again as its own.")
        .arg(companyFolder);
}

} // namespace companyidentity
