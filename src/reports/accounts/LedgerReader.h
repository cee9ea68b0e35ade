#pragma once
// The inner parts of the ledgers' posting reader, shared by its two roads:
// the one through the indexes (the lines of one account) and the one in
// stored order (every line of the books read once, for many accounts or for
// one account holding a large share of them).

#include "reports/accounts/Ledger.h"
#include "reports/accounts/LedgerNarration.h"
#include "platform/Database.h"
#include "platform/LargeBlocks.h"
#include "reports/accounts/DistinctBytes.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ledger {

// The lines alone, for a reader that holds the vouchers already.
inline const QString kLinesSql = QStringLiteral(
    "SELECT t.Date, t.TranType, t.VoucherID, t.DC, t.Amount, t.rowid FROM Tran t "
    "WHERE t.AccountID = ? AND t.Date BETWEEN ? AND ? ORDER BY t.Date, t.VoucherID, t.DC");

// Every line of the vouchers the account has a line of in the period, whatever
// its own date, a voucher's lines together: read from the index of a
// voucher's lines alone, which holds them by account, side and name; they are
// put back in stored (rowid) order in memory. The vouchers come in the order
// of the account's lines, each once for each of them (a voucher with two
// lines of the account side by side comes with each of its lines twice).
inline const QString kAccountVoucherLinesSql = QStringLiteral(
    "SELECT c.VoucherID, c.AccountID, c.DC, c.AccountName, c.rowid FROM Tran t "
    "JOIN Tran c ON c.VoucherID = t.VoucherID WHERE t.AccountID = ? AND t.Date BETWEEN ? AND ?");

// The ledger of one account reads the books in stored order when its lines
// in the period are at least this many and this share of the books.
inline constexpr qint64 kLeastStoredOrderLines = 20000;
inline constexpr qint64 kStoredOrderShare = 3; // a third

// Every line of the company in voucher and stored order.
inline const QString kAllVoucherLinesSql = QStringLiteral(
    "SELECT VoucherID, AccountID, DC, AccountName, rowid FROM Tran ORDER BY VoucherID, rowid");

// "yyyy-MM-dd" (a time of day after it ignored) as a date, without the
// general parser where it can.
QDate isoDate(QByteArrayView iso);
// "yyyy-MM-dd" as "dd-MM-yyyy" without formatting the date.
QString dayMonthYear(QByteArrayView iso, const QDate& date);
// A posting without a voucher row: the voucher's columns empty.
void clearVoucher(LedgerPosting& p);
// A charge column: Null stays Null, anything else its number.
Figure charge(const db::Cursor& q, int column);
// A list of n numbers, on large pages where the system gives them.
std::vector<qint32> numbers(size_t n, qint32 value = 0);
// Hands a shared text over unless the posting holds those very characters.
void share(QString& to, const QString& from);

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

    // The key of a text value's stored bytes as bytesKey keeps them.
    qint64 textId(const QByteArray& k)
    {
        const auto it = texts.constFind(k);
        if (it != texts.constEnd())
            return it.value();
        const qint64 id = texts.size();
        texts.insert(k, id);
        return id;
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
    void voucher(int n, const At& at, const Found& found) const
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
    // The contra names' places in the reader's store of texts, by name
    // (enterStoredTexts).
    std::vector<qint32> contraPlaces;
    // The same of the dates' texts and of the types, by rank.
    std::vector<qint32> datePlaces;
    std::vector<qint32> typePlaces;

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

// What a pass over the lines of a range of rowids reads (readStoredPart):
// every line with what its contra is found by, and the lines of the period.
// The keys of texts, the names and the distinct dates, types and sides are
// the part's own; readStored joins them with those of the parts before it.
struct PostingReader::StoredPart {
    QByteArray fromIso;
    QByteArray toIso;
    std::optional<qint64> only;
    size_t room = 0; // the lines to make room for
    ContraMap map;
    std::vector<ContraMap::Line> all;
    std::vector<qint64> voucherOf;
    std::vector<StoredLines::Line> lines;
    accountreports::DistinctBytes dates;
    accountreports::DistinctBytes types;
    accountreports::DistinctBytes sides;
    bool rowidOrder = true;
    qsizetype dateDrops = 0; // lines of the period stored before an earlier date
};

} // namespace ledger
