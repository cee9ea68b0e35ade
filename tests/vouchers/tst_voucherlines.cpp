// The lines and totals of a voucher being entered: plain number texts, the
// rounding of line amounts, the totals' texts, the side and amount proposed
// for the next line, the same-account rule, and taking lines back.

#include "vouchers/NumberText.h"
#include "vouchers/VoucherLines.h"

#include <QtTest>

using namespace vouchers;

// The first four pairs check the number functions on their own; the rest build a VoucherLines and
// read back its totals, proposals and posting lines. Each test makes its own object and shares
// nothing, so they can run in any order or singly. An amount is kept as text in the debit or
// credit column of its line, which is why the number functions matter to the totals.
class TestVoucherLines : public QObject {
    Q_OBJECT
private slots:
    void plainNumber_data();
    void plainNumber();
    void numericValue_data();
    void numericValue();
    void numberText_data();
    void numberText();
    void lineAmount_data();
    void lineAmount();

    void firstDebitProposesCredit();
    void proposals_data();
    void proposals();
    void totalsStayEmptyUntilTheirSideHasALine();
    void takingBackTheOnlyLineShowsZero();
    void removingCountsOtherSidesAsCredit();
    void sameAccountRule();
    void loadSumsBothSides();
    void postingLinesCarryTheSideColumn();
    void linesOfZeroEnterNoBook();
};

void TestVoucherLines::plainNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 1500.0 << "1500";
    QTest::newRow("half") << 12.5 << "12.5";
    QTest::newRow("no separators") << 1234567.89 << "1234567.89";
    // The sum is 0.30000000000000004 as a double; such a tail must not reach the text.
    QTest::newRow("noise") << (0.1 + 0.2) << "0.3";
    QTest::newRow("zero") << 0.0 << "0";
    // The sign of a negative zero has to be dropped, or a box could show -0.
    QTest::newRow("minus zero") << -0.0 << "0";
    QTest::newRow("negative") << -600.25 << "-600.25";
    // Written out in full, with no exponent.
    QTest::newRow("large") << 1e15 << "1000000000000000";
}

void TestVoucherLines::plainNumber()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(PlainNumber(value), text);
}

// Reads the longest number at the start of the text and ignores what follows, giving 0 when there
// is none. So 1.2.3 reads as 1.2, and an E with no digits after it is left out of the number.
void TestVoucherLines::numericValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("12A") << "12A" << 12.0;
    QTest::newRow("letters") << "ABC" << 0.0;
    QTest::newRow("point") << "." << 0.0;
    QTest::newRow("leading blanks") << "  42" << 42.0;
    QTest::newRow("two points") << "1.2.3" << 1.2;
    QTest::newRow("decimal") << "1250.25" << 1250.25;
    QTest::newRow("exponent") << "1E3" << 1000.0;
    QTest::newRow("bare E") << "5E" << 5.0;
}

void TestVoucherLines::numericValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(NumericValue(text), value);
}

// Stricter than NumericValue(): the whole text has to be a number. 12A, 1.2.3 and the empty text
// are refused here although NumericValue() reads them as 12, 1.2 and 0. A point may lead or trail,
// but at least one digit is needed.
void TestVoucherLines::numberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::newRow("whole") << "100" << true;
    QTest::newRow("decimal") << "100.5" << true;
    QTest::newRow("leading point") << ".5" << true;
    QTest::newRow("trailing point") << "5." << true;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("point alone") << "." << false;
    QTest::newRow("letters after") << "12A" << false;
    QTest::newRow("empty") << "" << false;
}

void TestVoucherLines::numberText()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(IsNumberText(text), number);
}

// Ties go to the even digit: 0.125 falls to 0.12 and 0.375 rises to 0.38.
void TestVoucherLines::lineAmount_data()
{
    QTest::addColumn<double>("typed");
    QTest::addColumn<QString>("line");
    QTest::newRow("three decimals") << 1234.567 << "1234.57";
    QTest::newRow("half to even down") << 0.125 << "0.12";
    QTest::newRow("half to even up") << 0.375 << "0.38";
    QTest::newRow("rounds to zero") << 0.004 << "0";
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. The expected 2.68 needs the decimal value as typed, a tie that goes to the even 8.
    QTest::newRow("typed half") << 2.675 << "2.68";
    QTest::newRow("kept") << 1234.5 << "1234.5";
}

void TestVoucherLines::lineAmount()
{
    QFETCH(double, typed);
    QFETCH(QString, line);
    QCOMPARE(PlainNumber(LineAmount(typed)), line);
}

// With only a debit of 1000 entered, the credit side is 1000 short, so it is proposed with that
// amount. The debit side is ahead and gets no amount, and the credit total is still an empty text,
// not 0.
void TestVoucherLines::firstDebitProposesCredit()
{
    VoucherLines v;
    v.add(QStringLiteral("14"), QStringLiteral("D"), QStringLiteral("Rent"), 1000, QStringLiteral("May"));
    QCOMPARE(v.debitTotalText(), QStringLiteral("1000"));
    QCOMPARE(v.creditTotalText(), QString());
    QVERIFY(!v.totalsEqual());
    QCOMPARE(v.proposedSide(), QStringLiteral("C"));
    QCOMPARE(v.proposedAmount(QStringLiteral("C")), QStringLiteral("1000"));
    QCOMPARE(v.proposedAmount(QStringLiteral("D")), QString());
    const EntryLine& l = v.lines().first();
    // The amount sits in the column of its own side, and the other column stays empty.
    QCOMPARE(l.debit, QStringLiteral("1000"));
    QCOMPARE(l.credit, QString());
    QCOMPARE(l.shortNarration, QStringLiteral("May"));
}

// The proposed side is the one that is behind, and the amount is the difference: 1000 against 400
// proposes 600 on the credit side. When the sides are equal, the side falls back to D and neither
// side gets an amount.
void TestVoucherLines::proposals_data()
{
    QTest::addColumn<QList<double>>("debits");
    QTest::addColumn<QList<double>>("credits");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("onDebit");
    QTest::addColumn<QString>("onCredit");
    QTest::addColumn<bool>("equal");
    QTest::newRow("D1000 C400") << QList<double>{1000} << QList<double>{400} << "C" << "" << "600" << false;
    QTest::newRow("credits ahead") << QList<double>{100} << QList<double>{250.75} << "D" << "150.75" << "" << false;
    QTest::newRow("balanced") << QList<double>{300, 200} << QList<double>{500} << "D" << "" << "" << true;
    QTest::newRow("decimals") << QList<double>{1000.1} << QList<double>{400.05} << "C" << "" << "600.05" << false;
    // A debit line of 0 leaves the credit side with no line at all, yet the two count as equal.
    QTest::newRow("zero lines") << QList<double>{0} << QList<double>{} << "D" << "" << "" << true;
    // The sides are added in whole paise: 1234.10 + 2345.20 is 3579.30, and
    // 20,000,000,000.00 and 3,287 lines of 1,234.10 come to .70, not .69.
    QTest::newRow("inexact in binary") << QList<double>{1234.10, 2345.20} << QList<double>{3579.30} << "D" << ""
                                       << "" << true;
    // 3,287 lines of 1,234.10 come to 4,056,486.70, which makes 20,004,056,486.70 with the first.
    // The two rows using this list differ by a single paisa on the credit side, so the comparison
    // must neither lose a paisa at this size nor find one that is not there.
    QList<double> large{20000000000.00};
    for (int i = 0; i < 3287; ++i)
        large << 1234.10;
    QTest::newRow("10^10 against the sum") << large << QList<double>{20004056486.70} << "D" << "" << "" << true;
    QTest::newRow("10^10 a paisa short") << large << QList<double>{20004056486.69} << "C" << "" << "0.01"
                                         << false;
}

void TestVoucherLines::proposals()
{
    QFETCH(QList<double>, debits);
    QFETCH(QList<double>, credits);
    QFETCH(QString, side);
    QFETCH(QString, onDebit);
    QFETCH(QString, onCredit);
    QFETCH(bool, equal);
    VoucherLines v;
    // The numbering runs on through both loops, so no account appears on both sides and the
    // same-account rule plays no part.
    int id = 1;
    for (double d : debits)
        v.add(QString::number(id++), QStringLiteral("D"), QStringLiteral("A"), d, {});
    for (double c : credits)
        v.add(QString::number(id++), QStringLiteral("C"), QStringLiteral("B"), c, {});
    QCOMPARE(v.proposedSide(), side);
    // Each box shows its side's sum in whole paise.
    const auto shown = [](const QList<double>& column) {
        // Works out the expected text apart from the class. Each amount is rounded to whole paise
        // first, so a product such as 1234.10 * 100 that misses the integer slightly still counts
        // as 123410, and the integers then add exactly.
        qint64 paise = 0;
        for (const double a : column)
            paise += qRound64(a * 100);
        // A side with no lines shows nothing, while one holding a single line of 0 shows 0. The
        // "zero lines" row has one of each.
        return column.isEmpty() ? QString() : PlainNumber(double(paise) / 100.0);
    };
    QCOMPARE(v.debitTotalText(), shown(debits));
    QCOMPARE(v.creditTotalText(), shown(credits));
    QCOMPARE(v.proposedAmount(QStringLiteral("D")), onDebit);
    QCOMPARE(v.proposedAmount(QStringLiteral("C")), onCredit);
    QCOMPARE(v.totalsEqual(), equal);
}

void TestVoucherLines::totalsStayEmptyUntilTheirSideHasALine()
{
    VoucherLines v;
    v.add(QStringLiteral("1"), QStringLiteral("C"), QStringLiteral("Cash"), 250.25, {});
    QCOMPARE(v.debitTotalText(), QString());
    QCOMPARE(v.creditTotalText(), QStringLiteral("250.25"));
    v.add(QStringLiteral("2"), QStringLiteral("C"), QStringLiteral("Bank"), 1000, {});
    QCOMPARE(v.creditTotalText(), QStringLiteral("1250.25"));
    // Clearing returns the total to an empty text, unlike taking back the last line of a side,
    // which leaves 0.
    v.clear();
    QCOMPARE(v.creditTotalText(), QString());
    QVERIFY(v.isEmpty());
}

// Taking a line out hands it back whole and subtracts its amount: 1000 - 1000 leaves the debit
// total at 0, not empty as it was before the first debit.
void TestVoucherLines::takingBackTheOnlyLineShowsZero()
{
    VoucherLines v;
    v.add(QStringLiteral("14"), QStringLiteral("D"), QStringLiteral("Rent"), 1000, QStringLiteral("n"));
    v.add(QStringLiteral("1"), QStringLiteral("C"), QStringLiteral("Cash"), 1000, {});
    // Only the debit goes; the line after it moves up to index 0, which is why Cash is first
    // further down.
    const EntryLine back = v.take(0);
    QCOMPARE(back.accountId, QStringLiteral("14"));
    QCOMPARE(back.amountText(), QStringLiteral("1000"));
    QCOMPARE(v.debitTotalText(), QStringLiteral("0"));
    QCOMPARE(v.creditTotalText(), QStringLiteral("1000"));
    // Added again without a change, it comes back at the end with the same content.
    v.add(back.accountId, back.dc, back.accountName, NumericValue(back.amountText()), back.shortNarration);
    QCOMPARE(v.lines().last().accountName, QStringLiteral("Rent"));
    QCOMPARE(v.lines().first().accountName, QStringLiteral("Cash"));
    QVERIFY(v.totalsEqual());
}

// Lines are loaded ready made here, so one can have a side that is neither D nor C. That line
// holds no amount in either column, and taking it out must leave both totals at 40.
void TestVoucherLines::removingCountsOtherSidesAsCredit()
{
    VoucherLines v;
    EntryLine odd;
    odd.accountId = QStringLiteral("5");
    odd.dc = QStringLiteral("X");
    odd.accountName = QStringLiteral("Odd");
    EntryLine debit;
    debit.accountId = QStringLiteral("6");
    debit.dc = QStringLiteral("D");
    debit.debit = QStringLiteral("40");
    EntryLine credit;
    credit.accountId = QStringLiteral("7");
    credit.dc = QStringLiteral("C");
    credit.credit = QStringLiteral("40");
    v.load({odd, debit, credit});
    QCOMPARE(v.debitTotalText(), QStringLiteral("40"));
    QCOMPARE(v.creditTotalText(), QStringLiteral("40"));
    v.take(0);
    QCOMPARE(v.creditTotalText(), QStringLiteral("40"));
    // After the first take the debit line is at 0 and the credit line at 1, so this removes the
    // credit line and only the credit total drops.
    v.take(1);
    QCOMPARE(v.creditTotalText(), QStringLiteral("0"));
    QCOMPARE(v.debitTotalText(), QStringLiteral("40"));
}

// A conflict is the same account already standing on the opposite side. The same side again, or
// another account, is none.
void TestVoucherLines::sameAccountRule()
{
    VoucherLines v;
    v.add(QStringLiteral("14"), QStringLiteral("D"), QStringLiteral("Rent"), 100, {});
    QVERIFY(v.conflicts(QStringLiteral("14"), QStringLiteral("C")));
    QVERIFY(!v.conflicts(QStringLiteral("14"), QStringLiteral("D")));
    QVERIFY(!v.conflicts(QStringLiteral("15"), QStringLiteral("C")));
    // A second debit line of the same account is allowed.
    v.add(QStringLiteral("14"), QStringLiteral("D"), QStringLiteral("Rent"), 50, {});
    // The two debits of account 14 stay separate lines and are not merged, while the total takes
    // in both: 100 + 50.
    QCOMPARE(v.count(), 2);
    QCOMPARE(v.debitTotalText(), QStringLiteral("150"));
}

// Loading no lines leaves both totals empty. Loading even one line gives both a number, so the
// credit total reads 0 with no credit line, where add() would have left it empty.
void TestVoucherLines::loadSumsBothSides()
{
    VoucherLines v;
    v.load({});
    QCOMPARE(v.debitTotalText(), QString());
    QCOMPARE(v.creditTotalText(), QString());
    EntryLine d;
    d.dc = QStringLiteral("D");
    d.debit = QStringLiteral("75.5");
    v.load({d});
    QCOMPARE(v.debitTotalText(), QStringLiteral("75.5"));
    QCOMPARE(v.creditTotalText(), QStringLiteral("0"));
}

// Posting needs numbers where the entry lines hold texts: the account id becomes an integer, and
// the amount is a double taken from whichever side the line is on. A debit and a credit must both
// come out with a positive amount, the side being told by dc alone.
void TestVoucherLines::postingLinesCarryTheSideColumn()
{
    VoucherLines v;
    v.add(QStringLiteral("14"), QStringLiteral("D"), QStringLiteral("Rent"), 1234.57, QStringLiteral("n"));
    v.add(QStringLiteral("1"), QStringLiteral("C"), QStringLiteral("Cash"), 1234.57, {});
    const auto lines = v.postingLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).accountId, qint64(14));
    QCOMPARE(lines.at(0).amount, 1234.57);
    QCOMPARE(lines.at(1).dc, QStringLiteral("C"));
    QCOMPARE(lines.at(1).amount, 1234.57);
    QCOMPARE(*lines.at(0).shortNarration, QStringLiteral("n"));
}

// A save books no line of 0.00 beside lines of money; lines that all come to
// 0.00 go to the posting, which refuses them as no entry.
void TestVoucherLines::linesOfZeroEnterNoBook()
{
    VoucherLines v;
    v.add(QStringLiteral("14"), QStringLiteral("D"), QStringLiteral("Rent"), 1234.10, {});
    // Below half a paisa, so it comes to 0.00, just as 0.004 does in the line amount rows.
    v.add(QStringLiteral("15"), QStringLiteral("D"), QStringLiteral("Wages"), 0.004, {});
    v.add(QStringLiteral("1"), QStringLiteral("C"), QStringLiteral("Cash"), 1234.10, {});
    const QList<PostingLine> booked = v.linesToBook();
    // The lines that remain keep the order in which they were entered, with Wages dropped from
    // between them.
    QCOMPARE(booked.size(), 2);
    QCOMPARE(booked.at(0).accountName, QStringLiteral("Rent"));
    QCOMPARE(booked.at(1).accountName, QStringLiteral("Cash"));

    // Both amounts come to 0.00, so dropping zero lines without exception would leave an empty
    // list. Both are expected back instead.
    VoucherLines none;
    none.add(QStringLiteral("14"), QStringLiteral("D"), QStringLiteral("Rent"), 0, {});
    none.add(QStringLiteral("1"), QStringLiteral("C"), QStringLiteral("Cash"), 0.001, {});
    QCOMPARE(none.linesToBook().size(), 2);
}

// This macro supplies main(), so each of these test files has to be built as a program of its own.
QTEST_MAIN(TestVoucherLines)
#include "tst_voucherlines.moc"
