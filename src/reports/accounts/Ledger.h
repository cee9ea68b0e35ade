#pragma once
// The ledger of one account between two dates: the postings of the period
// read by one statement, and the lines a ledger window shows built from them
// with the running balance, the totals and the closing text.
//
// The ledger windows differ only in a few rules, which LedgerOptions names:
// - the opening balance as the first line ("Opening Balance") or in a box of
//   its own above the list;
// - a posting's amount rounded half to even before it is formatted, or
//   formatted alone (halves away from zero); the opening line always rounds;
// - the format of the amounts, "#,##0.00" or "0.00";
// - what the narration column reads (cheque details, by voucher type, bill
//   number with or without the number of a 'Sale').
//
// The running totals are numbers: each posting adds the amount as its cell
// shows it. A Null amount leaves its cell empty and makes the balance and the
// totals after it Null (empty cells); an opening balance that could not be
// read (empty figure) counts as 0.

#include "data/Figure.h"
#include "reports/accounts/DayBookLines.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Cursor;
class Lane;
}

namespace ledger {

enum class NarrationRule {
    ChequeDetails,     // "Chq No. ... Dated: ... Bank: ..." from the bill number, else the narration
    ByVoucherType,     // purchase bill, sale bill, cash cheque, other bill, narration
    BillNumberAndSale, // "Bill No. ... Dated: ...", a 'Sale''s "Bill No. " VchNo, the narration
    BillNumber,        // "Bill No. ... Dated: ...", the narration
};

// One Tran row of the account with what the ledger shows of its voucher.
struct LedgerPosting {
    QDate date;
    QString dateText; // "dd-MM-yyyy"
    QString tranType;
    qint64 voucherId = 0;
    QString dc;
    Figure amount;
    // The first line of the same voucher, in stored order, of another account
    // on the other side; empty when there is none.
    QString contra;
    // The voucher row; hasVoucher is false when it is missing.
    bool hasVoucher = false;
    QString transactionType;
    QString vchNo;
    QDate voucherDate;
    QString longNarration;
    QString purchaseBillNo;
    QString purchaseBillDate;
    QString descriptionOfItems;
    QString chequeNo;
    QString chequeDate;
    QString bankName;
    // The receipt number and the four charges of an expense voucher (Null
    // values stay Null).
    QString grrrNo;
    Figure penalCharges = Figure::null();
    Figure bounceCharges = Figure::null();
    Figure collectionCharges = Figure::null();
    Figure biaInterest = Figure::null();
    // Set by a reader that keeps only the narration cells of the vouchers
    // (the voucher's columns above are then empty): the rule and the cell.
    std::optional<NarrationRule> narrationRule;
    QString narration;
    // Or, while the reader lives, the store of texts the reader enters them
    // in (PostingReader::texts) and the places there (-1 empty) of the
    // narration cell and of the contra; narration and contra are then not
    // read. The postings of the list read carry both as texts.
    const accountreports::LineTexts* texts = nullptr;
    qint32 narrationAt = -1;
    qint32 contraAt = -1;
    // With texts, the places there of the date and type cells too (-1
    // empty), where the reader has them entered; kNotEntered where not
    // (dateText and tranType are read then). dateText and tranType are set
    // either way.
    static constexpr qint32 kNotEntered = -2;
    // narrationAt of a line read before its voucher (PostingReader::readAhead
    // with work meanwhile): the cell comes later (narrationCell); hasVoucher is
    // false meanwhile.
    static constexpr qint32 kNarrationLater = -3;
    qint32 dateAt = kNotEntered;
    qint32 typeAt = kNotEntered;
};

// The account's postings dated from..to (both included), by date, voucher id
// and side ('C' before 'D'). One statement. Throws db::SqlError.
QList<LedgerPosting> ReadLedgerPostings(qint64 accountId, const QDate& from, const QDate& to);

// The same read for account after account: the statements are prepared
// once, and the texts that repeat (types, sides, account names, narrations)
// are shared by the postings rather than copied for each.
//
// The contra of each line is found apart from the postings: the lines of the
// vouchers concerned, in voucher and stored order, and the first other-side
// line of another account picked from them. For one account those are the
// lines of its vouchers; with AllVouchers (the ledgers of many accounts)
// every line of the company is read once, on the first read, and so is what
// the ledgers show of every voucher. Given a narration rule, a reader keeps
// of each voucher only its narration cell under that rule (a year's vouchers
// are a third of a million; a busy account's lines a hundred thousand), which
// its postings carry in place of the voucher's columns.
//
// The lines come one of two ways, with the same result. Through the indexes:
// the account's lines by the account index (in its order: Date, VoucherID,
// DC, TranType, Amount, rowid), the lines of their vouchers by the voucher
// index. Or by one pass over every line of the company in stored order,
// reading only the columns the ledger takes, the contras found and the lines
// put in that same order in memory: the way of the ledgers of many accounts,
// which then take their lines from that one pass, and of an account with a
// large share of the books.
class PostingReader {
public:
    // None: the postings carry no contra (for a statement that shows none);
    // through the indexes no line of the account's vouchers is then read.
    enum class Contras { AccountVouchers, AllVouchers, None };
    // ByLineCount takes the stored-order pass for many accounts, and for one
    // account when its lines in the period are a large share of the books.
    enum class Road { ByLineCount, Indexes, StoredOrder };
    explicit PostingReader(Contras contras = Contras::AccountVouchers,
        std::optional<NarrationRule> narrationOnly = std::nullopt, Road road = Road::ByLineCount);
    ~PostingReader();
    QList<LedgerPosting> read(qint64 accountId, const QDate& from, const QDate& to);
    // The same postings handed over one by one (the posting is reused).
    void read(qint64 accountId, const QDate& from, const QDate& to,
        const std::function<void(const LedgerPosting&)>& each);

    // A reader of every voucher (AllVouchers) that reads in stored order
    // reads every line and voucher of the period at once, and enters the
    // texts the ledgers of the period show (dates, types, contras) in its
    // store: its reads of that period then read nothing from the books, and
    // the ledgers of several accounts may be built from it on several threads
    // at once. False, and nothing read, for a reader of another road.
    // Throws db::SqlError.
    //
    // Given meanwhile, it runs once the lines are read and entered (on
    // another thread, while this one reads the vouchers, where the reader
    // keeps one narration rule): the reads it makes hand the lines of a
    // voucher over with narrationAt kNarrationLater, whose cells narrationCell
    // gives once readAhead has returned. A reader of another road runs it
    // after its read, the vouchers read.
    bool readAhead(const QDate& from, const QDate& to, const std::function<void()>& meanwhile = {});
    // The narration cell of the voucher (its place in texts(); -1 empty) for
    // a line handed over with kNarrationLater.
    qint32 narrationCell(qint64 voucherId) const;
    // The lanes of the moment the reader reads in (db::openLanes), when the
    // caller has them: a pass in stored order then reads the books in key
    // ranges over them and this thread's connection at once, and the
    // vouchers on one of them meanwhile. None: all on this thread's
    // connection.
    void readOver(const std::vector<std::unique_ptr<db::Lane>>* lanes) { m_lanes = lanes; }
    // Books of fewer lines than this are read on one connection all the same.
    static constexpr qint64 kLeastSpreadLines = 100000;

    // About how many postings the last read of the account brought or is
    // bringing (its lines in the vouchers read for the contras).
    qsizetype expected(qint64 accountId) const { return m_counts.value(accountId); }
    // The store a reader for one narration rule enters the vouchers' cells
    // in, which the lines of the ledgers built from it share; null for a
    // reader of every voucher column.
    std::shared_ptr<accountreports::LineTexts> texts() const { return m_lineTexts; }

private:
    struct ContraMap;
    struct VoucherStore;
    struct StoredLines;
    struct StoredPart;
    // The lines of the rowids from first to last (every line when not given)
    // read in stored order into the part, over this thread's connection.
    void readStoredPart(StoredPart& part, const std::optional<std::pair<qint64, qint64>>& rowids) const;
    bool takesStoredOrder(qint64 accountId, const QDate& from, const QDate& to) const;
    // Every line of the books read in stored order, those of the period (of
    // the one account given alone) then put in order; beside, when given,
    // runs on this thread meanwhile (it touches none of the lines read).
    // afterOrder runs once the lines are in order, on their thread.
    void readStored(const QDate& from, const QDate& to, std::optional<qint64> only,
        const std::function<void()>& beside = {}, const std::function<void()>& afterOrder = {});
    void readStoredLines(qint64 accountId, const std::function<void(const LedgerPosting&)>& each) const;
    // The texts of the lines read in stored order entered in the reader's
    // store, where it has one.
    void enterStoredTexts();
    // The voucher's columns into the posting (at: its place in the voucher
    // store, -1 none, kVoucherLater not read yet), then the posting handed over.
    static constexpr qsizetype kVoucherLater = -2;
    void handOver(LedgerPosting& p, qsizetype at, const std::function<void(const LedgerPosting&)>& each) const;
    QString shared(const db::Cursor& q, int column);
    // The same of the column's stored text, from its bytes.
    QString shared(QByteArrayView bytes, int column);
    // A stored text (not empty) as the string held for its bytes.
    QString shared(QByteArrayView bytes);
    // The line's own columns (date, type, voucher, side, amount, contra), the
    // first six of both line statements.
    void readLineHead(const db::Cursor& q, LedgerPosting& p);
    // The narration cell under the reader's rule of the voucher whose columns
    // (those of the voucher statements) begin with VoucherID at first.
    QString readNarration(const db::Cursor& q, int first);
    // The contras of the lines read (by voucher): of every line, or of the
    // lines of the one account given alone.
    void readContras(db::Cursor& lines, std::optional<qint64> only = std::nullopt);
    // Every voucher, or those of the ids given (sorted, each once).
    void readVouchers(const std::vector<qint64>* only = nullptr);
    void readLines(const QVariantList& values, const std::function<void(const LedgerPosting&)>& each);
    Contras m_contras;
    std::optional<NarrationRule> m_narrationOnly;
    Road m_road;
    std::unique_ptr<StoredLines> m_stored;
    std::unique_ptr<db::Cursor> m_cursor;
    std::unique_ptr<db::Cursor> m_lines;
    std::unique_ptr<ContraMap> m_map;
    std::unique_ptr<VoucherStore> m_vouchers;
    // True while readAhead reads the vouchers and its work meanwhile reads
    // the lines.
    bool m_vouchersLater = false;
    const std::vector<std::unique_ptr<db::Lane>>* m_lanes = nullptr;
    std::shared_ptr<accountreports::LineTexts> m_lineTexts;
    QHash<QByteArray, QString> m_texts;
    // The last text handed over for each of the first columns of a row.
    struct LastText {
        QByteArray bytes;
        QString text;
    };
    static constexpr int kLastTexts = 8;
    LastText m_last[kLastTexts];
    QHash<qint64, qsizetype> m_counts;
};

enum class OpeningStyle {
    Line, // the first line "Opening Balance", dated the from-date
    Box,  // no line: the opening goes to the box and is preset into the totals
};

enum class PostingRounding {
    HalfEvenThenFormat, // Round(amount, 2), then the format
    FormatOnly,         // the format alone rounds (halves away from zero)
};

enum class AmountFormat {
    Grouped, // "#,##0.00"
    Plain,   // "0.00"
};

struct LedgerOptions {
    OpeningStyle opening = OpeningStyle::Line;
    PostingRounding rounding = PostingRounding::HalfEvenThenFormat;
    AmountFormat format = AmountFormat::Grouped;
    NarrationRule narration = NarrationRule::ChequeDetails;
    // The totals and the balance formatted "#,##0.00" at the end (with the
    // closing side), or left as plain numbers.
    bool formatTotals = true;
};

// The ledger window (frmLedger2), the ledger of one account (frmLedgerModify2),
// the continuous ledger, and the two first versions.
LedgerOptions LedgerWindowOptions();
LedgerOptions LedgerOfAccountOptions();
LedgerOptions ContinuousLedgerOptions();
LedgerOptions FirstLedgerWindowOptions();
LedgerOptions FirstLedgerOfAccountOptions();

// One line's texts as the list shows them, made from LedgerLines when asked.
struct LedgerLine {
    bool opening = false;
    QString date;      // "dd-MM-yyyy"
    QString type;
    QString voucherId; // empty on the opening line
    QString name;
    QString debit;
    QString credit;
    QString balance;   // with " Dr." or " Cr."
    QString narration;
    qint64 voucherKey() const { return voucherId.toLongLong(); }
};

// The lines of a ledger, held as compact records (a year's continuous ledger
// is a million lines): the date, type, name and narration texts once each,
// the amounts and the balance as numbers, the cells' texts made when they are
// asked for. Copies share the lines.
class LedgerLines {
public:
    // The columns of the ledger list.
    enum Column { Date, Type, VoucherID, Name, Debit, Credit, Balance, Narration, ColumnCount };
    // The cells of each column, in the order above.
    static const QList<accountreports::LineCell>& cells();

    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // A cell's text as the list shows it; empty outside the list.
    QString cell(qsizetype row, int column) const { return m_rows.cell(row, column); }
    // The line's texts.
    LedgerLine at(qsizetype row) const;
    LedgerLine operator[](qsizetype row) const { return at(row); }
    LedgerLine first() const { return at(0); }
    LedgerLine last() const { return at(size() - 1); }
    // The line's voucher; 0 on the opening line.
    qint64 voucherKey(qsizetype row) const;
    // A text cell (date, type, name, narration) as its place in texts(), -1
    // when empty (LineRows::textIndex).
    qint32 textIndex(qsizetype row, int column) const { return m_rows.textIndex(row, column); }
    const accountreports::LineTexts* texts() const { return m_rows.texts(); }
    // The narration cells left to come (LedgerPosting::kNarrationLater): of
    // each, of(its voucher id).
    template <class Of>
    void fillNarrations(const Of& of)
    {
        m_rows.fillNarrations(LedgerPosting::kNarrationLater, of);
    }

    using const_iterator = accountreports::MadeRowIterator<LedgerLines, LedgerLine>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    friend class LedgerBuilder;
    accountreports::LineRows m_rows;
};

struct Ledger {
    Figure opening;              // the balance before the from-date, debit positive
    QString openingText;         // Box: its absolute value as plain number text
    QString openingSide;         // Box: "Dr." above 0, else "Cr."
    LedgerLines lines;
    Figure totalDr;              // the sums of the amounts as shown, the opening included
    Figure totalCr;
    Figure balance;              // totalDr - totalCr
    QString closingSide;         // " Dr.", " Cr." or empty (Box with a zero opening and no line)
    QString totalDrText;         // as the boxes show them after the build
    QString totalCrText;
    QString balanceText;         // with the closing side
};

// The ledger of the account: GetAccountBalanceBefore (which shows its own box
// on a failure and counts as 0), then the postings. Throws db::SqlError.
Ledger BuildLedger(qint64 accountId, const QDate& from, const QDate& to, const LedgerOptions& options);
// The ledger from the opening balance and the account's postings read by the
// reader as they come; each posting is handed on to also (when set) after
// its line is made. Throws db::SqlError.
Ledger BuildLedger(const Figure& opening, PostingReader& reader, qint64 accountId, const QDate& from,
    const QDate& to, const LedgerOptions& options, const std::function<void(const LedgerPosting&)>& also = {});

// The narration cell of a posting under the rule.
QString NarrationText(const LedgerPosting& posting, NarrationRule rule);

// The party of the case with that number ('New Case' or 'Old Case', the
// first stored); nothing when no case has it. The typed text is bound as it
// is. Throws db::SqlError.
struct CaseParty {
    qint64 accountId = 0;
    QString accountName;
};
std::optional<CaseParty> FindCaseParty(const QString& caseNo);

inline const QString kInvalidCaseText = QStringLiteral("Case does not exist\rPlease Enter a Valid Case No. Again");
inline const QString kInvalidCaseTitle = QStringLiteral("Invalid Case No.");

// A number as plain text: no grouping, no trailing zeros ("1234.5", "0").
QString PlainNumber(double value);

} // namespace ledger

Q_DECLARE_TYPEINFO(ledger::LedgerPosting, Q_RELOCATABLE_TYPE);

