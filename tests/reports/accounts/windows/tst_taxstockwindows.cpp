/*
 * Drives three report windows, service tax, running stock and collection, through their own
 * controls and checks the lists, totals, message boxes and printed rows that come out. Each test
 * starts from a fresh temporary company holding one case and one installment, and adds what else
 * it needs before it opens a window. The threshold given to setFrom() decides whether a build runs
 * at once on the GUI thread or on a worker, so the worker tests build the same list both ways and
 * compare. Printed output is read back from the printouts.Printing table. The sign-in flag is
 * shared state, so a test that sets it puts it back at its end.
 */
#include "common/BackgroundTesting.h"
#include "common/TestSupport.h"
#include "reports/accounts/CaseTaxStockFixtures.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "ui/BackgroundBuild.h"
#include "reports/accounts/windows/frmRuuningStockDetails.h"
#include "reports/cases/windows/KeyedList.h"
#include "reports/accounts/windows/frmSaleGroupWise.h"
#include "reports/accounts/windows/frmServiceTaxReport.h"
#include "reports/accounts/windows/AccountWindowTesting.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QProgressBar>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <QtTest>
#include <memory>

using namespace taxstock;
using fixture::date;
using windowtest::control;

namespace {

// Counts what is in the print table at this moment, whichever print put it there. A test that
// prints twice must empty the table between the prints if it wants the second count alone.
int printedRows()
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM printouts.Printing")).toInt();
}

// Takes the captions from the header item, so it works on an empty list too. Callers index the
// result with value(), which gives an empty string for a missing column and so fails the
// comparison instead of asserting.
QStringList headerCaptions(QTreeWidget* list)
{
    QStringList out;
    for (int c = 0; c < list->columnCount(); ++c)
        out << list->headerItem()->text(c);
    return out;
}

} // namespace

class tst_TaxStockWindows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and before each row of a data-driven one, so
    // nothing a test deletes or inserts carries over to the next.
    void init()
    {
        // A case of January 2014, its installment in May.
        m_company = std::make_unique<testing::TempCompany>(testing::BooksYear{QDate(2014, 1, 1), QDate(2015, 3, 31), {}});
        newCase(1, "2014-01-01", 1000.0, QStringLiteral("C1"), QStringLiteral("Ramesh"), 10.0);
        installment(11, 1, 1, "2014-05-10", 1000.0, QStringLiteral("C1"), QStringLiteral("Ramesh"));
        // The service tax test rests on this setting: a subtotal of 100.00 at 12.36 percent gives
        // the 12.36 expected in txtTax. Deleting the Options row is also how that test makes a
        // build fail.
        fixture::exec(QStringLiteral("UPDATE Options SET BillFooter2 = '12.36'"));
    }
    // Runs after a failed test as well, so the company is dropped even when a check returned
    // early. The windows are locals of the test functions and are gone by then.
    void cleanup() { m_company.reset(); }

    void registeredNames();
    void serviceTaxKeepsListOnFailure();
    void serviceTaxListFilledFromAWorker();
    void runningStockRefusesReversedPeriod();
    void runningStockBuildsAndPrintsOffTheGuiThread();
    void runningStockLinesMadeOnTheWorker();
    void collectionFollowsModeAndSearch();
    void collectionWithoutFinancialYear();
    void collectionBuiltOffTheGuiThread_data();
    void collectionBuiltOffTheGuiThread();

private:
    // Held by pointer so that init() can make a new company for each test and cleanup() can end it
    // at a set moment.
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_TaxStockWindows::registeredNames()
{
    // The name goes into the failure message too, so a missing registration says which window it
    // was.
    for (const char* name : {"frmServiceTaxReport", "frmRuuningStockDetails", "frmSaleGroupWise"})
        QVERIFY2(WindowRegistry::exists(QString::fromLatin1(name)), name);
}

// Covers three states of one window in order: nothing built yet, a good build, then a failed build
// on top of it. The later checks depend on the list the good build left.
void tst_TaxStockWindows::serviceTaxKeepsListOnFailure()
{
    testing::MessageRecorder boxes;
    frmServiceTaxReport w;
    w.openWith({});
    QCOMPARE(control<QComboBox>(&w, "cboSearch")->currentText(), QStringLiteral("AccountName"));
    QCOMPARE(control<QComboBox>(&w, "cboSearch1")->currentText(), QStringLiteral("CaseNo"));
    // Nothing has been built yet, so this print must leave the table empty. The count of one row
    // further down relies on that.
    w.Print(); // empty list: nothing
    QCOMPARE(printedRows(), 0);

    // The period takes in the installment of 10 May 2014, which gives the one line expected.
    control<QDateEdit>(&w, "dtpFromDate")->setDate(date("2014-04-01"));
    control<QDateEdit>(&w, "dtpToDate")->setDate(date("2014-06-30"));
    QTest::mouseClick(control<QPushButton>(&w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(control<QTreeWidget>(&w, "lv1")->topLevelItemCount(), 1);
    QCOMPARE(control<QLineEdit>(&w, "txtSubTotal")->text(), QStringLiteral("100.00"));
    QCOMPARE(control<QLineEdit>(&w, "txtTax")->text(), QStringLiteral("12.36"));

    // A build that fails keeps the list and the totals.
    fixture::exec(QStringLiteral("DELETE FROM Options"));
    // The end date is moved before the failing build, so that the picker (30 April) and the list
    // on show (to 30 June) disagree. The title check at the end can then tell which of the two the
    // print used.
    control<QDateEdit>(&w, "dtpToDate")->setDate(date("2014-04-30"));
    QTest::mouseClick(control<QPushButton>(&w, "cmdOK"), Qt::LeftButton);
    // The failure must be told once, and the good build before it must have raised no box, as the
    // recorder counts from the start of the test.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(control<QTreeWidget>(&w, "lv1")->topLevelItemCount(), 1);
    QCOMPARE(control<QLineEdit>(&w, "txtTax")->text(), QStringLiteral("12.36"));

    // The print takes the dates of the build.
    w.Print();
    QCOMPARE(printedRows(), 1);
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT T16 FROM printouts.Printing")).toString(),
        QStringLiteral("SERVICE TAX REPORT FROM 01-04-2014 TO 30-06-2014"));
}

// A year's list is read and its lines made on a worker; the list shows what a
// build on the GUI thread shows, each amount aligned as its column.
void tst_TaxStockWindows::serviceTaxListFilledFromAWorker()
{
    testing::MessageRecorder boxes;
    frmServiceTaxReport w;
    w.openWith({});
    control<QDateEdit>(&w, "dtpFromDate")->setDate(date("2014-04-01"));
    control<QDateEdit>(&w, "dtpToDate")->setDate(date("2014-06-30"));
    BackgroundBuild* build = testing::backgroundBuild(&w);
    QVERIFY(build);
    // The threshold is far above the one line of this list, so the click returns with the list
    // already filled and the row can be read straight away.
    build->setFrom(1000000); // at once
    QTest::mouseClick(control<QPushButton>(&w, "cmdOK"), Qt::LeftButton);
    auto* list = control<QTreeWidget>(&w, "lv1");
    QCOMPARE(list->topLevelItemCount(), 1);
    // Texts and alignments are copied out because the second build refills the same list, and the
    // items of the first may not outlive it.
    QStringList atOnce;
    QList<QVariant> alignments;
    for (int c = 0; c < list->columnCount(); ++c) {
        atOnce << list->topLevelItem(0)->text(c);
        alignments << list->topLevelItem(0)->data(c, Qt::TextAlignmentRole);
    }

    build->setFrom(0); // on a worker
    {
        // Holds the worker's read back so that isBuilding() can be seen as true; without it a list
        // this short could be finished before the check. The hold ends with the scope, which must
        // come before the wait below or the build could not finish.
        testing::ReadHold hold;
        QTest::mouseClick(control<QPushButton>(&w, "cmdOK"), Qt::LeftButton);
        QVERIFY(build->isBuilding());
    }
    // Polls while running the event loop, which the worker's result needs in order to reach the
    // window.
    QTRY_VERIFY(!build->isBuilding());
    QCOMPARE(list->topLevelItemCount(), 1);
    for (int c = 0; c < list->columnCount(); ++c) {
        QCOMPARE(list->topLevelItem(0)->text(c), atOnce.at(c));
        QCOMPARE(list->topLevelItem(0)->data(c, Qt::TextAlignmentRole), alignments.at(c));
    }
    QCOMPARE(control<QLineEdit>(&w, "txtTax")->text(), QStringLiteral("12.36"));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// A one-day period, with both dates the same, is accepted; only an end before the start is
// refused.
void tst_TaxStockWindows::runningStockRefusesReversedPeriod()
{
    testing::MessageRecorder boxes;
    frmRuuningStockDetails w;
    w.openWith({});
    control<QDateEdit>(&w, "dtpFromDate")->setDate(date("2014-04-01"));
    control<QDateEdit>(&w, "dtpToDate")->setDate(date("2014-04-01"));
    QTest::mouseClick(control<QPushButton>(&w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(control<QTreeWidget>(&w, "lv1")->topLevelItemCount(), 1);
    QCOMPARE(control<QTreeWidget>(&w, "lv1")->topLevelItem(0)->text(3), QStringLiteral("1,000.00"));

    // With the vouchers and installments gone, a build that ran in spite of the refusal would not
    // find the case again. The row still on the list at the end therefore shows that no build took
    // place.
    fixture::exec(QStringLiteral("DELETE FROM Voucher"));
    fixture::exec(QStringLiteral("DELETE FROM Installments"));
    control<QDateEdit>(&w, "dtpToDate")->setDate(date("2014-03-31"));
    QTest::mouseClick(control<QPushButton>(&w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("Start Date Can not be greater than end Date"));
    QCOMPARE(control<QTreeWidget>(&w, "lv1")->topLevelItemCount(), 1);
}

// Follows one window through a worker build and then a worker print, checking each time that the
// busy signs come on and go off again.
void tst_TaxStockWindows::runningStockBuildsAndPrintsOffTheGuiThread()
{
    testing::MessageRecorder boxes;
    shared::SignedIn = true; // the printout's viewer opens
    frmRuuningStockDetails w;
    w.openWith({});
    // The progress bar's isVisible() is true only when its window is shown too, so the check on
    // prgBuilding needs this.
    w.show();
    BackgroundBuild* build = testing::backgroundBuild(&w);
    QVERIFY(build);
    build->setFrom(0); // every build off the GUI thread
    control<QDateEdit>(&w, "dtpFromDate")->setDate(date("2014-04-01"));
    control<QDateEdit>(&w, "dtpToDate")->setDate(date("2014-06-30"));
    {
        testing::ReadHold hold;
        QTest::mouseClick(control<QPushButton>(&w, "cmdOK"), Qt::LeftButton);
        // The list is read on a worker; the busy sign shows wherever the
        // pointer is and in the window.
        QVERIFY(build->isBuilding());
        QCOMPARE(control<QTreeWidget>(&w, "lv1")->topLevelItemCount(), 0);
        QVERIFY(!control<QPushButton>(&w, "cmdOK")->isEnabled());
        // overrideCursor() is null when no override is set, so this check also guards the shape()
        // call on the next line.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QVERIFY(w.findChild<QProgressBar*>(QStringLiteral("prgBuilding"))->isVisible());
        // Ended by hand, as the wait on the next line is still inside the scope and would run out
        // while the read was held.
        hold.end();
        QTRY_VERIFY(!build->isBuilding());
    }
    QCOMPARE(control<QTreeWidget>(&w, "lv1")->topLevelItemCount(), 1);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!w.findChild<QProgressBar*>(QStringLiteral("prgBuilding"))->isVisible());

    // A short printout after a long one: emptying the long one's rows would
    // hold the GUI thread, so the fill runs on a worker too.
    build->setFrom(2);
    for (int i = 0; i < 2; ++i)
        testing::execOnPrintouts(QStringLiteral("INSERT INTO printouts.Printing (T1) VALUES ('an earlier printout')"));
    w.Print();
    QVERIFY(build->isPrinting());
    QVERIFY(QGuiApplication::overrideCursor());
    // isBuilding() covers the print as well as the build, so it is the one to wait on here.
    // Afterwards one row is left: the two earlier ones are gone and the list's single line is in.
    QTRY_VERIFY(!build->isBuilding());
    QCOMPARE(printedRows(), 1);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    // Closes the viewer opened by the print before the test ends and its company is dropped.
    WindowRegistry::closeCompanyWindows();
    shared::SignedIn = false;
}

// A long list's lines are made on the worker that reads it; the list shows
// what a build on the GUI thread shows, each amount aligned as its column.
void tst_TaxStockWindows::runningStockLinesMadeOnTheWorker()
{
    testing::MessageRecorder boxes;
    frmRuuningStockDetails w;
    w.openWith({});
    control<QDateEdit>(&w, "dtpFromDate")->setDate(date("2014-04-01"));
    control<QDateEdit>(&w, "dtpToDate")->setDate(date("2014-06-30"));
    BackgroundBuild* build = testing::backgroundBuild(&w);
    QVERIFY(build);
    auto* list = control<QTreeWidget>(&w, "lv1");
    // Cells are taken with their alignment, so a line made on the worker with the right text but
    // the wrong alignment still fails the comparison.
    const auto shown = [list] { return testing::alignedCells(list); };
    build->setFrom(1000000); // at once
    QTest::mouseClick(control<QPushButton>(&w, "cmdOK"), Qt::LeftButton);
    const QStringList atOnce = shown();
    QCOMPARE(list->topLevelItemCount(), 1);

    // Filled in by buildOnWorker(). The list has one line, so a count of 1 shows that it was made
    // off the GUI thread and not merely read there.
    quint64 madeOffGui = 0;
    QVERIFY(testing::buildOnWorker(build, control<QPushButton>(&w, "cmdOK"), madeOffGui));
    QCOMPARE(shown(), atOnce);
    QCOMPARE(madeOffGui, 1u);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void tst_TaxStockWindows::collectionFollowsModeAndSearch()
{
    // The books now start with the 2014 year, whose first month column is 04-2014. The case from
    // init() is dated January and would fall before it, hence the new voucher date below.
    testing::TempCompany::setBooks(testing::BooksYear::starting(2014));
    fixture::account(1000, 16, 0.0, QStringLiteral("D"), QStringLiteral("Ramesh"));
    hirer(1, 1000);
    fixture::exec(QStringLiteral("UPDATE Voucher SET Date = '2014-04-01' WHERE VoucherID = 1")); // inside the year
    receipt(101, 1, "2014-04-10", 250.0, 1, 1000, 11);
    testing::MessageRecorder boxes;
    frmSaleGroupWise w;
    w.openWith({});
    // Opening the window lists nothing, and the key column has no caption until a mode has been
    // listed.
    QCOMPARE(control<QTreeWidget>(&w, "lv1")->topLevelItemCount(), 0);
    QCOMPARE(w.KeyColumnCaption(), QString());

    QTest::mouseClick(control<QRadioButton>(&w, "optPartyWise"), Qt::LeftButton);
    QCOMPARE(headerCaptions(control<QTreeWidget>(&w, "lv1")).value(1), QStringLiteral("Group / Party Name"));
    QCOMPARE(headerCaptions(control<QTreeWidget>(&w, "lv1")).value(2), QStringLiteral("04-2014"));
    // Typing lists in the selected mode, with its caption.
    QTest::keyClicks(control<QLineEdit>(&w, "txtSearch"), QStringLiteral("sundry d"));
    QCOMPARE(control<QTreeWidget>(&w, "lv1")->topLevelItemCount(), 3);
    QCOMPARE(control<QTreeWidget>(&w, "lv1")->topLevelItem(1)->text(1), QStringLiteral("     Ramesh"));
    QCOMPARE(control<QTreeWidget>(&w, "lv1")->topLevelItem(1)->text(2), QStringLiteral("250.00"));
    QCOMPARE(w.KeyColumnCaption(), QStringLiteral("Group / Party Name"));

    QTest::mouseClick(control<QRadioButton>(&w, "optCaseWise"), Qt::LeftButton);
    QCOMPARE(headerCaptions(control<QTreeWidget>(&w, "lv1")).value(1), QStringLiteral("Case No (Party)"));
    QCOMPARE(control<QTreeWidget>(&w, "lv1")->topLevelItem(0)->text(1), QStringLiteral("C1 (Ramesh)"));

    QVERIFY(boxes.shown().isEmpty());
    w.Print();
    QCOMPARE(printedRows(), 2);
    // The caption of the key column is printed with the rows, so the paper names the mode that was
    // on the list, here case-wise.
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT T20 FROM printouts.Printing")).toString(),
        QStringLiteral("Case No (Party)"));
}

void tst_TaxStockWindows::collectionBuiltOffTheGuiThread_data()
{
    // Each row carries the object name of a radio button, which the test looks up and clicks. The
    // whole comparison runs once for each mode.
    QTest::addColumn<QString>("mode");
    QTest::newRow("group-wise") << "optGroupWise";
    QTest::newRow("party-wise") << "optPartyWise";
    QTest::newRow("case-wise") << "optCaseWise";
}

// A large year's collection is read and its lines made on a worker, the
// search box open meanwhile: the columns, lines and printout are those of a
// build on the GUI thread.
void tst_TaxStockWindows::collectionBuiltOffTheGuiThread()
{
    QFETCH(QString, mode);
    testing::TempCompany::setBooks(testing::BooksYear::starting(2014));
    fixture::account(1000, 16, 0.0, QStringLiteral("D"), QStringLiteral("Ramesh"));
    hirer(1, 1000);
    fixture::exec(QStringLiteral("UPDATE Voucher SET Date = '2014-04-01' WHERE VoucherID = 1")); // inside the year
    installment(12, 1, 2, "2014-06-10", 1234.10, QStringLiteral("C1"), QStringLiteral("Ramesh"));
    installment(13, 1, 3, "2014-07-10", 2345.20, QStringLiteral("C1"), QStringLiteral("Ramesh"));
    // The case's agreed value is what its three installments come to.
    fixture::exec(QStringLiteral("UPDATE Voucher SET AgreedValue = ? WHERE VoucherID = 1"), {amounts::Rounded(1000.0 + 1234.10 + 2345.20)});
    receipt(101, 1, "2014-04-10", 1234.10, 1, 1000, 12);
    receipt(102, 1, "2014-05-10", 2345.20, 1, 1000, 13);
    testing::MessageRecorder boxes;
    shared::SignedIn = true; // the printout's viewer opens
    frmSaleGroupWise w;
    w.openWith({});
    BackgroundBuild* build = testing::backgroundBuild(&w);
    QVERIFY(build);
    auto* list = control<QTreeWidget>(&w, "lv1");
    const auto shown = [list] { return headerCaptions(list) + testing::alignedCells(list); };
    build->setFrom(1000000); // at once
    // Choosing the mode is enough to build the list, so OK is not needed for the first build.
    QTest::mouseClick(control<QRadioButton>(&w, qPrintable(mode)), Qt::LeftButton);
    const QStringList atOnce = shown();
    QVERIFY(list->topLevelItemCount() > 0);
    w.Print();
    const int printedAtOnce = printedRows();

    // Emptied so that rows left from the first build cannot pass for the worker's result.
    list->clear();
    build->setFrom(0); // on a worker
    // The counter runs on over all builds in the process, so the lines of this build are the
    // difference from the value taken here.
    const quint64 before = keyedlist::g_linesMadeOffTheGuiThread.loadRelaxed();
    {
        testing::ReadHold hold;
        // OK is used this time because the mode is already selected.
        QTest::mouseClick(control<QPushButton>(&w, "cmdOK"), Qt::LeftButton);
        QVERIFY(build->isBuilding());
        // Whatever could start another build or print, or use the half-made list, is locked during
        // the build. The search box and Close stay open.
        for (const char* name : {"optGroupWise", "optPartyWise", "optCaseWise", "chkShow", "cmdOK", "cmdPrint", "lv1"})
            QVERIFY2(!control<QWidget>(&w, name)->isEnabled(), name);
        QVERIFY(control<QLineEdit>(&w, "txtSearch")->isEnabled());
        QVERIFY(control<QPushButton>(&w, "cmdClose")->isEnabled());
    }
    QTRY_VERIFY(!build->isBuilding());
    QCOMPARE(shown(), atOnce);
    QCOMPARE(keyedlist::g_linesMadeOffTheGuiThread.loadRelaxed() - before, quint64(list->topLevelItemCount()));
    // Removes the first print's rows, so that they cannot satisfy the count taken after the
    // second.
    testing::execOnPrintouts(QStringLiteral("DELETE FROM printouts.Printing"));
    w.Print();
    QCOMPARE(printedRows(), printedAtOnce);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    WindowRegistry::closeCompanyWindows();
    shared::SignedIn = false;
}

void tst_TaxStockWindows::collectionWithoutFinancialYear()
{
    testing::MessageRecorder boxes;
    // The year is taken away before the window is made, so the window never sees one. OK must then
    // give one box and an empty list, and a print of that list writes nothing.
    fixture::exec(QStringLiteral("DELETE FROM FinancialYear"));
    frmSaleGroupWise w;
    w.openWith({});
    QTest::mouseClick(control<QPushButton>(&w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(control<QTreeWidget>(&w, "lv1")->topLevelItemCount(), 0);
    w.Print();
    QCOMPARE(printedRows(), 0);
}

// Supplies the main function with the application object that widgets need. The moc include after
// it is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_TaxStockWindows)
#include "tst_taxstockwindows.moc"
