// The day book, register and statement layouts: each drawn once over the
// rows its print writes and saved as a PDF.
#include "common/TestSupport.h"
#include "reports/accounts/AccountReportFixtures.h"

#include "platform/report/Painter.h"
#include "reports/accounts/AccountStatement.h"
#include "reports/accounts/CashBook.h"
#include "reports/accounts/DailyCashBook.h"
#include "reports/accounts/HandyCashBook.h"
#include "reports/accounts/DayBook.h"
#include "reports/accounts/VoucherRegister.h"
#include "reports/ReportLibrary.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace fixture;
using namespace accountreports;

namespace {
// The expected texts rest on these two vouchers: 1,500.50 paid in cash to Ravi, and a purchase of
// 25.00 from him on credit. Each side of the day book adds up to 1,525.50, and Ravi ends at
// 1,500.50 - 25.00 = 1,475.50 Dr. An amount changed here must be changed in drawnToPdf_data as
// well.
void books()
{
    company();
    account(102, 16, 0.0, QStringLiteral("D"), QStringLiteral("Ravi Traders"));
    account(103, 22, 0.0, QStringLiteral("D"), QStringLiteral("Purchase A/c"));
    simpleVoucher(1, "2024-05-01", QStringLiteral("Payment"), 102, QStringLiteral("Ravi Traders"), 1,
        QStringLiteral("Cash"), 1500.5, QStringLiteral("advance for May"));
    // The bill number and date sit on the Voucher row, apart from the lines, and reach the
    // printouts as the bracketed reference after the account's name.
    voucher(2, QStringLiteral("Purchase"), "2024-05-02",
        {{QStringLiteral("VchNo"), 4}, {QStringLiteral("PurchaseBillNo"), QStringLiteral("A-17")},
            {QStringLiteral("PurchaseBillDate"), QStringLiteral("2024-05-02")}});
    line(2, "2024-05-02", QStringLiteral("Purchase"), 103, QStringLiteral("Purchase A/c"), "D", 25.0);
    line(2, "2024-05-02", QStringLiteral("Purchase"), 102, QStringLiteral("Ravi Traders"), "C", 25.0);
    // The item's 2 x 12.5 = 25.0 equals the two lines of the voucher. Its name is what the
    // statement row looks for as "Bolt".
    insert(QStringLiteral("[Transaction]"),
        {{QStringLiteral("VoucherID"), 2}, {QStringLiteral("ItemName"), QStringLiteral("Bolt")},
            {QStringLiteral("Qty"), 2.0}, {QStringLiteral("UnitName"), QStringLiteral("Nos")},
            {QStringLiteral("Price"), 12.5}, {QStringLiteral("Subtotal"), 25.0}});
}
} // namespace

class TestAccountLayouts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every data row, so each layout starts from a new company. The
    // company has to exist before books(), which writes into its database.
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        books();
    }
    void cleanup() { m_company.reset(); }

    void drawnToPdf_data();
    void drawnToPdf();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

using Fill = std::function<printing::PrintJob()>;
// Lets a std::function travel through the test table, where QTest::addColumn and QFETCH need a
// type known to the meta-object system.
Q_DECLARE_METATYPE(Fill)

void TestAccountLayouts::drawnToPdf_data()
{
    // Qt Test runs this function before init(), when no company exists yet. The reports are
    // therefore not built here: each row stores a function that builds its report later, inside
    // the test. The lambdas capture by value because from and to are gone by then.
    QTest::addColumn<int>("number");
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<QStringList>("shown");
    const QDate from = date("2024-05-01");
    const QDate to = date("2024-05-31");
    QTest::newRow("9 day book") << 9 << Fill([=] {
        DayBookSearch s;
        s.from = from;
        s.to = to;
        const LineList l = BuildDayBook(s);
        return DayBookPrint(l.rows, from, to, GroupedTotal(l.debit), GroupedTotal(l.credit));
    }) << QStringList{"DAY BOOK", "From 01-05-2024 To 31-05-2024", "1,500.50", "advance for May", "1,525.50"};
    QTest::newRow("12 payment register") << 12 << Fill([=] {
        const LineList l = BuildVoucherRegister(QStringLiteral("PAYMENT REGISTER"), from, to);
        return VoucherRegisterPrint(l.rows, QStringLiteral("PAYMENT REGISTER"), from, to);
    }) << QStringList{"PAYMENT REGISTER FROM 01-05-2024 TO 31-05-2024", "1,500.50", "Ravi Traders", "Total"};
    // The printout is asked for with its items (the last argument), which is why "Bolt" is
    // expected. The bill date appears as stored, 2024-05-02, while the daily cash book below shows
    // it as 02-05-2024.
    QTest::newRow("15 account statement") << 15 << Fill([=] {
        return AccountStatementPrint(BuildStatementList(102, from, to), QStringLiteral("Ravi Traders"), from, to, true);
    }) << QStringList{"Account Statement of Ravi Traders From 01-05-2024 To 31-05-2024", "Opening Balance",
           "Purchase A/c [Bill No.: A-17 Dt. 2024-05-02]", "1,475.50 Dr.", "Bolt"};
    // Cash opens at nothing, shown as 0.00 Dr., and the one payment takes it to 1,500.50 Cr.
    QTest::newRow("47 cash book") << 47 << Fill([=] {
        const CashBook b = BuildCashBook(1, from, to);
        return CashBookPrint(b.rows, b.opBal, b.dc, QStringLiteral("Cash"), from, to);
    }) << QStringList{"Account of Cash From 01-05-2024 To 31-05-2024", "Op. Bal. = 0.00 Dr.", "Date: 01-05-2024",
           "Ravi Traders", "1,500.50 Cr."};
    QTest::newRow("92 handy cash book") << 92 << Fill([=] {
        return HandyCashBookPrint(BuildHandyCashBook(1, from, to, false), from, to);
    }) << QStringList{"CASH BOOK FROM 01-05-2024 TO 31-05-2024", "Payment", "Total Cr. Side", "1,500.50"};
    QTest::newRow("93 daily cash book") << 93 << Fill([=] {
        return DailyCashBookPrint(BuildDailyCashBook(from, to), from, to, true, true);
    }) << QStringList{"DAY BOOK FROM 01-05-2024 TO 31-05-2024", "Ravi Traders", "Prch",
           "[Bill No.: A-17 Dt. 02-05-2024]", "Grand Total"};
}

void TestAccountLayouts::drawnToPdf()
{
    QFETCH(int, number);
    QFETCH(Fill, fill);
    QFETCH(QStringList, shown);
    // The rows must be written before buildReport, because the request carries only the layout's
    // number and no rows of its own.
    QVERIFY(fill().write());
    const printing::ReportRequest request{number, {}, {}};
    QCOMPARE(QFileInfo(printing::layoutPath(request)).fileName(), printing::designName(number) + QStringLiteral(".json"));
    const report::Document document = printing::buildReport(request);
    QCOMPARE(document.pages.size(), 1);
    const QStringList texts = document.pageTexts(0);
    QVERIFY2(texts.contains(QStringLiteral("Acme Finance")), qPrintable(texts.join('|')));
    // Each expected text must equal a whole drawn text after trimming; being part of a longer one
    // is not enough.
    for (const QString& text : shown)
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.trimmed() == text; }),
            qPrintable(text + QStringLiteral(" not in ") + texts.join('|')));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    report::writePdf(document, pdf);
    // A size above 1000 bytes only shows that something was written; what is drawn was checked on
    // the document above.
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

QTEST_MAIN(TestAccountLayouts)
#include "tst_accountlayouts.moc"
