// The daily cash balance over a small cash book.
#include "common/TestSupport.h"
#include "reports/accounts/AccountReportFixtures.h"

#include "data/Balances.h"
#include "reports/accounts/DailyCashBalance.h"

#include "platform/Rounding.h"

#include <QtTest>
#include <memory>

using namespace fixture;
using namespace accountreports;

namespace {
// Cash opens with 1000 Dr.
// 01-04 cash pays 3500 (-2500), before the period
// 02-04 only other accounts (-2500 carried)
// 03-04 cash receives 3734.50 (1234.5)
// 04-04 cash pays 1234.50 (0)
void books()
{
    exec(QStringLiteral("UPDATE Account SET OpBal = 1000, DC = 'D' WHERE AccountID = 1"));
    account(101, 18, 0.0, QStringLiteral("D"), QStringLiteral("Rent"));
    account(104, 12, 0.0, QStringLiteral("D"), QStringLiteral("Bank"));
    // The first account named is debited and the second credited, so this voucher takes cash from
    // 1000 Dr. to 2500 Cr., while the next one leaves account 1 untouched.
    simpleVoucher(1, "2024-04-01", QStringLiteral("Payment"), 101, QStringLiteral("Rent"), 1, QStringLiteral("Cash"), 3500);
    simpleVoucher(2, "2024-04-02", QStringLiteral("Payment"), 101, QStringLiteral("Rent"), 104, QStringLiteral("Bank"), 10);
    simpleVoucher(3, "2024-04-03", QStringLiteral("Contra"), 1, QStringLiteral("Cash"), 104, QStringLiteral("Bank"), 3734.5);
    simpleVoucher(4, "2024-04-04", QStringLiteral("Contra"), 104, QStringLiteral("Bank"), 1, QStringLiteral("Cash"), 1234.5);
}
} // namespace

// Qt Test runs init() and cleanup() around each data row as well as each plain test, so vouchers a
// test adds never reach the next one; each starts from books() alone.
class TestDailyCashBalance : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        books();
    }
    // Dropping the company here ends it before init() builds the next; assigning over a live
    // pointer would construct the new one first and have both exist at once.
    void cleanup() { m_company.reset(); }

    void modes_data();
    void modes();
    void equalsTheSingleFigureEachDay();
    void emptyPeriod();
    void settledDayIsNeitherSide_data();
    void settledDayIsNeitherSide();
    void balancesInWholePaiseAtLargeAmounts_data();
    void balancesInWholePaiseAtLargeAmounts();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void TestDailyCashBalance::modes_data()
{
    QTest::addColumn<int>("show");
    QTest::addColumn<Rows>("rows");
    // The balance is 2,500.00 Cr. at the end of 01-04 too, but the period starts on 02-04, so that
    // day gives no row.
    QTest::newRow("negative") << 0 << Rows{{"02-04-2024", "2,500.00 Cr."}};
    QTest::newRow("positive") << 1 << Rows{{"03-04-2024", "1,234.50 Dr."}};
    // The nil balance of 04-04 appears in this mode alone, and is written on the Dr. side.
    QTest::newRow("both: zero too") << 2
                                    << Rows{{"02-04-2024", "2,500.00 Cr."}, {"03-04-2024", "1,234.50 Dr."}, {"04-04-2024", "0.00 Dr."}};
}

void TestDailyCashBalance::modes()
{
    QFETCH(int, show);
    QFETCH(Rows, rows);
    QCOMPARE(ListCashBalances(CashBalanceShow(show), date("2024-04-02"), date("2024-04-04")), rows);
    QCOMPARE(CashBalanceShowItems().size(), 3);
}

void TestDailyCashBalance::equalsTheSingleFigureEachDay()
{
    const Rows rows = ListCashBalances(CashBalanceShow::Both, date("2024-04-01"), date("2024-04-30"));
    // Thirty days give four rows: a day without vouchers has none, while 02-04 has one although
    // its voucher does not touch cash. The count also keeps the loop below from passing on an
    // empty list.
    QCOMPARE(rows.size(), 4);
    for (const QStringList& r : rows) {
        const QDate day = QDate::fromString(r[0], QStringLiteral("dd-MM-yyyy"));
        QCOMPARE(r[1], rounding::formatBalance(GetAccountBalanceAsOn(1, day).value()));
    }
}

void TestDailyCashBalance::emptyPeriod()
{
    // Cash enters May at nil, and this mode lists nil balances, so the list is empty for want of
    // vouchers, not because zeros are filtered out.
    QVERIFY(ListCashBalances(CashBalanceShow::Both, date("2024-05-01"), date("2024-05-31")).isEmpty());
}

void TestDailyCashBalance::settledDayIsNeitherSide_data()
{
    QTest::addColumn<int>("show");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("negative") << 0 << Rows{};
    QTest::newRow("positive") << 1 << Rows{};
    QTest::newRow("both") << 2 << Rows{{"10-05-2024", "0.00 Dr."}};
}

// May opens at 0; on 10-05 cash receives 1000.00 and 2579.30 and pays
// 1234.10 and 2345.20: the day's sums differ only by their float leftover.
void TestDailyCashBalance::settledDayIsNeitherSide()
{
    QFETCH(int, show);
    QFETCH(Rows, rows);
    // Both sides come to 3579.30. Numbers 11 to 14 stay clear of the 1 to 4 used by books().
    simpleVoucher(11, "2024-05-10", QStringLiteral("Contra"), 1, QStringLiteral("Cash"), 104, QStringLiteral("Bank"), 1000.00);
    simpleVoucher(12, "2024-05-10", QStringLiteral("Contra"), 1, QStringLiteral("Cash"), 104, QStringLiteral("Bank"), 2579.30);
    simpleVoucher(13, "2024-05-10", QStringLiteral("Contra"), 104, QStringLiteral("Bank"), 1, QStringLiteral("Cash"), 1234.10);
    simpleVoucher(14, "2024-05-10", QStringLiteral("Contra"), 104, QStringLiteral("Bank"), 1, QStringLiteral("Cash"), 2345.20);
    QCOMPARE(ListCashBalances(CashBalanceShow(show), date("2024-05-01"), date("2024-05-31")), rows);
}

// From a balance of 0.00 at May: a first receipt, then receipts of 1,234.10.
// Added as binary fractions the balance misses a paisa: 20,000,000,000.00
// and 3,277 more on one day come to 20,004,044,145.69499... (shown .69);
// 999,999,999,999.99 and one more on each of 205 days to ...990.48499...
// (shown .48). In whole paise they are .70 and .49.
void TestDailyCashBalance::balancesInWholePaiseAtLargeAmounts_data()
{
    QTest::addColumn<int>("vouchers");
    QTest::addColumn<double>("first");
    QTest::addColumn<int>("perDay");
    QTest::addColumn<QString>("balance");
    // With perDay equal to the voucher count, every voucher falls on the start day: 3,277 x
    // 1,234.10 = 4,044,145.70 on top of the first receipt.
    QTest::newRow("one day") << 3278 << 20000000000.00 << 3278 << "20,004,044,145.70 Dr.";
    // 205 x 1,234.10 = 252,990.50, added to the first receipt; the error has to be avoided in the
    // carried balance here, not within one day's sum.
    QTest::newRow("a day each") << 206 << 999999999999.99 << 1 << "1,000,000,252,990.49 Dr.";
}

void TestDailyCashBalance::balancesInWholePaiseAtLargeAmounts()
{
    QFETCH(int, vouchers);
    QFETCH(double, first);
    QFETCH(int, perDay);
    QFETCH(QString, balance);
    const QDate start = date("2024-05-01");
    {
        // One transaction holds all the inserts, and it is committed and closed before the listing
        // reads the books.
        db::Transaction t(db::CompanyDatabase);
        for (int k = 0; k < vouchers; ++k) {
            // Integer division groups the vouchers into days. The named array keeps the text alive
            // while simpleVoucher uses its pointer.
            const QByteArray day = start.addDays(k / perDay).toString(Qt::ISODate).toLatin1();
            simpleVoucher(10 + k, day.constData(), QStringLiteral("Contra"), 1, QStringLiteral("Cash"), 104,
                QStringLiteral("Bank"), k == 0 ? first : 1234.10);
        }
        t.commit();
    }
    // For 206 vouchers at one a day this is 205 days after the start, hence 206 rows.
    const QDate last = start.addDays((vouchers - 1) / perDay);
    const Rows rows = ListCashBalances(CashBalanceShow::Both, start, last);
    QCOMPARE(rows.size(), (vouchers - 1) / perDay + 1);
    QCOMPARE(rows.last(), (QStringList{last.toString(QStringLiteral("dd-MM-yyyy")), balance}));
    // The listing and the single-day figure must agree to the paisa at this size too.
    QCOMPARE(rows.last()[1], rounding::formatBalance(GetAccountBalanceAsOn(1, last).value()));
}

QTEST_MAIN(TestDailyCashBalance)
#include "tst_dailycashbalance.moc"
