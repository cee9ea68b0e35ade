// The ledger routine: the postings of an account, the lines of each ledger
// variant, the case-number lookup, the continuous ledger's accounts and the
// monthly summary.
#include "LedgerFixtures.h"

#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/Balances.h"
#include "platform/ReadLane.h"
#include "platform/Rounding.h"
#include "reports/accounts/ContinuousLedger.h"
#include "reports/accounts/Ledger.h"
#include "reports/accounts/MonthlySummary.h"

#include <QtTest>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace ledger;
using namespace Qt::StringLiterals;
using ledgerfixture::account;
using ledgerfixture::line;
using ledgerfixture::posting;

namespace {
// The period most tests ask for. Both days belong to it: orderAndPeriod gets back a line dated on
// either end and loses the one of 2025-04-01. The tests place lines just outside by literal dates,
// such as 2024-03-31 or 2025-04-01, so moving these constants means going through those texts as
// well.
const QDate kFrom(2024, 4, 1);
const QDate kTo(2025, 3, 31);
// The three ids are also written as plain numbers in the SQL texts of
// storedOrderReadsOddValues_data and storedOrderOverLanes, so a change here has to be made there
// too. Single tests add accounts 1004, 1005, 1010 and 1011, fillers start at 2000, and 4242 has to
// stay unused because missingAccountOpening relies on it not existing.
constexpr qint64 A = 1001; // the account listed
constexpr qint64 B = 1002; // the other side
constexpr qint64 C = 1003;

// The values travel through the data tables as int, which QFETCH reads back without a registered
// meta type. A new variant needs a case in options, a decision in boxStyle and a row in the tables
// written out by hand, including the loop in billNumberStoredAnyWay.
enum Variant { Window, OfAccount, Continuous, FirstWindow, FirstOfAccount };

LedgerOptions options(int v)
{
    switch (v) {
    case Window: return LedgerWindowOptions();
    case OfAccount: return LedgerOfAccountOptions();
    case Continuous: return ContinuousLedgerOptions();
    case FirstWindow: return FirstLedgerWindowOptions();
    // FirstOfAccount comes through the default, and so would any value without a case of its own:
    // a variant added to the enum but not here would quietly be tested with these options.
    default: return FirstLedgerOfAccountOptions();
    }
}

bool boxStyle(int v)
{
    return v == FirstWindow || v == FirstOfAccount;
}

using Contras = PostingReader::Contras;

// Every cell of every line.
QList<QStringList> cells(const Ledger& l)
{
    // Two ledgers are compared by these texts, so a difference in any cell shows, but the totals
    // and the closing balance are not among them and need their own comparison. The order of the
    // cells matters: storedOrderEqualsIndexes picks out the voucher id as cell 2 and the name as
    // cell 3.
    QList<QStringList> out;
    for (const LedgerLine& x : l.lines)
        out.append({x.date, x.type, x.voucherId, x.name, x.debit, x.credit, x.balance, x.narration});
    return out;
}

// The first posting line (after the opening line when there is one).
LedgerLine firstPosting(const Ledger& l, int v)
{
    // The ledger must hold at least one posting, as at() does not check for a missing line in a
    // way a test could report. The line is returned by value and so does not depend on the ledger
    // living on.
    return l.lines.at(boxStyle(v) ? 0 : 1);
}
} // namespace

// QtTest runs the private slots as tests, in the order they are declared. A slot whose name ends
// in _data fills the table for the test of the same name, which then runs once for each row. The
// column names given there must match the names in QFETCH.
class TestLedger : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before each test and before each row of a data table, so a row begins with
    // a new company holding just these three accounts and no postings. A test may therefore change
    // openings, drop an index or shift the books without a later row noticing.
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        m_boxes = std::make_unique<testing::MessageRecorder>();
        account(A, QStringLiteral("Alpha Traders"));
        account(B, QStringLiteral("Bravo Bank"), 12);
        account(C, QStringLiteral("Charlie"));
    }
    // QtTest also calls this after a test that failed half way, where a QVERIFY or QCOMPARE has
    // returned early. The recorder goes first and the company last, the reverse of the order in
    // init.
    void cleanup()
    {
        m_boxes.reset();
        m_company.reset();
    }

    void zeroOpening_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("ledger window") << int(Window);
        QTest::newRow("ledger of account") << int(OfAccount);
        QTest::newRow("continuous") << int(Continuous);
        QTest::newRow("first window") << int(FirstWindow);
        QTest::newRow("first of account") << int(FirstOfAccount);
    }
    void zeroOpening()
    {
        QFETCH(int, variant);
        const Ledger l = BuildLedger(A, kFrom, kTo, options(variant));
        if (boxStyle(variant)) {
            QVERIFY(l.lines.isEmpty());
            // The opening of a first version is shown as the plain number, without decimals or
            // grouping, while the totals beside it have two decimals. firstVersionOpening shows
            // the same with 1234.5 next to 1,234.50. A zero opening counts as a credit here,
            // whereas the line-style ledgers call it Dr.
            QCOMPARE(l.openingText, QStringLiteral("0"));
            QCOMPARE(l.openingSide, QStringLiteral("Cr."));
            QCOMPARE(l.totalDrText, QStringLiteral("0.00"));
            QCOMPARE(l.totalCrText, QStringLiteral("0.00"));
            // With no opening and no posting the closing balance has no side. Once there are
            // postings, a balance that comes back to zero reads 0.00 Dr., as runningBalance
            // expects of the same variants.
            QCOMPARE(l.balanceText, QStringLiteral("0.00"));
        } else {
            QCOMPARE(l.lines.size(), 1);
            const LedgerLine& o = l.lines.first();
            QVERIFY(o.opening);
            QCOMPARE(o.date, QStringLiteral("01-04-2024"));
            QCOMPARE(o.name, QStringLiteral("Opening Balance"));
            QCOMPARE(o.debit, QStringLiteral("0.00"));
            QVERIFY(o.credit.isEmpty());
            QCOMPARE(o.balance, QStringLiteral("0.00 Dr."));
            // Key 0 marks a line that belongs to no voucher, which tells the opening line apart
            // from a posting.
            QCOMPARE(o.voucherKey(), qint64(0));
        }
        // An account without postings is an ordinary case and must not bring up a message.
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // A posted 10.125 shows by each variant's rounding; as an opening every
    // line-style ledger rounds it half to even.
    void halfCent_data()
    {
        // 10.125 is ten and one eighth, which a double holds exactly, so it is a true tie and not
        // a value slightly to one side. Half to even gives 10.12 because the 2 is even; half away
        // from zero gives 10.13. An amount such as 10.135 has no exact double and could not tell
        // the two rules apart.
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("posted");
        QTest::addColumn<QString>("asOpening");
        QTest::newRow("ledger window") << int(Window) << "10.12" << "10.12";
        QTest::newRow("ledger of account") << int(OfAccount) << "10.13" << "10.12";
        QTest::newRow("continuous") << int(Continuous) << "10.12" << "10.12";
        // The first versions do not round the opening at all, so their third column keeps the
        // three decimals.
        QTest::newRow("first window") << int(FirstWindow) << "10.12" << "10.125";
        QTest::newRow("first of account") << int(FirstOfAccount) << "10.13" << "10.125";
    }
    void halfCent()
    {
        // The call names the audit rule and the voucher that this test's data breaks, with the
        // reason. Tests that store odd data do the same before writing it; when such data changes,
        // the list and any quoted trial balance text have to follow.
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::WholePaise, 1)},
            QStringLiteral("half-paisa amounts are what the ledger rounds"));
        QFETCH(int, variant);
        QFETCH(QString, posted);
        QFETCH(QString, asOpening);
        posting(1, "2024-05-01", A, "D", 10.125, B);
        const Ledger l = BuildLedger(A, kFrom, kTo, options(variant));
        QCOMPARE(firstPosting(l, variant).debit, posted);
        // The opening is zero, so the balance after one debit is that debit and must be rounded by
        // the same rule as the cell beside it.
        QCOMPARE(firstPosting(l, variant).balance, posted + QStringLiteral(" Dr."));

        // Starting the period on 1 June leaves the posting of 1 May before it, so the same 10.125
        // now arrives as the opening and there is no posting line left.
        const Ledger o = BuildLedger(A, QDate(2024, 6, 1), kTo, options(variant));
        if (boxStyle(variant))
            QCOMPARE(o.openingText, asOpening);
        else
            QCOMPARE(o.lines.first().debit, asOpening);
    }

    // Credit before debit in one voucher, a balance back to 0, and totals over
    // a thousand counted as numbers.
    void runningBalance_data()
    {
        // The same five variants are wanted, so the other table's function fills this one. A
        // variant added there is tested here as well.
        zeroOpening_data();
    }
    void runningBalance()
    {
        QFETCH(int, variant);
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::AccountBothSides, 2)},
            QStringLiteral("a journal that debits and credits one account, which the ledger shows as two lines"));
        // The opening of 600 is a debit and counts in the debit total as well as in the balance,
        // so the totals checked below are 600 + 700.25 + 50 = 1,350.25 on the debit side against
        // 1,350.25 on the credit side.
        fixture::exec(QStringLiteral("UPDATE Account SET OpBal = 600, DC = 'D' WHERE AccountID = ?"), {A});
        posting(1, "2024-05-01", A, "D", 700.25, B);
        // One voucher posting A on both sides, against B and C.
        fixture::voucher(2, QStringLiteral("Journal"), "2024-05-02");
        // The debit of A is stored first and its credit last, yet the ledger shows the credit
        // first. The balance runs 1,300.25 Dr., then 1,300.25 - 1,350.25 = 50.00 Cr., then 0.00
        // Dr. In stored order the middle balance would be 1,350.25 Dr. instead.
        line(2, "2024-05-02", A, "D", 50.0);
        line(2, "2024-05-02", B, "C", 50.0);
        line(2, "2024-05-02", C, "D", 1350.25);
        line(2, "2024-05-02", A, "C", 1350.25);
        const Ledger l = BuildLedger(A, kFrom, kTo, options(variant));
        const int first = boxStyle(variant) ? 0 : 1;
        QCOMPARE(l.lines.size(), first + 3);
        // Every variant, the continuous ledger's included, shows its amounts
        // grouped.
        QCOMPARE(l.lines.at(first).balance, QStringLiteral("1,300.25 Dr."));
        QCOMPARE(l.lines.at(first + 1).credit, QStringLiteral("1,350.25"));
        // Each line of A is named after the other side of the voucher: its credit finds the debit
        // of C, its debit finds the credit of B. A's own opposite line is passed over in both
        // cases.
        QCOMPARE(l.lines.at(first + 1).name, QStringLiteral("Charlie"));
        QCOMPARE(l.lines.at(first + 1).balance, QStringLiteral("50.00 Cr."));
        QCOMPARE(l.lines.at(first + 2).debit, QStringLiteral("50.00"));
        QCOMPARE(l.lines.at(first + 2).name, QStringLiteral("Bravo Bank"));
        QCOMPARE(l.lines.at(first + 2).balance, QStringLiteral("0.00 Dr."));
        QCOMPARE(l.totalDr.value(), 1350.25);
        QCOMPARE(l.totalCr.value(), 1350.25);
        QCOMPARE(l.totalDrText, QStringLiteral("1,350.25"));
        QCOMPARE(l.totalCrText, QStringLiteral("1,350.25"));
        QCOMPARE(l.balanceText, QStringLiteral("0.00 Dr."));
    }

    void narration_data()
    {
        // The rule is kept as an int and cast back in the test. One set of columns is used under
        // several rules, so the rows show what the rule and the voucher type do with the same
        // voucher.
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("columns");
        QTest::addColumn<QString>("expected");
        // A cheque receipt has its cheque number and date in the purchase bill columns and the
        // bank in DescriptionOfItems. ChequeDetails words these as a cheque with its bank;
        // ByVoucherType words the same columns as a bill and leaves out the bank.
        const QVariantMap cheque{{"PurchaseBillNo", "445566"}, {"PurchaseBillDate", "2024-05-03"},
            {"DescriptionOfItems", "State Bank"}, {"LongNarration", "by cheque"}};
        const QVariantMap sale{{"VchNo", 17}, {"LongNarration", "sold"}};
        // Cash vouchers have cheque columns of their own. ByVoucherType reads them, while
        // BillNumber ignores them and falls back on the long narration, here paid.
        const QVariantMap cash{{"ChequeNo", "9001"}, {"ChequeDate", "2024-05-04"}, {"BankName", "City Bank"},
            {"LongNarration", "paid"}};
        const QVariantMap bill{{"PurchaseBillNo", "B-7"}, {"PurchaseBillDate", "2024-05-01"}, {"LongNarration", "bought"}};
        const QVariantMap note{{"LongNarration", "just a note"}};
        const QString receipt = QStringLiteral("Installment Receipt");
        QTest::newRow("window: cheque receipt") << int(NarrationRule::ChequeDetails) << receipt << cheque
                                                << "Chq No. 445566 Dated: 2024-05-03 Bank: State Bank";
        QTest::newRow("window: sale") << int(NarrationRule::ChequeDetails) << "Sale" << sale << "sold";
        QTest::newRow("window: none") << int(NarrationRule::ChequeDetails) << "Journal" << QVariantMap{} << "";
        QTest::newRow("by type: cheque receipt") << int(NarrationRule::ByVoucherType) << receipt << cheque
                                                 << "Bill No. 445566 Dated: 2024-05-03";
        // A sale has its number in VchNo and no bill date, so the text takes the date of the
        // posting, written day first as 01-05-2024. The bill and cheque dates in the other rows
        // are stored texts and appear unchanged, year first.
        QTest::newRow("by type: sale") << int(NarrationRule::ByVoucherType) << "Sale" << sale
                                       << "Bill No. 17 Dated: 01-05-2024";
        QTest::newRow("by type: cash payment") << int(NarrationRule::ByVoucherType) << "Cash Payment" << cash
                                               << "Chq No. 9001 Dated: 2024-05-04 Bank: City Bank";
        // Without a cheque number the long narration is shown, not a cheque text with empty
        // places.
        QTest::newRow("by type: cash receipt, no cheque") << int(NarrationRule::ByVoucherType) << "Cash Receipt"
                                                          << note << "just a note";
        QTest::newRow("by type: purchase") << int(NarrationRule::ByVoucherType) << "Purchase" << bill
                                           << "Bill No. B-7 Dated: 2024-05-01";
        QTest::newRow("by type: none") << int(NarrationRule::ByVoucherType) << "Payment" << QVariantMap{} << "";
        QTest::newRow("bill and sale: sale") << int(NarrationRule::BillNumberAndSale) << "Sale" << sale << "Bill No. 17";
        QTest::newRow("bill and sale: purchase") << int(NarrationRule::BillNumberAndSale) << "Purchase" << bill
                                                 << "Bill No. B-7 Dated: 2024-05-01";
        // Set against the row for BillNumberAndSale above it: the same sale with VchNo 17 gives
        // Bill No. 17 there and its long narration here.
        QTest::newRow("bill: sale reads its narration") << int(NarrationRule::BillNumber) << "Sale" << sale << "sold";
        QTest::newRow("bill: cash cheque not read") << int(NarrationRule::BillNumber) << "Cash Payment" << cash << "paid";
    }
    void narration()
    {
        QFETCH(int, rule);
        QFETCH(QString, type);
        QFETCH(QVariantMap, columns);
        QFETCH(QString, expected);
        // Voucher 1 is dated the first of May, which is where the date in the sale row's expected
        // text comes from. It is the only posting of A, so the reader must return one posting and
        // the ledger has it at index 1, after the opening line.
        posting(1, "2024-05-01", A, "C", 25.0, B, type, columns);
        const QList<LedgerPosting> p = ReadLedgerPostings(A, kFrom, kTo);
        QCOMPARE(p.size(), 1);
        QCOMPARE(NarrationText(p.first(), NarrationRule(rule)), expected);
        // A ledger keeping the cells alone reads them from the index of the
        // vouchers' narration columns, or from the voucher rows of a company
        // without it.
        LedgerOptions o = LedgerWindowOptions();
        o.narration = NarrationRule(rule);
        QCOMPARE(BuildLedger(A, kFrom, kTo, o).lines.at(1).narration, expected);
        // The index goes last because the build before it has to run while it still exists. The
        // reader is expected to give the same text without it, and the next row starts with a new
        // company that has it again.
        fixture::exec(QStringLiteral("DROP INDEX idxVoucherNarration"));
        QCOMPARE(BuildLedger(A, kFrom, kTo, o).lines.at(1).narration, expected);
    }

    // A posting without an other-side line of another account, or without
    // its voucher row, shows empty cells and the build goes on.
    void missingContraOrVoucher()
    {
        // The quoted trial balance comes from the lines below: debits 40 + 5 + 1 = 46, credits 10
        // + 5 + 1 = 16, a difference of 30, all of it from voucher 1. Changing an amount here
        // means changing that text.
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::AccountBothSides, 1)},
            QStringLiteral("a journal on one account alone, which has no contra"));
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAccount, 2),
            testing::voucherRow(booksaudit::Rule::LineBalance, 1),
            testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 46.00 and credits 16.00 differ by 30.00"))},
            QStringLiteral("a posting without a contra or without its voucher row"));
        fixture::voucher(1, QStringLiteral("Journal"), "2024-05-01", {{"LongNarration", "self"}});
        line(1, "2024-05-01", A, "D", 40.0);
        line(1, "2024-05-01", A, "C", 10.0);
        line(2, "2024-05-02", A, "D", 5.0); // no Voucher row
        line(2, "2024-05-02", C, "C", 5.0);
        posting(3, "2024-05-03", A, "D", 1.0, B);
        const Ledger l = BuildLedger(A, kFrom, kTo, LedgerWindowOptions());
        // The lines are the opening, the credit and the debit of voucher 1, then vouchers 2 and 3.
        // The closing balance is -10 + 40 + 5 + 1 = 36 Dr., so lines without a contra or a voucher
        // row still count.
        QCOMPARE(l.lines.size(), 5);
        QCOMPARE(l.lines.at(1).name, QString());
        QCOMPARE(l.lines.at(1).narration, QStringLiteral("self"));
        // The contra comes from the lines of the voucher and not from its voucher row, so Charlie
        // is found for voucher 2 although its narration is empty.
        QCOMPARE(l.lines.at(3).name, QStringLiteral("Charlie"));
        QCOMPARE(l.lines.at(3).narration, QString());
        QCOMPARE(l.lines.at(4).name, QStringLiteral("Bravo Bank"));
        QCOMPARE(l.balanceText, QStringLiteral("36.00 Dr."));
    }

    // The contra of a line is the first other-side line of another account
    // in stored order, whatever that line's date; the continuous ledger of
    // many accounts (all lines read at once) finds the same ones.
    void contraInStoredOrder()
    {
        // A line after the period, inside the books.
        testing::TempCompany::setBooks({kFrom, QDate(2025, 6, 30), {}});
        // Voucher 1 debits and credits A itself, which is the one thing this call declares. The
        // call after it covers the line without an account and the sums: debits 10 + 7 = 17
        // against credits 5 + 1 + 3 + 2 + 7 = 18.
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::AccountBothSides, 1)},
            QStringLiteral("a journal that debits and credits one account, whose contra is read in stored order"));
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAccount, 1),
            testing::voucherRow(booksaudit::Rule::LineBalance, 1),
            testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 17.00 and credits 18.00 differ by -1.00"))},
            QStringLiteral("a line of no account and a line dated after the period"));
        fixture::voucher(1, QStringLiteral("Journal"), "2024-05-01");
        line(1, "2024-05-01", A, "D", 10.0);
        line(1, "2024-05-01", A, "C", 5.0); // same account: never its own contra
        // The insert leaves AccountID out, so the line has a name and a side but no account. It is
        // stored before the lines of C and B, and a search that took any credit line would name
        // Nobody as the contra.
        fixture::exec(QStringLiteral("INSERT INTO Tran (VoucherID, Date, AccountName, DC, Amount) "
                                     "VALUES (1, '2024-05-01', 'Nobody', 'C', 1)")); // no account
        line(1, "2024-05-01", C, "C", 3.0);
        line(1, "2024-05-01", B, "C", 2.0);
        fixture::voucher(2, QStringLiteral("Journal"), "2024-06-01");
        line(2, "2024-06-01", A, "D", 7.0);
        // The posting of A is inside the period and its other side is not. The contra must still
        // be found, so the period may limit the lines listed but not the lines searched for a
        // name.
        line(2, "2025-04-05", B, "C", 7.0); // dated after the period
        // The names in the order of the ledger. The credit of 5 finds only A's own debit on the
        // other side and stays empty. The debit of 10 passes over A's own credit and the line
        // without an account and takes C, stored before B. Voucher 2 gives B.
        const QStringList expected{QStringLiteral("Opening Balance"), QString(), QStringLiteral("Charlie"),
            QStringLiteral("Bravo Bank")};

        auto names = [](const Ledger& l) {
            QStringList out;
            for (const LedgerLine& x : l.lines)
                out << x.name;
            return out;
        };
        // Sorted by date, voucher and side: the credit line of voucher 1 first.
        QCOMPARE(names(BuildLedger(A, kFrom, kTo, ContinuousLedgerOptions())), expected);

        QList<ChoiceRow> many{{A, QStringLiteral("Alpha Traders")}};
        // The fillers have no postings. They lift the list to 31 accounts, so that the builder
        // reads the lines of many accounts together instead of account by account.
        for (int i = 0; i < 30; ++i) {
            account(2000 + i, QStringLiteral("Filler %1").arg(i));
            many.append({2000 + i, QStringLiteral("Filler %1").arg(i)});
        }
        const QList<AccountLedger> all = BuildContinuousLedger(many, kFrom, kTo, false);
        QCOMPARE(all.size(), many.size());
        QCOMPARE(names(all.first().ledger), expected);
        // With the last argument false an account without postings is kept, showing its opening
        // line alone.
        QCOMPARE(all.at(1).ledger.lines.size(), 1);
    }

    // A reader for many accounts holds every voucher and reads the lines
    // without the join: its postings carry the same voucher details, a
    // missing voucher row included, and the ledgers built from them match.
    void manyAccountsSameVoucherDetails()
    {
        // Voucher 5 is given lines but no row in Voucher. It is dated last, so it is the last
        // posting of A and the one checked for hasVoucher at the end.
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAccount, 5)},
            QStringLiteral("a posting without its voucher row"));
        posting(1, "2024-05-01", A, "C", 25.0, B, QStringLiteral("Installment Receipt"),
            {{"PurchaseBillNo", "445566"}, {"PurchaseBillDate", "2024-05-03"}, {"DescriptionOfItems", "State Bank"},
                {"LongNarration", "by cheque"}, {"GRRRNo", "R-9"}});
        posting(2, "2024-05-02", A, "D", 40.0, C, QStringLiteral("Sale"), {{"VchNo", 17}, {"LongNarration", "sold"}});
        // The expense voucher charges an installment of a case of A's.
        fixture::voucher(90, QStringLiteral("New Case"), "2024-04-01", {{"CaseNo", "90"}, {"AccountID", A}});
        // The name is copied out of the Account table, so that the case voucher carries the same
        // name as the account it points to.
        fixture::exec(QStringLiteral("UPDATE Voucher SET AccountName = (SELECT AccountName FROM Account "
                                     "WHERE AccountID = ?) WHERE VoucherID = 90"), {A});
        fixture::insert(QStringLiteral("CaseHireChargesBasis"), {{"VoucherID", 90}, {"AtReceipt", "N"}});
        fixture::installment(91, 90, "2024-05-01", 100.0, 0.0, QStringLiteral("New Case"), QStringLiteral("90"));
        // The charges come as a fraction, whole numbers and a Null. The Null of CollectionCharges
        // has to stay Null on both ways of reading, since a 0 in its place would look like a
        // charge that was entered.
        posting(3, "2024-05-03", A, "D", 12.5, B, QStringLiteral("Expense Voucher"),
            {{"PenalCharges", 1.5}, {"BounceCharges", 2}, {"CollectionCharges", QVariant()}, {"BIAInterest", 9},
                {"CaseID", 90}, {"InstallmentID", 91}});
        posting(4, "2024-05-04", A, "C", 9.0, C, QStringLiteral("Cash Payment"),
            {{"ChequeNo", "9001"}, {"ChequeDate", "2024-05-04"}, {"BankName", "City Bank"}});
        line(5, "2024-05-05", A, "D", 5.0); // no Voucher row
        line(5, "2024-05-05", B, "C", 5.0);

        // AllVouchers makes this reader hold the voucher details apart from the lines.
        // ReadLedgerPostings below reads the same period with lines and vouchers joined and serves
        // as the measure.
        PostingReader many(PostingReader::Contras::AllVouchers);
        const QList<LedgerPosting> held = many.read(A, kFrom, kTo);
        const QList<LedgerPosting> joined = ReadLedgerPostings(A, kFrom, kTo);
        // Vouchers 1 to 5 give A one line each. Cases 90 and 91 add none, so index 2 below is the
        // expense voucher and the last entry is the one without a voucher row.
        QCOMPARE(held.size(), 5);
        QCOMPARE(held.size(), joined.size());
        for (qsizetype i = 0; i < held.size(); ++i) {
            const LedgerPosting& h = held.at(i);
            const LedgerPosting& j = joined.at(i);
            // The texts are gathered into one list on each side, so that one comparison covers
            // them and reports the first that differs. The two lists must name the fields in the
            // same order. Figures, dates and flags are compared separately, which also tells a
            // Null from a zero.
            const QStringList hs{h.dateText, h.tranType, QString::number(h.voucherId), h.dc, h.contra,
                h.transactionType, h.vchNo, h.longNarration, h.purchaseBillNo, h.purchaseBillDate,
                h.descriptionOfItems, h.chequeNo, h.chequeDate, h.bankName, h.grrrNo};
            const QStringList js{j.dateText, j.tranType, QString::number(j.voucherId), j.dc, j.contra,
                j.transactionType, j.vchNo, j.longNarration, j.purchaseBillNo, j.purchaseBillDate,
                j.descriptionOfItems, j.chequeNo, j.chequeDate, j.bankName, j.grrrNo};
            QCOMPARE(hs, js);
            QCOMPARE(h.hasVoucher, j.hasVoucher);
            QCOMPARE(h.voucherDate, j.voucherDate);
            QCOMPARE(h.amount.value(), j.amount.value());
            QCOMPARE(h.penalCharges, j.penalCharges);
            QCOMPARE(h.bounceCharges, j.bounceCharges);
            QCOMPARE(h.collectionCharges, j.collectionCharges);
            QCOMPARE(h.biaInterest, j.biaInterest);
        }
        QVERIFY(!held.last().hasVoucher);
        QCOMPARE(held.at(2).penalCharges.value(), 1.5);
        QVERIFY(held.at(2).collectionCharges.isNull());

        // Here the three real accounts are at the head of the list. No account is dropped from the
        // result, so entry k of the result belongs to entry k of the list and the loop below can
        // compare the first three by index.
        QList<ChoiceRow> accounts{{A, QStringLiteral("Alpha Traders")}, {B, QStringLiteral("Bravo Bank")},
            {C, QStringLiteral("Charlie")}};
        for (int i = 0; i < 30; ++i) {
            account(2000 + i, QStringLiteral("Filler %1").arg(i));
            accounts.append({2000 + i, QStringLiteral("Filler %1").arg(i)});
        }
        const QList<AccountLedger> all = BuildContinuousLedger(accounts, kFrom, kTo, false);
        QCOMPARE(all.size(), accounts.size());
        for (int k = 0; k < 3; ++k) {
            const Ledger one = BuildLedger(accounts.at(k).id, kFrom, kTo, ContinuousLedgerOptions());
            const Ledger& fromAll = all.at(k).ledger;
            QCOMPARE(fromAll.lines.size(), one.lines.size());
            for (qsizetype i = 0; i < one.lines.size(); ++i) {
                const LedgerLine& a = fromAll.lines.at(i);
                const LedgerLine& b = one.lines.at(i);
                QCOMPARE(QStringList({a.date, a.type, a.voucherId, a.name, a.debit, a.credit, a.balance, a.narration}),
                    QStringList({b.date, b.type, b.voucherId, b.name, b.debit, b.credit, b.balance, b.narration}));
            }
            QCOMPARE(fromAll.balanceText, one.balanceText);
        }
    }

    // The two roads of the reader, through the indexes and in stored order,
    // give the same ledgers: books stored out of date order, a voucher whose
    // lines are stored apart, a voucher with several other sides, lines of
    // one account tied on date, voucher and side, a busy account and a small
    // one, lines outside the period, a missing voucher row.
    void storedOrderEqualsIndexes_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("byDate"); // the busy account's vouchers stored by date, else latest first
        // Five variants with two stored orders make ten rows. The order of storing is what sets
        // the roads apart: one pass through the table meets the lines as they lie, while the
        // ledger has to come out sorted in either case.
        for (const bool byDate : {false, true}) {
            const char* order = byDate ? ", stored by date" : ", latest stored first";
            QTest::addRow("ledger window%s", order) << int(Window) << byDate;
            QTest::addRow("ledger of account%s", order) << int(OfAccount) << byDate;
            QTest::addRow("continuous%s", order) << int(Continuous) << byDate;
            QTest::addRow("first window%s", order) << int(FirstWindow) << byDate;
            QTest::addRow("first of account%s", order) << int(FirstOfAccount) << byDate;
        }
    }
    void storedOrderEqualsIndexes()
    {
        // Lines before and after the period, inside the books.
        testing::TempCompany::setBooks({QDate(2024, 1, 1), QDate(2025, 6, 30), {}});
        // The difference of -999.01 is the sum of three unbalanced vouchers: voucher 5 has
        // 3,690.40 against 4,690.40, or -1,000.00; voucher 8 has 170.99 against 171.00, or -0.01;
        // voucher 311 has 3,580.30 against 3,579.30, or +1.00. The Null amount of voucher 8 adds
        // nothing.
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAmount, 8),
            testing::voucherRow(booksaudit::Rule::LineAccount, 9),
            testing::voucherRow(booksaudit::Rule::LineBalance, 5),
            testing::voucherRow(booksaudit::Rule::LineBalance, 8),
            testing::voucherRow(booksaudit::Rule::LineBalance, 311),
            testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 280066.59 and credits 281065.60 differ by -999.01"))},
            QStringLiteral("odd stored lines read in stored order"));
        QFETCH(int, variant);
        QFETCH(bool, byDate);
        constexpr qint64 D = 1004;
        account(D, QStringLiteral("Delta Motors"));
        fixture::exec(QStringLiteral("UPDATE Account SET OpBal = 1234.10, DC = 'C' WHERE AccountID = ?"), {B});
        {
            // The transaction is confined to this block and committed at its end, so the readers
            // below begin with the finished books.
            db::Transaction t(db::CompanyDatabase);
            for (int k = 0; k < 200; ++k) {
                // Both orders store the same vouchers, 11 to 210. The date is 1 April 2024 plus v
                // days, so they run from 12 April to 28 October, one on each day and all inside
                // the period. The ids 5 to 10, 311 and 312 are left free for the special vouchers
                // below.
                const int v = byDate ? 11 + k : 210 - k;
                // The bytes are kept in a variable because constData points into them and the call
                // below still reads them.
                const QByteArray date = QDate(2024, 4, 1).addDays(v).toString(Qt::ISODate).toLatin1();
                // The remainders spread the cases without any chance in them: every third voucher
                // is a credit, odd ones are against B and even ones against D, every fourth is a
                // sale, a bill number is set for multiples of 5 and a cheque number for multiples
                // of 7. Voucher 35 has both numbers, voucher 11 neither.
                posting(v, date.constData(), A, v % 3 ? "D" : "C", 1234.10 + v, v % 2 ? B : D,
                    v % 4 ? QStringLiteral("Cash Receipt") : QStringLiteral("Sale"),
                    {{"VchNo", v}, {"LongNarration", QStringLiteral("line %1").arg(v % 3)},
                        {"PurchaseBillNo", v % 5 ? QVariant() : QVariant(QStringLiteral("PB-%1").arg(v))},
                        {"PurchaseBillDate", "2024-05-0" + QString::number(v % 7)},
                        {"DescriptionOfItems", "Bank " + QString::number(v % 2)},
                        {"ChequeNo", v % 7 ? QVariant() : QVariant(QStringLiteral("CQ-%1").arg(v))},
                        {"ChequeDate", "2024-06-0" + QString::number(v % 3)},
                        {"BankName", "City " + QString::number(v % 4)}});
            }
            // A voucher whose lines are stored apart, around other vouchers,
            // with several other sides: the first stored is the contra.
            fixture::voucher(5, QStringLiteral("Journal"), "2024-06-01", {{"LongNarration", "split"}});
            // The line of C is stored before A's own lines and B's credit after them, so both
            // debits of A must name Charlie. A search starting from A's line and going forward
            // would find B.
            line(5, "2024-06-01", C, "C", 2345.20);
            posting(6, "2024-06-01", A, "D", 3579.30, C);
            line(5, "2024-06-01", A, "D", 1000.00);
            posting(7, "2024-05-30", C, "D", 12.5, D);
            line(5, "2024-06-01", B, "C", 1345.20);
            line(5, "2024-06-01", A, "D", 2690.40);
            line(5, "2025-04-02", D, "C", 1000.00); // dated after the period
            // Lines of A tied on date, voucher and side: by type, then amount.
            fixture::voucher(8, QStringLiteral("Journal"), "2024-06-01");
            // Stored as 50.25, 20.75, 99.99 and Null, the order expected is Journal 99.99, then
            // Payment with Null, 20.75 and 50.25. The stored order is neither that one nor its
            // reverse, so a road that left ties as they lie would be noticed.
            line(8, "2024-06-01", A, "D", 50.25, QStringLiteral("Payment"));
            line(8, "2024-06-01", A, "D", 20.75, QStringLiteral("Payment"));
            line(8, "2024-06-01", A, "D", 99.99, QStringLiteral("Journal"));
            line(8, "2024-06-01", A, "D", QVariant(), QStringLiteral("Payment"));
            line(8, "2024-06-01", D, "C", 171.00, QStringLiteral("Payment"));
            // A voucher with lines of A on two dates, another voucher of A
            // between them.
            fixture::voucher(311, QStringLiteral("Journal"), "2024-06-02", {{"LongNarration", "two dates"}});
            // Voucher 312 of 10 June has to appear between the two lines of this voucher, dated 2
            // and 20 June. A reader that kept the lines of one voucher together would put it after
            // both.
            line(311, "2024-06-02", A, "D", 1234.10);
            line(311, "2024-06-02", D, "C", 3579.30);
            line(311, "2024-06-20", A, "D", 2345.20, QStringLiteral("Payment"));
            line(311, "2024-06-02", C, "D", 1.0);
            posting(312, "2024-06-10", A, "C", 4.0, C);
            // No voucher row; a line before the period.
            line(9, "2024-07-01", A, "C", 10.10);
            line(9, "2024-07-01", C, "D", 10.10);
            // Dated the day before the period, this posting is not listed; it reaches the ledgers
            // of A and B through their openings.
            posting(10, "2024-03-31", A, "D", 99.0, B);
            t.commit();
        }
        using Road = PostingReader::Road;
        const QList<ChoiceRow> accounts{{A, QStringLiteral("Alpha Traders")}, {B, QStringLiteral("Bravo Bank")},
            {C, QStringLiteral("Charlie")}, {D, QStringLiteral("Delta Motors")}};
        const LedgerOptions o = options(variant);
        for (const Contras contras : {Contras::AccountVouchers, Contras::AllVouchers}) {
            // Each reader serves the four accounts one after the other, so anything it keeps from
            // one account must not disturb the next. The two differ in the road alone.
            PostingReader byIndexes(contras, o.narration, Road::Indexes);
            PostingReader stored(contras, o.narration, Road::StoredOrder);
            for (const ChoiceRow& a : accounts) {
                // The opening is worked out once and handed to both builds, so a difference
                // between the two ledgers can come only from the reading of the postings.
                const Figure opening = GetAccountBalanceBefore(a.id, kFrom);
                const Ledger x = BuildLedger(opening, byIndexes, a.id, kFrom, kTo, o);
                const Ledger y = BuildLedger(opening, stored, a.id, kFrom, kTo, o);
                QCOMPARE(cells(y), cells(x));
                // A reader given the rule keeps only the narration cells of
                // the vouchers: the same as the cells made from their columns
                // (a reader without a rule, as the case statement reads).
                QCOMPARE(cells(y), cells(BuildLedger(a.id, kFrom, kTo, o)));
                // This reader has no narration rule, so it must bring the voucher's columns and
                // leave the text to the building of the ledger. It always takes the indexes, which
                // gives one fixed measure for both kinds of contra.
                PostingReader columns(Contras::AccountVouchers, std::nullopt, Road::Indexes);
                QCOMPARE(cells(y), cells(BuildLedger(opening, columns, a.id, kFrom, kTo, o)));
                // A reader that looks for no contra (the case statement's)
                // gives the same lines on either road, the contra left empty.
                QList<QStringList> noContra = cells(y);
                for (QStringList& line : noContra)
                    if (!line.at(2).isEmpty())
                        line[3].clear();
                // Totals and balances need no second check here: the balance cells, compared line
                // by line, already contain the running figure.
                for (const Road road : {Road::Indexes, Road::StoredOrder}) {
                    PostingReader none(Contras::None, std::nullopt, road);
                    QCOMPARE(cells(BuildLedger(opening, none, a.id, kFrom, kTo, o)), noContra);
                }
                QCOMPARE(y.balanceText, x.balanceText);
                QCOMPARE(y.totalDrText, x.totalDrText);
                QCOMPARE(y.totalCrText, x.totalCrText);
            }
        }

        // What both show: the split voucher's contra is its first stored
        // other-side line; the tied lines by type, then amount (Null first).
        const Ledger l = BuildLedger(A, kFrom, kTo, o);
        // The comparisons above would also pass if both roads were wrong in the same way, so the
        // difficult vouchers are checked against texts written out by hand.
        QStringList five;
        QStringList eight;
        QStringList twoDates;
        for (const LedgerLine& x : l.lines) {
            if (x.voucherId == QLatin1String("5"))
                five << x.name + QLatin1Char('/') + x.debit;
            if (x.voucherId == QLatin1String("8"))
                eight << x.type + QLatin1Char('/') + x.debit;
            if (x.voucherId == QLatin1String("311"))
                twoDates << x.date + QLatin1Char('/') + x.name + QLatin1Char('/') + x.debit;
        }
        // The lists stand in parentheses because a macro would otherwise take the commas between
        // the braces as separators of its own arguments.
        QCOMPARE(five, (QStringList{"Charlie/1,000.00", "Charlie/2,690.40"}));
        QCOMPARE(eight, (QStringList{"Journal/99.99", "Payment/", "Payment/20.75", "Payment/50.25"}));
        QCOMPARE(twoDates, (QStringList{"02-06-2024/Delta Motors/1,234.10", "20-06-2024/Delta Motors/2,345.20"}));
        // The postings of A in the period: 200 from the loop, 2 of voucher 5, 1 of voucher 6, 4 of
        // voucher 8, 2 of voucher 311, and 1 each of 312 and 9. Voucher 7 does not touch A and
        // voucher 10 lies before the period.
        QCOMPARE(l.lines.size(), (boxStyle(variant) ? 0 : 1) + 200 + 2 + 1 + 4 + 2 + 1 + 1);
    }

    // Values stored with another kind than their column's (a fraction or a
    // text for a voucher or account id, a blob for a side, name or date, a
    // text amount, a Null type): the pass in stored order reads them as the
    // indexes road does, for the ledgers of one account and of many.
    void storedOrderReadsOddValues_data()
    {
        // Each row is the list of values for an INSERT, in the order of columns named here. They
        // are SQL text and not bound values, because the kind in which a value is stored is the
        // very thing under test.
        QTest::addColumn<QString>("lines"); // VoucherID, Date, TranType, AccountID, AccountName, DC, Amount
        // No voucher has the id 7.5. Cut to a whole number it would become 7, so the two lines
        // must keep together under the fraction they were stored with.
        QTest::newRow("voucher id a fraction") << u"(7.5, '2024-05-02', 'Journal', 1001, 'Alpha Traders', 'D', 5), "
                                                  "(7.5, '2024-05-02', 'Journal', 1002, 'Bravo Bank', 'C', 5)"_s;
        QTest::newRow("voucher id a text") << u"('V7', '2024-05-02', 'Journal', 1001, 'Alpha Traders', 'D', 5), "
                                              "('V7', '2024-05-02', 'Journal', 1003, 'Charlie', 'C', 5)"_s;
        // 1002.5 cut to a whole number would be the id of B and would bring a credit of 3 into B's
        // ledger. The text B is no account's id either. A's credit of 4 in voucher 2 is an
        // ordinary line beside them.
        QTest::newRow("account id a fraction or a text")
            << u"(1, '2024-05-01', 'Journal', 1002.5, 'Half', 'C', 3), "
               "(1, '2024-05-01', 'Journal', 'B', 'Texty', 'C', 2), "
               "(2, '2024-05-03', 'Journal', 1001, 'Alpha Traders', 'C', 4), "
               "(2, '2024-05-03', 'Journal', 'B', 'Texty', 'D', 4)"_s;
        QTest::newRow("side a blob, a word or Null")
            << u"(3, '2024-05-04', 'Journal', 1001, 'Alpha Traders', x'44', 7), "
               "(3, '2024-05-04', 'Journal', 1003, 'Charlie', x'43', 7), "
               "(1, '2024-05-01', 'Journal', 1003, 'Charlie', 'Dr', 1), "
               "(1, '2024-05-01', 'Journal', 1003, 'Charlie', NULL, 1)"_s;
        // The amounts are a word and a text that begins with a number. The test does not say what
        // they are worth; it demands that both roads and the opening arrive at the same figures.
        QTest::newRow("amount a text") << u"(1, '2024-05-01', 'Journal', 1001, 'Alpha Traders', 'D', 'abc'), "
                                          "(1, '2024-05-01', 'Journal', 1003, 'Charlie', 'C', '12.5x')"_s;
        QTest::newRow("name a blob or a number") << u"(1, '2024-05-01', 'Journal', 1003, x'436861726c6965', 'C', 2), "
                                                    "(2, '2024-05-03', 'Journal', 1001, 'Alpha Traders', 'D', 4), "
                                                    "(2, '2024-05-03', 'Journal', 1003, 12, 'C', 4)"_s;
        QTest::newRow("type Null, date a blob") << u"(1, '2024-05-01', NULL, 1001, 'Alpha Traders', 'D', 6), "
                                                   "(1, x'323032342d30352d3031', 'Journal', 1003, 'Charlie', 'C', 6)"_s;
    }
    void storedOrderReadsOddValues()
    {
        // One list serves all seven rows, so it names what any of them breaks. The two vouchers
        // posted below give 3,579.30 on each side. The row of odd account ids adds 4 to the debits
        // and 9 to the credits, hence -5.00; the row of odd names adds 4 and 6, hence -2.00.
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAccount, 8),
            testing::accountRow(booksaudit::Rule::LineAccount, 1001),
            testing::accountRow(booksaudit::Rule::LineAccount, 1003),
            testing::voucherRow(booksaudit::Rule::LineName, 1),
            testing::voucherRow(booksaudit::Rule::LineAccount, 1),
            testing::voucherRow(booksaudit::Rule::LineAccount, 2),
            testing::voucherRow(booksaudit::Rule::LineBalance, 1),
            testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 3583.30 and credits 3588.30 differ by -5.00")),
            testing::voucherRow(booksaudit::Rule::LineAccount, 3),
            testing::voucherRow(booksaudit::Rule::LineAmount, 3),
            testing::voucherRow(booksaudit::Rule::LineAmount, 1),
            testing::voucherRow(booksaudit::Rule::LineName, 2),
            testing::textRow(booksaudit::Rule::TrialBalance, QStringLiteral("the lines' debits 3583.30 and credits 3585.30 differ by -2.00")),
            testing::voucherRow(booksaudit::Rule::Date, 1)},
            QStringLiteral("odd stored values the reader must take"));
        QFETCH(QString, lines);
        // Several rows add their lines to vouchers 1 and 2, so odd lines and ordinary ones share a
        // voucher and can compete to be the contra. Others use vouchers without a row in Voucher.
        posting(1, "2024-05-01", A, "D", 1234.10, B, QStringLiteral("Sale"), {{"VchNo", 11}});
        posting(2, "2024-05-03", A, "C", 2345.20, C, QStringLiteral("Purchase"),
            {{"PurchaseBillNo", "PB-2"}, {"PurchaseBillDate", "2024-05-02"}, {"LongNarration", "bought"}});
        fixture::exec(u"INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) VALUES "_s
            + lines);
        using Road = PostingReader::Road;
        const LedgerOptions o = ContinuousLedgerOptions();
        for (const Contras contras : {Contras::AccountVouchers, Contras::AllVouchers}) {
            PostingReader byIndexes(contras, o.narration, Road::Indexes);
            PostingReader stored(contras, o.narration, Road::StoredOrder);
            for (const qint64 a : {A, B, C}) {
                // The opening is the same for both readers, as in storedOrderEqualsIndexes, so it
                // cannot hide or cause a difference.
                const Figure opening = GetAccountBalanceBefore(a, kFrom);
                const Ledger x = BuildLedger(opening, byIndexes, a, kFrom, kTo, o);
                const Ledger y = BuildLedger(opening, stored, a, kFrom, kTo, o);
                QCOMPARE(cells(y), cells(x));
                QCOMPARE(y.balanceText, x.balanceText);
            }
        }
        // The continuous ledger of many accounts, built while the vouchers
        // are read and given their narrations after, shows the same; so do
        // the accounts without a line.
        QList<ChoiceRow> many{{A, u"Alpha Traders"_s}, {B, u"Bravo Bank"_s}, {C, u"Charlie"_s}};
        for (int i = 0; i < 30; ++i) {
            account(2000 + i, u"Filler %1"_s.arg(i));
            many.append({2000 + i, u"Filler %1"_s.arg(i)});
        }
        // The list of 33 accounts leads the builder to read them together. Each ledger is then
        // compared with one built from the indexes for that account alone, fillers included.
        const QList<AccountLedger> all = BuildContinuousLedger(many, kFrom, kTo, false);
        QCOMPARE(all.size(), many.size());
        PostingReader byIndexes(Contras::AccountVouchers, o.narration, Road::Indexes);
        for (const AccountLedger& a : all) {
            const Ledger x = BuildLedger(GetAccountBalanceBefore(a.accountId, kFrom), byIndexes, a.accountId, kFrom, kTo, o);
            QCOMPARE(cells(a.ledger), cells(x));
            QCOMPARE(a.ledger.balanceText, x.balanceText);
        }
    }

    // The pass in stored order read in ranges of rowids over several
    // connections of one moment: the ledgers are those of one pass, whatever
    // falls at the seams (a voucher's lines on both sides of one, a name, a
    // date, a type or a text account id first read after one, an earlier date
    // after a later, the first and last day, lines outside the period, an
    // account without lines, a carried balance), with the rowids dense or with
    // gaps.
    void storedOrderOverLanes_data()
    {
        QTest::addColumn<int>("lanes"); // one reads the vouchers meanwhile
        QTest::addColumn<bool>("gaps");
        // One of the lanes is busy with the vouchers, so two lanes leave a single range of lines
        // and five leave four. The books are small, so with more lanes the seams fall between
        // different vouchers.
        for (const int lanes : {2, 3, 4, 5})
            for (const bool gaps : {false, true})
                QTest::addRow("%d lanes%s", lanes, gaps ? ", rowids with gaps" : "") << lanes << gaps;
    }
    void storedOrderOverLanes()
    {
        // Lines before and after the period, inside the books.
        testing::TempCompany::setBooks({QDate(2024, 1, 1), QDate(2025, 6, 30), {}});
        // Voucher 41 has a line whose account id is a text, voucher 3 a debit of Null and voucher
        // 43 the sides Dr and Cr in place of D and C.
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAccount, 41),
            testing::voucherRow(booksaudit::Rule::LineAmount, 3), testing::voucherRow(booksaudit::Rule::LineAmount, 43)},
            QStringLiteral("a line of an account id stored as text, a Null amount, sides stored as words"));
        QFETCH(int, lanes);
        QFETCH(bool, gaps);
        constexpr qint64 D = 1004; // no line at all
        account(D, QStringLiteral("Delta Motors"), 16, 1234.10);
        fixture::exec(QStringLiteral("UPDATE Account SET OpBal = 2345.20, DC = 'C' WHERE AccountID = ?"), {B});
        {
            db::Transaction t(db::CompanyDatabase);
            posting(1, "2024-04-01", A, "D", 1234.10, B, QStringLiteral("Sale"), {{"LongNarration", "first day"}});
            posting(2, "2024-03-31", A, "C", 10.00, C); // before the period
            // A voucher of sides stored as words, its lines the second and
            // the last stored.
            fixture::voucher(43, QStringLiteral("Journal"), "2024-10-01");
            // A side stored as a word is neither D nor C. The lines of this voucher therefore
            // appear with debit and credit both empty, as the expected texts at the end of the
            // test show.
            line(43, "2024-10-01", C, "Dr", 4.00);
            // A voucher whose lines lie apart, other vouchers between them.
            fixture::voucher(3, QStringLiteral("Journal"), "2024-09-01", {{"LongNarration", "apart"}});
            // The lines of voucher 3 balance at 2,345.20 = 1,234.10 + 1,111.10 and lie on both
            // sides of other vouchers. Its credits to C and B come after the ten postings, so a
            // range holding A's debit may not hold the line that names it.
            line(3, "2024-09-01", A, "D", 2345.20);
            // Odd vouchers credit A and even ones credit C, each against B. A gets five of the
            // ten: 11, 13, 15, 17 and 19.
            for (int v = 10; v < 20; ++v)
                posting(v, "2024-08-01", v % 2 ? A : C, "C", 3579.30 + v, B, QStringLiteral("Payment"),
                    {{"LongNarration", QStringLiteral("middle %1").arg(v)}});
            line(3, "2024-09-01", C, "C", 1234.10);
            // The date goes back from August to May in the middle of the table. Merging the ranges
            // in the order they were read would leave this line after the later ones.
            posting(20, "2024-05-01", A, "D", 5.55, C); // an earlier date after later ones
            line(3, "2024-09-01", B, "C", 1111.10);
            // The account is created after most of the lines are stored, and its name and the type
            // Contra Late occur first near the end of the table. Whatever number a range gives to
            // a name or a type must still mean the same text once the ranges are joined.
            account(1005, QStringLiteral("Echo Late"));
            posting(30, "2024-06-01", 1005, "D", 7.25, A, QStringLiteral("Contra Late"),
                {{"LongNarration", "a name and a type read late"}});
            posting(31, "2025-03-31", A, "C", 99.99, C, QStringLiteral("Sale"), {{"LongNarration", "last day"}});
            posting(32, "2025-04-01", A, "D", 1.00, B); // after the period
            fixture::voucher(41, QStringLiteral("Journal"), "2024-07-01");
            fixture::exec(u"INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) VALUES "
                          "(41, '2024-07-01', 'Journal', 'B', 'Texty', 'D', 3), "
                          "(41, '2024-07-01', 'Journal', 1001, 'Alpha Traders', 'C', 3)"_s);
            line(3, "2024-09-01", A, "D", QVariant());
            line(43, "2024-10-01", A, "Cr", 4.00);
            // The lines of four vouchers in the middle go, and their rowids with them, so ranges
            // of equal width no longer hold equal numbers of lines. A loses vouchers 13 and 15.
            if (gaps)
                fixture::exec(QStringLiteral("DELETE FROM Tran WHERE VoucherID BETWEEN 12 AND 15"));
            t.commit();
        }
        const LedgerOptions o = ContinuousLedgerOptions();
        // The lanes are opened after the commit, because another connection cannot see lines that
        // are not committed yet. The order of declaration counts as well: C++ destroys in reverse,
        // so the lanes go before the moment they read at.
        std::optional<db::ReadTransaction> moment;
        std::vector<std::unique_ptr<db::Lane>> open;
        QVERIFY(db::openLanes(db::CompanyDatabase, lanes, moment, open));
        using Road = PostingReader::Road;
        PostingReader overLanes(Contras::AllVouchers, o.narration, Road::StoredOrder);
        // The reader is handed the address of the lanes, not a copy. They are declared before it
        // and so are still there when it is destroyed.
        overLanes.readOver(&open);
        // The same contras, rule and road as the other reader, with no lanes: the ranges are the
        // only difference between the two.
        PostingReader alone(Contras::AllVouchers, o.narration, Road::StoredOrder);
        for (const qint64 a : {A, B, C, D, qint64(1005)}) {
            const Figure opening = GetAccountBalanceBefore(a, kFrom);
            const Ledger x = BuildLedger(opening, alone, a, kFrom, kTo, o);
            const Ledger y = BuildLedger(opening, overLanes, a, kFrom, kTo, o);
            QCOMPARE(cells(y), cells(x));
            QCOMPARE(y.totalDrText, x.totalDrText);
            QCOMPARE(y.totalCrText, x.totalCrText);
            QCOMPARE(y.balanceText, x.balanceText);
        }
        // What both show: the voucher apart has its first stored other side
        // as contra; the late name is that of its own account.
        const Ledger l = BuildLedger(GetAccountBalanceBefore(A, kFrom), overLanes, A, kFrom, kTo, o);
        QStringList apart;
        for (const LedgerLine& x : l.lines)
            if (x.voucherId == QLatin1String("3") || x.voucherId == QLatin1String("30")
                || x.voucherId == QLatin1String("43"))
                apart << x.name + QLatin1Char('/') + x.debit + QLatin1Char('/') + x.credit;
        // In order of date: voucher 30 in June, the two debits of voucher 3 in September with the
        // Null one first, and voucher 43 in October. The contra of voucher 43 is found although
        // its sides are words.
        QCOMPARE(apart, (QStringList{"Echo Late//7.25", "Charlie//", "Charlie/2,345.20/", "Charlie//"}));
        // The opening, voucher 1, A's postings of the ten in the middle (five, or three with
        // gaps), two lines of voucher 3, and one each of vouchers 20, 30, 31, 41 and 43. Vouchers
        // 2 and 32 lie just outside the period.
        QCOMPARE(l.lines.size(), 1 + 1 + (gaps ? 3 : 5) + 2 + 1 + 1 + 1 + 1 + 1);
    }

    // A bill number stored any way (Null, an empty text, blanks, a number, a
    // blob): the ledgers of many accounts, which read the bill columns apart
    // from the rest of the voucher, show what the voucher's own columns make,
    // under every narration rule.
    void billNumberStoredAnyWay_data()
    {
        // The value goes into the UPDATE as it stands. A bound text would turn 0 into '0' and a
        // blob into its letters, and the rows would no longer differ in kind.
        QTest::addColumn<QString>("billNo"); // an SQL value
        QTest::newRow("Null") << u"NULL"_s;
        QTest::newRow("empty") << u"''"_s;
        QTest::newRow("blanks") << u"'  '"_s;
        QTest::newRow("text") << u"'PB-7'"_s;
        QTest::newRow("zero") << u"0"_s;
        QTest::newRow("fraction") << u"12.5"_s;
        QTest::newRow("empty blob") << u"x''"_s;
        QTest::newRow("blob") << u"x'5042'"_s;
    }
    void billNumberStoredAnyWay()
    {
        QFETCH(QString, billNo);
        posting(1, "2024-05-01", A, "D", 1234.10, B, QStringLiteral("Purchase"),
            {{"LongNarration", "bought"}, {"PurchaseBillDate", "2024-04-30"}, {"DescriptionOfItems", "State Bank"}});
        posting(2, "2024-05-02", A, "C", 2345.20, C, QStringLiteral("Sale"), {{"VchNo", 12}});
        posting(3, "2024-05-03", A, "D", 3579.30, B, QStringLiteral("Journal"), {{"PurchaseBillNo", "PB-3"}});
        // Vouchers 1 and 2, a purchase and a sale, get the odd value. Voucher 3 keeps its ordinary
        // number, so each build has both sorts side by side.
        fixture::exec(u"UPDATE Voucher SET PurchaseBillNo = "_s + billNo + u" WHERE VoucherID IN (1, 2)"_s);
        for (const int variant :
            {int(Window), int(OfAccount), int(Continuous), int(FirstWindow), int(FirstOfAccount)}) {
            const LedgerOptions o = options(variant);
            PostingReader many(Contras::AllVouchers, o.narration);
            // The measure for the other reader: with no rule given it reads the voucher's own
            // columns, through the indexes, and the narration is made from them. No fixed text is
            // expected, as the two need only agree.
            PostingReader columns(Contras::AccountVouchers, std::nullopt, PostingReader::Road::Indexes);
            for (const qint64 a : {A, B, C}) {
                const Figure opening = GetAccountBalanceBefore(a, kFrom);
                QCOMPARE(cells(BuildLedger(opening, many, a, kFrom, kTo, o)),
                    cells(BuildLedger(opening, columns, a, kFrom, kTo, o)));
            }
        }
    }

    // A Null amount: empty cell, the balance and the totals after it empty.
    void nullAmount()
    {
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::LineAmount, 2)},
            QStringLiteral("a line of Null amount"));
        posting(1, "2024-05-01", A, "D", 10.0, B);
        posting(2, "2024-05-02", A, "C", QVariant(), B);
        posting(3, "2024-05-03", A, "D", 3.0, B);
        const Ledger l = BuildLedger(A, kFrom, kTo, LedgerWindowOptions());
        QCOMPARE(l.lines.size(), 4);
        QCOMPARE(l.lines.at(1).balance, QStringLiteral("10.00 Dr."));
        QVERIFY(l.lines.at(2).credit.isEmpty());
        QVERIFY(l.lines.at(2).balance.isEmpty());
        QCOMPARE(l.lines.at(3).debit, QStringLiteral("3.00"));
        QVERIFY(l.lines.at(3).balance.isEmpty());
        // Only the credit total is lost, since the Null stands on the credit side. The debits
        // still add up to 10 + 3 = 13. The balance depends on both sides and stays empty from
        // voucher 2 to the end, though voucher 3 has a good amount.
        QCOMPARE(l.totalDrText, QStringLiteral("13.00"));
        QVERIFY(l.totalCrText.isEmpty());
        QVERIFY(l.balanceText.isEmpty());
    }

    // An opening that could not be read counts as 0 (its box has been shown).
    void missingAccountOpening()
    {
        // The account does not exist, so there is neither an opening nor a posting. The build
        // still returns a complete ledger with its opening line, and the caller need not treat
        // this case apart.
        const Ledger l = BuildLedger(4242, kFrom, kTo, LedgerWindowOptions());
        QCOMPARE(l.lines.size(), 1);
        QCOMPARE(l.lines.first().debit, QStringLiteral("0.00"));
        QCOMPARE(l.balanceText, QStringLiteral("0.00 Dr."));
    }

    void continuousNumbers()
    {
        fixture::exec(QStringLiteral("UPDATE Account SET OpBal = 250.50, DC = 'C' WHERE AccountID = ?"), {A});
        posting(1, "2024-05-01", A, "D", 100.0, B);
        const Ledger l = BuildLedger(A, kFrom, kTo, ContinuousLedgerOptions());
        QCOMPARE(l.lines.size(), 2);
        // A credit opening stands in the credit cell of its line and counts in the credit total.
        // The debit of 100 then takes the balance from 250.50 Cr. to 150.50 Cr.
        QCOMPARE(l.lines.at(0).credit, QStringLiteral("250.50"));
        QCOMPARE(l.lines.at(0).balance, QStringLiteral("250.50 Cr."));
        QCOMPARE(l.lines.at(1).debit, QStringLiteral("100.00"));
        QCOMPARE(l.lines.at(1).balance, QStringLiteral("150.50 Cr."));
        QCOMPARE(l.totalDrText, QStringLiteral("100.00"));
        QCOMPARE(l.totalCrText, QStringLiteral("250.50"));
        QCOMPARE(l.balanceText, QStringLiteral("150.50 Cr."));
    }

    // A year's continuous ledger is a million lines: each line is a compact
    // record and its texts (dates, types, names, narrations) are held once.
    void continuousLedgerHeldCompactly()
    {
#if !defined(__GLIBC__)
        // QSKIP returns from the test and reports it as skipped. The measurement needs mallinfo2,
        // which belongs to the GNU C library, so the rest is compiled only there.
        QSKIP("needs the C library's heap figures");
#else
        {
            db::Transaction t(db::CompanyDatabase);
            for (int v = 10; v < 3010; ++v) {
                const char* date = v % 2 ? "2024-05-02" : "2024-06-11";
                fixture::voucher(v, QStringLiteral("Sale"), date,
                    {{"VchNo", v}, {"LongNarration", QStringLiteral("Instalment %1 received").arg(v % 24)}});
                // The amounts balance in each voucher: 700.10 + v and 300.20 against 1,000.30 + v.
                // With only 24 different narrations and two dates among 3,000 vouchers, most texts
                // repeat, while the amounts of A and C differ from voucher to voucher.
                line(v, date, A, "D", 700.10 + v, QStringLiteral("Sale"));
                line(v, date, B, "D", 300.20, QStringLiteral("Sale"));
                line(v, date, C, "C", 1000.30 + v, QStringLiteral("Sale"));
            }
            t.commit();
        }
        const QList<ChoiceRow> accounts{{A, "Alpha Traders"}, {B, "Bravo Bank"}, {C, "Charlie"}};
        const auto count = [](const QList<AccountLedger>& built) {
            qsizetype n = 0;
            for (const AccountLedger& a : built)
                n += a.ledger.lines.size();
            return n;
        };
        // This first build is thrown away. It takes whatever memory a build leaves behind for
        // good, so that the figure read next does not charge it to the ledgers. Its count is 3,000
        // vouchers with three lines each and three opening lines, 9,003.
        const qsizetype lines = count(BuildContinuousLedger(accounts, kFrom, kTo, false));
        QCOMPARE(lines, 9003);
        const size_t before = mallinfo2().uordblks;
        // The ledgers have to stay alive until the second figure has been read; released before
        // that, they would seem to weigh nothing.
        const QList<AccountLedger> built = BuildContinuousLedger(accounts, kFrom, kTo, false);
        const size_t after = mallinfo2().uordblks;
        QCOMPARE(count(built), lines);
        const double perLine = double(after - before) / double(lines);
        qInfo("%.0f bytes a line", perLine);
        // The limit includes everything that stays allocated between the two figures, shared texts
        // among it, divided over the lines. A line that held its eight texts as strings of its own
        // would go well past it.
        QVERIFY2(perLine < 100, qPrintable(QStringLiteral("%1 bytes a line").arg(perLine)));
        // The texts are made as they are asked for.
        const LedgerLine l = built.at(0).ledger.lines.at(2);
        QCOMPARE(QStringList({l.date, l.type, l.voucherId, l.name, l.debit, l.credit, l.balance, l.narration}),
            QStringList({"02-05-2024", "Sale", "13", "Charlie", "713.10", "", "1,424.20 Dr.", "Bill No. 13"}));
#endif
    }

    // The ledgers of many accounts built together hold a voucher's narration
    // once, however many of them show it.
    void ledgersBuiltTogetherHoldANarrationOnce()
    {
#if !defined(__GLIBC__)
        QSKIP("needs the C library's heap figures");
#else
        // A long narration, 500 characters (1,000 bytes).
        const auto narration = [](int v) {
            // The number is padded to four places, so vouchers 10 and 1009 get narrations of equal
            // length. Each voucher's text is different, so only the lines of one voucher can share
            // it.
            return QStringLiteral("Transfer %1 between the four accounts of the branch. ").arg(v, 4).repeated(10);
        };
        constexpr qint64 D = 1004;
        account(D, QStringLiteral("Delta Motors"));
        QList<ChoiceRow> accounts{{A, "Alpha Traders"}, {B, "Bravo Bank"}, {C, "Charlie"}, {D, "Delta Motors"}};
        // The fillers bring the list to 34 accounts, enough to be built together. Each adds its
        // opening line to the count below but no posting.
        for (int i = 0; i < 30; ++i) {
            account(2000 + i, QStringLiteral("Filler %1").arg(i));
            accounts.append({2000 + i, QStringLiteral("Filler %1").arg(i)});
        }
        {
            db::Transaction t(db::CompanyDatabase);
            for (int v = 10; v < 1010; ++v) {
                const char* date = v % 2 ? "2024-05-02" : "2024-06-11";
                fixture::voucher(v, QStringLiteral("Journal"), date,
                    {{"LongNarration", narration(v)}});
                line(v, date, A, "D", 700.10 + v);
                line(v, date, B, "D", 300.20);
                line(v, date, C, "C", 700.10 + v);
                line(v, date, D, "C", 300.20);
            }
            t.commit();
        }
        BuildContinuousLedger(accounts, kFrom, kTo, false); // what a first build leaves
        // The heap in use, large blocks (given by the system apart) included.
        const auto held = [] {
            // uordblks counts what is in use in the ordinary heap and hblkhd the blocks mapped
            // separately from the system. Large tables of lines or texts can land in the second,
            // and without it their weight would be missed.
            const struct mallinfo2 m = mallinfo2();
            return m.uordblks + m.hblkhd;
        };
        const size_t before = held();
        const QList<AccountLedger> built = BuildContinuousLedger(accounts, kFrom, kTo, false);
        const size_t after = held();
        qsizetype lines = 0;
        for (const AccountLedger& a : built)
            lines += a.ledger.lines.size();
        // 1,000 vouchers with four lines each, and one opening line for each account.
        QCOMPARE(lines, 4000 + accounts.size());
        // Held for each line, the narration alone would take 1,000 bytes.
        const double perLine = double(after - before) / double(lines);
        qInfo("%.0f bytes a line", perLine);
        // Four lines share a narration, so its share is about a quarter of its size for each line.
        // The limit lies between that and the full size, so copies held by each account would be
        // caught.
        QVERIFY2(perLine < 500, qPrintable(QStringLiteral("%1 bytes a line").arg(perLine)));
        // Each voucher has one line in each of the four accounts, so index 2 is voucher 13 in all
        // of them. Reading the full text back shows that sharing has neither shortened it nor
        // mixed it up with another voucher's.
        for (int k = 0; k < 4; ++k) {
            const LedgerLines& l = built.at(k).ledger.lines;
            QCOMPARE(l.voucherKey(2), qint64(13));
            QCOMPARE(l.cell(2, LedgerLines::Narration), narration(13));
        }
#endif
    }

    void firstVersionOpening_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("first window") << int(FirstWindow);
        QTest::newRow("first of account") << int(FirstOfAccount);
    }
    void firstVersionOpening()
    {
        QFETCH(int, variant);
        fixture::exec(QStringLiteral("UPDATE Account SET OpBal = 1234.5, DC = 'D' WHERE AccountID = ?"), {A});
        const Ledger l = BuildLedger(A, kFrom, kTo, options(variant));
        // The opening is not a line in these versions, but it does count in the total of its own
        // side and in the closing balance.
        QVERIFY(l.lines.isEmpty());
        QCOMPARE(l.openingText, QStringLiteral("1234.5"));
        QCOMPARE(l.openingSide, QStringLiteral("Dr."));
        QCOMPARE(l.totalDrText, QStringLiteral("1,234.50"));
        QCOMPARE(l.totalCrText, QStringLiteral("0.00"));
        QCOMPARE(l.balanceText, QStringLiteral("1,234.50 Dr."));

        // A credit opening is preset into the credit total.
        fixture::exec(QStringLiteral("UPDATE Account SET OpBal = 80, DC = 'C' WHERE AccountID = ?"), {A});
        posting(1, "2024-05-01", A, "D", 100.0, B);
        const Ledger c = BuildLedger(A, kFrom, kTo, options(variant));
        QCOMPARE(c.openingSide, QStringLiteral("Cr."));
        // The opening of 80 Cr. replaces the earlier one, and the debit of 100 turns the balance
        // to 20.00 Dr. The running balance must start from the opening even though no line shows
        // it.
        QCOMPARE(c.lines.first().balance, QStringLiteral("20.00 Dr."));
        QCOMPARE(c.totalCrText, QStringLiteral("80.00"));
    }

    // Lines of one date by voucher id; the period includes both ends.
    void orderAndPeriod()
    {
        // A line after the period, inside the books.
        testing::TempCompany::setBooks({kFrom, QDate(2025, 6, 30), {}});
        // The vouchers are stored in neither date nor id order. Expected are the opening with its
        // empty id, voucher 4 on the first day, 3 before 9 on 1 May, then 1, and 5 on the last
        // day. Voucher 6, one day later, is left out.
        posting(9, "2024-05-01", A, "D", 9.0, B);
        posting(3, "2024-05-01", A, "D", 3.0, B);
        posting(1, "2024-05-02", A, "D", 1.0, B);
        posting(4, "2024-04-01", A, "D", 4.0, B);
        posting(5, "2025-03-31", A, "D", 5.0, B);
        posting(6, "2025-04-01", A, "D", 6.0, B);
        const Ledger l = BuildLedger(A, kFrom, kTo, LedgerWindowOptions());
        QStringList ids;
        for (const LedgerLine& x : l.lines)
            ids << x.voucherId;
        QCOMPARE(ids, (QStringList{"", "4", "3", "9", "1", "5"}));
    }

    void caseLookup_data()
    {
        QTest::addColumn<QString>("typed");
        // An account of 0 stands for no party found; no account in these tests has that id.
        QTest::addColumn<qint64>("account");
        QTest::newRow("found") << "C-12" << qint64(C);
        // The apostrophe is part of the case number. A lookup that pasted the typed text between
        // quotes in its SQL would break on it or find nothing.
        QTest::newRow("quote") << "O'12" << qint64(A);
        QTest::newRow("unknown") << "C-99" << qint64(0);
        QTest::newRow("not a case") << "R-1" << qint64(0);
    }
    void caseLookup()
    {
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::MasterNamed, 51),
            testing::voucherRow(booksaudit::Rule::MasterNamed, 52),
            testing::voucherRow(booksaudit::Rule::HireChargesBasis, 50),
            testing::voucherRow(booksaudit::Rule::HireChargesBasis, 51)},
            QStringLiteral("the case rows carry only what the lookup reads, one with an empty party name"));
        QFETCH(QString, typed);
        // In this function the name hides the helper account, so an account cannot be added here
        // by its short name.
        QFETCH(qint64, account);
        fixture::voucher(50, QStringLiteral("New Case"), "2024-05-01",
            {{"CaseNo", "C-12"}, {"AccountID", C}, {"AccountName", "Charlie"}});
        // The party name is empty, yet the case has to be found: what counts is the account id of
        // the voucher. Old cases are searched as well as new ones.
        fixture::voucher(51, QStringLiteral("Old Case"), "2024-05-01",
            {{"CaseNo", "O'12"}, {"AccountID", A}, {"AccountName", ""}});
        // A receipt may carry a case number too, but it is not the case itself. Finding R-1 would
        // return the account of whatever was posted there.
        fixture::voucher(52, QStringLiteral("Installment Receipt"), "2024-05-01",
            {{"CaseNo", "R-1"}, {"AccountID", B}});
        const auto party = FindCaseParty(typed);
        QCOMPARE(party.has_value(), account != 0);
        if (party)
            QCOMPARE(party->accountId, account);
    }

    // A ticked group brings in its own accounts only, each once; an account
    // three groups deep comes in through its own group.
    void accountsOfGroups()
    {
        fixture::group(901, 16, QStringLiteral("Level One"));
        fixture::group(902, 901, QStringLiteral("Level Two"));
        fixture::group(903, 902, QStringLiteral("Level Three"));
        account(1010, QStringLiteral("Deep"), 903);
        account(1011, QStringLiteral("Upper"), 901);
        // Group 903 is ticked twice and 902 has no account of its own, so two rows are expected
        // from four entries. Upper comes before Deep, which is neither the order of names nor that
        // of account ids: the rows follow their groups, 901 before 903.
        const QList<ChoiceRow> rows = AccountsOfGroups({901, 903, 902, 903});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).id, qint64(1011));
        QCOMPARE(rows.at(1).id, qint64(1010));

        const QList<ChoiceRow> groups = ChoiceRows(ChoiceKind::Groups);
        int seen = 0;
        // The comparison counts as 0 or 1. The list must offer the deepest group, and offer it
        // once, not once for each level above it.
        for (const ChoiceRow& g : groups)
            seen += g.id == 903;
        QCOMPARE(seen, 1);
    }

    void zeroAccountsSkipped()
    {
        // Each account stands for one case: A has neither opening nor posting, C has only a
        // posting, and B has an opening and is the other side of C's posting.
        fixture::exec(QStringLiteral("UPDATE Account SET OpBal = 5, DC = 'D' WHERE AccountID = ?"), {B});
        posting(1, "2024-05-01", C, "D", 7.0, B);
        QVERIFY(HasNoBalanceNorEntries(A, kFrom, kTo));
        QVERIFY(!HasNoBalanceNorEntries(B, kFrom, kTo));
        QVERIFY(!HasNoBalanceNorEntries(C, kFrom, kTo));
        const QList<ChoiceRow> accounts{{A, "Alpha Traders"}, {B, "Bravo Bank"}, {C, "Charlie"}};
        // The last argument leaves out accounts with neither a balance nor entries. A goes, and
        // the others move up while keeping their order, so an index into the result no longer
        // matches the index in the list given.
        const auto built = BuildContinuousLedger(accounts, kFrom, kTo, true);
        QCOMPARE(built.size(), 2);
        QCOMPARE(built.at(0).accountId, B);
        QCOMPARE(BuildContinuousLedger(accounts, kFrom, kTo, false).size(), 3);
    }

    // April to March: months in date order, each balance the month-end's,
    // the closing equal to the account's balance.
    void monthlySummaryAprilToMarch()
    {
        // A line after the period, inside the books.
        testing::TempCompany::setBooks({kFrom, QDate(2025, 6, 30), {}});
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::WholePaise, 2)},
            QStringLiteral("a half-paisa amount is what the summary rounds"));
        fixture::exec(QStringLiteral("UPDATE Account SET OpBal = 100, DC = 'C' WHERE AccountID = ?"), {A});
        posting(1, "2024-04-10", A, "D", 300.0, B);
        posting(2, "2024-04-20", A, "C", 50.125, B);
        posting(3, "2024-05-01", A, "C", 400.0, B);
        posting(4, "2025-01-15", A, "D", 1000.0, B);
        posting(5, "2025-03-31", A, "C", 20.0, B);
        posting(6, "2025-04-02", A, "D", 1.0, B);
        // The summary takes no period. It therefore includes voucher 6, dated after the year the
        // other tests use, as a row of its own.
        const MonthlySummary s = BuildMonthlySummary(A);
        QCOMPARE(s.opBalText, QStringLiteral("100.00"));
        QCOMPARE(s.side, QStringLiteral("Cr."));
        QStringList names, balances;
        for (const MonthRow& r : s.rows) {
            names << r.name;
            balances << r.balance;
        }
        // Months without a posting have no row. April occurs in two years and shows its year both
        // times, so the two can be told apart; the other months show only their names.
        QCOMPARE(names, (QStringList{"April 2024", "May", "January", "March", "April 2025"}));
        // The month ends before rounding are 149.875, -250.125, 749.875, 729.875 and 730.875, all
        // exact ties. Half to even sends .875 up to .88 and .125 down to .12, as in the credit
        // cell of April, where 50.125 shows as 50.12.
        QCOMPARE(balances, (QStringList{"149.88 Dr.", "250.12 Cr.", "749.88 Dr.", "729.88 Dr.", "730.88 Dr."}));
        QCOMPARE(s.rows.first().credit, QStringLiteral("50.12"));
        QCOMPARE(s.rows.at(1).debit, QStringLiteral("0.00"));
        QCOMPARE(s.totalDrText, QStringLiteral("1,301.00"));
        // The opening of 100 Cr. is part of the credit total: 100 + 50.125 + 400 + 20 = 570.125,
        // shown as 570.12. The debits are 300 + 1,000 + 1.
        QCOMPARE(s.totalCrText, QStringLiteral("570.12"));
        QCOMPARE(s.balanceText, QStringLiteral("730.88 Dr."));
        // The account's balance is worked out separately and must end at the same figure. The side
        // is added by hand, which is right here because the balance is a debit.
        QCOMPARE(rounding::formatGrouped(GetAccountBalance(A).value()) + QStringLiteral(" Dr."), s.balanceText);
    }

    void monthlySummaryEmpty_data()
    {
        QTest::addColumn<double>("opBal");
        QTest::addColumn<QString>("dc");
        QTest::addColumn<QString>("dr");
        QTest::addColumn<QString>("cr");
        QTest::addColumn<QString>("balance");
        QTest::newRow("debit") << 5000.0 << "D" << "5,000.00" << "0.00" << "5,000.00 Dr.";
        QTest::newRow("credit") << 12.5 << "C" << "0.00" << "12.50" << "12.50 Cr.";
        // With nothing on either side the balance is shown without Dr. or Cr., although the
        // account's stored side is D.
        QTest::newRow("zero") << 0.0 << "D" << "0.00" << "0.00" << "0.00";
    }
    void monthlySummaryEmpty()
    {
        QFETCH(double, opBal);
        QFETCH(QString, dc);
        QFETCH(QString, dr);
        QFETCH(QString, cr);
        QFETCH(QString, balance);
        fixture::exec(QStringLiteral("UPDATE Account SET OpBal = ?, DC = ? WHERE AccountID = ?"), {opBal, dc, A});
        const MonthlySummary s = BuildMonthlySummary(A);
        // No posting means no month, but the opening alone still fills the total of its side and
        // the closing balance.
        QVERIFY(s.rows.isEmpty());
        QCOMPARE(s.totalDrText, dr);
        QCOMPARE(s.totalCrText, cr);
        QCOMPARE(s.balanceText, balance);
    }

private:
    // Set from init to cleanup and null in between, so the tests may dereference it without
    // checking.
    std::unique_ptr<testing::TempCompany> m_company;
    std::unique_ptr<testing::MessageRecorder> m_boxes;
};

// Makes a main without a GUI application, so the tests need no display. The class with Q_OBJECT is
// defined in this source and not in a header, which is why the generated moc file has to be
// included after it.
QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
