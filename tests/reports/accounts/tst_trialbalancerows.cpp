// The rows of the trial balances on small books: rounding and totals, the
// difference row, the consolidated pairs, the grouped lists and the opening
// balances before the report date.

#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "reports/accounts/AccountReportFixtures.h"

#include "reports/accounts/TrialBalanceRows.h"

#include <QtTest>
#include <cmath>
#include <memory>

using namespace fixture;
using namespace trialbalance;

namespace {

// Books of their own: no pre-defined account or group.
void emptyBooks()
{
    // The tests compare whole row lists, and a group without accounts still gets a header row in
    // the grouped list, so anything pre-defined would add rows to the expected ones.
    exec(QStringLiteral("DELETE FROM Account"));
    exec(QStringLiteral("DELETE FROM AccountsGroup"));
}

// An account; of group 0, of a primary group "Ledger" (90) that no test reads.
void named(qint64 id, qint64 groupId, const QString& name, const QVariant& opBal = 0.0, const char* dc = "D",
    const QString& city = {})
{
    // Group 0 means that the test does not care about the group. The account still needs an
    // existing one, or it would be listed under the header for a missing group.
    if (groupId == 0) {
        groupId = 90;
        // Tests call this for several accounts, so group 90 is inserted at the first call and
        // found at the later ones.
        if (db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM AccountsGroup WHERE AccountsGroupID = 90"))
                .toInt() == 0)
            group(90, 0, QStringLiteral("Ledger"));
    }
    account(id, groupId, opBal, QString::fromLatin1(dc), name);
    // The city is set by a second statement, and left alone when none is given.
    if (!city.isEmpty())
        exec(QStringLiteral("UPDATE Account SET City = ? WHERE AccountID = ?"), {city, id});
}

// "key|name|city|amounts..." per row.
QStringList lines(const Rows& r)
{
    // With one date, "1|A||10.00|" reads as key 1, name A, no city, 10.00 Debit and an empty
    // Credit. Two dates give four amounts, so two more bars.
    QStringList out;
    for (const Row& row : r.rows)
        out << (QStringList{row.key, row.name, row.city} + row.amounts).join(QLatin1Char('|'));
    return out;
}

// The totals as printed text, so that tests compare what a reader sees and not the last bits of a
// double.
QStringList totals(const Rows& r)
{
    QStringList out;
    for (double t : r.totals)
        out << TotalText(t);
    return out;
}

// Options for a single date, hence one Debit and Credit pair. The rest keeps its defaults: the
// alphabetical arrangement, and a range that counts the entries of the date itself.
Options closing(const char* date)
{
    Options o;
    o.dates = {fixture::date(date)};
    return o;
}

} // namespace

// Each test writes a few accounts and voucher lines into books of its own, lists them and compares
// the rows as text. Where the lines are unbalanced or otherwise odd, the test first passes the
// audit rules they break to breaksOnPurpose, with the reason. A change to the amounts therefore
// has to be carried into that list too, including the sums written out in its texts.
class tst_TrialBalanceRows : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test function and before each data row, so no account or
    // voucher carries over from one case to the next.
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        emptyBooks();
    }
    // Runs after a failed test as well, so the company is gone before the next init makes another.
    void cleanup() { m_company.reset(); }

    void closingRows_data();
    void closingRows();
    void differenceRow_data();
    void differenceRow();
    void nullBalanceListedWithoutAmounts();
    void consolidatedRows_data();
    void consolidatedRows();
    void groupedRows_data();
    void groupedRows();
    void groupedTotalsEqualAlphabetical_data();
    void groupedTotalsEqualAlphabetical();
    void noGroupsNoAccounts();
    void reportDateCountedAsOnNotBefore();
    void openingTrialBalancesAgree();
    void openingPlacesBalanceBySign();
    void openingBalancesByGroup();
    void groupedOpeningCountsEveryDepth();
    void keys_data();
    void keys();

private:
    // The books of the running test: made in init, released in cleanup, and passed to
    // breaksOnPurpose by the tests that need it.
    std::unique_ptr<testing::TempCompany> m_company;
};

// Lines of the date only (so that no opening difference shows): accounts
// "A", "B", "C" with the amounts given, debit when positive.
void tst_TrialBalanceRows::closingRows_data()
{
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("totals");
    // Totals add the balances in whole paise: the sum of the cells shown.
    QTest::newRow("two debits of 10.004: cells 10.00, total 20.00")
        << QList<double>{10.004, 10.004, 0} << QStringList{"1|A||10.00|", "2|B||10.00|"}
        << QStringList{"20.00", "0.00"};
    // An amount below half a paisa counts as no balance, on either side, and its account is left
    // out just like one at exactly 0.
    QTest::newRow("0.004 and exact 0 are 0 in paise: not listed")
        << QList<double>{0.004, 0, -0.004} << QStringList{}
        << QStringList{"0.00", "0.00"};
    // Halves go to the even paisa: 99.995 is 9999.5 paise and shows 100.00, while 0.125 is 12.5
    // paise and shows 0.12. The credit total is then 1,234.50 + 0.12 = 1,234.62.
    QTest::newRow("credit balances in the Credit column, by name")
        << QList<double>{-1234.5, 99.995, -0.125} << QStringList{"1|A|||1,234.50", "2|B||100.00|", "3|C|||0.12"}
        << QStringList{"100.00", "1,234.62"};
    QTest::newRow("nothing: empty list, 0.00 totals") << QList<double>{0, 0, 0} << QStringList{}
                                                      << QStringList{"0.00", "0.00"};
}

// Amount i belongs to account i + 1, and its one line sits in a voucher of the same number. A
// positive amount is a debit and a negative one a credit.
void tst_TrialBalanceRows::closingRows()
{
    QFETCH(QList<double>, amounts);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, totals);
    // Lines of no other side, some of a fraction of a paisa: the rows' own arithmetic.
    QList<testing::BrokenRow> broken{testing::voucherRow(booksaudit::Rule::LineBalance, 99),
        testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits"))};
    // Works out which rules each line breaks, following the same conditions by which the lines are
    // inserted below.
    for (qsizetype i = 0; i < amounts.size(); ++i) {
        const double a = amounts[i];
        const qint64 id = i + 1;
        // A voucher of a single line cannot balance. An amount of 0 gets no voucher at all, so
        // nothing is broken there.
        if (a != 0)
            broken << testing::voucherRow(booksaudit::Rule::LineBalance, id);
        // True for a fraction of a paisa: 10.004 is 1000.4 paise, 0.4 away from a whole number.
        // The small tolerance keeps the binary error of an amount such as 1234.5 from counting as
        // a fraction.
        if (std::fabs(a * 100 - std::round(a * 100)) > 1e-6)
            broken << testing::voucherRow(booksaudit::Rule::WholePaise, id);
        // 0.004 and -0.004 come to 0 in whole paise, which breaks the rule on line amounts in
        // addition to the two above.
        if (a != 0 && std::fabs(a) < 0.005)
            broken << testing::voucherRow(booksaudit::Rule::LineAmount, id);
    }
    testing::breaksOnPurpose(*m_company, broken, QStringLiteral("lines of no other side"));
    // Inserted in reverse name order: the list follows the names.
    for (int i = static_cast<int>(amounts.size()) - 1; i >= 0; --i) {
        const qint64 id = i + 1;
        // Index 0 becomes "A" with id 1. The ids follow the names here, so the reversed insertion
        // is what shows that the list is sorted.
        named(id, 0, QString(QChar(u'A' + i)));
        if (amounts[i] != 0)
            voucherLine(id, "2024-05-01", id, amounts[i] > 0 ? "D" : "C", std::abs(amounts[i]));
    }
    // If this were counted, A would show 1,010.00 in place of 10.00 in the first case. Its
    // voucher, 99, is the one declared at the top of the broken rules.
    voucherLine(99, "2024-05-02", 1, "D", 1000.0); // after the date
    const Rows r = ListTrialBalance(closing("2024-05-01"));
    QCOMPARE(lines(r), expected);
    // The fetched column hides the helper of the same name, so the function has to be called with
    // the leading colons.
    QCOMPARE(::totals(r), totals);
}

// The difference row goes on the side that is short. Openings of 100 Dr. and 350 Cr. put 250 under
// Debit, and both totals then come to 350.
void tst_TrialBalanceRows::differenceRow_data()
{
    QTest::addColumn<double>("debitOpening");
    QTest::addColumn<double>("creditOpening");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("totals");
    QTest::newRow("credit openings larger by 250: Debit")
        << 100.0 << 350.0 << "0|Difference in Opening Bal.||250.00|" << QStringList{"350.00", "350.00"};
    QTest::newRow("debit openings larger by 250: Credit")
        << 350.0 << 100.0 << "0|Difference in Opening Bal.|||250.00" << QStringList{"350.00", "350.00"};
    // With equal openings no row is added, so the last line is the second account itself.
    QTest::newRow("equal: no difference row") << 100.0 << 100.0 << "2|Z|||100.00" << QStringList{"100.00", "100.00"};
}

void tst_TrialBalanceRows::differenceRow()
{
    QFETCH(double, debitOpening);
    QFETCH(double, creditOpening);
    QFETCH(QString, last);
    QFETCH(QStringList, totals);
    named(1, 0, QStringLiteral("A"), debitOpening, "D");
    named(2, 0, QStringLiteral("Z"), creditOpening, "C");
    // Both arrangements must end in the same row with the same totals. The indent keeps its
    // default, so Z reads the same in the grouped list as in the alphabetical one.
    for (const Arrangement arrangement : {Arrangement::Alphabetical, Arrangement::UnderEachGroup}) {
        Options o = closing("2024-05-01");
        o.arrangement = arrangement;
        const Rows r = ListTrialBalance(o);
        QCOMPARE(lines(r).last(), last);
        QCOMPARE(::totals(r), totals);
    }
}

// A null opening is not the same as 0: A is listed with four empty cells, whereas an account at
// 0.00 on each date would be left out. The null adds nothing to the totals.
void tst_TrialBalanceRows::nullBalanceListedWithoutAmounts()
{
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineBalance, 1),
        testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 40.00 and credits 0.00 differ by 40.00"))},
        QStringLiteral("a line of no other side"));
    named(1, 0, QStringLiteral("A"), QVariant(), "D");
    named(2, 0, QStringLiteral("B"), 0.0, "D");
    voucherLine(1, "2024-05-01", 2, "D", 40.0);
    Options o = closing("2024-05-01");
    // The second date, equal to the first, asks for the consolidated form with two pairs of
    // columns, so B's 40.00 shows twice.
    o.dates << date("2024-05-01");
    const Rows r = ListTrialBalance(o);
    QCOMPARE(lines(r), (QStringList{"1|A|||||", "2|B||40.00||40.00|"}));
    QCOMPARE(::totals(r), (QStringList{"40.00", "0.00", "40.00", "0.00"}));
}

// Account A: opening 0, lines on 05-01 (the from-date) and 05-10; B moves
// to 0 by the to-date; C is 0 on both; the to-date 05-31 unless equal.
void tst_TrialBalanceRows::consolidatedRows_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("totals");
    // A stands at 100 Dr. on the from-date and at 60 Dr. after the credit of 40. B goes from 50
    // Cr. to 0, and that 0 is printed as 0.00 because its other balance is not 0. C is 0 on both
    // dates and left out.
    QTest::newRow("entry on the from-date in the Op. columns; 0 beside non-zero")
        << "2024-05-01" << "2024-05-31"
        << QStringList{"1|A||100.00||60.00|", "2|B|||50.00||0.00"}
        << QStringList{"100.00", "50.00", "60.00", "0.00"};
    // On 04-30 nothing has been entered yet, so A's 0 shows under Op. Credit. B is 0 on this date
    // and again on 05-31, hence not listed.
    QTest::newRow("first entry after the from-date: 0.00 in Op. Credit")
        << "2024-04-30" << "2024-05-31"
        << QStringList{"1|A|||0.00|60.00|"}
        << QStringList{"0.00", "0.00", "60.00", "0.00"};
    QTest::newRow("equal dates: the same pairs")
        << "2024-05-10" << "2024-05-10"
        << QStringList{"1|A||60.00||60.00|", "2|B|||50.00||50.00"}
        << QStringList{"60.00", "50.00", "60.00", "50.00"};
    // The dates are not put in order: the first pair is as on 05-31 and the second as on 05-01,
    // which gives the first case with its pairs exchanged.
    QTest::newRow("from-date after the to-date: each as on its own date")
        << "2024-05-31" << "2024-05-01"
        << QStringList{"1|A||60.00||100.00|", "2|B|||0.00||50.00"}
        << QStringList{"60.00", "0.00", "100.00", "50.00"};
}

void tst_TrialBalanceRows::consolidatedRows()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, totals);
    // None of the three vouchers balances: the first has 100 against 50, the other two have one
    // line each. Together that is 150 debit and 90 credit, the sums in the text below.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineBalance, 1),
        testing::voucherRow(booksaudit::Rule::LineBalance, 2),
        testing::voucherRow(booksaudit::Rule::LineBalance, 3),
        testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 150.00 and credits 90.00 differ by 60.00"))},
        QStringLiteral("lines of no other side"));
    named(1, 0, QStringLiteral("A"));
    named(2, 0, QStringLiteral("B"));
    named(3, 0, QStringLiteral("C"));
    voucherLine(1, "2024-05-01", 1, "D", 100.0);
    voucherLine(1, "2024-05-01", 2, "C", 50.0);
    voucherLine(2, "2024-05-10", 1, "C", 40.0);
    voucherLine(3, "2024-05-20", 2, "D", 50.0);
    Options o;
    // The order matters: the first date fills the Op. columns and the second the closing ones.
    o.dates = {QDate::fromString(from, Qt::ISODate), QDate::fromString(to, Qt::ISODate)};
    const Rows r = ListTrialBalance(o);
    QCOMPARE(lines(r), expected);
    QCOMPARE(::totals(r), totals);
}

// Groups "Zeta" (10), "Alpha" (11, under 10) and "Empty" (12); accounts of
// Alpha and Zeta and one of a group that has no row; account names after 15
// (closing) or 5 (consolidated) blanks.
void tst_TrialBalanceRows::groupedRows_data()
{
    // The number of dates, not the dates themselves: the test repeats one date, so both pairs of
    // the consolidated list are equal.
    QTest::addColumn<int>("dates");
    QTest::addColumn<int>("indent");
    QTest::addColumn<QStringList>("expected");
    const QString i15(15, QLatin1Char(' '));
    const QString i5(5, QLatin1Char(' '));
    // Headers follow the group names, not the tree: Alpha comes before Zeta although it lies under
    // it. Empty keeps its header without accounts, and Idle at 0 is not listed. Lost comes last
    // under a header with no name or number. The openings of 300 Dr. and 100 Cr. leave 200 for the
    // difference row.
    QTest::newRow("closing, 15 blanks")
        << 1 << kClosingIndent
        << QStringList{"G 11|Alpha|||", "3|" + i15 + "Bank|Town|25.00|", "1|" + i15 + "Cash||300.00|",
               "G 12|Empty|||", "G 10|Zeta|||", "2|" + i15 + "Loan|||200.00", "G ||||", "9|" + i15 + "Lost||75.00|",
               "0|Difference in Opening Bal.|||200.00"};
    QTest::newRow("consolidated, 5 blanks")
        << 2 << kConsolidatedIndent
        << QStringList{"G 11|Alpha|||||", "3|" + i5 + "Bank|Town|25.00||25.00|", "1|" + i5 + "Cash||300.00||300.00|",
               "G 12|Empty|||||", "G 10|Zeta|||||", "2|" + i5 + "Loan|||200.00||200.00",
               "G ||||||", "9|" + i5 + "Lost||75.00||75.00|",
               "0|Difference in Opening Bal.|||200.00||200.00"};
}

void tst_TrialBalanceRows::groupedRows()
{
    QFETCH(int, dates);
    QFETCH(int, indent);
    QFETCH(QStringList, expected);
    group(10, 0, QStringLiteral("Zeta"));
    group(11, 10, QStringLiteral("Alpha"));
    group(12, 0, QStringLiteral("Empty"));
    named(1, 11, QStringLiteral("Cash"), 300.0, "D");
    named(2, 10, QStringLiteral("Loan"), 100.0, "C");
    named(3, 11, QStringLiteral("Bank"), 0.0, "D", QStringLiteral("Town"));
    named(4, 12, QStringLiteral("Idle"));
    testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::GroupTree, 9),
        testing::accountRow(booksaudit::Rule::BalanceSheet, 9)},
        QStringLiteral("an account of a group that has no row"));
    // No group 77 is ever inserted. The account must still be listed, or the totals of the grouped
    // list would lose its 75.00.
    named(9, 77, QStringLiteral("Lost"), 0.0, "D");
    voucherLine(1, "2024-05-01", 3, "D", 25.0);
    voucherLine(1, "2024-05-01", 9, "D", 75.0);
    // This line balances the voucher, 25 + 75 against 100, so the rules declared above concern
    // account 9 alone.
    voucherLine(1, "2024-05-01", 2, "C", 100.0);
    Options o;
    for (int i = 0; i < dates; ++i)
        o.dates << date("2024-05-01");
    o.arrangement = Arrangement::UnderEachGroup;
    o.indent = indent;
    QCOMPARE(lines(ListTrialBalance(o)), expected);
}

// One date gives the closing form with two totals, two dates the consolidated form with four.
void tst_TrialBalanceRows::groupedTotalsEqualAlphabetical_data()
{
    QTest::addColumn<int>("dates");
    QTest::newRow("closing") << 1;
    QTest::newRow("consolidated") << 2;
}

// Uses the accounts most likely to be dropped or rounded differently when grouped: an opening of
// 10.004, an account whose group has no row, and a null opening. The two arrangements must still
// give the same totals.
void tst_TrialBalanceRows::groupedTotalsEqualAlphabetical()
{
    QFETCH(int, dates);
    testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::WholePaise, 1),
        testing::accountRow(booksaudit::Rule::GroupTree, 2),
        testing::voucherRow(booksaudit::Rule::LineBalance, 1),
        testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 7.25 and credits 3.50 differ by 3.75")),
        testing::accountRow(booksaudit::Rule::BalanceSheet, 2)},
        QStringLiteral("an account of a group that has no row, an opening of a fraction of a paisa, lines of no other side"));
    group(10, 0, QStringLiteral("G"));
    named(1, 10, QStringLiteral("A"), 10.004, "D");
    named(2, 55, QStringLiteral("B"), 20.0, "C"); // its group row is missing
    named(3, 10, QStringLiteral("C"), QVariant(), "D");
    voucherLine(1, "2024-05-01", 1, "C", 3.5);
    voucherLine(1, "2024-05-31", 2, "D", 7.25);
    Options o;
    o.dates = {date("2024-05-01")};
    if (dates == 2)
        o.dates << date("2024-05-31");
    const Rows alphabetical = ListTrialBalance(o);
    o.arrangement = Arrangement::UnderEachGroup;
    const Rows grouped = ListTrialBalance(o);
    // Compares the numbers themselves, not their printed text.
    QCOMPARE(grouped.totals, alphabetical.totals);
    QCOMPARE(alphabetical.totals.size(), 2 * dates);
}

// Empty books are no special case for the caller: no rows, no difference row, yet both totals are
// there and read 0.00.
void tst_TrialBalanceRows::noGroupsNoAccounts()
{
    for (const Arrangement arrangement :
        {Arrangement::Alphabetical, Arrangement::UnderEachGroup, Arrangement::UnderPrimaryGroup}) {
        Options o = closing("2024-05-01");
        o.arrangement = arrangement;
        const Rows r = ListTrialBalance(o);
        QVERIFY(r.rows.isEmpty());
        QCOMPARE(::totals(r), (QStringList{"0.00", "0.00"}));
    }
    const Rows g = ListGroupedOpeningTrialBalance(date("2024-05-01"));
    QVERIFY(g.rows.isEmpty());
    QCOMPARE(::totals(g), (QStringList{"0.00", "0.00"}));
}

void tst_TrialBalanceRows::reportDateCountedAsOnNotBefore()
{
    group(1, 0, QStringLiteral("Assets"));
    group(2, 0, QStringLiteral("Liabilities"));
    named(1, 1, QStringLiteral("A"), 100.0, "D");
    named(2, 2, QStringLiteral("L"), 100.0, "C");
    voucherLine(1, "2024-05-01", 1, "D", 50.0);
    voucherLine(1, "2024-05-01", 2, "C", 50.0);
    Options o = closing("2024-05-01");
    QCOMPARE(lines(ListTrialBalance(o)).first(), QStringLiteral("1|A||150.00|"));
    // Before leaves out the entries of the report date, so A falls back from 150 to its opening of
    // 100.
    o.range = figures::Range::Before;
    QCOMPARE(lines(ListTrialBalance(o)).first(), QStringLiteral("1|A||100.00|"));
    QCOMPARE(lines(ListGroupedOpeningTrialBalance(date("2024-05-01"))).first(), QStringLiteral("1|Assets||100.00|"));
    // ListGroupedOpeningTrialBalance takes no range and stops before its date. Asked for the next
    // day, it includes the entry of 05-01.
    QCOMPARE(lines(ListGroupedOpeningTrialBalance(date("2024-05-02"))).first(), QStringLiteral("1|Assets||150.00|"));
}

// Both opening trial balances on one date: the same totals, by the sign of
// each balance (an account that crossed sides included).
void tst_TrialBalanceRows::openingTrialBalancesAgree()
{
    group(1, 0, QStringLiteral("Assets"));
    group(2, 0, QStringLiteral("Liabilities"));
    named(1, 1, QStringLiteral("Cash"), 500.0, "D");
    named(2, 2, QStringLiteral("Capital"), 700.0, "C");
    named(3, 1, QStringLiteral("Debtor"), 50.0, "D");
    voucherLine(1, "2024-04-10", 3, "C", 80.0); // crosses to credit
    voucherLine(1, "2024-04-10", 1, "D", 80.0);
    voucherLine(2, "2024-05-01", 1, "D", 999.0); // on the report date: not counted
    voucherLine(2, "2024-05-01", 2, "C", 999.0);
    Options o = closing("2024-05-01");
    // Puts the alphabetical list on the same footing as the grouped one, which also stops before
    // its date. The 999.00 entries would otherwise be in one list and not in the other.
    o.range = figures::Range::Before;
    const Rows alphabetical = ListTrialBalance(o);
    const Rows grouped = ListGroupedOpeningTrialBalance(date("2024-05-01"));
    // Cash 580 Dr., Capital 700 Cr., Debtor 30 Cr., difference 150 Dr.
    QCOMPARE(::totals(alphabetical), (QStringList{"730.00", "730.00"}));
    // Net per group: Assets 550 Dr., Liabilities 700 Cr., difference 150 Dr.
    QCOMPARE(lines(grouped), (QStringList{"1|Assets||550.00|", "2|Liabilities|||700.00",
                                 "0|Difference in Opening Bal.||150.00|"}));
    // What is compared is debit less credit, 0.00 in both lists. The totals stand at 730
    // alphabetically and at 700 by group, because Debtor's 30 Cr. is netted against Cash within
    // Assets: 580 - 30 = 550, plus the difference of 150.
    QCOMPARE(TotalText(alphabetical.totals[0] - alphabetical.totals[1]),
        TotalText(grouped.totals[0] - grouped.totals[1]));
}

// The column follows the sign of the balance, not the side stored with the opening: A opens at 50
// Dr. and is listed under Credit after a credit of 80.
void tst_TrialBalanceRows::openingPlacesBalanceBySign()
{
    testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::LineAmount, 2),
        testing::voucherRow(booksaudit::Rule::LineBalance, 1),
        testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 0.00 and credits 80.00 differ by -80.00"))}, QStringLiteral("an opening of no side, a line of no other side"));
    named(1, 0, QStringLiteral("A"), 50.0, "D");
    named(2, 0, QStringLiteral("B"), 30.0, "d");
    voucherLine(1, "2024-04-10", 1, "C", 80.0);
    Options o = closing("2024-05-01");
    o.range = figures::Range::Before;
    const Rows r = ListTrialBalance(o);
    // A: 30 Cr. under Credit; B ("d" is a credit side): 30 Cr.; the
    // difference is A's opening alone (B's side is neither D nor C).
    QCOMPARE(lines(r), (QStringList{"1|A|||30.00", "2|B|||30.00", "0|Difference in Opening Bal.|||50.00"}));
}

void tst_TrialBalanceRows::openingBalancesByGroup()
{
    group(1, 0, QStringLiteral("Zeta"));
    group(2, 0, QStringLiteral("Alpha"));
    group(3, 2, QStringLiteral("Beta"));
    named(1, 1, QStringLiteral("Z1"), 10.0, "D");
    named(2, 2, QStringLiteral("A1"), 20.0, "C");
    named(3, 3, QStringLiteral("B1"), 30.0, "D"); // a sub-group's own account: not read
    voucherLine(1, "2024-05-01", 1, "D", 5.0);           // on the date: not counted
    voucherLine(1, "2024-05-01", 2, "C", 5.0);
    const QString i15(15, QLatin1Char(' '));
    // Headers follow the names of the primary groups, so Alpha comes before Zeta. Beta, a
    // sub-group, gets neither a header nor its account's row.
    const Rows r = ListOpeningBalancesByGroup(date("2024-05-01"));
    QCOMPARE(lines(r), (QStringList{"G 2|Alpha|||", "2|" + i15 + "A1|||20.00", "G 1|Zeta|||",
                           "1|" + i15 + "Z1||10.00|", "0|Difference in Opening Bal.|||20.00"}));
    // Credit is 20 for A1 plus the difference of 20. That difference counts the 30 Dr. of B1
    // although it is not listed, 10 + 30 against 20, so the two totals of this list need not be
    // equal.
    QCOMPARE(::totals(r), (QStringList{"10.00", "40.00"}));
}

void tst_TrialBalanceRows::groupedOpeningCountsEveryDepth()
{
    group(1, 0, QStringLiteral("Top"));
    // Builds a chain in which each group lies under the one before: 4 under 3, 3 under 2, 2 under
    // 1.
    for (qint64 g = 2; g <= 4; ++g)
        group(g, g - 1);
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineBalance, 1),
        testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 12.50 and credits 0.00 differ by 12.50"))},
        QStringLiteral("a line of no other side"));
    named(1, 4, QStringLiteral("Deep"), 0.0, "D"); // four levels down
    voucherLine(1, "2024-04-10", 1, "D", 12.5);
    const Rows r = ListGroupedOpeningTrialBalance(date("2024-05-01"));
    // The amount climbs from group 4 to the primary group, and the groups between get no rows of
    // their own.
    QCOMPARE(lines(r), (QStringList{"1|Top||12.50|"}));
}

void tst_TrialBalanceRows::keys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("group");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<qint64>("groupId");
    QTest::newRow("account") << "12" << false << qint64(12) << qint64(0);
    // A header answers 0 for its number and gives its id through GroupOfKey; an account key does
    // the reverse. A caller that reads the wrong one gets 0, not another record's id.
    QTest::newRow("group header") << "G 12" << true << qint64(0) << qint64(12);
    QTest::newRow("difference") << "0" << false << qint64(0) << qint64(0);
    // The header of accounts whose group has no row: a group key by its prefix, yet with id 0, so
    // IsGroupKey alone does not promise a group to open.
    QTest::newRow("header without a group") << "G " << true << qint64(0) << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0) << qint64(0);
}

// The three functions are checked on the same key, because their answers have to fit together.
void tst_TrialBalanceRows::keys()
{
    QFETCH(QString, key);
    QFETCH(bool, group);
    QFETCH(qint64, number);
    QFETCH(qint64, groupId);
    QCOMPARE(IsGroupKey(key), group);
    QCOMPARE(KeyNumber(key), number);
    QCOMPARE(GroupOfKey(key), groupId);
}

// The rows are computed and compared without a window, so no GUI application is started.
QTEST_GUILESS_MAIN(tst_TrialBalanceRows)
#include "tst_trialbalancerows.moc"
