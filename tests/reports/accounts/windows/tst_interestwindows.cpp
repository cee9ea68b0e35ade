// The interest windows and the depreciation chart driven as a user drives
// them: the account search list under the name box, Enter moving on, OK
// filling the list, input changes emptying it, the recompute on activation,
// refusals, the printout and the drill-downs.
#include "app/MdiMain.h"
#include "ui/WindowRegistry.h"
#include "common/BackgroundTesting.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "data/FigureFixtures.h"
#include "data/WorkTables.h"
#include "reports/accounts/InterestCalculations.h"
#include "reports/accounts/windows/InterestCalculatorWindow.h"
#include "reports/accounts/windows/TextRowsModel.h"
#include "reports/accounts/windows/frmDepriciationChart.h"
#include "reports/accounts/windows/frmSimpleInterest.h"

#include <QApplication>
#include <QCursor>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSqlQuery>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using namespace fixture;

namespace {

// The table the simple interest's printout fills.
QString printed()
{
    // A table name cannot be a bound value in SQL, so callers splice this one into their
    // statements with arg().
    return worktables::sqlName(worktables::kSimpleInterestTable);
}
// The refusal tests type 4242 as an id that names no account, so no account set up here may take
// that number. Ids 903 and 950 are used further down by single tests.
const qint64 kParty = 900;
const qint64 kCash = 901;
const qint64 kStock = 902;

// Gives an empty string when nothing has the focus, so a comparison fails with a readable
// difference instead of reading a null widget.
QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// Keys go to whatever has the focus, not to a named control, so the tests also prove where the
// focus went. QVERIFY returns from this helper only: with no focus the test is marked failed, but
// the caller runs on to its next line.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, key, mods);
}

// Sends real key events, so key handling and input filters run. A setText() would go past them.
void type(const QString& text)
{
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClicks(w, text);
}

// QApplication::focusWidget() is null while no window of the program is active, so the key helpers
// depend on this wait having succeeded.
bool activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Deferred deletes are sent by name because processEvents() alone does not reliably carry them out
// when called outside the event loop that asked for them. Without this a closed window could live
// on into the next check.
void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Searches the whole tree below the widget and returns null for an unknown name. Most callers use
// the result unchecked, so a renamed control shows up as a crash. The check for a missing period
// combo relies on the null.
template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

// Reads the name from column 1 of each top-level row, in list order. Nothing is filtered here: a
// row counts whether or not it or the list is on screen.
QStringList visibleSearchNames(QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(1);
    return out;
}
} // namespace

// Drives the windows through WindowRegistry against a temporary company that init() builds afresh
// and cleanup() takes away, for each test function and each data row. A test normally opens a
// window, picks an account with choose(), sets dates and rate, clicks OK, then reads the result
// model and the total boxes. The keyboard helpers act on the focused widget, so the window has to
// be active first. Message boxes are caught by a recorder local to the test, which has to exist
// before the window opens.
class tst_InterestWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pickAnAccountFromTheSearchList();
    void enterInTheEmptyNameBoxListsEveryAccountButStock();
    void okFillsAndInputChangesEmpty();
    void activationWorksTheListOutAgain();
    void menuOpensAndAreaActivationRecomputes();
    void refusalsLeaveOkEnabled();
    void printFillsPrintingInOneGo();
    void largeAccountComputedAndPrintedOffTheGuiThread();
    void drillDownOnTheOpeningRowOpensNothing();
    void calculatorsShareOneClassOverTwoForms();
    void capitalWithoutEntriesEarnsFromTheFromDate_data();
    void capitalWithoutEntriesEarnsFromTheFromDate();
    void depreciationChartFromTheRegistry();
    void openingKeepsTheCompanysConnection_data();
    void openingKeepsTheCompanysConnection();

private:
    // Returns null in three cases: the registry gives no window, the window is of another class,
    // or it does not become active in time. Callers therefore check the result before anything
    // else.
    template <typename W>
    W* open(const char* name)
    {
        auto* w = qobject_cast<W*>(WindowRegistry::open(QString::fromLatin1(name)));
        if (w && activate(w))
            return w;
        return nullptr;
    }
    void choose(QWidget* w, const QString& typed);
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_InterestWindows::init()
{
    // The books year starts in 2013, and the dates used by the tests, April to June 2013, are
    // chosen to lie in it.
    m_company = std::make_unique<testing::TempCompany>(testing::BooksYear::starting(2013));
    shared::SignedIn = true;
    // The entry table is emptied first, so the row counts in the tests depend only on the entries
    // posted here.
    exec(QStringLiteral("DELETE FROM Tran"));
    // Zulu Party opens at 25,000 Cr. and is debited 10,000 on 15 April, which leaves 15,000 Cr.
    // from then on. The expected interest figures all start from these two balances.
    account(kParty, 1, 25000.0, QStringLiteral("C"), QStringLiteral("Zulu Party"));
    account(kCash, 1, 0.0, QStringLiteral("D"), QStringLiteral("Zulu Cash"));
    // The stock account differs in its group, 15 instead of 1. The search list test needs it to
    // see which windows leave stock out.
    account(kStock, 15, 0.0, QStringLiteral("D"), QStringLiteral("Zulu Stock"));
    voucher(1, QStringLiteral("Journal"), "2013-04-15");
    tran(1, "2013-04-15", kParty, "D", 10000.0);
    tran(1, "2013-04-15", kCash, "C", 10000.0);
    // The party's line in the result list is expected to show the other side of the voucher, so
    // the cash entry needs its account name filled in.
    exec(QStringLiteral("UPDATE Tran SET AccountName = 'Zulu Cash' WHERE AccountID = ?"), {kCash});
}

// Runs after a failed test too. The windows have to be closed and deleted while the company still
// exists, so the reset of m_company comes last.
void tst_InterestWindows::cleanup()
{
    {
        // The test's own recorder went out of scope with the test function, so a box raised while
        // closing needs this one.
        testing::MessageRecorder boxes;
        for (ChildWindow* w : WindowRegistry::openWindows())
            if (w)
                w->close();
        flush();
    }
    shared::SignedIn = false;
    m_company.reset();
}

// Picks an account the way a user does: type, Down into the list, Return on the current row. When
// the typed text matches several names, the first row decides, so callers pass enough letters or
// rely on the order. A failed check here ends only this helper, not the calling test.
void tst_InterestWindows::choose(QWidget* w, const QString& typed)
{
    child<QLineEdit>(w, "txtAccountName")->setFocus();
    type(typed);
    QVERIFY(child<QTreeWidget>(w, "lvwTemp")->isVisible());
    press(Qt::Key_Down);
    QCOMPARE(focusName(), QStringLiteral("lvwTemp"));
    press(Qt::Key_Return);
}

void tst_InterestWindows::pickAnAccountFromTheSearchList()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmSimpleInterest>("frmSimpleInterest");
    QVERIFY(w);
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    QVERIFY(!child<QPushButton>(w, "cmdOK")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "cmdPrint")->isEnabled());
    // Typed in lower case on purpose, as the search ignores case. The letter p is what leaves out
    // Zulu Cash and Zulu Stock.
    type(QStringLiteral("zulu p"));
    QCOMPARE(visibleSearchNames(w->searchList()), QStringList{QStringLiteral("Zulu Party")});
    press(Qt::Key_Down);
    QCOMPARE(focusName(), QStringLiteral("lvwTemp"));
    // Backspace goes back to the name box.
    press(Qt::Key_Backspace);
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QCOMPARE(child<QLineEdit>(w, "txtAccountID")->text(), QString::number(kParty));
    QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Zulu Party"));
    QVERIFY(!w->searchList()->isVisible());
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    QVERIFY(child<QPushButton>(w, "cmdPrint")->isEnabled());
    // Picking puts the focus back in the name box, which is where the following Enter has to start
    // from to reach the rate box.
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    // Enter moves on in tab order.
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtInterestRate"));
    // The rate box takes digits and the point only.
    type(QStringLiteral("1a-,.5"));
    // Of the six characters typed only 1, the point and 5 get through; the letter, the minus and
    // the comma are dropped.
    QCOMPARE(child<QLineEdit>(w, "txtInterestRate")->text(), QStringLiteral("1.5"));

    // An empty search list: the message, and the list hides.
    child<QLineEdit>(w, "txtAccountName")->setFocus();
    // This text matches no account, so the list has no row for Return to take.
    child<QLineEdit>(w, "txtAccountName")->setText(QStringLiteral("nothing like this"));
    w->searchList()->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(boxes.lastText(), QStringLiteral("No Item to Select...!"));
    QVERIFY(!w->searchList()->isVisible());
    // The previous account stays chosen.
    QCOMPARE(child<QLineEdit>(w, "txtAccountID")->text(), QString::number(kParty));
}

void tst_InterestWindows::enterInTheEmptyNameBoxListsEveryAccountButStock()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmSimpleInterest>("frmSimpleInterest");
    QVERIFY(w);
    // A freshly opened window has the focus in the name box, which is still empty here, so this
    // Enter asks for the full list.
    press(Qt::Key_Return);
    const QStringList names = visibleSearchNames(w->searchList());
    QVERIFY(names.contains(QStringLiteral("Zulu Party")));
    QVERIFY(!names.contains(QStringLiteral("Zulu Stock")));
    // The focus went to the id box and Enter moved it on from there: back to
    // the name box, the next control after the id box.
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    QVERIFY(w->searchList()->isVisible());

    // The calculators list every account.
    auto* c = open<InterestCalculatorWindow>("frmIntrestCalculationOnBalance");
    QVERIFY(c);
    child<QLineEdit>(c, "txtAccountName")->setFocus();
    press(Qt::Key_Return);
    // The same key in the same empty box, but Zulu Stock is now included: leaving stock out
    // belongs to the simple interest window and not to the shared search list.
    QVERIFY(visibleSearchNames(c->searchList()).contains(QStringLiteral("Zulu Stock")));
}

void tst_InterestWindows::okFillsAndInputChangesEmpty()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmSimpleInterest>("frmSimpleInterest");
    QVERIFY(w);
    choose(w, QStringLiteral("Zulu P"));
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2013, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2013, 4, 30));
    child<QLineEdit>(w, "txtInterestRate")->setText(QStringLiteral("1"));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    // One row for the opening balance and one for the voucher of 15 April.
    QCOMPARE(w->resultModel()->rowCount(), 2);
    QCOMPARE(w->resultModel()->text(0, 3), QStringLiteral("Opening Balance"));
    // The figure agrees with a rate of 1 per month over a 365-day year: 25,000 x 1% x 12 x 29 /
    // 365 = 238.36, with 29 days from 1 to 30 April.
    QCOMPARE(w->resultModel()->text(0, 8), QStringLiteral("238.36"));
    QCOMPARE(w->resultModel()->text(1, 3), QStringLiteral("Zulu Cash"));
    // Only the debit of 15 April counts here. The opening balance stands on the credit side and
    // stays out of this total.
    QCOMPARE(child<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("10,000.00"));
    // OK is switched off once the list is filled and comes back when an input changes, so a second
    // click on unchanged inputs has no effect.
    QVERIFY(!child<QPushButton>(w, "cmdOK")->isEnabled());

    // A change of the rate empties the list, keeps the totals and enables OK.
    child<QLineEdit>(w, "txtInterestRate")->setText(QStringLiteral("2"));
    QCOMPARE(w->resultModel()->rowCount(), 0);
    QCOMPARE(child<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("10,000.00"));
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    // Print does nothing on an emptied list.
    {
        // Work rows are written with the work file writable, as a fill does.
        const worktables::WritingWork writing(db::CompanyDatabase);
        // Starting from an empty table makes the count of 0 below prove that nothing was written,
        // whatever was there before.
        exec(QStringLiteral("DELETE FROM %1").arg(printed()));
    }
    // Called directly, so the result does not depend on whether the print button happens to be
    // enabled.
    w->PrintClicked();
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM %1").arg(printed())).toInt(), 0);

    // Typing a year-days number neither empties the list nor enables OK.
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(w->resultModel()->rowCount(), 2);
    child<QComboBox>(w, "cboYearDays")->setFocus();
    // Edits the text without picking an entry from the combo. This is the one input shown here
    // that leaves a filled list standing, and refusalsLeaveOkEnabled() has to allow for it.
    child<QComboBox>(w, "cboYearDays")->setEditText(QStringLiteral("360"));
    QCOMPARE(w->resultModel()->rowCount(), 2);
    QVERIFY(!child<QPushButton>(w, "cmdOK")->isEnabled());
}

void tst_InterestWindows::activationWorksTheListOutAgain()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmSimpleInterest>("frmSimpleInterest");
    QVERIFY(w);
    // No account: nothing happens.
    w->Form_Activate();
    QCOMPARE(w->resultModel()->rowCount(), 0);
    choose(w, QStringLiteral("Zulu P"));
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2013, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2013, 4, 30));
    // Choosing an account and dates does not compute by itself; the list stays empty until OK or
    // an activation.
    QCOMPARE(w->resultModel()->rowCount(), 0);
    w->Form_Activate();
    QCOMPARE(w->resultModel()->rowCount(), 2);
    // A new line posted meanwhile shows at the next activation.
    voucher(2, QStringLiteral("Receipt"), "2013-04-20");
    // Both sides of the voucher are posted, 5.00 to the credit of the party and to the debit of
    // cash, so the books stay balanced.
    tran(2, "2013-04-20", kParty, "C", 5.0);
    tran(2, "2013-04-20", kCash, "D", 5.0);
    w->Form_Activate();
    // The opening row, the voucher of 15 April and the new one of 20 April.
    QCOMPARE(w->resultModel()->rowCount(), 3);
    // A message box during the computation does not start it again.
    int computations = 0;
    // Activates the window again from inside the box, as a real message box does when it gives the
    // focus back. Without a guard in the window each new computation would raise another box and
    // come back here.
    boxes.onShown([&](const msg::Shown&) {
        ++computations;
        w->Form_Activate();
    });
    // An id that names no account makes the computation end in a message, which is what sets off
    // the handler above.
    child<QLineEdit>(w, "txtAccountID")->setText(QStringLiteral("4242"));
    w->Form_Activate();
    QCOMPARE(computations, 1);
}

void tst_InterestWindows::menuOpensAndAreaActivationRecomputes()
{
    testing::MessageRecorder boxes;
    // Here the window sits inside the main window, so its activation comes from the MDI area and
    // not from a direct Form_Activate() call.
    MdiMain main;
    main.onSignedIn(QStringLiteral("Sunrise Finance"));
    main.runMenuItem(QStringLiteral("mnuSimpleInterest"));
    auto* w = qobject_cast<frmSimpleInterest*>(WindowRegistry::find(QStringLiteral("frmSimpleInterest")));
    QVERIFY(w);
    // Sets the id directly: this test is about activation, and the search list would need the
    // keyboard focus.
    child<QLineEdit>(w, "txtAccountID")->setText(QString::number(kParty));
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2013, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2013, 4, 30));
    QCOMPARE(w->resultModel()->rowCount(), 0);
    // QMdiArea wraps each window in a QMdiSubWindow, and that frame is what the area activates,
    // not the window itself.
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame);
    QMdiArea* area = frame->mdiArea();
    // Another window in front, then back to this one: worked out again.
    main.runMenuItem(QStringLiteral("mnuInterestCalculationOnBalance"));
    // Making the active frame active again would change nothing, so the test first confirms that
    // the other window is in front.
    QVERIFY(area->activeSubWindow() != frame);
    area->setActiveSubWindow(frame);
    QCOMPARE(w->resultModel()->rowCount(), 2);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    // The menu item again brings the open window forward.
    main.runMenuItem(QStringLiteral("mnuSimpleInterest"));
    QCOMPARE(area->activeSubWindow(), frame);
    // The windows are closed here and not left to cleanup(), because the main window is destroyed
    // at the end of this function and takes its child windows with it.
    for (ChildWindow* open : WindowRegistry::openWindows())
        if (open)
            open->close();
    flush();
}

void tst_InterestWindows::refusalsLeaveOkEnabled()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmSimpleInterest>("frmSimpleInterest");
    QVERIFY(w);
    choose(w, QStringLiteral("Zulu P"));
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2013, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2013, 4, 30));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(w->resultModel()->rowCount(), 2);

    // Year days 0: refused before the list is touched.
    child<QComboBox>(w, "cboYearDays")->setEditText(QStringLiteral("0"));
    // Editing the year days does not enable OK again after a fill, so a click would be lost on the
    // disabled button. The handler is called directly instead.
    w->OKClicked();
    QCOMPARE(boxes.lastText(), interest::kYearDaysNotValid);
    QCOMPARE(w->resultModel()->rowCount(), 2);
    // Restores a valid number, so that the next refusal can only come from the account.
    child<QComboBox>(w, "cboYearDays")->setEditText(QStringLiteral("365"));

    // An id typed by hand that names no account: the message, no result.
    child<QLineEdit>(w, "txtAccountID")->setText(QStringLiteral("4242"));
    // The click below only works with OK enabled again, and the year days do not do that. Changing
    // the inputs here does.
    child<QLineEdit>(w, "txtGraceDays")->setText(QStringLiteral("1"));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(boxes.lastText(), interest::kAccountNotValid);
    QCOMPARE(w->resultModel()->rowCount(), 0);
    // The total is blank, not 0.00: a refused computation leaves no figure that could be taken for
    // a result.
    QCOMPARE(child<QLineEdit>(w, "txtIntCr")->text(), QString());
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());

    // The same in a calculator.
    auto* c = open<InterestCalculatorWindow>("frmIntrestCalculation");
    QVERIFY(c);
    // Text that is not a number gets the same message as a number without an account.
    child<QLineEdit>(c, "txtAccountID")->setText(QStringLiteral("abc"));
    c->OKClicked();
    QCOMPARE(boxes.lastText(), interest::kAccountNotValid);
    QCOMPARE(c->receivableBox()->text(), QString());
    QVERIFY(child<QPushButton>(c, "cmdOK")->isEnabled());
}

void tst_InterestWindows::printFillsPrintingInOneGo()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmSimpleInterest>("frmSimpleInterest");
    QVERIFY(w);
    choose(w, QStringLiteral("Zulu P"));
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2013, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2013, 4, 30));
    child<QLineEdit>(w, "txtInterestRate")->setText(QStringLiteral("1"));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    // Ordering by rowid gives the rows in the order they were written, which has to be the order
    // of the list.
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT n1, T3, T15, T16 FROM %1 ORDER BY rowid").arg(printed()));
    QVERIFY(q.next());
    // The opening row is numbered 0 and the entries count from 1, so this list of two rows gives 0
    // and 1.
    QCOMPARE(q.value(0).toDouble(), 0.0);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Opening Balance"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Account of Zulu Party From "));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 1.0);
    QVERIFY(!q.next());
    QVERIFY(WindowRegistry::find(QStringLiteral("frmCRViewer")));
}

// A year of a busy account is computed and printed on a worker, the window
// live meanwhile; the list and the printout are those of a computation on the
// GUI thread.
void tst_InterestWindows::largeAccountComputedAndPrintedOffTheGuiThread()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmSimpleInterest>("frmSimpleInterest");
    QVERIFY(w);
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    // With a limit of 1 even this account with a single entry goes to the worker, so the
    // background path is tested without posting thousands of entries.
    build->setFrom(1);
    choose(w, QStringLiteral("Zulu P"));
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2013, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2013, 4, 30));
    child<QLineEdit>(w, "txtInterestRate")->setText(QStringLiteral("1"));
    {
        // Holds back the reading until end() is called. Without it the worker could finish before
        // the checks below, and they would pass or fail by chance.
        testing::ReadHold hold;
        QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
        QVERIFY(build->isBuilding());
        QCOMPARE(w->resultModel()->rowCount(), 0);
        // Inputs and both commands are locked while the worker runs, so the result cannot end up
        // beside inputs it was not computed from. Close stays available.
        for (const char* name : {"cmdOK", "cmdPrint", "dtpFromDate", "txtInterestRate"})
            QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
        QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
        QVERIFY(QGuiApplication::overrideCursor());
        // Coming back to the window meanwhile does not start it again.
        w->Form_Activate();
        QVERIFY(build->isBuilding());
        // The hold has to end before the wait, or the build could not finish and the wait would
        // time out.
        hold.end();
        // QTRY_VERIFY keeps the event loop running, which the GUI thread needs to take over the
        // worker's result.
        QTRY_VERIFY(!build->isBuilding());
    }
    QCOMPARE(w->resultModel()->rowCount(), 2);
    // The same figure as in okFillsAndInputChangesEmpty(), where the list is filled without a
    // worker.
    QCOMPARE(w->resultModel()->text(0, 8), QStringLiteral("238.36"));
    QCOMPARE(child<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("10,000.00"));
    QVERIFY(!child<QPushButton>(w, "cmdOK")->isEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());

    // The printout is filled on a worker too, then the viewer shows it.
    {
        testing::ReadHold hold;
        QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
        QVERIFY(build->isPrinting());
        // The viewer must not open on a table still being filled, so it has to be absent while the
        // rows are written.
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
        hold.end();
        QTRY_VERIFY(!build->isBuilding());
    }
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM %1").arg(printed())).toInt(), 2);
    // Waited for separately, as the viewer may open a little after the build has reported its end.
    QTRY_VERIFY(WindowRegistry::find(QStringLiteral("frmCRViewer")));

    // A refused input computed on the worker shows its message and empties the list.
    build->setFrom(0);
    // This id has no entries at all, so the limit had to go from 1 down to 0 for it to reach the
    // worker.
    child<QLineEdit>(w, "txtAccountID")->setText(QStringLiteral("4242"));
    child<QLineEdit>(w, "txtGraceDays")->setText(QStringLiteral("1"));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QTRY_VERIFY(!build->isBuilding());
    QCOMPARE(boxes.lastText(), interest::kAccountNotValid);
    QCOMPARE(w->resultModel()->rowCount(), 0);
    // One box in the whole test: the two successful runs showed none, and the refusal came back
    // from the worker once, not twice.
    QCOMPARE(boxes.shown().size(), 1);
}

void tst_InterestWindows::drillDownOnTheOpeningRowOpensNothing()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmSimpleInterest>("frmSimpleInterest");
    QVERIFY(w);
    choose(w, QStringLiteral("Zulu P"));
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2013, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2013, 4, 30));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    const int before = WindowRegistry::openWindows().size();
    auto* list = child<QTreeView>(w, "lv1");
    list->setFocus();
    // Row 0 is the opening balance, which has no voucher behind it that could be opened.
    list->setCurrentIndex(w->resultModel()->index(0, 0));
    press(Qt::Key_Space);
    QCOMPARE(WindowRegistry::openWindows().size(), before);
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(focusName(), QStringLiteral("lv1"));
}

void tst_InterestWindows::calculatorsShareOneClassOverTwoForms()
{
    testing::MessageRecorder boxes;
    auto* c = open<InterestCalculatorWindow>("frmIntrestCalculation");
    QVERIFY(c);
    // The two forms differ in this combo: present here and absent in the second window, although
    // the class is the same.
    QVERIFY(child<QComboBox>(c, "cboPeriod"));
    QCOMPARE(child<QLabel>(c, "lblGroup")->text(), QStringLiteral("INTEREST CALCULATION - CUMULATIVE"));
    choose(c, QStringLiteral("Zulu P"));
    child<QDateEdit>(c, "dtpFromDate")->setDate(QDate(2013, 4, 1));
    child<QDateEdit>(c, "dtpToDate")->setDate(QDate(2013, 4, 30));
    // The rate box is spelled txtIntrestRate in the calculators and txtInterestRate in the simple
    // interest window. The wrong spelling gives a null pointer.
    child<QLineEdit>(c, "txtIntrestRate")->setText(QStringLiteral("12"));
    QTest::mouseClick(child<QPushButton>(c, "cmdOK"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    // The opening 25,000.00 Cr. for 14 days at 12 on 360: 116.67 payable;
    // then 15,116.67 Cr. from the 15th for 15 days: 75.58.
    QCOMPARE(c->resultModel()->rowCount(), 2);
    QCOMPARE(c->resultModel()->text(0, 0), QStringLiteral("25,000.00 Cr."));
    QCOMPARE(c->resultModel()->text(1, 0), QStringLiteral("15,116.67 Cr."));
    // The sum of both rows, 116.67 + 75.58. The second row already earns on the first row's
    // interest, as 15,000.00 + 116.67 = 15,116.67.
    QCOMPARE(c->payableBox()->text(), QStringLiteral("192.25"));
    QCOMPARE(c->receivableBox()->text(), QStringLiteral("0.00"));
    // The period combo empties the list.
    child<QComboBox>(c, "cboPeriod")->setFocus();
    QTest::keyClick(child<QComboBox>(c, "cboPeriod"), Qt::Key_Down);
    QCOMPARE(c->resultModel()->rowCount(), 0);

    auto* b = open<InterestCalculatorWindow>("frmIntrestCalculationOnBalance");
    QVERIFY(b);
    QVERIFY(!child<QComboBox>(b, "cboPeriod"));
    QCOMPARE(child<QDateEdit>(b, "dtpFromDate")->toolTip(), QStringLiteral("Click to Choose Start Date"));
    choose(b, QStringLiteral("Zulu P"));
    child<QDateEdit>(b, "dtpFromDate")->setDate(QDate(2013, 4, 1));
    child<QDateEdit>(b, "dtpToDate")->setDate(QDate(2013, 4, 30));
    child<QLineEdit>(b, "txtIntrestRate")->setText(QStringLiteral("12"));
    QTest::mouseClick(child<QPushButton>(b, "cmdOK"), Qt::LeftButton);
    QCOMPARE(b->resultModel()->rowCount(), 2);
    QCOMPARE(b->resultModel()->text(0, 2), QStringLiteral("14"));
    // Without cumulation and on 365 days: 25,000 x 12% x 14 / 365 = 115.07. The second row takes
    // the plain 15,000: 15,000 x 12% x 15 / 365 = 73.97.
    QCOMPARE(b->resultModel()->text(0, 4), QStringLiteral("115.07"));
    QCOMPARE(b->resultModel()->text(1, 2), QStringLiteral("15"));
    QCOMPARE(b->resultModel()->text(1, 4), QStringLiteral("73.97"));
    // Enter in the list moves on (no drill-down here).
    child<QTreeView>(b, "lv1")->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("cmdClose"));
    // Esc closes.
    press(Qt::Key_Escape);
    // Closing leaves the deletion pending. The registry is asked only after the window is really
    // gone.
    flush();
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmIntrestCalculationOnBalance")));
}

// A capital account of 500,000.10 Cr. without entries, 90 days at 12: the
// balance standing at the from-date bears the interest, and shows in the
// opening balance box.
void tst_InterestWindows::capitalWithoutEntriesEarnsFromTheFromDate_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("payableColumn");
    QTest::addColumn<QString>("rowPayable");
    QTest::addColumn<QString>("payable");
    // 500,000.10 x 12% x 90 / 360 gives 15,000.00, while the on balance form divides by 365 and
    // gives 14,794.52. Only the cumulative form adds the side to the row's figure.
    QTest::newRow("cumulative") << "frmIntrestCalculation" << 4 << "15,000.00 Cr." << "15,000.00";
    QTest::newRow("on balance") << "frmIntrestCalculationOnBalance" << 4 << "14,794.52" << "14,794.52";
}

void tst_InterestWindows::capitalWithoutEntriesEarnsFromTheFromDate()
{
    QFETCH(QString, window);
    QFETCH(int, payableColumn);
    testing::MessageRecorder boxes;
    account(903, 1, 500000.10, QStringLiteral("C"), QStringLiteral("Zulu Capital"));
    auto* w = open<InterestCalculatorWindow>(window.toLatin1().constData());
    QVERIFY(w);
    // Zulu Cash matches these letters too. The pick relies on Zulu Capital coming first, as it
    // does in name order; the opening box checked at the end would give away a wrong one.
    choose(w, QStringLiteral("Zulu Ca"));
    // Only the cumulative form has the combo, so the null result for the other form is expected
    // and skips the step.
    if (auto* period = child<QComboBox>(w, "cboPeriod"))
        period->setCurrentIndex(1); // Quarterly
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2013, 4, 1));
    // From 1 April to 30 June makes 29 + 31 + 30 = 90 days, the first day not counted.
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2013, 6, 30));
    child<QLineEdit>(w, "txtIntrestRate")->setFocus();
    type(QStringLiteral("12"));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    QCOMPARE(w->resultModel()->rowCount(), 1);
    // QTEST compares with the named column of the current data row, so both forms share this one
    // check.
    QTEST(w->resultModel()->text(0, payableColumn), "rowPayable");
    QTEST(w->payableBox()->text(), "payable");
    QCOMPARE(w->receivableBox()->text(), QStringLiteral("0.00"));
    QCOMPARE(w->openingBox()->text(), QStringLiteral("500,000.10"));
    QCOMPARE(w->openingSideLabel()->text(), QStringLiteral("Cr."));
}

void tst_InterestWindows::depreciationChartFromTheRegistry()
{
    testing::MessageRecorder boxes;
    QVERIFY(WindowRegistry::exists(QStringLiteral("frmDepriciationChart")));
    // Removes the group's other accounts, so that Machinery is the only row the chart can show.
    exec(QStringLiteral("DELETE FROM Account WHERE AccountsGroupID = 4"));
    account(950, 4, 1010.0, QStringLiteral("D"), QStringLiteral("Machinery"));
    exec(QStringLiteral("UPDATE Account SET AnnualDR = 15 WHERE AccountID = 950"));
    auto* w = open<frmDepriciationChart>("frmDepriciationChart");
    QVERIFY(w);
    QCOMPARE(child<QLabel>(w, "lblGroup")->text(), QStringLiteral("DEPRECIATION CHART"));
    // A double-click on an empty list does nothing.
    w->lv1DblClick(0);
    QVERIFY(boxes.shown().isEmpty());
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    // The second click must not add the account again; the count of one row below covers both
    // clicks.
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(w->resultModel()->rowCount(), 1);
    // 15% of 1,010 is 151.50, shown rounded as 152. The closing value follows from the rounded
    // figure: 1,010 - 152 = 858.
    QCOMPARE(w->resultModel()->text(0, 8), QStringLiteral("152"));
    QCOMPARE(w->resultModel()->text(0, 9), QStringLiteral("858"));
    // The ledger opens through the registry (or the registry says it is not there).
    const int shownBefore = boxes.shown().size();
    // Either outcome is accepted, the ledger window or exactly one more message, so the test also
    // holds in a build where that window is not registered.
    w->lv1DblClick(0);
    QVERIFY(WindowRegistry::find(QStringLiteral("frmLedgerModify2")) || boxes.shown().size() == shownBefore + 1);
}

void tst_InterestWindows::openingKeepsTheCompanysConnection_data()
{
    QTest::addColumn<QString>("window");
    // The window name serves as the row's tag as well, so a failure names the window concerned.
    for (const char* w :
        {"frmSimpleInterest", "frmIntrestCalculation", "frmIntrestCalculationOnBalance", "frmDepriciationChart"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

// Opening the window uses the company's connection as it is: opening it
// again would wait for the work tables still being emptied after an earlier
// printout (what the connection holds, a temporary table here, stays).
void tst_InterestWindows::openingKeepsTheCompanysConnection()
{
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    // SQLite keeps a temporary table only as long as its connection. If opening a window reopened
    // the company, the table would be gone and the count below would be 0.
    exec(QStringLiteral("CREATE TEMP TABLE Held (x)"));
    // Goes straight to the registry without activating the window: only the opening itself is
    // under test.
    QVERIFY(WindowRegistry::open(window));
    QCOMPARE(db::scalar(db::CompanyDatabase,
                 QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master WHERE name = 'Held'"))
                 .toInt(),
        1);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// Supplies a QApplication, which the widgets need, and runs the private slots in the order they
// are declared.
QTEST_MAIN(tst_InterestWindows)
#include "tst_interestwindows.moc"
