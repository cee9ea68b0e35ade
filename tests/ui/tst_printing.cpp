// The printing work tables: the column order the positional writers rely on,
// the company block and heading in every row, the order key, the positional
// writers, the fill in one transaction, Printing2's date order, and the
// shipped layouts drawn over the table's columns.

#include "common/TestSupport.h"
#include "data/SchemaUpgrade.h"
#include "data/WorkTables.h"
#include "platform/Database.h"
#include "platform/ProgramError.h"
#include "platform/ReadTransaction.h"
#include "platform/Amounts.h"
#include "platform/report/Format.h"
#include "platform/report/LayoutLoader.h"
#include "reports/PrintingTables.h"
#include "reports/ReportLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>
#include <QtTest>
#include <cmath>

using namespace printing;

namespace {

// The table name goes into the statement as text, because SQL takes no bound parameter for a name;
// callers here pass fixed names. A name with the printouts. prefix counts the printouts' work
// file, a bare one the table of that name the connection finds first, so the prefix decides which
// file is checked.
int countRows(const QString& connection, const QString& table)
{
    return db::scalar(connection, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// Empties the table first, so that exactly one company row stands whatever was there before. The
// values are the ones the tests compare against. CSTNo is left empty while TINNo and ITPAN are
// filled, which lets companyBlock tell a labelled number from one left blank. A company must be
// open when this runs.
void writeCompany()
{
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Company"));
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Company (CompanyName, Address, Address2, City, Phone, Mobile, Email, TINNo, "
                       "CSTNo, ITPAN, DealsIn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {"Acme Finance", "12 Main Road", "Near Bus Stand", "Jalandhar", "0181-222333", "98140 00000",
            "acme@example.com", "TIN-1", "", "PAN-9", "Vehicles"});
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first, once, to build the rows the test is then repeated over. The class has no fields: a test
// that touches a database opens its own TempCompany, so the tests share no rows and don't depend
// on their order.
class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void columnOrderMatchesTheTables();
    void namesWithoutRegardToCase();
    void companyBlock_data();
    void companyBlock();
    void everyRowCarriesHeadingAndBlock();
    void orderKey_data();
    void orderKey();
    void cellNumberReadsAsTheLayouts_data();
    void cellNumberReadsAsTheLayouts();
    void madeRowsLandAsAddedRows_data();
    void madeRowsLandAsAddedRows();
    void failedMakingKeepsTheLastPrint();
    void fillCommitsWithoutWaitingForTheDisk_data();
    void fillCommitsWithoutWaitingForTheDisk();
    void everyRowValuesInTheFirstRowOnly_data();
    void everyRowValuesInTheFirstRowOnly();
    void firstRowOnlyEndsWithTheNextFill();
    void positionalWriters_data();
    void positionalWriters();
    void emptyPrintKeepsTheLastPrint();
    void failedFillKeepsTheLastPrint();
    void companyListTable();
    void printing2DateOrder();
    void shippedLayoutsDrawOverPrinting();
    void reportNumbersFindTheirLayouts();
    void rowsReadAsTheGenericReadGivesThem_data();
    void rowsReadAsTheGenericReadGivesThem();
    void pagesOverTheRowsReadAsOverQueriedRows_data();
    void pagesOverTheRowsReadAsOverQueriedRows();
    void listsWithALayoutOfTheirOwn_data();
    void listsWithALayoutOfTheirOwn();
};

void TestPrinting::columnOrderMatchesTheTables()
{
    testing::TempCompany company;
    // The spot checks pin where each run of names starts or ends, since the numbering is not
    // continuous in the table. T1 at 2 and T35 at 36 put Tn at position n + 1 up to T35; then N1
    // follows at once, N13 comes after the C columns at 89, and T36 as late as 117. Code that
    // reckons a position from a T number relies on this, so a column put in between would shift
    // values without an error.
    QCOMPARE(columns().size(), kColumnCount);
    QCOMPARE(columns().at(0), QStringLiteral("FromDate"));
    QCOMPARE(columns().at(2), QStringLiteral("T1"));
    QCOMPARE(columns().at(36), QStringLiteral("T35"));
    QCOMPARE(columns().at(37), QStringLiteral("N1"));
    QCOMPARE(columns().at(49), QStringLiteral("C1"));
    QCOMPARE(columns().at(89), QStringLiteral("N13"));
    QCOMPARE(columns().at(117), QStringLiteral("T36"));
    QCOMPARE(columns().at(171), QStringLiteral("M40"));
    // The five tables define the same columns in the same order: the company
    // file's, the printouts' work file's, the company list's.
    for (const auto& [connection, table] : {std::pair{db::CompanyDatabase, QStringLiteral("Printing")},
             std::pair{db::CompanyDatabase, QStringLiteral("Printing2")},
             std::pair{db::CompanyDatabase, QStringLiteral("printouts.Printing")},
             std::pair{db::CompanyDatabase, QStringLiteral("printouts.Printing2")},
             std::pair{db::CompaniesDatabase, QStringLiteral("Printing")}}) {
        // The record gives the field names in the order the table defines them. Comparing whole
        // lists catches a column that is swapped, added, dropped or spelled in another case in any
        // of the five tables.
        const QSqlRecord r = db::database(connection).record(table);
        QStringList names;
        for (int i = 0; i < r.count(); ++i)
            names.append(r.fieldName(i));
        QCOMPARE(names, columns());
    }
}

void TestPrinting::namesWithoutRegardToCase()
{
    testing::TempCompany company;
    Row row;
    row.set(QStringLiteral("n1"), 7).set(QStringLiteral("c1"), QStringLiteral("Acme"));
    row.set(QStringLiteral("FromDate"), QDate(2024, 4, 1));
    QCOMPARE(row.value(QStringLiteral("N1")).toInt(), 7);
    QCOMPARE(row.at(position(QStringLiteral("C1"))).toString(), QStringLiteral("Acme"));
    // A name that is no column and a position past the end both throw, so a mistyped column stops
    // the print instead of losing its value. Positions run from 0 to 171 (M40, the last), which
    // makes 172 the first one out of range.
    QVERIFY_THROWS_EXCEPTION(ProgramError, row.set(QStringLiteral("T51"), 1));
    QVERIFY_THROWS_EXCEPTION(ProgramError, row.setAt(172, 1));
    QVERIFY(fill(db::CompanyDatabase, Table::Printing, {row}));
    // Writing n1 and reading N1 address one column; dates are stored as yyyy-MM-dd.
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT N1 FROM printouts.Printing")).toInt(), 7);
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT FromDate FROM printouts.Printing")).toString(),
        QStringLiteral("2024-04-01"));
}

void TestPrinting::companyBlock_data()
{
    QTest::addColumn<int>("style");
    // Holds the expected texts of C8 to C13 in that order. The company has a PAN in every case,
    // yet the standard and purchase bill styles leave C10 empty: the style decides which fields
    // are passed on, not just how they are labelled. C9 is empty in all four rows.
    QTest::addColumn<QStringList>("c8to13");
    QTest::newRow("standard") << int(CompanyBlockStyle::Standard) << QStringList{"TIN-1", "", "", "", "", ""};
    // The balance sheet labels its numbers and leaves an empty one empty.
    QTest::newRow("balance sheet") << int(CompanyBlockStyle::BalanceSheet)
                                   << QStringList{"VAT No. TIN-1", "", "PAN No. PAN-9", "", "", ""};
    QTest::newRow("salesman bill") << int(CompanyBlockStyle::SalesmanBill)
                                   << QStringList{"TIN-1", "", "PAN-9", "", "", "Vehicles"};
    QTest::newRow("purchase bill") << int(CompanyBlockStyle::PurchaseBill)
                                   << QStringList{"TIN-1", "", "", "", "", "Vehicles"};
}

void TestPrinting::companyBlock()
{
    QFETCH(int, style);
    QFETCH(QStringList, c8to13);
    testing::TempCompany company;
    writeCompany();
    Row row;
    readCompanyBlock(CompanyBlockStyle(style)).applyTo(row);
    const QStringList first{"Acme Finance", "12 Main Road", "Near Bus Stand", "Jalandhar", "0181-222333",
        "98140 00000", "acme@example.com"};
    // The first seven columns are the same for every style, so they are checked against one list;
    // the second loop takes the six that differ. The index is shifted to match: i = 0 reads C1
    // here and C8 below, i = 5 reads C13.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(row.value(QStringLiteral("C%1").arg(i + 1)).toString(), first.at(i));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(row.value(QStringLiteral("C%1").arg(i + 8)).toString(), c8to13.at(i));
}

void TestPrinting::everyRowCarriesHeadingAndBlock()
{
    testing::TempCompany company;
    writeCompany();
    PrintJob job;
    job.setHeading(QStringLiteral("DAY BOOK FROM 01-04-2024 TO 31-03-2025"));
    job.setCompanyBlock(readCompanyBlock());
    // An every-row value is a default, not an overwrite: rows 1 to 3 set no T18 and take "Cash",
    // while row 4 sets "Bank" and keeps it.
    job.setEveryRow(QStringLiteral("T18"), QStringLiteral("Cash"));
    for (int i = 1; i <= 3; ++i)
        job.addRow().setOrderKey(i).set(QStringLiteral("T1"), QStringLiteral("Line %1").arg(i)).set(
            QStringLiteral("N2"), i * 100.5);
    job.addRow().setOrderKey(4).set(QStringLiteral("T18"), QStringLiteral("Bank"));  // its own value wins
    QVERIFY(job.write());
    QCOMPARE(countRows(db::CompanyDatabase, QStringLiteral("printouts.Printing")), 4);
    // SQLite ignores case in column names, so c1 and n1 read C1 and N1. Sorting by rowid gives the
    // rows in the order they were written, which lets the loop's counter stand for the order key:
    // setOrderKey(i) is expected back in N1. T17 is compared as text, so this check does not tell
    // a null from an empty one.
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT T16, T17, c1, C4, C8, T18, n1 FROM printouts.Printing ORDER BY rowid"));
    int n = 0;
    while (q.next()) {
        ++n;
        QCOMPARE(q.value(0).toString(), QStringLiteral("DAY BOOK FROM 01-04-2024 TO 31-03-2025"));
        QCOMPARE(q.value(1).toString(), QString());
        QCOMPARE(q.value(2).toString(), QStringLiteral("Acme Finance"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("Jalandhar"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("TIN-1"));
        QCOMPARE(q.value(5).toString(), n == 4 ? QStringLiteral("Bank") : QStringLiteral("Cash"));
        QCOMPARE(q.value(6).toInt(), n);
    }
    // Without this count the loop above could pass on a query that gave no rows at all.
    QCOMPARE(n, 4);
}

void TestPrinting::cellNumberReadsAsTheLayouts_data()
{
    QTest::addColumn<QString>("text");
    // No expected results are listed, because the reference is report::toNumber itself: a cell
    // must count in the print as the layout will read it. The texts go for the places where two
    // readers may part: commas at odd places, two points, trailing letters, blanks, a lone sign,
    // an exponent, and 9007199254740993, which is 2^53 + 1 and has no exact double.
    for (const char* t : {"1,234.10", "-2,345.20", "3579.30", "0.1", "17", "-0", "1.", ".5", "1,2,3", "1.2.3", "12a",
             "", " 5 ", "-", "1e3", "+4", "9007199254740993", "12345678901234567890123456789", "1,000,000.005"})
        QTest::newRow(t) << QString::fromLatin1(t);
}

void TestPrinting::cellNumberReadsAsTheLayouts()
{
    QFETCH(QString, text);
    const double expected = report::toNumber(text);
    const double got = cellNumber(text);
    // The signs are compared apart because 0.0 and -0.0 are equal as numbers; the text "-0" would
    // pass the second check with the wrong sign. QCOMPARE takes doubles as equal within a small
    // relative tolerance, not bit for bit.
    QCOMPARE(std::signbit(got), std::signbit(expected));
    QCOMPARE(got, expected);
}

void TestPrinting::madeRowsLandAsAddedRows_data()
{
    QTest::addColumn<int>("count");
    // More rows than one statement takes, and a few over.
    QTest::newRow("a few statements") << 157;
    // Rows enough to be made ahead while the ones before are written.
    QTest::newRow("made ahead") << 12345;
}

// The rows of a long printout, made as they are written (several to a
// statement), land in the table as the same rows added one by one: the
// same values of the same kinds, the every-row values where a row sets none.
void TestPrinting::madeRowsLandAsAddedRows()
{
    QFETCH(int, count);
    testing::TempCompany company;
    writeCompany();
    // The two amounts have no exact binary form and add up to 3579.30, the total given in T11.
    // Along with the text lambda, which gives a null QString at i = 1, 5, 9 and so on, they are
    // shared by both jobs, so a difference in the tables can come only from the way the rows were
    // put in.
    const auto amount = [](int i) { return i % 2 ? 1234.10 : 2345.20; };
    const auto text = [](int i) {
        switch (i % 4) {
        case 0: return QStringLiteral("Śrī Gaṇeśa Traders");
        case 1: return QString();
        case 2: return QStringLiteral("1,234.10");
        default: return QStringLiteral("Cash");
        }
    };
    // Gives both jobs the same heading, company block and every-row value. T11 is also set by some
    // rows themselves, so both the default and a row's own value occur in that column.
    const auto start = [](PrintJob& job) {
        job.setHeading(QStringLiteral("DAY BOOK FROM 01-04-2024 TO 31-03-2025"));
        job.setCompanyBlock(readCompanyBlock());
        job.setEveryRow(QStringLiteral("T11"), QStringLiteral("3,579.30"));
    };
    // Reads each table row as one string with the storage type in front of every value, so that a
    // whole number and a real of the same size differ: integer:7 against real:7.0. quote() turns a
    // null into the word NULL, which matters because joining a real null with || would make the
    // whole row null and hide its other cells.
    const auto table = [] {
        QStringList rows;
        QStringList cells;
        for (const QString& c : columns())
            cells << QStringLiteral("typeof(%1) || ':' || quote(%1)").arg(c);
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT %1 FROM printouts.Printing ORDER BY rowid").arg(cells.join(QStringLiteral(" || '|' || "))));
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    };

    PrintJob added;
    start(added);
    for (int i = 0; i < count; ++i) {
        Row& r = added.addRow();
        r.set(QStringLiteral("N1"), double(i + 1)).set(QStringLiteral("T3"), text(i));
        // Odd rows fill N2 and even rows N3, and the other of the two stays null. The steps of 3,
        // 5 and 7 below put different sets of cells in neighbouring rows, so a value carried over
        // from the row before would show. Row 0 gets T1, T11 and N4 at once; with i a multiple of
        // 3, i % 9 + 1 is 1, 4 or 7, giving 01-04-2024, 04-04-2024 or 07-04-2024.
        r.set(i % 2 ? QStringLiteral("N2") : QStringLiteral("N3"), amount(i));
        if (i % 3 == 0)
            r.set(QStringLiteral("T1"), QStringLiteral("0%1-04-2024").arg(i % 9 + 1));
        if (i % 5 == 0)
            r.set(QStringLiteral("T11"), QStringLiteral("own"));
        if (i % 7 == 0)
            r.set(QStringLiteral("N4"), i);
    }
    QVERIFY(added.write());
    const QStringList expected = table();
    QCOMPARE(expected.size(), count);

    PrintJob made;
    start(made);
    const int n1 = position(QStringLiteral("N1")), t3 = position(QStringLiteral("T3")),
              n2 = position(QStringLiteral("N2")), n3 = position(QStringLiteral("N3")),
              t1 = position(QStringLiteral("T1")), t11 = position(QStringLiteral("T11")),
              n4 = position(QStringLiteral("N4"));
    // Here the job is given a row count, the positions the rows may set and a function that makes
    // row i when asked, i starting at 0. The list names all seven positions the function sets. The
    // function captures by value and works from the index alone, so its result does not depend on
    // when a row is made. N4 goes in through setValue as an int, to match the int added above,
    // while N1 is a double on both roads.
    made.setRows(count, {n1, t3, n2, n3, t1, t11, n4}, PrintJob::sameSource([=](qsizetype i, RowStore& r) {
        r.setNumber(n1, double(i + 1));
        r.setText(t3, text(int(i)));
        r.setNumber(i % 2 ? n2 : n3, amount(int(i)));
        if (i % 3 == 0)
            r.setText(t1, QStringLiteral("0%1-04-2024").arg(i % 9 + 1));
        if (i % 5 == 0)
            r.setText(t11, QStringLiteral("own"));
        if (i % 7 == 0)
            r.setValue(n4, int(i));
    }));
    QCOMPARE(made.rowCount(), count);
    QVERIFY(made.write());
    // The second write has replaced the first one's rows, so this compares the made rows with the
    // strings kept from the added ones, cell types included.
    QCOMPARE(table(), expected);
    // The same rows as a list of finished rows.
    const QList<Row> a = added.finishedRows();
    const QList<Row> m = made.finishedRows();
    QCOMPARE(m.size(), a.size());
    for (int i = 0; i < a.size(); ++i)
        for (int p = 0; p < kColumnCount; ++p)
            QCOMPARE(m.at(i).at(p), a.at(i).at(p));

    // The values themselves: inexact amounts as stored numbers, texts as
    // given (an empty text is a text), the every-row value where none is set.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT N2, N3, T3, typeof(T3), T11, C1, T16 FROM printouts.Printing WHERE rowid IN "
                       "(SELECT rowid FROM printouts.Printing ORDER BY rowid LIMIT 2 OFFSET 1)"));
    QVERIFY(q.next()); // the second row: 1234.10, an empty text
    QCOMPARE(q.value(0).toDouble(), 1234.10);
    QVERIFY(q.value(1).isNull());
    // The type is checked before the value, since a null read as a string is empty too. A null
    // QString set as a cell must reach the table as a text of no length, not as NULL.
    QCOMPARE(q.value(3).toString(), QStringLiteral("text"));
    QCOMPARE(q.value(2).toString(), QString());
    QCOMPARE(q.value(4).toString(), QStringLiteral("3,579.30"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("Acme Finance"));
    QVERIFY(q.next()); // the third: 2345.20
    QCOMPARE(q.value(1).toDouble(), 2345.20);
    QCOMPARE(q.value(2).toString(), QStringLiteral("1,234.10"));
    // The sum of two inexact doubles need not equal the double nearest 3579.30, so both sides go
    // through Paise before they are compared.
    QCOMPARE(amounts::Paise(q.value(1).toDouble() + 1234.10), amounts::Paise(3579.30));
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT T3 FROM printouts.Printing WHERE rowid = "
                                                            "(SELECT MIN(rowid) FROM printouts.Printing)")).toString(),
        QStringLiteral("Śrī Gaṇeśa Traders"));
}

// A row that cannot be made, far into a long printout, fails the whole fill:
// the table keeps the last print's rows.
void TestPrinting::failedMakingKeepsTheLastPrint()
{
    testing::TempCompany company;
    Row row;
    row.set(QStringLiteral("T1"), QStringLiteral("earlier"));
    QVERIFY(fill(db::CompanyDatabase, Table::Printing, {row, row, row}));
    const int t1 = position(QStringLiteral("T1"));
    // The failing row is the first, one far in and the last of 12000. The last matters most: by
    // then the rest of the rows have been made, and still none of them may stay in the table.
    for (const qsizetype failing : {qsizetype(0), qsizetype(9000), qsizetype(11999)}) {
        PrintJob job;
        job.setHeading(QStringLiteral("LONG"));
        job.setRows(12000, {t1}, PrintJob::sameSource([=](qsizetype r, RowStore& made) {
            // kColumnCount is one past the last position, so setText throws for that row; the
            // other rows set T1 as usual.
            made.setText(r == failing ? kColumnCount : t1, QStringLiteral("line %1").arg(r));
        }));
        QVERIFY_THROWS_EXCEPTION(ProgramError, job.write());
        QCOMPARE(countRows(db::CompanyDatabase, QStringLiteral("printouts.Printing")), 3);
        // Counting the rows is not enough, as three new rows would pass too; the text shows that
        // they are the ones filled in before the loop.
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM printouts.Printing WHERE T1 = 'earlier'")).toInt(), 3);
    }
    // The connection is free for the next print.
    QVERIFY(fill(db::CompanyDatabase, Table::Printing, {row}));
    QCOMPARE(countRows(db::CompanyDatabase, QStringLiteral("printouts.Printing")), 1);
}

void TestPrinting::fillCommitsWithoutWaitingForTheDisk_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("before");  // the connection's synchronous setting
    QTest::addColumn<int>("during");  // as the fill's rows are made
    // Counts after the write: 90 where the print lands, 3 where it fails and the earlier rows
    // stay, and 91 inside the larger save, which adds a row of its own after the fill.
    QTest::addColumn<int>("rows");    // in the table after it
    // 1 normal: under the write-ahead log a commit is not synced; 2 full.
    QTest::newRow("a fill") << "fill" << 2 << 1 << 90;
    QTest::newRow("a connection synced beyond full") << "fill" << 3 << 1 << 90;
    QTest::newRow("a row that cannot be made") << "unmade" << 2 << 1 << 3;
    QTest::newRow("a row the table refuses") << "refused" << 2 << 1 << 3;
    // The fill must leave the setting at 2 here, because the commit belongs to the surrounding
    // save, and that one has to reach the disk. SQLite also does not let the setting change inside
    // an open transaction.
    QTest::newRow("a fill inside a larger save") << "inside" << 2 << 2 << 91;
    QTest::newRow("the company list, without the log") << "list" << 2 << 2 << 90;
}

// The work rows need not outlive a power cut: a fill into the company file
// (a company whose printouts' work file could not be made) that is a
// transaction of its own commits without waiting for the disk, and the
// connection's setting is back after it on every road, so no other save is
// less durable.
void TestPrinting::fillCommitsWithoutWaitingForTheDisk()
{
    QFETCH(QString, road);
    QFETCH(int, before);
    QFETCH(int, during);
    QFETCH(int, rows);
    testing::TempCompany company;
    const testing::CompanyWithoutWorkFile intoTheFile;
    const QString connection = road == QLatin1String("list") ? db::CompaniesDatabase : db::CompanyDatabase;
    // Checks the premise the cases rest on: the company file uses the write-ahead log and the
    // company list does not. If either changed, the expected settings in the table above would no
    // longer mean what they say.
    QCOMPARE(db::usesWriteAheadLog(connection), road != QLatin1String("list"));
    Row earlier;
    earlier.set(QStringLiteral("T1"), QStringLiteral("earlier"));
    QVERIFY(fill(connection, Table::Printing, {earlier, earlier, earlier}));
    // Asks the connection at the moment of the call. It is used within the row maker, after the
    // write and after the next save, so the same question is put at each stage.
    const auto level = [&] { return db::scalar(connection, QStringLiteral("PRAGMA synchronous")).toInt(); };
    db::exec(connection, QStringLiteral("PRAGMA synchronous = %1").arg(before));
    // The earlier rows are already in and hold another text, so the trigger fires for row 60 of
    // the new print and for no other. This gives a failure raised by the table, next to the
    // "unmade" case, where the maker itself throws at the same row.
    if (road == QLatin1String("refused"))
        db::exec(connection, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Printing "
                                            "WHEN NEW.T1 = 'line 60' BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    const int t1 = position(QStringLiteral("T1"));
    QList<int> seen;
    PrintJob job(connection);
    job.setHeading(QStringLiteral("DAY BOOK"));
    job.setRows(90, {t1}, PrintJob::sameSource([&](qsizetype r, RowStore& made) {
        // The setting can be seen from outside only before and after the write, so the row maker
        // records it while the fill is running. It does so before the throw below, which means the
        // failing case has readings as well. The list and the lambda are captured by reference and
        // must outlive the write.
        seen.append(level());
        if (road == QLatin1String("unmade") && r == 60)
            throw ProgramError(QStringLiteral("test"), QStringLiteral("unmade"));
        made.setText(t1, QStringLiteral("line %1").arg(r));
    }));
    if (road == QLatin1String("unmade")) {
        QVERIFY_THROWS_EXCEPTION(ProgramError, job.write());
    } else if (road == QLatin1String("refused")) {
        QVERIFY_THROWS_EXCEPTION(db::SqlError, job.write());
    } else if (road == QLatin1String("inside")) {
        // The save has a statement before the fill and one after it, so the fill must join the
        // open transaction and not commit it. The fill replaces the three earlier rows with 90,
        // and the save's own row makes 91.
        db::Transaction save(connection);
        db::exec(connection, QStringLiteral("INSERT INTO Company (CompanyName) VALUES ('Acme Finance')"));
        QVERIFY(job.write());
        db::exec(connection, QStringLiteral("INSERT INTO Printing (T1) VALUES ('the save''s own')"));
        save.commit();
    } else {
        QVERIFY(job.write());
    }
    // With no readings the loop below would check nothing and pass.
    QVERIFY(!seen.isEmpty());
    for (int s : std::as_const(seen))
        QCOMPARE(s, during);
    // The setting must return to what it was, not to a fixed value: the case that starts at 3
    // would fail if the fill put back 2.
    QCOMPARE(level(), before);
    QCOMPARE(countRows(connection, QStringLiteral("Printing")), rows);
    // The next save on the connection is synced as before, and lands.
    db::exec(connection, QStringLiteral("INSERT INTO Printing (T1) VALUES ('next')"));
    QCOMPARE(level(), before);
    QCOMPARE(countRows(connection, QStringLiteral("Printing")), rows + 1);
}

void TestPrinting::everyRowValuesInTheFirstRowOnly_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("made");
    // One row is the edge where the first row is also the last, so nothing has to be carried down.
    // The flag chooses between rows added one by one and rows made by a function.
    QTest::newRow("one row added") << 1 << false;
    QTest::newRow("rows added") << 157 << false;
    QTest::newRow("rows made") << 157 << true;
    QTest::newRow("rows made ahead") << 12345 << true;
}

// A long printout writes its every-row values in its first row only; read
// back as its layout reads it, every row has them, as every row had them
// written: the same values over the same rows.
void TestPrinting::everyRowValuesInTheFirstRowOnly()
{
    QFETCH(int, count);
    QFETCH(bool, made);
    testing::TempCompany company;
    writeCompany();
    const auto amount = [](qsizetype i) { return i % 2 ? 2345.20 : 1234.10; };
    const auto name = [](qsizetype i) { return i % 3 ? QStringLiteral("Śrī Gaṇeśa %1").arg(i) : QString(); };
    const int n1 = position(QStringLiteral("N1")), n2 = position(QStringLiteral("N2")),
              t3 = position(QStringLiteral("T3")), t18 = position(QStringLiteral("T18"));
    // Prints the same contents on each call, apart from the first-row switch. The rows are made by
    // one lambda on both roads, so the two tables must read alike and a difference points to the
    // switch.
    const auto print = [&](bool firstRowOnly) {
        PrintJob job;
        job.setHeading(QStringLiteral("ದಿನದ ಪುಸ್ತಕ DAY BOOK"), QStringLiteral("01-04-2024"));
        job.setCompanyBlock(readCompanyBlock());
        job.setEveryRow(QStringLiteral("T11"), QStringLiteral("3,579.30"));
        // Rows set T18 now and then: the job's value where they do not.
        job.setEveryRow(QStringLiteral("T18"), QStringLiteral("Cash"));
        // An empty text stays an empty text, a whole number a number.
        job.setEveryRow(QStringLiteral("T12"), QStringLiteral(""));
        job.setEveryRow(QStringLiteral("N5"), 7);
        if (firstRowOnly)
            job.setEveryRowInFirstRow();
        // T18 is set for i = 1, 6, 11 and so on, the rest taking the job's "Cash". Row 0 is not
        // among them, so the first row holds the default, not a value of its own. T3 is a null
        // QString at every third row, which must stay blank and not be filled from the row above.
        const auto row = [&](qsizetype i, RowStore& r) {
            r.setNumber(n1, double(i + 1));
            r.setNumber(n2, amount(i));
            r.setText(t3, name(i));
            if (i % 5 == 1)
                r.setText(t18, QStringLiteral("Bank"));
        };
        if (made) {
            job.setRows(count, {n1, n2, t3, t18}, PrintJob::sameSource(row));
        } else {
            // The row lambda writes into a RowStore, so for the added road one store is used as a
            // scratch row. It is cleared each time so that the row just made is at index 0, and
            // only the cells that were set are copied over; copying unset ones as nulls could hide
            // the job's defaults.
            RowStore one;
            for (int i = 0; i < count; ++i) {
                one.clear();
                one.addRow();
                row(i, one);
                const Row own = one.row(0);
                Row& added = job.addRow();
                for (const auto& [p, v] : own.cells())
                    added.setAt(p, v);
            }
        }
        QVERIFY(job.write());
    };
    // Takes every value out by row and column, so that two data sets can be compared whole,
    // however they hold their rows.
    const auto cells = [](const report::DataSet& d) {
        QList<QVariantList> all;
        for (int r = 0; r < d.rowCount(); ++r) {
            QVariantList values;
            for (int c = 0; c < d.columns().size(); ++c)
                values << d.value(r, c);
            all << values;
        }
        return all;
    };

    // The first print is read before the second one replaces its rows; the order of these four
    // steps cannot be changed.
    print(false);
    const report::DataSet everyRow = readRows(db::CompanyDatabase, QStringLiteral("Printing"));
    print(true);
    const report::DataSet firstRow = readRows(db::CompanyDatabase, QStringLiteral("Printing"));
    QCOMPARE(firstRow.rowCount(), count);
    QCOMPARE(firstRow.columns(), everyRow.columns());
    QCOMPARE(cells(firstRow), cells(everyRow));
    // Comparing variants can treat an int and a double of the same size as equal, so the three
    // delicate columns are also compared by null state and type: T12 is an empty text, N5 a whole
    // number, C9 a company field left empty.
    for (const QString& column : {QStringLiteral("T12"), QStringLiteral("N5"), QStringLiteral("C9")})
        for (int r = 0; r < count; ++r) {
            const QVariant was = everyRow.value(r, column), is = firstRow.value(r, column);
            QCOMPARE(is.isNull(), was.isNull());
            QCOMPARE(is.metaType(), was.metaType());
        }
    // Some columns only, as a layout asks for them.
    const QStringList wanted{"t16", "C4", "N1", "T11", "T18"};
    QCOMPARE(cells(readRows(db::CompanyDatabase, QStringLiteral("Printing"), wanted)).constLast(),
        (QVariantList{QStringLiteral("3,579.30"), QStringLiteral("ದಿನದ ಪುಸ್ತಕ DAY BOOK"),
            (count - 1) % 5 == 1 ? QStringLiteral("Bank") : QStringLiteral("Cash"), double(count),
            QStringLiteral("Jalandhar")}));

    // What each row shows: the heading, the company block and the totals
    // beside its own amount; the amounts add up in paise.
    qint64 paise = 0;
    for (int r = 0; r < count; ++r) {
        QCOMPARE(firstRow.value(r, QStringLiteral("T16")).toString(), QStringLiteral("ದಿನದ ಪುಸ್ತಕ DAY BOOK"));
        QCOMPARE(firstRow.value(r, QStringLiteral("c1")).toString(), QStringLiteral("Acme Finance"));
        QCOMPARE(firstRow.value(r, QStringLiteral("T11")).toString(), QStringLiteral("3,579.30"));
        QCOMPARE(firstRow.value(r, QStringLiteral("T3")).toString(), name(r));
        // Each amount is turned into paise before it is added, so the total is a sum of whole
        // numbers and no rounding error builds up over 12345 rows.
        paise += amounts::Paise(firstRow.value(r, QStringLiteral("N2")).toDouble());
    }
    if (count >= 2)
        QCOMPARE(amounts::Paise(firstRow.value(0, QStringLiteral("N2")).toDouble()
                     + firstRow.value(1, QStringLiteral("N2")).toDouble()),
            amounts::Paise(3579.30));
    // Rows come in pairs that add up to 3579.30, and an odd count leaves one 1234.10 over: 157
    // rows are 78 pairs and one, 12345 rows are 6172 pairs and one.
    QCOMPARE(paise, (count / 2) * amounts::Paise(3579.30) + (count % 2) * amounts::Paise(1234.10));

    // The table itself holds them in the first row; T18, which rows set,
    // stays in every row.
    const auto countWhere = [](const char* condition) {
        return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM printouts.Printing WHERE ")
                + QString::fromUtf8(condition)).toInt();
    };
    // The columns are joined with OR, so a result of 1 means that no second row holds even one of
    // them. The next count then ties that row to the lowest rowid.
    QCOMPARE(countWhere("T16 IS NOT NULL OR T17 IS NOT NULL OR T11 IS NOT NULL OR C1 IS NOT NULL OR C8 IS NOT NULL"), 1);
    QCOMPARE(countWhere("rowid = (SELECT min(rowid) FROM printouts.Printing) AND T16 = 'ದಿನದ ಪುಸ್ತಕ DAY BOOK' AND C1 = 'Acme Finance'"), 1);
    QCOMPARE(countWhere("T18 IS NOT NULL"), count);
}

// The every-row values of a printout are its own: the next fill, of rows
// that carry their values themselves, or rows written in another way, read
// as they are.
void TestPrinting::firstRowOnlyEndsWithTheNextFill()
{
    testing::TempCompany company;
    writeCompany();
    // Three rows that set nothing but the order key: any heading read in the second and third must
    // have been carried down from the first.
    const auto longPrint = [] {
        PrintJob job;
        job.setHeading(QStringLiteral("DAY BOOK"));
        job.setEveryRowInFirstRow();
        for (int i = 0; i < 3; ++i)
            job.addRow().setOrderKey(i + 1);
        QVERIFY(job.write());
    };
    // Reads through readRows, as it is the reading that fills in values from the first row. An
    // absent heading comes out as an empty string, which the comparisons below expect.
    const auto headings = [] {
        const report::DataSet d = readRows(db::CompanyDatabase, QStringLiteral("Printing"));
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r)
            out << d.value(r, QStringLiteral("T16")).toString();
        return out;
    };
    longPrint();
    QCOMPARE(headings(), (QStringList{"DAY BOOK", "DAY BOOK", "DAY BOOK"}));
    // Three rows of another print, a heading in the first only.
    Row first;
    first.set(QStringLiteral("T16"), QStringLiteral("ONE"));
    // The new rows have the same shape as a long print's, a heading in the first and none after
    // it, so the table's contents alone cannot tell the two apart. The mark that the values are to
    // be carried down must go with the print that set it.
    QVERIFY(fill(db::CompanyDatabase, Table::Printing, {first, Row(), Row()}));
    QCOMPARE(headings(), (QStringList{"ONE", "", ""}));
    // Rows written in another way after a long print.
    longPrint();
    // Here the rows are replaced by plain SQL, without a fill that could clear the mark. The
    // reading must still notice that these are not the long print's rows, or "TWO" would appear
    // three times.
    testing::execOnPrintouts(QStringLiteral("DELETE FROM printouts.Printing"));
    testing::execOnPrintouts(QStringLiteral("INSERT INTO printouts.Printing (T16) VALUES ('TWO'), (NULL), (NULL)"));
    QCOMPARE(headings(), (QStringList{"TWO", "", ""}));
    // Printing2, read as it lies, keeps its every-row values in every row.
    PrintJob sort(db::CompanyDatabase, Table::Printing2);
    sort.setHeading(QStringLiteral("LEDGER"));
    sort.setEveryRowInFirstRow();
    sort.addRow().setOrderKey(1);
    sort.addRow().setOrderKey(2);
    QVERIFY(sort.write());
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM printouts.Printing2 WHERE T16 = 'LEDGER'")).toInt(), 2);
}

void TestPrinting::orderKey_data()
{
    QTest::addColumn<QString>("firstColumn");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("key");
    QTest::newRow("serial number") << "12" << 3 << 12.0;
    QTest::newRow("grouped number") << "1,024" << 3 << 1024.0;
    QTest::newRow("text: the position") << "Cash" << 3 << 3.0;
    QTest::newRow("empty: the position") << "" << 5 << 5.0;
}

void TestPrinting::orderKey()
{
    QFETCH(QString, firstColumn);
    QFETCH(int, position);
    QFETCH(double, key);
    // The prefix is needed: inside this method the bare name orderKey would find the test method
    // itself. A first column that reads as a number gives the key, commas dropped, so "1,024"
    // sorts as 1024; a text or an empty cell falls back on the row's position.
    QCOMPARE(printing::orderKey(firstColumn, position), key);
    QCOMPARE(cellNumber(QStringLiteral("1,234.50")), 1234.5);
    // A text counts as 0 here, whereas orderKey puts the position in its place; the two must not
    // be swapped for one another.
    QCOMPARE(cellNumber(QStringLiteral("abc")), 0.0);
}

void TestPrinting::positionalWriters_data()
{
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<int>("offset");
    // Cell c0 is left out and cell i goes to Ti, while the captions start with the first column's.
    // So five columns give four cells in T1 to T4 but five captions, T20 to T24 in a register.
    QTest::addColumn<QStringList>("expectedCells");     // T1 onward
    QTest::addColumn<int>("firstCaptionColumn");        // T number of the first caption
    QTest::addColumn<int>("captionCount");
    QTest::newRow("register of five") << 5 << kRegisterCaptionOffset << QStringList{"c1", "c2", "c3", "c4"} << 20 << 5;
    QTest::newRow("monthly collection of five")
        << 5 << kMonthlyCollectionCaptionOffset << QStringList{"c1", "c2", "c3", "c4"} << 19 << 5;
    // Wider lists print the columns whose captions end at T35.
    QTest::newRow("register of twenty") << 20 << kRegisterCaptionOffset
                                        << QStringList{"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10",
                                               "c11", "c12", "c13", "c14", "c15"}
                                        << 20 << 16;
    QTest::newRow("monthly collection of twenty")
        << 20 << kMonthlyCollectionCaptionOffset
        << QStringList{"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11", "c12", "c13", "c14", "c15",
               "c16"}
        << 19 << 17;
}

void TestPrinting::positionalWriters()
{
    QFETCH(int, columnCount);
    QFETCH(int, offset);
    QFETCH(QStringList, expectedCells);
    QFETCH(int, firstCaptionColumn);
    QFETCH(int, captionCount);
    QStringList cells, captions;
    for (int i = 0; i < columnCount; ++i) {
        cells.append(QStringLiteral("c%1").arg(i));
        captions.append(QStringLiteral("Caption %1").arg(i + 1));
    }
    Row row;
    writeByPosition(row, cells, captions, offset);
    // Goes over all of T1 to T35 and sorts each into cell, caption or gap. The gap must be empty,
    // so a value written one place too far fails even when the expected ones are right. For a
    // register T20 is checked against "Caption 1" and T24 against "Caption 5".
    for (int t = 1; t <= 35; ++t) {
        const QString value = row.value(QStringLiteral("T%1").arg(t)).toString();
        if (t <= expectedCells.size())
            QCOMPARE(value, expectedCells.at(t - 1));
        else if (t >= firstCaptionColumn && t < firstCaptionColumn + captionCount)
            QCOMPARE(value, QStringLiteral("Caption %1").arg(t - firstCaptionColumn + 1));
        else
            QVERIFY2(value.isEmpty(), qPrintable(QStringLiteral("T%1 holds %2").arg(t).arg(value)));
    }
    // The item text of the line is not copied, and nothing lands beyond T35.
    QCOMPARE(row.value(QStringLiteral("N1")), QVariant());
    QCOMPARE(maxPositionalColumns(offset), offset == kRegisterCaptionOffset ? 16 : 17);
}

void TestPrinting::emptyPrintKeepsTheLastPrint()
{
    testing::TempCompany company;
    Row row;
    row.set(QStringLiteral("T1"), QStringLiteral("earlier"));
    QVERIFY(fill(db::CompanyDatabase, Table::Printing, {row, row}));
    PrintJob empty;
    empty.setHeading(QStringLiteral("NOTHING"));
    // A heading alone makes no row. The write reports false and must leave the table as it was, so
    // the caller can tell that there is nothing new to show.
    QVERIFY(!empty.write());
    QCOMPARE(countRows(db::CompanyDatabase, QStringLiteral("printouts.Printing")), 2);
    // A second print replaces the whole table.
    QVERIFY(fill(db::CompanyDatabase, Table::Printing, {Row()}));
    QCOMPARE(countRows(db::CompanyDatabase, QStringLiteral("printouts.Printing")), 1);
}

void TestPrinting::failedFillKeepsTheLastPrint()
{
    testing::TempCompany company;
    Row row;
    row.set(QStringLiteral("T1"), QStringLiteral("earlier"));
    QVERIFY(fill(db::CompanyDatabase, Table::Printing, {row, row, row}));
    // A row that the table refuses halfway through the fill.
    testing::execOnPrintouts(QStringLiteral(
        "CREATE TRIGGER printouts.refuse BEFORE INSERT ON Printing WHEN NEW.T1 = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    Row bad;
    bad.set(QStringLiteral("T1"), QStringLiteral("bad"));
    QVERIFY_THROWS_EXCEPTION(db::SqlError, fill(db::CompanyDatabase, Table::Printing, {Row(), bad}));
    QCOMPARE(countRows(db::CompanyDatabase, QStringLiteral("printouts.Printing")), 3);
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM printouts.Printing WHERE T1 = 'earlier'")).toInt(), 3);
}

void TestPrinting::companyListTable()
{
    testing::TempCompany company;
    PrintJob job(db::CompaniesDatabase);
    job.addRow().set(QStringLiteral("M1"), QStringLiteral("ONE HUNDRED ONLY"));
    QVERIFY(job.write());
    QCOMPARE(countRows(db::CompaniesDatabase, QStringLiteral("Printing")), 1);
    // The two connections have tables of the same name; a print for the company list must not
    // appear among the company's printouts.
    QCOMPARE(countRows(db::CompanyDatabase, QStringLiteral("printouts.Printing")), 0);
}

void TestPrinting::printing2DateOrder()
{
    testing::TempCompany company;
    auto line = [](const QString& date, const QString& kind, int number, double amount) {
        Row r;
        r.set(QStringLiteral("FromDate"), QDate::fromString(date, Qt::ISODate));
        r.set(QStringLiteral("T1"), kind).set(QStringLiteral("n1"), number).set(QStringLiteral("N2"), amount);
        return r;
    };
    // The rows go in out of order, with two kinds and a number 0 on the same date, so that neither
    // the order of writing nor the number alone gives the expected result.
    QVERIFY(fill(db::CompanyDatabase, Table::Printing2,
        {line("2024-05-10", "Receipt", 1, 500), line("2024-05-10", "Due", 3, 1000), line("2024-04-10", "Due", 2, 1000),
            line("2024-05-10", "Receipt", 0, 50)}));
    auto read = [](Printing2Order order) {
        QStringList out;
        QSqlQuery q = readPrinting2(order);
        while (q.next())
            out.append(q.value(QStringLiteral("T1")).toString() + q.value(QStringLiteral("N1")).toString());
        return out;
    };
    // A due comes before a receipt of its date; by number alone the kinds mix.
    QCOMPARE(read(Printing2Order::DateKindNumber), (QStringList{"Due2", "Due3", "Receipt0", "Receipt1"}));
    QCOMPARE(read(Printing2Order::DateNumber), (QStringList{"Due2", "Receipt0", "Receipt1", "Due3"}));
}

void TestPrinting::shippedLayoutsDrawOverPrinting()
{
    testing::TempCompany company;
    writeCompany();
    PrintJob job;
    job.setHeading(QStringLiteral("HEADING"), QStringLiteral("SECOND"));
    job.setCompanyBlock(readCompanyBlock());
    // Forty rows fill the columns with a text that names the column and the row, such as "T3 12",
    // and with amounts in steps of 10.25.
    for (int i = 1; i <= 40; ++i) {
        Row& r = job.addRow();
        r.setOrderKey(i).set(QStringLiteral("FromDate"), QDate(2024, 4, 1).addDays(i));
        for (const char* t : {"T1", "T2", "T3", "T4", "T5", "T6"})
            r.set(QLatin1String(t), QStringLiteral("%1 %2").arg(QLatin1String(t)).arg(i));
        for (const char* n : {"N2", "N3", "N4"})
            r.set(QLatin1String(n), i * 10.25);
        r.set(QStringLiteral("M1"), QStringLiteral("ONE HUNDRED ONLY"));
    }
    QVERIFY(job.write());
    // The case documents read the hirer's personal columns, which the sign-in
    // upgrade adds to the company list's Voucher copy.
    schemaupgrade::AddVoucherPersonColumns(db::CompaniesDatabase);
    const QDir folder(layoutFolder());
    // The folder is read as it is, so a layout added to it is drawn here without a change to the
    // test. The check for the generic list guards against an empty or wrong folder, over which the
    // loop would pass without drawing anything.
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files);
    QVERIFY(files.contains(QStringLiteral("GenericList.json")));
    for (const QString& file : files) {
        const report::Layout layout = report::loadLayout(folder.filePath(file));
        ReportRequest request;
        request.file = layout.name;
        // The layout and the request together decide which database the rows come from. Layouts
        // that read neither the company file nor the company list are passed over, since the rows
        // for them are not set up here.
        const QString connection = connectionFor(layout, request);
        if (connection != db::CompanyDatabase && connection != db::CompaniesDatabase)
            continue;
        QVERIFY2(ensureOpen(connection), qPrintable(file));
        // The rows come from whatever table the layout names, which need not be the one filled
        // above. The file name goes with the failure message, as one loop covers all the layouts.
        const report::Document d = report::paginate(layout, readRows(connection, layout.source.table));
        QVERIFY2(!d.pages.isEmpty(), qPrintable(file));
    }
}

void TestPrinting::reportNumbersFindTheirLayouts()
{
    testing::TempCompany company;
    // The design name is the layout file's name without its ending. Number 5 has none and gives an
    // empty string, which is what sends it to the generic list below.
    QCOMPARE(designName(91), QStringLiteral("crtLedgerContinous2"));
    QCOMPARE(designName(38), QStringLiteral("crtLedgerContinous"));
    QCOMPARE(designName(108), QStringLiteral("crtInstallmentDuesList"));
    QCOMPARE(designName(5), QString());
    // A number without a layout file, an unknown number and a report file
    // without one are drawn by the generic list; a name never leaves the folder.
    const QString generic = QDir(layoutFolder()).filePath(QStringLiteral("GenericList.json"));
    for (const ReportRequest& r : {ReportRequest{5, {}, {}}, ReportRequest{0, QStringLiteral("NoSuchFile"), {}},
             ReportRequest{0, QStringLiteral("../GenericList"), {}}})
        QCOMPARE(layoutPath(r), generic);
    // Report numbers read the company's table, report files the company list's.
    const report::Layout generic_ = report::loadLayout(generic);
    // The same layout gives two different connections, so the choice hangs on the request: a
    // report number leads to the company's table, a file name with the number 0 to the company
    // list's.
    QCOMPARE(connectionFor(generic_, ReportRequest{9, {}, {}}), db::CompanyDatabase);
    QCOMPARE(connectionFor(generic_, ReportRequest{0, QStringLiteral("NOC1"), {}}), db::CompaniesDatabase);
    // Table names reach readRows from layout files, so it takes known tables and throws for
    // others; "Users" is a real-sounding name that must not be readable as a report.
    QVERIFY_THROWS_EXCEPTION(ProgramError, readRows(db::CompanyDatabase, QStringLiteral("Users")));
}

void TestPrinting::rowsReadAsTheGenericReadGivesThem_data()
{
    // The first column is what readRows is asked for, the second the select list that must give
    // the same columns. An empty list means every column; otherwise names match in any case, come
    // back in table order, and an unknown one is skipped. When no name matches, the rowid stands
    // in, so the rows can still be counted.
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QString>("selected");
    QTest::newRow("every column") << QStringList() << QStringLiteral("*");
    QTest::newRow("the columns a layout reads") << QStringList{"t1", "N1", "n2", "C1", "M1", "FromDate", "NoSuchColumn"}
                                                << QStringLiteral("FromDate, T1, N1, N2, C1, M1");
    QTest::newRow("none of them") << QStringList{"NoSuchColumn"} << QStringLiteral("rowid");
}

// The viewer's rows come out of the work table with the type and value a
// plain query gives: texts, empty texts, nulls, whole and fractional amounts,
// a number typed as text, the same value row after row, across blocks.
void TestPrinting::rowsReadAsTheGenericReadGivesThem()
{
    QFETCH(QStringList, wanted);
    QFETCH(QString, selected);
    testing::TempCompany company;
    {
        // As a print writes the printouts' work file.
        const worktables::WritingWork writing(db::CompanyDatabase);
        db::Transaction t(db::CompanyDatabase, db::Transaction::Begin::Deferred);
        // Five texts and eight amounts are dealt out in turn, so over the rows they meet in many
        // pairings. The third amount is a double with a whole value and the fourth an integer, and
        // "12" goes into the number columns as a text: cases where the stored type may differ from
        // the one given. The plain query decides which type is right.
        const QVariantList texts{QStringLiteral("Kumar"), QString(QLatin1String("")), QVariant(),
            QStringLiteral("Kumár, Ludhiana"), QStringLiteral("12")};
        const QVariantList amounts{1234.10, 2345.20, 5.0, QVariant(qlonglong(7)), QVariant(), QStringLiteral("12"),
            QStringLiteral("abc"), -0.0};
        // This makes 523 rows, two full blocks of 256 and a short one of 11. N2 uses i / 3 and so
        // keeps each amount for three rows running, also across a block's end. The date changes
        // every 40 rows, from 2025-04-01 to 2025-04-14.
        for (int i = 0; i < 2 * 256 + 11; ++i)
            db::exec(db::CompanyDatabase,
                QStringLiteral("INSERT INTO printouts.Printing (FromDate, T1, N1, N2, C1, M1) VALUES (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("2025-04-%1").arg(1 + i / 40, 2, 10, QLatin1Char('0')), texts.at(i % texts.size()),
                    amounts.at(i % amounts.size()), amounts.at((i / 3) % amounts.size()),
                    QStringLiteral("ACME FINANCE"), i % 2 ? QVariant() : QVariant(QStringLiteral("ONLY"))});
        t.commit();
    }
    const report::DataSet rows = readRows(db::CompanyDatabase, QStringLiteral("Printing"), wanted);
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT %1 FROM printouts.Printing ORDER BY rowid").arg(selected));
    const QSqlRecord record = q.record();
    QCOMPARE(rows.columns().size(), record.count());
    for (int c = 0; c < record.count(); ++c)
        QCOMPARE(rows.columns().at(c), record.fieldName(c));
    int r = 0;
    // The cells are read through one Reader kept for the whole pass, row by row in step with the
    // query.
    report::DataSet::Reader reader(rows);
    for (; q.next(); ++r)
        for (int c = 0; c < record.count(); ++c) {
            const QVariant expected = q.value(c);
            const QVariant got = reader.value(r, c);
            const QString where = QStringLiteral("row %1, %2").arg(r).arg(record.fieldName(c));
            // The type comes first, because comparing variants may convert between kinds and call
            // an int equal to a double. The message names the row and the column, since one test
            // checks up to 523 rows of every column.
            QVERIFY2(got.typeId() == expected.typeId(), qPrintable(where));
            QVERIFY2(got.isNull() == expected.isNull(), qPrintable(where));
            QVERIFY2(got == expected, qPrintable(where));
        }
    QCOMPARE(rows.rowCount(), r);
    // Ties the number of rows compared to the number written, so that both sides being empty or
    // cut short alike cannot pass.
    QCOMPARE(r, 2 * 256 + 11);
}

void TestPrinting::pagesOverTheRowsReadAsOverQueriedRows_data()
{
    QTest::addColumn<int>("report");
    QTest::newRow("day book") << 9;
    QTest::newRow("continuous ledger, grouped by account") << 38;
}

// A year's printout drawn over the rows as the viewer reads them comes out
// page for page as drawn over the same rows taken value by value from a
// plain query: the same bands on the same rows at the same places, the same
// texts, the groups and page breaks where they were.
void TestPrinting::pagesOverTheRowsReadAsOverQueriedRows()
{
    QFETCH(int, report);
    testing::TempCompany company;
    writeCompany();
    const ReportRequest request{report, {}, {}};
    const report::Layout layout = loadReportLayout(request);
    // Into the table the layout reads (a long printout's own).
    PrintJob job = layout.source.table == QLatin1String("Printing") ? PrintJob()
                                                                     : PrintJob::intoOwnTable(layout.source.table);
    job.setHeading(QStringLiteral("LEDGER OF "), QStringLiteral("01-04-2024 to 31-03-2025"));
    job.setCompanyBlock(readCompanyBlock());
    for (int i = 0; i < 1500; ++i) {
        Row& r = job.addRow();
        // Accounts change every 37 rows, but each row at a multiple of 101 is moved up by one. Row
        // 101 is in account 3 while rows 100 and 102 are in account 2, which makes a group of a
        // single row and brings an account back after another. Row 0 is such a row too: it gets
        // account 1 and row 1 account 0.
        const int account = i / 37 + (i % 101 == 0 ? 1 : 0);
        r.setOrderKey(i).set(QStringLiteral("FromDate"), QDate(2024, 4, 1).addDays(i / 5));
        r.set(QStringLiteral("T1"), QDate(2024, 4, 1).addDays(i / 5).toString(QStringLiteral("dd-MM-yyyy")));
        r.set(QStringLiteral("T2"), i % 3 ? QStringLiteral("Receipt") : QStringLiteral("Journal"));
        r.set(QStringLiteral("T3"), QStringLiteral("Account %1").arg(account));
        // Every seventh row has no T6, so the pages are also compared where a cell is null. Five
        // rows share a date, which takes the 1500 rows from 1 April 2024 to 25 January 2025.
        if (i % 7)
            r.set(QStringLiteral("T6"), QStringLiteral("Being entry %1").arg(i));
        r.set(QStringLiteral("T4"), amounts::Rounded(1234.10 + i));
        r.set(QStringLiteral("N2"), i % 2 ? 1234.10 + i : 0.0).set(QStringLiteral("N3"), i % 2 ? 0.0 : 2345.20);
        r.set(QStringLiteral("N4"), account).set(QStringLiteral("T7"), QStringLiteral("%1 Dr.").arg(3579.30 * i, 0, 'f', 2));
        for (const char* t : {"T23", "T24", "T25", "T26", "T27", "T28"})
            r.set(QLatin1String(t), QLatin1String(t));
    }
    QVERIFY(job.write());
    // Reads just the columns the layout uses. The second data set is built with the same names in
    // the same order and filled through a plain query, so both layings-out find a column at the
    // same index and differ only in how the values were read.
    const report::DataSet read = readRows(db::CompanyDatabase, layout.source.table, columnsRead(layout));
    report::DataSet queried(read.columns());
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                                    .arg(read.columns().join(QStringLiteral(", ")), layout.source.table));
    while (q.next()) {
        QVariantList values;
        for (int c = 0; c < read.columns().size(); ++c)
            values.append(q.value(c));
        queried.addRow(values);
    }
    const report::Document before = report::paginate(layout, queried);
    const auto paged = layOutPaged(layout, read, request);
    QVERIFY(paged->count());
    QCOMPARE(paged->pageCount(), before.pages.size());
    // Makes sure the rows run over many page breaks; on a page or two the comparison would prove
    // little.
    QVERIFY(before.pages.size() > 20);
    QVERIFY(paged->forEachPage(0, paged->pageCount() - 1, [&](int p, const report::Page& page) {
        const report::Page& old = before.pages.at(p);
        // Texts and counts are compared first, and the counts are what make the indexing into the
        // old page below valid. Returning false marks the pages as different and fails the test.
        if (report::pageTexts(page) != before.pageTexts(p) || page.bands.size() != old.bands.size()
            || page.items.size() != old.items.size())
            return false;
        for (int b = 0; b < page.bands.size(); ++b) {
            const report::PlacedBand& x = page.bands.at(b);
            const report::PlacedBand& y = old.bands.at(b);
            // Positions and heights are compared exactly, without a tolerance: the same layout
            // over the same values must do the same sums. The row index shows that a band belongs
            // to the same record, even where two records print alike.
            if (x.kind != y.kind || x.group != y.group || x.row != y.row || x.top != y.top || x.height != y.height)
                return false;
        }
        for (int i = 0; i < page.items.size(); ++i)
            if (page.items.at(i).rect != old.items.at(i).rect || page.items.at(i).font.size != old.items.at(i).font.size)
                return false;
        return true;
    }));
}

using Cells = QList<QPair<QString, QString>>;

void TestPrinting::listsWithALayoutOfTheirOwn_data()
{
    // The columns each list's print writes (every row), and the texts its page
    // must show: the values, the captions, the heading and the totals.
    QTest::addColumn<int>("number");
    QTest::addColumn<Cells>("cells");
    QTest::addColumn<QStringList>("shown");
    // The two heading cells are not printed as given: the layout sets them into "From 01-04-2024
    // To 31-03-2025". The print writes no total here, so the 60.00 must be added up by the layout,
    // from the two rows of 30.00 that the test writes.
    QTest::newRow("17 inventory day book")
        << 17
        << Cells{{"T16", "01-04-2024"}, {"T17", "31-03-2025"}, {"T1", "Purchase"}, {"T2", "02-04-2024"},
               {"T3", "Ram Traders"}, {"T4", "Tyre 10x20"}, {"T5", "2.5"}, {"T6", "Nos"}, {"T7", "12.00"},
               {"T8", "30.00"}}
        << QStringList{"INVENTORY DAY BOOK", "From 01-04-2024 To 31-03-2025", "Type", "Date", "Party", "Item", "Qty", "Unit",
               "Price", "Amount", "Purchase", "02-04-2024", "Ram Traders", "Tyre 10x20", "2.5", "Nos", "12.00",
               "30.00", "60.00"};
    // The heading is split over T16 and T17 and must come out as one text, the blank at the end of
    // T16 parting the words. The captions are cells as well, in T23 to T25, so they can change
    // with each print.
    QTest::newRow("21 rate list")
        << 21
        << Cells{{"T16", "RATE LIST AS ON "}, {"T17", "12-04-2024"}, {"T23", "Item Name"}, {"T24", "Price"},
               {"T25", "Unit"}, {"T1", "Brake Shoe"}, {"T2", "125.5"}, {"T3", "Pair"}}
        << QStringList{"RATE LIST AS ON 12-04-2024", "Item Name", "Price", "Unit", "Brake Shoe", "125.5", "Pair"};
    QTest::newRow("39 receivable register")
        << 39
        << Cells{{"T16", "OUTSTANDING RECEIVABLE REGISTER AS ON "}, {"T17", "10-05-2024 FOR 7 DAYS BACK"},
               {"T20", "ID"}, {"T21", "Name"}, {"T22", "Op. Bal"}, {"T23", "03-05"}, {"T29", "09-05"}, {"T30", "10-05"},
               {"T31", "Total"}, {"T32", "Receipts"}, {"T33", "Cl .Bal."}, {"T1", "Hirer Ram"}, {"T2", "1000.00"},
               {"T3", "11.00"}, {"T9", "17.00"}, {"T10", "18.00"}, {"T11", "1500.00"}, {"T12", "200.00"},
               {"T13", "1300.00"}}
        << QStringList{"OUTSTANDING RECEIVABLE REGISTER AS ON 10-05-2024 FOR 7 DAYS BACK", "Name", "Op. Bal",
               "03-05", "09-05", "10-05", "Total", "Receipts", "Cl .Bal.", "Hirer Ram", "1000.00", "11.00", "17.00",
               "18.00", "1500.00", "200.00", "1300.00"};
    // Some cells are given as empty texts, and the totals T11 to T14 and the closing line T15
    // stand in every row, as the print writes them. The texts must appear letter for letter as
    // they are stored.
    QTest::newRow("48 simple interest")
        << 48
        << Cells{{"T16", "Account of Hirer Ram From "}, {"T17", "01-04-2024 To 31-03-2025"}, {"T23", "Date"},
               {"T24", "Type"}, {"T25", "Account"}, {"T26", "Dr. Amount"}, {"T27", "Cr. Amount"}, {"T28", "Days"},
               {"T29", "Dr. Int."}, {"T30", "Cr. Int."}, {"T1", "01-04-2024"}, {"T2", ""},
               {"T3", "Opening Balance"}, {"T4", "5000.00"}, {"T5", ""}, {"T6", "365"}, {"T7", "600.00"},
               {"T8", ""}, {"T11", "5000.00"}, {"T12", "0.00"}, {"T13", "600.00"}, {"T14", "0.00"},
               {"T15", "Net Interst : 600.00 Dr."}}
        << QStringList{"Account of Hirer Ram From 01-04-2024 To 31-03-2025", "Date", "Type", "Account",
               "Dr. Amount", "Cr. Amount", "Days", "Dr. Int.", "Cr. Int.", "01-04-2024", "Opening Balance",
               "5000.00", "365", "600.00", "0.00", "Net Interst : 600.00 Dr."};
    // No caption cells are written for this list, so "Item Name", "Qty" and the others must come
    // from the layout itself. The total is the text in T11, printed as given.
    QTest::newRow("87 opening stock")
        << 87
        << Cells{{"T16", "OPENING STOCK REPORT"}, {"T1", "Engine Oil"}, {"T2", "12.5"}, {"T5", "Ltr"},
               {"T3", "2500"}, {"T11", "5,000.00"}}
        << QStringList{"OPENING STOCK REPORT", "Item Name", "Qty", "Unit", "Value", "Engine Oil", "12.5", "Ltr",
               "2500", "Total", "5,000.00"};
}

// The lists that once went through the generic list have a layout of their own
// over the columns their print writes, the company block at the head.
void TestPrinting::listsWithALayoutOfTheirOwn()
{
    QFETCH(int, number);
    QFETCH(Cells, cells);
    QFETCH(QStringList, shown);
    testing::TempCompany company;
    writeCompany();
    const ReportRequest request{number, {}, {}};
    // Into the table the layout reads: Printing, or a long printout's own.
    const QString table = loadReportLayout(request).source.table;
    // A layout that reads a table of its own needs the rows there; put into Printing, they would
    // leave its page without the list's values.
    PrintJob job = ownTables().contains(table) ? PrintJob::intoOwnTable(table) : PrintJob();
    job.setCompanyBlock(readCompanyBlock());
    // Two rows alike but for the order key: enough for a total to differ from a single amount, and
    // few enough for one page.
    for (int i = 1; i <= 2; ++i) {
        Row& row = job.addRow();
        row.setOrderKey(i);
        for (const auto& [column, value] : cells)
            row.set(column, value);
    }
    QVERIFY(job.write());
    QVERIFY(!designName(number).isEmpty());
    // Shows that the number leads to its own layout file and does not fall back on the generic
    // list, which could show many of the same texts.
    QCOMPARE(QFileInfo(layoutPath(request)).fileName(), designName(number) + QStringLiteral(".json"));
    const report::Document document = buildReport(request);
    QCOMPARE(document.pages.size(), 1);
    // The check below looks for whole texts, not parts of one: "Total" must be printed as an item
    // by itself, and a heading joined from two cells must match in full. On failure the message
    // lists all that the page holds.
    const QStringList texts = document.pageTexts(0);
    QVERIFY2(texts.contains(QStringLiteral("Acme Finance")), qPrintable(texts.join('|')));
    for (const QString& text : shown)
        QVERIFY2(texts.contains(text), qPrintable(text + QStringLiteral(" not in ") + texts.join('|')));
    // The title is meant for the reader, so it must be set and must not be the design name, which
    // starts with "crt".
    QVERIFY(!document.title.isEmpty());
    QVERIFY(!document.title.startsWith(QStringLiteral("crt")));
}

// Supplies the main function that runs the slots. The moc include after it is needed because the
// class with Q_OBJECT is declared in a source file, not a header; without it the generated code
// for the class would not be linked in.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
