/*
 * Totals of account balances over trees of groups are checked here, together with the net profit
 * and the opening difference built on such balances. A test gets a new temporary company from
 * init(), fills it with groups, accounts and voucher lines through the fixture helpers, and then
 * asks for totals as on a date. Because the helpers write into that company, it has to exist
 * before the first of them is called. Tests of failing balances also count the message boxes,
 * since a failing account is reported by a box and leaves the total standing. Rows that break a
 * rule of the books are named to breaksOnPurpose with the reason.
 */
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "data/Balances.h"
#include "data/GroupTotals.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace fixture;

namespace {
using testing::fileFree;
} // namespace

class tst_GroupTotals : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each data row too, so rows can reuse the same
    // account and voucher numbers without meeting each other's books.
    void init() { m_company = std::make_unique<testing::TempCompany>(); }
    void cleanup() { m_company.reset(); }

    void treeSides_data();
    void treeSides();
    void treeFollowsEveryDepth();
    void emptyGroup();
    void withoutAccount2();
    void netProfit();
    void group9WithProfit_data();
    void group9WithProfit();
    void group9SetMembership();
    void openingBalanceDifference_data();
    void openingBalanceDifference();
    void failingAccountAddsNothing();
    void noReadHeldWhileABoxShows();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

// Group 100 (under primary group 2) holds accounts of 500 Dr., 200 Cr. and 0.
void tst_GroupTotals::treeSides_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("side");
    QTest::addColumn<Figure>("expected");
    QTest::newRow("assets side: debit minus credit") << "tree" << "A" << Figure(300);
    // The same 500 Dr. and 200 Cr. give 500 - 200 = 300 on the assets side and 200 - 500 = -300 on
    // this one.
    QTest::newRow("liabilities side: credit minus debit") << "tree" << "L" << Figure(-300);
    QTest::newRow("lower-case l is not the liabilities side") << "tree" << "l" << Figure(300);
    // Each account is sorted by its own balance before adding, so the 200 Cr. of account 502 does
    // not reduce this total.
    QTest::newRow("debit balances only") << "debit" << "" << Figure(500);
    QTest::newRow("credit balances only, positive") << "credit" << "" << Figure(200);
}

void tst_GroupTotals::treeSides()
{
    QFETCH(QString, routine);
    QFETCH(QString, side);
    QFETCH(Figure, expected);
    group(100, 2);
    account(501, 100, 500.0, QStringLiteral("D"));
    // It opens at 0 on the debit side and ends in credit through its voucher line, so the side has
    // to come from the balance and not from the opening side.
    account(502, 100, 0.0, QStringLiteral("D"));
    // Dated on the very day asked for: the balance includes that day.
    bookedLine(1, "2024-04-05", 502, "C", 200.0);
    account(503, 100, 0.0, QStringLiteral("C"));
    // If this line counted, the tree balance would be 1299 instead of 300.
    bookedLine(2, "2024-04-06", 501, "D", 999.0); // after the date
    const QDate on = date("2024-04-05");
    const Figure f = routine == QLatin1String("tree") ? GetGroupTreeBalance(100, on, side)
        : routine == QLatin1String("debit")           ? GetGroupTreeDebitBalances(100, on, side)
                                                      : GetGroupTreeCreditBalances(100, on, side);
    QCOMPARE(f, expected);
}

void tst_GroupTotals::treeFollowsEveryDepth()
{
    // 100 > 101 > 102 > 103 > 104: an account at every level counts.
    group(100, 2);
    // Each group names the one made just before it as its parent, which builds a single chain five
    // groups deep.
    for (qint64 g = 101; g <= 104; ++g)
        group(g, g - 1);
    // Group 100 gets account 1000 with 10, and so on up to group 104 with account 1040 and 50.
    // Since the amounts differ, a wrong total shows which level was left out.
    for (qint64 g = 100; g <= 104; ++g)
        account(g * 10, g, 10.0 * (g - 99), QStringLiteral("D"));
    const QDate on = date("2025-03-31");
    QCOMPARE(GetGroupTreeBalance(100, on, QStringLiteral("A")), Figure(10 + 20 + 30 + 40 + 50));
    QCOMPARE(GetGroupTreeBalance(102, on, QStringLiteral("A")), Figure(30 + 40 + 50));
    QCOMPARE(GetGroupTreeDebitBalances(101, on), Figure(20 + 30 + 40 + 50));
    // The group's own account comes along with those below it. Comparing lists also fixes their
    // order.
    QCOMPARE(AccountsOfGroupTree(103), (QList<qint64>{1030, 1040}));
}

void tst_GroupTotals::emptyGroup()
{
    group(100, 2);
    testing::MessageRecorder boxes;
    const QDate on = date("2025-03-31");
    // With no accounts the two-sided balance is a real 0, while the debit-only and credit-only
    // totals are empty figures. A caller that tests isEmpty() sees the difference, though both
    // count as 0 when added.
    QCOMPARE(GetGroupTreeBalance(100, on, QStringLiteral("A")), Figure(0));
    QVERIFY(GetGroupTreeDebitBalances(100, on).isEmpty());
    QVERIFY(GetGroupTreeCreditBalances(100, on).isEmpty());
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_GroupTotals::withoutAccount2()
{
    // Account 2 (stock) sits in group 15 under group 2.
    exec(QStringLiteral("UPDATE Account SET OpBal = 700, DC = 'D' WHERE AccountID = 2"));
    account(600, 15, 50.0, QStringLiteral("D"));
    account(601, 11, 25.0, QStringLiteral("D"));
    const QDate on = date("2025-03-31");
    // 700 + 50 + 25 = 775, which shows that groups 11 and 15 both lie under group 2; leaving out
    // account 2 takes away just its 700.
    QCOMPARE(GetGroupTreeBalance(2, on, QStringLiteral("A")), Figure(775));
    QCOMPARE(GetGroupTreeBalanceExceptAccount2(2, on, QStringLiteral("A")), Figure(75));
    // Account 2 is not in group 11, so excluding it must change nothing there.
    QCOMPARE(GetGroupTreeBalanceExceptAccount2(11, on, QStringLiteral("A")), GetGroupTreeBalance(11, on, QStringLiteral("A")));
}

void tst_GroupTotals::netProfit()
{
    m_company->setBooks({QDate(2024, 4, 1), QDate(2025, 6, 30), {}}); // a line after the year's end
    // Sales 10,000 Cr., purchases 6,000 Dr., expenses 1,500 Dr.; opening stock
    // 2,000 (manual, stock accounts), closing stock 3,000 (manual, March).
    exec(QStringLiteral("UPDATE Options SET BillFooter1 = 'Manual', ClosingStockValuation = 'Manual'"));
    // The date asked for lies in March, so this month's row supplies the closing stock.
    exec(QStringLiteral("UPDATE ClosingStock SET ClosingStockValue = 3000 WHERE Month = 3"));
    account(700, 15, 2000.0, QStringLiteral("D"));
    account(701, 23);
    account(702, 22);
    account(703, 24);
    // Its 500 reaches the profit only if expenses are summed over the whole tree; without it the
    // result would be 4000.
    group(240, 24); // a sub-group of direct expenses
    account(704, 240);
    bookedLine(1, "2024-05-01", 701, "C", 10000.0);
    bookedLine(2, "2024-05-02", 702, "D", 6000.0);
    bookedLine(3, "2024-05-03", 703, "D", 1000.0);
    bookedLine(4, "2024-05-03", 704, "D", 500.0);
    bookedLine(5, "2025-04-01", 701, "C", 50000.0); // after the date
    // 10,000 sales + 3,000 closing stock - 2,000 opening stock - 6,000 purchases - 1,500 expenses
    // = 3,500. Counting the April line would add 50,000 to that.
    QCOMPARE(GetNetProfitAsOn(date("2025-03-31")), Figure(3500));
}

void tst_GroupTotals::group9WithProfit_data()
{
    QTest::addColumn<double>("sales");
    QTest::addColumn<Figure>("expected");
    // Sales of 200 less purchases of 1,000 are a loss of 800, and 5,000 Cr. less 800 leaves 4,200.
    // With sales of 1,800 the 800 is a profit and is added instead.
    QTest::newRow("a loss of 800 is carried to the debit side") << 200.0 << Figure(4200);
    QTest::newRow("a profit of 800 is carried to the credit side") << 1800.0 << Figure(5800);
}

void tst_GroupTotals::group9WithProfit()
{
    QFETCH(double, sales);
    QFETCH(Figure, expected);
    exec(QStringLiteral("UPDATE Options SET BillFooter1 = '', ClosingStockValuation = ''"));
    account(701, 23);
    account(702, 22);
    bookedLine(1, "2024-05-01", 701, "C", sales);
    bookedLine(2, "2024-05-01", 702, "D", 1000.0);
    group(30, 9);
    account(800, 30, 5000.0, QStringLiteral("C"));
    QCOMPARE(GetGroup9BalanceWithProfitAsOn(date("2025-03-31")), expected);
}

void tst_GroupTotals::group9SetMembership()
{
    // 9 holds 22, 23 and 30; 30 holds 31, 31 holds 32; 22 holds 40.
    group(30, 9);
    group(31, 30);
    group(32, 31);
    group(40, 22);
    account(900, 9);
    account(922, 22);
    account(923, 23);
    account(930, 30);
    account(931, 31);
    account(932, 32);
    account(940, 40);
    // This set takes the groups below 9 at any depth but leaves out the branches of 22 and 23, and
    // also account 900, which hangs directly on 9.
    const QList<qint64> set9 = AccountsOfGroup9Set();
    for (qint64 in : {930, 931, 932})
        QVERIFY2(set9.contains(in), qPrintable(QString::number(in)));
    for (qint64 out : {900, 922, 923, 940})
        QVERIFY2(!set9.contains(out), qPrintable(QString::number(out)));
    // The branches left out above make up this set, so 940 belongs here through its parent 22.
    // Account 900 is in neither set.
    const QList<qint64> pl = AccountsOfProfitAndLossSet();
    for (qint64 in : {922, 923, 940})
        QVERIFY(pl.contains(in));
    for (qint64 out : {900, 930, 931, 932})
        QVERIFY(!pl.contains(out));
}

void tst_GroupTotals::openingBalanceDifference_data()
{
    QTest::addColumn<QVariantList>("balances");
    QTest::addColumn<Figure>("expected");
    QTest::newRow("books agree") << QVariantList{1000.0, "D", 400.0, "C", 600.0, "C"} << Figure(0);
    // Having no credit account counts as a credit total of 0 and is no error, unlike the Null sum
    // in the last row.
    QTest::newRow("no credit account") << QVariantList{1000.0, "D"} << Figure(1000);
    // The side is compared with its case: "c" is not a credit, so neither the 50 nor the 70
    // changes the 1000.
    QTest::newRow("other sides enter neither total") << QVariantList{1000.0, "D", 50.0, "c", 70.0, ""} << Figure(1000);
    // A database sum is Null only when every value summed is Null.
    QTest::newRow("a Null credit sum is an error") << QVariantList{1000.0, "D", QVariant(), "C"} << Figure::empty();
}

void tst_GroupTotals::openingBalanceDifference()
{
    QFETCH(QVariantList, balances);
    QFETCH(Figure, expected);
    // The list holds pairs of amount and side, so i moves by two and the accounts are numbered
    // 1000, 1002, 1004.
    for (int i = 0; i < balances.size(); i += 2)
        account(1000 + i, 16, balances[i], balances[i + 1]);
    // Accounts 1002 and 1004 are the pairs with the sides "c" and "". The QByteArray makes this a
    // comparison of text, where two plain char pointers would compare addresses.
    if (QTest::currentDataTag() == QByteArray("other sides enter neither total"))
        testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::LineAmount, 1002),
            testing::accountRow(booksaudit::Rule::LineAmount, 1004)},
            QStringLiteral("opening balances of neither side, which enter neither total"));
    // One remaining amount would make the sum a number again, so the opening balance of every
    // credit account is cleared, not just that of the account added above.
    if (expected.isEmpty())
        exec(QStringLiteral("UPDATE Account SET OpBal = NULL WHERE DC = 'C'"));
    testing::MessageRecorder boxes;
    QCOMPARE(GetOpeningBalanceDifference(), expected);
    // The error is both shown in one box and returned as an empty figure.
    QCOMPARE(boxes.shown().size(), expected.isEmpty() ? 1 : 0);
}

void tst_GroupTotals::failingAccountAddsNothing()
{
    testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::LineAmount, 502),
        testing::voucherRow(booksaudit::Rule::LineAmount, 1),
        testing::voucherRow(booksaudit::Rule::LineAmount, 2)},
        QStringLiteral("an opening balance of no side and lines of no amount, whose balances fail"));
    group(100, 2);
    account(501, 100, 500.0, QStringLiteral("D"));
    // Had the 80 been taken as a debit, the total would be 540.
    account(502, 100, 80.0, QVariant()); // its balance fails: no side
    group(101, 100);
    account(503, 101, 0.0, QStringLiteral("D"));
    bookedLine(1, "2024-05-01", 503, "C", QVariant()); // its balance fails: credits without amounts
    account(504, 101, 0.0, QStringLiteral("D"));
    bookedLine(2, "2024-05-01", 504, "C", QVariant()); // a Null amount beside another is skipped by the sum
    bookedLine(3, "2024-05-01", 504, "C", 40.0);
    testing::MessageRecorder boxes;
    // 500 from account 501 less the 40 Cr. of account 504; accounts 502 and 503 fail, add nothing
    // and show one box each.
    QCOMPARE(GetGroupTreeBalance(100, date("2025-03-31"), QStringLiteral("A")), Figure(460));
    QCOMPARE(boxes.shown().size(), 2);
    // The same accounts one at a time give the same figures.
    Figure oneByOne;
    // A failing balance has to come back as a figure that counts as 0, since a Null one would turn
    // the whole running sum Null.
    for (qint64 id : AccountsOfGroupTree(100))
        oneByOne += GetAccountBalanceAsOn(id, date("2025-03-31"));
    QCOMPARE(oneByOne, Figure(460));
    // The recorder has been collecting since before the tree total, so this is its two boxes plus
    // two more from the single balances.
    QCOMPARE(boxes.shown().size(), 4);
}

// A failing account's box shows after the tree's rows have been read: no
// read of the file stays open while the box waits for the user.
void tst_GroupTotals::noReadHeldWhileABoxShows()
{
    testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::LineAmount, 502)},
        QStringLiteral("an opening balance of no side, whose balance fails"));
    group(100, 2);
    account(501, 100, 500.0, QStringLiteral("D"));
    account(502, 100, 80.0, QVariant()); // its balance fails
    // This account comes after the failing one, so a total that read its rows lazily would still
    // have a read open when the box appears.
    account(503, 100, 20.0, QStringLiteral("D"));
    QList<bool> free;
    // The responder runs at the moment a box would be shown, which is when the company's file has
    // to be free.
    msg::setResponder([&](const msg::Shown&) {
        free << fileFree(db::filePath(db::CompanyDatabase));
        return msg::Answer::Ok;
    });
    const Figure total = GetGroupTreeBalance(100, date("2025-03-31"), QStringLiteral("A"));
    // The responder refers to the local list, so it is taken out before that list goes out of
    // scope.
    msg::setResponder({});
    QCOMPARE(total, Figure(520));
    // One entry means one box, and true means the file was free while it was up.
    QCOMPARE(free, QList<bool>{true});
}

QTEST_MAIN(tst_GroupTotals)
#include "tst_grouptotals.moc"
