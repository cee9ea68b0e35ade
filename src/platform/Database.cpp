#include "platform/Database.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace db {

namespace {
// Depth of open transaction guards per connection.
QHash<QString, int>& depths()
{
    static QHash<QString, int> d;
    return d;
}

SqlError fromQt(const QSqlError& e, const QString& context = {})
{
    bool ok = false;
    long n = e.nativeErrorCode().toLong(&ok);
    if (!ok || n == 0)
        n = 3000 + static_cast<int>(e.type());
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    if (text.trimmed().isEmpty())
        text = e.driverText();
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    return SqlError(n, text);
}
} // namespace

SqlError::SqlError(long number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

void open(const QString& connection, const QString& path, bool create)
{
    close(connection);
    if (!create && !QFileInfo(path).isFile())
        throw SqlError(3024, QStringLiteral("Could not find file '%1'.").arg(path));
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        d.setDatabaseName(path);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!d.open()) {
            SqlError err = fromQt(d.lastError(), path);
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw err;
        }
        // A file that is not a database only shows itself on the first read.
        QSqlQuery probe(d);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            SqlError err = fromQt(probe.lastError(), path);
            probe = QSqlQuery();
            d.close();
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw err;
        }
    }
    depths().remove(connection);
}

void close(const QString& connection)
{
    if (!QSqlDatabase::contains(connection))
        return;
    {
        QSqlDatabase d = QSqlDatabase::database(connection, false);
        if (d.isOpen())
            d.close();
    }
    QSqlDatabase::removeDatabase(connection);
    depths().remove(connection);
}

bool isOpen(const QString& connection)
{
    return QSqlDatabase::contains(connection) && QSqlDatabase::database(connection, false).isOpen();
}

QString filePath(const QString& connection)
{
    if (!isOpen(connection))
        return {};
    return QSqlDatabase::database(connection, false).databaseName();
}

QSqlDatabase database(const QString& connection)
{
    if (!isOpen(connection))
        throw SqlError(3420, QStringLiteral("Object invalid or no longer set."));
    return QSqlDatabase::database(connection, false);
}

QSqlQuery exec(const QString& connection, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(database(connection));
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw fromQt(q.lastError());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw fromQt(q.lastError());
    return q;
}

QVariant scalar(const QString& connection, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = exec(connection, sql, values);
    if (q.next())
        return q.value(0);
    return {};
}

qint64 nextKey(const QString& connection, const QString& table, const QString& keyColumn)
{
    const QVariant v = scalar(connection,
        QStringLiteral("SELECT MAX(\"%1\") FROM \"%2\"").arg(keyColumn, table));
    return v.isNull() ? 1 : v.toLongLong() + 1;
}

void execScript(const QString& connection, const QString& script)
{
    // Statements end with ";" at the end of a line; "--" comments are dropped.
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("--")) || line.isEmpty())
            continue;
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            QSqlQuery q(database(connection));
            if (!q.exec(current))
                throw fromQt(q.lastError(), current.left(80).trimmed());
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) {
        QSqlQuery q(database(connection));
        if (!q.exec(current))
            throw fromQt(q.lastError(), current.left(80).trimmed());
    }
}

QString likeFromStart(const QString& typed)
{
    QString out;
    out.reserve(typed.size() + 1);
    for (const QChar c : typed) {
        if (c == QLatin1Char('*'))
            out += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            out += QLatin1Char('_');
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    out += QLatin1Char('%');
    return out;
}

bool hasTable(const QString& connection, const QString& table)
{
    return scalar(connection,
               QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
               {table})
               .toInt()
        > 0;
}

bool hasColumn(const QString& connection, const QString& table, const QString& column)
{
    const QSqlRecord rec = database(connection).record(table);
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Transaction::Transaction(const QString& connection) : m_connection(connection)
{
    int& depth = depths()[connection];
    if (depth == 0) {
        QSqlQuery q(database(connection));
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw fromQt(q.lastError());
        m_outer = true;
    }
    ++depth;
}

Transaction::~Transaction()
{
    auto it = depths().find(m_connection);
    if (it != depths().end() && it.value() > 0)
        --it.value();
    if (m_outer && !m_done && isOpen(m_connection)) {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_outer)
        return;
    QSqlQuery q(database(m_connection));
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QSqlError err = q.lastError();
        QSqlQuery r(database(m_connection));
        r.exec(QStringLiteral("ROLLBACK"));
        throw fromQt(err);
    }
}

} // namespace db
