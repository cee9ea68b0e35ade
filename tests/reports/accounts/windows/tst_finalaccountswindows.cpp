// The final-accounts windows driven by keys: OK builds and waits for a change,
// a failed build leaves empty lists with OK enabled, and the drill-downs hand
// on the date the lists were built for.

#include "ui/WindowRegistry.h"
#include "common/BackgroundTesting.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "data/FigureFixtures.h"
#include "reports/accounts/windows/AccountWindowTesting.h"
#include "reports/accounts/windows/FinalAccountsWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace fixture;
using windowtest::closeAll;
using windowtest::control;
using windowtest::openActive;

namespace {

// Compares column 1 exactly and gives the first match among the top-level lines, or -1 when there
// is none. The tests lean on both answers: -1 proves that a line is gone, and a found index goes
// straight to topLevelItem().
int rowOf(QTreeWidget* list, const QString& name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == name)
            return i;
    return -1;
}

// Capital 1000 Cr., cash 1200 Dr., income 200 Cr.: a net profit of 200.
void smallBooks()
{
    // The tables are emptied first, so the figures the tests expect come from the three accounts
    // below and nothing else.
    exec(QStringLiteral("DELETE FROM Account"));
    exec(QStringLiteral("DELETE FROM AccountsGroup"));
    // With the valuation at 'None' the expected totals hold no closing stock; the test on
    // fractions switches it to 'Manual' for itself.
    exec(QStringLiteral("UPDATE Options SET ClosingStockValuation = 'None', BillFooter1 = 'None'"));
    group(1, 0, QStringLiteral("Capital"));
    group(2, 0, QStringLiteral("Current Assets"));
    group(9, 0, QStringLiteral("Profit & Loss"));
    // Group 30 hangs under group 9, Profit & Loss, so the 200.00 of account 13 reaches the balance
    // sheet through the net profit. The books balance: 1000.00 + 200.00 Cr. against 1200.00 Dr.
    group(30, 9);
    account(11, 1, 1000.0, QStringLiteral("C"), QStringLiteral("Owner"));
    account(12, 2, 1200.0, QStringLiteral("D"), QStringLiteral("Cash"));
    account(13, 30, 200.0, QStringLiteral("C"), QStringLiteral("Commission"));
}

// Every line of a list: its name and its last amount.
QStringList lines(QTreeWidget* list)
{
    QStringList out;
    // The last column is read whatever the layout, so two builds of one window can be compared as
    // plain string lists, order of lines included.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(1) + QLatin1Char('|') + list->topLevelItem(i)->text(list->columnCount() - 1);
    return out;
}

} // namespace

// QtTest runs init() and cleanup() around each test and each data row, so a test may rename tables
// or change accounts without the next one seeing it.
class tst_FinalAccountsWindows : public QObject {
    Q_OBJECT
private slots:
    // The company has to exist before smallBooks(), whose statements run against its database.
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        shared::SignedIn = true;
        smallBooks();
    }
    // Windows are closed while their company is still there, and only then is it dropped. The
    // recorder is set up first so that a box raised on closing is taken by it.
    void cleanup()
    {
        testing::MessageRecorder yes;
        closeAll();
        m_company.reset();
    }

    void okBuildsUntilAChange();
    void failedBuildLeavesEmptyListsAndOK();
    void netResultOpensProfitLossOnTheBuiltDate();
    void grossLineOpensTradingOnTheBuiltDate();
    void totalsAgreeWithAClosingStockInFractions();
    void yearBuiltOffTheGuiThread_data();
    void yearBuiltOffTheGuiThread();
    void amountsWholeAtLargeFigures_data();
    void amountsWholeAtLargeFigures();

private:
    // Held by pointer so that init() can put a new company in place for each run and cleanup() can
    // end it at a set moment, after the windows.
    std::unique_ptr<testing::TempCompany> m_company;
};

// Follows one window through two builds. OK goes disabled after a good build, a changed box
// enables it again, and the lists keep the first build's lines until OK is pressed a second time.
void tst_FinalAccountsWindows::okBuildsUntilAChange()
{
    testing::MessageRecorder boxes;
    auto* w = openActive<frmBalanceSheet>(QStringLiteral("frmBalanceSheet"));
    QVERIFY(w);
    auto* ok = control<QPushButton>(w, "cmdOK");
    auto* liabilities = control<QTreeWidget>(w, "LV2");
    QCOMPARE(liabilities->topLevelItemCount(), 0);
    // The key is sent to the button, so it is given the focus first, as a user tabbing to it
    // would.
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    QVERIFY(!ok->isEnabled());
    // Liabilities are the capital of 1,000.00 plus the net profit of 200.00; assets are the cash
    // of 1,200.00.
    QCOMPARE(control<QLineEdit>(w, "txtLiabilitiesTotal")->text(), QStringLiteral("1,200.00"));
    QCOMPARE(control<QLineEdit>(w, "txtAssetsTotal")->text(), QStringLiteral("1,200.00"));
    QVERIFY(rowOf(liabilities, QStringLiteral("Net Profit for the Period")) >= 0);
    // A box changed enables OK; the lists stay until OK.
    control<QCheckBox>(w, "chkFinalBalanceSheet")->click();
    QVERIFY(ok->isEnabled());
    QVERIFY(rowOf(liabilities, QStringLiteral("Net Profit for the Period")) >= 0);
    ok->click();
    // The final layout has no net profit line of its own: the first line now carries 1,000.00 +
    // 200.00 = 1,200.00.
    QCOMPARE(rowOf(liabilities, QStringLiteral("Net Profit for the Period")), -1);
    QCOMPARE(liabilities->topLevelItem(0)->text(3), QStringLiteral("1,200.00"));
    QVERIFY(boxes.shown().isEmpty());
}

// Builds once with success, then again with a table renamed away, so that empty lists at the end
// show the failed build cleared them rather than that they were never filled.
void tst_FinalAccountsWindows::failedBuildLeavesEmptyListsAndOK()
{
    testing::MessageRecorder boxes;
    auto* w = openActive<frmBalanceSheet>(QStringLiteral("frmBalanceSheet"));
    QVERIFY(w);
    auto* ok = control<QPushButton>(w, "cmdOK");
    ok->click();
    QVERIFY(control<QTreeWidget>(w, "lv1")->topLevelItemCount() > 0);
    exec(QStringLiteral("ALTER TABLE AccountsGroup RENAME TO AccountsGroupGone"));
    // The good build left OK disabled, and click() on a disabled button does nothing; changing
    // this box enables OK for the second build.
    control<QCheckBox>(w, "chkExpand")->click();
    ok->click();
    // The table gets its name back before the checks, because a failing QCOMPARE returns from the
    // test at once.
    exec(QStringLiteral("ALTER TABLE AccountsGroupGone RENAME TO AccountsGroup"));
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(!boxes.lastText().contains(QStringLiteral("Program vendor")));
    QCOMPARE(control<QTreeWidget>(w, "lv1")->topLevelItemCount(), 0);
    QCOMPARE(control<QTreeWidget>(w, "LV2")->topLevelItemCount(), 0);
    QVERIFY(control<QLineEdit>(w, "txtAssetsTotal")->text().isEmpty());
    QVERIFY(ok->isEnabled());
}

// The date box is moved on a day after the build without pressing OK, so the box and the lists
// disagree. The window opened from the net profit line must take the date of the lists.
void tst_FinalAccountsWindows::netResultOpensProfitLossOnTheBuiltDate()
{
    testing::MessageRecorder boxes;
    auto* w = openActive<frmBalanceSheet>(QStringLiteral("frmBalanceSheet"));
    QVERIFY(w);
    auto* date = control<QDateEdit>(w, "dtpToDate");
    const QDate built = date->date();
    control<QPushButton>(w, "cmdOK")->click();
    date->setDate(built.addDays(1));
    auto* liabilities = control<QTreeWidget>(w, "LV2");
    liabilities->setCurrentItem(liabilities->topLevelItem(rowOf(liabilities, QStringLiteral("Net Profit for the Period"))));
    liabilities->setFocus();
    // Space on the current line opens the drill-down, which is why the line is made current and
    // the list focused beforehand.
    QTest::keyClick(liabilities, Qt::Key_Space);
    // The cast gives null for a window of another class, so the check below covers both the
    // opening and the kind of window.
    auto* pl = qobject_cast<frmProfitLoss*>(WindowRegistry::find(QStringLiteral("frmProfitLoss")));
    QVERIFY(pl);
    QCOMPARE(control<QDateEdit>(pl, "dtpToDate")->date(), built);
    // Opened with a date, it lists nothing until its own OK.
    QCOMPARE(control<QTreeWidget>(pl, "LV2")->topLevelItemCount(), 0);
}

// The same rule one level down, from the profit and loss to the trading account: the built date is
// handed on, not the one typed since.
void tst_FinalAccountsWindows::grossLineOpensTradingOnTheBuiltDate()
{
    testing::MessageRecorder boxes;
    auto* pl = openActive<frmProfitLoss>(QStringLiteral("frmProfitLoss"));
    QVERIFY(pl);
    auto* date = control<QDateEdit>(pl, "dtpToDate");
    const QDate built = date->date();
    control<QPushButton>(pl, "cmdOK")->click();
    auto* income = control<QTreeWidget>(pl, "LV2");
    // The small books have no trading accounts, yet the gross line still heads the list. It adds
    // nothing, so the total is the commission's 200.00 alone.
    QCOMPARE(income->topLevelItem(0)->text(1), QStringLiteral("Gross Profit for the Period"));
    QCOMPARE(control<QLineEdit>(pl, "txtTotalCr")->text(), QStringLiteral("200.00"));
    date->setDate(built.addDays(1));
    income->setCurrentItem(income->topLevelItem(0));
    income->setFocus();
    QTest::keyClick(income, Qt::Key_Space);
    auto* trading = qobject_cast<frmTradingAccount*>(WindowRegistry::find(QStringLiteral("frmTradingAccount")));
    QVERIFY(trading);
    QCOMPARE(control<QDateEdit>(trading, "dtpToDate")->date(), built);
}

void tst_FinalAccountsWindows::yearBuiltOffTheGuiThread_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("balance sheet") << "frmBalanceSheet";
    QTest::newRow("profit and loss") << "frmProfitLoss";
    QTest::newRow("trading account") << "frmTradingAccount";
}

// The books of a year are built on a worker, the window live meanwhile: the
// lists, and the box of a failed build, are those of a build on the GUI thread.
void tst_FinalAccountsWindows::yearBuiltOffTheGuiThread()
{
    // Each window is built four times: at once and on a worker with good books, then both ways
    // with a table missing. The results at once are the measure for those of the worker.
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    auto* w = openActive<ChildWindow>(window);
    QVERIFY(w);
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    auto* ok = control<QPushButton>(w, "cmdOK");
    auto* lv1 = control<QTreeWidget>(w, "lv1");
    auto* lv2 = control<QTreeWidget>(w, "LV2");
    build->setFrom(1000000); // at once
    ok->click();
    // The build at once is over when click() returns, so the lists can be read straight away and
    // kept for comparison.
    const QStringList left = lines(lv1);
    const QStringList right = lines(lv2);
    QVERIFY(!right.isEmpty());

    build->setFrom(0); // every build on a worker
    {
        // The hold lasts for this block only. The checks inside need the build still under way,
        // and the wait after the block needs the hold gone.
        testing::ReadHold hold;
        // Nothing was changed since the last build, so OK is still disabled and is enabled by hand
        // to make click() count.
        ok->setEnabled(true);
        ok->click();
        QVERIFY(build->isBuilding());
        for (const char* name : {"cmdOK", "cmdPrint", "dtpToDate", "lv1", "LV2"})
            QVERIFY2(!control<QWidget>(w, name)->isEnabled(), name);
        // Closing stays possible during a build, while the controls that would start, print or
        // alter one are disabled.
        QVERIFY(control<QPushButton>(w, "cmdClose")->isEnabled());
    }
    // QTRY_VERIFY turns the event loop while it waits, which lets the worker's result reach the
    // window.
    QTRY_VERIFY(!build->isBuilding());
    QCOMPARE(lines(lv1), left);
    QCOMPARE(lines(lv2), right);
    QVERIFY(control<QDateEdit>(w, "dtpToDate")->isEnabled());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));

    // A failure: the box of the GUI thread's build, empty lists and totals.
    exec(QStringLiteral("ALTER TABLE AccountsGroup RENAME TO AccountsGroupGone"));
    build->setFrom(1000000);
    ok->setEnabled(true);
    ok->click();
    const qsizetype shownAtOnce = boxes.shown().size(); // the profit's own box too, in the profit and loss
    QVERIFY(shownAtOnce >= 1);
    const QString atOnce = boxes.lastText();
    build->setFrom(0);
    ok->setEnabled(true);
    ok->click();
    // The table stays renamed until the worker is done; given back sooner, the build might still
    // find it and succeed.
    QTRY_VERIFY(!build->isBuilding());
    exec(QStringLiteral("ALTER TABLE AccountsGroupGone RENAME TO AccountsGroup"));
    // The recorder keeps the boxes of both failures, so the worker must add as many as the build
    // at once did: two become four where the profit has a box of its own.
    QCOMPARE(boxes.shown().size(), 2 * shownAtOnce);
    QCOMPARE(boxes.lastText(), atOnce);
    QCOMPARE(lv1->topLevelItemCount(), 0);
    QCOMPARE(lv2->topLevelItemCount(), 0);
    QVERIFY(ok->isEnabled());
}

// A closing stock of 4,000,167.055 and a net profit that follows from it:
// the window's two totals agree in every layout.
void tst_FinalAccountsWindows::totalsAgreeWithAClosingStockInFractions()
{
    group(22, 9);
    group(23, 9);
    // Group and account numbers are separate series: account 21, Purchase, is in group 22, and
    // account 22, Sales, is in group 23.
    account(21, 22, 0.0, QStringLiteral("D"), QStringLiteral("Purchase"));
    account(22, 23, 0.0, QStringLiteral("C"), QStringLiteral("Sales"));
    // Purchases of 4,000,200.00 paid in by the owner, sales of 49.63 in cash.
    voucher(1, QStringLiteral("Journal"), "2024-04-01");
    voucher(2, QStringLiteral("Receipt"), "2024-04-01");
    tran(1, "2024-04-01", 21, "D", 4000200.0);
    tran(1, "2024-04-01", 11, "C", 4000200.0);
    tran(2, "2024-04-01", 12, "D", 49.63);
    tran(2, "2024-04-01", 22, "C", 49.63);
    exec(QStringLiteral("UPDATE Options SET ClosingStockValuation = 'Manual'"));
    // The value ends in half a hundredth, so it must be rounded to 4,000,167.06 alike in the stock
    // line and in the profit. Carried unrounded, the profit would be 216.685 and the two totals
    // could part by 0.01.
    exec(QStringLiteral("UPDATE ClosingStock SET ClosingStockValue = 4000167.055"));

    testing::MessageRecorder boxes;
    auto* w = openActive<frmBalanceSheet>(QStringLiteral("frmBalanceSheet"));
    QVERIFY(w);
    // The day of both vouchers, so that their amounts are within the sheet.
    control<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 4, 1));
    auto* ok = control<QPushButton>(w, "cmdOK");
    auto* expand = control<QCheckBox>(w, "chkExpand");
    auto* final = control<QCheckBox>(w, "chkFinalBalanceSheet");
    // Each layout after the first differs from the one before in at least one box, and that change
    // is what enables OK again for the next build.
    for (const auto& [expanded, finalSheet] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true},
             std::pair{true, true}}) {
        // Space toggles the box, so it is pressed only where the state is not yet the wanted one.
        if (expand->isChecked() != expanded) {
            expand->setFocus();
            QTest::keyClick(expand, Qt::Key_Space);
        }
        if (final->isChecked() != finalSheet) {
            final->setFocus();
            QTest::keyClick(final, Qt::Key_Space);
        }
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        // OK disabled shows that the build went through, so the totals below belong to this layout
        // and not to the one before.
        QVERIFY(!ok->isEnabled());
        // Cash 1249.63 and stock 4,000,167.06 against the owner's 4,001,200.00
        // and a net profit of 216.69 (200.00 + 49.63 + 4,000,167.06 - 4,000,200.00).
        QCOMPARE(control<QLineEdit>(w, "txtAssetsTotal")->text(), QStringLiteral("4,001,416.69"));
        QCOMPARE(control<QLineEdit>(w, "txtLiabilitiesTotal")->text(), QStringLiteral("4,001,416.69"));
    }
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// Amounts of a large company show whole at the window's size, in every
// list and layout: an amount column too narrow widens and the name column
// gives the width up.
void tst_FinalAccountsWindows::amountsWholeAtLargeFigures_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<int>("purchases"); // purchase accounts added: enough lines for a scroll bar
    QTest::newRow("balance sheet") << "frmBalanceSheet" << false << 0;
    QTest::newRow("balance sheet expanded") << "frmBalanceSheet" << true << 0;
    QTest::newRow("profit and loss") << "frmProfitLoss" << false << 0;
    QTest::newRow("trading account, lines past the list's height") << "frmTradingAccount" << false << 60;
}

void tst_FinalAccountsWindows::amountsWholeAtLargeFigures()
{
    QFETCH(QString, window);
    QFETCH(bool, expanded);
    QFETCH(int, purchases);
    if (purchases > 0)
        group(22, 9, QStringLiteral("Purchase Accounts"));
    // The amounts fall by one from line to line, from 1953913811.05 to 1953913752.05 for the
    // sixtieth, so each line stays as wide as the first.
    for (int i = 0; i < purchases; ++i)
        account(5000 + i, 22, 1953913811.05 - i, QStringLiteral("D"), QStringLiteral("Purchase %1").arg(i + 1));
    // The three balances still agree: 1,953,913,811.05 + 200,000,000.00 Cr. against
    // 2,153,913,811.05 Dr.
    exec(QStringLiteral("UPDATE Account SET OpBal = 1953913811.05 WHERE AccountID = 11"));
    exec(QStringLiteral("UPDATE Account SET OpBal = 2153913811.05 WHERE AccountID = 12"));
    exec(QStringLiteral("UPDATE Account SET OpBal = 200000000 WHERE AccountID = 13"));
    testing::MessageRecorder boxes;
    auto* w = openActive<ChildWindow>(window);
    QVERIFY(w);
    if (expanded)
        control<QCheckBox>(w, "chkExpand")->setChecked(true);
    auto* ok = control<QPushButton>(w, "cmdOK");
    ok->setEnabled(true);
    ok->click();
    // Serves a build of either kind: one made at once has already ended and passes on the first
    // look, one on a worker is waited for.
    QTRY_VERIFY(!testing::backgroundBuild(w)->isBuilding());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    // The lists lay their lines out (and show their scroll bars) as the
    // window would once back in the event loop.
    QCoreApplication::processEvents();
    // Makes sure the case does what it is there for: without a visible scroll bar, the narrower
    // viewport would go untested.
    if (purchases > 0)
        QVERIFY(control<QTreeWidget>(w, "lv1")->verticalScrollBar()->isVisible());
    int amounts = 0;
    for (const char* name : {"lv1", "LV2"}) {
        auto* list = control<QTreeWidget>(w, name);
        const QFontMetrics metrics(list->font());
        // Columns 0 and 1 are left out, the name being in column 1; the amounts start at column 2.
        for (int c = 2; c < list->columnCount(); ++c) {
            if (list->isColumnHidden(c))
                continue;
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QString text = list->topLevelItem(i)->text(c);
                if (text.isEmpty())
                    continue;
                ++amounts;
                // The width the column has on screen, inside the list's
                // viewport (a scroll bar takes its width).
                const QHeaderView* header = list->header();
                // The smaller of the column's width and what is left of the viewport from the
                // column's start. A column of 120 px starting at 500 in a viewport of 600 shows
                // only 100 px.
                const int shown = std::min(header->sectionSize(c),
                    list->viewport()->width() - header->sectionViewportPosition(c));
                // The 8 px are room beyond the text's own width, so an amount that only just fits
                // its column fails too.
                QVERIFY2(metrics.horizontalAdvance(text) + 8 <= shown,
                    qPrintable(QStringLiteral("%1 column %2: %3 in %4 px").arg(QLatin1String(name)).arg(c).arg(text)
                                   .arg(shown)));
            }
        }
        // The name column gives up width to the amounts, but must not vanish.
        QVERIFY(list->columnWidth(1) > 0);
    }
    // Guards against a pass with nothing measured: empty lists would run through the loops above
    // without a single check of a width.
    QVERIFY(amounts >= 2);
}

QTEST_MAIN(tst_FinalAccountsWindows)
#include "tst_finalaccountswindows.moc"
