#include "ui/ChildWindow.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

ChildWindow::ChildWindow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    connect(qApp, &QApplication::focusChanged, this, &ChildWindow::focusChanged);
}

ChildWindow::~ChildWindow()
{
    // The boxes are deleted after this destructor (by QWidget's), and the focus
    // leaving them must not reach a window that is no longer one.
    disconnect(qApp, &QApplication::focusChanged, this, &ChildWindow::focusChanged);
}

bool ChildWindow::confirmClose()
{
    if (m_closeConfirmed || !hasEntryInProgress())
        return true;
    return msg::askYesNo(QStringLiteral("Do you want to Cancel Transaction?"));
}

void ChildWindow::closeEvent(QCloseEvent* event)
{
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    m_closeAccepted = true;
    event->accept();
}

void ChildWindow::setHeaderText(QLabel* header, const QString& text)
{
    header->setText(text);
    QString caption = text.simplified().toLower();
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption.at(i).isLetter() && (i == 0 || !caption.at(i - 1).isLetter()))
            caption[i] = caption.at(i).toUpper();
    setWindowTitle(caption);
}

void ChildWindow::moveFocusOutOf(QWidget* part, QWidget* to)
{
    QWidget* f = focusWidget();
    if (f && part && (f == part || part->isAncestorOf(f)) && to)
        to->setFocus(Qt::OtherFocusReason);
}

void ChildWindow::focusChanged(QWidget* old, QWidget* now)
{
    if (now || !old || !isAncestorOf(old))
        return;
    // Looked at once the change that cleared the focus is over (a frame
    // disables its boxes one after the other).
    m_lostFocus = old;
    QMetaObject::invokeMethod(this, &ChildWindow::keepFocusInside, Qt::QueuedConnection);
}

void ChildWindow::keepFocusInside()
{
    // The main window (or this window) still holds a focused control: the
    // focus only left with the application (another program, a message box).
    if (m_closeAccepted || !isVisible() || window()->focusWidget())
        return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        QMdiArea* area = frame->mdiArea();
        if (!area || area->currentSubWindow() != frame)
            return;
    }
    focusControlAfter(m_lostFocus && isAncestorOf(m_lostFocus) ? m_lostFocus.data() : this);
}

void ChildWindow::takeFocus()
{
    QWidget* now = QApplication::focusWidget();
    if (now && isAncestorOf(now))
        return;
    QWidget* last = focusWidget();
    if (last && last != this && isAncestorOf(last) && last->isEnabled() && last->isVisibleTo(this)) {
        last->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    focusControlAfter(this);
}

void ChildWindow::focusControlAfter(QWidget* start)
{
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || w->focusProxy() || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()
            || !w->isVisibleTo(this))
            continue;
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
    setFocus(Qt::OtherFocusReason);
}
