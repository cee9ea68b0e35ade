#pragma once
// A running case taken over in the next year ('Old Case') stands for the
// case of the year before under the same party and number, not closed: it
// holds what that case leaves unpaid of each of its installments, carries
// the party's opening balance as that year closed it, and books at its
// receipts what that year left unbooked of the case's hire charges. The
// books audit judges the two years by it, and the Old Case's save asks it
// of the year before where the company list records that year.

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace takenover {

using Installments = QMap<int, qint64>; // installment number to paise

// The company file of the year the company open now (CompanyDatabase) was
// carried from, as the company list records it; nothing when the list is
// not open or holds no such year.
std::optional<QString> yearBeforeFile();

struct CaseSchedule {
    Installments asked;  // what each installment asks
    Installments unpaid; // what is left unpaid of each; one paid off is not in it
    qint64 rows = 0;     // its installment rows
};

// The case's installments in the database open on the connection, with what
// its receipts paid of each. Throws db::SqlError.
CaseSchedule scheduleOf(const QString& connection, qint64 caseId);

// Whether an Old Case asking `pending` can be the take-over of a case whose
// installments ask `asked`: each of its installments one of that case's,
// asking no more. Any other is a case of its own under the same number.
bool couldTakeOver(const Installments& asked, const Installments& pending);

// The installments where the two differ, in number order:
// "8 (left 2833.35, pending 9833.33)".
QStringList differences(const Installments& unpaid, const Installments& pending);

// The hire charges the case (in the database open on the connection) has
// left unbooked, in paise: where its receipts book them, its "Hire Charges"
// (a running case taken over: those it books,
// schemaupgrade::OldCaseHireChargesToBookSql) less what its 'HP Charges'
// vouchers have booked, never below 0; 0 where its opening entries booked
// them. atReceipt, when given, is set to how the case books them. Throws
// db::SqlError.
qint64 hireChargesLeftToBook(const QString& connection, qint64 caseId, bool* atReceipt = nullptr);

// Records what a running case taken over from the year before books of its
// hire charges (OldCaseHireCharges), in the database open on the connection,
// inside the caller's transaction.
void recordHireChargesToBook(const QString& connection, qint64 oldCaseId, qint64 paise);

// "Installment Receipt No. 7 of 10-04-2025": a voucher of the database open
// on the connection as the messages name it.
QString voucherName(const QString& connection, qint64 voucherId);
// The same from the voucher's type, number and date.
QString voucherName(const QString& transactionType, double vchNo, const QDate& date);

// The vouchers of the case (in the database open on the connection) that
// receive or charge its installment of that number, named (voucherName).
QStringList vouchersOnInstallment(const QString& connection, qint64 caseId, int installmentNo);

// The box of the Old Case window a refusal is about.
enum class RefusedBox { None, Installments, ActualBalance, Difference, Deposit };

// What the save of an Old Case learns of the year before: nothing when the
// Old Case takes over no running case of that year (no year before in the
// company list, no one case of that party and number there).
struct TakeOver {
    qint64 caseId = 0;           // the case of the year before
    qint64 hireChargesToBook = 0; // what that year left unbooked of its hire charges, paise
    bool atReceipt = false;      // booked by its receipts there
    // Set when the save is refused, with the box it is about and the
    // installment number (0: none) it names first.
    std::optional<QString> refusal;
    RefusedBox box = RefusedBox::None;
    int installment = 0;
};

// The running case of the year before that an Old Case of the party (this
// year's key) and number takes over, found as checkTakeOver finds it (the
// one case of that party and number not closed there), with what its
// take-over holds: its figures as that year records them, every
// installment with what that year leaves unpaid of it (a part-paid one at
// what is left, its hire-charge part taken first by the receipts, as the
// receipt engine takes it), the deposit that year's books hold for the
// case (before its refunds, which every bound counts in both years), how it
// books its hire charges and what it left unbooked of them, and the
// party's opening balance here.
struct YearBeforeCase {
    qint64 caseId = 0;
    QString calculationMethod;
    double noOfInstallments = 0, disbursment = 0, hireCharges = 0, contingencyDeposit = 0, interestRate = 0,
           irr = 0, contingencyRate = 0, agreedValue = 0, installmentFirst = 0, installmentRest = 0,
           hireChargesFirst = 0, hireChargesRest = 0;
    QDate firstDueDate, expiryDate;
    struct Installment {
        int number = 0;
        QDate date;
        qint64 amount = 0, hire = 0, contingency = 0, capital = 0, capitalBalance = 0; // as the plan asks, paise
        // What that year leaves unpaid, split: 0 when paid off.
        qint64 left = 0, hireLeft = 0, contingencyLeft = 0, capitalLeft = 0;
    };
    QList<Installment> installments; // in number order
    qint64 depositHeld = 0;          // paise, never below 0
    bool atReceipt = false;
    qint64 hireChargesToBook = 0;
    qint64 opening = 0; // the party's opening balance here, paise, debit positive
    qint64 pending() const;
};

// The deposit the books of a year hold for the case (figures::DepositHeldSql)
// in the database open on the connection, in paise, never below 0; the
// deposit it records where that year's file lacks the record of how its
// cases book their hire charges. Throws db::SqlError.
qint64 depositHeld(const QString& connection, qint64 caseId);

// What an Old Case of the party and number would take over from the year
// before; nothing when there is no such case or no year before in the
// company list. Throws (db::SqlError, ProgramError) when that year is listed
// but cannot be read.
std::optional<YearBeforeCase> yearBeforeCase(qint64 accountId, const QString& caseNo);

// The figures of an Old Case as its save would write them.
struct OldCaseFigures {
    qint64 oldCaseId = 0; // 0: a new Old Case
    qint64 accountId = 0; // the party, this year's key
    QString caseNo;
    Installments pending; // the installments still to be paid, paise
    qint64 actual = 0;     // actual balance, paise, debit positive
    qint64 difference = 0; // case difference, paise, debit positive
    qint64 deposit = 0;    // the contingency deposit it records, paise
};

// The Old Case of the party and number saved in the company open now
// (CompanyDatabase), where the year it was carried from (as the company
// list records it) has a running case of that party and number that it
// takes over. It is refused, first failure, with the step that works next:
// while that year has entries of the party since its balances were carried
// here (Change Financial Year for that year runs first); when it holds other
// installments than that year leaves unpaid (which to tick or untick, an
// installment asking another amount than that year leaves of it filled
// again by Calculate, and the voucher of this year to delete first where
// this year has received or charged one that year paid); when the deposit
// it would hold is not the one that year's books hold for the case (the
// figure to enter); when that year has closed the case it would
// take over (nothing of it is left to take over: the closing named, and
// the Old Case to delete); when its actual balance is not the party's
// opening balance here, or its difference not the actual balance less the
// installments (the figures to enter). Refused too, naming the file, when
// that year is listed but its file cannot be read: whether the Old Case
// takes over a case of it cannot be told then. Nothing when there is no
// such case, or the list is not open.
std::optional<TakeOver> checkTakeOver(const OldCaseFigures& figures);

} // namespace takenover
