/*
 * Creates child windows by name from registered factories and keeps track of the open ones. add()
 * fills the table of factories and traits; both open calls end in openWindow(), which looks the
 * name up, reuses an open window where the traits allow it, checks the sign-in and only then
 * creates, records and shows a new one. The tables are function-local statics, built on first use.
 * setHost() has to come before windows that are to live in the MDI area; without a host they are
 * shown on their own.
 */
#include "app/WindowRegistry.h"

#include "data/DbModule.h"
#include "platform/MessageBox.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {
struct Entry {
    WindowRegistry::Factory factory;
    WindowTraits traits;
};
QHash<QString, Entry>& entries()
{
    static QHash<QString, Entry> e;
    return e;
}
struct OpenWindow {
    QString name;
    QPointer<ChildWindow> window;
};
QList<OpenWindow>& opened()
{
    static QList<OpenWindow> o;
    return o;
}
QPointer<QMdiArea>& hostArea()
{
    static QPointer<QMdiArea> h;
    return h;
}
// A QPointer turns null when its window is deleted, so closed windows need not sign off; their
// entries are dropped here before the list is read.
void prune()
{
    auto& o = opened();
    o.erase(std::remove_if(o.begin(), o.end(), [](const OpenWindow& w) { return w.window.isNull(); }), o.end());
}
} // namespace

bool WindowRegistry::add(const QString& name, Factory factory, WindowTraits traits)
{
    entries().insert(name, Entry{std::move(factory), traits});
    return true;
}

bool WindowRegistry::exists(const QString& name)
{
    return entries().contains(name);
}

ChildWindow* WindowRegistry::find(const QString& name)
{
    prune();
    const auto& o = opened();
    // Newest first: after openNew() several windows can share one name.
    for (auto it = o.rbegin(); it != o.rend(); ++it)
        if (it->name == name)
            return it->window;
    return nullptr;
}

QList<ChildWindow*> WindowRegistry::openWindows()
{
    prune();
    QList<ChildWindow*> list;
    for (const auto& w : opened())
        list << w.window;
    return list;
}

ChildWindow* WindowRegistry::open(const QString& name, const OpenRequest& request)
{
    return openWindow(name, request, false);
}

ChildWindow* WindowRegistry::openNew(const QString& name, const OpenRequest& request)
{
    return openWindow(name, request, true);
}

ChildWindow* WindowRegistry::openWindow(const QString& name, const OpenRequest& request, bool alwaysNew)
{
    const auto it = entries().constFind(name);
    if (it == entries().constEnd()) {
        msg::show(QStringLiteral("This window is not available in this version."), msg::Buttons::Ok,
            msg::Icon::Information);
        return nullptr;
    }
    // A window already open (the users window after a company creation, say)
    // is brought to the front whoever asks.
    if (!it->traits.multiInstance && !alwaysNew) {
        if (ChildWindow* w = find(name)) {
            w->reopenWith(request);
            bringToFront(w);
            return w;
        }
    }
    // Checked after the reuse above, so a window that is already open comes back even without a
    // sign-in.
    if (it->traits.requiresSignIn && !shared::SignedIn && !request.beforeSignIn) {
        msg::show(QStringLiteral("Open a company and sign in first."), msg::Buttons::Ok, msg::Icon::Information);
        return nullptr;
    }
    ChildWindow* w = it->factory();
    w->setObjectName(name);
    // Recorded before openWith(), so a lookup made while that runs already finds this window.
    opened().append(OpenWindow{name, w});
    w->openWith(request);
    if (QMdiArea* area = hostArea()) {
        QMdiSubWindow* sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
    } else {
        w->show();
    }
    bringToFront(w);
    return w;
}

bool WindowRegistry::closeCompanyWindows()
{
    prune();
    // A copy, because code run by a close may prune or extend the live list during the loop.
    const auto list = opened();
    for (const auto& o : list) {
        ChildWindow* w = o.window;
        if (!w || !w->isCompanyWindow())
            continue;
        // A refusal ends the loop; windows closed before it stay closed.
        if (!w->confirmClose())
            return false;
        w->m_closeConfirmed = true;
        QWidget* top = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        top->close();
    }
    prune();
    return true;
}

void WindowRegistry::setHost(QMdiArea* area)
{
    hostArea() = area;
}

QMdiArea* WindowRegistry::host()
{
    return hostArea();
}

void WindowRegistry::bringToFront(ChildWindow* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        sub->showNormal();
        if (auto* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        w->show();
        w->raise();
        w->activateWindow();
    }
}
