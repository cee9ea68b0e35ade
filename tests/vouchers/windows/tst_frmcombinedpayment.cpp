// The combined payment and receipt window: its posting (the lines on the
// type's side and one payment-mode row with their sum), the refusal without
// a payment mode, the keys of its boxes, new entries relabelled by the menu,
// and stored vouchers changed, deleted and reloaded.

#include "VoucherWindowFixtures.h"
#include "app/Dispatcher.h"
#include "ui/windows/frmStdNarrationViewer.h"
#include "vouchers/windows/VoucherWindowSupport.h"
#include "vouchers/windows/frmCombinedPayment.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace wfix;

namespace {

// Opens the window through the registry: mode 0 is a new entry, mode 1 loads the voucher of the
// given id. If the window is already open, the same one comes back with the request applied. It is
// not activated here, so tests that send keys call activate() themselves.
frmCombinedPayment* openCombined(const QString& header = QStringLiteral("COMBINED PAYMENT"), int mode = 0,
    qint64 id = 0)
{
    OpenRequest r;
    r.entryMode = mode;
    r.recordId = id;
    r.header = header;
    return qobject_cast<frmCombinedPayment*>(WindowRegistry::open(QStringLiteral("frmCombinedPayment"), r));
}

// Fills the id box along with the name, as a choice from the list does. The save goes by the id: a
// name alone is refused as no valid payment mode.
void chooseMode(Form* f, qint64 id, const QString& name)
{
    f->txtAccountID1->setText(QString::number(id));
    f->txtAccountName1->setText(name);
}

// An overload of the fixture's addLine without a side, since the window's type settles that. It
// sets the texts directly and passes by the boxes' key filters. click() does nothing on a disabled
// button, so a line may silently not be added.
void addLine(Form* f, qint64 id, const QString& name, const QString& amount, const QString& narration = {})
{
    f->txtAccountID->setText(QString::number(id));
    f->txtAccountName->setText(name);
    f->txtAmount->setText(amount);
    f->txtShortNarration->setText(narration);
    f->cmdAddItemDr->click();
}

// A stored combined voucher (no session): lines of 100 and 250.5 to Rent and
// Wages, the payment mode Cash on the other side.
qint64 storeCombined(const QString& type = QStringLiteral("Combined Payment"), const QString& date = QStringLiteral("2024-05-10"))
{
    // A payment debits its lines and credits the payment mode; a receipt does the reverse.
    const bool payment = type == QLatin1String("Combined Payment");
    const QString line = payment ? QStringLiteral("D") : QStringLiteral("C");
    const QString mode = payment ? QStringLiteral("C") : QStringLiteral("D");
    const qint64 id = db::nextKey(db::CompanyDatabase, QStringLiteral("Voucher"), QStringLiteral("VoucherID"));
    // The number is fixed at 3 and the session columns are left out, so they stay null. Tests rely
    // on both: the 3 shows whether a voucher kept its own number.
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, LongNarration) "
                       "VALUES (?, ?, 3, ?, 'Salaries')"),
        {id, type, date});
    vfix::addTran(id, type, date, Rent, QStringLiteral("Rent"), line, 100, QStringLiteral("r"));
    // The payment mode's row lies between the two lines on purpose, so a window that took the
    // first or last row as the mode would fail. Its amount is their sum: 100 + 250.5 = 350.5.
    vfix::addTran(id, type, date, Cash, QStringLiteral("Cash"), mode, 350.5);
    vfix::addTran(id, type, date, Wages, QStringLiteral("Wages"), line, 250.5, QStringLiteral("w"));
    return id;
}

} // namespace

// Each test gets its own company, so the first voucher saved has id 1 and number 1 unless the test
// stores others before. Windows are held in QPointer, which turns null on deletion; this is how
// the tests tell a closed window from one that stays.
class TestFrmCombinedPayment : public QObject {
    Q_OBJECT
private slots:
    void init() { m_company = std::make_unique<WindowTestCompany>(); }
    void cleanup() { m_company.reset(); }

    void postsLinesAndOnePaymentModeRow_data();
    void postsLinesAndOnePaymentModeRow();
    void entryWithKeys();
    void refusesWithoutPaymentMode();
    void lineOfThePaymentModeRefused_data();
    void lineOfThePaymentModeRefused();
    void refusesAnAmountThatIsNotANumber_data();
    void refusesAnAmountThatIsNotANumber();
    void totalIsGroupedAndFollowsTheLines();
    void noEntryToSave();
    void relabelledByTheMenu();
    void numberBoxOfNewEntries();
    void numberUsedMeanwhile();
    void emptiedNumberIsTold_data();
    void emptiedNumberIsTold();
    void lookupListsOfTheTwoBoxes();
    void functionKeys();
    void storedVoucherChangedAndSaved();
    void storedVoucherWithoutLinesIsKept();
    void storedVoucherDeleted();
    void amountsStayInSight();
    void storedVoucherOutsideTheSession();
    void dispatcherReloadsTheOpenWindow();
    void missingVoucherLeavesNothingToDelete();
    void typedDateAfterSaveLandsInTheNextVoucher();
    void closeAsksWhileLinesAreUnsaved();
    void usedNumberDoesNotHoldTheWindow_data();
    void usedNumberDoesNotHoldTheWindow();
    void lineLeftInTheBoxesIsSaved_data();
    void lineLeftInTheBoxesIsSaved();

private:
    std::unique_ptr<WindowTestCompany> m_company;
};

void TestFrmCombinedPayment::postsLinesAndOnePaymentModeRow_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("lineSide");
    QTest::addColumn<QString>("modeSide");
    // The header given to the window decides the stored type and both sides; the rest of the test
    // is the same for the two rows.
    QTest::newRow("payment") << "COMBINED PAYMENT" << "Combined Payment" << "D" << "C";
    QTest::newRow("receipt") << "COMBINED RECEIPT" << "Combined Receipt" << "C" << "D";
}

void TestFrmCombinedPayment::postsLinesAndOnePaymentModeRow()
{
    QFETCH(QString, header);
    QFETCH(QString, type);
    QFETCH(QString, lineSide);
    QFETCH(QString, modeSide);
    testing::MessageRecorder boxes;
    QPointer<frmCombinedPayment> w = openCombined(header);
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    // A fixed day inside the session, since the date is part of the rows compared below.
    f->dtpDate->setDate(QDate(2024, 5, 10));
    chooseMode(f, Cash, QStringLiteral("Cash"));
    addLine(f, Rent, QStringLiteral("Rent"), QStringLiteral("100"), QStringLiteral("r"));
    addLine(f, Wages, QStringLiteral("Wages"), QStringLiteral("250.5"), QStringLiteral("w"));
    addLine(f, Rent, QStringLiteral("Rent"), QStringLiteral("0.125")); // the same account again, rounded to even
    f->txtLongNarration->setText(QStringLiteral("Salaries"));
    f->cmdSave->click();

    QCOMPARE(boxes.lastText(), type + QStringLiteral(" Transaction Saved as number 1"));
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
    // Stamped with the session in use, like every other voucher.
    const QString tail = QStringLiteral("|1|2024-25|2024-05-10|") + type;
    // Lines keep the order of entry and the two Rent lines are not merged. The mode's row comes
    // last with the sum of the rounded amounts: 100 + 250.5 + 0.12 = 350.62. An empty narration is
    // stored as empty text on a line but as null on the mode's row.
    QCOMPARE(vfix::tranRows(1),
        (QStringList{QStringLiteral("302|Rent|") + lineSide + QStringLiteral("|100|r") + tail,
            QStringLiteral("305|Wages|") + lineSide + QStringLiteral("|250.5|w") + tail,
            QStringLiteral("302|Rent|") + lineSide + QStringLiteral("|0.12|") + tail,
            QStringLiteral("1|Cash|") + modeSide + QStringLiteral("|350.62|<null>") + tail}));
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT TransactionType, VchNo, LongNarration, SessionID, SessionName, AccountID FROM Voucher"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), type);
    QCOMPARE(q.value(1).toInt(), 1); // the number box was never entered: the save numbers it
    QCOMPARE(q.value(2).toString(), QStringLiteral("Salaries"));
    QCOMPARE(q.value(3).toLongLong(), qint64(1));
    QCOMPARE(q.value(4).toString(), QStringLiteral("2024-25"));
    // The accounts stand in the transaction rows; the voucher's own account column stays null for
    // a combined voucher.
    QVERIFY(q.value(5).isNull());
    // The window stays open, empty, for the next voucher.
    QVERIFY(w);
    QCOMPARE(f->LVDr->topLevelItemCount(), 0);
    QCOMPARE(f->txtAccountName1->text(), QString());
    QCOMPARE(f->lblHeader->text(), header);
    QCOMPARE(focusName(), QStringLiteral("dtpDate"));
}

// Walks a whole receipt with keys alone: date, number, payment mode, account, amount, narration,
// Add Item, then F2 to save. Each focus check matters, because the next key goes to whatever has
// the focus.
void TestFrmCombinedPayment::entryWithKeys()
{
    testing::MessageRecorder boxes;
    // With the restriction on, the payment mode's list holds bank and cash, and the line's list
    // leaves them out.
    vfix::setRestricted(true);
    QPointer<frmCombinedPayment> w = openCombined(QStringLiteral("COMBINED RECEIPT"));
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->dtpDate->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
    // Entering the empty number box proposes the next number, here 1, as no voucher is stored yet.
    QCOMPARE(f->txtVchNo->text(), QStringLiteral("1"));
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtAccountName1"));
    QCOMPARE(listColumn(f->lvwTemp, 1), (QStringList{QStringLiteral("Bank of Baroda"), QStringLiteral("Cash")}));
    // Typing narrows the list while the focus stays in the box, so the user can go on typing or
    // press Return to take the match.
    type(QStringLiteral("b"));
    QCOMPARE(focusName(), QStringLiteral("txtAccountName1"));
    // One Return does three things: it takes the listed account with its id, shows that account's
    // balance and moves on to the line's account.
    press(Qt::Key_Return);
    QCOMPARE(f->txtAccountID1->text(), QString::number(Bank));
    QCOMPARE(f->lblBalance1->text(), QStringLiteral("(Cur. Bal. = Rs. 5,000.00 Dr.)"));
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    QVERIFY(!listColumn(f->lvwTemp, 1).contains(QStringLiteral("Cash")));
    type(QStringLiteral("hirer"));
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    press(Qt::Key_Return); // chosen, then on to the amount
    QCOMPARE(f->txtAccountName->text(), QStringLiteral("Hirer Ram"));
    QCOMPARE(focusName(), QStringLiteral("txtAmount"));
    QCOMPARE(f->txtAmount->text(), QString()); // no proposal here
    type(QStringLiteral("1000"));
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtShortNarration"));
    type(QStringLiteral("inst"));
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("cmdAddItemDr"));
    // Added; the focus returns to the line account, the Tab reaches the amount,
    // which without an account sends it back to the account box.
    press(Qt::Key_Return);
    QCOMPARE(f->LVDr->topLevelItemCount(), 1);
    QCOMPARE(f->txtTotalDrAmount->text(), QStringLiteral("1,000.00"));
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    // From the long narration the first F2 goes to the Save button and the second, pressed there,
    // saves.
    f->txtLongNarration->setFocus();
    press(Qt::Key_F2);
    QCOMPARE(focusName(), QStringLiteral("cmdSave"));
    press(Qt::Key_F2);
    // No number is named in the message: the box already showed 1 and the voucher was saved under
    // it. The tests that never enter the number box see "as number 1".
    QCOMPARE(boxes.lastText(), QStringLiteral("Combined Receipt Transaction Saved"));
    QCOMPARE(vfix::tranRows(1).size(), 2);
    // The first four fields of the last row: a receipt debits its payment mode, here the bank,
    // with the sum of the lines.
    QCOMPARE(vfix::tranRows(1).last().section(QLatin1Char('|'), 0, 3), QStringLiteral("301|Bank of Baroda|D|1000"));
}

void TestFrmCombinedPayment::refusesWithoutPaymentMode()
{
    testing::MessageRecorder boxes;
    QPointer<frmCombinedPayment> w = openCombined();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    // Only the name is set, so the id box has nothing to save under.
    f->txtAccountName1->setText(QStringLiteral("Petty cash")); // typed, never chosen
    f->cmdSave->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Please Choose a Valid Payment Mode"));
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    // The refusal keeps the line, so the user has only to choose the mode, where the focus now is.
    QCOMPARE(f->LVDr->topLevelItemCount(), 1);
    QCOMPARE(focusName(), QStringLiteral("txtAccountName1"));
}

void TestFrmCombinedPayment::lineOfThePaymentModeRefused_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("saved");
    QTest::newRow("combined payment") << "COMBINED PAYMENT" << "Combined Payment Transaction Saved";
    QTest::newRow("combined receipt") << "COMBINED RECEIPT" << "Combined Receipt Transaction Saved";
}

// Add Item refuses a line of the payment mode's own account with the save's
// message; the line stays in the boxes and nothing joins the list.
void TestFrmCombinedPayment::lineOfThePaymentModeRefused()
{
    QFETCH(QString, header);
    QFETCH(QString, saved);
    testing::MessageRecorder boxes;
    QPointer<frmCombinedPayment> w = openCombined(header);
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    // The mode is chosen before the line, as Add Item can compare the two accounts only when both
    // are known.
    chooseMode(f, Cash, QStringLiteral("Cash"));
    addLine(f, Cash, QStringLiteral("Cash"), QStringLiteral("300"));
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.lastText(), QStringLiteral("Same account cannot be debited and credited in a single voucher"));
    QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
    QCOMPARE(f->LVDr->topLevelItemCount(), 0);
    QCOMPARE(f->txtAccountName->text(), QStringLiteral("Cash"));
    QCOMPARE(f->txtAmount->text(), QStringLiteral("300"));
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    // Another account is a line.
    boxes.clear();
    addLine(f, Rent, QStringLiteral("Rent"), QStringLiteral("300"));
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(f->LVDr->topLevelItemCount(), 1);
    f->cmdSave->click();
    // Only the start is compared, because the number box was never entered and the message ends
    // with the number given by the save.
    QVERIFY2(boxes.lastText().startsWith(saved), qPrintable(boxes.lastText()));
    // One row for the Rent line and one for Cash; the refused line left no trace.
    QCOMPARE(vfix::tranRows(1).size(), 2);
}

void TestFrmCombinedPayment::refusesAnAmountThatIsNotANumber_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("message"); // refused with the box's message, else Add Item stays off
    QTest::newRow("two points") << "1..5" << true;
    // For "nan" and "inf" Add Item is off, so the click does nothing and no box appears. The other
    // texts leave it on and are refused when it is pressed.
    QTest::newRow("nan") << "nan" << false;
    QTest::newRow("inf") << "inf" << false;
    // A well-formed number, refused for its size.
    QTest::newRow("1e20") << "1e20" << true;
    // The limit itself is already too much: an amount has to be below 10000000000000.
    QTest::newRow("the bound") << "10000000000000" << true;
    QTest::newRow("negative") << "-5" << true;
}

void TestFrmCombinedPayment::refusesAnAmountThatIsNotANumber()
{
    QFETCH(QString, amount);
    QFETCH(bool, message);
    testing::MessageRecorder boxes;
    QPointer<frmCombinedPayment> w = openCombined();
    QVERIFY(activate(w));
    Form form(w);
    // setText puts in texts that the box might not accept from the keyboard, so this tests the
    // check of Add Item and not the filter on keys.
    addLine(&form, Rent, QStringLiteral("Rent"), amount);
    if (message) {
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : 13\rType mismatch")));
    } else {
        QVERIFY(!form.cmdAddItemDr->isEnabled());
        QVERIFY(boxes.shown().isEmpty());
    }
    QCOMPARE(form.LVDr->topLevelItemCount(), 0);
    // The refused text stays in the box to be corrected.
    QCOMPARE(form.txtAmount->text(), amount);
}

void TestFrmCombinedPayment::totalIsGroupedAndFollowsTheLines()
{
    QPointer<frmCombinedPayment> w = openCombined();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, Rent, QStringLiteral("Rent"), QStringLiteral("1000"));
    addLine(f, Wages, QStringLiteral("Wages"), QStringLiteral("250.25"));
    // 1000 + 250.25, shown with grouping and two decimals.
    QCOMPARE(f->txtTotalDrAmount->text(), QStringLiteral("1,250.25"));
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    // The hidden columns carry data the user need not see; the name is in column 2 and the amount
    // in column 3.
    QVERIFY(f->LVDr->isColumnHidden(0));
    QVERIFY(f->LVDr->isColumnHidden(1));
    QVERIFY(f->LVDr->isColumnHidden(4));
    QCOMPARE(listColumn(f->LVDr, 3), (QStringList{QStringLiteral("1,000.00"), QStringLiteral("250.25")}));
    // Taking a line back and deleting one recompute the total.
    f->LVDr->setCurrentItem(f->LVDr->topLevelItem(0));
    // The signal is sent directly in place of a double click. The line leaves the list for the
    // boxes, so the total drops from 1,250.25 to 250.25.
    emit f->LVDr->itemDoubleClicked(f->LVDr->topLevelItem(0), 2);
    QCOMPARE(f->txtTotalDrAmount->text(), QStringLiteral("250.25"));
    // The amount returns to its box without grouping, in the form in which it can be edited and
    // added again.
    QCOMPARE(f->txtAmount->text(), QStringLiteral("1000"));
    // This is Rent's opening balance from the fixture, not the total of the voucher, which happens
    // to be close to it.
    QCOMPARE(f->lblBalance->text(), QStringLiteral("(Cur. Bal. = Rs. 1,250.00 Dr.)"));
    f->LVDr->setFocus();
    // Wages is now the first row, since Rent went back to the boxes. Deleting it empties the list
    // and the total has to follow to 0.00.
    f->LVDr->setCurrentItem(f->LVDr->topLevelItem(0));
    press(Qt::Key_Delete);
    QCOMPARE(f->txtTotalDrAmount->text(), QStringLiteral("0.00"));
    QVERIFY(f->txtTotalDrAmount->isReadOnly());
}

void TestFrmCombinedPayment::noEntryToSave()
{
    testing::MessageRecorder boxes;
    QPointer<frmCombinedPayment> w = openCombined();
    QVERIFY(activate(w));
    Form form(w);
    // A number and a payment mode alone make no entry. Save says so, clears both boxes and leaves
    // the window open.
    form.txtVchNo->setText(QStringLiteral("4"));
    chooseMode(&form, Cash, QStringLiteral("Cash"));
    form.cmdSave->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("No Entry to Save"));
    QCOMPARE(boxes.shown().last().title, QStringLiteral("Entry Not Saved"));
    QCOMPARE(form.txtVchNo->text(), QString());
    QCOMPARE(form.txtAccountName1->text(), QString());
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    QVERIFY(w);
}

void TestFrmCombinedPayment::relabelledByTheMenu()
{
    testing::MessageRecorder boxes;
    QPointer<frmCombinedPayment> w = openCombined();
    QVERIFY(activate(w));
    Form form(w);
    chooseMode(&form, Cash, QStringLiteral("Cash"));
    addLine(&form, Rent, QStringLiteral("Rent"), QStringLiteral("10"));
    // The registry returns the open window and not a second one. Only the label changes: the line
    // already entered stays.
    QCOMPARE(openCombined(QStringLiteral("COMBINED RECEIPT")), w.data());
    QCOMPARE(form.lblHeader->text(), QStringLiteral("COMBINED RECEIPT"));
    QCOMPARE(form.LVDr->topLevelItemCount(), 1);
    form.cmdSave->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Combined Receipt Transaction Saved as number 1"));
    // The line was added under the payment label but is stored as a credit, so the side is settled
    // when the voucher is saved and not when the line is added.
    QCOMPARE(vfix::tranRows(1).first().section(QLatin1Char('|'), 2, 2), QStringLiteral("C"));
}

void TestFrmCombinedPayment::numberBoxOfNewEntries()
{
    testing::MessageRecorder boxes;
    // The combined payment 6 makes the next number 7. The plain payment 20 below would make it 21
    // if the two types shared one series.
    vfix::addVoucher(40, QStringLiteral("Combined Payment"), 6, QStringLiteral("2024-05-01"));
    vfix::addVoucher(41, QStringLiteral("Payment"), 20, QStringLiteral("2024-05-01"));
    QPointer<frmCombinedPayment> w = openCombined();
    QVERIFY(activate(w));
    Form form(w);
    form.txtVchNo->setFocus();
    QCOMPARE(form.txtVchNo->text(), QStringLiteral("7")); // counted over combined payments only
    // "Daily" proposes the next number of the date; "Manual" refuses a used number.
    vfix::setScheme(QStringLiteral("Payment"), QStringLiteral("Daily"));
    form.txtVchNo->setText(QString());
    form.dtpDate->setFocus();
    // On 1 May number 6 is used, so 7 is proposed; 2 May has no voucher and starts at 1. The
    // second proposal takes the place of the 7 still in the box.
    form.dtpDate->setDate(QDate(2024, 5, 1));
    form.txtVchNo->setFocus();
    QCOMPARE(form.txtVchNo->text(), QStringLiteral("7"));
    form.dtpDate->setFocus();
    form.dtpDate->setDate(QDate(2024, 5, 2));
    form.txtVchNo->setFocus();
    QCOMPARE(form.txtVchNo->text(), QStringLiteral("1"));
    form.txtVchNo->clear();
    vfix::setScheme(QStringLiteral("Payment"), QStringLiteral("Manual"));
    // Number 6 is used by voucher 40. Tab tries to leave the box, the refusal is shown and the
    // focus stays there.
    type(QStringLiteral("6"));
    press(Qt::Key_Tab);
    QCOMPARE(boxes.lastText(), QStringLiteral("Vch No Already exists"));
    QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
    // The box takes digits and the point only.
    form.txtVchNo->clear();
    type(QStringLiteral("2a"));
    QCOMPARE(form.txtVchNo->text(), QStringLiteral("2"));
    // "Not Required" greys it when the date box is entered.
    vfix::setScheme(QStringLiteral("Payment"), QStringLiteral("Not Required"));
    form.dtpDate->setFocus();
    // Without the tab-focus flag the Tab key passes the number box by.
    QVERIFY(!(form.txtVchNo->focusPolicy() & Qt::TabFocus));
}

// The number shown during entry is a proposal and is not reserved. The save looks again: a
// proposed number moves on to the next free one, a number typed under "Manual" is refused.
void TestFrmCombinedPayment::numberUsedMeanwhile()
{
    testing::MessageRecorder boxes;
    vfix::addVoucher(40, QStringLiteral("Combined Payment"), 6, QStringLiteral("2024-05-01"));
    QPointer<frmCombinedPayment> w = openCombined();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->txtVchNo->setFocus();
    QCOMPARE(f->txtVchNo->text(), QStringLiteral("7"));
    addLine(f, Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    chooseMode(f, Cash, QStringLiteral("Cash"));
    // Another user's combined payment takes 7 first: this one gets 8, and
    // the clerk is told.
    vfix::addVoucher(41, QStringLiteral("Combined Payment"), 7, QStringLiteral("2024-05-01"));
    f->cmdSave->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Combined Payment Transaction Saved as number 8"));
    // The pairs are voucher id and number. The new voucher gets id 42 after the 41 added
    // meanwhile, and number 8.
    QCOMPARE(vfix::numbers(QStringLiteral("Combined Payment")), (QStringList{"40:6", "41:7", "42:8"}));
    // Under "Manual" a typed number used meanwhile is refused, nothing written.
    vfix::setScheme(QStringLiteral("Payment"), QStringLiteral("Manual"));
    addLine(f, Rent, QStringLiteral("Rent"), QStringLiteral("50"));
    chooseMode(f, Cash, QStringLiteral("Cash"));
    f->txtVchNo->setText(QStringLiteral("9"));
    // Added straight to the table after 9 was put in the box, so only the check made at the save
    // can find it.
    vfix::addVoucher(43, QStringLiteral("Combined Payment"), 9, QStringLiteral("2024-05-01"));
    f->cmdSave->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Vch No Already exists"));
    QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
    // Vouchers 40, 41, 42 and 43; the refused one is not among them.
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 4);
    QCOMPARE(f->LVDr->topLevelItemCount(), 1);
}

// A new or a stored combined voucher saved with its number box emptied takes
// the series' next number: the report of the save names it, the box shows it.
void TestFrmCombinedPayment::emptiedNumberIsTold_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString saved = QStringLiteral("Combined Payment Transaction Saved");
    QTest::newRow("new, emptied") << 0 << "" << saved + QStringLiteral(" as number 7");
    QTest::newRow("stored, emptied") << 1 << "" << saved + QStringLiteral(" as number 7");
    // A zero counts as no number, just like an empty box.
    QTest::newRow("stored, 0") << 1 << "0" << saved + QStringLiteral(" as number 7");
    // Typing the voucher's own number again changes nothing, so the message names none.
    QTest::newRow("stored, its own number") << 1 << "3" << saved;
}

void TestFrmCombinedPayment::emptiedNumberIsTold()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    testing::MessageRecorder boxes;
    vfix::addVoucher(40, QStringLiteral("Combined Payment"), 6, QStringLiteral("2024-05-01"));
    // Stored after voucher 40, so its id is the higher one and it comes last in the list of
    // numbers read at the end.
    const qint64 id = mode == 1 ? storeCombined() : 0;
    QPointer<frmCombinedPayment> w = openCombined(QStringLiteral("COMBINED PAYMENT"), mode, id);
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->txtVchNo->setFocus();
    f->txtVchNo->selectAll();
    // Entering the box of a new voucher fills in a proposal, so the text is selected and deleted
    // with keys, as a user would empty it.
    press(Qt::Key_Delete);
    if (!typed.isEmpty())
        type(typed);
    addLine(f, Supplier, QStringLiteral("Supplier Shah"), QStringLiteral("1234.10"));
    // The stored voucher already brings its payment mode, Cash, with it.
    if (mode == 0)
        chooseMode(f, Cash, QStringLiteral("Cash"));
    QString shownWhenTold;
    // Reads the number box while the message is up. Afterwards is too late: a new entry is cleared
    // and the window of a stored voucher closes.
    boxes.onShown([&](const msg::Shown&) { shownWhenTold = f->txtVchNo->text(); });
    QTest::mouseClick(f->cmdSave, Qt::LeftButton);
    flush();
    QCOMPARE(boxes.lastText(), message);
    // A new voucher takes id 41, the next after 40. A stored one must keep its id and change only
    // its number.
    const QString stored = mode == 1 ? QString::number(id) + QStringLiteral(":") : QStringLiteral("41:");
    const QStringList numbers = vfix::numbers(QStringLiteral("Combined Payment"));
    QCOMPARE(numbers.size(), 2);
    QVERIFY(numbers.last().startsWith(stored));
    QCOMPARE(shownWhenTold, numbers.last().section(QLatin1Char(':'), 1));
}

void TestFrmCombinedPayment::lookupListsOfTheTwoBoxes()
{
    // With the restriction on, the two lists do not overlap: bank and cash are offered as the
    // payment mode only, and Stock is missing from both.
    vfix::setRestricted(true);
    QPointer<frmCombinedPayment> w = openCombined();
    QVERIFY(activate(w));
    Form form(w);
    form.txtAccountName1->setFocus();
    QCOMPARE(listColumn(form.lvwTemp, 1), (QStringList{QStringLiteral("Bank of Baroda"), QStringLiteral("Cash")}));
    form.txtAccountName->setFocus();
    const QStringList lines = listColumn(form.lvwTemp, 1);
    QVERIFY(lines.contains(QStringLiteral("Rent")));
    QVERIFY(!lines.contains(QStringLiteral("Cash")));
    QVERIFY(!lines.contains(QStringLiteral("Stock")));
    QVERIFY(!lines.contains(QStringLiteral("Bank of Baroda")));
    vfix::setRestricted(false);
    // Without the restriction Cash is offered for a line too. The text narrows the list to names
    // that begin with it.
    form.txtAccountName->setText(QStringLiteral("C"));
    QCOMPARE(listColumn(form.lvwTemp, 1),
        (QStringList{QStringLiteral("Cash"), QStringLiteral("Cheque Bounce Charges"), QStringLiteral("Collection Charges"),
            QStringLiteral("Contingency Deposit")}));
    // Backspace in the list returns to the box it serves.
    form.txtAccountName1->setFocus();
    press(Qt::Key_Down);
    QCOMPARE(focusName(), QStringLiteral("lvwTemp"));
    press(Qt::Key_Backspace);
    QCOMPARE(focusName(), QStringLiteral("txtAccountName1"));
}

void TestFrmCombinedPayment::functionKeys()
{
    testing::MessageRecorder boxes;
    vfix::addVoucher(70, QStringLiteral("Payment"), 1, QStringLiteral("2024-05-01"));
    // Voucher 70 is the only one in the table, so the statement needs no condition.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET LongNarration = 'Paid salaries'"));
    QPointer<frmCombinedPayment> w = openCombined(QStringLiteral("COMBINED RECEIPT"));
    QVERIFY(activate(w));
    Form form(w);
    form.txtAccountName->setFocus();
    // F2 skips ahead by one stage at a time: from the payment mode to the line's account, and from
    // there to the long narration.
    press(Qt::Key_F2);
    QCOMPARE(focusName(), QStringLiteral("txtLongNarration"));
    form.txtAccountName1->setFocus();
    press(Qt::Key_F2);
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    // A new voucher's date alone is no entry to lose.
    form.dtpDate->setDate(form.dtpDate->date().addDays(-1));
    QVERIFY(!w->hasEntryInProgress());
    // Enter in the empty line box lists it, jumps to the payment mode, and the Tab comes back.
    form.txtAccountName->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    QVERIFY(w->hasEntryInProgress());
    // F4 in the account boxes does nothing; in the long narration it lists payment narrations.
    const int before = WindowRegistry::openWindows().size();
    press(Qt::Key_F4);
    QCOMPARE(WindowRegistry::openWindows().size(), before);
    form.txtLongNarration->setFocus();
    press(Qt::Key_F3);
    QCOMPARE(WindowRegistry::openWindows().size(), before);
    press(Qt::Key_F4);
    auto* viewer = qobject_cast<frmStdNarrationViewer*>(WindowRegistry::find(QStringLiteral("frmStdNarrationViewer")));
    QVERIFY(viewer);
    // The narration comes from a plain payment, yet it is offered here although the window is
    // labelled as a receipt.
    QCOMPARE(listColumn(viewer->list(), 0), QStringList{QStringLiteral("Paid salaries")});
    viewer->list()->setCurrentItem(viewer->list()->topLevelItem(0));
    // The viewer hands the chosen text to the box from which it was opened.
    viewer->choose();
    QCOMPARE(form.txtLongNarration->text(), QStringLiteral("Paid salaries"));
}

void TestFrmCombinedPayment::storedVoucherChangedAndSaved()
{
    testing::MessageRecorder boxes;
    const qint64 id = storeCombined();
    // Under "Manual" a used number is refused, so this shows that the voucher's own number 3 does
    // not count as used against itself.
    vfix::setScheme(QStringLiteral("Payment"), QStringLiteral("Manual"));
    QPointer<frmCombinedPayment> w = openCombined(QStringLiteral("COMBINED PAYMENT"), 1, id);
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    QCOMPARE(w->entryMode(), 1);
    QVERIFY(f->cmdDelete->isEnabled());
    QCOMPARE(f->txtVchNo->text(), QStringLiteral("3"));
    QCOMPARE(f->txtAccountName1->text(), QStringLiteral("Cash"));
    QCOMPARE(f->txtAccountID1->text(), QString::number(Cash));
    // The balance label stays empty after loading, whereas a choice made from the list fills it.
    QCOMPARE(f->lblBalance1->text(), QString());
    // Cash, stored between these two, is shown as the payment mode and not as a line.
    QCOMPARE(listColumn(f->LVDr, 2), (QStringList{QStringLiteral("Rent"), QStringLiteral("Wages")}));
    QCOMPARE(f->txtTotalDrAmount->text(), QStringLiteral("350.50"));
    // Its own number is not refused, and nothing is proposed.
    f->txtVchNo->setFocus();
    QCOMPARE(f->txtVchNo->text(), QStringLiteral("3"));
    press(Qt::Key_Tab);
    QVERIFY(boxes.shown().isEmpty());

    // A menu item does not turn the stored voucher into a new one.
    QCOMPARE(openCombined(QStringLiteral("COMBINED RECEIPT")), w.data());
    QCOMPARE(w->entryMode(), 1);
    QCOMPARE(f->lblHeader->text(), QStringLiteral("COMBINED PAYMENT"));

    addLine(f, Supplier, QStringLiteral("Supplier Shah"), QStringLiteral("49.5"));
    f->cmdSave->click();
    // The window of a stored voucher closes after the save and is deleted later by an event.
    // flush() runs that deletion, so that w can be seen to be null.
    flush();
    QCOMPARE(boxes.lastText(), QStringLiteral("Combined Payment Transaction Saved"));
    QVERIFY(!w);
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
    // The mode's sum is worked out anew: 100 + 250.5 + 49.5 = 400, and its row now follows the
    // lines. The voucher was stored without a session and stays so.
    QCOMPARE(vfix::tranRows(id),
        (QStringList{QStringLiteral("302|Rent|D|100|r|<null>|<null>|2024-05-10|Combined Payment"),
            QStringLiteral("305|Wages|D|250.5|w|<null>|<null>|2024-05-10|Combined Payment"),
            QStringLiteral("304|Supplier Shah|D|49.5||<null>|<null>|2024-05-10|Combined Payment"),
            QStringLiteral("1|Cash|C|400|<null>|<null>|<null>|2024-05-10|Combined Payment")}));
}

void TestFrmCombinedPayment::storedVoucherWithoutLinesIsKept()
{
    testing::MessageRecorder boxes;
    const qint64 id = storeCombined(QStringLiteral("Combined Receipt"));
    QPointer<frmCombinedPayment> w = openCombined(QStringLiteral("COMBINED RECEIPT"), 1, id);
    QVERIFY(activate(w));
    Form form(w);
    QCOMPARE(listColumn(form.LVDr, 2), (QStringList{QStringLiteral("Rent"), QStringLiteral("Wages")}));
    form.LVDr->setFocus();
    for (int i = 0; i < 2; ++i) {
        // Row 0 is taken twice, because the second line moves up when the first is deleted.
        form.LVDr->setCurrentItem(form.LVDr->topLevelItem(0));
        press(Qt::Key_Delete);
    }
    form.cmdSave->click();
    flush();
    QCOMPARE(boxes.lastText(), QStringLiteral("No Entry to Save"));
    QVERIFY(w);
    // The boxes are cleared, the id box too, yet the window still knows its voucher: the save
    // further down writes over the same one.
    QCOMPARE(form.txtVoucherID->text(), QString());
    // Both lines and the Cash row are still stored. Emptying the list does not delete a voucher.
    QCOMPARE(vfix::tranRows(id).size(), 3);
    // Lines entered again save over the same voucher.
    chooseMode(&form, Bank, QStringLiteral("Bank of Baroda"));
    addLine(&form, Hirer, QStringLiteral("Hirer Ram"), QStringLiteral("75"));
    form.cmdSave->click();
    flush();
    QVERIFY(!w);
    QCOMPARE(vfix::tranRows(id),
        (QStringList{QStringLiteral("303|Hirer Ram|C|75||<null>|<null>|2024-05-10|Combined Receipt"),
            QStringLiteral("301|Bank of Baroda|D|75|<null>|<null>|<null>|2024-05-10|Combined Receipt")}));
    // The voucher kept its id and its number 3, though the number box was cleared by the refusal.
    QCOMPARE(vfix::numbers(QStringLiteral("Combined Receipt")), QStringList{QStringLiteral("%1:3").arg(id)});
}

void TestFrmCombinedPayment::storedVoucherDeleted()
{
    testing::MessageRecorder boxes;
    // A date far outside the session, to show that such a voucher can still be deleted.
    const qint64 id = storeCombined(QStringLiteral("Combined Receipt"), QStringLiteral("2013-04-05"));
    QPointer<frmCombinedPayment> w = openCombined(QStringLiteral("COMBINED RECEIPT"), 1, id);
    QVERIFY(w);
    Form form(w);
    boxes.clear(); // the note about the date outside the session
    // The answer serves one question only: the second click below is not given one and goes
    // through.
    boxes.answer(msg::Answer::No);
    form.cmdDelete->click();
    // The question describes the voucher from what is loaded; the amount is the total of the
    // lines, 100 + 250.5.
    QCOMPARE(boxes.lastText(),
        QStringLiteral("Date: 05-04-2013\rType: Combined Receipt\rVch No: 3\rAmount: 350.50\r"
                       "Are you sure you want to Delete this Voucher?"));
    QCOMPARE(vfix::tranRows(id).size(), 3);
    form.cmdDelete->click();
    flush();
    QCOMPARE(boxes.lastText(), QStringLiteral("Voucher Deleted."));
    QVERIFY(!w);
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    // The rows go with the voucher, so none is left without its head.
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
}

void TestFrmCombinedPayment::storedVoucherOutsideTheSession()
{
    testing::MessageRecorder boxes;
    // The voucher lies in the next session of the books, not the signed-in one.
    vfix::addSession(2, QStringLiteral("2025-26"), QStringLiteral("2025-04-01"), QStringLiteral("2026-03-31"), false);
    const qint64 id = storeCombined(QStringLiteral("Combined Payment"), QStringLiteral("2025-04-02"));
    QPointer<frmCombinedPayment> w = openCombined(QStringLiteral("COMBINED PAYMENT"), 1, id);
    QVERIFY(w);
    Form form(w);
    QCOMPARE(form.dtpDate->date(), QDate(2025, 4, 2));
    QCOMPARE(form.LVDr->topLevelItemCount(), 2);
    QVERIFY(boxes.lastText().contains(QStringLiteral("outside the current session")));
    // The voucher may be looked at, with its own date shown, but a save is refused while the date
    // lies outside the signed-in session.
    form.cmdSave->click();
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("The selected Date does not fall")));
    QVERIFY(w);
    // The stored rows keep their date; it was not moved into the session by loading or by the
    // refused save.
    QCOMPARE(vfix::value(QStringLiteral("SELECT Date FROM Tran LIMIT 1")).toString(), QStringLiteral("2025-04-02"));
}

void TestFrmCombinedPayment::dispatcherReloadsTheOpenWindow()
{
    testing::MessageRecorder boxes;
    const qint64 first = storeCombined();
    const qint64 second = storeCombined(QStringLiteral("Combined Receipt"), QStringLiteral("2024-06-01"));
    // A window entering a new voucher, nothing unsaved: the stored one loads into it.
    QPointer<frmCombinedPayment> w = openCombined();
    // The dispatcher finds the type from the id alone and uses the open window again. With nothing
    // unsaved it asks no question, as the empty record of boxes shows later.
    QVERIFY(OpenVoucherForModify(first));
    QCOMPARE(WindowRegistry::find(QStringLiteral("frmCombinedPayment")), w.data());
    QCOMPARE(w->entryMode(), 1);
    QCOMPARE(w->voucherId(), first);
    QVERIFY(OpenVoucherForModify(second));
    Form form(w);
    QCOMPARE(w->voucherId(), second);
    // The second voucher is a receipt, so the label has to change along with the lines, and the
    // lines of the first must be gone.
    QCOMPARE(form.lblHeader->text(), QStringLiteral("COMBINED RECEIPT"));
    QCOMPARE(form.txtTotalDrAmount->text(), QStringLiteral("350.50"));
    QCOMPARE(form.LVDr->topLevelItemCount(), 2);
    QVERIFY(boxes.shown().isEmpty());
    QVERIFY(!w->hasEntryInProgress());

    // A changed voucher is kept unless the user lets it go.
    QVERIFY(activate(w));
    form.txtLongNarration->setFocus();
    type(QStringLiteral(" extra"));
    QVERIFY(w->hasEntryInProgress());
    // The No is used up by the next question: the reload is called off and the text typed stays.
    // The later call gets a Yes and loads the stored text again.
    boxes.answer(msg::Answer::No);
    QVERIFY(!OpenVoucherForModify(first));
    QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
    QCOMPARE(w->voucherId(), second);
    QCOMPARE(form.txtLongNarration->text(), QStringLiteral("Salaries extra"));
    QVERIFY(OpenVoucherForModify(first)); // Yes
    QCOMPARE(w->voucherId(), first);
    QCOMPARE(form.txtLongNarration->text(), QStringLiteral("Salaries"));
}

void TestFrmCombinedPayment::missingVoucherLeavesNothingToDelete()
{
    testing::MessageRecorder boxes;
    const qint64 id = storeCombined();
    QPointer<frmCombinedPayment> w = openCombined(QStringLiteral("COMBINED PAYMENT"), 1, id);
    QVERIFY(w);
    QVERIFY(activate(w));
    Form form(w);
    QVERIFY(form.cmdDelete->isEnabled());
    OpenRequest r;
    r.entryMode = 1;
    r.recordId = 999;
    // Asks the open window itself to load a voucher that is not there. It has to drop the one it
    // showed, or Delete and Save would still work on that one.
    w->reopenWith(r);
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().contains(QStringLiteral("No current record.")));
    QCOMPARE(w->voucherId(), qint64(0));
    QVERIFY(!form.cmdDelete->isEnabled());
    QVERIFY(!form.cmdSave->isEnabled());
    // No type to number: entering the date or number box raises nothing.
    form.txtVchNo->setFocus();
    form.dtpDate->setFocus();
    form.txtLongNarration->setFocus();
    // The slots are called directly, which passes by the disabled buttons. They have to stop by
    // themselves, without a message and without touching the stored voucher.
    w->DeleteClicked();
    w->SaveClicked();
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(w);
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
    QCOMPARE(vfix::tranRows(id).size(), 3);
}

// Saved with the mouse, the box that says so taking the activation: the day
// typed next replaces the day of the date box.
void TestFrmCombinedPayment::typedDateAfterSaveLandsInTheNextVoucher()
{
    QPointer<frmCombinedPayment> w = openCombined();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->dtpDate->setFocus();
    // The day part of the date box takes the digits when the box is entered, so "10" sets the day
    // alone.
    type(QStringLiteral("10"));
    QCOMPARE(f->dtpDate->date().day(), 10);
    chooseMode(f, Cash, QStringLiteral("Cash"));
    addLine(f, Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    {
        // The block ends the responder's life before the window is activated again: the activation
        // comes back only after the handler has finished, as on the desktop.
        ActivatingBoxes boxes;
        QTest::mouseClick(f->cmdSave, Qt::LeftButton);
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Combined Payment Transaction Saved as number 1")});
    }
    QVERIFY(activate(w));
    QCOMPARE(focused(), static_cast<QWidget*>(f->dtpDate));
    // If the day were not selected again after the box went away, these digits would not replace
    // the 10 cleanly.
    type(QStringLiteral("15"));
    QCOMPARE(f->dtpDate->date().day(), 15);
}

// Lines entered with the mouse and not saved: Close and Esc ask; No keeps
// the window with its lines, Yes closes it.
void TestFrmCombinedPayment::closeAsksWhileLinesAreUnsaved()
{
    testing::MessageRecorder boxes;
    QPointer<frmCombinedPayment> w = openCombined();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    // All is set without typing, so the question must come from the unsaved line and not from keys
    // pressed in a box.
    chooseMode(f, Cash, QStringLiteral("Cash"));
    addLine(f, Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    boxes.answer(msg::Answer::No);
    f->cmdClose->click();
    flush();
    QVERIFY(w);
    QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
    QCOMPARE(f->LVDr->topLevelItemCount(), 1);
    boxes.answer(msg::Answer::No);
    // The key goes straight to this box, wherever the focus is after the question. Esc there must
    // ask just as the Close button does.
    QTest::keyClick(f->txtShortNarration, Qt::Key_Escape);
    flush();
    QVERIFY(w);
    QCOMPARE(boxes.shown().size(), 2);
    boxes.answer(msg::Answer::Yes);
    QTest::keyClick(f->txtShortNarration, Qt::Key_Escape);
    flush();
    QVERIFY(!w);
}

void TestFrmCombinedPayment::usedNumberDoesNotHoldTheWindow_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("leftBy");
    // Two keys by which the number box was left times three ways to close give six rows.
    for (const auto& [name, key] : {std::pair{"Enter", Qt::Key_Return}, std::pair{"Tab", Qt::Key_Tab}}) {
        QTest::addRow("Close clicked, refused on %s", name) << "click" << int(key);
        QTest::addRow("Esc, refused on %s", name) << "escape" << int(key);
        QTest::addRow("title bar's X, refused on %s", name) << "frame" << int(key);
    }
}

// A used number under "Manual" is refused once on leaving its box; closing
// the window then asks about the entry only, however it is closed.
void TestFrmCombinedPayment::usedNumberDoesNotHoldTheWindow()
{
    QFETCH(QString, way);
    QFETCH(int, leftBy);
    vfix::setScheme(QStringLiteral("Payment"), QStringLiteral("Manual"));
    vfix::addVoucher(40, QStringLiteral("Combined Payment"), 6, QStringLiteral("2024-05-01"));
    // Inside an area the window gets a frame with a title bar, which the third way of closing
    // needs.
    QMdiArea area;
    WindowRegistry::setHost(&area);
    QVERIFY(activate(&area));
    QPointer<frmCombinedPayment> w = openCombined();
    Form form(w);
    chooseMode(&form, Cash, QStringLiteral("Cash"));
    addLine(&form, Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    {
        ActivatingBoxes boxes;
        form.txtVchNo->setFocus();
        // Set after entering the box, so that it replaces the number proposed on entry. Number 6
        // belongs to voucher 40.
        form.txtVchNo->setText(QStringLiteral("6"));
        press(Qt::Key(leftBy));
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Vch No Already exists")});
        // The box took the activation away. It is handed back here, which returns the focus to the
        // number box, the place from which closing is tried.
        QVERIFY(activate(&area));
        QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
        // From here on the list holds only what the closing itself shows.
        boxes.texts.clear();
        if (way == QLatin1String("click"))
            QTest::mouseClick(form.cmdClose, Qt::LeftButton);
        else if (way == QLatin1String("escape"))
            press(Qt::Key_Escape);
        else
            clickCloseOnTitleBar(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        flush();
        // The question about the unsaved entry may appear and is answered Yes; the refusal of the
        // number may not come a second time.
        QVERIFY2(!boxes.texts.contains(QStringLiteral("Vch No Already exists")), qPrintable(boxes.texts.join('|')));
    }
    QVERIFY(!w);
    // The area is a local variable, so the registry has to let go of it before it is destroyed.
    WindowRegistry::setHost(nullptr);
}

// The lines list shows the amount column whole at any width of the window;
// the account name takes what is left.
void TestFrmCombinedPayment::amountsStayInSight()
{
    QPointer<frmCombinedPayment> w = openCombined();
    QVERIFY(activate(w));
    Form form(w);
    chooseMode(&form, Bank, QStringLiteral("Bank of Baroda"));
    addLine(&form, Rent, QStringLiteral("Rent"), QStringLiteral("12345678.5"));
    QCOMPARE(form.LVDr->topLevelItemCount(), 1);
    // From the narrowest width the window suggests to a wide one; the first is where the two
    // columns compete for space.
    for (int width : {w->minimumSizeHint().width(), 990, 1400}) {
        w->resize(width, 600);
        // Lets the resize and the layout take effect before the columns are measured.
        QCoreApplication::processEvents();
        QHeaderView* header = form.LVDr->header();
        const QTreeWidgetItem* line = form.LVDr->topLevelItem(0);
        // Wider than its text, so the amount is not cut short with dots.
        QVERIFY(header->sectionSize(3) > form.LVDr->fontMetrics().horizontalAdvance(line->text(3)));
        // The right edge of the amount column lies within the visible part, so no scrolling
        // sideways is needed to read it.
        QVERIFY2(header->sectionViewportPosition(3) + header->sectionSize(3) <= form.LVDr->viewport()->width(),
            qPrintable(QString::number(width)));
        QVERIFY(header->sectionSize(2) > 100);
    }
}

// The tests defined below this line run as well: the list of slots comes from the class
// declaration, not from the place of this macro.
QTEST_MAIN(TestFrmCombinedPayment)
// A line still in the entry boxes at Save is never dropped: a stored
// voucher's line taken back by a double click and changed, or a line typed
// and not added, is added first; a line begun and not complete is refused.
void TestFrmCombinedPayment::lineLeftInTheBoxesIsSaved_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("left");   // what the boxes hold at Save
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("rows");
    const QString paid = QStringLiteral("|<null>|<null>|2024-05-10|Combined Payment");
    // With the line at 3000 the mode's row becomes 1500 + 3000 = 4500.
    const QStringList changed{QStringLiteral("302|Rent|D|1500|") + paid,
        QStringLiteral("304|Supplier Shah|D|3000|") + paid, QStringLiteral("1|Cash|C|4500|<null>") + paid};
    // A refused save leaves the stored voucher as it was: 1500 + 2500 = 4000.
    const QStringList kept{QStringLiteral("302|Rent|D|1500|") + paid, QStringLiteral("304|Supplier Shah|D|2500|") + paid,
        QStringLiteral("1|Cash|C|4000|<null>") + paid};
    QTest::newRow("stored: taken back and changed")
        << true << "taken back" << "Combined Payment Transaction Saved" << changed;
    QTest::newRow("stored: taken back, amount cleared")
        << true << "no amount" << voucherwindows::kLineLeftInBoxes << kept;
    QTest::newRow("new: typed and not added") << false << "typed" << "Combined Payment Transaction Saved as number 1" << changed;
    // No voucher was stored before, so the refusal leaves no rows at all.
    QTest::newRow("new: an amount without an account")
        << false << "no account" << voucherwindows::kLineLeftInBoxes << QStringList{};
}

void TestFrmCombinedPayment::lineLeftInTheBoxesIsSaved()
{
    QFETCH(bool, stored);
    QFETCH(QString, left);
    QFETCH(QString, message);
    QFETCH(QStringList, rows);
    testing::MessageRecorder boxes;
    // The company is new, so the first voucher saved gets this id. The rows are read under it in
    // the stored and in the new case.
    qint64 id = 1;
    QPointer<frmCombinedPayment> w = openCombined();
    QVERIFY(activate(w));
    // Made on the heap because the stored case closes this window and needs a new set of pointers
    // for the next one.
    Form* f = new Form(w);
    f->dtpDate->setDate(QDate(2024, 5, 10));
    chooseMode(f, Cash, QStringLiteral("Cash"));
    addLine(f, Rent, QStringLiteral("Rent"), QStringLiteral("1500"));
    if (stored) {
        // Office rent 1,500 and the creditor 2,500, stored; then opened to be changed.
        addLine(f, Supplier, QStringLiteral("Supplier Shah"), QStringLiteral("2500"));
        f->cmdSave->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Combined Payment Transaction Saved as number 1"));
        w->close();
        flush();
        // Its pointers led to the controls of the window just deleted and may not be used again.
        delete f;
        w = openCombined(QStringLiteral("COMBINED PAYMENT"), 1, id);
        QVERIFY(activate(w));
        f = new Form(w);
        QCOMPARE(listColumn(f->LVDr, 2), (QStringList{QStringLiteral("Rent"), QStringLiteral("Supplier Shah")}));
        QTreeWidgetItem* creditor = f->LVDr->topLevelItem(1);
        // The rectangle is given in the coordinates of the list's viewport, so the clicks below go
        // to the viewport and not to the list.
        const QPoint at = f->LVDr->visualItemRect(creditor).center();
        QTest::mouseClick(f->LVDr->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(f->LVDr->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(f->txtAccountName->text(), QStringLiteral("Supplier Shah"));
        // The line has moved out of the list into the boxes. If Save looked at the list alone, the
        // creditor would be lost from the voucher.
        QCOMPARE(f->LVDr->topLevelItemCount(), 1);
        f->txtAmount->setFocus();
        f->txtAmount->selectAll();
        if (left == QLatin1String("no amount"))
            press(Qt::Key_Delete);
        else
            type(QStringLiteral("3000"));
    } else if (left == QLatin1String("typed")) {
        // The boxes are filled as for a line, but Add Item is not pressed, so Save has to add it
        // first.
        f->txtAccountID->setText(QString::number(Supplier));
        f->txtAccountName->setText(QStringLiteral("Supplier Shah"));
        f->txtAmount->setText(QStringLiteral("3000"));
    } else {
        // An amount with no account cannot be made a line, so Save has to refuse and not ignore
        // it.
        f->txtAmount->setText(QStringLiteral("3000"));
    }
    // Vouchers saved by the window carry session 1 of 2024-25. Turning that stamp into nulls lets
    // the expected rows use one common ending.
    const auto stored_rows = [id] {
        QStringList got = vfix::tranRows(id);
        for (QString& row : got) // the session the window stamps
            row.replace(QStringLiteral("|1|2024-25|"), QStringLiteral("|<null>|<null>|"));
        return got;
    };
    f->cmdSave->click();
    flush();
    QCOMPARE(boxes.lastText(), message);
    if (message == voucherwindows::kLineLeftInBoxes) {
        // Nothing written or changed; the window stays with its boxes.
        QVERIFY(w);
        // The boxes keep what they held at Save, so the user can complete the line or clear it.
        QCOMPARE(f->txtAmount->text(), left == QLatin1String("no amount") ? QString() : QStringLiteral("3000"));
        QCOMPARE(stored_rows(), rows);
        delete f;
        return;
    }
    // In the stored case the change went over the old voucher, and in the new case one was made;
    // either way there is just one.
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
    QCOMPARE(stored_rows(), rows);
    delete f;
}

#include "tst_frmcombinedpayment.moc"
