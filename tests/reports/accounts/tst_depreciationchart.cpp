/*
 * Checks the yearly depreciation chart of the asset accounts, those in group 4 and in the groups
 * below it, for the books year from 01-04-2013 to 31-03-2014. Each test starts on a fresh company
 * whose accounts under group 4 have been removed, then adds accounts with asset() and, where
 * needed, journal lines. FillDepreciationList reads them from the database, and its rows are
 * compared as text through cells(). Accounts and lines must therefore be stored before the list is
 * filled.
 */
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "reports/accounts/DepreciationChart.h"

#include <QtTest>
#include <memory>

using namespace fixture;
using namespace depreciation;

namespace {
// The rate is written by a second statement because account() does not take one, so the account
// has to exist first. An empty QVariant as rate stores Null.
void asset(qint64 id, qint64 groupId, const QVariant& opBal, const QString& dc, const QVariant& rate, const QString& name)
{
    account(id, groupId, opBal, dc, name);
    exec(QStringLiteral("UPDATE Account SET AnnualDR = ? WHERE AccountID = ?"), {rate, id});
}

// Lays a row out in the order of the expected lists in rows_data. The account number is left out
// and compared separately.
QStringList cells(const ChartRow& r)
{
    return {r.accountName, r.rate, r.opBal, r.firstHalf, r.secondHalf, r.removed, r.finalValue, r.depreciation,
        r.writtenDown};
}
} // namespace

class tst_DepreciationChart : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        m_company->setBooks(testing::BooksYear::starting(2013));
        // Clears group 4 and the groups directly under it, so that the accounts of a test are the
        // whole chart and a count of 1 can be expected.
        exec(QStringLiteral("DELETE FROM Account WHERE AccountsGroupID IN (SELECT AccountsGroupID FROM AccountsGroup WHERE AccountsGroupID = 4 OR UnderGroupID = 4)"));
    }
    void cleanup() { m_company.reset(); }

    void rows_data();
    void rows();
    void groupTreeAtAnyDepthInNameOrder();
    void noFinancialYearFails();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_DepreciationChart::rows_data()
{
    QTest::addColumn<QVariant>("opBal");
    QTest::addColumn<QString>("dc");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<QString>("lines"); // "date:D|C:amount;..."
    QTest::addColumn<QStringList>("expected");

    // 15 percent of 1000.5 is 150.075, shown as 150. Depreciation and written down value are whole
    // rupees, while the final value keeps its fraction.
    QTest::newRow("1000.5 at 15") << QVariant(1000.5) << "D" << QVariant(15.0) << ""
                                  << QStringList{"A", "15", "1000.5 Dr.", "0", "0", "0", "1000.5", "150", "850"};
    // 15 percent of 1010 is 151.5, which goes up to 152; the written down value is 858, so the two
    // still add up to 1010.
    QTest::newRow("1010 at 15") << QVariant(1010.0) << "D" << QVariant(15.0) << ""
                                << QStringList{"A", "15", "1010 Dr.", "0", "0", "0", "1010", "152", "858"};
    // The first half ends on 01-10, that day included: 100 + 10 = 110, and the 1000 of 02-10 falls
    // into the second half. The credit of 10 on the last day is removed. The 5000 and 7000 lie a
    // day outside the year. 110 + 1000 - 10 = 1100, and 15 percent of all of it is 165.
    QTest::newRow("halves split at start + 183") << QVariant(0.0) << "D" << QVariant(15.0)
                                                 << "2013-10-01:D:100;2013-10-02:D:1000;2013-04-01:D:10;"
                                                    "2013-03-31:D:5000;2014-04-01:D:7000;2014-03-31:C:10"
                                                 << QStringList{"A", "15", "0 Dr.", "110", "1000", "10", "1100", "165", "935"};
    QTest::newRow("credit side") << QVariant(1000.0) << "C" << QVariant(10.0) << ""
                                 << QStringList{"A", "10", "1000 Cr.", "0", "0", "0", "-1000", "-100", "-900"};
    // Just a capital D counts as debit; this opening is treated as a credit and turns the figures
    // negative.
    QTest::newRow("small d is not a debit") << QVariant(1000.0) << "d" << QVariant(10.0) << ""
                                            << QStringList{"A", "10", "1000 Cr.", "0", "0", "0", "-1000", "-100", "-900"};
    // An unknown opening leaves the final value and all that follows from it empty, though the
    // addition of 100 is still shown.
    QTest::newRow("Null OpBal") << QVariant() << "D" << QVariant(10.0) << "2013-05-01:D:100"
                                << QStringList{"A", "10", "", "100", "0", "0", "", "", ""};
    // Without a rate the final value is known, but depreciation and written down value are not.
    QTest::newRow("Null AnnualDR") << QVariant(500.0) << "D" << QVariant() << ""
                                   << QStringList{"A", "", "500 Dr.", "0", "0", "0", "500", "", ""};
}

void tst_DepreciationChart::rows()
{
    QFETCH(QVariant, opBal);
    QFETCH(QString, dc);
    QFETCH(QVariant, rate);
    QFETCH(QString, lines);
    QFETCH(QStringList, expected);
    asset(700, 4, opBal, dc, rate, QStringLiteral("A"));
    // Rows the chart must leave out: an opening of no side, lines outside the year.
    QList<testing::BrokenRow> broken;
    if (dc != QLatin1String("D") && dc != QLatin1String("C"))
        broken << testing::accountRow(booksaudit::Rule::LineAmount, 700);
    // Each line a journal against cash, which the chart does not read.
    qint64 v = 1;
    // Empty parts are skipped, so an empty text stores no voucher.
    for (const QString& l : lines.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList p = l.split(QLatin1Char(':'));
        // Kept in a variable because its characters are passed on by pointer in the calls below.
        const QByteArray day = p[0].toLatin1();
        // Dates written year first compare correctly as text.
        if (p[0] < QLatin1String("2013-04-01") || p[0] > QLatin1String("2014-03-31"))
            broken << testing::voucherRow(booksaudit::Rule::Date, v);
        voucher(v, QStringLiteral("Journal"), day.constData());
        tran(v, day.constData(), 700, p[1].toLatin1().constData(), p[2].toDouble());
        tran(v, day.constData(), 1, p[1] == QLatin1String("D") ? "C" : "D", p[2].toDouble());
        ++v;
    }
    if (!broken.isEmpty())
        testing::breaksOnPurpose(*m_company, broken, QStringLiteral("rows the chart leaves out"));
    const QList<ChartRow> chart = FillDepreciationList();
    QCOMPARE(chart.size(), 1);
    QCOMPARE(chart[0].accountId, 700);
    QCOMPARE(cells(chart[0]), expected);
}

// Accounts are stored out of name order and at several depths, so neither stored order nor depth
// can give the expected result. Outside lies in a group not under 4 and must be missing.
void tst_DepreciationChart::groupTreeAtAnyDepthInNameOrder()
{
    group(400, 4);
    group(401, 400);
    group(402, 401); // three levels below group 4
    group(500, 1);   // elsewhere
    asset(710, 402, 100.0, QStringLiteral("D"), 10.0, QStringLiteral("Deep"));
    asset(711, 4, 100.0, QStringLiteral("D"), 10.0, QStringLiteral("Building"));
    asset(712, 400, 100.0, QStringLiteral("D"), 10.0, QStringLiteral("Car"));
    asset(713, 500, 100.0, QStringLiteral("D"), 10.0, QStringLiteral("Outside"));
    // Two accounts of one name, to show the account number orders them.
    testing::breaksOnPurpose(*m_company, {testing::textRow(booksaudit::Rule::MasterNameTwice, QStringLiteral("Account rows 712, 714 carry one name \"Car\""))}, QStringLiteral("two assets of one name"));
    asset(714, 401, 100.0, QStringLiteral("D"), 10.0, QStringLiteral("Car"));
    QStringList got;
    for (const ChartRow& r : FillDepreciationList())
        got << QStringLiteral("%1 %2").arg(r.accountName).arg(r.accountId);
    QCOMPARE(got, (QStringList{"Building 711", "Car 712", "Car 714", "Deep 710"}));
    QCOMPARE(FillDepreciationList().size(), 4); // twice: each account once
    // 183 days after 01-04-2013, the last day counted in the first half.
    QCOMPARE(FirstHalfEnd(QDate(2013, 4, 1)), QDate(2013, 10, 1));
}

void tst_DepreciationChart::noFinancialYearFails()
{
    // With an asset present, the exception comes from the missing year and not from an empty
    // chart.
    asset(700, 4, 100.0, QStringLiteral("D"), 10.0, QStringLiteral("A"));
    exec(QStringLiteral("DELETE FROM FinancialYear"));
    QVERIFY_THROWS_EXCEPTION(std::exception, FillDepreciationList());
}

QTEST_MAIN(tst_DepreciationChart)
#include "tst_depreciationchart.moc"
