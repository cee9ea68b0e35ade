/*
 * Checks the figures of a single case, such as its balance, overdue amount, contingency balance,
 * rebates and closure, against amounts worked out by hand. The helpers at the top write vouchers,
 * installments and party lines into a temporary company, and the test functions then ask for
 * figures on chosen dates, often on either side of a bound. Order matters in the setup: a case
 * comes before its installments, and the installments before its receipts, because a receipt is
 * shared out over the installments already stored.
 */
#include "common/BooksAuditFixture.h"
#include "common/PlanFixture.h"
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "data/CaseFigures.h"

#include <QtTest>
#include <memory>

using namespace fixture;

using testing::completePlan;

namespace {
// A case is numbered by its key, names its hirer and books its hire charges
// at entry, as its save records them, unless the test says otherwise.
void caseRow(qint64 id, const QString& type, const char* isoDate, QVariantMap m)
{
    // The test is for the key, not its value, so a CaseNo passed as Null stays Null instead of
    // being replaced by the id.
    if (!m.contains(QStringLiteral("CaseNo")))
        m.insert(QStringLiteral("CaseNo"), QString::number(id));
    voucher(id, type, isoDate, m);
    giveHirer(id);
    recordCaseBasis(id);
}

void newCase(qint64 id, const char* isoDate, const QVariant& agreedValue, const QVariantMap& more = {})
{
    QVariantMap m = more;
    // insert() replaces an existing key, so the agreedValue argument wins over an AgreedValue in
    // `more`.
    m.insert(QStringLiteral("AgreedValue"), agreedValue);
    caseRow(id, QStringLiteral("New Case"), isoDate, m);
}

// The difference is passed as a positive amount and dc gives its side. dc is a QVariant so that a
// test can store Null there.
void oldCase(qint64 id, const char* isoDate, double caseBalance, const QVariant& dc, double difference,
    const QVariantMap& more = {})
{
    QVariantMap m = more;
    m.insert(QStringLiteral("CaseBalance"), caseBalance);
    m.insert(QStringLiteral("DifferenceDC"), dc);
    m.insert(QStringLiteral("DifferenceAmt"), difference);
    caseRow(id, QStringLiteral("Old Case"), isoDate, m);
}

// A voucher that names the case, with its party lines; a closing marks the
// case closed and records its case balance, as its save does.
void caseVoucher(qint64 id, const QString& type, qint64 caseId, const char* isoDate, const QVariantMap& more)
{
    QVariantMap m = more;
    m.insert(QStringLiteral("CaseID"), caseId);
    voucher(id, type, isoDate, m);
    caseVoucherLines(id);
    if (type == QLatin1String("Close Case")) {
        // The flag goes on the case's own row, not on the closing's, hence caseId and not id.
        exec(QStringLiteral("UPDATE Voucher SET Closed = 'Y' WHERE VoucherID = ?"), {caseId});
        testing::recordClosingBalance(id);
    }
}

// The opening entries of case 1 in the normal way: its hire charges and its
// deposit booked at entry.
void bookedAtEntry(double hireCharges, double deposit)
{
    // Voucher 1 and 1 April 2024 are fixed here, so a test that calls this must open case 1 on
    // that date with the same hire charges and deposit.
    partyLines(1, "2024-04-01", 1, hireCharges, 26);
    partyLines(1, "2024-04-01", 1, deposit, 62);
}

// A receipt of the case: its installment part taken by the case's
// installments in the order they fall due, as the receipt engine takes it
// (what is left after the last goes to the last).
void receipt(qint64 id, qint64 caseId, const char* isoDate, const QVariant& total)
{
    // ItemsAmount is set to an amount unlike the total, so a figure that added it up instead of
    // TotalAmount would miss the expected values.
    caseVoucher(id, QStringLiteral("Installment Receipt"), caseId, isoDate,
        {{QStringLiteral("TotalAmount"), total}, {QStringLiteral("ItemsAmount"), 777.0}});
    // With a Null total the voucher is stored, but no installment takes anything from it.
    if (total.isNull())
        return;
    // The open amounts are copied out before the loop below starts writing. ON1 is subtracted as
    // the part already taken, with Null counting as 0.
    QList<std::pair<qint64, double>> open;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID, round(InstallmentAmt - IFNULL(ON1, 0), 2) FROM Installments "
                       "WHERE VoucherID = ? ORDER BY InstallmentDate, InstallmentID"),
        {caseId});
    while (q.next())
        open.append({q.value(0).toLongLong(), q.value(1).toDouble()});
    double left = total.toDouble();
    for (qsizetype k = 0; k < open.size() && left > 0; ++k) {
        // A total of 12,000 over installments of 1,000 fills the first twelve and ends there. When
        // it exceeds what is open, the last takes the excess: 5,000 over 600, 1,000 and 1,000
        // becomes 600, 1,000 and 3,400.
        const double part = k + 1 == open.size() ? left : std::min(left, open[k].second);
        // Passes over an installment with nothing left open. The last one never ends up here,
        // since its part is `left`, which the loop condition keeps above 0.
        if (part <= 0)
            continue;
        installmentReceipt(id, caseId, open[k].first, isoDate, part);
        // Rounding to two decimals removes the binary remainder of the subtraction, which could
        // otherwise keep `left` just above 0 and write one more tiny part.
        left = std::round((left - part) * 100.0) / 100.0;
    }
}

// A schedule of `count` installments of 1,000 due monthly from the first
// date, for the receipts of a case to take.
void schedule(qint64 caseId, qint64 firstId, const char* firstDue, int count)
{
    // Ids run on from firstId, so the range must be free: 50 installments from 11 use 11 to 60.
    // Months are added to the first date and not to the previous one, so a short month does not
    // shift the later dates.
    for (int k = 0; k < count; ++k) {
        const QByteArray due = date(firstDue).addMonths(k).toString(Qt::ISODate).toLatin1();
        installment(firstId + k, caseId, due.constData(), 1000.0);
    }
}
} // namespace

// Qt Test runs init() and cleanup() around each test function and around each row of its data, so
// the tests can reuse the same voucher and installment ids without clashing.
class tst_CaseFigures : public QObject {
    Q_OBJECT
private slots:
    void init() { m_company = std::make_unique<testing::TempCompany>(); }
    void cleanup() { m_company.reset(); }

    void newCaseBalance();
    void oldCaseBalances_data();
    void oldCaseBalances();
    void boundsAtTheDate();
    void overdue();
    void nullValues();
    void periodFigures();
    void oldCaseHireCharges();
    void contingency_data();
    void contingency();
    void rebates();
    void closure();
    void databaseErrorGivesEmpty();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_CaseFigures::newCaseBalance()
{
    newCase(1, "2024-04-01", 50000.0);
    schedule(1, 11, "2024-05-01", 50);
    newCase(99, "2024-04-01", 5000.0);
    schedule(99, 991, "2024-05-01", 5);
    QCOMPARE(GetCaseBalance(1), Figure(50000));
    receipt(2, 1, "2024-05-01", 12000.0);
    receipt(3, 1, "2024-06-01", 8000.0);
    receipt(4, 99, "2024-06-01", 5.0); // another case
    // 50,000 less 12,000 and 8,000. The receipt of 5 belongs to case 99 and must not show here.
    QCOMPARE(GetCaseBalance(1), Figure(30000));
    // A case without a 'Close Case' voucher is open whatever its row says.
    exec(QStringLiteral("UPDATE Voucher SET Closed = 'Y' WHERE VoucherID = 1"));
    QVERIFY(!IsCaseClosed(1));
    // An open case gives the zero date, 30 December 1899, and not an invalid QDate.
    QCOMPARE(GetCaseCloseDate(1), QDate(1899, 12, 30));
    exec(QStringLiteral("UPDATE Voucher SET Closed = 'N' WHERE VoucherID = 1"));
    // Closing changes no balance.
    caseVoucher(5, QStringLiteral("Close Case"), 1, "2024-07-01", {{QStringLiteral("ItemName"), QStringLiteral("N")}});
    QCOMPARE(GetCaseBalance(1), Figure(30000));
    QCOMPARE(GetCaseBalanceAsOn(1, date("2024-07-02")), Figure(30000));
}

// An old case of 10,000 opened 1 April with a difference of 500, a receipt of
// 2,000 on 10 April; figures for 15 April.
void tst_CaseFigures::oldCaseBalances_data()
{
    QTest::addColumn<QVariant>("dc");
    QTest::addColumn<Figure>("before");
    QTest::addColumn<Figure>("differenceLess");
    QTest::addColumn<Figure>("overdue");
    // Before 15 April: 10,000 + 500 - 2,000 = 8,500. Without the case balance that is 500 - 2,000
    // = -1,500, and the one installment due by then, 3,000 on 5 April, brings the overdue amount
    // to 1,500.
    QTest::newRow("debit difference is added") << QVariant("D") << Figure(8500) << Figure(-1500) << Figure(-1500 + 3000);
    QTest::newRow("credit difference is subtracted") << QVariant("C") << Figure(7500) << Figure(-2500) << Figure(-2500 + 3000);
    // The side is compared with case: "d" counts neither as debit nor as credit, so the 500 drops
    // out of the figures altogether.
    QTest::newRow("lower-case d is no difference") << QVariant("d") << Figure(8000) << Figure(-2000) << Figure(1000);
    QTest::newRow("blank is no difference") << QVariant(" ") << Figure(8000) << Figure(-2000) << Figure(1000);
    QTest::newRow("Null is no difference") << QVariant() << Figure(8000) << Figure(-2000) << Figure(1000);
}

void tst_CaseFigures::oldCaseBalances()
{
    QFETCH(QVariant, dc);
    QFETCH(Figure, before);
    QFETCH(Figure, differenceLess);
    QFETCH(Figure, overdue);
    oldCase(1, "2024-04-01", 10000.0, dc, 500.0);
    installment(11, 1, "2024-04-05", 3000.0, 0.0, QStringLiteral("Old Case"));
    installment(12, 1, "2024-05-05", 3000.0, 0.0, QStringLiteral("Old Case"));
    installment(13, 1, "2024-06-05", 4000.0, 0.0, QStringLiteral("Old Case")); // the schedule holds the balance
    receipt(2, 1, "2024-04-10", 2000.0);
    const QDate on = date("2024-04-15");
    QCOMPARE(GetCaseBalanceBefore(1, on), before);
    // The difference enters the balance before a date but not these two, which stay at 10,000 -
    // 2,000 whatever dc holds.
    QCOMPARE(GetCaseBalance(1), Figure(8000));
    QCOMPARE(GetCaseBalanceAsOn(1, on), Figure(8000));
    QCOMPARE(GetCaseDifferenceLessReceiptsBefore(1, on), differenceLess);
    QCOMPARE(GetCaseOverdueBefore(1, on), overdue);
}

void tst_CaseFigures::boundsAtTheDate()
{
    m_company->setBooks({QDate(2024, 1, 1), QDate(2024, 12, 31), {}}); // a receipt before April
    newCase(1, "2024-04-01", 50000.0);
    schedule(1, 11, "2024-03-01", 4);
    completePlan(1, 19, QStringLiteral("2024-11-01"));
    receipt(2, 1, "2024-03-01", 1000.0); // before the case itself
    receipt(3, 1, "2024-04-20", 3000.0);
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::CaseVoucherDate, 2)},
        QStringLiteral("a receipt dated before its case, for the bound on the case's own date"));
    // On the case's own date the case value does not count before, and does as on.
    QCOMPARE(GetCaseBalanceBefore(1, date("2024-04-01")), Figure(-1000));
    // The receipt of 1 March counts on both sides of the bound: 0 - 1,000 before the case's date,
    // 50,000 - 1,000 as on it.
    QCOMPARE(GetCaseBalanceAsOn(1, date("2024-04-01")), Figure(49000));
    // A receipt on the date: left out before, counted as on.
    const QDate on = date("2024-04-20");
    QCOMPARE(GetCaseBalanceBefore(1, on), Figure(49000));
    QCOMPARE(GetCaseBalanceAsOn(1, on), Figure(46000));
    // A new case has no difference, so what remains is its receipts with the sign turned. One day
    // later the receipt of 20 April joins in: -1,000 - 3,000.
    QCOMPARE(GetCaseDifferenceLessReceiptsBefore(1, on), Figure(-1000));
    QCOMPARE(GetCaseDifferenceLessReceiptsBefore(1, on.addDays(1)), Figure(-4000));
}

void tst_CaseFigures::overdue()
{
    newCase(1, "2024-04-01", 3000.0);
    installment(11, 1, "2024-05-05", 1000.0);
    installment(12, 1, "2024-06-05", 1000.0);
    installment(13, 1, "2024-07-05", 1000.0, 0.0, QStringLiteral("Other"));
    receipt(2, 1, "2024-05-05", 400.0);
    // On 5 May neither the installment due that day nor the receipt of that day counts yet. A day
    // later both do: 1,000 - 400 = 600.
    QCOMPARE(GetCaseOverdueBefore(1, date("2024-05-05")), Figure(0));
    QCOMPARE(GetCaseOverdueBefore(1, date("2024-05-06")), Figure(600));
    // Two installments less the receipt: 2,000 - 400. The third is also past due, but its type
    // "Other" keeps it out.
    QCOMPARE(GetCaseOverdueBefore(1, date("2024-08-01")), Figure(1600));
    testing::breaksOnPurpose(*m_company,
        {testing::caseRow(booksaudit::Rule::InstallmentOverTaken, 1),
        testing::voucherRow(booksaudit::Rule::ReceiptInstallment, 3)},
        QStringLiteral("a receipt takes more than the case's installments hold, which no receipt does: the overdue "
                       "figure goes below 0"));
    receipt(3, 1, "2024-05-20", 5000.0);
    // 2,000 due less 5,400 received. The figure is not held at 0.
    QCOMPARE(GetCaseOverdueBefore(1, date("2024-08-01")), Figure(-3400));
}

void tst_CaseFigures::nullValues()
{
    newCase(1, "2024-04-01", QVariant());
    QCOMPARE(GetCaseBalance(1), Figure::null());
    newCase(2, "2024-04-01", 100.0);
    installment(21, 2, "2024-05-01", 100.0);
    receipt(3, 2, "2024-04-02", 10.0);
    receipt(4, 2, "2024-04-03", QVariant());
    // One Null receipt makes the whole balance Null. As on 2 April that receipt, dated a day
    // later, is out of range, so the figure is 100 - 10 = 90.
    QCOMPARE(GetCaseBalance(2), Figure::null());
    QCOMPARE(GetCaseBalanceAsOn(2, date("2024-04-02")), Figure(90));
}

void tst_CaseFigures::periodFigures()
{
    newCase(1, "2024-06-30", 12000.0, {{QStringLiteral("HireCharges"), 2000.0}});
    installment(11, 1, "2024-06-01", 1000.0, 150.0);
    installment(12, 1, "2024-06-30", 1000.0, 140.0);
    installment(13, 1, "2024-07-30", 1000.0, 130.0);
    completePlan(1, 19, QStringLiteral("2024-08-30"));
    // newCase() has already recorded a basis for the case; this call comes later so that "Y" is
    // the one that stands.
    recordCaseBasis(1, "Y"); // booked at receipt: the case's entry books none
    receipt(2, 1, "2024-06-30", 500.0);
    receipt(3, 1, "2024-06-30", 600.0);
    receipt(4, 1, "2024-07-01", 700.0);
    const QDate from = date("2024-06-01");
    const QDate to = date("2024-06-30");
    // The case opens on the last day of the period and still counts; with the end one day earlier
    // it does not.
    QCOMPARE(GetCaseValueOpenedBetween(1, from, to), Figure(12000));
    QCOMPARE(GetCaseValueOpenedBetween(1, from, date("2024-06-29")), Figure(0));
    QCOMPARE(GetHireChargesOpenedBetween(1, from, to), Figure(2000));
    QCOMPARE(GetHireChargesOpenedBetween(1, date("2024-07-01"), date("2024-07-31")), Figure(0));
    // The installments of 1 and 30 June lie exactly on the two bounds, and both are included.
    // Their hire charges give 150 + 140 = 290 below.
    QCOMPARE(GetInstallmentsDueBetween(1, from, to), Figure(2000));
    QCOMPARE(GetHireChargesDueBetween(1, from, to), Figure(290));
    QCOMPARE(GetInstallmentReceiptsBetween(1, from, to), Figure(1100));
    // An installment due on the date itself counts as earned, so the 140 of 30 June is left out
    // and the 130 of 30 July remains.
    QCOMPARE(GetUnearnedHireChargesAfter(1, date("2024-06-30")), Figure(130));
    QCOMPARE(GetUnearnedHireChargesAfter(1, date("2024-07-30")), Figure(0));
    exec(QStringLiteral("UPDATE Installments SET HireChargesAmt = NULL WHERE InstallmentID = 13"));
    QCOMPARE(GetUnearnedHireChargesAfter(1, date("2024-06-30")), Figure::null());
    // The Null row is due on 30 July, outside this period, so it does not turn this sum Null.
    QCOMPARE(GetHireChargesDueBetween(1, from, to), Figure(290));
}

void tst_CaseFigures::oldCaseHireCharges()
{
    oldCase(1, "2024-06-10", 20000.0, QStringLiteral("D"), 0.0, {{QStringLiteral("HireCharges"), 9000.0}});
    installment(11, 1, "2023-01-01", 5000.0, 1500.0, QStringLiteral("Old Case"));
    installment(12, 1, "2025-01-01", 5000.0, 2500.0, QStringLiteral("Old Case"));
    installment(13, 1, "2025-02-01", 10000.0, 0.0, QStringLiteral("Old Case")); // the schedule holds the balance
    // For an old case the hire charges opened come from its installments, 1,500 + 2,500, whatever
    // their due dates, and not from the 9,000 on the voucher, which GetCaseHireCharges returns.
    QCOMPARE(GetHireChargesOpenedBetween(1, date("2024-06-01"), date("2024-06-30")), Figure(4000));
    QCOMPARE(GetCaseValueOpenedBetween(1, date("2024-06-01"), date("2024-06-30")), Figure(20000));
    QCOMPARE(GetCaseHireCharges(1), Figure(9000));
}

// A deposit of 5,000; a contingency refund of 2,000 on 10 May; a closing on
// 20 May refunding 3,000.
void tst_CaseFigures::contingency_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<Figure>("before");
    QTest::addColumn<Figure>("asOn");
    // The refund of 10 May is left out before that day and counted as on it: 5,000, then 5,000 -
    // 2,000. The closing of 20 May then takes the remaining 3,000 in the same way.
    QTest::newRow("10 May") << "Y" << date("2024-05-10") << Figure(5000) << Figure(3000);
    QTest::newRow("11 May") << "Y" << date("2024-05-11") << Figure(3000) << Figure(3000);
    QTest::newRow("20 May") << "Y" << date("2024-05-20") << Figure(3000) << Figure(0);
    QTest::newRow("21 May") << "Y" << date("2024-05-21") << Figure(0) << Figure(0);
    QTest::newRow("a closing without refund leaves the balance") << "N" << date("2024-05-21") << Figure(3000) << Figure(3000);
}

void tst_CaseFigures::contingency()
{
    QFETCH(QString, flag);
    // From here on this variable hides the date() helper, so the vouchers below get their dates as
    // plain text.
    QFETCH(QDate, date);
    QFETCH(Figure, before);
    QFETCH(Figure, asOn);
    newCase(1, "2024-04-01", 50000.0,
        {{QStringLiteral("ContingencyDeposit"), 5000.0}, {QStringLiteral("HireCharges"), 400.0}});
    bookedAtEntry(400, 5000);
    caseVoucher(2, QStringLiteral("Refund"), 1, "2024-05-10",
        {{QStringLiteral("ProcessName"), QStringLiteral("Contingency")}, {QStringLiteral("TotalAmount"), 2000.0}});
    // A rebate refund dated before the tested days: it must leave the contingency balance at
    // 5,000.
    caseVoucher(3, QStringLiteral("Refund"), 1, "2024-05-01",
        {{QStringLiteral("ProcessName"), QStringLiteral("Rebate")}, {QStringLiteral("TotalAmount"), 400.0}});
    // The 3,000 is on the voucher in every row of the data, but it reduces the balance only when
    // ItemName is "Y".
    caseVoucher(4, QStringLiteral("Close Case"), 1, "2024-05-20",
        {{QStringLiteral("ItemName"), flag}, {QStringLiteral("FormIssuableAmount"), 3000.0}});
    QCOMPARE(GetCaseContingencyDeposit(1), Figure(5000));
    QCOMPARE(GetContingencyBalanceBefore(1, date), before);
    QCOMPARE(GetContingencyBalanceAsOn(1, date), asOn);
}

void tst_CaseFigures::rebates()
{
    newCase(1, "2024-04-01", 50000.0,
        {{QStringLiteral("ContingencyDeposit"), 500.0}, {QStringLiteral("HireCharges"), 2500.0}});
    bookedAtEntry(2500, 500);
    caseVoucher(2, QStringLiteral("Refund"), 1, "2024-05-01",
        {{QStringLiteral("ProcessName"), QStringLiteral("Rebate")}, {QStringLiteral("TotalAmount"), 1000.0}});
    caseVoucher(3, QStringLiteral("Refund"), 1, "2024-05-02",
        {{QStringLiteral("ProcessName"), QStringLiteral("Contingency")}, {QStringLiteral("TotalAmount"), 333.0}});
    caseVoucher(4, QStringLiteral("Close Case"), 1, "2024-05-31",
        {{QStringLiteral("UnitName"), QStringLiteral("Y")}, {QStringLiteral("FormReceivableAmount"), 1500.0}});
    // The rebate refund of 1,000 and the closing's 1,500. The contingency refund of 333 is no
    // rebate.
    QCOMPARE(GetFormReceivable(1), Figure(2500));
    QCOMPARE(GetFormReceivableBetween(1, date("2024-05-01"), date("2024-05-31")), Figure(2500));
    // The period drops the first and the last day, and with them both rebates; the 333 inside it
    // still does not count.
    QCOMPARE(GetFormReceivableBetween(1, date("2024-05-02"), date("2024-05-30")), Figure(0));
    exec(QStringLiteral("UPDATE Voucher SET UnitName = 'N' WHERE VoucherID = 4"));
    // The voucher was changed directly in the table, so its party lines are written again to
    // follow it.
    caseVoucherLines(4);
    QCOMPARE(GetFormReceivable(1), Figure(1000));
}

void tst_CaseFigures::closure()
{
    newCase(1, "2024-04-01", 50000.0);
    QVERIFY(!IsCaseClosed(1));
    caseVoucher(4, QStringLiteral("Close Case"), 1, "2024-05-31", {{QStringLiteral("ItemName"), QStringLiteral("N")}});
    QVERIFY(IsCaseClosed(1));
    QCOMPARE(GetCaseCloseDate(1), date("2024-05-31"));
    // Deleting the closing opens the case again.
    exec(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = 4"));
    // caseVoucher() set this flag on the case when it wrote the closing, so it is set back
    // together with the deletion.
    exec(QStringLiteral("UPDATE Voucher SET Closed = 'N' WHERE VoucherID = 1"));
    QVERIFY(!IsCaseClosed(1));
    QCOMPARE(GetCaseCloseDate(1), ZeroDate());
}

void tst_CaseFigures::databaseErrorGivesEmpty()
{
    newCase(1, "2024-04-01", 50000.0);
    db::close(db::CompanyDatabase);
    // The recorder must exist before the first figure is asked for, since it collects the message
    // boxes these calls raise.
    testing::MessageRecorder boxes;
    QVERIFY(GetCaseBalance(1).isEmpty());
    QVERIFY(GetCaseOverdueBefore(1, date("2024-05-01")).isEmpty());
    QVERIFY(GetUnearnedHireChargesAfter(1, date("2024-05-01")).isEmpty());
    // A failed read gives the same answers as an open case, false and the zero date; just the
    // message box tells the two apart.
    QVERIFY(!IsCaseClosed(1));
    QCOMPARE(GetCaseCloseDate(1), ZeroDate());
    // One box for each of the five calls above.
    QCOMPARE(boxes.shown().size(), 5);
    for (const auto& s : boxes.shown())
        QVERIFY(s.text.endsWith(QStringLiteral("please contact your Program vendor.")));
}

QTEST_MAIN(tst_CaseFigures)
#include "tst_casefigures.moc"
