#pragma once
// What the files of the books audit share: the Auditor that reads a
// company's books and holds its rules (each family of rules in a file of its
// own: BooksAudit.cpp runs them and reports, BooksAuditRead.cpp reads the
// books and holds the rules of the lines, BooksAuditBalances.cpp the sides,
// bills and totals, BooksAuditNumbers.cpp the numbering,
// BooksAuditCases.cpp the installments, cases and case vouchers,
// BooksAuditMasters.cpp the masters, yearend/BooksAuditCarried.cpp the year end
// carry and the stock), the lanes a spread audit reads over, and the
// helpers on stored values. For the audit's own files only: the one public
// header is data/BooksAudit.h.

#include "data/BooksAudit.h"

#include "data/MasterNames.h"
#include "data/NumberedTypes.h"
#include "data/SchemaUpgrade.h"
#include "data/Stock.h"
#include "platform/Amounts.h"
#include "platform/BackgroundRead.h"
#include "platform/Database.h"
#include "platform/ReadLane.h"
#include "platform/ReadTransaction.h"
#include "platform/Rounding.h"
#include "platform/RowVisit.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

namespace booksaudit::detail {

// A report's breaches of one rule stop at this many; the rest are counted.
inline constexpr int kMostPerRule = 200;

// The fixed account of the cases' contingency deposits.
inline constexpr qint64 kContingencyDeposit = 62;
// The fixed account every rebate of hire charges is debited to.
inline constexpr qint64 kRebateAccount = 42;

// The breaches of one pass run beside others, kept in their order (at most
// kMostPerRule of a rule, as none after those is listed) and added to the
// report after the passes before it, so that the report is the one the
// passes run one after another give.
struct Collected {
    QList<Breach> breaches;
    QHash<int, int> count;
};
// Where this thread's breaches go while a pass runs beside others; none:
// straight into the report.
inline thread_local Collected* t_collected = nullptr;

// Sends the breaches of this thread into one Collected while it lives.
class CollectInto {
public:
    explicit CollectInto(Collected& into) : m_outer(t_collected) { t_collected = &into; }
    ~CollectInto() { t_collected = m_outer; }
    CollectInto(const CollectInto&) = delete;
    CollectInto& operator=(const CollectInto&) = delete;

private:
    Collected* m_outer;
};

// The lanes a spread audit reads over (db::Lane).
using db::Lane;

using Column = db::Cursor::Column;
using Stored = db::Cursor::Stored;

// The text of a paise figure: "1234.10".
inline QString money(qint64 paise)
{
    const qint64 a = paise < 0 ? -paise : paise;
    return QStringLiteral("%1%2.%3")
        .arg(paise < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

inline double numberOf(const Column& c)
{
    switch (c.stored) {
    case Stored::Integer:
    case Stored::Real: return c.real;
    case Stored::Text: return QByteArray(c.text.data(), c.text.size()).toDouble();
    default: return 0;
    }
}

// A key as the engine holds it: an integer exactly (a double would merge
// the keys above 2^53); a key stored as a number with a fraction or as a
// text by the nearest whole number; 0 for Null and for a value beyond the
// integers' range.
inline qint64 idOf(const Column& c)
{
    switch (c.stored) {
    case Stored::Null: return 0;
    case Stored::Integer: return c.integer;
    case Stored::Text: {
        bool whole = false;
        const qint64 v = QByteArray(c.text.data(), c.text.size()).trimmed().toLongLong(&whole);
        if (whole)
            return v;
        break;
    }
    default: break;
    }
    const double v = numberOf(c);
    constexpr double kBeyond = 9223372036854775808.0; // 2^63
    return std::isfinite(v) && v > -kBeyond && v < kBeyond ? qint64(std::llround(v)) : 0;
}

inline QString textOf(const Column& c)
{
    return c.stored == Stored::Text ? QString::fromUtf8(c.text.data(), c.text.size()) : QString();
}

// rounding::roundHalfEven(v, 2), quicker where v times a hundred is whole
// (the many amounts stored in whole paise): the product then lies within a
// small part of a unit of that whole number, which is what it rounds to.
inline double roundedToPaise(double v)
{
    const double s = v * 100.0;
    if (std::fabs(v) < amounts::kAmountLimit && std::floor(s) == s)
        return s / 100.0;
    return rounding::roundHalfEven(v, 2);
}

// A stored amount in paise (as amounts::Paise) and whether it is one the
// books may hold: empty, or a book amount in whole paise (what
// amounts::Rounded gives back unchanged); rounded once.
struct Amount {
    qint64 paise = 0;
    bool whole = true;
};

inline Amount amountOf(const Column& c)
{
    if (c.stored == Stored::Null || (c.stored == Stored::Real && c.real == 0))
        return {};
    const double v = numberOf(c);
    if (!std::isfinite(v) || std::fabs(v) >= amounts::kAmountLimit)
        return {0, false};
    const double r = roundedToPaise(v);
    if (std::fabs(r) >= amounts::kAmountLimit)
        return {0, false};
    return {std::llround(r * 100.0), c.stored == Stored::Integer || r == v};
}

inline qint64 paiseOf(const Column& c)
{
    return amountOf(c).paise;
}

inline bool wholePaise(const Column& c)
{
    return amountOf(c).whole;
}

// Rows kept by their ids, read in the order of the ids: found by position
// where the ids run without gaps (then not kept one by one), else by
// halving.
template <typename T>
class ById {
public:
    void reserve(qsizetype n) { m_rows.reserve(size_t(n)); }
    T& append(qint64 id)
    {
        if (m_dense && !m_rows.empty() && id != m_first + qint64(m_rows.size())) {
            // A gap: the ids are kept from here on.
            m_ids.reserve(m_rows.capacity());
            for (size_t k = 0; k < m_rows.size(); ++k)
                m_ids.push_back(m_first + qint64(k));
            m_dense = false;
        }
        if (m_rows.empty())
            m_first = id;
        if (!m_dense) {
            if (!m_ids.empty() && id <= m_ids.back())
                m_sorted = false;
            m_ids.push_back(id);
        }
        m_rows.emplace_back();
        return m_rows.back();
    }
    // After the last append.
    void seal()
    {
        if (m_sorted) {
            placeIds();
            return;
        }
        std::vector<size_t> order(m_ids.size());
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = k;
        // A later row of one id replaces the earlier, as an insert would.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return m_ids[a] < m_ids[b]; });
        std::vector<qint64> ids;
        std::vector<T> rows;
        for (size_t k = 0; k < order.size(); ++k) {
            if (!ids.empty() && ids.back() == m_ids[order[k]]) {
                rows.back() = std::move(m_rows[order[k]]);
                continue;
            }
            ids.push_back(m_ids[order[k]]);
            rows.push_back(std::move(m_rows[order[k]]));
        }
        m_ids.swap(ids);
        m_rows.swap(rows);
        m_sorted = true;
        placeIds();
    }
    // Takes over the rows of parts read apart, each sealed, the ids of each
    // above those of the parts before; none is copied. This one is empty.
    void join(std::vector<ById>&& parts)
    {
        for (ById& p : parts) {
            if (p.size() == 0)
                continue;
            m_starts.push_back(m_joinedSize);
            m_lastIds.push_back(p.idAt(p.size() - 1));
            m_joinedSize += p.size();
            m_parts.push_back(std::move(p));
        }
    }
    T* find(qint64 id)
    {
        if (!m_parts.empty()) {
            const size_t s = partWith(id);
            return s < m_parts.size() ? m_parts[s].find(id) : nullptr;
        }
        const qsizetype k = indexOf(id);
        return k < 0 ? nullptr : &m_rows[size_t(k)];
    }
    const T* find(qint64 id) const { return const_cast<ById*>(this)->find(id); }
    bool contains(qint64 id) const { return indexOf(id) >= 0; }
    qsizetype indexOf(qint64 id) const
    {
        if (!m_parts.empty()) {
            const size_t s = partWith(id);
            const qsizetype k = s < m_parts.size() ? m_parts[s].indexOf(id) : -1;
            return k < 0 ? -1 : m_starts[s] + k;
        }
        if (m_rows.empty())
            return -1;
        if (!m_places.empty()) {
            const qint64 offset = id - m_ids.front();
            return offset >= 0 && offset < qint64(m_places.size()) ? m_places[size_t(offset)] : -1;
        }
        const qint64 guess = id - (m_dense ? m_first : m_ids.front());
        if (m_dense)
            return guess >= 0 && guess < qint64(m_rows.size()) ? qsizetype(guess) : -1;
        if (guess >= 0 && guess < qint64(m_ids.size()) && m_ids[size_t(guess)] == id)
            return qsizetype(guess);
        const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
        return it != m_ids.end() && *it == id ? qsizetype(it - m_ids.begin()) : -1;
    }
    qsizetype size() const { return m_parts.empty() ? qsizetype(m_rows.size()) : m_joinedSize; }
    qint64 idAt(qsizetype k) const
    {
        if (!m_parts.empty()) {
            const size_t s = partAt(k);
            return m_parts[s].idAt(k - m_starts[s]);
        }
        return m_dense ? m_first + k : m_ids[size_t(k)];
    }
    T& at(qsizetype k)
    {
        if (!m_parts.empty()) {
            const size_t s = partAt(k);
            return m_parts[s].at(k - m_starts[s]);
        }
        return m_rows[size_t(k)];
    }
    const T& at(qsizetype k) const { return const_cast<ById*>(this)->at(k); }

private:
    // Ids with gaps within a short span (the accounts' keys) are found by a
    // table of their places, kept from the seal on.
    void placeIds()
    {
        m_places.clear();
        if (m_dense || m_ids.empty() || m_ids.back() - m_ids.front() >= 8 * qint64(m_ids.size()) + 4096)
            return;
        m_places.assign(size_t(m_ids.back() - m_ids.front() + 1), -1);
        for (size_t k = 0; k < m_ids.size(); ++k)
            m_places[size_t(m_ids[k] - m_ids.front())] = qint32(k);
    }
    // The joined part that may hold the id (none: past the last).
    size_t partWith(qint64 id) const
    {
        return size_t(std::lower_bound(m_lastIds.begin(), m_lastIds.end(), id) - m_lastIds.begin());
    }
    // The joined part that holds the position.
    size_t partAt(qsizetype k) const
    {
        return size_t(std::upper_bound(m_starts.begin(), m_starts.end(), k) - m_starts.begin()) - 1;
    }

    std::vector<qint64> m_ids; // while the ids run without gaps: empty
    std::vector<T> m_rows;
    std::vector<qint32> m_places; // by id less the first, -1 for none (placeIds)
    qint64 m_first = 0;
    bool m_dense = true;
    bool m_sorted = true;
    // Joined from parts (join): their rows, each part's first position and
    // last id.
    std::vector<ById> m_parts;
    std::vector<qsizetype> m_starts;
    std::vector<qint64> m_lastIds;
    qsizetype m_joinedSize = 0;
};

// The columns of Voucher in the file, by their names folded to lower case.
// A file of an older version lacks some that later versions added (the
// repairs add them): they are read as empty, so that its books are audited
// all the same.
inline QStringList voucherColumnsOf(const QString& connection)
{
    QStringList names;
    for (const QString& n : db::columnNames(connection, QStringLiteral("Voucher")))
        names << n.toLower();
    return names;
}

// The column, or an empty value in its place where the file has none.
inline QString columnOrNull(const QStringList& have, const char* name)
{
    const QString n = QLatin1String(name);
    return have.contains(n.toLower()) ? n : QStringLiteral("NULL");
}

// A stored date text 'yyyy-MM-dd'.
inline bool dateText(QByteArrayView t)
{
    if (t.size() != 10 || t[4] != '-' || t[7] != '-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (t[i] < '0' || t[i] > '9')
            return false;
    const int year = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
    const int month = (t[5] - '0') * 10 + (t[6] - '0');
    const int day = (t[8] - '0') * 10 + (t[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= QDate(year, month, 1).daysInMonth();
}

class Auditor {
public:
    explicit Auditor(const QString& connection) : c(connection) {}

    // Rules 1 to 6, over as many threads (see audit).
    Report run(int threads = 1);
    Report carried(const QString& nextYear);
    Report listed(const QString& companyList, qint64 companyId);

private:
    // Rule 7 across the year end: the result, the stock, the items and the
    // running cases taken over (the accounts' balances read).
    void carriedResultAndStock(const QString& nextYear);
    void carriedItems(const QString& nextYear);
    void carriedCases(const QString& nextYear);
    // A case of this year and its Old Case of the next year: its deposit
    // refunded, its hire charges rebated, an installment charged, beyond the
    // case over both years.
    void carriedCaseVouchers(const QString& nextYear, qint64 caseId, qint64 oldCaseId);
    // An Old Case of the next year running on after this year closed the
    // case it takes over (its party by its key here).
    void carriedClosedCase(const QString& nextYear, qint64 oldCaseId, qint64 accountId, const QString& caseNo);
    struct Account {
        QByteArray name;
        qint64 group = 0;
        qint64 opening = 0; // paise, debit positive
        qint64 balance = 0; // opening plus lines, paise
    };
    struct Group {
        qint64 parent = 0;
        bool primary = false;
        QString name;
    };
    // The kinds of voucher the rules tell apart.
    enum class Kind : quint8 { Other, NewCase, OldCase, Refund, CloseCase, InstallmentReceipt, HPCharges, ExpenseVoucher };
    // Kept small: one a voucher, and the vouchers are many.
    struct Voucher {
        qint64 lineSum = 0; // its lines, debit over credit, paise
        qint64 caseId = 0;
        qint64 purchaseType = 0;
        qint64 total = 0; // TotalAmount in paise
        double vchNo = 0;
        qint32 date = 0; // its date's text in m_dates
        qint16 typeIndex = 0; // its type's text in m_types
        Kind kind = Kind::Other;
        bool noNumber = false;
    };
    struct Case {
        bool old = false;
        qint64 hirer = 0; // its party
        QString caseNo;
        qint64 hireCharges = 0;
        qint64 deposit = 0;
        qint64 caseBalance = 0;
        qint64 difference = 0; // signed: 'D' adds
        bool closed = false;
        qint64 refunded = 0;
        qint64 hireAtEntry = 0;   // credited to Hire Charges by its own row's lines
        qint64 hireAtReceipt = 0; // by its 'HP Charges' vouchers
        qint64 hpVouchers = 0;
        qint64 value = 0; // what the case makes its hirer owe: a New Case's AgreedValue, an Old Case's CaseBalance
        qint64 depositBooked = 0;   // credited to the Contingency Deposit account by its own row's lines
        qint64 depositDebited = 0;  // debited to that account by the vouchers that name it
        QList<std::pair<qint64, QByteArray>> closures;
        QByteArray lastReceipt;
        qint64 schedule = 0; // its installments' amounts
        qint64 scheduleContingency = 0; // the contingency parts of those
        qint64 loan = 0;       // a New Case's Disbursment
        qint64 advanceEmi = 0; // a New Case's AdvanceEMI
        qint64 received = 0; // what its installments have received
        qint64 installmentRows = 0;
    };
    // A voucher of a case that names the case's party: a receipt, its 'HP
    // Charges' voucher, an expense voucher (with its installment, its date
    // and whether it raises a penal charge).
    struct PartyOfCase {
        qint64 voucher = 0, caseId = 0, account = 0, installment = 0;
        Kind kind = Kind::Other;
        qint32 date = -1; // its date's text in m_dates (of the Auditor that read it)
        bool penal = false;
    };
    // What a voucher tells of its case, kept in the vouchers' order until the
    // cases are made of it (foldCaseFacts): a case's hirer, a receipt's date
    // (in the dates of the Auditor that read it), an 'HP Charges' voucher.
    struct CaseFact {
        qint64 caseId = 0;
        qint64 hirer = 0;
        qint32 date = 0;
        Kind kind = Kind::Other;
    };
    // A voucher that names a case and posts to its hirer (a receipt, its 'HP
    // Charges' voucher, an expense voucher, a refund, a closing), with what
    // it should post there and what its lines post.
    struct CaseVoucher {
        qint64 id = 0, caseId = 0;
        qint64 account = 0; // AccountID
        qint64 hirer = 0;   // its case's, where ofCase
        qint64 total = 0;
        qint64 partyNet = 0; // what it should post to the hirer, debit positive (a receipt's rows aside)
        qint64 rebate = 0;   // of its case's hire charges
        qint64 receipt = 0;  // an 'HP Charges' voucher's receipt
        qint64 posted = 0;   // its lines on the hirer's account, debit positive
        qint64 depositRefund = 0; // what it refunds of its case's deposit
        qint64 depositNet = 0;    // its lines on the Contingency Deposit account, debit positive
        qint64 rebateNet = 0;     // its lines on the Rebate account, debit positive
        qint32 date = 0;     // its date's text in m_dates
        qint16 typeIndex = 0;
        Kind kind = Kind::Other;
        bool ofCase = false; // its case is a New or Old Case voucher
        bool lined = false;  // it has lines
    };
    // A line of a voucher of the double-entry kinds: its voucher, and its
    // account times four plus its side (1 debit, 2 credit).
    struct SideLine {
        qint64 voucher = 0;
        qint64 accountSide = 0;
        bool operator<(const SideLine& o) const
        {
            return voucher != o.voucher ? voucher < o.voucher : accountSide < o.accountSide;
        }
    };
    // A receipt's row of an installment.
    struct ReceiptRow {
        qint64 voucher, caseId, installment, account;
        qint64 number; // InstallmentNo as stored, in hundredths
        bool numbered;
        qint32 date; // InstallmentDate's text in m_dates, -1 when empty
        qint64 outstanding, taken, balance; // InstallmentAmt, ReceiptAmt, BalanceAmt
    };
    // An installment the receipts and the expense vouchers name, with what
    // the receipts took of it and its own figures once read.
    struct Named {
        qint64 id = 0;
        qint64 taken = 0, hireTaken = 0;
        bool exists = false;
        qint64 caseId = 0, amount = 0, number = 0;
        bool numbered = false;
        QByteArray date; // InstallmentDate's text, empty when none
    };
    Named* namedOf(qint64 id);
    struct Installment {
        qint64 caseId = 0;
        qint64 amount = 0, hire = 0, received = 0, capitalPart = 0, hirePart = 0;
        qint64 taken = 0, hireTaken = 0;
    };

    // The vouchers whose keys lie from first to last, read by one lane.
    struct KeyRange {
        qint64 first = 0, last = 0;
        qsizetype expected = 0; // vouchers, about
    };

    // The columns of a case's row, a refund's or a closing's that the rules
    // of the cases read (readCaseVoucherRows), kept until the vouchers they
    // are of are read (applyCaseVouchers).
    struct CaseVoucherRow {
        qint64 id = 0;
        QString caseNo;
        qint64 hireCharges = 0, deposit = 0, caseBalance = 0, agreedValue = 0;
        qint64 loan = 0, advanceEmi = 0; // Disbursment, AdvanceEMI
        qint64 difference = 0; // signed: 'D' adds
        qint64 salesman = 0;   // ON1
        qint64 issuable = 0, receivable = 0; // FormIssuableAmount, FormReceivableAmount
        bool closed = false;
        bool contingency = false, rebate = false; // ProcessName
        bool refundTicked = false, rebateTicked = false; // ItemName, UnitName
    };

    void add(Rule rule, const QString& text, qint64 voucher = 0, qint64 caseId = 0, qint64 installment = 0,
        qint64 account = 0);
    void addAll(const Collected& collected);
    // The lanes of an audit spread over threads, and the moment of the
    // calling thread's connection that they share.
    struct Spread {
        std::optional<db::ReadTransaction> moment;
        std::vector<std::unique_ptr<Lane>> lanes;
    };
    bool openLanes(int threads, Spread& spread);
    void spreadPasses(Spread& spread);
    // The works over the lanes and this thread, each begun in its turn by
    // the next thread free; returns once every work begun has ended, and
    // throws the first failure (no work begins after it).
    static void overLanes(Spread& spread, const std::vector<std::function<void()>>& works);
    void takeVouchers(Auditor& part);
    std::vector<KeyRange> keyRanges(const QString& table, const QString& key, int parts, bool counted) const;
    void bounds();
    void readGroups();
    void readAccounts();
    // Without a range: every voucher, then the case vouchers' own columns.
    void readVouchers(const KeyRange* range = nullptr);
    void readCaseVouchers();
    void readCaseVoucherRows();
    void applyCaseVouchers();
    CaseVoucher* caseVoucher(qint64 id);
    // The kinds of voucher that name a case and post to its hirer.
    static bool postsToHirer(Kind kind);
    void foldCaseFacts(const std::vector<CaseFact>& facts, const QList<QByteArray>& dates);
    // What a part of the lines (those of its row ids; none: every line)
    // adds up, joined after the parts before it (joinLines).
    struct LineSums {
        const KeyRange* range = nullptr;
        std::vector<qint64> balances; // by the accounts' places
        qint64 debits = 0, credits = 0;
        QHash<qint64, qint64> strays; // the lines of vouchers that do not exist
        std::vector<SideLine> sideLines;
    };
    // Every line, then the vouchers' balances.
    void readLines();
    void readLines(LineSums& sums);
    void joinLines(LineSums& sums);
    void lineBalances();
    void numbers();
    // The installments pass: the receipt rows read first, then the
    // installments (in ranges of their keys, over the lanes, where spread),
    // then the rules that need both.
    void installments();
    void receiptRows();
    void readInstallments(const KeyRange* range);
    void installmentRules();
    void receiptRowRules();
    void receiptTotals();
    void partyRules();
    // A case's hirer, where the case is one.
    std::optional<qint64> hirerOf(qint64 caseId) const;
    void bills();
    void accountSides();
    void cases();
    // The hire-charges basis each case recorded (once).
    void readBasis();
    // What a running case taken over books at its receipts of its hire
    // charges: what the year before left unbooked, where its save recorded
    // it (OldCaseHireCharges), else what its balance is short of its
    // installments by (a credit difference beyond a paisa an installment,
    // up to its hire charges).
    qint64 oldCaseHireChargesToBook(qint64 caseId, qint64 difference, qint64 hireCharges, qint64 installments) const;
    // Reads them (with the basis).
    void readOldCaseHireCharges();
    void sideRows();
    void caseVoucherRules();
    void listedCaseVouchers();
    void masters();
    void masterNames();
    void caseArticles();
    // The papers a case names, in each of these tables.
    static constexpr const char* kPaperTables[] = {"PaperHirer", "PaperG1", "PaperG2"};
    void casePapers(const char* table);
    void totals();
    bool inBooks(QByteArrayView date) const;
    // inBooks, remembering the last date asked (a voucher's lines share one).
    bool inBooksCached(QByteArrayView date);
    int typeIndex(QByteArrayView type);
    qint32 dateIndex(QByteArrayView date);
    const QByteArray& dateOf(const Voucher& v) const { return m_dates[v.date]; }
    bool reachesPrimary(qint64 group) const;
    bool underGroup(qint64 group, qint64 top) const;
    void namedAccount(const char* where, qint64 row, qint64 id, const Column& name, qint64 voucher = 0);

    QString c;
    Report r;
    QHash<int, int> m_count;
    QByteArray m_from, m_to;
    QHash<qint64, Group> m_groups;
    ById<Account> m_accounts;
    ById<Voucher> m_vouchers;
    // The voucher types met, each text once: the vouchers share it.
    QList<QByteArray> m_typeBytes;
    QList<QString> m_types;
    QList<Kind> m_kinds;
    // Whether the type's vouchers never debit and credit one account.
    QList<bool> m_doubleEntry;
    int m_lastType = -1;
    // The date texts met, each once: the vouchers share them.
    QList<QByteArray> m_dates;
    QHash<QByteArray, qint32> m_dateIndex;
    qint32 m_lastDateSlot = 0;
    QByteArray m_lastDate;
    bool m_lastDateIn = false;
    bool m_lastDateKnown = false;
    QHash<qint64, Case> m_cases;
    std::vector<PartyOfCase> m_parties;
    std::vector<CaseFact> m_caseFacts;
    std::vector<CaseVoucher> m_caseVouchers; // by their keys
    std::vector<CaseVoucherRow> m_caseVoucherRows;
    // Gathered in runs (one a part of the lines), each sorted.
    std::vector<std::vector<SideLine>> m_sideRuns;
    QHash<qint64, qint64> m_strays;
    std::vector<ReceiptRow> m_receiptRows;
    std::vector<qint64> m_receiptRowsTaken; // what each voucher's receipt rows take, by its place
    std::vector<Named> m_named;             // in the order of their keys
    // What each receipt's rows take, and of that the hire charges.
    QHash<qint64, std::pair<qint64, qint64>> m_receiptRowsOf;
    // The hire-charges basis each case recorded.
    QHash<qint64, QString> m_basis;
    bool m_basisRead = false;
    // What each running case taken over from the year before books, paise.
    QHash<qint64, qint64> m_oldCaseToBook;
    qint64 m_debits = 0, m_credits = 0;
};

} // namespace booksaudit::detail
