// The post-dated cheque list: the period's ends, the three searches with
// quotes and wildcards, rows without names, the amount and total, and the
// cells of the export.

#include "DuesFixtures.h"
#include "common/TestSupport.h"

#include "reports/cases/PdcList.h"

#include <QtTest>

using namespace pdc;

namespace {

constexpr qint64 kRam = 7001;
constexpr qint64 kObrien = 7002;

void fillBook()
{
    using namespace duesfix;
    account(kRam, QStringLiteral("Ram Lal"), QStringLiteral("0161-1"), QVariant(), QStringLiteral("Ludhiana"));
    account(kObrien, QStringLiteral("O'Brien"), QVariant(), QVariant(), QVariant());
    Case a{101, QStringLiteral("New Case"), QStringLiteral("2024-01-15"), QStringLiteral("A1"), kRam, QStringLiteral("Ram Lal")};
    a.installmentRest = 1250;
    addCase(a);
    // An old case with nothing left to pay: its balance 0, as its empty schedule holds.
    Case b{102, QStringLiteral("Old Case"), QStringLiteral("2024-01-15"), QStringLiteral("B2"), kObrien, QStringLiteral("O'Brien"), 0};
    b.installmentRest = 999.5;
    addCase(b);
    cheque(101, QStringLiteral("A1"), kRam, QStringLiteral("Ram Lal"), QStringLiteral("110"), "2024-03-31");
    cheque(101, QStringLiteral("A1"), kRam, QStringLiteral("Ram Lal"), QStringLiteral("112"), "2024-06-30");
    cheque(101, QStringLiteral("A1"), kRam, QStringLiteral("Ram Lal"), QStringLiteral("111"), "2024-04-01");
    cheque(101, QStringLiteral("A1"), kRam, QStringLiteral("Ram Lal"), QStringLiteral("113"), "2024-07-01");
    cheque(102, QStringLiteral("B2"), kObrien, QStringLiteral("O'Brien"), QStringLiteral("2'1"), "2024-05-05", "Old Case");
    // Never listed: no party name, no case number, no cheque number, no
    // date, another type.
    cheque(102, QStringLiteral("B2"), kObrien, QVariant(), QStringLiteral("301"), "2024-05-06");
    cheque(102, QVariant(), kObrien, QStringLiteral("O'Brien"), QStringLiteral("302"), "2024-05-07");
    cheque(102, QStringLiteral("B2"), kObrien, QStringLiteral("O'Brien"), QVariant(), "2024-05-08");
    cheque(102, QStringLiteral("B2"), kObrien, QStringLiteral("O'Brien"), QStringLiteral("303"), "");
    cheque(102, QStringLiteral("B2"), kObrien, QStringLiteral("O'Brien"), QStringLiteral("304"), "2024-05-09", "Receipt");
}

QStringList chequeNumbers(const QList<PdcLine>& lines)
{
    QStringList out;
    for (const PdcLine& l : lines)
        out << l.cells.at(5);
    return out;
}

} // namespace

class tst_PdcList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void searches_data();
    void searches();
    void linesAndTotal();
    void inexactAmountsGrouped();
    void exportCells();

private:
    testing::TempCompany* m_company = nullptr;
};

void tst_PdcList::init()
{
    m_company = new testing::TempCompany;
    casefix::prepareCompany();
    fillBook();
}

void tst_PdcList::cleanup()
{
    delete m_company;
    m_company = nullptr;
}

void tst_PdcList::searches_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("caseNo");
    QTest::addColumn<QString>("chequeNo");
    QTest::addColumn<QStringList>("cheques");
    const QDate f(2024, 4, 1), t(2024, 6, 30);
    QTest::newRow("both ends of the period, case then date") << f << t << "" << "" << "" << QStringList{"111", "112", "2'1"};
    QTest::newRow("one day") << t << t << "" << "" << "" << QStringList{"112"};
    QTest::newRow("party start, any case") << f << t << "ram" << "" << "" << QStringList{"111", "112"};
    QTest::newRow("a quote in the party") << f << t << "o'b" << "" << "" << QStringList{"2'1"};
    QTest::newRow("a quote in the cheque number") << f << t << "" << "" << "2'" << QStringList{"2'1"};
    QTest::newRow("star is a wildcard") << f << t << "R*l" << "" << "*2" << QStringList{"112"};
    QTest::newRow("percent is a character") << f << t << "%" << "" << "" << QStringList{};
    QTest::newRow("case number") << f << t << "" << "b" << "" << QStringList{"2'1"};
}

void tst_PdcList::searches()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, party);
    QFETCH(QString, caseNo);
    QFETCH(QString, chequeNo);
    QFETCH(QStringList, cheques);
    QCOMPARE(chequeNumbers(LoadPdcList({from, to, party, caseNo, chequeNo})), cheques);
}

// The cheque amounts and their total in the lists' one format, the total
// of amounts inexact in binary exact to the paisa.
void tst_PdcList::inexactAmountsGrouped()
{
    QList<PdcLine> lines(2);
    lines[0].amount = Figure(1234.10);
    lines[1].amount = Figure(2345.20);
    QCOMPARE(PdcTotalText(PdcTotal(lines)), QStringLiteral("3,579.30"));
}

void tst_PdcList::linesAndTotal()
{
    const QList<PdcLine> lines = LoadPdcList({QDate(2024, 4, 1), QDate(2024, 6, 30), {}, {}, {}});
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0).voucherId, 101);
    QCOMPARE(lines.at(0).cells,
        (QStringList{"01-04-2024", "A1", "Ram Lal", "Ludhiana", "0161-1", "111", "1,250.00"}));
    QCOMPARE(lines.at(2).cells, (QStringList{"05-05-2024", "B2", "O'Brien", "", "", "2'1", "999.50"}));
    QCOMPARE(PdcTotalText(PdcTotal(lines)), QStringLiteral("3,499.50"));
    // The total of a page is the total of its lines.
    QCOMPARE(PdcTotalText(PdcTotal(lines.mid(0, 2))), QStringLiteral("2,500.00"));
    QCOMPARE(PdcTotalText(PdcTotal({})), QStringLiteral("0.00"));
    // A case without its regular installment: empty cell, empty total.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET InstallmentRest = NULL WHERE VoucherID = 102"));
    const QList<PdcLine> again = LoadPdcList({QDate(2024, 4, 1), QDate(2024, 6, 30), {}, {}, {}});
    QCOMPARE(again.at(2).cells.at(6), QString());
    QCOMPARE(PdcTotalText(PdcTotal(again)), QString());
}

void tst_PdcList::exportCells()
{
    const QList<PdcLine> lines = LoadPdcList({QDate(2024, 4, 1), QDate(2024, 6, 30), {}, {}, {}});
    const spreadsheet::Sheet sheet = PdcSheet(lines, QDate(2024, 4, 1), QDate(2024, 6, 30));
    QVERIFY(sheet.allBold());
    const QStringList head{"PDC ", "LIST", "FROM: ", "01-04-2024", " To: ", "30-06-2024"};
    for (int c = 0; c < head.size(); ++c)
        QCOMPARE(sheet.value(0, c), QVariant(head.at(c)));
    QVERIFY(!sheet.value(1, 0).isValid());
    for (int c = 0; c < 7; ++c)
        QCOMPARE(sheet.value(2, c), QVariant(PdcHeadings().at(c)));
    // The cheque date stays text; the amount is a number.
    QCOMPARE(sheet.value(3, 0), QVariant(QStringLiteral("01-04-2024")));
    QCOMPARE(sheet.value(3, 6), QVariant(1250.0));
    QCOMPARE(sheet.value(5, 2), QVariant(QStringLiteral("O'Brien")));
    QCOMPARE(sheet.value(5, 5), QVariant(QStringLiteral("2'1")));
    QCOMPARE(sheet.value(5, 6), QVariant(999.5));
    QVERIFY(!sheet.value(6, 0).isValid());
}

QTEST_GUILESS_MAIN(tst_PdcList)
#include "tst_pdclist.moc"
