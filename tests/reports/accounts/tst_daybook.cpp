// The day book and the voucher registers over a small book of five vouchers.
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/FigureSupport.h"
#include "reports/accounts/AccountReportFixtures.h"

#include "platform/Database.h"
#include "platform/report/Painter.h"
#include "reports/ReportLibrary.h"
#include "reports/accounts/DayBook.h"
#include "reports/accounts/VoucherRegister.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace fixture;
using namespace accountreports;

namespace {
// The same texts serve twice, as the names stored in the books and as the cells expected back from
// the lists, so a name changed here changes both sides of a comparison together. The search rows
// in search_data spell Rent and ravi out again and would have to follow by hand.
const QString kCash = QStringLiteral("Cash");
const QString kBank = QStringLiteral("State Bank");
const QString kRent = QStringLiteral("Rent");
const QString kRavi = QStringLiteral("Ravi Traders");
const QString kSales = QStringLiteral("Sales");

// Period 01-05-2024 to 03-05-2024:
// 1 Payment 01-05: Dr Rent 1500.50, Cr Cash 1500.50
// 2 Combined Payment 01-05: Dr Ravi 700, Dr Rent 300, Cr Cash 1000 (credit stored last)
// 3 Journal 02-05: Dr Ravi 1, Cr Sales 1
// 4 Receipt 03-05: Dr Cash 0.375, Dr Bank 0.375, Cr Ravi 0.75
// 5 Payment 30-04 (before the period): Dr Rent 50, Cr Cash 50
void books()
{
    // Opening balances are 0.0, so the vouchers alone make the totals the audit reports. Cash is
    // not created here, although the lines below post to it as account 1.
    for (const auto& [id, group, name] : {std::tuple{101, 18, kRent}, std::tuple{102, 16, kRavi},
             std::tuple{103, 23, kSales}, std::tuple{104, 12, kBank}})
        account(id, group, 0.0, QStringLiteral("D"), name);
    // The first account is the debit and the second the credit, here Rent 1500.50 against Cash
    // 1500.50. Vouchers of more than two lines are built with voucher() and one line() for each
    // posting, and the order of those calls is the stored order that the tests rely on.
    simpleVoucher(1, "2024-05-01", QStringLiteral("Payment"), 101, kRent, 1, kCash, 1500.50, QStringLiteral("rent of May"));
    voucher(2, QStringLiteral("Combined Payment"), "2024-05-01", {{QStringLiteral("LongNarration"), QStringLiteral("two bills")}});
    line(2, "2024-05-01", QStringLiteral("Combined Payment"), 102, kRavi, "D", 700.0);
    line(2, "2024-05-01", QStringLiteral("Combined Payment"), 101, kRent, "D", 300.0);
    line(2, "2024-05-01", QStringLiteral("Combined Payment"), 1, kCash, "C", 1000.0);
    simpleVoucher(3, "2024-05-02", QStringLiteral("Journal"), 102, kRavi, 103, kSales, 1.0);
    voucher(4, QStringLiteral("Receipt"), "2024-05-03");
    // 0.375 is exact in binary, so it is a true half of a paisa and rounds to 0.38. Two such
    // debits show 0.76 against a credit of 0.75, and that difference of 0.01 runs through the
    // expected totals and audit texts of this suite.
    line(4, "2024-05-03", QStringLiteral("Receipt"), 1, kCash, "D", 0.375);
    line(4, "2024-05-03", QStringLiteral("Receipt"), 104, kBank, "D", 0.375);
    line(4, "2024-05-03", QStringLiteral("Receipt"), 102, kRavi, "C", 0.75);
    // Dated the day before period() begins, so it must stay out of the day book lists, while the
    // registers asked from 01-04-2024 have to show it.
    simpleVoucher(5, "2024-04-30", QStringLiteral("Payment"), 101, kRent, 1, kCash, 50.0);
}

// The vouchers of the rows, each once, in list order.
QList<int> vouchersOf(const Rows& rows)
{
    // Neighbouring rows alone are compared: keys 5, 5, 1, 5 give 5, 1, 5. A list that tears a
    // voucher's lines apart therefore yields an extra number and fails the comparison instead of
    // passing unnoticed.
    QList<int> ids;
    for (const QStringList& r : rows)
        if (ids.isEmpty() || ids.last() != r.value(0).toInt())
            ids << r.value(0).toInt();
    return ids;
}

// Sets the two dates and leaves the field, text, operator and amount at their defaults, which list
// the period unfiltered. Both end dates belong to the period: voucher 1 lies on the first and
// voucher 4 on the last.
DayBookSearch period()
{
    DayBookSearch s;
    s.from = date("2024-05-01");
    s.to = date("2024-05-03");
    return s;
}
} // namespace

// Each test, and each data row of a test, gets its own temporary company holding the five
// vouchers, so vouchers added by one test cannot reach another. The tests build a list, compare
// its cells and totals as text, and for the printouts write the rows to a work table and read them
// back.
class TestDayBook : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        // Declares the rule breaks that the books of the various tests cause. The total texts
        // belong to different tests, so they cannot all occur at once. The plain books give debits
        // 1500.50 + 1000 + 1 + 0.76 + 50 = 2552.26. The voucher with a Null debit adds a credit of
        // 5, giving 2557.25, and the contra voucher of 1234.50 gives 3786.76. Anyone who changes
        // an amount in books() or in those tests has to work these texts out again.
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::WholePaise, 4),
            testing::voucherRow(booksaudit::Rule::LineBalance, 4),
            testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 2552.26 and credits 2552.25 differ by 0.01")),
            testing::voucherRow(booksaudit::Rule::LineBalance, 9),
            testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 2552.26 and credits 2557.25 differ by -4.99")),
            testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 7531952.26 and credits 7531952.25 differ by 0.01")),
            testing::voucherRow(booksaudit::Rule::LineBalance, 22),
            testing::voucherRow(booksaudit::Rule::LineBalance, 24),
            testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 2595.26 and credits 2599.25 differ by -3.99")),
            testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 2600.26 and credits 2604.25 differ by -3.99")),
            testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 3786.76 and credits 3786.75 differ by 0.01"))},
            QStringLiteral("the receipt's lines of half a paisa, whose totals are taken on the rounded amounts"));
        // Comes after the company is made, since the inserts need its database.
        books();
    }
    // Qt Test calls this after a failed comparison too, so the next row starts without the old
    // company.
    void cleanup() { m_company.reset(); }

    void search_data();
    void search();
    void firstRowCellsAndOrder();
    void totalsOfRoundedAmounts();
    void totalsInWholePaiseAtLargeAmounts();
    void nullAmountLeavesItsTotalEmpty();
    void unknownFieldIsRefused();
    void printRows();
    void linesHeldCompactly();
    void orderAsTheLinesTableSorts_data();
    void orderAsTheLinesTableSorts();
    void voucherOnTwoDatesAtThePartsSeam_data();
    void voucherOnTwoDatesAtThePartsSeam();

    void registerType_data();
    void registerType();
    void registerLines();
    void registerAmounts();
    void registerSearch();
    void registerPrintRows();
    void registerPrintTotals_data();
    void registerPrintTotals();

private:
    // Made in init and dropped in cleanup; the tests reach its database through the fixture
    // helpers and db::CompanyDatabase, and use the pointer itself just to declare rule breaks.
    std::unique_ptr<testing::TempCompany> m_company;
};

// The op column holds the operator's number: 0 is =, 1 is >, 2 is <, 3 is >=, 4 is <= and 5 is <>.
// The last column names the vouchers expected, in list order.
void TestDayBook::search_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QList<int>>("vouchers");
    const QString name = QStringLiteral("AccountName");
    const QString type = QStringLiteral("TransactionType");
    QTest::newRow("no search: every line of the period") << name << "" << 0 << "" << QList<int>{1, 2, 3, 4};
    QTest::newRow("name: whole vouchers") << name << "Rent" << 0 << "" << QList<int>{1, 2};
    QTest::newRow("name: without regard to case") << name << "ravi" << 0 << "" << QList<int>{2, 3, 4};
    // The quote is part of the text searched for. No name begins with Ravi and a quote, so the
    // result is empty, and the statement must not fail on it.
    QTest::newRow("name: a quote is literal") << name << "Ravi'" << 0 << "" << QList<int>{};
    // The text is matched from the start of the value: Combined Payment contains Pay but does not
    // begin with it.
    QTest::newRow("type Pay: not Combined Payment") << type << "Pay" << 0 << "" << QList<int>{1};
    QTest::newRow("type Comb") << type << "Comb" << 0 << "" << QList<int>{2};
    QTest::newRow("= 1500.50") << name << "" << 0 << "1500.50" << QList<int>{1};
    // Voucher 2 has a Rent line of 300 and a Cash line of 1000. Name and amount have to hold on
    // the same line, so the voucher is not found by combining the two.
    QTest::newRow("name and amount on two lines") << name << "Rent" << 0 << "1000" << QList<int>{};
    QTest::newRow("name and amount on one line") << name << "Rent" << 0 << "300" << QList<int>{2};
    // Voucher 2 qualifies by its Cash line of 1000; its Ravi line of exactly 700 would not be
    // enough.
    QTest::newRow("> 700") << name << "" << 1 << "700" << QList<int>{1, 2};
    // Voucher 3 is exactly 1 and stays out; the lines of voucher 4, 0.375 and 0.75, are below it.
    QTest::newRow("< 1") << name << "" << 2 << "1" << QList<int>{4};
    QTest::newRow(">= 1000") << name << "" << 3 << "1000" << QList<int>{1, 2};
    QTest::newRow("<= 1") << name << "" << 4 << "1" << QList<int>{3, 4};
    // Voucher 1 has one Rent line, of exactly 1500.50, so it drops out; voucher 2 remains through
    // its Rent line of 300.
    QTest::newRow("<> 1500.5 on Rent") << name << "Rent" << 5 << "1500.5" << QList<int>{2};
    // Reading the number stops at the comma, so this searches for 1 and finds voucher 3, not the
    // payment of 1500.50.
    QTest::newRow("1,500 reads 1") << name << "" << 0 << "1,500" << QList<int>{3};
    // A text without a leading number counts as 0. Every amount in the period is above 0, so all
    // four vouchers appear here, and with = in the next row none does.
    QTest::newRow("abc reads 0") << name << "" << 1 << "abc" << QList<int>{1, 2, 3, 4};
    QTest::newRow("abc = 0") << name << "" << 0 << "abc" << QList<int>{};
    // An empty amount switches the amount search off, but a single blank is read as 0 and searches
    // for it. If the blank were trimmed first, all four vouchers would be listed.
    QTest::newRow("a blank is not empty") << name << "" << 0 << " " << QList<int>{};
    QTest::newRow("type and amount") << type << "Receipt" << 0 << "0.75" << QList<int>{4};
}

void TestDayBook::search()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, op);
    QFETCH(QString, amount);
    QFETCH(QList<int>, vouchers);
    DayBookSearch s = period();
    s.field = field;
    s.text = text;
    s.op = op;
    s.amount = amount;
    // Compares voucher numbers alone; the cells and the order of the lines within a voucher are
    // checked by firstRowCellsAndOrder.
    QCOMPARE(vouchersOf(BuildDayBook(s).rows.toRows()), vouchers);
}

void TestDayBook::firstRowCellsAndOrder()
{
    const Rows rows = BuildDayBook(period()).rows.toRows();
    // Vouchers 1 to 4 have 2, 3, 2 and 3 lines, which makes 10. Voucher 5 would make it 12.
    QCOMPARE(rows.size(), 10);
    // Voucher 1: credit line first; date, type, id and narration on it only.
    QCOMPARE(rows[0], (QStringList{"1", "01-05-2024", "Payment", "1", kCash, "", "1,500.50", "rent of May"}));
    QCOMPARE(rows[1], (QStringList{"1", "", "", "", kRent, "1,500.50", "", ""}));
    // Voucher 2: its credit line, stored last, comes first; debits in stored order.
    QCOMPARE(rows[2], (QStringList{"2", "01-05-2024", "Combined Payment", "2", kCash, "", "1,000.00", "two bills"}));
    QCOMPARE(rows[3], (QStringList{"2", "", "", "", kRavi, "700.00", "", ""}));
    QCOMPARE(rows[4], (QStringList{"2", "", "", "", kRent, "300.00", "", ""}));
    // Voucher 3 has no narration.
    QCOMPARE(rows[5].value(7), QString());
    // The columns and the cells are built separately, so their counts are compared: a column added
    // on one side alone would shift the texts under the wrong captions.
    QCOMPARE(DayBookColumns().size(), rows[0].size());
}

void TestDayBook::totalsOfRoundedAmounts()
{
    // 0.375 shows 0.38 twice: the debit total is 0.76, the credit total of 0.75 stays 0.75.
    DayBookSearch s = period();
    // One day that holds voucher 4 alone, so nothing but the half paise enters the totals.
    s.from = s.to = date("2024-05-03");
    const LineList list = BuildDayBook(s);
    // Row 0 is the credit line, so row 1 is the first debit, with its amount in cell 5.
    QCOMPARE(list.rows[1].value(5), QStringLiteral("0.38"));
    QCOMPARE(GroupedTotal(list.debit), QStringLiteral("0.76"));
    QCOMPARE(GroupedTotal(list.credit), QStringLiteral("0.75"));
    const LineList all = BuildDayBook(period());
    // 1500.50 + 700 + 300 + 1 + 0.76. Adding first and rounding last would give 2,502.25 on this
    // side as well.
    QCOMPARE(GroupedTotal(all.debit), QStringLiteral("2,502.26"));
    QCOMPARE(GroupedTotal(all.credit), QStringLiteral("2,502.25"));
    // A period without lines totals 0.00.
    s.from = s.to = date("2024-06-01");
    // An empty list still has a total of zero. An empty text is kept for a total that a Null
    // amount has made unknown, as nullAmountLeavesItsTotalEmpty shows.
    const LineList none = BuildDayBook(s);
    QVERIFY(none.rows.isEmpty());
    QCOMPARE(GroupedTotal(none.debit), QStringLiteral("0.00"));
}

void TestDayBook::totalsInWholePaiseAtLargeAmounts()
{
    // 999,999,999,999.99 and 93 lines of 0.07 on each side: added as
    // binary fractions the total comes to 1,000,000,000,006.4949..., shown
    // 6.49; in whole paise it is 6.50.
    testing::breaksOnPurpose(*m_company,
        {testing::textRow(booksaudit::Rule::TrialBalance,
            QStringLiteral("the lines' debits 1000000002558.76 and credits 1000000002558.75 differ by 0.01"))},
        QStringLiteral("the receipt's lines of half a paisa beside the large vouchers"));
    // 93 times 0.07 is 6.51, and with the .99 of this voucher the paise come to 6.50 past the
    // round figure. Doubles of this size lie about 0.00012 apart, so each 0.07 added loses about
    // 0.00005; after 93 additions about 0.005 is gone, just enough to tip the rounding.
    simpleVoucher(10, "2024-06-01", QStringLiteral("Payment"), 101, kRent, 1, kCash, 999999999999.99);
    for (int id = 11; id < 11 + 93; ++id)
        simpleVoucher(id, "2024-06-01", QStringLiteral("Payment"), 101, kRent, 1, kCash, 0.07);
    DayBookSearch s = period();
    // The large vouchers stand alone on this day, so the receipt's halves do not disturb the
    // expected total.
    s.from = s.to = date("2024-06-01");
    const LineList list = BuildDayBook(s);
    QCOMPARE(GroupedTotal(list.debit), QStringLiteral("1,000,000,000,006.50"));
    QCOMPARE(GroupedTotal(list.credit), QStringLiteral("1,000,000,000,006.50"));
}

void TestDayBook::nullAmountLeavesItsTotalEmpty()
{
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAmount, 9)}, QStringLiteral("a line without an amount"));
    voucher(9, QStringLiteral("Journal"), "2024-05-02");
    // An empty QVariant stores Null in Amount, which is not the same as an amount of 0.
    line(9, "2024-05-02", QStringLiteral("Journal"), 101, kRent, "D", QVariant());
    line(9, "2024-05-02", QStringLiteral("Journal"), 103, kSales, "C", 5.0);
    const LineList list = BuildDayBook(period());
    const QList<int> ids = vouchersOf(list.rows.toRows());
    // Checked first, because a voucher dropped from the list would also keep its amount out of the
    // total.
    QVERIFY(ids.contains(9));
    // One Null debit makes the whole debit total unknown, so it shows empty and not as the sum of
    // the remaining debits. The credit side is reckoned apart: 2,502.25 + 5.00 = 2,507.25.
    QCOMPARE(GroupedTotal(list.debit), QString());
    QCOMPARE(GroupedTotal(list.credit), QStringLiteral("2,507.25"));
    for (const QStringList& r : list.rows)
        if (r.value(0) == QLatin1String("9") && r.value(4) == kRent)
            QCOMPARE(r.value(5), QString());
}

void TestDayBook::unknownFieldIsRefused()
{
    DayBookSearch s = period();
    // A field outside the known ones has to end in an exception before its text can become part of
    // a statement.
    s.field = QStringLiteral("Amount; DROP TABLE Tran");
    QVERIFY_THROWS_EXCEPTION(std::exception, BuildDayBook(s));
    // Set back to a valid field, so that the exception expected next can come from the operator
    // alone. The operators end at 5.
    s.field = QStringLiteral("AccountName");
    s.op = 6;
    QVERIFY_THROWS_EXCEPTION(std::exception, BuildDayBook(s));
}

void TestDayBook::printRows()
{
    // Called before the print job is written, since C1 is compared with the company's name below.
    company();
    const LineList list = BuildDayBook(period());
    // The job takes the totals as finished texts, so the printout shows the same figures as the
    // list.
    const printing::PrintJob job = DayBookPrint(list.rows, date("2024-05-01"), date("2024-05-03"),
        GroupedTotal(list.debit), GroupedTotal(list.credit));
    QVERIFY(job.write());
    // Every row as the layout reads it: the heading, totals and company block
    // in each.
    const report::DataSet q = printing::readRows(db::CompanyDatabase, printing::kDayBookTable);
    const auto value = [&q](int row, const char* column) { return q.value(row, QLatin1String(column)); };
    // Declared outside the loop so that the number of rows compared can be checked afterwards.
    // With an empty table the loop would compare nothing and still pass.
    int n = 0;
    for (; n < q.rowCount(); ++n) {
        const QStringList& r = list.rows[n];
        QCOMPARE(value(n, "T16").toString(), QStringLiteral("01-05-2024"));
        QCOMPARE(value(n, "T17").toString(), QStringLiteral("03-05-2024"));
        QCOMPARE(value(n, "N1").toInt(), r[0].toInt());
        QCOMPARE(value(n, "T1").toString(), r[1]);
        QCOMPARE(value(n, "T2").toString(), r[2]);
        QCOMPARE(value(n, "T3").toString(), r[4]);
        QCOMPARE(value(n, "T4").toString(), r[5]);
        QCOMPARE(value(n, "T5").toString(), r[6]);
        QCOMPARE(value(n, "T6").toString(), r[7]);
        QCOMPARE(value(n, "T11").toString(), QStringLiteral("2,502.26"));
        QCOMPARE(value(n, "T12").toString(), QStringLiteral("2,502.25"));
        QCOMPARE(value(n, "C1").toString(), QStringLiteral("Acme Finance"));
    }
    QCOMPARE(n, list.rows.size());
    // With a single row, the repeated heading and totals would not be tested at all.
    QVERIFY(n > 1);
    // The table holds them in its first row only.
    QCOMPARE(db::scalar(db::CompanyDatabase,
                 QStringLiteral("SELECT count(*) FROM %1 WHERE T16 IS NOT NULL OR T11 IS NOT NULL OR C1 IS NOT NULL")
                     .arg(worktables::sqlName(printing::kDayBookTable)))
                 .toInt(),
        1);
}

void TestDayBook::orderAsTheLinesTableSorts_data()
{
    // longBooks adds one voucher a month earlier, text is a name search, and lanes above 0 also
    // builds the list through ListVoucherLines with that number of lanes.
    QTest::addColumn<bool>("longBooks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lanes");
    // The period is most of the books (the lines table read whole, in one
    // pass or in ranges over lanes, a line or two each) or a small part of
    // them (read through the date index); with a name search the lines come
    // through the voucher index.
    QTest::newRow("period is most of the books") << false << "" << 0;
    QTest::newRow("most of the books, over two lanes") << false << "" << 2;
    QTest::newRow("most of the books, over five lanes") << false << "" << 5;
    QTest::newRow("period is a small part") << true << "" << 0;
    QTest::newRow("most of the books, name search") << false << "Ravi" << 0;
    QTest::newRow("small part, name search") << true << "Ravi" << 0;
}

// The lines come by date, voucher, side and stored order whichever way they
// are read: a voucher's lines stored apart, a voucher of an earlier date
// stored later, sides that are Null or neither 'D' nor 'C', lines of one
// voucher on two dates, lines whose voucher row is missing, and values
// stored as another kind than their column's.
void TestDayBook::orderAsTheLinesTableSorts()
{
    QFETCH(bool, longBooks);
    QFETCH(QString, text);
    QFETCH(int, lanes);
    // These come on top of the breaks declared in init, whose totals already include this test:
    // debits grow by 10 + 20 + 4 + 3 + 6 = 43 to 2595.26, credits by 30 + 4 + 6 + 7 = 47 to
    // 2599.25. The lines of voucher 22 with side X, c or Null count on neither side.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAmount, 22),
        testing::voucherRow(booksaudit::Rule::LineAccount, 23),
        testing::voucherRow(booksaudit::Rule::LineAmount, 21),
        testing::voucherRow(booksaudit::Rule::LineAccount, 24),
        testing::voucherRow(booksaudit::Rule::LineAmount, 24),
        testing::voucherRow(booksaudit::Rule::LineName, 24)}, QStringLiteral("damaged lines, each read in its order"));
    // A single voucher is enough because it lies far back: the books then run from 01-04 to 03-05,
    // 33 days with the period as three of them, where before they began on 30-04. It adds 5 to
    // both totals, hence 2600.26 and 2604.25 in init.
    if (longBooks)
        simpleVoucher(6, "2024-04-01", QStringLiteral("Payment"), 101, kRent, 1, kCash, 5.0);
    voucher(20, QStringLiteral("Journal"), "2024-05-02", {{QStringLiteral("LongNarration"), QStringLiteral("twenty")}});
    voucher(21, QStringLiteral("Journal"), "2024-05-01", {{QStringLiteral("LongNarration"), QStringLiteral("twenty-one")}});
    voucher(22, QStringLiteral("Journal"), "2024-05-02", {{QStringLiteral("LongNarration"), QStringLiteral("twenty-two")}});
    // The lines are stored in the voucher order 20, 21, 20, 20, 21, and voucher 21 has the earlier
    // date. Reading in stored order would therefore mix the vouchers and put 20 ahead of 21.
    line(20, "2024-05-02", QStringLiteral("Journal"), 101, kRent, "D", 10.0);
    line(21, "2024-05-01", QStringLiteral("Journal"), 102, kRavi, "D", 4.0);
    line(20, "2024-05-02", QStringLiteral("Journal"), 1, kCash, "C", 30.0);
    line(20, "2024-05-02", QStringLiteral("Journal"), 102, kRavi, "D", 20.0);
    line(21, "2024-05-01", QStringLiteral("Journal"), 1, kCash, "C", 4.0);
    // SQLite puts Null before text and text before blobs, so the line without a side, stored last
    // of this voucher by the insert below, has to come first of its four.
    line(22, "2024-05-02", QStringLiteral("Journal"), 102, kRavi, "X", 1.0);
    line(22, "2024-05-02", QStringLiteral("Journal"), 101, kRent, "c", 2.0);
    line(22, "2024-05-02", QStringLiteral("Journal"), 1, kCash, "D", 3.0);
    // DC is left out of the columns, which leaves the side Null.
    exec(QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, Amount) "
                        "VALUES (22, '2024-05-02', 'Journal', 104, ?, 4.0)"),
        {kBank});
    line(23, "2024-05-03", QStringLiteral("Journal"), 102, kRavi, "D", 6.0); // no voucher row
    // Stored after the voucher's line of 03-05 but dated 01-05, so the list must show it earlier.
    // Having no voucher row, the lines still appear, with an empty narration.
    line(23, "2024-05-01", QStringLiteral("Journal"), 103, kSales, "C", 6.0);
    // Voucher 21 now has lines on 01-05 and 02-05 with vouchers 3 and 20 sorted between them, so
    // it begins anew on the second date and shows its date and narration again. The amount of 0.0
    // leaves the totals as they were.
    line(21, "2024-05-02", QStringLiteral("Journal"), 103, kSales, "C", 0.0);
    // Values of another kind than their column's: a blob name and side, a
    // Null type, a text amount, a number for a name.
    exec(QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) VALUES "
                        "(24, '2024-05-03', NULL, 104, x'4f646421', x'44', 'abc'), "
                        "(24, '2024-05-03', 'Journal', 101, 12, 'C', 7)"));

    DayBookSearch s = period();
    s.text = text;
    LineList list = BuildDayBook(s);
    if (lanes > 0) {
        // Lanes matter when the table is read whole. If the books no longer led to that reading,
        // the rows with lanes would prove nothing, so it is checked first.
        QVERIFY(figures::readsWholeTran(s.from, s.to));
        LineQuery query;
        query.from = s.from;
        query.to = s.to;
        // The same eight cells in the same order as a day book row, since the comparison below
        // reads them by position.
        query.cells = {LineCell::Key, LineCell::Date, LineCell::Type, LineCell::FirstKey, LineCell::Account,
            LineCell::Debit, LineCell::Credit, LineCell::Narration};
        LineList overLanes = ListVoucherLines(query, lanes);
        // Compared as unformatted values, so a difference that two printed decimals would hide
        // still fails.
        QCOMPARE(overLanes.debit.value(), list.debit.value());
        QCOMPARE(overLanes.credit.value(), list.credit.value());
        // The list made over lanes takes the place of the first one, so the row comparison below
        // is made on it.
        list = std::move(overLanes);
    }

    // The reference is plain SQL sorted by the database itself, so the expected order follows its
    // rules for Null, text and blob values without being written out here. The LEFT JOIN keeps the
    // lines of voucher 23, which has no voucher row.
    QString sql = QStringLiteral("SELECT t.VoucherID, t.AccountName, v.LongNarration, t.Date FROM Tran t "
                                 "LEFT JOIN Voucher v ON v.VoucherID = t.VoucherID WHERE t.Date BETWEEN ? AND ?");
    QVariantList values{QStringLiteral("2024-05-01"), QStringLiteral("2024-05-03")};
    if (!text.isEmpty()) {
        // The name selects vouchers, not lines: one line beginning with the text brings in all
        // lines of its voucher within the dates.
        sql += QStringLiteral(" AND t.VoucherID IN (SELECT VoucherID FROM Tran WHERE AccountName LIKE ?)");
        values << text + QLatin1Char('%');
    }
    // The rowid settles ties, as between the two debits of voucher 20, by stored order.
    QSqlQuery q = db::exec(db::CompanyDatabase, sql + QStringLiteral(" ORDER BY t.Date, t.VoucherID, t.DC, t.rowid"),
        values);
    qsizetype n = 0;
    // Starts empty, which no voucher number equals, so the first row counts as the first of a
    // voucher.
    QString previous;
    while (q.next()) {
        // Checked before the row is fetched, so a list that is too short fails here and is not
        // read past its end.
        QVERIFY(n < list.rows.size());
        const QStringList r = list.rows[n++];
        const bool first = r[0] != previous;
        previous = r[0];
        QCOMPARE(r[0], q.value(0).toString());
        QCOMPARE(r[4], q.value(1).toString());
        // Narration and date belong to the row where the voucher number changes; the rows after it
        // must have both empty.
        QCOMPARE(r[7], first ? q.value(2).toString() : QString());
        QCOMPARE(r[1], first ? date(qPrintable(q.value(3).toString())).toString(QStringLiteral("dd-MM-yyyy")) : QString());
    }
    QCOMPARE(n, list.rows.size());
    // Guards against comparing two nearly empty results. The period holds 24 lines, and the
    // vouchers with a name beginning with Ravi hold 20.
    QVERIFY(n > (text.isEmpty() ? 20 : 10));
}

// A long day book holds its lines in under 300 bytes each (a list of texts
// a line took well over a kilobyte): measured as the heap the built list
// keeps, after a first build has warmed the file's cache.
void TestDayBook::linesHeldCompactly()
{
#if !defined(__GLIBC__)
    QSKIP("needs the C library's heap figures");
#else
    {
        // One transaction around 3000 vouchers saves a commit for each insert. The block ends it
        // before anything is measured.
        db::Transaction t(db::CompanyDatabase);
        for (int v = 10; v < 3010; ++v) {
            const QString narration = QStringLiteral("Receipt of instalment %1 of case HP-%2").arg(v % 24).arg(v);
            voucher(v, QStringLiteral("Combined Payment"), "2024-05-02", {{QStringLiteral("LongNarration"), narration}});
            // 700.10 + v and 300.20 debit against 1000.30 + v credit, so each voucher balances.
            // The amounts and narrations differ from voucher to voucher, so the list cannot look
            // small by sharing a few repeated texts.
            line(v, "2024-05-02", QStringLiteral("Combined Payment"), 102, kRavi, "D", 700.10 + v);
            line(v, "2024-05-02", QStringLiteral("Combined Payment"), 101, kRent, "D", 300.20);
            line(v, "2024-05-02", QStringLiteral("Combined Payment"), 1, kCash, "C", 1000.30 + v);
        }
        t.commit();
    }
    // This first list is dropped at once and just its row count kept: 9000 lines here and 10 from
    // the small book.
    qsizetype lines = BuildDayBook(period()).rows.size();
    QVERIFY(lines > 9000);
    // Counts the bytes in use on the heap. The second reading is taken while the list is still
    // alive, so the difference is what the list keeps and not what building it used for a time.
    const size_t before = mallinfo2().uordblks;
    const LineList list = BuildDayBook(period());
    const size_t after = mallinfo2().uordblks;
    QCOMPARE(list.rows.size(), lines);
    const double perLine = double(after - before) / double(lines);
    qInfo("%.0f bytes a line", perLine);
    QVERIFY2(perLine < 300, qPrintable(QStringLiteral("%1 bytes a line").arg(perLine)));
    // The texts are made as they are asked for: voucher 10 follows the two
    // lines of voucher 3 on the 2nd.
    QCOMPARE(list.rows[7], (QStringList{"10", "02-05-2024", "Combined Payment", "10", kCash, "", "1,010.30",
                               "Receipt of instalment 10 of case HP-10"}));
    // Its two debits follow in stored order, Ravi in row 8 and Rent here. The narration stays on
    // the first row even when the texts are made on request.
    QCOMPARE(list.rows[9], (QStringList{"10", "", "", "", kRent, "300.20", "", ""}));
#endif
}

void TestDayBook::registerType_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("type");
    QTest::newRow("payment") << "PAYMENT REGISTER" << "Payment";
    QTest::newRow("receipt") << "RECEIPT REGISTER" << "Receipt";
    QTest::newRow("journal") << "JOURNAL REGISTER" << "Journal";
    QTest::newRow("contra") << "CONTRA REGISTER" << "Contra";
    QTest::newRow("debit note") << "DEBIT NOTE REGISTER" << "Debit Note";
    QTest::newRow("credit note") << "CREDIT NOTE REGISTER" << "Credit Note";
    QTest::newRow("combined payment") << "COMBINED PAYMENT REGISTER" << "Combined Payment";
    QTest::newRow("combined receipt") << "COMBINED RECEIPT REGISTER" << "Combined Receipt";
    // The title must match in full and in capitals. A title in mixed case, with a blank at its end
    // or empty gives no type.
    QTest::newRow("case matters") << "Payment Register" << "";
    QTest::newRow("whole caption") << "PAYMENT REGISTER " << "";
    QTest::newRow("empty") << "" << "";
}

void TestDayBook::registerType()
{
    QFETCH(QString, title);
    QFETCH(QString, type);
    // No type and an empty type both read as an empty text here, so the rows that expect "" cover
    // either.
    QCOMPARE(RegisterTranType(title).value_or(QString()), type);
}

void TestDayBook::registerLines()
{
    // A register row has six cells: voucher, date, account, debit, credit, narration. It lacks the
    // type and the second voucher number of a day book row, so debit and credit stand in cells 3
    // and 4, not 5 and 6.
    const Rows rows = BuildVoucherRegister(QStringLiteral("COMBINED PAYMENT REGISTER"), date("2024-04-01"),
        date("2024-05-31")).rows.toRows();
    // Date once, narration on each line, the credit line first.
    QCOMPARE(rows, (Rows{{"2", "01-05-2024", kCash, "", "1,000.00", "two bills"},
                       {"2", "", kRavi, "700.00", "", "two bills"}, {"2", "", kRent, "300.00", "", "two bills"}}));
    QCOMPARE(VoucherRegisterColumns().size(), rows[0].size());
    // Every session: the payment before the period of the day book is listed too.
    QCOMPARE(vouchersOf(BuildVoucherRegister(QStringLiteral("PAYMENT REGISTER"), date("2024-04-01"),
                 date("2024-05-31")).rows.toRows()),
        (QList<int>{5, 1}));
    // A title without a type of its own gives an empty list and not the vouchers of all types. The
    // payments just above come as 5, 1 because the order goes by date before number.
    QVERIFY(BuildVoucherRegister(QStringLiteral("SALE REGISTER"), date("2024-04-01"), date("2024-05-31")).rows.isEmpty());
}

void TestDayBook::registerAmounts()
{
    // The small book has no contra voucher, so these two lines are the whole register. The audit
    // total for it, 2552.26 + 1234.50 = 3786.76, is declared in init.
    simpleVoucher(7, "2024-05-02", QStringLiteral("Contra"), 104, kBank, 1, kCash, 1234.5);
    const LineList list =
        BuildVoucherRegister(QStringLiteral("CONTRA REGISTER"), date("2024-05-01"), date("2024-05-31"));
    QCOMPARE(list.rows.size(), 2);
    // The credit line comes first here too, so its amount is in cell 4 of row 0 and the debit in
    // cell 3 of row 1.
    QCOMPARE(list.rows[0].value(4), QStringLiteral("1,234.50"));
    QCOMPARE(list.rows[1].value(3), QStringLiteral("1,234.50"));
    QCOMPARE(GroupedTotal(list.debit), QStringLiteral("1,234.50"));
    QCOMPARE(GroupedTotal(list.credit), QStringLiteral("1,234.50"));
}

void TestDayBook::registerSearch()
{
    // The dates reach back to April, so both payments, 5 and 1, are there to be found or left out
    // by the text.
    const auto ids = [](const QString& text) {
        return vouchersOf(BuildVoucherRegister(QStringLiteral("PAYMENT REGISTER"), date("2024-04-01"),
            date("2024-05-31"), text).rows.toRows());
    };
    QCOMPARE(ids(QString()), (QList<int>{5, 1}));
    // Matches Rent from its start and without regard to case.
    QCOMPARE(ids(QStringLiteral("re")), (QList<int>{5, 1}));
    // Ravi occurs in a combined payment but in no plain one, so the name search must stay within
    // the register's type. The next check finds the same name under the combined title.
    QCOMPARE(ids(QStringLiteral("Ravi")), QList<int>{});
    QCOMPARE(vouchersOf(BuildVoucherRegister(QStringLiteral("COMBINED PAYMENT REGISTER"), date("2024-04-01"),
                 date("2024-05-31"), QStringLiteral("ravi")).rows.toRows()),
        QList<int>{2});
}

void TestDayBook::registerPrintRows()
{
    // As in printRows, the company has to be there before the rows are written, for the check of
    // C1.
    company();
    const LineRows rows = BuildVoucherRegister(QStringLiteral("COMBINED PAYMENT REGISTER"), date("2024-04-01"),
        date("2024-05-31")).rows;
    QVERIFY(VoucherRegisterPrint(rows, QStringLiteral("COMBINED PAYMENT REGISTER"), date("2024-04-01"),
        date("2024-05-31")).write());
    const report::DataSet q = printing::readRows(db::CompanyDatabase, printing::kVoucherRegisterTable);
    const auto value = [&q](int row, const char* column) { return q.value(row, QLatin1String(column)); };
    QStringList dates;
    int n = 0;
    for (; n < q.rowCount(); ++n) {
        // Title and period share one cell here, where the day book prints its two dates in T16 and
        // T17.
        QCOMPARE(value(n, "T16").toString(), QStringLiteral("COMBINED PAYMENT REGISTER FROM 01-04-2024 TO 31-05-2024"));
        QCOMPARE(value(n, "N1").toInt(), 2);
        dates << value(n, "T1").toString();
        // The day book prints the voucher type in T2. A register has one type throughout, named in
        // its title, and leaves the cell empty.
        QCOMPARE(value(n, "T2").toString(), QString());
        QCOMPARE(value(n, "T6").toString(), QStringLiteral("two bills"));
        QCOMPARE(value(n, "T11").toString(), QString()); // no totals
        QCOMPARE(value(n, "C1").toString(), QStringLiteral("Acme Finance"));
    }
    QCOMPARE(n, 3);
    // Collected over the rows and compared at once, which shows that the date stands on the
    // voucher's first row and nowhere else.
    QCOMPARE(dates, (QStringList{"01-05-2024", "", ""}));
}

void TestDayBook::registerPrintTotals_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("debit");
    QTest::addColumn<QString>("credit");
    // 1500.50 of 01-05 and 50.00 of 30-04, both within the dates asked for; the combined payment
    // has a register of its own.
    QTest::newRow("payments") << "PAYMENT REGISTER" << "1,550.50" << "1,550.50";
    QTest::newRow("combined payments") << "COMBINED PAYMENT REGISTER" << "1,000.00" << "1,000.00";
    // Two debits of 0.375 show as 0.38 each: the total adds them as shown.
    QTest::newRow("receipt of halves") << "RECEIPT REGISTER" << "0.76" << "0.75";
}

// The register's printout carries the totals of its debits and credits as
// the rows show them, as the window's total boxes show them.
void TestDayBook::registerPrintTotals()
{
    QFETCH(QString, title);
    QFETCH(QString, debit);
    QFETCH(QString, credit);
    const LineList list = BuildVoucherRegister(title, date("2024-04-01"), date("2024-05-31"));
    QCOMPARE(GroupedTotal(list.debit), debit);
    QCOMPARE(GroupedTotal(list.credit), credit);
    // The print takes the rows without totals, unlike the day book's, so T7 and T8 have to be
    // reckoned from the rows and may not drift from the list's own totals.
    QVERIFY(VoucherRegisterPrint(list.rows, title, date("2024-04-01"), date("2024-05-31")).write());
    const report::DataSet q = printing::readRows(db::CompanyDatabase, printing::kVoucherRegisterTable);
    int n = 0;
    for (; n < q.rowCount(); ++n) {
        QCOMPARE(q.value(n, QStringLiteral("T7")).toString(), debit);
        QCOMPARE(q.value(n, QStringLiteral("T8")).toString(), credit);
    }
    // Without this an empty table would pass the loop unchecked.
    QCOMPARE(n, int(list.rows.size()));
    // The report is built from the work table just written, so the write above must come first.
    const report::Document document = printing::buildReport({12, {}, {}});
    // The totals are looked for on the last page, where the list ends. A text has to match in
    // full, so 1,000.00 inside a longer text would not count.
    const QStringList texts = document.pageTexts(document.pages.size() - 1);
    QVERIFY2(texts.contains(QStringLiteral("Total")) && texts.contains(debit) && texts.contains(credit),
        qPrintable(texts.join('|')));
}

QTEST_MAIN(TestDayBook)
void TestDayBook::voucherOnTwoDatesAtThePartsSeam_data()
{
    // The list's lines are made in parts of 8192 runs of a voucher and date
    // on several threads: a voucher with lines on two dates, after this
    // many vouchers of one date, has its two runs in one part or across the
    // seam of two.
    QTest::addColumn<int>("before");
    // Counting runs from 0, the first part holds runs 0 to 8191. After 8190 vouchers the two runs
    // are numbers 8190 and 8191; with 8191 they are 8191 and 8192, one on each side of the seam;
    // with 8192 both fall into the second part.
    QTest::newRow("both runs end the first part") << 8190;
    QTest::newRow("its runs across the seam") << 8191;
    QTest::newRow("both runs begin the second part") << 8192;
}

void TestDayBook::voucherOnTwoDatesAtThePartsSeam()
{
    QFETCH(int, before);
    // Well above the numbers of the small book. The numbers rise without a gap, so the voucher
    // with two dates sorts last on 01-06 and first on 02-06, which makes its two runs neighbours.
    const qint64 first = 1000;
    const qint64 twoDates = first + before;
    const qint64 last = twoDates + 1;
    // The books' half paisa (see init) stays, on the larger totals.
    const double added = before * 1.10 + 2.20 + 3.30;
    // For 8190 vouchers 9009.00 + 2.20 + 3.30 = 9014.50 is added to either side, so the audit text
    // names 11566.76 and 11566.75.
    testing::breaksOnPurpose(*m_company,
        {testing::textRow(booksaudit::Rule::TrialBalance,
            QStringLiteral("the lines' debits %1 and credits %2 differ by 0.01")
                .arg(2552.26 + added, 0, 'f', 2)
                .arg(2552.25 + added, 0, 'f', 2))},
        QStringLiteral("the receipt's lines of half a paisa, on the larger totals"));
    {
        db::Transaction t(db::CompanyDatabase);
        for (qint64 id = first; id < twoDates; ++id) {
            voucher(id, QStringLiteral("Payment"), "2024-06-01");
            line(id, "2024-06-01", QStringLiteral("Payment"), 1, kCash, "C", 1.10);
            line(id, "2024-06-01", QStringLiteral("Payment"), 101, kRent, "D", 1.10);
        }
        voucher(twoDates, QStringLiteral("Journal"), "2024-06-01",
            {{QStringLiteral("LongNarration"), QStringLiteral("two dates")}});
        // The voucher balances as a whole, but its debit is on one date and its credit on the
        // next, which is what splits it into two runs.
        line(twoDates, "2024-06-01", QStringLiteral("Journal"), 101, kRent, "D", 2.20);
        line(twoDates, "2024-06-02", QStringLiteral("Journal"), 1, kCash, "C", 2.20);
        // A voucher after the split one shows that a proper first row is recognised again once the
        // voucher number changes.
        simpleVoucher(last, "2024-06-02", QStringLiteral("Payment"), 101, kRent, 1, kCash, 3.30, QStringLiteral("last"));
        t.commit();
    }
    DayBookSearch s;
    s.from = date("2024-06-01");
    s.to = date("2024-06-02");
    const LineList list = BuildDayBook(s);
    // Two lines for each voucher before, two of the split voucher and two of the last one.
    QCOMPARE(list.rows.size(), 2 * before + 4);
    QCOMPARE(list.rows.row(0), (QStringList{"1000", "01-06-2024", "Payment", "1000", kCash, "", "1.10", ""}));
    QCOMPARE(list.rows.row(2 * before - 1), (QStringList{QString::number(twoDates - 1), "", "", "", kRent, "1.10", "", ""}));
    const QString id = QString::number(twoDates);
    // On this date the voucher has its debit alone, so the debit is its first line and carries
    // date, type and narration, although credits lead elsewhere.
    QCOMPARE(list.rows.row(2 * before), (QStringList{id, "01-06-2024", "Journal", id, kRent, "2.20", "", "two dates"}));
    // Its line of the next date is no first line of a voucher.
    QCOMPARE(list.rows.row(2 * before + 1), (QStringList{id, "", "", "", kCash, "", "2.20", ""}));
    const QString lastId = QString::number(last);
    // The voucher number decides, not the date: this row shows 02-06-2024 because it opens a new
    // voucher, while the row before it has the same date and leaves it empty.
    QCOMPARE(list.rows.row(2 * before + 2), (QStringList{lastId, "02-06-2024", "Payment", lastId, kCash, "", "3.30", "last"}));
    // Added up one amount at a time in the same type as the list's totals, so parts joined from
    // several threads must give what a plain run through the lines gives.
    Figure total;
    for (int k = 0; k < before; ++k)
        total += 1.10;
    total += 2.20;
    total += 3.30;
    QCOMPARE(GroupedTotal(list.debit), GroupedTotal(total));
    QCOMPARE(GroupedTotal(list.credit), GroupedTotal(total));
}

#include "tst_daybook.moc"
