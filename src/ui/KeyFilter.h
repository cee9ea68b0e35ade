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
//
// A money box (installAmount) holds whole paise: a typed character, a paste
// or a drop that would leave more than two digits after the decimal point is
// refused as a whole and the box stays as it was, so no figure is ever worked
// out from a third decimal the clerk meant or did not mean. Every box of a
// window that takes an amount of money is installed so; boxes of rates,
// percentages, quantities and numbers are not.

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
    // Installs the filter on a money box, which besides takes no third
    // decimal.
    static void installAmount(QWidget* box, Filter filter, Focus focus = Focus::Keep);

    // The most digits a money box takes after its decimal point.
    static constexpr int kPaiseDigits = 2;
    // True when the text has at most kPaiseDigits digits after its decimal
    // point (or none).
    static bool inPaise(const QString& text);

    // True when every character of the text passes the filter.
    static bool passes(Filter filter, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyFilter(QObject* parent, Filter filter, Focus focus, bool paise)
        : QObject(parent), m_filter(filter), m_focus(focus), m_paise(paise)
    {
    }
    bool refusesClipboard(bool selection) const;
    // True when the text put in at the position (or over the selection when
    // position is -1) would leave a money box with a third decimal.
    bool refusesInserted(QWidget* box, const QString& inserted, int position = -1) const;
    Filter m_filter;
    Focus m_focus;
    bool m_paise = false;
    // The focus has just arrived by a click whose press is still to come.
    bool m_clickFocus = false;
};
