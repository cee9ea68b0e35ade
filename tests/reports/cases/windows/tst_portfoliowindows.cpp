// The portfolio windows driven as a user drives them: the status report
// (OK, totals, the closed-on label following the row, the search rebuilding
// at each keystroke, Print with the build's date), the hire money refusal of
// a reversed period, and the overall balances' totals and print; a large
// status report read off the GUI thread, an earlier read dropped when a
// keystroke has listed meanwhile, and its long printout filled off it.
#include "../PortfolioFixtures.h"
#include "cases/ClosureFixtures.h"
#include "common/BackgroundTesting.h"
#include "ListWindowDriving.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "reports/cases/PortfolioReports.h"
#include "reports/cases/windows/frmHireMoneyDetail.h"
#include "reports/cases/windows/frmOtherBalanceReport.h"
#include "reports/cases/windows/frmStatusReport.h"
#include "ui/windows/frmCRViewer.h"
#include "ui/PeriodCheck.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlDriver>
#include <QThread>
#include <QTreeWidget>
#include <QtTest>

#include <sqlite3.h>

using namespace listwin;

namespace {

void setDate(QWidget* w, const char* picker, const QDate& date)
{
    auto* box = child<QDateEdit>(w, picker);
    box->setDateRange(QDate(2000, 1, 1), QDate(2100, 12, 31));
    box->setDate(date);
}

QString printed(const char* column)
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT %1 FROM printouts.Printing ORDER BY rowid").arg(QLatin1String(column)))
        .toString();
}

// A closed viewer's rows held at their last row while they are emptied off
// the GUI thread (the checkpoint thread's emptying), until released: a
// trigger on the printouts' Printing calls heldHere() as the last row goes. Every connection
// opened meanwhile knows the function and has a page cache of a few pages,
// so that the deleted rows reach the log before the emptying commits.
class EmptyingHeld {
public:
    EmptyingHeld()
    {
        s_current = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&EmptyingHeld::opened));
        opened(handle(db::CompanyDatabase), nullptr, nullptr);
        testing::execOnPrintouts(QStringLiteral("CREATE TRIGGER printouts.HeldAtTheLastRow AFTER DELETE ON Printing "
                                                "WHEN NOT EXISTS (SELECT 1 FROM Printing) BEGIN SELECT heldHere(); END"));
    }
    ~EmptyingHeld()
    {
        m_armed = false;
        m_resume.release(1000);
        db::waitForCheckpoints();
        testing::execOnPrintouts(QStringLiteral("DROP TRIGGER IF EXISTS printouts.HeldAtTheLastRow"));
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&EmptyingHeld::opened));
        s_current = nullptr;
    }
    // From now on an emptying off the GUI thread stops at its last row.
    void arm() { m_armed = true; }
    // True once an emptying stands at its last row.
    bool reached() { return m_reached.tryAcquire(1, 60000); }
    void release()
    {
        m_armed = false;
        m_resume.release();
    }

private:
    static sqlite3* handle(const QString& connection)
    {
        return *static_cast<sqlite3* const*>(db::database(connection).driver()->handle().data());
    }
    static int opened(sqlite3* h, const char**, const void*)
    {
        sqlite3_create_function(h, "heldHere", 0, SQLITE_UTF8, nullptr, &EmptyingHeld::held, nullptr, nullptr);
        sqlite3_exec(h, "PRAGMA cache_size = 1; PRAGMA cache_spill = 1", nullptr, nullptr, nullptr);
        return SQLITE_OK;
    }
    static void held(sqlite3_context* context, int, sqlite3_value**)
    {
        EmptyingHeld* e = s_current;
        if (e && e->m_armed && QThread::currentThread() != qApp->thread()) {
            e->m_reached.release();
            e->m_resume.acquire();
        }
        sqlite3_result_null(context);
    }

    static inline EmptyingHeld* s_current = nullptr;
    std::atomic<bool> m_armed{false};
    QSemaphore m_reached;
    QSemaphore m_resume;
};

// The status book with 60 old cases more: a fill of 64 rows.
void statusBookOfSixtyFourCases(const testing::TempCompany& company)
{
    portfoliofix::statusBook(company);
    for (int i = 0; i < 60; ++i)
        portfoliofix::caseRow(100 + i, "Old Case", "2024-02-03",
            {{"CaseNo", QStringLiteral("E%1").arg(i)}, {"AccountName", QStringLiteral("Hirer %1").arg(i)},
                {"HireCharges", 1234.10}, {"HireChargesFirst", 1234.10}, {"HireChargesRest", 1234.10},
                {"NoOfInstallments", 1}, {"Disbursment", 2345.20}});
}

// Makes the window active after another one: its return.
bool comeBackTo(QWidget* w, QWidget* from)
{
    from->activateWindow();
    if (!QTest::qWaitForWindowActive(from))
        return false;
    return listwin::activateAgain(w);
}

} // namespace

class tst_PortfolioWindows : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>(portfoliofix::kBooks);
        shared::SignedIn = true;
        shared::CurrentSessionID = 1;
    }
    void cleanup()
    {
        closeOpenWindows();
        shared::SignedIn = false;
        shared::CurrentSessionID = 0;
        m_company.reset();
    }
    void statusReport();
    void statusReportReadOffTheGuiThread();
    void printedStatusReportNotBuiltAgainOnReturn();
    void printedStatusReportNotBuiltAgainWhileItsRowsGo();
    void hireMoneyRefusesAReversedPeriod();
    void overallBalancesTotalsAndPrint();
    void overallBalancesOfAPaidOffCase_data();
    void overallBalancesOfAPaidOffCase();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_PortfolioWindows::statusReport()
{
    portfoliofix::statusBook(*m_company);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmStatusReport>("frmStatusReport");
    QVERIFY(w);
    QCOMPARE(child<QComboBox>(w, "cboSearch")->currentText(), QStringLiteral("AccountName"));
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 0);
    setDate(w, "dtpToDate", QDate(2024, 5, 15));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(column(lv1, 0), QStringList({"1", "2", "3", "4"}));
    QCOMPARE(column(lv1, 7), QStringList({"2x300, 2x150", "2x0, 1x80", "", ""}));
    QCOMPARE(child<QLineEdit>(w, "txtSubTotal")->text(), QStringLiteral("11,206.00"));
    QCOMPARE(child<QLineEdit>(w, "txtTax")->text(), QStringLiteral("980.00"));
    QCOMPARE(child<QLineEdit>(w, "txtV3")->text(), QStringLiteral("10,226.00"));
    QCOMPARE(child<QLineEdit>(w, "txtV4")->text(), QStringLiteral("59,010.25"));

    // "Closed On" follows the current row.
    auto* label = child<QLabel>(w, "lblClosed");
    QTest::mouseClick(lv1->viewport(), Qt::LeftButton, {}, lv1->visualItemRect(lv1->topLevelItem(0)).center());
    QCOMPARE(label->text(), QStringLiteral("Closed On : 10-06-2024"));
    QTest::keyClick(lv1, Qt::Key_Down);
    QCOMPARE(label->text(), QString());

    // Each keystroke rebuilds the list; Refresh empties the search.
    auto* search = child<QLineEdit>(w, "txtSearch");
    QTest::keyClicks(search, QStringLiteral("b"));
    QCOMPARE(column(lv1, 0), QStringList({"2"}));
    QCOMPARE(column(lv1, 1), QStringList({"1"}));
    QCOMPARE(child<QLineEdit>(w, "txtSubTotal")->text(), QStringLiteral("1,000.00"));
    QTest::mouseClick(child<QPushButton>(w, "cmdRefresh"), Qt::LeftButton);
    QCOMPARE(search->text(), QString());
    QCOMPARE(lv1->topLevelItemCount(), 4);

    // Print carries the date the list was built for.
    setDate(w, "dtpToDate", QDate(2024, 6, 1));
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM printouts.Printing")).toInt(), 4);
    QCOMPARE(printed("T16"), QStringLiteral("STATUS REPORT AS ON 15-05-2024"));
    QCOMPARE(printed("T21"), QStringLiteral("11,206.00"));
}

void tst_PortfolioWindows::statusReportReadOffTheGuiThread()
{
    portfoliofix::statusBook(*m_company);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmStatusReport>("frmStatusReport");
    QVERIFY(w);
    setDate(w, "dtpToDate", QDate(2024, 5, 15));
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    build->setFrom(0); // every read off the GUI thread
    {
        testing::ReadHold hold;
        QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
        // The read waits for the file on its own connection; the window stays live.
        QVERIFY(build->isBuilding());
        QCOMPARE(lv1->topLevelItemCount(), 0);
        for (const char* name : {"cmdOK", "cmdPrint", "cmdRefresh", "dtpToDate", "lv1"})
            QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
        QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
        auto* search = child<QLineEdit>(w, "txtSearch");
        QVERIFY(search->isEnabled());
        // A keystroke lists again (at once here): the earlier read's rows are dropped.
        QFuture<void> earlier = build->pending();
        build->setFrom(1000000);
        QTest::keyClicks(search, QStringLiteral("b"));
        QVERIFY(!build->isBuilding());
        QCOMPARE(column(lv1, 0), QStringList({"2"}));
        hold.end();
        earlier.waitForFinished();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(column(lv1, 0), QStringList({"2"}));
        QCOMPARE(child<QLineEdit>(w, "txtSubTotal")->text(), QStringLiteral("1,000.00"));
    }
    // Read off the GUI thread to the end: the rows and the totals fill, the controls come back.
    build->setFrom(0);
    QTest::mouseClick(child<QPushButton>(w, "cmdRefresh"), Qt::LeftButton);
    QTRY_VERIFY(!build->isBuilding());
    QCOMPARE(column(lv1, 0), QStringList({"1", "2", "3", "4"}));
    QCOMPARE(child<QLineEdit>(w, "txtSubTotal")->text(), QStringLiteral("11,206.00"));
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    QVERIFY(lv1->isEnabled());

    // The printout fills the work table off the GUI thread too: the window
    // stays live, the viewer shows once the rows are written.
    {
        testing::ReadHold hold;
        QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
        QVERIFY(build->isBuilding());
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
        for (const char* name : {"cmdOK", "cmdPrint", "dtpToDate", "lv1"})
            QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
        QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM printouts.Printing")).toInt(), 0);
    }
    QTRY_VERIFY(!build->isBuilding());
    auto* viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
    QVERIFY(viewer);
    QCOMPARE(viewer->reportRequest().number, portfolio::kStatusReport);
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM printouts.Printing")).toInt(), 4);
    QCOMPARE(printed("T16"), QStringLiteral("STATUS REPORT AS ON 15-05-2024"));
    QCOMPARE(printed("T21"), QStringLiteral("11,206.00"));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// Printing is no change of the books: back from the viewer, with nothing
// saved meanwhile, the status report keeps its rows and reads none again.
// The log copied into the file before the print begins anew at the fill's
// first write.
void tst_PortfolioWindows::printedStatusReportNotBuiltAgainOnReturn()
{
    statusBookOfSixtyFourCases(*m_company);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmStatusReport>("frmStatusReport");
    QVERIFY(w);
    setDate(w, "dtpToDate", QDate(2024, 5, 15));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 64);
    QCOMPARE(w->buildCount(), 1);
    // A page cache of a few pages: the fill's pages reach the log before its
    // commit, as a long printout's do.
    db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA cache_size = 1"));
    db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA cache_spill = 1"));
    db::waitForCheckpoints();

    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QVERIFY(listwin::closeViewerAndReturn(w));
    QCOMPARE(w->buildCount(), 1);
    QCOMPARE(lv1->topLevelItemCount(), 64);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// The viewer's rows are emptied off the GUI thread after the clerk has come
// back to the status report (behind other work there), and the clerk goes to
// another window and back while they go, their pages already in the log: no
// look of the window on the way takes them for another clerk's change.
void tst_PortfolioWindows::printedStatusReportNotBuiltAgainWhileItsRowsGo()
{
    statusBookOfSixtyFourCases(*m_company);
    EmptyingHeld held;
    testing::MessageRecorder boxes;
    auto* other = openWindow<frmHireMoneyDetail>("frmHireMoneyDetail");
    QVERIFY(other);
    auto* w = openWindow<frmStatusReport>("frmStatusReport");
    QVERIFY(w);
    setDate(w, "dtpToDate", QDate(2024, 5, 15));
    QTest::keyClick(child<QPushButton>(w, "cmdOK"), Qt::Key_Space);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 64);
    QCOMPARE(w->buildCount(), 1);
    db::waitForCheckpoints();

    QTest::keyClick(child<QPushButton>(w, "cmdPrint"), Qt::Key_Space);
    QPointer<ChildWindow> viewer = WindowRegistry::find(QStringLiteral("frmCRViewer"));
    QVERIFY(viewer);
    viewer->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    db::waitForCheckpoints(); // the fill's log written back
    // Other work on the checkpoint thread: the emptying waits behind it.
    QSemaphore going;
    const auto letGo = qScopeGuard([&going] { going.release(); });
    db::runOnCheckpointThread([&going] { going.acquire(); });
    viewer->close();
    flush();
    QVERIFY(!viewer);
    QVERIFY(comeBackTo(w, other));
    QCOMPARE(w->buildCount(), 1);

    held.arm();
    going.release();
    QVERIFY(held.reached());
    QVERIFY(comeBackTo(w, other));
    QCOMPARE(w->buildCount(), 1);
    held.release();
    db::waitForCheckpoints();
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM printouts.Printing")).toInt(), 0);
    QVERIFY(comeBackTo(w, other));
    QCOMPARE(w->buildCount(), 1);
    QCOMPARE(lv1->topLevelItemCount(), 64);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void tst_PortfolioWindows::hireMoneyRefusesAReversedPeriod()
{
    portfoliofix::summaryBook(*m_company);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmHireMoneyDetail>("frmHireMoneyDetail");
    QVERIFY(w);
    QCOMPARE(child<QLabel>(w, "lblGroup")->text(), QStringLiteral("HIRE MONEY DETAIL"));
    setDate(w, "dtpFromDate", portfoliofix::kTo);
    setDate(w, "dtpToDate", portfoliofix::kFrom);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(boxes.lastText(), kPeriodOrderText);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 0);
    setDate(w, "dtpFromDate", portfoliofix::kFrom);
    setDate(w, "dtpToDate", portfoliofix::kTo);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(column(lv1, 0), QStringList({"11", "12", "13", "14", "15"}));
    QCOMPARE(lv1->topLevelItem(0)->text(6), QStringLiteral("-500.00"));
    QCOMPARE(boxes.shown().size(), 1);
}

void tst_PortfolioWindows::overallBalancesTotalsAndPrint()
{
    portfoliofix::summaryBook(*m_company);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmOtherBalanceReport>("frmOtherBalanceReport");
    QVERIFY(w);
    // A reversed period is refused, as in every window with a period.
    setDate(w, "dtpFromDate", portfoliofix::kTo);
    setDate(w, "dtpToDate", portfoliofix::kFrom);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(boxes.lastText(), kPeriodOrderText);
    QCOMPARE(child<QTreeWidget>(w, "lv1")->topLevelItemCount(), 0);
    boxes.clear();
    setDate(w, "dtpFromDate", portfoliofix::kFrom);
    setDate(w, "dtpToDate", portfoliofix::kTo);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QStringList shown;
    for (int i = 1; i <= 6; ++i)
        shown << w->findChild<QLineEdit*>(QStringLiteral("txtV%1").arg(i))->text();
    QCOMPARE(shown, (QStringList{"10,000.00", "10,500.00", "-2,000.00", "-5,200.00", "450.00", "250.00"}));
    setDate(w, "dtpToDate", QDate(2024, 12, 31));
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    QCOMPARE(printed("T17"), QStringLiteral("OVERALL BALANCE REPORT FROM 01-04-2024 TO  30-06-2024"));
    QCOMPARE(printed("T3"), QStringLiteral("5,000.00"));
}

void tst_PortfolioWindows::overallBalancesOfAPaidOffCase_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("owed");    // the case balance, and the hirer's ledger
    QTest::addColumn<QString>("deposit"); // what the books hold of the deposit
    QTest::newRow("booked at entry") << "N" << "30.00" << "30.00";
    QTest::newRow("hire charges booked at receipt") << "Y" << "0.00" << "0.00";
}

void tst_PortfolioWindows::overallBalancesOfAPaidOffCase()
{
    // A case with a deposit of 30.00, every installment paid: the window
    // shows what the books hold, in either posting setting. Where the
    // receipts book its hire charges the deposit was never posted: no case
    // balance, no ledger beyond the case and no deposit held.
    QFETCH(QString, option);
    QFETCH(QString, owed);
    QFETCH(QString, deposit);
    casefix::prepareCompany();
    casefix::setReceiptBased(option);
    const qint64 id = closurefix::addDepositCase();
    const QDate paid(2024, 12, 10);
    closurefix::payInstallments(id, paid, 12);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmOtherBalanceReport>("frmOtherBalanceReport");
    QVERIFY(w);
    setDate(w, "dtpFromDate", QDate(2024, 4, 1));
    setDate(w, "dtpToDate", paid);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = lv1->topLevelItem(0);
    QCOMPARE(row->text(0), QString::number(id));
    // Case, ledger beyond the case and deposit, as on the to-date.
    QCOMPARE((QStringList{row->text(4), row->text(6), row->text(8)}), (QStringList{owed, "0.00", deposit}));
    QStringList totals;
    for (int i : {2, 4, 6})
        totals << w->findChild<QLineEdit*>(QStringLiteral("txtV%1").arg(i))->text();
    QCOMPARE(totals, (QStringList{owed, "0.00", deposit}));
}

QTEST_MAIN(tst_PortfolioWindows)
#include "tst_portfoliowindows.moc"
