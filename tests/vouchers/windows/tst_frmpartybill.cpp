// The salesman bill window: a bill made from the keys and buttons, the
// refusals of its main button and of "&OK", the salesman list refreshed
// without losing the choice, the printout of the stored salesman, and the
// states of the buttons.

#include "VoucherWindowFixtures.h"
#include "vouchers/windows/frmPartyBill.h"

#include <QGroupBox>

using namespace wfix;

namespace {

// Account ids of the two salesmen. The underlying type is fixed as qint64 to match the window's
// ids, yet the tests still write qint64(Ramesh) where a QVariant or QCOMPARE needs the plain
// integer type.
enum : qint64 { Ramesh = 501, Suresh = 502 };

// Opens the window through the registry, as a blank one for id 0 or on the stored bill with that
// key. The result is null if the registry gives back nothing or another kind of window.
frmPartyBill* openBill(qint64 voucherId = 0)
{
    OpenRequest r;
    r.entryMode = voucherId ? 1 : 0;
    r.recordId = voucherId;
    auto* w = qobject_cast<frmPartyBill*>(WindowRegistry::open(QStringLiteral("frmPartyBill"), r));
    // Failing to become active only warns, so tests that don't depend on focus can still pass.
    // Those that read focusName() need the active window, since Qt reports a focus widget only for
    // that one.
    if (w && !activate(w))
        qWarning("window not active");
    return w;
}

// Finds a control at any depth by object name and type together, so a control of the right name
// but another class also counts as absent. qFatal ends the whole test program, which lets callers
// use the pointer without a null check.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Selects by the account id kept as item data, not by row, so the order of the list doesn't
// matter. An id that isn't listed gives row -1, which leaves no salesman chosen instead of failing
// here.
void chooseSalesman(QWidget* w, qint64 id)
{
    auto* cbo = child<QComboBox>(w, "cboAccountName");
    cbo->setCurrentIndex(cbo->findData(id));
}

// A salesman's bill No. 1 for April, stored as the window stores it.
salesmanbills::SavedBill storeAprilBill(qint64 salesman, const QString& name)
{
    // Goes straight to the storing functions with no window involved, so a test can have a bill in
    // place before opening one, or act as a second clerk while one is open. The number 1 is only
    // what is asked for; the number really given comes back in the result.
    salesmanbills::SalesmanBill bill;
    bill.vchNo = 1;
    bill.date = QDate(2024, 4, 30);
    bill.from = QDate(2024, 4, 1);
    bill.to = QDate(2024, 4, 30);
    bill.salesmanId = salesman;
    bill.salesmanName = name;
    bill.lines = salesmanbills::BuildCommissionList(salesman, bill.from, bill.to);
    return salesmanbills::SaveSalesmanBill(bill);
}

// Ramesh's bill for April; its key.
qint64 storeAprilBillOfRamesh()
{
    return storeAprilBill(Ramesh, QStringLiteral("Ramesh")).voucherId;
}

// Counts salesman bills of every salesman, including rows a test inserts by SQL, so the expected
// count has to take in those too.
int billCount()
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType = 'Salesman Bill'"))
        .toInt();
}

} // namespace

// Qt Test runs the private slots as tests, but treats init, cleanup and names ending in _data
// specially: init and cleanup surround each test and each data row, and a _data slot supplies the
// rows of the test it is named after.
class TestFrmPartyBill : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A new company for each run keeps bill numbers and counts predictable: the first bill
        // proposed is number 1 and billCount() starts at 0. It has to exist before the accounts,
        // cases and receipts below are added.
        m_company = std::make_unique<WindowTestCompany>();
        // The salesmen, among the creditors; a case of each, and two
        // receipts of Ramesh's case.
        vfix::addAccount(Ramesh, QStringLiteral("Ramesh"), 17, 100, QStringLiteral("C"));
        vfix::addAccount(Suresh, QStringLiteral("Suresh"), 17);
        vfix::addSalesmanCase(100, QStringLiteral("C100"), qint64(Ramesh), 5, 150, 200);
        vfix::addSalesmanCase(101, QStringLiteral("C101"), qint64(Suresh), 4, 100, 100);
        // The receipt dates matter to the tests: 10 and 20 April lie on either side of the 15th,
        // where several tests cut the period. Suresh has a case but no receipt.
        vfix::addInstallmentReceipt(1001, 1, 100, QStringLiteral("C100"), qint64(Ramesh), QStringLiteral("2024-04-10"), 2,
            1000, 500);
        vfix::addInstallmentReceipt(1002, 2, 100, QStringLiteral("C100"), qint64(Ramesh), QStringLiteral("2024-04-20"), 1,
            1000, 1000);
    }
    void cleanup() { m_company.reset(); }

    void billMadeFromTheWindow();
    void mainButtonRefusals_data();
    void mainButtonRefusals();
    void periodAlreadyBilled();
    void listFollowsSalesmanAndPeriod_data();
    void listFollowsSalesmanAndPeriod();
    void saveRefusedWhenThePeriodWasBilledMeanwhile();
    void numberTakenMeanwhileIsSaid();
    void storedBillRebuiltForItsOwnPeriod();
    void refreshedListKeepsTheChoice();
    void printUsesTheStoredSalesman();
    void cancelReturnsToNew();
    void viewedBillCancelsWithoutAQuestion();
    void salesmanListOpensOnlyWhenAsked();

private:
    // Held from init() to cleanup(), so the company outlives everything local to a test, including
    // its message recorder.
    std::unique_ptr<WindowTestCompany> m_company;
};

void TestFrmPartyBill::billMadeFromTheWindow()
{
    // Created before the window opens, so that message boxes are caught from the start and the
    // test can read their text.
    testing::MessageRecorder boxes;
    frmPartyBill* w = openBill();
    QVERIFY(w);
    auto* cmdNew = child<QPushButton>(w, "cmdNew");
    // Until "&New" is pressed the entry fields are locked, and with no bill stored there is
    // nothing to browse to either.
    QVERIFY(!child<QGroupBox>(w, "fraParty")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "cmdFirst")->isEnabled());
    cmdNew->click();
    QCOMPARE(cmdNew->text(), QStringLiteral("&Save"));
    QCOMPARE(child<QLineEdit>(w, "txtVchNo")->text(), QStringLiteral("1"));
    QCOMPARE(child<QComboBox>(w, "cboAccountName")->count(), 2);
    // Set before the salesman is chosen because the period proposed below ends on this date, 30
    // April. Its start, 10 April, is the date of Ramesh's first receipt.
    child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 4, 30));

    // Tab in the salesman box shows his balance and proposes the period.
    auto* cbo = child<QComboBox>(w, "cboAccountName");
    chooseSalesman(w, Ramesh);
    cbo->setFocus();
    // The balance and the proposed period appear when the box is left by key, so choosing the
    // salesman in code is not enough. The 100.00 Cr. is his opening balance from init().
    QTest::keyClick(cbo, Qt::Key_Tab);
    QCOMPARE(child<QLabel>(w, "lblOPBal")->text(), QStringLiteral("(Bal. = Rs. 100.00 Cr.)"));
    QCOMPARE(child<QDateEdit>(w, "dtpFromDate")->date(), QDate(2024, 4, 10));
    QCOMPARE(child<QDateEdit>(w, "dtpToDate")->date(), QDate(2024, 4, 30));

    auto* ok = child<QPushButton>(w, "cmdOK");
    QVERIFY(ok->isEnabled());
    ok->click();
    // Once the list is built "&OK" is disabled; listFollowsSalesmanAndPeriod checks that a change
    // of salesman or period enables it again.
    QVERIFY(!ok->isEnabled());
    // The figures check each other: receipts of 500.00 and 1,000.00 make 1,500.00, and commissions
    // of 5.00 and 7.50 make 12.50, which is 5 percent of the 250.00 hire charges.
    QCOMPARE(listColumn(child<QTreeWidget>(w, "LV1"), 10), (QStringList{"5.00", "7.50"}));
    // Amounts read grouped, in the list and the totals.
    QCOMPARE(listColumn(child<QTreeWidget>(w, "LV1"), 7), (QStringList{"500.00", "1,000.00"}));
    QCOMPARE(child<QLabel>(w, "lblReceiptAmt")->text(), QStringLiteral("1,500.00"));
    QCOMPARE(child<QLineEdit>(w, "txtTotalAmount")->text(), QStringLiteral("12.50"));
    QCOMPARE(child<QLabel>(w, "lblHireCharges")->text(), QStringLiteral("250.00"));

    // F2 works in two steps: from a field it only moves the focus to the main button, and pressed
    // there it saves. Starting in the narration makes the first step visible.
    child<QLineEdit>(w, "txtLongNarration")->setFocus();
    press(Qt::Key_F2);
    QCOMPARE(focusName(), QStringLiteral("cmdNew"));
    press(Qt::Key_F2);
    QCOMPARE(boxes.lastText(), QStringLiteral("Bill Transaction Saved"));
    QCOMPARE(cmdNew->text(), QStringLiteral("&New"));
    // A save empties the form and goes back to "&New", while the browse buttons become usable
    // because a bill now exists.
    QCOMPARE(child<QTreeWidget>(w, "LV1")->topLevelItemCount(), 0);
    QVERIFY(child<QPushButton>(w, "cmdFirst")->isEnabled());
    QCOMPARE(billCount(), 1);

    // Browsing brings it back as stored.
    child<QPushButton>(w, "cmdLast")->click();
    QCOMPARE(cmdNew->text(), QStringLiteral("&Update"));
    QCOMPARE(cbo->currentData().toLongLong(), qint64(Ramesh));
    QCOMPARE(listColumn(child<QTreeWidget>(w, "LV1"), 7), (QStringList{"500.00", "1,000.00"}));
    QCOMPARE(child<QLineEdit>(w, "txtTotalAmount")->text(), QStringLiteral("12.50"));
    QVERIFY(child<QPushButton>(w, "cmdDelete")->isEnabled());
    // Going past the last bill gives a message and leaves the shown bill loaded, so the delete
    // that follows still acts on it.
    child<QPushButton>(w, "cmdNext")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("No More Records"));
    QCOMPARE(cmdNew->text(), QStringLiteral("&Update"));
    child<QPushButton>(w, "cmdDelete")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Voucher Deleted."));
    QCOMPARE(billCount(), 0);
}

// The first two rows each leave out one thing a bill needs, and the third has both but a date one
// day past the year's end, 31-03-2025. The message is compared whole, including its carriage
// return.
void TestFrmPartyBill::mainButtonRefusals_data()
{
    QTest::addColumn<bool>("salesman");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("message");
    QTest::newRow("no salesman") << false << true << QDate(2024, 4, 30) << "Party Name is not Valid";
    QTest::newRow("no lines") << true << false << QDate(2024, 4, 30) << "No Items to Save";
    QTest::newRow("outside the year")
        << true << true << QDate(2025, 4, 1)
        << "The selected Date does not fall within current Financial Year Limits.\r"
           "Date must be within 01-04-2024 and 31-03-2025";
}

void TestFrmPartyBill::mainButtonRefusals()
{
    QFETCH(bool, salesman);
    QFETCH(bool, lines);
    QFETCH(QDate, date);
    QFETCH(QString, message);
    testing::MessageRecorder boxes;
    frmPartyBill* w = openBill();
    auto* cmdNew = child<QPushButton>(w, "cmdNew");
    cmdNew->click();
    chooseSalesman(w, Ramesh);
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 4, 30));
    // The list is built while a salesman is still chosen, and the choice is cleared only
    // afterwards, so the "no salesman" row gets as far as the main button.
    if (lines)
        child<QPushButton>(w, "cmdOK")->click();
    if (!salesman)
        child<QComboBox>(w, "cboAccountName")->setCurrentIndex(-1);
    auto* dtpDate = child<QDateEdit>(w, "dtpDate");
    // A date edit holds its value within its maximum. Raising the limit lets 1 April 2025 stand in
    // the box, so that the refusal comes from the main button's own check.
    dtpDate->setMaximumDate(QDate(2025, 12, 31));
    dtpDate->setDate(date);
    cmdNew->click();
    QCOMPARE(boxes.lastText(), message);
    // A refusal keeps the window in entry, still showing "&Save", so the clerk can correct the
    // bill; nothing is stored.
    QCOMPARE(cmdNew->text(), QStringLiteral("&Save"));
    QCOMPARE(billCount(), 0);
}

void TestFrmPartyBill::periodAlreadyBilled()
{
    testing::MessageRecorder boxes;
    // The earlier bill is written by SQL with only the columns the test needs. OD1 and OD2 hold
    // the first and last day of its period, here 1 to 20 April.
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, AccountID, AccountName, OD1, OD2) "
                       "VALUES (50, 'Salesman Bill', 4, '2024-04-21', ?, 'Ramesh', '2024-04-01', '2024-04-20')"),
        {qint64(Ramesh)});
    frmPartyBill* w = openBill();
    child<QPushButton>(w, "cmdNew")->click();
    chooseSalesman(w, Ramesh);
    // Inside the stored period at both ends: refused, the list left alone.
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 4, 5));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 4, 15));
    child<QPushButton>(w, "cmdOK")->click();
    // Only the start of the message is compared, enough to show that it names the number and date
    // of the bill in the way.
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Bill No.:  4 Dated: 21-04-2024")));
    QCOMPARE(focusName(), QStringLiteral("dtpFromDate"));
    QCOMPARE(child<QTreeWidget>(w, "LV1")->topLevelItemCount(), 0);
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    // From the day after its end only the later receipts are listed.
    boxes.clear();
    // The 21st is the first free day, as the stored period includes its last day, the 20th. Both
    // receipts are dated earlier, so the list comes out empty, and an empty list brings no message
    // from "&OK".
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 4, 21));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 4, 30));
    child<QPushButton>(w, "cmdOK")->click();
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(child<QTreeWidget>(w, "LV1")->topLevelItemCount(), 0);
}

void TestFrmPartyBill::listFollowsSalesmanAndPeriod_data()
{
    // Each row holds the object name of a control, which the test compares to decide what to
    // change.
    QTest::addColumn<QString>("change"); // the box changed after "&OK"
    QTest::newRow("salesman") << "cboAccountName";
    QTest::newRow("start of the period") << "dtpFromDate";
    QTest::newRow("end of the period") << "dtpToDate";
}

void TestFrmPartyBill::listFollowsSalesmanAndPeriod()
{
    QFETCH(QString, change);
    testing::MessageRecorder boxes;
    frmPartyBill* w = openBill();
    auto* cmdNew = child<QPushButton>(w, "cmdNew");
    cmdNew->click();
    chooseSalesman(w, Ramesh);
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 4, 30));
    auto* ok = child<QPushButton>(w, "cmdOK");
    ok->click();
    auto* list = child<QTreeWidget>(w, "LV1");
    QCOMPARE(list->topLevelItemCount(), 2);

    // Each branch sets a value that differs from the one in the box, because Qt's change signals
    // are not sent when the same value is set again.
    if (change == QLatin1String("cboAccountName"))
        chooseSalesman(w, Suresh);
    else if (change == QLatin1String("dtpFromDate"))
        child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 4, 15));
    else
        child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 4, 15));
    // The list of the former choice is gone with its totals; "&OK" builds anew.
    QCOMPARE(list->topLevelItemCount(), 0);
    // The total goes blank rather than to 0.00, so it can't be mistaken for a computed result.
    QCOMPARE(child<QLineEdit>(w, "txtTotalAmount")->text(), QString());
    QVERIFY(ok->isEnabled());
    // Changing a choice doesn't rebuild the list by itself: saving now is refused for want of
    // lines until "&OK" is pressed again.
    cmdNew->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("No Items to Save"));
    QCOMPARE(billCount(), 0);
}

// The period is checked a second time at the save, since the check made by "&OK" may be out of
// date by then. Here the stored period, 15 to 25 April, lies inside the new one of 1 to 30 April,
// the reverse of periodAlreadyBilled.
void TestFrmPartyBill::saveRefusedWhenThePeriodWasBilledMeanwhile()
{
    testing::MessageRecorder boxes;
    frmPartyBill* w = openBill();
    auto* cmdNew = child<QPushButton>(w, "cmdNew");
    cmdNew->click();
    child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 4, 30));
    chooseSalesman(w, Ramesh);
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 4, 30));
    child<QPushButton>(w, "cmdOK")->click();
    // Another user bills the second half of the month before this Save.
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, AccountID, AccountName, OD1, OD2) "
                       "VALUES (50, 'Salesman Bill', 4, '2024-04-26', ?, 'Ramesh', '2024-04-15', '2024-04-25')"),
        {qint64(Ramesh)});
    cmdNew->click();
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Bill No.:  4 Dated: 26-04-2024")));
    QCOMPARE(cmdNew->text(), QStringLiteral("&Save"));
    // The two lines stay in the list and the focus goes to the start of the period. The single
    // bill counted is the other user's.
    QCOMPARE(child<QTreeWidget>(w, "LV1")->topLevelItemCount(), 2);
    QCOMPARE(focusName(), QStringLiteral("dtpFromDate"));
    QCOMPARE(billCount(), 1);
}

// Another clerk bills another salesman under the number this window
// proposed: the save takes the series' next and says so.
void TestFrmPartyBill::numberTakenMeanwhileIsSaid()
{
    testing::MessageRecorder boxes;
    frmPartyBill* w = openBill();
    auto* cmdNew = child<QPushButton>(w, "cmdNew");
    cmdNew->click();
    QCOMPARE(child<QLineEdit>(w, "txtVchNo")->text(), QStringLiteral("1"));
    child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 4, 30));
    chooseSalesman(w, Ramesh);
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 4, 1));
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 4, 30));
    child<QPushButton>(w, "cmdOK")->click();

    // Suresh is used so that only the number clashes; a second bill of Ramesh for April would be
    // refused for its period instead. The returned number is checked because the test rests on 1
    // being taken before the window saves.
    QCOMPARE(storeAprilBill(Suresh, QStringLiteral("Suresh")).vchNo, 1.0);

    cmdNew->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Bill Transaction Saved as number 2"));
    QCOMPARE(billCount(), 2);
    // Reads the stored row as well, so the number in the message is known to be the one the bill
    // really carries.
    QCOMPARE(db::scalar(db::CompanyDatabase,
                 QStringLiteral("SELECT VchNo FROM Voucher WHERE TransactionType = 'Salesman Bill' AND AccountID = ?"),
                 {qint64(Ramesh)})
                 .toInt(),
        2);
}

void TestFrmPartyBill::storedBillRebuiltForItsOwnPeriod()
{
    testing::MessageRecorder boxes;
    const qint64 id = storeAprilBillOfRamesh();
    // Opening with a key loads the bill for editing, its list already filled without "&OK".
    frmPartyBill* w = openBill(id);
    auto* list = child<QTreeWidget>(w, "LV1");
    QCOMPARE(list->topLevelItemCount(), 2);
    // Shortened to the first half: the bill's own period does not refuse it.
    child<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 4, 15));
    QCOMPARE(list->topLevelItemCount(), 0);
    child<QPushButton>(w, "cmdOK")->click();
    QVERIFY(boxes.shown().isEmpty());
    // Column 0 carries the receipt's voucher id. With the period ending on 15 April, receipt 1002
    // of the 20th drops out and 1001 of the 10th remains.
    QCOMPARE(listColumn(list, 0), QStringList{QStringLiteral("1001")});
    child<QPushButton>(w, "cmdNew")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Bill Transaction Saved"));
    QCOMPARE(billCount(), 1);
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT OD2 FROM Voucher WHERE VoucherID = ?"), {id}).toString(),
        QStringLiteral("2024-04-15"));
    // An update has to replace the old lines, not add to them: had the line for 1002 stayed
    // behind, the joined ids would hold it beside 1001. The count of one bill above shows that no
    // second voucher was made.
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT group_concat(SaleTypeID) FROM [Transaction] WHERE VoucherID = ?"),
                 {id}).toString(),
        QStringLiteral("1001"));
}

void TestFrmPartyBill::refreshedListKeepsTheChoice()
{
    testing::MessageRecorder boxes;
    frmPartyBill* w = openBill();
    child<QPushButton>(w, "cmdNew")->click();
    auto* cbo = child<QComboBox>(w, "cboAccountName");
    chooseSalesman(w, Suresh);
    QTest::keyClick(cbo, Qt::Key_F5); // any key in the box marks the list for a refill
    // Added while the window is open, so the box can learn of Anil only through the refill.
    vfix::addAccount(503, QStringLiteral("Anil"), 17);
    vfix::addSalesmanCase(102, QStringLiteral("C102"), 503, 5, 100, 100);
    w->RefreshSalesmen();
    QCOMPARE(cbo->count(), 3);
    // Compared by account id and not by row, since a new name in the list can move Suresh to
    // another position.
    QCOMPARE(cbo->currentData().toLongLong(), qint64(Suresh));
}

void TestFrmPartyBill::printUsesTheStoredSalesman()
{
    testing::MessageRecorder boxes;
    const qint64 id = storeAprilBillOfRamesh();
    frmPartyBill* w = openBill(id);
    QVERIFY(w);
    QCOMPARE(child<QPushButton>(w, "cmdNew")->text(), QStringLiteral("&Update"));
    // This choice is never saved, so the box and the stored bill disagree when printing starts;
    // every expected value below belongs to Ramesh.
    chooseSalesman(w, Suresh);
    child<QPushButton>(w, "cmdPrint")->click();
    QCOMPARE(boxes.shown().value(0).text, QStringLiteral("Do you want to Print Bill"));
    // Two rows are written to Printing, matching the bill's two lines, and both carry the stored
    // name. This table is in the companies database, not in that of the single company.
    QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT group_concat(T1) FROM Printing")).toString(),
        QStringLiteral("Ramesh,Ramesh"));
    // Ramesh's opening credit of 100.00 plus the bill's commission of 12.50 gives 112.50, with
    // credit shown as negative.
    QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT T35 FROM Printing")).toString(),
        QStringLiteral("-112.50"));
}

void TestFrmPartyBill::cancelReturnsToNew()
{
    testing::MessageRecorder boxes;
    frmPartyBill* w = openBill();
    auto* cmdNew = child<QPushButton>(w, "cmdNew");
    cmdNew->click();
    QVERIFY(w->hasEntryInProgress());
    // The No serves for one question only. The first click on the close button therefore leaves
    // the entry as it was, while the second gets the recorder's usual answer and cancels it.
    boxes.answer(msg::Answer::No);
    child<QPushButton>(w, "cmdClose")->click();
    QCOMPARE(cmdNew->text(), QStringLiteral("&Save"));
    child<QPushButton>(w, "cmdClose")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
    QCOMPARE(cmdNew->text(), QStringLiteral("&New"));
    QVERIFY(!child<QGroupBox>(w, "fraParty")->isEnabled());
    QVERIFY(child<QPushButton>(w, "cmdFirst")->isEnabled());
    // During an entry the close button gives up the entry, not the window, which is still
    // registered afterwards.
    QVERIFY(WindowRegistry::find(QStringLiteral("frmPartyBill")));
}

// A stored bill only looked at is left without a question; a change to it
// is still asked about.
void TestFrmPartyBill::viewedBillCancelsWithoutAQuestion()
{
    testing::MessageRecorder boxes;
    const qint64 id = storeAprilBillOfRamesh();
    frmPartyBill* w = openBill(id);
    QVERIFY(w);
    auto* cmdNew = child<QPushButton>(w, "cmdNew");
    auto* narration = child<QLineEdit>(w, "txtLongNarration");
    QCOMPARE(cmdNew->text(), QStringLiteral("&Update"));
    QVERIFY(!w->hasEntryInProgress());
    // Kept so that the field can be put back later to exactly what the bill was opened with.
    const QString stored = narration->text();
    narration->setFocus();
    QTest::keyClicks(narration, QStringLiteral(" paid"));
    QVERIFY(w->hasEntryInProgress());
    // Answering No keeps both the bill and the typed words, so the next part starts from a changed
    // bill.
    boxes.answer(msg::Answer::No);
    QTest::mouseClick(child<QPushButton>(w, "cmdClose"), Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
    QCOMPARE(cmdNew->text(), QStringLiteral("&Update"));

    // Back as it was opened: only looked at.
    boxes.clear();
    // Restoring the text is enough to end the state of being in progress, so that state depends on
    // the present contents and not on whether anything was ever typed.
    narration->setText(stored);
    QVERIFY(!w->hasEntryInProgress());
    QTest::mouseClick(child<QPushButton>(w, "cmdClose"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    QCOMPARE(cmdNew->text(), QStringLiteral("&New"));
}

void TestFrmPartyBill::salesmanListOpensOnlyWhenAsked()
{
    testing::MessageRecorder boxes;
    frmPartyBill* w = openBill();
    QVERIFY(w);
    child<QPushButton>(w, "cmdNew")->click();
    auto* cbo = child<QComboBox>(w, "cboAccountName");
    auto* vchNo = child<QLineEdit>(w, "txtVchNo");
    auto* narration = child<QLineEdit>(w, "txtLongNarration");
    vchNo->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("cboAccountName"));
    // Lets queued events run first, so that a list opened with a delay after the focus change
    // would be noticed by the checks below.
    QCoreApplication::processEvents();
    // Reached by Tab: the list stays closed and no salesman is chosen for the clerk.
    QVERIFY(!cbo->view()->isVisible());
    QCOMPARE(cbo->currentIndex(), -1);
    // A click elsewhere goes where it was aimed, and the typing with it.
    QTest::mouseClick(narration, Qt::LeftButton, {}, narration->rect().center());
    QCoreApplication::processEvents();
    QCOMPARE(focusName(), QStringLiteral("txtLongNarration"));
    // The keys go to whichever widget has the focus, not to the narration by name; otherwise the
    // text would arrive there even if the salesman box had kept the focus.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("April"));
    QCOMPARE(narration->text(), QStringLiteral("April"));
    QCOMPARE(cbo->currentIndex(), -1);
    // Alt+Down opens it.
    cbo->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Down, Qt::AltModifier);
    QCoreApplication::processEvents();
    QVERIFY(cbo->view()->isVisible());
    // Closed again so that the open popup doesn't hold on to keyboard and mouse input after the
    // test.
    cbo->hidePopup();
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFrmPartyBill)
#include "tst_frmpartybill.moc"
