// The bill sundry window: a sundry added with its account picked from the
// list, the refusals of Save, the held type and symbol and their options,
// the name check on leaving Name, and a used sundry kept on Delete.

#include "VoucherWindowFixtures.h"
#include "vouchers/windows/frmBillSundry.h"

#include <QRadioButton>

using namespace wfix;

namespace {

// Opens the window through the registry and waits until it is active, because the tests read and
// drive whatever widget has the focus. A failed activation gives a warning and the test goes on; a
// window of another class comes back as null from the cast.
frmBillSundry* openSundries()
{
    auto* w = qobject_cast<frmBillSundry*>(WindowRegistry::open(QStringLiteral("frmBillSundry"), OpenRequest{}));
    if (w && !activate(w))
        qWarning("window not active");
    return w;
}

// Looks a control up by class and object name. A missing one ends the whole run through qFatal, so
// callers use the result without a null check, unlike the pointers of Form, which may be null.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Reads one column of a sundry straight from the table. The column name is put into the SQL text
// because a placeholder can stand only for a value; the sundry's name is bound. Pass column names
// written in the test, not input.
QVariant stored(const QString& column, const QString& name)
{
    return db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT %1 FROM BillSundry WHERE BillSundryName = ?").arg(column), {name});
}

// Counts the rows in the database, so it tells what was really stored and not what the window
// lists. After init() the count is 1.
int sundryCount()
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM BillSundry")).toInt();
}

} // namespace

// Each test runs on a fresh company whose BillSundry table holds the single row Freight with id 5.
// Expected ids, counts and list contents in the tests follow from that row.
class TestFrmBillSundry : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The company comes first: the statements below run on its database.
        m_company = std::make_unique<WindowTestCompany>();
        // Empties the table so that Freight is the only row. The counts of 1 and the new id 6 in
        // the tests depend on this.
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM BillSundry"));
        // The id 5 makes the next one 6. The '+' and '%' are what must mark the additive and
        // percentage options when the row is loaded, and they differ from the '-' and '0' held
        // after clearing.
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO BillSundry (BillSundryID, BillSundryName, BillSundryType, Symbol, Percentage, "
                           "AccountID, AccountName, ApplyOn, IE) VALUES (5, 'Freight', '+', '%', 2, 302, 'Rent', "
                           "'ItemsTotal', 'I')"));
    }
    // QtTest runs this after a failed check too, so a window left open by one test does not reach
    // the next.
    void cleanup() { m_company.reset(); }

    void addWithPickedAccount();
    void saveRefusals_data();
    void saveRefusals();
    void heldTypeAndSymbol();
    void duplicateNameOnLeavingName();
    void duplicateNameStopsTheSave_data();
    void duplicateNameStopsTheSave();
    void usedSundryIsKept();

private:
    std::unique_ptr<WindowTestCompany> m_company;
};

// One button does both steps: the first click on cmdAdd begins an entry and turns its text to
// Save, the second stores it and turns the text back. In between, the keys walk the boxes in their
// order.
void TestFrmBillSundry::addWithPickedAccount()
{
    testing::MessageRecorder boxes;
    frmBillSundry* w = openSundries();
    auto* add = child<QPushButton>(w, "cmdAdd");
    add->click();
    QCOMPARE(add->text(), QStringLiteral("&Save"));
    QCOMPARE(child<QPushButton>(w, "cmdClose")->text(), QStringLiteral("&Cancel"));
    QCOMPARE(focusName(), QStringLiteral("txtBillSundryName"));
    type(QStringLiteral("Octroi"));
    // Return leaves Name and so runs its check; Octroi is not in the table, so the focus may go on
    // to the percentage.
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtPercentage"));
    // The box drops the letter as it is typed: "4.5x" leaves "4.5", which is stored as 4.5 below.
    type(QStringLiteral("4.5x"));
    QCOMPARE(child<QLineEdit>(w, "txtPercentage")->text(), QStringLiteral("4.5"));
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    type(QStringLiteral("Wag"));
    auto* list = child<QTreeWidget>(w, "lvwTemp");
    QVERIFY(list->isVisible());
    QCOMPARE(listColumn(list, 1), QStringList{QStringLiteral("Wages")});
    // Down moves from the box into the list and Return takes the row there. This choice fills
    // txtAccountID, which typing the name alone does not do.
    press(Qt::Key_Down);
    QCOMPARE(focusName(), QStringLiteral("lvwTemp"));
    press(Qt::Key_Return);
    QCOMPARE(child<QLineEdit>(w, "txtAccountID")->text(), QString::number(Wages));
    // The options are turned into the stored codes: subtractive becomes "-" and absolute amount
    // becomes "0", as read back below.
    child<QRadioButton>(w, "optSubtractive")->click();
    child<QRadioButton>(w, "optAbsoluteAmount")->click();
    add->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("New BillSundry has been Added."));
    QCOMPARE(add->text(), QStringLiteral("&Add"));
    QCOMPARE(stored(QStringLiteral("BillSundryID"), QStringLiteral("Octroi")).toLongLong(), qint64(6));
    QCOMPARE(stored(QStringLiteral("Percentage"), QStringLiteral("Octroi")).toDouble(), 4.5);
    QCOMPARE(stored(QStringLiteral("AccountID"), QStringLiteral("Octroi")).toLongLong(), qint64(Wages));
    QCOMPARE(stored(QStringLiteral("BillSundryType"), QStringLiteral("Octroi")).toString(), QStringLiteral("-"));
    QCOMPARE(stored(QStringLiteral("Symbol"), QStringLiteral("Octroi")).toString(), QStringLiteral("0"));
    // The test leaves both combo boxes alone, so these two are the values a new sundry gets when
    // the user chooses nothing there.
    QCOMPARE(stored(QStringLiteral("ApplyOn"), QStringLiteral("Octroi")).toString(), QStringLiteral("Net"));
    QCOMPARE(stored(QStringLiteral("IE"), QStringLiteral("Octroi")).toString(), QStringLiteral("E"));
    // The new row is listed last.
    QCOMPARE(listColumn(child<QTreeWidget>(w, "lv1"), 1), (QStringList{"Freight", "Octroi"}));
}

void TestFrmBillSundry::saveRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("message"); // empty: nothing shown
    QTest::newRow("no name") << "" << "Rent" << "Fill up Bill Sundry Name";
    QTest::newRow("no account") << "Cartage" << "" << "Fill up Account Name";
    // A name without an id from the list is no account. Save refuses it without a box, hence the
    // empty message, which matches a recorder that has nothing recorded.
    QTest::newRow("account typed, not picked") << "Cartage" << "Rent" << "";
}

void TestFrmBillSundry::saveRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, account);
    QFETCH(QString, message);
    testing::MessageRecorder boxes;
    frmBillSundry* w = openSundries();
    child<QPushButton>(w, "cmdAdd")->click();
    // The texts are set directly, so no account is chosen from the list and txtAccountID gets no
    // id, even in the rows that give "Rent".
    child<QLineEdit>(w, "txtBillSundryName")->setText(name);
    child<QLineEdit>(w, "txtAccountName")->setText(account);
    // Drops whatever was shown up to here, so that lastText() speaks of the Save click alone.
    boxes.clear();
    child<QPushButton>(w, "cmdAdd")->click();
    QCOMPARE(boxes.lastText(), message);
    // The button still reading Save shows that the entry goes on after the refusal; the count of 1
    // is the seeded row.
    QCOMPARE(child<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("&Save"));
    QCOMPARE(sundryCount(), 1);
}

// Follows the type and symbol boxes and their options through three states: just opened, a row
// loaded, and cleared after a cancel.
void TestFrmBillSundry::heldTypeAndSymbol()
{
    testing::MessageRecorder boxes;
    frmBillSundry* w = openSundries();
    auto* type = child<QLineEdit>(w, "txtBillSundryType");
    auto* symbol = child<QLineEdit>(w, "txtSymbol");
    // Right after opening no option is marked, and none is by Add.
    child<QPushButton>(w, "cmdAdd")->click();
    QVERIFY(!child<QRadioButton>(w, "optAdditive")->isChecked());
    QVERIFY(!child<QRadioButton>(w, "optSubtractive")->isChecked());
    QVERIFY(type->text().isEmpty());
    child<QPushButton>(w, "cmdClose")->click();

    // A loaded row marks its options; clearing holds "-" and "0".
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    // press() sends its key to the widget with the focus, so the list needs both a current row and
    // the focus before Space can load that row.
    lv1->setCurrentItem(lv1->topLevelItem(0));
    lv1->setFocus();
    press(Qt::Key_Space);
    QCOMPARE(focusName(), QStringLiteral("txtBillSundryName"));
    QVERIFY(child<QRadioButton>(w, "optAdditive")->isChecked());
    QVERIFY(child<QRadioButton>(w, "optPercentage")->isChecked());
    QCOMPARE(child<QComboBox>(w, "cboApplyOn")->currentText(), QStringLiteral("ItemsTotal"));
    QCOMPARE(child<QComboBox>(w, "cboIE")->currentText(), QStringLiteral("Inclusive"));
    // Add is off while a stored row is loaded.
    QVERIFY(!child<QPushButton>(w, "cmdAdd")->isEnabled());
    // With a row loaded this button cancels the entry and does not close the window. It asks
    // first, and the recorder's answer lets the cancel go through.
    child<QPushButton>(w, "cmdClose")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
    // Clearing replaces the loaded "+" and "%" and moves the marks to the opposite options.
    QCOMPARE(type->text(), QStringLiteral("-"));
    QCOMPARE(symbol->text(), QStringLiteral("0"));
    QVERIFY(child<QRadioButton>(w, "optSubtractive")->isChecked());
    QVERIFY(child<QRadioButton>(w, "optAbsoluteAmount")->isChecked());
}

// The name check ignores case: "FREIGHT" meets the stored Freight. Return shows the refusal and
// the focus stays in Name.
void TestFrmBillSundry::duplicateNameOnLeavingName()
{
    testing::MessageRecorder boxes;
    frmBillSundry* w = openSundries();
    child<QPushButton>(w, "cmdAdd")->click();
    type(QStringLiteral("FREIGHT"));
    press(Qt::Key_Return);
    QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
    QCOMPARE(focusName(), QStringLiteral("txtBillSundryName"));
}

void TestFrmBillSundry::duplicateNameStopsTheSave_data()
{
    QTest::addColumn<bool>("mouse"); // the click leaves Name (its check refuses first), or Name was left before
    QTest::newRow("mouse click from Name") << true;
    QTest::newRow("button pressed after leaving Name") << false;
}

void TestFrmBillSundry::duplicateNameStopsTheSave()
{
    QFETCH(bool, mouse);
    testing::MessageRecorder boxes;
    frmBillSundry* w = openSundries();
    auto* add = child<QPushButton>(w, "cmdAdd");
    add->click();
    // Gives the entry a valid account, so that the name is the only ground left for a refusal.
    child<QLineEdit>(w, "txtAccountID")->setText(QString::number(Wages));
    child<QLineEdit>(w, "txtAccountName")->setText(QStringLiteral("Wages"));
    child<QLineEdit>(w, "txtBillSundryName")->setFocus();
    type(QStringLiteral("freight"));
    if (mouse) {
        // A real mouse click moves the focus to the button before pressing it, so the check on
        // leaving Name and the check of Save could both speak. Only one box may appear.
        QTest::mouseClick(add, Qt::LeftButton);
    } else {
        // Another user adds the name after it was checked on leaving Name.
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE BillSundry SET BillSundryName = 'Cartage'"));
        // The table holds Cartage at this moment, so "freight" passes the check on leaving the
        // box.
        press(Qt::Key_Return);
        // With Freight back, the name is taken again and only the check made by Save itself can
        // find it.
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE BillSundry SET BillSundryName = 'Freight'"));
        QVERIFY(boxes.shown().isEmpty());
        add->click();
    }
    // Refused once, with the name box to correct; nothing stored.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
    QCOMPARE(add->text(), QStringLiteral("&Save"));
    QCOMPARE(focusName(), QStringLiteral("txtBillSundryName"));
    QCOMPARE(sundryCount(), 1);
}

void TestFrmBillSundry::usedSundryIsKept()
{
    testing::MessageRecorder boxes;
    // Ties the seeded sundry 5 to a voucher number. No such voucher is added: the row in this
    // table is enough to count as use.
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO BillSundryTransaction (VoucherID, BillSundryID) VALUES (9, 5)"));
    frmBillSundry* w = openSundries();
    // Nothing is loaded yet, so Delete has no sundry to work on and says so before the question of
    // use arises.
    child<QPushButton>(w, "cmdDelete")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("No BillSundry to Delete."));
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    lv1->setCurrentItem(lv1->topLevelItem(0));
    lv1->setFocus();
    // Space loads Freight; now Delete has an id to look for in the transactions, and the row must
    // survive.
    press(Qt::Key_Space);
    child<QPushButton>(w, "cmdDelete")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("This master has been used in transaction and can not be deleted"));
    QCOMPARE(sundryCount(), 1);
}

QTEST_MAIN(TestFrmBillSundry)
#include "tst_frmbillsundry.moc"
