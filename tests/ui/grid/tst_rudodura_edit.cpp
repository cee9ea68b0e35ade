// In-cell editing: opening, the character filter, committing with its events
// in order, cancelling, the move after a commit, and the guards around it.

#include "GridFixture.h"

using namespace grid;
using gridtest::GridFixture;

// Drives the grid's in-cell editor through a GridFixture and checks both the stored cells and the
// recorded event strings. An edit opens by Enter, F2, a typed character or ForceCellEdit, takes
// its text from the fixture's key and type helpers, and ends in a commit, in Escape or in Clear.
// Each test builds its own fixture, so no cell, open edit or connected handler carries over to the
// next. Where a test compares a full event list it clears f.events first, because setup steps such
// as setRow and setCol can record events too.
class tst_RudoDuraEdit : public QObject {
    Q_OBJECT
private slots:
    void enterOpensTypingReplacesEnterCommitsAndMoves()
    {
        GridFixture f;
        f.windowSetup({TypeNumber, TypeNumber, 0}, {"10\t5\tx", "20\t6\ty"});
        f.grid.setRow(0);
        f.grid.setCol(0);
        f.events.clear();
        f.key(Qt::Key_Return);
        QVERIFY(f.grid.EditPending());
        QCOMPARE(f.grid.editBox()->text(), QString("10")); // Enter opens on the cell's own text
        // Enter goes through the number column's filter, which drops it.
        QCOMPARE(f.meaningful(), QStringList({"KeyDown(13,0)", "BeforeEdit(0,0)", "EditKeyPress(0,0)", "KeyPress(0)"}));
        // With the opening events gone, the KeyDown(13,0) looked up below can only come from the
        // second Enter.
        f.events.clear();
        f.type("12.50");
        QCOMPARE(f.grid.editBox()->text(), QString("12.50"));
        f.key(Qt::Key_Return);
        QVERIFY(!f.grid.EditPending());
        QCOMPARE(f.grid.CellText(0, 0), QString("12.50"));
        // The total follows the commit: 12.50 in row 0 plus the untouched 20 in row 1.
        QCOMPARE(f.grid.TotalsCol(0), 32.5);
        QVERIFY(f.grid.CellChanged(0, 0));
        QVERIFY(!f.grid.CellsChanged()); // a commit marks the cell only
        QCOMPARE(f.grid.Col(), 1);      // EditMove 1: to the right
        const QStringList e = f.meaningful();
        QVERIFY(e.contains("AfterEdit(0,0,12.50)"));
        // The key-down handler only swallows Enter; the character commits.
        QVERIFY(e.indexOf("KeyDown(13,0)") < e.indexOf("AfterEdit(0,0,12.50)"));
    }

    void typingOpensTheEditorWithTheCharacter()
    {
        GridFixture f;
        f.windowSetup({0, 0}, {"abc\tdef"});
        f.grid.setRow(0);
        f.grid.setCol(1);
        f.events.clear();
        f.type("q");
        QVERIFY(f.grid.EditPending());
        QCOMPARE(f.grid.editBox()->text(), QString("q"));
        // The caret has to stand behind the q. At 0 the next two characters would go in front of
        // it and give rsq.
        QCOMPARE(f.grid.editBox()->cursorPosition(), 1);
        // 81 is the key code of Q and 113 the character code of a lower-case q: KeyDown reports
        // the key, the two press events report the character.
        QCOMPARE(f.meaningful(), QStringList({"KeyDown(81,0)", "BeforeEdit(0,1)", "EditKeyPress(1,113)", "KeyPress(113)"}));
        f.type("rs");
        QCOMPARE(f.grid.editBox()->text(), QString("qrs"));
        f.key(Qt::Key_Escape);
        QVERIFY(!f.grid.EditPending());
        QCOMPARE(f.grid.CellText(0, 1), QString("def"));
        QVERIFY(!f.events.join(",").contains("AfterEdit"));
    }

    // The second Enter commits the text the box was opened with, so there is nothing to store: the
    // handler is not asked and the cell is not marked as changed. The move to the right happens
    // all the same.
    void unchangedCommitRaisesNothingButMoves()
    {
        GridFixture f;
        f.windowSetup({0, 0}, {"a\tb"});
        f.grid.setRow(0);
        f.grid.setCol(0);
        f.key(Qt::Key_Return);
        f.events.clear();
        f.key(Qt::Key_Return);
        QVERIFY(!f.grid.EditPending());
        QVERIFY(!f.events.join(",").contains("AfterEdit"));
        QVERIFY(!f.grid.CellChanged(0, 0));
        QCOMPARE(f.grid.Col(), 1);
    }

    void spacesBecomeEmpty()
    {
        GridFixture f;
        f.windowSetup({0}, {"abc", "def"});
        // With true as the third argument the typed text takes the place of the old one, so three
        // spaces are the whole value here and not an addition to abc.
        f.grid.ForceCellEdit(0, 0, true);
        f.type("   ");
        QVERIFY(f.grid.UpdateCell());
        QCOMPARE(f.grid.CellText(0, 0), QString());
        f.grid.ForceCellEdit(1, 0, true);
        f.type(" x ");
        f.grid.UpdateCell();
        QCOMPARE(f.grid.CellText(1, 0), QString(" x "));

        // A handler that turns the value into spaces stores the empty text.
        QObject::connect(&f.grid, &RudoDura::AfterEdit, [](int, int, QString& v, bool&) { v = "  "; });
        // What the box holds after the z does not matter, as the handler overwrites the value
        // through its reference. The result is empty only if the test for blank text also covers
        // what the handler leaves behind.
        f.grid.ForceCellEdit(1, 0);
        f.type("z");
        f.grid.UpdateCell();
        QCOMPARE(f.grid.CellText(1, 0), QString());
    }

    // A handler that sets its cancel argument holds the commit back: UpdateCell returns false, the
    // box stays visible and the cell keeps its 10. The handler reads refuse by reference, so the
    // test can flip it later and let the same edit through.
    void afterEditCancelKeepsTheEditOpen()
    {
        GridFixture f;
        f.windowSetup({TypeNumber}, {"10"});
        bool refuse = true;
        QObject::connect(&f.grid, &RudoDura::AfterEdit, [&refuse](int, int, QString&, bool& c) { c = refuse; });
        f.grid.ForceCellEdit(0, 0, true);
        f.type("99");
        QVERIFY(!f.grid.UpdateCell());
        QVERIFY(f.grid.EditPending());
        QVERIFY(f.grid.editBox()->isVisibleTo(&f.grid));
        QCOMPARE(f.grid.CellText(0, 0), QString("10"));
        // A sort gives up while the edit cannot be committed.
        f.events.clear();
        f.grid.Sort(0, 2);
        QVERIFY(!f.events.contains("SortComplete"));
        refuse = false;
        // The refused text is still in the box, so this second attempt stores 99 without any new
        // typing.
        QVERIFY(f.grid.UpdateCell());
        QCOMPARE(f.grid.CellText(0, 0), QString("99"));
    }

    // UpdateCell called from within its own AfterEdit handler returns false and raises no second
    // AfterEdit, which keeps the two from calling each other without end. The outer commit goes on
    // and stores b.
    void commitFromInsideAfterEditIsRefused()
    {
        GridFixture f;
        f.windowSetup({0}, {"a"});
        int afterEdits = 0;
        // Starts as true, so the check at the end passes only if the handler ran and its inner
        // call returned false.
        bool nested = true;
        QObject::connect(&f.grid, &RudoDura::AfterEdit, [&](int, int, QString&, bool&) {
            ++afterEdits;
            nested = f.grid.UpdateCell();
        });
        f.grid.ForceCellEdit(0, 0, true);
        f.type("b");
        QVERIFY(f.grid.UpdateCell());
        QCOMPARE(afterEdits, 1);
        QVERIFY(!nested);
        QCOMPARE(f.grid.CellText(0, 0), QString("b"));
    }

    void beforeEditCancelKeepsTheGridIdle()
    {
        GridFixture f;
        f.windowSetup({0}, {"a"});
        QObject::connect(&f.grid, &RudoDura::BeforeEdit, [](int, int, bool& c) { c = true; });
        f.grid.setRow(0);
        f.grid.setCol(0);
        f.key(Qt::Key_F2);
        QVERIFY(!f.grid.EditPending());
    }

    // A typed character meets the column's filter first and the container's EditKeyPress second;
    // what is left of it goes into the box.
    void inputFilter()
    {
        GridFixture f;
        f.windowSetup({0, 0}, {"1\tx"});
        f.grid.setColInputFilter(0, "0123456789");
        f.grid.ForceCellEdit(0, 0, true);
        f.events.clear();
        f.type("1a.");
        // Of the three characters the letter is dropped, while the dot stays although the filter
        // string lists digits alone.
        QCOMPARE(f.grid.editBox()->text(), QString("1."));
        QVERIFY(f.events.contains("EditKeyPress(0,0)")); // the letter reaches the container as 0
        QVERIFY(f.events.contains("EditKeyPress(0,46)"));
        // Backspace works in a filtered column too, though the filter does not list it.
        f.key(Qt::Key_Backspace);
        QCOMPARE(f.grid.editBox()->text(), QString("1"));
        f.grid.UpdateCell();

        // The container may change the character.
        QObject::connect(&f.grid, &RudoDura::EditKeyPress, [](int col, int& k) {
            if (col == 1 && k == 'a')
                k = 'b';
        });
        // Column 1 has no filter set at this point, so each a reaches the handler unchanged and is
        // replaced by b through the reference.
        f.grid.ForceCellEdit(0, 1, true);
        f.type("aa");
        QCOMPARE(f.grid.editBox()->text(), QString("bb"));
        f.grid.UpdateCell();

        // Upper-case columns.
        f.grid.setColInputFilter(1, ">");
        // The handler above is still connected, but it reacts to a lower-case a alone, so the
        // capitals come from the > filter.
        f.grid.ForceCellEdit(0, 1, true);
        f.type("xy");
        QCOMPARE(f.grid.editBox()->text(), QString("XY"));
    }

    void booleanAndProgressColumns()
    {
        GridFixture f;
        f.windowSetup({TypeBoolean, TypeProgress}, {"0\t"});
        f.grid.setCellFontBold(0, 1, true);
        f.grid.setCellProgressValue(0, 1, 16); // also the bold bit
        f.grid.setRow(0);
        f.grid.setCol(0);
        // A Boolean cell takes no text edit, so F2 leaves nothing pending; the progress cell
        // beside it does open.
        f.key(Qt::Key_F2);
        QVERIFY(!f.grid.EditPending());
        f.grid.setCol(1);
        f.key(Qt::Key_F2);
        QVERIFY(f.grid.EditPending());
        // In a progress column the 16 is a value, so the bit it shares with the bold flag must not
        // turn the box bold.
        QVERIFY(!f.grid.editBox()->font().bold());
    }

    void forceCellEditIgnoresAllowEdit()
    {
        GridFixture f;
        f.windowSetup({0, 0}, {"a\tb"});
        f.grid.setAllowEdit(false);
        f.grid.ForceCellEdit(0, 1);
        QVERIFY(f.grid.EditPending());
        QCOMPARE(f.grid.editBox()->text(), QString("b"));
        QVERIFY(!f.grid.AllowEdit());
        // An edit opened this way keeps the arrow keys inside the text.
        f.key(Qt::Key_Left);
        // The text is one letter long, so the second Left is the press that would commit an edit
        // opened by typing, as in leftAtTheStartCommits.
        f.key(Qt::Key_Left);
        QVERIFY(f.grid.EditPending());
    }

    void leftAtTheStartCommits()
    {
        GridFixture f;
        f.windowSetup({0, 0}, {"a\tb"});
        f.grid.setRow(0);
        f.grid.setCol(1);
        f.type("z"); // caret after the z
        f.key(Qt::Key_Left);
        QVERIFY(f.grid.EditPending()); // the caret moved to the start
        f.key(Qt::Key_Left);
        QVERIFY(!f.grid.EditPending()); // at the start: commit, the cell stays
        QCOMPARE(f.grid.CellText(0, 1), QString("z"));
        QCOMPARE(f.grid.Col(), 1);
        // With the edit closed the same key is a grid move again.
        f.key(Qt::Key_Left);
        QCOMPARE(f.grid.Col(), 0);
    }

    void rightAtTheEndCommits()
    {
        GridFixture f;
        f.windowSetup({0, 0, 0}, {"a\tb\tc"});
        f.grid.setRow(0);
        f.grid.setCol(1);
        f.type("yz");
        f.key(Qt::Key_Home); // left to the box: the caret goes to the start
        f.key(Qt::Key_Right);
        QVERIFY(f.grid.EditPending()); // the caret moved
        // The text has two characters: the caret goes from 0 to 1 to 2 with the first two presses,
        // and the third finds it at the end.
        QCOMPARE(f.grid.editBox()->cursorPosition(), 1);
        f.key(Qt::Key_Right);
        QVERIFY(f.grid.EditPending());
        f.events.clear();
        f.key(Qt::Key_Right); // at the end: commit, the cell stays
        QVERIFY(!f.grid.EditPending());
        QCOMPARE(f.grid.CellText(0, 1), QString("yz"));
        QCOMPARE(f.grid.Col(), 1);
        // The commit runs before the key is reported, so AfterEdit stands ahead of KeyDown(39,0).
        // There is no RowColChanged, since the press that commits does not move.
        QCOMPARE(f.meaningful(), QStringList({"AfterEdit(0,1,yz)", "KeyDown(39,0)"}));
        f.key(Qt::Key_Right);
        QCOMPARE(f.grid.Col(), 2);
    }

    // Signs typed into an open edit are text, wherever the caret is: none of
    // them commits the edit or moves the current cell.
    void signsAreTextInAnOpenEdit_data()
    {
        QTest::addColumn<QString>("sign");
        QTest::addColumn<int>("code");
        // The code belongs to the key that carries the sign on a US keyboard, here the 9 with 57.
        // The character code of this bracket is 40, the same number as the Down key, so mixing up
        // the two would turn the sign into a move.
        QTest::newRow("(") << "(" << 57;
        QTest::newRow("'") << "'" << 222;
        QTest::newRow("&") << "&" << 55;
        QTest::newRow("$") << "$" << 52;
        QTest::newRow("%") << "%" << 53;
        QTest::newRow("#") << "#" << 51;
        QTest::newRow("!") << "!" << 49;
        QTest::newRow("\"") << "\"" << 222;
    }
    void signsAreTextInAnOpenEdit()
    {
        QFETCH(QString, sign);
        QFETCH(int, code);
        GridFixture f;
        f.windowSetup({0, 0, 0}, {"a\tb\tc", "d\te\tf", "g\th\ti"});
        // The middle cell of a three by three grid leaves a neighbour on each side, so a stray
        // move in any direction would show.
        f.grid.setRow(1);
        f.grid.setCol(1);
        f.type("a");
        QVERIFY(f.grid.EditPending());
        f.events.clear();
        f.type(sign); // the caret at the end
        QCOMPARE(f.events.first(), QString("KeyDown(%1,0)").arg(code));
        f.key(Qt::Key_Home);
        f.type(sign); // the caret at the start
        // The sign typed at the start leaves the caret behind it, so b lands in between. For the
        // bracket the text grows from a to a( to (a( to (ba(.
        f.type("b");
        QVERIFY(f.grid.EditPending());
        QCOMPARE(f.grid.editBox()->text(), sign + "b" + "a" + sign);
        QCOMPARE(f.grid.Row(), 1);
        QCOMPARE(f.grid.Col(), 1);
        QVERIFY(!f.events.join(",").contains("AfterEdit"));
        QVERIFY(!f.events.contains("RowColChanged"));
        QVERIFY(f.grid.UpdateCell());
        QCOMPARE(f.grid.CellText(1, 1), sign + "ba" + sign);
    }

    // UpdateCell(true) commits and then moves as EditMove says: to the right by default, down with
    // 2. A move that finds no place to go leaves the current cell where it is.
    void editMoveVariants()
    {
        GridFixture f;
        f.windowSetup({0, 0, 0}, {"a\tb\tc", "d\te\tf"});
        f.grid.setColLocked(1, true);
        f.grid.setColVisible(2, false);
        f.grid.ForceCellEdit(0, 0);
        f.grid.UpdateCell(true); // every other column locked or hidden: stays
        QCOMPARE(f.grid.Col(), 0);
        f.grid.setEditMove(2);
        f.grid.ForceCellEdit(1, 0);
        f.grid.UpdateCell(true); // the last row stays the last row
        QCOMPARE(f.grid.Row(), 1);
        // Row 0 does have a row below it, so this time the commit moves down to row 1 and leaves
        // that row alone selected.
        f.grid.ForceCellEdit(0, 0);
        f.grid.UpdateCell(true);
        QCOMPARE(f.grid.Row(), 1);
        QCOMPARE(f.grid.SelectedCount(), 1);
    }

    void withoutTypingTriggerEnterCommitsWithoutMoving()
    {
        GridFixture f;
        f.windowSetup({0, 0}, {"a\tb"});
        // With this trigger Enter and F2 still open the edit and Enter still commits, but the
        // current column stays at 0.
        f.grid.setEditTrigger(4);
        f.grid.setRow(0);
        f.grid.setCol(0);
        f.key(Qt::Key_Return);
        QVERIFY(f.grid.EditPending());
        // The text is set on the box directly, so the result does not depend on how typed
        // characters are handled under this trigger.
        f.grid.editBox()->setText("q");
        f.key(Qt::Key_Return);
        QVERIFY(!f.grid.EditPending());
        QCOMPARE(f.grid.CellText(0, 0), QString("q"));
        QCOMPARE(f.grid.Col(), 0);
        f.key(Qt::Key_F2);
        QVERIFY(f.grid.EditPending());
        f.key(Qt::Key_Escape);
        QVERIFY(!f.grid.EditPending());
    }

    // Clear throws the open edit away instead of committing it, so no event with Edit in its name
    // is recorded.
    void clearDropsAnOpenEdit()
    {
        GridFixture f;
        f.windowSetup({0}, {"a"});
        f.grid.ForceCellEdit(0, 0);
        f.events.clear();
        f.grid.Clear();
        QVERIFY(!f.grid.EditPending());
        QVERIFY(!f.events.join(",").contains("Edit"));
        QVERIFY(f.grid.UpdateCell()); // nothing open: true
    }

    // A control bound to a column takes the place of the grid's own box. The handlers carry the
    // text both ways: BeforeEdit fills the control, AfterEdit copies its text into the value to be
    // stored.
    void boundControlEditsTheColumn()
    {
        QWidget window;
        window.resize(600, 400);
        GridFixture f;
        f.grid.setParent(&window);
        f.grid.move(10, 20);
        f.windowSetup({0, 0}, {"a\tb"});
        QWidget other;
        QLineEdit* box = new QLineEdit(&other);
        f.grid.BindControl(1, box);
        f.grid.BindControl(7, box); // no such column: nothing
        QObject::connect(&f.grid, &RudoDura::BeforeEdit, [box](int, int, bool&) { box->setText("from container"); });
        QObject::connect(&f.grid, &RudoDura::AfterEdit, [box](int, int, QString& v, bool&) { v = box->text(); });
        f.grid.ForceCellEdit(0, 1);
        QVERIFY(f.grid.EditPending());
        // During the edit the control is a child of the grid's own parent.
        QCOMPARE(box->parentWidget(), &window);
        QVERIFY(!f.grid.editBox()->isVisibleTo(&f.grid));
        const auto e = f.grid.layout().columnExtent(1);
        // The control is as wide as the column less the width of one grid line.
        QCOMPARE(box->width(), e.right - e.left - f.grid.GridLineWidth());
        QVERIFY(f.grid.UpdateCell());
        QCOMPARE(f.grid.CellText(0, 1), QString("from container"));
        // The commit hands the control back to the widget it was created in, and hides it there;
        // other thus owns and deletes it again.
        QCOMPARE(box->parentWidget(), &other);
        QVERIFY(!box->isVisibleTo(&other));
        // The grid belongs to the fixture and not to the window, so the parent link made for this
        // test is undone before both go out of scope.
        f.grid.setParent(nullptr);
    }
};

QTEST_MAIN(tst_RudoDuraEdit)
#include "tst_rudodura_edit.moc"
