#include "ui/WindowKeys.h"

#include <QAbstractButton>
#include <QPointer>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QWidget>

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
