#pragma once
// Keyboard, mouse, scrolling, tool tips and in-cell editing of the grid.
//
// The grid owns one GridInput and hands it its input events; GridInput keeps
// the state of the keys, the pointer and the edit in progress, and changes
// the grid only through the grid's public members (its model, its layout,
// its painting requests and its signals). The painting reads back what it
// shows of that state (the hovered and pressed header, the pressed button
// cell) through the const members below.

#include <QElapsedTimer>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

class RudoDura;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;
class QRect;
class QTimer;
class QWheelEvent;
class QWidget;

namespace grid {

class GridModel;
class GridLayout;

class GridInput : public QObject {
public:
    // Makes the editor box and the tool-tip window as children of the grid.
    explicit GridInput(RudoDura& grid);
    ~GridInput() override;
    GridInput(const GridInput&) = delete;
    GridInput& operator=(const GridInput&) = delete;

    // --- Events the grid forwards --------------------------------------------
    void keyPressEvent(QKeyEvent* event);
    void keyReleaseEvent(QKeyEvent* event);
    void mousePressEvent(QMouseEvent* event);
    void mouseMoveEvent(QMouseEvent* event);
    void mouseReleaseEvent(QMouseEvent* event);
    void mouseDoubleClickEvent(QMouseEvent* event);
    void wheelEvent(QWheelEvent* event);
    void enterEvent();
    void leaveEvent();
    void dragEnterEvent(QDragEnterEvent* event);
    void dropEvent(QDropEvent* event);
    // The editor box's keys and double clicks.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Forgets the pointer's drags and presses and drops the edit in progress
    // without writing it (the grid is being emptied).
    void reset();

    // --- Editing --------------------------------------------------------------
    bool UpdateCell(bool bAllowMove);
    void ForceCellEdit(int lNewRow, int lNewCol, bool bBlankCell);
    bool editPending() const { return m_editPending; }
    QLineEdit* editBox() const { return m_txtEdit; }

    // --- Scrolling --------------------------------------------------------------
    void scrollAction(int bar, int code, bool wheel, int trackPosition);
    void autoScrollStep();
    int autoScrollDirection() const { return m_autoScrollDirection; }

    // --- Tool tips ----------------------------------------------------------------
    void toolTipTimeout();
    bool toolTipWaiting() const { return m_toolTipWaiting; }
    QWidget* toolTipWindow() const { return m_toolTip; }

    // --- Pointer and keys -----------------------------------------------------------
    int mouseRow() const { return m_mouseRow; }
    int mouseCol() const { return m_mouseCol; }
    bool mouseInside() const { return m_mouseInside; }
    int mousePointer() const { return m_mousePointer; }
    QPixmap mouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap& icon, const QPoint& hotSpot);
    void setTickSource(std::function<qint64()> tick);
    int lastKeyCode() const { return m_lastKeyCode; }

    // --- What the painting shows ----------------------------------------------------
    int hoverColumn() const { return m_hoverColumn; }
    void clearHoverColumn() { m_hoverColumn = -1; }
    // The header position the left button went down on, and whether the
    // pointer is still on it (the header shows pressed).
    int pressedHeader() const { return m_mouseDownColPosition; }
    bool pressedHeaderShown() const { return m_headerPressedShown; }
    // The header position being swapped or dragged, -1 when none.
    int swapFromPosition() const { return m_swapFromPosition; }
    int dragFromPosition() const { return m_dragFromPosition; }
    // The row on which the left button is held, -1 when none.
    int pressedRow() const { return m_buttonPressed ? m_pressedRow : -1; }

private:
    // Editing.
    bool ToggleEdit(bool bAllowMove);
    void BeginCellEdit(int row, int col);
    void PlaceEditor();
    void cancelEdit();
    void editorFilter(int& keyAscii);

    // Keys.
    // The Shift, Ctrl and Alt of a key or mouse event as the mask 1, 2, 4.
    static int shiftMask(Qt::KeyboardModifiers mods);
    bool handleKeyDown(int keyCode, int shift);
    bool handleKeyPress(int& keyAscii, bool fromEditor);
    void handleKeyUp(int keyCode, int shift);
    void insertRowByKey(bool& redraw);
    void deleteByKey(bool& redraw);
    void spaceKey(bool& handled, bool& redraw);
    void typeAhead(int keyAscii);
    int PageUpTopRow(int from) const;

    // Mouse.
    void mouseDown(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    void clickHandler();
    void doubleClickHandler();
    void headerPress(int c);
    void headerMoveSteps(int button, double y);
    bool dragSteps(double x, double y);
    void resizeZones(double x, double y);
    void headerRelease(int c, int r, int shift);
    void DragAutoScroll(int direction);
    void SetHandPointer(bool on);
    void setMousePointer(int pointer);

    // Tool tips.
    void ScheduleToolTip(int r, int p);
    void ShowCellToolTip(int r, int p);
    void cancelToolTip();
    void hideToolTip();
    void setToolTipContents(const QString& text, int flags, const QRect& textRect);

    RudoDura& g;
    GridModel& m;
    GridLayout& L;

    // Constituent controls.
    QLineEdit* m_txtEdit = nullptr;
    QWidget* m_toolTip = nullptr;
    QTimer* m_autoScrollTimer = nullptr;
    QTimer* m_toolTipTimer = nullptr;
    std::function<qint64()> m_tick;
    QElapsedTimer m_clock;

    // Editing.
    bool m_editPending = false;
    int m_editRow = -1;
    int m_editCol = -1;
    QPointer<QWidget> m_editParent; // where a bound control came from
    bool m_committing = false;
    bool m_beginning = false;
    bool m_editOpenedByClick = false;

    // Keys.
    int m_lastKeyCode = 0;
    int m_shiftState = 0;
    bool m_keyHandled = false;
    QString m_typeAheadText;
    qint64 m_typeAheadTick = -100000;

    // Mouse.
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    int m_mouseDownRow = -1;
    int m_mouseDownX = 0;
    bool m_pressPending = false;
    bool m_mouseInside = false;
    bool m_buttonPressed = false; // a left press on an unlocked row is held
    int m_pressedRow = -1;
    int m_autoScrollDirection = 0;
    int m_mousePointer = 0;
    QPixmap m_mouseIcon;
    QPoint m_mouseIconHotSpot{-1, -1};
    bool m_inDoubleClick = false;
    bool m_clickArmed = false;
    int m_hoverColumn = -1;
    int m_mouseDownColPosition = -1;
    bool m_headerPressedShown = false;
    int m_swapFromPosition = -1;
    int m_dragFromPosition = -1;
    int m_resizeColPosition = -1;
    int m_resizeRow = -1;
    int m_resizeStartX = 0;
    int m_resizeStartY = 0;
    bool m_mouseMoveBusy = false;

    // Tool tip.
    bool m_toolTipWaiting = false;
    bool m_toolTipCancelled = false;
};

} // namespace grid
