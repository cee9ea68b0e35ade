#include "platform/report/DataSet.h"

#include "platform/WorkThreads.h"

#include <QDataStream>
#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

namespace report {

namespace {

// Blocks a reader keeps unpacked: the rows about the place it reads and a
// group's rows it sums over.
constexpr int kBlocksKept = 4;

// Blocks one thread of a pass over a column scans at a time.
constexpr qsizetype kBlocksScannedAPart = 16;

std::atomic<qint64> g_blocksUnpacked{0};

// How a value is packed: a tag byte, then what the tag needs. A value equal
// to the one above it in its column (the company's heading, an account's name
// on each of its lines) takes the byte alone.
//   Null: the type's id; Text, Other: a length, then the bytes (UTF-8, or the
//   value as QDataStream writes it); Real, Integer: 8 bytes; Int: 4 bytes.
// Lengths and ids are written 7 bits a byte, low bits first.
enum Tag : quint8 { Same, Invalid, Null, Text, EmptyText, Real, Integer, Int, Other };

// Reads a packed block.
class Unpacker {
public:
    explicit Unpacker(QByteArrayView bytes) : m_at(bytes.data()) {}

    quint8 tag() { return quint8(*m_at++); }

    quint64 count()
    {
        quint64 n = 0;
        for (int shift = 0;; shift += 7) {
            const quint8 b = quint8(*m_at++);
            n |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return n;
        }
    }

    template <class T>
    T raw()
    {
        T value;
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }

    QByteArrayView bytes()
    {
        const qsizetype n = qsizetype(count());
        const QByteArrayView out(m_at, n);
        m_at += n;
        return out;
    }

    // The value of a tag other than Same.
    QVariant value(quint8 tag)
    {
        switch (tag) {
        case Null: return QVariant(QMetaType(int(count())));
        case Text: return QString::fromUtf8(bytes());
        case EmptyText: return QString(QLatin1String(""));
        case Real: return raw<double>();
        case Integer: return qlonglong(raw<qint64>());
        case Int: return int(raw<qint32>());
        case Other: {
            const QByteArray stored = bytes().toByteArray();
            QDataStream in(stored);
            in.setVersion(QDataStream::Qt_6_0);
            QVariant v;
            in >> v;
            return v;
        }
        default: return {};
        }
    }

    // Passes over what follows the tag.
    void skip(quint8 tag)
    {
        switch (tag) {
        case Null: count(); break;
        case Text:
        case Other: bytes(); break;
        case Real:
        case Integer: m_at += 8; break;
        case Int: m_at += 4; break;
        default: break;
        }
    }

    const char* at() const { return m_at; }

private:
    const char* m_at;
};

// Where each value of a packed block lies, row by row: a value the same as
// the one above points where that one lies.
std::vector<const char*> findCells(QByteArrayView packed, int rows, int columns)
{
    ++g_blocksUnpacked;
    std::vector<const char*> cells(size_t(rows) * size_t(columns));
    const char* at = packed.data();
    for (size_t i = 0; i < cells.size(); ++i) {
        const quint8 tag = quint8(*at);
        if (tag == Same) {
            cells[i] = i >= size_t(columns) ? cells[i - size_t(columns)] : nullptr;
            ++at;
            continue;
        }
        cells[i] = at;
        Unpacker in(at);
        in.tag();
        in.skip(tag);
        at = in.at();
    }
    return cells;
}

// The value that lies there.
QVariant valueAt(const char* cell)
{
    if (!cell)
        return {};
    Unpacker in(cell);
    return in.value(in.tag());
}

} // namespace

// A value's tag and its count (a length or a type), as packed.
struct DataSet::Cell {
    char bytes[11];
    int size = 1;
    explicit Cell(quint8 tag) { bytes[0] = char(tag); }
    void count(quint64 n)
    {
        while (n >= 0x80) {
            bytes[size++] = char(quint8(n) | 0x80);
            n >>= 7;
        }
        bytes[size++] = char(n);
    }
};

DataSet::DataSet() : m_readerLock(std::make_unique<QMutex>()) {}

DataSet::DataSet(const QStringList& columns) : DataSet()
{
    setColumns(columns);
}

DataSet::DataSet(const DataSet& other)
    : m_columns(other.m_columns), m_index(other.m_index), m_packed(other.m_packed), m_open(other.m_open), m_openUsed(other.m_openUsed),
      m_openRows(other.m_openRows), m_cell(other.m_cell), m_last(other.m_last), m_rowCount(other.m_rowCount),
      m_readerLock(std::make_unique<QMutex>())
{
}

DataSet& DataSet::operator=(const DataSet& other)
{
    if (this != &other) {
        QMutexLocker lock(m_readerLock.get());
        m_columns = other.m_columns;
        m_index = other.m_index;
        m_packed = other.m_packed;
        m_open = other.m_open;
        m_openUsed = other.m_openUsed;
        m_openRows = other.m_openRows;
        m_cell = other.m_cell;
        m_last = other.m_last;
        m_rowCount = other.m_rowCount;
        m_reader.reset();
    }
    return *this;
}

DataSet::DataSet(DataSet&& other) noexcept : DataSet()
{
    *this = std::move(other);
}

DataSet& DataSet::operator=(DataSet&& other) noexcept
{
    if (this != &other) {
        QMutexLocker lock(m_readerLock.get());
        m_columns = std::move(other.m_columns);
        m_index = std::move(other.m_index);
        m_packed = std::move(other.m_packed);
        m_open = std::move(other.m_open);
        m_openUsed = other.m_openUsed;
        other.m_openUsed = 0;
        m_openRows = other.m_openRows;
        m_cell = other.m_cell;
        m_last = std::move(other.m_last);
        m_rowCount = other.m_rowCount;
        other.m_rowCount = 0;
        other.m_openRows = 0;
        other.m_cell = 0;
        other.m_packed.clear();
        other.m_open.clear();
        other.m_last.assign(other.m_columns.size(), {0, 0});
        m_reader.reset();
        other.m_reader.reset();
    }
    return *this;
}

DataSet::~DataSet() = default;

void DataSet::setColumns(const QStringList& columns)
{
    m_columns = columns;
    m_index.clear();
    for (int i = 0; i < columns.size(); ++i)
        m_index.insert(columns.at(i).toUpper(), i);
    m_last.assign(columns.size(), {0, 0});
}

int DataSet::column(const QString& name) const
{
    // A layout names columns upper case as a rule ("T1", "N2"): such a name
    // is looked up as it is, with no upper-case copy made for every value.
    const bool upperAscii = std::all_of(name.begin(), name.end(),
        [](QChar c) { return c.unicode() < 0x80 && !(c >= QLatin1Char('a') && c <= QLatin1Char('z')); });
    return upperAscii ? m_index.value(name, -1) : m_index.value(name.toUpper(), -1);
}

void DataSet::addRow(const QVariantList& values)
{
    for (const QVariant& v : values)
        addValue(v);
    endRow();
}

void DataSet::addText(QByteArrayView utf8)
{
    if (utf8.isEmpty()) {
        putCell(Cell(EmptyText));
        return;
    }
    Cell cell(Text);
    cell.count(quint64(utf8.size()));
    putCell(cell, utf8);
}

void DataSet::addReal(double value)
{
    putCell(Cell(Real), QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
}

void DataSet::addInteger(qint64 value)
{
    putCell(Cell(Integer), QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
}

void DataSet::addNull(QMetaType type)
{
    Cell cell(Null);
    cell.count(quint64(quint32(type.id())));
    putCell(cell);
}

void DataSet::addValue(const QVariant& v)
{
    if (!v.isValid()) {
        putCell(Cell(Invalid));
        return;
    }
    if (v.isNull()) {
        addNull(v.metaType());
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString: addText(static_cast<const QString*>(v.constData())->toUtf8()); return;
    case QMetaType::Double: addReal(v.toDouble()); return;
    case QMetaType::LongLong: addInteger(v.toLongLong()); return;
    case QMetaType::Int: {
        const qint32 i = v.toInt();
        putCell(Cell(Int), QByteArrayView(reinterpret_cast<const char*>(&i), sizeof i));
        return;
    }
    default: {
        QByteArray stored;
        {
            QDataStream out(&stored, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_0);
            out << v;
        }
        Cell cell(Other);
        cell.count(quint64(stored.size()));
        putCell(cell, stored);
        return;
    }
    }
}

void DataSet::putCell(const Cell& head, QByteArrayView payload)
{
    if (m_cell >= m_columns.size())
        return;  // a value beyond the columns is not kept
    std::pair<qsizetype, qsizetype>& last = m_last[size_t(m_cell++)];
    const qsizetype size = head.size + payload.size();
    if (last.second == size) {
        const char* above = m_open.constData() + last.first;
        int i = 0;
        while (i < head.size && above[i] == head.bytes[i])
            ++i;
        if (i == head.size && (payload.isEmpty() || std::memcmp(above + i, payload.data(), payload.size()) == 0)) {
            *openRoom(1) = char(Same);
            return;
        }
    }
    last = {m_openUsed, size};
    char* out = openRoom(size);
    std::memcpy(out, head.bytes, head.size);
    if (!payload.isEmpty())
        std::memcpy(out + head.size, payload.data(), payload.size());
}

char* DataSet::openRoom(qsizetype n)
{
    if (m_openUsed + n > m_open.size())
        m_open.resize(std::max(2 * m_open.size(), m_openUsed + n + 1024));
    char* at = m_open.data() + m_openUsed;
    m_openUsed += n;
    return at;
}

void DataSet::endRow()
{
    while (m_cell < m_columns.size())
        addValue(QVariant());
    m_cell = 0;
    ++m_openRows;
    ++m_rowCount;
    if (m_openRows == kBlockRows)
        seal();
    else if (m_reader)
        forgetReader(); // while rows are written, only their writer reads the set (and makes its reader)
}

void DataSet::append(DataSet&& other)
{
    if (other.m_rowCount == 0 || this == &other)
        return;
    if (m_openRows > 0 || m_cell > 0 || other.m_cell > 0 || other.m_columns != m_columns) {
        // Row by row, each value to the column of its name.
        QList<int> from;
        for (const QString& name : std::as_const(m_columns))
            from.append(other.column(name));
        Reader reader(other);
        for (int r = 0; r < other.m_rowCount; ++r) {
            const QVariantList& values = *reader.row(r);
            for (int c : std::as_const(from))
                addValue(c >= 0 ? values.at(c) : QVariant());
            endRow();
        }
        other = DataSet(other.m_columns);
        return;
    }
    QMutexLocker lock(m_readerLock.get());
    m_reader.reset();
    m_packed.append(std::move(other.m_packed));
    m_open = std::move(other.m_open);
    m_openUsed = other.m_openUsed;
    m_openRows = other.m_openRows;
    m_last = std::move(other.m_last);
    m_rowCount += other.m_rowCount;
    lock.unlock();
    other = DataSet(other.m_columns);
}

void DataSet::seal()
{
    // The block keeps its bytes where they are, its spare room given back;
    // the next block starts with room for as much.
    const qsizetype room = m_openUsed + m_openUsed / 4;
    m_open.resize(m_openUsed);
    m_open.squeeze();
    m_packed.append(std::move(m_open));
    m_open = QByteArray();
    m_open.resize(room);
    m_openUsed = 0;
    m_openRows = 0;
    std::fill(m_last.begin(), m_last.end(), std::pair<qsizetype, qsizetype>{0, 0});
    forgetReader();
}

void DataSet::forgetReader()
{
    QMutexLocker lock(m_readerLock.get());
    m_reader.reset();
}

qint64 DataSet::blocksUnpacked()
{
    return g_blocksUnpacked.load();
}

qint64 DataSet::packedBytes() const
{
    qint64 bytes = m_open.capacity();
    for (const QByteArray& block : m_packed)
        bytes += block.capacity();
    return bytes;
}

void DataSet::scanColumn(int column, const std::function<void(int row, const QVariant& value)>& changed) const
{
    const int columns = static_cast<int>(m_columns.size());
    if (column < 0 || column >= columns)
        return;
    using Found = std::vector<std::pair<int, QVariant>>;
    auto scan = [&](QByteArrayView bytes, int rows, int first, Found& found) {
        Unpacker in(bytes);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const quint8 tag = in.tag();
                if (c != column)
                    in.skip(tag);
                else if (tag != Same)
                    found.emplace_back(first + r, in.value(tag));
            }
    };
    // The full blocks are scanned over several threads, a part of them each,
    // and what they found told in row order.
    const qsizetype parts = (m_packed.size() + kBlocksScannedAPart - 1) / kBlocksScannedAPart;
    std::vector<Found> found(size_t(parts) + 1);
    workthreads::spread(parts, workthreads::spreadThreads(), [&](qsizetype k) {
        const qsizetype end = std::min(m_packed.size(), (k + 1) * kBlocksScannedAPart);
        for (qsizetype b = k * kBlocksScannedAPart; b < end; ++b)
            scan(m_packed.at(b), kBlockRows, int(b) * kBlockRows, found[size_t(k)]);
    });
    scan(QByteArrayView(m_open.constData(), m_openUsed), m_openRows, static_cast<int>(m_packed.size()) * kBlockRows,
        found.back());
    for (const Found& part : found)
        for (const auto& [row, value] : part)
            changed(row, value);
}

QVariant DataSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0)
        return {};
    QMutexLocker lock(m_readerLock.get());
    if (!m_reader)
        m_reader = std::make_unique<Reader>(*this);
    return m_reader->value(row, column);
}

QVariant DataSet::value(int row, const QString& name) const
{
    return value(row, column(name));
}

void DataSet::reorder(const QList<int>& order)
{
    // The rows of a stretch of the new order are read in their stored
    // order, so that a block is unpacked once for the stretch however the
    // order runs through the blocks (read in the new order, a row each from
    // blocks far apart would unpack a whole block for every row).
    constexpr qsizetype kStretch = 1 << 16;
    DataSet sorted(m_columns);
    {
        Reader reader(*this);
        QList<int> byStored;
        QList<QVariantList> rows;
        for (qsizetype from = 0; from < order.size(); from += kStretch) {
            const qsizetype n = std::min(kStretch, order.size() - from);
            byStored.resize(n);
            for (qsizetype i = 0; i < n; ++i)
                byStored[i] = int(i);
            std::sort(byStored.begin(), byStored.end(),
                [&](int a, int b) { return order.at(from + a) < order.at(from + b); });
            rows.resize(n);
            for (int i : std::as_const(byStored))
                rows[i] = *reader.row(order.at(from + i));
            for (const QVariantList& row : std::as_const(rows))
                sorted.addRow(row);
            rows.clear();
        }
    }
    *this = std::move(sorted);
}

DataSet::Reader::Reader(const DataSet& data) : m_data(data) {}

DataSet::Reader::Unpacked* DataSet::Reader::blockOf(int row)
{
    if (row < 0 || row >= m_data.m_rowCount)
        return nullptr;
    const int block = row / kBlockRows;
    const bool open = block >= m_data.m_packed.size();
    const int rows = open ? m_data.m_openRows : kBlockRows;
    for (int i = 0; i < m_blocks.size(); ++i)
        if (m_blocks.at(i).block == block && m_blocks.at(i).rows == rows) {
            if (i > 0)
                m_blocks.move(i, 0);
            return &m_blocks.first();
        }
    for (int i = 0; i < m_blocks.size(); ++i)
        if (m_blocks.at(i).block == block) {
            m_blocks.removeAt(i);
            break;
        }
    if (m_blocks.size() >= kBlocksKept)
        m_blocks.removeLast();
    const int columns = static_cast<int>(m_data.m_columns.size());
    m_blocks.prepend(Unpacked{block, rows,
        findCells(open ? QByteArrayView(m_data.m_open.constData(), m_data.m_openUsed)
                  : QByteArrayView(m_data.m_packed.at(block)),
            rows, columns),
        {}});
    return &m_blocks.first();
}

const QVariantList* DataSet::Reader::row(int row)
{
    Unpacked* b = blockOf(row);
    if (!b)
        return nullptr;
    if (b->values.isEmpty()) {
        const int columns = static_cast<int>(m_data.m_columns.size());
        b->values.reserve(b->rows);
        for (int r = 0; r < b->rows; ++r) {
            QVariantList values;
            values.reserve(columns);
            for (int c = 0; c < columns; ++c)
                values.append(valueAt(b->cells[size_t(r) * size_t(columns) + size_t(c)]));
            b->values.append(std::move(values));
        }
    }
    return &b->values.at(row % kBlockRows);
}

QVariant DataSet::Reader::value(int r, int column)
{
    const int columns = static_cast<int>(m_data.m_columns.size());
    if (column < 0 || column >= columns)
        return {};
    Unpacked* b = blockOf(r);
    if (!b)
        return {};
    if (!b->values.isEmpty())
        return b->values.at(r % kBlockRows).at(column);
    return valueAt(b->cells[size_t(r % kBlockRows) * size_t(columns) + size_t(column)]);
}

} // namespace report
