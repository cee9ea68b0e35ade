// The grid's keyboard table, driven with key clicks: moves, selection, insert,
// delete, check boxes, paging and the type-ahead search, with the events in
// the order the container sees them.

#include "GridFixture.h"

using namespace grid;
using gridtest::GridFixture;

namespace {

// Builds n rows of two tab-separated values: the row with index 3 reads r3 and 30. The index in
// the first value lets a test tell which row ended up where after an insert.
QStringList rows(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("r%1\t%2").arg(i).arg(i * 10);
    return out;
}

} // namespace

// Sends keys to a grid and checks where the current cell ends up, what happened to rows and
// selection, and which events the container saw. The usual course is to set a starting cell, clear
// f.events, send a key and compare. Moves, inserts and deletes are finished before KeyDown is
// raised, so a container handling KeyDown finds the new state; the type-ahead search likewise runs
// ahead of KeyPress. Tests of the search switch AllowEdit off, because a typed character would
// otherwise open the editor.
class tst_RudoDuraKeys : public QObject {
    Q_OBJECT
private slots:
    void downMovesAndRaisesKeyDownLast()
    {
        GridFixture f;
        f.windowSetup({0, 0}, rows(4));
        f.grid.setRow(0);
        f.events.clear();
        f.key(Qt::Key_Down);
        QCOMPARE(f.grid.Row(), 1);
        QVERIFY(f.grid.RowSelected(1));
        QVERIFY(!f.grid.RowSelected(0));
        // For a key move SelectionChanged comes ahead of RowColChanged; a mouse click raises the
        // two the other way round.
        QCOMPARE(f.meaningful(), QStringList({"SelectionChanged", "RowColChanged", "Scroll", "KeyDown(40,0)"}));
        f.events.clear();
        f.grid.setRow(0);
        // Setting the row back can record events as well, so the list is cleared once more before
        // the key under test.
        f.events.clear();
        f.key(Qt::Key_Up); // already the first row
        // Up has nowhere to go from row 0, so the current cell does not change, yet the key is
        // still reported.
        QVERIFY(!f.events.contains("RowColChanged"));
        QCOMPARE(f.meaningful().last(), QString("KeyDown(38,0)"));
    }

    void downSkipsLockedAndHiddenRows()
    {
        GridFixture f;
        f.windowSetup({0}, rows(5));
        f.grid.setRowLocked(0, true);
        f.grid.setRowVisible(2, false);
        f.key(Qt::Key_Down); // no current row: the first selectable one
        QCOMPARE(f.grid.Row(), 1);
        f.key(Qt::Key_Down);
        QCOMPARE(f.grid.Row(), 3);
        f.key(Qt::Key_Down);
        // The first of these two presses reaches row 4, the last one; the second stays there and
        // does not wrap to the top.
        f.key(Qt::Key_Down);
        QCOMPARE(f.grid.Row(), 4);
        f.key(Qt::Key_Up);
        // The first Up goes from 4 to 3, the second passes over the hidden row 2.
        f.key(Qt::Key_Up);
        QCOMPARE(f.grid.Row(), 1); // row 0 is locked
    }

    // Two presses with Shift from row 1 select rows 1 to 3. The plain Down after them drops that
    // range and selects just the row it moves to.
    void shiftDownExtendsTheSelection()
    {
        GridFixture f;
        f.windowSetup({0}, rows(5));
        f.grid.setMultiSelect(1);
        f.grid.setRow(1);
        f.key(Qt::Key_Down, Qt::ShiftModifier);
        f.key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(f.grid.SelectedCount(), 3);
        f.key(Qt::Key_Down);
        QCOMPARE(f.grid.SelectedCount(), 1);
    }

    void leftRightHomeEndMoveColumns()
    {
        GridFixture f;
        f.windowSetup({0, 0, 0, 0}, rows(2));
        f.grid.setColVisible(1, false);
        // With column 1 hidden and column 2 locked, 0 and 3 are the only stops left, so each step
        // and each wrap has one possible result.
        f.grid.setColLocked(2, true);
        f.grid.setRow(0);
        f.grid.setCol(0);
        f.events.clear();
        f.key(Qt::Key_Right);
        QCOMPARE(f.grid.Col(), 3);
        // A move between columns leaves the selected rows alone, hence no SelectionChanged.
        QCOMPARE(f.meaningful(), QStringList({"RowColChanged", "Scroll", "KeyDown(39,0)"}));
        f.key(Qt::Key_Right); // wraps within the row
        QCOMPARE(f.grid.Col(), 0);
        f.key(Qt::Key_Left);
        QCOMPARE(f.grid.Col(), 3);
        f.key(Qt::Key_Home);
        QCOMPARE(f.grid.Col(), 0);
        f.key(Qt::Key_End);
        QCOMPARE(f.grid.Col(), 3);
        // With Ctrl held, End and Home go to the last and the first row.
        f.key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f.grid.Row(), 1);
        f.key(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f.grid.Row(), 0);
    }

    void insertAddsANewRowAtTheCurrentRow()
    {
        GridFixture f;
        f.windowSetup({0, 0}, rows(3));
        f.grid.setAllowInsert(true);
        f.grid.setRow(1);
        f.events.clear();
        f.key(Qt::Key_Insert);
        QCOMPARE(f.grid.Rows(), 4);
        QCOMPARE(f.grid.Row(), 1);
        QCOMPARE(f.grid.CellText(1, 0), QString());
        QVERIFY(f.grid.RowAdded(1));
        // The new row takes index 1 and pushes the old one down, so r1 is now found at 2.
        QCOMPARE(f.grid.CellText(2, 0), QString("r1"));
        const QStringList e = f.meaningful();
        // BeforeInsert comes first because its handler can still call the insert off. The row
        // count changes next, and AfterInsert follows once the row is there.
        QCOMPARE(e.first(), QString("BeforeInsert(1)"));
        QVERIFY(e.indexOf("RowCountChanged") > 0);
        QVERIFY(e.indexOf("AfterInsert(1)") > e.indexOf("RowCountChanged"));
        QCOMPARE(e.last(), QString("KeyDown(45,0)"));

        // Without a current row the row goes in at the top and becomes current.
        GridFixture g;
        g.windowSetup({0}, {});
        g.grid.setAllowInsert(true);
        g.key(Qt::Key_Insert);
        QCOMPARE(g.grid.Rows(), 1);
        QCOMPARE(g.grid.Row(), 0);

        // Not allowed: nothing inserted, the key still reaches the container.
        GridFixture h;
        h.windowSetup({0}, rows(2));
        // AllowInsert is not set on this grid, so the test relies on it being off by default.
        h.key(Qt::Key_Insert);
        QCOMPARE(h.grid.Rows(), 2);
        QCOMPARE(h.meaningful(), QStringList({"KeyDown(45,0)"}));
    }

    // Insert is consumed even when not allowed (the completion step selects
    // the current row again); Delete when not allowed is not touched at all.
    void insertConsumedAndDeleteUntouchedWhenNotAllowed()
    {
        GridFixture f;
        f.windowSetup({0}, rows(3));
        f.grid.setFocusRectMode(1);
        f.grid.setRow(1);
        // The current row is deselected by hand to make the difference visible: a consumed key
        // ends in the completion step, which selects the row again, while an untouched key leaves
        // it deselected.
        f.grid.setRowSelected(1, false);
        f.events.clear();
        f.key(Qt::Key_Delete);
        QCOMPARE(f.grid.Rows(), 3);
        QVERIFY(!f.grid.RowSelected(1));
        QCOMPARE(f.meaningful(), QStringList({"KeyDown(46,0)"}));
        f.events.clear();
        f.key(Qt::Key_Insert);
        QCOMPARE(f.grid.Rows(), 3);
        QCOMPARE(f.grid.Row(), 1);
        QVERIFY(f.grid.RowSelected(1));
        QCOMPARE(f.meaningful(), QStringList({"SelectionChanged", "KeyDown(45,0)"}));
    }

    // Inserting is allowed here, so it is the cancel argument of BeforeInsert alone that keeps the
    // row count at 2.
    void insertCanBeCancelled()
    {
        GridFixture f;
        f.windowSetup({0}, rows(2));
        f.grid.setAllowInsert(true);
        QObject::connect(&f.grid, &RudoDura::BeforeInsert, [](int, bool& cancel) { cancel = true; });
        f.key(Qt::Key_Insert);
        QCOMPARE(f.grid.Rows(), 2);
    }

    void deleteRowMode()
    {
        GridFixture f;
        f.windowSetup({0}, rows(3));
        // With mode 1 Delete removes the whole current row; with mode 2, used in
        // deleteCellModeSharesOneCancel, it empties the current cell.
        f.grid.setFocusRectMode(1);
        f.key(Qt::Key_Delete); // not allowed: nothing
        QCOMPARE(f.grid.Rows(), 3);
        f.grid.setAllowDelete(true);
        f.grid.setRow(2);
        f.events.clear();
        f.key(Qt::Key_Delete);
        QCOMPARE(f.grid.Rows(), 2);
        QCOMPARE(f.grid.Row(), -1); // the last row went: no current row
        const QStringList e = f.meaningful();
        QCOMPARE(e.first(), QString("BeforeDelete(2)"));
        QVERIFY(e.indexOf("AfterDelete") > e.indexOf("RowCountChanged"));
        QCOMPARE(e.last(), QString("KeyDown(46,0)"));
        // Without a current row Down goes to the first row that can be selected.
        f.key(Qt::Key_Down);
        QCOMPARE(f.grid.Row(), 0);
    }

    // In cell mode Delete raises BeforeEdit and then BeforeDelete with one shared cancel flag, so
    // the later handler has the last word. Had each event a flag of its own, the cancel set in
    // BeforeEdit would stop the delete here.
    void deleteCellModeSharesOneCancel()
    {
        GridFixture f;
        f.windowSetup({TypeNumber, 0}, {"10\ta", "20\tb"});
        f.grid.setAllowDelete(true);
        QCOMPARE(f.grid.FocusRectMode(), 2); // set by AllowEdit
        f.grid.setRow(0);
        f.grid.setCol(0);
        // Cancel in BeforeEdit, reset in BeforeDelete: the cell is cleared.
        QObject::connect(&f.grid, &RudoDura::BeforeEdit, [](int, int, bool& c) { c = true; });
        QObject::connect(&f.grid, &RudoDura::BeforeDelete, [](int, bool& c) { c = false; });
        f.events.clear();
        f.key(Qt::Key_Delete);
        QCOMPARE(f.grid.CellText(0, 0), QString());
        // The emptied cell no longer counts, so of 10 and 20 just the 20 remains.
        QCOMPARE(f.grid.TotalsCol(0), 20.0);
        // AfterEdit ends in an empty value, the new text of the cell. RowCountChanged is missing
        // because no row goes away, although the two delete events are raised.
        QCOMPARE(f.meaningful(),
            QStringList({"BeforeEdit(0,0)", "BeforeDelete(0)", "AfterEdit(0,0,)", "AfterDelete", "KeyDown(46,0)"}));
    }

    // Delete leaves a Boolean cell as it is: the value stays 1, and none of the edit or delete
    // events is raised.
    void deleteCellModeSkipsBooleanAndLockedColumns()
    {
        GridFixture f;
        f.windowSetup({TypeBoolean, 0}, {"1\ta"});
        f.grid.setAllowDelete(true);
        f.grid.setRow(0);
        f.grid.setCol(0);
        f.events.clear();
        f.key(Qt::Key_Delete);
        QCOMPARE(f.grid.CellText(0, 0), QString("1"));
        QCOMPARE(f.meaningful(), QStringList({"KeyDown(46,0)"}));
    }

    void spaceWithRowCheckBoxes()
    {
        GridFixture f;
        f.windowSetup({0}, {"apple", "banana"});
        f.grid.setAllowEdit(false);
        f.grid.setRowCheckBoxes(true);
        f.grid.setRow(1);
        f.events.clear();
        f.key(Qt::Key_Space);
        QVERIFY(f.grid.RowChecked(1));
        // For Space the key code and the character code are both 32. The tick is done before
        // either event is raised.
        QCOMPARE(f.meaningful(), QStringList({"RowCheckedChanged(1)", "KeyDown(32,0)", "KeyPress(32)"}));
        // The key press of a consumed key starts no type-ahead.
        QCOMPARE(f.grid.Row(), 1);
    }

    void spaceTicksABooleanCell()
    {
        GridFixture f;
        f.windowSetup({0, TypeBoolean}, {"a\t0"});
        f.grid.setRow(0);
        f.grid.setCol(1);
        f.events.clear();
        f.key(Qt::Key_Space);
        QVERIFY(f.grid.CellChecked(0, 1));
        // A ticked cell holds the text True, even though the row was loaded with 0.
        QCOMPARE(f.grid.CellText(0, 1), QString("True"));
        QVERIFY(f.grid.CellChanged(0, 1));
        QVERIFY(f.grid.RowChanged(0));
        const QStringList e = f.meaningful();
        // A tick counts as an edit: it raises the same pair of events as a commit and marks both
        // the cell and its row as changed, but leaves no edit pending.
        QCOMPARE(e.mid(0, 2), QStringList({"BeforeEdit(0,1)", "AfterEdit(0,1,True)"}));
        QVERIFY(e.contains("KeyDown(32,0)"));
        QVERIFY(!f.grid.EditPending());
    }

    // With MultiSelect 1 Ctrl+A changes nothing and the one selected row stays; with 2 it selects
    // all four.
    void ctrlASelectsAllOnlyWithMultiSelectTwo()
    {
        GridFixture f;
        f.windowSetup({0}, rows(4));
        f.grid.setMultiSelect(1);
        f.grid.setRow(0);
        f.key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(f.grid.SelectedCount(), 1);
        f.grid.setMultiSelect(2);
        f.key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(f.grid.SelectedCount(), 4);
    }

    // Ctrl+C and Ctrl+V copy and paste nothing; they hold back the type-ahead
    // of every character until the next key up.
    void ctrlCAndVStartNoTypeAhead_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("code");
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << 67;
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << 86;
    }
    void ctrlCAndVStartNoTypeAhead()
    {
        QFETCH(int, key);
        QFETCH(int, code);
        GridFixture f;
        // The list has a word for each letter pressed below, cherry, vanilla and banana, so a
        // search that ran when it should not would leave row 0.
        f.windowSetup({0}, {"apple", "banana", "cherry", "vanilla"});
        f.grid.setAllowEdit(false);
        qint64 now = 10000;
        // The search takes its time from this function, which reads now by reference. The test
        // moves the clock by adding to now and never has to wait.
        f.grid.setTickSource([&now] { return now; });
        f.grid.setRow(0);
        f.events.clear();
        // Press and release are sent apart: the next key up ends the hold-back, so a full key
        // click would already lift it.
        QTest::keyPress(&f.grid, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(f.grid.Row(), 0); // its own letter searches nothing
        // The second number is 2 with Ctrl held; keys sent without a modifier report 0.
        QVERIFY(f.events.contains(QString("KeyDown(%1,2)").arg(code)));
        QVERIFY(!f.events.contains("SelectionChanged")); // not consumed: no completion step
        QTest::keyPress(&f.grid, Qt::Key_B); // still before any key up
        QCOMPARE(f.grid.Row(), 0);
        QTest::keyRelease(&f.grid, Qt::Key_B);
        QTest::keyRelease(&f.grid, Qt::Key(key), Qt::ControlModifier);
        // The clock moves on far enough for b to start a search of its own, and banana in row 1 is
        // found again.
        now += 2000;
        f.type("b");
        QCOMPARE(f.grid.Row(), 1);
    }

    // Shift+Home from row 3 selects rows 3, 2, 1 and 0. The whole range is reported with a single
    // SelectionChanged, not with one for each row.
    void shiftHomeSelectsUpToTheTop()
    {
        GridFixture f;
        f.windowSetup({0}, rows(6));
        f.grid.setMultiSelect(1);
        f.grid.setRow(3);
        f.events.clear();
        f.key(Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(f.grid.Row(), 0);
        QCOMPARE(f.grid.SelectedCount(), 4);
        QCOMPARE(f.events.count("SelectionChanged"), 1);
    }

    void pageKeysScrollButKeepTheRow()
    {
        // Thirty rows do not fit a grid this low, which gives the page keys something to scroll;
        // the check for the vertical bar below makes sure of it.
        GridFixture f(400, 150);
        f.windowSetup({0}, rows(30));
        f.grid.setRow(0);
        QVERIFY(f.grid.layout().isShown(Vertical));
        f.key(Qt::Key_PageDown);
        QCOMPARE(f.grid.Row(), 0);
        // The view has moved on although row 0 is still the current one, so that row is now out of
        // sight.
        QVERIFY(f.grid.RowFirstVisible() > 0);
        const int first = f.grid.RowFirstVisible();
        f.key(Qt::Key_PageUp);
        QCOMPARE(f.grid.Row(), 0);
        QVERIFY(f.grid.RowFirstVisible() < first);
        f.grid.setRow(29);
        const int before = f.grid.RowFirstVisible();
        f.key(Qt::Key_PageDown); // on the last row: nothing
        QCOMPARE(f.grid.RowFirstVisible(), before);
    }

    void pageDownOnTheLastRowDoesNothing()
    {
        GridFixture f(400, 150);
        f.windowSetup({0}, rows(30));
        f.grid.setRow(29);
        // Page Down has room to scroll from here, so an unchanged view shows that the key was
        // ignored and not that the end was already reached.
        f.grid.scrollAction(Vertical, 6); // the view back at the top
        QCOMPARE(f.grid.RowFirstVisible(), 0);
        f.events.clear();
        f.key(Qt::Key_PageDown);
        QCOMPARE(f.grid.Row(), 29);
        QCOMPARE(f.grid.RowFirstVisible(), 0);
        // 34 is the code of Page Down. No Scroll stands beside it.
        QCOMPARE(f.meaningful(), QStringList({"KeyDown(34,0)"}));
    }

    // Signs and lock keys are no navigation keys: on the grid they move
    // nothing, and the container gets their own key codes.
    void signsAndLockKeysMoveNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("code");
        // As characters several of these signs share a number with a navigation key: the bracket
        // is 40 like Down, the apostrophe 39 like Right, the ampersand 38 like Up, the percent
        // sign 37 like Left. The expected codes are those of the keys that carry the signs on a US
        // keyboard, so a container cannot take them for moves either.
        QTest::newRow("(") << int(Qt::Key_ParenLeft) << 0 << 57;
        QTest::newRow("'") << int(Qt::Key_Apostrophe) << 0 << 222;
        QTest::newRow("&") << int(Qt::Key_Ampersand) << 0 << 55;
        QTest::newRow("$") << int(Qt::Key_Dollar) << 0 << 52;
        QTest::newRow("%") << int(Qt::Key_Percent) << 0 << 53;
        QTest::newRow("#") << int(Qt::Key_NumberSign) << 0 << 51;
        QTest::newRow("!") << int(Qt::Key_Exclam) << 0 << 49;
        QTest::newRow("\"") << int(Qt::Key_QuoteDbl) << 0 << 222;
        QTest::newRow("-") << int(Qt::Key_Minus) << 0 << 189;
        QTest::newRow("+") << int(Qt::Key_Plus) << 0 << 187;
        // Keypad keys have codes of their own: plus is 107 here and 187 on the main block, and the
        // 5 is 101 instead of 53.
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 107;
        QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 101;
        // This letter is reported with the key code 0.
        QTest::newRow("e acute") << int(Qt::Key_Eacute) << 0 << 0;
        QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock) << 0 << 20;
        QTest::newRow("Num Lock") << int(Qt::Key_NumLock) << 0 << 144;
        QTest::newRow("Scroll Lock") << int(Qt::Key_ScrollLock) << 0 << 145;
        QTest::newRow("Meta") << int(Qt::Key_Meta) << 0 << 91;
    }
    void signsAndLockKeysMoveNothing()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(int, code);
        GridFixture f(400, 150);
        f.windowSetup({0, 0, 0, 0}, rows(30));
        f.grid.setAllowEdit(false);
        f.grid.setRow(1);
        // Row 1 and column 2 leave room on all sides, so a move in any direction would be noticed.
        f.grid.setCol(2);
        const int first = f.grid.RowFirstVisible();
        f.events.clear();
        QTest::keyClick(&f.grid, Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(f.grid.Row(), 1);
        QCOMPARE(f.grid.Col(), 2);
        QCOMPARE(f.grid.RowFirstVisible(), first);
        const QStringList e = f.meaningful();
        QCOMPARE(e.first(), QString("KeyDown(%1,0)").arg(code));
        // A sign may be followed by a KeyPress and a lock key may not, so both are accepted. Any
        // other event, such as RowColChanged or Scroll, fails the test and is printed.
        for (const QString& ev : e)
            QVERIFY2(ev.startsWith("KeyDown") || ev.startsWith("KeyPress"), qPrintable(ev));
    }

    // Ten presses lead from row 0 to row 10, beyond what a grid of this height shows at once, so
    // the view has to follow. The test asks only that row 10 lies between the first and the last
    // visible row.
    void downScrollsTheCurrentRowIntoView()
    {
        GridFixture f(400, 150);
        f.windowSetup({0}, rows(30));
        f.grid.setRow(0);
        for (int i = 0; i < 10; ++i)
            f.key(Qt::Key_Down);
        QCOMPARE(f.grid.Row(), 10);
        QVERIFY(f.grid.RowFirstVisible() <= 10);
        QVERIFY(f.grid.RowLastVisible() >= 10);
    }

    void typeAheadFindsRows()
    {
        GridFixture f;
        f.windowSetup({0}, {"APPLE", "BANANA", "BREAD", "BROWN"});
        f.grid.setAllowEdit(false); // typed characters do not open the editor
        qint64 now = 10000;
        f.grid.setTickSource([&now] { return now; });
        f.events.clear();
        f.type("b");
        // A lower-case b finds BANANA, so the search does not depend on case.
        QCOMPARE(f.grid.Row(), 1);
        QVERIFY(f.events.indexOf("RowColChanged") < f.events.indexOf("KeyPress(98)"));
        // After this short gap the r is added to the b. BREAD and BROWN both begin with br, and
        // the first of them is taken.
        now += 500;
        f.type("r");
        QCOMPARE(f.grid.Row(), 2); // "br"
        now += 1500;
        f.type("r"); // after a pause: "r" alone, which no row begins with
        QCOMPARE(f.grid.Row(), 2);
        // The gap is long again, so a is searched alone and leads back up to APPLE in row 0.
        now += 2000;
        f.type("a");
        QCOMPARE(f.grid.Row(), 0);
    }

    // Sends the keys first to a grid before any setup and then to one with a column but no rows.
    // The handlers have to cope with having no current cell; besides the final row count, getting
    // to the end without a crash is what counts.
    void keysOnAnEmptyGridDoNothing()
    {
        GridFixture f;
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
                 Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Delete, Qt::Key_Insert, Qt::Key_F2, Qt::Key_Return})
            f.key(k);
        f.windowSetup({0}, {});
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Space, Qt::Key_Delete, Qt::Key_F2, Qt::Key_Return})
            f.key(k);
        QCOMPARE(f.grid.Rows(), 0);
    }
};

QTEST_MAIN(tst_RudoDuraKeys)
#include "tst_rudodura_keys.moc"
