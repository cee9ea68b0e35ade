#pragma once
// Helpers for the account report window tests: a named control, opening a
// window active through the registry, and closing every open window.

#include "ui/WindowRegistry.h"
#include "ui/ChildWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QtTest>

namespace windowtest {

template <typename T>
T* control(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

inline void closeAll()
{
    for (ChildWindow* w : WindowRegistry::openWindows())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window opened by its registered name and made active; null when it
// does not open or does not become active.
template <typename W>
W* openActive(const QString& name)
{
    auto* w = qobject_cast<W*>(WindowRegistry::open(name));
    if (!w)
        return nullptr;
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    return w;
}

} // namespace windowtest
