// The account statement, its printout and the account search.
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "reports/accounts/AccountReportFixtures.h"

#include "platform/Database.h"
#include "platform/Rounding.h"
#include "reports/accounts/AccountSearch.h"
#include "reports/accounts/AccountStatement.h"
#include "reports/ReportLibrary.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace fixture;
using namespace accountreports;

namespace {
// Lines store the account's name beside its id, so the tests pass these same names when writing
// lines and when comparing cells. Cash is account 1, which is used here without being added.
const QString kCash = QStringLiteral("Cash");
const QString kRavi = QStringLiteral("Ravi Traders");
const QString kPurchase = QStringLiteral("Purchase A/c");
const qint64 kRaviId = 102;

// The period starts the day after the vouchers of opening(), so those count only towards the
// opening balance.
const QDate kFrom = date("2024-04-02");
const QDate kTo = date("2024-04-30");

// The subtotal is stored as given and not worked out from quantity and price, so a caller has to
// keep the three in step.
void item(qint64 voucher, const QString& name, double qty, const QString& unit, double price, double subtotal)
{
    insert(QStringLiteral("[Transaction]"),
        {{QStringLiteral("VoucherID"), voucher}, {QStringLiteral("ItemName"), name}, {QStringLiteral("Qty"), qty},
            {QStringLiteral("UnitName"), unit}, {QStringLiteral("Price"), price}, {QStringLiteral("Subtotal"), subtotal}});
}

// The type is "+" for a charge added to the bill and "-" for one deducted; the amount itself is
// given without a sign.
void sundry(qint64 voucher, const char* type, double amount)
{
    insert(QStringLiteral("BillSundryTransaction"),
        {{QStringLiteral("VoucherID"), voucher}, {QStringLiteral("BillSundryType"), QString::fromLatin1(type)},
            {QStringLiteral("Amount"), amount}});
}

// Ravi (a debtor) owes a credit of 1500 before the period: a receipt of 1500
// and an installment receipt of 200 with its HP line of 200 the other way.
void opening()
{
    // Both accounts open at zero, so the opening balance comes from the vouchers alone: 1500 Cr,
    // then 200 Cr and 200 Dr that cancel. If only one of the last two were counted, it would be
    // 1,700.00 or 1,300.00 Cr.
    account(kRaviId, 16, 0.0, QStringLiteral("D"), kRavi);
    account(103, 22, 0.0, QStringLiteral("D"), kPurchase);
    simpleVoucher(1, "2024-04-01", QStringLiteral("Receipt"), 1, kCash, kRaviId, kRavi, 1500);
    simpleVoucher(2, "2024-04-01", QStringLiteral("Installment Receipt"), 1, kCash, kRaviId, kRavi, 200);
    simpleVoucher(3, "2024-04-01", QStringLiteral("New Case"), kRaviId, kRavi, 1, kCash, 200);
}

// Reads the books as they stand at the call, so a test writes its vouchers first.
Statement ravi()
{
    return BuildStatementList(kRaviId, kFrom, kTo);
}
} // namespace

// Every test starts from the books of opening(), adds its own vouchers, builds the statement and
// compares its cells as text. Row 0 is the opening balance, so the first voucher of the period is
// row 1, and row counts include that extra row.
class TestAccountStatement : public QObject {
    Q_OBJECT
private slots:
    // Runs again for each data row, so voucher and account ids can be used again by other tests
    // and rows.
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        opening();
    }
    void cleanup() { m_company.reset(); }

    void openingCreditAndAPayment();
    void zeroOpening();
    void groupedInexactAmounts_data();
    void groupedInexactAmounts();
    void totalsInWholePaiseAtLargeAmounts();
    void caseLinesOnlyInTheOpening();
    void journalOnOneAccountBothSides();
    void firstContraInStoredOrder();
    void linesOfOneVoucherAndSideInStoredOrder_data();
    void linesOfOneVoucherAndSideInStoredOrder();
    void billReferences_data();
    void billReferences();
    void itemTexts();
    void olderProcedureFails();
    void printWithAndWithoutItems_data();
    void printWithAndWithoutItems();
    void printHeadingTakesTheName();
    void searchFindsDeepAccounts();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void TestAccountStatement::openingCreditAndAPayment()
{
    // Ravi is on the debit side here, so 2,000.00 against the opening 1,500.00 Cr. leaves 500.00
    // Dr. The balance changes side within one row.
    simpleVoucher(10, "2024-04-05", QStringLiteral("Payment"), kRaviId, kRavi, 1, kCash, 2000, QStringLiteral("advance"));
    const Statement s = ravi();
    QCOMPARE(s.rows.size(), 2);
    // The opening row has no voucher id or type, bears the first day of the period and puts its
    // amount in the column of its side.
    QCOMPARE(s.rows[0], (QStringList{"", "02-04-2024", "", "Opening Balance", "", "", "", "1,500.00", "1,500.00 Cr.", ""}));
    QCOMPARE(s.rows[1],
        (QStringList{"10", "05-04-2024", "Payment", kCash, "", "", "2,000.00", "", "500.00 Dr.", "advance"}));
    QCOMPARE(s.totalDr, QStringLiteral("2,000.00"));
    // No voucher in the period credits Ravi, so this total is the opening amount alone: the totals
    // include the opening row.
    QCOMPARE(s.totalCr, QStringLiteral("1,500.00"));
    QCOMPARE(s.balance, QStringLiteral("500.00 Dr."));
    // Ties the headings to the cells, so that a column added to one and not to the other is
    // noticed.
    QCOMPARE(StatementColumns().size(), s.rows[0].size());
}

void TestAccountStatement::zeroOpening()
{
    // The account is set up on the credit side, yet a zero opening is shown as a debit: 0.00 in
    // the debit column, the credit cell empty and the balance "Dr.".
    account(105, 17, 0.0, QStringLiteral("C"), QStringLiteral("Mohan"));
    const Statement s = BuildStatementList(105, kFrom, kTo);
    QCOMPARE(s.rows.size(), 1);
    QCOMPARE(s.rows[0][StmtDebit], QStringLiteral("0.00"));
    QCOMPARE(s.rows[0][StmtCredit], QString());
    QCOMPARE(s.rows[0][StmtBalance], QStringLiteral("0.00 Dr."));
    QCOMPARE(s.totalDr, QStringLiteral("0.00"));
    QCOMPARE(s.totalCr, QStringLiteral("0.00"));
    QCOMPARE(s.balance, QStringLiteral("0.00 Dr."));
}

// Amounts inexact in binary show grouped, in the cells, the totals and the
// running balance on either side.
void TestAccountStatement::groupedInexactAmounts_data()
{
    QTest::addColumn<bool>("debit");
    QTest::addColumn<QString>("balance");
    // 1,234.10 + 2,345.20 = 3,579.30. The account has no opening, so the balance is the same
    // figure as the total, with only the side differing.
    QTest::newRow("paid to the account") << true << "3,579.30 Dr.";
    QTest::newRow("received from it") << false << "3,579.30 Cr.";
}

void TestAccountStatement::groupedInexactAmounts()
{
    QFETCH(bool, debit);
    QFETCH(QString, balance);
    const qint64 id = 107;
    const QString name = QStringLiteral("Inexact");
    account(id, 17, 0.0, QStringLiteral("D"), name);
    const QString type = debit ? QStringLiteral("Payment") : QStringLiteral("Receipt");
    // simpleVoucher takes the debit account first, so the two branches swap the places of the
    // account and cash. That alone moves the amounts to the other side.
    if (debit) {
        simpleVoucher(21, "2024-04-05", type, id, name, 1, kCash, 1234.10);
        simpleVoucher(22, "2024-04-06", type, id, name, 1, kCash, 2345.20);
    } else {
        simpleVoucher(21, "2024-04-05", type, 1, kCash, id, name, 1234.10);
        simpleVoucher(22, "2024-04-06", type, 1, kCash, id, name, 2345.20);
    }
    const Statement s = BuildStatementList(id, kFrom, kTo);
    QCOMPARE(s.rows.size(), 3);
    QCOMPARE(s.rows[1][debit ? StmtDebit : StmtCredit], QStringLiteral("1,234.10"));
    QCOMPARE(s.rows[2][debit ? StmtDebit : StmtCredit], QStringLiteral("2,345.20"));
    QCOMPARE(s.rows[2][StmtBalance], balance);
    QCOMPARE(debit ? s.totalDr : s.totalCr, QStringLiteral("3,579.30"));
    QCOMPARE(s.balance, balance);
}

// 999,999,999,999.99 and 93 payments of 0.07: added as binary fractions
// the total and the running balance come to 1,000,000,000,006.4949...,
// shown 6.49; in whole paise they are 6.50.
void TestAccountStatement::totalsInWholePaiseAtLargeAmounts()
{
    const qint64 id = 108;
    const QString name = QStringLiteral("Large");
    account(id, 17, 0.0, QStringLiteral("D"), name);
    // 999,999,999,999.99 + 93 x 0.07 = 999,999,999,999.99 + 6.51 = 1,000,000,000,006.50.
    simpleVoucher(30, "2024-04-05", QStringLiteral("Payment"), id, name, 1, kCash, 999999999999.99);
    for (int v = 31; v < 31 + 93; ++v)
        simpleVoucher(v, "2024-04-06", QStringLiteral("Payment"), id, name, 1, kCash, 0.07);
    const Statement s = BuildStatementList(id, kFrom, kTo);
    // The opening row, the large payment and the 93 small ones.
    QCOMPARE(s.rows.size(), 95);
    QCOMPARE(s.totalDr, QStringLiteral("1,000,000,000,006.50"));
    QCOMPARE(s.rows.last()[StmtBalance], QStringLiteral("1,000,000,000,006.50 Dr."));
    QCOMPARE(s.balance, QStringLiteral("1,000,000,000,006.50 Dr."));
}

void TestAccountStatement::caseLinesOnlyInTheOpening()
{
    // Both vouchers fall within the period but get no row, and the balance stays at the opening
    // figure. Had they counted, it would be 1,500 + 300 - 40 = 1,760.00 Cr.
    simpleVoucher(11, "2024-04-06", QStringLiteral("Installment Receipt"), 1, kCash, kRaviId, kRavi, 300);
    simpleVoucher(12, "2024-04-07", QStringLiteral("Refund"), kRaviId, kRavi, 1, kCash, 40);
    const Statement s = ravi();
    QCOMPARE(s.rows.size(), 1);
    QCOMPARE(s.balance, QStringLiteral("1,500.00 Cr."));
}

void TestAccountStatement::journalOnOneAccountBothSides()
{
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::AccountBothSides, 13)},
        QStringLiteral("a journal on one account, both sides, as the statement lists it"));
    voucher(13, QStringLiteral("Journal"), "2024-04-08");
    // The debit is stored first, but the statement is expected to list the credit first, so the
    // balance goes to 1,600.00 Cr. and then back to 1,500.00 Cr.
    line(13, "2024-04-08", QStringLiteral("Journal"), kRaviId, kRavi, "D", 100.0);
    line(13, "2024-04-08", QStringLiteral("Journal"), kRaviId, kRavi, "C", 100.0);
    // A payment whose Voucher row is missing: empty narration, the list goes on.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAccount, 14)}, QStringLiteral("a voucher row gone"));
    // There is no call to voucher() for 14, only its two lines. The row must still appear with its
    // contra name, and its 10.00 brings the balance to 1,490.00 Cr.
    line(14, "2024-04-09", QStringLiteral("Payment"), kRaviId, kRavi, "D", 10.0);
    line(14, "2024-04-09", QStringLiteral("Payment"), 1, kCash, "C", 10.0);
    const Statement s = ravi();
    QCOMPARE(s.rows.size(), 4);
    // The name cell is empty because the voucher has no line of another account to name.
    QCOMPARE(s.rows[1], (QStringList{"13", "08-04-2024", "Journal", "", "", "", "", "100.00", "1,600.00 Cr.", ""}));
    QCOMPARE(s.rows[2], (QStringList{"13", "08-04-2024", "Journal", "", "", "", "100.00", "", "1,500.00 Cr.", ""}));
    QCOMPARE(s.rows[3][StmtName], kCash);
    QCOMPARE(s.balance, QStringLiteral("1,490.00 Cr."));
}

void TestAccountStatement::firstContraInStoredOrder()
{
    // A combined payment paying Ravi and two more parties from the bank names the bank;
    // one crediting Ravi against three debits names the first debit stored.
    account(106, 16, 0.0, QStringLiteral("D"), QStringLiteral("Zeta"));
    // Alpha comes first by name but is stored second, so a contra chosen by name order would show
    // here. The next test stores the account with the higher id first, which rules out a choice by
    // id.
    account(107, 16, 0.0, QStringLiteral("D"), QStringLiteral("Alpha"));
    voucher(15, QStringLiteral("Combined Receipt"), "2024-04-10");
    line(15, "2024-04-10", QStringLiteral("Combined Receipt"), 106, QStringLiteral("Zeta"), "D", 10.0);
    line(15, "2024-04-10", QStringLiteral("Combined Receipt"), 107, QStringLiteral("Alpha"), "D", 10.0);
    line(15, "2024-04-10", QStringLiteral("Combined Receipt"), kRaviId, kRavi, "C", 20.0);
    const Statement s = ravi();
    QCOMPARE(s.rows[1][StmtName], QStringLiteral("Zeta"));
}

void TestAccountStatement::linesOfOneVoucherAndSideInStoredOrder_data()
{
    QTest::addColumn<double>("firstStored");
    QTest::addColumn<double>("secondStored");
    // Each pair adds up to 50.00, so the balances expected below hold for all three rows. The
    // equal pair checks that two lines alike in everything but their place are not merged into
    // one.
    QTest::newRow("larger first") << 30.0 << 20.0;
    QTest::newRow("smaller first") << 20.0 << 30.0;
    QTest::newRow("equal") << 25.0 << 25.0;
}

void TestAccountStatement::linesOfOneVoucherAndSideInStoredOrder()
{
    // Two credits of Ravi in one voucher against two debits: each one row,
    // in stored order whatever their amounts, each naming the first debit
    // stored; the voucher after them keeps its place.
    QFETCH(double, firstStored);
    // Ravi's two credits are stored as the first and last lines, with the debits of 10.00 and
    // 40.00 between them. Alpha has the smaller debit and the higher account id but is stored
    // before Zeta, so only stored order gives its name.
    QFETCH(double, secondStored);
    account(106, 16, 0.0, QStringLiteral("D"), QStringLiteral("Zeta"));
    account(107, 16, 0.0, QStringLiteral("D"), QStringLiteral("Alpha"));
    voucher(16, QStringLiteral("Combined Receipt"), "2024-04-10");
    line(16, "2024-04-10", QStringLiteral("Combined Receipt"), kRaviId, kRavi, "C", firstStored);
    line(16, "2024-04-10", QStringLiteral("Combined Receipt"), 107, QStringLiteral("Alpha"), "D", 10.0);
    line(16, "2024-04-10", QStringLiteral("Combined Receipt"), 106, QStringLiteral("Zeta"), "D", 40.0);
    line(16, "2024-04-10", QStringLiteral("Combined Receipt"), kRaviId, kRavi, "C", secondStored);
    // Same date as voucher 16, so the order of the two vouchers cannot come from the date.
    simpleVoucher(17, "2024-04-10", QStringLiteral("Payment"), kRaviId, kRavi, 1, kCash, 5);
    const Statement s = ravi();
    QCOMPARE(s.rows.size(), 4);
    QCOMPARE(s.rows[1][StmtCredit], rounding::formatGrouped(firstStored));
    QCOMPARE(s.rows[2][StmtCredit], rounding::formatGrouped(secondStored));
    for (int r : {1, 2}) {
        QCOMPARE(s.rows[r][StmtID], QStringLiteral("16"));
        QCOMPARE(s.rows[r][StmtName], QStringLiteral("Alpha"));
    }
    // 1,500.00 + 50.00 after both credits; the payment of 5.00 then leaves 1,545.00 Cr.
    QCOMPARE(s.rows[2][StmtBalance], QStringLiteral("1,550.00 Cr."));
    QCOMPARE(s.rows[3][StmtID], QStringLiteral("17"));
    QCOMPARE(s.rows[3][StmtName], kCash);
    QCOMPARE(s.balance, QStringLiteral("1,545.00 Cr."));
}

void TestAccountStatement::billReferences_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("billNo");
    QTest::addColumn<QString>("name");
    // A purchase shows the supplier's bill number with the date just as stored. Without a bill
    // number it falls back to the voucher number, 42, and gives no date. A sale shows the voucher
    // number even when a bill number is stored, and the two returns show no reference.
    QTest::newRow("purchase with bill number") << "Purchase" << "A-17" << kPurchase + " [Bill No.: A-17 Dt. 2024-04-03]";
    QTest::newRow("purchase without") << "Purchase" << "" << kPurchase + " [Bill No.: 42]";
    QTest::newRow("sale") << "Sale" << "A-17" << kPurchase + " [Bill No.: 42]";
    QTest::newRow("purchase return") << "Purchase Return" << "A-17" << kPurchase;
    QTest::newRow("sale return") << "Sale Return" << "" << kPurchase;
}

void TestAccountStatement::billReferences()
{
    QFETCH(QString, type);
    QFETCH(QString, billNo);
    QFETCH(QString, name);
    // All the types get the same bill columns, lines and accounts, so any difference in the name
    // comes from the type and the bill number alone.
    voucher(20, type, "2024-04-03",
        {{QStringLiteral("VchNo"), 42}, {QStringLiteral("PurchaseBillNo"), billNo},
            {QStringLiteral("PurchaseBillDate"), QStringLiteral("2024-04-03")}});
    line(20, "2024-04-03", type, 103, kPurchase, "D", 500.0);
    line(20, "2024-04-03", type, kRaviId, kRavi, "C", 500.0);
    const Statement s = ravi();
    QCOMPARE(s.rows.size(), 2);
    QCOMPARE(s.rows[1][StmtName], name);
    QCOMPARE(s.rows[1][StmtType], type);
    QCOMPARE(s.rows[1][StmtCredit], QStringLiteral("500.00"));
}

void TestAccountStatement::itemTexts()
{
    voucher(21, QStringLiteral("Purchase"), "2024-04-03", {{QStringLiteral("VchNo"), 7}});
    // 25 + 1250 + 12.5 = 1287.5, the sum of the three items below.
    line(21, "2024-04-03", QStringLiteral("Purchase"), 103, kPurchase, "D", 1287.5);
    line(21, "2024-04-03", QStringLiteral("Purchase"), kRaviId, kRavi, "C", 1287.5);
    item(21, QStringLiteral("Bolt"), 2, QStringLiteral("Nos"), 12.5, 25);
    item(21, QStringLiteral("Tyre"), 1, QStringLiteral("Pcs"), 1250, 1250);
    item(21, QStringLiteral("Nut"), 5, QStringLiteral("Nos"), 2.5, 12.5);
    // A purchase without a Voucher row: no bill reference, the list goes on.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAccount, 22)}, QStringLiteral("a voucher row gone"));
    // Only the lines of 22 are written. With no Voucher row to take a bill number from, the name
    // stands alone without brackets, and with no items the item cell is empty.
    line(22, "2024-04-04", QStringLiteral("Purchase"), 103, kPurchase, "D", 5.0);
    line(22, "2024-04-04", QStringLiteral("Purchase"), kRaviId, kRavi, "C", 5.0);
    const Statement s = ravi();
    QCOMPARE(s.rows.size(), 3);
    // Every item ends in a carriage return, the last one too. The second cell has one entry for
    // each item in the same order, so names and quantities stay level when drawn.
    QCOMPARE(s.rows[1][StmtItem], QStringLiteral("Bolt\rTyre\rNut\r"));
    // Figures inside the item text are plain, without grouping or padded paise: 1250 and 12.5, not
    // 1,250.00 and 12.50.
    QCOMPARE(s.rows[1][StmtQtyIn],
        QStringLiteral("(2 Nos x 12.5 = 25)\r(1 Pcs x 1250 = 1250)\r(5 Nos x 2.5 = 12.5)\r"));
    QCOMPARE(s.rows[2][StmtName], kPurchase);
    QCOMPARE(s.rows[2][StmtItem], QString());
}

void TestAccountStatement::olderProcedureFails()
{
    // The Older procedure must raise an exception and not return an empty statement; any type
    // derived from std::exception will do.
    QVERIFY_THROWS_EXCEPTION(std::exception, BuildStatementList(kRaviId, kFrom, kTo, StatementProcedure::Older));
}

void TestAccountStatement::printWithAndWithoutItems_data()
{
    QTest::addColumn<bool>("items");
    QTest::addColumn<QString>("charges");
    QTest::addColumn<QString>("deductionOnly");
    // Voucher 21 has 100 added and 30 deducted, so 70. Voucher 23 has only a deduction of 30,
    // which shows as a negative figure. The charges are left out together with the items.
    QTest::newRow("yes") << true << "Charges : 70" << "Charges : -30";
    QTest::newRow("no") << false << "" << "";
}

void TestAccountStatement::printWithAndWithoutItems()
{
    QFETCH(bool, items);
    QFETCH(QString, charges);
    QFETCH(QString, deductionOnly);
    // Replaces the Company row, so that the name expected in C1 is known.
    company();
    voucher(21, QStringLiteral("Purchase"), "2024-04-03", {{QStringLiteral("VchNo"), 7}});
    line(21, "2024-04-03", QStringLiteral("Purchase"), 103, kPurchase, "D", 25.0);
    line(21, "2024-04-03", QStringLiteral("Purchase"), kRaviId, kRavi, "C", 25.0);
    item(21, QStringLiteral("Bolt"), 2, QStringLiteral("Nos"), 12.5, 25);
    sundry(21, "+", 100);
    sundry(21, "-", 30);
    voucher(23, QStringLiteral("Purchase"), "2024-04-04", {{QStringLiteral("VchNo"), 8}});
    line(23, "2024-04-04", QStringLiteral("Purchase"), 103, kPurchase, "D", 5.0);
    line(23, "2024-04-04", QStringLiteral("Purchase"), kRaviId, kRavi, "C", 5.0);
    sundry(23, "-", 30);
    const Statement s = ravi();
    // The table has to be written before it can be read back below.
    QVERIFY(AccountStatementPrint(s, kRavi, kFrom, kTo, items).write());
    // Read as the layout reads its table.
    const report::DataSet read = printing::readRows(db::CompanyDatabase, printing::kAccountStatementTable);
    // The checks below use positions in this list: 7 and 8 are the item texts, 9 the charges, 10
    // to 12 the totals and the balance, 13 and 14 the two parts of the heading, 15 the company. A
    // column put in the middle would shift them.
    const QStringList columns{"N1", "T1", "T2", "T3", "T4", "T5", "T7", "M6", "M7", "T9", "T10", "T11", "T12", "T16",
        "T17", "C1"};
    QList<QStringList> rows;
    for (int i = 0; i < read.rowCount(); ++i) {
        QStringList r;
        for (const QString& c : columns)
            r << read.value(i, c).toString();
        rows << r;
    }
    QVERIFY(!read.hasColumn(QStringLiteral("T6"))); // the narration is not printed
    QCOMPARE(rows.size(), 3);
    // The opening row: n1 0, no type, no charges.
    QCOMPARE(rows[0].mid(0, 4), (QStringList{"0", "02-04-2024", "", "Opening Balance"}));
    QCOMPARE(rows[0][9], QString());
    QCOMPARE(rows[1][0], QStringLiteral("21"));
    QCOMPARE(rows[1][7], items ? QStringLiteral("Bolt\r") : QString());
    QCOMPARE(rows[1][8], items ? QStringLiteral("(2 Nos x 12.5 = 25)\r") : QString());
    QCOMPARE(rows[1][9], charges);
    QCOMPARE(rows[2][7], QString()); // no items
    QCOMPARE(rows[2][9], deductionOnly);
    // Totals, balance, heading and company name are repeated on every row, the opening row
    // included.
    for (const QStringList& r : rows) {
        QCOMPARE(r[10], s.totalDr);
        QCOMPARE(r[11], s.totalCr);
        QCOMPARE(r[12], s.balance);
        QCOMPARE(r[13], QStringLiteral("Account Statement of Ravi Traders From "));
        QCOMPARE(r[14], QStringLiteral("02-04-2024 To 30-04-2024"));
        QCOMPARE(r[15], QStringLiteral("Acme Finance"));
    }
}

void TestAccountStatement::printHeadingTakesTheName()
{
    const Statement s = ravi();
    // The name passed differs on purpose from the account's stored name, so the heading shows
    // which of the two is used. The rows are looked at in the job itself, without writing them.
    const printing::PrintJob job = AccountStatementPrint(s, QStringLiteral("Ravi T"), kFrom, kTo, false);
    QCOMPARE(job.finishedRows().first().value(QStringLiteral("T16")).toString(),
        QStringLiteral("Account Statement of Ravi T From "));
}

void TestAccountStatement::searchFindsDeepAccounts()
{
    // Account 110 sits two levels below group 16, so it is found only if the search goes down
    // through subgroups of subgroups.
    group(200, 16, QStringLiteral("Debtors North"));
    group(201, 200, QStringLiteral("Debtors North City"));
    account(110, 201, 0.0, QStringLiteral("D"), QStringLiteral("Raman Deep"));
    // Begins with "ra" as well, but its group 19 lies outside the groups searched, so it must not
    // turn up.
    account(111, 19, 0.0, QStringLiteral("C"), QStringLiteral("Rates Income"));
    // Returns only the names, in the order found. Cell 0 of a found row is the account id as text
    // and cell 1 the name.
    const auto names = [](const QList<qint64>& groups, const QString& typed) {
        QStringList list;
        for (const QStringList& r : FindAccounts(groups, typed))
            list << r[1];
        return list;
    };
    // Small letters find names with a capital. Raman comes before Ravi although it was added
    // later.
    QCOMPARE(names(kStatementGroups, QStringLiteral("ra")), (QStringList{"Raman Deep", "Ravi Traders"}));
    QCOMPARE(names(kCashBankGroups, QStringLiteral("ra")), QStringList{});
    // A typed quote must count as an ordinary character: the search finds nothing but does not
    // fail.
    QCOMPARE(names(kStatementGroups, QStringLiteral("ra'")), QStringList{});
    // The star stands for whatever comes before "deep" in the name.
    QCOMPARE(names(kStatementGroups, QStringLiteral("*deep")), QStringList{"Raman Deep"});
    // With nothing typed the search still lists accounts, and Cash is among those in the statement
    // groups.
    QVERIFY(names(kStatementGroups, QString()).contains(kCash));
    QCOMPARE(FindAccounts(kStatementGroups, QStringLiteral("Raman")).first().first(), QStringLiteral("110"));
}

QTEST_MAIN(TestAccountStatement)
#include "tst_accountstatement.moc"
