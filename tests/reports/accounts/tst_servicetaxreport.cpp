/*
 * Checks the service tax list, which shows the installments falling due in a period with the
 * interest contained in them and the tax on that interest. Each test writes its cases and
 * installments into a company of its own, builds the list through the query that period()
 * prepares, and compares cells, totals or the order of the rows. The tax percentage comes from a
 * free text in the options, so it has to be stored before the list is built. Totals are kept apart
 * from the row texts, because they are added up before rounding.
 */
#include "common/BooksAuditFixture.h"
#include "common/PlanFixture.h"
#include "common/TestSupport.h"
#include "reports/accounts/CaseTaxStockFixtures.h"

#include "platform/ProgramError.h"
#include "reports/accounts/ServiceTaxReport.h"

#include <QtTest>
#include <memory>

using namespace accountreports;
using namespace taxstock;
using fixture::date;

namespace {

// A query for April to June 2014, both days included. The fields are filled by position: the two
// dates, then two pairs of a column and the text looked for in it. Both conditions must hold, and
// empty texts narrow nothing down except that a Null in the column still fails to match.
ServiceTaxQuery period(const QString& column = QStringLiteral("AccountName"), const QString& text = {},
    const QString& column1 = QStringLiteral("CaseNo"), const QString& text1 = {})
{
    return {date("2014-04-01"), date("2014-06-30"), column, text, column1, text1};
}

// The percentage is kept as text, and an invalid QVariant stores Null, meaning none was entered.
// The statement has no WHERE and only updates, so it relies on the company already having its
// options row.
void setPercentage(const QVariant& text)
{
    fixture::exec(QStringLiteral("UPDATE Options SET BillFooter2 = ?"), {text});
}

QStringList cellsOf(const Rows& rows, int cell)
{
    QStringList out;
    for (const QStringList& r : rows)
        out << r[cell];
    return out;
}

// The rest of each case's plan falls due after the periods the tests look at.
void completePlans(std::initializer_list<qint64> caseIds)
{
    // The second argument gives 901 and 902, clear of the installment ids 11 to 23 and 99 that the
    // tests use themselves.
    for (qint64 caseId : caseIds)
        testing::completePlan(caseId, 900 + caseId, QStringLiteral("2016-04-01"));
}

} // namespace

class tst_ServiceTaxReport : public QObject {
    Q_OBJECT
private slots:
    // A new company for each test and each data row, so the same case and installment ids can be
    // written again and a percentage set by one row does not reach the next.
    void init()
    {
        // Cases of January 2014, installments to July.
        m_company = std::make_unique<testing::TempCompany>(testing::BooksYear{QDate(2014, 1, 1), QDate(2014, 12, 31), {}});
    }
    void cleanup() { m_company.reset(); }

    void figures_data();
    void figures();
    void totalsOfUnroundedParts();
    void closedCases();
    void search_data();
    void search();
    void missingCaseGoesOn();
    void columnOutsideTheList();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_ServiceTaxReport::figures_data()
{
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<QVariant>("percentage");
    QTest::addColumn<QString>("interest");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("taxTotal");

    // The tax is taken on the interest, not on the installment: 10 % of 1000 is 100.00, and 12.36
    // % of that is 12.36.
    QTest::newRow("10 % with 12.36") << QVariant(1000.0) << QVariant(10.0) << QVariant("12.36") << "100.00"
                                     << "12.36" << "12.36";
    QTest::newRow("no percentage") << QVariant(1000.0) << QVariant(10.0) << QVariant() << "100.00" << "0.00"
                                   << "0.00";
    // The leading blank is skipped and reading stops at the percent sign, which leaves 5. A text
    // that does not start with a number counts as 0, as the next row shows.
    QTest::newRow("percentage text read from its start")
        << QVariant(1000.0) << QVariant(10.0) << QVariant(" 5% tax") << "100.00" << "5.00" << "5.00";
    QTest::newRow("unreadable percentage") << QVariant(1000.0) << QVariant(10.0) << QVariant("abc") << "100.00"
                                           << "0.00" << "0.00";
    // A rate of 0 is a known figure and gives 0.00, unlike the Null rate below, which leaves the
    // cells empty.
    QTest::newRow("rate 0") << QVariant(1000.0) << QVariant(0.0) << QVariant("12.36") << "0.00" << "0.00" << "0.00";
    // A Null empties the row's figures and the totals.
    QTest::newRow("Null rate") << QVariant(1000.0) << QVariant() << QVariant("12.36") << "" << "" << "";
    QTest::newRow("Null amount") << QVariant() << QVariant(10.0) << QVariant("12.36") << "" << "" << "";
}

void tst_ServiceTaxReport::figures()
{
    QFETCH(QVariant, amount);
    QFETCH(QVariant, rate);
    QFETCH(QVariant, percentage);
    QFETCH(QString, interest);
    QFETCH(QString, tax);
    QFETCH(QString, taxTotal);
    setPercentage(percentage);
    newCase(1, "2014-01-01", 5000.0, QStringLiteral("C1"), QStringLiteral("Ramesh"), rate);
    installment(11, 1, 3, "2014-05-10", amount, QStringLiteral("C1"), QStringLiteral("Ramesh"));
    completePlans({1});

    const ServiceTaxList list = BuildServiceTaxList(period());
    // The rest of the plan falls due in 2016, outside the period, so only the installment under
    // test is listed.
    QCOMPARE(list.rows.size(), 1);
    const QStringList& r = list.rows.first();
    QCOMPARE(r[StKey], QStringLiteral("1"));
    QCOMPARE(r[StDueDate], QStringLiteral("10-05-2014"));
    QCOMPARE(r[StParty], QStringLiteral("Ramesh"));
    QCOMPARE(r[StInstallmentNo], QStringLiteral("3"));
    QCOMPARE(r[StInterest], interest);
    QCOMPARE(r[StTax], tax);
    // With a single row the total must read like the cell, and it must be empty, not 0.00, when
    // the row's figure is unknown.
    QCOMPARE(ServiceTaxTotalText(list.interest), interest);
    QCOMPARE(ServiceTaxTotalText(list.tax), taxTotal);
}

void tst_ServiceTaxReport::totalsOfUnroundedParts()
{
    // 1000.40 at 1 % is 10.004 each: the rows show 10.00, the total 30.01.
    newCase(1, "2014-01-01", 5000.0, QStringLiteral("C1"), QStringLiteral("Ramesh"), 1.0);
    // Three times 10.004 is 30.012, shown as 30.01. Adding the rounded cells would give 30.00,
    // which is how the test tells the two ways apart.
    for (int i = 1; i <= 3; ++i)
        installment(10 + i, 1, i, "2014-05-10", 1000.40, QStringLiteral("C1"), QStringLiteral("Ramesh"));
    completePlans({1});
    const ServiceTaxList list = BuildServiceTaxList(period());
    QCOMPARE(cellsOf(list.rows, StInterest), QStringList(3, QStringLiteral("10.00")));
    QCOMPARE(ServiceTaxTotalText(list.interest), QStringLiteral("30.01"));

    const printing::PrintJob job = ServiceTaxPrint(list.rows, date("2014-04-01"), date("2014-06-30"));
    QCOMPARE(job.rowCount(), 3);
    const printing::Row first = job.finishedRows().first();
    // N2 holds the interest as its row shows it, 10.00, and not the unrounded 10.004.
    QCOMPARE(first.value("N2").toDouble(), 10.0);
    QCOMPARE(first.value("T16").toString(), QStringLiteral("SERVICE TAX REPORT FROM 01-04-2014 TO 30-06-2014"));
    QCOMPARE(first.value("T1").toString(), QStringLiteral("10-05-2014"));
    // The installment is printed without a grouping comma.
    QCOMPARE(first.value("T5").toString(), QStringLiteral("1000.40"));
}

void tst_ServiceTaxReport::closedCases()
{
    newCase(1, "2014-01-01", 5000.0, QStringLiteral("C1"), QStringLiteral("Closed"));
    newCase(2, "2014-01-01", 5000.0, QStringLiteral("C2"), QStringLiteral("Open"));
    installment(11, 1, 1, "2014-05-10", 100.0, QStringLiteral("C1"), QStringLiteral("Closed"));
    installment(12, 1, 2, "2014-05-11", 100.0, QStringLiteral("C1"), QStringLiteral("Closed"));
    installment(21, 2, 1, "2014-05-10", 100.0, QStringLiteral("C2"), QStringLiteral("Open"));
    // Due on the last day of the period, and so still listed; the next installment, due a day
    // later, is not.
    installment(22, 2, 2, "2014-06-30", 100.0, QStringLiteral("C2"), QStringLiteral("Open"));
    installment(23, 2, 3, "2014-07-01", 100.0, QStringLiteral("C2"), QStringLiteral("Open"));
    completePlans({1, 2});
    // Closes case 1 with voucher 3 on the day its first installment falls due. The second, due on
    // 11 May, lies within the period and is left out only because of the closing.
    closeCase(3, 1, "2014-05-10");

    const Rows rows = BuildServiceTaxList(period()).rows;
    // Due on the closing day listed, a day later not; the open case within the period.
    QCOMPARE(cellsOf(rows, StCaseNo), (QStringList{"C1", "C2", "C2"}));
    QCOMPARE(cellsOf(rows, StInstallmentNo), (QStringList{"1", "1", "2"}));
}

void tst_ServiceTaxReport::search_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("column1");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QStringList>("numbers");

    // By party (O'Brien first), case number and installment number.
    QTest::newRow("empty texts") << "AccountName" << "" << "CaseNo" << "" << QStringList{"1", "1", "2", "10", "12", "19"};
    // The number is matched from its start, as text: 1 finds 1, 10, 12 and 19 but not 2. O'Brien's
    // only installment is also number 1 and comes first.
    QTest::newRow("installment number 1") << "InstallmentNo" << "1" << "CaseNo" << ""
                                          << QStringList{"1", "1", "10", "12", "19"};
    QTest::newRow("party without regard to case") << "AccountName" << "ram" << "CaseNo" << ""
                                                  << QStringList{"1", "2", "10", "12", "19"};
    // Both conditions apply together. The quote in the second text is searched for as it stands
    // and leaves only O'Brien's row.
    QTest::newRow("both conditions") << "InstallmentNo" << "1" << "AccountName" << "O'B" << QStringList{"1"};
    QTest::newRow("quote and percent are literal") << "AccountName" << "%" << "CaseNo" << "" << QStringList{};
    // The star stands for any beginning, so "*2" finds case B2 and its one installment.
    QTest::newRow("star keeps its meaning") << "CaseNo" << "*2" << "CaseNo" << "" << QStringList{"1"};
}

void tst_ServiceTaxReport::search()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, column1);
    QFETCH(QString, text1);
    QFETCH(QStringList, numbers);
    newCase(1, "2014-01-01", 5000.0, QStringLiteral("A1"), QStringLiteral("Ramesh"));
    newCase(2, "2014-01-01", 5000.0, QStringLiteral("B2"), QStringLiteral("O'Brien"));
    int id = 10;
    for (int n : {1, 2, 10, 12, 19})
        installment(++id, 1, n, "2014-05-10", 100.0, QStringLiteral("A1"), QStringLiteral("Ramesh"));
    installment(++id, 2, 1, "2014-05-10", 100.0, QStringLiteral("B2"), QStringLiteral("O'Brien"));
    // Outside the period, and one whose case number is Null: never listed by it.
    installment(++id, 1, 1, "2014-07-01", 100.0, QStringLiteral("A1"), QStringLiteral("Ramesh"));
    // Inserted directly so that the case number can be left out. Its number 5 would appear among
    // the results if a condition on CaseNo with an empty text let Null through.
    fixture::insert(QStringLiteral("Installments"),
        {{QStringLiteral("InstallmentID"), 99}, {QStringLiteral("VoucherID"), 1}, {QStringLiteral("InstallmentNo"), 5},
            {QStringLiteral("InstallmentDate"), QStringLiteral("2014-05-10")},
            {QStringLiteral("InstallmentAmt"), 100.0}, {QStringLiteral("AccountName"), QStringLiteral("Ramesh")}});
    completePlans({1, 2});

    const Rows rows = BuildServiceTaxList(period(column, text, column1, text1)).rows;
    QCOMPARE(cellsOf(rows, StInstallmentNo), numbers);
}

void tst_ServiceTaxReport::missingCaseGoesOn()
{
    setPercentage(QStringLiteral("10"));
    newCase(2, "2014-01-01", 5000.0, QStringLiteral("B2"), QStringLiteral("Zed"), 10.0);
    testing::breaksOnPurpose(*m_company, {testing::caseRow(booksaudit::Rule::ReceiptRows, 1)},
        QStringLiteral("an installment whose case is gone"));
    // No case 1 is written in this test, so this installment has a party, a number and an amount
    // but no rate to work out interest from.
    installment(11, 1, 1, "2014-05-10", 100.0, QStringLiteral("A1"), QStringLiteral("Abel"));
    installment(21, 2, 1, "2014-05-10", 100.0, QStringLiteral("B2"), QStringLiteral("Zed"));
    completePlans({2});
    const ServiceTaxList list = BuildServiceTaxList(period());
    QCOMPARE(list.rows.size(), 2);
    // Abel sorts before Zed, so the row without a case comes first and the listing must carry on
    // past it. Its amount is shown while interest and tax stay empty.
    QCOMPARE(list.rows[0][StInterest], QString());
    QCOMPARE(list.rows[0][StTax], QString());
    QCOMPARE(list.rows[0][StAmount], QStringLiteral("100.00"));
    QCOMPARE(list.rows[1][StInterest], QStringLiteral("10.00"));
    // The row without a case is left out of the totals, which are those of Zed alone: 10 % of 100
    // is 10.00, and 10 % of that is 1.00. A Null rate on an existing case empties the totals
    // instead.
    QCOMPARE(ServiceTaxTotalText(list.interest), QStringLiteral("10.00"));
    QCOMPARE(ServiceTaxTotalText(list.tax), QStringLiteral("1.00"));
}

void tst_ServiceTaxReport::columnOutsideTheList()
{
    // The two conditions accept different columns: InstallmentNo is allowed for the first, as the
    // search test uses it, but not for the second.
    QVERIFY_THROWS_EXCEPTION(ProgramError, BuildServiceTaxList(period(QStringLiteral("InstallmentNo"), {},
                                               QStringLiteral("InstallmentNo"), {})));
    // A column name has to match as a whole, so a text that merely begins with an allowed name
    // throws as well.
    QVERIFY_THROWS_EXCEPTION(ProgramError,
        BuildServiceTaxList(period(QStringLiteral("AccountName) OR (1=1"), {}, QStringLiteral("CaseNo"), {})));
}

QTEST_MAIN(tst_ServiceTaxReport)
#include "tst_servicetaxreport.moc"
