#include "platform/report/DataSet.h"

#include <QDataStream>
#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>

namespace report {

namespace {

// Blocks a reader keeps unpacked: the rows about the place it reads and a
// group's rows it sums over.
constexpr int kBlocksKept = 4;

QByteArray pack(const QList<QVariantList>& rows)
{
    QByteArray raw;
    {
        QDataStream out(&raw, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << rows;
    }
    return qCompress(raw, 1);
}

QList<QVariantList> unpack(const QByteArray& packed)
{
    const QByteArray raw = qUncompress(packed);
    QDataStream in(raw);
    in.setVersion(QDataStream::Qt_6_0);
    QList<QVariantList> rows;
    in >> rows;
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
    m_packed.append(pack(m_open));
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
