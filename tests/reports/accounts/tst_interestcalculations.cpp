/*
 * Checks three ways of charging interest on an account against figures worked by hand: simple
 * interest on each line, cumulative interest that joins the balance at every rest, and interest on
 * the standing balance without compounding. Each test starts with a new company, writes the
 * accounts and then two-line vouchers into its database, runs a calculation and compares the
 * formatted texts it returns. Many tests are driven by tables whose entries are packed into one
 * string and whose result rows are flattened with bars. Data that breaks a bookkeeping rule is
 * declared as deliberate by the test that stores it.
 */
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"
#include "data/WorkTables.h"

#include "data/Balances.h"
#include "platform/Rounding.h"
#include "reports/accounts/InterestCalculations.h"

#include <QtTest>
#include <memory>

using namespace fixture;
using namespace interest;

namespace {
// kAccount is the party whose interest is worked out; kContra takes the opposite line of each
// voucher and supplies the name shown beside the party's line.
const qint64 kAccount = 900;
const qint64 kContra = 901;

// The company of the running test.
testing::TempCompany* g_company = nullptr;

// The journal's voucher row, once.
void journal(qint64 voucherId, const char* isoDate)
{
    // Looking first lets several lines share one voucher number without a second voucher row, and
    // lets a test write the voucher and a single line by hand.
    if (db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE VoucherID = ?"), {voucherId})
            .toInt() == 0)
        voucher(voucherId, QStringLiteral("Journal"), isoDate);
}

// A voucher of two lines: the account on its side, the contra on the other.
// A line of 0 marks a date only; the program never stores one.
void entry(qint64 voucherId, const char* isoDate, const char* dc, double amount)
{
    // In these tables the only line of 0 is the second entry of "rests and a remainder", which
    // addEntries stores as voucher 2.
    if (amount == 0)
        testing::breaksOnPurpose(*g_company, {testing::voucherRow(booksaudit::Rule::LineAmount, 2),
            testing::voucherRow(booksaudit::Rule::LineAmount, 99)}, QStringLiteral("a line of 0"));
    // The voucher row goes in before its lines, and both lines carry the same amount, so the
    // voucher balances.
    journal(voucherId, isoDate);
    tran(voucherId, isoDate, kAccount, dc, amount);
    // Wrapping dc in a QByteArray compares the letters; comparing the two char pointers would
    // compare addresses.
    tran(voucherId, isoDate, kContra, QByteArray(dc) == "D" ? "C" : "D", amount);
}

// Only the party can have an opening balance; the contra always starts from nothing. With the
// defaults the party starts at zero too, which is no balance on either side.
void accounts(double opBal = 0, const char* dc = "D")
{
    account(kAccount, 1, opBal, QString::fromLatin1(dc), QStringLiteral("Interest Party"));
    account(kContra, 1, 0.0, QStringLiteral("D"), QStringLiteral("Cash Book"));
    exec(QStringLiteral("UPDATE Tran SET AccountName = 'Cash Book' WHERE AccountID = ?"), {kContra});
}

void nameContraLines()
{
    // Copies each account's name onto its lines. It reaches only lines that already exist, so it
    // has to be called after the last entry and before a calculation that shows names.
    exec(QStringLiteral("UPDATE Tran SET AccountName = (SELECT AccountName FROM Account a WHERE a.AccountID = Tran.AccountID)"));
}
} // namespace

class tst_InterestCalculations : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The books cover the calendar year 2013, which holds the dates of every test except
        // restsEndAtTheToDate; that one sets the books again itself.
        m_company = std::make_unique<testing::TempCompany>(testing::BooksYear{QDate(2013, 1, 1), QDate(2013, 12, 31), {}});
        // entry() is a free function and cannot see the member, so it gets a plain pointer that
        // owns nothing and is renewed with every company.
        g_company = m_company.get();
    }
    void cleanup() { m_company.reset(); }

    void zeroShowsNoDigitBeforeThePoint_data();
    void zeroShowsNoDigitBeforeThePoint();

    void simpleInterest_data();
    void simpleInterest();
    void simpleInterestTotalsAndContraNames();
    void voucherWithoutContraLineHasAnEmptyName();
    void unknownAccountAndYearDaysAreRefused();
    void printRows();

    void cumulativeWorkedExample();
    void cumulativeRests_data();
    void cumulativeRests();
    void onBalance_data();
    void onBalance();
    void runningBalancesEqualTheBalanceAsOn();
    void interestRunsFromTheFromDate_data();
    void interestRunsFromTheFromDate();
    void restsEndAtTheToDate_data();
    void restsEndAtTheToDate();
    void sumsInWholePaiseAtLargeAmounts_data();
    void sumsInWholePaiseAtLargeAmounts();

private:
    // Owns the company for the length of one test row; g_company points at the same object.
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_InterestCalculations::zeroShowsNoDigitBeforeThePoint_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Only a lone zero before the point is dropped. The sign stays in front of the point, as in
    // "-.50", and a whole part of one or more is written out and grouped as usual.
    QTest::newRow("zero") << 0.0 << ".00";
    QTest::newRow("half") << 0.5 << ".50";
    QTest::newRow("minus half") << -0.5 << "-.50";
    QTest::newRow("grouped") << 10147.13 << "10,147.13";
    QTest::newRow("one") << 1.0 << "1.00";
}

void tst_InterestCalculations::zeroShowsNoDigitBeforeThePoint()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(rounding::formatGroupedNoLeadingZero(value), text);
}

void tst_InterestCalculations::simpleInterest_data()
{
    // An opening balance of 0 adds no row, so each case here produces exactly one: either the line
    // or the opening balance.
    QTest::addColumn<double>("opBal");
    QTest::addColumn<QString>("opDc");
    QTest::addColumn<QString>("line");   // "" for none, else the date of a debit of 10,000.00
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("period");
    QTest::addColumn<double>("yearDays");
    QTest::addColumn<double>("grace");
    // From here on the columns are expected texts. The interest cells drop trailing zeros ("100")
    // while the net line keeps two decimals ("100.00 Dr."), and the side that does not apply is
    // empty rather than zero.
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("drInterest");
    QTest::addColumn<QString>("crInterest");
    QTest::addColumn<QString>("net");

    const QDate from(2013, 4, 1);
    const QDate to(2013, 4, 30);
    // A month is 365 / 12 = 30.4167 days. From the 15th to the 30th is 15 days, so 10,000.00 x 2%
    // x 15 / 30.4167 = 98.63.
    QTest::newRow("monthly 365") << 0.0 << "D" << "2013-04-15" << from << to << 2.0 << "Monthly" << 365.0 << 0.0
                                 << "15" << "98.63" << "" << "98.63 Dr.";
    // With 360 year days the month is exactly 30 days, and half of it gives half of 200.00.
    QTest::newRow("monthly 360") << 0.0 << "D" << "2013-04-15" << from << to << 2.0 << "Monthly" << 360.0 << 0.0
                                 << "15" << "100" << "" << "100.00 Dr.";
    // Grace days come off the days that bear interest: 15 - 5 = 10, and 200.00 x 10 / 30.4167 =
    // 65.75.
    QTest::newRow("grace 5") << 0.0 << "D" << "2013-04-15" << from << to << 2.0 << "Monthly" << 365.0 << 5.0
                             << "10" << "65.75" << "" << "65.75 Dr.";
    // 24 per year over 365 days is the same charge as 2 per month over a twelfth of it, so the
    // result must equal the first case.
    QTest::newRow("yearly 24") << 0.0 << "D" << "2013-04-15" << from << to << 24.0 << "Yearly" << 365.0 << 0.0
                               << "15" << "98.63" << "" << "98.63 Dr.";
    // 15 days less 20 of grace stops at 0; a negative count would turn the interest to the other
    // side.
    QTest::newRow("grace above days") << 0.0 << "D" << "2013-04-15" << from << to << 2.0 << "Monthly" << 365.0
                                      << 20.0 << "0" << "0" << "" << "0.00 Dr.";
    // Grace may be a fraction and the days are not rounded: 200.00 x 14.5 / 30.4167 = 95.34.
    QTest::newRow("grace with decimals") << 0.0 << "D" << "2013-04-15" << from << to << 2.0 << "Monthly" << 365.0
                                         << 0.5 << "14.5" << "95.34" << "" << "95.34 Dr.";
    // Days are the difference of the two dates, so a line on the to-date has none, yet it keeps
    // its row.
    QTest::newRow("on the to-date") << 0.0 << "D" << "2013-04-30" << from << to << 2.0 << "Monthly" << 365.0 << 0.0
                                    << "0" << "0" << "" << "0.00 Dr.";
    QTest::newRow("empty rate") << 0.0 << "D" << "2013-04-15" << from << to << 0.0 << "Monthly" << 365.0 << 0.0
                                << "15" << "0" << "" << "0.00 Dr.";
    // Opening 25,000.00 credit over 29 days at 1 per month.
    QTest::newRow("opening credit") << 25000.0 << "C" << "" << from << to << 1.0 << "Monthly" << 365.0 << 0.0
                                    << "29" << "" << "238.36" << "238.36 Cr.";
    // 366 year days: a month of 30.5 days; 10,000.00 * 2% * 30.5 / 30.5.
    QTest::newRow("366 days") << 0.0 << "D" << "2013-03-31" << QDate(2013, 3, 1) << to << 2.0 << "Monthly" << 366.0
                              << 0.0 << "30" << "196.72" << "" << "196.72 Dr.";
}

void tst_InterestCalculations::simpleInterest()
{
    QFETCH(double, opBal);
    QFETCH(QString, opDc);
    QFETCH(QString, line);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(double, rate);
    QFETCH(QString, period);
    QFETCH(double, yearDays);
    QFETCH(double, grace);

    // The temporary byte array behind constData() lives until the call has returned, so the
    // pointer is valid for as long as accounts() uses it.
    accounts(opBal, opDc.toLatin1().constData());
    if (!line.isEmpty())
        entry(1, line.toLatin1().constData(), "D", 10000.0);
    nameContraLines();

    const SimpleInterestResult r
        = CalculateSimpleInterest({kAccount, from, to, rate, period, yearDays, grace});
    QCOMPARE(r.rows.size(), 1);
    const SimpleInterestRow& row = r.rows.first();
    // QTEST compares with the named column of the current data row, which is why these columns are
    // not fetched above.
    QTEST(row.days, "days");
    QTEST(row.drInterest, "drInterest");
    QTEST(row.crInterest, "crInterest");
    QTEST(r.netInterest, "net");
    // The opening row has no voucher and carries the from-date, so it bears interest over the
    // whole period: 25,000.00 x 1% x 29 / 30.4167 = 238.36.
    if (line.isEmpty()) {
        QCOMPARE(row.name, QStringLiteral("Opening Balance"));
        QCOMPARE(row.voucherId, 0);
        QCOMPARE(row.credit, QStringLiteral("25,000.00"));
        QCOMPARE(row.date, from.toString(QStringLiteral("dd-MM-yyyy")));
        QCOMPARE(r.totalCr, QStringLiteral("0.00")); // the opening balance stays out of the totals
    } else {
        QCOMPARE(row.debit, QStringLiteral("10,000.00"));
        QCOMPARE(r.totalDr, QStringLiteral("10,000.00"));
    }
}

void tst_InterestCalculations::simpleInterestTotalsAndContraNames()
{
    accounts(1000.0, "D");
    // Vouchers 2 and 3 below hold amounts with a third decimal, which the books' rules do not
    // allow; the breach is announced before they are stored.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::WholePaise, 2),
        testing::voucherRow(booksaudit::Rule::WholePaise, 3)},
        QStringLiteral("lines of a fraction of a paisa, whose totals are rounded"));
    // Voucher 2 is stored before voucher 1 on the same date, so the order checked below has to
    // come from sorting and not from the order of insertion.
    entry(2, "2013-04-10", "C", 1234.565);
    entry(1, "2013-04-10", "D", 500.0);
    entry(3, "2013-04-20", "D", 0.125);
    entry(4, "2013-03-31", "D", 99999.0); // before the period: only in the opening
    entry(5, "2013-04-25", "C", 1234567.5);
    nameContraLines();

    const SimpleInterestResult r
        = CalculateSimpleInterest({kAccount, QDate(2013, 4, 1), QDate(2013, 4, 30), 2, QStringLiteral("Monthly"), 365, 0});
    // The opening balance and vouchers 1, 2, 3 and 5; voucher 4 lies before the from-date and gets
    // no row.
    QCOMPARE(r.rows.size(), 5);
    QCOMPARE(r.rows[4].credit, QStringLiteral("1,234,567.50"));
    QCOMPARE(r.rows[0].name, QStringLiteral("Opening Balance"));
    // 1,000.00 from the account and 99,999.00 from voucher 4, both debits.
    QCOMPARE(r.rows[0].debit, QStringLiteral("100,999.00"));
    // Date, then voucher: voucher 1 before 2 on the same day.
    QCOMPARE(r.rows[1].voucherId, 1);
    QCOMPARE(r.rows[1].type, QStringLiteral("Journal"));
    QCOMPARE(r.rows[1].name, QStringLiteral("Cash Book"));
    QCOMPARE(r.rows[2].credit, QStringLiteral("1,234.56")); // halves to even
    QCOMPARE(r.rows[3].debit, QStringLiteral("0.12"));
    // Half a paisa goes to the even neighbour in the totals as well: 500.125 becomes 500.12, and
    // 1,234.565 + 1,234,567.50 = 1,235,802.065 becomes 1,235,802.06.
    QCOMPARE(r.totalDr, QStringLiteral("500.12"));
    QCOMPARE(r.totalCr, QStringLiteral("1,235,802.06"));
    QCOMPARE(r.rows[3].date, QStringLiteral("20-04-2013"));
}

void tst_InterestCalculations::voucherWithoutContraLineHasAnEmptyName()
{
    accounts();
    // One lone line upsets two rules at once: voucher 7 does not balance, and neither do the books
    // as a whole, with debits of 300.00 + 200.00 against credits of 200.00.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineBalance, 7),
        testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 500.00 and credits 200.00 differ by 300.00"))},
        QStringLiteral("a voucher of one line"));
    // Written by hand because entry() would add the contra line.
    journal(7, "2013-04-10");
    tran(7, "2013-04-10", kAccount, "D", 300.0); // alone in its voucher
    entry(8, "2013-04-11", "D", 200.0);
    nameContraLines();
    const SimpleInterestResult r
        = CalculateSimpleInterest({kAccount, QDate(2013, 4, 1), QDate(2013, 4, 30), 2, QStringLiteral("Monthly"), 365, 0});
    // The line without a partner must keep its row and its amount; only the name is empty. Voucher
    // 8 shows that an ordinary voucher beside it still finds its contra.
    QCOMPARE(r.rows.size(), 2);
    QCOMPARE(r.rows[0].name, QString());
    QCOMPARE(r.rows[0].debit, QStringLiteral("300.00"));
    QCOMPARE(r.rows[1].name, QStringLiteral("Cash Book"));
}

void tst_InterestCalculations::unknownAccountAndYearDaysAreRefused()
{
    accounts();
    // The message matters here and not just the type of the exception, so it is caught by hand;
    // QFAIL reports the case where nothing is thrown.
    try {
        CalculateSimpleInterest({4242, QDate(2013, 4, 1), QDate(2013, 4, 30), 2, QStringLiteral("Monthly"), 365, 0});
        QFAIL("an unknown account was taken");
    } catch (const InvalidInput& e) {
        QCOMPARE(e.text(), kAccountNotValid);
    }
    // The dates used by the two balance calculations come from this function, and it refuses an
    // unknown account as well.
    QVERIFY_THROWS_EXCEPTION(InvalidInput, ReadEntryDates(4242, QDate(2013, 4, 1), QDate(2013, 4, 30)));
    // Year days are used as a divisor, so zero, a negative number, an empty field and text are all
    // turned away.
    for (const QString& typed : {QStringLiteral("0"), QStringLiteral(""), QStringLiteral("abc"), QStringLiteral("-5")})
        QVERIFY_THROWS_EXCEPTION(InvalidInput, YearDaysValue(typed));
    QCOMPARE(YearDaysValue(QStringLiteral("366")), 366.0);
    // A period's length is a plain fraction of the year days, not a count of calendar days: 366 /
    // 12 = 30.5 and 365 / 2 = 182.5.
    QCOMPARE(PeriodLength(QStringLiteral("Monthly"), 366), 30.5);
    QCOMPARE(PeriodLength(QStringLiteral("Half Yearly"), 365), 182.5);
}

void tst_InterestCalculations::printRows()
{
    accounts(25000.0, "C");
    entry(1, "2013-04-10", "D", 100.0);
    entry(2, "2013-04-12", "C", 50.0);
    entry(3, "2013-04-15", "D", 10.0);
    nameContraLines();
    const QDate from(2013, 4, 1);
    const QDate to(2013, 4, 30);
    const SimpleInterestResult r = CalculateSimpleInterest({kAccount, from, to, 1, QStringLiteral("Monthly"), 365, 0});
    const printing::PrintJob job = SimpleInterestPrintJob(QStringLiteral("Interest Party"), from, to, r);
    const QList<printing::Row> rows = job.finishedRows();
    // The opening balance and three vouchers. Only the opening row has 0 in n1 and an empty T2.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].value(QStringLiteral("n1")).toDouble(), 0.0);
    QCOMPARE(rows[0].value(QStringLiteral("T2")).toString(), QString());
    QCOMPARE(rows[0].value(QStringLiteral("T3")).toString(), QStringLiteral("Opening Balance"));
    QCOMPARE(rows[1].value(QStringLiteral("n1")).toDouble(), 1.0);
    QCOMPARE(rows[3].value(QStringLiteral("T4")).toString(), QStringLiteral("10.00"));
    // Title, column heads and totals are the same for the whole printout but are stored in its
    // rows, so they can be checked on different ones.
    QCOMPARE(rows[3].value(QStringLiteral("T16")).toString(), QStringLiteral("Account of Interest Party From "));
    QCOMPARE(rows[3].value(QStringLiteral("T17")).toString(), QStringLiteral("01-04-2013 To 30-04-2013"));
    QCOMPARE(rows[2].value(QStringLiteral("T30")).toString(), QStringLiteral("Cr. Int."));
    // The debits of 100.00 and 10.00; the opening credit is not part of any total.
    QCOMPARE(rows[2].value(QStringLiteral("T11")).toString(), QStringLiteral("110.00"));
    QVERIFY(rows[0].value(QStringLiteral("T15")).toString().startsWith(QStringLiteral("Net Interst : ")));
    // The interest on 25,000.00 credit far outweighs that on the two small debits, so the net side
    // is credit. The exact figure is left to the single-row case that follows.
    QVERIFY(rows[0].value(QStringLiteral("T15")).toString().endsWith(QStringLiteral(" Cr.")));

    // The opening row alone: the net line of the worked figure.
    exec(QStringLiteral("DELETE FROM Tran"));
    // With the lines deleted, the account's own opening balance is all that is left, which gives
    // the same 238.36 as in the simple interest table.
    const SimpleInterestResult only = CalculateSimpleInterest({kAccount, from, to, 1, QStringLiteral("Monthly"), 365, 0});
    const QList<printing::Row> one = SimpleInterestPrintJob(QStringLiteral("X"), from, to, only).finishedRows();
    QCOMPARE(one.size(), 1);
    QCOMPARE(one[0].value(QStringLiteral("T15")).toString(), QStringLiteral("Net Interst : 238.36 Cr."));

    // Written in one go; nothing to print writes nothing.
    QVERIFY(SimpleInterestPrintJob(QStringLiteral("X"), from, to, only).write());
    const QString countPrinted =
        QStringLiteral("SELECT COUNT(*) FROM %1").arg(worktables::sqlName(printing::kSimpleInterestTable));
    // One result row makes one printed row. The count is read again after the empty job to show
    // that a refused printout neither adds rows nor clears the earlier ones.
    QCOMPARE(db::scalar(db::CompanyDatabase, countPrinted).toInt(), 1);
    QVERIFY(!SimpleInterestPrintJob(QStringLiteral("X"), from, to, SimpleInterestResult{}).write());
    QCOMPARE(db::scalar(db::CompanyDatabase, countPrinted).toInt(), 1);
}

void tst_InterestCalculations::cumulativeWorkedExample()
{
    accounts();
    // The rate of 12 is per year and a monthly rest is 30 days, so one full rest adds 1%: 100.00
    // on 10,000.00.
    entry(1, "2013-04-01", "D", 10000.0);
    const auto r = CalculateCumulativeInterest(
        {kAccount, QDate(2013, 4, 1), QDate(2013, 5, 15), 12, QStringLiteral("Monthly")});
    // 1 April to 15 May is 44 days: one full rest of 30 and a remainder of 14. The remainder is
    // charged on the balance that already includes the first interest: 10,100.00 x 1% x 14 / 30 =
    // 47.13.
    QCOMPARE(r.rows.size(), 2);
    QCOMPARE(r.rows[0].balance, QStringLiteral("10,000.00 Dr."));
    QCOMPARE(r.rows[0].from, QStringLiteral("01-04-2013"));
    // A rest ends on the same date on which the next begins; that day is counted once because days
    // are a difference of dates.
    QCOMPARE(r.rows[0].to, QStringLiteral("01-05-2013"));
    QCOMPARE(r.rows[0].days, QStringLiteral("30"));
    QCOMPARE(r.rows[0].interest, QStringLiteral("100.00 Dr."));
    QCOMPARE(r.rows[0].netAmount, QStringLiteral("10,100.00 Dr."));
    QCOMPARE(r.rows[1].balance, QStringLiteral("10,100.00 Dr."));
    QCOMPARE(r.rows[1].to, QStringLiteral("15-05-2013"));
    QCOMPARE(r.rows[1].days, QStringLiteral("14"));
    QCOMPARE(r.rows[1].interest, QStringLiteral("47.13 Dr."));
    QCOMPARE(r.rows[1].netAmount, QStringLiteral("10,147.13 Dr."));
    // Only the interest, 100.00 + 47.13, and not the principal.
    QCOMPARE(r.receivable, QStringLiteral("147.13"));
    QCOMPARE(r.payable, QStringLiteral("0.00"));
}

void tst_InterestCalculations::cumulativeRests_data()
{
    QTest::addColumn<QString>("entries"); // "date:D|C:amount;..."
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("rows"); // "balance|from|to|days|interest|net"
    QTest::addColumn<QString>("receivable");
    QTest::addColumn<QString>("payable");

    // A credit balance earns interest on its own side, which is payable: 5,000.00 x 1% = 50.00.
    QTest::newRow("credit rest") << "2013-04-01:C:5000" << QDate(2013, 5, 1) << "Monthly"
                                 << QStringList{"5,000.00 Cr.|01-04-2013|01-05-2013|30|50.00 Cr.|5,050.00 Cr."}
                                 << "0.00" << "50.00";
    // A quarter is 90 days at 3%, so 1,000.00 earns 30.00 by 30 June. One day remains on 1,030.00:
    // 1,030.00 x 12% / 360 = 0.34. The second entry supplies a date and changes no balance.
    QTest::newRow("rests and a remainder") << "2013-04-01:D:1000;2013-07-01:D:0" << QDate(2013, 7, 1) << "Quarterly"
                                    << QStringList{"1,000.00 Dr.|01-04-2013|30-06-2013|90|30.00 Dr.|1,030.00 Dr.",
                                           "1,030.00 Dr.|30-06-2013|01-07-2013|1|0.34 Dr.|1,030.34 Dr."}
                                    << "30.34" << "0.00";
    // An entry on the to-date closes the running rest but starts none, as it would have 0 days.
    // Its 1,000.00 appears nowhere: 1,000.00 x 12% x 10 / 360 = 3.33.
    QTest::newRow("last date on the to-date") << "2013-04-01:D:1000;2013-04-11:D:1000" << QDate(2013, 4, 11)
                                              << "Monthly"
                                              << QStringList{"1,000.00 Dr.|01-04-2013|11-04-2013|10|3.33 Dr.|1,003.33 Dr."}
                                              << "3.33" << "0.00";
    // The rests end at the to-date: an entry after it plays no part.
    QTest::newRow("later entry past the to-date") << "2013-04-01:D:1000;2013-06-10:D:5" << QDate(2013, 4, 30)
                                                  << "Monthly"
                                                  << QStringList{"1,000.00 Dr.|01-04-2013|30-04-2013|29|9.67 Dr.|1,009.67 Dr."}
                                                  << "9.67" << "0.00";
    // The second entry falls exactly where the first rest ends, so no empty rest appears between
    // them. The new balance is 1,010.00 + 1,000.00 = 2,010.00, whose 1% is 20.10.
    QTest::newRow("exactly P days; interest joins later dates") << "2013-04-01:D:1000;2013-05-01:D:1000" << QDate(2013, 5, 31)
                                                << "Monthly"
                                                << QStringList{"1,000.00 Dr.|01-04-2013|01-05-2013|30|10.00 Dr.|1,010.00 Dr.",
                                                       "2,010.00 Dr.|01-05-2013|31-05-2013|30|20.10 Dr.|2,030.10 Dr."}
                                                << "30.10" << "0.00";
    // An entry before the range only: its balance bears interest from the
    // from-date.
    QTest::newRow("no entries in the range") << "2013-03-01:D:1000" << QDate(2013, 4, 30) << "Monthly"
                                << QStringList{"1,000.00 Dr.|01-04-2013|30-04-2013|29|9.67 Dr.|1,009.67 Dr."} << "9.67"
                                << "0.00";
    // An account that never had a balance gives no rows, while the totals are still written as
    // 0.00.
    QTest::newRow("no entries at all") << "" << QDate(2013, 4, 30) << "Monthly" << QStringList{} << "0.00" << "0.00";
}

namespace {
// Stores a packed list of entries. Vouchers are numbered from 1 in the order of the list, so a
// case can refer to its nth entry by voucher n.
void addEntries(const QString& spec)
{
    qint64 v = 1;
    // Skipping empty parts makes an empty string mean no entries, where a plain split would yield
    // one empty part and then fail on p[1].
    for (const QString& e : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList p = e.split(QLatin1Char(':'));
        entry(v++, p[0].toLatin1().constData(), p[1].toLatin1().constData(), p[2].toDouble());
    }
}
} // namespace

void tst_InterestCalculations::cumulativeRests()
{
    QFETCH(QString, entries);
    QFETCH(QDate, to);
    QFETCH(QString, period);
    QFETCH(QStringList, rows);
    // The accounts go in before the lines that refer to them. No names are copied onto the lines,
    // as the rows compared here show none.
    accounts();
    addEntries(entries);
    // The from-date and the rate are the same for every case, so they are not columns of the
    // table.
    const auto r = CalculateCumulativeInterest({kAccount, QDate(2013, 4, 1), to, 12, period});
    QStringList got;
    for (const CumulativeRow& row : r.rows)
        got << QStringList{row.balance, row.from, row.to, row.days, row.interest, row.netAmount}.join(QLatin1Char('|'));
    // The list is compared as a whole, so an extra or missing rest fails as well as a wrong
    // figure.
    QCOMPARE(got, rows);
    QTEST(r.receivable, "receivable");
    QTEST(r.payable, "payable");
}

void tst_InterestCalculations::onBalance_data()
{
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("rows"); // "date|balance|days|receivable|payable"
    QTest::addColumn<QString>("receivable");
    QTest::addColumn<QString>("payable");

    // Days are charged on a 365-day year here: 10,000.00 x 12% x 10 / 365 = 32.88. The next
    // balance is 10,000.00 - 14,000.00 = 4,000.00 credit, with the interest left out, and gives
    // 4,000.00 x 12% x 19 / 365 = 24.99.
    QTest::newRow("worked example") << "2013-04-01:D:10000;2013-04-11:C:14000" << QDate(2013, 4, 30)
                                    << QStringList{"01-04-2013|10,000.00 Dr.|10|32.88|", "11-04-2013|4,000.00 Cr.|19||24.99"}
                                    << "32.88" << "24.99";
    // The period is not cut into months: all 44 days stand in one row, and 10,000.00 x 12% x 44 /
    // 365 = 144.66.
    QTest::newRow("44 days") << "2013-04-01:D:10000" << QDate(2013, 5, 15)
                             << QStringList{"01-04-2013|10,000.00 Dr.|44|144.66|"} << "144.66" << "0.00";
    // Unlike the cumulative calculation, an entry on the to-date gets a row here, with 0 days. Its
    // interest of nothing is shown in the receivable cell even though the balance is a credit.
    QTest::newRow("0 days on the to-date") << "2013-04-01:D:10000;2013-04-30:C:20000" << QDate(2013, 4, 30)
                                           << QStringList{"01-04-2013|10,000.00 Dr.|29|95.34|",
                                                  "30-04-2013|10,000.00 Cr.|0|0.00|"}
                                           << "95.34" << "0.00";
    // A balance of exactly zero is written as a debit and keeps its row. The day before earns
    // 100.00 x 12% / 365 = 0.03.
    QTest::newRow("zero balance") << "2013-04-01:D:100;2013-04-02:C:100" << QDate(2013, 4, 3)
                                  << QStringList{"01-04-2013|100.00 Dr.|1|0.03|", "02-04-2013|0.00 Dr.|1|0.00|"}
                                  << "0.03" << "0.00";
    // The credits 1000.00 + 2579.30 against the debits 1234.10 + 2345.20: a
    // float leftover is no credit balance.
    QTest::newRow("settled by inexact sums") << "2013-04-01:C:1000;2013-04-01:C:2579.30;2013-04-02:D:1234.10;"
                                                "2013-04-02:D:2345.20"
                                             << QDate(2013, 4, 3)
                                             << QStringList{"01-04-2013|3,579.30 Cr.|1||1.18", "02-04-2013|0.00 Dr.|1|0.00|"}
                                             << "0.00" << "1.18";
    // The single row runs to the to-date, 29 days, and not to the entry in May: 1,000.00 x 12% x
    // 29 / 365 = 9.53.
    QTest::newRow("later entry past the to-date") << "2013-04-01:D:1000;2013-05-11:D:1" << QDate(2013, 4, 30)
                                                  << QStringList{"01-04-2013|1,000.00 Dr.|29|9.53|"} << "9.53" << "0.00";
}

void tst_InterestCalculations::onBalance()
{
    QFETCH(QString, entries);
    QFETCH(QDate, to);
    QFETCH(QStringList, rows);
    accounts();
    addEntries(entries);
    // The period is left empty because this calculation has no rests.
    const auto r = CalculateInterestOnBalance({kAccount, QDate(2013, 4, 1), to, 12, {}});
    QStringList got;
    for (const OnBalanceRow& row : r.rows)
        got << QStringList{row.date, row.balance, row.days, row.receivable, row.payable}.join(QLatin1Char('|'));
    QCOMPARE(got, rows);
    QTEST(r.receivable, "receivable");
    QTEST(r.payable, "payable");
}

void tst_InterestCalculations::runningBalancesEqualTheBalanceAsOn()
{
    accounts(750.25, "C");
    // The entry of March belongs to the balance brought forward and the one of May lies after the
    // range. Two entries share 1 April to show that a date is listed once with both of them in its
    // balance.
    addEntries(QStringLiteral("2013-03-15:D:400;2013-04-01:D:10000;2013-04-01:C:2500.5;2013-04-09:C:9000;"
                              "2013-04-20:D:123.45;2013-05-02:C:1"));
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAmount, 99)}, QStringLiteral("a line of neither side"));
    journal(99, "2013-04-09");
    tran(99, "2013-04-09", kAccount, "X", 77.0); // neither side: counts nowhere
    const EntryDates e = ReadEntryDates(kAccount, QDate(2013, 4, 1), QDate(2013, 4, 30));
    // The dates are 1, 9 and 20 April. The balance goes from 350.25 credit to 7,149.25 debit, then
    // 1,850.75 credit and 1,727.30 credit.
    QCOMPARE(e.dates.size(), 3);
    QCOMPARE(e.dates.last().date, QDate(2013, 4, 20));
    // Running balances are carried from date to date, while the balance as on a date is asked for
    // afresh each time; a slip in carrying forward would show here.
    for (const EntryDate& d : e.dates)
        QCOMPARE(Figure(d.balance), GetAccountBalanceAsOn(kAccount, d.date));
}

// The balance standing at the from-date bears interest from that date: up
// to the first entry of the range, and all along for an account without
// entries in the range; an entry on the from-date adds no row of its own.
void tst_InterestCalculations::interestRunsFromTheFromDate_data()
{
    QTest::addColumn<bool>("cumulative");
    QTest::addColumn<double>("opBal");
    QTest::addColumn<QString>("dc");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("receivable");
    QTest::addColumn<QString>("payable");
    // The opening balance as it stood before any entry of the from-date, which can differ from the
    // balance in the first row.
    QTest::addColumn<QString>("opening");

    // 3,000.10 earns 19.00 over 19 days of a 360-day year. That joins the balance when the entry
    // arrives, though no full rest has passed: 3,019.10 + 1,234.10 = 4,253.20.
    QTest::newRow("cumulative: opening debit, first entry later") << true << 3000.10 << "D" << "2013-04-20:D:1234.10"
        << QDate(2013, 4, 30) << "Monthly"
        << QStringList{"3,000.10 Dr.|01-04-2013|20-04-2013|19|19.00 Dr.|3,019.10 Dr.",
               "4,253.20 Dr.|20-04-2013|30-04-2013|10|14.18 Dr.|4,267.38 Dr."}
        << "33.18" << "0.00" << "3,000.10 Dr.";
    // 1 April to 30 June is exactly one quarter of 90 days, so a single rest at 3% covers the
    // period.
    QTest::newRow("cumulative: capital without entries") << true << 500000.10 << "C" << "" << QDate(2013, 6, 30)
        << "Quarterly" << QStringList{"500,000.10 Cr.|01-04-2013|30-06-2013|90|15,000.00 Cr.|515,000.10 Cr."}
        << "0.00" << "15,000.00" << "500,000.10 Cr.";
    // The entry is part of the first balance, 1,000.10 + 2,345.20 = 3,345.30, while the opening
    // shown stays at 1,000.10.
    QTest::newRow("cumulative: entry on the from-date") << true << 1000.10 << "D" << "2013-04-01:D:2345.20"
        << QDate(2013, 5, 1) << "Monthly" << QStringList{"3,345.30 Dr.|01-04-2013|01-05-2013|30|33.45 Dr.|3,378.75 Dr."}
        << "33.45" << "0.00" << "1,000.10 Dr.";
    // The same books as the first cumulative case: the second balance is 3,000.10 + 1,234.10 =
    // 4,234.20, without the 18.74 earned so far.
    QTest::newRow("on balance: opening debit, first entry later") << false << 3000.10 << "D" << "2013-04-20:D:1234.10"
        << QDate(2013, 4, 30) << ""
        << QStringList{"01-04-2013|3,000.10 Dr.|19|18.74|", "20-04-2013|4,234.20 Dr.|10|13.92|"}
        << "32.66" << "0.00" << "3,000.10 Dr.";
    QTest::newRow("on balance: capital without entries") << false << 500000.10 << "C" << "" << QDate(2013, 6, 30) << ""
        << QStringList{"01-04-2013|500,000.10 Cr.|90||14,794.52"} << "0.00" << "14,794.52" << "500,000.10 Cr.";
    // The entry turns the side on the from-date itself, so the debit opening earns nothing and the
    // whole interest is payable.
    QTest::newRow("on balance: entry on the from-date") << false << 1000.10 << "D" << "2013-04-01:C:2345.20"
        << QDate(2013, 4, 11) << "" << QStringList{"01-04-2013|1,345.10 Cr.|10||4.42"} << "0.00" << "4.42"
        << "1,000.10 Dr.";
    // The to-date is before the from-date, so no day bears interest, but the opening balance is
    // still reported.
    QTest::newRow("on balance: period turned round") << false << 3000.10 << "D" << "" << QDate(2013, 3, 1) << ""
        << QStringList{} << "0.00" << "0.00" << "3,000.10 Dr.";
    // 1234.10 + 2345.20 against an opening 3579.30: nothing stands at the
    // from-date, so nothing bears interest before the first entry.
    QTest::newRow("on balance: settled opening") << false << 3579.30 << "C" << "2013-03-02:D:1234.10;2013-03-03:D:2345.20"
        << QDate(2013, 4, 30) << "" << QStringList{} << "0.00" << "0.00" << "0.00 Dr.";
}

void tst_InterestCalculations::interestRunsFromTheFromDate()
{
    QFETCH(bool, cumulative);
    QFETCH(double, opBal);
    QFETCH(QString, dc);
    QFETCH(QString, entries);
    QFETCH(QDate, to);
    QFETCH(QString, period);
    QFETCH(QStringList, rows);
    QFETCH(QString, opening);
    accounts(opBal, dc.toLatin1().constData());
    addEntries(entries);
    // Both calculations take the same input; the rate is 12 per year throughout, and the cases on
    // balance leave the period empty.
    const BalanceInterestInput in{kAccount, QDate(2013, 4, 1), to, 12, period};
    QStringList got;
    QString receivable, payable, shownOpening;
    // The two results have different row types, so each branch flattens its own into the same kind
    // of text and the checks below are shared.
    if (cumulative) {
        const auto r = CalculateCumulativeInterest(in);
        for (const CumulativeRow& row : r.rows)
            got << QStringList{row.balance, row.from, row.to, row.days, row.interest, row.netAmount}.join(QLatin1Char('|'));
        receivable = r.receivable;
        payable = r.payable;
        shownOpening = r.openingBalance + QLatin1Char(' ') + r.openingSide;
    } else {
        const auto r = CalculateInterestOnBalance(in);
        for (const OnBalanceRow& row : r.rows)
            got << QStringList{row.date, row.balance, row.days, row.receivable, row.payable}.join(QLatin1Char('|'));
        receivable = r.receivable;
        payable = r.payable;
        shownOpening = r.openingBalance + QLatin1Char(' ') + r.openingSide;
    }
    QCOMPARE(got, rows);
    // The name of the local variable is free, but the text in quotes must be that of a data
    // column.
    QTEST(receivable, "receivable");
    QTEST(payable, "payable");
    QCOMPARE(shownOpening, opening);
}

// The last rest of either window ends at the to-date, however far off the
// account's next entry after it lies.
void tst_InterestCalculations::restsEndAtTheToDate_data()
{
    QTest::addColumn<bool>("cumulative");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("receivable");

    // 1234.10 + 1177.94 on 10-06-2024, the next entry on 12-07-2024.
    const QString later = QStringLiteral("2024-06-10:D:1234.10;2024-06-10:D:1177.94;2024-07-12:C:500");
    // 10 to 30 June is 20 days, and 2,412.04 x 12% x 20 / 365 = 15.86. Running on to the July
    // entry would make it 32 days.
    QTest::newRow("on balance, next entry after the to-date") << false << later
        << QStringList{"10-06-2024|2,412.04 Dr.|20|15.86|"} << "15.86";
    // The same balance and days on a 360-day year give 16.08.
    QTest::newRow("cumulative, next entry after the to-date") << true << later
        << QStringList{"2,412.04 Dr.|10-06-2024|30-06-2024|20|16.08 Dr.|2,428.12 Dr."} << "16.08";
    // A balance standing at the from-date and no entry in the range.
    const QString before = QStringLiteral("2024-05-20:D:1234.10;2024-05-21:D:1177.94;2024-08-01:C:500");
    // The balance from May counts from 1 June, hence 29 days, and the entry in August has no
    // effect.
    QTest::newRow("on balance, nothing in the range") << false << before
        << QStringList{"01-06-2024|2,412.04 Dr.|29|23.00|"} << "23.00";
    QTest::newRow("cumulative, nothing in the range") << true << before
        << QStringList{"2,412.04 Dr.|01-06-2024|30-06-2024|29|23.32 Dr.|2,435.36 Dr."} << "23.32";
}

void tst_InterestCalculations::restsEndAtTheToDate()
{
    // This has to come before any entry is written, because init set the books to the year 2013.
    m_company->setBooks({}); // the entries of June 2024
    QFETCH(bool, cumulative);
    QFETCH(QString, entries);
    QFETCH(QStringList, rows);
    accounts();
    addEntries(entries);
    const BalanceInterestInput in{kAccount, QDate(2024, 6, 1), QDate(2024, 6, 30), 12, QStringLiteral("Monthly")};
    QStringList got;
    QString receivable;
    if (cumulative) {
        const auto r = CalculateCumulativeInterest(in);
        for (const CumulativeRow& row : r.rows)
            got << QStringList{row.balance, row.from, row.to, row.days, row.interest, row.netAmount}.join(QLatin1Char('|'));
        receivable = r.receivable;
    } else {
        const auto r = CalculateInterestOnBalance(in);
        for (const OnBalanceRow& row : r.rows)
            got << QStringList{row.date, row.balance, row.days, row.receivable, row.payable}.join(QLatin1Char('|'));
        receivable = r.receivable;
    }
    QCOMPARE(got, rows);
    QTEST(receivable, "receivable");
}

// One day's lines of 20,000,000,000.00 and 3,277 of 1,234.10: added as binary
// fractions they come to 20,004,044,145.69499... (shown .69); in whole paise
// the total and the balance are .70, in every calculation.
void tst_InterestCalculations::sumsInWholePaiseAtLargeAmounts_data()
{
    // The text picks the branch in the test; whatever is neither "simple" nor "cumulative" runs
    // the interest on balance.
    QTest::addColumn<QString>("calculation");
    QTest::newRow("simple interest") << "simple";
    QTest::newRow("cumulative interest") << "cumulative";
    QTest::newRow("interest on balance") << "on balance";
}

void tst_InterestCalculations::sumsInWholePaiseAtLargeAmounts()
{
    QFETCH(QString, calculation);
    accounts();
    {
        // One transaction around all 3,278 vouchers spares a commit for every statement. The block
        // closes it before the calculations read the lines.
        db::Transaction t(db::CompanyDatabase);
        for (int k = 0; k < 3278; ++k)
            entry(10 + k, "2013-04-10", "D", k == 0 ? 20000000000.00 : 1234.10);
        t.commit();
    }
    const QDate from(2013, 4, 1), to(2013, 4, 30);
    // 20,000,000,000.00 + 3,277 x 1,234.10, the same in all three branches.
    const QString total = QStringLiteral("20,004,044,145.70");
    if (calculation == QLatin1String("simple")) {
        // A rate of 0 keeps interest out of the figures, so that only the adding of the lines is
        // tested; in the cumulative branch the net amount must therefore equal the balance.
        const SimpleInterestResult r = CalculateSimpleInterest({kAccount, from, to, 0, QStringLiteral("Monthly"), 365, 0});
        // Simple interest keeps a row for each line, whereas the other two calculations gather the
        // day into one row.
        QCOMPARE(r.rows.size(), 3278);
        QCOMPARE(r.totalDr, total);
        QCOMPARE(r.totalCr, QStringLiteral("0.00"));
    } else if (calculation == QLatin1String("cumulative")) {
        const auto r = CalculateCumulativeInterest({kAccount, from, to, 0, QStringLiteral("Monthly")});
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows.last().balance, total + QStringLiteral(" Dr."));
        QCOMPARE(r.rows.last().netAmount, total + QStringLiteral(" Dr."));
    } else {
        const auto r = CalculateInterestOnBalance({kAccount, from, to, 0, {}});
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows.last().balance, total + QStringLiteral(" Dr."));
    }
    // Run for every branch, as the dates with their balances must agree with the balance function
    // to the paisa at this size too.
    const EntryDates e = ReadEntryDates(kAccount, from, to);
    QCOMPARE(e.dates.size(), 1);
    QCOMPARE(Figure(e.dates.last().balance), GetAccountBalanceAsOn(kAccount, QDate(2013, 4, 10)));
}

QTEST_MAIN(tst_InterestCalculations)
#include "tst_interestcalculations.moc"
