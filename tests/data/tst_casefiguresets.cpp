// The case figures in set form against the single figures: every case of one
// small book (new and old cases, differences on both sides, Null amounts,
// refunds, rebates, closures with and without a date, a hirer without an
// account row), on several dates and periods, including reversed ones.

#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "data/Balances.h"
#include "data/CaseFigureSets.h"
#include "data/CaseFigures.h"
#include "data/FigureSupport.h"
#include "data/RowSum.h"
#include "platform/Database.h"

#include <QtTest>
#include <memory>

using namespace fixture;

namespace {

// The account's name is looked up here, so its row has to be stored first. fillBook() opens 501
// and 502 before the cases; 599, the account of case 4, is never opened.
void caseRow(qint64 id, const char* type, const char* isoDate, qint64 account, const QVariantMap& more)
{
    QVariantMap m = more;
    m.insert(QStringLiteral("AccountID"), account);
    m.insert(QStringLiteral("CaseNo"), QString::number(id));
    m.insert(QStringLiteral("AccountName"), db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {account}));
    voucher(id, QString::fromLatin1(type), isoDate, m);
    // A new case here books its hire charges at receipt; an old case has them booked.
    insert(QStringLiteral("CaseHireChargesBasis"),
        {{QStringLiteral("VoucherID"), id},
            {QStringLiteral("AtReceipt"), qstrcmp(type, "New Case") == 0 ? QStringLiteral("Y") : QStringLiteral("N")}});
}

// Writes the voucher and its party lines and nothing more: a closing leaves the case unmarked and
// records no closing balance, and a receipt takes no installment. fillBook() declares these
// departures from the usual rows.
void caseVoucher(qint64 id, const char* type, qint64 caseId, const char* isoDate, const QVariantMap& more)
{
    QVariantMap m = more;
    m.insert(QStringLiteral("CaseID"), caseId);
    voucher(id, QString::fromLatin1(type), isoDate, m);
    caseVoucherLines(id);
}

// Builds the one book that all tests of the class read. The declared breaches name vouchers and
// cases by id, so a change to the rows below may need a change to that list.
void fillBook(const testing::TempCompany& company)
{
    // The set figures must equal the single ones on every row they may meet,
    // those the program never writes included.
    testing::breaksOnPurpose(company,
        {testing::voucherRow(booksaudit::Rule::MasterNamed, 4),
        testing::voucherRow(booksaudit::Rule::Date, 301),
        testing::voucherRow(booksaudit::Rule::CaseVoucherDate, 301),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 101),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 102),
        testing::voucherRow(booksaudit::Rule::ReceiptRows, 201),
        testing::voucherRow(booksaudit::Rule::Closure, 1),
        testing::voucherRow(booksaudit::Rule::Closure, 5),
        testing::voucherRow(booksaudit::Rule::Closure, 3),
        testing::voucherRow(booksaudit::Rule::OldCaseBalance, 3),
        testing::caseRow(booksaudit::Rule::ClosedCase, 1),
        testing::caseRow(booksaudit::Rule::ClosedCase, 3),
        testing::caseRow(booksaudit::Rule::ClosedCase, 5),
        testing::caseRow(booksaudit::Rule::DepositInDebit, 1)},
        QStringLiteral("a hirer without an account row, receipts by their totals alone, closures without a date, "
                       "unmarked, twice or without the case balance they closed at, a deposit refunded that no "
                       "entry booked, and old cases whose schedules differ from their balances"));
    // Opening balances on opposite sides, so that both a debit and a credit start are covered.
    // Cases 1 and 3 share account 501; cases 2 and 5 share 502.
    account(501, 16, 1000.0, QStringLiteral("D"));
    account(502, 16, 250.0, QStringLiteral("C"));
    bookedLine(900, "2024-03-31", 501, "D", 12000.0);
    bookedLine(901, "2024-04-10", 501, "C", 3000.0);
    bookedLine(902, "2024-05-20", 502, "D", 700.0);
    bookedLine(903, "2024-06-30", 501, "C", 500.0);

    // 1: a new case with receipts, a rebate refund and a closure with rebate
    // and contingency refunded.
    caseRow(1, "New Case", "2024-03-31", 501,
        {{"AgreedValue", 12000.0}, {"HireCharges", 2000.0}, {"ContingencyDeposit", 600.0}});
    // Four installments due on the 30th of April to July. They add up to the voucher's amounts: 4
    // x 3,000 = 12,000 and 4 x 500 = 2,000. The date pattern has room for a one-digit month.
    for (int i = 0; i < 4; ++i)
        installment(11 + i, 1, QStringLiteral("2024-0%1-30").arg(4 + i).toLatin1().constData(), 3000.0, 500.0);
    caseVoucher(101, "Installment Receipt", 1, "2024-04-30", {{"TotalAmount", 3000.0}});
    caseVoucher(102, "Installment Receipt", 1, "2024-06-01", {{"TotalAmount", 2500.0}});
    caseVoucher(103, "Refund", 1, "2024-05-15", {{"ProcessName", "Rebate"}, {"TotalAmount", 100.0}});
    caseVoucher(104, "Refund", 1, "2024-05-16", {{"ProcessName", "Contingency"}, {"TotalAmount", 50.0}});
    // With the refund of 50 and the closing's 550 the deposit of 600 is used up exactly. The
    // rebates add up to 100 + 300 = 400.
    caseVoucher(105, "Close Case", 1, "2024-06-15",
        {{"UnitName", "Y"}, {"FormReceivableAmount", 300.0}, {"ItemName", "Y"}, {"FormIssuableAmount", 550.0}});
    // 2: an old case with a debit difference; its installments carry the
    // hire charges.
    caseRow(2, "Old Case", "2024-04-15", 502,
        {{"CaseBalance", 5000.0}, {"DifferenceDC", "D"}, {"DifferenceAmt", 200.0}, {"ContingencyDeposit", 0.0}});
    installment(21, 2, "2024-05-15", 2500.0, 300.0, QStringLiteral("Old Case"));
    installment(22, 2, "2024-06-15", 2500.0, 300.0, QStringLiteral("Old Case"));
    // The receipt falls on the due date of installment 21, and that day is also in kDates, so a
    // bound that is off by one day shows up here.
    caseVoucher(201, "Installment Receipt", 2, "2024-05-15", {{"TotalAmount", 2500.0}});
    // 3: an old case with a credit difference, closed without a date.
    caseRow(3, "Old Case", "2024-01-10", 501, {{"CaseBalance", 3000.0}, {"DifferenceDC", "C"}, {"DifferenceAmt", 150.0}});
    // The schedule holds half of the case balance of 3,000, one of the declared departures.
    installment(31, 3, "2024-04-10", 1500.0, 200.0, QStringLiteral("Old Case"));
    // A null date pointer stores the closing without a date. The case must still count as closed.
    caseVoucher(301, "Close Case", 3, nullptr, {{"UnitName", "N"}});
    // 4: Null amounts: a Null agreed value, a Null installment, a Null
    // receipt and a Null deposit; its hirer has no account row.
    caseRow(4, "New Case", "2024-05-01", 599, {{"AgreedValue", QVariant()}, {"HireCharges", QVariant()}});
    // Amount and hire charges are both Null, beside a second installment with ordinary amounts, so
    // a sum that reaches this row meets a Null and a number together.
    installment(41, 4, "2024-05-31", QVariant(), QVariant());
    installment(42, 4, "2024-06-30", 900.0, 100.0);
    caseVoucher(401, "Installment Receipt", 4, "2024-06-01", {{"TotalAmount", QVariant()}});
    // 5: a case starting after the periods, two closures (the first counts).
    caseRow(5, "New Case", "2024-08-01", 502, {{"AgreedValue", 4000.0}, {"HireCharges", 400.0}, {"ContingencyDeposit", 80.0}});
    // Everything about this case lies after June, so within kDates only 31 December reaches it,
    // and within kPeriods only the whole year.
    installment(51, 5, "2024-09-01", 4000.0, 400.0);
    caseVoucher(501, "Close Case", 5, "2024-09-10", {{"UnitName", "Y"}, {"FormReceivableAmount", 40.0}});
    caseVoucher(502, "Close Case", 5, "2024-09-20", {{"UnitName", "Y"}, {"FormReceivableAmount", 10.0}});
}

// The first date precedes every case and the last follows every dated row. Those between coincide
// with stored rows: case 2 opens on 15 April, a receipt and a rebate refund fall on 15 May, and
// case 1 closes on 15 June. There the figures before a date and as on it can differ.
const QList<QDate> kDates{QDate(2024, 1, 1), QDate(2024, 4, 15), QDate(2024, 5, 15), QDate(2024, 6, 15),
    QDate(2024, 12, 31)};
// A quarter, a single day on which case 2 opens, the quarter with its ends swapped, and the whole
// year.
const QList<QPair<QDate, QDate>> kPeriods{{QDate(2024, 4, 1), QDate(2024, 6, 30)},
    {QDate(2024, 4, 15), QDate(2024, 4, 15)}, {QDate(2024, 6, 30), QDate(2024, 4, 1)},
    {QDate(2024, 1, 1), QDate(2024, 12, 31)}};

} // namespace

// No amounts are expected by hand for the cases: the single figures serve as the reference, and
// the set forms must return the same for each case. init() rebuilds the book before each test and
// reads the list of cases from it, and the tests loop over that list. The row sums at the end work
// on amounts of their own.
class tst_CaseFigureSets : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>(testing::BooksYear{QDate(2024, 1, 1), QDate(2024, 12, 31), {}});
        fillBook(*m_company);
        // Must follow fillBook(), as the cases are read from the stored rows.
        m_cases = figures::EveryCase();
    }
    void cleanup() { m_company.reset(); }

    // Guards the other tests, whose loops would compare nothing and pass if the list came back
    // empty. Case 4 belongs to the five although its hirer has no account row.
    void everyCaseIsFound() { QCOMPARE(m_cases.size(), 5); }

    void datedFiguresEqualTheSingleOnes()
    {
        using Single = Figure (*)(qint64, const QDate&);
        using Set = figures::CaseFigures (*)(const figures::CaseDates&);
        // The function pointer types let one loop run all the pairs. The name appears only in the
        // failure message.
        const QList<std::tuple<const char*, Single, Set>> pairs{
            {"CaseBalanceBefore", GetCaseBalanceBefore, figures::CaseBalanceBeforeSet},
            {"CaseBalanceAsOn", GetCaseBalanceAsOn, figures::CaseBalanceAsOnSet},
            {"CaseOverdueBefore", GetCaseOverdueBefore, figures::CaseOverdueBeforeSet},
            {"ContingencyBalanceBefore", GetContingencyBalanceBefore, figures::ContingencyBalanceBeforeSet},
            {"ContingencyBalanceAsOn", GetContingencyBalanceAsOn, figures::ContingencyBalanceAsOnSet},
            {"UnearnedHireChargesAfter", GetUnearnedHireChargesAfter, figures::UnearnedHireChargesAfterSet},
        };
        for (const auto& [name, single, set] : pairs)
            for (const QDate& date : kDates) {
                // Each case on its own date, too: the dates rotate over the cases.
                figures::CaseDates own;
                // With 15 April as the date, the first case gets 15 April, the second 15 May and
                // the fifth, by the remainder, 1 January. Over the five dates each case thus meets
                // each date once.
                for (int i = 0; i < m_cases.size(); ++i)
                    own.insert(m_cases.at(i), kDates.at((kDates.indexOf(date) + i) % kDates.size()));
                // First one date for all cases, then a different one for each. The second form
                // would show a set that applies one case's date to another.
                for (const figures::CaseDates& dates : {figures::OnDate(m_cases, date), own}) {
                    const figures::CaseFigures got = set(dates);
                    // value() gives a default for an absent key, so a case missing from the result
                    // is caught by the count.
                    QCOMPARE(got.size(), m_cases.size());
                    for (qint64 k : m_cases)
                        QVERIFY2(got.value(k) == single(k, dates.value(k)),
                            qPrintable(QStringLiteral("%1 case %2 on %3: %4 vs %5")
                                           .arg(QLatin1String(name))
                                           .arg(k)
                                           .arg(dates.value(k).toString(Qt::ISODate), got.value(k).toString(),
                                               single(k, dates.value(k)).toString())));
                }
            }
    }

    void periodFiguresEqualTheSingleOnes()
    {
        using Single = Figure (*)(qint64, const QDate&, const QDate&);
        using Set = figures::CaseFigures (*)(const figures::CasePeriods&);
        const QList<std::tuple<const char*, Single, Set>> pairs{
            {"InstallmentsDueBetween", GetInstallmentsDueBetween, figures::InstallmentsDueBetweenSet},
            {"InstallmentReceiptsBetween", GetInstallmentReceiptsBetween, figures::InstallmentReceiptsBetweenSet},
            {"HireChargesOpenedBetween", GetHireChargesOpenedBetween, figures::HireChargesOpenedBetweenSet},
            {"HireChargesDueBetween", GetHireChargesDueBetween, figures::HireChargesDueBetweenSet},
            {"FormReceivableBetween", GetFormReceivableBetween, figures::FormReceivableBetweenSet},
        };
        for (const auto& [name, single, set] : pairs)
            for (const auto& period : kPeriods) {
                // For the reversed period there is no expected amount either; the set form just
                // has to treat it as the single figure does.
                const figures::CaseFigures got = set(figures::OverPeriod(m_cases, period.first, period.second));
                for (qint64 k : m_cases)
                    QVERIFY2(got.value(k) == single(k, period.first, period.second),
                        qPrintable(QStringLiteral("%1 case %2 from %3: %4")
                                       .arg(QLatin1String(name))
                                       .arg(k)
                                       .arg(period.first.toString(Qt::ISODate), got.value(k).toString())));
            }
    }

    // Both figures of a period read at once: before each case's from-date and
    // as on its to-date, each case on its own period (reversed ones too).
    void figuresAroundAPeriodEqualTheSingleOnes()
    {
        using Single = Figure (*)(qint64, const QDate&);
        using Pair = figures::CaseFigurePair (*)(const figures::CasePeriods&);
        // This list has the same name as the namespace. The qualified names still work, because a
        // name before :: is looked up among namespaces and types only.
        const QList<std::tuple<const char*, Single, Single, Pair>> figures{
            {"CaseBalance", GetCaseBalanceBefore, GetCaseBalanceAsOn, figures::CaseBalanceBeforeAndAsOnSet},
            {"ContingencyBalance", GetContingencyBalanceBefore, GetContingencyBalanceAsOn,
                figures::ContingencyBalanceBeforeAndAsOnSet},
        };
        // Periods that start and end on the days of stored rows, too.
        const QList<QPair<QDate, QDate>> periods = kPeriods
            + QList<QPair<QDate, QDate>>{{QDate(2024, 5, 16), QDate(2024, 6, 15)},
                {QDate(2024, 4, 30), QDate(2024, 5, 15)}, {QDate(2024, 3, 31), QDate(2024, 4, 10)}};
        // There are seven periods, and the shift moves each case on by one each round, so every
        // case is tried with every period, while in any one round no two cases share one.
        for (int shift = 0; shift < periods.size(); ++shift) {
            figures::CasePeriods own;
            for (int i = 0; i < m_cases.size(); ++i) {
                const auto& p = periods.at((shift + i) % periods.size());
                own.insert(m_cases.at(i), {p.first, p.second});
            }
            for (const auto& [name, before, asOn, pair] : figures) {
                const figures::CaseFigurePair got = pair(own);
                QCOMPARE(got.before.size(), m_cases.size());
                QCOMPARE(got.asOn.size(), m_cases.size());
                for (qint64 k : m_cases) {
                    const figures::CasePeriod p = own.value(k);
                    // The two halves use different ends of the period: before its start, as on its
                    // end. For a period from 30 June to 1 April that means before 30 June and as
                    // on 1 April.
                    QVERIFY2(got.before.value(k) == before(k, p.from) && got.asOn.value(k) == asOn(k, p.to),
                        qPrintable(QStringLiteral("%1 case %2 from %3 to %4: %5, %6")
                                       .arg(QLatin1String(name))
                                       .arg(k)
                                       .arg(p.from.toString(Qt::ISODate), p.to.toString(Qt::ISODate),
                                           got.before.value(k).toString(), got.asOn.value(k).toString())));
                }
            }
            const figures::CaseFigurePair hirer = figures::HirerBalanceBeforeAndAsOnSet(own);
            // Maps each case to its hirer's account. Cases 1 and 3 share account 501 but have
            // different periods in a round, so the set must keep two results for one account
            // apart. Case 4 is left out, having no account to compare with.
            const QHash<qint64, qint64> account{{1, 501}, {2, 502}, {3, 501}, {5, 502}};
            for (auto it = account.cbegin(); it != account.cend(); ++it) {
                const figures::CasePeriod p = own.value(it.key());
                QCOMPARE(hirer.before.value(it.key()), GetAccountBalanceBefore(it.value(), p.from));
                QCOMPARE(hirer.asOn.value(it.key()), GetAccountBalanceAsOn(it.value(), p.to));
            }
            // Without an account row the figure is empty on both sides, not 0.
            QVERIFY(hirer.before.value(4).isEmpty());
            QVERIFY(hirer.asOn.value(4).isEmpty());
        }
    }

    void undatedFiguresEqualTheSingleOnes()
    {
        const figures::CaseFigures balance = figures::CaseBalanceSet(m_cases);
        const figures::CaseFigures rebates = figures::FormReceivableSet(m_cases);
        const QHash<qint64, QDate> closed = figures::CaseCloseDates(m_cases);
        for (qint64 k : m_cases) {
            QCOMPARE(balance.value(k), GetCaseBalance(k));
            QCOMPARE(rebates.value(k), GetFormReceivable(k));
            // The hash holds closed cases only, so the presence of the key is the answer. Case 3
            // must be in it despite its missing date.
            QCOMPARE(closed.contains(k), IsCaseClosed(k));
            // Case 3 is closed without a date, and the zero date is expected for it directly
            // instead of through GetCaseCloseDate().
            if (closed.contains(k))
                QCOMPARE(closed.value(k), k == 3 ? ZeroDate() : GetCaseCloseDate(k));
        }
        // Case 5 has closings on 10 and 20 September, and the earlier one gives the date. It is
        // stated here as a fixed value, so the check does not rest on the single figure alone.
        QCOMPARE(closed.value(5), QDate(2024, 9, 10));
    }

    void hirerBalancesEqualTheAccountBalances()
    {
        for (const QDate& date : kDates) {
            const figures::CaseFigures before = figures::HirerBalanceBeforeSet(figures::OnDate(m_cases, date));
            const figures::CaseFigures asOn = figures::HirerBalanceAsOnSet(figures::OnDate(m_cases, date));
            // Cases that share an account must show the same balance here, as they are all asked
            // for the same date.
            const QHash<qint64, qint64> hirer{{1, 501}, {2, 502}, {3, 501}, {5, 502}};
            for (auto it = hirer.cbegin(); it != hirer.cend(); ++it) {
                QCOMPARE(before.value(it.key()), GetAccountBalanceBefore(it.value(), date));
                QCOMPARE(asOn.value(it.key()), GetAccountBalanceAsOn(it.value(), date));
            }
            // No account row: empty, where the single figure shows its box.
            QVERIFY(before.value(4).isEmpty());
        }
    }

    // The one-figure sum (sumRows, numberSum) and the in-memory one of the
    // set forms (RowSum) add in whole paise and agree, at 10^10 too; a
    // fraction of a paisa an older row holds is kept.
    void rowSumsAreInWholePaise_data()
    {
        QTest::addColumn<QVariantList>("amounts");
        QTest::addColumn<QString>("total"); // empty: Null
        // 3,287 x 1,234.10 = 4,056,486.70, on top of 20,000,000,000. Adding so many inexact
        // doubles to a large one could let the error grow into the printed decimals.
        QVariantList large{20000000000.00};
        for (int i = 0; i < 3287; ++i)
            large << 1234.10;
        QTest::newRow("10^10 and 3,287 rows of 1,234.10") << large << "20004056486.7000";
        QTest::newRow("inexact in binary") << QVariantList{1234.10, 2345.20} << "3579.3000";
        QTest::newRow("a fraction of a paisa") << QVariantList{878.004} << "878.0040";
        QTest::newRow("a fraction beside whole paise") << QVariantList{1234.10, 0.004, 2345.20} << "3579.3040";
        // One Null row makes the total Null, unlike SUM in SQL, which passes over Nulls. The row
        // below differs from SUM as well: no rows give 0 and not Null.
        QTest::newRow("a Null row") << QVariantList{1234.10, QVariant(QMetaType::fromType<double>())} << "";
        QTest::newRow("no row") << QVariantList{} << "0.0000";
    }
    void rowSumsAreInWholePaise()
    {
        QFETCH(QVariantList, amounts);
        QFETCH(QString, total);
        // A temporary table is visible only on the connection that made it, so the inserts and the
        // sums all go through CompanyDatabase.
        db::exec(db::CompanyDatabase, QStringLiteral("CREATE TEMP TABLE SumRows (Amount REAL)"));
        figures::RowSum inMemory;
        for (const QVariant& a : amounts) {
            db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO temp.SumRows (Amount) VALUES (?)"), {a});
            inMemory.add(a.isNull(), a.toDouble());
        }
        // Four decimals keep a fraction of a paisa visible, and the empty text keeps Null apart
        // from "0.0000".
        const auto text = [](const Figure& f) { return f.isNull() ? QString() : QString::number(f.value(), 'f', 4); };
        const Figure single = figures::sumRows(QStringLiteral("Amount"), QStringLiteral("FROM temp.SumRows"), {});
        QCOMPARE(text(single), total);
        QCOMPARE(text(inMemory.figure()), total);
        // The texts agree to four decimals; this compares the two figures themselves.
        QVERIFY(inMemory.figure() == single);
        // numberSum() gives a plain number, which has no way to say Null, so the Null row is left
        // out.
        if (!total.isEmpty())
            QCOMPARE(QString::number(
                         figures::numberSum(QStringLiteral("Amount"), QStringLiteral("FROM temp.SumRows"), {}), 'f', 4),
                total);
        db::exec(db::CompanyDatabase, QStringLiteral("DROP TABLE temp.SumRows"));
    }

private:
    std::unique_ptr<testing::TempCompany> m_company;
    // Filled anew by init(). The position of a case in the list decides which date or period it
    // gets in the rotations, while the comparisons go by its id.
    QList<qint64> m_cases;
};

QTEST_MAIN(tst_CaseFigureSets)
#include "tst_casefiguresets.moc"
