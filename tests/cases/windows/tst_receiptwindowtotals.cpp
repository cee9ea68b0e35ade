// The totals row under the overdue-charge grid of the receipt windows that
// show one: every amount grouped as the window's other amounts, the ledger
// balance the party's as the case lookup reads it, the net receivable that
// balance with the expenses added.

#include "ReceiptWindowFixtures.h"
#include "cases/windows/frmInstallmentReceipt.h"
#include "cases/windows/frmInstallmentReceiptWithInterest.h"
#include "platform/Rounding.h"

#include <QRegularExpression>

using namespace wfix;
using namespace rwfix;

namespace {

double amountOf(const QLineEdit* box)
{
    return QString(box->text()).remove(QLatin1Char(',')).toDouble();
}

} // namespace

class TestReceiptWindowTotals : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<ReceiptCompany>();
        // The article the fixture's case names.
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Article (ArticleName) SELECT 'Tractor' WHERE NOT "
                                                     "EXISTS (SELECT 1 FROM Article WHERE ArticleName = 'Tractor')"));
    }
    void cleanup() { m_company.reset(); }

    // Either window, either grid the options choose (BillFooter4 'Y': on
    // arrears, else by period).
    void totalsGrouped_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("onArrears");
        for (const char* window : {"frmInstallmentReceipt", "frmInstallmentReceiptWithInterest"})
            for (const char* onArrears : {"N", "Y"})
                QTest::addRow("%s, BillFooter4 %s", window, onArrears)
                    << QString::fromLatin1(window) << QString::fromLatin1(onArrears);
    }
    void totalsGrouped()
    {
        QFETCH(QString, window);
        QFETCH(QString, onArrears);
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET ItemValuationPrice = 'Y', BillFooter4 = ?"),
            {onArrears});
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w = openWindow(window);
        QVERIFY(activate(w));
        const QDate date(2024, 9, 1);
        enterCase(w, QStringLiteral("12A"), date);
        QVERIFY(child<QWidget>(w, "fraGrid")->isVisible());

        const QRegularExpression grouped(QStringLiteral("^-?\\d{1,3}(,\\d{3})*\\.\\d{2}$"));
        for (const char* name : {"txtBalance", "txtV1", "txtV2", "txtV3", "txtNetAmt"}) {
            const QString text = child<QLineEdit>(w, name)->text();
            QVERIFY2(grouped.match(text).hasMatch(), qPrintable(QString::fromLatin1(name) + QStringLiteral(": ") + text));
        }
        const receipts::CaseBalances b = receipts::ReadCaseBalances(m_company->caseId, casefix::kParty, date);
        const double balance = rounding::roundHalfEven(b.ledgerBalance.value(), 2);
        QVERIFY(std::fabs(balance) >= 1000);
        QCOMPARE(child<QLineEdit>(w, "txtBalance")->text(), rounding::formatGrouped(balance));
        QCOMPARE(child<QLineEdit>(w, "txtNetAmt")->text(),
            rounding::formatGrouped(balance + amountOf(child<QLineEdit>(w, "txtV2"))));
        QVERIFY(boxes.shown().isEmpty());
    }

private:
    std::unique_ptr<ReceiptCompany> m_company;
};

QTEST_MAIN(TestReceiptWindowTotals)
#include "tst_receiptwindowtotals.moc"
