/*
 * Checks the figures computed for the installments of a hire case: balance, arrears, charges,
 * overdue sum, receipt references and period totals. Before a test runs, a temporary company is
 * filled with one case of three installments; the test adds receipts or expense vouchers through
 * the helpers and compares the returned figure with one worked out by hand. Tests with data tables
 * repeat this for their rows. Data that departs from the bookkeeping rules is announced through
 * breaksOnPurpose, with the rule, the row and the reason.
 */
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "data/InstallmentFigures.h"
#include "platform/ProgramError.h"

#include <QtTest>
#include <memory>

using namespace fixture;

namespace {
// Also serves as the voucher number of the case itself, so other vouchers here start at 50. Some
// calls write the number 1 out, and the row of another case uses 2; a new value must keep these in
// step.
const qint64 kCase = 1;

// Case 1, naming its hirer, with installments 101, 102 and 103 of 1,000 due
// 5 May, June and July.
void threeInstallments()
{
    voucher(kCase, QStringLiteral("New Case"), "2024-04-05", {{QStringLiteral("CaseNo"), QStringLiteral("A-1")}});
    giveHirer(kCase);
    installment(101, kCase, "2024-05-05", 1000.0, 0.0, QStringLiteral("New Case"), QStringLiteral("A-1"));
    installment(102, kCase, "2024-06-05", 1000.0, 0.0, QStringLiteral("New Case"), QStringLiteral("A-1"));
    installment(103, kCase, "2024-07-05", 1000.0, 0.0, QStringLiteral("New Case"), QStringLiteral("A-1"));
    recordCaseBasis(kCase);
}

// Charges left out are written as 0, not Null, because one Null makes the summed charge Null. To
// pass a date, bia must be given too. The default date lies after 102 falls due on 5 June; a
// charge on 103 needs a later one.
void expense(qint64 id, qint64 installmentId, double penal, double bounce = 0, double collection = 0, double bia = 0,
    const char* isoDate = "2024-06-20")
{
    voucher(id, QStringLiteral("Expense Voucher"), isoDate,
        {{QStringLiteral("CaseID"), kCase}, {QStringLiteral("InstallmentID"), installmentId},
            {QStringLiteral("PenalCharges"), penal}, {QStringLiteral("BounceCharges"), bounce},
            {QStringLiteral("CollectionCharges"), collection}, {QStringLiteral("BIAInterest"), bia}});
    caseVoucherLines(id);
}

// Writes the voucher only and names no installment. A test that needs the amount taken by an
// installment adds installmentReceipt rows under the same id.
void receiptVoucher(qint64 id, const char* isoDate, double total, double items = 0, const QString& no = {})
{
    voucher(id, QStringLiteral("Installment Receipt"), isoDate,
        {{QStringLiteral("CaseID"), kCase}, {QStringLiteral("CaseNo"), QStringLiteral("A-1")},
            {QStringLiteral("TotalAmount"), total}, {QStringLiteral("ItemsAmount"), items},
            {QStringLiteral("GRRRNo"), no}});
    caseVoucherLines(id);
}
} // namespace

// Qt Test calls init and cleanup around each data row as well as each plain test, so voucher
// numbers such as 50 can be used again in every one.
class tst_Installments : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The company has to stand before the helpers write, as they are not handed one.
        m_company = std::make_unique<testing::TempCompany>();
        threeInstallments();
    }
    // Without this reset, the assignment in init would build the next company while the old one
    // still exists, since the right side is evaluated first.
    void cleanup() { m_company.reset(); }

    void installmentBalance_data();
    void installmentBalance();
    void arrearsBeforeInstallment_data();
    void arrearsBeforeInstallment();
    void expenseCharge();
    void nullReceiptAmount();
    void receivedBeforeAndOverdue_data();
    void receivedBeforeAndOverdue();
    void receiptRefs();
    void periodLists();
    void caseDuesBetween_data();
    void caseDuesBetween();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_Installments::installmentBalance_data()
{
    QTest::addColumn<QVariantList>("receipts");
    QTest::addColumn<double>("expected");
    // 1000 - (400 + 350) = 250.
    QTest::newRow("part paid") << QVariantList{400.0, 350.0} << 250.0;
    QTest::newRow("nothing received") << QVariantList{} << 1000.0;
    // The balance is not cut off at 0: 1000 - 1100 = -100.
    QTest::newRow("over paid") << QVariantList{1100.0} << -100.0;
}

void tst_Installments::installmentBalance()
{
    QFETCH(QVariantList, receipts);
    QFETCH(double, expected);
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::ReceiptRows, 61),
        testing::caseRow(booksaudit::Rule::InstallmentTotals, 1)},
        QStringLiteral("a row of another case takes the installment, which no receipt writes: the balance reads "
                       "the case's own rows only"));
    // Only this row takes more than 1000, so only here are the further rules announced; voucher 50
    // is the first receipt of the loop below.
    if (QTest::currentDataTag() == QLatin1String("over paid"))
        testing::breaksOnPurpose(*m_company,
            {testing::caseRow(booksaudit::Rule::InstallmentOverTaken, 1),
            testing::voucherRow(booksaudit::Rule::ReceiptInstallment, 50)},
            QStringLiteral("a receipt takes more than the installment, which no receipt does: the balance goes "
                           "below 0"));
    // Filtering by installment alone would count these 55 and turn the part paid result of 250
    // into 195.
    receiptRow(61, 2, 102, "2024-06-01", 55.0); // another case
    qint64 v = 50;
    for (const QVariant& r : receipts)
        installmentReceipt(v++, kCase, 102, "2024-06-01", r);
    // Filtering by case alone would count these 77 as well.
    installmentReceipt(60, kCase, 103, "2024-06-01", 77.0); // another installment
    QCOMPARE(GetInstallmentBalance(kCase, 102), expected);
}

// Receipts of 600 against 101 and 500 against 102, penal charges of 50 on 102.
void tst_Installments::arrearsBeforeInstallment_data()
{
    QTest::addColumn<qint64>("installment");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<double>("expected");
    // Two installments of 1000, less receipts of 1100, plus the penal charge of 50.
    QTest::newRow("before 103") << qint64(103) << "" << 950.0;
    // Only 101 counts: 1000 - 600 = 400.
    QTest::newRow("before 102: its own charge and receipt do not enter") << qint64(102) << "" << 400.0;
    QTest::newRow("before 101") << qint64(101) << "" << 0.0;
    // 950 + 100 + 20 = 1070.
    QTest::newRow("bounce and collection charges on 102 raise the arrears") << qint64(103) << "charges" << 1070.0;
    QTest::newRow("a receipt voucher without installment leaves them") << qint64(103) << "ledger" << 950.0;
    // 950 - 300 = 650; the amount comes from ItemsAmount, as the voucher's total is 0.
    QTest::newRow("a receipt voucher naming an earlier installment lowers them") << qint64(103) << "named" << 650.0;
}

void tst_Installments::arrearsBeforeInstallment()
{
    QFETCH(qint64, installment);
    QFETCH(QString, extra);
    QFETCH(double, expected);
    installmentReceipt(50, kCase, 101, "2024-05-10", 600.0);
    installmentReceipt(51, kCase, 102, "2024-06-10", 500.0);
    if (extra == QLatin1String("charges"))
        expense(60, 102, 50.0, 100.0, 20.0);
    else
        expense(60, 102, 50.0);
    // The "named" row needs this voucher too, because the update below only adds the installment
    // to it.
    if (extra == QLatin1String("ledger") || extra == QLatin1String("named"))
        receiptVoucher(62, "2024-06-10", 0.0, 300.0);
    if (extra == QLatin1String("named"))
        exec(QStringLiteral("UPDATE Voucher SET InstallmentID = 101 WHERE VoucherID = 62"));
    QCOMPARE(GetArrearsBeforeInstallment(kCase, installment), expected);
}

void tst_Installments::expenseCharge()
{
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::ExpenseVoucher, 61)},
        QStringLiteral("two expense vouchers charge one installment, which no window writes: the figure adds "
                       "their charges"));
    expense(60, 102, 0.0, 100.0, 20.0);
    expense(61, 102, 0.0, 5.0, 0.0);
    // Belongs to 103, so its 9s must stay out of the figures for 102.
    expense(62, 103, 9.0, 9.0, 9.0, 0, "2024-07-20"); // a penal charge once 103 has fallen due
    // 100 + 5 = 105 over both vouchers.
    QCOMPARE(GetInstallmentExpenseCharge(kCase, 102, QStringLiteral("BounceCharges")), Figure(105));
    QCOMPARE(GetInstallmentExpenseCharge(kCase, 102, QStringLiteral("CollectionCharges")), Figure(20));
    QCOMPARE(GetInstallmentExpenseCharge(kCase, 102, QStringLiteral("PenalCharges")), Figure(0));
    // An installment without an expense voucher gives 0, not Null.
    QCOMPARE(GetInstallmentExpenseCharge(kCase, 101, QStringLiteral("PenalCharges")), Figure(0));
    // One Null among the two vouchers makes the whole sum Null, where SQL's own SUM would skip it.
    exec(QStringLiteral("UPDATE Voucher SET PenalCharges = NULL WHERE VoucherID = 61"));
    QCOMPARE(GetInstallmentExpenseCharge(kCase, 102, QStringLiteral("PenalCharges")), Figure::null());
    // Only the charge columns are accepted.
    QVERIFY_THROWS_EXCEPTION(db::SqlError, GetInstallmentExpenseCharge(kCase, 102, QStringLiteral("TotalAmount")));
    // The text begins with an accepted column name, so the check has to compare the whole name and
    // not just its start.
    QVERIFY_THROWS_EXCEPTION(
        db::SqlError, GetInstallmentExpenseCharge(kCase, 102, QStringLiteral("PenalCharges) FROM Voucher --")));
}

void tst_Installments::nullReceiptAmount()
{
    installmentReceipt(50, kCase, 102, "2024-06-01", 100.0);
    installmentReceipt(51, kCase, 102, "2024-06-02", QVariant());
    // The known 100 is not returned as a partial total.
    QCOMPARE(GetInstallmentReceived(kCase, 102), Figure::null());
    // Caught by hand so that the error number can be compared too. An exception of another type
    // passes this catch and fails the test.
    try {
        GetInstallmentBalance(kCase, 102);
        QFAIL("a Null total cannot be a number");
    } catch (const ProgramError& e) {
        QCOMPARE(e.number(), 94L);
    }
}

// Receipts of 300 against 101 on 4 May and of 200 on 5 May; 50 against 102 on 1 June.
void tst_Installments::receivedBeforeAndOverdue_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<Figure>("received101");
    QTest::addColumn<double>("overdue");
    // The date itself is excluded: the 200 received on 5 May is left out. The 300 already received
    // does not push the overdue sum below 0.
    QTest::newRow("5 May: the installment due that day is not overdue") << date("2024-05-05") << Figure(300) << 0.0;
    QTest::newRow("6 May: 101 overdue less both receipts") << date("2024-05-06") << Figure(500) << 500.0;
    // The 50 received on 1 June belongs to 102, which is not overdue, so it does not reduce the
    // 500 left on 101.
    QTest::newRow("6 June: 102 is not yet overdue") << date("2024-06-05") << Figure(500) << 500.0;
    // 2000 - 500 - 50 = 1450.
    QTest::newRow("6 June: 102 overdue less its receipt") << date("2024-06-06") << Figure(500) << 1450.0;
}

void tst_Installments::receivedBeforeAndOverdue()
{
    QFETCH(QDate, date);
    QFETCH(Figure, received101);
    QFETCH(double, overdue);
    installmentReceipt(50, kCase, 101, "2024-05-04", 300.0);
    installmentReceipt(51, kCase, 101, "2024-05-05", 200.0);
    installmentReceipt(52, kCase, 102, "2024-06-01", 50.0);
    QCOMPARE(GetInstallmentReceivedBefore(kCase, 101, date), received101);
    QCOMPARE(GetOverdueBefore(kCase, date), overdue);
}

void tst_Installments::receiptRefs()
{
    receiptVoucher(50, "2024-05-07", 400.0, 0.0, QStringLiteral("123"));
    receiptVoucher(51, "2024-06-03", 600.0, 0.0, QStringLiteral("131"));
    installmentReceipt(50, kCase, 101, "2024-05-07", 400.0);
    installmentReceipt(51, kCase, 101, "2024-06-03", 600.0);
    // Each entry is day-month/receipt number followed by a comma and a space, and the last entry
    // keeps that ending.
    QCOMPARE(GetInstallmentReceiptRefs(kCase, 101), QStringLiteral("07-05/123, 03-06/131, "));
    QCOMPARE(GetInstallmentReceiptRefs(kCase, 102), QString());
    // A receipt row whose voucher is gone is an error for the caller.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::ReceiptRows, 51)},
        QStringLiteral("a receipt row stands without its voucher"));
    // The receipt row of voucher 51 remains; only the voucher and its Tran rows go.
    exec(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = 51"));
    exec(QStringLiteral("DELETE FROM Tran WHERE VoucherID = 51"));
    QVERIFY_THROWS_EXCEPTION(db::SqlError, GetInstallmentReceiptRefs(kCase, 101));
}

void tst_Installments::periodLists()
{
    const QDate from = date("2024-05-05");
    const QDate to = date("2024-06-05");
    installmentReceipt(50, kCase, 101, "2024-05-05", 10.0);
    installmentReceipt(50, kCase, 102, "2024-05-05", 20.0); // one receipt paying two installments
    installmentReceipt(51, kCase, 102, "2024-06-05", 30.0);
    installmentReceipt(52, kCase, 103, "2024-06-06", 40.0);
    // Both end dates count, and the 6 June receipt falls outside. Voucher 50 appears twice because
    // the list follows receipt rows, not vouchers.
    QCOMPARE(GetReceiptDatesBetween(kCase, from, to), QStringLiteral("05-05, 05-05, 05-06, "));
    // 10 + 20 + 30 = 60.
    QCOMPARE(GetReceivedBetween(kCase, from, to), Figure(60));
    QCOMPARE(GetDueDatesBetween(kCase, from, to), QStringLiteral("05-05, 05-06, "));
    QCOMPARE(GetDueDatesBetween(kCase, date("2025-01-01"), date("2025-02-01")), QString());
    // A period without receipts gives 0, not Null.
    QCOMPARE(GetReceivedBetween(kCase, date("2025-01-01"), date("2025-02-01")), Figure(0));
}

void tst_Installments::caseDuesBetween_data()
{
    QTest::addColumn<QString>("caseNo");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<double>("receipt");
    QTest::addColumn<Figure>("expected");
    QTest::newRow("nothing in the period is 0") << "A-1" << date("2025-01-01") << date("2025-02-01") << 0.0 << Figure(0);
    // Dues of 101 and 102 less the receipt: 2000 - 2500 = -500. The part taken by 103 counts by
    // its receipt date, though 103 falls due after the period.
    QTest::newRow("dues less receipts") << "A-1" << date("2024-05-05") << date("2024-06-05") << 2500.0 << Figure(-500);
    QTest::newRow("case number without regard to case") << "a-1" << date("2024-05-05") << date("2024-07-05") << 0.0
                                                        << Figure(3000);
    // No case has this number, so the result is 0 and not an SQL error.
    QTest::newRow("a quote in the case number is plain text") << "A'1" << date("2024-05-05") << date("2024-07-05")
                                                              << 0.0 << Figure(0);
}

void tst_Installments::caseDuesBetween()
{
    QFETCH(QString, caseNo);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(double, receipt);
    QFETCH(Figure, expected);
    // The 99 is the voucher's ItemsAmount and must not enter the dues, or -500 would become -599.
    if (receipt != 0) {
        // The receipt's installment part taken by the installments in turn.
        receiptVoucher(50, "2024-06-01", receipt, 99.0);
        double left = receipt;
        // 2500 is split into 1000, 1000 and 500. Anything above 3000 would be left without an
        // installment.
        for (qint64 i = 101; i <= 103 && left > 0; ++i) {
            installmentReceipt(50, kCase, i, "2024-06-01", std::min(left, 1000.0));
            left -= 1000.0;
        }
    }
    // Created before the call so that it can record a message box shown during it; none is
    // expected, even for an unknown case number.
    testing::MessageRecorder boxes;
    QCOMPARE(GetCaseDuesBetween(caseNo, from, to), expected);
    QCOMPARE(boxes.shown().size(), 0);
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// the class.
QTEST_MAIN(tst_Installments)
#include "tst_installments.moc"
