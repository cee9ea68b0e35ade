#include "platform/report/DataSet.h"

namespace report {

DataSet::DataSet(const QStringList& columns)
{
    setColumns(columns);
}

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
    m_rows.append(values);
}

QVariant DataSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    const QVariantList& r = m_rows.at(row);
    return column < r.size() ? r.at(column) : QVariant();
}

QVariant DataSet::value(int row, const QString& name) const
{
    return value(row, column(name));
}

void DataSet::reorder(const QList<int>& order)
{
    QList<QVariantList> rows;
    rows.reserve(order.size());
    for (int i : order)
        rows.append(m_rows.at(i));
    m_rows = rows;
}

} // namespace report
