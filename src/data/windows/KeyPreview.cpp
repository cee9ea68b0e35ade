/*
 * Looks at key presses before the controls act on them: first the window's own handler, then the
 * rules for Enter and Esc. One filter object, owned by the window, serves the window and its
 * controls. Returning true ends the key there, false passes it on to the control.
 */
#include "data/windows/KeyPreview.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QWidget>

KeyPreview::KeyPreview(QWidget* window, QAbstractButton* cancel, Handler own)
    : QObject(window), m_window(window), m_cancel(cancel), m_own(std::move(own))
{
}

void KeyPreview::install(QWidget* window, QAbstractButton* cancel, Handler own)
{
    auto* preview = new KeyPreview(window, cancel, std::move(own));
    window->installEventFilter(preview);
    // Only controls that exist now are found, at any depth, so install must run after the window
    // is built.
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
        // Enter on the number pad carries KeypadModifier and still counts as plain; Shift+Enter or
        // Ctrl+Enter goes to the control.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (auto* button = qobject_cast<QPushButton*>(watched); button && button->isEnabled()) {
            button->click();
            return true;
        }
        {
            // A Tab keystroke to the control, so the focus moves on as with Tab.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // This Tab runs through the same filter, handler included, and reaches the control by
            // the default case.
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

void closeChildWindow(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}
