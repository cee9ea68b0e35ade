/*
 * Closes and moves windows through their sub-window frame where they have one, and adds key
 * handling for Enter and Esc by event filters. Each filter is a child of the window and is deleted
 * with it. The filters reach only controls present at the call, so the window must be built first.
 */
#include "data/windows/WindowSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace winsupport {

namespace {
// Only the direct parent counts as a frame. The widget must not be null, which both callers check.
QWidget* host(QWidget* w)
{
    return qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
}

class EnterAsTab : public QObject {
public:
    explicit EnterAsTab(QWidget* window) : QObject(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
                // Turned into a Tab key stroke on the same control.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                // The Tab comes back through this filter, fails the Enter test and reaches the
                // control. Returning true then keeps the Enter itself from the control.
                QCoreApplication::sendEvent(watched, &tab);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Esc in any control of the window clicks its cancel button.
class EscapeClicks : public QObject {
public:
    EscapeClicks(QWidget* window, QAbstractButton* button) : QObject(window), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // With the button disabled or already deleted, Esc goes on to the control as usual.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && m_button && m_button->isEnabled()) {
            m_button->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Becomes null by itself when the button is deleted before the window.
    QPointer<QAbstractButton> m_button;
};
} // namespace

void closeWindow(QWidget* window)
{
    if (window)
        host(window)->close();
}

void placeWindow(QWidget* window, QPoint position)
{
    // Moving the inner widget instead would shift it within its frame.
    if (window)
        host(window)->move(position);
}

void enterMovesToNext(QWidget* window)
{
    auto* filter = new EnterAsTab(window);
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* c : children)
        c->installEventFilter(filter);
}

void escapeClicks(QWidget* window, QAbstractButton* button)
{
    auto* filter = new EscapeClicks(window, button);
    // The window is watched too, so Esc also works while the focus is on the window itself.
    window->installEventFilter(filter);
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* c : children)
        c->installEventFilter(filter);
}

} // namespace winsupport
