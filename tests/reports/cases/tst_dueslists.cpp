// The dues lists: the case query, the rows of the dues list and of the
// detailed list over one small book (closed, old, paid-up and Null cases),
// the set figures against the per-case figures, the overdue charges against
// the receipt window's schedule, the pages, and the printed rows.

#include "DuesFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/PlanFixture.h"
#include "common/TestSupport.h"

#include "cases/OverdueCharges.h"
#include "data/CaseFigures.h"
#include "data/InstallmentFigures.h"
#include "reports/cases/DuesLists.h"
#include "platform/Amounts.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <QtTest>

using namespace dues;

namespace {

// Both ends belong to the period, as case C3 with an installment on each of them shows.
const Period kPeriod{QDate(2024, 4, 1), QDate(2024, 6, 30)};
// Account keys, kept well away from the case keys (101 on) and the installment keys (1001 on), so
// a mixed-up key finds nothing instead of a wrong record.
constexpr qint64 kRam = 7001;
constexpr qint64 kNoPhone = 7002;

// The book of the row tests (see each case's comment).
void fillBook()
{
    using namespace duesfix;
    // The accounts come before the cases that refer to them by key.
    account(kRam, QStringLiteral("Ram Lal"), QStringLiteral("0161-1"), QStringLiteral("98140"));
    account(kNoPhone, QStringLiteral("Sham"), QVariant(), QVariant());
    // A1: a receipt before the period, one in it paying an earlier
    // installment and part of a later one.
    addCase({101, QStringLiteral("New Case"), QStringLiteral("2024-01-15"), QStringLiteral("A1"), kRam, QStringLiteral("Ram Lal"), 6000});
    const char* aDates[] = {"2024-02-15", "2024-03-15", "2024-04-15", "2024-05-15", "2024-06-15", "2024-07-15"};
    // Keys 1001 to 1006 carry installment numbers 1 to 6. Six of 1000 make the case value of 6000;
    // three of them, April to June, fall in the period.
    for (int i = 0; i < 6; ++i)
        installment(1001 + i, 101, QStringLiteral("A1"), i + 1, aDates[i], 1000);
    receipt(201, 101, QStringLiteral("A1"), "2024-03-20", {{1001, 1000}});
    // One receipt with two lines: it settles the March installment and pays half of April's. So
    // 1500 is received in the period although only 500 of it is for an installment due there.
    receipt(202, 101, QStringLiteral("A1"), "2024-04-20", {{1002, 1000}, {1003, 500}});
    // B2: closed inside the period.
    addCase({102, QStringLiteral("New Case"), QStringLiteral("2024-01-10"), QStringLiteral("B2"), kRam, QStringLiteral("Ram Lal"), 3000});
    installment(1011, 102, QStringLiteral("B2"), 1, "2024-04-10", 1000);
    installment(1012, 102, QStringLiteral("B2"), 2, "2024-05-10", 1000);
    installment(1013, 102, QStringLiteral("B2"), 3, "2024-06-10", 1000);
    // The close date lies between the second and third installment, so dues stop at 2000 while the
    // third due date is still inside the period.
    closeCase(301, 102, "2024-05-20");
    // C3: closed after the period; installments on both of its ends.
    addCase({103, QStringLiteral("New Case"), QStringLiteral("2024-02-01"), QStringLiteral("C3"), kRam, QStringLiteral("Ram Lal"), 2000});
    installment(1021, 103, QStringLiteral("C3"), 1, "2024-04-01", 1000);
    installment(1022, 103, QStringLiteral("C3"), 2, "2024-06-30", 1000);
    // Closed after the to-date, so as on that date the case still counts as open.
    closeCase(302, 103, "2024-07-10");
    // D4: closed before the period.
    addCase({104, QStringLiteral("New Case"), QStringLiteral("2024-01-01"), QStringLiteral("D4"), kRam, QStringLiteral("Ram Lal"), 1000});
    installment(1031, 104, QStringLiteral("D4"), 1, "2024-04-05", 1000);
    // The case is closed before its only installment falls due, which leaves nothing due in the
    // period.
    closeCase(303, 104, "2024-03-01");
    // E5: all paid in the period.
    addCase({105, QStringLiteral("New Case"), QStringLiteral("2024-03-01"), QStringLiteral("E5"), kRam, QStringLiteral("Ram Lal"), 1000});
    installment(1041, 105, QStringLiteral("E5"), 1, "2024-05-01", 1000);
    receipt(203, 105, QStringLiteral("E5"), "2024-05-01", {{1041, 1000}});
    // F6: no guarantor, a party without phones.
    Case f{106, QStringLiteral("New Case"), QStringLiteral("2024-03-05"), QStringLiteral("F6"), kNoPhone, QStringLiteral("Sham"), 700};
    // The fixture's case has a first guarantor by default, so it has to be set to Null to get an
    // empty cell.
    f.gName1 = QVariant();
    addCase(f);
    installment(1051, 106, QStringLiteral("F6"), 1, "2024-04-25", 700);
    // G7, H8: old cases with a debit and a credit difference.
    Case g{107, QStringLiteral("Old Case"), QStringLiteral("2024-03-01"), QStringLiteral("G7"), kRam, QStringLiteral("Ram Lal"), 5000};
    // The difference moves the opening balance up for "D" and down for "C": 5000 becomes 5200 for
    // G7 and 4800 for H8.
    g.differenceAmt = 200;
    g.differenceDC = QStringLiteral("D");
    addCase(g);
    // A copy keeps every other term the same, so the two results can differ only through the side
    // of the difference.
    Case h = g;
    h.id = 108;
    h.caseNo = QStringLiteral("H8");
    h.differenceDC = QStringLiteral("C");
    addCase(h);
    // Their schedules fall due after the period.
    installment(1091, 107, QStringLiteral("G7"), 1, "2025-03-01", 5000);
    installment(1092, 108, QStringLiteral("H8"), 1, "2025-03-01", 5000);
    // I9: opened inside the period.
    addCase({109, QStringLiteral("New Case"), QStringLiteral("2024-05-01"), QStringLiteral("I9"), kRam, QStringLiteral("Ram Lal"), 4000});
}

// Every case of the book in query order, the closed ones too: the row steps
// work on any key.
QList<qint64> allCases()
{
    // B2 and D4 are here although the query would drop them; only so can the row tests see how
    // dues are cut off at a close date.
    return {101, 102, 103, 104, 105, 106, 107, 108, 109};
}

// With both search texts empty only the to-date filters, so what is missing from the result is
// missing because it was closed by then.
QList<qint64> foundCases()
{
    return RunCaseQuery({QStringLiteral("AccountName"), QString()}, {QStringLiteral("CaseNo"), QString()}, kPeriod.to);
}

// The column is a parameter because the case number is cell 2 in the dues list and cell 1 in the
// detailed list. Gives null when the case is not listed, which several tests expect. The pointer
// is valid only as long as the list it was found in.
const Row* rowOf(const QList<Row>& rows, const QString& caseNo, int caseNoColumn)
{
    for (const Row& r : rows)
        if (r.cells.value(caseNoColumn) == caseNo)
            return &r;
    return nullptr;
}

} // namespace

// The tests follow the list from the query to the print: RunCaseQuery gives case keys, the row
// builders turn keys into cells and amounts, the build functions add totals and pages, and the
// print functions make the rows to be written. Where the same figure can be had another way, case
// by case or from the receipt window's schedule, the two are compared.
class tst_DuesLists : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void caseQuery_data();
    void caseQuery();
    void totalsInWholePaiseAtLargeAmounts();
    void caseQueryRefusesOtherColumns();

    void closedCasesLeaveBothLists_data();
    void closedCasesLeaveBothLists();
    void duesRows_data();
    void duesRows();
    void duesTotalsOverListedRows();
    void paidInFullByInexactSumsIsNotListed();
    void detailedRows_data();
    void detailedRows();
    void setFiguresEqualPerCaseFigures();

    void pagesOfFoundCases();
    void olderPageBuilderReadsTheCaseByItsKey();

    void overdueCharges_data();
    void overdueCharges();
    void nullCaseTermsCountZero();
    void chargesOfManyCasesEqualEachAlone_data();
    void chargesOfManyCasesEqualEachAlone();

    void duesPrintRows();
    void detailedPrintRows();
    void detailedPrintAmounts_data();
    void detailedPrintAmounts();

private:
    // Created in init() and deleted in cleanup(), so it is valid only inside a test.
    testing::TempCompany* m_company = nullptr;
};

// The order matters: the company has to exist before it is prepared, and the book is written into
// the prepared company. This runs anew for each data row, so the added cases and closings of one
// test are gone in the next.
void tst_DuesLists::init()
{
    m_company = new testing::TempCompany;
    casefix::prepareCompany();
    fillBook();
}

// Set back to null after the delete so that no stale pointer remains between two tests.
void tst_DuesLists::cleanup()
{
    delete m_company;
    m_company = nullptr;
}

// Each row gives two conditions that must both hold, and the keys in the order expected. Texts
// match from the start of the value without regard to upper or lower case: "sh" finds Sham, "e"
// finds E5.
void tst_DuesLists::caseQuery_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("column1");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QList<qint64>>("keys");
    // Missing are 102, closed on 20 May, and 104, closed on 1 March. 103 is closed on 10 July,
    // after the to-date, and stays.
    const QList<qint64> open{101, 103, 105, 106, 107, 108, 109};
    QTest::newRow("everything but the cases closed by the to-date")
        << "AccountName" << "" << "CaseNo" << "" << open;
    QTest::newRow("party start, any case") << "AccountName" << "sh" << "CaseNo" << "" << QList<qint64>{106};
    QTest::newRow("case start") << "AccountName" << "" << "CaseNo" << "e" << QList<qint64>{105};
    QTest::newRow("closed after the period: due then, listed") << "AccountName" << "" << "CaseNo" << "c"
                                                                << QList<qint64>{103};
    // The other condition is met by this case, so only its close date can make the result empty.
    QTest::newRow("closed inside the period") << "CaseNo" << "b" << "AccountName" << "ram" << QList<qint64>{};
    QTest::newRow("closed before the period") << "CaseNo" << "d" << "AccountName" << "ram" << QList<qint64>{};
    // The star stands for any run of characters: "R*l" fits Ram Lal, and "*8" leaves only H8 of
    // his cases.
    QTest::newRow("star is a wildcard") << "AccountName" << "R*l" << "CaseNo" << "*8" << QList<qint64>{108};
    // If the percent sign reached the database as a pattern it would match every party; taken as a
    // character it matches none.
    QTest::newRow("percent is a character") << "AccountName" << "%" << "CaseNo" << "" << QList<qint64>{};
    QTest::newRow("a quote is a character") << "AccountName" << "Ram' " << "CaseNo" << "" << QList<qint64>{};
    // An empty text on the other columns lets every open case through, but on this one it finds
    // nothing in a book without such values.
    QTest::newRow("InstallmentNo only where stored") << "InstallmentNo" << "" << "CaseNo" << "" << QList<qint64>{};
}

void tst_DuesLists::caseQuery()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, column1);
    QFETCH(QString, text1);
    QFETCH(QList<qint64>, keys);
    // Only the end of the period goes into the query; its start plays no part in which cases are
    // found.
    QCOMPARE(RunCaseQuery({column, text}, {column1, text1}, kPeriod.to), keys);
}

void tst_DuesLists::caseQueryRefusesOtherColumns()
{
    // Case numbers order as text: 10 before 9.
    duesfix::addCase({110, QStringLiteral("New Case"), QStringLiteral("2024-01-01"), QStringLiteral("10"), kRam});
    duesfix::addCase({111, QStringLiteral("Old Case"), QStringLiteral("2024-01-01"), QStringLiteral("9"), kRam,
        QStringLiteral("Ram Lal"), 0});
    // Digits sort before letters, so the two new cases lead the list and its first two keys are
    // enough to show their order.
    QCOMPARE(RunCaseQuery({QStringLiteral("CaseNo"), QString()}, {QStringLiteral("CaseNo"), QString()}, kPeriod.to)
                 .mid(0, 2),
        (QList<qint64>{110, 111}));
    bool refused = false;
    try {
        // A column name cannot be bound as a value, so the query has to turn down a name it does
        // not know before it builds any statement from it.
        RunCaseQuery({QStringLiteral("AccountName); DROP TABLE Voucher; --"), QString()},
            {QStringLiteral("CaseNo"), QString()}, kPeriod.to);
    } catch (const std::exception&) {
        refused = true;
    }
    QVERIFY(refused);
    // The exception alone would not show that nothing was run first; the table still being there
    // does.
    QVERIFY(db::hasTable(db::CompanyDatabase, QStringLiteral("Voucher")));
}

void tst_DuesLists::closedCasesLeaveBothLists_data()
{
    QTest::addColumn<QString>("closedOn");
    QTest::addColumn<bool>("listed");
    QTest::newRow("closed on the to-date: gone") << "2024-06-30" << false;
    QTest::newRow("closed before it: gone") << "2024-06-01" << false;
    QTest::newRow("closed a day after it: still due then") << "2024-07-01" << true;
    QTest::newRow("closed months later: still due then") << "2024-08-01" << true;
}

void tst_DuesLists::closedCasesLeaveBothLists()
{
    // A1 owes 1,500.00 in the period; a list as on the to-date leaves it out
    // only when it was closed by then.
    QFETCH(QString, closedOn);
    QFETCH(bool, listed);
    // Makes sure that A1 is listed before it is closed; without this its later absence would prove
    // little.
    QVERIFY(rowOf(BuildFullList(ListKind::Dues, foundCases(), kPeriod).rows, QStringLiteral("A1"), 2));
    duesfix::closeCase(304, 101, closedOn.toLatin1().constData());
    // The keys are read again after the closing, as the query is the step that drops closed cases.
    const QList<qint64> keys = foundCases();
    QCOMPARE(keys.contains(101), listed);
    // From C3 on the keys are the same in both outcomes, so closing A1 affects no other case.
    QCOMPARE(keys.mid(keys.indexOf(103)), (QList<qint64>{103, 105, 106, 107, 108, 109}));
    const Build dues = BuildFullList(ListKind::Dues, keys, kPeriod);
    QStringList owing;
    for (const Row& r : dues.rows)
        owing << r.cells.at(2);
    QCOMPARE(owing, listed ? (QStringList{"A1", "C3", "F6"}) : (QStringList{"C3", "F6"}));
    // The third total is the dues: 1500 of A1, 2000 of C3 and 700 of F6 make 4,200.00; without A1
    // it is 2,700.00.
    QCOMPARE(AmountText(dues.totals.at(2)), listed ? QStringLiteral("4,200.00") : QStringLiteral("2,700.00"));
    const Build detailed = BuildFullList(ListKind::Detailed, keys, kPeriod);
    QStringList shown;
    for (const Row& r : detailed.rows)
        shown << r.cells.at(1);
    // The detailed list shows found cases with nothing due as well, so E5, G7, H8 and I9 appear
    // here but not among the owing ones.
    const QStringList open{"C3", "E5", "F6", "G7", "H8", "I9"};
    QCOMPARE(shown, listed ? (QStringList{"A1"} + open) : open);
    // A page build counts only the cases found.
    QCOMPARE(BuildListPage(ListKind::Detailed, keys, 0, kPeriod).page.results, QString::number(keys.size()));
}

void tst_DuesLists::duesRows_data()
{
    QTest::addColumn<QString>("caseNo");
    QTest::addColumn<QStringList>("cells"); // columns 4 to 6, or empty when not listed
    // Three installments of 1000 fall due in the period. The whole receipt of 20 April is set
    // against them, its 1000 for March included, which leaves 1500.
    QTest::newRow("receipt in the period for an earlier installment") << "A1" << QStringList{"3,000.00", "1,500.00", "1,500.00"};
    // 10 April and 10 May come before the close on 20 May and count; 10 June does not.
    QTest::newRow("closed inside the period: to its close date") << "B2" << QStringList{"2,000.00", "0.00", "2,000.00"};
    QTest::newRow("closed after the period: both ends counted") << "C3" << QStringList{"2,000.00", "0.00", "2,000.00"};
    QTest::newRow("closed before the period: nothing") << "D4" << QStringList{};
    // 1000 due and 1000 received leave nothing, and a case with no dues gets no row.
    QTest::newRow("all paid in the period") << "E5" << QStringList{};
    QTest::newRow("no guarantor, no phones") << "F6" << QStringList{"700.00", "0.00", "700.00"};
    QTest::newRow("nothing due") << "G7" << QStringList{};
}

void tst_DuesLists::duesRows()
{
    QFETCH(QString, caseNo);
    QFETCH(QStringList, cells);
    const QList<Row> rows = DuesRows(allCases(), kPeriod);
    // An empty expectation stands for a case that must not be listed, so the null pointer is the
    // wanted result there and the cell checks are skipped.
    const Row* r = rowOf(rows, caseNo, 2);
    if (cells.isEmpty()) {
        QVERIFY(!r);
        return;
    }
    QVERIFY(r);
    QCOMPARE(r->cells.mid(3, 3), cells);
    QCOMPARE(r->cells.size(), 12);
    if (caseNo == QLatin1String("F6")) {
        QCOMPARE(r->cells.at(0), QStringLiteral("05-03-2024"));
        QCOMPARE(r->cells.at(1), QStringLiteral("Sham"));
        // Null values, here the first guarantor and the party's phones, become empty cells and
        // keep their place, so the columns after them do not shift.
        QCOMPARE(r->cells.mid(6), (QStringList{"", "98106", "G Two 106", "97106", "", ""}));
    }
    if (caseNo == QLatin1String("A1"))
        QCOMPARE(r->cells.mid(6), (QStringList{"G One", "98101", "G Two 101", "97101", "0161-1", "98140"}));
}

// The totals cover the four listed cases: due 3000 + 2000 + 2000 + 700 = 7,700.00, of which
// 1,500.00 is received. E5 is paid up and unlisted, and its 1000 due and 1000 received are in
// neither sum.
void tst_DuesLists::duesTotalsOverListedRows()
{
    const Build b = BuildFullList(ListKind::Dues, allCases(), kPeriod);
    QCOMPARE(b.rows.size(), 4);
    QStringList totals;
    for (const Figure& t : b.totals)
        totals << AmountText(t);
    QCOMPARE(totals, (QStringList{"7,700.00", "1,500.00", "6,200.00"}));
}

// Dues of 1000.00 + 2579.30 paid by 1234.10 + 2345.20: the float leftover of
// the two sums is no due.
void tst_DuesLists::paidInFullByInexactSumsIsNotListed()
{
    using namespace duesfix;
    // Its value equals the two installments together, 1000.00 + 2579.30.
    addCase({110, QStringLiteral("New Case"), QStringLiteral("2024-03-01"), QStringLiteral("J10"), kRam,
        QStringLiteral("Ram Lal"), 3579.30});
    installment(1061, 110, QStringLiteral("J10"), 1, "2024-04-10", 1000.00);
    installment(1062, 110, QStringLiteral("J10"), 2, "2024-05-10", 2579.30);
    // The first receipt pays the first installment in full and 234.10 of the second; the next one
    // brings the missing 2345.20.
    receipt(204, 110, QStringLiteral("J10"), "2024-04-10", {{1061, 1000.00}, {1062, 234.10}});
    receipt(205, 110, QStringLiteral("J10"), "2024-05-10", {{1062, 2345.20}});
    QVERIFY(!rowOf(DuesRows(allCases(), kPeriod), QStringLiteral("J10"), 2));
    // The list keeps its four cases, so the paid-up one did not come in under another number
    // either.
    QCOMPARE(BuildFullList(ListKind::Dues, allCases(), kPeriod).rows.size(), 4);
}

// The expected cells start at the opening balance, cell 3 of the row. The closing balance is the
// opening one less what is received in the period, apart from the old cases and the case opened
// inside it.
void tst_DuesLists::detailedRows_data()
{
    QTest::addColumn<QString>("caseNo");
    // B0, OD, due dates, R, receipt dates, V, B1, C; every amount grouped
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("receipts before and in the period")
        << "A1" << QStringList{"5,000.00", "1,000.00", "15-04, 15-05, 15-06, ", "3,000.00", "20-04, 20-04, ", "1,500.00", "3,500.00", "0.00"};
    // Due dates and due amount do not end at the same day: the dates run on to 10 June, while the
    // amount stops at the close on 20 May with 2000.
    QTest::newRow("closed inside: due to the close date, dates to the to-date")
        << "B2" << QStringList{"3,000.00", "0.00", "10-04, 10-05, 10-06, ", "2,000.00", "", "0.00", "3,000.00", "0.00"};
    // The date of 5 April is still shown, but with no amount due, as the case was closed in March.
    QTest::newRow("closed before the period")
        << "D4" << QStringList{"1,000.00", "0.00", "05-04, ", "0.00", "", "0.00", "1,000.00", "0.00"};
    // The difference of 200 is in the opening balance only; the closing balance is the plain 5000,
    // here and for H8.
    QTest::newRow("old case, debit difference") << "G7" << QStringList{"5,200.00", "0.00", "", "0.00", "", "0.00", "5,000.00", "0.00"};
    QTest::newRow("old case, credit difference") << "H8" << QStringList{"4,800.00", "0.00", "", "0.00", "", "0.00", "5,000.00", "0.00"};
    // Opened on 1 May, so on 1 April there was no balance yet; its value of 4000 first appears in
    // the closing balance.
    QTest::newRow("opened inside the period") << "I9" << QStringList{"0.00", "0.00", "", "0.00", "", "0.00", "4,000.00", "0.00"};
}

// Unlike the dues list this one has a row for every key it is given, so the lookup must succeed
// for each data row.
void tst_DuesLists::detailedRows()
{
    QFETCH(QString, caseNo);
    QFETCH(QStringList, cells);
    const QList<Row> rows = DetailedRows(allCases(), kPeriod);
    QCOMPARE(rows.size(), 9); // every found case
    const Row* r = rowOf(rows, caseNo, 1);
    QVERIFY(r);
    QCOMPARE(r->cells.mid(3, 8), cells);
    QCOMPARE(r->cells.size(), 15);
}

void tst_DuesLists::setFiguresEqualPerCaseFigures()
{
    // Over every case and a few periods, the set figures are the per-case
    // figures.
    const QList<Period> periods{kPeriod, {QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {QDate(2024, 4, 20), QDate(2024, 5, 19)}};
    // The whole year takes in the closings of B2, C3 and D4. The short period begins on the day of
    // A1's second receipt and ends one day before B2 closes, so it tests both edges.
    for (const Period& p : periods) {
        const QList<Row> rows = DetailedRows(allCases(), p);
        const QList<Row> due = DuesRows(allCases(), p);
        for (const Row& r : rows) {
            const qint64 k = r.voucherId;
            // Dues run to the earlier of the to-date and the close date. The close date is asked
            // for only once the case is known to be closed.
            QDate end = p.to;
            if (IsCaseClosed(k) && GetCaseCloseDate(k) < p.to)
                end = GetCaseCloseDate(k);
            QCOMPARE(r.cells.at(3), AmountText(GetCaseBalanceBefore(k, p.from)));
            QCOMPARE(r.cells.at(4), AmountText(GetOverdueBefore(k, p.from)));
            // The date lists and balances below use the full period, not the shortened end; only
            // the dues are cut at the close date.
            QCOMPARE(r.cells.at(5), GetDueDatesBetween(k, p.from, p.to));
            QCOMPARE(r.cells.at(7), GetReceiptDatesBetween(k, p.from, p.to));
            QCOMPARE(r.cells.at(8), AmountText(GetReceivedBetween(k, p.from, p.to)));
            QCOMPARE(r.cells.at(9), AmountText(GetCaseBalanceAsOn(k, p.to)));
            // Takes the case number, while the other per-case functions take the key.
            const Figure dues = GetCaseDuesBetween(r.cells.at(1), p.from, end);
            const Row* listed = rowOf(due, r.cells.at(1), 2);
            // Ties membership to the amount in both directions: a case with dues must have a row,
            // and one without must not.
            QCOMPARE(listed != nullptr, dues.isPositive());
            if (listed)
                QCOMPARE(listed->cells.at(5), AmountText(dues.rounded(2)));
        }
    }
}

void tst_DuesLists::pagesOfFoundCases()
{
    // 25 more cases P01-P25; the odd ones have an installment in the period.
    for (int i = 1; i <= 25; ++i) {
        // Padded to two digits so that text order is also number order: P02 would otherwise be P2
        // and stand after P19.
        const QString no = QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
        // A case of one installment of 100 is worth that.
        duesfix::addCase({500 + i, QStringLiteral("New Case"), QStringLiteral("2024-01-01"), no, kRam,
            QStringLiteral("Ram Lal"), i % 2 ? 100 : 12000});
        if (i % 2)
            duesfix::installment(5000 + i, 500 + i, no, 1, "2024-05-01", 100);
    }
    const QList<qint64> keys =
        RunCaseQuery({QStringLiteral("AccountName"), QString()}, {QStringLiteral("CaseNo"), QStringLiteral("P")},
            kPeriod.to);
    QCOMPARE(keys.size(), 25);

    // The dues list reads on from the page's first case until 20 are listed.
    Build b = BuildListPage(ListKind::Dues, keys, 0, kPeriod);
    // Fewer than 20 of the 25 cases have dues, so the first page reads to the end of the keys and
    // lists all 13, P21, P23 and P25 among them.
    QCOMPARE(b.rows.size(), 13);
    QCOMPARE(b.page.results, QStringLiteral("25"));
    // The range shown is counted in cases found, not in rows listed, so it stays 1 - 20 over 13
    // rows.
    QCOMPARE(b.page.showing, QStringLiteral("1 - 20"));
    QCOMPARE(AmountText(b.totals.at(0)), QStringLiteral("1,300.00"));
    b = BuildListPage(ListKind::Dues, keys, 1, kPeriod);
    // The second page starts at the 21st key whatever the first one listed, so P21, P23 and P25
    // appear again, with 3 x 100 in the total.
    QCOMPARE(b.rows.size(), 3);
    QCOMPARE(b.rows.first().cells.at(2), QStringLiteral("P21"));
    QCOMPARE(AmountText(b.totals.at(2)), QStringLiteral("300.00"));

    // The detailed list lists exactly the page's cases.
    b = BuildListPage(ListKind::Detailed, keys, 1, kPeriod);
    QCOMPARE(b.rows.size(), 5);
    QCOMPARE(b.rows.first().cells.at(1), QStringLiteral("P21"));
    QCOMPARE(b.page.showing, QStringLiteral("21 - 25"));
    b = BuildFullList(ListKind::Detailed, keys, kPeriod);
    QCOMPARE(b.rows.size(), 25);
    // A full build takes all keys in one go and says so, whereas a page build would stop at 20.
    QVERIFY(!b.paged);

    // No case found.
    b = BuildListPage(ListKind::Dues, {}, 0, kPeriod);
    QVERIFY(b.rows.isEmpty());
    QCOMPARE(b.page.showing, QStringLiteral("0"));
    QCOMPARE(AmountText(b.totals.at(0)), QStringLiteral("0.00"));
}

void tst_DuesLists::olderPageBuilderReadsTheCaseByItsKey()
{
    // Nine cases fit on the first page, so all of them are in this one build.
    const Build b = BuildListPageByCaseNo(allCases(), 0, kPeriod);
    QCOMPARE(b.rows.size(), 9);
    const Row* a = rowOf(b.rows, QStringLiteral("A1"), 1);
    QVERIFY(a);
    // Op. Bal., rebate receivable, due dates, due amount, receipts, dues.
    QCOMPARE(a->cells.mid(3, 6),
        (QStringList{"5,000.00", "0.00", "15-04, 15-05, 15-06, ", "3,000.00", "1,500.00", "1,500.00"}));
    // As in the dues list, B2 owes 2000 up to its close date and not the 3000 of its three
    // installments.
    const Row* bRow = rowOf(b.rows, QStringLiteral("B2"), 1);
    QCOMPARE(bRow->cells.mid(6, 3), (QStringList{"2,000.00", "0.00", "2,000.00"}));
    QCOMPARE(b.totals.size(), 3);
}

// With fixed "Y" a charge is worked out on the arrears before the installment plus the bounce
// amount; with "N" or an empty text it is worked out on the installment's own remainder for each
// started period. The rows pair values just below and just above a limit.
void tst_DuesLists::overdueCharges_data()
{
    QTest::addColumn<QString>("fixed");  // BillFooter4
    QTest::addColumn<QString>("period"); // MaintainBillingDetails
    QTest::addColumn<QString>("bounce"); // BillFooter3
    QTest::addColumn<double>("grace");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QDate>("asOn");
    // "due:amount[:received[:x]]" per installment; x: charged by an expense voucher
    QTest::addColumn<QString>("installments");
    QTest::addColumn<double>("expected");

    // The first charge is 100, with no arrears before it. The second is 2% of 1100 plus 100, so
    // 122; the third 2% of 2222 plus 100, so 144.44. Together 366.44. The last installment is two
    // days old and adds nothing.
    QTest::newRow("on arrears: worked example") << "Y" << "30 Days" << "100" << 5.0 << 2.0 << QDate(2014, 4, 30)
        << "2014-01-10:1000;2014-02-10:1000;2014-03-10:1000;2014-04-28:1000" << 366.44;
    // 3% a month on 1000 is 7 a week, and started weeks count in full: 79, 51 and 20 days are 12,
    // 8 and 3 weeks, so 84 + 56 + 21 = 161.
    QTest::newRow("week: worked example") << "N" << "Week" << "0" << 0.0 << 3.0 << QDate(2014, 4, 30)
        << "2014-02-10:1000;2014-03-10:1000;2014-04-10:1000" << 161.0;
    // 45 days less 5 of grace are 40, which is three started spans of 15 days at 10 each.
    QTest::newRow("15 days: worked example") << "" << "15 Days" << "0" << 5.0 << 2.0 << QDate(2014, 4, 15)
        << "2014-03-01:1000" << 30.0;
    // The grace is used twice: it is taken off the days, and what is left must be more than the
    // grace itself. Here 10 - 5 = 5 is not more than 5. One day later 6 days remain, charged at 1
    // a day.
    QTest::newRow("grace 5 at 10 days") << "N" << "Day" << "0" << 5.0 << 3.0 << QDate(2014, 3, 11) << "2014-03-01:1000" << 0.0;
    QTest::newRow("grace 5 at 11 days") << "N" << "Day" << "0" << 5.0 << 3.0 << QDate(2014, 3, 12) << "2014-03-01:1000" << 6.0;
    QTest::newRow("week at 7 days") << "N" << "Week" << "0" << 0.0 << 3.0 << QDate(2014, 3, 8) << "2014-03-01:1000" << 7.0;
    // The eighth day starts a second week, which doubles the charge from 7 to 14.
    QTest::newRow("week at 8 days") << "N" << "Week" << "0" << 0.0 << 3.0 << QDate(2014, 3, 9) << "2014-03-01:1000" << 14.0;
    QTest::newRow("30 days at 30") << "N" << "30 Days" << "0" << 0.0 << 2.0 << QDate(2014, 3, 31) << "2014-03-01:1000" << 20.0;
    // Day 31 starts a second span of 30 days: 2 x 20 = 40.
    QTest::newRow("30 days at 31") << "N" << "30 Days" << "0" << 0.0 << 2.0 << QDate(2014, 4, 1) << "2014-03-01:1000" << 40.0;
    // The setting is compared with its exact spelling; an unknown text gives no charge and no
    // error.
    QTest::newRow("lower-case day charges nothing") << "N" << "day" << "0" << 0.0 << 3.0 << QDate(2014, 3, 11) << "2014-03-01:1000" << 0.0;
    // The charge is on the 600 still owed: 2% is 12, for two started spans 24.
    QTest::newRow("by period: part-paid listed") << "N" << "30 Days" << "0" << 0.0 << 2.0 << QDate(2014, 4, 1)
        << "2014-03-01:1000:400" << 24.0;
    // The same installment as in the row before, but in this mode any part payment takes it out of
    // the charging.
    QTest::newRow("on arrears: part-paid left out") << "Y" << "30 Days" << "100" << 0.0 << 2.0 << QDate(2014, 4, 1)
        << "2014-03-01:1000:400" << 0.0;
    // The first installment already has an expense voucher of 50, so it is not charged again. It
    // leaves 1050 of arrears for the second: 2% is 21, plus 100.
    QTest::newRow("on arrears: charged installment left out, its charge in the arrears") << "Y" << "30 Days" << "100" << 0.0
        << 2.0 << QDate(2014, 4, 1) << "2014-02-01:1000:0:x;2014-03-01:1000" << 121.0;
    QTest::newRow("on arrears: negative arrears") << "Y" << "30 Days" << "0" << 0.0 << 2.0 << QDate(2014, 4, 1)
        << "2014-01-01:1000:1500;2014-02-01:1000;2014-03-01:1000" << -10.0;
    QTest::newRow("due the day after: not listed") << "Y" << "30 Days" << "100" << 0.0 << 2.0 << QDate(2014, 2, 28)
        << "2014-03-01:1000" << 0.0;
    // An installment of a lower key falling due after the date is not
    // charged, yet it stands in the arrears of the later keys.
    QTest::newRow("on arrears: due later, lower key, in the arrears") << "Y" << "30 Days" << "100" << 0.0 << 2.0
        << QDate(2014, 4, 1) << "2014-06-01:1000;2014-02-01:1000;2014-03-01:1000" << 240.4;
    // Only the two installments already due are charged. Both have started a second span, so each
    // costs 2 x 20.
    QTest::newRow("by period: due later, lower key, not charged") << "N" << "30 Days" << "0" << 0.0 << 2.0
        << QDate(2014, 4, 1) << "2014-06-01:1000:300;2014-02-01:1000;2014-03-01:1000" << 80.0;
}

void tst_DuesLists::overdueCharges()
{
    QFETCH(QString, fixed);
    QFETCH(QString, period);
    QFETCH(QString, bounce);
    QFETCH(double, grace);
    QFETCH(double, rate);
    QFETCH(QDate, asOn);
    QFETCH(QString, installments);
    QFETCH(double, expected);

    // The options have to be stored before LoadOverdueSettings reads them further down.
    duesfix::options(fixed, period, bounce);
    duesfix::Case c{900, QStringLiteral("New Case"), QStringLiteral("2013-12-01"), QStringLiteral("Z9"), kRam};
    c.grace = grace;
    c.rate = rate;
    duesfix::addCase(c);
    // The first installment gets key 9001, and receipts and expense vouchers share one counter
    // from 9501 on, so no two vouchers of a case get the same key.
    qint64 id = 9000, receiptId = 9500;
    const QStringList parts = installments.split(QLatin1Char(';'));
    // Keys rise in the order of the text, not of the due dates. The rows with a later due date in
    // front rely on that to give it the lowest key.
    for (int i = 0; i < parts.size(); ++i) {
        const QStringList f = parts.at(i).split(QLatin1Char(':'));
        ++id;
        duesfix::installment(id, 900, QStringLiteral("Z9"), i + 1, f.at(0).toLatin1().constData(), f.at(1).toDouble());
        // An installment paid beyond its amount breaks two audit rules, which are named before the
        // receipt is written. Key 9501 fits because the overpaid installment is the first voucher
        // made in its row.
        if (f.size() > 2 && f.at(2).toDouble() > f.at(1).toDouble())
            testing::breaksOnPurpose(*m_company,
                {testing::caseRow(booksaudit::Rule::InstallmentOverTaken, 900),
                testing::voucherRow(booksaudit::Rule::ReceiptInstallment, 9501)},
                QStringLiteral("an installment paid beyond its amount: negative arrears"));
        // A received amount of 0 writes no receipt; it is only there to keep the place before the
        // "x". Receipts are dated ahead of all due dates, so they count on any day tested.
        if (f.size() > 2 && f.at(2).toDouble() != 0)
            duesfix::receipt(++receiptId, 900, QStringLiteral("Z9"), "2013-12-31", {{id, f.at(2).toDouble()}});
        if (f.size() > 3)
            duesfix::expense(++receiptId, 900, id, 50);
    }
    // The rest of the plan falls due long after the date the charges are
    // worked out on.
    testing::completePlan(900, 9099, QStringLiteral("2030-01-01"));

    const OverdueSettings settings = LoadOverdueSettings();
    const Figure charges = OverdueChargesOf({900}, asOn, settings).value(900);
    // Checked before value() is read, because a Null figure carries no number to compare.
    QVERIFY(charges.isAmount());
    QCOMPARE(rounding::roundHalfEven(charges.value(), 2), expected);

    // The receipt window's schedule of the same case and date.
    const cases::OverdueGrid grid = cases::BuildOverdueGridForCase(settings.form, 900, asOn);
    // Compared without rounding, so the two ways of working out the charges must agree beyond the
    // paise shown.
    QCOMPARE(charges.value(), cases::UpdateOverdueGridTotals(grid, 0).totalExpenses);

    // And the detailed list's column.
    const QList<Row> rows = DetailedRows({900}, {QDate(2014, 1, 1), asOn});
    // Cell 10 is the charges column; the to-date of the period serves as the day the charges are
    // worked out on.
    QCOMPARE(rows.first().cells.at(10), AmountText(charges));
}

void tst_DuesLists::nullCaseTermsCountZero()
{
    // The bounce amount is Null here, and grace and rate are Null in the case below, so every term
    // of the charge is missing at once.
    duesfix::options(QStringLiteral("Y"), QStringLiteral("30 Days"), QVariant());
    duesfix::Case c{900, QStringLiteral("New Case"), QStringLiteral("2013-12-01"), QStringLiteral("Z9"), kRam};
    c.grace = QVariant();
    c.rate = QVariant();
    duesfix::addCase(c);
    duesfix::installment(9001, 900, QStringLiteral("Z9"), 1, "2014-01-01", 1000);
    duesfix::installment(9002, 900, QStringLiteral("Z9"), 2, "2014-02-01", 1000);
    const Figure charges = OverdueChargesOf({900}, QDate(2014, 3, 1), LoadOverdueSettings()).value(900);
    // Missing terms give an amount of zero, which is not the same as the Null figure expected
    // further down.
    QCOMPARE(charges, Figure(0.0));
    // A Null installment amount leaves the charges empty; the build goes on.
    duesfix::installment(9003, 900, QStringLiteral("Z9"), 3, "2014-02-15", QVariant());
    testing::completePlan(900, 9099, QStringLiteral("2030-01-01"));
    // One installment without an amount makes the figure of the whole case Null instead of a sum
    // over the others.
    QVERIFY(OverdueChargesOf({900}, QDate(2014, 3, 1), LoadOverdueSettings()).value(900).isNull());
    const QList<Row> rows = DetailedRows({900, 101}, {QDate(2014, 1, 1), QDate(2014, 3, 1)});
    // The Null stays within its own case: A1 still gets its row.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.first().cells.at(10), QString());
    // The fifth amount column is the charges. One Null in it leaves the total Null, so a partial
    // sum is not shown as if it were complete.
    QVERIFY(Totals(rows, 5).at(4).isNull());
}

// The counts lie around the length of a run, where a case could be dropped or worked out twice
// when the keys are split.
void tst_DuesLists::chargesOfManyCasesEqualEachAlone_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one run less one") << kChargeRun - 1;
    QTest::newRow("one run") << kChargeRun;
    QTest::newRow("one run and one") << kChargeRun + 1;
    QTest::newRow("two runs and one") << 2 * kChargeRun + 1;
}

// The charges of many cases, worked out in runs over threads, are those of
// each case alone: the cases at the ends of the runs, one without
// installments and the last with an installment without an amount (Null)
// among them.
void tst_DuesLists::chargesOfManyCasesEqualEachAlone()
{
    QFETCH(int, count);
    duesfix::options(QStringLiteral("N"), QStringLiteral("30 Days"), QStringLiteral("0"));
    QList<qint64> keys;
    {
        // One transaction around the inserts spares a commit for each of them, and it is committed
        // before the charges are worked out.
        db::Transaction t(db::CompanyDatabase);
        for (int n = 0; n < count; ++n) {
            const qint64 k = 20000 + n;
            const QString caseNo = QStringLiteral("S%1").arg(n);
            // The amounts rise with n, so neighbouring cases have different charges and a result
            // stored under the wrong key would show.
            duesfix::Case c{k, QStringLiteral("New Case"), QStringLiteral("2013-12-01"), caseNo, kRam};
            c.rate = 2.0;
            // What its installments come to (the last case's second is Null).
            c.value = n % 10 == 9 ? 12000.0 : amounts::Rounded(1234.10 + n + (n == count - 1 ? 0.0 : 2345.20));
            // Found without the namespace because its argument is a duesfix type.
            addCase(c);
            keys << k;
            // Every tenth case stays without installments. The last case must not be one of them,
            // since it has to reach its Null installment below; keep that in mind when the run
            // length changes.
            if (n % 10 == 9)
                continue; // no installments: no charges
            // Two keys per case, so the pairs of neighbouring cases do not overlap.
            const qint64 id = 100000 + 2 * n;
            duesfix::installment(id, k, caseNo, 1, "2014-01-01", 1234.10 + n);
            duesfix::installment(id + 1, k, caseNo, 2, "2014-02-01",
                n == count - 1 ? QVariant() : QVariant(2345.20));
        }
        t.commit();
    }
    const QDate asOn(2014, 4, 1);
    const OverdueSettings settings = LoadOverdueSettings();
    const QHash<qint64, Figure> all = OverdueChargesOf(keys, asOn, settings);
    // Cases without installments have an entry as well, so the map has exactly one per key.
    QCOMPARE(all.size(), count);
    for (int n = 0; n < count; ++n) {
        const qint64 k = keys.at(n);
        const Figure alone = OverdueChargesOf({k}, asOn, settings).value(k);
        // value() on a missing key would give a default figure, so the key itself is checked, with
        // its number in the message.
        QVERIFY2(all.contains(k), qPrintable(QString::number(n)));
        QCOMPARE(all.value(k), alone);
        // The last case is tested first because its Null result would fit neither of the other two
        // branches.
        if (n == count - 1)
            QVERIFY(alone.isNull());
        else if (n % 10 == 9)
            QCOMPARE(alone, Figure(0.0));
        else
            QVERIFY2(alone.isAmount() && amounts::SignOf(alone.value()) > 0, qPrintable(QString::number(n)));
    }
}

void tst_DuesLists::duesPrintRows()
{
    const Build b = BuildFullList(ListKind::Dues, allCases(), kPeriod);
    // The company columns are made up here and must arrive in each printed row under their own
    // name, next to the list's columns.
    printing::CompanyBlock company;
    company.columns = {{QStringLiteral("c1"), QStringLiteral("Finance Co")}};
    const printing::PrintJob job = DuesListPrint(b.rows, b.period, company);
    const QList<printing::Row> rows = job.finishedRows();
    QCOMPARE(rows.size(), 4);
    const printing::Row& a = rows.first();
    // Names and texts are paired by position, so an entry added to one needs its partner at the
    // same place in the other.
    const QStringList textColumns{"T16", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10", "c1"};
    const QStringList texts{"DUES LIST UPTO 30-06-2024", "15-01-2024", "Ram Lal", "A1", "3,000.00", "G One", "98101",
        "G Two 101", "97101", "0161-1", "98140", "Finance Co"};
    for (int i = 0; i < textColumns.size(); ++i)
        QCOMPARE(a.value(textColumns.at(i)).toString(), texts.at(i));
    // Received and still due are both 1500 for A1, so these two checks cannot tell the columns
    // apart if they are swapped.
    QCOMPARE(a.value(QStringLiteral("N2")).toDouble(), 1500.0);
    QCOMPARE(a.value(QStringLiteral("N3")).toDouble(), 1500.0);
    QVERIFY(a.value(QStringLiteral("N4")).isNull());

    // Nothing listed: nothing written, the last print stays.
    QVERIFY(!DuesListPrint({}, b.period, company).write());
}

// Each found case is printed, with or without dues, so nine rows come out against the four of the
// dues list.
void tst_DuesLists::detailedPrintRows()
{
    const Build b = BuildFullList(ListKind::Detailed, allCases(), kPeriod);
    const printing::PrintJob job = DetailedDuesListPrint(b.rows, b.period, printing::CompanyBlock{});
    const QList<printing::Row> rows = job.finishedRows();
    QCOMPARE(rows.size(), 9);
    const printing::Row& a = rows.first();
    const QStringList textColumns{"T16", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9"};
    const QStringList texts{"DUES LIST FROM 01-04-2024 TO 30-06-2024", "Ram Lal", "A1", "0161-1",
        "15-04, 15-05, 15-06, ", "20-04, 20-04, ", "G One", "98101", "3,500.00", "0.00"};
    for (int i = 0; i < textColumns.size(); ++i)
        QCOMPARE(a.value(textColumns.at(i)).toString(), texts.at(i));
    // The numbers stand beside the text columns: the closing balance is "3,500.00" in T8 and 3500
    // in N7, the charges are in T9 and N8.
    const QStringList numberColumns{"N2", "N3", "N4", "N6", "N7", "N8"};
    const QList<double> numbers{5000, 1000, 3000, 1500, 3500, 0};
    for (int i = 0; i < numberColumns.size(); ++i)
        QCOMPARE(a.value(numberColumns.at(i)).toDouble(), numbers.at(i));
    // These two columns are left unset by the detailed print.
    QVERIFY(a.value(QStringLiteral("N5")).isNull());
    QVERIFY(a.value(QStringLiteral("FromDate")).isNull());

    // Written in one go and read back.
    QVERIFY(job.write());
    // Exactly nine rows are in the table after writing. It is reached here under the name
    // printouts from the company's database.
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM printouts.Printing")).toInt(), 9);
}

// The printed amounts are the row's figures as its cells show them, at any
// size: an amount of a thousand or more is never cut at its first comma.
void tst_DuesLists::detailedPrintAmounts_data()
{
    QTest::addColumn<Figure>("amount");
    QTest::addColumn<double>("printed");
    QTest::newRow("below a thousand") << Figure(999.99) << 999.99;
    // Cut at its comma, the text "19,362.60" would be read as 19.
    QTest::newRow("one comma") << Figure(19362.60) << 19362.60;
    QTest::newRow("three commas") << Figure(5646146.81) << 5646146.81;
    // The binary sum need not be the same double as 3579.30, which is why the comparison further
    // down allows for it.
    QTest::newRow("inexact sum") << Figure(1234.10 + 2345.20) << 3579.30;
    QTest::newRow("negative") << Figure(-1234567.89) << -1234567.89;
    QTest::newRow("Null: an empty cell") << Figure::null() << 0.0;
}

void tst_DuesLists::detailedPrintAmounts()
{
    QFETCH(Figure, amount);
    QFETCH(double, printed);
    // Each amount column of the detailed list in turn: b0, od, received, b1
    // and the overdue charges, with the columns they print to.
    const QStringList printedColumns{"N2", "N3", "N6", "N7", "N8"};
    // Cell positions in the same order as the printed columns and as the row's amounts, so one
    // index serves all three.
    const QList<int> cellColumns{3, 4, 8, 9, 10};
    for (int i = 0; i < printedColumns.size(); ++i) {
        Row row;
        row.voucherId = 1;
        row.cells = QStringList{"Ram Lal", "A1", "98140", "0.00", "0.00", "", "0.00", "", "0", "0.00", "0.00", "",
            "", "", ""};
        // The other four amounts are zero, so a print that takes a value from the wrong column
        // gives 0 and fails.
        row.amounts = QList<Figure>(5, Figure(0.0));
        row.amounts[i] = amount;
        // The received column is the one whose cell holds a plain number without grouping; the
        // other four hold the grouped text. Cell and amount are set together so that the row
        // agrees with itself.
        row.cells[cellColumns.at(i)] = i == 2 ? (amount.isNull() ? QString() : vouchers::PlainNumber(amount.value()))
                                              : AmountText(amount);
        const printing::PrintJob job = DetailedDuesListPrint({row}, kPeriod, printing::CompanyBlock{});
        const printing::Row p = job.finishedRows().first();
        const double got = p.value(printedColumns.at(i)).toDouble();
        // Compares as amounts, not bit by bit, and puts the column name in the message because one
        // test run covers five columns.
        QVERIFY2(amounts::Equal(got, printed),
            qPrintable(printedColumns.at(i) + QStringLiteral(": ") + QString::number(got, 'f', 4)));
    }
}

// 999,999,999,999.99 and 93 rows of 0.07: added as binary fractions the
// total comes to 1,000,000,000,006.4949..., shown 6.49; in whole paise it is
// 6.50. A Null amount still empties its column.
void tst_DuesLists::totalsInWholePaiseAtLargeAmounts()
{
    QList<Row> rows;
    Row big;
    // The second column stays small, so it shows what a Null does to one column while the large
    // sum beside it must not change.
    big.amounts = {Figure(999999999999.99), Figure(1.0)};
    rows << big;
    for (int i = 0; i < 93; ++i) {
        Row r;
        r.amounts = {Figure(0.07), Figure(0.07)};
        rows << r;
    }
    QList<Figure> totals = Totals(rows, 2);
    QCOMPARE(AmountText(totals.at(0)), QStringLiteral("1,000,000,000,006.50"));
    // 1.00 and 93 times 0.07, which is 6.51, make 7.51.
    QCOMPARE(AmountText(totals.at(1)), QStringLiteral("7.51"));
    // One Null in the middle of the rows is enough to empty the second total; the first column has
    // no Null and keeps its sum.
    rows[5].amounts[1] = Figure::null();
    totals = Totals(rows, 2);
    QCOMPARE(AmountText(totals.at(0)), QStringLiteral("1,000,000,000,006.50"));
    QVERIFY(totals.at(1).isNull());
}

// No test here draws a page, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(tst_DuesLists)
#include "tst_dueslists.moc"
