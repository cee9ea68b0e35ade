// The second receipt window: the lookup always goes on to the charges grid
// (empty case terms read as 0), the list comes when the grid is left, the
// amount is allocated over all installments and saved without hire charges;
// a stored receipt opened view-only and deleted; numbering shared with the
// first window; the payment modes at any depth in every receipt window; the
// charges totals after Enter in the collection column and after the unticked
// builder; the grids and statement nothing in the window runs.

#include "ReceiptWindowFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/WindowGeometry.h"
#include "cases/windows/frmInstallmentReceipt.h"
#include "cases/windows/frmInstallmentReceipt1.h"
#include "cases/windows/frmInstallmentReceiptWithInterest.h"
#include "ui/grid/RudoDura.h"

#include <QHeaderView>
#include <QScrollBar>

using namespace wfix;
using namespace rwfix;

namespace {

// The rows of a test run in each of the three receipt windows.
void everyReceiptWindow()
{
    // The column name must match the QFETCH name in the tests that use these rows. The values are
    // the window names handed to openWindow(), so a test can run without knowing the window's C++
    // type.
    QTest::addColumn<QString>("window");
    QTest::newRow("second window") << QStringLiteral("frmInstallmentReceipt");
    QTest::newRow("first window") << QStringLiteral("frmInstallmentReceipt1");
    QTest::newRow("live window") << QStringLiteral("frmInstallmentReceiptWithInterest");
}

} // namespace

// Tests share one pattern: record the message boxes, open a window on fresh books, drive it with
// keys and clicks, then check first the widgets and then the rows in the databases. QtTest runs
// the private slots as tests and feeds each "name_data" slot's rows to the slot called "name", so
// the two names must stay in step.
class TestFrmInstallmentReceipt : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before every test and again before every data row. That is why several
    // tests can each expect their receipt to be "Saved as number 1": no receipt of an earlier test
    // is left to count.
    void init() { m_company = std::make_unique<ReceiptCompany>(); }
    void cleanup() { m_company.reset(); }

    // The whole path in one go: lookup, charges grid, Back, payment mode, amount, save. The steps
    // depend on their order, since the list is empty until the grid is left and the receipt frame
    // shows only after Enter in the payment mode.
    void gridThenListThenSave()
    {
        db::exec(db::CompanyDatabase,
            QStringLiteral("UPDATE Options SET BillFooter4 = 'N', BillFooter3 = NULL, MaintainBillingDetails = '30 Days'"));
        // With the case's own grace days and overdue money NULL, the lookup must still reach the
        // grid, and without a message box.
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET GraceDays = NULL, OverdueHireMoney = NULL "
                                                     "WHERE VoucherID = ?"),
            {m_company->caseId});
        // Made before the window opens, so that a message shown during opening is recorded as
        // well.
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceipt> w = openAs<frmInstallmentReceipt>();
        QVERIFY(w);
        // press() is given no widget, so the keys go wherever the focus is; the window has to be
        // active before setFocus() can decide that.
        QVERIFY(activate(w));
        QVERIFY(!child<QPushButton>(w, "cmdDelete")->isEnabled());
        auto* lv1 = child<QTreeWidget>(w, "lv1");
        // The date goes in before the case number because the lookup works out what is overdue as
        // of that date: three rows on 1 September 2024.
        child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 9, 1));
        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        type(QStringLiteral("12A"));
        press(Qt::Key_Return);
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(child<QWidget>(w, "fraGrid")->isVisible());
        QCOMPARE(w->grid()->Rows(), 3);
        QVERIFY(child<QLineEdit>(w, "txtCaseNo")->isEnabled());
        // While the grid is open Enter must not act as Tab, because Enter in a grid cell has work
        // of its own (see chargesTotalsAfterCollectionEnter). Leaving the grid turns it on again.
        QVERIFY(!w->enterAsTab());
        QCOMPARE(lv1->topLevelItemCount(), 0);

        child<QPushButton>(w, "cmdCancel1")->click(); // <<<Back
        QVERIFY(!child<QWidget>(w, "fraGrid")->isVisible());
        QVERIFY(w->enterAsTab());
        QCOMPARE(lv1->topLevelItemCount(), 12);
        QCOMPARE(lv1->topLevelItem(0)->text(3), QStringLiteral("110.00"));

        child<QComboBox>(w, "cboAccountName1")->setFocus();
        // Picking the entry by its text keeps the test free of the order in which the accounts are
        // listed. Setting the index alone is not enough: the Enter that follows brings up the
        // receipt frame.
        child<QComboBox>(w, "cboAccountName1")->setCurrentIndex(
            child<QComboBox>(w, "cboAccountName1")->findText(QStringLiteral("State Bank")));
        press(Qt::Key_Return);
        QVERIFY(child<QWidget>(w, "fraReceipt")->isVisible());
        child<QLineEdit>(w, "txtAmount")->setFocus();
        type(QStringLiteral("1000"));
        press(Qt::Key_Return); // over all installments
        // 1000 over installments of 110 fills nine of them (990) and leaves 10 for the tenth. The
        // three rows taken from index 8 are therefore the last full one, the part-paid one and the
        // first untouched one, with balances of 0, 100 and 110.
        QCOMPARE(listColumn(lv1, 4).mid(8, 3), (QStringList{"110.00", "10.00", "0.00"}));
        QCOMPARE(listColumn(lv1, 5).mid(8, 3), (QStringList{"0.00", "100.00", "110.00"}));
        // A part payment is enough to tick a row: index 9 got 10 of its 110 and is ticked, index
        // 10 got nothing and is not.
        QCOMPARE(lv1->topLevelItem(9)->checkState(0), Qt::Checked);
        QCOMPARE(lv1->topLevelItem(10)->checkState(0), Qt::Unchecked);
        // Once the amount has been spread over the list it can no longer be typed over, so the box
        // and the list's figures stay together.
        QVERIFY(child<QLineEdit>(w, "txtAmount")->isReadOnly());
        // The ledger part is added after the allocation and must leave the installments alone: it
        // is stored apart from the 1000 and paid on top of it.
        child<QLineEdit>(w, "txtLedgerAmt")->setText(QStringLiteral("250.50"));

        child<QPushButton>(w, "cmdSave")->setFocus();
        press(Qt::Key_F2);
        QCOMPARE(boxes.lastText(), QStringLiteral("Installment Receipt Transaction Saved as number 1"));
        const qint64 id = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'Installment Receipt'"))
                              .toLongLong();
        // The voucher keeps the two parts separately, 1000 for the installments in TotalAmount and
        // 250.50 for the ledger in ItemsAmount, with nothing in BillSundryAmount.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE VoucherID = ? AND TotalAmount = 1000 AND "
                                      "ItemsAmount = 250.5 AND BillSundryAmount = 0 AND PurchaseTypeID IS NULL"),
                     {id}),
            1);
        // Both accounting rows carry the full sum, 1000 + 250.50 = 1250.50, unlike the voucher,
        // which holds its parts.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Tran WHERE VoucherID = ? AND Amount = 1250.5"), {id}), 2);
        // One row for each installment that got money: nine full ones and the tenth with its 10.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt WHERE VoucherID = ? AND ON2 IS NULL"), {id}), 10);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'HP Charges'")), 0);
        QVERIFY(totalsMatchReceipts(m_company->caseId));
        // Of twelve installments nine are settled; the part-paid tenth still counts as
        // outstanding, together with the last two.
        QCOMPARE(receipts::ListOutstandingInstallments(m_company->caseId).size(), 3);
        // The live window's receipt row.
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT T8 FROM Printing")).toString(),
            QStringLiteral("1000"));
        // The amount received printed, and its words, are the saved voucher's
        // (the Receipt Amount box was never filled).
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT N2 FROM Printing")).toDouble(),
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT Amount FROM Tran WHERE VoucherID = ? AND DC = 'D'"),
                {id}).toDouble());
        // Text, not a number, so the form matters: "1250.5" without a trailing zero, although the
        // box was given "250.50".
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT T7 FROM Printing")).toString(),
            QStringLiteral("1250.5"));
        // The half rupee has to come out as fifty paise, not as five.
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT M1 FROM Printing")).toString(),
            QStringLiteral("ONE THOUSAND TWO HUNDRED FIFTY AND PAISE FIFTY ONLY"));
        // Saving clears the window for the next receipt: the list is empty, the focus is back on
        // the date, and the entry no longer counts as changed.
        QCOMPARE(lv1->topLevelItemCount(), 0);
        QCOMPARE(focusName(), QStringLiteral("dtpDate"));
        QVERIFY(!w->entryChanged());
    }

    // The Receipt Amount stays in sight after the split: a ledger part typed
    // afterwards is refused naming a box the clerk can see; a window that
    // never showed the box checks the parts alone.
    void receiptAmountStaysInSightWhileItCounts()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceipt> w = openAs<frmInstallmentReceipt>();
        QVERIFY(w);
        QVERIFY(activate(w));
        auto* frame = child<QWidget>(w, "fraReceipt");
        child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 9, 1));
        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        type(QStringLiteral("12A"));
        press(Qt::Key_Return);
        // At the size of its form the overdue grid's totals row is in sight.
        QVERIFY(child<QWidget>(w, "fraGrid")->isVisible());
        // The clipped controls are gathered into one string, so a failure names them all instead
        // of stopping at the first.
        QStringList clipped = testing::clippedControls(w);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
        child<QPushButton>(w, "cmdCancel1")->click(); // <<<Back to the list
        auto* mode = child<QComboBox>(w, "cboAccountName1");
        mode->setFocus();
        mode->setCurrentIndex(mode->findText(QStringLiteral("State Bank")));
        press(Qt::Key_Return);
        QVERIFY(frame->isVisible());
        // Here the total is typed, not the installment part. Enter splits it and allocates the
        // result in one step, which is why txtAmount reads "1000.00" without being touched.
        child<QLineEdit>(w, "txtReceiptAmount")->setFocus();
        type(QStringLiteral("1000"));
        press(Qt::Key_Return); // split, then allocated over the installments
        QCOMPARE(child<QLineEdit>(w, "txtAmount")->text(), QStringLiteral("1000.00"));
        QVERIFY(frame->isVisible());
        // The balance labels, filled, lie one under the other without overlapping.
        QCoreApplication::processEvents();
        clipped = testing::clippedControls(w);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
        // Each label is compared with the two others, skipping itself, since a rectangle always
        // intersects itself. The text is checked first because the point is that the labels keep
        // apart when filled.
        const char* const labels[] = {"lblCaseBalance", "lblInstallmentDue", "lblLedgerBal"};
        for (const char* a : labels) {
            QVERIFY2(!child<QLabel>(w, a)->text().isEmpty(), a);
            for (const char* b : labels)
                if (a != b)
                    QVERIFY2(!child<QLabel>(w, a)->geometry().intersects(child<QLabel>(w, b)->geometry()), a);
        }

        // The parts now come to 1000 + 250.50 = 1250.50 against a Receipt Amount of 1000, so the
        // save must be refused, with the frame left open and no voucher written.
        child<QLineEdit>(w, "txtLedgerAmt")->setText(QStringLiteral("250.50"));
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(boxes.lastText(), receipts::kPartsDoNotAddUp);
        QVERIFY(frame->isVisible());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt'")), 0);

        // Cleared, the frame goes with its amount.
        child<QLineEdit>(w, "txtReceiptAmount")->setText(QStringLiteral("1250.50"));
        // The total was set without Enter, so it is not split again: the parts stay at 1000 and
        // 250.50, now agree with 1250.50, and the save goes through.
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Installment Receipt Transaction Saved as number 1"));
        QVERIFY(!frame->isVisible());
    }

    // F4 in the case box and another hirer's case picked: the same lookup as
    // a typed number, on to the picked case's grid and, when the grid is
    // left, its installments, which the receipt then pays.
    void casePickRunsTheLookup()
    {
        // The second case must exist before the window opens its pick list; its ID is kept to
        // check which case the receipt lands on.
        const qint64 other = casefix::addOtherHirerCase();
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceipt> w = openAs<frmInstallmentReceipt>();
        QVERIFY(activate(w));
        auto* lv1 = child<QTreeWidget>(w, "lv1");
        enterCase(w, QStringLiteral("12A"), QDate(2024, 9, 1));
        child<QPushButton>(w, "cmdCancel1")->click();
        child<QLineEdit>(w, "txtAmount")->setFocus();
        // An allocation left unsaved on purpose: 220 marks two installments of 12A, and the pick
        // that follows has to wipe both the amount and the marks.
        type(QStringLiteral("220"));
        press(Qt::Key_Return);

        QVERIFY(pickCase(w, QStringLiteral("13B")));
        QCOMPARE(w->caseId(), other);
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Gita Devi"));
        QVERIFY(child<QWidget>(w, "fraGrid")->isVisible());
        QCOMPARE(w->grid()->Rows(), 3);
        child<QPushButton>(w, "cmdCancel1")->click();
        QCOMPARE(lv1->topLevelItemCount(), 12);
        // The first two rows are the ones the 220 had filled for 12A. Blank here, they show that
        // the list was built anew for 13B and not carried over.
        QCOMPARE(listColumn(lv1, 4).mid(0, 2), (QStringList{"", ""}));
        QCOMPARE(child<QLineEdit>(w, "txtAmount")->text(), QString());
        QVERIFY(boxes.shown().isEmpty());

        child<QLineEdit>(w, "txtAmount")->setFocus();
        type(QStringLiteral("330"));
        press(Qt::Key_Return);
        QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Installment Receipt Transaction Saved as number 1"));
        // 330 pays three installments of 110. Counting the receipts by case and summing ON1 for
        // the same case shows that the money went to 13B, the case picked last.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt WHERE CaseID = ?"), {other}), 3);
        QCOMPARE(count(QStringLiteral("SELECT TOTAL(ON1) FROM Installments WHERE VoucherID = ?"), {other}), 330);
        QVERIFY(totalsMatchReceipts(other));
    }

    // A case looked up again, by a typed number or by a pick, starts the
    // Receipt Amount afresh: the amount received for the case before never
    // stays in sight beside the new case.
    void lookupStartsTheReceiptAmountAfresh_data()
    {
        // Two windows by two ways of changing the case, so that the typed lookup and the pick are
        // both held to the same clearing.
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("picked");
        QTest::newRow("second window, typed") << QStringLiteral("frmInstallmentReceipt") << false;
        QTest::newRow("second window, picked") << QStringLiteral("frmInstallmentReceipt") << true;
        QTest::newRow("live window, typed") << QStringLiteral("frmInstallmentReceiptWithInterest") << false;
        QTest::newRow("live window, picked") << QStringLiteral("frmInstallmentReceiptWithInterest") << true;
    }
    void lookupStartsTheReceiptAmountAfresh()
    {
        QFETCH(QString, window);
        QFETCH(bool, picked);
        casefix::addOtherHirerCase();
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w = openWindow(window);
        QVERIFY(activate(w));
        auto* frame = child<QWidget>(w, "fraReceipt");
        auto* receiptAmount = child<QLineEdit>(w, "txtReceiptAmount");
        enterCase(w, QStringLiteral("12A"), QDate(2024, 9, 1));
        // Whether the grid opens depends on the window and its settings, so Back is clicked only
        // if it can be seen. Otherwise the list is already the part in view.
        if (auto* back = child<QPushButton>(w, "cmdCancel1"); back->isVisible())
            back->click();
        child<QComboBox>(w, "cboAccountName1")->setFocus();
        // Enter on the payment mode already selected is enough to show the receipt frame; the
        // choice need not change.
        press(Qt::Key_Return);
        QVERIFY(frame->isVisible());
        receiptAmount->setFocus();
        // No Enter follows, so the amount is neither split nor saved when the case changes. The
        // lookup itself has to clear it.
        type(QStringLiteral("1250.50"));

        if (picked) {
            QVERIFY(pickCase(w, QStringLiteral("13B")));
        } else {
            auto* caseBox = child<QLineEdit>(w, "txtCaseNo");
            caseBox->setFocus();
            // The box still holds 12A; without selecting it the typed number would be added to the
            // old one instead of replacing it.
            caseBox->selectAll();
            type(QStringLiteral("13B"));
            press(Qt::Key_Return);
        }
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Gita Devi"));
        QCOMPARE(receiptAmount->text(), QString());
        QCOMPARE(child<QLineEdit>(w, "txtAmount")->text(), QString());
        QCOMPARE(child<QLineEdit>(w, "txtLedgerAmt")->text(), QString());
        QVERIFY(boxes.shown().isEmpty());
    }

    // A repeat hirer, Kiran: case 2 (2 x 1,020) and case 3 (3 x 1,030),
    // with a third case of 60 installments not yet due where asked, and the
    // fixture's case of another hirer. On installment 1's due date his
    // receipt of 1,020 on case 2 is split with nothing to the ledger (his
    // other cases are no dues beyond case 2) and saved, it pays case 2's
    // first installment and touches no other case's. The first window,
    // which splits nothing, shows the same "Ledger Bal: ".
    void repeatHirersReceiptPaysItsCase_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("receiptBased");
        QTest::addColumn<bool>("threeCases");
        // The loop gives eight rows, four for each value of the receipt-based setting, and the row
        // after it makes nine. The plain C strings are turned into QString as they are streamed,
        // to match the column types.
        for (const char* setting : {"N", "Y"}) {
            const char* name = *setting == 'Y' ? "receipt-based" : "normal";
            QTest::addRow("second window, %s, two cases", name) << "frmInstallmentReceipt" << setting << false;
            QTest::addRow("live window, %s, two cases", name) << "frmInstallmentReceiptWithInterest" << setting << false;
            QTest::addRow("live window, %s, three cases", name) << "frmInstallmentReceiptWithInterest" << setting << true;
            QTest::addRow("first window, %s, three cases", name) << "frmInstallmentReceipt1" << setting << true;
        }
        QTest::newRow("second window, normal, three cases") << "frmInstallmentReceipt" << "N" << true;
    }
    void repeatHirersReceiptPaysItsCase()
    {
        QFETCH(QString, window);
        QFETCH(QString, receiptBased);
        QFETCH(bool, threeCases);
        // The setting and the cases are put in the books before the window opens, so the window
        // sees them from its start.
        casefix::setReceiptBased(receiptBased);
        const qint64 kiran = 5020;
        const QString name = QStringLiteral("Kiran");
        casefix::addHirer(kiran, name);
        const qint64 case2 = casefix::addPlainCase(kiran, name, QStringLiteral("2"), 2, 1020, 120);
        casefix::addPlainCase(kiran, name, QStringLiteral("3"), 3, 1030, 90);
        if (threeCases)
            casefix::addPlainCase(kiran, name, QStringLiteral("4"), 60, 2800, 300);
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w = openWindow(window);
        QVERIFY(activate(w));
        // The case number "2" also checks that the lookup takes this case and not another of the
        // same hirer, whose name would look the same. The checks on case2 after the save settle
        // it.
        enterCase(w, QStringLiteral("2"), QDate(2024, 6, 5));
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), name);
        QCOMPARE(child<QLabel>(w, "lblLedgerBal")->text(), QStringLiteral("Ledger Bal: 0.00 Dr."));
        // The first window has been checked as far as it goes here: the rest of the test works the
        // split, which it does not have. QtTest counts this early return as a pass.
        if (window == QLatin1String("frmInstallmentReceipt1"))
            return;
        if (auto* back = child<QPushButton>(w, "cmdCancel1"); back->isVisible())
            back->click();
        auto* mode = child<QComboBox>(w, "cboAccountName1");
        mode->setFocus();
        mode->setCurrentIndex(mode->findText(QStringLiteral("State Bank")));
        press(Qt::Key_Return);
        QVERIFY(child<QWidget>(w, "fraReceipt")->isVisible());
        child<QLineEdit>(w, "txtReceiptAmount")->setFocus();
        type(QStringLiteral("1020"));
        press(Qt::Key_Return); // the split, then the allocation
        // The 1,020 received equals the one installment due on case 2, so the whole of it goes to
        // the installments and 0.00 to the ledger.
        QCOMPARE(child<QLineEdit>(w, "txtLedgerAmt")->text(), QStringLiteral("0.00"));
        QCOMPARE(child<QLineEdit>(w, "txtAmount")->text(), QStringLiteral("1020.00"));
        auto* lv1 = child<QTreeWidget>(w, "lv1");
        // Two rows are case 2's own installments. Five or more would mean that case 3's three had
        // been listed with them.
        QCOMPARE(lv1->topLevelItemCount(), 2);
        QCOMPARE(lv1->topLevelItem(0)->checkState(0), Qt::Checked);
        QCOMPARE(lv1->topLevelItem(1)->checkState(0), Qt::Unchecked);
        child<QPushButton>(w, "cmdSave")->click();
        // Compared by its beginning, as the voucher number is not what is tested. The full text is
        // printed on failure, which shows the reason if the save was refused.
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("Installment Receipt Transaction Saved")),
            qPrintable(boxes.lastText()));
        // IFNULL lets an empty ledger part be stored either as NULL or as 0.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt' "
                                      "AND CaseID = ? AND TotalAmount = 1020 AND IFNULL(ItemsAmount, 0) = 0"),
                     {case2}),
            1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Installments WHERE VoucherID = ? AND InstallmentNo = 1 "
                                      "AND ON1 = 1020"),
                     {case2}),
            1);
        // Takes in every other case in the books, Kiran's own and the fixture's: a payment spread
        // by hirer instead of by case would show up here.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Installments WHERE VoucherID <> ? AND IFNULL(ON1, 0) <> 0"),
                     {case2}),
            0);
        QCOMPARE(receipts::ListOutstandingInstallments(case2).size(), 1);
    }

    void emptyNumberAtSave_data() { emptyNumberData(); }
    void emptyNumberAtSave()
    {
        // The fixture runs the shared check; the function passed in only brings this window to the
        // point of saving, with one installment of 110 allocated. Back has to come before the
        // amount, since the list is filled when the grid is left.
        saveWithEmptyNumber<frmInstallmentReceipt>(m_company->caseId, [](frmInstallmentReceipt* w) {
            enterCase(w, QStringLiteral("12A"), QDate(2024, 9, 1));
            child<QPushButton>(w, "cmdCancel1")->click();
            child<QLineEdit>(w, "txtAmount")->setFocus();
            type(QStringLiteral("110"));
            press(Qt::Key_Return);
        });
    }

    void storedReceiptViewOnlyAndDeleted()
    {
        const receipts::SavedReceipt saved = storeReceipt(m_company->caseId);
        testing::MessageRecorder boxes;
        // The two arguments open the window on a stored voucher instead of a new entry.
        QPointer<frmInstallmentReceipt> w = openAs<frmInstallmentReceipt>(1, saved.voucherId);
        QVERIFY(w);
        QVERIFY(activate(w));
        QVERIFY(!child<QPushButton>(w, "cmdSave")->isEnabled());
        QVERIFY(child<QPushButton>(w, "cmdDelete")->isEnabled());
        QCOMPARE(child<QComboBox>(w, "cboAccountName1")->currentText(), QStringLiteral("State Bank"));
        QCOMPARE(child<QLineEdit>(w, "txtAmount")->text(), QStringLiteral("220"));
        // Two rows, not twelve: a stored receipt lists the installments it paid, 110 each, which
        // make up the 220.
        QCOMPARE(listColumn(child<QTreeWidget>(w, "lv1"), 4), (QStringList{"110.00", "110.00"}));
        // Called directly because the button is disabled and a click would do nothing. The method
        // has to hold back by itself, so the count stays at one voucher.
        w->SaveClicked();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt'")), 1);
        child<QPushButton>(w, "cmdDelete")->click();
        QCOMPARE(boxes.lastText(), receipts::kVoucherDeleted);
        // The deletion has to take the voucher, its accounting rows and its receipt rows together,
        // and to bring the installment totals back in line; a row left in one table would put the
        // books out.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE VoucherID = ?"), {saved.voucherId}), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Tran WHERE VoucherID = ?"), {saved.voucherId}), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt")), 0);
        QVERIFY(totalsMatchReceipts(m_company->caseId));
        flush();
        // The window closes itself after deleting. The QPointer turns null once the object is
        // destroyed, which flush() gives it the chance to be.
        QVERIFY(!w);
    }

    void liveReceiptOutOfSessionViewedAndDeletedWhole()
    {
        // The namespace is needed: this slot has the same name as the fixture's template and hides
        // it, so the bare name would find the slot.
        rwfix::liveReceiptOutOfSessionViewedAndDeletedWhole<frmInstallmentReceipt>(m_company->caseId);
    }

    void deleteWithNothingShownDoesNothing()
    {
        storeReceipt(m_company->caseId);
        testing::MessageRecorder boxes;
        // No voucher has the ID 9999, so the window opens with nothing loaded.
        QPointer<frmInstallmentReceipt> w = openAs<frmInstallmentReceipt>(1, 9999);
        QVERIFY(w);
        QVERIFY(!child<QPushButton>(w, "cmdSave")->isEnabled());
        w->DeleteClicked();
        QVERIFY(boxes.shown().isEmpty());
        // The stored receipt's two rows are still there: a delete with no voucher shown must not
        // fall back on some other one.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt")), 2);
    }

    void numberingSharedByBothWindows()
    {
        // The gap is deliberate. After 1, 2 and 7 the next number is 8, one above the highest;
        // counting the vouchers would give 4 and filling the gap would give 3.
        for (double n : {1.0, 2.0, 7.0})
            storeReceipt(m_company->caseId, n);
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceipt> second = openAs<frmInstallmentReceipt>();
        QVERIFY(activate(second));
        child<QLineEdit>(second, "txtVchNo")->setFocus();
        QCOMPARE(child<QLineEdit>(second, "txtVchNo")->text(), QStringLiteral("8"));
        // Opened while the second window still shows its 8 unsaved. Both offer the same number, so
        // a number is not reserved by being shown.
        QPointer<frmInstallmentReceipt1> first = qobject_cast<frmInstallmentReceipt1*>(
            openWindow(QStringLiteral("frmInstallmentReceipt1")));
        QVERIFY(activate(first));
        child<QLineEdit>(first, "txtVchNo")->setFocus();
        QCOMPARE(child<QLineEdit>(first, "txtVchNo")->text(), QStringLiteral("8"));
    }

    // Every receipt window offers the cash and bank accounts at any depth as
    // payment modes, and no party: the combos, and the first window's
    // restricted pick list.
    void paymentModesAtAnyDepth_data() { everyReceiptWindow(); }
    void paymentModesAtAnyDepth()
    {
        QFETCH(QString, window);
        const QString group = QStringLiteral(
            "INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, UnderGroupID) VALUES (?, ?, ?)");
        // A chain of groups, 902 under 901 under 900 under 28, with the account in the lowest. A
        // search that looked only one or two levels below 28 would miss Hill Bank.
        db::exec(db::CompanyDatabase, group, {900, QStringLiteral("Branch banks"), 28});
        db::exec(db::CompanyDatabase, group, {901, QStringLiteral("North branches"), 900});
        db::exec(db::CompanyDatabase, group, {902, QStringLiteral("Hill branches"), 901});
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID) VALUES (6000, 'Hill Bank', 902)"));
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET AllowRestrictedEntries = 'Y'"));
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w = openWindow(window);
        QVERIFY(w);
        QVERIFY(activate(w));
        QStringList offered;
        // Tells the windows apart by what they have: with no combo, the choices are read from the
        // list that fills when the account box gets the focus.
        if (auto* combo = child<QComboBox>(w, "cboAccountName1")) {
            for (int i = 0; i < combo->count(); ++i)
                offered << combo->itemText(i);
            QCOMPARE(combo->currentIndex(), 0);
        } else {
            child<QLineEdit>(w, "txtAccountName1")->setFocus();
            offered = listColumn(child<QTreeWidget>(w, "lvwTemp"), 1);
        }
        QVERIFY(offered.contains(QStringLiteral("Hill Bank")));
        QVERIFY(offered.contains(QStringLiteral("State Bank")));
        QVERIFY(!offered.contains(QStringLiteral("Ramesh Kumar")));
        QVERIFY(boxes.shown().isEmpty());
    }

    // The installment list shows its amounts grouped, as every list does:
    // a due inexact in binary (1234.10 + 2345.20) reads "3,579.30" beside
    // the others' "110.00"; and its columns fit the list.
    void installmentListGrouped_data() { everyReceiptWindow(); }
    void installmentListGrouped()
    {
        QFETCH(QString, window);
        // Declares in advance which audit rules this test breaks and for which case, so the odd
        // amount stored below is taken as intended.
        testing::breaksOnPurpose(*m_company,
            {testing::caseRow(booksaudit::Rule::WholePaise, m_company->caseId),
                testing::caseRow(booksaudit::Rule::NewCasePlan, m_company->caseId)},
            QStringLiteral("a due stored as the unrounded sum (beside the others' 110.00, so the plan no longer adds "
                           "up), to show that the list groups it"));
        // The sum is bound as a double and not as rounded text, so the stored value keeps any
        // binary error of the addition for the list to format away.
        db::exec(db::CompanyDatabase,
            QStringLiteral("UPDATE Installments SET InstallmentAmt = ? WHERE VoucherID = ? AND InstallmentNo = 1"),
            {1234.10 + 2345.20, m_company->caseId});
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w = openWindow(window);
        QVERIFY(activate(w));
        enterCase(w, QStringLiteral("12A"), QDate(2024, 9, 1));
        if (auto* grid = child<QWidget>(w, "fraGrid"); grid && grid->isVisible())
            child<QPushButton>(w, "cmdCancel1")->click(); // <<<Back
        auto* lv1 = child<QTreeWidget>(w, "lv1");
        QCOMPARE(lv1->topLevelItemCount(), 12);
        QCOMPARE(lv1->topLevelItem(0)->text(3), QStringLiteral("3,579.30"));
        QCOMPARE(lv1->topLevelItem(1)->text(3), QStringLiteral("110.00"));
        // At the size of its form the list shows every column whole,
        // "Balance Amt." too, with no scrolling sideways.
        QCoreApplication::processEvents();
        // The first check compares the width of all columns with the visible area. Narrow columns
        // could pass it with their headings cut off, so the loop below also asks that each visible
        // column be as wide as its heading needs.
        QVERIFY2(lv1->header()->length() <= lv1->viewport()->width(),
            qPrintable(QStringLiteral("columns %1 px in a list of %2 px").arg(lv1->header()->length())
                           .arg(lv1->viewport()->width())));
        QVERIFY(!lv1->horizontalScrollBar()->isVisible());
        for (int c = 0; c < lv1->columnCount(); ++c)
            if (!lv1->isColumnHidden(c))
                QVERIFY2(lv1->columnWidth(c) >= lv1->header()->sectionSizeHint(c),
                    qPrintable(lv1->headerItem()->text(c)));
    }

    // The window's clear (after a save, on a cancelled close) empties every
    // label the lookup filled: no balance of the case before stays.
    void clearEmptiesEveryLabel_data() { everyReceiptWindow(); }
    void clearEmptiesEveryLabel()
    {
        QFETCH(QString, window);
        // The key and vehicle numbers are filled in so that their labels have something to show;
        // blank from the start, they would pass the check whatever the clear did.
        db::exec(db::CompanyDatabase,
            QStringLiteral("UPDATE Voucher SET KeyNo = 'K-1', VehicleNo = 'MH12' WHERE VoucherID = ?"), {m_company->caseId});
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w = openWindow(window);
        QVERIFY(activate(w));
        enterCase(w, QStringLiteral("12A"), QDate(2024, 9, 1));
        QVERIFY(child<QLabel>(w, "lblLedgerBal")->text().startsWith(QStringLiteral("Ledger Bal: ")));
        // The clear is called directly, without a save or a close. The windows share no common
        // method for it, so the type found decides which one is called.
        if (auto* live = qobject_cast<frmInstallmentReceiptWithInterest*>(w))
            live->ClearReceiptEntry();
        else if (auto* second = qobject_cast<frmInstallmentReceipt*>(w))
            second->ClearReceiptWindow();
        else
            qobject_cast<frmInstallmentReceipt1*>(w)->ClearReceiptWindow();
        // The labels the window writes (those of the window, by name).
        for (const char* name : {"lblCaseBalance", "lblInstallmentDue", "lblLedgerBal", "lblBalance", "lblBalance1",
                 "lblSalesman", "lblOverdue", "lblKeyNo", "lblVehicleNo"})
            if (auto* label = child<QLabel>(w, name))
                QVERIFY2(label->text().isEmpty(), qPrintable(QLatin1String(name) + QLatin1String(": ") + label->text()));
        QVERIFY(boxes.shown().isEmpty());
    }

    // The windows with a charges grid: unticking a row changes the totals
    // only after Enter in "Coll. Chrges", which chains the payable amounts
    // again and counts the ticked rows.
    void chargesTotalsAfterCollectionEnter_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("second window") << QStringLiteral("frmInstallmentReceipt");
        QTest::newRow("live window") << QStringLiteral("frmInstallmentReceiptWithInterest");
    }
    void chargesTotalsAfterCollectionEnter()
    {
        QFETCH(QString, window);
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET ItemValuationPrice = 'Y', BillFooter4 = 'N', "
                                                     "MaintainBillingDetails = '30 Days'"));
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w = openWindow(window);
        QVERIFY(activate(w));
        enterCase(w, QStringLiteral("12A"), QDate(2024, 9, 1));
        auto* grid = child<RudoDura>(w, "Grid");
        auto* v1 = child<QLineEdit>(w, "txtV1");
        QCOMPARE(grid->Rows(), 3);
        QCOMPARE(v1->text(), QStringLiteral("330.00"));

        // Changing the cells from code must not move the totals, which still read 330.00 a few
        // lines below.
        grid->setCellChecked(0, cases::OverdueColTick, false);
        grid->setCellText(0, cases::OverdueColCollection, QStringLiteral("40"));
        const double before = grid->CellText(0, cases::OverdueColPayable).toDouble();
        QCOMPARE(v1->text(), QStringLiteral("330.00"));
        // Makes the collection cell the current one before Enter, since the key acts on the cell
        // where the grid stands.
        grid->RowColSet(0, cases::OverdueColCollection);
        grid->setFocus();
        press(Qt::Key_Return);
        // Two ticked rows are left of three: 330 - 110 = 220. The first row's payable still takes
        // in the 40 collected, although that row is unticked.
        QCOMPARE(v1->text(), QStringLiteral("220.00"));
        QCOMPARE(grid->CellText(0, cases::OverdueColPayable).toDouble(), before + 40);
        QVERIFY(boxes.shown().isEmpty());
    }

    // The unticked builder leaves the totals as they were.
    void untickedGridKeepsTheTotals()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceipt> w = openAs<frmInstallmentReceipt>();
        QVERIFY(activate(w));
        enterCase(w, QStringLiteral("12A"), QDate(2024, 9, 1));
        // Taken while the rows are still ticked, as the lookup left them. The check on the first
        // value makes sure that real totals are compared and not blanks.
        const QStringList totals{child<QLineEdit>(w, "txtV1")->text(), child<QLineEdit>(w, "txtV3")->text(),
            child<QLineEdit>(w, "txtNetAmt")->text()};
        QCOMPARE(totals.first(), QStringLiteral("330.00"));
        w->FillOverdueChargesGridUnticked();
        QVERIFY(!w->grid()->CellChecked(0, cases::OverdueColTick));
        QCOMPARE((QStringList{child<QLineEdit>(w, "txtV1")->text(), child<QLineEdit>(w, "txtV3")->text(),
                     child<QLineEdit>(w, "txtNetAmt")->text()}),
            totals);
        QVERIFY(boxes.shown().isEmpty());
    }

    // The builders are called one after another on the same grid, each replacing what the one
    // before left. The unticked one comes before the monthly one, so the tick found afterwards
    // must come from the rebuild.
    void gridsAndStatementReachedByNothing()
    {
        testing::MessageRecorder boxes;
        QPointer<frmInstallmentReceipt> w = openAs<frmInstallmentReceipt>();
        QVERIFY(activate(w));
        child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 9, 1));
        child<QLineEdit>(w, "txtCaseNo")->setText(QStringLiteral("12A"));
        // Called directly with the number set as text, so the result can be checked without the
        // focus and key handling of the other tests.
        QVERIFY(w->LookUpCase());
        w->FillOverdueChargesGridUnticked();
        QCOMPARE(w->grid()->Rows(), 3);
        QVERIFY(!w->grid()->CellChecked(0, cases::OverdueColTick));
        w->FillOverdueChargesGridMonthly();
        QCOMPARE(w->grid()->Rows(), 3);
        QVERIFY(w->grid()->CellChecked(0, cases::OverdueColTick));
        w->FillChargesGridWithReceipts();
        // The shape tells the two charges layouts apart: 16 columns and 12 rows with the receipts,
        // 14 columns and the 3 overdue rows on arrears.
        QCOMPARE(w->grid()->Cols(), 16);
        QCOMPARE(w->grid()->Rows(), 12);
        w->FillChargesGridOnArrears();
        QCOMPARE(w->grid()->Cols(), 14);
        QCOMPARE(w->grid()->Rows(), 3);
        QVERIFY(boxes.shown().isEmpty());

        const receipts::ReceiptHistory h = w->BuildReceiptHistory();
        QCOMPARE(child<QTreeWidget>(w, "lv1")->topLevelItemCount(), 12);
        QCOMPARE(child<QLineEdit>(w, "txtBalance")->text(), h.closingBalance);
        // Nothing has been received, so the closing balance is the full plan: 12 installments of
        // 110 make 1320, on the debit side.
        QCOMPARE(h.closingBalance, QStringLiteral("1320.00 Dr."));
    }

private:
    // Set only between init() and cleanup(), so test bodies may use it without a check, but
    // nothing outside them should.
    std::unique_ptr<ReceiptCompany> m_company;
};

// Supplies main() with the application object that the widgets need. The moc file included after
// it is required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFrmInstallmentReceipt)
#include "tst_frminstallmentreceipt.moc"
