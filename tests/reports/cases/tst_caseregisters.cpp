// The register statements, searches, case choices, cells, totals, prints and
// exports on fixture vouchers.
#include "RegisterFixtures.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "platform/Spreadsheet.h"
#include "reports/cases/CaseRegisters.h"
#include "reports/cases/PortfolioReports.h"
#include "reports/cases/RegisterExports.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace registers;

namespace {

// Turns the short name used in the test tables into a register definition. "bill" has no branch of
// its own: it reaches the last return, and so does a misspelt name, which would then run against
// the bill register.
const Definition& byName(const QString& name)
{
    if (name == QLatin1String("new"))
        return NewCaseRegister();
    if (name == QLatin1String("old"))
        return OldCaseRegister();
    if (name == QLatin1String("receipt"))
        return InstallmentReceiptRegister();
    if (name == QLatin1String("closed"))
        return ClosedCaseRegister();
    if (name == QLatin1String("expense"))
        return ExpenseVoucherRegister();
    if (name == QLatin1String("status"))
        return portfolio::StatusReport();
    if (name == QLatin1String("overall"))
        return portfolio::OverallBalances();
    return BillRegister();
}

// "Column=text;Column=text"
QList<Search> searches(const QString& text)
{
    // An empty text gives no searches at all, while "AccountName=" gives one search with an empty
    // text; the tables use both, and neither narrows the list.
    QList<Search> out;
    for (const QString& pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the first '=' splits a pair: "AccountName) OR (1=1" becomes the column
        // "AccountName) OR (1" with the text "1". A searched text can hold '=' but not ';'.
        const int eq = pair.indexOf(QLatin1Char('='));
        out.append({pair.left(eq), pair.mid(eq + 1)});
    }
    return out;
}

// Builds a query for session 1, by default over the whole of April 2024, so a table row names only
// what it varies. Rows of session 2 come back only from a register that ignores the session, as
// the bill register does.
Query query(const QString& search = {}, CaseChoice choice = CaseChoice::All, QDate from = regfix::kFrom,
    QDate to = regfix::kTo)
{
    Query q;
    q.from = from;
    q.to = to;
    q.sessionId = 1;
    q.searches = searches(search);
    q.choice = choice;
    return q;
}

// Joins the voucher keys in list order, so one comparison checks both which rows are listed and
// their order. An empty list gives an empty text.
QString ids(const QList<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows)
        out << QString::number(r.voucherId);
    return out.join(QLatin1Char(','));
}

// Joins the totals as they are shown, with '|' between them. A total emptied by a Null amount
// leaves nothing between the bars, as in "3,800.50||4,030.00". Inside the test class the method
// totals() hides this function, so callers there write ::totals.
QString totals(const Definition& def, const QList<Row>& rows)
{
    QStringList out;
    for (const Figure& f : Totals(def, rows))
        out << TotalText(def, f);
    return out.join(QLatin1Char('|'));
}

// The files of an .xlsx, read back with unzip.
QString unzipped(const QString& path, const QString& member)
{
    // With -p, unzip writes the member's bytes to standard output without any file names. If the
    // program can't start, the result is an empty text and readSheet finds no cells, so the export
    // tests first check that unzip is installed.
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Cell reference -> shown value ("s:" a shared string, "n:" a number), and
// whether it is bold (style 1).
struct SheetCells {
    // Both maps are keyed by references such as "B4". A cell the sheet does not hold has no entry
    // in either, which is how the tests check that a cell was left out rather than written empty.
    QMap<QString, QString> values;
    QMap<QString, bool> bold;
};

// Reads the shared strings first, because a text cell stores only an index into them, then
// resolves the cells of the first sheet.
SheetCells readSheet(const QString& path)
{
    QStringList strings;
    // The index of a string is its position among the matches, so each entry must be a plain
    // <si><t> pair: one the pattern missed would shift all the later texts. Of the XML escapes
    // only &amp; is undone.
    static const QRegularExpression si(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
    for (auto it = si.globalMatch(unzipped(path, QStringLiteral("xl/sharedStrings.xml"))); it.hasNext();)
        strings << it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    SheetCells out;
    // Captures 1, 3, 5 and 6 are the reference, style, type and value. The attributes must come in
    // the order r, s, t, and a cell without a <v> value does not match, so it counts as absent.
    static const QRegularExpression c(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"( s=\"([0-9]+)\")?( t=\"([a-z]+)\")?>"
                                                     "<v>([^<]*)</v></c>"));
    for (auto it = c.globalMatch(unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml"))); it.hasNext();) {
        const auto m = it.next();
        const QString ref = m.captured(1);
        out.values[ref] = m.captured(5) == QLatin1String("s") ? QStringLiteral("s:") + strings.value(m.captured(6).toInt())
                                                              : QStringLiteral("n:") + m.captured(6);
        // Any style other than 0 counts as bold, so this holds only while the workbook uses no
        // further styles.
        out.bold[ref] = !m.captured(3).isEmpty() && m.captured(3) != QLatin1String("0");
    }
    return out;
}

} // namespace

// Qt Test runs initTestCase first and cleanupTestCase last, and calls each test once for every row
// of the _data method of the same name. Because the class sits in a .cpp file, its moc output has
// to be included at the end.
class tst_CaseRegisters : public QObject {
    Q_OBJECT
private slots:
    // The tests only read the vouchers: one company serves them all.
    void initTestCase();
    void cleanupTestCase();
    void listedRows_data();
    void listedRows();
    void caseChoiceOfTheBoxes();
    void searchColumnOutsideTheListIsRefused();
    void cellsAndNullAmounts();
    void totals_data();
    void totals();
    void totalsInWholePaiseAtLargeAmounts_data();
    void totalsInWholePaiseAtLargeAmounts();
    void closedOnFollowsTheClosureOfAnyDateOrSession();
    void printRows_data();
    void printRows();
    void positionalPrintEndsWithTotals_data();
    void positionalPrintEndsWithTotals();
    void printKeepsTheWrittenOrder();
    void newCaseExportReadBack();
    void billExportReadBack();
    void amountCellsInWholePaise();

private:
    // Lives from initTestCase to cleanupTestCase. The tests in between share its database, so a
    // test that changed a voucher would disturb those that run after it.
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_CaseRegisters::initTestCase()
{
    // The company must exist before the vouchers are written: writeVouchers inserts into its
    // database and registers with it the audit rules the fixtures break on purpose.
    m_company = std::make_unique<testing::TempCompany>();
    regfix::writeVouchers(*m_company);
}

void tst_CaseRegisters::cleanupTestCase()
{
    m_company.reset();
}

// The choice travels as an int and listedRows casts it back. The expected text holds voucher keys
// in list order.
void tst_CaseRegisters::listedRows_data()
{
    QTest::addColumn<QString>("reg");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("expected");
    const int all = int(CaseChoice::All), present = int(CaseChoice::Present), closed = int(CaseChoice::Closed);

    // Period ends included, other sessions and types left out, date then case number in text order.
    QTest::newRow("new: all, empty box lists an empty party") << "new" << "AccountName=" << all << "1,3,7,2,6";
    // Cases 1, 3 and 6 have closures; case 2 has just a refund and case 7 nothing. Closure 21 has
    // a Null CaseID, and an SQL NOT IN over a set holding a Null matches no row, so this row fails
    // if the present cases are chosen that way.
    QTest::newRow("new: present despite a closure with no case") << "new" << "" << present << "7,2";
    // Case 1 is closed by voucher 20 of 5 June in session 2, and case 6 by voucher 23 in session
    // 2; neither the period nor the session limits the closures looked at.
    QTest::newRow("new: closed, closures of any date or session") << "new" << "" << closed << "1,3,6";
    // Case 3, "Shri Ram", holds the text but does not start with it. Cases 4 and 5 do start with
    // it, but lie outside the period and in session 2.
    QTest::newRow("new: prefix without case") << "new" << "AccountName=ra" << all << "1,2";
    // Case numbers 12, 16 and 10 start with 1, and the rows stand in date order: 15, 20 and 30
    // April. Case 8, whose number is 1 itself, belongs to session 2.
    QTest::newRow("new: case number prefix 1") << "new" << "CaseNo=1" << all << "3,7,2";
    QTest::newRow("new: ? stands for one character") << "new" << "AccountName=C?" << all << "6";
    QTest::newRow("new: * inside the text") << "new" << "AccountName=r*l" << all << "1";
    // If # stood for a digit, "C7 Party" would be listed here.
    QTest::newRow("new: # is literal") << "new" << "AccountName=C#" << all << "";
    QTest::newRow("new: a quote is literal") << "new" << "AccountName=O'B" << all << "";
    QTest::newRow("new: [ is literal") << "new" << "AccountName=[a" << all << "";
    // As an SQL wildcard, % would list every case that names a party.
    QTest::newRow("new: % is literal") << "new" << "AccountName=%" << all << "";
    QTest::newRow("new: article") << "new" << "ArticleName=bike 3" << all << "3";
    QTest::newRow("new: dealer") << "new" << "DealerName=Dealer 6" << all << "6";
    QTest::newRow("new: guarantor") << "new" << "GName1=guarantor 1" << all << "1";
    QTest::newRow("new: present and searched") << "new" << "CaseNo=1" << present << "7,2";
    QTest::newRow("old: only running cases, closed ones too") << "old" << "" << all << "3,6";
    QTest::newRow("old: search") << "old" << "AccountName=s" << all << "3";
    // All three receipts are of 30 April, with voucher numbers 3, 12 and 120. They sort as
    // numbers; in text order 12 and 120 would come before 3.
    QTest::newRow("receipt: date, voucher number") << "receipt" << "AccountName=;CaseNo=" << all << "32,31,33";
    // The number is matched from its first digit, so 12 finds 12 and 120. Number 121 is in session
    // 2 and 122 is dated 1 May.
    QTest::newRow("receipt: voucher number 12") << "receipt" << "AccountName=;VchNo=12" << all << "31,33";
    QTest::newRow("receipt: two pairs") << "receipt" << "AccountName=ram;CaseNo=9" << all << "31,33";
    // The fixture receipts store no InstallmentNo, and a typed text does not match a Null column.
    QTest::newRow("receipt: installment number never matches") << "receipt" << "InstallmentNo=1" << all << "";
    // Closures 20 and 23 are in session 2 and voucher 24 is a refund, which leaves 21 and 22.
    QTest::newRow("closed: closures only, empty CaseID too") << "closed" << "" << all << "21,22";
    QTest::newRow("closed: case number") << "closed" << "CaseNo=12" << all << "22";
    QTest::newRow("expense: case numbers in text order") << "expense" << "" << all << "41,40,43";
    // The prefix 1 fits the case numbers 1, 10 and 12, so the search leaves the list unchanged.
    QTest::newRow("expense: case number 1") << "expense" << "CaseNo=1" << all << "41,40,43";
    QTest::newRow("expense: article never matches typed text") << "expense" << "ArticleName=b" << all << "";
    QTest::newRow("expense: dealer never matches typed text") << "expense" << "DealerName=d" << all << "";
    QTest::newRow("expense: guarantor never matches typed text") << "expense" << "GName1=g" << all << "";
    // Bills 51, 53 and 50 are of 5 April with numbers 2, 3 and 10, sorted as numbers; 54 follows
    // on 30 April. Their sessions are 2, Null, Null and 1, so any filter on the session would drop
    // some. Bill 52 is dated in May.
    QTest::newRow("bill: every session, date, number, key") << "bill" << "AccountName=;VchNo=" << all << "51,53,50,54";
    QTest::newRow("bill: number from its first digit") << "bill" << "VchNo=1" << all << "50,54";
    QTest::newRow("bill: salesman without case") << "bill" << "AccountName=SUR" << all << "51,50";
}

void tst_CaseRegisters::listedRows()
{
    QFETCH(QString, reg);
    QFETCH(QString, search);
    QFETCH(int, choice);
    QFETCH(QString, expected);
    QCOMPARE(ids(ReadRegister(byName(reg), query(search, CaseChoice(choice)))), expected);
}

void tst_CaseRegisters::caseChoiceOfTheBoxes()
{
    QCOMPARE(CaseChoiceOf(true, true), CaseChoice::All);
    // With neither box ticked nothing is filtered, rather than the list coming out empty.
    QCOMPARE(CaseChoiceOf(false, false), CaseChoice::All);
    QCOMPARE(CaseChoiceOf(true, false), CaseChoice::Present);
    QCOMPARE(CaseChoiceOf(false, true), CaseChoice::Closed);
}

void tst_CaseRegisters::searchColumnOutsideTheListIsRefused()
{
    // A column name becomes part of the statement's text and can't be bound like a value, so it
    // has to come from the register's own list. GName1 is searchable in the new case register but
    // not in this one. The throw comes while the statement is built, before anything runs.
    QVERIFY_THROWS_EXCEPTION(std::exception, BuildStatement(ClosedCaseRegister(), query(QStringLiteral("GName1=a"))));
    QVERIFY_THROWS_EXCEPTION(
        std::exception, BuildStatement(NewCaseRegister(), query(QStringLiteral("AccountName) OR (1=1"))));
}

void tst_CaseRegisters::cellsAndNullAmounts()
{
    // The rows come in the order 1, 3, 7, 2, 6, so index 3 below is case 2.
    const QList<Row> cases = ReadRegister(NewCaseRegister(), query());
    QCOMPARE(cases.first().cells,
        QStringList({"01-04-2024", "9", "Ram Lal", "1,000.00", "100.00", "1,100.00", "Bike 1", "PB-1", "Dealer 1",
            "Guarantor 1"}));
    // The Null hire charges of case 2: an empty cell.
    QCOMPARE(cases.at(3).cells.at(4), QString());
    QCOMPARE(cases.at(3).cells.at(3), QStringLiteral("2,500.50"));

    const QList<Row> closures = ReadRegister(ClosedCaseRegister(), query());
    // Voucher 21 has a Null refund: its flag is N, and the refund's account and amount are empty
    // cells, while the rebate of 5 still shows.
    QCOMPARE(closures.first().cells,
        QStringList({"05-04-2024", "99", "Ram Lal", "N", "", "", "Y", "Rebate A/c", "5.00"}));
    // A Null CaseID is read as 0, which matches no voucher key of the fixtures.
    QCOMPARE(closures.first().caseId, qint64(0));
    QCOMPARE(closures.last().caseId, qint64(3));

    const QList<Row> bills = ReadRegister(BillRegister(), query());
    QCOMPARE(bills.first().cells, QStringList({"05-04-2024", "2", "suraj", "01-03-2024", "31-03-2024", "300.50"}));
    const QList<Row> expenses = ReadRegister(ExpenseVoucherRegister(), query());
    QCOMPARE(expenses.first().cells,
        QStringList({"20-04-2024", "1", "1", "Ram Lal", "0.00", "20.00", "0.00", "0.00", "Charge 41"}));
    const QList<Row> receipts = ReadRegister(InstallmentReceiptRegister(), query());
    QCOMPARE(receipts.first().cells, QStringList({"30-04-2024", "10", "R32", "RAJU", "200.00", "0.00", "0.00"}));
}

void tst_CaseRegisters::totals_data()
{
    QTest::addColumn<QString>("reg");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("expected");
    // 1000 + 100 + 0 + 2500.50 + 200 = 3,800.50, and 1100 + 110 + 0 + 2600 + 220 = 4,030.00. Case
    // 2 has Null hire charges, so that total is left empty rather than understated.
    QTest::newRow("new: a Null hire charge empties its total") << "new" << "" << regfix::kFrom << "3,800.50||4,030.00";
    // The prefix 9 finds case numbers 9 and 90, cases 1 and 6: 1000 + 200, 100 + 20 and 1100 +
    // 220.
    QTest::newRow("new: without the Null row") << "new" << "CaseNo=9" << regfix::kFrom << "1,200.00|120.00|1,320.00";
    // The period starts on 1 May and ends on 30 April, so no row is read. Totals over no rows are
    // 0.00; an empty total means that a Null was met.
    QTest::newRow("new: empty period") << "new" << "" << regfix::kTo.addDays(1) << "0.00|0.00|0.00";
    QTest::newRow("receipt") << "receipt" << "" << regfix::kFrom << "600.25||6.00";
    // Voucher 21 has no refund amount and voucher 22 no rebate, so each column holds one Null.
    QTest::newRow("closed: both totals meet a Null") << "closed" << "" << regfix::kFrom << "|";
    QTest::newRow("closed: counted whatever the flags") << "closed" << "CaseNo=99" << regfix::kFrom << "|5.00";
    QTest::newRow("expense") << "expense" << "" << regfix::kFrom << "|25.00|0.00|0.00";
    // 300.50 + 0.25 + 500 + 1000 = 1,800.75.
    QTest::newRow("bill: grouped as its cells") << "bill" << "" << regfix::kFrom << "1,800.75";
    QTest::newRow("bill: empty") << "bill" << "VchNo=7" << regfix::kFrom << "0.00";
}

void tst_CaseRegisters::totals()
{
    QFETCH(QString, reg);
    QFETCH(QString, search);
    QFETCH(QDate, from);
    QFETCH(QString, expected);
    const Definition& def = byName(reg);
    QCOMPARE(::totals(def, ReadRegister(def, query(search, CaseChoice::All, from))), expected);
}

// 20,000,000,000.00 and 3,277 rows of 1,234.10 in every total column:
// added as binary fractions they come to 20,004,044,145.69499..., shown
// .69; in whole paise the total is 20,004,044,145.70. The registers and the
// portfolio reports show their totals through the same routine.
void tst_CaseRegisters::totalsInWholePaiseAtLargeAmounts_data()
{
    QTest::addColumn<QString>("reg");
    for (const char* reg : {"new", "old", "receipt", "closed", "expense", "bill", "status", "overall"})
        QTest::newRow(reg) << QString::fromLatin1(reg);
}

void tst_CaseRegisters::totalsInWholePaiseAtLargeAmounts()
{
    QFETCH(QString, reg);
    const Definition& def = byName(reg);
    // A definition without totals would compare an empty text with an empty text and pass without
    // testing anything.
    QVERIFY(!def.totals.isEmpty());
    // Makes a row with just its amounts, one for each total of the definition, so the same sum is
    // checked in every total column.
    const auto rowOf = [&def](double amount) {
        Row r;
        r.amounts = QList<Figure>(def.totals.size(), Figure(amount));
        return r;
    };
    // The large row and the 3,277 small ones make 3,278 rows, so the page range checked at the end
    // covers the whole list. 3,277 x 1,234.10 = 4,044,145.70.
    QList<Row> rows{rowOf(20000000000.00)};
    for (int i = 0; i < 3277; ++i)
        rows << rowOf(1234.10);
    // Some definitions show their totals without digit grouping; the paise must agree in both
    // forms.
    const QString total =
        def.totalsFormat == TotalsFormat::Plain ? QStringLiteral("20004044145.70") : QStringLiteral("20,004,044,145.70");
    const QStringList expected(def.totals.size(), total);
    QCOMPARE(::totals(def, rows), expected.join(QLatin1Char('|')));
    // A page's totals are added the same way.
    QCOMPARE(TotalText(def, Totals(def, rows, 0, 3278).value(0)), total);
}

void tst_CaseRegisters::closedOnFollowsTheClosureOfAnyDateOrSession()
{
    // The closure is voucher 20, outside the period and in session 2, yet its date is shown.
    QCOMPARE(ClosedOnText(1), QStringLiteral("Closed On : 05-06-2024"));
    QCOMPARE(ClosedOnText(6), QStringLiteral("Closed On : 30-04-2024"));
    // Case 7 has no closure, and closure 21, which names no case, must not be taken for its own.
    QCOMPARE(ClosedOnText(7), QString());
    QCOMPARE(ClosedOnText(2), QString()); // a refund is no closure
    // 0 is the case key of a row that names no case, so it must not find closure 21 by its Null
    // CaseID.
    QCOMPARE(ClosedOnText(0), QString());
}

void tst_CaseRegisters::printRows_data()
{
    QTest::addColumn<QString>("reg");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected"); // the values of the rows, '|' between rows
    // Title, captions and company block repeat on each printed row, so the expected text holds
    // them once per listed row.
    QTest::newRow("old: title with the listing's dates") << "old" << "T16"
        << "OLD CASE REGISTER FROM 01-04-2024 TO 30-04-2024|OLD CASE REGISTER FROM 01-04-2024 TO 30-04-2024";
    QTest::newRow("old: n1 the VoucherID") << "old" << "N1" << "3|6";
    QTest::newRow("old: T1") << "old" << "T1" << "15-04-2024|30-04-2024";
    QTest::newRow("old: T4") << "old" << "T4" << "100.00|200.00";
    QTest::newRow("old: T10") << "old" << "T10" << "Guarantor 3|Guarantor 6";
    // Captions start at T20, so column n has its caption in T(19+n): the tenth is in T29, and the
    // fifth of the expense register in T24.
    QTest::newRow("old: captions from T20") << "old" << "T20" << "Date|Date";
    QTest::newRow("old: last caption") << "old" << "T29" << "Guarantor|Guarantor";
    QTest::newRow("old: company block") << "old" << "C1" << "Sunrise Finance|Sunrise Finance";
    QTest::newRow("old: city") << "old" << "c4" << "Ludhiana|Ludhiana";
    QTest::newRow("expense: T3 the installment") << "expense" << "T3" << "1|2|3";
    QTest::newRow("expense: T5 a Null charge empty") << "expense" << "T5" << "0.00|10.00|";
    QTest::newRow("expense: T9") << "expense" << "T9" << "Charge 41|Charge 40|Charge 43";
    // The expense register has nine columns, which leaves T10 empty on its three rows.
    QTest::newRow("expense: T10 empty") << "expense" << "T10" << "||";
    QTest::newRow("expense: its own captions") << "expense" << "T24" << "Penal Charges|Penal Charges|Penal Charges";
    QTest::newRow("receipt: T3 the receipt number") << "receipt" << "T3" << "R32|R31|R33";
    QTest::newRow("receipt: N2") << "receipt" << "N2" << "200|100|300.25";
    // Receipt 33 has a Null overdue amount. The numeric columns N2 to N4 print it as 0, while the
    // text cells and the totals treat a Null as empty.
    QTest::newRow("receipt: N3") << "receipt" << "N3" << "0|10|0";
    QTest::newRow("receipt: N4") << "receipt" << "N4" << "0|5|1";
    QTest::newRow("receipt: title") << "receipt" << "T16"
        << "INSTALLMENT RECEIPT REGISTER FROM 01-04-2024 TO 30-04-2024|"
           "INSTALLMENT RECEIPT REGISTER FROM 01-04-2024 TO 30-04-2024|"
           "INSTALLMENT RECEIPT REGISTER FROM 01-04-2024 TO 30-04-2024";
    QTest::newRow("closed: n1 the closure") << "closed" << "N1" << "21|22";
    QTest::newRow("closed: T4 flag") << "closed" << "T4" << "N|Y";
    QTest::newRow("closed: T9 rebate") << "closed" << "T9" << "5.00|";
    // Two listed rows with nothing in T20 give a single bar.
    QTest::newRow("closed: no captions") << "closed" << "T20" << "|";
}

void tst_CaseRegisters::printRows()
{
    QFETCH(QString, reg);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    const Definition& def = byName(reg);
    const QList<Row> rows = ReadRegister(def, query());
    const printing::PrintJob job = BuildPrint(def, rows, regfix::kFrom, regfix::kTo, printing::readCompanyBlock());
    QStringList got;
    for (const printing::Row& r : job.finishedRows().mid(0, rows.size())) // the listed rows; totals below
        got << r.value(column).toString();
    QCOMPARE(got.join(QLatin1Char('|')), expected);
}

void tst_CaseRegisters::positionalPrintEndsWithTotals_data()
{
    QTest::addColumn<QString>("reg");
    QTest::addColumn<QStringList>("totalsRow"); // T1 on
    // "Total" stands in T3, just before the first amount in T4. T5 is 0.10 + 0.20 = 0.30.
    QTest::newRow("old case") << "old"
                              << QStringList{"", "", "Total", "3,579.30", "0.30", "", "", "", "", ""};
    // The amounts start at T5 here, so "Total" moves to T4. T7 is empty because its second figure
    // is Null, and T8 is 0.5 + 0.5 = 1.00.
    QTest::newRow("expense") << "expense"
                             << QStringList{"", "", "", "Total", "3,579.30", "0.30", "", "1.00", ""};
}

// The printouts of report 105 end with the totals of the amounts listed
// (1234.10 + 2345.20 = 3,579.30 in whole paise; a Null amount empties its
// total), under their columns, "Total" before the first, marked for the
// rule; the listed rows come first, as written.
void tst_CaseRegisters::positionalPrintEndsWithTotals()
{
    QFETCH(QString, reg);
    QFETCH(QStringList, totalsRow);
    const Definition& def = byName(reg);
    const int amountsCount = static_cast<int>(def.totals.size());
    QList<Row> rows;
    const QList<QList<Figure>> figures{
        {Figure(1234.10), Figure(0.10), Figure(5.0), Figure(0.5)},
        {Figure(2345.20), Figure(0.20), Figure::null(), Figure(0.5)},
    };
    for (int i = 0; i < figures.size(); ++i) {
        Row r;
        r.voucherId = 10 + i;
        r.cells = QStringList(def.columns.size(), QStringLiteral("x"));
        // Keeps as many figures as the definition has totals, so that one table of figures serves
        // both registers.
        r.amounts = figures.at(i).mid(0, amountsCount);
        rows.append(r);
    }
    const printing::PrintJob job = BuildPrint(def, rows, regfix::kFrom, regfix::kTo, printing::readCompanyBlock());
    const QList<printing::Row> printed = job.finishedRows();
    // Exactly one row is added to the listed ones.
    QCOMPARE(printed.size(), rows.size() + 1);
    QCOMPARE(printed.at(1).value(QStringLiteral("N1")).toLongLong(), 11);
    // T14 marks the totals row, so it has to stay empty on a listed row.
    QVERIFY(printed.at(1).value(QStringLiteral("T14")).toString().isEmpty());
    const printing::Row& last = printed.last();
    QStringList got;
    for (int c = 1; c <= totalsRow.size(); ++c)
        got << last.value(QStringLiteral("T%1").arg(c)).toString();
    QCOMPARE(got, totalsRow);
    QCOMPARE(last.value(QStringLiteral("T14")).toString(), QStringLiteral("Total"));
    // The totals row stands for no voucher and has a Null key, yet it carries the captions like
    // the other rows.
    QVERIFY(last.value(QStringLiteral("N1")).isNull());
    QCOMPARE(last.value(QStringLiteral("T20")).toString(), QStringLiteral("Date"));
}

void tst_CaseRegisters::printKeepsTheWrittenOrder()
{
    // Closures listed 21 then 22; the cases of the new-case order 1, 3, 7, 2, 6
    // go through the old-case print: the rows come back as written.
    const QList<Row> rows = ReadRegister(NewCaseRegister(), query());
    // The keys 1, 3, 7, 2, 6 are not in ascending order, so a sort by N1 on the way to the table
    // would show up as 1, 2, 3, 6, 7.
    QVERIFY(BuildPrint(OldCaseRegister(), rows, regfix::kFrom, regfix::kTo, printing::readCompanyBlock()).write());
    // Rows inserted one after another get rising rowids, so this reads them back in the order
    // written. The Null key of the totals row becomes an empty text, hence the trailing comma
    // expected below.
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT N1 FROM printouts.Printing ORDER BY rowid"));
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    QCOMPARE(got.join(QLatin1Char(',')), QStringLiteral("1,3,7,2,6,")); // the totals row last, without a key
}

void tst_CaseRegisters::newCaseExportReadBack()
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is needed to read the workbook back");
    const QList<Row> rows = ReadRegister(NewCaseRegister(), query());
    const QString path = spreadsheet::writeTemporaryWorkbook(
        NewCaseSheet(rows, QDate(2024, 4, 1), QDate(2024, 4, 30)), QStringLiteral("NewCaseRegisterTest"));
    const SheetCells s = readSheet(path);
    // The file goes before the checks: a failing QCOMPARE returns from the test at once and would
    // leave it behind.
    QFile::remove(path);
    QCOMPARE(s.values.value("A1"), QStringLiteral("s:NEW CASE"));
    QCOMPARE(s.values.value("B1"), QStringLiteral("s:REGISTER"));
    QCOMPARE(s.values.value("C1"), QStringLiteral("s:FROM: "));
    QCOMPARE(s.values.value("D1"), QStringLiteral("s:01-04-2024"));
    QCOMPARE(s.values.value("E1"), QStringLiteral("s: To: "));
    QCOMPARE(s.values.value("F1"), QStringLiteral("s:30-04-2024"));
    // Row 2 stays blank between the title and the captions. The cases start in row 4, so case 2,
    // fourth in the list, is in row 7 and case 6 in row 8.
    QVERIFY(!s.values.contains("A2"));
    QCOMPARE(s.values.value("A3"), QStringLiteral("s:Date"));
    QCOMPARE(s.values.value("J3"), QStringLiteral("s:Guarantor"));
    QCOMPARE(s.values.value("A4"), QStringLiteral("s:01-04-2024"));
    // A case number is written as text, amounts as numbers that a spreadsheet can add up.
    QCOMPARE(s.values.value("B4"), QStringLiteral("s:9"));
    QCOMPARE(s.values.value("D4"), QStringLiteral("n:1000"));
    QCOMPARE(s.values.value("D7"), QStringLiteral("n:2500.5"));
    QVERIFY(!s.values.contains("E7")); // the Null hire charges
    QCOMPARE(s.values.value("J8"), QStringLiteral("s:Guarantor 6"));
    // The export ends with the last case and adds no totals row.
    QVERIFY(!s.values.contains("A9"));
    // Every cell of this sheet is bold, titles and data alike; a failure names the cell.
    for (auto it = s.bold.begin(); it != s.bold.end(); ++it)
        QVERIFY2(it.value(), qPrintable(it.key()));
}

void tst_CaseRegisters::billExportReadBack()
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is needed to read the workbook back");
    const QList<Row> rows = ReadRegister(BillRegister(), query());
    const QString path = spreadsheet::writeTemporaryWorkbook(BillSheet(rows), QStringLiteral("BillRegisterTest"));
    const SheetCells s = readSheet(path);
    QFile::remove(path);
    const QStringList captions{"Bill Date", "Bill No", "Account", "From", "To", "Amount"};
    for (int c = 0; c < captions.size(); ++c) {
        // Builds the reference from the column letter, which works for the columns A to Z.
        const QString ref = QString(QChar('A' + c)) + QStringLiteral("1");
        QCOMPARE(s.values.value(ref), QStringLiteral("s:") + captions.at(c));
        QVERIFY(s.bold.value(ref));
    }
    QCOMPARE(s.values.value("A2"), QStringLiteral("s:05-04-2024"));
    // The bill number is a numeric cell, unlike the case number in the new case export.
    QCOMPARE(s.values.value("B2"), QStringLiteral("n:2"));
    QCOMPARE(s.values.value("C2"), QStringLiteral("s:suraj"));
    QCOMPARE(s.values.value("E2"), QStringLiteral("s:31-03-2024"));
    QCOMPARE(s.values.value("F2"), QStringLiteral("n:300.5"));
    // A missing cell would also read as not bold; the check of its value just above shows that F2
    // is there.
    QVERIFY(!s.bold.value("F2"));
    // The bills fill rows 2 to 5 in the register's order, so bill 54 comes last; no totals row and
    // no seventh column follow.
    QCOMPARE(s.values.value("F5"), QStringLiteral("n:1000"));
    QVERIFY(!s.values.contains("A6"));
    QVERIFY(!s.values.contains("G1"));
}

void tst_CaseRegisters::amountCellsInWholePaise()
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is needed to read the workbook back");
    // Sums inexact in binary: each cell holds the amount in whole paise (the
    // number a spreadsheet reads back from the cell is the paise value's,
    // exactly).
    spreadsheet::Sheet sheet;
    sheet.number(0, 0, 1234.10 + 2345.20);
    sheet.number(0, 1, 9014.39 + 0.05);
    // In binary this sum is -0.30000000000000004, so the cell shows whether negative amounts are
    // rounded to paise too.
    sheet.number(0, 2, -0.1 - 0.2);
    sheet.number(0, 3, 12.0);
    sheet.number(0, 4, 0.004); // below half a paisa
    const QString path = spreadsheet::writeTemporaryWorkbook(sheet, QStringLiteral("AmountCellsTest"));
    const SheetCells s = readSheet(path);
    QFile::remove(path);
    const QStringList cells{"A1", "B1", "C1", "D1", "E1"};
    const QList<double> paise{3579.30, 9014.44, -0.30, 12.0, 0.0};
    for (int i = 0; i < cells.size(); ++i) {
        const QString text = s.values.value(cells.at(i));
        // Checks the prefix before it is cut off below: a text cell or a missing one would
        // otherwise be parsed as if it were a number.
        QVERIFY2(text.startsWith(QLatin1String("n:")), qPrintable(text));
        bool ok = false;
        const double read = text.mid(2).toDouble(&ok);
        QVERIFY(ok);
        // Compared with == on purpose: QCOMPARE allows doubles a small relative difference and
        // would also accept the unrounded sum.
        QVERIFY2(read == paise.at(i), qPrintable(cells.at(i) + QLatin1Char(' ') + text));
    }
}

// Starts the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(tst_CaseRegisters)
#include "tst_caseregisters.moc"
