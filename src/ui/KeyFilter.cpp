#include "ui/KeyFilter.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

namespace {

bool isEditingShortcut(const QKeyEvent* key)
{
    for (const auto standard : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut,
             QKeySequence::Undo, QKeySequence::Redo})
        if (key->matches(standard))
            return true;
    // Any other Ctrl combination is a command of the box or the window, not
    // a character.
    return key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

QString mimeText(const QMimeData* data)
{
    return data && data->hasText() ? data->text() : QString();
}

} // namespace

void KeyFilter::install(QWidget* box, Filter filter, Focus focus)
{
    box->installEventFilter(new KeyFilter(box, filter, focus, false));
}

void KeyFilter::installAmount(QWidget* box, Filter filter, Focus focus)
{
    box->installEventFilter(new KeyFilter(box, filter, focus, true));
}

bool KeyFilter::inPaise(const QString& text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return true;
    int digits = 0;
    for (qsizetype i = point + 1; i < text.size() && text.at(i).isDigit(); ++i)
        ++digits;
    return digits <= kPaiseDigits;
}

bool KeyFilter::refusesInserted(QWidget* box, const QString& inserted, int position) const
{
    auto* edit = qobject_cast<QLineEdit*>(box);
    if (!m_paise || !edit)
        return false;
    QString after = edit->text();
    if (position >= 0) {
        after.insert(position, inserted);
    } else if (edit->hasSelectedText()) {
        after.replace(edit->selectionStart(), edit->selectedText().size(), inserted);
    } else {
        after.insert(edit->cursorPosition(), inserted);
    }
    return !inPaise(after);
}

bool KeyFilter::passes(Filter filter, const QString& text)
{
    for (const QChar c : text)
        if (filter(c.unicode()) == 0)
            return false;
    return true;
}

bool KeyFilter::refusesClipboard(bool selection) const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (selection && !clipboard->supportsSelection())
        return false;
    const QString text = clipboard->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
    // A money box refuses a paste whose text alone carries a third decimal
    // here; where it lands is judged with the box's text (refusesInserted).
    return !passes(m_filter, text) || (m_paise && !inPaise(text));
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Delete edits the box without being a typed character (some keyboards
        // still send it with the text 127); Backspace is the filter's code 8.
        if (key->key() == Qt::Key_Delete)
            return false;
        if (key->key() == Qt::Key_Backspace)
            return m_filter(8) == 0;
        if (key->matches(QKeySequence::Paste))
            return refusesClipboard(false)
                || refusesInserted(box, QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        if (isEditingShortcut(key))
            return false;
        const QString text = key->text();
        int code = 0;
        if (text.size() == 1)
            code = text.at(0).unicode();
        else
            return false; // navigation and function keys carry no character
        if (code == 13 || code == 27 || code == 9)
            return false;
        // Other control characters are commands, not text the box takes.
        if (code < 32 || code == 127)
            return false;
        return m_filter(code) == 0 || refusesInserted(box, text);
    }
    case QEvent::ContextMenu: {
        auto* edit = qobject_cast<QLineEdit*>(box);
        if (!edit
            || !(refusesClipboard(false)
                || refusesInserted(box, QGuiApplication::clipboard()->text(QClipboard::Clipboard))))
            return false;
        // The box's own menu, with Paste off while the clipboard holds text
        // the box refuses.
        QMenu* menu = edit->createStandardContextMenu();
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("edit-paste"))
                action->setEnabled(false);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString dropped = mimeText(drop->mimeData());
        auto* edit = qobject_cast<QLineEdit*>(box);
        const int at = edit ? edit->cursorPositionAt(drop->position().toPoint()) : -1;
        if (passes(m_filter, dropped) && !(m_paise && !inPaise(dropped)) && !refusesInserted(box, dropped, at))
            return false;
        drop->ignore();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // The middle button pastes the selection where the system has one.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::MiddleButton)
            return false;
        if (refusesClipboard(true))
            return true;
        auto* edit = qobject_cast<QLineEdit*>(box);
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return edit && clipboard->supportsSelection()
            && refusesInserted(box, clipboard->text(QClipboard::Selection),
                edit->cursorPositionAt(mouse->position().toPoint()));
    }
    case QEvent::MouseButtonPress: {
        // The click that brought the focus (given before the press reaches
        // the box) selects the text instead of placing the cursor.
        if (!m_clickFocus)
            return false;
        m_clickFocus = false;
        auto* edit = qobject_cast<QLineEdit*>(box);
        if (!edit || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !edit->hasFocus())
            return false;
        edit->selectAll();
        return true;
    }
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back from a message box or a popup keeps what was selected.
        if (m_focus == Focus::SelectAll && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (auto* edit = qobject_cast<QLineEdit*>(box))
                edit->selectAll();
            m_clickFocus = reason == Qt::MouseFocusReason;
        }
        return false;
    }
    case QEvent::FocusOut:
        m_clickFocus = false;
        return false;
    default:
        return false;
    }
}
