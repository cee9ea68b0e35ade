// The overdue-charge grid on the grid control: the set-up applied, built rows
// shown with their ticks, and edits read back for the chain and the totals.

#include "cases/windows/OverdueGridView.h"
#include "ui/grid/GridMeasurer.h"
#include "ui/grid/RudoDura.h"

#include <QtTest>

using namespace cases;

// Takes one grid through the whole round trip: set-up over old content, two built rows shown,
// edits made as a user would make them, then read, chained, written back and totalled. The order
// matters, because each stage checks the state the one before it left in the grid.
class TestOverdueGridView : public QObject {
    Q_OBJECT
private slots:
    void setupShowReadAndWriteBack();
};

void TestOverdueGridView::setupShowReadAndWriteBack()
{
    // The grid is given this object's address, so it is declared first and destroyed last.
    grid::FixedMeasurer measurer{7, 13};
    RudoDura::setVisualStyles(false);
    RudoDura g;
    g.setMeasurer(&measurer);
    g.resize(800, 300);

    // A grid left from an earlier build goes entirely.
    g.AddColumn(QStringLiteral("Old"));
    g.AddItem(QStringLiteral("x"));

    // The leftover column and row make the two counts below meaningful: a set-up that only
    // appended would leave Cols one too high and Rows at 1.
    ApplyOverdueGridSetup(g, OverdueGridSetupFor(OverdueGridForm::ByPeriod));
    QCOMPARE(g.Cols(), int(OverdueColumnCount));
    QCOMPARE(g.Rows(), 0);
    QCOMPARE(g.ColHeading(OverdueColCollection), QStringLiteral("Coll. Chrges"));
    QVERIFY(!g.ColVisible(OverdueColID));
    QVERIFY(!g.ColLocked(OverdueColCollection));
    QVERIFY(g.ColLocked(OverdueColPenal));
    QCOMPARE(g.ColType(OverdueColTick), 3);
    QCOMPARE(g.ColFormat(OverdueColDueDate), QStringLiteral("dd-MM-yyyy"));
    QVERIFY(g.Redraw());

    OverdueInstallment a;
    a.installmentId = 101;
    a.installmentNo = 1;
    a.installmentDate = QDate(2024, 5, 1);
    a.installmentAmt = a.balance = 1000;
    // Copied before the arrears are set, so b shares the amount and balance of 1000 and differs in
    // key, number, date and arrears.
    OverdueInstallment b = a;
    b.installmentId = 102;
    b.installmentNo = 2;
    b.installmentDate = QDate(2024, 6, 1);
    b.arrears = 1000;
    OverdueTerms t;
    t.receiptDate = QDate(2024, 6, 10);
    t.graceDays = 0;
    t.overdueRate = 3;
    t.penalPeriod = QStringLiteral("30 Days");
    const OverdueGrid built = BuildOverdueGridByPeriod({a, b}, t);
    ShowOverdueGridRows(g, built);
    QCOMPARE(g.Rows(), 2);
    QCOMPARE(g.Row(), 0);
    QCOMPARE(g.Col(), int(OverdueColTick));
    QCOMPARE(g.CellText(0, OverdueColID), QStringLiteral("101"));
    QCOMPARE(g.CellText(1, OverdueColPayable), built.at(1).text(OverdueColPayable));
    QVERIFY(g.CellChecked(0, OverdueColTick) && g.CellChecked(1, OverdueColTick));
    QCOMPARE(ReadOverdueGridRows(g).at(1).cells, built.at(1).cells);

    // The user types a collection charge and unticks the second row.
    g.setCellText(0, OverdueColCollection, QStringLiteral("40"));
    g.setCellChecked(1, OverdueColTick, false);
    // These rows are a copy: the new chain reaches the grid only through WriteOverdueGridRows.
    OverdueGrid rows = ReadOverdueGridRows(g);
    QVERIFY(rows.at(0).ticked && !rows.at(1).ticked);
    RechainOverduePayable(rows, 0);
    WriteOverdueGridRows(g, rows);
    QCOMPARE(g.CellText(0, OverdueColPayable), QStringLiteral("1100")); // 1000 + 60 penal + 40
    QCOMPARE(g.CellText(1, OverdueColBia), QStringLiteral("1100"));
    QVERIFY(!g.CellChecked(1, OverdueColTick));
    // Row 0 gives 60 penal + 40 collection = 100, so the unticked row adds nothing.
    QCOMPARE(UpdateOverdueGridTotals(ReadOverdueGridRows(g), 0).totalExpenses, 100.0);
}

QTEST_MAIN(TestOverdueGridView)
#include "tst_overduegridview.moc"
