#include "reports/accounts/DayBookLines.h"

#include "data/FigureSupport.h"
#include "data/PaiseTotal.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/LargeBlocks.h"
#include "platform/ReadLane.h"
#include "platform/ReadTransaction.h"
#include "platform/Rounding.h"
#include "platform/WorkThreads.h"
#include "reports/accounts/DistinctBytes.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace accountreports {

// What the lines are read into (named, not anonymous: the builder below, a
// friend of LineRows, holds them).
namespace daybookparts {

// A line as read, before the lines are put in order: the stored date and
// side as their places among the distinct values read (their sort order once
// ranked), the texts as numbers of LineRows' texts.
struct ReadLine {
    qint64 voucherId = 0;
    qint64 rowid = 0;
    double amount = 0; // as stored; Null marked apart
    qint32 date = 0;
    qint32 type = -1;
    qint32 account = -1;
    qint16 dc = -1; // -1 for a Null side
    char side = 0;  // 'D', 'C' or another
    bool null = false;
};

// The lines of one voucher and date that were read one after the other,
// ready to be put in order: by date and voucher, and within a run its lines
// by side and rowid.
struct Run {
    qint64 voucherId = 0;
    qsizetype start = 0;
    qint32 date = 0;
    qint32 count = 0;
};

bool lineBefore(const ReadLine& a, const ReadLine& b)
{
    return std::tie(a.date, a.voucherId, a.dc, a.rowid) < std::tie(b.date, b.voucherId, b.dc, b.rowid);
}

bool runBefore(const Run& a, const Run& b)
{
    return std::tie(a.date, a.voucherId, a.start) < std::tie(b.date, b.voucherId, b.start);
}

bool sameVoucherAndDate(const Run& a, const Run& b)
{
    return a.date == b.date && a.voucherId == b.voucherId;
}

} // namespace daybookparts

using namespace daybookparts;

// The texts of values read as numbers of a LineRows' texts, each looked up
// by its stored bytes first: one for each read at once (the list's texts
// take texts from several threads).
struct TextsByBytes {
    LineRows::Writer* writer;
    QHash<QByteArray, qint32> knownBytes; // texts read, by their stored bytes

    qint32 text(const QString& t) { return writer->text(t); }

    // The text of a column of the cursor's row, looked up by its stored
    // bytes; those bytes (shared) into stored when asked, a null array for a
    // value not stored as text.
    qint32 text(const db::Cursor& q, int column, QByteArray* stored = nullptr)
    {
        if (!q.isText(column)) {
            if (stored)
                *stored = QByteArray();
            return text(q.toString(column));
        }
        return textOfBytes(q.utf8(column), stored);
    }
    // The same of a column read with its row.
    qint32 text(const db::Cursor::Column& c, const db::Cursor& q, int column, QByteArray* stored = nullptr)
    {
        if (c.stored != db::Cursor::Stored::Text)
            return text(q, column, stored);
        return textOfBytes(c.text, stored);
    }
    qint32 textOfBytes(QByteArrayView b, QByteArray* stored)
    {
        if (stored)
            *stored = QByteArray();
        if (b.isEmpty())
            return -1;
        auto it = knownBytes.constFind(QByteArray::fromRawData(b.data(), b.size()));
        if (it == knownBytes.constEnd())
            it = knownBytes.insert(b.toByteArray(), writer->text(QString::fromUtf8(b)));
        if (stored)
            *stored = it.key();
        return it.value();
    }
};

// The lines of the period as read (or of a range of the lines table's
// rowids of it), in read order.
struct ReadPart {
    QList<ReadLine> read;
    DistinctBytes dates;
    DistinctBytes sides;
    // Where given, the lines go there one after another instead (room for
    // every line the statement can bring), placed counting them.
    ReadLine* place = nullptr;
    qsizetype placed = 0;

    // Reads the lines of the statement; room: the lines to hold room for
    // (what is not filled is never touched).
    void readLines(TextsByBytes& texts, const QString& sql, const QVariantList& values, qint64 room)
    {
        qsizetype advised = 0;
        if (!place) {
            read.reserve(qsizetype(std::min<qint64>(room, qint64(1) << 24)));
            largeblocks::adviseGrown(read, advised);
        }
        db::Cursor q(db::CompanyDatabase, sql, values);
        QByteArray converted;
        // A voucher's lines mostly share their type.
        QByteArray lastType; // the stored bytes of lastTypeText
        qint32 lastTypeText = -1;
        // The row's columns read at once; a value of an unusual kind
        // through the cursor's readers.
        using Stored = db::Cursor::Stored;
        db::Cursor::Column row[7];
        const auto bytes = [&](int k) { return storedBytes(row[k], q, k, converted); };
        while (q.next()) {
            q.readRow(row, 7);
            ReadLine l;
            l.voucherId = integerOf(row[0], q, 0);
            l.date = dates.of(bytes(1));
            if (lastTypeText >= 0 && row[2].stored == Stored::Text && row[2].text == lastType) {
                l.type = lastTypeText;
            } else {
                l.type = texts.text(row[2], q, 2, &lastType);
                lastTypeText = lastType.isNull() ? -1 : l.type;
            }
            l.account = texts.text(row[3], q, 3);
            if (row[4].stored != Stored::Null) {
                const QByteArrayView dc = bytes(4);
                l.dc = qint16(sides.of(dc));
                l.side = dc == "D" ? 'D' : dc == "C" ? 'C' : 0;
            }
            l.null = row[5].stored == Stored::Null;
            l.amount = l.null ? 0 : numberOf(row[5], q, 5);
            l.rowid = integerOf(row[6], q, 6);
            if (place) {
                place[placed++] = l;
                continue;
            }
            read.append(l);
            largeblocks::adviseGrown(read, advised);
        }
    }

    // The lines of a later range after these, its dates and sides as these
    // ones.
    void append(ReadPart& later)
    {
        const Renumbering as = renumbering(later);
        for (ReadLine l : std::as_const(later.read))
            read.append(as.of(l));
        later.read = {};
    }

    // The same of lines placed: the later range's lines moved down to end
    // at to + size (never above where they lie).
    void appendPlaced(ReadPart& later, ReadLine* to, qsizetype& size)
    {
        const Renumbering as = renumbering(later);
        for (qsizetype i = 0; i < later.placed; ++i)
            to[size++] = as.of(later.place[i]);
    }

    // A later range's dates and sides by their numbers here.
    struct Renumbering {
        std::vector<qint32> dateAt;
        std::vector<qint16> sideAt;
        ReadLine of(ReadLine l) const
        {
            l.date = dateAt[size_t(l.date)];
            if (l.dc >= 0)
                l.dc = sideAt[size_t(l.dc)];
            return l;
        }
    };
    Renumbering renumbering(const ReadPart& later)
    {
        Renumbering as;
        as.dateAt.resize(size_t(later.dates.values.size()));
        for (qsizetype d = 0; d < later.dates.values.size(); ++d)
            as.dateAt[size_t(d)] = dates.of(later.dates.values.at(d));
        as.sideAt.resize(size_t(later.sides.values.size()));
        for (qsizetype d = 0; d < later.sides.values.size(); ++d)
            as.sideAt[size_t(d)] = qint16(sides.of(later.sides.values.at(d)));
        return as;
    }
};

// Fills a LineRows, each text entered once.
struct LineRowsBuilder {
    LineRows& rows;
    LineRows::Writer writer;
    TextsByBytes texts{&writer, {}};

    // The long narrations of the vouchers of the lines, as numbers of
    // LineRows' texts (-1 none): by the key's offset when the keys lie close
    // together, else by key in order.
    struct Narrations {
        qint64 first = 0;
        qint64 last = 0;
        std::vector<qint32> byOffset;
        std::vector<qint64> keys;
        std::vector<qint32> texts;

        qint32 of(qint64 voucherId) const
        {
            if (!byOffset.empty())
                return byOffset[size_t(voucherId - first)];
            const auto at = std::lower_bound(keys.begin(), keys.end(), voucherId);
            return texts[size_t(at - keys.begin())];
        }
    };

    qint32 text(const QString& t) { return writer.text(t); }
    qint32 text(const db::Cursor& q, int column) { return texts.text(q, column); }

    // Reads the lines; the totals of the rounded amounts into debit and credit.
    //
    // The lines are read without an order: a period that takes much of the
    // books reads the lines table whole in its own order, a shorter one
    // through the date index (or whatever index the condition favours). They
    // are put in the list's order here (Date, VoucherID, DC, rowid, as the
    // engine orders them): a voucher's lines come one after the other, so the
    // runs of one voucher are ordered rather than every line. The long
    // narrations are read once a voucher, in key order, rather than joined to
    // every line.
    void build(const LineQuery& query, bool whole, const std::vector<std::unique_ptr<db::Lane>>& lanes, Figure& debit,
        Figure& credit)
    {
        const QString columns = QStringLiteral("SELECT t.VoucherID, t.Date, t.TranType, t.AccountName, t.DC, t.Amount, "
                                               "t.rowid FROM Tran t WHERE ");
        QString sql = columns
            + (whole ? QStringLiteral("+t.Date BETWEEN ? AND ?") : QStringLiteral("t.Date BETWEEN ? AND ?"));
        QString condition;
        if (!query.condition.isEmpty())
            condition = QStringLiteral(" AND (") + query.condition + QLatin1Char(')');
        const QVariantList dates{query.from.toString(Qt::ISODate), query.to.toString(Qt::ISODate)};

        // The whole table over the lanes in ranges of its rowids, a few to a
        // reader, taken as each comes free; each range's lines joined to the
        // first's in their order. Else in one pass here.
        ReadPart part;
        if (!lanes.empty()) {
            const auto [first, last] = TranRowids();
            const qint64 span = last - first + 1;
            const qint64 readers = qint64(lanes.size()) + 1;
            const qint64 parts = std::clamp<qint64>(span, 1, readers * 4);
            std::vector<ReadPart> later(size_t(parts - 1));
            const QString inRange = columns + QStringLiteral("t.rowid BETWEEN ? AND ? AND +t.Date BETWEEN ? AND ?")
                + condition;
            // One block, advised before it is first written, holds every
            // range's lines at the range's own place (a range of rowids holds
            // no more lines than it has keys); each later range's lines are
            // then moved down after the earlier ones'.
            const qint64 step = db::keyRange(first, last, parts, 0).second - first + 1;
            QList<ReadLine>& block = part.read;
            block.reserve(qsizetype(step * parts));
            largeblocks::adviseLargePages(block.constData(), size_t(block.capacity()) * sizeof(ReadLine));
            block.resize(qsizetype(step * parts));
            ReadLine* const base = block.data();
            db::acrossLanes(lanes, readers, parts, [&](qint64 k) {
                ReadPart& into = k == 0 ? part : later[size_t(k - 1)];
                const auto [low, high] = db::keyRange(first, last, parts, k);
                TextsByBytes own{&writer, {}};
                into.place = base + k * step;
                into.readLines(own, inRange, QVariantList{low, high} + dates + query.values, 0);
            });
            qsizetype size = part.placed;
            for (ReadPart& p : later)
                part.appendPlaced(p, base, size);
            block.resize(size);
            part.place = nullptr;
        } else {
            // Room for every line of the table when it is read whole (rowids
            // are near enough dense).
            part.readLines(texts, sql + condition, dates + query.values, whole ? TranLinesSpan() : 0);
        }
        QList<ReadLine>& read = part.read;

        // The dates and sides by their order; the dates as the list shows them.
        const std::vector<qint32> dateRank = part.dates.ranked();
        const std::vector<qint32> sideRank = part.sides.ranked();
        std::vector<qint32> dateText(dateRank.size());
        for (qsizetype d = 0; d < part.dates.values.size(); ++d) {
            const QString stored = QString::fromUtf8(part.dates.values[d]);
            const QDate day = QDate::fromString(stored.left(10), Qt::ISODate);
            dateText[size_t(dateRank[size_t(d)])] = text(day.isValid() ? dates::text(day) : stored);
        }

        // The runs of a voucher and date read one after the other.
        std::vector<Run> runs;
        runs.reserve(size_t(read.size())); // room not used is not touched
        largeblocks::adviseLargePages(runs.data(), runs.capacity() * sizeof(Run));
        for (qsizetype i = 0; i < read.size(); ++i) {
            ReadLine& l = read[i];
            l.date = dateRank[size_t(l.date)];
            if (l.dc >= 0)
                l.dc = qint16(sideRank[size_t(l.dc)]);
            if (runs.empty() || runs.back().date != l.date || runs.back().voucherId != l.voucherId)
                runs.push_back({l.voucherId, i, l.date, 0});
            ++runs.back().count;
        }

        // Each run in order, then the runs in order, on another thread while
        // the long narrations of their vouchers are read here.
        Narrations narrations = wantedNarrations(runs);
        workthreads::besides(
            [&] {
                for (const Run& r : runs) {
                    ReadLine* first = read.data() + r.start;
                    if (r.count > 16) {
                        std::sort(first, first + r.count, lineBefore);
                        continue;
                    }
                    for (qsizetype i = 1; i < r.count; ++i) // a voucher's few lines
                        for (qsizetype k = i; k > 0 && lineBefore(first[k], first[k - 1]); --k)
                            std::swap(first[k], first[k - 1]);
                }
                if (!std::is_sorted(runs.begin(), runs.end(), runBefore))
                    std::sort(runs.begin(), runs.end(), runBefore);
            },
            [&] { readNarrations(narrations); });

        // The runs of one voucher and date (read apart, or one run), each
        // with the place of its first line in the list, whether that line is
        // the first of its voucher, and the date and narration its lines
        // carry (a voucher's first line's, to the next voucher).
        struct Group {
            size_t at = 0;
            size_t end = 0;
            qsizetype place = 0;
            qint32 date = -1;
            qint32 narration = -1;
            bool first = false;
        };
        std::vector<Group> groups;
        groups.reserve(runs.size()); // room not used is not touched
        largeblocks::adviseLargePages(groups.data(), groups.capacity() * sizeof(Group));
        {
            bool havePrevious = false;
            qint64 previous = 0;
            qint32 date = -1;
            qint32 narration = -1;
            qsizetype place = 0;
            for (size_t at = 0; at < runs.size();) {
                Group g;
                g.at = at;
                g.end = at + 1;
                g.place = place;
                qsizetype count = runs[at].count;
                while (g.end < runs.size() && sameVoucherAndDate(runs[g.end], runs[at]))
                    count += runs[g.end++].count;
                const qint64 voucherId = runs[at].voucherId;
                g.first = !havePrevious || voucherId != previous;
                havePrevious = true;
                previous = voucherId;
                if (g.first) {
                    date = dateText[size_t(runs[at].date)];
                    narration = narrations.of(voucherId);
                }
                g.date = date;
                g.narration = narration;
                groups.push_back(g);
                place += count;
                at = g.end;
            }
        }

        // The list's lines, made on several threads group by group.
        rows.m_lines.reserve(read.size());
        largeblocks::adviseLargePages(rows.m_lines.constData(), size_t(read.size()) * sizeof(LineRows::Line));
        rows.m_lines.resize(read.size());
        LineRows::Line* out = rows.m_lines.data();
        const auto add = [&](const Group& g, qsizetype place, const ReadLine& r) {
            LineRows::Line& l = out[place];
            l.voucherId = r.voucherId;
            l.first = g.first && place == g.place;
            if (l.first)
                l.type = r.type;
            l.date = g.date;
            l.narration = g.narration;
            l.account = r.account;
            l.side = r.side;
            if (l.side) {
                const Figure value = r.null ? Figure::null() : Figure(r.amount).rounded(2);
                l.null = value.isNull();
                l.amount = l.null ? 0 : value.value();
            }
        };
        constexpr size_t kGroupsAtOnce = 8192;
        const qsizetype chunks = qsizetype((groups.size() + kGroupsAtOnce - 1) / kGroupsAtOnce);
        workthreads::spread(chunks, workthreads::spreadThreads(), [&](qsizetype chunk) {
            std::vector<ReadLine> merged;
            const size_t end = std::min(groups.size(), size_t(chunk + 1) * kGroupsAtOnce);
            for (size_t k = size_t(chunk) * kGroupsAtOnce; k < end; ++k) {
                const Group& g = groups[k];
                qsizetype place = g.place;
                if (g.end == g.at + 1) {
                    const Run& r = runs[g.at];
                    for (qsizetype i = r.start; i < r.start + r.count; ++i)
                        add(g, place++, read.at(i));
                    continue;
                }
                // Runs of the same voucher and date read apart are merged.
                merged.clear();
                for (size_t at = g.at; at < g.end; ++at)
                    merged.insert(merged.end(), read.cbegin() + runs[at].start,
                        read.cbegin() + runs[at].start + runs[at].count);
                std::sort(merged.begin(), merged.end(), lineBefore);
                for (const ReadLine& r : merged)
                    add(g, place++, r);
            }
        });

        // The totals of the rounded amounts, in whole paise.
        figures::PaiseTotal debits, credits;
        debits += debit;
        credits += credit;
        for (const LineRows::Line& l : std::as_const(rows.m_lines)) {
            if (l.side)
                (l.side == 'D' ? debits : credits) += l.null ? Figure::null() : Figure(l.amount);
        }
        debit = debits.amount();
        credit = credits.amount();
        writer.finish();
    }

    // The vouchers of the runs whose long narrations are wanted: close
    // together, by the key's offset (each marked -1, the others kNotListed);
    // scattered, their keys in order.
    static constexpr qint32 kNotListed = -2;
    static Narrations wantedNarrations(const std::vector<Run>& runs)
    {
        Narrations n;
        if (runs.empty())
            return n;
        const auto [low, high] = std::minmax_element(
            runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.voucherId < b.voucherId; });
        n.first = low->voucherId;
        n.last = high->voucherId;
        const double span = double(high->voucherId) - double(low->voucherId) + 1;
        if (span <= 16 * double(runs.size())) {
            n.byOffset.assign(size_t(span), kNotListed);
            for (const Run& r : runs)
                n.byOffset[size_t(r.voucherId - n.first)] = -1;
            return n;
        }
        n.keys.reserve(runs.size());
        for (const Run& r : runs)
            n.keys.push_back(r.voucherId);
        std::sort(n.keys.begin(), n.keys.end());
        n.keys.erase(std::unique(n.keys.begin(), n.keys.end()), n.keys.end());
        n.texts.assign(n.keys.size(), -1);
        return n;
    }

    // The long narrations of the wanted vouchers, a voucher's read once.
    // Vouchers close together are read as one run of the key, scattered
    // ones one by one.
    void readNarrations(Narrations& n)
    {
        if (!n.byOffset.empty()) {
            db::Cursor q(db::CompanyDatabase,
                QStringLiteral("SELECT VoucherID, LongNarration FROM Voucher WHERE VoucherID BETWEEN ? AND ? "
                               "ORDER BY VoucherID"),
                {n.first, n.last});
            while (q.next()) {
                qint32& text = n.byOffset[size_t(q.toLongLong(0) - n.first)];
                if (text == -1)
                    text = this->text(q, 1);
            }
            return;
        }
        if (n.keys.empty())
            return;
        db::Cursor q(db::CompanyDatabase, QStringLiteral("SELECT LongNarration FROM Voucher WHERE VoucherID = ?"),
            {n.keys.front()});
        for (size_t at = 0; at < n.keys.size(); ++at) {
            if (at > 0)
                q.rebind({n.keys[at]});
            if (q.next())
                n.texts[at] = text(q, 0);
        }
    }
};

LineRows::Writer::Writer(LineRows& rows, const QList<LineCell>& cells, NarrationOn narration, AmountFormat amounts,
    std::shared_ptr<LineTexts> shared)
    : m_rows(rows), m_ownTexts(!shared)
{
    m_rows.m_cells = cells;
    m_rows.m_narration = narration;
    m_rows.m_amounts = amounts;
    m_rows.m_texts = shared ? std::move(shared) : std::make_shared<LineTexts>();
}

LineRows::Writer::Writer(LineRows& rows, int cells) : m_rows(rows)
{
    m_rows.m_rowCells = cells;
    m_rows.m_texts = std::make_shared<LineTexts>();
}

void LineRows::Writer::reserveRows(qsizetype rows, qsizetype amounts)
{
    m_rows.m_cellSlots.reserve(rows * m_rows.m_rowCells);
    m_rows.m_cellAmounts.reserve(amounts);
    largeblocks::adviseLargePages(m_rows.m_cellSlots.constData(), size_t(m_rows.m_cellSlots.capacity()) * sizeof(qint32));
    largeblocks::adviseLargePages(m_rows.m_cellAmounts.constData(), size_t(m_rows.m_cellAmounts.capacity()) * sizeof(double));
}

void LineRows::Writer::setAmount(qsizetype row, int cell, double amount)
{
    slot(row, cell) = kFirstAmount - qint32(m_rows.m_cellAmounts.size());
    m_rows.m_cellAmounts.append(rounding::roundHalfEven(amount, 2));
}

qsizetype LineRows::Writer::addAmounts(qsizetype count)
{
    const qsizetype first = m_rows.m_cellAmounts.size();
    m_rows.m_cellAmounts.resize(first + count);
    return first;
}

void LineRows::Writer::setAmountAt(qsizetype row, int cell, qsizetype at, double amount)
{
    slot(row, cell) = kFirstAmount - qint32(at);
    m_rows.m_cellAmounts[at] = rounding::roundHalfEven(amount, 2);
}

void LineRows::Writer::finish()
{
    m_rows.m_lines.squeeze();
    m_rows.m_balances.squeeze();
    if (m_ownTexts)
        m_rows.m_texts->finish();
    m_rows.m_cellSlots.squeeze();
    m_rows.m_cellAmounts.squeeze();
}

qint32 LineTexts::enter(const QString& t)
{
    if (t.isEmpty())
        return -1;
    std::lock_guard lock(m_entering);
    auto it = m_known.constFind(t);
    if (it != m_known.constEnd())
        return *it;
    const qint32 at = qint32(m_ends.size());
    m_chars.append(t);
    // A year's narrations are many megabytes of characters.
    largeblocks::adviseGrown(m_chars, m_advised);
    m_ends.append(qint32(m_chars.size()));
    m_known.insert(t, at);
    return at;
}

QString LineTexts::at(qint32 index) const
{
    if (index < 0 || index >= m_ends.size())
        return {};
    const qint32 start = index == 0 ? 0 : m_ends.at(index - 1);
    return QString(m_chars.constData() + start, m_ends.at(index) - start);
}

QStringView LineTexts::view(qint32 index) const
{
    if (index < 0 || index >= m_ends.size())
        return {};
    const qint32 start = index == 0 ? 0 : m_ends.at(index - 1);
    return QStringView(m_chars.constData() + start, m_ends.at(index) - start);
}

void LineTexts::finish()
{
    std::lock_guard lock(m_entering);
    m_known = {};
    m_chars.squeeze();
    m_ends.squeeze();
}

QString LineRows::amountText(double amount) const
{
    return m_amounts == AmountFormat::Grouped ? rounding::formatGrouped(amount) : rounding::formatPlain(amount);
}

QString LineRows::amountText(const Line& l) const
{
    if (l.null)
        return {};
    return amountText(l.amount);
}

QString LineRows::textAt(qint32 at) const
{
    return m_texts ? m_texts->at(at) : QString();
}

QString LineRows::balanceText(qsizetype row) const
{
    const Line& l = m_lines.at(row);
    if (!l.balanceSide || row >= m_balances.size())
        return {};
    const double balance = m_balances.at(row);
    const QLatin1StringView side = l.balanceSide == 'D' ? QLatin1StringView(" Dr.") : QLatin1StringView(" Cr.");
    return amountText(balance) + side;
}

QString LineRows::cell(qsizetype r, int column) const
{
    if (m_rowCells > 0) {
        if (r < 0 || r >= size() || column < 0 || column >= m_rowCells)
            return {};
        const qint32 slot = m_cellSlots.at(r * m_rowCells + column);
        if (slot == kEmptyCell)
            return {};
        return slot >= 0 ? textAt(slot) : amountText(m_cellAmounts.at(kFirstAmount - slot));
    }
    if (r < 0 || r >= m_lines.size() || column < 0 || column >= m_cells.size())
        return {};
    const qint32 text = textIndex(r, column);
    if (text != kNotAText)
        return textAt(text);
    const Line& l = m_lines.at(r);
    switch (m_cells.at(column)) {
    case LineCell::Key: return l.keyless ? QString() : QString::number(l.voucherId);
    case LineCell::FirstKey: return l.first && !l.keyless ? QString::number(l.voucherId) : QString();
    case LineCell::Debit: return l.side == 'D' ? amountText(l) : QString();
    case LineCell::Credit: return l.side == 'C' ? amountText(l) : QString();
    case LineCell::Balance: return balanceText(r);
    case LineCell::Date:
    case LineCell::Type:
    case LineCell::Account:
    case LineCell::Narration: break;
    }
    return {};
}

qint32 LineRows::textIndex(qsizetype r, int column) const
{
    if (m_rowCells > 0 || r < 0 || r >= m_lines.size() || column < 0 || column >= m_cells.size())
        return kNotAText;
    const Line& l = m_lines.at(r);
    switch (m_cells.at(column)) {
    case LineCell::Date: return l.first ? l.date : -1;
    case LineCell::Type: return l.first ? l.type : -1;
    case LineCell::Account: return l.account;
    case LineCell::Narration: return (l.first || m_narration == NarrationOn::EveryRow) ? l.narration : -1;
    default: return kNotAText;
    }
}

QStringList LineRows::row(qsizetype r) const
{
    QStringList cells;
    cells.reserve(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        cells << cell(r, c);
    return cells;
}

Rows LineRows::toRows() const
{
    Rows all;
    all.reserve(size());
    for (qsizetype r = 0; r < size(); ++r)
        all.append(row(r));
    return all;
}

LineList ListVoucherLines(const LineQuery& query)
{
    // On a large file the lines are read over lanes of one moment.
    const int lanes = workthreads::spreadThreads() > 1 && TranLinesSpan() >= kLeastLaneLines
        ? workthreads::spreadThreads()
        : 0;
    return ListVoucherLines(query, lanes);
}

LineList ListVoucherLines(const LineQuery& query, int laneCount)
{
    // One moment of the books; for a period read whole the lanes of that
    // moment too where asked, none where a read of the caller holds its
    // moment. A further condition is read in one pass: each range would
    // work out its own (a voucher's lines searched again in every range).
    const bool whole = figures::readsWholeTran(query.from, query.to);
    std::optional<db::ReadTransaction> moment;
    std::vector<std::unique_ptr<db::Lane>> lanes;
    if (whole && laneCount > 0 && query.condition.isEmpty())
        db::openLanes(db::CompanyDatabase, laneCount, moment, lanes);
    else
        moment.emplace(db::CompanyDatabase);
    LineList list;
    LineRowsBuilder{list.rows, LineRows::Writer(list.rows, query.cells, query.narration, query.amounts)}.build(
        query, whole, lanes, list.debit, list.credit);
    return list;
}

qint64 TranLinesSpan()
{
    const auto [first, last] = TranRowids();
    return last - first + 1;
}

std::pair<qint64, qint64> RowidsOf(const QString& table)
{
    // Each bound alone, so that each is one look into the table's tree (the
    // two in one select read the whole table).
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT (SELECT MIN(rowid) FROM %1), (SELECT MAX(rowid) FROM %1)").arg(table));
    if (!q.next() || q.value(0).isNull())
        return {0, -1};
    return {q.value(0).toLongLong(), q.value(1).toLongLong()};
}

std::pair<qint64, qint64> TranRowids()
{
    return RowidsOf(QStringLiteral("Tran"));
}

QString GroupedTotal(const Figure& total)
{
    if (total.isNull())
        return {};
    return rounding::formatGrouped(rounding::roundHalfEven(total.value(), 2));
}

} // namespace accountreports
