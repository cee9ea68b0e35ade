// The cash and bank book: rows, split vouchers, running and day balances,
// totals, its printout, and the account search of the cash and bank books.
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "reports/accounts/CashBookFixtures.h"

#include "data/Balances.h"
#include "reports/accounts/AccountSearch.h"
#include "reports/accounts/AccountStatement.h"
#include "reports/accounts/CashBook.h"
#include "data/WorkTables.h"
#include "reports/PrintingTables.h"
#include "reports/ReportLibrary.h"

#include "platform/Rounding.h"

#include <QtTest>
#include <memory>

using namespace cashfix;
using namespace accountreports;

namespace {
// Checks the cash book that BuildCashBook makes for one account and period: its rows, opening,
// totals and day balances, the table its printout is written to, and the search for cash and bank
// accounts. Each test gets a fresh company with the fixture's books, adds or changes lines where
// it needs to, and builds the book only afterwards, because the changes must be in the database
// first. Expected figures are either written out by hand or taken from GetAccountBalanceBefore and
// GetAccountBalanceAsOn, so the book is also held to agree with the account's own balances. Rows
// are compared by their visible cells in most places, with keys and day balances checked apart.
const QDate kApril1 = date("2024-04-01");
const QDate kApril30 = date("2024-04-30");

// The visible cells of a row: date, type, name, receipt, payment, balance, narration.
QStringList shown(const QStringList& row)
{
    // Takes the whole run of columns from CbDate to CbNarration, so it relies on these constants
    // staying in the order date, type, name, receipt, payment, balance, narration. A column added
    // between them would lengthen every list compared here.
    return row.mid(CbDate, CbNarration - CbDate + 1);
}
} // namespace

// Qt Test calls the private slots by name, and a slot ending in _data supplies the rows for the
// slot of the same name without the ending. Renaming one of a pair without the other leaves the
// test without its data.
class TestCashBook : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test and before every data row of a test, so an opening
    // balance changed or a voucher added for one row is gone in the next.
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        books();
    }
    void cleanup() { m_company.reset(); }

    void cashBookRows();
    void openingAndTotals_data();
    void openingAndTotals();
    void dayBalancesAndTotalsAgreeWithTheFigures_data();
    void dayBalancesAndTotalsAgreeWithTheFigures();
    void linesInStoredOrderWithinAVoucher();
    void voucherWithoutOtherLinesAndMissingVoucher();
    void nullAmountEmptiesTheBalance();
    void longBookRowByRow();
    void totalsInWholePaiseAtLargeAmounts_data();
    void totalsInWholePaiseAtLargeAmounts();
    void printedColumns();
    void searchFindsCashAndBankAtAnyDepth_data();
    void searchFindsCashAndBankAtAnyDepth();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

// The book starts from a debit opening of 1,000.00, and each row's balance is the one above plus
// its receipt or less its payment: 1,000.00 + 500.00 gives 1,500.00 Dr., and the three parties of
// the combined receipt take it on to 2,100.00.
void TestCashBook::cashBookRows()
{
    const CashBook book = BuildCashBook(Cash, kApril1, kApril30);
    const QList<QStringList> expected = {
        {"01-04-2024", "Receipt", "Asha", "500.00", "", "1,500.00 Dr.", ""},
        // The combined receipt: a row per party, date and type once.
        {"02-04-2024", "Combined Receipt", "Asha", "100.00", "", "1,600.00 Dr.", "bill 7"},
        {"", "", "Bala", "200.00", "", "1,800.00 Dr.", ""},
        {"", "", "Chand", "300.00", "", "2,100.00 Dr.", ""},
        // Two cash lines against one other line: each line its own amount.
        {"02-04-2024", "Journal", "Bala", "150.00", "", "2,250.00 Dr.", ""},
        {"", "", "Bala", "250.00", "", "2,500.00 Dr.", ""},
        // The other lines do not add up: one row with the line's own amount.
        {"03-04-2024", "Journal", "Asha", "", "100.00", "2,400.00 Dr.", ""},
        {"03-04-2024", "Debit Note", "Chand", "", "80.00", "2,320.00 Dr.", "short supply"},
        {"04-04-2024", "Installment Receipt", "Asha", "250.00", "", "2,570.00 Dr.", ""},
        {"05-04-2024", "Contra", "State Bank", "100.00", "", "2,670.00 Dr.", ""},
    };
    // The sizes are compared first because a failed QCOMPARE leaves the test, which keeps the loop
    // from indexing past the end of the shorter list.
    QCOMPARE(book.rows.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(shown(book.rows[i]), expected[i]);
    // Row 2 is Bala's line of the combined receipt, whose date and type are blank, so the key is
    // what still ties it to voucher 2.
    QCOMPARE(book.rows[2][CbKey], QStringLiteral("2")); // every row keeps its voucher
    QCOMPARE(book.opBal, QStringLiteral("1,000.00"));
    QCOMPARE(book.dc, QStringLiteral("Dr."));
    // The receipt total includes a debit opening: 1,000.00 plus receipts of 1,850.00. Less the
    // payments of 180.00 it gives the closing 2,670.00.
    QCOMPARE(book.totalReceipt, QStringLiteral("2,850.00"));
    QCOMPARE(book.totalPayment, QStringLiteral("180.00"));
    QCOMPARE(book.balance, QStringLiteral("2,670.00 Dr."));
}

// A debit opening is counted in the receipt total and a credit opening in the payment total, so
// receipts less payments is the closing balance in every row.
void TestCashBook::openingAndTotals_data()
{
    // Values are streamed in the order of the columns and must have the column's type, which is
    // why the opening is written 1000.0 and not 1000.
    QTest::addColumn<double>("opBal");
    QTest::addColumn<QString>("dc");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("expected"); // opBal, dc, receipt, payment, balance, first row's balance
    QTest::newRow("debit 1000 and a receipt of 500")
        << 1000.0 << "D" << kApril1 << kApril1
        << QStringList{"1,000.00", "Dr.", "1,500.00", "0.00", "1,500.00 Dr.", "1,500.00 Dr."};
    QTest::newRow("zero opening") << 0.0 << "D" << kApril1 << kApril1
                                  << QStringList{"0.00", "Dr.", "500.00", "0.00", "500.00 Dr.", "500.00 Dr."};
    // The credit of 700.00 joins the payments; 500.00 less 700.00 leaves 200.00 on the credit
    // side.
    QTest::newRow("credit opening") << 700.0 << "C" << kApril1 << kApril1
                                    << QStringList{"700.00", "Cr.", "500.00", "700.00", "200.00 Cr.", "200.00 Cr."};
    QTest::newRow("no lines, debit opening") << 1000.0 << "D" << date("2024-04-20") << kApril30
                                             << QStringList{"2,670.00", "Dr.", "2,670.00", "0.00", "2,670.00 Dr.", ""};
    // April's lines up to the 20th come to a net debit of 1,670.00, so an opening of -1,670.00
    // brings the balance to exactly zero, which is shown as Dr.
    QTest::newRow("no lines, zero opening") << -1670.0 << "D" << date("2024-04-20") << kApril30
                                            << QStringList{"0.00", "Dr.", "0.00", "0.00", "0.00 Dr.", ""};
    // With the dates reversed no line falls in the period. The opening is still that of the from
    // date, 30 April, so it already holds all of the earlier lines.
    QTest::newRow("reversed period") << 1000.0 << "D" << kApril30 << kApril1
                                     << QStringList{"2,670.00", "Dr.", "2,670.00", "0.00", "2,670.00 Dr.", ""};
}

void TestCashBook::openingAndTotals()
{
    QFETCH(double, opBal);
    QFETCH(QString, dc);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, expected);
    exec(QStringLiteral("UPDATE Account SET OpBal = ?, DC = ? WHERE AccountID = 1"), {opBal, dc});
    const CashBook book = BuildCashBook(Cash, from, to);
    // A period without lines has no first row to read, and an empty text stands for it in the
    // expected list.
    const QString firstBalance = book.rows.isEmpty() ? QString() : book.rows[0][CbBalance];
    QCOMPARE((QStringList{book.opBal, book.dc, book.totalReceipt, book.totalPayment, book.balance, firstBalance}),
        expected);
}

void TestCashBook::dayBalancesAndTotalsAgreeWithTheFigures_data()
{
    // The account constants are cast to qint64 in the rows below to match this column's type
    // exactly.
    QTest::addColumn<qint64>("account");
    QTest::addColumn<QDate>("from");
    QTest::newRow("cash, April") << qint64(Cash) << kApril1;
    QTest::newRow("cash, from the 3rd") << qint64(Cash) << date("2024-04-03");
    QTest::newRow("bank, overdrawn") << qint64(Bank) << kApril1;
    QTest::newRow("party with journals") << qint64(Bala) << kApril1;
}

// Every row carries the opening and closing of its whole day, not of the row. On 3 April both cash
// rows open at 2,500.00 and close at 2,320.00, though the running balance of the first is
// 2,400.00.
void TestCashBook::dayBalancesAndTotalsAgreeWithTheFigures()
{
    QFETCH(qint64, account);
    QFETCH(QDate, from);
    const CashBook book = BuildCashBook(account, from, kApril30);
    QVERIFY(!book.rows.isEmpty());
    QString day;
    for (const QStringList& r : book.rows) {
        // Only the first row of a voucher shows a date, so the last one seen is carried on to the
        // rows beneath it. This needs the first row of the book to be dated.
        if (!r[CbDate].isEmpty())
            day = r[CbDate];
        const QDate d = QDate::fromString(day, QStringLiteral("dd-MM-yyyy"));
        const double b = GetAccountBalanceBefore(account, d).value();
        const double k = GetAccountBalanceAsOn(account, d).value();
        const QString bText = rounding::formatGrouped(qAbs(b));
        // The figures are signed, debit positive. The amount goes without a sign into one of two
        // columns and the other stays empty; zero counts as debit, so it fills the Dr. column with
        // 0.00.
        QCOMPARE(r[CbDayOpenDr], b >= 0 ? bText : QString());
        QCOMPARE(r[CbDayOpenCr], b < 0 ? bText : QString());
        QCOMPARE(r[CbDayOpen], bText + (b < 0 ? " Cr." : " Dr."));
        QCOMPARE(r[CbDayCloseDr], k >= 0 ? rounding::formatGrouped(k) : QString());
        QCOMPARE(r[CbDayCloseCr], k < 0 ? rounding::formatGrouped(-k) : QString());
    }
    // The running balance ends at the figure of the last day, and so does the closing balance.
    const QString closing = rounding::formatBalance(GetAccountBalanceAsOn(account, kApril30).value());
    QCOMPARE(book.rows.last()[CbBalance], closing);
    QCOMPARE(book.balance, closing);
}

void TestCashBook::linesInStoredOrderWithinAVoucher()
{
    // The parties of a combined receipt posted against the order of their
    // accounts, and two cash lines of one journal against the order of their
    // amounts (with an amount inexact in binary): the rows keep stored order.
    const QString combined = QStringLiteral("Combined Receipt");
    voucher(40, combined, "2024-04-12");
    // One cash line of 3,579.30 is matched by two parties, 2,345.20 and 1,234.10, which add up to
    // it, so it becomes a row for each party.
    line(40, "2024-04-12", combined, Cash, kCash, "D", 3579.30);
    noted(40, "2024-04-12", combined, Chand, kChand, "C", 2345.20, QStringLiteral("first"));
    noted(40, "2024-04-12", combined, Asha, kAsha, "C", 1234.10, QString());
    voucher(41, QStringLiteral("Journal"), "2024-04-12");
    // Here the split is on the cash side: two cash lines face one line of Bala, and each gives a
    // row with its own amount and Bala's name.
    line(41, "2024-04-12", QStringLiteral("Journal"), Cash, kCash, "D", 2345.20);
    line(41, "2024-04-12", QStringLiteral("Journal"), Cash, kCash, "D", 1234.10);
    line(41, "2024-04-12", QStringLiteral("Journal"), Bala, kBala, "C", 3579.30);
    const CashBook book = BuildCashBook(Cash, date("2024-04-12"), date("2024-04-12"));
    const QList<QStringList> expected = {
        {"12-04-2024", "Combined Receipt", "Chand", "2,345.20", "", "5,015.20 Dr.", "first"},
        {"", "", "Asha", "1,234.10", "", "6,249.30 Dr.", ""},
        {"12-04-2024", "Journal", "Bala", "2,345.20", "", "8,594.50 Dr.", ""},
        {"", "", "Bala", "1,234.10", "", "9,828.60 Dr.", ""},
    };
    QCOMPARE(book.rows.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(shown(book.rows[i]), expected[i]);
    // The opening and four receipts: 2,670.00 + 2,345.20 + 1,234.10 + 2,345.20 + 1,234.10.
    QCOMPARE(book.totalReceipt, QStringLiteral("9,828.60")); // with the opening 2,670.00
}

void TestCashBook::voucherWithoutOtherLinesAndMissingVoucher()
{
    // A contra with only the cash line, and a voucher line whose Voucher row is gone.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAccount, 20),
        testing::voucherRow(booksaudit::Rule::LineAccount, 21),
        testing::voucherRow(booksaudit::Rule::LineBalance, 20),
        testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 3880.00 and credits 3840.00 differ by 40.00"))}, QStringLiteral("a one-sided voucher and lines whose voucher is gone"));
    // Neither 20 nor 21 is given a voucher() call. Voucher 20 also has no credit line, which makes
    // the 40.00 by which the debits exceed the credits in the declared trial balance difference.
    line(20, "2024-04-10", QStringLiteral("Contra"), Cash, kCash, "D", 40.0);
    line(21, "2024-04-10", QStringLiteral("Debit Note"), Cash, kCash, "D", 60.0);
    line(21, "2024-04-10", QStringLiteral("Debit Note"), Asha, kAsha, "C", 60.0);
    const CashBook book = BuildCashBook(Cash, date("2024-04-10"), date("2024-04-10"));
    QCOMPARE(book.rows.size(), 2);
    // With no other line there is no name to show, yet the amount still counts: 2,670.00 + 40.00.
    // The type appears although no voucher row was added.
    QCOMPARE(shown(book.rows[0]), (QStringList{"10-04-2024", "Contra", "", "40.00", "", "2,710.00 Dr.", ""}));
    QCOMPARE(shown(book.rows[1]), (QStringList{"10-04-2024", "Debit Note", "Asha", "60.00", "", "2,770.00 Dr.", ""}));
    QCOMPARE(book.totalReceipt, QStringLiteral("2,770.00"));
}

// An amount that is null is unknown rather than zero, and the running balance stays empty from
// that row on. The later receipt of 10.00 shows its amount but cannot bring the balance back.
void TestCashBook::nullAmountEmptiesTheBalance()
{
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAmount, 30)}, QStringLiteral("lines of no amount"));
    voucher(30, QStringLiteral("Debit Note"), "2024-04-10");
    // An empty QVariant is bound as null, which is what separates this case from a line of 0.
    line(30, "2024-04-10", QStringLiteral("Debit Note"), Cash, kCash, "D", QVariant());
    line(30, "2024-04-10", QStringLiteral("Debit Note"), Asha, kAsha, "C", QVariant());
    simpleVoucher(31, "2024-04-11", QStringLiteral("Receipt"), Cash, kCash, Asha, kAsha, 10);
    const CashBook book = BuildCashBook(Cash, date("2024-04-10"), date("2024-04-11"));
    QCOMPARE(book.rows.size(), 2);
    QCOMPARE(book.rows[0][CbReceipt], QString());
    QCOMPARE(book.rows[0][CbBalance], QString());
    QCOMPARE(book.rows[1][CbReceipt], QStringLiteral("10.00"));
    QCOMPARE(book.rows[1][CbBalance], QString());
    // The null stands on the receipt side, so that total is empty and the closing balance with it.
    // No payment is affected, and their total remains 0.00.
    QCOMPARE(book.totalReceipt, QString());
    QCOMPARE(book.totalPayment, QStringLiteral("0.00"));
    QCOMPARE(book.balance, QString());
}

void TestCashBook::longBookRowByRow()
{
    // More lines than are read and made into rows at once, on 150 days:
    // every row, at every seam, keeps its order, its date and type on the
    // first row of its voucher, and the running balance of all before it.
    const int vouchers = 4500;
    const QDate first = date("2024-05-01");
    {
        // All the inserts share one transaction, committed and closed with this block before the
        // book is built.
        db::Transaction t(db::CompanyDatabase);
        for (int k = 0; k < vouchers; ++k) {
            const qint64 id = 1000 + k;
            const QByteArray day = first.addDays(k / 30).toString(Qt::ISODate).toLatin1();
            // This points into the day's byte array, which therefore has to be a named variable
            // living through the whole pass; a pointer into a temporary would dangle.
            const char* d = day.constData();
            if (k % 3 == 0) {
                const QString combined = QStringLiteral("Combined Receipt");
                voucher(id, combined, d);
                line(id, d, combined, Cash, kCash, "D", 3579.30);
                line(id, d, combined, Asha, kAsha, "C", 1234.10);
                line(id, d, combined, Chand, kChand, "C", 2345.20);
            } else if (k % 3 == 1) {
                simpleVoucher(id, d, QStringLiteral("Payment"), Bala, kBala, Cash, kCash, 1234.10);
            } else {
                simpleVoucher(id, d, QStringLiteral("Receipt"), Cash, kCash, Asha, kAsha, 2345.20);
            }
        }
        t.commit();
    }
    // The same division as for the voucher dates: 4,499 / 30 is 149, so the period ends on the day
    // of the last voucher.
    const QDate last = first.addDays((vouchers - 1) / 30);
    const CashBook book = BuildCashBook(Cash, first, last);

    QList<QStringList> expected;
    QStringList keys;
    // The expected balance is kept in whole paise, so that thousands of additions cannot bring a
    // rounding error into the figures the book is measured against.
    qint64 paise = 267000; // the opening: April's closing balance
    // Adds one expected row and moves the running balance, so the calls must follow the order of
    // the book. An amount of 0 means an empty cell. An undated row loses its date and type but
    // still gets its voucher's key, as both rows of a combined receipt must.
    const auto row = [&](int k, bool dated, const QString& type, const QString& name, qint64 receipt, qint64 payment) {
        paise += receipt - payment;
        const QString day = dated ? first.addDays(k / 30).toString(QStringLiteral("dd-MM-yyyy")) : QString();
        expected.append({day, dated ? type : QString(), name,
            receipt ? rounding::formatGrouped(receipt / 100.0) : QString(),
            payment ? rounding::formatGrouped(payment / 100.0) : QString(),
            rounding::formatBalance(paise / 100.0), QString()});
        keys.append(QString::number(1000 + k));
    };
    for (int k = 0; k < vouchers; ++k) {
        if (k % 3 == 0) {
            row(k, true, QStringLiteral("Combined Receipt"), kAsha, 123410, 0);
            row(k, false, QString(), kChand, 234520, 0);
        } else if (k % 3 == 1) {
            row(k, true, QStringLiteral("Payment"), kBala, 0, 123410);
        } else {
            row(k, true, QStringLiteral("Receipt"), kAsha, 234520, 0);
        }
    }
    QCOMPARE(book.rows.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(shown(book.rows[i]), expected[i]);
        QCOMPARE(book.rows[i][CbKey], keys[i]);
    }
    // Each group of three vouchers adds 4,690.40, so 1,500 groups on top of 2,670.00 close at
    // 7,038,270.00 Dr.
    QCOMPARE(book.balance, rounding::formatBalance(paise / 100.0));
    QCOMPARE(book.balance, rounding::formatBalance(GetAccountBalanceAsOn(Cash, last).value()));
    // The day balances of the last day, on its last row.
    const double before = GetAccountBalanceBefore(Cash, last).value();
    // The last day holds ten groups, 46,904.00 in all, so it opens at 6,991,366.00 Dr.
    QCOMPARE(book.rows.last()[CbDayOpen], rounding::formatBalance(before));
    QCOMPARE(book.rows.last()[CbDayCloseDr], rounding::formatGrouped(paise / 100.0));
}

// From April's closing 2,670.00: a first receipt, then receipts of 1,234.10.
// Added as binary fractions the receipts, the running balance and the
// day's closing miss a paisa: 20,000,000,000.00 and 3,277 more on one day
// come to 20,004,046,815.69499... (shown .69); 999,999,999,999.99 and one
// more on each of 205 days to ...660.48499... (shown .48). In whole paise
// they are .70 and .49.
void TestCashBook::totalsInWholePaiseAtLargeAmounts_data()
{
    QTest::addColumn<int>("vouchers");
    QTest::addColumn<double>("first");
    QTest::addColumn<int>("perDay");
    QTest::addColumn<QString>("total");
    // 20,000,000,000.00 + 3,277 x 1,234.10 + 2,670.00 gives the .70 expected; all of it falls on
    // one day, so the sum within a day is tested.
    QTest::newRow("one day") << 3278 << 20000000000.00 << 3278 << "20,004,046,815.70";
    // One receipt a day on 206 days spreads the sum over many days, so the carrying of a balance
    // from day to day is tested as well.
    QTest::newRow("a day each") << 206 << 999999999999.99 << 1 << "1,000,000,255,660.49";
}

void TestCashBook::totalsInWholePaiseAtLargeAmounts()
{
    QFETCH(int, vouchers);
    QFETCH(double, first);
    QFETCH(int, perDay);
    QFETCH(QString, total);
    const QDate start = date("2024-05-01");
    receiptsOfLargeAmounts(start, vouchers, perDay, first);
    // For 3,278 vouchers on one day this adds 3,277 / 3,278 = 0 days; for one a day it adds 205.
    const QDate last = start.addDays((vouchers - 1) / perDay);
    const CashBook book = BuildCashBook(Cash, start, last);
    QCOMPARE(book.opBal, QStringLiteral("2,670.00"));
    QCOMPARE(book.totalReceipt, total);
    QCOMPARE(book.totalPayment, QStringLiteral("0.00"));
    // There are no payments, so the receipt total with its opening, the closing balance, the last
    // running balance and the day's closing debit must all be the same figure.
    QCOMPARE(book.balance, total + QStringLiteral(" Dr."));
    QCOMPARE(book.rows.last()[CbBalance], total + QStringLiteral(" Dr."));
    QCOMPARE(book.rows.last()[CbDayCloseDr], total);
    // The day balances are those of the account's figures.
    QCOMPARE(book.rows.last()[CbDayOpen], rounding::formatBalance(GetAccountBalanceBefore(Cash, last).value()));
    QCOMPARE(book.balance, rounding::formatBalance(GetAccountBalanceAsOn(Cash, last).value()));
}

void TestCashBook::printedColumns()
{
    // A zero opening makes the bank's figures start from 0.00 Dr.: a payment of 900, then one of
    // 100, lead to 1,000.00 Cr.
    exec(QStringLiteral("UPDATE Account SET OpBal = 0 WHERE AccountID = ?"), {qint64(Bank)});
    const CashBook book = BuildCashBook(Bank, kApril1, kApril30);
    const printing::PrintJob job = CashBookPrint(book.rows, book.opBal, book.dc, QStringLiteral("State Bank"),
        kApril1, kApril30);
    // The job has to be written before the table is read back below.
    QVERIFY(job.write());
    // The printed rows as the layout reads them from the printout's table.
    const QStringList columns{"FromDate", "N1", "T2", "T3", "N2", "N3", "T4", "T6", "T8", "T11", "N6", "N7", "T16", "C1"};
    const report::DataSet q = printing::readRows(db::CompanyDatabase, printing::kCashBookTable, columns);
    QStringList got;
    for (int row = 0; row < q.rowCount(); ++row) {
        QStringList r;
        for (const QString& c : columns)
            r << q.value(row, c).toString();
        got << r.join('|');
    }
    const QString head = QStringLiteral("Op. Bal. = 0.00 Dr.|");
    const QString tail = QStringLiteral("|Account of State Bank From 01-04-2024 To 30-04-2024|Acme Finance");
    // Amounts are stored as numbers, with 0 where the book has an empty cell, while balances are
    // text. Both rows of 5 April carry the same day figures, opening 0.00 Dr. and closing 1000 on
    // the credit side.
    QCOMPARE(got, (QStringList{
        "2024-04-05|8|Payment|Chand|0|900|900.00 Cr.||" + head + "0.00 Dr.|0|1000" + tail,
        "2024-04-05|9|Contra|Cash|0|100|1,000.00 Cr.||" + head + "0.00 Dr.|0|1000" + tail,
        "2024-04-07|10|Receipt|Asha|300|0|700.00 Cr.||" + head + "1,000.00 Cr.|0|700" + tail,
    }));
    // A narration prints in brackets; a row without a date keeps the date above.
    const CashBook cash = BuildCashBook(Cash, kApril1, kApril30);
    // The second printout goes to the same table and replaces the first, so the row numbers and
    // the count below refer to the cash rows alone.
    QVERIFY(CashBookPrint(cash.rows, cash.opBal, cash.dc, kCash, kApril1, kApril30).write());
    const QString printedTable = worktables::sqlName(printing::kCashBookTable);
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT T6 FROM %1 WHERE rowid = 2").arg(printedTable)).toString(),
        QStringLiteral("        (bill 7)"));
    // Rows 3 and 4 are both undated parties of the combined receipt, so the date of row 2 must be
    // carried down over more than one row.
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT FromDate FROM %1 WHERE rowid = 4").arg(printedTable)).toString(),
        QStringLiteral("2024-04-02"));
    // Ten rows are expected; the three of the bank's printout would make it thirteen if they were
    // still there.
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM %1").arg(printedTable)).toInt(), cash.rows.size());
}

void TestCashBook::searchFindsCashAndBankAtAnyDepth_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // The names are expected in sorted order, where the percent sign comes before 0 and the
    // apostrophe before letters.
    QTest::newRow("empty: the whole tree") << QString()
                                           << QStringList{"5% Deposit", "50 Bank", "Cash", "D'Souza Bank", "Deep Vault", "State Bank"};
    QTest::newRow("start of the name, any case") << "st" << QStringList{"State Bank"};
    QTest::newRow("two levels down") << "deep" << QStringList{"Deep Vault"};
    // Were the percent sign a wildcard, this would also find 50 Bank.
    QTest::newRow("percent is literal") << "5%" << QStringList{"5% Deposit"};
    QTest::newRow("quote is searched as typed") << "d'" << QStringList{"D'Souza Bank"};
    // The star stands for any beginning, so names with Bank at the end are found, whatever their
    // case.
    QTest::newRow("star keeps its wildcard meaning") << "*bank" << QStringList{"50 Bank", "D'Souza Bank", "State Bank"};
    QTest::newRow("party not in the set") << "asha" << QStringList{};
}

void TestCashBook::searchFindsCashAndBankAtAnyDepth()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    // Group 400 lies under 12 and 401 under 400, so Deep Vault is reached only by following
    // subgroups down twice. The other new accounts sit directly in groups 12 and 28.
    group(400, 12, QStringLiteral("Branch Banks"));
    group(401, 400, QStringLiteral("Branch Vaults"));
    account(410, 401, 0.0, QStringLiteral("D"), QStringLiteral("Deep Vault"));
    account(411, 28, 0.0, QStringLiteral("C"), QStringLiteral("5% Deposit"));
    account(412, 12, 0.0, QStringLiteral("D"), QStringLiteral("50 Bank"));
    account(413, 12, 0.0, QStringLiteral("D"), QStringLiteral("D'Souza Bank"));
    QStringList found;
    for (const QStringList& r : FindAccounts(kCashBankGroups, typed))
        found << r[1];
    // Whole lists are compared, so the order of the accounts found matters as well as which they
    // are.
    QCOMPARE(found, names);
}

// The test class is declared in a source file and not in a header, so the code moc makes for it is
// included after this line.
QTEST_MAIN(TestCashBook)
#include "tst_cashbook.moc"
