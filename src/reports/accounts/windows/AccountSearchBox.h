#pragma once
// The account search box of the report windows about one account (the
// account statement, the cash and bank books): a name box, the account-id
// box, a pop-up list and the window's OK button, all controls of the
// window's form. Every change of the name box (typed, or written by the
// program) searches the accounts of the window's group set whose name
// begins with the text and shows them in the pop-up list; a pick writes the
// account's id and name into the two boxes, hides the list and enables OK.
// The id box is written only by a pick; typing afterwards keeps the account
// picked last.
//
// Keys (the window's KeyPreview hands them to handleKey first): Down in the
// name box moves into a shown pop-up list; Enter in an empty name box lists
// every account of the set and puts the focus on the id box (from where the
// window's Enter moves on); Enter in the list picks, as a double-click does;
// Backspace in the list returns to the name box, or does nothing, as the
// window chooses. Quote characters are never typed into the name box.

#include <QList>
#include <QObject>
#include <QString>

class QAbstractButton;
class QKeyEvent;
class QLineEdit;
class QTreeWidget;

namespace accountreports {

class AccountSearchBox : public QObject {
    Q_OBJECT
public:
    struct Options {
        QList<qint64> groups;           // the group set, taken at any depth
        bool focusNameAfterPick = true; // false: the pick leaves the focus where it is
        bool backspaceToName = true;    // false: Backspace in the list does nothing
    };

    AccountSearchBox(QLineEdit* name, QLineEdit* id, QTreeWidget* popup, QAbstractButton* ok, Options options,
        QObject* parent);

    // The window's key preview calls this first; true when the key was used.
    bool handleKey(QKeyEvent* key);

    // Runs the search with the name box's text and shows the pop-up list.
    void search();
    // Takes the pop-up list's selected entry.
    void pick();
    // Writes a name into the name box without searching.
    void setNameQuietly(const QString& name);

    // The chosen account: the id box's number, 0 when none is chosen.
    qint64 accountId() const;
    bool hasAccount() const;

signals:
    // The name box changed (the window empties its list).
    void nameChanged();
    // An account was picked.
    void picked(qint64 accountId);

private:
    QLineEdit* m_name;
    QLineEdit* m_id;
    QTreeWidget* m_popup;
    QAbstractButton* m_ok;
    Options m_options;
};

} // namespace accountreports
