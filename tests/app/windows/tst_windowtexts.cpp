// Windows shown in the main window at the size of their form: every caption,
// tick and list row they show is whole, on every tab; a page bar shows no
// empty counts; a window with a title bar names itself there.

#include "MainWindowFixture.h"
#include "app/Dispatcher.h"
#include "app/DrillDown.h"
#include "common/WindowGeometry.h"
#include "platform/MessageBoxTitle.h"
#include "ui/PageBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace {

// The tests open child windows inside one signed-in main window and inspect what is on screen:
// frame size, cut texts, page bar captions and title bar. Windows are reached as a user would
// reach them, by menu item, stored voucher, account ledger or WindowRegistry, and then looked at
// through their QMdiSubWindow frame. As the main window is shared from initTestCase to
// cleanupTestCase, each case closes the child window it examined and flushes deferred deletes, so
// that the next row starts with a new one. The last test stands apart and measures a plain message
// box.
void flushDeletes()
{
    // With a null receiver this delivers the pending deferred deletes of every object. Data rows
    // run one after another with no event loop between them, so without it a window waiting for
    // deletion could outlive its row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A stored voucher of the type in the fixture's year: Rent D 100, Cash C 100.
qint64 storeVoucher(const QString& type)
{
    // The key is bound twice in the insert, as VoucherID and as VchNo, so the test needs no
    // numbering of its own for each type.
    const qint64 id = db::nextKey(db::CompanyDatabase, QStringLiteral("Voucher"), QStringLiteral("VoucherID"));
    const QString date = QStringLiteral("2024-05-10");
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, SessionID, SessionName) "
                       "VALUES (?, ?, ?, ?, 1, '2024-25')"),
        {id, type, id, date});
    // Debit and credit are both 100, so the voucher balances. The lines are the same for every
    // type, since only the type matters to the title under test.
    vfix::addTran(id, type, date, wfix::Rent, QStringLiteral("Rent"), QStringLiteral("D"), 100);
    vfix::addTran(id, type, date, wfix::Cash, QStringLiteral("Cash"), QStringLiteral("C"), 100);
    // addTran is given no session, so both lines get here the session that the Voucher row already
    // carries.
    db::exec(db::CompanyDatabase,
        QStringLiteral("UPDATE Tran SET SessionID = 1, SessionName = '2024-25' WHERE VoucherID = ?"), {id});
    return id;
}

} // namespace

class tst_WindowTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void textsWholeAtTheFormSize_data();
    void textsWholeAtTheFormSize();
    void noEmptyCountsWithoutAPage();
    void titleBarNamesTheWindow_data();
    void titleBarNamesTheWindow();
    void boxTitleWhole();

private:
    // Held by pointer so that it is made in initTestCase, where a failure is reported as a test
    // result, and destroyed at a known point in cleanupTestCase.
    std::unique_ptr<mainfix::SignedInMain> m_main;
};

void tst_WindowTexts::initTestCase()
{
    m_main = std::make_unique<mainfix::SignedInMain>(QSize(1366, 900));
    // isVisible() is true only when every ancestor is shown, so the later checks need the main
    // window on screen. When this fails, QtTest runs none of the test functions.
    QVERIFY(m_main->exposed());
}

void tst_WindowTexts::cleanupTestCase()
{
    m_main.reset();
}

void tst_WindowTexts::textsWholeAtTheFormSize_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("start"); // the button that begins an entry; empty: none
    // The one row that begins an entry: its texts are measured after New has been clicked. The
    // other rows are measured as the window opens.
    QTest::newRow("case window") << "frmNewCase" << "cmdNew";
    QTest::newRow("daily cash balance") << "frmCashBalanceNegative" << "";
    QTest::newRow("remove null") << "frmRemoveNull" << "";
    QTest::newRow("post-dated cheques") << "frmPDCList" << "";
}

void tst_WindowTexts::textsWholeAtTheFormSize()
{
    QFETCH(QString, window);
    QFETCH(QString, start);
    // Stands before the window is opened, so that a box raised while opening is recorded too.
    testing::MessageRecorder boxes;
    ChildWindow* w = WindowRegistry::open(window);
    QVERIFY(w);
    if (!start.isEmpty())
        w->findChild<QPushButton*>(start)->click();
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame);
    // The size is checked before the texts: captions that are whole in a frame of another size
    // would say nothing about the form's own size. An empty string means no fault.
    const QString fault = testing::sizeFault(frame, testing::formSize(window));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Lets posted layout and resize events run, so that the texts are measured in their final
    // places.
    QCoreApplication::processEvents();
    const QStringList cut = testing::cutTexts(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    // Set just before closing, for a question the close may ask, such as about the entry begun by
    // New.
    boxes.answer(msg::Answer::Yes);
    closeChildWindow(w);
    flushDeletes();
}

// Before a list is built, and with fast search off, the page bar shows no
// "Results :" or "Showing :" without a count.
void tst_WindowTexts::noEmptyCountsWithoutAPage()
{
    testing::MessageRecorder boxes;
    ChildWindow* w = WindowRegistry::open(QStringLiteral("frmInstallmentReceiptRegister"));
    QVERIFY(w);
    auto* bar = w->findChild<PageBar*>();
    QVERIFY(bar);
    // Collects just the captions that are visible at the moment of the call, in the order
    // findChildren gives them; the last comparison relies on that order.
    auto shownCaptions = [bar] {
        QStringList out;
        for (QLabel* l : bar->findChildren<QLabel*>())
            if (l->isVisible() && (l->text() == QLatin1String("Results :") || l->text() == QLatin1String("Showing :")))
                out << l->text();
        return out;
    };
    QCoreApplication::processEvents();
    QCOMPARE(shownCaptions(), QStringList());
    w->findChild<QCheckBox*>(QStringLiteral("chkFastSearch"))->setChecked(false);
    QCOMPARE(shownCaptions(), QStringList());
    // A page shown: its counts with their captions.
    w->findChild<QCheckBox*>(QStringLiteral("chkFastSearch"))->setChecked(true);
    // Fast search is on again by now, so this build fills a page. Finding both captions afterwards
    // also shows that the empty results above did not come from a bar that was hidden as a whole.
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(shownCaptions(), (QStringList{"Results :", "Showing :"}));
    QCOMPARE(bar->showing().isEmpty(), false);
    closeChildWindow(w);
    flushDeletes();
}

void tst_WindowTexts::titleBarNamesTheWindow_data()
{
    // Each step a menu item, a stored voucher of the type opened as the Day
    // Book opens it ("voucher Debit Note"), the ledger of an account opened
    // as a report's row opens it ("ledger"), or a window opened for a new
    // entry with a header ("frmPurchase PURCHASE RETURN"). The window of the
    // last step stays open through them all.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    struct Row {
        const char* tag;
        QStringList steps;
        const char* window;
        const char* caption;
    };
    // Several rows share a window and differ in caption alone: frmPayment serves six voucher
    // types. Rows with two steps check that a window already open takes the title of the later
    // request: mnuPayment and then mnuCreditNote must leave frmPayment titled "Credit Note".
    const Row rows[] = {
        {"payment", {"mnuPayment"}, "frmPayment", "Payment"},
        {"receipt", {"mnuReceipt"}, "frmPayment", "Receipt"},
        {"journal", {"mnuJournal"}, "frmPayment", "Journal"},
        {"contra", {"mnuContra"}, "frmPayment", "Contra"},
        {"debit note", {"mnuDebitNote"}, "frmPayment", "Debit Note"},
        {"credit note", {"mnuCreditNote"}, "frmPayment", "Credit Note"},
        {"payment, then credit note", {"mnuPayment", "mnuCreditNote"}, "frmPayment", "Credit Note"},
        {"payment modify", {"voucher Payment"}, "frmPaymentModify", "Payment Modify"},
        {"payment modify, then debit note", {"voucher Payment", "voucher Debit Note"}, "frmPaymentModify",
            "Debit Note Modify"},
        {"combined payment", {"mnuCombinedPayment"}, "frmCombinedPayment", "Combined Payment"},
        {"combined payment, then receipt", {"mnuCombinedPayment", "mnuCombinedReceipt"}, "frmCombinedPayment",
            "Combined Receipt"},
        {"purchase", {"frmPurchase PURCHASE"}, "frmPurchase", "Purchase"},
        {"purchase return", {"frmPurchase PURCHASE RETURN"}, "frmPurchase", "Purchase Return"},
        {"expense voucher", {"mnuExpenseVoucher"}, "frmExpenseVoucher", "Expense Voucher"},
        {"salesman bill", {"mnuSalesmanBill"}, "frmPartyBill", "Salesman Bill"},
        {"session", {"mnuSession"}, "frmSession", "Create a New Session"},
        {"case ledger", {"mnuCaseLedger"}, "frmCaseLedger2", "Case Ledger"},
        {"case statement", {"mnuCaseStatement"}, "frmCaseStatement", "Case Statement"},
        {"case report", {"mnuCaseReport"}, "frmCaseReport", "Case Report"},
        {"status report", {"mnuStatusReport"}, "frmStatusReport", "Status Report - All Cases"},
        {"unearned charges", {"mnuUnearnedCharges"}, "frmUnearnedCharges", "Unearned Charges"},
        {"hire money detail", {"mnuHireMoneyDetail"}, "frmHireMoneyDetail", "Hire Money Detail"},
        {"overall balance", {"mnuOverallBalanceReport"}, "frmOtherBalanceReport", "Overall Balance Report"},
        {"day book", {"mnuDayBookViewer"}, "frmDayBookTotal", "Day Book"},
        {"ledger", {"mnuLedger"}, "frmLedger2", "Ledger"},
        {"ledger of an account", {"ledger"}, "frmLedgerModify2", "Ledger"},
        {"cash/bank book", {"mnuCashViewer"}, "frmCashBook", "Cash/Bank Book"},
        {"daily cash balance", {"mnuNegativeCashBalance"}, "frmCashBalanceNegative", "Daily Cash Balance"},
        {"payment register", {"mnuPaymentRegister"}, "frmPaymentRegister", "Payment Register"},
        {"payment, then combined receipt register", {"mnuPaymentRegister", "mnuCombinedReceiptRegister"},
            "frmPaymentRegister", "Combined Receipt Register"},
        {"sales analysis", {"frmSaleGroupWise SALES ANALYSIS GROUP WISE"}, "frmSaleGroupWise",
            "Sales Analysis Group Wise"},
        {"monthly summary", {"mnuMonthlySummary"}, "frmAccountMonthlySummary", "Monthly Summary"},
        {"handy cash book", {"mnuHandyCashBook"}, "frmHandyCashBook", "Handy Cash Book"},
        {"daily cash book", {"mnuDailyCashBook"}, "frmDailyCashBook", "Daily Cash Book"},
        {"continuous ledger", {"mnuContinousLedger"}, "frmLedgerContinous", "Continuous Ledger"},
        {"pdc list", {"mnuPDCList"}, "frmPDCList", "PDC List"},
        {"interest cumulative", {"mnuInterestCalculation"}, "frmIntrestCalculation",
            "Interest Calculation - Cumulative"},
        {"interest on balance", {"mnuInterestCalculationOnBalance"}, "frmIntrestCalculationOnBalance",
            "Interest Calculation - On Balance"},
        {"simple interest", {"mnuSimpleInterest"}, "frmSimpleInterest", "Simple Interest"},
        {"case emi report", {"mnuCaseEMIReport"}, "frmCaseEMIReport", "Case EMI Report"},
    };
    for (const Row& r : rows)
        QTest::newRow(r.tag) << r.steps << QString::fromLatin1(r.window) << QString::fromLatin1(r.caption);
}

void tst_WindowTexts::titleBarNamesTheWindow()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    testing::MessageRecorder boxes;
    for (const QString& step : steps) {
        // The first word picks the way to open and the remainder is its argument, inner spaces
        // kept: "voucher Debit Note" gives "voucher" and "Debit Note", "frmPurchase PURCHASE
        // RETURN" gives the header "PURCHASE RETURN", and "mnuPayment" leaves the remainder empty.
        const QString first = step.section(QLatin1Char(' '), 0, 0);
        const QString rest = step.section(QLatin1Char(' '), 1);
        if (first.startsWith(QLatin1String("mnu"))) {
            // Nothing is checked here; a menu item that opens no window shows up at the lookup
            // after the loop.
            m_main->main()->runMenuItem(step);
        } else if (first == QLatin1String("voucher")) {
            QVERIFY(OpenVoucherForModify(storeVoucher(rest)));
        } else if (first == QLatin1String("ledger")) {
            QVERIFY(OpenLedgerOfAccount(wfix::Rent));
        } else {
            OpenRequest request;
            request.header = rest;
            QVERIFY(WindowRegistry::open(first, request));
        }
    }
    // Looked up by name once all steps are done, since the menu and drill-down calls hand back no
    // window. If it is missing, the failure prints the last box's text, which may tell why.
    ChildWindow* w = WindowRegistry::find(window);
    QVERIFY2(w, qPrintable(boxes.lastText()));
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame);
    // A frameless window would still hold a title without showing it, so the title bar itself is
    // checked first.
    QVERIFY(!(frame->windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(frame->windowTitle(), caption);
    boxes.answer(msg::Answer::Yes);
    closeChildWindow(w);
    flushDeletes();
}

// A box with a short text is wide enough for the desktop's title bar to show
// its title whole ("Invalid Case No.", not "Invali... e No.").
void tst_WindowTexts::boxTitleWhole()
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Invalid Case No."));
    box.setText(QStringLiteral("Case does not exist"));
    box.setIcon(QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Ok);
    // Called once title, text, icon and button are set and before the box is shown, so that the
    // width measured below is the fitted one.
    msg::fitTitle(box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // An estimate of the desktop's title font: the box's own font in bold at 1.2 times its size,
    // so 10 points become 12. A title measuring 130 pixels in it would need a box at least 290
    // wide.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    // The title beside the bar's icon and its three buttons.
    QVERIFY2(box.width() >= QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 160,
        qPrintable(QString::number(box.width())));
    box.close();
}

// Creates the QApplication before the test object. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_WindowTexts)
#include "tst_windowtexts.moc"
