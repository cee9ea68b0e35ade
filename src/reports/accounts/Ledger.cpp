#include "reports/accounts/Ledger.h"

#include "data/Balances.h"
#include "data/SchemaUpgrade.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/LargeBlocks.h"
#include "platform/Rounding.h"
#include "reports/accounts/DistinctBytes.h"

#include <QSqlQuery>
#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <cmath>
#include <numeric>
#include <tuple>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace ledger {

namespace {

// The lines alone, for a reader that holds the vouchers already.
const QString kLinesSql = QStringLiteral(
    "SELECT t.Date, t.TranType, t.VoucherID, t.DC, t.Amount, t.rowid FROM Tran t "
    "WHERE t.AccountID = ? AND t.Date BETWEEN ? AND ? ORDER BY t.Date, t.VoucherID, t.DC");

// What a ledger shows of every voucher, in the column order of the postings
// statement from v.VoucherID on.
const char* const kVoucherColumns[] = {"VoucherID", "TransactionType", "VchNo", "Date", "LongNarration",
    "PurchaseBillNo", "PurchaseBillDate", "DescriptionOfItems", "ChequeNo", "ChequeDate", "BankName", "GRRRNo",
    "PenalCharges", "BounceCharges", "CollectionCharges", "BIAInterest"};
constexpr int kVoucherColumnCount = int(std::size(kVoucherColumns));

// Every line of the vouchers the account has a line of in the period, whatever
// its own date, a voucher's lines together: read from the index of a
// voucher's lines alone, which holds them by account, side and name; they are
// put back in stored (rowid) order in memory. The vouchers come in the order
// of the account's lines, each once for each of them (a voucher with two
// lines of the account side by side comes with each of its lines twice).
const QString kAccountVoucherLinesSql = QStringLiteral(
    "SELECT c.VoucherID, c.AccountID, c.DC, c.AccountName, c.rowid FROM Tran t "
    "JOIN Tran c ON c.VoucherID = t.VoucherID WHERE t.AccountID = ? AND t.Date BETWEEN ? AND ?");

// The ledger of one account reads the books in stored order when its lines
// in the period are at least this many and this share of the books.
constexpr qint64 kLeastStoredOrderLines = 20000;
constexpr qint64 kStoredOrderShare = 3; // a third

// Every line of the company in voucher and stored order.
const QString kAllVoucherLinesSql = QStringLiteral(
    "SELECT VoucherID, AccountID, DC, AccountName, rowid FROM Tran ORDER BY VoucherID, rowid");

bool digits(const char* p, int n)
{
    for (int k = 0; k < n; ++k)
        if (p[k] < '0' || p[k] > '9')
            return false;
    return true;
}

// "yyyy-MM-dd" (a time of day after it ignored) without the general parser;
// anything else through QDate's own.
bool plainIso(QByteArrayView iso)
{
    const char* p = iso.data();
    return iso.size() >= 10 && digits(p, 4) && p[4] == '-' && digits(p + 5, 2) && p[7] == '-' && digits(p + 8, 2);
}

QDate isoDate(QByteArrayView iso)
{
    if (plainIso(iso)) {
        const char* p = iso.data();
        auto n = [p](int at, int len) {
            int v = 0;
            for (int k = 0; k < len; ++k)
                v = v * 10 + (p[at + k] - '0');
            return v;
        };
        return QDate(n(0, 4), n(5, 2), n(8, 2));
    }
    return QDate::fromString(QString::fromUtf8(iso).left(10), Qt::ISODate);
}

// "yyyy-MM-dd" as "dd-MM-yyyy" without formatting the date (the long ledgers
// show a hundred thousand of them); anything else through QDate.
QString dayMonthYear(QByteArrayView iso, const QDate& date)
{
    if (plainIso(iso)) {
        QString out(10, Qt::Uninitialized);
        QChar* o = out.data();
        const char* i = iso.data();
        const int order[10] = {8, 9, -1, 5, 6, -1, 0, 1, 2, 3};
        for (int k = 0; k < 10; ++k)
            o[k] = order[k] < 0 ? QLatin1Char('-') : QLatin1Char(i[order[k]]);
        return out;
    }
    return dates::text(date);
}

// The voucher's columns from VchNo to BankName, from the column first on (in
// the order of kVoucherColumns). The columns whose values repeat from voucher
// to voucher (narrations, dates, banks) come through shared, which may hand the
// same text over for the same stored bytes.
template <class T, class Shared>
void readVoucherTexts(const db::Cursor& q, int first, T& into, const Shared& shared)
{
    into.vchNo = q.toString(first);
    into.voucherDate = isoDate(q.utf8(first + 1));
    into.longNarration = shared(q, first + 2);
    into.purchaseBillNo = q.toString(first + 3);
    into.purchaseBillDate = shared(q, first + 4);
    into.descriptionOfItems = shared(q, first + 5);
    into.chequeNo = q.toString(first + 6);
    into.chequeDate = shared(q, first + 7);
    into.bankName = shared(q, first + 8);
}

// A posting without a voucher row: the voucher's columns empty.
void clearVoucher(LedgerPosting& p)
{
    p.transactionType = p.vchNo = p.longNarration = p.purchaseBillNo = p.purchaseBillDate = p.descriptionOfItems =
        p.chequeNo = p.chequeDate = p.bankName = p.grrrNo = QString();
    p.voucherDate = QDate();
    p.penalCharges = p.bounceCharges = p.collectionCharges = p.biaInterest = Figure::null();
}

// A charge column: Null stays Null, anything else its number.
Figure charge(const db::Cursor& q, int column)
{
    return q.isNull(column) ? Figure::null() : Figure(q.toDouble(column));
}

// A list of n numbers for a million lines, on large pages where the system
// gives them (advised before the numbers are first written).
std::vector<qint32> numbers(size_t n, qint32 value = 0)
{
    std::vector<qint32> out;
    out.reserve(n);
    largeblocks::adviseLargePages(out.data(), n * sizeof(qint32));
    out.assign(n, value);
    return out;
}

// Hands a shared text over unless the posting holds those very characters
// already (the line before had them): no count of its holders changed.
void share(QString& to, const QString& from)
{
    if (to.constData() != from.constData() || to.size() != from.size() || to.isNull() != from.isNull())
        to = from;
}

// Removes the binary noise of a sum of amounts of a few decimals.
double clean(double v)
{
    const double r = std::round(v * 1e6) / 1e6;
    return r == 0 ? 0.0 : r;
}

Figure cleanFigure(const Figure& f)
{
    return f.isAmount() ? Figure(clean(f.value())) : f;
}

class Formatter {
public:
    explicit Formatter(const LedgerOptions& o) : m_o(o) {}

    // The value a cell shows (rounded as the option says, then as the format
    // rounds) and its text.
    double shown(double v, bool roundFirst) const
    {
        if (roundFirst)
            v = rounding::roundHalfEven(v, 2);
        return rounding::roundHalfAway(v, 2);
    }
    bool roundPostings() const { return m_o.rounding == PostingRounding::HalfEvenThenFormat; }

private:
    const LedgerOptions& m_o;
};

bool filled(const QString& s)
{
    return !s.isEmpty();
}

// The voucher columns a narration cell reads.
enum class VoucherText {
    TransactionType,
    VchNo,
    VoucherDate, // "dd-MM-yyyy"
    LongNarration,
    PurchaseBillNo,
    PurchaseBillDate,
    DescriptionOfItems,
    ChequeNo,
    ChequeDate,
    BankName,
};

// The narration cell of a voucher under the rule; its columns are asked of
// text as the rule comes to them.
template <class Text>
QString narrationOf(NarrationRule rule, const Text& text)
{
    using V = VoucherText;
    const auto bill = [&](const QString& billNo) {
        return QStringLiteral("Bill No. ") + billNo + QStringLiteral(" Dated: ") + text(V::PurchaseBillDate);
    };
    switch (rule) {
    case NarrationRule::ChequeDetails: {
        const QString billNo = text(V::PurchaseBillNo);
        if (filled(billNo))
            return QStringLiteral("Chq No. ") + billNo + QStringLiteral(" Dated: ") + text(V::PurchaseBillDate)
                + QStringLiteral(" Bank: ") + text(V::DescriptionOfItems);
        return text(V::LongNarration);
    }
    case NarrationRule::ByVoucherType: {
        const QString type = text(V::TransactionType);
        if (type == QLatin1String("Sale"))
            return QStringLiteral("Bill No. ") + text(V::VchNo) + QStringLiteral(" Dated: ") + text(V::VoucherDate);
        if (type == QLatin1String("Cash Payment") || type == QLatin1String("Cash Receipt")) {
            const QString chequeNo = text(V::ChequeNo);
            if (filled(chequeNo))
                return QStringLiteral("Chq No. ") + chequeNo + QStringLiteral(" Dated: ") + text(V::ChequeDate)
                    + QStringLiteral(" Bank: ") + text(V::BankName);
            return text(V::LongNarration);
        }
        // 'Purchase' and every other type read the bill number, then the narration.
        const QString billNo = text(V::PurchaseBillNo);
        if (filled(billNo))
            return bill(billNo);
        return text(V::LongNarration);
    }
    case NarrationRule::BillNumberAndSale: {
        const QString billNo = text(V::PurchaseBillNo);
        if (filled(billNo))
            return bill(billNo);
        if (text(V::TransactionType) == QLatin1String("Sale"))
            return QStringLiteral("Bill No. ") + text(V::VchNo);
        return text(V::LongNarration);
    }
    case NarrationRule::BillNumber: {
        const QString billNo = text(V::PurchaseBillNo);
        if (filled(billNo))
            return bill(billNo);
        return text(V::LongNarration);
    }
    }
    return {};
}

// The voucher columns a narration rule can come to, whatever the voucher
// holds: the rule asked for its cell over every kind of voucher it tells
// apart (by type, and by whether the texts it tests are filled).
std::vector<bool> columnsOfRule(NarrationRule rule)
{
    std::vector<bool> read(size_t(VoucherText::BankName) + 1, false);
    for (const char* type : {"Sale", "Cash Payment", "Cash Receipt", "Purchase", ""}) {
        for (const bool filledTexts : {false, true}) {
            narrationOf(rule, [&](VoucherText t) -> QString {
                read[size_t(t)] = true;
                if (t == VoucherText::TransactionType)
                    return QString::fromLatin1(type);
                return filledTexts ? QStringLiteral("x") : QString();
            });
        }
    }
    return read;
}

// What the ledgers read of a voucher (kVoucherColumns, each after prefix).
// Given a narration rule, the columns it never comes to are left Null in
// their places, so the engine does not dig them out of a voucher's two
// hundred columns, and those it comes to are all in the index of the
// vouchers' narration columns.
QString voucherColumnsSql(std::optional<NarrationRule> rule, QLatin1StringView prefix)
{
    std::vector<bool> read(size_t(kVoucherColumnCount), true);
    if (rule) {
        // VoucherID, then the texts in the order of VoucherText; nothing after.
        const std::vector<bool> texts = columnsOfRule(*rule);
        for (int k = 1; k < kVoucherColumnCount; ++k)
            read[size_t(k)] = size_t(k - 1) < texts.size() && texts[size_t(k - 1)];
    }
    QStringList columns;
    for (int k = 0; k < kVoucherColumnCount; ++k)
        columns.append(read[size_t(k)] ? prefix + QLatin1String(kVoucherColumns[k]) : u"NULL"_s);
    return columns.join(u", "_s);
}

// The statement of what the ledgers show of the vouchers, by id (between
// two ids, or all).
QString vouchersSql(bool between, std::optional<NarrationRule> rule)
{
    return u"SELECT "_s + voucherColumnsSql(rule, QLatin1StringView()) + u" FROM Voucher "_s
        + (between ? u"WHERE VoucherID BETWEEN ? AND ? "_s : QString()) + u"ORDER BY VoucherID"_s;
}

// The index holding every voucher column a narration rule can come to.
constexpr auto kNarrationIndex = "idxVoucherNarration";

// The lines of the account in the period with their voucher (the columns
// above from v.VoucherID on). Their contras come from the voucher lines read
// apart. A reader given a narration rule finds the voucher's columns in the
// index of its narration columns where the company has it (the engine would
// otherwise read the voucher row, which it prefers for a lookup by id).
QString postingsSql(std::optional<NarrationRule> rule)
{
    const bool indexed = rule && schemaupgrade::HasIndex(db::CompanyDatabase, QLatin1String(kNarrationIndex));
    return u"SELECT t.Date, t.TranType, t.VoucherID, t.DC, t.Amount, t.rowid, "_s
        + voucherColumnsSql(rule, "v."_L1) + u" FROM Tran t LEFT JOIN Voucher v "_s
        + (indexed ? u"INDEXED BY "_s + QLatin1String(kNarrationIndex) + u' ' : QString())
        + u"ON v.VoucherID = t.VoucherID WHERE t.AccountID = ? AND t.Date BETWEEN ? AND ? "
          "ORDER BY t.Date, t.VoucherID, t.DC"_s;
}

} // namespace

LedgerOptions LedgerWindowOptions()
{
    return {OpeningStyle::Line, PostingRounding::HalfEvenThenFormat, AmountFormat::Grouped,
        NarrationRule::ChequeDetails, true};
}

LedgerOptions LedgerOfAccountOptions()
{
    return {OpeningStyle::Line, PostingRounding::FormatOnly, AmountFormat::Grouped, NarrationRule::ByVoucherType,
        true};
}

LedgerOptions ContinuousLedgerOptions()
{
    return {OpeningStyle::Line, PostingRounding::HalfEvenThenFormat, AmountFormat::Grouped,
        NarrationRule::BillNumberAndSale, true};
}

LedgerOptions FirstLedgerWindowOptions()
{
    return {OpeningStyle::Box, PostingRounding::HalfEvenThenFormat, AmountFormat::Grouped,
        NarrationRule::BillNumberAndSale, true};
}

LedgerOptions FirstLedgerOfAccountOptions()
{
    return {OpeningStyle::Box, PostingRounding::FormatOnly, AmountFormat::Grouped, NarrationRule::BillNumber, true};
}

QString PlainNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    QString s = QString::number(clean(value), 'f', 6);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QList<LedgerPosting> ReadLedgerPostings(qint64 accountId, const QDate& from, const QDate& to)
{
    PostingReader reader;
    return reader.read(accountId, from, to);
}

// The contra name of each line by its rowid. A line's contra is the first
// line of its voucher, in stored order, whose account and side are both set
// and differ from its own (Null compares as the engine compares it: never
// different). Lines with no contra are not kept.
struct PostingReader::ContraMap {
    // A column value as the engine compares it: integers by value, anything
    // else by its stored type and text; Null is kind 0.
    struct Key {
        int kind = 0;
        qint64 value = 0;
        bool operator==(const Key& o) const { return kind == o.kind && value == o.value; }
    };
    struct Line {
        Key account;
        Key side;
        int name; // index into names
        qint64 rowid;
    };

    QList<QString> names{QString()};
    std::vector<int> dense;                      // by rowid, when the rowids are dense
    std::vector<std::pair<qint64, int>> sparse;  // (rowid, name), by rowid
    mutable size_t next = 0;                     // in sparse: the place after the last found
    bool sorted = true;

    QHash<QByteArray, qint64> texts; // interned non-integer values
    QHash<QString, int> nameIndex;
    QHash<QByteArray, int> byteIndex;    // names by their stored bytes
    std::vector<QByteArray> nameBytes;   // by name: the stored bytes first seen for it

    Key key(const db::Cursor& q, int column)
    {
        const db::Cursor::Stored stored = q.stored(column);
        if (stored == db::Cursor::Stored::Null)
            return {};
        if (stored == db::Cursor::Stored::Integer)
            return {1, q.toLongLong(column)};
        const bool text = stored == db::Cursor::Stored::Text;
        if (!text) {
            // An integer, or a real equal to one, compares as that integer.
            const qint64 i = q.toLongLong(column);
            if (double(i) == q.toDouble(column))
                return {1, i};
        }
        return bytesKey(text, q.utf8(column));
    }

    // The same of a column read with its row; a real or a blob as above.
    Key key(const db::Cursor::Column& c, const db::Cursor& q, int column)
    {
        switch (c.stored) {
        case db::Cursor::Stored::Null: return {};
        case db::Cursor::Stored::Integer: return {1, c.integer};
        case db::Cursor::Stored::Text: return bytesKey(true, c.text);
        default: return key(q, column);
        }
    }

    // A value kept as its stored bytes: a text, or another kind as its text.
    Key bytesKey(bool text, QByteArrayView bytes)
    {
        // A one-byte text (a side, 'D' or 'C') is its own key.
        if (text && bytes.size() == 1)
            return {3, uchar(bytes.at(0))};
        char buffer[64];
        QByteArray k;
        if (bytes.size() < qsizetype(sizeof buffer)) {
            buffer[0] = text ? 't' : 'o';
            if (!bytes.isEmpty())
                memcpy(buffer + 1, bytes.data(), size_t(bytes.size()));
            k = QByteArray::fromRawData(buffer, bytes.size() + 1);
        } else {
            k = (text ? QByteArray("t") : QByteArray("o")) + bytes.toByteArray();
        }
        const auto it = texts.constFind(k);
        if (it != texts.constEnd())
            return {2, it.value()};
        const qint64 id = texts.size();
        texts.insert(QByteArray(k.constData(), k.size()), id);
        return {2, id};
    }

    void keep(qint64 rowid, int name)
    {
        if (!sparse.empty() && sparse.back().first >= rowid)
            sorted = false;
        sparse.emplace_back(rowid, name);
    }

    // The contras of one voucher's n lines (in stored order; at(i) is the
    // i-th): found(i, name) for each line that has one.
    template <class At, class Found>
    void voucher(int n, const At& at, const Found& found)
    {
        // For each side present: among the lines of another (set) side, the
        // first with an account and the first with another account than it.
        struct Pick {
            Key side;
            int first = -1;
            int second = -1;
        };
        QVarLengthArray<Pick, 4> picks;
        auto pickFor = [&](const Key& side) -> const Pick& {
            for (const Pick& p : picks)
                if (p.side == side)
                    return p;
            Pick p{side};
            for (int i = 0; i < n; ++i) {
                const Line& c = at(i);
                if (c.side.kind == 0 || c.side == side || c.account.kind == 0)
                    continue;
                if (p.first < 0) {
                    p.first = i;
                } else if (!(c.account == at(p.first).account)) {
                    p.second = i;
                    break;
                }
            }
            picks.append(p);
            return picks.last();
        };
        for (int i = 0; i < n; ++i) {
            const Line& t = at(i);
            if (t.account.kind == 0 || t.side.kind == 0)
                continue;
            const Pick& p = pickFor(t.side);
            int pick = -1;
            if (p.first >= 0)
                pick = at(p.first).account == t.account ? p.second : p.first;
            if (pick >= 0)
                found(i, at(pick).name);
        }
    }

    // The name of the line in the column, as an index into names: a Null
    // name is names[0], a contra whose cell stays empty; a stored text seen
    // before is found by its bytes (first against the hint, the name the
    // caller saw last for the same account).
    int name(const db::Cursor& q, int column, PostingReader& reader, int hint = -1)
    {
        const bool text = q.isText(column);
        return name(text, text ? q.utf8(column) : QByteArrayView(), q, column, reader, hint);
    }
    int name(const db::Cursor::Column& c, const db::Cursor& q, int column, PostingReader& reader, int hint)
    {
        const bool text = c.stored == db::Cursor::Stored::Text;
        return name(text, c.text, q, column, reader, hint);
    }
    int name(bool text, QByteArrayView bytes, const db::Cursor& q, int column, PostingReader& reader, int hint)
    {
        if (text && hint > 0 && size_t(hint) < nameBytes.size() && nameBytes[size_t(hint)] == bytes)
            return hint;
        const auto seen =
            text ? byteIndex.constFind(QByteArray::fromRawData(bytes.data(), bytes.size())) : byteIndex.constEnd();
        if (seen != byteIndex.constEnd())
            return seen.value();
        return added(reader.shared(q, column), text, bytes);
    }

    // The same for a name stored as text, from its bytes.
    int textName(QByteArrayView bytes, int hint = -1)
    {
        if (hint > 0 && size_t(hint) < nameBytes.size() && nameBytes[size_t(hint)] == bytes)
            return hint;
        const auto seen = byteIndex.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (seen != byteIndex.constEnd())
            return seen.value();
        return added(bytes.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(bytes), true, bytes);
    }

    // A name not found by its bytes: its index (a new one for a text not
    // held yet), the bytes of a stored text kept to find it by.
    int added(const QString& n, bool text, QByteArrayView bytes)
    {
        int at = 0;
        if (!n.isNull()) {
            const auto it = nameIndex.constFind(n);
            if (it != nameIndex.constEnd()) {
                at = it.value();
            } else {
                at = int(names.size());
                names.append(n);
                nameIndex.insert(n, at);
            }
        }
        if (text) {
            byteIndex.insert(bytes.toByteArray(), at);
            if (size_t(at) >= nameBytes.size())
                nameBytes.resize(size_t(at) + 1);
            if (nameBytes[size_t(at)].isNull())
                nameBytes[size_t(at)] = bytes.toByteArray();
        }
        return at;
    }

    void finish()
    {
        if (!sorted)
            std::sort(sparse.begin(), sparse.end());
        sorted = true;
        dense.clear();
        if (!sparse.empty() && sparse.front().first >= 0
            && sparse.back().first < qint64(sparse.size()) * 4 + 1024) {
            dense.assign(size_t(sparse.back().first + 1), -1);
            for (const auto& [rowid, name] : sparse)
                dense[size_t(rowid)] = name;
            sparse.clear();
            sparse.shrink_to_fit();
        }
    }

    const QString& find(qint64 rowid) const
    {
        int name = -1;
        if (!dense.empty()) {
            if (rowid >= 0 && rowid < qint64(dense.size()))
                name = dense[size_t(rowid)];
        } else {
            // The lines are mostly asked for in the order kept: the one
            // after the last found is tried first.
            size_t at = next;
            if (at >= sparse.size() || sparse[at].first != rowid)
                at = size_t(std::lower_bound(sparse.begin(), sparse.end(), std::pair<qint64, int>(rowid, INT_MIN))
                    - sparse.begin());
            if (at < sparse.size() && sparse[at].first == rowid) {
                name = sparse[at].second;
                next = at + 1;
            }
        }
        return names.at(name < 0 ? 0 : name); // names[0] is the empty cell
    }
};

// What the ledgers show of each voucher, read once for the ledgers of many
// accounts, so their lines are read without a join.
struct PostingReader::VoucherStore {
    struct Details {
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
        QString grrrNo;
        Figure charges[4]; // penal, bounce, collection, BIA interest
    };
    std::vector<Details> details;
    // A reader for one narration rule keeps the narration cells alone, as
    // places in its store of texts (-1 empty).
    std::vector<qint32> narrations;
    std::vector<std::pair<qint64, qsizetype>> byId; // (VoucherID, index), by id
    std::vector<qint32> dense;                      // index by id, when the ids are dense

    void finish()
    {
        // The rows come by id; sorted all the same, so a lookup never depends on it.
        if (!std::is_sorted(byId.begin(), byId.end()))
            std::sort(byId.begin(), byId.end());
        if (!byId.empty() && byId.front().first >= 0 && byId.back().first < qint64(byId.size()) * 4 + 1024) {
            dense.assign(size_t(byId.back().first + 1), -1);
            for (const auto& [id, at] : byId)
                dense[size_t(id)] = qint32(at);
            byId.clear();
            byId.shrink_to_fit();
        }
    }

    // The voucher's index in details (or narrations); -1 when there is none.
    qsizetype find(qint64 id) const
    {
        if (!dense.empty())
            return id >= 0 && id < qint64(dense.size()) ? dense[size_t(id)] : -1;
        const auto it = std::lower_bound(byId.begin(), byId.end(), std::pair<qint64, qsizetype>(id, -1));
        if (it == byId.end() || it->first != id)
            return -1;
        return it->second;
    }
};

// Every line of the company read once in stored order, with the columns the
// ledgers take. Each line's contra comes from its voucher's lines in stored
// order, as the indexes give them; the lines of the period (of one account,
// or of every account) are put in the order the account's index gives them:
// Date, VoucherID, DC, TranType, Amount, rowid.
struct PostingReader::StoredLines {
    struct Line {
        qint64 voucherId = 0;
        qint64 account = 0;
        qint64 rowid = 0;
        double amount = 0;
        qint32 date = 0;    // place among the dates read, then its rank
        qint32 type = -1;   // place among the types read, then its rank; -1 Null
        qint32 dc = -1;     // place among the sides read, then its rank; -1 Null
        qint32 contra = -1; // index into the contra names; -1 none
        qint32 line = 0;    // among every line read
        bool null = false;  // a Null amount
        bool joins = false; // an integer VoucherID, which finds its voucher row
    };
    QDate from;
    QDate to;
    std::vector<Line> lines; // the period's, by account, each account's in the ledger's order
    QHash<qint64, std::pair<qsizetype, qsizetype>> accounts; // its lines: [first, end)
    std::vector<QDate> dates;       // by rank
    std::vector<QString> dateTexts; // by rank, "dd-MM-yyyy"
    std::vector<QString> types;     // by rank
    std::vector<QString> sides;     // by rank
    // The contra names' places in the reader's store of texts, by name;
    // -2 not entered yet.
    std::vector<qint32> contraPlaces;

    // The texts of the distinct values by rank; the ranks into the lines.
    void rank(const accountreports::DistinctBytes& dateValues, const accountreports::DistinctBytes& typeValues,
        const accountreports::DistinctBytes& sideValues)
    {
        const std::vector<qint32> dateRank = dateValues.ranked();
        const std::vector<qint32> typeRank = typeValues.ranked();
        const std::vector<qint32> sideRank = sideValues.ranked();
        dates.resize(dateRank.size());
        dateTexts.resize(dateRank.size());
        for (size_t d = 0; d < dateRank.size(); ++d) {
            const QByteArray& iso = dateValues.values[qsizetype(d)];
            const QDate date = isoDate(iso);
            dates[size_t(dateRank[d])] = date;
            dateTexts[size_t(dateRank[d])] = date.isValid() ? dayMonthYear(iso, date) : QString();
        }
        types.resize(typeRank.size());
        for (size_t t = 0; t < typeRank.size(); ++t)
            types[size_t(typeRank[t])] = QString::fromUtf8(typeValues.values[qsizetype(t)]);
        sides.resize(sideRank.size());
        for (size_t d = 0; d < sideRank.size(); ++d)
            sides[size_t(sideRank[d])] = QString::fromUtf8(sideValues.values[qsizetype(d)]);
        for (Line& l : lines) {
            l.date = dateRank[size_t(l.date)];
            if (l.type >= 0)
                l.type = typeRank[size_t(l.type)];
            if (l.dc >= 0)
                l.dc = sideRank[size_t(l.dc)];
        }
    }

    static bool before(const Line& a, const Line& b)
    {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.voucherId != b.voucherId)
            return a.voucherId < b.voucherId;
        if (a.dc != b.dc)
            return a.dc < b.dc;
        if (a.type != b.type)
            return a.type < b.type;
        if (a.null != b.null)
            return a.null;
        if (a.amount != b.amount)
            return a.amount < b.amount;
        return a.rowid < b.rowid;
    }

    // The lines by account, each account's in the ledger's order: counted
    // out by date (unless they were stored mostly by date), then by account
    // (both keeping the order they had), so that what is left to sort is
    // each account's lines of a day.
    void order(bool storedByDate)
    {
        std::vector<qint32> slotOf = numbers(lines.size());
        std::vector<qint64> slotAccount;
        std::vector<qsizetype> starts;
        QHash<qint64, qint32> slotIndex;
        qint64 last = 0;
        qint32 lastSlot = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
            const qint64 a = lines[i].account;
            if (lastSlot < 0 || a != last) {
                const auto it = slotIndex.constFind(a);
                if (it != slotIndex.constEnd()) {
                    lastSlot = it.value();
                } else {
                    lastSlot = qint32(slotAccount.size());
                    slotIndex.insert(a, lastSlot);
                    slotAccount.push_back(a);
                }
                last = a;
            }
            slotOf[i] = lastSlot;
        }
        // Counts into first places, then each line to its place (its key
        // read from a compact list: the lines are far apart).
        auto countOut = [](const std::vector<qint32>& from, const std::vector<qint32>& keyOf, size_t keys) {
            std::vector<qint32> at(keys + 1, 0);
            for (const qint32 key : keyOf)
                ++at[size_t(key) + 1];
            for (size_t k = 1; k < at.size(); ++k)
                at[k] += at[k - 1];
            std::vector<qint32> out = numbers(from.size());
            for (const qint32 i : from)
                out[size_t(at[size_t(keyOf[size_t(i)])]++)] = i;
            return out;
        };
        std::vector<qint32> dateOf = numbers(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            dateOf[i] = lines[i].date;
        std::vector<qint32> stored = numbers(lines.size());
        std::iota(stored.begin(), stored.end(), 0);
        if (!storedByDate)
            stored = countOut(stored, dateOf, dates.size());
        std::vector<qint32>().swap(dateOf);
        const std::vector<qint32> byAccount = countOut(stored, slotOf, slotAccount.size());
        std::vector<qint32>().swap(stored);
        // Each line written once, into pages advised before they are first
        // touched.
        std::vector<Line> ordered;
        ordered.reserve(lines.size());
        largeblocks::adviseLargePages(ordered.data(), ordered.capacity() * sizeof(Line));
        for (size_t k = 0; k < byAccount.size(); ++k)
            ordered.push_back(lines[size_t(byAccount[k])]);
        lines = std::move(ordered);
        // Each account's lines in order (of a day, when counted out by
        // date); their first and end.
        size_t first = 0;
        while (first < lines.size()) {
            const qint64 account = lines[first].account;
            size_t end = first;
            while (end < lines.size() && lines[end].account == account)
                ++end;
            if (storedByDate) {
                if (!std::is_sorted(lines.begin() + first, lines.begin() + end, before))
                    std::sort(lines.begin() + first, lines.begin() + end, before);
            } else {
                for (size_t day = first; day < end;) {
                    size_t dayEnd = day + 1;
                    while (dayEnd < end && lines[dayEnd].date == lines[day].date)
                        ++dayEnd;
                    Line* run = lines.data() + day;
                    const size_t n = dayEnd - day;
                    if (n > 16) {
                        std::sort(run, run + n, before);
                    } else {
                        for (size_t i = 1; i < n; ++i) // a day's few lines
                            for (size_t k = i; k > 0 && before(run[k], run[k - 1]); --k)
                                std::swap(run[k], run[k - 1]);
                    }
                    day = dayEnd;
                }
            }
            accounts.insert(account, {qsizetype(first), qsizetype(end)});
            first = end;
        }
    }
};

PostingReader::PostingReader(Contras contras, std::optional<NarrationRule> narrationOnly, Road road)
    : m_contras(contras), m_narrationOnly(narrationOnly), m_road(road)
{
    if (m_narrationOnly)
        m_lineTexts = std::make_shared<accountreports::LineTexts>();
}

PostingReader::~PostingReader()
{
    // The ledgers built keep the texts; the look-up table goes.
    if (m_lineTexts)
        m_lineTexts->finish();
}

void PostingReader::readContras(db::Cursor& q, std::optional<qint64> only)
{
    m_map = std::make_unique<ContraMap>();
    m_counts.clear();
    ContraMap& map = *m_map;
    // One voucher's lines as they come; the bytes of their names held until
    // the voucher is whole, and only the names picked as contras looked up.
    struct Row {
        ContraMap::Line line;
        qsizetype from = 0; // the name's bytes in names
        qsizetype size = 0;
        int name = -1;      // the name already looked up (a name not stored as text)
    };
    std::vector<Row> rows;
    QByteArray names;
    std::vector<int> lastName; // by account id (small ids): the name its last contra had
    const ContraMap::Key listed{1, only.value_or(0)};
    qsizetype listedLines = 0;
    const auto byRowid = [](const Row& a, const Row& b) { return a.line.rowid < b.line.rowid; };
    const auto voucherDone = [&] {
        if (!std::is_sorted(rows.begin(), rows.end(), byRowid))
            std::sort(rows.begin(), rows.end(), byRowid);
        // Each line once (a voucher read again for another line of the account).
        rows.erase(std::unique(rows.begin(), rows.end(),
                       [](const Row& a, const Row& b) { return a.line.rowid == b.line.rowid; }),
            rows.end());
        if (only)
            listedLines += std::count_if(
                rows.begin(), rows.end(), [&](const Row& r) { return r.line.account == listed; });
        for (size_t k = 0; k < rows.size(); ++k)
            rows[k].line.name = int(k);
        map.voucher(
            int(rows.size()), [&](int i) -> const ContraMap::Line& { return rows[size_t(i)].line; },
            [&](int i, int pick) {
                const ContraMap::Line& l = rows[size_t(i)].line;
                if (only && !(l.account == listed))
                    return;
                Row& p = rows[size_t(pick)];
                if (p.name < 0) {
                    const ContraMap::Key& a = p.line.account;
                    const bool smallId = a.kind == 1 && a.value >= 0 && a.value < (1 << 22);
                    if (smallId && size_t(a.value) >= lastName.size())
                        lastName.resize(size_t(a.value) + 1, -1);
                    int& last = smallId ? lastName[size_t(a.value)] : p.name;
                    p.name = map.textName(QByteArrayView(names.constData() + p.from, p.size), last);
                    last = p.name;
                }
                map.keep(l.rowid, p.name);
            });
        rows.clear();
        names.resize(0);
    };
    bool any = false;
    qint64 voucher = 0;
    bool voucherNull = false;
    using Stored = db::Cursor::Stored;
    db::Cursor::Column columns[5]; // the row's columns read at once
    while (q.next()) {
        q.readRow(columns, 5);
        const bool isNull = columns[0].stored == Stored::Null;
        const qint64 id = accountreports::integerOf(columns[0], q, 0);
        if (any && (isNull != voucherNull || id != voucher))
            voucherDone();
        any = true;
        voucher = id;
        voucherNull = isNull;
        Row row;
        ContraMap::Line& line = row.line;
        line.account = map.key(columns[1], q, 1);
        if (!only && line.account.kind == 1)
            ++m_counts[line.account.value];
        line.side = map.key(columns[2], q, 2);
        line.rowid = accountreports::integerOf(columns[4], q, 4);
        // Only a line that can be a contra needs its name.
        if (line.account.kind != 0 && line.side.kind != 0) {
            if (columns[3].stored == Stored::Text) {
                const QByteArrayView bytes = columns[3].text;
                row.from = names.size();
                row.size = bytes.size();
                names.append(bytes.data(), bytes.size());
            } else {
                row.name = map.name(q, 3, *this);
            }
        }
        rows.push_back(row);
    }
    if (any)
        voucherDone();
    if (only)
        m_counts.insert(*only, listedLines);
    map.finish();
}

QList<LedgerPosting> PostingReader::read(qint64 accountId, const QDate& from, const QDate& to)
{
    QList<LedgerPosting> out;
    read(accountId, from, to, [&](const LedgerPosting& p) {
        if (out.isEmpty())
            out.reserve(expected(accountId));
        out.append(p);
        // The postings outlive the reader: each carries its own narration.
        if (p.texts) {
            LedgerPosting& last = out.last();
            last.narration = p.texts->at(p.narrationAt);
            last.contra = p.texts->at(p.contraAt);
            last.texts = nullptr;
            last.narrationAt = last.contraAt = -1;
        }
    });
    return out;
}

void PostingReader::read(qint64 accountId, const QDate& from, const QDate& to,
    const std::function<void(const LedgerPosting&)>& each)
{
    const QVariantList values{accountId, from.toString(Qt::ISODate), to.toString(Qt::ISODate)};
    if (m_contras == Contras::AllVouchers) {
        if (m_road != Road::Indexes) {
            if (!m_stored || m_stored->from != from || m_stored->to != to)
                readStored(from, to, std::nullopt);
            if (!m_vouchers)
                readVouchers();
            readStoredLines(accountId, each);
            return;
        }
        if (!m_map) {
            db::Cursor all(db::CompanyDatabase, kAllVoucherLinesSql);
            readContras(all);
        }
        if (!m_vouchers)
            readVouchers();
        readLines(values, each);
        return;
    }
    if (takesStoredOrder(accountId, from, to)) {
        readStored(from, to, accountId);
        // The vouchers of the account's lines alone.
        std::vector<qint64> ids;
        ids.reserve(m_stored->lines.size());
        for (const StoredLines::Line& l : m_stored->lines)
            if (l.joins)
                ids.push_back(l.voucherId);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        readVouchers(&ids);
        readStoredLines(accountId, each);
        m_stored.reset();
        m_vouchers.reset();
        m_map.reset();
        return;
    }
    if (!m_lines)
        m_lines = std::make_unique<db::Cursor>(db::CompanyDatabase, kAccountVoucherLinesSql, values);
    else
        m_lines->rebind(values);
    readContras(*m_lines, accountId);
    if (!m_cursor)
        m_cursor = std::make_unique<db::Cursor>(db::CompanyDatabase, postingsSql(m_narrationOnly), values);
    else
        m_cursor->rebind(values);
    db::Cursor& q = *m_cursor;
    // One account's postings: each voucher's texts are read once, as they are.
    const auto plainText = [](const db::Cursor& c, int column) { return c.toString(column); };
    LedgerPosting p;
    while (q.next()) {
        readLineHead(q, p);
        p.hasVoucher = !q.isNull(6);
        if (m_narrationOnly) {
            p.narrationRule = m_narrationOnly;
            p.narration = p.hasVoucher ? readNarration(q, 6) : QString();
            each(p);
            continue;
        }
        if (p.hasVoucher) {
            p.transactionType = shared(q, 7);
            readVoucherTexts(q, 8, p, plainText);
            p.grrrNo = q.toString(17);
            p.penalCharges = charge(q, 18);
            p.bounceCharges = charge(q, 19);
            p.collectionCharges = charge(q, 20);
            p.biaInterest = charge(q, 21);
        } else {
            clearVoucher(p);
        }
        each(p);
    }
}

bool PostingReader::takesStoredOrder(qint64 accountId, const QDate& from, const QDate& to) const
{
    if (m_road != Road::ByLineCount)
        return m_road == Road::StoredOrder;
    // A pass over the books reads a line in a fraction of the time the
    // indexes take to find one with its voucher's lines: it pays once the
    // account's lines are about a third of all. The count stops there.
    const qint64 lines = accountreports::TranLinesSpan();
    const qint64 enough = std::max(kLeastStoredOrderLines, lines / kStoredOrderShare);
    const qint64 count = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Tran WHERE AccountID = ? AND Date BETWEEN ? AND ? LIMIT ?)"),
        {accountId, from.toString(Qt::ISODate), to.toString(Qt::ISODate), enough})
                             .toLongLong();
    return count >= enough;
}

void PostingReader::readStored(const QDate& from, const QDate& to, std::optional<qint64> only)
{
    m_map = std::make_unique<ContraMap>();
    m_stored = std::make_unique<StoredLines>();
    m_counts.clear();
    ContraMap& map = *m_map;
    StoredLines& s = *m_stored;
    s.from = from;
    s.to = to;
    const QByteArray fromIso = from.toString(Qt::ISODate).toUtf8();
    const QByteArray toIso = to.toString(Qt::ISODate).toUtf8();

    // Room for every line of the table (rowids are near enough dense).
    const qint64 rows = std::min<qint64>(accountreports::TranLinesSpan(), qint64(1) << 24);
    std::vector<ContraMap::Line> all;
    std::vector<qint64> voucherOf;
    all.reserve(size_t(rows));
    voucherOf.reserve(size_t(rows));
    largeblocks::adviseLargePages(all.data(), all.capacity() * sizeof(ContraMap::Line));
    if (!only) {
        s.lines.reserve(size_t(rows));
        largeblocks::adviseLargePages(s.lines.data(), s.lines.capacity() * sizeof(StoredLines::Line));
    }

    accountreports::DistinctBytes dates;
    accountreports::DistinctBytes types;
    accountreports::DistinctBytes sides;
    std::vector<char> inPeriod; // by date place
    std::vector<int> lastName;  // by account id (small ids): the name its last line had
    bool rowidOrder = true;
    qsizetype dateDrops = 0; // lines of the period stored before an earlier date
    {
        db::Cursor q(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, AccountID, DC, AccountName, Date, TranType, Amount, rowid FROM Tran"));
        QByteArray converted;
        // The row's columns read at once; a value of an unusual kind (a
        // real id, a number in a text column) through the cursor's readers.
        using Stored = db::Cursor::Stored;
        db::Cursor::Column row[8];
        const auto integer = [&](int k) { return accountreports::integerOf(row[k], q, k); };
        const auto real = [&](int k) { return accountreports::numberOf(row[k], q, k); };
        const auto bytes = [&](int k) { return accountreports::storedBytes(row[k], q, k, converted); };
        while (q.next()) {
            q.readRow(row, 8);
            ContraMap::Line c;
            c.account = map.key(row[1], q, 1);
            // A side is mostly a one-letter text, its own key.
            const bool dcText = row[2].stored == Stored::Text;
            const QByteArrayView dc = row[2].text;
            c.side = dcText && dc.size() == 1 ? ContraMap::Key{3, uchar(dc.at(0))} : map.key(row[2], q, 2);
            c.rowid = integer(7);
            c.name = -1;
            if (!all.empty() && all.back().rowid >= c.rowid)
                rowidOrder = false;
            const bool smallId = c.account.kind == 1 && c.account.value >= 0 && c.account.value < (1 << 22);
            if (c.account.kind != 0 && c.side.kind != 0) {
                int hint = -1;
                if (smallId && size_t(c.account.value) < lastName.size())
                    hint = lastName[size_t(c.account.value)];
                c.name = map.name(row[3], q, 3, *this, hint);
                if (smallId) {
                    if (size_t(c.account.value) >= lastName.size())
                        lastName.resize(size_t(c.account.value) + 1, -1);
                    lastName[size_t(c.account.value)] = c.name;
                }
            }
            const qint64 voucher = integer(0);
            all.push_back(c);
            voucherOf.push_back(voucher);

            // A line of the period: AccountID equal to an integer, and a date
            // stored as text between the two (as the engine compares texts).
            if (c.account.kind != 1 || (only && c.account.value != *only) || row[4].stored != Stored::Text)
                continue;
            const QByteArrayView d = row[4].text;
            const qint32 date = dates.of(d);
            if (size_t(date) == inPeriod.size())
                inPeriod.push_back(QByteArrayView(fromIso) <= d && d <= QByteArrayView(toIso));
            if (!inPeriod[size_t(date)])
                continue;
            StoredLines::Line l;
            l.voucherId = voucher;
            l.rowid = c.rowid;
            l.date = date;
            if (!s.lines.empty() && date != s.lines.back().date
                && dates.values[date] < dates.values[s.lines.back().date])
                ++dateDrops;
            l.type = row[5].stored == Stored::Null ? -1 : types.of(bytes(5));
            l.dc = dcText ? sides.of(dc) : row[2].stored == Stored::Null ? -1 : sides.of(bytes(2));
            l.null = row[6].stored == Stored::Null;
            l.amount = l.null ? 0 : real(6);
            l.line = qint32(all.size() - 1);
            l.joins = row[0].stored != Stored::Text && double(voucher) == real(0)
                && (voucher != 0 || row[0].stored != Stored::Null);
            l.account = c.account.value;
            s.lines.push_back(l);
        }
    }

    // The contras: each voucher's lines in stored order.
    std::vector<qint32> contraOf = numbers(all.size(), -1);
    if (!all.empty()) {
        std::vector<qint32> order = numbers(all.size());
        const auto [low, high] = std::minmax_element(voucherOf.begin(), voucherOf.end());
        if (rowidOrder && double(*high) - double(*low) < double(all.size()) * 4 + 1024) {
            std::vector<qint32> start(size_t(*high - *low) + 2, 0);
            for (const qint64 v : voucherOf)
                ++start[size_t(v - *low) + 1];
            for (size_t k = 1; k < start.size(); ++k)
                start[k] += start[k - 1];
            for (size_t i = 0; i < all.size(); ++i)
                order[size_t(start[size_t(voucherOf[i] - *low)]++)] = qint32(i);
        } else {
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
                return std::tie(voucherOf[size_t(a)], all[size_t(a)].rowid)
                    < std::tie(voucherOf[size_t(b)], all[size_t(b)].rowid);
            });
        }
        for (size_t first = 0; first < order.size();) {
            size_t end = first + 1;
            const qint64 v = voucherOf[size_t(order[first])];
            while (end < order.size() && voucherOf[size_t(order[end])] == v)
                ++end;
            const qint32* lines = order.data() + first;
            map.voucher(
                int(end - first), [&](int i) -> const ContraMap::Line& { return all[size_t(lines[i])]; },
                [&](int i, int name) { contraOf[size_t(lines[i])] = name; });
            first = end;
        }
    }
    for (StoredLines::Line& l : s.lines)
        l.contra = contraOf[size_t(l.line)];
    std::vector<ContraMap::Line>().swap(all);
    std::vector<qint64>().swap(voucherOf);

    s.rank(dates, types, sides);
    s.order(dateDrops * 64 < qsizetype(s.lines.size()));
    for (auto it = s.accounts.cbegin(); it != s.accounts.cend(); ++it)
        m_counts.insert(it.key(), it.value().second - it.value().first);
}

void PostingReader::readStoredLines(qint64 accountId, const std::function<void(const LedgerPosting&)>& each)
{
    StoredLines& s = *m_stored;
    const auto range = s.accounts.value(accountId, {0, 0});
    const QString none;
    // A reader with a store of texts hands each contra over by its place
    // there, each name entered once.
    if (m_narrationOnly && s.contraPlaces.size() != size_t(m_map->names.size()))
        s.contraPlaces.assign(size_t(m_map->names.size()), -2);
    LedgerPosting p;
    for (qsizetype i = range.first; i < range.second; ++i) {
        const StoredLines::Line& l = s.lines[size_t(i)];
        p.date = s.dates[size_t(l.date)];
        share(p.dateText, s.dateTexts[size_t(l.date)]);
        share(p.tranType, l.type >= 0 ? s.types[size_t(l.type)] : none);
        p.voucherId = l.voucherId;
        share(p.dc, l.dc >= 0 ? s.sides[size_t(l.dc)] : none);
        p.amount = l.null ? Figure::null() : Figure(l.amount);
        if (m_narrationOnly) {
            p.contraAt = -1;
            if (l.contra >= 0) {
                qint32& place = s.contraPlaces[size_t(l.contra)];
                if (place == -2)
                    place = m_lineTexts->enter(m_map->names.at(l.contra));
                p.contraAt = place;
            }
        } else {
            share(p.contra, l.contra >= 0 ? m_map->names.at(l.contra) : none);
        }
        handOver(p, l.joins ? m_vouchers->find(l.voucherId) : -1, each);
    }
}

void PostingReader::readVouchers(const std::vector<qint64>* only)
{
    m_vouchers = std::make_unique<VoucherStore>();
    VoucherStore& store = *m_vouchers;
    if (only && only->empty()) {
        store.finish();
        return;
    }
    db::Cursor q(db::CompanyDatabase, vouchersSql(only != nullptr, m_narrationOnly),
        only ? QVariantList{only->front(), only->back()} : QVariantList{});
    auto wanted = only ? only->begin() : std::vector<qint64>::const_iterator();
    const auto sharedText = [this](const db::Cursor& c, int column) { return shared(c, column); };
    while (q.next()) {
        if (only) {
            const qint64 id = q.toLongLong(0);
            while (wanted != only->end() && *wanted < id)
                ++wanted;
            if (wanted == only->end())
                break;
            if (*wanted != id)
                continue;
        }
        if (m_narrationOnly) {
            store.byId.emplace_back(q.toLongLong(0), qsizetype(store.narrations.size()));
            store.narrations.push_back(m_lineTexts->enter(readNarration(q, 0)));
            continue;
        }
        VoucherStore::Details d;
        d.transactionType = shared(q, 1);
        readVoucherTexts(q, 2, d, sharedText);
        d.grrrNo = q.toString(11);
        for (int k = 0; k < 4; ++k)
            d.charges[k] = charge(q, 12 + k);
        store.byId.emplace_back(q.toLongLong(0), qsizetype(store.details.size()));
        store.details.push_back(std::move(d));
    }
    store.finish();
}

QString PostingReader::readNarration(const db::Cursor& q, int first)
{
    // Only the columns the rule comes to are read, in the column order of
    // kVoucherColumns from its first.
    return narrationOf(*m_narrationOnly, [&](VoucherText t) -> QString {
        switch (t) {
        case VoucherText::TransactionType: return shared(q, first + 1);
        case VoucherText::VchNo: return q.toString(first + 2);
        case VoucherText::VoucherDate: return dates::text(isoDate(q.utf8(first + 3)));
        case VoucherText::LongNarration: return shared(q, first + 4);
        case VoucherText::PurchaseBillNo: return q.toString(first + 5);
        case VoucherText::PurchaseBillDate: return shared(q, first + 6);
        case VoucherText::DescriptionOfItems: return shared(q, first + 7);
        case VoucherText::ChequeNo: return q.toString(first + 8);
        case VoucherText::ChequeDate: return shared(q, first + 9);
        case VoucherText::BankName: return shared(q, first + 10);
        }
        return {};
    });
}

void PostingReader::readLineHead(const db::Cursor& q, LedgerPosting& p)
{
    using Stored = db::Cursor::Stored;
    db::Cursor::Column c[6]; // the row's columns read at once
    q.readRow(c, 6);
    const QByteArrayView iso = c[0].stored == Stored::Text ? c[0].text : q.utf8(0);
    const QDate date = isoDate(iso);
    // The posting is reused: a date's text is made once for its lines.
    if (date != p.date || !date.isValid() || p.dateText.isEmpty())
        p.dateText = date.isValid() ? dayMonthYear(iso, date) : QString();
    p.date = date;
    share(p.tranType, c[1].stored == Stored::Text ? shared(c[1].text, 1) : shared(q, 1));
    p.voucherId = accountreports::integerOf(c[2], q, 2);
    share(p.dc, c[3].stored == Stored::Text ? shared(c[3].text, 3) : shared(q, 3));
    p.amount = c[4].stored == Stored::Null ? Figure::null() : Figure(accountreports::numberOf(c[4], q, 4));
    share(p.contra, m_map->find(accountreports::integerOf(c[5], q, 5)));
}

void PostingReader::readLines(const QVariantList& values, const std::function<void(const LedgerPosting&)>& each)
{
    if (!m_cursor)
        m_cursor = std::make_unique<db::Cursor>(db::CompanyDatabase, kLinesSql, values);
    else
        m_cursor->rebind(values);
    db::Cursor& q = *m_cursor;
    LedgerPosting p;
    while (q.next()) {
        readLineHead(q, p);
        if (m_narrationOnly)
            p.contraAt = m_lineTexts->enter(p.contra);
        // The voucher of the line as the join finds it: by an integer id.
        qsizetype at = -1;
        if (!q.isNull(2) && !q.isText(2) && double(p.voucherId) == q.toDouble(2))
            at = m_vouchers->find(p.voucherId);
        handOver(p, at, each);
    }
}

void PostingReader::handOver(LedgerPosting& p, qsizetype at, const std::function<void(const LedgerPosting&)>& each)
{
    p.hasVoucher = at >= 0;
    if (m_narrationOnly) {
        p.narrationRule = m_narrationOnly;
        p.texts = m_lineTexts.get();
        p.narrationAt = at >= 0 ? m_vouchers->narrations[size_t(at)] : -1;
        each(p);
        return;
    }
    const VoucherStore::Details* d = at >= 0 ? &m_vouchers->details[size_t(at)] : nullptr;
    if (d) {
        p.transactionType = d->transactionType;
        p.vchNo = d->vchNo;
        p.voucherDate = d->voucherDate;
        p.longNarration = d->longNarration;
        p.purchaseBillNo = d->purchaseBillNo;
        p.purchaseBillDate = d->purchaseBillDate;
        p.descriptionOfItems = d->descriptionOfItems;
        p.chequeNo = d->chequeNo;
        p.chequeDate = d->chequeDate;
        p.bankName = d->bankName;
        p.grrrNo = d->grrrNo;
        p.penalCharges = d->charges[0];
        p.bounceCharges = d->charges[1];
        p.collectionCharges = d->charges[2];
        p.biaInterest = d->charges[3];
    } else {
        clearVoucher(p);
    }
    each(p);
}

QString PostingReader::shared(const db::Cursor& q, int column)
{
    if (!q.isText(column))
        return q.toString(column);
    return shared(q.utf8(column), column);
}

QString PostingReader::shared(QByteArrayView b, int column)
{
    if (b.isEmpty())
        return QString(QLatin1String(""));
    // A column mostly repeats the text of the row before (a line's type and
    // side): that text is handed over again without a look-up.
    if (column < kLastTexts) {
        LastText& last = m_last[column];
        if (last.bytes == b)
            return last.text;
        last.bytes = QByteArray(b.data(), b.size());
        last.text = shared(b);
        return last.text;
    }
    return shared(b);
}

QString PostingReader::shared(QByteArrayView b)
{
    const QByteArray key = QByteArray::fromRawData(b.data(), b.size());
    const auto it = m_texts.constFind(key);
    if (it != m_texts.constEnd())
        return it.value();
    const QString text = QString::fromUtf8(b);
    m_texts.insert(QByteArray(b.data(), b.size()), text);
    return text;
}

QString NarrationText(const LedgerPosting& p, NarrationRule rule)
{
    if (!p.hasVoucher)
        return {};
    return narrationOf(rule, [&p](VoucherText t) -> QString {
        switch (t) {
        case VoucherText::TransactionType: return p.transactionType;
        case VoucherText::VchNo: return p.vchNo;
        case VoucherText::VoucherDate: return dates::text(p.voucherDate);
        case VoucherText::LongNarration: return p.longNarration;
        case VoucherText::PurchaseBillNo: return p.purchaseBillNo;
        case VoucherText::PurchaseBillDate: return p.purchaseBillDate;
        case VoucherText::DescriptionOfItems: return p.descriptionOfItems;
        case VoucherText::ChequeNo: return p.chequeNo;
        case VoucherText::ChequeDate: return p.chequeDate;
        case VoucherText::BankName: return p.bankName;
        }
        return {};
    });
}

const QList<accountreports::LineCell>& LedgerLines::cells()
{
    using accountreports::LineCell;
    static const QList<LineCell> c{LineCell::Date, LineCell::Type, LineCell::Key, LineCell::Account, LineCell::Debit,
        LineCell::Credit, LineCell::Balance, LineCell::Narration};
    return c;
}

LedgerLine LedgerLines::at(qsizetype row) const
{
    LedgerLine l;
    if (row < 0 || row >= size())
        return l;
    l.opening = m_rows.line(row).keyless;
    l.date = cell(row, Date);
    l.type = cell(row, Type);
    l.voucherId = cell(row, VoucherID);
    l.name = cell(row, Name);
    l.debit = cell(row, Debit);
    l.credit = cell(row, Credit);
    l.balance = cell(row, Balance);
    l.narration = cell(row, Narration);
    return l;
}

qint64 LedgerLines::voucherKey(qsizetype row) const
{
    if (row < 0 || row >= size())
        return 0;
    const accountreports::LineRows::Line& l = m_rows.line(row);
    return l.keyless ? 0 : l.voucherId;
}

// A ledger built line by line as the postings come.
class LedgerBuilder {
public:
    // The lines' texts go to texts when given (the store of the reader).
    LedgerBuilder(const Figure& openingIn, const QDate& from, const LedgerOptions& options,
        std::shared_ptr<accountreports::LineTexts> texts = {})
        : m_options(options), m_f(m_options),
          m_w(m_l.lines.m_rows, LedgerLines::cells(), accountreports::NarrationOn::EveryRow,
              options.format == AmountFormat::Grouped ? accountreports::AmountFormat::Grouped
                                                      : accountreports::AmountFormat::Plain,
              std::move(texts))
    {
        // An opening that could not be read counts as 0; a Null one stays Null.
        const Figure opening = openingIn.isEmpty() ? Figure(0.0) : openingIn;
        m_l.opening = opening;
        if (options.opening == OpeningStyle::Line) {
            Line line;
            line.first = true;
            line.keyless = true;
            line.date = m_w.text(dates::text(from));
            line.account = m_w.text(QStringLiteral("Opening Balance"));
            if (opening.isNull()) {
                m_dr = Figure::null();
            } else if (amounts::SignOf(opening.value()) >= 0) {
                const double s = m_f.shown(opening.value(), true);
                line.side = 'D';
                line.amount = s;
                m_dr = cleanFigure(m_dr + s);
            } else {
                const double s = m_f.shown(-opening.value(), true);
                line.side = 'C';
                line.amount = s;
                m_cr = cleanFigure(m_cr + s);
            }
            m_w.append(line, balance(line, true));
        } else {
            if (opening.isNull()) {
                m_dr = Figure::null();
                m_l.openingSide = QStringLiteral("Cr.");
            } else {
                const double a = std::fabs(opening.value());
                m_l.openingText = PlainNumber(a);
                m_l.openingSide = amounts::SignOf(opening.value()) > 0 ? QStringLiteral("Dr.") : QStringLiteral("Cr.");
                if (!amounts::IsZero(a)) {
                    if (m_l.openingSide == QLatin1String("Dr.")) {
                        m_dr = a;
                        m_side = QStringLiteral(" Dr.");
                    } else {
                        m_cr = a;
                        m_side = QStringLiteral(" Cr.");
                    }
                }
            }
        }
    }

    void reserve(qsizetype postings) { m_w.reserve(m_l.lines.size() + postings, true); }

    void add(const LedgerPosting& p)
    {
        Line line;
        line.first = true;
        // Lines come by date: the date's text is looked up once a day.
        const QString made = p.dateText.isEmpty() ? dates::text(p.date) : QString();
        const QString& date = p.dateText.isEmpty() ? made : p.dateText;
        if (m_dateIndex < -1 || date != m_dateText) {
            m_dateText = date;
            m_dateIndex = m_w.text(date);
        }
        line.date = m_dateIndex;
        line.type = text(m_lastType, p.tranType);
        line.voucherId = p.voucherId;
        if (!p.texts)
            line.account = text(m_lastContra, p.contra);
        else if (p.texts == m_w.texts())
            line.account = p.contraAt;
        else
            line.account = m_w.text(p.texts->at(p.contraAt));
        const bool isDebit = p.dc == QLatin1String("D");
        const bool isCredit = p.dc == QLatin1String("C");
        if (isDebit || isCredit) {
            Figure& total = isDebit ? m_dr : m_cr;
            line.side = isDebit ? 'D' : 'C';
            if (p.amount.isNull()) {
                line.null = true;
                total = Figure::null();
            } else {
                const double s = m_f.shown(p.amount.value(), m_f.roundPostings());
                line.amount = s;
                total = cleanFigure(total + s);
            }
        }
        const double lineBalance = balance(line, m_f.roundPostings());
        if (p.narrationRule != m_options.narration)
            line.narration = m_w.text(NarrationText(p, m_options.narration));
        else if (!p.texts)
            line.narration = text(m_lastNarration, p.narration);
        else if (p.texts == m_w.texts())
            line.narration = p.narrationAt;
        else
            line.narration = m_w.text(p.texts->at(p.narrationAt));
        m_w.append(line, lineBalance);
    }

    Ledger finish()
    {
        m_w.finish();
        m_l.totalDr = m_dr;
        m_l.totalCr = m_cr;
        m_l.balance = cleanFigure(m_dr - m_cr);
        m_l.closingSide = m_side;
        auto total = [&](const Figure& v) -> QString {
            if (v.isNull())
                return {};
            return m_options.formatTotals ? rounding::formatGrouped(v.value()) : PlainNumber(v.value());
        };
        m_l.totalDrText = total(m_dr);
        m_l.totalCrText = total(m_cr);
        if (!m_l.balance.isNull()) {
            const Figure a = m_l.balance.abs();
            m_l.balanceText = m_options.formatTotals ? total(a) + m_side : total(a);
        }
        return std::move(m_l);
    }

private:
    using Line = accountreports::LineRows::Line;

    // The running balance after the line: its side into the line, and the
    // absolute value its cell formats (rounded half to even first where the
    // line rounds); 0 without side when the balance is Null.
    double balance(Line& line, bool roundFirst)
    {
        const Figure r = cleanFigure(m_dr - m_cr);
        if (r.isNull())
            return 0;
        const bool debit = amounts::SignOf(r.value()) >= 0;
        m_side = debit ? QStringLiteral(" Dr.") : QStringLiteral(" Cr.");
        const double a = std::fabs(r.value());
        line.balanceSide = debit ? 'D' : 'C';
        return roundFirst ? rounding::roundHalfEven(a, 2) : a;
    }

    // A column's last text and its index: the readers hand the same texts
    // over shared, so a line whose text is the very one of the line before
    // (held here, so its characters stay where they are) is not looked up.
    struct LastText {
        QString text;
        qint32 index = -1;
        bool set = false;
    };
    qint32 text(LastText& last, const QString& t)
    {
        if (last.set && t.constData() == last.text.constData() && t.size() == last.text.size())
            return last.index;
        last.text = t;
        last.index = m_w.text(t);
        last.set = true;
        return last.index;
    }

    const LedgerOptions m_options;
    const Formatter m_f;
    LastText m_lastType;
    LastText m_lastContra;
    LastText m_lastNarration;
    Ledger m_l;
    accountreports::LineRows::Writer m_w;
    Figure m_dr = 0.0;
    Figure m_cr = 0.0;
    QString m_side;
    QString m_dateText;
    qint32 m_dateIndex = -2; // -2: no date yet
};

Ledger BuildLedger(const Figure& opening, const QList<LedgerPosting>& postings, const QDate& from,
    const LedgerOptions& options)
{
    LedgerBuilder b(opening, from, options);
    b.reserve(postings.size());
    for (const LedgerPosting& p : postings)
        b.add(p);
    return b.finish();
}

Ledger BuildLedger(const Figure& opening, PostingReader& reader, qint64 accountId, const QDate& from,
    const QDate& to, const LedgerOptions& options, const std::function<void(const LedgerPosting&)>& also)
{
    LedgerBuilder b(opening, from, options, reader.texts());
    bool first = true;
    reader.read(accountId, from, to, [&](const LedgerPosting& p) {
        if (first)
            b.reserve(reader.expected(accountId));
        first = false;
        b.add(p);
        if (also)
            also(p);
    });
    return b.finish();
}

std::optional<CaseParty> FindCaseParty(const QString& caseNo)
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountID, AccountName FROM Voucher WHERE TransactionType IN ('New Case', 'Old Case') "
                       "AND CaseNo = ? ORDER BY rowid LIMIT 1"),
        {caseNo});
    if (!q.next())
        return std::nullopt;
    return CaseParty{q.value(0).toLongLong(), q.value(1).toString()};
}

Ledger BuildLedger(qint64 accountId, const QDate& from, const QDate& to, const LedgerOptions& options)
{
    const Figure opening = GetAccountBalanceBefore(accountId, from);
    PostingReader reader(PostingReader::Contras::AccountVouchers, options.narration);
    return BuildLedger(opening, reader, accountId, from, to, options);
}

} // namespace ledger
