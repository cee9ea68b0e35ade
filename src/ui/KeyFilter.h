#pragma once
// Applies one of the key-press filters to a text box: a typed character whose
// code the filter sets to 0 never reaches the box. Enter and Escape are not
// characters a box takes, so they always reach the window's own handlers.
//
// The filter acts on characters only. Editing shortcuts (select all, copy,
// paste, cut, undo, redo, and any other Ctrl combination) always reach the
// box. Text that arrives otherwise than by a key - pasted by a shortcut or the
// box's menu, dropped, or pasted with the middle button - passes the same
// filter as typed text: when one of its characters would be refused as a
// typed one, the whole text is refused and the box stays as it was.
//
// An amount box (SelectOnFocus) selects its text whenever the focus arrives,
// by code, by Tab or by a click, so that what is typed next replaces it.

#include <QObject>

class QWidget;

class KeyFilter : public QObject {
    Q_OBJECT
public:
    using Filter = int (*)(int);
    enum class Focus {
        Keep,        // the box's own behaviour on focus
        SelectAll,   // amount boxes: the text is selected when the focus arrives
    };
    // Installs the filter on the box; the filter object is owned by the box.
    static void install(QWidget* box, Filter filter, Focus focus = Focus::Keep);

    // True when every character of the text passes the filter.
    static bool passes(Filter filter, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyFilter(QObject* parent, Filter filter, Focus focus) : QObject(parent), m_filter(filter), m_focus(focus) {}
    bool refusesClipboard(bool selection) const;
    Filter m_filter;
    Focus m_focus;
    // The focus has just arrived by a click whose press is still to come.
    bool m_clickFocus = false;
};
