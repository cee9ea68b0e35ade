// The first receipt window driven with keys: payment mode picked from the
// typed search, the case looked up with its vehicle, installments ticked by
// hand, the receipt saved without hire charges and with its wider printed
// row; a stored receipt opened view-only and deleted; the zero-amount tick.

#include "ReceiptWindowFixtures.h"
#include "cases/windows/frmInstallmentReceipt1.h"

using namespace wfix;
using namespace rwfix;

namespace {
// The bank picked as the payment mode from its typed search (the one match),
// then case 12A looked up on 01-09-2024.
void bankAndCase(QWidget* w)
{
    // type and press take no widget, so the keys go to whatever has the focus. Without this line
    // they would land in the control the window opened on.
    child<QLineEdit>(w, "txtAccountName1")->setFocus();
    type(QStringLiteral("state"));
    // Enter picks the match from the list. Without it the box would hold only the typed letters
    // and no account would be chosen.
    press(Qt::Key_Return);
    enterCase(w, QStringLiteral("12A"), QDate(2024, 9, 1));
}

// 220 received on the first two installments, ticked by hand, and Save.
void saveTwoInstallments(QWidget* w)
{
    // The amount must stand before the ticks. A tick with no amount is refused and taken back, as
    // zeroAmountTickUnticksAllWithOneMessage shows.
    child<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("220"));
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    // Ticking by code raises the same change signal as a click. Two installments of 110 take the
    // whole 220, so the save has no reason to refuse the allocation.
    lv1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    lv1->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
}
} // namespace

class TestFrmInstallmentReceipt1 : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and again for each data row, so each run
    // starts from its own company and finds no vouchers of the run before.
    void init() { m_company = std::make_unique<ReceiptCompany>(); }
    void cleanup() { m_company.reset(); }

    void receiptWithKeys()
    {
        // The key and the vehicle are written before the lookup, since the window reads them from
        // the case's voucher when the case is found.
        db::exec(db::CompanyDatabase,
            QStringLiteral("UPDATE Voucher SET KeyNo = 'K-1', VehicleNo = 'MH12' WHERE VoucherID = ?"), {m_company->caseId});
        // The recorder keeps the messages the window raises, so the test can compare their texts
        // and can also show that none was raised.
        testing::MessageRecorder boxes;
        // A QPointer turns null when the window is destroyed, so the tests can tell a closed
        // window from an open one without touching freed memory.
        QPointer<frmInstallmentReceipt1> w = openAs<frmInstallmentReceipt1>();
        QVERIFY(w);
        QVERIFY(activate(w));
        // A new receipt can be saved but not deleted, since nothing is stored yet. A stored one
        // has it the other way round.
        QVERIFY(child<QPushButton>(w, "cmdSave")->isEnabled());
        QVERIFY(!child<QPushButton>(w, "cmdDelete")->isEnabled());
        auto* dtpDate = child<QDateEdit>(w, "dtpDate");
        auto* lv1 = child<QTreeWidget>(w, "lv1");
        auto* lvwTemp = child<QTreeWidget>(w, "lvwTemp");
        dtpDate->setFocus();
        dtpDate->setDate(QDate(2024, 9, 1));

        // Enter in the date box does three things: it moves to the number box, proposes the next
        // number there and marks the entry as begun.
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
        QCOMPARE(child<QLineEdit>(w, "txtVchNo")->text(), QStringLiteral("1"));
        QVERIFY(w->entryInProgress());
        // Two Enters lead from the number to the payment mode. The stop between them is not
        // compared.
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("txtAccountName1"));
        QVERIFY(lvwTemp->isVisible());
        // Typing stays in the box; Enter takes the highlighted account and moves on.
        type(QStringLiteral("state"));
        QCOMPARE(focusName(), QStringLiteral("txtAccountName1"));
        press(Qt::Key_Return);
        // The list must not keep the focus after the pick. Which box comes next is left open here.
        QVERIFY(focusName() != QLatin1String("lvwTemp"));
        QCOMPARE(child<QLineEdit>(w, "txtAccountName1")->text(), QStringLiteral("State Bank"));
        // The id is compared as well as the name, because a name alone could have been typed
        // without picking an account.
        QCOMPARE(w->paymentAccountId(), casefix::kBank);
        // Just the start is compared, so the test does not depend on the bank's balance.
        QVERIFY(child<QLabel>(w, "lblBalance1")->text().startsWith(QStringLiteral("(Cur. Bal. = Rs. ")));
        QVERIFY(child<QWidget>(w, "fraChequeDetails")->isVisible()); // a bank of group 12

        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        type(QStringLiteral("12A"));
        press(Qt::Key_Return);
        QCOMPARE(w->caseId(), m_company->caseId);
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Ramesh Kumar"));
        // The balance is 30 more than the installments alone: 12 of 110 make 1,320.
        QCOMPARE(child<QLabel>(w, "lblCaseBalance")->text(), QStringLiteral("Case Balance: 1,350.00 Dr."));
        QCOMPARE(child<QLabel>(w, "lblKeyNo")->text(), QStringLiteral("Key No. : K-1"));
        QCOMPARE(child<QLabel>(w, "lblVehicleNo")->text(), QStringLiteral("Vehicle No.: MH12"));
        QCOMPARE(lv1->topLevelItemCount(), 12);
        // Column 3 holds what is due on the installment, column 4 what this receipt gives it and
        // column 5 what then remains.
        QCOMPARE(lv1->topLevelItem(0)->text(3), QStringLiteral("110.00"));
        // The party already chosen: its one-row list does not take the focus.
        QCOMPARE(focusName(), QStringLiteral("txtAccountName"));

        child<QLineEdit>(w, "txtAmount")->setFocus();
        type(QStringLiteral("220"));
        press(Qt::Key_Return); // typing the amount allocates nothing here
        // In this window the ticks do the allocating, so column 4 is still empty after Enter in
        // the amount box.
        QCOMPARE(lv1->topLevelItem(0)->text(4), QString());
        // The two further parts make 300.00, which with the 220 for the installments gives 520.00
        // for the whole receipt. The saved rows below are compared with that sum.
        child<QLineEdit>(w, "txtLedgerAmt")->setText(QStringLiteral("250.50"));
        child<QLineEdit>(w, "txtOverdueAmt")->setText(QStringLiteral("49.50"));
        // The second row is ticked before the first, which must make no difference: both end with
        // 110.00 and the unticked third row stays empty.
        lv1->topLevelItem(1)->setCheckState(0, Qt::Checked);
        lv1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        QCOMPARE(listColumn(lv1, 4).mid(0, 3), (QStringList{"110.00", "110.00", ""}));
        QCOMPARE(listColumn(lv1, 5).mid(0, 2), (QStringList{"0.00", "0.00"}));
        // Once ticks have shared out the amount it is locked, so it cannot change under an
        // allocation already made.
        QVERIFY(child<QLineEdit>(w, "txtAmount")->isReadOnly());
        QVERIFY(boxes.shown().isEmpty());

        child<QPushButton>(w, "cmdSave")->setFocus();
        // With the focus on Save, F2 saves just as a click does.
        press(Qt::Key_F2);
        QCOMPARE(boxes.lastText(), QStringLiteral("Installment Receipt Transaction Saved"));
        // The company is new for this test, so the one receipt saved above is the only row the
        // type can find.
        const qint64 id = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'Installment Receipt'"))
                              .toLongLong();
        // The three parts go to separate columns: 220 for the installments, 250.5 for the ledger
        // and 49.5 overdue. The payment mode is kept both by id and by name.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE VoucherID = ? AND TotalAmount = 220 AND "
                                      "ItemsAmount = 250.5 AND BillSundryAmount = 49.5 AND AccountID1 = ? AND "
                                      "AccountName1 = 'State Bank' AND PurchaseTypeID IS NULL"),
                     {id, casefix::kBank}),
            1);
        // Both sides of the booking carry the whole receipt: 220 + 250.50 + 49.50 = 520.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Tran WHERE VoucherID = ? AND Amount = 520"), {id}), 2);
        // One Receipt row is written for each installment paid, so two ticks give two rows.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt WHERE VoucherID = ? AND ON2 IS NULL"), {id}), 2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'HP Charges'")), 0);
        QVERIFY(totalsMatchReceipts(m_company->caseId));
        // Twelve installments less the two now paid in full leave ten.
        QCOMPARE(receipts::ListOutstandingInstallments(m_company->caseId).size(), 10);
        // The wider printed row, filled after the save.
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT M2 FROM Printing")).toString(),
            QStringLiteral("1, 2, "));
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT T7 FROM Printing")).toString(),
            QStringLiteral("520.00"));
        // Cleared; the date stays.
        QCOMPARE(lv1->topLevelItemCount(), 0);
        // An id of 0 stands for no case looked up.
        QCOMPARE(w->caseId(), 0);
        QCOMPARE(child<QLabel>(w, "lblKeyNo")->text(), QString());
        QCOMPARE(dtpDate->date(), QDate(2024, 9, 1));
        QCOMPARE(focusName(), QStringLiteral("dtpDate"));
        QVERIFY(!w->entryInProgress());
        // The cheque boxes go with the clearing here, while the window with interest keeps its
        // payment mode and leaves them in sight.
        QVERIFY(!child<QWidget>(w, "fraChequeDetails")->isVisible());
    }

    // F4 in the case box and another hirer's case picked: the same lookup as
    // a typed number, the picked case's installments listed, which the
    // receipt then pays.
    void casePickRunsTheLookup()
    {
        // The second case has the same balance and the same twelve installments of 110 as the
        // first, so the id and the hirer's name are what tell a real change of case from a list
        // left standing.
        const qint64 other = casefix::addOtherHirerCase();
        // With no key stored on the picked case, its label has to come out empty from a NULL.
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET KeyNo = NULL WHERE VoucherID = ?"), {other});
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceipt1> w = openAs<frmInstallmentReceipt1>();
        QVERIFY(activate(w));
        auto* lv1 = child<QTreeWidget>(w, "lv1");
        bankAndCase(w);
        QCOMPARE(lv1->topLevelItemCount(), 12);

        // pickCase reports whether the pick could be made. If it could not, the test stops here
        // instead of comparing the first case's figures.
        QVERIFY(pickCase(w, QStringLiteral("13B")));
        QCOMPARE(w->caseId(), other);
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Gita Devi"));
        QCOMPARE(child<QLabel>(w, "lblCaseBalance")->text(), QStringLiteral("Case Balance: 1,350.00 Dr."));
        QCOMPARE(lv1->topLevelItemCount(), 12);
        QCOMPARE(lv1->topLevelItem(0)->text(3), QStringLiteral("110.00"));
        QCOMPARE(child<QLabel>(w, "lblKeyNo")->text(), QString()); // the key of the case before goes
        QVERIFY(boxes.shown().isEmpty());

        child<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("220"));
        lv1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        lv1->topLevelItem(1)->setCheckState(0, Qt::Checked);
        QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Installment Receipt Transaction Saved as number 1"));
        // The party is compared along with the case, since a pick that changed the case but kept
        // the first hirer would credit the wrong account.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt WHERE CaseID = ? AND AccountID = ?"),
                     {other, casefix::kOtherParty}),
            2);
        // The 220 must also show on the installments of the picked case, which is where later
        // lookups find what is still due. TOTAL gives 0 and not NULL when no row matches.
        QCOMPARE(count(QStringLiteral("SELECT TOTAL(ON1) FROM Installments WHERE VoucherID = ?"), {other}), 220);
        QVERIFY(totalsMatchReceipts(other));
    }

    // Ticked installments that take less than the installment part: refused,
    // nothing written (the part would be credited to the hirer and reach no
    // installment).
    void partBeyondTheTickedLinesIsRefused()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceipt1> w = openAs<frmInstallmentReceipt1>();
        QVERIFY(activate(w));
        bankAndCase(w);
        // One ticked installment takes 110 of the 1000, so 890 would have nowhere to go.
        child<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("1000"));
        child<QTreeWidget>(w, "lv1")->topLevelItem(0)->setCheckState(0, Qt::Checked);
        QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), receipts::kAllocationDoesNotAddUp);
        // Both tables are counted, so a save that stopped halfway, with a voucher but no Receipt
        // rows, would be noticed.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt")), 0);
    }

    void emptyNumberAtSave_data() { emptyNumberData(); }
    void emptyNumberAtSave()
    {
        // The function passed in fills everything but the number. Its 110 covers exactly one
        // installment, so a refusal can come from the number and not from the allocation.
        saveWithEmptyNumber<frmInstallmentReceipt1>(m_company->caseId, [](frmInstallmentReceipt1* w) {
            bankAndCase(w);
            child<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("110"));
            child<QTreeWidget>(w, "lv1")->topLevelItem(0)->setCheckState(0, Qt::Checked);
        });
    }

    void zeroAmountTickUnticksAllWithOneMessage()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceipt1> w = openAs<frmInstallmentReceipt1>();
        QVERIFY(activate(w));
        child<QLineEdit>(w, "txtCaseNo")->setText(QStringLiteral("12A"));
        // The lookup is called directly, without keys. It returns true when the case was found.
        QVERIFY(w->LookUpCase());
        auto* lv1 = child<QTreeWidget>(w, "lv1");
        lv1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        // Taking the tick back changes the row once more and raises the change signal again. The
        // count of one shows that the window does not answer its own untick with a second message.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), receipts::kEnterAmountFirst);
        QCOMPARE(boxes.shown().last().title, receipts::kAmountNotValidTitle);
        QCOMPARE(lv1->topLevelItem(0)->checkState(0), Qt::Unchecked);
        // The amount box stays writable and gets the focus, so the clerk can enter what the
        // message asks for.
        QVERIFY(!child<QLineEdit>(w, "txtAmount")->isReadOnly());
        QCOMPARE(focusName(), QStringLiteral("txtAmount"));
    }

    void storedReceiptViewOnlyAndDeleted()
    {
        const receipts::SavedReceipt saved = storeReceipt(m_company->caseId);
        testing::MessageRecorder boxes;
        // The arguments 1 and a voucher id open a stored receipt. It is stored before the window
        // opens, since the window loads it then.
        QPointer<frmInstallmentReceipt1> w = openAs<frmInstallmentReceipt1>(1, saved.voucherId);
        QVERIFY(w);
        QVERIFY(activate(w));
        QVERIFY(!child<QPushButton>(w, "cmdSave")->isEnabled());
        QVERIFY(child<QPushButton>(w, "cmdDelete")->isEnabled());
        QCOMPARE(child<QLineEdit>(w, "txtAmount")->text(), QStringLiteral("220"));
        QCOMPARE(child<QLineEdit>(w, "txtAccountName1")->text(), QStringLiteral("State Bank"));
        QCOMPARE(w->paymentAccountId(), casefix::kBank);
        auto* lv1 = child<QTreeWidget>(w, "lv1");
        // A stored receipt lists the two installments it paid, not the twelve of the case.
        QCOMPARE(listColumn(lv1, 4), (QStringList{"110.00", "110.00"}));
        QCOMPARE(lv1->topLevelItem(1)->checkState(0), Qt::Checked);
        QVERIFY(child<QWidget>(w, "fraChequeDetails")->isVisible());
        // Save by key does nothing on a stored receipt.
        child<QPushButton>(w, "cmdSave")->setFocus();
        // The slot is called directly because a disabled button swallows clicks and keys. The slot
        // itself must refuse, or the receipt would be written a second time.
        w->SaveClicked();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt'")), 1);

        child<QPushButton>(w, "cmdDelete")->click();
        // The lines of the question are parted by carriage returns, and the text is compared
        // exactly, breaks included. The recorder confirms a question when no other answer was set.
        QCOMPARE(boxes.shown().at(0).text,
            QStringLiteral("Date: 01-09-2024\rType: Installment Receipt\rVch No: 1\rAmount: 220.00\r"
                           "Are you sure you want to Delete this Voucher?"));
        QCOMPARE(boxes.lastText(), receipts::kVoucherDeleted);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE VoucherID = ?"), {saved.voucherId}), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Tran WHERE VoucherID = ?"), {saved.voucherId}), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt")), 0);
        QVERIFY(totalsMatchReceipts(m_company->caseId));
        flush();
        // The pointer is null only once the window has been destroyed, so this shows that the
        // delete closed it and did not just hide it.
        QVERIFY(!w);
    }

    void liveReceiptOutOfSessionViewedAndDeletedWhole()
    {
        // The namespace has to be written out: inside this method the bare name would find the
        // method itself and not the shared template.
        rwfix::liveReceiptOutOfSessionViewedAndDeletedWhole<frmInstallmentReceipt1>(m_company->caseId);
    }

    void nameTypedOverThePaymentModeIsRefused()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceipt1> w = openAs<frmInstallmentReceipt1>();
        QVERIFY(activate(w));
        child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 9, 1));
        auto* mode = child<QLineEdit>(w, "txtAccountName1");
        mode->setFocus();
        type(QStringLiteral("state"));
        press(Qt::Key_Return); // the one match picked
        QCOMPARE(w->paymentAccountId(), casefix::kBank);
        mode->setFocus();
        // Selecting first makes the typing replace the name. Otherwise the letters would be added
        // to the bank's name.
        mode->selectAll();
        type(QStringLiteral("Cash Counter")); // typed over the bank picked
        // No Enter follows the typed name, so nothing picks an account for it before the save.
        child<QLineEdit>(w, "txtCaseNo")->setText(QStringLiteral("12A"));
        QVERIFY(w->LookUpCase());
        saveTwoInstallments(w);
        // The bank picked earlier must not be booked once the box says something else, so the save
        // checks the name shown as well.
        QCOMPARE(boxes.lastText(), receipts::kChooseValidPaymentMode);
        QCOMPARE(focusName(), QStringLiteral("txtAccountName1"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt")), 0);
    }

    // The hirer's name typed over after the lookup (no party picked): the
    // save refuses it in the party box and writes nothing; the hirer picked
    // again from the list saves.
    void nameTypedOverThePartyIsRefused()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceipt1> w = openAs<frmInstallmentReceipt1>();
        QVERIFY(activate(w));
        bankAndCase(w);
        auto* party = child<QLineEdit>(w, "txtAccountName");
        QCOMPARE(party->text(), QStringLiteral("Ramesh Kumar"));
        party->setFocus();
        party->selectAll();
        type(QStringLiteral("Someone Else"));
        // The amount and the ticks are in order here, which leaves the party as the one thing the
        // save can object to.
        saveTwoInstallments(w);
        QCOMPARE(boxes.lastText(), receipts::kPartyNotOfCase);
        QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt")), 0);

        party->setFocus();
        party->selectAll();
        // The search ignores upper and lower case, so the small letters still find the hirer.
        type(QStringLiteral("ramesh"));
        press(Qt::Key_Return); // the hirer picked again
        // Save alone is pressed this time. The refusal left the amount and the ticks in place, so
        // the clerk need not enter them again.
        QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("Installment Receipt Transaction Saved")),
            qPrintable(boxes.lastText()));
        // The voucher must carry the hirer's full name from the account, not the letters typed to
        // find it.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt' AND "
                                      "AccountName = 'Ramesh Kumar'")),
            1);
    }

    void deleteAnsweredNoKeepsEverything()
    {
        const receipts::SavedReceipt saved = storeReceipt(m_company->caseId);
        testing::MessageRecorder boxes;
        // The answer has to be set before the delete is called, because the question is asked and
        // answered inside that call.
        boxes.answer(msg::Answer::No);
        QPointer<frmInstallmentReceipt1> w = openAs<frmInstallmentReceipt1>(1, saved.voucherId);
        QVERIFY(activate(w));
        w->DeleteClicked();
        // Two Receipt rows for the two installments and two Tran rows for the two sides of the
        // booking must still be there.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt WHERE VoucherID = ?"), {saved.voucherId}), 2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Tran WHERE VoucherID = ?"), {saved.voucherId}), 2);
        QVERIFY(w);
    }

private:
    std::unique_ptr<ReceiptCompany> m_company;
};

// The class is declared in a .cpp file, so its generated .moc has to be included at the end of it.
// Without it the Q_OBJECT members have no definition.
QTEST_MAIN(TestFrmInstallmentReceipt1)
#include "tst_frminstallmentreceipt1.moc"
