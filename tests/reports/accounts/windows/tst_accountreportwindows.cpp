// The account report windows driven as a user drives them: the register's
// title from the menu's request, the statement's account search (pick, typing
// after a pick, the name written back at OK, the printout's heading), the
// day book's OK and its rebuild on activation.

#include "vouchers/windows/VoucherWindowFixtures.h"

#include "common/BackgroundTesting.h"

#include "reports/accounts/AccountStatement.h"
#include "reports/accounts/windows/AccountSearchBox.h"
#include "reports/accounts/windows/frmAccountStatement.h"
#include "reports/accounts/windows/frmDayBookTotal.h"
#include "reports/accounts/windows/frmPaymentRegister.h"
#include "ui/ShowReport.h"
#include "vouchers/VoucherPosting.h"

#include <QTableView>
#include <QtTest>

using namespace wfix;

namespace {

// Opens the account report windows through the registry, sets their controls by object name,
// clicks and types, then reads the rows of the list and the total boxes. Every test starts from
// the same three vouchers, which books() writes with this function: one voucher row and two lines,
// a debit and a credit of the same amount. That goes in by plain SQL and not through the posting
// functions, a difference some tests depend on. Changes made while another window is in front
// check when a list is built again, and held reads check what a window allows during a build.
void store(qint64 id, const QString& type, const QString& date, qint64 debit, const QString& debitName,
    qint64 credit, const QString& creditName, double amount)
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, LongNarration, SessionID) "
                       "VALUES (?, ?, ?, ?, '', 1)"),
        {id, type, id, date});
    vfix::addTran(id, type, date, debit, debitName, QStringLiteral("D"), amount);
    vfix::addTran(id, type, date, credit, creditName, QStringLiteral("C"), amount);
}

// The expected counts follow from these vouchers at two rows each. The receipts of 11 May give 4
// rows and 500.00; a period that takes in the payment of 10 May gives 6 rows and 1,500.00.
void books()
{
    store(1, QStringLiteral("Payment"), QStringLiteral("2024-05-10"), Rent, QStringLiteral("Rent"), Cash,
        QStringLiteral("Cash"), 1000);
    store(2, QStringLiteral("Receipt"), QStringLiteral("2024-05-11"), Cash, QStringLiteral("Cash"), Hirer,
        QStringLiteral("Hirer Ram"), 300);
    store(3, QStringLiteral("Receipt"), QStringLiteral("2024-05-11"), Bank, QStringLiteral("Bank of Baroda"), Hirer,
        QStringLiteral("Hirer Ram"), 200);
}

// The header travels in the request as it would from a menu entry. The result is null when the
// window does not open or is of another class than W.
template <class W>
W* open(const QString& name, const QString& header = {})
{
    OpenRequest r;
    r.header = header;
    return qobject_cast<W*>(WindowRegistry::open(name, r));
}

// Finds a control by its object name and type, and gives null when either does not match. Renaming
// a control in a window therefore means changing the names used here.
template <class T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

// Counts the rows of the model behind the list, not the ones that happen to be visible.
int rows(QWidget* w)
{
    return child<QTableView>(w, "lv1")->model()->rowCount();
}

} // namespace

// Each test has a company of its own and a recorder for message boxes, and most of them end by
// checking that no box was shown. Windows are activated for real, since the rebuilds tested here
// start when a window comes back to the front.
class TestAccountReportWindows : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The company has to exist before books() runs, because the vouchers are written to its
        // database.
        m_company = std::make_unique<WindowTestCompany>();
        books();
    }
    void cleanup() { m_company.reset(); }

    void registerTitleComesFromTheMenu();
    void dayBookOkRunsEveryPeriodThenSearch();
    void dayBookRebuiltOnReturn();
    void dayBookFollowsASaveAtOnce();
    void dayBookBuiltOffTheGuiThread();
    void dayBookRebuiltOnlyWhenSomethingChanged_data();
    void dayBookRebuiltOnlyWhenSomethingChanged();
    void registerDropsAnEarlierBuild();
    void registerRelistedAfterADeleteElsewhere();
    void statementSearchPicksAndKeepsTheId();
    void statementNameWrittenBackAtOk();
    void statementDateOrder();
    void ownBoxIsNoReturn();
    void noItemToSelect();
    void enterTakesTheOnlyMatch();
    void escapeClosesTheBook_data();
    void escapeClosesTheBook();

private:
    // Made anew for each test and each data row, so vouchers deleted or added by one do not reach
    // the next.
    std::unique_ptr<WindowTestCompany> m_company;
};

void TestAccountReportWindows::registerTitleComesFromTheMenu()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmPaymentRegister>(QStringLiteral("frmPaymentRegister"), QStringLiteral("RECEIPT REGISTER"));
    QVERIFY(w);
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 31));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    // Two receipts with two lines each. The total of 500.00 is 300 + 200, and the payment of 1,000
    // is left out.
    QCOMPARE(rows(w), 4);
    QCOMPARE(child<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("500.00"));
    // The search narrows to the vouchers with a line of an account beginning with the text.
    QTest::keyClicks(child<QLineEdit>(w, "txtSearch"), QStringLiteral("bank"));
    // Only the receipt into Bank of Baroda matches, but both of its lines stay, the party's line
    // included.
    QCOMPARE(rows(w), 2);
    // Refresh takes the search off again and brings the full list back.
    QTest::mouseClick(child<QPushButton>(w, "cmdRefresh"), Qt::LeftButton);
    QCOMPARE(rows(w), 4);
    // Another register from the menu: its title, and no lines of the other type under it.
    QCOMPARE(open<frmPaymentRegister>(QStringLiteral("frmPaymentRegister"), QStringLiteral("CONTRA REGISTER")), w);
    QCOMPARE(child<QLabel>(w, "lblHeader")->text(), QStringLiteral("CONTRA REGISTER"));
    QCOMPARE(rows(w), 0);
    QCOMPARE(child<QLineEdit>(w, "txtTotalDr")->text(), QString());
    open<frmPaymentRegister>(QStringLiteral("frmPaymentRegister"), QStringLiteral("PAYMENT REGISTER"));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 2);
    QVERIFY(boxes.shown().isEmpty());
}

void TestAccountReportWindows::dayBookOkRunsEveryPeriodThenSearch()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmDayBookTotal>(QStringLiteral("frmDayBookTotal"));
    QVERIFY(w);
    // Both dates on the last voucher date.
    QCOMPARE(child<QDateEdit>(w, "dtpFromDate")->date(), QDate(2024, 5, 11));
    QCOMPARE(child<QDateEdit>(w, "dtpToDate")->date(), QDate(2024, 5, 11));
    QCOMPARE(rows(w), 0);
    // The period is 11 May alone, so the two receipts give 4 rows.
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 4);
    // OK stays live once the list is built: new dates are run with it.
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 10));
    QCOMPARE(rows(w), 4); // a date change alone does nothing
    // OK reads the new from-date and adds the payment of 10 May, two more rows.
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 6);
    // Here the text takes effect with the Search button, unlike in the register, which narrows
    // while one types.
    QTest::keyClicks(child<QLineEdit>(w, "txtSearch"), QStringLiteral("Rent"));
    QTest::mouseClick(child<QPushButton>(w, "cmdSearch"), Qt::LeftButton);
    QCOMPARE(rows(w), 2);
    QCOMPARE(child<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("1,000.00"));
    QVERIFY(boxes.shown().isEmpty());
}

// A receipt deleted through the register's drill-down (here: deleted while
// another window is in front) is gone when the user comes back, with the
// total; another register chosen from the menu is not listed by it.
void TestAccountReportWindows::registerRelistedAfterADeleteElsewhere()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmPaymentRegister>(QStringLiteral("frmPaymentRegister"), QStringLiteral("RECEIPT REGISTER"));
    QVERIFY(activate(w));
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 31));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 4);
    QCOMPARE(child<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("500.00"));
    // A plain widget plays the other window: activating it takes the register out of front, so
    // that the next activation counts as a return.
    QWidget other;
    QVERIFY(activate(&other));
    // The lines and the voucher go by plain SQL, with no call of the posting functions. What the
    // register shows afterwards comes from its check on return.
    for (const char* table : {"Tran", "Voucher"})
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM %1 WHERE VoucherID = 3").arg(QLatin1String(table)));
    QVERIFY(activate(w));
    // The rebuild runs after the activation and not within it, so the test waits for the rows.
    QTRY_COMPARE(rows(w), 2);
    QCOMPARE(child<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("300.00"));
    QVERIFY(boxes.shown().isEmpty());

    // Another register from the menu starts empty and stays so on a return.
    open<frmPaymentRegister>(QStringLiteral("frmPaymentRegister"), QStringLiteral("PAYMENT REGISTER"));
    QCOMPARE(rows(w), 0);
    QVERIFY(activate(&other));
    // Gives the return a real change in the books. Without it an empty list would prove little, as
    // there would be no reason to list again.
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Tran WHERE VoucherID = 2"));
    QVERIFY(activate(w));
    // Lets a rebuild posted by the activation run before the rows are counted; otherwise the check
    // would pass too early.
    QCoreApplication::processEvents();
    QCOMPARE(rows(w), 0);
}

// Two rules are checked: returning to a Day Book that was never built leaves it empty, and
// returning to a built one picks up a voucher added in the meantime.
void TestAccountReportWindows::dayBookRebuiltOnReturn()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmDayBookTotal>(QStringLiteral("frmDayBookTotal"));
    QVERIFY(activate(w));
    QWidget other;
    QVERIFY(activate(&other));
    QVERIFY(activate(w));
    QCOMPARE(rows(w), 0); // not built before the first OK
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 4);
    // A voucher saved in another window shows when the user comes back.
    store(4, QStringLiteral("Payment"), QStringLiteral("2024-05-11"), Rent, QStringLiteral("Rent"), Cash,
        QStringLiteral("Cash"), 50);
    QVERIFY(activate(&other));
    // The voucher is in the books by now, but it was stored by plain SQL and the Day Book is not
    // in front, so the old rows stay.
    QCOMPARE(rows(w), 4);
    QVERIFY(activate(w));
    QTRY_COMPARE(rows(w), 6);
    QVERIFY(boxes.shown().isEmpty());
}

// A voucher deleted or saved in another window leaves or joins the Day Book
// at once, while that window stays in front.
void TestAccountReportWindows::dayBookFollowsASaveAtOnce()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmDayBookTotal>(QStringLiteral("frmDayBookTotal"));
    QVERIFY(activate(w));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 4);
    QWidget other;
    QVERIFY(activate(&other));
    // Goes through the posting functions and not through SQL as in the test before. That is what
    // lets the Day Book follow without being activated.
    vouchers::DeleteVoucher(records::ReadVoucher(3));
    // The list is updated from the event loop, so the events must run before the rows are read.
    QCoreApplication::processEvents();
    QCOMPARE(rows(w), 2);
    QCOMPARE(child<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("300.00"));
    vouchers::VoucherHeader header;
    header.transactionType = QStringLiteral("Payment");
    header.date = QDate(2024, 5, 11);
    // A balanced payment of 50.00 on the listed day: two more rows, and the total goes from 300.00
    // to 350.00.
    vouchers::PostVoucher(header,
        {{Rent, QStringLiteral("Rent"), QStringLiteral("D"), 50, QString()},
            {Cash, QStringLiteral("Cash"), QStringLiteral("C"), 50, QString()}});
    QCoreApplication::processEvents();
    QCOMPARE(rows(w), 4);
    QCOMPARE(child<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("350.00"));
    // Shows that the Day Book was updated from behind and not by coming to the front.
    QVERIFY(other.isActiveWindow());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestAccountReportWindows::dayBookBuiltOffTheGuiThread()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmDayBookTotal>(QStringLiteral("frmDayBookTotal"));
    QVERIFY(activate(w));
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    // Sets the size from which a list is built in the background to 1, so that even these few rows
    // take that path.
    build->setFrom(1);
    // Holds the build's reading until end() is called. Without it the build could finish before
    // the checks on the waiting window.
    testing::ReadHold hold;
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    // The build waits for the file on its own connection; the window stays live.
    QVERIFY(build->isBuilding());
    QCOMPARE(rows(w), 0);
    // Whatever could start a second build or use an unfinished list is shut during the build.
    // Close is not among these controls and must keep working.
    for (const char* name : {"cmdOK", "cmdPrint", "cmdSearch", "dtpFromDate", "dtpToDate", "lv1"})
        QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
    QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
    QCOMPARE(w->cursor().shape(), Qt::BusyCursor);
    // The hold has to end before the wait below, or the build could never finish.
    hold.end();

    // Waiting this way keeps the event loop running, which the window needs to receive the
    // finished rows.
    QTRY_VERIFY(!build->isBuilding());
    QCOMPARE(rows(w), 4);
    QCOMPARE(child<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("500.00"));
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled()); // live again once the build is done
    QVERIFY(child<QPushButton>(w, "cmdSearch")->isEnabled());
    QVERIFY(child<QTableView>(w, "lv1")->isEnabled());
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestAccountReportWindows::dayBookRebuiltOnlyWhenSomethingChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("rebuilt");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QString>("totalAfter");
    QTest::newRow("nothing") << "nothing" << false << 4 << "500.00";
    // Filling a printout writes work rows to another database file, which must not count as a
    // change in the books.
    QTest::newRow("a printout filled") << "printout" << false << 4 << "500.00";
    QTest::newRow("a voucher saved here") << "saved here" << true << 6 << "550.00";
    // Neither the number of lines nor their keys change, so a check on counts or on the last id
    // would miss this one. The new total is 1,234.10 + 200.00.
    QTest::newRow("an amount changed here") << "changed here" << true << 4 << "1,434.10";
    QTest::newRow("an amount changed by another user") << "another user" << true << 4 << "1,434.10";
    // The books stay as they are, but the wider period takes in the payment of 1,000.00.
    QTest::newRow("the period changed") << "period" << true << 6 << "1,500.00";
}

// Builds the list once, makes one change while another window is in front, and comes back. The
// build count tells a rebuild from a list that merely looks right.
void TestAccountReportWindows::dayBookRebuiltOnlyWhenSomethingChanged()
{
    QFETCH(QString, change);
    QFETCH(bool, rebuilt);
    QFETCH(int, rowsAfter);
    QFETCH(QString, totalAfter);
    testing::MessageRecorder boxes;
    auto* w = open<frmDayBookTotal>(QStringLiteral("frmDayBookTotal"));
    QVERIFY(activate(w));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 4);
    QCOMPARE(w->buildCount(), 1);
    QWidget other;
    QVERIFY(activate(&other));

    // Changes both lines of voucher 2, so it still balances and the debit total moves with it.
    const QString changeAmount = QStringLiteral("UPDATE Tran SET Amount = 1234.10 WHERE VoucherID = 2");
    if (change == QLatin1String("printout")) {
        // As a printout's fill writes its work rows.
        testing::execOnPrintouts(QStringLiteral("INSERT INTO printouts.Printing (T1) VALUES ('Day Book')"));
    } else if (change == QLatin1String("saved here")) {
        store(4, QStringLiteral("Payment"), QStringLiteral("2024-05-11"), Rent, QStringLiteral("Rent"), Cash,
            QStringLiteral("Cash"), 50);
    } else if (change == QLatin1String("changed here")) {
        // Same vouchers, same lines, same keys: only an amount differs.
        db::exec(db::CompanyDatabase, changeAmount);
    } else if (change == QLatin1String("another user")) {
        // A second connection to the same file stands for another user: the change does not pass
        // through the connection the window reads by.
        const QString otherUser = QStringLiteral("OtherUser");
        db::open(otherUser, db::filePath(db::CompanyDatabase));
        db::exec(otherUser, changeAmount);
        db::close(otherUser);
    } else if (change == QLatin1String("period")) {
        // OK is not clicked after this. The return alone has to notice that the dates differ from
        // those of the last build.
        child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 10));
    }

    QVERIFY(activate(w));
    if (rebuilt) {
        // The count goes up some time after the activation, hence the wait.
        QTRY_COMPARE(w->buildCount(), 2);
    } else {
        // The rebuild would be posted to run once the window is in front.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(w->buildCount(), 1);
    }
    QCOMPARE(rows(w), rowsAfter);
    QCOMPARE(child<QLineEdit>(w, "txtTotalDr")->text(), totalAfter);
    // Back again with nothing changed since: no further build.
    QVERIFY(activate(&other));
    QVERIFY(activate(w));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // A second return finds what the last build saw, so the count stays. Were the state not
    // remembered after a rebuild, it would read 3 here.
    QCOMPARE(w->buildCount(), rebuilt ? 2 : 1);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// A slow build is overtaken by a search that finishes first. When the slow one ends at last, its
// four rows must not replace the two the user is looking at.
void TestAccountReportWindows::registerDropsAnEarlierBuild()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmPaymentRegister>(QStringLiteral("frmPaymentRegister"), QStringLiteral("RECEIPT REGISTER"));
    QVERIFY(activate(w));
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 31));
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    // Forces the first build into the background, where the hold keeps it waiting.
    build->setFrom(1);
    testing::ReadHold hold;
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QVERIFY(build->isBuilding());
    QCOMPARE(rows(w), 0);
    for (const char* name : {"cmdOK", "cmdPrint", "cmdRefresh", "dtpFromDate", "dtpToDate", "lv1"})
        QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
    // The search box stays open: typing queries again, at once for a small register.
    auto* search = child<QLineEdit>(w, "txtSearch");
    QVERIFY(search->isEnabled());
    // Kept before typing starts, since the test has to wait for this very build after the window
    // has moved on to a newer query.
    QFuture<void> earlier = build->pending();
    // Must come before the typing: with the limit this high, each keystroke queries at once
    // instead of starting another held build.
    build->setFrom(1000000);
    QTest::keyClicks(search, QStringLiteral("bank"));
    QVERIFY(!build->isBuilding());
    QCOMPARE(rows(w), 2);
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    // The earlier build ends later: its rows are not wanted.
    hold.end();
    // Waits for the work itself to end. The events processed next give its result the chance to
    // reach the window, so the check that follows covers the dropping of it.
    earlier.waitForFinished();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Still the receipt into the bank, with 200.00; the earlier build would have brought 4 rows
    // and 500.00.
    QCOMPARE(rows(w), 2);
    QCOMPARE(child<QLineEdit>(w, "txtTotalDr")->text(), QStringLiteral("200.00"));
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestAccountReportWindows::statementSearchPicksAndKeepsTheId()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmAccountStatement>(QStringLiteral("frmAccountStatement"));
    QVERIFY(w);
    QVERIFY(activate(w));
    auto* name = child<QLineEdit>(w, "txtAccountName");
    auto* id = child<QLineEdit>(w, "txtAccountID");
    auto* popup = child<QTreeWidget>(w, "lvwTemp");
    auto* ok = child<QPushButton>(w, "cmdOK");
    // No account is picked yet, so there is nothing OK could build.
    QVERIFY(!ok->isEnabled());
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("hi'r"));
    QCOMPARE(name->text(), QStringLiteral("hir")); // the quote is never typed
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->topLevelItemCount(), 1);
    // Down moves from the name box into the list of matches, and Return there picks the current
    // one.
    QTest::keyClick(name, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), popup);
    QTest::keyClick(popup, Qt::Key_Backspace); // inert here
    QCOMPARE(QApplication::focusWidget(), popup);
    QTest::keyClick(popup, Qt::Key_Return);
    // The pick fills both boxes, the id and the full name, and then hides the list of matches.
    QCOMPARE(id->text(), QString::number(Hirer));
    QCOMPARE(name->text(), QStringLiteral("Hirer Ram"));
    QVERIFY(!popup->isVisible());
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(rows(w), 3); // opening and two receipts
    // The receipts of 300 and 200 credit the party, which gives 500.00 Cr.
    QCOMPARE(child<QLineEdit>(w, "txtBalance")->text(), QStringLiteral("500.00 Cr."));
    // Typing afterwards empties the list and keeps the account picked last.
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("x"));
    QCOMPARE(rows(w), 0);
    // The text and the id can differ from here on: the id still names the last pick, and that is
    // what OK will use.
    QCOMPARE(id->text(), QString::number(Hirer));
    QVERIFY(boxes.shown().isEmpty());
}

void TestAccountReportWindows::statementNameWrittenBackAtOk()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmAccountStatement>(QStringLiteral("frmAccountStatement"));
    w->show();
    auto* name = child<QLineEdit>(w, "txtAccountName");
    auto* popup = child<QTreeWidget>(w, "lvwTemp");
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Hirer"));
    // Makes the match current by hand, because pick() is called directly here and not through a
    // key.
    popup->setCurrentItem(popup->topLevelItem(0));
    w->searchBox()->pick();
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    name->setFocus();
    // With the whole name selected, the typing replaces it. The box then holds a name that belongs
    // to no account.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Somebody"));
    QCOMPARE(rows(w), 0);
    // A date change enables OK again; OK builds the account picked last and writes its name back.
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 11));
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(name->text(), QStringLiteral("Hirer Ram"));
    // The opening row and the two receipts, both dated 11 May, so the later from-date loses
    // nothing.
    QCOMPARE(rows(w), 3);
    // The answer has to be ready before the click, because printing asks whether to include item
    // details.
    boxes.answer(msg::Answer::No);
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QVERIFY(boxes.any(accountreports::kItemDetailsQuestion));
    // The heading is taken from the account that was built, with its name written back, and not
    // from the text typed over it.
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT T16 FROM work.PrintingAccountStatement LIMIT 1")).toString(),
        QStringLiteral("Account Statement of Hirer Ram From "));
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT T17 FROM work.PrintingAccountStatement LIMIT 1")).toString(),
        QStringLiteral("11-05-2024 To 11-05-2024"));
}

void TestAccountReportWindows::statementDateOrder()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmAccountStatement>(QStringLiteral("frmAccountStatement"));
    auto* name = child<QLineEdit>(w, "txtAccountName");
    name->setText(QStringLiteral("Cash"));
    w->searchBox()->pick();
    // Leaves the period reversed, 2 May to 1 May, so that OK has to refuse it.
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 1));
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 2));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("Start Date Can not be greater than end Date"));
    QCOMPARE(boxes.shown().last().title, QStringLiteral("Invalid Date Selection"));
    QCOMPARE(rows(w), 0);
    // OK must stay usable after the refusal, so that the user can correct the dates and try again.
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
}

void TestAccountReportWindows::ownBoxIsNoReturn()
{
    // These boxes take the activation as a real message box does. The window therefore sees a
    // return when one closes, which a mere recorder of texts would not bring about.
    ActivatingBoxes boxes;
    auto* w = open<frmAccountStatement>(QStringLiteral("frmAccountStatement"));
    QVERIFY(activate(w));
    child<QLineEdit>(w, "txtAccountName")->setText(QStringLiteral("Hirer"));
    w->searchBox()->pick();
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 3);
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 1));
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 2));
    // The reversed dates make OK show its box, which takes the window out of front.
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(boxes.texts, QStringList{"Start Date Can not be greater than end Date"});
    // Back from its own box: OK does not run again (nor shows the box again).
    QVERIFY(activate(w));
    // Were the window's own box taken for another window, each closing of it would run OK again
    // and show the next box, without end.
    QCOMPARE(boxes.texts.size(), 1);
    // Back from another window: it does.
    QWidget other;
    QVERIFY(activate(&other));
    (void)activate(w); // the box of the rebuild takes the activation again
    // The dates are still reversed, so the OK run by this return shows the message a second time.
    QCOMPARE(boxes.texts.size(), 2);
}

void TestAccountReportWindows::noItemToSelect()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmAccountStatement>(QStringLiteral("frmAccountStatement"));
    w->show();
    auto* name = child<QLineEdit>(w, "txtAccountName");
    name->setText(QStringLiteral("Rent")); // not a cash, bank or party account
    QCOMPARE(child<QTreeWidget>(w, "lvwTemp")->topLevelItemCount(), 0);
    // Picking with no match shows a message and leaves the id empty, so no account is set by
    // mistake.
    w->searchBox()->pick();
    QCOMPARE(boxes.lastText(), QStringLiteral("No Item to Select...!"));
    QVERIFY(!child<QTreeWidget>(w, "lvwTemp")->isVisible());
    QVERIFY(child<QLineEdit>(w, "txtAccountID")->text().isEmpty());
}

void TestAccountReportWindows::enterTakesTheOnlyMatch()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmAccountStatement>(QStringLiteral("frmAccountStatement"));
    QVERIFY(w);
    QVERIFY(activate(w));
    auto* name = child<QLineEdit>(w, "txtAccountName");
    auto* id = child<QLineEdit>(w, "txtAccountID");
    auto* popup = child<QTreeWidget>(w, "lvwTemp");
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("hir"));
    QCOMPARE(popup->topLevelItemCount(), 1);
    // Return in the name box picks directly when one match is left, with no need to go into the
    // list first.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(id->text(), QString::number(Hirer));
    QCOMPARE(name->text(), QStringLiteral("Hirer Ram"));
    QVERIFY(!popup->isVisible());
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    // The focus has to leave the name box, so that the user can go on from the keyboard.
    QVERIFY(QApplication::focusWidget() != name);
    QVERIFY(boxes.shown().isEmpty());
}

// The focus is put in a date box and in the list because such controls see the key first and could
// keep it from the window.
void TestAccountReportWindows::escapeClosesTheBook_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("focused");
    QTest::newRow("day book, in its date") << "frmDayBookTotal" << "dtpFromDate";
    QTest::newRow("day book, in its list") << "frmDayBookTotal" << "lv1";
    QTest::newRow("ledger, in its date") << "frmLedger2" << "dtpFromDate";
    QTest::newRow("ledger, in its list") << "frmLedger2" << "lv1";
    QTest::newRow("cash book, in its date") << "frmCashBook" << "dtpFromDate";
}

// Esc closes a book as its Close button does, wherever the focus is.
void TestAccountReportWindows::escapeClosesTheBook()
{
    QFETCH(QString, window);
    QFETCH(QString, focused);
    testing::MessageRecorder boxes;
    // A QPointer turns null when its object is destroyed, so the check at the end tells a closed
    // and deleted window from one that is only hidden.
    QPointer<ChildWindow> w = WindowRegistry::open(window, OpenRequest{});
    QVERIFY(w);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* control = w->findChild<QWidget*>(focused);
    QVERIFY(control);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // Processing events does not carry out a deleteLater() made at this level of the loop, so the
    // deferred deletions are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
    QVERIFY(boxes.shown().isEmpty());
}

// Unlike the tests of the rows, these need the full application with widgets, focus and window
// activation.
QTEST_MAIN(TestAccountReportWindows)
#include "tst_accountreportwindows.moc"
