/*
 * Checks the functions that give an account's balance, its debits and credits over a period, and
 * single fields of accounts and vouchers. The data rows give an opening balance and its lines as
 * short text, addLines() books them on account 500, and the returned Figure is compared together
 * with the number of message boxes shown. Balances count debits as positive and credits as
 * negative. A Figure can be a number, Null, or empty, and the tests expect empty where a routine
 * has shown an error box. A new company is made for each data row, so the same account and voucher
 * keys can be used again.
 */
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "data/Balances.h"

#include <QSqlRecord>
#include <QtTest>
#include <memory>

using namespace fixture;

namespace {
// The seeded account of nearly every test here. balance() repeats the key as the plain number 500
// when it names the rows broken on purpose, so the two have to be changed together.
const qint64 kAccount = 500;

// "D:2000:2024-04-10;C:null:2024-04-11" -> Tran lines of kAccount
void addLines(const QString& spec)
{
    // Each line gets a voucher of its own, numbered from 1. The text
    // "D:2000:2024-04-10;C:null:2024-04-11" gives voucher 1 with a debit of 2000 and voucher 2
    // with a credit whose amount is Null. Empty text adds nothing.
    qint64 voucher = 1;
    for (const QString& line : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList p = line.split(QLatin1Char(':'));
        const QVariant amount = p[1] == QLatin1String("null") ? QVariant() : QVariant(p[1].toDouble());
        bookedLine(voucher++, p[2].toLatin1().constData(), kAccount, p[0].toLatin1().constData(), amount);
    }
}

// Turns the word null into a database Null. A data row can then tell a missing side from a blank
// one, which is passed on as text.
QVariant opt(const QString& text)
{
    return text == QLatin1String("null") ? QVariant() : QVariant(text);
}
} // namespace

// Qt Test calls init() and cleanup() around every data row and not once per function, so no row
// sees what another one booked.
class tst_Balances : public QObject {
    Q_OBJECT
private slots:
    void init() { m_company = std::make_unique<testing::TempCompany>(); }
    void cleanup() { m_company.reset(); }

    void balance_data();
    void balance();
    void asOnAndBeforeMeetAtTheDate();
    void between_data();
    void between();
    void missingAccountShowsTheBoxAndIsEmpty();
    void failingDatabaseShowsEachRoutinesBox();
    void lookups();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

// The routine column chooses the function to call: all, asOn or before. Rows for all carry an
// invalid date, which is not used.
void tst_Balances::balance_data()
{
    QTest::addColumn<QString>("opBal");
    QTest::addColumn<QString>("dc");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<Figure>("expected");
    QTest::addColumn<bool>("errorBox");

    const QDate on = date("2024-04-10");
    QTest::newRow("debit opening, no lines") << "1000" << "D" << "" << "all" << QDate() << Figure(1000) << false;
    QTest::newRow("credit opening, no lines") << "1000" << "C" << "" << "all" << QDate() << Figure(-1000) << false;
    // The credit opening counts as -500, the debit adds 2000 and the credit takes away 300: -500 +
    // 2000 - 300 = 1200.
    QTest::newRow("credit opening with lines")
        << "500" << "C" << "D:2000:2024-04-01;C:300:2024-04-02" << "all" << QDate() << Figure(1200) << false;
    // Only a capital D makes the opening a debit. A small d or a blank is taken as a credit, so
    // 1000 becomes -1000 without an error.
    QTest::newRow("lower-case d is a credit") << "1000" << "d" << "" << "all" << QDate() << Figure(-1000) << false;
    QTest::newRow("blank side is a credit") << "1000" << " " << "" << "all" << QDate() << Figure(-1000) << false;
    QTest::newRow("credit lines only") << "1000" << "D" << "C:300:2024-04-02" << "all" << QDate() << Figure(700) << false;
    QTest::newRow("line on the date counts as on") << "0" << "D" << "D:100:2024-04-10" << "asOn" << on << Figure(100) << false;
    QTest::newRow("line on the date not before") << "0" << "D" << "D:100:2024-04-10" << "before" << on << Figure(0) << false;
    QTest::newRow("line after the date not as on")
        << "0" << "D" << "D:100:2024-04-10;C:40:2024-04-11" << "asOn" << on << Figure(100) << false;
    // A Null opening amount gives a Null figure and no message, whereas a Null side in the next
    // row gives an empty figure and an error box. Callers have to keep the two apart.
    QTest::newRow("Null opening balance is Null") << "null" << "D" << "D:100:2024-04-10" << "all" << QDate() << Figure::null() << false;
    QTest::newRow("Null side is an error") << "100" << "null" << "" << "all" << QDate() << Figure::empty() << true;
    QTest::newRow("a side of Null amounts is an error")
        << "100" << "D" << "C:null:2024-04-10" << "all" << QDate() << Figure::empty() << true;
    // SQL's SUM passes over Null as long as one amount is there, so 100 and Null give 100. In the
    // row before, Null is the only amount on its side, so the sum itself is Null and the balance
    // fails.
    QTest::newRow("a Null amount beside others is skipped by the sum")
        << "0" << "D" << "D:100:2024-04-10;D:null:2024-04-10" << "all" << QDate() << Figure(100) << false;
}

void tst_Balances::balance()
{
    QFETCH(QString, opBal);
    QFETCH(QString, dc);
    QFETCH(QString, lines);
    QFETCH(QString, routine);
    QFETCH(QDate, date);
    QFETCH(Figure, expected);
    QFETCH(bool, errorBox);

    account(kAccount, 16, opBal == QLatin1String("null") ? QVariant() : QVariant(opBal.toDouble()), opt(dc));
    // Rows with a side other than D or C, or with a line of no amount, break the audit rule on
    // amounts. They are named here as meant. Vouchers 1 and 2 cover the longest of these rows,
    // which has two lines.
    if ((dc != QLatin1String("D") && dc != QLatin1String("C")) || lines.contains(QLatin1String(":null:")))
        testing::breaksOnPurpose(*m_company, {testing::accountRow(booksaudit::Rule::LineAmount, 500),
            testing::voucherRow(booksaudit::Rule::LineAmount, 1),
            testing::voucherRow(booksaudit::Rule::LineAmount, 2)},
            QStringLiteral("an opening balance of no side or a line of no amount, as an older file may hold, "
                           "for the balance's error or its sum"));
    addLines(lines);
    testing::MessageRecorder boxes;
    const Figure b = routine == QLatin1String("all") ? GetAccountBalance(kAccount)
        : routine == QLatin1String("asOn")           ? GetAccountBalanceAsOn(kAccount, date)
                                                     : GetAccountBalanceBefore(kAccount, date);
    QCOMPARE(b, expected);
    QCOMPARE(boxes.shown().size(), errorBox ? 1 : 0);
    if (errorBox)
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
}

// The balance at the end of one day must equal the balance before the next day. For 10 April both
// sides give 250 + 100 = 350, as the credit of 30 on that day is in neither. The loop starts
// before the first line and ends after the last one.
void tst_Balances::asOnAndBeforeMeetAtTheDate()
{
    account(kAccount, 16, 250.0, QStringLiteral("D"));
    addLines(QStringLiteral("D:100:2024-04-09;C:30:2024-04-10;D:7:2024-04-11;C:1:2024-05-01"));
    for (QDate day = date("2024-04-08"); day <= date("2024-05-02"); day = day.addDays(1))
        QCOMPARE(GetAccountBalanceAsOn(kAccount, day.addDays(-1)), GetAccountBalanceBefore(kAccount, day));
}

void tst_Balances::between_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<Figure>("debits");
    QTest::addColumn<Figure>("credits");

    // Both bounds belong to the period: debits 10 + 20 = 30 and credits 5 + 6 = 11. In the next
    // row the lines of 31 March and 1 May fall just outside, which leaves only the debit of 1.
    QTest::newRow("lines on both bounds count")
        << "D:10:2024-04-01;D:20:2024-04-30;C:5:2024-04-01;C:6:2024-04-30" << Figure(30) << Figure(11);
    QTest::newRow("lines outside are left out") << "D:10:2024-03-31;C:6:2024-05-01;D:1:2024-04-15" << Figure(1) << Figure(0);
    QTest::newRow("no lines gives 0") << "" << Figure(0) << Figure(0);
}

void tst_Balances::between()
{
    QFETCH(QString, lines);
    QFETCH(Figure, debits);
    QFETCH(Figure, credits);
    m_company->setBooks({QDate(2024, 1, 1), QDate(2024, 12, 31), {}}); // a line before April
    account(kAccount, 16, 9999.0, QStringLiteral("D")); // no opening balance in these
    addLines(lines);
    QCOMPARE(GetAccountDebitsBetween(kAccount, date("2024-04-01"), date("2024-04-30")), debits);
    QCOMPARE(GetAccountCreditsBetween(kAccount, date("2024-04-01"), date("2024-04-30")), credits);
}

// No account 424242 has been made, so reading it fails with error 3021. The empty Figure still has
// the value 0.0, so a caller that needs to notice the failure must ask isEmpty().
void tst_Balances::missingAccountShowsTheBoxAndIsEmpty()
{
    testing::MessageRecorder boxes;
    const Figure b = GetAccountBalanceAsOn(424242, date("2024-04-01"));
    QVERIFY(b.isEmpty());
    QCOMPARE(b.value(), 0.0);
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : 3021\rNo current record.\r\r")));
    QCOMPARE(boxes.shown().last().icon, msg::Icon::None);
}

void tst_Balances::failingDatabaseShowsEachRoutinesBox()
{
    account(kAccount, 16);
    // The account exists, so the errors below come from the closed connection alone. The balance
    // shows its box without an icon and the period total shows its own with the information icon.
    db::close(db::CompanyDatabase);
    testing::MessageRecorder boxes;
    QVERIFY(GetAccountBalance(kAccount).isEmpty());
    QCOMPARE(boxes.shown().last().icon, msg::Icon::None);
    QVERIFY(GetAccountCreditsBetween(kAccount, date("2024-01-01"), date("2024-12-31")).isEmpty());
    QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
    QVERIFY(boxes.lastText().endsWith(QStringLiteral("please contact your Program vendor.")));
    QCOMPARE(boxes.shown().size(), 2);
}

// A Null field and a record that does not exist both come back as an empty string, so a caller
// cannot tell the two apart by the value.
void tst_Balances::lookups()
{
    account(kAccount, 16);
    exec(QStringLiteral("UPDATE Account SET City = 'Jaipur', Phone = NULL WHERE AccountID = ?"), {kAccount});
    voucher(7, QStringLiteral("New Case"), "2024-04-01",
        {{QStringLiteral("InstallmentRest"), 1250.5}, {QStringLiteral("CaseNo"), QStringLiteral("7")}});
    insert(QStringLiteral("CaseHireChargesBasis"), {{QStringLiteral("VoucherID"), 7}, {QStringLiteral("AtReceipt"), QStringLiteral("N")}});

    QCOMPARE(GetAccountField(kAccount, QStringLiteral("City")).toString(), QStringLiteral("Jaipur"));
    QCOMPARE(GetAccountField(kAccount, QStringLiteral("Phone")), QVariant(QString()));
    QCOMPARE(GetAccountField(999, QStringLiteral("City")), QVariant(QString()));
    QCOMPARE(GetVoucherField(7, QStringLiteral("InstallmentRest")).toDouble(), 1250.5);
    QCOMPARE(GetVoucherField(8, QStringLiteral("InstallmentRest")), QVariant(QString()));

    // A name that is not one of the table's columns never reaches the query.
    for (const QString& bad : {QStringLiteral("City FROM Account; DROP TABLE Tran; --"),
             QStringLiteral("AccountName || Phone"), QStringLiteral("NoSuchColumn")}) {
        // A column name cannot be bound as a value in SQL and has to become part of the
        // statement's text. It is therefore matched against a fixed list first, and any other name
        // throws.
        QVERIFY_THROWS_EXCEPTION(db::SqlError, GetAccountField(kAccount, bad));
    }
    QVERIFY_THROWS_EXCEPTION(db::SqlError, GetVoucherField(7, QStringLiteral("1; DELETE FROM Voucher")));
    QVERIFY(db::hasTable(db::CompanyDatabase, QStringLiteral("Tran")));
    // Every column of the fixed lists exists in the schema.
    QSqlRecord rec = db::database(db::CompanyDatabase).record(QStringLiteral("Account"));
    // The loop goes from the schema to the list: each column of the table must come back from the
    // lookup under its own name. A column added to the schema has to be added to the list as well,
    // or this fails.
    for (int i = 0; i < rec.count(); ++i)
        QCOMPARE(AccountLookupColumn(rec.fieldName(i)), rec.fieldName(i));
    rec = db::database(db::CompanyDatabase).record(QStringLiteral("Voucher"));
    for (int i = 0; i < rec.count(); ++i)
        QCOMPARE(VoucherLookupColumn(rec.fieldName(i)), rec.fieldName(i));
}

QTEST_MAIN(tst_Balances)
#include "tst_balances.moc"
