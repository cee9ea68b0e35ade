// The VAT journal entries: keys, a round trip, the financial-year limits,
// the amounts and total of the lines, browsing, and writes that stay whole.
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "vouchers/VatJournal.h"

#include <QtTest>
#include <memory>

using namespace fixture;
using namespace vatjournal;

namespace {

// Only the tax side, amount and description vary between most tests. The second field is filled
// with the first of the offered texts, so a line built twice from the same arguments compares
// equal after being saved and loaded.
Line line(const QString& tax, const QString& amount, const QString& description = {})
{
    return Line{tax, OnAccountOfTexts().at(0), amount, description};
}

// Counts rows, and an entry has one row for each of its lines, so an entry of three lines counts
// as 3. The argument is appended as it stands and must bring its own WHERE.
int rowCount(const QString& where = {})
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM VatJournal ") + where).toInt();
}

} // namespace

// QtTest calls init() and cleanup() around each test function, and around each data row of one, so
// every case starts in a new company with an empty journal. keys() and browse() rely on this: they
// expect the first saved entry to get key 1.
class TestVatJournal : public QObject {
    Q_OBJECT
private slots:
    void init() { m_company = std::make_unique<testing::TempCompany>(); }
    // Releases the company before the next init(). Without this, the assignment there would build
    // the new company while the old one still existed.
    void cleanup() { m_company.reset(); }

    void keys();
    void roundTrip();
    void rewriteKeepsTheKey();
    void failedWriteLeavesTheEntryWhole();
    void yearLimits_data();
    void yearLimits();
    void amounts_data();
    void amounts();
    void total();
    void totalInWholePaiseAtLargeAmounts();
    void browse_data();
    void browse();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void TestVatJournal::keys()
{
    const QDate day(2024, 6, 1);
    QCOMPARE(SaveNewEntry(day, {line(kTaxIncreased, "1")}), qint64(1));
    QCOMPARE(SaveNewEntry(day, {line(kTaxIncreased, "2")}), qint64(2));
    QCOMPARE(SaveNewEntry(day, {line(kTaxIncreased, "3")}), qint64(3));
    // With 3 gone the largest key left is 2, so a key worked out as the largest plus one would
    // come to 3 again. Deleting takes the record as loaded, not the bare key.
    DeleteEntry(LoadEntry(3)->loaded);
    QCOMPARE(SaveNewEntry(day, {line(kTaxIncreased, "4")}), qint64(4)); // not even the largest key is given again
    DeleteEntry(LoadEntry(2)->loaded);
    QCOMPARE(SaveNewEntry(day, {line(kTaxIncreased, "5")}), qint64(5)); // a gap is never filled
    QCOMPARE(rowCount(QStringLiteral("WHERE VatID = 2")), 0);
}

void TestVatJournal::roundTrip()
{
    // The three lines differ in side, in reason (two from the list, one typed freely) and in
    // description, the last being empty. Comparing the whole list later also checks that the lines
    // come back in the order they were given.
    const QList<Line> lines{
        Line{kTaxIncreased, OnAccountOfTexts().at(8), "100", "First"},
        Line{kTaxDecreased, QStringLiteral("Typed reason"), "40", "Second"},
        Line{kTaxIncreased, OnAccountOfTexts().at(2), "3.46", ""},
    };
    const qint64 key = SaveNewEntry(QDate(2024, 7, 15), lines);
    // The date is repeated on each of the entry's rows, as yyyy-MM-dd text, so all three must
    // match it.
    QCOMPARE(rowCount(QStringLiteral("WHERE VatID = %1 AND Date = '2024-07-15'").arg(key)), 3);
    const std::optional<Entry> e = LoadEntry(key);
    QVERIFY(e);
    QCOMPARE(e->date, QDate(2024, 7, 15));
    QCOMPARE(e->lines, lines);
    // 100 + 40 + 3.46: the decreased line is added, not taken off.
    QCOMPARE(TotalText(e->lines), QStringLiteral("143.46"));
    QVERIFY(!LoadEntry(key + 1));
}

void TestVatJournal::rewriteKeepsTheKey()
{
    // A second entry that the rewrite and the delete below must leave alone. It accounts for one
    // of the 2 distinct keys and for the single row left at the end.
    SaveNewEntry(QDate(2024, 5, 1), {line(kTaxIncreased, "10")});
    const qint64 key = SaveNewEntry(QDate(2024, 6, 1), {line(kTaxIncreased, "20"), line(kTaxDecreased, "5")});
    // Kept past the rewrite on purpose: this is the state before it, used further down as an
    // outdated record.
    const records::Loaded read = LoadEntry(key)->loaded;
    RewriteEntry(read, QDate(2024, 6, 9), {line(kTaxDecreased, "7", "edited")});
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(DISTINCT VatID) FROM VatJournal")).toInt(), 2);
    const std::optional<Entry> e = LoadEntry(key);
    QCOMPARE(e->date, QDate(2024, 6, 9));
    QCOMPARE(e->lines, QList<Line>{line(kTaxDecreased, "7", "edited")});
    // What was read before is no longer the entry: its date changed.
    QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser, DeleteEntry(read));
    // The same delete goes through with the record read after the rewrite.
    DeleteEntry(e->loaded);
    QVERIFY(!LoadEntry(key));
    QCOMPARE(rowCount(), 1);
    // Nor is a deleted entry written back.
    QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser,
        RewriteEntry(e->loaded, QDate(2024, 6, 9), {line(kTaxDecreased, "7", "edited")}));
    QCOMPARE(rowCount(), 1);
}

void TestVatJournal::failedWriteLeavesTheEntryWhole()
{
    const qint64 key = SaveNewEntry(QDate(2024, 6, 1), {line(kTaxIncreased, "20"), line(kTaxDecreased, "5")});
    // Makes a chosen line fail in the middle of a write. A temporary trigger belongs to the
    // connection that created it, so it acts only on writes through that connection and never
    // enters the company's file. ABORT undoes the failing statement alone; rows changed earlier in
    // the same transaction stay until the writer rolls back.
    exec(QStringLiteral("CREATE TEMP TRIGGER failOnBoom BEFORE INSERT ON main.VatJournal "
                        "WHEN NEW.Description = 'boom' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // The line that fails is the second, so a writer that inserts line by line has already removed
    // the old rows or added the first new one by then. The old lines and the old date must both
    // still be there afterwards.
    QVERIFY_THROWS_EXCEPTION(std::exception,
        RewriteEntry(LoadEntry(key)->loaded, QDate(2024, 6, 2), {line(kTaxIncreased, "1"), line(kTaxIncreased, "2", "boom")}));
    QCOMPARE(LoadEntry(key)->lines, (QList<Line>{line(kTaxIncreased, "20"), line(kTaxDecreased, "5")}));
    QCOMPARE(LoadEntry(key)->date, QDate(2024, 6, 1));
    QVERIFY_THROWS_EXCEPTION(std::exception,
        SaveNewEntry(QDate(2024, 6, 2), {line(kTaxIncreased, "1"), line(kTaxIncreased, "2", "boom")}));
    // These are the two lines of the first entry. A 3 would mean that the good line of the failed
    // new entry had stayed behind.
    QCOMPARE(rowCount(), 2);
    QVERIFY(testing::companyFree());
}

// Both limits are inclusive: 1 April 2024 and 31 March 2025 pass, and the day outside each is
// refused.
void TestVatJournal::yearLimits_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("refused");
    QTest::newRow("first day") << QDate(2024, 4, 1) << false;
    QTest::newRow("last day") << QDate(2025, 3, 31) << false;
    QTest::newRow("a day before") << QDate(2024, 3, 31) << true;
    QTest::newRow("a day after") << QDate(2025, 4, 1) << true;
}

void TestVatJournal::yearLimits()
{
    QFETCH(QDate, date);
    QFETCH(bool, refused);
    // An empty text means the date is accepted. The message is compared to the character,
    // including the lone carriage return between its sentences and the day-first dates. The
    // function gets only the date, so the expected limits hold only while the test company has
    // this financial year.
    QCOMPARE(FinancialYearRefusal(date),
        refused ? QStringLiteral("The selected Date does not fall within current Financial Year Limits.\r"
                                 "Date must be within 01-04-2024 and 31-03-2025")
                : QString());
}

void TestVatJournal::amounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("rounded to 2 decimals") << "3.456" << "3.46";
    // 0.125 is exact in binary, so this is a true tie: it goes to the even 0.12, where rounding
    // half up would give 0.13.
    QTest::newRow("half to even") << "0.125" << "0.12";
    QTest::newRow("whole") << "100" << "100";
    QTest::newRow("no trailing zero") << "12.50" << "12.5";
    QTest::newRow("empty") << "" << "0";
}

void TestVatJournal::amounts()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(LineAmountText(typed), shown);
    // The amount is rounded before it is saved, as 3.456 becoming 3.46, and the stored value is
    // then compared as a number, so the text form of the column does not matter.
    const qint64 key = SaveNewEntry(QDate(2024, 6, 1), {line(kTaxIncreased, LineAmountText(typed))});
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT Amount FROM VatJournal WHERE VatID = ?"), {key})
                 .toDouble(),
        shown.toDouble());
}

// The total adds the amounts whatever their side: 100 increased and 40 decreased give 140, not 60.
// With no lines it is 0 rather than an empty text.
void TestVatJournal::total()
{
    QCOMPARE(TotalText({}), QStringLiteral("0"));
    QCOMPARE(TotalText({line(kTaxIncreased, "100"), line(kTaxDecreased, "40")}), QStringLiteral("140"));
    QCOMPARE(TotalText({line(kTaxIncreased, "1000"), line(kTaxDecreased, "250.5")}), QStringLiteral("1250.5"));
}

// 20,000,000,000.00 and 3,277 lines of 1,234.10: added as binary fractions
// they come to 20,004,044,145.69499...; in whole paise the total is .70.
void TestVatJournal::totalInWholePaiseAtLargeAmounts()
{
    QList<Line> lines{line(kTaxIncreased, QStringLiteral("20000000000.00"))};
    // The sides alternate, so the expected sum is reached only if both are added.
    for (int k = 0; k < 3277; ++k)
        lines << line(k % 2 ? kTaxIncreased : kTaxDecreased, QStringLiteral("1234.10"));
    QCOMPARE(TotalText(lines), QStringLiteral("20004044145.7"));
}

// The key decides which entries a button may reach, and the date picks one among them. With
// nothing shown, First and Next take the earliest date of all, Previous and Last the latest.
void TestVatJournal::browse_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<qint64>("shown");
    QTest::addColumn<qint64>("found"); // 0: none
    // Entry 1 dated the 10th, entry 2 the 5th, entry 3 the 20th.
    QTest::newRow("first, none shown") << int(Browse::First) << qint64(0) << qint64(2);
    QTest::newRow("next, none shown") << int(Browse::Next) << qint64(0) << qint64(2);
    QTest::newRow("prev, none shown") << int(Browse::Previous) << qint64(0) << qint64(3);
    QTest::newRow("last, none shown") << int(Browse::Last) << qint64(0) << qint64(3);
    QTest::newRow("next from 1: earliest date among larger keys") << int(Browse::Next) << qint64(1) << qint64(2);
    QTest::newRow("last from 1") << int(Browse::Last) << qint64(1) << qint64(3);
    QTest::newRow("next from 2") << int(Browse::Next) << qint64(2) << qint64(3);
    // Goes back to entry 1 although the 10th is later than the 5th, because only key 1 is smaller
    // than 2.
    QTest::newRow("prev from 2") << int(Browse::Previous) << qint64(2) << qint64(1);
    QTest::newRow("first from 3: earliest date among smaller keys") << int(Browse::First) << qint64(3) << qint64(2);
    QTest::newRow("prev from 3: latest date among smaller keys") << int(Browse::Previous) << qint64(3) << qint64(1);
    // Browsing stops at the ends and does not wrap round.
    QTest::newRow("next from 3: none") << int(Browse::Next) << qint64(3) << qint64(0);
    QTest::newRow("prev from 1: none") << int(Browse::Previous) << qint64(1) << qint64(0);
}

void TestVatJournal::browse()
{
    QFETCH(int, button);
    QFETCH(qint64, shown);
    QFETCH(qint64, found);
    // The order of these saves gives the keys 1, 2 and 3 that the data rows name. Entry 2 has two
    // lines, so it fills two rows but must still be reached as one entry.
    SaveNewEntry(QDate(2024, 6, 10), {line(kTaxIncreased, "1")});
    SaveNewEntry(QDate(2024, 6, 5), {line(kTaxIncreased, "2"), line(kTaxIncreased, "3")});
    SaveNewEntry(QDate(2024, 6, 20), {line(kTaxIncreased, "4")});
    const std::optional<qint64> key = BrowseEntry(Browse(button), shown);
    // 0 can stand for no entry because keys start at 1.
    QCOMPARE(key.value_or(0), found);
}

// The class is declared in a .cpp file, so its moc file has to be included after it; otherwise the
// meta-object that QtTest uses to find the slots would be missing at link time.
QTEST_MAIN(TestVatJournal)
#include "tst_vatjournal.moc"
