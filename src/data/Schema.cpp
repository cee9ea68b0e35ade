/*
 * Creates the program's databases from SQL scripts built in as Qt resources. The same script text
 * is run to make the tables and searched by regular expressions for table names and single
 * statements, so the scripts are the one place where a table is defined. Creation runs in
 * transactions, and the check for existing tables goes by the names found in the script.
 */
#include "data/Schema.h"

#include "platform/Database.h"
#include "platform/ReadTransaction.h"

#include <QFile>
#include <QRegularExpression>

// Kept outside the namespace because Q_INIT_RESOURCE declares a function that has to be found at
// global scope.
static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace schema {

namespace {
QString readResource(const QString& name)
{
    initSchemaResources();
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A line "-- @columns FILE" stands for the column lines of FILE, so that a
// table kept in several databases is written once.
QString withColumns(const QString& text)
{
    static const QString kMark = QStringLiteral("-- @columns ");
    QStringList out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The mark counts only at the very start of a line. Inserted lines are not searched again,
        // so a mark inside an inserted file stays a plain SQL comment.
        if (line.startsWith(kMark))
            out << readResource(line.mid(kMark.size()).trimmed()).trimmed();
        else
            out << line;
    }
    return out.join(QLatin1Char('\n'));
}
} // namespace

QString text(Kind kind)
{
    switch (kind) {
    case Kind::Company: return withColumns(readResource(QStringLiteral("company.sql")));
    case Kind::Companies: return withColumns(readResource(QStringLiteral("companies.sql")));
    case Kind::Cake: return withColumns(readResource(QStringLiteral("cake.sql")));
    case Kind::Package: return withColumns(readResource(QStringLiteral("package.sql")));
    case Kind::Work: return withColumns(readResource(QStringLiteral("work.sql")));
    case Kind::Printouts: return withColumns(readResource(QStringLiteral("printouts.sql")));
    }
    return {};
}

QString templateRows()
{
    return readResource(QStringLiteral("template_rows.sql"));
}

const QStringList& tables(Kind kind)
{
    auto namesIn = [](Kind k) {
        QStringList names;
        // Anchored to line starts: a line beginning CREATE TABLE IF NOT EXISTS "Voucher" yields
        // Voucher.
        static const QRegularExpression createTable(
            QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?[\\[\"`]?(\\w+)"),
            QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
        auto match = createTable.globalMatch(text(k));
        while (match.hasNext())
            names << match.next().captured(1);
        return names;
    };
    // Each kind needs a static of its own: it is filled once, on first use, so a shared one would
    // keep the names of whichever kind was asked for first. It also keeps the returned reference
    // valid.
    switch (kind) {
    case Kind::Company: {
        static const QStringList t = namesIn(kind);
        return t;
    }
    case Kind::Companies: {
        static const QStringList t = namesIn(kind);
        return t;
    }
    case Kind::Cake: {
        static const QStringList t = namesIn(kind);
        return t;
    }
    case Kind::Work: {
        static const QStringList t = namesIn(kind);
        return t;
    }
    case Kind::Printouts: {
        static const QStringList t = namesIn(kind);
        return t;
    }
    case Kind::Package: break;
    }
    static const QStringList package = namesIn(Kind::Package);
    return package;
}

QString tableStatement(Kind kind, const QString& table)
{
    // The name must be followed by its bracket, so "Sale" does not match "SaleType". The body ends
    // at the first ");" with nothing but blanks after it on its line; one in mid-line is passed
    // over. The name is escaped to be matched literally.
    const QRegularExpression statement(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?[\\[\"`]?%1[\\]\"`]?\\s*\\(.*?\\);\\s*$")
            .arg(QRegularExpression::escape(table)),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption
            | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = statement.match(text(kind));
    return m.hasMatch() ? m.captured(0).trimmed() : QString();
}

bool createWhenMissing(const QString& connection, Kind kind)
{
    // A single table of the kind is enough to leave the database as it is; a partly filled one is
    // not completed.
    auto holdsAny = [&] {
        for (const QString& table : tables(kind))
            if (db::hasTable(connection, table))
                return true;
        return false;
    };
    if (holdsAny())
        return false;
    // Two programs starting at once: the second finds the tables inside.
    db::Transaction t(connection);
    if (holdsAny())
        return false;
    // create opens a transaction inside this one, so db::Transaction has to allow nesting.
    create(connection, kind);
    t.commit();
    return true;
}

void create(const QString& connection, Kind kind)
{
    db::Transaction t(connection);
    db::execScript(connection, text(kind));
    t.commit();
}

void createTemplateCompany(const QString& connection)
{
    // The pages a printout's work rows free go back to the file system
    // (worktables): set before the first table, or (a file already under the
    // write-ahead log) through a VACUUM of the new, small file.
    const bool fresh = !db::holdsRead(connection)
        && db::scalar(connection, QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toLongLong() == 0;
    // SQLite takes this setting directly only while the file has no tables, so it comes before the
    // scripts.
    if (fresh)
        db::exec(connection, QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"));
    db::Transaction t(connection);
    // Tables first, then the rows that go into them, all in one transaction, so a failing script
    // leaves no half-made company.
    db::execScript(connection, text(Kind::Company));
    db::execScript(connection, templateRows());
    db::markKeysGiven(connection);
    t.commit();
    // Still 0 means the setting did not take; VACUUM rebuilds the file with it. It has to follow
    // the commit, as SQLite refuses VACUUM inside a transaction.
    if (fresh && db::scalar(connection, QStringLiteral("PRAGMA auto_vacuum")).toInt() == 0)
        db::exec(connection, QStringLiteral("VACUUM"));
}

} // namespace schema
