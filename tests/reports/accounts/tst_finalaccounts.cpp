// The final accounts on small books: the balance sheet row by row in its four
// layouts, the capital shares of the final sheet, the trading and profit and
// loss accounts against the shared figures, the drill-down targets and the
// pairing of the prints.

#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "reports/accounts/AccountReportFixtures.h"

#include "data/GroupTotals.h"
#include "data/Stock.h"
#include "platform/Amounts.h"
#include "reports/ReportLibrary.h"
#include "reports/accounts/FinalAccounts.h"
#include "reports/accounts/TrialBalanceRows.h"
#include "data/Balances.h"

#include <QFileInfo>

#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

using namespace fixture;
using namespace finalaccounts;

namespace {

// Every report here is built as on this day. The vouchers the tests enter fall between 9 and 20
// January 2026, so a sheet on this date takes them all.
const QDate kOn(2026, 1, 31);

void emptyBooks()
{
    exec(QStringLiteral("DELETE FROM Account"));
    exec(QStringLiteral("DELETE FROM AccountsGroup"));
    exec(QStringLiteral("DELETE FROM ClosingStock"));
    exec(QStringLiteral("UPDATE Options SET ClosingStockValuation = 'None', BillFooter1 = 'None'"));
}

// Passes the arguments on in the order account() takes them, with the name last. An invalid
// QVariant as opBal stands for a Null opening balance, which the "Null Loan" account relies on to
// be listed without an amount.
void named(qint64 id, qint64 groupId, const QString& name, const QVariant& opBal, const char* dc)
{
    account(id, groupId, opBal, QString::fromLatin1(dc), name);
}

// HalfYearlyDR is the column the final sheet reads as a capital account's share in per cent. This
// is an UPDATE, so the account must already be inserted; otherwise no row matches and the share
// stays unset without any error.
void percent(qint64 id, const QVariant& value)
{
    exec(QStringLiteral("UPDATE Account SET HalfYearlyDR = ? WHERE AccountID = ?"), {value, id});
}

// Switches the valuation to 'Manual' and stores the value that this method looks up. Call it after
// emptyBooks(), which deletes the rows, and once per test, since it inserts without replacing.
void closingStock(double value)
{
    exec(QStringLiteral("UPDATE Options SET ClosingStockValuation = 'Manual'"));
    // All twelve months get the same value, so the result does not depend on which month the
    // report date falls in. A month without a row would raise a message box instead of giving a
    // value.
    for (int m = 1; m <= 12; ++m)
        insert(QStringLiteral("ClosingStock"), {{QStringLiteral("Month"), m}, {QStringLiteral("ClosingStockValue"), value}});
}

// Flattens each line to key|name|amount3|amount4, so a whole side can be compared at once and a
// failure shows readable text. Group rows fill the last column and account rows the one before it:
// "2|Current Assets||1,050.00" against "A102|      Cash|1,000.00|".
QStringList texts(const QList<Line>& lines)
{
    QStringList out;
    for (const Line& l : lines)
        out << QStringList{l.key, l.name, l.amount3, l.amount4}.join(QLatin1Char('|'));
    return out;
}

// The same for the trading and profit and loss accounts, without amount3: each row comes out as
// key|name|amount4. A value in amount3 of a statement line would therefore go unnoticed by these
// tests.
QStringList statementTexts(const QList<Line>& lines)
{
    QStringList out;
    for (const Line& l : lines)
        out << QStringList{l.key, l.name, l.amount4}.join(QLatin1Char('|'));
    return out;
}

// A book with every kind of primary group.
void wholeBook()
{
    group(1, 0, QStringLiteral("Capital"));
    group(2, 0, QStringLiteral("Current Assets"));
    group(15, 2, QStringLiteral("Stock"));
    // Groups 60, 61 and 62 form a chain below Current Assets, so account 104 is reached only by
    // walking the group tree downwards: 2, 60, 61, 62. A reading of direct children alone would
    // lose its 50.00.
    group(60, 2);
    group(61, 60);
    group(62, 61);
    group(3, 0, QStringLiteral("Loans"));
    group(4, 0, QStringLiteral("Fixed Assets"));
    group(9, 0, QStringLiteral("Profit & Loss"));
    group(16, 0, QStringLiteral("Debtors"));
    group(17, 0, QStringLiteral("Sundry Creditors"));
    group(50, 0, QStringLiteral("Misc Credit"));
    group(51, 0, QStringLiteral("Misc Debit"));
    // The opening balances do not agree on purpose. Credits come to 5,000 + 2,000 + 400 + 100 +
    // 600 + 250 = 8,350 and debits, without the 1,000 of the two stock accounts, to 2,210. The
    // sheet must show the remaining 6,140.00 as the difference in opening balances.
    named(101, 1, QStringLiteral("Capital A"), 5000.0, "C");
    named(113, 1, QStringLiteral("Drawings"), 200.0, "D");
    named(102, 2, QStringLiteral("Cash"), 1000.0, "D");
    named(2, 15, QStringLiteral("Stock"), 700.0, "D");
    named(103, 15, QStringLiteral("Stock B"), 300.0, "D");
    named(104, 62, QStringLiteral("Deep"), 50.0, "D");
    named(105, 3, QStringLiteral("Loan"), 2000.0, "C");
    named(114, 3, QStringLiteral("Null Loan"), QVariant(), "C");
    // A fixed asset with a credit balance, to show that group 4 stays among the assets as -400.00.
    // Debtors and creditors below behave otherwise: each of them has one debit and one credit
    // account, so both groups appear on both sides.
    named(106, 4, QStringLiteral("Machine"), 400.0, "C");
    named(107, 16, QStringLiteral("Hirer X"), 900.0, "D");
    named(108, 16, QStringLiteral("Hirer Y"), 100.0, "C");
    named(109, 17, QStringLiteral("Supplier"), 600.0, "C");
    named(110, 17, QStringLiteral("Supplier Z"), 60.0, "D");
    named(111, 50, QStringLiteral("Misc C"), 250.0, "C");
    named(112, 51, QStringLiteral("Misc D"), 0.0, "D");
    // There are no income or expense accounts in this book, so the closing stock alone makes the
    // net profit: 1,234.50 appears once as an asset and once as profit.
    closingStock(1234.5);
}

// The groups of a trading book: capital, current assets with the stock
// group, profit and loss with the purchase and sales groups.
void tradingGroups()
{
    group(1, 0, QStringLiteral("Capital"));
    group(2, 0, QStringLiteral("Current Assets"));
    group(15, 2, QStringLiteral("Stock-in-Hand"));
    group(9, 0, QStringLiteral("Profit & Loss"));
    // Groups 22 and 23 count for the trading account. A test that wants an expense of the profit
    // and loss account proper adds group 18 under 9 itself.
    group(22, 9, QStringLiteral("Purchase Accounts"));
    group(23, 9, QStringLiteral("Sales Accounts"));
}

} // namespace

// Qt Test runs init() and cleanup() around every data row, not just around every function, so each
// row starts from a company of its own and may change options freely. A slot ending in _data
// supplies the rows for the slot of the same name, and the column names must match the QFETCH
// names exactly.
class tst_FinalAccounts : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>(testing::BooksYear::starting(2025)); // the entries of January 2026
        emptyBooks();
    }
    // Drops the company before the next init() builds another, so two temporary companies do not
    // exist at the same time.
    void cleanup() { m_company.reset(); }

    void balanceSheet_data();
    void balanceSheet();
    void sidesAgreeWithItemStock_data();
    void sidesAgreeWithItemStock();
    void openingDifferenceSide_data();
    void openingDifferenceSide();
    void closingStockWithoutMonthCountsZero();
    void closingStockInPaise_data();
    void closingStockInPaise();
    void failingBalanceShowsItsBoxOnce_data();
    void failingBalanceShowsItsBoxOnce();
    void largeAmountsAddUpInPaise();
    void manyLinesAddUpInPaise_data();
    void manyLinesAddUpInPaise();
    void capitalShares_data();
    void capitalShares();
    void netResultRowOfFinalSheet_data();
    void netResultRowOfFinalSheet();
    void tradingAndProfitLoss_data();
    void tradingAndProfitLoss();
    void balanceSheetDrillDown_data();
    void balanceSheetDrillDown();
    void statementDrillDown_data();
    void statementDrillDown();
    void balanceSheetPrint_data();
    void balanceSheetPrint();
    void statementPrintPairsCreditWithDebit();
    void layoutsDrawThePrintedRows_data();
    void layoutsDrawThePrintedRows();

private:
    // Owns the company of the running row. It is set from init() to cleanup() and null outside
    // them; tests dereference it to announce the audit rules their books break.
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_FinalAccounts::balanceSheet_data()
{
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QStringList>("assets");
    QTest::addColumn<QStringList>("liabilities");

    // Group 2 leaves out the stock accounts' opening balances (amount) and the
    // stock tree (list), which the opening difference takes instead; the
    // account four levels down counts and is listed; fixed groups keep their
    // side when negative; debtors and creditors split by sign; a Null balance
    // lists with no amount.
    QTest::newRow("condensed") << false
        << QStringList{QStringLiteral("2|Current Assets||1,050.00"), QStringLiteral("4|Fixed Assets||-400.00"),
               QStringLiteral("16|Debtors||900.00"), QStringLiteral("17|Advance To Suppliers||60.00"),
               QStringLiteral("51|Misc Debit||0.00"), QStringLiteral("0|Closing Stock||1,234.50"),
               QStringLiteral("0|Difference in Opening Bal.||6,140.00")}
        << QStringList{QStringLiteral("1|Capital||4,800.00"), QStringLiteral("3|Loans||2,000.00"),
               QStringLiteral("9|Net Profit for the Period||1,234.50"),
               QStringLiteral("16|Advance From Customers||100.00"), QStringLiteral("17|Sundry Creditors||600.00"),
               QStringLiteral("50|Misc Credit||250.00")};
    QTest::newRow("expanded") << true
        << QStringList{QStringLiteral("2|Current Assets||1,050.00"), QStringLiteral("A102|      Cash|1,000.00|"),
               QStringLiteral("A104|      Deep|50.00|"), QStringLiteral("4|Fixed Assets||-400.00"),
               QStringLiteral("A106|      Machine|-400.00|"), QStringLiteral("16|Debtors||900.00"),
               QStringLiteral("A107|      Hirer X|900.00|"), QStringLiteral("17|Advance To Suppliers||60.00"),
               QStringLiteral("A110|      Supplier Z|60.00|"), QStringLiteral("51|Misc Debit||0.00"),
               QStringLiteral("0|Closing Stock||1,234.50"), QStringLiteral("0|Difference in Opening Bal.||6,140.00")}
        << QStringList{QStringLiteral("1|Capital||4,800.00"), QStringLiteral("A101|      Capital A|5,000.00|"),
               QStringLiteral("A113|      Drawings|-200.00|"), QStringLiteral("3|Loans||2,000.00"),
               QStringLiteral("A105|      Loan|2,000.00|"), QStringLiteral("A114|      Null Loan||"),
               QStringLiteral("9|Net Profit for the Period||1,234.50"),
               QStringLiteral("16|Advance From Customers||100.00"), QStringLiteral("A108|      Hirer Y|100.00|"),
               QStringLiteral("17|Sundry Creditors||600.00"), QStringLiteral("A109|      Supplier|600.00|"),
               QStringLiteral("50|Misc Credit||250.00"), QStringLiteral("A111|      Misc C|250.00|")};
}

void tst_FinalAccounts::balanceSheet()
{
    QFETCH(bool, expanded);
    QFETCH(QStringList, assets);
    QFETCH(QStringList, liabilities);
    wholeBook();
    // Set up before the build, so that a message box raised while the figures are worked out is
    // recorded and can be checked afterwards.
    testing::MessageRecorder boxes;
    const BalanceSheet sheet = BuildBalanceSheet(kOn, {expanded, false});
    QCOMPARE(texts(sheet.assets), assets);
    QCOMPARE(texts(sheet.liabilities), liabilities);
    // Totals add the amounts as shown; account rows add nothing; the sides agree.
    QCOMPARE(SheetAmount(sheet.assetsTotal), QStringLiteral("8,984.50"));
    // The liabilities add up as 4,800 + 2,000 + 1,234.50 + 100 + 600 + 250 = 8,984.50. Both totals
    // are the same in the condensed and the expanded layout, because account rows only break down
    // the group row above them.
    QCOMPARE(SheetAmount(sheet.liabilitiesTotal), QStringLiteral("8,984.50"));
    QVERIFY(boxes.shown().isEmpty());
}

// A company with items: whatever the stock account opened with or took in,
// both sides of every layout agree on every date, the closing stock shows
// the items' value, and what the stock account's opening lacks of the items'
// opening value stands as the opening difference.
void tst_FinalAccounts::sidesAgreeWithItemStock_data()
{
    QTest::addColumn<double>("stockOpening");  // account 2, debit
    QTest::addColumn<double>("stockMovement"); // a journal into account 2
    QTest::addColumn<QString>("openingMethod");
    QTest::addColumn<double>("otherStock");    // a second stock account, debit
    QTest::addColumn<double>("capital");
    QTest::addColumn<QString>("difference");   // the liabilities' difference row, if any
    QTest::addColumn<double>("itemsValue");    // the items' opening stock value
    // Cash of 5,000.00 and the items' 1,234.10 stand against a capital of 5,000.00, so the debits
    // are larger by 1,234.10 and the row falls on the liabilities side.
    QTest::newRow("items' value, stock account without it") << 0.0 << 0.0 << "Automatic" << 0.0 << 5000.0
                                                            << "0|Difference in Opening Bal.||1,234.10" << 1234.10;
    QTest::newRow("stock account holds the items' value") << 1234.10 << 0.0 << "Automatic" << 0.0 << 6234.10 << ""
                                                          << 1234.10;
    // Only the opening counts for the difference: 5,000 + 1,234.10 less a capital of 6,000 leaves
    // 234.10. The journal of 309.12 into the stock account during January must not change it.
    QTest::newRow("stock account short and moving") << 1000.0 << 309.12 << "Automatic" << 0.0 << 6000.0
                                                     << "0|Difference in Opening Bal.||234.10" << 1234.10;
    // With 'Manual' the opening stock comes from the accounts of the stock group, 1,234.10 +
    // 100.00 = 1,334.10. Together with the cash that equals the capital of 6,334.10, so no
    // difference row is expected.
    QTest::newRow("opening stock from the stock accounts") << 1234.10 << 0.0 << "Manual" << 100.0 << 6334.10 << ""
                                                           << 1234.10;
    // 309.12 + 1028.18 against 1337.30: no difference in whole paise, no row.
    QTest::newRow("two stock accounts hold the items' value") << 309.12 << 0.0 << "Automatic" << 1028.18 << 6337.30
                                                              << "" << 1337.30;
}

// Builds a small trading month with item lines and matching ledger entries, then checks all four
// layouts on three dates. The closing stock row and the difference row are checked afterwards, for
// the last date only.
void tst_FinalAccounts::sidesAgreeWithItemStock()
{
    QFETCH(double, stockOpening);
    QFETCH(double, stockMovement);
    QFETCH(QString, openingMethod);
    QFETCH(double, otherStock);
    QFETCH(double, capital);
    QFETCH(QString, difference);
    QFETCH(double, itemsValue);
    tradingGroups();
    group(18, 9, QStringLiteral("Indirect Expenses"));
    named(101, 1, QStringLiteral("Capital A"), capital, "C");
    named(102, 2, QStringLiteral("Cash"), 5000.0, "D");
    named(2, 15, QStringLiteral("Stock"), stockOpening, "D");
    named(103, 15, QStringLiteral("Stock B"), otherStock, "D");
    named(201, 22, QStringLiteral("Purchase"), 0.0, "D");
    named(202, 23, QStringLiteral("Sales"), 0.0, "C");
    named(203, 18, QStringLiteral("Rent"), 0.0, "D");
    exec(QStringLiteral("UPDATE Options SET ClosingStockValuation = 'Automatic', BillFooter1 = ?, "
                        "ItemValuationMethod = 'PurchasePrice'"),
        {openingMethod});
    // The opening value is stored apart from quantity and price. In the last data row it is
    // 1,337.30 although 10 pieces at 123.41 make 1,234.10, so a build that multiplied instead of
    // reading OPStockValue would show a difference. The closing stock is valued at PurchasePrice
    // in each case.
    insert(QStringLiteral("Items"), {{QStringLiteral("ItemId"), 1}, {QStringLiteral("ItemName"), QStringLiteral("Fan")},
                                        {QStringLiteral("OpStock"), 10.0}, {QStringLiteral("OPStockValue"), itemsValue},
                                        {QStringLiteral("PurchasePrice"), 123.41}});
    itemLine(1, 1, "Purchase", "2026-01-10", 3, 123.41);
    voucherLine(1, "2026-01-10", 201, "D", 370.23);
    voucherLine(1, "2026-01-10", 102, "C", 370.23);
    itemLine(2, 1, "Sale", "2026-01-20", 5, 150.0);
    voucherLine(2, "2026-01-20", 102, "D", 750.0);
    voucherLine(2, "2026-01-20", 202, "C", 750.0);
    voucherLine(3, "2026-01-12", 203, "D", 309.12);
    voucherLine(3, "2026-01-12", 102, "C", 309.12);
    // A row without movement gets no voucher at all rather than one of zero amounts.
    if (stockMovement != 0) {
        voucherLine(4, "2026-01-15", 2, "D", stockMovement);
        voucherLine(4, "2026-01-15", 102, "C", stockMovement);
    }
    testing::MessageRecorder boxes;
    // The dates cut the month at different points. On the 11th only the purchase of the 10th
    // counts; on the 16th the rent and any journal into the stock account have joined it; on the
    // 31st the sale of the 20th is in as well.
    for (const QDate& on : {QDate(2026, 1, 11), QDate(2026, 1, 16), kOn})
        for (const SheetLayout layout : {SheetLayout{false, false}, SheetLayout{true, false}, SheetLayout{false, true},
                 SheetLayout{true, true}}) {
            const BalanceSheet sheet = BuildBalanceSheet(on, layout);
            // Compared with amounts::Equal and not with ==, since both totals are doubles. The
            // message names date, layout and both totals, because a failure inside two loops would
            // otherwise not tell which sheet was wrong.
            QVERIFY2(amounts::Equal(sheet.assetsTotal, sheet.liabilitiesTotal),
                qPrintable(QStringLiteral("%1 expanded %2 final %3: %4 against %5")
                               .arg(on.toString(Qt::ISODate))
                               .arg(layout.expanded)
                               .arg(layout.final)
                               .arg(sheet.assetsTotal, 0, 'f', 2)
                               .arg(sheet.liabilitiesTotal, 0, 'f', 2)));
        }
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    const BalanceSheet sheet = BuildBalanceSheet(kOn, {});
    QVERIFY(texts(sheet.assets).contains(QStringLiteral("0|Closing Stock||987.28"))); // 8 at 123.41
    // Difference rows are gathered from both sides, so a second row or one that should not be
    // there fails the comparison. The joined list no longer tells the sides apart, which is why
    // the liabilities are checked once more below.
    QStringList rows;
    for (const QString& row : texts(sheet.assets) + texts(sheet.liabilities))
        if (row.contains(kOpeningDifference))
            rows << row;
    QCOMPARE(rows, difference.isEmpty() ? QStringList() : QStringList{difference});
    if (!difference.isEmpty())
        QVERIFY(texts(sheet.liabilities).contains(difference));
}

// The row goes to the smaller side to make the totals meet. Debits of 300 against credits of 100
// need 200.00 more on the liabilities; the reverse needs it on the assets; equal openings need no
// row.
void tst_FinalAccounts::openingDifferenceSide_data()
{
    QTest::addColumn<double>("debit");
    QTest::addColumn<double>("credit");
    QTest::addColumn<QString>("assetsRow");
    QTest::addColumn<QString>("liabilitiesRow");
    QTest::newRow("debits larger: liabilities") << 300.0 << 100.0 << QString() << QStringLiteral("0|Difference in Opening Bal.||200.00");
    QTest::newRow("credits larger: assets") << 100.0 << 300.0 << QStringLiteral("0|Difference in Opening Bal.||200.00") << QString();
    QTest::newRow("equal: none") << 100.0 << 100.0 << QString() << QString();
}

void tst_FinalAccounts::openingDifferenceSide()
{
    QFETCH(double, debit);
    QFETCH(double, credit);
    QFETCH(QString, assetsRow);
    QFETCH(QString, liabilitiesRow);
    // Accounts of a group that is gone: the difference counts them all the same.
    testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::GroupTree, 1),
        testing::accountRow(booksaudit::Rule::GroupTree, 3),
        testing::accountRow(booksaudit::Rule::BalanceSheet, 1),
        testing::accountRow(booksaudit::Rule::BalanceSheet, 3)},
        QStringLiteral("accounts of a group that does not exist"));
    // Group 70 is not inserted, so neither account can appear under a group row. Their balances
    // reach the sheet through the difference alone, which leaves the expected lists down to one or
    // two rows.
    named(1, 70, QStringLiteral("D"), debit, "D");
    named(3, 70, QStringLiteral("C"), credit, "C");
    const BalanceSheet sheet = BuildBalanceSheet(kOn, {});
    // The closing stock row is expected even at 0.00 and comes before the difference row. The
    // liabilities have no such fixed row and are empty when the openings agree.
    QStringList assets{QStringLiteral("0|Closing Stock||0.00")};
    if (!assetsRow.isEmpty())
        assets << assetsRow;
    QCOMPARE(texts(sheet.assets), assets);
    QCOMPARE(texts(sheet.liabilities), liabilitiesRow.isEmpty() ? QStringList() : QStringList{liabilitiesRow});
}

// Sets the 'Manual' method but stores no month-end value. The build must report this in exactly
// one box, count the stock as zero and still finish: the capital of 500.00 has no asset against
// it, so the difference row shows 500.00.
void tst_FinalAccounts::closingStockWithoutMonthCountsZero()
{
    group(1, 0, QStringLiteral("Capital"));
    named(11, 1, QStringLiteral("P"), 500.0, "C");
    exec(QStringLiteral("UPDATE Options SET ClosingStockValuation = 'Manual'"));
    testing::MessageRecorder boxes;
    const BalanceSheet sheet = BuildBalanceSheet(kOn, {});
    QCOMPARE(boxes.shown().size(), 1);
    // The build goes on past the figure's box: the difference row follows.
    QCOMPARE(texts(sheet.assets),
        (QStringList{QStringLiteral("0|Closing Stock||0.00"), QStringLiteral("0|Difference in Opening Bal.||500.00")}));
}

// An account whose balance cannot be worked out (an opening balance of no
// side, as an older file may hold) shows its box once in a build, however
// many of the build's figures take it; the next build reads the books afresh.
void tst_FinalAccounts::failingBalanceShowsItsBoxOnce_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<qint64>("groupId");
    // These names are more than labels, because the test reads them back. A name ending in "sheet"
    // builds a balance sheet, and the words "expanded" and "final" choose its layout. Change the
    // wording only together with the code that looks for it.
    for (const char* sheet : {"condensed sheet", "expanded sheet", "condensed final sheet", "expanded final sheet"}) {
        QTest::addRow("%s, a debtor", sheet) << QString::fromLatin1(sheet) << qint64(16);
        QTest::addRow("%s, a purchase account", sheet) << QString::fromLatin1(sheet) << qint64(22);
    }
    for (const char* statement : {"trading account", "profit and loss account"})
        QTest::addRow("%s, a purchase account", statement) << QString::fromLatin1(statement) << qint64(22);
    // Group 18 lies outside the trading groups, so this account is a row of the profit and loss
    // account itself. The trading account would not show it and has no such case.
    QTest::newRow("profit and loss account, an expense account") << QStringLiteral("profit and loss account") << qint64(18);
}

// Builds the same report twice, first with the account broken and then repaired. The first build
// must show one box, the second none, and the second must hold the account's 40.10. That rules out
// both repeated boxes within a build and a failure remembered from one build to the next.
void tst_FinalAccounts::failingBalanceShowsItsBoxOnce()
{
    QFETCH(QString, report);
    QFETCH(qint64, groupId);
    tradingGroups();
    group(16, 0, QStringLiteral("Debtors"));
    group(18, 9, QStringLiteral("Indirect Expenses"));
    named(101, 1, QStringLiteral("Capital A"), 1000.0, "C");
    named(102, 2, QStringLiteral("Cash"), 1000.0, "D");
    // The account is created with a valid side and given a voucher before it is broken. Its
    // balance is then worth 40.10 once the side is back, which is the amount the second build is
    // searched for.
    named(301, groupId, QStringLiteral("Faulty"), 0.0, "D");
    voucherLine(1, "2026-01-10", 301, "D", 40.10);
    voucherLine(1, "2026-01-10", 102, "C", 40.10);
    exec(QStringLiteral("UPDATE Account SET DC = NULL WHERE AccountID = 301"));
    testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::LineAmount, 301)},
        QStringLiteral("an opening balance of no side, for the balance's error box"));
    // The rows, and whether they hold the account: the sheet's sides agree
    // only with it; a statement shows its amount.
    const auto build = [&]() -> std::pair<QStringList, bool> {
        const bool expanded = report.contains(QLatin1String("expanded"));
        const bool final = report.contains(QLatin1String("final"));
        if (report.endsWith(QLatin1String("sheet"))) {
            const BalanceSheet sheet = BuildBalanceSheet(kOn, {expanded, final});
            return {texts(sheet.assets) + texts(sheet.liabilities),
                amounts::Equal(sheet.assetsTotal, sheet.liabilitiesTotal)};
        }
        // Any name that is neither a sheet nor "trading account" ends up here as the profit and
        // loss account, so a misspelt report name would quietly test that statement.
        const TwoSidedStatement s =
            BuildStatement(report == QLatin1String("trading account") ? Statement::Trading : Statement::ProfitLoss, kOn);
        // With a purchase account the profit and loss account has no row of its own for it. The
        // trading account then has 40.10 on the debit and nothing on the credit, and the gross
        // loss of 40.10 is carried over; the search finds that amount instead.
        const QStringList rows = statementTexts(s.debit) + statementTexts(s.credit);
        // Its own row, or the gross result it makes.
        return {rows, rows.join(QLatin1Char('\n')).contains(QLatin1String("|40.10"))};
    };
    {
        // The inner scope ends this recorder before the next one is made, so the boxes of the
        // broken build cannot be counted against the repaired one.
        testing::MessageRecorder boxes;
        build();
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : 94")));
    }
    // The side is put back directly in the table, with no call to tell the report code about it.
    // The second build passes only if it reads the account again.
    exec(QStringLiteral("UPDATE Account SET DC = 'D' WHERE AccountID = 301"));
    testing::MessageRecorder boxes;
    const auto [rows, holdsTheAccount] = build();
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    QVERIFY2(holdsTheAccount, qPrintable(rows.join(QLatin1Char('\n'))));
}

// A closing stock with a fraction of a paisa (4,000,167.055) enters the
// profit as the closing stock row shows it: the balance sheet balances in
// every layout and each statement total adds the rows it shows.
void tst_FinalAccounts::closingStockInPaise_data()
{
    QTest::addColumn<bool>("fromItems");
    QTest::newRow("items' value") << true;
    QTest::newRow("month-end value") << false;
}

void tst_FinalAccounts::closingStockInPaise()
{
    QFETCH(bool, fromItems);
    tradingGroups();
    named(101, 1, QStringLiteral("Capital A"), 5000000.0, "C");
    named(102, 2, QStringLiteral("Cash"), 5000000.0, "D");
    named(2, 15, QStringLiteral("Stock"), 0.0, "D");
    named(201, 22, QStringLiteral("Purchase"), 0.0, "D");
    named(202, 23, QStringLiteral("Sales"), 0.0, "C");
    // Cash ends at 5,000,000 - 4,000,200 + 49.63 = 999,849.63. With the closing stock of
    // 4,000,167.06 the assets are 5,000,016.69, which is the capital plus a profit of 16.69.
    voucherLine(1, "2026-01-10", 201, "D", 4000200.0);
    voucherLine(1, "2026-01-10", 102, "C", 4000200.0);
    voucherLine(2, "2026-01-20", 102, "D", 49.63);
    voucherLine(2, "2026-01-20", 202, "C", 49.63);
    if (fromItems) {
        // 10 at 400,000 and 1.5 at 111.37.
        exec(QStringLiteral("UPDATE Options SET ClosingStockValuation = 'Automatic', ItemValuationMethod = 'PurchasePrice'"));
        for (const auto& [id, price] : {std::pair{1, 400000.0}, std::pair{2, 111.37}})
            insert(QStringLiteral("Items"), {{QStringLiteral("ItemId"), id}, {QStringLiteral("ItemName"), QStringLiteral("Item %1").arg(id)},
                                                {QStringLiteral("OpStock"), 0.0}, {QStringLiteral("PurchasePrice"), price}});
        itemLine(1, 1, "Purchase", "2026-01-10", 10, 400000.0);
        // Item 2 is left with 2.5 - 1 = 1.5 pieces at 111.37, that is 167.055. This is where the
        // half paisa comes from; item 1 adds an even 4,000,000.
        itemLine(1, 2, "Purchase", "2026-01-10", 2.5, 111.37);
        itemLine(2, 2, "Sale", "2026-01-10", 1, 111.37);
        // 2.5 at 111.37 is 278.425. The open range picks out just a subtotal lying between the two
        // paise values and leaves the other lines, 4,000,000 and 111.37, as they are.
        exec(QStringLiteral("UPDATE [Transaction] SET Subtotal = 278.43 WHERE Subtotal > 278.42 AND Subtotal < 278.43")); // as a bill stores it
    } else {
        closingStock(4000167.055);
    }
    // QCOMPARE allows doubles a relative difference of about one part in 10^12, here some
    // 0.000004. An unrounded 4,000,167.055 would thus still fail. The profit below follows from
    // the rounded figure: 49.63 + 4,000,167.06 - 4,000,200 = 16.69, or 1669 paise.
    QCOMPARE(GetClosingStockValueAsOn(kOn).value(), 4000167.06);
    QCOMPARE(amounts::Paise(GetNetProfitAsOn(kOn).value()), 1669);

    for (const SheetLayout layout : {SheetLayout{false, false}, SheetLayout{true, false}, SheetLayout{false, true},
             SheetLayout{true, true}}) {
        const BalanceSheet sheet = BuildBalanceSheet(kOn, layout);
        QVERIFY(texts(sheet.assets).contains(QStringLiteral("0|Closing Stock||4,000,167.06")));
        QCOMPARE(SheetAmount(sheet.assetsTotal), QStringLiteral("5,000,016.69"));
        QCOMPARE(SheetAmount(sheet.liabilitiesTotal), QStringLiteral("5,000,016.69"));
    }

    // Adds what a reader would add, the printed amounts, by taking the thousands separators out
    // and turning the text back into numbers. An empty amount counts as zero. The sum goes through
    // StatementTotal so that it is compared in the same format as the statement's own total.
    const auto rowsTotal = [](const QList<Line>& lines) {
        double total = 0;
        for (const Line& l : lines)
            total += QString(l.amount4).remove(QLatin1Char(',')).toDouble();
        return StatementTotal(total);
    };
    for (const Statement statement : {Statement::Trading, Statement::ProfitLoss}) {
        const TwoSidedStatement s = BuildStatement(statement, kOn);
        QCOMPARE(StatementTotal(s.totalDr), rowsTotal(s.debit));
        QCOMPARE(StatementTotal(s.totalCr), rowsTotal(s.credit));
        QCOMPARE(StatementTotal(s.totalDr), StatementTotal(s.totalCr));
    }
    const TwoSidedStatement trading = BuildStatement(Statement::Trading, kOn);
    QCOMPARE(StatementTotal(trading.totalDr), QStringLiteral("4,000,216.69"));
    QVERIFY(statementTexts(trading.debit).contains(QStringLiteral("0|Gross Profit for the Period|16.69")));
}

// Books near the largest amounts accepted: a capital of 1,000,000,000,016.68,
// a sale of 8,800,000,000,000.00 and seven commissions of 0.13 beside it. A
// running double total of the income side drifts by more than half a paisa
// there; every statement adds in whole paise and agrees with the ledger
// balances added in whole paise.
void tst_FinalAccounts::largeAmountsAddUpInPaise()
{
    tradingGroups();
    named(101, 1, QStringLiteral("Capital A"), 1000000000016.68, "C");
    named(102, 2, QStringLiteral("Cash"), 1000000000016.68, "D");
    named(202, 23, QStringLiteral("Sales"), 0.0, "C");
    named(201, 22, QStringLiteral("Purchase"), 0.0, "D");
    // The sale is above 2^43, where neighbouring doubles are 2^-9, about 0.00195, apart. Adding
    // 0.13 there really adds 0.130859, and seven such steps are off by 0.0060, more than half a
    // paisa. Smaller amounts or fewer commissions would not bring the drift out.
    voucherLine(1, "2026-01-10", 102, "D", 8800000000000.00);
    voucherLine(1, "2026-01-10", 202, "C", 8800000000000.00);
    voucherLine(2, "2026-01-11", 201, "D", 8799999999984.23);
    voucherLine(2, "2026-01-11", 102, "C", 8799999999984.23);
    // Each commission has an account, a bank account and a voucher of its own: accounts 211 to 217
    // and 301 to 307, vouchers 3 to 9. The statements must therefore add across accounts, not
    // along the lines of one account.
    for (int k = 1; k <= 7; ++k) {
        named(210 + k, 23, QStringLiteral("Commission %1").arg(k), 0.0, "C");
        named(300 + k, 2, QStringLiteral("Bank %1").arg(k), 0.0, "D");
        voucherLine(2 + k, "2026-01-12", 300 + k, "D", 0.13);
        voucherLine(2 + k, "2026-01-12", 210 + k, "C", 0.13);
    }

    // The ledger balances of the income and purchase accounts, in whole paise.
    qint64 profit = 0;
    // Balances are positive for debit, so income is negative and subtracting turns the sum into a
    // profit. Each balance is converted to paise before it is added; converting the sum instead
    // would let in the very drift under test. The result is 15.77 + 0.91 = 16.68.
    for (const qint64 id : AccountsOfProfitAndLossSet())
        profit -= amounts::Paise(GetAccountBalanceAsOn(id, kOn).value());
    QCOMPARE(profit, qint64(1668));

    // Both figures are the same only because all income and expense accounts here lie in trading
    // groups. With an expense outside them, the first would be the gross result and the second the
    // net one.
    QCOMPARE(amounts::Paise(GetNetProfitAsOn(kOn).value()), profit);
    QCOMPARE(amounts::Paise(GetGroup9BalanceWithProfitAsOn(kOn).value()), profit);
    QCOMPARE(amounts::Paise(GetGroupTreeCreditBalances(23, kOn).value()), qint64(880000000000091));

    const TwoSidedStatement trading = BuildStatement(Statement::Trading, kOn);
    QVERIFY(statementTexts(trading.debit).contains(QStringLiteral("0|Gross Profit for the Period|16.68")));
    QCOMPARE(StatementTotal(trading.totalDr), QStringLiteral("8,800,000,000,000.91"));
    QCOMPARE(StatementTotal(trading.totalCr), QStringLiteral("8,800,000,000,000.91"));
    // No account belongs to this statement itself. The gross profit of 16.68 is its only credit
    // and the net profit its only debit, so the total is 16.68 too.
    const TwoSidedStatement pl = BuildStatement(Statement::ProfitLoss, kOn);
    QVERIFY(statementTexts(pl.debit).contains(QStringLiteral("0|Net Profit for the Period|16.68")));
    QCOMPARE(StatementTotal(pl.totalDr), QStringLiteral("16.68"));

    // The capital of 1,000,000,000,016.68 and the profit of 16.68 make 1,000,000,000,033.36. The
    // assets reach it from cash of 1,000,000,000,032.45 and seven banks with 0.91 between them.
    for (const SheetLayout layout : {SheetLayout{false, false}, SheetLayout{true, true}}) {
        const BalanceSheet sheet = BuildBalanceSheet(kOn, layout);
        QCOMPARE(SheetAmount(sheet.liabilitiesTotal), QStringLiteral("1,000,000,000,033.36"));
        QCOMPARE(SheetAmount(sheet.assetsTotal), QStringLiteral("1,000,000,000,033.36"));
    }

    // The trial balance adds the same books by another route. Credits are the capital and the
    // income, 1,000,000,000,016.68 + 8,800,000,000,000.91 = 9,800,000,000,017.59, and the debits
    // must come to the same.
    trialbalance::Options options;
    options.dates = {kOn};
    const trialbalance::Rows rows = trialbalance::ListTrialBalance(options);
    QCOMPARE(trialbalance::TotalText(rows.totals.at(0)), QStringLiteral("9,800,000,000,017.59"));
    QCOMPARE(trialbalance::TotalText(rows.totals.at(1)), QStringLiteral("9,800,000,000,017.59"));
}

// Books of the largest amounts with many lines on one account: every
// balance, group total and statement equals the lines added as integers of
// paise, whatever a running double total of the lines would drift to.
void tst_FinalAccounts::manyLinesAddUpInPaise_data()
{
    QTest::addColumn<QList<qint64>>("salesPaise"); // each a sale in cash
    QTest::addColumn<qint64>("purchasePaise");     // one purchase in cash
    // At 8,000,000,000,000 doubles lie about 0.00098 apart, so each 0.03 would be added as
    // 0.030273. Over 300 lines a running double total gains 0.08, eight whole paise. In exact
    // terms the sales are 800000000000900 paise and the profit 1668.
    QList<qint64> smallAfterLarge{800000000000000};
    for (int k = 0; k < 300; ++k)
        smallAfterLarge << 3;
    QTest::newRow("300 sales of 0.03 after one of 8,000,000,000,000.00")
        << smallAfterLarge << qint64(799999999999232);
    QList<qint64> inexact;
    for (int k = 0; k < 200; ++k)
        inexact << (k % 2 ? 123410 : 234520);
    // The large sale is put in front because the test dates the first entry a day earlier than the
    // rest. Appended at the end, it would be added last and the small amounts would hardly lose
    // anything.
    inexact.prepend(799999999999999);
    QTest::newRow("1234.10 and 2345.20 by turns after 7,999,999,999,999.99")
        << inexact << qint64(700000000000001);
    // Here all seven lines are large and differ by one paisa each. Their sum is 864197523086436
    // paise, still well within qint64.
    QList<qint64> large;
    for (int k = 0; k < 7; ++k)
        large << 123456789012345 + k;
    QTest::newRow("seven of 1,234,567,890,123.45 and above") << large << qint64(1);
}

void tst_FinalAccounts::manyLinesAddUpInPaise()
{
    QFETCH(QList<qint64>, salesPaise);
    QFETCH(qint64, purchasePaise);
    // The paise values used here are below 2^53, so the conversion to double is exact and only the
    // division rounds. Each stored amount is thus the double nearest to its paise, and the
    // expected figures can stay integers throughout.
    const auto amount = [](qint64 paise) { return double(paise) / 100.0; };
    tradingGroups();
    const qint64 capital = 100000000001668; // 1,000,000,000,016.68
    named(101, 1, QStringLiteral("Capital A"), amount(capital), "C");
    named(102, 2, QStringLiteral("Cash"), amount(capital), "D");
    named(201, 22, QStringLiteral("Purchase"), 0.0, "D");
    named(202, 23, QStringLiteral("Sales"), 0.0, "C");
    qint64 sales = 0;
    qint64 voucherId = 0;
    for (const qint64 p : std::as_const(salesPaise)) {
        // The first sale a day before the others: the lines are added
        // largest first, whatever order the read takes within a day.
        const char* day = voucherId == 0 ? "2026-01-09" : "2026-01-10";
        ++voucherId;
        voucherLine(voucherId, day, 102, "D", amount(p));
        voucherLine(voucherId, day, 202, "C", amount(p));
        sales += p;
    }
    // The purchase takes the next free voucher number and a later day, so it follows all the sales
    // in date order.
    ++voucherId;
    voucherLine(voucherId, "2026-01-11", 201, "D", amount(purchasePaise));
    voucherLine(voucherId, "2026-01-11", 102, "C", amount(purchasePaise));
    const qint64 profit = sales - purchasePaise;
    // No stock and no other asset exists, so cash is the whole assets side. It equals capital +
    // profit by construction, which is what the sheet's liabilities must show.
    const qint64 cash = capital + sales - purchasePaise;

    QCOMPARE(amounts::Paise(GetAccountBalanceAsOn(202, kOn).value()), -sales);
    QCOMPARE(amounts::Paise(GetAccountBalanceAsOn(102, kOn).value()), cash);
    // The same balance taken from the call that returns all accounts together. It is checked apart
    // from the single call so that both ways of adding the lines are held to whole paise.
    QCOMPARE(amounts::Paise(GetAccountBalancesAsOn(kOn).value(202).value()), -sales);
    QCOMPARE(amounts::Paise(GetGroupTreeCreditBalances(23, kOn).value()), sales);
    QCOMPARE(amounts::Paise(GetGroupTreeBalance(2, kOn, QStringLiteral("A")).value()), cash);
    QCOMPARE(amounts::Paise(GetNetProfitAsOn(kOn).value()), profit);
    QCOMPARE(amounts::Paise(GetGroup9BalanceWithProfitAsOn(kOn).value()), profit);

    const TwoSidedStatement trading = BuildStatement(Statement::Trading, kOn);
    // The debit side is the purchase plus the gross profit, which comes back to the sales. With no
    // stock on either side both totals must equal the sales to the paisa.
    QCOMPARE(amounts::Paise(trading.totalCr), sales);
    QCOMPARE(amounts::Paise(trading.totalDr), sales);
    QCOMPARE(amounts::Paise(trading.result), profit);
    const TwoSidedStatement pl = BuildStatement(Statement::ProfitLoss, kOn);
    QCOMPARE(amounts::Paise(pl.result), profit);
    for (const SheetLayout layout : {SheetLayout{false, false}, SheetLayout{true, false}, SheetLayout{false, true},
             SheetLayout{true, true}}) {
        const BalanceSheet sheet = BuildBalanceSheet(kOn, layout);
        QCOMPARE(amounts::Paise(sheet.liabilitiesTotal), capital + profit);
        QCOMPARE(amounts::Paise(sheet.assetsTotal), cash);
    }
}

// P opens with 10,000 and Q with 5,000. At 60/40 a profit of 3,000 gives them 1,800 and 1,200, so
// they show 11,800 and 6,200, and the capital row 18,000. A loss takes the same parts away. If no
// percentage is set, by zero or by Null, each gets half; once one is set, a Null counts as
// nothing.
void tst_FinalAccounts::capitalShares_data()
{
    QTest::addColumn<QVariant>("pctP");
    QTest::addColumn<QVariant>("pctQ");
    QTest::addColumn<double>("result");
    QTest::addColumn<bool>("subGroupAccount");
    QTest::addColumn<QStringList>("liabilities");

    // An invalid QVariant is bound as Null, which is a case apart from a stored 0.0.
    const QVariant none;
    QTest::newRow("60/40, profit 3000") << QVariant(60.0) << QVariant(40.0) << 3000.0 << false
        << QStringList{QStringLiteral("1|Capital||18,000.00"), QStringLiteral("A11|      P|11,800.00|"),
               QStringLiteral("A12|      Q|6,200.00|")};
    QTest::newRow("0/0: equal shares") << QVariant(0.0) << QVariant(0.0) << 3000.0 << false
        << QStringList{QStringLiteral("1|Capital||18,000.00"), QStringLiteral("A11|      P|11,500.00|"),
               QStringLiteral("A12|      Q|6,500.00|")};
    QTest::newRow("60/40, loss 3000") << QVariant(60.0) << QVariant(40.0) << -3000.0 << false
        << QStringList{QStringLiteral("1|Capital||12,000.00"), QStringLiteral("A11|      P|8,200.00|"),
               QStringLiteral("A12|      Q|3,800.00|")};
    QTest::newRow("all Null: equal shares") << none << none << 3000.0 << false
        << QStringList{QStringLiteral("1|Capital||18,000.00"), QStringLiteral("A11|      P|11,500.00|"),
               QStringLiteral("A12|      Q|6,500.00|")};
    QTest::newRow("100 and Null: Null takes nothing") << QVariant(100.0) << none << 3000.0 << false
        << QStringList{QStringLiteral("1|Capital||18,000.00"), QStringLiteral("A11|      P|13,000.00|"),
               QStringLiteral("A12|      Q|5,000.00|")};
    // The sub-group's account keeps its plain balance; the capital row holds
    // the result once.
    QTest::newRow("sub-group account keeps its balance") << QVariant(60.0) << QVariant(40.0) << 3000.0 << true
        << QStringList{QStringLiteral("1|Capital||20,000.00"), QStringLiteral("A11|      P|11,800.00|"),
               QStringLiteral("A12|      Q|6,200.00|"), QStringLiteral("A13|      S|2,000.00|")};
}

void tst_FinalAccounts::capitalShares()
{
    QFETCH(QVariant, pctP);
    QFETCH(QVariant, pctQ);
    QFETCH(double, result);
    QFETCH(bool, subGroupAccount);
    QFETCH(QStringList, liabilities);
    group(9, 0, QStringLiteral("Profit & Loss"));
    group(1, 0, QStringLiteral("Capital"));
    group(30, 9);
    // The whole result is the opening balance of one income account, so no vouchers are needed.
    // The balance itself is kept positive and the side carries the sign: credit for a profit,
    // debit for a loss.
    named(31, 30, QStringLiteral("Income"), std::fabs(result), result > 0 ? "C" : "D");
    named(11, 1, QStringLiteral("P"), 10000.0, "C");
    named(12, 1, QStringLiteral("Q"), 5000.0, "C");
    percent(11, pctP);
    percent(12, pctQ);
    // The account sits in a group below Capital and is given 50 per cent on purpose. Its 2,000.00
    // must stay as it is, and the shares of P and Q must still be 60 and 40 of 100, not of 150.
    if (subGroupAccount) {
        group(40, 1);
        named(13, 40, QStringLiteral("S"), 2000.0, "C");
        percent(13, 50.0);
    }
    // Shares show only when both flags are set: the final layout spreads the result and the
    // expanded one lists the accounts that receive it.
    const BalanceSheet sheet = BuildBalanceSheet(kOn, {true, true});
    QCOMPARE(texts(sheet.liabilities), liabilities);
    // No net result row on either side.
    for (const QList<Line>* list : {&sheet.assets, &sheet.liabilities})
        for (const Line& l : *list)
            QVERIFY(l.key != QLatin1String("9"));
}

// The result is taken into the capital row when at least one account lies directly in group 1: 500
// + 3,000 = 3,500.00. If the capital is held only in a sub-group, nobody can take a share, and the
// result keeps a row of its own after the capital.
void tst_FinalAccounts::netResultRowOfFinalSheet_data()
{
    QTest::addColumn<bool>("ownCapital");
    QTest::addColumn<bool>("groupNineFirst");
    QTest::addColumn<QStringList>("liabilities");
    QTest::newRow("own capital accounts: result in the capital row") << true << false
        << QStringList{QStringLiteral("1|Capital||3,500.00")};
    QTest::newRow("group 9 stored before group 1") << true << true << QStringList{QStringLiteral("1|Capital||3,500.00")};
    QTest::newRow("only sub-group capital: net result row") << false << false
        << QStringList{QStringLiteral("1|Capital||500.00"), QStringLiteral("9|Net Profit for the Period||3,000.00")};
    QTest::newRow("only sub-group capital, group 9 first") << false << true
        << QStringList{QStringLiteral("1|Capital||500.00"), QStringLiteral("9|Net Profit for the Period||3,000.00")};
}

void tst_FinalAccounts::netResultRowOfFinalSheet()
{
    QFETCH(bool, ownCapital);
    QFETCH(bool, groupNineFirst);
    QFETCH(QStringList, liabilities);
    // Inserting group 9 before or after group 1 changes the order in which the groups are stored.
    // The expected rows are the same both times, so the capital row may not depend on the result
    // having been met already.
    if (groupNineFirst)
        group(9, 0, QStringLiteral("Profit & Loss"));
    group(1, 0, QStringLiteral("Capital"));
    if (!groupNineFirst)
        group(9, 0, QStringLiteral("Profit & Loss"));
    group(30, 9);
    group(40, 1);
    named(31, 30, QStringLiteral("Income"), 3000.0, "C");
    named(11, ownCapital ? 1 : 40, QStringLiteral("P"), 500.0, "C");
    QCOMPARE(texts(BuildBalanceSheet(kOn, {false, true}).liabilities), liabilities);
}

// The gross profit is 10,000 + 3,000 - 2,000 - 6,000 - 1,500 = 3,500, and the rent of 500 leaves a
// net 3,000. In the second row 3000.125 is exact in binary, a true tie, which goes to the even
// 3,000.12; each later figure then ends in .12.
void tst_FinalAccounts::tradingAndProfitLoss_data()
{
    QTest::addColumn<double>("closing");
    QTest::addColumn<QString>("closingText");
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("total");
    QTest::newRow("whole amounts") << 3000.0 << QStringLiteral("3,000.00") << QStringLiteral("3,500.00")
                                   << QStringLiteral("3,000.00") << QStringLiteral("13,000.00");
    // The stock is rounded to paise once (half to even): both accounts agree with it.
    QTest::newRow("stock in fractions") << 3000.125 << QStringLiteral("3,000.12") << QStringLiteral("3,500.12")
                                        << QStringLiteral("3,000.12") << QStringLiteral("13,000.12");
}

void tst_FinalAccounts::tradingAndProfitLoss()
{
    QFETCH(double, closing);
    QFETCH(QString, closingText);
    QFETCH(QString, gross);
    QFETCH(QString, net);
    QFETCH(QString, total);
    group(1, 0, QStringLiteral("Capital"));
    group(2, 0, QStringLiteral("Current Assets"));
    group(15, 2);
    group(9, 0, QStringLiteral("Profit & Loss"));
    group(22, 9);
    group(23, 9);
    group(24, 9);
    group(25, 24);
    group(27, 25); // below a trading group's sub-group: still trading
    group(30, 9);
    named(201, 22, QStringLiteral("Sales"), 10000.0, "C");
    named(202, 23, QStringLiteral("Purchases"), 6000.0, "D");
    named(203, 27, QStringLiteral("Wages"), 1500.0, "D");
    named(204, 30, QStringLiteral("Rent"), 500.0, "D");
    // An account placed in group 9 itself, not in one of its sub-groups. Its 99.00 is in none of
    // the expected rows, and the net profit of 3,000.00 does not count it either.
    named(205, 9, QStringLiteral("Directly in 9"), 99.0, "D");
    named(2, 15, QStringLiteral("Stock"), 2000.0, "D");
    // 'Manual' makes the opening stock come from the stock group's accounts, here the 2,000.00 of
    // account 2. Under the 'None' left by emptyBooks() the opening stock row would not have this
    // amount.
    exec(QStringLiteral("UPDATE Options SET BillFooter1 = 'Manual'"));
    closingStock(closing);

    const TwoSidedStatement trading = BuildStatement(Statement::Trading, kOn);
    QCOMPARE(statementTexts(trading.debit),
        (QStringList{QStringLiteral("0|Opening Stock|2,000.00"), QStringLiteral("202|Purchases|6,000.00"),
            QStringLiteral("203|Wages|1,500.00"), QStringLiteral("0|Gross Profit for the Period|") + gross}));
    QCOMPARE(statementTexts(trading.credit),
        (QStringList{QStringLiteral("201|Sales|10,000.00"), QStringLiteral("0|Closing Stock|") + closingText}));
    QCOMPARE(StatementTotal(trading.totalDr), total);
    QCOMPARE(StatementTotal(trading.totalCr), total);
    // Despite its name, GetNetProfitAsOn gives the trading result, 3,500.00 in the first row,
    // before the rent. The net figure comes from GetGroup9BalanceWithProfitAsOn, which is compared
    // with the profit and loss account below.
    QCOMPARE(trading.result, GetNetProfitAsOn(kOn).value());

    const TwoSidedStatement pl = BuildStatement(Statement::ProfitLoss, kOn);
    QCOMPARE(statementTexts(pl.credit), QStringList{QStringLiteral("0|Gross Profit for the Period|") + gross});
    QCOMPARE(statementTexts(pl.debit),
        (QStringList{QStringLiteral("204|Rent|500.00"), QStringLiteral("0|Net Profit for the Period|") + net}));
    QCOMPARE(pl.result, GetGroup9BalanceWithProfitAsOn(kOn).value());
    QCOMPARE(StatementTotal(pl.totalDr), gross);
    QCOMPARE(StatementTotal(pl.totalCr), gross);

    // The balance sheet carries the same net result.
    const BalanceSheet sheet = BuildBalanceSheet(kOn, {});
    QVERIFY(texts(sheet.liabilities).contains(QStringLiteral("9|Net Profit for the Period||") + net));
}

// The key decides most targets: "A" and a number is an account, a bare number a group, "9" the net
// result. Rows with key "0" can be told apart only by their name. The closing stock opens its
// entry form just for 'Manual' or an empty valuation, since in the other cases there is no entered
// value to show.
void tst_FinalAccounts::balanceSheetDrillDown_data()
{
    QTest::addColumn<bool>("assets");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("builtFinal");
    QTest::addColumn<QString>("valuation");
    QTest::addColumn<int>("target");
    QTest::addColumn<qint64>("id");

    const QString cs = kClosingStock;
    const auto none = int(Target::Nothing);
    QTest::newRow("closing stock, Manual") << true << "0" << cs << false << "Manual" << int(Target::ClosingStock) << qint64(0);
    QTest::newRow("closing stock, empty valuation") << true << "0" << cs << false << "" << int(Target::ClosingStock) << qint64(0);
    QTest::newRow("closing stock, Automatic") << true << "0" << cs << false << "Automatic" << none << qint64(0);
    QTest::newRow("closing stock, GP Ratio Wise") << true << "0" << cs << false << "GP Ratio Wise" << none << qint64(0);
    QTest::newRow("difference on assets") << true << "0" << kOpeningDifference << false << "Manual" << none << qint64(0);
    QTest::newRow("asset account") << true << "A102" << "      Cash" << false << "" << int(Target::Ledger) << qint64(102);
    QTest::newRow("net loss") << true << "9" << kNetLoss << false << "" << int(Target::ProfitLoss) << qint64(0);
    QTest::newRow("advance to suppliers") << true << "17" << kAdvanceToSuppliers << false << "" << int(Target::PrimaryGroupDetails) << qint64(17);
    QTest::newRow("asset group") << true << "2" << "Current Assets" << false << "" << int(Target::PrimaryGroupDetails) << qint64(2);
    QTest::newRow("difference on liabilities") << false << "0" << kOpeningDifference << false << "" << none << qint64(0);
    // An account directly in group 1 leads nowhere, while one in a sub-group of it opens its
    // ledger. The code has to look up the account's group for this; account 999, which cannot be
    // found, is treated like an ordinary ledger account.
    QTest::newRow("account directly in capital") << false << "A11" << "      P" << false << "" << none << qint64(0);
    QTest::newRow("account of a capital sub-group") << false << "A13" << "      S" << false << "" << int(Target::Ledger) << qint64(13);
    QTest::newRow("account that has gone") << false << "A999" << "      Gone" << false << "" << int(Target::Ledger) << qint64(999);
    QTest::newRow("capital row, plain") << false << "1" << "Capital" << false << "" << int(Target::PrimaryGroupDetails) << qint64(1);
    // In the final layout the capital row can include the result, so it is no longer the plain
    // total of its group and has no details to open.
    QTest::newRow("capital row, final") << false << "1" << "Capital" << true << "" << none << qint64(0);
    QTest::newRow("net profit") << false << "9" << kNetProfit << true << "" << int(Target::ProfitLoss) << qint64(0);
    QTest::newRow("advance from customers") << false << "16" << kAdvanceFromCustomers << false << "" << int(Target::PrimaryGroupDetails) << qint64(16);
}

void tst_FinalAccounts::balanceSheetDrillDown()
{
    QFETCH(bool, assets);
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(bool, builtFinal);
    QFETCH(QString, valuation);
    QFETCH(int, target);
    QFETCH(qint64, id);
    group(1, 0, QStringLiteral("Capital"));
    group(40, 1);
    named(11, 1, QStringLiteral("P"), 0.0, "C");
    named(13, 40, QStringLiteral("S"), 0.0, "C");
    exec(QStringLiteral("UPDATE Options SET ClosingStockValuation = ?"), {valuation});
    // The line is made by hand with both amounts empty, so the target is shown to depend on key,
    // name, side, layout and valuation, not on a figure. No sheet is built for this.
    const DrillDown d = BalanceSheetDrillDown(assets ? Side::Assets : Side::Liabilities, {key, name, {}, {}}, builtFinal);
    QCOMPARE(int(d.target), target);
    QCOMPARE(d.id, id);
}

// Statement rows carry the bare account number without the "A" of the balance sheet. The same name
// can lead to different places: the gross profit opens the trading account from the profit and
// loss account, but leads nowhere inside the trading account, where it is the result.
void tst_FinalAccounts::statementDrillDown_data()
{
    QTest::addColumn<bool>("trading");
    QTest::addColumn<bool>("debitSide");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("target");
    QTest::addColumn<qint64>("id");
    const auto none = int(Target::Nothing);
    QTest::newRow("opening stock, Automatic") << true << true << "0" << kOpeningStock << "Automatic" << int(Target::OpeningStock) << qint64(0);
    // A 'Manual' opening stock is the opening of the stock group's accounts, so the target carries
    // the id 15 of that group. The other stock targets need no id and give 0.
    QTest::newRow("opening stock, Manual") << true << true << "0" << kOpeningStock << "Manual" << int(Target::GroupOpening) << qint64(15);
    QTest::newRow("opening stock, other") << true << true << "0" << kOpeningStock << "None" << none << qint64(0);
    QTest::newRow("closing stock, Manual") << true << false << "0" << kClosingStock << "Manual" << int(Target::ClosingStock) << qint64(0);
    QTest::newRow("closing stock, Automatic") << true << false << "0" << kClosingStock << "Automatic" << none << qint64(0);
    QTest::newRow("gross profit in trading") << true << true << "0" << kGrossProfit << "Manual" << none << qint64(0);
    QTest::newRow("trading account") << true << false << "201" << "Sales" << "" << int(Target::Ledger) << qint64(201);
    QTest::newRow("gross profit") << false << false << "0" << kGrossProfit << "" << int(Target::TradingAccount) << qint64(0);
    QTest::newRow("gross loss") << false << true << "0" << kGrossLoss << "" << int(Target::TradingAccount) << qint64(0);
    QTest::newRow("net profit") << false << true << "0" << kNetProfit << "" << none << qint64(0);
    QTest::newRow("profit and loss account") << false << true << "204" << "Rent" << "" << int(Target::Ledger) << qint64(204);
}

void tst_FinalAccounts::statementDrillDown()
{
    QFETCH(bool, trading);
    QFETCH(bool, debitSide);
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, option);
    QFETCH(int, target);
    QFETCH(qint64, id);
    // One value goes into both options. This is enough because a row here looks at either the
    // opening or the closing stock, so the option that is not meant has no bearing on its target.
    exec(QStringLiteral("UPDATE Options SET ClosingStockValuation = ?, BillFooter1 = ?"), {option, option});
    const DrillDown d =
        StatementDrillDown(trading ? Statement::Trading : Statement::ProfitLoss, debitSide, {key, name, {}, {}});
    QCOMPARE(int(d.target), target);
    QCOMPARE(d.id, id);
}

void tst_FinalAccounts::balanceSheetPrint_data()
{
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QStringList>("rows");
    // Line 2 pairs two zero lines and is dropped; the account line (empty
    // column 4) prints only in the expanded print.
    QTest::newRow("condensed") << false
        << QStringList{QStringLiteral("Cash||100.00|Capital||500.00"), QStringLiteral("Closing Stock||7.00|||")};
    QTest::newRow("expanded") << true
        << QStringList{QStringLiteral("Cash||100.00|Capital||500.00"), QStringLiteral("      Acc|5.00||||"),
               QStringLiteral("Closing Stock||7.00|||")};
}

// Feeds the print hand-made lines and compares the finished rows, so no books are needed. The
// assets have four lines and the liabilities two; lines are paired by position, and the shorter
// side leaves its cells empty.
void tst_FinalAccounts::balanceSheetPrint()
{
    QFETCH(bool, expanded);
    QFETCH(QStringList, rows);
    company();
    exec(QStringLiteral("UPDATE Company SET TINNo = 'T-1'"));
    const QList<Line> assets{{QStringLiteral("2"), QStringLiteral("Cash"), {}, QStringLiteral("100.00")},
        {QStringLiteral("4"), QStringLiteral("Fixed"), {}, QStringLiteral("0.00")},
        {QStringLiteral("A5"), QStringLiteral("      Acc"), QStringLiteral("5.00"), {}},
        {QStringLiteral("0"), kClosingStock, {}, QStringLiteral("7.00")}};
    const QList<Line> liabilities{{QStringLiteral("1"), QStringLiteral("Capital"), {}, QStringLiteral("500.00")},
        {QStringLiteral("3"), QStringLiteral("Loans"), {}, QStringLiteral("0.00")}};
    // The lines are passed assets first, but the totals liabilities first. The two totals differ
    // here, 500.00 and 107.00, so that exchanging them would show up in T6 and T7.
    const printing::PrintJob job =
        BalanceSheetPrint(assets, liabilities, QStringLiteral("500.00"), QStringLiteral("107.00"), kOn, expanded);
    QStringList got;
    for (const printing::Row& r : job.finishedRows()) {
        QStringList cells;
        // The cells are read in this order, not by number, to match the expected strings: three
        // cells for the asset, then T4, T8 and T5 for the liability beside it.
        for (const char* c : {"T1", "T2", "T3", "T4", "T8", "T5"})
            cells << r.value(QString::fromLatin1(c)).toString();
        got << cells.join(QLatin1Char('|'));
        // Title, totals and the company block in every row.
        QCOMPARE(r.value(QStringLiteral("T16")).toString(), QStringLiteral("BALANCE SHEET AS ON 31-01-2026"));
        QCOMPARE(r.value(QStringLiteral("T6")).toString(), QStringLiteral("500.00"));
        QCOMPARE(r.value(QStringLiteral("T7")).toString(), QStringLiteral("107.00"));
        QCOMPARE(r.value(QStringLiteral("c1")).toString(), QStringLiteral("Acme Finance"));
        // The tax number is written differently in the two prints: bare in the expanded one, with
        // "VAT No." in front in the condensed one.
        QCOMPARE(r.value(QStringLiteral("C8")).toString(), expanded ? QStringLiteral("T-1") : QStringLiteral("VAT No. T-1"));
    }
    // The checks inside the loop say nothing when there are no rows. This comparison also catches
    // an empty print.
    QCOMPARE(got, rows);
}

// Credit lines go to the left, in T1 and T3, and debit lines to the right, in T4 and T5, although
// the debit list is passed first. With three debits against one credit, the second and third row
// have an empty left half.
void tst_FinalAccounts::statementPrintPairsCreditWithDebit()
{
    company();
    const QList<Line> debit{{QStringLiteral("0"), kOpeningStock, {}, QStringLiteral("1.00")},
        {QStringLiteral("7"), QStringLiteral("Purchases"), {}, QStringLiteral("2.00")},
        {QStringLiteral("0"), kGrossProfit, {}, QStringLiteral("3.00")}};
    const QList<Line> credit{{QStringLiteral("8"), QStringLiteral("Sales"), {}, QStringLiteral("6.00")}};
    const QList<printing::Row> rows =
        StatementPrint(Statement::ProfitLoss, debit, credit, QStringLiteral("6.00"), QStringLiteral("6.00"), kOn)
            .finishedRows();
    QStringList got;
    for (const printing::Row& r : rows) {
        QStringList cells;
        for (const char* c : {"T1", "T3", "T4", "T5"})
            cells << r.value(QString::fromLatin1(c)).toString();
        got << cells.join(QLatin1Char('|'));
        QCOMPARE(r.value(QStringLiteral("T16")).toString(), QStringLiteral("PROFIT & LOSS A/C AS ON 31-01-2026"));
        QCOMPARE(r.value(QStringLiteral("c1")).toString(), QStringLiteral("Acme Finance"));
    }
    QCOMPARE(got, (QStringList{QStringLiteral("Sales|6.00|Opening Stock|1.00"), QStringLiteral("||Purchases|2.00"),
                      QStringLiteral("||Gross Profit for the Period|3.00")}));
}

// Each row names a report and texts that must appear on its first page. The amounts come from
// wholeBook(): -200.00, for instance, is the drawings account, which only the expanded sheet
// lists.
void tst_FinalAccounts::layoutsDrawThePrintedRows_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("24 condensed balance sheet") << kBalanceSheetReport
        << QStringList{"BALANCE SHEET AS ON 31-01-2026", "Current Assets", "1,050.00", "Capital", "4,800.00", "8,984.50"};
    QTest::newRow("124 expanded balance sheet") << kExpandedBalanceSheetReport
        << QStringList{"BALANCE SHEET AS ON 31-01-2026", "Cash", "1,000.00", "-200.00", "8,984.50"};
    QTest::newRow("25 profit and loss") << kProfitLossReport
        << QStringList{"PROFIT & LOSS A/C AS ON 31-01-2026", "Net Profit for the Period", "1,234.50"};
}

// Follows a print all the way: build the report, write its rows, then draw the page from the
// layout file and look for the texts on it.
void tst_FinalAccounts::layoutsDrawThePrintedRows()
{
    QFETCH(int, number);
    QFETCH(QStringList, shown);
    company();
    wholeBook();
    if (number == kProfitLossReport) {
        const TwoSidedStatement s = BuildStatement(Statement::ProfitLoss, kOn);
        // write() has to succeed before buildReport() is called. The request made below holds the
        // report number and two empty values, so the rows cannot reach the drawing through it.
        QVERIFY(StatementPrint(Statement::ProfitLoss, s.debit, s.credit, StatementTotal(s.totalDr),
            StatementTotal(s.totalCr), kOn).write());
    } else {
        const bool expanded = number == kExpandedBalanceSheetReport;
        const BalanceSheet s = BuildBalanceSheet(kOn, {expanded, false});
        QVERIFY(BalanceSheetPrint(s.assets, s.liabilities, SheetAmount(s.liabilitiesTotal), SheetAmount(s.assetsTotal),
            kOn, expanded).write());
    }
    const printing::ReportRequest request{number, {}, {}};
    // Ties the report number to its layout file: the name chosen for the request must be the
    // design name with .json added.
    QCOMPARE(QFileInfo(printing::layoutPath(request)).fileName(), printing::designName(number) + QStringLiteral(".json"));
    const report::Document document = printing::buildReport(request);
    QVERIFY(!document.pages.isEmpty());
    // This local list hides the helper function of the same name for the rest of the function. It
    // covers page 0 only, which is enough for books this small.
    const QStringList texts = document.pageTexts(0);
    QVERIFY2(texts.contains(QStringLiteral("Acme Finance")), qPrintable(texts.join('|')));
    // Texts are trimmed before they are compared, since account names are indented by six spaces:
    // "      Cash" has to match "Cash". The rest must be equal, so an amount inside a longer text
    // does not count.
    for (const QString& text : shown)
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.trimmed() == text; }),
            qPrintable(text + QStringLiteral(" not in ") + texts.join('|')));
}

// Supplies main() and runs the private slots of the class. The moc include after it is needed
// because a class with Q_OBJECT is declared in this source file and not in a header; without it
// the program does not link.
QTEST_MAIN(tst_FinalAccounts)
#include "tst_finalaccounts.moc"
