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
