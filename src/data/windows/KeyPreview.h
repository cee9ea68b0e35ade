#pragma once
// The company windows see every key before their controls do: Enter moves
// the focus to the next control as Tab does (on a push button it presses
// the button), Esc presses the window's cancel button, and a window may take
// further keys of its own first.

#include <QObject>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QWidget;

class KeyPreview : public QObject {
    Q_OBJECT
public:
    // Returns true when the window consumed the key.
    using Handler = std::function<bool(QKeyEvent*)>;

    // Installs on the window and every control in it. cancel may be null.
    static void install(QWidget* window, QAbstractButton* cancel, Handler own = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyPreview(QWidget* window, QAbstractButton* cancel, Handler own);
    QWidget* m_window;
    QAbstractButton* m_cancel;
    Handler m_own;
};

// Closes a window shown inside the main window (its frame) or on its own.
void closeChildWindow(QWidget* window);
