// The stored installment plan of a case: the case found by its number, its
// installments listed in order with the amounts as the list shows them, the
// totals the sums of the rows to the paisa, and the printing rows of the plan.
#include "StoredPlanFixtures.h"
#include "cases/StoredInstallmentPlan.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "reports/PrintingTables.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using cases::CalculationMethod;
using cases::PlanLine;

namespace {

// Puts one space between cells, so an empty cell still leaves its separator. A row of seven cells
// with only the number filled becomes "2" followed by six spaces, which lets a comparison notice a
// value that moved to another column.
QStringList joined(const QList<PlanLine>& lines)
{
    QStringList out;
    for (const PlanLine& l : lines)
        out << l.join(QLatin1Char(' '));
    return out;
}

} // namespace

// Each test writes cases and installments straight into a temporary company, then reads them back
// through FindPlanCase and ReadStoredPlan. The sums of a read plan go through PlanTotalsText, and
// its lines and totals on to PrintStoredPlan, whose rows are checked in the printing table. Qt
// Test calls init and cleanup around every test and every data row, so nothing stored by one
// reaches the next.
class tst_StoredInstallmentPlan : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void findsNewAndOldCasesByNumber_data();
    void findsNewAndOldCasesByNumber();
    void caseDetailsAsShown();
    void flatPlanInInstallmentOrder();
    void effectiveRatePlan();
    void emptyStoredValues();
    void totalsToThePaisa_data();
    void totalsToThePaisa();
    void storedRowsKeptAndSummedToThePaisa_data();
    void storedRowsKeptAndSummedToThePaisa();
    void printRowsCarryLineCaseTotalsAndCompany();
    void printingNothingKeepsTheLastPrint();

private:
    // Owned from init to cleanup. Tests also hand it to breaksOnPurpose before they store rows
    // that break a books rule.
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_StoredInstallmentPlan::init()
{
    // Has to exist before the addCase calls, which are given no company to write to.
    m_company = std::make_unique<testing::TempCompany>();
    // The last three figures are the amount disbursed, the agreed value and the hire charges:
    // 100000 + 12000 = 112000. The flat and effective rate plans below are expected to add up to
    // them.
    planfix::addCase(10, QStringLiteral("New Case"), QStringLiteral("101"), QStringLiteral("Hirer Ram"),
        QStringLiteral("2025-03-15"), 100000, 112000, 12000);
    planfix::addCase(11, QStringLiteral("Old Case"), QStringLiteral("7B"), QStringLiteral("Hirer Shyam"),
        QStringLiteral("2024-10-10"), 50000, 56000);
    // Carries a number of its own but is neither a new nor an old case, so a lookup of 102 has to
    // come back with nothing.
    planfix::addCase(12, QStringLiteral("Installment Receipt"), QStringLiteral("102"), QStringLiteral("Hirer Ram"),
        QStringLiteral("2025-01-15"), 0, 0);
    // A second case carrying number 101: the first stored wins.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::NumberTwice, 10)},
        QStringLiteral("two cases carry one case number"));
    planfix::addCase(13, QStringLiteral("New Case"), QStringLiteral("101"), QStringLiteral("Hirer Later"),
        QStringLiteral("2025-03-20"), 1, 1);
}

void tst_StoredInstallmentPlan::cleanup()
{
    m_company.reset();
}

// A voucherId of 0 stands for "not found"; the cases stored by init have ids from 10 up, so the
// two can't be confused.
void tst_StoredInstallmentPlan::findsNewAndOldCasesByNumber_data()
{
    QTest::addColumn<QString>("caseNo");
    QTest::addColumn<qint64>("voucherId");
    QTest::newRow("new case") << "101" << qint64(10);
    QTest::newRow("old case") << "7B" << qint64(11);
    QTest::newRow("other letter case") << "7b" << qint64(11);
    QTest::newRow("another voucher type") << "102" << qint64(0);
    QTest::newRow("no such number") << "999" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    // "10" begins both 101 and 102, so a lookup by prefix or by part of the number would wrongly
    // find a case here.
    QTest::newRow("part of a number") << "10" << qint64(0);
    // The number has to be compared as a plain value. Set into the SQL text as it stands, its
    // quote would end the literal and the OR would hold for every row, so some case would be found
    // instead of 0.
    QTest::newRow("quote in the number") << "101' OR '1'='1" << qint64(0);
}

void tst_StoredInstallmentPlan::findsNewAndOldCasesByNumber()
{
    QFETCH(QString, caseNo);
    QFETCH(qint64, voucherId);
    const auto found = cases::FindPlanCase(caseNo);
    QCOMPARE(found ? found->voucherId : 0, voucherId);
}

void tst_StoredInstallmentPlan::caseDetailsAsShown()
{
    const auto found = cases::FindPlanCase(QStringLiteral("101"));
    // QVERIFY leaves the test on failure, so the lines below never read through an empty result.
    QVERIFY(found);
    QCOMPARE(found->caseNo, QStringLiteral("101"));
    QCOMPARE(found->accountName, QStringLiteral("Hirer Ram"));
    // The date is stored as 2025-03-15 and shown day first. The amounts below are grouped by
    // threes, 100,000.00, not in lakhs as 1,00,000.00.
    QCOMPARE(found->date, QStringLiteral("15-03-2025"));
    QCOMPARE(found->disbursment, QStringLiteral("100,000.00"));
    QCOMPARE(found->agreedValue, QStringLiteral("112,000.00"));

    // Empty stored values show empty.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::Date, 11),
        testing::voucherRow(booksaudit::Rule::MasterNamed, 11)},
        QStringLiteral("a case row whose date and hirer's name are empty"));
    // The case number is left in place, so 7B can still be looked up while its other shown values
    // are NULL.
    planfix::exec(QStringLiteral("UPDATE Voucher SET Date = NULL, Disbursment = NULL, AgreedValue = NULL, "
                                 "AccountName = NULL WHERE VoucherID = 11"));
    const auto bare = cases::FindPlanCase(QStringLiteral("7B"));
    QVERIFY(bare);
    // QString compares null and empty as equal, so either passes; what fails is a filler such as
    // 0.00 or a made-up date.
    QCOMPARE(bare->accountName, QString());
    QCOMPARE(bare->date, QString());
    QCOMPARE(bare->disbursment, QString());
    QCOMPARE(bare->agreedValue, QString());
}

void tst_StoredInstallmentPlan::flatPlanInInstallmentOrder()
{
    QList<cases::ScheduleRow> rows = planfix::workedSchedule(CalculationMethod::Flat);
    // With the last installment stored first, a reader that relied on storage order would list
    // number 12 at the top.
    std::reverse(rows.begin(), rows.end()); // stored last installment first
    planfix::storeSchedule(10, rows, 1);
    // Gives a second case two rows of its own. If reading were not limited to one voucher, case 10
    // would show 14 lines instead of 12.
    planfix::storeSchedule(11, planfix::workedSchedule(CalculationMethod::Flat).mid(0, 2), 100);

    const cases::StoredPlan plan = cases::ReadStoredPlan(10);
    QCOMPARE(plan.lines.size(), 12);
    const QStringList lines = joined(plan.lines);
    QCOMPARE(lines.at(0), QStringLiteral("1 15-04-2025 9,333.33 1,000.00 0.00 8,333.33 91,666.67"));
    QCOMPARE(lines.at(1), QStringLiteral("2 15-05-2025 9,333.33 1,000.00 0.00 8,333.33 83,333.34"));
    QCOMPARE(lines.at(2), QStringLiteral("3 15-06-2025 9,333.33 1,000.00 0.00 8,333.33 75,000.01"));
    QCOMPARE(lines.at(10), QStringLiteral("11 15-02-2026 9,333.33 1,000.00 0.00 8,333.33 8,333.37"));
    // The last installment takes up the rounding: 112000 - 11 x 9333.33 = 9333.37. Its principal
    // does the same, 100000 - 11 x 8333.33 = 8333.37, which brings the balance to exactly 0.00.
    QCOMPARE(lines.at(11), QStringLiteral("12 15-03-2026 9,333.37 1,000.00 0.00 8,333.37 0.00"));

    const cases::PlanTotalTexts totals = cases::PlanTotalsText(plan.sums);
    QCOMPARE(totals.installments, QStringLiteral("112,000.00"));
    QCOMPARE(totals.hireCharges, QStringLiteral("12,000.00"));
    QCOMPARE(totals.contingency, QStringLiteral("0.00"));
    QCOMPARE(totals.capital, QStringLiteral("100,000.00"));

    QCOMPARE(cases::ReadStoredPlan(11).lines.size(), 2);
    // A voucher without installments gives an empty plan.
    QVERIFY(cases::ReadStoredPlan(12).lines.isEmpty());
}

void tst_StoredInstallmentPlan::effectiveRatePlan()
{
    // Only the spread of the hire charges differs from the flat plan: they start at 1,788.10 and
    // fall to 163.96, yet still total 12,000.00. In the first row 9333.33 - 1788.10 - 100 leaves
    // 7445.23 of principal, and 100000 - 7445.23 leaves 92554.77.
    planfix::storeSchedule(10, planfix::workedSchedule(CalculationMethod::EffectiveRate, 1200), 1);
    const cases::StoredPlan plan = cases::ReadStoredPlan(10);
    QCOMPARE(plan.lines.size(), 12);
    const QStringList lines = joined(plan.lines);
    // A contingency of 1200 takes 100 from every principal but the last.
    QCOMPARE(lines.at(0), QStringLiteral("1 15-04-2025 9,333.33 1,788.10 100.00 7,445.23 92,554.77"));
    // Cells count from 0 in the order of the list: 3 is the hire charge and 6 the balance left.
    QCOMPARE(plan.lines.at(11).at(3), QStringLiteral("163.96"));
    QCOMPARE(plan.lines.at(11).at(6), QStringLiteral("0.00"));
    const cases::PlanTotalTexts totals = cases::PlanTotalsText(plan.sums);
    QCOMPARE(totals.hireCharges, QStringLiteral("12,000.00"));
    QCOMPARE(totals.contingency, QStringLiteral("1,200.00"));
    QCOMPARE(totals.capital, QStringLiteral("100,000.00"));
}

void tst_StoredInstallmentPlan::emptyStoredValues()
{
    // Installments stored with empty amounts repay nothing of the case.
    testing::breaksOnPurpose(*m_company, {testing::caseRow(booksaudit::Rule::NewCasePlan, 10)},
        QStringLiteral("installments stored with empty amounts"));
    // The columns not named here stay NULL. The first row has just an amount and the second not
    // even that, so both an amount beside empty cells and a wholly empty row are covered.
    planfix::exec(QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, "
                                 "InstallmentAmt) VALUES (1, 10, 1, 500.5)"));
    planfix::exec(QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo) "
                                 "VALUES (2, 10, 2)"));
    const cases::StoredPlan plan = cases::ReadStoredPlan(10);
    // Empty amounts are shown as empty cells, not as 0.00, but count as zero in the sums: 500.5
    // plus nothing is 500.5.
    QCOMPARE(joined(plan.lines), (QStringList{"1  500.50    ", "2      "}));
    QCOMPARE(plan.sums.installments, 500.5);
    QCOMPARE(plan.sums.hireCharges, 0.0);
}

void tst_StoredInstallmentPlan::totalsToThePaisa_data()
{
    QTest::addColumn<double>("sum");
    QTest::addColumn<QString>("shown");
    QTest::newRow("12.5") << 12.5 << "12.50";
    QTest::newRow("13.5") << 13.5 << "13.50";
    // Twelve installments of 9,333.33 come to this. It has to stay four paise short of 112,000 and
    // not be rounded to it.
    QTest::newRow("111999.96") << 111999.96 << "111,999.96";
    // Neither these two amounts nor their sum has an exact binary form; the text must still come
    // out at the right paisa.
    QTest::newRow("inexact in binary") << (1234.10 + 2345.20) << "3,579.30";
    QTest::newRow("nothing") << 0.0 << "0.00";
}

void tst_StoredInstallmentPlan::totalsToThePaisa()
{
    QFETCH(double, sum);
    QFETCH(QString, shown);
    // The same sum goes into all four fields, so each total is held to the same format.
    const cases::PlanTotalTexts t = cases::PlanTotalsText(cases::PlanTotals{sum, sum, sum, sum});
    QCOMPARE(t.installments, shown);
    QCOMPARE(t.hireCharges, shown);
    QCOMPARE(t.contingency, shown);
    QCOMPARE(t.capital, shown);
}

// Both plans share a loan and charges but differ by paise. In the older row 2, 208.34 + 400 + 4600
// is 5208.34, one paisa over its installment, and the principals reach 25,000.02. Laid out now,
// that principal is 4599.99 and they reach 25,000.00. Reading must report either plan as stored,
// without mending the older one.
void tst_StoredInstallmentPlan::storedRowsKeptAndSummedToThePaisa_data()
{
    QTest::addColumn<QList<cases::ScheduleRow>>("rows");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("totals");

    // A plan stored before its rows added up keeps them, and its totals say
    // what they add up to.
    QTest::newRow("stored before the rows added up")
        << planfix::storedBeforeRowsAddedUp()
        << QStringList{"1 15-04-2025 5,208.33 208.33 400.00 4,600.00 20,400.00",
               "2 15-05-2025 5,208.33 208.34 400.00 4,600.00 15,800.01",
               "3 15-06-2025 5,208.33 208.33 400.00 4,600.00 11,200.01",
               "4 15-07-2025 5,208.33 208.34 400.00 4,600.00 6,600.02",
               "5 15-08-2025 5,208.33 208.33 400.00 6,600.02 0.00"}
        << QStringList{"26,041.65", "1,041.67", "2,000.00", "25,000.02"};
    // The same plan laid out now: the principal takes the rest of each
    // installment and the last takes up the paise.
    QTest::newRow("laid out now")
        << planfix::fiveOf5208(CalculationMethod::Flat)
        << QStringList{"1 15-04-2025 5,208.33 208.33 400.00 4,600.00 20,400.00",
               "2 15-05-2025 5,208.33 208.34 400.00 4,599.99 15,800.01",
               "3 15-06-2025 5,208.33 208.33 400.00 4,600.00 11,200.01",
               "4 15-07-2025 5,208.33 208.34 400.00 4,599.99 6,600.02",
               "5 15-08-2025 5,208.35 208.33 400.00 6,600.02 0.00"}
        << QStringList{"26,041.67", "1,041.67", "2,000.00", "25,000.00"};
}

void tst_StoredInstallmentPlan::storedRowsKeptAndSummedToThePaisa()
{
    QFETCH(QList<cases::ScheduleRow>, rows);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, totals);
    // A case of the plan's own figures: a loan of 25,000, hire charges of
    // 1,041.67 and a deposit of 2,000.
    planfix::addCase(14, QStringLiteral("New Case"), QStringLiteral("104"), QStringLiteral("Hirer Das"),
        QStringLiteral("2025-03-15"), 25000, 28041.67, 1041.67);
    planfix::storeSchedule(14, rows, 1);
    const cases::StoredPlan plan = cases::ReadStoredPlan(14);
    QCOMPARE(joined(plan.lines), lines);
    const cases::PlanTotalTexts t = cases::PlanTotalsText(plan.sums);
    QCOMPARE((QStringList{t.installments, t.hireCharges, t.contingency, t.capital}), totals);

    // The printout carries the same totals.
    planfix::writeCompany();
    cases::PlanPrintHeader header;
    header.totals = t;
    QVERIFY(cases::PrintStoredPlan(plan.lines, header));
    // Each printed row repeats the plan's totals, so DISTINCT folds the five rows into one. The
    // check below that no second row follows fails if any line carried other totals.
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT DISTINCT T8, T9, T10, T11 FROM printouts.Printing"));
    QVERIFY(q.next());
    QCOMPARE((QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}),
        totals);
    QVERIFY(!q.next());
}

// Amounts reach the N columns as numbers without grouping, 9,333.33 as 9333.33 and 1,000.00 as
// 1000, while the header's amounts stay text exactly as given. The C columns come from the company
// written first.
void tst_StoredInstallmentPlan::printRowsCarryLineCaseTotalsAndCompany()
{
    planfix::writeCompany();
    const QList<PlanLine> lines{
        PlanLine{"1", "15-04-2025", "9,333.33", "1,000.00", "0.00", "8,333.33", "91,666.67"},
        PlanLine{"12", "15-03-2026", "9,333.33", "1,000.00", "100.00", "8,333.37", "0.00"},
    };
    cases::PlanPrintHeader header;
    header.caseNo = QStringLiteral("101");
    header.name = QStringLiteral("Hirer Ram");
    header.disbursment = QStringLiteral("100,000.00");
    header.agreedValue = QStringLiteral("112,000.00");
    header.date = QStringLiteral("15-03-2025");
    // These are not the sums of the two lines: 2 x 9333.33 is 18,666.66, not 18,667.00. Finding
    // them unchanged in the output shows that printing copies the header's totals and does not add
    // up the lines.
    header.totals = {QStringLiteral("18,667.00"), QStringLiteral("2,000.00"), QStringLiteral("100.00"),
        QStringLiteral("16,667.00")};
    QVERIFY(cases::PrintStoredPlan(lines, header));

    // Ordering by rowid lets the rows be compared in the order they were written, which must be
    // the order of the lines.
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT * FROM printouts.Printing ORDER BY rowid"));
    QStringList got;
    while (q.next()) {
        const QSqlRecord r = q.record();
        QStringList cells;
        for (const char* c : {"T1", "T2", "N3", "N4", "N5", "N6", "N7", "T8", "T9", "T10", "T11", "T16", "T17",
                 "T18", "T19", "T20", "C1", "C4", "C9"})
            cells << r.value(QLatin1String(c)).toString();
        // Columns the plan doesn't fill must stay NULL, not hold an empty text or a zero.
        QVERIFY(r.value(QStringLiteral("N1")).isNull());
        QVERIFY(r.value(QStringLiteral("T3")).isNull());
        got << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(got,
        (QStringList{
            "1|15-04-2025|9333.33|1000|0|8333.33|91666.67|18,667.00|2,000.00|100.00|16,667.00|101|Hirer Ram|"
            "100,000.00|112,000.00|15-03-2025|Sunrise Finance|Ludhiana|CST-8",
            "12|15-03-2026|9333.33|1000|100|8333.37|0|18,667.00|2,000.00|100.00|16,667.00|101|Hirer Ram|"
            "100,000.00|112,000.00|15-03-2025|Sunrise Finance|Ludhiana|CST-8",
        }));
}

void tst_StoredInstallmentPlan::printingNothingKeepsTheLastPrint()
{
    const QList<PlanLine> one{PlanLine{"1", "15-04-2025", "1.00", "0.00", "0.00", "1.00", "0.00"}};
    QVERIFY(cases::PrintStoredPlan(one, {}));
    // With no lines the call returns false and must do so before it touches the table; the count
    // of 1 afterwards is the row of the earlier print.
    QVERIFY(!cases::PrintStoredPlan({}, {}));
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM printouts.Printing")).toInt(), 1);
}

QTEST_GUILESS_MAIN(tst_StoredInstallmentPlan)
#include "tst_storedinstallmentplan.moc"
