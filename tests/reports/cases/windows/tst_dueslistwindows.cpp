// The dues lists and the cheque list driven as a user drives them: typing in
// the search boxes, pages turned over the found cases with the dates shown
// then, the whole list, totals, Print and Party Wise with the dates of the
// build, an empty list printing nothing, and a row opening its case; a long
// list's printout filled off the GUI thread.
#include "../DuesFixtures.h"
#include "ListWindowDriving.h"
#include "ui/WindowRegistry.h"
#include "common/PlanFixture.h"
#include "common/TestSupport.h"
#include "reports/cases/windows/frmDuesList.h"
#include "reports/cases/windows/frmDuesListDetailed.h"
#include "reports/cases/windows/KeyedList.h"
#include "reports/cases/windows/frmPDCList.h"
#include "reports/cases/PdcList.h"
#include "common/BackgroundTesting.h"
#include "ui/PageBar.h"
#include "ui/windows/frmCRViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QtTest>

using namespace listwin;

namespace {

// Cases P01 to P25 of party Ram Lal, and Q01 of Sham; the odd P cases owe
// 100 on 01-05-2024, Q01 owes 50 on 01-06-2024. Each has a cheque a month.
void writeCases()
{
    casefix::prepareCompany();
    // The fourth argument, 0161-1 here, comes back later in T9 of the party-wise print and in
    // column 5 of the cheque list. Sham gets an empty value for it, so the printed row of Q01 ends
    // with an empty cell.
    duesfix::account(7001, QStringLiteral("Ram Lal"), QStringLiteral("0161-1"), QVariant(), QStringLiteral("Ludhiana"));
    duesfix::account(7002, QStringLiteral("Sham"), QVariant(), QVariant());
    for (int i = 1; i <= 25; ++i) {
        // Padding to two digits keeps text order and number order the same: P02 comes before P10.
        // The tests rely on this when they expect P21 to P25 as the last P cases of page 2.
        const QString no = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
        duesfix::Case c;
        c.id = 500 + i;
        c.date = QStringLiteral("2024-01-01");
        c.caseNo = no;
        c.party = 7001;
        c.value = 1000;
        c.installmentRest = 100;
        duesfix::addCase(c);
        // Odd numbers from 1 to 25 give 13 cases with an installment in May 2024. The 12 even
        // cases stay out of the plain dues list but are still counted by the detailed one.
        if (i % 2) {
            duesfix::installment(5000 + i, 500 + i, no, 1, "2024-05-01", 100);
            // The rest of the plan falls due after the periods the tests look at.
            testing::completePlan(500 + i, 5500 + i, QStringLiteral("2026-01-01"));
        }
        // The cheque number is not padded, unlike the case number, so typing C1 fits C1 as well as
        // C10 to C19. Case Q01 gets no cheque, which is why the cheque list of 1 May 2024 finds 25
        // rows and not 26.
        duesfix::cheque(500 + i, no, 7001, QStringLiteral("Ram Lal"), QStringLiteral("C%1").arg(i), "2024-05-01");
    }
    // Q01 differs from the P cases in party, due date and amount, so a search by party, a later
    // period or a total can tell it apart. Its id 600 is the key looked for in column 0 of the
    // lists.
    duesfix::Case q;
    q.id = 600;
    q.date = QStringLiteral("2024-01-01");
    q.caseNo = QStringLiteral("Q01");
    q.party = 7002;
    q.partyName = QStringLiteral("Sham");
    q.value = 1000;
    duesfix::addCase(q);
    duesfix::installment(6000, 600, QStringLiteral("Q01"), 1, "2024-06-01", 50);
    testing::completePlan(600, 6001, QStringLiteral("2026-01-01"));
}

// The default period, April to June 2024, takes in both due dates, 1 May and 1 June. Setting the
// pickers does not rebuild the list; a test must still press OK, turn a page or type in a search
// box.
void setPeriod(QWidget* w, const QDate& from = QDate(2024, 4, 1), const QDate& to = QDate(2024, 6, 30))
{
    child<QDateEdit>(w, "dtpFromDate")->setDate(from);
    child<QDateEdit>(w, "dtpToDate")->setDate(to);
}

// Reads back what a print left in the work table, one string for each row with cells joined by a
// bar. The argument is put into the SQL as it stands, so it can be a comma list such as T16, T2,
// N3. Ordering by rowid gives the rows in the order they were written, and a null cell reads as an
// empty string.
QStringList printed(const QString& columns)
{
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT %1 FROM printouts.Printing ORDER BY rowid").arg(columns));
    QStringList out;
    while (q.next()) {
        QStringList cells;
        // The number of cells comes from the query result, so the helper works for whatever column
        // list the caller passes.
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each run, once per
// data row where a slot has a _data partner. No test can therefore lean on rows or windows left by
// another.
class tst_DuesListWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void detailedPagesAndTypedSearches();
    void pageTurnUsesTheDatesShownPrintTheDatesBuilt();
    void duesListWholeAndPartyWise();
    void listAsOnThePastKeepsCasesClosedLater();
    void longPrintoutFilledOffTheGuiThread();
    void longListMadeOffTheGuiThread_data();
    void longListMadeOffTheGuiThread();
    void emptyListPrintsNothing();
    void spaceOpensTheCase();
    void chequeListPagesAndTotal();
    void chequeListOverYearsWholeAndPaged();
    void chequeListOfYearsAsTheClerkAsks();

private:
    // Held by pointer so that init can make a new company and cleanup can destroy it at a chosen
    // moment, after the windows are closed.
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_DuesListWindows::init()
{
    // The company comes first: writeCases and the windows opened by the tests work on its
    // databases.
    m_company = std::make_unique<testing::TempCompany>();
    shared::SignedIn = true;
}

void tst_DuesListWindows::cleanup()
{
    // Windows are closed before the company goes, so that none is left open over databases that
    // are being removed. The signed-in flag is shared by the whole program and has to be put back
    // by hand.
    closeOpenWindows();
    shared::SignedIn = false;
    m_company.reset();
}

void tst_DuesListWindows::detailedPagesAndTypedSearches()
{
    writeCases();
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmDuesListDetailed>("frmDuesListDetailed");
    QVERIFY(w);
    QCOMPARE(child<QLabel>(w, "lblHeader")->text(), QStringLiteral("DUES LIST - DETAILED"));
    QCOMPARE(child<QComboBox>(w, "cboSearch")->currentText(), QStringLiteral("AccountName"));
    QCOMPARE(child<QComboBox>(w, "cboSearch1")->currentText(), QStringLiteral("CaseNo"));
    // Before the first OK there is nothing to page over, so the bar is hidden.
    QVERIFY(!w->pageBar()->isVisible());
    setPeriod(w);
    // Fast search is what turns paging on: with it the list holds 20 rows at a time, without it
    // the whole result.
    child<QCheckBox>(w, "chkFastSearch")->setChecked(true);
    auto* lv1 = child<QTreeWidget>(w, "lv1");

    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    // All 26 cases are found, the even P cases without a May installment included, and the first
    // page is cut at 20. The bar reports the full count while the list holds just its page.
    QCOMPARE(lv1->topLevelItemCount(), 20);
    QCOMPARE(w->pageBar()->results(), QStringLiteral("26"));
    QCOMPARE(w->pageBar()->showing(), QStringLiteral("1 - 20"));
    QCOMPARE(w->pageBar()->pageCaptions(), QStringList({"1", "2"}));
    // The label is clicked as a user would do it, and flush() comes before the rows are read. Page
    // 2 starts at row 21, so it holds the last five P cases and then Q01.
    QTest::mouseClick(w->pageBar()->pageLabel(QStringLiteral("2")), Qt::LeftButton);
    flush();
    QCOMPARE(column(lv1, 2), QStringList({"P21", "P22", "P23", "P24", "P25", "Q01"}));
    QCOMPARE(w->pageBar()->showing(), QStringLiteral("21 - 26"));
    // The subtotal covers the page on show, not the whole result: six rows with a value of 1,000
    // make 6,000.00, where the 26 cases together would make 26,000.00.
    QCOMPARE(child<QLineEdit>(w, "txtSubTotal")->text(), QStringLiteral("6,000.00"));

    // Each keystroke queries again, from page 1.
    QTest::keyClicks(child<QLineEdit>(w, "txtSearch"), QStringLiteral("sh"));
    // The list stood on page 2 when typing began. Lower-case sh finds Sham, so case does not
    // matter, and the single hit is visible because the query went back to page 1.
    QCOMPARE(column(lv1, 2), QStringList({"Q01"}));
    // The second box narrows the result of the first. No case number of Sham has an x, so the list
    // is empty, the bar shows 0 in place of a range, and the total falls to 0.00 instead of
    // keeping its last figure.
    QTest::keyClicks(child<QLineEdit>(w, "txtSearch1"), QStringLiteral("x"));
    QCOMPARE(lv1->topLevelItemCount(), 0);
    QCOMPARE(w->pageBar()->showing(), QStringLiteral("0"));
    QCOMPARE(child<QLineEdit>(w, "txtV7")->text(), QStringLiteral("0.00"));
    child<QLineEdit>(w, "txtSearch1")->clear();
    // Once both boxes are empty the first page of 20 is back without OK being pressed.
    w->ClearSearchText();
    QCOMPARE(lv1->topLevelItemCount(), 20);

    // Without fast search: every case, no page bar.
    child<QCheckBox>(w, "chkFastSearch")->setChecked(false);
    // Clearing the check box is followed by OK here, and the result is then read whole: 26 rows of
    // 1,000 give the 26,000.00 checked below.
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(lv1->topLevelItemCount(), 26);
    QVERIFY(!w->pageBar()->isVisible());
    QCOMPARE(child<QLineEdit>(w, "txtV7")->text(), QStringLiteral("26,000.00"));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void tst_DuesListWindows::pageTurnUsesTheDatesShownPrintTheDatesBuilt()
{
    writeCases();
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmDuesListDetailed>("frmDuesListDetailed");
    QVERIFY(w);
    setPeriod(w);
    child<QCheckBox>(w, "chkFastSearch")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    // Column 7 holds the amount due inside the period. The installment of P01 falls on 1 May,
    // inside April to June, so its 100 stands here at first.
    QCOMPARE(lv1->topLevelItem(0)->text(7), QStringLiteral("100.00")); // P01's due amount

    // New dates count from the next build: a page turn.
    setPeriod(w, QDate(2024, 6, 1), QDate(2024, 6, 30));
    // Page 1 is already the page on show; clicking its label still runs the query again, now with
    // the June dates. The installment of 1 May then lies before the period, so its 100 moves from
    // column 7 to column 5.
    QTest::mouseClick(w->pageBar()->pageLabel(QStringLiteral("1")), Qt::LeftButton);
    flush();
    QCOMPARE(lv1->topLevelItem(0)->text(7), QStringLiteral("0.00"));
    QCOMPARE(lv1->topLevelItem(0)->text(5), QStringLiteral("100.00")); // overdue before June

    // Print carries the dates of the rows shown, not the pickers now.
    setPeriod(w, QDate(2024, 1, 1), QDate(2024, 12, 31));
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    const QStringList rows = printed(QStringLiteral("T16, T2, N3"));
    // The printout holds the 20 rows of the current page, although the search found 26 cases.
    QCOMPARE(rows.size(), 20);
    QCOMPARE(rows.first(), QStringLiteral("DUES LIST FROM 01-06-2024 TO 30-06-2024|P01|100"));
    QVERIFY(WindowRegistry::find(QStringLiteral("frmCRViewer")));

    // The party-wise print of the same rows.
    w->PrintDetailedDuesListPartyWise();
    QCOMPARE(printed(QStringLiteral("T16, T2, N3")), rows);
}

void tst_DuesListWindows::duesListWholeAndPartyWise()
{
    writeCases();
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmDuesList>("frmDuesList");
    QVERIFY(w);
    QCOMPARE(child<QLabel>(w, "lblHeader")->text(), QStringLiteral("DUES LIST"));
    setPeriod(w);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    // Unlike the detailed list, this one takes a case just when something falls due: 13 cases of
    // 100 and one of 50 make the 1,350.00 below.
    QCOMPARE(lv1->topLevelItemCount(), 14); // the 13 odd P cases and Q01
    QCOMPARE(child<QLineEdit>(w, "txtSubTotal")->text(), QStringLiteral("1,350.00"));
    QCOMPARE(child<QLineEdit>(w, "txtV6")->text(), QStringLiteral("0.00"));
    QCOMPARE(child<QLineEdit>(w, "txtTax")->text(), QStringLiteral("1,350.00"));

    // The pickers are moved after the build, so a title made from them would end in 31-12-2024.
    // The party-wise title names just the end date of the build, 30-06-2024.
    setPeriod(w, QDate(2024, 1, 1), QDate(2024, 12, 31));
    QTest::mouseClick(child<QPushButton>(w, "cmdPartyWise"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    const QStringList rows = printed(QStringLiteral("T16, T3, T4, N3, T9"));
    QCOMPARE(rows.size(), 14);
    QCOMPARE(rows.first(), QStringLiteral("DUES LIST UPTO 30-06-2024|P01|100.00|100|0161-1"));
    // Q01 closes the list with its 50. The empty cell after the last bar is the value that
    // writeCases left out for Sham.
    QCOMPARE(rows.last(), QStringLiteral("DUES LIST UPTO 30-06-2024|Q01|50.00|50|"));
}

void tst_DuesListWindows::listAsOnThePastKeepsCasesClosedLater()
{
    // P01 closed inside the period leaves; Q01, due in June and closed in
    // July, stays in both lists made up to 30-06-2024.
    writeCases();
    // Case 501 is P01 and 600 is Q01. The two closings lie on either side of 30-06-2024, the end
    // of the period: 15 June falls before it and 10 July after it, so one list can show both
    // outcomes.
    duesfix::closeCase(900, 501, "2024-06-15");
    duesfix::closeCase(901, 600, "2024-07-10");
    testing::MessageRecorder boxes;
    // Both windows are opened by name and handled as plain widgets, since the test needs nothing
    // beyond controls they share. The window name is given as the failure message, to tell which
    // of the two went wrong.
    for (const char* name : {"frmDuesList", "frmDuesListDetailed"}) {
        auto* w = openWindow<QWidget>(name);
        QVERIFY(w);
        setPeriod(w);
        QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        auto* lv1 = child<QTreeWidget>(w, "lv1");
        QStringList keys;
        // Column 0 carries the case id as text, so the rows can be told apart without relying on
        // their order.
        for (int i = 0; i < lv1->topLevelItemCount(); ++i)
            keys << lv1->topLevelItem(i)->text(0);
        QVERIFY2(keys.contains(QStringLiteral("600")), qPrintable(name));
        QVERIFY2(!keys.contains(QStringLiteral("501")), qPrintable(name));
        // Closed before the next round, so that the second window is tested with the first one
        // gone.
        w->close();
    }
}

void tst_DuesListWindows::longPrintoutFilledOffTheGuiThread()
{
    writeCases();
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmDuesList>("frmDuesList");
    QVERIFY(w);
    setPeriod(w);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(child<QTreeWidget>(w, "lv1")->topLevelItemCount(), 14);
    // The object that decides whether work runs on the GUI thread or on a worker; the tests steer
    // it through setFrom.
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    // The number is the row count from which work goes to a worker, so with 1 the 14 rows count as
    // a long list. It is set after OK, which leaves the listing itself under the usual limit and
    // puts just the print on the worker.
    build->setFrom(1);
    {
        // The hold keeps the fill from finishing while this block runs. Without it the worker
        // could be done before the checks, and they would fail by chance. Leaving the block
        // releases it.
        testing::ReadHold hold;
        QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
        QVERIFY(build->isBuilding());
        // The viewer must wait for the rows; opened now, it would show a table that is not yet
        // filled.
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
        // Controls that could start another build or change the rows being printed are locked,
        // while Close stays usable so the user is not trapped in a long print.
        for (const char* name : {"cmdOK", "cmdPrint", "dtpFromDate", "lv1"})
            QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
        QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
        // Party Wise meanwhile starts nothing over the printout running.
        QTest::mouseClick(child<QPushButton>(w, "cmdPartyWise"), Qt::LeftButton);
        QVERIFY(printed(QStringLiteral("T3")).isEmpty());
    }
    // The end of the work reaches the window through the event loop, so the test has to keep
    // events running while it waits. A plain check here would run too early.
    QTRY_VERIFY(!build->isBuilding());
    auto* viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
    QVERIFY(viewer);
    // The report number shows that the viewer belongs to the Print press and that the Party Wise
    // press in between left no trace. The 14 rows are those listed before the print.
    QCOMPARE(viewer->reportRequest().number, dues::kDuesReport);
    QCOMPARE(printed(QStringLiteral("T3")).size(), 14);
    QVERIFY(child<QPushButton>(w, "cmdPrint")->isEnabled());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void tst_DuesListWindows::longListMadeOffTheGuiThread_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("lines");
    // The plain list takes the 14 cases with dues in the period, the detailed one all 26, so the
    // same test runs over two different line counts.
    QTest::newRow("dues list") << "frmDuesList" << 14;
    QTest::newRow("dues list, detailed") << "frmDuesListDetailed" << 26;
}

// A long list built on a worker has its lines made there too: the list shows
// the same lines, texts and alignments as a list built at once.
void tst_DuesListWindows::longListMadeOffTheGuiThread()
{
    QFETCH(QString, window);
    QFETCH(int, lines);
    writeCases();
    testing::MessageRecorder boxes;
    // Both windows share this base class, so one test body serves the two data rows.
    auto* w = qobject_cast<DuesListWindow*>(WindowRegistry::open(window, OpenRequest()));
    QVERIFY(w);
    setPeriod(w);
    // The check box is cleared where the window has one; otherwise the detailed list could be cut
    // to a page of 20 and would miss its 26 lines.
    if (auto* fast = child<QCheckBox>(w, "chkFastSearch"))
        fast->setChecked(false);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    // Reads the cells together with their alignment, so a line made on the worker with the right
    // text but the wrong alignment still fails.
    const auto shown = [lv1] { return testing::alignedCells(lv1); };
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    // A limit far above the row count keeps this first build on the GUI thread. Its result is the
    // yardstick for the second build.
    build->setFrom(1000000); // at once
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(lv1->topLevelItemCount(), lines);
    const QStringList atOnce = shown();

    // Emptied first, so that the comparison cannot pass on rows left over from the build at once.
    lv1->clear();
    quint64 madeOffGui = 0;
    QVERIFY(testing::buildOnWorker(build, child<QPushButton>(w, "cmdOK"), madeOffGui));
    QCOMPARE(shown(), atOnce);
    // Equal texts alone would not show where the lines were made. The count has to match the full
    // list, 14 or 26, so a build that made even one line on the GUI thread fails.
    QCOMPARE(madeOffGui, quint64(lines));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void tst_DuesListWindows::emptyListPrintsNothing()
{
    writeCases();
    testing::MessageRecorder boxes;
    // A marker row stands for an earlier print. Had either button begun a print, the marker would
    // be gone or have company in the table.
    testing::execOnPrintouts(QStringLiteral("INSERT INTO printouts.Printing (T1) VALUES ('last print')"));
    auto* w = openWindow<frmDuesList>("frmDuesList");
    QVERIFY(w);
    // No installment falls due in January 2025: the ones written singly lie in 2024 and the rest
    // of the plans in 2026. Earlier dues do not bring a case into this list, so it is empty.
    setPeriod(w, QDate(2025, 1, 1), QDate(2025, 1, 31));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(child<QTreeWidget>(w, "lv1")->topLevelItemCount(), 0);
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(w, "cmdPartyWise"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
    QCOMPARE(printed(QStringLiteral("T1")), QStringList({"last print"}));
}

void tst_DuesListWindows::spaceOpensTheCase()
{
    writeCases();
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmDuesList>("frmDuesList");
    QVERIFY(w);
    setPeriod(w);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    lv1->setFocus();
    // The second row is chosen so that a window opening on the first row, whatever is selected,
    // would be caught.
    lv1->setCurrentItem(lv1->topLevelItem(1));
    QTest::keyClick(lv1, Qt::Key_Space);
    // The case window opened on the row's case (or the registry said it is
    // not available).
    bool opened = !boxes.shown().isEmpty();
    for (ChildWindow* c : WindowRegistry::openWindows())
        if (c && QString::fromLatin1(c->metaObject()->className()) == QLatin1String("frmNewCase"))
            opened = c->request().recordId == lv1->topLevelItem(1)->text(0).toLongLong();
    QVERIFY(opened);
    // The keyboard focus must stay in the list, so the user can move on to the next row after
    // opening a case.
    QCOMPARE(QApplication::focusWidget(), lv1);
}

void tst_DuesListWindows::chequeListPagesAndTotal()
{
    writeCases();
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmPDCList>("frmPDCList");
    QVERIFY(w);
    // This window opens with today in both pickers and fast search already on, and it lists
    // nothing until it is asked.
    QCOMPARE(child<QDateEdit>(w, "dtpFromDate")->date(), QDate::currentDate());
    QCOMPARE(child<QDateEdit>(w, "dtpToDate")->date(), QDate::currentDate());
    QVERIFY(child<QCheckBox>(w, "chkFastSearch")->isChecked());
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 0);
    auto* bar = child<PageBar>(w, "fraWindow");

    // From and To are the same day, which shows that both ends belong to the period. The 20
    // cheques of the first page come to 2,000.00, and the five of the second to 500.00.
    setPeriod(w, QDate(2024, 5, 1), QDate(2024, 5, 1));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(lv1->topLevelItemCount(), 20);
    QCOMPARE(bar->results(), QStringLiteral("25"));
    QCOMPARE(child<QLineEdit>(w, "txtTotal")->text(), QStringLiteral("2,000.00"));
    QTest::mouseClick(bar->pageLabel(QStringLiteral("2")), Qt::LeftButton);
    flush();
    QCOMPARE(column(lv1, 2), QStringList({"P21", "P22", "P23", "P24", "P25"}));
    QCOMPARE(bar->showing(), QStringLiteral("21 - 25"));
    QCOMPARE(child<QLineEdit>(w, "txtTotal")->text(), QStringLiteral("500.00"));
    QCOMPARE(lv1->topLevelItem(0)->text(5), QStringLiteral("0161-1"));

    // The cheque number counts at the next query; the case number at once.
    QTest::keyClicks(child<QLineEdit>(w, "txtSearch2"), QStringLiteral("C1"));
    // Typing the cheque number alone leaves the five rows of page 2 in place. The key typed next
    // in the case number box runs the query, and that query uses both texts.
    QCOMPARE(lv1->topLevelItemCount(), 5);
    QTest::keyClicks(child<QLineEdit>(w, "txtSearch1"), QStringLiteral("P1"));
    // C1 by itself would also fit the cheque C1 of case P01, but P01 does not contain P1. Both
    // conditions together leave the ten cases P10 to P19.
    QCOMPARE(column(lv1, 6), QStringList({"C10", "C11", "C12", "C13", "C14", "C15", "C16", "C17", "C18", "C19"}));

    child<QCheckBox>(w, "chkFastSearch")->setChecked(false);
    // The order matters: the cheque number is emptied first because its change does not run a
    // query, and the clearing of the case number then does. The other way round, the list would
    // still be narrowed by C1.
    child<QLineEdit>(w, "txtSearch2")->clear();
    child<QLineEdit>(w, "txtSearch1")->clear();
    QCOMPARE(lv1->topLevelItemCount(), 25);
    QVERIFY(!bar->isVisible());
    QCOMPARE(child<QLineEdit>(w, "txtTotal")->text(), QStringLiteral("2,500.00"));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// Years of cheques, stored year by year across the cases: the whole list
// shows every line of the cheque list in its order, each cell and its
// alignment; the pages of 20 show the same rows, and so does the list built
// again whole.
void tst_DuesListWindows::chequeListOverYearsWholeAndPaged()
{
    writeCases();
    // Three years with 25 cheques each add 75 to the 25 of May 2024, which gives the 100 lines
    // checked below. The cases are written from 25 down to 1, so the order of storing is not the
    // order of the case numbers.
    for (int year = 2019; year <= 2023; year += 2)
        for (int i = 25; i >= 1; --i) {
            // Month and day both come from i: 25 gives 26 February and 12 gives 13 January. The
            // day never passes 26, so the date is valid in every month. The bytes are kept in a
            // variable because the call below takes a bare pointer to them.
            const QByteArray date = QDate(year, 1 + i % 12, 1 + i).toString(Qt::ISODate).toLatin1();
            duesfix::cheque(500 + i, QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), 7001,
                QStringLiteral("Ram Lal"), QStringLiteral("Y%1-%2").arg(year).arg(i), date.constData());
        }
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmPDCList>("frmPDCList");
    QVERIFY(w);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    auto* bar = child<PageBar>(w, "fraWindow");
    const QDate from(2019, 1, 1), to(2025, 12, 31);
    // The three empty entries leave the search texts unset, so just the period limits the lines.
    // This list is loaded apart from the window and serves as the expected result for its three
    // builds.
    const QList<pdc::PdcLine> lines = pdc::LoadPdcList({from, to, {}, {}, {}});
    QCOMPARE(lines.size(), 100);
    QStringList expected;
    for (const pdc::PdcLine& l : lines)
        expected << (QStringList{QString::number(l.voucherId)} + l.cells()).join(QLatin1Char('|'));
    const auto shown = [lv1] {
        QStringList rows;
        for (int i = 0; i < lv1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lv1->topLevelItem(i);
            QStringList cells;
            for (int c = 0; c < 8; ++c)
                cells << item->text(c);
            rows << cells.join(QLatin1Char('|'));
            const Qt::Alignment aligns[] = {Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignRight};
            const int columns[] = {1, 6, 7};
            // A wrong alignment adds an extra text to the result, so the comparison with the
            // expected rows fails and its message names the row and the column. Columns 1 and 6
            // are to be centred and 7 set to the right.
            for (int k = 0; k < 3; ++k)
                if (item->textAlignment(columns[k]) != int(aligns[k]))
                    rows << QStringLiteral("row %1 column %2 misaligned").arg(i).arg(columns[k]);
        }
        return rows;
    };
    setPeriod(w, from, to);

    child<QCheckBox>(w, "chkFastSearch")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    flush();
    QCOMPARE(shown(), expected);
    const QString total = child<QLineEdit>(w, "txtTotal")->text();
    QCOMPARE(total, pdc::PdcTotalText(pdc::PdcTotal(lines)));

    child<QCheckBox>(w, "chkFastSearch")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    flush();
    QCOMPARE(bar->results(), QStringLiteral("100"));
    QStringList paged = shown();
    // 100 rows at 20 a page make five pages; the first is already on show after OK, so the walk
    // starts at 2.
    for (int page = 2; page <= 5; ++page) {
        QLabel* label = bar->pageLabel(QString::number(page));
        // The label is checked before it is clicked, and on failure the captions the bar does show
        // are printed.
        QVERIFY2(label, qPrintable(bar->pageCaptions().join(QLatin1Char(' '))));
        QTest::mouseClick(label, Qt::LeftButton);
        flush();
        paged << shown();
    }
    // Joined in turn, the pages must equal the whole list, so a row lost, repeated or reordered at
    // a page cut is noticed.
    QCOMPARE(paged, expected);

    // Going back to the whole list after paging shows that no page limit or page total lingers
    // from the paged build.
    child<QCheckBox>(w, "chkFastSearch")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    flush();
    QCOMPARE(shown(), expected);
    QCOMPARE(child<QLineEdit>(w, "txtTotal")->text(), total);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// Seven years of cheques as the clerk asks for them and as the GUI probe
// walks them: the window opens with its To date on pdc::StartDate, only the
// From date is typed (seven years back, as pdc::YearsUpToStart gives it) and
// the fast search is cleared; the list then shows every line of that search,
// in its order, the cheques of the coming months included.
void tst_DuesListWindows::chequeListOfYearsAsTheClerkAsks()
{
    writeCases();
    const QDate start = pdc::StartDate();
    // Dates are counted from the start date, so the test holds on whatever day it runs. They
    // become N1 to N8 in this order and sit on both sides of the two edges: N2 is one day too
    // early, N3 is the first day inside, N6 the last, and N7 one day too late.
    const QDate dates[] = {start.addYears(-8), start.addYears(-7), start.addYears(-7).addDays(1),
        start.addYears(-3), start.addMonths(-1), start, start.addDays(1), start.addYears(2)};
    int n = 0;
    for (const QDate& d : dates) {
        const QByteArray date = d.toString(Qt::ISODate).toLatin1();
        duesfix::cheque(500, QStringLiteral("P01"), 7001, QStringLiteral("Ram Lal"), QStringLiteral("N%1").arg(++n),
            date.constData());
    }
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmPDCList>("frmPDCList");
    QVERIFY(w);
    const pdc::PdcSearch years = pdc::YearsUpToStart(7);
    // The search starts one day after the date seven years back, since both end days count. The
    // checks pin this down before the window is compared with it.
    QCOMPARE(years.to, start);
    QCOMPARE(years.from, start.addYears(-7).addDays(1));
    QCOMPARE(child<QDateEdit>(w, "dtpToDate")->date(), years.to);
    child<QDateEdit>(w, "dtpFromDate")->setDate(years.from);
    child<QCheckBox>(w, "chkFastSearch")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    flush();
    const QList<pdc::PdcLine> lines = pdc::LoadPdcList(years);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    // The filter drops the cheques of writeCases, which may or may not lie in these years
    // depending on the start date. The full row count and the cells are compared after it, those
    // cheques included.
    QCOMPARE(column(lv1, 6).filter(QRegularExpression(QStringLiteral("^N"))), (QStringList{"N3", "N4", "N5", "N6"}));
    QCOMPARE(lv1->topLevelItemCount(), int(lines.size()));
    for (int i = 0; i < lv1->topLevelItemCount(); ++i)
        for (int c = 0; c < 7; ++c)
            QCOMPARE(lv1->topLevelItem(i)->text(c + 1), lines.at(i).cell(c));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the test class is declared in this source file and not in a header.
QTEST_MAIN(tst_DuesListWindows)
#include "tst_dueslistwindows.moc"
