// The numbering window: Change and OK wait for a type, the present scheme
// shows for the chosen type (read again at every choice and after every
// change), and OK refuses, warns, renumbers and stores as the chosen scheme
// asks, weighed against the stored scheme, reporting success only once the
// scheme is stored.

#include "VoucherWindowFixtures.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/windows/frmVoucherNumbering.h"

#include <QListWidget>
#include <QtTest>

using namespace wfix;

namespace {

// Gathers the window's widgets by object name so a test can drive them as a clerk does. The
// pointers are borrowed from the window and go stale with it. findChild gives null for a name it
// does not find, so a renamed widget shows up as a null pointer at its first use here.
struct NumberingForm {
    // The window pointer is dereferenced at once, so a test must check that the window opened
    // before building a NumberingForm.
    explicit NumberingForm(QWidget* w)
        : list(w->findChild<QListWidget*>(QStringLiteral("lstVoucherType"))),
          present(w->findChild<QLineEdit*>(QStringLiteral("txtVoucherNumbering"))),
          change(w->findChild<QPushButton*>(QStringLiteral("cmdChange"))),
          schemes(w->findChild<QComboBox*>(QStringLiteral("cboVoucherNumbering"))),
          ok(w->findChild<QPushButton*>(QStringLiteral("cmdOK"))),
          close(w->findChild<QPushButton*>(QStringLiteral("cmdClose")))
    {
    }
    // Chooses a type with a real mouse click, so the window's own handling of clicks runs,
    // including a click on the row that is already current. Names are the list's own, such as
    // "CreditNote" without a blank.
    void chooseType(const QString& name)
    {
        const auto items = list->findItems(name, Qt::MatchExactly);
        // A failing QVERIFY returns from chooseType only: the test is marked as failed, but its
        // caller goes on to the next line.
        QVERIFY(!items.isEmpty());
        const QRect r = list->visualItemRect(items.first());
        // visualItemRect gives viewport coordinates, so the click has to go to the viewport and
        // not to the list itself. The tests activate the window before they call this.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Needs a chosen type first, because click() on a disabled button does nothing and Change
    // waits for a type.
    void pick(const QString& scheme)
    {
        // Change comes before the selection: it opens the scheme list and sets it to the present
        // scheme, which would replace a scheme picked earlier.
        change->click();
        // findText gives -1 for an unknown name, which leaves the list with no scheme selected, so
        // the name must match an entry.
        schemes->setCurrentIndex(schemes->findText(scheme));
    }
    QListWidget* list;
    QLineEdit* present;
    QPushButton* change;
    QComboBox* schemes;
    QPushButton* ok;
    QPushButton* close;
};

// Gives null both when the registry opens nothing and when it returns a window of another class,
// so one QVERIFY in the test covers both.
frmVoucherNumbering* openNumbering()
{
    return qobject_cast<frmVoucherNumbering*>(WindowRegistry::open(QStringLiteral("frmVoucherNumbering")));
}

} // namespace

// Each test opens the window on a company of its own, prepares vouchers and schemes straight in
// the stored data, drives the widgets through NumberingForm, and then checks three things: the
// boxes recorded, the scheme read back from storage and the vouchers' numbers. Checking storage as
// well as the window catches a success message with nothing behind it.
class TestFrmVoucherNumbering : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and every data row, so schemes, numbers and
    // deleted rows from one case do not reach the next.
    void init() { m_company = std::make_unique<WindowTestCompany>(); }
    // Resetting here ends the old company before init builds the next; with the assignment in init
    // alone, the new one would be built while the old still existed.
    void cleanup() { m_company.reset(); }

    void opensWithTheTwelveTypesAndNothingEnabled();
    void choosingATypeShowsItsScheme();
    void sameSchemeDoesNothing();
    void manualIsStoredWithoutWarning();
    void warningYesRenumbers();
    void warningNoStillStores();
    void notRequiredWarningNamesTheType();
    // Qt Test finds the table for refusals() by this name with the _data suffix; renaming one
    // without the other cuts the test off from its rows.
    void refusals_data();
    void refusals();
    void failureReportsNoSuccess();
    void switchedBackAndForth();
    void choosingTheSameTypeReadsAgain();
    void okWeighsTheStoredScheme();
    void noStoredNumberChangesWithoutYes_data();
    void noStoredNumberChangesWithoutYes();

private:
    std::unique_ptr<WindowTestCompany> m_company;
};

void TestFrmVoucherNumbering::opensWithTheTwelveTypesAndNothingEnabled()
{
    // A QPointer turns null if the window is deleted, where a plain pointer would dangle.
    QPointer<frmVoucherNumbering> w = openNumbering();
    QVERIFY(w);
    NumberingForm f(w);
    QStringList names;
    for (int i = 0; i < f.list->count(); ++i)
        names << f.list->item(i)->text();
    // The lists are compared whole, so the order of the types counts as well as their names; the
    // same holds for the schemes below.
    QCOMPARE(names, numbering::NumberingColumns());
    QStringList schemes;
    for (int i = 0; i < f.schemes->count(); ++i)
        schemes << f.schemes->itemText(i);
    QCOMPARE(schemes, numbering::SchemeNames());
    // The opening state is checked before the window is activated, so nothing the focus does can
    // have changed it yet.
    QVERIFY(!f.change->isEnabled());
    QVERIFY(!f.ok->isEnabled());
    QVERIFY(!f.schemes->isEnabled());
    QCOMPARE(f.present->text(), QString());
    // The list taking the focus chooses no type.
    QVERIFY(activate(w));
    f.list->setFocus();
    QVERIFY(!f.change->isEnabled());
    QCOMPARE(w->selectedVoucherType(), QString());
    // Moving with the keys chooses.
    QTest::keyClick(f.list, Qt::Key_Down);
    QVERIFY(!w->selectedVoucherType().isEmpty());
    QVERIFY(f.change->isEnabled());
}

void TestFrmVoucherNumbering::choosingATypeShowsItsScheme()
{
    // Daily is used because an untouched type reads as Automatic; a window that showed a fixed
    // default instead of the stored scheme would fail here.
    vfix::setScheme(QStringLiteral("DebitNote"), QStringLiteral("Daily"));
    QPointer<frmVoucherNumbering> w = openNumbering();
    QVERIFY(activate(w));
    NumberingForm f(w);
    f.chooseType(QStringLiteral("DebitNote"));
    QCOMPARE(w->selectedVoucherType(), QStringLiteral("DebitNote"));
    QCOMPARE(f.present->text(), QStringLiteral("Daily"));
    QVERIFY(f.change->isEnabled());
    // Choosing a type enables Change but not OK; OK waits until Change has opened the scheme list.
    QVERIFY(!f.ok->isEnabled());
    f.change->click();
    QVERIFY(f.ok->isEnabled());
    QVERIFY(f.schemes->isEnabled());
    // Change starts the list at the present scheme, so pressing OK straight away asks for no
    // change.
    QCOMPARE(f.schemes->currentText(), QStringLiteral("Daily"));
    QCOMPARE(focusName(), QStringLiteral("cboVoucherNumbering"));
    // Choosing a type again closes the scheme list until Change.
    f.chooseType(QStringLiteral("Sale"));
    QCOMPARE(f.present->text(), QStringLiteral("Automatic"));
    QVERIFY(!f.ok->isEnabled());
    QVERIFY(!f.schemes->isEnabled());
}

void TestFrmVoucherNumbering::sameSchemeDoesNothing()
{
    testing::MessageRecorder boxes;
    QPointer<frmVoucherNumbering> w = openNumbering();
    QVERIFY(activate(w));
    NumberingForm f(w);
    f.chooseType(QStringLiteral("Payment"));
    // Payment is still at Automatic in a fresh company, so the scheme picked equals the stored
    // one, and OK must show neither a warning nor a success message.
    f.pick(QStringLiteral("Automatic"));
    f.ok->click();
    QVERIFY(boxes.shown().isEmpty());
}

void TestFrmVoucherNumbering::manualIsStoredWithoutWarning()
{
    testing::MessageRecorder boxes;
    vfix::addVoucher(1, QStringLiteral("Journal"), 5, QStringLiteral("2024-05-02"));
    QPointer<frmVoucherNumbering> w = openNumbering();
    QVERIFY(activate(w));
    NumberingForm f(w);
    f.chooseType(QStringLiteral("Journal"));
    f.pick(QStringLiteral("Manual"));
    f.ok->click();
    // A single box means that no question came before the success message.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.lastText(), QStringLiteral("Voucher Numbering Changed Successfully"));
    QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
    QCOMPARE(numbering::ReadScheme(QStringLiteral("Journal")), QStringLiteral("Manual"));
    // The journal keeps number 5. Renumbering from 1 would have turned the entry into "1:1", so
    // the odd starting number is what makes this check tell.
    QCOMPARE(vfix::numbers(QStringLiteral("Journal")), QStringList{QStringLiteral("1:5")});
}

void TestFrmVoucherNumbering::warningYesRenumbers()
{
    testing::MessageRecorder boxes;
    // The ids are out of step with the dates, and two vouchers share a date, so the result shows
    // both sort keys: the date first, then the id.
    vfix::addVoucher(7, QStringLiteral("Payment"), 0, QStringLiteral("2024-04-03"));
    vfix::addVoucher(8, QStringLiteral("Payment"), 0, QStringLiteral("2024-04-01"));
    vfix::addVoucher(5, QStringLiteral("Payment"), 0, QStringLiteral("2024-04-03"));
    vfix::setScheme(QStringLiteral("Payment"), QStringLiteral("Not Required"));
    QPointer<frmVoucherNumbering> w = openNumbering();
    QVERIFY(activate(w));
    NumberingForm f(w);
    f.chooseType(QStringLiteral("Payment"));
    f.pick(QStringLiteral("Automatic"));
    f.ok->click();
    // The three boxes are the question, the report of the renumbering and the success message, in
    // that order. No answer was set on the recorder, and the renumbering that follows shows the
    // question was taken as Yes.
    QCOMPARE(boxes.shown().size(), 3);
    const msg::Shown warning = boxes.shown().at(0);
    // The whole wording is pinned here, line breaks as \r included; other tests look only for
    // parts of it or build it with WarningText. "Payment 3" counts the three vouchers stored with
    // number 0, which Automatic takes as having none.
    QCOMPARE(warning.text,
        QStringLiteral("This action will disturb your existing voucher numbering. \rVoucher Type:  Payment\r"
                       "Present Voucher Numbering: Not Required\rDesired Voucher Numbering:  Automatic\r"
                       "Vouchers whose numbers Automatic numbering cannot hold (a number twice, or none): Payment 3\r"
                       "Yes renumbers them; No keeps every number as it stands.\r"
                       "The changes applied will be irreversible\rDo you wish to continue"));
    QCOMPARE(warning.buttons, msg::Buttons::YesNo);
    QCOMPARE(warning.icon, msg::Icon::Critical);
    QCOMPARE(boxes.shown().at(1).text, QStringLiteral("Records Updated"));
    QCOMPARE(boxes.shown().at(1).icon, msg::Icon::None);
    QCOMPARE(boxes.shown().at(2).text, QStringLiteral("Voucher Numbering Changed Successfully"));
    // Voucher 8 is dated the 1st and gets 1; 5 and 7 share the 3rd, so the lower id gets 2 and the
    // other 3. The entries read "id:number" in order of id. The extra parentheses keep the macro
    // from splitting the braced list at its commas.
    QCOMPARE(vfix::numbers(QStringLiteral("Payment")), (QStringList{"5:2", "7:3", "8:1"}));
    QCOMPARE(numbering::ReadScheme(QStringLiteral("Payment")), QStringLiteral("Automatic"));
}

void TestFrmVoucherNumbering::warningNoStillStores()
{
    testing::MessageRecorder boxes;
    vfix::addVoucher(1, QStringLiteral("Receipt"), 4, QStringLiteral("2024-04-01"));
    vfix::addVoucher(2, QStringLiteral("Receipt"), 9, QStringLiteral("2024-04-01"));
    QPointer<frmVoucherNumbering> w = openNumbering();
    QVERIFY(activate(w));
    NumberingForm f(w);
    f.chooseType(QStringLiteral("Receipt"));
    f.pick(QStringLiteral("Daily"));
    // The answer has to be set before OK is clicked, because click() returns only after the window
    // has handled it.
    boxes.answer(msg::Answer::No);
    f.ok->click();
    // No leaves out "Records Updated", so two boxes appear and not three, yet the scheme itself is
    // still stored.
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(boxes.lastText(), QStringLiteral("Voucher Numbering Changed Successfully"));
    QCOMPARE(vfix::numbers(QStringLiteral("Receipt")), (QStringList{"1:4", "2:9"}));
    QCOMPARE(numbering::ReadScheme(QStringLiteral("Receipt")), QStringLiteral("Daily"));
}

void TestFrmVoucherNumbering::notRequiredWarningNamesTheType()
{
    testing::MessageRecorder boxes;
    vfix::addVoucher(1, QStringLiteral("Credit Note"), 4, QStringLiteral("2024-04-01"));
    QPointer<frmVoucherNumbering> w = openNumbering();
    QVERIFY(activate(w));
    NumberingForm f(w);
    // The list and the scheme use the column name "CreditNote", while the vouchers and the warning
    // use "Credit Note"; this test fails if the window mixes the two up.
    f.chooseType(QStringLiteral("CreditNote"));
    f.pick(QStringLiteral("Not Required"));
    f.ok->click();
    QVERIFY(boxes.shown().at(0).text.contains(QStringLiteral("Voucher Type:  Credit Note\r")));
    QCOMPARE(boxes.shown().at(1).text, QStringLiteral("Records Updated"));
    // On the way to Not Required this box carries the Information icon, whereas on the way to
    // Automatic it carries none, so each path has its own check.
    QCOMPARE(boxes.shown().at(1).icon, msg::Icon::Information);
    // Not Required sets the stored number to 0: voucher 1 goes from 4 to 0.
    QCOMPARE(vfix::numbers(QStringLiteral("Credit Note")), QStringList{QStringLiteral("1:0")});
}

void TestFrmVoucherNumbering::refusals_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("separate purchase") << "Purchase" << "Separate"
                                       << "Seperate Invoice Series are not available in Purchase";
    QTest::newRow("typewise payment") << "Payment" << "TypeWise" << "Type Wise Invoice Series are not available in Payment";
}

void TestFrmVoucherNumbering::refusals()
{
    QFETCH(QString, type);
    QFETCH(QString, scheme);
    QFETCH(QString, refusal);
    testing::MessageRecorder boxes;
    QPointer<frmVoucherNumbering> w = openNumbering();
    QVERIFY(activate(w));
    NumberingForm f(w);
    f.chooseType(type);
    f.pick(scheme);
    f.ok->click();
    // A refusal is the only box: neither the warning nor a success message may follow it.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.lastText(), refusal);
    // The type keeps the Automatic it started with, so the refused scheme was not stored.
    QCOMPARE(numbering::ReadScheme(type), QStringLiteral("Automatic"));
}

void TestFrmVoucherNumbering::failureReportsNoSuccess()
{
    testing::MessageRecorder boxes;
    vfix::addVoucher(1, QStringLiteral("Contra"), 4, QStringLiteral("2024-04-02"));
    vfix::addVoucher(2, QStringLiteral("Contra"), 9, QStringLiteral("2024-04-01"));
    QPointer<frmVoucherNumbering> w = openNumbering();
    QVERIFY(activate(w));
    NumberingForm f(w);
    f.chooseType(QStringLiteral("Contra"));
    // The row goes only after the type has been chosen, so that first read succeeds and the
    // failure falls on the later path to storing. With no WHERE clause every type's scheme is
    // gone, which the Journal check further down relies on.
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM VoucherNumbering"));
    f.pick(QStringLiteral("Daily"));
    f.ok->click();
    QVERIFY(!boxes.any(QStringLiteral("Changed Successfully")));
    QVERIFY(!boxes.any(QStringLiteral("Records Updated")));
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : 3021")));
    // The numbers are as they were before OK, so a failed change leaves no half-done renumbering
    // behind.
    QCOMPARE(vfix::numbers(QStringLiteral("Contra")), (QStringList{"1:4", "2:9"}));
    // Choosing a type without the row reports the error too, once a click.
    boxes.clear();
    f.chooseType(QStringLiteral("Journal"));
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : 3021")));
}

void TestFrmVoucherNumbering::switchedBackAndForth()
{
    testing::MessageRecorder boxes;
    vfix::addVoucher(1, QStringLiteral("Payment"), 4, QStringLiteral("2024-04-02"));
    vfix::addVoucher(2, QStringLiteral("Payment"), 9, QStringLiteral("2024-04-01"));
    QPointer<frmVoucherNumbering> w = openNumbering();
    QVERIFY(activate(w));
    NumberingForm f(w);
    f.chooseType(QStringLiteral("Payment"));
    QCOMPARE(f.present->text(), QStringLiteral("Automatic"));

    // Automatic -> Not Required: stored, and the window shows it.
    f.pick(QStringLiteral("Not Required"));
    f.ok->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Voucher Numbering Changed Successfully"));
    QCOMPARE(numbering::ReadScheme(QStringLiteral("Payment")), QStringLiteral("Not Required"));
    // Both numbers become 0, which is what the next step then counts as two vouchers without a
    // number.
    QCOMPARE(vfix::numbers(QStringLiteral("Payment")), (QStringList{"1:0", "2:0"}));
    QCOMPARE(f.present->text(), QStringLiteral("Not Required"));

    // Not Required -> Automatic: warned against what is stored, renumbered, stored.
    boxes.clear();
    f.pick(QStringLiteral("Automatic"));
    f.ok->click();
    QCOMPARE(boxes.shown().size(), 3);
    // The present scheme in the question is Not Required, the one just stored, and not the
    // Automatic the window opened with. The count of 2 stands for the two zeroed payments.
    QCOMPARE(boxes.shown().first().text,
        numbering::WarningText(QStringLiteral("Payment"), QStringLiteral("Not Required"), QStringLiteral("Automatic"),
            {{QStringLiteral("Payment"), 2}}));
    QCOMPARE(boxes.lastText(), QStringLiteral("Voucher Numbering Changed Successfully"));
    QCOMPARE(numbering::ReadScheme(QStringLiteral("Payment")), QStringLiteral("Automatic"));
    // The old 4 and 9 do not come back: numbers are given afresh by date, so voucher 2 of the 1st
    // gets 1 and voucher 1 of the 2nd gets 2.
    QCOMPARE(vfix::numbers(QStringLiteral("Payment")), (QStringList{"1:2", "2:1"}));
    QCOMPARE(f.present->text(), QStringLiteral("Automatic"));

    // The same scheme once more: nothing to do.
    boxes.clear();
    // OK stays enabled after a change and the list still stands at Automatic, so this click needs
    // no new pick.
    QVERIFY(f.ok->isEnabled());
    f.ok->click();
    QVERIFY(boxes.shown().isEmpty());

    // And back again.
    f.pick(QStringLiteral("Not Required"));
    f.ok->click();
    QCOMPARE(numbering::ReadScheme(QStringLiteral("Payment")), QStringLiteral("Not Required"));
    QCOMPARE(f.present->text(), QStringLiteral("Not Required"));
}

void TestFrmVoucherNumbering::choosingTheSameTypeReadsAgain()
{
    testing::MessageRecorder boxes;
    QPointer<frmVoucherNumbering> w = openNumbering();
    QVERIFY(activate(w));
    NumberingForm f(w);
    f.chooseType(QStringLiteral("Journal"));
    QCOMPARE(f.present->text(), QStringLiteral("Automatic"));
    // Changed meanwhile (another user, another window): a click on the type
    // already chosen shows the scheme stored now and closes the scheme list.
    vfix::setScheme(QStringLiteral("Journal"), QStringLiteral("Manual"));
    // Change opens the scheme list first; otherwise the checks that the next click closes it would
    // pass without proving anything.
    f.change->click();
    f.chooseType(QStringLiteral("Journal"));
    QCOMPARE(f.present->text(), QStringLiteral("Manual"));
    QVERIFY(!f.ok->isEnabled());
    QVERIFY(!f.schemes->isEnabled());
    // One read a click: without the row, one error box.
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM VoucherNumbering"));
    f.chooseType(QStringLiteral("Journal"));
    // Two boxes would mean that one click ran the read twice, for instance from both a selection
    // signal and a click signal.
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : 3021")));
    // After a failed read the field is emptied, so the earlier "Manual" does not stay on as if it
    // were still true.
    QCOMPARE(f.present->text(), QString());
}

void TestFrmVoucherNumbering::okWeighsTheStoredScheme()
{
    testing::MessageRecorder boxes;
    vfix::addVoucher(1, QStringLiteral("Receipt"), 0, QStringLiteral("2024-04-01"));
    QPointer<frmVoucherNumbering> w = openNumbering();
    QVERIFY(activate(w));
    NumberingForm f(w);
    f.chooseType(QStringLiteral("Receipt"));
    f.pick(QStringLiteral("Automatic"));
    // The box shows Automatic, but the stored scheme went to Not Required.
    vfix::setScheme(QStringLiteral("Receipt"), QStringLiteral("Not Required"));
    f.ok->click();
    QCOMPARE(boxes.shown().size(), 3);
    QVERIFY(boxes.shown().first().text.contains(QStringLiteral("Present Voucher Numbering: Not Required\r")));
    QCOMPARE(numbering::ReadScheme(QStringLiteral("Receipt")), QStringLiteral("Automatic"));
    // The voucher stored with number 0 gets 1, so the renumbering followed the stored scheme as
    // well.
    QCOMPARE(vfix::numbers(QStringLiteral("Receipt")), QStringList{QStringLiteral("1:1")});
    QCOMPARE(f.present->text(), QStringLiteral("Automatic"));
}

// A change of scheme renumbers the stored vouchers only on the clerk's Yes,
// the question saying which numbers the new scheme cannot hold; No, and a
// change to "Manual", keep every number (a printed receipt's too), and the
// books stay sound with them. The clerk chooses with the keys.
void TestFrmVoucherNumbering::noStoredNumberChangesWithoutYes_data()
{
    // column is the name in the window's list, while type is the voucher type whose numbers are
    // checked at the end; the two differ for receipts, where one column covers several types.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("present");
    QTest::addColumn<QStringList>("stored"); // "type date number"
    QTest::addColumn<QString>("typed");      // into the scheme list
    // The test reads any negative value as "no question expected", so this works only while the
    // msg::Answer values are zero or above.
    QTest::addColumn<int>("answer");         // -1: nothing asked
    QTest::addColumn<QString>("notHeld");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("numbers");
    // Daily numbering starts again each day, so vouchers 1 and 2 both hold number 1 on different
    // dates. Automatic cannot keep that pair, hence "Payment 2"; voucher 3 with number 2 is not
    // counted. On Yes the order by date, then id, is 2, 1, 3, giving "1:2", "2:1", "3:3".
    const QStringList payments{"Payment 2024-05-02 1", "Payment 2024-05-01 1", "Payment 2024-05-02 2"};
    QTest::newRow("payments by day to automatic, yes")
        << "Payment" << "Daily" << payments << "A" << int(msg::Answer::Yes) << "Payment 2" << "Payment"
        << QStringList{"1:2", "2:1", "3:3"};
    QTest::newRow("payments by day to automatic, no")
        << "Payment" << "Daily" << payments << "A" << int(msg::Answer::No) << "Payment 2" << "Payment"
        << QStringList{"1:1", "2:1", "3:2"};
    QTest::newRow("payments by day to manual") << "Payment" << "Daily" << payments << "M" << -1 << QString()
                                               << "Payment" << QStringList{"1:1", "2:1", "3:2"};
    // The refund also holds number 1 but is not counted with the two installment receipts, so each
    // voucher type is weighed as a series of its own. On Yes the receipt of the 1st keeps 1 and
    // that of the 2nd gets 2.
    const QStringList receipts{"Installment_Receipt 2024-05-01 1", "Installment_Receipt 2024-05-02 1",
        "Refund 2024-05-02 1"};
    QTest::newRow("printed receipts by day to automatic, no")
        << "Receipt" << "Daily" << receipts << "A" << int(msg::Answer::No) << "Installment Receipt 2"
        << "Installment Receipt" << QStringList{"1:1", "2:1"};
    QTest::newRow("printed receipts by day to automatic, yes")
        << "Receipt" << "Daily" << receipts << "A" << int(msg::Answer::Yes) << "Installment Receipt 2"
        << "Installment Receipt" << QStringList{"1:1", "2:2"};
}

void TestFrmVoucherNumbering::noStoredNumberChangesWithoutYes()
{
    QFETCH(QString, column);
    QFETCH(QString, present);
    QFETCH(QStringList, stored);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, notHeld);
    QFETCH(QString, type);
    QFETCH(QStringList, numbers);
    qint64 id = 0;
    for (const QString& v : stored) {
        const QStringList w = v.split(QLatin1Char(' '));
        // The row is split at blanks, so a type of two words is written with an underscore, which
        // is turned back into a blank here. Ids run from 1 in the order of the row, and the
        // expected "id:number" entries depend on that.
        vfix::addVoucher(++id, QString(w.at(0)).replace(QLatin1Char('_'), QLatin1Char(' ')), w.at(2).toDouble(),
            w.at(1));
    }
    vfix::setScheme(column, present);
    testing::MessageRecorder boxes;
    // Where no question is expected no answer is set, and the count of boxes below shows that none
    // was asked.
    if (answer >= 0)
        boxes.answer(msg::Answer(answer));
    QPointer<frmVoucherNumbering> w = openNumbering();
    QVERIFY(activate(w));
    NumberingForm f(w);
    f.chooseType(column);
    f.change->setFocus();
    QTest::keyClick(f.change, Qt::Key_Space);
    QCOMPARE(focusName(), QStringLiteral("cboVoucherNumbering"));
    QTest::keyClicks(f.schemes, typed);
    // The scheme is taken from the list after the key press, and the next check makes sure the key
    // really moved to a name beginning with it. Without that check, a key that did nothing would
    // leave Daily as the expected scheme.
    const QString desired = f.schemes->currentText();
    QVERIFY(desired.startsWith(typed));
    QTest::keyClick(f.schemes, Qt::Key_Return);
    // Enter in the list only moves the focus to OK; the change itself waits for the Space key.
    QCOMPARE(focusName(), QStringLiteral("cmdOK"));
    QTest::keyClick(f.ok, Qt::Key_Space);
    if (answer < 0) {
        // The success message is the only box, so going to Manual asks nothing even though two
        // payments share a number.
        QCOMPARE(boxes.shown().size(), 1);
    } else {
        QVERIFY2(boxes.shown().first().text.contains(
                     QStringLiteral("cannot hold (a number twice, or none): %1\r").arg(notHeld)),
            qPrintable(boxes.shown().first().text));
        // The report of a renumbering must appear on Yes and be absent on No; comparing the two
        // truth values covers both directions.
        QCOMPARE(boxes.any(QStringLiteral("Records Updated")), answer == int(msg::Answer::Yes));
    }
    QCOMPARE(boxes.lastText(), QStringLiteral("Voucher Numbering Changed Successfully"));
    QCOMPARE(numbering::ReadScheme(column), desired);
    // Only vouchers of the named type are listed, so the refund is not among the expected
    // receipts.
    QCOMPARE(vfix::numbers(type), numbers);
}

// Supplies main() with the application object that widgets need and runs the private slots. The
// .moc include after it is required because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestFrmVoucherNumbering)
#include "tst_frmvouchernumbering.moc"
