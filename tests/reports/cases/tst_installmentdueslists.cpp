// The installment dues lists: which installments each lists (period ends,
// balance above 0, closed cases, dealer, salesman, searches, the balance
// range), the cells and totals of both lists, the receipt references, and
// the printed rows of report 108 drawn once to PDF.
#include "InstallmentDuesFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "platform/report/Painter.h"
#include "reports/ReportLibrary.h"
#include "reports/PrintingTables.h"
#include "reports/cases/InstallmentDuesLists.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using namespace installmentdues;
using registers::Row;

namespace {

// "case no/installment no" of each row.
QStringList listed(const QList<Row>& rows, int noAt = 1, int caseAt = 2)
{
    // Cells 1 and 2 hold the installment and case numbers in both lists. value() yields an empty
    // text for a missing cell, so a short row shows up as a wrong key.
    QStringList out;
    for (const Row& r : rows)
        out << r.cells.value(caseAt) + QLatin1Char('/') + r.cells.value(noAt);
    return out;
}

// Builds the query the tests start from: the fixture's period and two searches, the second on the
// case number with an empty text. Dealer, salesman and balance range are left for the test to set.
DuesQuery query(const QString& column = QStringLiteral("AccountName"), const QString& text = {})
{
    DuesQuery q;
    q.from = instdues::kFrom;
    q.to = instdues::kTo;
    q.searches = {{column, text}, {QStringLiteral("CaseNo"), QString()}};
    return q;
}

QStringList totals(const registers::Definition& def, const QList<Row>& rows)
{
    // Totals as the list words them, which tells an empty total from 0.00.
    QStringList out;
    for (const Figure& f : registers::Totals(def, rows))
        out << registers::TotalText(def, f);
    return out;
}

// Finds a row by its key, not its position. The key has to be among the rows, as indexOf answers
// -1 otherwise, and the result refers into the list, which must outlive it.
const Row& rowOf(const QList<Row>& rows, const QString& caseAndNo)
{
    const QStringList keys = listed(rows);
    return rows.at(keys.indexOf(caseAndNo));
}

} // namespace

// init and cleanup run around each data row, so a test may change vouchers or add installments
// without any effect on the next.
class tst_InstallmentDuesLists : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        instdues::write();
        testing::breaksOnPurpose(*m_company, instdues::brokenRules(),
            QStringLiteral("a party gone, an installment of a fraction of a paisa, one paid beyond its amount"));
    }
    // Ends the company before the next init. Otherwise make_unique there would build the new
    // company while the old one still lived, since an assignment releases the old object last.
    void cleanup() { m_company.reset(); }

    void plainListFilters_data();
    void plainListFilters();
    void rangeContradiction_data();
    void rangeContradiction();
    void caseClosedAfterTheToDateStaysListed_data();
    void caseClosedAfterTheToDateStaysListed();
    void plainCellsAndTotals();
    void detailedListsEveryLiveInstallment();
    void nullAmountShowsEmptyAndEmptiesItsTotal();
    void searchColumnOutsideTheListIsRefused();
    void printedRowsAndLayout_data();
    void printedRowsAndLayout();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_InstallmentDuesLists::plainListFilters_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dealer");
    QTest::addColumn<QString>("salesman");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QStringList>("expected");
    const QString all = QStringLiteral("AccountName");
    // Case numbers sort as text; 9/1 paid, 9/3 overpaid, 9/5 paid but for a
    // remainder below half a paisa, case 11 closed in July, 10/1 and 9/6 outside the
    // period; 12 has no party row; 10 no dealer.
    QTest::newRow("everything") << all << "" << "" << "" << "" << ""
                                << QStringList{"10/2", "10/3", "12/1", "9/2", "9/4"};
    QTest::newRow("min 100") << all << "" << "" << "" << "100" << ""
                             << QStringList{"10/2", "10/3", "12/1", "9/2", "9/4"};
    // 9/4 drops out as its balance is above 700, while 12/1 and 9/2, at exactly 700, stay: the
    // upper limit is inclusive.
    QTest::newRow("max 700 only") << all << "" << "" << "" << "" << "700"
                                  << QStringList{"10/2", "10/3", "12/1", "9/2"};
    QTest::newRow("min equals max") << all << "" << "" << "" << "700" << "700" << QStringList{"12/1", "9/2"};
    QTest::newRow("dealer") << all << "" << "dealer a" << "" << "" << "" << QStringList{"9/2", "9/4"};
    QTest::newRow("salesman leaves out old cases") << all << "" << "" << "SUR" << "" << ""
                                                   << QStringList{"9/2", "9/4"};
    // The text is matched from the start of the name, whatever the letter case: ram finds Ram Lal.
    QTest::newRow("party from the start") << all << "ram" << "" << "" << "" << ""
                                          << QStringList{"9/2", "9/4"};
    // Case 11 would match too, but it is closed by the to-date.
    QTest::newRow("case no 1 finds 10 and 12") << "CaseNo" << "1" << "" << "" << "" << ""
                                               << QStringList{"10/2", "10/3", "12/1"};
    QTest::newRow("installment no") << "InstallmentNo" << "2" << "" << "" << "" << "" << QStringList{"10/2", "9/2"};
    // The quote has to reach the match as a plain character. No party name begins with Ram', so
    // the list is empty and no error is raised.
    QTest::newRow("quote is literal") << all << "Ram'" << "" << "" << "" << "" << QStringList{};
}

void tst_InstallmentDuesLists::plainListFilters()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, dealer);
    QFETCH(QString, salesman);
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QStringList, expected);
    DuesQuery q = query(column, text);
    q.dealer = dealer;
    q.salesman = salesman;
    q.range = {min, max};
    QCOMPARE(listed(ReadInstallmentDues(DuesKind::Plain, q)), expected);
}

void tst_InstallmentDuesLists::rangeContradiction_data()
{
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<bool>("contradicts");
    QTest::newRow("both empty") << "" << "" << false;
    QTest::newRow("min only") << "100" << "" << false;
    QTest::newRow("max only") << "" << "5" << false;
    QTest::newRow("equal") << "700" << "700.00" << false;
    QTest::newRow("max below min") << "700" << "100" << true;
    // As texts, 9 sorts after 10 and this range would look reversed; as numbers it is in order.
    QTest::newRow("compared as numbers") << "9" << "10" << false;
}

void tst_InstallmentDuesLists::rangeContradiction()
{
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(bool, contradicts);
    QCOMPARE(RangeContradicts({min, max}), contradicts);
}

void tst_InstallmentDuesLists::caseClosedAfterTheToDateStaysListed_data()
{
    QTest::addColumn<QString>("closedOn");
    QTest::addColumn<bool>("listed");
    QTest::newRow("closed inside the period") << "2024-07-15" << false;
    // The to-date is 1 September 2024. A case closed on that very day is left out, one closed on 2
    // September is listed.
    QTest::newRow("closed on the to-date") << "2024-09-01" << false;
    QTest::newRow("closed the day after") << "2024-09-02" << true;
    QTest::newRow("closed months later") << "2025-01-10" << true;
}

void tst_InstallmentDuesLists::caseClosedAfterTheToDateStaysListed()
{
    // Case 11 owes both its installments of the period; the lists leave it
    // out only when it was closed by the to-date.
    QFETCH(QString, closedOn);
    // This local hides the function of the same name, hence ::listed in the comparisons below.
    QFETCH(bool, listed);
    // Voucher 70 is the closing of case 11, so rewriting its date moves the closing day.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET Date = ? WHERE VoucherID = 70"), {closedOn});
    QStringList plain{"10/2", "10/3"};
    QStringList detailed{"10/2", "10/3"};
    // The expected lists are put together in the text order of the case numbers, which sets 11
    // between 10 and 12.
    if (listed) {
        plain << "11/1" << "11/2";
        detailed << "11/1" << "11/2";
    }
    plain << "12/1" << "9/2" << "9/4";
    detailed << "12/1" << "9/1" << "9/2" << "9/3" << "9/4" << "9/5";
    QCOMPARE(::listed(ReadInstallmentDues(DuesKind::Plain, query())), plain);
    QCOMPARE(::listed(ReadInstallmentDues(DuesKind::Detailed, query())), detailed);
}

void tst_InstallmentDuesLists::plainCellsAndTotals()
{
    const QList<Row> rows = ReadInstallmentDues(DuesKind::Plain, query());
    // Partly paid by a receipt dated after the period: what is owed now.
    const Row& part = rowOf(rows, QStringLiteral("9/2"));
    QCOMPARE(part.voucherId, qint64(1));
    // Cells 7 to 9 are amount, received and balance: 1,000.00 less 300.00 leaves 700.00.
    QCOMPARE(part.cells,
        (QStringList{"01-06-2024", "2", "9", "Ram Lal", "0161-1", "12 Mall Road", "Ludhiana", "1,000.00", "300.00",
            "700.00", "Guarantor 1", "91", "Second 1", "81"}));
    // A remainder below half a paisa is paid in full: not listed.
    QVERIFY(!listed(rows).contains(QStringLiteral("9/5")));
    // No Account row: empty party cells, the list goes on.
    const Row& ghost = rowOf(rows, QStringLiteral("12/1"));
    QCOMPARE(ghost.cells.mid(3, 4), (QStringList{"Ghost", "", "", ""}));
    QCOMPARE(ghost.cells.at(9), QStringLiteral("700.00"));
    // Installment amounts as stored, received as amount less rounded balance.
    QCOMPARE(totals(InstallmentDuesList(), rows), (QStringList{"3,700.00", "300.00", "3,400.00"}));
    // Compared as a figure too, since a text of two decimals could hide a small difference.
    QCOMPARE(registers::Totals(InstallmentDuesList(), rows).at(1), Figure(300.0));
}

void tst_InstallmentDuesLists::detailedListsEveryLiveInstallment()
{
    const QList<Row> rows = ReadInstallmentDues(DuesKind::Detailed, query());
    QCOMPARE(listed(rows), (QStringList{"10/2", "10/3", "12/1", "9/1", "9/2", "9/3", "9/4", "9/5"}));
    const Row& paid = rowOf(rows, QStringLiteral("9/1"));
    // The detailed list has one cell more than the plain one: the receipt references stand at 9
    // and push the balance to 10. A reference is followed by a comma and a space, even the last.
    QCOMPARE(paid.cells.mid(7, 4), (QStringList{"1,000.00", "1,000.00", "03-05/201, 20-05/202, ", "0.00"}));
    const Row& beyond = rowOf(rows, QStringLiteral("9/3"));
    // An overpaid installment keeps its negative balance: 1,000.00 less 1,100.00 is -100.00, not
    // 0.00.
    QCOMPARE(beyond.cells.mid(7, 4), (QStringList{"1,000.00", "1,100.00", "02-07/204, ", "-100.00"}));
    QCOMPARE(rowOf(rows, QStringLiteral("9/4")).cells.at(9), QString());
    QCOMPARE(rowOf(rows, QStringLiteral("9/4")).cells.mid(11), (QStringList{"Guarantor 1", "91", "Second 1", "81"}));
    // Received before rounding, balances rounded row by row.
    const QList<Figure> sums = registers::Totals(InstallmentDuesListDetailed(), rows);
    QCOMPARE(sums.at(1), Figure(3400.0));
    // The plain list's balances of 3,400.00, the -100.00 of 9/3 and the zeros of 9/1 and 9/5 make
    // 3,300.00.
    QCOMPARE(sums.at(2), Figure(3300.0));
    QCOMPARE(totals(InstallmentDuesListDetailed(), rows), (QStringList{"6,700.00", "3,400.00", "3,300.00"}));
}

void tst_InstallmentDuesLists::nullAmountShowsEmptyAndEmptiesItsTotal()
{
    instdues::inst(18, 2, 4, "2024-07-30", QVariant());
    const QList<Row> detailed = ReadInstallmentDues(DuesKind::Detailed, query());
    QCOMPARE(rowOf(detailed, QStringLiteral("10/4")).cells.mid(7, 4), (QStringList{"", "", "", ""}));
    // One unknown amount empties the three totals. It is not counted as 0, so the sum of the other
    // rows cannot pass for a complete one.
    QCOMPARE(totals(InstallmentDuesListDetailed(), detailed), (QStringList{"", "", ""}));
    // Never above 0: the plain list leaves it out.
    QVERIFY(!listed(ReadInstallmentDues(DuesKind::Plain, query())).contains(QStringLiteral("10/4")));
}

void tst_InstallmentDuesLists::searchColumnOutsideTheListIsRefused()
{
    // A column name is part of the statement and cannot be bound as a value, so it must be one the
    // list knows. This text would close a bracket and add a condition; the reader has to throw
    // instead.
    QVERIFY_THROWS_EXCEPTION(std::exception,
        ReadInstallmentDues(DuesKind::Plain, query(QStringLiteral("InstallmentAmt) OR (1"), QStringLiteral("x"))));
}

void tst_InstallmentDuesLists::printedRowsAndLayout_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("plain") << int(DuesKind::Plain);
    QTest::newRow("detailed") << int(DuesKind::Detailed);
}

void tst_InstallmentDuesLists::printedRowsAndLayout()
{
    QFETCH(int, kind);
    const DuesKind k = DuesKind(kind);
    const QList<Row> rows = ReadInstallmentDues(k, query()).mid(3, 3); // the page shown (9/2 on)
    const QDate printedFrom(2024, 5, 2);
    const printing::PrintJob job = DuesPrint(k, rows, printedFrom, instdues::kTo, printing::readCompanyBlock());
    const QList<printing::Row> out = job.finishedRows();
    // From index 3 the plain list gives 9/2 and 9/4, its last two rows, and the detailed one 9/1,
    // 9/2 and 9/3.
    QCOMPARE(out.size(), k == DuesKind::Plain ? 2 : 3);
    const printing::Row& first = out.first();
    QCOMPARE(first.value("T16").toString(), QStringLiteral("INSTALLMENT DUES LIST FROM 02-05-2024 TO 01-09-2024"));
    // N1 numbers the printed rows from 1, whatever their position in the full list.
    QCOMPARE(first.value("N1").toDouble(), 1.0);
    QCOMPARE(out.last().value("N1").toDouble(), double(out.size()));
    QCOMPARE(first.value("C1").toString(), QStringLiteral("Acme Finance"));
    const Row& shown = rows.first();
    for (int t = 1; t <= 7; ++t)
        QCOMPARE(first.value(QStringLiteral("T%1").arg(t)).toString(), shown.cells.at(t - 1));
    // Steps over the references cell that the detailed list holds before its balance.
    const int shift = k == DuesKind::Detailed ? 1 : 0;
    QCOMPARE(first.value("N2").toDouble(), printing::cellNumber(shown.cells.at(7)));
    QCOMPARE(first.value("N3").toDouble(), printing::cellNumber(shown.cells.at(8)));
    QCOMPARE(first.value("N4").toDouble(), shown.cells.at(9 + shift).toDouble());
    QCOMPARE(first.value("T8").toString(), QStringLiteral("Guarantor 1"));
    QCOMPARE(first.value("T11").toString(), QStringLiteral("81"));
    QVERIFY(!first.value("T12").isValid()); // the references are not printed

    // The request below carries the report number and no rows, so the rows have to be written
    // before the report is built.
    QVERIFY(job.write());
    const printing::ReportRequest request{kDuesReportNumber, {}, {}};
    QCOMPARE(QFileInfo(printing::layoutPath(request)).fileName(), QStringLiteral("crtInstallmentDuesList.json"));
    const report::Document document = printing::buildReport(request);
    const QStringList texts = document.pageTexts(0);
    for (const QString& text : {QStringLiteral("Acme Finance"), QStringLiteral("INSTALLMENT DUES LIST FROM 02-05-2024 TO 01-09-2024"),
             QStringLiteral("Ram Lal"), QStringLiteral("1,000.00")})
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.trimmed() == text; }),
            qPrintable(text + QStringLiteral(" not in ") + texts.join('|')));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("dues.pdf"));
    report::writePdf(document, pdf);
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

// Drawing the report needs fonts, so the test runs under an application with GUI support.
QTEST_MAIN(tst_InstallmentDuesLists)
#include "tst_installmentdueslists.moc"
