// The set forms of the installment figures against the single figures, for
// every installment of a company with partial, full, excess, late and
// other-session receipts, a Null amount, a closed case and charges.
#include "../reports/cases/InstallmentDuesFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/CaseFigures.h"
#include "data/InstallmentFigures.h"
#include "data/InstallmentSets.h"

#include <QSqlQuery>
#include <QtTest>

using namespace installmentsets;

// Every test starts from the same rows: init() builds the company and its fixtures anew and
// cleanup() drops them, so the receipt one test adds never reaches another.
class tst_InstallmentSets : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        instdues::write();
        // This installment drives the Null branch of setRowsEqualTheSingleFigures(), where the set
        // form gives a Null balance and the single form throws.
        instdues::inst(17, 1, 7, "2024-11-01", QVariant()); // a Null amount
        instdues::receipt(56, "206", 2, 23, "2024-07-01", 0.004);
        // The set figures must equal the single ones on every row they may
        // meet, those the program never writes included.
        testing::breaksOnPurpose(*m_company,
            {testing::voucherRow(booksaudit::Rule::MasterNamed, 4),
            testing::voucherRow(booksaudit::Rule::WholePaise, 56),
            testing::caseRow(booksaudit::Rule::InstallmentOverTaken, 1),
            testing::voucherRow(booksaudit::Rule::WholePaise, 1),
            testing::voucherRow(booksaudit::Rule::ReceiptInstallment, 53),
            testing::voucherRow(booksaudit::Rule::ReceiptInstallment, 50)},
            QStringLiteral("a party without its account row, a receipt after the books, amounts below a paisa, "
                           "an installment received beyond its amount (by a row taking more than it had "
                           "outstanding) and two expense vouchers charging one installment, each met by the set "
                           "figures"));
    }
    void cleanup() { m_company.reset(); }

    void setRowsEqualTheSingleFigures();
    void nullReceiptMakesTheBalanceNull();
    void chargeColumnIsChecked();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_InstallmentSets::setRowsEqualTheSingleFigures()
{
    QString charges;
    // Each charge expression brings its own leading comma, which is why %3 follows %2 in the
    // SELECT below without one.
    for (const QString& c : InstallmentChargeColumns())
        charges += QStringLiteral(", ") + ExpenseChargeSql(QStringLiteral("i.VoucherID"), QStringLiteral("i.InstallmentID"), c);
    const QString from = QStringLiteral("FROM Installments i WHERE i.InstallmentID > ?");
    // The loop reads by position: 0 to 2 are the keys and amount, 3 received, 4 closed, 5 to 8 the
    // charges and 9 the owed flag. Adding or moving a column shifts those numbers.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT i.VoucherID, i.InstallmentID, i.InstallmentAmt, %1, %2%3, %4 ")
                .arg(ReceivedSql(QStringLiteral("i.VoucherID"), QStringLiteral("i.InstallmentID")),
                    ClosedSql(QStringLiteral("i.VoucherID")), charges,
                    OwedSql(QStringLiteral("i.InstallmentAmt"), QStringLiteral("i.VoucherID"), QStringLiteral("i.InstallmentID")))
            + from,
        {0});
    // Read once for all installments. A key missing from the hash gives a null QString, which
    // compares equal to an empty text.
    const QHash<InstallmentKey, QString> refs = ReceiptRefs();
    int rows = 0;
    while (q.next()) {
        ++rows;
        const qint64 caseId = q.value(0).toLongLong();
        const qint64 id = q.value(1).toLongLong();
        const Figure balance = Balance(q.value(2), q.value(3));
        if (q.value(2).isNull()) {
            QVERIFY(balance.isNull());
            QVERIFY_THROWS_EXCEPTION(std::exception, GetInstallmentBalance(caseId, id));
        } else {
            QCOMPARE(balance, Figure(GetInstallmentBalance(caseId, id)));
        }
        QCOMPARE(q.value(4).toBool(), IsCaseClosed(caseId));
        // Owed means a balance strictly above zero. A Null flag from SQL reads as false here,
        // matching a Null balance, which is not positive.
        QCOMPARE(q.value(9).toBool(), balance.isPositive());
        // Charge c sits at column 5 + c, so c = 3 reads column 8. A fifth name in
        // InstallmentChargeColumns() would push the owed flag from 9 to 10.
        for (int c = 0; c < 4; ++c)
            QCOMPARE(Figure::fromVariant(q.value(5 + c)),
                GetInstallmentExpenseCharge(caseId, id, InstallmentChargeColumns().at(c)));
        QCOMPARE(refs.value({caseId, id}), GetInstallmentReceiptRefs(caseId, id));
    }
    // Without this count an empty result would pass, since the loop would compare nothing. A new
    // fixture installment changes the number.
    QCOMPARE(rows, 13);
    // A literal value catches a mistake that both forms share. The separator follows every entry,
    // the last one included.
    QCOMPARE(refs.value({1, 11}), QStringLiteral("03-05/201, 20-05/202, "));
}

void tst_InstallmentSets::nullReceiptMakesTheBalanceNull()
{
    // A receipt row of no amount, as older files hold, copies nothing of its
    // installment (the ReceiptInstallment rule is waived above).
    fixture::insert(QStringLiteral("Receipt"),
        {{QStringLiteral("VoucherID"), 50}, {QStringLiteral("CaseID"), 1}, {QStringLiteral("InstallmentID"), 14},
            {QStringLiteral("Date"), QStringLiteral("2024-08-02")}});
    const QVariant received = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT ") + ReceivedSql(QStringLiteral("i.VoucherID"), QStringLiteral("i.InstallmentID"))
            + QStringLiteral(" FROM Installments i WHERE i.InstallmentID = 14"));
    // The missing amount must stay Null. Taken as 0, it would give a balance of 1000 - 0 = 1000
    // and show the installment as wholly owed.
    QVERIFY(received.isNull());
    QVERIFY(Balance(1000.0, received).isNull());
    QVERIFY(!Balance(1000.0, received).isPositive());
}

void tst_InstallmentSets::chargeColumnIsChecked()
{
    // A column name cannot be bound as a parameter, so it becomes part of the SQL text. Nothing is
    // executed here: the exception has to come from building the expression.
    QVERIFY_THROWS_EXCEPTION(std::exception,
        ExpenseChargeSql(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("TotalAmount); DROP TABLE Voucher;--")));
}

QTEST_MAIN(tst_InstallmentSets)
#include "tst_installmentsets.moc"
