// The running case as stored: save, load and update keeping the installment
// keys and received totals after receipts, the party's opening balance and
// its question, the refusals, the delete and its refusals.

#include "OldCaseFixtures.h"
#include "TwoYearFixtures.h"
#include "cases/FinanceCalculation.h"
#include "cases/OldCaseRecord.h"
#include "cases/OverdueExpenses.h"
#include "cases/ReceiptEngine.h"
#include "cases/Refunds.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/CaseFigureSets.h"
#include "data/CaseFigures.h"
#include "data/CompanyFixtures.h"
#include "data/CompanyCreation.h"
#include "data/DbModule.h"
#include "data/InstallmentFigures.h"
#include "data/SchemaUpgrade.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/Rounding.h"
#include "vouchers/VoucherPosting.h"
#include "yearend/YearChange.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

using namespace cases;
using casefix::count;
using casefix::value;

namespace {

QString opening(qint64 account)
{
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountID = ?"),
        {account});
    q.next();
    return vouchers::PlainNumber(q.value(0).toDouble()) + q.value(1).toString();
}

receipts::SavedReceipt receive(qint64 caseId, double amount)
{
    receipts::ReceiptEntry e;
    e.caseId = caseId;
    e.caseNo = QStringLiteral("12A");
    e.accountId = casefix::kParty;
    e.accountName = QStringLiteral("Ramesh Kumar");
    e.paymentAccountId = casefix::kBank;
    e.paymentAccountName = QStringLiteral("State Bank");
    e.date = QDate(2024, 8, 1);
    e.installmentPart = amount;
    e.lines = receipts::ListOutstandingInstallments(caseId);
    receipts::AllocateOverInstallments(e.lines, amount);
    return receipts::SaveReceipt(e);
}

// The record of a stored case as the window gives it back to the save: the
// schedule rebuilt from the loaded figures with the stored keys.
OldCaseRecord reloaded(qint64 id)
{
    OldCaseRecord o = *LoadOldCase(id);
    OldCaseBoxes b = oldfix::boxes();
    oldfix::calculated(b);
    o.c.installments = TickedInstallments(LoadedSchedule(b, o.c.installments));
    return o;
}

// The walk of a case across the year end: New Case 41 of 1 October 2024,
// 80,000 over 12 installments of 7,466.67 with hire charges 9,600 (800 an
// installment; the last one of 7,466.63 takes up the paise the rounding
// left, and its principal the rest of the loan), no deposit or charges,
// paid in part in the old year, then taken over as an Old Case in the next
// year and paid off there.
namespace walk {

const QString kHirer = QStringLiteral("Ramesh Kumar");

QList<InstallmentRow> schedule()
{
    QList<InstallmentRow> rows;
    for (int n = 1; n <= 12; ++n) {
        InstallmentRow r;
        r.installmentNo = n;
        r.dueDate = QDate(2024, 11, 1).addMonths(n - 1).toString(QStringLiteral("dd-MM-yyyy"));
        r.installmentAmt = n < 12 ? 7466.67 : 7466.63;
        r.hireChargesAmt = 800;
        r.capitalAmt = n < 12 ? 6666.67 : 6666.63;
        r.capitalBalance = n < 12 ? amounts::Rounded(80000 - 6666.67 * n) : 0;
        rows << r;
    }
    return rows;
}

CaseRecord newCase()
{
    CaseRecord r;
    r.caseNo = QStringLiteral("41");
    r.date = QDate(2024, 10, 1);
    r.accountId = casefix::kParty;
    r.accountName = kHirer;
    r.accountId1 = casefix::kBank;
    r.accountName1 = QStringLiteral("State Bank");
    r.noOfInstallments = 12;
    r.disbursment = 80000;
    r.hireCharges = 9600;
    r.agreedValue = 89600;
    r.calculationMethod = QStringLiteral("Flat");
    r.installmentFirst = 7466.67;
    r.installmentRest = 7466.67;
    r.hireChargesFirst = 800;
    r.hireChargesRest = 800;
    r.installmentDueDate = QDate(2024, 11, 1);
    r.expiryDate = QDate(2025, 10, 1);
    r.installments = schedule();
    return r;
}

// The take-over as the Old Case window makes it: the case's figures, the
// installments from firstPending on ticked in the schedule it builds (which
// splits them at the effective rate: their hire-charge parts are not the
// flat 800 of the case's own schedule), the balances as given.
OldCaseRecord takeOver(const QDate& on, int firstPending, double actualBalance, const QString& method = {})
{
    OldCaseBoxes boxes;
    boxes.calculationMethod = method;
    boxes.disbursment = QStringLiteral("80000");
    boxes.noOfInstallments = QStringLiteral("12");
    boxes.hireCharges = QStringLiteral("9600");
    boxes.balanceInstallments = QString::number(13 - firstPending);
    boxes.firstDueDate = QDate(2024, 11, 1);
    OldCaseRecord o;
    o.c = newCase();
    o.c.transactionType = kOldCase;
    o.c.date = on;
    o.c.installments = TickedInstallments(oldfix::calculated(boxes));
    o.caseBalance = amounts::Rounded(PendingInstallmentsPaise(o) / 100.0);
    o.caseDC = QStringLiteral("D");
    o.actualBalance = actualBalance;
    o.actualDC = QStringLiteral("D");
    const double difference = amounts::Rounded(o.actualBalance - o.caseBalance);
    o.differenceAmt = std::abs(difference);
    o.differenceDC = difference < 0 ? QStringLiteral("C") : QStringLiteral("D");
    o.balanceInstallments = o.c.installments.size();
    return o;
}

// A receipt of the case's next installments, as many as named.
receipts::SavedReceipt pay(qint64 caseId, const QDate& on, int installments)
{
    receipts::ReceiptEntry e;
    e.caseId = caseId;
    e.caseNo = QStringLiteral("41");
    e.accountId = casefix::kParty;
    e.accountName = kHirer;
    e.paymentAccountId = casefix::kBank;
    e.paymentAccountName = QStringLiteral("State Bank");
    e.date = on;
    e.lines = receipts::ListOutstandingInstallments(caseId);
    qint64 part = 0;
    for (int i = 0; i < std::min<int>(installments, e.lines.size()); ++i)
        part += amounts::Paise(e.lines.at(i).outstanding.toDouble());
    e.installmentPart = part / 100.0;
    receipts::AllocateOverInstallments(e.lines, e.installmentPart);
    return receipts::SaveReceipt(e);
}

// The hirer's balance (debit positive) and the hire charges credited, in paise.
qint64 hirerBalance()
{
    return amounts::Paise(value(QStringLiteral(
        "SELECT (CASE a.DC WHEN 'C' THEN -a.OpBal ELSE a.OpBal END) + IFNULL((SELECT SUM(CASE t.DC WHEN 'D' "
        "THEN t.Amount ELSE -t.Amount END) FROM Tran t WHERE t.AccountID = a.AccountID), 0) FROM Account a "
        "WHERE a.AccountID = ?"), {casefix::kParty}).toDouble());
}

qint64 hireChargesIncome()
{
    return amounts::Paise(value(QStringLiteral(
        "SELECT TOTAL(CASE DC WHEN 'C' THEN Amount ELSE -Amount END) FROM Tran WHERE AccountID = ?"),
        {receipts::kHireChargesAccount}).toDouble());
}

struct SchemaTemplate {
    SchemaTemplate() { companycreation::setTemplateExpander(fixtures::schemaExpander); }
    ~SchemaTemplate() { companycreation::setTemplateExpander({}); }
};

// The walk's case in a company of the option given (open as the company
// database): two installments paid in the old year, the year changed, and
// installments 3 to 12 taken over in the next year as a flat case. Both
// databases closed after; oldCase 0 when a step failed.
struct TwoYears {
    QString oldYear, nextYear;
    QDate start{2025, 4, 1}, end{2026, 3, 31};
    qint64 caseId = 0, oldCase = 0;
    receipts::SavedReceipt partReceipt; // a part of installment 3 received in the old year after the change
};
// With a part given, that much of installment 3 is received in the old year
// after the change, and the take-over holds what it leaves of it.
TwoYears takenOverInTheNextYear(const QString& oldYear, const QString& option, bool openedAfterTheChange = false,
    double partOfThird = 0)
{
    TwoYears y;
    y.oldYear = oldYear;
    casefix::registerCompanyYear(oldYear);
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 200000, DC = 'D' WHERE AccountID = ?"),
        {casefix::kBank});
    casefix::setReceiptBased(option);
    auto openCase = [&] {
        y.caseId = SaveNewCase(newCase()).voucherId;
        pay(y.caseId, QDate(2024, 12, 5), 2);
    };
    if (!openedAfterTheChange)
        openCase();
    const yearchange::Result made = yearchange::changeYear(testing::grantFor(oldYear), oldYear, y.start, y.end);
    db::close(db::CompanyDatabase);
    if (made.status != yearchange::Status::Changed)
        return y;
    if (openedAfterTheChange) {
        // Keyed late in the old year, when the change had found no running case.
        db::open(db::CompanyDatabase, paths::join(oldYear, kCompanyDbName));
        openCase();
        db::close(db::CompanyDatabase);
    }
    if (partOfThird != 0) {
        db::open(db::CompanyDatabase, paths::join(oldYear, kCompanyDbName));
        receipts::ReceiptEntry e;
        e.caseId = y.caseId;
        e.caseNo = QStringLiteral("41");
        e.accountId = casefix::kParty;
        e.accountName = kHirer;
        e.paymentAccountId = casefix::kBank;
        e.paymentAccountName = QStringLiteral("State Bank");
        e.date = QDate(2025, 3, 10);
        e.installmentPart = partOfThird;
        e.lines = receipts::ListOutstandingInstallments(y.caseId);
        receipts::AllocateOverInstallments(e.lines, e.installmentPart);
        y.partReceipt = receipts::SaveReceipt(e);
        db::close(db::CompanyDatabase);
    }
    y.nextYear = made.folder;
    if (openedAfterTheChange || partOfThird != 0) {
        // The old year has entries since the change: the change runs again
        // before the take-over, as its save asks.
        const yearchange::Result again = yearchange::changeYear(testing::grantFor(oldYear), oldYear, y.start, y.end,
            {}, testing::grantFor(made.folder));
        if (again.status != yearchange::Status::OpeningsUpdated)
            return y;
    }
    db::open(db::CompanyDatabase, paths::join(made.folder, kCompanyDbName));
    OldCaseRecord o = takeOver(QDate(2025, 4, 5), 3, hirerBalance() / 100.0, QStringLiteral("Flat"));
    if (partOfThird != 0) {
        // What the old year leaves of installment 3, its hire charges first.
        InstallmentRow& third = o.c.installments.first();
        third.hireChargesAmt = std::max(0.0, amounts::Rounded(third.hireChargesAmt - partOfThird));
        third.installmentAmt = amounts::Rounded(third.installmentAmt - partOfThird);
        if (amounts::Paise(third.installmentAmt) == 0)
            o.c.installments.removeFirst(); // paid off: not taken over
        o.caseBalance = amounts::Rounded(PendingInstallmentsPaise(o) / 100.0);
        const double difference = amounts::Rounded(o.actualBalance - o.caseBalance);
        o.differenceAmt = std::abs(difference);
        o.differenceDC = difference < 0 ? QStringLiteral("C") : QStringLiteral("D");
    }
    y.oldCase = SaveOldCase(o, false).voucherId;
    db::close(db::CompanyDatabase);
    return y;
}

// The work done while the next year cannot find the old year's file (its
// record in the company list moved), found again after: how a receipt
// reaches both years, each year refusing it where it finds the other.
inline void withTheOldYearNotFound(const TwoYears& y, const std::function<void()>& work)
{
    const QString moved = y.oldYear + QStringLiteral("/moved");
    db::exec(db::CompaniesDatabase, QStringLiteral("UPDATE Company SET Path = ? WHERE Path = ?"), {moved, y.oldYear});
    work();
    db::exec(db::CompaniesDatabase, QStringLiteral("UPDATE Company SET Path = ? WHERE Path = ?"), {y.oldYear, moved});
}

} // namespace walk

// The two years of the take-over across the year end, for the rules of the
// case numbers and openings across them.
namespace acrossyears2 {

const qint64 kGita = casefix::kOtherParty;

// A second hirer in the old year, carried with the rest.
inline void addGita(qint64)
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES (?, "
                       "'Gita Devi', 16, 0, 'D')"),
        {kGita});
}

// A case of the next year's own: the old year's case 2 a year later.
inline cases::CaseRecord nextYearCase(qint64 party, const QString& name, const QString& caseNo)
{
    cases::CaseRecord r = twoyears::newCase();
    r.accountId = party;
    r.accountName = name;
    r.caseNo = caseNo;
    r.date = r.date.addYears(1);
    r.installmentDueDate = r.installmentDueDate.addYears(1);
    r.expiryDate = r.expiryDate.addYears(1);
    for (cases::InstallmentRow& i : r.installments)
        i.dueDate = QDate::fromString(i.dueDate, QStringLiteral("dd-MM-yyyy"))
                        .addYears(1)
                        .toString(QStringLiteral("dd-MM-yyyy"));
    return r;
}

// An Old Case of the year open now that takes over nothing: the running
// case fixture's figures (52,000) under the number and date given.
inline cases::OldCaseRecord ownOldCase(const QString& caseNo, const QDate& on)
{
    // The article and papers are not carried: the clerk keys them in the
    // next year as in the first.
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT OR IGNORE INTO Article (ArticleID, ArticleName) VALUES (?, ?)"),
        {casefix::kArticle, QStringLiteral("Tractor")});
    for (int i = 1; i <= 3; ++i)
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT OR IGNORE INTO Paper (PaperID, PaperName) VALUES (?, ?)"),
            {i, QStringList{QStringLiteral("Ration Card"), QStringLiteral("Photo"), QStringLiteral("Affidavit")}.at(i - 1)});
    cases::OldCaseRecord o = oldfix::record();
    o.c.caseNo = caseNo;
    o.c.date = on;
    return o;
}

inline QString refusalOf(const std::function<void()>& save)
{
    try {
        save();
    } catch (const cases::CaseRefused& r) {
        return r.refusal().text;
    }
    return QString();
}

// Hides the year whose folder is given from the company list while the
// work runs (its record moved), as a year removed from the list.
inline void withYearNotFound(const QString& folder, const std::function<void()>& work)
{
    const QString moved = folder + QStringLiteral("/moved");
    db::exec(db::CompaniesDatabase, QStringLiteral("UPDATE Company SET Path = ? WHERE Path = ?"), {moved, folder});
    work();
    db::exec(db::CompaniesDatabase, QStringLiteral("UPDATE Company SET Path = ? WHERE Path = ?"), {folder, moved});
}

} // namespace acrossyears2


} // namespace

class TestOldCaseRecord : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saveStoresTheTakenOverCase();
    void loadGivesTheCaseBack();
    void loadedScheduleCarriesTheStoredKeys();
    void updateAfterReceiptsKeepsKeysAndTotals();
    void takenOverCaseKeepsItsHireChargesBasis_data();
    void takenOverCaseKeepsItsHireChargesBasis();
    void caseBalanceHeldByTheSchedule_data();
    void caseBalanceHeldByTheSchedule();
    void pendingInstallmentsInWholePaise();
    void numberedLikeEveryCase_data();
    void numberedLikeEveryCase();
    void moneyStoredInWholePaise_data();
    void moneyStoredInWholePaise();
    void installmentWithReceiptsStaysTicked();
    void refusals_data();
    void refusals();
    void openingBalanceQuestion_data();
    void openingBalanceQuestion();
    void proposalTakenMeanwhileIsTakenAfresh();
    void deleteRefusal_data();
    void deleteRefusal();
    void deleteRemovesTheCaseOnly();
    void caseNumberOfAnotherCaseRefused_data();
    void caseNumberOfAnotherCaseRefused();
    void partyChangeMovesTheBalance_data();
    void changeKeepsTheCasesVouchers_data();
    void changeKeepsTheCasesVouchers();
    void partyChangeMovesTheBalance();
    void partyStaysOnceReceived();
    void handTickedInstallmentsKeptByAnUpdate();
    void hireChargesNotYetBookedAcrossTheYearEnd_data();
    void hireChargesNotYetBookedAcrossTheYearEnd();
    void takenOverWithoutAnEarlierYear_data();
    void takenOverWithoutAnEarlierYear();
    void basisDecidedOnceWhenSaved_data();
    void basisDecidedOnceWhenSaved();
    void depositOfATakeOverIsWhatTheBooksHold_data();
    void depositOfATakeOverIsWhatTheBooksHold();
    void takenOverCaseKeepsItsOwnSplit_data();
    void takenOverCaseKeepsItsOwnSplit();
    void lateOldYearReceiptReachesTheTakenOverCase_data();
    void lateOldYearReceiptReachesTheTakenOverCase();
    void paidOffInstallmentComesBackWhenItsReceiptGoes_data();
    void paidOffInstallmentComesBackWhenItsReceiptGoes();
    void takeOverHoldsWhatTheYearBeforeLeavesUnpaid_data();
    void takeOverHoldsWhatTheYearBeforeLeavesUnpaid();
    void lateReceiptOfAnInstallmentPaidInBothYearsIsListed_data();
    void lateReceiptOfAnInstallmentPaidInBothYearsIsListed();
    void listedCaseTakesNoVoucherUntilSettled_data();
    void listedCaseTakesNoVoucherUntilSettled();
    void lateEntryOldCaseSaveAndRerunInAnyOrder_data();
    void lateEntryOldCaseSaveAndRerunInAnyOrder();
    void takeOverBooksThePlansHireCharges_data();
    void takeOverBooksThePlansHireCharges();
    void takeOverOfInstallmentsNotEvenToThePaisa_data();
    void takeOverOfInstallmentsNotEvenToThePaisa();
    void updateStoresTheBalanceInstallmentsTicked_data();
    void updateStoresTheBalanceInstallmentsTicked();
    void rerunBringsTheOldCaseToTheOpeningItMoves_data();
    void rerunBringsTheOldCaseToTheOpeningItMoves();
    void takeOverRefusedWhileTheYearBeforeCannotBeRead_data();
    void takeOverRefusedWhileTheYearBeforeCannotBeRead();
    void takeOverFilledFromTheYearBefore_data();
    void takeOverFilledFromTheYearBefore();
    void numberOfARunningCaseOfTheYearBeforeIsTaken_data();
    void numberOfARunningCaseOfTheYearBeforeIsTaken();
    void oldCaseKeyedInBothYears_data();
    void oldCaseKeyedInBothYears();
    void oldCaseBesideACarriedOpeningAddsToIt_data();
    void oldCaseBesideACarriedOpeningAddsToIt();
    void takeOverPartyChangeMovesNoOpening();
    void oldCaseCountsNoRunningCaseTwice_data();
    void oldCaseCountsNoRunningCaseTwice();
    void oldCaseThatBecomesATakeOverTakesBackWhatItAdded();
    void auditNamesATakeOverThatTakesOverNothing();
    void takeOverKeptWhileTheYearBeforeIsNotFound_data();
    void takeOverKeptWhileTheYearBeforeIsNotFound();
    void rerunListsATakeOverWhoseCaseWentThere();
    void auditNamesARunningCaseTheNextYearLost();

private:
    std::unique_ptr<testing::TempCompany> m_company;
    std::unique_ptr<testing::MessageRecorder> m_boxes;
};

void TestOldCaseRecord::init()
{
    m_company = std::make_unique<testing::TempCompany>();
    m_boxes = std::make_unique<testing::MessageRecorder>();
    oldfix::prepareCompany();
}

void TestOldCaseRecord::cleanup()
{
    m_boxes.reset();
    m_company.reset();
    shared::CurrentSessionID = 0;
    shared::CurrentSessionName.clear();
}

void TestOldCaseRecord::saveStoresTheTakenOverCase()
{
    QCOMPARE(ProposeCaseNumber(), 1);
    const OldCaseRecord in = oldfix::record();
    QVERIFY(!CheckOldCase(in));
    const SaveResult saved = SaveOldCase(in, false);
    QCOMPARE(saved.voucherId, 1);
    QCOMPARE(saved.caseNo, QStringLiteral("12A"));
    // Only the five ticked installments, numbered 8 to 12, with their dates.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentNo, InstallmentDate, InstallmentAmt, HireChargesAmt, CapitalBalance, "
                       "TransactionType, CaseNo, AccountID, SessionID, ON1 FROM Installments ORDER BY InstallmentID"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                        q.value(8).toString(), vouchers::PlainNumber(q.value(9).toDouble()));
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.first(), QStringLiteral("8 2024-07-05 9833.33 1202.49 37665.67 Old Case 12A 5000 1 0"));
    QVERIFY(rows.last().startsWith(QStringLiteral("12 2024-11-05 9833.37 253.21 0 ")));
    QCOMPARE(casefix::installmentIdsOf(1), (QList<qint64>{1, 2, 3, 4, 5}));
    // No postings; the party's opening balance is the actual balance.
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Tran")).toInt(), 0);
    QCOMPARE(opening(casefix::kParty), QStringLiteral("52000D"));
    QCOMPARE(count(QStringLiteral("Attachments"), 1), 2);
    // The columns of a new case only are not written on the running case.
    QSqlQuery v = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT VchNo, AccountID1, OT1, AdvanceReceipt, CaseBalance, DifferenceDC, ArticleID "
                       "FROM Voucher WHERE VoucherID = 1"));
    QVERIFY(v.next());
    QCOMPARE(v.value(0).toDouble(), 12.0);
    QVERIFY(v.value(1).isNull());
    QVERIFY(v.value(2).isNull());
    QVERIFY(v.value(3).isNull());
    QCOMPARE(v.value(4).toDouble(), 49166.69);
    QCOMPARE(v.value(5).toString(), QStringLiteral("D"));
    QCOMPARE(v.value(6).toLongLong(), oldfix::kArticle);
    QCOMPARE(ProposeCaseNumber(), 13);
}

void TestOldCaseRecord::loadGivesTheCaseBack()
{
    const OldCaseRecord in = oldfix::record();
    const qint64 id = SaveOldCase(in, false).voucherId;
    const auto out = LoadOldCase(id);
    QVERIFY(out);
    QCOMPARE(out->c.caseNo, in.c.caseNo);
    QCOMPARE(out->c.date, in.c.date);
    QCOMPARE(out->c.accountName, in.c.accountName);
    QCOMPARE(out->caseBalance, in.caseBalance);
    QCOMPARE(out->differenceAmt, in.differenceAmt);
    QCOMPARE(out->actualBalance, in.actualBalance);
    QCOMPARE(out->balanceInstallments, 5.0);
    QCOMPARE(out->articleId, oldfix::kArticle);
    QCOMPARE(out->c.renewalDate.date, in.c.renewalDate.date);
    QVERIFY(!out->c.releaseDate.remind);
    QCOMPARE(out->c.gName2, in.c.gName2);
    QCOMPARE(out->c.irr, in.c.irr);
    QCOMPARE(out->c.installments.size(), 5);
    QCOMPARE(out->c.attachments.size(), 2);
    QCOMPARE(out->c.attachments.at(0).path, QStringLiteral("/tmp/rc.jpg"));
    QVERIFY(!out->c.financeLocked);
    QVERIFY(!out->c.closedOn.isValid());

    // Empty columns read as empty; a new case's row is no running case.
    testing::breaksOnPurpose(*m_company, {testing::voucherRow(booksaudit::Rule::Date, 50),
        testing::voucherRow(booksaudit::Rule::Date, 51),
        testing::voucherRow(booksaudit::Rule::NumberMissing, 50),
        testing::voucherRow(booksaudit::Rule::NumberMissing, 51),
        testing::voucherRow(booksaudit::Rule::HireChargesBasis, 50),
        testing::voucherRow(booksaudit::Rule::HireChargesBasis, 51)}, QStringLiteral("case rows with nothing but their keys and types"));
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType) VALUES (50, 'Old Case')"));
    const auto bare = LoadOldCase(50);
    QVERIFY(bare);
    QCOMPARE(bare->caseBalance, 0.0);
    QVERIFY(bare->actualDC.isEmpty());
    QVERIFY(!bare->c.date.isValid());
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType) VALUES (51, 'New Case')"));
    QVERIFY(!LoadOldCase(51));
    QVERIFY(!LoadOldCase(99));
}

void TestOldCaseRecord::loadedScheduleCarriesTheStoredKeys()
{
    const qint64 id = SaveOldCase(oldfix::record(), false).voucherId;
    const OldCaseRecord o = *LoadOldCase(id);
    OldCaseBoxes b = oldfix::boxes();
    oldfix::calculated(b);
    const QList<OldCaseRow> rows = LoadedSchedule(b, o.c.installments);
    QCOMPARE(rows.size(), 12);
    QList<qint64> keys;
    for (const OldCaseRow& r : rows)
        keys << r.installmentId;
    QCOMPARE(keys, (QList<qint64>{0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5}));

    // Figures that build no schedule: the stored installments stand.
    b.disbursment.clear();
    const QList<OldCaseRow> stored = LoadedSchedule(b, o.c.installments);
    QCOMPARE(stored.size(), 5);
    QVERIFY(stored.first().ticked);
    QCOMPARE(stored.first().installmentId, 1);
    QCOMPARE(stored.first().date, QStringLiteral("05-07-2024"));
}

void TestOldCaseRecord::takenOverCaseKeepsItsHireChargesBasis_data()
{
    QTest::addColumn<QString>("takenOverWith");
    QTest::addColumn<QString>("optionAfter");
    QTest::newRow("receipt-based, option kept") << "Y" << "Y";
    QTest::newRow("receipt-based, option turned to normal") << "Y" << "N";
    QTest::newRow("normal, option kept") << "N" << "N";
    QTest::newRow("normal, option turned to receipt-based") << "N" << "Y";
}

void TestOldCaseRecord::takenOverCaseKeepsItsHireChargesBasis()
{
    // The hire charges of a running case are inside the balance taken over
    // as its party's opening balance: in either setting, and after the
    // option is turned, its receipts pay its installments, book no hire
    // charges and leave no dues beyond the case.
    QFETCH(QString, takenOverWith);
    QFETCH(QString, optionAfter);
    casefix::setReceiptBased(takenOverWith);
    OldCaseRecord in = oldfix::record();
    in.actualBalance = in.caseBalance; // no difference: the ledger is the case
    in.differenceAmt = 0;
    const qint64 id = SaveOldCase(in, false).voucherId;
    casefix::setReceiptBased(optionAfter);
    QCOMPARE(SaveOldCase(reloaded(id), false).voucherId, id);
    QVERIFY(!BooksHireChargesAtReceipt(id));

    const QDate on(2024, 8, 1);
    receipts::CaseBalances b = receipts::ReadCaseBalances(id, casefix::kParty, on);
    QCOMPARE(receipts::BalanceLine(QStringLiteral("Ledger Bal: "), b.ledgerDues), QStringLiteral("Ledger Bal: 0.00 Dr."));
    QCOMPARE(amounts::Paise(b.caseBalance.value()), amounts::Paise(49166.69));
    // The amount received goes to the installments, not to ledger dues.
    const receipts::Split split = receipts::SplitReceivedAmount(3720, receipts::DuesBeyondCase(id, casefix::kParty, on));
    QCOMPARE(split.ledgerPart.value_or(QString()), QStringLiteral("0.00"));
    QCOMPARE(split.installmentPart, QStringLiteral("3720.00"));

    const receipts::SavedReceipt saved = receive(id, 3720);
    QCOMPARE(saved.hpChargesId, 0);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Receipt WHERE CaseID = ?"), {id}).toInt(), 1);
    QCOMPARE(value(QStringLiteral("SELECT ON1 FROM Installments WHERE VoucherID = ? AND InstallmentNo = 8"), {id})
                 .toDouble(),
        3720.0);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'HP Charges'")).toInt(), 0);
    b = receipts::ReadCaseBalances(id, casefix::kParty, on);
    QCOMPARE(amounts::Paise(b.ledgerDues.value()), 0);
    QCOMPARE(amounts::Paise(b.caseBalance.value()), amounts::Paise(49166.69 - 3720));
    QCOMPARE(amounts::Paise(b.ledgerBalance.value()), amounts::Paise(49166.69 - 3720));
}

void TestOldCaseRecord::caseBalanceHeldByTheSchedule_data()
{
    QTest::addColumn<double>("caseBalance");
    QTest::addColumn<QString>("caseDC");
    QTest::addColumn<QString>("refusal"); // empty: saved
    QTest::newRow("the installments still to be paid") << 49166.69 << "D" << "";
    QTest::newRow("more than the installments")
        << 150000.0 << "D"
        << "The Case Balance (150,000.00 Dr.) is not the sum of the installments still to be paid (49,166.69 Dr.).\r"
           "Enter 49,166.69 Dr. as Case Balance, and the difference of 2,833.31 Dr. as Case Difference.";
    QTest::newRow("a paisa short") << 49166.68 << "D"
                                   << "The Case Balance (49,166.68 Dr.) is not the sum of the installments still to "
                                      "be paid (49,166.69 Dr.).\rEnter 49,166.69 Dr. as Case Balance, and the "
                                      "difference of 2,833.31 Dr. as Case Difference.";
    QTest::newRow("on the other side") << 49166.69 << "C"
                                       << "The Case Balance (49,166.69 Cr.) is not the sum of the installments still "
                                          "to be paid (49,166.69 Dr.).\rEnter 49,166.69 Dr. as Case Balance, and the "
                                          "difference of 2,833.31 Dr. as Case Difference.";
}

void TestOldCaseRecord::caseBalanceHeldByTheSchedule()
{
    // The receipts pay the installments off: a case balance they do not make
    // up would stay owing when all are paid. The difference belongs in its
    // own box.
    QFETCH(double, caseBalance);
    QFETCH(QString, caseDC);
    QFETCH(QString, refusal);
    OldCaseRecord o = oldfix::record();
    o.caseBalance = caseBalance;
    o.caseDC = caseDC;
    const auto r = CheckOldCase(o);
    if (refusal.isEmpty()) {
        QVERIFY(!r);
        SaveOldCase(o, false);
        QCOMPARE(value(QStringLiteral("SELECT CaseBalance FROM Voucher")).toDouble(), caseBalance);
        return;
    }
    QVERIFY(r);
    QCOMPARE(r->text, refusal);
    QCOMPARE(int(r->field), int(CaseField::CaseBalance));
    QVERIFY_THROWS_EXCEPTION(CaseRefused, SaveOldCase(o, true));
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), 0);
}

void TestOldCaseRecord::pendingInstallmentsInWholePaise()
{
    // 1234.10 + 2345.20 is not 3579.30 in binary; in paise it is.
    OldCaseRecord o = oldfix::record();
    o.c.installments = o.c.installments.mid(0, 2);
    o.c.installments[0].installmentAmt = 1234.10;
    o.c.installments[1].installmentAmt = 2345.20;
    o.caseBalance = 3579.30;
    QCOMPARE(PendingInstallmentsPaise(o), 357930);
    QVERIFY(!CaseBalanceRefusal(o));
}

void TestOldCaseRecord::numberedLikeEveryCase_data()
{
    QTest::addColumn<QString>("caseNo");
    QTest::addColumn<double>("vchNo");
    QTest::newRow("a number") << "25" << 25.0;
    QTest::newRow("a number and letters") << "31B" << 31.0;
    QTest::newRow("letters first: the next of the series") << "OC/17" << 41.0;
}

void TestOldCaseRecord::numberedLikeEveryCase()
{
    // The running case is a case voucher like a new one: it carries a
    // number of the case series, and keeps it when written again.
    QFETCH(QString, caseNo);
    QFETCH(double, vchNo);
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, CaseNo, Date) VALUES (90, 'New Case', "
                       "40, '40', '2024-05-01')"));
    RecordHireChargesBasis(90, false);
    OldCaseRecord o = oldfix::record();
    o.c.caseNo = caseNo;
    const qint64 id = SaveOldCase(o, false).voucherId;
    const QString stored = QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?");
    QCOMPARE(value(stored, {id}).toDouble(), vchNo);
    QCOMPARE(ProposeCaseNumber(), qint64(std::max(vchNo, 40.0)) + 1);
    OldCaseRecord again = reloaded(id);
    again.c.gName1 = QStringLiteral("Changed");
    SaveOldCase(again, false);
    QCOMPARE(value(stored, {id}).toDouble(), vchNo);
    QCOMPARE(value(QStringLiteral("SELECT CaseNo FROM Voucher WHERE VoucherID = ?"), {id}).toString(), caseNo);
}

void TestOldCaseRecord::moneyStoredInWholePaise_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<double>("stored");
    QTest::newRow("opening balance") << "SELECT OpBal FROM Account WHERE AccountID = 5000" << 52000.01;
    QTest::newRow("actual balance") << "SELECT ActualBalance FROM Voucher" << 52000.01;
    QTest::newRow("difference") << "SELECT DifferenceAmt FROM Voucher" << 2833.32;
    QTest::newRow("hire charges per installment") << "SELECT HireChargesFirst FROM Voucher" << 1500.12;
    QTest::newRow("cost of the vehicle") << "SELECT CostOfVehicle FROM Voucher" << 1500.5;
    QTest::newRow("an installment") << "SELECT InstallmentAmt FROM Installments WHERE InstallmentNo = 8" << 9833.33;
    QTest::newRow("its hire charges") << "SELECT HireChargesAmt FROM Installments WHERE InstallmentNo = 8" << 1202.49;
    QTest::newRow("its capital balance") << "SELECT CapitalBalance FROM Installments WHERE InstallmentNo = 8"
                                         << 37665.67;
    QTest::newRow("a rate as typed") << "SELECT InterestRate FROM Voucher" << 18.0005;
}

void TestOldCaseRecord::moneyStoredInWholePaise()
{
    // Figures carrying fractions of a paisa, as a calculation leaves them,
    // are stored in whole paise; rates keep their decimals.
    QFETCH(QString, query);
    QFETCH(double, stored);
    OldCaseRecord o = oldfix::record();
    o.actualBalance = 52000.0061;
    o.differenceAmt = 2833.3151;
    o.c.hireChargesFirst = 1500.1249;
    o.c.costOfVehicle = 1500.4951;
    o.c.interestRate = 18.0005;
    InstallmentRow& first = o.c.installments[0];
    first.installmentAmt += 0.0031;
    first.hireChargesAmt += 0.0049;
    first.capitalBalance -= 0.0032;
    o.caseBalance = 49166.69;
    SaveOldCase(o, false);
    QCOMPARE(value(query).toDouble(), stored);
}

void TestOldCaseRecord::updateAfterReceiptsKeepsKeysAndTotals()
{
    const qint64 id = SaveOldCase(oldfix::record(), false).voucherId;
    const QList<qint64> ids = casefix::installmentIdsOf(id);
    receive(id, 15000); // installment 8 in full, 9 in part
    const double on1Before = value(QStringLiteral("SELECT ON1 FROM Installments WHERE InstallmentID = ?"), {ids.at(1)}).toDouble();
    QCOMPARE(on1Before, 15000 - 9833.33);

    OldCaseRecord o = reloaded(id);
    QVERIFY(o.c.financeLocked);
    o.c.gName1 = QStringLiteral("Changed");
    o.differenceAmt = 1000;
    QCOMPARE(SaveOldCase(o, false).voucherId, id);

    QCOMPARE(casefix::installmentIdsOf(id), ids);
    QCOMPARE(value(QStringLiteral("SELECT ON1 FROM Installments WHERE InstallmentID = ?"), {ids.at(0)}).toDouble(),
        9833.33);
    QCOMPARE(value(QStringLiteral("SELECT ON1 FROM Installments WHERE InstallmentID = ?"), {ids.at(1)}).toDouble(),
        on1Before);
    QCOMPARE(value(QStringLiteral("SELECT GName1 FROM Voucher WHERE VoucherID = ?"), {id}).toString(),
        QStringLiteral("Changed"));
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Installments")).toInt(), 5);

    // Receipts go on working: the list starts at the part-paid installment
    // and a second receipt pays it off.
    const QList<receipts::InstallmentLine> lines = receipts::ListOutstandingInstallments(id);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.first().installmentId, QString::number(ids.at(1)));
    receive(id, 4866.66);
    QCOMPARE(value(QStringLiteral("SELECT ON1 FROM Installments WHERE InstallmentID = ?"), {ids.at(1)}).toDouble(),
        9833.33);
    const auto balances = receipts::ReadCaseBalances(id, casefix::kParty, QDate(2024, 8, 2));
    // The case balance is the balance taken over less what was received since.
    QCOMPARE(amounts::Paise(balances.caseBalance.value()), amounts::Paise(49166.69 - 15000 - 4866.66));
    QCOMPARE(value(QStringLiteral("SELECT DifferenceAmt FROM Voucher WHERE VoucherID = ?"), {id}).toDouble(), 1000.0);
}

void TestOldCaseRecord::installmentWithReceiptsStaysTicked()
{
    const qint64 id = SaveOldCase(oldfix::record(), false).voucherId;
    receive(id, 100);
    OldCaseRecord o = reloaded(id);
    o.c.installments.removeFirst(); // installment 8, received in part
    o.caseBalance = 3 * 9833.33 + 9833.37;
    try {
        SaveOldCase(o, false);
        QFAIL("saved");
    } catch (const CaseRefused& e) {
        // It names the voucher whose deletion lets the installment go.
        QCOMPARE(e.refusal().text, QStringLiteral("Installment No. 8 has been received or charged (Installment Receipt "
                                                  "No. 1 of 01-08-2024); it must stay ticked until that is deleted"));
    }
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Installments")).toInt(), 5);
    // An installment nothing refers to may be left out.
    o = reloaded(id);
    o.c.installments.removeLast();
    o.caseBalance = 4 * 9833.33;
    SaveOldCase(o, false);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Installments")).toInt(), 4);
}

void TestOldCaseRecord::refusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("field");
    const QString dateText = QStringLiteral("The selected Date does not fall within current Financial Year Limits.\r"
                                            "Date must be within 01-04-2024 and 31-03-2025");
    QTest::newRow("no party id") << "party0" << "Account Name is not Valid" << int(CaseField::Party);
    QTest::newRow("no party name") << "partyEmpty" << "Account Name is not Valid" << int(CaseField::Party);
    QTest::newRow("name of another party") << "partyOther" << "Account Name is not Valid" << int(CaseField::Party);
    QTest::newRow("article not the picked one") << "article" << "Article Name is not Valid" << int(CaseField::None);
    QTest::newRow("before the session") << "early" << dateText << int(CaseField::Date);
    QTest::newRow("after the session") << "late" << dateText << int(CaseField::Date);
    QTest::newRow("row without a date") << "rowDate" << "Installment No. 8 has no valid Due Date"
                                        << int(CaseField::Installments);
}

void TestOldCaseRecord::refusals()
{
    QFETCH(QString, change);
    QFETCH(QString, text);
    QFETCH(int, field);
    OldCaseRecord o = oldfix::record();
    if (change == "party0")
        o.c.accountId = 0;
    else if (change == "partyEmpty")
        o.c.accountName.clear();
    else if (change == "partyOther")
        o.c.accountName = QStringLiteral("State Bank");
    else if (change == "article")
        o.c.articleName = QStringLiteral("Tractor 2");
    else if (change == "early")
        o.c.date = QDate(2024, 3, 31);
    else if (change == "late")
        o.c.date = QDate(2025, 4, 1);
    else if (change == "rowDate")
        o.c.installments[0].dueDate = QStringLiteral("2024-07-05");
    const auto r = CheckOldCase(o);
    QVERIFY(r);
    QCOMPARE(r->text, text);
    QCOMPARE(int(r->field), field);
    QVERIFY_THROWS_EXCEPTION(CaseRefused, SaveOldCase(o, true));
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), 0);
    QCOMPARE(opening(casefix::kParty), QStringLiteral("0D"));
}

void TestOldCaseRecord::openingBalanceQuestion_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("asked");
    QTest::newRow("nothing held") << "" << false;
    QTest::newRow("the same balance held") << "52000D" << false;
    QTest::newRow("another balance held") << "500C" << true;
    QTest::newRow("another case of the party") << "case" << true;
}

void TestOldCaseRecord::openingBalanceQuestion()
{
    QFETCH(QString, before);
    QFETCH(bool, asked);
    if (before == "case")
        SaveOldCase(oldfix::record(), false);
    else if (!before.isEmpty())
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = ?, DC = ? WHERE AccountID = ?"),
            {vouchers::NumericValue(before), before.right(1), casefix::kParty});
    const QString held = opening(casefix::kParty);
    const int vouchersBefore = value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt();

    OldCaseRecord o = oldfix::record();
    o.c.caseNo = QStringLiteral("77");
    o.actualBalance = before == "case" ? 15000 : 52000;
    QCOMPARE(OpeningBalanceNeedsConfirmation(o), asked);
    if (asked) {
        QVERIFY_THROWS_EXCEPTION(OpeningBalanceQuestion, SaveOldCase(o, false));
        QCOMPARE(opening(casefix::kParty), held);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), vouchersBefore);
    }
    SaveOldCase(o, true);
    QCOMPARE(opening(casefix::kParty), vouchers::PlainNumber(o.actualBalance) + QStringLiteral("D"));
}

void TestOldCaseRecord::proposalTakenMeanwhileIsTakenAfresh()
{
    OldCaseRecord o = oldfix::record();
    o.c.caseNo = QString::number(ProposeCaseNumber());
    o.c.proposedCaseNo = o.c.caseNo;
    // Another user saves a case under the proposed number meanwhile.
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, CaseNo, Date) VALUES (40, 'New Case', "
                       "1, '1', '2024-05-01')"));
    RecordHireChargesBasis(40, false);
    const SaveResult r = SaveOldCase(o, true);
    QCOMPARE(r.caseNo, QStringLiteral("2"));
    QCOMPARE(value(QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {r.voucherId}).toDouble(), 2.0);
}

void TestOldCaseRecord::deleteRefusal_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    const QString received = QStringLiteral("Some Installments have been received against this case\r"
                                            "First Delete these installments and then try again to delete the "
                                            "selected case");
    QTest::newRow("receipt") << "Installment Receipt" << received;
    for (const char* t : {"Expense Voucher", "Close Case", "Refund"})
        QTest::newRow(t) << t
                         << QStringLiteral("A '%1' voucher has been entered against this case\r"
                                           "First Delete it and then try again to delete the selected case")
                                .arg(QString::fromLatin1(t));
}

void TestOldCaseRecord::deleteRefusal()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    const qint64 id = SaveOldCase(oldfix::record(), false).voucherId;
    QVERIFY(!OldCaseDeleteRefusal(id));
    casefix::addCaseVoucher(90, type, id);
    const auto r = OldCaseDeleteRefusal(id);
    QVERIFY(r);
    QCOMPARE(r->text, text);
    QCOMPARE(r->title, QStringLiteral("Can Not Delete...!"));
    QVERIFY_THROWS_EXCEPTION(CaseRefused, DeleteOldCase(records::ReadVoucher(id)));
    QCOMPARE(count(QStringLiteral("Installments"), id), 5);
    QCOMPARE(count(QStringLiteral("Voucher"), id), 1);
}

void TestOldCaseRecord::deleteRemovesTheCaseOnly()
{
    const qint64 id = SaveOldCase(oldfix::record(), false).voucherId;
    const records::Loaded loaded = records::ReadVoucher(id);
    QVERIFY(DeleteOldCase(loaded));
    for (const char* t : {"Voucher", "Installments", "Tran", "Attachments"})
        QCOMPARE(count(QString::fromLatin1(t), id), 0);
    QCOMPARE(opening(casefix::kParty), QStringLiteral("52000D"));
    QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser, DeleteOldCase(loaded));
    // A new case is not deleted here.
    casefix::addBareCase(51, QStringLiteral("51"));
    QVERIFY(!DeleteOldCase(records::ReadVoucher(51)));
    QCOMPARE(count(QStringLiteral("Voucher"), 51), 1);
}

void TestOldCaseRecord::caseNumberOfAnotherCaseRefused_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("update");
    QTest::newRow("new running case, number of a new case") << "New Case" << false;
    QTest::newRow("new running case, number of a running case") << "Old Case" << false;
    QTest::newRow("update, number of a new case") << "New Case" << true;
    QTest::newRow("update, number of a running case") << "Old Case" << true;
}

void TestOldCaseRecord::caseNumberOfAnotherCaseRefused()
{
    QFETCH(QString, type);
    QFETCH(bool, update);
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, CaseNo, Date) VALUES (40, ?, 77, '77', "
                       "'2024-05-01')"),
        {type});
    RecordHireChargesBasis(40, false);
    OldCaseRecord o = oldfix::record();
    if (update) {
        o = reloaded(SaveOldCase(o, false).voucherId);
        o.actualBalance = 60000;
    }
    o.c.caseNo = QStringLiteral("77");
    const QString held = opening(casefix::kParty);
    try {
        SaveOldCase(o, true);
        QFAIL("saved");
    } catch (const CaseRefused& e) {
        QCOMPARE(e.refusal().text, QStringLiteral("Agreement No. 77 already exists"));
        QCOMPARE(int(e.refusal().field), int(CaseField::CaseNo));
    }
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher WHERE CaseNo = '77'")).toInt(), 1);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), update ? 2 : 1);
    QCOMPARE(opening(casefix::kParty), held);
}

void TestOldCaseRecord::partyChangeMovesTheBalance_data()
{
    QTest::addColumn<QString>("firstAfterSave");  // the first party's balance set meanwhile ("" none)
    QTest::addColumn<QString>("secondBefore");    // the second party's balance before the update
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("firstAfter");
    QTest::newRow("balance moves") << "" << "0D" << false << "0D";
    QTest::newRow("second party holds another balance: asked") << "" << "500C" << true << "0D";
    QTest::newRow("first party's balance changed since stays") << "60000D" << "0D" << false << "60000D";
}

void TestOldCaseRecord::partyChangeMovesTheBalance()
{
    QFETCH(QString, firstAfterSave);
    QFETCH(QString, secondBefore);
    QFETCH(bool, asked);
    QFETCH(QString, firstAfter);
    const qint64 second = 5003;
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES (?, "
                       "'Mohan Lal', 16, ?, ?)"),
        {second, vouchers::NumericValue(secondBefore), secondBefore.right(1)});
    const qint64 id = SaveOldCase(oldfix::record(), false).voucherId;
    QCOMPARE(opening(casefix::kParty), QStringLiteral("52000D"));
    if (!firstAfterSave.isEmpty())
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = ?, DC = ? WHERE AccountID = ?"),
            {vouchers::NumericValue(firstAfterSave), firstAfterSave.right(1), casefix::kParty});
    const QString firstHeld = opening(casefix::kParty);

    OldCaseRecord o = reloaded(id);
    o.c.accountId = second;
    o.c.accountName = QStringLiteral("Mohan Lal");
    QCOMPARE(OpeningBalanceNeedsConfirmation(o), asked);
    if (asked) {
        QVERIFY_THROWS_EXCEPTION(OpeningBalanceQuestion, SaveOldCase(o, false));
        QCOMPARE(opening(casefix::kParty), firstHeld);
        QCOMPARE(opening(second), secondBefore);
    }
    SaveOldCase(o, true);
    QCOMPARE(opening(casefix::kParty), firstAfter);
    QCOMPARE(opening(second), QStringLiteral("52000D"));
    QCOMPARE(value(QStringLiteral("SELECT AccountID FROM Voucher WHERE VoucherID = ?"), {id}).toLongLong(), second);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Installments WHERE AccountID = ?"), {second}).toInt(), 5);
}

// A refund or closing of the case is posted to its party and is never dated
// before the case: a change that gives the case another party, or a date
// past its first voucher, is refused and nothing changes.
void TestOldCaseRecord::changeKeepsTheCasesVouchers_data()
{
    QTest::addColumn<QString>("voucher"); // of the case, dated 01-09-2024
    QTest::addColumn<bool>("otherParty");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("refusal"); // empty: saved
    QTest::newRow("closing, another party") << "Close Case" << true << QDate(2024, 5, 10) << kPartyFixedByReceipts;
    QTest::newRow("refund, another party") << "Refund" << true << QDate(2024, 5, 10) << kPartyFixedByReceipts;
    QTest::newRow("closing, dated past it") << "Close Case" << false << QDate(2024, 9, 2)
                                            << DatedAfterItsVouchersText(QDate(2024, 9, 1));
    QTest::newRow("refund, dated onto its day") << "Refund" << false << QDate(2024, 9, 1) << QString();
}

void TestOldCaseRecord::changeKeepsTheCasesVouchers()
{
    QFETCH(QString, voucher);
    QFETCH(bool, otherParty);
    QFETCH(QDate, date);
    QFETCH(QString, refusal);
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES (5003, "
                       "'Mohan Lal', 16, 0, 'D')"));
    const qint64 id = SaveOldCase(oldfix::record(), false).voucherId;
    casefix::addCaseVoucher(500, voucher, id);
    OldCaseRecord o = reloaded(id);
    if (otherParty)
        o.c.accountId = 5003, o.c.accountName = QStringLiteral("Mohan Lal");
    o.c.date = date;
    if (refusal.isEmpty()) {
        SaveOldCase(o, true);
    } else {
        try {
            SaveOldCase(o, true);
            QFAIL("saved");
        } catch (const CaseRefused& e) {
            QCOMPARE(e.refusal().text, refusal);
        }
    }
    QCOMPARE(value(QStringLiteral("SELECT AccountID FROM Voucher WHERE VoucherID = ?"), {id}).toLongLong(),
        refusal.isEmpty() && otherParty ? qint64(5003) : casefix::kParty);
    QCOMPARE(value(QStringLiteral("SELECT substr(Date, 1, 10) FROM Voucher WHERE VoucherID = ?"), {id}).toString(),
        (refusal.isEmpty() ? date : QDate(2024, 5, 10)).toString(Qt::ISODate));
}

void TestOldCaseRecord::partyStaysOnceReceived()
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES (5003, "
                       "'Mohan Lal', 16, 0, 'D')"));
    const qint64 id = SaveOldCase(oldfix::record(), false).voucherId;
    receive(id, 100);
    OldCaseRecord o = reloaded(id);
    o.c.accountId = 5003;
    o.c.accountName = QStringLiteral("Mohan Lal");
    try {
        SaveOldCase(o, true);
        QFAIL("saved");
    } catch (const CaseRefused& e) {
        QCOMPARE(e.refusal().text, kPartyFixedByReceipts);
        QCOMPARE(int(e.refusal().field), int(CaseField::Party));
    }
    QCOMPARE(opening(casefix::kParty), QStringLiteral("52000D"));
    QCOMPARE(opening(5003), QStringLiteral("0D"));
    QCOMPARE(value(QStringLiteral("SELECT AccountID FROM Voucher WHERE VoucherID = ?"), {id}).toLongLong(),
        casefix::kParty);
}

void TestOldCaseRecord::handTickedInstallmentsKeptByAnUpdate()
{
    // Installments 3 to 7 ticked by hand, not the last five.
    OldCaseBoxes b = oldfix::boxes();
    QList<OldCaseRow> rows = oldfix::calculated(b);
    for (OldCaseRow& r : rows) {
        const int n = r.number.toInt();
        r.ticked = n >= 3 && n <= 7;
    }
    OldCaseRecord in = oldfix::record();
    in.c.installments = TickedInstallments(rows);
    in.caseBalance = 49166.65; // five installments of 9,833.33
    in.differenceAmt = 2833.35;
    const qint64 id = SaveOldCase(in, false).voucherId;
    const QString dump = QStringLiteral(
        "SELECT group_concat(InstallmentID || ' ' || InstallmentNo || ' ' || InstallmentDate || ' ' || InstallmentAmt "
        "|| ' ' || HireChargesAmt || ' ' || ContingencyAmt || ' ' || CapitalAmt || ' ' || CapitalBalance, '; ') "
        "FROM (SELECT * FROM Installments ORDER BY InstallmentID)");
    const QString before = value(dump).toString();

    // Loading ticks exactly the stored ones.
    const OldCaseRecord loaded = *LoadOldCase(id);
    const QList<OldCaseRow> shown = LoadedSchedule(b, loaded.c.installments);
    QCOMPARE(shown.size(), 12);
    QStringList ticked;
    for (const OldCaseRow& r : shown)
        if (r.ticked)
            ticked << r.number;
    QCOMPARE(ticked, (QStringList{"3", "4", "5", "6", "7"}));

    // An update that changes nothing leaves the installments as they were.
    OldCaseRecord o = loaded;
    o.c.installments = TickedInstallments(shown);
    SaveOldCase(o, false);
    QCOMPARE(value(dump).toString(), before);
}

void TestOldCaseRecord::basisDecidedOnceWhenSaved_data()
{
    QTest::addColumn<QString>("optionAtSave");
    QTest::addColumn<QString>("optionLater");
    QTest::addColumn<bool>("atReceipt");     // as the save decided it, and after every later sign-in
    QTest::addColumn<double>("booked");      // hire charges its receipts book
    QTest::addColumn<double>("ledgerAfter"); // the hirer's ledger once every installment is paid
    QTest::newRow("booked at entry, the option turned on since") << "N" << "Y" << false << 0.0 << -8000.0;
    QTest::newRow("booked at receipt, the option turned off since") << "Y" << "N" << true << 8000.0 << 0.0;
}

void TestOldCaseRecord::basisDecidedOnceWhenSaved()
{
    // A running case short of its installments by 8,000.00: the option at its
    // save decides what that is (an advance of the hirer, or hire charges
    // still to be booked). The sign-ins after a change of the option leave it
    // as saved, and so do its dues and its receipts.
    QFETCH(QString, optionAtSave);
    QFETCH(QString, optionLater);
    QFETCH(bool, atReceipt);
    QFETCH(double, booked);
    QFETCH(double, ledgerAfter);
    casefix::setReceiptBased(optionAtSave);
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 0, DC = 'D' WHERE AccountID = ?"),
        {casefix::kParty});
    const qint64 id = SaveOldCase(walk::takeOver(QDate(2024, 5, 10), 3, 66666.66), false).voucherId;
    QCOMPARE(BooksHireChargesAtReceipt(id), atReceipt);
    const QDate duesDate(2024, 12, 2);
    const qint64 duesAtSave = amounts::Paise(GetCaseOverdueBefore(id, duesDate).value());

    casefix::setReceiptBased(optionLater);
    for (int signIn = 0; signIn < 2; ++signIn) {
        schemaupgrade::EnsureCaseHireChargesBasis(db::CompanyDatabase);
        QCOMPARE(BooksHireChargesAtReceipt(id), atReceipt);
        QCOMPARE(amounts::Paise(GetCaseOverdueBefore(id, duesDate).value()), duesAtSave);
    }

    walk::pay(id, QDate(2024, 11, 5), 1);
    walk::pay(id, QDate(2025, 3, 5), 9);
    QVERIFY(receipts::ListOutstandingInstallments(id).isEmpty());
    QCOMPARE(walk::hireChargesIncome(), amounts::Paise(booked));
    QCOMPARE(walk::hirerBalance(), amounts::Paise(ledgerAfter));
}

void TestOldCaseRecord::depositOfATakeOverIsWhatTheBooksHold_data()
{
    QTest::addColumn<QString>("option"); // at the take-over
    QTest::addColumn<bool>("held");
    QTest::newRow("its balance holds its hire charges") << "N" << true;
    QTest::newRow("its receipts book its hire charges") << "Y" << false;
}

void TestOldCaseRecord::depositOfATakeOverIsWhatTheBooksHold()
{
    // A running case with a deposit of 1,200 recorded, short of its
    // installments by 8,000.00: taken over booking its hire charges at
    // receipt, it comes from books that posted no deposit either, so none of
    // it is refunded and its plan shows no deposit part in its installments;
    // otherwise the deposit it records came with the account's opening.
    QFETCH(QString, option);
    QFETCH(bool, held);
    casefix::setReceiptBased(option);
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 0, DC = 'D' WHERE AccountID = ?"),
        {casefix::kParty});
    OldCaseRecord o = walk::takeOver(QDate(2024, 5, 10), 3, 66666.66);
    o.c.contingencyDeposit = 1200;
    const qint64 id = SaveOldCase(o, false).voucherId;
    QCOMPARE(BooksHireChargesAtReceipt(id), !held);
    QCOMPARE(refunds::OldCaseDepositInBooks(id), held);
    QCOMPARE(refunds::ReadDepositLeft(id, 0).depositPaise, held ? qint64(120000) : qint64(0));
    // The reports' contingency balance is what the books hold, one by one
    // and in sets; the case balance is its installments still to be paid.
    const QDate on(2024, 6, 1);
    const qint64 deposit = held ? 120000 : 0;
    QCOMPARE(amounts::Paise(GetContingencyBalanceAsOn(id, on).value()), deposit);
    QCOMPARE(amounts::Paise(GetContingencyBalanceBefore(id, on).value()), deposit);
    QCOMPARE(amounts::Paise(figures::ContingencyBalanceAsOnSet({{id, on}}).value(id).value()), deposit);
    QCOMPARE(amounts::Paise(GetCaseBalance(id).value()), amounts::Paise(o.caseBalance));

    OldCaseBoxes boxes = oldfix::boxes();
    boxes.depositInBooks = refunds::OldCaseDepositInBooks(id);
    QCOMPARE(oldfix::calculated(boxes).first().conti, held ? QStringLiteral("100") : QStringLiteral("0"));

    refunds::RefundEntry e;
    e.caseId = id;
    e.caseNo = QStringLiteral("41");
    e.kind = refunds::kContingency;
    e.vchNo = QStringLiteral("1");
    e.date = QDate(2024, 6, 1);
    e.accountId = casefix::kParty;
    e.accountName = walk::kHirer;
    e.refundAccountId = 62;
    e.refundAccountName = QStringLiteral("Contingency Deposit");
    e.amount = QStringLiteral("1200");
    try {
        refunds::SaveRefund(e);
        QVERIFY(held);
    } catch (const casevouchers::EntryRefused& r) {
        QVERIFY(!held);
        QCOMPARE(r.text(), refunds::RefundOverDepositText(0, 0));
    }
}

void TestOldCaseRecord::takenOverCaseKeepsItsOwnSplit_data()
{
    QTest::addColumn<int>("paidInOldYear"); // installments the old year received
    QTest::newRow("two paid in the old year") << 2;
    QTest::newRow("five paid in the old year") << 5;
}

void TestOldCaseRecord::takenOverCaseKeepsItsOwnSplit()
{
    // A flat case (800 of hire charges an installment) booking them at
    // receipt, taken over in the next year as a flat case: each receipt
    // there books its installment's 800, as the old year's did, so each
    // year's income is its own installments'.
    QFETCH(int, paidInOldYear);
    walk::SchemaTemplate expander;
    const QString oldYear = m_company->folder();
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Company (CompanyName) VALUES ('Star Finance')"));
    db::exec(db::CompaniesDatabase,
        QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path, StartDate, EndDate) "
                       "VALUES (1, 'Star Finance', ?, '2024-04-01', '2025-03-31')"),
        {oldYear});
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 200000, DC = 'D' WHERE AccountID = ?"),
        {casefix::kBank});
    casefix::setReceiptBased(QStringLiteral("Y"));
    const qint64 caseId = SaveNewCase(walk::newCase()).voucherId;
    QCOMPARE(walk::pay(caseId, QDate(2025, 3, 5), paidInOldYear).hireCharges, 800.0 * paidInOldYear);

    const companyaccess::Grant access = testing::grantFor(oldYear);
    const yearchange::Result made = yearchange::changeYear(access, oldYear, QDate(2025, 4, 1), QDate(2026, 3, 31));
    QVERIFY2(made.status == yearchange::Status::Changed, qPrintable(made.errorText));
    db::open(db::CompanyDatabase, paths::join(made.folder, kCompanyDbName));
    OldCaseRecord o = walk::takeOver(QDate(2025, 4, 5), paidInOldYear + 1, walk::hirerBalance() / 100.0,
        QStringLiteral("Flat"));
    for (const InstallmentRow& r : o.c.installments)
        QCOMPARE(r.hireChargesAmt, 800.0);
    const qint64 oldCase = SaveOldCase(o, false).voucherId;
    QVERIFY(BooksHireChargesAtReceipt(oldCase));
    const int left = 12 - paidInOldYear;
    for (int k = 1; k <= left; ++k)
        QCOMPARE(walk::pay(oldCase, QDate(2025, 4, 10).addMonths(k - 1), 1).hireCharges, 800.0);
    QVERIFY(receipts::ListOutstandingInstallments(oldCase).isEmpty());
    // The case books its hire charges, no more, and the hirer owes nothing.
    QCOMPARE(walk::hireChargesIncome(), amounts::Paise(800.0 * left));
    QCOMPARE(walk::hirerBalance(), 0);
    const booksaudit::Report nextBooks = testing::auditCompanyFolder(made.folder);
    QVERIFY2(nextBooks.sound(), qPrintable(nextBooks.text()));
    db::close(db::CompanyDatabase);

    db::open(db::CompanyDatabase, paths::join(oldYear, kCompanyDbName));
    QCOMPARE(walk::hireChargesIncome(), amounts::Paise(800.0 * paidInOldYear));
}

// The rows of the late receipt carried; with the part deleted since too.
static void lateReceiptRows(bool withPartDeletedSince)
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<double>("oldYearIncome"); // hire charges of each year once every installment is paid
    QTest::addColumn<double>("nextYearIncome");
    QTest::addColumn<qint64>("ledgerAfter");   // the hirer's ledger then, in paise
    QTest::addColumn<bool>("openedAfterTheChange"); // the old year had no running case when it was changed
    // Received in part in the old year after the change, taken over so, and
    // that receipt deleted since: the old year has received nothing more of
    // it since the change, yet the Old Case asks less than it leaves unpaid.
    QTest::addColumn<bool>("partDeletedSince");
    // The installments add up to the agreed value: the case books its hire
    // charges, no more, and the hirer owes nothing.
    QTest::newRow("booked at receipt") << "Y" << 2400.0 << 7200.0 << qint64(0) << false << false;
    QTest::newRow("booked at entry") << "N" << 9600.0 << 0.0 << qint64(0) << false << false;
    QTest::newRow("booked at receipt, case opened after the change")
        << "Y" << 2400.0 << 7200.0 << qint64(0) << true << false;
    if (withPartDeletedSince)
        QTest::newRow("booked at receipt, a part received before the take-over deleted since")
            << "Y" << 1600.0 << 8000.0 << qint64(0) << false << true;
}

void TestOldCaseRecord::lateOldYearReceiptReachesTheTakenOverCase_data()
{
    lateReceiptRows(true);
}

void TestOldCaseRecord::lateOldYearReceiptReachesTheTakenOverCase()
{
    // Installments 3 to 12 taken over in the next year; then installment 3
    // keyed in the old year after all, and the change run again: the Old
    // Case no longer asks for it, its balances follow, and the hirer pays
    // each installment once.
    QFETCH(QString, option);
    QFETCH(double, oldYearIncome);
    QFETCH(double, nextYearIncome);
    QFETCH(qint64, ledgerAfter);
    QFETCH(bool, openedAfterTheChange);
    QFETCH(bool, partDeletedSince);
    walk::SchemaTemplate expander;
    const walk::TwoYears y = walk::takenOverInTheNextYear(m_company->folder(), option, openedAfterTheChange,
        partDeletedSince ? 1234.10 : 0);
    QVERIFY(y.oldCase != 0);
    const QString oldYear = y.oldYear;
    const qint64 caseId = y.caseId, oldCase = y.oldCase;
    const QDate start = y.start, end = y.end;
    const companyaccess::Grant access = testing::grantFor(oldYear);
    const companyaccess::Grant nextAccess = testing::grantFor(y.nextYear);
    db::open(db::CompanyDatabase, paths::join(y.nextYear, kCompanyDbName));
    const OldCaseRecord before = *LoadOldCase(oldCase);
    db::close(db::CompanyDatabase);

    db::open(db::CompanyDatabase, paths::join(oldYear, kCompanyDbName));
    if (partDeletedSince)
        receipts::DeleteReceipt(records::ReadVoucher(y.partReceipt.voucherId), y.partReceipt.hpChargesId, caseId);
    else
        walk::pay(caseId, QDate(2025, 3, 20), 1);
    const qint64 hirerClosing = walk::hirerBalance();
    db::close(db::CompanyDatabase);
    const yearchange::Result again = yearchange::changeYear(access, oldYear, start, end, {}, nextAccess);
    QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
    const QString said = yearchange::updatedText(again);
    QVERIFY2(said.contains(partDeletedSince
                 ? QStringLiteral("Old Case 41 of Ramesh Kumar: installment 3 received here; case balance "
                                  "73,432.56 Dr. to 74,666.66 Dr.")
                 : QStringLiteral("Old Case 41 of Ramesh Kumar: installment 3 received here; case balance "
                                  "74,666.66 Dr. to 67,199.99 Dr.")),
        qPrintable(said));
    QVERIFY(again.casesToCheck.isEmpty());

    db::open(db::CompanyDatabase, paths::join(y.nextYear, kCompanyDbName));
    const OldCaseRecord after = *LoadOldCase(oldCase);
    QCOMPARE(after.c.installments.size(), partDeletedSince ? 10 : 9);
    QCOMPARE(after.c.installments.first().installmentNo, partDeletedSince ? 3.0 : 4.0);
    QCOMPARE(amounts::Paise(after.caseBalance), amounts::Paise(partDeletedSince ? 74666.66 : 67199.99));
    // The actual balance is the hirer's opening, what the old year closes it at.
    QCOMPARE(amounts::Paise(after.actualBalance), hirerClosing);
    if (!openedAfterTheChange && !partDeletedSince)
        QCOMPARE(amounts::Paise(after.actualBalance), amounts::Paise(before.actualBalance) - amounts::Paise(
            option == QLatin1String("Y") ? 6666.67 : 7466.67));
    QCOMPARE(amounts::Paise(after.differenceAmt) * (after.differenceDC == QLatin1String("C") ? -1 : 1),
        amounts::Paise(after.actualBalance) - amounts::Paise(after.caseBalance));
    // The dues of the next year no longer hold installment 3.
    const QDate duesDate(2025, 6, 1);
    const double due = value(QStringLiteral("SELECT TOTAL(InstallmentAmt) FROM Installments WHERE VoucherID = ? "
                                            "AND InstallmentDate < ?"), {oldCase, duesDate.toString(Qt::ISODate)})
                           .toDouble();
    QCOMPARE(amounts::Paise(due), amounts::Paise(7466.67 * (partDeletedSince ? 5 : 4)));

    // Every installment still asked for is paid in the next year.
    walk::pay(oldCase, QDate(2025, 9, 10), int(receipts::ListOutstandingInstallments(oldCase).size()));
    QVERIFY(receipts::ListOutstandingInstallments(oldCase).isEmpty());
    QCOMPARE(walk::hireChargesIncome(), amounts::Paise(nextYearIncome));
    QCOMPARE(walk::hirerBalance(), ledgerAfter);
    const booksaudit::Report nextBooks = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(nextBooks.sound(), qPrintable(nextBooks.text()));
    db::close(db::CompanyDatabase);

    db::open(db::CompanyDatabase, paths::join(oldYear, kCompanyDbName));
    QCOMPARE(walk::hireChargesIncome(), amounts::Paise(oldYearIncome));
}

void TestOldCaseRecord::paidOffInstallmentComesBackWhenItsReceiptGoes_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<qint64>("ledgerAfter"); // the hirer's ledger once every installment is paid, in paise
    // Installment 3 paid off in the old year before the take-over, so not
    // in the Old Case, rather than after it and taken off by the change.
    QTest::addColumn<bool>("takenOverPaidOff");
    QTest::newRow("taken off by the change, booked at receipt") << "Y" << qint64(0) << false;
    QTest::newRow("taken off by the change, booked at entry") << "N" << qint64(0) << false;
    QTest::newRow("taken over paid off, booked at receipt") << "Y" << qint64(0) << true;
    QTest::newRow("taken over paid off, booked at entry") << "N" << qint64(0) << true;
}

void TestOldCaseRecord::paidOffInstallmentComesBackWhenItsReceiptGoes()
{
    // Installment 3 paid off in the old year, so the Old Case does not ask
    // for it; then that receipt is deleted in the old year and the change
    // run again: the Old Case asks for installment 3 again, as it did when
    // it was taken over, and the hirer pays each installment once.
    QFETCH(QString, option);
    QFETCH(qint64, ledgerAfter);
    QFETCH(bool, takenOverPaidOff);
    walk::SchemaTemplate expander;
    const walk::TwoYears y
        = walk::takenOverInTheNextYear(m_company->folder(), option, false, takenOverPaidOff ? 7466.67 : 0);
    QVERIFY(y.oldCase != 0);
    const companyaccess::Grant access = testing::grantFor(y.oldYear);
    const companyaccess::Grant nextAccess = testing::grantFor(y.nextYear);
    receipts::SavedReceipt third = y.partReceipt;
    if (!takenOverPaidOff) {
        db::open(db::CompanyDatabase, paths::join(y.oldYear, kCompanyDbName));
        third = walk::pay(y.caseId, QDate(2025, 3, 20), 1);
        db::close(db::CompanyDatabase);
        const yearchange::Result off = yearchange::changeYear(access, y.oldYear, y.start, y.end, {}, nextAccess);
        QVERIFY2(off.status == yearchange::Status::OpeningsUpdated, qPrintable(off.errorText));
    }
    db::open(db::CompanyDatabase, paths::join(y.nextYear, kCompanyDbName));
    QCOMPARE(LoadOldCase(y.oldCase)->c.installments.size(), 9);
    db::close(db::CompanyDatabase);

    db::open(db::CompanyDatabase, paths::join(y.oldYear, kCompanyDbName));
    receipts::DeleteReceipt(records::ReadVoucher(third.voucherId), third.hpChargesId, y.caseId);
    db::close(db::CompanyDatabase);
    const yearchange::Result again = yearchange::changeYear(access, y.oldYear, y.start, y.end, {}, nextAccess);
    QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
    QVERIFY2(again.casesToCheck.isEmpty(), qPrintable(again.casesToCheck.join(QLatin1Char('\n'))));
    const QString said = yearchange::updatedText(again);
    QVERIFY2(said.contains(QStringLiteral("Old Case 41 of Ramesh Kumar: installment 3 received here; case balance "
                                          "67,199.99 Dr. to 74,666.66 Dr.")),
        qPrintable(said));

    db::open(db::CompanyDatabase, paths::join(y.nextYear, kCompanyDbName));
    const OldCaseRecord after = *LoadOldCase(y.oldCase);
    QCOMPARE(after.c.installments.size(), 10);
    QCOMPARE(after.c.installments.first().installmentNo, 3.0);
    QCOMPARE(after.c.installments.first().dueDate, QStringLiteral("01-01-2025"));
    QCOMPARE(amounts::Paise(after.c.installments.first().installmentAmt), amounts::Paise(7466.67));
    QCOMPARE(amounts::Paise(after.caseBalance), amounts::Paise(74666.66));
    QCOMPARE(amounts::Paise(after.differenceAmt) * (after.differenceDC == QLatin1String("C") ? -1 : 1),
        amounts::Paise(after.actualBalance) - amounts::Paise(after.caseBalance));
    // Its dues and its receipts take it in its place in the schedule.
    QCOMPARE(GetDueDatesBetween(y.oldCase, QDate(2024, 12, 1), QDate(2025, 2, 28)),
        QStringLiteral("01-01, 01-02, "));
    walk::pay(y.oldCase, QDate(2025, 9, 10), 1);
    QCOMPARE(value(QStringLiteral("SELECT InstallmentNo FROM Installments WHERE VoucherID = ? AND ON1 > 0"),
                 {y.oldCase}).toInt(), 3);
    walk::pay(y.oldCase, QDate(2025, 9, 11), int(receipts::ListOutstandingInstallments(y.oldCase).size()));
    QVERIFY(receipts::ListOutstandingInstallments(y.oldCase).isEmpty());
    QCOMPARE(walk::hirerBalance(), ledgerAfter);
    const booksaudit::Report nextBooks = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(nextBooks.sound(), qPrintable(nextBooks.text()));
    db::close(db::CompanyDatabase);
}

void TestOldCaseRecord::takeOverHoldsWhatTheYearBeforeLeavesUnpaid_data()
{
    // The Old Case of the next year under the number and hirer of the old
    // year's running case 41 (installments 1 and 2 paid, 3 to 12 unpaid at
    // 7,466.67), changed as each row says, then saved again.
    QTest::addColumn<int>("firstInstallment"); // the first installment it holds
    QTest::addColumn<double>("thirdAsks");      // what its installment 3 asks
    QTest::addColumn<QString>("refusal");       // what the refusal lists; empty: saved
    QTest::addColumn<QString>("step");          // the step it names that works next
    QTest::newRow("as the old year leaves it") << 3 << 7466.67 << QString() << QString();
    QTest::newRow("installment 3 asked in part")
        << 3 << 1234.10 << QStringLiteral("(installment: left there): 3: 7,466.67\r")
        << QStringLiteral("Press Calculate, which fills the installments as that year leaves them.");
    QTest::newRow("installment 2, paid there, asked again")
        << 2 << 7466.67 << QStringLiteral("left there): 2: paid\r") << QStringLiteral("Untick installment 2.");
    QTest::newRow("installment 3 left out")
        << 4 << 7466.67 << QStringLiteral("left there): 3: 7,466.67\r")
        << QStringLiteral("Press Calculate, which fills the installments as that year leaves them.");
    // Asking more than the old year's installment: still the take-over of
    // that case (saved as a case of its own under its party and number, it
    // would add its whole balance to the opening that year carries with
    // the case already).
    QTest::newRow("a schedule of its own")
        << 3 << 9833.33 << QStringLiteral("left there): 3: 7,466.67\r")
        << QStringLiteral("Press Calculate, which fills the installments as that year leaves them.");
}

void TestOldCaseRecord::takeOverHoldsWhatTheYearBeforeLeavesUnpaid()
{
    QFETCH(int, firstInstallment);
    QFETCH(double, thirdAsks);
    QFETCH(QString, refusal);
    QFETCH(QString, step);
    walk::SchemaTemplate expander;
    const walk::TwoYears y = walk::takenOverInTheNextYear(m_company->folder(), QStringLiteral("Y"));
    QVERIFY(y.oldCase != 0);
    db::open(db::CompanyDatabase, paths::join(y.nextYear, kCompanyDbName));
    const companyaccess::Grant nextAccess = testing::grantFor(y.nextYear);
    OldCaseRecord o = *LoadOldCase(y.oldCase);
    QCOMPARE(o.c.installments.first().installmentNo, 3.0);
    if (firstInstallment == 2) {
        InstallmentRow second = o.c.installments.first();
        second.installmentNo = 2;
        second.installmentId = 0;
        o.c.installments.prepend(second);
    } else if (firstInstallment == 4) {
        o.c.installments.removeFirst();
    }
    for (InstallmentRow& row : o.c.installments)
        if (row.installmentNo == 3.0)
            row.installmentAmt = thirdAsks;
    o.caseBalance = amounts::Rounded(PendingInstallmentsPaise(o) / 100.0);
    const double difference = amounts::Rounded(o.actualBalance - o.caseBalance);
    o.differenceAmt = std::abs(difference);
    o.differenceDC = difference < 0 ? QStringLiteral("C") : QStringLiteral("D");
    const QString before = value(QStringLiteral("SELECT group_concat(InstallmentNo || ':' || InstallmentAmt) FROM "
                                                "Installments WHERE VoucherID = ?"), {y.oldCase}).toString();
    try {
        SaveOldCase(o, true);
        QVERIFY2(refusal.isEmpty(), "saved");
    } catch (const CaseRefused& e) {
        QVERIFY2(!refusal.isEmpty(), qPrintable(e.refusal().text));
        QVERIFY2(e.refusal().text.startsWith(QStringLiteral("Case No. 41 of this party is running in the year "
                                                            "before; taken over here, its installments must be what "
                                                            "that year leaves unpaid")),
            qPrintable(e.refusal().text));
        QVERIFY2(e.refusal().text.contains(refusal), qPrintable(e.refusal().text));
        QVERIFY2(e.refusal().text.endsWith(step), qPrintable(e.refusal().text));
        QCOMPARE(e.refusal().field, CaseField::Installments);
        QCOMPARE(value(QStringLiteral("SELECT group_concat(InstallmentNo || ':' || InstallmentAmt) FROM "
                                      "Installments WHERE VoucherID = ?"), {y.oldCase}).toString(), before);
        // The step named: saved then, the stored keys kept.
        if (step.startsWith(QStringLiteral("Press Calculate"))) {
            const std::optional<TakeOverFill> fill = FillTakeOver(casefix::kParty, QStringLiteral("41"), {});
            QVERIFY(fill);
            QMap<double, qint64> keys;
            for (const InstallmentRow& row : o.c.installments)
                keys.insert(row.installmentNo, row.installmentId);
            o.c.installments = TickedInstallments(fill->rows);
            for (InstallmentRow& row : o.c.installments)
                row.installmentId = keys.value(row.installmentNo);
            o.caseBalance = fill->caseBalance;
            o.differenceAmt = fill->differenceAmt;
            o.differenceDC = fill->differenceDC;
        } else {
            o.c.installments.removeFirst();
            o.caseBalance = amounts::Rounded(PendingInstallmentsPaise(o) / 100.0);
            const double left = amounts::Rounded(o.actualBalance - o.caseBalance);
            o.differenceAmt = std::abs(left);
            o.differenceDC = left < 0 ? QStringLiteral("C") : QStringLiteral("D");
        }
        SaveOldCase(o, true);
        QStringList after = value(QStringLiteral("SELECT group_concat(InstallmentNo || ':' || InstallmentAmt) FROM "
                                                 "Installments WHERE VoucherID = ?"), {y.oldCase}).toString()
                                .split(QLatin1Char(','));
        QStringList was = before.split(QLatin1Char(','));
        after.sort();
        was.sort();
        QCOMPARE(after, was);
    }
    db::close(db::CompanyDatabase);
}

void TestOldCaseRecord::lateReceiptOfAnInstallmentPaidInBothYearsIsListed_data()
{
    QTest::addColumn<QString>("option");
    // The old year's case keyed only after the change: as when the clerk
    // keys one case in each year under the same party and number.
    QTest::addColumn<bool>("openedAfterTheChange");
    QTest::newRow("booked at receipt") << "Y" << false;
    QTest::newRow("booked at entry") << "N" << false;
    QTest::newRow("booked at receipt, case opened after the change") << "Y" << true;
}

void TestOldCaseRecord::lateReceiptOfAnInstallmentPaidInBothYearsIsListed()
{
    // Installment 3 keyed late in the old year, then received in the next
    // year as well before the change runs again, while the next year could
    // not find the old year's file (each year refuses it where it finds the
    // other): the change run again cannot take it off the Old Case, so it
    // leaves the case as it is and lists it for the clerk.
    QFETCH(QString, option);
    QFETCH(bool, openedAfterTheChange);
    walk::SchemaTemplate expander;
    const walk::TwoYears y = walk::takenOverInTheNextYear(m_company->folder(), option, openedAfterTheChange);
    QVERIFY(y.oldCase != 0);
    const companyaccess::Grant nextAccess = testing::grantFor(y.nextYear);
    db::open(db::CompanyDatabase, paths::join(y.oldYear, kCompanyDbName));
    walk::pay(y.caseId, QDate(2025, 3, 20), 1);
    db::close(db::CompanyDatabase);
    OldCaseRecord before;
    walk::withTheOldYearNotFound(y, [&] {
        db::open(db::CompanyDatabase, paths::join(y.nextYear, kCompanyDbName));
        walk::pay(y.oldCase, QDate(2025, 4, 10), 1);
        before = *LoadOldCase(y.oldCase);
        db::close(db::CompanyDatabase);
    });

    const yearchange::Result again
        = yearchange::changeYear(testing::grantFor(y.oldYear), y.oldYear, y.start, y.end, {}, nextAccess);
    QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
    QVERIFY(again.casesCarried.isEmpty());
    // It names the voucher to delete first.
    QCOMPARE(again.casesToCheck,
        QStringList{QStringLiteral("Old Case 41 of Ramesh Kumar: installment 3 has been received or charged in this "
                                   "year too (Installment Receipt No. 1 of 10-04-2025); delete that here first (or "
                                   "the last year's receipt of it, then run Change Financial Year again for the last "
                                   "year)")});
    QVERIFY(yearchange::updatedText(again).contains(again.casesToCheck.first()));
    db::open(db::CompanyDatabase, paths::join(y.nextYear, kCompanyDbName));
    const OldCaseRecord after = *LoadOldCase(y.oldCase);
    QCOMPARE(after.c.installments.size(), before.c.installments.size());
    QCOMPARE(after.caseBalance, before.caseBalance);
    QCOMPARE(after.differenceAmt, before.differenceAmt);
    db::close(db::CompanyDatabase);
    // The hirer paid installment 3 twice: the books say so until the clerk
    // sets it right.
    // Left as it was, the Old Case carries neither the hirer's opening as
    // moved nor what the old year left unbooked.
    testing::breaksOnPurpose(*m_company,
        {testing::caseRow(booksaudit::Rule::TakenOverInstallments, y.caseId),
            testing::caseRow(booksaudit::Rule::TakenOverOpening, y.caseId)},
        QStringLiteral("installment 3 was received in both years"));
}

void TestOldCaseRecord::listedCaseTakesNoVoucherUntilSettled_data()
{
    // The same case and figures as the late receipt carried.
    lateReceiptRows(false);
}

void TestOldCaseRecord::listedCaseTakesNoVoucherUntilSettled()
{
    // Installment 3 keyed late in the old year and received in the next year
    // too (while that year could not find the old year's file): the change
    // run again lists the Old Case, and from then on the
    // next year saves no receipt or other voucher of it. The clerk settles
    // it: the next year's receipt of installment 3 deleted, the Old Case
    // brought to what the old year left unpaid (installments 4 to 12 against
    // the hirer's opening as carried now) and saved. Then its receipts are
    // taken again and the hirer pays each installment once.
    QFETCH(QString, option);
    QFETCH(double, oldYearIncome);
    QFETCH(double, nextYearIncome);
    QFETCH(qint64, ledgerAfter);
    QFETCH(bool, openedAfterTheChange);
    walk::SchemaTemplate expander;
    const walk::TwoYears y = walk::takenOverInTheNextYear(m_company->folder(), option, openedAfterTheChange);
    QVERIFY(y.oldCase != 0);
    const companyaccess::Grant nextAccess = testing::grantFor(y.nextYear);
    db::open(db::CompanyDatabase, paths::join(y.oldYear, kCompanyDbName));
    walk::pay(y.caseId, QDate(2025, 3, 20), 1);
    db::close(db::CompanyDatabase);
    receipts::SavedReceipt twice;
    walk::withTheOldYearNotFound(y, [&] {
        db::open(db::CompanyDatabase, paths::join(y.nextYear, kCompanyDbName));
        twice = walk::pay(y.oldCase, QDate(2025, 4, 10), 1);
        db::close(db::CompanyDatabase);
    });
    const yearchange::Result again
        = yearchange::changeYear(testing::grantFor(y.oldYear), y.oldYear, y.start, y.end, {}, nextAccess);
    QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
    QCOMPARE(again.casesToCheck.size(), 1);

    db::open(db::CompanyDatabase, paths::join(y.nextYear, kCompanyDbName));
    const QString refusal = QStringLiteral("Old Case 41 was listed by the financial-year change: installment 3 has "
                                           "been received or charged in this year too (Installment Receipt No. 1 of "
                                           "10-04-2025); delete that here first");
    const qint64 vouchersBefore = value(QStringLiteral("SELECT COUNT(*) FROM Voucher")).toLongLong();
    try {
        walk::pay(y.oldCase, QDate(2025, 5, 10), 1);
        QFAIL("a receipt of the listed case was saved");
    } catch (const receipts::ReceiptRefused& e) {
        QVERIFY2(e.text().startsWith(refusal), qPrintable(e.text()));
        QCOMPARE(e.field(), receipts::ReceiptField::CaseNo);
    }
    refunds::RefundEntry rebate;
    rebate.caseId = y.oldCase;
    rebate.caseNo = QStringLiteral("41");
    rebate.kind = refunds::kRebate;
    rebate.date = QDate(2025, 5, 10);
    rebate.accountId = casefix::kParty;
    rebate.accountName = walk::kHirer;
    rebate.refundAccountId = refunds::kRebateAccount;
    rebate.refundAccountName = QStringLiteral("Rebate");
    rebate.amount = QStringLiteral("100");
    try {
        refunds::SaveRefund(rebate);
        QFAIL("a rebate of the listed case was saved");
    } catch (const casevouchers::EntryRefused& e) {
        QVERIFY2(e.text().startsWith(refusal), qPrintable(e.text()));
    }
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher")).toLongLong(), vouchersBefore);

    // Settled: the receipt of installment 3 in this year deleted, the Old
    // Case brought to installments 4 to 12 and the hirer's opening now.
    receipts::DeleteReceipt(records::ReadVoucher(twice.voucherId), twice.hpChargesId, y.oldCase);
    OldCaseRecord settled = *LoadOldCase(y.oldCase);
    settled.c.installments.removeIf([](const InstallmentRow& r) { return r.installmentNo < 4; });
    QCOMPARE(settled.c.installments.size(), 9);
    settled.caseBalance = PendingInstallmentsPaise(settled) / 100.0;
    settled.actualBalance = walk::hirerBalance() / 100.0;
    const qint64 difference = amounts::Paise(settled.actualBalance) - amounts::Paise(settled.caseBalance);
    settled.differenceAmt = std::abs(difference) / 100.0;
    settled.differenceDC = difference < 0 ? QStringLiteral("C") : QStringLiteral("D");
    settled.balanceInstallments = 9;
    SaveOldCase(settled, true);

    walk::pay(y.oldCase, QDate(2025, 9, 10), int(receipts::ListOutstandingInstallments(y.oldCase).size()));
    QVERIFY(receipts::ListOutstandingInstallments(y.oldCase).isEmpty());
    QCOMPARE(walk::hireChargesIncome(), amounts::Paise(nextYearIncome));
    QCOMPARE(walk::hirerBalance(), ledgerAfter);
    const booksaudit::Report nextBooks = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(nextBooks.sound(), qPrintable(nextBooks.text()));
    db::close(db::CompanyDatabase);

    db::open(db::CompanyDatabase, paths::join(y.oldYear, kCompanyDbName));
    QCOMPARE(walk::hireChargesIncome(), amounts::Paise(oldYearIncome));
}

void TestOldCaseRecord::numberOfARunningCaseOfTheYearBeforeIsTaken_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("hire charges at entry") << QStringLiteral("N");
    QTest::newRow("hire charges at receipt") << QStringLiteral("Y");
}

void TestOldCaseRecord::numberOfARunningCaseOfTheYearBeforeIsTaken()
{
    // Case 2 runs in the year before, not yet taken over: the next year
    // proposes the number after it, refuses a case of its own under it
    // (naming the running case) and gives the untouched proposal the next
    // number; the take-over of case 2 keeps its number. Two cases of one
    // number never meet in one year.
    QFETCH(QString, option);
    walk::SchemaTemplate expander;
    const twoyears::Years y = twoyears::changed(m_company->folder(), option, 3, acrossyears2::addGita);
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    QCOMPARE(ProposeCaseNumber(), 3);

    CaseRecord own = acrossyears2::nextYearCase(acrossyears2::kGita, QStringLiteral("Gita Devi"), QStringLiteral("2"));
    const QString refused = acrossyears2::refusalOf([&] { SaveNewCase(own); });
    QCOMPARE(refused, QStringLiteral("Agreement No. 2 is the number of Case No. 2 of Ramesh Kumar, still running in "
                                     "the year before (01-04-2024 to 31-03-2025); this year takes it over under that "
                                     "number.\rEnter another Agreement No. for this case."));
    OldCaseRecord hers = acrossyears2::ownOldCase(QStringLiteral("2"), QDate(2025, 4, 10));
    hers.c.accountId = acrossyears2::kGita;
    hers.c.accountName = QStringLiteral("Gita Devi");
    QVERIFY2(acrossyears2::refusalOf([&] { SaveOldCase(hers, true); })
                 .startsWith(QStringLiteral("Case No. 2 is the number of Case No. 2 of Ramesh Kumar, still running")),
        "an Old Case of another party under the number");
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType IN ('New Case','Old Case')")).toInt(),
        0);

    // The take-over keeps the number; the untouched proposal takes the next.
    QCOMPARE(SaveOldCase(twoyears::takeOver(4), false).caseNo, QStringLiteral("2"));
    own.proposedCaseNo = QStringLiteral("2");
    QCOMPARE(SaveNewCase(own).caseNo, QStringLiteral("3"));
    own.caseNo = QStringLiteral("2");
    own.proposedCaseNo.clear();
    QVERIFY(!acrossyears2::refusalOf([&] { SaveNewCase(own); }).isEmpty());
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE CaseNo = '2'")).toInt(), 1);
    db::close(db::CompanyDatabase);
    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
}

void TestOldCaseRecord::oldCaseKeyedInBothYears_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("hire charges at entry") << QStringLiteral("N");
    QTest::newRow("hire charges at receipt") << QStringLiteral("Y");
}

void TestOldCaseRecord::oldCaseKeyedInBothYears()
{
    // Old Case O-1 keyed in the next year (its year before does not hold
    // it), then keyed in the old year too: that save reads the next year and
    // is refused naming its Old Case. Keyed there all the same (while the
    // next year was not found), the change run again lists it and carries
    // the hirer's balance only once; the steps it names (this year's Old
    // Case deleted, the change run again, the case taken over) end with the
    // hirer opening at what the old year closes him at, the audit clean.
    QFETCH(QString, option);
    walk::SchemaTemplate expander;
    const twoyears::Years y = twoyears::changed(m_company->folder(), option, 3);
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    const qint64 carried = twoyears::hirerBalance();
    const qint64 first = SaveOldCase(acrossyears2::ownOldCase(QStringLiteral("O-1"), QDate(2025, 4, 10)), false).voucherId;
    QCOMPARE(twoyears::hirerBalance(), carried + 5200000);
    db::close(db::CompanyDatabase);

    y.open(y.oldYear);
    const OldCaseRecord late = acrossyears2::ownOldCase(QStringLiteral("O-1"), QDate(2024, 5, 10));
    QCOMPARE(acrossyears2::refusalOf([&] { SaveOldCase(late, true); }),
        QStringLiteral("Case No. O-1 of this party is taken over in the next year already (Old Case O-1 of the "
                       "Financial Year 01-04-2025 to 31-03-2026): its balance is carried there as that Old Case's, and "
                       "a case of it keyed here too would carry it twice.\rKey no case of it here; if it is another "
                       "case, give it another Case No. here."));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType = 'Old Case'")).toInt(), 0);
    acrossyears2::withYearNotFound(y.nextYear, [&] { SaveOldCase(late, true); });
    db::close(db::CompanyDatabase);

    yearchange::Result again;
    QVERIFY(!y.rerun(&again));
    QCOMPARE(again.status, yearchange::Status::OpeningsUpdated);
    QCOMPARE(again.casesToCheck.size(), 1);
    QVERIFY2(again.casesToCheck.first().startsWith(QStringLiteral("Old Case O-1 of Ramesh Kumar: keyed in both years")),
        qPrintable(again.casesToCheck.first()));
    y.open(y.nextYear);
    QCOMPARE(twoyears::hirerBalance(), carried + 5200000);
    QCOMPARE(amounts::Paise(LoadOldCase(first)->actualBalance), 5200000);

    // The steps named: this year's Old Case deleted, the change run again,
    // the case taken over.
    QVERIFY(DeleteOldCase(LoadOldCase(first)->c.loaded));
    QCOMPARE(twoyears::hirerBalance(), carried);
    db::close(db::CompanyDatabase);
    QVERIFY2(y.rerun(&again), qPrintable(yearchange::updatedText(again)));
    y.open(y.nextYear);
    const qint64 opening = twoyears::hirerBalance();
    OldCaseRecord takeOver = acrossyears2::ownOldCase(QStringLiteral("O-1"), QDate(2025, 4, 10));
    twoyears::balance(takeOver, opening / 100.0);
    SaveOldCase(takeOver, false);
    QCOMPARE(twoyears::hirerBalance(), opening);
    db::close(db::CompanyDatabase);
    y.open(y.oldYear);
    QCOMPARE(twoyears::hirerBalance(), opening);
    db::close(db::CompanyDatabase);
    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
}

void TestOldCaseRecord::oldCaseBesideACarriedOpeningAddsToIt_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("hire charges at entry") << QStringLiteral("N");
    QTest::newRow("hire charges at receipt") << QStringLiteral("Y");
}

void TestOldCaseRecord::oldCaseBesideACarriedOpeningAddsToIt()
{
    // The hirer's opening was carried with his running case 2. An Old Case
    // of a number the year before does not hold for him adds its balance to
    // it, asking nothing (an update adds what it adds now instead); the
    // take-over of case 2 is told the figure the year before really closes
    // him at, and is saved with it; the delete of the other Old Case takes
    // its balance back.
    QFETCH(QString, option);
    walk::SchemaTemplate expander;
    const twoyears::Years y = twoyears::changed(m_company->folder(), option, 3);
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    const qint64 carried = twoyears::hirerBalance();
    const qint64 own = SaveOldCase(acrossyears2::ownOldCase(QStringLiteral("O-7"), QDate(2025, 4, 10)), false).voucherId;
    QCOMPARE(twoyears::hirerBalance(), carried + 5200000);
    OldCaseRecord again = reloaded(own);
    twoyears::balance(again, 50000);
    SaveOldCase(again, false);
    QCOMPARE(twoyears::hirerBalance(), carried + 5000000);

    // Calculate fills the figure the year before carries, not the opening
    // the other Old Case added to.
    const std::optional<TakeOverFill> fill = FillTakeOver(casefix::kParty, QStringLiteral("2"), {});
    QVERIFY(fill);
    QCOMPARE(amounts::SignedPaise(fill->actualBalance, fill->actualDC), carried);
    QCOMPARE(amounts::SignedPaise(fill->differenceAmt, fill->differenceDC),
        carried - amounts::SignedPaise(fill->caseBalance, fill->caseDC));
    OldCaseRecord t = twoyears::takeOver(4);
    const QString refused = acrossyears2::refusalOf([&] { SaveOldCase(t, false); });
    QVERIFY2(refused.contains(QStringLiteral("which closes the party at %1")
                                  .arg(rounding::formatBalance(carried / 100.0))),
        qPrintable(refused));
    twoyears::balance(t, carried / 100.0);
    const qint64 taken = SaveOldCase(t, false).voucherId;
    QCOMPARE(twoyears::hirerBalance(), carried + 5000000);
    QCOMPARE(amounts::Paise(LoadOldCase(taken)->actualBalance), carried);
    // Saved again as it stands, it still sets nothing.
    SaveOldCase(twoyears::reloaded(taken), false);
    QCOMPARE(twoyears::hirerBalance(), carried + 5000000);
    db::close(db::CompanyDatabase);
    {
        const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
        QVERIFY2(books.sound(), qPrintable(books.text()));
    }
    y.open(y.nextYear);
    QVERIFY(DeleteOldCase(LoadOldCase(own)->c.loaded));
    QCOMPARE(twoyears::hirerBalance(), carried);
    db::close(db::CompanyDatabase);
    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
}

void TestOldCaseRecord::takeOverPartyChangeMovesNoOpening()
{
    // A take-over's party is the party the year before holds the case
    // under: while it does, another party is refused naming the step; where
    // that year is not found, a change of party moves no opening (each
    // party opens at what that year closes him at).
    walk::SchemaTemplate expander;
    const twoyears::Years y = twoyears::changed(m_company->folder(), QStringLiteral("N"), 3, acrossyears2::addGita);
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    const qint64 id = SaveOldCase(twoyears::takeOver(4), false).voucherId;
    const qint64 hirer = twoyears::hirerBalance();
    const QString gitaOpening = opening(acrossyears2::kGita);
    OldCaseRecord moved = twoyears::reloaded(id);
    moved.c.accountId = acrossyears2::kGita;
    moved.c.accountName = QStringLiteral("Gita Devi");
    QCOMPARE(acrossyears2::refusalOf([&] { SaveOldCase(moved, true); }),
        QStringLiteral("Case No. 2 is running in the year before (01-04-2024 to 31-03-2025) under Ramesh Kumar, the "
                       "party this Old Case takes it over from.\rChange the case's party in that year first, run Change "
                       "Financial Year again for that year, then change it here."));
    acrossyears2::withYearNotFound(y.oldYear, [&] {
        SaveOldCase(moved, true);
        QCOMPARE(twoyears::hirerBalance(), hirer);
        QCOMPARE(opening(acrossyears2::kGita), gitaOpening);
        // And back again, moving nothing either.
        SaveOldCase(twoyears::reloaded(id), true);
        OldCaseRecord back = twoyears::reloaded(id);
        back.c.accountId = casefix::kParty;
        back.c.accountName = twoyears::kHirer;
        SaveOldCase(back, true);
    });
    QCOMPARE(twoyears::hirerBalance(), hirer);
    QCOMPARE(opening(acrossyears2::kGita), gitaOpening);
    db::close(db::CompanyDatabase);
    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
}

void TestOldCaseRecord::oldCaseCountsNoRunningCaseTwice_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("what");
    for (const char* option : {"N", "Y"})
        for (const char* what : {"renumbered", "installment asks more", "new under its number"})
            QTest::addRow("%s, hire charges at %s", what, *option == 'N' ? "entry" : "receipt")
                << QString::fromLatin1(option) << QString::fromLatin1(what);
}

void TestOldCaseRecord::oldCaseCountsNoRunningCaseTwice()
{
    // The year before carries case 2 in the hirer's opening. An Old Case
    // that takes it over no longer (another number, or an installment it
    // does not ask), or a new one of its party and number that could not
    // take it over, would add its whole balance to that opening: refused,
    // naming the step, and the step walked to the end takes it over with
    // the opening as carried.
    QFETCH(QString, option);
    QFETCH(QString, what);
    walk::SchemaTemplate expander;
    const twoyears::Years y = twoyears::changed(m_company->folder(), option, 3);
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    const qint64 carried = twoyears::hirerBalance();
    OldCaseRecord o = twoyears::takeOver(4);
    if (what != QLatin1String("new under its number"))
        o = twoyears::reloaded(SaveOldCase(o, false).voucherId);
    if (what == QLatin1String("renumbered"))
        o.c.caseNo = QStringLiteral("7");
    else
        o.c.installments.last().installmentAmt += 100;
    twoyears::balance(o, carried / 100.0);
    const QString year = QStringLiteral("01-04-2024 to 31-03-2025");
    const QString refused = acrossyears2::refusalOf([&] { SaveOldCase(o, true); });
    if (what == QLatin1String("renumbered"))
        QCOMPARE(refused,
            QStringLiteral("Case No. 2 is running in the year before (%1) under Ramesh Kumar, and this Old Case takes "
                           "it over: as Case No. 7 it would take over nothing of that year, and the party's balance "
                           "that year carries with the case would count twice.\rKeep Case No. 2 here.")
                .arg(year));
    else
        QCOMPARE(refused,
            QStringLiteral("Case No. 2 of this party is running in the year before; taken over here, its installments "
                           "must be what that year leaves unpaid (installment: left there): 9: 5,500.00\rPress "
                           "Calculate, which fills the installments as that year leaves them."));
    QCOMPARE(twoyears::hirerBalance(), carried);

    // The step it names.
    if (what == QLatin1String("renumbered")) {
        o.c.caseNo = QStringLiteral("2");
    } else {
        const std::optional<TakeOverFill> fill = FillTakeOver(casefix::kParty, QStringLiteral("2"), {});
        QVERIFY(fill);
        o.c.installments = TickedInstallments(fill->rows);
        twoyears::balance(o, fill->actualBalance);
    }
    const qint64 id = SaveOldCase(o, true).voucherId;
    QVERIFY(LoadOldCase(id)->c.caseNo == QStringLiteral("2"));
    QCOMPARE(twoyears::hirerBalance(), carried);
    twoyears::pay(id, QDate(2025, 5, 10), 6);
    QCOMPARE(twoyears::hirerBalance(), 0);
    db::close(db::CompanyDatabase);
    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
}

void TestOldCaseRecord::oldCaseThatBecomesATakeOverTakesBackWhatItAdded()
{
    // An Old Case of a number of its own added its balance to the hirer's
    // carried opening; saved again under case 2 as its take-over, it adds
    // nothing, and what it added goes.
    walk::SchemaTemplate expander;
    const twoyears::Years y = twoyears::changed(m_company->folder(), QStringLiteral("N"), 3);
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    const qint64 carried = twoyears::hirerBalance();
    const qint64 own = SaveOldCase(acrossyears2::ownOldCase(QStringLiteral("O-7"), QDate(2025, 4, 10)), false).voucherId;
    QCOMPARE(twoyears::hirerBalance(), carried + 5200000);
    OldCaseRecord t = twoyears::takeOver(4);
    t.c.voucherId = own;
    t.c.loaded = LoadOldCase(own)->c.loaded;
    twoyears::balance(t, carried / 100.0);
    SaveOldCase(t, false);
    QCOMPARE(twoyears::hirerBalance(), carried);
    db::close(db::CompanyDatabase);
    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
}

void TestOldCaseRecord::auditNamesATakeOverThatTakesOverNothing()
{
    // A take-over renumbered behind the save's back takes over nothing,
    // while case 2 runs on untaken and is carried in the hirer's opening:
    // the audit names the running case counted twice.
    walk::SchemaTemplate expander;
    const twoyears::Years y = twoyears::changed(m_company->folder(), QStringLiteral("N"), 3);
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    const qint64 id = SaveOldCase(twoyears::takeOver(4), false).voucherId;
    db::close(db::CompanyDatabase);
    {
        const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
        QVERIFY2(books.sound(), qPrintable(books.text()));
    }
    y.open(y.nextYear);
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET CaseNo = '7', VchNo = 7 WHERE VoucherID = ?"), {id});
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Installments SET CaseNo = '7' WHERE VoucherID = ?"), {id});
    db::close(db::CompanyDatabase);
    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.breaches.size() == 1 && books.breaches.first().rule == booksaudit::Rule::RunningCaseCarried,
        qPrintable(books.text()));
    QCOMPARE(books.breaches.first().caseId, y.caseId);
    QVERIFY2(books.breaches.first().text.contains(QStringLiteral("counted again")), qPrintable(books.text()));
    testing::breaksOnPurpose(*m_company, {testing::caseRow(booksaudit::Rule::RunningCaseCarried, y.caseId)},
        QStringLiteral("the next year's take-over of case 2 is renumbered by hand"));
}

void TestOldCaseRecord::takeOverKeptWhileTheYearBeforeIsNotFound_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("hire charges at entry") << QStringLiteral("N");
    QTest::newRow("hire charges at receipt") << QStringLiteral("Y");
}

void TestOldCaseRecord::takeOverKeptWhileTheYearBeforeIsNotFound()
{
    // A take-over saved again while the year before is not found (removed
    // from the list, its folder moved) keeps what it recorded: the hire
    // charges its receipts book, how they are booked, and the opening.
    QFETCH(QString, option);
    walk::SchemaTemplate expander;
    const twoyears::Years y = twoyears::changed(m_company->folder(), option, 3);
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    const qint64 id = SaveOldCase(twoyears::takeOver(4), false).voucherId;
    const QVariant toBook = value(QStringLiteral("SELECT ToBook FROM OldCaseHireCharges WHERE VoucherID = ?"), {id});
    QVERIFY(toBook.isValid());
    QCOMPARE(toBook.toDouble() > 0, option == QLatin1String("Y"));
    const bool atReceipt = BooksHireChargesAtReceipt(id);
    const qint64 hirer = twoyears::hirerBalance();
    acrossyears2::withYearNotFound(y.oldYear, [&] {
        OldCaseRecord o = twoyears::reloaded(id);
        // A typed balance is no reason to replace what that year carried.
        twoyears::balance(o, hirer / 100.0 + 1000);
        SaveOldCase(o, false);
    });
    QCOMPARE(value(QStringLiteral("SELECT ToBook FROM OldCaseHireCharges WHERE VoucherID = ?"), {id}), toBook);
    QCOMPARE(BooksHireChargesAtReceipt(id), atReceipt);
    QCOMPARE(twoyears::hirerBalance(), hirer);
    // Found again: the take-over is told the figure that year carries.
    OldCaseRecord o = twoyears::reloaded(id);
    twoyears::balance(o, hirer / 100.0);
    SaveOldCase(o, false);
    twoyears::pay(id, QDate(2025, 9, 10), 6);
    QVERIFY(receipts::ListOutstandingInstallments(id).isEmpty());
    const qint64 nextIncome = twoyears::income(receipts::kHireChargesAccount);
    db::close(db::CompanyDatabase);
    y.open(y.oldYear);
    QCOMPARE(twoyears::income(receipts::kHireChargesAccount) + nextIncome, amounts::Paise(6000));
    db::close(db::CompanyDatabase);
    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
}

void TestOldCaseRecord::rerunListsATakeOverWhoseCaseWentThere()
{
    // Case 2 taken over whole, then deleted in the old year: the change run
    // again moves the hirer's opening and lists his Old Case, naming what
    // to do.
    walk::SchemaTemplate expander;
    const QString oldYear = m_company->folder();
    casefix::registerCompanyYear(oldYear);
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 200000, DC = 'D' WHERE AccountID = ?"),
        {casefix::kBank});
    const qint64 caseId = SaveNewCase(twoyears::newCase()).voucherId;
    const yearchange::Result made
        = yearchange::changeYear(testing::grantFor(oldYear), oldYear, twoyears::kStart, twoyears::kEnd);
    db::close(db::CompanyDatabase);
    QCOMPARE(made.status, yearchange::Status::Changed);
    twoyears::Years y;
    y.oldYear = oldYear;
    y.nextYear = made.folder;
    y.open(y.nextYear);
    SaveOldCase(twoyears::takeOver(1), false);
    db::close(db::CompanyDatabase);
    y.open(y.oldYear);
    QVERIFY(DeleteCase(LoadCase(caseId)->loaded));
    db::close(db::CompanyDatabase);
    yearchange::Result again;
    QVERIFY(!y.rerun(&again));
    QCOMPARE(again.casesToCheck.size(), 1);
    QVERIFY2(again.casesToCheck.first().startsWith(QStringLiteral(
                 "Old Case 2 of Ramesh Kumar: its case is no longer running under this party in the last year")),
        qPrintable(again.casesToCheck.first()));
    QVERIFY(again.casesToCheck.first().contains(QStringLiteral("delete this Old Case")));
}

void TestOldCaseRecord::auditNamesARunningCaseTheNextYearLost()
{
    // Every running case of the year goes on in the next: taken over there
    // or recorded as one to take over. A record lost (planted) is named.
    walk::SchemaTemplate expander;
    const twoyears::Years y = twoyears::changed(m_company->folder(), QStringLiteral("N"), 3);
    QVERIFY(!y.nextYear.isEmpty());
    {
        const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
        QVERIFY2(books.sound(), qPrintable(books.text()));
    }
    y.open(y.nextYear);
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM CarriedCaseReceipts WHERE CaseNo = '2'"));
    db::close(db::CompanyDatabase);
    const booksaudit::Report books = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(books.breaches.size() == 1 && books.breaches.first().rule == booksaudit::Rule::RunningCaseCarried,
        qPrintable(books.text()));
    QCOMPARE(books.breaches.first().caseId, y.caseId);
    testing::breaksOnPurpose(*m_company, {testing::caseRow(booksaudit::Rule::RunningCaseCarried, y.caseId)},
        QStringLiteral("the next year's record of the running case is deleted"));
}

QTEST_MAIN(TestOldCaseRecord)

void TestOldCaseRecord::hireChargesNotYetBookedAcrossTheYearEnd_data()
{
    QTest::addColumn<QString>("option");       // of the old year (and carried into the next)
    QTest::addColumn<bool>("lateReceipt");     // installment 3 keyed in the old year after the take-over
    QTest::addColumn<QString>("carried");      // the hirer's opening in the next year at the take-over
    QTest::addColumn<bool>("atReceipt");       // how the Old Case books its hire charges
    QTest::addColumn<double>("oldYearIncome"); // hire charges of the old year
    QTest::addColumn<double>("nextYearIncome");
    QTest::newRow("booked at receipt") << "Y" << false << "66666.66D" << true << 1600.0 << 8000.0;
    QTest::newRow("booked at receipt, a receipt keyed late in the old year")
        << "Y" << true << "66666.66D" << true << 2400.0 << 7200.0;
    QTest::newRow("booked at entry") << "N" << false << "74666.66D" << false << 9600.0 << 0.0;
    QTest::newRow("booked at entry, a receipt keyed late in the old year")
        << "N" << true << "74666.66D" << false << 9600.0 << 0.0;
}

void TestOldCaseRecord::hireChargesNotYetBookedAcrossTheYearEnd()
{
    // A running case taken over in the next year carries the hirer's closing
    // balance. A case booking its hire charges at receipt closes short of its
    // installments still to be paid by the hire charges not booked yet
    // (8,000.00): the next year's receipts book the 8,000.00 of its hire
    // charges the old year left unbooked, whatever hire-charge parts the Old
    // Case's own schedule gives its installments, and the hirer's ledger ends
    // at 0.00 once every installment is paid, as it would kept in one year.
    // A case booked at entry closes at its installments, books nothing more
    // and ends at 0.00 too.
    QFETCH(QString, option);
    QFETCH(bool, lateReceipt);
    QFETCH(QString, carried);
    QFETCH(bool, atReceipt);
    QFETCH(double, oldYearIncome);
    QFETCH(double, nextYearIncome);
    walk::SchemaTemplate expander;
    const QString oldYear = m_company->folder();
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Company (CompanyName) VALUES ('Star Finance')"));
    db::exec(db::CompaniesDatabase,
        QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path, StartDate, EndDate) "
                       "VALUES (1, 'Star Finance', ?, '2024-04-01', '2025-03-31')"),
        {oldYear});
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 200000, DC = 'D' WHERE AccountID = ?"),
        {casefix::kBank});
    casefix::setReceiptBased(option);
    const qint64 caseId = SaveNewCase(walk::newCase()).voucherId;
    QCOMPARE(walk::pay(caseId, QDate(2024, 12, 5), 2).hireCharges, option == QLatin1String("Y") ? 1600.0 : 0.0);

    // Change Financial Year, then the take-over in the next year: the
    // installments 3 to 12 against the hirer's carried balance.
    const QDate start(2025, 4, 1), end(2026, 3, 31);
    const companyaccess::Grant access = testing::grantFor(oldYear);
    const yearchange::Result made = yearchange::changeYear(access, oldYear, start, end);
    QVERIFY2(made.status == yearchange::Status::Changed, qPrintable(made.errorText));
    const companyaccess::Grant nextAccess = testing::grantFor(made.folder);
    db::open(db::CompanyDatabase, paths::join(made.folder, kCompanyDbName));
    QCOMPARE(opening(casefix::kParty), carried);
    const qint64 oldCase
        = SaveOldCase(walk::takeOver(QDate(2025, 4, 5), 3, walk::hirerBalance() / 100.0), false).voucherId;
    QCOMPARE(BooksHireChargesAtReceipt(oldCase), atReceipt);
    // The receipt window: the case is the hirer's whole balance.
    const receipts::CaseBalances b = receipts::ReadCaseBalances(oldCase, casefix::kParty, QDate(2025, 4, 10));
    QCOMPARE(receipts::BalanceLine(QStringLiteral("Ledger Bal: "), b.ledgerDues),
        QStringLiteral("Ledger Bal: 0.00 Dr."));
    // The dues: the installments fallen due, whole; a credit difference is an
    // advance only where it is not hire charges still to be booked.
    const QDate duesDate(2025, 6, 1);
    const double due = value(QStringLiteral("SELECT TOTAL(InstallmentAmt) FROM Installments WHERE VoucherID = ? "
                                            "AND InstallmentDate < ?"), {oldCase, duesDate.toString(Qt::ISODate)})
                           .toDouble();
    const qint64 dues = amounts::Paise(due);
    QCOMPARE(amounts::Paise(GetCaseOverdueBefore(oldCase, duesDate).value()), dues);
    QCOMPARE(amounts::Paise(figures::CaseOverdueBeforeSet({{oldCase, duesDate}}).value(oldCase).value()), dues);
    db::close(db::CompanyDatabase);

    if (lateReceipt) {
        // Installment 3 keyed in the old year after all, and the change run
        // again: the hirer's opening in the next year moves by what it
        // booked, and the Old Case is brought to the installments left.
        db::open(db::CompanyDatabase, paths::join(oldYear, kCompanyDbName));
        walk::pay(caseId, QDate(2025, 3, 20), 1);
        db::close(db::CompanyDatabase);
        const yearchange::Result again = yearchange::changeYear(access, oldYear, start, end, {}, nextAccess);
        QVERIFY2(again.status == yearchange::Status::OpeningsUpdated, qPrintable(again.errorText));
        db::open(db::CompanyDatabase, paths::join(made.folder, kCompanyDbName));
        OldCaseRecord brought = walk::takeOver(QDate(2025, 4, 5), 4, walk::hirerBalance() / 100.0);
        brought.c.voucherId = oldCase;
        brought.c.loaded = records::ReadVoucher(oldCase);
        brought.c.caseNo = LoadOldCase(oldCase)->c.caseNo;
        for (InstallmentRow& r : brought.c.installments)
            r.installmentId = value(QStringLiteral("SELECT InstallmentID FROM Installments WHERE VoucherID = ? AND "
                                                   "InstallmentNo = ?"), {oldCase, r.installmentNo}).toLongLong();
        QCOMPARE(SaveOldCase(brought, false).voucherId, oldCase);
        QCOMPARE(BooksHireChargesAtReceipt(oldCase), atReceipt);
        db::close(db::CompanyDatabase);
    }

    // The next year's receipts pay every installment left.
    db::open(db::CompanyDatabase, paths::join(made.folder, kCompanyDbName));
    QCOMPARE(walk::pay(oldCase, QDate(2025, 4, 10), 1).hireCharges > 0, atReceipt);
    walk::pay(oldCase, QDate(2025, 9, 10), lateReceipt ? 8 : 9);
    QVERIFY(receipts::ListOutstandingInstallments(oldCase).isEmpty());
    QCOMPARE(walk::hireChargesIncome(), amounts::Paise(nextYearIncome));
    QCOMPARE(walk::hirerBalance(), 0);
    const booksaudit::Report nextBooks = testing::auditCompanyFolder(made.folder);
    QVERIFY2(nextBooks.sound(), qPrintable(nextBooks.text()));
    db::close(db::CompanyDatabase);

    db::open(db::CompanyDatabase, paths::join(oldYear, kCompanyDbName));
    QCOMPARE(walk::hireChargesIncome(), amounts::Paise(oldYearIncome));
}

void TestOldCaseRecord::takenOverWithoutAnEarlierYear_data()
{
    QTest::addColumn<double>("actualBalance"); // the hirer's balance as typed; installments 3 to 12 hold 74,666.66
    QTest::addColumn<bool>("atReceipt");       // in a company booking hire charges at receipt
    QTest::addColumn<double>("booked");        // hire charges its receipts book then
    QTest::addColumn<double>("ledgerAfter");   // the hirer's ledger once every installment is paid
    QTest::newRow("its balance holds its hire charges") << 74666.66 << false << 0.0 << 0.0;
    QTest::newRow("a credit difference within the schedule's rounding") << 74666.62 << false << 0.0 << -0.04;
    QTest::newRow("short of its installments by hire charges") << 66666.66 << true << 8000.0 << 0.0;
    QTest::newRow("short by more than its hire charges") << 60000.0 << true << 9600.0 << -5066.66;
    QTest::newRow("short by part of them") << 70000.0 << true << 4666.66 << 0.0;
}

void TestOldCaseRecord::takenOverWithoutAnEarlierYear()
{
    // A running case entered in a company's first year: its figures and the
    // option say whether its balance holds its hire charges. In a company
    // booking them at receipt, a credit difference beyond the schedule's
    // rounding (a paisa an installment) is hire charges not booked, up to the
    // case's hire charges; its receipts book them, the one that pays the last
    // installment what its installments' parts left. In a company booking
    // them at entry it is an advance of the hirer, which stays his.
    QFETCH(double, actualBalance);
    QFETCH(bool, atReceipt);
    QFETCH(double, booked);
    QFETCH(double, ledgerAfter);
    const bool atReceiptWhenReceiptBased = atReceipt;
    const double bookedWhenReceiptBased = booked, ledgerAfterWhenReceiptBased = ledgerAfter;
    for (const QString& option : {QStringLiteral("N"), QStringLiteral("Y")}) {
        casefix::setReceiptBased(option);
        const bool receiptBased = option == QLatin1String("Y");
        const bool atReceipt = receiptBased && atReceiptWhenReceiptBased;
        const double booked = receiptBased ? bookedWhenReceiptBased : 0.0;
        const double ledgerAfter = receiptBased ? ledgerAfterWhenReceiptBased : actualBalance - 74666.66;
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 0, DC = 'D' WHERE AccountID = ?"),
            {casefix::kParty});
        const qint64 id = SaveOldCase(walk::takeOver(QDate(2024, 5, 10), 3, actualBalance), false).voucherId;
        QCOMPARE(BooksHireChargesAtReceipt(id), atReceipt);
        // A file of an earlier version, which recorded every running case as
        // booked, is read from the case's figures and the option at its
        // first sign-in.
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE CaseHireChargesBasis SET AtReceipt = 'N'"));
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM UpgradesDone"));
        schemaupgrade::EnsureCaseHireChargesBasis(db::CompanyDatabase);
        QCOMPARE(BooksHireChargesAtReceipt(id), atReceipt);

        QCOMPARE(walk::pay(id, QDate(2024, 11, 5), 1).hireCharges > 0, atReceipt);
        walk::pay(id, QDate(2025, 3, 5), 9);
        QVERIFY(receipts::ListOutstandingInstallments(id).isEmpty());
        QCOMPARE(walk::hireChargesIncome(), amounts::Paise(booked));
        QCOMPARE(walk::hirerBalance(), amounts::Paise(ledgerAfter));

        // The next pass starts afresh.
        for (const char* t : {"Tran", "Receipt", "Installments", "Voucher", "CaseHireChargesBasis"})
            db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
}

void TestOldCaseRecord::lateEntryOldCaseSaveAndRerunInAnyOrder_data()
{
    // Case 2 taken over in the next year with installments 4 to 9; then, in
    // the order given, installment 4 keyed late in the old year (L), the Old
    // Case opened and saved as it stands in the next year (S) and the change
    // run again (R). A save the old year's entries since make out of step
    // is refused with the step that works next, which the clerk takes.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("order");
    for (const char* option : {"Y", "N"})
        for (const char* order : {"LSR", "LRS", "SLR", "SRL", "RLS", "RSL"})
            QTest::addRow("%s, %s", option[0] == 'Y' ? "booked at receipt" : "booked at entry", order)
                << QString::fromLatin1(option) << QString::fromLatin1(order);
}

void TestOldCaseRecord::lateEntryOldCaseSaveAndRerunInAnyOrder()
{
    QFETCH(QString, option);
    QFETCH(QString, order);
    walk::SchemaTemplate expander;
    const twoyears::Years y = twoyears::changed(m_company->folder(), option, 3);
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    const qint64 oldCase = SaveOldCase(twoyears::takeOver(4), false).voucherId;
    db::close(db::CompanyDatabase);

    bool aheadSinceRerun = false, savedAhead = false;
    for (const QChar event : order) {
        if (event == QLatin1Char('L')) {
            y.open(y.oldYear);
            twoyears::pay(y.caseId, QDate(2025, 3, 20), 1);
            db::close(db::CompanyDatabase);
            aheadSinceRerun = true;
        } else if (event == QLatin1Char('R')) {
            yearchange::Result said;
            QVERIFY2(y.rerun(&said), qPrintable(yearchange::updatedText(said)));
            aheadSinceRerun = false;
        } else {
            // Saved as it stands; a refusal names the step that works next,
            // which the clerk takes before saving again.
            y.open(y.nextYear);
            OldCaseRecord o = twoyears::reloaded(oldCase);
            for (int attempt = 0;; ++attempt) {
                QVERIFY(attempt < 3);
                try {
                    SaveOldCase(o, false);
                    break;
                } catch (const CaseRefused& e) {
                    const QString& said = e.refusal().text;
                    static const QRegularExpression paid(QStringLiteral("(\\d+): paid"));
                    if (said.contains(QStringLiteral("Run Change Financial Year again for that year (From "
                                                     "01-04-2025) first, then save this Old Case."))) {
                        // A balance that ends its sentence is not given a second full stop.
                        QVERIFY2(!said.contains(QStringLiteral("..")), qPrintable(said));
                        db::close(db::CompanyDatabase);
                        QVERIFY(y.rerun());
                        aheadSinceRerun = false;
                        y.open(y.nextYear);
                        o = twoyears::reloaded(oldCase);
                    } else if (const QRegularExpressionMatch m = paid.match(said); m.hasMatch()) {
                        // Left out, the actual balance left as it was.
                        const double number = m.captured(1).toDouble();
                        o.c.installments.removeIf([&](const InstallmentRow& r) { return r.installmentNo == number; });
                        twoyears::balance(o, o.actualBalance * (o.actualDC == QLatin1String("C") ? -1 : 1));
                    } else {
                        QFAIL(qPrintable(said));
                    }
                }
            }
            savedAhead = savedAhead || aheadSinceRerun;
            db::close(db::CompanyDatabase);
        }
    }
    // An old-year entry after the last run is carried as every one is.
    if (aheadSinceRerun)
        QVERIFY(y.rerun());

    y.open(y.nextYear);
    const OldCaseRecord o = *LoadOldCase(oldCase);
    QCOMPARE(o.c.installments.size(), 5);
    QCOMPARE(o.c.installments.first().installmentNo, 5.0);
    twoyears::pay(oldCase, QDate(2025, 9, 10), 5);
    QVERIFY(receipts::ListOutstandingInstallments(oldCase).isEmpty());
    QCOMPARE(walk::hirerBalance(), 0);
    const qint64 nextIncome = twoyears::income(receipts::kHireChargesAccount);
    const booksaudit::Report nextBooks = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(nextBooks.sound(), qPrintable(nextBooks.text()));
    db::close(db::CompanyDatabase);
    y.open(y.oldYear);
    // Exactly its hire charges over the two years.
    QCOMPARE(twoyears::income(receipts::kHireChargesAccount) + nextIncome, amounts::Paise(6000));
    const booksaudit::Report bothYears = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(bothYears.sound(), qPrintable(bothYears.text()));
    // No Old Case was saved against an opening the old year had moved on from.
    QVERIFY(!savedAhead);
}

void TestOldCaseRecord::takeOverBooksThePlansHireCharges_data()
{
    // The hirer's opening in the next year holds more than case 2: a penal
    // charge of 100 on installment 3 not paid, or an advance of 2,460.42 he
    // paid by a receipt of his other dealings.
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("paidThere");   // installments the old year received
    QTest::addColumn<double>("penal");    // charged on installment 3 in the old year, not paid
    QTest::addColumn<double>("advance");  // received of the hirer in the old year beyond the case
    QTest::newRow("a penal charge not paid, booked at receipt") << "Y" << 3 << 100.0 << 0.0;
    QTest::newRow("a penal charge not paid, booked at entry") << "N" << 3 << 100.0 << 0.0;
    QTest::newRow("an advance in credit, booked at receipt") << "Y" << 8 << 0.0 << 2460.42;
    QTest::newRow("an advance in credit, booked at entry") << "N" << 8 << 0.0 << 2460.42;
}

void TestOldCaseRecord::takeOverBooksThePlansHireCharges()
{
    // Taken over against the hirer's whole opening, the case books the hire
    // charges the old year left unbooked, no more and no less; what the
    // opening holds beyond the case stays his: the penal charge is taken
    // first by a receipt, the advance is left to the clerk.
    QFETCH(QString, option);
    QFETCH(int, paidThere);
    QFETCH(double, penal);
    QFETCH(double, advance);
    walk::SchemaTemplate expander;
    const twoyears::Years y = twoyears::changed(m_company->folder(), option, paidThere, [&](qint64 caseId) {
        if (penal != 0) {
            OverdueExpenseEntry e;
            e.caseId = caseId;
            e.caseNo = QStringLiteral("2");
            e.accountId = casefix::kParty;
            e.accountName = walk::kHirer;
            e.date = QDate(2025, 1, 10);
            OverdueGridRow row;
            row.setNumber(OverdueColID, value(QStringLiteral("SELECT InstallmentID FROM Installments WHERE "
                                                             "VoucherID = ? AND InstallmentNo = 3"), {caseId}).toDouble());
            row.setNumber(OverdueColEmiNo, 3);
            row.setNumber(OverdueColEmiAmt, 5500);
            row.cells[OverdueColPenal] = QString::number(penal);
            row.ticked = true;
            QVERIFY(!SaveExpenseVouchers(e, {row}).refusal);
        }
        if (advance != 0) {
            vouchers::VoucherHeader h;
            h.transactionType = QStringLiteral("Receipt");
            h.vchNo = 1;
            h.date = QDate(2025, 2, 1);
            vouchers::PostVoucher(h, {{casefix::kBank, QStringLiteral("State Bank"), QStringLiteral("D"), advance, {}},
                                         {casefix::kParty, walk::kHirer, QStringLiteral("C"), advance, {}}});
        }
    });
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.oldYear);
    const qint64 oldIncome = twoyears::income(receipts::kHireChargesAccount);
    db::close(db::CompanyDatabase);

    y.open(y.nextYear);
    const qint64 opening = walk::hirerBalance();
    const qint64 oldCase = SaveOldCase(twoyears::takeOver(paidThere + 1), false).voucherId;
    // The receipt window shows what the hirer owes beyond the case.
    const receipts::CaseBalances b = receipts::ReadCaseBalances(oldCase, casefix::kParty, QDate(2025, 4, 10));
    QCOMPARE(amounts::Paise(b.ledgerDues.value()), amounts::Paise(penal - advance));
    twoyears::pay(oldCase, QDate(2025, 4, 10), 9 - paidThere, penal);
    QVERIFY(receipts::ListOutstandingInstallments(oldCase).isEmpty());
    // The hirer is at what he owed beyond the case, less what he paid of it.
    QCOMPARE(walk::hirerBalance(), amounts::Paise(-advance));
    QCOMPARE(opening - amounts::Paise(5500.0 * (9 - paidThere)) + (twoyears::income(receipts::kHireChargesAccount))
            - amounts::Paise(penal),
        amounts::Paise(-advance));
    // The case's hire charges over the two years, the penal charge beside them.
    QCOMPARE(oldIncome + twoyears::income(receipts::kHireChargesAccount), amounts::Paise(6000));
    const booksaudit::Report nextBooks = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(nextBooks.sound(), qPrintable(nextBooks.text()));
    db::close(db::CompanyDatabase);
    y.open(y.oldYear);
    QCOMPARE(twoyears::income(kPenalChargesAccount), amounts::Paise(penal));
    const booksaudit::Report bothYears = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(bothYears.sound(), qPrintable(bothYears.text()));
}

void TestOldCaseRecord::takeOverOfInstallmentsNotEvenToThePaisa_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("method");
    QTest::newRow("flat, booked at entry") << "N" << "Flat";
    QTest::newRow("flat, booked at receipt") << "Y" << "Flat";
    QTest::newRow("effective rate, booked at entry") << "N" << "IRR";
    QTest::newRow("effective rate, booked at receipt") << "Y" << "IRR";
}

void TestOldCaseRecord::takeOverOfInstallmentsNotEvenToThePaisa()
{
    // 10,000 lent at 10 % flat over 10 installments (hire charges 833.33,
    // a deposit of 400): nine installments of 1,083.33 and a last one of
    // 1,083.36. Four are received in the old year; the next year takes the
    // case over as its plan lays it out, and the rest are received there:
    // the hirer ends owing nothing and the case books its hire charges over
    // the two years, to the paisa.
    QFETCH(QString, option);
    QFETCH(QString, method);
    walk::SchemaTemplate expander;
    const QString oldYear = m_company->folder();
    casefix::registerCompanyYear(oldYear);
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 200000, DC = 'D' WHERE AccountID = ?"),
        {casefix::kBank});
    casefix::setReceiptBased(option);
    PlanBoxes in;
    in.method = MethodFromText(method);
    in.loanAmount = 10000;
    in.installments = 10;
    in.interestRate = 10;
    in.contingency = 400;
    in.firstDueDate = QDate(2024, 8, 1);
    const PlanCalculation plan = CalculateInstallmentPlan(in);
    QVERIFY(!plan.refusal && plan.scheduleBuilt);
    QCOMPARE(plan.schedule.first().installment, 1083.33);
    QCOMPARE(plan.schedule.last().installment, 1083.36);
    CaseRecord c = twoyears::newCase();
    c.calculationMethod = method;
    c.disbursment = 10000;
    c.noOfInstallments = 10;
    c.interestRate = 10;
    c.hireCharges = 833.33;
    c.contingencyDeposit = 400;
    c.agreedValue = vouchers::NumericValue(plan.agreedValue);
    c.irr = vouchers::NumericValue(plan.effectiveRate);
    c.installmentFirst = 1083.33;
    c.installmentRest = 1083.33;
    c.hireChargesFirst = vouchers::NumericValue(plan.hireChargesPerInstallment);
    c.hireChargesRest = c.hireChargesFirst;
    c.expiryDate = QDate(2025, 5, 1);
    c.installments.clear();
    for (const ScheduleRow& row : plan.schedule) {
        InstallmentRow i;
        i.installmentNo = row.number;
        i.dueDate = row.dueDate.toString(QStringLiteral("dd-MM-yyyy"));
        i.installmentAmt = row.installment;
        i.hireChargesAmt = row.hireCharges;
        i.contingencyAmt = row.contingency;
        i.capitalAmt = row.principal;
        i.capitalBalance = row.balance;
        c.installments << i;
    }
    const qint64 caseId = SaveNewCase(c).voucherId;
    twoyears::pay(caseId, QDate(2024, 12, 5), 4);
    const qint64 oldIncome = walk::hireChargesIncome();
    const yearchange::Result made = yearchange::changeYear(testing::grantFor(oldYear), oldYear, twoyears::kStart,
        twoyears::kEnd);
    QVERIFY2(made.status == yearchange::Status::Changed, qPrintable(made.errorText));
    db::close(db::CompanyDatabase);

    db::open(db::CompanyDatabase, paths::join(made.folder, kCompanyDbName));
    OldCaseBoxes b;
    b.calculationMethod = method;
    b.disbursment = QStringLiteral("10000");
    b.noOfInstallments = QStringLiteral("10");
    b.hireCharges = QStringLiteral("833.33");
    b.contingencyDeposit = QStringLiteral("400");
    b.balanceInstallments = QStringLiteral("6");
    b.firstDueDate = QDate(2024, 8, 1);
    b.depositInBooks = refunds::OldCaseDepositInBooks(0);
    OldCaseRecord o;
    o.c = c;
    o.c.transactionType = kOldCase;
    o.c.date = QDate(2025, 4, 5);
    o.c.installments = TickedInstallments(oldfix::calculated(b));
    QCOMPARE(o.c.installments.size(), 6);
    // The plan asks what the old year leaves unpaid, to the paisa.
    QCOMPARE(o.c.installments.last().installmentAmt, 1083.36);
    // Its hire charges are what the old year's rows leave of the case's.
    qint64 hireLeft = amounts::Paise(833.33);
    for (int k = 0; k < 4; ++k)
        hireLeft -= amounts::Paise(plan.schedule.at(k).hireCharges);
    for (const InstallmentRow& r : o.c.installments)
        hireLeft -= amounts::Paise(r.hireChargesAmt);
    QCOMPARE(hireLeft, qint64(0));
    o.balanceInstallments = 6;
    twoyears::balance(o, walk::hirerBalance() / 100.0);
    QCOMPARE(o.caseBalance, 6500.01);
    qint64 oldCase = 0;
    try {
        oldCase = SaveOldCase(o, false).voucherId;
    } catch (const CaseRefused& r) {
        QFAIL(qPrintable(r.refusal().text));
    }
    const receipts::CaseBalances dues = receipts::ReadCaseBalances(oldCase, casefix::kParty, QDate(2025, 4, 10));
    twoyears::pay(oldCase, QDate(2025, 4, 10), 6, dues.ledgerDues.value());
    QVERIFY(receipts::ListOutstandingInstallments(oldCase).isEmpty());
    QCOMPARE(walk::hirerBalance(), qint64(0));
    QCOMPARE(oldIncome + walk::hireChargesIncome(), amounts::Paise(833.33));
    const booksaudit::Report nextBooks = testing::auditCompanyFolder(made.folder);
    QVERIFY2(nextBooks.sound(), qPrintable(nextBooks.text()));
    db::close(db::CompanyDatabase);
    db::open(db::CompanyDatabase, paths::join(oldYear, kCompanyDbName));
    const booksaudit::Report bothYears = testing::auditCompanyFolder(oldYear);
    QVERIFY2(bothYears.sound(), qPrintable(bothYears.text()));
}

void TestOldCaseRecord::updateStoresTheBalanceInstallmentsTicked_data()
{
    // The box says 5, whatever the list holds.
    QTest::addColumn<bool>("stored"); // an update of a stored case; else a new one
    QTest::addColumn<int>("leftOut"); // ticked rows left out of the five
    QTest::newRow("new, all five ticked") << false << 0;
    QTest::newRow("new, one unticked") << false << 1;
    QTest::newRow("update, one unticked") << true << 1;
    QTest::newRow("update, two unticked") << true << 2;
}

void TestOldCaseRecord::updateStoresTheBalanceInstallmentsTicked()
{
    QFETCH(bool, stored);
    QFETCH(int, leftOut);
    OldCaseRecord o = oldfix::record();
    if (stored)
        o = reloaded(SaveOldCase(o, false).voucherId);
    for (int k = 0; k < leftOut; ++k)
        o.c.installments.removeLast();
    o.caseBalance = amounts::Rounded(PendingInstallmentsPaise(o) / 100.0);
    o.balanceInstallments = 5;
    const qint64 id = SaveOldCase(o, true).voucherId;
    QCOMPARE(value(QStringLiteral("SELECT BalanceInstallments FROM Voucher WHERE VoucherID = ?"), {id}).toDouble(),
        double(5 - leftOut));
    QCOMPARE(LoadOldCase(id)->balanceInstallments, double(5 - leftOut));
}

void TestOldCaseRecord::rerunBringsTheOldCaseToTheOpeningItMoves_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("booked at receipt") << "Y";
    QTest::newRow("booked at entry") << "N";
}

void TestOldCaseRecord::rerunBringsTheOldCaseToTheOpeningItMoves()
{
    // Case 2 taken over with installments 4 to 9; then a penal charge of 100
    // on installment 3 keyed late in the old year, and the change run again:
    // the hirer's opening moves by it, and the Old Case carries the opening
    // as moved, in the same run, saying so; its hire charges stay what the
    // old year left unbooked, and the charge is the hirer's to pay.
    QFETCH(QString, option);
    walk::SchemaTemplate expander;
    const twoyears::Years y = twoyears::changed(m_company->folder(), option, 3);
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    const qint64 oldCase = SaveOldCase(twoyears::takeOver(4), false).voucherId;
    const qint64 opening = walk::hirerBalance();
    db::close(db::CompanyDatabase);

    y.open(y.oldYear);
    OverdueExpenseEntry e;
    e.caseId = y.caseId;
    e.caseNo = QStringLiteral("2");
    e.accountId = casefix::kParty;
    e.accountName = walk::kHirer;
    e.date = QDate(2025, 3, 25);
    OverdueGridRow row;
    row.setNumber(OverdueColID, value(QStringLiteral("SELECT InstallmentID FROM Installments WHERE VoucherID = ? AND "
                                                     "InstallmentNo = 3"), {y.caseId}).toDouble());
    row.setNumber(OverdueColEmiNo, 3);
    row.setNumber(OverdueColEmiAmt, 5500);
    row.cells[OverdueColPenal] = QStringLiteral("100");
    row.ticked = true;
    QVERIFY(!SaveExpenseVouchers(e, {row}).refusal);
    db::close(db::CompanyDatabase);

    yearchange::Result again;
    QVERIFY2(y.rerun(&again), qPrintable(yearchange::updatedText(again)));
    const QString said = yearchange::updatedText(again);
    const QString before = rounding::formatBalance(opening / 100.0);
    const QString after = rounding::formatBalance((opening + 10000) / 100.0);
    QVERIFY2(said.contains(QStringLiteral("Ramesh Kumar: %1 to %2 (100.00 Dr.), its Old Case brought to it")
                               .arg(before, after)),
        qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Old Case 2 of Ramesh Kumar: actual balance %1 to %2, the party's opening "
                                          "balance")
                               .arg(before, after)),
        qPrintable(said));

    y.open(y.nextYear);
    const OldCaseRecord o = *LoadOldCase(oldCase);
    QCOMPARE(amounts::Paise(o.actualBalance), opening + 10000);
    QCOMPARE(amounts::Paise(o.differenceAmt) * (o.differenceDC == QLatin1String("C") ? -1 : 1),
        opening + 10000 - amounts::Paise(33000));
    // Saved as it stands, it is the take-over the old year now holds.
    SaveOldCase(twoyears::reloaded(oldCase), false);
    twoyears::pay(oldCase, QDate(2025, 9, 10), 6, 100);
    QVERIFY(receipts::ListOutstandingInstallments(oldCase).isEmpty());
    QCOMPARE(walk::hirerBalance(), 0);
    const qint64 nextIncome = twoyears::income(receipts::kHireChargesAccount);
    db::close(db::CompanyDatabase);
    y.open(y.oldYear);
    QCOMPARE(twoyears::income(receipts::kHireChargesAccount) + nextIncome, amounts::Paise(6000));
    const booksaudit::Report bothYears = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(bothYears.sound(), qPrintable(bothYears.text()));
}

void TestOldCaseRecord::takeOverRefusedWhileTheYearBeforeCannotBeRead_data()
{
    QTest::addColumn<bool>("stored"); // the take-over saved before and saved again; else a new one
    QTest::newRow("a new take-over") << false;
    QTest::newRow("a stored take-over saved again") << true;
}

void TestOldCaseRecord::takeOverRefusedWhileTheYearBeforeCannotBeRead()
{
    // The year this one was carried from is listed, but its file cannot be
    // read (damaged, or held past the wait by another clerk's long write).
    // An Old Case of its running case's party and number cannot then be
    // told from a take-over: the save is refused, naming that year's file,
    // rather than stored as a case of its own that books the hirer's
    // advance as hire charges; what the take-over recorded stays.
    QFETCH(bool, stored);
    walk::SchemaTemplate expander;
    const twoyears::Years y = twoyears::changed(m_company->folder(), QStringLiteral("Y"), 8, [](qint64) {
        vouchers::VoucherHeader h;
        h.transactionType = QStringLiteral("Receipt");
        h.vchNo = 1;
        h.date = QDate(2025, 2, 1);
        vouchers::PostVoucher(h, {{casefix::kBank, QStringLiteral("State Bank"), QStringLiteral("D"), 2460.42, {}},
                                     {casefix::kParty, walk::kHirer, QStringLiteral("C"), 2460.42, {}}});
    });
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    OldCaseRecord o = twoyears::takeOver(9);
    qint64 id = 0;
    if (stored) {
        id = SaveOldCase(o, false).voucherId;
        o = twoyears::reloaded(id);
    }
    const QVariant toBook = value(QStringLiteral("SELECT ToBook FROM OldCaseHireCharges WHERE VoucherID = ?"), {id});
    QCOMPARE(toBook.isValid(), stored);

    const QString oldFile = paths::join(y.oldYear, kCompanyDbName);
    QFile file(oldFile);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray held = file.readAll();
    QVERIFY(file.seek(0));
    file.write(QByteArray(held.size(), 'x'));
    file.close();
    QString refused;
    try {
        SaveOldCase(o, false);
    } catch (const CaseRefused& r) {
        refused = r.refusal().text;
    }
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(held);
    file.close();
    QVERIFY2(refused.contains(QDir::toNativeSeparators(oldFile)) || refused.contains(oldFile), qPrintable(refused));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType = 'Old Case'")).toInt(),
        stored ? 1 : 0);
    QCOMPARE(value(QStringLiteral("SELECT ToBook FROM OldCaseHireCharges WHERE VoucherID = ?"), {id}), toBook);
    // Saved once that year can be read.
    SaveOldCase(o, false);
    const booksaudit::Report books = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(books.sound(), qPrintable(books.text()));
}

void TestOldCaseRecord::takeOverFilledFromTheYearBefore_data()
{
    // Case 41 of the walk in the old year, as each row says; installments 1
    // and 2 received, then a part of installment 3 (what is left of it is
    // not a whole installment); the year changed.
    QTest::addColumn<QString>("option");     // receipt-based
    QTest::addColumn<QString>("method");
    QTest::addColumn<double>("partOfThird");
    QTest::addColumn<bool>("earlierPlan");   // its last installment stored as the rest (7,466.67)
    QTest::addColumn<double>("deposit");     // recorded
    QTest::addColumn<double>("refunded");    // of it, in the old year before the change
    QTest::addColumn<double>("typedDeposit"); // the clerk's deposit before the fill; -1: none
    QTest::newRow("part-paid, flat, at entry") << "N" << "Flat" << 1234.10 << false << 0.0 << 0.0 << -1.0;
    QTest::newRow("part-paid, IRR, at receipt") << "Y" << "IRR" << 1234.10 << false << 0.0 << 0.0 << -1.0;
    QTest::newRow("part past its hire charges, at receipt") << "Y" << "Flat" << 2345.20 << false << 0.0 << 0.0
                                                              << -1.0;
    QTest::newRow("earlier plan, flat, at entry") << "N" << "Flat" << 0.0 << true << 0.0 << 0.0 << -1.0;
    QTest::newRow("earlier plan, IRR, at receipt") << "Y" << "IRR" << 0.0 << true << 0.0 << 0.0 << -1.0;
    QTest::newRow("deposit refunded in part before the change")
        << "N" << "Flat" << 0.0 << false << 1200.0 << 853.37 << 346.63;
    // No hire charges (the 80,000 of the loan and its 9,600 lent as one):
    // nothing left to book at receipt, and a deposit the books never held.
    QTest::newRow("0 %, at receipt, its deposit typed as held")
        << "Y" << "Flat" << 1234.10 << false << 1200.0 << 0.0 << 1200.0;
}

void TestOldCaseRecord::takeOverFilledFromTheYearBefore()
{
    QFETCH(QString, option);
    QFETCH(QString, method);
    QFETCH(double, partOfThird);
    QFETCH(bool, earlierPlan);
    QFETCH(double, deposit);
    QFETCH(double, refunded);
    QFETCH(double, typedDeposit);
    walk::SchemaTemplate expander;
    const QString oldYear = m_company->folder();
    casefix::registerCompanyYear(oldYear);
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 200000, DC = 'D' WHERE AccountID = ?"),
        {casefix::kBank});
    casefix::setReceiptBased(option);
    CaseRecord c = walk::newCase();
    c.calculationMethod = method;
    c.contingencyDeposit = deposit;
    c.agreedValue = 89600 + deposit;
    const bool noHireCharges = QByteArray(QTest::currentDataTag()).startsWith("0 %");
    if (noHireCharges) {
        c.disbursment = 89600;
        c.hireCharges = 0;
        c.hireChargesFirst = 0;
        c.hireChargesRest = 0;
        for (InstallmentRow& r : c.installments) {
            r.hireChargesAmt = 0;
            r.capitalAmt = r.installmentAmt;
        }
    }
    if (earlierPlan) {
        c.installments.last().installmentAmt = 7466.67;
        c.installments.last().capitalAmt = 6666.67;
    }
    const qint64 caseId = SaveNewCase(c).voucherId;
    walk::pay(caseId, QDate(2024, 12, 5), 2);
    if (partOfThird != 0) {
        receipts::ReceiptEntry e;
        e.caseId = caseId;
        e.caseNo = QStringLiteral("41");
        e.accountId = casefix::kParty;
        e.accountName = walk::kHirer;
        e.paymentAccountId = casefix::kBank;
        e.paymentAccountName = QStringLiteral("State Bank");
        e.date = QDate(2025, 3, 10);
        e.installmentPart = partOfThird;
        e.lines = receipts::ListOutstandingInstallments(caseId);
        receipts::AllocateOverInstallments(e.lines, e.installmentPart);
        receipts::SaveReceipt(e);
    }
    if (refunded != 0) {
        refunds::RefundEntry r;
        r.caseId = caseId;
        r.caseNo = QStringLiteral("41");
        r.kind = refunds::kContingency;
        r.vchNo = QStringLiteral("1");
        r.date = QDate(2025, 3, 12);
        r.accountId = casefix::kParty;
        r.accountName = walk::kHirer;
        r.refundAccountId = 62;
        r.refundAccountName = QStringLiteral("Contingency Deposit");
        r.amount = vouchers::PlainNumber(refunded);
        refunds::SaveRefund(r);
    }
    const qint64 owed = walk::hirerBalance();
    const yearchange::Result made
        = yearchange::changeYear(testing::grantFor(oldYear), oldYear, QDate(2025, 4, 1), QDate(2026, 3, 31));
    QVERIFY2(made.status == yearchange::Status::Changed, qPrintable(made.errorText));
    db::close(db::CompanyDatabase);
    db::open(db::CompanyDatabase, paths::join(made.folder, kCompanyDbName));
    const companyaccess::Grant nextAccess = testing::grantFor(made.folder);

    // What the clerk types: the case's figures, the balances; no plan yet.
    OldCaseRecord o;
    o.c = walk::newCase();
    o.c.transactionType = kOldCase;
    o.c.date = QDate(2025, 4, 5);
    o.c.installments.clear();
    o.c.contingencyDeposit = typedDeposit < 0 ? 0 : typedDeposit;
    const auto fillAndSave = [&]() -> qint64 {
        const std::optional<TakeOverFill> fill = FillTakeOver(casefix::kParty, QStringLiteral("41"), OldCaseBoxes{});
        if (!fill)
            return 0;
        o.c.calculationMethod = fill->flat ? QStringLiteral("Flat") : QStringLiteral("IRR");
        o.c.contingencyDeposit = vouchers::NumericValue(fill->boxes.contingencyDeposit);
        o.c.installments = TickedInstallments(fill->rows);
        o.caseBalance = fill->caseBalance;
        o.caseDC = fill->caseDC;
        o.actualBalance = fill->actualBalance;
        o.actualDC = fill->actualDC;
        o.differenceAmt = fill->differenceAmt;
        o.differenceDC = fill->differenceDC;
        return SaveOldCase(o, false).voucherId;
    };
    if (typedDeposit >= 0 && amounts::Paise(typedDeposit) != amounts::Paise(option == QLatin1String("Y") ? 0 : deposit)) {
        // Saved with the deposit typed and the rest as the fill gives it:
        // refused, naming the deposit that year's books hold.
        const std::optional<TakeOverFill> fill = FillTakeOver(casefix::kParty, QStringLiteral("41"), OldCaseBoxes{});
        QVERIFY(fill);
        OldCaseRecord typed = o;
        typed.c.installments = TickedInstallments(fill->rows);
        typed.caseBalance = fill->caseBalance;
        typed.actualBalance = fill->actualBalance;
        typed.differenceAmt = fill->differenceAmt;
        typed.differenceDC = fill->differenceDC;
        try {
            SaveOldCase(typed, false);
            QFAIL("a deposit the year before does not hold was saved as held");
        } catch (const CaseRefused& e) {
            const QString heldThere = rounding::formatGrouped(option == QLatin1String("Y") ? 0.0 : deposit);
            QVERIFY2(e.refusal().text.endsWith(QStringLiteral("Enter %1 as the Contingency Deposit (Calculate "
                                                                "fills it from that year).").arg(heldThere)),
                qPrintable(e.refusal().text));
        }
    }
    const qint64 oldCase = fillAndSave();
    QVERIFY(oldCase != 0);

    // The installments the old year leaves unpaid, each at its open amount,
    // the last as that year's plan asks it; a part-paid one split as the
    // receipts left it (hire charges first), adding up.
    const QList<InstallmentRow> held = ReadCaseInstallments(oldCase);
    QCOMPARE(held.size(), 10);
    QCOMPARE(held.first().installmentNo, 3.0);
    const double third = amounts::Rounded(7466.67 - partOfThird);
    QCOMPARE(amounts::Paise(held.first().installmentAmt), amounts::Paise(third));
    for (const InstallmentRow& r : held)
        QCOMPARE(amounts::Paise(r.hireChargesAmt) + amounts::Paise(r.contingencyAmt) + amounts::Paise(r.capitalAmt),
            amounts::Paise(r.installmentAmt));
    QCOMPARE(amounts::Paise(held.last().installmentAmt), amounts::Paise(earlierPlan ? 7466.67 : 7466.63));
    // Its balance is what the old year closed the hirer at.
    const std::optional<OldCaseRecord> stored = LoadOldCase(oldCase);
    QCOMPARE(amounts::Paise(stored->actualBalance), owed);
    // The deposit: what the old year's books still hold of it, never below 0.
    const refunds::DepositLeft left = refunds::ReadDepositLeft(oldCase, 0);
    QCOMPARE(amounts::Paise(left.remaining()),
        option == QLatin1String("Y") ? qint64(0) : amounts::Paise(deposit - refunded));
    if (refunded != 0) {
        // A take-over recorded by hand short of what the year before had
        // refunded leaves nothing to refund, not less.
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET ContingencyDeposit = 0 WHERE VoucherID = ?"),
            {oldCase});
        QCOMPARE(refunds::ReadDepositLeft(oldCase, 0).remaining(), 0.0);
        QCOMPARE(refunds::LookUpRefundCase(QStringLiteral("41"), refunds::kContingency)->depositLeft, 0.0);
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET ContingencyDeposit = ? WHERE VoucherID = ?"),
            {deposit, oldCase});
    }
    if (deposit != 0 && option == QLatin1String("Y")) {
        // A deposit the books never collected is not given back.
        refunds::RefundEntry r;
        r.caseId = oldCase;
        r.caseNo = QStringLiteral("41");
        r.kind = refunds::kContingency;
        r.vchNo = QStringLiteral("1");
        r.date = QDate(2025, 4, 8);
        r.accountId = casefix::kParty;
        r.accountName = walk::kHirer;
        r.refundAccountId = 62;
        r.refundAccountName = QStringLiteral("Contingency Deposit");
        r.amount = QStringLiteral("1");
        QVERIFY_THROWS_EXCEPTION(casevouchers::EntryRefused, refunds::SaveRefund(r));
    }

    // Paid off in the next year: the hirer owes nothing, and the books of
    // both years are sound.
    walk::pay(oldCase, QDate(2025, 4, 10), 10);
    QVERIFY(receipts::ListOutstandingInstallments(oldCase).isEmpty());
    // As a hand-kept ledger has him: nothing owed, but the 0.04 the earlier
    // plan's installments ask over its agreed value, paid in.
    if (deposit == 0)
        QCOMPARE(walk::hirerBalance(), earlierPlan ? qint64(-4) : qint64(0));
    const booksaudit::Report nextBooks = testing::auditCompanyFolder(made.folder);
    QVERIFY2(nextBooks.sound(), qPrintable(nextBooks.text()));
    db::close(db::CompanyDatabase);
    db::open(db::CompanyDatabase, paths::join(oldYear, kCompanyDbName));
    const booksaudit::Report bothYears = testing::auditCompanyFolder(oldYear);
    QVERIFY2(bothYears.sound(), qPrintable(bothYears.text()));
}

#include "tst_oldcaserecord.moc"
