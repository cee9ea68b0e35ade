#pragma once
// A read-only table of texts for the result lists: the rows are handed over
// in one go, so a list of a hundred thousand lines fills without a repaint per
// row.

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>

class TextRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        Qt::Alignment alignment = Qt::AlignLeft;
        int width = 100; // pixels; 0 keeps the column hidden
    };

    explicit TextRowsModel(QList<Column> columns, QObject* parent = nullptr);
    // The rows are freed off the GUI thread.
    ~TextRowsModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setRows(QList<QStringList> rows);
    // Rows kept by the caller: the model asks for each cell's text as it is
    // drawn, so a long list is not copied into texts first.
    using CellText = std::function<QString(int row, int column)>;
    void setRows(int count, CellText cell);
    void clear() { setRows({}); }
    QString text(int row, int column) const;
    // Every row's texts, one a column (what text() gives): the rows given
    // as they are when each has one text a column, else made cell by cell.
    QList<QStringList> texts() const;
    const QList<Column>& columns() const { return m_columns; }

private:
    QList<Column> m_columns;
    QList<QStringList> m_rows;
    int m_count = 0;
    CellText m_cell;
};

class QTreeView;
// Puts the model on the view and sets the column widths (0 hides a column).
void showRowsModel(QTreeView* view, TextRowsModel* model);
