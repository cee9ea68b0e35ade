// The numbering schemes: the proposal of each scheme, the duplicate check,
// the refusals and warning of a change, the renumbering of the stored
// vouchers per scheme, storing the scheme in one transaction, and the number
// taken again at save time while another user (a second connection on the
// same file) saves too.

#include "VoucherFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "platform/ProgramError.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherPosting.h"

#include <QtTest>

#include <algorithm>

using namespace numbering;

namespace {

// A second user of the company: another connection on the same file, saving
// vouchers in transactions of its own.
class OtherUser {
public:
    // Opens the second connection under kName on the same company file the test uses, so init()
    // must already have made the company. The tests hold this object as a local, which closes the
    // connection before cleanup() drops the company.
    OtherUser() { db::open(kName, db::filePath(db::CompanyDatabase)); }
    ~OtherUser() { db::close(kName); }
    // Writes the voucher with plain SQL instead of the numbering routine, so the number is stored
    // exactly as given, with no check and no replacement. That is what lets a test plant a number
    // the main connection has already proposed. No posting lines are written, so the Tran table
    // stays as it was.
    qint64 saves(const QString& type, double vchNo, const QString& date)
    {
        // Key, insert and case data share one transaction, so the key read by nextKey() cannot be
        // used by another save before this voucher is in, and the other connection sees either the
        // whole voucher or none of it.
        db::Transaction t(kName);
        const qint64 id = db::nextKey(kName, QStringLiteral("Voucher"), QStringLiteral("VoucherID"));
        db::exec(kName, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) VALUES (?, ?, ?, ?)"),
            {id, type, vchNo, date});
        // A case carries its number as its case number, and its basis.
        if (type == QLatin1String("New Case") || type == QLatin1String("Old Case")) {
            // QString::number() writes a double with at most six significant digits: 4 becomes
            // "4", but a number of seven digits would come out with an exponent. Keep the case
            // numbers passed in here short.
            db::exec(kName, QStringLiteral("UPDATE Voucher SET CaseNo = ? WHERE VoucherID = ?"),
                {QString::number(vchNo), id});
            db::exec(kName, QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (?, 'N')"),
                {id});
        }
        t.commit();
        return id;
    }

private:
    inline static const QString kName = QStringLiteral("OtherUser");
};

// Gives the smallest entry that balances: 100 debited to account 14 and 100 credited to account 1.
// The credit line is a copy of the debit, so the amounts stay equal if one is changed. A voucher
// posted with it adds two rows to Tran, which numberIsAWholeNumberFromOne() counts.
QList<vouchers::PostingLine> balancedLines()
{
    vouchers::PostingLine dr;
    dr.accountId = 14;
    dr.accountName = QStringLiteral("Salesman Commission");
    dr.dc = QStringLiteral("D");
    dr.amount = 100;
    vouchers::PostingLine cr = dr;
    cr.accountId = 1;
    cr.accountName = QStringLiteral("Cash");
    cr.dc = QStringLiteral("C");
    return {dr, cr};
}

// Fills only type, number and date. A number of 0 stands for an empty number box, which the save
// then fills or leaves by the scheme. Tests that need more, such as a purchase or sale type, set
// the header's columns afterwards.
vouchers::VoucherHeader headerOf(const QString& type, double vchNo, const QDate& date)
{
    vouchers::VoucherHeader h;
    h.transactionType = type;
    h.vchNo = vchNo;
    h.date = date;
    return h;
}

} // namespace

// QtTest runs each private slot as a test; a slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once for each row. init() and cleanup() go round every
// such run, so no row sees the vouchers or schemes another row stored.
class TestNumbering : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void refusalQuotesTheTextAndNamesTheBox_data();
    void refusalQuotesTheTextAndNamesTheBox();

    void columnsAndTypes_data();
    void columnsAndTypes();
    void columnOutsideTheListIsRefused();

    void proposal_data();
    void proposal();
    void dailyProposalFollowsTheDate();
    void duplicateCheck_data();
    void duplicateCheck();

    void refusals_data();
    void refusals();
    void warningText();

    void renumberAutomatic();
    void renumberDaily();
    void renumberNotRequiredThenAutomatic();
    void renumberTakesEveryTypeOfTheColumn();
    void renumberSeparate();
    void renumberTypeWise();
    void renumberTradingItemLines();
    void hireChargesKeepTheirReceiptsNumber_data();
    void hireChargesKeepTheirReceiptsNumber();

    void storeWithAndWithoutRenumber();
    void storeFailureChangesNothing();

    void twoUsersSaveTheSameProposal_data();
    void twoUsersSaveTheSameProposal();
    void emptyNumberIsTakenAtSave_data();
    void emptyNumberIsTakenAtSave();
    void emptyTradingNumberTakesItsPartsNext_data();
    void emptyTradingNumberTakesItsPartsNext();
    void typedDuplicateRefusedAtSave();
    void takenAfreshInASharedSeries();
    void takenInsideTheCallersTransaction();

    void longNumberRefusedAtSave_data();
    void longNumberRefusedAtSave();
    void seriesContinuesInWholeNumbers_data();
    void seriesContinuesInWholeNumbers();

    void everySaveTakesItsNumber_data();
    void everySaveTakesItsNumber();
    void numberIsAWholeNumberFromOne_data();
    void numberIsAWholeNumberFromOne();

    void schemeChangeRoads_data();
    void schemeChangeRoads();
    void questionNamesTheNumbersNotHeld_data();
    void questionNamesTheNumbersNotHeld();
    void standAloneExpenseVouchersCountOnTheirOwn_data();
    void standAloneExpenseVouchersCountOnTheirOwn();

private:
    // Owns the company the current run works on. init() fills it and cleanup() empties it; the db
    // calls on db::CompanyDatabase depend on it being there in between.
    std::unique_ptr<testing::TempCompany> m_company;
};

// Builds a new company whose books run from 1 January 2024 to 31 March 2025. The vouchers in the
// tests are dated inside that span, so a new row with another date has to stay inside it or widen
// the year here.
void TestNumbering::init()
{
    m_company = std::make_unique<testing::TempCompany>(testing::BooksYear{QDate(2024, 1, 1), QDate(2025, 3, 31), {}});
}

// Drops the company right after the run. Without this, the next init() would build the new company
// first and destroy the old one only on assignment, so two would be open at once.
void TestNumbering::cleanup()
{
    m_company.reset();
}

// Pairs each settings column with the voucher type stored in TransactionType. The names are not
// always the same with blanks added: TDSChallan stands for "TDS Submission". The first four
// columns are the trading ones.
void TestNumbering::columnsAndTypes_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("trading");
    QTest::newRow("Purchase") << "Purchase" << "Purchase" << true;
    QTest::newRow("Sale") << "Sale" << "Sale" << true;
    QTest::newRow("PurchaseReturn") << "PurchaseReturn" << "Purchase Return" << true;
    QTest::newRow("SaleReturn") << "SaleReturn" << "Sale Return" << true;
    QTest::newRow("Payment") << "Payment" << "Payment" << false;
    QTest::newRow("Receipt") << "Receipt" << "Receipt" << false;
    QTest::newRow("Journal") << "Journal" << "Journal" << false;
    QTest::newRow("Contra") << "Contra" << "Contra" << false;
    QTest::newRow("DebitNote") << "DebitNote" << "Debit Note" << false;
    QTest::newRow("CreditNote") << "CreditNote" << "Credit Note" << false;
    QTest::newRow("TDSDeduction") << "TDSDeduction" << "TDS Deduction" << false;
    QTest::newRow("TDSChallan") << "TDSChallan" << "TDS Submission" << false;
}

void TestNumbering::columnsAndTypes()
{
    QFETCH(QString, column);
    QFETCH(QString, type);
    QFETCH(bool, trading);
    QVERIFY(IsNumberingColumn(column));
    QCOMPARE(GetTransactionTypeText(column), type);
    QCOMPARE(IsTradingColumn(column), trading);
    // A new company has "Automatic" in every one of these columns. Tests that set no scheme, such
    // as renumberAutomatic(), start from that.
    QCOMPARE(ReadScheme(column), kAutomatic);
}

// Separates three cases: a column that can be read but not numbered, a text that is no column, and
// a right name in the wrong case. Only the first gets an answer from ReadScheme(); storing or
// renumbering with a name outside the twelve ends in ProgramError.
void TestNumbering::columnOutsideTheListIsRefused()
{
    QCOMPARE(NumberingColumns().size(), 12);
    QVERIFY(!IsNumberingColumn(QStringLiteral("PurchaseChallan")));
    QCOMPARE(ReadScheme(QStringLiteral("PurchaseChallan")), kAutomatic);
    // SQL cannot bind a column name as a parameter, so the name has to be matched against known
    // columns before it goes into a query. This text would close a quoted name and go on with SQL
    // of its own; it has to end in ProgramError instead.
    QVERIFY_THROWS_EXCEPTION(ProgramError, ReadScheme(QStringLiteral("Payment\" FROM Users --")));
    QVERIFY_THROWS_EXCEPTION(ProgramError, StoreScheme(QStringLiteral("PurchaseChallan"), kManual, false));
    // The match is case sensitive: "Payment" is a column and "payment" is not.
    QVERIFY_THROWS_EXCEPTION(ProgramError, Renumber(QStringLiteral("payment"), kAutomatic));
}

// The automatic proposal is the largest stored number plus one, not the count plus one: 3, 9 and 4
// give 10, where counting would give 4. Zero and null count as no number, so a series made only of
// those starts at 1.
void TestNumbering::proposal_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QVariantList>("stored"); // VchNo of stored payments, all on 1 May
    QTest::addColumn<QVariant>("proposed");   // invalid: nothing proposed
    QTest::newRow("automatic, none") << kAutomatic << QVariantList{} << QVariant(1);
    QTest::newRow("automatic") << kAutomatic << QVariantList{3, 9, 4} << QVariant(10);
    QTest::newRow("automatic, all zero") << kAutomatic << QVariantList{0, 0} << QVariant(1);
    QTest::newRow("automatic, null number") << kAutomatic << QVariantList{QVariant()} << QVariant(1);
    QTest::newRow("daily, same date") << kDaily << QVariantList{1} << QVariant(2);
    QTest::newRow("manual") << kManual << QVariantList{3} << QVariant();
    QTest::newRow("not required") << kNotRequired << QVariantList{3} << QVariant();
    QTest::newRow("unknown scheme") << QStringLiteral("Weekly") << QVariantList{3} << QVariant();
}

void TestNumbering::proposal()
{
    QFETCH(QString, scheme);
    QFETCH(QVariantList, stored);
    QFETCH(QVariant, proposed);
    vfix::setScheme(QStringLiteral("Payment"), scheme);
    qint64 id = 1;
    for (const QVariant& n : stored)
        vfix::addVoucher(id++, QStringLiteral("Payment"), n, QStringLiteral("2024-05-01"));
    // A null QVariant reads 0 as a double, so this one test catches the rows with zeros and the
    // row with a null. Both leave vouchers without a number, which the books audit would otherwise
    // report under "Automatic".
    if (std::any_of(stored.cbegin(), stored.cend(), [](const QVariant& n) { return n.toDouble() == 0; }))
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::NumberMissing, 1),
            testing::voucherRow(booksaudit::Rule::NumberMissing, 2)},
            QStringLiteral("vouchers stored without a number, which the proposal passes over"));
    // Vouchers of another type under the same column do not count.
    vfix::addVoucher(100, QStringLiteral("Combined Payment"), 50, QStringLiteral("2024-05-01"));
    // Voucher 100 carries 50 under the same column but another type. If it counted, the automatic
    // rows would propose 51 instead of 10 or 1.
    const auto p = ProposeNumber(QStringLiteral("Payment"), QStringLiteral("Payment"), QDate(2024, 5, 1));
    // An invalid QVariant in the row means nothing may be proposed, so presence is compared first
    // and the value only when there is one. An optional holding 0 would therefore fail the rows
    // for "Manual" and "Not Required".
    QCOMPARE(p.has_value(), proposed.isValid());
    if (p)
        QCOMPARE(*p, proposed.toLongLong());
}

// Under "Daily" each date is a series of its own, and the proposal is the largest number of that
// date plus one. With 1 to 4 stored on 1 May, 2 May still starts at 1; after one voucher there it
// goes to 2, while 1 May goes on with 5.
void TestNumbering::dailyProposalFollowsTheDate()
{
    vfix::setScheme(QStringLiteral("Journal"), kDaily);
    for (qint64 id = 1; id <= 4; ++id)
        vfix::addVoucher(id, QStringLiteral("Journal"), id, QStringLiteral("2024-05-01"));
    QCOMPARE(*ProposeNumber(QStringLiteral("Journal"), QStringLiteral("Journal"), QDate(2024, 5, 2)), qint64(1));
    vfix::addVoucher(5, QStringLiteral("Journal"), 1, QStringLiteral("2024-05-02"));
    QCOMPARE(*ProposeNumber(QStringLiteral("Journal"), QStringLiteral("Journal"), QDate(2024, 5, 2)), qint64(2));
    QCOMPARE(*ProposeNumber(QStringLiteral("Journal"), QStringLiteral("Journal"), QDate(2024, 5, 1)), qint64(5));
    // The combined window proposes nothing under "Daily".
    QVERIFY(!ProposeNumber(QStringLiteral("Journal"), QStringLiteral("Journal"), QDate(2024, 5, 1), false));
}

// The typed text is compared by the number it reads as: "12A" reads 12 and meets voucher 1, "AB"
// reads 0 and meets voucher 2, which is stored with 0. An empty box is passed over before any
// comparison. "Automatic" and "Daily" need no check here, because there a new voucher's used
// number is replaced at save time.
void TestNumbering::duplicateCheck_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("manual, used") << kManual << "12" << true;
    QTest::newRow("manual, 12A reads 12") << kManual << "12A" << true;
    QTest::newRow("manual, free") << kManual << "13" << false;
    QTest::newRow("manual, empty not checked") << kManual << "" << false;
    QTest::newRow("manual, letters read 0") << kManual << "AB" << true;
    QTest::newRow("manual, other type's number") << kManual << "77" << false;
    QTest::newRow("automatic not checked") << kAutomatic << "12" << false;
    QTest::newRow("daily not checked") << kDaily << "12" << false;
}

// The same three vouchers stand behind every row: Contra 12, Contra 0 and Journal 77. The journal
// is there for the row that types 77, which must stay free in Contra because the check looks at
// one type only.
void TestNumbering::duplicateCheck()
{
    QFETCH(QString, scheme);
    QFETCH(QString, typed);
    QFETCH(bool, duplicate);
    vfix::setScheme(QStringLiteral("Contra"), scheme);
    vfix::addVoucher(1, QStringLiteral("Contra"), 12, QStringLiteral("2024-05-01"));
    vfix::addVoucher(2, QStringLiteral("Contra"), 0, QStringLiteral("2024-05-01"));
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::NumberMissing, 2)},
        QStringLiteral("a voucher stored without a number, which a typed number that reads 0 must not match"));
    vfix::addVoucher(3, QStringLiteral("Journal"), 77, QStringLiteral("2024-05-01"));
    QCOMPARE(IsDuplicateNumber(QStringLiteral("Contra"), QStringLiteral("Contra"), typed), duplicate);
}

// An empty refusal means the change is allowed. "Separate" needs sale types, so Purchase is
// refused and the two sale columns pass; "TypeWise" needs a trading column, so Payment is refused.
// The texts are compared letter for letter, the spelling "Seperate" included.
void TestNumbering::refusals_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("desired");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("separate purchase") << "Purchase" << kSeparate
                                       << "Seperate Invoice Series are not available in Purchase";
    QTest::newRow("separate sale") << "Sale" << kSeparate << "";
    QTest::newRow("separate sale return") << "SaleReturn" << kSeparate << "";
    QTest::newRow("typewise payment") << "Payment" << kTypeWise << "Type Wise Invoice Series are not available in Payment";
    QTest::newRow("typewise purchase return") << "PurchaseReturn" << kTypeWise << "";
    QTest::newRow("daily payment") << "Payment" << kDaily << "";
}

void TestNumbering::refusals()
{
    QFETCH(QString, column);
    QFETCH(QString, desired);
    QFETCH(QString, refusal);
    const auto r = RefusalText(column, desired);
    // No refusal comes back as an empty optional, which value_or() turns into the empty text the
    // table holds, so allowed and refused rows share one comparison.
    QCOMPARE(r.value_or(QString()), refusal);
}

// The whole question is compared, with \r between its lines and two blanks after some of the
// colons, so any change to the wording shows here. The present scheme is passed in by the caller;
// nothing has to be stored for the text to be built.
void TestNumbering::warningText()
{
    QCOMPARE(WarningText(QStringLiteral("DebitNote"), kAutomatic, kDaily),
        QStringLiteral("This action will disturb your existing voucher numbering. \rVoucher Type:  DebitNote\r"
                       "Present Voucher Numbering: Automatic\rDesired Voucher Numbering:  Daily\r"
                       "The changes applied will be irreversible\rDo you wish to continue"));
    // The same column reads "DebitNote" when the desired scheme is "Daily" and "Debit Note" when
    // it is "Not Required". Both forms are expected, so code that makes them alike has to change
    // this test too.
    QVERIFY(WarningText(QStringLiteral("DebitNote"), kAutomatic, kNotRequired)
                .contains(QStringLiteral("\rVoucher Type:  Debit Note\r")));
    QVERIFY(Renumbers(kAutomatic) && Renumbers(kDaily) && Renumbers(kNotRequired) && Renumbers(kSeparate)
        && Renumbers(kTypeWise));
    // "Manual" leaves the stored numbers to the clerk, so a change to it does not renumber. An
    // unknown scheme name does not either. schemeChangeRoads() uses the same answer to decide
    // whether a change renumbers.
    QVERIFY(!Renumbers(kManual));
    QVERIFY(!Renumbers(QStringLiteral("Weekly")));
}

// Numbers are dealt out by date first and by VoucherID within a date. Voucher 8 on 1 March gets 1,
// then 5 and 7, both on 3 March, get 2 and 3. numbers() gives "id:number" in the order of the ids,
// so the list does not show the order of numbering.
void TestNumbering::renumberAutomatic()
{
    vfix::addVoucher(7, QStringLiteral("Payment"), 5, QStringLiteral("2024-03-03"));
    vfix::addVoucher(8, QStringLiteral("Payment"), 5, QStringLiteral("2024-03-01"));
    vfix::addVoucher(5, QStringLiteral("Payment"), 5, QStringLiteral("2024-03-03"));
    Renumber(QStringLiteral("Payment"), kAutomatic);
    QCOMPARE(vfix::numbers(QStringLiteral("Payment")), (QStringList{"5:2", "7:3", "8:1"}));
}

// The count starts again with each date and follows VoucherID within it: 1 and 2 on 1 March get 1
// and 2, then 3, 4 and 6 on 2 March get 1, 2 and 3. The vouchers are stored out of order so that
// the order of entry cannot give the right result by chance.
void TestNumbering::renumberDaily()
{
    vfix::addVoucher(4, QStringLiteral("Receipt"), 9, QStringLiteral("2024-03-02"));
    vfix::addVoucher(2, QStringLiteral("Receipt"), 9, QStringLiteral("2024-03-01"));
    vfix::addVoucher(3, QStringLiteral("Receipt"), 9, QStringLiteral("2024-03-02"));
    vfix::addVoucher(1, QStringLiteral("Receipt"), 9, QStringLiteral("2024-03-01"));
    vfix::addVoucher(6, QStringLiteral("Receipt"), 9, QStringLiteral("2024-03-02"));
    // Renumber() is handed the scheme as an argument, so the test stores it as well. Otherwise the
    // books would hold 1 twice while the column still said "Automatic", which allows a number only
    // once.
    vfix::setScheme(QStringLiteral("Receipt"), kDaily); // as the window stores it
    Renumber(QStringLiteral("Receipt"), kDaily);
    QCOMPARE(vfix::numbers(QStringLiteral("Receipt")), (QStringList{"1:1", "2:2", "3:1", "4:2", "6:3"}));
}

// "Not Required" writes 0 into every voucher of the type, so 4, 8 and 6 are gone for good. Going
// back to "Automatic" cannot restore them and counts afresh by date: voucher 2 gets 1, voucher 3
// gets 2 and voucher 1 gets 3.
void TestNumbering::renumberNotRequiredThenAutomatic()
{
    vfix::addVoucher(1, QStringLiteral("Journal"), 4, QStringLiteral("2024-03-05"));
    vfix::addVoucher(2, QStringLiteral("Journal"), 8, QStringLiteral("2024-03-01"));
    vfix::addVoucher(3, QStringLiteral("Journal"), 6, QStringLiteral("2024-03-03"));
    Renumber(QStringLiteral("Journal"), kNotRequired);
    QCOMPARE(vfix::numbers(QStringLiteral("Journal")), (QStringList{"1:0", "2:0", "3:0"}));
    Renumber(QStringLiteral("Journal"), kAutomatic);
    QCOMPARE(vfix::numbers(QStringLiteral("Journal")), (QStringList{"1:3", "2:1", "3:2"}));
}

void TestNumbering::renumberTakesEveryTypeOfTheColumn()
{
    // The receipts' column numbers the case vouchers and the combined
    // receipts too, each type a series of its own: from "Daily" to
    // "Automatic" none of them keeps a number twice. Another column's
    // vouchers are left alone.
    vfix::addVoucher(1, QStringLiteral("Receipt"), 5, QStringLiteral("2024-03-01"));
    vfix::addVoucher(2, QStringLiteral("Payment"), 42, QStringLiteral("2024-03-01"));
    vfix::addVoucher(20, QStringLiteral("Installment Receipt"), 1, QStringLiteral("2024-02-02"));
    const char* others[] = {"Combined Receipt", "Refund", "Close Case", "Expense Voucher", "Installment Receipt"};
    // The five other types get the ids 10 to 14 in the order of the array, so "Expense Voucher" is
    // 13 and "Installment Receipt" is 14. The checks below rely on 14; reordering the array
    // changes it.
    qint64 id = 10;
    for (const char* t : others)
        vfix::addVoucher(id++, QString::fromLatin1(t), 42, QStringLiteral("2024-02-01"));
    // The expense voucher charges the first installment of a case.
    vfix::addVoucher(5, QStringLiteral("New Case"), 1, QStringLiteral("2024-01-10"));
    // A case voucher carries its number as text in CaseNo too, so the 1 given above is repeated
    // here to keep the two in step.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET CaseNo = '1' WHERE VoucherID = 5"));
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (5, 'N')"));
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, TransactionType, InstallmentNo, "
                       "InstallmentDate, InstallmentAmt) VALUES (1, 5, 'New Case', 1, '2024-02-10', 1000)"));
    // Ties the expense voucher to case 5 and its first installment, the rows made just above. The
    // statement selects by type, which is enough because only one expense voucher is stored.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET CaseID = 5, InstallmentID = 1 WHERE TransactionType = "
                                                 "'Expense Voucher'"));
    Renumber(QStringLiteral("Receipt"), kAutomatic);
    QCOMPARE(vfix::numbers(QStringLiteral("Receipt")), QStringList{"1:1"});
    QCOMPARE(vfix::numbers(QStringLiteral("Payment")), QStringList{"2:42"});
    // Voucher 14 is dated 1 February and voucher 20 the day after, so 42 and 1 become 1 and 2. The
    // date decides, not the smaller old number.
    QCOMPARE(vfix::numbers(QStringLiteral("Installment Receipt")), (QStringList{"14:1", "20:2"}));
    // Each of these types has a single voucher. It must get 1, which shows that the types are
    // counted apart: one count over the whole column would have given them running numbers.
    // section() cuts the number out of "id:number".
    for (const char* t : {"Combined Receipt", "Refund", "Close Case", "Expense Voucher"})
        QCOMPARE(vfix::numbers(QString::fromLatin1(t)).first().section(QLatin1Char(':'), 1), QStringLiteral("1"));
}

// "Separate" keeps one series for each InputTaxCredit value, Y and N. Vouchers 3 and 1 of the Y
// type get 1 and 2 by date, vouchers 2 and 4 of the N type get 1 and 2 as well. A sale whose type
// has another value, or that has no sale type, belongs to neither series and keeps its 9.
void TestNumbering::renumberSeparate()
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO SaleType (SaleTypeID, SaleTypeName, InputTaxCredit) VALUES "
                       "(1, 'VAT', 'Y'), (2, 'Exempt', 'N'), (3, 'Odd', 'X')"));
    vfix::addVoucher(1, QStringLiteral("Sale"), 9, QStringLiteral("2024-03-02"), 1);
    vfix::addVoucher(2, QStringLiteral("Sale"), 9, QStringLiteral("2024-03-01"), 2);
    vfix::addVoucher(3, QStringLiteral("Sale"), 9, QStringLiteral("2024-03-01"), 1);
    vfix::addVoucher(4, QStringLiteral("Sale"), 9, QStringLiteral("2024-03-03"), 2);
    vfix::addVoucher(5, QStringLiteral("Sale"), 9, QStringLiteral("2024-03-01"), 3);  // no series
    vfix::addVoucher(6, QStringLiteral("Sale"), 9, QStringLiteral("2024-03-01"), {}); // no type
    vfix::setScheme(QStringLiteral("Sale"), kSeparate); // as the window stores it
    Renumber(QStringLiteral("Sale"), kSeparate);
    QCOMPARE(vfix::numbers(QStringLiteral("Sale")), (QStringList{"1:2", "2:1", "3:1", "4:2", "5:9", "6:9"}));
}

// "TypeWise" keeps one series for each purchase type: vouchers 3 and 1 of type 1 get 1 and 2,
// vouchers 2 and 4 of type 2 get 1 and 2. Voucher 5 points to type 7, which has no row in
// PurchaseType, so it is passed over and keeps 9. The purchase keeps 9 because only purchase
// returns are renumbered.
void TestNumbering::renumberTypeWise()
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO PurchaseType (PurchaseTypeID, PurchaseTypeName) VALUES (2, 'Local'), (1, 'Central')"));
    vfix::addVoucher(1, QStringLiteral("Purchase Return"), 9, QStringLiteral("2024-03-02"), {}, 1);
    vfix::addVoucher(2, QStringLiteral("Purchase Return"), 9, QStringLiteral("2024-03-01"), {}, 2);
    vfix::addVoucher(3, QStringLiteral("Purchase Return"), 9, QStringLiteral("2024-03-01"), {}, 1);
    vfix::addVoucher(4, QStringLiteral("Purchase Return"), 9, QStringLiteral("2024-03-05"), {}, 2);
    vfix::addVoucher(5, QStringLiteral("Purchase Return"), 9, QStringLiteral("2024-03-05"), {}, 7); // missing type
    vfix::addVoucher(6, QStringLiteral("Purchase"), 9, QStringLiteral("2024-03-05"), {}, 1);       // other type
    vfix::setScheme(QStringLiteral("PurchaseReturn"), kTypeWise); // as the window stores it
    Renumber(QStringLiteral("PurchaseReturn"), kTypeWise);
    QCOMPARE(vfix::numbers(QStringLiteral("Purchase Return")), (QStringList{"1:2", "2:1", "3:1", "4:2", "5:9"}));
    QCOMPARE(vfix::numbers(QStringLiteral("Purchase")), QStringList{"6:9"});
}

// The item lines of a trading voucher hold their own copy of its number, so a renumbering has to
// write both tables. Voucher 2 is the earlier one and gets 1, voucher 1 gets 2, and both lines of
// voucher 1 must follow it.
void TestNumbering::renumberTradingItemLines()
{
    vfix::addVoucher(1, QStringLiteral("Purchase"), 9, QStringLiteral("2024-03-02"));
    vfix::addVoucher(2, QStringLiteral("Purchase"), 9, QStringLiteral("2024-03-01"));
    vfix::addItemLine(1, QStringLiteral("Purchase"), 9, QStringLiteral("2024-03-02"));
    vfix::addItemLine(1, QStringLiteral("Purchase"), 9, QStringLiteral("2024-03-02"));
    vfix::addItemLine(2, QStringLiteral("Purchase"), 9, QStringLiteral("2024-03-01"));
    Renumber(QStringLiteral("Purchase"), kAutomatic);
    // Reads the lines as "voucher:number" in the order they were added, so the expected lists can
    // be written down in that order. The table name stands in brackets because TRANSACTION is a
    // keyword of SQL.
    const auto lineNumbers = [] {
        QStringList out;
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, VchNo FROM [Transaction] ORDER BY rowid"));
        while (q.next())
            out << QStringLiteral("%1:%2").arg(q.value(0).toString(), q.value(1).toString());
        return out;
    };
    QCOMPARE(lineNumbers(), (QStringList{"1:2", "1:2", "2:1"}));
    vfix::setScheme(QStringLiteral("Purchase"), kNotRequired); // as the window stores it
    Renumber(QStringLiteral("Purchase"), kNotRequired);
    QCOMPARE(lineNumbers(), (QStringList{"1:0", "1:0", "2:0"}));
    // A type without vouchers leaves its stray item lines alone.
    vfix::addItemLine(9, QStringLiteral("Sale"), 4, QStringLiteral("2024-03-01"));
    Renumber(QStringLiteral("Sale"), kNotRequired);
    QCOMPARE(lineNumbers().last(), QStringLiteral("9:4"));
}

// The rows with false are told not to renumber although number 7 stands twice. They cover a scheme
// that does not renumber at all and one that would, had the clerk not said No.
void TestNumbering::hireChargesKeepTheirReceiptsNumber_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("renumber");
    QTest::newRow("automatic") << kAutomatic << true;
    QTest::newRow("daily") << kDaily << true;
    QTest::newRow("not required") << kNotRequired << true;
    QTest::newRow("manual over one number twice: nothing renumbered") << kManual << false;
    QTest::newRow("automatic declined over one number twice") << kAutomatic << false;
}

// An 'HP Charges' voucher finds its receipt through PurchaseTypeID, which holds the receipt's
// VoucherID here: 30 belongs to 20 and 31 to 14. Under "Automatic" receipts 14 and 20 get 1 and 2,
// under "Daily" both get 1, under "Not Required" both get 0, and the charges must show the same
// numbers crosswise.
void TestNumbering::hireChargesKeepTheirReceiptsNumber()
{
    // Two receipts of one number on two days (numbered by day), each with
    // the 'HP Charges' voucher of the hire charges it took: whatever numbers
    // the receipts take, each 'HP Charges' voucher carries its receipt's.
    QFETCH(QString, scheme);
    QFETCH(bool, renumber);
    vfix::setScheme(QStringLiteral("Receipt"), kDaily);
    vfix::addVoucher(20, QStringLiteral("Installment Receipt"), 7, QStringLiteral("2024-02-02"));
    vfix::addVoucher(14, QStringLiteral("Installment Receipt"), 7, QStringLiteral("2024-02-01"));
    vfix::addVoucher(30, QStringLiteral("HP Charges"), 7, QStringLiteral("2024-02-02"));
    vfix::addVoucher(31, QStringLiteral("HP Charges"), 7, QStringLiteral("2024-02-01"));
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET PurchaseTypeID = 20 WHERE VoucherID = 30"));
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET PurchaseTypeID = 14 WHERE VoucherID = 31"));
    StoreScheme(QStringLiteral("Receipt"), scheme, renumber);
    // The list is ordered by VoucherID, so the first entry is receipt 14 and the second is receipt
    // 20. Charge 30 is therefore compared with the second and charge 31 with the first.
    const QStringList receipts = vfix::numbers(QStringLiteral("Installment Receipt"));
    QCOMPARE(vfix::numbers(QStringLiteral("HP Charges")),
        (QStringList{QStringLiteral("30:") + receipts.at(1).section(QLatin1Char(':'), 1),
            QStringLiteral("31:") + receipts.at(0).section(QLatin1Char(':'), 1)}));
    // Numbered anew on Yes only; on No every receipt keeps the number
    // printed on it.
    QCOMPARE(receipts == (QStringList{"14:7", "20:7"}), !renumber);
}

// The last argument of StoreScheme() carries the clerk's answer. With false the scheme becomes
// "Daily" and 5 and 6 stay; with true "Automatic" counts by date, so voucher 2 gets 1 and voucher
// 1 gets 2. The Journal column must not move when Contra's is stored.
void TestNumbering::storeWithAndWithoutRenumber()
{
    vfix::addVoucher(1, QStringLiteral("Contra"), 5, QStringLiteral("2024-03-02"));
    vfix::addVoucher(2, QStringLiteral("Contra"), 6, QStringLiteral("2024-03-01"));
    // "No" to the warning: the scheme is stored, the numbers stay.
    StoreScheme(QStringLiteral("Contra"), kDaily, false);
    QCOMPARE(ReadScheme(QStringLiteral("Contra")), kDaily);
    QCOMPARE(vfix::numbers(QStringLiteral("Contra")), (QStringList{"1:5", "2:6"}));
    StoreScheme(QStringLiteral("Contra"), kAutomatic, true);
    QCOMPARE(ReadScheme(QStringLiteral("Contra")), kAutomatic);
    QCOMPARE(vfix::numbers(QStringLiteral("Contra")), (QStringList{"1:2", "2:1"}));
    QCOMPARE(ReadScheme(QStringLiteral("Journal")), kAutomatic);
}

void TestNumbering::storeFailureChangesNothing()
{
    vfix::addVoucher(1, QStringLiteral("Contra"), 5, QStringLiteral("2024-03-02"));
    vfix::addVoucher(2, QStringLiteral("Contra"), 6, QStringLiteral("2024-03-01"));
    // Takes away the row that holds the schemes, so there is nothing to store into. The vouchers
    // are still there to be renumbered, which makes the store fail with work already done or about
    // to be done.
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM VoucherNumbering"));
    try {
        StoreScheme(QStringLiteral("Contra"), kAutomatic, true);
        QFAIL("stored without a row");
    } catch (const db::SqlError& e) {
        // The error number is part of what callers see, so it is checked and not only the
        // exception's type.
        QCOMPARE(e.number(), 3021L);
    }
    // The renumbering went back with the failed store.
    QCOMPARE(vfix::numbers(QStringLiteral("Contra")), (QStringList{"1:5", "2:6"}));
    // With the row gone, reading a scheme fails as well. It must not quietly answer "Automatic",
    // which would number vouchers by a scheme nobody chose.
    QVERIFY_THROWS_EXCEPTION(db::SqlError, ReadScheme(QStringLiteral("Contra")));
}

// Stored beforehand are 1 on 2 May and 7 on 1 May. "Automatic" proposes 8 and, once the other user
// has 8, the save gets 9; a typed 20 that is used becomes 21, the largest plus one. "Daily" looks
// at 2 May only, so 2 is proposed and 3 is stored.
void TestNumbering::twoUsersSaveTheSameProposal_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<double>("box");       // the number saved; -1: the window's proposal
    QTest::addColumn<bool>("otherTakes");  // the other user saves that number first
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("sharing");      // vouchers of the type with the stored number
    QTest::newRow("automatic, used meanwhile") << kAutomatic << -1.0 << true << 9.0 << 1;
    QTest::newRow("automatic, still free") << kAutomatic << -1.0 << false << 8.0 << 1;
    QTest::newRow("automatic, typed and used") << kAutomatic << 20.0 << true << 21.0 << 1;
    QTest::newRow("daily, used meanwhile") << kDaily << -1.0 << true << 3.0 << 1;
    QTest::newRow("daily, typed and used") << kDaily << 2.0 << true << 3.0 << 1;
    QTest::newRow("manual, free") << kManual << 5.0 << false << 5.0 << 1;
    QTest::newRow("not required") << kNotRequired << 0.0 << false << 0.0 << 1;
}

// Plays the race in a fixed order on one thread: propose, let the other connection save, then
// post. The window's number is only a wish by then, and the one PostNumberedVoucher() returns is
// the one that counts.
void TestNumbering::twoUsersSaveTheSameProposal()
{
    QFETCH(QString, scheme);
    QFETCH(double, box);
    QFETCH(bool, otherTakes);
    QFETCH(double, stored);
    QFETCH(int, sharing);
    vfix::setScheme(QStringLiteral("Payment"), scheme);
    const QDate day(2024, 5, 2);
    vfix::addVoucher(1, QStringLiteral("Payment"), 1, QStringLiteral("2024-05-02"));
    vfix::addVoucher(2, QStringLiteral("Payment"), 7, QStringLiteral("2024-05-01"));
    OtherUser other;
    // Both windows propose the same number (Automatic 8, Daily 2) ...
    if (box < 0)
        box = double(ProposeNumber(QStringLiteral("Payment"), QStringLiteral("Payment"), day).value());
    // ... the other user saves first ...
    if (otherTakes)
        other.saves(QStringLiteral("Payment"), box, QStringLiteral("2024-05-02"));
    // ... and this save takes the number again inside its transaction.
    const vouchers::PostedVoucher posted = vouchers::PostNumberedVoucher(
        QStringLiteral("Payment"), headerOf(QStringLiteral("Payment"), box, day), balancedLines());
    QCOMPARE(posted.vchNo, stored);
    // The number is read back from the table as well, because the caller shows posted.vchNo to the
    // clerk and the two must agree.
    QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {posted.voucherId}).toDouble(),
        stored);
    // Counts every payment with the stored number, the other user's included. A count of 2 would
    // mean that both saves ended up with the same number.
    QCOMPARE(vfix::value(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Payment' AND VchNo = ?"),
                 {stored})
                 .toInt(),
        sharing);
}

// A voucher saved with an empty number box (0) is numbered in the save's
// transaction under every scheme that numbers the series; the combined kinds
// are series of their own under the scheme of Payment and Receipt.
void TestNumbering::emptyNumberIsTakenAtSave_data()
{
    // Stored are payments 1 on 2 May and 7 on 1 May, and a combined payment 3 on 1 May. A payment
    // of 2 May thus gets 8, or 2 by day; a combined one gets 4, or 1 by day because its own series
    // has nothing on that date. "Manual" fills an empty box like "Automatic", and "Not Required"
    // leaves 0.
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("stored");
    QTest::newRow("automatic") << kAutomatic << "Payment" << 8.0;
    QTest::newRow("daily") << kDaily << "Payment" << 2.0;
    QTest::newRow("manual") << kManual << "Payment" << 8.0;
    QTest::newRow("not required") << kNotRequired << "Payment" << 0.0;
    QTest::newRow("combined, automatic") << kAutomatic << "Combined Payment" << 4.0;
    QTest::newRow("combined, daily") << kDaily << "Combined Payment" << 1.0;
    QTest::newRow("combined, manual") << kManual << "Combined Payment" << 4.0;
    QTest::newRow("combined, not required") << kNotRequired << "Combined Payment" << 0.0;
}

// The column passed to the save is "Payment" in every row, while the type in the header may be the
// combined one. The column picks the scheme and the header's type picks the series.
void TestNumbering::emptyNumberIsTakenAtSave()
{
    QFETCH(QString, scheme);
    QFETCH(QString, type);
    QFETCH(double, stored);
    vfix::setScheme(QStringLiteral("Payment"), scheme);
    vfix::addVoucher(1, QStringLiteral("Payment"), 1, QStringLiteral("2024-05-02"));
    vfix::addVoucher(2, QStringLiteral("Payment"), 7, QStringLiteral("2024-05-01"));
    vfix::addVoucher(3, QStringLiteral("Combined Payment"), 3, QStringLiteral("2024-05-01"));
    const vouchers::PostedVoucher posted = vouchers::PostNumberedVoucher(
        QStringLiteral("Payment"), headerOf(type, 0, QDate(2024, 5, 2)), balancedLines());
    QCOMPARE(posted.vchNo, stored);
    QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {posted.voucherId}).toDouble(),
        stored);
}

// Under "TypeWise" and "Separate" an empty number box of a trading voucher
// takes the next number of its part of the series (its purchase or sale
// type; the sale types of its InputTaxCredit), new or modified.
void TestNumbering::emptyTradingNumberTakesItsPartsNext_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<double>("stored");
    // Type 1 has 4 as its largest number, so the next is 5. The 9 of type 2 and the 6 of type 3
    // are other parts of the series and must not lead to 10 or 7.
    for (const char* type : {"Purchase", "Purchase Return", "Sale", "Sale Return"})
        for (const bool modified : {false, true})
            QTest::addRow("type-wise %s%s", type, modified ? ", modified" : "")
                << kTypeWise << QString::fromLatin1(type) << modified << 5.0;
    // Types 1 and 3 both have InputTaxCredit Y and so share one part, whose largest number is 6;
    // the next is 7. The 9 of type 2 stays out. Purchases are missing here because "Separate" is
    // refused for them.
    for (const char* type : {"Sale", "Sale Return"})
        for (const bool modified : {false, true})
            QTest::addRow("separate %s%s", type, modified ? ", modified" : "")
                << kSeparate << QString::fromLatin1(type) << modified << 7.0;
}

// Stores the same three numbers for whichever type the row names and then saves a voucher of type
// 1 with an empty box, either as a new one or over a stored one. The part is found from the type
// id in the header, so the same setup serves both schemes.
void TestNumbering::emptyTradingNumberTakesItsPartsNext()
{
    QFETCH(QString, scheme);
    QFETCH(QString, type);
    QFETCH(bool, modified);
    QFETCH(double, stored);
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO SaleType (SaleTypeID, SaleTypeName, InputTaxCredit) VALUES "
                       "(1, 'VAT', 'Y'), (2, 'Exempt', 'N'), (3, 'Local VAT', 'Y')"));
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO PurchaseType (PurchaseTypeID, PurchaseTypeName) VALUES (1, 'Local'), (2, 'Central')"));
    const bool sale = type.startsWith(QLatin1String("Sale"));
    const QString typeColumn = sale ? QStringLiteral("SaleTypeID") : QStringLiteral("PurchaseTypeID");
    // Numbers 4 of type 1, 9 of type 2, 6 of type 3 (which shares type 1's
    // InputTaxCredit).
    const QList<std::pair<qint64, double>> stock{{1, 4}, {2, 9}, {3, 6}};
    qint64 id = 0;
    for (const auto& [typeId, number] : stock) {
        ++id;
        vfix::addVoucher(id, type, number, QStringLiteral("2024-05-01"), sale ? QVariant(typeId) : QVariant(),
            sale ? QVariant() : QVariant(typeId));
    }
    // SeriesOf() leads from the voucher type to its settings column, for instance from "Purchase
    // Return" to "PurchaseReturn". Using the type text itself would name no column.
    vfix::setScheme(SeriesOf(type)->column, scheme);
    vouchers::VoucherHeader header = headerOf(type, 0, QDate(2024, 5, 2));
    // The type id travels as an extra column of the header. It decides which part of the series
    // the number comes from, so it has to be set before the save and not written afterwards.
    header.columns = {{typeColumn, qint64(1)}};
    double taken = 0;
    qint64 voucherId = 0;
    if (modified) {
        // A voucher of type 1 numbered 3, its box emptied: the next after
        // its part's largest.
        voucherId = ++id;
        vfix::addVoucher(voucherId, type, 3, QStringLiteral("2024-05-01"), sale ? QVariant(1) : QVariant(),
            sale ? QVariant() : QVariant(1));
        // RewriteVoucher() returns the number it stored, while PostVoucher() returns the new
        // VoucherID, so the other branch has to read the number from the table. The emptied box
        // does not bring back the old 3; the voucher gets the next number like a new one.
        taken = vouchers::RewriteVoucher(records::ReadVoucher(voucherId), header, balancedLines());
    } else {
        voucherId = vouchers::PostVoucher(header, balancedLines());
        taken = vfix::value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {voucherId}).toDouble();
    }
    QCOMPARE(taken, stored);
    QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {voucherId}).toDouble(),
        stored);
}

void TestNumbering::typedDuplicateRefusedAtSave()
{
    vfix::setScheme(QStringLiteral("Contra"), kManual);
    OtherUser other;
    // The box was left with 7 free; the other user stores 7 before the save.
    QVERIFY(!IsDuplicateNumber(QStringLiteral("Contra"), QStringLiteral("Contra"), QStringLiteral("7")));
    // Stores 7 after the box was checked and before the save. Under "Manual" the clerk chose the
    // number, so the save must refuse it and not change it silently as "Automatic" would.
    other.saves(QStringLiteral("Contra"), 7, QStringLiteral("2024-05-01"));
    try {
        vouchers::PostNumberedVoucher(
            QStringLiteral("Contra"), headerOf(QStringLiteral("Contra"), 7, QDate(2024, 5, 3)), balancedLines());
        QFAIL("a duplicate number was stored");
    } catch (const DuplicateVoucherNumber& e) {
        QCOMPARE(e.vchNo(), 7.0);
        QCOMPARE(e.description(), QStringLiteral("Vch No Already exists"));
    }
    // The one voucher is the other user's. It was written without posting lines, so an empty Tran
    // table shows that the refused save left neither a voucher nor half of its entry behind.
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 1);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
    // Another type's number does not count.
    other.saves(QStringLiteral("Journal"), 8, QStringLiteral("2024-05-01"));
    QCOMPARE(TakeVoucherNumber(QStringLiteral("Contra"), QStringLiteral("Contra"), QDate(2024, 5, 3), 8), 8.0);
}

void TestNumbering::takenAfreshInASharedSeries()
{
    // Two types that share one series (the cases): a number either has is used.
    OtherUser other;
    other.saves(QStringLiteral("New Case"), 4, QStringLiteral("2024-05-01"));
    other.saves(QStringLiteral("Old Case"), 5, QStringLiteral("2024-05-01"));
    const QStringList series{QStringLiteral("New Case"), QStringLiteral("Old Case")};
    // The largest number of both types together is 5, so a used 5 and a used 4 both give 6.
    // TakeNumber() only works the number out and stores nothing, which is why the second call
    // gives 6 again and not 7. A free 12 is kept as typed, gap and all.
    QCOMPARE(TakeNumber(kAutomatic, series, QDate(2024, 5, 1), 5), 6.0);
    QCOMPARE(TakeNumber(kAutomatic, series, QDate(2024, 5, 1), 4), 6.0);
    QCOMPARE(TakeNumber(kAutomatic, series, QDate(2024, 5, 1), 12), 12.0);
    QVERIFY_THROWS_EXCEPTION(DuplicateVoucherNumber, TakeNumber(kManual, series, QDate(2024, 5, 1), 4));
    // The same 4 is free for a refund, because only the types named in the list are looked at.
    QCOMPARE(TakeNumber(kManual, {QStringLiteral("Refund")}, QDate(2024, 5, 1), 4), 4.0);
}

void TestNumbering::takenInsideTheCallersTransaction()
{
    // While this save holds its transaction, the other user cannot store
    // the number it took.
    db::Transaction tx(db::CompanyDatabase);
    // At this point the number is taken but no voucher carries it yet. What keeps it from the
    // other user is the open transaction, not a row in the table.
    QCOMPARE(TakeNumber(kAutomatic, {QStringLiteral("Receipt")}, QDate(2024, 5, 1), 1), 1.0);
    OtherUser other;
    // SQLite lets one connection write at a time and makes the second wait up to its busy timeout.
    // The lock is held by this same thread, so waiting could not help; with 0 the other save fails
    // at once.
    db::exec(QStringLiteral("OtherUser"), QStringLiteral("PRAGMA busy_timeout = 0"));
    QVERIFY_THROWS_EXCEPTION(db::SqlError, other.saves(QStringLiteral("Receipt"), 1, QStringLiteral("2024-05-01")));
    vfix::addVoucher(1, QStringLiteral("Receipt"), 1, QStringLiteral("2024-05-01"));
    tx.commit();
    QCOMPARE(vfix::numbers(QStringLiteral("Receipt")), QStringList{QStringLiteral("1:1")});
}

// The bound is twelve digits, so 1000000000000 is the first number too large. The sixteen nines
// cannot be held exactly by a double and become 10000000000000000. The rows vary the scheme, down
// to none at all, because the bound must hold before the scheme is looked at.
void TestNumbering::longNumberRefusedAtSave_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<double>("typed");
    QTest::newRow("sixteen nines") << kAutomatic << 9999999999999999.0;
    QTest::newRow("twenty nines") << kAutomatic << 99999999999999999999.0;
    QTest::newRow("thirteen digits") << kAutomatic << 1000000000000.0;
    QTest::newRow("twenty nines, daily") << kDaily << 99999999999999999999.0;
    QTest::newRow("twenty nines, manual") << kManual << 99999999999999999999.0;
    QTest::newRow("twenty nines, no scheme") << QString() << 99999999999999999999.0;
    QTest::newRow("negative") << kAutomatic << -1e13;
}

// Tries the number twice: straight through TakeNumber() under the row's scheme, then through a
// full posting with Receipt set to "Automatic". The posting must fail before it writes, so both
// tables stay empty.
void TestNumbering::longNumberRefusedAtSave()
{
    QFETCH(QString, scheme);
    QFETCH(double, typed);
    QVERIFY_THROWS_EXCEPTION(NumberOutOfRange, TakeNumber(scheme, {QStringLiteral("Receipt")}, QDate(2024, 5, 1), typed));
    vfix::setScheme(QStringLiteral("Receipt"), kAutomatic);
    QVERIFY_THROWS_EXCEPTION(NumberOutOfRange,
        vouchers::PostNumberedVoucher(
            QStringLiteral("Receipt"), headerOf(QStringLiteral("Receipt"), typed, QDate(2024, 5, 3)), balancedLines()));
    QCOMPARE(vfix::count(QStringLiteral("Voucher")), 0);
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 0);
    // Twelve digits are taken.
    QCOMPARE(TakeNumber(scheme, {QStringLiteral("Receipt")}, QDate(2024, 5, 1), 999999999999.0), 999999999999.0);
}

void TestNumbering::seriesContinuesInWholeNumbers_data()
{
    QTest::addColumn<QVariantList>("stored"); // VchNo of stored receipts, all on 1 May
    // The next number is the largest valid one plus one. With 7 and sixteen nines stored it is 8;
    // with only 1e20 stored the series starts at 1. After 999999999999 there is no next number,
    // which the 0 stands for.
    QTest::addColumn<qint64>("next");         // 0: the series is full
    // Numbers stored beyond the bound by an earlier version never drive the
    // series (they made every later proposal 10000000000000000, or the
    // smallest 64-bit number).
    QTest::newRow("sixteen nines stored") << QVariantList{7, 9999999999999999.0} << qint64(8);
    QTest::newRow("twenty nines stored") << QVariantList{7, 99999999999999999999.0} << qint64(8);
    QTest::newRow("only an outsized one") << QVariantList{1e20} << qint64(1);
    QTest::newRow("eleven nines") << QVariantList{99999999999.0} << qint64(100000000000);
    QTest::newRow("up to the last") << QVariantList{999999999998.0} << qint64(999999999999);
    QTest::newRow("full") << QVariantList{999999999999.0} << qint64(0);
}

void TestNumbering::seriesContinuesInWholeNumbers()
{
    QFETCH(QVariantList, stored);
    QFETCH(qint64, next);
    vfix::setScheme(QStringLiteral("Receipt"), kAutomatic);
    qint64 id = 1;
    for (const QVariant& n : stored) {
        // A number that fails IsVoucherNumber() breaks a rule of the books, so the voucher is
        // declared beforehand under the id it is about to get. The id is counted up only in
        // addVoucher() below.
        if (!IsVoucherNumber(n.toDouble()))
            testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::NumberNotWhole, id)},
                QStringLiteral("a number beyond the bound, stored by an earlier version"));
        vfix::addVoucher(id++, QStringLiteral("Receipt"), n, QStringLiteral("2024-05-01"));
    }
    const QString type = QStringLiteral("Receipt");
    const QDate date(2024, 5, 1);
    const double used = stored.constFirst().toDouble();
    // A full series must fail on each way to a next number: the automatic one, the daily one, and
    // the replacement of a used number at save time. None may wrap round or go past the bound.
    if (next == 0) {
        QVERIFY_THROWS_EXCEPTION(NumberOutOfRange, NextAutomaticNumber(type));
        QVERIFY_THROWS_EXCEPTION(NumberOutOfRange, NextDailyNumber(type, date));
        QVERIFY_THROWS_EXCEPTION(NumberOutOfRange, TakeNumber(kAutomatic, {type}, date, used));
        return;
    }
    QCOMPARE(*ProposeNumber(type, type, date), next);
    QCOMPARE(NextDailyNumber(type, date), next);
    // If the first stored number is itself outside the bound, typing it would be refused and not
    // replaced, so the check of the replacement has nothing to work with.
    if (!IsVoucherNumber(used))
        return;
    // A used number is replaced by the next; once that is stored, the one
    // after it follows: no number comes twice.
    const double taken = TakeNumber(kAutomatic, {type}, date, used);
    QCOMPARE(taken, double(next));
    // Stores the number just taken, because TakeNumber() does not. With 7 typed again the answer
    // then moves from 8 to 9; after 999999999999 is stored there is nothing left and the call must
    // throw.
    vfix::addVoucher(id++, type, taken, QStringLiteral("2024-05-01"));
    if (next < kLargestNumber)
        QCOMPARE(TakeNumber(kAutomatic, {type}, date, used), double(next + 1));
    else
        QVERIFY_THROWS_EXCEPTION(NumberOutOfRange, TakeNumber(kAutomatic, {type}, date, used));
}

// A number beyond twelve digits is refused quoting what was typed (not the
// number a double makes of it) and naming the box it was typed in; the next
// number of a full series names the box it would go in.
void TestNumbering::refusalQuotesTheTextAndNamesTheBox_data()
{
    // The quoted text is what the clerk typed without the blanks round it: " 1e20 " is quoted as
    // 1e20, and "1000000000000A" keeps its letter although only the digits are read. The name of
    // the box comes first, as given by the caller.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // empty: taken
    QTest::newRow("an exponent") << "Vch No" << " 1e20 " << "Vch No 1e20 is not valid: a number has at most 12 digits.";
    QTest::newRow("twenty nines") << "Receipt No." << "99999999999999999999"
                                  << "Receipt No. 99999999999999999999 is not valid: a number has at most 12 digits.";
    QTest::newRow("thirteen digits") << "Vch No" << "1000000000000A"
                                     << "Vch No 1000000000000A is not valid: a number has at most 12 digits.";
    QTest::newRow("twelve digits") << "Vch No" << "999999999999" << "";
    QTest::newRow("a number and letters") << "Vch No" << "12A" << "";
}

void TestNumbering::refusalQuotesTheTextAndNamesTheBox()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    try {
        const double n = TypedNumber(box, typed);
        // Reached only if TypedNumber() accepted the text, so a row that expects a refusal fails
        // here. A row that expects none but is refused fails in the catch, where its empty text
        // cannot match the message.
        QVERIFY2(refusal.isEmpty(), "a number beyond the bound was taken");
        QCOMPARE(n, vouchers::NumericValue(typed));
    } catch (const NumberOutOfRange& e) {
        QCOMPARE(e.description(), refusal);
    }
    try {
        // Uses the last valid number, so the next would be 1000000000000. Nobody typed that
        // number, hence the other wording: the message tells which box it was meant for.
        NumberAfter(999999999999.0, QStringLiteral("Agreement No."));
        QFAIL("a full series gave a number");
    } catch (const NumberOutOfRange& e) {
        QCOMPARE(e.description(),
            QStringLiteral("Agreement No.: the next number, 1000000000000, is not valid: a number has at most 12 digits."));
    }
}

// Roads of saves and scheme changes, as a clerk takes them, after which the
// books must still hold every voucher's number once in its series, judged
// by the scheme it was given under. No stored number changes without the
// clerk's Yes. A step:
//   "scheme <column> <scheme>"   the numbering window's choice, renumbering
//                                where the scheme asks for it (Yes);
//   "declined <column> <scheme>" the same, the clerk answering No to the
//                                renumbering;
//   "post <type> <date> [no]"    a voucher saved with the number its window
//                                proposes (or the one typed), numbered by
//                                its type's column ('_' for a blank);
//   "modify <id> <date> <no>"    a stored voucher written again with that
//                                date and number box (0: emptied);
//   "refused <id> <date> <no>"   the same, refused: the number is another's
//                                in the series of the scheme in force.
void TestNumbering::schemeChangeRoads_data()
{
    QTest::addColumn<QStringList>("road");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<int>("kept"); // NumberKept rows left
    // The two payments get 1 and 2, and the change to "Daily" makes both 1. "Manual" does not
    // renumber, so both are noted in NumberKept. The next payment gets 2, and payment 2 may be
    // saved again with its own 1 on its own date, although payment 1 has that number too.
    QTest::newRow("payments numbered by day, then typed by hand")
        << QStringList{"post Payment 2024-04-02", "post Payment 2025-03-31", "scheme Payment Daily",
               "scheme Payment Manual", "post Payment 2024-05-01", "modify 2 2025-03-31 1"}
        << "Payment" << QStringList{"1:1", "2:1", "3:2"} << 2;
    // Both payments carry 0, which "Manual" would not allow, so they are kept as two rows. They do
    // not count in the series: the next payment gets 1.
    QTest::newRow("payments without numbers, then typed by hand")
        << QStringList{"scheme Payment Not Required", "post Payment 2024-05-02", "post Payment 2024-05-01",
               "scheme Payment Manual", "post Payment 2024-05-03"}
        << "Payment" << QStringList{"1:0", "2:0", "3:1"} << 2;
    // Each day's first receipt has 1, and the No leaves both under "Automatic". The series goes on
    // from the largest number with 2, and receipt 1 can be written again with its kept number.
    QTest::newRow("receipts numbered by day, the renumbering declined")
        << QStringList{"scheme Receipt Daily", "post Receipt 2024-05-01", "post Receipt 2024-05-02",
               "declined Receipt Automatic", "post Receipt 2024-05-02", "modify 1 2024-05-01 1"}
        << "Receipt" << QStringList{"1:1", "2:1", "3:2"} << 2;
    // The combined payments follow the scheme of the Payment column but are counted and kept as
    // their own type. Two vouchers numbered 1 are kept and the third gets 2.
    QTest::newRow("combined payments numbered by day, then typed by hand")
        << QStringList{"scheme Payment Daily", "post Combined_Payment 2024-05-01",
               "post Combined_Payment 2024-05-02", "scheme Payment Manual", "post Combined_Payment 2024-05-02"}
        << "Combined Payment" << QStringList{"1:1", "2:1", "3:2"} << 2;
    // The second payment gets 8 because "Automatic" goes by the largest number and not by date.
    // Both numbers stand once in the series, so "Manual" can hold them as they are and nothing
    // needs keeping.
    QTest::newRow("typed by hand after automatic: numbers kept")
        << QStringList{"post Payment 2024-05-02 7", "post Payment 2024-05-01", "scheme Payment Manual"}
        << "Payment" << QStringList{"1:7", "2:8"} << 0;
    // The No keeps two vouchers numbered 1 and the third gets 2. The Yes to "Daily" then numbers
    // all three by date, each the first of its day, so nothing is left in NumberKept.
    QTest::newRow("declined, then accepted: the kept numbers renumbered with the rest")
        << QStringList{"scheme Payment Daily", "post Payment 2024-05-02", "post Payment 2024-05-01",
               "declined Payment Automatic", "post Payment 2024-05-03", "scheme Payment Daily"}
        << "Payment" << QStringList{"1:1", "2:1", "3:1"} << 0;
    // Emptying the box gives up the kept number: voucher 2 gets 2, the next after 1, and its row
    // goes. Voucher 1 still holds its kept 1, which leaves one row.
    QTest::newRow("a kept number emptied takes the next one")
        << QStringList{"scheme Payment Daily", "post Payment 2024-05-01", "post Payment 2024-05-02",
               "declined Payment Automatic", "modify 2 2024-05-02 0"}
        << "Payment" << QStringList{"1:1", "2:2"} << 1;
    // A kept number holds only for the date it was given on. Moved to 3 May, voucher 2 is judged
    // by "Automatic", where 1 is voucher 1's, so it is refused and stays kept. A new payment typed
    // with 1 is not refused but gets 2.
    QTest::newRow("a kept number moved to another day is another's")
        << QStringList{"scheme Payment Daily", "post Payment 2024-05-01", "post Payment 2024-05-02",
               "declined Payment Automatic", "refused 2 2024-05-03 1", "post Payment 2024-05-03 1"}
        << "Payment" << QStringList{"1:1", "2:1", "3:2"} << 2;
    // Under "Manual" the third payment gets 2, after the largest number of the type. Back under
    // "Daily" the fourth counts 2 May only, where 1 and 2 stand, and gets 3. The two vouchers of
    // the first change are still kept.
    QTest::newRow("kept under daily, then by day again")
        << QStringList{"scheme Payment Daily", "post Payment 2024-05-01", "post Payment 2024-05-02",
               "scheme Payment Manual", "post Payment 2024-05-02", "declined Payment Daily",
               "post Payment 2024-05-02"}
        << "Payment" << QStringList{"1:1", "2:1", "3:2", "4:3"} << 2;
}

// Plays the steps in order against one company, so each step meets what the earlier ones stored.
// VoucherIDs follow the order of the posts, which is how "modify 2" names the second voucher
// posted. Only the end is audited and compared; a refused step is checked on the spot.
void TestNumbering::schemeChangeRoads()
{
    QFETCH(QStringList, road);
    QFETCH(QString, type);
    QFETCH(QStringList, numbers);
    QFETCH(int, kept);
    for (const QString& step : road) {
        const QStringList w = step.split(QLatin1Char(' '));
        if (w.at(0) == QLatin1String("scheme") || w.at(0) == QLatin1String("declined")) {
            // A scheme name may have two words, as "Not Required" does, so the words after the
            // column are joined again.
            const QString scheme = w.mid(2).join(QLatin1Char(' '));
            // Renumbers only on a Yes and only if the scheme calls for it. "scheme Payment Manual"
            // therefore passes false just as a declined change does.
            StoreScheme(w.at(1), scheme, w.at(0) == QLatin1String("scheme") && Renumbers(scheme));
            continue;
        }
        // The third word is a date in every step that gets this far, whether the second is a type
        // or an id. The scheme steps have to be dealt with before this.
        const QDate date = QDate::fromString(w.at(2), Qt::ISODate);
        if (w.at(0) == QLatin1String("modify") || w.at(0) == QLatin1String("refused")) {
            const qint64 id = w.at(1).toLongLong();
            const QString t = vfix::value(QStringLiteral("SELECT TransactionType FROM Voucher WHERE VoucherID = ?"), {id})
                                  .toString();
            // Remembered so that a refused step can show that no number of the type was changed by
            // the failed save.
            const QStringList before = vfix::numbers(t);
            const vouchers::VoucherHeader h = headerOf(t, w.at(3).toDouble(), date);
            if (w.at(0) == QLatin1String("refused")) {
                QVERIFY_THROWS_EXCEPTION(DuplicateVoucherNumber, vouchers::RewriteVoucher(records::ReadVoucher(id), h, balancedLines()));
                QCOMPARE(vfix::numbers(t), before);
            } else {
                vouchers::RewriteVoucher(records::ReadVoucher(id), h, balancedLines());
            }
            continue;
        }
        const QString t = QString(w.at(1)).replace(QLatin1Char('_'), QLatin1Char(' '));
        const QString column = SeriesOf(t)->column;
        // A typed number goes in as it stands. Otherwise the window's proposal is used, and where
        // the scheme proposes nothing, as "Manual" does, 0 goes in and the save takes the number
        // itself.
        const double typed = w.size() > 3 ? w.at(3).toDouble() : double(ProposeNumber(column, t, date).value_or(0));
        vouchers::PostNumberedVoucher(column, headerOf(t, typed, date), balancedLines());
    }
    // The audit judges the books as a whole, so a road can fail here although its own numbers came
    // out as listed.
    const booksaudit::Report report = testing::auditBooks(*m_company);
    QVERIFY2(report.sound(), qPrintable(report.text()));
    QCOMPARE(vfix::numbers(type), numbers);
    QCOMPARE(vfix::count(QStringLiteral("NumberKept")), kept);
}

// Before a renumbering the clerk is told which stored numbers the scheme
// cannot hold, type by type: a number twice in one of its series, or none;
// numbers kept over an earlier change are judged by the scheme they were
// given under.
void TestNumbering::questionNamesTheNumbersNotHeld_data()
{
    QTest::addColumn<QString>("present");
    QTest::addColumn<QStringList>("stored"); // "type date number"
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("desired");
    QTest::addColumn<QStringList>("notHeld");
    // Payment has 1 on both days and a 2; the combined payments have 1 on two days. In a single
    // series the two vouchers numbered 1 are in conflict for each type, which gives "Payment 2"
    // and "Combined Payment 2". The payment numbered 2 is not counted.
    const QStringList byDay{"Payment 2024-05-01 1", "Payment 2024-05-02 1", "Payment 2024-05-02 2",
        "Combined_Payment 2024-05-01 1", "Combined_Payment 2024-05-03 1"};
    QTest::newRow("by day, to automatic") << kDaily << byDay << "Payment" << kAutomatic
                                          << QStringList{"Payment 2", "Combined Payment 2"};
    QTest::newRow("by day, to manual") << kDaily << byDay << "Payment" << kManual
                                       << QStringList{"Payment 2", "Combined Payment 2"};
    // "Not Required" has no series in which a number could clash, so nothing is named although 1
    // stands twice.
    QTest::newRow("by day, to not required") << kDaily << byDay << "Payment" << kNotRequired << QStringList{};
    QTest::newRow("automatic, to daily")
        << kAutomatic << QStringList{"Payment 2024-05-01 1", "Payment 2024-05-01 2", "Payment 2024-05-02 3"}
        << "Payment" << kDaily << QStringList{};
    // The daily scheme needs a number in every voucher, so the two journals with 0 are named even
    // though no number is used twice on a day that matters.
    QTest::newRow("without numbers, to daily")
        << kNotRequired << QStringList{"Journal 2024-05-01 0", "Journal 2024-05-02 0"} << "Journal" << kDaily
        << QStringList{"Journal 2"};
    // The expense vouchers of one case's overdue grid share their receipt's
    // number.
    QTest::newRow("printed receipts by day, to automatic")
        << kDaily
        << QStringList{"Installment_Receipt 2024-05-01 1", "Installment_Receipt 2024-05-02 1",
               "Expense_Voucher 2024-05-02 1", "Expense_Voucher 2024-05-02 1", "Refund 2024-05-02 1"}
        << "Receipt" << kAutomatic << QStringList{"Installment Receipt 2"};
    // A No at the change from by day kept two vouchers of one number: the
    // next change that cannot hold them names them again.
    QTest::newRow("kept by day, then manual, to automatic")
        << QStringLiteral("kept Daily") << byDay << "Payment" << kAutomatic
        << QStringList{"Payment 2", "Combined Payment 2"};
    // These numbers were given by day and fit "Daily" again as they are, so no voucher is named
    // although the scheme in between was "Manual".
    QTest::newRow("kept by day, then manual, to daily")
        << QStringLiteral("kept Daily") << byDay << "Payment" << kDaily << QStringList{};
}

// Stores the row's vouchers, sets the present scheme, and compares the counts first and the
// question built from them second. Nothing is renumbered here; StoreScheme() is called only to
// bring about kept numbers.
void TestNumbering::questionNamesTheNumbersNotHeld()
{
    QFETCH(QString, present);
    QFETCH(QStringList, stored);
    QFETCH(QString, column);
    QFETCH(QString, desired);
    QFETCH(QStringList, notHeld);
    qint64 id = 0;
    for (const QString& v : stored) {
        const QStringList w = v.split(QLatin1Char(' '));
        const QString type = QString(w.at(0)).replace(QLatin1Char('_'), QLatin1Char(' '));
        vfix::addVoucher(++id, type, w.at(2).toDouble(), w.at(1));
        // One case's expense vouchers, of its first installment and second.
        if (type == QLatin1String("Expense Voucher"))
            db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET CaseID = 99, InstallmentID = ? WHERE "
                                                         "VoucherID = ?"),
                {id, id});
    }
    // The prefix asks for a history: the vouchers are numbered under the scheme after it, then the
    // column goes to "Manual" without renumbering. That has to come after the vouchers are stored,
    // because the change is what marks their numbers as kept.
    if (present.startsWith(QLatin1String("kept "))) {
        vfix::setScheme(column, present.mid(5));
        StoreScheme(column, kManual, false);
    } else {
        vfix::setScheme(column, present);
    }
    QStringList counts;
    for (const NumbersNotHeld& n : NumbersNotHeldBy(column, desired))
        counts << QStringLiteral("%1 %2").arg(n.transactionType).arg(n.vouchers);
    QCOMPARE(counts, notHeld);
    // The fourth argument adds the paragraph on the numbers that cannot be held. With an empty
    // list the question must be the same as without the argument, which is checked next.
    const QString question = WarningText(column, present, desired, NumbersNotHeldBy(column, desired));
    if (notHeld.isEmpty()) {
        QCOMPARE(question, WarningText(column, present, desired));
    } else {
        QVERIFY2(question.contains(QStringLiteral("Vouchers whose numbers %1 numbering cannot hold (a number twice, "
                                                  "or none): %2\rYes renumbers them; No keeps every number as it "
                                                  "stands.\rThe changes applied will be irreversible")
                                       .arg(desired, notHeld.join(QStringLiteral(", ")))),
            qPrintable(question));
    }
    // The books stand as they were, whatever was asked.
    testing::breaksOnPurpose(*m_company, {testing::caseRow(booksaudit::Rule::ExpenseVoucher, 99)},
        QStringLiteral("expense vouchers of no case, whose numbers alone are looked at"));
}

void TestNumbering::standAloneExpenseVouchersCountOnTheirOwn_data()
{
    // The next number is 24 under each scheme: 22 is the largest of the vouchers entered alone,
    // and 23 is already taken by the charge awaiting its receipt. Counting the 501 would give 502.
    // "Daily" agrees because every voucher is on 2 May.
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<double>("next");
    // Stand-alone vouchers 1 .. 22 on 2 May; a grid's charges carrying
    // receipt 501's number, and one awaiting its receipt with 23 taken for it.
    QTest::newRow("automatic") << kAutomatic << 24.0;
    QTest::newRow("manual") << kManual << 24.0;
    QTest::newRow("daily") << kDaily << 24.0;
}

// An expense voucher entered on its own takes the next number of the
// expense vouchers entered on their own: the numbers the overdue grid's
// charges carry (their receipts') neither make it jump nor are taken again.
void TestNumbering::standAloneExpenseVouchersCountOnTheirOwn()
{
    QFETCH(QString, scheme);
    QFETCH(double, next);
    vfix::setScheme(QStringLiteral("Receipt"), scheme);
    const QString day = QStringLiteral("2024-05-02");
    qint64 id = 0;
    // Number and VoucherID run together from 1 to 22. The ids 100 to 102 below are kept well
    // apart, so the loop that declares the vouchers can use the last id as its end.
    for (int n = 1; n <= 22; ++n)
        vfix::addVoucher(++id, QStringLiteral("Expense Voucher"), n, day);
    vfix::addVoucher(100, QStringLiteral("Installment Receipt"), 501, day);
    vfix::addVoucher(101, QStringLiteral("Expense Voucher"), 501, day);
    vfix::addVoucher(102, QStringLiteral("Expense Voucher"), 23, day);
    // For an expense voucher PurchaseTypeID tells where its number comes from: a receipt's id for
    // a charge of the grid, kAwaitingReceipt for one whose receipt is still to come. Vouchers 1 to
    // 22 leave it unset and so count as entered alone.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET PurchaseTypeID = 100 WHERE VoucherID = 101"));
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET PurchaseTypeID = ? WHERE VoucherID = 102"),
        {kAwaitingReceipt});
    QList<qint64> expenseVouchers{101, 102};
    for (qint64 v = 1; v <= id; ++v)
        expenseVouchers << v;
    for (qint64 v : expenseVouchers)
        testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::ExpenseVoucher, v)},
            QStringLiteral("expense vouchers of no case, whose numbers alone are looked at"));
    // Each of the two functions serves one scheme, so it is asked only there. The number taken at
    // save time is checked below for all three and must agree with them.
    if (scheme == kAutomatic)
        QCOMPARE(double(NextAutomaticNumber(QStringLiteral("Expense Voucher"))), next);
    if (scheme == kDaily)
        QCOMPARE(double(NextDailyNumber(QStringLiteral("Expense Voucher"), QDate(2024, 5, 2))), next);
    QCOMPARE(TakeVoucherNumber(QStringLiteral("Receipt"), QStringLiteral("Expense Voucher"), QDate(2024, 5, 2), 0), next);
    // A typed number a grid's charge carries is no free number either.
    if (scheme == kManual)
        QVERIFY_THROWS_EXCEPTION(DuplicateVoucherNumber,
            TakeVoucherNumber(QStringLiteral("Receipt"), QStringLiteral("Expense Voucher"), QDate(2024, 5, 2), 23));
}

// The class with Q_OBJECT stands in a source file, so the code moc makes for it has to be included
// here by name. That code and main() need only the class declaration, which is why test bodies may
// still follow.
QTEST_MAIN(TestNumbering)
#include "tst_numbering.moc"

// Every save of a numbered kind, new or modified, takes its number in the
// one numbering routine, whichever road it comes by (the posting itself,
// without a numbering column given) and under every scheme: an empty box
// takes the next number, a number another voucher of the series carries is
// refused where the scheme forbids it; the case vouchers are numbered by
// date under "Daily" like every other kind.
void TestNumbering::everySaveTakesItsNumber_data()
{
    // On 2 May the numbers 1 and 2 stand, on 1 May a 5. An empty box gives 6 over the whole type
    // and 3 by day. A used number is replaced for a new voucher, as the refund's 2 becomes 3, but
    // refused for a modified one, even under "Automatic" and "Daily".
    QTest::addColumn<QString>("scheme"); // of Receipt
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("modify");   // the voucher 10 (numbered 2 on 2 May) written again
    QTest::addColumn<double>("number");
    QTest::addColumn<double>("stored"); // -1: refused as a number the series has
    // Stored: receipts of the type numbered 1 and 2 on 2 May, 5 on 1 May.
    QTest::newRow("manual, modified to another's number") << kManual << "Receipt" << true << 1.0 << -1.0;
    QTest::newRow("manual, modified, own number") << kManual << "Receipt" << true << 2.0 << 2.0;
    QTest::newRow("manual, modified, emptied") << kManual << "Receipt" << true << 0.0 << 6.0;
    QTest::newRow("automatic, modified, emptied") << kAutomatic << "Receipt" << true << 0.0 << 6.0;
    QTest::newRow("automatic, modified to another's number") << kAutomatic << "Receipt" << true << 5.0 << -1.0;
    QTest::newRow("manual, new, empty") << kManual << "Receipt" << false << 0.0 << 6.0;
    QTest::newRow("daily, refund, empty") << kDaily << "Refund" << false << 0.0 << 3.0;
    QTest::newRow("daily, refund, typed twice") << kDaily << "Refund" << false << 2.0 << 3.0;
    QTest::newRow("daily, expense voucher, empty") << kDaily << "Expense Voucher" << false << 0.0 << 3.0;
    QTest::newRow("daily, closure, typed twice") << kDaily << "Close Case" << false << 1.0 << 3.0;
    QTest::newRow("daily, installment receipt, empty") << kDaily << "Installment Receipt" << false << 0.0 << 3.0;
    QTest::newRow("daily, receipt modified to another's number") << kDaily << "Receipt" << true << 1.0 << -1.0;
}

void TestNumbering::everySaveTakesItsNumber()
{
    QFETCH(QString, scheme);
    QFETCH(QString, type);
    QFETCH(bool, modify);
    QFETCH(double, number);
    QFETCH(double, stored);
    vfix::setScheme(QStringLiteral("Receipt"), scheme);
    // Four vouchers are declared: the two stored first, the one kept in own, and the one the test
    // saves. The rows with expense vouchers are all new saves, so the fourth exists in each.
    if (type == QLatin1String("Expense Voucher"))
        for (qint64 id = 1; id <= 4; ++id)
            testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::ExpenseVoucher, id)},
                QStringLiteral("expense vouchers of no case, whose numbers alone are looked at"));
    const QDate day(2024, 5, 2);
    const QList<vouchers::PostingLine> lines = balancedLines();
    // The 5 is posted before the 2, so under "Automatic" the later 2 lies below the largest
    // number. It is free and must be kept as typed, which is checked before the real save. The
    // case kinds are posted without lines.
    for (const auto& [no, date] : {std::pair{1, day}, std::pair{5, QDate(2024, 5, 1)}})
        vouchers::PostVoucher(headerOf(type, no, date), type == QLatin1String("Receipt") ? lines : QList<vouchers::PostingLine>{});
    const qint64 own = vouchers::PostVoucher(headerOf(type, 2, day), type == QLatin1String("Receipt") ? lines : QList<vouchers::PostingLine>{});
    QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {own}).toDouble(), 2.0);
    vouchers::VoucherHeader h = headerOf(type, number, day);
    if (type != QLatin1String("Receipt"))
        h.columns = {{QStringLiteral("ChequeNo"), QStringLiteral("case voucher")}};
    const QList<vouchers::PostingLine> written = type == QLatin1String("Receipt") ? lines : QList<vouchers::PostingLine>{};
    // Brings both ways of saving to one result, the VoucherID and the number. A rewrite returns
    // the number itself; a new posting returns only the id, so its number is read from the table.
    auto save = [&] {
        if (modify)
            return std::pair{own, vouchers::RewriteVoucher(records::ReadVoucher(own), h, written)};
        const qint64 id = vouchers::PostVoucher(h, written);
        return std::pair{id, vfix::value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {id}).toDouble()};
    };
    // The rewrite must fail and leave the voucher with its 2. Only rows that modify a voucher
    // expect this.
    if (stored < 0) {
        QVERIFY_THROWS_EXCEPTION(DuplicateVoucherNumber, save());
        QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {own}).toDouble(), 2.0);
        return;
    }
    const auto [id, returned] = save();
    QCOMPARE(returned, stored);
    QCOMPARE(vfix::value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {id}).toDouble(), stored);
}

// A number is a whole number from 1 to 999,999,999,999: a negative or
// fractional one is refused on every road before anything is written, so it
// never leads a series.
void TestNumbering::numberIsAWholeNumberFromOne_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("number");
    // Each bad number goes through all three ways of saving, which makes fifteen rows. They cover
    // a number below zero, a fraction above 1 and one just above 0, which must not pass as an
    // empty box.
    for (const char* road : {"post", "numbered post", "rewrite"}) {
        QTest::addRow("%s, payment -5", road) << road << "Payment" << -5.0;
        QTest::addRow("%s, payment 12.5", road) << road << "Payment" << 12.5;
        QTest::addRow("%s, receipt 0.001", road) << road << "Receipt" << 0.001;
        QTest::addRow("%s, refund -1", road) << road << "Refund" << -1.0;
        QTest::addRow("%s, salesman bill 2.5", road) << road << "Salesman Bill" << 2.5;
    }
}

// A voucher numbered 3 is stored first, so the rewrite has something to work on and the checks
// afterwards have something to compare. Both columns are "Manual", where a typed number would
// otherwise be taken as it is.
void TestNumbering::numberIsAWholeNumberFromOne()
{
    QFETCH(QString, road);
    QFETCH(QString, type);
    QFETCH(double, number);
    vfix::setScheme(QStringLiteral("Payment"), kManual);
    vfix::setScheme(QStringLiteral("Receipt"), kManual);
    const QList<vouchers::PostingLine> lines = balancedLines();
    const qint64 stored = vouchers::PostVoucher(headerOf(type, 3, QDate(2024, 5, 2)), lines);
    const vouchers::VoucherHeader h = headerOf(type, number, QDate(2024, 5, 2));
    if (road == QLatin1String("post"))
        QVERIFY_THROWS_EXCEPTION(NumberOutOfRange, vouchers::PostVoucher(h, lines));
    else if (road == QLatin1String("numbered post"))
        QVERIFY_THROWS_EXCEPTION(NumberOutOfRange, vouchers::PostNumberedVoucher({}, h, lines));
    else
        QVERIFY_THROWS_EXCEPTION(NumberOutOfRange, vouchers::RewriteVoucher(records::ReadVoucher(stored), h, lines));
    // Only the first voucher may be there, with its 3 unchanged; the two Tran rows are its own
    // debit and credit. A save refused halfway would show as another voucher, other lines or a
    // missing pair.
    QCOMPARE(vfix::numbers(type), QStringList{QStringLiteral("%1:3").arg(stored)});
    QCOMPARE(vfix::count(QStringLiteral("Tran")), 2);
    // The series goes on from what is stored.
    QCOMPARE(NumberToStore(type, QDate(2024, 5, 2), 0), 4.0);
}
