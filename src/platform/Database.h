#pragma once
// The one database layer: named SQLite connections, statements with bound
// values, and a transaction guard. Statement failures throw SqlError, which
// the window that ran the statement shows in the standard error box.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QByteArrayView>
#include <functional>
#include <stdexcept>

struct sqlite3_stmt;

namespace db {

// Connection names shared by the whole program.
inline const QString CompanyDatabase = QStringLiteral("CompanyDatabase");
inline const QString CompaniesDatabase = QStringLiteral("CompaniesDatabase");
inline const QString TargetCompanyDatabase = QStringLiteral("TargetCompanyDatabase");
inline const QString CakeConnection = QStringLiteral("CakeConnection");
inline const QString PackageDatabase = QStringLiteral("PackageDatabase");

// A failure of the database engine: a number and a description, as the
// standard error box shows them.
class SqlError : public std::runtime_error {
public:
    SqlError(long number, const QString& description);
    long number() const { return m_number; }
    QString description() const { return m_description; }

private:
    long m_number;
    QString m_description;
};

// The error number of a text that cannot be stored as it stands: one that
// holds a lone UTF-16 surrogate. exec, scalar and Cursor refuse such a bound
// value with it before the statement runs, so a save stores every text
// exactly as typed or stores nothing.
inline constexpr long kUnstorableText = 20;

// Opens (or re-opens) the named connection on the file. An existing file is
// required unless create is true. On failure the connection is removed, so no
// usable handle of an earlier database stays behind under that name, and
// SqlError is thrown. Every connection waits up to 30 s for another one's
// lock, and its NOCASE collation and LIKE fold case in every alphabet
// (SQLite's own fold A-Z only). Every connection has the aggregate
// paise_total(amount): the amounts added in whole paise (exact at every
// amount the books accept), what a line holds beyond its whole paise added
// beside them; 0 for no row, Null when every amount is Null.
void open(const QString& connection, const QString& path, bool create = false);

// Closes and forgets the named connection; harmless when it is not open.
void close(const QString& connection);
// The same without waiting for the checkpoint thread and without the
// engine's copying of the log into the file at the close: for a file whose
// work is queued on the checkpoint thread after it (a closed company's
// tidying), whose own connection copies the log as it closes last. A later
// open waits for that work (open).
void closeLeavingWork(const QString& connection);

// Under the write-ahead log (company files) every commit is followed by a
// passive checkpoint on a thread of its own, and so is the end of every
// read transaction (a reader holds back the commits made while it read), so
// that the file alone holds every acknowledged save once no copy of the
// program reads it. The thread ends before the program's static objects go,
// whether or not the program closed its databases.
// Waits until those asked for so far have run; close waits for them too.
void waitForCheckpoints();

// Runs work on the thread of the checkpoints, after those asked for so far:
// work on a file over a connection of its own (opened and closed by the
// work) that no window waits for. waitForCheckpoints, and so close, waits for
// it too. The work catches its own failures.
void runOnCheckpointThread(std::function<void()> work);
// True while work given to runOnCheckpointThread has not ended.
bool checkpointThreadHasWork();

// Empties the tables of the connection (those it has) in one transaction,
// the deleted rows' bytes overwritten (secure_delete), then gives the freed
// pages back to the file system where the file is kept that way
// (auto_vacuum incremental). Throws SqlError; the connection's secure_delete
// is as it was either way.
void emptyTablesSecurely(const QString& connection, const QStringList& tables);

// Under the write-ahead log: copies the whole log into the file and cuts
// the log to nothing, when no reader or writer of any copy of the program
// holds it at this moment (otherwise nothing happens, without waiting), so
// that neither the disk nor the rows just emptied stay in it. emptyTables-
// Securely ends with it.
void truncateLogWhenFree(const QString& connection);

// True when the named connection is open.
bool isOpen(const QString& connection);

// The file the named connection is open on (empty when it is not open).
QString filePath(const QString& connection);

// The connection itself; throws SqlError when it is not open.
QSqlDatabase database(const QString& connection);

// Runs one statement with its values bound in order (? placeholders) and
// returns the positioned-before-first query. Throws SqlError on failure.
QSqlQuery exec(const QString& connection, const QString& sql, const QVariantList& values = {});

// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QString& connection, const QString& sql, const QVariantList& values = {});
// A column of a table: its name and its declared type, in upper case.
struct ColumnInfo {
    QString name;
    QString type;
};
// The columns of a table, in their order (empty when there is no such table);
// in the schema given (main, temp, an attached name), or the first that has it.
QList<ColumnInfo> columnsOf(const QString& connection, const QString& table, const QString& schema = {});
// The column names of a table, in their order (empty when there is no such
// table).
QStringList columnNames(const QString& connection, const QString& table);

// Keys. A file that holds the table KeyMark (a company file) keeps there, for
// each table, the largest key ever given in it, so that a key once given is
// never given again: not after its row is deleted, not after the newest row
// is deleted. A window that still holds a key therefore never finds another
// record under it. A file without the table (the company list, the scratch
// database) gives the largest key plus 1. Table and column are code
// constants.
inline const QString KeyMarkTable = QStringLiteral("KeyMark");

// A table whose largest key given is the largest an integer can hold (a file
// edited by hand) gives no key: nextKey, nextKeys and proposedKey then throw
// SqlError with this number, naming the table and the file.
inline constexpr long kKeysUsedUp = 22;

// Gives a key for a new row of the table: the largest key ever given in it
// (its mark, or any larger key a row holds) plus 1, and above `above` (the
// largest key of other tables that share the numbering); 1 for a table that
// never had a row. The key is recorded as given at once. Call it inside the
// transaction that inserts the row; outside one it records the key in a
// transaction of its own.
qint64 nextKey(const QString& connection, const QString& table, const QString& keyColumn, qint64 above = 0);
// Gives `count` consecutive keys at once (a schedule's rows) and returns the
// first; all of them are recorded as given.
qint64 nextKeys(const QString& connection, const QString& table, const QString& keyColumn, qint64 count);
// The key nextKey would give now, recording nothing: what a window shows
// before the save takes the key.
qint64 proposedKey(const QString& connection, const QString& table, const QString& keyColumn, qint64 above = 0);
// For a row carried from another file that keeps its own key where it can:
// `wanted` when the table never gave it (above its mark, above `above`, and
// no row holds it), else the next key (nextKey); recorded as given either
// way.
qint64 giveKey(const QString& connection, const QString& table, const QString& keyColumn, qint64 wanted,
    qint64 above = 0);
// Raises the mark of every table of the file keyed by an integer, and of
// each further (table, key column) given (a key that several rows share), to
// the largest key its rows hold; with otherFile (another copy of the same
// books: the file a restore replaces), to that file's marks and keys instead,
// where they pass what this file keeps from giving (its mark and its rows).
// For rows written with their keys as they stand (a new company's
// pre-defined rows, copied masters, a generated company, a restored backup).
// Does nothing on a file without KeyMark. Runs in one transaction; throws
// SqlError (a file that cannot be read as otherFile is passed over).
void markKeysGiven(const QString& connection, const QString& otherFile = {},
    const QList<std::pair<QString, QString>>& furtherKeys = {});

// Runs a script of statements separated by ";" at line ends (schema files).
void execScript(const QString& connection, const QString& script);

// A LIKE pattern for a name search: matches from the start, without regard
// to case; a typed * or ? keeps its wildcard meaning, every other character is
// literal. Use with "LIKE ? ESCAPE '\\'".
QString likeFromStart(const QString& typed);

// True when the table has the column (compared without regard to case).
bool hasColumn(const QString& connection, const QString& table, const QString& column);
bool hasTable(const QString& connection, const QString& table);

// A read statement stepped on the engine itself, for the long reads (a
// hundred thousand rows and more): no QVariant per value, the columns read by
// index. Values are bound in order as exec binds them. The statement is
// prepared once and can run again with new values (rebind). The values read
// are those a QSqlQuery of the same statement gives: toString and toDouble
// convert as QVariant does. Failures throw SqlError.
class Cursor {
public:
    Cursor(const QString& connection, const QString& sql, const QVariantList& values = {});
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Starts the statement again with these values.
    void rebind(const QVariantList& values);
    // A write run again and again with few values changed (a printout's
    // rows): bindAt sets one value (position from 0) and the others keep
    // theirs; runAgain runs the statement to its end and makes it ready for
    // the next run, the values kept.
    void bindAt(int position, const QVariant& value);
    // The same for a number and for a text already in UTF-8, which the
    // engine reads where it lies: the bytes stay unchanged until the
    // statement is run and bound anew or ends. The caller has made sure
    // the text is valid (a text with a lone surrogate goes through bindAt).
    void bindDouble(int position, double value);
    void bindUtf8(int position, const char* text, qsizetype length);
    void runAgain();
    // The next row; false at the end.
    bool next();

    bool isNull(int column) const;
    // True when the value is stored as text.
    bool isText(int column) const;
    // How the engine holds the value now: the value a QSqlQuery of the same
    // statement gives is of this kind (Null a null text, Integer a qlonglong,
    // Real a double, Text a string, Blob a byte array).
    enum class Stored { Null, Integer, Real, Text, Blob };
    Stored stored(int column) const;
    qint64 toLongLong(int column) const;
    double toDouble(int column) const;
    QString toString(int column) const;
    // The stored value as the generic read gives it: Null invalid, text as a
    // string, a number as an integer when it is whole, else as a double.
    QVariant value(int column) const;
    // The column's text as the engine stores it, valid until the next step;
    // empty for Null.
    QByteArrayView utf8(int column) const;

    // A column of the row as the engine holds it, read by readRow with the
    // others of its row: its kind and the value of that kind, nothing
    // converted. A text is its UTF-8 bytes where they lie, a blob its bytes,
    // valid until the next step.
    struct Column {
        Stored stored = Stored::Null;
        qint64 integer = 0;  // Integer
        double real = 0;     // Real, and an Integer as a double
        QByteArrayView text; // Text, and a Blob's bytes
    };
    // The first count columns of the row into columns, in one call a row
    // for the long reads (a column at a time costs several calls into the
    // engine for each value).
    void readRow(Column* columns, int count) const;

private:
    void bind(const QVariantList& values);
    ::sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};

// Between two steps of a long task that writes the connection's file in
// steps of its own transactions (the repair of empty values): while a save
// of another connection, of this copy of the program or of another, waits
// for the file's write lock, it goes first. Returns once no save waits, or
// after kLetWritersInAtMostMs (saves arriving without end do not hold the
// task for longer).
inline constexpr int kLetWritersInAtMostMs = 2000;
void letWaitingWritersIn(const QString& connection);

// A number that tells apart the outer transactions of the connection on this
// thread: the one open now (0 when none is).
quint64 transactionNumber(const QString& connection);

// BEGIN IMMEDIATE on construction; rolls back on destruction unless commit()
// was called. A save that finds the file's write lock held waits for it (up
// to 30 s) shown as waiting, so that a task writing in steps lets it in
// (letWaitingWritersIn). Nested guards on one connection join the outer transaction.
// A write of an attached work database alone begins Deferred: it then locks
// only the databases it writes, never the connection's own file.
class Transaction {
public:
    enum class Begin { Immediate, Deferred };
    explicit Transaction(const QString& connection, Begin begin = Begin::Immediate);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    QString m_connection;
    bool m_outer = false;
    bool m_done = false;
};

} // namespace db
