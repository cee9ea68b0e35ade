// The case reports on small companies: the case ledger's opening, merge order
// and balances; the statement's detail columns by voucher type; the case
// report's figures against the single-installment figures; the EMI table's
// days, interest and totals; the Printing rows of each print; and the
// reports of many cases built together against each case built alone.
#include "CaseReportFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/CaseFigures.h"
#include "data/InstallmentFigures.h"
#include "platform/Amounts.h"
#include "platform/Rounding.h"
#include "reports/PrintingTables.h"
#include "reports/cases/CaseReports.h"

#include <cmath>

#include <QtTest>

using namespace caserepfix;
using namespace casereports;
using fixture::date;

namespace {

// Flattens a row into its six texts in column order, so that QCOMPARE can compare whole rows with
// literal lists.
QStringList ledgerRow(const CaseLedgerRow& r)
{
    return {r.date, r.type, r.number, r.debit, r.credit, r.balance};
}

// Installments of 1000.00 due on 5 January and 5 February; a receipt whose
// installment part is 1000.00 on 5 January.
void januaryFebruaryCase()
{
    // The receipt is stored in two parts: the voucher, and the allocation that ties its 1000.00 to
    // installment 1. Installment 2 stays unpaid, so the case owes 0.00 after January and 1000.00
    // from 5 February on.
    caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01");
    installment(1, kCase, 1, "2025-01-05", 1000.0);
    installment(2, kCase, 2, "2025-02-05", 1000.0);
    receiptVoucher(201, kCase, "2025-01-05", 7, 1000.0, QStringLiteral("R-7"));
    allocation(201, kCase, 1, "2025-01-05", 1000.0);
}

// Seventy cases of five shapes (more than a build reads through the indexes
// by case): no receipts; partly paid with a charge; paid, one installment
// before the period and two receipts of one day; paid in one receipt and
// closed; an old case with a difference and a receipt of no amount before
// the period. Each table gets its rows case after case in turn, so no case's
// rows lie together. Returns the cases' keys.
QList<qint64> manyCases()
{
    // The shape of a case is k % 5, which gives fourteen cases of each. The row counts in
    // manyCasesBuildAsEachAlone() rest on that and change with this number.
    constexpr int kCases = 70;
    // The keys stay apart by range: cases from 1000, installments at case x 10 + number (10032 is
    // the second of case 1003), and vouchers from 100001, 200000 and 300000. Installment numbers
    // must stay below 10 for this to hold.
    const auto id = [](int k) { return qint64(1000 + k); };
    QList<qint64> ids;
    for (int k = 0; k < kCases; ++k) {
        ids << id(k);
        // The old cases carry a difference of 250.50, a debit for odd k and a credit for even k,
        // so that both signs enter the openings. CaseBalance is the sum of the four installments.
        if (k % 5 == 4)
            caseRow(id(k), QStringLiteral("OC-%1").arg(k), "2024-10-01",
                {{QStringLiteral("DifferenceAmt"), 250.5}, {QStringLiteral("DifferenceDC"), k % 2 ? "D" : "C"},
                    {QStringLiteral("CaseBalance"), 4 * (1000.0 + k)}},
                QStringLiteral("Old Case"));
        else
            caseRow(id(k), QStringLiteral("HP-%1").arg(k), "2024-11-01");
    }
    // With the period the test asks for, January to March 2025, the first due falls before it and
    // goes into the opening, and the other three fall inside.
    const char* dues[] = {"2024-12-05", "2025-01-05", "2025-02-05", "2025-03-05"};
    // The installment number is the outer loop and the case the inner one, which is what scatters
    // a case's rows over the table. The two parts, 900.00 and 100.00 + k, add up to the
    // installment.
    for (int no = 1; no <= 4; ++no)
        for (int k = 0; k < kCases; ++k)
            installment(id(k) * 10 + no, id(k), no, dues[no - 1], 1000.0 + k, 900.0, 100.0 + k);
    // The keys count up in the order of the loops below, and the test names some of them. Step 0
    // uses 100001 to 100042, three for every five cases; step 1 uses 100043 to 100070, where the
    // even keys are the receipts without an amount. Another voucher added in between would shift
    // those keys.
    qint64 voucher = 100000;
    for (int step = 0; step < 4; ++step) {
        for (int k = 0; k < kCases; ++k) {
            const qint64 c = id(k);
            const QString ref = QStringLiteral("R-%1-%2").arg(k).arg(step);
            switch (k % 5) {
            // Partly paid: 400.25 against the second installment, and charges of 10.10 and 5.00 on
            // the same one. The expense takes the next voucher key, which is why this shape uses
            // two.
            case 1:
                if (step == 0) {
                    receiptVoucher(++voucher, c, "2025-01-20", 100 * k + 7, 400.25, ref);
                    allocation(voucher, c, c * 10 + 2, "2025-01-20", 400.25);
                    expense(++voucher, c, c * 10 + 2, 10.1, 0.0, 5.0, 0.0);
                }
                break;
            // Steps 0 and 1 pay installments 1 and 2 in full. Steps 2 and 3 each pay half of
            // installment 3 on 10 February, so std::min keeps both on it. Their numbers end in 12
            // and 3, stored in that order, which makes the ledger sort them by number. The first
            // receipt lies before the period, leaving three inside.
            case 2: {
                const char* paid[] = {"2024-12-10", "2025-01-05", "2025-02-10", "2025-02-10"};
                const int vchNo[] = {1, 2, 12, 3};
                const double amount = step < 2 ? 1000.0 + k : (1000.0 + k) / 2;
                receiptVoucher(++voucher, c, paid[step], 100 * k + vchNo[step], amount, ref);
                allocation(voucher, c, c * 10 + std::min(step + 1, 3), paid[step], amount);
                break;
            }
            // One receipt covers the four installments. Its voucher is written in step 0 and one
            // allocation follows in each step, so the parts of a single receipt lie apart in the
            // table. The case is closed in step 3, after the last of them.
            case 3:
                if (step == 0)
                    receiptVoucher(200000 + k, c, "2025-01-15", 100 * k + 5, 4 * (1000.0 + k), ref);
                allocation(200000 + k, c, c * 10 + step + 1, "2025-01-15", 1000.0 + k);
                if (step == 3) {
                    fixture::voucher(300000 + k, QStringLiteral("Close Case"), "2025-01-16",
                        {{QStringLiteral("CaseID"), c}});
                    fixture::exec(QStringLiteral("UPDATE Voucher SET Closed = 'Y' WHERE VoucherID = ?"), {c});
                }
                break;
            // The receipt's amount is Null while its allocation says 300.00. It is dated 20
            // December, so it adds no row to the period and can touch the opening alone.
            case 4:
                if (step == 1) {
                    receiptVoucher(++voucher, c, "2024-12-20", 100 * k + 9, QVariant(), ref);
                    allocation(voucher, c, c * 10 + 1, "2024-12-20", 300.0);
                }
                break;
            default:
                break;
            }
        }
    }
    return ids;
}

} // namespace

class tst_CaseReports : public QObject {
    Q_OBJECT
private slots:
    // Each test and each data row gets a new company. The tests use the same keys again and again,
    // such as kCase and voucher 201, and would collide in shared books.
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        prepare();
    }
    // Runs after a failure as well, so the next init() does not build its company while this one
    // still exists.
    void cleanup() { m_company.reset(); }

    void ledgerRows_data();
    void ledgerRows();
    void ledgerOldCaseCreditOpening();
    void groupedInexactAmounts_data();
    void groupedInexactAmounts();
    void totalsInWholePaiseAtLargeAmounts_data();
    void totalsInWholePaiseAtLargeAmounts();
    void ledgerOrderOnOneDate();
    void ledgerPrint();

    void statementDetails();
    void statementPrint();

    void caseReportFiguresEqualSingleFigures();
    void caseReportRows();
    void caseReportCreditBalanceAndEmptyPeriod_data();
    void caseReportCreditBalanceAndEmptyPeriod();
    void caseReportPrintAndLetter();

    void emiRows_data();
    void emiRows();
    void emiTwoReceiptsOnOneInstallment();
    void emiTotalsToThePaisa();
    void emiPrint();

    void lookupInvestedPayment_data();
    void lookupInvestedPayment();
    void nullAmountEmptiesItsCellAndTotals();
    void manyCasesBuildAsEachAlone();

private:
    // Holds the books of the running test; null outside init() to cleanup().
    std::unique_ptr<testing::TempCompany> m_company;
};

// One set of books is read over four periods. A row lists the ledger lines expected, then the
// debit total, the credit total and the closing balance. The opening line bears the first day of
// the period, and a zero balance is shown as "Dr.".
void tst_CaseReports::ledgerRows_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("totals");

    // The balance runs 0, 1000, 0, 1000. The debits add up to 2000.00 and the credits to 1000.00,
    // which leaves 1,000.00 Dr.
    QTest::newRow("january and february") << date("2025-01-01") << date("2025-02-28")
        << QList<QStringList>{{"01-01-2025", "Op. Bal.", "", "", "", "0.00 Dr."},
               {"05-01-2025", "Due", "1", "1,000.00", "", "1,000.00 Dr."},
               {"05-01-2025", "Receipt", "7", "", "1,000.00", "0.00 Dr."},
               {"05-02-2025", "Due", "2", "1,000.00", "", "1,000.00 Dr."}}
        << QStringList{"2,000.00", "1,000.00", "1,000.00 Dr."};
    // The January due and its receipt are both before the period: the opening
    // nets them, and the closing balance is that of the longer period.
    QTest::newRow("february alone") << date("2025-02-01") << date("2025-02-28")
        << QList<QStringList>{{"01-02-2025", "Op. Bal.", "", "", "", "0.00 Dr."},
               {"05-02-2025", "Due", "2", "1,000.00", "", "1,000.00 Dr."}}
        << QStringList{"1,000.00", "0.00", "1,000.00 Dr."};
    // The January due unpaid before the period opens as a debit.
    QTest::newRow("from the receipt's day") << date("2025-01-05") << date("2025-01-05")
        << QList<QStringList>{{"05-01-2025", "Op. Bal.", "", "", "", "0.00 Dr."},
               {"05-01-2025", "Due", "1", "1,000.00", "", "1,000.00 Dr."},
               {"05-01-2025", "Receipt", "7", "", "1,000.00", "0.00 Dr."}}
        << QStringList{"1,000.00", "1,000.00", "0.00 Dr."};
    // The opening counts in the totals: with no entry in the period, the 1,000.00 Dr. brought
    // forward is the whole of the debit total and the closing balance.
    QTest::newRow("march, nothing in it") << date("2025-03-01") << date("2025-03-31")
        << QList<QStringList>{{"01-03-2025", "Op. Bal.", "", "", "", "1,000.00 Dr."}}
        << QStringList{"1,000.00", "0.00", "1,000.00 Dr."};
}

void tst_CaseReports::ledgerRows()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, totals);
    // The rows go in here and not in the data function, because QtTest calls that before init()
    // has made a company.
    januaryFebruaryCase();
    const CaseLedger l = BuildCaseLedger(kCase, from, to);
    QList<QStringList> got;
    for (const auto& r : l.rows)
        got << ledgerRow(r);
    QCOMPARE(got, rows);
    // The parentheses around the QStringList are needed: the preprocessor does not treat braces as
    // grouping, and the commas inside would split the macro's arguments.
    QCOMPARE((QStringList{l.totalDr, l.totalCr, l.balance}), totals);
}

void tst_CaseReports::ledgerOldCaseCreditOpening()
{
    // The side of the difference, "C", decides the side of the opening. With no installments and
    // no receipts stored, the opening is the one row, and its 500.00 goes into the credit total,
    // leaving the debit total at 0.00.
    caseRow(kCase, QStringLiteral("OC-1"), "2024-12-01",
        {{"DifferenceAmt", 500.0}, {"DifferenceDC", "C"}}, QStringLiteral("Old Case"));
    const CaseLedger l = BuildCaseLedger(kCase, date("2025-01-01"), date("2025-01-31"));
    QCOMPARE(l.rows.size(), 1);
    QCOMPARE(l.rows.first().balance, QStringLiteral("500.00 Cr."));
    QCOMPARE(l.totalDr, QStringLiteral("0.00"));
    QCOMPARE(l.totalCr, QStringLiteral("500.00"));
    QCOMPARE(l.balance, QStringLiteral("500.00 Cr."));
}

// Amounts inexact in binary show grouped in the case ledger's cells, totals
// and balance, and in the case statement's charge cells.
void tst_CaseReports::groupedInexactAmounts_data()
{
    QTest::addColumn<bool>("statement");
    QTest::newRow("case ledger") << false;
    QTest::newRow("case statement") << true;
}

void tst_CaseReports::groupedInexactAmounts()
{
    QFETCH(bool, statement);
    // Added in binary this does not give exactly 3579.30. The statement branch stores the sum as
    // it is, and the report still has to show 3,579.30.
    const double sum = 1234.10 + 2345.20;
    if (!statement) {
        caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01");
        installment(1, kCase, 1, "2025-01-05", 1234.10);
        installment(2, kCase, 2, "2025-01-20", 2345.20);
        const CaseLedger l = BuildCaseLedger(kCase, date("2025-01-01"), date("2025-01-31"));
        // The opening and two dues. The second balance, 1,234.10 + 2,345.20 = 3,579.30, also shows
        // that the running figure is grouped and rounded for display.
        QCOMPARE(l.rows.size(), 3);
        QCOMPARE(ledgerRow(l.rows.at(1)), (QStringList{"05-01-2025", "Due", "1", "1,234.10", "", "1,234.10 Dr."}));
        QCOMPARE(ledgerRow(l.rows.at(2)), (QStringList{"20-01-2025", "Due", "2", "2,345.20", "", "3,579.30 Dr."}));
        QCOMPARE((QStringList{l.totalDr, l.totalCr, l.balance}), (QStringList{"3,579.30", "0.00", "3,579.30 Dr."}));
        return;
    }
    caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01");
    installment(1, kCase, 1, "2025-01-05", 1234.10); // the installment charged
    // The two charges are kept apart on the voucher, while the party's posting below holds their
    // sum. The statement takes its four charge cells from here and its debit from the posting.
    fixture::voucher(301, QStringLiteral("Expense Voucher"), "2025-01-06",
        {{"CaseID", kCase}, {"InstallmentID", 1}, {"VchNo", 4}, {"PenalCharges", 1234.10}, {"BounceCharges", 2345.20},
            {"CollectionCharges", 0.0}, {"BIAInterest", 0.0}});
    fixture::insert(QStringLiteral("Tran"),
        {{"VoucherID", 301}, {"Date", "2025-01-06"}, {"AccountID", kParty}, {"AccountName", "Ramesh Kumar"},
            {"DC", "D"}, {"Amount", sum}, {"TranType", "Expense Voucher"}});
    // The other side of the entry. The charges account is created first, then credited with the
    // same sum that the party was debited, so the voucher balances.
    fixture::account(5100, 16, 0.0, QStringLiteral("D"), QStringLiteral("Charges Earned"));
    fixture::insert(QStringLiteral("Tran"),
        {{"VoucherID", 301}, {"Date", "2025-01-06"}, {"AccountID", 5100}, {"AccountName", "Charges Earned"},
            {"DC", "C"}, {"Amount", sum}, {"TranType", "Expense Voucher"}});
    // Names the rule that these books break and the voucher that breaks it, together with the
    // reason. The inexact sum is what the test is about, so it must not be rounded away in the
    // rows above.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::WholePaise, 301)},
        QStringLiteral("the charges are stored as the inexact sum 1234.10 + 2345.20"));
    const CaseStatement s = BuildCaseStatement(kParty, date("2025-01-01"), date("2025-01-31"));
    QCOMPARE(s.lines.size(), 2);
    // Cells 7 to 10 are the penal, bounce, collection and BIAInterest charges, and cell 11 is the
    // debit. A stored zero prints as 0.00; statementDetails() shows that a Null leaves its cell
    // empty.
    QCOMPARE(s.lines.at(1).mid(7, 4), (QStringList{"1,234.10", "2,345.20", "0.00", "0.00"}));
    QCOMPARE(s.lines.at(1).at(11), QStringLiteral("3,579.30"));
}

// Installments of 20,000,000,000.00 and 3,277 of 1,234.10 on one day: added
// as binary fractions they come to 20,004,044,145.69499... (shown .69); in
// whole paise the totals and the balance are .70, in the case ledger, the
// case report and the EMI report.
void tst_CaseReports::totalsInWholePaiseAtLargeAmounts_data()
{
    QTest::addColumn<QString>("report");
    QTest::newRow("case ledger") << "ledger";
    QTest::newRow("case report") << "report";
    QTest::newRow("EMI report") << "emi";
}

void tst_CaseReports::totalsInWholePaiseAtLargeAmounts()
{
    QFETCH(QString, report);
    caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01");
    {
        // One transaction takes in the 3,278 inserts, so they are committed once and not row by
        // row. The block closes it before a report is built.
        db::Transaction t(db::CompanyDatabase);
        for (int k = 0; k < 3278; ++k)
            installment(1 + k, kCase, 1 + k, "2025-01-05", k == 0 ? 20000000000.00 : 1234.10);
        t.commit();
    }
    // 3,277 x 1,234.10 = 4,044,145.70, and the large installment brings it to this total. Its size
    // is what makes the error of a binary sum reach the second decimal.
    const QString total = QStringLiteral("20,004,044,145.70");
    if (report == QLatin1String("emi")) {
        // The EMI report takes no period and reads the case's whole plan. Nothing has been
        // received, so the pending amount equals the amount due.
        const EmiReport r = BuildEmiReport(*FindCase(QStringLiteral("HP-1")), QStringLiteral("18"));
        QCOMPARE((QStringList{r.totalDue, r.totalRealised, r.pending}), (QStringList{total, "0.00", total}));
        return;
    }
    if (report == QLatin1String("ledger")) {
        const CaseLedger l = BuildCaseLedger(kCase, date("2025-01-01"), date("2025-01-31"));
        // One opening row and 3,278 dues. The last running balance has to agree with the total, so
        // the row by row sum is held to whole paise as well.
        QCOMPARE(l.rows.size(), 3279);
        QCOMPARE(l.rows.last().balance, total + QStringLiteral(" Dr."));
        QCOMPARE((QStringList{l.totalDr, l.totalCr, l.balance}), (QStringList{total, "0.00", total + " Dr."}));
        return;
    }
    const CaseReport r = BuildCaseReport(kCase, date("2025-01-01"), date("2025-01-31"));
    // The case report has one row for an installment and no opening row, hence one fewer than the
    // ledger.
    QCOMPARE(r.rows.size(), 3278);
    QCOMPARE((QStringList{r.totalDr, r.totalCr, r.balance}), (QStringList{total, "0.00", total + " Dr."}));
}

// On one date the due comes first, then the receipts by number (as numbers:
// 3 before 12), whatever order they were stored in.
void tst_CaseReports::ledgerOrderOnOneDate()
{
    caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01");
    // The receipts are stored before the installment, and number 12 before number 3. An order
    // taken from the table, or from comparing the numbers as text, would give a different list.
    receiptVoucher(202, kCase, "2025-01-05", 12, 300.0);
    receiptVoucher(203, kCase, "2025-01-05", 3, 200.0);
    installment(1, kCase, 1, "2025-01-05", 1000.0);
    allocation(202, kCase, 1, "2025-01-05", 300.0);
    allocation(203, kCase, 1, "2025-01-05", 200.0);
    const CaseLedger l = BuildCaseLedger(kCase, date("2025-01-01"), date("2025-01-31"));
    QStringList kinds;
    for (const auto& r : l.rows)
        kinds << r.type + QLatin1Char(' ') + r.number + QLatin1Char(' ') + r.balance;
    // The balance pins the order too: 1000 less 200 is 800, less 300 is 500. The opening has no
    // number, which leaves two blanks in its text.
    QCOMPARE(kinds, (QStringList{"Op. Bal.  0.00 Dr.", "Due 1 1,000.00 Dr.", "Receipt 3 800.00 Dr.", "Receipt 12 500.00 Dr."}));
}

void tst_CaseReports::ledgerPrint()
{
    januaryFebruaryCase();
    CaseLedger l = BuildCaseLedger(kCase, date("2025-01-01"), date("2025-02-28"));
    // The builder is given the case's key alone; the names in the heading are filled in by the
    // caller before printing.
    l.builtFor.caseNo = QStringLiteral("HP-1");
    l.builtFor.accountName = QStringLiteral("Ramesh Kumar");
    QVERIFY(CaseLedgerPrint(l).write());
    const auto rows = printed();
    QCOMPARE(rows.size(), 4);
    // The heading, the company's lines and the totals are repeated on each printed row, so a
    // layout can take them from whichever row it stands on.
    for (const auto& r : rows) {
        QCOMPARE(r["T16"].toString(), QStringLiteral("Case No. = HP-1 Party: Ramesh Kumar"));
        QCOMPARE(r["T17"].toString(), QStringLiteral("  From : 01-01-2025 To 28-02-2025"));
        QCOMPARE(r["T8"].toString(), QStringLiteral("2,000.00"));
        QCOMPARE(r["T9"].toString(), QStringLiteral("1,000.00"));
        QCOMPARE(r["T10"].toString(), QStringLiteral("1,000.00 Dr."));
        QCOMPARE(r["T11"].toString(), QStringLiteral("Cl. Bal.: 1,000.00 Dr."));
        QCOMPARE(r["C1"].toString(), QStringLiteral("Apex Finance"));
        QCOMPARE(r["C4"].toString(), QStringLiteral("Ludhiana"));
        QVERIFY(r["T6"].toString().isEmpty());
    }
    // Row 2 is the receipt, after the opening and the due of the same day. The balance goes to T7;
    // T6 is left empty, as the loop above checks.
    const auto& receipt = rows.at(2);
    QCOMPARE((QStringList{receipt["T1"].toString(), receipt["T2"].toString(), receipt["T3"].toString(),
                 receipt["T4"].toString(), receipt["T5"].toString(), receipt["T7"].toString()}),
        (QStringList{"05-01-2025", "Receipt", "7", "", "1,000.00", "0.00 Dr."}));

    // An empty list writes nothing: the last print's rows stay.
    QVERIFY(!CaseLedgerPrint(CaseLedger{}).write());
    QCOMPARE(printed().size(), 4);
}

void tst_CaseReports::statementDetails()
{
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::AccountBothSides, 302)},
        QStringLiteral("a journal that debits and credits the party and cash, as the statement lists it"));
    // The account's own opening of 250.00 Dr. is the base of the statement's opening; postings
    // before the period are added to it.
    fixture::exec(QStringLiteral("UPDATE Account SET OpBal = 250, DC = 'D' WHERE AccountID = ?"), {kParty});
    // Shortens the calls below to one line each. The check on the account makes sure that a
    // posting meant for another account is not booked on the party by mistake.
    auto tran = [](qint64 v, const char* d, qint64 account, const char* dc, double amount, const QString& type) {
        QCOMPARE(account, kParty);
        partyLine(v, d, dc, amount, type);
    };
    // Two cases of the party: the postings of both are in its statement.
    caseRow(100, QStringLiteral("HP-1"), "2024-12-01");
    caseRow(101, QStringLiteral("HP-2"), "2024-12-02");
    // For an installment receipt the reference cell shows GRRRNo, here R-7, and the PurchaseBill
    // number and date fill the two cells after it. The other types below show VchNo instead: 4 for
    // the expense voucher, 9 for the journal.
    fixture::voucher(300, QStringLiteral("Installment Receipt"), "2025-01-05",
        {{"CaseID", 100}, {"VchNo", 7}, {"GRRRNo", "R-7"}, {"PurchaseBillNo", "CHQ-55"}, {"PurchaseBillDate", "03-01-2025"},
            {"LongNarration", "first emi"}, {"TotalAmount", 0}, {"ItemsAmount", 1000}});
    tran(300, "2025-01-05", kParty, "C", 1000, QStringLiteral("Installment Receipt"));
    installment(11, 101, 1, "2025-01-02", 500.0); // the installment charged
    // CollectionCharges is zero and BIAInterest is Null on purpose: the first must show as 0.00,
    // the second as an empty cell. The posting is the sum, 10.00 + 20.50 = 30.50.
    fixture::voucher(301, QStringLiteral("Expense Voucher"), "2025-01-06",
        {{"CaseID", 101}, {"InstallmentID", 11}, {"VchNo", 4}, {"PenalCharges", 10.0}, {"BounceCharges", 20.5}, {"CollectionCharges", 0.0},
            {"BIAInterest", QVariant()}, {"LongNarration", "charges"}});
    tran(301, "2025-01-06", kParty, "D", 30.5, QStringLiteral("Expense Voucher"));
    // One journal debits and credits the party on one date: credit first.
    fixture::voucher(302, QStringLiteral("Journal"), "2025-01-07", {{"VchNo", 9}});
    // The debit is stored first, so the expected order comes from sorting and not from the table.
    // The balance goes from 280.50 to 265.50 with the credit and then to 305.50 with the debit.
    tran(302, "2025-01-07", kParty, "D", 40, QStringLiteral("Journal"));
    tran(302, "2025-01-07", kParty, "C", 15, QStringLiteral("Journal"));
    // A posting whose voucher row is gone: empty details, the build goes on.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAccount, 399)}, QStringLiteral("a voucher row gone"));
    // No voucher 399 is inserted. The date, type, key and amount of the line come from the posting
    // itself, so they still show; the narration and reference would come from the voucher and stay
    // empty.
    tran(399, "2025-01-08", kParty, "D", 5, QStringLiteral("Journal"));
    // Before the period: part of the opening.
    fixture::voucher(303, QStringLiteral("Journal"), "2024-12-15", {{"VchNo", 2}});
    // With the account's 250.00 this gives the opening of 1,250.00 Dr.
    tran(303, "2024-12-15", kParty, "D", 1000, QStringLiteral("Journal"));

    const CaseStatement s = BuildCaseStatement(kParty, date("2025-01-01"), date("2025-01-31"));
    const QList<QStringList> want{
        {"01-01-2025", "", "", "Opening Balance", "", "", "", "", "", "", "", "1,250.00", "", "1,250.00 Dr."},
        {"05-01-2025", "Installment Receipt", "300", "first emi", "R-7", "CHQ-55", "03-01-2025", "", "", "", "", "",
            "1,000.00", "250.00 Dr."},
        {"06-01-2025", "Expense Voucher", "301", "charges", "4", "", "", "10.00", "20.50", "0.00", "", "30.50", "",
            "280.50 Dr."},
        {"07-01-2025", "Journal", "302", "", "9", "", "", "", "", "", "", "", "15.00", "265.50 Dr."},
        {"07-01-2025", "Journal", "302", "", "9", "", "", "", "", "", "", "40.00", "", "305.50 Dr."},
        {"08-01-2025", "Journal", "399", "", "", "", "", "", "", "", "", "5.00", "", "310.50 Dr."},
    };
    QCOMPARE(s.lines, want);
    // Debits are 1250.00 + 30.50 + 40.00 + 5.00 and credits 1000.00 + 15.00. The opening is part
    // of the debit total, and the difference of the two is the last running balance.
    QCOMPARE(s.totalDr, QStringLiteral("1,325.50"));
    QCOMPARE(s.totalCr, QStringLiteral("1,015.00"));
    QCOMPARE(s.balance, QStringLiteral("310.50 Dr."));
}

void tst_CaseReports::statementPrint()
{
    fixture::voucher(300, QStringLiteral("Installment Receipt"), "2025-01-05", {{"GRRRNo", "R-7"}});
    partyLine(300, "2025-01-05", "C", 100.0, QStringLiteral("Installment Receipt"));
    CaseStatement s = BuildCaseStatement(kParty, date("2025-01-01"), date("2025-01-31"));
    s.builtFor.accountName = QStringLiteral("Ramesh Kumar");
    QVERIFY(CaseStatementPrint(s).write());
    const auto rows = printed();
    // The opening line is printed as a row too, followed by the one receipt.
    QCOMPARE(rows.size(), 2);
    for (int i = 0; i < rows.size(); ++i) {
        const auto& r = rows.at(i);
        // The heading is written in two halves, T16 and T17. The first ends in a blank, so the
        // joined text reads as one line.
        QCOMPARE(r["T16"].toString(), QStringLiteral("Case Statement of Ramesh Kumar From "));
        QCOMPARE(r["T17"].toString(), QStringLiteral("01-01-2025 To 31-01-2025"));
        QCOMPARE(r["T21"].toString(), QStringLiteral("0.00"));
        QCOMPARE(r["T22"].toString(), QStringLiteral("100.00"));
        QCOMPARE(r["T23"].toString(), QStringLiteral("100.00 Cr."));
        QCOMPARE(r["T24"].toString(), r["T23"].toString());
        // From the fourth cell on, cell c goes to column Tc under the same number. Date and type
        // fill T1 and T2, and the voucher's key, cell 2, goes to the numeric column N1 instead of
        // a T column.
        for (int c = 3; c <= 13; ++c)
            QCOMPARE(r[QStringLiteral("T%1").arg(c)].toString(), s.lines.at(i).at(c));
    }
    // The opening has no voucher, so its empty key cell reads as 0 in the numeric column.
    QCOMPARE(rows.at(0)["N1"].toDouble(), 0.0);
    QCOMPARE(rows.at(1)["N1"].toDouble(), 300.0);
    QCOMPARE(rows.at(1)["T1"].toString(), QStringLiteral("05-01-2025"));
    QCOMPARE(rows.at(1)["T2"].toString(), QStringLiteral("Installment Receipt"));
    QCOMPARE(rows.at(1)["T4"].toString(), QStringLiteral("R-7"));
}

namespace {

// Installments 1 to 3 of 1000.00 (January to March); charges on the first
// (BIAInterest among them); 600.00 received on the first; two receipts on the
// second; an installment of another case.
void reportCase()
{
    // The numbers serve three tests. Installment 1 collects charges of 10 + 20 + 5 + 7 = 42.00 and
    // 600.00 received, which leaves 442.00 to carry forward. Installment 2 has a charge of 1.004,
    // to show the rounding, and receipts of 300.00 and 250.00.
    caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01");
    installment(11, kCase, 1, "2025-01-05", 1000.0, 900.0, 100.0);
    installment(12, kCase, 2, "2025-02-05", 1000.0, 910.0, 90.0);
    installment(13, kCase, 3, "2025-03-05", 1000.0, 920.0, 80.0);
    // The same due date as installment 2 but another case's key. A query that forgot to filter by
    // case would bring its 5000.00 into the figures.
    installment(14, 999, 1, "2025-02-05", 5000.0);
    expense(401, kCase, 11, 10.0, 20.0, 5.0, 7.0);
    expense(402, kCase, 12, 1.004, 0.0, 0.0, 0.0);
    receiptVoucher(201, kCase, "2025-01-10", 1, 600.0, QStringLiteral("R-1"));
    allocation(201, kCase, 11, "2025-01-10", 600.0);
    receiptVoucher(202, kCase, "2025-02-06", 2, 300.0, QStringLiteral("R-2"));
    allocation(202, kCase, 12, "2025-02-06", 300.0);
    receiptVoucher(203, kCase, "2025-02-20", 3, 250.0, QStringLiteral("R-3"));
    allocation(203, kCase, 12, "2025-02-20", 250.0);
}

} // namespace

// One pass over the case gives, for every installment, what the single
// installment figures give.
void tst_CaseReports::caseReportFiguresEqualSingleFigures()
{
    reportCase();
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::WholePaise, 402),
        testing::voucherRow(booksaudit::Rule::ExpenseVoucher, 402), testing::caseRow(booksaudit::Rule::ReceiptRows, 999)},
        QStringLiteral("a penal charge of 1.004 raised before its installment fell due, and an installment of a case "
                       "that does not exist"));
    // An earlier charge with a payment in the receipt voucher's own ledger part.
    fixture::exec(QStringLiteral("UPDATE Voucher SET InstallmentID = 11, ItemsAmount = 15 WHERE VoucherID = 201"));
    // Voucher 201 now also names installment 11 itself, beside its allocation of 600.00. The
    // one-pass reading and the single figures have to treat this second link alike.
    fixture::partyLines(201, "2025-01-10", kCase, -15.0, fixture::kSuspenseAccount);
    const auto totals = ReadInstallmentTotals(kCase);
    // Installments 11, 12 and 13; number 14 belongs to case 999 and must not appear.
    QCOMPARE(totals.size(), 3);
    for (qint64 id : {11, 12, 13}) {
        const InstallmentTotals& t = totals.value(id);
        // The expected values come from the single-installment functions and not from literals, so
        // a change to the rule of one figure has to be made on both sides to keep this test
        // passing.
        QCOMPARE(t.arrearsBefore.value(), GetArrearsBeforeInstallment(kCase, id));
        QCOMPARE(t.penal, GetInstallmentExpenseCharge(kCase, id, QStringLiteral("PenalCharges")));
        QCOMPARE(t.bounce, GetInstallmentExpenseCharge(kCase, id, QStringLiteral("BounceCharges")));
        QCOMPARE(t.collection, GetInstallmentExpenseCharge(kCase, id, QStringLiteral("CollectionCharges")));
        QCOMPARE(t.bia, GetInstallmentExpenseCharge(kCase, id, QStringLiteral("BIAInterest")));
        QCOMPARE(t.received, GetInstallmentReceived(kCase, id));
        QCOMPARE(t.refs, GetInstallmentReceiptRefs(kCase, id));
    }
}

void tst_CaseReports::caseReportRows()
{
    reportCase();
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::WholePaise, 402),
        testing::voucherRow(booksaudit::Rule::ExpenseVoucher, 402), testing::caseRow(booksaudit::Rule::ReceiptRows, 999)},
        QStringLiteral("a penal charge of 1.004 raised before its installment fell due, and an installment of a case "
                       "that does not exist"));
    // Both ends of the period count: installment 2 falls due on its first day and installment 3 on
    // its last.
    const CaseReport r = BuildCaseReport(kCase, date("2025-02-05"), date("2025-03-05"));
    const QList<QStringList> want{
        // Payable: 1000 + arrears (1000 + 42 charges, BIAInterest among them, - 600).
        {"12", "2", "05-02-2025", "1,000.00", "910.00", "90.00", "1,442.00", "1.00", "0.00", "0.00", "550.00",
            "06-02/R-2, 20-02/R-3, ", "451.00"},
        {"13", "3", "05-03-2025", "1,000.00", "920.00", "80.00", "1,893.00", "0.00", "0.00", "0.00", "0.00", "",
            "1,000.00"},
    };
    // The second payable is 1000 + 442 + (1000 + 1.004 - 550) = 1,893.00. An installment's own
    // charges are not in its payable but do enter its last cell: 1000 + 1.004 - 550 = 451.00.
    QCOMPARE(r.rows, want);
    // The totals cover the two rows of the period without the arrears: 2 x 1000 and the charge of
    // 1.004 give 2,001.00, and less the 550.00 received that leaves 1,451.00 Dr. The 442.00 open
    // from January is not in them.
    QCOMPARE(r.totalDr, QStringLiteral("2,001.00"));
    QCOMPARE(r.totalCr, QStringLiteral("550.00"));
    QCOMPARE(r.balance, QStringLiteral("1,451.00 Dr."));
}

void tst_CaseReports::caseReportCreditBalanceAndEmptyPeriod_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("totals");
    // 100.00 due less 250.00 received is -150.00. The balance shows the amount without its sign
    // and gives the side as "Cr.".
    QTest::newRow("receipts above the due") << date("2025-01-01") << 1 << QStringList{"100.00", "250.00", "150.00 Cr."};
    // With no installment due in February there is no row, and the January receipt does not leak
    // into the totals. The empty report still shows 0.00 and not blank cells.
    QTest::newRow("nothing due in the period") << date("2025-02-01") << 0 << QStringList{"0.00", "0.00", "0.00 Dr."};
}

void tst_CaseReports::caseReportCreditBalanceAndEmptyPeriod()
{
    QFETCH(QDate, from);
    QFETCH(int, rows);
    QFETCH(QStringList, totals);
    caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01");
    installment(11, kCase, 1, "2025-01-05", 100.0);
    receiptVoucher(201, kCase, "2025-01-05", 1, 250.0, QStringLiteral("R-1"));
    allocation(201, kCase, 11, "2025-01-05", 250.0);
    testing::breaksOnPurpose(*m_company, {testing::caseRow(booksaudit::Rule::InstallmentOverTaken, 100),
        testing::voucherRow(booksaudit::Rule::ReceiptInstallment, 201)},
        QStringLiteral("a receipt above the installment gives the credit balance"));
    // 27 days after the first give 28 January and 28 February, so the two periods do not overlap.
    const CaseReport r = BuildCaseReport(kCase, from, from.addDays(27));
    QCOMPARE(r.rows.size(), rows);
    QCOMPARE((QStringList{r.totalDr, r.totalCr, r.balance}), totals);
}

void tst_CaseReports::caseReportPrintAndLetter()
{
    reportCase();
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::WholePaise, 402),
        testing::voucherRow(booksaudit::Rule::ExpenseVoucher, 402), testing::caseRow(booksaudit::Rule::ReceiptRows, 999)},
        QStringLiteral("a penal charge of 1.004 raised before its installment fell due, and an installment of a case "
                       "that does not exist"));
    // The guarantor and the vehicle are kept on the case's own Voucher row, found under the case's
    // key.
    fixture::exec(QStringLiteral("UPDATE Voucher SET GName1 = 'Gurdev', GAddress1 = 'Model Town', GPhone1 = '98140', "
                                 "VehicleNo = 'PB-10', ChasisNo = 'CH-2', EngineNo = 'EN-3', Model = '575 DI', "
                                 "Make = 'Mahindra' WHERE VoucherID = ?"),
        {kCase});
    fixture::exec(QStringLiteral("UPDATE Account SET Address = 'GT Road', City = 'Khanna', Phone = '2345' "
                                 "WHERE AccountID = ?"),
        {kParty});
    CaseReport r = BuildCaseReport(kCase, date("2025-02-05"), date("2025-03-05"));
    // The letter looks up the party's address and phone by this key, while the report's heading
    // uses the name set in the next line.
    r.builtFor.accountId = kParty;
    r.builtFor.accountName = QStringLiteral("Ramesh Kumar");
    QVERIFY(CaseReportPrint(r).write());
    // The two prints go to different databases: the report's rows to the one printed() reads by
    // default, the letter's to CompaniesDatabase. That is why both can be written first and read
    // afterwards.
    QVERIFY(CaseReportLetter(r).write());

    const auto report = printed();
    const auto letter = printed(db::CompaniesDatabase);
    QCOMPARE(report.size(), 2);
    QCOMPARE(letter.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QStringList& cells = r.rows.at(i);
        // Report and letter share the columns of the installment rows, so one set of checks serves
        // both. cellNumber() turns the grouped cell text back into the number stored in the N
        // columns.
        for (const auto* row : {&report.at(i), &letter.at(i)}) {
            const QVariantMap& p = *row;
            QCOMPARE(p["N1"].toDouble(), printing::cellNumber(cells.at(0)));
            QCOMPARE(p["T1"].toString(), cells.at(1));
            QCOMPARE(p["T2"].toString(), cells.at(2));
            QCOMPARE(p["N2"].toDouble(), printing::cellNumber(cells.at(3)));
            QCOMPARE(p["N3"].toDouble(), printing::cellNumber(cells.at(6)));
            QCOMPARE(p["N4"].toDouble(), printing::cellNumber(cells.at(7)));
            QCOMPARE(p["N5"].toDouble(), printing::cellNumber(cells.at(8)));
            QCOMPARE(p["N6"].toDouble(), printing::cellNumber(cells.at(9)));
            QCOMPARE(p["N7"].toDouble(), printing::cellNumber(cells.at(10)));
            QCOMPARE(p["T3"].toString(), cells.at(11));
            QCOMPARE(p["C1"].toString(), QStringLiteral("Apex Finance"));
        }
        const QVariantMap& p = report.at(i);
        QCOMPARE(p["T16"].toString(), QStringLiteral("Case Statement of Ramesh Kumar From 05-02-2025 To 05-03-2025"));
        QCOMPARE((QStringList{p["T21"].toString(), p["T22"].toString(), p["T23"].toString()}),
            (QStringList{"2,001.00", "550.00", "1,451.00 Dr."}));
        // The letter keeps its totals in T24 to T26, not in T21 to T23 like the report, because it
        // uses T14 to T23 for the guarantor, the vehicle and the dates.
        const QVariantMap& l = letter.at(i);
        QCOMPARE((QStringList{l["T24"].toString(), l["T25"].toString(), l["T26"].toString()}),
            (QStringList{"2,001.00", "550.00", "1,451.00 Dr."}));
        // In this order: the party's name, address, city and phone from the account; the
        // guarantor's name, address and phone; five cells for the vehicle; the date of the case;
        // and the last day of the period.
        QStringList party;
        for (const char* c : {"T4", "T5", "T6", "T7", "T14", "T15", "T16", "T17", "T18", "T19", "T20", "T21", "T22", "T23"})
            party << l[QString::fromLatin1(c)].toString();
        QCOMPARE(party, (QStringList{"Ramesh Kumar", "GT Road", "Khanna", "2345", "Gurdev", "Model Town", "98140", "PB-10",
                            "CH-2", "EN-3", "575 DI", "Mahindra", "01-12-2024", "05-03-2025"}));
    }

    // A letter for a party and a case whose rows are gone prints their cells empty.
    r.builtFor.accountId = 777;
    // Neither key has a row. The two installment rows were built earlier and still print; the
    // cells looked up by these keys come out empty.
    r.builtFor.caseId = 778;
    QVERIFY(CaseReportLetter(r).write());
    const auto bare = printed(db::CompaniesDatabase);
    QCOMPARE(bare.size(), 2);
    QVERIFY(bare.at(0)["T4"].toString().isEmpty());
    QVERIFY(bare.at(0)["T17"].toString().isEmpty());
    // The date is taken from the report's period and not from a looked-up row, so it is still
    // there.
    QCOMPARE(bare.at(0)["T23"].toString(), QStringLiteral("05-03-2025"));
}

void tst_CaseReports::emiRows_data()
{
    QTest::addColumn<QString>("receiptDate");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("totals");
    // 400 x 18 / 100 / 365 x 15 = 2.9589...
    QTest::newRow("fifteen days late") << "2025-01-16" << "18"
        << QStringList{"1", "01-01-2025", "400.00", "16-01-2025", "400.00", "0.00", "15", "2.96"}
        << QStringList{"800.00", "400.00", "400.00", "3.00"};
    // Without a rate the interest is 0.00, but the days late are still counted and shown.
    QTest::newRow("empty rate") << "2025-01-16" << ""
        << QStringList{"1", "01-01-2025", "400.00", "16-01-2025", "400.00", "0.00", "15", "0.00"}
        << QStringList{"800.00", "400.00", "400.00", "0.00"};
    // The number at the start of the text is used and the rest ignored, so "18% p.a." gives the
    // same interest as "18".
    QTest::newRow("rate read from its start") << "2025-01-16" << "18% p.a."
        << QStringList{"1", "01-01-2025", "400.00", "16-01-2025", "400.00", "0.00", "15", "2.96"}
        << QStringList{"800.00", "400.00", "400.00", "3.00"};
    // A receipt on the due date is not late: the cells for days and interest stay empty and do not
    // show zeros.
    QTest::newRow("paid on the due date") << "2025-01-01" << "18"
        << QStringList{"1", "01-01-2025", "400.00", "01-01-2025", "400.00", "0.00", "", ""}
        << QStringList{"800.00", "400.00", "400.00", "0.00"};
}

void tst_CaseReports::emiRows()
{
    QFETCH(QString, receiptDate);
    QFETCH(QString, rate);
    QFETCH(QStringList, first);
    QFETCH(QStringList, totals);
    caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01");
    installment(11, kCase, 1, "2025-01-01", 400.0);
    installment(12, kCase, 2, "2025-02-01", 400.0);
    // The voucher keeps the date of 16 January in each data row, while the allocation takes the
    // date under test. The last data row expects 01-01-2025, which shows that the report reads the
    // allocation's date.
    receiptVoucher(201, kCase, "2025-01-16", 1, 400.0);
    allocation(201, kCase, 11, qPrintable(receiptDate), 400.0);
    FoundCase c = *FindCase(QStringLiteral("HP-1"));
    const EmiReport r = BuildEmiReport(c, rate);
    QCOMPARE(r.rows.size(), 2);
    QCOMPARE(r.rows.at(0), first);
    // An installment without a receipt shows its number, due date and amount, and the other five
    // cells are empty.
    QCOMPARE(r.rows.at(1), (QStringList{"2", "01-02-2025", "400.00", "", "", "", "", ""}));
    // Both installments count as due, so 400.00 of the 800.00 is pending. The interest total is
    // rounded to a whole amount: 2.96 in the row becomes 3.00 here.
    QCOMPARE((QStringList{r.totalDue, r.totalRealised, r.pending, r.interest}), totals);
}

// The row keeps its first receipt by date; every receipt counts as realised.
void tst_CaseReports::emiTwoReceiptsOnOneInstallment()
{
    caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01");
    installment(11, kCase, 1, "2025-01-01", 400.0);
    // The receipt of 11 January was saved first, under the later key.
    receiptVoucher(201, kCase, "2025-01-31", 1, 150.0);
    // This receipt has the higher key and the earlier date. Taking the first receipt by key would
    // put 31 January and 150.00 into the row.
    receiptVoucher(202, kCase, "2025-01-11", 2, 250.0);
    allocation(202, kCase, 11, "2025-01-11", 250.0);
    allocation(201, kCase, 11, "2025-01-31", 150.0);
    const EmiReport r = BuildEmiReport(*FindCase(QStringLiteral("HP-1")), QStringLiteral("36.5"));
    // 400 x 36.5 / 100 / 365 x 10 = 4.00
    QCOMPARE(r.rows.at(0), (QStringList{"1", "01-01-2025", "400.00", "11-01-2025", "250.00", "150.00", "10", "4.00"}));
    // The row shows 250.00 realised and 150.00 pending after its first receipt, while the totals
    // count both receipts, so nothing is pending there.
    QCOMPARE((QStringList{r.totalDue, r.totalRealised, r.pending, r.interest}),
        (QStringList{"400.00", "400.00", "0.00", "4.00"}));
}

// The amounts to be realised, realised and pending are the sums of the
// installments and receipts to the paisa, as the installment plan adds them.
void tst_CaseReports::emiTotalsToThePaisa()
{
    caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01");
    // Five installments from 1 January to 1 May; the last is 0.02 larger. The sum is 4 x 5,208.33
    // + 5,208.35 = 26,041.67.
    for (int k = 1; k <= 5; ++k)
        installment(10 + k, kCase, k, qPrintable(QDate(2025, 1, 1).addMonths(k - 1).toString(Qt::ISODate)),
            k == 5 ? 5208.35 : 5208.33);
    receiptVoucher(201, kCase, "2025-01-01", 1, 5208.33);
    allocation(201, kCase, 11, "2025-01-01", 5208.33);
    const EmiReport r = BuildEmiReport(*FindCase(QStringLiteral("HP-1")), QStringLiteral("18"));
    // The pending amount is 26,041.67 - 5,208.33 = 20,833.34. The paise must be kept here, unlike
    // in the interest total, which is rounded to a whole amount.
    QCOMPARE((QStringList{r.totalDue, r.totalRealised, r.pending}),
        (QStringList{"26,041.67", "5,208.33", "20,833.34"}));
}

void tst_CaseReports::emiPrint()
{
    caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01", {{"Disbursment", 700.0}, {"AgreedValue", 800.0}});
    installment(11, kCase, 1, "2025-01-01", 400.0);
    installment(12, kCase, 2, "2025-02-01", 400.0);
    receiptVoucher(201, kCase, "2025-01-16", 1, 400.0);
    allocation(201, kCase, 11, "2025-01-16", 400.0);
    // The case is stored as HP-1 and asked for in small letters; the print must show the stored
    // spelling.
    const EmiReport r = BuildEmiReport(*FindCase(QStringLiteral("hp-1")), QStringLiteral("18"));
    QVERIFY(EmiReportPrint(r).write());
    const auto rows = printed();
    QCOMPARE(rows.size(), 2);
    for (const auto& p : rows) {
        // The case's particulars are repeated on each row: its number, the party, Disbursment,
        // AgreedValue and the date of the case.
        QCOMPARE((QStringList{p["T16"].toString(), p["T17"].toString(), p["T18"].toString(), p["T19"].toString(),
                     p["T20"].toString()}),
            (QStringList{"HP-1", "Ramesh Kumar", "700.00", "800.00", "01-12-2024"}));
        QCOMPARE((QStringList{p["T8"].toString(), p["T9"].toString(), p["T10"].toString(), p["T11"].toString()}),
            (QStringList{"800.00", "400.00", "400.00", "3.00"}));
    }
    const auto& a = rows.at(0);
    QCOMPARE(a["T1"].toDouble(), 1.0);
    QCOMPARE(a["T2"].toString(), QStringLiteral("01-01-2025"));
    QCOMPARE(a["N3"].toDouble(), 400.0);
    QCOMPARE(a["T4"].toString(), QStringLiteral("16-01-2025"));
    QCOMPARE(a["N5"].toDouble(), 400.0);
    QCOMPARE(a["N6"].toDouble(), 0.0);
    QCOMPARE(a["N7"].toDouble(), 15.0);
    QCOMPARE(a["N8"].toDouble(), 2.96);
    const auto& b = rows.at(1);
    // The installment is unpaid. Its empty date stays an empty text, while the empty cells in
    // numeric columns read as 0.
    QCOMPARE(b["T4"].toString(), QString());
    QCOMPARE(b["N5"].toDouble(), 0.0);
    QCOMPARE(b["N7"].toDouble(), 0.0);
    QCOMPARE(b["N8"].toDouble(), 0.0);
}

// The invested payment is Disbursment less AdvanceReceipt, 50000.5 - 5000 = 45000.5, as plain text
// without grouping. If the advance is Null the difference is unknown and the text is empty, though
// the case is still found.
void tst_CaseReports::lookupInvestedPayment_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("advance");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("invested");
    QTest::newRow("as stored") << "HP-1" << QVariant(5000.0) << true << "45000.5";
    QTest::newRow("other letter case") << "hp-1" << QVariant(5000.0) << true << "45000.5";
    QTest::newRow("no advance stored") << "HP-1" << QVariant() << true << "";
    // The quote must reach the query as part of the value. The lookup then finds no such case,
    // instead of failing or matching HP-1.
    QTest::newRow("a quote is a character") << "HP-1'" << QVariant(5000.0) << false << "";
    QTest::newRow("unknown") << "HP-2" << QVariant(5000.0) << false << "";
}

void tst_CaseReports::lookupInvestedPayment()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, advance);
    QFETCH(bool, found);
    QFETCH(QString, invested);
    caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01", {{"Disbursment", 50000.5}, {"AdvanceReceipt", advance}});
    const auto c = FindCase(typed);
    QCOMPARE(c.has_value(), found);
    // The optional may be read only when a case was found; the rows that expect none end here.
    if (found) {
        QCOMPARE(c->voucherId, kCase);
        QCOMPARE(c->accountId, kParty);
        QCOMPARE(c->investedPayment, invested);
    }
}

// A Null installment amount: its cell and every total it enters are empty,
// the rest of the report is built.
void tst_CaseReports::nullAmountEmptiesItsCellAndTotals()
{
    caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01");
    // A Null is not a zero: the amount is unknown, so any sum it enters is unknown too and is
    // shown as an empty text.
    installment(11, kCase, 1, "2025-01-05", QVariant());
    installment(12, kCase, 2, "2025-02-05", 400.0);
    receiptVoucher(201, kCase, "2025-01-06", 7, 100.0, QStringLiteral("R-7"));
    allocation(201, kCase, 12, "2025-01-06", 100.0);

    const CaseLedger l = BuildCaseLedger(kCase, date("2025-01-01"), date("2025-02-28"));
    // The opening, the due of 5 January, the receipt of 6 January and the due of 5 February. The
    // Null installment still gets its row.
    QCOMPARE(l.rows.size(), 4);
    QCOMPARE(l.rows.at(1).debit, QString());
    QCOMPARE(l.rows.at(2).credit, QStringLiteral("100.00"));
    // The Null is a debit, so it empties the debit total and the balance. The credit total does
    // not contain it and stays at 100.00.
    QCOMPARE((QStringList{l.totalDr, l.totalCr, l.balance}), (QStringList{"", "100.00", ""}));

    const CaseReport r = BuildCaseReport(kCase, date("2025-01-01"), date("2025-02-28"));
    QCOMPARE(r.rows.size(), 2);
    QCOMPARE(r.rows.at(0).at(3), QString());
    QCOMPARE(r.rows.at(1).at(3), QStringLiteral("400.00"));
    QCOMPARE(r.rows.at(1).at(6), QString()); // its arrears hold the Null
    // This cell is the installment's own remainder, 400.00 - 100.00. It does not contain the
    // arrears and so is not touched by the Null.
    QCOMPARE(r.rows.at(1).at(12), QStringLiteral("300.00"));
    QCOMPARE((QStringList{r.totalDr, r.totalCr, r.balance}), (QStringList{"", "100.00", ""}));

    const EmiReport e = BuildEmiReport(*FindCase(QStringLiteral("HP-1")), QStringLiteral("18"));
    QCOMPARE(e.rows.at(0).at(2), QString());
    // The EMI report follows the same rule: the amount due and the pending amount are empty, while
    // the amount realised is known.
    QCOMPARE((QStringList{e.totalDue, e.totalRealised, e.pending}), (QStringList{"", "100.00", ""}));
}

// The reports of many cases built together are those of each case built
// alone, whatever the shape of the case; the ledgers open with the overdue
// figure of the case.
void tst_CaseReports::manyCasesBuildAsEachAlone()
{
    // These are the even voucher keys from 100044 to 100070, the fourteen receipts whose amount
    // manyCases() leaves Null. They follow from the order of its loops and must be changed with
    // it.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::ReceiptRows, 100044),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 100046),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 100048),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 100050),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 100052),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 100054),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 100056),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 100058),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 100060),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 100062),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 100064),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 100066),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 100068),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 100070)},
        QStringLiteral("receipts without an installment part, whose rows the builds read all the same"));
    QList<qint64> ids = manyCases();
    ids << ids.at(3) << 0; // a case asked twice, and a key of no case
    const QDate from = date("2025-01-01");
    const QDate to = date("2025-03-31");

    const QList<CaseLedger> ledgers = BuildCaseLedgers(ids, from, to);
    const QList<CaseReport> reports = BuildCaseReports(ids, from, to);
    // The builders answer by position, one result for each key asked. The repeated key and the key
    // of no case get their own entries, so the results can be compared by index below.
    QCOMPARE(ledgers.size(), ids.size());
    QCOMPARE(reports.size(), ids.size());
    qsizetype ledgerRows = 0;
    qsizetype reportRows = 0;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const qint64 id = ids.at(i);
        // The case built alone is the reference. Both builds run over the same books, so a
        // difference can come only from reading many cases together.
        const CaseLedger one = BuildCaseLedger(id, from, to);
        QList<QStringList> together, alone;
        for (const auto& r : ledgers.at(i).rows)
            together << ledgerRow(r);
        for (const auto& r : one.rows)
            alone << ledgerRow(r);
        QCOMPARE(together, alone);
        QCOMPARE((QStringList{ledgers.at(i).totalDr, ledgers.at(i).totalCr, ledgers.at(i).balance}),
            (QStringList{one.totalDr, one.totalCr, one.balance}));
        // The key is kept in the result even where no case has it, so a caller can tell whose
        // ledger this is.
        QCOMPARE(ledgers.at(i).builtFor.caseId, id);
        ledgerRows += one.rows.size();
        // The opening must agree with the overdue figure that is read separately for the day the
        // period begins. For the first case it is the December installment with no receipts:
        // 1,000.00 Dr.
        const Figure opening = GetCaseOverdueBefore(id, from);
        // A Null figure gives an empty balance cell. Otherwise the amount is shown without its
        // sign, and the sign picks the side, with zero counted as "Dr.".
        QCOMPARE(one.rows.first().balance, opening.isNull()
                ? QString()
                : rounding::formatGrouped(rounding::roundHalfEven(std::fabs(opening.value()), 2))
                    + (amounts::SignOf(opening.value()) >= 0 ? QStringLiteral(" Dr.") : QStringLiteral(" Cr.")));

        const CaseReport report = BuildCaseReport(id, from, to);
        QCOMPARE(reports.at(i).rows, report.rows);
        QCOMPARE((QStringList{reports.at(i).totalDr, reports.at(i).totalCr, reports.at(i).balance}),
            (QStringList{report.totalDr, report.totalCr, report.balance}));
        reportRows += report.rows.size();
    }
    // Per five cases: the openings, three dues each, and 0 + 1 + 3 + 1 + 0
    // receipts of the period; then the case asked twice and the key of none.
    QCOMPARE(ledgerRows, 14 * (5 + 15 + 5) + 5 + 1);
    // Three installments fall due in the period for each of the seventy cases and again for the
    // repeated one, which makes 213. The key of no case adds no row, since this report has no
    // opening.
    QCOMPARE(reportRows, 70 * 3 + 3);

    QList<FoundCase> found;
    // The first seventy keys leave out the repeated key and the key 0. FindCase() takes a case
    // number and would return nothing for key 0, which must not be dereferenced.
    for (qint64 id : ids.mid(0, 70))
        found << *FindCase(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT CaseNo FROM Voucher WHERE VoucherID = ?"),
            {id}).toString());
    // One case is asked twice here as well, so the joint build has to give its receipts to both
    // entries and not just to one.
    found << found.at(2);
    const QList<EmiReport> emis = BuildEmiReports(found, QStringLiteral("18"));
    QCOMPARE(emis.size(), found.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        const EmiReport one = BuildEmiReport(found.at(i), QStringLiteral("18"));
        QCOMPARE(emis.at(i).found.voucherId, found.at(i).voucherId);
        QCOMPARE(emis.at(i).rows, one.rows);
        QCOMPARE((QStringList{emis.at(i).totalDue, emis.at(i).totalRealised, emis.at(i).pending, emis.at(i).interest}),
            (QStringList{one.totalDue, one.totalRealised, one.pending, one.interest}));
        // The four installments of the plan are listed whatever their dates, unlike in the ledger
        // and the case report, which are cut to a period.
        QCOMPARE(one.rows.size(), 4);
    }
    // Most of the book's cases but not all: the receipts of the others are
    // read with theirs and change none of their rows.
    const QList<FoundCase> most = found.mid(0, 66);
    const QList<EmiReport> mostEmis = BuildEmiReports(most, QStringLiteral("18"));
    QCOMPARE(mostEmis.size(), most.size());
    for (qsizetype i = 0; i < most.size(); ++i) {
        // The first 66 results of the larger build serve as the reference. They were compared with
        // the single builds in the loop before.
        QCOMPARE(mostEmis.at(i).rows, emis.at(i).rows);
        QCOMPARE((QStringList{mostEmis.at(i).totalDue, mostEmis.at(i).totalRealised, mostEmis.at(i).pending,
                     mostEmis.at(i).interest}),
            (QStringList{emis.at(i).totalDue, emis.at(i).totalRealised, emis.at(i).pending, emis.at(i).interest}));
    }
}

QTEST_MAIN(tst_CaseReports)
#include "tst_casereports.moc"
