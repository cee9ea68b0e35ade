/*
 * Checks the functions that open the right window for a record: a voucher by its type, an account,
 * a ledger, a group. Fake windows are registered under the real names and keep each request they
 * get, so a test writes its rows to a fresh company, calls an opener, then looks at the window's
 * loads and at the recorded message boxes. Refusals come in two kinds, with a message or silent,
 * and the box count tells them apart. Open windows are deleted after each test, because several
 * tests require that none is open.
 */
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "app/Dispatcher.h"
#include "app/DrillDown.h"
#include "ui/WindowRegistry.h"
#include "data/DbModule.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>
#include <memory>

using namespace fixture;

namespace {

// Stands in for the receiving windows: remembers every request it was given.
class FakeWindow : public ChildWindow {
public:
    void openWith(const OpenRequest& r) override
    {
        // The base class keeps the request, which is what request() returns later, so the tests
        // can read it as well as loads.
        ChildWindow::openWith(r);
        loads.append(r);
    }
    // The base class is not called here, so after a second request the tests read loads.last() and
    // not request().
    void reopenWith(const OpenRequest& r) override { loads.append(r); }
    bool hasEntryInProgress() const override { return busy; }

    QList<OpenRequest> loads;
    bool busy = false;
};

const QStringList kWindows = {QStringLiteral("frmPaymentModify"), QStringLiteral("frmPurchase"),
    QStringLiteral("frmCombinedPayment"), QStringLiteral("frmInstallmentReceiptWithInterest"),
    QStringLiteral("frmOldCase"), QStringLiteral("frmRefund"), QStringLiteral("frmCloseCase"),
    QStringLiteral("frmExpenseVoucher"), QStringLiteral("frmPartyBill"), QStringLiteral("frmAccounts"),
    QStringLiteral("frmLedgerModify2"), QStringLiteral("frmAccountsGroupDetails"),
    QStringLiteral("frmPrimaryGroupDetails"), QStringLiteral("frmPrimaryGroupOpening"),
    QStringLiteral("frmAccountsGroupOpening")};

FakeWindow* window(const QString& name)
{
    // The cast holds because initTestCase registers nothing but FakeWindow factories; a different
    // class under one of the names would break it.
    return static_cast<FakeWindow*>(WindowRegistry::find(name));
}

// An expense voucher as the overdue grid raises it: it charges one
// installment of a case (case 40, made with the first).
void expenseVoucher(qint64 id, const char* isoDate)
{
    const qint64 caseId = 40;
    // The case is made once: a second call finds voucher 40 and inserts only its own installment
    // and voucher. scalar() gives an invalid value when no row is found.
    if (!db::scalar(db::CompanyDatabase, QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ?"), {caseId})
             .isValid()) {
        voucher(caseId, QStringLiteral("New Case"), "2024-04-01", {{QStringLiteral("CaseNo"), QStringLiteral("40")}});
        recordCaseBasis(caseId);
    }
    // Each voucher gets its own installment by its last two digits: 10 gives 410, 11 gives 411 and
    // 5000000123 gives 423. Two ids with the same ending in one test would ask for the same
    // installment.
    const qint64 installmentId = 400 + (id % 100);
    installment(installmentId, caseId, "2024-05-01", 1000.0);
    voucher(id, QStringLiteral("Expense Voucher"), isoDate,
        {{QStringLiteral("CaseID"), caseId}, {QStringLiteral("InstallmentID"), installmentId}});
}
} // namespace

class tst_Dispatcher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        for (const QString& name : kWindows)
            WindowRegistry::add(name, [] { return new FakeWindow(); });
        WindowRegistry::add(QStringLiteral("frmNewCase"), [] { return new FakeWindow(); });
        WindowRegistry::setHost(&m_area);
    }
    // m_area dies with the test object, so the registry must not keep its address.
    void cleanupTestCase() { WindowRegistry::setHost(nullptr); }
    void init()
    {
        // init runs before every data row too, so rows may reuse the same voucher id.
        m_company = std::make_unique<testing::TempCompany>();
        shared::SignedIn = true;
    }
    void cleanup()
    {
        for (ChildWindow* w : WindowRegistry::openWindows()) {
            // A window shown in the area sits inside a QMdiSubWindow; deleting that frame deletes
            // the window with it, while deleting the window alone would leave the frame behind.
            auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            QWidget* top = sub ? static_cast<QWidget*>(sub) : w;
            delete top;
        }
        m_company.reset();
    }

    void opensInItsWindow_data();
    void opensInItsWindow();
    void refusesTypeWithoutWindow_data();
    void refusesTypeWithoutWindow();
    void ignoresWhatIsNotAVoucherOfTheSystem();
    void loadsIntoTheOpenWindow();
    void asksBeforeReplacingAnEntryInProgress();
    void hireChargesOpenTheirReceipt();
    void everyCaseGetsItsWindow();
    void keysFromLists();
    void keysBeyondADoubleStayExact();
    void accountForEdit();
    void ledgerOpener();
    void groupOpeners();
    void itemOpeningStockSaysSo();

private:
    std::unique_ptr<testing::TempCompany> m_company;
    QMdiArea m_area;
};

void tst_Dispatcher::opensInItsWindow_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("header");
    // Six types share frmPaymentModify, and frmPurchase and frmCombinedPayment take two each; for
    // these the header tells which kind was opened. An empty third column means that the header is
    // expected to be empty.
    const char* const rows[][3] = {{"Payment", "frmPaymentModify", "PAYMENT MODIFY"},
        {"Receipt", "frmPaymentModify", "RECEIPT MODIFY"}, {"Journal", "frmPaymentModify", "JOURNAL MODIFY"},
        {"Contra", "frmPaymentModify", "CONTRA MODIFY"}, {"Debit Note", "frmPaymentModify", "DEBIT NOTE MODIFY"},
        {"Credit Note", "frmPaymentModify", "CREDIT NOTE MODIFY"}, {"Purchase", "frmPurchase", "PURCHASE"},
        {"Purchase Return", "frmPurchase", "PURCHASE RETURN"},
        {"Combined Payment", "frmCombinedPayment", "COMBINED PAYMENT"},
        {"Combined Receipt", "frmCombinedPayment", "COMBINED RECEIPT"},
        {"Installment Receipt", "frmInstallmentReceiptWithInterest", ""}, {"Old Case", "frmOldCase", ""},
        {"Refund", "frmRefund", ""}, {"Close Case", "frmCloseCase", ""},
        {"Expense Voucher", "frmExpenseVoucher", ""}, {"Salesman Bill", "frmPartyBill", ""}};
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]) << QString::fromLatin1(r[2]);
}

void tst_Dispatcher::opensInItsWindow()
{
    QFETCH(QString, type);
    QFETCH(QString, window);
    QFETCH(QString, header);
    if (type == QLatin1String("Expense Voucher"))
        expenseVoucher(5000000123LL, "2024-04-01");
    else
        voucher(5000000123LL, type, "2024-04-01");
    if (type == QLatin1String("Old Case")) // an Old Case has its hire charges booked
        insert(QStringLiteral("CaseHireChargesBasis"),
            {{QStringLiteral("VoucherID"), 5000000123LL}, {QStringLiteral("AtReceipt"), QStringLiteral("N")}});
    testing::MessageRecorder boxes;
    // The id is above 4294967295, so one cut to 32 bits anywhere on the way would not match.
    QVERIFY(OpenVoucherForModify(5000000123LL));
    // The fetched column named window hides the function, hence the leading colons.
    FakeWindow* w = ::window(window);
    QVERIFY(w);
    QCOMPARE(w->loads.size(), 1);
    QCOMPARE(w->request().recordId, 5000000123LL);
    QCOMPARE(w->request().entryMode, 1);
    QCOMPARE(w->request().header, header);
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_Dispatcher::refusesTypeWithoutWindow_data()
{
    QTest::addColumn<QString>("type");
    for (const char* t : {"Sale", "Sale Return", "Consumption", "Production", "Milling Prod", "Items Issued",
             "TDS Deduction", "TDS Submission"})
        QTest::newRow(t) << QString::fromLatin1(t);
}

void tst_Dispatcher::refusesTypeWithoutWindow()
{
    QFETCH(QString, type);
    voucher(9, type, "2024-04-01");
    testing::MessageRecorder boxes;
    QVERIFY(!OpenVoucherForModify(9));
    // These types are answered with one message made from the type, unlike unknown ones, which are
    // passed over in silence.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.lastText(), NoWindowMessage(type));
    QVERIFY(WindowRegistry::openWindows().isEmpty());
}

void tst_Dispatcher::ignoresWhatIsNotAVoucherOfTheSystem()
{
    // Types are matched exactly: small letters or a trailing blank make another word.
    voucher(1, QStringLiteral("payment"), "2024-04-01");
    voucher(2, QStringLiteral("Payment "), "2024-04-01");
    voucher(3, QString(), "2024-04-01");
    exec(QStringLiteral("UPDATE Voucher SET TransactionType = NULL WHERE VoucherID = 3"));
    testing::MessageRecorder boxes;
    // Voucher 4 does not exist; it is refused in silence like the other three.
    for (qint64 id : {1, 2, 3, 4})
        QVERIFY(!OpenVoucherForModify(id));
    QCOMPARE(boxes.shown().size(), 0);
    QVERIFY(WindowRegistry::openWindows().isEmpty());
}

void tst_Dispatcher::loadsIntoTheOpenWindow()
{
    voucher(10, QStringLiteral("Payment"), "2024-04-01");
    voucher(11, QStringLiteral("Journal"), "2024-04-02");
    testing::MessageRecorder boxes;
    QVERIFY(OpenVoucherForModify(10));
    FakeWindow* w = window(QStringLiteral("frmPaymentModify"));
    QVERIFY(OpenVoucherForModify(11));
    // The same pointer shows that the second voucher went into the open window and no new one took
    // its place.
    QCOMPARE(window(QStringLiteral("frmPaymentModify")), w);
    QCOMPARE(w->loads.size(), 2);
    QCOMPARE(w->loads.last().recordId, qint64(11));
    QCOMPARE(w->loads.last().header, QStringLiteral("JOURNAL MODIFY"));
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_Dispatcher::asksBeforeReplacingAnEntryInProgress()
{
    expenseVoucher(10, "2024-04-01");
    expenseVoucher(11, "2024-04-02");
    testing::MessageRecorder boxes;
    QVERIFY(OpenVoucherForModify(10));
    FakeWindow* w = window(QStringLiteral("frmExpenseVoucher"));
    // The fake does not clear this itself, so the question comes up again for the second attempt.
    w->busy = true;

    boxes.answer(msg::Answer::No);
    QVERIFY(!OpenVoucherForModify(11));
    QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
    QCOMPARE(w->loads.size(), 1); // kept on voucher 10

    boxes.answer(msg::Answer::Yes);
    QVERIFY(OpenVoucherForModify(11));
    QCOMPARE(w->loads.size(), 2);
    QCOMPARE(w->loads.last().recordId, qint64(11));
    QCOMPARE(boxes.shown().size(), 2);
}

void tst_Dispatcher::hireChargesOpenTheirReceipt()
{
    // The receipt and its charges point at each other through PurchaseTypeID: 20 holds 21 and 21
    // holds 20.
    voucher(20, QStringLiteral("Installment Receipt"), "2024-04-01", {{QStringLiteral("PurchaseTypeID"), 21}});
    voucher(21, QStringLiteral("HP Charges"), "2024-04-01", {{QStringLiteral("PurchaseTypeID"), 20}, {QStringLiteral("VchNo"), 20}});
    voucher(22, QStringLiteral("HP Charges"), "2024-04-01", {{QStringLiteral("PurchaseTypeID"), 99}});
    voucher(23, QStringLiteral("HP Charges"), "2024-04-01");
    testing::MessageRecorder boxes;
    QVERIFY(!OpenVoucherForModify(22)); // its receipt was deleted
    QVERIFY(!OpenVoucherForModify(23)); // no link
    QVERIFY(WindowRegistry::openWindows().isEmpty());
    QVERIFY(OpenVoucherForModify(21));
    FakeWindow* w = window(QStringLiteral("frmInstallmentReceiptWithInterest"));
    QVERIFY(w);
    QCOMPARE(w->request().recordId, qint64(20));
    QCOMPARE(w->request().entryMode, 1);
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_Dispatcher::everyCaseGetsItsWindow()
{
    for (const qint64 id : {30, 31}) {
        voucher(id, QStringLiteral("New Case"), id == 30 ? "2024-04-01" : "2024-04-02",
            {{QStringLiteral("CaseNo"), QString::number(id)}});
        insert(QStringLiteral("CaseHireChargesBasis"),
            {{QStringLiteral("VoucherID"), id}, {QStringLiteral("AtReceipt"), QStringLiteral("N")}});
    }
    // The menu's case window, with an entry in progress, is left alone.
    auto* menuWindow = static_cast<FakeWindow*>(WindowRegistry::open(QStringLiteral("frmNewCase")));
    // In a window that is shared, this would bring up the question; none is asked here, as the box
    // count shows.
    menuWindow->busy = true;
    testing::MessageRecorder boxes;
    QVERIFY(OpenVoucherForModify(30));
    QVERIFY(OpenVoucherForModify(31));
    // All three windows have the same name, so they are told apart by their record ids; the menu's
    // window has 0 because it was opened without a record.
    QList<qint64> shown;
    for (ChildWindow* w : WindowRegistry::openWindows())
        if (w->objectName() == QLatin1String("frmNewCase"))
            shown << w->request().recordId;
    QCOMPARE(shown, (QList<qint64>{0, 30, 31}));
    QCOMPARE(menuWindow->loads.size(), 1);
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_Dispatcher::keysFromLists()
{
    voucher(12, QStringLiteral("Payment"), "2024-04-01");
    testing::MessageRecorder boxes;
    // A key must be a whole number in range: 12.5 has a fraction, 1e30 exceeds a 64-bit integer,
    // and an empty value is not taken as 0. Each refusal shows a message.
    QVERIFY(!OpenVoucherForModify(QVariant(QStringLiteral("abc"))));
    QVERIFY(!OpenVoucherForModify(QVariant(12.5)));
    QVERIFY(!OpenVoucherForModify(QVariant(1e30)));
    QVERIFY(!OpenVoucherForModify(QVariant()));
    QCOMPARE(boxes.shown().size(), 4);
    QCOMPARE(boxes.lastText(), BadKeyMessage());
    QVERIFY(WindowRegistry::openWindows().isEmpty());
    // Text and a double are accepted when they stand for a whole number.
    QVERIFY(OpenVoucherForModify(QVariant(QStringLiteral("12"))));
    QVERIFY(OpenVoucherForModify(QVariant(12.0)));
}

void tst_Dispatcher::keysBeyondADoubleStayExact()
{
    // 2^53 + 1 has no double of its own: read through one it becomes 2^53.
    const qint64 big = (qint64(1) << 53) + 1;
    // Keys this large break rules of the books audit, so the expected breaks are declared for this
    // company before the vouchers are written.
    testing::breaksOnPurpose(*m_company,
        {testing::voucherRow(booksaudit::Rule::NumberNotWhole, big - 1),
            testing::voucherRow(booksaudit::Rule::NumberNotWhole, big),
            // Their numbers (ten times the key) meet in one stored figure.
            testing::voucherRow(booksaudit::Rule::NumberTwice, big - 1)},
        QStringLiteral("vouchers numbered by their keys, beyond twelve digits"));
    // Both neighbours exist, so a rounded key would open the wrong record instead of failing, and
    // the comparison of ids would show it.
    voucher(big - 1, QStringLiteral("Payment"), "2024-04-01");
    voucher(big, QStringLiteral("Payment"), "2024-04-02");
    account(big - 1, 16);
    account(big, 16);
    testing::MessageRecorder boxes;
    QVERIFY(OpenVoucherForModify(QVariant::fromValue<qlonglong>(big)));
    QCOMPARE(window(QStringLiteral("frmPaymentModify"))->request().recordId, big);
    QVERIFY(OpenAccountForEdit(QVariant::fromValue<qulonglong>(quint64(big))));
    QCOMPARE(window(QStringLiteral("frmAccounts"))->request().recordId, big);
    QCOMPARE(boxes.shown().size(), 0);
    // An unsigned key beyond the largest id fits no record.
    QVERIFY(!OpenVoucherForModify(QVariant::fromValue<qulonglong>(quint64(1) << 63)));
    // 2^63 is one more than the largest qint64, 9223372036854775807.
    QCOMPARE(boxes.lastText(), BadKeyMessage());
}

void tst_Dispatcher::accountForEdit()
{
    account(40000, 16); // beyond a 16-bit key
    testing::MessageRecorder boxes;
    // A missing account is refused without a message; OpenLedgerOfAccount below does show one.
    QVERIFY(!OpenAccountForEdit(40001));
    QVERIFY(WindowRegistry::openWindows().isEmpty());
    QVERIFY(OpenAccountForEdit(40000));
    FakeWindow* w = window(QStringLiteral("frmAccounts"));
    QCOMPARE(w->request().recordId, qint64(40000));
    QCOMPARE(w->request().entryMode, 1);
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_Dispatcher::ledgerOpener()
{
    account(50, 16, 0.0, QStringLiteral("D"), QStringLiteral("Ram Lal"));
    account(51, 16, 0.0, QStringLiteral("D"), QStringLiteral("Shyam Sundar"));
    testing::MessageRecorder boxes;
    QVERIFY(!OpenLedgerOfAccount(52));
    QCOMPARE(boxes.lastText(), kMissingAccountMessage);
    QVERIFY(WindowRegistry::openWindows().isEmpty());

    QVERIFY(OpenLedgerOfAccount(50));
    QVERIFY(OpenLedgerOfAccount(51));
    FakeWindow* w = window(QStringLiteral("frmLedgerModify2"));
    QCOMPARE(w->loads.size(), 2);
    QCOMPARE(w->loads.last().recordId, qint64(51));
    // The header has the name in capitals; extra keeps it as stored.
    QCOMPARE(w->loads.last().header, QStringLiteral("SHYAM SUNDAR"));
    QCOMPARE(w->loads.last().extra.value(QStringLiteral("AccountName")).toString(), QStringLiteral("Shyam Sundar"));
    QCOMPARE(boxes.shown().size(), 1);
}

void tst_Dispatcher::groupOpeners()
{
    testing::MessageRecorder boxes;
    // Both openers refuse a group that does not exist with a message; these are the two boxes
    // counted at the end.
    QVERIFY(!OpenGroupDetails(777, QDate(2024, 5, 1), QStringLiteral("D")));
    QCOMPARE(boxes.lastText(), kMissingGroupMessage);
    QVERIFY(!OpenPrimaryGroupOpening(777));
    QVERIFY(WindowRegistry::openWindows().isEmpty());

    // Groups 2, 15, 16 and 17 are not added by the test: they come with the new company.
    QVERIFY(OpenGroupDetails(16, QDate(2024, 5, 1), QStringLiteral("D")));
    QVERIFY(OpenGroupDetails(17, QDate(2024, 6, 1), QString()));
    FakeWindow* w = window(QStringLiteral("frmAccountsGroupDetails"));
    QCOMPARE(w->loads.size(), 2);
    QCOMPARE(w->loads.last().recordId, qint64(17));
    QCOMPARE(w->loads.last().extra.value(QStringLiteral("DC")).toString(), QString());
    QCOMPARE(w->loads.last().extra.value(QStringLiteral("ToDate")).toDate(), QDate(2024, 6, 1));

    QVERIFY(OpenPrimaryGroupDetails(2, QDate(2024, 6, 1)));
    QVERIFY(OpenPrimaryGroupOpening(2));
    QVERIFY(OpenGroupOpening(15));
    QCOMPARE(window(QStringLiteral("frmAccountsGroupOpening"))->request().recordId, qint64(15));
    QCOMPARE(boxes.shown().size(), 2);
}

void tst_Dispatcher::itemOpeningStockSaysSo()
{
    testing::MessageRecorder boxes;
    // No item is written first: the call ends in a message and opens nothing.
    QVERIFY(!OpenItemOpeningStock(1));
    QCOMPARE(boxes.lastText(), kNoOpeningStockWindowMessage);
    QVERIFY(WindowRegistry::openWindows().isEmpty());
}

QTEST_MAIN(tst_Dispatcher)
#include "tst_dispatcher.moc"
