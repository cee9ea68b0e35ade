#pragma once
// The rows a report is drawn over: column names and values, looked up by
// name without regard to case ("n1" and "N1" are one column).
//
// A year's report holds a million rows: they are kept packed, a block of rows
// at a time, and a block is unpacked when one of its rows is read. Reading
// goes through a Reader (one per thread that reads); value() reads through
// a reader of the set's own. A long read writes its rows straight into the
// packed form, a value at a time (addText ... endRow), and a pass over one
// column (scanColumn) unpacks nothing else.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <QByteArrayView>
#include <QMetaType>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QMutex;

namespace report {

class DataSet {
public:
    DataSet();
    explicit DataSet(const QStringList& columns);
    DataSet(const DataSet& other);
    DataSet& operator=(const DataSet& other);
    DataSet(DataSet&& other) noexcept;
    DataSet& operator=(DataSet&& other) noexcept;
    ~DataSet();

    void setColumns(const QStringList& columns);
    const QStringList& columns() const { return m_columns; }
    // The column's index, or -1 when the data has no such column.
    int column(const QString& name) const;
    bool hasColumn(const QString& name) const { return column(name) >= 0; }

    // A row's values in column order; missing values are null.
    void addRow(const QVariantList& values);

    // A row written a value at a time, in column order, then endRow (which
    // leaves the values not written null): the same row as addRow with
    // those values, without a QVariant for each.
    void addText(QByteArrayView utf8);  // a text (empty or not), in UTF-8
    void addReal(double value);
    void addInteger(qint64 value);
    void addNull(QMetaType type);       // a null value of the type
    void addValue(const QVariant& value);
    void endRow();

    // Tells the values of one column in row order: changed(row, value) is
    // called for the first row and for every row whose value may differ from
    // the value above it (a row it is not called for holds the value above).
    // The other columns are not unpacked.
    void scanColumn(int column, const std::function<void(int row, const QVariant& value)>& changed) const;
    int rowCount() const { return m_rowCount; }
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& name) const;

    // Puts the rows of another set of the same columns after these (the
    // other set is left empty). Where these fill whole blocks, the other's
    // blocks are taken as they are packed.
    void append(DataSet&& other);

    // Keeps the rows in the given order of indexes.
    void reorder(const QList<int>& order);

    // Reads the rows of a set, keeping the last few blocks it unpacked. A
    // reader is used by one thread at a time; the set must outlive it and
    // not change meanwhile.
    class Reader {
    public:
        explicit Reader(const DataSet& data);
        QVariant value(int row, int column);
        const QVariantList* row(int row);
        // Blocks unpacked now (at most a few, whatever the number of rows).
        int blocksHeld() const { return static_cast<int>(m_blocks.size()); }

    private:
        // A block's cells found: where each value lies (a value the same as
        // the one above: where that one lies), each made a QVariant only when
        // asked for; its rows made whole when row() asks.
        struct Unpacked {
            int block = -1;
            int rows = 0;  // the rows it was unpacked with (the open block grows)
            std::vector<const char*> cells;  // row by row
            QList<QVariantList> values;
        };
        // The block of the row, its cells found; null for no such row.
        Unpacked* blockOf(int row);
        const DataSet& m_data;
        QList<Unpacked> m_blocks;  // most recently used first
    };

    // Rows per packed block.
    static constexpr int kBlockRows = 256;
    // Blocks unpacked by every reader so far (tests look at it).
    static qint64 blocksUnpacked();
    // Bytes the rows take packed.
    qint64 packedBytes() const;

private:
    friend class Reader;
    // The next value of the row being written (its tag and what follows
    // it): packed at the end of the open block, or as "the same as above"
    // when the column's last value is the same.
    struct Cell;
    void putCell(const Cell& head, QByteArrayView payload = {});
    // Room for n more bytes of the open block, where they go.
    char* openRoom(qsizetype n);
    void seal();
    void forgetReader();

    QStringList m_columns;
    QHash<QString, int> m_index;
    QList<QByteArray> m_packed;       // full blocks, packed
    QByteArray m_open;                // the rows after the last full block, packed (its first m_openUsed bytes)
    qsizetype m_openUsed = 0;
    int m_openRows = 0;
    int m_cell = 0;                   // the next column of the row being written
    std::vector<std::pair<qsizetype, qsizetype>> m_last;  // per column: its last value written in m_open (start, size)
    int m_rowCount = 0;
    mutable std::unique_ptr<Reader> m_reader;  // value()'s own, made on first use
    std::unique_ptr<QMutex> m_readerLock;
};

} // namespace report
