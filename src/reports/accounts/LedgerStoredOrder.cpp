// The stored-order road of the posting reader: every line of the books read
// once in stored order, for the ledgers of many accounts (or of one account
// holding a large share of the books), with the vouchers read once beside.
#include "reports/accounts/LedgerReader.h"

#include "platform/ReadLane.h"
#include "platform/WorkThreads.h"


#include <QVarLengthArray>

#include <climits>
#include <future>
#include <iterator>
#include <numeric>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace ledger {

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

void PostingReader::readStored(const QDate& from, const QDate& to, std::optional<qint64> only,
    const std::function<void()>& beside, const std::function<void()>& afterOrder)
{
    m_map = std::make_unique<ContraMap>();
    m_stored = std::make_unique<StoredLines>();
    m_counts.clear();
    StoredLines& s = *m_stored;
    s.from = from;
    s.to = to;
    const QByteArray fromIso = from.toString(Qt::ISODate).toUtf8();
    const QByteArray toIso = to.toString(Qt::ISODate).toUtf8();

    // The lines are read in ranges of their rowids over the lanes and this
    // thread's connection at once, where the reader has lanes (one of them
    // reads what beside reads meanwhile); else in one pass here.
    const auto [first, last] = accountreports::TranRowids();
    // Room for every line of the table (rowids are near enough dense).
    const qint64 rows = std::min<qint64>(std::max<qint64>(0, last - first + 1), qint64(1) << 24);
    const qsizetype laneCount = m_lanes ? qsizetype(m_lanes->size()) : 0;
    const qsizetype readers = laneCount - (beside ? 1 : 0);
    const qint64 parts = readers > 0 && rows > readers ? readers + 1 : 1;
    std::vector<StoredPart> read(static_cast<size_t>(parts));
    // Work given to the lanes uses what lives here: it ends before this does.
    db::WorkGiven given;
    std::vector<std::future<void>>& running = given.running;
    std::optional<size_t> besideAt;
    if (parts > 1 && beside) {
        besideAt = running.size();
        running.push_back(m_lanes->back()->post(beside));
    }
    const qint64 step = (last - first + 1) / parts + 1;
    for (qint64 k = 0; k < parts; ++k) {
        StoredPart& part = read[size_t(k)];
        part.fromIso = fromIso;
        part.toIso = toIso;
        part.only = only;
        // The first part's room holds the others' lines after.
        part.room = size_t(k == 0 ? rows : std::min<qint64>(rows, step));
    }
    const auto range = [&](qint64 k) -> std::optional<std::pair<qint64, qint64>> {
        if (parts == 1)
            return std::nullopt;
        return std::pair(first + k * step, k == parts - 1 ? last : first + (k + 1) * step - 1);
    };
    for (qint64 k = 1; k < parts; ++k)
        running.push_back(
            m_lanes->at(size_t(k - 1))->post([this, &read, k, range] { readStoredPart(read[size_t(k)], range(k)); }));
    readStoredPart(read[0], range(0));
    for (size_t f = 0; f < running.size(); ++f)
        if (!besideAt || f != *besideAt)
            running[f].get();

    // The parts joined in their order into the first: the keys of their
    // texts, their names and their distinct values as the first's.
    StoredPart& whole = read[0];
    std::vector<ContraMap::Line> all = std::move(whole.all);
    std::vector<qint64> voucherOf = std::move(whole.voucherOf);
    s.lines = std::move(whole.lines);
    bool rowidOrder = whole.rowidOrder;
    qsizetype dateDrops = whole.dateDrops;
    for (size_t k = 1; k < read.size(); ++k) {
        StoredPart& part = read[k];
        std::vector<qint64> textIds(size_t(part.map.texts.size()));
        for (auto it = part.map.texts.cbegin(); it != part.map.texts.cend(); ++it)
            textIds[size_t(it.value())] = whole.map.textId(it.key());
        std::vector<int> nameAt(size_t(part.map.names.size()));
        for (qsizetype n = 0; n < part.map.names.size(); ++n)
            nameAt[size_t(n)] = whole.map.added(part.map.names.at(n), false, {});
        const auto placesIn = [](accountreports::DistinctBytes& into, const accountreports::DistinctBytes& from) {
            std::vector<qint32> at(size_t(from.values.size()));
            for (qsizetype v = 0; v < from.values.size(); ++v)
                at[size_t(v)] = into.of(from.values.at(v));
            return at;
        };
        const std::vector<qint32> dateAt = placesIn(whole.dates, part.dates);
        const std::vector<qint32> typeAt = placesIn(whole.types, part.types);
        const std::vector<qint32> sideAt = placesIn(whole.sides, part.sides);
        const auto key = [&](ContraMap::Key& k) {
            if (k.kind == 2)
                k.value = textIds[size_t(k.value)];
        };
        if (!part.all.empty() && !all.empty() && all.back().rowid >= part.all.front().rowid)
            rowidOrder = false;
        rowidOrder = rowidOrder && part.rowidOrder;
        const qint32 offset = qint32(all.size());
        for (ContraMap::Line& c : part.all) {
            key(c.account);
            key(c.side);
            if (c.name >= 0)
                c.name = nameAt[size_t(c.name)];
            all.push_back(c);
        }
        std::vector<ContraMap::Line>().swap(part.all);
        voucherOf.insert(voucherOf.end(), part.voucherOf.begin(), part.voucherOf.end());
        std::vector<qint64>().swap(part.voucherOf);
        for (StoredLines::Line& l : part.lines) {
            l.date = dateAt[size_t(l.date)];
            if (l.type >= 0)
                l.type = typeAt[size_t(l.type)];
            if (l.dc >= 0)
                l.dc = sideAt[size_t(l.dc)];
            l.line += offset;
            if (!s.lines.empty() && l.date != s.lines.back().date
                && whole.dates.values[l.date] < whole.dates.values[s.lines.back().date])
                ++dateDrops;
            s.lines.push_back(l);
        }
        std::vector<StoredLines::Line>().swap(part.lines);
    }
    ContraMap& map = *m_map;
    map = std::move(whole.map);
    accountreports::DistinctBytes dates = std::move(whole.dates);
    accountreports::DistinctBytes types = std::move(whole.types);
    accountreports::DistinctBytes sides = std::move(whole.sides);
    read.clear();

    // What is read is put in order (on another thread while beside reads).
    const auto putInOrder = [&] {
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
            // The vouchers in parts, each part's on a thread of its own (a
            // voucher's contras are its own lines' alone).
            const auto voucherAt = [&](size_t k) { return voucherOf[size_t(order[k])]; };
            std::vector<size_t> parts{0};
            const size_t partSize = order.size() / 32 + 1;
            while (parts.back() < order.size()) {
                size_t end = std::min(order.size(), parts.back() + partSize);
                while (end < order.size() && voucherAt(end) == voucherAt(end - 1))
                    ++end;
                parts.push_back(end);
            }
            workthreads::spread(qsizetype(parts.size() - 1), workthreads::spreadThreads(), [&](qsizetype part) {
                for (size_t first = parts[size_t(part)]; first < parts[size_t(part) + 1];) {
                    size_t end = first + 1;
                    const qint64 v = voucherAt(first);
                    while (end < order.size() && voucherAt(end) == v)
                        ++end;
                    const qint32* lines = order.data() + first;
                    map.voucher(
                        int(end - first), [&](int i) -> const ContraMap::Line& { return all[size_t(lines[i])]; },
                        [&](int i, int name) { contraOf[size_t(lines[i])] = name; });
                    first = end;
                }
            });
        }
        for (StoredLines::Line& l : s.lines)
            l.contra = contraOf[size_t(l.line)];
        std::vector<ContraMap::Line>().swap(all);
        std::vector<qint64>().swap(voucherOf);

        s.rank(dates, types, sides);
        s.order(dateDrops * 64 < qsizetype(s.lines.size()));
        for (auto it = s.accounts.cbegin(); it != s.accounts.cend(); ++it)
            m_counts.insert(it.key(), it.value().second - it.value().first);
    };
    const auto inOrder = [&] {
        putInOrder();
        if (afterOrder)
            afterOrder();
    };
    if (besideAt)
        workthreads::besides(inOrder, [&] { running[*besideAt].get(); });
    else if (beside)
        workthreads::besides(inOrder, beside);
    else
        inOrder();
}

void PostingReader::readStoredPart(StoredPart& part, const std::optional<std::pair<qint64, qint64>>& rowids) const
{
    ContraMap& map = part.map;
    std::vector<ContraMap::Line>& all = part.all;
    std::vector<qint64>& voucherOf = part.voucherOf;
    std::vector<StoredLines::Line>& lines = part.lines;
    all.reserve(part.room);
    voucherOf.reserve(part.room);
    largeblocks::adviseLargePages(all.data(), all.capacity() * sizeof(ContraMap::Line));
    if (!part.only) {
        lines.reserve(part.room);
        largeblocks::adviseLargePages(lines.data(), lines.capacity() * sizeof(StoredLines::Line));
    }
    std::vector<char> inPeriod; // by date place
    std::vector<int> lastName;  // by account id (small ids): the name its last line had
    const QString sql =
        QStringLiteral("SELECT VoucherID, AccountID, DC, AccountName, Date, TranType, Amount, rowid FROM Tran")
        + (rowids ? QStringLiteral(" WHERE rowid BETWEEN ? AND ?") : QString());
    db::Cursor q(db::CompanyDatabase, sql,
        rowids ? QVariantList{rowids->first, rowids->second} : QVariantList{});
    QByteArray converted;
    // The row's columns read at once; a value of an unusual kind (a real id,
    // a number in a text column) through the cursor's readers.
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
            part.rowidOrder = false;
        const bool smallId = c.account.kind == 1 && c.account.value >= 0 && c.account.value < (1 << 22);
        if (c.account.kind != 0 && c.side.kind != 0) {
            int hint = -1;
            if (smallId && size_t(c.account.value) < lastName.size())
                hint = lastName[size_t(c.account.value)];
            c.name = row[3].stored == Stored::Text ? map.textName(row[3].text, hint)
                : row[3].stored == Stored::Null    ? 0
                                                   : map.added(q.toString(3), false, {});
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
        if (c.account.kind != 1 || (part.only && c.account.value != *part.only) || row[4].stored != Stored::Text)
            continue;
        const QByteArrayView d = row[4].text;
        const qint32 date = part.dates.of(d);
        if (size_t(date) == inPeriod.size())
            inPeriod.push_back(QByteArrayView(part.fromIso) <= d && d <= QByteArrayView(part.toIso));
        if (!inPeriod[size_t(date)])
            continue;
        StoredLines::Line l;
        l.voucherId = voucher;
        l.rowid = c.rowid;
        l.date = date;
        if (!lines.empty() && date != lines.back().date
            && part.dates.values[date] < part.dates.values[lines.back().date])
            ++part.dateDrops;
        l.type = row[5].stored == Stored::Null ? -1 : part.types.of(bytes(5));
        l.dc = dcText ? part.sides.of(dc) : row[2].stored == Stored::Null ? -1 : part.sides.of(bytes(2));
        l.null = row[6].stored == Stored::Null;
        l.amount = l.null ? 0 : real(6);
        l.line = qint32(all.size() - 1);
        l.joins = row[0].stored != Stored::Text && double(voucher) == real(0)
            && (voucher != 0 || row[0].stored != Stored::Null);
        l.account = c.account.value;
        lines.push_back(l);
    }
}

bool PostingReader::readAhead(const QDate& from, const QDate& to, const std::function<void()>& meanwhile)
{
    if (m_contras != Contras::AllVouchers || m_road == Road::Indexes)
        return false;
    const bool read = m_stored && m_stored->from == from && m_stored->to == to;
    if (!read && !m_vouchers && meanwhile && m_narrationOnly) {
        // The vouchers are read while the lines are put in order, their
        // texts entered and the work given done with them: the lines of a
        // voucher are handed over with their narration cells to come.
        m_vouchersLater = true;
        try {
            readStored(from, to, std::nullopt, [this] { readVouchers(); }, [this, &meanwhile] {
                enterStoredTexts();
                meanwhile();
            });
        } catch (...) {
            m_vouchersLater = false;
            throw;
        }
        m_vouchersLater = false;
        return true;
    }
    if (!read || !m_vouchers) {
        // The vouchers are read while the lines are put in order.
        if (!read)
            readStored(from, to, std::nullopt, m_vouchers ? std::function<void()>() : [this] { readVouchers(); });
        if (!m_vouchers)
            readVouchers();
        enterStoredTexts();
    }
    if (meanwhile)
        meanwhile();
    return true;
}

qint32 PostingReader::narrationCell(qint64 voucherId) const
{
    const qsizetype at = m_vouchers ? m_vouchers->find(voucherId) : -1;
    return at >= 0 ? m_vouchers->narrations[size_t(at)] : -1;
}

void PostingReader::enterStoredTexts()
{
    // A reader with a store of texts hands each line's contra over by its
    // place there; those and the dates and types of the lines are entered
    // before any line is read, so that the ledgers built from the lines find
    // them there.
    if (!m_narrationOnly)
        return;
    StoredLines& s = *m_stored;
    s.contraPlaces.resize(size_t(m_map->names.size()));
    for (size_t n = 0; n < s.contraPlaces.size(); ++n)
        s.contraPlaces[n] = m_lineTexts->enter(m_map->names.at(qsizetype(n)));
    s.datePlaces.clear();
    for (const QString& date : s.dateTexts)
        s.datePlaces.push_back(date.isEmpty() ? LedgerPosting::kNotEntered : m_lineTexts->enter(date));
    s.typePlaces.clear();
    for (const QString& type : s.types)
        s.typePlaces.push_back(m_lineTexts->enter(type));
}

// Reads nothing but what readAhead holds: the lines of several accounts may
// be read at once on several threads.
void PostingReader::readStoredLines(qint64 accountId, const std::function<void(const LedgerPosting&)>& each) const
{
    const StoredLines& s = *m_stored;
    const auto range = s.accounts.value(accountId, {0, 0});
    const QString none;
    // The texts handed over are copies of this read's own: the ledgers of
    // several accounts read at once on several threads would otherwise
    // count the holders of the same few texts (a side, a type) line after
    // line, each thread waiting for the others' counts.
    const auto own = [](const QString& t) { return t.isNull() ? QString() : QString(t.constData(), t.size()); };
    std::vector<QString> sides;
    for (const QString& side : s.sides)
        sides.push_back(own(side));
    std::vector<QString> types;
    for (const QString& type : s.types)
        types.push_back(own(type));
    std::vector<QString> dateTexts(s.dateTexts.size());
    std::vector<char> dateMade(s.dateTexts.size(), 0);
    LedgerPosting p;
    for (qsizetype i = range.first; i < range.second; ++i) {
        const StoredLines::Line& l = s.lines[size_t(i)];
        p.date = s.dates[size_t(l.date)];
        if (!dateMade[size_t(l.date)]) {
            dateTexts[size_t(l.date)] = own(s.dateTexts[size_t(l.date)]);
            dateMade[size_t(l.date)] = 1;
        }
        share(p.dateText, dateTexts[size_t(l.date)]);
        share(p.tranType, l.type >= 0 ? types[size_t(l.type)] : none);
        p.voucherId = l.voucherId;
        share(p.dc, l.dc >= 0 ? sides[size_t(l.dc)] : none);
        p.amount = l.null ? Figure::null() : Figure(l.amount);
        const bool contra = l.contra >= 0 && m_contras != Contras::None;
        if (m_narrationOnly) {
            p.contraAt = -1;
            if (contra)
                p.contraAt = s.contraPlaces[size_t(l.contra)];
            p.dateAt = s.datePlaces[size_t(l.date)];
            p.typeAt = l.type >= 0 ? s.typePlaces[size_t(l.type)] : -1;
        } else {
            share(p.contra, contra ? m_map->names.at(l.contra) : none);
        }
        handOver(p, !l.joins ? -1 : m_vouchersLater ? kVoucherLater : m_vouchers->find(l.voucherId), each);
    }
}

void PostingReader::readVouchers(const std::vector<qint64>* only)
{
    // The store is the reader's once it is whole (the lines may be read
    // meanwhile on other threads).
    auto whole = std::make_unique<VoucherStore>();
    VoucherStore& store = *whole;
    if (only && only->empty()) {
        store.finish();
        m_vouchers = std::move(whole);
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
    m_vouchers = std::move(whole);
}

} // namespace ledger
