#pragma once
// The list of the account report windows (day book, registers, statement):
// a table over the built rows, every one of them shown however many there
// are. The first cell of a row is its key (the VoucherID, empty on an
// opening row). A view keeps a record of its own for every row it shows, and
// the first writing of that fresh memory for a year's million lines holds
// the program for a noticeable moment on a loaded machine: the rows go to
// the views a step at a time, the first step at once and each further step
// at a later turn of the event loop, so the list is whole a moment after it
// is set and the program answers meanwhile.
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

    // The rows the views are given in one step.
    static constexpr int kRowsPerStep = 65536;

    void setRows(Rows rows);
    void setLines(LineRows lines);
    void clear();
    // True once the views have been given every row set.
    bool allShown() const { return m_shown == size(); }
    // The rows given by setRows(); the lines given by setLines().
    const Rows& rows() const { return m_rows; }
    const LineRows& lines() const { return m_lines; }
    bool isEmpty() const { return m_rows.isEmpty() && m_lines.isEmpty(); }
    qsizetype size() const { return m_rows.isEmpty() ? m_lines.size() : m_rows.size(); }
    // A cell's text, as the list shows it.
    QString text(int row, int column) const;

    // The rows given to the views so far.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Puts the model into the view: whole-row selection, no editing, the
    // column widths in twips (15 to a pixel), zero-wide columns hidden.
    void attach(QTableView* view);

private:
    // The first step of rows just set (a model reset around it).
    void showFirstStep();
    // The next step is given at a later turn of the event loop.
    void showNextStepLater();
    void showNextStep();

    QList<Column> m_columns;
    Rows m_rows;
    LineRows m_lines;
    qsizetype m_shown = 0;
    bool m_stepQueued = false;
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
