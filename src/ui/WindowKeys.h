#pragma once
// The keys a window sees before its controls do: Enter moves the focus to the
// next control as Tab does (in a date box too, which would take a Tab for its
// own sections), Esc presses the window's cancel button, and a window may take
// further keys of its own first. Also the two frame helpers
// every window inside the main window uses.

#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QMdiArea;
class QWidget;

class KeyPreview : public QObject {
    Q_OBJECT
public:
    // Returns true when the window consumed the key.
    using Handler = std::function<bool(QKeyEvent*)>;

    enum class Enter {
        MoveOnOrClick, // Enter on a push button presses it; elsewhere it moves on
        MoveOn,        // Enter always moves on, also from a push button
        Ignore,        // Enter is left to the controls
    };

    // Installs on the window and every control in it. cancel may be null.
    static void install(QWidget* window, QAbstractButton* cancel, Handler own = {},
        Enter enter = Enter::MoveOnOrClick);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyPreview(QWidget* window, QAbstractButton* cancel, Handler own, Enter enter);
    QWidget* m_window;
    QAbstractButton* m_cancel;
    Handler m_own;
    Enter m_enter;
};

// The Alt keys of the window in front of a main window's work area come
// before the main window's own: Alt and a letter that is the mnemonic of an
// enabled, shown button of that window presses the button (and of a label,
// puts the focus on the label's box), even where a menu of the menu bar has
// the same letter; a date being typed is judged first, and a refused date
// keeps the key from acting. Letters the window does not use reach the menu
// bar as before; an Alt key that nothing takes types nothing (the control
// gets the key without its letter). Installed on the application by the main
// window.
class ChildWindowMnemonics : public QObject {
    Q_OBJECT
public:
    ChildWindowMnemonics(QMdiArea* area, QWidget* mainWindow);

    // The control of the window whose mnemonic is the key; null when none.
    static QWidget* mnemonicTarget(QWidget* window, const QKeyEvent* key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool typesNothing(QObject* watched, QKeyEvent* key);
    QMdiArea* m_area;
    QWidget* m_main;
    int m_swallow = 0; // the key press that follows a mnemonic already acted on
};

// Moves the focus from the control that has it to the next control of the
// window's tab order (enabled, shown, taking Tab), when that control is inside
// the window; a date box is left, not stepped through its sections.
void MoveFocusOn(QWidget* window);
// After a refusal's message: the focus on the box the refusal names, its text
// selected so that the clerk's next typing replaces it (a date box: its day
// section; an editable combo: its text). The selection holds whenever the
// window takes the focus back from the message box, at once or when it is
// activated again.
void FocusRefusedBox(QWidget* box);
// Closes a window shown inside the main window (its frame) or on its own.
void closeChildWindow(QWidget* window);
// Moves a window (or its frame inside the main window) to the position; a
// frame that would then reach past the main window's work area is made
// smaller, so that all of it stays in sight.
void placeChildWindow(QWidget* window, QPoint position);
// Shows the window's frame inside the main window with no title bar, fixed at
// the size of its form, at the position (the window draws its own border);
// never larger than the work area.
void showAsFixedPanel(QWidget* window, QSize formSize, QPoint position);
// Sizes a window's frame inside the main window so that the window gets the
// size of its form (when one is given), but no more than the work area has
// room for, and centres it in the work area. A window with a place of its
// own moves there as it first shows.
void sizeChildWindow(QWidget* window, QSize formSize);
