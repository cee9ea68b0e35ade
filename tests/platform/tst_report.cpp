// The report layouts and their pagination: formats, layout faults, page
// breaks, groups and sums, growing texts, conditional bands, ordering,
// automatic columns and picture chains, compared as page geometry and text;
// texts fitted to their cells, and every shipped layout filled with the
// widest values its columns take without a text cut.

#include "platform/ProgramError.h"
#include "platform/report/Format.h"
#include "platform/report/LayoutLoader.h"
#include "platform/report/Paginator.h"
#include "platform/report/Units.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace report;

namespace {

// A small page: 100 mm high with 10 mm margins, a 10 mm page header and
// footer, so that six 10 mm detail rows fit on each page.
QByteArray smallList(const QByteArray& extra = {})
{
    // The object is left open here and closed after extra, so extra has to start with a comma and
    // hold whole entries. An entry may repeat one written here: tests that pass their own
    // pageFooter count on the later one taking the place of the first.
    return R"({
      "title": "List",
      "page": {"size": [120, 100], "margins": [10, 10, 10, 10]},
      "pageHeader": {"height": 10, "elements": [
        {"type": "field", "field": "C1", "rect": [0, 0, 100, 5]},
        {"type": "field", "field": "T16", "rect": [0, 5, 100, 5]}]},
      "detail": {"height": 10, "elements": [
        {"type": "field", "field": "T1", "rect": [0, 0, 50, 10]},
        {"type": "field", "field": "N2", "format": "#,##0.00", "rect": [50, 0, 50, 10], "align": "right"}]},
      "pageFooter": {"height": 10, "elements": [
        {"type": "text", "text": "Page {PAGE} of {PAGES}", "rect": [0, 0, 100, 10]}]})"
        + extra + "}";
}

// Builds a set of n rows with eight fixed columns. make gets the row's index and has to return its
// values in the order of the columns below, as they are matched by position and not by name.
DataSet rows(int n, const std::function<QVariantList(int)>& make)
{
    DataSet d(QStringList{"C1", "T16", "T1", "T2", "N1", "N2", "FromDate", "M1"});
    for (int i = 0; i < n; ++i)
        d.addRow(make(i));
    return d;
}

// The arguments follow how often the tests need them, not the order of the columns: n2 comes
// before t2 and n1 here but goes into the sixth place. The last two columns, FromDate and M1, stay
// null.
QVariantList row(const QString& t1, double n2, const QString& t2 = {}, double n1 = 0)
{
    return {"ACME FINANCE", "DAY BOOK", t1, t2, n1, n2, QVariant(), QVariant()};
}

// The top edges, in millimetres from the edge of the paper, of the page's bands of one kind, in
// the order they were placed.
QList<double> tops(const Page& p, BandKind kind)
{
    QList<double> out;
    for (const PlacedBand& b : p.bands)
        if (b.kind == kind)
            out.append(b.top);
    return out;
}

// The data row behind each detail band, counted from 0 over the whole set and not from the top of
// the page, so a row lost or printed twice at a page break shows up in the comparison.
QList<int> detailRows(const Page& p)
{
    QList<int> out;
    for (const PlacedBand& b : p.bands)
        if (b.kind == BandKind::Detail)
            out.append(b.row);
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data first fills the
// table that the slot of the same name is run over, once per row. The tests work at three depths:
// the formatting and measuring functions alone, a layout read and paginated into pages of bands
// and items, and the packed rows of DataSet with the counts of blocks unpacked.
class TestReport : public QObject {
    Q_OBJECT
private slots:
    void growingTextIsAsHighAsItsLines_data();
    void growingTextIsAsHighAsItsLines();
    void formats_data();
    void formats();
    void layoutFaults_data();
    void layoutFaults();
    void textPlaceholders();
    void pageBreaks_data();
    void pageBreaks();
    void groupSumsAndPageSums();
    void sumsInWholePaiseAtLargeAmounts_data();
    void sumsInWholePaiseAtLargeAmounts();
    void groupHeaderKeptWithItsFirstRow();
    void groupsOnNewPages();
    void growingTextShiftsWhatFollows();
    void grownTextsStackUp();
    void grownTextBelowTheBandEndsIt();
    void lineEndsBreakLines_data();
    void lineEndsBreakLines();
    void printWhen();
    void orderBy();
    void missingColumnIsReported();
    void autoColumns();
    void pictureChain_data();
    void pictureChain();
    void landscape();
    void textFitsItsCell_data();
    void textFitsItsCell();
    void everyLayoutShowsItsWidestValues_data();
    void everyLayoutShowsItsWidestValues();
    void rowsKeepTheirValues();
    void valuesWrittenOneByOne_data();
    void valuesWrittenOneByOne();
    void setsPutAfterOneAnother_data();
    void setsPutAfterOneAnother();
    void groupsBeginWhereTheirKeysChange_data();
    void groupsBeginWhereTheirKeysChange();
    void countingReadsNoRowItNeedsNot();
    void pageByPageLaysOutAsAWhole_data();
    void pageByPageLaysOutAsAWhole();
    void pagesHeldDoNotGrowWithThePages();
    void firstPageFromTheRowsReadSoFar_data();
    void firstPageFromTheRowsReadSoFar();
    void reorderUnpacksEachBlockOnceAStretch();
};

void TestReport::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("grouped") << QVariant(1234567.5) << "#,##0.00" << "1,234,567.50";
    QTest::newRow("grouped negative") << QVariant(-1234.567) << "#,##0.00" << "-1,234.57";
    // The double nearest to 2.675 lies a little below it, so rounding its binary value would give
    // 2.67. The expected 2.68 asks for rounding by the decimal digits as they are read.
    QTest::newRow("plain half away") << QVariant(2.675) << "0.00" << "2.68";
    // An eighth is exact in binary, so this is a true half: rounding to the even digit would give
    // -0.12, rounding away from zero gives -0.13.
    QTest::newRow("plain negative half") << QVariant(-0.125) << "0.00" << "-0.13";
    QTest::newRow("whole") << QVariant(1234.5) << "#,##0" << "1,235";
    QTest::newRow("rate") << QVariant(12.3456) << "0.000" << "12.346";
    // A text that reads as a number is formatted as one. Its own grouping comma is dropped on the
    // way in, and as this format has no grouping it does not come back.
    QTest::newRow("number text") << QVariant("1,234.5") << "0.00" << "1234.50";
    QTest::newRow("zero") << QVariant(0.0) << "#,##0.00" << "0.00";
    QTest::newRow("null number") << QVariant() << "#,##0.00" << "";
    // A column may hold words where a number or a date is expected. They come out unchanged, with
    // no error and no zero in their place.
    QTest::newRow("words under a number format") << QVariant("Opening") << "0.00" << "Opening";
    QTest::newRow("stored date") << QVariant("2024-03-05") << "dd-MM-yyyy" << "05-03-2024";
    QTest::newRow("stored date and time") << QVariant("2024-03-05 10:30:00") << "dd-MM-yyyy" << "05-03-2024";
    QTest::newRow("date value") << QVariant(QDate(2023, 12, 31)) << "dd/MM/yy" << "31/12/23";
    QTest::newRow("not a date") << QVariant("later") << "dd-MM-yyyy" << "later";
    QTest::newRow("text as it is") << QVariant("A & B") << "" << "A & B";
    QTest::newRow("double as it is") << QVariant(12.5) << "" << "12.5";
    QTest::newRow("prefixed text") << QVariant("Mall Road") << "prefix:, " << ", Mall Road";
    QTest::newRow("prefixed empty text") << QVariant("") << "prefix:, " << "";
    QTest::newRow("prefixed null") << QVariant() << "prefix:, " << "";
}

void TestReport::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // The check used on layouts must accept each format that formatValue is tried with here, or a
    // layout using it would be refused before anything was drawn.
    QVERIFY(isValidFormat(format));
    QCOMPARE(formatValue(value, format), expected);
}

void TestReport::layoutFaults_data()
{
    QTest::addColumn<QByteArray>("json");
    // A part of the message the fault must give. Where a wrong word is the cause the part includes
    // its quotation marks, so the message has to name the word itself and not only the kind of
    // fault.
    QTest::addColumn<QString>("fault");
    QTest::newRow("not json") << QByteArray("{\"page\": ") << "cannot be used";
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "does not hold an object";
    QTest::newRow("unknown type") << QByteArray(R"({"detail": {"height": 5, "elements": [{"type": "chart"}]}})")
                                  << "\"chart\"";
    QTest::newRow("unknown format")
        << QByteArray(R"({"detail": {"height": 5, "elements": [{"type": "field", "field": "N2", "format": "0.0x", "rect": [0,0,1,1]}]}})")
        << "\"0.0x\"";
    // An entry with an unknown name is a fault. If it were passed over, a misspelt detail band
    // would leave a report without rows and no hint why.
    QTest::newRow("misspelt entry") << QByteArray(R"({"detial": {"height": 5}})") << "\"detial\"";
    QTest::newRow("rect missing") << QByteArray(R"({"detail": {"height": 5, "elements": [{"type": "box"}]}})")
                                  << "rect";
    QTest::newRow("unclosed brace")
        << QByteArray(R"({"detail": {"height": 5, "elements": [{"type": "text", "text": "Page {PAGE", "rect": [0,0,1,1]}]}})")
        << "unclosed";
    // Two facing margins of 30 take 60 of a side of 50, so nothing would be left for the body.
    QTest::newRow("page without room") << QByteArray(R"({"page": {"size": [50, 50], "margins": [30, 0, 30, 0]}})")
                                       << "no room";
    QTest::newRow("unknown page size") << QByteArray(R"({"page": {"size": "B9"}})") << "\"B9\"";
    QTest::newRow("field without name")
        << QByteArray(R"({"detail": {"height": 5, "elements": [{"type": "sum", "rect": [0,0,1,1]}]}})")
        << "names no field";
}

void TestReport::layoutFaults()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, fault);
    // The description must hold both the name handed to parseLayout and the fault, so that a
    // message tells which layout to look at. QFAIL returns from the test at once, and only a
    // ProgramError is caught: another exception counts as a failure.
    try {
        parseLayout(json, QStringLiteral("Faulty"));
        QFAIL("the layout was accepted");
    } catch (const ProgramError& e) {
        QVERIFY2(e.description().contains(QStringLiteral("Faulty")), qPrintable(e.description()));
        QVERIFY2(e.description().contains(fault), qPrintable(e.description()));
    }
    // A layout file that is not there is reported, not drawn empty.
    QVERIFY_THROWS_EXCEPTION(ProgramError, loadLayout(QStringLiteral("/nonexistent/Missing.json")));
}

void TestReport::textPlaceholders()
{
    // Doubled braces stand for one brace of plain text and do not open a field. The literal they
    // begin runs on to the next placeholder, which is why the first segment is "{x} " with its
    // blank. What follows a bar is the format.
    const QList<Segment> s = parseText(QStringLiteral("{{x}} {T1} {N2|#,##0.00} {param:Who} {sum:N2|0.00} {count} {PAGE}/{PAGES}"),
        QStringLiteral("t"));
    QList<Segment::Kind> kinds;
    for (const Segment& x : s)
        kinds.append(x.kind);
    using K = Segment::Kind;
    // The single blanks and the slash between the placeholders are literals of their own, so the
    // seven placeholders give fourteen segments and the indexes below count them too: 3 is the
    // second field, 5 the parameter.
    QCOMPARE(kinds, (QList<K>{K::Literal, K::Field, K::Literal, K::Field, K::Literal, K::Param, K::Literal, K::Sum,
                        K::Literal, K::Count, K::Literal, K::Page, K::Literal, K::Pages}));
    QCOMPARE(s.at(0).text, QStringLiteral("{x} "));
    QCOMPARE(s.at(3).format, QStringLiteral("#,##0.00"));
    QCOMPARE(s.at(5).text, QStringLiteral("Who"));
    // A range counts up from its first number to its last, and the letter may be left out at its
    // end: N2-4 means the same as N2-N4. The names stay in the order given, so N13 comes before
    // N2.
    QCOMPARE(expandColumnRanges({"T1-T3", "N13", "N2-4"}), (QStringList{"T1", "T2", "T3", "N13", "N2", "N3", "N4"}));
}

void TestReport::pageBreaks_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<int>>("rowsPerPage");
    // A report without rows still gives one page, with its header and footer and no detail band.
    QTest::newRow("no rows") << 0 << QList<int>{0};
    QTest::newRow("one row") << 1 << QList<int>{1};
    // Six rows fill the page to its last millimetre: 10 for the header and 6 x 10 for the rows
    // reach 80, where the footer begins. The row that just fits must not be moved on, nor a page
    // without rows be added after it.
    QTest::newRow("exactly one page") << 6 << QList<int>{6};
    QTest::newRow("one over") << 7 << QList<int>{6, 1};
    QTest::newRow("thirteen") << 13 << QList<int>{6, 6, 1};
}

void TestReport::pageBreaks()
{
    QFETCH(int, rowCount);
    QFETCH(QList<int>, rowsPerPage);
    const Layout l = parseLayout(smallList(), QStringLiteral("List"));
    const Document d = paginate(l, rows(rowCount, [](int i) { return row(QStringLiteral("Line %1").arg(i + 1), i); }));
    QCOMPARE(d.pages.size(), rowsPerPage.size());
    // Runs on over the pages, so the rows of each page must carry on where the page before it
    // stopped.
    int next = 0;
    for (int p = 0; p < d.pages.size(); ++p) {
        const Page& page = d.pages.at(p);
        QList<int> expected;
        for (int i = 0; i < rowsPerPage.at(p); ++i)
            expected.append(next++);
        QCOMPARE(detailRows(page), expected);
        QCOMPARE(tops(page, BandKind::PageHeader), QList<double>{10});
        // The footer stands at the foot of the page however few rows are above it: 100 of paper
        // less 10 of margin and 10 of its own height is 80.
        QCOMPARE(tops(page, BandKind::PageFooter), QList<double>{80});
        QList<double> detailTops;
        for (int i = 0; i < rowsPerPage.at(p); ++i)
            detailTops.append(20 + 10 * i);
        QCOMPARE(tops(page, BandKind::Detail), detailTops);
        const QStringList texts = d.pageTexts(p);
        QCOMPARE(texts.last(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(d.pages.size()));
        // The header's texts are fields and take their values from a row. Without rows there is
        // nothing to show, so only the page number is checked then.
        if (rowCount > 0) {
            QCOMPARE(texts.at(0), QStringLiteral("ACME FINANCE"));
            QCOMPARE(texts.at(1), QStringLiteral("DAY BOOK"));
        }
    }
    // The detail items sit inside their band, offset by the left margin.
    if (rowCount > 0) {
        // Items are listed band by band: the two fields of the page header come first, and the
        // first field of the first row is the third item.
        const DrawItem& first = d.pages.at(0).items.at(2);
        QCOMPARE(first.text, QStringLiteral("Line 1"));
        QCOMPARE(first.rect, QRectF(10, 20, 50, 10));
    }
}

void TestReport::groupSumsAndPageSums()
{
    // The same sum is written in four places and means something else in each: in a group's footer
    // it covers the group, in the report's footer the whole set, in the page's footer the rows on
    // that page. The pageFooter here takes the place of the one in smallList.
    const Layout l = parseLayout(smallList(R"(,
      "groups": [{"field": "T2",
        "header": {"height": 5, "elements": [{"type": "text", "text": "Party {T2}", "rect": [0, 0, 100, 5]}]},
        "footer": {"height": 5, "elements": [
          {"type": "text", "text": "Total {T2}: {sum:N2|#,##0.00} in {count} lines", "rect": [0, 0, 100, 5]}]}}],
      "reportFooter": {"height": 5, "elements": [{"type": "sum", "field": "N2", "format": "#,##0.00", "rect": [0, 0, 100, 5]}]},
      "pageFooter": {"height": 10, "elements": [
        {"type": "text", "text": "Page {PAGE} of {PAGES}, page total {sum:N2|0.00}", "rect": [0, 0, 100, 10]}]})"),
        QStringLiteral("Groups"));
    // A: 1000.25 + 2000.50; B: 0.10 + 0.20 + 1500
    const QList<QPair<QString, double>> data{
        {"A", 1000.25}, {"A", 2000.50}, {"B", 0.10}, {"B", 0.20}, {"B", 1500}};
    DataSet set = rows(static_cast<int>(data.size()), [&](int i) { return row(QStringLiteral("L%1").arg(i), data[i].second, data[i].first); });
    const Document d = paginate(l, set);
    QStringList all;
    for (int p = 0; p < d.pages.size(); ++p)
        all += d.pageTexts(p);
    QVERIFY2(all.contains(QStringLiteral("Total A: 3,000.75 in 2 lines")), qPrintable(all.join('|')));
    QVERIFY2(all.contains(QStringLiteral("Total B: 1,500.30 in 3 lines")), qPrintable(all.join('|')));
    QVERIFY(all.contains(QStringLiteral("4,501.05")));
    QCOMPARE(all.indexOf(QStringLiteral("Party A")) < all.indexOf(QStringLiteral("L0")), true);
    QCOMPARE(all.indexOf(QStringLiteral("Total A: 3,000.75 in 2 lines")) < all.indexOf(QStringLiteral("Party B")), true);
    // Header 10 + group A (5 + 2x10 + 5) + group B header 5 + 2 rows = 65 mm of 70: the third B row goes over.
    QCOMPARE(d.pages.size(), 2);
    QCOMPARE(detailRows(d.pages.at(0)), (QList<int>{0, 1, 2, 3}));
    // Page 1 holds both A rows and two B rows: 3000.75 + 0.10 + 0.20 = 3001.05. The page's sum
    // therefore runs across the change of group, and begins again on page 2 with the one row of
    // 1500.
    QCOMPARE(d.pageTexts(0).last(), QStringLiteral("Page 1 of 2, page total 3001.05"));
    QCOMPARE(d.pageTexts(1).last(), QStringLiteral("Page 2 of 2, page total 1500.00"));
}

// 20,000,000,000.00 and 3,277 rows of 1,234.10: added as binary fractions
// they come to 20,004,044,145.69499... (shown .69); in whole paise the
// report's and the group's sums are .70. A column of quantities with more
// decimals adds as it is.
void TestReport::sumsInWholePaiseAtLargeAmounts_data()
{
    QTest::addColumn<double>("other");
    QTest::addColumn<QString>("total");
    QTest::newRow("amounts") << 1234.10 << "20,004,044,145.70";
    // 3,277 x 1.001 = 3,280.277, which shows as .28 after the large amount. Were each value
    // rounded to hundredths before adding, 3,277 x 1.00 would give 20,000,003,277.00, so the
    // rounding must not be applied to a column with more than two decimals.
    QTest::newRow("quantities of three decimals") << 1.001 << "20,000,003,280.28";
}

void TestReport::sumsInWholePaiseAtLargeAmounts()
{
    QFETCH(double, other);
    QFETCH(QString, total);
    const Layout l = parseLayout(smallList(R"(,
      "groups": [{"field": "T2",
        "footer": {"height": 5, "elements": [{"type": "text", "text": "Group {sum:N2|#,##0.00}", "rect": [0, 0, 100, 5]}]}}],
      "reportFooter": {"height": 5, "elements": [{"type": "sum", "field": "N2", "format": "#,##0.00", "rect": [0, 0, 100, 5]}]})"),
        QStringLiteral("Large"));
    // The large amount comes first so that each small one is added to a large running sum, where
    // the loss of binary fractions is greatest. The rows share one group, so its sum must equal
    // the report's.
    DataSet set = rows(3278, [&](int i) { return row(QStringLiteral("L%1").arg(i), i == 0 ? 20000000000.00 : other, "A"); });
    const Document d = paginate(l, set);
    // The group ends with the last row, so its footer and the report's footer both come at the end
    // and are found on the last page.
    const QStringList last = d.pageTexts(int(d.pages.size()) - 1);
    QVERIFY2(last.contains(total), qPrintable(last.join('|')));
    QVERIFY2(last.contains(QStringLiteral("Group ") + total), qPrintable(last.join('|')));
}

void TestReport::groupHeaderKeptWithItsFirstRow()
{
    const Layout l = parseLayout(smallList(R"(,
      "groups": [{"field": "T2",
        "header": {"height": 5, "elements": [{"type": "text", "text": "Party {T2}", "rect": [0, 0, 100, 5]}]}}])"),
        QStringLiteral("Keep"));
    // Five A rows fill 10 + 5 + 50 = 65 of 70 mm: B's header would fit, its row would not.
    DataSet set = rows(6, [](int i) { return row(QStringLiteral("L%1").arg(i), 1, i < 5 ? "A" : "B"); });
    const Document d = paginate(l, set);
    QCOMPARE(d.pages.size(), 2);
    QVERIFY(!d.pageTexts(0).contains(QStringLiteral("Party B")));
    // The third text of the page, right after the two of the page header: the group's header moved
    // over together with its row, and is not printed a second time.
    QCOMPARE(d.pageTexts(1).at(2), QStringLiteral("Party B"));
}

void TestReport::groupsOnNewPages()
{
    const Layout l = parseLayout(smallList(R"(,
      "groups": [{"field": "T2", "newPage": true,
        "header": {"height": 5, "elements": [{"type": "text", "text": "Account {T2}", "rect": [0, 0, 100, 5]}]}}])"),
        QStringLiteral("NewPage"));
    // Three rows with the keys A, B and C, a group each.
    DataSet set = rows(3, [](int i) { return row(QStringLiteral("L%1").arg(i), 1, QString(QChar('A' + i))); });
    const Document d = paginate(l, set);
    // Three pages and not four: the first group begins on the first page, without an empty one
    // before it. Each later group leaves its page although there is room for more rows.
    QCOMPARE(d.pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        QCOMPARE(detailRows(d.pages.at(p)), QList<int>{p});
        QVERIFY(d.pageTexts(p).contains(QStringLiteral("Account %1").arg(QChar('A' + p))));
    }
}

void TestReport::growingTextShiftsWhatFollows()
{
    const Layout l = parseLayout(R"({
      "page": {"size": [120, 200], "margins": [10, 10, 10, 10]},
      "detail": {"height": 30, "elements": [
        {"type": "field", "field": "M1", "rect": [0, 0, 100, 10], "grow": true},
        {"type": "text", "text": "Signature", "rect": [0, 15, 100, 5]},
        {"type": "line", "from": [0, 25], "to": [100, 25]},
        {"type": "text", "text": "Beside", "rect": [50, 0, 50, 5]}]}})",
        QStringLiteral("Letter"));
    DataSet set(QStringList{"M1"});
    set.addRow({QStringLiteral("a long text")});
    set.addRow({QString()});
    RenderContext c;
    // A measure of fixed heights takes the place of the real one, so the positions below do not
    // hang on the fonts installed. The field is 10 high and its text 24, a growth of 14; an empty
    // text measures 0 and must not shrink its band.
    c.measure = [](const FontSpec&, const QString& text, double) { return text.isEmpty() ? 0.0 : 24.0; };
    const Document d = paginate(l, set, c);
    const Page& p = d.pages.at(0);
    QCOMPARE(p.bands.size(), 2);
    // Grown by 14 mm: the band, the text below and the line move down; the text beside does not.
    QCOMPARE(p.bands.at(0).height, 44.0);
    QCOMPARE(p.items.at(0).rect, QRectF(10, 10, 100, 24));
    QCOMPARE(p.items.at(1).rect.top(), 10 + 15 + 14.0);
    QCOMPARE(p.items.at(2).line.y1(), 10 + 25 + 14.0);
    // This text starts at the same height as the growing one, not below its written end, so it
    // stays where it is. What lies below is judged by the written places of the layout, before any
    // growth.
    QCOMPARE(p.items.at(3).rect.top(), 10.0);
    // An empty text does not grow its band.
    QCOMPARE(p.bands.at(1).height, 30.0);
    QCOMPARE(p.bands.at(1).top, 54.0);

    // The real measure gives more lines to a narrower box.
    const FontSpec f{QStringLiteral("DejaVu Sans"), 10};
    const QString text = QStringLiteral("ONE THOUSAND TWO HUNDRED AND THIRTY FOUR ONLY");
    // The real measure depends on the font found, so only the order is checked: the sentence
    // breaks into more lines at 20 mm than at 200 mm.
    QVERIFY(measureText(f, text, 20) > measureText(f, text, 200));
}

void TestReport::lineEndsBreakLines_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("line feed") << QStringLiteral("\n");
    QTest::newRow("carriage return and line feed") << QStringLiteral("\r\n");
    QTest::newRow("carriage return") << QStringLiteral("\r"); // a bill's item names
}

// Every kind of line end starts a new line, in the measure as in the drawing.
void TestReport::lineEndsBreakLines()
{
    QFETCH(QString, end);
    const FontSpec f{QStringLiteral("DejaVu Sans"), 7};
    const double one = measureText(f, QStringLiteral("Bolt"), 40);
    const double two = measureText(f, QStringLiteral("Bolt") + end + QStringLiteral("Nut"), 40);
    // Line heights differ from font to font, so the test asks only for clearly more than one line.
    // The comparison after it fixes the number: each kind of line end gives the height of a line
    // feed, so a carriage return with its line feed counts once and not as two.
    QVERIFY2(two > 1.5 * one, qPrintable(QStringLiteral("%1 mm against %2 mm").arg(two).arg(one)));
    QCOMPARE(two, measureText(f, QStringLiteral("Bolt\nNut"), 40));
}

// Texts that grow one below the other push what follows down by all their
// growth: the sentences of a letter never run over each other.
void TestReport::grownTextsStackUp()
{
    const Layout l = parseLayout(R"({
      "page": {"size": [120, 200], "margins": [10, 10, 10, 10]},
      "detail": {"height": 40, "elements": [
        {"type": "field", "field": "M1", "rect": [0, 0, 100, 10], "grow": true},
        {"type": "field", "field": "M1", "rect": [0, 10, 100, 10], "grow": true},
        {"type": "text", "text": "Label", "rect": [0, 20, 30, 5]},
        {"type": "field", "field": "M1", "rect": [30, 20, 70, 5], "grow": true},
        {"type": "line", "from": [0, 30], "to": [100, 30]}]}})",
        QStringLiteral("Letter"));
    DataSet set(QStringList{"M1"});
    set.addRow({QStringLiteral("a long text")});
    RenderContext c;
    // Each growing text measures 24. The two of height 10 grow by 14 each, the one of height 5 by
    // 19, which together is the 47 added to the band.
    c.measure = [](const FontSpec&, const QString&, double) { return 24.0; };
    const Page p = paginate(l, set, c).pages.at(0);
    QCOMPARE(p.items.at(1).rect.top(), 10 + 10 + 14.0);
    // The label starts level with the third growing text, so it moves by the growth of the two
    // above it, 28, and not by that of its neighbour.
    QCOMPARE(p.items.at(2).rect.top(), 10 + 20 + 28.0);
    QCOMPARE(p.items.at(3).rect.top(), 10 + 20 + 28.0);
    // The line lies below all three growing texts and moves by the sum of their growths, 14 + 14 +
    // 19 = 47, to 87 from the top of the paper.
    QCOMPARE(p.items.at(4).line.y1(), 10 + 30 + 28.0 + 19.0);
    QCOMPARE(p.bands.at(0).height, 40 + 47.0);
}

// Lines under a row that show only for some rows (a bill number, then the
// items of the bill) lie below the band's written height: the band ends
// where the last of them ends, so the next row never runs over them.
void TestReport::grownTextBelowTheBandEndsIt()
{
    const Layout l = parseLayout(R"({
      "page": {"size": [120, 200], "margins": [10, 10, 10, 10]},
      "detail": {"height": 5, "elements": [
        {"type": "field", "field": "T1", "rect": [0, 0, 50, 5]},
        {"type": "field", "field": "T2", "rect": [0, 5, 50, 0.01], "grow": true, "printWhen": "T2"},
        {"type": "field", "field": "M1", "rect": [0, 9, 50, 0.01], "grow": true, "printWhen": "M1"}]}})",
        QStringLiteral("Items"));
    DataSet set(QStringList{"T1", "T2", "M1"});
    set.addRow({QStringLiteral("Supplier 43"), QStringLiteral("[Bill No.: 35969]"), QStringLiteral("three lines of items")});
    set.addRow({QStringLiteral("Supplier 47"), QString(), QString()});
    set.addRow({QStringLiteral("Supplier 48"), QStringLiteral("[Bill No.: 36792]"), QString()});
    RenderContext c;
    // A bill number, known by its bracket, is 4 high and the items are 9. As both fields are
    // written only 0.01 high, nearly the whole text counts as growth: 3.99 and 8.99.
    c.measure = [](const FontSpec&, const QString& text, double) { return text.startsWith(u'[') ? 4.0 : 9.0; };
    const Page p = paginate(l, set, c).pages.at(0);
    QCOMPARE(p.bands.size(), 3);
    // The bill number ends at 9; the items, moved down by its growth, end at 9.01 + 3.99 + 8.99.
    QCOMPARE(p.bands.at(0).height, 21.99);
    // The next row starts where the grown band ends. With the written height of 5 it would be
    // printed over the bill number and the items.
    QCOMPARE(p.bands.at(1).top, p.bands.at(0).top + p.bands.at(0).height);
    // The sum of the heights is made of binary fractions, so the items may end a hair below the
    // band's edge; the small allowance keeps that from failing.
    for (const DrawItem& item : p.items)
        if (item.text == QStringLiteral("three lines of items"))
            QVERIFY(item.rect.bottom() <= p.bands.at(1).top + 1e-9);
    // A row without its lines keeps the written height; one with the bill number alone ends below it.
    QCOMPARE(p.bands.at(1).height, 5.0);
    QCOMPARE(p.bands.at(2).height, 9.0);
}

void TestReport::printWhen()
{
    const Layout l = parseLayout(R"({
      "page": {"size": [120, 200], "margins": [10, 10, 10, 10]},
      "reportHeader": {"height": 5, "printWhen": "T2", "elements": [{"type": "field", "field": "T2", "rect": [0, 0, 50, 5]}]},
      "detail": {"height": 5, "elements": [
        {"type": "field", "field": "T1", "rect": [0, 0, 50, 5]},
        {"type": "text", "text": "Dr.", "printWhen": "N2", "rect": [50, 0, 10, 5]},
        {"type": "field", "field": "N2", "format": "0.00", "blankWhenZero": true, "rect": [60, 0, 20, 5]}]}})",
        QStringLiteral("When"));
    DataSet set(QStringList{"T1", "T2", "N2"});
    // T2 is null in both rows, so the report header has nothing to print and takes no room. N2
    // decides on the word beside the amount: 5 shows it, 0 counts as nothing.
    set.addRow({"first", QString(), 5.0});
    set.addRow({"second", QString(), 0.0});
    const Document d = paginate(l, set);
    // A band left out is not placed at all, not even with a height of 0, so the first band of the
    // page is a detail.
    QCOMPARE(d.pages.at(0).bands.first().kind, BandKind::Detail);
    // The second row adds its name alone: the word is held back by its condition, and the zero by
    // blankWhenZero, which otherwise would be shown as 0.00.
    QCOMPARE(d.pageTexts(0), (QStringList{"first", "Dr.", "5.00", "second"}));
}

void TestReport::orderBy()
{
    const Layout l = parseLayout(R"({
      "source": {"orderBy": ["N1"]},
      "detail": {"height": 5, "elements": [{"type": "field", "field": "T1", "rect": [0, 0, 50, 5]}]}})",
        QStringLiteral("Order"));
    DataSet set(QStringList{"T1", "N1"});
    // Compared as text 10 would come before 2. The two rows with the key 2 are there to show that
    // the order is a stable one: a was added before b and must stay ahead of it.
    set.addRow({"c", 10.0});
    set.addRow({"a", 2.0});
    set.addRow({"b", 2.0});
    set.addRow({"none", QVariant()});
    const Document d = paginate(l, set);
    // Numbers in numeric order (10 after 2), equal keys keep their order, empty first.
    QCOMPARE(d.pageTexts(0), (QStringList{"none", "a", "b", "c"}));
}

void TestReport::missingColumnIsReported()
{
    const Layout l = parseLayout(smallList(), QStringLiteral("List"));
    // The set has two of the four columns the layout names and not a single row. The missing
    // columns must be found before any row is read, and named together in one message, so that a
    // wrong query shows its whole fault at once.
    DataSet set(QStringList{"T1", "N2"});
    try {
        paginate(l, set);
        QFAIL("paginated without its columns");
    } catch (const ProgramError& e) {
        QVERIFY2(e.description().contains(QStringLiteral("C1, T16")), qPrintable(e.description()));
    }
}

void TestReport::autoColumns()
{
    // The layout has no detail band: the columns, their captions, the rows and the closing sums
    // are all made from autoColumns. T1-T3 and N2-N3 are ranges as in expandColumnRanges, and the
    // columns under numbers are formatted as amounts and added up.
    const Layout l = parseLayout(R"({
      "page": {"size": [200, 100], "margins": [10, 10, 10, 10]},
      "pageHeader": {"height": 10, "elements": [{"type": "field", "field": "T16", "rect": [0, 0, 180, 5]}]},
      "autoColumns": {"fields": ["T1-T3", "N2-N3"], "numbers": ["N2-N3"], "headerTop": 5, "rowHeight": 5}})",
        QStringLiteral("Generic"));
    DataSet set(QStringList{"T16", "T1", "T2", "T3", "N2", "N3"});
    set.addRow({"LIST", "Cash", QString(), "x", 1000.5, QVariant()});
    set.addRow({"LIST", "Bank", QString(), QVariant(), 2000.0, QVariant()});
    const Document d = paginate(l, set);
    // T2 and N3 hold nothing and get no column; N2 gets a sum.
    QCOMPARE(d.pageTexts(0), (QStringList{"LIST", "T1", "T3", "N2", "Cash", "x", "1,000.50", "Bank", "2,000.00", "3,000.50"}));
    // The columns share the body width, left to right.
    const Page& p = d.pages.at(0);
    // Starts at the left margin. Each caption has to begin at or after the end of the one before
    // it, so columns neither overlap nor change places.
    double right = 10;
    // The captions lie in the page header at 10 + 5 = 15, the report's own heading at 10; the
    // limit of 14 leaves the heading out.
    for (const DrawItem& item : p.items)
        if (p.bands.at(item.band).kind == BandKind::PageHeader && item.rect.top() > 14) {
            QVERIFY(item.rect.left() >= right);
            right = item.rect.right();
        }
    QVERIFY(right <= 190);
    // The body ends at 200 - 10 = 190. The room of the two columns left out must go to the others,
    // so the last one ends close to that edge and not far short of it.
    QVERIFY(right > 185);
}

void TestReport::pictureChain_data()
{
    QTest::addColumn<QString>("photo");
    QTest::addColumn<QString>("casePhoto");
    QTest::addColumn<QStringList>("candidates");
    // With emptyEndsChain an empty photo ends the search: the case photo is passed over although
    // it is given, while the fixed picture still stands at the end.
    QTest::newRow("no photo: only the fixed picture") << "" << "/p/case.jpg" << QStringList{"/pics/ck99.gif"};
    QTest::newRow("photo, then case photo, then fixed")
        << "/p/own.jpg" << "/p/case.jpg" << QStringList{"/p/own.jpg", "/p/case.jpg", "/pics/ck99.gif"};
    // An empty source without that mark is only skipped, so the chain goes on to the fixed
    // picture.
    QTest::newRow("photo without case photo") << "/p/own.jpg" << "" << QStringList{"/p/own.jpg", "/pics/ck99.gif"};
}

void TestReport::pictureChain()
{
    QFETCH(QString, photo);
    QFETCH(QString, casePhoto);
    QFETCH(QStringList, candidates);
    const Layout l = parseLayout(R"({
      "detail": {"height": 40, "elements": [{"type": "picture", "rect": [0, 0, 30, 40],
        "sources": [{"field": "M1", "emptyEndsChain": true}, "param:CasePhotoPath"], "fallback": "ck99.gif"}]}})",
        QStringLiteral("Photo"));
    DataSet set(QStringList{"M1"});
    set.addRow({photo});
    // The parameter is looked up by the name in the layout. The folder is put before the fallback
    // alone, the other two paths being used as they come.
    RenderContext c;
    c.params.insert(QStringLiteral("CasePhotoPath"), casePhoto);
    c.pictureFolder = QStringLiteral("/pics");
    const Document d = paginate(l, set, c);
    QCOMPARE(d.pages.at(0).items.at(0).kind, DrawItem::Kind::Picture);
    // The page carries the whole list in its order of preference, not one picture chosen from it.
    QCOMPARE(d.pages.at(0).items.at(0).pictureCandidates, candidates);
}

void TestReport::landscape()
{
    const Layout l = parseLayout(R"({"page": {"size": "A4", "orientation": "landscape", "margins": [5, 5, 5, 5]}})",
        QStringLiteral("Wide"));
    // A4 is kept upright as 210 x 297; landscape swaps the sides, and the width of the body is 297
    // less the two margins of 5.
    QCOMPARE(l.page.size, QSizeF(297, 210));
    QCOMPARE(l.page.bodyWidth(), 287.0);
}

namespace {

// Lists the texts that did not fit, one on a line, for the message of a failed test. Pages are
// counted from 0 in the report and shown from 1.
QString overflowList(const Document& d)
{
    QStringList out;
    for (const Overflow& o : d.overflows())
        out.append(QStringLiteral("page %1, %2: \"%3\"").arg(o.page + 1).arg(o.item, o.text));
    return out.join(QLatin1Char('\n'));
}

// The widest values the books allow: amounts below 10^13 (shown grouped, with
// a sign), a date, and a text as long as the longest name a box takes (50).
constexpr double kWidestAmount = -9999999999999.99;
// The same amount as kWidestAmount in the grouped form, for columns where a report writes its
// amounts as text. The two have to be changed together.
const QString kWidestAmountText = QStringLiteral("-9,999,999,999,999.99");
const QString kLongestName = QStringLiteral("Mohinderpal Singh Wadhawan Motor Finance Gobindgarh");

// The order of the values is a ranking: noteFills keeps the greatest one noted for a column. A
// column printed plainly in one place and as an amount in another is thus filled with an amount,
// which a number format needs. A new value has to be put in at its rank.
enum class Fill { Text, AmountText, Amount, Date };

// Text columns that hold short texts, with the widest each takes: installment
// numbers, dates written as text, the bar between two sides of a cash book,
// units, and the column captions a register writes.
struct ShortText {
    // The file's name without folder and ending, with its capitals, as it is compared exactly.
    const char* layout;
    // Written in capitals, since it is looked up among column names turned to capitals.
    const char* field;
    // Replaces whatever noteFills found out for the column, the amount and the date included.
    const char* widest;
};
const char* const kNumberText = "999";
const char* const kDateText = "28-12-2028";
const char* const kCaption = "Collection Charges";
// An entry takes effect only while its layout has that name and uses that column. Otherwise it is
// passed over without a word, and the column is filled by its kind, with the longest name if it is
// a text. A column added here is checked against the shorter text only, so the entry must be the
// widest that column really takes.
const ShortText kShortTexts[] = {
    {"AuthorityLetter", "T1", kDateText},
    {"AuthorityLetter", "T2", kNumberText},
    {"CaseReport", "T1", kNumberText},
    {"CaseReport", "T2", kDateText},
    {"DefaulterParty", "T2", kNumberText},
    {"LoanCard", "T21", kDateText},
    {"PurchaseBill", "T18", "Quintals"},
    {"crtDailyCashBook", "T5", "|"},
    {"crtHandyCashBook", "T3", "|"},
    {"crtInstallmentPlan", "T1", kNumberText},
    {"crtServiceTaxReport", "T4", kNumberText},
    {"crtExpenseVoucherRegister", "T3", kNumberText},
};

// Collects from one band what a row must hold to print the whole of it: for each column the widest
// kind of value it is used with, and the names of the parameters. It adds to fills and params, so
// calling it for band after band gives the needs of the layout.
void noteFills(const Band& band, QMap<QString, Fill>& fills, QSet<QString>& params)
{
    auto note = [&](const QString& field, Fill f) {
        // Names are joined without regard to case, so t1 and T1 become one column of the set. An
        // unknown column counts as Text, the lowest rank, which lets the greater of the two win in
        // either order of the calls.
        const QString key = field.toUpper();
        fills[key] = std::max(fills.value(key, Fill::Text), f);
    };
    // The columns of conditions are filled too. They must exist in the set, and as their values
    // are neither empty nor zero, the bands and elements that depend on them are printed and their
    // texts measured.
    if (!band.printWhen.isEmpty())
        note(band.printWhen, Fill::Text);
    for (const Element& e : band.elements) {
        if (!e.printWhen.isEmpty())
            note(e.printWhen, Fill::Text);
        for (const PictureSource& p : e.pictures)
            if (p.kind == PictureSource::Kind::Field)
                note(p.name, Fill::Text);
        for (const Segment& s : e.segments) {
            if (s.kind == Segment::Kind::Param)
                params.insert(s.text);
            // Literals, counts and page numbers need no column.
            if (s.kind != Segment::Kind::Field && s.kind != Segment::Kind::Sum)
                continue;
            // A number format has a 0 in it, as #,##0.00 does, and a date format such as
            // dd-MM-yyyy does not. This question has to come first, because the next one takes any
            // format that is left.
            if (s.format.contains(QLatin1Char('0')))
                note(s.text, Fill::Amount);
            else if (!s.format.isEmpty())
                note(s.text, Fill::Date);
            // A text column alone in a right-aligned cell holds an amount the
            // report wrote as text.
            else if (e.segments.size() == 1 && (e.align & Qt::AlignRight))
                note(s.text, Fill::AmountText);
            else
                note(s.text, Fill::Text);
        }
    }
}

} // namespace

void TestReport::textFitsItsCell_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("smaller");  // drawn below the layout's size
    QTest::addColumn<bool>("lines");    // drawn in more than one line
    QTest::addColumn<bool>("cut");      // reported as not fitting
    // The inside of a right-aligned field, without its braces: each row adds the cell's rect and
    // its switches, and the test puts the braces around it.
    const QByteArray cell = R"("type": "field", "field": "T1", "align": "right")";
    QTest::newRow("fits as it is") << cell + R"(, "rect": [0, 0, 40, 5])" << "1,234.10" << false << false << false;
    // Each step down in width asks for the next remedy. At 22 mm the amount fits on one line in a
    // smaller font; at 12 mm the smallest font is still too wide, so it takes several lines; at 6
    // x 2 mm there is no room for lines either and it is reported.
    QTest::newRow("widest amount shrinks")
        << cell + R"(, "rect": [0, 0, 22, 5])" << kWidestAmountText << true << false << false;
    QTest::newRow("too narrow for half the size: lines in the cell")
        << cell + R"(, "rect": [0, 0, 12, 5])" << kWidestAmountText << true << true << false;
    QTest::newRow("too narrow and too low: cut")
        << cell + R"(, "rect": [0, 0, 6, 2])" << kWidestAmountText << true << false << true;
    // There is no blank to break at, so the list has to break elsewhere, and the font shrinks as
    // well although the cell may grow in height.
    QTest::newRow("pattern without blanks wraps and grows")
        << cell + R"(, "rect": [0, 0, 12, 5], "grow": true)" << "1x4184.62,11x4184.58,1x4184.58" << true << true << false;
    // With blanks to break at and a cell that grows, the sentence keeps its size of 8: growing
    // comes before shrinking.
    QTest::newRow("sentence wraps and grows")
        << cell + R"(, "rect": [0, 0, 40, 5], "grow": true)" << QString("This is to certify that ").repeated(4) << false
        << true << false;
    // The wrapped text may not grow here, so the height is the limit: the font shrinks until the
    // lines go into 8 mm. The next row has five times the text in 3 mm, where shrinking does not
    // suffice.
    QTest::newRow("wrapped in a fixed cell shrinks to its height")
        << cell + R"(, "rect": [0, 0, 40, 8], "wrap": true)" << QString("paid in full ").repeated(6) << true << true
        << false;
    QTest::newRow("wrapped in a fixed cell too small: cut")
        << cell + R"(, "rect": [0, 0, 40, 3], "wrap": true)" << QString("paid in full ").repeated(30) << true << true
        << true;
}

void TestReport::growingTextIsAsHighAsItsLines_data()
{
    QTest::addColumn<QString>("text");
    // Texts about as wide as the cell, filled to within a unit or two of its width.
    const FontSpec font{QString(), 8};
    // The same 40 mm and the same font size as in the test that reads this table. Changed in one
    // place only, the texts made by about would no longer lie near the edge of the cell.
    const double width = 40 * kUnitsPerMm;
    // Lengthens a name letter by letter while it stays at least short_ units narrower than the
    // cell. The next letter is measured before it is added, so the result does not pass the limit.
    // A negative number moves the limit beyond the cell: -60 lets the text run up to 60 units
    // over.
    const auto about = [&](double short_) {
        QString t = QStringLiteral("Ramesh Kulkarni");
        while (QFontMetricsF(toQFont(font)).horizontalAdvance(t + QLatin1Char('x')) <= width - short_)
            t += QLatin1Char('x');
        return t;
    };
    // The texts lie where fitting and drawing could differ by a line: close to the edge, with
    // breaks after commas, with the three kinds of line end, with a tab or with blanks alone.
    QTest::newRow("a name") << QStringLiteral("Ramesh Kulkarni, Nashik");
    QTest::newRow("a bill number") << QStringLiteral("PB/2024/00017");
    QTest::newRow("just within the cell") << about(0.0);
    QTest::newRow("a few units within the cell") << about(3.0);
    QTest::newRow("a letter past the cell") << about(-60.0);
    QTest::newRow("two lines") << QString("paid in full ").repeated(6);
    QTest::newRow("a list broken after commas") << QStringLiteral("1x4184.62,11x4184.58,12x4184.60,13x4184.61,2x1.5");
    QTest::newRow("a word a little too wide") << QStringLiteral("Case HP20240401000000000000123");
    QTest::newRow("a list too wide to break at blanks")
        << QStringLiteral("Items 1x4184.62,11x4184.58,12x4184.60,13x4184.61,2x1.5,3x17.25");
    QTest::newRow("line ends") << QStringLiteral("Bolts\nNuts\r\nWashers");
    // The text ends with a line end. Whether an empty last line counts is less important than that
    // the height from fitText and the layout from wrappedSize agree on it.
    QTest::newRow("a bill's items, a line end after each")
        << QStringLiteral("(2 Kg x 442.50)\r(3 Box x 35.98)\r");
    QTest::newRow("an empty line between, a line end first") << QStringLiteral("\nBolts\r\rNuts");
    QTest::newRow("line ends, one line too wide") << QStringLiteral("Bolts\r") + QString("paid in full ").repeated(6);
    QTest::newRow("a tab") << QStringLiteral("Bolts\tNuts");
    QTest::newRow("empty of text but blanks") << QStringLiteral("   ");
}

// A growing text is as high as the lines it is drawn in, however it was fitted.
void TestReport::growingTextIsAsHighAsItsLines()
{
    QFETCH(QString, text);
    const FontSpec font{QString(), 8};
    // The cell has almost no height of its own, so the height that comes back is that of the lines
    // and is not hidden by a taller cell.
    const QSizeF cell(40, 0.01);
    const TextFit fit = fitText(font, text, cell, true, true);
    QVERIFY(fit.fits);
    QVERIFY(fit.wrap);
    // Lays the text out again with the font and the way of breaking that the fit chose, as drawing
    // it would. The width is given in layout units, the fit's height in millimetres, hence the two
    // conversions.
    const QSizeF laidOut = wrappedSize(toQFont(fit.font), text, cell.width() * kUnitsPerMm, fit.breaks);
    // Half a unit is allowed for rounding in the text layout.
    QVERIFY(laidOut.width() <= cell.width() * kUnitsPerMm + 0.5);
    QCOMPARE(fit.height, laidOut.height() / kUnitsPerMm);
    // Smaller only as far as needed: a tenth of a point larger, the lines
    // broken the same way are too wide.
    if (fit.font.size < font.size) {
        // Sizes go in steps of a tenth of a point. A fit of 6.4 is tried at 6.5: 6.4 x 10 + 1 is
        // rounded to 65 before it is divided, so no binary remainder is carried into the size.
        FontSpec larger = fit.font;
        larger.size = std::round(fit.font.size * 10 + 1) / 10;
        QVERIFY(wrappedSize(toQFont(larger), text, cell.width() * kUnitsPerMm, fit.breaks).width()
            > cell.width() * kUnitsPerMm + 0.5);
    }
    // Asked again, the same fit.
    const TextFit again = fitText(font, text, cell, true, true);
    QCOMPARE(again.height, fit.height);
    QCOMPARE(again.font.size, fit.font.size);
    QCOMPARE(int(again.breaks), int(fit.breaks));
}

// A text never runs out of its cell unnoticed: it shrinks, takes more lines
// or, when nothing helps, is reported with its element and its text.
void TestReport::textFitsItsCell()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, text);
    QFETCH(bool, smaller);
    QFETCH(bool, lines);
    QFETCH(bool, cut);
    // A size of 8 for the whole layout, to tell a shrunken text by. The element from the table is
    // set between the braces.
    const Layout l = parseLayout(R"({"font": {"size": 8}, "detail": {"height": 5, "elements": [{)" + element + "}]}}",
        QStringLiteral("Cell"));
    DataSet set(QStringList{"T1"});
    set.addRow({text});
    const Document d = paginate(l, set);
    const DrawItem& item = d.pages.at(0).items.at(0);
    // The item keeps the whole text even when it is cut, so shortening it is not a way to pass.
    QCOMPARE(item.text, text);
    QCOMPARE(item.font.size < 8, smaller);
    // Shrinking has a floor, a fixed share of the layout's size; below it the text is reported
    // instead of made unreadable.
    QVERIFY(item.font.size >= 8 * kSmallestFontShare);
    const QFont font = toQFont(item.font);
    const double height = wrappedSize(font, text, item.rect.width() * kUnitsPerMm, item.breaks).height();
    // wrappedSize breaks the text whether or not the item does, so its height means lines only for
    // an item that wraps. More than one and a half times the font's height is taken as a second
    // line.
    QCOMPARE(item.wrap && height > QFontMetricsF(font).height() * 1.5, lines);
    QCOMPARE(!d.overflows().isEmpty(), cut);
    if (cut) {
        QCOMPARE(d.overflows().size(), 1);
        // An overflow names its band and its element as the layout writes it, here the
        // placeholder, so the cell can be found in the layout file.
        QCOMPARE(d.overflows().at(0).item, QStringLiteral("detail: {T1}"));
        QCOMPARE(d.overflows().at(0).text, text);
    } else {
        // What is drawn fits: a line within the width, lines within the
        // (grown) cell.
        if (item.wrap)
            QVERIFY(height <= item.rect.height() * kUnitsPerMm + 0.5);
        else
            QVERIFY(QFontMetricsF(font).horizontalAdvance(text) <= item.rect.width() * kUnitsPerMm + 0.5);
    }
}

void TestReport::everyLayoutShowsItsWidestValues_data()
{
    QTest::addColumn<QString>("path");
    const QDir folder(QStringLiteral(QUILLARY_SOURCE_DIR "/reports/layouts"));
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // A wrong folder would give an empty list and leave no layout to check. The minimum turns that
    // into a failure.
    QVERIFY(files.size() > 50);
    for (const QString& f : files)
        QTest::newRow(qPrintable(f)) << folder.filePath(f);
}

// Every layout filled with the widest values its columns take: no text is
// cut, so a column made too narrow fails here.
void TestReport::everyLayoutShowsItsWidestValues()
{
    QFETCH(QString, path);
    const Layout l = loadLayout(path);
    // Gathered from the whole layout first, as one column may be used in several bands and the
    // widest use decides its value.
    QMap<QString, Fill> fills;
    QSet<QString> params;
    for (const Band* b : {&l.pageHeader, &l.reportHeader, &l.detail, &l.reportFooter, &l.pageFooter})
        noteFills(*b, fills, params);
    for (const Group& g : l.groups) {
        // The greater of a value and Text is the value itself, Text being the lowest. The line
        // only makes sure that the group's column exists in the set, and leaves an amount noted
        // earlier as it is.
        fills[g.field.toUpper()] = std::max(fills.value(g.field.toUpper(), Fill::Text), Fill::Text);
        noteFills(g.header, fills, params);
        noteFills(g.footer, fills, params);
    }
    // Columns used for sorting alone are not in any band, but the report needs them in its set all
    // the same.
    for (const QString& f : l.source.orderBy)
        fills[f.toUpper()] = std::max(fills.value(f.toUpper(), Fill::Text), Fill::Text);
    // Automatic columns share the width among the columns that hold values:
    // a list of three texts and four amounts, as the registers have.
    const QStringList numbers = l.autoColumns.numberFields.mid(0, 4);
    QStringList texts;
    for (const QString& f : l.autoColumns.fields)
        if (!l.autoColumns.numberFields.contains(f) && texts.size() < 3)
            texts << f;
    // Set outright and not by rank, since a list in numberFields is an amount column by its
    // layout.
    for (const QString& f : texts + numbers)
        fills[f.toUpper()] = numbers.contains(f) ? Fill::Amount : Fill::Text;

    const QString base = QFileInfo(path).baseName();
    QMap<QString, QString> shortTexts;
    for (const ShortText& t : kShortTexts)
        if (base == QLatin1String(t.layout))
            shortTexts.insert(QString::fromLatin1(t.field), QString::fromLatin1(t.widest));
    // The captions of positional registers.
    for (int c = 20; c <= 29; ++c)
        if (base == QLatin1String("crtNewCaseRegister") || base == QLatin1String("crtExpenseVoucherRegister"))
            shortTexts.insert(QStringLiteral("T%1").arg(c), QString::fromLatin1(kCaption));

    // The keys of a QMap come out sorted, and the loop below walks the map in the same order, so
    // each value lands under its own column.
    DataSet data(fills.keys());
    QVariantList row;
    for (auto it = fills.cbegin(); it != fills.cend(); ++it) {
        // A short text goes before the kind of the column, or a cell for an installment number
        // would be tried with a fifty-letter name.
        if (shortTexts.contains(it.key())) {
            row.append(shortTexts.value(it.key()));
            continue;
        }
        switch (it.value()) {
        case Fill::Text: row.append(kLongestName); break;
        case Fill::AmountText: row.append(kWidestAmountText); break;
        // Given as a number and as a stored date, these pass through the layout's own formats, so
        // the text measured is the one the report would print.
        case Fill::Amount: row.append(kWidestAmount); break;
        case Fill::Date: row.append(QStringLiteral("2028-12-28")); break;
        }
    }
    data.addRow(row);
    // No measure is set, so the texts are fitted with the real fonts.
    RenderContext context;
    for (const QString& p : params)
        context.params.insert(p, kLongestName);
    const Document d = paginate(l, data, context);
    QVERIFY2(d.overflows().isEmpty(), qPrintable(overflowList(d)));
}

// The rows are kept packed: every value reads back as it went in, of the
// same type, empty values empty, across the blocks and after reordering.
void TestReport::rowsKeepTheirValues()
{
    DataSet set(QStringList{"T1", "N1", "N2", "M1"});
    // Three full blocks and a part of a fourth, so there are rows on both sides of a block's edge
    // and in a block not yet full.
    const int n = 3 * DataSet::kBlockRows + 7;
    // The columns mix the ways of holding nothing: each fifth text is a null that has the type of
    // a text, and M1 is without any type in each third row and a null text in the others. The two
    // kinds must stay apart.
    for (int i = 0; i < n; ++i)
        set.addRow({i % 5 == 0 ? QVariant(QMetaType::fromType<QString>()) : QVariant(QStringLiteral("Line %1").arg(i)),
            1234.10 + i, QVariant(qlonglong(i)), i % 3 == 0 ? QVariant() : QVariant(QString())});
    QCOMPARE(set.rowCount(), n);
    // Compares the row now at place at with the values written as row i. A failed QCOMPARE leaves
    // only the lambda: the test is marked as failed, but the loops go on. The small t1 shows that
    // columns are found without regard to case.
    auto check = [&](const DataSet& d, int at, int i) {
        const QVariant t1 = d.value(at, QStringLiteral("t1"));
        QCOMPARE(t1.isNull(), i % 5 == 0);
        QCOMPARE(t1.typeId(), int(QMetaType::QString));
        if (i % 5 != 0)
            QCOMPARE(t1.toString(), QStringLiteral("Line %1").arg(i));
        QCOMPARE(d.value(at, 1).typeId(), int(QMetaType::Double));
        QCOMPARE(d.value(at, 1).toDouble(), 1234.10 + i);
        QCOMPARE(d.value(at, 2).typeId(), int(QMetaType::LongLong));
        QCOMPARE(d.value(at, 2).toLongLong(), qlonglong(i));
        QCOMPARE(d.value(at, 3).isValid(), i % 3 != 0);
        // The two kinds of nothing differ in isValid but neither counts as present, which is what
        // conditions ask for.
        QCOMPARE(isPresent(d.value(at, 3)), false);
    };
    // The first and the last row, the rows on either side of a block's edge, and then a jump back,
    // as reading need not go forward.
    for (int i : {0, 1, DataSet::kBlockRows - 1, DataSet::kBlockRows, n - 1, 5, 2 * DataSet::kBlockRows + 1})
        check(set, i, i);
    QList<int> order;
    for (int i = n - 1; i >= 0; --i)
        order.append(i);
    // The copy may share its blocks with the set it came from, so putting it in order must not
    // write into them; the check of row 3 further down would show it.
    DataSet reversed = set;
    reversed.reorder(order);
    for (int at : {0, 1, 300, n - 1})
        check(reversed, at, n - 1 - at);
    check(set, 3, 3);  // the copy it came from is untouched
    DataSet::Reader reader(set);
    for (int i = 0; i < n; ++i)
        QCOMPARE(reader.value(i, 2).toLongLong(), qlonglong(i));
    // After a pass over the whole set the reader holds a few blocks only, however many it went
    // through.
    QVERIFY(reader.blocksHeld() <= 4);
}

void TestReport::setsPutAfterOneAnother_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("otherOrder");
    // The first set ends on a block's edge here, so the blocks of the other could follow as they
    // are. In the next row three rows stand past the edge and the other's rows can no longer keep
    // their places within their blocks.
    QTest::newRow("whole blocks, then another's blocks and rows") << 2 * DataSet::kBlockRows << DataSet::kBlockRows + 5 << false;
    QTest::newRow("rows past the last whole block") << DataSet::kBlockRows + 3 << DataSet::kBlockRows << false;
    QTest::newRow("the other's columns in another order") << DataSet::kBlockRows << 9 << true;
    QTest::newRow("nothing put after") << 7 << 0 << false;
}

// A set put after another reads as the rows written into one set: each value
// where it was, packed as tightly; the set put after is left empty.
void TestReport::setsPutAfterOneAnother()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, otherOrder);
    const QStringList columns{QStringLiteral("T1"), QStringLiteral("N1")};
    // The name stays the same for ten rows running and the amount changes with each row, so both
    // repeated and changing values cross the join.
    auto values = [](int i) {
        return QVariantList{QStringLiteral("Account %1").arg(i / 10), 1234.10 + i};
    };
    DataSet one(columns), joined(columns), after(otherOrder ? QStringList{columns.at(1), columns.at(0)} : columns);
    // The same rows are written twice: into one set whole, and split between two that are then
    // joined. The first is the measure for the second.
    for (int i = 0; i < first + second; ++i) {
        one.addRow(values(i));
        if (i < first)
            joined.addRow(values(i));
        else
            after.addRow(otherOrder ? QVariantList{values(i).at(1), values(i).at(0)} : values(i));
    }
    joined.append(std::move(after));
    // append promises a set that is empty and can be asked for its rows, which moving from it
    // alone would not.
    QCOMPARE(after.rowCount(), 0);
    QCOMPARE(joined.rowCount(), one.rowCount());
    // Equal sizes mean that no half-filled block was left in the middle by the join.
    QCOMPARE(joined.packedBytes(), one.packedBytes());
    DataSet::Reader reader(joined);
    for (int r = 0; r < one.rowCount(); ++r)
        for (int c = 0; c < columns.size(); ++c)
            QCOMPARE(reader.value(r, c), one.value(r, c));
    joined.addRow(values(0));  // rows go on being written after them
    QCOMPARE(joined.value(one.rowCount(), 0), values(0).at(0));
}

using Values = QList<QVariant>;

void TestReport::valuesWrittenOneByOne_data()
{
    QTest::addColumn<Values>("values");
    const QVariant nullText(QMetaType::fromType<QString>());
    const QVariant nullNumber(QMetaType::fromType<double>());
    // The same text twice running, then a null, then a text beyond ASCII and the first text again,
    // which after the null must be written as a new value.
    QTest::newRow("texts") << Values{QStringLiteral("Kumar"), QStringLiteral("Kumar"), QString(QLatin1String("")),
        nullText, QStringLiteral("Kumár, Ludhiana"), QStringLiteral("Kumar")};
    // 3579.30 comes twice running. -0.0 and 0.0 stand side by side because they compare as equal
    // and still are not the same value, and the last number has a half beside a whole part of
    // sixteen digits, which a double still holds.
    QTest::newRow("reals") << Values{1234.10, 2345.20, 3579.30, 3579.30, 5.0, -0.0, 0.0, nullNumber, 1e15 + 0.5};
    // The shift gives 1,099,511,627,776, more than 32 bits hold. The last three values are all 7
    // but two are int and one is qlonglong, so equal numbers must not be taken as repeats across
    // types.
    QTest::newRow("whole numbers") << Values{QVariant(qlonglong(0)), QVariant(qlonglong(-7)),
        QVariant(qlonglong(1) << 40), QVariant(7), QVariant(7), QVariant(qlonglong(7))};
    // Four ways of writing 5 in neighbouring rows, then nulls of three kinds, then types that have
    // no adding call of their own and go through addValue.
    QTest::newRow("types side by side") << Values{QVariant(5.0), QVariant(qlonglong(5)), QVariant(5),
        QVariant(QStringLiteral("5")), nullText, nullNumber, QVariant(), QVariant(QDate(2025, 3, 31)),
        QVariant(QByteArray("\x01\x02", 2))};
}

// Values written one at a time read back as the same row given whole: the
// same type and value, null where null, the same as above where the column
// repeats, across the blocks; a pass over one column is told each row
// where its value changes.
void TestReport::valuesWrittenOneByOne()
{
    QFETCH(Values, values);
    const QStringList columns{QStringLiteral("T1"), QStringLiteral("N1"), QStringLiteral("T2")};
    DataSet whole(columns), single(columns);
    const int n = 2 * DataSet::kBlockRows + 3;
    // Gives the value expected at a row and column, going round the list of values. It is used for
    // writing both sets and for checking them, so the rows need not be kept.
    auto at = [&](int row, int column) {
        // The middle column changes every few rows; the last holds one value.
        const int i = column == 0 ? row : column == 1 ? row / 3 : 0;
        return values.at(i % values.size());
    };
    for (int r = 0; r < n; ++r) {
        whole.addRow({at(r, 0), at(r, 1), at(r, 2)});
        // Only two of the three columns are written; endRow has to fill up the row, and the third
        // must read back as a value without type.
        for (int c = 0; c < 2; ++c) {  // the last left unwritten: null
            const QVariant& v = at(r, c);
            // Each value goes to the call made for its type. Nulls are asked for separately since
            // they carry a type but no content, and what is left, an int or a value without type
            // among them, is given over as it is.
            if (v.isValid() && !v.isNull() && v.typeId() == QMetaType::QString)
                single.addText(v.toString().toUtf8());
            else if (v.isValid() && !v.isNull() && v.typeId() == QMetaType::Double)
                single.addReal(v.toDouble());
            else if (v.isValid() && !v.isNull() && v.typeId() == QMetaType::LongLong)
                single.addInteger(v.toLongLong());
            else if (v.isValid() && v.isNull())
                single.addNull(v.metaType());
            else
                single.addValue(v);
        }
        single.endRow();
    }
    QCOMPARE(single.rowCount(), n);
    DataSet::Reader reader(single);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 3; ++c) {
            const QVariant expected = c < 2 ? at(r, c) : QVariant();
            const QVariant got = reader.value(r, c);
            // Types are compared apart from the values, as an int and a qlonglong of 7 could pass
            // as equal.
            QCOMPARE(whole.value(r, c).typeId(), at(r, c).typeId());
            QCOMPARE(whole.value(r, c), at(r, c));
            QCOMPARE(got.typeId(), expected.typeId());
            QCOMPARE(got.isNull(), expected.isNull());
            QCOMPARE(got, expected);
            // The comparison above takes -0.0 for 0.0; only the sign bit tells them apart.
            if (expected.typeId() == QMetaType::Double)
                QCOMPARE(std::signbit(got.toDouble()), std::signbit(expected.toDouble()));
        }
    for (const DataSet* set : {&whole, &single})
        for (int c = 0; c < 2; ++c) {
            QList<int> told;
            int last = -1;
            // The rows are told in rising order, and each with the value that stands there, type
            // included. The callback may be called for a row that brings no change.
            set->scanColumn(c, [&](int row, const QVariant& value) {
                QVERIFY(row > last);
                last = row;
                told.append(row);
                QCOMPARE(value, at(row, c));
                QCOMPARE(value.typeId(), at(row, c).typeId());
            });
            for (int r = 0; r < n; ++r) {
                const QVariant& v = at(r, c);
                // A change is a new type, a new value or a change between null and not null. Rows
                // where it happens must all have been told; one left out would let a caller take
                // the old value for the rows that follow.
                const bool changes = r == 0 || v.typeId() != at(r - 1, c).typeId() || v != at(r - 1, c)
                    || v.isNull() != at(r - 1, c).isNull();
                if (changes)
                    QVERIFY2(told.contains(r), qPrintable(QStringLiteral("column %1 row %2").arg(c).arg(r)));
            }
        }
}

void TestReport::groupsBeginWhereTheirKeysChange_data()
{
    QTest::addColumn<Values>("accounts");
    // Walked through: the account changes at rows 2 and 6, row 5 being the whole number 2 after
    // the real 2. The party changes at 3, from A to nothing, and at 5, to B. It also begins anew
    // at 2 and 6, where its text stays the same but the account above it does not.
    QTest::addColumn<Values>("parties");
    QTest::addColumn<QList<int>>("accountHeaders");
    QTest::addColumn<QList<int>>("partyHeaders");
    const QVariant nullText(QMetaType::fromType<QString>());
    // A number and a number a digit beyond the 15th apart are one key, as
    // are a null and an empty text; a party repeated under a new account
    // begins a group of its own.
    QTest::newRow("keys") << Values{1.0, 1.0000000000000002, 2.0, 2.0, 2.0, QVariant(qlonglong(2)), 3.0}
                          << Values{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("A"), nullText,
                                 QString(QLatin1String("")), QStringLiteral("B"), QStringLiteral("B")}
                          << QList<int>{0, 2, 6} << QList<int>{0, 2, 3, 5, 6};
}

// The group headers stand where the keys change, level by level: what
// begins a group above begins one below.
void TestReport::groupsBeginWhereTheirKeysChange()
{
    QFETCH(Values, accounts);
    QFETCH(Values, parties);
    QFETCH(QList<int>, accountHeaders);
    QFETCH(QList<int>, partyHeaders);
    // The page is high enough for the seven rows and eight headers, 15 x 5 = 75 mm, so looking at
    // the first page sees each header.
    const Layout l = parseLayout(R"({
      "page": {"size": [120, 400], "margins": [10, 10, 10, 10]},
      "groups": [{"field": "N1", "header": {"height": 5, "elements": [{"type": "text", "text": "Account", "rect": [0, 0, 100, 5]}]}},
                 {"field": "T2", "header": {"height": 5, "elements": [{"type": "text", "text": "Party", "rect": [0, 0, 100, 5]}]}}],
      "detail": {"height": 5, "elements": [{"type": "field", "field": "T1", "rect": [0, 0, 50, 5]}]}})",
        QStringLiteral("Groups"));
    DataSet set(QStringList{"T1", "T2", "N1"});
    for (int i = 0; i < accounts.size(); ++i)
        set.addRow({QStringLiteral("Line %1").arg(i), parties.at(i), accounts.at(i)});
    const Document d = paginate(l, set);
    QCOMPARE(d.pages.size(), 1);
    // One list for each level of groups, the outer first. The row of a header is the first row of
    // its group.
    QList<int> seen[2];
    for (const PlacedBand& b : d.pages.at(0).bands)
        if (b.kind == BandKind::GroupHeader)
            seen[b.group].append(b.row);
    QCOMPARE(seen[0], accountHeaders);
    QCOMPARE(seen[1], partyHeaders);
}

// Counting the pages of a report whose bands keep their heights reads no
// row: the groups are found from their columns alone, and a page asked for
// unpacks only the rows about it. The pages stay as a whole layout has them.
void TestReport::countingReadsNoRowItNeedsNot()
{
    // No text grows and each band has a fixed height, so where the pages end follows from the
    // number of rows and from T2 alone.
    const Layout l = parseLayout(smallList(R"(,
      "groups": [{"field": "T2",
        "header": {"height": 10, "elements": [{"type": "text", "text": "Party {T2}", "rect": [0, 0, 100, 10]}]},
        "footer": {"height": 10, "elements": [{"type": "text", "text": "{sum:N2|#,##0.00} in {count}", "rect": [0, 0, 100, 10]}]}}])"),
        QStringLiteral("Counted"));
    const int n = 40 * DataSet::kBlockRows;
    // Thirteen rows to a group: 10 + 130 + 10 mm on pages with 60 for the rows, so a group runs
    // over three pages or more and the sum in its footer takes in rows of earlier pages.
    const DataSet set = rows(n, [](int i) {
        return row(QStringLiteral("Line %1").arg(i), 1234.10 + (i % 7) * 1111.10, QStringLiteral("P%1").arg(i / 13));
    });
    // The counter belongs to the class and goes on counting over the tests, so only differences
    // mean anything. It is read after the set is built and before the report is made from it.
    const qint64 before = DataSet::blocksUnpacked();
    PagedReport paged(l, set);
    QVERIFY(paged.count());
    QCOMPARE(DataSet::blocksUnpacked() - before, 0);
    // Laid out only after the count was checked, as reading the whole report unpacks blocks of its
    // own.
    const Document whole = paginate(l, set);
    QCOMPARE(paged.pageCount(), whole.pages.size());
    for (int p : {0, paged.pageCount() / 2, paged.pageCount() - 1}) {
        const qint64 unpacked = DataSet::blocksUnpacked();
        QCOMPARE(paged.pageTexts(p), whole.pageTexts(p));
        // A page in the middle or at the end costs no more than the first: its sums must be at
        // hand without reading the report from the start.
        QVERIFY2(DataSet::blocksUnpacked() - unpacked <= 4, qPrintable(QString::number(p)));
    }
}

void TestReport::pageByPageLaysOutAsAWhole_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<int>("rowCount");
    QTest::newRow("list") << QByteArray() << 100;
    // The sums in the headers stand before the rows they add up, and the total of pages is known
    // only at the end, so one page laid out alone needs figures from rows that come after it.
    QTest::newRow("groups, sums and page sums") << QByteArray(R"(,
      "groups": [{"field": "T2",
        "header": {"height": 5, "elements": [{"type": "text", "text": "Party {T2}: {sum:N2|#,##0.00}", "rect": [0, 0, 100, 5]}]},
        "footer": {"height": 5, "elements": [
          {"type": "text", "text": "Total {T2}: {sum:N2|#,##0.00} in {count} lines, page {PAGE}", "rect": [0, 0, 100, 5]}]}}],
      "reportHeader": {"height": 5, "elements": [{"type": "sum", "field": "N2", "format": "#,##0.00", "rect": [0, 0, 100, 5]}]},
      "reportFooter": {"height": 25, "elements": [{"type": "sum", "field": "N2", "format": "#,##0.00", "rect": [0, 0, 100, 5]}]},
      "pageFooter": {"height": 10, "elements": [
        {"type": "text", "text": "Page {PAGE} of {PAGES}, page total {sum:N2|0.00} of {count}", "rect": [0, 0, 100, 10]}]})") << 300;
    QTest::newRow("groups on new pages") << QByteArray(R"(,
      "groups": [{"field": "N1", "newPage": true,
        "header": {"height": 5, "elements": [{"type": "text", "text": "Account {N1}", "rect": [0, 0, 100, 5]}]}},
        {"field": "T2",
        "header": {"height": 15, "elements": [{"type": "text", "text": "Party {T2}", "rect": [0, 0, 100, 5]}]},
        "footer": {"height": 5, "elements": [{"type": "text", "text": "{count}", "rect": [0, 0, 100, 5]}]}}])") << 300;
    // A whole layout, unlike the additions above: it begins with a brace, and the test takes it as
    // it is and does not put it into smallList.
    const QByteArray growing = R"({
      "page": {"size": [120, 100], "margins": [10, 10, 10, 10]},
      "groups": [{"field": "T2",
        "header": {"height": 5, "elements": [{"type": "field", "field": "M1", "rect": [0, 0, 100, 5], "grow": true}]}}],
      "detail": {"height": 10, "elements": [
        {"type": "field", "field": "M1", "rect": [0, 0, 100, 5], "grow": true},
        {"type": "field", "field": "T1", "rect": [0, 5, 50, 5], "printWhen": "N2"},
        {"type": "text", "text": "{PAGE}/{PAGES}", "rect": [50, 5, 50, 5]}]},
      "pageFooter": {"height": 10, "elements": [{"type": "text", "text": "{PAGE}", "rect": [0, 0, 100, 10]}]}})";
    QTest::newRow("growing texts") << growing << 120;
    // The rows' heights are worked out over several threads, some thousands
    // of rows each.
    QTest::newRow("growing texts, many rows") << growing << 12000;
}

// A report laid out page by page, any page asked for in any order, comes out
// exactly as the whole report laid out at once.
void TestReport::pageByPageLaysOutAsAWhole()
{
    QFETCH(QByteArray, extra);
    QFETCH(int, rowCount);
    const Layout l = parseLayout(extra.startsWith('{') ? extra : smallList(extra), QStringLiteral("Paged"));
    const QString words = QStringLiteral("the hirer pays every installment on the day it falls due ");
    const DataSet set = rows(rowCount, [&](int i) {
        // Makes groups of very uneven length. For rows 1 to 29 the division gives 1, one long
        // group P1; row 30 then gives P30 and row 31 gives P15, groups of a single row.
        const int party = (i * 7 / 9) % 23;
        // N1 changes every 40 rows, N2 is zero in each fourth row, which hides the text that
        // depends on it, and M1 runs from nothing to four sentences, so heights differ from row to
        // row.
        return QVariantList{"ACME FINANCE", "DAY BOOK", QStringLiteral("Line %1").arg(i),
            QStringLiteral("P%1").arg(i / (1 + party)), i / 40, i % 4 == 0 ? 0.0 : 1234.10 + i * 309.12,
            QVariant(), words.repeated(i % 5)};
    });
    const Document whole = paginate(l, set);
    PagedReport paged(l, set);
    QVERIFY(paged.count());
    QCOMPARE(paged.pageCount(), whole.pages.size());
    // Enough pages for the list below to name different ones.
    QVERIFY(whole.pages.size() > 5);
    // Positions are compared exactly, without an allowance: both ways have to do the same sums in
    // the same order. A failure leaves the lambda only, and the test goes on to the next page.
    auto same = [&](int p, const Page& page) {
        QCOMPARE(pageTexts(page), whole.pageTexts(p));
        QCOMPARE(page.bands.size(), whole.pages.at(p).bands.size());
        for (int b = 0; b < page.bands.size(); ++b) {
            const PlacedBand& x = page.bands.at(b);
            const PlacedBand& y = whole.pages.at(p).bands.at(b);
            QVERIFY(x.kind == y.kind && x.group == y.group && x.row == y.row && x.top == y.top && x.height == y.height);
        }
        QCOMPARE(page.items.size(), whole.pages.at(p).items.size());
        for (int i = 0; i < page.items.size(); ++i)
            QCOMPARE(page.items.at(i).rect, whole.pages.at(p).items.at(i).rect);
    };
    const int last = paged.pageCount() - 1;
    // From the end to the start and back, and one page twice, so that a page cannot lean on what
    // was left by the one asked for before it.
    for (int p : {last, 0, last / 2, 1, last - 1, last / 2 + 1, last / 2})
        same(p, paged.page(p));
    // The first page the pass is expected to give. It is raised with each call, and a page out of
    // turn ends the pass with false; both ends of the range are included, so it stops at last + 1.
    int next = 2;
    QVERIFY(paged.forEachPage(2, last, [&](int p, const Page& page) {
        if (p != next++)
            return false;
        same(p, page);
        return true;
    }));
    QCOMPARE(next, last + 1);
    QCOMPARE(paged.overflows().size(), whole.overflows().size());
}

// Laid out page by page, a report holds a few pages at a time however many
// it has: ten thousand pages hold no more than ten, and what it keeps to find
// a page again is a few bytes a page.
void TestReport::pagesHeldDoNotGrowWithThePages()
{
    const Layout l = parseLayout(smallList(R"(,
      "groups": [{"field": "T2",
        "footer": {"height": 10, "elements": [{"type": "text", "text": "{sum:N2|#,##0.00}", "rect": [0, 0, 100, 10]}]}}])"),
        QStringLiteral("Long"));
    struct Run {
        int peak;
        qint64 bookmarkBytes;
    };
    // Lays out a report of the given number of pages and returns what it held. Five rows and a
    // footer of 10 make 60 mm, a full page, so the rows needed are five for each page.
    auto layOut = [&](int pages) {
        // Six rows a page; a group of five rows and its footer fill a page.
        const DataSet set = rows(pages * 5, [](int i) {
            return row(QStringLiteral("Line %1").arg(i), 1234.10 + i, QStringLiteral("G%1").arg(i / 5));
        });
        PagedReport paged(l, set);
        paged.count();
        int seen = 0;
        paged.forEachPage(0, paged.pageCount() - 1, [&](int, const Page&) {
            ++seen;
            return true;
        });
        // Pages far apart after the pass, so that going back is also part of the peak.
        for (int p : {0, pages - 1, pages / 2, 1, pages - 2})
            paged.page(p);
        // QCOMPARE returns without a value when it fails, which does not compile in a lambda that
        // returns a Run. The inner lambda returns nothing and takes that return.
        [&] { QCOMPARE(paged.pageCount(), pages); QCOMPARE(seen, pages); }();
        return Run{paged.peakPagesHeld(), paged.bookmarkBytes()};
    };
    const Run ten = layOut(10);
    const Run many = layOut(10000);
    // A peak of 0 would mean that nothing was counted, and the comparison after it would hold for
    // no reason.
    QVERIFY(ten.peak > 0);
    QCOMPARE(many.peak, ten.peak);
    QVERIFY2(many.peak <= 4, qPrintable(QString::number(many.peak)));
    QVERIFY2(many.bookmarkBytes / 10000 <= 200, qPrintable(QString::number(many.bookmarkBytes)));
}

void TestReport::firstPageFromTheRowsReadSoFar_data()
{
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<int>("rowsRead");
    QTest::addColumn<bool>("told");
    // Six rows a page: the first page ends in the turn of row 6.
    QTest::newRow("list, a row past the page") << QByteArray() << 7 << true;
    // Six rows fill the page, but whether a seventh follows is not known yet. Without one the
    // report would end here, so nothing is given.
    QTest::newRow("list, the page's rows only") << QByteArray() << 6 << false;
    QTest::newRow("list, fewer") << QByteArray() << 3 << false;
    const QByteArray footers = R"(,
      "groups": [{"field": "T2",
        "header": {"height": 5, "elements": [{"type": "text", "text": "Party {T2}", "rect": [0, 0, 100, 5]}]},
        "footer": {"height": 5, "elements": [
          {"type": "text", "text": "Total {T2}: {sum:N2|#,##0.00} in {count} lines", "rect": [0, 0, 100, 5]}]}}],
      "reportFooter": {"height": 25, "elements": [{"type": "sum", "field": "N2", "format": "#,##0.00", "rect": [0, 0, 100, 5]}]},
      "pageFooter": {"height": 10, "elements": [
        {"type": "text", "text": "Page {PAGE} of {PAGES}, page total {sum:N2|0.00} of {count}", "rect": [0, 0, 100, 10]}]})";
    // Groups of four rows: 5 + 40 + 5 = 50, and the next header with its row would need 15 more of
    // the 60. The page ends after the first group, whose footer can be summed from the rows read.
    QTest::newRow("group footers, page sums") << footers << 20 << true;
    // The accounts change every nine rows, but 5 mm of header and five rows take 55 of the 60, so
    // the page ends inside the first account.
    QTest::newRow("groups on new pages") << QByteArray(R"(,
      "groups": [{"field": "N1", "newPage": true,
        "header": {"height": 5, "elements": [{"type": "text", "text": "Account {N1}", "rect": [0, 0, 100, 5]}]}}])")
                                         << 50 << true;
    QTest::newRow("growing texts") << QByteArray(R"({
      "page": {"size": [120, 100], "margins": [10, 10, 10, 10]},
      "detail": {"height": 10, "elements": [
        {"type": "field", "field": "M1", "rect": [0, 0, 100, 5], "grow": true},
        {"type": "text", "text": "{PAGE}/{PAGES}", "rect": [50, 5, 50, 5]}]}})") << 12 << true;
    // What only every row tells.
    QTest::newRow("a group's header sums its group") << QByteArray(R"(,
      "groups": [{"field": "T2",
        "header": {"height": 5, "elements": [{"type": "text", "text": "{sum:N2|0.00}", "rect": [0, 0, 100, 5]}]}}])")
                                                     << 60 << false;
    QTest::newRow("the report's header counts") << QByteArray(R"(,
      "reportHeader": {"height": 5, "elements": [{"type": "text", "text": "{count} lines", "rect": [0, 0, 100, 5]}]})")
                                                << 60 << false;
    // Any row still to come could sort before those read.
    QTest::newRow("rows put in order") << QByteArray(R"(, "source": {"table": "Printing", "orderBy": ["N2"]})") << 60
                                       << false;
}

// The first page laid out from the first rows of a report, read before the
// rest, is the report's first page, or nothing when those rows cannot tell it.
void TestReport::firstPageFromTheRowsReadSoFar()
{
    QFETCH(QByteArray, extra);
    QFETCH(int, rowsRead);
    QFETCH(bool, told);
    const Layout l = parseLayout(extra.startsWith('{') ? extra : smallList(extra), QStringLiteral("Early"));
    const QString words = QStringLiteral("the hirer pays every installment on the day it falls due ");
    const auto make = [&](int i) {
        return QVariantList{"ACME FINANCE", "DAY BOOK", QStringLiteral("Line %1").arg(i), QStringLiteral("P%1").arg(i / 4),
            i / 9, 1234.10 + (i % 11) * 309.12, QVariant(), words.repeated(i % 5)};
    };
    const Document whole = paginate(l, rows(300, make));
    QVERIFY(whole.pages.size() > 2);
    // The total of pages cannot be known from the first rows, so its text is handed in. Here it is
    // the true number, which lets the texts be compared with those of the whole report.
    const std::optional<Page> first
        = firstPageEarly(l, rows(rowsRead, make), QString::number(whole.pages.size()));
    QCOMPARE(first.has_value(), told);
    // Nothing given was what the row expected, as the comparison above has shown.
    if (!first)
        return;
    QCOMPARE(pageTexts(*first), whole.pageTexts(0));
    QCOMPARE(first->bands.size(), whole.pages.at(0).bands.size());
    for (int b = 0; b < first->bands.size(); ++b)
        QCOMPARE(first->bands.at(b).row, whole.pages.at(0).bands.at(b).row);
}

// Put in another order, the rows are read a stretch at a time in the order
// they are kept: each block is unpacked once, however far apart the rows of
// the new order lie.
void TestReport::reorderUnpacksEachBlockOnceAStretch()
{
    const int blocks = 12;
    DataSet set = rows(blocks * DataSet::kBlockRows, [](int i) { return row(QStringLiteral("Line %1").arg(i), i); });
    QList<int> order;
    // With 12 blocks, places 0, 1 and 2 take the first rows of blocks 0, 1 and 2, and place 12
    // takes the second row of block 0. Each old row occurs once, and neighbours in the new order
    // never share a block.
    for (int i = 0; i < set.rowCount(); ++i)
        order.append((i % blocks) * DataSet::kBlockRows + i / blocks); // a row from each block in turn
    const qint64 before = DataSet::blocksUnpacked();
    set.reorder(order);
    // Read in the new order, a new block would be needed at each row. Twelve at most means the
    // rows were gathered in the order they are kept.
    QVERIFY2(DataSet::blocksUnpacked() - before <= blocks, qPrintable(QString::number(DataSet::blocksUnpacked() - before)));
    QCOMPARE(set.rowCount(), blocks * DataSet::kBlockRows);
    // order holds for each new place the old row that goes there, not the other way round.
    for (int i : {0, 1, blocks, set.rowCount() - 1})
        QCOMPARE(set.value(i, QStringLiteral("T1")).toString(), QStringLiteral("Line %1").arg(order.at(i)));
}

// Unlike a test of plain logic this one needs a graphical application object, as the texts are
// measured with fonts.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
