// The defaulters list and the authority letters: which installments are in
// arrears as on a date (closed cases left out, receipts of any date and
// session counted), days, phones, remainders below half a paisa (paid), the charges of
// several expense vouchers, the totals, and the printed rows of both report
// files drawn once to PDF.
#include "InstallmentDuesFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "platform/report/Painter.h"
#include "reports/ReportLibrary.h"
#include "reports/cases/DefaultersLists.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using namespace defaulters;
using registers::Row;

namespace {

// Turns rows into names such as "9/2", case number first (cell 2) and installment number second
// (cell 1). Row order is kept, so comparing the result with a list checks the sort order as well
// as the membership.
QStringList listed(const QList<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows)
        out << r.cells.value(2) + QLatin1Char('/') + r.cells.value(1);
    return out;
}

// Builds a query of two conditions: the one under test and a CaseNo condition with no text. Left
// at the defaults, neither text narrows the list, and the date alone decides what is in arrears.
ArrearsQuery asOn(const QDate& date, const QString& column = QStringLiteral("AccountName"), const QString& text = {})
{
    return {date, {{column, text}, {QStringLiteral("CaseNo"), QString()}}};
}

// The name has to be among the rows, since indexOf gives -1 for one that is not and at() needs a
// valid index. The reference points into the list passed in, so that list must outlive it.
const Row& rowOf(const QList<Row>& rows, const QString& caseAndNo)
{
    return rows.at(listed(rows).indexOf(caseAndNo));
}

// Goes through the definition twice, once to add up its total columns and once to format each sum,
// so a test sees the texts a user would see.
QStringList totals(const registers::Definition& def, const QList<Row>& rows)
{
    QStringList out;
    for (const Figure& f : registers::Totals(def, rows))
        out << registers::TotalText(def, f);
    return out;
}

// Builds the report by its name, looks for the given texts and writes a PDF. Both callers run the
// job's write() first, because the report is built from the request alone and gets no rows here. A
// failed check leaves only this helper, but the running test is still marked as failed.
void verifyDrawn(const QString& file, const QStringList& shown)
{
    const printing::ReportRequest request{0, file, {}};
    QCOMPARE(QFileInfo(printing::layoutPath(request)).fileName(), file + QStringLiteral(".json"));
    const report::Document document = printing::buildReport(request);
    QVERIFY(!document.pages.isEmpty());
    // Texts are gathered over the whole document before the search, so an expected text may stand
    // on whichever page the layout puts it.
    QStringList texts;
    for (int p = 0; p < document.pages.size(); ++p)
        texts << document.pageTexts(p);
    for (const QString& text : shown)
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.contains(text); }),
            qPrintable(text + QStringLiteral(" not in ") + texts.join('|')));
    // The folder and the PDF in it are removed when this object goes out of scope, also when the
    // size check fails.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(file + QStringLiteral(".pdf"));
    report::writePdf(document, pdf);
    // QFileInfo reports size 0 for a file that does not exist, so this one check covers both a PDF
    // that was not written and one that is nearly empty.
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

} // namespace

// The tests follow one path: ReadArrears turns a query into rows, the totals are added from those
// rows, and the print functions turn the same rows into a job that is written and drawn. Two kinds
// of list share the reading step, so several tests run both kinds against one expectation.
class tst_DefaultersLists : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and again before each data row, so a test may change vouchers
    // or add installments without touching the next one.
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        instdues::write();
        // The book breaks some audit rules by design; they are named here with the reason. A test
        // that adds a further break names it in the same way.
        testing::breaksOnPurpose(*m_company, instdues::brokenRules(),
            QStringLiteral("a party gone, an installment of a fraction of a paisa, one paid beyond its amount"));
    }
    // Destroys the company before the next init() makes another, so two of them do not exist at
    // once.
    void cleanup() { m_company.reset(); }

    void defaultersAsOn_data();
    void defaultersAsOn();
    void caseClosedAfterTheDateStaysListed_data();
    void caseClosedAfterTheDateStaysListed();
    void defaulterCellsAndTotals();
    void lettersAddEveryExpenseVoucher();
    void paidByInexactSumsIsNoDefaulter();
    void searchColumnOutsideTheListIsRefused_data();
    void searchColumnOutsideTheListIsRefused();
    void defaultersPrint();
    void authorityLetterPrint();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

// The expected lists are in text order of the case number, which is why 10 and 12 stand before 9.
// An empty days text means that 9/4 is not in that list and its day count is not looked at.
void tst_DefaultersLists::defaultersAsOn_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("days"); // of 9/4, due 1 August
    // 9/1 paid, 9/3 overpaid, case 11 closed in July; 9/2 paid in part in December.
    QTest::newRow("due on the date") << QDate(2024, 8, 1) << "AccountName" << ""
                                     << QStringList{"10/1", "10/2", "10/3", "12/1", "9/2", "9/4"} << "0";
    QTest::newRow("30 days later") << QDate(2024, 8, 31) << "AccountName" << ""
                                   << QStringList{"10/1", "10/2", "10/3", "12/1", "9/2", "9/4"} << "30";
    // One day before its due date 9/4 is missing, while on the day itself it is listed with 0
    // days: an installment counts as in arrears from its due date on.
    QTest::newRow("a day before") << QDate(2024, 7, 31) << "AccountName" << ""
                                  << QStringList{"10/1", "10/2", "10/3", "12/1", "9/2"} << "";
    QTest::newRow("dealer") << QDate(2024, 9, 1) << "DealerName" << "dealer"
                            << QStringList{"12/1", "9/2", "9/4"} << "31";
    // The search text is matched from the start of the number: "1" finds 10 and 12 but not 9. Case
    // 11 would match too, but it is closed by then.
    QTest::newRow("case no 1") << QDate(2024, 9, 1) << "CaseNo" << "1" << QStringList{"10/1", "10/2", "10/3", "12/1"}
                               << "";
}

void tst_DefaultersLists::defaultersAsOn()
{
    QFETCH(QDate, date);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QFETCH(QString, days);
    const QList<Row> rows = ReadArrears(ArrearsKind::Defaulters, asOn(date, column, text));
    QCOMPARE(listed(rows), expected);
    // Cell 10 holds the days since the due date: from 1 August to 31 August is 30, to 1 September
    // 31.
    if (!days.isEmpty())
        QCOMPARE(rowOf(rows, QStringLiteral("9/4")).cells.at(10), days);
    // The letters list the same installments (they offer no dealer search).
    if (column != QStringLiteral("DealerName"))
        QCOMPARE(listed(ReadArrears(ArrearsKind::AuthorityLetter, asOn(date, column, text))), expected);
}

// The rows step over the boundary: a close date equal to the list's date already takes the case
// out, one day later keeps it in.
void tst_DefaultersLists::caseClosedAfterTheDateStaysListed_data()
{
    QTest::addColumn<QString>("closedOn");
    QTest::addColumn<bool>("listed");
    QTest::newRow("closed before the date") << "2024-07-31" << false;
    QTest::newRow("closed on the date") << "2024-08-01" << false;
    QTest::newRow("closed the day after") << "2024-08-02" << true;
    QTest::newRow("closed months later") << "2025-01-10" << true;
}

void tst_DefaultersLists::caseClosedAfterTheDateStaysListed()
{
    // Case 11 owes both its installments on 1 August; a list as on that day
    // leaves it out only when it was closed by then.
    QFETCH(QString, closedOn);
    // This local hides the helper of the same name, so the comparison below has to call it as
    // ::listed.
    QFETCH(bool, listed);
    // Moves the closing voucher of case 11 to the date under test; the installments stay as they
    // were, so a change in the list comes from the close date alone.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET Date = ? WHERE VoucherID = 70"), {closedOn});
    QStringList expected{"10/1", "10/2", "10/3"};
    // Inserted between 10 and 12 because the list sorts case numbers as text.
    if (listed)
        expected << "11/1" << "11/2";
    expected << "12/1" << "9/2" << "9/4";
    for (ArrearsKind kind : {ArrearsKind::Defaulters, ArrearsKind::AuthorityLetter})
        QCOMPARE(::listed(ReadArrears(kind, asOn(QDate(2024, 8, 1)))), expected);
}

void tst_DefaultersLists::defaulterCellsAndTotals()
{
    const QList<Row> rows = ReadArrears(ArrearsKind::Defaulters, asOn(QDate(2024, 9, 1)));
    // The whole row is compared, so a moved or added column shows up here. The 300.00 between
    // amount and remainder was received in December, after the list's date, and still counts; 92
    // is the days from 1 June to 1 September.
    QCOMPARE(rowOf(rows, QStringLiteral("9/2")).cells,
        (QStringList{"01-06-2024", "2", "9", "100", "Ram Lal", "12 Mall Road", "Ludhiana", "0161-1, 98140", "1,000.00",
            "700.00", "92", "EN1", "CH1", "Hero", "Splendor"}));
    // No mobile: the phone and the separator; no Account row: empty cells.
    QCOMPARE(rowOf(rows, QStringLiteral("10/1")).cells.at(7), QStringLiteral("0161-2, "));
    QCOMPARE(rowOf(rows, QStringLiteral("12/1")).cells.mid(5, 3), (QStringList{"", "", ""}));
    // A remainder below half a paisa is paid in full: not listed.
    QVERIFY(!listed(rows).contains(QStringLiteral("9/5")));
    // The two sums differ by 300.00, the part of 9/2 that is paid; the other listed installments
    // are wholly unpaid.
    QCOMPARE(totals(DefaultersList(), rows), (QStringList{"4,200.00", "3,900.00"}));
    QCOMPARE(registers::Totals(DefaultersList(), rows).at(1), Figure(3900.0));
}

void tst_DefaultersLists::lettersAddEveryExpenseVoucher()
{
    instdues::chargesInTwoVouchers();
    // Voucher 61 is the second break of the rules, made by the line before, so it is named in
    // addition to those from init().
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::ExpenseVoucher, 61)},
        QStringLiteral("two expense vouchers of one installment, whose charges the letter adds"));
    const QList<Row> rows = ReadArrears(ArrearsKind::AuthorityLetter, asOn(QDate(2024, 9, 1)));
    const Row& charged = rowOf(rows, QStringLiteral("9/4"));
    QCOMPARE(charged.cells.size(), 23);
    // The letter shows the phone without the mobile, then the remainder and four charge columns,
    // each holding the sum over the installment's expense vouchers.
    QCOMPARE(charged.cells.mid(7, 6), (QStringList{"0161-1", "1,000.00", "75.00", "100.00", "10.00", "5.00"}));
    QCOMPARE(charged.cells.mid(13),
        (QStringList{"Guarantor 1", "Street 1", "71", "PB-1", "CH1", "EN1", "Splendor", "Hero", "01-04-2024", ""}));
    // Without an expense voucher the charge cells are empty, not 0.00.
    QCOMPARE(rowOf(rows, QStringLiteral("9/2")).cells.mid(8, 5), (QStringList{"700.00", "", "", "", ""}));
    QVERIFY(!listed(rows).contains(QStringLiteral("9/5")));
    // Only 9/4 carries charges, so its four amounts are also the column totals.
    QCOMPARE(totals(AuthorityLetterList(), rows), (QStringList{"3,900.00", "75.00", "100.00", "10.00", "5.00"}));
}

// An installment of 2579.30 paid by 234.10 and 2345.20: the float leftover
// of the received sum is no arrear, on the list or in a letter.
void tst_DefaultersLists::paidByInexactSumsIsNoDefaulter()
{
    // Case key 1 is case number 9, so this becomes 9/7. It falls due before 1 September and would
    // be listed if a remainder were still seen.
    instdues::inst(17, 1, 7, "2024-08-15", 2579.30);
    instdues::receipt(56, "206", 1, 17, "2024-08-15", 234.10);
    instdues::receipt(57, "207", 1, 17, "2024-08-20", 2345.20);
    for (const ArrearsKind kind : {ArrearsKind::Defaulters, ArrearsKind::AuthorityLetter}) {
        const QStringList names = listed(ReadArrears(kind, asOn(QDate(2024, 9, 1))));
        QVERIFY2(!names.contains(QStringLiteral("9/7")), qPrintable(names.join(QLatin1Char(','))));
        // Shows that the list was really filled; an empty one would pass the check above as well.
        QVERIFY(names.contains(QStringLiteral("9/4")));
    }
}

// Each kind is given a column it does not offer. DealerName is accepted for the defaulters, so the
// refusal depends on the kind of list and not on the column alone.
void tst_DefaultersLists::searchColumnOutsideTheListIsRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("column");
    QTest::newRow("defaulters") << int(ArrearsKind::Defaulters) << "GName1";
    QTest::newRow("letters") << int(ArrearsKind::AuthorityLetter) << "DealerName";
}

void tst_DefaultersLists::searchColumnOutsideTheListIsRefused()
{
    QFETCH(int, kind);
    QFETCH(QString, column);
    QVERIFY_THROWS_EXCEPTION(std::exception, ReadArrears(ArrearsKind(kind), asOn(QDate(2024, 9, 1), column, "x")));
}

// Checks the job's rows in memory, then the written table, then the drawn report. The amounts
// appear twice in a printed row, as grouped text (T8) and as numbers (N2, N3).
void tst_DefaultersLists::defaultersPrint()
{
    const QList<Row> rows = ReadArrears(ArrearsKind::Defaulters, asOn(QDate(2024, 8, 31)));
    const QDate from(2024, 4, 1);
    const printing::PrintJob job =
        DefaultersPrint(rows, from, QDate(2024, 8, 31), CaseDates(rows), printing::readCompanyBlock());
    const QList<printing::Row> out = job.finishedRows();
    QCOMPARE(out.size(), rows.size());
    const printing::Row& first = out.first(); // 10/1
    QCOMPARE(first.value("T16").toString(), QStringLiteral("DEFAULTERS LIST FROM 01-04-2024 TO 31-08-2024"));
    QCOMPARE(first.value("N1").toDouble(), 1.0);
    // N1 numbers the rows from 1, so the last one carries the row count.
    QCOMPARE(out.last().value("N1").toDouble(), double(rows.size()));
    QCOMPARE(first.value("T1").toString(), QStringLiteral("30-04-2024"));
    QCOMPARE(first.value("T3").toString(), QStringLiteral("10"));
    QCOMPARE(first.value("T4").toString(), QStringLiteral("Shri Ram"));
    QCOMPARE(first.value("T7").toString(), QStringLiteral("0161-2, "));
    QCOMPARE(first.value("T8").toString(), QStringLiteral("500.00"));
    QCOMPARE(first.value("N2").toDouble(), 500.0);
    QCOMPARE(first.value("N3").toDouble(), 500.0);
    // Days from 30 April to 31 August: 31 + 30 + 31 + 31 = 123.
    QCOMPARE(first.value("T9").toString(), QStringLiteral("123"));
    QCOMPARE(first.value("T11").toString(), QStringLiteral("01-04-2024"));
    QCOMPARE(first.value("T12").toString(), QStringLiteral("EN2"));
    QCOMPARE(first.value("T15").toString(), QStringLiteral("Splendor"));
    QCOMPARE(first.value("C1").toString(), QStringLiteral("Acme Finance"));
    QVERIFY(!first.value("T10").isValid());
    QVERIFY(job.write());
    // The count equals this job's rows, so nothing else is left in the table when the report is
    // drawn.
    QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Printing")).toInt(), rows.size());
    verifyDrawn(kDefaultersReport, {"DEFAULTERS LIST FROM 01-04-2024 TO 31-08-2024", "Shri Ram", "Acme Finance"});
}

void tst_DefaultersLists::authorityLetterPrint()
{
    // Five rows of two cases: 10/1-10/3 and 9/2, 9/4.
    QList<Row> rows = ReadArrears(ArrearsKind::AuthorityLetter, asOn(QDate(2024, 8, 31)));
    // Takes out the one row of case 12, leaving two cases whose totals can be told apart.
    rows.removeIf([](const Row& r) { return r.voucherId == 4; });
    QCOMPARE(listed(rows), (QStringList{"10/1", "10/2", "10/3", "9/2", "9/4"}));
    // The second argument is the case key, not its number: key 2 is case 10 with three
    // installments of 500.00 and no charges.
    QCOMPARE(GetCaseLetterTotal(rows, 2), 1500.0);
    QCOMPARE(GetCaseLetterTotal(rows, 1), 1885.0); // 700 + 1000 + 75 + 100 + 10, without the BIA interest
    const printing::PrintJob job = AuthorityLetterPrint(rows, QDate(2024, 9, 5), printing::readCompanyBlock());
    const QList<printing::Row> out = job.finishedRows();
    QCOMPARE(out.size(), 5);
    QStringList n1, t31;
    for (const printing::Row& r : out) {
        n1 << r.value("N1").toString();
        t31 << r.value("T31").toString();
        QCOMPARE(r.value("T23").toString(), QStringLiteral("05-09-2024"));
        QCOMPARE(r.value("C1").toString(), QStringLiteral("Acme Finance"));
    }
    QCOMPARE(n1, (QStringList{"1", "2", "3", "4", "5"}));
    // The case total is repeated on each row of its case, as ungrouped text.
    QCOMPARE(t31, (QStringList{"1500", "1500", "1500", "1885", "1885"}));
    const printing::Row& plain = out.at(3); // 9/2, no expense voucher
    // With no charges to add, the row's own total equals its remainder.
    QCOMPARE(plain.value("N7").toDouble(), plain.value("N2").toDouble());
    QCOMPARE(plain.value("T10").toString(), QString());
    QCOMPARE(plain.value("N3").toDouble(), 0.0);
    const printing::Row& charged = out.at(4); // 9/4
    QCOMPARE(charged.value("T8").toString(), QStringLiteral("1,000.00"));
    QCOMPARE(charged.value("T9").toString(), QStringLiteral("1,000.00"));
    QCOMPARE(charged.value("T10").toString(), QStringLiteral("75.00"));
    QCOMPARE(charged.value("T13").toString(), QStringLiteral("5.00"));
    QCOMPARE(charged.value("N6").toDouble(), 5.0);
    // The row's total takes in the last charge as well: 1000 + 75 + 100 + 10 + 5 = 1190. The case
    // total in T31 leaves that 5 out.
    QCOMPARE(charged.value("N7").toDouble(), 1190.0);
    QCOMPARE(charged.value("T4").toString(), QStringLiteral("Ram Lal"));
    QCOMPARE(charged.value("T14").toString(), QStringLiteral("Guarantor 1"));
    QCOMPARE(charged.value("T22").toString(), QStringLiteral("01-04-2024"));
    QVERIFY(job.write());
    verifyDrawn(kAuthorityLetterReport, {"Hirer: Ram Lal", "Hirer: Shri Ram", "1885", "Acme Finance"});
}

// This main creates a GUI application object, which Qt needs for the fonts and painting of the PDF
// tests.
QTEST_MAIN(tst_DefaultersLists)
#include "tst_defaulterslists.moc"
