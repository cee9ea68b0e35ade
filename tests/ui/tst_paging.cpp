// The page arithmetic of the paged lists: rows of a page, "Showing :", and
// the page labels with their arrows and targets.
#include "reports/Paging.h"

#include <QtTest>

// Checks paging::PageOf with plain numbers. Page indexes count from 0 while the labels count from
// 1, and the labels come in blocks of five with an arrow towards each neighbouring block.
class tst_Paging : public QObject {
    Q_OBJECT
private slots:
    void pages_data();
    void pages();
    void arrowsTurnToTheNeighbouringBlocks();
};

void tst_Paging::pages_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("size");
    // The page is an index, so the row named "page 2" passes 1. The first record is an offset from
    // 0 too, while the showing text counts from 1.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("showing");
    QTest::addColumn<QString>("labels"); // the current page in brackets
    // No records give no labels at all, and the showing text is a single 0 instead of a range.
    QTest::newRow("empty") << 0 << 18 << 0 << 0 << 0 << "0" << "";
    QTest::newRow("40: page 1") << 40 << 18 << 0 << 0 << 18 << "1 - 18" << "[1] 2 3";
    QTest::newRow("40: page 2") << 40 << 18 << 1 << 18 << 18 << "19 - 36" << "1 [2] 3";
    // Two full pages take 36 records, so the last page holds the remaining 4.
    QTest::newRow("40: page 3") << 40 << 18 << 2 << 36 << 4 << "37 - 40" << "1 2 [3]";
    QTest::newRow("18: one page") << 18 << 18 << 0 << 0 << 18 << "1 - 18" << "[1]";
    QTest::newRow("19: page 2") << 19 << 18 << 1 << 18 << 1 << "19 - 19" << "1 [2]";
    QTest::newRow("90: five pages") << 90 << 18 << 0 << 0 << 18 << "1 - 18" << "[1] 2 3 4 5";
    // 90 records fill five pages exactly; the 91st needs a sixth, which opens the next block and
    // brings in the arrow.
    QTest::newRow("91: a sixth page") << 91 << 18 << 0 << 0 << 18 << "1 - 18" << "[1] 2 3 4 5 ->>";
    QTest::newRow("91: page 6") << 91 << 18 << 5 << 90 << 1 << "91 - 91" << "<<- [6]";
    QTest::newRow("91: page 5") << 91 << 18 << 4 << 72 << 18 << "73 - 90" << "1 2 3 4 [5] ->>";
    QTest::newRow("12 pages: page 3") << 216 << 18 << 2 << 36 << 18 << "37 - 54" << "1 2 [3] 4 5 ->>";
    // Index 6 times 18 gives offset 108, shown as 109 to 126. Page 7 lies in the block 6 to 10,
    // with a block on either side.
    QTest::newRow("12 pages: page 7") << 216 << 18 << 6 << 108 << 18 << "109 - 126" << "<<- 6 [7] 8 9 10 ->>";
    QTest::newRow("12 pages: page 12") << 216 << 18 << 11 << 198 << 18 << "199 - 216" << "<<- 11 [12]";
    QTest::newRow("page size 20") << 41 << 20 << 2 << 40 << 1 << "41 - 41" << "1 2 [3]";
}

void tst_Paging::pages()
{
    QFETCH(int, records);
    QFETCH(int, size);
    QFETCH(int, page);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QString, showing);
    QFETCH(QString, labels);
    // PageOf takes the page before the size, the reverse of the column order.
    const paging::Page p = paging::PageOf(records, page, size);
    QCOMPARE(p.first, first);
    QCOMPARE(p.count, count);
    QCOMPARE(p.results, QString::number(records));
    QCOMPARE(p.showing, showing);
    // The labels are joined into one line, so their order, captions and current mark are compared
    // together.
    QStringList got;
    for (const paging::PageLabel& l : p.labels)
        got << (l.current ? QStringLiteral("[%1]").arg(l.caption) : l.caption);
    QCOMPARE(got.join(QLatin1Char(' ')), labels);
}

void tst_Paging::arrowsTurnToTheNeighbouringBlocks()
{
    // 91 records: "->>" turns to page 6, whose "<<-" turns to page 5.
    const paging::Page first = paging::PageOf(91, 0, 18);
    QCOMPARE(first.labels.last().caption, paging::kNextBlock);
    QCOMPARE(first.labels.last().pageIndex, 5);
    // The arrow's own target is passed on, as a click on it would do.
    const paging::Page sixth = paging::PageOf(91, first.labels.last().pageIndex, 18);
    QCOMPARE(sixth.labels.first().caption, paging::kPreviousBlock);
    // Going back lands on the last page of the previous block, not on its first.
    QCOMPARE(sixth.labels.first().pageIndex, 4);
    // Each number turns to its own page.
    for (const paging::PageLabel& l : paging::PageOf(216, 6, 18).labels)
        if (l.caption != paging::kPreviousBlock && l.caption != paging::kNextBlock)
            QCOMPARE(l.pageIndex, l.caption.toInt() - 1);
}

// Only arithmetic is tested, so the run needs no widgets and no display.
QTEST_GUILESS_MAIN(tst_Paging)
#include "tst_paging.moc"
