#pragma once
// Empties a list on a pool thread; the values let go of on a pool thread
// (releaseInBackground) are platform/BackgroundRelease.h's.

#include "platform/BackgroundRelease.h"

#include <QThreadPool>
#include <QTreeWidget>

// Empties a list, its rows freed on a pool thread: the rows are taken out
// of the list first (they then belong to no list and no window), so freeing
// them touches nothing of the GUI. For a list being refilled, or a window
// closing with many rows (called while the window is whole: the list's
// signals still reach it).
inline void releaseItemsInBackground(QTreeWidget* list)
{
    if (!list || list->topLevelItemCount() == 0)
        return;
    const QList<QTreeWidgetItem*> items = list->invisibleRootItem()->takeChildren();
    g_backgroundReleases.fetchAndAddRelaxed(1);
    workthreads::releases()->start([items] {
        qDeleteAll(items);
        giveBackFreedMemory();
    });
}
