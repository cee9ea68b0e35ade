// The Printing rows of the ledger reports, read as their layouts read them:
// one row per line shown, the heading, totals and company block in every row,
// nothing written for an empty list.
#include "../LedgerFixtures.h"

#include "common/TestSupport.h"
#include "reports/ReportLibrary.h"
#include "reports/accounts/ContinuousLedger.h"
#include "reports/PrintingTables.h"
#include "reports/accounts/windows/LedgerPrinting.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace ledger;
using ledgerfixture::account;
using ledgerfixture::posting;

namespace {
// One full books year. The postings of May 2024 lie inside it, so the account's own opening
// balance is also the opening balance of the report.
const QDate kFrom(2024, 4, 1);
const QDate kTo(2025, 3, 31);
constexpr qint64 A = 1001;
constexpr qint64 B = 1002;

// Reads through printing::readRows(), as the layouts do, so values stored once for the whole
// printout come back in every row. A direct SELECT would show them in one row only.
QList<QVariantMap> printingRows(const QString& table = QStringLiteral("Printing"))
{
    QList<QVariantMap> out;
    const report::DataSet rows = printing::readRows(db::CompanyDatabase, table);
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVariantMap row;
        // Map keys are case-sensitive, so column names are put in capitals and the tests can ask
        // for T16 or N1 however the table spells them.
        for (int i = 0; i < rows.columns().size(); ++i)
            row.insert(rows.columns().at(i).toUpper(), rows.value(r, i));
        out.append(row);
    }
    return out;
}

// Passes on the ledger's ready-made texts for totals and balance without formatting them again, so
// the tests compare what the ledger itself produced.
ShownLedger shown(const Ledger& l, const QString& name)
{
    ShownLedger s;
    s.accountName = name;
    s.from = kFrom;
    s.to = kTo;
    s.lines = l.lines;
    s.totalDr = l.totalDrText;
    s.totalCr = l.totalCrText;
    s.balance = l.balanceText;
    s.opBal = l.openingText;
    s.opSide = l.openingSide;
    return s;
}
} // namespace

// Each test builds a ledger from the same two accounts and two vouchers, prints it into the work
// tables and reads those back, as raw rows or as drawn pages. init() sets up a new company before
// every test and data row, so a printout never meets the rows of an earlier test. The Print
// functions answer true when they wrote rows and false for an empty list.
class TestLedgerPrinting : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        m_boxes = std::make_unique<testing::MessageRecorder>();
        // This one row supplies the company block that the tests look for in C1 and C4.
        fixture::insert(QStringLiteral("Company"), {{"CompanyName", "Quill Finance"}, {"City", "Pune"}});
        account(A, QStringLiteral("Alpha Traders"), 16, 1234.5, "D");
        account(B, QStringLiteral("Bravo Bank"), 12);
        // Carries a bill number, date and description, from which the note under the entry is
        // made. The second voucher has none, so its note has to stay null.
        posting(1, "2024-05-01", A, "C", 34.5, B, QStringLiteral("Installment Receipt"),
            {{"PurchaseBillNo", "778"}, {"PurchaseBillDate", "2024-05-01"}, {"DescriptionOfItems", "SBI"}});
        posting(2, "2024-05-02", A, "D", 100.0, B);
    }
    void cleanup()
    {
        // Released in the reverse order of creation, so the recorder is never left without the
        // company it was set up after.
        m_boxes.reset();
        m_company.reset();
    }

    void ledgerRows_data()
    {
        QTest::addColumn<bool>("spaced");
        QTest::addColumn<QString>("t11");
        // The two windows differ by one blank before the colon, and each spelling has to reach the
        // table unchanged.
        QTest::newRow("ledger window") << false << "Cl. Bal.: 1,300.00 Dr.";
        QTest::newRow("ledger of account") << true << "Cl. Bal. : 1,300.00 Dr.";
    }
    void ledgerRows()
    {
        QFETCH(bool, spaced);
        QFETCH(QString, t11);
        // The flag picks both the build options and the closing label, as the two belong to the
        // same window.
        const Ledger l = BuildLedger(A, kFrom, kTo, spaced ? LedgerOfAccountOptions() : LedgerWindowOptions());
        QVERIFY(PrintLedger(shown(l, QStringLiteral("Alpha Traders")), spaced ? kClosingLabelSpaced : kClosingLabel));
        const auto rows = printingRows();
        // The opening balance and the two vouchers.
        QCOMPARE(rows.size(), 3);
        const QVariantMap& o = rows.at(0);
        QCOMPARE(o.value("T16").toString(), QStringLiteral("Account of Alpha Traders From "));
        QCOMPARE(o.value("T17").toString(), QStringLiteral("01-04-2024 To 31-03-2025"));
        QCOMPARE(o.value("T1").toString(), QStringLiteral("01-04-2024"));
        QCOMPARE(o.value("T2").toString(), QStringLiteral(""));
        // toString() gives an empty string for a null as well, so this second check is what tells
        // an empty text from a missing value.
        QVERIFY(!o.value("T2").isNull());
        QCOMPARE(o.value("N1").toDouble(), 0.0);
        QCOMPARE(o.value("T3").toString(), QStringLiteral("Opening Balance"));
        QCOMPARE(o.value("T4").toString(), QStringLiteral("1,234.50"));
        QVERIFY(o.value("T6").isNull());
        QCOMPARE(o.value("C1").toString(), QStringLiteral("Quill Finance"));
        QCOMPARE(o.value("C4").toString(), QStringLiteral("Pune"));
        const QVariantMap& r = rows.at(1);
        QCOMPARE(r.value("N1").toDouble(), 1.0);
        QCOMPARE(r.value("T5").toString(), QStringLiteral("34.50"));
        // The same voucher gives two notes: the ledger of account speaks of a bill and leaves out
        // the description, the ledger window speaks of a cheque and shows it as the bank.
        QCOMPARE(r.value("T6").toString(), spaced ? QStringLiteral("        (Bill No. 778 Dated: 2024-05-01)")
                                                  : QStringLiteral("        (Chq No. 778 Dated: 2024-05-01 Bank: SBI)"));
        QVERIFY(rows.at(2).value("T6").isNull());
        // Totals and balance stand in every row: 1,234.50 + 100.00 = 1,334.50 debit, less 34.50
        // credit, leaves 1,300.00 Dr.
        for (const QVariantMap& row : rows) {
            QCOMPARE(row.value("T8").toString(), QStringLiteral("1,334.50"));
            QCOMPARE(row.value("T9").toString(), QStringLiteral("34.50"));
            QCOMPARE(row.value("T10").toString(), QStringLiteral("1,300.00 Dr."));
            QCOMPARE(row.value("T11").toString(), t11);
        }
    }

    void firstVersionRows()
    {
        const Ledger l = BuildLedger(A, kFrom, kTo, FirstLedgerWindowOptions());
        QVERIFY(PrintFirstLedger(shown(l, QStringLiteral("Alpha Traders"))));
        const auto rows = printingRows();
        // The opening balance has no row of its own in this form, so only the two vouchers count;
        // it appears in T8 instead.
        QCOMPARE(rows.size(), 2);
        const QVariantMap& r = rows.at(0);
        // The amount is plain here, 1234.5, without the thousands comma and second decimal of the
        // other texts.
        QCOMPARE(r.value("T8").toString(), QStringLiteral("Op. Bal. = 1234.5 Dr."));
        QCOMPARE(r.value("T9").toString(), QStringLiteral("1,334.50"));
        QCOMPARE(r.value("T10").toString(), QStringLiteral("34.50"));
        QCOMPARE(r.value("T11").toString(), QStringLiteral("1,300.00 Dr."));
        QCOMPARE(r.value("T23").toString(), QStringLiteral("Date"));
        QCOMPARE(r.value("T25").toString(), QStringLiteral("Account"));
        QCOMPARE(r.value("T28").toString(), QStringLiteral("Balance"));
        QCOMPARE(r.value("T6").toString(), QStringLiteral("        (Bill No. 778 Dated: 2024-05-01)"));
        QCOMPARE(r.value("T3").toString(), QStringLiteral("Bravo Bank"));
    }

    void continuousRows()
    {
        const auto built = BuildContinuousLedger({{A, "Alpha Traders"}, {B, "Bravo Bank"}}, kFrom, kTo, false);
        QVERIFY(PrintContinuousLedger(built, kFrom, kTo));
        const auto rows = printingRows(printing::kLedgersTable);
        // Two accounts with three rows each, opening balance and two vouchers, so the second
        // account starts at index 3.
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.at(0).value("N4").toDouble(), double(A));
        QCOMPARE(rows.at(0).value("T16").toString(), QStringLiteral("Account Of Alpha Traders"));
        QCOMPARE(rows.at(0).value("T17").toString(), QStringLiteral(" From 01-04-2024 TO 31-03-2025"));
        QCOMPARE(rows.at(0).value("N2").toDouble(), 1234.5);
        QCOMPARE(rows.at(0).value("N3").toDouble(), 0.0);
        QCOMPARE(rows.at(1).value("N3").toDouble(), 34.5);
        QCOMPARE(rows.at(1).value("T26").toString(), QStringLiteral("Dr. Amount"));
        QCOMPARE(rows.at(3).value("N4").toDouble(), double(B));
        QCOMPARE(rows.at(3).value("T3").toString(), QStringLiteral("Opening Balance"));
        // The second account sees both vouchers from the other side: 100.00 credit less 34.50
        // debit leaves 65.50 Cr.
        QCOMPARE(rows.at(5).value("T7").toString(), QStringLiteral("65.50 Cr."));
        // The values of every row read back on every row; the table holds
        // them once, the rows' own values in each.
        QCOMPARE(rows.at(5).value("T17").toString(), QStringLiteral(" From 01-04-2024 TO 31-03-2025"));
        QCOMPARE(rows.at(5).value("T26").toString(), QStringLiteral("Dr. Amount"));
        QCOMPARE(rows.at(5).value("C1"), rows.at(0).value("C1"));
        QVERIFY(!rows.at(5).value("C1").toString().isEmpty());
        const QString table = worktables::sqlName(printing::kLedgersTable);
        // COUNT of a column skips nulls, so 1 means the period is stored in a single row. The
        // heading T16 changes with the account and is therefore stored in all six.
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(T17) FROM %1").arg(table)).toInt(), 1);
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(T16) FROM %1").arg(table)).toInt(), 6);
    }

    void monthlyRows()
    {
        QList<MonthRow> months{{2024, 5, "May", "100.00", "34.50", "1,300.00 Dr."},
            {2025, 3, "March", "1,000.00", "0.00", "2,300.00 Dr."}};
        QVERIFY(PrintMonthlySummary(QStringLiteral("Alpha Traders"), months,
            {"1,234.50", "Dr.", "2,334.50", "34.50", "2,300.00 Dr."}));
        const auto rows = printingRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value("T16").toString(), QStringLiteral("Monthly Summary of Alpha Traders"));
        // The period comes from the first and last month in the list, not from a date range handed
        // over.
        QCOMPARE(rows.at(0).value("T17").toString(), QStringLiteral(" From May 2024 To March 2025"));
        QCOMPARE(rows.at(0).value("T4").toString(), QStringLiteral("1,300.00 Dr."));
        // The opening amount and its side are passed separately and joined with a blank.
        QCOMPARE(rows.at(1).value("T8").toString(), QStringLiteral("1,234.50 Dr."));
        QCOMPARE(rows.at(1).value("T9").toString(), QStringLiteral("2,334.50"));
        QCOMPARE(rows.at(1).value("T10").toString(), QStringLiteral("34.50"));
        QCOMPARE(rows.at(1).value("T11").toString(), QStringLiteral("2,300.00 Dr."));
        QCOMPARE(rows.at(0).value("T26").toString(), QStringLiteral("Balance"));
    }

    // The layouts draw the rows: report 91 starts every account on a new page.
    void layoutsDraw()
    {
        const auto built = BuildContinuousLedger({{A, "Alpha Traders"}, {B, "Bravo Bank"}}, kFrom, kTo, false);
        QVERIFY(PrintContinuousLedger(built, kFrom, kTo));
        const printing::ReportRequest onePage{kContinuousLedgerReport, {}, {}};
        QCOMPARE(printing::buildReport(onePage).pages.size(), 1);
        const report::Document newPages = printing::buildReport({kContinuousLedgerNewPageReport, {}, {}});
        // Both reports read the same rows and differ only in their layout: one page for both
        // accounts, or a page for each.
        QCOMPARE(newPages.pages.size(), 2);
        // The amounts in the one display format of the program.
        QVERIFY2(newPages.pageTexts(0).contains(QStringLiteral("1,234.50")), qPrintable(newPages.pageTexts(0).join('|')));
        QVERIFY2(newPages.pageTexts(1).join('|').contains(QStringLiteral("Account Of Bravo Bank")),
            qPrintable(newPages.pageTexts(1).join('|')));

        const Ledger l = BuildLedger(A, kFrom, kTo, LedgerWindowOptions());
        QVERIFY(PrintLedger(shown(l, QStringLiteral("Alpha Traders")), kClosingLabel));
        // Built after PrintLedger() has run, because the report draws whatever the table holds at
        // that moment.
        const QStringList ledgerTexts = printing::buildReport({kLedgerReport, {}, {}}).pageTexts(0);
        QVERIFY2(ledgerTexts.contains(QStringLiteral("Cl. Bal.: 1,300.00 Dr.")), qPrintable(ledgerTexts.join('|')));
        QVERIFY(ledgerTexts.contains(QStringLiteral("Quill Finance")));

        QVERIFY(PrintMonthlySummary(QStringLiteral("Alpha Traders"), {{2024, 5, "May", "100.00", "34.50", "1,300.00 Dr."}},
            {"1,234.50", "Dr.", "1,334.50", "34.50", "1,300.00 Dr."}));
        const QStringList monthTexts = printing::buildReport({kMonthlySummaryReport, {}, {}}).pageTexts(0);
        // The layout joins heading and period into one text, and the blank between them is the one
        // the period text begins with. A single month appears as both start and end.
        QVERIFY2(monthTexts.contains(QStringLiteral("Monthly Summary of Alpha Traders From May 2024 To May 2024")),
            qPrintable(monthTexts.join('|')));
        QVERIFY(monthTexts.contains(QStringLiteral("1,300.00 Dr.")));
        QVERIFY(monthTexts.contains(QStringLiteral("Opening Balance: 1,234.50 Dr.")));
        QVERIFY(monthTexts.contains(QStringLiteral("Total")));
        QVERIFY(monthTexts.contains(QStringLiteral("1,334.50")));
    }

    // An empty list writes nothing: the last print's rows stay.
    void emptyWritesNothing()
    {
        // Leaves one known row behind. Each refused call after it has to return false, and the
        // last check finds that row still there, neither cleared nor added to.
        QVERIFY(PrintMonthlySummary(QStringLiteral("X"), {{2024, 5, "May", "1.00", "0.00", "1.00 Dr."}}, {}));
        QVERIFY(!PrintLedger(ShownLedger{}, kClosingLabel));
        QVERIFY(!PrintFirstLedger(ShownLedger{}));
        QVERIFY(!PrintContinuousLedger({}, kFrom, kTo));
        QVERIFY(!PrintMonthlySummary(QStringLiteral("X"), {}, {}));
        QCOMPARE(printingRows().size(), 1);
    }

private:
    // Declared before the recorder, so it is destroyed after it, the same order as in cleanup().
    std::unique_ptr<testing::TempCompany> m_company;
    std::unique_ptr<testing::MessageRecorder> m_boxes;
};

QTEST_MAIN(TestLedgerPrinting)
#include "tst_ledgerprinting.moc"
