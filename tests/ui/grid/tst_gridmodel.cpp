/*
 * Exercises the grid's data model without a layout or painting: adding and removing columns and
 * rows, writing cells, sharing formats, keeping totals, sorting, searching and locking. Most tests
 * start from makeModel() and read results from return values and from the model's public fields.
 * Two kinds of index must be kept apart: cell() and row() take a row by its shown position, while
 * rowOrder and columnOrder translate a position into a stored record. Columns passed to cell() are
 * records, so they stay the same when columns are moved.
 */
#include "ui/grid/GridModel.h"
#include "ui/grid/GridText.h"

#include <QtTest>

using namespace grid;

namespace {

// The width of 1000 twips matches the 67 pixels that makeModel() passes along with it. The filter
// stays empty, so addColumn() picks one by type.
NewColumn col(const QString& caption, int type = TypeText)
{
    NewColumn s;
    s.caption = caption;
    s.width = 1000;
    s.dataType = type;
    return s;
}

// A model with the given column types and rows (cells joined by TAB).
GridModel makeModel(const QList<int>& types, const QStringList& rows = {})
{
    // The font name is set before any rows exist, because new cells take their look from the
    // model's defaults.
    GridModel m;
    m.fontName = QStringLiteral("Sans");
    for (int i = 0; i < types.size(); ++i)
        m.addColumn(col(QStringLiteral("C%1").arg(i), types.at(i)), 67);
    // Position -1 appends, so the shown order matches the list and record numbers equal positions
    // until a test moves something.
    for (const QString& r : rows)
        m.addRow(r, -1, false, false, false, true, 0, 20);
    return m;
}

// Reads the column in shown order, so comparing the list checks the row order as well as the
// texts.
QStringList columnTexts(const GridModel& m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rows(); ++r)
        out << m.cell(r, c)->text;
    return out;
}

} // namespace

// Each slot builds its own model, so the tests can run in any order or alone.
class tst_GridModel : public QObject {
    Q_OBJECT
private slots:
    void addColumnStoresWidthPlusOneAndFilters()
    {
        GridModel m;
        NewColumn s = col("A", TypeNumber);
        QCOMPARE(m.addColumn(s, 67), 0);
        // One twip is added to the width passed in: 1000 is stored as 1001.
        QCOMPARE(m.columns.at(0).width, 1001.0f);
        QCOMPARE(m.columns.at(0).inputFilter, QString("1234567890.-,"));
        QCOMPARE(m.addColumn(col("D", TypeDate), 67), 1);
        QCOMPARE(m.columns.at(1).inputFilter, QString("1234567890./-"));
        NewColumn own = col("E", TypeNumber);
        own.inputFilter = "<";
        m.addColumn(own, 67);
        // A filter given by the caller wins over the one for the type.
        QCOMPARE(m.columns.at(2).inputFilter, QString("<"));
        QCOMPARE(m.cols(), 3);
        // The totals must have one entry for each column, so adding a column extends them too.
        QCOMPARE(m.columnTotals.size(), 3);
    }

    void addColumnPlacement_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("position");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("zero appends") << 0 << 3 << QList<int>{0, 1, 2, 3};
        QTest::newRow("negative appends") << -2 << 3 << QList<int>{0, 1, 2, 3};
        // The new column is always record 3, since three exist already. Only its place in the
        // order changes: at position 1 it pushes records 1 and 2 to the right.
        QTest::newRow("inside") << 1 << 1 << QList<int>{0, 3, 1, 2};
        // Positions run from 0 to 2 here, so 3 is already the end.
        QTest::newRow("at the end position appends") << 3 << 3 << QList<int>{0, 1, 2, 3};
    }
    void addColumnPlacement()
    {
        QFETCH(int, index);
        QFETCH(int, position);
        QFETCH(QList<int>, order);
        GridModel m = makeModel({0, 0, 0});
        NewColumn s = col("New");
        s.index = index;
        QCOMPARE(m.addColumn(s, 10), position);
        // columnOrder lists record numbers by shown position; the records themselves are not
        // moved.
        QCOMPARE(QList<int>(m.columnOrder.begin(), m.columnOrder.end()), order);
    }

    void addRowSplitsTabs()
    {
        GridModel m = makeModel({TypeNumber, TypeText});
        // The third part has no column and is dropped without an error.
        QCOMPARE(m.addRow("a\tb\tc", -1, false, false, false, true, 0, 20), 0);
        QCOMPARE(m.cell(0, 0)->text, QString("a"));
        QCOMPARE(m.cell(0, 1)->text, QString("b"));
        QCOMPARE(m.addRow("a", -1, false, false, false, true, 0, 20), 1);
        // A text with too few parts leaves the remaining cells empty.
        QCOMPARE(m.cell(1, 1)->text, QString());
        m.addRow("", -1, false, false, false, true, 0, 20);
        QCOMPARE(m.cell(2, 0)->text, QString());
        m.addRow("10\tx", -1, false, false, false, true, 0, 20);
        // "a", "a" and the empty text count as zero in the number column, so only the 10 shows in
        // the total.
        QCOMPARE(m.columnTotals.at(0), 10.0);
        QCOMPARE(m.columnTotals.at(1), 0.0);
    }

    void addRowPositions()
    {
        GridModel m = makeModel({0}, {"r0", "r1"});
        QCOMPARE(m.addRow("top", 0, false, false, false, true, 0, 20), 0);
        // Inserting moves no stored rows: the new record goes to the end of the store and only the
        // order puts it first.
        QCOMPARE(m.rowOrder.at(0), 2); // record 2 shows first
        QCOMPARE(columnTexts(m, 0), QStringList({"top", "r0", "r1"}));
        // Three rows exist, so position 5 is past the end and the row is appended at 3. A negative
        // position appends in the same way.
        QCOMPARE(m.addRow("x", 5, false, false, false, true, 0, 20), 3);
        QCOMPARE(m.addRow("y", -4, false, false, false, true, 0, 20), 4);
    }

    void addRowFlags()
    {
        GridModel m = makeModel({0});
        // The texts and flags all go in through one call; the last three arguments are visibility,
        // row data and height.
        m.addRow("a", -1, true, true, true, false, 77, 20);
        const GridRow* r = m.row(0);
        QVERIFY(testFlag(r->flags, RowFlagChecked));
        QVERIFY(testFlag(r->flags, RowFlagNew));
        QVERIFY(testFlag(r->flags, RowFlagLocked));
        QVERIFY(!r->visible);
        QCOMPARE(r->rowData, 77);
        QCOMPARE(r->height, 20);
    }

    void checkBoxColumnFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checked");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("abc") << "abc" << false;
    }
    void checkBoxColumnFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, checked);
        GridModel m = makeModel({TypeText, TypeBoolean}, {"a\t0", "b\t1"});
        // The row goes in at the top so that the two rows below it must keep their own ticks, one
        // off and one on, whatever the new text says.
        m.addRow("new\t" + text, 0, false, false, false, true, 0, 20);
        QCOMPARE(testFlag(m.cell(0, 1)->flags, CellFlagChecked), checked);
        QVERIFY(!testFlag(m.cell(1, 1)->flags, CellFlagChecked));
        QVERIFY(testFlag(m.cell(2, 1)->flags, CellFlagChecked));
    }

    void rowStoreGrowsByCacheIncrement()
    {
        GridModel m = makeModel({0});
        m.clearRows();
        // The store keeps one record even without rows, so its upper bound is 0 and not -1.
        QCOMPARE(m.storeUpperBound(), 0);
        m.addRow("1", -1, false, false, false, true, 0, 20);
        // The first row uses that remaining record, so nothing grows yet.
        QCOMPARE(m.storeUpperBound(), 0);
        m.addRow("2", -1, false, false, false, true, 0, 20);
        // The second row needs index 1, and the store grows to that index plus the increment of
        // 10.
        QCOMPARE(m.storeUpperBound(), 11);
        for (int i = 3; i <= 13; ++i)
            m.addRow(QString::number(i), -1, false, false, false, true, 0, 20);
        // Rows up to index 11 fit. The thirteenth needs index 12, which takes the bound to 12 + 10
        // = 22.
        QCOMPARE(m.storeUpperBound(), 22);
        QCOMPARE(columnTexts(m, 0).first(), QString("1"));

        GridModel z = makeModel({0});
        z.p.CacheIncrement = 0;
        for (int i = 0; i < 4; ++i) {
            z.addRow("x", -1, false, false, false, true, 0, 20);
            // Without an increment the store grows by exactly one record for each row after the
            // first.
            QCOMPARE(z.storeUpperBound(), std::max(0, i));
        }
    }

    void formatsAreShared()
    {
        GridModel m = makeModel({0, 0}, {"a\tb"});
        // Every cell of the default look shares one entry.
        QCOMPARE(m.cell(0, 0)->formatIndex, m.cell(0, 1)->formatIndex);
        // Cells hold an index into the format table, and each entry counts the cells that use it.
        const int def = m.cell(0, 0)->formatIndex;
        QCOMPARE(m.formats.at(def).useCount, 2);

        const OleColor red = rgb(255, 0, 0);
        // applyCellFormat() takes a record number for the row, so the shown position is translated
        // through rowOrder first.
        m.applyCellFormat(m.rowOrder.at(0), 0, FormatBackColor, qint64(red));
        m.applyCellFormat(m.rowOrder.at(0), 1, FormatBackColor, qint64(red));
        const int shared = m.cell(0, 0)->formatIndex;
        QCOMPARE(m.cell(0, 1)->formatIndex, shared);
        QCOMPARE(m.formats.at(shared).useCount, 2);
        // An entry that no cell uses stays in the table with a count of zero and can be taken
        // again.
        QCOMPARE(m.formats.at(def).useCount, 0);

        // Back to the defaults: the free default entry is met first and filled anew.
        m.applyCellFormat(m.rowOrder.at(0), 0, FormatBackColor, qint64(m.p.BackColor));
        QCOMPARE(m.formats.at(shared).useCount, 1);
        // The other cell must stay red: changing one user of a shared entry may not alter the
        // entry itself.
        QCOMPARE(m.cellBackColor(*m.cell(0, 1)), red);
        QCOMPARE(m.cellBackColor(*m.cell(0, 0)), m.p.BackColor);
    }

    void formatTableGrowsTenAtATime()
    {
        GridModel m = makeModel({0}, {"a", "b"});
        QCOMPARE(m.formats.size(), 1);
        m.applyCellFormat(m.rowOrder.at(0), 0, FormatForeColor, qint64(rgb(1, 2, 3)));
        // The first look that differs from the default finds no free entry, so ten are added at
        // once: 1 + 10. The rest wait as spares.
        QCOMPARE(m.formats.size(), 11);
    }

    void addColumnOverRowsTakesDefaults()
    {
        GridModel m = makeModel({0}, {"a", "b"});
        NewColumn s = col("W");
        s.wordWrap = true;
        m.addColumn(s, 30);
        for (int r = 0; r < 2; ++r) {
            const GridCell* c = m.cell(r, 1);
            QVERIFY(c);
            QCOMPARE(m.cellBackColor(*c), m.p.BackColor);
            QCOMPARE(m.cellFontName(*c), QString("Sans"));
            // Cells created for rows that are already there do not take the new column's word
            // wrap.
            QVERIFY(!testFlag(c->flags, CellFlagWordWrap));
        }
        // Rows added afterwards take the column's word wrap.
        m.addRow("c\td", -1, false, false, false, true, 0, 20);
        QVERIFY(testFlag(m.cell(2, 1)->flags, CellFlagWordWrap));
    }

    void clearKeepsColumns()
    {
        GridModel m = makeModel({TypeNumber, 0}, {"1\ta", "2\tb"});
        m.totalsSettings[0].caption = "Total";
        m.cellsChanged = true;
        m.clearRows();
        QCOMPARE(m.rows(), 0);
        QCOMPARE(m.cols(), 2);
        // The totals go back to zero but keep one entry for each column.
        QCOMPARE(m.columnTotals, QVector<double>({0, 0}));
        // Totals settings belong to the columns, so clearing the rows leaves them alone.
        QCOMPARE(m.totalsSettings.at(0).caption, QString("Total"));
        QVERIFY(!m.cellsChanged);
        m.clearColumns();
        m.clearRows();
        QCOMPARE(m.cols(), 0);
        // Even without columns the order keeps one entry, so its size must not be used as the
        // column count.
        QCOMPARE(m.columnOrder, QVector<int>({0}));
    }

    void fixRef_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("fixedRow");
        QTest::addColumn<int>("fixedCol");
        // A negative index stands for the current one, or for 0 when there is no current one. A
        // row past the last is pulled back to the last, here 2.
        QTest::newRow("negative row, no current") << -1 << -1 << 0 << true << 0 << 0;
        QTest::newRow("negative row, current 1") << 1 << -1 << 0 << true << 1 << 0;
        QTest::newRow("row past the last") << -1 << 1000 << 1 << true << 2 << 1;
        // Columns are stricter than rows: one past the last is refused and left as it was.
        QTest::newRow("column past the last") << -1 << 0 << 9 << false << 0 << 9;
        QTest::newRow("negative column, no current") << -1 << 0 << -1 << true << 0 << 0;
    }
    void fixRef()
    {
        QFETCH(int, current);
        QFETCH(int, row);
        // This local variable hides the helper function of the same name for the rest of the slot.
        QFETCH(int, col);
        QFETCH(bool, ok);
        QFETCH(int, fixedRow);
        QFETCH(int, fixedCol);
        GridModel m = makeModel({0, 0, 0, 0, 0}, {"a", "b", "c"});
        m.currentRow = current;
        // row and col are passed by reference and corrected in place, which the two checks after
        // this read back.
        QCOMPARE(m.fixRef(row, col), ok);
        QCOMPARE(row, fixedRow);
        QCOMPARE(col, fixedCol);

        GridModel empty = makeModel({0});
        int r = 0;
        int c = 0;
        // With no rows there is nothing to pull the index back to, so even 0, 0 fails.
        QVERIFY(!empty.fixRef(r, c));
    }

    void cellWritesKeepTotals()
    {
        GridModel m = makeModel({TypeNumber, TypeBoolean}, {"10\t0", "20\t0"});
        int r = 1;
        int c = 0;
        QVERIFY(m.setCellText(r, c, "25"));
        // The total moves by the difference: 30 - 20 + 25 = 35.
        QCOMPARE(m.columnTotals.at(0), 35.0);
        QVERIFY(m.cellsChanged);
        QVERIFY(testFlag(m.row(1)->flags, RowFlagChanged));
        QVERIFY(testFlag(m.cell(1, 0)->flags, CellFlagChanged));

        r = 0;
        c = 0;
        // A number column writes the value back in its own form, so the trailing zero is gone. The
        // total becomes 12.5 + 25 = 37.5.
        QVERIFY(m.setCellValue(r, c, QStringLiteral("12.50")));
        QCOMPARE(m.cell(0, 0)->text, QString("12.5"));
        QCOMPARE(m.columnTotals.at(0), 37.5);

        // Check-box column: text 1 ticks, the total moves by the value.
        r = 0;
        c = 1;
        m.setCellText(r, c, "1");
        QVERIFY(testFlag(m.cell(0, 1)->flags, CellFlagChecked));
        QCOMPARE(m.columnTotals.at(1), 1.0);
        m.setCellChecked(r, c, true);
        QCOMPARE(m.cell(0, 1)->text, QString("True"));
        // The cell was ticked already, so ticking it again changes the text but adds nothing to
        // the total.
        QCOMPARE(m.columnTotals.at(1), 1.0);
        QCOMPARE(m.cellValue(0, 1), QVariant(true));
        r = 1;
        m.setCellText(r, c, "abc");
        // Text that is neither a number nor a truth value gives an invalid variant, not false.
        QVERIFY(!m.cellValue(1, 1).isValid());
        QCOMPARE(m.cellValue(0, 0), QVariant(12.5));

        // A column past the last changes nothing.
        r = 0;
        c = 9;
        QVERIFY(!m.setCellText(r, c, "x"));
    }

    void removeRow()
    {
        GridModel m = makeModel({TypeNumber, TypeNumber}, {"1\t10", "2\t20", "3\t30"});
        // Shown order and record order now differ, which proves that the totals are reduced by
        // record: 6 - 2 = 4 and 60 - 20 = 40.
        std::swap(m.columnOrder[0], m.columnOrder[1]);
        auto out = m.removeRow(1);
        QVERIFY(out.removed);
        QCOMPARE(m.rows(), 2);
        QCOMPARE(m.columnTotals.at(0), 4.0);
        QCOMPARE(m.columnTotals.at(1), 40.0);
        QCOMPARE(columnTexts(m, 0), QStringList({"1", "3"}));
        // -1 means the current row, and none is set, so nothing is removed.
        QVERIFY(!m.removeRow(-1).removed); // no current row
        QVERIFY(!m.removeRow(7).removed);
        m.removeRow(0);
        out = m.removeRow(0);
        // Removing the last row left is reported separately from an ordinary removal.
        QVERIFY(out.emptied);
    }

    void removeSelectedRowPassesSelection()
    {
        GridModel m = makeModel({0}, {"a", "b", "c"});
        // Row 1 is in the middle, so a following row exists that can take over the selection.
        setFlag(m.row(1)->flags, RowFlagSelected, true);
        auto out = m.removeRow(1);
        QVERIFY(out.wasSelected);
        QVERIFY(!out.selectionEvent);
        QVERIFY(testFlag(m.row(1)->flags, RowFlagSelected)); // "c" moved up and is selected
        setFlag(m.row(1)->flags, RowFlagSelected, true);
        out = m.removeRow(1);
        QVERIFY(out.wasLast);
        // When the removed row was the last one, there is no follower and the row before it gets
        // the selection.
        QVERIFY(testFlag(m.row(0)->flags, RowFlagSelected));
    }

    void removeTrimsTheStore()
    {
        GridModel m = makeModel({0});
        for (int i = 0; i < 25; ++i)
            m.addRow(QString::number(i), -1, false, false, false, true, 0, 20);
        for (int i = 0; i < 20; ++i)
            m.removeRow(0);
        // Five rows remain, so lastRow is 4 and the bound may be at most 4 plus the increment.
        // Spare records from the 25 rows are given back.
        QVERIFY(m.storeUpperBound() <= m.lastRow + m.p.CacheIncrement);
        QCOMPARE(columnTexts(m, 0), QStringList({"20", "21", "22", "23", "24"}));
        // A row added later starts clean.
        m.addRow("n", -1, false, false, false, true, 0, 20);
        // The new row may use a record that held an earlier row, so flags and tag have to be
        // reset.
        QCOMPARE(m.row(5)->flags, quint16(0));
        QVERIFY(m.row(5)->tag.isEmpty());
    }

    void checkedAndSelectedCounts()
    {
        GridModel m = makeModel({0});
        m.addRow("a", -1, true, false, false, false, 0, 20);
        m.addRow("b", -1, false, false, false, true, 0, 20);
        m.addRow("c", -1, true, false, false, true, 0, 20);
        // The first row is hidden and still counts.
        QCOMPARE(m.checkedCount(), 2);
        int from = -1;
        int to = -1;
        // With both ends at -1 the range covers all rows, and the call writes the real end back
        // into to.
        QVERIFY(m.setRowsSelected(true, from, to));
        QCOMPARE(to, 2);
        QCOMPARE(m.selectedCount(), 3);
        from = -1;
        to = -1;
        // The result tells whether a row changed; all three are selected already, so it is false.
        QVERIFY(!m.setRowsSelected(true, from, to));
    }

    void sortCycles()
    {
        GridModel m = makeModel({TypeNumber}, {"10", "9", "abc"});
        // A sort type of -1 asks for the next step in the cycle: ascending (2), descending (1),
        // then unsorted (0). The other two -1 values mean no second key.
        auto r = m.sort(0, -1, -1, -1, {});
        QVERIFY(r.ran);
        // The values are compared as numbers, so 9 comes before 10, and text that is not a number
        // sorts ahead of both.
        QCOMPARE(columnTexts(m, 0), QStringList({"abc", "9", "10"}));
        QCOMPARE(m.columns.at(0).sortType, 2);
        m.sort(0, -1, -1, -1, {});
        QCOMPARE(columnTexts(m, 0), QStringList({"10", "9", "abc"}));
        QCOMPARE(m.columns.at(0).sortType, 1);
        m.sort(0, -1, -1, -1, {});
        QCOMPARE(columnTexts(m, 0), QStringList({"10", "9", "abc"})); // added order
        // The added order happens to equal the descending one for these rows, so the stored sort
        // type and sort column are what tell the two apart.
        QCOMPARE(m.columns.at(0).sortType, 0);
        QCOMPARE(m.sortColumn, -1);
    }

    void sortByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("sortType");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("text ignores case") << int(TypeText) << 2 << QStringList{"b", "A", "c"}
                                           << QStringList{"A", "b", "c"};
        QTest::newRow("text descending") << int(TypeText) << 1 << QStringList{"b", "A", "c"}
                                         << QStringList{"c", "b", "A"};
        // An empty date sorts as the earliest. The two filled dates differ in year, so the order
        // of day and month does not affect the result.
        QTest::newRow("dates, empty first") << int(TypeDate) << 2
                                            << QStringList{"05-01-2024", "", "01-02-2023"}
                                            << QStringList{"", "01-02-2023", "05-01-2024"};
        QTest::newRow("dates descending, empty last") << int(TypeDate) << 1
                                                      << QStringList{"", "05-01-2024", "01-02-2023"}
                                                      << QStringList{"05-01-2024", "01-02-2023", ""};
        // A ticked cell sorts as less than an unticked one, so ticks lead when ascending.
        QTest::newRow("ticked first ascending") << int(TypeBoolean) << 2 << QStringList{"0", "1", "0"}
                                                << QStringList{"1", "0", "0"};
    }
    void sortByType()
    {
        QFETCH(int, type);
        QFETCH(int, sortType);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, sorted);
        GridModel m = makeModel({type}, rows);
        QVERIFY(m.sort(0, sortType, -1, -1, {}).ran);
        QCOMPARE(columnTexts(m, 0), sorted);
    }

    void sortTwoKeys()
    {
        GridModel m = makeModel({TypeText, TypeNumber}, {"b\t2", "a\t3", "b\t1", "a\t1"});
        // Column 0 decides first and column 1 only breaks ties: the rows a3 and a1 become a1, a3,
        // and b2 and b1 become b1, b2.
        m.sort(0, 2, 1, 2, {});
        QCOMPARE(columnTexts(m, 0), QStringList({"a", "a", "b", "b"}));
        QCOMPARE(columnTexts(m, 1), QStringList({"1", "3", "1", "2"}));
        // The second key's column remembers its direction as well.
        QCOMPARE(m.columns.at(1).sortType, 2);
    }

    void sortKeepsCurrentRecord()
    {
        GridModel m = makeModel({TypeNumber}, {"3", "1", "2"});
        m.currentRow = 0; // "3"
        auto r = m.sort(0, 2, -1, -1, {});
        // The current row is followed by record: "3" moves from position 0 to 2, and sort()
        // returns the new position.
        QCOMPARE(r.currentPosition, 2);
        m.currentRow = -1;
        r = m.sort(0, 1, -1, -1, {});
        // Without a current row the result points to record 0, wherever the sort has put it.
        QCOMPARE(m.cell(r.currentPosition, 0)->text, QString("3")); // the row added first
    }

    void sortCustom()
    {
        GridModel m = makeModel({TypeCustom}, {"b", "c", "a"});
        int calls = 0;
        // The callback answers whether v1 belongs before v2 and must turn the answer round itself
        // when the sort is descending.
        auto compare = [&calls](bool ascending, int col, QString& v1, QString& v2) {
            ++calls;
            Q_UNUSED(col);
            return ascending ? v1 < v2 : v1 > v2;
        };
        m.sort(0, 2, -1, -1, compare);
        QVERIFY(calls > 0);
        QCOMPARE(columnTexts(m, 0), QStringList({"a", "b", "c"}));
    }

    void sortBadColumnDoesNothing()
    {
        GridModel m = makeModel({TypeNumber}, {"3", "1"});
        QVERIFY(!m.sort(5, 2, -1, -1, {}).ran);
        // A refused sort leaves the stored sort column as it was.
        QCOMPARE(m.sortColumn, -1);
        // -1 means the stored sort column, and a new model has none.
        QVERIFY(!m.sort(-1, -1, -1, -1, {}).ran); // no sort column stored
        GridModel empty = makeModel({0});
        QVERIFY(!empty.sort(0, 2, -1, -1, {}).ran);
    }

    void matches_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("result");
        QTest::newRow("0 equal") << "AB" << "AB" << 0 << true;
        QTest::newRow("0 not equal") << "ABC" << "AB" << 0 << false;
        // Mode 1 accepts a cell that sorts after the text, which need not contain it.
        QTest::newRow("1 after") << "MANGO" << "M" << 1 << true;
        QTest::newRow("1 before") << "APPLE" << "M" << 1 << false;
        QTest::newRow("2 contains") << "XABY" << "AB" << 2 << true;
        // Modes 3 and 7 match nothing, not even equal texts.
        QTest::newRow("3 never") << "AB" << "AB" << 3 << false;
        // Mode 4 needs two things: the same first letter and a cell that does not sort before the
        // text. BREAD passes for BR, BANANA fails because BA comes before BR.
        QTest::newRow("4 same first letter") << "BREAD" << "BR" << 4 << true;
        QTest::newRow("4 sorts before") << "BANANA" << "BR" << 4 << false;
        QTest::newRow("4 empty cell") << "" << "B" << 4 << false;
        QTest::newRow("5 begins") << "ABC" << "AB" << 5 << true;
        QTest::newRow("5 does not begin") << "XAB" << "AB" << 5 << false;
        QTest::newRow("6 ends") << "XAB" << "AB" << 6 << true;
        QTest::newRow("7 never") << "AB" << "AB" << 7 << false;
    }
    void matches()
    {
        QFETCH(QString, cell);
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(bool, result);
        QCOMPARE(GridModel::matches(cell, text, mode), result);
    }

    void findItem()
    {
        GridModel m = makeModel({0}, {"Apple", "Mango", "Zebra"});
        // Case is ignored here. "Apple" sorts before M, so the search goes on to "Mango" and stops
        // at that first hit.
        QCOMPARE(m.findItem("M", 0, 1, false, 0), 1);
        // With case respected, capital letters sort before "m", so no cell comes after it.
        QCOMPARE(m.findItem("m", 0, 1, true, 0), -1);
        QCOMPARE(m.findItem("", 0, 0, false, 0), -1);
        QCOMPARE(m.findItem("APPLE", -1, 0, false, 0), 0); // SearchColumn 0
        QCOMPARE(m.findItem("APPLE", 0, 0, false, 99), 0); // bad start: from 0
        // The search starts at row 1 and does not wrap round to row 0.
        QCOMPARE(m.findItem("APPLE", 0, 0, false, 1), -1);
        QCOMPARE(m.findItem("APPLE", 4, 0, false, 0), -1); // no such column
    }

    void rowAndColumnSearches()
    {
        GridModel m = makeModel({0, 0, 0}, {"a", "b", "c", "d"});
        setFlag(m.row(1)->flags, RowFlagLocked, true);
        m.row(2)->visible = false;
        m.currentRow = 0;
        // From row 0 the search skips the locked row 1 and the hidden row 2.
        QCOMPARE(m.findNextRow(1, 0), 3);
        // With 512 as second argument the locked row is accepted as well.
        QCOMPARE(m.findNextRow(1, 512), 1);
        m.currentRow = 3;
        // When no further row is eligible, the current one is returned; rows do not wrap as
        // columns do.
        QCOMPARE(m.findNextRow(1, 0), 3);
        QCOMPARE(m.findPreviousRow(1, 0), 0);
        m.currentRow = -1;
        QCOMPARE(m.findNextRow(1, 0), 0);
        QCOMPARE(m.findPreviousRow(1, 0), 0);

        m.columns[1].visible = false;
        m.currentColPosition = 0;
        // Column 1 is hidden, so the next one from position 0 is 2, which is also kept in
        // lastFoundColumn.
        QCOMPARE(m.findNextColumn(false), 2);
        QCOMPARE(m.lastFoundColumn, 2);
        m.currentColPosition = 2;
        QCOMPARE(m.findNextColumn(false), 0); // wraps
        QCOMPARE(m.findPreviousColumn(false), 0);
        m.columns[0].locked = true;
        m.columns[2].locked = true;
        QCOMPARE(m.findNextColumn(false), 0); // nothing eligible: the start
    }

    void lockOverrides()
    {
        GridModel m = makeModel({0});
        // A row that does not exist counts as locked, which keeps callers from editing an empty
        // grid.
        QVERIFY(m.rowLocked(0)); // no rows
        QVERIFY(m.colLocked(-1));
        QVERIFY(!m.colLocked(0));
        // Columns differ by side: -1 counts as locked, but an index past the last does not.
        QVERIFY(!m.colLocked(7));
        m.colMoveBlocked = true;
        // The model-wide block overrides the column's own setting, which is still unlocked.
        QVERIFY(m.colLocked(0));
    }
};

// The generated moc code must follow the class definition, because the class with Q_OBJECT has no
// header of its own.
QTEST_MAIN(tst_GridModel)
#include "tst_gridmodel.moc"
