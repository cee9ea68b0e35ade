#include "platform/report/DataSet.h"

#include <QDataStream>
#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>

#include <cstring>

namespace report {

namespace {

// Blocks a reader keeps unpacked: the rows about the place it reads and a
// group's rows it sums over.
constexpr int kBlocksKept = 4;

// How a value is packed. A value equal to the one above it in its column
// (the company's heading, an account's name on each of its lines) takes a
// byte.
enum Tag : quint8 { Same, Invalid, Null, Text, EmptyText, Real, Integer, Int, Other };

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull())
        return false;
    if (a.isNull())
        return true;
    switch (a.typeId()) {
    case QMetaType::QString: return a.toString() == b.toString();
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::LongLong: return a.toLongLong() == b.toLongLong();
    case QMetaType::Int: return a.toInt() == b.toInt();
    default: return false;
    }
}

QByteArray pack(const QList<QVariantList>& rows, int columns)
{
    QByteArray raw;
    {
        QDataStream out(&raw, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << qint32(rows.size()) << qint32(columns);
        const QVariantList none;
        const QVariantList* above = &none;
        for (const QVariantList& row : rows) {
            for (int c = 0; c < columns; ++c) {
                const QVariant v = c < row.size() ? row.at(c) : QVariant();
                if (c < above->size() && sameValue(v, above->at(c))) {
                    out << quint8(Same);
                    continue;
                }
                if (!v.isValid()) {
                    out << quint8(Invalid);
                } else if (v.isNull()) {
                    out << quint8(Null) << qint32(v.typeId());
                } else {
                    switch (v.typeId()) {
                    case QMetaType::QString: {
                        const QString text = v.toString();
                        if (text.isEmpty())
                            out << quint8(EmptyText);
                        else
                            out << quint8(Text) << text.toUtf8();
                        break;
                    }
                    case QMetaType::Double: out << quint8(Real) << v.toDouble(); break;
                    case QMetaType::LongLong: out << quint8(Integer) << qint64(v.toLongLong()); break;
                    case QMetaType::Int: out << quint8(Int) << qint32(v.toInt()); break;
                    default: out << quint8(Other) << v; break;
                    }
                }
            }
            above = &row;
        }
    }
    return qCompress(raw, 1);
}

QList<QVariantList> unpack(const QByteArray& packed)
{
    const QByteArray raw = qUncompress(packed);
    QDataStream in(raw);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 count = 0, columns = 0;
    in >> count >> columns;
    QList<QVariantList> rows;
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            quint8 tag = 0;
            in >> tag;
            switch (tag) {
            case Same: row.append(rows.last().at(c)); break;
            case Invalid: row.append(QVariant()); break;
            case Null: {
                qint32 type = 0;
                in >> type;
                row.append(QVariant(QMetaType(type)));
                break;
            }
            case Text: {
                QByteArray text;
                in >> text;
                row.append(QString::fromUtf8(text));
                break;
            }
            case EmptyText: row.append(QString(QLatin1String(""))); break;
            case Real: {
                double d = 0;
                in >> d;
                row.append(d);
                break;
            }
            case Integer: {
                qint64 i = 0;
                in >> i;
                row.append(qlonglong(i));
                break;
            }
            case Int: {
                qint32 i = 0;
                in >> i;
                row.append(int(i));
                break;
            }
            default: {
                QVariant v;
                in >> v;
                row.append(v);
                break;
            }
            }
        }
        rows.append(row);
    }
    return rows;
}

} // namespace

DataSet::DataSet() : m_readerLock(std::make_unique<QMutex>()) {}

DataSet::DataSet(const QStringList& columns) : DataSet()
{
    setColumns(columns);
}

DataSet::DataSet(const DataSet& other)
    : m_columns(other.m_columns), m_index(other.m_index), m_packed(other.m_packed), m_open(other.m_open),
      m_rowCount(other.m_rowCount), m_readerLock(std::make_unique<QMutex>())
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
        m_rowCount = other.m_rowCount;
        other.m_rowCount = 0;
        other.m_packed.clear();
        other.m_open.clear();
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
}

int DataSet::column(const QString& name) const
{
    return m_index.value(name.toUpper(), -1);
}

void DataSet::addRow(const QVariantList& values)
{
    m_open.append(values);
    ++m_rowCount;
    if (m_open.size() == kBlockRows)
        seal();
}

void DataSet::seal()
{
    m_packed.append(pack(m_open, static_cast<int>(m_columns.size())));
    m_open.clear();
    QMutexLocker lock(m_readerLock.get());
    m_reader.reset();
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
    DataSet sorted(m_columns);
    {
        Reader reader(*this);
        for (int i : order)
            sorted.addRow(*reader.row(i));
    }
    *this = std::move(sorted);
}

DataSet::Reader::Reader(const DataSet& data) : m_data(data) {}

const QVariantList* DataSet::Reader::row(int row)
{
    if (row < 0 || row >= m_data.m_rowCount)
        return nullptr;
    const int block = row / kBlockRows;
    const int at = row % kBlockRows;
    if (block >= m_data.m_packed.size())
        return &m_data.m_open.at(at);
    for (int i = 0; i < m_blocks.size(); ++i)
        if (m_blocks.at(i).block == block) {
            if (i > 0)
                m_blocks.move(i, 0);
            return &m_blocks.first().rows.at(at);
        }
    if (m_blocks.size() >= kBlocksKept)
        m_blocks.removeLast();
    m_blocks.prepend(Unpacked{block, unpack(m_data.m_packed.at(block))});
    return &m_blocks.first().rows.at(at);
}

QVariant DataSet::Reader::value(int r, int column)
{
    if (column < 0)
        return {};
    const QVariantList* values = row(r);
    return values && column < values->size() ? values->at(column) : QVariant();
}

} // namespace report
