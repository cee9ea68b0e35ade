#include "ui/WindowRegistry.h"

#include "data/DbModule.h"
#include "platform/BackgroundRelease.h"
#include "platform/ConnectionHooks.h"
#include "platform/MessageBox.h"
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QThread>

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
// Counts the windows opened, so that a close can tell whether a window
// opened while it went (that one stays in front).
quint64& openCount()
{
    static quint64 n = 0;
    return n;
}
// Every save this program commits on the GUI thread is told to the open
// windows once the event loop runs again (several commits of one save told
// once), so that a window showing the books follows them at once.
void followCommits()
{
    static bool following = false;
    if (following)
        return;
    following = true;
    db::setCommittedHook([](const QString&) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread())
            return;
        static bool told = false;
        if (told)
            return;
        told = true;
        QMetaObject::invokeMethod(
            app,
            [] {
                told = false;
                for (ChildWindow* w : WindowRegistry::openWindows())
                    if (w)
                        w->booksWritten();
            },
            Qt::QueuedConnection);
    });
}

QPointer<QMdiArea>& hostArea()
{
    static QPointer<QMdiArea> h;
    return h;
}
QMdiSubWindow* frameOf(QWidget* w)
{
    return qobject_cast<QMdiSubWindow*>(w->parentWidget());
}

ChildWindow* childWindowOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* child = qobject_cast<ChildWindow*>(w))
            return child;
    return nullptr;
}

// True when the window is the one in front: the current window of the main
// window's area, or the active window when it stands on its own.
bool inFront(ChildWindow* w)
{
    if (QMdiSubWindow* frame = frameOf(w))
        return frame->mdiArea() && frame->mdiArea()->currentSubWindow() == frame;
    return w->isActiveWindow();
}

// Watches every window the registry opened, and its frame: when one that was
// in front closes, the window that opened it comes back (see WindowRegistry).
// The frame hides only after the main window's area has put another window in
// front, so a window in a frame is handled when its frame hides.
class CloseWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            if (auto* w = qobject_cast<ChildWindow*>(watched))
                WindowRegistry::noteClosing(w);
        } else if (event->type() == QEvent::Hide) {
            if (auto* frame = qobject_cast<QMdiSubWindow*>(watched)) {
                if (auto* w = qobject_cast<ChildWindow*>(frame->widget()))
                    WindowRegistry::closed(w);
            } else if (auto* w = qobject_cast<ChildWindow*>(watched); w && !frameOf(w)) {
                WindowRegistry::closed(w);
            }
        }
        return false;
    }
};

CloseWatch* closeWatch()
{
    static auto* watch = new CloseWatch(qApp);
    return watch;
}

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
    followCommits();
    const auto it = entries().constFind(name);
    if (it == entries().constEnd()) {
        msg::show(QStringLiteral("This window is not available in this version."), msg::Buttons::Ok,
            msg::Icon::Information);
        return nullptr;
    }
    // The window in front now, which this one answers or stands over.
    ChildWindow* opener = childWindowOf(request.caller);
    if (!opener)
        opener = childWindowOf(QApplication::focusWidget());
    if (!opener)
        if (QMdiArea* area = hostArea(); area && area->currentSubWindow())
            opener = childWindowOf(area->currentSubWindow()->widget());
    // A window already open (the users window after a company creation, say)
    // is brought to the front whoever asks.
    if (!it->traits.multiInstance && !alwaysNew) {
        if (ChildWindow* w = find(name)) {
            rememberOpener(w, opener);
            w->reopenWith(request);
            bringToFront(w);
            return w;
        }
    }
    if (it->traits.requiresSignIn && !shared::SignedIn && !request.beforeSignIn) {
        msg::show(QStringLiteral("Open a company and sign in first."), msg::Buttons::Ok, msg::Icon::Information);
        return nullptr;
    }
    ChildWindow* w = it->factory();
    ++openCount();
    w->setObjectName(name);
    opened().append(OpenWindow{name, w});
    rememberOpener(w, opener);
    w->installEventFilter(closeWatch());
    // What the window held (its lists, its models, the work of its builds on
    // the pool threads) goes back to the system once it has gone.
    QObject::connect(w, &QObject::destroyed, qApp, [] { giveBackFreedMemoryLater(); }, Qt::QueuedConnection);
    w->openWith(request);
    // The size its form gives it (the main window's area would otherwise
    // shrink a window laid out by a layout to the least its controls need).
    const QSize formSize = w->testAttribute(Qt::WA_Resized) ? w->size() : QSize();
    if (QMdiArea* area = hostArea()) {
        QMdiSubWindow* sub = area->addSubWindow(w);
        sizeChildWindow(w, formSize);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->installEventFilter(closeWatch());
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
    const auto list = opened();
    for (const auto& o : list) {
        ChildWindow* w = o.window;
        if (!w || !w->isCompanyWindow())
            continue;
        if (!w->confirmClose())
            return false;
        w->m_closeConfirmed = true;
        QWidget* top = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        top->close();
    }
    prune();
    return true;
}

void WindowRegistry::rememberOpener(ChildWindow* w, ChildWindow* opener)
{
    if (!opener || opener == w)
        return;
    w->m_opener = opener;
    QWidget* focus = QApplication::focusWidget();
    w->m_openerFocus = focus && opener->isAncestorOf(focus) ? focus : opener->focusWidget();
}

void WindowRegistry::noteClosing(ChildWindow* w)
{
    // The window that opened it may be in front already: a pick list's answer
    // can move the focus into it (a name that leaves one account in a lookup).
    w->m_closingInFront = inFront(w) || (w->m_opener && inFront(w->m_opener));
    w->m_openCountAtClose = openCount();
}

void WindowRegistry::closed(ChildWindow* w)
{
    // Hidden after its close was accepted; the main window's area has just
    // put another window in front (the oldest, often the home screen).
    // A window opened by the close itself (the sign-in after the users
    // window, say) stays in front.
    if (!w->m_closeAccepted || !w->m_closingInFront || w->m_openCountAtClose != openCount())
        return;
    w->m_closingInFront = false;
    ChildWindow* back = w->m_opener;
    if (!back || back->m_closeAccepted || !back->isVisible())
        return;
    if (QMdiSubWindow* frame = frameOf(back)) {
        if (frame->isMinimized())
            frame->showNormal();
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    } else {
        back->raise();
        back->activateWindow();
    }
    QWidget* focus = w->m_openerFocus;
    if (focus && back->isAncestorOf(focus) && focus->isEnabled() && focus->isVisibleTo(back))
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

void WindowRegistry::setHost(QMdiArea* area)
{
    hostArea() = area;
    if (!area)
        return;
    // A window coming up in front leaves a maximised one maximised behind it
    // (the area would maximise the new one and restore the other), and a
    // window closing hands the front to the one in front before it, not to
    // the oldest (the home screen).
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
}

QMdiArea* WindowRegistry::host()
{
    return hostArea();
}

void WindowRegistry::bringToFront(ChildWindow* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        // A maximised window stays maximised; only a minimised or hidden
        // one is shown again.
        if (sub->isMinimized())
            sub->showNormal();
        else if (!sub->isVisible())
            sub->show();
        if (auto* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        // Opened from the keyboard, it has the keyboard.
        if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub)
            w->takeFocus();
        // The main window may be inactive just now (a message box has just
        // closed): its focus goes into the window in front, so that the
        // desktop activating it again does not bring back over this one the
        // window that had the focus before.
        if (QWidget* focus = sub->window()->focusWidget(); !focus || !sub->isAncestorOf(focus))
            (w->focusWidget() ? w->focusWidget() : static_cast<QWidget*>(w))->setFocus(Qt::OtherFocusReason);
    } else {
        w->show();
        w->raise();
        w->activateWindow();
    }
}
