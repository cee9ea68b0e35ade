// The post-dated cheque list: the period's ends, the three searches with
// quotes and wildcards, rows without names, the amount and total, and the
// cells of the export.

#include "DuesFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"

#include "reports/cases/PdcList.h"
#include "platform/Rounding.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

using namespace pdc;

namespace {

constexpr qint64 kRam = 7001;
constexpr qint64 kObrien = 7002;

void fillBook()
{
    using namespace duesfix;
    account(kRam, QStringLiteral("Ram Lal"), QStringLiteral("0161-1"), QVariant(), QStringLiteral("Ludhiana"));
    // Null city and phone, which the list has to show as empty cells.
    account(kObrien, QStringLiteral("O'Brien"), QVariant(), QVariant(), QVariant());
    Case a{101, QStringLiteral("New Case"), QStringLiteral("2024-01-15"), QStringLiteral("A1"), kRam, QStringLiteral("Ram Lal")};
    // The amount shown for a cheque is its case's InstallmentRest, so the cheques of case 101 all
    // come out as 1,250.00.
    a.installmentRest = 1250;
    addCase(a);
    // An old case with nothing left to pay: its balance 0, as its empty schedule holds.
    Case b{102, QStringLiteral("Old Case"), QStringLiteral("2024-01-15"), QStringLiteral("B2"), kObrien, QStringLiteral("O'Brien"), 0};
    b.installmentRest = 999.5;
    addCase(b);
    // Two cheques fall on the ends the tests use, 1 April and 30 June 2024, and two a day outside
    // them, 31 March and 1 July. 112 is stored before the earlier 111, so their order in the list
    // is the work of its sorting.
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

// Cheques over seven years, stored out of case and date order: case numbers
// equal but for their letters' case ("c3", "C3"), in other alphabets, two
// cheques of one case on one day (stored "T2" before "T1"), an amount stored
// as text, a party without city or phone.
void fillYears()
{
    using namespace duesfix;
    // init has already run fillBook, so these cheques come on top of its own. The name begins with
    // a letter outside ASCII, which puts matching without regard to letter case to a harder test.
    account(7003, QStringLiteral("Ārya Devi"), QVariant(), QVariant(), QVariant());
    const struct {
        qint64 id;
        const char* caseNo;
        qint64 party;
        const char* partyName;
        // The amounts come in three forms: floating-point numbers, a whole number and a text with
        // a grouping comma.
        QVariant rest;
    } cases[] = {{201, "c3", kRam, "Ram Lal", 1234.10}, {202, "C3", kRam, "Ram Lal", 700},
        {203, "ārya-1", 7003, "Ārya Devi", QStringLiteral("1,500")}, {204, "ĀRYA-2", 7003, "Ārya Devi", 2345.20}};
    for (const auto& c : cases) {
        Case k{c.id, QStringLiteral("New Case"), QStringLiteral("2024-04-01"), QString::fromUtf8(c.caseNo), c.party,
            QString::fromUtf8(c.partyName)};
        k.installmentRest = c.rest;
        addCase(k);
    }
    int n = 0, month = 0;
    // Steps of five months from April 2019 give 17 dates before April 2026, the last in December
    // 2025. Each step stores one cheque for each of the four cases, 68 in all.
    for (QDate d(2019, 4, 10); d < QDate(2026, 4, 1); d = d.addMonths(5), ++month)
        for (int i = 3; i >= 0; --i) {
            // The days run backwards within a step, and month shifts which case falls on which
            // day, so the storage order agrees with neither the case order nor the date order.
            const auto& c = cases[(i + month) % 4];
            // Kept in a named array because cheque is handed a pointer into its bytes.
            const QByteArray date = d.addDays(i).toString(Qt::ISODate).toLatin1();
            cheque(c.id, QString::fromUtf8(c.caseNo), c.party, QString::fromUtf8(c.partyName),
                QStringLiteral("Y%1").arg(++n), date.constData());
        }
    cheque(202, QStringLiteral("C3"), kRam, QStringLiteral("Ram Lal"), QStringLiteral("T2"), "2022-02-02");
    cheque(202, QStringLiteral("C3"), kRam, QStringLiteral("Ram Lal"), QStringLiteral("T1"), "2022-02-02");
}

// The list as a plain statement gives it, value by value: the cheques found
// through their dates' index, sorted by case and date.
QList<PdcLine> plainRead(const PdcSearch& search)
{
    // The yardstick for LoadPdcList. The LEFT JOINs keep a cheque whose party or case is not
    // found, with Null for city, phone or amount. A Null name, case number or cheque number
    // matches no LIKE, which drops the row. ORDER BY leaves rows of one case and day open, so the
    // index is named to fix the order in which they reach the sort; SQLite refuses the statement
    // if it cannot use that index.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT p.VoucherID, p.PDCDate, p.CaseNo, p.AccountName, a.City, a.Phone, p.PDCNo, "
                       "v.InstallmentRest FROM PDC p INDEXED BY idxPDCDate "
                       "LEFT JOIN Account a ON a.AccountID = p.AccountID "
                       "LEFT JOIN Voucher v ON v.VoucherID = p.VoucherID "
                       "WHERE p.OD1 BETWEEN ? AND ? AND p.TransactionType IN ('New Case','Old Case') "
                       "AND p.AccountName LIKE ? ESCAPE '\\' AND p.CaseNo LIKE ? ESCAPE '\\' "
                       "AND p.PDCNo LIKE ? ESCAPE '\\' ORDER BY p.CaseNo, p.OD1"),
        {search.from.toString(Qt::ISODate), search.to.toString(Qt::ISODate), db::likeFromStart(search.party),
            db::likeFromStart(search.caseNo), db::likeFromStart(search.chequeNo)});
    QList<PdcLine> lines;
    while (q.next()) {
        // A Null amount stays null and leaves its cell empty below; taken as 0 it would read 0.00.
        const Figure amount = Figure::fromVariant(q.value(7));
        QStringList cells;
        // Columns 1 to 6 become cells 0 to 5 and the amount becomes cell 6. Column 0, the voucher
        // key, goes to the line itself.
        for (int c = 1; c < 7; ++c)
            cells << (q.value(c).isNull() ? QString() : q.value(c).toString());
        cells << (amount.isNull() ? QString() : rounding::formatGrouped(amount.value()));
        lines << PdcLine::fromCells(q.value(0).toLongLong(), cells, amount);
    }
    return lines;
}

QStringList chequeNumbers(const QList<PdcLine>& lines)
{
    // Cell 5 is the cheque number, by which the expected lists name a line.
    QStringList out;
    for (const PdcLine& l : lines)
        out << l.cell(5);
    return out;
}

} // namespace

// Fixed expected values check the small book that init fills. Over the years of cheques, and for
// values stored in odd ways, plainRead serves as a second reading of the same tables to compare
// with.
class tst_PdcList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void totalInWholePaiseAtLargeAmounts();
    void searches_data();
    void searches();
    void linesAndTotal();
    void inexactAmountsGrouped();
    void exportCells();
    void exportReadBack();
    void yearsOfCheques_data();
    void yearsOfCheques();
    void emptyBoxesListEveryStoredValue_data();
    void emptyBoxesListEveryStoredValue();
    void keysStoredOtherwise_data();
    void keysStoredOtherwise();

private:
    testing::TempCompany* m_company = nullptr;
};

void tst_PdcList::init()
{
    m_company = new testing::TempCompany;
    casefix::prepareCompany();
    fillBook();
    // fillBook stores a cheque of case 102 with no number, which breaks a rule of the books, so it
    // is declared here as wanted.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::ChequeNumber, 102)},
        QStringLiteral("a cheque stored without its number, which the list leaves out"));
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
    // 112 of 30 June comes before 2'1 of 5 May, because the case number sorts first, A1 before B2,
    // and the date counts within a case.
    QTest::newRow("both ends of the period, case then date") << f << t << "" << "" << "" << QStringList{"111", "112", "2'1"};
    QTest::newRow("one day") << t << t << "" << "" << "" << QStringList{"112"};
    QTest::newRow("party start, any case") << f << t << "ram" << "" << "" << QStringList{"111", "112"};
    QTest::newRow("a quote in the party") << f << t << "o'b" << "" << "" << QStringList{"2'1"};
    QTest::newRow("a quote in the cheque number") << f << t << "" << "" << "2'" << QStringList{"2'1"};
    // R*l covers Ram Lal. The match is open at its end, so *2 finds a 2 anywhere in the number and
    // would take 2'1 as well; the party search keeps that one out.
    QTest::newRow("star is a wildcard") << f << t << "R*l" << "" << "*2" << QStringList{"112"};
    // As a wildcard the percent sign would list the whole period; as a character it begins no
    // party name.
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
    // The cells are date, case number, party, city, phone, cheque number and amount, with the date
    // shown day first.
    QCOMPARE(lines.at(0).cells(),
        (QStringList{"01-04-2024", "A1", "Ram Lal", "Ludhiana", "0161-1", "111", "1,250.00"}));
    QCOMPARE(lines.at(2).cells(), (QStringList{"05-05-2024", "B2", "O'Brien", "", "", "2'1", "999.50"}));
    // Twice 1,250.00 and once 999.50.
    QCOMPARE(PdcTotalText(PdcTotal(lines)), QStringLiteral("3,499.50"));
    // The total of a page is the total of its lines.
    QCOMPARE(PdcTotalText(PdcTotal(lines.mid(0, 2))), QStringLiteral("2,500.00"));
    // No lines make a known total of 0.00. The empty text is kept for a total that cannot be
    // known, as below.
    QCOMPARE(PdcTotalText(PdcTotal({})), QStringLiteral("0.00"));
    // A case without its regular installment: empty cell, empty total.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET InstallmentRest = NULL WHERE VoucherID = 102"));
    // Loaded again, as the lines read before the update still hold the former amount.
    const QList<PdcLine> again = LoadPdcList({QDate(2024, 4, 1), QDate(2024, 6, 30), {}, {}, {}});
    QCOMPARE(again.at(2).cell(6), QString());
    // The two known amounts are not shown as 2,500.00: one missing amount empties the whole total.
    QCOMPARE(PdcTotalText(PdcTotal(again)), QString());
}

void tst_PdcList::exportCells()
{
    const QList<PdcLine> lines = LoadPdcList({QDate(2024, 4, 1), QDate(2024, 6, 30), {}, {}, {}});
    // The period is passed beside the lines because the title row shows its ends, which need not
    // be the date of any line.
    const spreadsheet::Sheet sheet = PdcSheet(lines, QDate(2024, 4, 1), QDate(2024, 6, 30));
    QVERIFY(sheet.allBold());
    const QStringList head{"PDC ", "LIST", "FROM: ", "01-04-2024", " To: ", "30-06-2024"};
    for (int c = 0; c < head.size(); ++c)
        QCOMPARE(sheet.value(0, c), QVariant(head.at(c)));
    // Row 1 stays blank between the title and the headings, so the lines begin at row 3.
    QVERIFY(!sheet.value(1, 0).isValid());
    for (int c = 0; c < 7; ++c)
        QCOMPARE(sheet.value(2, c), QVariant(PdcHeadings().at(c)));
    // The cheque date stays text; the amount is a number.
    QCOMPARE(sheet.value(3, 0), QVariant(QStringLiteral("01-04-2024")));
    // The number itself and not the grouped text 1,250.00 of the list, so that the sheet can
    // calculate with it.
    QCOMPARE(sheet.value(3, 6), QVariant(1250.0));
    QCOMPARE(sheet.value(5, 2), QVariant(QStringLiteral("O'Brien")));
    QCOMPARE(sheet.value(5, 5), QVariant(QStringLiteral("2'1")));
    QCOMPARE(sheet.value(5, 6), QVariant(999.5));
    // Three lines fill rows 3 to 5, and no total row follows.
    QVERIFY(!sheet.value(6, 0).isValid());
}

// The workbook as written, read back: the cells in their places, texts and
// numbers, every cell bold, the columns as wide as their contents.
void tst_PdcList::exportReadBack()
{
    // Reading the package relies on an outside program; without it the test is skipped, not
    // failed.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is needed to read the workbook back");
    const QList<PdcLine> lines = LoadPdcList({QDate(2024, 4, 1), QDate(2024, 6, 30), {}, {}, {}});
    // The file stays on disk for the caller, so the test removes it after the last read.
    const QString path = spreadsheet::writeTemporaryWorkbook(
        PdcSheet(lines, QDate(2024, 4, 1), QDate(2024, 6, 30)), QStringLiteral("PdcListTest"));
    // The package whole: every part there, its checksum right.
    QProcess check;
    // -t tests the checksum of the entries and -q keeps the output short; exit code 0 means that
    // no entry failed.
    check.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
    QVERIFY(check.waitForFinished());
    QCOMPARE(check.exitCode(), 0);
    QProcess list;
    // -Z1 prints the entry names, one to a line. The lists are compared in order, so the parts
    // must also stand in the package in this sequence.
    list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
    QVERIFY(list.waitForFinished());
    QCOMPARE(QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        QStringList({QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
            QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("xl/worksheets/sheet1.xml"),
            QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/theme/theme1.xml"), QStringLiteral("xl/styles.xml"),
            QStringLiteral("docProps/core.xml"), QStringLiteral("docProps/app.xml")}));
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    QVERIFY(unzip.waitForFinished());
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    QFile::remove(path);
    QMap<QString, QString> values;
    QMap<QString, QString> styles;
    // Group 1 is the cell's place, 2 its style, 3 an inline text and 4 a number. A cell of another
    // form does not match and is missing from both maps, which the count of values further down
    // would show.
    static const QRegularExpression cell(QStringLiteral(
        "<c r=\"([A-Z]+[0-9]+)\"(?: s=\"([0-9]+)\")?(?: t=\"inlineStr\")?>(?:<is><t[^>]*>([^<]*)</t></is>|<v>([^<]*)</v>)</c>"));
    for (auto it = cell.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        // The prefix keeps the kind of a cell beside its content, so 1250 written as text becomes
        // s:1250 and cannot pass for n:1250. The apostrophe in O'Brien and 2'1 may arrive escaped
        // and is turned back.
        values[m.captured(1)] = m.hasCaptured(4) && !m.captured(4).isEmpty()
            ? QStringLiteral("n:") + m.captured(4)
            : QStringLiteral("s:") + m.captured(3).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
        styles[m.captured(1)] = m.captured(2);
    }
    QCOMPARE(values.value("A1"), QStringLiteral("s:PDC "));
    QCOMPARE(values.value("F1"), QStringLiteral("s:30-06-2024"));
    QVERIFY(!values.contains("A2"));
    QCOMPARE(values.value("G3"), QStringLiteral("s:Chq Amt."));
    QCOMPARE(values.value("A4"), QStringLiteral("s:01-04-2024"));
    QCOMPARE(values.value("D4"), QStringLiteral("s:Ludhiana"));
    QCOMPARE(values.value("G4"), QStringLiteral("n:1250"));
    QCOMPARE(values.value("C6"), QStringLiteral("s:O'Brien"));
    QCOMPARE(values.value("F6"), QStringLiteral("s:2'1"));
    QCOMPARE(values.value("G6"), QStringLiteral("n:999.5"));
    QVERIFY(!values.contains("A7"));
    // Six title cells, seven headings and three lines of seven cells, less two, make 32: an empty
    // cell is not written at all.
    QCOMPARE(values.size(), 6 + 7 + 3 * 7 - 2); // O'Brien has no city or phone
    // Style 0 is the default format, so a bold cell has to name another one.
    for (auto it = styles.cbegin(); it != styles.cend(); ++it)
        QVERIFY2(!it.value().isEmpty() && it.value() != QLatin1String("0"), qPrintable(it.key()));
    QCOMPARE(xml.count(QStringLiteral("<col ")), 7);
}

void tst_PdcList::yearsOfCheques_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("caseNo");
    QTest::addColumn<int>("count");
    const QDate f(2019, 4, 1), t(2026, 3, 31);
    // The 68 cheques of the five-month steps, T1 and T2, and the five listable ones of fillBook
    // make 75.
    QTest::newRow("seven years") << f << t << "" << "" << 75;
    // Three steps fall in this year, in April and September 2024 and February 2025, with 12
    // cheques. fillBook adds 111, 112, 113 and 2'1; its 110, of 31 March 2024, is a day too early.
    QTest::newRow("one year") << QDate(2024, 4, 1) << QDate(2025, 3, 31) << "" << "" << 16;
    // The nearest steps are in October 2021 and March 2022, so T1 and T2 are alone on this day.
    QTest::newRow("one day, two cheques") << QDate(2022, 2, 2) << QDate(2022, 2, 2) << "" << "" << 2;
    // Two cases of 17 cheques each. The letter case of the search is the reverse of the stored
    // name's, so the match has to fold letters outside ASCII too.
    QTest::newRow("seven years of a party in another alphabet") << f << t << "āRYA" << "" << 34;
    // c3 and C3 both match: 17 cheques each, and T1 and T2 of C3.
    QTest::newRow("seven years of a case number in two cases") << f << t << "" << "c" << 36;
}

// Over years of cheques the list holds the lines of the plain statement, in
// its order, each cell as it reads it.
void tst_PdcList::yearsOfCheques()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, party);
    QFETCH(QString, caseNo);
    QFETCH(int, count);
    // Filled here and not in init, as other tests count on the small book alone.
    fillYears();
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::NumberTwice, 201)},
        QStringLiteral("two cases whose numbers differ only in their letters' case, as an older version kept them"));
    const PdcSearch search{from, to, party, caseNo, {}};
    const QList<PdcLine> lines = LoadPdcList(search);
    const QList<PdcLine> plain = plainRead(search);
    // The fixed count matters beside the comparison: two readings that lost the same lines would
    // still agree with each other.
    QCOMPARE(lines.size(), count);
    QCOMPARE(lines.size(), plain.size());
    // Compared position by position, so T1 and T2, equal in case and date, must stand in the same
    // order in both readings.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QCOMPARE(lines.at(i).voucherId, plain.at(i).voucherId);
        QCOMPARE(lines.at(i).cells(), plain.at(i).cells());
        // Null is compared on its own, so that a missing amount cannot pass for 0.
        QCOMPARE(lines.at(i).amount.isNull(), plain.at(i).amount.isNull());
        QCOMPARE(lines.at(i).amount.value(), plain.at(i).amount.value());
    }
    QCOMPARE(PdcTotalText(PdcTotal(lines)), PdcTotalText(PdcTotal(plain)));
}

void tst_PdcList::emptyBoxesListEveryStoredValue_data()
{
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("caseNo");
    QTest::addColumn<QString>("chequeNo");
    QTest::addColumn<QStringList>("cheques");
    // Case A1 gives 111, 401 and 112 by date, then B2 gives 2'1, 55 and the empty number. 301 and
    // 302 stay out, one with a Null party name and the other with a Null case number.
    QTest::newRow("every box empty") << "" << "" << "" << QStringList{"111", "401", "112", "2'1", "55", ""};
    QTest::newRow("party alone") << "o" << "" << "" << QStringList{"2'1", "55", ""};
    QTest::newRow("case number alone") << "" << "b" << "" << QStringList{"2'1", "55", ""};
    QTest::newRow("cheque number alone") << "" << "" << "5" << QStringList{"55"};
}

// An empty box lists every cheque whose column holds a value, however it is
// stored (an empty text, a number), as the match of an empty start does;
// a Null never.
void tst_PdcList::emptyBoxesListEveryStoredValue()
{
    QFETCH(QString, party);
    QFETCH(QString, caseNo);
    QFETCH(QString, chequeNo);
    QFETCH(QStringList, cheques);
    using namespace duesfix;
    // Three more cheques inside the period: the number 55 as text, an empty text, and 401 as a
    // number with an empty party name.
    cheque(102, QStringLiteral("B2"), kObrien, QStringLiteral("O'Brien"), QStringLiteral("55"), "2024-06-01");
    cheque(102, QStringLiteral("B2"), kObrien, QStringLiteral("O'Brien"), QStringLiteral(""), "2024-06-02");
    cheque(101, QStringLiteral("A1"), kRam, QStringLiteral(""), 401, "2024-06-29");
    const PdcSearch search{QDate(2024, 4, 1), QDate(2024, 6, 30), party, caseNo, chequeNo};
    QCOMPARE(chequeNumbers(LoadPdcList(search)), cheques);
    QCOMPARE(chequeNumbers(plainRead(search)), cheques);
}

void tst_PdcList::keysStoredOtherwise_data()
{
    QTest::addColumn<QString>("change");
    // Y5 is the first cheque of the second step, of case 201 and party 7001. The party name is
    // read from the cheque itself, so the line stays when the key leads nowhere, with city and
    // phone empty.
    QTest::newRow("a party key stored as text") << "UPDATE PDC SET AccountID = 'x7001' WHERE PDCNo = 'Y5'";
    QTest::newRow("a party key missing") << "UPDATE PDC SET AccountID = NULL WHERE PDCNo = 'Y5'";
    QTest::newRow("a party no longer there") << "UPDATE PDC SET AccountID = 9999 WHERE PDCNo = 'Y5'";
    // Y6 belongs to case 204. Its case number is read from the cheque, so losing the case costs
    // the line its amount and nothing else that is shown.
    QTest::newRow("a case no longer there") << "UPDATE PDC SET VoucherID = 9999 WHERE PDCNo = 'Y6'";
    QTest::newRow("a case key missing") << "UPDATE PDC SET VoucherID = NULL WHERE PDCNo = 'Y6'";
    // 201.5 must not be cut to 201, which is a real case with an amount of its own.
    QTest::newRow("a case key stored as a fraction") << "UPDATE PDC SET VoucherID = 201.5 WHERE PDCNo = 'Y6'";
    // Here the keys are right and the amount is missing, for all 19 cheques of case 202.
    QTest::newRow("a case's amount missing") << "UPDATE Voucher SET InstallmentRest = NULL WHERE VoucherID = 202";
}

// Cheques whose keys are stored otherwise than the program writes them, or
// lead nowhere: the list still holds the lines of the plain statement, in
// its order, each cell as it reads it.
void tst_PdcList::keysStoredOtherwise()
{
    QFETCH(QString, change);
    // The cheques and the case that the change names are stored by fillYears, so it has to run
    // first.
    fillYears();
    db::exec(db::CompanyDatabase, change);
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::NumberTwice, 201)},
        QStringLiteral("two cases whose numbers differ only in their letters' case, as an older version kept them"));
    const PdcSearch search{QDate(2019, 4, 1), QDate(2026, 3, 31), {}, {}, {}};
    const QList<PdcLine> lines = LoadPdcList(search);
    const QList<PdcLine> plain = plainRead(search);
    // A key that leads nowhere must not cost a line. Equal sizes also keep the index within both
    // lists in the loop below.
    QCOMPARE(lines.size(), plain.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QCOMPARE(lines.at(i).voucherId, plain.at(i).voucherId);
        QCOMPARE(lines.at(i).cells(), plain.at(i).cells());
        QCOMPARE(lines.at(i).amount.isNull(), plain.at(i).amount.isNull());
        QCOMPARE(lines.at(i).amount.value(), plain.at(i).amount.value());
    }
}

// 999,999,999,999.99 and 93 lines of 0.07: in whole paise 6.50, not the
// 6.49 the binary fractions add up to.
void tst_PdcList::totalInWholePaiseAtLargeAmounts()
{
    // The large amount comes first, so a running sum in doubles stays near 10^12 throughout.
    // Doubles there lie about 0.00012 apart, so one addition can be off by 0.00006, and 93 of them
    // by more than half a paisa.
    QList<PdcLine> lines;
    PdcLine big;
    big.amount = 999999999999.99;
    lines << big;
    for (int i = 0; i < 93; ++i) {
        PdcLine l;
        l.amount = 0.07;
        lines << l;
    }
    QVERIFY(PdcTotal(lines).isAmount());
    // 93 times 0.07 is 6.51, which added to 999,999,999,999.99 gives 1,000,000,000,006.50.
    QCOMPARE(rounding::formatGrouped(PdcTotal(lines).value(), 2), QStringLiteral("1,000,000,000,006.50"));
}

// Nothing is drawn here, so an application without GUI is enough. The moc include below is needed
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(tst_PdcList)
#include "tst_pdclist.moc"
