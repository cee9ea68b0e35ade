// The outstanding windows driven as a user drives them: the lists built by
// OK and by typing, Refresh, Enter and Space on a row opening the ledger or
// the group details on the window's side, the registers' columns rebuilt at
// every build, the printout of the last build, and a failing build that
// leaves the list as it was.

#include "vouchers/windows/VoucherWindowFixtures.h"

#include "common/BackgroundTesting.h"
#include "reports/accounts/windows/OutstandingWindows.h"
#include "reports/PrintingTables.h"
#include "platform/WorkThreads.h"

#include <QSqlQuery>
#include <QtTest>

using namespace wfix;

namespace {

// The date open() puts into each window before a build. The register column captions, the ToDate
// handed on by a group row and the printed date text are all checked against it, so changing it
// means changing those expectations too.
const QDate kOn(2024, 5, 31);

// Looks a control up by object name and stops the whole run with qFatal if it is absent. QVERIFY
// cannot do this job here because it leaves the function with a plain return, while this function
// has to return a pointer. Callers can therefore use the result unchecked; for a control that may
// be absent, call findChild directly.
template <class T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Returns null when the name yields no OutstandingWindowFrame or the window does not become
// active, so callers check the result with QVERIFY. The wait matters because the tests send keys
// and set focus, which need an active window.
OutstandingWindowFrame* open(const QString& name)
{
    auto* w = qobject_cast<OutstandingWindowFrame*>(WindowRegistry::open(name));
    if (!w)
        return nullptr;
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    child<QDateEdit>(w, "dtpToDate")->setDate(kOn);
    return w;
}

// Reads top-level items only. That is enough for the grouped lists as well, since their group rows
// and account rows are expected side by side at the top level, as in "G 60", "401", "G 17".
QStringList column(QTreeWidget* list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

QStringList headers(QTreeWidget* list)
{
    QStringList out;
    for (int c = 0; c < list->columnCount(); ++c)
        out << list->headerItem()->text(c);
    return out;
}

// A journal of the party's line against cash (outside the parties).
void journal(qint64 id, const QString& date, qint64 accountId, const QString& name, const QString& dc, double amount)
{
    const QString cash = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = 1"))
                             .toString();
    vfix::addVoucher(id, QStringLiteral("Journal"), id, date);
    vfix::addTran(id, QStringLiteral("Journal"), date, accountId, name, dc, amount);
    vfix::addTran(id, QStringLiteral("Journal"), date, 1, cash, dc == QLatin1String("D") ? QStringLiteral("C") : QStringLiteral("D"),
        amount);
}

// Anand (group 60 under 16) 1000.50 Dr.; Bala (17) 200.25 Dr.;
// Chitra (16) 50.50 Cr.; Supplier Shah (17) 80 Cr. from the fixture.
void parties()
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, UnderGroupID) "
                       "VALUES (60, 'Hirers North', 'N', 16)"));
    vfix::addAccount(401, QStringLiteral("Anand"), 60, 1000.50, QStringLiteral("D"));
    vfix::addAccount(402, QStringLiteral("Bala"), 17, 200.25, QStringLiteral("D"));
    vfix::addAccount(403, QStringLiteral("Chitra"), 16, 50.50, QStringLiteral("C"));
    vfix::addAccount(404, QStringLiteral("Late"), 16, 0, QStringLiteral("D"));
    journal(9, QStringLiteral("2024-06-05"), 404, QStringLiteral("Late"),
        QStringLiteral("D"), 10);
}

} // namespace

class TestOutstandingWindows : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and again for each data row, so each starts from a new
    // company with the same parties. The company has to exist before parties() can insert into it.
    void init()
    {
        m_company = std::make_unique<WindowTestCompany>();
        parties();
    }
    void cleanup() { m_company.reset(); }

    void lists_data();
    void lists();
    void drillDown_data();
    void drillDown();
    void registerColumnsAtEveryBuild();
    void printTakesTheLastBuild();
    void failingBuildKeepsTheList();
    void largeBooksBuiltOffTheGuiThread_data();
    void largeBooksBuiltOffTheGuiThread();

private:
    std::unique_ptr<WindowTestCompany> m_company;
};

// A group row is expected even when no account follows it: "G 16" closes the grouped receivables
// with nothing below, because Chitra's balance is a credit. Typing "b" keeps Bala in the plain
// receivables but empties the grouped list, where the search goes by group and not by account
// name.
void TestOutstandingWindows::lists_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("typedKeys"); // after typing "b"
    QTest::newRow("receivable") << "frmOutstandingRecievable" << "OUTSTANDING RECEIVABLE"
                                << QStringList{"401", "402"} << "1,200.75" << QStringList{"402"};
    QTest::newRow("payable") << "frmOutstandingPayble" << "OUTSTANDING PAYABLE" << QStringList{"403", "304"}
                             << "130.50" << QStringList{};
    QTest::newRow("receivable grouped") << "frmOutstandingReceivableGrouped" << "OUTSTANDING RECEIVABLE GROUPED"
                                        << QStringList{"G 60", "401", "G 17", "402", "G 16"} << "1,200.75"
                                        << QStringList{};
    QTest::newRow("payable grouped") << "frmOutstandingPaybleGrouped" << "OUTSTANDING PAYABLE GROUPED"
                                     << QStringList{"G 60", "G 17", "304", "G 16", "403"} << "130.50"
                                     << QStringList{};
}

void TestOutstandingWindows::lists()
{
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    OutstandingWindowFrame* w = open(window);
    QVERIFY(w);
    QTEST(child<QLabel>(w, "Label11")->text(), "heading");
    QCOMPARE(w->list()->topLevelItemCount(), 0); // nothing before OK
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QTEST(column(w->list(), 0), "keys");
    QTEST(child<QLineEdit>(w, "txtBalance")->text(), "total");
    // Column 0 carries the row keys that these tests read, yet the user must not see it.
    QVERIFY(w->list()->isColumnHidden(0));

    // No click on OK follows: the typed letter by itself rebuilds the list.
    QTest::keyClicks(child<QLineEdit>(w, "txtSearch"), QStringLiteral("b"));
    QTEST(column(w->list(), 0), "typedKeys");
    QTest::mouseClick(child<QPushButton>(w, "cmdRefresh"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(w, "txtSearch")->text(), QString());
    QTEST(column(w->list(), 0), "keys");
    // A lone quote would break an SQL statement that had the search text pasted into it. The
    // search must take it as plain text, giving an empty list and no error box.
    QTest::keyClicks(child<QLineEdit>(w, "txtSearch"), QStringLiteral("'"));
    QCOMPARE(w->list()->topLevelItemCount(), 0);
    QVERIFY(boxes.shown().isEmpty());
}

// An empty side marks an account row, which opens the ledger; a group row names the side its
// window passes on, "D" for receivables and "C" for payables. Both Enter and Space are covered.
void TestOutstandingWindows::drillDown_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("side");
    QTest::newRow("account, Enter") << "frmOutstandingRecievable" << "402" << int(Qt::Key_Return)
                                    << "frmLedgerModify2" << "";
    QTest::newRow("group 16, Space, receivable") << "frmOutstandingReceivableGrouped" << "G 16" << int(Qt::Key_Space)
                                                 << "frmAccountsGroupDetails" << "D";
    QTest::newRow("group 17, Enter, payable") << "frmOutstandingPaybleGrouped" << "G 17" << int(Qt::Key_Return)
                                              << "frmAccountsGroupDetails" << "C";
    QTest::newRow("register group row") << "frmOutstandingRecievableRegisterClassic" << "G 60" << int(Qt::Key_Space)
                                        << "frmAccountsGroupDetails" << "D";
}

void TestOutstandingWindows::drillDown()
{
    QFETCH(QString, window);
    QFETCH(QString, key);
    QFETCH(int, keyCode);
    QFETCH(QString, opens);
    testing::MessageRecorder boxes;
    OutstandingWindowFrame* w = open(window);
    QVERIFY(w);
    w->OpenSelected(); // an empty list opens nothing
    // Also proves that the target window is not open beforehand, so finding it after the key press
    // means the key opened it.
    QVERIFY(!WindowRegistry::find(opens));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    const QList<QTreeWidgetItem*> found = w->list()->findItems(key, Qt::MatchExactly, 0);
    QVERIFY(!found.isEmpty());
    // The key acts on the current row, so the row is made current and the list given the focus
    // before the key is sent.
    w->list()->setCurrentItem(found.first());
    w->list()->setFocus();
    QTest::keyClick(w->list(), Qt::Key(keyCode));
    ChildWindow* target = WindowRegistry::find(opens);
    QVERIFY(target);
    QFETCH(QString, side);
    if (!side.isEmpty()) {
        // Group keys carry a two-character prefix, so "G 16" gives mid(2) = "16" and record 16.
        // Account keys are the bare id and are converted whole in the other branch.
        QCOMPARE(target->request().recordId, key.mid(2).toLongLong());
        QCOMPARE(target->request().extra.value(QStringLiteral("DC")).toString(), side);
        QCOMPARE(target->request().extra.value(QStringLiteral("ToDate")).toDate(), kOn);
    } else {
        QCOMPARE(target->request().recordId, key.toLongLong());
    }
    QVERIFY(boxes.shown().isEmpty());
}

// Initial columns; OK with 0 days back; typing after a change of the days
// and the date builds the columns of the new values without an error box.
void TestOutstandingWindows::registerColumnsAtEveryBuild()
{
    testing::MessageRecorder boxes;
    OutstandingWindowFrame* w = open(QStringLiteral("frmOutstandingRecievableRegister"));
    QVERIFY(w);
    // Before the first build the window shows a fixed set of captions, which differs from the
    // built ones. The extra parentheses around the list keep the preprocessor from splitting
    // QCOMPARE's arguments at the commas inside the braces.
    QCOMPARE(headers(w->list()), (QStringList{"Account ID", "Name", "Op. Balance", "Date", "Today's Dr.", "Total",
                                     "Today's Cr.", "Cl. Bal"}));
    QCOMPARE(child<QComboBox>(w, "cboDays")->currentText(), QStringLiteral("3"));
    child<QComboBox>(w, "cboDays")->setCurrentIndex(0);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    // With 0 days back there is a single date column, the chosen day, giving seven columns in all.
    QCOMPARE(headers(w->list()), (QStringList{"ID", "Name", "Op. Bal", "31-05", "Total", "Receipts", "Cl .Bal."}));
    QCOMPARE(column(w->list(), 0), (QStringList{"G 60", "401", "G 17", "402", "G 16"}));
    QCOMPARE(child<QLineEdit>(w, "txtBalance")->text(), QStringLiteral("1,200.75"));

    // Index 7 means 7 days back, and 7 June less 7 days is 31 May. The date columns therefore run
    // from 31-05 in column 3 to 07-06 in column 10, and with three columns before and three after
    // them the count is 14.
    child<QComboBox>(w, "cboDays")->setCurrentIndex(7);
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 6, 7));
    QTest::keyClicks(child<QLineEdit>(w, "txtSearch"), QStringLiteral("sundry d"));
    QCOMPARE(headers(w->list()).size(), 14);
    QCOMPARE(headers(w->list())[3], QStringLiteral("31-05"));
    QCOMPARE(column(w->list(), 0), (QStringList{"G 16", "404"})); // Late: 10.00 on 05-06
    // Five days after 31-05 is 05-06, so Late's journal falls in column 3 + 5 = 8.
    QCOMPARE(w->list()->topLevelItem(1)->text(8), QStringLiteral("10.00"));
    QVERIFY(boxes.shown().isEmpty());
}

// The print takes the date and days of the last build, not the pickers'.
void TestOutstandingWindows::printTakesTheLastBuild()
{
    testing::MessageRecorder boxes;
    for (const char* name : {"frmOutstandingRecievableRegisterClassic", "frmOutstandingPayble"}) {
        OutstandingWindowFrame* w = open(QString::fromLatin1(name));
        QVERIFY(w);
        QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
        // Looked up with findChild and not child(), because the plain payable window has no days
        // box and child() would end the run. The null pointer then also selects the expected text
        // without the days.
        QComboBox* days = w->findChild<QComboBox*>(QStringLiteral("cboDays"));
        if (days)
            days->setCurrentIndex(6);
        // Both pickers now differ from the build. The print must still say 31-05-2024, and for the
        // register 3 days, the value the days box had when OK was clicked.
        child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 4, 2));
        w->Print();
        const QString t17 = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT T17 FROM printouts.Printing")).toString();
        QCOMPARE(t17, days ? QStringLiteral("31-05-2024 FOR 3 DAYS BACK") : QStringLiteral("31-05-2024"));
    }
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestOutstandingWindows::failingBuildKeepsTheList()
{
    testing::MessageRecorder boxes;
    for (const char* name : {"frmOutstandingReceivableGrouped", "frmOutstandingRecievableRegister"}) {
        OutstandingWindowFrame* w = open(QString::fromLatin1(name));
        QVERIFY(w);
        QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
        const QStringList before = column(w->list(), 0);
        const QStringList captions = headers(w->list());
        QVERIFY(!before.isEmpty());
        // With the table renamed, the build's query fails. The name is put back straight after the
        // typing and before the checks, since a failed check returns from the function at once and
        // the second window needs the table for its own build.
        db::exec(db::CompanyDatabase, QStringLiteral("ALTER TABLE Tran RENAME TO TranAway"));
        QTest::keyClicks(child<QLineEdit>(w, "txtSearch"), QStringLiteral("s"));
        db::exec(db::CompanyDatabase, QStringLiteral("ALTER TABLE TranAway RENAME TO Tran"));
        // One letter starts one build, so exactly one error box is expected. The captions are
        // compared as well as the rows because a register rebuilds its columns with each build,
        // and a failure must not leave new columns over old rows.
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.lastText().endsWith(QLatin1String("Program vendor. ")));
        QCOMPARE(column(w->list(), 0), before);
        QCOMPARE(headers(w->list()), captions);
        boxes.clear();
    }
}

void TestOutstandingWindows::largeBooksBuiltOffTheGuiThread_data()
{
    QTest::addColumn<QString>("window");
    for (const char* w : {"frmOutstandingRecievable", "frmOutstandingPayble", "frmOutstandingReceivableGrouped",
             "frmOutstandingPaybleGrouped", "frmOutstandingRecievableRegister",
             "frmOutstandingRecievableRegisterClassic"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

// Over large books the list is built on a worker, the search box open for
// typing meanwhile: the rows, columns and sums are those of a build on the
// GUI thread, and a letter typed during a build lists for the search typed.
void TestOutstandingWindows::largeBooksBuiltOffTheGuiThread()
{
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    // These two entries change the balances by kOn: Bala goes to 200.25 + 1234.10 = 1434.35 debit,
    // and Anand to 1000.50 - 2345.20 = 1344.70 credit, which moves him to the payable side.
    journal(10, QStringLiteral("2024-05-10"), 402, QStringLiteral("Bala"),
        QStringLiteral("D"), 1234.10);
    journal(11, QStringLiteral("2024-05-11"), 401, QStringLiteral("Anand"),
        QStringLiteral("C"), 2345.20);
    OutstandingWindowFrame* w = open(window);
    QVERIFY(w);
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    auto* search = child<QLineEdit>(w, "txtSearch");
    // Takes a snapshot of captions, cells and read-only boxes such as the totals, so that two
    // builds can be compared in one step. The search box is left out because its text is input and
    // not a result.
    const auto shown = [w] {
        QStringList out = headers(w->list());
        for (int i = 0; i < w->list()->topLevelItemCount(); ++i)
            for (int c = 0; c < w->list()->columnCount(); ++c)
                out << w->list()->topLevelItem(i)->text(c);
        for (QLineEdit* box : w->findChildren<QLineEdit*>())
            if (box->objectName() != QLatin1String("txtSearch") && box->isReadOnly())
                out << box->objectName() + QLatin1Char('=') + box->text();
        return out;
    };
    build->setFrom(1000000); // at once
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    const QStringList whole = shown();
    QVERIFY(w->list()->topLevelItemCount() > 0);
    QTest::keyClicks(search, QStringLiteral("b"));
    const QStringList typed = shown();
    // Cleared while the threshold is still high, so a rebuild set off by this would finish at once
    // and not overlap the worker builds below.
    search->clear();

    build->setFrom(0); // every build on a worker
    // Emptied by hand so that the row count of 0 checked below shows that the worker has delivered
    // nothing yet. Rows left from the earlier build would hide that.
    w->list()->clear();
    {
        // While the hold lives the build cannot finish, which makes the state during a build
        // checkable without a race. It ends with the block, and only then can the wait for the
        // build succeed.
        testing::ReadHold hold;
        QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
        QVERIFY(build->isBuilding());
        QCOMPARE(w->list()->topLevelItemCount(), 0);
        for (const char* name : {"cmdOK", "cmdPrint", "cmdRefresh", "dtpToDate", "lv1"})
            QVERIFY2(!child<QWidget>(w, name)->isEnabled(), name);
        QVERIFY(search->isEnabled());
        QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
    }
    QTRY_VERIFY(!build->isBuilding());
    QCOMPARE(shown(), whole);
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    QVERIFY(w->list()->isEnabled());

    {
        testing::ReadHold hold;
        QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
        QVERIFY(build->isBuilding());
        // Typed while the build started by OK is still waiting. The final list must be the one for
        // "b", so the result of the earlier build must not be what stays on show.
        QTest::keyClicks(search, QStringLiteral("b"));
        QVERIFY(build->isBuilding());
    }
    QTRY_VERIFY(!build->isBuilding());
    // A superseded worker may still be running when isBuilding() turns false. Waiting for the
    // threads and then handling the queued events lets a late result arrive before the comparison,
    // where it would show as a difference.
    workthreads::waitForAll();
    QCoreApplication::processEvents();
    QCOMPARE(shown(), typed);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// The Q_OBJECT class is defined in this source file and not in a header, so the moc output has to
// be included here, after the class.
QTEST_MAIN(TestOutstandingWindows)
#include "tst_outstandingwindows.moc"
