#include "reports/PrintingTables.h"

#include "platform/Paths.h"
#include "platform/ProgramError.h"
#include "platform/ChangeStamp.h"
#include "platform/WorkThreads.h"
#include "platform/ReadTransaction.h"
#include "platform/report/DataSet.h"
#include "platform/report/Format.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlRecord>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace printing {

namespace {

const QString kSource = QStringLiteral("Printing");

QStringList buildColumns()
{
    QStringList c{QStringLiteral("FromDate"), QStringLiteral("ToDate")};
    auto range = [&c](const char* prefix, int from, int to) {
        for (int i = from; i <= to; ++i)
            c.append(QLatin1String(prefix) + QString::number(i));
    };
    range("T", 1, 35);
    range("N", 1, 12);
    range("C", 1, 40);
    range("N", 13, 40);
    range("T", 36, 50);
    range("M", 1, 40);
    return c;
}

const QHash<QString, int>& positions()
{
    static const QHash<QString, int> p = [] {
        QHash<QString, int> h;
        const QStringList& c = columns();
        for (int i = 0; i < c.size(); ++i)
            h.insert(c.at(i).toUpper(), i);
        return h;
    }();
    return p;
}

QVariant stored(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return value.toDateTime().date().toString(Qt::ISODate);
    default: return value;
    }
}

QString tableName(Table table)
{
    return table == Table::Printing ? QStringLiteral("Printing") : QStringLiteral("Printing2");
}

QString text(const QSqlRecord& r, const char* column)
{
    const int i = r.indexOf(QLatin1String(column));
    return i < 0 ? QString() : r.value(i).toString();
}

} // namespace

const QStringList& columns()
{
    static const QStringList c = buildColumns();
    return c;
}

QStringList ownTables()
{
    return worktables::ownPrintoutTables();
}

namespace {

// The positions of Printing's columns that the table holds.
std::vector<bool> columnsHeld(const QString& connection, const QString& table)
{
    std::vector<bool> held(kColumnCount, false);
    const QSqlRecord r = db::database(connection).record(table);
    for (int i = 0; i < r.count(); ++i) {
        const int p = position(r.fieldName(i));
        if (p >= 0)
            held[size_t(p)] = true;
    }
    return held;
}

} // namespace

int position(const QString& column)
{
    const auto& p = positions();
    const auto found = p.constFind(column);
    return found != p.constEnd() ? found.value() : p.value(column.toUpper(), -1);
}

namespace {
auto cellAt(const QList<std::pair<int, QVariant>>& cells, int position)
{
    return std::lower_bound(cells.cbegin(), cells.cend(), position,
        [](const std::pair<int, QVariant>& c, int p) { return c.first < p; });
}
} // namespace

Row& Row::set(const QString& column, const QVariant& value)
{
    const int p = position(column);
    if (p < 0)
        throw ProgramError(kSource, QStringLiteral("Printing has no column %1.").arg(column));
    return setAt(p, value);
}

Row& Row::setAt(int position, const QVariant& value)
{
    if (position < 0 || position >= kColumnCount)
        throw ProgramError(kSource, QStringLiteral("Printing has no column at position %1.").arg(position));
    // A row is written cell by cell, most often in column order.
    if (m_cells.isEmpty() || m_cells.constLast().first < position) {
        if (m_cells.isEmpty())
            m_cells.reserve(8);
        m_cells.append({position, stored(value)});
        return *this;
    }
    const auto it = cellAt(m_cells, position);
    const qsizetype i = it - m_cells.cbegin();
    if (it != m_cells.cend() && it->first == position)
        m_cells[i].second = stored(value);
    else
        m_cells.insert(i, {position, stored(value)});
    return *this;
}

QVariant Row::at(int position) const
{
    const auto it = cellAt(m_cells, position);
    return it != m_cells.cend() && it->first == position ? it->second : QVariant();
}

QVariant Row::value(const QString& column) const
{
    return at(position(column));
}

double cellNumber(const QString& text)
{
    // A plain number ("-1,234.50", "17"), the most of a long list's cells,
    // is read straight from its digits; anything else as the layouts read it.
    const qsizetype n = text.size();
    char digits[64];
    if (n > 0 && n < qsizetype(sizeof digits)) {
        const auto* u = reinterpret_cast<const char16_t*>(text.utf16());
        int length = 0;
        qsizetype i = 0;
        if (u[0] == u'-')
            digits[length++] = '-', ++i;
        bool plain = i < n && u[i] >= u'0' && u[i] <= u'9';
        bool point = false;
        for (; plain && i < n; ++i) {
            const char16_t c = u[i];
            if (c >= u'0' && c <= u'9')
                digits[length++] = char(c);
            else if (c == u',' && !point)
                continue;
            else if (c == u'.' && !point && i + 1 < n)
                digits[length++] = '.', point = true;
            else
                plain = false;
        }
        if (plain) {
            double value = 0;
            const auto [end, error] = std::from_chars(digits, digits + length, value);
            if (error == std::errc() && end == digits + length)
                return value;
        }
    }
    return report::toNumber(text);
}

double orderKey(const QString& firstColumn, int position)
{
    QString t = firstColumn.trimmed();
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : position;
}

void CompanyBlock::applyTo(Row& row) const
{
    for (const auto& c : columns)
        row.set(c.first, c.second);
}

CompanyBlock readCompanyBlock(CompanyBlockStyle style, const QString& connection)
{
    QSqlQuery q = db::exec(connection, QStringLiteral("SELECT * FROM Company"));
    QSqlRecord r;
    if (q.next())
        r = q.record();
    CompanyBlock b;
    auto add = [&b](const char* column, const QString& value) { b.columns.append({QLatin1String(column), value}); };
    add("C1", text(r, "CompanyName"));
    add("C2", text(r, "Address"));
    add("C3", text(r, "Address2"));
    add("C4", text(r, "City"));
    add("C5", text(r, "Phone"));
    add("C6", text(r, "Mobile"));
    add("C7", text(r, "Email"));
    const QString tin = text(r, "TINNo");
    const QString cst = text(r, "CSTNo");
    const QString pan = text(r, "ITPAN");
    const QString dealsIn = text(r, "DealsIn");
    if (style == CompanyBlockStyle::BalanceSheet) {
        auto labelled = [](const QString& label, const QString& value) {
            return value.isEmpty() ? QString() : label + value;
        };
        add("C8", labelled(QStringLiteral("VAT No. "), tin));
        add("C9", labelled(QStringLiteral("CST No. "), cst));
        add("C10", labelled(QStringLiteral("PAN No. "), pan));
        return b;
    }
    add("C8", tin);
    add("C9", cst);
    if (style == CompanyBlockStyle::SalesmanBill)
        add("C10", pan);
    if (style == CompanyBlockStyle::SalesmanBill || style == CompanyBlockStyle::PurchaseBill)
        add("C13", dealsIn);
    return b;
}

namespace {

// The text in UTF-8 at the end of out; false (nothing added) for a text the
// engine cannot store as it is (a lone surrogate).
bool appendUtf8(QByteArray& out, const QString& text)
{
    const qsizetype n = text.size();
    const auto* u = reinterpret_cast<const char16_t*>(text.utf16());
    // Most texts of a printout are plain ASCII: copied unit by unit.
    char buffer[256];
    if (n <= qsizetype(sizeof buffer)) {
        qsizetype i = 0;
        for (; i < n && u[i] < 0x80; ++i)
            buffer[i] = char(u[i]);
        if (i == n) {
            out.append(buffer, n);
            return true;
        }
    }
    if (!text.isValidUtf16())
        return false;
    out.append(text.toUtf8());
    return true;
}

} // namespace

void RowStore::addRow()
{
    m_rowStarts.append(m_cells.size());
}

void RowStore::clear()
{
    // Each keeps its room.
    m_cells.clear();
    m_rowStarts.clear();
    m_texts.resize(0);
    m_variants.clear();
}

void RowStore::add(Cell cell)
{
    if (m_rowStarts.isEmpty())
        throw ProgramError(kSource, QStringLiteral("A printout cell was set before its row."));
    m_cells.append(cell);
}

void RowStore::setText(int position, const QString& text)
{
    if (position < 0 || position >= kColumnCount)
        throw ProgramError(kSource, QStringLiteral("Printing has no column at position %1.").arg(position));
    const qsizetype at = m_texts.size();
    if (!appendUtf8(m_texts, text)) {
        // Kept as it is: the write refuses it as every write does.
        setValue(position, text);
        return;
    }
    Cell c{quint8(position), Kind::Text, quint32(m_texts.size() - at), {}};
    c.at = at;
    add(c);
}

void RowStore::setUtf8(int position, QByteArrayView utf8)
{
    if (position < 0 || position >= kColumnCount)
        throw ProgramError(kSource, QStringLiteral("Printing has no column at position %1.").arg(position));
    const qsizetype at = m_texts.size();
    m_texts.append(utf8);
    Cell c{quint8(position), Kind::Text, quint32(utf8.size()), {}};
    c.at = at;
    add(c);
}

void RowStore::setNumber(int position, double value)
{
    if (position < 0 || position >= kColumnCount)
        throw ProgramError(kSource, QStringLiteral("Printing has no column at position %1.").arg(position));
    Cell c{quint8(position), Kind::Number, 0, {}};
    c.number = value;
    add(c);
}

void RowStore::setValue(int position, const QVariant& value)
{
    if (position < 0 || position >= kColumnCount)
        throw ProgramError(kSource, QStringLiteral("Printing has no column at position %1.").arg(position));
    const QVariant v = stored(value);
    if (v.isNull())
        return;
    if (v.typeId() == QMetaType::Double) {
        setNumber(position, v.toDouble());
        return;
    }
    if (v.typeId() == QMetaType::QString && v.toString().isValidUtf16()) {
        setText(position, v.toString());
        return;
    }
    Cell c{quint8(position), Kind::Variant, 0, {}};
    c.at = m_variants.size();
    m_variants.append(v);
    add(c);
}

void RowStore::append(const Row& row)
{
    addRow();
    for (const auto& cell : row.cells())
        setValue(cell.first, cell.second);
}

Row RowStore::row(qsizetype r) const
{
    Row out;
    const qsizetype from = m_rowStarts.at(r);
    const qsizetype to = r + 1 < rowCount() ? m_rowStarts.at(r + 1) : m_cells.size();
    for (qsizetype i = from; i < to; ++i) {
        const Cell& c = m_cells.at(i);
        switch (c.kind) {
        case Kind::Text: out.setAt(c.position, QString::fromUtf8(m_texts.constData() + c.at, c.length)); break;
        case Kind::Number: out.setAt(c.position, c.number); break;
        case Kind::Variant: out.setAt(c.position, m_variants.at(c.at)); break;
        }
    }
    return out;
}

bool RowStore::packRows(qsizetype first, qsizetype last, const RowStore& every,
    const std::vector<TableColumn>& columns, report::DataSet& into) const
{
    std::array<const Cell*, kColumnCount> everyCell{};
    for (const Cell& c : every.m_cells)
        everyCell[c.position] = &c;
    // The row's own cells by position, each stamped with its row (a later
    // value of the same column wins, as in the write).
    std::array<const Cell*, kColumnCount> own{};
    std::array<qsizetype, kColumnCount> stamp;
    stamp.fill(-1);
    for (qsizetype r = first; r < last; ++r) {
        const qsizetype from = m_rowStarts[r];
        const qsizetype to = r + 1 < rowCount() ? m_rowStarts[r + 1] : m_cells.size();
        for (qsizetype i = from; i < to; ++i) {
            const Cell& c = m_cells[i];
            own[c.position] = &c;
            stamp[c.position] = r;
        }
        for (const TableColumn& t : columns) {
            const bool mine = stamp[size_t(t.position)] == r;
            const Cell* c = mine ? own[size_t(t.position)] : everyCell[size_t(t.position)];
            const RowStore& in = mine ? *this : every;
            if (!c) {
                into.addNull(QMetaType::fromType<QString>());
                continue;
            }
            switch (c->kind) {
            case Kind::Text:
                if (t.real)
                    return false;
                into.addText(QByteArrayView(in.m_texts.constData() + c->at, c->length));
                break;
            case Kind::Number:
                if (!t.real)
                    return false;
                // The engine takes a value that is not a number for Null, and
                // keeps a whole number as an integer (-0 as 0).
                if (std::isnan(c->number))
                    into.addNull(QMetaType::fromType<QString>());
                else
                    into.addReal(c->number == 0 ? 0.0 : c->number);
                break;
            case Kind::Variant: return false;
            }
        }
        into.endRow();
    }
    return true;
}

namespace {

// The parameters a statement takes at most (the engine's lowest limit) and
// the rows a statement writes at most.
constexpr qsizetype kMaxParameters = 999;
constexpr qsizetype kMaxRowsPerStatement = 64;
// The rows made ahead to a store, about.
constexpr qsizetype kMadeRowsPerStore = 4096;
// The rows of each step of a fill in steps after its first rows, about: a
// reader of the first rows waits for one step's commit at most.
constexpr qsizetype kRowsPerStep = 16384;
// The threads that make a long printout's rows.
int makingThreads()
{
    return std::max(1, workthreads::spreadThreads() / 2);
}

} // namespace

// An insert of a fixed number of rows, run again and again. A row binds its
// own cells; the cells the row before in its place bound and it does not go
// back to the every-row value (or Null).
class Batch {
public:
    // The cell's value (Null for none) into placeholder k of the statement;
    // a text is read where it lies in the store until the statement has run.
    static void bindCell(db::Cursor& statement, int k, const RowStore& from, const RowStore::Cell* c)
    {
        if (!c) {
            statement.bindAt(k, QVariant());
            return;
        }
        switch (c->kind) {
        case RowStore::Kind::Text: statement.bindUtf8(k, from.m_texts.constData() + c->at, c->length); break;
        case RowStore::Kind::Number: statement.bindDouble(k, c->number); break;
        case RowStore::Kind::Variant: statement.bindAt(k, from.m_variants.at(c->at)); break;
        }
    }

    Batch(const QString& connection, const QString& table, const QList<int>& used, int rows)
        : m_previous(size_t(rows)), m_stamp(size_t(used.size()) * size_t(rows), -1),
          m_insert(connection, statement(table, used, rows))
    {
    }

    void bind(int k, const RowStore& from, const RowStore::Cell* c) { bindCell(m_insert, k, from, c); }

    // Row `row` of the store into place j of the statement.
    void bindRow(int j, const RowStore& from, qsizetype row, const std::vector<int>& slot, int width,
        const RowStore& defaults, const std::vector<const RowStore::Cell*>& base, const std::vector<bool>& held)
    {
        ++m_runs;
        const qsizetype first = from.m_rowStarts[row];
        const qsizetype last = row + 1 < from.rowCount() ? from.m_rowStarts[row + 1] : from.m_cells.size();
        m_current.clear();
        for (qsizetype i = first; i < last; ++i) {
            const RowStore::Cell& c = from.m_cells[i];
            const int k = slot[c.position];
            if (k < 0 && !held[c.position])
                continue; // a column the own work table does not hold
            if (k < 0)
                throw ProgramError(QStringLiteral("Printing"),
                    QStringLiteral("The printout sets %1, not one of its columns.").arg(columns().at(c.position)));
            const int p = j * width + k;
            bind(p, from, &c);
            m_stamp[size_t(p)] = m_runs;
            m_current.push_back(p);
        }
        for (int p : m_previous[size_t(j)])
            if (m_stamp[size_t(p)] != m_runs) {
                bind(p, defaults, base[size_t(p % width)]);
                m_stamp[size_t(p)] = -1;
            }
        m_previous[size_t(j)].swap(m_current);
    }

    void run() { m_insert.runAgain(); }

private:
    static QString statement(const QString& table, const QList<int>& used, int rows)
    {
        QStringList names;
        for (int i : used)
            names.append(columns().at(i));
        const QString one = QLatin1Char('(') + QStringList(used.size(), QStringLiteral("?")).join(QLatin1Char(','))
            + QLatin1Char(')');
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(table, names.join(QStringLiteral(", ")), QStringList(rows, one).join(QLatin1Char(',')));
    }

    qint64 m_runs = 0;
    std::vector<std::vector<int>> m_previous; // by place: the placeholders its last row bound
    std::vector<int> m_current;
    std::vector<qint64> m_stamp; // by placeholder: the row binding that set it last
    db::Cursor m_insert;
};

// The rows of a long printout made a few thousand at a time, on threads of
// their own, while the engine writes the ones made before: the making and the
// writing take the time of the longer. Each thread makes whole stores with a
// source of its own, the stores taken in order; a few are made ahead at most,
// and each comes back to be made again once its rows are written. What a
// source throws is thrown again where the rows are taken.
class RowMaker {
public:
    // What becomes of a store once its rows are written: handed on (null
    // back) or given back to be made again.
    using PassOn = std::function<std::unique_ptr<RowStore>(std::unique_ptr<RowStore>)>;

    // Throws std::system_error when no thread is to be had.
    RowMaker(const PrintJob::RowSources& sources, qsizetype count, qsizetype perChunk, PassOn passOn, int threads)
        : m_sources(sources), m_count(count), m_perChunk(perChunk), m_chunks((count + perChunk - 1) / perChunk),
          m_passOn(std::move(passOn))
    {
        threads = int(std::clamp<qsizetype>(threads, 1, m_chunks));
        for (int i = 0; i < threads + 2; ++i)
            m_free.push_back(std::make_unique<RowStore>());
        try {
            for (int i = 0; i < threads; ++i)
                m_threads.emplace_back([this] { run(); });
        } catch (const std::system_error&) {
            if (m_threads.empty())
                throw;
        }
    }

    ~RowMaker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    RowMaker(const RowMaker&) = delete;
    RowMaker& operator=(const RowMaker&) = delete;

    // The next rows in order, valid until the next call or written().
    const RowStore& next()
    {
        written();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_made.count(m_wanted) > 0 || m_failure; });
        const auto made = m_made.find(m_wanted);
        if (made == m_made.end())
            std::rethrow_exception(m_failure);
        m_taken = std::move(made->second);
        m_made.erase(made);
        ++m_wanted;
        return *m_taken;
    }

    // The rows taken last are written: handed on, a new store made in
    // their place, or made again.
    void written()
    {
        if (!m_taken)
            return;
        std::unique_ptr<RowStore> back = m_passOn ? m_passOn(std::move(m_taken)) : std::move(m_taken);
        if (!back)
            back = std::make_unique<RowStore>();
        {
            std::lock_guard lock(m_mutex);
            m_free.push_back(std::move(back));
        }
        m_changed.notify_all();
    }

private:
    void run()
    {
        try {
            const PrintJob::RowSource source = m_sources();
            for (;;) {
                std::unique_ptr<RowStore> store;
                qsizetype chunk = 0;
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [this] {
                        return m_stopped || m_failure || m_next >= m_chunks || !m_free.empty();
                    });
                    if (m_stopped || m_failure || m_next >= m_chunks)
                        return;
                    chunk = m_next++;
                    store = std::move(m_free.front());
                    m_free.pop_front();
                }
                store->clear();
                const qsizetype end = std::min(m_count, (chunk + 1) * m_perChunk);
                for (qsizetype r = chunk * m_perChunk; r < end; ++r) {
                    store->addRow();
                    source(r, *store);
                }
                {
                    std::lock_guard lock(m_mutex);
                    m_made.emplace(chunk, std::move(store));
                }
                m_changed.notify_all();
            }
        } catch (...) {
            {
                std::lock_guard lock(m_mutex);
                if (!m_failure)
                    m_failure = std::current_exception();
            }
            m_changed.notify_all();
        }
    }

    const PrintJob::RowSources& m_sources;
    const qsizetype m_count;
    const qsizetype m_perChunk;
    const qsizetype m_chunks;
    const PassOn m_passOn;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<RowStore>> m_free;
    std::map<qsizetype, std::unique_ptr<RowStore>> m_made; // by their place in the rows' order
    qsizetype m_next = 0;   // the next store to make
    qsizetype m_wanted = 0; // the next store to take
    std::unique_ptr<RowStore> m_taken; // the rows being written
    std::exception_ptr m_failure;
    bool m_stopped = false;
    std::vector<std::thread> m_threads;
};

namespace {

// The printouts whose every-row values lie in their first row only, by file
// and table: those columns, and what the fill left in the table (its rows by
// rowid, the values of its first row). A fill of the table replaces its
// entry; a table written since in another way does not match it.
struct FirstRowOnly {
    QStringList columns;
    QVariantList first; // the first row's values of the columns
    qint64 firstRow = 0;
    qint64 lastRow = 0;
    bool operator==(const FirstRowOnly&) const = default;
};

QMutex& firstRowOnlyMutex()
{
    static QMutex m;
    return m;
}

QHash<QString, FirstRowOnly>& firstRowOnlyTables()
{
    static QHash<QString, FirstRowOnly> tables;
    return tables;
}

QString firstRowOnlyKey(const QString& connection, const QString& table)
{
    const QString path = db::filePath(connection);
    return (path.isEmpty() ? connection : path) + QLatin1Char('|') + table.toUpper();
}

// The table as it lies now, for the columns.
FirstRowOnly lying(const QString& connection, const QString& table, const QStringList& columns)
{
    FirstRowOnly now;
    now.columns = columns;
    // Each end on its own: the engine takes min and max together by reading
    // every row, a long printout's pages read back from the log.
    QSqlQuery range = db::exec(connection,
        QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(table));
    if (!range.next() || range.value(0).isNull())
        return now;
    now.firstRow = range.value(0).toLongLong();
    now.lastRow = range.value(1).toLongLong();
    QSqlQuery first = db::exec(connection,
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(columns.join(QStringLiteral(", ")), table),
        {now.firstRow});
    if (first.next())
        for (int i = 0; i < columns.size(); ++i)
            now.first.append(first.value(i));
    return now;
}

void noteFirstRowOnly(const QString& connection, const QString& table, const FirstRowOnly& entry)
{
    const QString key = firstRowOnlyKey(connection, table);
    QMutexLocker lock(&firstRowOnlyMutex());
    if (entry.columns.isEmpty())
        firstRowOnlyTables().remove(key);
    else
        firstRowOnlyTables().insert(key, entry);
}

} // namespace

QStringList columnsInFirstRowOnly(const QString& connection, const QString& table)
{
    FirstRowOnly noted;
    {
        QMutexLocker lock(&firstRowOnlyMutex());
        noted = firstRowOnlyTables().value(firstRowOnlyKey(connection, table));
    }
    if (noted.columns.isEmpty() || !(lying(connection, table, noted.columns) == noted))
        return {};
    return noted.columns;
}

namespace {

// The fills in steps going on, by file and table (firstRowOnlyKey).
QMutex& fillsMutex()
{
    static QMutex m;
    return m;
}

QHash<QString, std::shared_ptr<FillGoingOn>>& fillsGoingOn()
{
    static QHash<QString, std::shared_ptr<FillGoingOn>> fills;
    return fills;
}

thread_local FirstRowsEarly* firstRowsEarlyHere = nullptr;

} // namespace

FirstRowsEarly::FirstRowsEarly(std::function<void()> readable)
    : m_readable(std::move(readable)), m_outer(firstRowsEarlyHere)
{
    firstRowsEarlyHere = this;
}

FirstRowsEarly::~FirstRowsEarly()
{
    firstRowsEarlyHere = m_outer;
}

FillGoingOn::Progress FillGoingOn::waitBeyond(qsizetype rows) const
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_ended || m_committed > rows; });
    return Progress{m_committed, m_once, m_ended, m_whole};
}

bool FillGoingOn::waitForEnd() const
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_ended; });
    return m_whole;
}

void FillGoingOn::giveUp()
{
    {
        std::lock_guard lock(m_mutex);
        m_givenUp = true;
    }
    stopHanding();
}

void FillGoingOn::stopHanding() const
{
    std::deque<std::unique_ptr<RowStore>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_handing = false;
        dropped.swap(m_made);
    }
    m_changed.notify_all();
}

bool FillGoingOn::takeMadeRows() const
{
    std::lock_guard lock(m_mutex);
    if (!m_handing || m_handTaken || m_ended)
        return false;
    m_handTaken = true;
    return true;
}

std::unique_ptr<RowStore> FillGoingOn::nextMadeRows() const
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_made.empty() || m_ended || !m_handing; });
    if (m_made.empty())
        return nullptr;
    std::unique_ptr<RowStore> rows = std::move(m_made.front());
    m_made.pop_front();
    return rows;
}

void FillGoingOn::handOver(const RowStore& every)
{
    std::lock_guard lock(m_mutex);
    m_every = every;
    m_handing = true;
}

std::unique_ptr<RowStore> FillGoingOn::hand(std::unique_ptr<RowStore> rows)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_handing)
            return rows;
        m_made.push_back(std::move(rows));
    }
    m_changed.notify_all();
    return nullptr;
}

bool FillGoingOn::givenUp() const
{
    std::lock_guard lock(m_mutex);
    return m_givenUp;
}

bool FillGoingOn::toShow() const
{
    std::lock_guard lock(m_mutex);
    return !m_ended && !m_givenUp;
}

FillGoingOn::Run::Run(const FillGoingOn& fill) : m_fill(fill)
{
    std::unique_lock lock(m_fill.m_mutex);
    m_fill.m_changed.wait(lock, [this] { return !m_fill.m_committing; });
    m_fill.m_reading = true;
}

FillGoingOn::Run::~Run()
{
    {
        std::lock_guard lock(m_fill.m_mutex);
        m_fill.m_reading = false;
    }
    m_fill.m_changed.notify_all();
}

FillGoingOn::Commit::Commit(FillGoingOn* fill) : m_fill(fill)
{
    if (!m_fill)
        return;
    std::unique_lock lock(m_fill->m_mutex);
    m_fill->m_committing = true;
    m_fill->m_changed.wait(lock, [this] { return !m_fill->m_reading; });
}

FillGoingOn::Commit::~Commit()
{
    if (!m_fill)
        return;
    {
        std::lock_guard lock(m_fill->m_mutex);
        m_fill->m_committing = false;
    }
    m_fill->m_changed.notify_all();
}

std::shared_ptr<FillGoingOn> fillGoingOn(const QString& connection, const QString& table)
{
    const QString key = firstRowOnlyKey(connection, table);
    QMutexLocker lock(&fillsMutex());
    return fillsGoingOn().value(key);
}

bool anyFillGoingOn(const QString& connection)
{
    const QString prefix = firstRowOnlyKey(connection, QString());
    QMutexLocker lock(&fillsMutex());
    for (auto it = fillsGoingOn().cbegin(); it != fillsGoingOn().cend(); ++it)
        if (it.key().startsWith(prefix))
            return true;
    return false;
}

bool anyFillToShow(const QString& connection)
{
    const QString prefix = firstRowOnlyKey(connection, QString());
    QList<std::shared_ptr<FillGoingOn>> fills;
    {
        QMutexLocker lock(&fillsMutex());
        for (auto it = fillsGoingOn().cbegin(); it != fillsGoingOn().cend(); ++it)
            if (it.key().startsWith(prefix))
                fills.append(it.value());
    }
    return std::any_of(fills.cbegin(), fills.cend(), [](const auto& fill) { return fill->toShow(); });
}

// The fill's own commit made without waiting for the disk. The work rows
// need not outlive a power cut (they go when the viewer closes; a lost
// printout is printed again), and under the write-ahead log a cut or a kill
// leaves the file as it was before the fill or after it, whole: only the
// fill may be lost. The next save's commit, synced in full, takes the fill's
// pages to the disk with its own, and so does the checkpoint (a connection
// of its own, synced in full) before it copies them into the file. Only a
// fill that is a transaction of its own is so made (the setting cannot
// change inside one, and a fill inside a larger save is that save's); the
// connection's setting comes back after it, however it ends.
class UnsyncedFill {
public:
    explicit UnsyncedFill(const QString& connection) : m_connection(connection)
    {
        if (db::holdsRead(connection) || !db::usesWriteAheadLog(connection))
            return;
        // 0 off, 1 normal (no sync at a commit under the log), 2 full, 3 extra.
        const int level = db::scalar(connection, QStringLiteral("PRAGMA synchronous")).toInt();
        if (level < 2)
            return;
        db::exec(connection, QStringLiteral("PRAGMA synchronous = NORMAL"));
        m_level = level;
    }
    ~UnsyncedFill()
    {
        try {
            restore();
        } catch (const std::exception&) {
            // Only a transaction still open refuses it, and no save can
            // begin on the connection until it has gone.
        }
    }
    UnsyncedFill(const UnsyncedFill&) = delete;
    UnsyncedFill& operator=(const UnsyncedFill&) = delete;

    // After the commit: the setting as it was. Throws db::SqlError.
    void restore()
    {
        if (!m_level)
            return;
        const int level = *m_level;
        m_level.reset();
        db::exec(m_connection, QStringLiteral("PRAGMA synchronous = %1").arg(level));
    }

private:
    QString m_connection;
    std::optional<int> m_level;
};

// Empties the table and writes the rows, each completed with the every-row
// values it does not set itself: the rows of a store, or those a source
// makes one at a time into a store of one row (its columns given).
class StoreWriter {
private:
    // The table's own: waits for a fill of it in steps going on to end,
    // then, for a fill in steps, registers this one.
    static std::shared_ptr<FillGoingOn> claim(const QString& key, bool inSteps)
    {
        for (;;) {
            std::shared_ptr<FillGoingOn> other;
            {
                QMutexLocker lock(&fillsMutex());
                other = fillsGoingOn().value(key);
                if (!other) {
                    if (!inSteps)
                        return nullptr;
                    auto ours = std::make_shared<FillGoingOn>();
                    fillsGoingOn().insert(key, ours);
                    return ours;
                }
            }
            other->waitForEnd();
        }
    }

    static void endFill(const QString& key, FillGoingOn& fill, bool whole)
    {
        {
            QMutexLocker lock(&fillsMutex());
            fillsGoingOn().remove(key);
        }
        std::deque<std::unique_ptr<RowStore>> dropped;
        {
            std::lock_guard lock(fill.m_mutex);
            fill.m_ended = true;
            fill.m_whole = whole;
            // Made rows nobody is to pack.
            if (!whole || !fill.m_handTaken) {
                fill.m_handing = false;
                dropped.swap(fill.m_made);
            }
        }
        fill.m_changed.notify_all();
    }

    // The every-row values of the cells set into the table's first row,
    // the rows' own statements having left them Null.
    static void writeIntoFirstRow(const QString& connection, const QString& name, const RowStore& defaults,
        const QList<const RowStore::Cell*>& cells)
    {
        QStringList sets;
        for (const RowStore::Cell* c : cells)
            sets.append(columns().at(c->position) + QStringLiteral(" = ?"));
        db::Cursor update(connection,
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT MIN(rowid) FROM %1)")
                .arg(name, sets.join(QStringLiteral(", "))));
        for (int k = 0; k < cells.size(); ++k)
            Batch::bindCell(update, k, defaults, cells.at(k));
        update.runAgain();
    }

public:
    struct Rows {
        const RowStore* store = nullptr;
        qsizetype count = 0;
        const QList<int>* columns = nullptr;
        const PrintJob::RowSources* sources = nullptr;
    };

    // own: the table is an own work table, which holds only some columns, in
    // the work database (table names it as the schema does). Printing and
    // Printing2 lie in the printouts' work database where the connection has
    // the work databases (worktables::sqlName).
    static bool write(const QString& connection, const QString& table, bool own, const Rows& rows, const Row* every,
        bool everyRowInFirstRow = false)
    {
        const qsizetype count = rows.sources ? rows.count : rows.store->rowCount();
        if (count == 0)
            return false;
        if (own && !worktables::hasWorkFile(connection))
            throw db::SqlError(3044,
                QStringLiteral("The work file of the long printouts could not be made in %1.")
                    .arg(QDir::toNativeSeparators(paths::userDataFolder())));
        const QString name = worktables::sqlName(connection, table);
        // In a work database: written there alone, never in the company file.
        const bool inWork = name != table;
        // A fill of the table in steps still going on ends first: the two
        // would write the table in turns. This fill goes in steps when its
        // first rows are to be shown early.
        FirstRowsEarly* const early = inWork && count > 2 * kFirstRows ? firstRowsEarlyHere : nullptr;
        const QString key = firstRowOnlyKey(connection, table);
        // A table in a work database is written with it writable, in
        // deferred transactions: the fill locks that database alone, never
        // the company file, and no save waits for it.
        std::optional<worktables::WritingWork> writing;
        if (inWork)
            writing.emplace(connection);
        const auto begin = inWork ? db::Transaction::Begin::Deferred : db::Transaction::Begin::Immediate;
        const std::shared_ptr<FillGoingOn> going = inWork ? claim(key, early != nullptr) : nullptr;
        bool whole = false;
        bool stepsCommitted = false;
        // However it ends (after its transaction): the rows of steps
        // committed go unless the printout is whole, and the readers learn.
        const auto ended = qScopeGuard([&] {
            if (!going)
                return;
            if (!whole && stepsCommitted) {
                try {
                    worktables::emptyWorkTables(connection, {table});
                } catch (const std::exception&) {
                    // Left to the emptying at the company's close.
                }
            }
            endFill(key, *going, whole);
        });
        // The emptying of a closed viewer's rows, still to run, would take the
        // rows written now: it runs first (unless this fill is part of a larger
        // write that holds the file, which the emptying would wait for).
        if (db::checkpointThreadHasWork() && !db::holdsRead(connection))
            db::waitForCheckpoints();
        noteFirstRowOnly(connection, name, {});
        // A fill in steps keeps each step's pages in memory until it commits
        // (after its transaction, the work file's pages are written as ever).
        const auto spill = qScopeGuard([&] {
            if (going) {
                try {
                    worktables::keepStepsInMemory(connection, false);
                } catch (const std::exception&) {
                    // Left off: the connection's later fills keep more pages
                    // in memory, and write the same rows.
                }
            }
        });
        if (going)
            worktables::keepStepsInMemory(connection, true);
        // Outlives the transaction; the work database is never synced.
        std::optional<UnsyncedFill> unsynced;
        if (!inWork)
            unsynced.emplace(connection);
        std::optional<db::Transaction> transaction(std::in_place, connection, begin);
        db::workRowsBegun(connection);
        // The last printout's rows go, their bytes overwritten (an older
        // file's table of that name in the company file is emptied at its
        // opening and closing, never by a fill).
        if (inWork)
            worktables::emptyWorkTables(connection, {table});
        else
            db::emptyTablesSecurely(connection, {name});
        // The columns an own table does not hold are left out.
        std::vector<bool> held(kColumnCount, true);
        if (own)
            held = columnsHeld(connection, name);

        // The every-row values, by position, held as the rows' cells are.
        RowStore defaults;
        defaults.addRow();
        if (every)
            for (const auto& cell : every->cells())
                if (held[size_t(cell.first)])
                    defaults.setValue(cell.first, cell.second);
        // Only the columns that some row writes are bound: the others stay
        // Null either way, and a long printout binds a few columns of all.
        std::vector<bool> written(kColumnCount, false);
        if (rows.sources) {
            for (int p : *rows.columns)
                if (p >= 0 && p < kColumnCount && held[size_t(p)])
                    written[size_t(p)] = true;
        } else {
            for (const RowStore::Cell& c : rows.store->m_cells)
                written[c.position] = held[c.position];
        }
        // The every-row values that no row sets itself may go into the first
        // row only.
        QList<const RowStore::Cell*> once;
        QStringList onceColumns;
        if (everyRowInFirstRow)
            for (const RowStore::Cell& c : std::as_const(defaults.m_cells))
                if (!written[c.position]) {
                    once.append(&c);
                    onceColumns.append(columns().at(c.position));
                }
        // Those go into the first row once it is written, by an update of
        // their own: the rows' statements leave them out.
        std::vector<bool> writtenOnce(kColumnCount, false);
        for (const RowStore::Cell* c : std::as_const(once))
            writtenOnce[c->position] = true;
        for (const RowStore::Cell& c : defaults.m_cells)
            written[c.position] = !writtenOnce[c.position];
        QList<int> used;
        for (int i = 0; i < kColumnCount; ++i)
            if (written[size_t(i)])
                used.append(i);
        if (used.isEmpty())
            used.append(0);
        std::vector<int> slot(kColumnCount, -1); // position -> placeholder within a row
        for (int k = 0; k < used.size(); ++k)
            slot[size_t(used.at(k))] = k;
        const int width = int(used.size());

        // The every-row values, bound once per row of a statement (those of
        // the first row only, for its statement's run).
        std::vector<const RowStore::Cell*> base(size_t(width), nullptr); // by placeholder
        for (const RowStore::Cell& c : std::as_const(defaults.m_cells))
            if (slot[c.position] >= 0)
                base[size_t(slot[c.position])] = &c;
        bool onceWritten = once.isEmpty();

        // A statement writes several rows at once (the engine's work per
        // statement run is then shared by them): the rows of a printout go
        // through one such statement and, for the last few, one of as many
        // rows as are left.
        const qsizetype perStatement = std::clamp<qsizetype>(kMaxParameters / width, 1, kMaxRowsPerStatement);
        qsizetype r = 0;
        RowStore made; // the rows a source makes for a statement
        // A long printout's rows are made ahead, whole statements to a store
        // (a statement's rows then lie in one store).
        const qsizetype perChunk = perStatement * std::max<qsizetype>(1, kMadeRowsPerStore / perStatement);
        std::optional<RowMaker> maker;
        if (rows.sources && count >= 2 * perChunk) {
            // A fill in steps hands each store of rows over once written, to
            // the reader that follows it.
            RowMaker::PassOn passOn;
            if (going)
                passOn = [&going](std::unique_ptr<RowStore> written) { return going->hand(std::move(written)); };
            try {
                maker.emplace(*rows.sources, count, perChunk, std::move(passOn), makingThreads());
                if (going)
                    going->handOver(defaults);
            } catch (const std::system_error&) {
                // No thread to be had: the rows are made as they are written.
            }
        }
        PrintJob::RowSource source; // of rows made as they are written
        if (rows.sources && !maker)
            source = (*rows.sources)();
        const RowStore* chunk = nullptr;
        qsizetype chunkFirst = 0;
        qsizetype stepEnd = kFirstRows; // of a fill in steps
        while (r < count) {
            const qsizetype n = std::min(perStatement, count - r);
            Batch batch(connection, name, used, int(n));
            for (int k = 0; k < width; ++k)
                for (int j = 0; j < n; ++j)
                    batch.bind(j * width + k, defaults, base[size_t(k)]);
            // Whole statements while n rows are left.
            for (; count - r >= n; r += n) {
                const RowStore* from = rows.store;
                qsizetype first = r;
                if (maker) {
                    if (!chunk || r - chunkFirst >= chunk->rowCount()) {
                        if (chunk)
                            chunkFirst += chunk->rowCount();
                        chunk = &maker->next();
                    }
                    from = chunk;
                    first = r - chunkFirst;
                } else if (source) {
                    // The statement's rows made together: their texts lie
                    // in the made rows until it has run.
                    made.clear();
                    for (qsizetype j = 0; j < n; ++j) {
                        made.addRow();
                        source(r + j, made);
                    }
                    from = &made;
                    first = 0;
                }
                for (int j = 0; j < n; ++j)
                    batch.bindRow(j, *from, first + j, slot, width, defaults, base, held);
                batch.run();
                if (!onceWritten) {
                    writeIntoFirstRow(connection, name, defaults, once);
                    onceWritten = true;
                }
                if (going && r + n >= stepEnd && r + n < count) {
                    {
                        const FillGoingOn::Commit committing(going.get());
                        db::commitWorkRows(connection, *transaction);
                    }
                    {
                        std::lock_guard lock(going->m_mutex);
                        if (!stepsCommitted)
                            going->m_once = onceColumns;
                        going->m_committed = r + n;
                    }
                    going->m_changed.notify_all();
                    if (!stepsCommitted) {
                        stepsCommitted = true;
                        early->m_readable();
                    }
                    {
                        std::lock_guard lock(going->m_mutex);
                        if (going->m_givenUp)
                            return true;
                    }
                    transaction.emplace(connection, begin);
                    db::workRowsBegun(connection);
                    stepEnd = r + n + kRowsPerStep;
                }
            }
        }
        if (maker)
            maker->written();
        if (going) {
            std::lock_guard lock(going->m_mutex);
            if (going->m_givenUp)
                return true; // its last step rolled back
        }
        const FirstRowOnly noted = onceColumns.isEmpty() ? FirstRowOnly() : lying(connection, name, onceColumns);
        {
            const FillGoingOn::Commit committing(going.get());
            db::commitWorkRows(connection, *transaction);
        }
        if (unsynced)
            unsynced->restore();
        noteFirstRowOnly(connection, name, noted);
        whole = true;
        return true;
    }
};

bool fill(const QString& connection, Table table, const QList<Row>& rows)
{
    RowStore store;
    for (const Row& row : rows)
        store.append(row);
    return StoreWriter::write(connection, tableName(table), false, {&store}, nullptr);
}

PrintJob::PrintJob(const QString& connection, Table table) : m_connection(connection), m_table(table) {}

PrintJob PrintJob::intoOwnTable(const QString& table, const QString& connection)
{
    if (!ownTables().contains(table))
        throw ProgramError(kSource, QStringLiteral("%1 is not a work table of a printout.").arg(table));
    PrintJob job(connection);
    job.m_ownTable = table;
    return job;
}

void PrintJob::setHeading(const QString& t16, const QString& t17)
{
    m_every.set(QStringLiteral("T16"), t16);
    m_every.set(QStringLiteral("T17"), t17);
}

void PrintJob::setCompanyBlock(const CompanyBlock& block)
{
    block.applyTo(m_every);
}

void PrintJob::setEveryRow(const QString& column, const QVariant& value)
{
    m_every.set(column, value);
}

void PrintJob::setEveryRowInFirstRow()
{
    m_everyRowInFirstRow = true;
}

void PrintJob::flush() const
{
    if (!m_hasPending)
        return;
    m_store.append(m_pending);
    m_pending = Row();
    m_hasPending = false;
}

Row& PrintJob::addRow()
{
    if (m_sources)
        throw ProgramError(kSource, QStringLiteral("A printout with rows made cannot take rows added."));
    flush();
    m_hasPending = true;
    return m_pending;
}

void PrintJob::setRows(qsizetype count, const QList<int>& columns, RowSources sources)
{
    if (rowCount() > 0)
        throw ProgramError(kSource, QStringLiteral("A printout with rows added cannot take rows made."));
    m_sourceCount = count;
    m_sourceColumns = columns;
    m_sources = std::move(sources);
}

PrintJob::RowSources PrintJob::sameSource(RowSource source)
{
    return [source = std::move(source)] { return source; };
}

int PrintJob::rowCount() const
{
    if (m_sources)
        return int(m_sourceCount);
    return int(m_store.rowCount()) + (m_hasPending ? 1 : 0);
}

QList<Row> PrintJob::finishedRows() const
{
    flush();
    QList<Row> out;
    const qsizetype count = rowCount();
    out.reserve(count);
    RowStore made;
    const RowSource source = m_sources ? m_sources() : RowSource();
    for (qsizetype r = 0; r < count; ++r) {
        Row finished;
        if (source) {
            made.clear();
            made.addRow();
            source(r, made);
            finished = made.row(0);
        } else {
            finished = m_store.row(r);
        }
        for (const auto& every : m_every.cells())
            if (!every.second.isNull() && finished.at(every.first).isNull())
                finished.setAt(every.first, every.second);
        out.append(std::move(finished));
    }
    return out;
}

bool PrintJob::write() const
{
    flush();
    StoreWriter::Rows rows{&m_store};
    if (m_sources)
        rows = {nullptr, m_sourceCount, &m_sourceColumns, &m_sources};
    const bool own = !m_ownTable.isEmpty();
    return StoreWriter::write(m_connection, own ? m_ownTable : tableName(m_table), own, rows, &m_every,
        m_everyRowInFirstRow && (own || m_table == Table::Printing));
}

int maxPositionalColumns(int captionOffset)
{
    // The captions end at T35, position 36.
    return 36 - captionOffset;
}

void writeByPosition(Row& row, const QStringList& cells, const QStringList& captions, int captionOffset)
{
    const int limit = maxPositionalColumns(captionOffset);
    const int cellCount = std::min(static_cast<int>(cells.size()), limit);
    for (int i = 1; i < cellCount; ++i)
        row.setAt(i + 1, cells.at(i));
    const int captionCount = std::min(static_cast<int>(captions.size()), limit);
    for (int k = 1; k <= captionCount; ++k)
        row.setAt(k + captionOffset, captions.at(k - 1));
}

QSqlQuery readPrinting2(Printing2Order order, const QString& connection)
{
    const QString table = worktables::sqlName(connection, QStringLiteral("Printing2"));
    return db::exec(connection, order == Printing2Order::DateKindNumber
            ? QStringLiteral("SELECT * FROM %1 ORDER BY FromDate, T1, N1").arg(table)
            : QStringLiteral("SELECT * FROM %1 ORDER BY FromDate, N1").arg(table));
}

} // namespace printing
