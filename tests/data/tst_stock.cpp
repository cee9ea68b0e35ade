/*
 * Checks the item stock, valuation price, opening and closing stock value and bill sundry
 * functions against a temporary company database. Each test writes its own rows through the small
 * helpers at the top, sets the valuation options where they matter, then compares the returned
 * Figure with a value worked out by hand. The data-driven tests take their inputs from a matching
 * _data slot, one row per case. Results may be a number, Null or empty, and the tests keep the
 * last two apart. Where a failure is reported through a message box, a MessageRecorder must exist
 * before the call so that the boxes can be counted.
 */
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "data/Stock.h"

#include <QtTest>
#include <memory>

using namespace fixture;

namespace {
const qint64 kItem = 7;

// Entries in more replace the defaults of the same key, because QVariantMap::insert overwrites. A
// test names only the columns it cares about and can pass an invalid QVariant to ask for a Null
// column.
void item(qint64 id, const QVariantMap& more = {})
{
    QVariantMap m{{QStringLiteral("ItemId"), id}, {QStringLiteral("ItemName"), QStringLiteral("Item %1").arg(id)},
        {QStringLiteral("OpStock"), 0.0}, {QStringLiteral("OPStockValue"), 0.0}, {QStringLiteral("SelfVal"), 0.0}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        m.insert(it.key(), it.value());
    insert(QStringLiteral("Items"), m);
}

// "Purchase:10:1000:2024-04-01;..." (type:qty:subtotal:date) for kItem, price = subtotal / qty
// (or the fifth field when given).
void lines(const QString& spec, qint64 itemId = kItem)
{
    // Voucher numbers restart at 1 on each call, so two calls within one test would reuse the same
    // numbers.
    qint64 voucher = 1;
    // Empty parts are skipped, so an empty spec inserts no rows, which the "no lines" cases rely
    // on. Each remaining part needs at least four fields, because p[3] is read without a check.
    for (const QString& l : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList p = l.split(QLatin1Char(':'));
        const double qty = p[1].toDouble();
        const double subtotal = p[2].toDouble();
        // The division is guarded: a quantity of 0 without a fifth field stores price 0. The fifth
        // field lets a row hold a price that differs from its subtotal over quantity.
        const double price = p.size() > 4 ? p[4].toDouble() : (qty != 0 ? subtotal / qty : 0);
        insert(QStringLiteral("[Transaction]"),
            {{QStringLiteral("VoucherID"), voucher++}, {QStringLiteral("ItemId"), itemId},
                {QStringLiteral("TransactionType"), p[0]}, {QStringLiteral("Qty"), qty},
                {QStringLiteral("Subtotal"), subtotal}, {QStringLiteral("Price"), price},
                {QStringLiteral("Date"), p[3]}});
    }
}

// The opening stock setting is kept in the BillFooter1 column. The values bind by position, so
// their order must follow the placeholders in the statement.
void options(const QString& valuation, const QString& closing = QStringLiteral("Automatic"),
    const QString& opening = QStringLiteral("Automatic"))
{
    exec(QStringLiteral("UPDATE Options SET ItemValuationMethod = ?, ClosingStockValuation = ?, BillFooter1 = ?"),
        {valuation, closing, opening});
}

// The amount is a QVariant rather than a double so that a test can also write a Null amount.
void sundry(qint64 voucher, const char* type, const QVariant& amount)
{
    insert(QStringLiteral("BillSundryTransaction"), {{QStringLiteral("VoucherID"), voucher},
                                                       {QStringLiteral("BillSundryType"), QString::fromLatin1(type)},
                                                       {QStringLiteral("Amount"), amount}});
}
} // namespace

class tst_Stock : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each data row as well as each plain test, so no row
    // sees records or options left by another.
    void init() { m_company = std::make_unique<testing::TempCompany>(); }
    void cleanup() { m_company.reset(); }

    void stock_data();
    void stock();
    void valuationPrice_data();
    void valuationPrice();
    void closingStockValue();
    void openingStockValue_data();
    void openingStockValue();
    void closingStockAtCost();
    void billSundryNet_data();
    void billSundryNet();
    void missingItemIsEmptyWithTheBox();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_Stock::stock_data()
{
    QTest::addColumn<QVariant>("opening");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QDate>("asOn");
    QTest::addColumn<Figure>("expected");

    const QString mixed = QStringLiteral(
        "Purchase:5:500:2024-04-01;Purchase:7:700:2024-04-02;Sale:4:600:2024-04-03;"
        "Purchase Return:2:200:2024-04-04;Salesman Bill:100:0:2024-04-04");
    // 10 + 5 + 7 - 4 - 2 = 16. The 100 on the Salesman Bill line must not move the stock in either
    // direction.
    QTest::newRow("in and out movements") << QVariant(10.0) << mixed << QDate() << Figure(16);
    QTest::newRow("no lines: the opening stock") << QVariant(10.0) << "" << QDate() << Figure(10);
    // Seven inward types bring in 1 each. Six outward types take out 7, as Consumption has
    // quantity 2 to even the sides. Dropping any single type would move the result off 0.
    QTest::newRow("every inward and outward type")
        << QVariant(0.0)
        << "Production:1:0:2024-04-01;Milling Prod:1:0:2024-04-01;Unassemble Prod:1:0:2024-04-01;"
           "Items Received:1:0:2024-04-01;Items Receive:1:0:2024-04-01;Party Prod:1:0:2024-04-01;"
           "Sale Return:1:0:2024-04-01;Consumption:2:0:2024-04-01;Milling Cons:1:0:2024-04-01;"
           "Unassemble Cons:1:0:2024-04-01;Items Issued:1:0:2024-04-01;Items Issue:1:0:2024-04-01;"
           "Party Cons:1:0:2024-04-01"
        << QDate() << Figure(0);
    // 1 + 5 = 6: the limit date is inclusive, and the purchase of 3 on the next day is left out.
    QTest::newRow("a purchase on the date counts")
        << QVariant(1.0) << "Purchase:5:500:2024-04-10;Purchase:3:300:2024-04-11" << date("2024-04-10") << Figure(6);
    QTest::newRow("Null opening stock is Null") << QVariant() << "Purchase:5:500:2024-04-10" << QDate() << Figure::null();
}

void tst_Stock::stock()
{
    QFETCH(QVariant, opening);
    // This local hides the helper of the same name, so the call below needs the :: prefix to reach
    // the function.
    QFETCH(QString, lines);
    QFETCH(QDate, asOn);
    QFETCH(Figure, expected);
    item(kItem, {{QStringLiteral("OpStock"), opening}});
    ::lines(lines);
    // An invalid QDate in the data row selects the undated function, so one table covers both
    // entry points.
    QCOMPARE(asOn.isValid() ? GetItemStockAsOn(kItem, asOn) : GetItemStock(kItem), expected);
}

void tst_Stock::valuationPrice_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<Figure>("expected");

    // The last line gives its rate as a fifth field, since its quantity of 0 would otherwise store
    // a price of 0.
    const QString average = QStringLiteral(
        "Purchase:10:1000:2024-04-01;Purchase:5:600:2024-04-02;Sale:4:600:2024-04-03;Purchase:0:0:2024-04-04:50");
    QTest::newRow("average of the rates, every line counted") << "Average" << average << true << Figure(92.5);
    QTest::newRow("average without a date") << "Average" << average << false << Figure(92.5);
    QTest::newRow("average, rounded half to even")
        << "Average" << "Purchase:1:0.12:2024-04-01:0.125" << true << Figure(0.12);
    QTest::newRow("average of rate-0 lines is 0") << "Average" << "Purchase:3:0:2024-04-01:0" << true << Figure(0);
    // Stock 12: purchases 8 (oldest), 5, 10 (newest) and a sale of 11.
    const QString fifo = QStringLiteral(
        "Purchase:8:720:2024-04-01;Purchase:5:500:2024-04-02;Purchase:10:1100:2024-04-03;Sale:11:1500:2024-04-04");
    // The newest purchase covers 10 of the 12 in stock and the one before it covers the rest.
    // Their rates, 110 and 100, are averaged without weighting by quantity: (110 + 100) / 2 = 105.
    // Weighting would give about 108.33.
    QTest::newRow("FIFO: the newest purchases covering the stock") << "FIFO" << fifo << true << Figure(105);
    QTest::newRow("FIFO without purchases: own rate") << "FIFO" << "Sale:1:10:2024-04-01" << true << Figure(33);
    // 4 + 2 - 6 leaves stock 0, so there is nothing to cover and the rate is that of the last
    // purchase, 260 / 2 = 130.
    QTest::newRow("FIFO with no stock: the newest purchase rate")
        << "FIFO" << "Purchase:4:400:2024-04-01;Purchase:2:260:2024-04-02;Sale:6:900:2024-04-03" << true << Figure(130);
    // Empty here is not the same as the Null expected for the SalePrice row: empty means no price
    // was produced, Null that the stored column was Null.
    QTest::newRow("FIFO has no undated price") << "FIFO" << fifo << false << Figure::empty();
    QTest::newRow("purchase price as stored") << "PurchasePrice" << "" << true << Figure(45.678);
    QTest::newRow("own rate") << "SelfVal" << "" << false << Figure(33);
    QTest::newRow("MRP") << "MRP" << "" << true << Figure(99);
    QTest::newRow("a Null price column stays Null") << "SalePrice" << "" << true << Figure::null();
    QTest::newRow("the receipt flag selects no method") << "Y" << average << true << Figure::empty();
    QTest::newRow("lower case selects no method") << "average" << average << true << Figure::empty();
}

void tst_Stock::valuationPrice()
{
    QFETCH(QString, method);
    QFETCH(QString, lines);
    QFETCH(bool, dated);
    QFETCH(Figure, expected);
    // The four price columns hold distinct values, so a method that read the wrong column would
    // fail its row.
    item(kItem, {{QStringLiteral("SelfVal"), 33.0}, {QStringLiteral("PurchasePrice"), 45.678},
                    {QStringLiteral("MRP"), 99.0}, {QStringLiteral("SalePrice"), QVariant()}});
    ::lines(lines);
    options(method);
    // Even the empty and Null results must come back without a message box.
    testing::MessageRecorder boxes;
    QCOMPARE(dated ? GetItemValuationPriceAsOn(kItem, date("2024-12-31")) : GetItemValuationPrice(kItem), expected);
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_Stock::closingStockValue()
{
    item(1, {{QStringLiteral("OpStock"), 4.0}, {QStringLiteral("PurchasePrice"), 10.0}});
    item(2, {{QStringLiteral("OpStock"), 3.0}, {QStringLiteral("PurchasePrice"), 2.5}});
    // Only the first purchase falls on or before 2025-03-31, so item 1 has 4 + 6 = 10 in stock,
    // worth 100. Item 2 adds 3 * 2.5 = 7.5.
    lines(QStringLiteral("Purchase:6:60:2024-05-01;Purchase:100:1000:2025-04-02"), 1);
    exec(QStringLiteral("UPDATE ClosingStock SET ClosingStockValue = 1234.5 WHERE Month = 3"));

    options(QStringLiteral("PurchasePrice"), QStringLiteral("Automatic"));
    QCOMPARE(GetClosingStockValueAsOn(date("2025-03-31")), Figure(10 * 10 + 3 * 2.5));
    options(QStringLiteral("PurchasePrice"), QStringLiteral("Manual"));
    QCOMPARE(GetClosingStockValueAsOn(date("2025-03-15")), Figure(1234.5));
    QCOMPARE(GetClosingStockValueAsOn(date("2019-03-01")), Figure(1234.5)); // the year plays no part
    // The setting is matched by case: "manual" selects neither way of valuing and the result is
    // empty, not 0.
    options(QStringLiteral("PurchasePrice"), QStringLiteral("manual"));
    QVERIFY(GetClosingStockValueAsOn(date("2025-03-15")).isEmpty());
    // A price method that selects nothing values every item at 0.
    options(QStringLiteral("Y"), QStringLiteral("Automatic"));
    QCOMPARE(GetClosingStockValueAsOn(date("2025-03-31")), Figure(0));
    // A Null price cannot be totalled: the box, and the figure is empty.
    options(QStringLiteral("SalePrice"), QStringLiteral("Automatic"));
    // The recorder is created only now, so the count of 1 belongs to the call that follows.
    testing::MessageRecorder boxes;
    QVERIFY(GetClosingStockValueAsOn(date("2025-03-31")).isEmpty());
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : 94\r")));
}

void tst_Stock::openingStockValue_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<Figure>("expected");
    QTest::newRow("automatic: the items' opening values") << "Automatic" << Figure(150);
    QTest::newRow("manual: net debit of the stock accounts") << "Manual" << Figure(4000);
    QTest::newRow("empty setting gives 0") << "" << Figure(0);
}

void tst_Stock::openingStockValue()
{
    QFETCH(QString, setting);
    QFETCH(Figure, expected);
    // The items add up to 150 and the accounts to 4000, so each setting shows which source it
    // used.
    item(1, {{QStringLiteral("OPStockValue"), 100.0}});
    item(2, {{QStringLiteral("OPStockValue"), 50.0}});
    account(300, 15, 5000.0, QStringLiteral("D"));
    group(150, 15); // a sub-group of stock-in-hand counts too
    // This credit is subtracted from the debit of 5000, giving 4000. The 777 below carries a
    // lower-case "d" and counts on neither side.
    account(301, 150, 1000.0, QStringLiteral("C"));
    account(302, 15, 777.0, QStringLiteral("d")); // neither side
    testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::LineAmount, 302)},
        QStringLiteral("an opening balance of neither side, which the opening stock value leaves out"));
    options(QStringLiteral("Average"), QStringLiteral("Automatic"), setting);
    QCOMPARE(GetOpeningStockValue(), expected);
}

void tst_Stock::closingStockAtCost()
{
    // Account 2 supplies the 400 in both totals: a 500 debit opening less the 100 credited on
    // 2024-06-01. The matching debit to account 14 balances the journal.
    exec(QStringLiteral("UPDATE Account SET OpBal = 500, DC = 'D' WHERE AccountID = 2"));
    voucher(1, QStringLiteral("Journal"), "2024-06-01");
    tran(1, "2024-06-01", 2, "C", 100.0);
    tran(1, "2024-06-01", 14, "D", 100.0);
    item(1, {{QStringLiteral("OpStock"), 2.0}, {QStringLiteral("SelfVal"), 40.0}});
    item(2, {{QStringLiteral("OpStock"), 1.0}, {QStringLiteral("SelfVal"), 7.5}});
    lines(QStringLiteral("Purchase:3:0:2024-07-01"), 2);
    // Item 1 is worth 2 * 40 = 80 and item 2 only 1 * 7.5, as its purchase is a day later. On
    // 2024-07-01 item 2 has 4 in stock, worth 30.
    QCOMPARE(GetClosingStockAtCost(date("2024-06-30")), Figure(400 + 80 + 7.5));
    QCOMPARE(GetClosingStockAtCost(date("2024-07-01")), Figure(400 + 80 + 30));
    // One Null cost makes the whole figure Null; the item is not skipped or counted as 0.
    exec(QStringLiteral("UPDATE Items SET SelfVal = NULL WHERE ItemId = 2"));
    QCOMPARE(GetClosingStockAtCost(date("2024-07-01")), Figure::null());
}

void tst_Stock::billSundryNet_data()
{
    // Each list is flat and holds pairs of type and amount, so its length must be even.
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<Figure>("expected");
    QTest::newRow("charges less deductions") << QVariantList{"+", 100.0, "+", 50.0, "-", 30.0} << Figure(120);
    QTest::newRow("deductions only") << QVariantList{"-", 30.0} << Figure(-30);
    QTest::newRow("no sundry line") << QVariantList{} << Figure(0);
    QTest::newRow("Null charges stay Null") << QVariantList{"+", QVariant(), "-", 5.0} << Figure::null();
}

void tst_Stock::billSundryNet()
{
    QFETCH(QVariantList, rows);
    QFETCH(Figure, expected);
    // The temporary byte array behind constData() lives until the end of the full statement, and
    // sundry() has copied the text into a QString by then.
    for (int i = 0; i < rows.size(); i += 2)
        sundry(40, rows[i].toString().toLatin1().constData(), rows[i + 1]);
    sundry(41, "+", 1000.0); // another bill
    QCOMPARE(GetBillSundryNet(40), expected);
}

void tst_Stock::missingItemIsEmptyWithTheBox()
{
    options(QStringLiteral("SelfVal"));
    testing::MessageRecorder boxes;
    QVERIFY(GetItemStock(99).isEmpty());
    QVERIFY(GetItemValuationPrice(99).isEmpty());
    // The two lookups of an item that was never inserted must leave two boxes in total, besides
    // returning empty figures.
    QCOMPARE(boxes.shown().size(), 2);
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : 3021\r")));
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration, for the Q_OBJECT code to be built.
QTEST_MAIN(tst_Stock)
#include "tst_stock.moc"
