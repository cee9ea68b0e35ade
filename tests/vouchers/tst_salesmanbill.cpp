// Salesman bills: the commission lines over a fixture of receipts, the check
// against the periods of stored bills, the proposed period, the number, and
// the bill stored, loaded, rewritten and deleted with its lines and postings,
// and its printed rows.

#include "VoucherFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "platform/Database.h"
#include "reports/ReportLibrary.h"
#include "vouchers/SalesmanBill.h"
#include "vouchers/VoucherNumbering.h"

#include "platform/Amounts.h"

#include <QtTest>

using namespace salesmanbills;

namespace {

// Exercises the salesman bill functions against a temporary company database. Rows are placed with
// raw SQL or fixture helpers, the functions under test run on them, and the results are compared
// as returned values, as stored rows or as printed text. The usual path starts at the receipts: a
// commission list is built from them, put into a bill, totalled and saved as a voucher with lines
// and postings. Tests share only the company object, which is created anew for each run, so keys
// such as 501 and 1001 can repeat from test to test. The SQL relies on SQLite features such as
// rowid and group_concat.
const QString C = db::CompanyDatabase;

// A bill stored earlier, of the salesman named as the bill window names him.
void addStoredBill(qint64 id, qint64 salesman, double vchNo, const QString& date, const QString& from,
    const QString& to)
{
    // Writes the Voucher row alone, past SaveSalesmanBill and its checks, so a test can place
    // periods and numbers that a save might refuse. No lines or postings come with it. The
    // salesman's key is bound twice, once as AccountID and once to look up the name, so the
    // account must exist beforehand or the name is stored as NULL.
    db::exec(C,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, AccountID, AccountName, OD1, OD2) "
                       "VALUES (?, 'Salesman Bill', ?, ?, ?, (SELECT AccountName FROM Account WHERE AccountID = ?), ?, ?)"),
        {id, vchNo, date, salesman, salesman, from, to});
}

// A receipt voucher of the salesman, numbered by its key.
void addReceiptVoucher(qint64 id, qint64 salesman, const QString& date)
{
    // The salesman goes into ON1, and neither a case nor installment figures are written. That is
    // enough for the proposed period, which the tests expect to follow from receipt dates alone.
    db::exec(C,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, ON1) "
                       "VALUES (?, 'Installment Receipt', ?, ?, ?)"),
        {id, id, date, salesman});
}

// Text that is not an ISO date gives an invalid QDate instead of an error, so a mistyped date in a
// table shows up only through the comparison that uses it.
QDate d(const QString& iso)
{
    // The parse is fixed to ISO form, while the bill's own cells and messages show dates as
    // 01-04-2024.
    return QDate::fromString(iso, Qt::ISODate);
}

// Salesman 501 with three cases and receipts on every rule of the
// commission; 502 another salesman. Each receipt is numbered by its key
// less 1000.
void commissionFixture(const testing::TempCompany& company)
{
    // The last three figures are the commission percentage, the hire charges of the first
    // installment and those of each later one. For case 100 that means 5 %, 150 for installment 1
    // and 200 from installment 2 on.
    vfix::addSalesmanCase(100, QStringLiteral("C100"), 501, 5, 150, 200);
    vfix::addSalesmanCase(101, QStringLiteral("C101"), 501, 4, 200, 200);
    // Null figures instead of zeros: the list must still show this case's receipt, with 0.00 for
    // hire charges, percentage and commission.
    vfix::addSalesmanCase(102, QStringLiteral("C102"), 501, QVariant(), QVariant(), QVariant());
    // Derives the number and the case text from the keys, so receipt 1003 on case 101 becomes
    // number 3 on C101. The case text is made up even for case 999, which has no row of its own.
    const auto receipt = [](qint64 id, qint64 caseId, qint64 salesman, const char* date, int installmentNo,
                             double installmentAmt, double receiptAmt,
                             const QString& type = QStringLiteral("Installment Receipt")) {
        vfix::addInstallmentReceipt(id, double(id - 1000), caseId, QStringLiteral("C%1").arg(caseId), salesman,
            QString::fromLatin1(date), installmentNo, installmentAmt, receiptAmt, type);
    };
    // Hire charges are taken in proportion to what was received: 200 * 500 / 1000 = 100.00, and 5
    // % of that is 5.00.
    receipt(1001, 100, 501, "2024-04-01", 2, 1000, 500);  // rest: 100.00 at 5 %
    receipt(1002, 100, 501, "2024-04-30", 1, 1000, 1000); // first: 150.00
    // Same proportion with the other case's figures: 200 * 250 / 1000 = 50.00, and 4 % gives 2.00.
    // With 5.00 and 7.50 from the two receipts above, the April commission is 14.50, a total
    // several tests rely on.
    receipt(1003, 101, 501, "2024-04-15", 3, 1000, 250);  // part payment
    receipt(1004, 102, 501, "2024-04-16", 2, 1000, 1000); // empty case figures
    // An installment of 0 would be the divisor of the proportion, so this row pins the result to
    // 0.00 hire charges while the percentage still shows as 5.00.
    receipt(1005, 100, 501, "2024-04-17", 3, 0, 100);     // installment of 0
    receipt(1006, 999, 501, "2024-04-18", 2, 1000, 400);  // case row missing
    receipt(1007, 100, 501, "2024-05-01", 4, 1000, 1000); // after the period
    // Case 100 belongs to 501, yet the receipt names 502. It has to appear in the list of 502 and
    // not in that of 501, so the salesman on the receipt decides, not the one on the case.
    receipt(1008, 100, 502, "2024-04-10", 5, 1000, 1000); // another salesman
    // Dated inside April and made out to 501, so the transaction type is the one thing that keeps
    // it out of the list.
    receipt(1009, 100, 501, "2024-04-11", 6, 1000, 1000, QStringLiteral("Other"));
    // These entries name fixture rows by key: receipts 1005 and 1006 and cases 100 and 999.
    // Whoever changes those receipts or cases has to keep this list in step with them.
    testing::breaksOnPurpose(company,
        {testing::caseRow(booksaudit::Rule::InstallmentOverTaken, 100),
        testing::voucherRow(booksaudit::Rule::ReceiptInstallment, 1005),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 1006),
        testing::caseRow(booksaudit::Rule::ReceiptRows, 999)},
        QStringLiteral("the commission of a receipt whose case is missing and of one that took an installment with "
                       "nothing outstanding, rows no receipt window writes"));
}

// An unsaved bill of 501 for the whole of April. Its lines come from the receipts present at the
// moment of the call, so the fixture has to be in place first; without receipts in April the bill
// has no lines.
SalesmanBill aprilBill()
{
    SalesmanBill b;
    b.vchNo = 1;
    b.date = d(QStringLiteral("2024-05-02"));
    b.from = d(QStringLiteral("2024-04-01"));
    b.to = d(QStringLiteral("2024-04-30"));
    b.narration = QStringLiteral("April");
    b.salesmanId = 501;
    b.salesmanName = QStringLiteral("Ramesh");
    b.lines = BuildCommissionList(501, b.from, b.to);
    return b;
}

// The table name is pasted into the SQL because an identifier cannot be bound as a parameter.
// Callers pass [Transaction] in brackets since the bare word is an SQL keyword.
int rows(const QString& table, qint64 voucherId)
{
    return db::scalar(C, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE VoucherID = ?").arg(table), {voucherId}).toInt();
}

// Gives each posting as "account side amount", for example "501 C 12.5". Ordering by rowid keeps
// the order in which the rows were written, so the expected lists also fix that the salesman's
// posting comes before the one to account 14.
QStringList tranLines(qint64 voucherId)
{
    QStringList out;
    QSqlQuery q = db::exec(C, QStringLiteral("SELECT AccountID, DC, Amount FROM Tran WHERE VoucherID = ? ORDER BY rowid"),
        {voucherId});
    while (q.next())
        out << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and takes a slot ending in _data as the table for the
// slot of the same name. A new test therefore needs only its declaration here and, if it is driven
// by rows, the matching _data slot.
class TestSalesmanBill : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and again for every row of a data table, so a row cannot see
    // what an earlier one stored.
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        // The salesmen, among the creditors.
        vfix::addAccount(501, QStringLiteral("Ramesh"), 17);
        vfix::addAccount(502, QStringLiteral("Suresh"), 17);
    }
    // Qt Test calls this after a failed test too, which matters because a failing QCOMPARE leaves
    // the test function at once. Releasing the company here also ensures the old one is gone
    // before init builds the next; assigning over it would construct the new one first.
    void cleanup() { m_company.reset(); }

    void commissionLines_data();
    void commissionLines();
    void listTakesOnlyThePeriodAndTheSalesman();
    void totalsAddTheShownValues();
    void totalsInWholePaiseAtLargeAmounts();
    void overlap_data();
    void overlap();
    void proposedPeriod_data();
    void proposedPeriod();
    void numbering();
    void roundTrip();
    void postings_data();
    void postings();
    void failedSaveWritesNothing();
    void saveChecksTheListAgain_data();
    void saveChecksTheListAgain();
    void browse_data();
    void browse();
    void financialYear_data();
    void financialYear();
    void printedRows();

private:
    // Owns the company of the running test; tests dereference it to pass it to the fixture, which
    // is valid between init and cleanup.
    std::unique_ptr<testing::TempCompany> m_company;
};

void TestSalesmanBill::commissionLines_data()
{
    QTest::addColumn<QString>("receipt");
    QTest::addColumn<QStringList>("figures"); // Inst. Amt, Rec. Amt, Hire Charges, %, Commission

    // Every row names one receipt of commissionFixture by key; the comments there give the figures
    // it was stored with.
    QTest::newRow("later installment") << "1001" << QStringList{"1000.00", "500.00", "100.00", "5.00", "5.00"};
    QTest::newRow("first installment") << "1002" << QStringList{"1000.00", "1000.00", "150.00", "5.00", "7.50"};
    QTest::newRow("part payment") << "1003" << QStringList{"1000.00", "250.00", "50.00", "4.00", "2.00"};
    QTest::newRow("empty case figures") << "1004" << QStringList{"1000.00", "1000.00", "0.00", "0.00", "0.00"};
    QTest::newRow("installment of 0") << "1005" << QStringList{"0.00", "100.00", "0.00", "5.00", "0.00"};
    QTest::newRow("case missing") << "1006" << QStringList{"1000.00", "400.00", "0.00", "0.00", "0.00"};
}

void TestSalesmanBill::commissionLines()
{
    QFETCH(QString, receipt);
    QFETCH(QStringList, figures);
    commissionFixture(*m_company);
    const QList<CommissionLine> lines = BuildCommissionList(501, d("2024-04-01"), d("2024-04-30"));
    // Looks the receipt up by key instead of position, so the check does not depend on the order
    // of the list. If the loop ends without a match the test fails, so a receipt dropped from the
    // list cannot pass unnoticed.
    for (const CommissionLine& l : lines) {
        if (l.receiptId != receipt)
            continue;
        // The first six cells identify the receipt and are checked in the next test; mid(6) leaves
        // the five figures named in the data table.
        QCOMPARE(l.cells().mid(6), figures);
        return;
    }
    QFAIL("receipt not listed");
}

void TestSalesmanBill::listTakesOnlyThePeriodAndTheSalesman()
{
    commissionFixture(*m_company);
    QStringList ids;
    for (const CommissionLine& l : BuildCommissionList(501, d("2024-04-01"), d("2024-04-30")))
        ids << l.receiptId;
    // Both ends of the period count; stored order is kept.
    QCOMPARE(ids, (QStringList{"1001", "1002", "1003", "1004", "1005", "1006"}));
    // A period of one day, with both ends on the date of receipt 1001. value(0) gives a default
    // line if the list is empty, so the comparison below fails cleanly instead of reading past the
    // end.
    const CommissionLine first = BuildCommissionList(501, d("2024-04-01"), d("2024-04-01")).value(0);
    QCOMPARE(first.cells().mid(0, 6), (QStringList{"1001", "01-04-2024", "C100", "Hirer", "1", "2"}));
    // Receipt 1008 is the only one of 502.
    QCOMPARE(BuildCommissionList(502, d("2024-04-01"), d("2024-04-30")).size(), 1);
    QVERIFY(BuildCommissionList(501, d("2024-06-01"), d("2024-06-30")).isEmpty());
}

void TestSalesmanBill::totalsAddTheShownValues()
{
    // The totals are fed from the texts of the cells. Three times 333.33 must give 999.99, not
    // 1000.00, so the sum is made from the rounded values the user sees.
    CommissionLine a;
    a.installmentAmt = QStringLiteral("1000.00");
    a.receiptAmt = QStringLiteral("333.33");
    a.hireCharges = QStringLiteral("66.67");
    a.commission = QStringLiteral("0.01");
    const BillTotals t = UpdateBillTotals({a, a, a});
    QCOMPARE(t.installmentAmt, 3000.0);
    QCOMPARE(t.receiptAmt, 999.99);
    QCOMPARE(t.hireCharges, 200.01);
    QCOMPARE(t.commission, 0.03);
    // A bill without lines must total to zero.
    const BillTotals none = UpdateBillTotals({});
    QCOMPARE(none.commission, 0.0);
}

// A line of 20,000,000,000.00 and 3,277 of 1,234.10 in every column: added as
// binary fractions a column comes to 20,004,044,145.69499... (.69 to the
// paisa); in whole paise it is .70.
void TestSalesmanBill::totalsInWholePaiseAtLargeAmounts()
{
    QList<CommissionLine> lines;
    // The large amount goes first, so every later addition is made onto a big number, where a
    // binary fraction loses most. The loop runs 3278 times: one large line and 3,277 small ones.
    for (int k = 0; k < 3278; ++k) {
        CommissionLine l;
        l.installmentAmt = l.receiptAmt = l.hireCharges = l.commission =
            k == 0 ? QStringLiteral("20000000000.00") : QStringLiteral("1234.10");
        lines << l;
    }
    const BillTotals t = UpdateBillTotals(lines);
    // Compared as whole paise because QCOMPARE on doubles allows a relative difference that would
    // hide one paisa at this size. 3,277 * 1,234.10 = 4,044,145.70, so the sum is
    // 20,004,044,145.70, or 2000404414570 paise.
    for (double v : {t.installmentAmt, t.receiptAmt, t.hireCharges, t.commission})
        QCOMPARE(amounts::Paise(v), Q_INT64_C(2000404414570));
}

void TestSalesmanBill::overlap_data()
{
    QTest::addColumn<qint64>("salesman");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("refused");

    // A stored bill of 501 from 01-04 to 30-04.
    QTest::newRow("end inside") << qint64(501) << "2024-04-15" << "2024-05-15" << true;
    QTest::newRow("start inside") << qint64(501) << "2024-03-01" << "2024-04-15" << true;
    QTest::newRow("enclosed by the stored bill") << qint64(501) << "2024-04-10" << "2024-04-20" << true;
    QTest::newRow("enclosing the stored bill") << qint64(501) << "2024-03-01" << "2024-05-31" << true;
    // Periods count both their ends, so one shared day is an overlap, while a period starting on 1
    // May or ending on 31 March just touches the stored one and is free.
    QTest::newRow("sharing its last day") << qint64(501) << "2024-04-30" << "2024-05-10" << true;
    QTest::newRow("sharing its first day") << qint64(501) << "2024-03-01" << "2024-04-01" << true;
    QTest::newRow("the day after") << qint64(501) << "2024-05-01" << "2024-05-31" << false;
    QTest::newRow("the day before") << qint64(501) << "2024-03-01" << "2024-03-31" << false;
    QTest::newRow("another salesman") << qint64(502) << "2024-04-01" << "2024-04-30" << false;
}

void TestSalesmanBill::overlap()
{
    QFETCH(qint64, salesman);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, refused);
    // Voucher key 7 and bill number 3 differ on purpose: the message has to quote the number.
    addStoredBill(7, 501, 3, QStringLiteral("2024-05-02"), QStringLiteral("2024-04-01"), QStringLiteral("2024-04-30"));
    const auto found = FindOverlappingBill(salesman, d(from), d(to));
    QCOMPARE(found.has_value(), refused);
    // The rows that expect no overlap stop at the comparison above; the message is checked only
    // when a bill was found. Its lines are parted by a bare carriage return.
    if (found)
        QCOMPARE(OverlapMessage(*found),
            QStringLiteral("Bill No.:  3 Dated: 02-05-2024\rFrom: 01-04-2024 To: 30-04-2024\r"
                           "has been already punched\rPlease select a different date range"));
}

void TestSalesmanBill::proposedPeriod_data()
{
    QTest::addColumn<QStringList>("bills");    // "from to date", one per stored bill
    QTest::addColumn<QStringList>("receipts"); // receipt dates of the salesman
    QTest::addColumn<QString>("billDate");
    QTest::addColumn<QString>("from"); // empty: left as it was
    QTest::addColumn<QString>("to");

    const QStringList receipts{"2024-04-05", "2024-06-20"};
    // Without earlier bills the period starts at the first receipt, 5 April, and ends at the later
    // of the bill date and the last receipt: 30 June here, and 20 June in the next row, where the
    // bill date is only 10 June.
    QTest::newRow("no bills, bill date after the receipts")
        << QStringList() << receipts << "2024-06-30" << "2024-04-05" << "2024-06-30";
    QTest::newRow("no bills, bill date before the last receipt")
        << QStringList() << receipts << "2024-06-10" << "2024-04-05" << "2024-06-20";
    QTest::newRow("no bills, no receipts") << QStringList() << QStringList() << "2024-06-10" << "" << "";
    // With a single stored bill the start is the date of that bill, 2 May, and not 1 May, the day
    // after its period ended.
    QTest::newRow("one bill: from its date")
        << QStringList{"2024-04-01 2024-04-30 2024-05-02"} << receipts << "2024-06-30" << "2024-05-02" << "2024-06-30";
    QTest::newRow("two bills: the day after the last end")
        << QStringList{"2024-04-01 2024-04-30 2024-05-02", "2024-05-01 2024-05-31 2024-06-01"} << receipts
        << "2024-06-30" << "2024-06-01" << "2024-06-30";
    // The start is 1 June, the day after the last stored end. The bill date of 20 May lies before
    // it, so the end is raised to the start and the period never runs backwards.
    QTest::newRow("bill date not after the last end")
        << QStringList{"2024-04-01 2024-04-30 2024-05-02", "2024-05-01 2024-05-31 2024-06-01"} << receipts
        << "2024-05-20" << "2024-06-01" << "2024-06-01";
}

void TestSalesmanBill::proposedPeriod()
{
    QFETCH(QStringList, bills);
    QFETCH(QStringList, receipts);
    QFETCH(QString, billDate);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // One counter serves bills and receipts because both are rows of Voucher and need distinct
    // keys. The bills also use it as their number.
    qint64 id = 10;
    for (const QString& b : bills) {
        const QStringList p = b.split(QLatin1Char(' '));
        addStoredBill(id, 501, double(id), p[2], p[0], p[1]);
        ++id;
    }
    for (const QString& r : receipts)
        addReceiptVoucher(id++, 501, r);
    // Earlier than every receipt of 501, so it would pull the start back to 1 April if receipts of
    // other salesmen were counted.
    addReceiptVoucher(id++, 502, QStringLiteral("2024-04-01"));
    const ProposedPeriod p = DefaultBillPeriod(501, d(billDate));
    // A missing date and an invalid one compare as equal here, which is how the row without bills
    // and receipts expects nothing to be proposed.
    QCOMPARE(p.from.value_or(QDate()), d(from));
    QCOMPARE(p.to.value_or(QDate()), d(to));
}

void TestSalesmanBill::numbering()
{
    commissionFixture(*m_company);
    QCOMPARE(ProposeNextBillNumber(), qint64(1));
    SalesmanBill b = aprilBill();
    // The number is read from the result of the save and not from the bill passed in, since a save
    // may replace it.
    QCOMPARE(SaveSalesmanBill(b).vchNo, 1.0);
    QVERIFY(BillNumberExists(1));
    QVERIFY(!BillNumberExists(2));
    QCOMPARE(ProposeNextBillNumber(), qint64(2));
    // A bill stored without lines still holds its number.
    addStoredBill(50, 502, 7, QStringLiteral("2024-06-01"), QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
    QCOMPARE(ProposeNextBillNumber(), qint64(8));
    // A number another user took meanwhile is replaced by the next one.
    b.from = b.to = d("2024-05-01");
    // The one day picks up receipt 1007 and lies outside the April bill just saved, so the save is
    // not refused for its period and the test reaches the numbering.
    b.lines = BuildCommissionList(501, b.from, b.to);
    b.vchNo = 7;
    QCOMPARE(SaveSalesmanBill(b).vchNo, 8.0);
    // Numbers stored beyond twelve digits (by an earlier version) never drive
    // the series, and a number of sixteen or twenty nines is refused at save.
    testing::breaksOnPurpose(*m_company,
        {testing::voucherRow(booksaudit::Rule::NumberNotWhole, 51), testing::voucherRow(booksaudit::Rule::NumberNotWhole, 52)},
        QStringLiteral("bills numbered beyond twelve digits by an earlier version"));
    addStoredBill(51, 502, 9999999999999999.0, QStringLiteral("2024-06-01"), QStringLiteral("2023-01-01"),
        QStringLiteral("2023-01-31"));
    addStoredBill(52, 502, 1e20, QStringLiteral("2024-06-01"), QStringLiteral("2023-02-01"),
        QStringLiteral("2023-02-28"));
    // The highest ordinary number is 8, so 9 follows although the two rows above hold far larger
    // ones.
    QCOMPARE(ProposeNextBillNumber(), qint64(9));
    b.from = d("2024-06-01");
    b.to = d("2024-06-30");
    b.lines = BuildCommissionList(501, b.from, b.to);
    // A double cannot hold sixteen nines; the literal becomes 10000000000000000, and the twenty
    // nines become 1e20. Both are the very values stored above, and the save must throw instead of
    // moving to the next free number as it did for 7.
    for (double typed : {9999999999999999.0, 99999999999999999999.0}) {
        b.vchNo = typed;
        QVERIFY_THROWS_EXCEPTION(numbering::NumberOutOfRange, SaveSalesmanBill(b));
    }
    // The refused saves must not use up a number.
    QCOMPARE(ProposeNextBillNumber(), qint64(9));
}

void TestSalesmanBill::roundTrip()
{
    commissionFixture(*m_company);
    SalesmanBill b = aprilBill();
    // The stored sums come from the six April receipts: installments 5000, receipts 500 + 1000 +
    // 250 + 1000 + 100 + 400 = 3250, hire charges 100 + 150 + 50 = 300 and commission 14.50.
    const SavedBill saved = SaveSalesmanBill(b);
    QSqlQuery v = db::exec(C,
        QStringLiteral("SELECT TransactionType, VchNo, Date, OD1, OD2, LongNarration, TotalQty, ON3, ON4, TotalAmount, "
                       "AccountID, AccountName, SessionID FROM Voucher WHERE VoucherID = ?"),
        {saved.voucherId});
    QVERIFY(v.next());
    QCOMPARE(v.value(0).toString(), kSalesmanBill);
    QCOMPARE(v.value(3).toString(), QStringLiteral("2024-04-01"));
    QCOMPARE(v.value(4).toString(), QStringLiteral("2024-04-30"));
    QCOMPARE(v.value(6).toString(), QStringLiteral("5000"));
    QCOMPARE(v.value(7).toDouble(), 3250.0);
    QCOMPARE(v.value(8).toDouble(), 300.0);
    QCOMPARE(v.value(9).toDouble(), 14.5);
    QCOMPARE(v.value(10).toLongLong(), qint64(501));
    QVERIFY(v.value(12).isNull());
    // The lines are numbered from 1 in ON1, in the order of the list; the column holds them as
    // real numbers, hence "1.0".
    QCOMPARE(db::scalar(C, QStringLiteral("SELECT group_concat(ON1) FROM [Transaction] WHERE VoucherID = ?"),
                 {saved.voucherId}).toString(),
        QStringLiteral("1.0,2.0,3.0,4.0,5.0,6.0"));

    // A side row put in by hand, so that the rewrite further down has something to clear away.
    db::exec(C, QStringLiteral("INSERT INTO BillSundryTransaction (VoucherID, BillSundryID) VALUES (?, 1)"),
        {saved.voucherId});
    std::optional<SalesmanBill> loaded = LoadSalesmanBill(saved.voucherId);
    QVERIFY(loaded);
    QCOMPARE(loaded->salesmanId, qint64(501));
    QCOMPARE(loaded->from, b.from);
    QCOMPARE(loaded->narration, b.narration);
    QCOMPARE(loaded->lines.size(), b.lines.size());
    // Stored numbers show plainly, the commission as "0.00".
    QCOMPARE(loaded->lines[0].cells(),
        (QStringList{"1001", "01-04-2024", "C100", "Hirer", "1", "2", "1000", "500", "100", "5", "5.00"}));
    QCOMPARE(UpdateBillTotals(loaded->lines).commission, 14.5);

    // Rewritten under its own VoucherID, its side rows replaced.
    SalesmanBill changed = *loaded;
    // Keeps receipts 1001 and 1002, so the commission falls to 5.00 + 7.50 = 12.50. The period
    // stays April: the bill's own stored row must not count as an overlap when it is saved again.
    changed.lines = b.lines.mid(0, 2);
    changed.salesmanName = QStringLiteral("Ramesh");
    QCOMPARE(SaveSalesmanBill(changed).voucherId, saved.voucherId);
    QCOMPARE(rows(QStringLiteral("[Transaction]"), saved.voucherId), 2);
    QCOMPARE(rows(QStringLiteral("BillSundryTransaction"), saved.voucherId), 0);
    // Two postings and not four: those of the first save are replaced, not added to.
    QCOMPARE(tranLines(saved.voucherId), (QStringList{"501 C 12.5", "14 D 12.5"}));
    QCOMPARE(rows(QStringLiteral("Voucher"), saved.voucherId), 1);

    // Deleting starts from the voucher record as it is stored now, after the rewrite. Lines and
    // postings have to go with the voucher, and a later load gives no bill.
    DeleteSalesmanBill(records::ReadVoucher(saved.voucherId));
    for (const QString& t : {QStringLiteral("Voucher"), QStringLiteral("[Transaction]"), QStringLiteral("Tran")})
        QCOMPARE(rows(t, saved.voucherId), 0);
    QVERIFY(!LoadSalesmanBill(saved.voucherId));
}

void TestSalesmanBill::postings_data()
{
    QTest::addColumn<QString>("commission");
    QTest::addColumn<QStringList>("tran");

    // The salesman is credited with his commission and account 14 debited with the same amount. A
    // negative commission swaps the sides and is posted as a positive amount; zero gives no
    // postings at all.
    QTest::newRow("positive") << "12.50" << QStringList{"501 C 12.5", "14 D 12.5"};
    QTest::newRow("negative") << "-3.25" << QStringList{"501 D 3.25", "14 C 3.25"};
    QTest::newRow("zero") << "0.00" << QStringList();
}

void TestSalesmanBill::postings()
{
    QFETCH(QString, commission);
    QFETCH(QStringList, tran);
    vfix::addSalesmanCase(100, QStringLiteral("C100"), 501, 5, 150, 200);
    // The line saved below refers to this receipt, which has to belong to 501 and lie in April or
    // the save would refuse the line as foreign.
    vfix::addInstallmentReceipt(1, 1, 100, QStringLiteral("C100"), 501, QStringLiteral("2024-04-10"), 2, 1000, 500);
    SalesmanBill b = aprilBill();
    CommissionLine l;
    l.receiptId = QStringLiteral("1");
    l.commission = commission;
    // Replaces the list aprilBill built, so that the commission can take any value, including a
    // negative one the fixture does not produce.
    b.lines = {l};
    const SavedBill saved = SaveSalesmanBill(b);
    QCOMPARE(tranLines(saved.voucherId), tran);
    // The bill keeps its line even when a zero commission leaves nothing to post.
    QCOMPARE(rows(QStringLiteral("[Transaction]"), saved.voucherId), 1);
}

void TestSalesmanBill::failedSaveWritesNothing()
{
    commissionFixture(*m_company);
    // Account 14 takes the other side of the commission, so without it the save cannot be
    // completed and must throw.
    db::exec(C, QStringLiteral("DELETE FROM Account WHERE AccountID = 14"));
    const int lines = db::scalar(C, QStringLiteral("SELECT COUNT(*) FROM Tran")).toInt();
    QVERIFY_THROWS_EXCEPTION(std::exception, SaveSalesmanBill(aprilBill()));
    QCOMPARE(db::scalar(C, QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType = 'Salesman Bill'")).toInt(), 0);
    QCOMPARE(db::scalar(C, QStringLiteral("SELECT COUNT(*) FROM [Transaction]")).toInt(), 0);
    // Tran is compared with its count before the save, not with zero, so postings that the fixture
    // may have made do not matter. A voucher or line left behind by the failed save would show in
    // the two checks above.
    QCOMPARE(db::scalar(C, QStringLiteral("SELECT COUNT(*) FROM Tran")).toInt(), lines);
}

void TestSalesmanBill::saveChecksTheListAgain_data()
{
    QTest::addColumn<qint64>("salesman");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<qint64>("otherBillOf"); // 0: no bill stored meanwhile by another user
    QTest::addColumn<QString>("otherFrom");
    QTest::addColumn<QString>("otherTo");
    QTest::addColumn<int>("refusal"); // -1: saved

    // The enum values are kept as int so that -1 can stand for a bill that was saved.
    const int billed = int(BillRefused::Reason::PeriodBilled);
    const int foreign = int(BillRefused::Reason::ForeignLines);
    QTest::newRow("as built") << qint64(501) << "2024-04-01" << "2024-04-30" << qint64(0) << "" << "" << -1;
    QTest::newRow("list of another salesman")
        << qint64(502) << "2024-04-01" << "2024-04-30" << qint64(0) << "" << "" << foreign;
    // Ending on 15 April leaves receipts 1002, 1004, 1005 and 1006 of the built list outside the
    // period; starting on 2 April, as in the next row, leaves out 1001.
    QTest::newRow("end moved before a receipt")
        << qint64(501) << "2024-04-01" << "2024-04-15" << qint64(0) << "" << "" << foreign;
    QTest::newRow("start moved past a receipt")
        << qint64(501) << "2024-04-02" << "2024-04-30" << qint64(0) << "" << "" << foreign;
    // The other bill begins on 30 April, so the one shared day is enough to refuse the save.
    QTest::newRow("last day billed meanwhile")
        << qint64(501) << "2024-04-01" << "2024-04-30" << qint64(501) << "2024-04-30" << "2024-05-31" << billed;
    QTest::newRow("period enclosed by a bill stored meanwhile")
        << qint64(501) << "2024-04-01" << "2024-04-30" << qint64(501) << "2024-03-01" << "2024-05-31" << billed;
    QTest::newRow("another salesman's bill meanwhile")
        << qint64(501) << "2024-04-01" << "2024-04-30" << qint64(502) << "2024-04-01" << "2024-04-30" << -1;
}

void TestSalesmanBill::saveChecksTheListAgain()
{
    QFETCH(qint64, salesman);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(qint64, otherBillOf);
    QFETCH(QString, otherFrom);
    QFETCH(QString, otherTo);
    QFETCH(int, refusal);
    commissionFixture(*m_company);
    // The list as "&OK" built it for salesman 501 over April ...
    SalesmanBill b = aprilBill();
    // Guards the rows that follow: with an empty list there would be no foreign lines to refuse.
    QCOMPARE(b.lines.size(), 6);
    if (otherBillOf != 0)
        addStoredBill(50, otherBillOf, 9, QStringLiteral("2024-06-01"), otherFrom, otherTo);
    // ... saved with the salesman and dates the window shows at Save.
    b.salesmanId = salesman;
    // Only the salesman and the dates change; the lines stay as built. This mismatch is what the
    // save has to notice.
    b.from = d(from);
    b.to = d(to);
    const QString bills = QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType = 'Salesman Bill'");
    // Counted after the other bill has been stored, so a successful save adds exactly one.
    const int before = db::scalar(C, bills).toInt();
    const int lines = db::scalar(C, QStringLiteral("SELECT COUNT(*) FROM Tran")).toInt();
    int refused = -1;
    QString text;
    // Only BillRefused is caught, so an error of another kind is not mistaken for a refusal.
    try {
        SaveSalesmanBill(b);
    } catch (const BillRefused& e) {
        refused = int(e.reason());
        text = e.text();
    }
    QCOMPARE(refused, refusal);
    if (refusal == -1) {
        QCOMPARE(db::scalar(C, bills).toInt(), before + 1);
        return;
    }
    // The number 9 and the date belong to the bill stored meanwhile, not to the one being saved.
    if (refusal == int(BillRefused::Reason::PeriodBilled))
        QVERIFY(text.startsWith(QStringLiteral("Bill No.:  9 Dated: 01-06-2024")));
    else
        QCOMPARE(text, ForeignLinesMessage());
    QCOMPARE(db::scalar(C, bills).toInt(), before);
    QCOMPARE(db::scalar(C, QStringLiteral("SELECT COUNT(*) FROM [Transaction]")).toInt(), 0);
    QCOMPARE(db::scalar(C, QStringLiteral("SELECT COUNT(*) FROM Tran")).toInt(), lines);
}

void TestSalesmanBill::browse_data()
{
    QTest::addColumn<qint64>("current");
    QTest::addColumn<int>("button");
    QTest::addColumn<qint64>("found"); // 0: none

    // Bills 10 (5 April), 20 (1 April), 30 (3 April).
    QTest::newRow("empty, first") << qint64(0) << int(Browse::First) << qint64(20);
    QTest::newRow("empty, next") << qint64(0) << int(Browse::Next) << qint64(20);
    QTest::newRow("empty, previous") << qint64(0) << int(Browse::Previous) << qint64(10);
    QTest::newRow("empty, last") << qint64(0) << int(Browse::Last) << qint64(10);
    // With a bill open, the expected results fit a choice by key first and date second. Before 30
    // come keys 10 and 20, of which 10 has the latest date and 20 the earliest. After 10 come 20
    // and 30, of which 20 has the earliest date and 30 the latest.
    QTest::newRow("30, previous") << qint64(30) << int(Browse::Previous) << qint64(10);
    QTest::newRow("30, first") << qint64(30) << int(Browse::First) << qint64(20);
    QTest::newRow("10, next") << qint64(10) << int(Browse::Next) << qint64(20);
    QTest::newRow("10, last") << qint64(10) << int(Browse::Last) << qint64(30);
    QTest::newRow("30, next") << qint64(30) << int(Browse::Next) << qint64(0);
}

void TestSalesmanBill::browse()
{
    QFETCH(qint64, current);
    QFETCH(int, button);
    QFETCH(qint64, found);
    addStoredBill(10, 501, 1, QStringLiteral("2024-04-05"), QString(), QString());
    addStoredBill(20, 501, 2, QStringLiteral("2024-04-01"), QString(), QString());
    addStoredBill(30, 501, 3, QStringLiteral("2024-04-03"), QString(), QString());
    // A voucher of another type with the highest key and a date between the bills. Next from bill
    // 30 would land on it if the type were not checked.
    vfix::addVoucher(40, QStringLiteral("Payment"), 1, QStringLiteral("2024-04-02"));
    QCOMPARE(BrowseBill(Browse(button), current).value_or(0), found);
}

void TestSalesmanBill::financialYear_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("refused");
    // The year runs from 1 April 2024 to 31 March 2025 with both ends allowed; the rows stand on
    // each end and one day beyond it.
    QTest::newRow("first day") << "2024-04-01" << false;
    QTest::newRow("last day") << "2025-03-31" << false;
    QTest::newRow("day before") << "2024-03-31" << true;
    QTest::newRow("day after") << "2025-04-01" << true;
}

void TestSalesmanBill::financialYear()
{
    QFETCH(QString, date);
    QFETCH(bool, refused);
    const QString text = FinancialYearRefusal(d(date));
    QCOMPARE(!text.isEmpty(), refused);
    if (refused)
        QCOMPARE(text, QStringLiteral("The selected Date does not fall within current Financial Year Limits.\r"
                                      "Date must be within 01-04-2024 and 31-03-2025"));
}

void TestSalesmanBill::printedRows()
{
    commissionFixture(*m_company);
    // An opening balance of 100 on the credit side. It prints as -100.00, and with the commission
    // of 14.50 the closing balance is 114.50 Cr.
    db::exec(C, QStringLiteral("UPDATE Account SET City = 'Pune', OpBal = 100, DC = 'C' WHERE AccountID = 501"));
    db::exec(C, QStringLiteral("INSERT INTO Company (CompanyName, DealsIn) VALUES ('Acme', 'Vehicles')"));
    SalesmanBill b = aprilBill();
    b.lines = b.lines.mid(0, 3); // commission 14.50
    const QList<printing::Row> rows = SalesmanBillPrintRows(b);
    QCOMPARE(rows.size(), 3);
    // Name, city, period, totals and company details repeat on every row, while N2, T14 and T23
    // belong to the single line.
    for (int i = 0; i < 3; ++i) {
        const printing::Row& r = rows[i];
        QCOMPARE(r.value(QStringLiteral("N2")).toInt(), i + 1);
        QCOMPARE(r.value(QStringLiteral("T1")).toString(), QStringLiteral("Ramesh"));
        QCOMPARE(r.value(QStringLiteral("T4")).toString(), QStringLiteral("Pune"));
        QCOMPARE(r.value(QStringLiteral("T31")).toString(), QStringLiteral("01-04-2024 TO 30-04-2024"));
        QCOMPARE(r.value(QStringLiteral("T30")).toString(), QStringLiteral("14.50"));
        QCOMPARE(r.value(QStringLiteral("T35")).toString(), QStringLiteral("-100.00"));
        QCOMPARE(r.value(QStringLiteral("N10")).toDouble(), -100.0);
        QCOMPARE(r.value(QStringLiteral("M9")).toString(), QStringLiteral("114.50 Cr."));
        QCOMPARE(r.value(QStringLiteral("M7")).toString().endsWith(QStringLiteral("ONLY")), true);
        QCOMPARE(r.value(QStringLiteral("c1")).toString(), QStringLiteral("Acme"));
        QCOMPARE(r.value(QStringLiteral("C13")).toString(), QStringLiteral("Vehicles"));
        QCOMPARE(r.value(QStringLiteral("T14")).toString(), b.lines[i].date);
        QCOMPARE(r.value(QStringLiteral("T23")).toString(), b.lines[i].commission);
    }
    // The cash account prints no address block.
    b.salesmanId = kCashAccount;
    QVERIFY(SalesmanBillPrintRows(b).value(0).value(QStringLiteral("T1")).toString().isEmpty());
    QVERIFY(FillSalesmanBillPrinting(b));
    // One Printing row for each bill line, held in the companies database and not in that of the
    // company. The report below is built after this step, from a request that names only the
    // layout.
    QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Printing")).toInt(), 3);
    // The printed bill shows its lines, totals and words.
    printing::ReportRequest request;
    request.file = kBillLayout;
    const report::Document doc = printing::buildReport(request);
    QCOMPARE(doc.pages.size(), 1);
    const QString page = doc.pageTexts(0).join(QLatin1Char('|'));
    for (const QString& text : {QStringLiteral("SALESMAN BILL"), QStringLiteral("Acme"),
             QStringLiteral("01-04-2024 TO 30-04-2024"), QStringLiteral("C101"), QStringLiteral("7.50"),
             QStringLiteral("14.50"), QStringLiteral("ONLY")})
        QVERIFY2(page.contains(text), qPrintable(text));
    // A bill without lines has nothing to print, and the false result tells the caller so.
    b.lines.clear();
    QVERIFY(!FillSalesmanBillPrinting(b));
}

QTEST_MAIN(TestSalesmanBill)
#include "tst_salesmanbill.moc"
