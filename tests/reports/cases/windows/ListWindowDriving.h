#pragma once
// Driving the register and list windows in tests: opening a window through
// the registry as the menu does, finding its controls by name, reading a
// column of its list, and closing what a test left open.

#include "ui/WindowRegistry.h"
#include "common/TestSupport.h"
#include "platform/Database.h"

#include <QApplication>
#include <QPointer>
#include <QTreeWidget>
#include <QtTest>

namespace listwin {

inline void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window opened and shown, active; nullptr when it is not of class W or
// never became active.
template <class W>
W* openWindow(const char* name)
{
    auto* w = qobject_cast<W*>(WindowRegistry::open(QString::fromLatin1(name)));
    if (!w)
        return nullptr;
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    return w;
}

template <class T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

inline QStringList column(const QTreeWidget* list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

// The window made active again, as the clerk comes back to it: what its
// return does (a rebuild or none) has happened. False when it never became
// active.
inline bool activateAgain(QWidget* w)
{
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        return false;
    flush();
    flush();
    return true;
}

// The printout's viewer closed as the clerk closes it, and the window the
// print was asked from made active again: what its return does (a rebuild
// or none) has happened. False when a window never became active.
inline bool closeViewerAndReturn(QWidget* w)
{
    QPointer<ChildWindow> viewer = WindowRegistry::find(QStringLiteral("frmCRViewer"));
    if (!viewer)
        return false;
    viewer->activateWindow();
    if (!QTest::qWaitForWindowActive(viewer))
        return false;
    viewer->close();
    flush();
    db::waitForCheckpoints();
    if (viewer)
        return false;
    return activateAgain(w);
}

// Closes the windows still open, their questions answered.
inline void closeOpenWindows()
{
    testing::MessageRecorder boxes;
    for (ChildWindow* w : WindowRegistry::openWindows())
        if (w)
            w->close();
    flush();
}

} // namespace listwin
