/*
 * Feeds a tree view from one of two sources: a stored list of texts, or a row count with a
 * callback that makes each cell's text on demand. Both setRows overloads switch the source inside
 * a model reset, and text() hides which one is in use from data() and texts(). Large row lists are
 * handed to releaseInBackground rather than freed in place.
 */
#include "reports/accounts/windows/TextRowsModel.h"

#include "ui/BackgroundRelease.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

#include <utility>

TextRowsModel::TextRowsModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

TextRowsModel::~TextRowsModel()
{
    releaseInBackground(std::move(m_rows));
    if (m_cell)
        releaseInBackground(std::move(m_cell));
}

int TextRowsModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children; answering 0 keeps a tree view from
    // nesting the table under each row.
    return parent.isValid() ? 0 : m_count;
}

int TextRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns.at(index.column()).alignment | Qt::AlignVCenter);
    return {};
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns.at(section).alignment | Qt::AlignVCenter);
    return {};
}

void TextRowsModel::setRows(QList<QStringList> rows)
{
    beginResetModel();
    QList<QStringList> old = std::exchange(m_rows, std::move(rows));
    m_count = int(m_rows.size());
    // The callback is dropped because text() prefers it to the stored rows; left set, it would
    // hide the new ones.
    m_cell = nullptr;
    endResetModel();
    releaseInBackground(std::move(old));
}

void TextRowsModel::setRows(int count, CellText cell)
{
    beginResetModel();
    QList<QStringList> old = std::exchange(m_rows, {});
    m_count = count;
    m_cell = std::move(cell);
    endResetModel();
    releaseInBackground(std::move(old));
}

QString TextRowsModel::text(int row, int column) const
{
    if (row < 0 || row >= m_count)
        return {};
    if (m_cell)
        return m_cell(row, column);
    // value() gives an empty text where a row is shorter than the column list.
    return m_rows.at(row).value(column);
}

QList<QStringList> TextRowsModel::texts() const
{
    const int columns = columnCount();
    // Returning m_rows only shares the list. One row of another length sends all rows through
    // text(): with 3 columns, a row of 2 texts gains an empty third and a row of 4 loses its last.
    if (!m_cell && std::all_of(m_rows.cbegin(), m_rows.cend(), [columns](const QStringList& r) {
            return r.size() == columns;
        }))
        return m_rows;
    QList<QStringList> rows;
    rows.reserve(m_count);
    for (int r = 0; r < m_count; ++r) {
        QStringList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells << text(r, c);
        rows << cells;
    }
    return rows;
}

void showRowsModel(QTreeView* view, TextRowsModel* model)
{
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setStretchLastSection(false);
    for (int c = 0; c < model->columns().size(); ++c) {
        const int w = model->columns().at(c).width;
        view->setColumnHidden(c, w == 0);
        if (w > 0)
            view->setColumnWidth(c, w);
    }
}
