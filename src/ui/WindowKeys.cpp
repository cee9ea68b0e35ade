#include "ui/WindowKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QWidget>

namespace {

// The date box that holds the key: the box itself or the text field inside it.
bool inDateBox(QObject* watched)
{
    for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget()) {
        if (qobject_cast<QDateTimeEdit*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

KeyPreview::KeyPreview(QWidget* window, QAbstractButton* cancel, Handler own, Enter enter)
    : QObject(window), m_window(window), m_cancel(cancel), m_own(std::move(own)), m_enter(enter)
{
}

void KeyPreview::install(QWidget* window, QAbstractButton* cancel, Handler own, Enter enter)
{
    auto* preview = new KeyPreview(window, cancel, std::move(own), enter);
    window->installEventFilter(preview);
    for (QWidget* child : window->findChildren<QWidget*>())
        child->installEventFilter(preview);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (m_own && m_own(key))
        return true;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_enter == Enter::Ignore || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        if (auto* button = qobject_cast<QPushButton*>(watched);
            m_enter == Enter::MoveOnOrClick && button && button->isEnabled()) {
            button->click();
            return true;
        }
        if (inDateBox(watched)) {
            // A date box would take a Tab for its own sections.
            MoveFocusOn(m_window);
            return true;
        }
        {
            // A Tab keystroke to the control, so the focus moves on as with Tab.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &tab);
        }
        return true;
    case Qt::Key_Escape:
        if (m_cancel && m_cancel->isEnabled()) {
            m_cancel->click();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void MoveFocusOn(QWidget* window)
{
    // The next control of the tab order, as Tab would reach it.
    QWidget* f = QApplication::focusWidget();
    if (!f || !(f == window || window->isAncestorOf(f)))
        return;
    for (QWidget* w = f->nextInFocusChain(); w && w != f; w = w->nextInFocusChain()) {
        if (!window->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()
            || !w->isVisibleTo(window))
            continue;
        // A box made of parts (a date box and its text field) is reached as
        // a whole, and is not the next control of one of its own parts.
        if (QWidget* proxy = w->focusProxy(); proxy && (!w->isAncestorOf(proxy) || w->isAncestorOf(f)))
            continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void closeChildWindow(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

void placeChildWindow(QWidget* window, QPoint position)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->move(position);
    else
        window->move(position);
}

void showAsFixedPanel(QWidget* window, QSize formSize, QPoint position)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
        frame->setFixedSize(formSize.expandedTo(window->minimumSizeHint()));
        frame->move(position);
        frame->show();
    } else {
        window->move(position);
    }
}
