// The rows of the group windows: the side filter and the zero rows of the
// flat list, the opening balances by their side, the groups of a tree by
// name, trees of any depth and a group that is gone.

#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "reports/accounts/AccountReportFixtures.h"

#include "reports/accounts/GroupDetailsRows.h"

#include <QtTest>
#include <memory>

using namespace fixture;
using namespace groupdetails;

namespace {

void emptyBooks()
{
    exec(QStringLiteral("DELETE FROM Account"));
    exec(QStringLiteral("DELETE FROM AccountsGroup"));
}

void named(qint64 id, qint64 groupId, const QString& name, const QVariant& opBal = 0.0, const QVariant& dc = "D",
    const QString& city = {})
{
    account(id, groupId, opBal, dc, name);
    if (!city.isEmpty())
        exec(QStringLiteral("UPDATE Account SET City = ? WHERE AccountID = ?"), {city, id});
}

// "key|name|city|debit|credit" per row.
QStringList lines(const Rows& r)
{
    QStringList out;
    for (const Row& row : r.rows)
        out << QStringList{row.key, row.name, row.city, row.debit, row.credit}.join(QLatin1Char('|'));
    return out;
}

// Totals and balance as shown.
QStringList shown(const Rows& r)
{
    return {r.totalDrText(), r.totalCrText(), r.balanceText()};
}

const QDate kOn = QDate(2024, 5, 31);

} // namespace

class tst_GroupDetailsRows : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        emptyBooks();
    }
    void cleanup() { m_company.reset(); }

    void sides_data();
    void sides();
    void displayFormatTotals();
    void openingBalances_data();
    void openingBalances();
    void primaryGroupByName_data();
    void primaryGroupByName();
    void everyDepth_data();
    void everyDepth();
    void totalsInWholePaiseAtLargeAmounts_data();
    void totalsInWholePaiseAtLargeAmounts();
    void groupGone_data();
    void groupGone();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

// Group 10 "Debtors" under 1, with 11 below it: Ann 500 Dr. (Delhi), Bob
// 1,750 Cr., Cid 0, Dee (11) 0.004 Dr. (0 in paise, on neither side); Eve has
// a Null opening balance.
void tst_GroupDetailsRows::sides_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<bool>("showZero");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("totals");
    QTest::newRow("both sides")
        << "" << false << QStringList{"1|Ann|Delhi|500.00|", "2|Bob|Agra||1,750.00", "5|Eve|||"}
        << QStringList{"500.00", "1,750.00", "1,250.00 Cr."};
    QTest::newRow("both sides with zero rows")
        << "" << true
        << QStringList{"1|Ann|Delhi|500.00|", "2|Bob|Agra||1,750.00", "3|Cid||0.00|", "4|Dee||0.00|", "5|Eve|||"}
        << QStringList{"500.00", "1,750.00", "1,250.00 Cr."};
    QTest::newRow("debit balances only, no zero rows") << "D" << true
                                                       << QStringList{"1|Ann|Delhi|500.00|"}
                                                       << QStringList{"500.00", "0.00", "500.00 Dr."};
    QTest::newRow("credit balances only") << "C" << false << QStringList{"2|Bob|Agra||1,750.00"}
                                          << QStringList{"0.00", "1,750.00", "1,750.00 Cr."};
    QTest::newRow("lower-case side: nothing") << "d" << true << QStringList{}
                                              << QStringList{"0.00", "0.00", "0.00 Dr."};
}

void tst_GroupDetailsRows::sides()
{
    QFETCH(QString, side);
    QFETCH(bool, showZero);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, totals);
    group(1, 0, QStringLiteral("Top"));
    group(10, 1, QStringLiteral("Debtors"));
    group(11, 10, QStringLiteral("North"));
    named(1, 10, QStringLiteral("Ann"), 200.0, "D", QStringLiteral("Delhi"));
    named(2, 10, QStringLiteral("Bob"), 1000.0, "C", QStringLiteral("Agra"));
    named(3, 10, QStringLiteral("Cid"), 0.0, "D", QStringLiteral("Pune"));
    named(4, 11, QStringLiteral("Dee"));
    named(5, 10, QStringLiteral("Eve"), QVariant(), "D");
    named(6, 1, QStringLiteral("Abe"), 99.0, "D"); // in the parent: not listed
    // Abe, outside the list, takes the other side of each voucher.
    voucherLine(1, "2024-05-31", 1, "D", 300.0);
    voucherLine(1, "2024-05-31", 2, "C", 750.0);
    voucherLine(1, "2024-05-31", 6, "D", 450.0);
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAmount, 2),
        testing::voucherRow(booksaudit::Rule::WholePaise, 2)},
        QStringLiteral("a line of a fraction of a paisa, which shows as 0"));
    voucherLine(2, "2024-05-10", 4, "D", 0.004);
    voucherLine(3, "2024-06-01", 3, "D", 5.0); // after the date
    voucherLine(3, "2024-06-01", 6, "C", 5.0);
    const Rows r = ListGroupAccounts(10, Amounts::BalanceAsOn, kOn, side, showZero);
    QVERIFY(r.groupFound);
    QCOMPARE(r.groupName, QStringLiteral("Debtors"));
    QCOMPARE(lines(r), expected);
    QCOMPARE(shown(r), totals);
}

// Every list's totals are its cells as they show, added in whole paise: the
// rows 10.00, 10.00 and 0.12 (of 10.004, 10.004 and 0.125) total 20.00 and
// 0.12, never the 20.01 and 0.13 of the unrounded sums.
void tst_GroupDetailsRows::displayFormatTotals()
{
    group(1, 0, QStringLiteral("Top"));
    testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::WholePaise, 1),
        testing::accountRow(booksaudit::Rule::WholePaise, 2),
        testing::accountRow(booksaudit::Rule::WholePaise, 3)},
        QStringLiteral("opening balances of a fraction of a paisa, whose totals are rounded"));
    named(1, 1, QStringLiteral("A"), 10.004, "D");
    named(2, 1, QStringLiteral("B"), 10.004, "D");
    named(3, 1, QStringLiteral("C"), 0.125, "C");
    const Rows flat = ListGroupAccounts(1, Amounts::BalanceAsOn, kOn, QString(), false);
    QCOMPARE(lines(flat), (QStringList{"1|A||10.00|", "2|B||10.00|", "3|C|||0.12"}));
    QCOMPARE(shown(flat), (QStringList{"20.00", "0.12", "19.88 Dr."}));
    const Rows byGroups = ListPrimaryGroup(1, Amounts::BalanceAsOn, kOn);
    QCOMPARE(shown(byGroups), (QStringList{"20.00", "0.12", "19.88 Dr."}));
    const Rows opening = ListGroupAccounts(1, Amounts::OpeningBalance, kOn, QString(), false);
    QCOMPARE(shown(opening), (QStringList{"20.00", "0.12", "19.88 Dr."}));
}

// Opening balances by DC alone, lines left out: the flat list (with zero
// rows) and the list by groups.
void tst_GroupDetailsRows::openingBalances_data()
{
    QTest::addColumn<QVariant>("opBal");
    QTest::addColumn<QVariant>("dc");
    QTest::addColumn<QString>("flat");
    QTest::addColumn<QString>("byGroups");
    const QString i15(15, QLatin1Char(' '));
    QTest::newRow("credit") << QVariant(1234.5) << QVariant("C") << "7|Ann|Agra||1,234.50"
                            << "7|" + i15 + "Ann|||1,234.50";
    QTest::newRow("negative debit: its absolute value under Debit")
        << QVariant(-500.0) << QVariant("D") << "7|Ann|Agra|500.00|" << "7|" + i15 + "Ann||500.00|";
    QTest::newRow("other side: not listed") << QVariant(500.0) << QVariant("d") << "" << "";
    QTest::newRow("zero: a zero row in the flat list") << QVariant(0.0) << QVariant("C") << "7|Ann||0.00|" << "";
    QTest::newRow("empty read as 0") << QVariant() << QVariant("D") << "7|Ann||0.00|" << "";
}

void tst_GroupDetailsRows::openingBalances()
{
    QFETCH(QVariant, opBal);
    QFETCH(QVariant, dc);
    QFETCH(QString, flat);
    QFETCH(QString, byGroups);
    group(5, 0, QStringLiteral("Top"));
    if (dc != QVariant("D") && dc != QVariant("C"))
        testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::LineAmount, 7)}, QStringLiteral("an opening of no side"));
    named(7, 5, QStringLiteral("Ann"), opBal, dc, QStringLiteral("Agra"));
    group(6, 0, QStringLiteral("Elsewhere"));
    named(8, 6, QStringLiteral("Cash"));
    voucherLine(1, "2024-05-01", 7, "D", 1000.0); // lines are not read
    voucherLine(1, "2024-05-01", 8, "C", 1000.0);
    const Rows f = ListGroupAccounts(5, Amounts::OpeningBalance, kOn, QStringLiteral("C"), true);
    QCOMPARE(lines(f), flat.isEmpty() ? QStringList() : QStringList{flat});
    const Rows g = ListPrimaryGroup(5, Amounts::OpeningBalance, kOn);
    const QStringList expected = byGroups.isEmpty() ? QStringList{"G 5|Top|||"} : QStringList{"G 5|Top|||", byGroups};
    QCOMPARE(lines(g), expected);
    const double amount = std::abs(opBal.toDouble());
    const bool counted = !flat.isEmpty() && amount != 0;
    QCOMPARE(f.totalDr + f.totalCr, counted ? amount : 0.0);
    QCOMPARE(g.totalDr + g.totalCr, counted ? amount : 0.0);
}

// M with the sub-groups A and Z (Z has one more below it): every group of
// the tree by name, each with its own non-zero accounts.
void tst_GroupDetailsRows::primaryGroupByName_data()
{
    QTest::addColumn<int>("amounts");
    QTest::newRow("balances as on the date") << int(Amounts::BalanceAsOn);
    QTest::newRow("opening balances") << int(Amounts::OpeningBalance);
}

void tst_GroupDetailsRows::primaryGroupByName()
{
    QFETCH(int, amounts);
    group(20, 0, QStringLiteral("M"));
    group(21, 20, QStringLiteral("Z"));
    group(22, 20, QStringLiteral("A"));
    group(23, 21, QStringLiteral("B"));
    group(24, 0, QStringLiteral("Other"));
    named(1, 20, QStringLiteral("m1"), 10.0, "D");
    named(2, 21, QStringLiteral("z1"), 20.0, "C");
    named(3, 22, QStringLiteral("a2"), 0.0, "D");
    named(4, 22, QStringLiteral("a1"), 30.0, "D");
    named(5, 23, QStringLiteral("b1"), 40.0, "C");
    named(6, 24, QStringLiteral("o1"), 50.0, "D");
    const QString i15(15, QLatin1Char(' '));
    const Rows r = ListPrimaryGroup(20, Amounts(amounts), kOn);
    QCOMPARE(r.groupName, QStringLiteral("M"));
    QCOMPARE(lines(r), (QStringList{"G 22|A|||", "4|" + i15 + "a1||30.00|", "G 23|B|||", "5|" + i15 + "b1|||40.00",
                           "G 20|M|||", "1|" + i15 + "m1||10.00|", "G 21|Z|||", "2|" + i15 + "z1|||20.00"}));
    QCOMPARE(shown(r), (QStringList{"40.00", "60.00", "20.00 Cr."}));
}

// A row for each group window: the amounts it lists and whether by groups.
static void everyGroupWindow()
{
    QTest::addColumn<int>("amounts");
    QTest::addColumn<bool>("byGroups");
    QTest::newRow("group details") << int(Amounts::BalanceAsOn) << false;
    QTest::newRow("group opening") << int(Amounts::OpeningBalance) << false;
    QTest::newRow("primary group details") << int(Amounts::BalanceAsOn) << true;
    QTest::newRow("primary group opening") << int(Amounts::OpeningBalance) << true;
}

// An account four levels below the group is listed and counted by every
// group window.
void tst_GroupDetailsRows::everyDepth_data()
{
    everyGroupWindow();
}

void tst_GroupDetailsRows::everyDepth()
{
    QFETCH(int, amounts);
    QFETCH(bool, byGroups);
    group(1, 0, QStringLiteral("Top"));
    for (qint64 g = 2; g <= 4; ++g)
        group(g, g - 1, QStringLiteral("Level %1").arg(g));
    named(9, 4, QStringLiteral("Deep"), 12.5, "D");
    const Rows r = byGroups ? ListPrimaryGroup(1, Amounts(amounts), kOn)
                            : ListGroupAccounts(1, Amounts(amounts), kOn, QString(), false);
    // By groups: Level 2, Level 3, Level 4 with its account, Top.
    QCOMPARE(r.rows.size(), byGroups ? 5 : 1);
    QCOMPARE(r.rows.at(r.rows.size() - (byGroups ? 2 : 1)).key, QStringLiteral("9"));
    QCOMPARE(shown(r), (QStringList{"12.50", "0.00", "12.50 Dr."}));
}

// 20,000,000,000.00 and 3,277 balances of 1,234.10 in one group: added as
// binary fractions they come to 20,004,044,145.69499..., shown .69; in
// whole paise the total is 20,004,044,145.70, in every group window.
void tst_GroupDetailsRows::totalsInWholePaiseAtLargeAmounts_data()
{
    everyGroupWindow();
}

void tst_GroupDetailsRows::totalsInWholePaiseAtLargeAmounts()
{
    QFETCH(int, amounts);
    QFETCH(bool, byGroups);
    group(1, 0, QStringLiteral("Debtors"));
    group(2, 0, QStringLiteral("Capital"));
    // Listed by name: "A 0001" holds the large balance and comes first.
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3278) "
                        "INSERT INTO Account (AccountID, AccountsGroupID, AccountName, OpBal, DC) "
                        "SELECT i, 1, printf('A %04d', i), CASE i WHEN 1 THEN ? ELSE ? END, 'D' FROM n"),
        {20000000000.00, 1234.10});
    named(5000, 2, QStringLiteral("Capital"), 20004044145.70, "C");
    const Rows r = byGroups ? ListPrimaryGroup(1, Amounts(amounts), kOn)
                            : ListGroupAccounts(1, Amounts(amounts), kOn, QString(), false);
    QCOMPARE(r.rows.size(), byGroups ? 3279 : 3278);
    QCOMPARE(shown(r), (QStringList{"20,004,044,145.70", "0.00", "20,004,044,145.70 Dr."}));
}

void tst_GroupDetailsRows::groupGone_data()
{
    everyGroupWindow();
}

void tst_GroupDetailsRows::groupGone()
{
    QFETCH(int, amounts);
    QFETCH(bool, byGroups);
    testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::GroupTree, 1),
        testing::accountRow(booksaudit::Rule::BalanceSheet, 1)},
        QStringLiteral("an account of a group that does not exist"));
    named(1, 40, QStringLiteral("Orphan"), 10.0, "D"); // its group 40 has no row
    testing::MessageRecorder boxes;
    const Rows r = byGroups ? ListPrimaryGroup(40, Amounts(amounts), kOn)
                            : ListGroupAccounts(40, Amounts(amounts), kOn, QString(), true);
    QVERIFY(!r.groupFound);
    QVERIFY(r.rows.isEmpty());
    QCOMPARE(shown(r), (QStringList{"0.00", "0.00", "0.00 Dr."}));
    QVERIFY(boxes.shown().isEmpty());
}

QTEST_GUILESS_MAIN(tst_GroupDetailsRows)
#include "tst_groupdetailsrows.moc"
