#include "data/BooksAudit.h"

#include "data/MasterNames.h"
#include "data/SchemaUpgrade.h"
#include "data/Stock.h"
#include "platform/Amounts.h"
#include "platform/BackgroundRead.h"
#include "platform/Database.h"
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
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

namespace booksaudit {

namespace {

struct RuleInfo {
    Rule rule;
    int number;
    const char* name;
};

const RuleInfo kRules[] = {
    {Rule::LineBalance, 1, "voucher balance"},
    {Rule::LineAmount, 1, "line amount"},
    {Rule::LineAccount, 1, "line account"},
    {Rule::LineName, 1, "line name"},
    {Rule::Date, 1, "date"},
    {Rule::WholePaise, 1, "whole paise"},
    {Rule::AccountBothSides, 1, "account both sides"},
    {Rule::NumberMissing, 2, "number missing"},
    {Rule::NumberTwice, 2, "number twice"},
    {Rule::NumberNotWhole, 2, "number not whole"},
    {Rule::InstallmentOverTaken, 3, "installment over-taken"},
    {Rule::InstallmentTotals, 3, "installment totals"},
    {Rule::ReceiptRows, 3, "receipt rows"},
    {Rule::ReceiptInstallment, 3, "receipt installment"},
    {Rule::ReceiptParty, 3, "receipt party"},
    {Rule::ExpenseVoucher, 3, "expense voucher"},
    {Rule::HireChargesBooked, 4, "hire charges booked"},
    {Rule::HireChargesBasis, 4, "hire-charges basis"},
    {Rule::RefundOverDeposit, 4, "refund over deposit"},
    {Rule::Closure, 4, "closure"},
    {Rule::OldCaseBalance, 4, "old case balance"},
    {Rule::ChequeNumber, 4, "cheque number"},
    {Rule::AttachmentName, 4, "attachment name"},
    {Rule::CaseVoucherParty, 3, "case voucher party"},
    {Rule::RebateOverHireCharges, 4, "rebate over hire charges"},
    {Rule::CaseVoucherDate, 4, "case voucher date"},
    {Rule::HireChargesAtReceipt, 4, "hire charges at receipt"},
    {Rule::ListedCaseVoucher, 4, "listed case voucher"},
    {Rule::GroupTree, 5, "group tree"},
    {Rule::MasterNameTwice, 5, "master name twice"},
    {Rule::MasterNamed, 5, "master named"},
    {Rule::MasterNameForm, 5, "master name form"},
    {Rule::TrialBalance, 6, "trial balance"},
    {Rule::BalanceSheet, 6, "balance sheet"},
    {Rule::CarriedBalance, 7, "carried balance"},
    {Rule::ListedCompany, 7, "listed company"},
    {Rule::CarriedResult, 7, "carried result"},
    {Rule::CarriedStock, 7, "carried stock"},
    {Rule::CarriedItem, 7, "carried item"},
    {Rule::TakenOverHireCharges, 7, "taken-over hire charges"},
    {Rule::TakenOverInstallments, 7, "taken-over installments"},
};

const RuleInfo& infoOf(Rule rule)
{
    for (const RuleInfo& r : kRules)
        if (r.rule == rule)
            return r;
    return kRules[0];
}

// A report's breaches of one rule stop at this many; the rest are counted.
constexpr int kMostPerRule = 200;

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
thread_local Collected* t_collected = nullptr;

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

// A thread of the audit reading over a connection of its own on the file
// (db::ThreadConnection) inside one read transaction kept until it ends, so
// that all it reads is of one moment; it runs the work given to it in turn.
class Lane {
public:
    Lane(const QString& connection, const QString& path) : m_openedResult(m_opened.get_future())
    {
        m_thread = std::thread([this, connection, path] { loop(connection, path); });
    }
    ~Lane()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;
    // Waits until the connection is open and its moment taken; throws what
    // the open threw.
    void waitOpen() { m_openedResult.get(); }
    std::future<void> post(std::function<void()> work)
    {
        std::packaged_task<void()> task(std::move(work));
        std::future<void> done = task.get_future();
        {
            std::lock_guard lock(m_mutex);
            m_work.push_back(std::move(task));
        }
        m_wake.notify_one();
        return done;
    }

private:
    void loop(const QString& connection, const QString& path)
    {
        std::optional<db::ThreadConnection> own;
        std::optional<db::ReadTransaction> moment;
        try {
            own.emplace(connection, path);
            moment.emplace(connection);
            m_opened.set_value();
        } catch (...) {
            m_opened.set_exception(std::current_exception());
        }
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_work.empty(); });
                if (m_work.empty())
                    break;
                task = std::move(m_work.front());
                m_work.pop_front();
            }
            if (own && moment)
                task();
            else // the open failed: the caller knows, nothing is read
                task.reset();
        }
        moment.reset();
        own.reset();
    }

    std::thread m_thread;
    std::promise<void> m_opened;
    std::future<void> m_openedResult;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<void()>> m_work;
    bool m_stop = false;
};

using Column = db::Cursor::Column;
using Stored = db::Cursor::Stored;

// The text of a paise figure: "1234.10".
QString money(qint64 paise)
{
    const qint64 a = paise < 0 ? -paise : paise;
    return QStringLiteral("%1%2.%3")
        .arg(paise < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

double numberOf(const Column& c)
{
    switch (c.stored) {
    case Stored::Integer:
    case Stored::Real: return c.real;
    case Stored::Text: return QByteArray(c.text.data(), c.text.size()).toDouble();
    default: return 0;
    }
}

qint64 idOf(const Column& c)
{
    return c.stored == Stored::Null ? 0 : qint64(std::llround(numberOf(c)));
}

QString textOf(const Column& c)
{
    return c.stored == Stored::Text ? QString::fromUtf8(c.text.data(), c.text.size()) : QString();
}

// rounding::roundHalfEven(v, 2), quicker where v times a hundred is whole
// (the many amounts stored in whole paise): the product then lies within a
// small part of a unit of that whole number, which is what it rounds to.
double roundedToPaise(double v)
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

Amount amountOf(const Column& c)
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

qint64 paiseOf(const Column& c)
{
    return amountOf(c).paise;
}

bool wholePaise(const Column& c)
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
QStringList voucherColumnsOf(const QString& connection)
{
    QStringList names;
    for (const QString& n : db::columnNames(connection, QStringLiteral("Voucher")))
        names << n.toLower();
    return names;
}

// The column, or an empty value in its place where the file has none.
QString columnOrNull(const QStringList& have, const char* name)
{
    const QString n = QLatin1String(name);
    return have.contains(n.toLower()) ? n : QStringLiteral("NULL");
}

// A stored date text 'yyyy-MM-dd'.
bool dateText(QByteArrayView t)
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
        QList<std::pair<qint64, QByteArray>> closures;
        QByteArray lastReceipt;
        qint64 schedule = 0; // its installments' amounts
        qint64 installmentRows = 0;
    };
    // A voucher of a case that names the case's party: a receipt, its 'HP
    // Charges' voucher, an expense voucher (with its installment).
    struct PartyOfCase {
        qint64 voucher = 0, caseId = 0, account = 0, installment = 0;
        Kind kind = Kind::Other;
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
    void takeVouchers(Auditor& part);
    void bounds();
    void readGroups();
    void readAccounts();
    // Without a range: every voucher, then the case vouchers' own columns.
    void readVouchers(const KeyRange* range = nullptr);
    void readCaseVouchers();
    void foldCaseFacts(const std::vector<CaseFact>& facts, const QList<QByteArray>& dates);
    void readLines();
    void numbers();
    void installments();
    void bills();
    void accountSides();
    void cases();
    void sideRows();
    void caseVoucherRules();
    void listedCaseVouchers();
    void masters();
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
    qint64 m_debits = 0, m_credits = 0;
};

void Auditor::add(Rule rule, const QString& text, qint64 voucher, qint64 caseId, qint64 installment, qint64 account)
{
    if (Collected* into = t_collected) {
        if (++into->count[int(rule)] <= kMostPerRule)
            into->breaches.append(Breach{rule, text, voucher, caseId, installment, account});
        return;
    }
    const int n = ++m_count[int(rule)];
    if (n > kMostPerRule)
        return;
    Breach b{rule, text, voucher, caseId, installment, account};
    if (n == kMostPerRule)
        b.text += QStringLiteral(" (further breaches of this rule are not listed)");
    r.breaches.append(b);
}

void Auditor::addAll(const Collected& collected)
{
    for (const Breach& b : collected.breaches)
        add(b.rule, b.text, b.voucherId, b.caseId, b.installmentId, b.accountId);
}

bool Auditor::inBooks(QByteArrayView date) const
{
    if (!dateText(date))
        return false;
    if (!m_from.isEmpty() && date < QByteArrayView(m_from))
        return false;
    if (!m_to.isEmpty() && date > QByteArrayView(m_to))
        return false;
    return true;
}

bool Auditor::inBooksCached(QByteArrayView date)
{
    if (!m_lastDateKnown || date != QByteArrayView(m_lastDate)) {
        m_lastDate = date.toByteArray();
        m_lastDateIn = inBooks(date);
        m_lastDateKnown = true;
    }
    return m_lastDateIn;
}

int Auditor::typeIndex(QByteArrayView type)
{
    if (m_lastType >= 0 && QByteArrayView(m_typeBytes[m_lastType]) == type)
        return m_lastType;
    for (int k = 0; k < m_typeBytes.size(); ++k)
        if (QByteArrayView(m_typeBytes[k]) == type)
            return m_lastType = k;
    const QString text = QString::fromUtf8(type.data(), type.size());
    Kind kind = Kind::Other;
    if (text == QLatin1String("New Case"))
        kind = Kind::NewCase;
    else if (text == QLatin1String("Old Case"))
        kind = Kind::OldCase;
    else if (text == QLatin1String("Refund"))
        kind = Kind::Refund;
    else if (text == QLatin1String("Close Case"))
        kind = Kind::CloseCase;
    else if (text == QLatin1String("Installment Receipt"))
        kind = Kind::InstallmentReceipt;
    else if (text == QLatin1String("HP Charges"))
        kind = Kind::HPCharges;
    else if (text == QLatin1String("Expense Voucher"))
        kind = Kind::ExpenseVoucher;
    m_typeBytes.append(type.toByteArray());
    m_types.append(text);
    m_kinds.append(kind);
    return m_lastType = int(m_types.size() - 1);
}

void Auditor::bounds()
{
    // The company's books: its financial year, and the sessions it holds
    // (a file without a year row is bounded by its sessions alone).
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT MIN(s), MAX(e) FROM (SELECT substr(StartDate, 1, 10) AS s, "
                                             "substr(EndDate, 1, 10) AS e FROM FinancialYear UNION ALL "
                                             "SELECT substr(StartDate, 1, 10), substr(EndDate, 1, 10) FROM Session)"));
    if (q.next()) {
        m_from = q.value(0).toString().toLatin1();
        m_to = q.value(1).toString().toLatin1();
    }
}

void Auditor::readGroups()
{
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT AccountsGroupID, UnderGroupID, PrimaryGroup, AccountsGroupName "
                                             "FROM AccountsGroup"));
    while (q.next())
        m_groups.insert(q.value(0).toLongLong(),
            {q.value(1).toLongLong(), q.value(2).toString() == QLatin1String("Y"), q.value(3).toString()});
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        if (!reachesPrimary(it.key()))
            add(Rule::GroupTree,
                QStringLiteral("group %1 \"%2\" does not reach a primary group").arg(it.key()).arg(it->name));
}

bool Auditor::reachesPrimary(qint64 group) const
{
    QSet<qint64> seen;
    for (qint64 g = group;;) {
        const auto it = m_groups.constFind(g);
        if (it == m_groups.cend() || seen.contains(g))
            return false;
        seen.insert(g);
        if (it->primary && it->parent == 0)
            return true;
        g = it->parent;
    }
}

bool Auditor::underGroup(qint64 group, qint64 top) const
{
    QSet<qint64> seen;
    for (qint64 g = group; g != 0 && !seen.contains(g);) {
        if (g == top)
            return true;
        seen.insert(g);
        const auto it = m_groups.constFind(g);
        if (it == m_groups.cend())
            return false;
        g = it->parent;
    }
    return false;
}

void Auditor::readAccounts()
{
    db::Cursor q(c, QStringLiteral("SELECT AccountID, AccountName, AccountsGroupID, OpBal, DC FROM Account "
                                   "ORDER BY AccountID"));
    Column col[5];
    while (q.next()) {
        q.readRow(col, 5);
        const qint64 id = idOf(col[0]);
        Account& a = m_accounts.append(id);
        a.name = QByteArray(col[1].text.data(), col[1].text.size());
        a.group = idOf(col[2]);
        const qint64 op = paiseOf(col[3]);
        a.opening = col[4].text == QByteArrayView("C") ? -op : op;
        if (!wholePaise(col[3]))
            add(Rule::WholePaise, QStringLiteral("account %1 opening balance %2").arg(id).arg(numberOf(col[3]), 0, 'g', 17),
                0, 0, 0, id);
        if (op != 0 && col[4].text != QByteArrayView("C") && col[4].text != QByteArrayView("D"))
            add(Rule::LineAmount, QStringLiteral("account %1 opening balance %2 has no side").arg(id).arg(money(op)), 0,
                0, 0, id);
        if (!m_groups.contains(a.group))
            add(Rule::GroupTree, QStringLiteral("account %1 names group %2, which does not exist").arg(id).arg(a.group),
                0, 0, 0, id);
        a.balance = a.opening;
    }
    m_accounts.seal();
}

// The money columns of a voucher row, by position after the first fields.
const char* const kVoucherMoney[] = {"CostOfVehicle", "InitialHire", "Disbursment", "HireCharges", "FileCharges",
    "FOS", "InsurancePrepaid", "ContingencyDeposit", "AgreedValue", "InstallmentFirst", "InstallmentRest",
    "HireChargesFirst", "HireChargesRest", "FOSFirst", "FOSRest", "AdvanceReceipt", "ActualBalance", "CaseBalance",
    "DifferenceAmt", "TotalAmount", "ItemsAmount", "BillSundryAmount", "PenalCharges", "BounceCharges",
    "CollectionCharges", "BIAInterest", "FormIssuableAmount", "FormReceivableAmount"};
constexpr int kMoneyCount = int(sizeof(kVoucherMoney) / sizeof(kVoucherMoney[0]));
constexpr int kTotalAmount = 19; // TotalAmount's place among them

void Auditor::namedAccount(const char* where, qint64 row, qint64 id, const Column& name, qint64 voucher)
{
    const Account* it = m_accounts.find(id);
    if (!it) {
        add(Rule::MasterNamed, QStringLiteral("%1 %2 names account %3, which does not exist").arg(QLatin1String(where))
                .arg(row).arg(id), voucher, 0, 0, id);
        return;
    }
    if (name.stored != Stored::Text || name.text != QByteArrayView(it->name))
        add(Rule::MasterNamed, QStringLiteral("%1 %2 names account %3 \"%4\", whose name is \"%5\"")
                .arg(QLatin1String(where)).arg(row).arg(id).arg(textOf(name), QString::fromUtf8(it->name)),
            voucher, 0, 0, id);
}

qint32 Auditor::dateIndex(QByteArrayView date)
{
    // Vouchers in a row mostly share a date.
    if (!m_dates.isEmpty() && QByteArrayView(m_dates[m_lastDateSlot]) == date)
        return m_lastDateSlot;
    const QByteArray text = date.toByteArray();
    const auto it = m_dateIndex.constFind(text);
    if (it != m_dateIndex.cend())
        return m_lastDateSlot = *it;
    m_dates.append(text);
    m_dateIndex.insert(text, qint32(m_dates.size() - 1));
    return m_lastDateSlot = qint32(m_dates.size() - 1);
}

void Auditor::readVouchers(const KeyRange* range)
{
    // Every voucher: the columns every rule reads, and its money columns for
    // whole paise. (The columns only the case vouchers fill are read for
    // those alone, below: they lie at the far end of a long row.)
    {
        QString columns = QStringLiteral("VoucherID, TransactionType, VchNo, Date, CaseID, AccountID, AccountName, "
                                         "AccountID1, AccountName1, PurchaseTypeID, InstallmentID");
        constexpr int kFirst = 11;
        const QStringList have = voucherColumnsOf(c);
        for (const char* m : kVoucherMoney)
            columns += QStringLiteral(", ") + columnOrNull(have, m);
        if (range) {
            m_vouchers.reserve(range->expected);
        } else {
            QSqlQuery n = db::exec(c, QStringLiteral("SELECT COUNT(*) FROM Voucher"));
            if (n.next())
                m_vouchers.reserve(n.value(0).toLongLong());
        }
        const QString from = range ? QStringLiteral("Voucher WHERE VoucherID BETWEEN ? AND ?") : QStringLiteral("Voucher");
        const QVariantList values = range ? QVariantList{range->first, range->last} : QVariantList{};
        db::visitRows(c, columns, from, [&](const Column* col) {
            const qint64 id = idOf(col[0]);
            Voucher& v = m_vouchers.append(id);
            v.typeIndex = qint16(typeIndex(col[1].text));
            v.kind = m_kinds[v.typeIndex];
            v.vchNo = numberOf(col[2]);
            v.noNumber =
                col[2].stored == Stored::Null || (col[2].stored == Stored::Text && col[2].text.trimmed().isEmpty());
            v.date = dateIndex(col[3].text);
            v.caseId = idOf(col[4]);
            v.purchaseType = idOf(col[9]);
            v.total = paiseOf(col[kFirst + kTotalAmount]);
            if (!inBooksCached(col[3].text))
                add(Rule::Date, QStringLiteral("voucher %1 (%2) is dated \"%3\", outside the books %4 to %5")
                        .arg(id).arg(m_types[v.typeIndex], QString::fromLatin1(dateOf(v)), QString::fromLatin1(m_from),
                            QString::fromLatin1(m_to)), id);
            for (int k = 0; k < kMoneyCount; ++k)
                if (!wholePaise(col[kFirst + k]))
                    add(Rule::WholePaise, QStringLiteral("voucher %1 (%2) %3 %4").arg(id).arg(m_types[v.typeIndex])
                            .arg(QLatin1String(kVoucherMoney[k])).arg(numberOf(col[kFirst + k]), 0, 'g', 17), id);
            if (idOf(col[5]) > 0)
                namedAccount("voucher", id, idOf(col[5]), col[6], id);
            if (idOf(col[7]) > 0)
                namedAccount("voucher", id, idOf(col[7]), col[8], id);
            if (v.kind == Kind::NewCase || v.kind == Kind::OldCase) {
                m_caseFacts.push_back({id, idOf(col[5]), 0, v.kind});
                return;
            }
            if (v.kind == Kind::InstallmentReceipt || v.kind == Kind::HPCharges || v.kind == Kind::ExpenseVoucher)
                m_parties.push_back({id, v.caseId, idOf(col[5]), idOf(col[10]), v.kind});
            if (v.caseId == 0)
                return;
            if (v.kind == Kind::InstallmentReceipt || v.kind == Kind::HPCharges)
                m_caseFacts.push_back({v.caseId, 0, v.date, v.kind});
        }, values);
        m_vouchers.seal();
    }
    if (range)
        return;
    foldCaseFacts(m_caseFacts, m_dates);
    m_caseFacts = {};
    readCaseVouchers();
}

void Auditor::foldCaseFacts(const std::vector<CaseFact>& facts, const QList<QByteArray>& dates)
{
    for (const CaseFact& f : facts) {
        Case& k = m_cases[f.caseId];
        if (f.kind == Kind::InstallmentReceipt) {
            if (dates[f.date] > k.lastReceipt)
                k.lastReceipt = dates[f.date];
        } else if (f.kind == Kind::HPCharges)
            ++k.hpVouchers;
        else
            k.hirer = f.hirer;
    }
}

void Auditor::readCaseVouchers()
{
    // The cases, refunds and closures.
    const QStringList have = voucherColumnsOf(c);
    QStringList columns;
    for (const char* name : {"VoucherID", "CaseNo", "HireCharges", "ContingencyDeposit", "CaseBalance", "DifferenceAmt",
             "DifferenceDC", "Closed", "ON1", "ProcessName", "ItemName", "FormIssuableAmount"})
        columns << columnOrNull(have, name);
    db::Cursor q(c, QStringLiteral("SELECT %1 FROM Voucher WHERE TransactionType IN ('New Case', 'Old Case', 'Refund', "
                                   "'Close Case') ORDER BY VoucherID")
                        .arg(columns.join(QStringLiteral(", "))));
    Column col[12];
    while (q.next()) {
        q.readRow(col, 12);
        const qint64 id = idOf(col[0]);
        const Voucher* v = m_vouchers.find(id);
        if (!v)
            continue;
        if (v->kind == Kind::NewCase || v->kind == Kind::OldCase) {
            Case& k = m_cases[id];
            k.old = v->kind == Kind::OldCase;
            k.caseNo = textOf(col[1]);
            k.hireCharges = paiseOf(col[2]);
            k.deposit = paiseOf(col[3]);
            k.caseBalance = paiseOf(col[4]);
            const qint64 d = paiseOf(col[5]);
            k.difference = col[6].text == QByteArrayView("D") ? d : col[6].text == QByteArrayView("C") ? -d : 0;
            k.closed = col[7].text == QByteArrayView("Y");
            if (idOf(col[8]) > 0 && !m_accounts.contains(idOf(col[8])))
                add(Rule::MasterNamed, QStringLiteral("case %1 names salesman %2, who does not exist")
                        .arg(id).arg(idOf(col[8])), id, id);
        } else if (v->caseId != 0) {
            Case& k = m_cases[v->caseId];
            if (v->kind == Kind::Refund) {
                if (col[9].text == QByteArrayView("Contingency"))
                    k.refunded += v->total;
            } else {
                if (col[10].text == QByteArrayView("Y"))
                    k.refunded += paiseOf(col[11]);
                k.closures.append({id, dateOf(*v)});
            }
        }
    }
}

void Auditor::readLines()
{
    // The sums of the lines whose voucher does not exist (the others are kept
    // on their vouchers).
    QHash<qint64, qint64> strays;
    qint64 row = 0;
    // A voucher's lines mostly lie together, and so do an account's.
    qint64 lastVid = -1;
    Voucher* v = nullptr;
    qint64 lastAccount = -1;
    Account* a = nullptr;
    db::visitRows(c, QStringLiteral("VoucherID, AccountID, DC, Amount, Date, AccountName"), QStringLiteral("Tran"),
        [&](const Column* col) {
        ++row;
        const qint64 vid = idOf(col[0]);
        const qint64 account = idOf(col[1]);
        const Amount amount = amountOf(col[3]);
        const qint64 p = amount.paise;
        const bool debit = col[2].text == QByteArrayView("D");
        const bool credit = col[2].text == QByteArrayView("C");
        if (vid != lastVid) {
            lastVid = vid;
            v = m_vouchers.find(vid);
        }
        if (!v)
            add(Rule::LineAccount, QStringLiteral("line %1 is of voucher %2, which does not exist").arg(row).arg(vid),
                vid, 0, 0, account);
        if ((!debit && !credit) || p <= 0)
            add(Rule::LineAmount, QStringLiteral("voucher %1: line %2 of account %3 has amount %4 side \"%5\"")
                    .arg(vid).arg(row).arg(account).arg(numberOf(col[3]), 0, 'g', 17).arg(textOf(col[2])),
                vid, 0, 0, account);
        if (!amount.whole)
            add(Rule::WholePaise, QStringLiteral("voucher %1: line %2 of account %3 amount %4").arg(vid).arg(row)
                    .arg(account).arg(numberOf(col[3]), 0, 'g', 17), vid, 0, 0, account);
        if (account != lastAccount) {
            lastAccount = account;
            a = m_accounts.find(account);
        }
        if (!a)
            add(Rule::LineAccount, QStringLiteral("voucher %1: line %2 names account %3, which does not exist")
                    .arg(vid).arg(row).arg(account), vid, 0, 0, account);
        else if (col[5].stored != Stored::Text || col[5].text != QByteArrayView(a->name))
            add(Rule::LineName, QStringLiteral("voucher %1: line %2 of account %3 carries the name \"%4\", "
                                               "the account's name is \"%5\"")
                    .arg(vid).arg(row).arg(account).arg(textOf(col[5]), QString::fromUtf8(a->name)),
                vid, 0, 0, account);
        if (!inBooksCached(col[4].text))
            add(Rule::Date, QStringLiteral("voucher %1: line %2 is dated \"%3\", outside the books %4 to %5")
                    .arg(vid).arg(row).arg(textOf(col[4]), QString::fromLatin1(m_from), QString::fromLatin1(m_to)),
                vid, 0, 0, account);
        const qint64 s = debit ? p : credit ? -p : 0;
        if (v)
            v->lineSum += s;
        else
            strays[vid] += s;
        if (a)
            a->balance += s;
        (debit ? m_debits : m_credits) += (debit || credit) ? p : 0;
        // The hire charges a case has booked in the ledger.
        // (Each such case is in m_cases since the vouchers were read; the
        // lines add none, as they may be read beside the installments.)
        if (account == 26 && v) {
            if (v->kind == Kind::NewCase || v->kind == Kind::OldCase)
                m_cases.find(vid)->hireAtEntry -= s;
            else if (v->kind == Kind::HPCharges && v->caseId != 0)
                m_cases.find(v->caseId)->hireAtReceipt -= s;
        }
    });
    for (qsizetype k = 0; k < m_vouchers.size(); ++k)
        if (m_vouchers.at(k).lineSum != 0)
            add(Rule::LineBalance, QStringLiteral("voucher %1 (%2): its lines differ by %3 (debit over credit)")
                    .arg(m_vouchers.idAt(k)).arg(m_types[m_vouchers.at(k).typeIndex], money(m_vouchers.at(k).lineSum)),
                m_vouchers.idAt(k));
    for (auto it = strays.cbegin(); it != strays.cend(); ++it)
        if (it.value() != 0)
            add(Rule::LineBalance, QStringLiteral("voucher %1 (%2): its lines differ by %3 (debit over credit)")
                    .arg(it.key()).arg(QString(), money(it.value())), it.key());
}

// The series a voucher kind is numbered in: the VoucherNumbering column
// whose scheme governs it ("Daily" numbers every kind by date).
struct Series {
    const char* type;
    const char* column; // nullptr: always numbered, one series
};
const Series kSeries[] = {
    {"Payment", "Payment"},
    {"Receipt", "Receipt"},
    {"Journal", "Journal"},
    {"Contra", "Contra"},
    {"Debit Note", "DebitNote"},
    {"Credit Note", "CreditNote"},
    {"Combined Payment", "Payment"},
    {"Combined Receipt", "Receipt"},
    {"Purchase", "Purchase"},
    {"Purchase Return", "PurchaseReturn"},
    {"Sale", "Sale"},
    {"Sale Return", "SaleReturn"},
    {"TDS Deduction", "TDSDeduction"},
    {"TDS Submission", "TDSChallan"},
    {"Installment Receipt", "Receipt"},
    {"Close Case", "Receipt"},
    {"Refund", "Receipt"},
    {"Expense Voucher", "Receipt"},
    {"Salesman Bill", nullptr},
    {"New Case", nullptr},
    {"Old Case", nullptr},
};

void Auditor::numbers()
{
    QHash<QString, QString> schemes;
    {
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT * FROM VoucherNumbering LIMIT 1"));
        if (q.next())
            for (int k = 0; k < q.record().count(); ++k)
                schemes.insert(q.record().fieldName(k), q.value(k).toString());
    }
    // How each voucher type met is numbered, worked out once a type.
    struct Numbering {
        const Series* series = nullptr;
        QString scheme;
        bool daily = false, typeWise = false, numbered = false;
    };
    std::vector<Numbering> byType(size_t(m_types.size()));
    for (qsizetype t = 0; t < m_types.size(); ++t) {
        Numbering& n = byType[size_t(t)];
        for (const Series& s : kSeries)
            if (m_types[t] == QLatin1String(s.type))
                n.series = &s;
        if (!n.series)
            continue;
        n.scheme = QStringLiteral("Automatic");
        if (n.series->column)
            n.scheme = schemes.value(QLatin1String(n.series->column));
        n.daily = n.scheme == QLatin1String("Daily");
        n.typeWise = n.scheme == QLatin1String("TypeWise");
        n.numbered = n.scheme == QLatin1String("Automatic") || n.scheme == QLatin1String("Manual") || n.daily
            || n.typeWise || n.scheme == QLatin1String("Separate");
    }
    // A series and number as one key: the series' index, its date (by the
    // date texts met, each a number: m_dates) or purchase type where it has one, and
    // the number; the keys sorted bring one number's vouchers together.
    struct Keyed {
        int series;
        qint64 date;
        qint64 purchaseType;
        qint64 number;
        qint64 voucher;
        bool sameKey(const Keyed& o) const
        {
            return series == o.series && date == o.date && purchaseType == o.purchaseType && number == o.number;
        }
        bool operator<(const Keyed& o) const
        {
            return std::tie(series, date, purchaseType, number, voucher)
                < std::tie(o.series, o.date, o.purchaseType, o.number, o.voucher);
        }
    };
    // The key of each numbered voucher; false for the vouchers outside every
    // series (and those without a number, reported on the first pass).
    QHash<QString, QList<qint64>> caseNumbers;
    auto keyOf = [&](qsizetype k, bool firstPass, Keyed& key) {
        const Voucher& v = m_vouchers.at(k);
        const qint64 id = m_vouchers.idAt(k);
        const Numbering& n = byType[size_t(v.typeIndex)];
        // Every number stored is a whole number within the bound (0: none).
        if (firstPass && !v.noNumber
            && (!std::isfinite(v.vchNo) || v.vchNo < 0 || v.vchNo > 999999999999.0 || v.vchNo != std::floor(v.vchNo)))
            add(Rule::NumberNotWhole, QStringLiteral("voucher %1 (%2) is numbered %3")
                    .arg(id).arg(m_types[v.typeIndex]).arg(v.vchNo, 0, 'g', 17), id, v.caseId);
        if (!n.series || !n.numbered)
            return false;
        const qint64 no = std::llround(v.vchNo);
        // New and old cases share one series, numbered by their case numbers
        // (a case numbered "A12" stores VchNo 0; a row without a case number
        // counts by its VchNo).
        if (v.kind == Kind::NewCase || v.kind == Kind::OldCase) {
            if (!firstPass)
                return false;
            const auto k = m_cases.constFind(id);
            const QString caseNo = k == m_cases.cend() ? QString() : k->caseNo.trimmed();
            if (caseNo.isEmpty() && (v.noNumber || no == 0))
                add(Rule::NumberMissing, QStringLiteral("case %1 (%2) has no case number").arg(id)
                        .arg(m_types[v.typeIndex]), id, id);
            else
                caseNumbers[caseNo.isEmpty() ? QString::number(no) : caseNo.toCaseFolded()].append(id);
            return false;
        }
        if (v.noNumber || no == 0) {
            if (firstPass)
                add(Rule::NumberMissing, QStringLiteral("voucher %1 (%2, numbered \"%3\") has no number")
                        .arg(id).arg(m_types[v.typeIndex], n.scheme), id, v.caseId);
            return false;
        }
        if (n.scheme == QLatin1String("Separate"))
            return false;
        const qint64 dateKey = n.daily ? v.date + 1 : 0;
        key = {int(n.series - kSeries), dateKey, n.typeWise ? v.purchaseType : 0, no, id};
        return true;
    };
    // A series whose numbers rise in the order of the vouchers' keys (as the
    // program numbers them) holds no number twice; only the others are
    // sorted.
    using Group = std::pair<qint64, qint64>;
    auto groupOf = [](const Keyed& k) { return Group{(qint64(k.series) << 32) + k.date, k.purchaseType}; };
    QHash<Group, qint64> lastOf;
    QSet<Group> unordered;
    Keyed key{};
    for (qsizetype k = 0; k < m_vouchers.size(); ++k) {
        if (!keyOf(k, true, key))
            continue;
        const Group g = groupOf(key);
        const auto it = lastOf.find(g);
        if (it == lastOf.end())
            lastOf.insert(g, key.number);
        else if (key.number > *it)
            *it = key.number;
        else
            unordered.insert(g);
    }
    std::vector<Keyed> keys;
    if (!unordered.isEmpty())
        for (qsizetype k = 0; k < m_vouchers.size(); ++k)
            if (keyOf(k, false, key) && unordered.contains(groupOf(key)))
                keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    for (size_t k = 0; k < keys.size();) {
        size_t e = k + 1;
        while (e < keys.size() && keys[e].sameKey(keys[k]))
            ++e;
        // The expense vouchers raised together from one receipt's overdue
        // grid carry that receipt's number: one case, one date.
        const Voucher& first = *m_vouchers.find(keys[k].voucher);
        bool oneBatch = first.kind == Kind::ExpenseVoucher;
        for (size_t j = k + 1; oneBatch && j < e; ++j) {
            const Voucher& other = *m_vouchers.find(keys[j].voucher);
            oneBatch = other.caseId == first.caseId && other.date == first.date;
        }
        if (e - k >= 2 && !oneBatch) {
            QStringList texts;
            for (size_t j = k; j < e; ++j)
                texts << QString::number(keys[j].voucher);
            add(Rule::NumberTwice, QStringLiteral("vouchers %1 (%2) carry one number %3")
                    .arg(texts.join(QStringLiteral(", ")), m_types[m_vouchers.find(keys[k].voucher)->typeIndex])
                    .arg(keys[k].number), keys[k].voucher);
        }
        k = e;
    }
    // Cases are numbered by their case numbers.
    for (auto it = caseNumbers.cbegin(); it != caseNumbers.cend(); ++it) {
        if (it->size() < 2)
            continue;
        QStringList texts;
        for (qint64 id : *it)
            texts << QString::number(id);
        add(Rule::NumberTwice, QStringLiteral("cases %1 carry one case number \"%2\"")
                .arg(texts.join(QStringLiteral(", ")), it.key()), it->first(), it->first());
    }
}

void Auditor::installments()
{
    // What the receipt rows take of each installment, read first (they are
    // few beside the installments, which are then checked as they come).
    struct Row {
        qint64 voucher, caseId, installment, account;
        qint64 number; // InstallmentNo as stored, in hundredths
        bool numbered;
        qint32 date; // InstallmentDate's text in m_dates, -1 when empty
        qint64 outstanding, taken, balance; // InstallmentAmt, ReceiptAmt, BalanceAmt
    };
    std::vector<Row> rows;
    // What each voucher's Receipt rows take, by the voucher's place.
    std::vector<qint64> receiptRows(size_t(m_vouchers.size()), 0);
    QHash<qint64, qint64> hireTakenOf;
    db::visitRows(c,
        QStringLiteral("VoucherID, CaseID, InstallmentID, ReceiptAmt, ON2, InstallmentAmt, BalanceAmt, AccountID, "
                       "AccountName, InstallmentNo, InstallmentDate"),
        QStringLiteral("Receipt"), [&](const Column* col) {
            const qint64 vid = idOf(col[0]);
            const qint64 caseId = idOf(col[1]);
            const qint64 iid = idOf(col[2]);
            const qint64 taken = paiseOf(col[3]);
            static const char* const names[] = {"ReceiptAmt", "ON2", "InstallmentAmt", "BalanceAmt"};
            for (int k = 3; k < 7; ++k)
                if (!wholePaise(col[k]))
                    add(Rule::WholePaise, QStringLiteral("receipt %1 row of installment %2: %3 %4").arg(vid).arg(iid)
                            .arg(QLatin1String(names[k - 3])).arg(numberOf(col[k]), 0, 'g', 17), vid, caseId, iid);
            const qsizetype place = m_vouchers.indexOf(vid);
            const Voucher* v = place < 0 ? nullptr : &m_vouchers.at(place);
            if (!v || v->kind != Kind::InstallmentReceipt)
                add(Rule::ReceiptRows, QStringLiteral("a receipt row of installment %1 names voucher %2, which is not "
                                                      "an installment receipt").arg(iid).arg(vid), vid, caseId, iid);
            else if (v->caseId != caseId)
                add(Rule::ReceiptRows, QStringLiteral("receipt %1 credits case %2 but its row of installment %3 "
                                                      "names case %4").arg(vid).arg(v->caseId).arg(iid).arg(caseId),
                    vid, caseId, iid);
            hireTakenOf[iid] += paiseOf(col[4]);
            const bool dated = col[10].stored == Stored::Text && !col[10].text.isEmpty();
            rows.push_back({vid, caseId, iid, idOf(col[7]), std::llround(numberOf(col[9]) * 100),
                col[9].stored != Stored::Null, dated ? dateIndex(col[10].text) : -1, paiseOf(col[5]), taken,
                paiseOf(col[6])});
            if (idOf(col[7]) > 0)
                namedAccount("receipt", vid, idOf(col[7]), col[8], vid);
            if (v)
                receiptRows[size_t(place)] += taken;
        });

    // The installments the receipts and the expense vouchers name, in the
    // order of their keys (the order the installments are read in), each
    // with what the receipts took of it and its own figures once read.
    struct Named {
        qint64 id = 0;
        qint64 taken = 0, hireTaken = 0;
        bool exists = false;
        qint64 caseId = 0, amount = 0, number = 0;
        bool numbered = false;
        qint32 date = -1;
    };
    std::vector<Named> named;
    named.reserve(rows.size() + m_parties.size());
    for (const Row& row : rows)
        named.push_back({row.installment, row.taken});
    for (const PartyOfCase& p : m_parties)
        if (p.kind == Kind::ExpenseVoucher)
            named.push_back({p.installment});
    std::sort(named.begin(), named.end(), [](const Named& a, const Named& b) { return a.id < b.id; });
    {
        size_t out = 0;
        for (size_t k = 0; k < named.size(); ++k) {
            if (out > 0 && named[out - 1].id == named[k].id) {
                named[out - 1].taken += named[k].taken;
                continue;
            }
            named[out++] = named[k];
        }
        named.resize(out);
        for (Named& n : named)
            n.hireTaken = hireTakenOf.value(n.id);
    }
    auto namedOf = [&named](qint64 id) -> Named* {
        const auto it = std::lower_bound(named.begin(), named.end(), id, [](const Named& n, qint64 v) { return n.id < v; });
        return it != named.end() && it->id == id ? &*it : nullptr;
    };
    {
        // A case's installments lie together.
        qint64 lastCase = -1;
        Case* k = nullptr;
        size_t next = 0; // the next named installment, the keys rising
        db::visitRows(c,
            QStringLiteral("InstallmentID, VoucherID, InstallmentAmt, HireChargesAmt, ON1, ON2, ON3, ContingencyAmt, "
                           "CapitalAmt, CapitalBalance, AccountID, AccountName, InstallmentNo, InstallmentDate"),
            QStringLiteral("Installments"), [&](const Column* col) {
            const qint64 id = idOf(col[0]);
            Installment i;
            i.caseId = idOf(col[1]);
            i.amount = paiseOf(col[2]);
            i.hire = paiseOf(col[3]);
            i.received = paiseOf(col[4]);
            i.capitalPart = paiseOf(col[5]);
            i.hirePart = paiseOf(col[6]);
            static const char* const names[] = {"InstallmentAmt", "HireChargesAmt", "ON1", "ON2", "ON3",
                "ContingencyAmt", "CapitalAmt", "CapitalBalance"};
            for (int n = 2; n < 10; ++n)
                if (!wholePaise(col[n]))
                    add(Rule::WholePaise, QStringLiteral("installment %1 of case %2: %3 %4").arg(id).arg(i.caseId)
                            .arg(QLatin1String(names[n - 2])).arg(numberOf(col[n]), 0, 'g', 17), i.caseId, i.caseId, id);
            if (i.caseId != lastCase) {
                lastCase = i.caseId;
                const auto found = m_cases.find(i.caseId);
                k = found == m_cases.end() || !m_vouchers.contains(i.caseId) ? nullptr : &*found;
            }
            if (!k)
                add(Rule::ReceiptRows, QStringLiteral("installment %1 is of case %2, which does not exist")
                        .arg(id).arg(i.caseId), 0, i.caseId, id);
            else {
                k->schedule += i.amount;
                ++k->installmentRows;
            }
            if (idOf(col[10]) > 0)
                namedAccount("installment", id, idOf(col[10]), col[11], i.caseId);
            Named* t = nullptr;
            if (next < named.size() && named[next].id == id)
                t = &named[next++];
            else if (next < named.size() && named[next].id < id) {
                t = namedOf(id);
                next = size_t(std::upper_bound(named.begin(), named.end(), id,
                                   [](qint64 v, const Named& n) { return v < n.id; }) - named.begin());
            }
            if (t) {
                t->exists = true;
                t->caseId = i.caseId;
                t->amount = i.amount;
                t->number = std::llround(numberOf(col[12]) * 100);
                t->numbered = col[12].stored != Stored::Null;
                t->date = col[13].stored == Stored::Text && !col[13].text.isEmpty() ? dateIndex(col[13].text) : -1;
                i.taken = t->taken;
                i.hireTaken = t->hireTaken;
            }
            if (i.taken > i.amount)
                add(Rule::InstallmentOverTaken, QStringLiteral("installment %1 of case %2: its receipts took %3 of its %4")
                        .arg(id).arg(i.caseId).arg(money(i.taken), money(i.amount)), 0, i.caseId, id);
            if (i.hireTaken > i.hire)
                add(Rule::InstallmentOverTaken, QStringLiteral("installment %1 of case %2: its receipts took %3 of its "
                                                               "hire charges %4")
                        .arg(id).arg(i.caseId).arg(money(i.hireTaken), money(i.hire)), 0, i.caseId, id);
            if (i.received != i.taken || i.capitalPart + i.hirePart != i.received || i.hirePart > i.hire)
                add(Rule::InstallmentTotals, QStringLiteral("installment %1 of case %2 holds %3 received (%4 capital, "
                                                            "%5 hire charges of its %6), its receipts took %7")
                        .arg(id).arg(i.caseId)
                        .arg(money(i.received), money(i.capitalPart), money(i.hirePart), money(i.hire), money(i.taken)),
                    0, i.caseId, id);
        });
    }
    auto hirerOf = [this](qint64 caseId) -> std::optional<qint64> {
        const auto it = m_cases.constFind(caseId);
        const Voucher* v = m_vouchers.find(caseId);
        if (it == m_cases.cend() || !v || (v->kind != Kind::NewCase && v->kind != Kind::OldCase))
            return std::nullopt;
        return it->hirer;
    };
    for (const Row& row : rows) {
        const Named* t = namedOf(row.installment);
        if (!t || !t->exists) {
            add(Rule::ReceiptRows, QStringLiteral("receipt %1 takes installment %2, which does not exist")
                    .arg(row.voucher).arg(row.installment), row.voucher, row.caseId, row.installment);
            continue;
        }
        if (t->caseId != row.caseId) {
            add(Rule::ReceiptRows, QStringLiteral("receipt %1 takes installment %2 of case %3 for case %4")
                    .arg(row.voucher).arg(row.installment).arg(t->caseId).arg(row.caseId), row.voucher, row.caseId,
                row.installment);
            continue;
        }
        // The row copies its installment's number and due date, and what the
        // installment had outstanding: what it takes and leaves of that.
        if (row.numbered != t->numbered || row.number != t->number)
            add(Rule::ReceiptInstallment, QStringLiteral("receipt %1 row of installment %2 carries number %3, the "
                                                         "installment's is %4")
                    .arg(row.voucher).arg(row.installment).arg(row.numbered ? QString::number(row.number / 100.0)
                                                                            : QStringLiteral("none"))
                    .arg(t->numbered ? QString::number(t->number / 100.0) : QStringLiteral("none")), row.voucher,
                row.caseId, row.installment);
        if (row.date >= 0 && row.date != t->date)
            add(Rule::ReceiptInstallment, QStringLiteral("receipt %1 row of installment %2 carries the date %3, the "
                                                         "installment's is %4")
                    .arg(row.voucher).arg(row.installment)
                    .arg(QString::fromLatin1(m_dates[row.date]),
                        t->date >= 0 ? QString::fromLatin1(m_dates[t->date]) : QStringLiteral("none")),
                row.voucher, row.caseId, row.installment);
        if (row.outstanding > t->amount || row.taken > row.outstanding || row.balance != row.outstanding - row.taken)
            add(Rule::ReceiptInstallment, QStringLiteral("receipt %1 row of installment %2: outstanding %3 of its %4, "
                                                         "takes %5, leaves %6")
                    .arg(row.voucher).arg(row.installment)
                    .arg(money(row.outstanding), money(t->amount), money(row.taken), money(row.balance)),
                row.voucher, row.caseId, row.installment);
        const std::optional<qint64> hirer = hirerOf(row.caseId);
        if (hirer && row.account > 0 && row.account != *hirer)
            add(Rule::ReceiptParty, QStringLiteral("receipt %1 row of installment %2 names account %3, the hirer of "
                                                   "case %4 is account %5")
                    .arg(row.voucher).arg(row.installment).arg(row.account).arg(row.caseId).arg(*hirer),
                row.voucher, row.caseId, row.installment, row.account);
    }
    for (qsizetype n = 0; n < m_vouchers.size(); ++n) {
        const Voucher& v = m_vouchers.at(n);
        const qint64 id = m_vouchers.idAt(n);
        if (v.kind == Kind::InstallmentReceipt && receiptRows[size_t(n)] != v.total)
            add(Rule::ReceiptRows, QStringLiteral("receipt %1 of case %2: installment part %3, its rows add up to %4")
                    .arg(id).arg(v.caseId).arg(money(v.total), money(receiptRows[size_t(n)])), id, v.caseId);
    }
    // Receipts, their 'HP Charges' vouchers and expense vouchers name the
    // case's hirer; an installment has at most one expense voucher, of its
    // own case.
    QHash<qint64, qint64> expenseOf; // installment -> its first expense voucher
    for (const PartyOfCase& p : m_parties) {
        const std::optional<qint64> hirer = hirerOf(p.caseId);
        const QString what = p.kind == Kind::ExpenseVoucher ? QStringLiteral("expense voucher")
            : p.kind == Kind::HPCharges                     ? QStringLiteral("'HP Charges' voucher")
                                                            : QStringLiteral("receipt");
        if (hirer && p.account > 0 && p.account != *hirer)
            add(p.kind == Kind::ExpenseVoucher ? Rule::ExpenseVoucher : Rule::ReceiptParty,
                QStringLiteral("%1 %2 of case %3 names account %4, the case's hirer is account %5")
                    .arg(what).arg(p.voucher).arg(p.caseId).arg(p.account).arg(*hirer),
                p.voucher, p.caseId, 0, p.account);
        if (p.kind != Kind::ExpenseVoucher)
            continue;
        if (!hirer) {
            add(Rule::ExpenseVoucher, QStringLiteral("expense voucher %1 names case %2, which does not exist")
                    .arg(p.voucher).arg(p.caseId), p.voucher, p.caseId, p.installment);
            continue;
        }
        const Named* t = namedOf(p.installment);
        if (!t || !t->exists)
            add(Rule::ExpenseVoucher, QStringLiteral("expense voucher %1 of case %2 names installment %3, which does "
                                                     "not exist").arg(p.voucher).arg(p.caseId).arg(p.installment),
                p.voucher, p.caseId, p.installment);
        else if (t->caseId != p.caseId)
            add(Rule::ExpenseVoucher, QStringLiteral("expense voucher %1 of case %2 names installment %3 of case %4")
                    .arg(p.voucher).arg(p.caseId).arg(p.installment).arg(t->caseId), p.voucher, p.caseId, p.installment);
        const auto first = expenseOf.constFind(p.installment);
        if (first != expenseOf.cend())
            add(Rule::ExpenseVoucher, QStringLiteral("installment %1 has two expense vouchers: %2 and %3")
                    .arg(p.installment).arg(*first).arg(p.voucher), p.voucher, p.caseId, p.installment);
        else
            expenseOf.insert(p.installment, p.voucher);
    }
}

void Auditor::bills()
{
    // The amounts of the bills' item and sundry lines.
    for (const auto& [table, column] : {std::pair{"BillSundryTransaction", "Amount"}, std::pair{"[Transaction]", "Subtotal"}}) {
        db::Cursor q(c, QStringLiteral("SELECT VoucherID, %1 FROM %2").arg(QLatin1String(column), QLatin1String(table)));
        Column col[2];
        while (q.next()) {
            q.readRow(col, 2);
            if (!wholePaise(col[1]))
                add(Rule::WholePaise, QStringLiteral("voucher %1: %2 %3 %4").arg(idOf(col[0]))
                        .arg(QLatin1String(table), QLatin1String(column)).arg(numberOf(col[1]), 0, 'g', 17), idOf(col[0]));
        }
    }
}

void Auditor::accountSides()
{
    // The double-entry and combined kinds never debit and credit one account
    // in one voucher.
    QSqlQuery q = db::exec(c, QStringLiteral(
        "SELECT t.VoucherID, t.AccountID, v.TransactionType FROM Tran t JOIN Voucher v ON v.VoucherID = t.VoucherID "
        "WHERE v.TransactionType IN ('Payment', 'Receipt', 'Journal', 'Contra', 'Debit Note', 'Credit Note', "
        "'Combined Payment', 'Combined Receipt') GROUP BY t.VoucherID, t.AccountID "
        "HAVING SUM(t.DC = 'D') > 0 AND SUM(t.DC = 'C') > 0 ORDER BY t.VoucherID, t.AccountID"));
    while (q.next())
        add(Rule::AccountBothSides, QStringLiteral("voucher %1 (%2) debits and credits account %3")
                .arg(q.value(0).toLongLong()).arg(q.value(2).toString()).arg(q.value(1).toLongLong()),
            q.value(0).toLongLong(), 0, 0, q.value(1).toLongLong());
}

void Auditor::cases()
{
    QHash<qint64, QString> basis;
    const bool basisTable = db::hasTable(c, QStringLiteral("CaseHireChargesBasis"));
    if (basisTable) {
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT VoucherID, AtReceipt FROM CaseHireChargesBasis"));
        while (q.next())
            basis.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    // A company booking hire charges at receipt: an Old Case short of its
    // installments has hire charges not booked yet.
    const bool receiptBased = db::hasTable(c, QStringLiteral("Options"))
        && db::scalar(c, QStringLiteral("SELECT PrintCompanyName FROM Options LIMIT 1")).toString() == QLatin1String("Y");
    // Once the sign-in upgrade has settled the running cases an earlier
    // version recorded, a case's basis is the one its save decided, under
    // the option of that day: a case booked at entry keeps its credit
    // difference as the hirer's advance after the option is turned on.
    const bool basisDecidedAtSave = db::hasTable(c, QStringLiteral("UpgradesDone"))
        && db::scalar(c, QStringLiteral("SELECT 1 FROM UpgradesDone WHERE Step = ?"),
               {schemaupgrade::kOldCaseBasisStep})
               .isValid();
    for (auto it = m_cases.cbegin(); it != m_cases.cend(); ++it) {
        const qint64 id = it.key();
        const Case& k = *it;
        const Voucher* v = m_vouchers.find(id);
        const bool isCase = v && (v->kind == Kind::NewCase || v->kind == Kind::OldCase);
        if (!isCase) {
            if (!k.closures.isEmpty() || k.refunded != 0 || k.hpVouchers != 0 || !k.lastReceipt.isEmpty())
                add(Rule::ReceiptRows, QStringLiteral("vouchers name case %1, which does not exist").arg(id), 0, id);
            continue;
        }
        const QString type = k.old ? QStringLiteral("Old Case") : QStringLiteral("New Case");
        const QString b = basis.value(id);
        // An Old Case's hire charges are inside the balance it took over, but
        // (in a company booking them at receipt) for those the balance is
        // short of its installments by: a credit difference of more than a
        // paisa per installment, up to its hire charges. Its receipts book
        // those.
        const qint64 shortBy = k.old && -k.difference > k.installmentRows
            ? std::min(-k.difference, k.hireCharges) : 0;
        if (b != QLatin1String("Y") && b != QLatin1String("N"))
            add(Rule::HireChargesBasis, QStringLiteral("case %1 (%2 %3) has no hire-charges basis recorded")
                    .arg(id).arg(type, k.caseNo), id, id);
        else if (k.old && b == QLatin1String("Y") && shortBy <= 0 && k.hpVouchers == 0)
            add(Rule::HireChargesBasis, QStringLiteral("case %1 (Old Case %2) books its hire charges at receipt; "
                                                       "its balance holds them")
                    .arg(id).arg(k.caseNo), id, id);
        else if (k.old && b == QLatin1String("N") && shortBy > 0 && k.hpVouchers == 0 && receiptBased
            && !basisDecidedAtSave)
            add(Rule::HireChargesBasis, QStringLiteral("case %1 (Old Case %2) has its hire charges booked, yet its "
                                                       "balance is %3 short of its installments: hire charges %4 "
                                                       "are never booked")
                    .arg(id).arg(k.caseNo, money(-k.difference), money(shortBy)), id, id);
        const bool atReceipt = b == QLatin1String("Y");
        const qint64 booked = k.hireAtEntry + k.hireAtReceipt;
        const qint64 bookable = k.old ? shortBy : k.hireCharges;
        if (booked > bookable)
            add(Rule::HireChargesBooked, QStringLiteral("case %1 (%2 %3) booked %4 hire charges of its %5")
                    .arg(id).arg(type, k.caseNo, money(booked), money(bookable)), id, id);
        else if (!atReceipt && !k.old && k.hireAtEntry != k.hireCharges)
            add(Rule::HireChargesBooked, QStringLiteral("case %1 (New Case %2) books at entry but booked %3 of its "
                                                        "hire charges %4")
                    .arg(id).arg(k.caseNo, money(k.hireAtEntry), money(k.hireCharges)), id, id);
        else if (!atReceipt && k.hpVouchers != 0)
            add(Rule::HireChargesBooked, QStringLiteral("case %1 (%2 %3) has its hire charges booked, yet %4 "
                                                        "'HP Charges' vouchers book more")
                    .arg(id).arg(type, k.caseNo).arg(k.hpVouchers), id, id);
        else if (atReceipt && k.hireAtEntry != 0)
            add(Rule::HireChargesBooked, QStringLiteral("case %1 (%2 %3) books at receipt, yet its opening entries "
                                                        "booked %4").arg(id).arg(type, k.caseNo, money(k.hireAtEntry)),
                id, id);
        if (k.refunded > k.deposit)
            add(Rule::RefundOverDeposit, QStringLiteral("case %1 (%2): refunds %3 against a contingency deposit of %4")
                    .arg(id).arg(k.caseNo, money(k.refunded), money(k.deposit)), id, id);
        if (k.closures.size() > 1) {
            QStringList ids;
            for (const auto& cl : k.closures)
                ids << QString::number(cl.first);
            add(Rule::Closure, QStringLiteral("case %1 (%2) is closed by %3 vouchers: %4")
                    .arg(id).arg(k.caseNo).arg(k.closures.size()).arg(ids.join(QStringLiteral(", "))), id, id);
        } else if (k.closures.isEmpty() && k.closed)
            add(Rule::Closure, QStringLiteral("case %1 (%2) is marked closed without a closing voucher")
                    .arg(id).arg(k.caseNo), id, id);
        else if (k.closures.size() == 1 && !k.closed)
            add(Rule::Closure, QStringLiteral("case %1 (%2) has closing voucher %3 but is not marked closed")
                    .arg(id).arg(k.caseNo).arg(k.closures.first().first), id, id);
        if (k.closures.size() == 1 && !k.lastReceipt.isEmpty() && k.closures.first().second < k.lastReceipt)
            add(Rule::Closure, QStringLiteral("case %1 (%2) is closed on %3 before its last receipt of %4")
                    .arg(id).arg(k.caseNo, QString::fromLatin1(k.closures.first().second),
                        QString::fromLatin1(k.lastReceipt)), k.closures.first().first, id);
        if (k.old && k.caseBalance != k.schedule && k.caseBalance + k.difference != k.schedule)
            add(Rule::OldCaseBalance, QStringLiteral("case %1 (Old Case %2): case balance %3 (difference %4), its "
                                                     "schedule holds %5")
                    .arg(id).arg(k.caseNo, money(k.caseBalance), money(k.difference), money(k.schedule)), id, id);
    }
}

void Auditor::sideRows()
{
    // The case window adds a cheque only with its number, a document only
    // with its name.
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT VoucherID, PDCDate FROM PDC WHERE IFNULL(PDCNo, '') = ''"));
    while (q.next())
        add(Rule::ChequeNumber, QStringLiteral("case %1 has a post-dated cheque (dated \"%2\") without a number")
                .arg(q.value(0).toLongLong()).arg(q.value(1).toString()), q.value(0).toLongLong(), q.value(0).toLongLong());
    q = db::exec(c, QStringLiteral("SELECT VoucherID, Path FROM Attachments WHERE IFNULL(DocumentName, '') = ''"));
    while (q.next())
        add(Rule::AttachmentName, QStringLiteral("case %1 has an attachment (file \"%2\") without a document name")
                .arg(q.value(0).toLongLong()).arg(q.value(1).toString()), q.value(0).toLongLong(), q.value(0).toLongLong());
}

// ---------------------------------------------------------------------------
// The vouchers that name a case (rules 3 and 4, a pass of their own): the
// party line of every such voucher that posts lines (receipt, 'HP Charges',
// expense voucher, refund, closing) posts to the case's hirer what the
// voucher's Receipt rows, parts or charges take; rebates (Refund and Close a
// Case) within the hire charges; every voucher of a case dated on or after
// the case and none after its closing; a case booking its hire charges at
// receipt has, once nothing is outstanding, booked exactly the hire charges
// it must book, and each 'HP Charges' voucher is the hire-charge parts its
// receipt took. Read on this thread's connection (inside the moment of a
// spread audit).
// ---------------------------------------------------------------------------

void Auditor::caseVoucherRules()
{
    struct CaseRow {
        qint64 hirer = 0;
        QByteArray date;
        qint64 hireCharges = 0;
        bool old = false;
        qint64 difference = 0; // signed: 'D' adds
        qint64 rebated = 0;
        qint64 bookedAtReceipt = 0;
        qint64 outstanding = 0; // what its installments have not received
        qint64 installments = 0;
        QByteArray closedOn; // its first closing's date
        qint64 closing = 0;
    };
    QHash<qint64, CaseRow> caseRows;
    {
        const QStringList have = voucherColumnsOf(c);
        QSqlQuery q = db::exec(c,
            QStringLiteral("SELECT VoucherID, AccountID, Date, HireCharges, TransactionType, %1, %2 "
                           "FROM Voucher WHERE TransactionType IN ('New Case', 'Old Case')")
                .arg(columnOrNull(have, "DifferenceAmt"), columnOrNull(have, "DifferenceDC")));
        while (q.next()) {
            CaseRow k;
            k.hirer = q.value(1).isNull() ? 0 : qint64(q.value(1).toDouble());
            k.date = q.value(2).toString().left(10).toLatin1();
            k.hireCharges = amounts::Paise(q.value(3).toDouble());
            k.old = q.value(4).toString() == QLatin1String("Old Case");
            const qint64 d = amounts::Paise(q.value(5).toDouble());
            const QString side = q.value(6).toString();
            k.difference = side == QLatin1String("D") ? d : side == QLatin1String("C") ? -d : 0;
            caseRows.insert(q.value(0).toLongLong(), k);
        }
    }
    if (caseRows.isEmpty())
        return;
    {
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT VoucherID, InstallmentAmt, ON1 FROM Installments"));
        while (q.next()) {
            const auto it = caseRows.find(q.value(0).toLongLong());
            if (it == caseRows.end())
                continue;
            it->outstanding += amounts::Paise(q.value(1).toDouble()) - amounts::Paise(q.value(2).toDouble());
            ++it->installments;
        }
    }
    // What each receipt's rows take, and of that the hire charges.
    QHash<qint64, std::pair<qint64, qint64>> rowsOf;
    {
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT VoucherID, ReceiptAmt, ON2 FROM Receipt"));
        while (q.next()) {
            auto& r = rowsOf[q.value(0).toLongLong()];
            r.first += amounts::Paise(q.value(1).toDouble());
            r.second += amounts::Paise(q.value(2).toDouble());
        }
    }
    struct CaseVoucher {
        qint64 id = 0;
        QString type;
        qint64 caseId = 0;
        qint64 account = 0;
        QByteArray date;
        qint64 partyNet = 0; // what it should post to the hirer, debit positive
        qint64 receipt = 0;  // an 'HP Charges' voucher's receipt
        qint64 total = 0;
    };
    std::vector<CaseVoucher> vouchers;
    QHash<qint64, qsizetype> placeOf;
    {
        QSqlQuery q = db::exec(c,
            QStringLiteral("SELECT VoucherID, TransactionType, CaseID, AccountID, Date, TotalAmount, ItemsAmount, "
                           "BillSundryAmount, PenalCharges, BounceCharges, CollectionCharges, BIAInterest, ItemName, "
                           "FormIssuableAmount, UnitName, FormReceivableAmount, ProcessName, PurchaseTypeID "
                           "FROM Voucher WHERE TransactionType IN ('Installment Receipt', 'HP Charges', "
                           "'Expense Voucher', 'Refund', 'Close Case') AND IFNULL(CaseID, 0) <> 0 ORDER BY VoucherID"));
        auto paise = [&q](int i) { return amounts::Paise(q.value(i).toDouble()); };
        while (q.next()) {
            CaseVoucher v;
            v.id = q.value(0).toLongLong();
            v.type = q.value(1).toString();
            v.caseId = qint64(q.value(2).toDouble());
            const auto k = caseRows.find(v.caseId);
            if (k == caseRows.end())
                continue; // named by the rules of cases
            v.account = q.value(3).isNull() ? 0 : qint64(q.value(3).toDouble());
            v.date = q.value(4).toString().left(10).toLatin1();
            v.total = paise(5);
            if (v.type == QLatin1String("Installment Receipt"))
                v.partyNet = -(rowsOf.value(v.id).first + paise(6) + paise(7));
            else if (v.type == QLatin1String("HP Charges")) {
                v.partyNet = v.total;
                v.receipt = q.value(17).isNull() ? 0 : qint64(q.value(17).toDouble());
                k->bookedAtReceipt += v.total;
            } else if (v.type == QLatin1String("Expense Voucher"))
                v.partyNet = amounts::Paise(amounts::Rounded(q.value(8).toDouble() + q.value(9).toDouble()
                    + q.value(10).toDouble() + q.value(11).toDouble()));
            else if (v.type == QLatin1String("Refund")) {
                v.partyNet = -v.total;
                if (q.value(16).toString() == QLatin1String("Rebate"))
                    k->rebated += v.total;
            } else {
                const bool refund = q.value(12).toString() == QLatin1String("Y");
                const bool rebate = q.value(14).toString() == QLatin1String("Y");
                v.partyNet = -((refund ? paise(13) : 0) + (rebate ? paise(15) : 0));
                if (rebate)
                    k->rebated += paise(15);
                if (k->closing == 0) {
                    k->closing = v.id;
                    k->closedOn = v.date;
                }
            }
            placeOf.insert(v.id, qsizetype(vouchers.size()));
            vouchers.push_back(v);
        }
    }
    // Their lines on the hirer's account.
    std::vector<qint64> posted(vouchers.size(), 0);
    std::vector<bool> lined(vouchers.size(), false);
    {
        QSqlQuery q = db::exec(c,
            QStringLiteral("SELECT t.VoucherID, t.AccountID, t.DC, t.Amount FROM Tran t WHERE t.VoucherID IN (SELECT "
                           "VoucherID FROM Voucher WHERE TransactionType IN ('Installment Receipt', 'HP Charges', "
                           "'Expense Voucher', 'Refund', 'Close Case') AND IFNULL(CaseID, 0) <> 0)"));
        while (q.next()) {
            const auto place = placeOf.constFind(q.value(0).toLongLong());
            if (place == placeOf.cend())
                continue;
            CaseVoucher& v = vouchers[size_t(*place)];
            lined[size_t(*place)] = true;
            if (q.value(1).isNull() || qint64(q.value(1).toDouble()) != caseRows.value(v.caseId).hirer)
                continue;
            const qint64 amount = amounts::Paise(q.value(3).toDouble());
            posted[size_t(*place)] += q.value(2).toString() == QLatin1String("D") ? amount : -amount;
        }
    }
    auto signedMoney = [](qint64 net) {
        return money(net < 0 ? -net : net) + (net < 0 ? QStringLiteral(" Cr") : QStringLiteral(" Dr"));
    };
    for (size_t n = 0; n < vouchers.size(); ++n) {
        const CaseVoucher& v = vouchers[n];
        const CaseRow& k = caseRows[v.caseId];
        // The party line is the hirer's, of what the voucher takes (a
        // voucher that posts no line at all is none of this rule's).
        if (lined[n] && posted[n] != v.partyNet)
            add(Rule::CaseVoucherParty, QStringLiteral("%1 %2 of case %3 posts %4 to its hirer (account %5), it takes %6")
                    .arg(v.type).arg(v.id).arg(v.caseId).arg(signedMoney(posted[n])).arg(k.hirer)
                    .arg(signedMoney(v.partyNet)), v.id, v.caseId, 0, k.hirer);
        else if ((v.type == QLatin1String("Refund") || v.type == QLatin1String("Close Case")) && v.account > 0
            && v.account != k.hirer)
            add(Rule::CaseVoucherParty, QStringLiteral("%1 %2 of case %3 names account %4, the case's hirer is account %5")
                    .arg(v.type).arg(v.id).arg(v.caseId).arg(v.account).arg(k.hirer), v.id, v.caseId, 0, v.account);
        // Dated inside the case's life.
        if (!k.date.isEmpty() && v.date < k.date)
            add(Rule::CaseVoucherDate, QStringLiteral("%1 %2 of case %3 is dated %4, before the case of %5")
                    .arg(v.type).arg(v.id).arg(v.caseId)
                    .arg(QString::fromLatin1(v.date), QString::fromLatin1(k.date)), v.id, v.caseId);
        if (k.closing != 0 && v.id != k.closing && v.type != QLatin1String("Close Case") && v.date > k.closedOn)
            add(Rule::CaseVoucherDate, QStringLiteral("%1 %2 of case %3 is dated %4, after its closing %5 of %6")
                    .arg(v.type).arg(v.id).arg(v.caseId).arg(QString::fromLatin1(v.date)).arg(k.closing)
                    .arg(QString::fromLatin1(k.closedOn)), v.id, v.caseId);
        // An 'HP Charges' voucher books what its receipt's rows took of the
        // hire charges (the last receipt of a running case taken over books
        // what is left beside it).
        if (v.type == QLatin1String("HP Charges") && v.receipt != 0 && rowsOf.contains(v.receipt)) {
            const qint64 took = rowsOf.value(v.receipt).second;
            if (v.total != took && !(k.old && k.outstanding == 0 && v.total > took))
                add(Rule::HireChargesAtReceipt, QStringLiteral("'HP Charges' voucher %1 of case %2 books %3, its "
                                                               "receipt %4 took %5 of hire charges")
                        .arg(v.id).arg(v.caseId).arg(money(v.total)).arg(v.receipt).arg(money(took)),
                    v.id, v.caseId);
        }
    }
    QHash<qint64, QString> basis;
    if (db::hasTable(c, QStringLiteral("CaseHireChargesBasis"))) {
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT VoucherID, AtReceipt FROM CaseHireChargesBasis"));
        while (q.next())
            basis.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    for (auto it = caseRows.cbegin(); it != caseRows.cend(); ++it) {
        const CaseRow& k = *it;
        if (k.rebated > k.hireCharges)
            add(Rule::RebateOverHireCharges, QStringLiteral("case %1: rebates %2 of hire charges %3")
                    .arg(it.key()).arg(money(k.rebated), money(k.hireCharges)), it.key(), it.key());
        // Once nothing is outstanding, a case booking at receipt has booked
        // its hire charges (a running case taken over: those its balance is
        // short of its installments by).
        if (basis.value(it.key()) != QLatin1String("Y") || k.installments == 0 || k.outstanding != 0)
            continue;
        const qint64 bookable = k.old ? (-k.difference > k.installments ? std::min(-k.difference, k.hireCharges) : 0)
                                      : k.hireCharges;
        if (k.bookedAtReceipt != bookable)
            add(Rule::HireChargesAtReceipt, QStringLiteral("case %1 books its hire charges at receipt and has nothing "
                                                           "outstanding, yet booked %2 of its %3")
                    .arg(it.key()).arg(money(k.bookedAtReceipt), money(bookable)), it.key(), it.key());
    }
}

// The Old Cases the year change marked for the clerk: none of their
// vouchers written after the mark (a voucher key above the file's largest
// when it was marked). A file without the table has none.
void Auditor::listedCaseVouchers()
{
    if (!db::scalar(c, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'CasesToSettle'"))
             .isValid())
        return;
    QSqlQuery q = db::exec(c,
        QStringLiteral("SELECT v.VoucherID, v.TransactionType, s.VoucherID, s.Reason FROM CasesToSettle s "
                       "JOIN Voucher v ON v.CaseID = s.VoucherID AND v.VoucherID > s.MarkedAfter "
                       "ORDER BY v.VoucherID"));
    while (q.next())
        add(Rule::ListedCaseVoucher, QStringLiteral("%1 %2 of Old Case %3 was saved after the year change listed "
                                                    "the case (%4)")
                .arg(q.value(1).toString()).arg(q.value(0).toLongLong()).arg(q.value(2).toLongLong())
                .arg(q.value(3).toString()),
            q.value(0).toLongLong(), q.value(2).toLongLong());
}

void Auditor::masters()
{
    struct Master {
        const char* table;
        const char* id;
        const char* name;
        bool savedForm; // saved by a master window in masternames' form
    };
    static const Master kMasters[] = {
        {"Account", "AccountID", "AccountName", true},
        {"AccountsGroup", "AccountsGroupID", "AccountsGroupName", true},
        {"Article", "ArticleID", "ArticleName", true},
        {"Paper", "PaperID", "PaperName", true},
        {"Payee", "PayeeID", "PayeeName", true},
        {"TDSCategory", "TDSCategoryID", "TDSCategoryName", true},
        {"Items", "ItemId", "ItemName", false},
        {"ItemGroup", "ItemGroupID", "ItemGroupName", false},
        {"Unit", "UnitID", "UnitName", false},
        {"BillSundry", "BillSundryID", "BillSundryName", true},
        {"PurchaseType", "PurchaseTypeID", "PurchaseTypeName", false},
        {"SaleType", "SaleTypeID", "SaleTypeName", false},
        {"STForm", "STFormID", "STFormName", false},
        {"Session", "SessionID", "SessionName", true},
    };
    for (const Master& m : kMasters) {
        if (!db::hasTable(c, QLatin1String(m.table)))
            continue;
        // Two rows are one master when their names' normal forms are equal
        // without regard to case (Unicode case folding), as the master
        // windows compare them.
        QHash<QString, QStringList> byForm;
        QStringList forms; // in the order first met
        QSqlQuery n = db::exec(c, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                      .arg(QLatin1String(m.id), QLatin1String(m.name), QLatin1String(m.table)));
        while (n.next()) {
            const QString name = n.value(1).toString();
            const QString form = masternames::normalForm(name);
            QStringList& ids = byForm[form.toCaseFolded()];
            if (ids.isEmpty())
                forms << form;
            ids << n.value(0).toString();
            // The masters a master window saves (the others are the
            // template's and the generator's) store their names in the
            // stored form.
            if (!m.savedForm)
                continue;
            if (name != form || masternames::hasForbiddenCharacter(name))
                add(Rule::MasterNameForm, QStringLiteral("%1 %2 is named \"%3\", stored as \"%4\"")
                        .arg(QLatin1String(m.table)).arg(n.value(0).toLongLong())
                        .arg(name, form));
        }
        for (const QString& form : forms) {
            const QStringList& ids = byForm[form.toCaseFolded()];
            if (ids.size() > 1)
                add(Rule::MasterNameTwice, QStringLiteral("%1 rows %2 carry one name \"%3\"")
                        .arg(QLatin1String(m.table), ids.join(QStringLiteral(", ")), form));
        }
    }
    // Articles and papers a case names. An Old Case picks its article from
    // the master (by key); a New Case's article is free text, the key 0.
    QSqlQuery q = db::exec(c, QStringLiteral(
        "SELECT v.VoucherID, v.ArticleName, IFNULL(v.ArticleID, 0) FROM Voucher v "
        "WHERE v.TransactionType IN ('New Case','Old Case') AND IFNULL(v.ArticleName, '') <> '' "
        "AND (IFNULL(v.ArticleID, 0) <> 0 OR v.TransactionType = 'Old Case') AND NOT EXISTS (SELECT 1 FROM Article a "
        "WHERE a.ArticleName = v.ArticleName COLLATE BINARY AND (IFNULL(v.ArticleID, 0) = 0 "
        "OR a.ArticleID = v.ArticleID))"));
    while (q.next())
        add(Rule::MasterNamed, QStringLiteral("case %1 names article %2 \"%3\", which does not exist")
                .arg(q.value(0).toLongLong()).arg(q.value(2).toLongLong()).arg(q.value(1).toString()),
            q.value(0).toLongLong(), q.value(0).toLongLong());
    for (const char* t : {"PaperHirer", "PaperG1", "PaperG2"}) {
        QSqlQuery p = db::exec(c, QStringLiteral(
            "SELECT t.VoucherID, t.PaperID, t.PaperName, p.PaperName FROM %1 t LEFT JOIN Paper p "
            "ON p.PaperID = t.PaperID WHERE p.PaperID IS NULL OR p.PaperName IS NOT t.PaperName COLLATE BINARY")
                .arg(QLatin1String(t)));
        while (p.next())
            add(Rule::MasterNamed, QStringLiteral("case %1 (%2) names paper %3 \"%4\"%5")
                    .arg(p.value(0).toLongLong()).arg(QLatin1String(t)).arg(p.value(1).toLongLong())
                    .arg(p.value(2).toString(), p.value(3).isNull()
                            ? QStringLiteral(", which does not exist")
                            : QStringLiteral(", whose name is \"%1\"").arg(p.value(3).toString())),
                p.value(0).toLongLong(), p.value(0).toLongLong());
    }
}

void Auditor::totals()
{
    if (m_debits != m_credits)
        add(Rule::TrialBalance, QStringLiteral("the lines' debits %1 and credits %2 differ by %3")
                .arg(money(m_debits), money(m_credits), money(m_debits - m_credits)));
    for (qsizetype n = 0; n < m_accounts.size(); ++n) {
        const Account* a = &m_accounts.at(n);
        const qint64 id = m_accounts.idAt(n);
        if (a->balance == 0)
            continue;
        if (!reachesPrimary(a->group))
            add(Rule::BalanceSheet, QStringLiteral("account %1 \"%2\" holds %3 outside every primary group")
                    .arg(id).arg(QString::fromUtf8(a->name), money(a->balance)), 0, 0, 0, id);
    }
}

// Opens the lanes of a spread audit: each thread's connection, and this
// one's, in one read transaction, all of one moment (no commit came between
// the first and the last taken: the file's data version tells). False, and
// no lane, where they cannot be of one moment (a file not on disk, a
// transaction open on this connection, a commit meanwhile); what this
// connection reads then is of one moment all the same.
bool Auditor::openLanes(int threads, Spread& spread)
{
    const QString path = db::filePath(c);
    if (path.isEmpty() || !QFileInfo(path).isFile() || db::holdsRead(c))
        return false;
    static std::atomic<qint64> serial{0};
    const QString probe = c + QStringLiteral("#auditprobe") + QString::number(++serial);
    try {
        db::open(probe, path);
    } catch (const db::SqlError&) {
        return false;
    }
    struct Close {
        const QString& probe;
        ~Close() { db::close(probe); }
    } close{probe};
    const QVariant before = db::scalar(probe, QStringLiteral("PRAGMA data_version"));
    spread.moment.emplace(c);
    try {
        for (int k = 1; k < threads; ++k)
            spread.lanes.push_back(std::make_unique<Lane>(c, path));
        for (const auto& lane : spread.lanes)
            lane->waitOpen();
    } catch (const std::exception&) {
        spread.lanes.clear();
        return false;
    }
    if (db::scalar(probe, QStringLiteral("PRAGMA data_version")) != before) {
        spread.lanes.clear();
        return false;
    }
    return true;
}

// What a part of the vouchers read apart holds beside the vouchers
// themselves, after the parts before it; its vouchers are given their types
// and dates in this one's lists (they are joined after).
void Auditor::takeVouchers(Auditor& part)
{
    std::vector<qint16> types(size_t(part.m_types.size()));
    for (qsizetype t = 0; t < part.m_types.size(); ++t)
        types[size_t(t)] = qint16(typeIndex(part.m_typeBytes[t]));
    std::vector<qint32> dates(size_t(part.m_dates.size()));
    for (qsizetype d = 0; d < part.m_dates.size(); ++d)
        dates[size_t(d)] = dateIndex(part.m_dates[d]);
    for (qsizetype k = 0; k < part.m_vouchers.size(); ++k) {
        Voucher& v = part.m_vouchers.at(k);
        v.typeIndex = types[size_t(v.typeIndex)];
        v.date = dates[size_t(v.date)];
    }
    foldCaseFacts(part.m_caseFacts, part.m_dates);
    m_parties.insert(m_parties.end(), part.m_parties.begin(), part.m_parties.end());
}

// The passes over the lanes: the vouchers in ranges of their keys, beside
// the side tables; then the lines beside the installments. Each pass's
// breaches reach the report in the order of run().
void Auditor::spreadPasses(Spread& spread)
{
    const int n = int(spread.lanes.size()) + 1;
    qint64 first = 0, last = -1, count = 0;
    {
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT MIN(VoucherID), MAX(VoucherID), COUNT(*) FROM Voucher"));
        if (q.next() && !q.value(0).isNull()) {
            first = q.value(0).toLongLong();
            last = q.value(1).toLongLong();
            count = q.value(2).toLongLong();
        }
    }
    // The vouchers in ranges of their keys (from the first to the last of
    // this moment), several a lane, each taken by the next lane free.
    const int m = 2 * n;
    const qint64 span = last - first + 1;
    std::vector<std::unique_ptr<Auditor>> parts;
    std::vector<Collected> partBreaches(static_cast<size_t>(m));
    std::vector<KeyRange> ranges;
    for (int k = 0; k < m; ++k) {
        auto part = std::make_unique<Auditor>(c);
        part->m_from = m_from;
        part->m_to = m_to;
        part->m_accounts = m_accounts;
        parts.push_back(std::move(part));
        const qint64 from = first + span / m * k;
        const qint64 to = k == m - 1 ? last : first + span / m * (k + 1) - 1;
        ranges.push_back({from, to, qsizetype(std::clamp<qint64>(to - from + 1, 0, count))});
    }
    std::atomic<int> nextPart{0};
    auto readParts = [&] {
        for (int k; (k = nextPart++) < m;) {
            CollectInto into(partBreaches[size_t(k)]);
            parts[size_t(k)]->readVouchers(&ranges[size_t(k)]);
        }
    };
    Collected lines, installmentRows, billRows, side, masterRows;
    std::vector<std::future<void>> partsRead, done;
    // Work given to the lanes uses what lives here: it ends before this does.
    struct WaitAll {
        std::vector<std::future<void>>& partsRead;
        std::vector<std::future<void>>& done;
        ~WaitAll()
        {
            for (auto* futures : {&partsRead, &done})
                for (std::future<void>& d : *futures)
                    if (d.valid())
                        d.wait();
        }
    } waitAll{partsRead, done};
    // The side tables need nothing read before.
    done.push_back(spread.lanes.back()->post([&] {
        {
            CollectInto into(billRows);
            bills();
            accountSides();
        }
        {
            CollectInto into(side);
            sideRows();
        }
        CollectInto into(masterRows);
        masters();
    }));
    for (const auto& lane : spread.lanes)
        partsRead.push_back(lane->post(readParts));
    readParts();
    for (std::future<void>& d : partsRead)
        d.get();
    std::vector<ById<Voucher>> read;
    size_t parties = 0;
    for (const auto& part : parts)
        parties += part->m_parties.size();
    m_parties.reserve(parties);
    for (int k = 0; k < m; ++k) {
        takeVouchers(*parts[size_t(k)]);
        addAll(partBreaches[size_t(k)]);
        read.push_back(std::move(parts[size_t(k)]->m_vouchers));
        parts[size_t(k)].reset();
    }
    m_vouchers.join(std::move(read));
    readCaseVouchers();

    // The lines beside the installments.
    done.push_back(spread.lanes.front()->post([&] {
        CollectInto into(lines);
        readLines();
    }));
    {
        CollectInto into(installmentRows);
        installments();
    }
    for (std::future<void>& d : done)
        d.get();
    addAll(lines);
    numbers();
    addAll(installmentRows);
    addAll(billRows);
    cases();
    caseVoucherRules();
    addAll(side);
    addAll(masterRows);
    totals();
}

Report Auditor::run(int threads)
{
    Spread spread;
    const bool spreadOut = threads > 1 && openLanes(threads, spread);
    bounds();
    readGroups();
    readAccounts();
    listedCaseVouchers();
    if (spreadOut) {
        spreadPasses(spread);
        return r;
    }
    readVouchers();
    readLines();
    numbers();
    installments();
    bills();
    accountSides();
    cases();
    caseVoucherRules();
    sideRows();
    masters();
    totals();
    return r;
}

Report Auditor::carried(const QString& nextYear)
{
    bounds();
    readGroups();
    readAccounts();
    {
        db::Cursor q(c, QStringLiteral("SELECT AccountID, DC, Amount FROM Tran"));
        Column col[3];
        while (q.next()) {
            q.readRow(col, 3);
            const qint64 p = paiseOf(col[2]);
            if (Account* a = m_accounts.find(idOf(col[0])))
                a->balance += col[1].text == QByteArrayView("D") ? p : col[1].text == QByteArrayView("C") ? -p : 0;
        }
    }
    QSet<qint64> takenOver;
    {
        QSqlQuery q = db::exec(nextYear, QStringLiteral("SELECT DISTINCT AccountID FROM Voucher "
                                                        "WHERE TransactionType = 'Old Case'"));
        while (q.next())
            takenOver.insert(q.value(0).toLongLong());
    }
    QSqlQuery q = db::exec(nextYear, QStringLiteral("SELECT AccountID, AccountName, OpBal, DC FROM Account"));
    QHash<qint64, qint64> next;
    while (q.next()) {
        const qint64 op = amounts::Paise(q.value(2).toDouble());
        next.insert(q.value(0).toLongLong(), q.value(3).toString() == QLatin1String("C") ? -op : op);
    }
    for (qsizetype n = 0; n < m_accounts.size(); ++n) {
        const Account* it = &m_accounts.at(n);
        const qint64 id = m_accounts.idAt(n);
        // The year's result and its stock open the next year otherwise.
        if (underGroup(it->group, 9) || underGroup(it->group, 15)
            || QString::fromUtf8(it->name) == QLatin1String("Profit & Loss A/c"))
            continue;
        const qint64 closing = it->balance;
        if (takenOver.contains(id)) {
            r.notes << QStringLiteral("account %1 \"%2\": its opening balance was replaced by an Old Case take-over")
                           .arg(id).arg(QString::fromUtf8(it->name));
            continue;
        }
        if (!next.contains(id))
            add(Rule::CarriedBalance, QStringLiteral("account %1 \"%2\" closing at %3 is missing from the next year")
                    .arg(id).arg(QString::fromUtf8(it->name), money(closing)), 0, 0, 0, id);
        else if (next.value(id) != closing)
            add(Rule::CarriedBalance, QStringLiteral("account %1 \"%2\" closes at %3, the next year opens it at %4")
                    .arg(id).arg(QString::fromUtf8(it->name), money(closing), money(next.value(id))), 0, 0, 0, id);
    }
    carriedResultAndStock(nextYear);
    carriedItems(nextYear);
    carriedCases(nextYear);
    return r;
}

// ---------------------------------------------------------------------------
// Rule 7 across the year end: the result, the stock, the items, the running
// cases taken over.
// ---------------------------------------------------------------------------

void Auditor::carriedResultAndStock(const QString& nextYear)
{
    // The income and expense accounts (group 9's tree), the stock accounts
    // (group 15's) and the Profit & Loss A/c: the change empties the first
    // into the last with the closing stock in and the opening stock out, and
    // opens the stock accounts at the closing stock. Together they open the
    // next year at what they close this year at, with the opening stock.
    auto isResult = [this](const Account& a) {
        return underGroup(a.group, 9) || QString::fromUtf8(a.name) == QLatin1String("Profit & Loss A/c");
    };
    qint64 closing = 0, stockOpening = 0;
    QSet<QString> resultNames;
    for (qsizetype n = 0; n < m_accounts.size(); ++n) {
        const Account& a = m_accounts.at(n);
        if (isResult(a))
            closing += a.balance;
        if (underGroup(a.group, 15))
            stockOpening += a.opening;
    }
    const QString method = db::hasTable(c, QStringLiteral("Options"))
        ? db::scalar(c, QStringLiteral("SELECT BillFooter1 FROM Options LIMIT 1")).toString()
        : QString();
    qint64 openingStock = 0;
    if (method == QLatin1String("Automatic")) {
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT OPStockValue FROM Items"));
        double total = 0;
        while (q.next())
            total += q.value(0).toDouble();
        openingStock = amounts::Paise(total);
    } else if (method == QLatin1String("Manual")) {
        openingStock = stockOpening;
    }

    // The next year's side: its accounts of the same trees.
    QHash<qint64, qint64> groupOf;
    {
        QSqlQuery g = db::exec(nextYear, QStringLiteral("SELECT AccountsGroupID, UnderGroupID FROM AccountsGroup"));
        while (g.next())
            groupOf.insert(g.value(0).toLongLong(), g.value(1).toLongLong());
    }
    auto under = [&](qint64 group, qint64 top) {
        for (int depth = 0; depth < 64 && group != 0; ++depth) {
            if (group == top)
                return true;
            const auto parent = groupOf.constFind(group);
            if (parent == groupOf.cend() || *parent == group)
                return false;
            group = *parent;
        }
        return false;
    };
    qint64 opened = 0, stockOpened = 0;
    QSqlQuery q = db::exec(nextYear, QStringLiteral("SELECT AccountsGroupID, AccountName, OpBal, DC FROM Account"));
    while (q.next()) {
        const qint64 group = q.value(0).toLongLong();
        const qint64 op = amounts::Paise(q.value(2).toDouble());
        const qint64 signedOp = q.value(3).toString() == QLatin1String("C") ? -op : op;
        const bool stock = under(group, 15);
        if (stock)
            stockOpened += signedOp;
        if (stock || under(group, 9) || q.value(1).toString() == QLatin1String("Profit & Loss A/c"))
            opened += signedOp;
    }
    q.finish();
    if (opened != closing + openingStock)
        add(Rule::CarriedResult, QStringLiteral("the year's result and its stock close at %1 with an opening stock of "
                                                "%2; the next year opens them (Profit & Loss A/c and stock) at %3")
                .arg(money(closing), money(openingStock), money(opened)));

    // The stock accounts open at the closing stock the items were carried
    // with (a closing stock typed by the month is not the items').
    const bool typedClosing = db::hasTable(c, QStringLiteral("Options"))
        && db::scalar(c, QStringLiteral("SELECT ClosingStockValuation FROM Options LIMIT 1")).toString()
            == QLatin1String("Manual");
    if (typedClosing || !db::hasTable(nextYear, QStringLiteral("CarriedStock")))
        return;
    QSqlQuery s = db::exec(nextYear, QStringLiteral("SELECT COUNT(*), TOTAL(OPStockValue) FROM CarriedStock"));
    if (!s.next() || s.value(0).toLongLong() == 0)
        return;
    const qint64 items = s.value(0).toLongLong();
    const qint64 carriedValue = amounts::Paise(s.value(1).toDouble());
    if (std::abs(stockOpened - carriedValue) > items)
        add(Rule::CarriedStock, QStringLiteral("the next year's stock accounts open at %1, its items were carried with "
                                               "a closing stock of %2")
                .arg(money(stockOpened), money(carriedValue)));
}

void Auditor::carriedItems(const QString& nextYear)
{
    if (!db::hasTable(c, QStringLiteral("Items")) || !db::hasTable(nextYear, QStringLiteral("Items")))
        return;
    // Each item's closing stock: its opening stock, in less out.
    QHash<qint64, std::pair<QString, double>> closing;
    {
        const QString side = QStringLiteral(
            "(SELECT TOTAL(t.Qty) FROM [Transaction] t WHERE t.ItemId = i.ItemId AND t.TransactionType IN %1)");
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT i.ItemId, i.ItemName, IFNULL(i.OpStock, 0) + %1 - %2 FROM Items i")
                                      .arg(side.arg(kStockInwardTypes), side.arg(kStockOutwardTypes)));
        while (q.next())
            closing.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2).toDouble()});
    }
    // What the next year was carried with (its record), else its opening.
    const bool recorded = db::hasTable(nextYear, QStringLiteral("CarriedStock"))
        && db::scalar(nextYear, QStringLiteral("SELECT 1 FROM CarriedStock LIMIT 1")).isValid();
    QSqlQuery n = db::exec(nextYear,
        recorded ? QStringLiteral("SELECT ItemId, OpStock FROM CarriedStock")
                 : QStringLiteral("SELECT ItemId, IFNULL(OpStock, 0) FROM Items"));
    while (n.next()) {
        const auto it = closing.constFind(n.value(0).toLongLong());
        if (it == closing.cend())
            continue;
        if (std::abs(it->second - n.value(1).toDouble()) > 1e-6)
            add(Rule::CarriedItem, QStringLiteral("item %1 \"%2\" closes at a stock of %3, the next year was carried "
                                                  "with %4")
                    .arg(it.key()).arg(it->first).arg(it->second, 0, 'g', 15).arg(n.value(1).toDouble(), 0, 'g', 15));
    }
}

void Auditor::carriedCases(const QString& nextYear)
{
    // Hire charges a case booked in a year: the credits less the debits on
    // Hire Charges (26) of its own voucher and of the vouchers naming it.
    auto hireBooked = [](const QString& conn, qint64 caseId) {
        return amounts::Paise(db::scalar(conn,
            QStringLiteral("SELECT TOTAL(CASE t.DC WHEN 'C' THEN t.Amount ELSE -t.Amount END) FROM Tran t "
                           "JOIN Voucher v ON v.VoucherID = t.VoucherID WHERE t.AccountID = 26 "
                           "AND (v.VoucherID = ? OR v.CaseID = ?)"),
            {caseId, caseId})
                                  .toDouble());
    };
    struct Taken {
        qint64 id, accountId;
        QString caseNo;
    };
    QList<Taken> taken;
    {
        QSqlQuery q = db::exec(nextYear, QStringLiteral("SELECT VoucherID, AccountID, CaseNo FROM Voucher "
                                                        "WHERE TransactionType = 'Old Case' ORDER BY VoucherID"));
        while (q.next())
            taken << Taken{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()};
    }
    for (const Taken& t : taken) {
        // The case of this year it took over: the one of that party and
        // number, not closed.
        QSqlQuery q = db::exec(c,
            QStringLiteral("SELECT VoucherID, IFNULL(HireCharges, 0) FROM Voucher WHERE TransactionType IN "
                           "('New Case','Old Case') AND AccountID = ? AND CaseNo = ? AND IFNULL(Closed, 'N') <> 'Y'"),
            {t.accountId, t.caseNo});
        if (!q.next())
            continue;
        const qint64 caseId = q.value(0).toLongLong();
        const qint64 hireCharges = amounts::Paise(q.value(1).toDouble());
        if (q.next())
            continue; // more than one: not this rule's to tell
        q.finish();

        // This year's installments: what each has left unpaid.
        QMap<int, qint64> unpaid;
        qint64 rows = 0;
        {
            QSqlQuery i = db::exec(c,
                QStringLiteral("SELECT i.InstallmentNo, i.InstallmentAmt, (SELECT TOTAL(r.ReceiptAmt) FROM Receipt r "
                               "WHERE r.InstallmentID = i.InstallmentID AND r.CaseID = i.VoucherID) "
                               "FROM Installments i WHERE i.VoucherID = ?"),
                {caseId});
            while (i.next()) {
                ++rows;
                const qint64 left = amounts::Paise(i.value(1).toDouble()) - amounts::Paise(i.value(2).toDouble());
                if (left > 0)
                    unpaid.insert(i.value(0).toInt(), left);
            }
        }
        QMap<int, qint64> pending;
        {
            QSqlQuery i = db::exec(nextYear,
                QStringLiteral("SELECT InstallmentNo, InstallmentAmt FROM Installments WHERE VoucherID = ?"), {t.id});
            while (i.next())
                pending.insert(i.value(0).toInt(), amounts::Paise(i.value(1).toDouble()));
        }
        if (pending != unpaid) {
            QStringList differ;
            QSet<int> numbers;
            for (auto it = unpaid.cbegin(); it != unpaid.cend(); ++it)
                numbers.insert(it.key());
            for (auto it = pending.cbegin(); it != pending.cend(); ++it)
                numbers.insert(it.key());
            QList<int> sorted(numbers.cbegin(), numbers.cend());
            std::sort(sorted.begin(), sorted.end());
            for (const int k : sorted)
                if (unpaid.value(k) != pending.value(k))
                    differ << QStringLiteral("%1 (left %2, pending %3)").arg(k).arg(money(unpaid.value(k)),
                                  money(pending.value(k)));
            add(Rule::TakenOverInstallments, QStringLiteral("Old Case %1 (%2) of the next year does not hold what case "
                                                            "%3 left unpaid: installments %4")
                    .arg(t.id).arg(t.caseNo).arg(caseId).arg(differ.join(QStringLiteral(", "))),
                0, caseId);
        }
        const qint64 booked = hireBooked(c, caseId) + hireBooked(nextYear, t.id);
        if (booked > hireCharges + rows)
            add(Rule::TakenOverHireCharges, QStringLiteral("case %1 (%2) and its Old Case %3 of the next year booked %4 "
                                                           "hire charges of its %5")
                    .arg(caseId).arg(t.caseNo).arg(t.id).arg(money(booked), money(hireCharges)),
                0, caseId);
    }
}

Report Auditor::listed(const QString& companyList, qint64 companyId)
{
    QSqlQuery l = db::exec(companyList,
        QStringLiteral("SELECT CompanyName, substr(StartDate, 1, 10), substr(EndDate, 1, 10) FROM Company "
                       "WHERE CompanyID = ?"),
        {companyId});
    if (!l.next()) {
        add(Rule::ListedCompany, QStringLiteral("the company list holds no record %1").arg(companyId));
        return r;
    }
    const QString name = l.value(0).toString();
    // A company enters the list with its first user, and its last user is
    // never deleted.
    if (db::hasTable(c, QStringLiteral("Users"))
        && db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM Users")).toLongLong() == 0)
        add(Rule::ListedCompany, QStringLiteral("listed company %1 \"%2\" has no user").arg(companyId).arg(name));
    QSqlQuery y = db::exec(c, QStringLiteral("SELECT substr(StartDate, 1, 10), substr(EndDate, 1, 10) FROM FinancialYear"));
    const QString from = y.next() ? y.value(0).toString() : QString();
    const QString to = y.isValid() ? y.value(1).toString() : QString();
    if (from != l.value(1).toString() || to != l.value(2).toString())
        add(Rule::ListedCompany, QStringLiteral("listed company %1 \"%2\" is listed for %3 to %4, its file holds the "
                                                "year %5 to %6")
                .arg(companyId).arg(name, l.value(1).toString(), l.value(2).toString(), from, to));
    return r;
}

} // namespace

int ruleNumber(Rule rule)
{
    return infoOf(rule).number;
}

QString ruleName(Rule rule)
{
    return QStringLiteral("%1 %2").arg(infoOf(rule).number).arg(QLatin1String(infoOf(rule).name));
}

QList<Rule> allRules()
{
    QList<Rule> out;
    for (const RuleInfo& r : kRules)
        out << r.rule;
    return out;
}

QString Breach::line() const
{
    return QStringLiteral("rule %1: %2").arg(ruleName(rule), text);
}

QString Report::text() const
{
    QStringList lines;
    for (const Breach& b : breaches)
        lines << b.line();
    return lines.join(QLatin1Char('\n'));
}

bool Report::has(Rule rule) const
{
    return std::any_of(breaches.cbegin(), breaches.cend(), [rule](const Breach& b) { return b.rule == rule; });
}

Report audit(const QString& connection)
{
    // A file this large repays the connections of more threads.
    constexpr qint64 kSpreadFrom = qint64(32) << 20;
    const QString path = db::filePath(connection);
    const int threads = !path.isEmpty() && QFileInfo(path).size() >= kSpreadFrom
        ? std::clamp(QThread::idealThreadCount(), 1, 4)
        : 1;
    return Auditor(connection).run(threads);
}

Report audit(const QString& connection, int threads)
{
    return Auditor(connection).run(threads);
}

Report auditCarried(const QString& thisYear, const QString& nextYear)
{
    return Auditor(thisYear).carried(nextYear);
}

Report auditListed(const QString& companyList, qint64 companyId, const QString& company)
{
    return Auditor(company).listed(companyList, companyId);
}

} // namespace booksaudit
