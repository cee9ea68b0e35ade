#pragma once
// The one way a window opens another: by its class name. Each window class
// registers a factory (REGISTER_WINDOW in its own source file). A window is
// open at most once unless it is registered as multi-instance; asking again
// brings the open one to the front.
//
// A window remembers the window that was in front when it opened (the asking
// window of a pick list, OpenRequest::caller, or else the window holding the
// focus: the voucher window that opened the account master) and the control
// that had the focus there. When it closes while in front, that window comes
// back to the front with the focus on that control, instead of whichever
// window the main window's area would put in front.

#include "ui/ChildWindow.h"

#include <QList>
#include <QString>
#include <functional>

class QMdiArea;

struct WindowTraits {
    bool multiInstance = false;  // every open makes a new window
    bool requiresSignIn = true;  // refused while no user is signed in
};

class WindowRegistry {
public:
    using Factory = std::function<ChildWindow*()>;

    static bool add(const QString& name, Factory factory, WindowTraits traits = {});
    static bool exists(const QString& name);

    // Opens (or brings to front) the window. Returns it, or nullptr when the
    // window does not exist or may not open now (a message says why).
    static ChildWindow* open(const QString& name, const OpenRequest& request = {});
    // Opens a new window of the class even when one is open already.
    static ChildWindow* openNew(const QString& name, const OpenRequest& request = {});
    // The open window of that class, if any (the newest for multi-instance ones).
    static ChildWindow* find(const QString& name);
    static QList<ChildWindow*> openWindows();
    // Shows the window (or its frame inside the main window) in front.
    static void bringToFront(ChildWindow* window);

    // Closes every company window, asking where an entry is in progress.
    // False when the user kept one open.
    static bool closeCompanyWindows();

    // Windows are shown inside this area; with none they show top-level.
    static void setHost(QMdiArea* area);
    static QMdiArea* host();

    // Called by the registry's watch on every window it opened.
    static void noteClosing(ChildWindow* window);
    static void closed(ChildWindow* window);

private:
    static ChildWindow* openWindow(const QString& name, const OpenRequest& request, bool alwaysNew);
    static void rememberOpener(ChildWindow* window, ChildWindow* opener);
};

#define REGISTER_WINDOW_TRAITS(Class, Traits) \
    static const bool registered_##Class = WindowRegistry::add(QStringLiteral(#Class), [] { return new Class(); }, Traits)
#define REGISTER_WINDOW(Class) REGISTER_WINDOW_TRAITS(Class, WindowTraits{})
