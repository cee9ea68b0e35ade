#include "ui/ChildWindow.h"

#include "platform/MessageBox.h"

#include <QCloseEvent>

ChildWindow::ChildWindow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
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
    event->accept();
}
