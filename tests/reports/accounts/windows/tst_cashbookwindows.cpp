// The cash book windows driven as a user drives them: the account search box
// of the cash and bank books (Enter in an empty box, Down, Backspace back to
// the name, the pick), OK on the account picked last, the rebuild on coming
// back to the window, and the printouts' headings from the last build; a
// large book built off the GUI thread, the window closing while it runs, and
// an earlier build's rows dropped when a later one has filled the list; a
// long printout filled off the GUI thread, the viewer shown once it is.

#include "reports/PrintingTables.h"
#include "vouchers/windows/VoucherWindowFixtures.h"

#include "common/BackgroundTesting.h"

#include "reports/accounts/AccountStatement.h"
#include "reports/accounts/CashBook.h"
#include "reports/accounts/DailyCashBook.h"
#include "reports/accounts/HandyCashBook.h"
#include "reports/accounts/windows/AccountSearchBox.h"
#include "reports/accounts/windows/DayBookRowsModel.h"
#include "reports/accounts/windows/frmCashBook.h"
#include "reports/accounts/windows/frmDailyCashBook.h"
#include "reports/accounts/windows/frmHandyCashBook.h"
#include "ui/BackgroundRelease.h"
#include "ui/windows/frmCRViewer.h"
#include "platform/WorkThreads.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QSqlDatabase>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace wfix;

namespace {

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

void books()
{
    store(1, QStringLiteral("Payment"), QStringLiteral("2024-05-10"), Rent, QStringLiteral("Rent"), Cash,
        QStringLiteral("Cash"), 1000);
    store(2, QStringLiteral("Receipt"), QStringLiteral("2024-05-11"), Cash, QStringLiteral("Cash"), Hirer,
        QStringLiteral("Hirer Ram"), 300);
    store(3, QStringLiteral("Receipt"), QStringLiteral("2024-05-11"), Bank, QStringLiteral("Bank of Baroda"), Hirer,
        QStringLiteral("Hirer Ram"), 200);
}

template <class W>
W* open(const char* name)
{
    return qobject_cast<W*>(WindowRegistry::open(QString::fromLatin1(name), OpenRequest()));
}

template <class T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

int rows(QWidget* w)
{
    return child<QTableView>(w, "lv1")->model()->rowCount();
}

// The work table a printout fills (the daily cash book fills one of its own).
QString printed(const char* column, const QString& table = QStringLiteral("Printing"))
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(QLatin1String(column), worktables::sqlName(db::CompanyDatabase, table)))
        .toString();
}

const accountreports::DayBookRowsModel* listModel(QWidget* w)
{
    return static_cast<const accountreports::DayBookRowsModel*>(child<QTableView>(w, "lv1")->model());
}

// The list's texts as the grid shows them.
accountreports::Rows shownRows(QWidget* w)
{
    const QAbstractItemModel* model = child<QTableView>(w, "lv1")->model();
    accountreports::Rows shown;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->index(r, c).data().toString();
        shown << row;
    }
    return shown;
}

using testing::ReadHold;

// Opens the window for a book of May 2024 (of the cash account where the
// window has an account search), every book built off the GUI thread.
AccountBookWindowBase* openForMay(const QString& window)
{
    auto* w = qobject_cast<AccountBookWindowBase*>(WindowRegistry::open(window, OpenRequest()));
    if (!w || !activate(w))
        return nullptr;
    if (w->searchBox()) {
        child<QLineEdit>(w, "txtAccountName")->setText(QStringLiteral("Cash"));
        w->searchBox()->pick();
    }
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 31));
    w->setBackgroundBuildFrom(1);
    return w;
}

} // namespace

class TestCashBookWindows : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<WindowTestCompany>();
        books();
    }
    void cleanup() { m_company.reset(); }

    void searchBoxOfTheCashBooks_data();
    void searchBoxOfTheCashBooks();
    void cashBookOnTheAccountPickedLast();
    void cashBookRebuiltOnReturn();
    void handyCashBookAllDaysAndPrint();
    void dailyCashBookBuildsAndPrints();
    void dailyCashBalanceShowsBalances();
    void dailyCashBalanceBuiltOffTheGuiThread();
    void largeBookBuiltOffTheGuiThread_data();
    void largeBookBuiltOffTheGuiThread();
    void closingWindowFreesItsListOffTheGuiThread_data();
    void closingWindowFreesItsListOffTheGuiThread();
    void windowClosedWhileTheBookIsBuilt();
    void earlierBuildDroppedAfterALaterOne();
    void largePrintoutFilledOffTheGuiThread_data();
    void largePrintoutFilledOffTheGuiThread();

private:
    std::unique_ptr<WindowTestCompany> m_company;
};

void TestCashBookWindows::searchBoxOfTheCashBooks_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("cash and bank book") << "frmCashBook";
    QTest::newRow("handy cash book") << "frmHandyCashBook";
}

void TestCashBookWindows::searchBoxOfTheCashBooks()
{
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    auto* w = WindowRegistry::open(window, OpenRequest());
    QVERIFY(activate(w));
    auto* name = child<QLineEdit>(w, "txtAccountName");
    auto* id = child<QLineEdit>(w, "txtAccountID");
    auto* popup = child<QTreeWidget>(w, "lvwTemp");
    auto* ok = child<QPushButton>(w, "cmdOK");
    QVERIFY(!ok->isEnabled());
    QVERIFY(!popup->isVisible());
    // Enter in the empty box lists every cash and bank account and moves on to the name box again.
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->topLevelItemCount(), 2);
    QCOMPARE(popup->topLevelItem(0)->text(1), QStringLiteral("Bank of Baroda"));
    QCOMPARE(popup->topLevelItem(1)->text(1), QStringLiteral("Cash"));
    QCOMPARE(QApplication::focusWidget(), name);
    // Down into the list, Backspace back to the name box; the list stays.
    QTest::keyClick(name, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), popup);
    QTest::keyClick(popup, Qt::Key_Backspace);
    QCOMPARE(QApplication::focusWidget(), name);
    QVERIFY(popup->isVisible());
    // A pick: id and name written, list hidden, OK enabled, focus back on the name box.
    QTest::keyClicks(name, QStringLiteral("ca"));
    QCOMPARE(popup->topLevelItemCount(), 1);
    QTest::keyClick(name, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(id->text(), QStringLiteral("1"));
    QCOMPARE(name->text(), QStringLiteral("Cash"));
    QVERIFY(!popup->isVisible());
    QVERIFY(ok->isEnabled());
    QCOMPARE(QApplication::focusWidget(), name);
    QCOMPARE(rows(w), 0); // the book waits for OK
    // Nothing found: the pick says so and hides the list; the account stays.
    QTest::keyClicks(name, QStringLiteral("zz"));
    QCOMPARE(popup->topLevelItemCount(), 0);
    QTest::keyClick(name, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(boxes.lastText(), QStringLiteral("No Item to Select...!"));
    QVERIFY(!popup->isVisible());
    QCOMPARE(id->text(), QStringLiteral("1"));
}

void TestCashBookWindows::cashBookOnTheAccountPickedLast()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmCashBook>("frmCashBook");
    QVERIFY(activate(w));
    auto* name = child<QLineEdit>(w, "txtAccountName");
    name->setText(QStringLiteral("Bank"));
    w->searchBox()->pick();
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 31));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 1);
    QCOMPARE(child<QLineEdit>(w, "txtOpBal")->text(), QStringLiteral("5,000.00"));
    QCOMPARE(child<QLabel>(w, "lblDC")->text(), QStringLiteral("Dr."));
    QCOMPARE(child<QLineEdit>(w, "txtTotalReceipt")->text(), QStringLiteral("5,200.00"));
    QCOMPARE(child<QLineEdit>(w, "txtBalance")->text(), QStringLiteral("5,200.00 Dr."));
    QVERIFY(!child<QPushButton>(w, "cmdOK")->isEnabled());
    // Typing empties the list; a date change enables OK, which builds the account picked last.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Somebody"));
    QCOMPARE(rows(w), 0);
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 30));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 1);
    QCOMPARE(name->text(), QStringLiteral("Bank of Baroda"));
    // The printout is headed with the build's name and dates, whatever the pickers show now.
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 6, 30));
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton); // empty list: nothing
    QCOMPARE(printed("COUNT(*)", printing::kCashBookTable), QStringLiteral("0"));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    child<QDateEdit>(w, "dtpFromDate")->blockSignals(true);
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 4, 1));
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QCOMPARE(printed("T16", printing::kCashBookTable), QStringLiteral("Account of Bank of Baroda From 01-05-2024 To 30-06-2024"));
    QCOMPARE(printed("T8", printing::kCashBookTable), QStringLiteral("Op. Bal. = 5,000.00 Dr."));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestCashBookWindows::cashBookRebuiltOnReturn()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmCashBook>("frmCashBook");
    QVERIFY(activate(w));
    QWidget other;
    child<QLineEdit>(w, "txtAccountName")->setText(QStringLiteral("Cash"));
    w->searchBox()->pick();
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 1));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 2);
    store(4, QStringLiteral("Payment"), QStringLiteral("2024-05-11"), Rent, QStringLiteral("Rent"), Cash,
        QStringLiteral("Cash"), 50);
    QVERIFY(activate(&other));
    QCOMPARE(rows(w), 2);
    QVERIFY(activate(w));
    QCOMPARE(rows(w), 3);
    QCOMPARE(child<QLineEdit>(w, "txtBalance")->text(), QStringLiteral("750.00 Cr."));
    // Nothing changed since: coming back builds nothing (every build would
    // run on a worker now).
    w->setBackgroundBuildFrom(0);
    QVERIFY(activate(&other));
    QVERIFY(activate(w));
    QVERIFY(!w->isBuilding());
    // The books changed since: built again.
    store(5, QStringLiteral("Payment"), QStringLiteral("2024-05-11"), Rent, QStringLiteral("Rent"), Cash,
        QStringLiteral("Cash"), 25);
    QVERIFY(activate(&other));
    QVERIFY(activate(w));
    QVERIFY(w->isBuilding());
    w->pendingBuild().waitForFinished();
    QTRY_COMPARE(rows(w), 4);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestCashBookWindows::handyCashBookAllDaysAndPrint()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmHandyCashBook>("frmHandyCashBook");
    QVERIFY(activate(w));
    child<QLineEdit>(w, "txtAccountName")->setText(QStringLiteral("Cash"));
    w->searchBox()->pick();
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 10));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 12));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 19); // two days with entries
    child<QCheckBox>(w, "chkShow")->setChecked(true);
    QCOMPARE(rows(w), 19); // the box takes effect at the next build
    QWidget other;
    QVERIFY(activate(&other));
    QVERIFY(activate(w));
    QCOMPARE(rows(w), 28); // built again on coming back: three days of nine rows
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 13));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 37); // two more days of nine rows
    // Enter on a row opens nothing.
    auto* list = child<QTableView>(w, "lv1");
    list->setFocus();
    list->setCurrentIndex(list->model()->index(2, 1));
    const auto before = WindowRegistry::openWindows().size();
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(WindowRegistry::openWindows().size(), before);
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QCOMPARE(printed("T16"), QStringLiteral("CASH BOOK FROM 10-05-2024 TO 13-05-2024"));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestCashBookWindows::dailyCashBookBuildsAndPrints()
{
    testing::MessageRecorder boxes;
    auto* w = open<frmDailyCashBook>("frmDailyCashBook");
    QVERIFY(activate(w));
    QVERIFY(child<QCheckBox>(w, "chkPrintBillNo")->isChecked());
    QVERIFY(child<QCheckBox>(w, "chkPrintItemDetails")->isChecked());
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 10));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 11));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(rows(w), 25); // a page of one and one of two entry rows
    // The pages are held as compact rows, their texts made as they are drawn.
    QVERIFY(listModel(w)->rows().isEmpty());
    QCOMPARE(listModel(w)->lines().size(), 25);
    QCOMPARE(shownRows(w),
        accountreports::BuildDailyCashBook(QDate(2024, 5, 10), QDate(2024, 5, 11)).toRows());
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 12));
    QCOMPARE(rows(w), 25); // a date change leaves the pages
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QCOMPARE(printed("T16", printing::kDailyCashBookTable), QStringLiteral("DAY BOOK FROM 10-05-2024 TO 11-05-2024"));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// Each day's cash balance as every balance shows: the amount "#,##0.00" and
// its side, without the float leftover of the day's sums.
void TestCashBookWindows::dailyCashBalanceShowsBalances()
{
    testing::MessageRecorder boxes;
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 0, DC = 'D' WHERE AccountID = 1"));
    store(4, QStringLiteral("Payment"), QStringLiteral("2024-05-12"), Rent, QStringLiteral("Rent"), Cash,
        QStringLiteral("Cash"), 309.12);
    store(5, QStringLiteral("Payment"), QStringLiteral("2024-05-12"), Rent, QStringLiteral("Rent"), Cash,
        QStringLiteral("Cash"), 1028.18);
    store(6, QStringLiteral("Payment"), QStringLiteral("2024-05-12"), Rent, QStringLiteral("Rent"), Cash,
        QStringLiteral("Cash"), 733560.66);
    auto* w = open<ChildWindow>("frmCashBalanceNegative");
    QVERIFY(activate(w));
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 31));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    auto* lv = child<QTreeWidget>(w, "lv1");
    QStringList shown;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        shown << lv->topLevelItem(i)->text(0) + QLatin1Char(' ') + lv->topLevelItem(i)->text(1);
    QCOMPARE(shown, (QStringList{"10-05-2024 1,000.00 Cr.", "11-05-2024 700.00 Cr.", "12-05-2024 735,597.96 Cr."}));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// A cash account of many lines is read on a worker, the window live
// meanwhile: the days and balances, and the box of a failed build, are those
// of a build on the GUI thread.
void TestCashBookWindows::dailyCashBalanceBuiltOffTheGuiThread()
{
    testing::MessageRecorder boxes;
    store(4, QStringLiteral("Payment"), QStringLiteral("2024-05-12"), Rent, QStringLiteral("Rent"), Cash,
        QStringLiteral("Cash"), 1234.10);
    store(5, QStringLiteral("Payment"), QStringLiteral("2024-05-13"), Rent, QStringLiteral("Rent"), Cash,
        QStringLiteral("Cash"), 2345.20);
    auto* w = open<ChildWindow>("frmCashBalanceNegative");
    QVERIFY(activate(w));
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 31));
    child<QComboBox>(w, "cboShow")->setCurrentIndex(2);
    auto* lv = child<QTreeWidget>(w, "lv1");
    const auto shown = [lv] {
        QStringList out;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            out << lv->topLevelItem(i)->text(0) + QLatin1Char(' ') + lv->topLevelItem(i)->text(1);
        return out;
    };
    build->setFrom(1000000); // at once
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    const QStringList atOnce = shown();
    QCOMPARE(atOnce.size(), 4);

    build->setFrom(0); // every build on a worker
    {
        testing::ReadHold hold;
        QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
        QVERIFY(build->isBuilding());
        QCOMPARE(lv->topLevelItemCount(), 0);
        for (const char* name : {"cmdOK", "dtpFromDate", "dtpToDate", "cboShow", "lv1"})
            QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
        QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
    }
    QTRY_VERIFY(!build->isBuilding());
    QCOMPARE(shown(), atOnce);
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    QVERIFY(lv->isEnabled());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));

    // A failure: the box of the GUI thread's build, and an empty list.
    db::exec(db::CompanyDatabase, QStringLiteral("ALTER TABLE Account RENAME TO AccountGone"));
    build->setFrom(1000000);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(boxes.shown().size(), 1);
    const QString boxAtOnce = boxes.lastText();
    build->setFrom(0);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QTRY_VERIFY(!build->isBuilding());
    db::exec(db::CompanyDatabase, QStringLiteral("ALTER TABLE AccountGone RENAME TO Account"));
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(boxes.lastText(), boxAtOnce);
    QCOMPARE(lv->topLevelItemCount(), 0);
}

void TestCashBookWindows::largeBookBuiltOffTheGuiThread_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("okAfter");
    QTest::newRow("cash and bank book") << "frmCashBook" << false;
    QTest::newRow("handy cash book") << "frmHandyCashBook" << false;
    QTest::newRow("daily cash book") << "frmDailyCashBook" << true;
    QTest::newRow("account statement") << "frmAccountStatement" << false;
}

void TestCashBookWindows::largeBookBuiltOffTheGuiThread()
{
    QFETCH(QString, window);
    QFETCH(bool, okAfter);
    testing::MessageRecorder boxes;
    AccountBookWindowBase* w = openForMay(window);
    QVERIFY(w);
    const QDate from(2024, 5, 1), to(2024, 5, 31);
    const accountreports::Rows expected = window == QLatin1String("frmCashBook")
        ? accountreports::BuildCashBook(Cash, from, to).rows
        : window == QLatin1String("frmHandyCashBook")   ? accountreports::BuildHandyCashBook(Cash, from, to, false)
        : window == QLatin1String("frmAccountStatement") ? accountreports::BuildStatementList(Cash, from, to).rows
                                                          : accountreports::BuildDailyCashBook(from, to).toRows();
    QVERIFY(!expected.isEmpty());

    ReadHold hold;
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    // The window stays live: the build waits for the file, the list is still empty.
    QVERIFY(w->isBuilding());
    QCOMPARE(rows(w), 0);
    for (const char* name : {"cmdOK", "cmdPrint", "dtpFromDate", "dtpToDate", "lv1"})
        QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
    QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
    hold.end();

    QTRY_VERIFY(!w->isBuilding());
    QCOMPARE(shownRows(w), expected);
    QCOMPARE(child<QPushButton>(w, "cmdOK")->isEnabled(), okAfter);
    QVERIFY(child<QDateEdit>(w, "dtpFromDate")->isEnabled());
    QVERIFY(child<QTableView>(w, "lv1")->isEnabled());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestCashBookWindows::closingWindowFreesItsListOffTheGuiThread_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("cash and bank book") << "frmCashBook";
    QTest::newRow("daily cash book") << "frmDailyCashBook";
    QTest::newRow("daily cash balance") << "frmCashBalanceNegative";
}

// A window closing with a built list hands its rows to a pool thread to be
// freed (a year's list takes a noticeable moment to free).
void TestCashBookWindows::closingWindowFreesItsListOffTheGuiThread()
{
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    QPointer<ChildWindow> w = WindowRegistry::open(window, OpenRequest());
    QVERIFY(w);
    QVERIFY(activate(w));
    if (auto* book = qobject_cast<AccountBookWindowBase*>(w.data()); book && book->searchBox()) {
        child<QLineEdit>(w, "txtAccountName")->setText(QStringLiteral("Cash"));
        book->searchBox()->pick();
    }
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 5, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 5, 31));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    if (auto* tree = child<QTreeWidget>(w, "lv1"))
        QVERIFY(tree->topLevelItemCount() > 0);
    else
        QVERIFY(rows(w) > 0);
    const quint64 before = g_backgroundReleases.loadRelaxed();
    QTest::mouseClick(child<QPushButton>(w, "cmdClose"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
    QVERIFY(g_backgroundReleases.loadRelaxed() > before);
    workthreads::waitForAll();
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestCashBookWindows::windowClosedWhileTheBookIsBuilt()
{
    testing::MessageRecorder boxes;
    // A checkpoint after a commit runs over a connection of its own.
    db::waitForCheckpoints();
    const QStringList connections = QSqlDatabase::connectionNames();
    AccountBookWindowBase* w = openForMay(QStringLiteral("frmCashBook"));
    QVERIFY(w);
    QPointer<QWidget> window(w);
    ReadHold hold;
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QVERIFY(w->isBuilding());
    QFuture<void> build = w->pendingBuild();
    QTest::mouseClick(child<QPushButton>(w, "cmdClose"), Qt::LeftButton);
    QTRY_VERIFY(window.isNull());
    hold.end();
    build.waitForFinished();
    QCoreApplication::processEvents();
    // The build's own connection is gone with it; nothing was shown.
    db::waitForCheckpoints();
    QCOMPARE(QSqlDatabase::connectionNames(), connections);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestCashBookWindows::earlierBuildDroppedAfterALaterOne()
{
    testing::MessageRecorder boxes;
    AccountBookWindowBase* w = openForMay(QStringLiteral("frmCashBook"));
    QVERIFY(w);
    QWidget other;
    ReadHold hold;
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QVERIFY(w->isBuilding());
    QFuture<void> earlier = w->pendingBuild();
    // A payment the earlier build will never see (it is rolled back before
    // that build reads), then the rebuild on coming back, at once.
    store(4, QStringLiteral("Payment"), QStringLiteral("2024-05-11"), Rent, QStringLiteral("Rent"), Cash,
        QStringLiteral("Cash"), 50);
    w->setBackgroundBuildFrom(w->backgroundBuildFrom() + 1000000);
    QVERIFY(activate(&other));
    QVERIFY(activate(w));
    QVERIFY(!w->isBuilding());
    QCOMPARE(rows(w), 3);
    hold.end();
    earlier.waitForFinished();
    QCoreApplication::processEvents();
    QCOMPARE(rows(w), 3);
    QCOMPARE(child<QLineEdit>(w, "txtBalance")->text(), QStringLiteral("750.00 Cr."));
    QVERIFY(child<QDateEdit>(w, "dtpFromDate")->isEnabled());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestCashBookWindows::largePrintoutFilledOffTheGuiThread_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("table");
    QTest::newRow("cash and bank book") << "frmCashBook" << 47 << printing::kCashBookTable;
    QTest::newRow("handy cash book") << "frmHandyCashBook" << 92 << QStringLiteral("Printing");
    QTest::newRow("daily cash book") << "frmDailyCashBook" << 93 << printing::kDailyCashBookTable;
}

void TestCashBookWindows::largePrintoutFilledOffTheGuiThread()
{
    QFETCH(QString, window);
    QFETCH(int, report);
    QFETCH(QString, table);
    testing::MessageRecorder boxes;
    AccountBookWindowBase* w = openForMay(window);
    QVERIFY(w);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QTRY_VERIFY(!w->isBuilding());
    QVERIFY(rows(w) > 0);
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));

    ReadHold hold;
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    // The window stays live while the work table fills; no viewer yet.
    QVERIFY(w->isBuilding());
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
    for (const char* name : {"cmdOK", "cmdPrint", "dtpFromDate", "dtpToDate", "lv1"})
        QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
    QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
    QCOMPARE(printed("COUNT(*)", table), QStringLiteral("0"));
    // Coming back to the window meanwhile rebuilds nothing under the printout.
    QWidget other;
    QVERIFY(activate(&other));
    QVERIFY(activate(w));
    QVERIFY(w->isBuilding());
    hold.end();

    QTRY_VERIFY(!w->isBuilding());
    auto* viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
    QVERIFY(viewer);
    QCOMPARE(viewer->reportRequest().number, report);
    QVERIFY(printed("COUNT(*)", table).toInt() > 0);
    QVERIFY(child<QPushButton>(w, "cmdPrint")->isEnabled());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

QTEST_MAIN(TestCashBookWindows)
#include "tst_cashbookwindows.moc"
