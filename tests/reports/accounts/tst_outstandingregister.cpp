// The receivable registers, standard and classical: the columns of a build,
// the figures of an account row against the shared figures, the balance
// identity, the classical opening side, the accounts left out, Null
// amounts, and the positional printout.

#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "reports/accounts/OutstandingFixtures.h"

#include "data/Balances.h"
#include "reports/accounts/OutstandingRegister.h"
#include "reports/PrintingTables.h"
#include "vouchers/NumberText.h"

#include <QtTest>
#include <memory>

using namespace fixture;
using namespace accountreports;

// The data tables below carry RegisterStyle through addColumn and QFETCH, which need a type known
// to Qt's meta-type system. The macro belongs at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(RegisterStyle)

namespace {

// The register date of the tests here. A build for n days back starts at kOn.addDays(-n) and
// includes both ends, so 3 days back is 28 to 31 May, four day columns.
const QDate kOn(2024, 5, 31);

// Turns a printed cell back into a number. Grouping commas go first, so "1,234.20" is read as
// 1234.20; the copy is there because remove() changes the string in place. Classical opening cells
// also end in " Dr." or " Cr.", and the comparisons below rely on only the leading number being
// read.
double num(const QString& cell)
{
    QString plain = cell;
    return vouchers::NumericValue(plain.remove(QLatin1Char(',')));
}

// Anil (16) and Deep (32, three levels down) with movements before the
// span, in it (27 to 31 May) and after it; Cid (30) ends in credit; Zed
// (17) at 0.
void movements()
{
    // The fourth argument is the opening balance, negative for credit. With 3 days back Anil opens
    // at 500 + 300 = 800, takes debits of 125.25 + 10 + 0.50 = 135.75 and credits of 400, and
    // closes at 535.75. Deep opens at -200 + 1000 = 800 and closes at 750. Cid ends at 100 - 150 =
    // -50. Changing an amount here also moves what groupRowsAndLeftOut expects to be listed.
    party(1, 16, QStringLiteral("Anil"), 500);
    party(2, 32, QStringLiteral("Deep"), -200);
    party(3, 30, QStringLiteral("Cid"), 100);
    party(4, 17, QStringLiteral("Zed"), 0);
    posted(1, "2024-05-01", 1, "D", 300.0);   // before the span
    posted(2, "2024-05-28", 1, "D", 125.25);  // in it
    posted(3, "2024-05-28", 1, "D", 10.0);
    posted(4, "2024-05-30", 1, "C", 400.0);
    posted(5, "2024-05-31", 1, "D", 0.5);     // on D
    posted(6, "2024-06-01", 1, "D", 999.0);   // after D
    posted(7, "2024-05-27", 2, "D", 1000.0);  // first day of a 4-day span
    posted(8, "2024-05-29", 2, "C", 50.0);
    posted(9, "2024-05-29", 3, "C", 150.0);   // Cid ends in credit
}

} // namespace

// The tests share nothing but the company in m_company, which is made anew around each run, so
// they may reuse the same account and voucher ids and can run in any order.
class tst_OutstandingRegister : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each row of its data table.
    // The company has to exist before partyTree() writes the account groups that party() refers
    // to.
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        partyTree();
    }
    void cleanup() { m_company.reset(); }

    void captions_data();
    void captions();
    void figuresAreTheSharedOnes_data();
    void figuresAreTheSharedOnes();
    void classicalCreditOpening();
    void groupRowsAndLeftOut();
    void nullAmount();
    void printout_data();
    void printout();
    void printoutEndsWithTotals_data();
    void printoutEndsWithTotals();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_OutstandingRegister::captions_data()
{
    QTest::addColumn<RegisterStyle>("style");
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("captions");
    // A span of n days gives n + 1 day columns, since the register date itself counts: 0 shows
    // 31-05 alone, 7 shows 24-05 to 31-05. The classical style has a Dr./Cr. column before the
    // days and no Receipts column, because its credits stand in a row of their own.
    QTest::newRow("standard, 0") << RegisterStyle::Standard << 0
                                 << QStringList{"ID", "Name", "Op. Bal", "31-05", "Total", "Receipts", "Cl .Bal."};
    QTest::newRow("standard, 7") << RegisterStyle::Standard << 7
                                 << QStringList{"ID", "Name", "Op. Bal", "24-05", "25-05", "26-05", "27-05", "28-05",
                                        "29-05", "30-05", "31-05", "Total", "Receipts", "Cl .Bal."};
    QTest::newRow("classical, 0") << RegisterStyle::Classical << 0
                                  << QStringList{"ID", "Name", "Op. Bal", "Dr./Cr.", "31-05", "Total", "Cl .Bal."};
    QTest::newRow("classical, 7") << RegisterStyle::Classical << 7
                                  << QStringList{"ID", "Name", "Op. Bal", "Dr./Cr.", "24-05", "25-05", "26-05", "27-05",
                                         "28-05", "29-05", "30-05", "31-05", "Total", "Cl .Bal."};
}

void tst_OutstandingRegister::captions()
{
    QFETCH(RegisterStyle, style);
    QFETCH(int, days);
    party(1, 16, QStringLiteral("Anil"), 10);
    const ReceivableRegister reg = BuildReceivableRegister(style, QString(), kOn, days);
    // QTEST compares with the "captions" column of the current data row, so that column needs no
    // QFETCH.
    QTEST(reg.captions, "captions");
    // Cells are found by position, so heading rows and account rows alike must be as wide as the
    // captions, with empty cells where there is nothing to show.
    for (const QStringList& r : reg.rows)
        QCOMPARE(r.size(), reg.captions.size());
}

// Every cell against GetAccountBalanceBefore / AsOn / DebitsBetween /
// CreditsBetween, and opening + debits - credits = closing on every account
// and in the sums.
void tst_OutstandingRegister::figuresAreTheSharedOnes_data()
{
    QTest::addColumn<RegisterStyle>("style");
    QTest::addColumn<int>("days");
    // The spans are chosen around Deep's debit of 27 May. With 0 or 3 days it lies before the span
    // and is part of the opening; with 7 days it is a day figure, and Deep opens at -200, which
    // brings the credit opening into this test for both styles.
    for (const int n : {0, 3, 7}) {
        QTest::addRow("standard, %d", n) << RegisterStyle::Standard << n;
        QTest::addRow("classical, %d", n) << RegisterStyle::Classical << n;
    }
}

void tst_OutstandingRegister::figuresAreTheSharedOnes()
{
    QFETCH(RegisterStyle, style);
    QFETCH(int, days);
    movements();
    const ReceivableRegister reg = BuildReceivableRegister(style, QString(), kOn, days);
    const QDate first = kOn.addDays(-days);
    const bool classical = style == RegisterStyle::Classical;
    // Index of the first day cell: after ID, Name and Op. Bal, and in the classical style after
    // Dr./Cr. as well. The later cells are counted from here, Total being days + 1 further on.
    const int dayAt = classical ? 4 : 3;
    double sumOpening = 0, sumClosing = 0, sumCredits = 0;
    int accounts = 0;
    for (int i = 0; i < reg.rows.size(); ++i) {
        const QStringList& r = reg.rows[i];
        // Group headings carry a key such as "G 16" and no figures, so only account rows go on to
        // be compared.
        if (r[0].startsWith(QLatin1Char('G')))
            continue;
        ++accounts;
        const qint64 id = r[0].toLongLong();
        const double opening = GetAccountBalanceBefore(id, first).value();
        const double closing = GetAccountBalanceAsOn(id, kOn).value();
        // Only accounts that end in debit are listed, which is what lets the closing cell be
        // compared below without regard to sign.
        QVERIFY(closing > 0);
        // The cell shows the opening without its sign. With 7 days Deep's -200 reads "200.00" in
        // the standard style, and the classical one adds " Cr.", checked in the next step.
        QCOMPARE(num(r[2]), std::fabs(opening));
        QCOMPARE(r[2].endsWith(QLatin1String(" Cr.")), classical && opening < 0);
        double debits = 0, credits = 0;
        for (int d = 0; d <= days; ++d) {
            const QDate day = first.addDays(d);
            QCOMPARE(num(r[dayAt + d]), GetAccountDebitsBetween(id, day, day).value());
            debits += num(r[dayAt + d]);
        }
        // Total is the signed opening plus the debits of the span, before any credits. For Deep
        // with 7 days it is -200 + 1000 = 800, and the credit of 50 then gives the closing of 750.
        QCOMPARE(num(r[dayAt + days + 1]), std::fabs(opening + debits));
        QCOMPARE(num(r.last()), closing);
        if (classical) {
            // A classical account takes two rows, debits and then credits. Moving i here uses up
            // the second one, so the loop does not count it as another account.
            const QStringList& c = reg.rows[++i];
            QCOMPARE(c[0], r[0]);
            QCOMPARE(c[3], QStringLiteral("Cr."));
            for (int d = 0; d <= days; ++d) {
                const QDate day = first.addDays(d);
                QCOMPARE(num(c[dayAt + d]), GetAccountCreditsBetween(id, day, day).value());
                credits += num(c[dayAt + d]);
            }
            QCOMPARE(num(c[dayAt + days + 1]), credits);
            QVERIFY(c[1].isEmpty() && c[2].isEmpty() && c.last().isEmpty());
        } else {
            // In the standard style the credits have no day cells, only one Receipts figure for
            // the whole span, in the cell right after Total.
            credits = num(r[dayAt + days + 2]);
            QCOMPARE(credits, GetAccountCreditsBetween(id, first, kOn).value());
        }
        // The shown amounts have two decimals and the sums are doubles, so the identity is held to
        // within half a paisa rather than exactly.
        QVERIFY(std::fabs(opening + debits - credits - closing) < 0.005);
        sumOpening += opening;
        sumClosing += closing;
        sumCredits += credits;
    }
    QCOMPARE(accounts, 2); // Anil and Deep; Cid in credit, Zed at 0
    QCOMPARE(num(reg.opening), sumOpening);
    QCOMPARE(num(reg.balance), sumClosing);
    QCOMPARE(num(reg.credits), sumCredits);
    // The same identity on the register's own sums, read back from their text. It needs the
    // opening sum to keep its sign: with 7 days, Deep's -200 has to be taken off Anil's opening.
    QVERIFY(std::fabs(num(reg.opening) + num(reg.debits) - num(reg.credits) - num(reg.balance)) < 0.005);
    QVERIFY(std::fabs(num(reg.total) - num(reg.opening) - num(reg.debits)) < 0.005);
}

// 500.00 Cr. opening, 800.00 of debits in the span: listed with "500.00 Cr.",
// a total and closing of 300.00, the opening sum -500.00.
void tst_OutstandingRegister::classicalCreditOpening()
{
    party(1, 31, QStringLiteral("Anil"), -500);
    posted(1, "2024-05-30", 1, "D", 800.0);
    const ReceivableRegister reg = BuildReceivableRegister(RegisterStyle::Classical, QStringLiteral("hirers f"), kOn, 3);
    // The heading of the matched group, then Anil's debit row and credit row.
    QCOMPARE(reg.rows.size(), 3);
    const QStringList expected = {"1", "     Anil", "500.00 Cr.", "Dr.", "0.00", "0.00", "800.00", "0.00", "300.00",
        "300.00"};
    QCOMPARE(reg.rows[1], expected);
    QCOMPARE(reg.rows[2], (QStringList{"1", "", "", "Cr.", "0.00", "0.00", "0.00", "0.00", "0.00", ""}));
    QCOMPARE((QStringList{reg.opening, reg.debits, reg.total, reg.credits, reg.balance}),
        (QStringList{"-500.00", "800.00", "300.00", "0.00", "300.00"}));

    const ReceivableRegister standard = BuildReceivableRegister(RegisterStyle::Standard, QStringLiteral("hirers f"), kOn, 3);
    // The standard row shows the same opening as a plain "500.00", though the total of 300.00
    // comes from -500 + 800. Only the opening sum, checked next, tells that it was a credit.
    QCOMPARE(standard.rows[1], (QStringList{"1", "     Anil", "500.00", "0.00", "0.00", "800.00", "0.00", "300.00",
                                   "0.00", "300.00"}));
    QCOMPARE(standard.opening, QStringLiteral("-500.00"));
}

// Groups by their own name, each heading kept; accounts in credit or at 0
// left out, however much they moved; a search matching nothing gives
// "0.00" sums.
void tst_OutstandingRegister::groupRowsAndLeftOut()
{
    movements();
    party(5, 50, QStringLiteral("Outside"), 900);
    ReceivableRegister reg = BuildReceivableRegister(RegisterStyle::Standard, QString(), kOn, 2);
    QStringList keys;
    for (const QStringList& r : reg.rows)
        keys << r[0];
    // Cid and Zed are gone while their groups 30 and 17 keep their headings. Outside has a debit
    // of 900 but sits in group 50, which is not among the groups listed, so a balance alone does
    // not bring an account in.
    QCOMPARE(keys, (QStringList{"G 32", "2", "G 31", "G 30", "G 98", "G 17", "G 16", "1"}));
    QCOMPARE(reg.rows[0].mid(1), QStringList{"Deep Hirers"} + QStringList(reg.captions.size() - 2));

    reg = BuildReceivableRegister(RegisterStyle::Classical, QStringLiteral("hirers"), kOn, 2);
    keys.clear();
    for (const QStringList& r : reg.rows)
        keys << r[0];
    // Group 32 is named "Deep Hirers" and is still not listed, so the text has to match from the
    // start of the name; upper and lower case do not matter.
    QCOMPARE(keys, (QStringList{"G 31", "G 30"}));

    reg = BuildReceivableRegister(RegisterStyle::Standard, QStringLiteral("zz"), kOn, 2);
    QVERIFY(reg.rows.isEmpty());
    QCOMPARE((QStringList{reg.opening, reg.debits, reg.total, reg.credits, reg.balance}), QStringList(5, "0.00"));
}

// A day whose debit lines all lack an amount: its cell and the sums it
// enters show empty; the other figures stay.
void tst_OutstandingRegister::nullAmount()
{
    party(1, 16, QStringLiteral("Anil"), 100);
    // The line written below without an amount breaks the LineAmount rule for voucher 1, so the
    // breach is declared here under that voucher's id. The two have to be changed together.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAmount, 1)}, QStringLiteral("a line without an amount"));
    voucher(1, QStringLiteral("Journal"), "2024-05-31");
    tran(1, "2024-05-31", 1, "D", QVariant());
    posted(2, "2024-05-30", 1, "D", 20.0);
    const ReceivableRegister reg = BuildReceivableRegister(RegisterStyle::Standard, QStringLiteral("sundry d"), kOn, 1);
    QCOMPARE(reg.rows.size(), 2);
    QCOMPARE(reg.rows[1][3], QStringLiteral("20.00"));
    // Cell 3 is 30-05 and cell 4 is 31-05. The unknown amount of the 31st empties its own day and
    // what is added up from it, here Total and the two sums, rather than counting as 0. The 20.00
    // of the day before and the opening do not depend on it.
    QCOMPARE(reg.rows[1][4], QString());
    QCOMPARE(reg.rows[1][5], QString()); // total
    QCOMPARE(reg.debits, QString());
    QCOMPARE(reg.total, QString());
    QCOMPARE(reg.opening, QStringLiteral("100.00"));
}

void tst_OutstandingRegister::printout_data()
{
    QTest::addColumn<RegisterStyle>("style");
    QTest::newRow("standard") << RegisterStyle::Standard;
    QTest::newRow("classical") << RegisterStyle::Classical;
}

void tst_OutstandingRegister::printout()
{
    QFETCH(RegisterStyle, style);
    party(1, 16, QStringLiteral("Anil"), 50);
    posted(1, "2024-05-31", 1, "D", 25.0);
    // The leftover row tests both outcomes. A register without rows is refused and must leave the
    // table as it was, so one row remains; a print that succeeds must replace it, or the later row
    // count would be one too high.
    testing::execOnPrintouts(QStringLiteral("INSERT INTO printouts.Printing (T1) VALUES ('old')"));
    QVERIFY(!WriteRegisterPrint(BuildReceivableRegister(style, QStringLiteral("zz"), kOn, 1)));
    QCOMPARE(printedRows().size(), 1);

    const ReceivableRegister reg = BuildReceivableRegister(style, QStringLiteral("sundry d"), kOn, 1);
    QVERIFY(WriteRegisterPrint(reg));
    const QList<QVariantMap> rows = printedRows();
    QCOMPARE(rows.size(), reg.rows.size() + reg.totals.size());
    for (const QVariantMap& r : rows) {
        // The heading and the captions are repeated on each printed row. Captions start at T20
        // with the ID, which has no text cell of its own, so the caption in T(20 + k) belongs to
        // the cell in Tk: T21 to the name in T1, T25 to the standard Total in T5.
        QCOMPARE(r["T16"].toString(), QStringLiteral("OUTSTANDING RECEIVABLE REGISTER AS ON "));
        QCOMPARE(r["T17"].toString(), QStringLiteral("31-05-2024 FOR 1 DAYS BACK"));
        QCOMPARE(r["C1"].toString(), QStringLiteral("Acme Finance"));
        QCOMPARE(r["T20"].toString(), QStringLiteral("ID"));
        QCOMPARE(r["T21"].toString(), QStringLiteral("Name"));
        QCOMPARE(r["T22"].toString(), QStringLiteral("Op. Bal"));
    }
    QCOMPARE(rows[0]["T1"].toString(), QStringLiteral("Sundry Debtors"));
    QCOMPARE(rows[0]["T2"].toString(), QString());
    QCOMPARE(rows[1]["T1"].toString(), QStringLiteral("     Anil"));
    if (style == RegisterStyle::Standard) {
        QCOMPARE(rows[1]["T2"].toString(), QStringLiteral("50.00"));
        QCOMPARE((QStringList{rows[1]["T3"].toString(), rows[1]["T4"].toString(), rows[1]["T5"].toString(),
                     rows[1]["T6"].toString(), rows[1]["T7"].toString()}),
            (QStringList{"0.00", "25.00", "75.00", "0.00", "75.00"}));
        QCOMPARE(rows[0]["T25"].toString(), QStringLiteral("Total"));
        QCOMPARE(rows[0]["T27"].toString(), QStringLiteral("Cl .Bal."));
        // N1 is filled in the classical style only. There it is 0 on the group heading and 1 on
        // both rows of the account, which ties the debit and credit row together.
        QVERIFY(rows[1]["N1"].isNull());
    } else {
        QCOMPARE(rows[1]["T2"].toString(), QStringLiteral("50.00 Dr."));
        QCOMPARE(rows[1]["T3"].toString(), QStringLiteral("Dr."));
        QCOMPARE((QStringList{rows[2]["T1"].toString(), rows[2]["T2"].toString(), rows[2]["T3"].toString(),
                     rows[2]["T6"].toString(), rows[2]["T7"].toString()}),
            (QStringList{"", "", "Cr.", "0.00", ""}));
        QCOMPARE(rows[0]["T23"].toString(), QStringLiteral("Dr./Cr."));
        QCOMPARE(rows[0]["T26"].toString(), QStringLiteral("Total"));
        QCOMPARE(rows[0]["T27"].toString(), QStringLiteral("Cl .Bal."));
        QCOMPARE(rows[0]["N1"].toDouble(), 0.0);
        QCOMPARE(rows[1]["N1"].toDouble(), 1.0);
        QCOMPARE(rows[2]["N1"].toDouble(), 1.0);
    }
}

void tst_OutstandingRegister::printoutEndsWithTotals_data()
{
    QTest::addColumn<RegisterStyle>("style");
    QTest::addColumn<QStringList>("debitTotals");
    // An empty list means that the style prints a single totals row, as the standard one does. The
    // test takes the number of totals rows from this.
    QTest::addColumn<QStringList>("creditTotals");
    // Op. Bal, 30-05, 31-05, Total, Receipts, Cl .Bal.
    QTest::newRow("standard") << RegisterStyle::Standard
                              << QStringList{"Total", "1,234.20", "0.20", "2,345.20", "3,579.60", "0.05", "3,579.55"}
                              << QStringList{};
    // Op. Bal, Dr./Cr., 30-05, 31-05, Total, Cl .Bal.; then the credits.
    QTest::newRow("classical") << RegisterStyle::Classical
                               << QStringList{"Total", "1,234.20 Dr.", "Dr.", "0.20", "2,345.20", "3,579.60", "3,579.55"}
                               << QStringList{"", "", "Cr.", "0.00", "0.05", "0.05", ""};
}

// The printout ends with the totals of its amount columns, each amount
// added as its row shows it (1,234.10 + 2,345.20 gives 3,579.30 in whole
// paise), grouped like the rows, the first totals row marked for its rule;
// the window's sums are the same figures.
void tst_OutstandingRegister::printoutEndsWithTotals()
{
    QFETCH(RegisterStyle, style);
    QFETCH(QStringList, debitTotals);
    QFETCH(QStringList, creditTotals);
    party(1, 16, QStringLiteral("Anil"), 1234.10);
    posted(1, "2024-05-31", 1, "D", 2345.20);
    party(2, 16, QStringLiteral("Bina"), 0.10);
    posted(2, "2024-05-30", 2, "D", 0.20);
    posted(3, "2024-05-31", 2, "C", 0.05);
    const ReceivableRegister reg = BuildReceivableRegister(style, QStringLiteral("sundry d"), kOn, 1);
    QVERIFY(WriteRegisterPrint(reg));
    const QList<QVariantMap> rows = printedRows();
    const qsizetype totalsRows = creditTotals.isEmpty() ? 1 : 2;
    QCOMPARE(rows.size(), reg.rows.size() + totalsRows);
    // Reads the first n text cells of a printed row, counting from T1, so the lists in the data
    // table start with the name cell and leave out the ID.
    const auto cells = [](const QVariantMap& r, qsizetype n) {
        QStringList c;
        for (int i = 1; i <= n; ++i)
            c << r[QStringLiteral("T%1").arg(i)].toString();
        return c;
    };
    // The totals follow directly after the register's own rows, so the first one stands at the
    // index reg.rows.size().
    const QVariantMap& first = rows[reg.rows.size()];
    QCOMPARE(cells(first, debitTotals.size()), debitTotals);
    QCOMPARE(first["T14"].toString(), QStringLiteral("Total"));
    // Only the first totals row may carry the mark in T14. The last account row before it and, in
    // the classical style, the credit totals after it are checked to be without one.
    QVERIFY(rows[reg.rows.size() - 1]["T14"].toString().isEmpty());
    if (!creditTotals.isEmpty()) {
        QCOMPARE(cells(rows.last(), creditTotals.size()), creditTotals);
        QVERIFY(rows.last()["T14"].toString().isEmpty());
        QCOMPARE(rows.last()["N1"].toDouble(), 0.0);
    }
    // The debits sum covers both days, 0.20 + 2,345.20 = 2,345.40. With the opening of 1,234.20
    // that makes 3,579.60, and less the 0.05 received it leaves 3,579.55.
    QCOMPARE((QStringList{reg.opening, reg.debits, reg.total, reg.credits, reg.balance}),
        (QStringList{"1,234.20", "2,345.40", "3,579.60", "0.05", "3,579.55"}));
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_OutstandingRegister)
#include "tst_outstandingregister.moc"
