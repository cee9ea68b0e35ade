// The mouse over the grid: presses, moves and releases on the rows and the
// column headers (selection, check boxes, buttons, header sorting, swapping,
// dragging and resizing), clicks, the drag auto-scroll, the pointer shapes,
// entering and leaving, and files dropped on a cell.

#include "ui/grid/GridInput.h"

#include "ui/grid/GridText.h"
#include "ui/grid/RudoDura.h"

#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <algorithm>

using namespace grid;

namespace {

// Maps one Qt button to the code used throughout the handlers: 1 left, 2 right, 4 middle. Any
// other button gives 0, for which mouseDown skips all row and header work but still emits
// MouseDown.
int buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// Combines the held buttons with the same values as buttonCode. With left and right held the
// result is 3, so mouseMove, which tests for exactly 1 or 0, then neither drags nor looks for
// resize borders.
int buttonsMask(Qt::MouseButtons bs)
{
    int m = 0;
    if (bs & Qt::LeftButton)
        m |= 1;
    if (bs & Qt::RightButton)
        m |= 2;
    if (bs & Qt::MiddleButton)
        m |= 4;
    return m;
}

} // namespace

// ---------------------------------------------------------------------------
// Entering and leaving

void GridInput::enterEvent()
{
    // The flag pairs MouseEnter with MouseLeave. mouseMoveEvent may already have set it and
    // emitted the signal, and then nothing is repeated here.
    if (!m_mouseInside) {
        m_mouseInside = true;
        emit g.MouseEnter();
    }
}

void GridInput::leaveEvent()
{
    if (m_mouseInside) {
        m_mouseInside = false;
        hideToolTip();
        // SetHandPointer(false) gives up the hand pointer alone; the call after it also clears a
        // resize pointer left over from a border.
        SetHandPointer(false);
        setMousePointer(0);
        m_hoverColumn = -1;
        g.update();
        emit g.MouseLeave();
    }
}

// ---------------------------------------------------------------------------
// Presses, moves and releases

void GridInput::mousePressEvent(QMouseEvent* event)
{
    // Positions are made relative to the client origin before they reach the layout, which is why
    // a y below 0 later means "above the client area".
    const QPointF p = event->position() - QPointF(g.clientOrigin());
    // Arms the click that the matching release may complete. Qt sends a double-click event in
    // place of the second press, so that second press never arms one.
    m_clickArmed = true;
    m_inDoubleClick = false;
    mouseDown(buttonCode(event->button()), shiftMask(event->modifiers()), p.x(), p.y());
    event->accept();
}

void GridInput::mouseMoveEvent(QMouseEvent* event)
{
    // Move events also arrive from outside the widget while a button is held, so entering is
    // recognised here only once the pointer is really within the grid's rectangle.
    if (!m_mouseInside && g.rect().contains(event->position().toPoint())) {
        m_mouseInside = true;
        emit g.MouseEnter();
    }
    const QPointF p = event->position() - QPointF(g.clientOrigin());
    mouseMove(buttonsMask(event->buttons()), shiftMask(event->modifiers()), p.x(), p.y());
    event->accept();
}

void GridInput::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = event->position() - QPointF(g.clientOrigin());
    // mouseUp runs before the click test is acted on, so handlers see MouseUp first, then Click
    // and CellClick. The rectangle test uses the raw widget position, not the shifted one.
    mouseUp(buttonCode(event->button()), shiftMask(event->modifiers()), p.x(), p.y());
    const bool click = m_clickArmed && !m_inDoubleClick && event->button() == Qt::LeftButton
        && g.rect().contains(event->position().toPoint());
    m_clickArmed = false;
    m_inDoubleClick = false;
    if (click)
        clickHandler();
    event->accept();
}

void GridInput::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Makes the release that ends the double click skip clickHandler. mouseDown is not called
    // here, so m_mouseDownRow still tells where the first press landed.
    m_inDoubleClick = true;
    if (event->button() == Qt::LeftButton)
        doubleClickHandler();
    event->accept();
}

// Handles a press in a fixed order: commit the pending edit, apply check boxes or selection, move
// the current cell, repaint, then emit SelectionChanged and finally MouseDown. Left presses may
// also start a header action or a drag; the other buttons just select the row.
void GridInput::mouseDown(int button, int shift, double x, double y)
{
    hideToolTip();
    cancelToolTip();
    m.rowMoveBlocked = false;
    m.colMoveBlocked = false;
    m_shiftState = shift;
    bool selChanged = false;
    if (button != 0 && m.hasRows()) {
        g.syncGeometry();
        m_lastKeyCode = 0;
        m_autoScrollDirection = 0;
        m_autoScrollTimer->stop();
        const int c = L.columnAtX(x);
        // A row border found by resizeZones wins over the row under the pointer, because a pointer
        // a few pixels below the border is already over the next row.
        const int r = m_resizeRow != -1 ? m_resizeRow : L.rowAtY(y);
        m_mouseDownX = roundEven(x);
        bool redraw = false;
        if (button == 1) {
            const GridRow* pressed = m.row(r);
            if (pressed && testFlag(pressed->flags, RowFlagLocked)) {
                m.rowMoveBlocked = true;
                m.colMoveBlocked = true;
                return; // no event at all for a press on a locked row
            }
            // The value -1 marks a press outside the rows. dragSteps, mouseUp and both click
            // handlers read it later to tell a header gesture from a row gesture.
            m_mouseDownRow = r;
            m_pressPending = true;
            if (r != -1) {
                m_buttonPressed = true;
                m_pressedRow = r;
            }
            if (y < L.metrics.headerHeight) {
                // UpdateCell gets its chance before anything moves. If it returns false, the check
                // box, the selection and the current cell stay as they are, although MouseDown is
                // still emitted.
                headerPress(c);
            } else if (r != -1 && UpdateCell(false)) {
                if (x <= L.rowNumberWidth + 15 && m.p.RowCheckBoxes) {
                    // Dropping the pending press keeps a later move from turning into a selection
                    // drag. This branch also leaves the row selection and the current cell
                    // untouched.
                    m_pressPending = false;
                    GridRow* row = m.row(r);
                    setFlag(row->flags, RowFlagChecked, !testFlag(row->flags, RowFlagChecked));
                    emit g.RowCheckedChanged(r);
                    redraw = true;
                } else {
                    const int col = m.columnAt(c);
                    if (col >= 0 && m.columns.at(col).dataType == TypeBoolean && g.CanEdit()) {
                        const QRect box = L.cellPartRect(r, c, L.rowTop(r, L.scrollValue(Vertical)), PartCheckBox);
                        const int size = L.metrics.checkBoxSize;
                        // The hit area is a square of checkBoxSize from the top left corner of the
                        // part's rectangle, edges included. A press elsewhere in the cell just
                        // selects the row.
                        if (box.left() <= x && x <= box.left() + size && box.top() <= y && y <= box.top() + size) {
                            redraw = true;
                            bool cancel = false;
                            // Both signals share the cancel flag, so a handler of either one can
                            // stop the change. Nothing is written to the cell until AfterEdit has
                            // returned.
                            emit g.BeforeEdit(r, col, cancel);
                            if (!cancel) {
                                GridCell* cell = m.cell(r, col);
                                const bool value = cell && !testFlag(cell->flags, CellFlagChecked);
                                QString text = booleanText(value);
                                emit g.AfterEdit(r, col, text, cancel);
                                // The cell is looked up again because a handler of AfterEdit may
                                // have changed the model and left the earlier pointer stale.
                                cell = m.cell(r, col);
                                if (!cancel && cell) {
                                    setFlag(cell->flags, CellFlagChecked, value);
                                    cell->text = booleanText(value);
                                    m.markCellChanged(r, col, true);
                                }
                            }
                        }
                    }
                    // The selection.
                    QVector<bool> before;
                    // A snapshot of the selection from before the change; the Shift branch
                    // compares against it so that extending to an identical range emits no
                    // SelectionChanged.
                    for (int i = 0; i <= m.lastRow; ++i)
                        before << testFlag(m.row(i)->flags, RowFlagSelected);
                    const int ms = m.p.MultiSelect;
                    GridRow* row = m.row(r);
                    // Read before any clearing, since the single-selection Ctrl branch clears the
                    // rows first and then toggles from this old state.
                    const bool wasSelected = testFlag(row->flags, RowFlagSelected);
                    int from = -1;
                    int to = -1;
                    // MultiSelect 2 toggles the pressed row without Ctrl; any other non-zero value
                    // needs Ctrl (mask 2). The other rows keep their state.
                    if (ms == 2 || (ms != 0 && (shift & 2))) {
                        setFlag(row->flags, RowFlagSelected, !wasSelected);
                        selChanged = true;
                    } else if (ms != 0 && (shift & 1)) {
                        m.setRowsSelected(false, from, to);
                        // The range starts at the current row, which has not moved yet because
                        // MoveCurrentCell is called further down. With current row 3, a Shift
                        // press on row 7 selects 3 to 7; with no current row the range starts at
                        // 0.
                        from = m.currentRow < 0 ? 0 : m.currentRow;
                        to = r;
                        m.setRowsSelected(true, from, to);
                        for (int i = 0; i <= m.lastRow; ++i)
                            selChanged |= before.at(i) != testFlag(m.row(i)->flags, RowFlagSelected);
                    } else if (ms != 0) {
                        m.setRowsSelected(false, from, to);
                        setFlag(row->flags, RowFlagSelected, true);
                        selChanged = true;
                    } else if (shift & 2) {
                        m.setRowsSelected(false, from, to);
                        setFlag(row->flags, RowFlagSelected, !wasSelected);
                        selChanged = true;
                    } else if (!wasSelected) {
                        // With MultiSelect 0, a plain press on a row that is already selected
                        // changes nothing and so reports no selection change.
                        m.setRowsSelected(false, from, to);
                        setFlag(row->flags, RowFlagSelected, true);
                        selChanged = true;
                    }
                    if (g.MoveCurrentCell(r, c, false, true))
                        redraw = true;
                }
            }
            const int col = m.columnAt(c);
            // A button column is repainted even when nothing else changed, because the painting
            // shows the button as pressed through pressedRow().
            if (redraw || (col >= 0 && m.columns.at(col).dataType == TypeButton))
                g.repaintNow();
        } else {
            m_mouseDownRow = r;
            const GridRow* row = m.row(r);
            // With multiple selection on, a press of another button on a selected row keeps the
            // whole selection. Otherwise that row becomes the selected one, provided UpdateCell
            // agrees.
            if (row && !(testFlag(row->flags, RowFlagSelected) && m.p.MultiSelect != 0) && UpdateCell(false)) {
                g.MoveCurrentCell(r, c, false, true);
                QVector<bool> before;
                for (int i = 0; i <= m.lastRow; ++i)
                    before << testFlag(m.row(i)->flags, RowFlagSelected);
                int from = -1;
                int to = -1;
                m.setRowsSelected(false, from, to);
                setFlag(m.row(r)->flags, RowFlagSelected, true);
                for (int i = 0; i <= m.lastRow; ++i)
                    selChanged |= before.at(i) != testFlag(m.row(i)->flags, RowFlagSelected);
                g.repaintNow();
            }
        }
    }
    if (selChanged)
        emit g.SelectionChanged();
    int b = button;
    int s = shift;
    double X = x;
    double Y = y;
    emit g.MouseDown(b, s, X, Y);
}

void GridInput::headerPress(int c)
{
    // Pointer 9 means the pointer is on a column border, so the press belongs to a width change
    // and must not also arm sorting, swapping or dragging.
    if (!(m.p.AllowColumnSort || m.p.AllowColumnSwap || m.p.AllowColumnDrag) || m_mousePointer == 9)
        return;
    m_mouseDownColPosition = c;
    if (c >= 0 && m.isColPos(c)) {
        m_headerPressedShown = true;
        g.update();
    }
}

// Tracks the cell under the pointer, then picks one course by the held buttons: a left drag goes
// to dragSteps and, if that declines, to the selection drag; with no button held the resize
// borders are looked up.
void GridInput::mouseMove(int button, int shift, double x, double y)
{
    m.colMoveBlocked = false;
    // Set while resizeZones scans the borders; a move that arrives in the meantime is dropped
    // without a MouseMove signal.
    if (m_mouseMoveBusy)
        return;
    if (m.hasRows()) {
        g.syncGeometry();
        const int c = L.columnAtX(x);
        const int r = L.rowAtY(y);
        // The tool tip restarts when the pointer changes cell, not on each move, so small
        // movements within a cell leave a waiting or visible tip alone.
        if (c != m_mouseCol || r != m_mouseRow) {
            hideToolTip();
            m_mouseCol = c;
            m_mouseRow = r;
            if (r != -1)
                ScheduleToolTip(r, c);
            else
                cancelToolTip();
        }
        if (m.p.AllowColumnSort || m.p.AllowColumnSwap || m.p.AllowColumnDrag)
            headerMoveSteps(button, y);
        if (button == 1) {
            if (!dragSteps(x, y)) {
                // The selection drag.
                bool autoScroll = false;
                // Past the top edge the drag scrolls in direction 1, past the bottom in direction
                // 2. The pending press is required, so a drag begun on a row's check box never
                // scrolls.
                if (y < 0 && m_pressPending) {
                    DragAutoScroll(1);
                    autoScroll = true;
                } else if (y > L.scaleHeight() && m_pressPending) {
                    DragAutoScroll(2);
                    autoScroll = true;
                }
                if (!autoScroll && shift == 0 && m_pressPending && m_mouseRow != -1) {
                    // The first move back inside after auto-scrolling just stops the timer; the
                    // selection follows the pointer again from the next move.
                    if (m_autoScrollDirection == 0) {
                        int from = -1;
                        int to = -1;
                        // The selection is cleared and rebuilt for each step, so dragging back
                        // shrinks it. Pressed on row 2, a pointer on row 5 selects 2 to 5, and
                        // back on row 3 it selects 2 to 3.
                        m.setRowsSelected(false, from, to);
                        if (m.p.MultiSelect != 0) {
                            from = m_mouseDownRow;
                            to = m_mouseRow;
                            m.setRowsSelected(true, from, to);
                        } else {
                            setFlag(m.row(m_mouseRow)->flags, RowFlagSelected, true);
                        }
                        if (g.MoveCurrentCell(m_mouseRow, m_mouseCol, false, true)) {
                            emit g.SelectionChanged();
                            g.repaintNow();
                        }
                    } else {
                        m_autoScrollDirection = 0;
                        m_autoScrollTimer->stop();
                    }
                }
            }
        } else if (button == 0) {
            // Borders are searched with no button held, so the row or column being resized, and
            // its starting offset, stay fixed for the whole drag.
            resizeZones(x, y);
        }
        if (m_mouseRow != -1) {
            const GridCell* cell = m.cell(m_mouseRow, m.columnAt(m_mouseCol));
            // Comes after resizeZones, so a hand cell takes precedence over the row resize
            // pointer. For other cells SetHandPointer(false) leaves pointer 7 in place.
            SetHandPointer(cell && m.cellHandPointer(*cell));
        }
    }
    int b = button;
    int s = shift;
    double X = x;
    double Y = y;
    emit g.MouseMove(b, s, X, Y);
}

void GridInput::headerMoveSteps(int button, double y)
{
    if (m_mouseDownColPosition != -1) {
        // The header looks pressed while the pointer is on the position it went down on. That
        // position is kept, so moving away and back shows it pressed again.
        m_headerPressedShown = m_mouseRow == -1 && m_mouseCol == m_mouseDownColPosition;
        g.update();
    }
    if (button == 0 && m.p.AllowColumnHover) {
        if (y < L.metrics.headerHeight) {
            if (m_mouseCol != m_hoverColumn) {
                m_hoverColumn = m_mouseCol;
                g.update();
            }
        } else if (m_hoverColumn != -1) {
            m_hoverColumn = -1;
            g.update();
        }
    }
}

// Returns true when the left drag belongs to a row resize, a column resize or a press outside the
// rows, and false when it started on a row, which leaves it to the selection drag in mouseMove.
bool GridInput::dragSteps(double x, double y)
{
    if (m_resizeRow != -1) {
        const int h = roundEven(y - m_resizeStartY);
        // A row cannot be dragged down to the default height or below; such moves are swallowed
        // and the last accepted height stays.
        if (h > L.defaultRowHeight) {
            if (GridRow* row = m.row(m_resizeRow)) {
                row->height = h;
                g.repaintNow();
            }
        }
        return true;
    }
    if (m_resizeColPosition != -1) {
        const int w = roundEven(x - m_resizeStartX);
        const int c = m.columnAt(m_resizeColPosition);
        // Widths of 4 pixels or less are ignored, so a column cannot be dragged away to nothing.
        if (w > 4 && c >= 0) {
            GridColumn& col = m.columns[c];
            col.widthPixels = w;
            col.width = float(L.pixelsToUnitsX(w));
            g.repaintNow();
            emit g.ColumnSizeChanged(c, col.moveControl);
            // The editor box is a separate widget and would stay at its old place and size while
            // the column under it changes.
            if (m_editPending)
                PlaceEditor();
        }
        return true;
    }
    if (m_mouseDownRow == -1) {
        if (m_editPending)
            return true;
        auto drag = [this, x](int& from) {
            m_hoverColumn = -1;
            L.headerPass(true);
            // The first move records the start position. From then on the release counts as a swap
            // or drag and no longer as a sorting click, however short the movement was.
            if (m_mouseDownColPosition != -1 && from == -1)
                from = m_mouseDownColPosition;
            // The offset is the whole distance since the press, not since the last move: down at
            // 150 and now at 190 adds 40. It is applied after headerPass, on the left position
            // that stands then.
            if (const int c = m.columnAt(from); c >= 0)
                m.columns[c].left += roundEven(x) - m_mouseDownX;
            g.update();
        };
        if (m.p.AllowColumnSwap)
            drag(m_swapFromPosition);
        if (m.p.AllowColumnDrag)
            drag(m_dragFromPosition);
        return true;
    }
    return false;
}

// Finds the border near the pointer by summing visible widths or heights, and remembers which
// column or row a following left drag will resize. Column borders are looked for off the rows, row
// borders while over a row.
void GridInput::resizeZones(double x, double y)
{
    int pointer = 0;
    if (m_mouseRow == -1 && m.p.AllowColumnResizing) {
        m_mouseMoveBusy = true;
        int E = L.rowNumberWidth;
        m_resizeColPosition = -1;
        const int v = L.scrollValue(Horizontal);
        for (int i = 0; i < m.cols(); ++i) {
            const GridColumn* c = m.columnAtPos(i);
            // Skips positions scrolled out of view but keeps the frozen ones. With FreezeAtCol 0
            // and the scroll value 3, positions 0, 3, 4 and onward are summed, and 1 and 2 are
            // not.
            if ((i < v && i > m.p.FreezeAtCol) || !c || !c->visible)
                continue;
            E += c->widthPixels;
            // The border catches less than 4 pixels on either side. With row numbers 30 wide and a
            // first column of 80, the edge is at 110 and whole positions 107 to 113 hit it.
            if (E - 4 < x && x < E + 4) {
                pointer = 9;
                m_resizeColPosition = i;
                // Stores the pointer position minus the width, so dragSteps gets the new width by
                // one subtraction. Caught at 108 with width 80 this is 28; dragging to 140 gives
                // 112.
                m_resizeStartX = roundEven(x - c->widthPixels);
                break;
            }
        }
        m_mouseMoveBusy = false;
    }
    if (m_mouseRow != -1 && m.p.AllowRowResizing) {
        m_mouseMoveBusy = true;
        int E = L.metrics.headerHeight;
        m_resizeRow = -1;
        for (int r = std::max(0, L.scrollValue(Vertical)); r <= m.lastRow; ++r) {
            const GridRow* row = m.row(r);
            if (!row->visible)
                continue;
            E += row->height;
            if (E - 4 < y && y < E + 4) {
                pointer = 7;
                // Looking 8 pixels higher finds the row that ends at the border from either side
                // of it. With the edge at 120, a pointer at 123 looks at 115, still in the upper
                // row.
                m_resizeRow = L.rowAtY(y - 8);
                const GridRow* above = m.row(m_resizeRow);
                m_resizeStartY = roundEven(y - (above ? above->height : 0));
                break;
            }
        }
        m_mouseMoveBusy = false;
    }
    if (m_mousePointer != pointer)
        setMousePointer(pointer);
}

// Finishes whatever the press began, then clears the gesture state and emits MouseUp. With no
// columns it returns at once without a signal.
void GridInput::mouseUp(int button, int shift, double x, double y)
{
    if (m.cols() == 0)
        return;
    g.syncGeometry();
    if (button == 1) {
        const int c = L.columnAtX(x);
        const int r = L.rowAtY(y);
        const GridRow* released = m.row(r);
        // A release on a locked row clears the selection and the current cell and reports
        // ColumnClick instead of MouseUp.
        if (released && testFlag(released->flags, RowFlagLocked)) {
            m.rowMoveBlocked = true;
            m.colMoveBlocked = true;
            g.SelectedClearAll();
            g.RowColSet(-1, -1);
            emit g.ColumnClick(m.columnAt(c));
            return;
        }
        // Any header or resize gesture is finished by headerRelease wherever the pointer ends up,
        // even over a row; so is a release outside the rows.
        if (m_swapFromPosition != -1 || m_dragFromPosition != -1 || m_resizeColPosition != -1 || m_resizeRow != -1
            || r == -1) {
            headerRelease(c, r, shift);
        } else if (m_mouseDownRow != -1 && m_mouseRow >= 0 && m_mouseCol >= 0) {
            m.lastFoundColumn = m_mouseCol;
            const int col = m.columnAt(m_mouseCol);
            const GridCell* cell = m.cell(m_mouseRow, col);
            if (cell) {
                const QRect box = L.cellPartRect(
                    m_mouseRow, m_mouseCol, L.rowTop(m_mouseRow, L.scrollValue(Vertical)), PartImage);
                const bool onImage = box.left() <= x && x <= box.left() + L.metrics.imageWidth && box.top() <= y
                    && y <= box.top() + L.metrics.imageHeight;
                if (m.cellImage(*cell) != 0) {
                    if (onImage)
                        emit g.CellImageClick(m_mouseRow, col);
                } else if (testFlag(cell->flags, CellFlagWordWrap) && m.p.AllowWordWrap && m.p.ExpandRowImage > 0
                    && onImage) {
                    // The height of a row showing one text line. With an offset of 3 and a text
                    // height of 14 it is 2 * 3 + 14 + 2 = 22. A row of any other height is set to
                    // it; a row already there gets -1 instead.
                    const int oneLine = 2 * m.p.MinVerticalOffset + L.metrics.textHeight + 2;
                    const GridRow* row = m.row(m_mouseRow);
                    if (row && row->height != oneLine)
                        g.setRowHeight(m.currentRow, float(oneLine));
                    else
                        g.setRowHeight(m.currentRow, -1.0f);
                }
            }
            emit g.ColumnClick(col);
        }
        if (r != -1 && m_mouseDownRow == -1) {
            m_headerPressedShown = false;
            g.update();
        }
    }
    m_pressPending = false;
    m_buttonPressed = false;
    if (m_mouseRow >= 0 && m_mouseCol >= 0) {
        const int col = m.columnAt(m_mouseCol);
        if (col >= 0 && m.columns.at(col).dataType == TypeButton) {
            // The pressed state was dropped just above, so this shows the button released before
            // CellButtonClick runs its handlers.
            g.repaintNow();
            emit g.CellButtonClick(m_mouseRow, col);
        }
        if (m_mousePointer == 99) {
            int sh = m_shiftState;
            emit g.CellHandClick(m_mouseRow, m.columnAt(m.currentColPosition), sh);
        }
    } else if (m_mouseDownRow == -1) {
        g.repaintNow();
    }
    // Cleared after headerRelease has used them. m_mouseDownRow is left alone on purpose of the
    // later handlers: clickHandler and doubleClickHandler still need it.
    m_mouseDownColPosition = -1;
    m_swapFromPosition = -1;
    m_dragFromPosition = -1;
    m_resizeColPosition = -1;
    m_autoScrollDirection = 0;
    m_autoScrollTimer->stop();
    if (m_mouseDownRow == -1) {
        m_headerPressedShown = false;
        m_hoverColumn = -1;
        g.update();
    }
    int b = button;
    int s = shift;
    double X = x;
    double Y = y;
    emit g.MouseUp(b, s, X, Y);
    // Stored last: CellHandClick above reported the earlier modifiers, while clickHandler, which
    // runs after mouseUp, picks up those of the release.
    m_shiftState = shift;
}

// Settles the gesture in the order swap, drag, resize, click. Each of the first three returns, so
// a moved or resized header is never sorted as well.
void GridInput::headerRelease(int c, int r, int shift)
{
    const bool onColumn = c >= 0 && m.isColPos(c);
    if (m_swapFromPosition != -1) {
        if (onColumn && m.isColPos(m_swapFromPosition)) {
            // A swap exchanges two positions and leaves the rest: order 0, 1, 2, 3 swapped from 0
            // to 2 becomes 2, 1, 0, 3.
            std::swap(m.columnOrder[m_swapFromPosition], m.columnOrder[c]);
            g.repaintNow();
            emit g.ColumnOrderChanged(c, m_swapFromPosition);
        }
        return;
    }
    if (m_dragFromPosition != -1) {
        if (onColumn && c != m_dragFromPosition && m.isColPos(m_dragFromPosition)) {
            // A drag shifts the columns in between: order 0, 1, 2, 3 dragged from 0 to 2 becomes
            // 1, 2, 0, 3. The target is used as it is after the removal.
            const int moved = m.columnOrder.takeAt(m_dragFromPosition);
            m.columnOrder.insert(c, moved);
            g.RowColSet(-1, m.columnAt(m.lastFoundColumn));
            g.repaintNow();
            emit g.ColumnOrderChanged(c, m_dragFromPosition);
        }
        return;
    }
    if (m_resizeColPosition != -1 || m_resizeRow != -1) {
        // The size itself was already applied during the drag; what remains is to fit the scroll
        // bars to it.
        g.UpdateScrollBars();
        g.repaintNow();
        return;
    }
    if (r != -1)
        return;
    if (onColumn && c == m_mouseDownColPosition) {
        if (m.p.AllowColumnSort) {
            const int clicked = m.columnAt(m_mouseDownColPosition);
            // Ctrl on a header adds a secondary sort and needs an existing primary one; without it
            // the click sorts by this column alone.
            if ((shift & 2) && m.sortColumn != -1) {
                if (m.sortColumn2 != clicked)
                    m.columns[clicked].sortType = 0;
                m.sortColumn2 = m_mouseDownColPosition;
                const int primary = m.sortColumn;
                // The sort fields are compared as column indexes above but hold header positions
                // when Sort is called. With column order 2, 0, 1, primary index 2 becomes position
                // 0.
                m.sortColumn = m.columnPosition(primary);
                g.Sort(-1, m.isColIndex(primary) ? m.columns.at(primary).sortType : -1, -1, -1);
            } else {
                // A different primary column starts with sortType 0 and drops the secondary sort.
                // Clicking the same column again keeps both, and the secondary type is passed on
                // to Sort.
                if (m.sortColumn != clicked) {
                    m.columns[clicked].sortType = 0;
                    m.sortColumn2 = -1;
                }
                const int t2 = m.isColIndex(m.sortColumn2) ? m.columns.at(m.sortColumn2).sortType : -1;
                m.sortColumn = m_mouseDownColPosition;
                g.Sort(-1, -1, -1, t2);
            }
            g.RowColSet(-1, m.columnAt(m_mouseDownColPosition));
        } else {
            m_hoverColumn = -1;
            g.update();
        }
    }
    if (onColumn)
        emit g.ColumnClick(m.columnAt(c));
}

void GridInput::clickHandler()
{
    const GridRow* row = m.row(m_mouseRow);
    // Bit 8 of EditTrigger opens the editor on a click, bit 16 on a double click; locked rows take
    // neither.
    if (row && !testFlag(row->flags, RowFlagLocked) && (m.p.EditTrigger & 8)) {
        const bool wasEditing = m_editPending;
        ToggleEdit(false);
        // True just when this click opened the edit, not when one was already in progress.
        m_editOpenedByClick = !wasEditing && m_editPending;
    }
    if (m_mouseDownRow != -1) {
        emit g.Click();
        int sh = m_shiftState;
        emit g.CellClick(m_mouseRow, m_mouseCol, sh);
    }
}

void GridInput::doubleClickHandler()
{
    const GridRow* row = m.row(m_mouseRow);
    if (row && !testFlag(row->flags, RowFlagLocked) && (m.p.EditTrigger & 16)) {
        m_lastKeyCode = 113;
        ToggleEdit(false);
    }
    // After a press outside the rows, a double click on a column border fits the column width and
    // DblClick is not emitted.
    if (m_mouseDownRow == -1) {
        if (m_mousePointer == 9 && m.p.AllowColumnResizing)
            g.ColWidthAutoSize(m.columnAt(m_mouseCol));
    } else {
        emit g.DblClick();
    }
}

void GridInput::DragAutoScroll(int direction)
{
    m_autoScrollDirection = direction;
    // Starting a running QTimer restarts its interval, so steady pointer movement outside the grid
    // would otherwise keep postponing the scroll step.
    if (!m_autoScrollTimer->isActive())
        m_autoScrollTimer->start();
}

// Scrolls by one row found from the edge of the view and carries the selection along. At the end
// of the scroll range it stops the timer but keeps the direction, which mouseMove clears once the
// pointer is back inside.
void GridInput::autoScrollStep()
{
    const int d = m_autoScrollDirection;
    if (d == 0 || !m.hasRows()) {
        m_autoScrollTimer->stop();
        return;
    }
    g.syncGeometry();
    if (d == 1) {
        const int v = L.scrollValue(Vertical);
        if (v <= L.scrollMin(Vertical)) {
            m_autoScrollTimer->stop();
            return;
        }
        // findPreviousRow is given no start row, so the current row is first put at the top of the
        // view.
        m.currentRow = v;
        L.setScrollValue(Vertical, m.findPreviousRow(1, 0));
        const int nv = L.scrollValue(Vertical);
        if (m.p.MultiSelect != 0) {
            if (GridRow* row = m.row(nv))
                setFlag(row->flags, RowFlagSelected, true);
        } else {
            m.currentRow = nv;
            int from = -1;
            int to = -1;
            m.setRowsSelected(false, from, to);
            setFlag(m.row(nv)->flags, RowFlagSelected, true);
        }
    } else {
        const int v = L.scrollValue(Vertical);
        if (v >= L.scrollMax(Vertical)) {
            m_autoScrollTimer->stop();
            return;
        }
        const int n = L.rowsPerPage();
        m.currentRow = v;
        L.setScrollValue(Vertical, m.findNextRow(1, 0));
        const int nv = L.scrollValue(Vertical);
        if (m.p.MultiSelect != 0) {
            int from = nv;
            // The whole page below the new top row is selected, cut off at the last row: top 10, 8
            // rows per page and last row 15 give 10 to 15.
            int to = std::min(nv + n, m.lastRow);
            m.setRowsSelected(true, from, to);
        } else {
            // In single selection the current row becomes the last one on the page; the clamp
            // covers a page reaching past the end, so 10 + 8 - 1 = 17 becomes 15 when that is the
            // last row.
            m.currentRow = std::clamp(nv + n - 1, 0, m.lastRow);
            int from = -1;
            int to = -1;
            m.setRowsSelected(false, from, to);
            setFlag(m.row(m.currentRow)->flags, RowFlagSelected, true);
        }
    }
    emit g.RowColChanged();
    emit g.SelectionChanged();
    emit g.Scroll();
    g.repaintNow();
}

void GridInput::SetHandPointer(bool on)
{
    if (on) {
        // Without an icon the pointer never becomes 99, and mouseUp then emits no CellHandClick,
        // since it tests for that value.
        if (!m_mouseIcon.isNull() && m_mousePointer != 99)
            setMousePointer(99);
    } else if (m_mousePointer == 99) {
        setMousePointer(0);
    }
}

void GridInput::setMouseIcon(const QPixmap& icon, const QPoint& hotSpot)
{
    m_mouseIcon = icon;
    m_mouseIconHotSpot = hotSpot;
    // A hand pointer already showing is set again to pick up the new icon, or dropped if the icon
    // is null.
    if (m_mousePointer == 99)
        setMousePointer(icon.isNull() ? 0 : 99);
}

void GridInput::setMousePointer(int pointer)
{
    // The number is state as well as a shape: headerPress and doubleClickHandler test for 9 and
    // mouseUp for 99, so the cursor must not be changed behind this method's back.
    m_mousePointer = pointer;
    switch (pointer) {
    case 7: g.setCursor(Qt::SizeVerCursor); break;
    case 9: g.setCursor(Qt::SizeHorCursor); break;
    case 99: g.setCursor(QCursor(m_mouseIcon, m_mouseIconHotSpot.x(), m_mouseIconHotSpot.y())); break;
    default: g.unsetCursor(); break;
    }
}

void GridInput::dragEnterEvent(QDragEnterEvent* event)
{
    // Without this acceptance Qt delivers no drop, so a grid that is not editable, or a drag
    // without URLs, never reaches dropEvent.
    if (m.p.AllowEdit && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void GridInput::dropEvent(QDropEvent* event)
{
    if (!m.p.AllowEdit)
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    // Just the first of several dropped files is used; its path goes into the cell under the
    // pointer.
    const QString path = urls.first().toLocalFile();
    const QPointF p = event->position() - QPointF(g.clientOrigin());
    g.syncGeometry();
    const int c = L.columnAtX(p.x());
    const int r = L.rowAtY(p.y());
    // A drop on the header, or beside the columns or rows, is left unaccepted and changes nothing.
    if (c < 0 || r < 0)
        return;
    const int col = m.columnAt(c);
    if (col < 0)
        return;
    const int type = m.columns.at(col).dataType;
    if (type == TypeNumber || type == TypeBoolean)
        g.setCellValue(r, col, path);
    else
        g.setCellText(r, col, path);
    event->acceptProposedAction();
}

