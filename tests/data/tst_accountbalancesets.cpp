// The set forms of the account balances: the same figure as the single
// balance for every account, in one read, over all accounts or a group tree.

#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "data/Balances.h"
#include "data/GroupTotals.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace fixture;

// Builds a small company in a temporary database and checks the balances read for many accounts at
// once. The first test runs once per data row and compares the set with the single balance of each
// account in the Account table; the second narrows the set to a group tree with one account
// excluded. Every test and data row gets its own company from init, so the fixed account and
// voucher numbers can be used again.
class tst_AccountBalanceSets : public QObject {
    Q_OBJECT
private slots:
    void init() { m_company = std::make_unique<testing::TempCompany>(); }
    void cleanup() { m_company.reset(); }

    void sameAsTheSingleBalance_data();
    void sameAsTheSingleBalance();
    void treeSet();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_AccountBalanceSets::sameAsTheSingleBalance_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<QString>("on");
    QTest::newRow("as on, a line on the date counted") << false << "2024-05-10";
    QTest::newRow("before, a line on the date left out") << true << "2024-05-10";
    // No voucher is dated this early, so only opening balances count: 501 stays at 500.
    QTest::newRow("as on, before every line") << false << "2024-04-01";
}

void tst_AccountBalanceSets::sameAsTheSingleBalance()
{
    QFETCH(bool, before);
    QFETCH(QString, on);
    group(100, 2);
    account(501, 100, 500.0, QStringLiteral("D"));
    account(502, 100, 120.0, QStringLiteral("C"));
    account(503, 100, QVariant(), QStringLiteral("D")); // Null opening balance
    account(504, 100, 10.0, QVariant());                // Null side: fails
    account(505, 100, 7.0, QStringLiteral("x"));
    testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::LineAmount, 504),
        testing::accountRow(booksaudit::Rule::LineAmount, 505)},
        QStringLiteral("opening balances of no side or another side, which the figures refuse or read as debit"));
    account(506, 100, 0.0, QStringLiteral("D")); // the other side of every voucher
    voucher(1, QStringLiteral("Journal"), "2024-05-10");
    // Debits count as plus, credits as minus: as on this date 501 is 500 - 200 = 300, before it
    // still 500.
    tran(1, "2024-05-10", 501, "C", 200.0);
    tran(1, "2024-05-10", 502, "D", 20.0);
    tran(1, "2024-05-10", 506, "D", 180.0);
    voucher(2, QStringLiteral("Journal"), "2024-05-09");
    tran(2, "2024-05-09", 505, "D", 3.0);
    tran(2, "2024-05-09", 506, "C", 3.0);
    voucher(3, QStringLiteral("Journal"), "2024-05-11");
    // Dated a day after the latest date asked for, so this 1000 must not show in any row.
    tran(3, "2024-05-11", 501, "D", 1000.0);
    tran(3, "2024-05-11", 506, "C", 1000.0);
    const QDate date = QDate::fromString(on, Qt::ISODate);
    testing::MessageRecorder boxes;
    const QHash<qint64, Figure> set = before ? GetAccountBalancesBefore(date) : GetAccountBalancesAsOn(date);
    // Counted before the loop below, whose single read of 504 may show boxes of its own.
    const qsizetype setBoxes = boxes.shown().size();
    QCOMPARE(setBoxes, 1); // account 504
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT AccountID FROM Account"));
    int accounts = 0;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const Figure single = before ? GetAccountBalanceBefore(id, date) : GetAccountBalanceAsOn(id, date);
        // The fallback of -999 equals no balance built here, so an account absent from the set
        // fails.
        QCOMPARE(set.value(id, Figure(-999)), single);
        ++accounts;
    }
    // The loop finds missing accounts; the equal size rules out extra ones.
    QCOMPARE(set.size(), accounts);
    QVERIFY(set.value(503).isNull());
    QVERIFY(set.value(504).isEmpty());
}

void tst_AccountBalanceSets::treeSet()
{
    group(100, 2);
    group(101, 100);
    group(102, 101);
    // The chain runs 2, 100, 101, 102, 103, so account 502 sits three levels below the root asked
    // for.
    group(103, 102);
    account(501, 100, 5.0, QStringLiteral("D"));
    account(502, 103, 6.0, QStringLiteral("C"));
    account(503, 2, 7.0, QStringLiteral("D")); // above the tree
    AccountSet tree;
    tree.with = GroupTreeWith({100});
    tree.withValues = GroupTreeValues({100});
    // Account 501 is inside the tree and is left out only by its number, bound to the placeholder.
    tree.condition = QStringLiteral("a.AccountsGroupID IN tree AND a.AccountID <> ?");
    tree.values = {qint64(501)};
    const QHash<qint64, Figure> set = GetAccountBalancesAsOn(date("2024-05-01"), tree);
    QCOMPARE(set.keys(), QList<qint64>{502});
    // No vouchers exist here, so this is the credit opening of 6 alone.
    QCOMPARE(set.value(502), Figure(-6));
}

QTEST_GUILESS_MAIN(tst_AccountBalanceSets)
#include "tst_accountbalancesets.moc"
