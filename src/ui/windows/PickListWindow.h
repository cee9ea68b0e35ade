#pragma once
// What the three pick lists (case search, party finder, narration viewer)
// share: the window that asked, its caller code and the further values it
// handed over (OpenRequest::extra), taken from the open request and replaced
// when another window asks while the list is open; a
// frame without a title bar at the top left of the main window's work area;
// the keys of the list and the search boxes; the row the user chose.
//
// The asking window is held in a QPointer: when it has closed by the time a
// row is chosen, the pick list writes nothing and closes.

#include "ui/ChildWindow.h"

#include <QList>
#include <QPointer>
#include <QSize>

class QAbstractButton;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class PickListWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit PickListWindow(QWidget* parent = nullptr);

    void openWith(const OpenRequest& request) override;
    // Another window asks while the list is open: it becomes the one answered.
    void reopenWith(const OpenRequest& request) override;

    QWidget* caller() const { return m_caller.data(); }
    int callerCode() const { return m_callerCode; }
    const QVariantMap& callerExtra() const { return m_callerExtra; }

    // Hands the selected row to the asking window (double-click, Enter or
    // Space on the list, OK where it chooses).
    virtual void choose() = 0;

protected:
    struct Keys {
        bool enterAsTab = false;         // Enter anywhere moves to the next control (and on the list also chooses)
        bool backspaceToSearch = false;  // Backspace on the list returns to the first search box
    };
    // Called by the window after setupUi. cancel: the button Escape presses
    // (none: Escape does nothing).
    void setUpPickList(QTreeWidget* list, const QList<QLineEdit*>& searchBoxes, QAbstractButton* cancel, Keys keys);

    // The selected row; none when the list is empty or no row is selected.
    QTreeWidgetItem* selectedRow() const;
    // Makes the first row the selected one (after a fill).
    void selectFirstRow();
    // Puts the text into the first search box when it differs from what is there
    // (a change of the box searches again).
    void putSearchText(const OpenRequest& request);
    // Closes the pick list (its frame inside the main window).
    void closePickList();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_caller;
    int m_callerCode = 0;
    QVariantMap m_callerExtra;
    QTreeWidget* m_list = nullptr;
    QList<QLineEdit*> m_boxes;
    QPointer<QAbstractButton> m_cancel;
    Keys m_keys;
    bool m_framed = false;
    QSize m_formSize;  // the size the form was designed with
};
