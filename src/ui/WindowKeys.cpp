#include "ui/WindowKeys.h"

#include "ui/DatePickers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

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

ChildWindowMnemonics::ChildWindowMnemonics(QMdiArea* area, QWidget* mainWindow)
    : QObject(mainWindow), m_area(area), m_main(mainWindow)
{
}

bool ChildWindowMnemonics::typesNothing(QObject* watched, QKeyEvent* key)
{
    // An Alt key that reaches a control as a key press was taken by no
    // button, label or menu: the control still gets the key, without its
    // letter, so that nothing is typed over the text.
    const QString text = key->text();
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || text.isEmpty() || !text.at(0).isPrint())
        return false;
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver || qobject_cast<QMenu*>(receiver) || qobject_cast<QMenuBar*>(receiver))
        return false;
    QKeyEvent bare(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
        key->nativeModifiers(), QString(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(receiver, &bare);
    key->accept();
    return true;
}

QWidget* ChildWindowMnemonics::mnemonicTarget(QWidget* window, const QKeyEvent* key)
{
    if (!window || (key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || key->key() == Qt::Key_Alt)
        return nullptr;
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key->key())));
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (QKeySequence::mnemonic(button->text()) == pressed)
                return button;
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->buddy() && label->buddy()->isEnabled() && QKeySequence::mnemonic(label->text()) == pressed)
                return label->buddy();
        }
    }
    return nullptr;
}

bool ChildWindowMnemonics::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress) {
        if (m_swallow && key->key() == m_swallow) {
            m_swallow = 0;
            return true;
        }
        if (typesNothing(watched, key))
            return true;
        return QObject::eventFilter(watched, event);
    }
    // Only keys typed in the main window itself (not in a message box or a
    // window of its own) and only the window in front.
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!receiver || receiver->window() != m_main || !m_area)
        return QObject::eventFilter(watched, event);
    QMdiSubWindow* frame = m_area->activeSubWindow() ? m_area->activeSubWindow() : m_area->currentSubWindow();
    QWidget* window = frame ? frame->widget() : nullptr;
    QWidget* target = mnemonicTarget(window, key);
    if (!target)
        return QObject::eventFilter(watched, event);
    m_swallow = key->key();
    key->accept();
    // A date being typed is judged before the key acts.
    for (QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget()) {
        if (auto* box = qobject_cast<DateBox*>(f)) {
            if (box->isTyping() && !box->finishTyping())
                return true;
            break;
        }
    }
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        if (button->focusPolicy() & Qt::TabFocus)
            button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    } else {
        target->setFocus(Qt::ShortcutFocusReason);
    }
    return true;
}

void FocusRefusedBox(QWidget* box)
{
    if (!box)
        return;
    if (auto* date = qobject_cast<QDateEdit*>(box)) {
        FocusDateBox(date);
        return;
    }
    box->setFocus(Qt::OtherFocusReason);
    QLineEdit* edit = qobject_cast<QLineEdit*>(box);
    if (auto* combo = qobject_cast<QComboBox*>(box))
        edit = combo->lineEdit();
    // Selected now: a window that is not yet active again gets its focus
    // back later, for a reason that selects nothing.
    if (edit)
        edit->selectAll();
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

namespace {

// The room a frame has in the main window's work area; empty outside one.
QSize workArea(QMdiSubWindow* frame)
{
    QMdiArea* area = frame->mdiArea();
    return area ? area->viewport()->size() : QSize();
}

// Makes the frame no larger than the room from its position to the far edges
// of the work area (and no smaller than its window allows).
void keepInsideWorkArea(QMdiSubWindow* frame)
{
    const QSize room = workArea(frame);
    if (room.isEmpty())
        return;
    const QPoint at = frame->pos();
    const QSize fits = frame->size().boundedTo(
        QSize(room.width() - std::max(0, at.x()), room.height() - std::max(0, at.y())));
    if (fits != frame->size())
        frame->resize(fits.expandedTo(frame->minimumSize()));
}

} // namespace

void placeChildWindow(QWidget* window, QPoint position)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame->move(position);
        if (!frame->isMaximized() && !frame->isMinimized())
            keepInsideWorkArea(frame);
    } else {
        window->move(position);
    }
}

void showAsFixedPanel(QWidget* window, QSize formSize, QPoint position)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
        QSize size = formSize.expandedTo(window->minimumSizeHint());
        if (const QSize room = workArea(frame); !room.isEmpty())
            size = size.boundedTo(room - QSize(std::max(0, position.x()), std::max(0, position.y())));
        frame->setFixedSize(size);
        frame->move(position);
        frame->show();
    } else {
        window->move(position);
    }
}

void sizeChildWindow(QWidget* window, QSize formSize)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame)
        return;
    const QSize room = workArea(frame);
    if (formSize.isValid()) {
        // The frame's title bar and borders are its contents margins.
        const QMargins m = frame->contentsMargins();
        const QSize size = formSize + QSize(m.left() + m.right(), m.top() + m.bottom());
        frame->resize(room.isEmpty() ? size : size.boundedTo(room));
    }
    if (room.isEmpty())
        return;
    // Centred in the area, not where the area would fit it in beside the
    // windows open (at the bottom right once they fill it).
    frame->move(std::max(0, (room.width() - frame->width()) / 2), std::max(0, (room.height() - frame->height()) / 2));
}
