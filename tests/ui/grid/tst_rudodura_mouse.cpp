// The grid's mouse handling over rows, cells and column headers: clicks and
// their events in order, selection, check boxes, dragging, auto-scroll,
// sorting, swapping, moving and resizing columns, tool tips and the wheel.

#include "GridFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

using namespace grid;
using gridtest::GridFixture;

namespace {

// Builds the event by hand and delivers it with sendEvent, which returns after the widget has
// handled it, so the result can be checked on the next line. pos is in the widget's own
// coordinates. button names the one that changed and buttons those held after the event: a release
// therefore passes NoButton as held, and a move passes NoButton as changed.
void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

void press(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, b, b, mods);
}
void release(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton, mods);
}
// Without a third argument this is a plain hover; a drag has to pass the held button, or the grid
// sees a move with nothing pressed.
void move(QWidget* w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}
// Moves to the spot first, as a real mouse would, so that anything the grid works out while
// hovering belongs to the cell being clicked.
void click(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton b = Qt::LeftButton)
{
    move(w, pos);
    press(w, pos, mods, b);
    release(w, pos, mods, b);
}
// Follows the order Qt itself uses: the second press of a double click arrives as
// MouseButtonDblClick in place of a normal press, with a release after it.
void doubleClick(QWidget* w, QPoint pos)
{
    move(w, pos);
    press(w, pos);
    release(w, pos);
    sendMouse(w, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    release(w, pos);
}

// Row i holds r with its index, a tab and ten times the index, so rows(4) ends with r3 and 30.
QStringList rows(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("r%1\t%2").arg(i).arg(i * 10);
    return out;
}

} // namespace

// Feeds hand-built mouse, wheel, focus and leave events to the grid and compares its state with
// the recorded events. Points come from the fixture or, for borders and check boxes, from the
// layout, so they must be asked for again once something was resized or scrolled. Many tests set
// the edit trigger to 52, since by default a click opens the editor and would mix its events into
// the result. Auto-scroll and tool tips are advanced by calling autoScrollStep and toolTipTimeout
// directly, so no test waits for a timer.
class tst_RudoDuraMouse : public QObject {
    Q_OBJECT
private slots:
    void clickOrderOfEvents()
    {
        GridFixture f;
        f.windowSetup({0, 0}, rows(4));
        f.grid.setEditTrigger(52); // no edit on a click
        const QPoint p = f.cellPoint(2, 1);
        // The move goes out before the list is cleared, so whatever it raises stays out of the
        // comparison.
        move(&f.grid, p);
        f.events.clear();
        press(&f.grid, p);
        release(&f.grid, p);
        // The current cell and the selection change before MouseDown is raised, so its handler
        // already finds the new row and column. Click and CellClick come last, after MouseUp.
        QCOMPARE(f.meaningful(), QStringList({"RowColChanged", "SelectionChanged", "MouseDown(1)", "ColumnClick(1)",
                                     "MouseUp(1)", "Click", "CellClick(2,1)"}));
        QCOMPARE(f.grid.Row(), 2);
        QCOMPARE(f.grid.Col(), 1);
    }

    void clickOpensTheEditorWithTheClickTrigger()
    {
        GridFixture f;
        f.windowSetup({0, 0}, rows(2));
        click(&f.grid, f.cellPoint(1, 0));
        QVERIFY(f.grid.EditPending());
        QCOMPARE(f.grid.editBox()->text(), QString("r1"));
        // A click on another cell commits the edit first.
        click(&f.grid, f.cellPoint(0, 1));
        QCOMPARE(f.grid.Row(), 0);
    }

    void doubleClickOnACell()
    {
        GridFixture f;
        f.windowSetup({0, 0}, rows(2));
        // The sum is the same 52 that other tests use to keep a single click from editing; a
        // double click still opens the cell.
        f.grid.setEditTrigger(16 + 32 + 4);
        f.events.clear();
        doubleClick(&f.grid, f.cellPoint(1, 1));
        QVERIFY(f.grid.EditPending());
        const QStringList e = f.meaningful();
        QVERIFY(e.contains("BeforeEdit(1,1)"));
        QVERIFY(e.indexOf("DblClick") > e.indexOf("BeforeEdit(1,1)"));
        QCOMPARE(e.count("Click"), 1);
        // An edit opened by a double click keeps Left and Right in the text.
        f.key(Qt::Key_Home);
        // Home has put the caret at the start, where Left would commit an edit that was opened by
        // typing.
        f.key(Qt::Key_Left);
        QVERIFY(f.grid.EditPending());
    }

    void lockedRowTakesNoPress()
    {
        GridFixture f;
        f.windowSetup({0, 0}, rows(3));
        f.grid.setEditTrigger(52);
        f.grid.setRowLocked(1, true);
        const QPoint p = f.cellPoint(1, 1);
        move(&f.grid, p);
        f.events.clear();
        press(&f.grid, p);
        // The press on a locked row is swallowed whole: no move, no selection and not even a
        // MouseDown.
        QVERIFY(f.meaningful().isEmpty());
        QVERIFY(f.grid.RowLocked(0)); // every row reports locked after the press
        release(&f.grid, p);
        QVERIFY(f.meaningful().contains("ColumnClick(1)"));
        // The release still raises ColumnClick, but MouseUp is missing just as MouseDown was.
        QVERIFY(!f.meaningful().contains("MouseUp(1)"));
        QVERIFY(f.grid.ColLocked(0));
        // One pixel to the side is enough: the move itself ends the override, it need not lead to
        // another cell.
        move(&f.grid, p + QPoint(1, 0));
        QVERIFY(!f.grid.ColLocked(0)); // a move clears the column override
    }

    void rowCheckBoxMargin()
    {
        GridFixture f;
        f.windowSetup({0, 0}, rows(3));
        f.grid.setEditTrigger(52);
        f.grid.setRowCheckBoxes(true);
        f.grid.Refresh();
        f.grid.setRow(0);
        // The point lies in the check box margin: 8 pixels to the right of the row numbers, at the
        // height of row 2.
        const QPoint p = f.grid.clientOrigin() + QPoint(f.grid.layout().rowNumberWidth + 8, f.cellPoint(2, 0).y() - 2);
        f.events.clear();
        click(&f.grid, p);
        QVERIFY(f.grid.RowChecked(2));
        // The click changes the tick and nothing else. Although it was in row 2, the current row
        // stays 0 and the selection is not touched.
        QCOMPARE(f.grid.Row(), 0);
        QVERIFY(f.meaningful().contains("RowCheckedChanged(2)"));
        QVERIFY(!f.meaningful().contains("SelectionChanged"));
    }

    // The steps share one grid and each starts from the selection the one before has left, so
    // their order matters.
    void selectionRules()
    {
        GridFixture f;
        f.windowSetup({0}, rows(6));
        f.grid.setEditTrigger(52);
        click(&f.grid, f.cellPoint(1, 0));
        QCOMPARE(f.grid.SelectedCount(), 1);
        click(&f.grid, f.cellPoint(1, 0), Qt::ControlModifier); // single selection: Ctrl clears it
        QCOMPARE(f.grid.SelectedCount(), 0);

        f.grid.setMultiSelect(1);
        click(&f.grid, f.cellPoint(1, 0));
        click(&f.grid, f.cellPoint(4, 0), Qt::ShiftModifier);
        // Shift selects from the last clicked row to this one, rows 1 to 4. Ctrl then takes row 2
        // out and leaves 1, 3 and 4.
        QCOMPARE(f.grid.SelectedCount(), 4);
        click(&f.grid, f.cellPoint(2, 0), Qt::ControlModifier);
        QVERIFY(!f.grid.RowSelected(2));
        QCOMPARE(f.grid.SelectedCount(), 3);

        // A right click on a selected row keeps the selection and the current cell.
        const int current = f.grid.Row();
        click(&f.grid, f.cellPoint(3, 0), Qt::NoModifier, Qt::RightButton);
        QCOMPARE(f.grid.SelectedCount(), 3);
        QCOMPARE(f.grid.Row(), current);
        // Row 5 is not part of the selection, so here the right click acts like a plain left one:
        // it selects that row alone and makes it current.
        click(&f.grid, f.cellPoint(5, 0), Qt::NoModifier, Qt::RightButton);
        QCOMPARE(f.grid.SelectedCount(), 1);
        QCOMPARE(f.grid.Row(), 5);

        f.grid.setMultiSelect(2);
        // With MultiSelect 2 a plain click toggles its row: row 0 joins the selected row 5, and
        // the second click takes it out again.
        click(&f.grid, f.cellPoint(0, 0));
        QCOMPARE(f.grid.SelectedCount(), 2);
        click(&f.grid, f.cellPoint(0, 0));
        QCOMPARE(f.grid.SelectedCount(), 1);
    }

    void booleanCellCheckBox()
    {
        GridFixture f;
        f.windowSetup({0, TypeBoolean}, {"a\t0", "b\t0"});
        f.grid.setEditTrigger(52);
        // Column widths are given in units of 15 to the pixel, so this makes the column 100 pixels
        // wide.
        f.grid.setColWidth(1, 100 * 15);
        f.grid.Refresh();
        // The box's place is taken from the layout, as a click elsewhere in the cell need not hit
        // it. The rectangle counts from the inner origin, so clientOrigin has to be added to get a
        // point in the widget.
        auto boxPoint = [&f](int r) {
            const QRect box = f.grid.layout().cellPartRect(r, 1, f.grid.layout().rowTop(r, -1), PartCheckBox);
            return f.grid.clientOrigin() + box.center();
        };
        f.events.clear();
        click(&f.grid, boxPoint(1));
        QVERIFY(f.grid.CellChecked(1, 1));
        QCOMPARE(f.grid.CellText(1, 1), QString("True"));
        const QStringList e = f.meaningful();
        // The tick is stored before the click moves the current cell, so both edit events stand
        // ahead of RowColChanged.
        QCOMPARE(e.mid(0, 3), QStringList({"BeforeEdit(1,1)", "AfterEdit(1,1,True)", "RowColChanged"}));

        // From here on the handler cancels each edit, so the click in row 0 must leave its box
        // empty.
        QObject::connect(&f.grid, &RudoDura::AfterEdit, [](int, int, QString&, bool& c) { c = true; });
        click(&f.grid, boxPoint(0));
        QVERIFY(!f.grid.CellChecked(0, 1));
    }

    void dragSelectsRows()
    {
        GridFixture f;
        f.windowSetup({0}, rows(8));
        f.grid.setEditTrigger(52);
        f.grid.setMultiSelect(1);
        move(&f.grid, f.cellPoint(2, 0));
        press(&f.grid, f.cellPoint(2, 0));
        for (int r = 3; r <= 5; ++r)
            move(&f.grid, f.cellPoint(r, 0), Qt::LeftButton);
        release(&f.grid, f.cellPoint(5, 0));
        // Pressed in row 2 and dragged over 3, 4 and 5, the selection grows to four rows, and the
        // current row goes along to the last of them.
        QCOMPARE(f.grid.SelectedCount(), 4);
        QVERIFY(f.grid.RowSelected(2) && f.grid.RowSelected(5));
        QCOMPARE(f.grid.Row(), 5);

        // In single selection a drag takes the selection along instead of extending it, so after
        // the jump from 2 to 5 just row 5 is selected.
        f.grid.setMultiSelect(0);
        move(&f.grid, f.cellPoint(2, 0));
        press(&f.grid, f.cellPoint(2, 0));
        move(&f.grid, f.cellPoint(5, 0), Qt::LeftButton);
        release(&f.grid, f.cellPoint(5, 0));
        QCOMPARE(f.grid.SelectedCount(), 1);
        QVERIFY(f.grid.RowSelected(5));
    }

    void dragAboveTheTopScrollsUp()
    {
        GridFixture f(400, 150);
        f.windowSetup({0}, rows(40));
        f.grid.setEditTrigger(52);
        f.grid.setRow(20);
        const int first = f.grid.layout().scrollValue(Vertical);
        QVERIFY(first > 0);
        // One row below the top of the view, so the drag starts inside the visible rows.
        const QPoint p = f.cellPoint(first + 1, 0);
        move(&f.grid, p);
        press(&f.grid, p);
        // A y of -10 is above the widget. With the button still held, this starts the scrolling
        // upwards.
        move(&f.grid, QPoint(p.x(), -10), Qt::LeftButton);
        QCOMPARE(f.grid.autoScrollDirection(), 1);
        f.events.clear();
        f.grid.autoScrollStep();
        f.grid.autoScrollStep();
        // Each step scrolls by one row, so two steps give first - 2.
        QCOMPARE(f.grid.layout().scrollValue(Vertical), first - 2);
        // In a step the current row moves first, the selection follows and the view scrolls last.
        QCOMPARE(f.events.mid(0, 3), QStringList({"RowColChanged", "SelectionChanged", "Scroll"}));
        // Back inside: the next move ends the scrolling.
        move(&f.grid, p, Qt::LeftButton);
        QCOMPARE(f.grid.autoScrollDirection(), 0);
        release(&f.grid, p);
        QCOMPARE(f.grid.autoScrollDirection(), 0);
        f.grid.autoScrollStep(); // nothing more
        QCOMPARE(f.grid.layout().scrollValue(Vertical), first - 2);

        // Below the bottom: down, until the release.
        move(&f.grid, p);
        press(&f.grid, p);
        move(&f.grid, QPoint(p.x(), f.grid.height() + 20), Qt::LeftButton);
        QCOMPARE(f.grid.autoScrollDirection(), 2);
        const int before = f.grid.layout().scrollValue(Vertical);
        f.grid.autoScrollStep();
        QCOMPARE(f.grid.layout().scrollValue(Vertical), before + 1);
        // The release ends the scrolling although the mouse is still below the grid. Without that
        // the rows would run on with no button held.
        release(&f.grid, QPoint(p.x(), f.grid.height() + 20));
        QCOMPARE(f.grid.autoScrollDirection(), 0);
    }

    void headerClicksSort()
    {
        GridFixture f;
        f.windowSetup({TypeNumber, 0}, {"3\tc", "1\ta", "2\tb"});
        f.grid.setAllowColumnSort(true);
        // Joins the first column from top to bottom into one string, which reads 312 before the
        // first click.
        auto column = [&f] {
            return f.grid.CellText(0, 0) + f.grid.CellText(1, 0) + f.grid.CellText(2, 0);
        };
        f.events.clear();
        click(&f.grid, f.headerPoint(0));
        QCOMPARE(column(), QString("123"));
        QVERIFY(f.events.contains("SortComplete"));
        QVERIFY(f.events.contains("ColumnClick(0)"));
        QCOMPARE(f.grid.Col(), 0);
        click(&f.grid, f.headerPoint(0));
        QCOMPARE(column(), QString("321"));
        // Clicks on the same header go through three states: ascending, descending and back to
        // unsorted.
        click(&f.grid, f.headerPoint(0));
        QCOMPARE(column(), QString("312")); // the order the rows were added in

        // Pressed on one header, released on another: no sort.
        f.events.clear();
        move(&f.grid, f.headerPoint(0));
        press(&f.grid, f.headerPoint(0));
        release(&f.grid, f.headerPoint(1));
        QCOMPARE(column(), QString("312"));
        // ColumnClick names the header under the release, but a sort needs press and release on
        // the same one.
        QVERIFY(f.events.contains("ColumnClick(1)"));
        QVERIFY(!f.events.contains("SortComplete"));
    }

    void ctrlClickAddsASecondSortColumn()
    {
        GridFixture f;
        f.windowSetup({0, TypeNumber}, {"b\t2", "a\t3", "b\t1", "a\t1"});
        f.grid.setAllowColumnSort(true);
        click(&f.grid, f.headerPoint(0));
        // Ctrl keeps column 0 as the first key and adds column 1 as the second. Rows with an equal
        // first value are then ordered by number: a1 before a3, b1 before b2.
        click(&f.grid, f.headerPoint(1), Qt::ControlModifier);
        QStringList order;
        for (int r = 0; r < 4; ++r)
            order << f.grid.CellText(r, 0) + f.grid.CellText(r, 1);
        QCOMPARE(order, QStringList({"a1", "a3", "b1", "b2"}));
        QCOMPARE(f.grid.model().sortColumn2, 1);
    }

    void swapAndMoveColumns()
    {
        GridFixture f(600, 300);
        f.windowSetup({0, 0, 0, 0}, rows(2));
        f.grid.setAllowColumnSwap(true);
        f.events.clear();
        move(&f.grid, f.headerPoint(1));
        press(&f.grid, f.headerPoint(1));
        move(&f.grid, f.headerPoint(3), Qt::LeftButton);
        release(&f.grid, f.headerPoint(3));
        // A swap exchanges two columns and leaves those in between alone: 1 and 3 trade places, 2
        // stays where it is.
        QCOMPARE(f.grid.model().columnOrder, QVector<int>({0, 3, 2, 1}));
        QVERIFY(f.events.contains("ColumnOrderChanged(3,1)"));

        GridFixture g(600, 300);
        g.windowSetup({0, 0, 0, 0}, rows(2));
        g.grid.setAllowColumnDrag(true);
        move(&g.grid, g.headerPoint(1));
        press(&g.grid, g.headerPoint(1));
        move(&g.grid, g.headerPoint(3), Qt::LeftButton);
        release(&g.grid, g.headerPoint(3));
        // A drag takes column 1 out and puts it in the place of column 3, so the columns after its
        // old place slide to the left.
        QCOMPARE(g.grid.model().columnOrder, QVector<int>({0, 2, 3, 1}));
        // Swap and drag raise the same ColumnOrderChanged(3,1), so the event alone does not tell
        // which of the two took place.
        QVERIFY(g.events.contains("ColumnOrderChanged(3,1)"));
    }

    void resizeAColumnByItsBorder()
    {
        GridFixture f;
        f.windowSetup({0, 0}, {"abcdefghijklmnop\tx"});
        QVERIFY(f.grid.AllowColumnResizing());
        const auto e = f.grid.layout().columnExtent(0);
        const int headerY = f.headerPoint(0).y();
        const QPoint border = f.grid.clientOrigin() + QPoint(e.right, 0);
        // The border can be gripped slightly off its exact position; here the mouse is 2 pixels to
        // the right of it.
        move(&f.grid, QPoint(border.x() + 2, headerY));
        QCOMPARE(f.grid.mousePointer(), 9);
        f.events.clear();
        press(&f.grid, QPoint(border.x() + 2, headerY));
        move(&f.grid, QPoint(border.x() + 22, headerY), Qt::LeftButton);
        // The width grows by the distance from the press, from +2 to +22, which is 20. The 2
        // pixels between grip and border do not count.
        QCOMPARE(f.grid.model().columns.at(0).widthPixels, e.right - e.left + 20);
        QVERIFY(f.events.contains("ColumnSizeChanged(0,0)"));
        // Seen from the grip at +2 this is a move of 1 - e.right, so the width asked for would be
        // 1 - e.left, far too small to be taken.
        move(&f.grid, QPoint(border.x() - e.right + 3, headerY), Qt::LeftButton); // narrower than 5: refused
        QVERIFY(f.grid.model().columns.at(0).widthPixels > 4);
        release(&f.grid, QPoint(border.x(), headerY));
        QCOMPARE(f.grid.ColWidth(0), float(f.grid.model().columns.at(0).widthPixels * 15));

        // A double click on the border fits the column to its content.
        const auto e2 = f.grid.layout().columnExtent(0);
        // The extent is read again, because the drag has moved the border away from its old place.
        const QPoint b2(f.grid.clientOrigin().x() + e2.right + 1, headerY);
        f.events.clear();
        doubleClick(&f.grid, b2);
        // The text has 16 characters of 7 pixels, and 15 pixels are added: 112 + 15 = 127 pixels,
        // or 1905 in the units of ColWidth.
        QCOMPARE(f.grid.ColWidth(0), float((16 * 7 + 15) * 15));
        // The double click is used up by fitting the column, so the container does not hear of it.
        QVERIFY(!f.events.contains("DblClick"));
    }

    void resizeARowByItsBorder()
    {
        GridFixture f;
        f.windowSetup({0}, rows(3));
        f.grid.setAllowRowResizing(true);
        f.grid.setEditTrigger(52);
        const int top1 = f.grid.layout().rowTop(1, -1);
        // The top of row 1 is also the lower border of row 0, so this drag changes the height of
        // row 0.
        const QPoint border = f.grid.clientOrigin() + QPoint(20, top1 + 1);
        move(&f.grid, border);
        QCOMPARE(f.grid.mousePointer(), 7);
        const int h = f.grid.model().row(0)->height;
        press(&f.grid, border);
        move(&f.grid, border + QPoint(0, 15), Qt::LeftButton);
        QCOMPARE(f.grid.model().row(0)->height, h + 15);
        move(&f.grid, border - QPoint(0, 10), Qt::LeftButton); // not down to the default height
        // Ten pixels above the border would mean h - 10. That is refused outright and not cut to
        // the smallest height, so the last accepted h + 15 stands.
        QCOMPARE(f.grid.model().row(0)->height, h + 15);
        release(&f.grid, border);
    }

    void buttonAndHandCells()
    {
        GridFixture f;
        f.windowSetup({0, TypeButton}, {"a\tGo", "b\tGo"});
        f.grid.setEditTrigger(52);
        f.events.clear();
        click(&f.grid, f.cellPoint(1, 1));
        QVERIFY(f.events.contains("CellButtonClick(1,1)"));
        // The button's own event comes ahead of MouseUp, which puts it before Click and CellClick
        // as well.
        QVERIFY(f.events.indexOf("CellButtonClick(1,1)") < f.events.indexOf("MouseUp(1)"));
    }

    // The hand over a hand-pointer cell is the grid's MouseIcon; without one
    // the pointer stays as it is and no hand click is raised.
    void handPointerNeedsAMouseIcon_data()
    {
        QTest::addColumn<bool>("icon");
        QTest::newRow("no icon") << false;
        QTest::newRow("icon loaded") << true;
    }
    void handPointerNeedsAMouseIcon()
    {
        QFETCH(bool, icon);
        GridFixture f;
        f.windowSetup({0, 0}, {"a\tb", "c\td"});
        f.grid.setAllowEdit(false);
        QVERIFY(f.grid.MouseIcon().isNull()); // empty by default
        QPixmap hand(16, 16);
        hand.fill(Qt::black);
        if (icon)
            f.grid.setMouseIcon(hand, QPoint(3, 0));
        f.grid.setCellHandPointer(0, 0, true);
        move(&f.grid, f.cellPoint(0, 0));
        // mousePointer gives 99 while the icon is shown and 0 otherwise; the cursor shape has to
        // agree with it.
        QCOMPARE(f.grid.mousePointer(), icon ? 99 : 0);
        QCOMPARE(f.grid.cursor().shape(), icon ? Qt::BitmapCursor : Qt::ArrowCursor);
        // The second argument of setMouseIcon has to arrive as the hot spot of the cursor. An x of
        // 3 differs from 0, so a lost value would be noticed.
        if (icon)
            QCOMPARE(f.grid.cursor().hotSpot(), QPoint(3, 0));
        f.events.clear();
        press(&f.grid, f.cellPoint(0, 0));
        release(&f.grid, f.cellPoint(0, 0));
        QCOMPARE(f.events.contains("CellHandClick(0,0)"), icon);
        if (icon)
            QVERIFY(f.events.indexOf("CellHandClick(0,0)") < f.events.indexOf("MouseUp(1)"));
        f.events.clear();
        f.key(Qt::Key_Space); // Space while the hand shows clicks it too
        QCOMPARE(f.events.contains("CellHandClick(0,0)"), icon);
        move(&f.grid, f.cellPoint(1, 0));
        QCOMPARE(f.grid.mousePointer(), 0);
        QCOMPARE(f.grid.cursor().shape(), Qt::ArrowCursor);

        // Taking the icon away while the hand shows puts the pointer back.
        move(&f.grid, f.cellPoint(0, 0));
        f.grid.setMouseIcon(QPixmap());
        QCOMPARE(f.grid.mousePointer(), 0);
        // With no icon left, a fresh move over the hand cell must not bring the hand back.
        move(&f.grid, f.cellPoint(0, 0));
        QCOMPARE(f.grid.mousePointer(), 0);
    }

    void toolTipForCutOffText()
    {
        GridFixture f;
        f.windowSetup({0, 0}, {"a very long text that does not fit\tshort"});
        f.grid.setEditTrigger(52);
        move(&f.grid, f.cellPoint(0, 0));
        QVERIFY(f.grid.toolTipWaiting());
        move(&f.grid, f.cellPoint(0, 1)); // the wait runs on for the cell under the mouse at its end
        move(&f.grid, f.cellPoint(0, 0));
        // Acts as the end of the wait. The mouse is over cell 0,0 again by now, so the tip is for
        // its long text.
        f.grid.toolTipTimeout();
        QVERIFY(!f.grid.toolTipWaiting());
        QVERIFY(f.grid.toolTipWindow()->isVisible());
        // The tip has to hold the whole text the cell cuts off, so it is wider than the column.
        QVERIFY(f.grid.toolTipWindow()->width() > f.grid.model().columns.at(0).widthPixels);

        // A cell whose text fits shows nothing.
        move(&f.grid, f.cellPoint(0, 1));
        QVERIFY(!f.grid.toolTipWindow()->isVisible());
        QVERIFY(f.grid.toolTipWaiting()); // a new wait started on the new cell
        f.grid.toolTipTimeout();
        QVERIFY(!f.grid.toolTipWindow()->isVisible());

        // A press during the wait cancels it.
        move(&f.grid, f.cellPoint(0, 0));
        QVERIFY(f.grid.toolTipWaiting());
        press(&f.grid, f.cellPoint(0, 0));
        QVERIFY(!f.grid.toolTipWaiting());
        release(&f.grid, f.cellPoint(0, 0));

        f.grid.setAutoToolTips(false);
        // Leaving the cell first turns the next move into a new entry, which would start a wait if
        // tips were still on.
        move(&f.grid, f.cellPoint(0, 1));
        move(&f.grid, f.cellPoint(0, 0));
        QVERIFY(!f.grid.toolTipWaiting());
    }

    void wheelScrollsThreeRows()
    {
        GridFixture f(400, 150);
        f.windowSetup({0}, rows(30));
        f.events.clear();
        // An angle delta of 120 is one notch of a usual wheel, negative when turned towards the
        // user. One notch moves the view by three rows.
        QWheelEvent down(QPointF(50, 50), f.grid.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&f.grid, &down);
        QCOMPARE(f.grid.layout().scrollValue(Vertical), 3);
        QVERIFY(f.events.contains("Scroll"));
        QWheelEvent up(QPointF(50, 50), f.grid.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&f.grid, &up);
        // The first event has already brought the view from 3 back to 0, so this second one checks
        // that it does not go below the top.
        QApplication::sendEvent(&f.grid, &up);
        QCOMPARE(f.grid.layout().scrollValue(Vertical), 0);

        GridFixture few;
        few.windowSetup({0}, rows(2));
        few.events.clear();
        // Both rows fit into this grid, so the same notch has nothing to scroll and raises no
        // Scroll.
        QApplication::sendEvent(&few.grid, &down);
        QVERIFY(!few.events.contains("Scroll"));
    }

    // A scroll moves the cell away from under the box, so the open edit is committed and not
    // thrown away: the typed z is in the cell afterwards.
    void scrollCommitsAnOpenEdit()
    {
        GridFixture f(400, 150);
        f.windowSetup({0}, rows(30));
        f.grid.ForceCellEdit(0, 0, true);
        f.type("z");
        f.grid.scrollAction(Vertical, 3);
        QVERIFY(!f.grid.EditPending());
        QCOMPARE(f.grid.CellText(0, 0), QString("z"));
        // The view goes from 0 to 5, the same distance as a page in scrollBarActions on a grid of
        // this size.
        QCOMPARE(f.grid.layout().scrollValue(Vertical), 5);
    }

    void scrollBarActions()
    {
        GridFixture f(400, 150);
        f.windowSetup({0}, rows(30));
        QScrollBar* bar = nullptr;
        // The scroll bars are child widgets of the grid and are told apart by their orientation.
        for (QScrollBar* b : f.grid.findChildren<QScrollBar*>()) {
            if (b->orientation() == Qt::Vertical)
                bar = b;
        }
        QVERIFY(bar && bar->isVisibleTo(&f.grid));
        f.events.clear();
        // triggerAction raises the signal a user's click on the bar would raise; setting the value
        // directly would not.
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(f.grid.layout().scrollValue(Vertical), 1);
        QCOMPARE(bar->value(), 1);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // The view was at 1 after the single step, so a page leads to 6.
        QCOMPARE(f.grid.layout().scrollValue(Vertical), 6); // a page of 5
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(f.grid.layout().scrollValue(Vertical), 0);
        // Three actions have moved the view and each raised one Scroll. The step at the top that
        // follows moves nothing and must not add a fourth.
        QCOMPARE(f.events.count("Scroll"), 3);
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub); // at the top: nothing
        QCOMPARE(f.events.count("Scroll"), 3);
        QCOMPARE(f.grid.SBLargeChange(Vertical), 5);
        // The page size can be set apart from what fits into the view: from 0, one page now leads
        // to 10.
        f.grid.setSBLargeChange(Vertical, 10);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(f.grid.layout().scrollValue(Vertical), 10);
    }

    void focusRepaintsOnlyWithFocusRectHide()
    {
        GridFixture f;
        f.windowSetup({0}, rows(2));
        f.events.clear();
        // The focus event is sent by hand, so the test does not depend on the window system giving
        // the grid the focus.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(&f.grid, &out);
        QVERIFY(f.events.isEmpty());
        f.grid.setFocusRectHide(true);
        f.events.clear();
        QApplication::sendEvent(&f.grid, &out);
        // Painting asks the container for row data, so this request is the sign that the grid was
        // drawn again. Without FocusRectHide the same event above left the list empty.
        QVERIFY(f.events.contains("RequestRowData(1)"));
    }

    // MouseEnter comes with the first move and is not repeated by the second, which stays inside
    // the grid. The Leave event is sent by hand, as these made-up moves never take the real mouse
    // out of the widget.
    void mouseEnterOnce()
    {
        GridFixture f;
        f.windowSetup({0}, rows(2));
        f.events.clear();
        move(&f.grid, QPoint(30, 40));
        move(&f.grid, QPoint(31, 41));
        QCOMPARE(f.events.count("MouseEnter"), 1);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&f.grid, &leave);
        QCOMPARE(f.events.count("MouseLeave"), 1);
    }
};

QTEST_MAIN(tst_RudoDuraMouse)
#include "tst_rudodura_mouse.moc"
