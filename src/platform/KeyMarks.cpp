#include "platform/Database.h"
#include "platform/DatabaseInternals.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace db {

namespace {
[[noreturn]] void keysUsedUp(const QString& connection, const QString& table, const QString& largest)
{
    throw SqlError(kKeysUsedUp,
        QStringLiteral("The table %1 of the file '%2' holds a key of %3, the largest a key can be, so no new row "
                       "can be given a key there. The file was changed outside the program: restore a backup of "
                       "it taken before that change.")
            .arg(table, filePath(connection), largest));
}

// A key as the file holds it, read as an integer; one stored as a number
// beyond the integers' range (a file edited by hand) gives no key after it.
qint64 keyValue(const QString& connection, const QString& table, const QVariant& v)
{
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        constexpr double kBeyond = 9223372036854775808.0; // 2^63
        if (!(d < kBeyond))
            keysUsedUp(connection, table, QString::number(d, 'g', 17));
        return d > -kBeyond ? qint64(std::ceil(d)) : 0;
    }
    return v.toLongLong();
}

// The key after the largest given (and `count` keys from it); none after
// the largest an integer can hold.
qint64 keyAfter(const QString& connection, const QString& table, qint64 largest, qint64 count = 1)
{
    qint64 last = 0;
    if (__builtin_add_overflow(largest, count, &last))
        keysUsedUp(connection, table, QString::number(largest));
    return largest + 1;
}

qint64 largestKey(const QString& connection, const QString& table, const QString& keyColumn,
    const QString& schema = QStringLiteral("main"))
{
    return keyValue(connection, table,
        scalar(connection, QStringLiteral("SELECT IFNULL(MAX(\"%1\"), 0) FROM \"%3\".\"%2\"").arg(keyColumn, table, schema)));
}

// The largest key the file gave in the table: its mark (0 when it keeps
// none).
qint64 keyMark(const QString& connection, const QString& table, const QString& schema = QStringLiteral("main"))
{
    return keyValue(connection, table,
        scalar(connection,
            QStringLiteral("SELECT IFNULL(MAX(LastKey), 0) FROM \"%1\".%2 WHERE TableName = ?").arg(schema, KeyMarkTable),
            {table}));
}

void raiseKeyMark(const QString& connection, const QString& table, qint64 key)
{
    exec(connection,
        QStringLiteral("INSERT INTO %1 (TableName, LastKey) VALUES (?, ?) ON CONFLICT (TableName) "
                       "DO UPDATE SET LastKey = excluded.LastKey WHERE excluded.LastKey > LastKey")
            .arg(KeyMarkTable),
        {table, key});
}

// The largest key given in the table, as the file keeps it.
qint64 largestGiven(const QString& connection, const QString& table, const QString& keyColumn, bool marked)
{
    const qint64 largest = largestKey(connection, table, keyColumn);
    return marked ? std::max(largest, keyMark(connection, table)) : largest;
}

// Runs the work inside the connection's transaction, or inside one of its
// own when none is open.
template <typename Work>
auto withinTransaction(const QString& connection, Work work)
{
    sqlite3* h = engineHandle(database(connection));
    if (h && !sqlite3_get_autocommit(h))
        return work();
    Transaction t(connection);
    auto result = work();
    t.commit();
    return result;
}

// The tables of the schema keyed by an integer (their key is the row id):
// each with its key column.
QList<std::pair<QString, QString>> integerKeyedTables(const QString& connection, const QString& schema)
{
    QStringList tables;
    {
        QSqlQuery q = exec(connection,
            QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                           "ESCAPE '\\' AND name <> ? ORDER BY name")
                .arg(schema),
            {KeyMarkTable});
        while (q.next())
            tables << q.value(0).toString();
    }
    QList<std::pair<QString, QString>> keyed;
    for (const QString& table : tables) {
        QSqlQuery q = exec(connection,
            QStringLiteral("SELECT name, upper(type), pk FROM pragma_table_info(?, ?) WHERE pk > 0"), {table, schema});
        QStringList keys;
        bool integer = false;
        while (q.next()) {
            keys << q.value(0).toString();
            integer = q.value(1).toString() == QLatin1String("INTEGER");
        }
        if (keys.size() == 1 && integer)
            keyed.append({table, keys.first()});
    }
    return keyed;
}
} // namespace

namespace {
// Runs a read on a handle of its own, each row handed to `row`; false on
// any failure.
bool readRows(sqlite3* h, const QString& sql, const QStringList& values, const std::function<void(sqlite3_stmt*)>& row)
{
    sqlite3_stmt* s = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray v = values.at(i).toUtf8();
        sqlite3_bind_text(s, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        row(s);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

QString columnText(sqlite3_stmt* s, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
}

// The keys another file gave, by table: the largest key of each table
// keyed by an integer and of each further key, and its marks. Read through
// a read-only handle of its own, which writes nothing to the file or beside
// it: a file without a log is read as it lies (immutable: no log or index
// file is made beside it), one with a log through the log; nothing when it
// cannot be read.
QList<std::pair<QString, qint64>> keysGivenIn(const QString& file, const QList<std::pair<QString, QString>>& furtherKeys)
{
    const bool logged = QFileInfo::exists(file + QStringLiteral("-wal"));
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded()
        + (logged ? QByteArrayLiteral("?mode=ro") : QByteArrayLiteral("?immutable=1"));
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(uri.constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return {};
    }
    sqlite3_busy_timeout(h, 30000);
    QList<std::pair<QString, qint64>> given;
    QStringList tables;
    bool read = readRows(h,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"),
        {}, [&](sqlite3_stmt* s) { tables << columnText(s, 0); });
    QList<std::pair<QString, QString>> keys;
    for (const QString& table : tables) {
        if (!read || table.compare(KeyMarkTable, Qt::CaseInsensitive) == 0)
            continue;
        QStringList keyColumns;
        bool integer = false;
        read = readRows(h, QStringLiteral("SELECT name, upper(type) FROM pragma_table_info(?) WHERE pk > 0"), {table},
            [&](sqlite3_stmt* s) {
                keyColumns << columnText(s, 0);
                integer = columnText(s, 1) == QLatin1String("INTEGER");
            });
        if (keyColumns.size() == 1 && integer)
            keys.append({table, keyColumns.first()});
        for (const auto& [further, keyColumn] : furtherKeys)
            if (further.compare(table, Qt::CaseInsensitive) == 0)
                read = read
                    && readRows(h, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                        {table, keyColumn}, [&](sqlite3_stmt* s) { keys.append({table, columnText(s, 0)}); });
    }
    for (const auto& [table, keyColumn] : keys)
        read = read
            && readRows(h, QStringLiteral("SELECT IFNULL(MAX(\"%1\"), 0) FROM \"%2\"").arg(keyColumn, table), {},
                [&](sqlite3_stmt* s) { given.append({table, sqlite3_column_int64(s, 0)}); });
    if (read && tables.contains(KeyMarkTable, Qt::CaseInsensitive))
        read = readRows(h, QStringLiteral("SELECT TableName, LastKey FROM %1").arg(KeyMarkTable), {},
            [&](sqlite3_stmt* s) { given.append({columnText(s, 0), sqlite3_column_int64(s, 1)}); });
    sqlite3_close(h);
    return read ? given : QList<std::pair<QString, qint64>>();
}
} // namespace

qint64 nextKey(const QString& connection, const QString& table, const QString& keyColumn, qint64 above)
{
    if (!hasTable(connection, KeyMarkTable))
        return keyAfter(connection, table, std::max(largestKey(connection, table, keyColumn), above));
    return withinTransaction(connection, [&] {
        const qint64 key = keyAfter(connection, table, std::max(largestGiven(connection, table, keyColumn, true), above));
        raiseKeyMark(connection, table, key);
        return key;
    });
}

qint64 nextKeys(const QString& connection, const QString& table, const QString& keyColumn, qint64 count)
{
    if (!hasTable(connection, KeyMarkTable))
        return nextKey(connection, table, keyColumn);
    // The first key and the mark past the last one in one transaction.
    return withinTransaction(connection, [&] {
        const qint64 first = nextKey(connection, table, keyColumn);
        if (count > 1)
            raiseKeyMark(connection, table, keyAfter(connection, table, first - 1, count) + count - 1);
        return first;
    });
}

qint64 proposedKey(const QString& connection, const QString& table, const QString& keyColumn, qint64 above)
{
    return keyAfter(connection, table,
        std::max(largestGiven(connection, table, keyColumn, hasTable(connection, KeyMarkTable)), above));
}

qint64 giveKey(const QString& connection, const QString& table, const QString& keyColumn, qint64 wanted, qint64 above)
{
    const bool marked = hasTable(connection, KeyMarkTable);
    const auto give = [&] {
        const bool free = wanted > above
            && wanted > (marked ? keyMark(connection, table) : 0)
            && !scalar(connection, QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"%2\" = ?").arg(table, keyColumn), {wanted})
                    .isValid();
        if (!free)
            return nextKey(connection, table, keyColumn, above);
        if (marked)
            raiseKeyMark(connection, table, wanted);
        return wanted;
    };
    return marked ? withinTransaction(connection, give) : give();
}

void markKeysGiven(const QString& connection, const QString& otherFile,
    const QList<std::pair<QString, QString>>& furtherKeys)
{
    if (!hasTable(connection, KeyMarkTable))
        return;
    // The keys of a schema: those of its integer-keyed tables and the
    // further ones it has.
    const auto keysOf = [&](const QString& schema) {
        QList<std::pair<QString, QString>> keys = integerKeyedTables(connection, schema);
        for (const auto& [table, keyColumn] : furtherKeys)
            if (scalar(connection,
                    QStringLiteral("SELECT 1 FROM pragma_table_info(?, ?) WHERE name = ? COLLATE NOCASE"),
                    {table, schema, keyColumn})
                    .isValid())
                keys.append({table, keyColumn});
        return keys;
    };
    const QList<std::pair<QString, qint64>> givenThere =
        otherFile.isEmpty() ? QList<std::pair<QString, qint64>>() : keysGivenIn(otherFile, furtherKeys);
    Transaction t(connection);
    if (otherFile.isEmpty()) {
        for (const auto& [table, keyColumn] : keysOf(QStringLiteral("main")))
            if (const qint64 largest = largestKey(connection, table, keyColumn); largest > 0)
                raiseKeyMark(connection, table, largest);
    } else {
        // Only what this file would give again: a key above its mark and
        // its rows (a file that gives nothing new is left unwritten).
        QHash<QString, qint64> keeps;
        for (const auto& [table, keyColumn] : keysOf(QStringLiteral("main")))
            keeps.insert(table.toLower(), std::max(largestKey(connection, table, keyColumn), keyMark(connection, table)));
        for (const auto& [table, given] : givenThere) {
            const auto kept = keeps.constFind(table.toLower());
            if (given > (kept == keeps.cend() ? keyMark(connection, table) : *kept))
                raiseKeyMark(connection, table, given);
        }
    }
    t.commit();
}

} // namespace db
