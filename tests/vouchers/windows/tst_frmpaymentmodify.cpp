// The modification window: a stored voucher opened by its id, changed and
// rewritten under the same key with the stored row's session, refused when
// unequal or dated outside the session, deleted, and replaced by a second
// voucher dispatched to the open window; a voucher another clerk deleted or
// changed after the window loaded it is neither rewritten nor deleted, and
// neither is a record saved since.

#include "VoucherWindowFixtures.h"
#include "app/Dispatcher.h"
#include "cases/CaseFixtures.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherPosting.h"
#include "vouchers/windows/frmPaymentModify.h"

#include <QHeaderView>
#include <QtTest>

using namespace wfix;

namespace {

// A stored payment of session 1: Rent D 1000 (narration "May"), Cash C 1000.
qint64 storePayment(const QString& date = QStringLiteral("2024-05-10"), const QString& type = QStringLiteral("Payment"))
{
    // The key comes from the program's own counter, so a test can store several payments and tell
    // them apart by the returned id. The voucher number is fixed at 5 for each of them; a test
    // that needs distinct numbers must change one afterwards, as numberBoxOnUpdate does.
    const qint64 id = db::nextKey(db::CompanyDatabase, QStringLiteral("Voucher"), QStringLiteral("VoucherID"));
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, LongNarration, SessionID, "
                       "SessionName) VALUES (?, ?, 5, ?, 'Rent for May', 1, '2024-25')"),
        {id, type, date});
    // Debit first, then credit: loadsTheStoredVoucher expects the window to list the lines in this
    // order, and other tests pick the cash line as item 1. Only the Rent line has a narration, so
    // a mixed-up line shows.
    vfix::addTran(id, type, date, Rent, QStringLiteral("Rent"), QStringLiteral("D"), 1000, QStringLiteral("May"));
    vfix::addTran(id, type, date, Cash, QStringLiteral("Cash"), QStringLiteral("C"), 1000);
    // This UPDATE has no WHERE and stamps all Tran rows the company holds at that moment, not only
    // the two just added. A test that wants lines of another session must add them after its last
    // call of storePayment.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Tran SET SessionID = 1, SessionName = '2024-25'"));
    return id;
}

// Opens through the registry, as the program does, with nothing but mode, id and header; the type,
// date and lines must come from the stored row. The cast yields null if no window, or one of
// another class, comes back, so a test checks the result before using its boxes.
frmPaymentModify* openModify(qint64 id, const QString& header = QStringLiteral("PAYMENT MODIFY"))
{
    OpenRequest r;
    r.entryMode = 1;
    r.recordId = id;
    r.header = header;
    return qobject_cast<frmPaymentModify*>(WindowRegistry::open(QStringLiteral("frmPaymentModify"), r));
}

} // namespace

// Qt Test runs init and cleanup around each test function and around each data row, so a test
// starts from a fresh company and may count on exact row counts. Tests hold the window in a
// QPointer because a successful update or delete destroys it: the pointer turning null is how they
// see that it closed.
class TestFrmPaymentModify : public QObject {
    Q_OBJECT
private slots:
    void init() { m_company = std::make_unique<WindowTestCompany>(); }
    // Run even after a failed test. Without it the assignment in init would build the next company
    // while the previous one still existed, since make_unique finishes before the old object is
    // released.
    void cleanup() { m_company.reset(); }

    void loadsTheStoredVoucher();
    void updateRewritesUnderTheSameKey();
    void updateRefusesUnequalTotals();
    void oneUpdateSavesALineLeftAfterARemoval();
    void updateWithoutLinesKeepsTheStoredVoucher();
    void updateFailureKeepsTheWindow();
    void numberBoxOnUpdate_data();
    void numberBoxOnUpdate();
    void deleteAsksAndRemoves();
    void deleteAfterEnterAsksToCancel();
    void outsideTheSessionOpensAndRefusesUpdate();
    void dispatcherOpensAndReloads();
    void missingVoucherLeavesNothingToDelete();
    void staleWindowActsOnNoOtherRecord_data();
    void staleWindowActsOnNoOtherRecord();
    void lookupOfTheModificationWindow();
    void addItemNeedsTextAndANumber();
    void printDoesNothing();

private:
    std::unique_ptr<WindowTestCompany> m_company;
};

void TestFrmPaymentModify::loadsTheStoredVoucher()
{
    const qint64 id = storePayment();
    QPointer<frmPaymentModify> w = openModify(id);
    QVERIFY(w);
    Form f(w);
    QCOMPARE(f.lblHeader->text(), QStringLiteral("PAYMENT MODIFY"));
    QCOMPARE(f.txtVoucherID->text(), QString::number(id));
    QCOMPARE(f.txtTranType->text(), QStringLiteral("Payment"));
    QCOMPARE(f.txtVchNo->text(), QStringLiteral("5"));
    QCOMPARE(f.dtpDate->date(), QDate(2024, 5, 10));
    QCOMPARE(f.txtLongNarration->text(), QStringLiteral("Rent for May"));
    // Column 0 holds the account id, 3 the debit amount, 4 the credit amount and 5 the narration.
    // A line fills just one of the two amount columns and leaves the other empty rather than 0.00.
    QCOMPARE(listColumn(f.LVDr, 0), (QStringList{QString::number(Rent), QString::number(Cash)}));
    QCOMPARE(listColumn(f.LVDr, 3), (QStringList{QStringLiteral("1,000.00"), QString()}));
    QCOMPARE(listColumn(f.LVDr, 4), (QStringList{QString(), QStringLiteral("1,000.00")}));
    QCOMPARE(listColumn(f.LVDr, 5), (QStringList{QStringLiteral("May"), QString()}));
    QCOMPARE(f.txtTotalDrAmount->text(), QStringLiteral("1,000.00"));
    QCOMPARE(f.txtTotalCrAmount->text(), QStringLiteral("1,000.00"));
    // Loading fills the voucher's boxes but proposes nothing for a next line: no side is chosen
    // and the day label stays blank.
    QCOMPARE(f.cboDC->currentIndex(), -1);
    QCOMPARE(f.lblDay->text(), QString());
    // Tab skips the date box. The same rule makes Enter in the number box land on cboDC in
    // deleteAfterEnterAsksToCancel.
    QVERIFY(!(f.dtpDate->focusPolicy() & Qt::TabFocus));
}

void TestFrmPaymentModify::updateRewritesUnderTheSameKey()
{
    testing::MessageRecorder boxes;
    const qint64 id = storePayment();
    // Signed in to another session since: the voucher keeps its own.
    vfix::addSession(2, QStringLiteral("2025-26"), QStringLiteral("2025-04-01"), QStringLiteral("2026-03-31"), false);
    // Switched before the window opens, so both loading and saving run under session 2. The new
    // date 2024-06-01 lies in session 1 and outside session 2, which starts on 2025-04-01; the
    // update can succeed only if the date is checked against the voucher's own session.
    shared::CurrentSessionID = 2;
    shared::CurrentSessionName = QStringLiteral("2025-26");
    QPointer<frmPaymentModify> w = openModify(id);
    QVERIFY(activate(w));
    Form f(w);
    // Take the cash line back, split it between cash and bank.
    f.LVDr->setCurrentItem(f.LVDr->topLevelItem(1));
    // The signal is emitted directly, without a mouse. It moves the line out of the list and back
    // into the entry boxes, so the credit total drops from 1,000.00 to 0.00. Account and side are
    // then already filled in, and setting the amount to 600 is enough to add the line again.
    emit f.LVDr->itemDoubleClicked(f.LVDr->topLevelItem(1), 0);
    QCOMPARE(f.txtTotalCrAmount->text(), QStringLiteral("0.00"));
    f.txtAmount->setText(QStringLiteral("600"));
    f.cmdAddItemDr->click();
    addLine(&f, QStringLiteral("C"), Bank, QStringLiteral("Bank of Baroda"), QStringLiteral("400"));
    // A line that comes to 0.00 beside them enters no book.
    addLine(&f, QStringLiteral("D"), Wages, QStringLiteral("Wages"), QStringLiteral("0.004"));
    // Only the leading number is kept: "12A" is stored as 12, as the expected row below shows.
    f.txtVchNo->setText(QStringLiteral("12A"));
    f.dtpDate->setDate(QDate(2024, 6, 1));
    f.txtLongNarration->setText(QStringLiteral("Rent for May, split"));
    f.cmdUpdate->click();
    flush();

    QCOMPARE(boxes.lastText(), QStringLiteral("Payment Transaction Updated"));
    QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
    QVERIFY(!w); // closed without a question
    // Still one voucher: the update replaced the row under its key and did not add a second one.
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
    QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo || '/' || Date || '/' || LongNarration || '/' || SessionID || '/' "
                                        "|| TransactionType FROM Voucher WHERE VoucherID = ?"),
                 {id})
                 .toString(),
        QStringLiteral("12/2024-06-01/Rent for May, split/1/Payment"));
    // The lines are stored in list order. Rent stays first, and Cash comes after it because it was
    // added again at the end, followed by Bank. The new date is written to the lines as well as to
    // the voucher, and the 0.004 Wages line is absent. Debit 1000 equals credit 600 + 400.
    QCOMPARE(vfix::tranRows(id),
        (QStringList{QStringLiteral("302|Rent|D|1000|May|1|2024-25|2024-06-01|Payment"),
            QStringLiteral("1|Cash|C|600||1|2024-25|2024-06-01|Payment"),
            QStringLiteral("301|Bank of Baroda|C|400||1|2024-25|2024-06-01|Payment")}));
}

void TestFrmPaymentModify::oneUpdateSavesALineLeftAfterARemoval()
{
    testing::MessageRecorder boxes;
    const qint64 id = storePayment();
    QPointer<frmPaymentModify> w = openModify(id);
    QVERIFY(activate(w));
    Form f(w);
    // The cash line removed with Delete: the side box proposes the side the
    // voucher now lacks.
    f.LVDr->setFocus();
    f.LVDr->setCurrentItem(f.LVDr->topLevelItem(1));
    // Delete drops the line for good, unlike the double click, which hands it back to the entry
    // boxes for editing.
    QTest::keyClick(f.LVDr, Qt::Key_Delete);
    QCOMPARE(listColumn(f.LVDr, 0), QStringList{QString::number(Rent)});
    QCOMPARE(f.cboDC->currentText(), QStringLiteral("C"));
    // The bank line is left in the boxes, the side box blanked meanwhile:
    // the first Update takes the line and saves.
    f.cboDC->setCurrentIndex(-1);
    f.txtAccountID->setText(QString::number(Bank));
    f.txtAccountName->setText(QStringLiteral("Bank of Baroda"));
    f.txtAmount->setText(QStringLiteral("1000"));
    // No side is chosen at this point, yet the line is stored as a credit. With debit 1,000.00 and
    // credit 0.00 in the list, only C can balance the voucher, so Update has to settle the side
    // before it takes the pending line and compares the totals.
    f.cmdUpdate->click();
    flush();

    QCOMPARE(boxes.lastText(), QStringLiteral("Payment Transaction Updated"));
    QVERIFY(!w);
    QCOMPARE(vfix::tranRows(id),
        (QStringList{QStringLiteral("302|Rent|D|1000|May|1|2024-25|2024-05-10|Payment"),
            QStringLiteral("301|Bank of Baroda|C|1000||1|2024-25|2024-05-10|Payment")}));
}

// The smallest difference that counts: 0.01 makes the debit 1,000.01 against a credit of 1,000.00.
// The 0.004 line in updateRewritesUnderTheSameKey rounds to 0.00 and does not stop a save.
void TestFrmPaymentModify::updateRefusesUnequalTotals()
{
    testing::MessageRecorder boxes;
    const qint64 id = storePayment();
    QPointer<frmPaymentModify> w = openModify(id);
    QVERIFY(activate(w));
    Form f(w);
    addLine(&f, QStringLiteral("D"), Wages, QStringLiteral("Wages"), QStringLiteral("0.01"));
    f.cmdUpdate->click();
    flush();
    QCOMPARE(boxes.lastText(), QStringLiteral("Debit & Credit Totals Should be Equal"));
    QVERIFY(w);
    // The refusal costs the user nothing: the added line stays in the list for correction, while
    // the database still holds the two stored lines.
    QCOMPARE(f.LVDr->topLevelItemCount(), 3);
    QCOMPARE(vfix::tranRows(id).size(), 2);
}

void TestFrmPaymentModify::updateWithoutLinesKeepsTheStoredVoucher()
{
    testing::MessageRecorder boxes;
    const qint64 id = storePayment();
    QPointer<frmPaymentModify> w = openModify(id);
    QVERIFY(activate(w));
    Form f(w);
    f.LVDr->setFocus();
    // Item 0 is removed twice because the second line moves up once the first is gone. press() is
    // given a key and no widget, so the list must have the focus beforehand.
    for (int i = 0; i < 2; ++i) {
        f.LVDr->setCurrentItem(f.LVDr->topLevelItem(0));
        press(Qt::Key_Delete);
    }
    QCOMPARE(f.LVDr->topLevelItemCount(), 0);
    f.cmdUpdate->click();
    flush();
    QCOMPARE(boxes.lastText(), QStringLiteral("No Entry to Save"));
    // The window closes after this message, yet the voucher keeps both lines: an emptied list is
    // not taken as a request to delete. Removing a voucher goes through the Delete button.
    QVERIFY(!w);
    QCOMPARE(vfix::tranRows(id).size(), 2);
}

void TestFrmPaymentModify::updateFailureKeepsTheWindow()
{
    testing::MessageRecorder boxes;
    const qint64 id = storePayment();
    QPointer<frmPaymentModify> w = openModify(id);
    QVERIFY(activate(w));
    Form f(w);
    // Created after storePayment, whose lines use accounts 302 and 1, so only the update can set
    // it off. RAISE(ABORT) in SQLite undoes just the failing statement and leaves the transaction
    // open; the deleted old lines and the inserts before the bank line come back to their old
    // state only if the update itself rolls back.
    db::exec(db::CompanyDatabase,
        QStringLiteral("CREATE TRIGGER failLine BEFORE INSERT ON Tran WHEN NEW.AccountID = 301 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Both sides grow by 50 to 1,050.00, so the voucher passes the check for equal totals and the
    // failure happens while writing. Bank is added last, which lets the other three lines be
    // written before the trigger refuses.
    addLine(&f, QStringLiteral("D"), Wages, QStringLiteral("Wages"), QStringLiteral("50"));
    addLine(&f, QStringLiteral("C"), Bank, QStringLiteral("Bank of Baroda"), QStringLiteral("50"));
    f.cmdUpdate->click();
    flush();
    QVERIFY(w);
    QVERIFY(boxes.lastText().contains(QStringLiteral("refused")));
    // The user is shown the database's reason and no success message, and all four lines stay in
    // the list for another try.
    QVERIFY(!boxes.any(QStringLiteral("Transaction Updated")));
    QCOMPARE(f.LVDr->topLevelItemCount(), 4);
    // The stored lines are as they were: the delete went back with the failed insert.
    QCOMPARE(vfix::tranRows(id).size(), 2);
}

// The number box of the modification window is taken as every save takes
// it: a number another payment carries is refused under "Manual" (the
// window stays, the focus in the box), an emptied box takes the next
// number under every scheme that numbers payments.
void TestFrmPaymentModify::numberBoxOnUpdate_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored"); // -1: refused
    QTest::addColumn<QString>("message");
    const QString updated = QStringLiteral("Payment Transaction Updated");
    // A number other than the one typed is told, and the box shows it.
    const QString renumbered = updated + QStringLiteral(" as number 2171");
    // The other payment carries 2170, so the next free number is 2171. The message column is empty
    // here because a refused row returns before it is compared.
    QTest::newRow("manual, another payment's number") << "Manual" << "2170" << -1.0 << "";
    QTest::newRow("manual, emptied") << "Manual" << "" << 2171.0 << renumbered;
    QTest::newRow("automatic, emptied") << "Automatic" << "" << 2171.0 << renumbered;
    QTest::newRow("daily, emptied") << "Daily" << "" << 2171.0 << renumbered;
    // A 0 is treated like an emptied box and takes the next number.
    QTest::newRow("automatic, 0") << "Automatic" << "0" << 2171.0 << renumbered;
    QTest::newRow("manual, a free number") << "Manual" << "2172" << 2172.0 << updated;
    // "05" equals the number this voucher already carries. It is neither a duplicate nor a
    // renumbering, so the message names no number.
    QTest::newRow("automatic, its own number written 05") << "Automatic" << "05" << 5.0 << updated;
}

void TestFrmPaymentModify::numberBoxOnUpdate()
{
    QFETCH(QString, scheme);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, message);
    testing::MessageRecorder boxes;
    QString boxWhenTold;
    vfix::setScheme(QStringLiteral("Payment"), scheme);
    const qint64 other = storePayment();
    // Both payments are stored with number 5. Moving the other one to 2170 leaves 5 to the voucher
    // under test and makes 2170 the highest number in use.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET VchNo = 2170 WHERE VoucherID = ?"), {other});
    const qint64 id = storePayment();
    QPointer<frmPaymentModify> w = openModify(id);
    QVERIFY(activate(w));
    Form f(w);
    f.txtVchNo->setFocus();
    f.txtVchNo->selectAll();
    // The box is emptied by key before typing, because the stored 5 would otherwise stand in front
    // of the typed text. For the emptied rows keyClicks sends nothing and the box stays blank.
    press(Qt::Key_Delete);
    QTest::keyClicks(f.txtVchNo, typed);
    QCOMPARE(f.txtVchNo->text(), typed);
    // The box has to be read while the message is showing. After a successful update the window is
    // destroyed and the pointers in f must not be used any more.
    boxes.onShown([&](const msg::Shown&) { boxWhenTold = f.txtVchNo->text(); });
    QTest::mouseClick(f.cmdUpdate, Qt::LeftButton);
    flush();
    // A negative value marks the refused row. There the window is still open, so its focus can be
    // checked, and the stored number must still be 5.
    if (stored < 0) {
        QCOMPARE(boxes.lastText(), QStringLiteral("Vch No Already exists"));
        QVERIFY(w);
        QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
        QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {id}).toDouble(), 5.0);
        return;
    }
    QCOMPARE(boxes.lastText(), message);
    // Compared as numbers, since the box may show "05" where the database holds 5.
    QCOMPARE(vouchers::NumericValue(boxWhenTold), stored);
    QVERIFY(!w);
    QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {id}).toDouble(), stored);
}

void TestFrmPaymentModify::deleteAsksAndRemoves()
{
    testing::MessageRecorder boxes;
    const qint64 id = storePayment();
    // A second payment with the same number, type and date. Its lines must survive, which shows
    // that the delete goes by voucher id alone.
    const qint64 other = storePayment();
    QPointer<frmPaymentModify> w = openModify(id);
    QVERIFY(activate(w));
    Form f(w);
    // Queues the reply to the next question. After No, both stored lines must still be there.
    boxes.answer(msg::Answer::No);
    f.cmdDelete->click();
    // The program's one date format, whatever the desktop's locale.
    const QString question =
        QStringLiteral("Date: 10-05-2024\rType: Payment\rVch No: 5\rAmount: 1,000.00\rAre you sure you want to Delete this Voucher?");
    QCOMPARE(boxes.lastText(), question);
    QCOMPARE(boxes.shown().last().icon, msg::Icon::Question);
    QCOMPARE(vfix::tranRows(id).size(), 2);

    // No reply is queued this time, and the delete goes through: the recorder's default reply
    // agrees to the question.
    f.cmdDelete->click();
    flush();
    QCOMPARE(boxes.lastText(), QStringLiteral("Voucher Deleted."));
    QVERIFY(!w);
    QCOMPARE(vfix::tranRows(id).size(), 0);
    QVERIFY(!vfix::value(QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ?"), {id}).isValid());
    QCOMPARE(vfix::tranRows(other).size(), 2);
}

void TestFrmPaymentModify::deleteAfterEnterAsksToCancel()
{
    testing::MessageRecorder boxes;
    const qint64 id = storePayment();
    QPointer<frmPaymentModify> w = openModify(id);
    QVERIFY(activate(w));
    Form f(w);
    f.txtVchNo->setFocus();
    // Enter marks an entry as in progress. That is the difference from deleteAsksAndRemoves, where
    // the window closes after the delete without a further question.
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("cboDC")); // the date box is outside the tab order
    // The replies are used up in the order of the boxes: the delete question, the notice, then the
    // cancel question. A change in that order would give the wrong reply to each box after it.
    boxes.answer(msg::Answer::Yes); // delete
    boxes.answer(msg::Answer::Ok);  // "Voucher Deleted."
    boxes.answer(msg::Answer::No);  // do not cancel: the emptied window stays
    f.cmdDelete->click();
    flush();
    QVERIFY(w);
    QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
    QCOMPARE(f.LVDr->topLevelItemCount(), 0);
    // The voucher is gone although the user declined to cancel. The window forgets its id and
    // lines, so nothing in it still points at the deleted row.
    QCOMPARE(f.txtVoucherID->text(), QString());
    QVERIFY(!vfix::value(QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ?"), {id}).isValid());
    // A second delete finds nothing to delete and says so.
    boxes.clear();
    f.cmdDelete->click();
    QVERIFY(!boxes.any(QStringLiteral("Voucher Deleted.")));
}

void TestFrmPaymentModify::outsideTheSessionOpensAndRefusesUpdate()
{
    testing::MessageRecorder boxes;
    // Twelve days before the session starts on 2024-04-01. Loading such a voucher only warns; the
    // refusal comes at Update.
    const qint64 id = storePayment(QStringLiteral("2024-03-20"));
    QPointer<frmPaymentModify> w = openModify(id);
    QVERIFY(w);
    Form f(w);
    // Opened fully, and the user is told.
    QCOMPARE(f.dtpDate->date(), QDate(2024, 3, 20));
    QCOMPARE(f.LVDr->topLevelItemCount(), 2);
    QCOMPARE(f.txtLongNarration->text(), QStringLiteral("Rent for May"));
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().contains(QStringLiteral("outside the current session")));

    QVERIFY(activate(w));
    // A changed number makes the refusal visible in the database, where 5 must remain. The same 9
    // is saved once the date is valid.
    f.txtVchNo->setText(QStringLiteral("9"));
    f.cmdUpdate->click();
    QCOMPARE(boxes.lastText(),
        QStringLiteral("The selected Date does not fall within current Financial Year Limits.\r"
                       "Date must be within 01-04-2024 and 31-03-2025"));
    QVERIFY(w);
    QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {id}).toInt(), 5);
    // Once the date lies within the session the update goes through.
    f.dtpDate->setDate(QDate(2024, 4, 1));
    f.cmdUpdate->click();
    flush();
    QCOMPARE(boxes.lastText(), QStringLiteral("Payment Transaction Updated"));
    // Number and date are joined without a separator: 9 followed by 2024-04-01. The first day of
    // the session counts as inside it.
    QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo || Date FROM Voucher WHERE VoucherID = ?"), {id}).toString(),
        QStringLiteral("92024-04-01"));
}

void TestFrmPaymentModify::dispatcherOpensAndReloads()
{
    testing::MessageRecorder boxes;
    const qint64 first = storePayment();
    // Another type and date, so that a reload which left anything of the first voucher in the
    // boxes would fail. The header is built from the stored type: "Credit Note" gives "CREDIT NOTE
    // MODIFY".
    const qint64 second = storePayment(QStringLiteral("2024-07-01"), QStringLiteral("Credit Note"));
    QVERIFY(OpenVoucherForModify(first));
    QPointer<frmPaymentModify> w = qobject_cast<frmPaymentModify*>(WindowRegistry::find(QStringLiteral("frmPaymentModify")));
    QVERIFY(w);
    QVERIFY(activate(w));
    Form f(w);
    QCOMPARE(w->voucherId(), first);

    // Nothing unsaved: the second voucher loads into the open window.
    QVERIFY(OpenVoucherForModify(second));
    // The dispatcher reuses the open window and does not create a second one, so w and the boxes
    // in f stay valid through the rest of the test.
    QCOMPARE(WindowRegistry::find(QStringLiteral("frmPaymentModify")), w.data());
    QCOMPARE(w->voucherId(), second);
    QCOMPARE(f.lblHeader->text(), QStringLiteral("CREDIT NOTE MODIFY"));
    QCOMPARE(f.txtTranType->text(), QStringLiteral("Credit Note"));
    QCOMPARE(f.dtpDate->date(), QDate(2024, 7, 1));
    QCOMPARE(f.LVDr->topLevelItemCount(), 2);
    QVERIFY(boxes.shown().isEmpty());

    // A changed voucher is not replaced without asking, even with no Enter pressed.
    addLine(&f, QStringLiteral("D"), Wages, QStringLiteral("Wages"), QStringLiteral("5"));
    QVERIFY(w->hasEntryInProgress());
    boxes.answer(msg::Answer::No);
    OpenVoucherForModify(first);
    QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
    // After No the window keeps its voucher and the unsaved Wages line, which is the third in the
    // list.
    QCOMPARE(w->voucherId(), second);
    QCOMPARE(f.LVDr->topLevelItemCount(), 3);

    // With an entry in progress the user is asked too; No keeps the window as it is.
    f.txtVchNo->setFocus();
    press(Qt::Key_Return);
    boxes.answer(msg::Answer::No);
    OpenVoucherForModify(first);
    QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
    QCOMPARE(w->voucherId(), second);
    boxes.answer(msg::Answer::Yes);
    QVERIFY(OpenVoucherForModify(first));
    QCOMPARE(w->voucherId(), first);
    QCOMPARE(f.txtTranType->text(), QStringLiteral("Payment"));
    // Loading the other voucher drops the unsaved line and resets the mark left by Enter;
    // otherwise the next dispatch would ask again about a voucher nobody has touched.
    QVERIFY(!w->hasEntryInProgress());
}

void TestFrmPaymentModify::staleWindowActsOnNoOtherRecord_data()
{
    // Each statement takes the voucher id as its single parameter. The rows differ in what they
    // touch: number, date, an amount, a narration. Comparing only the voucher row would miss the
    // last two, so the window must compare the lines as well.
    QTest::addColumn<QString>("meanwhile"); // what clerk B does to the payment, from a copy of its own
    QTest::newRow("deleted") << QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?");
    QTest::newRow("renumbered") << QStringLiteral("UPDATE Voucher SET VchNo = 6 WHERE VoucherID = ?");
    QTest::newRow("redated") << QStringLiteral("UPDATE Voucher SET Date = '2024-05-11' WHERE VoucherID = ?");
    // Only the amount (number and date kept), only a line's narration.
    QTest::newRow("amount changed") << QStringLiteral("UPDATE Tran SET Amount = 999 WHERE VoucherID = ?");
    QTest::newRow("line changed")
        << QStringLiteral("UPDATE Tran SET ShortNarration = 'Checked by clerk B' WHERE VoucherID = ?");
}

// Clerk A has payment 1 open; clerk B deletes (or changes) it; clerk C then
// saves a new case. A's Update and A's Delete are both refused, and C's
// case stands as C saved it.
void TestFrmPaymentModify::staleWindowActsOnNoOtherRecord()
{
    QFETCH(QString, meanwhile);
    testing::MessageRecorder boxes;
    casefix::prepareCompany();
    const qint64 payment = storePayment();
    // Pins the key the window holds. Should the case saved later receive the freed key 1, the id
    // alone would lead the stale window to the wrong record.
    QCOMPARE(payment, qint64(1));
    QPointer<frmPaymentModify> w = openModify(payment);
    QVERIFY(activate(w));
    Form f(w);
    {
        const QString clerkB = QStringLiteral("ClerkB");
        // A connection of its own on the same company file, so the change reaches the database
        // without passing through anything the open window uses.
        db::open(clerkB, db::filePath(db::CompanyDatabase));
        db::Transaction t(clerkB);
        db::exec(clerkB, meanwhile, {payment});
        if (meanwhile.startsWith(QLatin1String("DELETE")))
            db::exec(clerkB, QStringLiteral("DELETE FROM Tran WHERE VoucherID = ?"), {payment});
        t.commit();
        db::close(clerkB);
    }
    const qint64 caseId = cases::SaveNewCase(casefix::fullCase()).voucherId;
    // The snapshots are taken after both other clerks have finished and before any button is
    // pressed, so a later difference can only come from clerk A's window.
    const QStringList caseSaved = casefix::dump(*cases::LoadCase(caseId));
    const QStringList caseLines = vfix::tranRows(caseId);
    const QStringList paymentLeft = vfix::tranRows(payment);
    // In the deleted case no row may be left, and the value is then invalid. The comparison at the
    // end expects the same result again, so it also catches a payment that was written back.
    const QVariant paymentRow = vfix::value(
        QStringLiteral("SELECT TransactionType || '/' || VchNo || '/' || Date FROM Voucher WHERE VoucherID = ?"), {payment});
    const QString refused = QStringLiteral("This voucher has been changed or deleted by another user");

    // Update, pressed with the keyboard.
    boxes.clear();
    f.cmdUpdate->setFocus();
    press(Qt::Key_Space);
    flush();
    QCOMPARE(boxes.lastText(), refused);
    QCOMPARE(boxes.shown().last().icon, msg::Icon::Critical);
    QVERIFY(!boxes.any(QStringLiteral("Payment Transaction Updated")));
    QVERIFY(w);
    // The refused window still shows its own voucher and has not turned to another record.
    QCOMPARE(f.txtVoucherID->text(), QString::number(payment));

    // Delete asks about the payment the window shows, then refuses.
    boxes.clear();
    f.cmdDelete->setFocus();
    press(Qt::Key_Space);
    flush();
    // Exactly two boxes, the question and the refusal: the stored voucher is compared with the
    // loaded one only after the user has confirmed.
    QCOMPARE(boxes.shown().size(), 2);
    // In the redated row the database already says 2024-05-11, yet the question names 10-05-2024,
    // the date the window loaded.
    QVERIFY(boxes.shown().first().text.startsWith(QStringLiteral("Date: 10-05-2024\rType: Payment\r")));
    QVERIFY(boxes.shown().first().text.endsWith(QStringLiteral("Are you sure you want to Delete this Voucher?")));
    QCOMPARE(boxes.lastText(), refused);
    QVERIFY(!boxes.any(QStringLiteral("Voucher Deleted.")));
    QVERIFY(w);

    // C's case stands whole, and what B left of the payment too.
    QCOMPARE(vfix::value(QStringLiteral("SELECT TransactionType FROM Voucher WHERE VoucherID = ?"), {caseId}).toString(),
        QStringLiteral("New Case"));
    QCOMPARE(casefix::dump(*cases::LoadCase(caseId)), caseSaved);
    QCOMPARE(casefix::count(QStringLiteral("Installments"), caseId), 12);
    QCOMPARE(vfix::tranRows(caseId), caseLines);
    QCOMPARE(vfix::tranRows(payment), paymentLeft);
    QCOMPARE(vfix::value(QStringLiteral("SELECT TransactionType || '/' || VchNo || '/' || Date FROM Voucher "
                                        "WHERE VoucherID = ?"),
                 {payment}),
        paymentRow);
}

void TestFrmPaymentModify::missingVoucherLeavesNothingToDelete()
{
    testing::MessageRecorder boxes;
    const qint64 id = storePayment();
    QPointer<frmPaymentModify> w = openModify(id);
    QVERIFY(w);
    Form f(w);
    QVERIFY(f.cmdDelete->isEnabled());
    OpenRequest r;
    r.entryMode = 1;
    // The company holds a single voucher, so no row has this id.
    r.recordId = 999;
    r.header = QStringLiteral("PAYMENT MODIFY");
    w->reopenWith(r);
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().contains(QStringLiteral("No current record.")));
    // An id of 0 means that no voucher is loaded. The window must not keep the earlier id after a
    // failed load, or its buttons would act on a voucher it no longer shows.
    QCOMPARE(w->voucherId(), qint64(0));
    QVERIFY(!f.cmdDelete->isEnabled());
    QVERIFY(!f.cmdUpdate->isEnabled());
    // Called directly, because click() on a disabled button does nothing. The methods have to
    // refuse by themselves when no voucher is loaded; the box count staying at 1 shows they do so
    // silently.
    w->DeleteClicked();
    w->UpdateClicked();
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(w);
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
    QCOMPARE(vfix::tranRows(id).size(), 2);
}

void TestFrmPaymentModify::lookupOfTheModificationWindow()
{
    vfix::setRestricted(true);
    const qint64 id = storePayment();
    QPointer<frmPaymentModify> w = openModify(id);
    QVERIFY(activate(w));
    Form f(w);
    // Entering the account box runs no lookup here.
    f.txtAccountName->setFocus();
    // Focus alone leaves the list hidden although lookup is enabled; it is the change of text
    // further down that opens it.
    QVERIFY(!f.lvwTemp->isVisible());
    QVERIFY(w->lookupEnabled());
    f.cboDC->setCurrentIndex(1);
    f.txtAccountName->setText(QStringLiteral("B"));
    QVERIFY(f.lvwTemp->isVisible());
    // One match does not take the focus; the list shows the balances.
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    QCOMPARE(listColumn(f.lvwTemp, 1), QStringList{QStringLiteral("Bank of Baroda")});
    // The cleared text below lists both accounts. Cash stands at 1,000.00 Cr. there because the
    // stored payment credited it with 1000.
    QCOMPARE(listColumn(f.lvwTemp, 2), QStringList{QStringLiteral("5,000.00 Dr.")});
    QVERIFY(!f.lvwTemp->isColumnHidden(2));
    f.txtAccountName->setText(QString());
    QCOMPARE(listColumn(f.lvwTemp, 2), (QStringList{QStringLiteral("5,000.00 Dr."), QStringLiteral("1,000.00 Cr.")}));
    // The balances show whole, Dr. and Cr. in sight.
    QHeaderView* header = f.lvwTemp->header();
    for (int i = 0; i < f.lvwTemp->topLevelItemCount(); ++i)
        QVERIFY(header->sectionSize(2) > f.lvwTemp->fontMetrics().horizontalAdvance(f.lvwTemp->topLevelItem(i)->text(2)));
    // The right edge of the balance column must lie inside the visible area, so no scrolling is
    // needed to read Dr. or Cr.
    QVERIFY(header->sectionViewportPosition(2) + header->sectionSize(2) <= f.lvwTemp->viewport()->width());
    // Choosing leaves the list hidden.
    f.lvwTemp->setFocus();
    f.lvwTemp->setCurrentItem(f.lvwTemp->topLevelItem(1));
    // Space chooses the current item, here the second one, Cash. It fills name, id and the balance
    // label together, so the id always belongs to the name shown.
    press(Qt::Key_Space);
    QCOMPARE(f.txtAccountName->text(), QStringLiteral("Cash"));
    QCOMPARE(f.txtAccountID->text(), QString::number(Cash));
    QVERIFY(!f.lvwTemp->isVisible());
    QCOMPARE(f.lblBalance->text(), QStringLiteral("(Cur. Bal. = Rs. 1,000.00 Cr.)"));
    // No side preset on activation.
    f.cboDC->setCurrentIndex(0);
    // Another window takes the activation and gives it back. The side chosen just before, D, must
    // survive that round trip.
    QWidget other;
    QVERIFY(activate(&other));
    QVERIFY(activate(w));
    QCOMPARE(f.cboDC->currentText(), QStringLiteral("D"));
}

void TestFrmPaymentModify::addItemNeedsTextAndANumber()
{
    testing::MessageRecorder boxes;
    const qint64 id = storePayment();
    QPointer<frmPaymentModify> w = openModify(id);
    QVERIFY(activate(w));
    Form f(w);
    f.cboDC->setCurrentIndex(0);
    f.txtAccountID->setText(QString::number(Wages));
    f.txtAccountName->setText(QStringLiteral("Wages"));
    // Side and account alone do not enable the button; the amount box needs some text.
    QVERIFY(!f.cmdAddItemDr->isEnabled());
    // A lone point is text but no number. It enables the button, and the click then ends in error
    // 13 with no line added and the totals unchanged.
    f.txtAmount->setText(QStringLiteral("."));
    QVERIFY(f.cmdAddItemDr->isEnabled());
    f.cmdAddItemDr->click();
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : 13")));
    QCOMPARE(f.LVDr->topLevelItemCount(), 2);
    QCOMPARE(f.txtTotalDrAmount->text(), QStringLiteral("1,000.00"));
}

void TestFrmPaymentModify::printDoesNothing()
{
    testing::MessageRecorder boxes;
    const qint64 id = storePayment();
    QPointer<frmPaymentModify> w = openModify(id);
    Form f(w);
    // The click must leave no trace: no message, no closed window, no changed line.
    f.cmdPrint->click();
    flush();
    QVERIFY(w);
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(vfix::tranRows(id).size(), 2);
}

// Builds a QApplication, which widgets need, and runs the private slots in the order they are
// declared. The moc include after it is required because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(TestFrmPaymentModify)
#include "tst_frmpaymentmodify.moc"
