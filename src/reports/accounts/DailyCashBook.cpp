#include "reports/accounts/DailyCashBook.h"

#include "data/FigureSupport.h"
#include "data/PaiseTotal.h"
#include "data/Lists.h"
#include "platform/Amounts.h"
#include "platform/DateText.h"
#include "platform/Database.h"
#include "platform/LargeBlocks.h"
#include "platform/ReadLane.h"
#include "platform/ReadTransaction.h"
#include "platform/WorkThreads.h"
#include "reports/accounts/CashBook.h"
#include "reports/accounts/CashBookPage.h"
#include "reports/accounts/DistinctBytes.h"
#include "vouchers/NumberText.h"

#include <QHash>
#include <QSet>
#include <QStringBuilder>
#include <QSqlQuery>

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

namespace accountreports {

namespace {

const qint64 kCashAccount = 1;
const QChar kReturn(13);

// A stored value as plain text: a number in its shortest form.
QString plain(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return vouchers::PlainNumber(v.toDouble());
    return v.toString();
}


// Marks a text not yet entered into the list.
const qint32 kNotEntered = -2;

struct Items {
    QString names;
    QString details;
    qint32 namesText = kNotEntered; // the texts of the list, once entered
    qint32 detailsText = kNotEntered;
};

// The rows of the bills' items as read, in read order: each value's stored
// text (or its number) kept in one block, the texts of each bill made from
// them afterwards (on another thread, while the lines are read).
class ItemRows {
public:
    // A row of VoucherID, ItemName, Qty, UnitName, Price, Subtotal.
    void add(const db::Cursor& q, const db::Cursor::Column* row)
    {
        using Stored = db::Cursor::Stored;
        m_vouchers.push_back(integerOf(row[0], q, 0));
        for (int c = 1; c < 6; ++c) {
            Value v;
            v.begin = qint32(m_bytes.size());
            const bool name = c == 1 || c == 3;
            if (row[c].stored == Stored::Text) {
                m_bytes.append(row[c].text);
            } else if (row[c].stored == Stored::Null) {
            } else if (name) {
                m_bytes.append(q.toString(c).toUtf8());
            } else {
                // A number shows in its plain form (a blob as the number it reads as).
                v.number = true;
                v.value = row[c].stored == Stored::Blob ? q.toDouble(c) : row[c].real;
            }
            v.end = qint32(m_bytes.size());
            m_values.push_back(v);
        }
    }
    // The item names and the item details of each bill, in read order: the
    // rows made in runs over threads, each run's bills joined to the earlier
    // runs' in their order.
    void makeInto(QHash<qint64, Items>& items) const
    {
        const qsizetype count = qsizetype(m_vouchers.size());
        const qsizetype runs = std::clamp<qsizetype>(count, 1, workthreads::spreadThreads());
        std::vector<QHash<qint64, Items>> made(static_cast<size_t>(runs));
        workthreads::spread(runs, workthreads::spreadThreads(),
            [&](qsizetype run) { make(count * run / runs, count * (run + 1) / runs, made[size_t(run)]); });
        items = std::move(made[0]);
        for (size_t run = 1; run < made.size(); ++run)
            join(items, made[run]);
    }
    // The bills of a later run of rows joined to those of the earlier ones.
    static void join(QHash<qint64, Items>& items, QHash<qint64, Items>& later)
    {
        if (items.isEmpty()) {
            items = std::move(later);
            return;
        }
        for (auto it = later.begin(); it != later.end(); ++it) {
            const auto earlier = items.find(it.key());
            if (earlier == items.end()) {
                items.insert(it.key(), std::move(it.value()));
            } else {
                earlier->names += it->names;
                earlier->details += it->details;
            }
        }
        later = {};
    }

private:
    struct Value {
        double value = 0;
        qint32 begin = 0;
        qint32 end = 0;
        bool number = false;
    };

    // The texts of the rows first to end into items.
    void make(qsizetype first, qsizetype end, QHash<qint64, Items>& items) const
    {
        const auto text = [this](const Value& v) -> QString {
            if (v.number)
                return vouchers::PlainNumber(v.value);
            return QString::fromUtf8(m_bytes.constData() + v.begin, v.end - v.begin);
        };
        for (size_t r = size_t(first); r < size_t(end); ++r) {
            const Value* v = &m_values[r * 5];
            Items& it = items[m_vouchers[r]];
            it.names += text(v[0]) % kReturn;
            it.details += QLatin1Char('(') % text(v[1]) % QLatin1Char(' ') % text(v[2]) % QLatin1String(" x ")
                % text(v[3]) % QLatin1String(" = ") % text(v[4]) % QLatin1Char(')') % kReturn;
        }
    }
    std::vector<qint64> m_vouchers;
    std::vector<Value> m_values; // five a row
    QByteArray m_bytes;
};

// A line of another account, as read: its texts are indexes into the
// texts of the read (an account name or type is read once however many
// lines carry it), so that the period's lines sit in one plain array.
struct Line {
    qint64 voucherId = 0;
    double amount = 0;
    qint32 day = 0;  // index into the days of the read
    qint32 name = 0; // index into the texts of the read
    qint32 type = 0;
    bool null = false; // a Null amount
    bool receipt = false;

    Figure figure() const { return null ? Figure::null() : Figure(amount); }
};

// A value for each voucher by VoucherID: in a plain array from the lowest
// key given for the usual keys (a read of a range of the lines sees keys
// near one another), in a hash for any other; a voucher not given one holds
// T().
template <class T>
class ByVoucher {
public:
    T& operator[](qint64 voucherId)
    {
        if (voucherId < 0 || voucherId >= kDirect)
            return m_others[voucherId];
        if (m_values.empty()) {
            m_base = voucherId;
        } else if (voucherId < m_base) {
            // Room below at least as large as what is held, so that keys
            // falling one by one move the array seldom.
            const qint64 base = std::max<qint64>(0, std::min<qint64>(voucherId, m_base - qint64(m_values.size())));
            m_values.insert(m_values.begin(), size_t(m_base - base), T());
            m_base = base;
        }
        const size_t at = size_t(voucherId - m_base);
        if (m_values.size() <= at)
            m_values.resize(at + 1, T());
        return m_values[at];
    }
    T value(qint64 voucherId) const
    {
        if (voucherId < 0 || voucherId >= kDirect)
            return m_others.value(voucherId);
        if (voucherId < m_base || voucherId - m_base >= qint64(m_values.size()))
            return T();
        return m_values[size_t(voucherId - m_base)];
    }
    // f(voucherId, value) for each voucher given a value other than T().
    template <class F>
    void forEach(F f) const
    {
        for (size_t at = 0; at < m_values.size(); ++at)
            if (m_values[at] != T())
                f(m_base + qint64(at), m_values[at]);
        for (auto it = m_others.cbegin(); it != m_others.cend(); ++it)
            f(it.key(), it.value());
    }

private:
    static constexpr qint64 kDirect = qint64(1) << 26;
    qint64 m_base = 0; // the key of m_values[0]
    std::vector<T> m_values;
    QHash<qint64, T> m_others;
};

// Marks on vouchers by VoucherID.
class VoucherMarks {
public:
    static constexpr quint8 kCashDebit = 1;  // a cash line on the debit side
    static constexpr quint8 kCashCredit = 2; // a cash line on the credit side
    static constexpr quint8 kBill = 4;       // a line of a bill type in the period

    void mark(qint64 voucherId, quint8 flag) { m_flags[voucherId] |= flag; }
    bool has(qint64 voucherId, quint8 flag) const { return m_flags.value(voucherId) & flag; }
    // The marks of another read as well.
    void add(const VoucherMarks& other)
    {
        other.m_flags.forEach([this](qint64 voucherId, quint8 flags) { m_flags[voucherId] |= flags; });
    }

private:
    ByVoucher<quint8> m_flags;
};

// The lines of the period as read (or those of a range of the lines
// table's rowids); the cash account's own lines only mark their day and
// tell which vouchers have cash on which side. A voucher's lines carry its
// date (the posting writes them so), so the cash lines of the vouchers of
// the period are among them: the cash test of a line is made from these
// rather than by a look into its voucher for each line.
struct LinesRead {
    QList<QString> days; // the dates with a line, as first read
    QHash<QByteArray, qint32> dayOf;
    QList<QString> texts; // the account names and types of the lines
    QHash<QByteArray, qint32> textOf; // those stored as text, by their bytes
    QList<Line> lines;                // the lines of other accounts, in read order
    VoucherMarks marks;
    // The cash each voucher took in (its cash debits) and paid out (its cash
    // credits), in whole paise, for its lines of the other side to show.
    ByVoucher<qint64> cashIn;
    ByVoucher<qint64> cashOut;

    // Reads the lines of the dates f to t: the whole table in its own order
    // (the rowids low to high only, when given), else through the date
    // index in date and stored order. room: the lines to hold room for.
    void read(const QString& f, const QString& t, bool wholeTable, std::optional<std::pair<qint64, qint64>> rowids,
        qint64 room)
    {
        const QString columns = QStringLiteral("SELECT Date, DC, AccountID, AccountName, TranType, VoucherID, Amount "
                                               "FROM Tran WHERE ");
        QVariantList values{f, t};
        QString sql;
        if (rowids) {
            sql = columns + QStringLiteral("rowid BETWEEN ? AND ? AND +Date BETWEEN ? AND ?");
            values = {rowids->first, rowids->second, f, t};
        } else {
            sql = columns
                + (wholeTable ? QStringLiteral("+Date BETWEEN ? AND ?")
                              : QStringLiteral("Date BETWEEN ? AND ? ORDER BY Date, rowid"));
        }
        // What is not filled of the room is never touched.
        lines.reserve(qsizetype(std::min<qint64>(room, qint64(1) << 26)));
        qsizetype advised = 0;
        largeblocks::adviseGrown(lines, advised);
        db::Cursor q(db::CompanyDatabase, sql, values);
        // The index of a text column's value. A line mostly carries the text the
        // last line of its account (or the line before, for the type) carried, so
        // that one is tried before the look-up.
        QList<QByteArray> stored; // the stored bytes of each text, empty for a value not stored as text
        // The row's columns read at once; a value of an unusual kind through the
        // cursor's readers.
        using Stored = db::Cursor::Stored;
        db::Cursor::Column row[7];
        const auto text = [&](int column, qint32& hint) -> qint32 {
            if (row[column].stored != Stored::Text) {
                texts.append(q.toString(column));
                stored.append(QByteArray());
                return qint32(texts.size() - 1);
            }
            const QByteArrayView b = row[column].text;
            if (hint >= 0 && stored[hint] == b)
                return hint;
            const auto it = textOf.constFind(QByteArray::fromRawData(b.data(), b.size()));
            if (it != textOf.constEnd())
                return hint = it.value();
            texts.append(q.toString(column));
            stored.append(QByteArray(b.data(), b.size()));
            textOf.insert(stored.last(), qint32(texts.size() - 1));
            return hint = qint32(texts.size() - 1);
        };
        std::vector<qint32> nameHints; // by AccountID, for the usual small keys
        qint32 otherHint = -1;
        qint32 typeHint = -1;
        qint32 current = -1; // the day of lastDate
        QByteArray lastDate;
        while (q.next()) {
            q.readRow(row, 7);
            const QByteArrayView dateBytes = row[0].stored == Stored::Text ? row[0].text : q.utf8(0);
            if (current < 0 || lastDate != dateBytes) {
                lastDate = dateBytes.toByteArray();
                const auto it = dayOf.constFind(lastDate);
                if (it != dayOf.constEnd()) {
                    current = it.value();
                } else {
                    current = qint32(days.size());
                    days.append(q.toString(0));
                    dayOf.insert(lastDate, current);
                }
            }
            if (wholeTable && row[4].stored == Stored::Text) {
                const QByteArrayView type = row[4].text;
                if (type == "Purchase" || type == "Sale" || type == "Sale Return" || type == "Purchase Return")
                    marks.mark(integerOf(row[5], q, 5), VoucherMarks::kBill);
            }
            if (row[2].stored == Stored::Null)
                continue;
            const QByteArrayView dc = row[1].stored == Stored::Text ? row[1].text : QByteArrayView();
            const bool receipt = dc == "C";
            if (!receipt && dc != "D")
                continue;
            const qint64 account = integerOf(row[2], q, 2);
            if (account == kCashAccount) {
                const qint64 voucherId = integerOf(row[5], q, 5);
                marks.mark(voucherId, receipt ? VoucherMarks::kCashCredit : VoucherMarks::kCashDebit);
                if (row[6].stored != Stored::Null)
                    (receipt ? cashOut : cashIn)[voucherId] += amounts::Paise(numberOf(row[6], q, 6));
                continue;
            }
            qint32* nameHint = &otherHint;
            if (account >= 0 && account < (1 << 16)) {
                if (qsizetype(nameHints.size()) <= account)
                    nameHints.resize(size_t(account) + 1, -1);
                nameHint = &nameHints[size_t(account)];
            }
            Line l;
            l.name = text(3, *nameHint);
            l.type = text(4, typeHint);
            l.voucherId = integerOf(row[5], q, 5);
            l.null = row[6].stored == Stored::Null;
            l.amount = l.null ? 0 : numberOf(row[6], q, 6);
            l.day = current;
            l.receipt = receipt;
            lines.append(l);
            largeblocks::adviseGrown(lines, advised);
        }
    }

    // The lines of later ranges read after these, in their order, as if read
    // in one pass: their days and texts as these ones, their marks and cash
    // added; their lines copied on several threads at once.
    void appendAll(const std::vector<LinesRead*>& laterReads)
    {
        struct Places {
            std::vector<qint32> dayAt;
            std::vector<qint32> textAt;
            qsizetype at = 0; // the place here of its first line
        };
        std::vector<Places> places(laterReads.size());
        qsizetype total = lines.size();
        for (size_t r = 0; r < laterReads.size(); ++r) {
            LinesRead& later = *laterReads[r];
        // The places here of the later read's values found by their stored
        // bytes (-1 for one not found so), those not here yet added.
        const auto placesOf = [](QList<QString>& values, QHash<QByteArray, qint32>& byBytes,
                                  const QList<QString>& laterValues, const QHash<QByteArray, qint32>& laterByBytes) {
            std::vector<qint32> at(size_t(laterValues.size()), -1);
            for (auto it = laterByBytes.cbegin(); it != laterByBytes.cend(); ++it) {
                auto found = byBytes.constFind(it.key());
                if (found == byBytes.constEnd()) {
                    values.append(laterValues.at(it.value()));
                    found = byBytes.insert(it.key(), qint32(values.size() - 1));
                }
                at[size_t(it.value())] = found.value();
            }
            return at;
        };
            std::vector<qint32> dayAt = placesOf(days, dayOf, later.days, later.dayOf);
            std::vector<qint32> textAt = placesOf(texts, textOf, later.texts, later.textOf);
            // A text stored otherwise than as text is one of its own, as read.
            for (size_t k = 0; k < textAt.size(); ++k)
                if (textAt[k] < 0) {
                    texts.append(later.texts.at(qsizetype(k)));
                    textAt[k] = qint32(texts.size() - 1);
                }
            places[r] = {std::move(dayAt), std::move(textAt), total};
            total += later.lines.size();
            marks.add(later.marks);
            later.cashIn.forEach([this](qint64 voucherId, qint64 paise) { cashIn[voucherId] += paise; });
            later.cashOut.forEach([this](qint64 voucherId, qint64 paise) { cashOut[voucherId] += paise; });
        }
        lines.resize(total);
        Line* const out = lines.data();
        workthreads::spread(qsizetype(laterReads.size()), workthreads::spreadThreads(), [&](qsizetype r) {
            const Places& p = places[size_t(r)];
            Line* to = out + p.at;
            for (Line l : std::as_const(laterReads[size_t(r)]->lines)) {
                l.day = p.dayAt[size_t(l.day)];
                l.name = p.textAt[size_t(l.name)];
                l.type = p.textAt[size_t(l.type)];
                *to++ = l;
            }
            laterReads[size_t(r)]->lines = {};
        });
    }
};

// What the rows need of a voucher type, found once for each type.
struct TypeFacts {
    bool known = false;
    qint32 code = -1; // a text of the list
    bool purchase = false;
    bool sale = false;
    bool receiptItems = false;
    bool paymentItems = false;
};

// A stored bill date as the bill text shows it: as a date when it reads as
// one, else as stored. Many bills share a date, so each stored text is read
// once.
class BillDates {
public:
    const QString& text(const QVariant& stored)
    {
        const QString key = stored.toString();
        auto it = m_texts.constFind(key);
        if (it == m_texts.constEnd()) {
            const QDate d = figures::dateFromSql(stored);
            it = m_texts.insert(key, d.isValid() ? dates::text(d) : key);
        }
        return *it;
    }

private:
    QHash<QString, QString> m_texts;
};

QString billText(const QString& type, bool receiptSide, const QVariant& vchNo, const QString& billNo,
    const QVariant& billDate, BillDates& billDates)
{
    if (receiptSide && type == QLatin1String("Purchase")) {
        if (!billNo.isEmpty())
            return QStringLiteral(" [Bill No.: ") + billNo + QStringLiteral(" Dt. ") + billDates.text(billDate)
                + QLatin1Char(']');
        return QStringLiteral(" [Bill No.: ") + plain(vchNo) + QLatin1Char(']');
    }
    if (!receiptSide && type == QLatin1String("Sale"))
        return QStringLiteral(" [Bill No.: ") + plain(vchNo) + QLatin1Char(']');
    return {};
}

bool itemsOnReceiptSide(const QString& type)
{
    return type == QLatin1String("Purchase") || type == QLatin1String("Sale Return");
}

bool itemsOnPaymentSide(const QString& type)
{
    return type == QLatin1String("Sale") || type == QLatin1String("Purchase Return");
}

// What of a line shows as cash, for a line whose voucher has cash on the
// other side: cashLeft is what of that cash the voucher's earlier lines of
// this side have not taken (in whole paise). A line of a positive amount
// shows that much of it as cash (taken from cashLeft) and the rest as an
// amount, so that each cash column adds up to the cash that came in or went
// out; a line of no positive amount (or Null) stays whole in the cash cell.
constexpr qint64 kNoCash = -1;    // the voucher has no cash on the other side
constexpr qint64 kWholeCash = -2; // the line stays whole in the cash cell
qint64 cashPart(const Figure& lineAmount, qint64& cashLeft)
{
    const Figure rounded = lineAmount.rounded(2);
    if (!rounded.isAmount() || amounts::SignOf(rounded.value()) <= 0)
        return kWholeCash;
    const qint64 cash = std::clamp<qint64>(cashLeft, 0, amounts::Paise(rounded.value()));
    cashLeft -= cash;
    return cash;
}

// The rows of the day pages as the list holds them, each row with the bar
// between the sides but the last.
class Sheet {
public:
    explicit Sheet(LineRows& rows) : m_writer(rows, DcCellCount), m_bar(m_writer.text(QStringLiteral("|"))) {}

    LineRows::Writer& writer() { return m_writer; }
    // A new row, the bar between the sides in it.
    qsizetype add()
    {
        const qsizetype row = m_writer.addRow();
        m_writer.setText(row, DcBar, m_bar);
        return row;
    }
    // The bar between the sides stays in every row but the last.
    void finish()
    {
        if (m_writer.rowCount() > 0)
            m_writer.setText(m_writer.rowCount() - 1, DcBar, -1);
        m_writer.finish();
    }

private:
    LineRows::Writer m_writer;
    qint32 m_bar;
};

// The cells of a run of pages, written on one thread into rows laid out
// before (texts entered into the list's store, which takes them from several
// threads); the amounts are kept, in the order written, for the list.
class Page {
public:
    struct Amount {
        qsizetype row;
        int cell;
        double value;
    };
    // amounts: room for every amount the run's pages write (two a line
    // and ten a page at most); count: those written.
    Page(LineRows::Writer& writer, Amount* amounts, qsizetype& count)
        : m_writer(writer), m_amounts(amounts), m_count(count)
    {
    }

    qint32 text(const QString& text) { return m_writer.text(text); }
    void setText(qsizetype row, int cell, qint32 text) { m_writer.setText(row, cell, text); }
    // An amount cell; Null leaves it empty.
    void amount(qsizetype row, int cell, const Figure& amount)
    {
        if (!amount.isNull())
            m_amounts[m_count++] = {row, cell, amount.value()};
    }
    // The line's rounded amount into the cash and the amount cells and their
    // totals (in whole paise), the cash part as cashPart gave it (kNoCash:
    // all an amount).
    void lineAmount(qsizetype row, int cashCell, int amountCell, const Figure& lineAmount, qint64 cashPart,
        figures::PaiseTotal& cashTotal, figures::PaiseTotal& amountTotal)
    {
        const Figure rounded = lineAmount.rounded(2);
        if (cashPart >= 0) {
            const qint64 whole = amounts::Paise(rounded.value());
            if (cashPart > 0) {
                amount(row, cashCell, Figure(double(cashPart) / 100.0));
                cashTotal += Figure(double(cashPart) / 100.0);
            }
            if (cashPart < whole) {
                amount(row, amountCell, Figure(double(whole - cashPart) / 100.0));
                amountTotal += Figure(double(whole - cashPart) / 100.0);
            }
            return;
        }
        const bool cash = cashPart == kWholeCash;
        amount(row, cash ? cashCell : amountCell, rounded);
        (cash ? cashTotal : amountTotal) += rounded;
    }
    void totals(qsizetype row, qint32 label, const figures::PaiseTotal& rc, const figures::PaiseTotal& ra,
        const figures::PaiseTotal& pc, const figures::PaiseTotal& pa)
    {
        setText(row, DcRType, label);
        setText(row, DcPType, label);
        amount(row, DcRCash, rc.amount());
        amount(row, DcRAmount, ra.amount());
        amount(row, DcPCash, pc.amount());
        amount(row, DcPAmount, pa.amount());
    }
    void rule(qsizetype row, qint32 rule)
    {
        for (int c : {DcRCash, DcRAmount, DcPCash, DcPAmount})
            setText(row, c, rule);
    }

private:
    LineRows::Writer& m_writer;
    Amount* m_amounts;
    qsizetype& m_count;
};

} // namespace

LineRows BuildDailyCashBook(const QDate& from, const QDate& to)
{
    // On a large file the lines are read over lanes of one moment.
    const int lanes = workthreads::spreadThreads() > 1 && TranLinesSpan() >= kLeastLaneLines
        ? workthreads::spreadThreads()
        : 0;
    return BuildDailyCashBook(from, to, lanes);
}

LineRows BuildDailyCashBook(const QDate& from, const QDate& to, int laneCount)
{
    LineRows rows;
    if (to < from)
        return rows;
    const QString f = figures::sqlDate(from);
    const QString t = figures::sqlDate(to);

    // A period that holds a good part of the books reads the whole tables in
    // their own order, which is faster than through the indexes, and puts the
    // days in order afterwards; a shorter one reads its days from the index.
    const bool wholeTable = figures::readsWholeTran(from, to);

    // One moment of the books; for the whole tables the lanes of that moment
    // too where asked (at least two: one reads the lines beside this thread,
    // one the rest), none where a read of the caller holds its moment.
    std::optional<db::ReadTransaction> moment;
    std::vector<std::unique_ptr<db::Lane>> lanes;
    if (wholeTable && laneCount >= 2)
        db::openLanes(db::CompanyDatabase, laneCount, moment, lanes);
    else
        moment.emplace(db::CompanyDatabase);

    AccountDays cash;
    // The bill vouchers of the period's purchase and sale lines, for the
    // bill texts; a line whose voucher row is gone has none.
    struct Bill {
        QVariant vchNo;
        QString billNo;
        QVariant billDate;
    };
    QHash<qint64, Bill> bills;
    // The items of the bills of the period, each bill's in stored order: for
    // a long period the items table is read in its own order, which is that
    // order, and the bills are those the lines mark (the others are let go
    // once the lines are read); for a short one the bills' items are read
    // from the index. Their texts are made while the lines are read.
    ItemRows itemRows;
    QHash<qint64, Items> items;
    // The items' rows into itemRows: those of a range of rowids when given.
    const auto readItems = [&](ItemRows& into, std::optional<std::pair<qint64, qint64>> rowids) {
        db::Cursor q(db::CompanyDatabase,
            rowids ? QStringLiteral("SELECT VoucherID, ItemName, Qty, UnitName, Price, Subtotal FROM [Transaction] "
                                    "WHERE rowid BETWEEN ? AND ? ORDER BY rowid")
                : wholeTable
                ? QStringLiteral("SELECT VoucherID, ItemName, Qty, UnitName, Price, Subtotal FROM [Transaction] "
                                 "ORDER BY rowid")
                : QStringLiteral("SELECT VoucherID, ItemName, Qty, UnitName, Price, Subtotal FROM [Transaction] "
                                 "WHERE VoucherID IN (SELECT VoucherID FROM Tran WHERE TranType IN "
                                 "('Purchase', 'Sale Return', 'Sale', 'Purchase Return') AND Date BETWEEN ? "
                                 "AND ?) ORDER BY VoucherID, rowid"),
            rowids ? QVariantList{rowids->first, rowids->second}
                : wholeTable ? QVariantList()
                             : QVariantList{f, t});
        db::Cursor::Column row[6];
        while (q.next()) {
            q.readRow(row, 6);
            if (wholeTable && row[0].stored == db::Cursor::Stored::Null)
                continue;
            into.add(q, row);
        }
    };
    // The rest of the read in three pieces that need nothing of one another:
    // the items' rows, the bills and the cash days.
    constexpr qint64 kRestPieces = 3;
    const auto readRest = [&](qint64 piece) {
        if (piece == 0) {
            readItems(itemRows, std::nullopt);
        } else if (piece == 1) {
            db::Cursor q(db::CompanyDatabase,
                QStringLiteral("SELECT VoucherID, VchNo, PurchaseBillNo, PurchaseBillDate FROM Voucher "
                               "WHERE VoucherID IN (SELECT VoucherID FROM Tran WHERE TranType IN ('Purchase', 'Sale') "
                               "AND Date BETWEEN ? AND ?)"),
                {f, t});
            while (q.next())
                bills.insert(q.toLongLong(0), {q.value(1), q.toString(2), q.value(3)});
        } else {
            cash = ReadAccountDays(kCashAccount, from, to);
        }
    };

    const auto makeItems = [&itemRows, &items] { itemRows.makeInto(items); };

    // Every line of the period: over the lanes in ranges of the rowids, each
    // range's read joined to the first in their order, the pieces of the
    // rest taken first (the items' texts made once their rows are read),
    // each as a reader comes free; else in one pass here, the rest read
    // before and the items' texts made on another thread meanwhile.
    LinesRead read;
    if (!lanes.empty()) {
        const auto [first, last] = TranRowids();
        const qint64 span = last - first + 1;
        // Ranges of a few to a reader, taken as each comes free: a slow one
        // holds up none.
        const qint64 readers = qint64(lanes.size()) + 1;
        const qint64 parts = std::clamp<qint64>(span, 1, readers * 4);
        std::vector<LinesRead> later(size_t(parts - 1));
        // The items in ranges of their rowids too, each range's bills made
        // by the reader of the range, then joined in their order.
        const auto [firstItem, lastItem] = RowidsOf(QStringLiteral("[Transaction]"));
        const qint64 itemParts = std::clamp<qint64>(lastItem - firstItem + 1, 1, readers);
        std::vector<QHash<qint64, Items>> itemsMade(static_cast<size_t>(itemParts));
        const qint64 restPieces = itemParts + kRestPieces - 1;
        db::acrossLanes(lanes, readers, restPieces + parts, [&](qint64 piece) {
            if (piece < itemParts) {
                ItemRows rows;
                readItems(rows, db::keyRange(firstItem, lastItem, itemParts, piece));
                rows.makeInto(itemsMade[size_t(piece)]);
                return;
            }
            if (piece < restPieces) {
                readRest(piece - itemParts + 1);
                return;
            }
            const qint64 k = piece - restPieces;
            LinesRead& into = k == 0 ? read : later[size_t(k - 1)];
            // The first holds room for every line: the others' come after.
            into.read(f, t, true, db::keyRange(first, last, parts, k), k == 0 ? span : span / parts + 1);
        });
        std::vector<LinesRead*> laterReads;
        for (LinesRead& part : later)
            laterReads.push_back(&part);
        read.appendAll(laterReads);
        for (QHash<qint64, Items>& made : itemsMade)
            ItemRows::join(items, made);
    } else {
        for (qint64 piece = 0; piece < kRestPieces; ++piece)
            readRest(piece);
        workthreads::besides(makeItems, [&] { read.read(f, t, wholeTable, std::nullopt, wholeTable ? TranLinesSpan() : 0); });
    }
    const QList<QString>& days = read.days;
    const QList<QString>& texts = read.texts;
    const QList<Line>& lines = read.lines;
    const VoucherMarks& marks = read.marks;
    const auto cashLeft = [&read](ByVoucher<qint64>& cash, qint64 voucherId, quint8 mark) -> qint64* {
        if (!read.marks.has(voucherId, mark))
            return nullptr;
        return &cash[voucherId];
    };
    ByVoucher<qint64>& cashIn = read.cashIn;
    ByVoucher<qint64>& cashOut = read.cashOut;
    if (wholeTable)
        items.removeIf([&marks](const QHash<qint64, Items>::iterator& it) {
            return !marks.has(it.key(), VoucherMarks::kBill);
        });

    // The pages in date order (the whole table is read in its own order).
    QList<qint32> order(days.size());
    std::iota(order.begin(), order.end(), 0);
    if (wholeTable)
        std::sort(order.begin(), order.end(),
            [&days](qint32 a, qint32 b) { return days[a].toUtf8() < days[b].toUtf8(); });

    // The lines of each page and side together, each side in VoucherID order,
    // then stored order (read in date and stored order, which the date index
    // gives without a sort of the whole period): a count of each page's
    // sides, then each line put in its place in read order.
    const auto bucket = [](qint32 day, bool receipt) { return 2 * qsizetype(day) + (receipt ? 0 : 1); };
    std::vector<qsizetype> start(2 * days.size() + 1, 0);
    for (const Line& l : lines)
        ++start[bucket(l.day, l.receipt) + 1];
    std::vector<qsizetype> counts(start.begin() + 1, start.end());
    {
        qsizetype at = 0;
        for (const qint32 d : std::as_const(order))
            for (const bool receipt : {true, false}) {
                const qsizetype b = bucket(d, receipt);
                start[b] = at;
                at += counts[b];
            }
    }
    std::vector<qint32> placed = largeblocks::filledVector<qint32>(size_t(lines.size()), 0);
    {
        std::vector<qsizetype> next(start.begin(), start.end() - 1);
        for (qsizetype i = 0; i < qsizetype(lines.size()); ++i)
            placed[next[bucket(lines[i].day, lines[i].receipt)]++] = qint32(i);
    }
    const auto byVoucher = [&lines](qint32 a, qint32 b) { return lines[a].voucherId < lines[b].voucherId; };
    for (qsizetype b = 0; b + 1 < qsizetype(start.size()); ++b) {
        const auto first = placed.begin() + start[b];
        const auto last = first + counts[b];
        if (!std::is_sorted(first, last, byVoucher))
            std::stable_sort(first, last, byVoucher);
    }

    // Every page holds its longer side and eleven rows of its own: the
    // pages' rows are laid out first, then written on several threads, a run
    // of pages each.
    std::vector<qsizetype> firstRow(order.size() + 1, 0);
    for (size_t k = 0; k < size_t(order.size()); ++k) {
        const qint32 d = order[qsizetype(k)];
        firstRow[k + 1] = firstRow[k] + std::max(counts[bucket(d, true)], counts[bucket(d, false)]) + 11;
    }
    Sheet sheet(rows);
    // The amounts' room is held once they are counted.
    sheet.writer().reserveRows(firstRow.back(), 0);
    for (qsizetype r = 0; r < firstRow.back(); ++r)
        sheet.add();

    std::vector<TypeFacts> facts(texts.size());
    const auto factsOf = [&facts, &texts, &sheet](qint32 type) -> const TypeFacts& {
        TypeFacts& f = facts[type];
        if (!f.known) {
            const QString& name = texts[type];
            f.known = true;
            f.code = sheet.writer().text(GetVoucherTypeCode(name));
            f.purchase = name == QLatin1String("Purchase");
            f.sale = name == QLatin1String("Sale");
            f.receiptItems = itemsOnReceiptSide(name);
            f.paymentItems = itemsOnPaymentSide(name);
        }
        return f;
    };
    // The account names as texts of the list, each entered once.
    std::vector<qint32> nameTexts(texts.size(), kNotEntered);
    const auto nameOf = [&](qint32 name) {
        qint32& t = nameTexts[size_t(name)];
        if (t == kNotEntered)
            t = sheet.writer().text(texts[name]);
        return t;
    };
    // The item texts of a bill, entered once however many lines show them.
    const auto itemsOf = [&](qint64 voucherId) -> const Items* {
        const auto it = items.find(voucherId);
        if (it == items.end())
            return nullptr;
        if (it->namesText == kNotEntered) {
            it->namesText = sheet.writer().text(it->names);
            it->detailsText = sheet.writer().text(it->details);
        }
        return &*it;
    };

    // Before the pages are written, in their order: each page's opening and
    // closing cash, what of each line shows as cash (its voucher's cash is
    // taken by the voucher's lines of the side in turn, page by page), and
    // the texts of the lines' names, types and items, entered once each, so
    // that the writing of the pages only reads them.
    std::vector<Figure> openings(order.size() + 1);
    {
        Figure balance = cash.opening;
        for (qsizetype k = 0; k < order.size(); ++k) {
            openings[size_t(k)] = balance;
            const auto day = cash.days.constFind(days[order[k]]);
            if (day != cash.days.cend())
                balance = day->closing;
        }
        openings[size_t(order.size())] = balance;
    }
    std::vector<qint64> cashParts = largeblocks::filledVector<qint64>(size_t(lines.size()), kNoCash);
    for (const qint32 d : std::as_const(order)) {
        for (const bool receipt : {true, false}) {
            const qsizetype first = start[bucket(d, receipt)];
            for (qsizetype i = first; i < first + counts[bucket(d, receipt)]; ++i) {
                const Line& l = lines[placed[i]];
                const TypeFacts& f = factsOf(l.type);
                nameOf(l.name);
                if (receipt ? f.receiptItems : f.paymentItems)
                    itemsOf(l.voucherId);
                qint64* left = receipt ? cashLeft(cashIn, l.voucherId, VoucherMarks::kCashDebit)
                                       : cashLeft(cashOut, l.voucherId, VoucherMarks::kCashCredit);
                if (left)
                    cashParts[size_t(i)] = cashPart(l.figure(), *left);
            }
        }
    }

    const qint32 openingText = sheet.writer().text(QStringLiteral("Opening Balance"));
    const qint32 closingText = sheet.writer().text(QStringLiteral("Closing Balance"));
    const qint32 totalText = sheet.writer().text(QStringLiteral("Total:"));
    const qint32 grandTotalText = sheet.writer().text(QStringLiteral("Grand Total"));
    const qint32 ruleText = sheet.writer().text(QString(12, QLatin1Char('-')));
    const qint32 nameRule = sheet.writer().text(QString(18, QLatin1Char('=')));
    const qint32 amountRule = sheet.writer().text(QString(9, QLatin1Char('=')));

    // A run of pages, written on one thread: its cells straight into the
    // list's rows, its amounts kept to be added to the list in page order.
    constexpr qsizetype kPagesAtOnce = 8;
    const qsizetype runs = (order.size() + kPagesAtOnce - 1) / kPagesAtOnce;
    // The amounts of the runs in one block, each run's room from where the
    // earlier runs' room ends (what is not filled is never touched).
    std::vector<qsizetype> amountRoom(size_t(runs) + 1, 0);
    for (qsizetype run = 0; run < runs; ++run) {
        qsizetype room = 0;
        for (qsizetype k = run * kPagesAtOnce; k < std::min<qsizetype>(order.size(), (run + 1) * kPagesAtOnce); ++k) {
            const qint32 d = order[k];
            room += 2 * (counts[bucket(d, true)] + counts[bucket(d, false)]) + 10;
        }
        amountRoom[size_t(run) + 1] = amountRoom[size_t(run)] + room;
    }
    const auto amountBlock = std::make_unique_for_overwrite<Page::Amount[]>(size_t(amountRoom.back()));
    largeblocks::adviseLargePages(amountBlock.get(), size_t(amountRoom.back()) * sizeof(Page::Amount));
    std::vector<qsizetype> runAmounts(static_cast<size_t>(runs), 0);
    const QList<Line>& linesRead = lines;
    const QList<QString>& textsRead = texts;
    workthreads::spread(runs, workthreads::spreadThreads(), [&](qsizetype run) {
        // (The lists only read here, never detached.)
        const QList<Line>& lines = linesRead;
        const QList<QString>& texts = textsRead;
        Page page(sheet.writer(), amountBlock.get() + amountRoom[size_t(run)], runAmounts[size_t(run)]);
        // The bill text of a line; the lines of a voucher on one side come
        // together, so the text of the last one is kept.
        BillDates billDates;
        struct {
            qint64 voucherId = -1;
            qint32 type = -1;
            bool receipt = false;
            qint32 text = -1;
        } lastBill;
        const auto billOf = [&](const Line& l, const TypeFacts& f) -> qint32 {
            if (!f.purchase && !f.sale)
                return -1;
            if (lastBill.voucherId != l.voucherId || lastBill.type != l.type || lastBill.receipt != l.receipt) {
                lastBill.voucherId = l.voucherId;
                lastBill.type = l.type;
                lastBill.receipt = l.receipt;
                const auto bill = bills.constFind(l.voucherId);
                lastBill.text = bill == bills.constEnd()
                    ? -1
                    : page.text(
                          billText(texts[l.type], l.receipt, bill->vchNo, bill->billNo, bill->billDate, billDates));
            }
            return lastBill.text;
        };
        const auto itemsAt = [&items](qint64 voucherId) -> const Items* {
            const auto it = std::as_const(items).constFind(voucherId);
            return it == items.cend() ? nullptr : &*it;
        };
        const qsizetype last = std::min<qsizetype>(order.size(), (run + 1) * kPagesAtOnce);
        for (qsizetype k = run * kPagesAtOnce; k < last; ++k) {
            const qint32 d = std::as_const(order)[k];
            const Figure opening = openings[size_t(k)];
            const Figure closing = openings[size_t(k) + 1];
            figures::PaiseTotal rc, ra, pc, pa;
            qsizetype row = firstRow[size_t(k)];

            const qint32 dateText = page.text(PageDateText(figures::dateFromSql(std::as_const(days)[d])));
            page.setText(row, DcRName, dateText);
            page.setText(row, DcPName, dateText);
            row += 2;

            // A balance carried in or out: on the receipt side, or on the
            // payment side, with its cash column's total.
            const auto carry = [&](qsizetype at, bool receiptSide, const auto& text, const Figure& balance) {
                const Figure amount = balance.abs().rounded(2);
                page.setText(at, receiptSide ? DcRName : DcPName, text);
                page.amount(at, receiptSide ? DcRCash : DcPCash, amount);
                (receiptSide ? rc : pc) += amount;
            };
            carry(row, !opening.isNegative(), openingText, opening);
            const qsizetype sidesRow = row + 1;

            // A receipt (credit) line is a cash one when its voucher debits
            // cash, a payment line when its voucher credits cash; the n-th
            // payment line stands beside the n-th receipt line.
            for (const bool receipt : {true, false}) {
                const qsizetype first = start[bucket(d, receipt)];
                for (qsizetype i = first; i < first + counts[bucket(d, receipt)]; ++i) {
                    const Line& l = lines[placed[i]];
                    const TypeFacts& f = facts[size_t(l.type)];
                    const qsizetype at = sidesRow + (i - first);
                    page.setText(at, receipt ? DcRName : DcPName, nameTexts[size_t(l.name)]);
                    page.setText(at, receipt ? DcRType : DcPType, f.code);
                    if (receipt)
                        page.lineAmount(at, DcRCash, DcRAmount, l.figure(), cashParts[size_t(i)], rc, ra);
                    else
                        page.lineAmount(at, DcPCash, DcPAmount, l.figure(), cashParts[size_t(i)], pc, pa);
                    if (receipt ? f.receiptItems : f.paymentItems) {
                        if (const Items* it = itemsAt(l.voucherId)) {
                            page.setText(at, receipt ? DcRItems : DcPItems, it->namesText);
                            page.setText(at, receipt ? DcRDetails : DcPDetails, it->detailsText);
                        }
                    }
                    page.setText(at, receipt ? DcRBill : DcPBill, billOf(l, f));
                }
            }

            row = sidesRow + std::max(counts[bucket(d, true)], counts[bucket(d, false)]) + 1;
            page.rule(row++, ruleText);
            page.totals(row++, totalText, rc, ra, pc, pa);
            carry(row, closing.isNegative(), closingText, closing);
            ++row;
            page.rule(row++, ruleText);
            page.totals(row++, grandTotalText, rc, ra, pc, pa);
            for (int c : {DcRName, DcPName})
                page.setText(row, c, nameRule);
            for (int c : {DcRType, DcRCash, DcRAmount, DcPType, DcPCash, DcPAmount})
                page.setText(row, c, amountRule);
        }
    });
    // The amounts into the list, each run's at its own places.
    std::vector<qsizetype> firstAmount(runAmounts.size() + 1, 0);
    for (size_t r = 0; r < runAmounts.size(); ++r)
        firstAmount[r + 1] = firstAmount[r] + runAmounts[r];
    // Room for exactly these: the list keeps its block as it is.
    sheet.writer().reserveRows(firstRow.back(), firstAmount.back());
    const qsizetype base = sheet.writer().addAmounts(firstAmount.back());
    workthreads::spread(runs, workthreads::spreadThreads(), [&](qsizetype run) {
        qsizetype at = base + firstAmount[size_t(run)];
        const Page::Amount* a = amountBlock.get() + amountRoom[size_t(run)];
        for (const Page::Amount* end = a + runAmounts[size_t(run)]; a != end; ++a)
            sheet.writer().setAmountAt(a->row, a->cell, at++, a->value);
    });
    sheet.finish();
    return rows;
}

QList<Column> DailyCashBookColumns()
{
    QList<Column> columns = {
        {QStringLiteral("VoucherID"), 0, Qt::AlignLeft},
        {QStringLiteral("Particulars"), 2500, Qt::AlignLeft},
        {QStringLiteral("Type"), 1500, Qt::AlignLeft},
        {QStringLiteral("Cash"), 1500, Qt::AlignRight},
        {QStringLiteral("Amount"), 1500, Qt::AlignRight},
        {QString(), 400, Qt::AlignHCenter},
        {QStringLiteral("Particulars"), 2500, Qt::AlignLeft},
        {QStringLiteral("Type"), 1500, Qt::AlignLeft},
        {QStringLiteral("Cash"), 1500, Qt::AlignRight},
        {QStringLiteral("Amount"), 1500, Qt::AlignRight},
    };
    for (int i = DcPItems; i < DcCellCount; ++i)
        columns.append({QString(), 0, Qt::AlignLeft});
    return columns;
}

printing::PrintJob DailyCashBookPrint(const LineRows& rows, const QDate& from, const QDate& to, bool billNo,
    bool itemDetails)
{
    printing::PrintJob job = printing::PrintJob::intoOwnTable(printing::kDailyCashBookTable);
    job.setEveryRow(QStringLiteral("T16"),
        QStringLiteral("DAY BOOK FROM ") + dates::text(from) + QStringLiteral(" TO ") + dates::text(to));
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRowInFirstRow();
    // T1 to T9, positions 2 to 10, in the order of the columns shown.
    using printing::position;
    const int t1 = position(QStringLiteral("T1"));
    const int t12 = position(QStringLiteral("T12"));
    const int t15 = position(QStringLiteral("T15"));
    const int m2 = position(QStringLiteral("M2"));
    const int m3 = position(QStringLiteral("M3"));
    const int m6 = position(QStringLiteral("M6"));
    const int m7 = position(QStringLiteral("M7"));
    QList<int> written;
    for (int c = DcRName; c <= DcPAmount; ++c)
        written.append(t1 + c - DcRName);
    written << t12 << t15 << m2 << m3 << m6 << m7;
    // Empty cells are left unwritten: the layout draws nothing for them.
    job.setRows(rows.size(), written, printing::PrintJob::sameSource([=](qsizetype at, printing::RowStore& p) {
        const auto put = [&](int position, int cell) {
            const QString text = rows.cell(at, cell);
            if (!text.isEmpty())
                p.setText(position, text);
        };
        for (int c = DcRName; c <= DcPAmount; ++c)
            put(t1 + c - DcRName, c);
        if (billNo) {
            put(t12, DcPBill);
            put(t15, DcRBill);
        }
        if (itemDetails) {
            put(m2, DcRItems);
            put(m3, DcRDetails);
            put(m6, DcPItems);
            put(m7, DcPDetails);
        }
    }));
    return job;
}

} // namespace accountreports
