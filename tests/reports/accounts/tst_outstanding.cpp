// The amounts receivable and payable, plain and grouped: the side of a
// balance, the running total, the date boundary, trees of any depth, the
// name and group searches, the printout and the row keys.

#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "reports/accounts/OutstandingFixtures.h"

#include "data/Balances.h"
#include "platform/report/Painter.h"
#include "reports/ReportLibrary.h"
#include "reports/accounts/Outstanding.h"
#include "reports/accounts/OutstandingRegister.h"

#include <QFileInfo>
#include <functional>
#include "reports/PrintingTables.h"

#include <QSqlRecord>
#include <QtTest>
#include <memory>

using namespace fixture;
using namespace accountreports;

// Lets the enum travel through the QVariant based test tables, in addColumn, QFETCH and QTEST. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(OutstandingSide)

namespace {

// The date the balances are struck on. Fixtures place movements before, on and after it, so moving
// it changes most expected amounts.
const QDate kOn(2024, 5, 31);

// Cells of a row are 0 the key, 1 the name, 2 the place and 3 the amount. A missing cell reads as
// an empty string.
QStringList column(const Rows& rows, int i)
{
    QStringList out;
    for (const QStringList& r : rows)
        out << r.value(i);
    return out;
}

} // namespace

// Each test, and each data row of a test, starts from a new company holding just the group tree,
// then adds its own parties. That is why the same account ids can be used again from row to row.
class tst_Outstanding : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The company has to exist before partyTree writes the groups into it.
        m_company = std::make_unique<testing::TempCompany>();
        partyTree();
    }
    void cleanup() { m_company.reset(); }

    void sideAndTotal_data();
    void sideAndTotal();
    void dateBoundary();
    void settledPartiesInNeither();
    void treeAndSearch_data();
    void treeAndSearch();
    void equalsSharedBalances();
    void grouped_data();
    void grouped();
    void printout();
    void rowTargets_data();
    void rowTargets();
    void layoutsDrawn_data();
    void layoutsDrawn();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

// Account i lies in group 16, 30, 32 (three levels down) or 17, in turn.
void tst_Outstanding::sideAndTotal_data()
{
    // A positive opening is a debit, a negative one a credit. The two totals have separate columns
    // because an empty plain list totals "0.00" while an empty grouped list has an empty total.
    QTest::addColumn<QList<double>>("openings");
    QTest::addColumn<OutstandingSide>("side");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("groupedTotal");

    const auto R = OutstandingSide::Receivable;
    const auto P = OutstandingSide::Payable;
    QTest::newRow("three debits") << QList<double>{1000.50, 200.25, 34.10} << R
                                  << QStringList{"1,000.50", "200.25", "34.10"} << "1,234.85" << "1,234.85";
    QTest::newRow("three credits") << QList<double>{-1000.50, -200.25, -34.10} << P
                                   << QStringList{"1,000.50", "200.25", "34.10"} << "1,234.85" << "1,234.85";
    QTest::newRow("payable 100 and 50.50") << QList<double>{-100, -50.50} << P << QStringList{"100.00", "50.50"}
                                           << "150.50" << "150.50";
    // Less than half a paisa would print as 0.00, so such a balance counts as settled and is not
    // listed.
    QTest::newRow("0.004 in neither") << QList<double>{0.004} << R << QStringList{} << "0.00" << "";
    QTest::newRow("-0.004 in neither") << QList<double>{-0.004} << P << QStringList{} << "0.00" << "";
    QTest::newRow("zero in neither") << QList<double>{0, 0} << R << QStringList{} << "0.00" << "";
    QTest::newRow("zero in neither, payable") << QList<double>{0} << P << QStringList{} << "0.00" << "";
    // The credit of 300 and the zero drop out of both the rows and the total: 500.00 + 12.50 =
    // 512.50.
    QTest::newRow("other side left out") << QList<double>{500, -300, 0, 12.5} << R
                                         << QStringList{"500.00", "12.50"} << "512.50" << "512.50";
    // The fourth opening lands in group 17, the creditors. The sign of the balance decides the
    // list, not the group the account lies in.
    QTest::newRow("creditor in debit is receivable") << QList<double>{0, 0, 0, 75} << R << QStringList{"75.00"}
                                                     << "75.00" << "75.00";
    QTest::newRow("debtor in credit is payable") << QList<double>{-75} << P << QStringList{"75.00"} << "75.00" << "75.00";
}

void tst_Outstanding::sideAndTotal()
{
    QFETCH(QList<double>, openings);
    QFETCH(OutstandingSide, side);
    const qint64 groups[] = {16, 30, 32, 17};
    for (int i = 0; i < openings.size(); ++i) {
        // Finds openings that are not whole paise: 0.004 gives 0.4, which is 0.4 away from the
        // nearest integer. The tolerance of 1e-6 absorbs the binary rounding of products such as
        // 34.10 * 100. Only account 100 is announced, so a fractional opening must be the first in
        // its list.
        if (std::fabs(openings[i] * 100 - std::round(openings[i] * 100)) > 1e-6)
            testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::WholePaise, 100)},
                QStringLiteral("an opening balance of a fraction of a paisa"));
        party(100 + i, groups[i % 4], QStringLiteral("Party %1").arg(i), openings[i]);
    }

    const OutstandingList plain = ListOutstanding(side, QString(), kOn);
    QTEST(column(plain.rows, 3), "cells");
    QTEST(plain.total, "total");

    // Both lists must hold the same amounts. The grouped one mixes in headings, whose keys start
    // with G, and these are skipped.
    const OutstandingList grouped = ListOutstandingGrouped(side, QString(), kOn);
    QStringList amounts;
    for (const QStringList& r : grouped.rows)
        if (!r[0].startsWith(QLatin1Char('G')))
            amounts << r[3];
    // Grouping changes the order of the accounts, so both sides are sorted as text before they are
    // compared.
    QStringList expected = column(plain.rows, 3);
    expected.sort();
    amounts.sort();
    QCOMPARE(amounts, expected);
    QTEST(grouped.total, "groupedTotal");
}

// Lines dated on the date count, lines after it do not.
void tst_Outstanding::dateBoundary()
{
    party(101, 30, QStringLiteral("Anil"), 0);
    // 100.00 debit on the day less 30.00 credit the day before gives 70.00; the 50.00 of 1 June
    // would make it 120.00.
    posted(1, "2024-05-31", 101, "D", 100.0);
    posted(2, "2024-06-01", 101, "D", 50.0);
    posted(3, "2024-05-30", 101, "C", 30.0);
    const OutstandingList list = ListOutstanding(OutstandingSide::Receivable, QString(), kOn);
    QCOMPARE(list.rows, (Rows{{"101", "Anil", "", "70.00"}}));
    QCOMPARE(list.date, kOn);
}

// Balances settled by sums inexact in binary are in neither list, plain or
// grouped, nor in the receivable registers.
void tst_Outstanding::settledPartiesInNeither()
{
    party(101, 16, QStringLiteral("Anil"), 0);
    party(102, 30, QStringLiteral("Bala"), 0);
    party(103, 32, QStringLiteral("Chand"), 0);
    party(104, 17, QStringLiteral("Dev"), 0);
    // One paisa on either side is the smallest balance that must still be listed. These two
    // accounts show that the lists are not empty for some other reason.
    party(105, 16, QStringLiteral("Owing"), 0.01);
    party(106, 17, QStringLiteral("Owed"), -0.01);
    int v = 1;
    // Posts two amounts on one side and their decimal sum on the other, for example 1234.10 +
    // 2345.20 against 3579.30. Added as doubles, such figures can leave a tiny remainder that must
    // not pass for a balance. The counter v is captured by reference, so each voucher gets its own
    // number.
    auto settle = [&](qint64 id, const char* first, const char* second, double a, double b, double sum) {
        posted(v++, "2024-05-01", id, first, a);
        posted(v++, "2024-05-02", id, first, b);
        posted(v++, "2024-05-03", id, second, sum);
    };
    // Accounts 101 and 102 are debited first, 103 and 104 credited first, so a remainder of either
    // sign is covered.
    settle(101, "D", "C", 1234.10, 2345.20, 3579.30);
    settle(102, "D", "C", 309.12, 1028.18, 1337.30);
    settle(103, "C", "D", 1234.10, 2345.20, 3579.30);
    settle(104, "C", "D", 309.12, 1028.18, 1337.30);
    for (const OutstandingSide side : {OutstandingSide::Receivable, OutstandingSide::Payable}) {
        const QString only = side == OutstandingSide::Receivable ? QStringLiteral("105") : QStringLiteral("106");
        // Comparing the whole key column proves both that the one-paisa account is there and that
        // no settled party is.
        QCOMPARE(column(ListOutstanding(side, QString(), kOn).rows, 0), QStringList{only});
        QStringList grouped;
        for (const QStringList& r : ListOutstandingGrouped(side, QString(), kOn).rows)
            if (!r[0].startsWith(QLatin1Char('G')))
                grouped << r[0];
        QCOMPARE(grouped, QStringList{only});
    }
    // The settling vouchers of 1 to 3 May are older than the 7 days the register looks back, so no
    // movement inside that period is involved.
    for (const RegisterStyle style : {RegisterStyle::Standard, RegisterStyle::Classical}) {
        QStringList listed;
        // Rows with an empty key and group headings are passed over, which leaves the account ids.
        for (const QStringList& r : BuildReceivableRegister(style, QString(), kOn, 7).rows)
            if (!r.value(0).isEmpty() && !r.value(0).startsWith(QLatin1Char('G')))
                listed << r.value(0);
        QVERIFY2(!listed.contains(QStringLiteral("101")) && !listed.contains(QStringLiteral("102"))
                && !listed.contains(QStringLiteral("103")) && !listed.contains(QStringLiteral("104")),
            qPrintable(listed.join(QLatin1Char(','))));
        // The register is receivable, so just the debit account 105 is expected; the credit
        // account 106 is not checked.
        QVERIFY(listed.contains(QStringLiteral("105")));
    }
}

// Anil (16), anand (32, three levels down), Bala (98, salesman under 17),
// Ankit outside the parties; all in credit for the payable list and in
// debit for the receivable list.
void tst_Outstanding::treeAndSearch_data()
{
    QTest::addColumn<OutstandingSide>("side");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("names");

    const auto R = OutstandingSide::Receivable;
    const auto P = OutstandingSide::Payable;
    // The order by name ignores case, which puts anand before Anil.
    QTest::newRow("every party") << R << "" << QStringList{"anand", "Anil", "Bala"};
    QTest::newRow("name from the start without regard to case") << R << "AN" << QStringList{"anand", "Anil"};
    QTest::newRow("not inside the name") << R << "nil" << QStringList{};
    // The question mark stands for one character and the search still matches from the start of
    // the name: a?a fits the "ana" of anand but neither Anil nor Bala.
    QTest::newRow("wildcard kept") << R << "a?a" << QStringList{"anand"};
    QTest::newRow("quote is literal") << R << "O'" << QStringList{"O'Neil"};
    QTest::newRow("payable, every party") << P << "" << QStringList{"anand", "Anil", "Bala"};
    QTest::newRow("payable, sub-group accounts pass the name test") << P << "an" << QStringList{"anand", "Anil"};
}

void tst_Outstanding::treeAndSearch()
{
    QFETCH(OutstandingSide, side);
    QFETCH(QString, search);
    // The same parties serve both sides: the sign turns every opening into a debit or a credit.
    const double sign = side == OutstandingSide::Receivable ? 1 : -1;
    party(1, 16, QStringLiteral("Anil"), 10 * sign, QStringLiteral("Pune"));
    party(2, 32, QStringLiteral("anand"), 20 * sign);
    party(3, 98, QStringLiteral("Bala"), 30 * sign);
    // Ankit also starts with "an", so its absence from the results shows that the group tree, not
    // the name, keeps it out.
    party(4, 50, QStringLiteral("Ankit"), 40 * sign);
    // Added just for the quote search, as O'Neil would otherwise appear in the rows that expect
    // every party.
    if (search.startsWith(QLatin1Char('O')))
        party(5, 30, QStringLiteral("O'Neil"), 5 * sign);
    const OutstandingList list = ListOutstanding(side, search, kOn);
    QTEST(column(list.rows, 1), "names");
    // Anil is second after anand. The row shows the full layout: key, name, place and amount.
    if (search.isEmpty())
        QCOMPARE(list.rows.value(1), (QStringList{"1", "Anil", "Pune", "10.00"}));
}

// The set-wise balances are the shared single-account figure, on a book of
// movements before, on and after the date.
void tst_Outstanding::equalsSharedBalances()
{
    const qint64 groups[] = {16, 30, 31, 32, 17, 98};
    for (int i = 0; i < 24; ++i) {
        // Openings cycle through -74.66, -37.33, 0, 37.33 and 74.66, giving both signs and zero.
        // Party 1, for example, has -37.33 + 11.11 - 7.07 = -33.29 and is payable.
        party(200 + i, groups[i % 6], QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), (i % 5 - 2) * 37.33);
        posted(1000 + i, "2024-05-10", 200 + i, i % 2 ? "D" : "C", 11.11 * i);
        posted(1100 + i, "2024-05-31", 200 + i, i % 3 ? "C" : "D", 7.07 * i);
        // Dated after kOn and larger than any balance built up here, which stays below 493, so
        // counting it by mistake would turn every party receivable.
        posted(1200 + i, "2024-06-02", 200 + i, "D", 1000.0);
    }
    for (const auto side : {OutstandingSide::Receivable, OutstandingSide::Payable}) {
        const OutstandingList list = ListOutstanding(side, QString(), kOn);
        int expected = 0;
        for (int i = 0; i < 24; ++i) {
            // The expected number of rows comes from the single-account balance, asked party by
            // party, so a party missing from the list or added to it shows up in the count.
            const Figure b = GetAccountBalanceAsOn(200 + i, kOn);
            if (side == OutstandingSide::Receivable ? b.isPositive() : b.isNegative())
                ++expected;
        }
        QCOMPARE(list.rows.size(), expected);
        for (const QStringList& r : list.rows) {
            const Figure b = GetAccountBalanceAsOn(r[0].toLongLong(), kOn);
            // The list shows payable amounts without a sign, hence the absolute value. Half a
            // paisa is allowed because the cell is rounded to two decimals.
            QVERIFY2(std::fabs(printing::cellNumber(r[3]) - std::fabs(b.value())) <= 0.005, qPrintable(r[3]));
        }
    }
}

// Groups by name, each with its own accounts (15 blanks before the name);
// a group without listed accounts keeps its heading.
void tst_Outstanding::grouped_data()
{
    QTest::addColumn<OutstandingSide>("side");
    QTest::addColumn<QString>("search");
    // Keys in printed order: "G" and the group id for a heading, the bare account id for a party.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("total");

    const auto R = OutstandingSide::Receivable;
    const auto P = OutstandingSide::Payable;
    // The total is 20.00 for anand and 10.00 for Anil. Headings without a party under them stay,
    // and Ankit's 40.00 in group 50 is left out.
    QTest::newRow("every group, receivable") << R << ""
                                             << QStringList{"G 32", "2", "G 31", "G 30", "G 98", "G 17", "G 16", "1"}
                                             << "30.00";
    QTest::newRow("every group, payable") << P << ""
                                          << QStringList{"G 32", "G 31", "G 30", "G 98", "3", "G 17", "G 16"}
                                          << "5.00";
    // The one creditor has a zero balance, so the heading stands alone and the total is empty
    // rather than "0.00".
    QTest::newRow("creditors alone") << R << "sundry c" << QStringList{"G 17"} << "";
    // The group is found by its own name, without its parents being listed above it.
    QTest::newRow("a deep group by its own name") << R << "deep" << QStringList{"G 32", "2"} << "20.00";
    QTest::newRow("no group") << R << "zz" << QStringList{} << "";
}

void tst_Outstanding::grouped()
{
    QFETCH(OutstandingSide, side);
    QFETCH(QString, search);
    party(1, 16, QStringLiteral("Anil"), 10);
    party(2, 32, QStringLiteral("anand"), 20);
    party(3, 98, QStringLiteral("Bala"), -5);
    party(4, 50, QStringLiteral("Ankit"), 40);
    party(5, 17, QStringLiteral("Zero"), 0);
    const OutstandingList list = ListOutstandingGrouped(side, search, kOn);
    QTEST(column(list.rows, 0), "keys");
    QTEST(list.total, "total");
    for (const QStringList& r : list.rows) {
        // Headings are padded to four cells as well, so readers of a row may index the amount
        // without checking its kind.
        QCOMPARE(r.size(), 4);
        if (r[0] == QLatin1String("G 32"))
            QCOMPARE(r.mid(1), (QStringList{"Deep Hirers", "", ""}));
        if (r[0] == QLatin1String("2"))
            QCOMPARE(r.mid(1), (QStringList{QString(15, QLatin1Char(' ')) + "anand", "", "20.00"}));
    }
}

void tst_Outstanding::printout()
{
    party(1, 16, QStringLiteral("Anil"), 1234.5, QStringLiteral("Pune"));
    party(2, 30, QStringLiteral("Bala"), 10);
    // A row left by an earlier print, to show whether a later call replaces the table or leaves it
    // alone.
    testing::execOnPrintouts(QStringLiteral("INSERT INTO printouts.Printing (T1) VALUES ('old')"));

    // No party matches, so the function returns false and writes nothing.
    QVERIFY(!WriteOutstandingPrint(ListOutstanding(OutstandingSide::Receivable, QStringLiteral("zz"), kOn),
        OutstandingSide::Receivable, false));
    QCOMPARE(printedRows().size(), 1); // an empty list leaves the last print

    // The search picks group 16 alone, so Bala in group 30 is not printed and the total is Anil's
    // amount.
    const OutstandingList list = ListOutstandingGrouped(OutstandingSide::Receivable, QStringLiteral("sundry d"), kOn);
    QVERIFY(WriteOutstandingPrint(list, OutstandingSide::Receivable, true));
    const QList<QVariantMap> rows = printedRows();
    // The heading and Anil; the old row is gone, as a successful print replaces what was there.
    QCOMPARE(rows.size(), 2);
    // The title ends in a blank because the date is kept apart, in T17.
    QCOMPARE(rows[0]["T16"].toString(), QStringLiteral("OUTSTANDING RECEIVABLE (GROUP WISE) REPORT AS ON "));
    QCOMPARE(rows[0]["T17"].toString(), QStringLiteral("31-05-2024"));
    QCOMPARE((QStringList{rows[0]["T1"].toString(), rows[0]["T2"].toString(), rows[0]["T3"].toString()}),
        (QStringList{"Sundry Debtors", "", ""}));
    QCOMPARE((QStringList{rows[1]["T1"].toString(), rows[1]["T2"].toString(), rows[1]["T3"].toString()}),
        (QStringList{QString(15, QLatin1Char(' ')) + "Anil", "Pune", "1,234.50"}));
    QCOMPARE(rows[1]["C1"].toString(), QStringLiteral("Acme Finance"));
    QCOMPARE(rows[0]["T4"].toString(), QStringLiteral("1,234.50")); // the total, below the list
    QVERIFY(rows[1]["N1"].isNull());
    // Draws the layout from the rows just written, so it has to follow the successful print.
    const QStringList drawn = printing::buildReport({kOutstandingReport, {}, {}}).pageTexts(0);
    QVERIFY2(drawn.contains(QStringLiteral("Total")), qPrintable(drawn.join('|')));
    QCOMPARE(drawn.count(QStringLiteral("1,234.50")), 2); // the row and the total

    // Both parties are in debit, so the payable list is empty until Chand is added below.
    QVERIFY(WriteOutstandingPrint(ListOutstanding(OutstandingSide::Payable, QString(), kOn), OutstandingSide::Payable,
                false)
        == false);
    party(3, 17, QStringLiteral("Chand"), -1);
    QVERIFY(WriteOutstandingPrint(ListOutstanding(OutstandingSide::Payable, QString(), kOn), OutstandingSide::Payable, false));
    QCOMPARE(printedRows().value(0)["T16"].toString(), QStringLiteral("OUTSTANDING PAYABLE REPORT AS ON "));
}

void tst_Outstanding::rowTargets_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("id");
    // The kind is stored as an int, which spares a metatype declaration for the nested enum.
    QTest::newRow("group 16") << "G 16" << int(RowTarget::Kind::Group) << qint64(16);
    QTest::newRow("group of several digits") << "G 1234" << int(RowTarget::Kind::Group) << qint64(1234);
    QTest::newRow("account") << "101" << int(RowTarget::Kind::Account) << qint64(101);
    // Zero is not taken for an account id; like the empty key it leads nowhere and gives the id 0.
    QTest::newRow("zero") << "0" << int(RowTarget::Kind::None) << qint64(0);
    QTest::newRow("empty") << "" << int(RowTarget::Kind::None) << qint64(0);
}

void tst_Outstanding::rowTargets()
{
    QFETCH(QString, key);
    const RowTarget t = OutstandingRowTarget(key);
    QTEST(int(t.kind), "kind");
    QTEST(t.id, "id");
}

using Write = std::function<bool()>;
// Needed to keep a callable in a column of the test table.
Q_DECLARE_METATYPE(Write)

void tst_Outstanding::layoutsDrawn_data()
{
    QTest::addColumn<int>("number");
    // The print is kept as a function and run later: Qt Test calls the data function before init,
    // when there is no company to read from yet.
    QTest::addColumn<Write>("write");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("13 grouped") << 13 << Write([] {
        return WriteOutstandingPrint(ListOutstandingGrouped(OutstandingSide::Receivable, QString(), kOn),
            OutstandingSide::Receivable, true);
    }) << QStringList{"OUTSTANDING RECEIVABLE (GROUP WISE) REPORT AS ON 31-05-2024", "Deep Hirers", "anand", "Pune",
           "1,234.50"};
    // 24-05 is 31 May less the 7 days, the first day of the register's period.
    QTest::newRow("39 standard register") << 39 << Write([] {
        return WriteRegisterPrint(BuildReceivableRegister(RegisterStyle::Standard, QString(), kOn, 7));
    }) << QStringList{"OUTSTANDING RECEIVABLE REGISTER AS ON 31-05-2024 FOR 7 DAYS BACK", "Receipts", "24-05",
           "1,234.50", "Total"};
    // The classical style adds the side to the amount. The captions must match the drawn text
    // exactly, blanks and full stops included.
    QTest::newRow("40 classical register") << 40 << Write([] {
        return WriteRegisterPrint(BuildReceivableRegister(RegisterStyle::Classical, QString(), kOn, 7));
    }) << QStringList{"OUTSTANDING RECEIVABLE REGISTER AS ON 31-05-2024 FOR 7 DAYS BACK", "Dr./Cr.", "Cl .Bal.",
           "1,234.50 Dr.", "Cr.", "Total"};
}

void tst_Outstanding::layoutsDrawn()
{
    QFETCH(int, number);
    QFETCH(Write, write);
    QFETCH(QStringList, shown);
    // A single party three levels down, so a drawn row depends on the whole group tree being
    // followed.
    party(1, 32, QStringLiteral("anand"), 1234.5, QStringLiteral("Pune"));
    // Fills the printing table that buildReport draws from, and stops the test if there was
    // nothing to print.
    QVERIFY(write());
    const printing::ReportRequest request{number, {}, {}};
    QCOMPARE(QFileInfo(printing::layoutPath(request)).fileName(), printing::designName(number) + QStringLiteral(".json"));
    const report::Document document = printing::buildReport(request);
    // With one page, the texts of page 0 are the whole printout.
    QCOMPARE(document.pages.size(), 1);
    const QStringList texts = document.pageTexts(0);
    QVERIFY2(texts.contains(QStringLiteral("Acme Finance")), qPrintable(texts.join('|')));
    // Each text must equal a drawn one in full, not merely occur in it. Drawn texts are trimmed
    // first because the grouped list puts 15 blanks before a party's name.
    for (const QString& text : shown)
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.trimmed() == text; }),
            qPrintable(text + QStringLiteral(" not in ") + texts.join('|')));
}

QTEST_MAIN(tst_Outstanding)
#include "tst_outstanding.moc"
