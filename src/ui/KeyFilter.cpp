#include "ui/KeyFilter.h"

#include <QKeyEvent>
#include <QWidget>

void KeyFilter::install(QWidget* box, Filter filter)
{
    box->installEventFilter(new KeyFilter(box, filter));
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    int code = 0;
    // Delete edits the box without being a typed character (some keyboards
    // still send it with the text 127).
    if (key->key() == Qt::Key_Delete)
        return false;
    if (key->key() == Qt::Key_Backspace)
        code = 8;
    else if (text.size() == 1)
        code = text.at(0).unicode();
    else
        return false; // navigation and function keys carry no character
    if (code == 13 || code == 27 || code == 9)
        return false;
    return m_filter(code) == 0;
}
