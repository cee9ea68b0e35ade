// The scheme's sum sheet: down payment = product value - loan amount; total =
// the ten charges + that down payment, shown "0.00".

#include "cases/SchemeTotals.h"

#include <QtTest>

using namespace cases;

// Runs WorkOutSchemeTotals over a table of sheets and compares its two texts, so the sums and
// their rounding are both pinned. Qt Test pairs totals_data with totals by name and calls totals
// once for each row.
class TestSchemeTotals : public QObject {
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
};

void TestSchemeTotals::totals_data()
{
    QTest::addColumn<double>("productValue");
    QTest::addColumn<double>("loanAmount");
    QTest::addColumn<double>("eachCharge");
    QTest::addColumn<QString>("duePayment");
    QTest::addColumn<QString>("total");
    QTest::newRow("no charges") << 500000.0 << 400000.0 << 0.0 << "100000.00" << "100000.00";
    // Ten charges of 10 add 100 to 100000; one left out would show 100090.00, one added twice
    // 100110.00.
    QTest::newRow("every charge counts once") << 500000.0 << 400000.0 << 10.0 << "100000.00" << "100100.00";
    // The down payment is 100000 - 120000 = -20000, not cut off at zero; ten charges of 1000 then
    // bring the total to -10000.
    QTest::newRow("loan above value: negative down payment lowers the total")
        << 100000.0 << 120000.0 << 1000.0 << "-20000.00" << "-10000.00";
    QTest::newRow("empty sheet") << 0.0 << 0.0 << 0.0 << "0.00" << "0.00";
    QTest::newRow("fractions shown to two places") << 1000.005 << 0.0 << 0.0 << "1000.01" << "1000.01";
}

void TestSchemeTotals::totals()
{
    QFETCH(double, productValue);
    QFETCH(double, loanAmount);
    QFETCH(double, eachCharge);
    SchemeFigures f;
    f.productValue = productValue;
    f.loanAmount = loanAmount;
    f.tempNo = f.insurance = f.processingFees = f.steepniFees = f.rc = f.coating = f.alloyWheels =
        f.extendedWarranty = f.advanceEMI = f.securityDeposits = eachCharge;
    const SchemeTotals t = WorkOutSchemeTotals(f);
    QTEST(t.duePaymentText(), "duePayment");
    QTEST(t.totalText(), "total");
}

QTEST_GUILESS_MAIN(TestSchemeTotals)
#include "tst_schemetotals.moc"
