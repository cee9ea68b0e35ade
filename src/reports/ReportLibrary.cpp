#include "reports/ReportLibrary.h"

#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/ProgramError.h"
#include "platform/ReadLane.h"
#include "platform/RowVisit.h"
#include "platform/WorkThreads.h"
#include "platform/report/LayoutLoader.h"
#include "reports/PrintingTables.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlRecord>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace printing {

namespace {

const QString kSource = QStringLiteral("Report");

const QHash<int, QString>& designs()
{
    static const QHash<int, QString> d{
        {8, QStringLiteral("crtTrialBalanceClosing")},
        {9, QStringLiteral("crtDayBook")},
        {10, QStringLiteral("crtLedger2")},
        {12, QStringLiteral("crtPaymentRegister")},
        {13, QStringLiteral("crtOutStainding")},
        {15, QStringLiteral("crtAccountStatement")},
        {17, QStringLiteral("crtDayBookStock")},
        {21, QStringLiteral("crtRateList")},
        {22, QStringLiteral("crtMonthlySummary")},
        {24, QStringLiteral("crtBalanceSheet")},
        {25, QStringLiteral("crtProfitLoss")},
        {27, QStringLiteral("crtTrialBalanceConsolidated")},
        {38, QStringLiteral("crtLedgerContinous")},
        {39, QStringLiteral("crtOutStaindingRegister")},
        {40, QStringLiteral("crtOutStaindingRegisterClassic")},
        {46, QStringLiteral("crtSaleGroupWise")},
        {47, QStringLiteral("crtCashBook")},
        {48, QStringLiteral("crtSimpleInterest")},
        {87, QStringLiteral("crtOpeningStock")},
        {91, QStringLiteral("crtLedgerContinous2")},
        {92, QStringLiteral("crtHandyCashBook")},
        {93, QStringLiteral("crtDailyCashBook")},
        {101, QStringLiteral("crtInstallmentPlan")},
        {102, QStringLiteral("crtDuesList")},
        {103, QStringLiteral("crtDuesListPartyWise")},
        {104, QStringLiteral("crtInstallmentReceiptRegister")},
        {105, QStringLiteral("crtNewCaseRegister")},
        {106, QStringLiteral("crtServiceTaxReport")},
        {107, QStringLiteral("crtCaseLedger2")},
        {108, QStringLiteral("crtInstallmentDuesList")},
        {124, QStringLiteral("crtBalanceSheetExpanded")},
        {701, QStringLiteral("crtRunningStockDetails")},
        {702, QStringLiteral("crtHireMoneyDetails")},
        {703, QStringLiteral("crtUnearnedCharges")},
        {704, QStringLiteral("crtClosedCaseRegister")},
        {705, QStringLiteral("crtOverallBalanceReport")},
        {706, QStringLiteral("crtCaseStatement")},
        {707, QStringLiteral("crtCaseReport")},
        {708, QStringLiteral("crtDuesListDetailed")},
        {709, QStringLiteral("crtStatusReport")},
        {710, QStringLiteral("crtCaseEMIReport")},
    };
    return d;
}

// A report file's name is a plain word: it never reaches outside the folder.
bool isPlainName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
    return re.match(name).hasMatch();
}

} // namespace

QString designName(int number)
{
    return designs().value(number);
}

QString layoutFolder()
{
    return paths::join(paths::programFolder(), QStringLiteral("reports"));
}

QString layoutPath(const ReportRequest& request)
{
    const QString own = request.file.isEmpty() ? designName(request.number) : request.file;
    if (!own.isEmpty() && isPlainName(own)) {
        const QString path = paths::join(layoutFolder(), own + QStringLiteral(".json"));
        if (QFileInfo(path).isFile())
            return path;
    }
    return paths::join(layoutFolder(), kGenericLayout + QStringLiteral(".json"));
}

report::Layout loadReportLayout(const ReportRequest& request)
{
    report::Layout layout = report::loadLayout(layoutPath(request));
    // The generic list's own title names no report: the rows give it.
    if (layout.name == kGenericLayout)
        layout.title.clear();
    return layout;
}

QString connectionFor(const report::Layout& layout, const ReportRequest& request)
{
    const QString database = layout.source.database.toLower();
    if (database.isEmpty())
        return request.file.isEmpty() ? db::CompanyDatabase : db::CompaniesDatabase;
    if (database == QLatin1String("company"))
        return db::CompanyDatabase;
    if (database == QLatin1String("companies"))
        return db::CompaniesDatabase;
    if (database == QLatin1String("cake"))
        return db::CakeConnection;
    throw ProgramError(kSource,
        QStringLiteral("The report layout %1 names the unknown database %2.").arg(layout.name, layout.source.database));
}

bool ensureOpen(const QString& connection)
{
    if (db::isOpen(connection))
        return true;
    if (connection == db::CompanyDatabase)
        return OpenCompanyDatabase();
    if (connection == db::CompaniesDatabase)
        return OpenCompaniesDatabase();
    if (connection == db::CakeConnection)
        return OpenCakeConnection();
    return false;
}

QStringList columnsRead(const report::Layout& layout)
{
    QStringList columns = report::columnsUsed(layout);
    for (const QString& heading : {QStringLiteral("T16"), QStringLiteral("T17")})
        if (!columns.contains(heading, Qt::CaseInsensitive))
            columns.append(heading);
    return columns;
}

namespace {

// The table as statements of the connection name it (worktables::sqlName),
// when a report may read it.
QString readableTable(const QString& connection, const QString& table)
{
    static const QStringList allowed = QStringList{QStringLiteral("Printing"), QStringLiteral("Printing2"),
                                           QStringLiteral("Voucher")}
        + ownTables();
    for (const QString& a : allowed)
        if (a.compare(table, Qt::CaseInsensitive) == 0)
            return worktables::sqlName(connection, a);
    throw ProgramError(kSource, QStringLiteral("A report cannot read the table %1.").arg(table));
}

} // namespace

int countRowsUpTo(const QString& connection, const QString& table, int limit)
{
    return db::scalar(connection,
        QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT ?)").arg(readableTable(connection, table)), {limit})
        .toInt();
}

report::DataSet readRows(const QString& connection, const QString& table, const QStringList& wanted)
{
    return readRows(connection, table, wanted, {});
}

namespace {

// The most columns a read hands over inside the engine's step: the arguments
// of one call (the engine takes at most 127).
constexpr int kColumnsVisited = 127;

// The fewest rows left that a read splits over several connections.
constexpr qint64 kRowsReadApart = 65536;

// Stores of made rows packed on a few threads of their own, each into a set
// of its own, and the sets put after the rows so far in the stores' order.
class MadePacking {
public:
    MadePacking(const std::vector<RowStore::TableColumn>& columns, const RowStore& every, const QStringList& names,
        int threads)
        : m_columns(columns), m_every(every), m_names(names)
    {
        try {
            for (int i = 0; i < threads; ++i)
                m_threads.emplace_back([this] { run(); });
        } catch (const std::system_error&) {
            // Packed by those there are (none: as they are put after).
        }
    }

    ~MadePacking()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            m_jobs.clear();
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    MadePacking(const MadePacking&) = delete;
    MadePacking& operator=(const MadePacking&) = delete;

    void add(std::unique_ptr<RowStore> rows)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.emplace_back(m_added++, std::move(rows));
        }
        m_changed.notify_one();
    }

    // The sets packed so far that come next, put after the rows (with
    // `all`, every store added, waiting for them); false at a store with a
    // value the table would hold otherwise.
    bool putAfter(report::DataSet& rows, bool all)
    {
        for (;;) {
            std::optional<report::DataSet> next;
            {
                std::unique_lock lock(m_mutex);
                if (m_put == m_added)
                    return true;
                if (m_threads.empty() && !m_jobs.empty()) {
                    // No thread of its own: packed here.
                    lock.unlock();
                    packOne();
                    continue;
                }
                if (all)
                    m_changed.wait(lock, [this] { return m_packed.count(m_put) > 0; });
                const auto found = m_packed.find(m_put);
                if (found == m_packed.end())
                    return true;
                next = std::move(found->second);
                m_packed.erase(found);
                ++m_put;
            }
            if (!next)
                return false;
            rows.append(std::move(*next));
        }
    }

private:
    void run()
    {
        while (packOne()) {
        }
    }

    // Packs the next store added; false once closed with none left.
    bool packOne()
    {
        std::pair<qsizetype, std::unique_ptr<RowStore>> job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_closed || !m_jobs.empty(); });
            if (m_jobs.empty())
                return false;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // A store that cannot be packed (or no memory for it) leaves the
        // rows to be read from the table.
        std::optional<report::DataSet> packed;
        try {
            packed.emplace(m_names);
            if (!job.second->packRows(0, job.second->rowCount(), m_every, m_columns, *packed))
                packed.reset();
        } catch (const std::exception&) {
            packed.reset();
        }
        job.second.reset();
        {
            std::lock_guard lock(m_mutex);
            m_packed.emplace(job.first, std::move(packed));
        }
        m_changed.notify_all();
        return true;
    }

    const std::vector<RowStore::TableColumn>& m_columns;
    const RowStore& m_every;
    const QStringList m_names;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<qsizetype, std::unique_ptr<RowStore>>> m_jobs;
    std::map<qsizetype, std::optional<report::DataSet>> m_packed; // by the store's place; none: not packable
    qsizetype m_added = 0;
    qsizetype m_put = 0;
    bool m_closed = false;
    std::vector<std::thread> m_threads;
};

// The threads that pack made rows.
constexpr int kMadePackers = 2;

// The rows of the table in the order written, read in one go or in runs
// (each run going on from the last row read: a fill in steps appends rows
// while they are read); `once` the columns whose every-row values lie in the
// first row only, when known.
class TableRows {
public:
    TableRows(const QString& connection, const QString& table, const QStringList& wanted, const EarlyRows& early,
        const std::optional<QStringList>& knownOnce)
        : m_connection(connection), m_name(readableTable(connection, table)), m_early(early)
    {
        // A long printout's own table on a connection without the work
        // database (nothing was printed into it) holds no rows.
        if (ownTables().contains(table, Qt::CaseInsensitive) && !worktables::hasWorkFile(connection)) {
            m_data.setColumns(wanted.isEmpty() ? columns() : wanted);
            m_none = true;
            return;
        }
        // Only names the table has enter the statement, as the table writes them.
        const QSqlRecord all = db::database(connection).record(m_name);
        QStringList names;
        for (int i = 0; i < all.count(); ++i)
            if (wanted.isEmpty() || wanted.contains(all.fieldName(i), Qt::CaseInsensitive))
                names.append(all.fieldName(i));
        if (!wanted.isEmpty() && names.isEmpty())
            names.append(QStringLiteral("rowid"));
        // The values go straight into the rows' packed form, each as the
        // generic read gives it, handed over inside the engine's own step (no
        // row fetched back one by one, no value asked for column by column).
        m_data.setColumns(names);
        m_count = int(names.size());
        // The every-row values that the fill wrote in the first row only:
        // every row takes them where it has none of its own.
        const QStringList once = knownOnce ? *knownOnce : columnsInFirstRowOnly(connection, m_name);
        m_firstRowOnly.assign(size_t(m_count), false);
        for (int i = 0; i < m_count; ++i)
            if (once.contains(names.at(i), Qt::CaseInsensitive))
                m_firstRowOnly[size_t(i)] = m_anyFirstRowOnly = true;
        m_earlyAt = early ? 0 : std::size(kEarlyRows);
        QStringList quoted;
        for (const QString& c : std::as_const(names))
            quoted.append(QLatin1Char('"') + c + QLatin1Char('"'));
        // The row's key last, where the next run goes on from.
        quoted.append(QStringLiteral("rowid"));
        m_list = quoted.join(QStringLiteral(", "));
    }

    // Reads on until the rows read are `limit` (none: -1) or the table ends.
    void readOn(qsizetype limit)
    {
        if (m_none || limit == rowCount())
            return;
        // The rows in the order written: the table itself read through,
        // never an index in its stead (the key of a run's first row looked
        // up in the table). Handed over inside the engine's own step when the
        // columns are few enough to be the arguments of one call (those of a
        // layout are); every column of a wide table a row at a time.
        const bool after = rowCount() > 0;
        const QString from = m_name + (after ? QStringLiteral(" NOT INDEXED WHERE rowid > ?") : QStringLiteral(" NOT INDEXED"));
        const QVariantList values = after ? QVariantList{m_lastKey} : QVariantList{};
        if (m_count + 1 <= kColumnsVisited) {
            struct Enough {};
            try {
                db::visitRows(m_connection, m_list, from, [&](const db::Cursor::Column* row) {
                    if (!take(row, limit))
                        throw Enough{};
                }, values);
            } catch (const Enough&) {
            }
        } else {
            db::Cursor q(m_connection, QStringLiteral("SELECT %1 FROM %2").arg(m_list, from), values);
            std::vector<db::Cursor::Column> row(static_cast<size_t>(m_count + 1));
            while (q.next()) {
                q.readRow(row.data(), m_count + 1);
                if (!take(row.data(), limit))
                    break;
            }
        }
    }

    // Makes ready to pack the rows a fill hands over as made: false where
    // the table is to be read instead (a column not the printout's own or
    // held otherwise than as a text or a number).
    bool packsMadeRows()
    {
        if (m_none)
            return false;
        const qsizetype dot = m_name.indexOf(QLatin1Char('.'));
        const QString schema = dot < 0 ? QStringLiteral("main") : m_name.left(dot);
        const QString table = dot < 0 ? m_name : m_name.mid(dot + 1);
        QHash<QString, QString> types;
        for (const db::ColumnInfo& c : db::columnsOf(m_connection, table, schema))
            types.insert(c.name.toUpper(), c.type);
        m_madeColumns.clear();
        for (const QString& name : m_data.columns()) {
            const QString type = types.value(name.toUpper());
            const int at = position(name);
            if (at < 0 || (type != QStringLiteral("TEXT") && type != QStringLiteral("REAL"))) {
                m_madeColumns.clear();
                return false;
            }
            m_madeColumns.push_back({at, type == QStringLiteral("REAL")});
        }
        return true;
    }

    // The rows as the fill hands them over, packed as they come (see
    // FillGoingOn::takeMadeRows). Where a value would come back from the
    // table otherwise, the fill is told and the rows are left to be read
    // from the table once it has ended.
    enum class Made { Whole, Failed, ReadTable };
    Made packMade(const FillGoingOn& fill)
    {
        const auto readTable = [&] {
            fill.stopHanding();
            m_data = report::DataSet(m_data.columns());
            m_earlyAt = std::size(kEarlyRows); // the first page may show already
            return Made::ReadTable;
        };
        // The first rows here, as the first page shown early takes them.
        std::unique_ptr<RowStore> made;
        while (m_earlyAt < std::size(kEarlyRows) && (made = fill.nextMadeRows())) {
            for (qsizetype first = 0; first < made->rowCount();) {
                qsizetype last = made->rowCount();
                // Up to the next count of rows handed over early.
                if (m_earlyAt < std::size(kEarlyRows))
                    last = std::min(last, first + kEarlyRows[m_earlyAt] - m_data.rowCount());
                if (!made->packRows(first, last, fill.everyRow(), m_madeColumns, m_data))
                    return readTable();
                first = last;
                if (m_earlyAt < std::size(kEarlyRows) && m_data.rowCount() == kEarlyRows[m_earlyAt])
                    m_earlyAt = m_early(m_data) ? std::size(kEarlyRows) : m_earlyAt + 1;
            }
        }
        // The rest packed apart, store by store.
        MadePacking packing(m_madeColumns, fill.everyRow(), m_data.columns(), kMadePackers);
        while ((made = fill.nextMadeRows())) {
            packing.add(std::move(made));
            if (!packing.putAfter(m_data, false))
                return readTable();
        }
        if (!packing.putAfter(m_data, true))
            return readTable();
        return fill.waitForEnd() ? Made::Whole : Made::Failed;
    }

    ~TableRows()
    {
        if (m_packer.joinable()) {
            {
                std::lock_guard lock(m_pipe);
                m_closed = true;
            }
            m_handed.notify_all();
            m_packer.join();
        }
    }

    // The rows read from here on are packed on a thread of their own while
    // the next are read (a long printout's rows, read as its fill writes
    // them): each row's values copied here as they come, in chunks.
    void packElsewhere()
    {
        if (m_none || m_packer.joinable())
            return;
        try {
            m_packer = std::thread([this] { packChunks(); });
        } catch (const std::system_error&) {
            // No thread to be had: packed as read.
        }
    }

    qsizetype rowCount() const { return m_packer.joinable() ? m_read : m_data.rowCount(); }

    report::DataSet take()
    {
        finishPacking();
        return std::move(m_data);
    }

    // Reads on to the table's end, once every row is committed (a fill that
    // has ended), with `lanes` more connections on its file at once, each on
    // a thread of its own. The rows are read on alone to a whole block past
    // those handed over early; the rest is split into runs of whole blocks by
    // their places in the table, each run read and packed apart by one
    // reader, and the runs' blocks put after one another. Alone (readOn)
    // where the rows left are few or no lane opens; where a run fails, the
    // rest is read again alone.
    void readRestAcross(int lanes)
    {
        if (m_none || lanes < 1 || m_count + 1 > kColumnsVisited) {
            readOn(-1);
            return;
        }
        constexpr qsizetype block = report::DataSet::kBlockRows;
        const qsizetype early = std::end(kEarlyRows)[-1];
        const qsizetype from = (std::max(rowCount(), early) + block - 1) / block * block;
        readOn(from);
        finishPacking();
        if (rowCount() < from)
            return; // the table has ended
        // The keys after the last row read tell how many rows are left at most.
        const QVariant lastKey = db::scalar(m_connection, QStringLiteral("SELECT MAX(rowid) FROM %1").arg(m_name));
        const qint64 left = lastKey.isNull() ? 0 : lastKey.toLongLong() - m_lastKey;
        if (left < kRowsReadApart) {
            readOn(-1);
            return;
        }
        std::vector<std::unique_ptr<db::Lane>> opened;
        if (!db::startLanes(m_connection, db::filePath(m_connection), lanes, opened)) {
            readOn(-1);
            return;
        }
        const qint64 runs = lanes + 1;
        const qint64 perRun = (left / runs + block) / block * block;
        std::vector<report::DataSet> packed(size_t(runs), report::DataSet(m_data.columns()));
        std::vector<qint64> lastKeys(size_t(runs), 0);
        try {
            db::acrossLanes(opened, runs, runs, [&](qint64 k) {
                report::DataSet& into = packed[size_t(k)];
                qint64& lastKey = lastKeys[size_t(k)];
                // The run's first key, and the next run's: found by their
                // places, passing over the keys alone.
                const auto keyAt = [&](qint64 place) {
                    return db::scalar(m_connection,
                        QStringLiteral("SELECT rowid FROM %1 NOT INDEXED WHERE rowid > ? LIMIT 1 OFFSET ?").arg(m_name),
                        {m_lastKey, place});
                };
                const QVariant first = keyAt(k * perRun);
                if (first.isNull())
                    return; // the table ends before the run
                const QVariant next = k == runs - 1 ? QVariant() : keyAt((k + 1) * perRun);
                const QString until = next.isNull() ? QString() : QStringLiteral(" AND rowid < ?");
                db::visitRows(m_connection, m_list, m_name + QStringLiteral(" NOT INDEXED WHERE rowid >= ?") + until,
                    [&](const db::Cursor::Column* row) {
                        packInto(into, row, false);
                        lastKey = row[m_count].integer;
                    },
                    next.isNull() ? QVariantList{first} : QVariantList{first, next});
            });
        } catch (const std::exception&) {
            opened.clear();
            readOn(-1);
            return;
        }
        opened.clear();
        for (qint64 k = 0; k < runs; ++k) {
            if (packed[size_t(k)].rowCount() > 0)
                m_lastKey = lastKeys[size_t(k)];
            m_data.append(std::move(packed[size_t(k)]));
        }
    }

private:
    // The rows copied so far packed, and the packing thread ended: the rows
    // read from here on are packed as read.
    void finishPacking()
    {
        if (!m_packer.joinable())
            return;
        {
            std::lock_guard lock(m_pipe);
            if (m_chunkRows > 0)
                m_chunks.push_back(std::exchange(m_chunk, {}));
            m_chunkRows = 0;
            m_closed = true;
        }
        m_handed.notify_all();
        m_packer.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

    // Rows of values copied for the packing thread: per value its stored
    // kind, then an integer or real (8 bytes) or a length (4) and the bytes.
    static constexpr int kChunkRows = 1024;

    void copyRow(const db::Cursor::Column* row)
    {
        for (int i = 0; i < m_count; ++i) {
            const db::Cursor::Column& v = row[i];
            m_chunk.append(char(v.stored));
            switch (v.stored) {
            case db::Cursor::Stored::Null: break;
            case db::Cursor::Stored::Integer:
                m_chunk.append(reinterpret_cast<const char*>(&v.integer), sizeof v.integer);
                break;
            case db::Cursor::Stored::Real: m_chunk.append(reinterpret_cast<const char*>(&v.real), sizeof v.real); break;
            case db::Cursor::Stored::Text:
            case db::Cursor::Stored::Blob: {
                const qint32 size = qint32(v.text.size());
                m_chunk.append(reinterpret_cast<const char*>(&size), sizeof size);
                m_chunk.append(v.text.data(), v.text.size());
                break;
            }
            }
        }
        if (++m_chunkRows == kChunkRows) {
            {
                std::lock_guard lock(m_pipe);
                m_chunks.push_back(std::exchange(m_chunk, {}));
            }
            m_handed.notify_one();
            m_chunkRows = 0;
        }
    }

    void packChunks()
    {
        std::vector<db::Cursor::Column> row(static_cast<size_t>(m_count));
        for (;;) {
            QByteArray chunk;
            {
                std::unique_lock lock(m_pipe);
                m_handed.wait(lock, [this] { return m_closed || !m_chunks.empty(); });
                if (m_chunks.empty())
                    return;
                chunk = std::move(m_chunks.front());
                m_chunks.pop_front();
            }
            if (m_failure)
                continue; // the rest only drained
            try {
                const char* at = chunk.constData();
                const char* const end = at + chunk.size();
                while (at < end) {
                    for (int i = 0; i < m_count; ++i) {
                        db::Cursor::Column& v = row[size_t(i)];
                        v.stored = db::Cursor::Stored(quint8(*at++));
                        switch (v.stored) {
                        case db::Cursor::Stored::Null: break;
                        case db::Cursor::Stored::Integer:
                            std::memcpy(&v.integer, at, sizeof v.integer);
                            at += sizeof v.integer;
                            break;
                        case db::Cursor::Stored::Real:
                            std::memcpy(&v.real, at, sizeof v.real);
                            at += sizeof v.real;
                            break;
                        case db::Cursor::Stored::Text:
                        case db::Cursor::Stored::Blob: {
                            qint32 size = 0;
                            std::memcpy(&size, at, sizeof size);
                            at += sizeof size;
                            v.text = QByteArrayView(at, size);
                            at += size;
                            break;
                        }
                        }
                    }
                    pack(row.data());
                }
            } catch (...) {
                m_failure = std::current_exception();
            }
        }
    }

    // The first row's values, each added again as it was read (not through
    // a QVariant, which would convert a text anew for every row).
    struct Held {
        db::Cursor::Stored stored = db::Cursor::Stored::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArray bytes;
    };

    static void add(report::DataSet& data, db::Cursor::Stored stored, qint64 integer, double real, QByteArrayView bytes)
    {
        switch (stored) {
        case db::Cursor::Stored::Null: data.addNull(QMetaType::fromType<QString>()); break;
        case db::Cursor::Stored::Integer: data.addInteger(integer); break;
        case db::Cursor::Stored::Real: data.addReal(real); break;
        case db::Cursor::Stored::Text: data.addText(bytes); break;
        case db::Cursor::Stored::Blob: data.addValue(bytes.toByteArray()); break;
        }
    }

    // Each row as the engine holds it; false once the limit is reached.
    bool take(const db::Cursor::Column* row, qsizetype limit)
    {
        m_lastKey = row[m_count].integer;
        if (m_packer.joinable()) {
            copyRow(row);
            return ++m_read != limit;
        }
        pack(row);
        return m_data.rowCount() != limit;
    }

    // The row's values into the rows' packed form.
    void pack(const db::Cursor::Column* row)
    {
        packInto(m_data, row, m_data.rowCount() == 0);
        if (m_earlyAt < std::size(kEarlyRows) && m_data.rowCount() == kEarlyRows[m_earlyAt])
            m_earlyAt = m_early(m_data) ? std::size(kEarlyRows) : m_earlyAt + 1;
    }

    // The row's values into the packed form of the set. The values of the
    // columns written in the table's first row only are kept from that row,
    // and only read at any other.
    void packInto(report::DataSet& data, const db::Cursor::Column* row, bool firstRow)
    {
        for (int i = 0; i < m_count; ++i) {
            const db::Cursor::Column& v = row[i];
            if (m_anyFirstRowOnly && m_firstRowOnly[size_t(i)]) {
                if (firstRow) {
                    m_first.push_back(Held{v.stored, v.integer, v.real, v.text.toByteArray()});
                } else if (v.stored == db::Cursor::Stored::Null) {
                    const Held& h = m_first[size_t(i)];
                    add(data, h.stored, h.integer, h.real, h.bytes);
                    continue;
                }
            } else if (m_anyFirstRowOnly && firstRow) {
                m_first.emplace_back();
            }
            add(data, v.stored, v.integer, v.real, v.text);
        }
        data.endRow();
    }

    QString m_connection;
    QString m_name;
    EarlyRows m_early;
    report::DataSet m_data;
    bool m_none = false;
    int m_count = 0;
    QString m_list;
    std::vector<RowStore::TableColumn> m_madeColumns; // of packMade, in the set's order
    std::vector<bool> m_firstRowOnly;
    bool m_anyFirstRowOnly = false;
    std::vector<Held> m_first;
    size_t m_earlyAt = std::size(kEarlyRows); // the next count of rows handed over
    qint64 m_lastKey = 0;
    // The packing thread, when there is one, and what is handed to it.
    std::thread m_packer;
    std::mutex m_pipe;
    std::condition_variable m_handed;
    std::deque<QByteArray> m_chunks;
    bool m_closed = false;
    std::exception_ptr m_failure; // of the packing, told by take()
    QByteArray m_chunk;           // being copied
    int m_chunkRows = 0;
    qsizetype m_read = 0;         // rows read, when packed elsewhere
};

} // namespace

report::DataSet readRows(
    const QString& connection, const QString& table, const QStringList& wanted, const EarlyRows& early)
{
    TableRows rows(connection, table, wanted, early, std::nullopt);
    rows.readOn(-1);
    return rows.take();
}

// The rows a read following a fill reads in one go.
constexpr qsizetype kFollowingRun = 2048;

std::optional<report::DataSet> readFollowingFill(const QString& connection, const QString& table,
    const QStringList& wanted, const FillGoingOn& fill, const EarlyRows& early)
{
    // The rows of each step are read as its commit tells them, while the
    // next step is written, in short runs: a run reads only committed rows
    // and holds the work file no longer than it reads them (a step's commit
    // waits for one run at most).
    std::optional<TableRows> rows;
    for (;;) {
        const FillGoingOn::Progress now = fill.waitBeyond(rows ? rows->rowCount() : 0);
        if (now.ended && !now.whole)
            return std::nullopt; // failed or given up: the table is emptied
        if (!rows) {
            bool packsMade = false;
            {
                const FillGoingOn::Run run(fill);
                rows.emplace(connection, table, wanted, early, now.once);
                packsMade = rows->packsMadeRows();
            }
            // The rows as the fill made them, where it hands them over: none
            // read back from the table.
            if (!packsMade)
                fill.stopHanding();
            else if (fill.takeMadeRows()) {
                switch (rows->packMade(fill)) {
                case TableRows::Made::Whole: return rows->take();
                case TableRows::Made::Failed: return std::nullopt;
                case TableRows::Made::ReadTable:
                    if (!fill.waitForEnd())
                        return std::nullopt;
                    rows->readRestAcross(workthreads::spreadThreads() - 1);
                    return rows->take();
                }
            }
            rows->packElsewhere();
        }
        if (now.ended) {
            rows->readRestAcross(workthreads::spreadThreads() - 1);
            return rows->take();
        }
        while (rows->rowCount() < now.committed) {
            const qsizetype before = rows->rowCount();
            {
                const FillGoingOn::Run run(fill);
                rows->readOn(std::min(now.committed, before + kFollowingRun));
            }
            // Committed rows gone: the fill, failed or given up, has emptied
            // the table and is ending.
            if (rows->rowCount() == before) {
                fill.waitForEnd();
                break;
            }
        }
    }
}

QString reportTitle(const report::Layout& layout, const report::DataSet& rows)
{
    QString title = layout.title.simplified();
    if (title.isEmpty() && rows.rowCount() > 0) {
        const auto heading = [&](const QString& column) {
            return rows.column(column) >= 0 ? rows.value(0, column).toString() : QString();
        };
        title = (heading(QStringLiteral("T16")) + QLatin1Char(' ') + heading(QStringLiteral("T17"))).simplified();
    }
    return title.isEmpty() ? QStringLiteral("Report") : title;
}

report::Document layOut(const report::Layout& layout, const report::DataSet& rows, const ReportRequest& request)
{
    report::RenderContext context;
    context.params = request.params;
    context.pictureFolder = paths::programFolder();
    report::Document document = report::paginate(layout, rows, context);
    document.title = reportTitle(layout, rows);
    return document;
}

std::optional<report::Page> firstPageEarly(
    const report::Layout& layout, const report::DataSet& rowsSoFar, const ReportRequest& request)
{
    report::RenderContext context;
    context.params = request.params;
    context.pictureFolder = paths::programFolder();
    return report::firstPageEarly(layout, rowsSoFar, QStringLiteral("..."), context);
}

std::shared_ptr<report::PagedReport> layOutPaged(
    const report::Layout& layout, const report::DataSet& rows, const ReportRequest& request)
{
    report::RenderContext context;
    context.params = request.params;
    context.pictureFolder = paths::programFolder();
    auto paged = std::make_shared<report::PagedReport>(layout, rows, context);
    paged->setTitle(reportTitle(layout, rows));
    return paged;
}

report::Document buildReport(const ReportRequest& request)
{
    const report::Layout layout = loadReportLayout(request);
    const QString connection = connectionFor(layout, request);
    return layOut(layout, readRows(connection, layout.source.table), request);
}

} // namespace printing
