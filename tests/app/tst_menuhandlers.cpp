#include "app/MdiMain.h"
#include "app/MenuTree.h"
#include "ui/WindowRegistry.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"

#include <QAction>
#include <QSet>
#include <QtTest>

// The window-opening items of the menus, item by item: caption, shortcut,
// window, what they hand to it, and what the items without a window do.

namespace {

// Stands in for the real windows and keeps the requests in order of arrival. The first entry is
// the one the window was opened with, and a second entry shows that the same window was used
// again.
class Probe : public ChildWindow {
public:
    QList<OpenRequest> requests;
    // The base class still does its own part of the opening here, while reopenWith only records.
    // Both append to the same list, so its size counts openings and reopenings together.
    void openWith(const OpenRequest& r) override
    {
        ChildWindow::openWith(r);
        requests << r;
    }
    void reopenWith(const OpenRequest& r) override { requests << r; }
};

// Finds the open windows by object name, so it depends on that name being the one the window is
// registered under. The cast is unchecked: it holds only while the windows asked for come from the
// Probe factories registered in this class. A name with no open window gives an empty list, so
// check the size before calling first().
QList<Probe*> probes(const QString& name)
{
    QList<Probe*> list;
    for (ChildWindow* w : WindowRegistry::openWindows())
        if (w->objectName() == name)
            list << static_cast<Probe*>(w);
    return list;
}

void flushDeletes()
{
    // A null receiver means all objects. Deferred deletes normally wait for the event loop, which
    // a test function does not return to by itself, so they are sent here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One expected menu item. An empty window means that the item opens nothing. The flags are words
// separated by spaces, and name also serves as the label of the test row.
struct Row {
    const char* name;
    const char* caption;
    const char* shortcut;
    const char* window;
    // Tells apart items that share a window: mnuPayment and mnuReceipt both open frmPayment, one
    // with PAYMENT and the other with RECEIPT.
    const char* header;
    // Expected under the key VoucherKind in the extra values of the request. Empty when the item
    // hands over no kind, as with mnuPayment.
    const char* kind;
    const char* flags; // "new": for a new entry, "hidden", "instance": a new window each click
};

// The first block, the second block, then the last stretch of the Display and
// Utilities menus.
const Row kRows[] = {
    {"mnuArticle", "Article", "", "frmArticle", "", "", ""},
    {"mnuPaper", "Paper", "", "frmPaper", "", "", ""},
    {"mnuTDSCategory", "TDS Category", "", "frmTDSCategory", "", "", "hidden"},
    {"mnuPayeeCategory", "Payee Category", "", "frmPayee", "", "", "hidden"},
    {"mnuTDSRates", "TDS Rates", "", "", "", "", "hidden"},
    {"mnuNewCase", "New Case", "F5", "frmNewCase", "", "", "new"},
    {"mnuInstallmentReceipt", "Installment Receipt", "F6", "frmInstallmentReceiptWithInterest", "", "", "new"},
    {"mnuOldCase", "Old Case", "", "frmOldCase", "", "", "new"},
    {"mnuExpenseVoucher", "Expense Voucher", "", "frmExpenseVoucher", "", "", "new"},
    {"mnuSalesmanBill", "Salesman Bill", "", "frmPartyBill", "", "", "new"},
    {"mnuTDSDeduction", "TDS Deduction", "", "", "", "", "new hidden"},
    {"mnuTDSSubmission", "TDS Submission", "", "", "", "", "new hidden"},
    {"mnuRefund", "Refund", "", "frmRefund", "", "", "new"},
    {"mnCloseCase", "Close a Case", "", "frmCloseCase", "", "", "new"},
    {"mnuIssueSTForm", "Issue ST Form", "", "", "", "", "hidden"},
    {"mnuReceiveSTForm", "Receive ST Form", "", "", "", "", "hidden"},
    {"mnuConsolidatedTrialAlphabetical", "Consolidated Trial - Alphabetical", "", "frmTrialBalanceConsolidated", "", "", ""},
    {"mnuConsolidatedTrialGrouped", "Consolidated Trial - Grouped", "", "frmTrialBalanceConsolidatedGrouped", "", "", ""},
    {"mnuBillRegister", "Bill Register", "", "frmBillRegister", "", "", ""},
    {"mnuCaseLedger", "Case Ledger", "", "frmCaseLedger2", "", "", ""},
    {"mnuCaseRegister", "New Case Register", "", "frmNewCaseRegister", "", "", ""},
    {"mnuOldCaseRegister", "Old Case Register", "", "frmOldCaseRegister", "", "", "hidden"},
    {"mnuClosedCaseRegister", "Closed Case Register", "", "frmClosedCaseRegister", "", "", ""},
    {"mnuInstallmentReceiptRegister", "Installment Receipt Register", "", "frmInstallmentReceiptRegister", "", "", ""},
    {"mnuInstallmentDuesList", "Installment Dues List", "", "frmInstallmentDuesList", "", "", ""},
    {"mnuInstallmentDuesListDetailed", "Installment List - Detailed", "", "frmInstallmentDuesListDetailed", "", "", ""},
    {"mnuCaseStatement", "Case Statement", "", "frmCaseStatement", "", "", ""},
    {"mnuCaseReport", "Case Report", "", "frmCaseReport", "", "", ""},
    {"mnuInstallmentPlan", "Installment Plan", "", "frmInstallmentPlan1", "", "", ""},
    {"mnuExpenseVoucherRegister", "Expense Voucher Register", "", "frmExpenseVoucherRegister", "", "", ""},
    {"mnuServiceTaxReport", "Service Tax Report", "", "frmServiceTaxReport", "", "", ""},
    {"mnuDuesList", "Dues List", "", "frmDuesList", "", "", ""},
    {"mnuDuesListDetailed", "Dues List - Detailed", "", "frmDuesListDetailed", "", "", ""},
    {"mnuStatusReport", "Status Report - All Cases", "", "frmStatusReport", "", "", ""},
    {"mnuRunningStockDetails", "Running Stock Details", "", "frmRuuningStockDetails", "", "", ""},
    {"mnuUnearnedCharges", "Unearned Charges", "", "frmUnearnedCharges", "", "", ""},
    {"mnuHireMoneyDetail", "Hire Money Detail", "", "frmHireMoneyDetail", "", "", ""},
    {"mnuOverallBalanceReport", "Overall Balance Report", "", "frmOtherBalanceReport", "", "", ""},
    {"mnuMonthlyCollectionReport", "Monthly Collection Report", "", "frmSaleGroupWise", "", "", ""},
    {"mnuNegativeCashBalance", "Dai&ly Cash Balance", "", "frmCashBalanceNegative", "", "", ""},
    {"mnuCombinedPaymentRegister", "Combined Payment", "", "frmPaymentRegister", "COMBINED PAYMENT REGISTER", "", ""},
    {"mnuCombinedReceiptRegister", "Combined Receipt", "", "frmPaymentRegister", "COMBINED RECEIPT REGISTER", "", ""},
    {"mnuHandyCashBook", "&Handy Cash Book", "", "frmHandyCashBook", "", "", ""},
    {"mnuDailyCashBook", "Daily Cash Book", "", "frmDailyCashBook", "", "", ""},
    {"mnuContinousLedger", "Continuous Ledger", "", "frmLedgerContinous", "", "", ""},
    {"mnuOutstandingReceivableRegisterStandard", "Outstanding Receivable Register - Standard", "", "frmOutstandingRecievableRegister", "", "", "hidden"},
    {"mnuPDCList", "PDC List", "Ctrl+T", "frmPDCList", "", "", ""},
    {"mnuInterestCalculation", "Int&erest Calculation - Cumulative", "Ctrl+J", "frmIntrestCalculation", "", "", ""},
    {"mnuInterestCalculationOnBalance", "Interest Calculation - &On Balance", "", "frmIntrestCalculationOnBalance", "", "", ""},
    {"mnuSimpleInterest", "&Simple Interest", "", "frmSimpleInterest", "", "", ""},
    {"mnuCaseEMIReport", "Case EMI Report", "", "frmCaseEMIReport", "", "", "instance"},
    {"mnuDefaultersList", "Defaulters List", "", "frmDefaultersList", "", "", ""},
    {"mnuAuthorityLetter", "Authority Letter", "", "frmAuthorityLetter", "", "", ""},
    {"mnuAccount", "{IMG:1}&Account", "Ctrl+A", "frmAccounts", "", "", "new"},
    {"mnuAccountGroup", "{IMG:40}Account &Group", "", "frmAccountsGroup", "", "", ""},
    {"mnuItem", "{IMG:47}&Item", "Ctrl+I", "", "", "", "hidden"},
    {"mnuItemGroup", "{IMG:40}I&tem Group", "", "", "", "", "hidden"},
    {"mnuUnit", "{IMG:52}&Unit", "", "", "", "", "hidden"},
    {"mnuBillSundry", "{IMG:2}&Bill Sundry", "", "frmBillSundry", "", "", "hidden"},
    {"mnuPurchaseType", "{IMG:48}&Purchase Type", "", "", "", "", "hidden"},
    {"mnuSaleType", "{IMG:49}&Sale Type", "", "", "", "", "hidden"},
    {"mnusaleIn", "{IMG:21}&Sale", "Ctrl+S", "", "SALE", "Sale", "new hidden"},
    {"mnuPurchase", "{IMG:10}P&urchase", "Ctrl+P", "frmPurchase", "PURCHASE", "Purchase", "new hidden"},
    {"mnuSaleReturn", "Sale R&eturn", "", "", "SALE RETURN", "Sale Return", "new hidden"},
    {"mnuPurchaseReturn", "Purc&hase Return", "", "frmPurchase", "PURCHASE RETURN", "Purchase Return", "new hidden"},
    {"mnuCombinedPayment", "Combined Payment", "F7", "frmCombinedPayment", "COMBINED PAYMENT", "Combined Payment", "new"},
    {"mnuCombinedReceipt", "Combined Receipt", "F8", "frmCombinedPayment", "COMBINED RECEIPT", "Combined Receipt", "new"},
    {"mnuPayment", "{IMG:45}&Payment", "", "frmPayment", "PAYMENT", "", ""},
    {"mnuReceipt", "{IMG:55}&Receipt", "", "frmPayment", "RECEIPT", "", ""},
    {"mnuJournal", "{IMG:14}&Journal", "", "frmPayment", "JOURNAL", "", ""},
    {"mnuContra", "&Contra", "", "frmPayment", "CONTRA", "", ""},
    {"mnuDebitNote", "{IMG:59}&Debit Note", "", "frmPayment", "DEBIT NOTE", "", ""},
    {"mnuCreditNote", "{IMG:60}Credit &Note", "", "frmPayment", "CREDIT NOTE", "", ""},
    {"mnuBalanceSheet", "&Balance Sheet", "", "frmBalanceSheet", "", "", ""},
    {"mnuProfitLoss", "&Profit and Loss", "", "frmProfitLoss", "", "", ""},
    {"mnuTradingAccount", "T&rading Account", "", "frmTradingAccount", "", "", ""},
    {"mnuClosingTrialAlphabetical", "&Closing Trial - Alphabetical", "", "frmTrialBalance", "", "", ""},
    {"mnuTrialBalanceGrouped", "Closing Trial - &Grouped", "", "frmTrialBalanceGrouped", "", "", ""},
    {"mnuTrialBalanceOpening", "&Opening Trial - Alphabetical", "", "frmTrialBalanceOpening", "", "", ""},
    {"mnuTrialBalanceOpeningGrouped", "Opening &Trial - Grouped", "", "frmTrialBalanceOpeningGrouped", "", "", ""},
    {"mnuDayBookViewer", "&Day Book", "Ctrl+D", "frmDayBookTotal", "", "", ""},
    {"mnuLedger", "&Ledger", "Ctrl+L", "frmLedger2", "", "", ""},
    {"mnuCashViewer", "&Cash/Bank Book", "", "frmCashBook", "", "", ""},
    {"mnuSaleRegister", "&Sale Register", "", "", "", "", "hidden"},
    {"mnuPurchaseRegister", "P&urchase Register", "", "", "", "", "hidden"},
    {"mnuSaleReturnRegister", "Sale R&eturn Register", "", "", "", "", "hidden"},
    {"mnuPurchaseReturnRegister", "Purc&hase Return Register", "", "", "", "", "hidden"},
    {"mnuPaymentRegister", "&Payment", "", "frmPaymentRegister", "PAYMENT REGISTER", "", ""},
    {"mnuReceiptRegister", "&Receipt", "", "frmPaymentRegister", "RECEIPT REGISTER", "", ""},
    {"mnuJournalRegister", "&Journal", "", "frmPaymentRegister", "JOURNAL REGISTER", "", ""},
    {"mnuDebitNoteRegister", "De&bit Note", "", "frmPaymentRegister", "DEBIT NOTE REGISTER", "", ""},
    {"mnuCreditNoteRegister", "Credit &Note", "", "frmPaymentRegister", "CREDIT NOTE REGISTER", "", ""},
    {"mnuAmountReceivable", "Amount &Receivable", "", "frmOutstandingRecievable", "", "", ""},
    {"mnuAmountPayble", "Amount &Payble", "", "frmOutstandingPayble", "", "", ""},
    {"mnuAmountRecievableGrouped", "Amount R&eceivable Grouped", "", "frmOutstandingReceivableGrouped", "", "", ""},
    {"mnuAmountPaybleGrouped", "Amount P&ayble Grouped", "", "frmOutstandingPaybleGrouped", "", "", ""},
    {"mnuMonthlySummary", "&Monthly Summary", "", "frmAccountMonthlySummary", "", "", ""},
    {"mnuDepriciationChart", "Depreciation Chart", "", "frmDepriciationChart", "", "", "hidden"},
    {"mnuUserLog", "User Lo&g", "", "frmUserLog", "", "", ""},
    {"mnuCalendar", "{IMG:51}Ca&lendar", "", "frmCalendar", "", "", ""},
    {"mnuConversion", "{IMG:29}C&onversions", "", "frmConversions", "", "", ""}
};

// Fills the columns for both tree() and handlers(). The column names and types have to match the
// QFETCH and QTEST calls there, since Qt Test looks them up by text at run time.
void handlerTable()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("flags");
    // The flags are split into a list, so "new hidden" becomes two entries. An empty text becomes
    // an empty list because empty parts are skipped; otherwise it would hold one empty string.
    for (const Row& r : kRows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.caption)
                              << QString::fromLatin1(r.shortcut) << QString::fromLatin1(r.window)
                              << QString::fromLatin1(r.header) << QString::fromLatin1(r.kind)
                              << QString::fromLatin1(r.flags).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// Qt Test runs initTestCase once before the tests and cleanup after each data row, also when a
// check has ended the row early.
class tst_MenuHandlers : public QObject {
    Q_OBJECT
private slots:
    // Registers a Probe factory for the window names the tests expect. Names that occur in several
    // rows, such as frmPayment, are added several times, so the registry has to accept a repeated
    // name.
    void initTestCase()
    {
        // The test on the first character skips rows with an empty window, so no factory is
        // registered under an empty name.
        for (const Row& r : kRows)
            if (*r.window)
                WindowRegistry::add(QString::fromLatin1(r.window), [] { return new Probe; });
        // These two windows are opened by procedures() and have no row in the table.
        for (const char* name : {"frmOutstandingRecievableRegisterClassic", "frmVatJournal"})
            WindowRegistry::add(QString::fromLatin1(name), [] { return new Probe; });
    }

    // Closes what the row opened and carries out the pending deletes. A window left in the
    // registry would spoil the next row, which counts the open windows or expects none.
    void cleanup()
    {
        for (ChildWindow* w : WindowRegistry::openWindows())
            w->close();
        flushDeletes();
        // The flag is global and outlives the MdiMain of a test. companyWindowsNeedASignedInUser()
        // relies on finding it false.
        shared::SignedIn = false;
    }

    void tree_data() { handlerTable(); }
    // Looks only at the static tree; no main window is built and no command runs.
    void tree()
    {
        QFETCH(QString, name);
        QFETCH(QString, window);
        QFETCH(QStringList, flags);
        const menutree::Item* item = menutree::find(name);
        // A failed check returns from the function, so the lines below never use a null item.
        QVERIFY(item);
        QCOMPARE(item->kind, menutree::Kind::Command);
        // The stored text is compared whole, with its image mark and ampersand, as in
        // "{IMG:1}&Account".
        QTEST(item->storedCaption(), "caption");
        QTEST(item->shortcutText(), "shortcut");
        // The expected command follows from the window column: mnuTDSRates has none and must be
        // NoWindow, mnuArticle has frmArticle and must be OpenWindow.
        QCOMPARE(item->command, window.isEmpty() ? menutree::Command::NoWindow : menutree::Command::OpenWindow);
        QCOMPARE(item->windowName(), window);
        QTEST(item->headerCaption(), "header");
        QTEST(item->voucherKindText(), "kind");
        QCOMPARE(item->has(menutree::NewEntry), flags.contains(QLatin1String("new")));
        QCOMPARE(item->visible(), !flags.contains(QLatin1String("hidden")));
        QCOMPARE(item->has(menutree::NewInstance), flags.contains(QLatin1String("instance")));
        QVERIFY(item->enabledAtStart()); // their menus are off until sign-in
    }

    // Running each item's handler while a user is signed in: its window opens
    // once with what it is for; an item without a window opens nothing and
    // says nothing.
    void handlers_data() { handlerTable(); }
    // Clicks the item twice in a fresh main window. The first click shows what the window is
    // handed, the second whether the window is used again.
    void handlers()
    {
        QFETCH(QString, name);
        QFETCH(QString, window);
        QFETCH(QStringList, flags);
        // Declared before the main window and so destroyed after it, which keeps the recorder in
        // place for the whole life of main.
        testing::MessageRecorder boxes;
        MdiMain main;
        // The test sets the flag itself before it reports the sign-in, and does not count on
        // onSignedIn to do so.
        shared::SignedIn = true;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        // Hidden items are run too: mnuPayeeCategory is not visible, yet its command must still
        // open frmPayee.
        main.runMenuItem(name);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        if (window.isEmpty()) {
            QVERIFY(WindowRegistry::openWindows().isEmpty());
            return;
        }
        QCOMPARE(probes(window).size(), 1);
        const OpenRequest r = probes(window).first()->requests.first();
        QTEST(r.header, "header");
        // A key that is not there gives an invalid value whose text is empty, so rows with an
        // empty kind pass whether the key is absent or holds an empty text.
        QTEST(r.extra.value(QStringLiteral("VoucherKind")).toString(), "kind");
        // Expected to be 0 for the "new" rows as well; that flag is compared in tree() and does
        // not show up in the request.
        QCOMPARE(r.entryMode, 0);
        QVERIFY(!r.beforeSignIn);

        // Again: the open window comes to the front (or, for the EMI report, a
        // second one opens).
        main.runMenuItem(name);
        // With mnuArticle the second click leaves one window holding two requests. With
        // mnuCaseEMIReport, the row marked "instance", it leaves two windows, and their request
        // counts are not looked at.
        const bool instance = flags.contains(QLatin1String("instance"));
        QCOMPARE(probes(window).size(), instance ? 2 : 1);
        if (!instance)
            QCOMPARE(probes(window).first()->requests.size(), 2);
    }

    // The items open nothing while nobody is signed in.
    void companyWindowsNeedASignedInUser()
    {
        testing::MessageRecorder boxes;
        MdiMain main;
        // Nothing here sets the signed-in flag, so it is still false from the cleanup of the test
        // before.
        main.onCompanyCreated(); // menus open, nobody signed in
        // Ledger has a window of its own in the table, so an empty registry afterwards means that
        // the command was refused, not that there was nothing to open.
        main.runMenuItem(QStringLiteral("mnuLedger"));
        QVERIFY(WindowRegistry::openWindows().isEmpty());
        // The exact wording is part of the check, so a changed message has to be changed here too.
        QCOMPARE(boxes.lastText(), QStringLiteral("Open a company and sign in first."));
    }

    // The toolbar runs the command of the button with that description,
    // compared exactly.
    void toolbarDispatch_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("header");
        // Plain literals can be streamed into QString columns because Qt Test turns them into
        // QString. The label comes first, then the description, the window and the header.
        QTest::newRow("Account") << "Account" << "frmAccounts" << "";
        // Item and Sale open nothing, in line with the empty window of mnuItem and mnusaleIn in
        // the table above.
        QTest::newRow("Item") << "Item" << "" << "";
        QTest::newRow("Sale") << "Sale" << "" << "";
        QTest::newRow("Purchase") << "Purchase" << "frmPurchase" << "PURCHASE";
        QTest::newRow("Payment") << "Payment" << "frmPayment" << "PAYMENT";
        QTest::newRow("Receipt") << "Receipt" << "frmPayment" << "RECEIPT";
        QTest::newRow("Journal") << "Journal" << "frmPayment" << "JOURNAL";
        QTest::newRow("Day Book") << "Day Book" << "frmDayBookTotal" << "";
        QTest::newRow("Ledger") << "Ledger" << "frmLedger2" << "";
        QTest::newRow("AccountStatement") << "AccountStatement" << "frmAccountStatement" << "";
        QTest::newRow("ItemWiseStock") << "ItemWiseStock" << "" << "";
        QTest::newRow("Backup") << "Backup" << "" << "";
        QTest::newRow("Restore") << "Restore" << "" << "";
        QTest::newRow("Calendar") << "Calendar" << "frmCalendar" << "";
        QTest::newRow("Conversions") << "Conversions" << "frmConversions" << "";
        QTest::newRow("User") << "User" << "frmUsers" << "";
        // Differs from the Ledger row only in the capital letter and must open nothing, which
        // shows that the comparison minds the case.
        QTest::newRow("other case") << "ledger" << "" << "";
        QTest::newRow("unknown") << "Nothing" << "" << "";
    }
    void toolbarDispatch()
    {
        QFETCH(QString, description);
        QFETCH(QString, window);
        // These two windows have no row in the table, so initTestCase does not register them. They
        // are added again for each data row.
        WindowRegistry::add(QStringLiteral("frmAccountStatement"), [] { return new Probe; });
        WindowRegistry::add(QStringLiteral("frmUsers"), [] { return new Probe; });
        testing::MessageRecorder boxes;
        MdiMain main;
        shared::SignedIn = true;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        main.toolbarButtonClicked(description);
        // Stands before the branch, so descriptions that open nothing, the unknown one included,
        // must also stay silent.
        QVERIFY(boxes.shown().isEmpty());
        if (window.isEmpty()) {
            QVERIFY(WindowRegistry::openWindows().isEmpty());
            return;
        }
        // The total is checked as well as the named window, so a button that opened a second,
        // different window would fail here.
        QCOMPARE(WindowRegistry::openWindows().size(), 1);
        QCOMPARE(probes(window).size(), 1);
        QTEST(probes(window).first()->requests.first().header, "header");
    }

    // The procedures no menu item runs.
    void procedures()
    {
        testing::MessageRecorder boxes;
        MdiMain main;
        shared::SignedIn = true;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        main.ShowContraRegister();
        QCOMPARE(probes(QStringLiteral("frmPaymentRegister")).first()->requests.last().header,
            QStringLiteral("CONTRA REGISTER"));
        // This call and ShowPurchaseAnalysisGroupWise share frmSaleGroupWise. Reading the last
        // request of the first window makes the second call arrive at the window already open,
        // with the new header.
        main.ShowSalesAnalysisGroupWise();
        QCOMPARE(probes(QStringLiteral("frmSaleGroupWise")).first()->requests.last().header,
            QStringLiteral("SALES ANALYSIS GROUP WISE"));
        main.ShowPurchaseAnalysisGroupWise();
        QCOMPARE(probes(QStringLiteral("frmSaleGroupWise")).first()->requests.last().header,
            QStringLiteral("PURCHASE ANALYSIS GROUP WISE"));
        main.ShowClassicalReceivableRegister();
        QCOMPARE(probes(QStringLiteral("frmOutstandingRecievableRegisterClassic")).size(), 1);
        main.ShowVatJournal();
        QCOMPARE(probes(QStringLiteral("frmVatJournal")).first()->requests.last().entryMode, 0);
        // Checked once at the end, so it covers all five calls above.
        QVERIFY(boxes.shown().isEmpty());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated .moc has to be included
// here for the program to link.
QTEST_MAIN(tst_MenuHandlers)
#include "tst_menuhandlers.moc"
