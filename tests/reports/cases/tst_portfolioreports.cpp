// The portfolio reports: the status rows (patterns, received groups, shares,
// pending, half-to-even, totals, search), the overdue charges through the
// receipt engine's schedules, the three period summaries over five cases,
// and the printed rows with each layout drawn once.

#include "PortfolioFixtures.h"
#include "common/TestSupport.h"
#include "platform/Amounts.h"

#include "cases/OverdueCharges.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"
#include "platform/report/Painter.h"
#include "reports/ReportLibrary.h"
#include "reports/cases/PortfolioReports.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>

using namespace portfoliofix;
using portfolio::StatusQuery;

namespace {

// Runs the status list for session 1 on 15 May 2024 by the hire charge shares, unless a test asks
// otherwise. Most tests here want these defaults, so changing one shifts the defaulters and
// overdue charges they expect.
QList<registers::Row> status(const QString& column, const QString& text, const QDate& asOn = QDate(2024, 5, 15),
    portfolio::StatusBasis basis = portfolio::StatusBasis::HireCharges)
{
    return portfolio::StatusList(StatusQuery{1, column, text, asOn}, basis);
}

// Looks a case up by its voucher id, so tests need not rely on row order. The pointer goes into
// the caller's list: it is null when no row has the id, and it dies with that list. Where a call
// passes a temporary list, the cells must be copied out (as mid() does) within the same
// expression.
const registers::Row* rowOf(const QList<registers::Row>& rows, qint64 id)
{
    for (const registers::Row& r : rows)
        if (r.voucherId == id)
            return &r;
    return nullptr;
}

// Gives the totals as the text a user sees, in the order registers::Totals yields them. Tests
// address them by position, for the status report 0 hire charges, 1 received, 2 to come, 3 loan
// amount.
QStringList totals(const registers::Definition& def, const QList<registers::Row>& rows)
{
    QStringList out;
    for (const Figure& f : registers::Totals(def, rows))
        out << registers::TotalText(def, f);
    return out;
}

// Sets the three options that steer overdue charges, which sit in columns with unrelated names:
// BillFooter4 is the Y/N switch for the fixed schedule, MaintainBillingDetails the penal period,
// BillFooter3 the bounce charge. The bound values must keep the order of the columns in the
// statement. An invalid QVariant stores NULL, and with no WHERE clause the update reaches every
// row of Options.
void options(const QVariant& fixed, const QVariant& period, const QVariant& bounce)
{
    fixture::exec(QStringLiteral("UPDATE Options SET BillFooter4 = ?, MaintainBillingDetails = ?, BillFooter3 = ?"),
        {fixed, period, bounce});
}

// Works out the charges straight from the receipt engine, without the database, so that a test can
// hold the report's figure against it. The terms take the as-on date as the receipt date, since
// the report asks what would be due if the hirer paid that day.
double scheduleTotal(cases::OverdueGridForm form, const QList<cases::OverdueInstallment>& list, const QDate& asOn,
    double grace, double rate, const QString& period, double bounce)
{
    cases::OverdueTerms terms;
    terms.receiptDate = asOn;
    terms.graceDays = grace;
    terms.overdueRate = rate;
    terms.penalPeriod = period;
    terms.bounceCharge = bounce;
    const cases::OverdueGrid grid = cases::BuildOverdueGrid(form, list, terms);
    // A grid without rows means nothing is overdue and counts as 0; the totals are asked only of a
    // grid that has rows.
    return grid.isEmpty() ? 0 : cases::UpdateOverdueGridTotals(grid, 0).totalExpenses;
}

// Makes an installment of 1000 whose number equals its id. Balance and arrears are given apart
// because the periodic schedule is tested on the balance alone, the fixed one on the arrears as
// well.
cases::OverdueInstallment due(qint64 id, const QDate& date, double balance, double arrears = 0)
{
    cases::OverdueInstallment i;
    i.installmentId = id;
    i.installmentNo = id;
    i.installmentDate = date;
    i.installmentAmt = 1000;
    i.balance = balance;
    i.arrears = arrears;
    return i;
}

// Builds the report from its number alone, so the rows must have been written by PrintJob::write()
// before this call. Each expected text may lie on any page and inside a longer text. A failed
// QVERIFY returns only from this helper: the test is marked as failed, but its caller carries on.
void verifyDrawn(int number, const QStringList& shown)
{
    const printing::ReportRequest request{number, {}, {}};
    const report::Document document = printing::buildReport(request);
    QVERIFY(!document.pages.isEmpty());
    QStringList texts;
    for (int p = 0; p < document.pages.size(); ++p)
        texts << document.pageTexts(p);
    for (const QString& text : shown)
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.contains(text); }),
            qPrintable(text + QStringLiteral(" not in ") + texts.join('|')));
    // The PDF goes to a directory that is deleted when this helper ends. The size check only tells
    // a file with content from an empty or missing one, for which QFileInfo gives size 0.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    report::writePdf(document, pdf);
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

} // namespace

// Qt Test runs the private slots as tests, each once per row of its _data slot, with init() before
// and cleanup() after every such run. Each run therefore starts from new books and may change
// options and vouchers freely.
class tst_PortfolioReports : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The company has to exist before options() runs, as that call updates its Options table.
        m_company = std::make_unique<testing::TempCompany>(portfoliofix::kBooks);
        // The common start is the periodic schedule by 30 days with no bounce charge. Tests of the
        // fixed schedule or of a bounce charge override this themselves.
        options(QStringLiteral("N"), QStringLiteral("30 Days"), QVariant());
    }
    // Dropping the company here, not at the next init(), matters: assigning a new unique_ptr
    // builds the new object before it destroys the old one, so two companies would exist at once.
    void cleanup() { m_company.reset(); }

    void statusRows_data();
    void statusRows();
    void statusTotals();
    void statusOnDates_data();
    void statusOnDates();
    void statusOddStoredValues();
    void statusSearch_data();
    void statusSearch();
    void statusByInstallmentAmounts();
    void statusPatternInPaise_data();
    void statusPatternInPaise();
    void overdueSchedules_data();
    void overdueSchedules();
    void overdueSelection_data();
    void overdueSelection();
    void overdueArrearsAcrossTheSchedule_data();
    void overdueArrearsAcrossTheSchedule();
    void summaries_data();
    void summaries();
    void summariesOnOneDay();
    void groupedInexactAmounts_data();
    void groupedInexactAmounts();
    void overallTotals();
    void statusPrint();
    void statusPrintKeepsEachCaseInItsRow();
    void summaryPrints();

private:
    // Owned for the length of one test run; the fixture functions that fill a book get it by
    // reference.
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_PortfolioReports::statusRows_data()
{
    // The amount to come is the hire charge less the shares received, and the rebate does not
    // enter it: for case 1, 12 x 850 = 10,200.00, less 2 x 300 + 2 x 150 = 900.00, leaves
    // 9,300.00, with the rebate of 120.50 only shown.
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QStringList>("cells");
    // S.No., Name, Case No., HP Amt., HP Inst., Rebate, Rec. HP Inst., Rec. HP
    // Amt, C/O HP Inst., C/o HP Amt., Loan Amt., Defaulters, O/D Int.
    QTest::newRow("equal parts, groups per installment and amount") << qint64(1)
        << QStringList{"1", "Amar", "A1", "10,200.00", "12x850", "120.50", "2x300, 2x150", "900.00", "1x850",
               "9,300.00", "50,000.00", "1,000.00", "0.00"};
    // The pattern comes from the stored parts and not from the hire charge: 900 + 11 x 850 would
    // be 10,250, yet the amount stays 1,000.00. Receipts with a share of 0 still form a group
    // (2x0), and 1,000.00 - 80.00 gives 920.00.
    QTest::newRow("first part apart, amount 0, partly paid, installment gone") << qint64(2)
        << QStringList{"2", "Bimla", "B2", "1,000.00", "1x900,11x850", "0.00", "2x0, 1x80", "80.00", "1x850",
               "920.00", "9,000.25", "1,500.00", "0.00"};
    // This row and the next pin half-to-even rounding together. Rounding halves up would turn 2.5
    // into 3, and rounding them down would turn 3.5 into 3, so either mistake fails one of the two
    // rows.
    QTest::newRow("no receipts, 2.5 to come rounds to 2") << qint64(3)
        << QStringList{"3", "Chand", "C3", "2.50", "1x2.5", "0.00", "", "0.00", "0x2.5", "2.00", "0.00", "0.00", "0.00"};
    QTest::newRow("3.5 to come rounds to 4") << qint64(4)
        << QStringList{"4", "Dev", "D4", "3.50", "1x3.5", "0.00", "", "0.00", "0x3.5", "4.00", "10.00", "0.00", "0.00"};
}

void tst_PortfolioReports::statusRows()
{
    QFETCH(qint64, id);
    QFETCH(QStringList, cells);
    statusBook(*m_company);
    const QList<registers::Row> rows = status(QStringLiteral("AccountName"), QString());
    QCOMPARE(rows.size(), 4); // the other session's case is left out
    const registers::Row* row = rowOf(rows, id);
    // QVERIFY leaves the test when the case is missing, so the pointer is not followed when null.
    QVERIFY(row);
    QCOMPARE(row->cells, cells);
}

void tst_PortfolioReports::statusTotals()
{
    statusBook(*m_company);
    const QList<registers::Row> rows = status(QStringLiteral("AccountName"), QString());
    // The totals add up the four rows: 10,200 + 1,000 + 2.50 + 3.50 = 11,206.00 of hire charges,
    // 900 + 80 = 980.00 received, 9,300 + 920 + 2 + 4 = 10,226.00 to come, and 50,000 + 9,000.25 +
    // 0 + 10 = 59,010.25 of loans. The third adds the rounded amounts; it equals the first less
    // the second only because the two halves cancel out.
    QCOMPARE(totals(portfolio::StatusReport(), rows),
        (QStringList{"11,206.00", "980.00", "10,226.00", "59,010.25"}));
    // No rows total 0.00, unlike a Null among the rows, which leaves the total empty (see below).
    QCOMPARE(totals(portfolio::StatusReport(), {}), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    // A later as-on date moves only the defaulters and the overdue charges.
    const QList<registers::Row> later = status(QStringLiteral("AccountName"), QString(), QDate(2024, 12, 31));
    QCOMPARE(rowOf(later, 2)->cells.at(11), QStringLiteral("1,500.00"));
    // Cells 0 to 10 must not depend on the as-on date; cell 11 holds the defaulters.
    QCOMPARE(rowOf(later, 1)->cells.mid(0, 11), rowOf(rows, 1)->cells.mid(0, 11));
    QCOMPARE(rowOf(later, 1)->cells.at(11), QStringLiteral("1,000.00"));
    // A Null hire charge empties its cells and the total it enters.
    fixture::exec(QStringLiteral("UPDATE Voucher SET HireCharges = NULL WHERE VoucherID = 3"));
    const QList<registers::Row> withNull = status(QStringLiteral("AccountName"), QString());
    QCOMPARE(rowOf(withNull, 3)->cells.at(3), QString());
    QCOMPARE(rowOf(withNull, 3)->cells.at(9), QString());
    // One Null empties the whole total instead of being skipped, so no sum is shown that silently
    // lacks a case. The loan total, which the Null does not enter, stands.
    QCOMPARE(totals(portfolio::StatusReport(), withNull).at(0), QString());
    QCOMPARE(totals(portfolio::StatusReport(), withNull).at(3), QStringLiteral("59,010.25"));
}

void tst_PortfolioReports::statusOnDates_data()
{
    // The expected cells start at column 6, as the test compares cells.mid(6). Each row must give
    // all seven from there to the overdue charges.
    QTest::addColumn<QDate>("asOn");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QStringList>("cells");
    // Rec. HP Inst., Rec. HP Amt, C/O HP Inst., C/o HP Amt., Defaulters, O/D
    // Int. of the status book, where case 2 also has a receipt naming case
    // 1's last installment and case 4 an installment without an amount.
    const QStringList one{"2x300, 2x150", "900.00", "0x850", "9,300.00", "50,000.00"};
    // Case 1 shows 0x850 here against 1x850 in statusRows: the added receipt row names its last
    // open installment, and that is enough to take the installment off the count to come, although
    // the receipt belongs to case 2. Its received groups and its 9,300.00 to come do not move.
    QTest::newRow("closed case, its last installment named by another case: before every entry")
        << QDate(2024, 1, 1) << qint64(1) << one + QStringList{"0.00", "0.00"};
    QTest::newRow("closed case: on a receipt's day, that receipt not yet counted")
        << QDate(2024, 4, 20) << qint64(1) << one + QStringList{"500.00", "0.00"};
    QTest::newRow("closed case: the day after") << QDate(2024, 4, 21) << qint64(1) << one + QStringList{"0.00", "0.00"};
    QTest::newRow("closed case: after every entry")
        << QDate(2025, 1, 1) << qint64(1) << one + QStringList{"1,000.00", "0.00"};
    // The 100.00 received counts as 30.00, the share of the installment it names: in case 1 an
    // installment of 1,000 carries 300. Received is then 30 + 80 = 110.00, and 1,000.00 - 110.00
    // leaves 890.00.
    QTest::newRow("a receipt naming another case's installment takes that installment's share")
        << QDate(2024, 4, 21) << qint64(2)
        << QStringList{"1x30, 2x0, 1x80", "110.00", "1x850", "890.00", "9,000.25", "1,500.00", "0.00"};
    QTest::newRow("no receipts, no installments") << QDate(2025, 1, 1) << qint64(3)
        << QStringList{"", "0.00", "0x2.5", "2.00", "0.00", "0.00", "0.00"};
    // The installment added by the test raises the count to come from 0x3.5 to 1x3.5. The 4.00
    // beside it stays, since it comes from the hire charge and not from the installments.
    QTest::newRow("no receipts: before its installment without an amount") << QDate(2024, 1, 1) << qint64(4)
        << QStringList{"", "0.00", "1x3.5", "4.00", "10.00", "0.00", "0.00"};
    // Once the installment is due, its Null amount carries through the sums, and the cells are
    // empty and not 0.00. Before the due date it is not part of them, hence the zeros in the row
    // above.
    QTest::newRow("no receipts: after it, defaulters and charges empty") << QDate(2024, 4, 20) << qint64(4)
        << QStringList{"", "0.00", "1x3.5", "4.00", "10.00", "", ""};
}

void tst_PortfolioReports::statusOnDates()
{
    QFETCH(QDate, asOn);
    QFETCH(qint64, id);
    QFETCH(QStringList, cells);
    statusBook(*m_company);
    // A receipt row of another case's installment, its voucher gone.
    fixture::receiptRow(2004, 2, 104, "2024-03-28", 100.0);
    // Names the audit rules this book breaks, and for which cases, with the reason. A test that
    // changes the odd data must keep this list in step with it.
    testing::breaksOnPurpose(*m_company,
        {testing::caseRow(booksaudit::Rule::InstallmentTotals, 1),
            testing::caseRow(booksaudit::Rule::HireChargesAtReceipt, 4)},
        QStringLiteral("a receipt row of another case's installment, its voucher gone; an installment without an "
                       "amount, so that nothing is outstanding of a case that booked none of its hire charges"));
    // The QVariant() is a Null amount. The date, 2 March, lies between the two as-on dates used
    // for case 4, so one row sees the installment before it is due and the other after.
    installment(401, 4, 1, "2024-03-02", QVariant(), 1.0);
    const QList<registers::Row> rows = status(QStringLiteral("AccountName"), QString(), asOn);
    const registers::Row* row = rowOf(rows, id);
    QVERIFY(row);
    QCOMPARE(row->cells.mid(6), cells);
}

// A receipt amount stored as a text and an installment named by a text: the
// engine's grouping and comparisons stand.
void tst_PortfolioReports::statusOddStoredValues()
{
    statusBook(*m_company);
    testing::breaksOnPurpose(*m_company, {testing::caseRow(booksaudit::Rule::InstallmentTotals, 1)},
        QStringLiteral("receipt rows of no voucher with odd stored values"));
    // The row names installment 203, the one case 2 still had open, so the count to come drops
    // from 1x850 to 0x850 even though the amount is no number.
    fixture::receiptRow(2005, 2, 203, "2024-04-25", QStringLiteral("n/a"));
    // Inserted column by column so that the installment id can be the text x1, which matches none
    // of the installments.
    fixture::insert(QStringLiteral("Receipt"),
        {{QStringLiteral("VoucherID"), 2006}, {QStringLiteral("CaseID"), 2}, {QStringLiteral("InstallmentID"), "x1"},
            {QStringLiteral("Date"), QStringLiteral("2024-03-01")}, {QStringLiteral("ReceiptAmt"), 50.0},
            {QStringLiteral("TransactionType"), QStringLiteral("Installment Receipt")}});
    const QList<registers::Row> rows = status(QStringLiteral("AccountName"), QString(), QDate(2024, 5, 1));
    // Both odd rows count as receipts with a share of 0 and join the group of zeros: 2x0 becomes
    // 4x0. The received 80.00 and the 920.00 to come stay as they were.
    QCOMPARE(rowOf(rows, 2)->cells.mid(6),
        (QStringList{"4x0, 1x80", "80.00", "0x850", "920.00", "9,000.25", "1,500.00", "0.00"}));
}

void tst_PortfolioReports::statusSearch_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("found");
    QTest::newRow("empty box: every case, an empty dealer too")
        << "DealerName" << "" << QList<qint64>{1, 2, 3, 4};
    // Typed in small letters on purpose: the search must find dealers whatever the case of the
    // letters.
    QTest::newRow("dealer, any case of letters") << "DealerName" << "dealer t" << QList<qint64>{3, 4};
    QTest::newRow("case number of this session only") << "CaseNo" << "A" << QList<qint64>{1};
    // The question mark stands for one character and the star for any run of them, so this finds
    // the account with i as its second letter, Bimla.
    QTest::newRow("wildcard") << "AccountName" << "?i*" << QList<qint64>{2};
    // Finding nothing is the point: the quote must reach the query as part of the text, neither
    // ending the string nor raising an error.
    QTest::newRow("quote is literal") << "GName1" << "O'Brien" << QList<qint64>{};
}

void tst_PortfolioReports::statusSearch()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QList<qint64>, found);
    statusBook(*m_company);
    // The ids are compared in order, so this pins the sorting of the cases as well as the match.
    QCOMPARE(portfolio::StatusCases(StatusQuery{1, column, text, QDate(2024, 5, 15)}), found);
    // The column is given by name, so a text that is not exactly a known column must raise
    // ProgramError before any search. It is checked again for each data row, with that row's
    // search text.
    QVERIFY_THROWS_EXCEPTION(ProgramError,
        portfolio::StatusCases(StatusQuery{1, QStringLiteral("CaseNo; DROP TABLE Voucher"), text, {}}));
}

void tst_PortfolioReports::statusByInstallmentAmounts()
{
    statusBook(*m_company);
    // The as-on date is left invalid because only cells 4 to 9 are compared, and the
    // date-dependent defaulters and charges lie beyond them.
    const QList<registers::Row> rows
        = status(QStringLiteral("CaseNo"), QStringLiteral("A1"), {}, portfolio::StatusBasis::InstallmentAmounts);
    QCOMPARE(rows.size(), 1);
    // The same receipts as in statusRows, now at their full amounts: 2 x 500 + 2 x 1,000 =
    // 3,000.00 where the shares gave 900.00. The 57,200.00 to come equals the loan of 50,000.00
    // plus hire charges of 10,200.00, less those 3,000.00.
    QCOMPARE(rows.at(0).cells.mid(4, 6),
        (QStringList{"12x1000", "120.50", "2x500, 2x1000", "3,000.00", "1x1000", "57,200.00"}));
}

void tst_PortfolioReports::statusPatternInPaise_data()
{
    // The first part against the rest, compared in whole paise.
    QTest::addColumn<double>("first");
    // Equal parts merge into one group of 12, others split into 1 and 11. 850.004 is 85000 whole
    // paise like 850.00 and merges, and so does 0.1 + 0.2, which in binary is slightly more than
    // 0.3; 850.01 is 85001 paise and splits.
    QTest::addColumn<double>("rest");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("a fraction of a paisa apart") << 850.004 << 850.0 << "12x850";
    QTest::newRow("a float leftover") << (0.1 + 0.2) << 0.3 << "12x0.3";
    QTest::newRow("a paisa apart") << 850.01 << 850.0 << "1x850.01,11x850";
}

void tst_PortfolioReports::statusPatternInPaise()
{
    QFETCH(double, first);
    QFETCH(double, rest);
    QFETCH(QString, pattern);
    statusBook(*m_company);
    fixture::exec(QStringLiteral("UPDATE Voucher SET HireChargesFirst = ?, HireChargesRest = ? WHERE VoucherID = 1"),
        {first, rest});
    // Holds for 850.004 and for 0.1 + 0.2. 850.01 is already in whole paise and breaks no rule, so
    // nothing is declared for it.
    if (first != amounts::Rounded(first)) // not as stored in whole paise
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::WholePaise, 1)},
            QStringLiteral("a first part of a fraction of a paisa"));
    const QList<registers::Row> rows = status(QStringLiteral("AccountName"), QString());
    QCOMPARE(rowOf(rows, 1)->cells.at(4), pattern);
}

void tst_PortfolioReports::overdueSchedules_data()
{
    // The form travels as an int and is cast back in the test. The rate of 2 and the bounce charge
    // of 100 are fixed there for every row, so the totals below depend on them.
    QTest::addColumn<int>("form");
    QTest::addColumn<QList<cases::OverdueInstallment>>("list");
    QTest::addColumn<QDate>("asOn");
    QTest::addColumn<double>("grace");
    QTest::addColumn<QString>("period");
    QTest::addColumn<double>("total");
    const int fixed = int(cases::OverdueGridForm::OnArrears);
    const int periodic = int(cases::OverdueGridForm::ByPeriod);
    const QDate jan1(2024, 1, 1);
    const QList<cases::OverdueInstallment> three{due(1, jan1, 1000, 500), due(2, QDate(2024, 1, 15), 1000, 1500),
        due(3, QDate(2024, 2, 1), 1000, 2500)};
    QList<cases::OverdueInstallment> noArrears = three;
    // The list differs from the one above only in its first arrears, 0 instead of 500, and the
    // total falls from 352.604 to 322.0: the first arrears have to be carried into the schedule.
    noArrears[0].arrears = 0;
    const QList<cases::OverdueInstallment> one{due(1, jan1, 1000)};
    QTest::newRow("fixed, arrears carried") << fixed << three << QDate(2024, 3, 1) << 0.0 << "" << 352.604;
    QTest::newRow("fixed, first arrears 0") << fixed << noArrears << QDate(2024, 3, 1) << 0.0 << "" << 322.0;
    // With 5 days of grace the grace date is 6 January. On the 11th, D is 5 and equal to the
    // grace, so nothing is charged; one day later a whole started week is: 1000 x 2 % = 20 for 30
    // days, and 20 x 7 / 30 = 4.67.
    QTest::newRow("week, D = G: nothing") << periodic << one << QDate(2024, 1, 11) << 5.0 << "Week" << 0.0;
    QTest::newRow("week, one started week") << periodic << one << QDate(2024, 1, 12) << 5.0 << "Week" << 4.67;
    // From 6 January to 6 February are 31 days: 20 x 31 / 30 = 20.67. The days run from the grace
    // date, not from the due date, which would make them 36.
    QTest::newRow("day, 31 days") << periodic << one << QDate(2024, 2, 6) << 5.0 << "Day" << 20.67;
    // A period the engine does not know charges nothing and raises no error.
    QTest::newRow("unknown period") << periodic << one << QDate(2024, 3, 1) << 5.0 << "Fortnight" << 0.0;
    QTest::newRow("on the grace date") << periodic << one << QDate(2024, 1, 6) << 5.0 << "Day" << 0.0;
}

void tst_PortfolioReports::overdueSchedules()
{
    QFETCH(int, form);
    QFETCH(QList<cases::OverdueInstallment>, list);
    QFETCH(QDate, asOn);
    QFETCH(double, grace);
    QFETCH(QString, period);
    QFETCH(double, total);
    const double got = scheduleTotal(cases::OverdueGridForm(form), list, asOn, grace, 2, period, 100);
    // The tolerance is far below a paisa, so it also pins where rounding happens: the periodic
    // charges arrive rounded (4.67, not 4.6667), while the fixed total keeps its third decimal and
    // is rounded only for display.
    QVERIFY2(qAbs(got - total) < 1e-9, qPrintable(QString::number(got, 'f', 6)));
    if (total == 352.604)
        QCOMPARE(rounding::formatPlain(got), QStringLiteral("352.60"));
}

void tst_PortfolioReports::overdueSelection_data()
{
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("charges");
    // A partly paid installment: left out by the fixed schedule, charged on
    // its balance by the periodic one (600 x 2 % x 2 started months); the
    // installment an expense voucher charged is never listed.
    QTest::newRow("periodic") << "N" << "24.00";
    QTest::newRow("fixed") << "Y" << "0.00";
}

void tst_PortfolioReports::overdueSelection()
{
    QFETCH(QString, fixed);
    QFETCH(QString, charges);
    // Must come after init(), whose options it replaces. The bounce charge of 100 is set so that
    // it would show if either schedule added it for this case; the expected 24.00 and 0.00 hold
    // none of it.
    options(fixed, QStringLiteral("30 Days"), QStringLiteral("100"));
    testing::TempCompany::setBooks({QDate(2023, 12, 1), QDate(2024, 12, 31), {}}); // a case of December 2023
    caseRow(7, "New Case", "2023-12-01",
        {{"CaseNo", "G7"}, {"AccountName", "Gopi"}, {"GraceDays", 0}, {"OverdueHireMoney", 2.0},
            {"HireCharges", 0.0}, {"HireChargesFirst", 0.0}, {"HireChargesRest", 0.0}, {"NoOfInstallments", 2}});
    // Both installments fall due on the same day with the same amount, so only the receipt and the
    // expense voucher can tell them apart. The receipt leaves 600 open on 701; the voucher takes
    // 702 out of the schedule.
    installment(701, 7, 1, "2024-01-01", 1000.0, 0.0);
    installment(702, 7, 2, "2024-01-01", 1000.0, 0.0);
    receipt(7001, 7, "2024-01-05", {{701, 400.0}});
    caseVoucher(7002, "Expense Voucher", 7, "2024-01-20",
        {{"InstallmentID", 702}, {"PenalCharges", 5.0}, {"BounceCharges", 0.0}, {"CollectionCharges", 0.0},
            {"BIAInterest", 0.0}});
    const QList<registers::Row> rows = status(QStringLiteral("CaseNo"), QStringLiteral("G7"), QDate(2024, 3, 1));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).cells.at(12), charges);
}

void tst_PortfolioReports::overdueArrearsAcrossTheSchedule_data()
{
    QTest::addColumn<QDate>("asOn");
    QTest::addColumn<QList<cases::OverdueInstallment>>("list");
    // The schedule's InstallmentIDs run against its dates: 801 falls due
    // last but one, yet what is owed on it (less its receipt, plus its
    // expense voucher's charges) is in the arrears of every later
    // InstallmentID; 804, due last, and what was paid or charged on it
    // ahead of time, enter none of the installments due.
    const auto item = [](qint64 id, int no, const QDate& date, double balance, double arrears) {
        // Unlike due() above, this keeps the id and the number apart, as 801 to 804 are numbered 1
        // to 4.
        cases::OverdueInstallment i;
        i.installmentId = id;
        i.installmentNo = no;
        i.installmentDate = date;
        i.installmentAmt = 1000;
        i.balance = balance;
        i.arrears = arrears;
        return i;
    };
    const QDate jan1(2024, 1, 1), feb1(2024, 2, 1);
    // 802 carries what is owed on 801: 1000 - 200 received + 5 charged = 805. 803 is due only on 1
    // February and so is missing on 25 January.
    QTest::newRow("one due") << QDate(2024, 1, 25) << QList<cases::OverdueInstallment>{item(802, 2, jan1, 1000, 805)};
    // The arrears leave out the installment's own amount and take in those with lower ids: for 803
    // that is 805 + 1000 of 802 = 1805.
    QTest::newRow("two due") << QDate(2024, 3, 1)
                             << QList<cases::OverdueInstallment>{
                                    item(802, 2, jan1, 1000, 805), item(803, 3, feb1, 1000, 1805)};
}

void tst_PortfolioReports::overdueArrearsAcrossTheSchedule()
{
    QFETCH(QDate, asOn);
    QFETCH(QList<cases::OverdueInstallment>, list);
    options(QStringLiteral("Y"), QStringLiteral("30 Days"), QStringLiteral("100"));
    testing::TempCompany::setBooks({QDate(2023, 12, 1), QDate(2024, 12, 31), {}});
    caseRow(8, "New Case", "2023-12-01",
        {{"CaseNo", "G8"}, {"AccountName", "Gita"}, {"GraceDays", 0}, {"OverdueHireMoney", 2.0},
            {"HireCharges", 0.0}, {"HireChargesFirst", 0.0}, {"HireChargesRest", 0.0}, {"NoOfInstallments", 4}});
    installment(801, 8, 1, "2024-05-01", 1000.0, 0.0);
    installment(802, 8, 2, "2024-01-01", 1000.0, 0.0);
    installment(803, 8, 3, "2024-02-01", 1000.0, 0.0);
    installment(804, 8, 4, "2024-06-01", 1000.0, 0.0);
    receipt(8001, 8, "2024-01-05", {{801, 200.0}, {804, 300.0}});
    // Both vouchers are dated after the two as-on dates, yet the 5 on 801 is expected in the
    // arrears: charges count whatever the date of their voucher. The one on 804 must stay out, as
    // 804 has the highest id and is not yet due.
    for (const auto& [id, installmentId] : {std::pair{8003, 801}, std::pair{8004, 804}})
        caseVoucher(id, "Expense Voucher", 8, "2024-07-01",
            {{"InstallmentID", installmentId}, {"PenalCharges", 5.0}, {"BounceCharges", 0.0},
                {"CollectionCharges", 0.0}, {"BIAInterest", 0.0}});
    // The grace of 0, the rate of 2 and the bounce charge of 100 repeat what the case row and the
    // options above store. Change them in both places or the two sides drift apart.
    const double expected
        = scheduleTotal(cases::OverdueGridForm::OnArrears, list, asOn, 0, 2, QStringLiteral("30 Days"), 100);
    // Guards the comparison: were the list to give no charges, a report showing 0.00 would match
    // without proving anything.
    QVERIFY(expected > 0);
    const QList<registers::Row> rows = status(QStringLiteral("CaseNo"), QStringLiteral("G8"), asOn);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).cells.at(12), rounding::formatGrouped(expected, 2));
}

void tst_PortfolioReports::summaries_data()
{
    // In the unearned report each row satisfies opening + addition - earned - rebate column =
    // closing, for example 300 - 200 - 50 = 50.00 for the case closed inside. A case has either an
    // opening or an addition, and the other cell stays empty. Hire money works as opening + due -
    // received: 0 + 2,000 - 2,500 = -500.00.
    QTest::addColumn<int>("report"); // 0 unearned, 1 hire money, 2 overall
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("unearned: running at F") << 0 << qint64(11)
        << QStringList{"A1", "Hirer One", "200.00", "", "100.00", "0.00", "100.00"};
    QTest::newRow("unearned: old case added") << 0 << qint64(12)
        << QStringList{"B2", "Hirer Two", "", "300.00", "150.00", "0.00", "150.00"};
    QTest::newRow("unearned: closed inside") << 0 << qint64(13)
        << QStringList{"C3", "Hirer Three", "300.00", "", "200.00", "50.00", "50.00"};
    QTest::newRow("unearned: closed before F, reversed ranges") << 0 << qint64(14)
        << QStringList{"D4", "Hirer Four", "0.00", "", "0.00", "0.00", "0.00"};
    QTest::newRow("unearned: starting after T") << 0 << qint64(15)
        << QStringList{"E5", "Hirer Two", "", "0.00", "0.00", "0.00", "0.00"};
    QTest::newRow("hire money: receipts ahead, negative") << 1 << qint64(11)
        << QStringList{"A1", "Hirer One", "0.00", "2,000.00", "2,500.00", "-500.00"};
    QTest::newRow("hire money: old case difference") << 1 << qint64(12)
        << QStringList{"B2", "Hirer Two", "200.00", "1,500.00", "0.00", "1,700.00"};
    QTest::newRow("hire money: closed inside") << 1 << qint64(13)
        << QStringList{"C3", "Hirer Three", "0.00", "2,000.00", "0.00", "2,000.00"};
    QTest::newRow("hire money: closed before F, the day of F") << 1 << qint64(14)
        << QStringList{"D4", "Hirer Four", "1,000.00", "1,000.00", "0.00", "2,000.00"};
    QTest::newRow("hire money: starting after T") << 1 << qint64(15)
        << QStringList{"E5", "Hirer Two", "0.00", "0.00", "0.00", "0.00"};
    // The six amounts are three pairs of opening and closing balances, which is why a case closed
    // inside the period can still open at 3,000.00 in the first pair.
    QTest::newRow("overall: running") << 2 << qint64(11)
        << QStringList{"A1", "Hirer One", "5,000.00", "2,500.00", "0.00", "-50.00", "300.00", "200.00"};
    QTest::newRow("overall: old case added") << 2 << qint64(12)
        << QStringList{"B2", "Hirer Two", "0.00", "3,000.00", "0.00", "-3,000.00", "0.00", "0.00"};
    QTest::newRow("overall: closed inside") << 2 << qint64(13)
        << QStringList{"C3", "Hirer Three", "3,000.00", "3,000.00", "0.00", "-150.00", "100.00", "0.00"};
    QTest::newRow("overall: closed before F") << 2 << qint64(14)
        << QStringList{"D4", "Hirer Four", "2,000.00", "2,000.00", "-2,000.00", "-2,000.00", "0.00", "0.00"};
    QTest::newRow("overall: starting after T") << 2 << qint64(15)
        << QStringList{"E5", "Hirer Two", "0.00", "0.00", "0.00", "0.00", "50.00", "50.00"};
}

void tst_PortfolioReports::summaries()
{
    QFETCH(int, report);
    QFETCH(qint64, id);
    QFETCH(QStringList, cells);
    summaryBook(*m_company);
    const QList<registers::Row> rows = report == 0 ? portfolio::UnearnedChargesRows(kFrom, kTo)
        : report == 1                              ? portfolio::HireMoneyRows(kFrom, kTo)
                                                   : portfolio::OverallBalanceRows(kFrom, kTo);
    QList<qint64> order;
    for (const registers::Row& r : rows)
        order << r.voucherId;
    // Every case is listed in each report, even those closed before the period or starting after
    // it, in ascending order.
    QCOMPARE(order, (QList<qint64>{11, 12, 13, 14, 15}));
    QCOMPARE(rowOf(rows, id)->cells, cells);
}

void tst_PortfolioReports::summariesOnOneDay()
{
    summaryBook(*m_company);
    // The installment due on the day counts neither as opening nor as earned
    // for a running case; the day's dues and receipts make the hire money.
    const QDate day(2024, 4, 1);
    // Over the whole period the same case earns 100.00; on the single day it earns nothing, so the
    // opening 200.00 is also the closing balance.
    QCOMPARE(rowOf(portfolio::UnearnedChargesRows(day, day), 11)->cells.mid(2),
        (QStringList{"200.00", "", "0.00", "0.00", "200.00"}));
    QCOMPARE(rowOf(portfolio::HireMoneyRows(day, day), 11)->cells.mid(2),
        (QStringList{"0.00", "1,000.00", "0.00", "1,000.00"}));
    // The opening columns leave the day out, the closing ones take it in.
    const QDate receiptDay(2024, 4, 20);
    // A receipt on the very day shows the difference: 5,000.00 still open before it, 2,500.00
    // after it.
    QCOMPARE(rowOf(portfolio::OverallBalanceRows(receiptDay, receiptDay), 11)->cells.mid(2, 2),
        (QStringList{"5,000.00", "2,500.00"}));
}

// Amounts inexact in binary show grouped, as every other list shows them,
// in the cells and in the totals the window adds from them.
void tst_PortfolioReports::groupedInexactAmounts_data()
{
    QTest::addColumn<int>("report"); // 0 status, 1 hire money, 2 unearned
    QTest::addColumn<int>("cell");
    QTest::newRow("status: HP Amt.") << 0 << 3;
    QTest::newRow("status: Loan Amt.") << 0 << 10;
    QTest::newRow("hire money: Due") << 1 << 3;
    QTest::newRow("unearned: Addition") << 2 << 3;
}

void tst_PortfolioReports::groupedInexactAmounts()
{
    QFETCH(int, report);
    QFETCH(int, cell);
    // Kept as a sum of doubles and not written as 3579.30, because the test needs the leftover
    // that binary addition leaves.
    const double sum = 1234.10 + 2345.20;
    testing::breaksOnPurpose(*m_company,
        {testing::voucherRow(booksaudit::Rule::WholePaise, 21), testing::caseRow(booksaudit::Rule::NewCasePlan, 21)},
        QStringLiteral("the case's figures stored as the inexact sum 1234.10 + 2345.20, as its loan and as its hire "
                       "charges alike, so that every cell shows it"));
    caseRow(21, "New Case", "2024-04-05",
        {{"CaseNo", "Z9"}, {"AccountName", "Zeb"}, {"HireCharges", sum}, {"HireChargesFirst", 1234.10},
            {"HireChargesRest", 2345.20}, {"NoOfInstallments", 2}, {"Disbursment", sum}});
    // Both due dates lie within kFrom to kTo, so the hire money report adds the two amounts
    // itself: 1234.10 + 2345.20 shows as 3,579.30. Moving one out of the period would break that
    // row.
    installment(2101, 21, 1, "2024-05-05", 1234.10, 100.0);
    installment(2102, 21, 2, "2024-06-05", 2345.20, 100.0);
    const QList<registers::Row> rows = report == 0 ? status(QStringLiteral("CaseNo"), QString())
        : report == 1                              ? portfolio::HireMoneyRows(kFrom, kTo)
                                                   : portfolio::UnearnedChargesRows(kFrom, kTo);
    // The book holds nothing but this case, so even the empty search of the status report finds
    // one row.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).cells.at(cell), QStringLiteral("3,579.30"));
    if (report == 0) {
        const QStringList shown = totals(portfolio::StatusReport(), rows);
        QCOMPARE(shown.at(0), QStringLiteral("3,579.30"));
        QCOMPARE(shown.at(3), QStringLiteral("3,579.30"));
    }
}

void tst_PortfolioReports::overallTotals()
{
    summaryBook(*m_company);
    const QList<registers::Row> rows = portfolio::OverallBalanceRows(kFrom, kTo);
    // Negative balances are added with their sign: -50 - 3,000 - 150 - 2,000 = -5,200.00 in the
    // fourth column.
    QCOMPARE(totals(portfolio::OverallBalances(), rows),
        (QStringList{"10,000.00", "10,500.00", "-2,000.00", "-5,200.00", "450.00", "250.00"}));
}

void tst_PortfolioReports::statusPrint()
{
    statusBook(*m_company);
    const QList<registers::Row> rows = status(QStringLiteral("AccountName"), QString());
    const QStringList shownTotals = totals(portfolio::StatusReport(), rows);
    // The totals go in as finished text, so the printout repeats the window's figures and does not
    // add them again.
    const printing::PrintJob job
        = portfolio::StatusPrint(rows, QDate(2024, 5, 15), shownTotals, printing::readCompanyBlock());
    QCOMPARE(job.rowCount(), 4);
    const printing::Row first = job.finishedRows().at(0);
    QCOMPARE(first.value(QStringLiteral("T16")).toString(), QStringLiteral("STATUS REPORT AS ON 15-05-2024"));
    // The fields checked carry the index of their list cell: N1 is the serial number, T1 cell 1,
    // M4, M6 and M8 the patterns in cells 4, 6 and 8, T12 cell 12. T24 holds the last total, the
    // loans.
    QCOMPARE(first.value(QStringLiteral("N1")).toDouble(), 1.0);
    QCOMPARE(first.value(QStringLiteral("T1")).toString(), QStringLiteral("Amar"));
    QCOMPARE(first.value(QStringLiteral("M4")).toString(), QStringLiteral("12x850"));
    QCOMPARE(first.value(QStringLiteral("M6")).toString(), QStringLiteral("2x300, 2x150"));
    QCOMPARE(first.value(QStringLiteral("M8")).toString(), QStringLiteral("1x850"));
    QCOMPARE(first.value(QStringLiteral("T12")).toString(), QStringLiteral("0.00"));
    QCOMPARE(first.value(QStringLiteral("T24")).toString(), QStringLiteral("59,010.25"));
    // Has to succeed before verifyDrawn(), which finds the rows only through the report number.
    QVERIFY(job.write());
    verifyDrawn(portfolio::kStatusReport, {"STATUS REPORT AS ON 15-05-2024", "2x300, 2x150", "59,010.25", "9,300.00"});
}

// A case paid installment by installment, 24 receipts of one amount and two
// of another: its received groups make one short text, without a trailing
// comma, that fits its cell on one line, and the rows of the printout stand
// apart (each a line of its own, ruled below).
void tst_PortfolioReports::statusPrintKeepsEachCaseInItsRow()
{
    // A case of December 2021, paid to February 2024.
    testing::TempCompany::setBooks({QDate(2021, 12, 1), QDate(2024, 11, 30), {}});
    // The charges are 24 x 6,435 = 154,440.00, and the agreed value adds the two installments of
    // 3,000: 160,440.00.
    caseRow(7, "New Case", "2021-12-10",
        {{"CaseNo", "G7"}, {"AccountName", "Gopal"}, {"HireCharges", 154440.0}, {"HireChargesFirst", 6435.0},
            {"HireChargesRest", 6435.0}, {"NoOfInstallments", 24}, {"Disbursment", 300000.0},
            {"AgreedValue", 160440.0}}); // what its installments come to
    caseRow(8, "New Case", "2024-01-11",
        {{"CaseNo", "H8"}, {"AccountName", "Hari"}, {"HireCharges", 1000.0}, {"HireChargesFirst", 500.0},
            {"HireChargesRest", 500.0}, {"NoOfInstallments", 2}, {"Disbursment", 2000.0}});
    // Each date is counted from 10 January 2022 and not from the month before; the last, i = 25,
    // is 10 February 2024. The array day must outlive the calls below, which take a bare pointer
    // into it.
    for (int i = 0; i < 26; ++i) {
        const QDate due = QDate(2022, 1, 10).addMonths(i);
        const QByteArray day = due.toString(Qt::ISODate).toLatin1();
        const double paid = i < 24 ? 6435.0 : 3000.0;
        // The amount and its hire charge share are equal, so a receipt counts in full and the
        // groups show 6435 itself.
        installment(7000 + i, 7, i + 1, day.constData(), paid, paid);
        // A paisa of the last left unpaid: a case booking its hire charges
        // at receipt books them all only once it is paid off.
        receipt(70000 + i, 7, day.constData(), {{7000 + i, i == 25 ? paid - 0.01 : paid}});
    }
    const QList<registers::Row> rows = status(QStringLiteral("CaseNo"), QString());
    const registers::Row* gopal = rowOf(rows, 7);
    QVERIFY(gopal);
    // The last receipt is 2,999.99, yet it is expected in the same group as the 3,000 before it.
    QCOMPARE(gopal->cells.at(6), QStringLiteral("24x6435, 2x3000"));
    const printing::PrintJob job = portfolio::StatusPrint(rows, QDate(2024, 5, 15),
        totals(portfolio::StatusReport(), rows), printing::readCompanyBlock());
    QVERIFY(job.write());
    const report::Document document = printing::buildReport({portfolio::kStatusReport, {}, {}});
    QVERIFY(document.overflows().isEmpty());
    QCOMPARE(document.pages.size(), 1);
    const report::Page& page = document.pages.first();
    const report::DrawItem* groups = nullptr;
    const report::DrawItem* nextName = nullptr;
    // The match is on the whole text, so a group list split over several items would leave the
    // pointer null and fail below. The pointers lead into the document's page, which has to stay
    // alive until the last check.
    for (const report::DrawItem& item : page.items) {
        if (item.text == QLatin1String("24x6435, 2x3000"))
            groups = &item;
        if (item.text == QLatin1String("Hari"))
            nextName = &item;
    }
    QVERIFY(groups);
    QVERIFY(nextName);
    // One line: the cell did not grow, and the next case starts below it.
    QVERIFY2(groups->rect.height() < 5.01, qPrintable(QString::number(groups->rect.height())));
    QVERIFY(nextName->rect.top() >= groups->rect.bottom() - 0.01);
    // A rule lies between the two rows.
    QVERIFY(std::any_of(page.items.cbegin(), page.items.cend(), [&](const report::DrawItem& item) {
        // The 0.01 here and above allows for rounding in the layout's coordinates; the line may
        // touch either row but not cross into it.
        return item.kind == report::DrawItem::Kind::Line && item.line.y1() >= groups->rect.bottom() - 0.01
            && item.line.y1() <= nextName->rect.top() + 0.01;
    }));
}

void tst_PortfolioReports::summaryPrints()
{
    summaryBook(*m_company);
    const printing::CompanyBlock company = printing::readCompanyBlock();
    // Groups what differs between the three printouts: cell names a field that must not be empty
    // in the first row, and totals are texts looked for in the drawn pages. Only the overall
    // balances have their footer figures checked; for the other two the word Total is enough.
    struct Case {
        printing::PrintJob job;
        int number;
        QString title;
        QString cell;
        QStringList totals; // the report footer's, as the window's total boxes add them
    };
    const QList<Case> prints{
        {portfolio::UnearnedChargesPrint(portfolio::UnearnedChargesRows(kFrom, kTo), kFrom, kTo, company),
            portfolio::kUnearnedChargesReport, "UNEARNED CHARGES REPORT FROM 01-04-2024 TO  30-06-2024", "T7",
            {"Total"}},
        {portfolio::HireMoneyPrint(portfolio::HireMoneyRows(kFrom, kTo), kFrom, kTo, company),
            portfolio::kHireMoneyReport, "HIRE MONEY DETAILS FROM 01-04-2024 TO  30-06-2024", "T6", {"Total"}},
        {portfolio::OverallBalancePrint(portfolio::OverallBalanceRows(kFrom, kTo), kFrom, kTo, company),
            portfolio::kOverallBalanceReport, "OVERALL BALANCE REPORT FROM 01-04-2024 TO  30-06-2024", "T8",
            {"Total", "10,000.00", "10,500.00", "-2,000.00", "-5,200.00", "450.00", "250.00"}},
    };
    for (const Case& c : prints) {
        QCOMPARE(c.job.rowCount(), 5);
        const printing::Row first = c.job.finishedRows().at(0);
        QCOMPARE(first.value(QStringLiteral("T17")).toString(), c.title);
        // N1 holds the case's id here, 11 for the first case, not a serial number as in the status
        // report.
        QCOMPARE(first.value(QStringLiteral("N1")).toDouble(), 11.0);
        QCOMPARE(first.value(QStringLiteral("T1")).toString(), QStringLiteral("A1"));
        QVERIFY(!first.value(c.cell).toString().isEmpty());
        QVERIFY(c.job.write());
        // Drawn right after its own write, before the next job is written. The third case's name
        // proves that rows after the first reach the page too.
        verifyDrawn(c.number, QStringList{c.title, "Hirer Three"} + c.totals);
    }
}

// QTEST_MAIN supplies main() and runs the slots above. The class with Q_OBJECT is declared in a
// .cpp file, so its moc output must be included after it, or the meta-object code would be missing
// at link time.
QTEST_MAIN(tst_PortfolioReports)
#include "tst_portfolioreports.moc"
