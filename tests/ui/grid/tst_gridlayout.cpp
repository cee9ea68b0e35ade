/*
 * Checks the grid's geometry: header heights, column and row positions, scroll bar ranges, fitted
 * row heights and column widths, and the rows a paint pass covers. Each test builds its own
 * Fixture, in which the layout reads a model and asks a measurer with fixed character sizes for
 * text dimensions, so the expected pixels follow from arithmetic and not from installed fonts.
 * Tests change model properties or layout fields directly. Values kept in the metrics or the
 * scroll bars follow such a change only after recalcMetrics() or updateScrollBars(), so the order
 * of these calls matters.
 */
#include "ui/grid/GridImageList.h"
#include "ui/grid/GridLayout.h"
#include "ui/grid/GridMeasurer.h"

#include <QtTest>
#include <memory>

using namespace grid;

namespace {

// A model and its layout measured with fixed character sizes: 7 pixels wide,
// 13 high, at 15 twips per pixel.
struct Fixture {
    // The model must stay declared before the layout: L is built from m, and members are
    // constructed in declaration order and destroyed in reverse.
    GridModel m;
    FixedMeasurer measurer{7, 13};
    GridLayout L{m};

    explicit Fixture(int width = 400, int height = 300)
    {
        m.fontName = QStringLiteral("Sans");
        L.measurer = &measurer;
        L.controlWidth = width;
        L.controlHeight = height;
        L.barsAttached = true;
        // A page of five on both bars; the scroll maxima expected in the tests include this 5.
        L.setLargeChange(Horizontal, 5);
        L.setLargeChange(Vertical, 5);
        L.recalcMetrics();
        // The check box size is taken from the default row height as it stood before the call, so
        // a second pass lets it follow the height set by the first.
        L.recalcMetrics();
    }
    void columns(const QList<int>& pixelWidths)
    {
        for (int w : pixelWidths) {
            NewColumn s;
            // addColumn() stores the width plus one, so one twip is taken off here. A 50 pixel
            // column passes 50 x 15 - 1 = 749 and is stored as 750 twips.
            s.width = float(w * 15 - 1);
            m.addColumn(s, w);
        }
    }
    void rows(int n, const QString& text = QStringLiteral("x"))
    {
        // Rows get the default height at the time of the call and keep it as their own, so a later
        // change of metrics does not move rows already added.
        for (int i = 0; i < n; ++i)
            m.addRow(text, -1, false, false, false, true, 0, L.defaultRowHeight);
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table first,
// and its partner then runs once for each table row.
class tst_GridLayout : public QObject {
    Q_OBJECT
private slots:
    void captionHeight_data()
    {
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("captionHeight");
        // The caption takes one and a half text heights, and a half is rounded to the even
        // neighbour: 13 x 1.5 = 19.5 gives 20, but 15 x 1.5 = 22.5 gives 22. Plain rounding up
        // would give 23 for the second.
        QTest::newRow("13 gives 20 (19.5 to even)") << 13 << "Cases" << 20;
        QTest::newRow("15 gives 22 (22.5 to even)") << 15 << "Cases" << 22;
        QTest::newRow("no caption") << 13 << "" << 0;
    }
    void captionHeight()
    {
        QFETCH(int, textHeight);
        QFETCH(QString, caption);
        QFETCH(int, captionHeight);
        Fixture f;
        FixedMeasurer fm(7, textHeight);
        // The layout keeps only a pointer, so the replacement measurer has to live until the last
        // call that measures text.
        f.L.measurer = &fm;
        f.m.p.Caption = caption;
        f.L.recalcMetrics();
        QCOMPARE(f.L.metrics.textHeight, textHeight);
        QCOMPARE(f.L.metrics.captionHeight, captionHeight);
        // With the default header settings the column header is two text heights, and the caption
        // is added on top: 13 x 2 + 20 = 46.
        QCOMPARE(f.L.metrics.headerHeight, textHeight * 2 + captionHeight);
    }

    void headerHeights()
    {
        Fixture f;
        f.m.p.ColumnHeaderLines = 3;
        f.L.recalcMetrics();
        // The header is its lines plus one more text height: 3 x 13 + 13 = 52.
        QCOMPARE(f.L.metrics.headerHeight, 13 * 3 + 13);
        f.m.p.ColumnHeaderSmall = true;
        f.L.recalcMetrics();
        // The small header drops that to 26 although three lines are still set.
        QCOMPARE(f.L.metrics.headerHeight, 26);
        f.m.p.ColumnHeaders = false;
        f.m.p.Caption = "x";
        f.L.recalcMetrics();
        // With column headers off, only the caption counts: 13 x 1.5, rounded to 20.
        QCOMPARE(f.L.metrics.headerHeight, 20);
    }

    void defaultRowHeightAndCheckBox()
    {
        Fixture f;
        f.L.defaultRowHeight = 0;
        f.m.p.MinRowHeight = 250; // twips: 16.67 pixels
        f.L.recalcMetrics();
        // The size is the default row height minus four, and that height is still 0 while this
        // call runs.
        QCOMPARE(f.L.metrics.checkBoxSize, -4); // first computation
        // 250 / 15 = 16.67 is rounded to 17 pixels, then padded by 4 and 2 to 23.
        QCOMPARE(f.L.defaultRowHeight, 17 + 4 + 2);
        f.L.recalcMetrics();
        // The row is now 23 high, which would leave 19, but the box stops at 16.
        QCOMPARE(f.L.metrics.checkBoxSize, 16);
        f.L.defaultRowHeight = 16;
        f.m.p.RowCheckBoxes = true;
        f.L.recalcMetrics();
        QCOMPARE(f.L.metrics.checkBoxSize, 12);
        // With row check boxes on, text starts two pixels after the box: 12 + 2.
        QCOMPARE(f.L.metrics.textLeft, 14);
        // Below the header text height the row takes the text height.
        f.m.p.MinRowHeight = 60;
        f.L.recalcMetrics();
        // 60 twips are 4 pixels, less than the text height of 13, so 13 is padded instead.
        QCOMPARE(f.L.defaultRowHeight, 13 + 6);
        f.m.p.ScaleUnits = 3; // pixels
        f.m.p.MinRowHeight = 30;
        f.L.recalcMetrics();
        // In pixel units the minimum is used without dividing by 15: 30 + 6 = 36.
        QCOMPARE(f.L.defaultRowHeight, 36);
        QCOMPARE(f.L.metrics.textFlags, int(DT_WORD_ELLIPSIS));
    }

    void rowImageWidensHeaderArea()
    {
        Fixture f;
        GridImageList images;
        images.setImageSize(QSize(16, 12));
        f.L.imageList = &images;
        f.columns({100});
        f.rows(2);
        f.L.recalcMetrics();
        QVERIFY(f.L.metrics.hasImages);
        // Having an image list is not enough to widen the area; no row shows an image yet.
        QCOMPARE(f.L.metrics.textLeft, 3);
        f.m.rowStore[1].image = 2;
        f.L.recalcMetrics();
        // One row with an image moves the text for the whole grid, by the image width of 16 plus
        // 2.
        QCOMPARE(f.L.metrics.textLeft, 3 + 18);
        QCOMPARE(f.L.metrics.imageHeight, 12);
    }

    void visibleWidthAndHeight()
    {
        Fixture f(400, 300);
        // Four pixels go to the border and one more is left out, then the rest is turned into
        // twips: 395 x 15 = 5925.
        QCOMPARE(f.L.visibleWidth(), (400 - 4 - 1) * 15);
        QCOMPARE(f.L.visibleHeight(), (300 - 4) * 15);
        f.L.rowNumberWidth = 19;
        QCOMPARE(f.L.visibleWidth(), (400 - 4 - 1 - 19) * 15);
        f.L.setShown(Vertical, true);
        // A shown vertical bar takes another 17 pixels.
        QCOMPARE(f.L.visibleWidth(), (400 - 4 - 17 - 1 - 19) * 15);
        f.m.p.BorderStyle = 0;
        // scaleWidth() answers in pixels, and without a border the 4 are no longer taken off.
        QCOMPARE(f.L.scaleWidth(), 400 - 17);
    }

    void columnExtent()
    {
        Fixture f(600, 300);
        f.columns({50, 60, 70, 80, 90, 40});
        f.rows(1);
        f.L.setShown(Horizontal, true);
        f.L.setScrollMax(Horizontal, 5);
        auto e = f.L.columnExtent(2);
        // Left is the sum of the columns before it, 50 + 60, and right adds its own 70.
        QCOMPARE(e.left, 110);
        QCOMPARE(e.right, 180);
        f.L.setScrollValue(Horizontal, 2);
        e = f.L.columnExtent(1); // scrolled away
        QVERIFY(!e.inView);
        QCOMPARE(e.left, -1);
        e = f.L.columnExtent(3);
        // Column 2 is now the first one shown, so column 3 starts after its 70 pixels.
        QCOMPARE(e.left, 70);
        // Frozen columns 0 and 1 always show; 2.. scroll.
        f.m.p.FreezeAtCol = 1;
        f.L.setScrollPosition(Horizontal, 5);
        e = f.L.columnExtent(3);
        QVERIFY(!e.inView);
        // With frozen columns, a column scrolled out of view reports one pixel before the end of
        // the row number area, here 0 - 1.
        QCOMPARE(e.left, f.L.rowNumberWidth - 1);
        e = f.L.columnExtent(5);
        // Column 5 follows directly after the frozen 50 + 60 pixels.
        QCOMPARE(e.left, 110);
        // Values inside the frozen columns are refused.
        f.L.setScrollValue(Horizontal, 1);
        QCOMPARE(f.L.scrollValue(Horizontal), 5);
        // An indented first column (row check boxes) starts after its header area.
        f.m.p.RowCheckBoxes = true;
        f.L.recalcMetrics();
        e = f.L.columnExtent(0);
        QCOMPARE(e.left, f.L.metrics.textLeft);
        // Only the left edge moves in; the right edge stays at the column's full width.
        QCOMPARE(e.right, 50);
    }

    void cellPartRect_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QRect>("rect");
        // Column left 100, width 60; row top 40, height 20; check box 16.
        QTest::newRow("0 left top") << 0 << QRect(101, 42, 16, 16);
        QTest::newRow("1 centre top") << 1 << QRect(122, 42, 16, 16);
        QTest::newRow("2 right top") << 2 << QRect(143, 42, 16, 16);
        QTest::newRow("4 left middle") << 4 << QRect(101, 42, 16, 16);
        QTest::newRow("5 centre middle") << 5 << QRect(122, 42, 16, 16);
        QTest::newRow("6 right middle") << 6 << QRect(143, 42, 16, 16);
        QTest::newRow("8 left bottom") << 8 << QRect(101, 42, 16, 16);
        QTest::newRow("10 right bottom") << 10 << QRect(143, 42, 16, 16);
        // A code without a horizontal place keeps the part's size but leaves its position at zero.
        QTest::newRow("3 has no place") << 3 << QRect(0, 0, 16, 16);
        QTest::newRow("11 has no place") << 11 << QRect(0, 0, 16, 16);
    }
    void cellPartRect()
    {
        QFETCH(int, code);
        QFETCH(QRect, rect);
        Fixture f;
        f.columns({100, 60});
        f.rows(1);
        f.m.row(0)->height = 20;
        // Set after the fixture's recalcMetrics() calls, because another one would compute the
        // size again.
        f.L.metrics.checkBoxSize = 16;
        f.m.columns[1].left = 100;
        f.m.columns[1].alignment = code;
        QCOMPARE(f.L.cellPartRect(0, 1, 40, PartCheckBox), rect);
    }

    void imagePartUsesImageAlignment()
    {
        Fixture f;
        f.columns({100});
        f.rows(1);
        f.m.row(0)->height = 30;
        f.L.metrics.imageWidth = 16;
        f.L.metrics.imageHeight = 10;
        f.m.columns[0].imageAlignment = 6;
        f.L.rowNumberWidth = 19;
        // Right middle: the row number area shifts the column by 19, and the 10 pixel image is
        // centred in the 30 pixel row, 40 + 10 = 50.
        QCOMPARE(f.L.cellPartRect(0, 0, 40, PartImage), QRect(19 + 100 - 16 - 1, 50, 16, 10));
    }

    void hitTesting()
    {
        Fixture f(400, 300);
        f.columns({50, 60, 70});
        f.rows(5);
        const int top = f.L.metrics.headerHeight; // 26
        const int h = f.L.defaultRowHeight;       // 19
        QCOMPARE(f.L.rowAtY(top), -1);            // the header's bottom line
        QCOMPARE(f.L.rowAtY(top + 1), 0);
        QCOMPARE(f.L.rowAtY(top + h), 0);         // a row's bottom line belongs to it
        QCOMPARE(f.L.rowAtY(top + h + 1), 1);
        // The five rows end at 26 + 5 x 19 = 121, so 122 hits nothing.
        QCOMPARE(f.L.rowAtY(top + 5 * h + 1), -1);
        f.m.row(1)->visible = false;
        // A hidden row takes no height, so the next shown row moves into its place.
        QCOMPARE(f.L.rowAtY(top + h + 1), 2);

        QCOMPARE(f.L.columnAtX(0), -1);
        QCOMPARE(f.L.columnAtX(1), 0);
        QCOMPARE(f.L.columnAtX(54), 0); // four pixels past the border still hit the left column
        QCOMPARE(f.L.columnAtX(55), 1);
        // The four pixel tolerance also holds after the last column, which ends at 180.
        QCOMPARE(f.L.columnAtX(180 + 4), 2);
        QCOMPARE(f.L.columnAtX(185), -1);
        f.m.columns[1].visible = false;
        QCOMPARE(f.L.columnAtX(55), 2);

        GridModel none;
        GridLayout L0(none);
        // Without columns the answer is column 0, while a search without rows gives -1.
        QCOMPARE(L0.columnAtX(10), 0);
        QCOMPARE(L0.rowAtY(100), -1);
    }

    void rowTop()
    {
        Fixture f;
        f.columns({50});
        f.rows(6);
        const int h = f.L.defaultRowHeight;
        QCOMPARE(f.L.rowTop(3, 0), f.L.metrics.headerHeight + 3 * h);
        f.m.row(1)->visible = false;
        QCOMPARE(f.L.rowTop(3, 0), f.L.metrics.headerHeight + 2 * h);
        // A row above the first shown one has no top.
        QCOMPARE(f.L.rowTop(0, 2), -1);
    }

    void scrollBarsFollowTheRows()
    {
        Fixture f(400, 100);
        f.columns({50, 60});
        f.L.updateScrollBars();
        QVERIFY(!f.L.isShown(Vertical));
        QCOMPARE(f.L.scrollValue(Vertical), -1); // no rows

        f.rows(2);
        f.L.updateScrollBars();
        QVERIFY(!f.L.isShown(Vertical));
        // The last row index plus the page of five, because both rows fit: 26 + 2 x 19 = 64 of 96
        // pixels.
        QCOMPARE(f.L.scrollMax(Vertical), 1 + 5);

        f.rows(8);
        f.L.updateScrollBars();
        QVERIFY(f.L.isShown(Vertical));
        // Inner height 96, header 26, rows of 19: three rows fit at the bottom.
        QCOMPARE(f.L.scrollMax(Vertical), 9 - 3 + 5);
        f.m.p.TotalsLineShow = true;
        f.L.updateScrollBars();
        // The totals line covers space at the bottom, so two more steps are needed to reach the
        // last row.
        QCOMPARE(f.L.scrollMax(Vertical), 9 - 3 + 2 + 5);

        f.L.setScrollValue(Vertical, 4);
        QCOMPARE(f.L.scrollValue(Vertical), 4);
        f.L.setScrollValue(Vertical, 100);
        QCOMPARE(f.L.scrollValue(Vertical), 9); // capped at the last row

        f.m.p.ScrollBars = 0;
        f.L.updateScrollBars();
        QVERIFY(!f.L.isShown(Vertical));
        f.L.setScrollValue(Vertical, 1);
        QCOMPARE(f.L.bars[Vertical].value, 9); // a hidden bar refuses

        // Columns wider than the grid want the horizontal bar.
        f.m.p.ScrollBars = 2;
        // Only the pixel width is changed, since that is what the bar is worked out from; 500 does
        // not fit in 400.
        f.m.columns[0].widthPixels = 500;
        f.L.updateScrollBars();
        QVERIFY(f.L.isShown(Horizontal));
        QCOMPARE(f.L.scrollMax(Horizontal), 0 + 5);
        f.m.p.ScrollBars = 1;
        f.L.updateScrollBars();
        QVERIFY(!f.L.isShown(Horizontal));
    }

    void largeChangeKeepsTheMaximum()
    {
        Fixture f;
        f.L.setScrollMax(Vertical, 20);
        const int before = f.L.scrollMax(Vertical);
        f.L.setLargeChange(Vertical, 10);
        QCOMPARE(f.L.largeChange(Vertical), 10);
        // The reported maximum grows by the same 5 as the page (5 to 10), so the last value that
        // can be reached stays put.
        QCOMPARE(f.L.scrollMax(Vertical), before + 5);
    }

    void autoFitRowHeight()
    {
        Fixture f;
        f.m.p.AllowWordWrap = true;
        f.m.p.MinVerticalOffset = 2;
        NewColumn s;
        s.wordWrap = true;
        f.m.addColumn(s, 40);
        f.m.addRow("aaa bbb ccc ddd eee", -1, false, false, false, true, 0, f.L.defaultRowHeight);
        const int line = f.L.defaultRowHeight - 2 * 2 - 2; // 13
        f.L.autoFitRowHeight(0);
        // 35 pixels hold one word a line: five lines, from a top of 2.
        QCOMPARE(f.m.row(0)->height, 2 + 5 * 13 + 4);
        f.m.p.MaxLineCount = 2;
        f.L.autoFitRowHeight(0);
        // The limit cuts the five lines to two: 2 x 13 + 4 = 30.
        QCOMPARE(f.m.row(0)->height, 2 * line + 4);
        f.m.cell(0, 0)->text = "a";
        f.L.autoFitRowHeight(0);
        QCOMPARE(f.m.row(0)->height, 2 + 13 + 4); // a wrapped cell is measured from a top of 2
        setFlag(f.m.cell(0, 0)->flags, CellFlagWordWrap, false);
        f.L.autoFitRowHeight(0);
        // A cell that does not wrap needs no measuring and gives 19 - 2 = 17.
        QCOMPARE(f.m.row(0)->height, f.L.defaultRowHeight - 2);
        f.m.p.AllowWordWrap = false;
        f.m.row(0)->height = 50;
        f.L.autoFitRowHeight(0);
        // With word wrap off for the grid, the row's own height is left alone.
        QCOMPARE(f.m.row(0)->height, 50);
    }

    void measureColumnWidth()
    {
        Fixture f;
        f.columns({50, 50, 50, 50});
        f.m.columns[1].dataType = TypeBoolean;
        f.m.columns[2].dataType = TypeProgress;
        QCOMPARE(*f.L.measureColumnWidth(1), 480.0f); // even without rows
        QVERIFY(!f.L.measureColumnWidth(0));          // no rows: the width stays
        // Twenty characters at 5 pixels make the 100 pixels expected below; the tabs leave the
        // other three cells empty.
        f.m.addRow(QString(100 / 5, 'x') + "\t\t\t", -1, false, false, false, true, 0, 19);
        FixedMeasurer five(5, 13);
        f.L.measurer = &five;
        QCOMPARE(*f.L.measureColumnWidth(0), 1725.0f); // (100 + 15) x 15
        QVERIFY(!f.L.measureColumnWidth(2));
        QVERIFY(!f.L.measureColumnWidth(9));

        // The totals caption and the formatted total count in a number column.
        f.m.columns[3].dataType = TypeNumber;
        f.m.columns[3].format = "0.00";
        f.m.columnTotals[3] = 12345;
        f.m.totalsSettings[3].caption = "Total";
        f.m.p.TotalsLineShow = true;
        // The cell itself is empty, so the totals line decides: 13 characters x 5 + 15 = 80
        // pixels, or 1200 twips.
        QCOMPARE(*f.L.measureColumnWidth(3), float((QString("Total12345.00").size() * 5 + 15) * 15));

        // A cell image adds the image width.
        f.L.metrics.imageWidth = 16;
        f.m.applyCellFormat(0, 0, FormatImage, 1);
        f.m.applyCellFormat(0, 3, FormatImage, 1);
        f.m.p.TotalsLineShow = false;
        // With the totals line off, only the image and the 15 pixels of padding remain.
        QCOMPARE(*f.L.measureColumnWidth(3), float((16 + 15) * 15));
        QCOMPARE(*f.L.measureColumnWidth(0), 1725.0f); // column 0 counts the row image instead
    }

    void paintPassFindsTheLastRow()
    {
        Fixture f(400, 100);
        f.columns({50});
        f.rows(10);
        f.L.updateScrollBars();
        PaintPass pass = f.L.paintPass(true, 0);
        QCOMPARE(pass.firstVisible, 0);
        // Rows end at 26 + 19 k; the fourth row crosses the bottom (96).
        QCOMPARE(pass.lastVisible, 3);
        QVERIFY(!pass.pastLast);
        QVERIFY(!pass.request);
        f.L.setScrollValue(Vertical, 7);
        pass = f.L.paintPass(true, 0);
        // Rows 7 to 9 end at 26 + 3 x 19 = 83, above the bottom at 96. The pass runs out of rows,
        // which sets pastLast and asks for a request.
        QCOMPARE(pass.lastVisible, 9);
        QVERIFY(pass.pastLast);
        QVERIFY(pass.request);
        QCOMPARE(f.L.rowLastVisible, 9);

        f.m.p.ShowRowNumbers = true;
        f.m.p.ShowRowNumbersVary = false;
        f.L.paintPass(true, 0);
        QCOMPARE(f.L.rowNumberWidth, 19); // 2 digits + 5 is narrower than 19
    }

    void paintPassKeepsTheCurrentRowInViewAfterDown()
    {
        Fixture f(400, 140);
        f.m.p.AllowWordWrap = true;
        f.columns({50});
        f.rows(10);
        for (int r = 0; r < 10; ++r)
            f.m.row(r)->height = 40;
        f.L.updateScrollBars();
        f.m.currentRow = 3;
        PaintPass pass = f.L.paintPass(true, 38); // any key but Down
        QCOMPARE(pass.firstVisible, 0);
        // Key 40 is Down: only then does the pass move the first row so that the current one
        // shows.
        pass = f.L.paintPass(true, 40);
        QVERIFY(pass.firstVisible > 0);
        QVERIFY(pass.firstVisible <= 3);
    }
};

// QTEST_MAIN supplies main(). The class with Q_OBJECT is defined in a source file, so its
// generated moc code has to be included here, after the class.
QTEST_MAIN(tst_GridLayout)
#include "tst_gridlayout.moc"
