// The daily cash book: the two-sided page of a day, cash and other amounts,
// the longer side running on alone, bill and item texts, and its printout.
#include "common/TestSupport.h"
#include "data/FigureSupport.h"
#include "reports/accounts/CashBookFixtures.h"

#include "reports/ReportLibrary.h"
#include "reports/accounts/DailyCashBook.h"

#include <QtTest>
#include <algorithm>
#include <memory>

using namespace cashfix;
using namespace accountreports;

namespace {
// Columns 1 to 9 of a row.
QStringList visible(const QStringList& row)
{
    return row.mid(DcRName, DcPAmount - DcRName + 1);
}

// Books of one day: cash 500.00 Dr. before it.
void freshDay()
{
    exec(QStringLiteral("DELETE FROM Tran"));
    exec(QStringLiteral("DELETE FROM Voucher"));
    exec(QStringLiteral("UPDATE Account SET OpBal = 500, DC = 'D' WHERE AccountID = 1"));
}

// What report 93 draws from the work table: each page's items, their kind,
// place and text.
QList<QStringList> drawnPages()
{
    const report::Document document = printing::buildReport({93, {}, {}});
    QList<QStringList> pages;
    for (const report::Page& page : document.pages) {
        QStringList items;
        for (const report::DrawItem& item : page.items) {
            const QRectF r = item.rect;
            items << QStringLiteral("%1 %2,%3,%4,%5 %6")
                         .arg(int(item.kind))
                         .arg(r.x())
                         .arg(r.y())
                         .arg(r.width())
                         .arg(r.height())
                         .arg(item.text);
        }
        pages << items;
    }
    return pages;
}

const QString k12 = QString(12, '-');
const QString k9 = QString(9, '=');
const QString k18 = QString(18, '=');
} // namespace

class TestDailyCashBook : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        books();
    }
    void cleanup() { m_company.reset(); }

    void workedPage();
    void longerSideRunsOn_data();
    void longerSideRunsOn();
    void partlyCashVouchers_data();
    void partlyCashVouchers();
    void pagesOnlyForDaysWithLines();
    void billAndItemTexts();
    void wholeBooksReadInStoredOrder_data();
    void wholeBooksReadInStoredOrder();
    void manyPagesAsDayByDay_data();
    void manyPagesAsDayByDay();
    void printOptions_data();
    void printOptions();
    void totalsInWholePaiseAtLargeAmounts_data();
    void totalsInWholePaiseAtLargeAmounts();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void TestDailyCashBook::workedPage()
{
    freshDay();
    simpleVoucher(1, "2024-05-10", QStringLiteral("Receipt"), Cash, kCash, Asha, kAsha, 200);
    simpleVoucher(2, "2024-05-10", QStringLiteral("Payment"), Bala, kBala, Cash, kCash, 50);
    simpleVoucher(3, "2024-05-10", QStringLiteral("Journal"), Chand, kChand, Purchases, kPurchases, 30);
    const Rows rows = BuildDailyCashBook(date("2024-05-10"), date("2024-05-10")).toRows();
    const QString day = QStringLiteral("Date:  10-05-2024");
    const QList<QStringList> expected = {
        {day, "", "", "", "|", day, "", "", ""},
        {"", "", "", "", "|", "", "", "", ""},
        {"Opening Balance", "", "500.00", "", "|", "", "", "", ""},
        {kAsha, "Rcpt", "200.00", "", "|", kBala, "Pmnt", "50.00", ""},
        {kPurchases, "Jrnl", "", "30.00", "|", kChand, "Jrnl", "", "30.00"},
        {"", "", "", "", "|", "", "", "", ""},
        {"", "", k12, k12, "|", "", "", k12, k12},
        {"", "Total:", "700.00", "30.00", "|", "", "Total:", "50.00", "30.00"},
        {"", "", "", "", "|", "Closing Balance", "", "650.00", ""},
        {"", "", k12, k12, "|", "", "", k12, k12},
        {"", "Grand Total", "700.00", "30.00", "|", "", "Grand Total", "700.00", "30.00"},
        {k18, k9, k9, k9, "|", k18, k9, k9, k9},
        {"", "", "", "", "", "", "", "", ""},
    };
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(visible(rows[i]), expected[i]);
        QCOMPARE(rows[i][DcKey], QString());
    }
}

void TestDailyCashBook::longerSideRunsOn_data()
{
    QTest::addColumn<int>("receipts");
    QTest::addColumn<int>("payments");
    QTest::newRow("three receipts, one payment") << 3 << 1;
    QTest::newRow("one receipt, three payments") << 1 << 3;
    QTest::newRow("payments only") << 0 << 2;
}

void TestDailyCashBook::longerSideRunsOn()
{
    QFETCH(int, receipts);
    QFETCH(int, payments);
    freshDay();
    qint64 id = 1;
    for (int i = 0; i < receipts; ++i, ++id)
        simpleVoucher(id, "2024-05-11", QStringLiteral("Receipt"), Cash, kCash, Asha, kAsha, 10 + i);
    for (int i = 0; i < payments; ++i, ++id)
        simpleVoucher(id, "2024-05-11", QStringLiteral("Payment"), Bala, kBala, Cash, kCash, 1 + i);
    const Rows rows = BuildDailyCashBook(date("2024-05-11"), date("2024-05-11")).toRows();
    // Entry rows from the fourth row on, as many as the longer side has lines.
    const int entries = qMax(receipts, payments);
    for (int i = 0; i < entries; ++i) {
        const QStringList& r = rows[3 + i];
        QCOMPARE(r[DcRCash], i < receipts ? QString::number(10 + i) + ".00" : QString());
        QCOMPARE(r[DcRName], i < receipts ? kAsha : QString());
        QCOMPARE(r[DcPCash], i < payments ? QString::number(1 + i) + ".00" : QString());
        QCOMPARE(r[DcPName], i < payments ? kBala : QString());
    }
    QCOMPARE(visible(rows[3 + entries]), (QStringList{"", "", "", "", "|", "", "", "", ""}));
    // The grand totals of both cash columns agree.
    const QStringList& grand = rows[rows.size() - 3];
    QCOMPARE(grand[DcRType], QStringLiteral("Grand Total"));
    QCOMPARE(grand[DcRCash], grand[DcPCash]);
}

using LineSpec = QList<QVariantList>; // account, "D"/"C", amount

// A voucher with cash on one side and other lines beside it: each line of
// the other side shows as cash only what of the voucher's cash the lines
// before it left, the rest as an amount; the cash columns balance.
void TestDailyCashBook::partlyCashVouchers_data()
{
    QTest::addColumn<LineSpec>("lines");
    QTest::addColumn<QStringList>("names");   // the other side's rows, by name
    QTest::addColumn<QStringList>("cash");    // their cash cells
    QTest::addColumn<QStringList>("amounts"); // their amount cells
    QTest::addColumn<bool>("receiptSide");
    QTest::newRow("a debit paid partly in cash, partly on credit")
        << LineSpec{{qint64(Asha), "D", 618750.0}, {qint64(Cash), "C", 412500.0}, {qint64(Purchases), "C", 206250.0}}
        << QStringList{kAsha} << QStringList{"412,500.00"} << QStringList{"206,250.00"} << false;
    QTest::newRow("a receipt partly in cash, partly into the bank")
        << LineSpec{{qint64(Cash), "D", 300.0}, {qint64(Bank), "D", 200.0}, {qint64(Asha), "C", 500.0}}
        << QStringList{kAsha} << QStringList{"300.00"} << QStringList{"200.00"} << true;
    QTest::newRow("one cash line shared by two payees in turn")
        << LineSpec{{qint64(Asha), "D", 80.0}, {qint64(Bala), "D", 70.0}, {qint64(Cash), "C", 100.0},
               {qint64(Bank), "C", 50.0}}
        << QStringList{kAsha, kBala} << QStringList{"80.00", "20.00"} << QStringList{"", "50.00"} << false;
    QTest::newRow("two cash lines inexact in binary, one line whole in cash")
        << LineSpec{{qint64(Cash), "D", 1234.10}, {qint64(Cash), "D", 2345.20}, {qint64(Asha), "C", 3579.30}}
        << QStringList{kAsha} << QStringList{"3,579.30"} << QStringList{""} << true;
}

void TestDailyCashBook::partlyCashVouchers()
{
    QFETCH(LineSpec, lines);
    QFETCH(QStringList, names);
    QFETCH(QStringList, cash);
    QFETCH(QStringList, amounts);
    QFETCH(bool, receiptSide);
    freshDay();
    const QHash<qint64, QString> accountNames{{Cash, kCash}, {Bank, kBank}, {Asha, kAsha}, {Bala, kBala},
        {Chand, kChand}, {Purchases, kPurchases}};
    voucher(1, QStringLiteral("Journal"), "2024-05-12");
    for (const QVariantList& l : lines)
        line(1, "2024-05-12", QStringLiteral("Journal"), l[0].toLongLong(), accountNames.value(l[0].toLongLong()),
            l[1].toByteArray().constData(), l[2]);
    const Rows rows = BuildDailyCashBook(date("2024-05-12"), date("2024-05-12")).toRows();
    const int nameCell = receiptSide ? DcRName : DcPName;
    const int cashCell = receiptSide ? DcRCash : DcPCash;
    const int amountCell = receiptSide ? DcRAmount : DcPAmount;
    for (int i = 0; i < names.size(); ++i) {
        const auto row = std::find_if(
            rows.cbegin(), rows.cend(), [&](const QStringList& r) { return r[nameCell] == names[i]; });
        QVERIFY2(row != rows.cend(), qPrintable(names[i]));
        QCOMPARE((*row)[cashCell], cash[i]);
        QCOMPARE((*row)[amountCell], amounts[i]);
    }
    // The cash columns balance: the opening and what came in in cash against
    // what went out in cash and the closing.
    const QStringList& grand = rows[rows.size() - 3];
    QCOMPARE(grand[DcRType], QStringLiteral("Grand Total"));
    QCOMPARE(grand[DcRCash], grand[DcPCash]);
}

void TestDailyCashBook::pagesOnlyForDaysWithLines()
{
    const Rows rows = BuildDailyCashBook(date("2024-04-01"), date("2024-04-30")).toRows();
    QStringList days;
    for (const QStringList& r : rows)
        if (r[DcRName].startsWith("Date:  "))
            days << r[DcRName].mid(7);
    // The 5th has only bank and cash lines: a page with the contra on its receipt side.
    QCOMPARE(days, (QStringList{"01-04-2024", "02-04-2024", "03-04-2024", "04-04-2024", "05-04-2024", "07-04-2024"}));
    QCOMPARE(rows.last(), QStringList(DcCellCount));
    QVERIFY(BuildDailyCashBook(date("2024-04-30"), date("2024-04-01")).isEmpty());
}

void TestDailyCashBook::billAndItemTexts()
{
    const Rows rows = BuildDailyCashBook(date("2024-04-04"), date("2024-04-04")).toRows();
    // Opening 2320.00; the installment receipt (no type code) in cash; the purchase on credit.
    QCOMPARE(visible(rows[2]).mid(0, 3), (QStringList{"Opening Balance", "", "2,320.00"}));
    QCOMPARE(visible(rows[3]), (QStringList{kAsha, "", "250.00", "", "|", kPurchases, "Prch", "", "500.00"}));
    QCOMPARE(visible(rows[4]), (QStringList{kChand, "Prch", "", "500.00", "|", "", "", "", ""}));
    QCOMPARE(rows[4][DcRItems], QStringLiteral("Bolt\rNut\r"));
    QCOMPARE(rows[4][DcRDetails], QStringLiteral("(2 Nos x 100 = 200)\r(3 Kg x 100 = 300)\r"));
    QCOMPARE(rows[4][DcRBill], QStringLiteral(" [Bill No.: P-9 Dt. 03-04-2024]"));
    // The purchase's debit line carries no items and no bill text.
    QCOMPARE(rows[3].mid(DcPItems, 3), QStringList(3));
    QCOMPARE(rows[3].mid(DcRItems, 3), QStringList(3));
}

// A period that spans the books is read table by table in stored order: days
// and a bill's items stored out of order still come out as the day-by-day
// reads through the indexes give them.
// Read in one pass, or in ranges of the lines over lanes (every range a line
// or two here, so that vouchers and days lie across their edges).
void TestDailyCashBook::wholeBooksReadInStoredOrder_data()
{
    QTest::addColumn<int>("lanes");
    QTest::newRow("one pass") << 0;
    QTest::newRow("over two lanes") << 2;
    QTest::newRow("over five lanes") << 5;
}

void TestDailyCashBook::wholeBooksReadInStoredOrder()
{
    QFETCH(int, lanes);
    const auto item = [](qint64 voucherId, const QString& name, double qty, double price) {
        insert(QStringLiteral("[Transaction]"),
            {{QStringLiteral("VoucherID"), voucherId}, {QStringLiteral("ItemName"), name},
                {QStringLiteral("Qty"), qty}, {QStringLiteral("UnitName"), QStringLiteral("Nos")},
                {QStringLiteral("Price"), price}, {QStringLiteral("Subtotal"), qty * price}});
    };
    // A payment of 05-04 under a far higher key, stored before the rest:
    // the keys read fall after it.
    simpleVoucher(90, "2024-04-05", QStringLiteral("Payment"), Bala, kBala, Cash, kCash, 12.34);
    // A second purchase on 07-04, its bill date stored as typed; its items
    // stored between those of the first purchase, which gets one more.
    voucher(11, QStringLiteral("Purchase"), "2024-04-07",
        {{QStringLiteral("VchNo"), 13}, {QStringLiteral("PurchaseBillNo"), QStringLiteral("Q-1")},
            {QStringLiteral("PurchaseBillDate"), QStringLiteral("06-04-2024")}});
    line(11, "2024-04-07", QStringLiteral("Purchase"), Purchases, kPurchases, "D", 309.12);
    line(11, "2024-04-07", QStringLiteral("Purchase"), Chand, kChand, "C", 309.12);
    item(11, QStringLiteral("Axe"), 1, 309.12);
    item(7, QStringLiteral("Washer"), 4, 0.5);
    // A receipt of 06-04 stored last, after the lines of 07-04.
    simpleVoucher(12, "2024-04-06", QStringLiteral("Receipt"), Cash, kCash, Bala, kBala, 1028.18);

    QVERIFY(figures::readsWholeTran(date("2024-04-01"), date("2024-04-07")));
    const Rows whole = BuildDailyCashBook(date("2024-04-01"), date("2024-04-07"), lanes).toRows();
    Rows byDay;
    for (QDate day = date("2024-04-01"); day <= date("2024-04-07"); day = day.addDays(1)) {
        Rows page = BuildDailyCashBook(day, day).toRows();
        if (!page.isEmpty() && !byDay.isEmpty())
            byDay.last()[DcBar] = QStringLiteral("|");
        byDay += page;
    }
    QCOMPARE(whole, byDay);

    // The row of a receipt-side line by its name and amount.
    const auto rowOf = [&whole](const QString& name, int cell, const QString& amount) {
        for (const QStringList& r : whole)
            if (r[DcRName] == name && r[cell] == amount)
                return r;
        return QStringList(DcCellCount);
    };
    const QStringList first = rowOf(kChand, DcRAmount, QStringLiteral("500.00"));
    QCOMPARE(first[DcRItems], QStringLiteral("Bolt\rNut\rWasher\r"));
    QCOMPARE(first[DcRDetails], QStringLiteral("(2 Nos x 100 = 200)\r(3 Kg x 100 = 300)\r(4 Nos x 0.5 = 2)\r"));
    const QStringList second = rowOf(kChand, DcRAmount, QStringLiteral("309.12"));
    QCOMPARE(second[DcRItems], QStringLiteral("Axe\r"));
    QCOMPARE(second[DcRBill], QStringLiteral(" [Bill No.: Q-1 Dt. 06-04-2024]"));
    QStringList days;
    for (const QStringList& r : whole)
        if (r[DcRName].startsWith("Date:  "))
            days << r[DcRName].mid(7);
    QCOMPARE(days,
        (QStringList{"01-04-2024", "02-04-2024", "03-04-2024", "04-04-2024", "05-04-2024", "06-04-2024", "07-04-2024"}));
    QCOMPARE(rowOf(kBala, DcRCash, QStringLiteral("1,028.18"))[DcRType], QStringLiteral("Rcpt"));
}

// A long period's pages are written in runs, several at once: every page of
// it (its carried opening, its cash shares, its rows) is the one the day's
// own book gives, whichever pages the period starts and ends with.
void TestDailyCashBook::manyPagesAsDayByDay_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("lanes");
    QTest::newRow("every day") << date("2024-04-01") << date("2024-05-20") << 0;
    QTest::newRow("every day, over three lanes") << date("2024-04-01") << date("2024-05-20") << 3;
    QTest::newRow("from a day without lines") << date("2024-04-06") << date("2024-05-20") << 0;
    QTest::newRow("from a day without lines, over two lanes") << date("2024-04-06") << date("2024-05-20") << 2;
    QTest::newRow("to the last day with lines") << date("2024-04-01") << date("2024-05-12") << 0;
}

void TestDailyCashBook::manyPagesAsDayByDay()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, lanes);
    // Thirty days of cash on from 08-04, every fourth day left without
    // lines; a payment now and then takes the cash below nil, so openings
    // are carried on either side; a journal pays partly in cash.
    qint64 id = 20;
    for (int k = 0; k < 35; ++k) {
        if (k % 4 == 3)
            continue;
        const QByteArray day = date("2024-04-08").addDays(k).toString(Qt::ISODate).toLatin1();
        simpleVoucher(id++, day.constData(), QStringLiteral("Receipt"), Cash, kCash, Asha, kAsha, 1234.10 + k);
        if (k % 5 == 0)
            simpleVoucher(id++, day.constData(), QStringLiteral("Payment"), Bala, kBala, Cash, kCash, 9000 + k);
        if (k % 7 == 1) {
            voucher(id, QStringLiteral("Journal"), day.constData());
            line(id, day.constData(), QStringLiteral("Journal"), Asha, kAsha, "D", 2345.20);
            line(id, day.constData(), QStringLiteral("Journal"), Cash, kCash, "C", 1234.10);
            line(id, day.constData(), QStringLiteral("Journal"), Purchases, kPurchases, "C", 1111.10);
            ++id;
        }
    }

    const Rows whole = BuildDailyCashBook(from, to, lanes).toRows();
    Rows byDay;
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        Rows page = BuildDailyCashBook(day, day).toRows();
        if (!page.isEmpty() && !byDay.isEmpty())
            byDay.last()[DcBar] = QStringLiteral("|");
        byDay += page;
    }
    QVERIFY(whole.size() > 300);
    QCOMPARE(whole.size(), byDay.size());
    for (qsizetype r = 0; r < whole.size(); ++r)
        QCOMPARE(whole[r], byDay[r]);
}

void TestDailyCashBook::printOptions_data()
{
    QTest::addColumn<bool>("billNo");
    QTest::addColumn<bool>("items");
    QTest::newRow("both") << true << true;
    QTest::newRow("bill only") << true << false;
    QTest::newRow("items only") << false << true;
    QTest::newRow("neither") << false << false;
}

void TestDailyCashBook::printOptions()
{
    QFETCH(bool, billNo);
    QFETCH(bool, items);
    const QDate day = date("2024-04-04");
    const LineRows rows = BuildDailyCashBook(day, day);
    QVERIFY(DailyCashBookPrint(rows, day, date("2024-04-05"), billNo, items).write());
    const auto count = [](const char* condition) {
        return db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ").arg(worktables::sqlName(printing::kDailyCashBookTable))
                + QLatin1String(condition))
            .toInt();
    };
    QCOMPARE(count("1"), rows.size());
    QCOMPARE(count("T15 = ' [Bill No.: P-9 Dt. 03-04-2024]' AND T1 = 'Chand'"), billNo ? 1 : 0);
    QCOMPARE(count("M2 = 'Bolt\rNut\r' AND M3 LIKE '(2 Nos%'"), items ? 1 : 0);
    QCOMPARE(count("T12 IS NOT NULL OR M6 IS NOT NULL OR M7 IS NOT NULL"), 0);
    // The heading and company block in every row as the layout reads it,
    // in the table's first row only.
    const report::DataSet printed = printing::readRows(db::CompanyDatabase, printing::kDailyCashBookTable);
    QCOMPARE(printed.rowCount(), rows.size());
    for (int r = 0; r < printed.rowCount(); ++r) {
        QCOMPARE(printed.value(r, QStringLiteral("T16")).toString(), QStringLiteral("DAY BOOK FROM 04-04-2024 TO 05-04-2024"));
        QCOMPARE(printed.value(r, QStringLiteral("C1")).toString(), QStringLiteral("Acme Finance"));
    }
    QCOMPARE(count("T16 = 'DAY BOOK FROM 04-04-2024 TO 05-04-2024' AND C1 = 'Acme Finance'"), 1);
    // The item lines follow straight under the bill text, or under their row
    // when the bill text is not printed.
    if (items) {
        const report::Document document = printing::buildReport({93, {}, {}});
        QVERIFY(!document.pages.isEmpty());
        const auto find = [&](const QString& start) {
            for (const report::DrawItem& item : document.pages.first().items)
                if (item.kind == report::DrawItem::Kind::Text && item.text.startsWith(start))
                    return item.rect;
            return QRectF();
        };
        const QRectF above = billNo ? find(QStringLiteral(" [Bill No.: P-9")) : find(QStringLiteral("Chand"));
        const QRectF names = find(QStringLiteral("Bolt"));
        QVERIFY(!above.isNull() && !names.isNull());
        QVERIFY2(qAbs(names.top() - above.bottom()) < 0.05,
            qPrintable(QStringLiteral("items at %1 mm, the line above ends at %2 mm").arg(names.top()).arg(above.bottom())));
    }
    QCOMPARE(count("T16 IS NULL AND C1 IS NULL"), rows.size() - 1);
    QCOMPARE(count("T5 = '|'"), rows.size() - 1);
    // Empty cells are not written, and the pages are drawn as with every
    // cell written.
    QCOMPARE(count("T1 = '' OR T2 = '' OR T3 = '' OR T4 = '' OR T5 = '' OR T6 = '' OR T7 = '' OR T8 = '' OR T9 = ''"),
        0);
    const QList<QStringList> drawn = drawnPages();
    QVERIFY(!drawn.isEmpty() && !drawn.first().isEmpty());
    {
        // Work rows are written with the work file writable, as a fill does.
        const worktables::WritingWork writing(db::CompanyDatabase);
        exec(QStringLiteral("UPDATE %1 SET T1 = IFNULL(T1, ''), T2 = IFNULL(T2, ''), T3 = IFNULL(T3, ''), "
                            "T4 = IFNULL(T4, ''), T5 = IFNULL(T5, ''), T6 = IFNULL(T6, ''), T7 = IFNULL(T7, ''), "
                            "T8 = IFNULL(T8, ''), T9 = IFNULL(T9, '')")
                 .arg(worktables::sqlName(printing::kDailyCashBookTable)));
    }
    QVERIFY(count("T3 = ''") > 0);
    QCOMPARE(drawnPages(), drawn);
}

// One day from an opening of 500.00: 20,000,000,000.00 and 3,277 lines of
// 1,234.10 on each side, as cash or as amounts. Added as binary fractions a
// column comes to ...145.69499... (shown .69); in whole paise it is .70,
// and the day's closing is the opening and the receipts in whole paise.
void TestDailyCashBook::totalsInWholePaiseAtLargeAmounts_data()
{
    QTest::addColumn<bool>("cash");
    QTest::newRow("cash columns") << true;
    QTest::newRow("amount columns") << false;
}

void TestDailyCashBook::totalsInWholePaiseAtLargeAmounts()
{
    QFETCH(bool, cash);
    freshDay();
    {
        db::Transaction t(db::CompanyDatabase);
        for (int k = 0; k < 3278; ++k) {
            const double amount = k == 0 ? 20000000000.00 : 1234.10;
            if (cash)
                simpleVoucher(1 + k, "2024-05-10", QStringLiteral("Receipt"), Cash, kCash, Asha, kAsha, amount);
            else
                simpleVoucher(1 + k, "2024-05-10", QStringLiteral("Journal"), Chand, kChand, Purchases, kPurchases,
                    amount);
        }
        t.commit();
    }
    const Rows rows = BuildDailyCashBook(date("2024-05-10"), date("2024-05-10")).toRows();
    const auto rowOf = [&rows](const QString& label) {
        for (const QStringList& r : rows)
            if (r[DcRType] == label || r[DcPName] == label)
                return r;
        return QStringList();
    };
    const QStringList total = rowOf(QStringLiteral("Total:"));
    const QStringList closing = rowOf(QStringLiteral("Closing Balance"));
    const QStringList grand = rowOf(QStringLiteral("Grand Total"));
    QVERIFY(!total.isEmpty() && !closing.isEmpty() && !grand.isEmpty());
    if (cash) {
        QCOMPARE(total[DcRCash], QStringLiteral("20,004,044,645.70"));
        QCOMPARE(closing[DcPCash], QStringLiteral("20,004,044,645.70"));
        QCOMPARE(grand[DcPCash], QStringLiteral("20,004,044,645.70"));
    } else {
        QCOMPARE(total[DcRAmount], QStringLiteral("20,004,044,145.70"));
        QCOMPARE(total[DcPAmount], QStringLiteral("20,004,044,145.70"));
        QCOMPARE(closing[DcPCash], QStringLiteral("500.00"));
    }
}

QTEST_MAIN(TestDailyCashBook)
#include "tst_dailycashbook.moc"
