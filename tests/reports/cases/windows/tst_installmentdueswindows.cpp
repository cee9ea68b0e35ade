// The dues, defaulters and authority letter windows driven as a user drives
// them: pages over the listed rows (closed cases left out before the cut),
// the balance range check at OK, the lists following each keystroke, and
// Print with the dates of the listing.
#include "../InstallmentDuesFixtures.h"
#include "ListWindowDriving.h"
#include "ui/WindowRegistry.h"
#include "common/BackgroundTesting.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "reports/cases/InstallmentDuesLists.h"
#include "reports/cases/windows/frmAuthorityLetter.h"
#include "reports/cases/windows/frmDefaultersList.h"
#include "reports/cases/windows/frmInstallmentDuesList.h"
#include "reports/cases/windows/frmInstallmentDuesListDetailed.h"
#include "ui/PageBar.h"
#include "platform/WorkThreads.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace listwin;

namespace {

// Presses the real button, so the checks made at OK run as they do for a user.
void clickOk(QWidget* w)
{
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
}

// A closed case "1" with five installments due in April (they sort first),
// and a live case "5" with the given number of unpaid installments.
void writeInstallments(int live)
{
    casefix::prepareCompany();
    fixture::account(100, 16, 0.0, QStringLiteral("D"), QStringLiteral("Closed Party"));
    fixture::account(101, 16, 0.0, QStringLiteral("D"), QStringLiteral("Live Party"));
    // The case numbers 1 and 5 differ from each other as whole texts, so the test can look for
    // case 1 in the case column and be sure that a hit means the closed case.
    instdues::caseRow(1, "New Case", "1", 100, "Closed Party", "Dealer", QVariant());
    instdues::caseRow(2, "New Case", "5", 101, "Live Party", "Dealer", QVariant());
    cases::RecordHireChargesBasis(1, false);
    cases::RecordHireChargesBasis(2, false);
    // The closing is written in two places, as a voucher of its own dated 1 June and as the mark
    // on the case voucher.
    fixture::voucher(3, "Close Case", "2024-06-01", {{"CaseID", 1}});
    fixture::exec(QStringLiteral("UPDATE Voucher SET Closed = 'Y' WHERE VoucherID = 1"));
    for (int i = 1; i <= 5; ++i)
        instdues::inst(100 + i, 1, i, "2024-04-10", 100.0);
    for (int i = 1; i <= live; ++i)
        instdues::inst(1000 + i, 2, i, qPrintable(QDate(2024, 4, 1).addDays(i % 300).toString(Qt::ISODate)), 10.0);
}

// The shared dues company: its odd rows (a receipt dated in the next year, an
// installment of 1000.004, an installment paid over and a case whose party
// has no account) are what the lists are tested against.
void writeDues(const testing::TempCompany& company)
{
    using booksaudit::Rule;
    // The rows are written first; the call after it then names, rule by rule and record by record,
    // the breaks these tests want to keep. A new odd row in the fixture needs its own entry here.
    instdues::write();
    testing::breaksOnPurpose(company,
        {testing::voucherRow(booksaudit::Rule::MasterNamed, 4),
        testing::caseRow(booksaudit::Rule::InstallmentOverTaken, 1),
        testing::voucherRow(booksaudit::Rule::WholePaise, 1),
        testing::voucherRow(booksaudit::Rule::ReceiptInstallment, 53)},
        QStringLiteral("the dues lists are tested against odd rows"));
}

} // namespace

// Each run, and each data row of a test, gets its own company and closed windows through init and
// cleanup, so counts in the work tables start from a known state.
class tst_InstallmentDuesWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagesRunOverListedRows_data();
    void pagesRunOverListedRows();
    void maxBelowMinStopsOkAndKeepsTheList();
    void detailedListShowsReceiptReferences();
    void defaultersFollowEachKeystroke();
    void printsCarryTheDatesOfTheListing();
    void companyListPrintoutFilledOffTheGuiThread_data();
    void companyListPrintoutFilledOffTheGuiThread();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_InstallmentDuesWindows::init()
{
    // Made anew for each run; the fixtures write their rows into it before a window is opened.
    m_company = std::make_unique<testing::TempCompany>();
    shared::SignedIn = true;
}

void tst_InstallmentDuesWindows::cleanup()
{
    // The windows go before the company they read from, and the shared signed-in flag is put back
    // for whatever runs next.
    closeOpenWindows();
    shared::SignedIn = false;
    m_company.reset();
}

void tst_InstallmentDuesWindows::pagesRunOverListedRows_data()
{
    QTest::addColumn<int>("live");
    QTest::addColumn<QString>("firstShowing");
    QTest::addColumn<QStringList>("firstLabels");
    QTest::addColumn<QString>("lastShowing");
    QTest::addColumn<QStringList>("lastLabels");
    // With nothing listed there are no labels and the range is a plain 0.
    QTest::newRow("none") << 0 << "0" << QStringList{} << "0" << QStringList{};
    QTest::newRow("18") << 18 << "1 - 18" << QStringList{"1"} << "1 - 18" << QStringList{"1"};
    // A page holds 18 rows. One row more than that is enough for a second page, which then shows
    // 19 - 19.
    QTest::newRow("19") << 19 << "1 - 18" << QStringList{"1", "2"} << "19 - 19" << QStringList{"1", "2"};
    QTest::newRow("40") << 40 << "1 - 18" << QStringList{"1", "2", "3"} << "37 - 40" << QStringList{"1", "2", "3"};
    // Exactly five full pages: 5 times 18 is 90, so five labels suffice and no arrow appears.
    QTest::newRow("90") << 90 << "1 - 18" << QStringList{"1", "2", "3", "4", "5"} << "73 - 90"
                        << QStringList{"1", "2", "3", "4", "5"};
    // One row over five pages starts a second block of labels. The first block ends in an arrow
    // forward, and the last page shows an arrow back and the label 6.
    QTest::newRow("91") << 91 << "1 - 18" << QStringList{"1", "2", "3", "4", "5", "->>"} << "91 - 91"
                        << QStringList{"<<-", "6"};
    // 210 rows are 11 full pages and 12 rows over, so the last page runs from 199 to 210. It lies
    // in the third block of five, which holds just the labels 11 and 12.
    QTest::newRow("12 pages") << 210 << "1 - 18" << QStringList{"1", "2", "3", "4", "5", "->>"} << "199 - 210"
                              << QStringList{"<<-", "11", "12"};
}

void tst_InstallmentDuesWindows::pagesRunOverListedRows()
{
    QFETCH(int, live);
    QFETCH(QString, firstShowing);
    QFETCH(QStringList, firstLabels);
    QFETCH(QString, lastShowing);
    QFETCH(QStringList, lastLabels);
    writeInstallments(live);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmInstallmentDuesList>("frmInstallmentDuesList");
    QVERIFY(w);
    // The period spans the full year, so every installment of both cases falls inside it and just
    // the closing can keep a row out.
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2025, 3, 31));
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    clickOk(w);
    PageBar* bar = w->pageBar();
    QCOMPARE(bar->results(), QString::number(live));
    QCOMPARE(bar->showing(), firstShowing);
    QCOMPARE(bar->pageCaptions(), firstLabels);
    QCOMPARE(lv1->topLevelItemCount(), qMin(live, 18));

    // Every page in turn: each listed installment once, none of the closed case.
    QStringList seen;
    // Division rounded up: 0 rows give 0 pages, 18 give 1, 19 give 2 and 91 give 6.
    const int pages = (live + 17) / 18;
    for (int p = 0; p < pages; ++p) {
        // Page 2 is reached by a click on its label, the others by a call, which counts pages from
        // 0: label 2 is page 1. Later labels may not be on the bar until their block is shown.
        if (p == 1) {
            QTest::mouseClick(bar->pageLabel(QStringLiteral("2")), Qt::LeftButton);
            flush();
        } else {
            w->ShowResultPage(p);
        }
        seen << column(lv1, 2);
        QVERIFY(!column(lv1, 3).contains(QStringLiteral("1")));
        // The total belongs to the page: 18 rows of 10 make 180.00, and the single row on the last
        // page of 91 makes 10.00.
        QCOMPARE(child<QLineEdit>(w, "txtV1")->text(),
            QStringLiteral("%1.00").arg(10 * lv1->topLevelItemCount()));
    }
    QStringList expected;
    for (int i = 1; i <= live; ++i)
        expected << QString::number(i);
    // The numbers must run from 1 to the last in order, so a row skipped or shown twice at a page
    // cut fails. With no live rows both lists are empty.
    QCOMPARE(seen, expected);
    // The loop has ended on the last page, so these are the texts there. With no rows it never
    // ran, and the first listing is checked again.
    QCOMPARE(bar->showing(), lastShowing);
    QCOMPARE(bar->pageCaptions(), lastLabels);
    QVERIFY(boxes.shown().isEmpty());
}

void tst_InstallmentDuesWindows::maxBelowMinStopsOkAndKeepsTheList()
{
    writeDues(*m_company);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmInstallmentDuesList>("frmInstallmentDuesList");
    QVERIFY(w);
    child<QDateEdit>(w, "dtpFromDate")->setDate(instdues::kFrom);
    child<QDateEdit>(w, "dtpToDate")->setDate(instdues::kTo);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    auto* txtMin = child<QLineEdit>(w, "txtMin");
    auto* txtMax = child<QLineEdit>(w, "txtMax");
    clickOk(w);
    // The five rows and their 3,400.00 are the state that the refused OK further down must leave
    // alone.
    QCOMPARE(lv1->topLevelItemCount(), 5);
    QCOMPARE(child<QLineEdit>(w, "txtV4")->text(), QStringLiteral("3,400.00"));

    QTest::keyClicks(txtMin, QStringLiteral("7a00"));
    QCOMPARE(txtMin->text(), QStringLiteral("700")); // digits and the point only
    QTest::keyClicks(txtMax, QStringLiteral("100"));
    // The maximum of 100 lies below the minimum of 700, so this OK stops at one message, puts the
    // focus in the minimum box and runs no query.
    clickOk(w);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.lastText(), installmentdues::kMaxBelowMin);
    QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
    QCOMPARE(QApplication::focusWidget(), txtMin);
    QCOMPARE(lv1->topLevelItemCount(), 5);
    QCOMPARE(w->pageBar()->results(), QStringLiteral("5"));
    QCOMPARE(child<QLineEdit>(w, "txtV4")->text(), QStringLiteral("3,400.00"));

    // The range of the OK; the page bar counts the listed rows.
    txtMax->setText(QStringLiteral("700"));
    clickOk(w);
    // Minimum and maximum are both 700 and the two balances of 700.00 are listed, so both ends
    // belong to the range.
    QCOMPARE(column(lv1, 10), (QStringList{"700.00", "700.00"}));
    QCOMPARE(w->pageBar()->results(), QStringLiteral("2"));
    // The minimum is emptied without an OK. The page is built again and still has two rows, so a
    // page turn keeps the range of the last OK and ignores what the boxes hold now.
    txtMin->clear();
    w->ShowResultPage(0);
    QCOMPARE(lv1->topLevelItemCount(), 2);
}

void tst_InstallmentDuesWindows::detailedListShowsReceiptReferences()
{
    writeDues(*m_company);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmInstallmentDuesListDetailed>("frmInstallmentDuesListDetailed");
    QVERIFY(w);
    child<QDateEdit>(w, "dtpFromDate")->setDate(instdues::kFrom);
    child<QDateEdit>(w, "dtpToDate")->setDate(instdues::kTo);
    // Set before the OK, so the first listing is already narrowed to this text.
    child<QLineEdit>(w, "txtSearch2")->setText(QStringLiteral("Dealer A"));
    clickOk(w);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    QCOMPARE(column(lv1, 2), (QStringList{"1", "2", "3", "4", "5"}));
    // Two receipts of one installment share the cell. Each reference is followed by a comma and a
    // space, the last one too, so the text ends in a blank.
    QCOMPARE(lv1->topLevelItem(0)->text(10), QStringLiteral("03-05/201, 20-05/202, "));
    QCOMPARE(lv1->headerItem()->text(11), QStringLiteral("Balence"));
    QVERIFY(lv1->isColumnHidden(0));
    QVERIFY(boxes.shown().isEmpty());
}

void tst_InstallmentDuesWindows::defaultersFollowEachKeystroke()
{
    writeDues(*m_company);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmDefaultersList>("frmDefaultersList");
    QVERIFY(w);
    QVERIFY(!child<QDateEdit>(w, "dtpFromDate")->isVisible());
    // The end date is set before typing, since the first key already runs the query with it. OK is
    // not pressed at all in this test.
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 9, 1));
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    auto* txtSearch1 = child<QLineEdit>(w, "txtSearch1"); // CaseNo
    QCOMPARE(lv1->topLevelItemCount(), 0);
    QTest::keyClick(txtSearch1, Qt::Key_1);
    // The single digit fits case 10, with three rows, and case 12, but not case 9. The next key
    // narrows the list to 12.
    QCOMPARE(column(lv1, 3), (QStringList{"10", "10", "10", "12"}));
    QTest::keyClick(txtSearch1, Qt::Key_2);
    QCOMPARE(column(lv1, 3), (QStringList{"12"}));
    QCOMPARE(child<QLineEdit>(w, "txtV2")->text(), QStringLiteral("700.00"));
    // Two steps back empty the box, and an empty box does not filter: the four rows from before
    // and the two of case 9 make six.
    QTest::keyClick(txtSearch1, Qt::Key_Backspace);
    QTest::keyClick(txtSearch1, Qt::Key_Backspace);
    QCOMPARE(lv1->topLevelItemCount(), 6);
    QTest::keyClicks(child<QLineEdit>(w, "txtSearch"), QStringLiteral("ram"));
    // Lower-case letters find the party as well.
    QCOMPARE(column(lv1, 3), (QStringList{"9", "9"})); // its installment of 1000.004 paid 1000 is settled
    QVERIFY(boxes.shown().isEmpty());
}

void tst_InstallmentDuesWindows::printsCarryTheDatesOfTheListing()
{
    writeDues(*m_company);
    testing::MessageRecorder boxes;
    auto* d = openWindow<frmDefaultersList>("frmDefaultersList");
    QVERIFY(d);
    child<QDateEdit>(d, "dtpFromDate")->setDate(QDate(2024, 4, 1));
    child<QDateEdit>(d, "dtpToDate")->setDate(QDate(2024, 8, 31));
    clickOk(d);
    // Changed after the listing and with no new OK, so a title made from the picker would end in
    // 01-09-2024.
    child<QDateEdit>(d, "dtpToDate")->setDate(QDate(2024, 9, 1));
    QTest::mouseClick(child<QPushButton>(d, "cmdPrint"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    // The rows are read from the database of the company list, which is where these two windows
    // print, not from the work table of the company.
    QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Printing")).toInt(), 6);
    QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT DISTINCT T16 FROM Printing")).toString(),
        QStringLiteral("DEFAULTERS LIST FROM 01-04-2024 TO 31-08-2024"));

    auto* a = openWindow<frmAuthorityLetter>("frmAuthorityLetter");
    QVERIFY(a);
    // Just the end date is set here; the letter prints it in T23 on its rows.
    child<QDateEdit>(a, "dtpToDate")->setDate(QDate(2024, 8, 31));
    clickOk(a);
    QCOMPARE(child<QTreeWidget>(a, "lv1")->topLevelItemCount(), 6);
    QCOMPARE(child<QLineEdit>(a, "txtV2")->text(), QStringLiteral("75.00"));
    QTest::mouseClick(child<QPushButton>(a, "cmdPrint"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    // Both windows write to the same table. It holds six rows again and not twelve, so the letters
    // took the place of the defaulters' rows.
    QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Printing")).toInt(), 6);
    QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT DISTINCT T23 FROM Printing")).toString(),
        QStringLiteral("31-08-2024"));
    QVERIFY(WindowRegistry::find(QStringLiteral("frmCRViewer")));
}

void tst_InstallmentDuesWindows::companyListPrintoutFilledOffTheGuiThread_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("defaulters list") << "frmDefaultersList";
    QTest::newRow("authority letter") << "frmAuthorityLetter";
}

// A long list is written into the company list's work table on a worker,
// the window live meanwhile; the rows written are those of a fill on the GUI
// thread, and the company's own work table is left alone.
void tst_InstallmentDuesWindows::companyListPrintoutFilledOffTheGuiThread()
{
    QFETCH(QString, window);
    writeDues(*m_company);
    testing::MessageRecorder boxes;
    // The two windows share this base class, and the name comes from the data row.
    auto* w = openWindow<RegisterWindow>(window.toLatin1().constData());
    QVERIFY(w);
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    // Looked up with a check because a window may have no From date; the end date is set in both.
    if (auto* from = w->findChild<QDateEdit*>(QStringLiteral("dtpFromDate")))
        from->setDate(QDate(2024, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 8, 31));
    clickOk(w);
    QCOMPARE(child<QTreeWidget>(w, "lv1")->topLevelItemCount(), 6);
    const auto printed = [] {
        QStringList rows;
        // Every column is read, in the order of writing, so the comparison of the two fills covers
        // whole rows and not a chosen few cells.
        QSqlQuery q = db::exec(db::CompaniesDatabase, QStringLiteral("SELECT * FROM Printing ORDER BY rowid"));
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    };
    const auto closeViewer = [] {
        if (QWidget* viewer = WindowRegistry::find(QStringLiteral("frmCRViewer")))
            viewer->close();
        // A closed window is deleted later, by a posted event. Sending it at once and waiting for
        // the work threads makes sure the first viewer is gone; otherwise the second print could
        // find it and take it for its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        workthreads::waitForAll();
    };
    // A marker in the work table of the company, which a fill sent to the wrong database would
    // disturb.
    testing::execOnPrintouts(QStringLiteral("INSERT INTO printouts.Printing (T1) VALUES ('kept')"));

    // With the limit this high the fill runs inside the click, so the table and the viewer can be
    // checked right after it with no waiting.
    build->setFrom(1000000); // at once
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QVERIFY(!build->isBuilding());
    QVERIFY(WindowRegistry::find(QStringLiteral("frmCRViewer")));
    const QStringList atOnce = printed();
    QCOMPARE(atOnce.size(), 6);
    closeViewer();

    build->setFrom(0); // every fill on a worker
    {
        // Holds the worker back so the state in the middle of the print can be seen; the end of
        // the block lets it go on.
        testing::ReadHold hold;
        QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
        QVERIFY(build->isPrinting());
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
        for (const char* name : {"cmdOK", "cmdPrint", "lv1"})
            QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
        // Close remains usable during the fill.
        QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
    }
    QTRY_VERIFY(!build->isBuilding());
    // Waited for on its own, as the end of the fill need not be the moment the viewer is up.
    QTRY_VERIFY(WindowRegistry::find(QStringLiteral("frmCRViewer")));
    QCOMPARE(printed(), atOnce);
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT T1 FROM printouts.Printing")).toString(),
        QStringLiteral("kept"));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// Provides main and the QApplication for the widgets; the moc output follows because the class is
// declared in this source file.
QTEST_MAIN(tst_InstallmentDuesWindows)
#include "tst_installmentdueswindows.moc"
