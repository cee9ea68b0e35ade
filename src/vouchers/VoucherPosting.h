#pragma once
// The posting of a voucher: its one `Voucher` row and its `Tran` lines, for
// every window of the system that writes vouchers.
//
// A voucher is a header (type, number, date, narration, session and any
// further columns of its type) and its lines, each debiting ('D') or
// crediting ('C') one account with a positive amount. PostVoucher writes a
// new voucher, RewriteVoucher writes a stored one again under its own
// VoucherID and DeleteVoucher removes one. Each runs in one transaction on
// the company database (BEGIN IMMEDIATE); a new VoucherID, the largest over
// all types plus 1, is taken inside it. A caller that writes side tables of
// its own opens a db::Transaction first: the posting then joins it, and
// nothing is kept unless the caller commits. Any failure throws (db::SqlError,
// InvalidLineAmount or UnbalancedVoucher) after rolling back what this call
// wrote.
//
// The line test: every debit or credit line must carry a book amount
// (platform/Amounts: finite, below 10^13) that is not negative; any other
// line refuses the whole voucher before anything is written, whatever the
// balance rule.
// Every line is rounded to whole paise (half to even) before the balance test
// and stored as rounded, so a voucher that passes is balanced as stored; a
// debit or credit line that rounds to 0.00 is not stored (it moves nothing).
// The empty test: a voucher that is nothing but its lines (no further
// columns: the vouchers of the journal, payment, receipt and contra windows)
// whose debit and credit lines all come to 0.00 in whole paise is refused as
// empty ("No Entry to Save"). A voucher that carries a record in its further
// columns (a case, a receipt, a bill) may come to 0.00: a case or bill of no
// amount is saved, with no line in the books.
// The totals test: a side whose rounded lines sum to no book amount (10^13 or
// more) is refused, naming the side and its total.
// The balance test: the rounded debit lines and the rounded credit lines are
// summed and the two sums compared in whole paise; a voucher whose sums differ
// is refused before anything is written.
// A save in a year whose next year has been carried already says so before
// it writes (yearchange::sayWhenNextYearCarried): that year's opening
// balances will need bringing up to date.
// Inside the save's transaction, whatever the balance rule: a debit or credit
// line for an account that is not in Account refuses the voucher naming the
// account (another user deleted it while the voucher was entered), and so
// does a save after which an account's balance could leave the book range
// (its opening balance with all its debits, or with all its credits, being no
// book amount, so no balance on any date is beyond it either); a line whose
// name is not its account's own name is refused (NameNotOfAccount); the whole
// save is rolled back.
// The number: every save of a new or stored voucher takes its number inside
// its transaction through the one numbering routine
// (numbering::NumberToStore: by the series of its type, under whatever
// scheme); a number that is no whole number from 0 to 999,999,999,999 is
// refused (numbering::NumberOutOfRange), a typed number another voucher of
// the series carries where the scheme forbids it too
// (numbering::DuplicateVoucherNumber).
// The date: a voucher without a date, or dated outside the company's books
// (its financial year and sessions), is refused (DateOutsideBooks).
// The sides: a voucher of the double-entry and combined kinds never has one
// account on both sides (AccountOnBothSides).

#include "data/LoadedRecord.h"
#include "platform/ProgramError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

namespace vouchers {

// The accounting session stamped on a voucher's rows.
struct VoucherSession {
    QVariant id;   // SessionID
    QVariant name; // SessionName
    // The session the user signed in to.
    static VoucherSession current();
};

struct VoucherHeader {
    QString transactionType;
    double vchNo = 0;            // 0: no number
    QDate date;
    QString longNarration;
    // Stamped on the Voucher row and on every line; none for the types that
    // carry no session (purchase and salesman bills).
    std::optional<VoucherSession> session;
    // Further columns of the type (party, case columns, ...). Each name must
    // be a column of Voucher; another name throws before anything is written.
    QList<std::pair<QString, QVariant>> columns;
    // The caller has taken the number inside the save's transaction for
    // vouchers that share one (the expense vouchers raised from one
    // receipt's grid carry that receipt's number): it is stored as given.
    bool numberTaken = false;
};

struct PostingLine {
    qint64 accountId = 0;
    QString accountName;
    QString dc;                     // "D" or "C"; any other side is stored without an amount
    double amount = 0;              // positive; stored rounded to paise
    std::optional<QString> shortNarration = QString(); // nothing: the column is not written
};

enum class BalanceRule {
    DebitsEqualCredits, // the double-entry rule
    NotChecked,         // a type whose lines the caller balances otherwise
};

// The refusal of the balance test (no row was written).
class UnbalancedVoucher : public ProgramError {
public:
    UnbalancedVoucher();
};

// The refusal of the line test (no row was written).
class InvalidLineAmount : public ProgramError {
public:
    InvalidLineAmount();
};

// The refusal of the empty test (no row was written).
class EmptyVoucher : public ProgramError {
public:
    EmptyVoucher();
};

// The refusal of the totals test (no row was written).
class TotalBeyondBooks : public ProgramError {
public:
    TotalBeyondBooks(const QString& side, double total);
};

// A line for an account that is not there (the save was rolled back).
class MissingAccount : public ProgramError {
public:
    MissingAccount(const QString& accountName, qint64 accountId);
};

// A line whose name is not its account's own name (the save was rolled
// back): the name a window stores is always the chosen account's.
class NameNotOfAccount : public ProgramError {
public:
    NameNotOfAccount(const QString& lineName, const QString& accountName);
};

// A voucher whose date is empty or outside the company's books (nothing was
// written).
class DateOutsideBooks : public ProgramError {
public:
    DateOutsideBooks(const QDate& date, const QDate& from, const QDate& to);
};

// One account on both sides of a voucher whose kind forbids it (nothing was
// written).
class AccountOnBothSides : public ProgramError {
public:
    explicit AccountOnBothSides(const QString& accountName);
};

// The kinds whose vouchers never carry one account on both sides: the
// double-entry kinds and the combined payment and receipt.
bool OneSidePerAccount(const QString& transactionType);
// Throws AccountOnBothSides when a kind of OneSidePerAccount debits and
// credits one account.
void CheckSides(const QString& transactionType, const QList<PostingLine>& lines);

// The first and last date of the company's books: its financial year and
// sessions (invalid where the file holds none).
std::pair<QDate, QDate> BooksDates();
// Throws DateOutsideBooks for an empty date or one outside BooksDates.
void RequireDateInBooks(const QDate& date);

// A save that would carry an account beyond the book range (rolled back).
class BalanceBeyondBooks : public ProgramError {
public:
    explicit BalanceBeyondBooks(const QString& accountName);
};

// The line, empty (where refused), totals and (DebitsEqualCredits) balance
// tests in that order: throws the first refusal (InvalidLineAmount,
// EmptyVoucher, TotalBeyondBooks, UnbalancedVoucher). The posting runs them;
// a window runs them before it saves to show the refusal's description.
enum class EmptyLines { Refused, Allowed };
void CheckLines(const QList<PostingLine>& lines, BalanceRule rule = BalanceRule::DebitsEqualCredits,
    EmptyLines empty = EmptyLines::Refused);

// The sum of amounts as the books hold them: each rounded to paise and added
// in whole paise, exact however many there are (1234.10 + 2345.20 is
// 3579.30). Where an amount is no book amount, or the sum runs far beyond the
// books, it is their plain sum, itself no book amount.
double BookedSum(const QList<double>& values);
// The sum of the lines of one side ("D" or "C"), each rounded to paise and
// added in whole paise (BookedSum).
double SideTotal(const QList<PostingLine>& lines, const QString& side);
// True when every debit and credit line carries a book amount that is not
// negative.
bool LineAmountsValid(const QList<PostingLine>& lines);
// True when the lines are valid (above), both sums are book amounts and they
// agree in whole paise.
bool LinesBalance(const QList<PostingLine>& lines);

// Writes a new voucher and returns its VoucherID.
qint64 PostVoucher(const VoucherHeader& header, const QList<PostingLine>& lines,
    BalanceRule rule = BalanceRule::DebitsEqualCredits);

// A new voucher as stored: its key and the number it was stored under.
struct PostedVoucher {
    qint64 voucherId = 0;
    double vchNo = 0;
};
// Writes a new voucher numbered by the VoucherNumbering column (empty: the
// column of its type's series): in one transaction the number is taken
// (numbering::TakeVoucherNumber: an automatic number used meanwhile by
// another user is replaced by the next one, a typed number the type has
// under "Manual" throws numbering::DuplicateVoucherNumber), then the voucher
// is posted under it.
PostedVoucher PostNumberedVoucher(const QString& numberingColumn, VoucherHeader header,
    const QList<PostingLine>& lines, BalanceRule rule = BalanceRule::DebitsEqualCredits);

// Writes a stored voucher again: the voucher the window loaded (its key,
// type, number and date as read), which must still be stored as it was read
// (records::RequireLoaded: otherwise records::ChangedByAnotherUser, nothing
// written). Its Voucher row is edited in place (type, number, date,
// narration and the further columns; every other column, the session among
// them, keeps its value), its Tran rows are deleted and the lines written
// anew, stamped with the stored row's session. header.session is not used.
// Returns the number stored (an emptied number takes the series' next).
double RewriteVoucher(const records::Loaded& loaded, const VoucherHeader& header, const QList<PostingLine>& lines,
    BalanceRule rule = BalanceRule::DebitsEqualCredits);

// Removes the voucher the window loaded: its Tran rows, then its Voucher row,
// once it is checked to be still stored as it was read
// (records::ChangedByAnotherUser otherwise, nothing removed).
void DeleteVoucher(const records::Loaded& loaded);

// A stored voucher as the modification windows show it.
struct StoredVoucher {
    qint64 voucherId = 0;
    QString transactionType;
    double vchNo = 0;
    QDate date;
    QString longNarration;
    QVariant sessionId;
    QVariant sessionName;
    QList<PostingLine> lines; // in the order written
    records::Loaded loaded;   // what a save or delete of it checks
};
// The voucher and its lines; nothing when there is no such voucher.
std::optional<StoredVoucher> ReadVoucher(qint64 voucherId);

// The date as stored ('yyyy-MM-dd'); Null for an invalid date.
QVariant StoredDate(const QDate& date);

} // namespace vouchers
