// The account boxes of the voucher windows typed as a clerk types, one key at
// a time: the text stays in the box while the list follows it, Enter takes
// the account named exactly (else the highlighted one), a name typed over a
// chosen account drops the choice, and the amount box lets a click elsewhere
// through. The same on every window that shares the boxes: the double-entry
// window under each of its headers and the combined window, both its line
// box and its payment-mode box.

#include "VoucherWindowFixtures.h"
#include "vouchers/windows/frmCombinedPayment.h"
#include "vouchers/windows/frmPayment.h"

#include <QtTest>

using namespace wfix;

namespace {

enum : qint64 {
    OfficeRent = 401,
    Expense1 = 402,
    Expense11 = 403,
    Expense19 = 404,
    Sbi = 405,
    SbiLoan = 406,
    KiranPatil = 407,
    KiranPatilLtd = 408
};

ChildWindow* openWindow(const QString& window, const QString& header)
{
    OpenRequest r;
    r.header = header;
    return WindowRegistry::open(window, r);
}

// The name box and its id box of the row's window.
struct Box {
    QLineEdit* name = nullptr;
    QLineEdit* id = nullptr;
};

// Back into a box as a clerk goes back after a choice: a click.
void clickInto(QLineEdit* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
    QCOMPARE(focused(), static_cast<QWidget*>(box));
}

Box boxOf(Form* f, bool modeBox)
{
    return modeBox ? Box{f->txtAccountName1, f->txtAccountID1} : Box{f->txtAccountName, f->txtAccountID};
}

} // namespace

class TestPickBoxes : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<WindowTestCompany>();
        // Names that begin other names; cash and bank ones for the payment-mode box.
        vfix::addAccount(OfficeRent, QStringLiteral("Office Rent"), 18);
        vfix::addAccount(Expense1, QStringLiteral("Expense 1"), 18);
        vfix::addAccount(Expense11, QStringLiteral("Expense 11"), 18);
        vfix::addAccount(Expense19, QStringLiteral("Expense 19"), 18);
        vfix::addAccount(Sbi, QStringLiteral("SBI Bank"), 12);
        vfix::addAccount(SbiLoan, QStringLiteral("SBI Bank Loan"), 12);
        vfix::addAccount(KiranPatil, QStringLiteral("Kiran Patil Traders"), 12);
        vfix::addAccount(KiranPatilLtd, QStringLiteral("Kiran Patil Traders Ltd"), 12);
    }
    void cleanup() { m_company.reset(); }

    void typedNameStaysInTheBox_data();
    void typedNameStaysInTheBox();
    void enterTakesTheExactMatch_data();
    void enterTakesTheExactMatch();
    void nameTypedWithOtherBlanksIsTaken_data();
    void nameTypedWithOtherBlanksIsTaken();
    void nameTypedOverAChoiceDropsIt_data();
    void nameTypedOverAChoiceDropsIt();
    void digitsAfterEnterLandInTheAmount_data();
    void digitsAfterEnterLandInTheAmount();
    void clickElsewhereLeavesTheAmountEmpty_data();
    void clickElsewhereLeavesTheAmountEmpty();

private:
    // Opens the row's window with the focus in its box, empty.
    ChildWindow* openAt(Form*& form, Box& box);
    std::unique_ptr<WindowTestCompany> m_company;
    std::unique_ptr<Form> m_form;
};

// The windows that share the boxes. mode: the payment-mode box of the
// combined window (cash and bank accounts only).
static void windowsTable()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("mode");
    QTest::newRow("payment") << "frmPayment" << "PAYMENT" << false;
    QTest::newRow("journal") << "frmPayment" << "JOURNAL" << false;
    QTest::newRow("contra") << "frmPayment" << "CONTRA" << false;
    QTest::newRow("credit note") << "frmPayment" << "CREDIT NOTE" << false;
    QTest::newRow("combined payment line") << "frmCombinedPayment" << "COMBINED PAYMENT" << false;
    QTest::newRow("combined receipt line") << "frmCombinedPayment" << "COMBINED RECEIPT" << false;
    QTest::newRow("combined payment mode") << "frmCombinedPayment" << "COMBINED PAYMENT" << true;
}

// The rows whose box has an amount beside it.
static void lineWindowsTable()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("mode");
    QTest::newRow("payment") << "frmPayment" << "PAYMENT" << false;
    QTest::newRow("journal") << "frmPayment" << "JOURNAL" << false;
    QTest::newRow("debit note") << "frmPayment" << "DEBIT NOTE" << false;
    QTest::newRow("combined payment") << "frmCombinedPayment" << "COMBINED PAYMENT" << false;
    QTest::newRow("combined receipt") << "frmCombinedPayment" << "COMBINED RECEIPT" << false;
}

ChildWindow* TestPickBoxes::openAt(Form*& form, Box& box)
{
    QFETCH(QString, window);
    QFETCH(QString, header);
    QFETCH(bool, mode);
    ChildWindow* w = openWindow(window, header);
    if (!w || !activate(w))
        return nullptr;
    m_form = std::make_unique<Form>(w);
    form = m_form.get();
    box = boxOf(form, mode);
    // The side of a double-entry line that lists every account of the fixture.
    if (form->cboDC)
        form->cboDC->setCurrentIndex(0);
    box.name->setFocus();
    return w;
}

void TestPickBoxes::typedNameStaysInTheBox_data()
{
    windowsTable();
}

void TestPickBoxes::typedNameStaysInTheBox()
{
    testing::MessageRecorder boxes;
    QFETCH(bool, mode);
    const QString typed = mode ? QStringLiteral("SBI Bank Loan") : QStringLiteral("Office Rent");
    const qint64 account = mode ? SbiLoan : OfficeRent;
    Form* f = nullptr;
    Box box;
    QPointer<ChildWindow> w = openAt(f, box);
    QVERIFY(w);
    for (const QChar ch : typed) {
        type(QString(ch));
        // Every key stays in the box, whatever the list holds.
        QCOMPARE(focused(), static_cast<QWidget*>(box.name));
    }
    QCOMPARE(box.name->text(), typed);
    QCOMPARE(box.id->text(), QString());
    QCOMPARE(listColumn(f->lvwTemp, 1), QStringList{typed});
    press(Qt::Key_Return);
    QCOMPARE(box.id->text(), QString::number(account));
    QCOMPARE(box.name->text(), typed);
    QVERIFY(boxes.shown().isEmpty());
}

void TestPickBoxes::enterTakesTheExactMatch_data()
{
    windowsTable();
}

void TestPickBoxes::enterTakesTheExactMatch()
{
    testing::MessageRecorder boxes;
    QFETCH(bool, mode);
    // The name typed begins two others; the exact one is taken, whichever
    // row the list shows first.
    const QString typed = mode ? QStringLiteral("sbi bank") : QStringLiteral("Expense 1");
    const QString name = mode ? QStringLiteral("SBI Bank") : QStringLiteral("Expense 1");
    const qint64 account = mode ? Sbi : Expense1;
    Form* f = nullptr;
    Box box;
    QPointer<ChildWindow> w = openAt(f, box);
    QVERIFY(w);
    type(typed);
    QVERIFY(f->lvwTemp->topLevelItemCount() > 1);
    QCOMPARE(f->lvwTemp->currentItem()->text(1), name);
    press(Qt::Key_Return);
    QCOMPARE(box.id->text(), QString::number(account));
    QCOMPARE(box.name->text(), name);
    QVERIFY(focused() != static_cast<QWidget*>(box.name));

    // A text that is no account's whole name: Enter takes the highlighted row.
    clickInto(box.name);
    box.name->selectAll();
    type(mode ? QStringLiteral("SBI") : QStringLiteral("Expens"));
    QCOMPARE(box.id->text(), QString());
    QVERIFY(f->lvwTemp->topLevelItemCount() > 1);
    QCOMPARE(f->lvwTemp->currentItem()->text(1), name);
    press(Qt::Key_Return);
    QCOMPARE(box.id->text(), QString::number(account));
    QCOMPARE(box.name->text(), name);
    QVERIFY(boxes.shown().isEmpty());
}

// A name typed with blanks the stored name does not have (two inside, one at
// the end, a no-break space) is folded as the master save folds names: the
// list finds the account and Enter takes it, the box then showing the name as
// stored.
void TestPickBoxes::nameTypedWithOtherBlanksIsTaken_data()
{
    windowsTable();
}

void TestPickBoxes::nameTypedWithOtherBlanksIsTaken()
{
    testing::MessageRecorder boxes;
    Form* f = nullptr;
    Box box;
    QPointer<ChildWindow> w = openAt(f, box);
    QVERIFY(w);
    for (const QString& typed : {QStringLiteral("Kiran  Patil Traders"), QStringLiteral("kiran patil traders "),
             QStringLiteral("Kiran\u00A0Patil  Traders")}) {
        if (focused() != static_cast<QWidget*>(box.name))
            clickInto(box.name);
        box.name->selectAll();
        type(typed);
        QCOMPARE(focused(), static_cast<QWidget*>(box.name));
        QCOMPARE(box.name->text(), typed);
        QCOMPARE(listColumn(f->lvwTemp, 1),
            (QStringList{QStringLiteral("Kiran Patil Traders"), QStringLiteral("Kiran Patil Traders Ltd")}));
        QCOMPARE(f->lvwTemp->currentItem()->text(1), QStringLiteral("Kiran Patil Traders"));
        press(Qt::Key_Return);
        QVERIFY2(box.id->text() == QString::number(KiranPatil), qPrintable(typed));
        QCOMPARE(box.name->text(), QStringLiteral("Kiran Patil Traders"));
        QVERIFY(focused() != static_cast<QWidget*>(box.name));
    }
    QVERIFY(boxes.shown().isEmpty());
}

void TestPickBoxes::nameTypedOverAChoiceDropsIt_data()
{
    windowsTable();
}

void TestPickBoxes::nameTypedOverAChoiceDropsIt()
{
    testing::MessageRecorder boxes;
    QFETCH(bool, mode);
    Form* f = nullptr;
    Box box;
    QPointer<ChildWindow> w = openAt(f, box);
    QVERIFY(w);
    const QString first = mode ? QStringLiteral("SBI Bank") : QStringLiteral("Office Rent");
    type(first);
    press(Qt::Key_Return);
    QCOMPARE(box.id->text(), QString::number(mode ? Sbi : OfficeRent));

    // Back to the box, another name typed over the chosen one.
    clickInto(box.name);
    box.name->selectAll();
    type(mode ? QStringLiteral("Bank of") : QStringLiteral("Hirer"));
    QCOMPARE(box.id->text(), QString());
    if (!mode) {
        f->txtAmount->setFocus();
        type(QStringLiteral("500"));
        QVERIFY(!f->cmdAddItemDr->isEnabled());
    }
    // Chosen again: the box holds that account's own name.
    clickInto(box.name);
    press(Qt::Key_Return);
    QCOMPARE(box.id->text(), QString::number(mode ? Bank : Hirer));
    QCOMPARE(box.name->text(), mode ? QStringLiteral("Bank of Baroda") : QStringLiteral("Hirer Ram"));
    // Deleting a letter of a chosen name drops it too.
    clickInto(box.name);
    box.name->end(false);
    press(Qt::Key_Backspace);
    QCOMPARE(box.id->text(), QString());
    QVERIFY(boxes.shown().isEmpty());
}

void TestPickBoxes::digitsAfterEnterLandInTheAmount_data()
{
    lineWindowsTable();
}

void TestPickBoxes::digitsAfterEnterLandInTheAmount()
{
    testing::MessageRecorder boxes;
    Form* f = nullptr;
    Box box;
    QPointer<ChildWindow> w = openAt(f, box);
    QVERIFY(w);
    type(QStringLiteral("Expense 1"));
    press(Qt::Key_Return);
    QCOMPARE(focused(), static_cast<QWidget*>(f->txtAmount));
    type(QStringLiteral("900"));
    QCOMPARE(f->txtAmount->text(), QStringLiteral("900"));
    QCOMPARE(box.name->text(), QStringLiteral("Expense 1"));
    QCOMPARE(box.id->text(), QString::number(Expense1));
    QVERIFY(f->cmdAddItemDr->isEnabled());

    // With a name typed that chose nothing the amount box keeps what is
    // typed into it.
    f->cmdAddItemDr->click();
    clickInto(box.name);
    type(QStringLiteral("Nobody"));
    f->txtAmount->setFocus();
    type(QStringLiteral("75"));
    QCOMPARE(box.name->text(), QStringLiteral("Nobody"));
    QCOMPARE(f->txtAmount->text(), QStringLiteral("75"));
    QVERIFY(!f->cmdAddItemDr->isEnabled());
    QVERIFY(boxes.shown().isEmpty());
}

void TestPickBoxes::clickElsewhereLeavesTheAmountEmpty_data()
{
    lineWindowsTable();
}

void TestPickBoxes::clickElsewhereLeavesTheAmountEmpty()
{
    testing::MessageRecorder boxes;
    Form* f = nullptr;
    Box box;
    QPointer<ChildWindow> w = openAt(f, box);
    QVERIFY(w);
    type(QStringLiteral("Wages"));
    press(Qt::Key_Return);
    QCOMPARE(box.id->text(), QString::number(Wages));
    QCOMPARE(focused(), static_cast<QWidget*>(f->txtAmount));
    f->txtAmount->clear();
    // The keys do not leave an empty amount.
    press(Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget*>(f->txtAmount));
    // A click on the date box does: the date box has the focus and what is
    // typed next is a date.
    QTest::mouseClick(f->dtpDate, Qt::LeftButton, Qt::NoModifier, QPoint(8, f->dtpDate->height() / 2));
    QVERIFY(f->dtpDate->hasFocus() || f->dtpDate->isAncestorOf(focused()));
    QCOMPARE(f->txtAmount->text(), QString());
    QTest::keyClicks(focused(), QStringLiteral("05"));
    QCOMPARE(f->txtAmount->text(), QString());
    QVERIFY(!f->cmdAddItemDr->isEnabled());
    QVERIFY(boxes.shown().isEmpty());
}

QTEST_MAIN(TestPickBoxes)
#include "tst_pickboxes.moc"
