/*
 * Checks the running stock list, which shows for each case what it opened with, what was added,
 * due and received in a period for one session, and what it closes at. One set of twelve cases is
 * written before the first test and only read afterwards, so the expected figures, the order and
 * the printout all hang on the same ids, dates and amounts. The figures are checked twice: as
 * texts of the built list, and by comparing the functions that fetch a figure for all cases at
 * once with those that work on a single case. The print test feeds the built rows on into the
 * print job.
 */
#include "common/BooksAuditFixture.h"
#include "common/PlanFixture.h"
#include "common/TestSupport.h"
#include "reports/accounts/CaseTaxStockFixtures.h"

#include "data/CaseFigures.h"
#include "reports/accounts/RunningStock.h"

#include <QtTest>
#include <memory>

using namespace accountreports;
using namespace taxstock;
using fixture::date;

namespace {

const QDate kFrom(2014, 4, 1);
const QDate kTo(2014, 6, 30);

// One case per behaviour; the period is April to June 2014, session 1 in use.
void writeCases()
{
    // Opened in the period; a receipt and a due of another session left out.
    newCase(1, "2014-05-01", 1200.0, QStringLiteral("C01"));
    // The optional last argument of installment() is the session, and receipt() takes it after the
    // amount. For session 1 the case shows 400 due and 300 received and closes at 1200 - 300 =
    // 900.
    installment(1001, 1, 1, "2014-05-30", 400.0);
    installment(1002, 1, 2, "2014-06-30", 400.0, {}, {}, 2);
    receipt(101, 1, "2014-05-15", 300.0, 1, 0, 1001);
    receipt(102, 1, "2014-06-15", 100.0, 2, 0, 1002);
    // Old cases opened in the period: the difference opens them.
    // Their schedules fall due after the period.
    oldCase(2, "2014-05-01", 800.0, "D", 50.0, QStringLiteral("C02"));
    // Without receipts before the period the difference is the opening: 50 for C02, which closes
    // at 850, and -50 for C03, which closes at 750.
    installment(1021, 2, 1, "2014-08-01", 800.0);
    oldCase(3, "2014-05-01", 800.0, "C", 50.0, QStringLiteral("C03"));
    installment(1031, 3, 1, "2014-08-01", 800.0);
    // ... unless receipts before the period make the balance before it other than 0.
    oldCase(4, "2014-05-01", 800.0, "D", 50.0, QStringLiteral("C04"));
    installment(1041, 4, 1, "2014-08-01", 800.0);
    // This receipt makes the opening -100, and the difference of 50 then enters neither the
    // opening nor the closing: -100 + 800 = 700.
    receipt(104, 4, "2014-03-20", 100.0, 1, 0, 1041);
    // An older case paid off before the period opens at 0.
    newCase(5, "2014-01-01", 1000.0, QStringLiteral("C05"));
    installment(1051, 5, 1, "2014-02-01", 1000.0);
    receipt(105, 5, "2014-02-01", 600.0, 1, 0, 1051);
    receipt(106, 5, "2014-03-01", 400.0, 1, 0, 1051);
    // Closed before the period: the From date alone.
    newCase(6, "2014-01-01", 1000.0, QStringLiteral("C06"));
    // (Its receipts, and those of case 7, fall after its closing on purpose.)
    closeCase(107, 6, "2014-03-15");
    // The case ended on 15 March, before the period, so its period shrinks to 1 April. Only the
    // due of 100 and the receipt of 200 on that day count, and the closing is 1000 - 200 = 800.
    // The rows of 1 March and 2 April lie just outside on either side.
    installment(1060, 6, 1, "2014-03-01", 200.0);
    installment(1061, 6, 2, "2014-04-01", 100.0);
    installment(1062, 6, 3, "2014-04-02", 100.0);
    receipt(108, 6, "2014-04-01", 200.0, 1, 0, 1060);
    receipt(109, 6, "2014-04-02", 50.0, 1, 0, 1061);
    // Closed in the period: up to and including the closing day.
    newCase(7, "2014-01-01", 1000.0, QStringLiteral("C07"));
    closeCase(110, 7, "2014-05-10");
    // Two dues and two receipts, on the closing day and the day after. Only those of 10 May count,
    // which gives 100 due, 100 received and a closing of 900.
    installment(1071, 7, 1, "2014-05-10", 100.0);
    installment(1072, 7, 2, "2014-05-11", 100.0);
    receipt(111, 7, "2014-05-10", 100.0, 1, 0, 1071);
    receipt(112, 7, "2014-05-11", 100.0, 1, 0, 1072);
    // Opened after the period.
    newCase(8, "2014-07-05", 500.0, QStringLiteral("C08"));
    oldCase(9, "2014-07-05", 500.0, "D", 20.0, QStringLiteral("C09"), QStringLiteral("Alpha"));
    installment(1091, 9, 1, "2014-08-05", 500.0);
    // Same number as case 8: the party decides.
    fixture::exec(QStringLiteral("UPDATE Voucher SET VchNo = 8 WHERE VoucherID = 9"));
    // A receipt of another session before the period counts in the opening.
    newCase(10, "2014-01-01", 1000.0, QStringLiteral("C10"));
    installment(1101, 10, 1, "2014-03-01", 100.0, {}, {}, 2);
    // The opening is 1000 - 100 = 900 although the list is built for session 1. The session limits
    // the dues and receipts inside the period, not the balance before it.
    receipt(113, 10, "2014-03-01", 100.0, 2, 0, 1101);
    // Dues alone do not move the closing.
    newCase(11, "2014-01-01", 1000.0, QStringLiteral("C11"));
    installment(1111, 11, 1, "2014-05-01", 250.0);
    // A Null agreed value empties what it enters.
    newCase(12, "2014-05-01", QVariant(), QStringLiteral("C12"));
    // The rest of each plan falls due after every period the tests look at.
    for (qint64 caseId : {1, 6, 7, 10, 11})
        testing::completePlan(caseId, 1000 + caseId * 10 + 9, QStringLiteral("2016-04-01"));
}

// Picks the five neighbouring figures, opening to closing, of one case. An unknown case number
// gives an empty list, which cannot equal the five expected texts, so a case missing from the list
// fails its test.
QStringList figuresOf(const Rows& rows, const QString& caseNo)
{
    for (const QStringList& r : rows)
        if (r[RsCaseNo] == caseNo)
            return r.mid(RsOpening, 5);
    return {};
}

// Works out a case's last counted day from the single-case functions, as a check on
// CasePeriodEnds. An open case runs to the end of the period, a closed one to its closing day if
// that comes earlier. For the quarter this gives 30 June for case 1 and 10 May for case 7.
QDate endOf(qint64 id, const QDate& from, const QDate& to)
{
    QDate end = to;
    if (IsCaseClosed(id) && GetCaseCloseDate(id) < to)
        end = GetCaseCloseDate(id);
    // A closing before the period would put the end before its start. Case 6, closed on 15 March,
    // is therefore given 1 April, a period of one day.
    return end < from ? from : end;
}

} // namespace

class tst_RunningStock : public QObject {
    Q_OBJECT
private slots:
    // The tests only read the cases.
    void initTestCase()
    {
        m_company = std::make_unique<testing::TempCompany>(testing::BooksYear{QDate(2014, 1, 1), QDate(2014, 12, 31), {}});
        // The ids are those of the closings and receipts in writeCases, so renumbering a voucher
        // there means changing it here too. Receipt 111, on the closing day itself, is listed
        // under ClosedCase alone, while 108, 109 and 112, dated after a closing, are also listed
        // under CaseVoucherDate.
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::Closure, 107),
            testing::voucherRow(booksaudit::Rule::Closure, 110),
            testing::voucherRow(booksaudit::Rule::CaseVoucherDate, 108),
            testing::voucherRow(booksaudit::Rule::CaseVoucherDate, 109),
            testing::voucherRow(booksaudit::Rule::CaseVoucherDate, 112),
            testing::voucherRow(booksaudit::Rule::CaseVoucherDate, 104),
            testing::voucherRow(booksaudit::Rule::ClosedCase, 108),
            testing::voucherRow(booksaudit::Rule::ClosedCase, 109),
            testing::voucherRow(booksaudit::Rule::ClosedCase, 111),
            testing::voucherRow(booksaudit::Rule::ClosedCase, 112)},
            QStringLiteral("receipts after a case's closing, to show the closing day ends its figures; a receipt "
                           "before its old case, to show it moves the balance before the period"));
        writeCases();
    }
    void cleanupTestCase() { m_company.reset(); }

    void rows_data();
    void rows();
    void everyCaseInOrder();
    void setsEqualSingleFigures_data();
    void setsEqualSingleFigures();
    void periods();
    void print();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_RunningStock::rows_data()
{
    QTest::addColumn<QString>("caseNo");
    QTest::addColumn<QStringList>("figures"); // opening, added, due, received, closing

    // In these rows the closing is opening + added - received. The due figure stands beside it and
    // does not enter, as the case with dues only shows.
    QTest::newRow("new case in the period") << "C01" << QStringList{"0.00", "1,200.00", "400.00", "300.00", "900.00"};
    QTest::newRow("old case, difference Dr.") << "C02" << QStringList{"50.00", "800.00", "0.00", "0.00", "850.00"};
    QTest::newRow("old case, difference Cr.") << "C03" << QStringList{"-50.00", "800.00", "0.00", "0.00", "750.00"};
    QTest::newRow("old case with receipts before")
        << "C04" << QStringList{"-100.00", "800.00", "0.00", "0.00", "700.00"};
    QTest::newRow("paid off before the period") << "C05" << QStringList{"0.00", "0.00", "0.00", "0.00", "0.00"};
    QTest::newRow("closed before the period")
        << "C06" << QStringList{"1,000.00", "0.00", "100.00", "200.00", "800.00"};
    QTest::newRow("closed in the period") << "C07" << QStringList{"1,000.00", "0.00", "100.00", "100.00", "900.00"};
    QTest::newRow("new case after the period") << "C08" << QStringList{"0.00", "0.00", "0.00", "0.00", "0.00"};
    QTest::newRow("old case after the period") << "C09" << QStringList{"20.00", "0.00", "0.00", "0.00", "20.00"};
    QTest::newRow("receipt of another session before")
        << "C10" << QStringList{"900.00", "0.00", "0.00", "0.00", "900.00"};
    QTest::newRow("dues only") << "C11" << QStringList{"1,000.00", "0.00", "250.00", "0.00", "1,000.00"};
    // The unknown value empties Added and the closing that contains it. The opening stays 0.00
    // because the case starts only within the period.
    QTest::newRow("Null agreed value") << "C12" << QStringList{"0.00", "", "0.00", "0.00", ""};
}

void tst_RunningStock::rows()
{
    QFETCH(QString, caseNo);
    QFETCH(QStringList, figures);
    QCOMPARE(figuresOf(BuildRunningStock(kFrom, kTo, 1), caseNo), figures);
}

void tst_RunningStock::everyCaseInOrder()
{
    const Rows rows = BuildRunningStock(kFrom, kTo, 1);
    QStringList order;
    for (const QStringList& r : rows)
        order << r[RsCaseNo];
    // C09 comes before C08 because both have voucher number 8 and the party Alpha sorts before
    // Party. All cases are listed, also those closed before the period or opened after it.
    QCOMPARE(order, (QStringList{"C01", "C02", "C03", "C04", "C05", "C06", "C07", "C09", "C08", "C10", "C11", "C12"}));
    QCOMPARE(rows.first()[RsKey], QStringLiteral("1"));
    QCOMPARE(rows.first()[RsParty], QStringLiteral("Party"));
}

void tst_RunningStock::setsEqualSingleFigures_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("the quarter") << kFrom << kTo;
    // The day case 7 is closed, so its due and receipt of 10 May fall on the first, the last and
    // the closing day at once.
    QTest::newRow("one day") << date("2014-05-10") << date("2014-05-10");
    QTest::newRow("the year") << date("2014-01-01") << date("2014-12-31");
}

void tst_RunningStock::setsEqualSingleFigures()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    const auto before = CaseBalancesBefore(from);
    const auto differences = CaseDifferencesLessReceiptsBefore(from);
    const auto ends = CasePeriodEnds(from, to);
    const auto added = CaseValuesOpenedInPeriods(from, to);
    // The two sessions together are every row.
    const auto due1 = CaseInstallmentsDueInPeriods(from, to, 1);
    const auto due2 = CaseInstallmentsDueInPeriods(from, to, 2);
    const auto received1 = CaseReceiptsInPeriods(from, to, 1);
    const auto received2 = CaseReceiptsInPeriods(from, to, 2);
    // The ids are those of writeCases; a case added there is compared only if this limit is
    // raised.
    for (qint64 id = 1; id <= 12; ++id) {
        const QDate end = endOf(id, from, to);
        QCOMPARE(ends.value(id), end);
        QCOMPARE(before.value(id), GetCaseBalanceBefore(id, from));
        QCOMPARE(differences.value(id), GetCaseDifferenceLessReceiptsBefore(id, from));
        QCOMPARE(added.value(id), GetCaseValueOpenedBetween(id, from, end));
        // The single-case function takes no session, so both sessions have to be added before
        // comparing. For case 1 in the quarter that is 400 + 400 due here and 300 + 100 received
        // in the next check.
        QCOMPARE(due1.value(id) + due2.value(id), GetInstallmentsDueBetween(id, from, end));
        QCOMPARE(received1.value(id) + received2.value(id), GetInstallmentReceiptsBetween(id, from, end));
    }
    // Makes sure the second session had something to contribute. Without its rows the sums above
    // could agree even if the session were ignored when they were written.
    if (from == kFrom) {
        QVERIFY(due2.contains(1));
        QVERIFY(received2.contains(1));
    }
}

void tst_RunningStock::periods()
{
    // One day is a period; a reversed one lists nothing.
    QCOMPARE(BuildRunningStock(kFrom, kFrom, 1).size(), 12);
    QVERIFY(BuildRunningStock(kFrom, kFrom.addDays(-1), 1).isEmpty());
}

void tst_RunningStock::print()
{
    const Rows rows = BuildRunningStock(kFrom, kTo, 1);
    const printing::PrintJob job = RunningStockPrint(rows, kFrom, kTo);
    QCOMPARE(job.rowCount(), rows.size());
    const printing::Row r = job.finishedRows().first();
    // The two spaces after "TO" are part of the expected text.
    QCOMPARE(r.value("T17").toString(), QStringLiteral("RUNNING STOCK DETAILS FROM 01-04-2014 TO  30-06-2014"));
    QCOMPARE(r.value("n1").toDouble(), 1.0);
    QCOMPARE(r.value("T1").toString(), QStringLiteral("C01"));
    QCOMPARE(r.value("T2").toString(), QStringLiteral("Party"));
    // T1 and T2 hold the case number and the party, and the five figures follow, so T7 is the
    // closing.
    QCOMPARE(r.value("T7").toString(), QStringLiteral("900.00"));
}

QTEST_MAIN(tst_RunningStock)
#include "tst_runningstock.moc"
