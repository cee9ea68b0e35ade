/*
 * Reads and edits the rows of the Company table through the connection named by list(), one SQL
 * statement at a time, so a caller whose steps must hold together puts its own db::Transaction
 * around them. Whole rows come back through rowFrom, and dates cross as text through dateToStored
 * and dateFromStored. Chooser codes and file-name parts are worked out here too, without touching
 * a database. clearPrintRows also reaches the scratch database on CakeConnection.
 */
#include "data/Companies.h"

#include "data/WorkTables.h"

#include "data/DbModule.h"
#include "data/MasterNames.h"
#include "platform/Database.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace companies {

namespace {
const QString& list()
{
    return db::CompaniesDatabase;
}

// Reads by position: a SELECT handed to it must give CompanyID, CompanyName, Path, StartDate,
// EndDate in that order, and the query must already stand on a row.
CompanyRow rowFrom(const QSqlQuery& q)
{
    CompanyRow r;
    r.id = q.value(0).toLongLong();
    r.name = q.value(1).toString();
    r.path = q.value(2).toString();
    r.startDate = dateFromStored(q.value(3));
    r.endDate = dateFromStored(q.value(4));
    return r;
}
} // namespace

// An invalid date becomes a null string, which dateFromStored turns back into an invalid date.
QString dateToStored(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

QDate dateFromStored(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    // Ten characters are exactly yyyy-MM-dd, so a time behind the date is cut off:
    // "2024-04-01T00:00:00" gives 1 April 2024. Text in another form gives an invalid date, not an
    // error.
    const QString s = v.toString().trimmed();
    return QDate::fromString(s.left(10), Qt::ISODate);
}

QList<CompanyRow> listById()
{
    QList<CompanyRow> rows;
    QSqlQuery q = db::exec(list(),
        QStringLiteral("SELECT CompanyID, CompanyName, Path, StartDate, EndDate FROM Company ORDER BY CompanyID"));
    while (q.next())
        rows.append(rowFrom(q));
    return rows;
}

std::optional<CompanyRow> find(qint64 id)
{
    QSqlQuery q = db::exec(list(),
        QStringLiteral("SELECT CompanyID, CompanyName, Path, StartDate, EndDate FROM Company WHERE CompanyID = ?"),
        {id});
    if (q.next())
        return rowFrom(q);
    return std::nullopt;
}

qint64 proposedNextId()
{
    return db::proposedKey(list(), QStringLiteral("Company"), QStringLiteral("CompanyID"));
}

records::Loaded loadedCompany(qint64 id, const QString& path, const std::optional<QString>& name)
{
    records::Loaded loaded{QStringLiteral("Company"), QStringLiteral("CompanyID"), id,
        {{QStringLiteral("Path"), path}}, list(), {}};
    // The test is on the optional, not on its text, so an empty name that was passed still joins
    // the identity.
    if (name)
        loaded.identity.append({QStringLiteral("CompanyName"), *name});
    return records::WithContent(std::move(loaded));
}

records::Loaded shownCompany(qint64 id, const QString& path, const std::optional<QString>& name)
{
    // The order matters: with no id or no folder the test ends before OpenCompaniesDatabase is
    // called.
    if (id == 0 || path.isEmpty() || !OpenCompaniesDatabase())
        return {};
    return loadedCompany(id, path, name);
}

bool nameExists(const QString& name, const QList<qint64>& except)
{
    // Both sides take the same normal form and case folding here and not in SQL, because SQLite's
    // NOCASE folds only the letters A to Z.
    const QString wanted = masternames::normalForm(name).toCaseFolded();
    QSqlQuery q = db::exec(list(), QStringLiteral("SELECT CompanyID, CompanyName FROM Company"));
    while (q.next())
        if (!except.contains(q.value(0).toLongLong())
            && masternames::normalForm(q.value(1).toString()).toCaseFolded() == wanted)
            return true;
    return false;
}

void rename(qint64 id, const QString& name)
{
    db::exec(list(), QStringLiteral("UPDATE Company SET CompanyName = ? WHERE CompanyID = ?"), {name, id});
}

QStringList foldersOtherThan(qint64 id)
{
    QStringList folders;
    QSqlQuery q = db::exec(list(), QStringLiteral("SELECT Path FROM Company WHERE CompanyID <> ?"), {id});
    while (q.next())
        folders << q.value(0).toString();
    return folders;
}

bool setPath(qint64 id, const QString& folder)
{
    // SQLite counts the rows matched, so storing the folder a company already has still gives
    // true.
    QSqlQuery q = db::exec(list(), QStringLiteral("UPDATE Company SET Path = ? WHERE CompanyID = ?"), {folder, id});
    return q.numRowsAffected() > 0;
}

void remove(qint64 id)
{
    db::exec(list(), QStringLiteral("DELETE FROM Company WHERE CompanyID = ?"), {id});
}

bool isChooserCode(int callerCode)
{
    // Holds only while the codes run without a gap from kCallerSignIn to kCallerFolderMapping; a
    // code added past the end needs a new upper bound.
    return callerCode >= kCallerSignIn && callerCode <= kCallerFolderMapping;
}

QList<std::pair<QString, QString>> chooserBoxes(int callerCode, const CompanyRow& c)
{
    const QString id = QString::number(c.id);
    const std::pair<QString, QString> idBox{QStringLiteral("txtCompanyID"), id};
    const std::pair<QString, QString> nameBox{QStringLiteral("txtCompanyName"), c.name};
    const std::pair<QString, QString> folderBox{QStringLiteral("txtCompany"), c.path};
    // The sign-in code passes isChooserCode but falls to the default here, as it fills no box.
    switch (callerCode) {
    case kCallerBackup:
    case kCallerRestore:
    case kCallerFolderMapping: return {idBox, nameBox, folderBox};
    case kCallerYearChange: return {nameBox, folderBox};
    case kCallerCreation: return {folderBox};
    case kCallerDeletion: return {folderBox, idBox};
    default: return {};
    }
}

QString safeFileNamePart(const QString& companyName)
{
    QString out;
    out.reserve(companyName.size());
    for (const QChar c : companyName) {
        // The limit to 128 comes first because isLetterOrNumber also accepts letters such as é.
        // "A/B & Co." becomes "A_B _ Co." here and loses its last dot below.
        const bool keep = (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char(' ')
            || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.');
        out += keep ? c : QLatin1Char('_');
    }
    static const QRegularExpression runs(QStringLiteral("_+"));
    out.replace(runs, QStringLiteral("_"));
    // No leading or trailing blanks and dots: "..", "." and names hidden by a
    // leading dot cannot come out of it.
    auto trimSet = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('.'); };
    while (!out.isEmpty() && trimSet(out.front()))
        out.remove(0, 1);
    while (!out.isEmpty() && trimSet(out.back()))
        out.chop(1);
    if (out.size() > 50) {
        out.truncate(50);
        // The cut can leave a blank or dot at the new end, so the end is trimmed again: a blank as
        // the 50th character gives 49.
        while (!out.isEmpty() && trimSet(out.back()))
            out.chop(1);
    }
    if (out.isEmpty() || out == QLatin1String("_"))
        return QStringLiteral("Company");
    return out;
}

namespace {
// Empties the tables on the connection, opened first on the file when it is
// there and not open yet.
void emptyTables(const QString& connection, const QString& file, const QStringList& tables)
{
    if (!db::isOpen(connection)) {
        if (!QFileInfo(file).isFile())
            return;
        db::open(connection, file);
    }
    // The deleted rows' bytes are overwritten, not only let go.
    db::emptyTablesSecurely(connection, tables);
}
} // namespace

void clearPrintRows()
{
    // The list is open from the start of a run to its end.
    if (!db::isOpen(list()))
        return;
    // The list is known to be open here, so its path goes unused; for the scratch database the
    // path decides whether it is opened at all.
    emptyTables(list(), companiesDatabasePath(), worktables::listTables());
    emptyTables(db::CakeConnection, cakeDatabasePath(), worktables::cakeTables());
}

} // namespace companies
