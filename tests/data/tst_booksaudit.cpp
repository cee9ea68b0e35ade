// The books audit: a small sound company passes it, and each rule, broken
// in that company, is caught.

#include "common/BooksAuditFixture.h"
#include "data/BooksAudit.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "yearend/CasesToSettle.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <functional>

using booksaudit::Rule;

namespace {

// Every helper below writes to this connection unless it names another, so a TempCompany must be
// alive before any of them is called.
const QString& conn()
{
    return db::CompanyDatabase;
}

void run(const QString& sql, const QVariantList& values = {})
{
    db::exec(conn(), sql, values);
}

void voucher(qint64 id, const QString& type, qint64 vchNo, const QString& date, const QString& more = {},
    const QVariantList& values = {})
{
    // The extra columns are given as text and their values as a list in the same order, one value
    // for each column. With no extra columns the list has to be empty too, since its values would
    // have no placeholder to go to.
    QString columns = QStringLiteral("VoucherID, TransactionType, VchNo, Date, SessionID");
    QString marks = QStringLiteral("?, ?, ?, ?, 1");
    if (!more.isEmpty()) {
        columns += QStringLiteral(", ") + more;
        for (int i = 0; i < values.size(); ++i)
            marks += QStringLiteral(", ?");
    }
    // Only column names and question marks are put into the text; the values themselves are bound.
    // The four fixed values come first, in the order of the fixed columns.
    run(QStringLiteral("INSERT INTO Voucher (%1) VALUES (%2)").arg(columns, marks),
        QVariantList{id, type, vchNo, date} + values);
}

void line(qint64 voucherId, const QString& date, qint64 account, const QString& dc, double amount)
{
    // The account's name is looked up as the line is written, so a line agrees with its account by
    // default and a test has to change the name to break that. The account must already exist, or
    // the name would be Null.
    run(QStringLiteral("INSERT INTO Tran (VoucherID, Date, AccountID, AccountName, DC, Amount) "
                       "VALUES (?, ?, ?, (SELECT AccountName FROM Account WHERE AccountID = ?), ?, ?)"),
        {voucherId, date, account, account, dc, amount});
}

// These three accounts are added by soundBooks(). Account 19 and the others used by plain number
// are not added there: 26 takes the hire charges, 62 the contingency deposits and 42 the rebates,
// and 1 is the cash.
constexpr qint64 kParty = 5000;
constexpr qint64 kPenalCharges = 19;
constexpr qint64 kBank = 5001;
constexpr qint64 kOldParty = 5002;
// The old case's closing.
constexpr qint64 kOldCaseClosing = 20;

// An expense voucher of penal charges 12.10 on an installment of the new
// case (its second unless told), charged to its hirer.
void expenseVoucher(qint64 id, qint64 vchNo, const QString& date, qint64 installment = 2)
{
    // The installment is written both as key and as number. That holds for the new case, whose
    // installments 1 and 2 have the keys 1 and 2, but not for the old case, whose installment 1
    // has the key 3.
    voucher(id, QStringLiteral("Expense Voucher"), vchNo, date,
        QStringLiteral("CaseID, CaseNo, AccountID, AccountName, InstallmentID, InstallmentNo, PenalCharges"),
        {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), installment, installment, 12.10});
    // The hirer owes the charge and the income account earns it. Both lines carry the amount of
    // the header, so a voucher made here balances.
    line(id, date, kParty, QStringLiteral("D"), 12.10);
    line(id, date, kPenalCharges, QStringLiteral("C"), 12.10);
}

// A deposit refund of 10.10 of the new case.
void refund(qint64 id, qint64 vchNo, const QString& date)
{
    voucher(id, QStringLiteral("Refund"), vchNo, date,
        QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount, ProcessName"),
        {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 10.10, QStringLiteral("Contingency")});
    // A refund debits the deposit account, which lowers what is held for the case, and credits the
    // hirer. The new case has a deposit of 30, and soundBooks() already refunds 10.10 of it, so
    // one more call stays within it at 20.20.
    line(id, date, 62, QStringLiteral("D"), 10.10);
    line(id, date, kParty, QStringLiteral("C"), 10.10);
}

// A number kept over a change of scheme, given under the scheme named.
void kept(qint64 id, const QString& type, qint64 vchNo, const QString& scheme, qint64 change = 1)
{
    // The row repeats the voucher's type and number as they were when it was kept. The tests below
    // change one of them to see when the row stops counting.
    run(QStringLiteral("INSERT INTO NumberKept (VoucherID, TransactionType, VchNo, Scheme, Kept) VALUES (?, ?, ?, ?, ?)"),
        {id, type, vchNo, scheme, change});
}

// Three sale types, two of them with input tax credit, and sales of them
// numbered as given ("saleType:number"), under the scheme of the sales.
void sales(const QString& scheme, const QStringList& numbered)
{
    // Types 1 and 3 share a tax credit and type 2 has the other one. That is what lets the rows
    // below tell a series for each tax credit from a series for each sale type.
    run(QStringLiteral("INSERT INTO SaleType (SaleTypeID, SaleTypeName, InputTaxCredit) VALUES "
                       "(1, 'VAT', 'Y'), (2, 'Exempt', 'N'), (3, 'Local VAT', 'Y')"));
    run(QStringLiteral("UPDATE VoucherNumbering SET Sale = ?"), {scheme});
    // The keys start at 21, above every voucher of the sound books. The text "3:1" becomes a sale
    // of type 3 with number 1. The sales get no lines, as only their numbers matter.
    qint64 id = 20;
    for (const QString& n : numbered)
        voucher(++id, QStringLiteral("Sale"), n.section(QLatin1Char(':'), 1).toLongLong(), QStringLiteral("2024-06-01"),
            QStringLiteral("SaleTypeID"), {n.section(QLatin1Char(':'), 0, 0).toLongLong()});
}

// A year's books that hold every rule: a payment, a new case booking its
// hire charges at entry with a post-dated cheque, an attachment, a receipt,
// an expense voucher and a deposit refund, and an old case, closed. Amounts inexact in binary (1234.10 + 2345.20 = 3579.30).
void soundBooks()
{
    // The tests change these rows by their keys, so the keys are fixed: voucher 1 is the payment,
    // 2 the new case, 3 its receipt, 4 the refund, 5 the old case, 8 the expense voucher and 20
    // the closing. Tests add their own vouchers under free keys, often 7 and 9.
    run(QStringLiteral("INSERT INTO Company (CompanyName) VALUES ('Audited Finance')"));
    const QString account = QStringLiteral(
        "INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES (?, ?, ?, ?, ?)");
    // The accounts come before any voucher because line() reads their names. Only the bank, with
    // 10000, and the old case's hirer, with 500, open with a balance.
    run(account, {kParty, QStringLiteral("Ramesh Kumar"), 16, 0, QStringLiteral("D")});
    run(account, {kBank, QStringLiteral("State Bank"), 12, 10000, QStringLiteral("D")});
    run(account, {kOldParty, QStringLiteral("Mohan Lal"), 16, 500, QStringLiteral("D")});
    run(QStringLiteral("INSERT INTO Article (ArticleID, ArticleName) VALUES (1, 'Tractor')"));

    // A payment of two lines to one credit.
    voucher(1, QStringLiteral("Payment"), 1, QStringLiteral("2024-05-01"));
    // The two debits add up to 3579.30 on paper but not exactly in binary. The sound books
    // therefore also check that the audit compares amounts at paise and not as raw doubles.
    line(1, QStringLiteral("2024-05-01"), kParty, QStringLiteral("D"), 1234.10);
    line(1, QStringLiteral("2024-05-01"), kParty, QStringLiteral("D"), 2345.20);
    line(1, QStringLiteral("2024-05-01"), kBank, QStringLiteral("C"), 3579.30);

    // A new case: loan 1200, hire charges 120, deposit 30; two installments.
    voucher(2, QStringLiteral("New Case"), 1, QStringLiteral("2024-05-10"),
        QStringLiteral("CaseNo, AccountID, AccountName, Disbursment, HireCharges, ContingencyDeposit, AgreedValue, "
                       "ArticleName"),
        {QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 1200, 120, 30, 1350, QStringLiteral("Tractor")});
    // The hirer is debited with all he has to repay, 1200 + 120 + 30 = 1350, against three
    // credits: the loan paid from the bank, the hire charges and the deposit.
    line(2, QStringLiteral("2024-05-10"), kParty, QStringLiteral("D"), 1350);
    line(2, QStringLiteral("2024-05-10"), kBank, QStringLiteral("C"), 1200);
    line(2, QStringLiteral("2024-05-10"), 26, QStringLiteral("C"), 120);
    line(2, QStringLiteral("2024-05-10"), 62, QStringLiteral("C"), 30);
    // The letter N says that the hire charges are booked when the case is entered, as the line of
    // 120 above does. With Y they are booked receipt by receipt through 'HP Charges' vouchers.
    run(QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (2, 'N')"));
    // The deposit part is fixed at 15 in the statement. For the new case an installment is 600 of
    // capital, 60 of hire charges and 15 of deposit, 675 in all, and two of them repay 1350. ON1,
    // ON2 and ON3 hold what has been received: the whole, the part without hire charges, and the
    // hire charges.
    const QString installment = QStringLiteral(
        "INSERT INTO Installments (InstallmentID, VoucherID, TransactionType, CaseNo, AccountID, AccountName, "
        "InstallmentNo, InstallmentDate, InstallmentAmt, HireChargesAmt, ContingencyAmt, CapitalAmt, CapitalBalance, "
        "ON1, ON2, ON3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 15, ?, ?, ?, ?, ?)");
    run(installment, {1, 2, QStringLiteral("New Case"), QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 1,
                         QStringLiteral("2024-06-05"), 675, 60, 600, 600, 675, 615, 60});
    // Installment 2 is still open, so its received figures are 0. The capital balance falls from
    // 600 after the first installment to 0 after this one.
    run(installment, {2, 2, QStringLiteral("New Case"), QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 2,
                         QStringLiteral("2024-07-05"), 675, 60, 600, 0, 0, 0, 0});
    // Its first installment received in full.
    voucher(3, QStringLiteral("Installment Receipt"), 1, QStringLiteral("2024-06-05"),
        QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount"),
        {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 675});
    // The amount is that of the header and of the Receipt row below. The tests on the party of a
    // case voucher change these lines and leave the header as it is.
    line(3, QStringLiteral("2024-06-05"), kParty, QStringLiteral("C"), 675);
    line(3, QStringLiteral("2024-06-05"), kBank, QStringLiteral("D"), 675);
    // The balance is 0 because all of the 675 came in. In this table ON2 is the hire charges part,
    // 60, and it has to agree with ON3 of the installment and not with its ON2.
    run(QStringLiteral("INSERT INTO Receipt (VoucherID, CaseID, TransactionType, VchNo, Date, AccountID, AccountName, "
                       "InstallmentID, InstallmentNo, InstallmentDate, InstallmentAmt, ReceiptAmt, BalanceAmt, ON2) "
                       "VALUES (3, 2, 'Installment Receipt', 1, '2024-06-05', ?, 'Ramesh Kumar', 1, 1, '2024-06-05', "
                       "675, 675, 0, 60)"),
        {kParty});
    // Part of its deposit refunded.
    voucher(4, QStringLiteral("Refund"), 1, QStringLiteral("2024-06-10"),
        QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount, ProcessName"),
        {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 10.10, QStringLiteral("Contingency")});
    line(4, QStringLiteral("2024-06-10"), 62, QStringLiteral("D"), 10.10);
    line(4, QStringLiteral("2024-06-10"), kParty, QStringLiteral("C"), 10.10);
    // The cheque is dated for the second installment, 5 July. The same day is stored twice, as
    // text with the day first and in OD1 with the year first.
    run(QStringLiteral("INSERT INTO PDC (VoucherID, TransactionType, CaseNo, AccountID, AccountName, PDCNo, PDCDate, OD1) "
                       "VALUES (2, 'New Case', '1', ?, 'Ramesh Kumar', '200001', '05-07-2024', '2024-07-05')"),
        {kParty});
    run(QStringLiteral("INSERT INTO Attachments (VoucherID, TransactionType, CaseNo, AccountID, AccountName, DocumentName, "
                       "Description, Path) VALUES (2, 'New Case', '1', ?, 'Ramesh Kumar', 'Agreement', 'Signed', "
                       "'/docs/agreement.pdf')"),
        {kParty});
    // The overdue charges of its second installment.
    expenseVoucher(8, 1, QStringLiteral("2024-07-20"));

    // An old case taken over with one installment left, then closed at that
    // case balance (keyed after every voucher the case may take).
    voucher(5, QStringLiteral("Old Case"), 2, QStringLiteral("2024-04-15"),
        QStringLiteral("CaseNo, AccountID, AccountName, HireCharges, CaseBalance, DifferenceAmt, DifferenceDC, Closed"),
        {QStringLiteral("2"), kOldParty, QStringLiteral("Mohan Lal"), 50, 500, 0, QStringLiteral("D"),
            QStringLiteral("Y")});
    // Booked at entry as well. The case was taken over at its full balance of 500, with no
    // difference, so nothing is left for a receipt to book.
    run(QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (5, 'N')"));
    run(installment, {3, 5, QStringLiteral("Old Case"), QStringLiteral("2"), kOldParty, QStringLiteral("Mohan Lal"), 1,
                         QStringLiteral("2024-05-15"), 500, 50, 450, 0, 0, 0, 0});
    // The closing has key 20, above the other vouchers of these books, because the audit tells by
    // the key what was saved after it. The two letters N say that it refunds no deposit (ItemName)
    // and gives no rebate (UnitName). The 500 is the balance it left, equal to the unpaid
    // installment.
    voucher(kOldCaseClosing, QStringLiteral("Close Case"), 1, QStringLiteral("2024-07-01"),
        QStringLiteral("CaseID, CaseNo, AccountID, AccountName, ItemName, UnitName, FormIssuableAmount, TotalAmount"),
        {5, QStringLiteral("2"), kOldParty, QStringLiteral("Mohan Lal"), QStringLiteral("N"), QStringLiteral("N"), 0,
            500});
}

// The next year's accounts open at this year's closing balances.
void openAtClosing()
{
    // The closing balance is the opening with its sign, debit positive, plus the debits and less
    // the credits. The bank closes at 10000 - 3579.30 - 1200 + 675 = 5895.70. An account without
    // lines keeps its opening, as IFNULL turns the missing sum into 0.
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT a.AccountID, (CASE a.DC WHEN 'C' THEN -a.OpBal ELSE a.OpBal END) + "
                       "IFNULL((SELECT SUM(CASE t.DC WHEN 'D' THEN t.Amount ELSE -t.Amount END) FROM Tran t "
                       "WHERE t.AccountID = a.AccountID), 0) FROM Account a"));
    // The query reads this year's connection while the updates go to the other one. The connection
    // "next" must be open, and it must hold the same account keys.
    while (q.next()) {
        const double b = q.value(1).toDouble();
        // A balance is stored without a sign and with its side: -120 becomes 120 and C, and zero
        // counts as D. Rounding to two places removes the binary remainder of the sum, which the
        // audit could otherwise take for a part of a paisa.
        db::exec(QStringLiteral("next"), QStringLiteral("UPDATE Account SET OpBal = round(?, 2), DC = ? WHERE AccountID = ?"),
            {std::abs(b), b < 0 ? QStringLiteral("C") : QStringLiteral("D"), q.value(0)});
    }
}

// The next year's company: a copy of this one whose accounts open at this
// year's closing balances.
QString carryToNextYear(const QString& folder)
{
    // Leaves the connection "next" open for the caller, who has to close it. The path is returned
    // for a test that needs the file itself.
    const QString next = folder + QStringLiteral("/next.db");
    // SQLite refuses to VACUUM INTO a file that already has content, so an earlier copy is removed
    // first.
    QFile::remove(next);
    run(QStringLiteral("VACUUM INTO ?"), {next});
    db::open(QStringLiteral("next"), next);
    openAtClosing();
    // The new year starts without vouchers or lines; what they came to is now in the opening
    // balances. The tests then add the next year's rows by hand, starting again at voucher 1.
    db::exec(QStringLiteral("next"), QStringLiteral("DELETE FROM Tran"));
    db::exec(QStringLiteral("next"), QStringLiteral("DELETE FROM Voucher"));
    return next;
}

using Break = std::function<void()>;

// The old case's balance taken over short of its installment by the
// installment's hire charges (50), with the basis recorded as given.
void oldCaseShortByHireCharges(const QString& basis)
{
    // A credit difference of 50 says that the balance taken over is less than the installment by
    // its hire charges. With Y the case's receipts must still book the 50, and with N nothing
    // will, which the audit has to report.
    run(QStringLiteral("UPDATE Voucher SET DifferenceAmt = 50, DifferenceDC = 'C' WHERE VoucherID = 5"));
    run(QStringLiteral("UPDATE CaseHireChargesBasis SET AtReceipt = ? WHERE VoucherID = 5"), {basis});
}

// The old case's receipt of its installment booking hire charges.
void oldCaseHireCharges(double amount)
{
    voucher(7, QStringLiteral("HP Charges"), 1, QStringLiteral("2024-05-15"),
        QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount"),
        {5, QStringLiteral("2"), kOldParty, QStringLiteral("Mohan Lal"), amount});
    // The charges are debited to the hirer and credited to account 26. Against a difference of 50,
    // an amount of 50 passes and 50.01 is too much.
    line(7, QStringLiteral("2024-05-15"), kOldParty, QStringLiteral("D"), amount);
    line(7, QStringLiteral("2024-05-15"), 26, QStringLiteral("C"), amount);
}

// The new case as entered booking its hire charges at receipt: its opening
// entries without them, and its receipt's 'HP Charges' voucher of the hire
// charges the receipt's row took (60).
void newCaseAtReceipt()
{
    run(QStringLiteral("UPDATE CaseHireChargesBasis SET AtReceipt = 'Y' WHERE VoucherID = 2"));
    // Without the credit of 120 the hirer may be debited with 1230 only, the loan of 1200 and the
    // deposit of 30. Changing one line without the other would put the voucher out of balance.
    run(QStringLiteral("DELETE FROM Tran WHERE VoucherID = 2 AND AccountID = 26"));
    run(QStringLiteral("UPDATE Tran SET Amount = 1230 WHERE VoucherID = 2 AND AccountID = ?"), {kParty});
    // The voucher takes the number and the date of receipt 3 and names it in PurchaseTypeID. The
    // update at the end writes 7 into the receipt, so the two point at each other.
    voucher(7, QStringLiteral("HP Charges"), 1, QStringLiteral("2024-06-05"),
        QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount, PurchaseTypeID"),
        {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 60, 3});
    line(7, QStringLiteral("2024-06-05"), kParty, QStringLiteral("D"), 60);
    line(7, QStringLiteral("2024-06-05"), 26, QStringLiteral("C"), 60);
    run(QStringLiteral("UPDATE Voucher SET PurchaseTypeID = 7 WHERE VoucherID = 3"));
}

// The new case's second installment received in full (receipt 9, its row
// taking hire charges 60), without an 'HP Charges' voucher unless booked.
void secondInstallmentReceived(double booked)
{
    // The receipt gets the next number, 2, as receipt 3 already has number 1. A booked amount of 0
    // means that no voucher for its hire charges is made.
    voucher(9, QStringLiteral("Installment Receipt"), 2, QStringLiteral("2024-07-05"),
        QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount"),
        {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 675});
    line(9, QStringLiteral("2024-07-05"), kParty, QStringLiteral("C"), 675);
    line(9, QStringLiteral("2024-07-05"), kBank, QStringLiteral("D"), 675);
    run(QStringLiteral("INSERT INTO Receipt (VoucherID, CaseID, TransactionType, VchNo, Date, AccountID, AccountName, "
                       "InstallmentID, InstallmentNo, InstallmentDate, InstallmentAmt, ReceiptAmt, BalanceAmt, ON2) "
                       "VALUES (9, 2, 'Installment Receipt', 2, '2024-07-05', ?, 'Ramesh Kumar', 2, 2, '2024-07-05', "
                       "675, 675, 0, 60)"),
        {kParty});
    // The installment's received figures must follow the Receipt row just added. Otherwise the
    // audit would also report that the totals do not match.
    run(QStringLiteral("UPDATE Installments SET ON1 = 675, ON2 = 615, ON3 = 60 WHERE InstallmentID = 2"));
    // After newCaseAtReceipt() the first receipt has booked 60. Another 60 here brings the case to
    // the 120 of its plan, while 0 leaves it paid off with half of its hire charges booked.
    if (booked != 0) {
        voucher(10, QStringLiteral("HP Charges"), 2, QStringLiteral("2024-07-05"),
            QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount, PurchaseTypeID"),
            {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), booked, 9});
        line(10, QStringLiteral("2024-07-05"), kParty, QStringLiteral("D"), booked);
        line(10, QStringLiteral("2024-07-05"), 26, QStringLiteral("C"), booked);
        run(QStringLiteral("UPDATE Voucher SET PurchaseTypeID = 10 WHERE VoucherID = 9"));
    }
}

} // namespace

// Most tests here share one pattern: build the sound books in a temporary company, apply a small
// change held as a Break, audit, and look for one rule in the report. Later tests do the same for
// a company file of older form, for several threads, for two years side by side and for the list
// of companies.
class tst_BooksAudit : public QObject {
    Q_OBJECT

private slots:
    void soundBooksPass();
    void oldCaseBookingItsHireChargesAtReceiptPasses();
    void newCaseBookingItsHireChargesAtReceiptPasses();
    void eachRuleCaught_data();
    void eachRuleCaught();
    void numberSeries_data();
    void numberSeries();
    void newCasePlanWithinRounding_data();
    void newCasePlanWithinRounding();
    void penalChargesAfterTheDueDate_data();
    void penalChargesAfterTheDueDate();
    void masterNames_data();
    void masterNames();
    void olderFileIsAudited_data();
    void olderFileIsAudited();
    void spreadOverThreadsFindsTheSame_data();
    void spreadOverThreadsFindsTheSame();
    void spreadAuditInsideATransactionSeesItsRows();
    void carriedBalances();
    void carriedAcrossTheYearEnd_data();
    void carriedAcrossTheYearEnd();
    void auditToolNamesTheTakeOverAcrossBothFiles();
    void listedCompany_data();
    void listedCompany();
};

// The ground for all tests that break something. If the unchanged books had a breach of their own,
// finding a breach after a change would prove nothing.
void tst_BooksAudit::soundBooksPass()
{
    testing::TempCompany company;
    soundBooks();
    const booksaudit::Report report = booksaudit::audit(conn());
    QVERIFY2(report.sound(), qPrintable(report.text()));
}

void tst_BooksAudit::oldCaseBookingItsHireChargesAtReceiptPasses()
{
    // The old case is short by 50, is recorded as booking at receipt, and has a voucher that books
    // exactly 50. All three have to agree for the books to be sound.
    testing::TempCompany company;
    soundBooks();
    oldCaseShortByHireCharges(QStringLiteral("Y"));
    oldCaseHireCharges(50);
    const booksaudit::Report report = booksaudit::audit(conn());
    QVERIFY2(report.sound(), qPrintable(report.text()));
}

void tst_BooksAudit::newCaseBookingItsHireChargesAtReceiptPasses()
{
    testing::TempCompany company;
    soundBooks();
    newCaseAtReceipt();
    // Both installments are received and each receipt has its voucher of 60, so the 120 of the
    // plan are booked when the case is paid off.
    secondInstallmentReceived(60);
    const booksaudit::Report report = booksaudit::audit(conn());
    QVERIFY2(report.sound(), qPrintable(report.text()));
}

void tst_BooksAudit::eachRuleCaught_data()
{
    // The breaks are only stored here. Each one runs later in the test function, after the sound
    // books are in place, and so may rely on their keys.
    QTest::addColumn<int>("rule");
    QTest::addColumn<Break>("breakIt");
    // Names the row after its rule, so it serves for one break of each rule. A second break of the
    // same rule is added through QTest::newRow with a name of its own.
    auto row = [](Rule rule, Break b) {
        QTest::newRow(qPrintable(booksaudit::ruleName(rule))) << int(rule) << b;
    };
    // One paisa too much on one debit: 3579.31 against a credit of 3579.30.
    row(Rule::LineBalance, [] { run(QStringLiteral("UPDATE Tran SET Amount = 2345.21 WHERE Amount = 2345.20")); });
    // The amount 0.004 is less than half a paisa, so it is nothing at paise and does not count as
    // an amount.
    row(Rule::LineAmount, [] {
        line(1, QStringLiteral("2024-05-01"), kParty, QStringLiteral("D"), 0.004);
    });
    row(Rule::LineAccount, [] { run(QStringLiteral("UPDATE Tran SET AccountID = 9999 WHERE VoucherID = 1 AND DC = 'C'")); });
    row(Rule::LineName, [] {
        run(QStringLiteral("UPDATE Tran SET AccountName = 'State Bank Ltd' WHERE VoucherID = 3 AND AccountID = ?"), {kBank});
    });
    // The sound books belong to the year from 1 April 2024 to 31 March 2025, so this is the first
    // day after it. Voucher and lines move together, so that they still agree with each other.
    row(Rule::Date, [] {
        run(QStringLiteral("UPDATE Voucher SET Date = '2025-04-01' WHERE VoucherID = 1"));
        run(QStringLiteral("UPDATE Tran SET Date = '2025-04-01' WHERE VoucherID = 1"));
    });
    row(Rule::WholePaise, [] { run(QStringLiteral("UPDATE Installments SET InstallmentAmt = 675.004 WHERE InstallmentID = 2")); });
    row(Rule::AccountBothSides, [] {
        // The payment's party credited back in it as well.
        line(1, QStringLiteral("2024-05-01"), kParty, QStringLiteral("C"), 5);
        line(1, QStringLiteral("2024-05-01"), kBank, QStringLiteral("D"), 5);
    });
    row(Rule::NumberMissing, [] { run(QStringLiteral("UPDATE Voucher SET VchNo = 0 WHERE VoucherID = 1")); });
    row(Rule::NumberNotWhole, [] { run(QStringLiteral("UPDATE Voucher SET VchNo = -5 WHERE VoucherID = 1")); });
    // Voucher 7 books the hire charges of receipt 3, which has number 1. It must carry that
    // number, and 8 is another one.
    row(Rule::NumberOfItsReceipt, [] {
        newCaseAtReceipt();
        run(QStringLiteral("UPDATE Voucher SET VchNo = 8 WHERE VoucherID = 7"));
    });
    row(Rule::NumberTwice, [] {
        // A second payment with number 1, on another date and balanced in itself, so that only its
        // number is wrong.
        voucher(7, QStringLiteral("Payment"), 1, QStringLiteral("2024-05-02"));
        line(7, QStringLiteral("2024-05-02"), kParty, QStringLiteral("D"), 1);
        line(7, QStringLiteral("2024-05-02"), kBank, QStringLiteral("C"), 1);
    });
    row(Rule::InstallmentOverTaken, [] {
        // The receipt claims 60.01 of hire charges from an installment that has 60.
        run(QStringLiteral("UPDATE Receipt SET ON2 = 60.01"));
    });
    row(Rule::InstallmentTotals, [] {
        // Marked paid without a receipt.
        run(QStringLiteral("UPDATE Installments SET ON1 = 675, ON2 = 615, ON3 = 60 WHERE InstallmentID = 2"));
    });
    // The row says case 5 while its voucher and its installment belong to case 2.
    row(Rule::ReceiptRows, [] { run(QStringLiteral("UPDATE Receipt SET CaseID = 5")); });
    // The row still points at the installment with key 1 but now calls it number 2.
    row(Rule::ReceiptInstallment, [] { run(QStringLiteral("UPDATE Receipt SET InstallmentNo = 2")); });
    row(Rule::ReceiptParty, [] {
        // The header of the receipt names the hirer of the other case. Its lines are left as they
        // were.
        run(QStringLiteral("UPDATE Voucher SET AccountID = ?, AccountName = 'Mohan Lal' WHERE VoucherID = 3"), {kOldParty});
    });
    // Voucher 8 has already charged the penalty for installment 2. This one charges the same
    // installment again, under a number of its own so that the number is not what is wrong.
    row(Rule::ExpenseVoucher, [] { expenseVoucher(7, 2, QStringLiteral("2024-07-21")); });
    // The case says 119.99 while the line on account 26 has 120.
    row(Rule::HireChargesBooked, [] { run(QStringLiteral("UPDATE Voucher SET HireCharges = 119.99 WHERE VoucherID = 2")); });
    row(Rule::HireChargesBasis, [] {
        // The case has no difference, so no hire charges are left out of its balance. Saying that
        // its receipts book them contradicts that.
        run(QStringLiteral("UPDATE CaseHireChargesBasis SET AtReceipt = 'Y' WHERE VoucherID = 5"));
    });
    // In a company booking hire charges at receipt, an Old Case whose
    // balance is short of its installment by its hire charges (a credit
    // difference), recorded as having them booked by an earlier version
    // (its file has not had the upgrade that settles them): its receipts
    // never book them.
    QTest::newRow("hire-charges basis, old case short by its hire charges") << int(Rule::HireChargesBasis)
        << Break([] {
               run(QStringLiteral("DELETE FROM UpgradesDone"));
               run(QStringLiteral("UPDATE Options SET PrintCompanyName = 'Y'"));
               oldCaseShortByHireCharges(QStringLiteral("N"));
           });
    QTest::newRow("hire charges booked, old case beyond what it is short by")
        << int(Rule::HireChargesBooked) << Break([] {
               // The case is short by 50 and its voucher books 50.01, a paisa more than was left
               // to book.
               oldCaseShortByHireCharges(QStringLiteral("Y"));
               oldCaseHireCharges(50.01);
           });
    row(Rule::RefundOverDeposit, [] {
        // Close a Case refunds the rest of the deposit and a paisa more.
        run(QStringLiteral("UPDATE Voucher SET Closed = 'Y' WHERE VoucherID = 2"));
        // The deposit was 30 and voucher 4 refunded 10.10, which leaves 19.90. The letter Y in
        // ItemName says that this closing refunds a deposit, and FormIssuableAmount holds how
        // much: 19.91.
        voucher(7, QStringLiteral("Close Case"), 2, QStringLiteral("2024-07-05"),
            QStringLiteral("CaseID, CaseNo, AccountID, AccountName, ItemName, UnitName, FormIssuableAmount"),
            {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), QStringLiteral("Y"), QStringLiteral("N"),
                19.91});
        line(7, QStringLiteral("2024-07-05"), kParty, QStringLiteral("C"), 19.91);
        line(7, QStringLiteral("2024-07-05"), 62, QStringLiteral("D"), 19.91);
    });
    row(Rule::Closure, [] {
        // Case 5 was already closed by voucher 20, so this is a second closing of one case.
        voucher(7, QStringLiteral("Close Case"), 2, QStringLiteral("2024-07-02"),
            QStringLiteral("CaseID, CaseNo, AccountID, AccountName, ItemName, UnitName"),
            {5, QStringLiteral("2"), kOldParty, QStringLiteral("Mohan Lal"), QStringLiteral("N"), QStringLiteral("N")});
    });
    // The balance taken over is a paisa less than the one installment of 500 that is left, while
    // the recorded difference is 0.
    row(Rule::OldCaseBalance, [] { run(QStringLiteral("UPDATE Voucher SET CaseBalance = 499.99 WHERE VoucherID = 5")); });
    // The plan of the new case changed under its figures: its installments
    // no longer repay the loan and hire charges its hirer is debited with.
    row(Rule::NewCasePlan, [] { run(QStringLiteral("UPDATE Installments SET InstallmentAmt = 775 WHERE InstallmentID = 2")); });
    // The loan is cut to 600, so the case comes to 600 + 120 + 30 = 750, but its two installments
    // of 675 still ask for 1350.
    QTest::newRow("new case plan, figures changed under the schedule") << int(Rule::NewCasePlan) << Break([] {
        run(QStringLiteral("UPDATE Voucher SET Disbursment = 600, AgreedValue = 750 WHERE VoucherID = 2"));
    });
    row(Rule::ChequeNumber, [] {
        // A post-dated cheque without a number. The rest of the row is filled in, so the empty
        // number is what must be reported.
        run(QStringLiteral("INSERT INTO PDC (VoucherID, TransactionType, CaseNo, AccountID, AccountName, PDCNo, PDCDate) "
                           "VALUES (2, 'New Case', '1', ?, 'Ramesh Kumar', '', '05-08-2024')"),
            {kParty});
    });
    row(Rule::AttachmentName, [] {
        run(QStringLiteral("INSERT INTO Attachments (VoucherID, TransactionType, CaseNo, AccountID, AccountName, "
                           "DocumentName, Path) VALUES (2, 'New Case', '1', ?, 'Ramesh Kumar', '', '/docs/photo.jpg')"),
            {kParty});
    });
    // The vouchers that name a case. The party line, not only the header: a
    // receipt whose hirer line is deleted, halved or moved to another
    // account (under that account's own name), a refund crediting the bank,
    // an expense voucher debiting another hirer.
    QTest::newRow("case voucher party, receipt line deleted") << int(Rule::CaseVoucherParty) << Break([] {
        run(QStringLiteral("DELETE FROM Tran WHERE VoucherID = 3 AND AccountID = ?"), {kParty});
    });
    // With no lines at all, debits and credits are both 0 and the voucher counts as balanced. Only
    // comparing the lines with the header shows that the hirer was never credited.
    QTest::newRow("case voucher party, receipt lines all deleted") << int(Rule::CaseVoucherParty) << Break([] {
        run(QStringLiteral("DELETE FROM Tran WHERE VoucherID = 3"));
    });
    QTest::newRow("case voucher party, refund lines all deleted") << int(Rule::CaseVoucherParty) << Break([] {
        run(QStringLiteral("DELETE FROM Tran WHERE VoucherID = 4"));
    });
    // Both lines are halved together, so the voucher still balances. The hirer is credited with
    // 337.50 where the header says 675.
    QTest::newRow("case voucher party, receipt lines halved") << int(Rule::CaseVoucherParty) << Break([] {
        run(QStringLiteral("UPDATE Tran SET Amount = 337.50 WHERE VoucherID = 3"));
    });
    QTest::newRow("case voucher party, receipt line moved to another account")
        << int(Rule::CaseVoucherParty) << Break([] {
               // The line takes the other account's own name as well, so the rule on line names
               // finds nothing wrong. What remains is that the receipt credits someone who is not
               // the hirer of the case.
               run(QStringLiteral("UPDATE Tran SET AccountID = ?, AccountName = 'Mohan Lal' WHERE VoucherID = 3 "
                                  "AND AccountID = ?"),
                   {kOldParty, kParty});
           });
    QTest::newRow("case voucher party, refund credits the bank") << int(Rule::CaseVoucherParty) << Break([] {
        run(QStringLiteral("UPDATE Tran SET AccountID = ?, AccountName = 'State Bank' WHERE VoucherID = 4 "
                           "AND AccountID = ?"),
            {kBank, kParty});
    });
    // Line and header are changed together and agree with each other. Only the case itself, which
    // belongs to another hirer, shows the mistake.
    QTest::newRow("case voucher party, refund names another hirer") << int(Rule::CaseVoucherParty) << Break([] {
        run(QStringLiteral("UPDATE Tran SET AccountID = ?, AccountName = 'Mohan Lal' WHERE VoucherID = 4 "
                           "AND AccountID = ?"),
            {kOldParty, kParty});
        run(QStringLiteral("UPDATE Voucher SET AccountID = ?, AccountName = 'Mohan Lal' WHERE VoucherID = 4"), {kOldParty});
    });
    QTest::newRow("case voucher party, expense voucher debits another hirer")
        << int(Rule::CaseVoucherParty) << Break([] {
               run(QStringLiteral("UPDATE Tran SET AccountID = ?, AccountName = 'Mohan Lal' WHERE VoucherID = 8 "
                                  "AND AccountID = ?"),
                   {kOldParty, kParty});
           });
    // Rebates of the new case (hire charges 120) beyond them, by the Refund
    // window and a closing together.
    row(Rule::RebateOverHireCharges, [] {
        // This rebate of 100 is within the 120 of hire charges on its own. The closing below adds
        // 20.01, and only the sum of 120.01 is over, so the rule has to add up both kinds of
        // voucher.
        voucher(7, QStringLiteral("Refund"), 2, QStringLiteral("2024-06-11"),
            QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount, ProcessName"),
            {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 100, QStringLiteral("Rebate")});
        line(7, QStringLiteral("2024-06-11"), kParty, QStringLiteral("C"), 100);
        line(7, QStringLiteral("2024-06-11"), 42, QStringLiteral("D"), 100);
        // The case is marked as closed to go with the closing voucher that follows, so that the
        // two agree.
        run(QStringLiteral("UPDATE Voucher SET Closed = 'Y' WHERE VoucherID = 2"));
        // On a closing, the letter Y in UnitName says that a rebate is given, and
        // FormReceivableAmount holds its amount.
        voucher(9, QStringLiteral("Close Case"), 2, QStringLiteral("2024-07-25"),
            QStringLiteral("CaseID, CaseNo, AccountID, AccountName, ItemName, UnitName, FormReceivableAmount"),
            {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), QStringLiteral("N"), QStringLiteral("Y"),
                20.01});
        line(9, QStringLiteral("2024-07-25"), kParty, QStringLiteral("C"), 20.01);
        line(9, QStringLiteral("2024-07-25"), 42, QStringLiteral("D"), 20.01);
    });
    // The case was entered on 10 May, and the refund is moved to the day before. The lines get the
    // same date as their voucher, so that the two do not differ.
    QTest::newRow("case voucher date, refund before its case") << int(Rule::CaseVoucherDate) << Break([] {
        run(QStringLiteral("UPDATE Voucher SET Date = '2024-05-09' WHERE VoucherID = 4"));
        run(QStringLiteral("UPDATE Tran SET Date = '2024-05-09' WHERE VoucherID = 4"));
    });
    // The closing is dated 1 July and this voucher 2 July. Its key, 7, is lower than the closing's
    // 20, so here the date alone gives it away.
    QTest::newRow("case voucher date, expense voucher after the closing") << int(Rule::CaseVoucherDate) << Break([] {
        voucher(7, QStringLiteral("Expense Voucher"), 2, QStringLiteral("2024-07-02"),
            QStringLiteral("CaseID, CaseNo, AccountID, AccountName, InstallmentID, InstallmentNo, PenalCharges"),
            {5, QStringLiteral("2"), kOldParty, QStringLiteral("Mohan Lal"), 3, 1, 12.10});
        line(7, QStringLiteral("2024-07-02"), kOldParty, QStringLiteral("D"), 12.10);
        line(7, QStringLiteral("2024-07-02"), kPenalCharges, QStringLiteral("C"), 12.10);
    });
    // A closed case: a receipt deleted after the closing (the closing
    // recorded no balance left, its installment is unreceived again), and a
    // voucher saved after the closing though dated before it.
    QTest::newRow("closed case, a receipt deleted after its closing") << int(Rule::ClosedCase) << Break([] {
        // The closing now says that nothing was left to pay, but the installment of 500 has no
        // receipt.
        run(QStringLiteral("UPDATE Voucher SET TotalAmount = 0 WHERE VoucherID = ?"), {kOldCaseClosing});
    });
    QTest::newRow("closed case, an expense voucher saved after its closing, dated before it")
        << int(Rule::ClosedCase) << Break([] {
               // The opposite of the row on dates above: the date lies before the closing, but key
               // 21 is higher than the closing's 20, so the voucher was saved after the case was
               // closed.
               voucher(21, QStringLiteral("Expense Voucher"), 2, QStringLiteral("2024-06-20"),
                   QStringLiteral("CaseID, CaseNo, AccountID, AccountName, InstallmentID, InstallmentNo, PenalCharges"),
                   {5, QStringLiteral("2"), kOldParty, QStringLiteral("Mohan Lal"), 3, 1, 12.10});
               line(21, QStringLiteral("2024-06-20"), kOldParty, QStringLiteral("D"), 12.10);
               line(21, QStringLiteral("2024-06-20"), kPenalCharges, QStringLiteral("C"), 12.10);
           });
    // The new case entered booking at receipt posts no deposit, yet its
    // deposit is refunded (10.10): the Contingency Deposit account is in
    // debit for it.
    row(Rule::DepositInDebit, [] {
        // Taking out the deposit's credit of 30 brings the hirer's debit from 1230 to 1200, so the
        // voucher balances. Voucher 4 still debits 10.10 to the deposit account, which now holds
        // nothing for the case.
        newCaseAtReceipt();
        run(QStringLiteral("DELETE FROM Tran WHERE VoucherID = 2 AND AccountID = 62"));
        run(QStringLiteral("UPDATE Tran SET Amount = 1200 WHERE VoucherID = 2 AND AccountID = ?"), {kParty});
    });
    // A rebate debited to the Contingency Deposit account, which holds 30
    // for the case: the account is in debit for it.
    QTest::newRow("deposit in debit, a rebate debits the deposit account") << int(Rule::DepositInDebit) << Break([] {
        // The account holds 30 for the case, less the 10.10 refunded. Debiting a rebate of 25 to
        // it leaves it 5.10 in debit.
        voucher(7, QStringLiteral("Refund"), 2, QStringLiteral("2024-06-11"),
            QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount, ProcessName"),
            {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 25, QStringLiteral("Rebate")});
        line(7, QStringLiteral("2024-06-11"), kParty, QStringLiteral("C"), 25);
        line(7, QStringLiteral("2024-06-11"), 62, QStringLiteral("D"), 25);
    });
    // The deposit refund of 10.10 given back from the bank, and a closing of
    // the old case refunding its deposit from the bank: neither debits the
    // Contingency Deposit account the deposit was credited to.
    row(Rule::DepositRefundAccount, [] {
        run(QStringLiteral("UPDATE Tran SET AccountID = ?, AccountName = 'State Bank' WHERE VoucherID = 4 "
                           "AND AccountID = 62"),
            {kBank});
    });
    QTest::newRow("deposit refund account, a closing refunds the deposit from the bank")
        << int(Rule::DepositRefundAccount) << Break([] {
               // The old case is given a deposit of 40 and its closing refunds all of it, so the
               // amount is right. AccountID1 and the line below show that the bank was debited in
               // place of account 62.
               run(QStringLiteral("UPDATE Voucher SET ContingencyDeposit = 40 WHERE VoucherID = 5"));
               run(QStringLiteral("UPDATE Voucher SET ItemName = 'Y', FormIssuableAmount = 40, AccountID1 = ? "
                                  "WHERE VoucherID = ?"),
                   {kBank, kOldCaseClosing});
               line(kOldCaseClosing, QStringLiteral("2024-07-01"), kOldParty, QStringLiteral("C"), 40);
               line(kOldCaseClosing, QStringLiteral("2024-07-01"), kBank, QStringLiteral("D"), 40);
           });
    // A rebate of 12.35 of the new case debited to the cash, and a closing of
    // the old case rebating 40.10 of its hire charges to the bank: neither
    // debits the Rebate account.
    row(Rule::RebateAccount, [] {
        // The hirer is credited correctly and the voucher balances. The fault lies in the debit,
        // which goes to account 1 and not to account 42.
        voucher(7, QStringLiteral("Refund"), 2, QStringLiteral("2024-06-11"),
            QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount, ProcessName"),
            {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 12.35, QStringLiteral("Rebate")});
        line(7, QStringLiteral("2024-06-11"), kParty, QStringLiteral("C"), 12.35);
        line(7, QStringLiteral("2024-06-11"), 1, QStringLiteral("D"), 12.35);
    });
    QTest::newRow("rebate account, a closing rebates to the bank") << int(Rule::RebateAccount) << Break([] {
        // The header itself names the bank as the account of the rebate, and the lines follow it.
        // That header and lines agree is not enough, because the rebate has to reach account 42.
        run(QStringLiteral("UPDATE Voucher SET UnitName = 'Y', FormReceivableAmount = 40.10, "
                           "TransactionAccountID = ?, TransactionAccountName = 'State Bank' WHERE VoucherID = ?"),
            {kBank, kOldCaseClosing});
        line(kOldCaseClosing, QStringLiteral("2024-07-01"), kOldParty, QStringLiteral("C"), 40.10);
        line(kOldCaseClosing, QStringLiteral("2024-07-01"), kBank, QStringLiteral("D"), 40.10);
    });
    // Part of a rebate debited to the Rebate account, the rest to the cash.
    QTest::newRow("rebate account, a rebate split with the cash") << int(Rule::RebateAccount) << Break([] {
        voucher(7, QStringLiteral("Refund"), 2, QStringLiteral("2024-06-11"),
            QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount, ProcessName"),
            {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 12.35, QStringLiteral("Rebate")});
        // The debits of 12.30 and 0.05 make up the 12.35. The whole rebate has to be on account
        // 42, so even five paise elsewhere are reported.
        line(7, QStringLiteral("2024-06-11"), kParty, QStringLiteral("C"), 12.35);
        line(7, QStringLiteral("2024-06-11"), 42, QStringLiteral("D"), 12.30);
        line(7, QStringLiteral("2024-06-11"), 1, QStringLiteral("D"), 0.05);
    });
    QTest::newRow("hire charges at receipt, a receipt without its voucher while the case runs")
        << int(Rule::HireChargesAtReceipt) << Break([] {
               // Voucher 7 goes together with its lines, and the receipt's link is set to 0, so
               // nothing points at a voucher that is gone. Installment 2 is still open, so this
               // must be found before the case is paid off.
               newCaseAtReceipt();
               run(QStringLiteral("DELETE FROM Tran WHERE VoucherID = 7"));
               run(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = 7"));
               run(QStringLiteral("UPDATE Voucher SET PurchaseTypeID = 0 WHERE VoucherID = 3"));
           });
    QTest::newRow("hire charges at receipt, a receipt with two vouchers") << int(Rule::HireChargesAtReceipt)
        << Break([] {
               newCaseAtReceipt();
               // A second voucher for receipt 3, with its number, its date and its link. Each of
               // the two is right by itself, but together they book 120 for a part of 60.
               voucher(9, QStringLiteral("HP Charges"), 1, QStringLiteral("2024-06-05"),
                   QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount, PurchaseTypeID"),
                   {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 60, 3});
               line(9, QStringLiteral("2024-06-05"), kParty, QStringLiteral("D"), 60);
               line(9, QStringLiteral("2024-06-05"), 26, QStringLiteral("C"), 60);
           });
    QTest::newRow("hire charges at receipt, a voucher short of its receipt's part")
        << int(Rule::HireChargesAtReceipt) << Break([] {
               newCaseAtReceipt();
               // Header and lines change together, so the voucher still agrees with itself. It is
               // one paisa short of the 60 that the receipt took.
               run(QStringLiteral("UPDATE Voucher SET TotalAmount = 59.99 WHERE VoucherID = 7"));
               run(QStringLiteral("UPDATE Tran SET Amount = 59.99 WHERE VoucherID = 7"));
           });
    QTest::newRow("hire charges at receipt, nothing outstanding and half booked")
        << int(Rule::HireChargesAtReceipt) << Break([] {
               newCaseAtReceipt();
               // The second receipt is made without its voucher. All 1350 are received, but only
               // 60 of the 120 of hire charges are booked.
               secondInstallmentReceived(0);
           });
    row(Rule::ListedCaseVoucher, [] {
        // The old case marked by a year change before its closing was saved.
        casestosettle::mark(conn(), 5, QStringLiteral("installment 1 has been received or charged in this year too"));
        // The mark is set to have been made after voucher 5. The closing has key 20, so it counts
        // as saved on a case that was already waiting to be settled.
        run(QStringLiteral("UPDATE CasesToSettle SET MarkedAfter = 5"));
    });
    row(Rule::GroupTree, [] {
        // Two groups under each other.
        run(QStringLiteral("UPDATE AccountsGroup SET UnderGroupID = 13 WHERE AccountsGroupID = 10"));
        run(QStringLiteral("UPDATE AccountsGroup SET UnderGroupID = 10 WHERE AccountsGroupID = 13"));
    });
    row(Rule::MasterNameTwice, [] {
        // The name differs from that of an existing account only in its capitals and in the blanks
        // around it, so it counts as the same name.
        run(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                           "VALUES (5003, ' ramesh KUMAR ', 16, 0, 'D')"));
    });
    row(Rule::MasterNameForm, [] {
        // Two blanks inside and one at the end: the name is not in the form in which a master's
        // name is stored.
        run(QStringLiteral("INSERT INTO Paper (PaperID, PaperName) VALUES (90, 'Voter  Card ')"));
    });
    // The case names its hirer by key 5000 but writes only a part of that account's name.
    row(Rule::MasterNamed, [] { run(QStringLiteral("UPDATE Voucher SET AccountName = 'Ramesh' WHERE VoucherID = 2")); });
    row(Rule::TrialBalance, [] {
        // A line of no voucher.
        line(99, QStringLiteral("2024-05-01"), kBank, QStringLiteral("D"), 1);
    });
    row(Rule::BalanceSheet, [] {
        // Group 16 holds the accounts of both hirers. It stops being a primary group and is put
        // under group 40, and the balance sheet has to show that it no longer agrees.
        run(QStringLiteral("UPDATE AccountsGroup SET PrimaryGroup = 'N', UnderGroupID = 40 WHERE AccountsGroupID = 16"));
    });
}

void tst_BooksAudit::eachRuleCaught()
{
    QFETCH(int, rule);
    QFETCH(Break, breakIt);
    testing::TempCompany company;
    soundBooks();
    breakIt();
    const booksaudit::Report report = booksaudit::audit(conn());
    // The report must contain the rule but may contain others too, since one wrong row can break
    // several rules at once.
    QVERIFY2(report.has(Rule(rule)), qPrintable(report.text()));
    // Tells the company which rows were broken on purpose, taken from the report itself, so that
    // they are not taken for a mistake of the test.
    testing::breaksOnPurpose(company, testing::rowsOf(report), QStringLiteral("the table breaks each rule"));
}

namespace {

// A row of books as the program writes them (sound) or one that breaks the
// rule.
void decidedRows()
{
    // The columns are read by name in auditDecided(), so the two functions must be changed
    // together. A sound row gives a rule as well, but it is not looked at, because then the whole
    // report has to be empty of breaches.
    QTest::addColumn<Break>("change");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<int>("rule");
}

void auditDecided(const testing::TempCompany& company)
{
    // Fetches the row of whichever test function calls it. A failing check returns from this
    // helper only, so callers make it their last statement. The caller owns the company, which has
    // to outlive the audit.
    QFETCH(Break, change);
    QFETCH(bool, sound);
    QFETCH(int, rule);
    soundBooks();
    change();
    const booksaudit::Report report = booksaudit::audit(conn());
    // A sound row must pass every rule, not only the one it is about, so its change has to leave
    // the rest of the books in order.
    if (sound) {
        QVERIFY2(report.sound(), qPrintable(report.text()));
        return;
    }
    QVERIFY2(report.has(Rule(rule)), qPrintable(report.text()));
    testing::breaksOnPurpose(company, testing::rowsOf(report), QStringLiteral("the table breaks the rule"));
}

} // namespace

void tst_BooksAudit::numberSeries_data()
{
    decidedRows();
    const int missing = int(Rule::NumberMissing), twice = int(Rule::NumberTwice);
    // A case is numbered by its case number; one that does not start with
    // digits stores VchNo 0.
    QTest::newRow("case numbered A12") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET CaseNo = 'A12', VchNo = 0 WHERE VoucherID = 2"));
    }) << true << missing;
    // Neither the case number nor VchNo gives a number, so the case has none. In the row before,
    // A12 is enough although VchNo is 0.
    QTest::newRow("case without a case number") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET CaseNo = '', VchNo = 0 WHERE VoucherID = 2"));
    }) << false << missing;
    // Both cases store VchNo 0, so comparing that column would say nothing. It is the case number
    // A1, given to both, that counts as used twice.
    QTest::newRow("two cases of one case number") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET CaseNo = 'A1', VchNo = 0 WHERE VoucherID IN (2, 5)"));
    }) << false << twice;
    // Under "Manual" too a number box left empty takes the next number.
    QTest::newRow("manual, number 0") << Break([] {
        run(QStringLiteral("UPDATE VoucherNumbering SET Payment = 'Manual'"));
        run(QStringLiteral("UPDATE Voucher SET VchNo = 0 WHERE VoucherID = 1"));
    }) << false << missing;
    // Under this scheme a voucher may go without a number, so 0 is no breach. The same 0 is one
    // under "Manual" in the row before.
    QTest::newRow("not required, number 0") << Break([] {
        run(QStringLiteral("UPDATE VoucherNumbering SET Payment = 'Not Required'"));
        run(QStringLiteral("UPDATE Voucher SET VchNo = 0 WHERE VoucherID = 1"));
    }) << true << missing;
    // Under "Daily" the case vouchers are numbered by date as every kind.
    QTest::newRow("daily, installment receipt numbered 0") << Break([] {
        // The setting for receipts governs both installment receipts and refunds, as this row and
        // the next ones show.
        run(QStringLiteral("UPDATE VoucherNumbering SET Receipt = 'Daily'"));
        run(QStringLiteral("UPDATE Voucher SET VchNo = 0 WHERE VoucherID = 3"));
    }) << false << missing;
    QTest::newRow("daily, refund numbered 0") << Break([] {
        run(QStringLiteral("UPDATE VoucherNumbering SET Receipt = 'Daily'"));
        run(QStringLiteral("UPDATE Voucher SET VchNo = 0 WHERE VoucherID = 4"));
    }) << false << missing;
    QTest::newRow("daily, two refunds of one date, one number") << Break([] {
        run(QStringLiteral("UPDATE VoucherNumbering SET Receipt = 'Daily'"));
        // The sound books have refund number 1 on 10 June. This one has the same number on the
        // same date, and by day a number may be used once a date.
        voucher(7, QStringLiteral("Refund"), 1, QStringLiteral("2024-06-10"),
            QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount, ProcessName"),
            {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 10.10, QStringLiteral("Contingency")});
        line(7, QStringLiteral("2024-06-10"), 62, QStringLiteral("D"), 10.10);
        line(7, QStringLiteral("2024-06-10"), kParty, QStringLiteral("C"), 10.10);
    }) << false << twice;
    QTest::newRow("daily, refunds of two dates, one number") << Break([] {
        run(QStringLiteral("UPDATE VoucherNumbering SET Receipt = 'Daily'"));
        // One day later the count starts again, so number 1 is free. The row must be sound as a
        // whole, and it is: the two refunds come to 20.20 of a deposit of 30.
        voucher(7, QStringLiteral("Refund"), 1, QStringLiteral("2024-06-11"),
            QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount, ProcessName"),
            {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 10.10, QStringLiteral("Contingency")});
        line(7, QStringLiteral("2024-06-11"), 62, QStringLiteral("D"), 10.10);
        line(7, QStringLiteral("2024-06-11"), kParty, QStringLiteral("C"), 10.10);
    }) << true << twice;
    // A number is a whole number from 1 to 999,999,999,999.
    const int notWhole = int(Rule::NumberNotWhole);
    QTest::newRow("payment numbered -5") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET VchNo = -5 WHERE VoucherID = 1"));
    }) << false << notWhole;
    QTest::newRow("payment numbered 12.5") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET VchNo = 12.5 WHERE VoucherID = 1"));
    }) << false << notWhole;
    // The number 0.001 must not be rounded to 0 and reported as missing. It is there, but it is
    // not whole.
    QTest::newRow("receipt numbered 0.001") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET VchNo = 0.001 WHERE VoucherID = 3"));
    }) << false << notWhole;
    // The largest number allowed, to show that the limit itself is still within the range.
    QTest::newRow("twelve nines") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET VchNo = 999999999999 WHERE VoucherID = 1"));
    }) << true << notWhole;
    QTest::newRow("automatic, number 0") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET VchNo = 0 WHERE VoucherID = 1"));
    }) << false << missing;
    QTest::newRow("manual, one number twice") << Break([] {
        run(QStringLiteral("UPDATE VoucherNumbering SET Payment = 'Manual'"));
        // Typing the numbers by hand does not allow one number to be used for two payments.
        voucher(7, QStringLiteral("Payment"), 1, QStringLiteral("2024-05-02"));
        line(7, QStringLiteral("2024-05-02"), kParty, QStringLiteral("D"), 1);
        line(7, QStringLiteral("2024-05-02"), kBank, QStringLiteral("C"), 1);
    }) << false << twice;
    // The expense vouchers raised together from one receipt's overdue grid
    // carry the receipt's number.
    QTest::newRow("expense vouchers raised together") << Break([] {
        // Voucher 8 charges installment 2 with number 1 on 20 July. This one charges installment 1
        // of the same case, on the same date and with the same number, as one grid would do.
        expenseVoucher(7, 1, QStringLiteral("2024-07-20"), 1);
    }) << true << twice;
    // The same pair a day apart no longer counts as raised together, so the shared number is a
    // breach.
    QTest::newRow("expense vouchers of two dates, one number") << Break([] {
        expenseVoucher(7, 1, QStringLiteral("2024-07-21"), 1);
    }) << false << twice;
    // Numbers kept over a change of scheme (the renumbering declined, or
    // "Manual" chosen) are judged by the scheme they were given under; a
    // number given since, by the scheme in force, against every number.
    QTest::newRow("refunds numbered by day, kept under automatic") << Break([] {
        // Refunds 4 and 7 both have number 1, on 10 and 11 June. Numbered by day that was right,
        // and the kept rows say that they were numbered by day, so the scheme in force now does
        // not condemn them.
        refund(7, 1, QStringLiteral("2024-06-11"));
        kept(4, QStringLiteral("Refund"), 1, QStringLiteral("Daily"));
        kept(7, QStringLiteral("Refund"), 1, QStringLiteral("Daily"));
    }) << true << twice;
    QTest::newRow("a number given since takes a kept one") << Break([] {
        refund(7, 1, QStringLiteral("2024-06-11"));
        kept(4, QStringLiteral("Refund"), 1, QStringLiteral("Daily"));
        kept(7, QStringLiteral("Refund"), 1, QStringLiteral("Daily"));
        // The third refund has no kept row and is judged by the present scheme, under which number
        // 1 is already taken. Three refunds of 10.10 also come to 30.30, over the deposit of 30,
        // but the row only asks that the number be among the breaches.
        refund(9, 1, QStringLiteral("2024-06-12"));
    }) << false << twice;
    QTest::newRow("a kept number the voucher no longer carries") << Break([] {
        refund(7, 1, QStringLiteral("2024-06-11"));
        kept(4, QStringLiteral("Refund"), 1, QStringLiteral("Daily"));
        // The kept row says 5 while the refund carries 1. The number has been changed since, so
        // the row no longer speaks for it.
        kept(7, QStringLiteral("Refund"), 5, QStringLiteral("Daily"));
    }) << false << twice;
    QTest::newRow("kept by day twice on one day") << Break([] {
        // Both refunds are of 10 June. Even by the scheme they were given under, number 1 may be
        // used only once on that day.
        refund(7, 1, QStringLiteral("2024-06-10"));
        kept(4, QStringLiteral("Refund"), 1, QStringLiteral("Daily"));
        kept(7, QStringLiteral("Refund"), 1, QStringLiteral("Daily"));
    }) << false << twice;
    // A kept number is judged only under a scheme of the program's that
    // gives its voucher's type that number: a row written by hand hides no
    // voucher's number.
    QTest::newRow("kept under a scheme the program has not") << Break([] {
        refund(7, 1, QStringLiteral("2024-06-11"));
        kept(4, QStringLiteral("Refund"), 1, QStringLiteral("Bogus"));
        kept(7, QStringLiteral("Refund"), 1, QStringLiteral("Bogus"));
    }) << false << twice;
    QTest::newRow("kept with a number under a scheme that numbers none") << Break([] {
        refund(7, 1, QStringLiteral("2024-06-11"));
        // A scheme that gives no numbers cannot have given number 1, so the row is passed over and
        // the refund is judged as if it had none.
        kept(7, QStringLiteral("Refund"), 1, QStringLiteral("Not Required"));
    }) << false << twice;
    QTest::newRow("kept under a scheme that numbers trading types only") << Break([] {
        refund(7, 1, QStringLiteral("2024-06-11"));
        // Type-wise numbers are for the trading vouchers. A refund cannot have got its number that
        // way, so the row does not count.
        kept(4, QStringLiteral("Refund"), 1, QStringLiteral("TypeWise"), 2);
    }) << false << twice;
    // Keys are read as integers: two vouchers keyed above 2^53 stay two.
    QTest::newRow("payments keyed 2^53 and 2^53 + 1") << Break([] {
        for (const qint64 id : {qint64(9007199254740992), qint64(9007199254740993)}) {
            // The even key gets number 2 and the amount 1234.10, the odd one number 3 and 2345.20.
            // A double cannot hold 2^53 + 1, so keys read as doubles would fall together and the
            // two payments would look like one.
            const qint64 number = id % 2 + 2;
            const double amount = number == 2 ? 1234.10 : 2345.20;
            voucher(id, QStringLiteral("Payment"), number, QStringLiteral("2024-05-02"));
            line(id, QStringLiteral("2024-05-02"), kParty, QStringLiteral("D"), amount);
            line(id, QStringLiteral("2024-05-02"), kBank, QStringLiteral("C"), amount);
        }
    }) << true << twice;
    QTest::newRow("kept without numbers, then numbered by hand") << Break([] {
        run(QStringLiteral("UPDATE VoucherNumbering SET Payment = 'Manual'"));
        run(QStringLiteral("UPDATE Voucher SET VchNo = 0 WHERE VoucherID = 1"));
        // The payment was left without a number when none was required, and its kept row says so
        // with a 0. Choosing "Manual" later does not make that a missing number.
        kept(1, QStringLiteral("Payment"), 0, QStringLiteral("Not Required"));
    }) << true << missing;
    // Under "Separate" the sales are numbered in a series for each input tax
    // credit of their sale types; a sale of no stored sale type is in none.
    QTest::newRow("separate, one number in two tax credits") << Break([] {
        sales(QStringLiteral("Separate"), {"1:1", "2:1"});
    }) << true << twice;
    // Sale types 1 and 3 have the same input tax credit and so share one series, in which number 1
    // appears twice. Type 2 has a series of its own.
    QTest::newRow("separate, one number twice in one tax credit") << Break([] {
        sales(QStringLiteral("Separate"), {"1:1", "2:1", "3:1"});
    }) << false << twice;
    // No sale type 8 is stored, so its tax credit is unknown. The sale belongs to no series and
    // cannot clash with another.
    QTest::newRow("separate, a sale of no stored sale type") << Break([] {
        sales(QStringLiteral("Separate"), {"1:1", "8:1"});
    }) << true << twice;
    QTest::newRow("separate, a sale numbered 0") << Break([] {
        sales(QStringLiteral("Separate"), {"1:1", "2:0"});
    }) << false << missing;
    // The same two sale types that clash under "Separate" each have their own series here.
    QTest::newRow("type-wise, one number in two sale types") << Break([] {
        sales(QStringLiteral("TypeWise"), {"1:1", "3:1"});
    }) << true << twice;
    QTest::newRow("type-wise, one number twice in one sale type") << Break([] {
        sales(QStringLiteral("TypeWise"), {"1:1", "3:1", "3:1"});
    }) << false << twice;
    // The expense vouchers an installment receipt's overdue grid raised
    // carry the receipt's number: awaiting their receipt in the receipts'
    // series, then linked to it.
    const int ofItsReceipt = int(Rule::NumberOfItsReceipt);
    // PurchaseTypeID 3 links the expense voucher to receipt 3. Both have number 1, as they should.
    QTest::newRow("expense voucher saved with its receipt, its number") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET PurchaseTypeID = 3 WHERE VoucherID = 8"));
    }) << true << ofItsReceipt;
    QTest::newRow("expense voucher saved with its receipt, another number") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET PurchaseTypeID = 3, VchNo = 2 WHERE VoucherID = 8"));
    }) << false << ofItsReceipt;
    // The value -1 stands for a voucher whose receipt is not saved yet. Its number already belongs
    // to the receipts' series, where number 1 is taken by receipt 3.
    QTest::newRow("expense voucher awaiting its receipt, another receipt's number") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET PurchaseTypeID = -1 WHERE VoucherID = 8"));
    }) << false << twice;
    QTest::newRow("expense voucher awaiting its receipt, one raised by hand's number") << Break([] {
        // Number 2 is the next free one among the receipts. The voucher made by hand below has
        // number 2 in the series of the expense vouchers, so the two do not clash.
        run(QStringLiteral("UPDATE Voucher SET PurchaseTypeID = -1, VchNo = 2 WHERE VoucherID = 8"));
        expenseVoucher(7, 2, QStringLiteral("2024-07-21"), 1);
    }) << true << twice;
    // Awaiting their receipt, the vouchers one grid raised share its number
    // on the grid's case and date; one moved to another date carries a
    // number of its own.
    QTest::newRow("expense vouchers awaiting their receipt, raised together") << Break([] {
        // Both vouchers are of case 2 and of 20 July and charge different installments, so they
        // can share the number 2 of the receipt they wait for.
        expenseVoucher(7, 2, QStringLiteral("2024-07-20"), 1);
        run(QStringLiteral("UPDATE Voucher SET PurchaseTypeID = -1, VchNo = 2 WHERE VoucherID IN (7, 8)"));
    }) << true << twice;
    QTest::newRow("expense vouchers awaiting their receipt, of two dates, one number") << Break([] {
        // Dated a day later, this voucher cannot come from the same grid, so it may not share the
        // number.
        expenseVoucher(7, 2, QStringLiteral("2024-07-21"), 1);
        run(QStringLiteral("UPDATE Voucher SET PurchaseTypeID = -1, VchNo = 2 WHERE VoucherID IN (7, 8)"));
    }) << false << twice;
}

void tst_BooksAudit::numberSeries()
{
    testing::TempCompany company;
    auditDecided(company);
}

namespace {

// A second new case: a loan of 80,000 and hire charges of 9,600 over 12
// installments of 7,466.67, the last one `last`.
void twelveInstallmentCase(double last)
{
    // Case number 3 follows the two cases of the sound books, and key 40 is clear of all others.
    // There is no deposit, so the hirer owes 80000 + 9600 = 89600.
    voucher(40, QStringLiteral("New Case"), 3, QStringLiteral("2024-05-20"),
        QStringLiteral("CaseNo, AccountID, AccountName, Disbursment, HireCharges, AgreedValue"),
        {QStringLiteral("3"), kParty, QStringLiteral("Ramesh Kumar"), 80000, 9600, 89600});
    line(40, QStringLiteral("2024-05-20"), kParty, QStringLiteral("D"), 89600);
    line(40, QStringLiteral("2024-05-20"), kBank, QStringLiteral("C"), 80000);
    line(40, QStringLiteral("2024-05-20"), 26, QStringLiteral("C"), 9600);
    run(QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (40, 'N')"));
    // Eleven installments of 7466.67 make 82133.37, so a last one of 7466.63 gives 89600 exactly.
    // Hire charges of 800 in each of the twelve add up to the 9600 of the case.
    for (int k = 1; k <= 12; ++k)
        run(QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, TransactionType, CaseNo, AccountID, "
                           "AccountName, InstallmentNo, InstallmentDate, InstallmentAmt, HireChargesAmt) "
                           "VALUES (?, 40, 'New Case', '3', ?, 'Ramesh Kumar', ?, ?, ?, 800)"),
            {400 + k, kParty, k, QDate(2024, 6, 20).addMonths(k - 1).toString(Qt::ISODate), k == 12 ? last : 7466.67});
}

} // namespace

// A New Case's installments may stand off what its hirer is debited with by
// the rounding of each to paise, half a paisa a row (6 paise over 12), and
// no more: a plan stored before the last installment took up the rounding
// passes.
void tst_BooksAudit::newCasePlanWithinRounding_data()
{
    decidedRows();
    const int plan = int(Rule::NewCasePlan);
    // The allowance depends on the number of installments: 12 times half a paisa is 6 paise. The
    // rows go to that limit and one paisa past it, both over and short.
    QTest::newRow("the last installment takes up the rounding") << Break([] { twelveInstallmentCase(7466.63); })
                                                                 << true << plan;
    // With all twelve alike the sum is 89600.04, 4 paise over and within the 6.
    QTest::newRow("stored before the last took it up: 4 paise over") << Break([] { twelveInstallmentCase(7466.67); })
                                                                     << true << plan;
    QTest::newRow("6 paise over") << Break([] { twelveInstallmentCase(7466.69); }) << true << plan;
    QTest::newRow("7 paise over") << Break([] { twelveInstallmentCase(7466.70); }) << false << plan;
    QTest::newRow("6 paise short") << Break([] { twelveInstallmentCase(7466.57); }) << true << plan;
    QTest::newRow("7 paise short") << Break([] { twelveInstallmentCase(7466.56); }) << false << plan;
    // Two installments may stand a paisa off, not two.
    QTest::newRow("two installments, a paisa over") << Break([] {
        // Two installments allow 2 times half a paisa, which is 1. Here 675 + 675.01 is a paisa
        // over 1350 and passes, and 675.02 in the next row does not.
        run(QStringLiteral("UPDATE Installments SET InstallmentAmt = 675.01 WHERE InstallmentID = 2"));
    }) << true << plan;
    QTest::newRow("two installments, two paise over") << Break([] {
        run(QStringLiteral("UPDATE Installments SET InstallmentAmt = 675.02 WHERE InstallmentID = 2"));
    }) << false << plan;
}

void tst_BooksAudit::newCasePlanWithinRounding()
{
    testing::TempCompany company;
    auditDecided(company);
}

// An expense voucher raises a penal charge only after its installment's due
// date; its other charges on any date. The sound books charge installment 2
// (due 05-07-2024) on 20-07-2024.
void tst_BooksAudit::penalChargesAfterTheDueDate_data()
{
    decidedRows();
    const int rule = int(Rule::ExpenseVoucher);
    // Makes a change that moves voucher 8 and its lines to one date, so that they agree with each
    // other. The lambda keeps only the pointer, which is fine for string literals, as they live as
    // long as the program does.
    const auto dated = [](const char* date) {
        return Break([date] {
            run(QStringLiteral("UPDATE Voucher SET Date = ? WHERE VoucherID = 8"), {QString::fromLatin1(date)});
            run(QStringLiteral("UPDATE Tran SET Date = ? WHERE VoucherID = 8"), {QString::fromLatin1(date)});
        });
    };
    QTest::newRow("the day after its due date") << dated("2024-07-06") << true << rule;
    // The charge may be raised from the day after. On the due date itself the installment is not
    // late yet.
    QTest::newRow("on its due date") << dated("2024-07-05") << false << rule;
    QTest::newRow("before its due date") << dated("2024-06-20") << false << rule;
    QTest::newRow("a cheque bounce before its due date") << Break([] {
        // The 12.10 moves from the penal charge to the bounce charge, which has no earliest date.
        // The credit has to go to account 20 under that account's name, or the voucher would be
        // unsound for another reason.
        run(QStringLiteral("UPDATE Voucher SET Date = '2024-06-20', PenalCharges = 0, BounceCharges = 12.10 "
                           "WHERE VoucherID = 8"));
        run(QStringLiteral("UPDATE Tran SET Date = '2024-06-20' WHERE VoucherID = 8"));
        run(QStringLiteral("UPDATE Tran SET AccountID = 20, AccountName = (SELECT AccountName FROM Account "
                           "WHERE AccountID = 20) WHERE VoucherID = 8 AND DC = 'C'"));
    }) << true << rule;
}

void tst_BooksAudit::penalChargesAfterTheDueDate()
{
    testing::TempCompany company;
    auditDecided(company);
}

void tst_BooksAudit::masterNames_data()
{
    decidedRows();
    const int twice = int(Rule::MasterNameTwice), named = int(Rule::MasterNamed);
    // Makes two accounts that differ only in name. They open at 0, so no total changes, and the
    // names are copied into the lambda because it runs after this function has returned.
    auto accounts = [](const QString& a, const QString& b) {
        return Break([a, b] {
            const QString sql = QStringLiteral(
                "INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES (?, ?, 16, 0, 'D')");
            run(sql, {5003, a});
            run(sql, {5004, b});
        });
    };
    // Names are one master's when their normal forms are equal without
    // regard to case, in every alphabet.
    QTest::newRow("accented, case apart") << accounts(QStringLiteral("ÉLODIE ÇELIK ÅSA"), QStringLiteral("élodie çelik åsa"))
                                          << false << twice;
    QTest::newRow("Greek, case apart") << accounts(QStringLiteral("ΣΟΦΙΑ"), QStringLiteral("σοφια")) << false << twice;
    QTest::newRow("inner blanks apart") << accounts(QStringLiteral("Anita  Rao"), QStringLiteral(" anita rao"))
                                        << false << twice;
    // The accent makes it another name. Only capitals and blanks are ignored, not the marks on the
    // letters.
    QTest::newRow("accents apart") << accounts(QStringLiteral("Élodie"), QStringLiteral("Elodie")) << true << twice;
    QTest::newRow("one letter apart") << accounts(QStringLiteral("Çelik"), QStringLiteral("Çelic")) << true << twice;
    // A New Case's article is free text; an Old Case picks it from the
    // master, and any case naming an article by key names it as it is.
    QTest::newRow("new case, article typed") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET ArticleName = 'Harvester' WHERE VoucherID = 2"));
    }) << true << named;
    QTest::newRow("old case, article not in the master") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET ArticleName = 'Harvester' WHERE VoucherID = 5"));
    }) << false << named;
    // Once a case names article 1 by its key, the text beside it must be that article's name. A
    // single added letter is a breach, even on a new case.
    QTest::newRow("article by key, under another name") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET ArticleID = 1, ArticleName = 'Tractors' WHERE VoucherID = 2"));
    }) << false << named;
}

void tst_BooksAudit::masterNames()
{
    testing::TempCompany company;
    auditDecided(company);
}

// A company file of an older version, without the Voucher columns later
// versions added (the repairs add them), is audited all the same: its
// breaches are reported, its sound books pass.
void tst_BooksAudit::olderFileIsAudited_data()
{
    decidedRows();
    QTest::newRow("sound") << Break([] {}) << true << int(Rule::LineBalance);
    QTest::newRow("a receipt's party") << Break([] {
        run(QStringLiteral("UPDATE Voucher SET AccountID = ?, AccountName = 'Mohan Lal' WHERE VoucherID = 3"), {kOldParty});
    }) << false << int(Rule::ReceiptParty);
    QTest::newRow("a line out of balance") << Break([] {
        run(QStringLiteral("UPDATE Tran SET Amount = 2345.21 WHERE Amount = 2345.20"));
    }) << false << int(Rule::LineBalance);
}

void tst_BooksAudit::olderFileIsAudited()
{
    testing::TempCompany company;
    // The columns that are taken out of the Voucher table to imitate the older form. A change used
    // in these rows must not touch any of them, since it runs after they are gone.
    const QStringList later{QStringLiteral("ExpiryDate"), QStringLiteral("Advance"), QStringLiteral("ActualBalance"),
        QStringLiteral("ActualDC"), QStringLiteral("CaseBalance"), QStringLiteral("CaseDC"),
        QStringLiteral("BalanceInstallments"), QStringLiteral("GraceDays"), QStringLiteral("ClosedOn"),
        QStringLiteral("Closed"), QStringLiteral("DifferenceAmt"), QStringLiteral("DifferenceDC")};
    // The statement runs only for columns that are there, so one the schema lacks does not stop
    // the test. A column name cannot be bound, so it is put into the text in quotes.
    auto drop = [&] {
        for (const QString& column : later)
            if (db::hasColumn(conn(), QStringLiteral("Voucher"), column))
                run(QStringLiteral("ALTER TABLE Voucher DROP COLUMN \"%1\"").arg(column));
    };
    // The rows the older file holds: the old case closed as its closing
    // voucher says, its balance in its schedule.
    QFETCH(Break, change);
    QFETCH(bool, sound);
    QFETCH(int, rule);
    soundBooks();
    // The closed old case rests on columns that are about to go. Its closing and its installment
    // are removed too, so that what is left is sound and the row "sound" can pass.
    run(QStringLiteral("UPDATE Voucher SET CaseBalance = NULL, DifferenceAmt = NULL, Closed = NULL WHERE VoucherID = 5"));
    run(QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {kOldCaseClosing});
    run(QStringLiteral("DELETE FROM Installments WHERE VoucherID = 5"));
    drop();
    // Makes sure that the columns are really gone. Otherwise the audit would run on a file of the
    // present form and the test would prove nothing.
    for (const QString& column : later)
        QVERIFY(!db::hasColumn(conn(), QStringLiteral("Voucher"), column));
    change();
    booksaudit::Report report;
    // A query that names a missing column would throw. The exception is turned into a failure that
    // shows the database's own words.
    try {
        report = booksaudit::audit(conn());
    } catch (const db::SqlError& e) {
        QFAIL(qPrintable(e.description()));
    }
    if (sound) {
        QVERIFY2(report.sound(), qPrintable(report.text()));
        return;
    }
    QVERIFY2(report.has(Rule(rule)), qPrintable(report.text()));
    testing::breaksOnPurpose(company, testing::rowsOf(report), QStringLiteral("the table breaks the rule"));
}

void tst_BooksAudit::spreadOverThreadsFindsTheSame_data()
{
    // The same breaks again, so a rule added to that table is tried over several threads without
    // further work.
    eachRuleCaught_data();
}

// Spread over threads, each reading a part of the vouchers over a connection
// of its own, the audit finds what it finds on one.
void tst_BooksAudit::spreadOverThreadsFindsTheSame()
{
    QFETCH(int, rule);
    QFETCH(Break, breakIt);
    testing::TempCompany company;
    soundBooks();
    breakIt();
    // Turns a report into lines that can be compared. The keys are added to the text of each
    // breach, and the lines are sorted, so the order in which the breaches were found does not
    // matter.
    auto linesOf = [](const booksaudit::Report& report) {
        QStringList lines;
        for (const booksaudit::Breach& b : report.breaches)
            lines << QStringLiteral("%1 [%2 %3 %4 %5]").arg(b.line()).arg(b.voucherId).arg(b.caseId)
                         .arg(b.installmentId).arg(b.accountId);
        lines.sort();
        return lines;
    };
    // The audit on one thread is the measure for all the others. The last check makes sure that it
    // did find the broken rule, as equal but empty reports would prove nothing.
    const booksaudit::Report one = booksaudit::audit(conn(), 1);
    for (int threads : {2, 3, 4}) {
        const booksaudit::Report spread = booksaudit::audit(conn(), threads);
        QCOMPARE(linesOf(spread), linesOf(one));
        // The notes are compared as they come, without sorting, so their order must not depend on
        // the number of threads.
        QCOMPARE(spread.notes, one.notes);
    }
    QVERIFY(one.has(Rule(rule)));
    testing::breaksOnPurpose(company, testing::rowsOf(one), QStringLiteral("the table breaks each rule"));
}

// Rows written in a transaction still open on the audited connection are
// not seen by other connections: the audit then reads them on its own.
void tst_BooksAudit::spreadAuditInsideATransactionSeesItsRows()
{
    testing::TempCompany company;
    soundBooks();
    {
        // The transaction is never committed here. When it goes out of scope the change is undone,
        // which the sound audit after the block confirms.
        db::Transaction t(conn());
        run(QStringLiteral("UPDATE Tran SET Amount = 2345.21 WHERE Amount = 2345.20"));
        // Four threads are asked for, but connections of their own would read the old amount of
        // 2345.20 and report nothing.
        const booksaudit::Report report = booksaudit::audit(conn(), 4);
        QVERIFY2(report.has(Rule::LineBalance), qPrintable(report.text()));
    }
    QVERIFY2(booksaudit::audit(conn(), 4).sound(), qPrintable(booksaudit::audit(conn(), 4).text()));
}

void tst_BooksAudit::carriedBalances()
{
    testing::TempCompany company;
    soundBooks();
    // Opens the connection "next", which stays open until the last line of the test. The first
    // audit shows that an exact carry-over is sound.
    carryToNextYear(company.folder());
    booksaudit::Report report = booksaudit::auditCarried(conn(), QStringLiteral("next"));
    QVERIFY2(report.sound(), qPrintable(report.text()));

    // One account opens a paisa off; the hirer an Old Case took over is set
    // aside and listed.
    db::exec(QStringLiteral("next"), QStringLiteral("UPDATE Account SET OpBal = OpBal + 0.01 WHERE AccountID = ?"), {kBank});
    // This account closes at 500 and opens at 1, which would be a breach. The Old Case added next
    // names the same account, so the difference is only noted.
    db::exec(QStringLiteral("next"), QStringLiteral("UPDATE Account SET OpBal = 1 WHERE AccountID = ?"), {kOldParty});
    db::exec(QStringLiteral("next"), QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, AccountID) "
                                                    "VALUES (1, 'Old Case', ?)"),
        {kOldParty});
    report = booksaudit::auditCarried(conn(), QStringLiteral("next"));
    // The bank, a paisa off, must be the one breach, and the hirer who was set aside the one note.
    QCOMPARE(report.breaches.size(), 1);
    QCOMPARE(report.breaches.first().rule, Rule::CarriedBalance);
    QCOMPARE(report.breaches.first().accountId, kBank);
    QCOMPARE(report.notes.size(), 1);
    QVERIFY(report.notes.first().contains(QStringLiteral("Mohan Lal")));
    db::close(QStringLiteral("next"));
}

void tst_BooksAudit::carriedAcrossTheYearEnd_data()
{
    // The name of the other connection is copied into each lambda, because the breaks run after
    // this function has ended. They can change either year: run() writes to this one and
    // db::exec(n, ...) to the next.
    const QString n = QStringLiteral("next");
    QTest::addColumn<Break>("breakIt");
    QTest::addColumn<int>("rule"); // -1: sound
    QTest::newRow("carried as it closes") << Break([] {}) << -1;
    // Account 26 takes the hire charges and so is an income account. A paisa on its opening is
    // reported as a wrongly carried result, not as an ordinary balance.
    QTest::newRow("an income account opens a paisa off") << Break([n] {
        db::exec(n, QStringLiteral("UPDATE Account SET OpBal = OpBal + 0.01 WHERE AccountID = 26"));
    }) << int(Rule::CarriedResult);
    QTest::newRow("the stock account is not at the items' closing stock") << Break([n] {
        run(QStringLiteral("UPDATE Options SET ClosingStockValuation = 'Automatic'"));
        db::exec(n, QStringLiteral("INSERT INTO CarriedStock (ItemId, OpStock, OPStockValue) VALUES (7, 4, 1234.10)"));
    }) << int(Rule::CarriedStock);
    // The item opens this year at 4 and nothing moves it, so it closes at 4. The next year starts
    // it at 5.
    QTest::newRow("an item opens at another stock") << Break([n] {
        run(QStringLiteral("INSERT INTO Items (ItemId, ItemName, OpStock) VALUES (7, 'Fan', 4)"));
        db::exec(n, QStringLiteral("INSERT INTO Items (ItemId, ItemName, OpStock) VALUES (7, 'Fan', 5)"));
    }) << int(Rule::CarriedItem);
    // An Old Case carries its hirer's balance as this year closes it.
    // It holds the deposit this year's books hold for the case (30).
    const QString takenOver = QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, CaseNo, AccountID, "
                                             "ActualBalance, ActualDC, ContingencyDeposit) VALUES (1, 'Old Case', '1', "
                                             "?, 4256.30, 'D', 30)");
    QTest::newRow("a taken-over case asks again for an installment paid") << Break([n, takenOver] {
        // The case number and the hirer tie the Old Case to this year's case 2. Installment 1 was
        // received here by voucher 3, so only installment 2 may be asked for again.
        db::exec(n, takenOver, {kParty});
        db::exec(n, QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentAmt) "
                                   "VALUES (101, 1, 1, 675), (102, 1, 2, 675)"));
    }) << int(Rule::TakenOverInstallments);
    QTest::newRow("another running case under the number and hirer is no take-over") << Break([n, takenOver] {
        db::exec(n, takenOver, {kParty});
        // The number and the hirer match, but installments 8 and 9 of 9833.33 have nothing in
        // common with a plan of two at 675. It is therefore a different case and not judged as a
        // take-over.
        db::exec(n, QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentAmt) "
                                   "VALUES (108, 1, 8, 9833.33), (109, 1, 9, 9833.33)"));
    }) << -1;
    QTest::newRow("a taken-over case books its hire charges again") << Break([n, takenOver] {
        db::exec(n, takenOver, {kParty});
        db::exec(n, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, CaseNo, AccountID) "
                                   "VALUES (2, 'HP Charges', '1', ?)"), {kParty});
        db::exec(n, QStringLiteral("UPDATE Voucher SET CaseID = 1 WHERE VoucherID = 2"));
        db::exec(n, QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentAmt) "
                                   "VALUES (102, 1, 2, 675)"));
        // The 120 were all booked when the case was entered this year, so this voucher books them
        // for a second time.
        db::exec(n, QStringLiteral("INSERT INTO Tran (VoucherID, Date, AccountID, DC, Amount) VALUES "
                                   "(2, '2025-04-10', ?, 'D', 120), (2, '2025-04-10', 26, 'C', 120)"), {kParty});
    }) << int(Rule::TakenOverHireCharges);
    // The hirer's opening is carried as this year closes it (its penal
    // charge in it), and the case books what this year left unbooked of
    // its hire charges: here nothing, booked at entry.
    QTest::newRow("a taken-over case carries another balance than its hirer's") << Break([n] {
        // The hirer closes this year at 4256.30. The balance of 4244.20 is 12.10 less, so it
        // leaves out the penal charge of voucher 8.
        db::exec(n, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, CaseNo, AccountID, ActualBalance, "
                                   "ActualDC, ContingencyDeposit) VALUES (1, 'Old Case', '1', ?, 4244.20, 'D', 30)"),
            {kParty});
        db::exec(n, QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentAmt) "
                                   "VALUES (102, 1, 2, 675)"));
    }) << int(Rule::TakenOverOpening);
    QTest::newRow("a taken-over case books hire charges this year left none of") << Break([n, takenOver] {
        db::exec(n, takenOver, {kParty});
        db::exec(n, QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentAmt) "
                                   "VALUES (102, 1, 2, 675)"));
        // The case booked its hire charges at entry, so nothing is left to book. The row claims
        // 60.
        db::exec(n, QStringLiteral("INSERT INTO OldCaseHireCharges (VoucherID, ToBook) VALUES (1, 60)"));
    }) << int(Rule::TakenOverOpening);
    // Paid off in the next year, the case's hire charges over the two years
    // are its plan's: a voucher of the Old Case takes back 20 of them.
    QTest::newRow("a taken-over case paid off without its plan's hire charges") << Break([n, takenOver] {
        db::exec(n, takenOver, {kParty});
        db::exec(n, QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentAmt) "
                                   "VALUES (102, 1, 2, 675)"));
        db::exec(n, QStringLiteral("INSERT INTO Receipt (VoucherID, CaseID, InstallmentID, InstallmentNo, ReceiptAmt) "
                                   "VALUES (3, 1, 102, 2, 675)"));
        db::exec(n, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, CaseNo, AccountID, CaseID) "
                                   "VALUES (2, 'HP Charges', '1', ?, 1)"), {kParty});
        // The sides are turned round: the hirer is credited and account 26 debited, so the voucher
        // takes hire charges back. Over both years 120 - 20 = 100 are booked, while the plan has
        // 120.
        db::exec(n, QStringLiteral("INSERT INTO Tran (VoucherID, Date, AccountID, DC, Amount) VALUES "
                                   "(2, '2025-04-10', ?, 'C', 20), (2, '2025-04-10', 26, 'D', 20)"), {kParty});
    }) << int(Rule::TakenOverPlanBooked);
    // The case's deposit (30, of which 10.10 refunded this year), its hire
    // charges (120) and its installment 2 (charged this year) given again by
    // its Old Case in the next year.
    auto oldCase = [n, takenOver](double actualBalance = 4256.30) {
        db::exec(n, takenOver, {kParty});
        db::exec(n, QStringLiteral("UPDATE Voucher SET ContingencyDeposit = 30, HireCharges = 120, ActualBalance = ? "
                                   "WHERE VoucherID = 1"), {actualBalance});
        db::exec(n, QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentAmt) "
                                   "VALUES (102, 1, 2, 675)"));
    };
    // Adds a refund of the next year to the Old Case. The kind tells a deposit from a rebate. Only
    // the header is written, without lines.
    auto nextYearGives = [n](const QString& kind, double amount) {
        db::exec(n, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, CaseNo, "
                                   "AccountID, TotalAmount, ProcessName) VALUES (2, 'Refund', 1, '2025-04-10', 1, '1', "
                                   "?, ?, ?)"), {kParty, amount, kind});
    };
    // This year refunded 10.10 and the next refunds 19.90, which together are exactly the deposit
    // of 30. One paisa more is the breach in the row on refunds below.
    QTest::newRow("the deposit refunded over both years within it") << Break([=] {
        oldCase();
        nextYearGives(QStringLiteral("Contingency"), 19.90);
    }) << -1;
    QTest::newRow("a taken-over case holds a deposit this year's books do not") << Break([=] {
        oldCase();
        db::exec(n, QStringLiteral("UPDATE Voucher SET ContingencyDeposit = 30.01 WHERE VoucherID = 1"));
    }) << int(Rule::TakenOverDeposit);
    QTest::newRow("the deposit refunded again by the Old Case") << Break([=] {
        oldCase();
        nextYearGives(QStringLiteral("Contingency"), 19.91);
    }) << int(Rule::TakenOverRefunds);
    QTest::newRow("the hire charges rebated again by the Old Case") << Break([=] {
        voucher(11, QStringLiteral("Refund"), 2, QStringLiteral("2024-08-01"),
            QStringLiteral("CaseID, CaseNo, AccountID, AccountName, TotalAmount, ProcessName"),
            {2, QStringLiteral("1"), kParty, QStringLiteral("Ramesh Kumar"), 100, QStringLiteral("Rebate")});
        line(11, QStringLiteral("2024-08-01"), 42, QStringLiteral("D"), 100);
        line(11, QStringLiteral("2024-08-01"), kParty, QStringLiteral("C"), 100);
        // The copy was made before this rebate of 100, so the openings have to be worked out
        // again. The hirer now closes at 4156.30, the balance handed to oldCase(). Without this
        // step the balances would break as well.
        openAtClosing();
        oldCase(4156.30);
        // The rebates of the two years come to 120.01, a paisa more than the case's hire charges
        // of 120.
        nextYearGives(QStringLiteral("Rebate"), 20.01);
    }) << int(Rule::TakenOverRebates);
    QTest::newRow("an installment charged again by the Old Case") << Break([=] {
        oldCase();
        // Installment 2 was charged by voucher 8 this year. The Old Case knows it under another
        // key, 102, so it has to be recognised by its number.
        db::exec(n, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, CaseNo, "
                                   "AccountID, InstallmentID, InstallmentNo, PenalCharges) VALUES (2, 'Expense Voucher', "
                                   "1, '2025-04-10', 1, '1', ?, 102, 2, 12.10)"), {kParty});
    }) << int(Rule::TakenOverCharges);
}

void tst_BooksAudit::carriedAcrossTheYearEnd()
{
    // What the change carries besides the balances: the year's result into
    // the Profit & Loss A/c, the stock, the items and the running cases a
    // take-over carries on.
    QFETCH(Break, breakIt);
    QFETCH(int, rule);
    testing::TempCompany company;
    soundBooks();
    carryToNextYear(company.folder());
    // The break comes after the carry-over, so its changes to this year do not reach the next one
    // by themselves.
    breakIt();
    const booksaudit::Report report = booksaudit::auditCarried(conn(), QStringLiteral("next"));
    // Closed before the checks, because a failing check leaves the function at once and would
    // leave the connection open for the next row.
    db::close(QStringLiteral("next"));
    if (rule < 0) {
        QVERIFY2(report.sound(), qPrintable(report.text()));
        return;
    }
    // Stricter than the test of the single year: each break has to set off its own rule and no
    // other.
    QVERIFY2(report.breaches.size() == 1, qPrintable(report.text()));
    QCOMPARE(int(report.breaches.first().rule), rule);
}

// quillary-audit --next over the two files names the take-over rules: an
// Old Case carrying its hirer's balance less his penal charge, and paid off
// with 20 of its plan's hire charges taken back.
void tst_BooksAudit::auditToolNamesTheTakeOverAcrossBothFiles()
{
    testing::TempCompany company;
    soundBooks();
    const QString next = carryToNextYear(company.folder());
    const QString n = QStringLiteral("next");
    db::exec(n, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, CaseNo, AccountID, ActualBalance, "
                               "ActualDC, ContingencyDeposit) VALUES (1, 'Old Case', '1', ?, 4244.20, 'D', 30)"),
        {kParty});
    db::exec(n, QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentAmt) "
                               "VALUES (102, 1, 2, 675)"));
    db::exec(n, QStringLiteral("INSERT INTO Receipt (VoucherID, CaseID, InstallmentID, InstallmentNo, ReceiptAmt) "
                               "VALUES (3, 1, 102, 2, 675)"));
    db::exec(n, QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, CaseNo, AccountID, CaseID) "
                               "VALUES (2, 'HP Charges', '1', ?, 1)"), {kParty});
    db::exec(n, QStringLiteral("INSERT INTO Tran (VoucherID, Date, AccountID, DC, Amount) VALUES "
                               "(2, '2025-04-10', ?, 'C', 20), (2, '2025-04-10', 26, 'D', 20)"), {kParty});
    // Both connections are closed so that the tool, which is another process, finds the files
    // complete and not in use.
    db::close(n);
    db::close(conn());

    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool gets the temporary folder as its home, so it neither reads nor writes the data of
    // the user who runs the tests. The offscreen platform lets it start without a display.
    env.insert(QStringLiteral("HOME"), company.folder());
    env.insert(QStringLiteral("XDG_DATA_HOME"), company.folder() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tool.setProcessEnvironment(env);
    // The folder of the built programs is set when the test is compiled and joined to the name as
    // one string literal. The next year's file follows its option, and the company audited comes
    // last.
    tool.start(QStringLiteral(QUILLARY_BIN_DIR "/quillary-audit"),
        {QStringLiteral("--next"), next, QDir(company.folder()).filePath(kCompanyDbName)});
    QVERIFY(tool.waitForFinished(120000));
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    // The tool ends with 1 when it has found breaches. Its text is checked as well, because the
    // code alone does not say which ones.
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY2(out.contains(QStringLiteral("rule 7 taken-over opening: Old Case 1 (1) of the next year carries an "
                                         "actual balance of 4244.20, this year closes its hirer (account 5000) at "
                                         "4256.30")),
        qPrintable(out));
    // The plan has 120 and the voucher above took back 20, so the two years booked 100. The case
    // was paid off by the receipt of installment 102.
    QVERIFY2(out.contains(QStringLiteral("rule 7 taken-over plan booked: case 2 (1), paid off by its Old Case 1 of "
                                         "the next year, booked 100.00 of hire charges over the two years; its "
                                         "plan's are 120.00")),
        qPrintable(out));
    // Two and no more: the rows written above must not set off any other rule.
    QVERIFY2(out.contains(QStringLiteral(": 2 breach(es)")), qPrintable(out));
    // Opens the company's connection again under its own name, so that the company is left as it
    // was handed to the test.
    db::open(conn(), QDir(company.folder()).filePath(kCompanyDbName));
}

void tst_BooksAudit::listedCompany_data()
{
    QTest::addColumn<Break>("breakIt");
    QTest::addColumn<bool>("sound");
    QTest::newRow("listed as it is") << Break([] {}) << true;
    QTest::newRow("no user") << Break([] { run(QStringLiteral("DELETE FROM Users")); }) << false;
    // The list gives another last day than the company's own year, which ends on 31 March 2025.
    QTest::newRow("another year") << Break([] {
        db::exec(db::CompaniesDatabase, QStringLiteral("UPDATE Company SET EndDate = '2025-04-01' WHERE CompanyID = 1"));
    }) << false;
}

void tst_BooksAudit::listedCompany()
{
    QFETCH(Break, breakIt);
    QFETCH(bool, sound);
    testing::TempCompany company;
    soundBooks();
    // The sound books have no user of their own, and a listed company without one is a breach, as
    // the row "no user" shows. The entry in the list gets the company's folder and its year for
    // the same reason.
    run(QStringLiteral("INSERT INTO Users (UserID, UserName, Password) VALUES (1, 'Admin', 'x')"));
    db::exec(db::CompaniesDatabase,
        QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path, StartDate, EndDate) "
                       "VALUES (1, 'Audited Finance', ?, '2024-04-01', '2025-03-31')"),
        {company.folder()});
    breakIt();
    const booksaudit::Report report = booksaudit::auditListed(db::CompaniesDatabase, 1, conn());
    // Checks both directions at once: a sound row must be free of breaches and any other must have
    // one. The next line then asks that the breach be of the rule on listed companies.
    QVERIFY2(report.sound() == sound, qPrintable(report.text()));
    QVERIFY(sound || report.has(Rule::ListedCompany));
}

// No widgets are used here, so a main function without a GUI application is enough and the tests
// need no display.
QTEST_GUILESS_MAIN(tst_BooksAudit)
#include "tst_booksaudit.moc"
