#pragma once
// The window side of the master frame: binds a master window's form (the
// buttons cmdAdd, cmdUpdate, cmdDelete, cmdClose and cmdRefresh, the search
// box txtSearch, the list lv1, the entry frame and the boxes) to its
// masters::MasterFrame, shows the frame's state, list and boxes, paints the
// focused box, applies the key filters and turns Enter into Tab. Each master
// window builds its form and hands its controls over in setupFrame.

#include "masters/MasterFrame.h"
#include "ui/ChildWindow.h"
#include "ui/KeyFilter.h"

#include <QMap>
#include <QPointer>

class QAbstractButton;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class MasterWindow : public ChildWindow {
    Q_OBJECT
public:
    explicit MasterWindow(QWidget* parent = nullptr);
    ~MasterWindow() override;

    masters::MasterFrame* frame() const { return m_frame; }
    void openWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override;

    // The back colours of the focused box and of every other typed box.
    static QColor focusColor();
    static QColor idleColor();

protected:
    struct Controls {
        QPushButton* cmdAdd = nullptr;
        QPushButton* cmdUpdate = nullptr;
        QPushButton* cmdDelete = nullptr;
        QPushButton* cmdClose = nullptr;
        QPushButton* cmdRefresh = nullptr;
        QLineEdit* txtSearch = nullptr;
        QTreeWidget* lv1 = nullptr;
        QWidget* entryFrame = nullptr;
    };
    // The standard controls of a master form, found by their names.
    Controls standardControls(QWidget* entryFrame) const;

    // Call once from the constructor, after the form is set up and the
    // boxes are bound. listColumns: the columns of lv1, the key first.
    void setupFrame(masters::MasterFrame* frame, const Controls& controls, const QStringList& listColumns);
    // The box shows and edits the frame's column.
    void bindBox(const QString& column, QLineEdit* box);
    // A box the user types in: painted on focus, filtered key by key.
    void addTypedBox(QLineEdit* box, KeyFilter::Filter filter);

    // The window's load (the frame's open by default).
    virtual void loadFrame(const OpenRequest& request);
    // Shows the frame's state on the buttons and the entry frame.
    virtual void showState();
    // Fills lv1 from the frame's list.
    virtual void fillList();
    // Before a row of the list is loaded over the one being edited: a change
    // typed there is asked about first ("Do you want to Cancel
    // Transaction?"). False when the clerk keeps it; the list then shows the
    // row loaded again.
    bool mayLoadOver();
    // cmdDelete (the frame's delete by default).
    virtual void deleteClicked();
    // Writes the frame's boxes into the controls that differ.
    virtual void pushBoxes();
    // A typed box got the focus: repaint, then select (or not) its text.
    virtual void boxFocused(QLineEdit* box);
    // Keys of a control, seen before the window's Enter-as-Tab; true when
    // the key was taken.
    virtual bool controlKey(QObject* watched, QKeyEvent* event);
    // The box a column is shown in (null when none).
    QLineEdit* boxOf(const QString& column) const { return m_bound.value(column); }
    // Puts the focus where the frame asked for it.
    void applyFocusRequest();
    // Runs one event of the frame, then shows where it left the window.
    template <typename F>
    void run(F&& event)
    {
        event();
        afterEvent();
    }
    virtual void afterEvent();
    void paintBoxesIdle();
    void watchKeys(QWidget* control);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    masters::MasterFrame* m_frame = nullptr;
    Controls m_c;
    QStringList m_listColumns;
    QMap<QString, QLineEdit*> m_bound;
    QList<QLineEdit*> m_typed;
    // Whether a typed box's text is selected when it gets the focus.
    bool m_selectOnFocus = true;
    bool m_pushing = false;
    // A row of the list was chosen by the user (not made current by a fill).
    bool m_rowChosen = false;
    // A click on a row of the list loads it, as a double-click does (for a
    // list that stands beside the boxes).
    bool m_clickLoads = true;

private:
    void focusChanged(QWidget* old, QWidget* now);
    void listDoubleClicked();
    void closeClicked();
    bool m_placed = false;
    QSize m_formSize;
    bool m_inFocusChange = false;
};
