#pragma once
// The rows a report is drawn over: column names and values, looked up by
// name without regard to case ("n1" and "N1" are one column).
//
// A year's report holds a million rows: they are kept packed, a block of rows
// at a time, and a block is unpacked when one of its rows is read. Reading
// goes through a Reader (one per thread that reads); value() reads through
// a reader of the set's own.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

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
    int rowCount() const { return m_rowCount; }
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& name) const;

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
        struct Unpacked {
            int block = -1;
            QList<QVariantList> rows;
        };
        const DataSet& m_data;
        QList<Unpacked> m_blocks;  // most recently used first
    };

    // Rows per packed block.
    static constexpr int kBlockRows = 256;

private:
    friend class Reader;
    void seal();

    QStringList m_columns;
    QHash<QString, int> m_index;
    QList<QByteArray> m_packed;       // full blocks, packed
    QList<QVariantList> m_open;        // the rows after the last full block
    int m_rowCount = 0;
    mutable std::unique_ptr<Reader> m_reader;  // value()'s own, made on first use
    std::unique_ptr<QMutex> m_readerLock;
};

} // namespace report
