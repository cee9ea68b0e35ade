#pragma once
// The list of the account report windows (day book, registers, statement):
// a table over the built rows, shown in one go however many there are. The
// first cell of a row is its key (the VoucherID, empty on an opening row).
// The voucher lines of the day book and the registers are held as read
// (LineRows), as are the daily cash book's pages, their texts made as they
// are drawn. Rows let go of, and the
// rows of a model that closes with its window, are freed on a pool thread.

#include "reports/accounts/DayBookLines.h"

#include <QAbstractTableModel>
#include <functional>

class QKeyEvent;
class QWidget;
class QTableView;

namespace accountreports {

class DayBookRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DayBookRowsModel(QList<Column> columns, QObject* parent = nullptr);
    ~DayBookRowsModel() override;

    void setRows(Rows rows);
    void setLines(LineRows lines);
    void clear();
    // The rows given by setRows(); the lines given by setLines().
    const Rows& rows() const { return m_rows; }
    const LineRows& lines() const { return m_lines; }
    bool isEmpty() const { return m_rows.isEmpty() && m_lines.isEmpty(); }
    qsizetype size() const { return m_rows.isEmpty() ? m_lines.size() : m_rows.size(); }
    // A cell's text, as the list shows it.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Puts the model into the view: whole-row selection, no editing, the
    // column widths in twips (15 to a pixel), zero-wide columns hidden.
    void attach(QTableView* view);

private:
    QList<Column> m_columns;
    Rows m_rows;
    LineRows m_lines;
};

// Opens the voucher of the view's selected row (its key) for modification;
// nothing on an empty list or without a selected row.
void OpenSelectedVoucher(const QTableView* view, const DayBookRowsModel* model);

// Enter or Space in the list opens the selected row's voucher. True for a
// Space that was used (Enter goes on to the window's Enter rule).
bool ListKeyOpensVoucher(QKeyEvent* key, const QTableView* view, const DayBookRowsModel* model);

// The window's own handlers and the activations their message boxes cause:
// when a box of the window's own takes the activation, the window's coming
// back to the front after it is not the user returning from another window.
class OwnHandlers : public QObject {
public:
    explicit OwnHandlers(QWidget* window);
    void run(const std::function<void()>& handler);
    // True when an activation of the window is the user coming back from
    // another window (not from a box of the window's own handlers).
    bool isReturn();

private:
    QWidget* m_window;
    int m_depth = 0;
    bool m_boxShown = false;
};

} // namespace accountreports
