/*
 * Drives the options window against a throwaway company database and compares its controls with
 * the one Options row, in both directions. A test lays the baseline row, may alter one column, and
 * only then opens the window, so that the window loads the altered value. The saving tests click
 * cmdUpdate and read the row back through the database, not through the window. The message
 * recorder is in place before the window opens, so boxes raised on opening or saving are counted
 * and answered without a user. The later tests follow a saved option further: into the closing
 * stock figure, and into what is said when the write fails.
 */
#include "common/TestSupport.h"
#include "data/CompanyOptions.h"
#include "data/Stock.h"
#include "platform/Amounts.h"
#include "data/windows/frmOptions.h"
#include "platform/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
const QString C = db::CompanyDatabase;

// Column names go into the SQL text as identifiers, which cannot be bound as parameters, so the
// helpers below check a name against this list first. A column new to the tests must be added here
// before it can be set or read.
const QStringList kColumns = {"ClosingStockValuation", "AllowRestrictedEntries", "MaintainBillingDetails",
    "AskForBillPrinting", "PrintWhat", "PrintCompanyName", "MaintainAttachments", "PartyLastPrice",
    "ItemValuationPrice", "BillFooter1", "BillFooter2", "BillFooter3", "BillFooter4", "ItemValuationMethod"};

// One known Options row.
void baseline()
{
    // Exactly one row must remain: the UPDATE in setColumn and the SELECT in storedValue have no
    // WHERE clause and count on it.
    db::exec(C, QStringLiteral("DELETE FROM Options"));
    // ItemValuationMethod is left out, so it starts at whatever the table gives a new row; tests
    // that care about it set it themselves.
    db::exec(C, QStringLiteral("INSERT INTO Options (ClosingStockValuation, AllowRestrictedEntries, MaintainBillingDetails, "
                               "AskForBillPrinting, PrintWhat, PrintCompanyName, MaintainAttachments, PartyLastPrice, "
                               "ItemValuationPrice, BillFooter1, BillFooter2, BillFooter3, BillFooter4) VALUES "
                               "('Automatic', 'N', '30 Days', 'Y', 'Bill', 'N', 'N', 'Standard', 'N', 'Automatic', '0', '0', 'N')"));
}

void setColumn(const QString& column, const QVariant& value)
{
    // QVERIFY returns from this helper alone. An unlisted name marks the test failed, but the
    // caller runs on with the baseline row.
    QVERIFY(kColumns.contains(column));
    db::exec(C, QStringLiteral("UPDATE Options SET \"%1\" = ?").arg(column), {value});
}

QVariant storedValue(const QString& name)
{
    // QVERIFY holds a plain return and cannot be used in a function that returns a value, hence
    // the assertion, which is active in debug builds.
    Q_ASSERT(kColumns.contains(name));
    return db::scalar(C, QStringLiteral("SELECT \"%1\" FROM Options").arg(name));
}

// A control's state as text: a box's text, a list's item ("<none>"), a tick.
QString shown(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    // An index below 0 means that no item is chosen. The marker keeps that state apart from a
    // chosen item whose text is empty.
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex() < 0 ? QStringLiteral("<none>") : c->currentText();
    if (auto* k = qobject_cast<QCheckBox*>(w))
        return k->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked");
    // A null pointer lands here too, since qobject_cast passes null through. A misspelt control
    // name therefore shows up as a failed comparison with "?" and not as a crash.
    return QStringLiteral("?");
}

// The reverse of shown(), using the same words. A list text that is not found gives index -1 and
// clears the choice, and a tick value other than "ticked" unticks. The values are set directly and
// no key events are sent, which is why keyFilters types its input instead.
void setControl(QWidget* w, const QString& value)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(value);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(c->findText(value));
    else if (auto* k = qobject_cast<QCheckBox*>(w))
        k->setChecked(value == QLatin1String("ticked"));
}

// A typed null: isNull() is true and it is stored as SQL NULL, unlike QVariant(""), which is an
// empty string. Several rows below expect different results for the two.
const QVariant Null = QVariant(QMetaType::fromType<QString>());
} // namespace

class tst_Options : public QObject {
    Q_OBJECT
private slots:
    // The column names do not tell which control shows them, so the rows serve as the map:
    // PrintCompanyName feeds chkReceiptBasedSystem, PartyLastPrice feeds cboReceiptStyle,
    // MaintainBillingDetails feeds cboPenalChargesDays, and ItemValuationPrice feeds the auto
    // expense tick, while cboItemValuationPrice shows ItemValuationMethod.
    void shows_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("expected");
        QTest::newRow("restricted y") << "AllowRestrictedEntries" << QVariant("y") << "txtAllowRestrictedEntries" << "y";
        QTest::newRow("restricted none") << "AllowRestrictedEntries" << Null << "txtAllowRestrictedEntries" << "";
        QTest::newRow("bill printing") << "AskForBillPrinting" << QVariant("N") << "txtAskForBillPrinting" << "N";
        QTest::newRow("bill printing none") << "AskForBillPrinting" << Null << "txtAskForBillPrinting" << "";
        QTest::newRow("print what") << "PrintWhat" << QVariant("Slip") << "cboPrintWhat" << "Slip";
        // A stored text that is not in this list leaves it without a choice; no default is put in
        // its place.
        QTest::newRow("print what unknown") << "PrintWhat" << QVariant("Invoice") << "cboPrintWhat" << "<none>";
        QTest::newRow("service tax") << "BillFooter2" << QVariant("12.5") << "txtBillFooter2" << "12.5";
        QTest::newRow("service tax none") << "BillFooter2" << Null << "txtBillFooter2" << "";
        QTest::newRow("bouncing") << "BillFooter3" << QVariant("150") << "txtBouncingCharges" << "150";
        QTest::newRow("bouncing none") << "BillFooter3" << Null << "txtBouncingCharges" << "";
        QTest::newRow("grace Y") << "BillFooter4" << QVariant("Y") << "chkOneMonthInterestGrace" << "ticked";
        // Ticks compare exactly: "Y" ticks the box, "y" does not.
        QTest::newRow("grace y") << "BillFooter4" << QVariant("y") << "chkOneMonthInterestGrace" << "unticked";
        QTest::newRow("grace empty") << "BillFooter4" << QVariant("") << "chkOneMonthInterestGrace" << "unticked";
        QTest::newRow("penal week") << "MaintainBillingDetails" << QVariant("Week") << "cboPenalChargesDays" << "Week";
        // The penal period does have a default. Empty, NULL and the wrongly cased "week" all show
        // "30 Days".
        QTest::newRow("penal empty") << "MaintainBillingDetails" << QVariant("") << "cboPenalChargesDays" << "30 Days";
        QTest::newRow("penal none") << "MaintainBillingDetails" << Null << "cboPenalChargesDays" << "30 Days";
        QTest::newRow("penal unknown") << "MaintainBillingDetails" << QVariant("week") << "cboPenalChargesDays" << "30 Days";
        QTest::newRow("style standard") << "PartyLastPrice" << QVariant("Standard") << "cboReceiptStyle" << "Standard";
        // The receipt style has two outcomes: exactly "Standard", or else "Corporate", also for
        // "standard" and NULL.
        QTest::newRow("style other case") << "PartyLastPrice" << QVariant("standard") << "cboReceiptStyle" << "Corporate";
        QTest::newRow("style none") << "PartyLastPrice" << Null << "cboReceiptStyle" << "Corporate";
        QTest::newRow("receipt based Y") << "PrintCompanyName" << QVariant("Y") << "chkReceiptBasedSystem" << "ticked";
        QTest::newRow("receipt based N") << "PrintCompanyName" << QVariant("N") << "chkReceiptBasedSystem" << "unticked";
        QTest::newRow("auto expense Y") << "ItemValuationPrice" << QVariant("Y") << "chkAutoExpenseVoucher" << "ticked";
        QTest::newRow("auto expense other") << "ItemValuationPrice" << QVariant("FIFO") << "chkAutoExpenseVoucher" << "unticked";
        QTest::newRow("valuation FIFO") << "ItemValuationMethod" << QVariant("FIFO") << "cboItemValuationPrice" << "FIFO";
        QTest::newRow("valuation MRP") << "ItemValuationMethod" << QVariant("MRP") << "cboItemValuationPrice" << "MRP";
        // Matching is by case here as well, but without a default: "fifo" shows nothing chosen.
        // The update test below relies on the same state to keep an unknown method as stored.
        QTest::newRow("valuation unknown") << "ItemValuationMethod" << QVariant("fifo") << "cboItemValuationPrice" << "<none>";
        QTest::newRow("valuation none") << "ItemValuationMethod" << Null << "cboItemValuationPrice" << "<none>";
    }
    void shows()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QString, control);
        QFETCH(QString, expected);
        // Order of declaration matters in these tests: locals are destroyed in reverse, so the
        // window goes first, then the recorder, then the company whose database the window uses.
        testing::TempCompany co;
        baseline();
        setColumn(column, stored);
        testing::MessageRecorder boxes;
        frmOptions w;
        w.openWith({});
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QWidget* c = w.findChild<QWidget*>(control);
        QVERIFY(c);
        QCOMPARE(shown(c), expected);
        // The fill went on past an empty column: the last control shows its value.
        if (control != QLatin1String("chkAutoExpenseVoucher"))
            QCOMPARE(shown(w.findChild<QWidget*>("chkAutoExpenseVoucher")), QStringLiteral("unticked"));
        // This box mirrors no column in these tests and must start unticked whatever the row
        // holds.
        QCOMPARE(w.findChild<QCheckBox*>("chkShowOptionalFields")->isChecked(), false);
    }

    void receiptBasisChangeWarnsWhileCasesRun_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("closed");   // the one case is closed
        QTest::addColumn<bool>("turn");     // the box is turned the other way
        QTest::addColumn<int>("answer");    // to the question, when asked
        QTest::addColumn<QString>("after");
        // The answers travel as int so that -1 can stand for "no question expected", which the
        // enum has no value for.
        const int yes = int(msg::Answer::Yes), no = int(msg::Answer::No);
        QTest::newRow("to receipt-based, answered No") << "N" << false << true << no << "N";
        QTest::newRow("to receipt-based, answered Yes") << "N" << false << true << yes << "Y";
        QTest::newRow("to normal, answered No") << "Y" << false << true << no << "Y";
        QTest::newRow("to normal, answered Yes") << "Y" << false << true << yes << "N";
        // A closed case does not count as running, so the change from N to Y is saved without
        // asking.
        QTest::newRow("only a closed case: no question") << "N" << true << true << -1 << "Y";
        QTest::newRow("box not turned: no question") << "Y" << false << false << -1 << "Y";
    }
    void receiptBasisChangeWarnsWhileCasesRun()
    {
        QFETCH(QString, stored);
        QFETCH(bool, closed);
        QFETCH(bool, turn);
        QFETCH(int, answer);
        QFETCH(QString, after);
        testing::TempCompany co;
        baseline();
        setColumn("PrintCompanyName", stored);
        db::exec(C, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseNo) "
                                   "VALUES (1, 'New Case', 1, '2024-05-01', '1')"));
        // The case books its hire charges as the option stood when it was entered.
        db::exec(C, QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (1, ?)"), {stored});
        if (closed) {
            // The case is closed in both places: a Close Case voucher that points at it through
            // CaseID 1, and the Closed mark on its own voucher.
            db::exec(C, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID) "
                                       "VALUES (2, 'Close Case', 1, '2024-06-01', 1)"));
            db::exec(C, QStringLiteral("UPDATE Voucher SET Closed = 'Y' WHERE VoucherID = 1"));
        }
        testing::MessageRecorder boxes;
        // The answer has to be queued before the click, because click() returns only after the
        // window's handler has run, question included.
        if (answer >= 0)
            boxes.answer(msg::Answer(answer));
        frmOptions w;
        w.openWith({});
        auto* box = w.findChild<QCheckBox*>("chkReceiptBasedSystem");
        if (turn) {
            // The space key toggles the box as a user would and emits clicked(), which
            // setChecked() does not.
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
            QCOMPARE(box->isChecked(), stored == QLatin1String("N"));
        }
        w.findChild<QPushButton*>("cmdUpdate")->click();
        if (answer >= 0) {
            // The first comparison shows that the window asks with the shared text for one running
            // case. The second pins the opening words themselves, singular "1 case is" included,
            // so a change inside the shared function is noticed too.
            QCOMPARE(boxes.shown().first().text, companyoptions::BasisChangeQuestion(1));
            QVERIFY(boxes.shown().first().text.startsWith(QStringLiteral("1 case is running. Each case already entered "
                                                                         "keeps booking its hire charges the way it was entered")));
            QCOMPARE(boxes.shown().first().title, QStringLiteral("OPTIONS"));
            QCOMPARE(boxes.shown().first().buttons, msg::Buttons::YesNo);
        }
        // An answer of -1 counts as written as well. Expected boxes: Yes gives 2 (question and
        // confirmation), No gives 1 (the question), and no question gives 1 (the confirmation).
        const bool written = answer != int(msg::Answer::No);
        QCOMPARE(boxes.shown().size(), answer >= 0 ? (written ? 2 : 1) : 1);
        QCOMPARE(boxes.lastText() == QStringLiteral("Options updated"), written);
        QCOMPARE(storedValue("PrintCompanyName").toString(), after);
        // Answered No, the window stays as the user left it.
        QCOMPARE(box->isChecked(), turn ? stored == QLatin1String("N") : stored == QLatin1String("Y"));
    }

    // For the columns the baseline fills, the expected value differs from the baseline's, so an
    // update that wrote nothing would fail the row. No case is entered here, so ticking the
    // receipt basis needs no answer.
    void writes_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        QTest::newRow("restricted y") << "txtAllowRestrictedEntries" << "y" << "AllowRestrictedEntries" << "y";
        QTest::newRow("restricted empty") << "txtAllowRestrictedEntries" << "" << "AllowRestrictedEntries" << "";
        QTest::newRow("bill printing") << "txtAskForBillPrinting" << "n" << "AskForBillPrinting" << "n";
        QTest::newRow("print what") << "cboPrintWhat" << "Bill Standard 2" << "PrintWhat" << "Bill Standard 2";
        QTest::newRow("service tax") << "txtBillFooter2" << "12.5" << "BillFooter2" << "12.5";
        QTest::newRow("service tax empty") << "txtBillFooter2" << "" << "BillFooter2" << "";
        QTest::newRow("bouncing") << "txtBouncingCharges" << "250" << "BillFooter3" << "250";
        QTest::newRow("grace on") << "chkOneMonthInterestGrace" << "ticked" << "BillFooter4" << "Y";
        QTest::newRow("penal") << "cboPenalChargesDays" << "15 Days" << "MaintainBillingDetails" << "15 Days";
        QTest::newRow("style") << "cboReceiptStyle" << "Corporate" << "PartyLastPrice" << "Corporate";
        QTest::newRow("receipt based on") << "chkReceiptBasedSystem" << "ticked" << "PrintCompanyName" << "Y";
        QTest::newRow("auto expense on") << "chkAutoExpenseVoucher" << "ticked" << "ItemValuationPrice" << "Y";
        QTest::newRow("valuation price") << "cboItemValuationPrice" << "PurchasePrice" << "ItemValuationMethod" << "PurchasePrice";
        QTest::newRow("valuation FIFO") << "cboItemValuationPrice" << "FIFO" << "ItemValuationMethod" << "FIFO";
    }
    void writes()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        testing::TempCompany co;
        baseline();
        testing::MessageRecorder boxes;
        frmOptions w;
        w.openWith({});
        setControl(w.findChild<QWidget*>(control), value);
        w.findChild<QPushButton*>("cmdUpdate")->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Options updated"));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("OPTIONS"));
        QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
        // A NULL also reads as "" through toString(), so the rows that empty a field need this
        // check to prove that an empty string was stored.
        QVERIFY(!storedValue(column).isNull());
        QCOMPARE(storedValue(column).toString(), expected);
        // The other columns keep the baseline.
        QCOMPARE(storedValue("MaintainAttachments").toString(), QStringLiteral("N"));
        // The auto expense row changes this very column, so it is left out of the check.
        if (column != QLatin1String("ItemValuationPrice"))
            QCOMPARE(storedValue("ItemValuationPrice").toString(), QStringLiteral("N"));
    }

    // Nothing is touched between opening and updating, so the rows tell which stored values
    // survive a save and which are replaced by what the window made of them.
    void updateRewritesWhatTheWindowShows_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("after");
        // The list shows no choice for "Invoice", yet the save must not wipe it.
        QTest::newRow("unknown print what stays") << "PrintWhat" << QVariant("Invoice") << QVariant("Invoice");
        QTest::newRow("GP ratio valuation stays") << "ClosingStockValuation" << QVariant("GP Ratio Wise") << QVariant("GP Ratio Wise");
        QTest::newRow("no closing valuation stays") << "ClosingStockValuation" << Null << Null;
        QTest::newRow("manual closing valuation") << "ClosingStockValuation" << QVariant("Manual") << QVariant("Manual");
        // The opening valuation keeps "Manual" and NULL; an empty or other text becomes
        // "Automatic".
        QTest::newRow("opening valuation empty") << "BillFooter1" << QVariant("") << QVariant("Automatic");
        QTest::newRow("opening valuation other") << "BillFooter1" << QVariant("Average") << QVariant("Automatic");
        QTest::newRow("opening valuation manual") << "BillFooter1" << QVariant("Manual") << QVariant("Manual");
        QTest::newRow("no opening valuation stays") << "BillFooter1" << Null << Null;
        QTest::newRow("unknown penal period") << "MaintainBillingDetails" << QVariant("") << QVariant("30 Days");
        QTest::newRow("other receipt style") << "PartyLastPrice" << QVariant("Fancy") << QVariant("Corporate");
        QTest::newRow("check column not Y") << "BillFooter4" << QVariant("yes") << QVariant("N");
        // NULL is shown as an empty text box and comes back as an empty string, unlike the two
        // valuation columns, where NULL stays NULL.
        QTest::newRow("service tax none") << "BillFooter2" << Null << QVariant("");
        QTest::newRow("attachments untouched") << "MaintainAttachments" << QVariant("Y") << QVariant("Y");
        QTest::newRow("valuation method kept") << "ItemValuationMethod" << QVariant("MinimumSale") << QVariant("MinimumSale");
        QTest::newRow("unknown valuation method stays") << "ItemValuationMethod" << QVariant("Cost") << QVariant("Cost");
    }
    void updateRewritesWhatTheWindowShows()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, after);
        testing::TempCompany co;
        baseline();
        setColumn(column, stored);
        testing::MessageRecorder boxes;
        frmOptions w;
        w.openWith({});
        // Saved twice on purpose: the second save must leave the first one's result standing.
        // "Average" in BillFooter1, for example, becomes "Automatic" and has to remain so.
        w.findChild<QPushButton*>("cmdUpdate")->click();
        w.findChild<QPushButton*>("cmdUpdate")->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Options updated"));
        QCOMPARE(storedValue(column).isNull(), after.isNull());
        QCOMPARE(storedValue(column).toString(), after.toString());
    }

    // The method chosen in the window values the closing stock, and the auto
    // expense tick, stored beside it, changes nothing in the figure.
    void chosenMethodValuesTheClosingStock_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("autoExpense");
        QTest::addColumn<double>("value");
        // 12 in stock (10 opening, 5 bought, 3 sold) of an item with the
        // prices below; the average of the two bill rates 20.40 and 24.20.
        QTest::newRow("purchase price, tick on") << "PurchasePrice" << true << 12 * 20.40;
        // Same method and figure as the row before, with the tick off: 244.80 both times.
        QTest::newRow("purchase price, tick off") << "PurchasePrice" << false << 12 * 20.40;
        QTest::newRow("self value") << "SelfVal" << true << 12 * 19.10;
        QTest::newRow("sale price") << "SalePrice" << false << 12 * 24.20;
        QTest::newRow("MRP") << "MRP" << true << 12 * 25.30;
        QTest::newRow("minimum sale") << "MinimumSale" << false << 12 * 22.00;
        QTest::newRow("average") << "Average" << true << 12 * 22.30;
        // All 12 are expected at 20.40, the rate of the one purchase, so the figure equals that of
        // the purchase price, 244.80; the opening rate of 19.10 takes no part.
        QTest::newRow("FIFO") << "FIFO" << false << 12 * 20.40;
    }
    void chosenMethodValuesTheClosingStock()
    {
        QFETCH(QString, method);
        QFETCH(bool, autoExpense);
        QFETCH(double, value);
        testing::TempCompany co;
        baseline();
        // The five prices differ from one another and from the average of 22.30, so reading the
        // wrong price column changes the result. The nearest pair still lies apart: 12 * 22.00 =
        // 264.00 against 12 * 22.30 = 267.60. The opening value agrees with SelfVal: 10 * 19.10 =
        // 191.
        db::exec(C, QStringLiteral("INSERT INTO Items (ItemId, ItemName, OpStock, OPStockValue, SelfVal, PurchasePrice, "
                                   "SalePrice, MRP, MinimumSale) VALUES (1, 'Fan', 10, 191, 19.10, 20.40, 24.20, 25.30, 22)"));
        // Transaction is an SQL keyword and needs the brackets. Both dates lie before the closing
        // date asked for below, so both movements count: 10 + 5 - 3 = 12.
        db::exec(C, QStringLiteral("INSERT INTO [Transaction] (VoucherID, ItemId, TransactionType, Date, Qty, Price, Subtotal) "
                                   "VALUES (1, 1, 'Purchase', '2024-05-02', 5, 20.40, 102), "
                                   "(2, 1, 'Sale', '2024-06-03', 3, 24.20, 72.60)"));
        testing::MessageRecorder boxes;
        frmOptions w;
        w.openWith({});
        setControl(w.findChild<QWidget*>("cboItemValuationPrice"), method);
        setControl(w.findChild<QWidget*>("chkAutoExpenseVoucher"), autoExpense ? "ticked" : "unticked");
        w.findChild<QPushButton*>("cmdUpdate")->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Options updated"));
        QCOMPARE(storedValue("ItemValuationPrice").toString(), autoExpense ? QStringLiteral("Y") : QStringLiteral("N"));
        // The call is given a date and no method, so it must come after the update: the choice
        // reaches it through what the window saved.
        const Figure closing = GetClosingStockValueAsOn(QDate(2024, 12, 31));
        // Products such as 12 * 20.40 are not exact in binary, so the amounts are compared with
        // the books' own equality and not with ==.
        QVERIFY2(amounts::Equal(closing.value(), value), qPrintable(QString::number(closing.value(), 'f', 4)));
        // The confirmation is the single box; working out the value raised none.
        QCOMPARE(boxes.shown().size(), 1);
    }

    void failuresNeverSayUpdated_data()
    {
        // The two ways to fail differ: an UPDATE that matches no row is no error in SQL, while the
        // trigger makes the statement itself fail.
        QTest::addColumn<bool>("withRow");
        QTest::newRow("no options row") << false;
        QTest::newRow("database refuses the write") << true;
    }
    void failuresNeverSayUpdated()
    {
        QFETCH(bool, withRow);
        testing::TempCompany co;
        baseline();
        // Created after the baseline is laid. It fires on updates alone, so the window can still
        // read the row, and ABORT undoes the refused statement.
        if (withRow)
            db::exec(C, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Options BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        else
            db::exec(C, QStringLiteral("DELETE FROM Options"));
        testing::MessageRecorder boxes;
        frmOptions w;
        w.openWith({});
        // Without a row the window already reports once on opening; with one it opens silently.
        QCOMPARE(boxes.shown().size(), withRow ? 0 : 1);
        // Moves the tick away from the stored "N", so that a write which slipped through would be
        // seen as "Y" at the end.
        w.findChild<QCheckBox*>("chkAutoExpenseVoucher")->setChecked(true);
        // Drops the box from opening, so the count and text below belong to the update.
        boxes.clear();
        w.findChild<QPushButton*>("cmdUpdate")->click();
        QCOMPARE(boxes.shown().size(), 1);
        // Only the fixed start and end are compared; the error number and text between them depend
        // on the failure.
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
        QVERIFY(boxes.lastText().endsWith(QStringLiteral("vendor. ")));
        QVERIFY(!boxes.any(QStringLiteral("Options updated")));
        if (withRow)
            QCOMPARE(storedValue("ItemValuationPrice").toString(), QStringLiteral("N"));
    }

    void keyFilters()
    {
        testing::TempCompany co;
        baseline();
        testing::MessageRecorder boxes;
        frmOptions w;
        w.openWith({});
        w.show();
        auto* tax = w.findChild<QLineEdit*>("txtBillFooter2");
        auto* restricted = w.findChild<QLineEdit*>("txtAllowRestrictedEntries");
        // The baseline loads "0" here and "N" in the other box, so both are emptied before typing.
        tax->clear();
        // The filter judges single keys, not the finished number: a, /, - and x are dropped, while
        // both dots pass, leaving "12.5.". The slash is a useful probe because its character code
        // lies between the dot and the digit 0.
        QTest::keyClicks(tax, QStringLiteral("1a/2.5.-x"));
        QCOMPARE(tax->text(), QStringLiteral("12.5."));
        restricted->clear();
        QTest::keyClicks(restricted, QStringLiteral("qz"));
        QCOMPARE(restricted->text(), QString());
        // With "y" in place the box takes no second letter, and the letter keeps the case it was
        // typed in.
        QTest::keyClicks(restricted, QStringLiteral("yN"));
        QCOMPARE(restricted->text(), QStringLiteral("y"));
    }
};

// The class carries Q_OBJECT inside a .cpp file, so its moc output has to be included here, after
// the class definition.
QTEST_MAIN(tst_Options)
#include "tst_options.moc"
