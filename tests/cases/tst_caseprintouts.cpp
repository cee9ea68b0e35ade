// The printouts of a case: the loan card's rows in the company list's
// Printing, the case row copied into the company list's Voucher (and into the
// scratch database for the customer profile), every document resolving to a
// layout that draws over its copy, and one document written to a PDF file.

#include "CaseFixtures.h"
#include "cases/CasePrintouts.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "data/SchemaUpgrade.h"
#include "platform/Database.h"
#include "platform/report/LayoutLoader.h"
#include "platform/report/Painter.h"
#include "reports/ReportLibrary.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace cases;

namespace {

// Fetches one loan card row by its N1, the zero-based row number. A missing row gives an empty
// map, so later lookups yield invalid values and the comparisons fail instead of crashing.
QVariantMap printingRow(int n1)
{
    QSqlQuery q = db::exec(db::CompaniesDatabase, QStringLiteral("SELECT * FROM Printing WHERE N1 = ?"), {n1});
    QVariantMap out;
    if (!q.next())
        return out;
    const QSqlRecord r = q.record();
    // Keys are put in upper case so that lookups such as T1 work however the table spells its
    // columns.
    for (int i = 0; i < r.count(); ++i)
        out.insert(r.fieldName(i).toUpper(), r.value(i));
    return out;
}

// A table name cannot be bound as a parameter, so it is pasted into the SQL. Pass fixed names
// only.
int rowsOf(const QString& connection, const QString& table)
{
    return db::scalar(connection, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

QStringList allTexts(const report::Document& doc)
{
    QStringList out;
    for (int p = 0; p < doc.pages.size(); ++p)
        out += doc.pageTexts(p);
    return out;
}

// Matches part of a text, since a layout may draw a label and its value as one string.
bool anyContains(const QStringList& texts, const QString& wanted)
{
    for (const QString& t : texts)
        if (t.contains(wanted))
            return true;
    return false;
}

} // namespace

// Each test starts from a fresh company with one fully filled case, prints something, and then
// reads the copy tables back to see what was written. The outcome object tells the window what to
// show next, and carries either a refusal, meant for the user, or a failure. Printing replaces
// what the last print left in those tables, so many tests print once beforehand to prove that old
// rows are cleared or kept. The last tests go on from the tables to drawn pages and a PDF.
class TestCasePrintouts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loanCardRowsOfAStoredCase();
    void loanCardCellNumbers_data();
    void loanCardCellNumbers();
    void loanCardWithoutPartyIsRefused();
    void loanCardEdges();

    void caseRowCopiedByPosition();
    void documentRequestsThatWriteNoCase();
    void customerProfileFillsTheScratchDatabase();
    void mismatchedCopyTableIsReturnedAsAFailure();

    void documentLookup();
    void everyDocumentDraws_data();
    void everyDocumentDraws();
    void documentRenderedToPdf();

private:
    std::unique_ptr<testing::TempCompany> m_company;
    qint64 m_case = 0;
};

// The order matters: the databases must exist before anything is inserted, the extra columns must
// be in place before a case is copied, and the party's address must be set before a loan card
// reads it.
void TestCasePrintouts::init()
{
    m_company = std::make_unique<testing::TempCompany>();
    casefix::prepareCompany();
    // The case row is copied by position, so the company list's Voucher needs the same number of
    // columns as the company's own.
    schemaupgrade::AddVoucherPersonColumns(db::CompaniesDatabase);
    // These nine values come back as C1 to C9 on the loan card, in this order.
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Company (CompanyName, Address, Address2, City, Phone, Mobile, Email, TINNo, CSTNo) "
                       "VALUES ('Acme Finance', 'Mall Road', 'Near Clock Tower', 'Agra', '0562-1', '98-1', "
                       "'a@acme.in', 'TIN-1', 'CST-1')"));
    // The loan card takes the party's address and phone, T3 to T6, from Account and not from the
    // case.
    db::exec(db::CompanyDatabase,
        QStringLiteral("UPDATE Account SET Address = 'Ward 3', Address2 = 'Gali 4', City = 'Moga', Phone = '01636' "
                       "WHERE AccountID = ?"),
        {casefix::kParty});
    // Another voucher first, so that the case's VoucherID differs from the
    // copy table's own default of 1.
    casefix::addCaseVoucher(40, QStringLiteral("Payment"), 0);
    m_case = SaveNewCase(casefix::fullCase()).voucherId;
    // Tests that compare a copy's VoucherID with the case's mean something only while the two
    // differ, so the number is pinned here: 40 is taken, the case gets 41.
    QCOMPARE(m_case, qint64(41));
}

void TestCasePrintouts::cleanup()
{
    m_company.reset();
    // The session is kept in globals that outlive the company, so it is cleared by hand to keep
    // one test's session out of the next.
    shared::CurrentSessionID = 0;
    shared::CurrentSessionName.clear();
}

void TestCasePrintouts::loanCardRowsOfAStoredCase()
{
    // The loaded case is dereferenced without a check, which holds because init has just saved it.
    const LoanCardInput input = LoanCardInputOf(*LoadCase(m_case));
    const PrintOutcome out = PrintLoanCard(input);
    QVERIFY(!out.refusal && !out.failure);
    QCOMPARE(out.show, PrintShow::LoanCard);
    QCOMPARE(out.casePhotoPath, std::optional<QString>(QStringLiteral("/photos/party.jpg")));
    // One row per installment: the 12 rows carry N1 from 0 to 11.
    QCOMPARE(rowsOf(db::CompaniesDatabase, QStringLiteral("Printing")), 12);

    const QVariantMap first = printingRow(0);
    // Party, vehicle and guarantor values are the same on each row, while T21 and the N columns
    // follow the installment. The figures fit together: principal 100 plus interest 10 makes 110,
    // and 1200 less 100 leaves 1100.
    const QList<QPair<const char*, QVariant>> expected{
        {"T1", "12A"}, {"T2", "Ramesh Kumar"}, {"T3", "Ward 3"}, {"T4", "Gali 4"}, {"T5", "Moga"},
        {"T6", "01636"}, {"T7", "10-05-2024"}, {"T8", "1200"}, {"T9", "12"}, {"T10", "10"}, {"T11", "Suresh"},
        {"T12", "Mahindra"}, {"T13", "575 DI"}, {"T14", "ENG-1"}, {"T15", "CH-2"}, {"T16", "Tractor"},
        {"M1", "/photos/party.jpg"}, {"T17", "G One"}, {"T18", "Addr One"}, {"T19", "City One"}, {"T20", "9111"},
        {"T21", "05-06-2024"}, {"T22", "G Two"}, {"T23", "Addr Two"}, {"T24", "City Two"}, {"T25", "9222"},
        {"N1", 0.0}, {"N2", 1.0}, {"N4", 110.0}, {"N5", 10.0}, {"N6", 0.0}, {"N7", 100.0}, {"N8", 1100.0},
        {"C1", "Acme Finance"}, {"C2", "Mall Road"}, {"C3", "Near Clock Tower"}, {"C4", "Agra"}, {"C5", "0562-1"},
        {"C6", "98-1"}, {"C7", "a@acme.in"}, {"C8", "TIN-1"}, {"C9", "CST-1"}};
    for (const auto& [column, value] : expected) {
        const QVariant got = first.value(QString::fromLatin1(column));
        // Doubles are compared with a small tolerance. Everything else is compared as text, so the
        // column's storage type does not matter.
        if (value.typeId() == QMetaType::Double)
            QVERIFY2(qAbs(got.toDouble() - value.toDouble()) < 1e-9, column);
        else
            QVERIFY2(got.toString() == value.toString(), qPrintable(QStringLiteral("%1: %2").arg(column, got.toString())));
    }
    // Unused columns stay null. A zero or an empty text here would mean that something had written
    // to them.
    QVERIFY(first.value(QStringLiteral("N3")).isNull());
    QVERIFY(first.value(QStringLiteral("T26")).isNull());

    const QVariantMap last = printingRow(11);
    // N1 counts from 0 and N2 from 1, so the row with N1 = 11 is installment 12. Its date is
    // eleven months after 05-06-2024.
    QCOMPARE(last.value(QStringLiteral("N2")).toDouble(), 12.0);
    QCOMPARE(last.value(QStringLiteral("T21")).toString(), QStringLiteral("05-05-2025"));
    // Twelve payments of 100 use up the 1200. The tolerance allows for rounding left over from
    // repeated subtraction.
    QVERIFY(qAbs(last.value(QStringLiteral("N8")).toDouble()) < 1e-6);
    QCOMPARE(last.value(QStringLiteral("T1")).toString(), QStringLiteral("12A"));
}

// A grid cell is text, and its number is read leniently: blanks are dropped, reading stops at the
// first character that cannot belong to a number, and a cell with no leading number counts as 0.
void TestCasePrintouts::loanCardCellNumbers_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<double>("number");
    QTest::newRow("plain") << "1234.5" << 1234.5;
    QTest::newRow("two decimals") << "0.00" << 0.0;
    // With the blanks gone the text is 123.45, so blanks inside the number do not end it.
    QTest::newRow("blanks anywhere") << " 1 2 3.4 5" << 123.45;
    QTest::newRow("trailing text") << "12A" << 12.0;
    QTest::newRow("text") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestCasePrintouts::loanCardCellNumbers()
{
    QFETCH(QString, cell);
    QFETCH(double, number);
    LoanCardInput input;
    input.partyId = casefix::kParty;
    // The second cell is the date. The other six hold the same text, so a single row checks all
    // six number columns.
    input.grid = {{cell, QStringLiteral("01-01-2025"), cell, cell, cell, cell, cell}};
    const QList<printing::Row> rows = LoanCardRows(input);
    QCOMPARE(rows.size(), 1);
    for (const char* column : {"N2", "N4", "N5", "N6", "N7", "N8"})
        QCOMPARE(rows[0].value(QString::fromLatin1(column)).toDouble(), number);
}

void TestCasePrintouts::loanCardWithoutPartyIsRefused()
{
    // This first print leaves 12 rows behind, without which the count at the end could not show
    // that a refusal keeps them.
    QVERIFY(!PrintLoanCard(LoanCardInputOf(*LoadCase(m_case))).failure);
    LoanCardInput input = LoanCardInputOf(*LoadCase(m_case));
    input.partyId = 0;
    const PrintOutcome out = PrintLoanCard(input);
    QVERIFY(out.refusal);
    QCOMPARE(out.refusal->text, QStringLiteral("Account Name is not Valid"));
    QCOMPARE(out.refusal->icon, msg::Icon::Critical);
    // The refusal names the field at fault, so the window can lead the user to it.
    QCOMPARE(out.refusal->field, CaseField::Party);
    QCOMPARE(out.show, PrintShow::Nothing);
    QVERIFY(!out.casePhotoPath);
    // Nothing is written: the last loan card's rows stay.
    QCOMPARE(rowsOf(db::CompaniesDatabase, QStringLiteral("Printing")), 12);
}

void TestCasePrintouts::loanCardEdges()
{
    // Fills the table first, so that the zero count below comes from clearing and not from a table
    // that was empty all along.
    QVERIFY(!PrintLoanCard(LoanCardInputOf(*LoadCase(m_case))).failure);

    // A grid without rows empties the table and still shows the window; the
    // photo path is not handed on.
    LoanCardInput input = LoanCardInputOf(*LoadCase(m_case));
    input.grid.clear();
    PrintOutcome out = PrintLoanCard(input);
    QCOMPARE(out.show, PrintShow::LoanCard);
    QVERIFY(!out.casePhotoPath);
    // Unlike a refusal, an empty grid does replace the last card, here with no rows.
    QCOMPARE(rowsOf(db::CompaniesDatabase, QStringLiteral("Printing")), 0);

    // A party whose Account row is gone prints empty address cells; unsaved
    // window values print as shown.
    input = LoanCardInputOf(*LoadCase(m_case));
    // No Account row has this number. The name still prints because it comes from the window,
    // while the address cells depend on Account.
    input.partyId = 9999;
    input.partyName = QStringLiteral("Typed Name");
    input.loanAmount = QStringLiteral("1,200.00");
    // Keeps the first two installments, so the row with N1 = 1 is the last one.
    input.grid.resize(2);
    out = PrintLoanCard(input);
    QVERIFY(!out.failure);
    QCOMPARE(rowsOf(db::CompaniesDatabase, QStringLiteral("Printing")), 2);
    const QVariantMap row = printingRow(1);
    QCOMPARE(row.value(QStringLiteral("T2")).toString(), QStringLiteral("Typed Name"));
    QCOMPARE(row.value(QStringLiteral("T3")).toString(), QString());
    QCOMPARE(row.value(QStringLiteral("T6")).toString(), QString());
    // The loan amount is passed through as text, comma and decimals included. Only grid cells are
    // turned into numbers.
    QCOMPARE(row.value(QStringLiteral("T8")).toString(), QStringLiteral("1,200.00"));
    QCOMPARE(row.value(QStringLiteral("C1")).toString(), QStringLiteral("Acme Finance"));
}

// Copying by position ignores column names, so a column added or moved in just one of the two
// Voucher tables would shift values or break the copy. The test compares the full row by position
// and then two values by name.
void TestCasePrintouts::caseRowCopiedByPosition()
{
    const PrintOutcome out = PrintCaseDocument(16, DocumentMode::CaseDetails, m_case, QString());
    QVERIFY(!out.failure);
    QCOMPARE(out.show, PrintShow::ReportFile);
    QCOMPARE(out.reportFile, QStringLiteral("Form29"));
    QCOMPARE(out.params.value(QStringLiteral("CompanyName")).toString(), QStringLiteral("Acme Finance"));
    QCOMPARE(out.params.value(QStringLiteral("City")).toString(), QStringLiteral("Agra"));
    QCOMPARE(rowsOf(db::CompaniesDatabase, QStringLiteral("Voucher")), 1);

    QSqlQuery stored = db::exec(db::CompanyDatabase, QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {m_case});
    QSqlQuery copy = db::exec(db::CompaniesDatabase, QStringLiteral("SELECT * FROM Voucher"));
    QVERIFY(stored.next() && copy.next());
    // Equal counts are checked first, because the loop below runs over the stored row's columns
    // and would miss extra ones in the copy.
    QCOMPARE(copy.record().count(), stored.record().count());
    // Column 0 is the key. The copy gets its own, so reports must not use it to find the case
    // again.
    QVERIFY(copy.value(0).toLongLong() != m_case);
    for (int p = 1; p < stored.record().count(); ++p)
        QVERIFY2(copy.value(p) == stored.value(p), qPrintable(stored.record().fieldName(p)));
    // Reading by name shows that the positions also line up with the copy's own column names.
    QCOMPARE(copy.value(QStringLiteral("FatherName")).toString(), QStringLiteral("Mohan Lal"));
    QCOMPARE(copy.value(QStringLiteral("CaseNo")).toString(), QStringLiteral("12A"));

    // Another print replaces the copy: still one row.
    QVERIFY(!PrintCaseDocument(0, DocumentMode::CaseDetails, m_case, QString()).failure);
    QCOMPARE(rowsOf(db::CompaniesDatabase, QStringLiteral("Voucher")), 1);
}

// The copy table is emptied in each of these requests, but what is shown differs. Where it matters
// a real case is printed first, so the table has a row to lose.
void TestCasePrintouts::documentRequestsThatWriteNoCase()
{
    // An unsaved case with details: the copy is emptied and nothing shows.
    QVERIFY(!PrintCaseDocument(2, DocumentMode::CaseDetails, m_case, QString()).failure);
    PrintOutcome out = PrintCaseDocument(2, DocumentMode::CaseDetails, 0, QString());
    QVERIFY(!out.failure && !out.refusal);
    QCOMPARE(out.show, PrintShow::Nothing);
    QCOMPARE(rowsOf(db::CompaniesDatabase, QStringLiteral("Voucher")), 0);

    // A blank form: the emptied copy under the same layout.
    QVERIFY(!PrintCaseDocument(2, DocumentMode::CaseDetails, m_case, QString()).failure);
    // The case number is passed but has no effect in blank mode.
    out = PrintCaseDocument(2, DocumentMode::Blank, m_case, QString());
    QCOMPARE(out.show, PrintShow::ReportFile);
    QCOMPARE(out.reportFile, QStringLiteral("LetterAgreement"));
    QCOMPARE(rowsOf(db::CompaniesDatabase, QStringLiteral("Voucher")), 0);

    // A stored case that is gone: the document prints without data.
    out = PrintCaseDocument(5, DocumentMode::CaseDetails, 999, QString());
    // Only the number 0 of an unsaved case suppresses the printout. A number that finds no row
    // still shows the layout, with no case data.
    QCOMPARE(out.show, PrintShow::ReportFile);
    QCOMPARE(rowsOf(db::CompaniesDatabase, QStringLiteral("Voucher")), 0);

    // A button that does not exist.
    out = PrintCaseDocument(21, DocumentMode::Blank, m_case, QString());
    // Index 21 is one past the customer profile. It counts as a failure, not as a refusal the user
    // could act on.
    QVERIFY(out.failure);
    QCOMPARE(out.show, PrintShow::Nothing);
}

// With details, the profile opens the catalogue window instead of a report file, and the case goes
// into two tables: the company list's copy and the one in the scratch database.
void TestCasePrintouts::customerProfileFillsTheScratchDatabase()
{
    PrintOutcome out = PrintCaseDocument(kCustomerProfileIndex, DocumentMode::CaseDetails, m_case,
        QStringLiteral("/new/photo.jpg"));
    QVERIFY(!out.failure);
    QCOMPARE(out.show, PrintShow::Catalogue);
    // The path handed on is the one given in the call, not the photo stored with the case.
    QCOMPARE(out.casePhotoPath, std::optional<QString>(QStringLiteral("/new/photo.jpg")));
    QCOMPARE(rowsOf(db::CompaniesDatabase, QStringLiteral("Voucher")), 1);
    QCOMPARE(rowsOf(db::CakeConnection, QStringLiteral("Voucher")), 1);
    QSqlQuery cake = db::exec(db::CakeConnection, QStringLiteral("SELECT * FROM Voucher"));
    QVERIFY(cake.next());
    // Filename takes the photo from the call and OM1 keeps the one stored in the case. The two
    // paths differ here so that a mix-up would show.
    QCOMPARE(cake.value(QStringLiteral("Filename")).toString(), QStringLiteral("/new/photo.jpg"));
    QCOMPARE(cake.value(QStringLiteral("AccountName")).toString(), QStringLiteral("Ramesh Kumar"));
    QCOMPARE(cake.value(QStringLiteral("OM1")).toString(), QStringLiteral("/photos/party.jpg"));
    QCOMPARE(cake.value(QStringLiteral("FullName")).toString(), QStringLiteral("Ramesh Kumar Sharma"));
    QVERIFY(cake.value(QStringLiteral("VoucherID")).toLongLong() != m_case);

    // The stored case gone: the scratch table is emptied, the photo path is
    // not handed on, and the window still opens.
    out = PrintCaseDocument(kCustomerProfileIndex, DocumentMode::CaseDetails, 999, QStringLiteral("/x.jpg"));
    // A missing case does not stop the window, so the catalogue has to cope with an empty scratch
    // table.
    QCOMPARE(out.show, PrintShow::Catalogue);
    QVERIFY(!out.casePhotoPath);
    QCOMPARE(rowsOf(db::CakeConnection, QStringLiteral("Voucher")), 0);

    // The blank profile is an ordinary document over the emptied copy.
    out = PrintCaseDocument(kCustomerProfileIndex, DocumentMode::Blank, m_case, QStringLiteral("/x.jpg"));
    QCOMPARE(out.show, PrintShow::ReportFile);
    QCOMPARE(out.reportFile, QStringLiteral("CustomerProfile"));
    QVERIFY(!out.casePhotoPath);
}

// A copy table with too few columns cannot take the case row. The print must then report the
// failure, show nothing and leave the table as it was.
void TestCasePrintouts::mismatchedCopyTableIsReturnedAsAFailure()
{
    QVERIFY(!PrintCaseDocument(0, DocumentMode::CaseDetails, m_case, QString()).failure);
    // A company list whose copy lacks the personal columns.
    db::exec(db::CompaniesDatabase, QStringLiteral("DROP TABLE Voucher"));
    // Two columns stand against the full case row. The row inserted next is the marker that tells
    // a rollback from a table left empty.
    db::exec(db::CompaniesDatabase, QStringLiteral("CREATE TABLE Voucher (VoucherID INTEGER PRIMARY KEY, TransactionType TEXT)"));
    db::exec(db::CompaniesDatabase, QStringLiteral("INSERT INTO Voucher (TransactionType) VALUES ('old')"));
    // Must exist before the print so that it catches any message box. The failure has to travel in
    // the outcome and leave the telling to the caller.
    testing::MessageRecorder boxes;
    const PrintOutcome out = PrintCaseDocument(0, DocumentMode::CaseDetails, m_case, QString());
    QVERIFY(out.failure);
    QVERIFY(out.failure->description.contains(QStringLiteral("copy table")));
    QCOMPARE(out.show, PrintShow::Nothing);
    QVERIFY(boxes.shown().isEmpty());
    // Rolled back: the old row is still there.
    QCOMPARE(rowsOf(db::CompaniesDatabase, QStringLiteral("Voucher")), 1);
}

// Old report file names and button indexes both lead to a document. The name lookup yields an
// optional, the layout lookup an empty text when nothing fits.
void TestCasePrintouts::documentLookup()
{
    QCOMPARE(CaseDocuments().size(), kCaseDocumentCount);
    // A document's index equals its place in the list, so the list must not be reordered without
    // changing the indexes.
    for (int i = 0; i < kCaseDocumentCount; ++i)
        QCOMPARE(CaseDocuments().at(i).index, i);
    // Upper and lower case, the .rpt ending and a trailing number do not matter, so both spellings
    // of Form 30 give 17.
    QCOMPARE(CaseDocumentIndex(QStringLiteral("Form 30_1.rpt")), std::optional<int>(17));
    QCOMPARE(CaseDocumentIndex(QStringLiteral("form 30.RPT")), std::optional<int>(17));
    QCOMPARE(CaseDocumentIndex(QStringLiteral("Acknowledgement1")), std::optional<int>(0));
    QCOMPARE(CaseDocumentIndex(QStringLiteral("CustomerProfile1.rpt")), std::optional<int>(20));
    QCOMPARE(CaseDocumentIndex(QStringLiteral("Form35")), std::optional<int>(19));
    // An unknown name gives no value instead of 0, because 0 is a real document. Callers have to
    // test for a value before using the index.
    QVERIFY(!CaseDocumentIndex(QStringLiteral("NOC1.rpt")));
    QVERIFY(!CaseDocumentIndex(QString()));
    // For document 20 the mode picks the layout. Document 16 uses one layout for both modes.
    QCOMPARE(CaseDocumentLayout(20, DocumentMode::CaseDetails), QStringLiteral("Catalogue"));
    QCOMPARE(CaseDocumentLayout(20, DocumentMode::Blank), QStringLiteral("CustomerProfile"));
    QCOMPARE(CaseDocumentLayout(16, DocumentMode::Blank), CaseDocumentLayout(16, DocumentMode::CaseDetails));
    QVERIFY(CaseDocumentLayout(-1, DocumentMode::Blank).isEmpty());
}

void TestCasePrintouts::everyDocumentDraws_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("blank");
    // Two rows per document, so a new entry in the list is tested in both modes without a change
    // here.
    for (const CaseDocument& d : CaseDocuments()) {
        QTest::newRow(qPrintable(d.layout + QStringLiteral(" details"))) << d.index << false;
        QTest::newRow(qPrintable(d.layout + QStringLiteral(" blank"))) << d.index << true;
    }
}

// Runs the full path for one document: copy the case, find the layout, build the pages. The report
// reads the copy table, so the print call must come before buildReport.
void TestCasePrintouts::everyDocumentDraws()
{
    QFETCH(int, index);
    QFETCH(bool, blank);
    const DocumentMode mode = blank ? DocumentMode::Blank : DocumentMode::CaseDetails;
    const PrintOutcome out = PrintCaseDocument(index, mode, m_case, QStringLiteral("/photos/party.jpg"));
    QVERIFY(!out.failure);

    printing::ReportRequest request;
    // The layout is looked up instead of taken from the outcome, because the profile with details
    // ends in the catalogue window and not in a report file.
    request.file = CaseDocumentLayout(index, mode);
    request.params = out.params;
    request.params.insert(QStringLiteral("CasePhotoPath"), QString());
    // Its own layout file, not the generic list.
    QCOMPARE(QFileInfo(printing::layoutPath(request)).completeBaseName(), request.file);
    const report::Layout layout = printing::loadReportLayout(request);
    QVERIFY(!layout.title.isEmpty());

    const report::Document doc = printing::buildReport(request);
    // One page is also what lets the band check at the end look at page 0 alone.
    QCOMPARE(doc.pages.size(), 1);
    const QStringList texts = allTexts(doc);
    // Works both ways: the case number must appear with details and must not appear on a blank
    // form, where it would mean that case data was left in the copy.
    QCOMPARE(anyContains(texts, QStringLiteral("12A")), !blank);
    // The documents print the company block in their heading (the profile
    // has none, as the catalogue's).
    if (index != kCustomerProfileIndex)
        QVERIFY(anyContains(texts, QStringLiteral("Acme Finance")));
    // Every band fits its page.
    for (const report::PlacedBand& b : doc.pages[0].bands)
        QVERIFY(b.top + b.height <= doc.page.size.height() - doc.page.margins.bottom() + 1e-6);
}

// Checks the document twice, first as placed texts and then as a PDF on disk, so a failure shows
// whether the building or the writing went wrong.
void TestCasePrintouts::documentRenderedToPdf()
{
    const PrintOutcome out = PrintCaseDocument(1, DocumentMode::CaseDetails, m_case, QString());
    QCOMPARE(out.show, PrintShow::ReportFile);
    printing::ReportRequest request;
    request.file = out.reportFile;
    request.params = out.params;
    const report::Document doc = printing::buildReport(request);
    const QStringList texts = allTexts(doc);
    // Values are expected as the layout formats them: the loan of 1200 as 1,200.00, the vehicle's
    // three fields joined into one text, and the first and last installment dates.
    for (const char* wanted : {"HIRE PURCHASE / FINANCE CHARGES", "Acme Finance", "12A", "10-05-2024", "Ramesh Kumar",
             "Tractor Mahindra 575 DI", "1,500.00", "1,200.00", "1,350.00", "18.25", "05-06-2024", "05-05-2025"})
        QVERIFY2(texts.contains(QString::fromLatin1(wanted)) || anyContains(texts, QString::fromLatin1(wanted)), wanted);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("HirePuchaseCharges.pdf"));
    report::writePdf(doc, pdf);
    // A file that was not written has size 0, so this catches a missing PDF as well as one with
    // next to nothing in it.
    QVERIFY(QFileInfo(pdf).size() > 1000);

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The tool is optional. Without it the test ends here and passes on the file size alone.
    if (pdftotext.isEmpty())
        return;
    QProcess p;
    // The last argument sends the text to standard output, so no second file is needed.
    p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The result is also false when the program could not start, so this covers that case as well
    // as the 30 second limit.
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // A shorter list than above: it is enough to show that heading, company and case data reached
    // the PDF as readable text.
    for (const char* wanted : {"HIRE PURCHASE / FINANCE CHARGES", "Acme Finance", "12A", "Ramesh Kumar", "1,200.00"})
        QVERIFY2(text.contains(QString::fromLatin1(wanted)), wanted);
}

QTEST_MAIN(TestCasePrintouts)
#include "tst_caseprintouts.moc"
