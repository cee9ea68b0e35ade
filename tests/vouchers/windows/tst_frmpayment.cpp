// The voucher window driven as a user drives it: the keys and the focus from
// the date to the saved voucher, the totals and proposals after each line,
// the refusals (unequal totals, the same account on both sides, an amount
// that is not a book amount), the number box by scheme, the number taken
// again at save when another user saved meanwhile, the side preset on
// activation, the pick-list keys, and closing.

#include "VoucherWindowFixtures.h"
#include "common/WindowGeometry.h"
#include "ui/windows/frmAccountViewer.h"
#include "ui/windows/frmStdNarrationViewer.h"
#include "vouchers/windows/frmPayment.h"

#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QtTest>

using namespace wfix;

namespace {

frmPayment* openPayment(const QString& header = QStringLiteral("PAYMENT"))
{
    OpenRequest r;
    r.header = header;
    return qobject_cast<frmPayment*>(WindowRegistry::open(QStringLiteral("frmPayment"), r));
}

} // namespace

class TestFrmPayment : public QObject {
    Q_OBJECT
private slots:
    void init() { m_company = std::make_unique<WindowTestCompany>(); }
    void cleanup() { m_company.reset(); }

    void entryWithKeysFromDateToSave();
    void opensWithUserDateAndEmptyBoxes();
    void linesTotalsAndFocus();
    void amountProposalOnEntering_data();
    void amountProposalOnEntering();
    void zeroAmountKeepsAddItemOffAndTheFocus();
    void sameAccountOnTheOtherSideRefused();
    void amountThatIsNotANumberRefused_data();
    void amountThatIsNotANumberRefused();
    void takingBackAndDeletingLines();
    void saveRefusesUnequalTotals();
    void lineLeftInTheBoxesIsNotDropped_data();
    void lineLeftInTheBoxesIsNotDropped();
    void lineLeftInTheBoxesOnTheOtherSideIsRefused_data();
    void lineLeftInTheBoxesOnTheOtherSideIsRefused();
    void saveWithoutLinesEmptiesTheWindow();
    void saveFailureKeepsTheWindow();
    void zeroLinesAreRefusedAsEmpty();
    void saveShowsWhatThePostingRefuses_data();
    void saveShowsWhatThePostingRefuses();
    void searchForAMegabyteSaysItIsTooLong();
    void savesUnderTheHeaderAtSaveTime();
    void sidePresetOnActivation();
    void sidePresetInsideTheMainWindow();
    void restrictedListFollowsTheSide();
    void numberBoxBySchemes();
    void notRequiredGreysTheNumberBox();
    void numberUsedMeanwhileIsTakenAfresh();
    void typedNumberUsedMeanwhileIsRefused();
    void numberReplacedAtSaveIsTold_data();
    void numberReplacedAtSaveIsTold();
    void pickListKeys();
    void closeAsksWhileAnEntryIsUnsaved_data();
    void closeAsksWhileAnEntryIsUnsaved();
    void escapePressesClose();
    void usedNumberDoesNotHoldTheWindow_data();
    void usedNumberDoesNotHoldTheWindow();
    void typedDateAfterSaveLandsInTheNextVoucher();
    void typedDateOutsideTheSessionIsRefused_data();
    void typedDateOutsideTheSessionIsRefused();
    void amountBoxTakesEditingShortcuts();
    void enterTakesTheOnlyMatch();
    void linesListShowsEveryColumnAtTheDesignSize_data();
    void linesListShowsEveryColumnAtTheDesignSize();
    void enterClosesEachBoxAfterTheCarriedYearNotice();

private:
    std::unique_ptr<WindowTestCompany> m_company;
};

void TestFrmPayment::entryWithKeysFromDateToSave()
{
    testing::MessageRecorder boxes;
    vfix::setRestricted(true);
    QPointer<frmPayment> w = openPayment();
    QVERIFY(w);
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    QCOMPARE(f->cboDC->currentText(), QStringLiteral("D"));
    f->dtpDate->setFocus();
    f->dtpDate->setDate(QDate(2024, 5, 10));

    press(Qt::Key_Return); // date -> number, which proposes the first number
    QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
    QCOMPARE(f->txtVchNo->text(), QStringLiteral("1"));
    QCOMPARE(f->lblDay->text(), QStringLiteral("Fri"));
    press(Qt::Key_Return); // -> side
    QCOMPARE(focusName(), QStringLiteral("cboDC"));
    press(Qt::Key_Return); // -> account, whose list opens
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    QVERIFY(f->lvwTemp->isVisible());
    QVERIFY(!listColumn(f->lvwTemp, 1).contains(QStringLiteral("Cash")));
    type(QStringLiteral("ren")); // one account left; the typing stays in the box
    QCOMPARE(listColumn(f->lvwTemp, 1), QStringList{QStringLiteral("Rent")});
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    press(Qt::Key_Return); // chosen; the Tab then reaches the amount
    QCOMPARE(f->txtAccountID->text(), QString::number(Rent));
    QCOMPARE(f->txtAccountName->text(), QStringLiteral("Rent"));
    QCOMPARE(f->lblBalance->text(), QStringLiteral("(Cur. Bal. = Rs. 1,250.00 Dr.)"));
    QCOMPARE(focusName(), QStringLiteral("txtAmount"));
    QCOMPARE(f->txtAmount->text(), QString());
    type(QStringLiteral("1000"));
    QVERIFY(f->cmdAddItemDr->isEnabled());
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("cmdAddItemDr"));
    press(Qt::Key_Return); // the line goes in; side turns to C, the Tab reaches the account
    QCOMPARE(f->LVDr->topLevelItemCount(), 1);
    QCOMPARE(f->txtTotalDrAmount->text(), QStringLiteral("1,000.00"));
    QCOMPARE(f->txtTotalCrAmount->text(), QString());
    QCOMPARE(f->cboDC->currentText(), QStringLiteral("C"));
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    // A payment credits only cash and bank.
    QCOMPARE(listColumn(f->lvwTemp, 1), (QStringList{QStringLiteral("Bank of Baroda"), QStringLiteral("Cash")}));
    type(QStringLiteral("ca"));
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtAmount"));
    QCOMPARE(f->txtAmount->text(), QStringLiteral("1000")); // the balancing amount
    press(Qt::Key_Return);
    press(Qt::Key_Return); // Add Item: the totals agree, the narration is next
    QCOMPARE(f->txtTotalCrAmount->text(), QStringLiteral("1,000.00"));
    QCOMPARE(f->cboDC->currentText(), QStringLiteral("C"));
    f->txtLongNarration->setFocus();
    type(QStringLiteral("Rent for May"));
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("cmdSave"));
    press(Qt::Key_Return); // saved; the window empties and the Tab reaches the number again

    QCOMPARE(boxes.lastText(), QStringLiteral("Payment Transaction Saved"));
    QCOMPARE(vfix::tranRows(1),
        (QStringList{QStringLiteral("302|Rent|D|1000||1|2024-25|2024-05-10|Payment"),
            QStringLiteral("1|Cash|C|1000||1|2024-25|2024-05-10|Payment")}));
    QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo || '/' || LongNarration || '/' || SessionName FROM Voucher"))
                 .toString(),
        QStringLiteral("1/Rent for May/2024-25"));
    QCOMPARE(f->LVDr->topLevelItemCount(), 0);
    QCOMPARE(f->txtLongNarration->text(), QString());
    QCOMPARE(f->txtTotalDrAmount->text(), QString());
    QCOMPARE(f->cboDC->currentText(), QStringLiteral("D"));
    QCOMPARE(f->dtpDate->date(), QDate(2024, 5, 10));
    QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
    QCOMPARE(f->txtVchNo->text(), QStringLiteral("2"));
    QVERIFY(!w->hasEntryInProgress());
}

void TestFrmPayment::opensWithUserDateAndEmptyBoxes()
{
    vfix::addVoucher(50, QStringLiteral("Receipt"), 1, QStringLiteral("2024-06-15"));
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET SessionID = 1"));
    QPointer<frmPayment> w = openPayment(QStringLiteral("JOURNAL"));
    Form form(w);
    Form* f = &form;
    QCOMPARE(f->lblHeader->text(), QStringLiteral("JOURNAL"));
    QCOMPARE(f->lblUserFullName->text(), QStringLiteral("Asha Rao"));
    QCOMPARE(f->lblPosition->text(), QStringLiteral("Accountant"));
    QCOMPARE(f->dtpDate->date(), QDate(2024, 6, 15));
    QCOMPARE(f->dtpDate->minimumDate(), QDate(2024, 4, 1));
    QCOMPARE(f->dtpDate->maximumDate(), QDate(2025, 3, 31));
    QVERIFY(!f->cmdAddItemDr->isEnabled());
    QVERIFY(!f->lvwTemp->isVisibleTo(w));
    QVERIFY(!f->LVDr->isColumnHidden(1));
    QVERIFY(f->LVDr->isColumnHidden(0));
    QVERIFY(f->txtTotalDrAmount->isReadOnly());
    QVERIFY(f->txtTotalCrAmount->isReadOnly());
    QCOMPARE(f->LVDr->toolTip(), QStringLiteral("Double Click to edit.  Press <Delete> to Delete."));
    QCOMPARE(w->windowTitle(), QStringLiteral("Journal"));
}

void TestFrmPayment::linesTotalsAndFocus()
{
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment(QStringLiteral("JOURNAL"));
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("1000"));
    QCOMPARE(f->txtTotalDrAmount->text(), QStringLiteral("1,000.00"));
    QCOMPARE(f->txtTotalCrAmount->text(), QString());
    QCOMPARE(f->cboDC->currentText(), QStringLiteral("C"));
    QCOMPARE(focusName(), QStringLiteral("cboDC"));
    QCOMPARE(f->txtAccountName->text(), QString());
    QCOMPARE(f->txtAccountID->text(), QString());
    QVERIFY(!f->cmdAddItemDr->isEnabled());
    QVERIFY(!w->lookupEnabled());

    addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("400"));
    QCOMPARE(f->txtTotalCrAmount->text(), QStringLiteral("400.00"));
    QCOMPARE(f->cboDC->currentText(), QStringLiteral("C"));
    QCOMPARE(focusName(), QStringLiteral("cboDC"));

    // Credits ahead: the debit side is proposed.
    addLine(f, QStringLiteral("C"), Bank, QStringLiteral("Bank of Baroda"), QStringLiteral("1234.567"));
    QCOMPARE(f->txtTotalCrAmount->text(), QStringLiteral("1,634.57"));
    QCOMPARE(f->LVDr->topLevelItem(2)->text(4), QStringLiteral("1,234.57"));
    QCOMPARE(f->LVDr->topLevelItem(2)->text(3), QString());
    QCOMPARE(f->cboDC->currentText(), QStringLiteral("D"));

    // A line that balances sends the focus to the long narration and leaves the side.
    addLine(f, QStringLiteral("D"), Wages, QStringLiteral("Wages"), QStringLiteral("634.57"));
    QCOMPARE(f->txtTotalDrAmount->text(), QStringLiteral("1,634.57"));
    QCOMPARE(focusName(), QStringLiteral("txtLongNarration"));
    QCOMPARE(f->cboDC->currentText(), QStringLiteral("D"));
    QCOMPARE(boxes.shown().size(), 0);

    // Add Item with no side chosen adds nothing and empties nothing; the focus
    // still moves by the totals.
    f->cboDC->setCurrentIndex(-1);
    f->txtAccountID->setText(QString::number(Hirer));
    f->txtAccountName->setText(QStringLiteral("Hirer Ram"));
    f->txtAmount->setText(QStringLiteral("5"));
    f->txtAccountName->setFocus();
    f->cmdAddItemDr->click();
    QCOMPARE(f->LVDr->topLevelItemCount(), 4);
    QCOMPARE(f->txtAccountName->text(), QStringLiteral("Hirer Ram"));
    QCOMPARE(focusName(), QStringLiteral("txtLongNarration"));
}

void TestFrmPayment::amountProposalOnEntering_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("short side") << "C" << "600";
    QTest::newRow("long side") << "D" << "";
}

void TestFrmPayment::amountProposalOnEntering()
{
    QFETCH(QString, side);
    QFETCH(QString, proposed);
    QPointer<frmPayment> w = openPayment(QStringLiteral("JOURNAL"));
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("1000"));
    addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("400"));
    f->cboDC->setCurrentIndex(side == QLatin1String("C") ? 1 : 0);
    // Without an account the amount box passes the focus to the account box.
    f->txtAmount->setFocus();
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    f->txtAccountID->setText(QString::number(Bank));
    f->txtAmount->setText(QStringLiteral("77"));
    f->txtAmount->setFocus();
    QCOMPARE(focusName(), QStringLiteral("txtAmount"));
    QCOMPARE(f->txtAmount->text(), proposed);
}

void TestFrmPayment::zeroAmountKeepsAddItemOffAndTheFocus()
{
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->txtAccountID->setText(QString::number(Rent));
    f->txtAmount->setFocus();
    type(QStringLiteral("."));
    QVERIFY(!f->cmdAddItemDr->isEnabled());
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("txtAmount"));
    type(QStringLiteral("5"));
    QVERIFY(f->cmdAddItemDr->isEnabled());
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("cmdAddItemDr"));
    // The key filter keeps letters out of the amount.
    f->txtAmount->setFocus();
    type(QStringLiteral("x/"));
    QCOMPARE(f->txtAmount->text(), QString()); // the proposal replaced ".5", nothing typed got in
}

void TestFrmPayment::sameAccountOnTheOtherSideRefused()
{
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment(QStringLiteral("JOURNAL"));
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    addLine(f, QStringLiteral("C"), Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    QCOMPARE(boxes.lastText(), QStringLiteral("Same account cannot be debited and credited in a single voucher"));
    QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
    QCOMPARE(f->LVDr->topLevelItemCount(), 1);
    QCOMPARE(f->txtAccountName->text(), QStringLiteral("Rent"));
    QCOMPARE(f->txtAmount->text(), QStringLiteral("100"));
    // On the same side it makes a second line.
    boxes.clear();
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("50"));
    QCOMPARE(boxes.shown().size(), 0);
    QCOMPARE(f->LVDr->topLevelItemCount(), 2);
    QCOMPARE(f->txtTotalDrAmount->text(), QStringLiteral("150.00"));
}

void TestFrmPayment::amountThatIsNotANumberRefused_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("typed");   // typed key by key, else pasted
    QTest::addColumn<bool>("message"); // refused with the box's message, else Add Item stays off
    QTest::newRow("two points") << "1.2.3" << false << true;
    QTest::newRow("nan") << "nan" << false << false;
    QTest::newRow("inf") << "inf" << false << false;
    QTest::newRow("-inf") << "-inf" << false << false;
    QTest::newRow("1e20") << "1e20" << false << true;
    QTest::newRow("negative") << "-100" << false << true;
    QTest::newRow("twenty-one digits, typed") << "100000000000000000000" << true << true;
    QTest::newRow("the bound, typed") << "10000000000000" << true << true;
}

void TestFrmPayment::amountThatIsNotANumberRefused()
{
    QFETCH(QString, amount);
    QFETCH(bool, typed);
    QFETCH(bool, message);
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment(QStringLiteral("JOURNAL"));
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    if (typed) {
        f->cboDC->setCurrentIndex(1);
        f->txtAccountID->setText(QString::number(Cash));
        f->txtAccountName->setText(QStringLiteral("Cash"));
        f->txtAmount->setFocus(); // proposes 100, selected
        QTest::keyClicks(f->txtAmount, amount);
        QCOMPARE(f->txtAmount->text(), amount);
        f->cmdAddItemDr->click();
    } else {
        addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), amount);
    }
    if (message) {
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : 13\rType mismatch")));
        QVERIFY(boxes.lastText().endsWith(QStringLiteral("Program vendor. ")));
    } else {
        QVERIFY(!f->cmdAddItemDr->isEnabled());
        QVERIFY(boxes.shown().isEmpty());
    }
    QCOMPARE(f->LVDr->topLevelItemCount(), 1);
    QCOMPARE(f->txtTotalCrAmount->text(), QString());
    QCOMPARE(f->txtAmount->text(), amount);
    QCOMPARE(f->txtAccountID->text(), QString::number(Cash));
    // Nothing of it reaches the books.
    f->cmdSave->click();
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
}

void TestFrmPayment::takingBackAndDeletingLines()
{
    QPointer<frmPayment> w = openPayment(QStringLiteral("JOURNAL"));
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("1000"));
    addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("600"));
    addLine(f, QStringLiteral("C"), Bank, QStringLiteral("Bank of Baroda"), QStringLiteral("400"));

    // Double-click takes the debit line back into the boxes.
    QTreeWidgetItem* first = f->LVDr->topLevelItem(0);
    f->LVDr->setCurrentItem(first);
    const QRect r = f->LVDr->visualItemRect(first);
    QTest::mouseClick(f->LVDr->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(f->LVDr->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(f->LVDr->topLevelItemCount(), 2);
    QCOMPARE(f->txtTotalDrAmount->text(), QStringLiteral("0.00"));
    QCOMPARE(f->txtTotalCrAmount->text(), QStringLiteral("1,000.00"));
    QCOMPARE(f->txtAccountID->text(), QString::number(Rent));
    QCOMPARE(f->txtAccountName->text(), QStringLiteral("Rent"));
    QCOMPARE(f->txtAmount->text(), QStringLiteral("1000"));
    QCOMPARE(f->cboDC->currentText(), QStringLiteral("D"));
    QCOMPARE(f->lblBalance->text(), QStringLiteral("(Cur. Bal. = Rs. 1,250.00 Dr.)"));
    // Added again without a change, it stands at the end.
    f->cmdAddItemDr->click();
    QCOMPARE(listColumn(f->LVDr, 2),
        (QStringList{QStringLiteral("Cash"), QStringLiteral("Bank of Baroda"), QStringLiteral("Rent")}));

    // Delete removes the selected line without a question.
    testing::MessageRecorder boxes;
    f->LVDr->setFocus();
    f->LVDr->setCurrentItem(f->LVDr->topLevelItem(1));
    press(Qt::Key_Delete);
    QCOMPARE(boxes.shown().size(), 0);
    QCOMPARE(listColumn(f->LVDr, 2), (QStringList{QStringLiteral("Cash"), QStringLiteral("Rent")}));
    QCOMPARE(f->txtTotalCrAmount->text(), QStringLiteral("600.00"));
    // Other keys do nothing in the list.
    press(Qt::Key_Backspace);
    QCOMPARE(f->LVDr->topLevelItemCount(), 2);
}

void TestFrmPayment::saveRefusesUnequalTotals()
{
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("99.99"));
    f->txtLongNarration->setText(QStringLiteral("kept"));
    f->cmdSave->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Debit & Credit Totals Should be Equal"));
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    QCOMPARE(f->LVDr->topLevelItemCount(), 2);
    QCOMPARE(f->txtLongNarration->text(), QStringLiteral("kept"));
}

// A line still in the entry boxes at Save is added first, never dropped: a
// third line typed after two equal ones makes the totals unequal; the
// balancing line typed and not added completes the voucher.
void TestFrmPayment::lineLeftInTheBoxesIsNotDropped_data()
{
    QTest::addColumn<bool>("balancedBefore");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("vouchers");
    QTest::newRow("a third line left in the boxes")
        << true << "Debit & Credit Totals Should be Equal" << 0;
    QTest::newRow("the balancing line left in the boxes") << false << "Payment Transaction Saved as number 1" << 1;
}

void TestFrmPayment::lineLeftInTheBoxesIsNotDropped()
{
    QFETCH(bool, balancedBefore);
    QFETCH(QString, message);
    QFETCH(int, vouchers);
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("1234.10"));
    if (balancedBefore)
        addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("1234.10"));
    // Typed into the boxes, Add Item not pressed.
    f->cboDC->setCurrentIndex(balancedBefore ? 0 : 1);
    f->txtAccountID->setText(QString::number(balancedBefore ? Wages : Cash));
    f->txtAccountName->setText(balancedBefore ? QStringLiteral("Wages") : QStringLiteral("Cash"));
    f->txtAmount->setText(QStringLiteral("1234.10"));
    f->cmdSave->click();
    QCOMPARE(boxes.lastText(), message);
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), vouchers);
    if (vouchers == 0)
        QCOMPARE(f->LVDr->topLevelItemCount(), 3);
    else
        QCOMPARE(vfix::tranRows(1).size(), 2);
}

// A line left in the boxes goes in as Add Item puts it: an account already
// on the other side is refused with Add Item's message, nothing is saved and
// the line stays in the boxes for the clerk to mend.
void TestFrmPayment::lineLeftInTheBoxesOnTheOtherSideIsRefused_data()
{
    QTest::addColumn<QString>("header");
    QTest::newRow("payment") << "PAYMENT";
    QTest::newRow("journal") << "JOURNAL";
}

void TestFrmPayment::lineLeftInTheBoxesOnTheOtherSideIsRefused()
{
    QFETCH(QString, header);
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment(header);
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("1000"));
    addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("600"));
    // Rent on the credit side typed into the boxes, Add Item not pressed.
    f->cboDC->setCurrentIndex(f->cboDC->findText(QStringLiteral("C")));
    f->txtAccountID->setText(QString::number(Rent));
    f->txtAccountName->setText(QStringLiteral("Rent"));
    f->txtAmount->setText(QStringLiteral("400"));
    boxes.clear();
    QTest::mouseClick(f->cmdSave, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("Same account cannot be debited and credited in a single voucher"));
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
    QCOMPARE(f->LVDr->topLevelItemCount(), 2);
    QCOMPARE(f->txtAccountName->text(), QStringLiteral("Rent"));
    QCOMPARE(f->txtAmount->text(), QStringLiteral("400"));
}

void TestFrmPayment::saveWithoutLinesEmptiesTheWindow()
{
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->txtVchNo->setText(QStringLiteral("12"));
    f->txtLongNarration->setText(QStringLiteral("nothing"));
    f->cmdSave->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("No Entry to Save"));
    QCOMPARE(boxes.shown().last().title, QStringLiteral("Entry Not Saved"));
    QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
    QCOMPARE(f->txtVchNo->text(), QString());
    QCOMPARE(f->txtLongNarration->text(), QString());
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    QCOMPARE(focusName(), QStringLiteral("dtpDate"));
}

void TestFrmPayment::saveFailureKeepsTheWindow()
{
    testing::MessageRecorder boxes;
    db::exec(db::CompanyDatabase,
        QStringLiteral("CREATE TRIGGER failLine BEFORE INSERT ON Tran WHEN NEW.DC = 'C' "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("100"));
    f->txtVchNo->setText(QStringLiteral("4"));
    f->cmdSave->click();
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().contains(QStringLiteral("disk full")));
    QVERIFY(!boxes.any(QStringLiteral("Transaction Saved")));
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
    QCOMPARE(f->LVDr->topLevelItemCount(), 2);
    QCOMPARE(f->txtVchNo->text(), QStringLiteral("4"));
    // Once the cause is gone the same content saves.
    db::exec(db::CompanyDatabase, QStringLiteral("DROP TRIGGER failLine"));
    f->cmdSave->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Payment Transaction Saved"));
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 2);
}

void TestFrmPayment::zeroLinesAreRefusedAsEmpty()
{
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment(QStringLiteral("CONTRA"));
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, QStringLiteral("D"), Cash, QStringLiteral("Cash"), QStringLiteral("0.004"));
    QCOMPARE(f->LVDr->topLevelItem(0)->text(3), QStringLiteral("0.00"));
    QCOMPARE(focusName(), QStringLiteral("txtLongNarration"));
    f->txtLongNarration->setText(QStringLiteral("kept"));
    f->cmdSave->click();
    // Lines that all come to 0.00 are no entry: nothing is stored and the
    // window keeps what it shows.
    QCOMPARE(boxes.lastText(), QStringLiteral("No Entry to Save"));
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
    QCOMPARE(f->LVDr->topLevelItemCount(), 1);
    QCOMPARE(f->txtLongNarration->text(), QStringLiteral("kept"));
    // With a line of a paisa the voucher saves. An empty number box is
    // numbered at save, "12A" is stored as 12.
    addLine(f, QStringLiteral("D"), Bank, QStringLiteral("Bank of Baroda"), QStringLiteral("0.01"));
    addLine(f, QStringLiteral("C"), Rent, QStringLiteral("Rent"), QStringLiteral("0.01"));
    f->cmdSave->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Contra Transaction Saved as number 1"));
    QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = 1")).toInt(), 1);
    // The line of 0.00 beside them enters no book.
    QCOMPARE(vfix::tranRows(1).size(), 2);
    addLine(f, QStringLiteral("D"), Bank, QStringLiteral("Bank of Baroda"), QStringLiteral("1234.10"));
    addLine(f, QStringLiteral("C"), Rent, QStringLiteral("Rent"), QStringLiteral("1234.10"));
    f->txtVchNo->setText(QStringLiteral("12A"));
    f->cmdSave->click();
    QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = 2")).toInt(), 12);
}

// What the posting refuses, the window shows for what it is, and keeps its
// entry: sides of 10^13 (not "Debit & Credit Totals Should be Equal"), an
// account another user deleted meanwhile, a balance carried beyond the
// books, a number typed beyond twelve digits (quoted as typed, with the box's
// name).
void TestFrmPayment::saveShowsWhatThePostingRefuses_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("sides of the bound")
        << "Debit Total 10,000,000,000,000.00 is too large: a total must stay below 10,000,000,000,000.00.";
    QTest::newRow("account deleted meanwhile")
        << "Account 'Wages' does not exist: another user may have deleted it. The voucher is not saved.";
    QTest::newRow("balance beyond the books")
        << "This voucher would carry the balance of Account 'Bank of Baroda' beyond 9,999,999,999,999.99. "
           "The voucher is not saved.";
    QTest::newRow("number of twenty digits") << "Vch No 1e20 is not valid: a number has at most 12 digits.";
}

void TestFrmPayment::saveShowsWhatThePostingRefuses()
{
    QFETCH(QString, refusal);
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment(QStringLiteral("CONTRA"));
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    if (row == QLatin1String("sides of the bound")) {
        addLine(f, QStringLiteral("D"), Bank, QStringLiteral("Bank of Baroda"), QStringLiteral("5000000000000"));
        addLine(f, QStringLiteral("D"), Wages, QStringLiteral("Wages"), QStringLiteral("5000000000000"));
        addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("5000000000000"));
        addLine(f, QStringLiteral("C"), Rent, QStringLiteral("Rent"), QStringLiteral("5000000000000"));
    } else if (row == QLatin1String("account deleted meanwhile")) {
        addLine(f, QStringLiteral("D"), Wages, QStringLiteral("Wages"), QStringLiteral("1234.10"));
        addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("1234.10"));
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Account WHERE AccountID = ?"), {Wages});
    } else if (row == QLatin1String("balance beyond the books")) {
        // The bank's opening balance is 5,000.00 Dr.
        addLine(f, QStringLiteral("D"), Bank, QStringLiteral("Bank of Baroda"), QStringLiteral("9999999999995"));
        addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("9999999999995"));
    } else {
        addLine(f, QStringLiteral("D"), Bank, QStringLiteral("Bank of Baroda"), QStringLiteral("1234.10"));
        addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("1234.10"));
        f->txtVchNo->setText(QStringLiteral("1e20"));
    }
    f->txtLongNarration->setText(QStringLiteral("kept"));
    const int lines = f->LVDr->topLevelItemCount();
    f->cmdSave->click();
    QVERIFY2(boxes.lastText().contains(refusal), qPrintable(boxes.lastText()));
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
    QCOMPARE(f->LVDr->topLevelItemCount(), lines);
    QCOMPARE(f->txtLongNarration->text(), QStringLiteral("kept"));
}

// A megabyte pasted into the account box: the search says the text is too
// long, not the database engine's "pattern too complex".
void TestFrmPayment::searchForAMegabyteSaysItIsTooLong()
{
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->txtAccountName->setFocus();
    // The box holds 32,767 characters: three bytes each for the search.
    f->txtAccountName->setText(QString(1 << 20, QChar(0x20AC)));
    QVERIFY(!boxes.shown().isEmpty());
    QVERIFY2(boxes.lastText().contains(QStringLiteral("The text to search for is too long")), qPrintable(boxes.lastText()));
    QVERIFY(!boxes.lastText().contains(QStringLiteral("too complex")));
    // A name of ordinary length is looked up again.
    boxes.clear();
    f->txtAccountName->setText(QStringLiteral("ren"));
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(listColumn(f->lvwTemp, 1), QStringList{QStringLiteral("Rent")});
}

void TestFrmPayment::savesUnderTheHeaderAtSaveTime()
{
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, QStringLiteral("D"), Cash, QStringLiteral("Cash"), QStringLiteral("10"));
    addLine(f, QStringLiteral("C"), Bank, QStringLiteral("Bank of Baroda"), QStringLiteral("10"));
    // Another menu item relabels the open window; the lines stay.
    OpenRequest r;
    r.header = QStringLiteral("CREDIT NOTE");
    QCOMPARE(WindowRegistry::open(QStringLiteral("frmPayment"), r), w.data());
    QCOMPARE(f->lblHeader->text(), QStringLiteral("CREDIT NOTE"));
    QCOMPARE(f->LVDr->topLevelItemCount(), 2);
    f->cmdSave->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Credit Note Transaction Saved as number 1"));
    QCOMPARE(vfix::value(QStringLiteral("SELECT TransactionType FROM Voucher")).toString(), QStringLiteral("Credit Note"));
    QCOMPARE(f->cboDC->currentText(), QStringLiteral("C"));
}

void TestFrmPayment::sidePresetOnActivation()
{
    QPointer<frmPayment> w = openPayment(QStringLiteral("RECEIPT"));
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    QCOMPARE(f->cboDC->currentText(), QStringLiteral("C"));
    f->cboDC->setCurrentIndex(0);
    // Another window comes forward, then this one again: the side is preset again.
    QWidget other;
    QVERIFY(activate(&other));
    QCOMPARE(f->cboDC->currentText(), QStringLiteral("D"));
    QVERIFY(activate(w));
    QCOMPARE(f->cboDC->currentText(), QStringLiteral("C"));
}

void TestFrmPayment::sidePresetInsideTheMainWindow()
{
    QMdiArea area;
    WindowRegistry::setHost(&area);
    area.resize(1200, 800);
    QVERIFY(activate(&area));
    QPointer<frmPayment> w = openPayment(QStringLiteral("CREDIT NOTE"));
    QVERIFY(w);
    Form form(w);
    QCOMPARE(form.cboDC->currentText(), QStringLiteral("C"));
    form.cboDC->setCurrentIndex(0);
    // Another window of the main window comes forward, then this one again.
    QVERIFY(WindowRegistry::open(QStringLiteral("frmVoucherNumbering")));
    QCOMPARE(form.cboDC->currentText(), QStringLiteral("D"));
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QCOMPARE(form.cboDC->currentText(), QStringLiteral("C"));
    for (ChildWindow* open : WindowRegistry::openWindows())
        if (open)
            open->close();
    flush();
    WindowRegistry::setHost(nullptr);
}

void TestFrmPayment::restrictedListFollowsTheSide()
{
    vfix::setRestricted(true);
    QPointer<frmPayment> w = openPayment(QStringLiteral("DEBIT NOTE"));
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->cboDC->setCurrentIndex(0);
    f->txtAccountName->setFocus();
    QCOMPARE(listColumn(f->lvwTemp, 1), (QStringList{QStringLiteral("Hirer Ram"), QStringLiteral("Supplier Shah")}));
    // A change of side shows at the next lookup.
    f->cboDC->setCurrentIndex(1);
    QCOMPARE(f->lvwTemp->topLevelItemCount(), 2);
    f->txtAccountName->setText(QStringLiteral("S"));
    QCOMPARE(listColumn(f->lvwTemp, 1),
        (QStringList{QStringLiteral("Salesman Commission"), QStringLiteral("Supplier Shah")}));
    // Without the option every account is offered, stock too.
    vfix::setRestricted(false);
    f->txtAccountName->setText(QStringLiteral("St"));
    QCOMPARE(listColumn(f->lvwTemp, 1), QStringList{QStringLiteral("Stock")});
}

void TestFrmPayment::numberBoxBySchemes()
{
    testing::MessageRecorder boxes;
    vfix::addVoucher(60, QStringLiteral("Journal"), 7, QStringLiteral("2024-05-01"));
    vfix::addVoucher(61, QStringLiteral("Journal"), 3, QStringLiteral("2024-05-02"));
    QPointer<frmPayment> w = openPayment(QStringLiteral("JOURNAL"));
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->dtpDate->setDate(QDate(2024, 5, 2));
    f->txtVchNo->setText(QStringLiteral("99"));
    f->txtVchNo->setFocus();
    QCOMPARE(f->txtVchNo->text(), QStringLiteral("8"));
    QVERIFY(w->lookupEnabled());

    // Daily: the date's series; read afresh at every entry of the box.
    vfix::setScheme(QStringLiteral("Journal"), QStringLiteral("Daily"));
    f->dtpDate->setFocus();
    f->txtVchNo->setFocus();
    QCOMPARE(f->txtVchNo->text(), QStringLiteral("4"));

    // Manual: nothing proposed; a number the type has is refused on leaving.
    vfix::setScheme(QStringLiteral("Journal"), QStringLiteral("Manual"));
    f->dtpDate->setFocus();
    f->txtVchNo->setFocus();
    QCOMPARE(f->txtVchNo->text(), QStringLiteral("4"));
    f->txtVchNo->setText(QStringLiteral("7"));
    press(Qt::Key_Return);
    QCOMPARE(boxes.lastText(), QStringLiteral("Vch No Already exists"));
    QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
    boxes.clear();
    f->txtVchNo->setText(QStringLiteral("9"));
    press(Qt::Key_Return);
    QCOMPARE(boxes.shown().size(), 0);
    QCOMPARE(focusName(), QStringLiteral("cboDC"));
}

void TestFrmPayment::notRequiredGreysTheNumberBox()
{
    vfix::setScheme(QStringLiteral("Contra"), QStringLiteral("Not Required"));
    QPointer<frmPayment> w = openPayment(QStringLiteral("CONTRA"));
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->txtAmount->setFocus();
    f->dtpDate->setFocus();
    QVERIFY(!(f->txtVchNo->focusPolicy() & Qt::TabFocus));
    QVERIFY(f->txtVchNo->styleSheet().contains(QStringLiteral("#E0E0E0")));
    press(Qt::Key_Return); // the number box is passed over
    QCOMPARE(focusName(), QStringLiteral("cboDC"));
}

void TestFrmPayment::numberUsedMeanwhileIsTakenAfresh()
{
    testing::MessageRecorder boxes;
    vfix::addVoucher(60, QStringLiteral("Payment"), 4, QStringLiteral("2024-05-01"));
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->txtVchNo->setFocus();
    QCOMPARE(f->txtVchNo->text(), QStringLiteral("5"));
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("100"));
    // Another user, on a connection of its own, saves number 5 first.
    const QString other = QStringLiteral("OtherUser");
    db::open(other, db::filePath(db::CompanyDatabase));
    db::exec(other, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) "
                                   "VALUES (61, 'Payment', 5, '2024-05-02')"));
    db::close(other);
    // The window shows the number stored while it reports the save, and
    // the report names it.
    QString shownAtSave;
    QString told;
    msg::setResponder([&](const msg::Shown& shown) {
        if (shown.text.startsWith(QLatin1String("Payment Transaction Saved"))) {
            shownAtSave = f->txtVchNo->text();
            told = shown.text;
        }
        return msg::Answer::Ok;
    });
    f->cmdSave->click();
    msg::setResponder({});
    QCOMPARE(shownAtSave, QStringLiteral("6"));
    QCOMPARE(told, QStringLiteral("Payment Transaction Saved as number 6"));
    QCOMPARE(vfix::numbers(QStringLiteral("Payment")), (QStringList{"60:4", "61:5", "62:6"}));
}

void TestFrmPayment::typedNumberUsedMeanwhileIsRefused()
{
    testing::MessageRecorder boxes;
    vfix::setScheme(QStringLiteral("Journal"), QStringLiteral("Manual"));
    QPointer<frmPayment> w = openPayment(QStringLiteral("JOURNAL"));
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->txtVchNo->setFocus();
    type(QStringLiteral("7"));
    press(Qt::Key_Return); // the box's test passes: 7 is free
    QVERIFY(boxes.shown().isEmpty());
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("100"));
    vfix::addVoucher(60, QStringLiteral("Journal"), 7, QStringLiteral("2024-05-01"));
    f->cmdSave->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Vch No Already exists"));
    QVERIFY(!boxes.any(QStringLiteral("Transaction Saved")));
    QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
    QCOMPARE(f->LVDr->topLevelItemCount(), 2);
    QCOMPARE(f->txtVchNo->text(), QStringLiteral("7"));
    // Another number saves.
    f->txtVchNo->setText(QStringLiteral("8"));
    f->cmdSave->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Journal Transaction Saved"));
    QCOMPARE(vfix::numbers(QStringLiteral("Journal")), (QStringList{"60:7", "61:8"}));
}

// Under "Daily" a typed number the date already has, and under every
// numbering scheme an emptied box, is replaced by the series' next at Save:
// the report of the save names the number used and the box shows it.
void TestFrmPayment::numberReplacedAtSaveIsTold_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("numbers");
    const QString saved = QStringLiteral("Payment Transaction Saved");
    QTest::newRow("daily, the date's taken number")
        << "Daily" << "4" << saved + QStringLiteral(" as number 5") << QStringList{"60:4", "61:9", "62:5"};
    QTest::newRow("daily, emptied") << "Daily" << "" << saved + QStringLiteral(" as number 5")
                                    << QStringList{"60:4", "61:9", "62:5"};
    QTest::newRow("automatic, emptied") << "Automatic" << "" << saved + QStringLiteral(" as number 10")
                                        << QStringList{"60:4", "61:9", "62:10"};
    QTest::newRow("daily, a free number") << "Daily" << "7" << saved << QStringList{"60:4", "61:9", "62:7"};
}

void TestFrmPayment::numberReplacedAtSaveIsTold()
{
    QFETCH(QString, scheme);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QStringList, numbers);
    testing::MessageRecorder boxes;
    vfix::setScheme(QStringLiteral("Payment"), scheme);
    vfix::addVoucher(60, QStringLiteral("Payment"), 4, QStringLiteral("2024-05-02"));
    vfix::addVoucher(61, QStringLiteral("Payment"), 9, QStringLiteral("2024-05-01"));
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->dtpDate->setDate(QDate(2024, 5, 2));
    f->txtVchNo->setFocus();
    f->txtVchNo->selectAll();
    press(Qt::Key_Delete);
    if (!typed.isEmpty())
        type(typed);
    press(Qt::Key_Return);
    QCOMPARE(boxes.shown().size(), 0); // leaving the box refuses nothing
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("1234.10"));
    addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("1234.10"));
    QString shownWhenTold;
    boxes.onShown([&](const msg::Shown&) { shownWhenTold = f->txtVchNo->text(); });
    QTest::mouseClick(f->cmdSave, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), message);
    QCOMPARE(shownWhenTold, numbers.last().section(QLatin1Char(':'), 1));
    QCOMPARE(vfix::numbers(QStringLiteral("Payment")), numbers);
}

void TestFrmPayment::pickListKeys()
{
    testing::MessageRecorder boxes;
    vfix::addVoucher(70, QStringLiteral("Payment"), 1, QStringLiteral("2024-05-01"));
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET LongNarration = 'Rent paid'"));
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;

    // F3 in the long narration does nothing.
    f->txtLongNarration->setFocus();
    const int before = WindowRegistry::openWindows().size();
    press(Qt::Key_F3);
    QCOMPARE(WindowRegistry::openWindows().size(), before);
    QVERIFY(boxes.shown().isEmpty());

    // F3 in the account box opens the account window.
    f->txtAccountName->setFocus();
    press(Qt::Key_F3);
    QVERIFY(WindowRegistry::find(QStringLiteral("frmAccounts")));
    QVERIFY(activate(w));

    // F4 in the long narration opens the narration viewer on the box's text; its choice comes back.
    f->txtLongNarration->setFocus();
    f->txtLongNarration->setText(QStringLiteral("Re"));
    press(Qt::Key_F4);
    auto* viewer = qobject_cast<frmStdNarrationViewer*>(WindowRegistry::find(QStringLiteral("frmStdNarrationViewer")));
    QVERIFY(viewer);
    QCOMPARE(viewer->searchBox()->text(), QStringLiteral("Re"));
    QCOMPARE(viewer->list()->topLevelItemCount(), 1);
    viewer->list()->setCurrentItem(viewer->list()->topLevelItem(0));
    viewer->choose();
    QCOMPARE(f->txtLongNarration->text(), QStringLiteral("Rent paid"));

    // F4 in the account box opens the party finder; its choice fills name and id.
    QVERIFY(activate(w));
    f->txtAccountName->setFocus();
    f->txtAccountName->setText(QStringLiteral("S"));
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    press(Qt::Key_F4);
    auto* finder = qobject_cast<frmAccountViewer*>(WindowRegistry::find(QStringLiteral("frmAccountViewer")));
    QVERIFY(finder);
    QCOMPARE(finder->searchBox()->text(), QStringLiteral("S"));
    finder->list()->setCurrentItem(finder->list()->topLevelItem(0));
    finder->choose();
    QCOMPARE(f->txtAccountName->text(), QStringLiteral("Supplier Shah"));
    QCOMPARE(f->txtAccountID->text(), QString::number(Supplier));

    // Down moves into the open account list, Backspace there returns.
    QVERIFY(activate(w));
    f->txtAccountName->setFocus();
    QVERIFY(f->lvwTemp->isVisible());
    press(Qt::Key_Down);
    QCOMPARE(focusName(), QStringLiteral("lvwTemp"));
    press(Qt::Key_Backspace);
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    QCOMPARE(f->txtAccountName->text(), QStringLiteral("Supplier Shah"));
}

void TestFrmPayment::closeAsksWhileAnEntryIsUnsaved_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Close button") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("title bar") << "frame";
}

// Lines entered with the mouse alone and not saved: however the window is
// closed it asks; No keeps the window and its lines, Yes closes it.
void TestFrmPayment::closeAsksWhileAnEntryIsUnsaved()
{
    QFETCH(QString, way);
    testing::MessageRecorder boxes;
    QMdiArea area;
    WindowRegistry::setHost(&area);
    QVERIFY(activate(&area));
    QPointer<frmPayment> w = openPayment();
    Form form(w);
    Form* f = &form;
    const auto closeIt = [&] {
        if (way == QLatin1String("button"))
            f->cmdClose->click();
        else if (way == QLatin1String("escape"))
            QTest::keyClick(f->txtAccountName, Qt::Key_Escape);
        else
            qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        flush();
    };

    // Nothing entered: closes at once.
    closeIt();
    QVERIFY(!w);
    QVERIFY(boxes.shown().isEmpty());

    // Only the date changed: nothing to lose, no question.
    w = openPayment();
    form = Form(w);
    const QDate proposed = f->dtpDate->date();
    f->dtpDate->setFocus();
    f->dtpDate->setDate(proposed == QDate(2024, 5, 3) ? QDate(2024, 5, 4) : QDate(2024, 5, 3));
    QVERIFY(!w->hasEntryInProgress());
    closeIt();
    QVERIFY(!w);
    QVERIFY(boxes.shown().isEmpty());

    w = openPayment();
    form = Form(w);
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("5"));
    boxes.answer(msg::Answer::No);
    closeIt();
    QVERIFY(w);
    QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
    QCOMPARE(boxes.shown().last().icon, msg::Icon::Question);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(f->LVDr->topLevelItemCount(), 1);
    boxes.answer(msg::Answer::Yes);
    closeIt();
    QVERIFY(!w);
    QCOMPARE(boxes.shown().size(), 2);

    // An Enter alone also counts as an entry begun.
    w = openPayment();
    form = Form(w);
    f->txtVchNo->setFocus();
    QTest::keyClick(f->txtVchNo, Qt::Key_Return);
    boxes.answer(msg::Answer::No);
    closeIt();
    QVERIFY(w);
    QCOMPARE(boxes.shown().size(), 3);
    closeIt();
    QVERIFY(!w);
    WindowRegistry::setHost(nullptr);
}

void TestFrmPayment::escapePressesClose()
{
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form(w).txtAccountName->setFocus();
    press(Qt::Key_Escape);
    flush();
    QVERIFY(!w);
}

void TestFrmPayment::usedNumberDoesNotHoldTheWindow_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("leftBy");
    for (const auto& [name, key] : {std::pair{"Enter", Qt::Key_Return}, std::pair{"Tab", Qt::Key_Tab}}) {
        QTest::addRow("Close clicked, refused on %s", name) << "click" << int(key);
        QTest::addRow("Esc, refused on %s", name) << "escape" << int(key);
        QTest::addRow("title bar's X, refused on %s", name) << "frame" << int(key);
    }
}

// Under "Manual" a used number is refused on leaving its box, and the focus
// comes back to it; the clerk can still leave the window however it is
// closed: the question about the entry, and no refusal again.
void TestFrmPayment::usedNumberDoesNotHoldTheWindow()
{
    QFETCH(QString, way);
    QFETCH(int, leftBy);
    vfix::setScheme(QStringLiteral("Journal"), QStringLiteral("Manual"));
    vfix::addVoucher(60, QStringLiteral("Journal"), 7, QStringLiteral("2024-05-01"));
    QMdiArea area;
    WindowRegistry::setHost(&area);
    QVERIFY(activate(&area));
    QPointer<frmPayment> w = openPayment(QStringLiteral("JOURNAL"));
    Form form(w);
    Form* f = &form;
    {
        ActivatingBoxes boxes;
        f->txtVchNo->setFocus();
        f->txtVchNo->setText(QStringLiteral("7"));
        press(Qt::Key(leftBy));
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Vch No Already exists")});
        QVERIFY(activate(&area));
        QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
        boxes.texts.clear();
        if (way == QLatin1String("click"))
            QTest::mouseClick(f->cmdClose, Qt::LeftButton);
        else if (way == QLatin1String("escape"))
            press(Qt::Key_Escape);
        else
            clickCloseOnTitleBar(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        flush();
        QVERIFY2(!boxes.texts.contains(QStringLiteral("Vch No Already exists")), qPrintable(boxes.texts.join('|')));
    }
    QVERIFY(!w);
    WindowRegistry::setHost(nullptr);
}

// Saved with the mouse, the box that says so taking the activation: the
// focus is back in the date box with the day selected, so the day typed next
// goes into the next voucher.
void TestFrmPayment::typedDateAfterSaveLandsInTheNextVoucher()
{
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->dtpDate->setFocus();
    type(QStringLiteral("10"));
    QCOMPARE(f->dtpDate->date().day(), 10);
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("100"));
    {
        ActivatingBoxes boxes;
        QTest::mouseClick(f->cmdSave, Qt::LeftButton);
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Payment Transaction Saved as number 1")});
    }
    QVERIFY(activate(w));
    QCOMPARE(focused(), static_cast<QWidget*>(f->dtpDate));
    type(QStringLiteral("15"));
    QCOMPARE(f->dtpDate->date().day(), 15);
    QCOMPARE(vfix::value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), 1);
}

// A date typed outside the session is refused with the box's message and the
// box keeps its date; it is never moved onto the session's last day.
void TestFrmPayment::typedDateOutsideTheSessionIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("after the end") << QStringLiteral("05042025");
    QTest::newRow("after the end, with separators") << QStringLiteral("05-04-2025");
    QTest::newRow("before the start") << QStringLiteral("31032024");
}

void TestFrmPayment::typedDateOutsideTheSessionIsRefused()
{
    QFETCH(QString, typed);
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->dtpDate->setDate(QDate(2024, 5, 10));
    f->dtpDate->setFocus();
    type(typed);
    press(Qt::Key_Return);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.lastText(),
        QStringLiteral("The selected Date does not fall within current Financial Year Limits.\r"
                       "Date must be within 01-04-2024 and 31-03-2025"));
    QCOMPARE(f->dtpDate->date(), QDate(2024, 5, 10));
    QCOMPARE(f->dtpDate->text(), QStringLiteral("10-05-2024"));
}

// The amount box: select all and retype replaces the amount, a paste of
// digits goes in, a paste with a letter is refused, and the focus arriving by
// a click selects the amount.
void TestFrmPayment::amountBoxTakesEditingShortcuts()
{
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    f->cboDC->setCurrentIndex(1);
    f->txtAccountID->setText(QString::number(Cash));
    f->txtAccountName->setText(QStringLiteral("Cash"));
    f->txtAmount->setFocus();
    QCOMPARE(f->txtAmount->selectedText(), QStringLiteral("100"));
    const auto ctrl = [](Qt::Key key, char letter) {
        // As the keyboard sends it: the key with its control character.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, QString(QChar(letter - 'A' + 1)));
        QApplication::sendEvent(focused(), &press);
    };
    type(QStringLiteral("1500"));
    ctrl(Qt::Key_A, 'A');
    type(QStringLiteral("1200"));
    QCOMPARE(f->txtAmount->text(), QStringLiteral("1200"));

    QApplication::clipboard()->setText(QStringLiteral("750.25"));
    ctrl(Qt::Key_A, 'A');
    ctrl(Qt::Key_V, 'V');
    QCOMPARE(f->txtAmount->text(), QStringLiteral("750.25"));
    QApplication::clipboard()->setText(QStringLiteral("75O"));
    ctrl(Qt::Key_A, 'A');
    ctrl(Qt::Key_V, 'V');
    QCOMPARE(f->txtAmount->text(), QStringLiteral("750.25"));

    f->txtShortNarration->setFocus();
    QTest::mouseClick(f->txtAmount, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QCOMPARE(focused(), static_cast<QWidget*>(f->txtAmount));
    // Entering the box proposes the balancing amount, all of it selected.
    QCOMPARE(f->txtAmount->selectedText(), QStringLiteral("100"));
    type(QStringLiteral("99"));
    QCOMPARE(f->txtAmount->text(), QStringLiteral("99"));
    QVERIFY(boxes.shown().isEmpty());
}

// An account chosen, then another typed over it: Enter takes the one account
// the new text matches, never leaving the old id under the new name.
void TestFrmPayment::enterTakesTheOnlyMatch()
{
    testing::MessageRecorder boxes;
    QPointer<frmPayment> w = openPayment();
    QVERIFY(w);
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->txtAccountName->setFocus();
    type(QStringLiteral("ren"));
    press(Qt::Key_Return);
    QCOMPARE(f->txtAccountID->text(), QString::number(Rent));
    QCOMPARE(focusName(), QStringLiteral("txtAmount"));
    type(QStringLiteral("1000"));

    f->txtAccountName->setFocus();
    f->txtAccountName->selectAll();
    type(QStringLiteral("sup"));
    QCOMPARE(listColumn(f->lvwTemp, 1), QStringList{QStringLiteral("Supplier Shah")});
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    press(Qt::Key_Return);
    QCOMPARE(f->txtAccountName->text(), QStringLiteral("Supplier Shah"));
    QCOMPARE(f->txtAccountID->text(), QString::number(Supplier));
    QCOMPARE(focusName(), QStringLiteral("txtAmount"));
    QVERIFY(boxes.shown().isEmpty());
}

// At the window's own size the lines list shows its columns whole, the two
// amount columns wide enough for the largest amount the books hold.
void TestFrmPayment::linesListShowsEveryColumnAtTheDesignSize_data()
{
    QTest::addColumn<QString>("header");
    for (const char* h : {"PAYMENT", "RECEIPT", "JOURNAL", "CONTRA", "DEBIT NOTE", "CREDIT NOTE"})
        QTest::newRow(h) << QString::fromLatin1(h);
}

void TestFrmPayment::linesListShowsEveryColumnAtTheDesignSize()
{
    QFETCH(QString, header);
    QPointer<frmPayment> w = openPayment(header);
    QVERIFY(w);
    const QSize design = testing::formSize(QStringLiteral("frmPayment"));
    QVERIFY(design.isValid());
    w->resize(design);
    QVERIFY(activate(w));
    Form form(w);
    QTreeWidget* list = form.LVDr;
    const int widest = list->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999,999.99"));
    int shown = 0;
    for (int col = 1; col < list->columnCount(); ++col) {
        QVERIFY(!list->isColumnHidden(col));
        shown += list->columnWidth(col);
    }
    QVERIFY2(shown <= list->viewport()->width(),
        qPrintable(QStringLiteral("%1 of columns in %2").arg(shown).arg(list->viewport()->width())));
    for (int col : {3, 4})
        QVERIFY2(list->columnWidth(col) >= widest + 6,
            qPrintable(QStringLiteral("column %1: %2 for %3").arg(col).arg(list->columnWidth(col)).arg(widest)));
    QVERIFY(list->columnWidth(2) >= 120); // the account name keeps room
}

QTEST_MAIN(TestFrmPayment)
// With the next year carried already, the save says so before it writes,
// then says it saved. Each box takes one Enter: the Enter that closed the
// notice (its letting go lost to the window the boxes block, as on a desktop)
// does not swallow the one that closes the next box.
void TestFrmPayment::enterClosesEachBoxAfterTheCarriedYearNotice()
{
    // The next year is found by the company's name and the day after its year.
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Company"));
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Company (CompanyName) VALUES ('Payment Test Finance')"));
    db::exec(db::CompaniesDatabase,
        QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path, StartDate, EndDate) "
                       "VALUES (77, 'Payment Test Finance', '/next/year', '2025-04-01', '2026-03-31')"));
    QPointer<frmPayment> w = openPayment();
    QVERIFY(activate(w));
    Form form(w);
    Form* f = &form;
    f->dtpDate->setDate(QDate(2024, 5, 10));
    addLine(f, QStringLiteral("D"), Rent, QStringLiteral("Rent"), QStringLiteral("100"));
    addLine(f, QStringLiteral("C"), Cash, QStringLiteral("Cash"), QStringLiteral("100"));

    // Real boxes, each closed by the press of Enter: the first box's release
    // never comes; a box one press leaves open is noted and closed.
    QStringList texts;
    QStringList leftOpen;
    struct Closer : QObject {
        QStringList* texts;
        QStringList* leftOpen;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* box = qobject_cast<QMessageBox*>(watched);
            if (!box || event->type() != QEvent::Show)
                return false;
            *texts << box->text();
            const bool first = texts->size() == 1;
            QPointer<QMessageBox> shown(box);
            QStringList* open = leftOpen;
            QMetaObject::invokeMethod(
                this,
                [shown, first, open] {
                    if (!shown)
                        return;
                    QWidget* ok = shown->defaultButton() ? static_cast<QWidget*>(shown->defaultButton()) : shown.data();
                    if (first) {
                        QTest::keyPress(ok, Qt::Key_Return);
                        return;
                    }
                    QTest::keyClick(ok, Qt::Key_Return);
                    if (shown && shown->isVisible()) {
                        *open << shown->text();
                        shown->done(QMessageBox::Ok);
                    }
                },
                Qt::QueuedConnection);
            return false;
        }
    } closer;
    closer.texts = &texts;
    closer.leftOpen = &leftOpen;
    qApp->installEventFilter(&closer);
    f->cmdSave->setFocus();
    press(Qt::Key_Return);
    qApp->removeEventFilter(&closer);
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts.first().startsWith(QStringLiteral("The Financial Year 01-04-2025 to 31-03-2026 has been opened already")),
        qPrintable(texts.first()));
    QCOMPARE(texts.last(), QStringLiteral("Payment Transaction Saved as number 1"));
    QCOMPARE(leftOpen, QStringList());
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
}

#include "tst_frmpayment.moc"
