// The posting of a voucher: one Voucher row and its Tran lines in one
// transaction with the key taken inside it, the line test (no NaN, infinite,
// negative or out-of-range amount, whoever calls), the balance test in paise,
// the rewrite under the same key with the stored session, and the delete.

#include "VoucherFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "vouchers/CombinedVoucher.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherPosting.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace vouchers;
using booksaudit::Rule;

namespace {

// An omitted narration arrives as an empty QString inside the optional, so the line is stored with
// empty text and not NULL. A test that wants NULL has to reset shortNarration itself, as
// postWithoutSessionLeavesItEmpty does. The dc text is passed on unchecked, which lets a test
// build a line of neither side.
PostingLine line(qint64 id, const QString& name, const QString& dc, double amount, const QString& narration = {})
{
    PostingLine l;
    l.accountId = id;
    l.accountName = name;
    l.dc = dc;
    l.amount = amount;
    l.shortNarration = narration;
    return l;
}

// One line of 20,000,000,000.00 and 3,287 lines of 1,234.10: 20,004,056,486.70,
// which their sum as binary fractions shows as .69.
QList<double> largeColumn()
{
    QList<double> amounts{20000000000.00};
    // The column has to be this long for the drift to show. Near 2 x 10^10 neighbouring doubles
    // lie about 0.0000038 apart, so one addition errs by up to 0.0000019, and only some thousands
    // of them in a row can add up to more than half a paisa (3287 x 0.0000019 is about 0.006).
    for (int i = 0; i < 3287; ++i)
        amounts << 1234.10;
    return amounts;
}

// An amount to four decimals: compared as text, a paisa is never within the
// tolerance QCOMPARE gives doubles.
QString cents(double amount)
{
    // QCOMPARE takes two doubles as equal when they differ by no more than about one part in
    // 10^12. At 20,004,056,486.70 that is 0.02, so a total wrong by a whole paisa would pass; the
    // text form has no such slack.
    return QString::number(amount, 'f', 4);
}

// The session is read when this function is called, not when the voucher is posted, so a test that
// needs another session must set the shared session variables before it calls header(). Date and
// narration are fixed, and the expected row texts further down repeat them.
VoucherHeader header(const QString& type = QStringLiteral("Payment"), double vchNo = 7)
{
    VoucherHeader h;
    h.transactionType = type;
    h.vchNo = vchNo;
    h.date = QDate(2024, 5, 3);
    h.longNarration = QStringLiteral("Rent for May");
    h.session = VoucherSession::current();
    return h;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and, for a table, around each of its
// rows. Every case therefore starts on a new company, which is why tests may expect fixed keys
// such as 1 for the first voucher they post.
class TestPosting : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Qt Test finds a table by the name of its test with _data added, so the two slots of a pair
    // have to be renamed together. The columns are then fetched by name and type with QFETCH,
    // which must match addColumn exactly.
    void balanceTest_data();
    void balanceTest();

    void postWritesVoucherAndLines();
    void postTakesNextKeyOverAllTypes();
    void postWithoutSessionLeavesItEmpty();
    void postRefusesUnbalancedAndWritesNothing();
    void postRefusesInvalidLineAmounts_data();
    void postRefusesInvalidLineAmounts();
    void postRollsBackAFailedLine();
    void postJoinsTheCallersTransaction();
    void postFurtherColumnsAreChecked();
    void otherSideIsStoredWithoutAmount();
    void linesAreStoredInPaise_data();
    void linesAreStoredInPaise();
    void sidesAreAddedInWholePaise_data();
    void sidesAreAddedInWholePaise();
    void combinedTotalIsItsLinesInWholePaise_data();
    void combinedTotalIsItsLinesInWholePaise();

    void postRefusesALineForAMissingAccount();
    void postRefusesANameThatIsNotTheAccounts_data();
    void postRefusesANameThatIsNotTheAccounts();
    void postRefusesABalanceBeyondTheBooks_data();
    void postRefusesABalanceBeyondTheBooks();
    void postRefusesLinesThatAllComeToNothing_data();
    void postRefusesLinesThatAllComeToNothing();
    void sidesOfTheBoundAreRefusedForWhatTheyAre();

    void rewriteKeepsKeyAndStampsStoredSession();
    void rewriteOfMissingVoucherTouchesNothing();
    void rewriteRefusesUnbalanced();

    void deleteRemovesLinesAndRow();
    void readGivesHeaderAndLinesInOrder();

    void oneAccountIsNeverOnBothSides_data();
    void oneAccountIsNeverOnBothSides();
    void datesOutsideTheBooksAreRefused_data();
    void datesOutsideTheBooksAreRefused();

private:
    // Owned here and replaced for each case. Tests pass it by reference to breaksOnPurpose when
    // they are about to leave the books in a state that breaks a rule on purpose.
    std::unique_ptr<testing::TempCompany> m_company;
};

// The session set here, 3 and "2024-25", is what header() picks up and what the expected Tran
// texts carry. A test that changes it does so before building its header.
void TestPosting::init()
{
    m_company = std::make_unique<testing::TempCompany>();
    shared::CurrentSessionID = 3;
    shared::CurrentSessionName = QStringLiteral("2024-25");
}

// Qt Test calls this after a failed check too, so neither the company nor the session of a failed
// case reaches the next one.
void TestPosting::cleanup()
{
    m_company.reset();
    shared::CurrentSessionID = 0;
    shared::CurrentSessionName.clear();
}

// The rows fall into three groups: amounts that agree once rounded to paise, amounts that must not
// balance even though both sides are equal (NaN, infinite, negative, too large), and halves of a
// paisa, which show that rounding comes before adding.
void TestPosting::balanceTest_data()
{
    QTest::addColumn<QList<double>>("debits");
    QTest::addColumn<QList<double>>("credits");
    QTest::addColumn<bool>("balanced");
    QTest::newRow("equal") << QList<double>{1000} << QList<double>{400, 600} << true;
    QTest::newRow("one paisa short") << QList<double>{1000} << QList<double>{999.99} << false;
    // 100.004 comes to 10000 paise, the same as the debit, so what is left below a paisa does not
    // count as a difference.
    QTest::newRow("tiny remainder") << QList<double>{100} << QList<double>{100.004} << true;
    // As doubles 0.1 + 0.2 is not equal to 0.3. In paise it is 10 + 20 = 30 and the sides agree.
    QTest::newRow("float noise") << QList<double>{0.1, 0.2} << QList<double>{0.3} << true;
    QTest::newRow("zero lines") << QList<double>{0} << QList<double>{} << true;
    QTest::newRow("no lines") << QList<double>{} << QList<double>{} << true;
    QTest::newRow("debit only") << QList<double>{5} << QList<double>{} << false;
    // Amounts no double holds to the paisa never balance.
    QTest::newRow("1e20 against 5e19") << QList<double>{1e20} << QList<double>{5e19} << false;
    // Equal sides are not enough: the amounts have to be in range as well, or this row would pass
    // by comparing a number with itself.
    QTest::newRow("1e20 against itself") << QList<double>{1e20} << QList<double>{1e20} << false;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Any comparison with NaN is false, so a test that only asks whether the difference is too
    // large would let NaN through. The same holds for two infinities, whose difference is NaN.
    QTest::newRow("NaN pair") << QList<double>{nan} << QList<double>{nan} << false;
    QTest::newRow("NaN against a number") << QList<double>{nan} << QList<double>{100} << false;
    QTest::newRow("Inf pair") << QList<double>{inf} << QList<double>{inf} << false;
    QTest::newRow("negative pair") << QList<double>{-5} << QList<double>{-5} << false;
    // The largest amount a line may have, one paisa below 10^13. The bound itself is already
    // refused, as the row "the bound" in the posting tests shows.
    QTest::newRow("largest lines") << QList<double>{9999999999999.99} << QList<double>{9999999999999.99} << true;
    // Each debit is in range, but the side adds up to 1.2 x 10^13, so the range applies to totals
    // as well as to lines.
    QTest::newRow("sum beyond the bound") << QList<double>{6e12, 6e12} << QList<double>{1.2e13} << false;
    // Just below 10^13 neighbouring doubles lie about 0.002 apart, so a paisa can still be told
    // from its neighbour and the difference has to be seen.
    QTest::newRow("a paisa apart at the top") << QList<double>{9999999999999.99} << QList<double>{9999999999999.98}
                                              << false;
    // Each line is rounded to paise before the sums are compared.
    QTest::newRow("half paisa line against its rounding") << QList<double>{0.015} << QList<double>{0.02} << true;
    // Each 0.015 becomes 2 paise, so the debits are 4 paise against 3. Adding first would give
    // 0.03 on both sides and wrongly balance.
    QTest::newRow("half paisa lines summed raw") << QList<double>{0.015, 0.015} << QList<double>{0.03} << false;
    QTest::newRow("half paisa lines as rounded") << QList<double>{0.015, 0.015} << QList<double>{0.04} << true;
    // With both halves rounded down the debits are 123410 + 234520 = 357930 paise, with both
    // rounded up 357932. Neither is the 357931 of the credit, which only the unrounded sum
    // reaches.
    QTest::newRow("inexact halves summed raw") << QList<double>{1234.105, 2345.205} << QList<double>{3579.31} << false;
    QTest::newRow("inexact sum as rounded") << QList<double>{1234.10, 2345.20} << QList<double>{3579.30} << true;
    // The amount comes to 0 paise and counts as nothing, where the pair of -5 above fails for
    // being negative.
    QTest::newRow("a tenth of a paisa below zero") << QList<double>{-0.001} << QList<double>{} << true;
}

// Debit and credit lines name the same account here, which a posting would refuse. LinesBalance
// looks at sides and amounts only, so the table can stay with one account.
void TestPosting::balanceTest()
{
    QFETCH(QList<double>, debits);
    QFETCH(QList<double>, credits);
    QFETCH(bool, balanced);
    QList<PostingLine> lines;
    for (double d : debits)
        lines << line(1, QStringLiteral("Cash"), QStringLiteral("D"), d);
    for (double c : credits)
        lines << line(1, QStringLiteral("Cash"), QStringLiteral("C"), c);
    QCOMPARE(LinesBalance(lines), balanced);
}

// Reads both tables back after one posting. Session, date and type are held twice, once on the
// Voucher row and once on each Tran line, and both copies have to be right.
void TestPosting::postWritesVoucherAndLines()
{
    const qint64 id = PostVoucher(header(),
        {line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 1250.5, QStringLiteral("May")),
            line(1, QStringLiteral("Cash"), QStringLiteral("C"), 1250.5)});
    QCOMPARE(id, qint64(1));
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT TransactionType, VchNo, Date, LongNarration, SessionID, SessionName, AccountID, "
                       "AccountName FROM Voucher WHERE VoucherID = 1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Payment"));
    QCOMPARE(q.value(1).toInt(), 7);
    QCOMPARE(q.value(2).toString(), QStringLiteral("2024-05-03"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Rent for May"));
    QCOMPARE(q.value(4).toInt(), 3);
    QCOMPARE(q.value(5).toString(), QStringLiteral("2024-25"));
    // The account columns of the Voucher row stay NULL unless the caller hands them over in the
    // header's further columns; postFurtherColumnsAreChecked covers that case.
    QVERIFY(q.value(6).isNull());
    QVERIFY(q.value(7).isNull());
    // Fields run account, name, side, amount, narration, session, session name, date, type. The
    // Cash line shows an empty narration as nothing between the bars; a NULL would read <null>.
    QCOMPARE(vfix::tranRows(1),
        (QStringList{QStringLiteral("14|Salesman Commission|D|1250.5|May|3|2024-25|2024-05-03|Payment"),
            QStringLiteral("1|Cash|C|1250.5||3|2024-25|2024-05-03|Payment")}));
}

// The key is one sequence for the whole Voucher table. A "New Case" row at 41 pushes a Journal to
// 42 and a Contra to 43, though neither type has a voucher yet.
void TestPosting::postTakesNextKeyOverAllTypes()
{
    vfix::addVoucher(41, QStringLiteral("New Case"), 1, QStringLiteral("2024-04-02"));
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET CaseNo = '1' WHERE VoucherID = 41"));
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (41, 'N')"));
    // An empty list of lines is accepted. That differs from a list whose lines all round to 0.00,
    // which is refused when the header has no further columns.
    const qint64 id = PostVoucher(header(QStringLiteral("Journal")), {});
    QCOMPARE(id, qint64(42));
    QCOMPARE(PostVoucher(header(QStringLiteral("Contra")), {}), qint64(43));
}

// An absent session is written as NULL on the Voucher row and on both lines, not as 0 or the
// session signed in to, although init() has set one.
void TestPosting::postWithoutSessionLeavesItEmpty()
{
    VoucherHeader h = header(QStringLiteral("Combined Payment"));
    h.session.reset();
    PostingLine mode = line(1, QStringLiteral("Cash"), QStringLiteral("C"), 10);
    // Resetting the optional is what gives NULL; the empty text that line() puts there would be
    // stored as empty text.
    mode.shortNarration.reset();
    const qint64 id = PostVoucher(h, {line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 10, QStringLiteral("x")), mode});
    QVERIFY(vfix::value(QStringLiteral("SELECT SessionID FROM Voucher WHERE VoucherID = ?"), {id}).isNull());
    QCOMPARE(vfix::tranRows(id),
        (QStringList{QStringLiteral("14|Salesman Commission|D|10|x|<null>|<null>|2024-05-03|Combined Payment"),
            QStringLiteral("1|Cash|C|10|<null>|<null>|<null>|2024-05-03|Combined Payment")}));
}

// The sides differ by a single paisa, 10000 against 9999. The counts afterwards show that neither
// the Voucher row nor a line is left behind.
void TestPosting::postRefusesUnbalancedAndWritesNothing()
{
    QVERIFY_THROWS_EXCEPTION(UnbalancedVoucher,
        PostVoucher(header(), {line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 100),
                                  line(1, QStringLiteral("Cash"), QStringLiteral("C"), 99.99)}));
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
    // Without the rule the same lines are written.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineBalance, 1),
        testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 100.00 and credits 0.00 differ by 100.00"))},
        QStringLiteral("a one-sided voucher posted without the balance rule, to show the rule is the caller's"));
    // This is voucher 1, the number declared just above: the refused posting left no row, so its
    // key is still free. NotChecked switches off only the comparison of the sides; amounts,
    // accounts and names are still tested.
    PostVoucher(header(), {line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 100)}, BalanceRule::NotChecked);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 1);
}

// Both sides are equal in all rows but the first, so a check that only compared debits with
// credits would accept them. They have to fail on the amount itself.
void TestPosting::postRefusesInvalidLineAmounts_data()
{
    QTest::addColumn<double>("debit");
    QTest::addColumn<double>("credit");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("1e20 against 5e19") << 1e20 << 5e19;
    QTest::newRow("1e20 against itself") << 1e20 << 1e20;
    QTest::newRow("the bound") << 1e13 << 1e13;
    QTest::newRow("NaN pair") << nan << nan;
    QTest::newRow("Inf pair") << inf << inf;
    QTest::newRow("-Inf pair") << -inf << -inf;
    QTest::newRow("negative pair") << -100.0 << -100.0;
}

// Runs the same bad lines through a posting under both balance rules and through a rewrite, and
// checks after each part that the tables hold what they held before.
void TestPosting::postRefusesInvalidLineAmounts()
{
    QFETCH(double, debit);
    QFETCH(double, credit);
    const QList<PostingLine> lines{
        line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), debit), line(1, QStringLiteral("Cash"), QStringLiteral("C"), credit)};
    // Refused under either rule, for a new voucher and for a rewrite.
    QVERIFY_THROWS_EXCEPTION(InvalidLineAmount, PostVoucher(header(), lines));
    QVERIFY_THROWS_EXCEPTION(InvalidLineAmount, PostVoucher(header(), lines, BalanceRule::NotChecked));
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
    // A good voucher of 100 against 100 gives the rewrite something to damage. If the refusal came
    // after its old lines were removed for good, the two lines and their sum of 200 would not be
    // there below.
    const qint64 id = PostVoucher(header(),
        {line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 100), line(1, QStringLiteral("Cash"), QStringLiteral("C"), 100)});
    QVERIFY_THROWS_EXCEPTION(InvalidLineAmount, RewriteVoucher(records::ReadVoucher(id), header(), lines, BalanceRule::NotChecked));
    QCOMPARE(vfix::tranRows(id).size(), 2);
    QCOMPARE(vfix::value(QStringLiteral("SELECT sum(Amount) FROM Tran")).toDouble(), 200.0);
}

void TestPosting::postRollsBackAFailedLine()
{
    // A trigger makes the second line fail after the Voucher row and the
    // first line are written.
    db::exec(db::CompanyDatabase,
        QStringLiteral("CREATE TRIGGER failLine BEFORE INSERT ON Tran WHEN NEW.AccountID = 99 "
                       "BEGIN SELECT RAISE(ABORT, 'line refused'); END"));
    // The account has to exist. Without it the posting would stop with MissingAccount and never
    // reach the trigger, and the rollback after a failed insert would go untested.
    vfix::addAccount(99, QStringLiteral("B"), 18);
    // The first line, on account 14, passes the trigger, so at the moment of failure there is
    // written work to undo. The database's own error reaches the caller as SqlError.
    QVERIFY_THROWS_EXCEPTION(db::SqlError,
        PostVoucher(header(), {line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 5),
                                  line(99, QStringLiteral("B"), QStringLiteral("C"), 5)}));
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
    // The connection is usable afterwards: the next posting takes key 1.
    QCOMPARE(PostVoucher(header(), {}), qint64(1));
}

// PostVoucher called inside an open transaction becomes part of it: its work stays only if the
// outer one is committed. A caller can thus save a voucher and its own records together or not at
// all.
void TestPosting::postJoinsTheCallersTransaction()
{
    {
        // Leaving the block without commit() rolls back when outer is destroyed, which takes away
        // both the posting and the update made after it.
        db::Transaction outer(db::CompanyDatabase);
        const qint64 id = PostVoucher(header(), {});
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET CaseNo = 'X' WHERE VoucherID = ?"), {id});
        // Not committed: the caller's failure takes the voucher with it.
    }
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    {
        db::Transaction outer(db::CompanyDatabase);
        // Takes key 1 again, since the voucher of the first block was rolled back.
        PostVoucher(header(), {});
        const qint64 second = PostVoucher(header(QStringLiteral("Payment"), 8), {});
        // The second posting sees the first one's uncommitted row on the same connection and takes
        // the key after it.
        QCOMPARE(second, qint64(2)); // keys taken inside the same transaction follow on
        outer.commit();
    }
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 2);
}

// Further columns let a caller fill more of the Voucher row than the header's fields. Their names
// are checked before use, and a bad one raises ProgramError, the error for a mistake in the
// calling code.
void TestPosting::postFurtherColumnsAreChecked()
{
    VoucherHeader h = header(QStringLiteral("Refund"));
    // The name "accountname" is written in lower case on purpose: column names are matched without
    // regard to case.
    h.columns = {{QStringLiteral("AccountID"), 14}, {QStringLiteral("accountname"), QStringLiteral("Salesman Commission")},
        {QStringLiteral("CaseNo"), QStringLiteral("C-1")}};
    const qint64 id = PostVoucher(h, {});
    QCOMPARE(vfix::value(QStringLiteral("SELECT AccountName || '/' || CaseNo FROM Voucher WHERE VoucherID = ?"), {id})
                 .toString(),
        QStringLiteral("Salesman Commission/C-1"));

    // A column name becomes part of the SQL text and cannot be bound like a value, so a name that
    // is not a plain column has to be refused before the statement is built.
    h.columns = {{QStringLiteral("CaseNo\" = 1; --"), 1}};
    QVERIFY_THROWS_EXCEPTION(ProgramError, PostVoucher(h, {}));
    // The key is taken by the posting itself inside its transaction, so the caller may not set it,
    // even though the column exists.
    h.columns = {{QStringLiteral("VoucherID"), 5}};
    QVERIFY_THROWS_EXCEPTION(ProgramError, PostVoucher(h, {}));
    // Only the first posting counts; the two refused ones added no row.
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
}

// A line marked "X" belongs to neither side. It is left out of both totals, so the default balance
// rule sees 0 against 0 and passes, and its 50 is stored as NULL so that no sum can pick it up.
void TestPosting::otherSideIsStoredWithoutAmount()
{
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAmount, 1)},
        QStringLiteral("a line of neither side, which the posting stores without an amount"));
    const qint64 id = PostVoucher(header(), {line(14, QStringLiteral("Salesman Commission"), QStringLiteral("X"), 50)});
    QCOMPARE(vfix::tranRows(id), QStringList{QStringLiteral("14|Salesman Commission|X|<null>||3|2024-25|2024-05-03|Payment")});
}

// The stored columns hold what must be in Tran after rounding, which may have fewer entries than
// was posted. An exact half goes to the even paisa: 1.5 paise becomes 2, while 0.5 becomes 0.
void TestPosting::linesAreStoredInPaise_data()
{
    QTest::addColumn<QList<double>>("debits");
    QTest::addColumn<QList<double>>("credits");
    QTest::addColumn<QList<double>>("storedDebits");
    QTest::addColumn<QList<double>>("storedCredits");
    QTest::newRow("half paisa up to even") << QList<double>{0.015} << QList<double>{0.02} << QList<double>{0.02}
                                           << QList<double>{0.02};
    // 0.005 comes to 0 paise and a line of nothing is not written, so of the two debits only the 1
    // is stored.
    QTest::newRow("half paisa down to even, not stored") << QList<double>{0.005, 1} << QList<double>{1}
                                                         << QList<double>{1} << QList<double>{1};
    QTest::newRow("inexact sums") << QList<double>{309.12, 1028.18} << QList<double>{1337.30}
                                  << QList<double>{309.12, 1028.18} << QList<double>{1337.30};
    // 1234.104 and 2345.196 become 123410 and 234520 paise, together 357930, which is the credit.
    // The stored amounts are the rounded ones, not those handed in.
    QTest::newRow("tenths of a paisa") << QList<double>{1234.104, 2345.196} << QList<double>{3579.30}
                                       << QList<double>{1234.10, 2345.20} << QList<double>{3579.30};
}

// Balancing in paise is not enough if unrounded amounts are stored, since the lines would then no
// longer add up as they were tested. This test reads back what was written.
void TestPosting::linesAreStoredInPaise()
{
    QFETCH(QList<double>, debits);
    QFETCH(QList<double>, credits);
    QFETCH(QList<double>, storedDebits);
    QFETCH(QList<double>, storedCredits);
    QList<PostingLine> lines;
    for (double d : debits)
        lines << line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), d);
    for (double c : credits)
        lines << line(1, QStringLiteral("Cash"), QStringLiteral("C"), c);
    // A new voucher and a rewrite store the same rounded lines.
    const qint64 id = PostVoucher(header(), lines);
    // The first pass checks the lines as posted. The second rewrites the voucher from the same
    // unrounded lines and then makes the same checks, so a rewrite that skipped the rounding would
    // fail here.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            RewriteVoucher(records::ReadVoucher(id), header(), lines);
        QList<double> d, c;
        // Ordering by rowid gives the lines in the order they were inserted, so that each side can
        // be compared with its expected list place by place.
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT DC, Amount FROM Tran WHERE VoucherID = ? ORDER BY rowid"), {id});
        while (q.next())
            (q.value(0).toString() == QLatin1String("D") ? d : c) << q.value(1).toDouble();
        QCOMPARE(d, storedDebits);
        QCOMPARE(c, storedCredits);
        // The stored sides agree to the paisa, as a trial balance adds them.
        const double dr = vfix::value(QStringLiteral("SELECT total(Amount) FROM Tran WHERE DC = 'D'")).toDouble();
        const double cr = vfix::value(QStringLiteral("SELECT total(Amount) FROM Tran WHERE DC = 'C'")).toDouble();
        // Six decimals hide noise in the last bits of the two sums, yet would show a remainder of
        // a tenth of a paisa if a line had been stored unrounded.
        QCOMPARE(QString::number(dr, 'f', 6), QString::number(cr, 'f', 6));
    }
}

// A rewrite replaces number, date, narration and all the lines, but keeps the key, the stored
// session and columns the header does not mention.
void TestPosting::rewriteKeepsKeyAndStampsStoredSession()
{
    shared::CurrentSessionID = 1;
    shared::CurrentSessionName = QStringLiteral("2023-24");
    // header() is called while session 1 is current, so the voucher is stored under "2023-24".
    const qint64 id = PostVoucher(header(),
        {line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 100), line(1, QStringLiteral("Cash"), QStringLiteral("C"), 100)});
    // Set behind the posting's back, to show later that a rewrite updates the row in place and
    // does not delete and insert it, which would lose CaseNo.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET CaseNo = 'kept' WHERE VoucherID = ?"), {id});
    // Signed in to another session by now: the rewrite keeps the stored one.
    shared::CurrentSessionID = 3;
    shared::CurrentSessionName = QStringLiteral("2024-25");
    // This header carries session 3, the one now current. The rewrite must ignore it and use the
    // session of the stored row for the Voucher and its lines.
    VoucherHeader h = header(QStringLiteral("Payment"), 12);
    h.date = QDate(2024, 6, 1);
    h.longNarration = QStringLiteral("changed");
    // The new lines name accounts 15 and 16, which must exist under exactly these names before a
    // rewrite will take them.
    vfix::addAccount(15, QStringLiteral("B"), 18);
    vfix::addAccount(16, QStringLiteral("C"), 18);
    // Two lines become three, with 60 + 40 against 100. The old line of account 14 must be gone
    // afterwards, and no key may change.
    RewriteVoucher(records::ReadVoucher(id), h,
        {line(15, QStringLiteral("B"), QStringLiteral("D"), 60), line(16, QStringLiteral("C"), QStringLiteral("D"), 40),
            line(1, QStringLiteral("Cash"), QStringLiteral("C"), 100, QStringLiteral("n"))});
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT VchNo, Date, LongNarration, SessionID, SessionName, CaseNo FROM Voucher WHERE VoucherID = ?"),
        {id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 12);
    QCOMPARE(q.value(1).toString(), QStringLiteral("2024-06-01"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("changed"));
    QCOMPARE(q.value(3).toInt(), 1);
    QCOMPARE(q.value(4).toString(), QStringLiteral("2023-24"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("kept"));
    // The new lines carry the new date but the old session, so their stamps come from two sources:
    // the header handed in and the stored voucher.
    QCOMPARE(vfix::tranRows(id),
        (QStringList{QStringLiteral("15|B|D|60||1|2023-24|2024-06-01|Payment"),
            QStringLiteral("16|C|D|40||1|2023-24|2024-06-01|Payment"),
            QStringLiteral("1|Cash|C|100|n|1|2023-24|2024-06-01|Payment")}));
}

// Tran holds a line for voucher 9 but Voucher has no such row. The rewrite must find that out from
// the Voucher row before it touches the lines, or it would clear a line it has no voucher for.
void TestPosting::rewriteOfMissingVoucherTouchesNothing()
{
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAccount, 9),
        testing::voucherRow(booksaudit::Rule::LineBalance, 9),
        testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 0.00 and credits 5.00 differ by -5.00"))},
        QStringLiteral("a line whose voucher row is gone, which a rewrite must not take for a voucher"));
    vfix::addTran(9, QStringLiteral("Payment"), QStringLiteral("2024-05-01"), 1, QStringLiteral("Cash"),
        QStringLiteral("C"), 5);
    // The loaded state is built by hand because there is no row to read. The list of new lines is
    // empty, so had the rewrite gone ahead, the stray line would have been deleted and the count
    // below would be 0.
    QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser,
        RewriteVoucher(records::LoadedVoucher(9, QStringLiteral("Payment"), 1, QStringLiteral("2024-05-01")), header(), {}));
    QCOMPARE(vfix::tranRows(9).size(), 1);
}

// Without a rule argument a rewrite tests the balance just as a posting does. Both old lines are
// still there afterwards.
void TestPosting::rewriteRefusesUnbalanced()
{
    const qint64 id = PostVoucher(header(),
        {line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 100), line(1, QStringLiteral("Cash"), QStringLiteral("C"), 100)});
    QVERIFY_THROWS_EXCEPTION(UnbalancedVoucher,
        RewriteVoucher(records::ReadVoucher(id), header(), {line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 100)}));
    QCOMPARE(vfix::tranRows(id).size(), 2);
}

void TestPosting::deleteRemovesLinesAndRow()
{
    // A second voucher that must outlive the delete. It uses the same two accounts with the sides
    // swapped, so a delete that picked lines by account and not by voucher would be noticed.
    const qint64 keep = PostVoucher(header(),
        {line(1, QStringLiteral("Cash"), QStringLiteral("D"), 0.01), line(14, QStringLiteral("Salesman Commission"), QStringLiteral("C"), 0.01)});
    const qint64 id = PostVoucher(header(QStringLiteral("Payment"), 8),
        {line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 100), line(1, QStringLiteral("Cash"), QStringLiteral("C"), 100)});
    // DeleteVoucher takes what was loaded, not a bare key, and compares it with the database. The
    // same object is used again after the delete to stand for a user holding a voucher that is
    // already gone.
    const records::Loaded loaded = records::ReadVoucher(id);
    DeleteVoucher(loaded);
    QCOMPARE(vfix::tranRows(id).size(), 0);
    QVERIFY(!vfix::value(QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ?"), {id}).isValid());
    QCOMPARE(vfix::tranRows(keep).size(), 2);
    // Gone: a second delete of what was loaded is refused.
    QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser, DeleteVoucher(loaded));
}

void TestPosting::readGivesHeaderAndLinesInOrder()
{
    // The accounts go in as 1, 20, 19, so reading them back in account order would put 19 in
    // second place. The checks on lines.at(1) expect 20, the order of posting.
    const qint64 id = PostVoucher(header(QStringLiteral("Receipt"), 3),
        {line(1, QStringLiteral("Cash"), QStringLiteral("D"), 70), line(20, QStringLiteral("Cheque Bounce Charges"), QStringLiteral("C"), 30, QStringLiteral("z")),
            line(19, QStringLiteral("Penal Charges"), QStringLiteral("C"), 40)});
    // This ReadVoucher gives header and lines for display and is empty for an unknown key. The one
    // in records gives the loaded state that rewrites and deletes ask for.
    const auto v = ReadVoucher(id);
    QVERIFY(v);
    QCOMPARE(v->transactionType, QStringLiteral("Receipt"));
    QCOMPARE(v->vchNo, 3.0);
    QCOMPARE(v->date, QDate(2024, 5, 3));
    QCOMPARE(v->longNarration, QStringLiteral("Rent for May"));
    QCOMPARE(v->sessionId.toInt(), 3);
    QCOMPARE(v->lines.size(), 3);
    QCOMPARE(v->lines.at(1).accountId, qint64(20));
    QCOMPARE(v->lines.at(1).dc, QStringLiteral("C"));
    QCOMPARE(v->lines.at(1).amount, 30.0);
    QCOMPARE(*v->lines.at(1).shortNarration, QStringLiteral("z"));
    QVERIFY(!ReadVoucher(999));
}

// Another user deletes an unused account while a voucher naming it is being
// entered: the save is refused naming the account, under either rule, for a
// new voucher and for a rewrite, and nothing of it stays.
// A side's total, the balance test and the posting add the lines in whole
// paise, however many there are.
void TestPosting::sidesAreAddedInWholePaise_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("credit");
    QTest::addColumn<bool>("balances");
    QTest::newRow("payment against the sum") << "Payment" << 20004056486.70 << true;
    // This is the total that adding the debits as doubles would show. A balance test working that
    // way would accept it; in whole paise it is one short.
    QTest::newRow("payment against the binary sum's paisa") << "Payment" << 20004056486.69 << false;
    QTest::newRow("journal against the sum") << "Journal" << 20004056486.70 << true;
    QTest::newRow("journal a paisa over") << "Journal" << 20004056486.71 << false;
}

// Checks the three places that add lines, SideTotal, LinesBalance and the posting, against the
// same total, so that the window, the test and the books cannot disagree on a long voucher.
void TestPosting::sidesAreAddedInWholePaise()
{
    QFETCH(QString, type);
    QFETCH(double, credit);
    QFETCH(bool, balances);
    QList<PostingLine> lines;
    for (const double d : largeColumn())
        lines << line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), d);
    lines << line(1, QStringLiteral("Cash"), QStringLiteral("C"), credit);
    QCOMPARE(cents(SideTotal(lines, QStringLiteral("D"))), QStringLiteral("20004056486.7000"));
    QCOMPARE(cents(SideTotal(lines, QStringLiteral("C"))), cents(credit));
    QCOMPARE(LinesBalance(lines), balances);
    // An unbalanced row ends here: the posting must be refused with no line written, and there is
    // nothing to read back.
    if (!balances) {
        QVERIFY_THROWS_EXCEPTION(UnbalancedVoucher, PostVoucher(header(type), lines));
        QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
        return;
    }
    const qint64 id = PostVoucher(header(type), lines);
    // 3288 debit lines from largeColumn and the one credit make 3289.
    QCOMPARE(vfix::value(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE VoucherID = ?"), {id}).toInt(), 3289);
    // The total is read with paise_total because a plain sum of reals over so many rows can drift
    // by a paisa, which is the very error under test.
    QCOMPARE(cents(vfix::value(QStringLiteral("SELECT paise_total(Amount) FROM Tran WHERE VoucherID = ? AND DC = 'D'"),
                       {id})
                       .toDouble()),
        QStringLiteral("20004056486.7000"));
}

// The total box of a combined payment or receipt and the payment-mode line it
// writes are the lines' amounts added in whole paise.
void TestPosting::combinedTotalIsItsLinesInWholePaise_data()
{
    // The text column is what the total box shows: no trailing zeros, so 3579.30 is "3579.3", and
    // "0" when there is no line.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("total");
    QTest::newRow("payment, two inexact lines") << "Combined Payment" << "D" << QList<double>{1234.10, 2345.20}
                                                << "3579.3" << 3579.30;
    QTest::newRow("payment at 10^10") << "Combined Payment" << "D" << largeColumn() << "20004056486.7"
                                      << 20004056486.70;
    QTest::newRow("receipt at 10^10") << "Combined Receipt" << "C" << largeColumn() << "20004056486.7"
                                      << 20004056486.70;
    QTest::newRow("no line") << "Combined Payment" << "D" << QList<double>{} << "0" << 0.0;
}

// Follows one total through four steps: the text of the box, the number behind it, the
// payment-mode line built from it, and the amount stored for Cash.
void TestPosting::combinedTotalIsItsLinesInWholePaise()
{
    QFETCH(QString, type);
    QFETCH(QString, side);
    QFETCH(QList<double>, amounts);
    QFETCH(QString, text);
    QFETCH(double, total);
    QList<CombinedLine> lines;
    // Amounts enter as text, the way the window holds them, so turning text into paise is part of
    // what is tested.
    for (const double a : amounts)
        lines << CombinedLine{QStringLiteral("14"), QStringLiteral("Salesman Commission"), PlainNumber(a), {}};
    QCOMPARE(CombinedTotalText(lines), text);
    QCOMPARE(cents(CombinedTotal(lines)), cents(total));
    // The given side is that of the detail lines. The mode line is added last, on the opposite
    // side and with their total, which is why last() is the line to look at.
    const QList<PostingLine> posting = CombinedPostingLines(side, lines, 1, QStringLiteral("Cash"));
    QCOMPARE(cents(posting.last().amount), cents(total));
    // With no detail lines the mode line alone remains, at 0.00, and posting it would be refused
    // as empty.
    if (lines.isEmpty())
        return;
    QVERIFY(LinesBalance(posting));
    const qint64 id = PostVoucher(header(type), posting);
    // Account 1 appears only on the mode line, the details being on account 14, so this finds
    // exactly that line for payments and receipts alike.
    QCOMPARE(cents(vfix::value(QStringLiteral("SELECT Amount FROM Tran WHERE VoucherID = ? AND AccountID = 1"), {id})
                       .toDouble()),
        cents(total));
}

// Plays out another user's delete: a voucher is stored, its account and the line on it are
// removed, and the same lines are then saved again.
void TestPosting::postRefusesALineForAMissingAccount()
{
    vfix::addAccount(70, QStringLiteral("Repairs"), 18);
    const QList<PostingLine> lines{line(70, QStringLiteral("Repairs"), QStringLiteral("D"), 1234.10),
        line(1, QStringLiteral("Cash"), QStringLiteral("C"), 1234.10)};
    const qint64 stored = PostVoucher(header(), lines);
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineBalance, 1),
        testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 0.00 and credits 1234.10 differ by -1234.10"))},
        QStringLiteral("another user deletes an account and its line under a stored voucher"));
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Tran WHERE AccountID = 70"));
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Account WHERE AccountID = 70"));
    // Counted after the deletes, so the check at the end measures only what the refused saves did.
    const int vouchers = vfix::count(QStringLiteral("Voucher"));
    for (const BalanceRule rule : {BalanceRule::DebitsEqualCredits, BalanceRule::NotChecked}) {
        // A try block is used here instead of the macro because the message is checked too: it
        // must name the account by the name on the line, the only place where it can still be
        // found.
        try {
            PostVoucher(header(), lines, rule);
            QFAIL("a line for a deleted account was posted");
        } catch (const MissingAccount& e) {
            QVERIFY2(e.description().contains(QStringLiteral("'Repairs'")), qPrintable(e.description()));
        }
        QVERIFY_THROWS_EXCEPTION(MissingAccount, RewriteVoucher(records::ReadVoucher(stored), header(), lines, rule));
    }
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), vouchers);
    QCOMPARE(vfix::tranRows(stored).size(), 1); // the Cash line left by the delete above
    QCOMPARE(vfix::value(QStringLiteral("SELECT count(*) FROM Tran WHERE AccountID = 70")).toInt(), 0);
    // A line naming no account at all is refused too.
    QVERIFY_THROWS_EXCEPTION(MissingAccount,
        PostVoucher(header(), {line(0, QString(), QStringLiteral("D"), 5), line(1, QStringLiteral("Cash"), QStringLiteral("C"), 5)}));
}

// A line carries its account's own name: a line whose name is another
// account's (a name typed over a chosen account), or differs in any letter,
// refuses the voucher for a new voucher and a rewrite, and nothing is written.
void TestPosting::postRefusesANameThatIsNotTheAccounts_data()
{
    // The comparison is exact, letter for letter and with case: "repairs" is not "Repairs". An
    // empty name is refused as well and is not filled in from the account.
    QTest::addColumn<QString>("name");
    QTest::newRow("another account's name") << "Hirer Ram";
    QTest::newRow("the name typed twice over") << "RepairsRepairs";
    QTest::newRow("another case") << "repairs";
    QTest::newRow("empty") << "";
}

void TestPosting::postRefusesANameThatIsNotTheAccounts()
{
    QFETCH(QString, name);
    vfix::addAccount(70, QStringLiteral("Repairs"), 18);
    // "Hirer Ram" exists as an account of its own, so the first row fails because the name belongs
    // to a different key, not because it is unknown.
    vfix::addAccount(71, QStringLiteral("Hirer Ram"), 16);
    const QList<PostingLine> good{line(70, QStringLiteral("Repairs"), QStringLiteral("D"), 1234.10),
        line(1, QStringLiteral("Cash"), QStringLiteral("C"), 1234.10)};
    const qint64 stored = PostVoucher(header(), good);
    const QStringList before = vfix::tranRows(stored);
    // The copy is changed and good stays as it was, since a QList separates from the shared data
    // on its first write. good is needed again below.
    QList<PostingLine> lines = good;
    lines[0].accountName = name;
    for (const BalanceRule rule : {BalanceRule::DebitsEqualCredits, BalanceRule::NotChecked}) {
        try {
            PostVoucher(header(), lines, rule);
            QFAIL("a line under another name was posted");
        } catch (const NameNotOfAccount& e) {
            // The message names the account behind the key, "Repairs", and not the text that was
            // typed over it.
            QVERIFY2(e.description().contains(QStringLiteral("'Repairs'")), qPrintable(e.description()));
        }
        QVERIFY_THROWS_EXCEPTION(NameNotOfAccount, RewriteVoucher(records::ReadVoucher(stored), header(), lines, rule));
    }
    // A second line of the same account under another name is refused too.
    QVERIFY_THROWS_EXCEPTION(NameNotOfAccount,
        PostVoucher(header(), QList<PostingLine>(good) << line(70, name, QStringLiteral("D"), 1)
                << line(1, QStringLiteral("Cash"), QStringLiteral("C"), 1)));
    // Only the good voucher is there. Its lines are compared with the snapshot taken before the
    // refused rewrites.
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
    QCOMPARE(vfix::tranRows(stored), before);
}

// No balance of an account may leave the book range: a save after which the
// opening balance with all the account's debits, or with all its credits,
// reaches 10^13 is refused naming the account, and nothing of it stays.
void TestPosting::postRefusesABalanceBeyondTheBooks_data()
{
    // Debits and credits are judged apart, each with the opening balance of its own side. 9 x
    // 10^12 in and the same out again is fine, while the same amount twice on one side is 1.8 x
    // 10^13 and is refused.
    QTest::addColumn<double>("opening");
    QTest::addColumn<QString>("openingSide");
    QTest::addColumn<QList<double>>("contras");  // each: Dr Bank, Cr Cash
    QTest::addColumn<int>("posted");
    QTest::newRow("two contras of nine lakh crore") << 0.0 << "D" << QList<double>{9e12, 9e12} << 1;
    QTest::newRow("back and forth within the range") << 0.0 << "D" << QList<double>{9e12, -9e12} << 2;
    QTest::newRow("up to the last paisa") << 0.0 << "D" << QList<double>{5e12, 4999999999999.99} << 2;
    // 5 x 10^12 twice makes exactly 10^13. The bound is outside the range; one paisa less, as in
    // the row above, is inside.
    QTest::newRow("to the bound itself") << 0.0 << "D" << QList<double>{5e12, 5e12} << 1;
    // 2,000,000,000,000.10 + 7,999,999,999,999.90 is exactly 10^13, so not even the first contra
    // is saved. In the next row the same opening stands on the credit side, the debits reach only
    // 7,999,999,999,999.90, and it is.
    QTest::newRow("an opening balance on the same side") << 2000000000000.10 << "D"
                                                        << QList<double>{7999999999999.90} << 0;
    QTest::newRow("an opening balance on the other side") << 2000000000000.10 << "C"
                                                          << QList<double>{7999999999999.90} << 1;
}

void TestPosting::postRefusesABalanceBeyondTheBooks()
{
    QFETCH(double, opening);
    QFETCH(QString, openingSide);
    QFETCH(QList<double>, contras);
    QFETCH(int, posted);
    vfix::addAccount(80, QStringLiteral("Bank of Baroda"), 12, opening, openingSide);
    // Counts the saved contras and also gives each its own number, 7 and then 8.
    int done = 0;
    for (const double amount : contras) {
        // A negative amount: the contra the other way.
        const QString bankSide = amount < 0 ? QStringLiteral("C") : QStringLiteral("D");
        const QString cashSide = amount < 0 ? QStringLiteral("D") : QStringLiteral("C");
        const QList<PostingLine> lines{line(80, QStringLiteral("Bank of Baroda"), bankSide, std::abs(amount)),
            line(1, QStringLiteral("Cash"), cashSide, std::abs(amount))};
        try {
            PostVoucher(header(QStringLiteral("Contra"), 7 + done), lines);
            ++done;
        } catch (const BalanceBeyondBooks& e) {
            QVERIFY2(e.description().contains(QStringLiteral("'Bank of Baroda'")), qPrintable(e.description()));
            // The first refusal ends the run, so done is the number of contras saved before the
            // range was reached.
            break;
        }
    }
    QCOMPARE(done, posted);
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), posted);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 2 * posted);
    // A rewrite is held to the same range.
    vfix::addAccount(81, QStringLiteral("Bank of India"), 12, 5e12, QStringLiteral("D"));
    vfix::addAccount(82, QStringLiteral("Petty Cash"), 11);
    const qint64 id = PostVoucher(header(QStringLiteral("Contra"), 100),
        {line(81, QStringLiteral("Bank of India"), QStringLiteral("D"), 1), line(82, QStringLiteral("Petty Cash"), QStringLiteral("C"), 1)});
    const QStringList before = vfix::tranRows(id);
    QVERIFY_THROWS_EXCEPTION(BalanceBeyondBooks,
        RewriteVoucher(records::ReadVoucher(id), header(QStringLiteral("Contra"), 100),
            {line(81, QStringLiteral("Bank of India"), QStringLiteral("D"), 5e12),
                line(82, QStringLiteral("Petty Cash"), QStringLiteral("C"), 5e12)}));
    QCOMPARE(vfix::tranRows(id), before);
}

// A voucher that is nothing but its lines, all of them 0.00 in whole paise,
// is refused as empty, whatever its balance rule; nothing is written.
void TestPosting::postRefusesLinesThatAllComeToNothing_data()
{
    // In the last row 0.004 + 0.003 is 0.007, which would round to a paisa if added first. Each
    // line comes to 0 by itself, so the voucher is empty.
    QTest::addColumn<QList<double>>("debits");
    QTest::addColumn<QList<double>>("credits");
    QTest::newRow("half a paisa against nothing") << QList<double>{0.005} << QList<double>{0.0};
    QTest::newRow("one line of nothing") << QList<double>{0.004} << QList<double>{};
    QTest::newRow("tenths of a paisa") << QList<double>{0.004, 0.003} << QList<double>{0.001};
}

// Tests the refusal first, then two ways out of it: a header with further columns, and one line
// that is worth a paisa.
void TestPosting::postRefusesLinesThatAllComeToNothing()
{
    QFETCH(QList<double>, debits);
    QFETCH(QList<double>, credits);
    QList<PostingLine> lines;
    for (double d : debits)
        lines << line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), d);
    for (double c : credits)
        lines << line(1, QStringLiteral("Cash"), QStringLiteral("C"), c);
    // The sides are equal at 0 paise, so it is not the balance test that refuses, and switching
    // that test off must not let the voucher through.
    for (const BalanceRule rule : {BalanceRule::DebitsEqualCredits, BalanceRule::NotChecked}) {
        try {
            PostVoucher(header(), lines, rule);
            QFAIL("a voucher of nothing was posted");
        } catch (const EmptyVoucher& e) {
            QCOMPARE(e.description(), QStringLiteral("No Entry to Save"));
        }
    }
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
    // A voucher that carries a record in its further columns (a case of no
    // amount) is saved, its lines of 0.00 in no book.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineBalance, 2),
        testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 0.01 and credits 0.00 differ by 0.01"))},
        QStringLiteral("a one-sided paisa posted without the balance rule"));
    VoucherHeader withRecord = header();
    // A further column makes the voucher worth keeping without any amount. It is voucher 1, so the
    // break declared above for voucher 2 belongs to the posting that follows.
    withRecord.columns = {{QStringLiteral("CaseNo"), QStringLiteral("41")}};
    const qint64 id = PostVoucher(withRecord, lines);
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
    // A rewrite follows the same two rules: the row is kept because of its record, and the lines
    // of 0.00 are not stored.
    RewriteVoucher(records::ReadVoucher(id), withRecord, lines);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
    // One line of a paisa is a voucher; only that line is stored.
    lines << line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 0.01);
    // The added debit of one paisa has no credit against it, so the balance rule has to be off.
    // This header has no further columns; the paisa alone is what keeps it from being refused as
    // empty.
    PostVoucher(header(QStringLiteral("Payment"), 8), lines, BalanceRule::NotChecked);
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 2);
    // Joining the whole Tran table into one text proves both that there is a single line and that
    // it is the debit of 0.01.
    QCOMPARE(vfix::value(QStringLiteral("SELECT group_concat(DC || Amount) FROM Tran")).toString(), QStringLiteral("D0.01"));
}

// Two sides of exactly 10^13 are equal, but beyond the books: the refusal
// says so, naming the side and its total.
void TestPosting::sidesOfTheBoundAreRefusedForWhatTheyAre()
{
    // Each line of 5 x 10^12 is in range and the two sides are equal, so neither the line test nor
    // the balance test explains the refusal. Account 14 reaches the bound too, but the side's
    // total has to be reported first.
    const QList<PostingLine> lines{line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 5e12),
        line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 5e12), line(1, QStringLiteral("Cash"), QStringLiteral("C"), 5e12),
        line(1, QStringLiteral("Cash"), QStringLiteral("C"), 5e12)};
    try {
        PostVoucher(header(), lines);
        QFAIL("sides of 10^13 were posted");
    } catch (const TotalBeyondBooks& e) {
        QCOMPARE(e.description(),
            QStringLiteral("Debit Total 10,000,000,000,000.00 is too large: a total must stay below "
                           "10,000,000,000,000.00."));
    }
    // CheckLines is the same test without a posting. It refuses the total even with the balance
    // rule off, since the range does not depend on the sides being equal.
    QVERIFY_THROWS_EXCEPTION(TotalBeyondBooks, CheckLines(lines, BalanceRule::NotChecked));
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
}

// The moc include after it is needed because the Q_OBJECT class is declared in a .cpp file. Test
// functions may still be defined further down, as their declarations in the class are all that
// main and moc need.
QTEST_MAIN(TestPosting)
#include "tst_posting.moc"

// A voucher of the double-entry and combined kinds never debits and credits
// one account, on whatever road it is saved (a line left in the Payment
// window's boxes, a combined payment whose mode stands among its lines); one
// account on several lines of one side is kept.
void TestPosting::oneAccountIsNeverOnBothSides_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("lines"); // "account|side|amount"
    QTest::addColumn<bool>("refused");
    QTest::newRow("payment: expense on both sides") << "Payment"
        << QStringList{"70|D|1000", "1|C|600", "70|C|400"} << true;
    QTest::newRow("journal: both sides") << "Journal" << QStringList{"70|D|1234.10", "70|C|1234.10"} << true;
    // The opposing lines are 0.004 each and would never be stored, yet the voucher is refused: the
    // accounts are compared on the lines as given, before those of 0.00 are dropped.
    QTest::newRow("contra") << "Contra" << QStringList{"1|D|5", "71|C|5", "1|C|0.004", "71|D|0.004"} << true;
    QTest::newRow("combined payment: mode among its lines") << "Combined Payment"
        << QStringList{"1|D|500", "1|C|500"} << true;
    QTest::newRow("combined receipt") << "Combined Receipt" << QStringList{"70|C|1234.10", "70|D|1234.10"} << true;
    // 1234.10 + 2345.20 = 3579.30, both on the debit side. Repeating an account is allowed as long
    // as it stays on one side.
    QTest::newRow("payment: two lines of one side") << "Payment"
        << QStringList{"70|D|1234.10", "70|D|2345.20", "1|C|3579.30"} << false;
}

void TestPosting::oneAccountIsNeverOnBothSides()
{
    QFETCH(QString, type);
    QFETCH(QStringList, lines);
    QFETCH(bool, refused);
    vfix::addAccount(70, QStringLiteral("Expense 2"), 18);
    vfix::addAccount(71, QStringLiteral("Bank"), 12);
    // Line names must match the account's own, so they are read from the Account table and the
    // test rows need to give only the key.
    auto nameOf = [](qint64 id) {
        return vfix::value(QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {id}).toString();
    };
    QList<PostingLine> posting;
    for (const QString& l : lines) {
        const QStringList p = l.split(QLatin1Char('|'));
        posting << line(p[0].toLongLong(), nameOf(p[0].toLongLong()), p[1], p[2].toDouble());
    }
    // A voucher of the kind stored already, written again on the same lines.
    const qint64 stored = PostVoucher(header(type, 3),
        {line(70, QStringLiteral("Expense 2"), QStringLiteral("D"), 10), line(1, nameOf(1), QStringLiteral("C"), 10)});
    if (!refused) {
        const qint64 id = PostVoucher(header(type, 4), posting);
        QCOMPARE(vfix::tranRows(id).size(), lines.size());
        // The stored voucher has two lines and receives three, so the count shows that the old
        // ones were replaced and the repeated account was kept twice.
        RewriteVoucher(records::ReadVoucher(stored), header(type, 3), posting);
        QCOMPARE(vfix::tranRows(stored).size(), lines.size());
        return;
    }
    try {
        PostVoucher(header(type, 4), posting);
        QFAIL("saved");
    } catch (const AccountOnBothSides& e) {
        QCOMPARE(e.description(), QStringLiteral("Same account cannot be debited and credited in a single voucher"));
    }
    // PostNumberedVoucher is a separate way of saving and has to apply the same rule, as does a
    // rewrite.
    QVERIFY_THROWS_EXCEPTION(AccountOnBothSides, PostNumberedVoucher(QStringLiteral("Payment"), header(type, 4), posting));
    QVERIFY_THROWS_EXCEPTION(AccountOnBothSides, RewriteVoucher(records::ReadVoucher(stored), header(type, 3), posting));
    // Only the voucher stored at the start remains, with its two lines.
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
    QCOMPARE(vfix::tranRows(stored).size(), 2);
}

// A voucher is dated inside the company's books (its financial year and
// sessions) on every road: an empty date or one outside is refused before
// anything is written, a date on either edge is taken.
void TestPosting::datesOutsideTheBooksAreRefused_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("refused");
    // The same six dates go through each of the three ways of saving, because a check placed in
    // only one of them would leave the others open. 1 April 2024 and 31 March 2025 are the edges
    // and count as inside.
    for (const char* road : {"post", "numbered post", "rewrite"}) {
        QTest::addRow("%s, empty", road) << road << QDate() << true;
        QTest::addRow("%s, a year before", road) << road << QDate(2014, 3, 5) << true;
        QTest::addRow("%s, the day before", road) << road << QDate(2024, 3, 31) << true;
        QTest::addRow("%s, the day after", road) << road << QDate(2025, 4, 1) << true;
        QTest::addRow("%s, first day", road) << road << QDate(2024, 4, 1) << false;
        QTest::addRow("%s, last day", road) << road << QDate(2025, 3, 31) << false;
    }
}

void TestPosting::datesOutsideTheBooksAreRefused()
{
    QFETCH(QString, road);
    QFETCH(QDate, date);
    QFETCH(bool, refused);
    // The company's own year and sessions are replaced with one known year, so the edges in the
    // table do not depend on how the fixture was set up.
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM FinancialYear"));
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Session"));
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO FinancialYear (StartDate, EndDate) VALUES ('2024-04-01', '2025-03-31')"));
    // Session 3 is the one init() makes current, so the headers built below refer to a session
    // that exists.
    vfix::addSession(3, QStringLiteral("2024-25"), QStringLiteral("2024-04-01"), QStringLiteral("2025-03-31"));
    const QList<PostingLine> lines{line(14, QStringLiteral("Salesman Commission"), QStringLiteral("D"), 1234.10),
        line(1, QStringLiteral("Cash"), QStringLiteral("C"), 1234.10)};
    // Dated 3 May 2024 by header(), inside the year. It is the voucher the rewrite works on, and
    // proof that the books accept a normal date.
    const qint64 stored = PostVoucher(header(QStringLiteral("Payment"), 1), lines);
    VoucherHeader h = header(QStringLiteral("Payment"), 2);
    h.date = date;
    // Chooses the way of saving in one place, so that the accepted and refused cases run exactly
    // the same call. It captures by reference and is called only inside this function.
    auto save = [&] {
        if (road == QLatin1String("post"))
            PostVoucher(h, lines);
        else if (road == QLatin1String("numbered post"))
            PostNumberedVoucher(QStringLiteral("Payment"), h, lines);
        else
            RewriteVoucher(records::ReadVoucher(stored), h, lines);
    };
    if (!refused) {
        save();
        // One voucher has the date in each case: the new one when posting, or the stored one,
        // moved to it, when rewriting.
        QCOMPARE(vfix::value(QStringLiteral("SELECT count(*) FROM Voucher WHERE Date = ?"), {StoredDate(date)}).toInt(), 1);
        return;
    }
    QVERIFY_THROWS_EXCEPTION(DateOutsideBooks, save());
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
    // After a refused rewrite the stored voucher must still have its old date, and the two lines
    // counted below are its own.
    QCOMPARE(vfix::value(QStringLiteral("SELECT Date FROM Voucher WHERE VoucherID = ?"), {stored}).toString(),
        QStringLiteral("2024-05-03"));
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 2);
}
