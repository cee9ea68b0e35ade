#include "reports/cases/windows/KeyedList.h"

#include "app/Dispatcher.h"
#include "ui/BackgroundRelease.h"
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QThread>
#include <QTreeWidget>

namespace keyedlist {

namespace {

// The line's texts and alignments come from the row and the list; what the
// item holds itself (set on it later) comes first.
class SharedLine : public QTreeWidgetItem {
public:
    SharedLine(qint64 key, const QStringList& cells, const QList<Qt::Alignment>& alignments)
        : m_key(key), m_cells(cells), m_alignments(alignments)
    {
        // The item counts its columns by what it holds: the last one is set.
        const qsizetype last = cells.size();
        if (last >= 1 && last <= alignments.size())
            setTextAlignment(int(last), alignments.at(last - 1));
        else
            setText(int(last), last == 0 ? QString::number(key) : cells.last());
    }

    QVariant data(int column, int role) const override
    {
        QVariant held = QTreeWidgetItem::data(column, role);
        if (held.isValid() || column < 0)
            return held;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (column == 0)
                return QString::number(m_key);
            if (column <= m_cells.size())
                return m_cells.at(column - 1);
            break;
        case Qt::TextAlignmentRole:
            if (column >= 1 && column <= m_alignments.size())
                return QVariant::fromValue(m_alignments.at(column - 1));
            break;
        default:
            break;
        }
        return held;
    }

private:
    qint64 m_key;
    QStringList m_cells;
    QList<Qt::Alignment> m_alignments;
};

} // namespace

QTreeWidgetItem* makeLine(qint64 key, const QStringList& cells, const QList<Qt::Alignment>& alignments)
{
    return new SharedLine(key, cells, alignments);
}

int pixels(int twips)
{
    return twips / 15;
}

void prepare(QTreeWidget* list, const QStringList& captions)
{
    list->setColumnCount(static_cast<int>(captions.size()));
    list->setHeaderLabels(captions);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(false);
    list->setColumnHidden(0, true);
}

void fill(QTreeWidget* list, const QList<QTreeWidgetItem*>& items)
{
    list->setUpdatesEnabled(false);
    // The rows replaced are freed off the GUI thread (a year's list is large).
    releaseItemsInBackground(list);
    list->addTopLevelItems(items);
    list->setUpdatesEnabled(true);
}

Items newItems()
{
    return Items(new QList<QTreeWidgetItem*>, [](QList<QTreeWidgetItem*>* left) {
        qDeleteAll(*left);
        delete left;
    });
}

void countLinesMade(qsizetype lines)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        g_linesMadeOffTheGuiThread.fetchAndAddRelaxed(quint64(lines));
}

void fill(QTreeWidget* list, const Items& items)
{
    fill(list, *items);
    items->clear();
}

void openSelected(QTreeWidget* list)
{
    if (list->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* item = list->currentItem();
    if (!item)
        return;
    OpenVoucherForModify(QVariant(item->text(0)));
}

bool openOnKey(QWidget* window, QTreeWidget* list, QKeyEvent* key, const std::function<void()>& open)
{
    if (QApplication::focusWidget() != list || key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        MoveFocusOn(window);
        open();
        return true;
    case Qt::Key_Space:
        open();
        return true;
    default:
        return false;
    }
}

} // namespace keyedlist
