// Purchase bills: the item and sundry rules, the checks and tax questions,
// the rows a save leaves (postings, VAT row, lines), update and delete in one
// transaction, numbering, browsing, lookups, loading and the printed rows.

#include "PurchaseFixtures.h"
#include "common/TestSupport.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "platform/report/Painter.h"
#include "reports/AmountInWords.h"
#include "reports/ReportLibrary.h"
#include "vouchers/PurchaseBill.h"
#include "data/BooksAudit.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherPosting.h"

#include <QSqlQuery>
#include <QtTest>

using namespace purchasebills;

namespace {

const QString C = db::CompanyDatabase;

// Gives the postings of a voucher as "account side amount", such as "57 D 12", so that a test can
// compare a whole voucher with one list. A whole amount reads without decimals, 130.0 as "130".
QStringList tranLines(qint64 voucherId)
{
    QStringList out;
    // Rowid order is the order of writing, and the comparisons depend on it: the party's line
    // comes first, then the purchase account, the sundries and last the notional VAT pair.
    QSqlQuery q = db::exec(C,
        QStringLiteral("SELECT AccountID, DC, Amount, AccountName FROM Tran WHERE VoucherID = ? ORDER BY rowid"),
        {voucherId});
    while (q.next())
        out << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}

// The table name is put into the SQL text because a name cannot be bound as a value. Transaction
// is an SQL keyword, so callers pass it with its brackets.
int rowsOf(const QString& table, qint64 voucherId)
{
    return vfix::value(QStringLiteral("SELECT count(*) FROM %1 WHERE VoucherID = ?").arg(table), {voucherId}).toInt();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Most tests start from pfix::bill(), which has two items worth 100 for 64
// units, number 5 and the date 5 March 2014. They change one thing, save, and read the tables with
// plain SQL, so a wrong save cannot be hidden by an equally wrong load.
class TestPurchaseBill : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and before each data row, so ids and numbers start afresh. That is why
    // tests can expect voucher 1 or number 5 outright.
    void init()
    {
        // The bills of March 2014.
        m_company = std::make_unique<testing::TempCompany>(testing::BooksYear::starting(2013));
        // Has to follow the creation of the company, because the accounts, purchase types and
        // sundries the tests refer to are rows in its database.
        pfix::setUp();
    }
    // Qt Test also calls this after a failed test, so leftover rows or triggers go with the
    // company and do not reach the next test.
    void cleanup() { m_company.reset(); }

    // -- item rules ---------------------------------------------------------

    void itemRules()
    {
        QCOMPARE(UpdateItemAmount("10", "12.345", "Bolt", "1"), std::optional<QString>("123.45"));
        // A price of zero gives no result instead of an amount of "0", and so does a missing item
        // name on the next line.
        QCOMPARE(UpdateItemAmount("3", "0", "Bolt", "1"), std::nullopt);
        QCOMPARE(UpdateItemAmount("3", "2", "", "1"), std::nullopt);
        // 2.5 x 4 comes back as "10", without trailing decimals.
        QCOMPARE(UpdateItemAmount("2.5", "4", "Bolt", "1"), std::optional<QString>("10"));
        // 100 typed for 3 units: price 33.33, the line keeps 100; taken back it is 99.99.
        QCOMPARE(PriceFromAmount("1", "3", "Bolt", "5", "100"), std::optional<QString>("33.33"));
        // There is nothing to divide by when the quantity is zero, so no price is proposed.
        QCOMPARE(PriceFromAmount("1", "0", "Bolt", "5", "100"), std::nullopt);
        QCOMPARE(PriceFromAmount("", "3", "Bolt", "5", "100"), std::nullopt);
        // The line takes the amount as given. 3 x 33.33 is 99.99, yet the totals must count the
        // 100 that was typed; the product comes back when UpdateItemAmount is run on the line
        // again.
        const ItemLine l = MakeItemLine("1", "Bolt", "", "3", "Pcs", "33.33", "100");
        QCOMPARE(UpdatePurchaseTotals({l}, {}).items, 100.0);
        QCOMPARE(UpdateItemAmount(l.qty, l.price, l.itemName, l.itemId), std::optional<QString>("99.99"));
        // Cases x quantity per case; no quantity per case leaves the quantity.
        QCOMPARE(QtyFromCases("2", "12"), std::optional<QString>("24"));
        // No result is different from "0" here: a "0" would overwrite the quantity already typed.
        QCOMPARE(QtyFromCases("2", "0"), std::nullopt);
        QCOMPARE(QtyFromCases("2", ""), std::nullopt);
        // An empty number of cases counts as zero, so 0 x 12 gives a real result of "0", unlike an
        // empty quantity per case.
        QCOMPARE(QtyFromCases("", "12"), std::optional<QString>("0"));
    }

    void totalsCountOnlyPlusAndMinus()
    {
        const QList<ItemLine> items = pfix::bill().items;
        // 50 is added and 20 taken off, giving 30. The 999 has the sign "x" and must stay out of
        // both the sundries and the bill's total.
        QList<SundryLine> s{pfix::sundry(1, "+", "50"), pfix::sundry(2, "-", "20"), pfix::sundry(10, "x", "999")};
        const PurchaseTotals t = UpdatePurchaseTotals(items, s);
        QCOMPARE(t.cases, 2.0);
        QCOMPARE(t.qty, 64.0);
        QCOMPARE(t.items, 100.0);
        QCOMPARE(t.sundries, 30.0);
        QCOMPARE(t.total, 130.0);
    }

    // 20,000,000,000.00 and 3,277 amounts of 1,234.10: added as binary
    // fractions they come to 20,004,044,145.69499... (shown .69); in whole
    // paise the items, the sundries, the bill's total and the taxable value
    // before the VAT line are .70.
    void totalsInWholePaiseAtLargeAmounts_data()
    {
        // Names the list that receives the amounts. The "taxable" row fills the sundries just as
        // "sundries" does and then adds a VAT line.
        QTest::addColumn<QString>("lines");
        QTest::newRow("items") << "items";
        QTest::newRow("added sundries") << "sundries";
        QTest::newRow("taxable value above the VAT line") << "taxable";
    }

    // The sum to reach is 20,000,000,000.00 + 3,277 x 1,234.10 = 20,004,044,145.70. The first of
    // the 3,278 amounts is the large one, so the small ones are added where a double has few
    // binary digits left for the paise.
    void totalsInWholePaiseAtLargeAmounts()
    {
        QFETCH(QString, lines);
        QList<ItemLine> items;
        QList<SundryLine> sundries;
        const SundryLine freight = pfix::sundry(1, QStringLiteral("+"), QStringLiteral("0"));
        for (int k = 0; k < 3278; ++k) {
            const QString amount = k == 0 ? QStringLiteral("20000000000.00") : QStringLiteral("1234.10");
            if (lines == QLatin1String("items")) {
                items << MakeItemLine(QStringLiteral("1"), QStringLiteral("Bolt"), QString(), QStringLiteral("1"),
                    QStringLiteral("Pcs"), amount, amount);
            } else {
                SundryLine s = freight;
                s.amount = amount;
                sundries << s;
            }
        }
        const QString total = QStringLiteral("20,004,044,145.70");
        // One of the two lists is empty in every row, so the bill's total must equal the sum of
        // the other list.
        const PurchaseTotals t = UpdatePurchaseTotals(items, sundries);
        QCOMPARE(rounding::formatGrouped(t.total), total);
        if (lines == QLatin1String("items"))
            QCOMPARE(rounding::formatGrouped(t.items), total);
        else
            QCOMPARE(rounding::formatGrouped(t.sundries), total);
        if (lines == QLatin1String("taxable")) {
            // Sundry 10 is the VAT line. It goes last so that the amounts above it make up the
            // taxable value; its own 5 must not be counted in.
            sundries << pfix::sundry(10, QStringLiteral("+"), QStringLiteral("5"), QStringLiteral("5"));
            QCOMPARE(rounding::formatGrouped(ComputeVat({}, sundries).taxable), total);
        }
    }

    // -- sundry amounts -----------------------------------------------------

    void sundryAmount_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("ie");
        QTest::addColumn<QString>("applyOn");
        QTest::addColumn<double>("items");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("previous");
        QTest::addColumn<double>("qty");
        // A QVariant without a value means that no amount is computed, which must be told apart
        // from a computed amount of 0.0.
        QTest::addColumn<QVariant>("expected"); // invalid: no rule

        // Exclusive: the rate is applied on top, 2500 x 4 / 100 = 100.
        QTest::newRow("exclusive items total") << 4.0 << "%" << "E" << "ItemsTotal" << 2500.0 << 2500.0 << 0.0 << 0.0 << QVariant(100.0);
        // Inclusive: the base already contains the charge, so it is taken out of it, 2500 x 4 /
        // 104 = 96.1538, rounded to 96.15.
        QTest::newRow("inclusive items total") << 4.0 << "%" << "I" << "ItemsTotal" << 2500.0 << 2500.0 << 0.0 << 0.0 << QVariant(96.15);
        // 1125 x 12.5 / 112.5 = 125, so 1000 would be the value without the charge.
        QTest::newRow("inclusive net 12.5") << 12.5 << "%" << "I" << "Net" << 1125.0 << 1125.0 << 0.0 << 0.0 << QVariant(125.0);
        // "Net" works on the running total of 900 and not on the items' 1000, giving 90.
        QTest::newRow("net after a deduction") << 10.0 << "%" << "E" << "Net" << 1000.0 << 900.0 << 100.0 << 0.0 << QVariant(90.0);
        // Neither the items nor the total counts here, just the amount of the line before: 10% of
        // 400 is 40.
        QTest::newRow("previous line") << 10.0 << "%" << "E" << "Previous Bill Sundry Item" << 1000.0 << 900.0 << 400.0 << 0.0 << QVariant(40.0);
        // With no line before, the base is 0 and the result is a real 0.0, not a missing one.
        QTest::newRow("previous, no line") << 10.0 << "%" << "E" << "Previous Bill Sundry Item" << 1000.0 << 1000.0 << 0.0 << 0.0 << QVariant(0.0);
        // Symbol "1" charges by quantity, 2.5 x 16 = 40, and needs no base to apply on.
        QTest::newRow("per unit") << 2.5 << "1" << "E" << "" << 0.0 << 0.0 << 0.0 << 16.0 << QVariant(40.0);
        // A percentage of a quantity is not an amount of money, so this pair yields no result
        // although 2.5 and 16 are both given.
        QTest::newRow("percent on total qty") << 2.5 << "%" << "E" << "Total Qty" << 100.0 << 100.0 << 0.0 << 16.0 << QVariant();
        // Symbol "0" stands for an amount that is typed, so nothing is computed from the rate.
        QTest::newRow("absolute") << 2.5 << "0" << "E" << "Net" << 100.0 << 100.0 << 0.0 << 16.0 << QVariant();
    }
    void sundryAmount()
    {
        QFETCH(double, p);
        QFETCH(QString, symbol);
        QFETCH(QString, ie);
        QFETCH(QString, applyOn);
        QFETCH(double, items);
        QFETCH(double, total);
        QFETCH(double, previous);
        QFETCH(double, qty);
        QFETCH(QVariant, expected);
        // The figures are set by hand instead of summed from lines, so items and total can differ
        // and show which one a rule reads.
        PurchaseTotals t;
        t.items = items;
        t.total = total;
        t.qty = qty;
        const std::optional<double> a = SundryAmount(p, symbol, ie, applyOn, t, previous);
        // Presence is compared before the value: a missing amount where 0.0 is expected fails here
        // and is not taken for zero.
        QCOMPARE(a.has_value(), expected.isValid());
        if (a)
            QCOMPARE(*a, expected.toDouble());
    }

    // The same rules as above, reached through the texts of the entry boxes and the stored sundry
    // records.
    void sundryAmountFromTheBoxes()
    {
        const QList<ItemLine> items = pfix::bill().items; // 100
        const QList<SundryLine> lines{pfix::sundry(2, "-", "20")};
        // VAT (10) is 5% exclusive on the net so far (80).
        QCOMPARE(SundryAmountText("5", "10", items, lines), std::optional<QString>("4"));
        // A rate of zero and a sundry not yet chosen both give no result, which is different from
        // an empty text.
        QCOMPARE(SundryAmountText("0", "10", items, lines), std::nullopt);
        QCOMPARE(SundryAmountText("5", "", items, lines), std::nullopt);
        // The result is present but empty here: the sundry was found, and its kind has no computed
        // amount.
        QCOMPARE(SundryAmountText("5", "1", items, lines), std::optional<QString>(QString())); // absolute sundry
        // The rate proposed on a choice: the type's own rate for its tax sundry, else the master's.
        QCOMPARE(ProposedSundryRate(QString::number(pfix::kTaxable), "10"), std::optional<QString>("5"));
        // Sundry 2 is not the tax sundry of this type, so the type's 5 does not apply and the
        // master's own rate of 0 is proposed.
        QCOMPARE(ProposedSundryRate(QString::number(pfix::kTaxable), "2"), std::optional<QString>("0"));
        // Without a purchase type no rate is proposed, even though sundry 10 is known.
        QCOMPARE(ProposedSundryRate("", "10"), std::nullopt);
    }

    // -- checks and questions ----------------------------------------------

    void checksInOrder_data()
    {
        // Counts how far the bill has been filled in. At 1 the party is present and everything
        // after it is missing; at 5 nothing is missing.
        QTest::addColumn<int>("blank");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("all missing") << 0 << "Party Name is not Valid" << "txtParty";
        QTest::newRow("account") << 1 << "Purchase A/c Name is not Valid" << "txtTransactionAccountName";
        QTest::newRow("type") << 2 << "Purchase Type is not Valid" << "txtPurchaseTypeName";
        // An id that is filled in but matches no stored type is refused with the same message and
        // focus as an empty one.
        QTest::newRow("type gone") << 3 << "Purchase Type is not Valid" << "txtPurchaseTypeName";
        QTest::newRow("items") << 4 << "No Items to Save" << "txtItemName";
        QTest::newRow("passes") << 5 << "" << "";
    }
    void checksInOrder()
    {
        QFETCH(int, blank);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        PurchaseBill b = pfix::bill();
        // The conditions overlap on purpose: a row clears its own field and those checked later.
        // Getting the expected message therefore proves the order of the checks, as several would
        // fail at once.
        if (blank <= 0)
            b.accountId.clear();
        if (blank <= 1)
            b.transactionAccountId.clear();
        if (blank <= 2)
            b.purchaseTypeId.clear();
        // The fixtures hold no purchase type 99, so the lookup fails as it would for a type
        // deleted after it was picked.
        if (blank == 3)
            b.purchaseTypeId = "99";
        if (blank <= 4)
            b.items.clear();
        const std::optional<Refusal> r = FirstRefusal(b);
        QCOMPARE(r ? r->message : QString(), message);
        QCOMPARE(r ? r->focus : QString(), focus);
    }

    void taxQuestions_data()
    {
        // Each row gives a purchase type, the rates of its VAT lines and the questions expected,
        // in order.
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QStringList>("rates"); // lines of sundry 10
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("exempt") << pfix::kExempt << QStringList{} << QStringList{};
        QTest::newRow("tax free") << pfix::kTaxFree << QStringList{} << QStringList{};
        // A taxable type without any line of its tax sundry raises one question. The exempt and
        // tax free types above stay silent in the same state.
        QTest::newRow("not charged") << pfix::kTaxable << QStringList{} << QStringList{kNotChargedTitle};
        // Type 9 is added by the test itself at 12.5. The rates must be compared as numbers, since
        // the texts "12.50" and "12.5" differ.
        QTest::newRow("12.50 equals 12.5") << qint64(9) << QStringList{"12.50"} << QStringList{};
        QTest::newRow("right rate") << pfix::kTaxable << QStringList{"5"} << QStringList{};
        // The type's rate is 5, and both lines are wrong, so the question comes once for each line
        // and not once for the bill.
        QTest::newRow("two wrong") << pfix::kTaxable << QStringList{"4", "6"}
                                   << QStringList{kWrongRateTitle, kWrongRateTitle};
    }
    void taxQuestions()
    {
        QFETCH(qint64, type);
        QFETCH(QStringList, rates);
        QFETCH(QStringList, titles);
        pfix::addType(9, "VAT 12.5", "Taxable", 10, 12.5);
        PurchaseBill b = pfix::bill(kPurchase, type);
        // The amount of 1 does not agree with any of these rates, and that raises no question: the
        // rate is what is checked.
        for (const QString& r : rates)
            b.sundries.append(pfix::sundry(10, "+", "1", r));
        QStringList got;
        for (const TaxQuestion& q : TaxQuestions(b))
            got << q.title;
        QCOMPARE(got, titles);
    }

    // -- saving --------------------------------------------------------------

    void postingOfPurchaseAndReturn_data()
    {
        // The posting rule in figures: the party gets 100 + 50 - 20 = 130 on one side, and
        // purchases, freight and discount make up the other. A return is the same voucher with the
        // sides swapped.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("notional");
        QTest::addColumn<QStringList>("lines");
        const QString s = QString::number(pfix::kSupplier);
        const QString p = QString::number(pfix::kPurchaseAc);
        const QString f = QString::number(pfix::kFreightAc);
        const QString d = QString::number(pfix::kDiscountAc);
        // Debits of 100 + 50 equal credits of 130 + 20. The notional amount of 12 is filled in
        // here too and must not be posted, because the type is taxable.
        QTest::newRow("purchase") << kPurchase << pfix::kTaxable << "12"
                                  << QStringList{s + " C 130", p + " D 100", f + " D 50", d + " C 20"};
        QTest::newRow("return") << kPurchaseReturn << pfix::kTaxable << "12"
                                << QStringList{s + " D 130", p + " C 100", f + " C 50", d + " D 20"};
        // An exempt type adds a pair on accounts 57 and 58. The two lines cancel each other, so
        // the supplier still stands at 130.
        QTest::newRow("exempt purchase")
            << kPurchase << pfix::kExempt << "12"
            << QStringList{s + " C 130", p + " D 100", f + " D 50", d + " C 20", "57 D 12", "58 C 12"};
        QTest::newRow("exempt return")
            << kPurchaseReturn << pfix::kExempt << "12"
            << QStringList{s + " D 130", p + " C 100", f + " C 50", d + " D 20", "57 C 12", "58 D 12"};
        // With a notional amount of 0 the pair is left out altogether; no lines of 0 are written.
        QTest::newRow("exempt, no amount") << kPurchase << pfix::kExempt << "0"
                                           << QStringList{s + " C 130", p + " D 100", f + " D 50", d + " C 20"};
    }
    void postingOfPurchaseAndReturn()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, type);
        QFETCH(QString, notional);
        QFETCH(QStringList, lines);
        PurchaseBill b = pfix::bill(kind, type);
        b.sundries = {pfix::sundry(1, "+", "50"), pfix::sundry(2, "-", "20")};
        // The details are texts kept under the names of Voucher columns. Several of them are read
        // back below to show that they arrive unchanged.
        b.details.insert("NotionalVatAmount", notional);
        b.details.insert("Attachment3", "scan.jpg");
        // Kept as typed, unlike the bill's own date, which is stored as 2014-03-05.
        b.details.insert("PurchaseBillDate", "1/3/14");
        b.details.insert("TotalQty", "64");
        const SavedBill saved = SavePurchaseBill(b);
        // The first voucher of a fresh company has id 1, and the queries below rely on that
        // number.
        QCOMPARE(saved.voucherId, qint64(1));
        QCOMPARE(tranLines(saved.voucherId), lines);
        // Where no notional pair is posted the query finds no row, and the missing value reads as
        // an empty text.
        QCOMPARE(vfix::value("SELECT AccountName FROM Tran WHERE AccountID = 57 AND VoucherID = 1").toString(),
            notional == "12" && type == pfix::kExempt ? kNotionalVatName : QString());
        // The Voucher row: no session, the figures and the texts as typed.
        QSqlQuery v = db::exec(C,
            "SELECT TransactionType, VchNo, Date, ItemsAmount, BillSundryAmount, TotalAmount, SessionID, "
            "Attachment3, PurchaseBillDate, TotalQty, PurchaseTypeID FROM Voucher WHERE VoucherID = 1");
        QVERIFY(v.next());
        QCOMPARE(v.value(0).toString(), kind);
        QCOMPARE(v.value(1).toDouble(), 5.0);
        QCOMPARE(v.value(2).toString(), QString("2014-03-05"));
        QCOMPARE(v.value(3).toDouble(), 100.0);
        QCOMPARE(v.value(4).toDouble(), 30.0);
        QCOMPARE(v.value(5).toDouble(), 130.0);
        // The session column must be NULL, not 0 or an empty text.
        QVERIFY(v.value(6).isNull());
        QCOMPARE(v.value(7).toString(), QString("scan.jpg"));
        QCOMPARE(v.value(8).toString(), QString("1/3/14"));
        QCOMPARE(v.value(9).toString(), QString("64"));
        QCOMPARE(v.value(10).toLongLong(), type);
        // Lines carry the bill's number, date, type and purchase type; quantities positive.
        QCOMPARE(vfix::value("SELECT count(*) FROM [Transaction] WHERE VoucherID = 1 AND VchNo = 5 AND "
                             "Date = '2014-03-05' AND TransactionType = ? AND PurchaseTypeID = ? AND Qty > 0",
                     {kind, type})
                     .toInt(),
            2);
        // Both sundries leave a row of their own, besides their postings in Tran.
        QCOMPARE(rowsOf("BillSundryTransaction", 1), 2);
        // Neither sundry is the VAT line, yet the bill still gets its one VAT row.
        QCOMPARE(rowsOf("Vat", 1), 1);
    }

    // Totals summed from amounts inexact in binary are stored in whole
    // paise, as the party's line is.
    void headerTotalsInWholePaise()
    {
        PurchaseBill b = pfix::bill();
        // As binary fractions 0.1 + 0.2 comes to 0.30000000000000004, which is the figure that
        // must not reach the books.
        b.sundries = {pfix::sundry(1, "+", "0.1"), pfix::sundry(2, "+", "0.2")};
        const SavedBill saved = SavePurchaseBill(b);
        QSqlQuery v = db::exec(C, "SELECT BillSundryAmount, TotalAmount, ItemsAmount FROM Voucher WHERE VoucherID = ?",
            {saved.voucherId});
        QVERIFY(v.next());
        QCOMPARE(v.value(0).toDouble(), 0.3);
        QCOMPARE(v.value(1).toDouble(), v.value(2).toDouble() + 0.3);
        // QCOMPARE allows doubles a small relative difference, so the books audit is run as well,
        // with its own rule for whole paise.
        QVERIFY(!booksaudit::audit(C).has(booksaudit::Rule::WholePaise));
    }

    // The item and sundry amounts enter the books in whole paise: the item
    // and sundry rows as the lines, and a sundry that comes to nothing
    // writes no line of 0.
    void amountsInWholePaiseAndNoLineOfNothing_data()
    {
        // The three inputs are rounded one by one before anything is summed. The three lists are
        // what must then stand in the item rows, the sundry rows and the postings.
        QTest::addColumn<QString>("first");   // the first item's amount
        QTest::addColumn<QString>("item");    // the second item's amount
        QTest::addColumn<QString>("freight"); // a plus sundry
        QTest::addColumn<QStringList>("subtotals");
        QTest::addColumn<QStringList>("sundries");
        QTest::addColumn<QStringList>("lines");
        const QString s = QString::number(pfix::kSupplier);
        const QString p = QString::number(pfix::kPurchaseAc);
        const QString f = QString::number(pfix::kFreightAc);
        // 0.001 rounds to 0: the item keeps its row with a subtotal of 0, while the purchase
        // account gets 60 and the supplier 60 + 50 = 110.
        QTest::newRow("item of a thousandth") << "60" << "0.001" << "50" << QStringList{"60", "0"} << QStringList{"50"}
                                              << QStringList{s + " C 110", p + " D 60", f + " D 50"};
        // The freight of 0.004 keeps its sundry row with 0 but gets no posting, so the voucher has
        // two lines.
        QTest::newRow("sundry of a thousandth") << "60" << "40" << "0.004" << QStringList{"60", "40"} << QStringList{"0"}
                                                << QStringList{s + " C 100", p + " D 100"};
        // Rounding comes first: 60 + 2345.2 + 1234.1 = 3639.3. Summing the typed amounts would
        // give 3639.308, or 3639.31, a paisa more than the lines on the other side.
        QTest::newRow("inexact amounts") << "60" << "2345.204" << "1234.104" << QStringList{"60", "2345.2"}
                                         << QStringList{"1234.1"}
                                         << QStringList{s + " C 3639.3", p + " D 2405.2", f + " D 1234.1"};
        // Items whose amounts were left empty: the bill and its items are
        // saved, and nothing enters the books.
        QTest::newRow("a bill of no amount") << "" << "0" << "0" << QStringList{"0", "0"} << QStringList{"0"}
                                             << QStringList{};
    }
    void amountsInWholePaiseAndNoLineOfNothing()
    {
        QFETCH(QString, first);
        QFETCH(QString, item);
        QFETCH(QString, freight);
        QFETCH(QStringList, subtotals);
        QFETCH(QStringList, sundries);
        QFETCH(QStringList, lines);
        PurchaseBill b = pfix::bill();
        // Just the amount is replaced. It need not agree with quantity times price, because the
        // save takes the amount of the line.
        b.items[0].amount = first;
        b.items[1] = purchasebills::MakeItemLine(QStringLiteral("2"), QStringLiteral("Nut"), QString(),
            QStringLiteral("40"), QStringLiteral("Pcs"), QStringLiteral("1"), item);
        b.sundries = {pfix::sundry(1, "+", freight)};
        const SavedBill saved = SavePurchaseBill(b);
        QCOMPARE(tranLines(saved.voucherId), lines);
        QStringList stored;
        QSqlQuery q = db::exec(C, "SELECT Subtotal FROM [Transaction] WHERE VoucherID = ? ORDER BY rowid",
            {saved.voucherId});
        while (q.next())
            stored << q.value(0).toString();
        QCOMPARE(stored, subtotals);
        stored.clear();
        // The sundry row is read apart from the postings, since a sundry of 0 is present here and
        // absent there.
        q = db::exec(C, "SELECT Amount FROM BillSundryTransaction WHERE VoucherID = ? ORDER BY rowid", {saved.voucherId});
        while (q.next())
            stored << q.value(0).toString();
        QCOMPARE(stored, sundries);
        // The audit goes over the whole company, and its text is printed on failure to show which
        // row broke a rule.
        const booksaudit::Report report = booksaudit::audit(C);
        QVERIFY2(!report.has(booksaudit::Rule::WholePaise) && !report.has(booksaudit::Rule::LineAmount),
            qPrintable(report.text()));
    }

    // A bill is dated inside the company's books: an empty date, or one
    // outside its year, writes nothing.
    void datesOutsideTheBooksAreRefused_data()
    {
        // Each date is tried on a new bill and on a stored one that is being changed, because both
        // ways of saving must refuse it.
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("modify");
        QTest::addColumn<bool>("refused");
        for (bool modify : {false, true}) {
            const char* road = modify ? "modified" : "new";
            QTest::addRow("%s, empty", road) << QDate() << modify << true;
            // 5 March 2014 is inside the year that init() sets, so this row also shows that the
            // year set in the test is the one in force.
            QTest::addRow("%s, years before", road) << QDate(2014, 3, 5) << modify << true;
            // The year ends on 31 March 2025, so this is the first day outside it.
            QTest::addRow("%s, a day after", road) << QDate(2025, 4, 1) << modify << true;
            QTest::addRow("%s, inside", road) << QDate(2024, 5, 2) << modify << false;
        }
    }
    void datesOutsideTheBooksAreRefused()
    {
        QFETCH(QDate, date);
        QFETCH(bool, modify);
        QFETCH(bool, refused);
        testing::TempCompany::setBooks({}); // April 2024 to March 2025
        PurchaseBill b = pfix::bill();
        // A date inside the books, so that the first save of the "modified" rows succeeds and
        // leaves a bill to change.
        b.date = QDate(2024, 5, 1);
        if (modify) {
            b.voucherId = SavePurchaseBill(b).voucherId;
            // Saving over a stored bill takes two things: its id and the record as it was read.
            // Without the id the save would make a new bill.
            b.loaded = records::ReadVoucher(b.voucherId);
        }
        // Counted after the optional first save, so that the same comparison serves a new bill and
        // a modified one.
        const int items = vfix::count("[Transaction]");
        b.date = date;
        if (!refused) {
            // In the "modified" row this moves the stored bill to 2 May; the count of 1 below
            // holds for both rows.
            SavePurchaseBill(b);
            QCOMPARE(vfix::value("SELECT count(*) FROM Voucher WHERE Date = '2024-05-02'").toInt(), 1);
            return;
        }
        // The refusal must leave the tables as they were: no voucher for a new bill, and the old
        // date and lines for a modified one.
        QVERIFY_THROWS_EXCEPTION(vouchers::DateOutsideBooks, SavePurchaseBill(b));
        QCOMPARE(vfix::count("Voucher"), modify ? 1 : 0);
        QCOMPARE(vfix::count("[Transaction]"), items);
        if (modify)
            QCOMPARE(vfix::value("SELECT Date FROM Voucher").toString(), QString("2024-05-01"));
    }

    void vatRow_data()
    {
        // The trailing colon matters: it keeps an empty fourth part, so that the split below
        // yields a percentage for every line.
        QTest::addColumn<QStringList>("sundries"); // id:type:amount:pct
        QTest::addColumn<double>("taxable");
        QTest::addColumn<double>("pct");
        QTest::addColumn<double>("amount");
        // Lines above the VAT line change the taxable value: 100 + 50 - 20 = 130, and 5% of that
        // is 6.5.
        QTest::newRow("vat after freight and discount")
            << QStringList{"1:+:50:", "2:-:20:", "10:+:6.5:5"} << 130.0 << 5.0 << 6.5;
        // The discount stands below the VAT line and does not count, so 100 + 50 = 150. The VAT
        // amount stays at the 6.5 of its line and is not worked out again as 7.5.
        QTest::newRow("a line below the vat line")
            << QStringList{"1:+:50:", "10:+:6.5:5", "2:-:20:"} << 150.0 << 5.0 << 6.5;
        // Nothing stands above the VAT line, so the taxable value is the items' 100 and the
        // freight that follows is ignored.
        QTest::newRow("vat first") << QStringList{"10:+:5:5", "1:+:50:"} << 100.0 << 5.0 << 5.0;
        // Without a VAT line the taxable value is the items alone; the freight of 50 is not added,
        // and rate and amount are 0.
        QTest::newRow("no vat line") << QStringList{"1:+:50:"} << 100.0 << 0.0 << 0.0;
    }
    void vatRow()
    {
        QFETCH(QStringList, sundries);
        QFETCH(double, taxable);
        QFETCH(double, pct);
        QFETCH(double, amount);
        PurchaseBill b = pfix::bill();
        for (const QString& s : sundries) {
            const QStringList f = s.split(':');
            b.sundries.append(pfix::sundry(f[0].toLongLong(), f[1], f[2], f[3]));
        }
        const qint64 id = SavePurchaseBill(b).voucherId;
        QSqlQuery q = db::exec(C,
            "SELECT TaxableAmt, VatPercentage, VatAmt, TaxationType, Region, InputTaxCredit, PartyID, PartyName, "
            "PurchaseTypeName FROM Vat WHERE VoucherID = ?",
            {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), taxable);
        QCOMPARE(q.value(1).toDouble(), pct);
        QCOMPARE(q.value(2).toDouble(), amount);
        QCOMPARE(q.value(3).toString(), QString("Taxable"));
        QCOMPARE(q.value(4).toString(), QString("Local"));
        QCOMPARE(q.value(5).toString(), QString("Y"));
        QCOMPARE(q.value(6).toLongLong(), pfix::kSupplier);
        QCOMPARE(q.value(7).toString(), QString("Supplier"));
        QCOMPARE(q.value(8).toString(), QString("VAT 5%"));
    }

    // The ids decide whose names are stored. The texts in the boxes may have been changed after
    // the choice and must not reach the rows.
    void namesAreThoseOfThePickedRecords()
    {
        PurchaseBill b = pfix::bill();
        b.party = "Supp";                    // edited after the pick
        b.transactionAccountName = "Purch";
        const qint64 id = SavePurchaseBill(b).voucherId;
        QCOMPARE(vfix::value("SELECT AccountName FROM Voucher WHERE VoucherID = ?", {id}).toString(), QString("Supplier"));
        QCOMPARE(vfix::value("SELECT TransactionAccountName FROM Voucher WHERE VoucherID = ?", {id}).toString(),
            QString("Purchases"));
        // min() reduces the two item rows to one value for the comparison.
        QCOMPARE(vfix::value("SELECT min(PurchaseTypeName) FROM [Transaction] WHERE VoucherID = ?", {id}).toString(),
            QString("VAT 5%"));
    }

    void updateAndDelete()
    {
        // Voucher ids run through all types together, so a payment with id 7 pushes the bill to 8.
        // Bill numbers are counted apart.
        vfix::addVoucher(7, "Payment", 1, "2014-03-01");
        PurchaseBill b = pfix::bill();
        b.sundries = {pfix::sundry(1, "+", "50")};
        const SavedBill first = SavePurchaseBill(b);
        QCOMPARE(first.voucherId, qint64(8)); // largest of all types plus 1

        // From here on the same bill is saved as a change: fewer items, another sundry and another
        // number.
        b.voucherId = first.voucherId;
        b.loaded = records::ReadVoucher(b.voucherId);
        b.items.removeLast();
        b.sundries = {pfix::sundry(2, "-", "10")};
        b.vchNo = "9";
        const SavedBill second = SavePurchaseBill(b);
        QCOMPARE(second.voucherId, first.voucherId);
        QCOMPARE(vfix::count("Voucher"), 2);
        // Two items were stored and one is left. A count of 1 shows that the old rows were
        // replaced; adding the new ones to them would give 3.
        QCOMPARE(rowsOf("[Transaction]", 8), 1);
        QCOMPARE(rowsOf("BillSundryTransaction", 8), 1);
        QCOMPARE(rowsOf("Vat", 8), 1);
        // Supplier, purchases and discount; the freight posting of the first save is gone.
        QCOMPARE(tranLines(8).size(), 3);
        // The number is repeated on the item rows, so a change of number has to reach them as
        // well.
        QCOMPARE(vfix::value("SELECT VchNo FROM [Transaction] WHERE VoucherID = 8").toDouble(), 9.0);

        // Takes the record as read and must clear the five tables that hold rows of the voucher.
        DeletePurchaseBill(records::ReadVoucher(8));
        for (const char* t : {"Voucher", "[Transaction]", "BillSundryTransaction", "Tran", "Vat"})
            QCOMPARE(rowsOf(t, 8), 0);
        // The payment entered at the start is what remains, so the delete kept to its own voucher.
        QCOMPARE(vfix::count("Voucher"), 1);
    }

    // Two ways to fail: the bill's own lines do not balance, or the database refuses a row during
    // the write.
    void failedSaveKeepsTheStoredBill_data()
    {
        QTest::addColumn<bool>("unbalanced");
        QTest::newRow("line neither + nor -") << true;
        QTest::newRow("write fails part-way") << false;
    }
    void failedSaveKeepsTheStoredBill()
    {
        QFETCH(bool, unbalanced);
        PurchaseBill b = pfix::bill();
        b.sundries = {pfix::sundry(1, "+", "50")};
        b.voucherId = SavePurchaseBill(b).voucherId;
        b.loaded = records::ReadVoucher(b.voucherId);
        // The postings as stored, taken before the failing save, to be compared line by line
        // afterwards.
        const QStringList before = tranLines(b.voucherId);

        b.items.removeLast();
        if (unbalanced) {
            // A sign that is neither plus nor minus leaves the voucher without balance, and the
            // save must refuse it.
            b.sundries = {pfix::sundry(2, "?", "10")};
            QVERIFY_THROWS_EXCEPTION(vouchers::UnbalancedVoucher, SavePurchaseBill(b));
        } else {
            // The trigger makes any insert into Vat fail. Whatever the save has already deleted or
            // written for the bill must then be undone in the same transaction.
            db::exec(C, "CREATE TRIGGER failVat BEFORE INSERT ON Vat BEGIN SELECT RAISE(ABORT, 'disk full'); END");
            QVERIFY_THROWS_EXCEPTION(db::SqlError, SavePurchaseBill(b));
        }
        // The item removed in memory is still stored, the freight is back in place of any new
        // sundry, and the total is 100 + 50 = 150.
        QCOMPARE(tranLines(b.voucherId), before);
        QCOMPARE(rowsOf("[Transaction]", b.voucherId), 2);
        QCOMPARE(rowsOf("BillSundryTransaction", b.voucherId), 1);
        QCOMPARE(rowsOf("Vat", b.voucherId), 1);
        QCOMPARE(vfix::value("SELECT TotalAmount FROM Voucher WHERE VoucherID = ?", {b.voucherId}).toDouble(), 150.0);
        // A new bill that fails writes nothing.
        b.voucherId = 0;
        // With the id at 0 the save takes this for a new bill, although the earlier record is
        // still held in loaded. The trigger is still in place too.
        if (unbalanced)
            QVERIFY_THROWS_EXCEPTION(vouchers::UnbalancedVoucher, SavePurchaseBill(b));
        else
            QVERIFY_THROWS_EXCEPTION(db::SqlError, SavePurchaseBill(b));
        QCOMPARE(vfix::count("Voucher"), 1);
    }

    // -- loading -------------------------------------------------------------

    void loadShowsWhatWasSaved()
    {
        PurchaseBill b = pfix::bill();
        b.sundries = {pfix::sundry(1, "+", "50"), pfix::sundry(10, "+", "7.5", "5")};
        b.details.insert("Transport", "Road");
        b.voucherId = SavePurchaseBill(b).voucherId;
        b.loaded = records::ReadVoucher(b.voucherId);
        const std::optional<LoadedBill> l = LoadPurchaseBill(b.voucherId);
        QVERIFY(l);
        QVERIFY(l->missing.isEmpty());
        // The bill as entered is the yardstick. It is changed just where the stored form is known
        // to differ from the typed one.
        QList<ItemLine> expected = b.items;
        expected[1].cases = "0"; // an empty cases cell is stored as 0
        QCOMPARE(l->bill.items, expected);
        QList<SundryLine> sundries = b.sundries;
        // The freight was entered without a rate and comes back as "0", while the VAT line keeps
        // its "5".
        sundries[0].percentage = "0";
        QCOMPARE(l->bill.sundries, sundries);
        QCOMPARE(l->bill.purchaseTypeName, QString("VAT 5%"));
        QCOMPARE(l->bill.detail("Transport"), QString("Road"));
        // A figure that was not filled in is stored as 0 and so loads as "0", not as an empty
        // text.
        QCOMPARE(l->bill.detail("ValueOfGoods"), QString("0"));
        // The number is stored as a figure but shown as text, and must not come back as "5.0".
        QCOMPARE(l->bill.vchNo, QString("5"));
        QCOMPARE(l->bill.date, QDate(2014, 3, 5));
    }

    // A bill must open even when rows it refers to are gone. NULLs become empty texts, and lost
    // records are listed in missing.
    void loadGoesOnOverNullsAndMissingRows()
    {
        PurchaseBill b = pfix::bill();
        b.sundries = {pfix::sundry(1, "+", "50")};
        const qint64 id = SavePurchaseBill(b).voucherId;
        db::exec(C, "UPDATE Voucher SET Transport = NULL, LongNarration = NULL WHERE VoucherID = ?", {id});
        db::exec(C, "UPDATE [Transaction] SET Cases = NULL WHERE VoucherID = ?", {id});
        // Removes the purchase type and, on the next line, the freight sundry. The bill's own rows
        // still refer to both.
        db::exec(C, "DELETE FROM PurchaseType WHERE PurchaseTypeID = ?", {pfix::kTaxable});
        db::exec(C, "DELETE FROM BillSundry WHERE BillSundryID = 1");
        const std::optional<LoadedBill> l = LoadPurchaseBill(id);
        QVERIFY(l);
        QCOMPARE(l->bill.detail("Transport"), QString());
        QCOMPARE(l->bill.longNarration, QString());
        // NULL loads as an empty text, while an empty cell that went through a save loads as "0".
        QCOMPARE(l->bill.items.first().cases, QString());
        QCOMPARE(l->bill.items.size(), 2);
        QCOMPARE(l->bill.purchaseTypeName, QString());
        // The symbol belongs to the deleted sundry record and is lost; the amount is the bill's
        // own and stays at 50.
        QCOMPARE(l->bill.sundries.first().symbol, QString());
        QCOMPARE(l->bill.sundries.first().amount, QString("50"));
        QCOMPARE(l->missing.size(), 2);
        // The message can still name the freight, although its record has been deleted.
        QVERIFY(MissingRowsText(l->missing).contains("Freight"));
        // An unknown voucher gives no bill at all, unlike a bill with gaps.
        QVERIFY(!LoadPurchaseBill(999));
    }

    // -- numbering -------------------------------------------------------------

    void numbering_data()
    {
        // The next number is the largest one used plus 1; the scheme decides which bills are
        // looked at for it.
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("date");
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QVariant>("expected"); // invalid: nothing proposed
        // The largest purchase number is 7, so 8 follows. Gaps such as 5 and 6 are not filled.
        QTest::newRow("automatic") << "Automatic" << kPurchase << "2014-03-05" << qint64(1) << QVariant(8);
        // Returns have a sequence of their own: after 1 and 2 comes 3, whatever the purchases have
        // reached.
        QTest::newRow("automatic return") << "Automatic" << kPurchaseReturn << "2014-03-05" << qint64(1) << QVariant(3);
        // No purchase has this date yet, so the daily count begins again at 1.
        QTest::newRow("daily, new date") << "Daily" << kPurchase << "2014-03-06" << qint64(1) << QVariant(1);
        // The purchases dated the 5th are 1 to 4, so 5 follows; number 7 belongs to the 4th and is
        // not looked at.
        QTest::newRow("daily, yesterday") << "Daily" << kPurchase << "2014-03-05" << qint64(1) << QVariant(5);
        // Type 1 has used 1 to 3 and goes on at 4, while type 2 has reached 7 and goes on at 8.
        QTest::newRow("typewise 1") << "TypeWise" << kPurchase << "2014-03-05" << qint64(1) << QVariant(4);
        QTest::newRow("typewise 2") << "TypeWise" << kPurchase << "2014-03-05" << qint64(2) << QVariant(8);
        QTest::newRow("typewise unused") << "TypeWise" << kPurchase << "2014-03-05" << qint64(3) << QVariant(1);
        // Under these two schemes no number is proposed.
        QTest::newRow("manual") << "Manual" << kPurchase << "2014-03-05" << qint64(1) << QVariant();
        QTest::newRow("separate") << "Separate" << kPurchase << "2014-03-05" << qint64(1) << QVariant();
    }
    void numbering()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, kind);
        QFETCH(QString, date);
        QFETCH(qint64, type);
        QFETCH(QVariant, expected);
        // Purchases 1, 2, 3 (type 1) on the 5th, 4 and 7 (type 2) on the 4th; returns 1, 2.
        const QList<std::tuple<int, int, QString, int>> bills{{1, 1, "2014-03-05", 1}, {2, 2, "2014-03-05", 1},
            {3, 3, "2014-03-05", 1}, {4, 4, "2014-03-05", 2}, {5, 7, "2014-03-04", 2}};
        for (const auto& [id, no, d, t] : bills)
            vfix::addVoucher(id, kPurchase, no, d, {}, t);
        vfix::addVoucher(6, kPurchaseReturn, 1, "2014-03-05", {}, 1);
        vfix::addVoucher(7, kPurchaseReturn, 2, "2014-03-05", {}, 1);
        vfix::setScheme(NumberingColumn(kind), scheme);
        const NumberProposal p = ProposePurchaseBillNumber(kind, QDate::fromString(date, Qt::ISODate),
            QString::number(type));
        QCOMPARE(p.number.has_value(), expected.isValid());
        if (p.number)
            QCOMPARE(*p.number, expected.toLongLong());
        // No proposal does not mean that no number is needed: the manual scheme leaves the number
        // to be typed.
        QVERIFY(!p.notRequired);
    }

    // The scheme is changed within the test, so each call must read the current setting afresh.
    void notRequiredAndManualChecks()
    {
        vfix::setScheme("Purchase", "Not Required");
        QVERIFY(ProposePurchaseBillNumber(kPurchase, QDate(2014, 3, 5), "1").notRequired);
        QVERIFY(PurchaseNumberNotRequired());

        vfix::setScheme("Purchase", "Manual");
        const qint64 id = SavePurchaseBill(pfix::bill()).voucherId; // number 5
        QVERIFY(IsDuplicateBillNumber(kPurchase, "5"));
        QVERIFY(!IsDuplicateBillNumber(kPurchase, "6"));
        // An empty number is not a duplicate, and the same number under the other kind is not one
        // either.
        QVERIFY(!IsDuplicateBillNumber(kPurchase, ""));
        QVERIFY(!IsDuplicateBillNumber(kPurchaseReturn, "5"));
        // A stored bill is left out of the search by its id; otherwise saving it again would clash
        // with itself.
        QVERIFY(!IsDuplicateBillNumber(kPurchase, "5", id));
        // Checked again at save: a new bill under a used number is refused,
        // the stored bill keeps its own.
        QVERIFY_THROWS_EXCEPTION(numbering::DuplicateVoucherNumber, SavePurchaseBill(pfix::bill()));
        PurchaseBill b = pfix::bill();
        b.voucherId = id;
        b.loaded = records::ReadVoucher(b.voucherId);
        QCOMPARE(SavePurchaseBill(b).vchNo, 5.0);
        // The earlier record is dropped by setting the id to 0, which makes this a second bill
        // under number 6.
        b.voucherId = 0;
        b.vchNo = "6";
        const qint64 other = SavePurchaseBill(b).voucherId;
        b.voucherId = other;
        b.loaded = records::ReadVoucher(other);
        // Changing a stored bill to a number held by another one is refused just as a new bill
        // would be.
        b.vchNo = "5";
        QVERIFY_THROWS_EXCEPTION(numbering::DuplicateVoucherNumber, SavePurchaseBill(b));
        QCOMPARE(vfix::count("Voucher"), 2);
    }

    // Figures and numbers of twenty digits, or that are no plain number, are
    // refused before anything is written.
    void outsizedFiguresWriteNothing_data()
    {
        // Names the cell that gets the faulty text. The other cells keep the fixture's good
        // values, so the refusal can come from this one alone.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        QTest::newRow("qty of twenty digits") << "qty" << "12345678901234567890";
        QTest::newRow("price 1e20") << "price" << "1e20";
        QTest::newRow("price 12A") << "price" << "12A";
        // A grouping comma makes the text no plain number, although it would read as a thousand.
        QTest::newRow("cases 1,000") << "cases" << "1,000";
        QTest::newRow("sundry percentage of twenty digits") << "percentage" << "99999999999999999999";
        // This lies above 2^53, or 9,007,199,254,740,992, beyond which a double no longer holds
        // every whole number.
        QTest::newRow("number of sixteen nines") << "vchNo" << "9999999999999999";
        QTest::newRow("number of twenty nines") << "vchNo" << "99999999999999999999";
    }
    void outsizedFiguresWriteNothing()
    {
        QFETCH(QString, cell);
        QFETCH(QString, text);
        PurchaseBill b = pfix::bill();
        b.sundries = {pfix::sundry(1, "+", "50")};
        if (cell == "qty")
            b.items[0].qty = text;
        else if (cell == "price")
            b.items[1].price = text;
        else if (cell == "cases")
            b.items[0].cases = text;
        else if (cell == "percentage")
            b.sundries[0].percentage = text;
        else
            b.vchNo = text;
        // Figures are caught by the check before saving. A bad number passes that check and is
        // refused by the save itself, with an exception of its own.
        const std::optional<Refusal> r = FirstRefusal(b);
        QCOMPARE(r ? r->message : QString(), cell == "vchNo" ? QString() : kInvalidFigure);
        if (cell == "vchNo")
            QVERIFY_THROWS_EXCEPTION(numbering::NumberOutOfRange, SavePurchaseBill(b));
        else
            QVERIFY_THROWS_EXCEPTION(ProgramError, SavePurchaseBill(b));
        // Both tables stay empty, so the refusal comes before the first row or takes everything
        // back.
        QCOMPARE(vfix::count("Voucher"), 0);
        QCOMPARE(vfix::count("[Transaction]"), 0);
        // The next bill is numbered on.
        QCOMPARE(SavePurchaseBill(pfix::bill()).vchNo, 5.0);
        // The bill just saved took 5, so 6 is next: the refused numbers have not moved the
        // sequence.
        QCOMPARE(ProposePurchaseBillNumber(kPurchase, QDate(2014, 3, 5), QString::number(pfix::kTaxable))
                     .number.value_or(0),
            qint64(6));
    }

    void automaticNumberTakenAfresh()
    {
        SavePurchaseBill(pfix::bill()); // number 5
        // Both bills bring number 5 with them. The second is not refused, as it would be under the
        // manual scheme, but gets the next free number.
        const SavedBill again = SavePurchaseBill(pfix::bill());
        QCOMPARE(again.vchNo, 6.0);
    }

    void typeWiseNumberTakenAfresh_data()
    {
        QTest::addColumn<qint64>("storedType"); // purchase type of a bill numbered 5 stored meanwhile; 0: none
        QTest::addColumn<double>("expected");
        QTest::newRow("number free") << qint64(0) << 5.0;
        // The number that came with the bill is used in its own type, so it moves on to 6.
        QTest::newRow("taken in the same type") << qint64(pfix::kTaxable) << 6.0;
        // Under this scheme types count apart, so a 5 in another type does not stand in the way.
        QTest::newRow("taken in another type only") << qint64(pfix::kExempt) << 5.0;
    }
    void typeWiseNumberTakenAfresh()
    {
        QFETCH(qint64, storedType);
        QFETCH(double, expected);
        vfix::setScheme("Purchase", "TypeWise");
        // Put straight into the table to stand for a bill stored after this one had been given its
        // number.
        if (storedType != 0)
            vfix::addVoucher(50, kPurchase, 5, "2014-03-05", {}, storedType);
        const SavedBill saved = SavePurchaseBill(pfix::bill()); // proposed 5 when the window opened
        QCOMPARE(saved.vchNo, expected);
        QCOMPARE(vfix::value("SELECT VchNo FROM Voucher WHERE VoucherID = ?", {saved.voucherId}).toDouble(), expected);
        // Both item rows must carry the final number. Two different ones would be joined as "5,6",
        // which converts to 0 and fails.
        QCOMPARE(vfix::value("SELECT group_concat(DISTINCT VchNo) FROM [Transaction] WHERE VoucherID = ?",
                     {saved.voucherId}).toDouble(),
            expected);
    }

    // -- browsing --------------------------------------------------------------

    void browsing_data()
    {
        // A is bill 10 of 5 March, B is 11 of 1 March and C is 12 of 3 March. First and Previous
        // look among smaller ids, Next and Last among larger ones. First and Next then take the
        // earliest date, Previous and Last the latest. With no bill shown the ids are not limited.
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<int>("button");
        QTest::addColumn<qint64>("expected"); // 0: "No More Records"
        QTest::newRow("none, first") << qint64(0) << int(Browse::First) << qint64(11);
        QTest::newRow("none, next") << qint64(0) << int(Browse::Next) << qint64(11);
        QTest::newRow("none, prev") << qint64(0) << int(Browse::Previous) << qint64(10);
        QTest::newRow("none, last") << qint64(0) << int(Browse::Last) << qint64(10);
        // Ids 10 and 11 are below 12, and the later date of the two belongs to 10, so the
        // neighbouring id 11 is skipped.
        QTest::newRow("C, prev") << qint64(12) << int(Browse::Previous) << qint64(10);
        // The same two bills, but the earliest date is wanted: 11.
        QTest::newRow("C, first") << qint64(12) << int(Browse::First) << qint64(11);
        QTest::newRow("A, next") << qint64(10) << int(Browse::Next) << qint64(11);
        QTest::newRow("A, last") << qint64(10) << int(Browse::Last) << qint64(12);
        QTest::newRow("B, prev") << qint64(11) << int(Browse::Previous) << qint64(10);
        QTest::newRow("B, next") << qint64(11) << int(Browse::Next) << qint64(12);
        // No id is smaller than 10, so there is nothing to show, although B has an earlier date.
        QTest::newRow("A, first") << qint64(10) << int(Browse::First) << qint64(0);
        QTest::newRow("C, last") << qint64(12) << int(Browse::Last) << qint64(0);
    }
    void browsing()
    {
        QFETCH(qint64, shown);
        QFETCH(int, button);
        QFETCH(qint64, expected);
        vfix::addVoucher(10, kPurchase, 1, "2014-03-05");
        vfix::addVoucher(11, kPurchase, 2, "2014-03-01");
        vfix::addVoucher(12, kPurchase, 3, "2014-03-03");
        // This return has the earliest date of the four and would come up as the first bill if the
        // kinds were mixed.
        vfix::addVoucher(13, kPurchaseReturn, 1, "2014-02-01");
        const std::optional<qint64> got = BrowsePurchaseBill(Browse(button), shown, kPurchase, kPurchase);
        QCOMPARE(got.value_or(0), expected);
        // A shown return is browsed among returns whatever the menu's kind.
        QCOMPARE(BrowsePurchaseBill(Browse::First, 0, QString(), kPurchaseReturn).value_or(0), qint64(13));
    }

    // -- lookups -------------------------------------------------------------

    void lookups()
    {
        // Group 41 lies under 40, which lies under 17, so an account in it is found as a party
        // just when the groups are followed down more than one level.
        db::exec(C, "INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, UnderGroupID) VALUES "
                    "(40, 'Creditors North', 17), (41, 'Creditors North Town', 40)");
        vfix::addAccount(310, "Deep Creditor", 41);
        vfix::addAccount(311, "Debtor", 16);
        QStringList parties;
        for (const LookupRow& r : LookupRows(LookupKind::Party, ""))
            parties << r.name;
        QVERIFY(parties.contains("Deep Creditor"));
        QVERIFY(parties.contains("Supplier"));
        QVERIFY(parties.contains("Cash"));
        QVERIFY(!parties.contains("Purchases"));
        QStringList accounts;
        for (const LookupRow& r : LookupRows(LookupKind::PurchaseAccount, ""))
            accounts << r.name;
        QVERIFY(accounts.contains("Purchases"));
        QVERIFY(accounts.contains("Notional VAT"));
        QVERIFY(!accounts.contains("Deep Creditor"));
        QVERIFY(!accounts.contains("Supplier"));
        // The two lists together are as long as the account table, so an account left out of both,
        // or put in both, would upset the sum.
        QCOMPARE(accounts.size() + parties.size(), vfix::count("Account"));

        // A small "b" finds "Bolt": the search ignores case, and "Nut" is left out.
        const QList<LookupRow> items = LookupRows(LookupKind::Item, "b");
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().values, QStringList({"", "Pcs", "2.5", "12"}));
        QCOMPARE(LookupRows(LookupKind::PurchaseType, "o'").size(), 0); // a quote is an ordinary character
        QCOMPARE(LookupRows(LookupKind::BillSundry, "").size(), 3);
        QCOMPARE(LookupRows(LookupKind::BillSundry, "v").first().values,
            QStringList({"%", "+", QString::number(pfix::kVatAc), "VAT Input"}));
    }

    void balanceText()
    {
        // The balance is given as a positive figure with its side; the text turns "C" into "Cr."
        // and groups the thousands.
        vfix::addAccount(320, "Creditor", 17, 1234.5, "C");
        QCOMPARE(BalanceText(320), QString("(Bal. = Rs. 1,234.50 Cr.)"));
        // A balance of zero has no side of its own and is shown as "Dr."
        QCOMPARE(BalanceText(pfix::kSupplier), QString("(Bal. = Rs. 0.00 Dr.)"));
    }

    // -- printout --------------------------------------------------------------

    void printRows()
    {
        // Address and tax number are not part of the bill; they are read from the party's account
        // when the rows are made.
        db::exec(C, "UPDATE Account SET Address = 'Mall Road', TINNo = 'T-9' WHERE AccountID = ?", {pfix::kSupplier});
        PurchaseBill b = pfix::bill();
        b.vchNo = "7";
        b.purchaseTypeName = "VAT 5%";
        // A third line of 1 at 0.50 brings the quantity to 64 + 1 = 65 and the items to 100.50.
        b.items.append(MakeItemLine("2", "Nut", "", "1", "Pcs", "0.5", "0.5"));
        // 50 - 1025 = -975, and with the items 100.50 - 975 = -874.50. The line with the sign "x"
        // counts in neither and is not printed.
        b.sundries = {pfix::sundry(1, "+", "50"), pfix::sundry(2, "-", "1025", "10"), pfix::sundry(10, "x", "3")};
        b.details.insert("Transport", "Road");
        const QList<printing::Row> rows = PurchaseBillPrintRows(b);
        QCOMPARE(rows.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rows[i].value("n1").toInt(), i + 1);
        // The last row is checked because it holds the added item next to the values of the whole
        // bill, which are repeated on the rows.
        const printing::Row& r = rows[2];
        QCOMPARE(r.value("T1").toString(), QString("Supplier"));
        QCOMPARE(r.value("T2").toString(), QString("Mall Road"));
        QCOMPARE(r.value("T6").toString(), QString("T-9"));
        QCOMPARE(r.value("T9").toString(), QString("05-Mar-2014"));
        // The blank before the number belongs to the printed text.
        QCOMPARE(r.value("T10").toString(), QString(" 7"));
        QCOMPARE(r.value("T14").toString(), QString("Road"));
        QCOMPARE(r.value("T15").toString(), QString("Nut"));
        QCOMPARE(r.value("T19").toString(), QString("0.50"));
        QCOMPARE(r.value("T20").toString(), QString("0.50"));
        QCOMPARE(r.value("T24").toString(), QString("65"));
        QCOMPARE(r.value("T27").toString(), QString("100.50"));
        QCOMPARE(r.value("T29").toString(), QString("-975.00"));
        QCOMPARE(r.value("T30").toString(), QString("-874.50"));
        // A rate is added to the name when there is one, so the freight shows none. Every entry
        // starts with a line break, which keeps names and amounts side by side.
        QCOMPARE(r.value("M2").toString(), QString("\rFreight\rDiscount @ 10 %"));
        // The deduction is printed as a plain 1,025.00; its minus shows in the sum of -975.00.
        QCOMPARE(r.value("M3").toString(), QString("\r50.00\r1,025.00"));
        QCOMPARE(r.value("T32").toString(), QString("VAT 5%"));
        QCOMPARE(r.value("M10").toString(), QString("bill narration"));
        QCOMPARE(rows[0].value("M2"), r.value("M2"));
    }

    void printTotalInWords_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("t30");
        QTest::addColumn<QString>("words");
        // A whole total is printed as 125.00, but the words are made from "125", so no paise are
        // spelled out. 125.5 goes in as "125.50", with two decimals.
        QTest::newRow("125") << "125" << "125.00" << "125";
        QTest::newRow("125.5") << "125.5" << "125.50" << "125.50";
    }
    void printTotalInWords()
    {
        QFETCH(QString, amount);
        QFETCH(QString, t30);
        QFETCH(QString, words);
        PurchaseBill b = pfix::bill();
        b.items = {MakeItemLine("1", "Bolt", "", "1", "Pcs", amount, amount)};
        const QList<printing::Row> rows = PurchaseBillPrintRows(b);
        QCOMPARE(rows.first().value("T30").toString(), t30);
        QCOMPARE(rows.first().value("M7").toString(), AmountInWords(words));
    }

    void printGoesOnWithoutParty()
    {
        PurchaseBill b = pfix::bill();
        // No account has this id. The party's fields stay empty, and both items are still printed.
        b.accountId = "999";
        const QList<printing::Row> rows = PurchaseBillPrintRows(b);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.first().value("T1").toString(), QString());
        // A bill without any content gives nothing to print and is reported as false.
        QVERIFY(!FillPurchaseBillPrinting(PurchaseBill{}));
    }

    void printedOnItsLayout()
    {
        PurchaseBill b = pfix::bill();
        b.purchaseTypeName = "VAT 5%";
        b.sundries = {pfix::sundry(1, "+", "50")};
        // Comes before the report is built: the request below names a layout but carries no bill,
        // so the rows must already be in place.
        QVERIFY(FillPurchaseBillPrinting(b));
        const printing::ReportRequest request{0, kBillLayout, {}};
        QCOMPARE(QFileInfo(printing::layoutPath(request)).fileName(), QString("PurchaseBill.json"));
        const report::Document document = printing::buildReport(request);
        QCOMPARE(document.pages.size(), 1);
        const QStringList texts = document.pageTexts(0);
        // The texts are compared whole after trimming, so "150.00", the total of 100 + 50, is not
        // matched by a part of a longer text.
        for (const QString text : {"PURCHASE BILL", "Supplier", "Bolt", "Nut", "150.00", "Date: 05-Mar-2014"})
            QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.trimmed() == text; }),
                qPrintable(text + QStringLiteral(" not in ") + texts.join('|')));
    }

    // The question names the stored bill by its number and amount; a bill
    // no longer stored is named by its date and type alone.
    void deleteQuestion()
    {
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) VALUES (990, ?, 12, '2014-03-05')"),
            {kPurchase});
        // The voucher row above has no total, so the amount in the question has to come from these
        // postings.
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) VALUES "
                           "(990, '2014-03-05', ?, 1, 'Cash', 'C', ?), (990, '2014-03-05', ?, 2, 'Stock', 'D', ?)"),
            {kPurchase, 1234.10 + 2345.20, kPurchase, 1234.10 + 2345.20});
        // The parts are divided by carriage returns. The amount is one side of the voucher,
        // 1,234.10 + 2,345.20 = 3,579.30, not both sides added.
        QStringList parts = DeleteQuestion(990, QDate(2014, 3, 5), kPurchase).split('\r');
        QCOMPARE(parts.size(), 5);
        QVERIFY(parts[0].startsWith("Date: "));
        QCOMPARE(parts[1], QString("Type: Purchase"));
        QCOMPARE(parts[2], QString("Vch No: 12"));
        QCOMPARE(parts[3], QString("Amount: 3,579.30"));
        QCOMPARE(parts[4], QString("Are you sure you want to Delete this Voucher?"));
        // Voucher 991 is not stored, so the lines for number and amount are left out and three
        // parts remain.
        parts = DeleteQuestion(991, QDate(2014, 3, 5), kPurchase).split('\r');
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[2], QString("Are you sure you want to Delete this Voucher?"));
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Tran WHERE VoucherID = 990"));
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Voucher WHERE VoucherID = 990"));
    }

private:
    // Owns the company of the running test: init() creates it and cleanup() removes it, so it does
    // not outlive one data row.
    std::unique_ptr<testing::TempCompany> m_company;
};

// Supplies main() for this test program. The moc file included after it is needed because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestPurchaseBill)
#include "tst_purchasebill.moc"
