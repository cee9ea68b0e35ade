#pragma once
// The list of the register and list windows: a hidden first column with the
// key of the row's voucher, then the window's columns. The row under the
// cursor opens its voucher through the window registry (double-click, Enter
// or Space).

#include <QAtomicInteger>
#include <QList>
#include <QStringList>
#include <Qt>

#include <functional>
#include <memory>

class QKeyEvent;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace keyedlist {

// Twips of the column widths to pixels of a 96 dpi screen.
int pixels(int twips);

// Sets the columns (the key's caption first, hidden) and the list's manner:
// flat, single selection, whole-row focus, no stretched last column.
void prepare(QTreeWidget* list, const QStringList& captions);

// A line of the list: the key (shown as its number, hidden), then the cells,
// each aligned as its column (alignments[c] for the cell c; none past them).
// The line shows the row's own texts, shared with the row rather than copied
// cell by cell, and the alignments, shared by every line of the list: a
// year's list is made in a moment and holds little more than its rows. A
// text or alignment set on the line later stands in their place. Any thread.
QTreeWidgetItem* makeLine(qint64 key, const QStringList& cells, const QList<Qt::Alignment>& alignments);
// The same for a row whose texts hold the key column first.
QTreeWidgetItem* makeLine(const QStringList& texts, const QList<Qt::Alignment>& alignments);

// Replaces the list's rows with the items, in one call for the whole list.
void fill(QTreeWidget* list, const QList<QTreeWidgetItem*>& items);

// Items made away from the list, on any thread (a long list's on the pool
// thread of its build); those never handed to a list are freed with the
// last copy of the pointer.
using Items = std::shared_ptr<QList<QTreeWidgetItem*>>;
Items newItems();
// Lines made off the GUI thread so far, counted by makeItems (tests look at
// it).
inline QAtomicInteger<quint64> g_linesMadeOffTheGuiThread;
// Counts that many lines when made off the GUI thread.
void countLinesMade(qsizetype lines);
// The items of the rows, one made by make(row) for each, on any thread.
template <class Rows, class Make>
Items makeItems(const Rows& rows, Make make)
{
    Items items = newItems();
    items->reserve(rows.size());
    for (const auto& row : rows)
        items->append(make(row));
    countLinesMade(rows.size());
    return items;
}
// Replaces the list's rows with the items (GUI thread); they then belong to
// the list.
void fill(QTreeWidget* list, const Items& items);

// Opens the voucher of the selected row; nothing when the list is empty or
// no row is selected.
void openSelected(QTreeWidget* list);

// The list's own keys while it has the focus: Enter moves on as everywhere
// and opens the row as well, Space only opens it. True when the key was used.
bool openOnKey(QWidget* window, QTreeWidget* list, QKeyEvent* key, const std::function<void()>& open);

} // namespace keyedlist
