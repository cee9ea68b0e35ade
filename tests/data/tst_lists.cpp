/*
 * Checks the small lookups of data/Lists.h: voucher type codes, month names, the next voucher key,
 * account names and dates typed as text. The table-driven tests take their rows from the matching
 * _data function, and QtTest runs init() and cleanup() around each row. Every row therefore gets a
 * company of its own, even where the lookup is given only a text or a number.
 */
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "data/Lists.h"
#include "data/PickerDefaults.h"
#include "platform/ProgramError.h"

#include <QtTest>
#include <memory>

using namespace fixture;

class tst_Lists : public QObject {
    Q_OBJECT
private slots:
    void init() { m_company = std::make_unique<testing::TempCompany>(); }
    void cleanup() { m_company.reset(); }

    void voucherTypeCode_data();
    void voucherTypeCode();
    void monthName_data();
    void monthName();
    void nextVoucherID();
    void accountNameField();
    void dateText_data();
    void dateText();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_Lists::voucherTypeCode_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("code");
    // The match is exact: "payment" in lower case and "Payment " with a trailing blank both give
    // an empty code, as does a type without one.
    const char* const table[][2] = {{"Payment", "Pmnt"}, {"Receipt", "Rcpt"}, {"Journal", "Jrnl"},
        {"Contra", "Cntr"}, {"Debit Note", "DrNt"}, {"Credit Note", "CrNt"}, {"Sale", "Sale"},
        {"Purchase", "Prch"}, {"Sale Return", "SlRt"}, {"Purchase Return", "Pr Rt"}, {"PurchaseRB", "Pr RB"},
        {"Combined Payment", "C.Pmnt"}, {"Combined Receipt", "C.Rcpt"}, {"payment", ""}, {"New Case", ""},
        {"Installment Receipt", ""}, {"Payment ", ""}, {"", ""}};
    // The empty type needs a tag to be named by in the test output; the value passed on is still
    // empty.
    for (const auto& row : table)
        QTest::newRow(row[0][0] ? row[0] : "empty") << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void tst_Lists::voucherTypeCode()
{
    QFETCH(QString, type);
    QFETCH(QString, code);
    QCOMPARE(GetVoucherTypeCode(type), code);
}

void tst_Lists::monthName_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "January";
    QTest::newRow("9") << 9 << "September";
    QTest::newRow("12") << 12 << "December";
    // 0 and 13 are the nearest values outside 1 to 12, and give an empty name, not an error.
    QTest::newRow("0") << 0 << "";
    QTest::newRow("13") << 13 << "";
}

void tst_Lists::monthName()
{
    QFETCH(int, month);
    QFETCH(QString, name);
    QCOMPARE(GetMonthName(month), name);
}

void tst_Lists::nextVoucherID()
{
    {
        // The inner block ends this transaction before the vouchers are written and a second one
        // opens on the same connection.
        db::Transaction t(db::CompanyDatabase);
        QCOMPARE(GetNextVoucherID(t), qint64(1));
    }
    // The gap shows that the next key follows the highest, 7 + 1 = 8, and that 3 to 6 are not
    // filled.
    for (qint64 id : {1, 2, 7})
        voucher(id, QStringLiteral("Payment"), "2024-04-01");
    db::Transaction t(db::CompanyDatabase);
    const qint64 next = GetNextVoucherID(t);
    QCOMPARE(next, qint64(8));
    voucher(next, QStringLiteral("Receipt"), "2024-04-01");
    QCOMPARE(GetNextVoucherID(t), qint64(9));
    // Keys above 32 bits.
    voucher(5000000000LL, QStringLiteral("Receipt"), "2024-04-01");
    // Cut to 32 bits, 5000000000 would become 705032704, so the key has to stay a qint64
    // throughout.
    QCOMPARE(GetNextVoucherID(t), qint64(5000000001LL));
}

void tst_Lists::accountNameField()
{
    account(12, 16, 0.0, QStringLiteral("D"), QStringLiteral("Ram Lal"));
    QCOMPARE(GetAccountNameField(12), QStringLiteral("Ram Lal"));
    QCOMPARE(GetAccountNameField(26), QStringLiteral("Hire Charges"));
    // An unknown account throws; it does not return an empty name.
    QVERIFY_THROWS_EXCEPTION(db::SqlError, GetAccountNameField(13));
}

void tst_Lists::dateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<bool>("typeError");
    QTest::newRow("31/12/2010") << "31/12/2010" << QDate(2010, 12, 31) << false;
    // The day comes first: this is 5 April, not 4 May.
    QTest::newRow("05/04/2010") << "05/04/2010" << QDate(2010, 4, 5) << false;
    QTest::newRow("12/09/2010") << "12/09/2010" << QDate(2010, 9, 12) << false;
    QTest::newRow("any separators") << "05.04-2010" << QDate(2010, 4, 5) << false;
    // Two failures are kept apart: a text of the right shape that names no accepted date gives an
    // empty result, while one of the wrong shape, like "5/4/2010", throws.
    QTest::newRow("31/02/2010 is no date") << "31/02/2010" << QDate() << false;
    QTest::newRow("five-digit year is no date") << "05-06-99999" << QDate() << false;
    QTest::newRow("year before the program's dates") << "05-06-0999" << QDate() << false;
    QTest::newRow("blanks after the year") << "05-06-2025  " << QDate(2025, 6, 5) << false;
    QTest::newRow("one-digit day is a type error") << "5/4/2010" << QDate() << true;
    QTest::newRow("empty text is a type error") << "" << QDate() << true;
}

void tst_Lists::dateText()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QFETCH(bool, typeError);
    try {
        const auto d = DateFromDayMonthYearText(text);
        // Reached only when nothing was thrown, so a row expecting the type error fails here.
        QVERIFY(!typeError);
        // An empty result becomes an invalid QDate, the value the "no date" rows expect.
        QCOMPARE(d.value_or(QDate()), expected);
    } catch (const ProgramError& e) {
        QVERIFY(typeError);
        QCOMPARE(e.number(), 13L);
    }
}

QTEST_MAIN(tst_Lists)
#include "tst_lists.moc"
