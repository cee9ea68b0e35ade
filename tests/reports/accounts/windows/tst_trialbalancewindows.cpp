// The trial-balance windows driven by keys: OK and the list, a failed build,
// the print of the built list, a group header opening the group details as
// on the built date, and the group windows building at activation.

#include "app/DrillDown.h"
#include "ui/WindowRegistry.h"
#include "common/BackgroundTesting.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "data/FigureFixtures.h"
#include "platform/Database.h"
#include "reports/accounts/windows/AccountWindowTesting.h"
#include "reports/accounts/windows/TrialBalanceWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

using namespace fixture;
using windowtest::closeAll;
using windowtest::control;
using windowtest::openActive;

namespace {

// Every cell of every row, and the totals boxes.
QStringList shown(TrialBalanceWindow* w)
{
    // Makes one string of each row, its cells joined by a bar, and one of each totals box, such as
    // txtTotalDr=600.00. The windows do not all have the same boxes, so a box that is not found is
    // left out. Two results compare equal only if rows, order and totals all agree.
    QStringList out;
    for (int i = 0; i < w->list()->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < w->list()->columnCount(); ++c)
            cells << w->list()->topLevelItem(i)->text(c);
        out << cells.join(QLatin1Char('|'));
    }
    for (const char* name : {"txtTotalDr", "txtTotalCr", "txtOpDebit", "txtOpCredit", "txtClDebit", "txtClCredit"})
        if (auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(name)))
            out << QString::fromLatin1(name) + QLatin1Char('=') + box->text();
    return out;
}

// Column 0 holds the key of a row: the account number, "G 12" for the header of group 12, and "0"
// for the opening difference.
QStringList keys(QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

// Group 12 "Debtors" with Ann (500 Dr. opening, 100 Dr. on 05-10) and Bob
// (200 Cr.); the opening difference is 300 Cr.
void smallBooks()
{
    // The accounts and groups a new company comes with are removed first, so that the lists hold
    // these rows only. On 10 May Ann stands at 600.00 Dr. and Bob at 200.00 Cr.; with the 300.00
    // Cr. difference the totals are 600.00 and 500.00. The 100.00 between them is Ann's line,
    // which has no other side.
    exec(QStringLiteral("DELETE FROM Account"));
    exec(QStringLiteral("DELETE FROM AccountsGroup"));
    group(12, 0, QStringLiteral("Debtors"));
    account(1, 12, 500.0, QStringLiteral("D"), QStringLiteral("Ann"));
    account(2, 12, 200.0, QStringLiteral("C"), QStringLiteral("Bob"));
    voucher(1, QStringLiteral("Journal"), "2024-05-10");
    tran(1, "2024-05-10", 1, "D", 100.0);
}

} // namespace

// The tests share the small books set up in init(), and several add accounts or vouchers before
// they open a window. Windows are opened by their registered names and belong to the registry, so
// cleanup() closes them instead of the tests.
class tst_TrialBalanceWindows : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        shared::SignedIn = true;
        // Names the breaches these books are meant to have. The first totals are those of Ann's
        // line alone. The second are those of the worker test, which adds 1234.10 and 2345.20 on
        // both sides: debits 100.00 + 3579.30 = 3679.30 against credits of 3579.30. Changing an
        // amount in either place means changing these texts.
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineBalance, 1),
            testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 100.00 and credits 0.00 differ by 100.00")),
            testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 3679.30 and credits 3579.30 differ by 100.00"))},
            QStringLiteral("Ann's line of no other side, which the figures of the lists are built on"));
        smallBooks();
    }
    void cleanup()
    {
        // The windows are closed while their company still exists, and only then is it dropped.
        // The recorder stands over the closing, so that a box raised by it has somewhere to go.
        testing::MessageRecorder yes;
        closeAll();
        m_company.reset();
    }

    void okByKeysAndTotals();
    void failedBuildClearsTheList();
    void printTakesTheBuiltDate();
    void groupHeaderOpensGroupDetailsOnTheBuiltDate();
    void groupWindowBuildsAtActivation();
    void booksBuiltOffTheGuiThread_data();
    void booksBuiltOffTheGuiThread();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

// Walks the keyboard path: Return on the date moves to OK, Return on OK builds and moves to the
// list. Each focus check comes before the next key, as that key is sent to whatever has the focus.
void tst_TrialBalanceWindows::okByKeysAndTotals()
{
    testing::MessageRecorder boxes;
    TrialBalanceWindow* w = openActive<TrialBalanceWindow>(QStringLiteral("frmTrialBalance"));
    QVERIFY(w);
    auto* date = control<QDateEdit>(w, "dtpToDate");
    auto* list = control<QTreeWidget>(w, "lv1");
    QCOMPARE(control<QLabel>(w, "lblGroup")->text(), QStringLiteral("TRIAL BALANCE CLOSING"));
    // Opening this window does not build; the list stays empty until OK.
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(list->isColumnHidden(0));
    date->setDate(QDate(2024, 5, 10));
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(w, "cmdOK"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(keys(list), (QStringList{"1", "2", "0"}));
    // Column 3 is the debit side and column 4 the credit side. The difference row stands on the
    // credit side because the openings are 500.00 Dr. against 200.00 Cr.
    QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("600.00"));
    QCOMPARE(list->topLevelItem(2)->text(1), QStringLiteral("Difference in Opening Bal."));
    QCOMPARE(list->topLevelItem(2)->text(4), QStringLiteral("300.00"));
    QCOMPARE(control<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("600.00"));
    QCOMPARE(control<QLineEdit>(w, "txtTotalCr")->text(), QStringLiteral("500.00"));
    // Enter on the difference row opens nothing.
    list->setCurrentItem(list->topLevelItem(2));
    // Counted before the key press, so the check holds however many windows are open already. The
    // difference row has key 0 and no account behind it.
    const int open = static_cast<int>(WindowRegistry::openWindows().size());
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(static_cast<int>(WindowRegistry::openWindows().size()), open);
    QVERIFY(boxes.shown().isEmpty());
}

// A good build comes first, so that there are rows and totals for the failure to clear.
void tst_TrialBalanceWindows::failedBuildClearsTheList()
{
    testing::MessageRecorder boxes;
    TrialBalanceWindow* w = openActive<TrialBalanceWindow>(QStringLiteral("frmTrialBalanceConsolidated"));
    QVERIFY(w);
    control<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 1));
    control<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 10));
    w->OK();
    QCOMPARE(w->list()->topLevelItemCount(), 3);
    // Renaming the table makes the next build's query fail while keeping the data, so it can be
    // put back at the end for whatever runs after the test.
    exec(QStringLiteral("ALTER TABLE Account RENAME TO AccountGone"));
    w->OK();
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
    QCOMPARE(w->list()->topLevelItemCount(), 0);
    // After a failure the totals are blank and not 0.00, which is what a successful build of an
    // empty group shows.
    for (const char* box : {"txtOpDebit", "txtOpCredit", "txtClDebit", "txtClCredit"})
        QCOMPARE(control<QLineEdit>(w, box)->text(), QString());
    // The failure must not leave the button locked, or the user could not try again.
    QVERIFY(control<QPushButton>(w, "cmdOK")->isEnabled());
    exec(QStringLiteral("ALTER TABLE AccountGone RENAME TO Account"));
}

void tst_TrialBalanceWindows::printTakesTheBuiltDate()
{
    testing::MessageRecorder boxes;
    TrialBalanceWindow* w = openActive<TrialBalanceWindow>(QStringLiteral("frmTrialBalanceConsolidatedGrouped"));
    QVERIFY(w);
    control<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 1));
    control<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 10));
    w->OK();
    // The picker is moved on after the build without pressing OK. The printed heading must still
    // say 10-05-2024, the date the figures belong to.
    control<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 20));
    w->Print();
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT T17, T1, T3, T5, T11, T13, T14 FROM printouts.Printing"));
    QStringList printed;
    // The heading and the totals are repeated on each printed row, so they are checked row by row.
    // If nothing was printed the loop checks nothing, and the comparison of the collected list
    // below fails instead.
    while (q.next()) {
        QCOMPARE(q.value(0).toString(), QStringLiteral("CONSOLIDATED TRIAL BALANCE AS ON 10-05-2024"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("500.00"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("600.00"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("500.00"));
        printed << q.value(1).toString() + QLatin1Char('|') + q.value(2).toString() + QLatin1Char('|')
                + q.value(3).toString();
    }
    // Only debit columns are collected here, so Bob and the difference row, both on the credit
    // side, come out blank, as does the group header.
    QCOMPARE(printed, (QStringList{"Debtors||", "     Ann|500.00|600.00", "     Bob||", "Difference in Opening Bal.||"}));
    QVERIFY(WindowRegistry::find(QStringLiteral("frmCRViewer")));
}

void tst_TrialBalanceWindows::groupHeaderOpensGroupDetailsOnTheBuiltDate()
{
    testing::MessageRecorder boxes;
    TrialBalanceWindow* w = openActive<TrialBalanceWindow>(QStringLiteral("frmTrialBalanceGrouped"));
    QVERIFY(w);
    auto* date = control<QDateEdit>(w, "dtpToDate");
    // Built one day before Ann's line of 10 May, then the picker is moved to that day. The details
    // must open on the built date: 500.00 Dr. less 200.00 Cr. gives the 300.00 Dr. expected below,
    // while the picker's date would give 400.00 Dr.
    date->setDate(QDate(2024, 5, 9));
    w->OK();
    date->setDate(QDate(2024, 5, 10));
    QCOMPARE(keys(w->list()), (QStringList{"G 12", "1", "2", "0"}));
    QCOMPARE(w->list()->topLevelItem(1)->text(1), QString(15, QLatin1Char(' ')) + QStringLiteral("Ann"));
    w->list()->setCurrentItem(w->list()->topLevelItem(0));
    w->list()->setFocus();
    QTest::keyClick(w->list(), Qt::Key_Space);
    auto* details = qobject_cast<TrialBalanceWindow*>(WindowRegistry::find(QStringLiteral("frmAccountsGroupDetails")));
    QVERIFY(details);
    // The details window builds when it is activated, so its rows and balance can be read only
    // after this wait.
    QVERIFY(QTest::qWaitForWindowActive(details));
    QCOMPARE(control<QDateEdit>(details, "dtpToDate")->date(), QDate(2024, 5, 9));
    QCOMPARE(control<QLineEdit>(details, "txtAccountsGroupID")->text(), QStringLiteral("12"));
    // An empty side means both sides are listed, so Bob's credit balance appears beside Ann's
    // debit.
    QCOMPARE(control<QLineEdit>(details, "txtDC")->text(), QString());
    QCOMPARE(control<QLabel>(details, "lblHeader")->text(), QStringLiteral("DEBTORS"));
    QCOMPARE(keys(details->list()), (QStringList{"1", "2"}));
    QCOMPARE(control<QLineEdit>(details, "txtBalance")->text(), QStringLiteral("300.00 Dr."));
    QVERIFY(boxes.shown().isEmpty());
}

void tst_TrialBalanceWindows::groupWindowBuildsAtActivation()
{
    testing::MessageRecorder boxes;
    // Cid has no balance and no lines, and is there to show when zero balances are listed.
    account(3, 12, 0.0, QStringLiteral("D"), QStringLiteral("Cid"));
    QVERIFY(OpenGroupDetails(12, QDate(2024, 5, 10), QStringLiteral("D")));
    auto* w = qobject_cast<TrialBalanceWindow*>(WindowRegistry::find(QStringLiteral("frmAccountsGroupDetails")));
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The side "D" leaves out Bob, who is in credit, so the balance is Ann's 600.00 alone.
    QCOMPARE(keys(w->list()), (QStringList{"1"}));
    QCOMPARE(control<QLineEdit>(w, "txtBalance")->text(), QStringLiteral("600.00 Dr."));
    QVERIFY(!control<QPushButton>(w, "cmdOK")->isEnabled());
    // The show-zero box rebuilds; the side "D" lists no zero balance.
    QTest::mouseClick(control<QCheckBox>(w, "chkShowZero"), Qt::LeftButton);
    QCOMPARE(keys(w->list()), (QStringList{"1"}));
    // Opened again with both sides: the window in front builds again.
    QVERIFY(OpenGroupDetails(12, QDate(2024, 5, 9), QString()));
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(keys(w->list()), (QStringList{"1", "2", "3"}));
    QCOMPARE(control<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("500.00"));
    // The group gone: an empty list with 0.00 totals and no box.
    testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::GroupTree, 1),
        testing::accountRow(booksaudit::Rule::GroupTree, 2),
        testing::accountRow(booksaudit::Rule::GroupTree, 3),
        testing::accountRow(booksaudit::Rule::BalanceSheet, 1),
        testing::accountRow(booksaudit::Rule::BalanceSheet, 2)},
        QStringLiteral("the accounts' group deleted"));
    exec(QStringLiteral("DELETE FROM AccountsGroup"));
    // Called directly because the OK button is disabled in this window.
    w->OK();
    QCOMPARE(w->list()->topLevelItemCount(), 0);
    QCOMPARE(control<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("0.00"));
    // A zero balance is shown with the debit sign.
    QCOMPARE(control<QLineEdit>(w, "txtBalance")->text(), QStringLiteral("0.00 Dr."));
    QVERIFY(boxes.shown().isEmpty());
}

void tst_TrialBalanceWindows::booksBuiltOffTheGuiThread_data()
{
    // Each row names one of the six windows, and the test opens the window by that name.
    QTest::addColumn<QString>("window");
    QTest::newRow("closing") << "frmTrialBalance";
    QTest::newRow("closing, grouped") << "frmTrialBalanceGrouped";
    QTest::newRow("opening") << "frmTrialBalanceOpening";
    QTest::newRow("opening, grouped") << "frmTrialBalanceOpeningGrouped";
    QTest::newRow("consolidated") << "frmTrialBalanceConsolidated";
    QTest::newRow("consolidated, grouped") << "frmTrialBalanceConsolidatedGrouped";
}

// Large books are built on a worker, the window live meanwhile: the list and
// the totals, and the box and empty list of a failed build, are those of a
// build on the GUI thread.
void tst_TrialBalanceWindows::booksBuiltOffTheGuiThread()
{
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    // Both vouchers balance, so the 100.00 gap from Ann's single line stays the only one. At the
    // end of May Ann stands at 4179.30 Dr. and Bob at 3779.30 Cr.
    voucher(2, QStringLiteral("Receipt"), "2024-05-12");
    tran(2, "2024-05-12", 2, "C", 1234.10);
    tran(2, "2024-05-12", 1, "D", 1234.10);
    voucher(3, QStringLiteral("Payment"), "2024-05-12");
    tran(3, "2024-05-12", 1, "D", 2345.20);
    tran(3, "2024-05-12", 2, "C", 2345.20);
    TrialBalanceWindow* w = openActive<TrialBalanceWindow>(window);
    QVERIFY(w);
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    // Some of these windows have no start date, so it is set only where it is found.
    if (auto* from = w->findChild<QDateEdit*>(QStringLiteral("dtpFromDate")))
        from->setDate(QDate(2024, 5, 1));
    control<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 31));
    auto* ok = control<QPushButton>(w, "cmdOK");
    // This build on the GUI thread is the pattern for the worker's. The check that it has rows
    // keeps two empty lists from passing as equal.
    build->setFrom(1000000); // at once
    ok->click();
    const QStringList atOnce = shown(w);
    QVERIFY(w->list()->topLevelItemCount() > 0);
    QCOMPARE(w->builtTo(), QDate(2024, 5, 31));

    build->setFrom(0); // every build on a worker
    // Cleared by hand, so that the rows compared later can only come from the worker.
    w->list()->clear();
    {
        // Keeps the worker waiting at its read while the locked controls are checked. It must end
        // before the wait below, or the build could not finish.
        testing::ReadHold hold;
        ok->click();
        QVERIFY(build->isBuilding());
        QCOMPARE(w->list()->topLevelItemCount(), 0);
        for (const char* name : {"cmdOK", "cmdPrint", "dtpToDate", "lv1"})
            QVERIFY2(!control<QWidget>(w, name)->isEnabled(), name);
        QVERIFY(control<QPushButton>(w, "cmdClose")->isEnabled());
    }
    QTRY_VERIFY(!build->isBuilding());
    QCOMPARE(shown(w), atOnce);
    QVERIFY(ok->isEnabled());
    QVERIFY(control<QDateEdit>(w, "dtpToDate")->isEnabled());
    QVERIFY(w->list()->isEnabled());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));

    // A failure after a built list: the boxes, the list and the totals of
    // the GUI thread's build (no half list where the build fails).
    const auto failAfterABuild = [&](bool onWorker) {
        build->setFrom(1000000);
        ok->click();
        QCOMPARE(shown(w), atOnce);
        exec(QStringLiteral("ALTER TABLE Account RENAME TO AccountGone"));
        build->setFrom(onWorker ? 0 : 1000000);
        {
            testing::ReadHold hold;
            ok->click();
            QCOMPARE(build->isBuilding(), onWorker);
        }
        QTRY_VERIFY(!build->isBuilding());
        exec(QStringLiteral("ALTER TABLE AccountGone RENAME TO Account"));
    };
    failAfterABuild(false);
    // The number of boxes differs between windows, so the GUI thread's own count serves as the
    // measure and not a fixed number.
    const qsizetype shownAtOnce = boxes.shown().size(); // the grouped opening's own box too
    QVERIFY(shownAtOnce >= 1);
    const QString boxAtOnce = boxes.lastText();
    const QStringList failedAtOnce = shown(w);
    const QDate builtAtOnce = w->builtTo();
    // The grouped opening window is left out of these fixed expectations. For it, as for the
    // others, the worker's result must still match the GUI thread's.
    if (window != QLatin1String("frmTrialBalanceOpeningGrouped")) {
        QCOMPARE(w->list()->topLevelItemCount(), 0);
        QVERIFY(!builtAtOnce.isValid());
    }
    failAfterABuild(true);
    // The recorder keeps adding up, so the same boxes a second time make double the count: 1
    // becomes 2.
    QCOMPARE(boxes.shown().size(), 2 * shownAtOnce);
    QCOMPARE(boxes.lastText(), boxAtOnce);
    QCOMPARE(shown(w), failedAtOnce);
    QCOMPARE(w->builtTo(), builtAtOnce);
}

QTEST_MAIN(tst_TrialBalanceWindows)
#include "tst_trialbalancewindows.moc"
