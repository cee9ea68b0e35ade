/*
 * Runs the change of a company's books into the next financial year, and its rerun on a year
 * already carried, against temporary companies, then checks figures, list rows, messages and
 * leftovers. A test builds the old year on the shared CompanyDatabase connection, calls
 * carriedFigures for the figures alone or changeYear for a whole new company, and reads the
 * outcome back through a connection of its own or by reopening CompanyDatabase on the new folder.
 * changeYear leaves CompanyDatabase closed, so a test that goes on keying in the old year opens it
 * again first. Making a company also needs a template expander in place.
 */
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/CompanyFixtures.h"
#include "data/FigureFixtures.h"

#include "data/Balances.h"
#include "data/Companies.h"
#include "data/CompanyCreation.h"
#include "data/CompanyIdentity.h"
#include "data/DataFolder.h"
#include "data/GroupTotals.h"
#include "data/LoadedRecord.h"
#include "data/Stock.h"
#include "data/SignInThrottle.h"
#include "data/windows/frmChangeFinancialYear.h"
#include "data/windows/frmSelectCompany.h"
#include "ui/WindowRegistry.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"
#include "reports/accounts/FinalAccounts.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherPosting.h"
#include "yearend/YearChange.h"

#include <QCryptographicHash>
#include <QDateEdit>
#include <QTreeWidget>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QFile>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <optional>

using namespace fixture;
using yearchange::Status;

namespace {
// Keeps the schema expander in place for as long as the object lives. The expander is shared
// program state, so the destructor clears it. QtTest's checks leave a test by returning from it,
// and the destructor runs on that road too, so a failed test does not hand its expander to the
// next one.
struct SchemaTemplate {
    SchemaTemplate() { companycreation::setTemplateExpander(fixtures::schemaExpander); }
    ~SchemaTemplate() { companycreation::setTemplateExpander({}); }
};


// Adds a company to the list of companies with the year 01-04-2010 to 31-03-2011. The year change
// window derives its proposed dates from this row, and the key counts as well: with 1, 2 and 5
// listed, the next company made gets 6.
void listRow(qint64 id, const QString& path)
{
    db::exec(db::CompaniesDatabase,
        QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path, StartDate, EndDate) VALUES (?, ?, ?, ?, ?)"),
        {id, QStringLiteral("Company %1").arg(id), path, QStringLiteral("2010-04-01"), QStringLiteral("2011-03-31")});
}

// Fills the Company row of the open source database. The new year's company takes its name from
// here, Star Finance, and not from the "Company 1" that listRow writes. makesTheNewYear reads the
// row back in the new year: TANNo and Add30 arrive there, Website comes out empty.
void sourceCompanyRow()
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Company (CompanyName, City, TANNo, Add30, Website) VALUES (?, ?, ?, ?, ?)"),
        {QStringLiteral("Star Finance"), QStringLiteral("Pune"), QStringLiteral("TAN9"), QStringLiteral("last"),
            QStringLiteral("www")});
}

// Adds an item whose stock and price may be Null, which is why they are variants. OPStockValue
// starts at 0, and a test that wants an opening value sets it by an UPDATE afterwards. SelfVal is
// 7 so that its use would show: 12 in stock would come to 84, which stockCarried expects under no
// method.
void item(qint64 id, const QVariant& opStock, const QVariant& purchasePrice, const QString& name = {})
{
    insert(QStringLiteral("Items"),
        {{QStringLiteral("ItemId"), id}, {QStringLiteral("ItemName"), name.isEmpty() ? QStringLiteral("Item %1").arg(id) : name},
            {QStringLiteral("OpStock"), opStock}, {QStringLiteral("OPStockValue"), 0.0},
            {QStringLiteral("PurchasePrice"), purchasePrice}, {QStringLiteral("SelfVal"), 7.0}});
}

// The UPDATE has no WHERE, so it reaches the Options rows present at that moment; a row inserted
// later brings its own method, as in makesTheNewYear. A Null or empty method may be passed and
// makes the carried stock value 0.
void setValuation(const QVariant& method)
{
    exec(QStringLiteral("UPDATE Options SET ItemValuationMethod = ?"), {method});
}

// A payment from Cash (account 1) to the account, as stored under its name,
// in the company open as CompanyDatabase.
void payFromCash(qint64 account, double amount, const QDate& date, qint64 vchNo)
{
    vouchers::VoucherHeader h;
    h.transactionType = QStringLiteral("Payment");
    h.vchNo = vchNo;
    h.date = date;
    // A ledger line takes both the key and the name of its account. Reading the name from the row
    // keeps the two in agreement even after a test has renamed the account.
    const QString name = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"),
        {account}).toString();
    // The account is debited and Cash credited with one amount, so the voucher balances. For an
    // account opened at 1234.10 Dr., a payment of 2345.20 leaves 3579.30 Dr., the figure several
    // of the rerun tests expect.
    vouchers::PostVoucher(h, {{account, name, QStringLiteral("D"), amount, QString()},
                                 {1, QStringLiteral("Cash"), QStringLiteral("C"), amount, QString()}});
}

// Reads the first row of a query from the database in a folder, on a connection of its own, so
// CompanyDatabase may stay open or closed meanwhile. No row gives an empty list, and value(i) on
// that list reads as 0 or as empty text: a missing account shows up as a wrong figure, not as an
// error here.
QVariantList targetRow(const QString& folder, const QString& sql, const QVariantList& values = {})
{
    const QString c = QStringLiteral("yearcheck");
    db::open(c, paths::join(folder, kCompanyDbName));
    QVariantList out;
    {
        // The query lives in this inner block so that it is destroyed before the connection is
        // closed; Qt wants no query left on a connection that is being removed.
        QSqlQuery q = db::exec(c, sql, values);
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << q.value(i);
    }
    db::close(c);
    return out;
}

// The signed sum in paise of the opening balances of a set of carried rows
// (OpBal, DC), with the added account.
qint64 openingPaise(const yearchange::CarriedFigures& f)
{
    // Debits count as plus and credits as minus, so 750.00 C adds -75000. Each amount becomes
    // whole paise before it is added, which keeps the sum free of binary fractions and lets the
    // tests compare it exactly.
    qint64 sum = 0;
    for (const QVariantList& row : f.rows.accounts)
        sum += amounts::Paise(row.value(1).toString() == QLatin1String("D") ? row.value(0).toDouble()
                                                                             : -row.value(0).toDouble());
    // An account the change has to add is not among the carried rows, so it is added separately.
    // Its id is 0 when the old year already had a Profit & Loss A/c, whose row then holds the
    // result; adding it regardless would count nothing extra, but the id tells the two cases
    // apart.
    const yearchange::NewAccount& n = f.profitAccount;
    if (n.id != 0)
        sum += amounts::Paise(n.dc == QLatin1String("D") ? n.opBal : -n.opBal);
    return sum;
}

// The day after the old year's end, 31-03-2011. Together with kEnd it is the year nearly every
// test changes into; later years are reached by adding whole years to both.
const QDate kStart(2011, 4, 1);
const QDate kEnd(2012, 3, 31);

// The balance sheet of the company on the connection as on a date: the
// layouts whose sides disagree, and the opening difference row ("L 50.00" on
// the liabilities side, "A ..." on the assets side, empty when there is none).
struct SheetCheck {
    QStringList unbalanced;
    QString difference;
};
// Builds the sheet in the four combinations of its two layout switches. The result collects text
// instead of stopping at the first mismatch, so a failed test prints the layouts that disagree
// together with both totals.
SheetCheck checkSheet(const QDate& on)
{
    using namespace finalaccounts;
    SheetCheck c;
    for (const SheetLayout layout : {SheetLayout{false, false}, SheetLayout{true, false}, SheetLayout{false, true},
             SheetLayout{true, true}}) {
        const BalanceSheet sheet = BuildBalanceSheet(on, layout);
        // The totals are compared as amounts and not as raw doubles, since sums of many lines may
        // differ in their last binary digits without differing in money.
        if (!amounts::Equal(sheet.assetsTotal, sheet.liabilitiesTotal))
            c.unbalanced << QStringLiteral("expanded %1 final %2: %3 against %4")
                                .arg(layout.expanded)
                                .arg(layout.final)
                                .arg(SheetAmount(sheet.assetsTotal), SheetAmount(sheet.liabilitiesTotal));
        // The opening difference is an ordinary line of the sheet, recognised by its name, and the
        // letter in front records the side it stood on. The field is overwritten for each layout
        // that has such a line, so it ends with the last one found.
        for (const Line& l : sheet.assets)
            if (l.name == kOpeningDifference)
                c.difference = QStringLiteral("A ") + l.amount4;
        for (const Line& l : sheet.liabilities)
            if (l.name == kOpeningDifference)
                c.difference = QStringLiteral("L ") + l.amount4;
    }
    return c;
}

// What the books audit finds in the company of a folder (a year the change
// made): one line per breach.
QString breachesIn(const QString& folder)
{
    // The lines are joined into one text so that a test can compare it with an empty string: sound
    // books give an empty text, and a failure prints the breaches themselves instead of a count.
    QStringList lines;
    for (const booksaudit::Breach& b : testing::auditCompanyFolder(folder).breaches)
        lines << b.line();
    return lines.join(QLatin1Char('\n'));
}

// Looks the account up by its exact name directly under group 21. With no such account the scalar
// is an invalid variant, which toLongLong turns into 0; callers take 0 as "the year has none yet".
qint64 profitAccountId()
{
    return db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = 'Profit & Loss A/c' AND AccountsGroupID = 21"))
        .toLongLong();
}

// A bill of one item as the bill windows store it: its voucher row numbered
// by its key, the item line with its subtotal in paise, and the ledger
// lines: the item account (purchases 58, sales 510) against cash.
void bill(qint64 voucherId, const char* type, const char* isoDate, qint64 itemId, double qty, double price)
{
    // The product is brought to whole paise once, and the same figure then goes to the item line
    // and to both ledger lines. 2.5 at 111.37 is 278.425, which cannot be stored as it stands;
    // rounding it separately in several places could leave the item line and the ledger apart.
    const double amount = rounding::roundHalfEven(qty * price, 2);
    voucher(voucherId, QString::fromLatin1(type), isoDate);
    itemLine(voucherId, itemId, type, isoDate, qty, price);
    // The subtotal is set after itemLine has inserted the row, and by voucher number alone. That
    // is enough because a bill made here has a single item line.
    exec(QStringLiteral("UPDATE [Transaction] SET Subtotal = ? WHERE VoucherID = ?"), {amount, voucherId});
    // The type arrives as a plain C string. Wrapping it compares the text; comparing the pointers
    // would depend on where the compiler placed the literals.
    const bool purchase = QByteArray(type) == "Purchase";
    // A purchase debits purchases and credits cash, a sale credits sales and debits cash. Bill 1
    // of the stock test, 10 at 123.41, therefore puts 1234.10 on the debit of 58 and on the credit
    // of account 1.
    tran(voucherId, isoDate, purchase ? 58 : 510, purchase ? "D" : "C", amount);
    tran(voucherId, isoDate, 1, purchase ? "C" : "D", amount);
}
} // namespace

// The test cases, run by QtTest as private slots; a slot whose name ends in _data supplies the
// rows for the slot of the same name without it. Cases that need books make their own TempCompany
// first, so figures and keys start afresh and no case leans on what an earlier one left.
class tst_YearChange : public QObject {
    Q_OBJECT
private slots:
    // The new end keeps the day and month of the old end and falls in the calendar year after the
    // new start: 15-06-2011 with an old end of 31-03-2010 gives 31-03-2012. An old end of 29
    // February becomes the 28th in 2015, a common year, and stays the 29th in 2016.
    void toDateFollowsFromDate_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("year") << QDate(2011, 6, 15) << QDate(2010, 3, 31) << QDate(2012, 3, 31);
        QTest::newRow("leap day to common year") << QDate(2014, 4, 1) << QDate(2012, 2, 29) << QDate(2015, 2, 28);
        QTest::newRow("leap day kept") << QDate(2015, 4, 1) << QDate(2012, 2, 29) << QDate(2016, 2, 29);
    }
    void toDateFollowsFromDate()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QDate, expected);
        QCOMPARE(yearchange::endDateAfterStartChange(from, to), expected);
    }

    // The rows sit on the edges of a year running from April to March: 1 April already belongs to
    // the year it opens, while 31-03-2027 still belongs to the year begun on 01-04-2026.
    void proposedYears_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("April") << QDate(2026, 4, 1) << QDate(2026, 4, 1) << QDate(2027, 3, 31);
        QTest::newRow("December") << QDate(2026, 12, 15) << QDate(2026, 4, 1) << QDate(2027, 3, 31);
        QTest::newRow("March") << QDate(2027, 3, 31) << QDate(2026, 4, 1) << QDate(2027, 3, 31);
    }
    // A new company is proposed the financial year of the day; the year after
    // a year runs from the day after its end, for a year.
    void proposedYears()
    {
        QFETCH(QDate, day);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QCOMPARE(yearchange::financialYearOf(day), (yearchange::Year{start, end}));
        // The day before the start is the end of the year before, so the year after it must be the
        // same year: 31-03-2026 leads to 01-04-2026 to 31-03-2027.
        QCOMPARE(yearchange::yearAfter(start.addDays(-1)), (yearchange::Year{start, end}));
        // A null date stands for "no company year known" and falls back to the financial year of
        // today, which is what the window shows before a company is chosen.
        QCOMPARE(yearchange::yearAfter({}), yearchange::financialYearOf(QDate::currentDate()));
    }

    // The window shows the chosen company's name, keeps its folder for the
    // change, and proposes the year after the company's year; before a
    // choice it proposes the current year.
    void windowShowsTheNameAndProposesTheNextYear()
    {
        // Today's year and the company's next year differ, because the company's books end in
        // 2011. The two sets of dates checked below can therefore not be confused with each other.
        testing::TempCompany company(testing::BooksYear::starting(2010));
        testing::MessageRecorder boxes;
        listRow(1, company.folder()); // 01-04-2010 to 31-03-2011
        // A QPointer turns null by itself when the window is destroyed. Other tests use that to
        // see that the window closed itself; this one deletes it by hand.
        QPointer<frmChangeFinancialYear> w = new frmChangeFinancialYear;
        w->openWith({});
        w->show();
        auto* from = fixtures::control<QDateEdit>(w, "dtpStartDate");
        auto* to = fixtures::control<QDateEdit>(w, "dtpEndDate");
        const yearchange::Year now = yearchange::financialYearOf(QDate::currentDate());
        QCOMPARE(from->date(), now.start);
        QCOMPARE(to->date(), now.end);

        // The button opens the chooser as a window of its own, so it is fetched from the window
        // registry by name. Return on the selected row makes the choice, and the checks after it
        // look at what the first window took over.
        QTest::mouseClick(fixtures::control<QPushButton>(w, "cmdSelectCompany"), Qt::LeftButton);
        auto* chooser = qobject_cast<frmSelectCompany*>(WindowRegistry::find(QStringLiteral("frmSelectCompany")));
        QVERIFY(chooser);
        chooser->list()->setCurrentItem(chooser->list()->topLevelItem(0));
        QTest::keyClick(chooser->list(), Qt::Key_Return);

        // Two fields take the choice: the visible one shows the name, the hidden one keeps the
        // folder that the change works on. The window must have been shown for isVisible to mean
        // anything, hence the call to show above.
        auto* name = fixtures::control<QLineEdit>(w, "txtCompanyName");
        QVERIFY(name->isVisible());
        QCOMPARE(name->text(), QStringLiteral("Company 1"));
        QVERIFY(!fixtures::control<QLineEdit>(w, "txtCompany")->isVisible());
        QCOMPARE(fixtures::control<QLineEdit>(w, "txtCompany")->text(), company.folder());
        QCOMPARE(from->date(), QDate(2011, 4, 1));
        QCOMPARE(to->date(), QDate(2012, 3, 31));
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        delete w;
        // Windows closed along the way may be waiting for a deferred delete, which processing
        // ordinary events would not necessarily carry out. Sending those events here ends them
        // inside this test, before its company and message recorder go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The carried figure is opening plus debits less credits, with credits negative, split into an
    // amount without sign and a side. For the first row: -1000 + 300 - 50 = -750, carried as
    // 750.00 C. A balance of 0 takes the side D, also when the account was stored as C.
    void balancesCarried_data()
    {
        QTest::addColumn<double>("opBal");
        QTest::addColumn<QString>("dc");
        QTest::addColumn<double>("debits");
        QTest::addColumn<double>("credits");
        QTest::addColumn<double>("carried");
        QTest::addColumn<QString>("side");
        QTest::newRow("credit 1000, dr 300, cr 50") << 1000.0 << "C" << 300.0 << 50.0 << 750.0 << "C";
        QTest::newRow("zero") << 0.0 << "D" << 0.0 << 0.0 << 0.0 << "D";
        // A credit below half a paisa is 0: the side of 0.
        QTest::newRow("-0.004") << 0.004 << "C" << 0.0 << 0.0 << 0.0 << "D";
        // Rounding comes before the side is chosen and goes to whole paise: 250.456 C is carried
        // as 250.46 C, whereas 0.004 C rounds to nothing and turns into 0 D.
        QTest::newRow("-250.456") << 250.456 << "C" << 0.0 << 0.0 << 250.46 << "C";
        QTest::newRow("income 5000") << 0.0 << "C" << 0.0 << 5000.0 << 5000.0 << "C";
    }
    void balancesCarried()
    {
        QFETCH(double, opBal);
        QFETCH(QString, dc);
        QFETCH(double, debits);
        QFETCH(double, credits);
        QFETCH(double, carried);
        QFETCH(QString, side);
        testing::TempCompany company(testing::BooksYear::starting(2010));
        account(500, 1, opBal, dc);
        // A ledger line is booked only for an amount, so the rows without movement test an account
        // with no entries at all and not one with entries of 0.
        if (debits != 0)
            bookedLine(1, "2011-01-10", 500, "D", debits);
        if (credits != 0)
            bookedLine(2, "2011-02-10", 500, "C", credits);
        // Two rows, 0.004 and 250.456, store an opening that is not in whole paise, which the
        // books audit counts as a breach. The breach is announced for account 500 alone, so that
        // any other breach in the same company still counts.
        if (rounding::roundHalfEven(opBal, 2) != opBal)
            testing::breaksOnPurpose(company, {testing::accountRow(booksaudit::Rule::WholePaise, 500)},
                QStringLiteral("an opening balance stored with a fraction of a paisa (by an earlier version) is "
                               "carried in whole paise"));
        const yearchange::CarriedFigures f = yearchange::carriedFigures();
        QVERIFY(f.nullRecords.isEmpty());
        const QVariantList row = f.rows.accounts.value(500);
        QCOMPARE(row.value(0).toDouble(), carried);
        QCOMPARE(row.value(1).toString(), side);
        // The same figure as the shared balance, rounded.
        QCOMPARE(row.value(0).toDouble(), std::abs(GetAccountBalance(500).rounded().value()));
    }

    void laterEntriesCountAndEveryAccountAgrees()
    {
        // The opening 100.00 D and the debit of 40.00 in the year make 140.00; the credit of 15.00
        // dated 01-05-2011 lies after the year's end and still counts, which gives 125.00 D. The
        // change carries what the books hold, not the balance on the last day.
        testing::TempCompany company(testing::BooksYear::starting(2010));
        account(500, 1, 100.0, QStringLiteral("D"));
        bookedLine(1, "2011-03-01", 500, "D", 40.0);
        // After the year's end, in the session the books hold after it.
        exec(QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate, Active) "
                            "VALUES (2, '2011-2012', '2011-04-01', '2012-03-31', 'N')"));
        bookedLine(2, "2011-05-01", 500, "C", 15.0);
        const yearchange::CarriedFigures f = yearchange::carriedFigures();
        QCOMPARE(f.rows.accounts.value(500).value(0).toDouble(), 125.0);
        // Goes through the accounts the fixture brings along as well as account 500. Each carried
        // row must agree with GetAccountBalance, the balance the rest of the program shows, so the
        // change cannot follow a calculation of its own. A balance of 0 counts as D here too.
        QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT AccountID FROM Account"));
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            const Figure b = GetAccountBalance(id);
            QCOMPARE(f.rows.accounts.value(id).value(0).toDouble(), std::abs(b.rounded().value()));
            QCOMPARE(f.rows.accounts.value(id).value(1).toString(),
                amounts::SignOf(b.value()) >= 0 ? QStringLiteral("D") : QStringLiteral("C"));
        }
    }

    // The stock is 10 + 5 - 3 + 20 - 20 = 12 under each method, and only its value differs.
    // PurchasePrice takes the item's own 20.00, giving 240. Average takes the plain mean of the
    // two purchase prices, (20 + 16) / 2 = 18, giving 216, not one weighted by quantity. A method
    // that is empty or Null values the stock at 0.
    void stockCarried_data()
    {
        QTest::addColumn<QVariant>("method");
        QTest::addColumn<double>("value");
        QTest::newRow("PurchasePrice") << QVariant(QStringLiteral("PurchasePrice")) << 240.0;
        QTest::newRow("empty setting") << QVariant(QString()) << 0.0;
        QTest::newRow("Null setting") << QVariant() << 0.0;
        QTest::newRow("Average") << QVariant(QStringLiteral("Average")) << 12 * 18.0;
        // The newest purchases covering the 12 in stock: the one at 16.
        QTest::newRow("FIFO") << QVariant(QStringLiteral("FIFO")) << 12 * 16.0;
    }
    void stockCarried()
    {
        QFETCH(QVariant, method);
        QFETCH(double, value);
        testing::TempCompany company(testing::BooksYear::starting(2010));
        // The method is set before the figures are taken, since carriedFigures reads it from the
        // open company. The item's stored OPStockValue of 0 plays no part in the values expected.
        setValuation(method);
        item(1, 10.0, 20.0);
        itemLine(1, 1, "Purchase", "2011-01-05", 5, 20.0);
        itemLine(2, 1, "Sale", "2011-01-06", 3, 20.0);
        itemLine(3, 1, "Purchase", "2011-02-05", 20, 16.0);
        itemLine(4, 1, "Sale", "2011-02-06", 20, 16.0);
        const yearchange::CarriedFigures f = yearchange::carriedFigures();
        QVERIFY2(f.nullRecords.isEmpty(), qPrintable(f.nullRecords.join(QLatin1Char(','))));
        QCOMPARE(f.rows.items.value(1).value(0).toDouble(), 12.0);
        // Stock is compared with GetItemStock as well as with the number 12: the quantity carried
        // has to be the one the stock functions of the program report.
        QCOMPARE(f.rows.items.value(1).value(0).toDouble(), GetItemStock(1).value());
        QCOMPARE(f.rows.items.value(1).value(1).toDouble(), value);
    }

    // Income and expense accounts at any depth below Profit & Loss open at 0;
    // their sum goes to the Profit & Loss A/c, the old one or a new one.
    void resultMovesToProfitAndLossAccount_data()
    {
        // Without an existing account a new one has to take the result. The other rows check that
        // an existing account is found directly under group 21 or in a group below it, and that
        // the result is added to what it held: 500.00 C becomes 2742.00 C, and 3000.00 D less
        // 2242.00 leaves 758.00 D.
        QTest::addColumn<qint64>("existingGroup"); // 0: the old year has none
        QTest::addColumn<double>("existingOpBal");
        QTest::addColumn<QString>("existingDC");
        QTest::addColumn<double>("opBal");
        QTest::addColumn<QString>("dc");
        // Expenses 309.12 + 1028.18 less incomes 1234.10 + 2345.20: a credit of 2242.
        QTest::newRow("new account") << qint64(0) << 0.0 << "D" << 2242.0 << "C";
        QTest::newRow("under reserves") << qint64(21) << 500.0 << "C" << 2742.0 << "C";
        QTest::newRow("below reserves, debit") << qint64(92) << 3000.0 << "D" << 758.0 << "D";
    }
    void resultMovesToProfitAndLossAccount()
    {
        QFETCH(qint64, existingGroup);
        QFETCH(double, existingOpBal);
        QFETCH(QString, existingDC);
        QFETCH(double, opBal);
        QFETCH(QString, dc);
        testing::TempCompany company(testing::BooksYear::starting(2010));
        // Group 91 lies two levels down, under 90, which is under 19, and account 600 sits in it.
        // If the change looked only at the direct groups, 600 would keep its 1234.10 and the
        // result would be wrong by that amount. Group 92 below 21 does the same for the search for
        // an existing Profit & Loss A/c.
        group(90, 19);
        group(91, 90);
        group(92, 21);
        account(600, 91);
        account(601, yearchange::kProfitAndLossGroup);
        account(700, 6, 75.5, QStringLiteral("C"));
        voucher(1, QStringLiteral("Journal"), "2011-01-10");
        // One journal with credits of 1234.10 + 2345.20 = 3579.30 and debits of 309.12 + 1028.18 +
        // 2242.00 = 3579.30. The cash debit equals the result, so the books balance and account 1
        // must come out at 2242.00 D.
        tran(1, "2011-01-10", 600, "C", 1234.10);
        tran(1, "2011-01-10", 26, "C", 2345.20);
        tran(1, "2011-01-10", 601, "D", 309.12);
        tran(1, "2011-01-10", 14, "D", 1028.18);
        tran(1, "2011-01-10", 1, "D", 2242.0);
        // The name is stored in small letters on purpose: the existing account has to be
        // recognised whatever the case of its name. Otherwise a second account would be added
        // beside it.
        if (existingGroup != 0)
            account(800, existingGroup, existingOpBal, existingDC, QStringLiteral("profit & loss a/c"));
        qint64 before = 0;
        {
            // Sums the balances of the old year, debits plus and credits minus, before the figures
            // are carried. It is the amount by which the books are out of balance, taken in paise
            // so that it can be compared exactly with openingPaise.
            QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT AccountID FROM Account"));
            while (q.next())
                before += amounts::Paise(GetAccountBalance(q.value(0).toLongLong()).value());
        }

        const yearchange::CarriedFigures f = yearchange::carriedFigures();
        QVERIFY(f.nullRecords.isEmpty());
        // An account of the result opens at 0 D. The check goes through the whole tree below the
        // group, so accounts the fixture brings along are held to it as well as 600 and 601.
        for (const qint64 id : AccountsOfGroupTree(yearchange::kProfitAndLossGroup))
            QCOMPARE(f.rows.accounts.value(id), (QVariantList{0.0, QStringLiteral("D")}));
        // Balance-sheet accounts as they were.
        QCOMPARE(f.rows.accounts.value(1), (QVariantList{2242.0, QStringLiteral("D")}));
        QCOMPARE(f.rows.accounts.value(700), (QVariantList{75.5, QStringLiteral("C")}));
        if (existingGroup == 0) {
            // The new key is one above the highest in use: 700 is the highest account here, so
            // 701. The account is described in full because it does not exist yet; changeYear
            // still has to insert it.
            QCOMPARE(f.profitAccount.id, 701);
            QCOMPARE(f.profitAccount.name, QStringLiteral("Profit & Loss A/c"));
            QCOMPARE(f.profitAccount.groupId, 21);
            QCOMPARE(f.profitAccount.groupName, QStringLiteral("Reserves & Surplus"));
            QCOMPARE(f.profitAccount.opBal, opBal);
            QCOMPARE(f.profitAccount.dc, dc);
        } else {
            // An id of 0 says that nothing has to be added. The result is then in the row of
            // account 800, on whichever side it falls.
            QCOMPARE(f.profitAccount.id, 0);
            QCOMPARE(f.rows.accounts.value(800), (QVariantList{opBal, dc}));
        }
        // The difference in opening balances does not move.
        QCOMPARE(openingPaise(f), before);
    }

    // The new year starts with no profit and the old one on the Profit & Loss
    // A/c; the year after adds its own to it.
    void newYearStartsWithoutLastYearsProfit()
    {
        // The two journals leave an income of 2345.20 and an expense of 1028.18, a profit of
        // 1317.02. In paise, with credits negative, that is the -131702 expected on the Profit &
        // Loss A/c; the other side is the 131702 in cash.
        testing::TempCompany company(testing::BooksYear::starting(2010));
        SchemaTemplate t;
        sourceCompanyRow();
        listRow(1, company.folder());
        voucher(1, QStringLiteral("Journal"), "2011-01-10");
        tran(1, "2011-01-10", 26, "C", 2345.20);
        tran(1, "2011-01-10", 1, "D", 2345.20);
        voucher(2, QStringLiteral("Journal"), "2011-02-10");
        tran(2, "2011-02-10", 14, "D", 1028.18);
        tran(2, "2011-02-10", 1, "C", 1028.18);
        // Read while the old year is still open: the figure functions work on CompanyDatabase,
        // which changeYear leaves closed.
        const Figure difference = GetOpeningBalanceDifference();
        const yearchange::Result second
            = yearchange::changeYear(testing::grantFor(company.folder()), company.folder(), kStart, kEnd);
        QVERIFY2(second.status == Status::Changed, qPrintable(second.errorText));

        // A lambda and not a stored key, because the lookup runs against whichever company is open
        // when it is called: first the second year, later the third.
        auto profitAccount = [] {
            return db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = 'Profit & Loss A/c' "
                               "AND AccountsGroupID = 21"))
                .toLongLong();
        };
        // From here on the figure functions speak about the new year. They take no folder, so what
        // they report depends on this connection, and forgetting to reopen it would leave them
        // without a company.
        db::open(db::CompanyDatabase, paths::join(second.folder, kCompanyDbName));
        QCOMPARE(amounts::Paise(GetNetProfitAsOn(kStart).value()), 0);
        QCOMPARE(amounts::Paise(GetGroup9BalanceWithProfitAsOn(kStart).value()), 0);
        QCOMPARE(amounts::Paise(GetAccountBalance(profitAccount()).value()), -131702);
        QCOMPARE(amounts::Paise(GetOpeningBalanceDifference().value()), amounts::Paise(difference.value()));
        QCOMPARE(amounts::Paise(GetAccountBalance(1).value()), 131702);

        // Trade of the second year: 100.00 of income against cash. The next change must add it to
        // the result already carried, -131702 - 10000 = -141702, and must do so on the same
        // account.
        voucher(3, QStringLiteral("Journal"), "2011-05-10");
        tran(3, "2011-05-10", 26, "C", 100.0);
        tran(3, "2011-05-10", 1, "D", 100.0);
        db::close(db::CompanyDatabase);
        const yearchange::Result third
            = yearchange::changeYear(testing::grantFor(second.folder), second.folder, kStart.addYears(1), kEnd.addYears(1));
        QVERIFY2(third.status == Status::Changed, qPrintable(third.errorText));
        db::open(db::CompanyDatabase, paths::join(third.folder, kCompanyDbName));
        QCOMPARE(amounts::Paise(GetGroup9BalanceWithProfitAsOn(kStart.addYears(1)).value()), 0);
        QCOMPARE(amounts::Paise(GetAccountBalance(profitAccount()).value()), -141702);
        // The third year finds the account the second year was given and adds to it. A count of 2
        // would mean that the change had opened another one beside it.
        QCOMPARE(fixtures::count(db::CompanyDatabase,
                     QStringLiteral("SELECT COUNT(*) FROM Account WHERE AccountName = 'Profit & Loss A/c'")),
            1);
        db::close(db::CompanyDatabase);
        // The audit opens the folders by itself, so it comes after the shared connection has been
        // closed.
        QCOMPARE(breachesIn(second.folder), QString());
        QCOMPARE(breachesIn(third.folder), QString());
    }

    // A company with items bought and sold, changed twice: each new year
    // opens with the old year's closing stock on the stock account and as
    // its opening stock, the old year's net profit (stock included) on the
    // Profit & Loss A/c, the old year's opening difference, and a balance
    // sheet that balances in every layout.
    void stockCarriedIntoTwoNewYears_data()
    {
        // The opening difference follows from where the opening stock is taken. Cash 10000 and the
        // stock account's 350 match the capital of 10350. With "Automatic" the items' 400 is used,
        // 50 more on the assets side, which the sheet evens out by an "L 50.00" line. With
        // "Manual" the stock account's 350 stands and there is no difference.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("opening"); // Options.BillFooter1
        QTest::addColumn<QString>("difference");
        // The stock account holds 350.00 of the items' 400.00.
        QTest::newRow("purchase price, items' opening value") << "PurchasePrice" << "Automatic" << "L 50.00";
        QTest::newRow("average, stock accounts' opening") << "Average" << "Manual" << "";
        QTest::newRow("FIFO, items' opening value") << "FIFO" << "Automatic" << "L 50.00";
    }
    void stockCarriedIntoTwoNewYears()
    {
        QFETCH(QString, method);
        QFETCH(QString, opening);
        QFETCH(QString, difference);
        testing::TempCompany company(testing::BooksYear::starting(2010));
        testing::MessageRecorder boxes;
        SchemaTemplate t;
        sourceCompanyRow();
        listRow(1, company.folder());
        exec(QStringLiteral("UPDATE Options SET ClosingStockValuation = 'Automatic', BillFooter1 = ?"), {opening});
        setValuation(method);
        account(500, 1, 10350.0, QStringLiteral("C"), QStringLiteral("Capital"));
        account(510, 23, 0.0, QStringLiteral("C"), QStringLiteral("Sales"));
        exec(QStringLiteral("UPDATE Account SET OpBal = 10000, DC = 'D' WHERE AccountID = 1"));
        exec(QStringLiteral("UPDATE Account SET OpBal = 350, DC = 'D' WHERE AccountID = 2"));
        // Opening stock, a fractional quantity and a second item without an opening are all in
        // play. At the year's end 4 + 10 - 6.5 = 7.5 fans and 2.5 - 0.5 = 2 of wire remain, so the
        // closing stock is not 0 and is not the opening stock either.
        item(1, 4.0, 123.41, QStringLiteral("Fan"));
        exec(QStringLiteral("UPDATE Items SET OPStockValue = 400 WHERE ItemId = 1"));
        item(2, 0.0, 111.37, QStringLiteral("Wire"));
        exec(QStringLiteral("UPDATE Items SET OPStockValue = 0 WHERE ItemId = 2"));
        bill(1, "Purchase", "2010-06-10", 1, 10, 123.41);
        bill(2, "Purchase", "2010-07-10", 2, 2.5, 111.37);
        bill(3, "Sale", "2010-09-10", 1, 6.5, 150.0);
        bill(4, "Sale", "2011-01-10", 2, 0.5, 120.0);

        QString folder = company.folder();
        QDate oldEnd(2011, 3, 31);
        // The second round starts from the company the first one made. It shows that a carried
        // year can itself be carried, with the opening difference unchanged and no stock or profit
        // counted twice.
        for (int year = 1; year <= 2; ++year) {
            // The old year as its statements show it.
            db::open(db::CompanyDatabase, paths::join(folder, kCompanyDbName));
            const SheetCheck old = checkSheet(oldEnd);
            QVERIFY2(old.unbalanced.isEmpty(), qPrintable(old.unbalanced.join(QLatin1Char('\n'))));
            QCOMPARE(old.difference, difference);
            // These figures are noted before the change, because afterwards they have to be found
            // again in another database. The check that the closing stock is not 0 keeps the later
            // comparisons from passing on two empty figures.
            const qint64 closing = amounts::Paise(GetClosingStockValueAsOn(oldEnd).value());
            const qint64 netProfit = amounts::Paise(GetGroup9BalanceWithProfitAsOn(oldEnd).value());
            QVERIFY(closing != 0);
            // In the first round the old year may have no Profit & Loss A/c. Its key is then 0 and
            // its balance is taken as 0, so the expected figure is simply the year's own profit.
            const qint64 oldProfitAccount = profitAccountId();
            const qint64 profitAccountBefore
                = oldProfitAccount == 0 ? 0 : amounts::Paise(GetAccountBalance(oldProfitAccount).value());
            db::close(db::CompanyDatabase);

            // The new year starts on the day after the old end and lasts to the same date a year
            // later: 31-03-2011 leads to 01-04-2011 to 31-03-2012. The error text and the list of
            // Null records are joined so that either cause is printed on failure.
            const yearchange::Result r = yearchange::changeYear(testing::grantFor(folder), folder,
                oldEnd.addDays(1), oldEnd.addYears(1));
            QVERIFY2(r.status == Status::Changed, qPrintable(r.errorText + r.nullRecords.join(QLatin1Char(' '))));

            db::open(db::CompanyDatabase, paths::join(r.folder, kCompanyDbName));
            const QDate newStart = oldEnd.addDays(1);
            const SheetCheck opened = checkSheet(newStart);
            QVERIFY2(opened.unbalanced.isEmpty(), qPrintable(opened.unbalanced.join(QLatin1Char('\n'))));
            QCOMPARE(opened.difference, difference);
            // The stock account and the opening stock hold the old closing stock.
            QCOMPARE(amounts::Paise(GetAccountBalance(2).value()), closing);
            QCOMPARE(amounts::Paise(GetOpeningStockValue().value()), closing);
            // The Profit & Loss A/c took the old year's net profit.
            QCOMPARE(amounts::Paise(GetAccountBalance(profitAccountId()).value()), profitAccountBefore - netProfit);
            // On the first day the group must show no more than the new year's own net profit.
            // Anything above that would be the old year's profit still standing in the income and
            // expense accounts.
            QCOMPARE(amounts::Paise(GetGroup9BalanceWithProfitAsOn(newStart).value()),
                amounts::Paise(GetNetProfitAsOn(newStart).value()));

            // The first new year's trade, which the second change carries.
            if (year == 1) {
                // Without new trade the second change would only carry the same figures again.
                // These bills leave 7.5 + 5 - 2.5 = 10 fans and 2 - 1 = 1 of wire, with prices
                // that differ from those of the first year.
                bill(11, "Purchase", "2011-06-10", 1, 5, 130.07);
                bill(12, "Sale", "2011-11-10", 2, 1, 125.5);
                bill(13, "Sale", "2012-01-10", 1, 2.5, 160.0);
            }
            db::close(db::CompanyDatabase);
            // The year the change made holds sound books.
            QCOMPARE(breachesIn(r.folder), QString());
            folder = r.folder;
            oldEnd = oldEnd.addYears(1);
        }
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    }

    // Entries saved in the old year after the change reach the next year
    // when the change is run again on the old year: only the next year's
    // opening figures move, by the difference since they were carried; an
    // opening balance a take-over replaced in the next year keeps its
    // replacement and gets the difference. A save in the old year says
    // beforehand that the next year will need it.
    void deleteNoticeFollowsTheConfirmation()
    {
        // On the screen: the notice a delete asks for waits until the
        // window's confirmation, open by then, has been closed.
        QStringList seen;
        // Stands in for the user. A message box runs its own event loop until it is closed, so the
        // closing has to be queued before the box opens and runs inside that loop. It is a
        // std::function because it queues itself again until two boxes have been seen, which a
        // lambda held by auto could not name.
        std::function<void()> closeOpenBox = [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen << box->text();
                box->done(QMessageBox::Ok);
            }
            if (seen.size() < 2)
                QMetaObject::invokeMethod(qApp, closeOpenBox, Qt::QueuedConnection);
        };
        // The notice is only registered here; it has to wait for the box opened by msg::info
        // below. If it came up at once, the order of the texts in seen would be reversed.
        msg::showAfterTheNextBox(QStringLiteral("Run it again."), msg::Buttons::Ok, msg::Icon::Information);
        QMetaObject::invokeMethod(qApp, closeOpenBox, Qt::QueuedConnection);
        msg::info(QStringLiteral("Voucher Deleted."));
        // The second box comes from the event loop after msg::info has returned, so events are
        // processed until it has been seen. The limit of 20 rounds ends the test with a failed
        // comparison instead of a hang when no second box appears.
        for (int i = 0; i < 20 && seen.size() < 2; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(seen, (QStringList{QStringLiteral("Voucher Deleted."), QStringLiteral("Run it again.")}));
    }
    void runAgainBringsTheNextYearUpToDate_data()
    {
        // The openings of the old year are 5000.00 cash and 10000.00 for the party. A receipt of
        // 3720.00 makes them 8720.00 and 6280.00. Where a take-over put the party at 52000.00, the
        // difference alone is applied, 52000 - 3720 = 48280; without the record of what was
        // carried no difference can be formed, and the 52000.00 stays with a remark in the
        // message.
        QTest::addColumn<QString>("nextYear"); // "", "take-over", "take-over before the record"
        QTest::addColumn<double>("received");   // keyed in the old year after the change
        QTest::addColumn<QString>("party");     // the party's opening in the next year after the update
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QStringList>("said");  // lines of the message after the update
        QTest::newRow("receipt keyed late")
            << "" << 3720.0 << "6280D" << "8720D"
            << QStringList{QStringLiteral("Cash: 5,000.00 Dr. to 8,720.00 Dr. (3,720.00 Dr.)"),
                   QStringLiteral("Ramesh Kumar: 10,000.00 Dr. to 6,280.00 Dr. (3,720.00 Cr.)")};
        QTest::newRow("receipt keyed late, party taken over in the next year")
            << "take-over" << 3720.0 << "48280D" << "8720D"
            << QStringList{QStringLiteral("Cash: 5,000.00 Dr. to 8,720.00 Dr. (3,720.00 Dr.)"),
                   QStringLiteral("Ramesh Kumar: 52,000.00 Dr. to 48,280.00 Dr. (3,720.00 Cr.), the balance of its "
                                  "Old Case kept")};
        QTest::newRow("taken over in a year carried before the record")
            << "take-over before the record" << 3720.0 << "52000D" << "8720D"
            << QStringList{QStringLiteral("Cash: 5,000.00 Dr. to 8,720.00 Dr. (3,720.00 Dr.)"),
                   QStringLiteral("Ramesh Kumar: 52,000.00 Dr. (this year closes it at 6,280.00 Dr.)")};
        QTest::newRow("nothing keyed since")
            << "" << 0.0 << "10000D" << "5000D"
            << QStringList{QStringLiteral("Its opening balances agree with this year's closing balances; nothing was "
                                          "changed.")};
    }
    void runAgainBringsTheNextYearUpToDate()
    {
        QFETCH(QString, nextYear);
        QFETCH(double, received);
        QFETCH(QString, party);
        QFETCH(QString, cash);
        QFETCH(QStringList, said);
        testing::TempCompany company(testing::BooksYear::starting(2010));
        testing::MessageRecorder boxes;
        SchemaTemplate t;
        sourceCompanyRow();
        listRow(1, company.folder());
        exec(QStringLiteral("UPDATE Account SET AccountName = 'Cash', OpBal = 5000, DC = 'D' WHERE AccountID = 1"));
        account(500, 16, 10000.0, QStringLiteral("D"), QStringLiteral("Ramesh Kumar"));
        account(501, 1, 15000.0, QStringLiteral("C"), QStringLiteral("Capital"));
        // A grant belongs to the folder it was given for. The rerun needs two of them, one for the
        // old year that is read and one for the next year that is written.
        const companyaccess::Grant access = testing::grantFor(company.folder());
        const yearchange::Result made = yearchange::changeYear(access, company.folder(), kStart, kEnd);
        QVERIFY2(made.status == Status::Changed, qPrintable(made.errorText));
        const companyaccess::Grant nextAccess = testing::grantFor(made.folder);

        // The next year: a running case taken over replaces the party's opening.
        if (!nextYear.isEmpty()) {
            // The next year is altered behind the change's back on a connection of its own: the
            // opening is replaced and an Old Case voucher for the same account explains it.
            // Dropping CarriedOpening in one row leaves that year without the record of what was
            // carried into it.
            const QString c = QStringLiteral("nextyear");
            db::open(c, paths::join(made.folder, kCompanyDbName));
            db::exec(c, QStringLiteral("UPDATE Account SET OpBal = 52000, DC = 'D' WHERE AccountID = 500"));
            db::exec(c, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseNo, AccountID, "
                                       "ActualBalance, ActualDC) VALUES (1, 'Old Case', 1, '2011-04-10', '1', 500, "
                                       "52000, 'D')"));
            if (nextYear == QLatin1String("take-over before the record"))
                db::exec(c, QStringLiteral("DROP TABLE CarriedOpening"));
            db::close(c);
        }
        // The rerun may move opening figures but must neither add nor remove vouchers in the next
        // year. The count is kept here and compared after the update.
        const QByteArray vouchersBefore = targetRow(made.folder, QStringLiteral("SELECT COUNT(*) FROM Voucher"))
                                              .value(0)
                                              .toByteArray();

        // The old year: a receipt keyed after the change says the next year
        // will need it, once for its save.
        db::open(db::CompanyDatabase, paths::join(company.folder(), kCompanyDbName));
        if (received != 0) {
            vouchers::VoucherHeader h;
            h.transactionType = QStringLiteral("Receipt");
            h.vchNo = 1;
            h.date = QDate(2011, 3, 20);
            vouchers::PostVoucher(h,
                {{1, QStringLiteral("Cash"), QStringLiteral("D"), received, QString()},
                    {500, QStringLiteral("Ramesh Kumar"), QStringLiteral("C"), received, QString()}});
            // With no transaction open around it, the save shows its notice before PostVoucher
            // returns: the box is there without any events being processed.
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.lastText(), yearchange::carriedYearNotice(*companies::find(made.companyId)));
            QVERIFY(boxes.lastText().startsWith(
                QStringLiteral("The Financial Year 01-04-2011 to 31-03-2012 has been opened already")));
            // A save that holds the write lock already (a receipt, a case)
            // says it once the save is over, never with the lock held (this
            // one is given up, so the books stay as they were).
            {
                // The outer transaction is not committed, so it is rolled back at the end of the
                // block and the second receipt is gone. Were it kept, the party would close at
                // 2560.00 and the figures expected later would not hold.
                db::Transaction tx(db::CompanyDatabase);
                vouchers::PostVoucher(h,
                    {{1, QStringLiteral("Cash"), QStringLiteral("D"), received, QString()},
                        {500, QStringLiteral("Ramesh Kumar"), QStringLiteral("C"), received, QString()}});
                QCOMPARE(boxes.shown().size(), 1);
            }
            // While the transaction was open the count stayed at 1. The postponed notice is queued
            // and needs the event loop, which has to be run by hand in a test.
            QCoreApplication::processEvents();
            QCOMPARE(boxes.shown().size(), 2);
            QCOMPARE(boxes.lastText(), yearchange::carriedYearNotice(*companies::find(made.companyId)));
            // A delete says it after the window's confirmation of the delete.
            h.vchNo = 2;
            // A receipt made only to be deleted, under a number of its own. Its own notice is let
            // through and cleared from the recorder first, so that the two boxes counted below
            // come from the delete alone.
            const qint64 deleted = vouchers::PostVoucher(h,
                {{1, QStringLiteral("Cash"), QStringLiteral("D"), received, QString()},
                    {500, QStringLiteral("Ramesh Kumar"), QStringLiteral("C"), received, QString()}});
            QCoreApplication::processEvents();
            boxes.clear();
            vouchers::DeleteVoucher(records::ReadVoucher(deleted));
            msg::info(QStringLiteral("Voucher Deleted."));
            QCoreApplication::processEvents();
            QCOMPARE(boxes.shown().size(), 2);
            QCOMPARE(boxes.shown().first().text, QStringLiteral("Voucher Deleted."));
            QCOMPARE(boxes.lastText(), yearchange::carriedYearNotice(*companies::find(made.companyId)));
        }
        db::close(db::CompanyDatabase);

        // Without a user of the next year nothing is written.
        QCOMPARE(yearchange::changeYear(access, company.folder(), kStart, kEnd).status, Status::AccessDenied);

        const qint64 companies = fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company"));
        const yearchange::Result r
            = yearchange::changeYear(access, company.folder(), kStart, kEnd, {}, nextAccess);
        QVERIFY2(r.status == Status::OpeningsUpdated, qPrintable(r.errorText));
        QCOMPARE(r.companyId, made.companyId);
        QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company")), companies);
        // Writes a balance as a number followed by its side, such as 8720D. PlainNumber leaves out
        // trailing zeros, so 3579.30 appears as 3579.3 in the tables of expected values.
        auto opening = [&](qint64 id) {
            const QVariantList row
                = targetRow(made.folder, QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountID = ?"), {id});
            return vouchers::PlainNumber(row.value(0).toDouble()) + row.value(1).toString();
        };
        QCOMPARE(opening(500), party);
        QCOMPARE(opening(1), cash);
        // Capital had no entry after the change, so its opening has to stay as it was, which shows
        // that the update is limited to accounts whose closing moved.
        QCOMPARE(opening(501), QStringLiteral("15000C"));
        QCOMPARE(targetRow(made.folder, QStringLiteral("SELECT COUNT(*) FROM Voucher")).value(0).toByteArray(),
            vouchersBefore);
        const QString text = yearchange::updatedText(r);
        for (const QString& line : said)
            QVERIFY2(text.contains(line), qPrintable(text));
        QVERIFY2(text.startsWith(QStringLiteral("The Financial Year 01-04-2011 to 31-03-2012 has been opened already.")),
            qPrintable(text));

        // Run again at once, nothing moves; the progress reaches its end.
        QList<int> steps;
        // The second rerun compares the old closings with what the first rerun recorded. If that
        // record were not brought forward, the 3720.00 would be applied once more and cash would
        // reach 12440.00.
        const yearchange::Result again = yearchange::changeYear(access, company.folder(), kStart, kEnd,
            [&](int step, int total) {
                QCOMPARE(total, yearchange::stepCount());
                steps << step;
            },
            nextAccess);
        QCOMPARE(again.status, Status::OpeningsUpdated);
        // Only the end of the progress is fixed here, not the number of calls: an update may skip
        // steps of a full change, but its last report has to be the total or the progress display
        // would stop short.
        QVERIFY(!steps.isEmpty());
        QCOMPARE(steps.last(), yearchange::stepCount());
        QVERIFY(again.moves.isEmpty());
        QCOMPARE(opening(500), party);
        QCOMPARE(opening(1), cash);
        QVERIFY(!db::isOpen(db::CompanyDatabase));
        QVERIFY(!db::isOpen(db::TargetCompanyDatabase));
    }

    // Run again, the masters the old year opened since reach the next year:
    // an account (and the group it is under) opened after the change is
    // carried under its key, or under another when the next year gave that
    // key to an account of its own meanwhile (the result's account, made by
    // the change, included), and opens at its closing balance; an account
    // of that name the next year opened itself takes the closing balance.
    // A rename in the old year stays there; an account deleted there closes
    // at nothing; an opening typed in the next year keeps its correction.
    // The result's account deleted in the next year (it opened at nothing)
    // is added again, on a key of its own, when the old year makes a result
    // since: the next year's balance sheet opens with it.
    void runAgainCarriesTheMastersOpenedSince_data()
    {
        // The column road names the way the two years drifted apart and steers the branches of the
        // test. The amounts follow one pattern: an opening of 1234.10 and a payment of 2345.20
        // give 3579.30; an account opened since without an opening gives 2345.20; a figure of
        // 100.00 typed or opened in the next year stays and is increased by what moved.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("name");    // the account of the next year looked at
        QTest::addColumn<QString>("opening"); // its opening there after the update
        QTest::addColumn<QString>("said");    // a line of the message after the update
        QTest::newRow("account opened in the old year since, on the key of the result's account")
            << "opened" << "Suresh" << "3579.3D" << "Opened in this year since, and carried into that year: Suresh";
        QTest::newRow("then another opened on the key that account was carried under")
            << "key given since" << "Suresh" << "3579.3D"
            << "Opened in this year since, and carried into that year: Suresh";
        QTest::newRow("group and an account under it opened since")
            << "group" << "Suresh" << "3579.3D" << "Opened in this year since, and carried into that year: Suresh";
        QTest::newRow("group's key taken in the next year by a group of its own")
            << "group key taken" << "Suresh" << "3579.3D" << "Opened in this year since, and carried into that year: Suresh";
        QTest::newRow("its key taken in the next year by an account of its own")
            << "key taken" << "Suresh" << "3579.3D" << "Opened in this year since, and carried into that year: Suresh";
        QTest::newRow("its key given in the next year to an account deleted there since")
            << "key given and deleted" << "Suresh" << "3579.3D"
            << "Opened in this year since, and carried into that year: Suresh";
        QTest::newRow("into a next year made before the keys given were kept")
            << "unmarked" << "Suresh" << "3579.3D" << "Opened in this year since, and carried into that year: Suresh";
        QTest::newRow("its name opened in the next year too")
            << "name taken" << "Suresh" << "3679.3D" << "SURESH: 100.00 Dr. to 3,679.30 Dr. (3,579.30 Dr.)";
        QTest::newRow("renamed in the old year since")
            << "renamed" << "Ramesh Kumar" << "3579.3D" << "Ramesh Kumar: 1,234.10 Dr. to 3,579.30 Dr. (2,345.20 Dr.)";
        QTest::newRow("renamed in the old year since, its name given to an account opened since")
            << "name reused" << "Ramesh Kumar" << "2345.2D"
            << "Renamed in that year as in this one, so that the names opened since are free there: Ramesh Kumar to "
               "Ram Lal";
        QTest::newRow("deleted in the old year since")
            << "deleted" << "Ramesh Kumar" << "0D" << "Ramesh Kumar: 1,234.10 Dr. to 0.00 Dr. (1,234.10 Cr.)";
        QTest::newRow("the result's account renamed in the next year")
            << "result renamed" << "Branch Office" << "2345.2D"
            << "Branch Office: 0.00 Dr. to 2,345.20 Dr. (2,345.20 Dr.)";
        QTest::newRow("the result's account deleted in the next year, a result made since")
            << "result deleted" << "Profit & Loss A/c" << "2345.2D"
            << "Profit & Loss A/c: 0.00 Dr. to 2,345.20 Dr. (2,345.20 Dr.)";
        QTest::newRow("opening typed in the next year")
            << "typed" << "Ramesh Kumar" << "2445.2D" << "Ramesh Kumar: 100.00 Dr. to 2,445.20 Dr. (2,345.20 Dr.)";
    }
    void runAgainCarriesTheMastersOpenedSince()
    {
        QFETCH(QString, road);
        QFETCH(QString, name);
        QFETCH(QString, opening);
        QFETCH(QString, said);
        testing::TempCompany company(testing::BooksYear::starting(2010));
        testing::MessageRecorder boxes;
        SchemaTemplate t;
        sourceCompanyRow();
        listRow(1, company.folder());
        exec(QStringLiteral("UPDATE Account SET AccountName = 'Cash', OpBal = 5000, DC = 'D' WHERE AccountID = 1"));
        // Keys are counted from the highest one the fixture uses, so the test does not depend on
        // how many accounts it brings. Key before + 1 is the first free one in the old year.
        const qint64 before = fixtures::count(db::CompanyDatabase, QStringLiteral("SELECT MAX(AccountID) FROM Account"));
        // These cases need a party that has already been carried once, so it is opened before the
        // first change. The result's account then gets before + 2 in the next year; in the other
        // cases, Rent excepted, it takes before + 1.
        if (road == QLatin1String("renamed") || road == QLatin1String("deleted") || road == QLatin1String("typed")
            || road == QLatin1String("name reused"))
            account(before + 1, 16, 1234.10, QStringLiteral("D"), QStringLiteral("Ramesh Kumar"));
        // Rent is an expense account without an entry, so the first change carries a result of 0.
        // The payment keyed later turns it into a result of 2345.20 D, which must reach the Profit
        // & Loss A/c of the next year under whatever name or key it has by then.
        if (road.startsWith(QLatin1String("result")))
            account(before + 1, 18, 0.0, QStringLiteral("D"), QStringLiteral("Rent"));
        const companyaccess::Grant access = testing::grantFor(company.folder());
        const yearchange::Result made = yearchange::changeYear(access, company.folder(), kStart, kEnd);
        QVERIFY2(made.status == Status::Changed, qPrintable(made.errorText));
        const QString n = QStringLiteral("nextyear");
        // Opens and closes the next year for one statement. Leaving the connection open would keep
        // a second hold on a database that the rerun has to write.
        auto inNextYear = [&](const QString& sql, const QVariantList& values = {}) {
            db::open(n, paths::join(made.folder, kCompanyDbName));
            db::exec(n, sql, values);
            db::close(n);
        };
        // The next year's own accounts take its next key (the result's account is before + 1).
        const qint64 nextKey = before + 2;
        if (road == QLatin1String("key taken"))
            inNextYear(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                                      "VALUES (?, 'Agents', 16, 0, 'D')"),
                {nextKey});
        if (road == QLatin1String("name taken"))
            inNextYear(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                                      "VALUES (?, 'SURESH', 16, 100, 'D')"),
                {nextKey});
        if (road == QLatin1String("key given and deleted")) {
            // A clerk of the next year opens an account and deletes it again:
            // its key is given there, a window may still hold it.
            db::open(n, paths::join(made.folder, kCompanyDbName));
            // Taking a key inside a committed transaction and inserting no row leaves the same
            // state as an account opened and deleted again: the key is used up although no row
            // shows it. The comparison also confirms that the key handed out is the one the old
            // year will use for Suresh.
            db::Transaction given(n);
            QCOMPARE(db::nextKey(n, QStringLiteral("Account"), QStringLiteral("AccountID")), nextKey);
            given.commit();
            db::close(n);
        }
        if (road == QLatin1String("typed"))
            inNextYear(QStringLiteral("UPDATE Account SET OpBal = 100 WHERE AccountID = ?"), {before + 1});
        // KeyMark holds the last key given for each table. Without it the next year is like one
        // made before such keys were kept, and the rerun has to set the marks up from the rows
        // present.
        if (road == QLatin1String("unmarked"))
            inNextYear(QStringLiteral("DROP TABLE KeyMark"));
        if (road == QLatin1String("result renamed"))
            inNextYear(QStringLiteral("UPDATE Account SET AccountName = 'Branch Office' "
                                      "WHERE AccountName = 'Profit & Loss A/c'"));
        if (road == QLatin1String("result deleted"))
            inNextYear(QStringLiteral("DELETE FROM Account WHERE AccountName = 'Profit & Loss A/c'"));
        // Group 100 now means Branch Office in the next year and will mean Agents in the old one.
        // Carrying Suresh with his old group number would put him under the wrong group, which the
        // join further down would show.
        if (road == QLatin1String("group key taken"))
            inNextYear(QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, "
                                      "UnderGroupID, UnderGroup, Tag, DC) VALUES (100, 'Branch Office', 'N', 16, "
                                      "'Sundry Debtors', 'Y', 'D')"));

        // The old year after the change.
        db::open(db::CompanyDatabase, paths::join(company.folder(), kCompanyDbName));
        // Unless a case says otherwise, the party takes before + 1. For an account opened since,
        // that is a key the next year has already given to the result's account, so the rerun must
        // find it another one there.
        qint64 party = before + 1;
        if (road.startsWith(QLatin1String("group"))) {
            exec(QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, "
                                "UnderGroupID, UnderGroup, Tag, DC) VALUES (100, 'Agents', 'N', 16, "
                                "'Sundry Debtors', 'Y', 'D')"));
            account(party, 100, 1234.10, QStringLiteral("D"), QStringLiteral("Suresh"));
        } else if (road == QLatin1String("opened") || road == QLatin1String("unmarked") || road == QLatin1String("key taken")
            || road == QLatin1String("name taken") || road == QLatin1String("key given since")
            || road == QLatin1String("key given and deleted")) {
            // Here the clash has to be with the next year's own key, so Suresh is opened on before
            // + 2 instead.
            if (road == QLatin1String("key taken") || road == QLatin1String("key given and deleted"))
                party = nextKey;
            account(party, 16, 1234.10, QStringLiteral("D"), QStringLiteral("Suresh"));
        } else if (road == QLatin1String("renamed")) {
            exec(QStringLiteral("UPDATE Account SET AccountName = 'Ram Lal' WHERE AccountID = ?"), {party});
        } else if (road == QLatin1String("name reused")) {
            // On the key the next year gave the result's account.
            exec(QStringLiteral("UPDATE Account SET AccountName = 'Ram Lal', PrintName = 'Ram Lal' "
                                "WHERE AccountID = ?"),
                {party});
            // The old party keeps its row under the name Ram Lal, and a new account gets the name
            // Ramesh Kumar. Names identify the accounts across the years, so the next year's
            // Ramesh Kumar must first be renamed as well; the new one then opens at 2345.20 D,
            // without the 1234.10 of the old.
            party = before + 2;
            account(party, 16, 0.0, QStringLiteral("D"), QStringLiteral("Ramesh Kumar"));
        } else if (road == QLatin1String("deleted")) {
            exec(QStringLiteral("DELETE FROM Account WHERE AccountID = ?"), {party});
        }
        // A deleted account cannot be paid. In that case its carried 1234.10 D is taken back and
        // the next year's opening comes down to 0 D. In the cases about the result's account the
        // party is Rent.
        if (road != QLatin1String("deleted")) {
            payFromCash(party, 2345.20, QDate(2011, 3, 20), 1);
        }
        db::close(db::CompanyDatabase);

        const yearchange::Result r
            = yearchange::changeYear(access, company.folder(), kStart, kEnd, {}, testing::grantFor(made.folder));
        QVERIFY2(r.status == Status::OpeningsUpdated, qPrintable(r.errorText));
        const QVariantList row = targetRow(made.folder,
            QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountName = ?"), {name});
        QCOMPARE(vouchers::PlainNumber(row.value(0).toDouble()) + row.value(1).toString(), opening);
        const QString text = yearchange::updatedText(r);
        QVERIFY2(text.contains(said), qPrintable(text));
        // "Not in that year" introduces accounts the update could not place. In these cases each
        // master has to find its place in the next year, so the phrase must not appear.
        QVERIFY2(!text.contains(QStringLiteral("Not in that year")), qPrintable(text));
        if (road.startsWith(QLatin1String("group")))
            QCOMPARE(targetRow(made.folder,
                         QStringLiteral("SELECT g.AccountsGroupName, u.AccountsGroupName FROM Account a JOIN AccountsGroup g "
                                        "ON g.AccountsGroupID = a.AccountsGroupID JOIN AccountsGroup u "
                                        "ON u.AccountsGroupID = g.UnderGroupID WHERE a.AccountName = ?"),
                         {name}),
                (QVariantList{QStringLiteral("Agents"), QStringLiteral("Sundry Debtors")}));
        // Each master of the next year once.
        QCOMPARE(targetRow(made.folder, QStringLiteral("SELECT COUNT(*) FROM Account WHERE AccountName = ?"), {name})
                     .value(0)
                     .toLongLong(),
            1LL);
        // A key the next year has given is never given again there.
        if (road == QLatin1String("key given and deleted"))
            QVERIFY(targetRow(made.folder, QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = ?"), {name})
                        .value(0)
                        .toLongLong()
                > nextKey);
        // The deleted account had key before + 2, the one after Rent. The account added in its
        // place must lie above that: a freed key is not used a second time.
        if (road == QLatin1String("result deleted"))
            QVERIFY(targetRow(made.folder, QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = ?"), {name})
                        .value(0)
                        .toLongLong()
                > before + 2);
        // The next year keeps the keys the update gave there, as the keys of
        // its rows from before: none is given again.
        if (road == QLatin1String("unmarked")) {
            // The mark for Account must be at the key Suresh was carried under, the latest one
            // given. The mark for Voucher comes from the rows already there; a table without rows
            // gives Null for MAX, which reads as 0 like a mark of 0.
            const qint64 carriedAs = targetRow(made.folder,
                QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = ?"), {name})
                                         .value(0)
                                         .toLongLong();
            QCOMPARE(targetRow(made.folder, QStringLiteral("SELECT LastKey FROM KeyMark WHERE TableName = 'Account'"))
                         .value(0)
                         .toLongLong(),
                carriedAs);
            QCOMPARE(targetRow(made.folder, QStringLiteral("SELECT LastKey FROM KeyMark WHERE TableName = 'Voucher'"))
                         .value(0)
                         .toLongLong(),
                targetRow(made.folder, QStringLiteral("SELECT MAX(VoucherID) FROM Voucher")).value(0).toLongLong());
        }
        // The old year's closing balances are what the next year was carried
        // with, the result's account as well.
        QCOMPARE(breachesIn(company.folder()), QString());

        if (road == QLatin1String("key given since")) {
            // Suresh went across under the next key (the result's account
            // holds his); the old year now opens Branch Office on that key:
            // a master of its own, carried under yet another key.
            db::open(db::CompanyDatabase, paths::join(company.folder(), kCompanyDbName));
            // In the next year this key belongs to Suresh since the first rerun, although he has
            // another one in the old year. A rerun that matched the accounts by key alone would
            // put Branch Office's 1234.10 on him; both accounts are therefore read back by name.
            account(nextKey, 16, 0.0, QStringLiteral("D"), QStringLiteral("Branch Office"));
            payFromCash(nextKey, 1234.10, QDate(2011, 3, 21), 2);
            db::close(db::CompanyDatabase);
            const yearchange::Result third
                = yearchange::changeYear(access, company.folder(), kStart, kEnd, {}, testing::grantFor(made.folder));
            QVERIFY2(third.status == Status::OpeningsUpdated, qPrintable(third.errorText));
            for (const auto& [account, opens] : {std::pair{QStringLiteral("Suresh"), QStringLiteral("3579.3D")},
                     std::pair{QStringLiteral("Branch Office"), QStringLiteral("1234.1D")}}) {
                const QVariantList at = targetRow(made.folder,
                    QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountName = ?"), {account});
                QCOMPARE(vouchers::PlainNumber(at.value(0).toDouble()) + at.value(1).toString(), opens);
            }
            QCOMPARE(breachesIn(company.folder()), QString());
        }

        // Run again at once, nothing moves and nothing more is carried.
        const yearchange::Result again
            = yearchange::changeYear(access, company.folder(), kStart, kEnd, {}, testing::grantFor(made.folder));
        // Moves and newly carried masters both have to be empty. It shows that the rerun recorded
        // what it did under the keys and names it finally used.
        QVERIFY2(again.moves.isEmpty() && again.opened.isEmpty(), qPrintable(yearchange::updatedText(again)));
    }

    // The result's account renamed in the next year to the name of an
    // account the old year opens since on the result's key: an account is
    // known by its name, so that account of the next year becomes the old
    // one's and the result moves to a new account of its own; both are
    // carried, the change says so, the audit finds nothing, and a run again
    // moves nothing.
    void runAgainTakesTheResultsAccountByItsName()
    {
        testing::TempCompany company(testing::BooksYear::starting(2010));
        testing::MessageRecorder boxes;
        SchemaTemplate t;
        sourceCompanyRow();
        listRow(1, company.folder());
        exec(QStringLiteral("UPDATE Account SET AccountName = 'Cash', OpBal = 5000, DC = 'D' WHERE AccountID = 1"));
        // A year with a result (rent paid), so that the result's account opens at something.
        const qint64 rent
            = fixtures::count(db::CompanyDatabase, QStringLiteral("SELECT MAX(AccountID) FROM Account")) + 1;
        // A rent of 1234.10 is the whole result of the old year, a debit. It gives the result's
        // account an opening that can later be told apart from the 2345.20 paid to agents.
        account(rent, 18, 0.0, QStringLiteral("D"), QStringLiteral("Rent"));
        payFromCash(rent, 1234.10, QDate(2011, 3, 10), 1);
        const companyaccess::Grant access = testing::grantFor(company.folder());
        const yearchange::Result made = yearchange::changeYear(access, company.folder(), kStart, kEnd);
        QVERIFY2(made.status == Status::Changed, qPrintable(made.errorText));
        // The key is read from the next year, where the change added the account. The old year has
        // no account on it, which a check confirms below before the test opens one there.
        const qint64 key = targetRow(made.folder,
            QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = 'Profit & Loss A/c'"))
                               .value(0)
                               .toLongLong();
        {
            const QString n = QStringLiteral("nextyear");
            db::open(n, paths::join(made.folder, kCompanyDbName));
            // PrintName is changed along with the name, as a rename on the screen would leave no
            // trace of the old one. After this only the record in CarriedResult shows that the
            // account holds the result.
            db::exec(n, QStringLiteral("UPDATE Account SET AccountName = 'Agents', PrintName = 'Agents' "
                                       "WHERE AccountID = ?"),
                {key});
            db::close(n);
        }
        db::open(db::CompanyDatabase, paths::join(company.folder(), kCompanyDbName));
        QVERIFY(!db::scalar(db::CompanyDatabase, QStringLiteral("SELECT 1 FROM Account WHERE AccountID = ?"), {key})
                     .isValid());
        // The same key and, but for the capital letter, the same name as in the next year. The
        // name decides: the account becomes the old year's agents and must open at 2345.20 D, not
        // at that sum plus the 1234.10 it held as the result.
        account(key, 16, 0.0, QStringLiteral("D"), QStringLiteral("agents"));
        payFromCash(key, 2345.20, QDate(2011, 3, 31), 2);
        db::close(db::CompanyDatabase);

        const yearchange::Result r
            = yearchange::changeYear(access, company.folder(), kStart, kEnd, {}, testing::grantFor(made.folder));
        QVERIFY2(r.status == Status::OpeningsUpdated, qPrintable(r.errorText));
        const QString said = yearchange::updatedText(r);
        QVERIFY2(said.contains(QStringLiteral("That year's account agents held this year's result; it is this "
                                              "year's agents now, and the result opens a new account there, "
                                              "Profit & Loss A/c.")),
            qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Not in that year")), qPrintable(said));
        const QVariantList agents
            = targetRow(made.folder, QStringLiteral("SELECT AccountName, OpBal, DC FROM Account WHERE AccountID = ?"),
                {key});
        QCOMPARE(agents.value(0).toString(), QStringLiteral("Agents"));
        QCOMPARE(vouchers::PlainNumber(agents.value(1).toDouble()) + agents.value(2).toString(),
            QStringLiteral("2345.2D"));
        // The join with CarriedResult checks more than the name: the record of which account holds
        // the result must point at the new account. If it still pointed at agents, the next rerun
        // would put the result there again.
        const QVariantList result = targetRow(made.folder,
            QStringLiteral("SELECT a.AccountID, a.OpBal, a.DC FROM Account a JOIN CarriedResult c "
                           "ON c.AccountID = a.AccountID WHERE a.AccountName = 'Profit & Loss A/c'"));
        QVERIFY(result.value(0).toLongLong() > key);
        QCOMPARE(vouchers::PlainNumber(result.value(1).toDouble()) + result.value(2).toString(),
            QStringLiteral("1234.1D"));
        QCOMPARE(breachesIn(company.folder()), QString());

        const yearchange::Result again
            = yearchange::changeYear(access, company.folder(), kStart, kEnd, {}, testing::grantFor(made.folder));
        // Four lists cover what a rerun can report: balances moved, masters carried, accounts not
        // found and the result moved to another account. The last one matters most here, since the
        // move must happen once.
        QVERIFY2(again.moves.isEmpty() && again.opened.isEmpty() && again.missing.isEmpty()
                && again.resultMovedFrom.isEmpty(),
            qPrintable(yearchange::updatedText(again)));
        QCOMPARE(breachesIn(company.folder()), QString());
    }

    // Run again, the change moves an item's opening stock as it moves an
    // account's opening balance: by what the old year's closing moved since
    // it was carried, so a correction typed in the next year stays; the
    // message lists what moved.
    void itemsAndAccountsMoveByOneRule_data()
    {
        // The change carried 4 fans at 493.64, and the next year corrected them to 5 at 617.05.
        // Two more bought late raise the old closing by 2 and 246.82, which gives 7 and 863.87.
        // Overwriting the opening with the old closing would give 6 and lose the correction.
        QTest::addColumn<double>("lateQty"); // bought late in the old year (0: nothing)
        QTest::addColumn<QString>("fan");    // the next year's opening stock and value after the update
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("said");
        QTest::newRow("a purchase keyed late") << 2.0 << "7 863.87" << "10246.82C"
                                               << "Fan: opening stock 5 to 7, value 617.05 to 863.87";
        QTest::newRow("nothing keyed since") << 0.0 << "5 617.05" << "10000C" << "";
    }
    void itemsAndAccountsMoveByOneRule()
    {
        QFETCH(double, lateQty);
        QFETCH(QString, fan);
        QFETCH(QString, cash);
        QFETCH(QString, said);
        testing::TempCompany company(testing::BooksYear::starting(2010));
        testing::MessageRecorder boxes;
        SchemaTemplate t;
        sourceCompanyRow();
        listRow(1, company.folder());
        setValuation(QStringLiteral("PurchasePrice"));
        exec(QStringLiteral("UPDATE Account SET OpBal = 10000, DC = 'C' WHERE AccountID = 1"));
        item(1, 4.0, 123.41, QStringLiteral("Fan"));
        const companyaccess::Grant access = testing::grantFor(company.folder());
        const yearchange::Result made = yearchange::changeYear(access, company.folder(), kStart, kEnd);
        QVERIFY2(made.status == Status::Changed, qPrintable(made.errorText));
        // Confirms the starting point, 4 x 123.41 = 493.64, before the next year is altered. The
        // later differences are counted from these figures.
        QCOMPARE(targetRow(made.folder, QStringLiteral("SELECT OpStock, OPStockValue FROM Items WHERE ItemId = 1")),
            (QVariantList{4.0, 493.64}));

        // A correction typed in the next year: one more fan.
        {
            const QString c = QStringLiteral("nextyear");
            db::open(c, paths::join(made.folder, kCompanyDbName));
            db::exec(c, QStringLiteral("UPDATE Items SET OpStock = 5, OPStockValue = 617.05 WHERE ItemId = 1"));
            db::close(c);
        }
        if (lateQty != 0) {
            db::open(db::CompanyDatabase, paths::join(company.folder(), kCompanyDbName));
            // The purchase is paid from cash, so one bill moves an item and an account together:
            // cash goes from 10000.00 C to 10246.82 C by the same 246.82 that the stock value
            // gains.
            bill(1, "Purchase", "2011-03-20", 1, lateQty, 123.41);
            db::close(db::CompanyDatabase);
        }
        const yearchange::Result r
            = yearchange::changeYear(access, company.folder(), kStart, kEnd, {}, testing::grantFor(made.folder));
        QVERIFY2(r.status == Status::OpeningsUpdated, qPrintable(r.errorText));
        const QVariantList item = targetRow(made.folder,
            QStringLiteral("SELECT OpStock, OPStockValue FROM Items WHERE ItemId = 1"));
        QCOMPARE(QStringLiteral("%1 %2").arg(vouchers::PlainNumber(item.value(0).toDouble()),
                     vouchers::PlainNumber(item.value(1).toDouble())),
            fan);
        const QVariantList row = targetRow(made.folder, QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountID = 1"));
        QCOMPARE(vouchers::PlainNumber(row.value(0).toDouble()) + row.value(1).toString(), cash);
        const QString text = yearchange::updatedText(r);
        // With nothing keyed since, both lists must be empty although the next year's 5 fans
        // differ from the 4 carried. A correction made there is no reason for a move; only a
        // change of the old year's closing is.
        if (said.isEmpty()) {
            QVERIFY2(r.stockMoves.isEmpty() && r.moves.isEmpty(), qPrintable(text));
        } else {
            QCOMPARE(r.stockMoves.size(), 1);
            QVERIFY2(text.contains(said), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Cash: 10,000.00 Cr. to 10,246.82 Cr. (246.82 Cr.)")),
                qPrintable(text));
        }
        QCOMPARE(breachesIn(made.folder), QString());
    }

    // The next year is the one the change made from this company, found by
    // the link the change records: another company given the same name and
    // carried into the same year is never taken for it, whichever of the two
    // changed its year first.
    void nextYearFoundByItsLinkNotItsName_data()
    {
        // Both orders are needed: a search by name would take the first or the last match in the
        // list, and one of the two rows would let such a search pass by luck.
        QTest::addColumn<bool>("strangerFirst");
        QTest::newRow("the other company carried first") << true;
        QTest::newRow("the other company carried after") << false;
    }
    void nextYearFoundByItsLinkNotItsName()
    {
        QFETCH(bool, strangerFirst);
        testing::TempCompany company(testing::BooksYear::starting(2010));
        testing::MessageRecorder boxes;
        SchemaTemplate t;
        sourceCompanyRow();
        listRow(1, company.folder());
        account(500, 16, 1234.10, QStringLiteral("D"), QStringLiteral("Ramesh Kumar"));
        // The identity is written to the database and to the list row, since the two have to agree
        // for the company to be recognised by it.
        const QString own = companyidentity::newIdentity();
        companyidentity::stampDatabase(db::CompanyDatabase, own);
        companyidentity::stampListed(1, own);

        // Another user's company, named as this one.
        QTemporaryDir strangerDir;
        const QString stranger = strangerDir.path();
        // VACUUM INTO writes a complete copy of the open database to another file. The copy has
        // the same name, accounts and keys, and at first the same identity as well, so it has to
        // be given a new one before it can count as another company.
        exec(QStringLiteral("VACUUM INTO ?"), {paths::join(stranger, kCompanyDbName)});
        {
            const QString c = QStringLiteral("stranger");
            db::open(c, paths::join(stranger, kCompanyDbName));
            const QString theirs = companyidentity::newIdentity();
            companyidentity::stampDatabase(c, theirs);
            // A different opening for the same account makes the two companies distinguishable: a
            // figure of 2345.20 in the next year would come from the other company.
            db::exec(c, QStringLiteral("UPDATE Account SET OpBal = 2345.20 WHERE AccountID = 500"));
            db::close(c);
            listRow(2, stranger);
            companyidentity::stampListed(2, theirs);
        }
        // Without a WHERE, so both rows of the list get the same name. From here on the name and
        // the year cannot tell the companies or their next years apart.
        db::exec(db::CompaniesDatabase, QStringLiteral("UPDATE Company SET CompanyName = 'Star Finance'"));
        db::close(db::CompanyDatabase);
        const companyaccess::Grant access = testing::grantFor(company.folder());
        const companyaccess::Grant strangerAccess = testing::grantFor(stranger);
        auto strangerChange = [&] {
            const yearchange::Result theirs = yearchange::changeYear(strangerAccess, stranger, kStart, kEnd);
            QVERIFY2(theirs.status == Status::Changed, qPrintable(theirs.errorText));
        };

        if (strangerFirst)
            strangerChange();
        const yearchange::Result made = yearchange::changeYear(access, company.folder(), kStart, kEnd);
        QVERIFY2(made.status == Status::Changed, qPrintable(made.errorText));
        if (!strangerFirst)
            strangerChange();
        // Two companies and a next year for each. Three would mean that the second change had
        // taken the first one's new year for its own.
        QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company")), 4);

        // The link is asked for in two ways: by folder and grant with the company closed, and then
        // through the company open as CompanyDatabase. Both have to lead to the same company.
        const std::optional<companies::CompanyRow> found = yearchange::carriedInto(access, company.folder(), kStart);
        QVERIFY(found);
        QCOMPARE(found->id, made.companyId);
        db::open(db::CompanyDatabase, paths::join(company.folder(), kCompanyDbName));
        QCOMPARE(yearchange::nextYearOfOpenCompany()->id, made.companyId);
        // Moves the old closing from 1234.10 to 1345.20, so that the rerun has something to write.
        // The opening found afterwards shows which next year it went to.
        exec(QStringLiteral("UPDATE Account SET OpBal = 1345.20 WHERE AccountID = 500"));
        db::close(db::CompanyDatabase);

        // Run again with a user of its own next year: that year is brought up
        // to date, the other company's is not touched.
        const companyaccess::Grant nextAccess = testing::grantFor(made.folder);
        const yearchange::Result again = yearchange::changeYear(access, company.folder(), kStart, kEnd, {}, nextAccess);
        QVERIFY2(again.status == Status::OpeningsUpdated, qPrintable(again.errorText));
        QCOMPARE(again.companyId, made.companyId);
        QCOMPARE(targetRow(made.folder, QStringLiteral("SELECT OpBal FROM Account WHERE AccountID = 500")).value(0)
                     .toDouble(),
            1345.20);
        QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company")), 4);
    }

    // The window runs the change again on a year already carried: it asks
    // for the user of both years and says which balances moved.
    void windowSaysWhatMovedInTheNextYear()
    {
        testing::TempCompany company(testing::BooksYear::starting(2010));
        testing::MessageRecorder boxes;
        SchemaTemplate t;
        sourceCompanyRow();
        listRow(1, company.folder());
        account(500, 16, 10000.0, QStringLiteral("D"), QStringLiteral("Ramesh Kumar"));
        exec(QStringLiteral("UPDATE Account SET OpBal = 10000, DC = 'C' WHERE AccountID = 1"));
        // The user is added before the first change, so that the new year's copy of the books has
        // the same user. One name and one password then serve for both years when the window asks.
        testing::addTestUser(company.folder());
        const companyaccess::Grant access = testing::grantFor(company.folder());
        const yearchange::Result made = yearchange::changeYear(access, company.folder(), kStart, kEnd);
        QVERIFY2(made.status == Status::Changed, qPrintable(made.errorText));
        db::open(db::CompanyDatabase, paths::join(company.folder(), kCompanyDbName));
        voucher(7, QStringLiteral("Journal"), "2011-03-20");
        // A journal debits cash and credits the party with 3720.00: cash goes from 10000.00 C to
        // 6280.00 C and the party from 10000.00 D to 6280.00 D. Both differences are 3720.00, on
        // opposite sides, as the message has to show.
        tran(7, "2011-03-20", 1, "D", 3720.0);
        tran(7, "2011-03-20", 500, "C", 3720.0);
        db::close(db::CompanyDatabase);

        QPointer<frmChangeFinancialYear> w = new frmChangeFinancialYear;
        w->openWith({});
        w->show();
        // Setting the folder directly takes the place of the chooser. The start date checked next
        // follows from the company's row in the list, which ends on 31-03-2011.
        fixtures::control<QLineEdit>(w, "txtCompany")->setText(company.folder());
        QCOMPARE(fixtures::control<QDateEdit>(w, "dtpStartDate")->date(), kStart);
        QTest::keyClicks(fixtures::control<QLineEdit>(w, "txtUserName"), QStringLiteral("tester"));
        QTest::keyClicks(fixtures::control<QLineEdit>(w, "txtPassword"), testing::testUser().password);
        QTest::mouseClick(fixtures::control<QPushButton>(w, "cmdCreateCompany"), Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY2(boxes.lastText().contains(QStringLiteral("Ramesh Kumar: 10,000.00 Dr. to 6,280.00 Dr. (3,720.00 Cr.)")),
            qPrintable(boxes.lastText()));
        QVERIFY2(boxes.lastText().contains(QStringLiteral("Cash: 10,000.00 Cr. to 6,280.00 Cr. (3,720.00 Dr.)")),
            qPrintable(boxes.lastText()));
        // The old year and the next year made before: running the change from the window has
        // brought the existing year up to date and has not added a third company.
        QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company")), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window closes itself after success and is destroyed by a deferred delete. The
        // QPointer turns null only once those events have been sent.
        QVERIFY(w.isNull());
    }

    void nullFiguresStopBeforeAnythingIsMade()
    {
        testing::TempCompany company(testing::BooksYear::starting(2010));
        SchemaTemplate t;
        sourceCompanyRow();
        // One account and one item with a Null figure. Both have to be named in the result, so the
        // search may not stop at the first it finds.
        account(500, 1, QVariant(), QStringLiteral("D"), QStringLiteral("Cash Box"));
        item(9, QVariant(), 1.0, QStringLiteral("Bolt"));
        const companyaccess::Grant access = testing::grantFor(company.folder());
        // A digest of the whole file is stricter than comparing rows: it also shows a write that
        // left the figures alone.
        const QByteArray before = fixtures::fileDigest(companyDatabasePath());
        const qint64 rows = fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company"));
        const yearchange::Result r = yearchange::changeYear(access, company.folder(), kStart, kEnd);
        QCOMPARE(r.status, Status::NullFigures);
        QVERIFY(r.nullRecords.join(QLatin1Char(' ')).contains(QStringLiteral("Cash Box")));
        QVERIFY(r.nullRecords.join(QLatin1Char(' ')).contains(QStringLiteral("Bolt")));
        QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company")), rows);
        QVERIFY(r.folder.isEmpty());
        QCOMPARE(fixtures::fileDigest(companyDatabasePath()), before);
    }

    void refusals()
    {
        testing::TempCompany company(testing::BooksYear::starting(2010));
        const companyaccess::Grant access = testing::grantFor(company.folder());
        // With no folder there is no company to open, and the answer is NoCompany even though the
        // grant is for a real one.
        QCOMPARE(yearchange::changeYear(access, QString(), kStart, kEnd).status, Status::NoCompany);
        // The flag is shared by the whole program, so the status is stored and the flag put back
        // before the comparison. A failed QCOMPARE returns at once and would leave the later tests
        // signed in.
        shared::SignedIn = true;
        const Status s = yearchange::changeYear(access, company.folder(), kStart, kEnd).status;
        shared::SignedIn = false;
        QCOMPARE(s, Status::CompanyOpen);
    }

    // The source is read only with the grant of one of its users: a grant of
    // another company reads nothing and makes nothing.
    void refusedWithAnotherCompanysGrant()
    {
        testing::TempCompany company(testing::BooksYear::starting(2010));
        SchemaTemplate t;
        sourceCompanyRow();
        listRow(1, company.folder());
        const QString other = company.path(QStringLiteral("Other"));
        // A second real company, so that the grant is valid in itself and is refused only because
        // it belongs to another folder.
        fixtures::makeCompanyDb(other);
        const companyaccess::Grant otherAccess = testing::grantFor(other);
        const qint64 rows = fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company"));
        // The folders are listed before and after: a refusal has to come before a data folder is
        // created, and the list of companies alone would not show an empty folder left behind.
        const QStringList foldersBefore = QDir(datafolder::defaultDataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const yearchange::Result r = yearchange::changeYear(otherAccess, company.folder(), kStart, kEnd);
        QCOMPARE(r.status, Status::AccessDenied);
        QVERIFY(r.folder.isEmpty());
        QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company")), rows);
        QCOMPARE(QDir(datafolder::defaultDataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore);
    }

    void makesTheNewYear()
    {
        testing::TempCompany company(testing::BooksYear::starting(2010));
        SchemaTemplate t;
        sourceCompanyRow();
        account(500, 1, 1000.0, QStringLiteral("C"));
        bookedLine(1, "2011-01-10", 500, "D", 300.0);
        bookedLine(2, "2011-02-10", 500, "C", 50.0);
        setValuation(QStringLiteral("PurchasePrice"));
        item(1, 10.0, 20.0);
        itemLine(1, 1, "Purchase", "2011-01-05", 5, 20.0);
        itemLine(2, 1, "Sale", "2011-01-06", 3, 20.0);
        // A second Options row beside the fixture's own. The new year is expected to have 2, which
        // shows that a table is copied row by row and not just its first row.
        exec(QStringLiteral("INSERT INTO Options (ItemValuationMethod) VALUES ('PurchasePrice')"));
        exec(QStringLiteral("INSERT INTO Process (ProcessID, ProcessName, ItemId, Qty) VALUES (1, 'Mix', 1, 2)"));
        // An old session with its own key and an active mark. The new year must not take it over:
        // it starts with a single session 1, named 2011-2012 after its dates.
        exec(QStringLiteral("INSERT INTO Session (SessionID, SessionName, Active) VALUES (4, 'old', 'Y')"));
        listRow(1, company.folder());
        listRow(2, QStringLiteral("/nowhere/2"));
        // A gap in the keys: 1, 2 and 5 are listed. The new company gets 6, one above the highest
        // and not the free 3, and its folder is named after that number.
        listRow(5, QStringLiteral("/nowhere/5"));
        const companyaccess::Grant access = testing::grantFor(company.folder());
        const QByteArray before = fixtures::fileDigest(companyDatabasePath());

        QList<int> steps;
        const yearchange::Result r = yearchange::changeYear(access, company.folder(), kStart, kEnd,
            [&](int step, int total) {
                QCOMPARE(total, yearchange::stepCount());
                steps << step;
            });
        QVERIFY2(r.status == Status::Changed, qPrintable(r.errorText));
        QCOMPARE(r.companyId, 6);
        QVERIFY(r.folder.endsWith(QStringLiteral("/Data 6")));
        // A full change reports each step, so the number of calls equals the total as well as the
        // last step. A step added without raising stepCount would fail here.
        QCOMPARE(steps.size(), yearchange::stepCount());
        QCOMPARE(steps.last(), yearchange::stepCount());
        // No connection stays open; the source is unchanged.
        QVERIFY(!db::isOpen(db::CompanyDatabase));
        QVERIFY(!db::isOpen(db::TargetCompanyDatabase));
        // The source is digested again under its folder path, since no company is open any more.
        // It is the same file as before the change.
        QCOMPARE(fixtures::fileDigest(paths::join(company.folder(), kCompanyDbName)), before);

        const auto list = companies::find(6);
        QVERIFY(list);
        QCOMPARE(list->name, QStringLiteral("Star Finance"));
        QCOMPARE(list->startDate, kStart);
        QCOMPARE(list->endDate, kEnd);

        // The balances are those of the entries above: -1000 + 300 - 50 = -750 for the account,
        // and 10 + 5 - 3 = 12 items at 20.00 for a value of 240. Tran is empty in the new year, so
        // the carried opening is the only trace of the old entries.
        QCOMPARE(targetRow(r.folder, QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountID = 500")),
            (QVariantList{750.0, QStringLiteral("C")}));
        QCOMPARE(targetRow(r.folder, QStringLiteral("SELECT OpStock, OPStockValue FROM Items WHERE ItemId = 1")),
            (QVariantList{12.0, 240.0}));
        QCOMPARE(targetRow(r.folder, QStringLiteral("SELECT COUNT(*) FROM Options")), QVariantList{2});
        QCOMPARE(targetRow(r.folder, QStringLiteral("SELECT COUNT(*) FROM Process")), QVariantList{1});
        QCOMPARE(targetRow(r.folder, QStringLiteral("SELECT COUNT(*) FROM Tran")), QVariantList{0});
        QCOMPARE(targetRow(r.folder, QStringLiteral("SELECT CompanyName, TANNo, Add30, Website FROM Company")),
            (QVariantList{QStringLiteral("Star Finance"), QStringLiteral("TAN9"), QStringLiteral("last"), QString()}));
        QCOMPARE(targetRow(r.folder, QStringLiteral("SELECT StartDate, EndDate FROM FinancialYear")),
            (QVariantList{QStringLiteral("2011-04-01"), QStringLiteral("2012-03-31")}));
        QCOMPARE(targetRow(r.folder, QStringLiteral("SELECT SessionID, SessionName, Active, StartDate FROM Session")),
            (QVariantList{1, QStringLiteral("2011-2012"), QStringLiteral("Y"), QStringLiteral("2011-04-01")}));
        QCOMPARE(targetRow(r.folder, QStringLiteral("SELECT COUNT(*) FROM Session")), QVariantList{1});
        QCOMPARE(breachesIn(r.folder), QString());
    }

    // A failure at each step leaves no folder, no list row and the source as it was.
    void failureLeavesNothing_data()
    {
        // Each row names the table to break and one of its columns. The rows for the copied tables
        // come from the list the change itself works through, so a table added to that list is
        // tested without any change here.
        QTest::addColumn<QString>("breaker");
        QTest::addColumn<QString>("column");
        QTest::newRow("template") << QString() << QString();
        QTest::newRow("list row") << QStringLiteral("list") << QString();
        QTest::newRow("first rows") << QStringLiteral("Session") << QStringLiteral("SessionName");
        for (const auto& t : copymasters::yearChangeTables())
            QTest::newRow(qPrintable(t.table)) << t.table << t.columns.first();
    }
    void failureLeavesNothing()
    {
        QFETCH(QString, breaker);
        QFETCH(QString, column);
        testing::TempCompany company(testing::BooksYear::starting(2010));
        sourceCompanyRow();
        listRow(1, company.folder());
        // Every table has a row to copy.
        for (const auto& t : copymasters::yearChangeTables())
            if (fixtures::count(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t.table)) == 0)
                exec(t.table == QLatin1String("Items")
                        ? QStringLiteral("INSERT INTO Items (ItemId, OpStock, OPStockValue) VALUES (1, 0, 0)")
                        : t.table == QLatin1String("Users")
                        ? QStringLiteral("INSERT INTO Users (UserID, UserName) VALUES (1, 'admin')")
                        : QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (1)").arg(t.table, t.columns.first()));
        // A column of the new database's table is renamed (or the template
        // fails), so that step fails.
        companycreation::setTemplateExpander([breaker, column](const QString& a, const QString& dest) {
            if (breaker.isEmpty())
                throw ProgramError(QStringLiteral("test"), QStringLiteral("template damaged"));
            // The real schema is made first and then altered, so that everything up to the broken
            // table works as usual. For "list" the database stays whole and the trigger below
            // causes the failure.
            fixtures::schemaExpander(a, dest);
            if (breaker != QLatin1String("list")) {
                const QString c = QStringLiteral("breaker");
                db::open(c, dest);
                // The rows are inserted by column name, so the copy into this table fails once the
                // column is called Broken. The steps before it have already written by then, which
                // gives the change something to clear away.
                db::exec(c, QStringLiteral("ALTER TABLE \"%1\" RENAME COLUMN \"%2\" TO Broken").arg(breaker, column));
                db::close(c);
            }
        });
        // The trigger is created after listRow has added the source company; created earlier, it
        // would have refused that row as well.
        if (breaker == QLatin1String("list"))
            db::exec(db::CompaniesDatabase, QStringLiteral("CREATE TRIGGER nope BEFORE INSERT ON Company "
                                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const companyaccess::Grant access = testing::grantFor(company.folder());
        const QByteArray before = fixtures::fileDigest(companyDatabasePath());
        const QStringList foldersBefore = QDir(datafolder::defaultDataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const yearchange::Result r = yearchange::changeYear(access, company.folder(), kStart, kEnd);
        // Cleared before the first check, since a failed check returns at once and would leave an
        // expander in place that breaks the databases of later tests.
        companycreation::setTemplateExpander({});
        QCOMPARE(r.status, Status::Failed);
        QVERIFY(!r.errorText.isEmpty());
        QCOMPARE(QDir(datafolder::defaultDataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore);
        // The source's own row is the one left. A row added for the new company before the failure
        // has to be gone again, as its folder is.
        QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company")), 1);
        QCOMPARE(fixtures::fileDigest(paths::join(company.folder(), kCompanyDbName)), before);
        QVERIFY(!db::isOpen(db::TargetCompanyDatabase));
    }

    // The window asks for a user of the chosen company in its prompt; a
    // refusal makes nothing and leaves the window as it was.
    void windowAsksForAUserOfTheCompany_data()
    {
        // The third row has the right password and is refused all the same, because a wait after
        // failed attempts is in force. The last one signs in as "tester" while the refused ones
        // use "Tester", so the case of a user name does not decide.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("throttled");
        QTest::addColumn<QString>("refusal"); // empty: changed
        const QString pass = testing::testUser().password;
        QTest::newRow("wrong password") << "Tester" << "guess" << false << "Access Denied.";
        QTest::newRow("unknown user") << "Nobody" << pass << false << "Access Denied.";
        QTest::newRow("during the wait") << "Tester" << pass << true << "Too many failed attempts.";
        QTest::newRow("a user of the company") << "tester" << pass << false << "";
    }
    void windowAsksForAUserOfTheCompany()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, throttled);
        QFETCH(QString, refusal);
        testing::TempCompany company(testing::BooksYear::starting(2010));
        testing::MessageRecorder boxes;
        SchemaTemplate t;
        sourceCompanyRow();
        listRow(1, company.folder());
        testing::addTestUser(company.folder());
        // Holds the wait for this user and company until the test ends. It is optional so that it
        // starts in one row only and is still released at the end of the function, not at the end
        // of an if block.
        std::optional<testing::ThrottleHeld> held;
        if (throttled)
            held.emplace(company.folder(), name);

        QPointer<frmChangeFinancialYear> w = new frmChangeFinancialYear;
        w->openWith({});
        w->show();
        fixtures::control<QLineEdit>(w, "txtCompany")->setText(company.folder());
        auto* userName = fixtures::control<QLineEdit>(w, "txtUserName");
        QTest::keyClicks(userName, name);
        QTest::keyClicks(fixtures::control<QLineEdit>(w, "txtPassword"), password);
        QTest::mouseClick(fixtures::control<QPushButton>(w, "cmdCreateCompany"), Qt::LeftButton);
        // After a refusal one message is shown, no company has been added and the user can try
        // again: the name is still in its field and the button is enabled. The window stays open,
        // so the test has to delete it.
        if (!refusal.isEmpty()) {
            QCOMPARE(boxes.shown().size(), 1);
            QVERIFY2(boxes.lastText().startsWith(refusal), qPrintable(boxes.lastText()));
            QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company")), 1);
            QVERIFY(!w.isNull());
            QCOMPARE(userName->text(), name);
            QVERIFY(fixtures::control<QPushButton>(w, "cmdCreateCompany")->isEnabled());
            delete w;
        } else {
            // On success the window closes itself, and sending the deferred deletes makes the
            // QPointer null. The list then holds the old company and the new one.
            QCOMPARE(boxes.lastText(), yearchange::kSuccess);
            QCOMPARE(fixtures::count(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Company")), 2);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(w.isNull());
        }
    }
};

// Supplies main with a QApplication, which the windows and message boxes of these tests need. The
// moc file is included after it because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(tst_YearChange)
#include "tst_yearchange.moc"
