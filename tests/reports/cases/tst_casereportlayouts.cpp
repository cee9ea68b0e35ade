// The case report layouts drawn over the rows their prints write: the
// ledger, the statement, the case report, the EMI report, the letter, the
// dues lists, the status report and the expense voucher register, every
// figure and word shown whole.
#include "CaseReportFixtures.h"
#include "common/TestSupport.h"
#include "platform/report/Painter.h"
#include "reports/ReportLibrary.h"
#include "reports/cases/CaseRegisters.h"
#include "reports/cases/CaseReports.h"
#include "reports/cases/DuesLists.h"
#include "reports/cases/PortfolioReports.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>

using namespace caserepfix;
using namespace casereports;
using fixture::date;

using Fill = std::function<printing::PrintJob()>;
// QVariant must know the type before addColumn and QFETCH can carry a std::function through the
// test table.
Q_DECLARE_METATYPE(Fill)

class tst_CaseReportLayouts : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each data row as well as before each test, so a row of drawn()
    // starts from its own fresh books. The case has two installments of 400.00, due on 1 January
    // and 1 February. One receipt of 16 January pays the first 15 days late, so 400.00 stays open.
    // The figures expected in drawn_data() for the case prints follow from these rows.
    void init()
    {
        // The company has to exist before prepare() and the row helpers run, since they write into
        // its database.
        m_company = std::make_unique<testing::TempCompany>();
        prepare();
        caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01",
            {{"Disbursment", 700.0}, {"AgreedValue", 800.0}, {"VehicleNo", "PB-10"}, {"GName1", "Gurdev"}});
        installment(11, kCase, 1, "2025-01-01", 400.0);
        installment(12, kCase, 2, "2025-02-01", 400.0);
        receiptVoucher(201, kCase, "2025-01-16", 7, 400.0, QStringLiteral("R-7"));
        allocation(201, kCase, 11, "2025-01-16", 400.0);
    }
    // QtTest runs this after a failed test too. Resetting here destroys the old company before the
    // next init() builds one; without it, make_unique would build the new company while the old
    // one still stood.
    void cleanup() { m_company.reset(); }
    void drawn_data();
    void drawn();
    void expenseRegisterAmountsUnderTheirCaptions();
    void statusCellsOnTheirRowTotalsInOneFont();
    void statusHeadingsAtOneSize();
    void detailedDuesTotalsAtTheFiguresSize();
    void duesHeadingsApart();

private:
    // Owned by the running test: filled in init() and null again after cleanup().
    std::unique_ptr<testing::TempCompany> m_company;
};

// QtTest runs this function once, before init() has made a company for the first row. Nothing here
// may read the database, so each row stores a Fill that builds its print later, inside drawn(). A
// row names its layout by number or, where the file column is filled, by file name.
void tst_CaseReportLayouts::drawn_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("file");
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<QStringList>("shown");
    // The period takes in both due dates and the receipt. The lambdas capture with [=] because
    // these locals are gone by the time drawn() calls them; a capture by reference would dangle.
    const QDate from = date("2025-01-01"), to = date("2025-02-28");
    // The ledger runs from 0.00 to 400.00 Dr. at the first due, back to 0.00 at the receipt and to
    // 400.00 Dr. at the second due, which is the closing balance expected. The case number and
    // party name are set by hand on builtFor, and the print makes its heading from them.
    QTest::newRow("107 case ledger") << 107 << QString() << Fill([=] {
        CaseLedger l = BuildCaseLedger(kCase, from, to);
        l.builtFor.caseNo = QStringLiteral("HP-1");
        l.builtFor.accountName = QStringLiteral("Ramesh Kumar");
        return CaseLedgerPrint(l);
    }) << QStringList{"Case No. = HP-1 Party: Ramesh Kumar", "Receipt", "400.00 Dr.", "Cl. Bal.: 400.00 Dr."};
    // The statement lists the party's postings and not the installments falling due. The same
    // books therefore end on 400.00 Cr. here, the receipt alone, where the case ledger ends on
    // 400.00 Dr.
    QTest::newRow("706 case statement") << 706 << QString() << Fill([=] {
        CaseStatement s = BuildCaseStatement(kParty, from, to);
        s.builtFor.accountName = QStringLiteral("Ramesh Kumar");
        return CaseStatementPrint(s);
    }) << QStringList{"Case Statement of Ramesh Kumar From 01-01-2025 To 28-02-2025", "Opening Balance", "R-7",
           "400.00 Cr."};
    // The receipt cell ends in a comma and a blank. drawn() trims the printed text before
    // comparing, so the expected word keeps the comma and drops the blank. The balance is 800.00
    // due less 400.00 received.
    QTest::newRow("707 case report") << 707 << QString() << Fill([=] {
        CaseReport r = BuildCaseReport(kCase, from, to);
        r.builtFor.accountName = QStringLiteral("Ramesh Kumar");
        return CaseReportPrint(r);
    }) << QStringList{"16-01/R-7,", "400.00 Dr."};
    // The interest is 400 x 18 / 100 / 365 x 15 = 2.9589, shown as 2.96 in the row and as 3.00 in
    // the total, which is rounded to a whole amount. FindCase returns an optional; it may be
    // dereferenced here because init() has stored HP-1.
    QTest::newRow("710 EMI report") << 710 << QString() << Fill([=] {
        return EmiReportPrint(BuildEmiReport(*FindCase(QStringLiteral("HP-1")), QStringLiteral("18")));
    }) << QStringList{"CASE EMI REPORT", "16-01-2025", "2.96", "3.00"};
    // The letter has no report number, so its layout is chosen by file name. Here accountId is set
    // and not the name: the print looks the party up by that key. The guarantor comes from the
    // case's GName1, and the letter's date is the last day of the period.
    QTest::newRow("letter") << 0 << kCaseReportLetter << Fill([=] {
        CaseReport r = BuildCaseReport(kCase, from, to);
        r.builtFor.accountId = kParty;
        return CaseReportLetter(r);
    }) << QStringList{"Ramesh Kumar", "Guarantor: Gurdev,    Phone:", "Date: 28-02-2025"};

    // Two cases of one party; amounts inexact in binary.
    const auto duesRows = [] {
        dues::Row a, b;
        a.cells = QStringList{"01-12-2024", "Ramesh Kumar", "HP-1", "1234.10", "309.12", "925.00", "Gurdev", "98101",
            "", "", "0161-1", "98140"};
        b.cells = QStringList{"05-12-2024", "Ramesh Kumar", "HP-2", "2345.20", "1028.18", "1317.02", "Gurdev", "98101",
            "", "", "0161-1", "98140"};
        // The figures the rows show, as the list keeps them beside the cells.
        a.amounts = {Figure(1234.10), Figure(309.12), Figure(925.00)};
        // The three totals expected below are the sums of these figures: 1234.10 + 2345.20 =
        // 3,579.30, 309.12 + 1028.18 = 1,337.30 and 925.00 + 1317.02 = 2,242.02.
        b.amounts = {Figure(2345.20), Figure(1028.18), Figure(1317.02)};
        return QList<dues::Row>{a, b};
    };
    const dues::Period period{from, to};
    QTest::newRow("102 dues list: the receivable total")
        << 102 << QString() << Fill([=] { return dues::DuesListPrint(duesRows(), period, printing::readCompanyBlock()); })
        << QStringList{"3,579.30", "1,337.30", "2,242.02"};
    // The print is the same as for 102; the number alone picks the other layout, which must find
    // the same totals in the rows written.
    QTest::newRow("103 party-wise: the receivable totals")
        << 103 << QString() << Fill([=] { return dues::DuesListPrint(duesRows(), period, printing::readCompanyBlock()); })
        << QStringList{"3,579.30", "1,337.30", "2,242.02"};
    // The row and the totals are chosen for their width, to show that long patterns and amounts of
    // up to thirteen digits before the point still fit. The patterns agree with the amounts beside
    // them: 4184.62 + 11 x 4184.58 = 50,215.00, of which 12,553.78 and 37,661.22 are the two
    // parts.
    QTest::newRow("709 status report: patterns and totals whole") << 709 << QString() << Fill([=] {
        registers::Row r;
        r.cells = QStringList{"1", "Ramesh Kumar", "HP-1", "50,215.00", "1x4184.62,11x4184.58", "0.00",
            "1x4184.62, 2x4184.58, ", "12,553.78", "9x4184.58", "37,661.22", "9,097,510,600.00", "0.00", "0.00"};
        // The four totals are handed over as finished text and are not added up from the row, so
        // they can be as wide as the test wants.
        return portfolio::StatusPrint({r}, to,
            {"9,097,510,600.00", "1,043,348,270.00", "9,999,999,999,999.99", "-9,999,999,999,999.99"},
            printing::readCompanyBlock());
    }) << QStringList{"1x4184.62,11x4184.58", "Rebate / HP Off", "Rec. HP Amt", "9,097,510,600.00",
           "-9,999,999,999,999.99"};
}

void tst_CaseReportLayouts::drawn()
{
    QFETCH(int, number);
    QFETCH(QString, file);
    QFETCH(Fill, fill);
    QFETCH(QStringList, shown);
    // The print is built and written now, with this row's company in place. buildReport() reads
    // what write() stored, so a failed write has to stop the test here.
    QVERIFY(fill().write());
    const printing::ReportRequest request{number, file, {}};
    const QString expected = file.isEmpty() ? printing::designName(number) : file;
    // Comparing the bare file name proves that the request leads to the intended layout, wherever
    // the layouts are kept.
    QCOMPARE(QFileInfo(printing::layoutPath(request)).fileName(), expected + QStringLiteral(".json"));
    const report::Document document = printing::buildReport(request);
    // The checks below read the texts of page 0, so a report that ran on to a second page would
    // hide part of its rows from them.
    QCOMPARE(document.pages.size(), 1);
    const QStringList texts = document.pageTexts(0);
    QVERIFY2(texts.contains(QStringLiteral("Apex Finance")), qPrintable(texts.join('|')));
    // The whole text of a drawn item must match after trimming. A longer text that merely contains
    // the word does not count, so a cell run together with its neighbour fails.
    for (const QString& text : shown)
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.trimmed() == text; }),
            qPrintable(text + QStringLiteral(" not in ") + texts.join('|')));
    // The PDF goes to a folder that is deleted with this object. The size limit is a rough check
    // that pages were written and not an empty shell.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    report::writePdf(document, pdf);
    QVERIFY(QFileInfo(pdf).size() > 1000);
    // The cut items are collected first, so that one failure message names them together with
    // their texts.
    QStringList cut;
    for (const report::Overflow& o : document.overflows())
        cut << o.item + QStringLiteral(": ") + o.text;
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

// The expense voucher register prints its four amounts each right-aligned
// under its own caption, not in the case registers' text columns where two
// amounts meet ("250.00 0.00").
void tst_CaseReportLayouts::expenseRegisterAmountsUnderTheirCaptions()
{
    registers::Row r;
    r.voucherId = 7;
    r.cells = QStringList{"16-01-2025", "HP-1", "3", "Ramesh Kumar", "100.00", "250.00", "0.00", "12.50", "late"};
    QVERIFY(registers::BuildPrint(registers::ExpenseVoucherRegister(), {r}, date("2025-01-01"), date("2025-01-31"),
        printing::readCompanyBlock())
                .write());
    // This register is asked for by its layout file, so the report number stays 0.
    const report::Document d = printing::buildReport({0, registers::ExpenseVoucherRegister().reportFile, {}});
    QCOMPARE(d.pages.size(), 1);
    const QList<report::DrawItem>& items = d.pages.at(0).items;
    // Finds the first item with this exact text in a band of the given kind. The band matters
    // because a text such as "0.00" may stand in other bands as well. The pointer returned points
    // into d, which must outlive it.
    auto itemOf = [&](const QString& text, report::BandKind band) -> const report::DrawItem* {
        for (const report::DrawItem& i : items)
            if (i.text == text && d.pages.at(0).bands.at(i.band).kind == band)
                return &i;
        return nullptr;
    };
    // The two lists run in step: caption i stands over amount i, and the amounts are cells 4 to 7
    // of the row above.
    const QStringList captions{"Penal Charges", "Bounce Charges", "Collection Charges", "BIA Interest"};
    const QStringList amounts{"100.00", "250.00", "0.00", "12.50"};
    for (int i = 0; i < captions.size(); ++i) {
        const report::DrawItem* caption = itemOf(captions.at(i), report::BandKind::PageHeader);
        const report::DrawItem* amount = itemOf(amounts.at(i), report::BandKind::Detail);
        // Both pointers are tested before they are used; a caption or amount that was not drawn
        // ends the test with the caption's name instead of a crash.
        QVERIFY2(caption && amount, qPrintable(captions.at(i)));
        QVERIFY2(amount->align & Qt::AlignRight, qPrintable(amounts.at(i)));
        QVERIFY2(caption->align & Qt::AlignRight, qPrintable(captions.at(i)));
        // Equal right edges, with both texts right-aligned, put the last digit of the amount under
        // the end of its caption.
        QCOMPARE(amount->rect.right(), caption->rect.right());
    }
    QVERIFY(d.overflows().isEmpty());
}

namespace {
// The status printout of one case's row and the four totals, laid out.
report::Document statusOfOneRow()
{
    registers::Row r;
    r.cells = QStringList{"1", "Hirer 0138", "HP-00005", "66,720.00", "12x5560", "0.00", "8x5560, 3x2224, 3x3336",
        "61,160.00", "1x5560", "5,560.00", "417,000.00", "0.00", "0.00"};
    // QVERIFY leaves with a bare return and cannot be used in a function that returns a value. A
    // failed write is reported as a document without pages, which the callers test for first.
    if (!portfolio::StatusPrint({r}, date("2025-03-31"),
            {"908,779,427.50", "157,377,311.00", "751,402,095.00", "2,607,535,500.00"}, printing::readCompanyBlock())
             .write())
        return {};
    return printing::buildReport({709, QString(), {}});
}
} // namespace

// The status report's pattern cells stand on their row's line as its
// amounts do, and its four totals print at the footer's size.
void tst_CaseReportLayouts::statusCellsOnTheirRowTotalsInOneFont()
{
    const report::Document d = statusOfOneRow();
    QVERIFY(!d.pages.isEmpty());
    QCOMPARE(d.pages.size(), 1);
    const report::Page& page = d.pages.at(0);
    auto itemOf = [&](const QString& text) -> const report::DrawItem* {
        for (const report::DrawItem& i : page.items)
            if (i.text.trimmed() == text)
                return &i;
        return nullptr;
    };
    // This amount gives the line of the row; the pattern cells are measured against it.
    const report::DrawItem* amount = itemOf(QStringLiteral("66,720.00"));
    QVERIFY(amount);
    for (const char* pattern : {"12x5560", "1x5560"}) {
        const report::DrawItem* cell = itemOf(QString::fromLatin1(pattern));
        QVERIFY2(cell, pattern);
        QCOMPARE(cell->rect.top(), amount->rect.top());
        QCOMPARE(cell->rect.height(), amount->rect.height());
        // The mask leaves the horizontal bits out, so patterns and amounts may differ in left and
        // right alignment but must sit at the same height in their cells.
        QCOMPARE(cell->align & Qt::AlignVertical_Mask, amount->align & Qt::AlignVertical_Mask);
    }
    for (const char* total : {"908,779,427.50", "157,377,311.00", "751,402,095.00", "2,607,535,500.00"}) {
        const report::DrawItem* cell = itemOf(QString::fromLatin1(total));
        QVERIFY2(cell, total);
        QVERIFY2(qFuzzyCompare(cell->font.size, 7.0),
            qPrintable(QStringLiteral("%1 at %2 pt").arg(QLatin1String(total)).arg(cell->font.size)));
    }
    QVERIFY(d.overflows().isEmpty());
}

// Every column heading of the status report prints whole at the size of
// the others, none squeezed smaller to fit its column.
void tst_CaseReportLayouts::statusHeadingsAtOneSize()
{
    const report::Document d = statusOfOneRow();
    QVERIFY(!d.pages.isEmpty());
    QCOMPARE(d.pages.size(), 1);
    const QStringList headings{"S.No.", "Name", "Case No.", "HP Amt.", "HP Inst.", "Rebate / HP Off", "Rec. HP Inst.",
        "Rec. HP Amt", "C/O HP Inst.", "C/o HP Amt.", "Loan Amt.", "Defaulters", "O/D Int."};
    // Collects the headings that appear with their full text. One that was shortened or split does
    // not match the list, and the count at the end falls short of thirteen.
    QStringList found;
    for (const report::DrawItem& i : d.pages.at(0).items)
        if (headings.contains(i.text)) {
            found << i.text;
            QVERIFY2(i.font.size == 7.0 && i.font.bold, qPrintable(i.text));
            QVERIFY2(!i.wrap, qPrintable(i.text));
        }
    QCOMPARE(found.size(), headings.size());
}

// The Total row of the detailed dues list prints its sums at the size of the
// figures above them, however long the sums grow.
void tst_CaseReportLayouts::detailedDuesTotalsAtTheFiguresSize()
{
    // Sums as wide as the widest figure above them.
    QList<dues::Row> rows;
    for (int i = 0; i < 8; ++i) {
        dues::Row r;
        r.cells = QStringList{"Ramesh Kumar", QStringLiteral("HP-%1").arg(i), "98101", "", "", "01-12-2024",
            "1,222,222.20", "16-12-2024", "", "", "", "0161-1", "98140"};
        // The print takes its figures from these amounts: 1,111,111.10 is looked for on the page
        // below although no cell holds it. Eight equal rows give sums such as 8 x 1,111,111.10 =
        // 8,888,888.80, with as many digits as the figures above.
        r.amounts = {Figure(1111111.10), Figure(1222222.20), Figure(1111111.30), Figure(1234567.40), Figure(456789.10)};
        rows << r;
    }
    QVERIFY(dues::DetailedDuesListPrint(rows, dues::Period{date("2024-12-01"), date("2025-02-28")},
        printing::readCompanyBlock())
                .write());
    const report::Document d = printing::buildReport(printing::ReportRequest{708, QString(), {}});
    QCOMPARE(d.pages.size(), 1);
    const QList<report::DrawItem>& items = d.pages.first().items;
    // Zero stands for "not found". The size is taken from a drawn figure and not written down
    // here, so the layout may change its font as long as figures and sums change together.
    double figureSize = 0;
    for (const report::DrawItem& i : items)
        if (i.text.trimmed() == QStringLiteral("1,111,111.10"))
            figureSize = i.font.size;
    QVERIFY(figureSize > 0);
    const QStringList sums{"8,888,888.80", "9,777,777.60", "8,888,890.40", "9,876,539.20", "3,654,312.80"};
    QStringList found;
    for (const report::DrawItem& i : items)
        if (sums.contains(i.text.trimmed())) {
            found << i.text.trimmed();
            QVERIFY2(qFuzzyCompare(i.font.size, figureSize),
                qPrintable(QStringLiteral("%1 at %2 pt, figures at %3 pt").arg(i.text).arg(i.font.size).arg(figureSize)));
        }
    // Each sum is looked for by its text, so the message names the one that is missing.
    for (const QString& sum : sums)
        QVERIFY2(found.contains(sum), qPrintable(sum));
    QVERIFY(d.overflows().isEmpty());
}

// Two headings of the dues list side by side keep a space between them:
// "Balance Amt" (right-aligned) and "Guarantor" (left-aligned) never read as
// one heading.
void tst_CaseReportLayouts::duesHeadingsApart()
{
    dues::Row a;
    a.cells = QStringList{"01-12-2024", "Ramesh Kumar", "HP-1", "1234.10", "309.12", "925.00", "Gurdev", "98101", "",
        "", "0161-1", "98140"};
    a.amounts = {Figure(1234.10), Figure(309.12), Figure(925.00)};
    QVERIFY(dues::DuesListPrint({a}, dues::Period{date("2024-12-01"), date("2025-02-28")}, printing::readCompanyBlock())
                .write());
    const report::Document d = printing::buildReport(printing::ReportRequest{102, QString(), {}});
    QVERIFY(!d.pages.isEmpty());
    // These point into d's first page and stay null if the heading is not drawn, which is tested
    // before the gap is measured.
    const report::DrawItem* balance = nullptr;
    const report::DrawItem* guarantor = nullptr;
    for (const report::DrawItem& i : d.pages.first().items) {
        if (i.text == QStringLiteral("Balance Amt"))
            balance = &i;
        if (i.text == QStringLiteral("Guarantor"))
            guarantor = &i;
    }
    QVERIFY(balance && guarantor);
    // The gap between the right end of the one and the start of the other
    // (in mm): at least two blanks of the 7 pt bold heading.
    QVERIFY2(guarantor->rect.left() - balance->rect.right() >= 2.0,
        qPrintable(QStringLiteral("%1 .. %2").arg(balance->rect.right()).arg(guarantor->rect.left())));
}

// Supplies main() with the Qt application object that drawing text needs.
QTEST_MAIN(tst_CaseReportLayouts)
#include "tst_casereportlayouts.moc"
