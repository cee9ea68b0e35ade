// The charges grids of the second receipt window: the builder the lookup
// picks, the empty case terms read as 0, and the worked rows of the two
// further builders.

#include "cases/CaseFixtures.h"
#include "cases/ReceiptChargeGrids.h"
#include "common/TestSupport.h"
#include "platform/Database.h"

#include <QtTest>

using namespace receipts;

namespace {

// The balance is worked out as amount less received, but the arrears are taken as given, so a row
// that chains installments must pass figures that agree, such as 2000 for the third of three
// unpaid installments of 1000.
ChargesInstallment inst(int no, const QDate& due, double amount, double received = 0, double arrears = 0)
{
    ChargesInstallment i;
    i.installmentId = 100 + no;
    i.installmentNo = no;
    i.installmentDate = due;
    i.installmentAmt = amount;
    i.received = received;
    i.balance = amount - received;
    i.arrears = arrears;
    return i;
}

// Rate 2 %, grace 5 days, bounce charge 100, receipt date 20-02-2014.
ChargesTerms terms()
{
    // Filled by position: receipt date, grace days, rate, bounce charge.
    return {QDate(2014, 2, 20), 5, 2, 100};
}

// The cells of the given columns, joined by "|", one text per row.
QStringList pick(const ChargesRows& rows, const QList<int>& columns)
{
    QStringList out;
    for (const QStringList& r : rows) {
        QStringList cells;
        // value() gives an empty text for a column the row lacks, so a short row shows up as an
        // empty cell here; the slots check the row size separately.
        for (int c : columns)
            cells << r.value(c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// The builder slots feed hand-made installments and terms, so they need no company database; only
// emptyTermsReadAsZero opens one, to read through the loaders.
class TestReceiptChargeGrids : public QObject {
    Q_OBJECT
private slots:
    void lookupBuilder_data()
    {
        // The form travels as an int on both sides of the comparison. Only a capital "Y" picks
        // OnArrears; a small "y" falls to ByPeriod like an empty text.
        QTest::addColumn<QString>("billFooter4");
        QTest::addColumn<int>("form");
        QTest::newRow("Y") << "Y" << int(cases::OverdueGridForm::OnArrears);
        QTest::newRow("y") << "y" << int(cases::OverdueGridForm::ByPeriod);
        QTest::newRow("empty") << "" << int(cases::OverdueGridForm::ByPeriod);
    }
    void lookupBuilder()
    {
        QFETCH(QString, billFooter4);
        QFETCH(int, form);
        QCOMPARE(int(ChargesGridFormFor(billFooter4)), form);
    }

    // Columns: 5 B.I.A., 6 Days, 7 Amt Payble, 9 Rcpt Amt., 10 EMI Bal.,
    // 11 Penal, 12 Bounce, 15 Payable.
    void withReceipts_data()
    {
        QTest::addColumn<QList<ChargesInstallment>>("installments");
        QTest::addColumn<QStringList>("expected");
        const ChargesInstallment jan = inst(1, QDate(2014, 1, 1), 1000);
        const ChargesInstallment feb = inst(2, QDate(2014, 2, 1), 1000);
        // Days are those since the due date less the grace: 1 January to 20 February is 50, less 5
        // gives 45. The first row's penal is 2 % of 1000. Its Payable of 1120 is brought into the
        // second row, where penal is 2 % of that 1120, 22.4, and Payable is 2120 + 22.4 + 100.
        QTest::newRow("nothing received") << QList<ChargesInstallment>{jan, feb}
                                          << QStringList{"0|45|1000|0|1000|20|100|1120",
                                                 "1120|14|2120|0|2120|22.4|100|2242.4"};
        // With a part received, the first row shows 0 days and no bounce, and its penal is 2 % of
        // the remaining 500. The 510 is then carried on.
        QTest::newRow("500 received on the first")
            << QList<ChargesInstallment>{inst(1, QDate(2014, 1, 1), 1000, 500), feb}
            << QStringList{"0|0|1000|500|500|10|0|510", "510|14|1510|0|1510|10.2|100|1620.2"};
        // Installment 2 standing first has nothing brought in, so its penal is 0 although it is 14
        // days late; the bounce still applies.
        QTest::newRow("first charged already") << QList<ChargesInstallment>{feb}
                                               << QStringList{"0|14|1000|0|1000|0|100|1100"};
        // An installment due after the receipt date is still listed by this builder, with 0 days
        // and no bounce, but with penal on the 1120 brought in.
        QTest::newRow("not yet due") << QList<ChargesInstallment>{jan, inst(2, QDate(2014, 3, 1), 1000)}
                                     << QStringList{"0|45|1000|0|1000|20|100|1120",
                                            "1120|0|2120|0|2120|22.4|0|2142.4"};
    }
    void withReceipts()
    {
        QFETCH(QList<ChargesInstallment>, installments);
        QFETCH(QStringList, expected);
        const ChargesRows rows = BuildChargesGridWithReceipts(installments, terms());
        QCOMPARE(pick(rows, {5, 6, 7, 9, 10, 11, 12, 15}), expected);
        for (const QStringList& r : rows) {
            // The size is checked first because at() requires a valid index.
            QCOMPARE(r.size(), 16);
            QCOMPARE(r.at(1), QString()); // unticked
            QCOMPARE(r.at(13), QString());
        }
    }

    // Columns: 4 EMI Amt., 5 B.I.A., 6 Days, 7 Penal, 8 Total, 9 Bounce,
    // 12 Payable.
    void onArrears_data()
    {
        QTest::addColumn<QList<ChargesInstallment>>("installments");
        QTest::addColumn<QStringList>("expected");
        // The installment of 1 March falls after the receipt date and gets no row. In the second
        // row 1100 is the arrears of 1000 plus the first bounce, and Total is 1000 + 1100 + 20.
        // Payable is arrears, installment, penal and this row's bounce: 1000 + 1000 + 20 + 100 =
        // 2120.
        QTest::newRow("three due, two listed")
            << QList<ChargesInstallment>{inst(1, QDate(2014, 1, 1), 1000), inst(2, QDate(2014, 2, 1), 1000, 0, 1000),
                   inst(3, QDate(2014, 3, 1), 1000, 0, 2000)}
            << QStringList{"1000|0|45|0|1000|100|1100", "1000|1100|14|20|2120|100|2120"};
        // A receipt of just 1 drops the first installment. The second then starts the grid with
        // its own arrears of 999, with no earlier bounce added, and penal is 2 % of 999.
        QTest::newRow("part paid left out")
            << QList<ChargesInstallment>{inst(1, QDate(2014, 1, 1), 1000, 1), inst(2, QDate(2014, 2, 1), 1000, 0, 999)}
            << QStringList{"1000|999|14|19.98|2018.98|100|2118.98"};
        // Due on the receipt date itself is still listed, but without days or bounce.
        QTest::newRow("due on the receipt date")
            << QList<ChargesInstallment>{inst(1, QDate(2014, 2, 20), 1000)} << QStringList{"1000|0|0|0|1000|0|1000"};
        // The third row brings in 2220, the second row's Payable of 2120 plus 100. Penal is 2 % of
        // 2120, 42.4, and Payable is 2000 + 1000 + 42.4 + 100 = 3142.4, so the extra amounts in
        // B.I.A. reach Total but not Payable.
        QTest::newRow("third row adds the first bounce again")
            << QList<ChargesInstallment>{inst(1, QDate(2013, 12, 1), 1000), inst(2, QDate(2014, 1, 1), 1000, 0, 1000),
                   inst(3, QDate(2014, 2, 1), 1000, 0, 2000)}
            << QStringList{"1000|0|76|0|1000|100|1100", "1000|1100|45|20|2120|100|2120",
                   "1000|2220|14|42.4|3262.4|100|3142.4"};
    }
    void onArrears()
    {
        QFETCH(QList<ChargesInstallment>, installments);
        QFETCH(QStringList, expected);
        const ChargesRows rows = BuildChargesGridOnArrears(installments, terms());
        QCOMPARE(pick(rows, {4, 5, 6, 7, 8, 9, 12}), expected);
        for (const QStringList& r : rows)
            QCOMPARE(r.size(), 13); // "Interest Amt." gets no field
    }

    void setups()
    {
        // The column positions must match the cell positions the builder tests pick, so column 7
        // is checked by caption as well as by count.
        QCOMPARE(ChargesGridWithReceiptsSetup().columns.size(), 16);
        QCOMPARE(ChargesGridWithReceiptsSetup().columns.at(7).caption, QStringLiteral("Amt Payble"));
        QCOMPARE(ChargesGridOnArrearsSetup().columns.size(), 14);
        QCOMPARE(ChargesGridOnArrearsSetup().columns.at(13).caption, QStringLiteral("Interest Amt."));
        QCOMPARE(ChargesGridOnArrearsSetup().editMove, 1);
    }

    void emptyTermsReadAsZero()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        casefix::prepareCompany();
        // The case needs the company prepared above it, and its id is what the updates and loaders
        // below work on.
        const qint64 caseId = cases::SaveNewCase(casefix::fullCase()).voucherId;
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET GraceDays = NULL, OverdueHireMoney = NULL "
                                                     "WHERE VoucherID = ?"),
            {caseId});
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET BillFooter3 = NULL"));
        // Both forms must still build with the terms emptied. On 1 September 2024 the case's June,
        // July and August installments are due, hence 3 rows.
        for (auto form : {cases::OverdueGridForm::ByPeriod, cases::OverdueGridForm::OnArrears})
            QCOMPARE(BuildChargesGridForCase(form, caseId, QDate(2024, 9, 1)).size(), 3);
        const ChargesTerms t = LoadChargesTerms(caseId, QDate(2024, 9, 1));
        QCOMPARE(t.graceDays, 0.0);
        QCOMPARE(t.bounceCharge, 0.0);
        // The loader returns all 12 installments, not just the due ones; nothing has been
        // received, so the first balance is its full 110.
        const QList<ChargesInstallment> all = LoadChargesInstallments(caseId);
        QCOMPARE(all.size(), 12);
        QCOMPARE(all.first().balance, 110.0);
        // Empty terms read as 0, but a case id that does not exist throws instead of giving terms
        // of zeros.
        QVERIFY_THROWS_EXCEPTION(db::SqlError, LoadChargesTerms(0, QDate(2024, 9, 1)));
    }
};

QTEST_MAIN(TestReceiptChargeGrids)
#include "tst_receiptchargegrids.moc"
