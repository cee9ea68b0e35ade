// The installment receipt window driven with keys: from the date to a saved
// receipt, a stored receipt opened view-only and deleted, the tick that
// re-allocates, the lookup of a case that is not there, and closing.

#include "ReceiptWindowFixtures.h"
#include "cases/windows/frmInstallmentReceiptWithInterest.h"
#include "ui/grid/GridText.h"
#include "ui/grid/RudoDura.h"
#include "ui/windows/frmSearch.h"
#include "platform/Amounts.h"
#include "vouchers/NumberText.h"

#include "common/OtherCopy.h"
#include "common/WindowGeometry.h"

#include <QMdiArea>
#include <QMessageBox>
#include <QMdiSubWindow>
#include <QtTest>

using namespace wfix;
using namespace rwfix;

namespace {

// The controls the tests use, found by name.
struct RForm {
    // The pointers are looked up once and are not owned. They end with the window, so none may be
    // used after a test has closed it. A name that is not found gives null, which the tests do not
    // check.
    explicit RForm(QWidget* w)
    {
        cboAccountName1 = w->findChild<QComboBox*>(QStringLiteral("cboAccountName1"));
        cmdDelete = w->findChild<QPushButton*>(QStringLiteral("cmdDelete"));
        cmdSave = w->findChild<QPushButton*>(QStringLiteral("cmdSave"));
        dtpDate = w->findChild<QDateEdit*>(QStringLiteral("dtpDate"));
        fraChequeDetails = w->findChild<QWidget*>(QStringLiteral("fraChequeDetails"));
        fraReceipt = w->findChild<QWidget*>(QStringLiteral("fraReceipt"));
        lblCaseBalance = w->findChild<QLabel*>(QStringLiteral("lblCaseBalance"));
        lblUserFullName = w->findChild<QLabel*>(QStringLiteral("lblUserFullName"));
        lv1 = w->findChild<QTreeWidget*>(QStringLiteral("lv1"));
        txtAccountName = w->findChild<QLineEdit*>(QStringLiteral("txtAccountName"));
        txtAmount = w->findChild<QLineEdit*>(QStringLiteral("txtAmount"));
        txtCaseID = w->findChild<QLineEdit*>(QStringLiteral("txtCaseID"));
        txtCaseNo = w->findChild<QLineEdit*>(QStringLiteral("txtCaseNo"));
        txtLedgerAmt = w->findChild<QLineEdit*>(QStringLiteral("txtLedgerAmt"));
        txtLongNarration = w->findChild<QLineEdit*>(QStringLiteral("txtLongNarration"));
        txtReceiptAmount = w->findChild<QLineEdit*>(QStringLiteral("txtReceiptAmount"));
        txtReceiptNo = w->findChild<QLineEdit*>(QStringLiteral("txtReceiptNo"));
        txtSalesmanName = w->findChild<QLineEdit*>(QStringLiteral("txtSalesmanName"));
        txtVchNo = w->findChild<QLineEdit*>(QStringLiteral("txtVchNo"));
        txtVoucherID2 = w->findChild<QLineEdit*>(QStringLiteral("txtVoucherID2"));
        cmdClose = w->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    }
    // The members have no initial value. One added here needs its lookup in the constructor too,
    // or it points anywhere.
    QComboBox* cboAccountName1;
    QPushButton* cmdDelete;
    QPushButton* cmdSave;
    QDateEdit* dtpDate;
    // The cheque boxes. Choosing a bank does not show them at once; after a save with that bank
    // they are in sight.
    QWidget* fraChequeDetails;
    // The frame around the Receipt Amount. It stays hidden until Enter is pressed in the payment
    // mode; leaving that box by Tab does not show it.
    QWidget* fraReceipt;
    QLabel* lblCaseBalance;
    QLabel* lblUserFullName;
    QTreeWidget* lv1;
    QLineEdit* txtAccountName;
    // The installment part of the receipt. It is writable until an allocation locks it, and a save
    // or a new lookup empties it and opens it again.
    QLineEdit* txtAmount;
    // The id of the case looked up, as text. It is empty while no case has been found.
    QLineEdit* txtCaseID;
    QLineEdit* txtCaseNo;
    // The part that goes to what the hirer owes beyond the case. Together with txtAmount it must
    // make up the Receipt Amount, or the save refuses.
    QLineEdit* txtLedgerAmt;
    QLineEdit* txtLongNarration;
    // The whole sum received, from which the ledger part and the installment part are split.
    QLineEdit* txtReceiptAmount;
    QLineEdit* txtReceiptNo;
    QLineEdit* txtSalesmanName;
    QLineEdit* txtVchNo;
    // The id of the hire charges voucher that a stored receipt booked along with itself.
    QLineEdit* txtVoucherID2;
    QPushButton* cmdClose;
};

// Real message boxes, closed as a keyboard does it: the first box gets the
// press of Enter, the keyboard then repeats the key into the control that
// raised the box and lets it go there. Every further box is closed with a
// plain Enter, so a box raised again shows in the count and ends too.
class EnterOnBoxes : public QObject {
public:
    // The filter sits on the application, since the boxes do not exist yet when the test sets it
    // up. The control is the one whose Enter is expected to raise the box.
    explicit EnterOnBoxes(QWidget* control) : m_control(control) { qApp->installEventFilter(this); }
    // The object's life is the time in which boxes are closed. A test that wants a new count ends
    // one closer and makes another.
    ~EnterOnBoxes() override { qApp->removeEventFilter(this); }
    // The texts in the order the boxes were shown. The list also tells the first box from the
    // later ones, so it must be filled before its size is read.
    QStringList texts;

protected:
    // This sees every event of every object in the program. It picks out message boxes being shown
    // and lets each event go on its way by returning false.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || event->type() != QEvent::Show)
            return false;
        texts << box->text();
        const bool first = texts.size() == 1;
        // Both are guarded pointers because the keys are sent later, when the box may have been
        // closed or the control deleted.
        QPointer<QMessageBox> shown(box);
        QPointer<QWidget> control(m_control);
        // The keys are queued, not sent here: the box is still being shown at this moment. The
        // queued call runs from the event loop, when the box can take keys.
        QMetaObject::invokeMethod(
            this,
            [shown, control, first] {
                if (!shown)
                    return;
                // The key goes to the default button, or to the box itself if it has none. The
                // cast gives both branches of the choice the same pointer type.
                QWidget* ok = shown->defaultButton() ? static_cast<QWidget*>(shown->defaultButton()) : shown.data();
                if (!first) {
                    // A further box gets a press and a release together, with nothing sent on to
                    // the control, so a box that keeps coming back is counted without raising yet
                    // another.
                    QTest::keyClick(ok, Qt::Key_Return);
                    return;
                }
                // A press without its release, as from a key that is still held down. The release
                // follows further down, on the control.
                QTest::keyPress(ok, Qt::Key_Return);
                // Closing the box lets the window's own code go on, and the control may not
                // outlive that, so it is checked again.
                if (!control)
                    return;
                // The last argument marks the event as an automatic repeat. That mark is how a
                // control can tell a key held down from a new press.
                QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
                // The event goes straight to the control wherever the focus is. This is the moment
                // at which the box would be raised a second time if the repeat were taken for a
                // new Enter.
                QApplication::sendEvent(control, &repeat);
                QTest::keyRelease(control, Qt::Key_Return);
            },
            Qt::QueuedConnection);
        // The box still has to receive its Show event, so nothing is held back.
        return false;
    }

private:
    QPointer<QWidget> m_control;
};

} // namespace

// The window under test is frmInstallmentReceiptWithInterest, although the class name leaves that
// out. The tests work the window as a clerk would and then read the tables, so both what is shown
// and what is stored are compared.
class TestFrmInstallmentReceipt : public QObject {
    Q_OBJECT
private slots:
    // Made anew before each test and each data row. That is why the tests can count vouchers by
    // type and expect number 1 for the first receipt.
    void init() { m_company = std::make_unique<ReceiptCompany>(); }
    void cleanup() { m_company.reset(); }

    void receiptWithKeysFromDateToSave()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(w);
        QVERIFY(activate(w));
        // The controls are looked up after the window is open, since they are found as its
        // children.
        RForm form(w);
        RForm* f = &form;
        QVERIFY(f->cmdSave->isEnabled());
        QVERIFY(!f->cmdDelete->isEnabled());
        QCOMPARE(f->lblUserFullName->text(), QStringLiteral("Asha Rao"));
        f->dtpDate->setFocus();
        f->dtpDate->setDate(QDate(2024, 9, 1));

        press(Qt::Key_Return); // date -> number, proposed
        QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
        QCOMPARE(f->txtVchNo->text(), QStringLiteral("1"));
        // From here on, closing the window would ask first; closeAsksOnlyAfterAnEnter shows both
        // cases.
        QVERIFY(w->entryBegun());
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("txtReceiptNo"));
        type(QStringLiteral("R-'9")); // the quote is dropped
        QCOMPARE(f->txtReceiptNo->text(), QStringLiteral("R-9"));
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
        type(QStringLiteral("12A"));
        press(Qt::Key_Return); // the lookup; the party box is passed over
        QCOMPARE(f->txtAccountName->text(), QStringLiteral("Ramesh Kumar"));
        QVERIFY(child<QLabel>(w, "lblLedgerBal")->text().startsWith(QStringLiteral("Ledger Bal: ")));
        QCOMPARE(f->txtCaseID->text(), QString::number(m_company->caseId));
        QCOMPARE(f->txtSalesmanName->text(), QStringLiteral("Suresh"));
        QCOMPARE(f->lblCaseBalance->text(), QStringLiteral("Case Balance: 1,350.00 Dr."));
        QCOMPARE(f->lv1->topLevelItemCount(), 12);
        QCOMPARE(focusName(), QStringLiteral("cboAccountName1"));
        QVERIFY(!f->fraReceipt->isVisible());
        // Choosing by code stands for the clerk's choice in the list. The Enter that follows is
        // what moves the entry on.
        f->cboAccountName1->setCurrentIndex(f->cboAccountName1->findText(QStringLiteral("State Bank")));
        QVERIFY(!f->fraChequeDetails->isVisible()); // choosing does not show the cheque boxes
        press(Qt::Key_Return); // the amount box shows and takes the focus
        QVERIFY(f->fraReceipt->isVisible());
        QCOMPARE(focusName(), QStringLiteral("txtReceiptAmount"));
        // The letter is dropped while typing, so the box never holds an amount that cannot be
        // read.
        type(QStringLiteral("2a50"));
        QCOMPARE(f->txtReceiptAmount->text(), QStringLiteral("250"));
        // What the hirer owes beyond the case is asked for before the split and on the receipt's
        // date, so the expected parts follow the company's books instead of a fixed figure.
        const double dues = receipts::DuesBeyondCase(m_company->caseId, casefix::kParty, QDate(2024, 9, 1));
        press(Qt::Key_Return); // split and allocation
        QVERIFY(f->fraReceipt->isVisible()); // the Receipt Amount stays in sight
        // Dues are paid first and the rest goes to the installments. With dues of 30, 250 gives 30
        // to the ledger and 220 to the installments. Negative dues, an advance, take nothing, and
        // qMin keeps dues above 250 from making the rest negative.
        const double installments = dues >= 0 ? 250 - qMin(dues, 250.0) : 250;
        QCOMPARE(f->txtAmount->text(), QString::number(installments, 'f', 2));
        QVERIFY(f->txtAmount->isReadOnly());
        // The oldest installment is filled first and ticked by the allocation itself, with no tick
        // made by hand.
        QCOMPARE(f->lv1->topLevelItem(0)->text(4), QStringLiteral("110.00"));
        QCOMPARE(f->lv1->topLevelItem(0)->checkState(0), Qt::Checked);
        QVERIFY(boxes.shown().isEmpty());

        f->txtLongNarration->setFocus();
        type(QStringLiteral("at the counter"));
        // The first F2 only moves the focus to Save; the second one, pressed there, saves.
        press(Qt::Key_F2);
        QCOMPARE(focusName(), QStringLiteral("cmdSave"));
        press(Qt::Key_F2); // saves
        // The number already stood in its box before the save, so the message does not name it.
        // Receipts numbered at the save get a message ending in the number.
        QCOMPARE(boxes.lastText(), QStringLiteral("Installment Receipt Transaction Saved"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt' "
                                      "AND VchNo = 1 AND GRRRNo = 'R-9' AND LongNarration = 'at the counter'")),
            1);
        // The count is a lower bound because it depends on the split: 250 in full makes three
        // rows, 110, 110 and 30, while dues of 30 or more would leave fewer.
        QVERIFY(count(QStringLiteral("SELECT count(*) FROM Receipt")) >= 2);
        // Cleared for the next receipt; the date and payment mode stay.
        QCOMPARE(f->txtCaseNo->text(), QString());
        // The three labels belong to the case just finished, and left standing they would be read
        // as figures of the next one.
        for (const char* label : {"lblCaseBalance", "lblInstallmentDue", "lblLedgerBal"})
            QCOMPARE(child<QLabel>(w, label)->text(), QString());
        QCOMPARE(f->txtAmount->text(), QString());
        // The allocation had locked the box. It must open again or the next receipt could not be
        // entered.
        QVERIFY(!f->txtAmount->isReadOnly());
        QCOMPARE(f->lv1->topLevelItemCount(), 0);
        QCOMPARE(f->dtpDate->date(), QDate(2024, 9, 1));
        QCOMPARE(focusName(), QStringLiteral("dtpDate"));
        // With nothing under way, the window can be closed again without a question.
        QVERIFY(!w->entryBegun());
        QVERIFY(f->fraChequeDetails->isVisible()); // the bank is in group 12
        // The printed receipt's row is in the work table.
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT T3 FROM Printing")).toString(),
            QStringLiteral("R-9"));
    }

    void storedReceiptOpensViewOnlyAndDeletes()
    {
        // The setting is made on the case before the receipt is stored, because the saving is what
        // books the hire charges.
        casefix::setCaseReceiptBased(m_company->caseId, QStringLiteral("Y")); // the receipt books its hire charges
        receipts::ReceiptEntry e;
        e.caseId = m_company->caseId;
        e.caseNo = QStringLiteral("12A");
        e.accountId = casefix::kParty;
        e.accountName = QStringLiteral("Ramesh Kumar");
        e.paymentAccountId = casefix::kBank;
        e.paymentAccountName = QStringLiteral("State Bank");
        e.date = QDate(2024, 9, 1);
        // 165 is one installment of 110 and half of the next, so the stored receipt has both a
        // full and a partial line.
        e.installmentPart = 165;
        // The order matters: the outstanding lines are listed first, the allocation then writes
        // its amounts into them, and the save stores the entry with those lines.
        e.lines = receipts::ListOutstandingInstallments(m_company->caseId);
        receipts::AllocateOverInstallments(e.lines, 165);
        const receipts::SavedReceipt saved = receipts::SaveReceipt(e);

        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>(1, saved.voucherId);
        QVERIFY(w);
        QVERIFY(activate(w));
        RForm form(w);
        RForm* f = &form;
        QVERIFY(!f->cmdSave->isEnabled());
        QVERIFY(f->cmdDelete->isEnabled());
        // The window has to know the charges voucher, since deleting the receipt takes that
        // voucher with it.
        QCOMPARE(f->txtVoucherID2->text(), QString::number(saved.hpChargesId));
        QCOMPARE(f->txtAmount->text(), QStringLiteral("165"));
        QCOMPARE(f->cboAccountName1->currentText(), QStringLiteral("State Bank"));
        // 165 gives 110.00 to the first line and the remaining 55.00 to the second. The
        // installments the receipt did not touch are not listed.
        QCOMPARE(listColumn(f->lv1, 4), (QStringList{"110.00", "55.00"}));
        QCOMPARE(f->lv1->topLevelItem(1)->checkState(0), Qt::Checked);
        // F2 on Save does nothing: a stored receipt is not written again.
        f->txtLongNarration->setFocus();
        press(Qt::Key_F2);
        press(Qt::Key_F2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt'")), 1);

        f->cmdDelete->click();
        QCOMPARE(boxes.shown().at(0).text,
            QStringLiteral("Date: 01-09-2024\rType: Installment Receipt\rVch No: 1\rAmount: 165.00\r"
                           "Are you sure you want to Delete this Voucher?"));
        QCOMPARE(boxes.lastText(), QStringLiteral("Voucher Deleted."));
        // The receipt and its hire charges must go together. Charges left behind would stay in the
        // hirer's account with no receipt to explain them.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType IN ('Installment Receipt', "
                                      "'HP Charges')")),
            0);
        // What the receipt had put on the installments is taken off again, so they are due in full
        // once more.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Installments WHERE ON1 <> 0")), 0);
        flush();
        QVERIFY(!w); // closed: no entry was begun
    }

    // F4 in the case box and another hirer's case picked, after an
    // allocation on the first: the pick runs the lookup of a typed number, so
    // the picked case's installments are listed and the receipt pays them.
    void casePickListsThePickedCase()
    {
        // Both cases have the same balance and twelve installments, so the id and the name are
        // needed to tell that the pick took effect.
        const qint64 other = casefix::addOtherHirerCase();
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(activate(w));
        RForm f(w);
        f.dtpDate->setDate(QDate(2024, 9, 1));
        f.txtCaseNo->setFocus();
        type(QStringLiteral("12A"));
        press(Qt::Key_Return);
        // The amount is typed straight into the installment box, without payment mode or split,
        // just to leave an allocation that the pick has to clear.
        f.txtAmount->setFocus();
        type(QStringLiteral("220"));
        press(Qt::Key_Return);
        // 220 fills two installments. The third shows 0.00, not an empty text: an allocation
        // writes a figure even into a line that gets nothing.
        QCOMPARE(listColumn(f.lv1, 4).mid(0, 3), (QStringList{"110.00", "110.00", "0.00"}));

        QVERIFY(pickCase(w, QStringLiteral("13B")));
        QCOMPARE(f.txtCaseNo->text(), QStringLiteral("13B"));
        QCOMPARE(f.txtCaseID->text(), QString::number(other));
        QCOMPARE(f.txtAccountName->text(), QStringLiteral("Gita Devi"));
        QCOMPARE(f.lblCaseBalance->text(), QStringLiteral("Case Balance: 1,350.00 Dr."));
        QCOMPARE(f.lv1->topLevelItemCount(), 12);
        QCOMPARE(listColumn(f.lv1, 4).mid(0, 2), (QStringList{"", ""})); // nothing of the allocation before
        // The amount goes with the old case, and the lock of its allocation goes too.
        QCOMPARE(f.txtAmount->text(), QString());
        QVERIFY(!f.txtAmount->isReadOnly());
        QVERIFY(boxes.shown().isEmpty());

        // Payment Mode, Enter, the amount, Enter, Save.
        f.cboAccountName1->setFocus();
        f.cboAccountName1->setCurrentIndex(f.cboAccountName1->findText(QStringLiteral("State Bank")));
        press(Qt::Key_Return);
        // Enter in the payment mode has shown the Receipt Amount and put the focus there, so the
        // typing goes into that box and not into the installment part.
        type(QStringLiteral("330"));
        press(Qt::Key_Return);
        // The whole 330 goes to the installments, as this hirer has an advance and owes nothing
        // beyond the case.
        QCOMPARE(f.txtAmount->text(), QStringLiteral("330.00"));
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
        // No Enter was pressed in the date box, so no number had been proposed. The save takes the
        // next one and names it in the message.
        QCOMPARE(boxes.lastText(), QStringLiteral("Installment Receipt Transaction Saved as number 1"));
        // 330 pays three installments of 110, one Receipt row for each.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt WHERE CaseID = ? AND AccountID = ?"),
                     {other, casefix::kOtherParty}),
            3);
        QCOMPARE(count(QStringLiteral("SELECT TOTAL(ReceiptAmt) FROM Receipt")), 330);
        QCOMPARE(count(QStringLiteral("SELECT TOTAL(ON1) FROM Installments WHERE VoucherID = ?"), {other}), 330);
        // The first case had an allocation on the screen but never a save, so nothing may have
        // reached its installments.
        QCOMPARE(count(QStringLiteral("SELECT TOTAL(ON1) FROM Installments WHERE VoucherID = ?"), {m_company->caseId}), 0);
        QVERIFY(totalsMatchReceipts(other));
    }

    // An empty or 0 number at save: the next number under "Automatic", the
    // box's refusal under "Manual".
    void emptyNumberAtSave_data() { emptyNumberData(); }
    void emptyNumberAtSave()
    {
        // The function fills the receipt up to the allocation and leaves the number to the shared
        // helper. The window is passed in, because the helper opens one for each data row.
        saveWithEmptyNumber<frmInstallmentReceiptWithInterest>(m_company->caseId, [](frmInstallmentReceiptWithInterest* w) {
            RForm f(w);
            enterCase(w, QStringLiteral("12A"), QDate(2024, 9, 1));
            f.cboAccountName1->setCurrentIndex(f.cboAccountName1->findText(QStringLiteral("State Bank")));
            f.txtAmount->setFocus();
            // 110 is exactly one installment, so the allocation is complete and the number is the
            // one thing that can be refused.
            type(QStringLiteral("110"));
            press(Qt::Key_Return);
        });
    }

    // Another user receives against the case after the list was shown: the
    // save is refused naming the installment, nothing is written, and the
    // window shows the case as it stands now, the amount to be adjusted again.
    void receiptOfAnotherUserMeanwhileReloadsTheCase()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(activate(w));
        RForm f(w);
        const QDate date(2024, 9, 1);
        enterCase(w, QStringLiteral("12A"), date);
        f.cboAccountName1->setCurrentIndex(f.cboAccountName1->findText(QStringLiteral("State Bank")));
        f.txtAmount->setFocus();
        type(QStringLiteral("220"));
        press(Qt::Key_Return);
        QCOMPARE(listColumn(f.lv1, 4).mid(0, 2), (QStringList{"110.00", "110.00"}));
        // The due date is read now because the refused save reloads the list. Row 0 is then
        // another installment, while the message must name this one.
        const QString firstDue = f.lv1->topLevelItem(0)->text(0);

        // It goes past the window, which still shows installments 1 and 2 as unpaid with 110.00
        // allocated to each.
        storeLiveReceipt(m_company->caseId, date); // the other user's, over installments 1 and 2
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), receipts::ReceivedMeanwhileText(QStringLiteral("1"), firstDue));
        // The one receipt is the other user's. A second would mean that the same installments had
        // been paid twice.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt'")), 1);
        QVERIFY(totalsMatchReceipts(m_company->caseId));
        QCOMPARE(f.lv1->topLevelItemCount(), 10);
        // Two of the twelve are gone from the list, and it now begins with installment 3.
        QCOMPARE(f.lv1->topLevelItem(0)->text(1), QStringLiteral("3"));
        // The old allocation rested on lines that are no longer there, so the amount is emptied,
        // opened and given the focus for a new entry.
        QCOMPARE(f.txtAmount->text(), QString());
        QVERIFY(!f.txtAmount->isReadOnly());
        QCOMPARE(focusName(), QStringLiteral("txtAmount"));
    }

    void clerkMovesTheAmountBetweenTheParts_data()
    {
        QTest::addColumn<QString>("ledgerTyped");
        QTest::addColumn<QString>("ledgerPart");
        QTest::addColumn<QString>("installmentPart");
        QTest::addColumn<int>("ticked");
        // Nothing to the ledger leaves 1234.10 for the installments: eleven of 110 make 1210, and
        // the twelfth gets 24.10.
        QTest::newRow("all to the installments") << "0" << "0.00" << "1234.10" << 12;
        // 1234.10 less 100.10 leaves 1134.00: ten installments of 110 make 1100, and the eleventh
        // gets 34.00.
        QTest::newRow("part to the ledger") << "100.10" << "100.10" << "1134.00" << 11;
        // The ledger part cannot be more than was received, so 5000 is cut down to 1234.10 and no
        // installment is ticked.
        QTest::newRow("more than received") << "5000" << "1234.10" << "0.00" << 0;
    }

    // After the split the clerk types the ledger part and presses Enter: the
    // rest of the Receipt Amount goes to the installments, allocated afresh,
    // and one Save books the two parts.
    void clerkMovesTheAmountBetweenTheParts()
    {
        QFETCH(QString, ledgerTyped);
        QFETCH(QString, ledgerPart);
        QFETCH(QString, installmentPart);
        QFETCH(int, ticked);
        const QDate date(2024, 9, 1);
        // The dues the company already gives the hirer are measured first, so the journal below
        // can bring them to exactly 345.20.
        const double dues = receipts::DuesBeyondCase(m_company->caseId, casefix::kParty, date);
        // The journal is dated a month before the receipt, so it counts among the dues on the
        // receipt's date.
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) "
                           "VALUES (900, 'Journal', 1, '2024-08-01')"));
        // The hirer is debited and the other account credited with the same sum, so the books stay
        // balanced. The sum is what is missing to 345.20: with dues of 45.20 already there it
        // would be 300.
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) "
                           "VALUES (900, '2024-08-01', 'Journal', ?, 'Ramesh Kumar', 'D', ?), "
                           "(900, '2024-08-01', 'Journal', 19, 'Penal Charges', 'C', ?)"),
            {casefix::kParty, 345.20 - dues, 345.20 - dues});
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(activate(w));
        RForm f(w);
        f.dtpDate->setDate(date);
        f.txtCaseNo->setFocus();
        type(QStringLiteral("12A"));
        press(Qt::Key_Return);
        f.cboAccountName1->setFocus();
        f.cboAccountName1->setCurrentIndex(f.cboAccountName1->findText(QStringLiteral("State Bank")));
        press(Qt::Key_Return);
        type(QStringLiteral("1234.10"));
        press(Qt::Key_Return);
        // The proposed split: 345.20 for the dues, and 1234.10 - 345.20 = 888.90 for the
        // installments.
        QCOMPARE(f.txtLedgerAmt->text(), QStringLiteral("345.20"));
        QCOMPARE(f.txtAmount->text(), QStringLiteral("888.90"));
        QVERIFY(f.txtAmount->isReadOnly());

        f.txtLedgerAmt->setFocus();
        // Without the selection the typed figure would be added to the 345.20 already in the box.
        f.txtLedgerAmt->selectAll();
        type(ledgerTyped);
        press(Qt::Key_Return);
        QCOMPARE(f.txtLedgerAmt->text(), ledgerPart);
        QCOMPARE(f.txtAmount->text(), installmentPart);
        int tickedLines = 0;
        double allocated = 0;
        // The amounts are added up from the list as shown, over ticked rows only, so a figure left
        // in an unticked row does not count. Both the number of ticks and the sum have to fit the
        // new part.
        for (int i = 0; i < f.lv1->topLevelItemCount(); ++i) {
            if (f.lv1->topLevelItem(i)->checkState(0) == Qt::Checked) {
                ++tickedLines;
                allocated += f.lv1->topLevelItem(i)->text(4).toDouble();
            }
        }
        QCOMPARE(tickedLines, ticked);
        // The sums are compared in whole paise, as adding decimals such as 24.10 in a double can
        // leave a tiny difference.
        QCOMPARE(amounts::Paise(allocated), amounts::Paise(vouchers::NumericValue(installmentPart)));
        QVERIFY(boxes.shown().isEmpty());

        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Installment Receipt Transaction Saved as number 1"));
        // TotalAmount holds the installment part and ItemsAmount the ledger part. Both are rounded
        // to paise for the comparison, for the same reason as above.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt' "
                                      "AND round(TotalAmount * 100) = ? AND round(ItemsAmount * 100) = ?"),
                     {amounts::Paise(vouchers::NumericValue(installmentPart)),
                         amounts::Paise(vouchers::NumericValue(ledgerPart))}),
            1);
    }

    // The Receipt Amount is split on leaving its box by Tab as by Enter: the
    // ledger part, the installment part allocated, and Save books them.
    void receiptAmountSplitOnLeaving_data()
    {
        QTest::addColumn<int>("key");
        // The keys are stored as int because the column was declared as one, and they are turned
        // back into Qt::Key where they are pressed.
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    void receiptAmountSplitOnLeaving()
    {
        QFETCH(int, key);
        const QDate date(2024, 9, 1);
        const double dues = receipts::DuesBeyondCase(m_company->caseId, casefix::kParty, date);
        // The same journal as in clerkMovesTheAmountBetweenTheParts: it brings the hirer's dues to
        // 345.20, whatever the company already holds.
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) "
                           "VALUES (900, 'Journal', 1, '2024-08-01')"));
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) "
                           "VALUES (900, '2024-08-01', 'Journal', ?, 'Ramesh Kumar', 'D', ?), "
                           "(900, '2024-08-01', 'Journal', 19, 'Penal Charges', 'C', ?)"),
            {casefix::kParty, 345.20 - dues, 345.20 - dues});
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(activate(w));
        RForm f(w);
        f.dtpDate->setDate(date);
        f.txtCaseNo->setFocus();
        type(QStringLiteral("12A"));
        press(Qt::Key_Return);
        f.cboAccountName1->setFocus();
        f.cboAccountName1->setCurrentIndex(f.cboAccountName1->findText(QStringLiteral("State Bank")));
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("txtReceiptAmount"));
        type(QStringLiteral("1234.10"));
        // The one step in which the rows differ. Everything compared after it has to come out the
        // same for both keys.
        press(Qt::Key(key));
        QCOMPARE(f.txtLedgerAmt->text(), QStringLiteral("345.20"));
        QCOMPARE(f.txtAmount->text(), QStringLiteral("888.90"));
        QVERIFY(f.txtAmount->isReadOnly());
        // Where the focus goes may differ between Enter and Tab, so it is only asked that the box
        // was left.
        QVERIFY(focusName() != QStringLiteral("txtReceiptAmount"));
        QVERIFY(boxes.shown().isEmpty());
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Installment Receipt Transaction Saved as number 1"));
        // In paise: 888.90 for the installments and 345.20 for the ledger, together the 1234.10
        // received.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt' "
                                      "AND round(TotalAmount * 100) = 88890 AND round(ItemsAmount * 100) = 34520")),
            1);
    }

    // Payment Mode left without Enter: the Installment Amt. box takes the
    // amount, and leaving it however it is left spreads it over the
    // installments, so that Save books it.
    void installmentAmountSpreadOnLeaving_data()
    {
        QTest::addColumn<QString>("how");
        // Each row names a way of leaving the box: two keys forward, one back and a mouse click.
        // The split must not hang on one key.
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Tab") << "tab";
        QTest::newRow("Shift+Tab") << "backtab";
        QTest::newRow("click on the narration") << "click";
    }
    void installmentAmountSpreadOnLeaving()
    {
        QFETCH(QString, how);
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(activate(w));
        RForm f(w);
        f.dtpDate->setDate(QDate(2024, 9, 1));
        f.txtCaseNo->setFocus();
        type(QStringLiteral("12A"));
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("cboAccountName1"));
        f.cboAccountName1->setCurrentIndex(f.cboAccountName1->findText(QStringLiteral("State Bank")));
        // Tab passes the payment mode without asking for a Receipt Amount, so the frame stays
        // hidden and the installment box is the place for the amount.
        press(Qt::Key_Tab);
        QVERIFY(!f.fraReceipt->isVisible());
        // The reason given is that of a Tab, so the box is entered as a clerk moving by keys would
        // enter it.
        f.txtAmount->setFocus(Qt::TabFocusReason);
        type(QStringLiteral("123.45"));
        // Enter, Tab and Shift+Tab go to the focused box as keys; the click instead gives the
        // focus to the narration, so the amount box only notices that it has lost it.
        if (how == QLatin1String("enter"))
            press(Qt::Key_Return);
        else if (how == QLatin1String("tab"))
            press(Qt::Key_Tab);
        else if (how == QLatin1String("backtab"))
            press(Qt::Key_Backtab);
        else
            QTest::mouseClick(f.txtLongNarration, Qt::LeftButton);
        QVERIFY(focusName() != QStringLiteral("txtAmount"));
        // The lock shows that the amount was allocated and did not just stay in the box as typed
        // text.
        QVERIFY(f.txtAmount->isReadOnly());
        QCOMPARE(f.lv1->topLevelItem(0)->checkState(0), Qt::Checked);
        QCOMPARE(f.lv1->topLevelItem(0)->text(4), QStringLiteral("110.00"));
        // 123.45 fills the first installment with 110.00 and leaves 13.45 for the second.
        QCOMPARE(f.lv1->topLevelItem(1)->text(4), QStringLiteral("13.45"));
        QVERIFY(boxes.shown().isEmpty());
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
        // Just the start of the message is compared, so it passes with or without a number named.
        // On a failure the text actually shown is printed.
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("Installment Receipt Transaction Saved")),
            qPrintable(boxes.lastText()));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt' "
                                      "AND round(TotalAmount * 100) = 12345")),
            1);
    }

    void lookupClearsThePartsAndAnAdvanceTakesNoLedgerPart()
    {
        const qint64 other = casefix::addOtherHirerCase();
        const QDate date(2024, 9, 1);
        // Ramesh Kumar owes 250 beyond his case; Gita Devi's ledger stands
        // below hers (her advance).
        const double dues = receipts::DuesBeyondCase(m_company->caseId, casefix::kParty, date);
        // A journal charging the party (Penal Charges credited).
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) "
                           "VALUES (900, 'Journal', 1, '2024-08-01')"));
        // The journal adds what is missing to dues of 250, so the split below has round figures:
        // with dues of 30 already there it charges 220.
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) "
                           "VALUES (900, '2024-08-01', 'Journal', ?, 'Ramesh Kumar', 'D', ?), "
                           "(900, '2024-08-01', 'Journal', 19, 'Penal Charges', 'C', ?)"),
            {casefix::kParty, 250 - dues, 250 - dues});
        // The test rests on this hirer having an advance. It is checked first, so a change in the
        // fixture shows here and not as a wrong split later.
        QVERIFY(receipts::DuesBeyondCase(other, casefix::kOtherParty, date) < 0);
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(activate(w));
        RForm f(w);
        f.dtpDate->setDate(date);
        // The whole path from the case number to the split, used for each case in turn. A failed
        // QCOMPARE inside it returns from the lambda only, so the test itself goes on, although
        // the failure is recorded.
        const auto split = [&](const QString& caseNo) {
            f.txtCaseNo->setFocus();
            f.txtCaseNo->selectAll();
            type(caseNo);
            press(Qt::Key_Return);
            QCOMPARE(f.txtLedgerAmt->text(), QString()); // a lookup leaves no part of the case before
            QCOMPARE(f.txtAmount->text(), QString());
            f.cboAccountName1->setFocus();
            f.cboAccountName1->setCurrentIndex(f.cboAccountName1->findText(QStringLiteral("State Bank")));
            press(Qt::Key_Return);
            // The box can still hold the amount of the case before, so it is selected for the
            // typing to replace.
            f.txtReceiptAmount->selectAll();
            type(QStringLiteral("1000"));
            press(Qt::Key_Return);
        };
        split(QStringLiteral("12A"));
        // 250 of the 1000 pays the dues and 750 is left for the installments.
        QCOMPARE(f.txtLedgerAmt->text(), QStringLiteral("250.00"));
        QCOMPARE(f.txtAmount->text(), QStringLiteral("750.00"));
        split(QStringLiteral("13B"));
        // An advance is not turned into a negative ledger part. The part is 0.00 and the whole
        // 1000 goes to the installments.
        QCOMPARE(f.txtLedgerAmt->text(), QStringLiteral("0.00"));
        QCOMPARE(f.txtAmount->text(), QStringLiteral("1000.00"));

        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Installment Receipt Transaction Saved as number 1"));
        // The case on the screen is the second one, so the two sides of the booking are that hirer
        // and the bank, each with the full 1000.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Tran WHERE TranType = 'Installment Receipt' AND Amount = 1000 "
                                      "AND AccountID IN (?, ?)"),
                     {casefix::kOtherParty, casefix::kBank}),
            2);
        // The count without accounts is also two, so no further row was booked for the first
        // hirer.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Tran WHERE TranType = 'Installment Receipt'")), 2);

        // Parts that no longer add up to the amount received are refused.
        split(QStringLiteral("12A"));
        // setText changes the box without an Enter or a change of focus, so the parts are not
        // worked out again: 300 and 750 make 1050 against the 1000 received.
        f.txtLedgerAmt->setText(QStringLiteral("300.00"));
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), receipts::kPartsDoNotAddUp);
        // Still the two rows of the first receipt: the refusal came before anything was written.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Tran WHERE TranType = 'Installment Receipt'")), 2);
    }

    void retakenReceiptProposesItsFirstSplit_data()
    {
        QTest::addColumn<QString>("receiptBased");
        QTest::addColumn<QString>("caseBalance"); // as on 01-09
        // The normal opening credits the hirer with her advance; the
        // receipt-based one does not, so she owes her 75 of charges and the
        // first receipt pays them. Nor does it post her deposit (30), which
        // she so never owes.
        QTest::newRow("normal") << "N" << "Case Balance: 1,020.00 Dr.";
        // This is 45 above the normal balance: the 75 of charges that are owed here, less the
        // deposit of 30 that is not posted.
        QTest::newRow("receipt-based") << "Y" << "Case Balance: 1,065.00 Dr.";
    }
    void retakenReceiptProposesItsFirstSplit()
    {
        // Receipts of 330 on 01-08, 01-09 and 01-10 on a case entered in the
        // setting, each split as proposed on its date; the one of 01-09 is
        // deleted from the register and taken again on its date: the window
        // proposes the split of the first time and shows the case as on 01-09.
        QFETCH(QString, receiptBased);
        QFETCH(QString, caseBalance);
        // The setting has to come before the case is added, as the case's opening is posted under
        // the setting in force at that moment.
        casefix::setReceiptBased(receiptBased);
        const qint64 id = casefix::addOtherHirerCase();
        // The two lists run side by side: the same index is the same date in both.
        QList<receipts::Split> first;
        QList<receipts::SavedReceipt> saved;
        for (const QDate& date : {QDate(2024, 8, 1), QDate(2024, 9, 1), QDate(2024, 10, 1)}) {
            // The dues are asked for on each date in turn, with the earlier receipts already
            // saved, just as a clerk would have met them.
            first << receipts::SplitReceivedAmount(330, receipts::DuesBeyondCase(id, casefix::kOtherParty, date));
            // The ready-made entry supplies the payment mode and the date. Case number, party,
            // parts and lines are then replaced to suit this case.
            receipts::ReceiptEntry e = receiptOf220(id, date);
            e.caseNo = QStringLiteral("13B");
            e.accountId = casefix::kOtherParty;
            e.accountName = QStringLiteral("Gita Devi");
            e.installmentPart = vouchers::NumericValue(first.last().installmentPart);
            e.ledgerPart = vouchers::NumericValue(first.last().ledgerPart.value_or(QString()));
            // The lines are listed anew for each receipt, because the one before has changed what
            // is still outstanding.
            e.lines = receipts::ListOutstandingInstallments(id);
            receipts::AllocateOverInstallments(e.lines, e.installmentPart);
            saved << receipts::SaveReceipt(e);
        }
        // Index 1 is the receipt of 01-09. Its ledger part was already nothing the first time, in
        // both settings, and the window is held to the same figure below.
        QCOMPARE(first[1].ledgerPart.value_or(QString()), QStringLiteral("0.00"));
        // The middle receipt is the one removed, so a later one stays in the books. The window
        // must leave that one out when it is opened on 01-09.
        receipts::DeleteReceipt(records::ReadVoucher(saved[1].voucherId), saved[1].hpChargesId, id);

        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(activate(w));
        RForm f(w);
        f.dtpDate->setDate(QDate(2024, 9, 1));
        f.txtCaseNo->setFocus();
        type(QStringLiteral("13B"));
        press(Qt::Key_Return);
        QCOMPARE(f.txtCaseID->text(), QString::number(id));
        f.cboAccountName1->setFocus();
        f.cboAccountName1->setCurrentIndex(f.cboAccountName1->findText(QStringLiteral("State Bank")));
        press(Qt::Key_Return);
        f.txtReceiptAmount->selectAll();
        type(QStringLiteral("330"));
        press(Qt::Key_Return);
        QCOMPARE(f.txtLedgerAmt->text(), QStringLiteral("0.00"));
        QCOMPARE(f.txtAmount->text(), QStringLiteral("330.00"));
        // The balance is compared last, after the split, so it also shows that splitting does not
        // change the label.
        QCOMPARE(f.lblCaseBalance->text(), caseBalance);
    }

    void saveIsDisabledEvenWhenTheLoadFindsNothing()
    {
        testing::MessageRecorder boxes;
        // No voucher has this number in the new company. Save is off because a stored receipt was
        // asked for, not because one was loaded; otherwise a failed load would leave an empty
        // window that could be saved.
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>(1, 9999);
        QVERIFY(w);
        QVERIFY(!RForm(w).cmdSave->isEnabled());
    }

    void unknownCaseKeepsTheFocus()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(activate(w));
        RForm form(w);
        RForm* f = &form;
        f->txtCaseNo->setFocus();
        type(QStringLiteral("99"));
        press(Qt::Key_Return);
        QCOMPARE(boxes.lastText(), receipts::kCaseDoesNotExist);
        QCOMPARE(boxes.shown().last().title, receipts::kInvalidCaseNoTitle);
        QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
        // The id stays empty, and this is what later steps go by when they ask whether a case was
        // looked up.
        QCOMPARE(f->txtCaseID->text(), QString());
        // A split with no case looked up is refused.
        f->cboAccountName1->setFocus();
        // Enter in the payment mode still shows the Receipt Amount without a case. The refusal
        // comes at the split, which needs the case to know the dues.
        press(Qt::Key_Return);
        type(QStringLiteral("100"));
        press(Qt::Key_Return);
        QCOMPARE(boxes.lastText(), receipts::kEnterValidCaseNo);
        // The focus goes to the box that has to be put right, not back to the amount.
        QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
    }

    // The Enter that closes a message box is the box's: held down or
    // repeated, it never reaches the control whose Enter raised the box, so
    // the box is not raised again.
    void enterClosingABoxRaisesItOnce_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caseNo");
        QTest::addColumn<QString>("text");
        // The case is a valid one here, so its lookup raises nothing and the box comes from Enter
        // in the empty amount.
        QTest::newRow("no amount") << QStringLiteral("txtAmount") << QStringLiteral("12A") << receipts::kEnterAmountFirst;
        // Here the box comes from the case number itself, so the control under test is the one the
        // number is typed into.
        QTest::newRow("unknown case") << QStringLiteral("txtCaseNo") << QStringLiteral("ZZ999")
                                      << receipts::kCaseDoesNotExist;
    }
    void enterClosingABoxRaisesItOnce()
    {
        QFETCH(QString, control);
        QFETCH(QString, caseNo);
        QFETCH(QString, text);
        // No recorder is set up in this test: real boxes have to appear, since the keys that close
        // them are what is tested.
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(activate(w));
        RForm f(w);
        auto* box = w->findChild<QLineEdit*>(control);
        QVERIFY(box);
        {
            // The closer lives for this block only, so its list holds the boxes of the first
            // request and no others.
            EnterOnBoxes closer(box);
            f.txtCaseNo->setFocus();
            type(caseNo);
            press(Qt::Key_Return);
            // For the amount row the lookup must pass without a box and list the case first. Only
            // then is Enter pressed in the amount box.
            if (box != f.txtCaseNo) {
                QVERIFY(closer.texts.isEmpty());
                QCOMPARE(f.lv1->topLevelItemCount(), 12);
                box->setFocus();
                press(Qt::Key_Return);
            }
            // The repeat and the release have both reached the control by now, so a single text
            // shows that neither was taken for a new Enter.
            QCOMPARE(closer.texts, QStringList{text});
        }
        // A real box takes the activation with it, so the window is made active again before the
        // focus is read.
        QVERIFY(activate(w));
        QCOMPARE(focusName(), control);
        // A new Enter in the box is a new request.
        EnterOnBoxes closer(box);
        // This closer starts with an empty list, so one text again means exactly one new box. A
        // control that had gone deaf to Enter after the first box would fail here.
        press(Qt::Key_Return);
        QCOMPARE(closer.texts, QStringList{text});
    }

    void tickWithoutAmountUnticks()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(activate(w));
        RForm form(w);
        RForm* f = &form;
        f->txtCaseNo->setFocus();
        type(QStringLiteral("12A"));
        press(Qt::Key_Return);
        QCOMPARE(f->lv1->topLevelItemCount(), 12);
        // The third row is used to show that the refusal does not depend on ticking the first one.
        f->lv1->topLevelItem(2)->setCheckState(0, Qt::Checked);
        QCOMPARE(boxes.lastText(), receipts::kEnterAmountFirst);
        QCOMPARE(boxes.shown().last().title, receipts::kAmountNotValidTitle);
        QCOMPARE(f->lv1->topLevelItem(2)->checkState(0), Qt::Unchecked);
        QCOMPARE(focusName(), QStringLiteral("txtAmount"));

        // With an amount, ticking re-allocates over the ticked rows only.
        type(QStringLiteral("150"));
        press(Qt::Key_Return);
        // 150 fills the first installment with 110.00 and puts the remaining 40.00 on the second;
        // the third gets nothing.
        QCOMPARE(listColumn(f->lv1, 4).mid(0, 3), (QStringList{"110.00", "40.00", "0.00"}));
        // Taking the first tick away starts a new allocation. The second row can now draw on the
        // whole 150 and rises from 40.00 to its full 110.00, while the unticked row is passed over
        // and keeps its text.
        f->lv1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(listColumn(f->lv1, 4).mid(0, 2), (QStringList{"110.00", "110.00"}));
        // Column 5 is what remains due: 110 less the 110 now given.
        QCOMPARE(f->lv1->topLevelItem(1)->text(5), QStringLiteral("0.00"));
    }

    void overdueGridThenBackToTheInstallments()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w;
        // The helper opens the window into the pointer passed to it, so the test holds the same
        // guarded pointer as if it had opened the window itself.
        lookUpCaseWithOverdue(w, boxes);
        // A failed QVERIFY in the helper returns from the helper only. Without this check the test
        // would go on with a window that may be null.
        if (QTest::currentTestFailed())
            return;
        RForm form(w);
        RForm* f = &form;
        RudoDura* grid = w->overdueGrid();
        QVERIFY(w->findChild<QWidget*>(QStringLiteral("fraGrid"))->isVisible());
        QCOMPARE(grid->Rows(), 3); // June, July and August
        // While the grid is shown the installments are not listed yet. They come after the grid
        // has been saved or cancelled.
        QCOMPARE(f->lv1->topLevelItemCount(), 0);
        // The window gives up moving the focus by Enter while the grid is up, and takes it back
        // when the grid goes.
        QVERIFY(!w->enterMovesFocus());
        // The total of the three rows: 3 x 110.00.
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("txtV1"))->text(), QStringLiteral("330.00"));
        // At the size of its form the grid, its totals and its buttons are all in sight.
        const QStringList clipped = testing::clippedControls(w);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));

        // Save Expense Vouchers: one per ticked row; then the installments.
        w->findChild<QPushButton*>(QStringLiteral("cmdSave1"))->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Expense Vouchers Saved Successfully as number 1"));
        // Each of the three rows is ticked as the grid is built, since nothing in the test ticks
        // them.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Expense Voucher'")), 3);
        QVERIFY(!w->findChild<QWidget*>(QStringLiteral("fraGrid"))->isVisible());
        QVERIFY(w->enterMovesFocus());
        QCOMPARE(f->lv1->topLevelItemCount(), 12);
        // The number box was empty: the vouchers carry the receipt's next
        // number, which the box now shows for the receipt.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Expense Voucher' "
                                      "AND VchNo = 1")),
            3);
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("txtVchNo"))->text(), QStringLiteral("1"));
    }

    // The charges the grid raised hold their receipt's number in the
    // receipts' series: a clerk of another copy saving a receipt of another
    // case meanwhile with the number its window proposed gets the next one;
    // this receipt, saved with the number its box shows, gives its charges
    // its number and names itself in them.
    void overdueChargesCarryTheirReceiptsNumber()
    {
        const qint64 other = casefix::addOtherHirerCase();
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w;
        lookUpCaseWithOverdue(w, boxes);
        if (QTest::currentTestFailed())
            return;
        RForm form(w);
        RForm* f = &form;
        w->findChild<QPushButton*>(QStringLiteral("cmdSave1"))->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Expense Vouchers Saved Successfully as number 1"));
        QCOMPARE(f->txtVchNo->text(), QStringLiteral("1"));
        // The other clerk's save runs as a separate copy of the program against the same data. It
        // comes after the charges were saved and before the receipt is, the gap in which number 1
        // could be lost.
        QVERIFY(testing::runInOtherCopy([&] {
            receipts::ReceiptEntry e;
            e.caseId = other;
            e.caseNo = QStringLiteral("13B");
            e.accountId = casefix::kOtherParty;
            e.accountName = QStringLiteral("Gita Devi");
            e.paymentAccountId = casefix::kBank;
            e.paymentAccountName = QStringLiteral("State Bank");
            e.date = QDate(2024, 9, 1);
            // The number is given as the other window had proposed it, not left empty, so the save
            // has to notice that 1 is already held by the charges.
            e.vchNo = QStringLiteral("1");
            e.installmentPart = 110;
            e.lines = receipts::ListOutstandingInstallments(other);
            receipts::AllocateOverInstallments(e.lines, 110);
            receipts::SaveReceipt(e);
        }));
        // The other receipt was moved on to 2 instead of being refused.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt' "
                                      "AND CaseID = ? AND VchNo = 2"),
                     {other}),
            1);
        f->cboAccountName1->setFocus();
        f->cboAccountName1->setCurrentIndex(f->cboAccountName1->findText(QStringLiteral("State Bank")));
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("txtReceiptAmount"));
        type(QStringLiteral("330"));
        press(Qt::Key_Return);
        QTest::mouseClick(f->cmdSave, Qt::LeftButton);
        // No number is named, since the receipt was saved with the one its box already showed.
        QCOMPARE(boxes.lastText(), QStringLiteral("Installment Receipt Transaction Saved"));
        // count returns the first value of the query, whatever it is; here that is the receipt's
        // id. The filter on case and number leaves a single row.
        const qint64 receipt = count(QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = "
                                                    "'Installment Receipt' AND CaseID = ? AND VchNo = 1"),
            {m_company->caseId});
        QVERIFY(receipt > 0);
        // The charges were written before the receipt existed, so its id can only be put into them
        // when the receipt is saved. All three must carry it.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Expense Voucher' "
                                      "AND VchNo = 1 AND PurchaseTypeID = ?"),
                     {receipt}),
            3);
    }

    // Save Expense Vouchers with a number that is no whole number from 1 in
    // the number box: refused with the box's own message, nothing written,
    // the grid still shown and the focus back in the number box.
    void overdueGridNumberThatIsNoWholeNumberRefused()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w;
        lookUpCaseWithOverdue(w, boxes);
        if (QTest::currentTestFailed())
            return;
        // The grid has rows to save, so the refusal below cannot come from an empty grid.
        QCOMPARE(w->overdueGrid()->Rows(), 3);
        auto* number = w->findChild<QLineEdit*>(QStringLiteral("txtVchNo"));
        number->setText(QStringLiteral("12.5"));
        w->findChild<QPushButton*>(QStringLiteral("cmdSave1"))->click();
        // The expected text is built by the numbering code itself, so the test follows that
        // message if its wording changes.
        QCOMPARE(boxes.lastText(),
            numbering::NumberOutOfRange::notWhole(12.5, numbering::kVchNoBox, QStringLiteral("12.5")).description());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Expense Voucher'")), 0);
        // The grid stays up, so the rows and their ticks are not lost and the clerk can correct
        // the number and save again.
        QVERIFY(w->findChild<QWidget*>(QStringLiteral("fraGrid"))->isVisible());
        QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
    }

    // Inside the main window's area, behind the home screen's place: the
    // message that the expense vouchers are saved comes and goes (taking the
    // activation as a real box does) and the receipt window stays in front.
    void expenseVouchersSavedKeepsTheWindowInFront()
    {
        // These options turn the automatic expense vouchers on. They are written before the window
        // opens and are the same as in lookUpCaseWithOverdue.
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET ItemValuationPrice = 'Y', BillFooter4 = 'N', "
                                                     "MaintainBillingDetails = '30 Days'"));
        QMdiArea area;
        area.resize(1366, 680);
        // With a host set, windows open as subwindows of the area, which is what gives the test an
        // order of windows to look at.
        WindowRegistry::setHost(&area);
        // A failed check returns early, so the host is taken back by a guard. The guard is
        // declared after the area and therefore runs before the area is destroyed, leaving no
        // pointer to a dead host.
        const auto noHost = qScopeGuard([] { WindowRegistry::setHost(nullptr); });
        QVERIFY(activate(&area));
        QPointer<ChildWindow> home;
        {
            // The recorder covers the opening of the home screen only. It must be gone before the
            // boxes that take the activation are put in its place.
            testing::MessageRecorder boxes;
            home = WindowRegistry::open(QStringLiteral("frmHome"));
        }
        QVERIFY(home);
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(w);
        // The starting point: the receipt window is in front of the home screen before any message
        // is shown.
        QCOMPARE(area.currentSubWindow()->widget(), w.data());
        RForm form(w);
        form.dtpDate->setDate(QDate(2024, 9, 1));
        form.txtCaseNo->setFocus();
        type(QStringLiteral("12A"));
        press(Qt::Key_Return);
        {
            ActivatingBoxes boxes;
            w->findChild<QPushButton*>(QStringLiteral("cmdSave1"))->click();
            QCOMPARE(boxes.texts.last(), QStringLiteral("Expense Vouchers Saved Successfully as number 1"));
        }
        // The box has taken the activation, so the main window gets it back here. This is the
        // moment at which the area could bring the wrong subwindow forward.
        QVERIFY(activate(&area));
        flush();
        QCOMPARE(area.currentSubWindow()->widget(), w.data());
        // Being in front is not enough: the keys must also go to a control of this window.
        QVERIFY(w->isAncestorOf(QApplication::focusWidget()));
    }

    // With the automatic expense vouchers, at the size of its form inside the
    // main window's area: the overdue grid with its totals row and buttons,
    // the installment list and the balance labels are all whole, the grid's
    // installment numbers whole numbers and its amounts grouped.
    void overdueGridWindowWholeAtItsSize()
    {
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET ItemValuationPrice = 'Y', BillFooter4 = 'N', "
                                                     "MaintainBillingDetails = '30 Days'"));
        testing::MessageRecorder boxes;
        QMdiArea area;
        area.resize(1366, 768);
        WindowRegistry::setHost(&area);
        // The guard clears the host on every way out, the early return of a failed check included,
        // and does so while the area still exists.
        const auto noHost = qScopeGuard([] { WindowRegistry::setHost(nullptr); });
        QVERIFY(activate(&area));
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(w);
        // The helper answers with a text: empty when the size is right, otherwise what is wrong,
        // which is printed on a failure.
        const QString sizeFault =
            testing::sizeFault(area.currentSubWindow(), testing::formSize(QStringLiteral("frmInstallmentReceiptWithInterest")));
        QVERIFY2(sizeFault.isEmpty(), qPrintable(sizeFault));
        RForm form(w);
        form.dtpDate->setDate(QDate(2024, 9, 1));
        form.txtCaseNo->setFocus();
        type(QStringLiteral("12A"));
        press(Qt::Key_Return);
        QVERIFY(w->findChild<QWidget*>(QStringLiteral("fraGrid"))->isVisible());
        // The labels have to hold text before their size means anything, as an empty label could
        // never be cut off.
        QVERIFY(!form.lblCaseBalance->text().isEmpty());
        flush();
        // Asked twice, once with the grid up and once with the list, because the two states show
        // different controls. An empty result means that everything fits.
        const auto whole = [&w] {
            return testing::squeezedControls(w) + testing::clippedControls(w);
        };
        QStringList faults = whole();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        RudoDura* charges = w->overdueGrid();
        // The cell's text is compared as a number, as it may be stored with decimals. What the
        // clerk sees is the formatted text in the next check.
        QCOMPARE(charges->CellText(0, cases::OverdueColEmiNo).toDouble(), 1.0);
        QCOMPARE(grid::formatText(charges->CellText(0, cases::OverdueColEmiNo), charges->ColFormat(cases::OverdueColEmiNo)),
            QStringLiteral("1"));
        // A sample is put through the columns' formats instead of the cells' own amounts: those
        // are too small to show whether thousands are grouped.
        for (int col : {cases::OverdueColEmiAmt, cases::OverdueColTotal, cases::OverdueColPayable})
            QCOMPARE(grid::formatText(QStringLiteral("123456.5"), charges->ColFormat(col)), QStringLiteral("123,456.50"));

        // Back to the installments, the list filled beside the balances.
        w->findChild<QPushButton*>(QStringLiteral("cmdCancel1"))->click();
        QCOMPARE(form.lv1->topLevelItemCount(), 12);
        flush();
        faults = whole();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(boxes.shown().isEmpty());
    }

    void closeAsksOnlyAfterAnEnter()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceiptWithInterest> w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(activate(w));
        RForm(w).dtpDate->setFocus();
        // This Enter begins the entry, and that alone is what makes the window ask. Nothing has to
        // be filled in.
        press(Qt::Key_Return);
        // The answer covers one question. The second close below finds no answer set and is
        // confirmed.
        boxes.answer(msg::Answer::No);
        RForm(w).cmdClose->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
        flush();
        // After No the window must still be there once waiting events have run, so a close that
        // was merely put off would be noticed.
        QVERIFY(w);
        RForm(w).cmdClose->click(); // Yes
        flush();
        QVERIFY(!w);

        // The question asked by the first window is forgotten, so the last check speaks for the
        // second window alone.
        boxes.clear();
        QPointer<frmInstallmentReceiptWithInterest> again = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(again);
        // No key was pressed in this window, so it closes at once and without a question.
        RForm(again).cmdClose->click();
        flush();
        QVERIFY(!again);
        QVERIFY(boxes.shown().isEmpty());
    }

private:
    // The automatic expense vouchers on: case 12A looked up on 01-09-2024,
    // which builds the grid of the installments due by the receipt date.
    void lookUpCaseWithOverdue(QPointer<frmInstallmentReceiptWithInterest>& w, testing::MessageRecorder& boxes)
    {
        // The options come before the window opens, so the lookup finds them in force and builds
        // the grid instead of listing the installments.
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET ItemValuationPrice = 'Y', BillFooter4 = 'N', "
                                                     "MaintainBillingDetails = '30 Days'"));
        w = openAs<frmInstallmentReceiptWithInterest>();
        QVERIFY(activate(w));
        RForm form(w);
        // The date is set before the lookup, since it decides which installments are due and so
        // how many rows the grid gets: three for this case.
        form.dtpDate->setDate(QDate(2024, 9, 1));
        form.txtCaseNo->setFocus();
        type(QStringLiteral("12A"));
        press(Qt::Key_Return);
        // A message here would mean that the lookup had failed. The callers see it through
        // currentTestFailed.
        QVERIFY(boxes.shown().isEmpty());
    }

    // Held by pointer so that init can make a new company and cleanup can end it between tests,
    // while the test object itself stays the same throughout the run.
    std::unique_ptr<ReceiptCompany> m_company;
};

// This supplies main with a QApplication, which the windows need. The .moc included after it holds
// the generated code for the test class declared in this .cpp.
QTEST_MAIN(TestFrmInstallmentReceipt)
#include "tst_frminstallmentreceiptwithinterest.moc"
