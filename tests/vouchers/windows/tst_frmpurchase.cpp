// The purchase window: a bill entered from the keys and the lookup list, the
// refusals and questions of its main button, a stored bill shown, refused for
// update when its type is gone or its date lies outside the session, the
// sundry frame's locks and duplicate refusal, the cancel rule and the detail
// window writing back.

#include "../PurchaseFixtures.h"
#include "VoucherWindowFixtures.h"
#include "reports/AmountInWords.h"
#include "vouchers/NumberText.h"
#include "vouchers/windows/frmPurchase.h"

#include <QGroupBox>
#include <QImage>
#include <QTemporaryDir>

using namespace wfix;
using purchasebills::PurchaseBill;

namespace {

// A record id of 0 asks for an empty window in entry mode 0; another id goes with entry mode 1 and
// shows that stored bill. The cast gives null when the registry returns nothing or a window of
// another class.
frmPurchase* openPurchase(const QString& header, qint64 voucherId = 0)
{
    OpenRequest r;
    r.entryMode = voucherId ? 1 : 0;
    r.recordId = voucherId;
    r.header = header;
    auto* w = qobject_cast<frmPurchase*>(WindowRegistry::open(QStringLiteral("frmPurchase"), r));
    // The key presses and focus checks of the tests need an active window. A failed activation
    // only warns, so a focus check that fails later has its likely cause in the log.
    if (w && !activate(w))
        qWarning("window not active");
    return w;
}

// Finds a control by its object name at whatever depth it sits in the window. The type defaults to
// a text box, so child(w, "txtQty") needs no template argument. A name that is not found ends the
// whole test program, which is why callers use the result without a null check.
template <typename T = QLineEdit>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Types into the name box and takes the first row of its list with Enter.
void pick(QWidget* w, const char* box, const QString& text)
{
    QLineEdit* b = child(w, box);
    // The typed keys go to the box by pointer, but the closing Enter goes to the widget that holds
    // the focus after Down, since the list may have taken it by then. The box should be empty
    // beforehand: the keys are typed into whatever text it holds.
    b->setFocus();
    QTest::keyClicks(b, text);
    QTest::keyClick(b, Qt::Key_Down);
    QTest::keyClick(focused(), Qt::Key_Return);
}

// A purchase return begun from the keys: the type, the supplier and the
// item picked, two cases typed (not yet added). Given the recorder, the
// boxes of its save are answered: sales tax not charged (go on), saved, no
// printout.
frmPurchase* returnOfTwoCasesOfBolts(testing::MessageRecorder* boxes = nullptr)
{
    // The answers are handed out in the order they are queued, so they must follow the order in
    // which the save raises its boxes. They are queued here, before the window exists, and wait
    // until the caller presses the main button.
    if (boxes) {
        boxes->answer(msg::Answer::Yes);
        boxes->answer(msg::Answer::Ok);
        boxes->answer(msg::Answer::No);
    }
    frmPurchase* w = openPurchase(QStringLiteral("PURCHASE RETURN"));
    if (!w)
        return nullptr;
    // The first press of cmdNew begins an entry. The next press of the same button saves it, which
    // is why the callers press cmdNew again and no separate save button.
    child<QPushButton>(w, "cmdNew")->click();
    pick(w, "txtPurchaseTypeName", "VAT");
    pick(w, "txtParty", "Supplier");
    pick(w, "txtItemName", "bo");
    child(w, "txtCases")->setFocus();
    QTest::keyClicks(focused(), "2");
    return w;
}

// A saved bill adds one row to Voucher however many item lines it has; the lines are counted in
// [Transaction].
int bills()
{
    return vfix::count(QStringLiteral("Voucher"));
}

} // namespace

class TestFrmPurchase : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function, and again for each row of a _data table. So a
    // test can expect its first bill to get number 1 and bills() to start from 0.
    void init()
    {
        m_company = std::make_unique<WindowTestCompany>();
        pfix::setUp();
    }
    // Runs after a failed check too, so the rows of one test do not reach the next.
    void cleanup() { m_company.reset(); }

    void returnEnteredFromTheKeys()
    {
        testing::MessageRecorder boxes;
        boxes.answer(msg::Answer::Yes); // sales tax not charged: go on
        boxes.answer(msg::Answer::Ok);  // saved
        boxes.answer(msg::Answer::No);  // print
        frmPurchase* w = openPurchase(QStringLiteral("PURCHASE RETURN"));
        QVERIFY(w);
        QCOMPARE(child<QPushButton>(w, "cmdNew")->text(), QString("&New"));
        // The party frame stays locked until New begins an entry.
        QVERIFY(!child<QGroupBox>(w, "fraParty")->isEnabled());
        child<QPushButton>(w, "cmdNew")->click();
        QCOMPARE(child(w, "txtTransactionType")->text(), QString("Purchase Return"));
        // Browsing is locked while an entry is open; the last check of this test sees it released
        // after the save.
        QVERIFY(!child<QPushButton>(w, "cmdFirst")->isEnabled());

        pick(w, "txtPurchaseTypeName", "VAT");
        // The name box shows text, while the key of the picked row goes to the matching ID box.
        // Picking the type also fills the purchase account and proposes the bill number.
        QCOMPARE(child(w, "txtPurchaseTypeID")->text(), QString::number(pfix::kTaxable));
        QCOMPARE(child(w, "txtTransactionAccountName")->text(), QString("Purchases"));
        QCOMPARE(child(w, "txtVchNo")->text(), QString("1"));
        QCOMPARE(focusName(), QString("txtVchNo")); // Enter moved on from the type box

        pick(w, "txtParty", "Supplier");
        QCOMPARE(child(w, "txtAccountID")->text(), QString::number(pfix::kSupplier));
        QCOMPARE(child<QLabel>(w, "lblOPBal")->text(), QString("(Bal. = Rs. 0.00 Dr.)"));

        pick(w, "txtItemName", "bo");
        QCOMPARE(child(w, "txtItemName")->text(), QString("Bolt"));
        QCOMPARE(child(w, "txtPrice")->text(), QString("2.5"));
        // Two cases of this item make 24 pieces, 12 to a case, so the window works out the
        // quantity from the cases.
        child(w, "txtCases")->setFocus();
        QTest::keyClicks(focused(), "2");
        QCOMPARE(child(w, "txtQty")->text(), QString("24"));
        child(w, "txtPrice")->setFocus();
        // End puts the caret behind the proposed 2.5 and drops a selection, so the 5 is appended
        // and gives 2.55 instead of replacing the price. The subtotal is then 24 x 2.55 = 61.2.
        QTest::keyClick(focused(), Qt::Key_End);
        QTest::keyClicks(focused(), "5"); // 2.55
        QCOMPARE(child(w, "txtSubTotal")->text(), QString("61.2"));
        child<QPushButton>(w, "cmdAddItem")->click();
        QCOMPARE(child<QTreeWidget>(w, "LV1")->topLevelItemCount(), 1);
        QCOMPARE(child<QLabel>(w, "lblSubAmount")->text(), QString("61.2"));
        QCOMPARE(child(w, "txtTotalAmount")->text(), QString("61.2"));
        // Add Item empties the item boxes for the next line, so the save that follows finds the
        // item in the list alone.
        QCOMPARE(child(w, "txtItemName")->text(), QString());

        child<QPushButton>(w, "cmdNew")->click();
        // The boxes are read by position: the tax question comes first, then the save message,
        // then the print question. Reading with value() gives an empty entry for a box that never
        // came, so the comparison fails without a crash.
        QCOMPARE(boxes.shown().value(0).text, purchasebills::kNotChargedText);
        QCOMPARE(boxes.shown().value(1).text, QString("Purchase Transaction Saved"));
        QCOMPARE(boxes.shown().value(2).text, QString("Do you want to Print Bill"));
        QCOMPARE(bills(), 1);
        QCOMPARE(vfix::value("SELECT TransactionType FROM Voucher").toString(), QString("Purchase Return"));
        QCOMPARE(vfix::value("SELECT Subtotal FROM [Transaction]").toDouble(), 61.2);
        // The save returns the window to its resting state: the captions are back, the list is
        // empty and browsing is open again.
        QCOMPARE(child<QPushButton>(w, "cmdNew")->text(), QString("&New"));
        QCOMPARE(child<QPushButton>(w, "cmdClose")->text(), QString("&Close"));
        QCOMPARE(child<QTreeWidget>(w, "LV1")->topLevelItemCount(), 0);
        QVERIFY(child<QPushButton>(w, "cmdFirst")->isEnabled());
    }

    // An item line taken back by a double click and changed is saved with
    // the bill, not dropped.
    void itemTakenBackIsSaved()
    {
        testing::MessageRecorder boxes;
        frmPurchase* w = returnOfTwoCasesOfBolts(&boxes);
        QVERIFY(w);
        child<QPushButton>(w, "cmdAddItem")->click();
        auto* lv1 = child<QTreeWidget>(w, "LV1");
        QCOMPARE(lv1->topLevelItemCount(), 1);
        lv1->setCurrentItem(lv1->topLevelItem(0));
        // The signal is emitted directly, so the test does not depend on where the row is drawn.
        // The row is made current first, as a real double click would do.
        emit lv1->itemDoubleClicked(lv1->topLevelItem(0), 0);
        // Taking a line back moves it: it leaves the list at once and lives only in the boxes
        // until it is added again or saved.
        QCOMPARE(lv1->topLevelItemCount(), 0);
        QCOMPARE(child(w, "txtItemName")->text(), QString("Bolt"));
        child(w, "txtCases")->setFocus();
        // With the old 2 selected, the typed 3 replaces it. Without this the digits would join
        // into another number and the quantity would not be 3 x 12 = 36.
        child(w, "txtCases")->selectAll();
        QTest::keyClicks(focused(), "3");
        QCOMPARE(child(w, "txtQty")->text(), QString("36"));
        // Add Item is left out on purpose: the save itself must pick up the line still standing in
        // the boxes.
        child<QPushButton>(w, "cmdNew")->click();
        QCOMPARE(boxes.shown().value(1).text, QString("Purchase Transaction Saved"));
        QCOMPARE(bills(), 1);
        // One row shows that the line was neither lost nor stored twice, and the quantity of 36
        // that it is the changed line.
        QCOMPARE(vfix::value("SELECT COUNT(*) FROM [Transaction]").toInt(), 1);
        QCOMPARE(vfix::value("SELECT Qty FROM [Transaction]").toDouble(), 36.0);
    }

    // Another clerk stores a bill under the number this window proposed: the
    // save takes the series' next and says so.
    void numberTakenMeanwhileIsSaid()
    {
        testing::MessageRecorder boxes;
        frmPurchase* w = returnOfTwoCasesOfBolts(&boxes);
        QVERIFY(w);
        // The number was proposed when the type was picked, before the other bill below is stored.
        // The window goes on showing 1 after that number is taken.
        QCOMPARE(child(w, "txtVchNo")->text(), QString("1"));
        child(w, "txtPrice")->setFocus();
        QTest::keyClick(focused(), Qt::Key_End);
        QTest::keyClicks(focused(), "5"); // 2.55
        child<QPushButton>(w, "cmdAddItem")->click();

        // The other bill goes straight through SavePurchaseBill, past the window. It has the same
        // transaction type, number and date as the open entry, so the two compete for one number.
        PurchaseBill other = pfix::bill(purchasebills::kPurchaseReturn);
        other.vchNo = QStringLiteral("1");
        other.date = child<QDateEdit>(w, "dtpDate")->date();
        QCOMPARE(purchasebills::SavePurchaseBill(other).vchNo, 1.0);

        child<QPushButton>(w, "cmdNew")->click();
        // The plain message of the other tests gains the number here, because the stored number 2
        // differs from the 1 on the screen.
        QCOMPARE(boxes.shown().value(1).text, QString("Purchase Transaction Saved as number 2"));
        QCOMPARE(bills(), 2);
        // The inner query sorts the numbers before they are joined, so the text compares as "1 2"
        // whatever order the rows were stored in.
        QCOMPARE(vfix::value("SELECT group_concat(VchNo, ' ') FROM (SELECT VchNo FROM Voucher ORDER BY VchNo)").toString(),
            QString("1 2"));
    }

    // A series at its last number proposes none when the clerk picks the
    // purchase type: the box says why and stays empty (no number of the
    // type picked before), and the entry goes on from the type box.
    void seriesAtItsLastNumber_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("before"); // a type picked first ("": none)
        // In the first row a single pick meets the full series. In the second another type is
        // picked first and proposes 1, which gives the box an old number that must be gone after
        // the second pick.
        QTest::newRow("automatic") << "Automatic" << "";
        QTest::newRow("type-wise, after another type") << "TypeWise" << "Tax";
    }
    void seriesAtItsLastNumber()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, before);
        testing::MessageRecorder boxes;
        // The scheme is set before the window opens and before the last bill is stored, so both
        // number by it.
        vfix::setScheme("Purchase", scheme);
        frmPurchase* w = openPurchase(QStringLiteral("PURCHASE"));
        QVERIFY(w);
        PurchaseBill last = pfix::bill(purchasebills::kPurchase, pfix::kTaxable);
        // Twelve nines is still accepted as a number. The next would be 1000000000000, with
        // thirteen digits, which the window's message calls not valid.
        last.vchNo = QStringLiteral("999999999999");
        last.date = child<QDateEdit>(w, "dtpDate")->date();
        QCOMPARE(purchasebills::SavePurchaseBill(last).vchNo, 999999999999.0);
        child<QPushButton>(w, "cmdNew")->click();
        if (!before.isEmpty()) {
            pick(w, "txtPurchaseTypeName", before);
            QCOMPARE(child(w, "txtVchNo")->text(), QString("1"));
            // pick() types into the box without emptying it, so the first type's name has to go
            // before "VAT" is typed.
            child(w, "txtPurchaseTypeName")->clear();
        }
        pick(w, "txtPurchaseTypeName", "VAT");
        QCOMPARE(child(w, "txtPurchaseTypeID")->text(), QString::number(pfix::kTaxable));
        // One box in all: the full series is reported when VAT is picked, and the earlier pick of
        // the other type raised nothing.
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY2(boxes.shown().first().text.contains(QStringLiteral("the next number, 1000000000000, is not valid")),
            qPrintable(boxes.shown().first().text));
        // The box is empty here even in the second row, where it held 1 after the first pick.
        QCOMPARE(child(w, "txtVchNo")->text(), QString());
        QCOMPARE(focusName(), QString("txtVchNo")); // Enter moved on from the type box
        QCOMPARE(bills(), 1);
    }

    void mainButtonRefusals_data()
    {
        // The number is a level, not a flag: 0 fills nothing, 1 the supplier, 2 also the purchase
        // account and the type. Each level passes one more check of the save, so the rows also fix
        // the order of the refusals: party, account, items.
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("nothing") << 0 << "Party Name is not Valid" << "txtParty";
        QTest::newRow("party") << 1 << "Purchase A/c Name is not Valid" << "txtTransactionAccountName";
        QTest::newRow("no items") << 2 << "No Items to Save" << "txtItemName";
    }
    void mainButtonRefusals()
    {
        QFETCH(int, filled);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        testing::MessageRecorder boxes;
        frmPurchase* w = openPurchase(QStringLiteral("PURCHASE"));
        child<QPushButton>(w, "cmdNew")->click();
        // Only the ID boxes are filled and the name boxes stay empty. The refusals speak of names,
        // but the checks are satisfied by the IDs.
        if (filled >= 1)
            child(w, "txtAccountID")->setText(QString::number(pfix::kSupplier));
        if (filled >= 2) {
            child(w, "txtTransactionAccountID")->setText(QString::number(pfix::kPurchaseAc));
            child(w, "txtPurchaseTypeID")->setText(QString::number(pfix::kExempt));
        }
        child<QPushButton>(w, "cmdNew")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(focusName(), focus);
        // A refusal leaves the entry open: the caption stays on Save, so the clerk can mend the
        // entry and press again.
        QCOMPARE(child<QPushButton>(w, "cmdNew")->text(), QString("&Save"));
        QCOMPARE(bills(), 0);
    }

    void addItemWithoutItemRefused()
    {
        testing::MessageRecorder boxes;
        frmPurchase* w = openPurchase(QStringLiteral("PURCHASE"));
        child<QPushButton>(w, "cmdNew")->click();
        child(w, "txtQty")->setFocus();
        QTest::keyClicks(focused(), "3");
        // A quantity alone enables the button; the missing item is refused only when the button is
        // pressed.
        QVERIFY(child<QPushButton>(w, "cmdAddItem")->isEnabled());
        child<QPushButton>(w, "cmdAddItem")->click();
        QCOMPARE(boxes.lastText(), QString("Item Name is not Valid"));
        QCOMPARE(child<QTreeWidget>(w, "LV1")->topLevelItemCount(), 0);
    }

    void sundryFrame()
    {
        testing::MessageRecorder boxes;
        frmPurchase* w = openPurchase(QStringLiteral("PURCHASE"));
        child<QPushButton>(w, "cmdNew")->click();
        pick(w, "txtBillSundryName", "Fre"); // absolute amount: rate locked
        QVERIFY(child(w, "txtPercentage")->isReadOnly());
        // The add button of this frame waits for an amount, and typing none leaves it locked.
        QVERIFY(!child<QPushButton>(w, "cmdtotal")->isEnabled());
        child(w, "txtAmount")->setText("50");
        QVERIFY(child<QPushButton>(w, "cmdtotal")->isEnabled());
        child<QPushButton>(w, "cmdtotal")->click();
        QCOMPARE(child<QLabel>(w, "lblSubAmount1")->text(), QString("50"));
        // The same sundry is entered again with another amount. The duplicate is judged by the
        // sundry, not the amount, so 10 is refused although the stored line says 50.
        pick(w, "txtBillSundryName", "Fre");
        child(w, "txtAmount")->setText("10");
        child<QPushButton>(w, "cmdtotal")->click();
        QCOMPARE(boxes.lastText(), QString("Item already exists in the list."));
        QCOMPARE(child<QTreeWidget>(w, "LV2")->topLevelItemCount(), 1);
        QCOMPARE(child(w, "txtBillSundryName")->text(), QString());
        // A percentage sundry unlocks the rate; with a type chosen its tax rate is proposed.
        child(w, "txtPurchaseTypeID")->setText(QString::number(pfix::kTaxable));
        pick(w, "txtBillSundryName", "VA");
        QVERIFY(!child(w, "txtPercentage")->isReadOnly());
        QCOMPARE(child(w, "txtPercentage")->text(), QString("5"));
        // The base is the 50 of the one accepted sundry, as there are no items: 50 x 5 / 100 =
        // 2.5. Had the refused 10 been counted, the amount would be 3.
        QCOMPARE(child(w, "txtAmount")->text(), QString("2.5")); // 5% of the net so far (50)
    }

    void storedBillShownAndRefusedForUpdate()
    {
        PurchaseBill b = pfix::bill();
        b.date = QDate(2024, 5, 1);
        // The sundry adds 50 to the two item lines, which make 100 together, so the bill totals
        // 150.
        b.sundries = {pfix::sundry(1, "+", "50")};
        const qint64 id = purchasebills::SavePurchaseBill(b).voucherId;
        testing::MessageRecorder boxes;
        frmPurchase* w = openPurchase(QStringLiteral("PURCHASE"), id);
        QCOMPARE(child<QPushButton>(w, "cmdNew")->text(), QString("&Update"));
        QCOMPARE(child<QPushButton>(w, "cmdClose")->text(), QString("&Cancel"));
        QVERIFY(child<QPushButton>(w, "cmdDelete")->isEnabled());
        QCOMPARE(child<QTreeWidget>(w, "LV1")->topLevelItemCount(), 2);
        QCOMPARE(child(w, "txtTotalAmount")->text(), QString("150"));
        QCOMPARE(child(w, "txtPurchaseTypeName")->text(), QString("VAT 5%"));
        // The date lies inside the session and the type exists, so opening raises no note.
        QVERIFY(boxes.shown().isEmpty());

        // Updated with a line less.
        boxes.answer(msg::Answer::Yes); // tax question
        boxes.answer(msg::Answer::Ok);
        boxes.answer(msg::Answer::No);
        auto* lv1 = child<QTreeWidget>(w, "LV1");
        // Delete is sent to the list, with the second line current. That line is worth 40, so the
        // total falls from 150 to 110.
        lv1->setFocus();
        lv1->setCurrentItem(lv1->topLevelItem(1));
        QTest::keyClick(lv1, Qt::Key_Delete);
        QCOMPARE(child(w, "txtTotalAmount")->text(), QString("110"));
        child<QPushButton>(w, "cmdNew")->click();
        QCOMPARE(vfix::value("SELECT TotalAmount FROM Voucher WHERE VoucherID = ?", {id}).toDouble(), 110.0);
        // The update rewrites the bill under its own id; a second row would mean it had been saved
        // as a new one.
        QCOMPARE(bills(), 1);

        // Its type gone: shown in full, but not updated.
        db::exec(db::CompanyDatabase, "DELETE FROM PurchaseType WHERE PurchaseTypeID = ?", {pfix::kTaxable});
        boxes.clear();
        // Browsing to the first bill reads it again from the database, this time without its type.
        // One line is left, because the update above removed the other.
        child<QPushButton>(w, "cmdFirst")->click();
        QCOMPARE(child<QTreeWidget>(w, "LV1")->topLevelItemCount(), 1);
        QCOMPARE(child(w, "txtPurchaseTypeName")->text(), QString());
        QVERIFY(boxes.lastText().contains("Purchase Type"));
        boxes.clear();
        child<QPushButton>(w, "cmdNew")->click();
        // The refusal comes before the tax question, as it is the only box shown.
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.lastText().contains("cannot be updated"));
        // Delete still works.
        child<QPushButton>(w, "cmdDelete")->click();
        QCOMPARE(bills(), 0);
        QCOMPARE(boxes.lastText(), QString("Voucher Deleted."));
        QCOMPARE(child<QPushButton>(w, "cmdNew")->text(), QString("&New"));
    }

    // The printed bill is the bill as stored, whatever the boxes show since
    // it was loaded.
    void printedBillIsTheStoredOne()
    {
        PurchaseBill b = pfix::bill();
        b.date = QDate(2024, 5, 1);
        b.sundries = {pfix::sundry(1, "+", "50")};
        const qint64 id = purchasebills::SavePurchaseBill(b).voucherId;
        // The test needs bill printing switched on, and sets it before the window opens.
        db::exec(db::CompanyDatabase, "UPDATE Options SET AskForBillPrinting = 'Y'");
        testing::MessageRecorder boxes;
        frmPurchase* w = openPurchase(QStringLiteral("PURCHASE"), id);
        QVERIFY(w);
        auto* lv1 = child<QTreeWidget>(w, "LV1");
        lv1->setFocus();
        lv1->setCurrentItem(lv1->topLevelItem(1));
        QTest::keyClick(lv1, Qt::Key_Delete);
        // From here the window and the database differ: the boxes show 110, while the stored bill,
        // not updated, still has 150. The checks below can therefore tell which one was printed.
        QCOMPARE(child(w, "txtTotalAmount")->text(), QString("110"));
        boxes.answer(msg::Answer::Yes); // print the bill
        child<QPushButton>(w, "cmdPrint")->click();
        const double stored = vfix::value("SELECT TotalAmount FROM Voucher WHERE VoucherID = ?", {id}).toDouble();
        QCOMPARE(stored, 150.0);
        // The print rows go to the Printing table of the companies database, not to the company's
        // own. Column M7 holds the total in words, so it must spell 150 and not 110.
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT M7 FROM Printing LIMIT 1")).toString(),
            AmountInWords(vouchers::PlainNumber(stored)));
        // Two rows match the two item lines of the stored bill, while the list in the window shows
        // one.
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Printing")).toInt(), 2);
    }

    void storedDateOutsideTheSession()
    {
        // The bill lies in an earlier session of the books, not the signed-in one.
        vfix::addSession(2, QStringLiteral("2013-14"), QStringLiteral("2013-04-01"), QStringLiteral("2014-03-31"), false);
        const qint64 id = purchasebills::SavePurchaseBill(pfix::bill()).voucherId; // dated 2014
        // The recorder exists before the window opens, because the note about the date is raised
        // during opening.
        testing::MessageRecorder boxes;
        frmPurchase* w = openPurchase(QStringLiteral("PURCHASE"), id);
        // The date box shows the stored date unchanged, not one moved to the nearest day of the
        // session.
        QCOMPARE(child<QDateEdit>(w, "dtpDate")->date(), QDate(2014, 3, 5));
        QCOMPARE(child<QTreeWidget>(w, "LV1")->topLevelItemCount(), 2);
        QCOMPARE(boxes.shown().size(), 1); // the note that the date lies outside
        boxes.clear();
        child<QPushButton>(w, "cmdNew")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.lastText().startsWith("The selected Date does not fall within"));
        // The refused update has left the two Tran rows of the stored bill as they were.
        QCOMPARE(vfix::value("SELECT count(*) FROM Tran").toInt(), 2);
    }

    void cancelAsks()
    {
        testing::MessageRecorder boxes;
        frmPurchase* w = openPurchase(QStringLiteral("PURCHASE"));
        child<QPushButton>(w, "cmdNew")->click();
        child(w, "txtLongNarration")->setText("kept");
        // Only the first question gets a queued answer. The second press of cmdClose is left to
        // the recorder's default, which lets the cancel go ahead.
        boxes.answer(msg::Answer::No);
        child<QPushButton>(w, "cmdClose")->click();
        QCOMPARE(boxes.lastText(), QString("Do you want to Cancel Transaction?"));
        QCOMPARE(child(w, "txtLongNarration")->text(), QString("kept"));
        child<QPushButton>(w, "cmdClose")->click(); // Yes
        QCOMPARE(child<QPushButton>(w, "cmdNew")->text(), QString("&New"));
        QCOMPARE(child(w, "txtLongNarration")->text(), QString());
        // Cancel ends the entry but not the window, which is still registered. While an entry is
        // open cmdClose does not close.
        QVERIFY(WindowRegistry::find("frmPurchase"));
    }

    void reopenedByMenuOrDispatcher()
    {
        PurchaseBill b = pfix::bill(purchasebills::kPurchaseReturn);
        b.date = QDate(2024, 5, 1);
        const qint64 id = purchasebills::SavePurchaseBill(b).voucherId;
        testing::MessageRecorder boxes;
        frmPurchase* w = openPurchase(QStringLiteral("PURCHASE"));
        child<QPushButton>(w, "cmdNew")->click();
        child(w, "txtLongNarration")->setText("typing");
        // The registry hands back the window already open instead of making a second one. A
        // request without a record id changes the header and leaves the half-typed entry alone.
        QVERIFY(openPurchase(QStringLiteral("PURCHASE RETURN")) == w); // a menu: only the header
        QCOMPARE(child<QLabel>(w, "lblHeader")->text(), QString("PURCHASE RETURN"));
        QCOMPARE(child(w, "txtLongNarration")->text(), QString("typing"));
        // The header and the transaction type part here: the entry was begun as a purchase and
        // stays one under the new header.
        QCOMPARE(child(w, "txtTransactionType")->text(), QString("Purchase"));
        openPurchase(QStringLiteral("PURCHASE RETURN"), id); // the dispatcher
        // With a record id the stored bill replaces what was being typed, and the window turns to
        // updating.
        QCOMPARE(child(w, "txtVoucherID")->text(), QString::number(id));
        QCOMPARE(child<QPushButton>(w, "cmdNew")->text(), QString("&Update"));
        QCOMPARE(child(w, "txtLongNarration")->text(), QString("bill narration"));
    }

    void taxDetailsWrittenBackOnOK()
    {
        testing::MessageRecorder boxes;
        frmPurchase* w = openPurchase(QStringLiteral("PURCHASE"));
        child<QPushButton>(w, "cmdNew")->click();
        child(w, "txtPurchaseTypeID")->setText(QString::number(pfix::kExempt));
        child(w, "txtNotionalVatAmount")->setText("3");
        child(w, "txtLongNarration")->setFocus();
        QTest::keyClicks(focused(), "n");
        // Enter in the narration opens the detail window. It is looked up only after flush(), so
        // that pending events have been handled.
        QTest::keyClick(focused(), Qt::Key_Return); // leaves the narration
        flush();
        ChildWindow* details = WindowRegistry::find("frmNotionalVat");
        QVERIFY(details);
        // The detail window starts from the value in the purchase window. The changed 12 is
        // written back when OK is pressed.
        QCOMPARE(child(details, "txtNotionalVatAmount")->text(), QString("3"));
        child(details, "txtNotionalVatAmount")->setText("12");
        child<QPushButton>(details, "cmdOK")->click();
        flush();
        QCOMPARE(child(w, "txtNotionalVatAmount")->text(), QString("12"));
    }

    void attachments_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Y") << "Y" << true;
        // The option is compared with its case: a small y hides the frame just as N does.
        QTest::newRow("y") << "y" << false;
        QTest::newRow("N") << "N" << false;
    }
    void attachments()
    {
        QFETCH(QString, option);
        QFETCH(bool, shown);
        db::exec(db::CompanyDatabase, "UPDATE Options SET MaintainAttachments = ?", {option});
        testing::MessageRecorder boxes;
        frmPurchase* w = openPurchase(QStringLiteral("PURCHASE"));
        // isHidden() tells the frame's own state, where isVisible() would also depend on its
        // parents being on screen.
        QCOMPARE(!child<QGroupBox>(w, "fraAttachments")->isHidden(), shown);

        QTemporaryDir dir;
        // The odd size of 8 by 6 serves as a mark: finding it in the viewer shows that this very
        // picture was loaded.
        const QString picture = dir.filePath("bill.bmp");
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        // The name ends in .jpg but the content is plain text, so a check by extension would let
        // it through. The file is closed before it is shown, so its bytes are on the disk by then.
        const QString text = dir.filePath("notes.jpg");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();

        child(w, "txtAttachment3")->setText(picture);
        // The number picks the path box, here txtAttachment3. The call goes straight to the
        // window, so it also runs in the rows where the frame is hidden.
        w->ShowAttachment(3);
        ChildWindow* view = WindowRegistry::find("frmAttachmentPicture");
        QVERIFY(view);
        QCOMPARE(child(view, "txtPath")->text(), picture);
        QCOMPARE(child<QLabel>(view, "Image1")->pixmap().size(), QSize(8, 6));
        QVERIFY(boxes.shown().isEmpty());

        child(w, "txtAttachment1")->setText(text);
        w->ShowAttachment(1);
        QCOMPARE(boxes.lastText(), QString("The file %1 does not hold a picture.").arg(text));
        // The viewer from the first call is used again, and the failed load empties it instead of
        // leaving the red picture under another file's name.
        QVERIFY(child<QLabel>(view, "Image1")->pixmap().isNull());

        child(w, "txtAttachment2")->setText(dir.filePath("gone.jpg"));
        w->ShowAttachment(2);
        QCOMPARE(boxes.lastText(), QString("The file %1 does not exist.").arg(dir.filePath("gone.jpg")));
        // Two messages for three calls: the readable picture raised none.
        QCOMPARE(boxes.shown().size(), 2);
    }

private:
    std::unique_ptr<WindowTestCompany> m_company;
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestFrmPurchase)
#include "tst_frmpurchase.moc"
