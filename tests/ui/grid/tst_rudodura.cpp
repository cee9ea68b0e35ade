// The grid control's storage members, properties, painting switch, stored
// settings and saved column layout, driven through the widget.

#include "GridFixture.h"

#include "ui/grid/GridColor.h"
#include "ui/grid/GridImageList.h"

#include <QSettings>
#include <QTemporaryDir>

using namespace grid;
using gridtest::GridFixture;

// Each slot builds its own GridFixture, drives the grid in it and reads events, a log of signal
// names with their arguments. Clearing the log right before a call limits the check to what that
// call emits. The layout store and the visual styles are static on RudoDura and so outlive a
// fixture, which is why the slots that set them also reset them at their end.
class tst_RudoDura : public QObject {
    Q_OBJECT
private slots:
    void windowsFillWithRedrawOff()
    {
        GridFixture f;
        f.grid.setRedraw(false);
        f.grid.ClearAll();
        f.grid.AddColumn("No.", 1000);
        // Cleared after the column is added, so that the exact comparison below sees only the two
        // row additions. With painting off, no row request may be mixed in.
        f.events.clear();
        f.grid.AddItem("1");
        f.grid.AddItem("2");
        QCOMPARE(f.events, QStringList({"RowCountChanged", "RowCountChanged"}));
        f.grid.setRedraw(true);
        QCOMPARE(f.events.count("RequestRowData(1)"), 1); // painted once, both rows in view
        f.events.clear();
        f.grid.setRedraw(false);
        f.grid.setRedraw(true);
        QVERIFY(f.events.isEmpty()); // nothing owed: nothing painted

        // Clear drops the rows but keeps the columns, and it leaves painting switched off, so a
        // caller has to turn Redraw on again after refilling. It reports no RowCountChanged, yet
        // it does paint once: the request with -1 comes from a grid without rows.
        f.grid.Clear();
        QCOMPARE(f.grid.Rows(), 0);
        QCOMPARE(f.grid.Cols(), 1);
        QVERIFY(!f.grid.Redraw());
        QVERIFY(!f.events.contains("RowCountChanged"));
        QVERIFY(f.events.contains("RequestRowData(-1)"));
        f.grid.ClearAll();
        QCOMPARE(f.grid.Cols(), 0);
    }

    void addItemWithoutColumnsAddsOne()
    {
        GridFixture f;
        // Read before the row is added, while the grid has no columns. The automatic column takes
        // the full visible width, and one more twip is added as for a column made by AddColumn.
        const int expected = f.grid.VisibleWidth();
        f.grid.AddItem("x");
        QCOMPARE(f.grid.Cols(), 1);
        QCOMPARE(f.grid.ColWidth(0), float(expected + 1));
        QCOMPARE(f.grid.ColAlignment(0), 4);
        QCOMPARE(f.grid.ColImageAlignment(0), 4);
        QCOMPARE(f.grid.CellText(0, 0), QString("x"));
    }

    void emptyGridAnswers()
    {
        GridFixture f;
        QCOMPARE(f.grid.Cols(), 0);
        // With no columns at all Col answers 0. Once a column exists but none is current it
        // answers -1, so 0 alone does not prove that there is a current column.
        QCOMPARE(f.grid.Col(), 0);
        QCOMPARE(f.grid.MouseCol(), 0);
        QCOMPARE(f.grid.Rows(), 0);
        QCOMPARE(f.grid.Row(), -1);
        // Positions that do not exist count as locked, so code asking before an edit is refused
        // rather than let through.
        QVERIFY(f.grid.ColLocked(-1));
        QVERIFY(f.grid.RowLocked(0));
        f.grid.AddColumn("A");
        QCOMPARE(f.grid.Col(), -1);
        f.grid.setCellText(0, 0, "x"); // no rows: nothing
        QVERIFY(!f.grid.CellValue(0, 0).isValid());
        QCOMPARE(f.grid.CellBackColor(0, 0), OleColor(0));
        QCOMPARE(f.grid.CellText(0, 0), QString());
    }

    void propertyLets()
    {
        GridFixture f;
        // A negative increment falls back to 10, but 0 is a legal value and is kept.
        f.grid.setCacheIncrement(-5);
        QCOMPARE(f.grid.CacheIncrement(), 10);
        f.grid.setCacheIncrement(0);
        QCOMPARE(f.grid.CacheIncrement(), 0);
        f.grid.setColumnHeaderLines(0);
        QCOMPARE(f.grid.ColumnHeaderLines(), 1);
        f.grid.setColumnHeaderLines(-3);
        QCOMPARE(f.grid.ColumnHeaderLines(), 1);
        const int oneLine = f.grid.layout().metrics.headerHeight;
        f.grid.setColumnHeaderLines(3);
        QVERIFY(f.grid.layout().metrics.headerHeight > oneLine);

        f.grid.setAllowColumnDrag(true);
        // Swapping and dragging exclude each other. Turning swap on switches drag off, and turning
        // swap off again does not bring drag back.
        f.grid.setAllowColumnSwap(true);
        QVERIFY(!f.grid.AllowColumnDrag());
        f.grid.setAllowColumnSwap(false);
        QVERIFY(!f.grid.AllowColumnDrag());

        f.grid.setFocusRectMode(1);
        f.grid.setAllowEdit(true);
        QCOMPARE(f.grid.FocusRectMode(), 1);
        f.grid.setFocusRectMode(0);
        // Editing needs a visible focus rectangle: mode 0 is raised to 2, while mode 1, set
        // earlier, is left alone. Switching editing off does not undo the change.
        f.grid.setAllowEdit(true);
        QCOMPARE(f.grid.FocusRectMode(), 2);
        f.grid.setAllowEdit(false);
        QCOMPARE(f.grid.FocusRectMode(), 2);

        // The header height includes the caption, so this value has to be taken before a caption
        // is set.
        const int top = f.grid.layout().metrics.headerHeight;
        f.grid.setCaption("Cases");
        QVERIFY(f.grid.layout().metrics.headerHeight > top);
        f.grid.setCaption(QString());
        QCOMPARE(f.grid.layout().metrics.captionHeight, 0);
    }

    void columnHeaderSmallWaitsForTheNextLayout()
    {
        GridFixture f;
        f.grid.setColumnHeaderLines(3);
        const int tall = f.grid.layout().metrics.headerHeight;
        // Only stores the setting. Unlike setColumnHeaderLines, it does not recompute the metrics,
        // so the old height holds until Refresh runs the layout.
        f.grid.setColumnHeaderSmall(true);
        QCOMPARE(f.grid.layout().metrics.headerHeight, tall);
        f.grid.Refresh();
        QVERIFY(f.grid.layout().metrics.headerHeight < tall);
    }

    void cellReferences()
    {
        GridFixture f;
        // Each row string holds its cells separated by tabs. The expected texts name the row by
        // letter and the column by digit, so a wrong lookup shows at once.
        f.windowSetup({0, 0, 0, 0, 0}, {"a0\ta1", "b0\tb1", "c0\tc1"});
        QCOMPARE(f.grid.CellText(-1, 1), QString("a1")); // no current row: row 0
        f.grid.setRow(1);
        QCOMPARE(f.grid.CellText(-1, 1), QString("b1"));
        // Text reads pull a row past the end back to the last row, here 1000 to 2. A column past
        // the end is not pulled back: it reads as empty, and a write to it is dropped without
        // marking a change.
        QCOMPARE(f.grid.CellText(1000, 0), QString("c0"));
        QCOMPARE(f.grid.CellText(1, 9), QString());
        f.grid.setCellText(1, 9, "x");
        QCOMPARE(f.grid.CellsChanged(), false);
        // Direct reads take the position as it is.
        QCOMPARE(f.grid.CellBackColor(1000, 0), OleColor(0));
        QCOMPARE(f.grid.CellBackColor(-1, 0), OleColor(0));
        // Reads and writes address the same cell when the column order differs.
        f.grid.model().columnOrder = QVector<int>({4, 3, 2, 1, 0});
        // Under this order position 1 maps to column 3. If the write went through the order and
        // the read did not, the colour would turn up at 3 instead of 1, which the check on column
        // 3 rules out.
        f.grid.setCellBackColor(2, 1, rgb(1, 2, 3));
        QCOMPARE(f.grid.CellBackColor(2, 1), rgb(1, 2, 3));
        QCOMPARE(f.grid.CellBackColor(2, 3), f.grid.BackColor());
    }

    void cellWritesAndFlags()
    {
        GridFixture f;
        f.windowSetup({TypeNumber, TypeBoolean, TypeProgress}, {"10\t0\t40", "20\t1\t0"});
        // Tags and pictures are not cell content: they leave the changed flags of the cell and the
        // grid alone. Setting the text below raises the flags of the cell, its row and the grid
        // together.
        f.grid.setCellTag(0, 0, "t");
        f.grid.CellPicture(QPixmap(4, 4), 0, 0);
        QVERIFY(!f.grid.CellsChanged());
        QVERIFY(!f.grid.CellChanged(0, 0));
        QVERIFY(f.grid.CellPictureGet(1, 0).isNull());
        QVERIFY(!f.grid.CellPictureGet(0, 0).isNull());
        f.grid.setCellText(0, 0, "15");
        QVERIFY(f.grid.CellsChanged());
        QVERIFY(f.grid.CellChanged(0, 0));
        QVERIFY(f.grid.RowChanged(0));
        // The total follows the edit without a separate call: 15 + 20 = 35, and after the next
        // write 15 + 12.5 = 27.5.
        QCOMPARE(f.grid.TotalsCol(0), 35.0);

        f.grid.setCellValue(1, 0, "12.50");
        QCOMPARE(f.grid.CellText(1, 0), QString("12.5"));
        QCOMPARE(f.grid.TotalsCol(0), 27.5);
        f.grid.setCellChecked(0, 1, true);
        QCOMPARE(f.grid.CellText(0, 1), QString("True"));
        QCOMPARE(f.grid.CellValue(0, 1), QVariant(true));

        // Progress values: clamped, whole word; bold adds its bit to the value.
        QCOMPARE(f.grid.CellProgressValue(0, 2), 0); // AddItem put text, not a value
        f.grid.setCellProgressValue(0, 2, 150);
        QCOMPARE(f.grid.CellProgressValue(0, 2), 100);
        f.grid.setCellProgressValue(0, 2, -5);
        QCOMPARE(f.grid.CellProgressValue(0, 2), 0);
        f.grid.setCellProgressValue(0, 2, 40);
        f.grid.setCellFontBold(0, 2, true);
        // 40 plus the bold bit of 16 reads back as 56. Value and format share one word, so setting
        // a format after the value changes what is read.
        QCOMPARE(f.grid.CellProgressValue(0, 2), 56);
        // Column 0 holds numbers, not progress, so the value is not taken and reads as 0.
        f.grid.setCellProgressValue(0, 0, 50);
        QCOMPARE(f.grid.CellProgressValue(0, 0), 0);

        f.grid.setCellAlignment(0, 0, 40000); // outside 16 bits: nothing stored
        QCOMPARE(f.grid.CellAlignment(0, 0), 4);
        f.grid.setCellAlignment(0, 0, 6);
        QCOMPARE(f.grid.CellAlignment(0, 0), 6);
    }

    void cellImages()
    {
        GridFixture f;
        GridImageList images;
        images.add(QPixmap(16, 16), "one");
        images.add(QPixmap(16, 16), "two");
        f.windowSetup({0}, {"a"});
        // A key is turned into a position in the bound list when it is set, not when it is read.
        // Without a list the lookup gives 0, and binding a list later does not repair the cell, so
        // the key is set again below.
        f.grid.setCellImage(0, 0, "two");
        QCOMPARE(f.grid.CellImage(0, 0), QVariant(0)); // no image list bound
        f.grid.setImageList(&images);
        f.grid.setCellImage(0, 0, "two");
        // Positions count from 1, which leaves 0 free to mean no image. An unknown key therefore
        // also gives 0.
        QCOMPARE(f.grid.CellImage(0, 0), QVariant(2));
        f.grid.setCellImage(0, 0, "none");
        QCOMPARE(f.grid.CellImage(0, 0), QVariant(0));
        // A number is stored as given and is not checked against the list, which holds only two
        // images here.
        f.grid.setCellImage(0, 0, 3);
        QCOMPARE(f.grid.CellImage(0, 0), QVariant(3));
        f.grid.setRowImage(0, "one");
        // Unlike a cell, a row keeps the key itself and hands it back unresolved.
        QCOMPARE(f.grid.RowImage(0), QVariant("one"));
        f.grid.setRowImage(0, 2);
        QCOMPARE(f.grid.RowImage(0), QVariant(2));
    }

    void formatCells()
    {
        GridFixture f;
        f.windowSetup({0, 0}, {"a\tb", "c\td"});
        // The ranges are first and last row, then first and last column, where -1 as the end means
        // up to the last one. Format 5 leaves the background as it was, and a blank font name
        // below is ignored.
        f.grid.FormatCells(0, -1, 0, -1, 5, "1");
        QCOMPARE(f.grid.CellBackColor(0, 0), f.grid.BackColor());
        f.grid.FormatCells(0, -1, 0, -1, 16, "   ");
        QCOMPARE(f.grid.CellFontName(1, 1), f.grid.model().fontName);
        // The value arrives as text for each format, so a colour is read as a number: &H0000FF is
        // 255, which is red.
        f.grid.FormatCells(0, -1, 1, 1, 1, "&H0000FF");
        QCOMPARE(f.grid.CellBackColor(0, 1), rgb(255, 0, 0));
        QCOMPARE(f.grid.CellBackColor(1, 1), rgb(255, 0, 0));
        QCOMPARE(f.grid.CellBackColor(1, 0), f.grid.BackColor());
        f.grid.FormatCells(0, 0, 0, -1, 32, "1");
        QVERIFY(f.grid.CellFontBold(0, 1));
        QVERIFY(!f.grid.CellFontBold(1, 1));
        // The descending sort puts "c" at position 0. Formatting after a sort has to address rows
        // by their shown position, as reads do, or the alignment would land on another row.
        f.grid.Sort(0, 1);
        f.grid.FormatCellsAlignment(0, 0, 0, 0, 6);
        QCOMPARE(f.grid.CellText(0, 0), QString("c"));
        QCOMPARE(f.grid.CellAlignment(0, 0), 6);
        GridFixture empty;
        // With the default arguments on an empty grid the ranges cover nothing, and both calls
        // must return without touching a cell.
        empty.grid.FormatCells();
        empty.grid.FormatCellsAlignment();
    }

    void columnProperties()
    {
        GridFixture f;
        f.windowSetup({0, 0, 0, 0, 0});
        QCOMPARE(f.grid.ColAlignment(99), 0);
        f.grid.setColWidth(99, 1000); // nothing stored, no failure
        // AddColumn adds one twip to the width it is given, hence 1001. setColWidth stores the
        // width exactly, hence 1000 below.
        QCOMPARE(f.grid.ColWidth(0), 1001.0f);
        f.grid.setColWidth(0, 1000);
        QCOMPARE(f.grid.ColWidth(0), 1000.0f);
        // 1000 twips at 15 per pixel are 66.67, rounded to 67.
        QCOMPARE(f.grid.model().columns.at(0).widthPixels, 67);
        // 40000 does not fit a signed 16-bit value, whose maximum is 32767, so the type stays 0.
        f.grid.setColType(0, 40000);
        QCOMPARE(f.grid.ColType(0), 0);
        f.grid.setColWordWrap(1, true);
        QVERIFY(f.grid.ColWordWrap(1));
        QVERIFY(testFlag(f.grid.model().columns.at(1).cellFlags, CellFlagWordWrap));
        f.grid.setColVisible(2, false);
        // A current column needs a current row, so a row is added and selected before setCol is
        // tried.
        f.grid.AddItem("a");
        f.grid.setRow(0);
        f.grid.setCol(3);
        QCOMPARE(f.grid.Col(), 3);
        f.grid.setCol(2); // hidden: stays
        QCOMPARE(f.grid.Col(), 3);
    }

    void colForceFit()
    {
        GridFixture f(7011, 300);
        f.grid.layout().twipsPerPixelX = 1; // a visible width of 7006 twips
        f.grid.setRedraw(false);
        f.grid.AddColumn("a", 1000);
        f.grid.AddColumn("b", 1500);
        f.grid.AddColumn("c", 1000);
        f.grid.AddColumn("hidden", 499, 4, 0, {}, {}, 4, false, 0, false);
        QCOMPARE(f.grid.VisibleWidth(), 7006);
        // The visible columns measure 1001 + 1501 + 1001 = 3503 twips, and 7006 / 3503 gives a
        // factor of 2. The hidden column is left out of the sum but is still scaled, from 500 to
        // 1000, so it keeps its proportion when shown again.
        f.grid.ColForceFit();
        QCOMPARE(f.grid.ColWidth(0), 2002.0f);
        QCOMPARE(f.grid.ColWidth(1), 3002.0f);
        QCOMPARE(f.grid.ColWidth(2), 2002.0f);
        QCOMPARE(f.grid.ColWidth(3), 1000.0f);
        f.grid.setRedraw(true);
        QVERIFY(f.grid.Redraw());

        // With every column hidden the sum of widths is 0 and there is no factor to scale by, so
        // the widths must stay as they are.
        for (int c = 0; c < 4; ++c)
            f.grid.setColVisible(c, false);
        f.grid.ColForceFit();
        QCOMPARE(f.grid.ColWidth(0), 2002.0f);

        GridFixture g;
        g.grid.setShowRowNumbers(true);
        g.grid.AddColumn("a");
        // Zeroed by hand so that the 19 checked below can only come from ColForceFit.
        g.grid.layout().rowNumberWidth = 0;
        g.grid.ColForceFit();
        QCOMPARE(g.grid.layout().rowNumberWidth, 19);
    }

    void colWidthAutoSize()
    {
        GridFixture f;
        f.windowSetup({TypeText, TypeBoolean, TypeProgress}, {"abcdefghij\t1\t5"});
        f.grid.ColWidthAutoSize(-1);
        // Ten characters of 7 pixels plus a margin of 15 make 85 pixels, or 1275 twips. The
        // boolean column gets a fixed 480 whatever its text, and the progress column keeps the
        // width it had.
        QCOMPARE(f.grid.ColWidth(0), float((70 + 15) * 15));
        QCOMPARE(f.grid.ColWidth(1), 480.0f);
        QCOMPARE(f.grid.ColWidth(2), 1001.0f);
        f.grid.ColWidthAutoSize(7); // no such column: nothing
    }

    void columnLayoutIsSaved()
    {
        QTemporaryDir dir;
        // The store is shared by all grids, so it is pointed at a temporary file before anything
        // is saved and reset at the end of the slot.
        RudoDura::setLayoutStore(dir.filePath("layout.ini"));
        GridFixture f;
        f.windowSetup({0, 0, 0});
        f.grid.model().columnOrder = QVector<int>({2, 0, 1});
        f.grid.setColWidth(1, 1687.5f);
        f.grid.ColOrderSave("Cases");
        f.grid.ColWidthsSave("Cases");
        {
            QSettings s(dir.filePath("layout.ini"), QSettings::IniFormat);
            // Count holds the index of the last column, not the number of columns: 2 for three
            // columns.
            QCOMPARE(s.value("Cases/Count").toString(), QString("2"));
            QCOMPARE(s.value("Cases/0").toString(), QString("2"));
            QCOMPARE(s.value("Cases/W1").toString(), QString("1687.5"));
        }
        GridFixture g;
        g.windowSetup({0, 0, 0});
        g.grid.ColOrderLoad("Cases");
        g.grid.ColWidthsLoad("Cases");
        QCOMPARE(g.grid.model().columnOrder, QVector<int>({2, 0, 1}));
        QCOMPARE(g.grid.ColWidth(1), 1687.5f);
        QVERIFY(g.events.contains("ColumnOrderChanged(0,0)"));

        // Another set of columns: the order is not taken.
        GridFixture four;
        // Four columns have the last index 3, which does not match the stored 2. The load is
        // refused as a whole and raises no event.
        four.windowSetup({0, 0, 0, 0});
        four.grid.ColOrderLoad("Cases");
        QCOMPARE(four.grid.model().columnOrder, QVector<int>({0, 1, 2, 3}));
        QVERIFY(!four.events.contains("ColumnOrderChanged(0,0)"));
        four.grid.ColWidthsLoad("Empty");
        QCOMPARE(four.grid.ColWidth(0), 1001.0f);

        // A stored order that is not a permutation, and widths out of range.
        {
            // The inner block matters: QSettings writes pending values to the file when it is
            // destroyed, so they are on disk before the grid loads them.
            QSettings s(dir.filePath("layout.ini"), QSettings::IniFormat);
            s.setValue("Bad/Count", "2");
            s.setValue("Bad/0", "0");
            // The count matches, so only the entries can give the order away: 0 appears twice and
            // 7 lies past the last index 2. Taking it would show one column twice and lose others.
            s.setValue("Bad/1", "0");
            s.setValue("Bad/2", "7");
            s.setValue("Bad/W0", "-500");
            s.setValue("Bad/W1", "99999999");
        }
        g.events.clear();
        g.grid.ColOrderLoad("Bad");
        QCOMPARE(g.grid.model().columnOrder, QVector<int>({2, 0, 1}));
        QVERIFY(g.events.isEmpty());
        g.grid.ColWidthsLoad("Bad");
        // Bad widths are clamped rather than refused: a negative one becomes 0 and a huge one
        // stops at 10000 pixels.
        QCOMPARE(g.grid.ColWidth(0), 0.0f);
        QCOMPARE(g.grid.model().columns.at(1).widthPixels, 10000);

        // No count on a one-column grid reads as 0 and proceeds.
        GridFixture one;
        one.windowSetup({0});
        // The last index of a single column is also 0, so the missing count passes as a match.
        one.grid.ColOrderLoad("Nothing");
        QVERIFY(one.events.contains("ColumnOrderChanged(0,0)"));
        one.events.clear();
        // A single column cannot be out of order, so restoring it raises nothing. The three-column
        // grid below does go back to its natural order and reports it.
        one.grid.ColOrderRestore();
        QVERIFY(one.events.isEmpty());
        g.events.clear();
        g.grid.ColOrderRestore();
        QCOMPARE(g.grid.model().columnOrder, QVector<int>({0, 1, 2}));
        QVERIFY(g.events.contains("ColumnOrderChanged(0,0)"));
        RudoDura::setLayoutStore(QString());
    }

    void storedSettings()
    {
        GridFixture f;
        // An empty bag is not the same as a new grid: missing keys take their own fallback values,
        // which switch column resizing off and varying row numbers on. The new grid at the end of
        // this slot has both the other way round.
        f.grid.ReadProperties({});
        const QVariantMap bag = f.grid.WriteProperties();
        // QVariantMap keeps its keys sorted, so the list can be compared in a fixed order.
        // Resizing, now off, is absent from the bag.
        QCOMPARE(QStringList(bag.keys()), QStringList({"ColumnHeaderSmall", "FocusRowHighlightKeepTextForecolor",
                                             "ShowRowNumbers", "ShowRowNumbersVary", "TotalsLineShow"}));
        QVERIFY(!f.grid.AllowColumnResizing());
        QVERIFY(f.grid.ShowRowNumbersVary());
        // Reading the settings leaves painting off, so the owner has to switch Redraw on
        // afterwards.
        QVERIFY(!f.grid.Redraw());

        f.grid.ReadProperties({{"GridLines", -2}, {"MultiSelect", -1}, {"Editable", true}, {"Caption", "Dues"},
            {"Enabled", false}});
        // Negative stored numbers lose their sign: -2 is read as 2 and -1 as 1.
        QCOMPARE(f.grid.GridLines(), 2);
        QCOMPARE(f.grid.MultiSelect(), 1);
        QVERIFY(f.grid.AllowEdit());
        QCOMPARE(f.grid.Caption(), QString("Dues"));
        QVERIFY(!f.grid.isEnabled());
        QVERIFY(!f.grid.WriteProperties().value("Enabled", true).toBool());

        // A grid placed on a window keeps the values of a new grid.
        RudoDura fresh;
        const QVariantMap saved = fresh.WriteProperties();
        QCOMPARE(saved.value("AllowColumnResizing"), QVariant(true));
        QCOMPARE(saved.value("ShowRowNumbersVary"), QVariant(false));
    }

    void themeColours()
    {
        RudoDura::setVisualStyles(false);
        GridFixture f;
        f.grid.ReadProperties({{"ThemeColor", 6}, {"BackColorSel", qint64(rgb(1, 2, 3))}});
        QCOMPARE(f.grid.BackColorSel(), rgb(1, 2, 3)); // no visual styles: stored colours stay
        // Theme 6 picks its colours from the named scheme while the settings are read, so the
        // styles must be set before each ReadProperties. Changing them alone does not recolour an
        // existing grid here.
        RudoDura::setVisualStyles(true, "Metallic");
        f.grid.ReadProperties({{"ThemeColor", 6}});
        QCOMPARE(f.grid.BackColorSel(), rgb(178, 180, 191));
        RudoDura::setVisualStyles(true, "HomeStead");
        f.grid.ReadProperties({{"ThemeColor", 6}});
        QCOMPARE(f.grid.BackColorSel(), rgb(147, 160, 112));
        RudoDura::setVisualStyles(true, "NormalColor");
        f.grid.ReadProperties({{"ThemeColor", 6}});
        QCOMPARE(f.grid.BackColorSel(), rgb(49, 106, 197));
        QCOMPARE(f.grid.GridColor(), rgb(150, 190, 249));
        RudoDura::setVisualStyles(false);

        f.grid.setThemeColor(1);
        QCOMPARE(f.grid.ForeColorSel(), rgb(0, 0, 0));
        f.grid.setFocusRowHighlightStyle(1);
        QCOMPARE(f.grid.ForeColorSel(), systemColor(SysWindowText));
        f.grid.setThemeColor(5);
        const OleColor from = f.grid.ThemeCustomColorFrom();
        // Changed by hand so that a reload of theme 5 would be noticed: setting the value already
        // in force must not overwrite it.
        f.grid.setBackColorSel(rgb(9, 9, 9));
        f.grid.setThemeColor(5); // the current value: nothing
        QCOMPARE(f.grid.BackColorSel(), rgb(9, 9, 9));
        f.grid.setThemeCustomColorFrom(rgb(10, 20, 30));
        QCOMPARE(f.grid.ThemeCustomColorFrom(), rgb(10, 20, 30));
        f.grid.setThemeColor(2);
        f.grid.setThemeCustomColorFrom(rgb(1, 1, 1)); // only while the custom set is in force
        QVERIFY(f.grid.ThemeCustomColorFrom() != rgb(1, 1, 1));
        Q_UNUSED(from);
    }

    void rowsAndSelection()
    {
        GridFixture f;
        f.windowSetup({0, 0}, {"a", "b", "c", "d", "e", "f"});
        f.grid.setRowVisible(5, false);
        f.grid.setRow(5); // hidden: nothing
        QCOMPARE(f.grid.Row(), -1);
        f.grid.setRow(2);
        QCOMPARE(f.grid.Row(), 2);
        QCOMPARE(f.grid.Col(), -1);
        QVERIFY(f.grid.RowSelected(2));
        // Cleared so that only setCol is observed. Moving the column within the current row does
        // not raise RowColChanged.
        f.events.clear();
        f.grid.setCol(1);
        QCOMPARE(f.grid.Col(), 1);
        QVERIFY(!f.events.contains("RowColChanged"));
        // Row 7 does not exist and is read as the last row, 5. The -1 below stands for the current
        // row, 2.
        QCOMPARE(f.grid.RowChecked(7), f.grid.RowChecked(5));
        f.grid.setRowChecked(-1, true);
        QVERIFY(f.grid.RowChecked(2));
        // Data and tag are stored with the row, not with its position. They are set at 0 before
        // the sort and must be found at 5 after it, together with the text "a".
        f.grid.setRowData(0, 42);
        f.grid.setRowTag(0, "zero");
        f.grid.Sort(0, 1); // descending: the row added first is now last
        QCOMPARE(f.grid.RowData(5), 42);
        QCOMPARE(f.grid.RowTag(5), QString("zero"));
        f.grid.setRowBackColor(5, rgb(255, 0, 0));
        QCOMPARE(f.grid.CellBackColor(5, 0), rgb(255, 0, 0));
        QCOMPARE(f.grid.CellText(5, 0), QString("a"));

        f.grid.setMultiSelect(1);
        f.grid.setRowSelected(0, true);
        f.grid.setRowSelected(1, true);
        QVERIFY(f.grid.SelectedCount() >= 2);
        // Leaving multiple selection cuts the selection back to a single row.
        f.grid.setMultiSelect(0);
        QCOMPARE(f.grid.SelectedCount(), 1);
    }

    void removeRows()
    {
        GridFixture f;
        f.windowSetup({TypeNumber, TypeNumber}, {"1\t10", "2\t20", "3\t30"});
        f.grid.setRow(2);
        f.events.clear();
        // The current row was the last one, so the row above becomes current and selected. This
        // raises no SelectionChanged: a listener learns of it only through RowCountChanged, which
        // comes last.
        f.grid.RemoveRow(2);
        QCOMPARE(f.grid.Rows(), 2);
        QCOMPARE(f.grid.Row(), 1);
        QVERIFY(f.grid.RowSelected(1));
        QCOMPARE(f.meaningful().last(), QString("RowCountChanged"));
        QVERIFY(!f.meaningful().contains("SelectionChanged"));
        QCOMPARE(f.grid.TotalsCol(1), 30.0);

        f.grid.setRow(0);
        f.grid.RemoveRow(0);
        QVERIFY(f.grid.RowSelected(0)); // the row that moved up is selected
        f.events.clear();
        f.grid.RemoveRow(-1);
        QCOMPARE(f.grid.Rows(), 0);
        QCOMPARE(f.events.count("RowCountChanged"), 1);
        QVERIFY(f.grid.Redraw()); // painting stays on
        // Removing from a grid that is already empty must do nothing.
        f.grid.RemoveRow(-1);
    }

    void rowHeights()
    {
        GridFixture f;
        f.windowSetup({0}, {"one two three four five six"});
        const int h = f.grid.model().row(0)->height;
        // A height of -1 asks for a fit to the wrapped text. It needs word wrap allowed on the
        // grid and set on the cell, and the column is narrowed to 40 pixels below so that the text
        // takes several lines.
        f.grid.setRowHeight(0, -1); // word wrap off: nothing
        QCOMPARE(int(f.grid.RowHeight(0)), h);
        f.grid.setAllowWordWrap(true);
        f.grid.setCellWordWrap(0, 0, true);
        f.grid.setColWidth(0, 40 * 15);
        f.grid.setRowHeight(0, -1);
        QVERIFY(f.grid.RowHeight(0) > h);
        // Heights are kept in whole pixels, so 30.4 becomes 30.
        f.grid.setRowHeight(0, 30.4f);
        QCOMPARE(f.grid.RowHeight(0), 30.0f);
    }

    void sortKeepsTheCurrentRow()
    {
        GridFixture f;
        f.windowSetup({TypeNumber}, {"3", "1", "2"});
        f.grid.setRow(0);
        f.grid.setCol(0);
        f.events.clear();
        // Ascending order gives 1, 2, 3, so the current row "3" moves from 0 to 2 and stays the
        // only one selected. The current column is not kept and falls back to -1.
        f.grid.Sort(0);
        QCOMPARE(f.grid.CellText(f.grid.Row(), 0), QString("3"));
        QCOMPARE(f.grid.Row(), 2);
        QCOMPARE(f.grid.Col(), -1);
        QCOMPARE(f.grid.SelectedCount(), 1);
        QVERIFY(f.meaningful().contains("SortComplete"));

        GridFixture none;
        none.windowSetup({TypeNumber}, {"3", "1"});
        none.grid.Sort(0, 2);
        QCOMPARE(none.grid.CellText(none.grid.Row(), 0), QString("3")); // the row added first
        none.events.clear();
        GridFixture empty;
        empty.grid.Sort(0);
        QVERIFY(!empty.events.contains("SortComplete"));
    }

    void customSortAsksTheContainer()
    {
        GridFixture f;
        f.windowSetup({TypeCustom}, {"b", "c", "a"});
        // The handler answers through its reference arguments, so it has to run before the emit
        // returns. A lambda connected without a context object is called directly, which
        // guarantees that.
        QObject::connect(&f.grid, &RudoDura::CustomSort,
            [](bool& ascending, int&, QString& v1, QString& v2, bool& swap) { swap = ascending ? v1 < v2 : v1 > v2; });
        f.grid.Sort(0, 2);
        QCOMPARE(f.grid.CellText(0, 0) + f.grid.CellText(1, 0) + f.grid.CellText(2, 0), QString("abc"));
    }

    void filters()
    {
        GridFixture f;
        f.windowSetup({0}, {"ABC", "XAB", "ABX", "ZZ"});
        // Mode 5 compares the start of the text without regard to case: "ab" keeps ABC and ABX and
        // hides XAB. Mode 6 with "C" then keeps ABC and hides ABX, where the C is not at the end.
        f.grid.FilterOn("ab", 0, 5);
        QCOMPARE(f.grid.RowVisible(0), true);
        QCOMPARE(f.grid.RowVisible(1), false);
        QCOMPARE(f.grid.RowVisible(2), true);
        f.grid.FilterOn("C", 0, 6);
        QCOMPARE(f.grid.RowVisible(2), false);
        QCOMPARE(f.grid.RowVisible(0), true);
        QVERIFY(f.grid.Redraw());
        f.grid.FilterOff();
        for (int r = 0; r < 4; ++r)
            QVERIFY(f.grid.RowVisible(r));
        f.grid.FilterOn("x", 9, 0); // no such column: nothing
        f.grid.FilterOn("x", 0, 0, false, 9);
        QVERIFY(f.grid.RowVisible(0));
    }

    void totals()
    {
        GridFixture f;
        f.windowSetup({TypeNumber, TypeText}, {"10\ta", "20\tb", "30\tc"});
        QCOMPARE(f.grid.TotalsCol(0), 60.0);
        // The average flag does not change what TotalsCol returns, which remains the sum of 10, 20
        // and 30.
        f.grid.setTotalsLineColAvg(0, true);
        QCOMPARE(f.grid.TotalsCol(0), 60.0);
        QVERIFY(f.grid.TotalsLineColAvg(0));
        f.grid.setTotalsLineCaption(0, "Total");
        f.grid.setTotalsLineCaption(9, "x"); // ignored
        QCOMPARE(f.grid.TotalsLineCaption(9), QString());
        f.grid.setCellText(1, 0, "25");
        QCOMPARE(f.grid.TotalsCol(0), 65.0);
        // Filtering leaves the total at 10 + 25 + 30 = 65.
        f.grid.FilterOn("a", 1, 0);
        QCOMPARE(f.grid.TotalsCol(0), 65.0);
        QCOMPARE(f.grid.TotalsCol(7), 0.0);
        // Clear resets the sums but keeps the captions, which belong to the columns. ClearAll
        // drops them too, so a new column 0 does not inherit "Total".
        f.grid.Clear();
        QCOMPARE(f.grid.TotalsCol(0), 0.0);
        QCOMPARE(f.grid.TotalsLineCaption(0), QString("Total"));
        f.grid.ClearAll();
        f.grid.AddColumn("x");
        QCOMPARE(f.grid.TotalsLineCaption(0), QString());
    }

    void paintsRowsInAlternateColours()
    {
        GridFixture f;
        // The cells are empty and the grid lines are off, so the sampled points show nothing but
        // background.
        f.windowSetup({0, 0}, {"", "", ""});
        f.grid.setGridLines(0);
        f.grid.Refresh();
        const QImage img = f.grid.grab().toImage();
        const QPoint first = f.cellPoint(0, 0);
        const QPoint second = f.cellPoint(1, 0);
        QCOMPARE(QColor(img.pixel(first)), toQColor(f.grid.BackColor()));
        QCOMPARE(QColor(img.pixel(second)), QColor(224, 235, 237));
        QCOMPARE(QColor(img.pixel(f.cellPoint(2, 0))), toQColor(f.grid.BackColor()));
        // The current row is highlighted in the selection colour.
        f.grid.setBackColorSel(rgb(10, 20, 200));
        f.grid.setRow(1);
        const QImage sel = f.grid.grab().toImage();
        QCOMPARE(QColor(sel.pixel(f.cellPoint(1, 1))), QColor(10, 20, 200));
    }

    void requestRowDataAfterEveryPaint()
    {
        // The low window cannot show all twenty rows added later, which leaves some below the
        // bottom edge.
        GridFixture f(400, 120);
        f.windowSetup({0}, {});
        f.grid.Refresh();
        QCOMPARE(f.events.last(), QString("RequestRowData(-1)"));
        for (int i = 0; i < 20; ++i)
            f.grid.AddItem(QString::number(i));
        f.events.clear();
        f.grid.Refresh();
        // Rows remain below the bottom edge: no request.
        QVERIFY(!f.events.join(",").contains("RequestRowData"));
        // Scrolling to the last row brings the end into view, so the request returns and names row
        // 19, the last one shown. An empty grid names -1.
        f.grid.layout().setScrollValue(Vertical, 19);
        f.grid.Refresh();
        QCOMPARE(f.events.last(), QString("RequestRowData(19)"));
    }
};

QTEST_MAIN(tst_RudoDura)
#include "tst_rudodura.moc"
