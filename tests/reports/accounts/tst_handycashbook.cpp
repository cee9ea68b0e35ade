// The handy cash book: day blocks with the type totals on their sides, the
// opening and closing balances placed by their sign, entry days against
// every day, and its printout.
#include "common/TestSupport.h"
#include "reports/accounts/CashBookFixtures.h"

#include "data/Balances.h"
#include "reports/accounts/HandyCashBook.h"

#include "platform/Rounding.h"

#include <QtTest>
#include <memory>

using namespace cashfix;
using namespace accountreports;

namespace {
// The key and bar columns are left out here; blocksBalance checks those two for every row. A
// joined row reads label, amount, label, amount, so "Receipt|300.00||" is a receipt with nothing
// opposite it.
QString joined(const QStringList& row)
{
    return QStringList{row[HcReceipts], row[HcAmount], row[HcPayments], row[HcBalance]}.join(QLatin1Char('|'));
}

// In joined form the single rule has empty label cells and dashes under the two amounts only,
// while the double line fills all four cells, 36 characters for a label and 12 for an amount.
const QString kRule = QStringLiteral("|------------------||------------------");
const QString kDouble = QString(36, '=') + "|" + QString(12, '=') + "|" + QString(36, '=') + "|" + QString(12, '=');
} // namespace

// Qt Test runs the private slots by name: a slot ending in _data supplies the rows for the slot it
// is named after, and init and cleanup run around each row, not just around each function.
class TestHandyCashBook : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The company comes first because books() fills it with the shared entries. A new one each
        // time keeps the thousands of vouchers from totalsInWholePaiseAtLargeAmounts out of the
        // other tests.
        m_company = std::make_unique<testing::TempCompany>();
        books();
    }
    void cleanup() { m_company.reset(); }

    void bankBlocksCellForCell();
    void cashDayWithTwoDebitTypes();
    void blocksBalance_data();
    void blocksBalance();
    void totalsInWholePaiseAtLargeAmounts_data();
    void totalsInWholePaiseAtLargeAmounts();
    void printedRows();

private:
    // Held by pointer so that cleanup can destroy one company before init makes the next.
    std::unique_ptr<testing::TempCompany> m_company;
};

void TestHandyCashBook::bankBlocksCellForCell()
{
    // The bank has no entries on 06-04-2024, so with entry days only the book goes straight from
    // the 5th to the 7th. The 7th must still open with the 1,000.00 credit that the 5th closed on.
    const Rows rows = BuildHandyCashBook(Bank, date("2024-04-05"), date("2024-04-07"), false);
    QStringList got;
    for (const QStringList& r : rows)
        got << joined(r);
    // A balance is placed so that both sides add up. On the 5th, 0.00 less 100.00 and 900.00
    // leaves 1,000.00 credit, shown on the receipts side to match the payments. On the 7th, 300.00
    // received and 700.00 still owing match the 1,000.00 opening.
    QCOMPARE(got, (QStringList{
        // More credit types than debit types; the credit closing balance on a row of its own.
        "Date:  05-04-2024||Date:  05-04-2024|",
        "|||",
        "Opening Balance|0.00|Contra|100.00",
        "||Payment|900.00",
        "Closing Balance|1,000.00||",
        "|||",
        kRule,
        "Total Dr. Side|1,000.00|Total Cr. Side|1,000.00",
        kDouble,
        "|||",
        // A credit opening balance: the debit types start below the opening row.
        "Date:  07-04-2024||Date:  07-04-2024|",
        "|||",
        "||Opening Balance|1,000.00",
        "Receipt|300.00||",
        "Closing Balance|700.00||",
        "|||",
        kRule,
        "Total Dr. Side|1,000.00|Total Cr. Side|1,000.00",
        kDouble,
        "|||",
    }));
}

void TestHandyCashBook::cashDayWithTwoDebitTypes()
{
    // Here the balance is a debit throughout: 1,500.00 + 600.00 + 400.00 = 2,500.00. There are no
    // payments, so the closing balance takes the first free place opposite the opening one, and
    // the receipt types run on below.
    const Rows rows = BuildHandyCashBook(Cash, date("2024-04-02"), date("2024-04-02"), false);
    QCOMPARE(rows.size(), 10);
    QCOMPARE(joined(rows[2]), QStringLiteral("Opening Balance|1,500.00|Closing Balance|2,500.00"));
    QCOMPARE(joined(rows[3]), QStringLiteral("Combined Receipt|600.00||"));
    QCOMPARE(joined(rows[4]), QStringLiteral("Journal|400.00||"));
    QCOMPARE(joined(rows[7]), QStringLiteral("Total Dr. Side|2,500.00|Total Cr. Side|2,500.00"));
}

void TestHandyCashBook::blocksBalance_data()
{
    QTest::addColumn<qint64>("account");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("allDays");
    // The dates of the blocks expected, in order; an empty list means that the book has no rows at
    // all.
    QTest::addColumn<QStringList>("days");
    QTest::newRow("cash, entry days") << qint64(Cash) << date("2024-04-01") << date("2024-04-30") << false
                                      << QStringList{"01-04-2024", "02-04-2024", "03-04-2024", "04-04-2024", "05-04-2024"};
    QTest::newRow("bank, entry days") << qint64(Bank) << date("2024-04-04") << date("2024-04-07") << false
                                      << QStringList{"05-04-2024", "07-04-2024"};
    // The same period as the row before, but the 4th and the 6th now get blocks although nothing
    // was entered on them; their opening and closing balances are equal.
    QTest::newRow("bank, all days") << qint64(Bank) << date("2024-04-04") << date("2024-04-07") << true
                                    << QStringList{"04-04-2024", "05-04-2024", "06-04-2024", "07-04-2024"};
    QTest::newRow("no entries, entry days") << qint64(Bank) << date("2024-04-20") << date("2024-04-21") << false
                                            << QStringList{};
    QTest::newRow("no entries, all days") << qint64(Bank) << date("2024-04-20") << date("2024-04-21") << true
                                          << QStringList{"20-04-2024", "21-04-2024"};
    // A from-date after the to-date gives an empty book even when every day is asked for.
    QTest::newRow("reversed period") << qint64(Bank) << date("2024-04-07") << date("2024-04-04") << true
                                     << QStringList{};
}

void TestHandyCashBook::blocksBalance()
{
    QFETCH(qint64, account);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, allDays);
    QFETCH(QStringList, days);
    const Rows rows = BuildHandyCashBook(account, from, to, allDays);
    QStringList listed;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& r = rows[i];
        QCOMPARE(r[HcKey], QString());
        // Every row carries the bar except the last one of the whole book, not the last one of
        // each block.
        QCOMPARE(r[HcBar], i + 1 < rows.size() ? QStringLiteral("|") : QString());
        if (r[HcReceipts].startsWith("Date:  ")) {
            // "Date:  " with its two spaces is seven characters long, so what remains is the bare
            // date.
            listed << r[HcReceipts].mid(7);
            const QDate d = QDate::fromString(listed.last(), "dd-MM-yyyy");
            // Opening and closing as the figures give them, on the side of their sign.
            const double o = GetAccountBalanceBefore(account, d).value();
            // Both figures come from the balance functions and not from the book, so the blocks
            // are checked against a second source.
            const double k = GetAccountBalanceAsOn(account, d).value();
            // The opening balance stands two rows below the date, after an empty row. A zero
            // balance counts as a debit and goes to the receipts side.
            const QStringList& open = rows[i + 2];
            QCOMPARE(open[o < 0 ? HcPayments : HcReceipts], QStringLiteral("Opening Balance"));
            QCOMPARE(open[o < 0 ? HcBalance : HcAmount], rounding::formatGrouped(qAbs(o)));
            bool closed = false;
            // The closing balance has no fixed row. The search starts at the opening row, which it
            // may share, and ends at the totals, which each block must have for the loop to stop.
            for (int j = i + 2; rows[j][HcReceipts] != "Total Dr. Side"; ++j)
                if (rows[j][k < 0 ? HcReceipts : HcPayments] == "Closing Balance") {
                    QCOMPARE(rows[j][k < 0 ? HcAmount : HcBalance], rounding::formatGrouped(qAbs(k)));
                    closed = true;
                }
            // Without this flag a block lacking its closing balance, or showing it on the wrong
            // side, would pass unnoticed.
            QVERIFY(closed);
        }
        if (r[HcReceipts] == "Total Dr. Side")
            QCOMPARE(r[HcAmount], r[HcBalance]); // both sides of a day agree
    }
    // Comparing the whole list catches a missing day, an extra one and a wrong order.
    QCOMPARE(listed, days);
}

// From April's closing 2,670.00: a first receipt, then receipts of 1,234.10.
// Added as binary fractions the day's receipts, its sides and the closing
// balance miss a paisa: 20,000,000,000.00 and 3,277 more on one day come to
// 20,004,046,815.69499... (shown .69); 999,999,999,999.99 and one more on
// each of 205 days to ...660.48499... (shown .48). In whole paise they are
// .70 and .49.
void TestHandyCashBook::totalsInWholePaiseAtLargeAmounts_data()
{
    QTest::addColumn<int>("vouchers");
    QTest::addColumn<double>("first");
    QTest::addColumn<int>("perDay");
    QTest::addColumn<QString>("lastReceipts"); // the last day's receipts
    QTest::addColumn<QString>("closing");
    // 3,277 x 1,234.10 = 4,044,145.70, which with the first receipt makes the day's receipts; the
    // 2,670.00 brought forward makes the closing balance.
    QTest::newRow("one day") << 3278 << 20000000000.00 << 3278 << "20,004,044,145.70" << "20,004,046,815.70";
    // 205 x 1,234.10 = 252,990.50 goes on top of the first receipt and the 2,670.00. The last day
    // itself has a single receipt, but its opening balance carries all the days before.
    QTest::newRow("a day each") << 206 << 999999999999.99 << 1 << "1,234.10" << "1,000,000,255,660.49";
}

void TestHandyCashBook::totalsInWholePaiseAtLargeAmounts()
{
    QFETCH(int, vouchers);
    QFETCH(double, first);
    QFETCH(int, perDay);
    QFETCH(QString, lastReceipts);
    QFETCH(QString, closing);
    const QDate start = date("2024-05-01");
    receiptsOfLargeAmounts(start, vouchers, perDay, first);
    // Whole-number division gives the last day: 3277 / 3278 = 0 keeps everything on the start
    // date, and 205 / 1 = 205 reaches the day of the last voucher.
    const Rows rows = BuildHandyCashBook(Cash, start, start.addDays((vouchers - 1) / perDay), false);
    QString receipts, closed, totalDr, totalCr;
    // Each block overwrites the values of the one before, so the last day's figures are left after
    // the loop.
    for (const QStringList& r : rows) {
        if (r[HcReceipts] == QLatin1String("Receipt"))
            receipts = r[HcAmount];
        if (r[HcPayments] == QLatin1String("Closing Balance"))
            closed = r[HcBalance];
        if (r[HcReceipts] == QLatin1String("Total Dr. Side")) {
            totalDr = r[HcAmount];
            totalCr = r[HcBalance];
        }
    }
    QCOMPARE(receipts, lastReceipts);
    QCOMPARE(closed, closing);
    // With no payments on the day, opening plus receipts is the closing balance, so both side
    // totals must show that same figure.
    QCOMPARE(totalDr, closing);
    QCOMPARE(totalCr, closing);
}

void TestHandyCashBook::printedRows()
{
    const QDate from = date("2024-04-05");
    const QDate to = date("2024-04-07");
    const Rows rows = BuildHandyCashBook(Bank, from, to, false);
    QVERIFY(HandyCashBookPrint(rows, from, to).write());
    // Ordering by rowid returns the rows as they were inserted, which lets them be paired with the
    // book's rows by position.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT T1, T2, T3, T4, T5, T16, C1 FROM printouts.Printing ORDER BY rowid"));
    int n = 0;
    while (q.next()) {
        const QStringList& r = rows[n++];
        // T1 to T5 are compared with five neighbouring columns from HcReceipts on, so this depends
        // on the order of the column constants.
        for (int c = 0; c < 5; ++c)
            QCOMPARE(q.value(c).toString(), r[HcReceipts + c]);
        // The heading and the company name are repeated on every printed row.
        QCOMPARE(q.value(5).toString(), QStringLiteral("CASH BOOK FROM 05-04-2024 TO 07-04-2024"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("Acme Finance"));
    }
    // The loop passes when the query returns nothing or too little; this count does not.
    QCOMPARE(n, rows.size());
    QVERIFY(!HandyCashBookPrint({}, from, to).write()); // an empty book prints nothing
}

// The test class is declared in a source file, so the code moc generates for it has to be included
// below.
QTEST_MAIN(TestHandyCashBook)
#include "tst_handycashbook.moc"
