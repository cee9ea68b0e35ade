// The 'Automatic' closing stock value against the sum of the items' own
// figures (stock as on the date times the valuation price as on the date, in
// ItemId order, the sum rounded to paise): every valuation method, dates before, inside and after the
// lines, items without lines, returns, two lines of one voucher, lines of an
// item that is not in the list, and lines whose Null values make an item's own
// figure show its box (the same boxes must show).

#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "data/Stock.h"
#include "platform/Amounts.h"

#include <QtTest>
#include <memory>

using namespace fixture;

namespace {

void item(qint64 id, const QVariant& opStock, double selfVal, const QVariant& minimumSale = 1.0)
{
    insert(QStringLiteral("Items"),
        {{QStringLiteral("ItemId"), id}, {QStringLiteral("ItemName"), QStringLiteral("Item %1").arg(id)},
            {QStringLiteral("OpStock"), opStock}, {QStringLiteral("SelfVal"), selfVal},
            {QStringLiteral("PurchasePrice"), selfVal * 0.9}, {QStringLiteral("SalePrice"), selfVal * 1.3},
            {QStringLiteral("MRP"), selfVal * 1.5}, {QStringLiteral("MinimumSale"), minimumSale}});
}

void line(qint64 voucher, qint64 itemId, const char* type, const char* isoDate, const QVariant& qty,
    const QVariant& price, const QVariant& subtotal)
{
    insert(QStringLiteral("[Transaction]"),
        {{QStringLiteral("VoucherID"), voucher}, {QStringLiteral("ItemId"), itemId},
            {QStringLiteral("TransactionType"), QString::fromLatin1(type)}, {QStringLiteral("Date"), d(isoDate)},
            {QStringLiteral("Qty"), qty}, {QStringLiteral("Price"), price}, {QStringLiteral("Subtotal"), subtotal}});
}

void fillBook()
{
    item(1, 10.0, 40.0);
    item(2, 5.0, 12.0); // no lines
    item(3, 0.0, 7.25);
    item(4, 2.5, 9.0); // sales and returns only
    line(1, 1, "Purchase", "2024-04-05", 12.0, 33.33, 399.96);
    line(2, 1, "Purchase", "2024-05-10", 7.5, 35.1, 263.25);
    line(3, 1, "Sale", "2024-06-01", 9.0, 50.0, 450.0);
    line(4, 1, "Purchase Return", "2024-07-15", 1.5, 35.1, 52.65);
    line(5, 1, "Sale Return", "2024-08-20", 2.0, 50.0, 100.0);
    line(6, 1, "Salesman Bill", "2024-09-01", 100.0, 1.0, 100.0);
    line(7, 1, "Purchase", "2024-10-02", 20.0, 36.7, 734.0);
    line(8, 1, "Purchase", "2024-11-11", 0.0, 40.0, 0.0);
    line(9, 1, "Sale", "2025-01-10", 25.3, 52.0, 1315.6);
    // Two lines of one purchase bill.
    line(10, 3, "Purchase", "2024-04-20", 6.0, 7.0, 42.0);
    line(10, 3, "Purchase", "2024-04-20", 4.0, 7.5, 30.0);
    line(11, 3, "Production", "2024-09-15", 3.0, 0.0, 0.0);
    line(12, 3, "Sale", "2024-12-01", 8.0, 9.0, 72.0);
    line(13, 3, "Consumption", "2024-12-05", 1.0, 0.0, 0.0);
    line(14, 4, "Sale", "2024-05-05", 1.0, 12.0, 12.0);
    line(15, 4, "Sale Return", "2024-06-06", 0.5, 12.0, 6.0);
    line(16, 99, "Purchase", "2024-05-05", 5.0, 10.0, 50.0); // no such item
}

void valuation(const QVariant& method)
{
    exec(QStringLiteral("UPDATE Options SET ItemValuationMethod = ?, ClosingStockValuation = 'Automatic'"), {method});
}

// The value as the items' own figures give it, with the boxes they show: a
// Null total shows one more box and the value is empty.
struct ItemByItem {
    Figure value;
    QStringList boxes;
};

ItemByItem itemByItem(const QDate& date)
{
    testing::MessageRecorder recorder;
    Figure total;
    for (const QVariant& id : QVariantList{1, 2, 3, 4, 5, 6})
        if (db::scalar(db::CompanyDatabase, QStringLiteral("SELECT ItemId FROM Items WHERE ItemId = ?"), {id}).isValid())
            total += GetItemStockAsOn(id.toLongLong(), date) * GetItemValuationPriceAsOn(id.toLongLong(), date);
    // The sum is rounded to paise once.
    ItemByItem r{total.isNull() ? Figure::empty() : Figure(amounts::Rounded(total.value())), {}};
    for (const msg::Shown& s : recorder.shown())
        r.boxes << s.text;
    if (total.isNull())
        r.boxes << QStringLiteral("Error No. : 94");
    return r;
}

void compareWithItemByItem(const QDate& date)
{
    const ItemByItem expected = itemByItem(date);
    testing::MessageRecorder recorder;
    const Figure got = GetClosingStockValueAsOn(date);
    QStringList boxes;
    for (const msg::Shown& s : recorder.shown())
        boxes << s.text;
    QVERIFY2(got == expected.value, qPrintable(got.toString() + QStringLiteral(" vs ") + expected.value.toString()));
    // The same additions in the same order, rounded once: equal to the last bit.
    QVERIFY2(got.value() == expected.value.value(),
        qPrintable(QString::number(got.value(), 'g', 17) + QStringLiteral(" vs ")
            + QString::number(expected.value.value(), 'g', 17)));
    QCOMPARE(boxes.size(), expected.boxes.size());
    for (int i = 0; i < boxes.size(); ++i)
        QVERIFY2(boxes[i].startsWith(expected.boxes[i]), qPrintable(boxes[i]));
}

const QList<QDate> kDates{QDate(2024, 3, 1), QDate(2024, 9, 30), QDate(2024, 12, 1), QDate(2025, 12, 31)};
const QVariantList kMethods{QStringLiteral("Average"), QStringLiteral("FIFO"), QStringLiteral("SelfVal"),
    QStringLiteral("PurchasePrice"), QStringLiteral("SalePrice"), QStringLiteral("MRP"), QStringLiteral("MinimumSale"),
    QVariant(), QStringLiteral("N")};

} // namespace

class tst_ClosingStockValue : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        fillBook();
    }
    void cleanup() { m_company.reset(); }

    void equalsItemByItem_data();
    void equalsItemByItem();
    void failingItemsShowTheirBoxes_data();
    void failingItemsShowTheirBoxes();
    void keptWithinOneBuild_data();
    void keptWithinOneBuild();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_ClosingStockValue::equalsItemByItem_data()
{
    QTest::addColumn<QVariant>("method");
    QTest::addColumn<bool>("nullMinimumSale");
    QTest::addColumn<bool>("otherKinds");
    for (const QVariant& method : kMethods)
        QTest::addRow("%s", method.isNull() ? "Null" : qPrintable(method.toString())) << method << false << false;
    QTest::newRow("a Null price column: the box") << QVariant(QStringLiteral("MinimumSale")) << true << false;
    // Values an older file or another tool may hold in other kinds: a
    // movement type stored as bytes, a quantity and a date that are texts
    // but no number or date.
    for (const char* method : {"Average", "FIFO", "SelfVal"})
        QTest::addRow("values of other kinds, %s", method) << QVariant(QString::fromLatin1(method)) << false << true;
}

void tst_ClosingStockValue::equalsItemByItem()
{
    QFETCH(QVariant, method);
    QFETCH(bool, nullMinimumSale);
    QFETCH(bool, otherKinds);
    valuation(method);
    if (nullMinimumSale)
        exec(QStringLiteral("UPDATE Items SET MinimumSale = NULL WHERE ItemId = 3"));
    if (otherKinds) {
        line(30, 3, "Purchase", "2024-05-01", 2.0, 7.0, 14.0);
        exec(QStringLiteral("UPDATE [Transaction] SET TransactionType = CAST(TransactionType AS BLOB) WHERE VoucherID = 30"));
        line(31, 1, "Purchase", "2024-05-02", QStringLiteral("two"), 30.0, 60.0);
        line(32, 4, "Sale", "2024-05-03", 1.0, 12.0, 12.0);
        exec(QStringLiteral("UPDATE [Transaction] SET Date = '2024/05/03' WHERE VoucherID = 32"));
    }
    for (const QDate& date : kDates)
        compareWithItemByItem(date);
}

void tst_ClosingStockValue::failingItemsShowTheirBoxes_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QVariant>("method");
    const QStringList faults{QStringLiteral("Null price"), QStringLiteral("Null subtotal"),
        QStringLiteral("Null quantities"), QStringLiteral("Null opening stock")};
    for (const QString& fault : faults)
        for (const char* method : {"Average", "FIFO", "SelfVal"})
            QTest::addRow("%s, %s", qPrintable(fault), method) << fault << QVariant(QString::fromLatin1(method));
}

void tst_ClosingStockValue::failingItemsShowTheirBoxes()
{
    QFETCH(QString, fault);
    QFETCH(QVariant, method);
    valuation(method);
    if (fault == QLatin1String("Null price")) {
        line(20, 1, "Purchase", "2024-06-10", 3.0, QVariant(), 90.0);
    } else if (fault == QLatin1String("Null subtotal")) {
        line(21, 4, "Sale", "2024-06-10", 2.0, 12.0, QVariant());
    } else if (fault == QLatin1String("Null quantities")) {
        // Every inward line of item 5 lacks its quantity: its stock fails.
        item(5, 1.0, 5.0);
        line(22, 5, "Purchase", "2024-04-02", QVariant(), 5.0, 5.0);
        line(23, 5, "Sale", "2024-04-03", 1.0, 6.0, 6.0);
    } else {
        item(6, QVariant(), 3.0);
    }
    for (const QDate& date : {kDates[1], kDates[3]})
        compareWithItemByItem(date);
}

void tst_ClosingStockValue::keptWithinOneBuild_data()
{
    QTest::addColumn<bool>("failingItem");
    QTest::newRow("every item read at once: kept") << false;
    QTest::newRow("an item showing its box: worked out again") << true;
}

// Within a build the value of a date is read once; a value that showed a box
// is never kept, and the build's end forgets what it kept.
void tst_ClosingStockValue::keptWithinOneBuild()
{
    QFETCH(bool, failingItem);
    valuation(QStringLiteral("Average"));
    if (failingItem)
        line(20, 1, "Purchase", "2024-06-10", 3.0, QVariant(), 90.0);
    const QDate date = kDates[1];
    testing::MessageRecorder recorder;
    const Figure before = GetClosingStockValueAsOn(date);
    Figure within;
    int boxes = 0;
    {
        const ClosingStockScope build;
        const qsizetype shown = recorder.shown().size();
        QCOMPARE(GetClosingStockValueAsOn(date), before);
        exec(QStringLiteral("UPDATE Items SET OpStock = OpStock + 100 WHERE ItemId = 1"));
        within = GetClosingStockValueAsOn(date);
        boxes = int(recorder.shown().size() - shown);
    }
    if (failingItem) {
        QCOMPARE(boxes, 2); // one per call: nothing kept
    } else {
        QCOMPARE(boxes, 0);
        QCOMPARE(within, before);
    }
    if (!failingItem)
        QVERIFY(GetClosingStockValueAsOn(date) != before);
}

QTEST_MAIN(tst_ClosingStockValue)
#include "tst_closingstockvalue.moc"
