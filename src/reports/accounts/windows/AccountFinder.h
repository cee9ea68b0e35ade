#pragma once
// The account finder list: as the user types into a window's name box, the
// accounts outside the stock group whose names begin with the text show in
// this list beside it; a double-click or Enter in the list takes the account
// into the window's id and name boxes.
//
// The window places the list (a QTreeWidget in its form, promoted to this
// class), attaches its two boxes and passes its keys through handleKey from
// its key preview. A typed * or ? keeps its wildcard meaning; every other
// character, a quote included, is literal.

#include <QTreeWidget>

class QLineEdit;
class QKeyEvent;

class AccountFinder : public QTreeWidget {
    Q_OBJECT
public:
    explicit AccountFinder(QWidget* parent = nullptr);

    // owner: the window whose tab order Enter follows;
    // nextAfterEmptyEnter: the box an Enter in the empty name box moves the
    // focus to (the window's Enter then moves on from it);
    // backspaceToName: Backspace in the list returns the focus to the name box.
    void attach(QWidget* owner, QLineEdit* nameBox, QLineEdit* idBox, QWidget* nextAfterEmptyEnter, bool backspaceToName = false);
    // Width of the name column, in pixels.
    void setNameWidth(int pixels);

    // The finder's keys; true when the key was consumed (the window's own
    // handling of Enter then does not run).
    bool handleKey(QKeyEvent* key);

    // Fills the list from the name box's text, shows it and says so.
    void refill();
    // Takes the selected row into the window (Enter or double-click).
    void choose();

    inline static const QString kNoItemMessage = QStringLiteral("No Item to Select...!");

signals:
    // The name box changed: the window empties its main list.
    void nameChanged();
    // An account was taken: the window enables its OK and Print.
    void chosen(qint64 accountId, const QString& name);

private:
    QWidget* m_owner = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_id = nullptr;
    QWidget* m_nextAfterEmptyEnter = nullptr;
    bool m_backspaceToName = false;
};
