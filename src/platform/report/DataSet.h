#pragma once
// The rows a report is drawn over: column names and values, looked up by
// name without regard to case ("n1" and "N1" are one column).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace report {

class DataSet {
public:
    DataSet() = default;
    explicit DataSet(const QStringList& columns);

    void setColumns(const QStringList& columns);
    const QStringList& columns() const { return m_columns; }
    // The column's index, or -1 when the data has no such column.
    int column(const QString& name) const;
    bool hasColumn(const QString& name) const { return column(name) >= 0; }

    // A row's values in column order; missing values are null.
    void addRow(const QVariantList& values);
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& name) const;

    // Keeps the rows in the given order of indexes.
    void reorder(const QList<int>& order);

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
};

} // namespace report
