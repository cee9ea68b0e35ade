/*
 * Checks the month-by-month collection report: how receipts fall into the month columns, which
 * groups, parties or cases become rows, and what reaches the printout. Before each test a fresh
 * company is written with six cases and nine receipts, and the expected cells follow from those
 * figures, so changing one amount or date there shifts expectations in several tests.
 * BuildCollection returns rows of strings, which the tests compare through small helpers. A row
 * holds a key, a name, April to March in cells 2 to 13 and the row total in cell 14; the totals
 * row comes last, with an empty key.
 */
#include "common/BooksAuditFixture.h"
#include "common/PlanFixture.h"
#include "common/TestSupport.h"
#include "reports/accounts/CaseTaxStockFixtures.h"

#include "reports/accounts/MonthlyCollection.h"

#include <QtTest>
#include <memory>

using namespace accountreports;
using namespace taxstock;
using fixture::date;

namespace {

// Handed to BuildCollection directly, so the tests using it do not depend on the FinancialYear
// table; captions() reads its year from that table instead.
const CollectionYear kYear{QDate(2014, 4, 1), QDate(2015, 3, 31)};

// Debtors four levels deep (16 > 200 > 201 > 202 > 203), creditors one
// (17 > 210); receipts of the parties and of the cash account, one in March of
// the start year.
void writeCompany()
{
    testing::TempCompany::setBooks(testing::BooksYear::starting(2014));
    fixture::group(200, 16, QStringLiteral("Agra"));
    fixture::group(201, 200, QStringLiteral("Bhopal"));
    fixture::group(202, 201, QStringLiteral("Churu"));
    fixture::group(203, 202, QStringLiteral("Delhi"));
    fixture::group(210, 17, QStringLiteral("North"));
    // Hirer One lies directly in 16 and Hirer Two one level below it, so a group total that
    // wrongly rolled up its sub-groups would show in the row of 16. Groups 201 and 202 get no
    // account and test empty groups.
    fixture::account(1000, 16, 0.0, QStringLiteral("D"), QStringLiteral("Hirer One"));
    fixture::account(1001, 200, 0.0, QStringLiteral("D"), QStringLiteral("Hirer Two"));
    fixture::account(1002, 203, 0.0, QStringLiteral("D"), QStringLiteral("Deep Hirer"));
    fixture::account(1003, 210, 0.0, QStringLiteral("C"), QStringLiteral("Supplier"));
    // Case 1 carries number C2 and case 2 carries C1, so an order by CaseNo can be told from an
    // order by id.
    newCase(1, "2014-04-01", 1339.5, QStringLiteral("C2"), QStringLiteral("Zeta"));
    newCase(2, "2014-04-01", 1000.0, QStringLiteral("C1"), QStringLiteral("Alpha"));
    // Case 3 gets neither a hirer nor a receipt: its case-wise row must fall back on the name
    // given here and show zeros.
    newCase(3, "2014-04-01", 1000.0, QStringLiteral("C3"), QStringLiteral("Idle"));
    newCase(4, "2014-04-01", 1000.0, QStringLiteral("C4"), QStringLiteral("Deep"));
    newCase(5, "2014-04-01", 1000.0, QStringLiteral("C5"), QStringLiteral("Supply"));
    newCase(6, "2014-04-01", 1000.0, QStringLiteral("C6"), QStringLiteral("Counter"));
    // Each case's receipts name its hirer; the cash account is one too.
    hirer(1, 1000);
    hirer(2, 1001);
    hirer(4, 1002);
    hirer(5, 1003);
    hirer(6, 1);
    // The installments the receipts take.
    installment(11, 1, 1, "2014-04-10", 1339.5, QStringLiteral("C2"), QStringLiteral("Zeta"));
    installment(21, 2, 1, "2014-05-01", 166.25, QStringLiteral("C1"), QStringLiteral("Alpha"));
    installment(41, 4, 1, "2014-05-01", 100.0, QStringLiteral("C4"), QStringLiteral("Deep"));
    installment(51, 5, 1, "2014-05-01", 100.0, QStringLiteral("C5"), QStringLiteral("Supply"));
    installment(61, 6, 1, "2014-05-01", 100.0, QStringLiteral("C6"), QStringLiteral("Counter"));
    // The rest of each plan falls due after the years the report looks at.
    for (qint64 caseId : {2, 4, 5, 6})
        testing::completePlan(caseId, caseId * 10 + 9, QStringLiteral("2016-04-01"));
    receipt(101, 1, "2014-04-10", 100.50, 1, 1000, 11);
    // March 2015 is the last month column. Receipt 103 below has the same month number but the
    // year before, so matching on the month alone would add its 999.00 to this cell.
    receipt(102, 1, "2015-03-05", 200.0, 1, 1000, 11);
    receipt(103, 1, "2014-03-20", 999.0, 1, 1000, 11); // March of the start year: nowhere
    // Two receipts of one party in May: 50.25 + 10.00 gives the 60.25 expected in that column.
    receipt(104, 2, "2014-05-01", 50.25, 1, 1001, 21);
    receipt(105, 2, "2014-05-20", 10.0, 1, 1001, 21);
    receipt(106, 4, "2014-12-31", 70.0, 1, 1002, 41);
    receipt(107, 5, "2015-01-15", 30.0, 1, 1003, 51);
    receipt(108, 6, "2014-06-01", 5.0, 1, 1, 61);
    receipt(109, 5, "2016-01-15", 1.0, 1, 1003, 51); // another year: nowhere
}

QStringList column(const Rows& rows, int cell)
{
    // value() yields an empty string for a cell the row does not have, so a short row fails the
    // comparison instead of stopping the test on an index assertion.
    QStringList out;
    for (const QStringList& r : rows)
        out << r.value(cell);
    return out;
}

// Columns 2 (April) to 14 (the row total) of a row.
QStringList amountCells(const QStringList& row)
{
    return row.mid(2, 13);
}

QStringList months(std::initializer_list<std::pair<int, const char*>> cells, const char* total)
{
    // Builds the thirteen cells that amountCells cuts out of a row. Keys count from April, so 0 is
    // April, 8 December and 11 March; months not named stay "0.00", and a key must lie between 0
    // and 11.
    QStringList out(12, QStringLiteral("0.00"));
    for (const auto& [column, text] : cells)
        out[column] = QString::fromLatin1(text);
    // The total is taken as given and not summed from the cells, so a test states it
    // independently.
    out << QString::fromLatin1(total);
    return out;
}

} // namespace

// Qt Test runs init and cleanup around each test function and each of its data rows, so what a
// test adds, updates or deletes does not reach the next one.
class tst_MonthlyCollection : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        // Names the vouchers that break a date rule on purpose. 103 and 109 lie outside the year
        // from April 2014; 102 and 107 fall outside only when captions() switches to the calendar
        // year 2014, and 120 exists only in that test. A new receipt outside the year needs its
        // entry here.
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::Date, 103),
            testing::voucherRow(booksaudit::Rule::CaseVoucherDate, 103),
            testing::voucherRow(booksaudit::Rule::CaseVoucherDate, 120),
            testing::voucherRow(booksaudit::Rule::Date, 109),
            testing::voucherRow(booksaudit::Rule::Date, 120),
            testing::voucherRow(booksaudit::Rule::Date, 102),
            testing::voucherRow(booksaudit::Rule::Date, 107)},
            QStringLiteral("receipts outside the year, which the collection leaves out"));
        writeCompany();
    }
    void cleanup() { m_company.reset(); }

    void captions_data();
    void captions();
    void groupWise();
    void groupSets_data();
    void groupSets();
    void partyWise();
    void caseWise();
    void nullAmount();
    void noFinancialYear();
    void print();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_MonthlyCollection::captions_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("months");
    QTest::addColumn<QString>("januaryCell"); // the receipt of January 2014
    QTest::newRow("April to March") << date("2014-04-01") << date("2015-03-31")
                                    << QStringList{"04-2014", "05-2014", "06-2014", "07-2014", "08-2014", "09-2014",
                                           "10-2014", "11-2014", "12-2014", "01-2015", "02-2015", "03-2015"}
                                    << "0.00";
    // The columns run from April to March even when the year starts in January. The last three
    // months take the year of the end date, hence 01-2014 here against 01-2015 in the row above.
    QTest::newRow("one calendar year") << date("2014-01-01") << date("2014-12-31")
                                       << QStringList{"04-2014", "05-2014", "06-2014", "07-2014", "08-2014",
                                              "09-2014", "10-2014", "11-2014", "12-2014", "01-2014", "02-2014",
                                              "03-2014"}
                                       << "40.00";
}

void tst_MonthlyCollection::captions()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QStringList, months);
    QFETCH(QString, januaryCell);
    receipt(120, 1, "2014-01-20", 40.0, 1, 1000, 11);
    // Has to come before ReadCollectionYear, which takes its dates from this table.
    fixture::exec(QStringLiteral("UPDATE FinancialYear SET StartDate = ?, EndDate = ?"),
        {start.toString(Qt::ISODate), end.toString(Qt::ISODate)});
    const CollectionYear year = ReadCollectionYear();
    QCOMPARE(CollectionCaptions(QStringLiteral("Group"), year),
        (QStringList{"ID", "Group"} + months + QStringList{"Total"}));
    const Rows rows = BuildCollection(CollectionMode::GroupWise, false, {}, year);
    QCOMPARE(rows.first()[1], QStringLiteral("Sundry Debtors"));
    // Cell 11 is January. The 40.00 of receipt 120 counts only when the year includes January
    // 2014.
    QCOMPARE(rows.first()[11], januaryCell);
}

void tst_MonthlyCollection::groupWise()
{
    const Rows rows = BuildCollection(CollectionMode::GroupWise, true, {}, kYear);
    // Groups come level by level: the main groups first, then 200 and 210, then 201, 202 and 203.
    // The cash and bank groups 11, 12 and 28 are there because the second argument is true.
    QCOMPARE(column(rows, 0),
        (QStringList{"16", "17", "11", "12", "28", "200", "210", "201", "202", "203", ""}));
    QCOMPARE(rows[1][1], QStringLiteral("Sundry Creditors"));
    // A group counts its own accounts only; March of the start year nowhere.
    QCOMPARE(amountCells(rows[0]), months({{0, "100.50"}, {11, "200.00"}}, "300.50"));
    // Zero although the supplier paid 30.00, because that account lies in sub-group 210.
    QCOMPARE(amountCells(rows[1]), months({}, "0.00"));
    QCOMPARE(amountCells(rows[2]), months({{2, "5.00"}}, "5.00"));
    QCOMPARE(amountCells(rows[5]), months({{1, "60.25"}}, "60.25"));
    QCOMPARE(amountCells(rows[9]), months({{8, "70.00"}}, "70.00"));
    QCOMPARE(rows.last()[1], kCollectionTotalsName);
    // Adds every group shown, cash included: 100.50 + 60.25 + 5.00 + 70.00 + 30.00 + 200.00 =
    // 465.75.
    QCOMPARE(amountCells(rows.last()),
        months({{0, "100.50"}, {1, "60.25"}, {2, "5.00"}, {8, "70.00"}, {9, "30.00"}, {11, "200.00"}}, "465.75"));
}

void tst_MonthlyCollection::groupSets_data()
{
    QTest::addColumn<bool>("cashAndBank");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("debtors and creditors at any depth")
        << false << "" << QStringList{"16", "17", "200", "210", "201", "202", "203", ""};
    // Bhopal (201) is found although neither of its parent groups matches the search.
    QTest::newRow("names from their start") << true << "b" << QStringList{"12", "28", "201", ""};
    QTest::newRow("a group deep down") << false << "DEL" << QStringList{"203", ""};
    QTest::newRow("nothing found") << true << "x" << QStringList{""};
    QTest::newRow("quote is literal") << true << "'" << QStringList{""};
}

void tst_MonthlyCollection::groupSets()
{
    QFETCH(bool, cashAndBank);
    QFETCH(QString, search);
    QFETCH(QStringList, ids);
    const Rows rows = BuildCollection(CollectionMode::GroupWise, cashAndBank, search, kYear);
    QCOMPARE(column(rows, 0), ids);
    // A single id is the totals row alone, which stays when nothing is found and shows zeros, not
    // blanks.
    if (ids.size() == 1)
        QCOMPARE(amountCells(rows.last()), months({}, "0.00"));
}

void tst_MonthlyCollection::partyWise()
{
    const Rows rows = BuildCollection(CollectionMode::PartyWise, false, {}, kYear);
    // Accounts follow their own group's heading, indented by five blanks; a group without accounts
    // keeps its heading.
    QCOMPARE(column(rows, 1),
        (QStringList{"Sundry Debtors", "     Hirer One", "Sundry Creditors", "Agra", "     Hirer Two", "North",
            "     Supplier", "Bhopal", "Churu", "Delhi", "     Deep Hirer", kCollectionTotalsName}));
    // A heading row has empty amount cells.
    QCOMPARE(amountCells(rows[0]), QStringList(13));
    QCOMPARE(amountCells(rows[4]), months({{1, "60.25"}}, "60.25"));
    // Lower than the group-wise 465.75 by the 5.00 of the cash account, whose group is left out
    // here.
    QCOMPARE(amountCells(rows.last()),
        months({{0, "100.50"}, {1, "60.25"}, {8, "70.00"}, {9, "30.00"}, {11, "200.00"}}, "460.75"));
}

void tst_MonthlyCollection::caseWise()
{
    // Every case, in order of CaseNo, whatever the search and the groups.
    const Rows rows = BuildCollection(CollectionMode::CaseWise, false, QStringLiteral("zzz"), kYear);
    // The hirer's account name stands in brackets, except for C3, which has no hirer. C6 is listed
    // although cash and bank are switched off.
    QCOMPARE(column(rows, 1),
        (QStringList{"C1 (Hirer Two)", "C2 (Hirer One)", "C3 (Idle)", "C4 (Deep Hirer)", "C5 (Supplier)",
            "C6 (Cash)", kCollectionTotalsName}));
    QCOMPARE(column(rows, 0), (QStringList{"2", "1", "3", "4", "5", "6", ""}));
    QCOMPARE(amountCells(rows[0]), months({{1, "60.25"}}, "60.25"));
    QCOMPARE(amountCells(rows[1]), months({{0, "100.50"}, {11, "200.00"}}, "300.50"));
    QCOMPARE(amountCells(rows[2]), months({}, "0.00"));
    QCOMPARE(amountCells(rows[4]), months({{9, "30.00"}}, "30.00"));
    QCOMPARE(amountCells(rows[5]), months({{2, "5.00"}}, "5.00"));
    QCOMPARE(rows.last()[14], QStringLiteral("465.75"));
}

void tst_MonthlyCollection::nullAmount()
{
    // A Null amount empties its month and its row total; the totals row adds
    // the cells as shown.
    receipt(130, 5, "2015-01-20", QVariant(), 1, 1003);
    const Rows rows = BuildCollection(CollectionMode::GroupWise, false, QStringLiteral("North"), kYear);
    // January also holds the supplier's 30.00 from receipt 107, yet the one Null empties the whole
    // cell.
    QCOMPARE(rows[0][11], QString());
    QCOMPARE(rows[0][14], QString());
    QCOMPARE(rows[0][2], QStringLiteral("0.00"));
    QCOMPARE(rows.last()[11], QStringLiteral("0.00"));
}

void tst_MonthlyCollection::noFinancialYear()
{
    fixture::exec(QStringLiteral("DELETE FROM FinancialYear"));
    QVERIFY_THROWS_EXCEPTION(std::exception, ReadCollectionYear());
}

void tst_MonthlyCollection::print()
{
    const QStringList captions = CollectionCaptions(CollectionKeyCaption(CollectionMode::PartyWise), kYear);
    const Rows rows = BuildCollection(CollectionMode::PartyWise, false, QStringLiteral("Agra"), kYear);
    const QList<printing::Row> printed =
        CollectionPrint(rows, captions, QStringLiteral("MONTHLY COLLECTION REPORT")).finishedRows();
    // The heading of Agra, its one party and the totals row.
    QCOMPARE(printed.size(), 3);
    const printing::Row& account = printed[1];
    QCOMPARE(account.value("T16").toString(), QStringLiteral("MONTHLY COLLECTION REPORT"));
    QCOMPARE(account.value("T1").toString(), QStringLiteral("     Hirer Two"));
    // Cell n of a row goes to field Tn, so T3 is May and T14 the row total.
    QCOMPARE(account.value("T3").toString(), QStringLiteral("60.25"));
    QCOMPARE(account.value("T14").toString(), QStringLiteral("60.25"));
    // The captions follow from T19 on: caption n goes to T(19 + n), which puts Total, caption 14,
    // in T33.
    QCOMPARE(account.value("T19").toString(), QStringLiteral("ID"));
    QCOMPARE(account.value("T20").toString(), QStringLiteral("Group / Party Name"));
    QCOMPARE(account.value("T21").toString(), QStringLiteral("04-2014"));
    QCOMPARE(account.value("T33").toString(), QStringLiteral("Total"));
    QVERIFY(!account.value("C1").isNull());
    QCOMPARE(printed.last().value("T1").toString(), kCollectionTotalsName);
}

// The test class is declared in a .cpp file, so the moc output must be included below for the
// class to link.
QTEST_MAIN(tst_MonthlyCollection)
#include "tst_monthlycollection.moc"
