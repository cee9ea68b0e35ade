#pragma once
// The model of the random clerk days: what the clerk did, in whole paise,
// kept by the test itself, and what the books should hold for it. It knows
// the cases and their installments, every voucher the walk wrote with its
// lines on the accounts it follows (the two hirers, the cash, the bank, the
// hire charges and the contingency deposit), the number each voucher should
// carry under the numbering scheme in force, and for the next year what the
// year change carried into it. It never asks the program what a figure
// should be: the judge holds the books against it.

#include "cases/CaseRecord.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace randomdays {

qint64 paiseOf(double v);
double rupees(qint64 paise);
QString text(qint64 paise);

inline constexpr qint64 kCash = 1;
inline constexpr qint64 kHireIncome = 26;    // 'Hire Charges', credited as they are booked
inline constexpr qint64 kDepositAccount = 62; // 'Contingency Deposit'
inline constexpr qint64 kRebateAccount = 42;

// The accounts whose balances the model keeps.
const QList<qint64>& followedAccounts();
bool followed(qint64 account);
QString followedName(qint64 account);

struct ModelInstallment {
    qint64 id = 0; // its key in the year's books
    int no = 0;
    qint64 amount = 0; // what it asks
    qint64 hire = 0;   // the hire charges its receipts book of it (where the case books them at receipt)
};

enum class CaseKind {
    New,       // the New Case window
    Old,       // a running case taken over from books kept before (Old Case), of a number of its own
    TakenOver, // the next year's Old Case of a case the first year leaves running
};

struct ModelCase {
    qint64 id = 0;
    QString caseNo;
    qint64 party = 0;
    QDate date;
    CaseKind kind = CaseKind::New;
    bool atReceipt = false; // its receipts book its hire charges
    qint64 hire = 0;        // its plan's hire charges
    // What its receipts book of hire charges in all: the plan's (at
    // receipt), of a take-over what the year before left unbooked of them,
    // of any other 0.
    qint64 toBook = 0;
    qint64 depositHeld = 0; // what the books hold of its deposit (booked by its opening entries)
    qint64 recordedDeposit = 0; // the deposit the case records (what the clerk sees on it)
    bool closed = false;
    qint64 firstYearId = 0;  // a take-over: the case of the year before
    bool listed = false;     // a take-over the year change marked for the clerk
    qint64 openingSet = 0;   // an Old Case: the opening balance its save set on (or added to) its party (debit positive)
    bool earlierPlan = false; // a New Case whose plan is stored as earlier builds stored it (the last installment not taking up the rounding)
    QList<ModelInstallment> installments;
    cases::CaseRecord record; // as the clerk typed it: what a take-over copies
};

// A voucher the walk wrote, as the model expects the books to hold it.
struct ModelVoucher {
    QString type;
    QDate date;
    qint64 number = 0;
    bool numbered = true;     // numbered in a series of its type (not the cases' own entries)
    qint64 tradingType = 0;   // a purchase bill: its purchase type
    bool awaiting = false;    // an expense voucher of a receipt's grid, awaiting its receipt
    qint64 caseId = 0;
    QMap<qint64, qint64> lines; // followed account -> debit positive paise
    QMap<qint64, qint64> taken; // an installment receipt: installment key -> paise
    qint64 refund = 0;          // a refund or a closing: the deposit given back
    qint64 rebate = 0;          // the hire charges rebated
    qint64 chargedInstallment = 0; // an expense voucher: the installment it charges (its key)
    int chargedNo = 0;             // and that installment's number
};

// The schemes the walk changes, by numbering column.
const QStringList& numberingColumns();
// The column whose scheme numbers a type ("" for the salesman bill: always
// Automatic).
QString numberingColumnOf(const QString& type);

// A year's books as the model has them.
struct ModelYear {
    QList<ModelCase> cases;
    QMap<qint64, ModelVoucher> vouchers;
    QMap<qint64, qint64> opening;   // followed account -> opening balance, debit positive
    QMap<QString, QString> schemes; // numbering column -> scheme
    bool atReceipt = false;         // the hire-charges option of the year

    ModelYear();

    ModelCase* caseOf(qint64 id);
    const ModelCase* caseOf(qint64 id) const;
    // The case of the installment.
    const ModelCase* caseOfInstallment(qint64 installmentId) const;
    const ModelInstallment* installment(qint64 id) const;

    qint64 paid(qint64 installmentId, qint64 exceptVoucher = 0) const;
    qint64 outstanding(const ModelCase& c) const;
    bool anyReceipt(const ModelCase& c, int installmentNo) const;
    qint64 refunded(qint64 caseId, qint64 exceptVoucher = 0) const;
    qint64 rebated(qint64 caseId, qint64 exceptVoucher = 0) const;
    bool charged(qint64 caseId, int installmentNo, qint64 exceptVoucher = 0) const;
    QList<qint64> vouchersOfCase(qint64 caseId) const;
    // What the case's receipts have booked of hire charges: of each
    // installment its hire-charge part first, as it is received, within
    // what the case books in all; a take-over paid off books all it has to.
    qint64 hireBooked(const ModelCase& c) const;
    // The hire charges the case leaves unbooked of an installment (by its
    // number) and in all, booked at receipt or not.
    qint64 hireLeftOf(const ModelCase& c, int installmentNo) const;

    // The followed accounts' balances, debit positive.
    QMap<qint64, qint64> balances() const;

    // The number the scheme in force gives a voucher of the type, typed
    // (0: the box empty) on the date; modified: the stored voucher written
    // again. receipts: in the receipts' series (installment receipts and
    // the grid's expense vouchers awaiting theirs). Nothing when the save
    // must refuse it (a number the series has under "Manual" or on a
    // voucher written again, a full series).
    std::optional<qint64> expectedNumber(const QString& type, const QDate& date, qint64 typed, qint64 modified = 0,
        qint64 tradingType = 0, bool receipts = false) const;
    // The largest number of the type's own series (within the bound); -1
    // when it has none.
    qint64 largestNumber(const QString& type) const;
    // The numbering window: the column's scheme changed, its vouchers
    // renumbered by it when the clerk says Yes. purchaseTypes: the purchase
    // types in their stored order.
    void changeScheme(const QString& column, const QString& scheme, bool renumber, const QList<qint64>& purchaseTypes);
};

// What the year change carried from the first year into the next.
struct Carry {
    QMap<qint64, qint64> closing; // the first year's followed balances as last carried
    bool behind = false;          // the first year has written since
};

// The next year made from the first (its first change): the followed
// accounts open at the first year's closing balances, the hire-charges
// income (a profit and loss account) at nothing; the schemes and the option
// as the first year has them.
ModelYear nextYearOf(const ModelYear& first, Carry& carry);
// The change run again: each opening moved by what the first year's
// closing moved since it was carried.
void carryAgain(const ModelYear& first, ModelYear& next, Carry& carry);

// A take-over as the books should hold it: what the first year's case
// leaves unpaid of each installment (its number -> paise), the hire charges
// of each that its receipts book, and those it books in all.
struct TakeOverFigures {
    QMap<int, qint64> unpaid;
    QMap<int, qint64> hire;
    qint64 toBook = 0;
};
TakeOverFigures takeOverFigures(const ModelYear& first, const ModelCase& firstCase);

} // namespace randomdays
