// The ledger windows where the behaviour lives in the window: the account
// finder, the case-number lookup, a date change emptying the list, the
// rebuild on return from a voucher opened from the list, and the opener of
// the one-account ledger.
#include "reports/PrintingTables.h"
#include "../../../vouchers/windows/VoucherWindowFixtures.h"

#include "app/DrillDown.h"
#include "common/BackgroundTesting.h"
#include "common/WindowGeometry.h"
#include "reports/accounts/windows/AccountFinder.h"
#include "reports/accounts/windows/LedgerTableModel.h"
#include "reports/accounts/windows/frmAccountMonthlySummary.h"
#include "reports/accounts/windows/frmLedger2.h"
#include "reports/accounts/windows/frmLedgerContinous.h"
#include "reports/accounts/windows/LedgerPrinting.h"
#include "platform/report/Painter.h"
#include "reports/ReportLibrary.h"
#include "ui/DatePickers.h"
#include "ui/ShowReport.h"
#include "ui/windows/frmCRViewer.h"

#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include "reports/accounts/windows/frmLedgerModify2.h"
#include "platform/WorkThreads.h"

#include <QTableView>
#include <functional>
#include <QTreeWidget>

using namespace wfix;

namespace {

// The window's controls, found by their names (null where the window has
// no such control).
struct Ctl {
    // Stores the window in w. The default initialisers of the fields below run in declaration
    // order and each calls get(), which reads w, so w has to stay declared ahead of them.
    explicit Ctl(QWidget* w) : w(w) {}
    // Looks through all descendants of w for a child of both the given name and the type T. A
    // control of the right name but another class gives null, just as a missing one does.
    template <class T> T* get(const char* name) const { return w->findChild<T*>(QString::fromLatin1(name)); }
    // Returns the object itself, so that a Ctl held by value reads like a pointer: ui->cmdOK and
    // Ctl(w).cmdOK reach the same field.
    Ctl* operator->() { return this; }
    QWidget* w;
    AccountFinder* lvwTemp = get<AccountFinder>("lvwTemp");
    QLineEdit* txtAccountName = get<QLineEdit>("txtAccountName");
    QLineEdit* txtAccountID = get<QLineEdit>("txtAccountID");
    QLineEdit* txtCaseNo = get<QLineEdit>("txtCaseNo");
    QLineEdit* txtBalance = get<QLineEdit>("txtBalance");
    QLineEdit* txtOpBal = get<QLineEdit>("txtOpBal");
    QLabel* lblHeader = get<QLabel>("lblHeader");
    QLabel* lblDC = get<QLabel>("lblDC");
    QDateEdit* dtpToDate = get<QDateEdit>("dtpToDate");
    QPushButton* cmdOK = get<QPushButton>("cmdOK");
    QPushButton* cmdPrint = get<QPushButton>("cmdPrint");
    // lv1 and months ask for the same name with different classes. A ledger window with a table
    // view fills lv1 and leaves months null; the monthly summary, whose list is a tree, fills
    // months and leaves lv1 null. Use the one that fits the window under test.
    QTableView* lv1 = get<QTableView>("lv1");
    QTreeWidget* months = get<QTreeWidget>("lv1");
};

// Closes every registered window and destroys those whose deletion was put off, so that the next
// test starts with none left over and WindowRegistry::find cannot hand it an old one.
void closeAll()
{
    for (ChildWindow* w : WindowRegistry::openWindows())
        w->close();
    // A plain processEvents() call leaves deletions posted by deleteLater() waiting when it is
    // made outside a running event loop. Sending the DeferredDelete events by hand carries them
    // out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Collects the account names the finder lists, in the order shown, from column 1 of its top-level
// rows. An empty finder gives an empty list.
QStringList finderNames(const AccountFinder* f)
{
    QStringList out;
    for (int i = 0; i < f->topLevelItemCount(); ++i)
        out << f->topLevelItem(i)->text(1);
    return out;
}

// Writes a balanced payment straight into the company database: the voucher, a debit of the amount
// on the given account and an equal credit on Cash. The id also serves as the third argument of
// addVoucher, so ids must differ within a test. No window is told of the write, which lets the
// tests use it as a change made elsewhere.
void payment(qint64 id, const char* date, qint64 debit, const QString& debitName, double amount)
{
    vfix::addVoucher(id, QStringLiteral("Payment"), id, QString::fromLatin1(date));
    vfix::addTran(id, QStringLiteral("Payment"), QString::fromLatin1(date), debit, debitName, QStringLiteral("D"), amount);
    vfix::addTran(id, QStringLiteral("Payment"), QString::fromLatin1(date), Cash, QStringLiteral("Cash"),
        QStringLiteral("C"), amount);
    // The voucher is put in session 1 by a separate update, since the addVoucher call above passes
    // no session.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET SessionID = 1 WHERE VoucherID = ?"), {id});
}

} // namespace

// Each test function, and each data row of one, runs between its own init() and cleanup().
// Vouchers written in one therefore have no bearing on the balances another expects, and ids such
// as 70 can be used again.
class TestLedgerWindows : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The company has to be there first, as the accounts below are written to its database.
        // The recorder comes before any window is opened, so message boxes are kept for checking
        // from the start.
        m_company = std::make_unique<SignedInCompany>();
        m_boxes = std::make_unique<testing::MessageRecorder>();
        // Three accounts chosen for the finder: a name with a quote in it, a name that begins like
        // Stock, and a second name beginning with Rent. Stockist is filed under 15, unlike the
        // other two, and finderChoice() expects it to be missing from the full list.
        vfix::addAccount(306, QStringLiteral("O'Brien"), 16);
        vfix::addAccount(307, QStringLiteral("Stockist"), 15);
        vfix::addAccount(308, QStringLiteral("Rent Deposit"), 16);
    }
    void cleanup()
    {
        // The windows go first, while the recorder and the company they work with still exist; the
        // other two are then released in the reverse of the order init() made them.
        closeAll();
        m_boxes.reset();
        m_company.reset();
    }

    // Each row gives the text put in the name box and the exact names expected, in order. "su"
    // finding Supplier Shah shows that case is ignored.
    void finderLists_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("first letters") << "su" << QStringList{"Supplier Shah"};
        QTest::newRow("prefix") << "Rent" << QStringList{"Rent", "Rent Deposit"};
        // The star stands for any run of letters and the end is left open: in "R*nt" it covers the
        // "e", after which " Deposit" may still follow, so both Rent accounts match.
        QTest::newRow("star") << "R*nt" << QStringList{"Rent", "Rent Deposit"};
        // The question mark stands for one character, here the "n", and the text after it must
        // match as typed. Plain Rent drops out because it has no " D".
        QTest::newRow("question mark") << "Re?t D" << QStringList{"Rent Deposit"};
        // The quote must be taken as part of the name and not end a text in a query; the test also
        // checks that no message box came up.
        QTest::newRow("pasted quote") << "O'B" << QStringList{"O'Brien"};
        QTest::newRow("nothing matches") << "Zz" << QStringList{};
    }
    void finderLists()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        auto* w = qobject_cast<frmLedger2*>(WindowRegistry::open(QStringLiteral("frmLedger2")));
        QVERIFY(w);
        auto* f = Ctl(w).lvwTemp;
        // isVisibleTo(w) tells whether the list would show if the window did. This test does not
        // show the window itself, so isVisible() would depend on whether opening it had done so.
        QVERIFY(!f->isVisibleTo(w));
        Ctl(w).txtAccountName->setText(typed);
        // This holds for the "Zz" row too: the list comes up even when nothing matches, and stays
        // empty.
        QVERIFY(f->isVisibleTo(w));
        QCOMPARE(finderNames(f), names);
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // At the design size of the ledger and the monthly summary the finder
    // list showing and going again moves no control of the form: the OK
    // button stays where the clerk saw it.
    void finderLeavesTheFormStill_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("ledger") << QStringLiteral("frmLedger2");
        QTest::newRow("monthly summary") << QStringLiteral("frmAccountMonthlySummary");
    }

    void finderLeavesTheFormStill()
    {
        QFETCH(QString, window);
        testing::MessageRecorder boxes;
        auto* w = WindowRegistry::open(window);
        QVERIFY(w);
        const QSize design = testing::formSize(window);
        QVERIFY(design.isValid());
        // The window takes its design size before it is shown, as the promise that nothing moves
        // is made for that size.
        w->resize(design);
        w->show();
        // Key presses and focus changes need an active window, and processEvents() lets the layout
        // settle before the places are noted.
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
        Ctl ui(w);
        QVERIFY(!ui->lvwTemp->isVisible());
        // One record of the places serves both comparisons: with the list out after typing, and
        // with it gone again after a choice.
        const QMap<QString, QRect> before = testing::controlPlaces(w, ui->lvwTemp);
        ui->txtAccountName->setFocus();
        QTest::keyClicks(ui->txtAccountName, QStringLiteral("Wag"));
        QCoreApplication::processEvents();
        QVERIFY(ui->lvwTemp->isVisible());
        QCOMPARE(testing::controlPlaces(w, ui->lvwTemp), before);
        QTest::keyClick(ui->txtAccountName, Qt::Key_Down);
        QTest::keyClick(ui->lvwTemp, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!ui->lvwTemp->isVisible());
        QCOMPARE(testing::controlPlaces(w, ui->lvwTemp), before);
        // Closed here and not left to cleanup(), because the recorder local to this test is gone
        // by the time cleanup() runs.
        closeAll();
    }

    // Enter in the empty name box lists every account outside the stock
    // group; Enter in the list takes the account and enables OK and Print.
    void finderChoice()
    {
        auto* w = qobject_cast<frmLedger2*>(WindowRegistry::open(QStringLiteral("frmLedger2")));
        w->show();
        QApplication::setActiveWindow(w);
        Ctl ui(w);
        QVERIFY(!ui->cmdOK->isEnabled());
        ui->txtAccountName->setFocus();
        QTest::keyClick(ui->txtAccountName, Qt::Key_Return);
        // Checks by sample and not by the full list: Cash must be there, while Stock and the
        // Stockist account added in init() must not.
        const QStringList all = finderNames(ui->lvwTemp);
        QVERIFY(all.contains(QStringLiteral("Cash")));
        QVERIFY(!all.contains(QStringLiteral("Stock")));
        QVERIFY(!all.contains(QStringLiteral("Stockist")));

        ui->txtAccountName->setFocus();
        QTest::keyClicks(ui->txtAccountName, QStringLiteral("Wag"));
        // Down in the name box moves the focus into the list; without that step the Return below
        // would not be a choice made from the list.
        QTest::keyClick(ui->txtAccountName, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ui->lvwTemp));
        QTest::keyClick(ui->lvwTemp, Qt::Key_Return);
        QCOMPARE(ui->txtAccountID->text(), QString::number(Wages));
        QCOMPARE(ui->txtAccountName->text(), QStringLiteral("Wages"));
        QVERIFY(!ui->lvwTemp->isVisibleTo(w));
        QVERIFY(ui->cmdOK->isEnabled());
        QVERIFY(ui->cmdPrint->isEnabled());

        // A choice from an empty list.
        ui->txtAccountName->setText(QStringLiteral("Zz"));
        // "Zz" leaves the list empty, so choose() has nothing to take: it reports that, hides the
        // list and leaves the account id as it was. The id still says Wages although the name box
        // now reads "Zz".
        ui->lvwTemp->choose();
        QCOMPARE(m_boxes->lastText(), AccountFinder::kNoItemMessage);
        QVERIFY(!ui->lvwTemp->isVisibleTo(w));
        QCOMPARE(ui->txtAccountID->text(), QString::number(Wages));
    }

    void caseLookup()
    {
        // Builds one case by hand, K-1 of account Hirer, with the account's id and name on the
        // voucher, which are what the window is expected to show once the number is found.
        vfix::addVoucher(60, QStringLiteral("New Case"), 1, QStringLiteral("2024-05-01"));
        db::exec(db::CompanyDatabase,
            QStringLiteral("UPDATE Voucher SET CaseNo = 'K-1', AccountID = ?, AccountName = 'Hirer Ram' WHERE VoucherID = 60"),
            {Hirer});
        // Booking its hire charges at entry, as a saved case records it.
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (60, 'N')"));
        auto* w = qobject_cast<frmLedger2*>(WindowRegistry::open(QStringLiteral("frmLedger2")));
        w->show();
        QApplication::setActiveWindow(w);
        Ctl ui(w);
        ui->txtCaseNo->setFocus();
        // The quote inside the number checks that such text ends in the ordinary "does not exist"
        // message and not in a query error. The focus stays in the box for another try and no
        // account is filled in.
        QTest::keyClicks(ui->txtCaseNo, QStringLiteral("K-'9"));
        QTest::keyClick(ui->txtCaseNo, Qt::Key_Return);
        QCOMPARE(m_boxes->lastText(), QStringLiteral("Case does not exist\rPlease Enter a Valid Case No. Again"));
        QCOMPARE(m_boxes->shown().last().title, QStringLiteral("Invalid Case No."));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ui->txtCaseNo));
        QVERIFY(ui->txtAccountID->text().isEmpty());

        ui->txtCaseNo->setText(QStringLiteral("K-1"));
        // Tab looks the number up just as Return did above. setText() has replaced the refused
        // number, so the box holds K-1 alone.
        QTest::keyClick(ui->txtCaseNo, Qt::Key_Tab);
        QCOMPARE(ui->txtAccountID->text(), QString::number(Hirer));
        QCOMPARE(ui->txtAccountName->text(), QStringLiteral("Hirer Ram"));
        QVERIFY(ui->cmdOK->isEnabled());
        // One box in the whole test, the one for the refused number: the lookup that succeeded
        // added none.
        QCOMPARE(m_boxes->shown().size(), 1);
    }

    // Build, a date change empties the list, the voucher of a line opens
    // through the dispatcher, and coming back rebuilds the list.
    void dateChangeAndRebuild()
    {
        // One payment on each side of 30 June, so that moving the "To" date there drops exactly
        // one line. With the opening 1,250.00 the balance is 2,250.00 at first and 1,650.00 after
        // the move.
        payment(70, "2024-06-10", Rent, QStringLiteral("Rent"), 400);
        payment(71, "2024-07-10", Rent, QStringLiteral("Rent"), 600);
        QVERIFY(OpenLedgerOfAccount(Rent));
        auto* w = qobject_cast<frmLedgerModify2*>(WindowRegistry::find(QStringLiteral("frmLedgerModify2")));
        QVERIFY(w);
        Ctl ui(w);
        QCOMPARE(ui->lblHeader->text(), QStringLiteral("RENT"));
        QCOMPARE(ui->txtAccountName->text(), QStringLiteral("Rent"));
        // Waits with the event loop running, as the list need not be filled by the time the opener
        // returns. The build count below is read after this, so that it includes the first build.
        QTRY_COMPARE(w->ledgerModel()->rowCount(), 3); // opening 1,250.00 and two payments
        const int builds = w->buildCount();
        QCOMPARE(ui->txtBalance->text(), QStringLiteral("2,250.00 Dr."));
        QVERIFY(!ui->cmdOK->isEnabled());

        ui->dtpToDate->setDate(QDate(2024, 6, 30));
        QCOMPARE(w->ledgerModel()->rowCount(), 0);
        // OK is the sign of whether a build is due: it was off with the list built and comes on
        // once the date no longer fits what was listed.
        QVERIFY(ui->cmdOK->isEnabled());
        QCOMPARE(ui->txtBalance->text(), QStringLiteral("2,250.00 Dr.")); // the old totals stay
        ui->cmdOK->click();
        // The opening line and the payment of 10 June remain: 1,250.00 + 400.00 = 1,650.00.
        QCOMPARE(w->ledgerModel()->rowCount(), 2);
        QCOMPARE(ui->txtBalance->text(), QStringLiteral("1,650.00 Dr."));

        // The opening line opens nothing; a payment line opens its voucher.
        ui->lv1->setCurrentIndex(w->ledgerModel()->index(0, 0));
        w->DrillDown();
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmPaymentModify")));
        // Row 0 is the opening line, so row 1 is the payment of 10 June, voucher 70.
        ui->lv1->setCurrentIndex(w->ledgerModel()->index(1, 0));
        w->DrillDown();
        ChildWindow* voucher = WindowRegistry::find(QStringLiteral("frmPaymentModify"));
        QVERIFY(voucher);
        // Changes the amount behind the window's back. Both the debit on Rent and the credit on
        // Cash carry VoucherID 70, so the two sides stay equal at 450.
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Tran SET Amount = 450 WHERE VoucherID = 70"));
        voucher->close();
        // The voucher window has to be really gone before the ledger is told that it is active
        // again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w->Activated();
        // The click on OK and the return make two builds since the count was taken. The check asks
        // for at least that many, so a further activation that also builds does not fail it.
        QVERIFY(w->buildCount() >= builds + 2);
        QCOMPARE(w->ledgerModel()->lines().at(1).debit, QStringLiteral("450.00"));
        // 1,250.00 + 450.00 = 1,700.00, which shows that the rebuild read the amount afresh and
        // kept the "To" date of 30 June.
        QCOMPARE(ui->txtBalance->text(), QStringLiteral("1,700.00 Dr."));

        // A second opening replaces the account and keeps the dates.
        QVERIFY(OpenLedgerOfAccount(Supplier));
        QCOMPARE(ui->lblHeader->text(), QStringLiteral("SUPPLIER SHAH"));
        QCOMPARE(ui->dtpToDate->date(), QDate(2024, 6, 30));
        QTRY_COMPARE(ui->txtBalance->text(), QStringLiteral("80.00 Cr."));
    }

    // The "To" box takes a whole typed date over the one it shows, after a
    // click anywhere in it too, and refuses one outside the session.
    void typedToDate()
    {
        // The payment bears the date the "To" box is expected to show when the window opens.
        payment(70, "2024-06-30", Rent, QStringLiteral("Rent"), 400);
        auto* w = qobject_cast<frmLedger2*>(WindowRegistry::open(QStringLiteral("frmLedger2")));
        w->show();
        QApplication::setActiveWindow(w);
        Ctl ui(w);
        QCOMPARE(ui->dtpToDate->date(), QDate(2024, 6, 30));
        FocusDateBox(ui->dtpToDate);
        // Eight digits without separators fill day, month and year in turn. 31-03-2025 is the last
        // day of the session and is accepted, so the limit is inclusive.
        QTest::keyClicks(ui->dtpToDate, QStringLiteral("31032025"));
        QCOMPARE(ui->dtpToDate->date(), QDate(2025, 3, 31));
        QCOMPARE(ui->dtpToDate->text(), QStringLiteral("31-03-2025"));

        // Typed straight after the finished date with no new click, so the box must be ready to
        // start over. 1 April is one day past the limit: the message comes up, the earlier date
        // stays and so does the focus.
        QTest::keyClicks(ui->dtpToDate, QStringLiteral("01042025"));
        QCOMPARE(ui->dtpToDate->date(), QDate(2025, 3, 31));
        QCOMPARE(m_boxes->lastText(),
            QStringLiteral("The selected Date does not fall within current Financial Year Limits.\r"
                           "Date must be within 01-04-2024 and 31-03-2025"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ui->dtpToDate));

        auto* text = ui->dtpToDate->findChild<QLineEdit*>();
        // The click lands 8 pixels from the right edge of the inner edit, away from the day at the
        // left. Typing must still begin with the day and replace the whole date.
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() - 8, text->height() / 2));
        // This time with separators and a one-digit month, sent to whatever holds the focus, as a
        // clerk's keys would be. Return then takes the date and moves the focus on.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("31-8-2024"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(ui->dtpToDate->date(), QDate(2024, 8, 31));
        QVERIFY(QApplication::focusWidget() != static_cast<QWidget*>(ui->dtpToDate));
        // Still the one box of the refused 1 April; neither accepted date brought up another.
        QCOMPARE(m_boxes->shown().size(), 1);
    }

    void monthlySummaryWindow()
    {
        payment(70, "2024-06-10", Rent, QStringLiteral("Rent"), 400);
        auto* w = qobject_cast<frmAccountMonthlySummary*>(WindowRegistry::open(QStringLiteral("frmAccountMonthlySummary")));
        QVERIFY(w);
        Ctl ui(w);
        QVERIFY(!ui->cmdOK->isEnabled());
        ui->txtAccountName->setText(QStringLiteral("Rent"));
        // "Rent" lists both Rent and Rent Deposit. choose() without a row picked by the test takes
        // Rent, the first of them, as the printed heading below confirms.
        ui->lvwTemp->choose();
        QVERIFY(ui->cmdOK->isEnabled());
        ui->cmdOK->click();
        // The opening 1,250.00 stands in its own box with its side in a label beside it. June's
        // 400.00 then brings the closing balance to 1,650.00 Dr.
        QCOMPARE(ui->txtOpBal->text(), QStringLiteral("1,250.00"));
        QCOMPARE(ui->lblDC->text(), QStringLiteral("Dr."));
        QCOMPARE(ui->months->topLevelItemCount(), 1);
        QCOMPARE(ui->months->topLevelItem(0)->text(0), QStringLiteral("June"));
        QCOMPARE(ui->txtBalance->text(), QStringLiteral("1,650.00 Dr."));
        QVERIFY(!ui->cmdOK->isEnabled());
        // The printout carries the months it covers and the window's totals.
        w->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
        auto* viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
        QVERIFY(viewer);
        QCOMPARE(viewer->reportRequest().number, ledger::kMonthlySummaryReport);
        // Builds the report again from its number to read the texts of its first page, which the
        // viewer window is not asked for.
        const QStringList texts = printing::buildReport({ledger::kMonthlySummaryReport, {}, {}}).pageTexts(0);
        for (const char* shown : {"Monthly Summary of Rent From June 2024 To June 2024", "400.00", "1,650.00 Dr.",
                 "Opening Balance: 1,250.00 Dr.", "Total", "1,650.00", "0.00"})
            QVERIFY2(texts.contains(QString::fromLatin1(shown)),
                qPrintable(QString::fromLatin1(shown) + QStringLiteral(" not in ") + texts.join('|')));
        viewer->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w->OpenLedger();
        QVERIFY(WindowRegistry::find(QStringLiteral("frmLedgerModify2")));
        // Typing in the name box empties the list and keeps the totals.
        ui->txtAccountName->setText(QStringLiteral("Ren"));
        QCOMPARE(ui->months->topLevelItemCount(), 0);
        QCOMPARE(ui->txtBalance->text(), QStringLiteral("1,650.00 Dr."));
    }

    // An account of many lines is summed on a worker, the window live
    // meanwhile: the months and totals are those of a build on the GUI
    // thread; naming another account drops a build still running.
    void monthlySummaryBuiltOffTheGuiThread()
    {
        payment(70, "2024-06-10", Rent, QStringLiteral("Rent"), 1234.10);
        payment(71, "2024-07-11", Rent, QStringLiteral("Rent"), 2345.20);
        auto* w = qobject_cast<frmAccountMonthlySummary*>(WindowRegistry::open(QStringLiteral("frmAccountMonthlySummary")));
        QVERIFY(w);
        BackgroundBuild* build = testing::backgroundBuild(w);
        QVERIFY(build);
        Ctl ui(w);
        // Gathers everything the window shows, which is four columns for each month, four total
        // boxes and the side of the opening balance, so that two builds can be compared in one go.
        const auto shown = [&] {
            QStringList out;
            for (int i = 0; i < ui->months->topLevelItemCount(); ++i)
                for (int c = 0; c < 4; ++c)
                    out << ui->months->topLevelItem(i)->text(c);
            for (const char* box : {"txtOpBal", "txtTotalDr", "txtTotalCr", "txtBalance"})
                out << ui->get<QLineEdit>(box)->text();
            return out << ui->lblDC->text();
        };
        ui->txtAccountName->setText(QStringLiteral("Rent"));
        ui->lvwTemp->choose();
        // setFrom() sets the size from which a build goes to a worker. A million is far above the
        // few lines here, so the list is complete as soon as the click returns.
        build->setFrom(1000000); // at once
        ui->cmdOK->click();
        const QStringList atOnce = shown();
        QCOMPARE(ui->months->topLevelItemCount(), 2);
        // 1,250.00 + 1,234.10 + 2,345.20 = 4,829.30.
        QCOMPARE(ui->txtBalance->text(), QStringLiteral("4,829.30 Dr."));

        build->setFrom(0); // every build on a worker
        // The box already reads "Rent", and setting the same text again signals no change. Going
        // by way of "Ren" makes it a real change, which empties the list and calls for a new
        // choice.
        ui->txtAccountName->setText(QStringLiteral("Ren"));
        ui->txtAccountName->setText(QStringLiteral("Rent"));
        ui->lvwTemp->choose();
        QCOMPARE(ui->months->topLevelItemCount(), 0);
        {
            // While the hold lives the build cannot finish, so the state in between can be checked
            // without racing the worker. The block ends the hold; waiting for the result inside it
            // would time out.
            testing::ReadHold hold;
            ui->cmdOK->click();
            QVERIFY(build->isBuilding());
            QCOMPARE(ui->months->topLevelItemCount(), 0);
            // What depends on the result is greyed, while the name box and Close stay usable, so
            // the clerk can turn to another account or leave.
            for (QWidget* greyed : std::initializer_list<QWidget*>{ui->cmdOK, ui->cmdPrint, ui->months})
                QVERIFY(!greyed->isEnabled());
            QVERIFY(ui->txtAccountName->isEnabled());
            QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->isEnabled());
        }
        // The wait runs the event loop, through which the worker's result gets back to the window.
        // The result must then equal the one built at once, text for text.
        QTRY_VERIFY(!build->isBuilding());
        QCOMPARE(shown(), atOnce);
        QVERIFY(!ui->cmdOK->isEnabled());
        QVERIFY(ui->cmdPrint->isEnabled());

        ui->txtAccountName->setText(QStringLiteral("Ren"));
        ui->txtAccountName->setText(QStringLiteral("Rent"));
        ui->lvwTemp->choose();
        {
            testing::ReadHold hold;
            ui->cmdOK->click();
            QVERIFY(build->isBuilding());
            ui->txtAccountName->setText(QStringLiteral("Ren"));
            // The build counts as dropped as soon as the name changes, although the hold is still
            // in place and the worker may not have ended.
            QVERIFY(!build->isBuilding());
        }
        // Lets the worker end and then handles whatever it posted. Checked any sooner, the empty
        // list would not prove that a late result is thrown away.
        workthreads::waitForAll();
        QCoreApplication::processEvents();
        QCOMPARE(ui->months->topLevelItemCount(), 0);
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // Go lists the accounts unticked; select all with the zero filter unticks
    // the accounts without balance and entries; OK builds the ticked ones;
    // Print shows report 91 when every account goes on a new page.
    void continuousLedger()
    {
        payment(70, "2024-06-10", Rent, QStringLiteral("Rent"), 400);
        auto* w = qobject_cast<frmLedgerContinous*>(WindowRegistry::open(QStringLiteral("frmLedgerContinous")));
        QVERIFY(w);
        auto* list = w->findChild<QTreeWidget*>(QStringLiteral("lvwTemp"));
        // OK is pressed while no accounts are listed yet, which has to be harmless.
        w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QVERIFY(w->built().isEmpty()); // before Go nothing is built
        w->GoClicked();
        QCOMPARE(w->kind(), ledger::ChoiceKind::Accounts);
        QVERIFY(list->topLevelItemCount() > 5);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            QCOMPARE(list->topLevelItem(i)->checkState(0), Qt::Unchecked);
        w->findChild<QCheckBox*>(QStringLiteral("chkRemove"))->setChecked(true);
        auto* all = w->findChild<QCheckBox*>(QStringLiteral("chkSelectAll"));
        all->setChecked(true);
        // setChecked() does not send the clicked signal, so the handler is called directly. The
        // zero filter has to be ticked beforehand, as the handler goes by it.
        w->SelectAllClicked();
        QCOMPARE(all->text(), QStringLiteral("Unselect All"));
        QStringList ticked;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
                ticked << list->topLevelItem(i)->text(0);
        // Wages and the template's accounts have neither balance nor entries.
        QCOMPARE(ticked, (QStringList{"Bank of Baroda", "Cash", "Rent", "Supplier Shah"}));
        w->OkClicked();
        QCOMPARE(w->built().size(), 4);
        // The ledgers built follow the order of the ticked names, where Rent is third. Its balance
        // is 1,250.00 + 400.00.
        QCOMPARE(w->built().at(2).accountName, QStringLiteral("Rent"));
        QCOMPARE(w->built().at(2).ledger.balanceText, QStringLiteral("1,650.00 Dr."));
        w->findChild<QCheckBox*>(QStringLiteral("chkNewPage"))->setChecked(true);
        w->PrintClicked();
        auto* viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
        QVERIFY(viewer);
        QCOMPARE(viewer->reportRequest().number, ledger::kContinuousLedgerNewPageReport);
        QVERIFY(m_boxes->shown().isEmpty());

        // A long printout fills the work table on a worker: the window stays
        // live meanwhile, and the viewer shows once the rows are written.
        viewer->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
        {
            // Work rows are written with the work file writable, as a fill does.
            const worktables::WritingWork writing(db::CompanyDatabase);
            // Empties the table the first printout used, so that the two counts below speak for
            // the second one alone: 0 while it is held, more than 0 once it is done.
            db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM %1").arg(worktables::sqlName(printing::kLedgersTable)));
        }
        w->findChild<QCheckBox*>(QStringLiteral("chkNewPage"))->setChecked(false);
        BackgroundBuild* build = testing::backgroundBuild(w);
        QVERIFY(build);
        // From 1 on, even this short printout goes to a worker. The same BackgroundBuild serves
        // list builds and printouts.
        build->setFrom(1);
        // Not in a block of its own, so it has to be ended by hand below; the wait for the
        // printout would otherwise run out.
        testing::ReadHold hold;
        w->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
        QVERIFY(build->isBuilding());
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
        QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->isEnabled());
        QCOMPARE(w->cursor().shape(), Qt::BusyCursor);
        // Queries made here on the GUI thread still get through under the hold, and find that no
        // row has been written yet.
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM %1").arg(worktables::sqlName(printing::kLedgersTable))).toInt(), 0);
        hold.end();
        QTRY_VERIFY(!build->isBuilding());
        // Looked up anew, since the earlier pointer refers to the viewer that was closed and
        // deleted above.
        viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
        QVERIFY(viewer);
        QCOMPARE(viewer->reportRequest().number, ledger::kContinuousLedgerReport);
        QVERIFY(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM %1").arg(worktables::sqlName(printing::kLedgersTable))).toInt() > 0);
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
        QVERIFY2(m_boxes->shown().isEmpty(), qPrintable(m_boxes->lastText()));
    }

    // Coming back to a built ledger window rebuilds it only when the books
    // changed meanwhile: twice back with nothing changed builds nothing, a
    // voucher saved elsewhere builds once.
    void rebuiltOnReturnOnlyWhenTheBooksChanged_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("voucherSaved");
        QTest::newRow("continuous ledger, nothing changed") << "frmLedgerContinous" << false;
        QTest::newRow("continuous ledger, a voucher saved") << "frmLedgerContinous" << true;
        QTest::newRow("ledger, nothing changed") << "frmLedgerModify2" << false;
        QTest::newRow("ledger, a voucher saved") << "frmLedgerModify2" << true;
    }
    void rebuiltOnReturnOnlyWhenTheBooksChanged()
    {
        QFETCH(QString, window);
        QFETCH(bool, voucherSaved);
        payment(70, "2024-06-10", Rent, QStringLiteral("Rent"), 1234.10);
        ChildWindow* w = nullptr;
        // The two windows have no common way to give their build count and balance. These two
        // functions hide the difference, so the steps after the branches are the same for both.
        std::function<int()> builds;
        std::function<QString()> rentBalance;
        if (window == QLatin1String("frmLedgerContinous")) {
            auto* c = qobject_cast<frmLedgerContinous*>(WindowRegistry::open(window));
            QVERIFY(c);
            QVERIFY(activate(c));
            c->GoClicked();
            auto* list = c->findChild<QTreeWidget*>(QStringLiteral("lvwTemp"));
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == QLatin1String("Rent"))
                    list->topLevelItem(i)->setCheckState(0, Qt::Checked);
            QTest::mouseClick(c->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
            QCOMPARE(c->built().size(), 1);
            w = c;
            builds = [c] { return c->buildCount(); };
            rentBalance = [c] { return c->built().value(0).ledger.balanceText; };
        } else {
            QVERIFY(OpenLedgerOfAccount(Rent));
            auto* l = qobject_cast<frmLedgerModify2*>(WindowRegistry::find(window));
            QVERIFY(l);
            QVERIFY(activate(l));
            // The opening line and one payment. The first build must be complete before the count
            // is taken, or its end would look like a rebuild on return.
            QTRY_COMPARE(l->ledgerModel()->rowCount(), 2);
            w = l;
            builds = [l] { return l->buildCount(); };
            rentBalance = [l] { return l->findChild<QLineEdit*>(QStringLiteral("txtBalance"))->text(); };
        }
        const int before = builds();
        const QString balance = rentBalance();
        // A bare window whose one task is to take the activation away from the ledger.
        QWidget other;
        for (int round = 0; round < 2; ++round) {
            QVERIFY(activate(&other));
            // Going back and forth twice catches a window that takes its own first return for a
            // change of the books.
            QVERIFY(activate(w));
            QCoreApplication::processEvents();
        }
        QCOMPARE(builds(), before);

        if (voucherSaved) {
            payment(71, "2024-06-09", Rent, QStringLiteral("Rent"), 2345.20); // within the period shown
            QVERIFY(activate(&other));
            QVERIFY(activate(w));
            // One build for one change. The balance goes from 2,484.10 (1,250.00 + 1,234.10) to
            // 4,829.30, so the rebuilt list includes the new voucher.
            QTRY_COMPARE(builds(), before + 1);
            QVERIFY(rentBalance() != balance);
            // Back again with nothing changed since: no further build.
            QVERIFY(activate(&other));
            QVERIFY(activate(w));
            QCoreApplication::processEvents();
            // The rebuild must have noted the state of the books it read; if it had not, this
            // return would build a second time.
            QCOMPARE(builds(), before + 1);
        }
        QVERIFY2(m_boxes->shown().isEmpty(), qPrintable(m_boxes->lastText()));
    }

    // Printing the ledger is no change of the books: back from the viewer,
    // with nothing saved meanwhile, the ledger is not built again. The log
    // copied into the file before the print begins anew at the fill's first
    // write.
    void printedLedgerNotBuiltAgainOnReturn()
    {
        payment(70, "2024-06-10", Rent, QStringLiteral("Rent"), 1234.10);
        payment(71, "2024-06-11", Rent, QStringLiteral("Rent"), 2345.20);
        for (int i = 0; i < 38; ++i)
            payment(72 + i, "2024-06-12", Rent, QStringLiteral("Rent"), 100);
        QVERIFY(OpenLedgerOfAccount(Rent));
        auto* w = qobject_cast<frmLedgerModify2*>(WindowRegistry::find(QStringLiteral("frmLedgerModify2")));
        QVERIFY(w);
        QVERIFY(activate(w));
        QTRY_COMPARE(w->ledgerModel()->rowCount(), 41);
        QCoreApplication::processEvents();
        const int before = w->buildCount();
        // A page cache of a few pages: the fill's pages reach the log before its
        // commit, as a long printout's do.
        db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA cache_size = 1"));
        // Lets changed pages be written to the log before the commit once the cache is full;
        // without it the small cache alone would not bring that about.
        db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA cache_spill = 1"));
        // The log is begun anew by a writer only when all of it has been copied into the file, so
        // the copying has to be over before Print is clicked.
        db::waitForCheckpoints();

        Ctl ui(w);
        QTest::mouseClick(ui->cmdPrint, Qt::LeftButton);
        // A guarded pointer turns null when the window is destroyed, which the check after closing
        // relies on.
        QPointer<ChildWindow> viewer = WindowRegistry::find(QStringLiteral("frmCRViewer"));
        QVERIFY(viewer);
        QVERIFY(activate(viewer));
        viewer->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db::waitForCheckpoints();
        QVERIFY(!viewer);

        QVERIFY(activate(w));
        // Two passes, so that work posted while the first one runs is also done before the builds
        // are counted.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(w->buildCount(), before);
        // 1,250.00 + 1,234.10 + 2,345.20 + 38 times 100.00 = 8,629.30.
        QCOMPARE(ui->txtBalance->text(), QStringLiteral("8,629.30 Dr."));
        QVERIFY2(m_boxes->shown().isEmpty(), qPrintable(m_boxes->lastText()));
    }

    // A long ledger's printout fills the work table on a worker: the window
    // stays live, the viewer shows once the rows are written, and closing the
    // window meanwhile drops it.
    void ledgerPrintoutOffTheGuiThread()
    {
        payment(70, "2024-06-10", Rent, QStringLiteral("Rent"), 400);
        QVERIFY(OpenLedgerOfAccount(Rent));
        // Guarded, because the last part of the test closes this window and waits for the pointer
        // to turn null.
        QPointer<frmLedgerModify2> w = qobject_cast<frmLedgerModify2*>(WindowRegistry::find(QStringLiteral("frmLedgerModify2")));
        QVERIFY(w);
        Ctl ui(w);
        QTRY_COMPARE(w->ledgerModel()->rowCount(), 2);
        BackgroundBuild* build = testing::backgroundBuild(w);
        QVERIFY(build);
        build->setFrom(1);
        // Counts the rows of the printout's work table, to tell a fill not yet written from one
        // that is done.
        const auto printingRows = [] {
            return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM printouts.Printing")).toInt();
        };
        {
            testing::ReadHold hold;
            ui->cmdPrint->click();
            QVERIFY(build->isBuilding());
            QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
            QVERIFY(!ui->cmdPrint->isEnabled());
            QVERIFY(!ui->cmdOK->isEnabled());
            QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->isEnabled());
            QCOMPARE(printingRows(), 0);
            // Coming back to the window meanwhile rebuilds nothing under it.
            w->Activated();
            QVERIFY(build->isBuilding());
        }
        QTRY_VERIFY(!build->isBuilding());
        auto* viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
        QVERIFY(viewer);
        QCOMPARE(viewer->reportRequest().number, ledger::kLedgerReport);
        QVERIFY(printingRows() > 0);
        QVERIFY(ui->cmdPrint->isEnabled());
        viewer->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        testing::ReadHold hold;
        ui->cmdPrint->click();
        QVERIFY(build->isBuilding());
        // The future is taken while the window still exists. It is a handle of its own, so the
        // worker can be waited for after the window, and what belongs to it, is gone; neither
        // build nor ui may be used from then on.
        QFuture<void> pending = build->pending();
        w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(w.isNull());
        // The order matters: the window is gone before the hold ends, so the worker finishes with
        // nobody to report to. Waiting for it before ending the hold would block, and
        // processEvents() then gives a late viewer its chance to appear.
        hold.end();
        pending.waitForFinished();
        QCoreApplication::processEvents();
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
        QVERIFY2(m_boxes->shown().isEmpty(), qPrintable(m_boxes->lastText()));
    }

private:
    // Held by pointer so that init() and cleanup() can make and drop them around each test, not
    // once for the whole class.
    std::unique_ptr<SignedInCompany> m_company;
    std::unique_ptr<testing::MessageRecorder> m_boxes;
};

// Supplies main() with the application object that widgets need. The class is declared in this
// source file, so its moc output has to be included after it.
QTEST_MAIN(TestLedgerWindows)
#include "tst_ledgerwindows.moc"
