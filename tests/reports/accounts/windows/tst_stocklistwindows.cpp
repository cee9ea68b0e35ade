// The stock list windows: the closing-stock boxes (keys, load, Update, the
// auto-fill), and the lists of the rate list, the opening stock list and the
// inventory day book with their drill-downs and an empty print; a long
// list's printout filled off the GUI thread.

#include "reports/accounts/StockListFixtures.h"
#include "vouchers/windows/VoucherWindowFixtures.h"

#include "app/DrillDown.h"
#include "common/BackgroundTesting.h"
#include "ui/windows/frmCRViewer.h"
#include "reports/accounts/InventoryDayBook.h"
#include "reports/accounts/OpeningStockList.h"
#include "reports/accounts/windows/frmClosingStock.h"
#include "reports/accounts/windows/StockListWindow.h"

#include <QDateEdit>
#include <QTreeView>

using namespace wfix;

namespace {

// Returns null if the window cannot be opened. A window that opens but does not become active only
// gives a warning, so a focus or key check that fails later may have its cause here.
ChildWindow* openWindow(const char* name)
{
    ChildWindow* w = WindowRegistry::open(QString::fromLatin1(name), OpenRequest{});
    if (w && !activate(w))
        qWarning("window not active");
    return w;
}

// A missing control ends the whole run through qFatal, so the result is never null and callers use
// it directly.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Reads the value from the database and not from the box, which lets a test tell typed values from
// saved ones. Months go by calendar number: 4 is April and 3 is March. A NULL or missing value
// reads as 0.0.
double stored(int month)
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT ClosingStockValue FROM ClosingStock WHERE Month = ?"),
        {month})
        .toDouble();
}

// Counts the rows of the print work table. The tests use it to tell whether a print has touched
// the table.
int printingRows()
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM printouts.Printing")).toInt();
}

} // namespace

class TestStockListWindows : public QObject {
    Q_OBJECT
private slots:
    // Each test function, and each data row, gets a company of its own, so the tables that one
    // test empties or alters do not affect the next.
    void init() { m_company = std::make_unique<WindowTestCompany>(); }
    void cleanup() { m_company.reset(); }

    void closingStockKeysAndUpdate();
    void closingStockAutoFill();
    void closingStockFailedAutoFillKeepsTheBoxes();
    void closingStockAutoFillNamesItemsWithoutRate();
    void rateListDrillDown();
    void listsPrintNothingWhenEmpty_data();
    void listsPrintNothingWhenEmpty();
    void openingStockTotal();
    void listPrintoutFilledOffTheGuiThread();
    void inventoryDayBookListedOffTheGuiThread();
    void printedTextsAreOneAColumn();

private:
    std::unique_ptr<WindowTestCompany> m_company;
};

void TestStockListWindows::closingStockKeysAndUpdate()
{
    testing::MessageRecorder boxes;
    // Set before the window opens, because the boxes take their stored values on opening. The
    // first box is April's, as the months run in financial-year order from April to March.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE ClosingStock SET ClosingStockValue = 2500.75 WHERE Month = 4"));
    auto* w = qobject_cast<frmClosingStock*>(openWindow("frmClosingStock"));
    QVERIFY(w);
    QCOMPARE(w->valueBoxes().first()->text(), QStringLiteral("2500.75"));
    for (QLineEdit* side : w->sideBoxes())
        QCOMPARE(side->text(), QStringLiteral("0.00"));

    QLineEdit* june = child<QLineEdit>(w, "txtJune");
    june->setFocus();
    // Gaining the focus selects the whole text, so the keys that follow replace the old value and
    // are not added to it.
    QCOMPARE(june->selectedText(), june->text());
    // The box drops the "a" and the "/" and keeps digits, comma and point: "1a,250.5/0" becomes
    // "1,250.50".
    QTest::keyClicks(june, QStringLiteral("1a,250.5/0"));
    QCOMPARE(june->text(), QStringLiteral("1,250.50"));
    QLineEdit* juneSide = child<QLineEdit>(w, "txtJuneDC");
    juneSide->setFocus();
    // The side box turns the small letter into a capital.
    QTest::keyClicks(juneSide, QStringLiteral("c"));
    QCOMPARE(juneSide->text(), QStringLiteral("C"));
    // Enter moves on to the next box.
    june->setFocus();
    QTest::keyClick(june, Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtJuneDC"));

    // setText puts the value in without key events, so this checks how Update handles a negative
    // amount and not how the keys are filtered.
    child<QLineEdit>(w, "txtMarch")->setText(QStringLiteral("-300"));
    child<QPushButton>(w, "cmdUpdate")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Closing Stock Values Updated"));
    QCOMPARE(boxes.shown().size(), 1);
    // The thousands comma must not cut the number short: "1,250.50" is stored as 1250.5. April was
    // not edited and has to keep its loaded value through the same Update.
    QCOMPARE(stored(6), 1250.5);
    QCOMPARE(stored(3), -300.0);
    QCOMPARE(stored(4), 2500.75);
}

void TestStockListWindows::closingStockAutoFill()
{
    testing::MessageRecorder boxes;
    // Account 2's opening balance is part of the filled values, so 500 is added to the value of
    // the items in each month checked below.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 500, DC = 'D' WHERE AccountID = 2"));
    stockfix::item(1, QStringLiteral("Bolt"), {{QStringLiteral("OpStock"), 2.0}, {QStringLiteral("SelfVal"), 40.25}});
    stockfix::line({10, "2024-05-03", QStringLiteral("Purchase"), 0, {}, 1, QStringLiteral("Bolt"), 10.0, 35.0});
    auto* w = qobject_cast<frmClosingStock*>(openWindow("frmClosingStock"));
    QLabel* label = child<QLabel>(w, "lblAutofill");
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("Auto Fill Complete....!"));
    // April holds the opening stock alone: 500 + 2 x 40.25 = 580.5. The purchase of 3 May comes in
    // later, so March, the last month, gives 500 + 12 x 40.25 = 983. The 10 bought are valued at
    // the item's SelfVal of 40.25 and not at the purchase rate of 35.
    QCOMPARE(child<QLineEdit>(w, "txtApril")->text(), QStringLiteral("580.5"));
    QCOMPARE(child<QLineEdit>(w, "txtMarch")->text(), QStringLiteral("983"));
    QCOMPARE(child<QLineEdit>(w, "txtAprilDC")->text(), QStringLiteral("0.00"));
    QCOMPARE(stored(4), 0.0); // nothing stored before Update
}

void TestStockListWindows::closingStockFailedAutoFillKeepsTheBoxes()
{
    testing::MessageRecorder boxes;
    // Without account 2 the fill has no opening balance to start from. May keeps the typed 777 and
    // April its "0", while the closing message still appears.
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Account WHERE AccountID = 2"));
    auto* w = qobject_cast<frmClosingStock*>(openWindow("frmClosingStock"));
    child<QLineEdit>(w, "txtMay")->setText(QStringLiteral("777"));
    w->AutoFill();
    QCOMPARE(child<QLineEdit>(w, "txtMay")->text(), QStringLiteral("777"));
    QCOMPARE(child<QLineEdit>(w, "txtApril")->text(), QStringLiteral("0"));
    QCOMPARE(boxes.lastText(), QStringLiteral("Auto Fill Complete....!"));

    // Without a financial year the fill stops with an error. The earlier boxes are cleared first,
    // so that the count of one and the missing completion message concern this second call alone.
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM FinancialYear"));
    boxes.clear();
    w->AutoFill();
    QCOMPARE(boxes.shown().size(), 1); // the error box only
    QVERIFY(!boxes.any(QStringLiteral("Auto Fill Complete....!")));
}

// One item without a rate: the months fill from the others, and the closing
// box names the item in place of saying all is complete.
void TestStockListWindows::closingStockAutoFillNamesItemsWithoutRate()
{
    testing::MessageRecorder boxes;
    stockfix::item(1, QStringLiteral("Bolt"), {{QStringLiteral("OpStock"), 2.0}, {QStringLiteral("SelfVal"), 40.25}});
    stockfix::item(2, QStringLiteral("Nut"), {{QStringLiteral("OpStock"), 3.0}});
    // The rate is set to NULL and not to zero, since it is the absence of a rate that this test
    // needs.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Items SET SelfVal = NULL WHERE ItemId = 2"));
    auto* w = qobject_cast<frmClosingStock*>(openWindow("frmClosingStock"));
    // A value that the fill must overwrite. It shows that one item without a rate does not stop
    // the months from being filled.
    child<QLineEdit>(w, "txtMay")->setText(QStringLiteral("777"));
    QTest::mouseClick(child<QLabel>(w, "lblAutofill"), Qt::LeftButton);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.lastText(),
        QStringLiteral("Auto Fill Complete, except for these items, which have no valuation rate:\rNut"));
    QCOMPARE(boxes.shown().last().icon, msg::Icon::Exclamation);
    // Bolt alone makes up the value, 2 x 40.25 = 80.5, and the 3 Nuts add nothing. No stock moves
    // during the year, so April, May and March agree.
    QCOMPARE(child<QLineEdit>(w, "txtApril")->text(), QStringLiteral("80.5"));
    QCOMPARE(child<QLineEdit>(w, "txtMay")->text(), QStringLiteral("80.5"));
    QCOMPARE(child<QLineEdit>(w, "txtMarch")->text(), QStringLiteral("80.5"));
}

void TestStockListWindows::rateListDrillDown()
{
    testing::MessageRecorder boxes;
    stockfix::item(4, QStringLiteral("Tyre"), {{QStringLiteral("SalePrice"), 125.5}});
    auto* w = qobject_cast<StockListWindow*>(openWindow("frmRateList"));
    QVERIFY(w);
    auto* list = child<QTreeView>(w, "lv1");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return); // empty list: nothing
    QVERIFY(boxes.shown().isEmpty());
    child<QPushButton>(w, "cmdOK")->click();
    // Clicked a second time on purpose: a new build must replace the rows, so one item still gives
    // one row and not two.
    child<QPushButton>(w, "cmdOK")->click();
    QCOMPARE(w->model()->rowCount(), 1);
    QCOMPARE(w->model()->text(0, 2), QStringLiteral("125.5"));
    list->setFocus();
    // The test selects no row itself, so the list must have a current row by the time it has the
    // focus. The drill-down from that row ends in a message here.
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(boxes.lastText(), kNoOpeningStockWindowMessage);
}

void TestStockListWindows::listsPrintNothingWhenEmpty_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("rate list") << "frmRateList";
    QTest::newRow("opening stock") << "frmOpeningStock";
    QTest::newRow("inventory day book") << "frmDayBookStock";
}

void TestStockListWindows::listsPrintNothingWhenEmpty()
{
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    // A marker row standing for an earlier printout. A count of 1 at the end shows that the empty
    // prints neither cleared the table nor added to it.
    testing::execOnPrintouts(QStringLiteral("INSERT INTO printouts.Printing (T1) VALUES ('last print')"));
    // The temporary byte array lives until the end of this full expression, so the pointer from
    // constData() stays valid for the whole call.
    auto* w = qobject_cast<StockListWindow*>(openWindow(window.toLatin1().constData()));
    QVERIFY(w);
    child<QPushButton>(w, "cmdPrint")->click(); // before OK
    child<QPushButton>(w, "cmdOK")->click();    // no items, no lines
    child<QPushButton>(w, "cmdPrint")->click();
    QCOMPARE(w->model()->rowCount(), 0);
    QCOMPARE(printingRows(), 1);
    QVERIFY(boxes.shown().isEmpty());
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
}

void TestStockListWindows::openingStockTotal()
{
    testing::MessageRecorder boxes;
    // An amount that rounds to 0.00 but is not zero: its item must still be listed, which gives
    // two rows. The sum 0.004 + 1250 = 1250.004 is shown as 1,250.00.
    stockfix::item(1, QStringLiteral("A"), {{QStringLiteral("OPStockValue"), 0.004}});
    stockfix::item(2, QStringLiteral("B"), {{QStringLiteral("OPStockValue"), 1250.0}});
    auto* w = qobject_cast<StockListWindow*>(openWindow("frmOpeningStock"));
    child<QPushButton>(w, "cmdOK")->click();
    QCOMPARE(w->model()->rowCount(), 2);
    QCOMPARE(child<QLineEdit>(w, "txtTotal")->text(), QStringLiteral("1,250.00"));
}

void TestStockListWindows::listPrintoutFilledOffTheGuiThread()
{
    testing::MessageRecorder boxes;
    stockfix::item(1, QStringLiteral("A"), {{QStringLiteral("OPStockValue"), 309.12}});
    stockfix::item(2, QStringLiteral("B"), {{QStringLiteral("OPStockValue"), 1028.18}});
    auto* w = qobject_cast<StockListWindow*>(openWindow("frmOpeningStock"));
    QVERIFY(w);
    child<QPushButton>(w, "cmdOK")->click();
    QCOMPARE(w->model()->rowCount(), 2);
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    // Lowered only after OK has built the list, so the list itself is in place and the two rows
    // are enough to send the printout to the worker.
    build->setFrom(1);
    {
        // Keeps the fill from finishing until the block ends, so the checks inside see the window
        // in the middle of its work.
        testing::ReadHold hold;
        child<QPushButton>(w, "cmdPrint")->click();
        // The window stays live while the work table fills; no viewer yet.
        QVERIFY(build->isBuilding());
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
        for (const char* name : {"cmdOK", "cmdPrint", "lv1"})
            QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
        QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
        QCOMPARE(printingRows(), 0);
    }
    QTRY_VERIFY(!build->isBuilding());
    // The viewer can be looked up only once the build has ended, since it opens after the work
    // table has been filled.
    auto* viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
    QVERIFY(viewer);
    QCOMPARE(viewer->reportRequest().number, stocklists::kOpeningStockReport);
    // At least one row for each of the two items; the check leaves room for further rows in the
    // printout.
    QVERIFY(printingRows() >= 2);
    QVERIFY(child<QPushButton>(w, "cmdPrint")->isEnabled());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// A year's inventory day book is read on a worker, the window live meanwhile;
// the list is the one read on the GUI thread.
void TestStockListWindows::inventoryDayBookListedOffTheGuiThread()
{
    testing::MessageRecorder boxes;
    stockfix::item(1, QStringLiteral("Bolt"));
    // Both lines are dated within the May range set below, so the list has rows to compare.
    stockfix::line({7, "2024-05-02", QStringLiteral("Purchase"), 304, QStringLiteral("Supplier Shah"), 1,
        QStringLiteral("Bolt"), 2.5, 12.0});
    stockfix::line({8, "2024-05-03", QStringLiteral("Purchase"), 304, QStringLiteral("Supplier Shah"), 1,
        QStringLiteral("Bolt"), 1.0, 12.0});
    auto* w = qobject_cast<StockListWindow*>(openWindow("frmDayBookStock"));
    QVERIFY(w);
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 31));
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    build->setFrom(0); // every build off the GUI thread
    {
        testing::ReadHold hold;
        child<QPushButton>(w, "cmdOK")->click();
        QVERIFY(build->isBuilding());
        QCOMPARE(w->model()->rowCount(), 0);
        for (const char* name : {"cmdOK", "cmdPrint", "lv1"})
            QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
        QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
    }
    QTRY_VERIFY(!build->isBuilding());
    // Read directly on the GUI thread over the same dates, after the worker has finished, to serve
    // as the reference. It must not be empty, or two empty lists would count as agreement.
    const QList<QStringList> expected = stocklists::ListInventoryDayBook(QDate(2024, 5, 1), QDate(2024, 5, 31));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(w->model()->rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        for (int c = 0; c < expected[r].size(); ++c)
            QCOMPARE(w->model()->text(r, c), expected[r][c]);
    // The cells were compared one by one through text(); this compares the same rows through
    // texts(), the form a printout takes.
    QCOMPARE(w->model()->texts(), expected);
    QVERIFY(child<QPushButton>(w, "cmdPrint")->isEnabled());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// What a list prints: each row's texts, one a column, as the list shows them
// (a row short of cells shows them empty).
void TestStockListWindows::printedTextsAreOneAColumn()
{
    TextRowsModel model({{QStringLiteral("Key"), Qt::AlignLeft, 0}, {QStringLiteral("Item"), Qt::AlignLeft, 100},
        {QStringLiteral("Qty"), Qt::AlignRight, 80}});
    model.setRows({{QStringLiteral("7"), QStringLiteral("Bolt"), QStringLiteral("2.50")}});
    QCOMPARE(model.texts(), (QList<QStringList>{{"7", "Bolt", "2.50"}}));
    // The first row has one cell for three columns and must come out padded with empty texts, so
    // that the later columns of a printout do not shift.
    model.setRows({{QStringLiteral("7")}, {QStringLiteral("8"), QStringLiteral("Nut"), QStringLiteral("1.00")}});
    QCOMPARE(model.texts(), (QList<QStringList>{{"7", "", ""}, {"8", "Nut", "1.00"}}));
    // The other form of setRows takes a row count and a function that gives the text of a cell.
    // One row over three columns yields "0", "1", "2", and it replaces the two rows set before.
    model.setRows(1, [](int, int column) { return QString::number(column); });
    QCOMPARE(model.texts(), (QList<QStringList>{{"0", "1", "2"}}));
}

// The macro creates the application object before the tests run, which the windows opened above
// need.
QTEST_MAIN(TestStockListWindows)
#include "tst_stocklistwindows.moc"
