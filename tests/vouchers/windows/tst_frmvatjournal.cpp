// The VAT journal window: an entry typed from the keys and buttons, saved,
// browsed, changed and deleted; the refusals of Add Item and of the date;
// a line taken back and removed; a stored date outside the session shown as
// it is.

#include "VoucherWindowFixtures.h"
#include "vouchers/windows/frmVatJournal.h"

#include <QGroupBox>
#include <QPointer>

using namespace wfix;

namespace {

// The request is left at its defaults, so the window opens on no entry. Tests reach stored entries
// through the browse buttons instead.
frmVatJournal* openJournal()
{
    auto* w = qobject_cast<frmVatJournal*>(WindowRegistry::open(QStringLiteral("frmVatJournal"), OpenRequest{}));
    if (w && !activate(w))
        qWarning("window not active");
    return w;
}

// Unlike a lookup that may return null, a missing control stops the program here, so the results
// are used unchecked.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

QPushButton* button(QWidget* w, const char* name)
{
    return child<QPushButton>(w, name);
}

// Chooses the direction and the on-account-of text, types amount and
// description with the keys and presses Add Item.
void addTyped(QWidget* w, int tax, const QString& onAccountOf, const QString& amount, const QString& description)
{
    // An index of -1 leaves no direction chosen, which the refusal test uses. The on-account-of
    // box also takes text that is not in its list, such as "Typed reason".
    child<QComboBox>(w, "cboTax")->setCurrentIndex(tax);
    child<QComboBox>(w, "cboOnAccountOf")->setCurrentText(onAccountOf);
    auto* txtAmount = child<QLineEdit>(w, "txtAmount");
    txtAmount->setFocus();
    // The text is typed key by key so that the box can turn characters away; setText() would pass
    // its input checks by. The keys add to what is there, so the box is expected to be empty.
    QTest::keyClicks(txtAmount, amount);
    auto* txtDescription = child<QLineEdit>(w, "txtDescription");
    txtDescription->setFocus();
    QTest::keyClicks(txtDescription, description);
    button(w, "cmdAddItemDr")->click();
}

// Counts lines, not entries: an entry of two lines makes two rows with the same VatID. The
// condition, when given, must bring its own WHERE.
int rows(const QString& where = {})
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM VatJournal ") + where).toInt();
}

} // namespace

class TestFrmVatJournal : public QObject {
    Q_OBJECT
private slots:
    void init() { m_company = std::make_unique<WindowTestCompany>(); }
    void cleanup() { m_company.reset(); }

    void entryTypedSavedBrowsedAndUpdated();
    // Qt Test pairs this with addItemRefusals by its name and runs that test once for each row.
    void addItemRefusals_data();
    void addItemRefusals();
    void lineTakenBackAndRemoved();
    void lineTakenBackIsSaved();
    void dateOutsideTheYearKeepsTheEntry();
    void emptyListSavesNothing();
    void storedDateOutsideTheSessionShownAsItIs();
    void deleteAndCancel();

private:
    std::unique_ptr<WindowTestCompany> m_company;
};

void TestFrmVatJournal::entryTypedSavedBrowsedAndUpdated()
{
    testing::MessageRecorder boxes;
    frmVatJournal* w = openJournal();
    QVERIFY(w);
    QVERIFY(!child<QGroupBox>(w, "fraDr")->isEnabled());
    button(w, "cmdNew")->click();
    QCOMPARE(button(w, "cmdNew")->text(), QStringLiteral("&Save"));
    QCOMPARE(button(w, "cmdClose")->text(), QStringLiteral("&Cancel"));
    QVERIFY(!button(w, "cmdFirst")->isEnabled());
    child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 7, 15));

    // Both typed texts hold characters the boxes turn away: "1x00" arrives as 100, and "Brought
    // [in]" loses its brackets.
    addTyped(w, 0, vatjournal::OnAccountOfTexts().at(0), QStringLiteral("1x00"), QStringLiteral("Brought [in]"));
    // The amount box takes no third decimal: "3.456" typed holds 3.45.
    addTyped(w, 1, QStringLiteral("Typed reason"), QStringLiteral("3.456"), QStringLiteral("Less"));
    auto* list = child<QTreeWidget>(w, "LVDr");
    QCOMPARE(listColumn(list, 2), (QStringList{"100", "3.45"}));
    QCOMPARE(listColumn(list, 3), (QStringList{"Brought in", "Less"}));
    // The total is the plain sum of the amounts, 100 + 3.45, although the second line is a
    // decrease.
    QCOMPARE(child<QLineEdit>(w, "txtTotalDrAmount")->text(), QStringLiteral("103.45"));
    QCOMPARE(child<QComboBox>(w, "cboTax")->currentText(), QStringLiteral("Tax Decreased")); // choices stay
    QVERIFY(child<QLineEdit>(w, "txtAmount")->text().isEmpty());

    button(w, "cmdNew")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Transaction Saved"));
    // Both lines share one key and one date; the key 1 is the first in a fresh company.
    QCOMPARE(rows(QStringLiteral("WHERE VatID = 1 AND Date = '2024-07-15'")), 2);
    QCOMPARE(button(w, "cmdNew")->text(), QStringLiteral("&New"));
    QCOMPARE(list->topLevelItemCount(), 0);

    button(w, "cmdFirst")->click();
    QCOMPARE(button(w, "cmdNew")->text(), QStringLiteral("&Update"));
    QVERIFY(button(w, "cmdDelete")->isEnabled());
    // The stored entry comes back with its lines in the order they were added, the free text
    // included.
    QCOMPARE(listColumn(list, 1), (QStringList{vatjournal::OnAccountOfTexts().at(0), "Typed reason"}));
    QCOMPARE(child<QLineEdit>(w, "txtTotalDrAmount")->text(), QStringLiteral("103.45"));

    // Update rewrites the entry under its key and closes the window.
    QPointer<frmVatJournal> alive(w);
    // The first line is removed, so "Typed reason" should be the one row left after the update.
    list->setCurrentItem(list->topLevelItem(0));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    button(w, "cmdNew")->click();
    flush();
    // The guarded pointer turns null once the window is destroyed. From here w and list must not
    // be used, so the remaining checks read the database only.
    QVERIFY(!alive);
    QCOMPARE(rows(), 1);
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT Details FROM VatJournal WHERE VatID = 1")).toString(),
        QStringLiteral("Typed reason"));
}

void TestFrmVatJournal::addItemRefusals_data()
{
    QTest::addColumn<int>("tax");
    QTest::addColumn<QString>("onAccountOf");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // The two messages differ only in their capitals, and the comparison is exact, so each row
    // also tells which of the two checks spoke.
    QTest::newRow("no direction") << -1 << "Reversal of ITC" << "Select a valid entry" << "cboTax";
    QTest::newRow("no on-account-of text") << 0 << "" << "Select a Valid Entry" << "cboOnAccountOf";
}

void TestFrmVatJournal::addItemRefusals()
{
    QFETCH(int, tax);
    QFETCH(QString, onAccountOf);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    testing::MessageRecorder boxes;
    frmVatJournal* w = openJournal();
    button(w, "cmdNew")->click();
    addTyped(w, tax, onAccountOf, QStringLiteral("50"), QStringLiteral("kept"));
    QCOMPARE(boxes.lastText(), message);
    QCOMPARE(child<QTreeWidget>(w, "LVDr")->topLevelItemCount(), 0);
    // A refused line stays in the boxes, so the clerk need not type it again, and the focus goes
    // to the box that needs a choice.
    QCOMPARE(child<QLineEdit>(w, "txtAmount")->text(), QStringLiteral("50"));
    QCOMPARE(child<QLineEdit>(w, "txtDescription")->text(), QStringLiteral("kept"));
    QCOMPARE(focusName(), focus);
}

void TestFrmVatJournal::lineTakenBackAndRemoved()
{
    testing::MessageRecorder boxes;
    frmVatJournal* w = openJournal();
    button(w, "cmdNew")->click();
    addTyped(w, 0, QStringLiteral("A"), QStringLiteral("100"), QStringLiteral("up"));
    addTyped(w, 1, QStringLiteral("B"), QStringLiteral("40"), QStringLiteral("down"));
    auto* list = child<QTreeWidget>(w, "LVDr");
    QCOMPARE(child<QLineEdit>(w, "txtTotalDrAmount")->text(), QStringLiteral("140"));

    // A double-click takes the decreased line back into the boxes.
    child<QComboBox>(w, "cboTax")->setCurrentIndex(0);
    list->setCurrentItem(list->topLevelItem(1));
    emit list->itemDoubleClicked(list->topLevelItem(1), 0);
    // The direction box was set to the other choice just before, so this text can only come from
    // the line taken back.
    QCOMPARE(child<QComboBox>(w, "cboTax")->currentText(), QStringLiteral("Tax Decreased"));
    QCOMPARE(child<QComboBox>(w, "cboOnAccountOf")->currentText(), QStringLiteral("B"));
    QCOMPARE(child<QLineEdit>(w, "txtAmount")->text(), QStringLiteral("40"));
    QCOMPARE(child<QLineEdit>(w, "txtDescription")->text(), QStringLiteral("down"));
    // The line leaves the list when it is taken back, and the total follows: 140 - 40 = 100.
    QCOMPARE(child<QLineEdit>(w, "txtTotalDrAmount")->text(), QStringLiteral("100"));

    list->setCurrentItem(list->topLevelItem(0));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(list->topLevelItemCount(), 0);
    // An emptied list shows a total of 0, not an empty box.
    QCOMPARE(child<QLineEdit>(w, "txtTotalDrAmount")->text(), QStringLiteral("0"));
}

// A line taken back by a double click and changed is saved with the entry,
// not dropped.
void TestFrmVatJournal::lineTakenBackIsSaved()
{
    testing::MessageRecorder boxes;
    frmVatJournal* w = openJournal();
    button(w, "cmdNew")->click();
    child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 7, 15));
    addTyped(w, 0, QStringLiteral("A"), QStringLiteral("100"), QStringLiteral("up"));
    addTyped(w, 1, QStringLiteral("B"), QStringLiteral("40"), QStringLiteral("down"));
    auto* list = child<QTreeWidget>(w, "LVDr");
    list->setCurrentItem(list->topLevelItem(1));
    emit list->itemDoubleClicked(list->topLevelItem(1), 0);
    auto* txtAmount = child<QLineEdit>(w, "txtAmount");
    txtAmount->setFocus();
    // The old 40 is selected so that 45 replaces it; otherwise the digits would be added to it.
    txtAmount->selectAll();
    QTest::keyClicks(txtAmount, QStringLiteral("45"));
    // The changed line is still in the boxes and Add Item has not been pressed, so the save has to
    // collect it.
    button(w, "cmdNew")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Transaction Saved"));
    QCOMPARE(rows(), 2);
    // The Details column holds the on-account-of text, here B, and not the description "down".
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT Amount FROM VatJournal WHERE Details = 'B'"))
                 .toDouble(),
        45.0);
}

void TestFrmVatJournal::dateOutsideTheYearKeepsTheEntry()
{
    testing::MessageRecorder boxes;
    // The year is shortened before the window opens, so that 30 April is the last day outside it
    // and 1 May the first inside.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE FinancialYear SET StartDate = '2024-05-01'"));
    frmVatJournal* w = openJournal();
    button(w, "cmdNew")->click();
    child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 4, 30));
    addTyped(w, 0, QStringLiteral("A"), QStringLiteral("10"), {});
    button(w, "cmdNew")->click();
    QCOMPARE(boxes.shown().last().icon, msg::Icon::Critical);
    QCOMPARE(boxes.lastText(), QStringLiteral("The selected Date does not fall within current Financial Year Limits.\r"
                                              "Date must be within 01-05-2024 and 31-03-2025"));
    // The refused date stores nothing and closes nothing: the line stays in the list, the button
    // still says Save, and the focus is on the date to be changed.
    QCOMPARE(rows(), 0);
    QCOMPARE(button(w, "cmdNew")->text(), QStringLiteral("&Save"));
    QCOMPARE(child<QTreeWidget>(w, "LVDr")->topLevelItemCount(), 1);
    QCOMPARE(focusName(), QStringLiteral("dtpDate"));

    child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 5, 1)); // the first day is accepted
    button(w, "cmdNew")->click();
    QCOMPARE(rows(), 1);
}

void TestFrmVatJournal::emptyListSavesNothing()
{
    testing::MessageRecorder boxes;
    frmVatJournal* w = openJournal();
    button(w, "cmdNew")->click();
    // The first press began the entry, this one tries to save it with an empty list. Unlike a
    // refused date, this ends the entry and the button returns to New.
    button(w, "cmdNew")->click();
    QCOMPARE(boxes.shown().last().title, QStringLiteral("Entry Not Saved"));
    QCOMPARE(boxes.lastText(), QStringLiteral("No Entry to Save"));
    QCOMPARE(button(w, "cmdNew")->text(), QStringLiteral("&New"));

    // Stored directly, without the window. The line gives direction, on-account-of text and
    // amount, and an empty description.
    vatjournal::SaveNewEntry(QDate(2024, 6, 1), {{vatjournal::kTaxIncreased, QStringLiteral("A"), QStringLiteral("5"), {}}});
    button(w, "cmdLast")->click();
    auto* list = child<QTreeWidget>(w, "LVDr");
    list->setCurrentItem(list->topLevelItem(0));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    button(w, "cmdNew")->click(); // Update with no lines keeps the stored rows
    QCOMPARE(boxes.lastText(), QStringLiteral("No Entry to Save"));
    // The stored line survives, as the refusal comes before anything is rewritten. The window also
    // stays open, where a successful update closes it.
    QCOMPARE(rows(), 1);
    QVERIFY(w->isVisible());
}

void TestFrmVatJournal::storedDateOutsideTheSessionShownAsItIs()
{
    testing::MessageRecorder boxes;
    // SaveNewEntry takes a date outside the session, which is how the test gets an entry the
    // window itself would refuse to save.
    vatjournal::SaveNewEntry(QDate(2023, 12, 5), {{vatjournal::kTaxIncreased, QStringLiteral("A"), QStringLiteral("5"), {}}});
    frmVatJournal* w = openJournal();
    button(w, "cmdFirst")->click();
    // The date box keeps the stored day and is not moved into the session; a note tells the clerk
    // about it.
    QCOMPARE(child<QDateEdit>(w, "dtpDate")->date(), QDate(2023, 12, 5));
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("This voucher is dated 05-12-2023")));
    // Browsing past the end keeps the shown entry.
    button(w, "cmdNext")->click();
    QCOMPARE(boxes.shown().last().title, QStringLiteral("That's All"));
    // With a single entry there is no next one, so the message appears and entry 1 stays on the
    // screen.
    QCOMPARE(child<QLineEdit>(w, "txtVatID")->text(), QStringLiteral("1"));
}

void TestFrmVatJournal::deleteAndCancel()
{
    testing::MessageRecorder boxes;
    vatjournal::SaveNewEntry(QDate(2024, 6, 1), {{vatjournal::kTaxIncreased, QStringLiteral("A"), QStringLiteral("5"), {}}});
    frmVatJournal* w = openJournal();
    button(w, "cmdFirst")->click();
    // Only the first question is answered with No, and the row survives. The second press has no
    // queued answer and goes ahead with the delete.
    boxes.answer(msg::Answer::No);
    button(w, "cmdDelete")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Date: 01-06-2024\rAre you sure you want to Delete this Voucher?"));
    QCOMPARE(rows(), 1);
    button(w, "cmdDelete")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Voucher Deleted."));
    QCOMPARE(rows(), 0);
    QCOMPARE(button(w, "cmdNew")->text(), QStringLiteral("&New"));
    // After the delete no entry is shown, so there is nothing for the button to act on.
    QVERIFY(!button(w, "cmdDelete")->isEnabled());

    button(w, "cmdNew")->click();
    addTyped(w, 0, QStringLiteral("A"), QStringLiteral("10"), {});
    button(w, "cmdClose")->click(); // Cancel, answered Yes
    QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
    QCOMPARE(button(w, "cmdClose")->text(), QStringLiteral("&Close"));
    QCOMPARE(child<QTreeWidget>(w, "LVDr")->topLevelItemCount(), 0);
    // The cancelled line was only ever in the list, so the table is still empty after the delete
    // above.
    QCOMPARE(rows(), 0);
}

// The class is declared in this source file, so its moc output is included below, after the class
// is complete.
QTEST_MAIN(TestFrmVatJournal)
#include "tst_frmvatjournal.moc"
