#include "reports/accounts/CashBook.h"

#include "data/Balances.h"
#include "data/FigureSupport.h"
#include "data/PaiseTotal.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"
#include "platform/WorkThreads.h"
#include "reports/accounts/CashBookPage.h"
#include "reports/accounts/DistinctBytes.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace accountreports {

namespace {

const QStringList& splitTypes()
{
    static const QStringList types = {QStringLiteral("Combined Payment"), QStringLiteral("Combined Receipt"),
        QStringLiteral("Payment"), QStringLiteral("Receipt"), QStringLiteral("Journal"), QStringLiteral("Contra")};
    return types;
}

// The texts read (dates, types, sides, names, narrations), each distinct
// stored text made a string once; the lines name them by place (-1 Null).
class Texts {
public:
    const QString& at(qint32 place) const { return place < 0 ? m_none : m_texts.at(place); }
    bool same(qint32 a, qint32 b) const { return a == b || at(a) == at(b); }
    qsizetype size() const { return m_texts.size(); }

    qint32 of(const db::Cursor::Column& c, const db::Cursor& q, int column, qint32& last)
    {
        if (c.stored == db::Cursor::Stored::Null)
            return -1;
        if (c.stored != db::Cursor::Stored::Text) {
            m_texts.append(q.toString(column));
            return qint32(m_texts.size() - 1);
        }
        // Mostly the column's text of the row before.
        if (last >= 0 && m_bytes.at(last) == c.text)
            return last;
        const auto it = m_at.constFind(QByteArray::fromRawData(c.text.data(), c.text.size()));
        if (it != m_at.constEnd())
            return last = it.value();
        m_texts.append(q.toString(column));
        m_bytes.resize(m_texts.size());
        m_bytes.last() = c.text.toByteArray();
        m_at.insert(m_bytes.last(), qint32(m_texts.size() - 1));
        return last = qint32(m_texts.size() - 1);
    }

private:
    QString m_none;
    QList<QString> m_texts;
    QList<QByteArray> m_bytes; // of the stored texts; empty for the others
    QHash<QByteArray, qint32> m_at;
};

// A line of the account, and the lines of another account on the other side
// of its voucher. The texts are those of the store, with their places there.
struct Line {
    qint64 rowId = 0;
    qint64 voucherId = 0;
    qint32 dateAt = -1;
    qint32 typeAt = -1;
    qint32 read = 0;  // its place in read order in its batch
    qint32 first = 0; // its other-side lines in its batch
    qint32 count = 0;
    QString date;
    QString type;
    QString dc;
    Figure amount;
    QString longNarration;
};
struct Other {
    qint64 rowId = 0;
    qint32 line = 0; // the read place of its line
    QString name;
    QString narration;
    Figure amount;
};

// The lines of whole runs of one date, voucher and side, in read order,
// handed from the read to the making of the rows.
struct Batch {
    std::vector<Line> lines;
    std::vector<Other> others;
};
// A batch is handed over once it holds so many lines and its last run is
// complete.
constexpr size_t kLinesAtOnce = 4096;

// A row of the book: the line, the other-side line it stands for (-1 the
// line itself), its amount and the running balance after it.
struct Planned {
    const Line* line = nullptr;
    qint32 other = -1;
    bool dated = false;
    Figure amount;
    Figure balance;
};

// Balance text of the running balance: "#,##0.00 Dr." (zero or more) or
// "#,##0.00 Cr."; the side goes to `side`. Empty for Null.
QString balanceText(const Figure& balance, QString& side)
{
    if (balance.isNull())
        return {};
    const double b = rounding::roundHalfEven(balance.value(), 2);
    side = amounts::SignOf(b) >= 0 ? QStringLiteral(" Dr.") : QStringLiteral(" Cr.");
    return rounding::formatGrouped(b < 0 ? -b : b) + side;
}

bool addsUp(const Line& line, const std::vector<Other>& others)
{
    if (line.count == 0 || line.amount.isNull())
        return false;
    qint64 sum = 0;
    for (qint32 k = line.first; k < line.first + line.count; ++k) {
        const Other& o = others[size_t(k)];
        if (o.amount.isNull())
            return false;
        sum += amounts::Paise(rounding::roundHalfEven(o.amount.value(), 2));
    }
    return sum == amounts::Paise(rounding::roundHalfEven(line.amount.value(), 2));
}

// Rows of the book formatted apart on each thread, so many at a time.
constexpr qsizetype kRowsAtOnce = 1024;

} // namespace

AccountDays ReadAccountDays(qint64 accountId, const QDate& from, const QDate& to)
{
    AccountDays result;
    result.opening = GetAccountBalanceBefore(accountId, from);
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT Date, paise_total(CASE DC WHEN 'D' THEN Amount WHEN 'C' THEN -Amount END) "
                       "FROM Tran WHERE AccountID = ? AND Date BETWEEN ? AND ? GROUP BY Date "
                       "ORDER BY Date"),
        {accountId, figures::sqlDate(from), figures::sqlDate(to)});
    // The days' movements added in whole paise; each balance is the opening
    // and that sum.
    figures::PaiseTotal moved;
    Figure running = result.opening;
    while (q.next()) {
        const QString day = q.value(0).toString();
        DayBalance b;
        b.opening = running;
        moved += Figure(q.value(1).toDouble());
        running = result.opening + moved.amount();
        b.closing = running;
        result.days.insert(day, b);
        result.order.append(day);
    }
    return result;
}

int CountLinesUpTo(qint64 accountId, const QDate& from, const QDate& to, int limit)
{
    const QString sql = accountId == 0
        ? QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Tran WHERE Date BETWEEN ? AND ? LIMIT ?)")
        : QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Tran WHERE AccountID = ? AND Date BETWEEN ? AND ? "
                         "LIMIT ?)");
    QVariantList values{figures::sqlDate(from), figures::sqlDate(to), limit};
    if (accountId != 0)
        values.prepend(accountId);
    return db::scalar(db::CompanyDatabase, sql, values).toInt();
}

CashBook BuildCashBook(qint64 accountId, const QDate& from, const QDate& to)
{
    CashBook book;
    const AccountDays days = ReadAccountDays(accountId, from, to);

    // The opening balance, shown as a display format shows it, enters the
    // totals on its side.
    const Figure opening = days.opening;
    // A zero opening balance stands on the debit side, as every zero
    // balance of the book does ("0.00 Dr.").
    book.dc = opening.isNegative() || opening.isNull() ? QStringLiteral("Cr.") : QStringLiteral("Dr.");
    // The totals and the running balance in whole paise.
    figures::PaiseTotal receipts;
    figures::PaiseTotal payments;
    QString side;
    if (opening.isNull()) {
        payments += Figure::null();
    } else {
        const double shown = rounding::roundHalfAway(opening.abs().value(), 2);
        book.opBal = rounding::formatGrouped(shown);
        if (!amounts::IsZero(shown)) {
            if (book.dc == QLatin1String("Dr.")) {
                receipts += shown;
                side = QStringLiteral(" Dr.");
            } else {
                payments += shown;
                side = QStringLiteral(" Cr.");
            }
        }
    }

    // The texts of a day (its date and its balance cells), made once per day.
    struct DayTexts {
        QString date;
        QString openDr, openCr, open, closeDr, closeCr;
    };
    const auto dayOf = [&days](const QString& storedDate) {
        DayTexts t;
        t.date = dates::text(figures::dateFromSql(storedDate));
        const DayBalance day = days.days.value(storedDate);
        const Figure b = day.opening;
        const Figure k = day.closing;
        if (!b.isNull()) {
            const QString text = ShownAbsolute(b);
            (b.isNegative() ? t.openCr : t.openDr) = text;
            t.open = text + (b.isNegative() ? QStringLiteral(" Cr.") : QStringLiteral(" Dr."));
        }
        if (!k.isNull())
            (k.isNegative() ? t.closeCr : t.closeDr) = ShownAbsolute(k);
        return t;
    };
    const DayTexts noDay = dayOf(QString());
    std::vector<DayTexts> dayTexts; // by the place of the date in the texts
    std::vector<char> splitText;    // by the place of the type: -1 not known yet

    // The rows are made on other threads while the lines are read, batch by
    // batch, in order: the running balance runs through them all.
    std::mutex handOver;
    std::condition_variable handedOver;
    std::deque<Batch> batches;
    bool readEnded = false;
    std::atomic<bool> makingFailed{false};
    const QStringList& split = splitTypes();
    qint64 lastSplitVoucher = -1;

    const auto putInOrder = [](Batch& batch) {
        // Stored order within each date, voucher and side, and of each
        // line's other-side lines.
        std::vector<Line>& lines = batch.lines;
        const auto byRowId = [](const Line& a, const Line& b) { return a.rowId < b.rowId; };
        for (size_t first = 0; first < lines.size();) {
            size_t end = first + 1;
            while (end < lines.size() && lines[end].voucherId == lines[first].voucherId
                && lines[end].date == lines[first].date && lines[end].dc == lines[first].dc)
                ++end;
            if (end - first > 1 && !std::is_sorted(lines.cbegin() + first, lines.cbegin() + end, byRowId))
                std::stable_sort(lines.begin() + first, lines.begin() + end, byRowId);
            first = end;
        }
        const auto byLine = [](const Other& a, const Other& b) {
            return a.line != b.line ? a.line < b.line : a.rowId < b.rowId;
        };
        if (!std::is_sorted(batch.others.cbegin(), batch.others.cend(), byLine))
            std::stable_sort(batch.others.begin(), batch.others.end(), byLine);
        std::vector<qint32> firstOf(lines.size() + 1, 0);
        for (const Other& o : batch.others)
            ++firstOf[size_t(o.line) + 1];
        for (size_t k = 1; k < firstOf.size(); ++k)
            firstOf[k] += firstOf[k - 1];
        for (Line& l : lines) {
            l.first = firstOf[size_t(l.read)];
            l.count = firstOf[size_t(l.read) + 1] - l.first;
        }
    };

    const auto makeRows = [&](Batch& batch) {
        putInOrder(batch);
        const std::vector<Other>& others = batch.others;
        std::vector<Planned> planned;
        planned.reserve(batch.lines.size() + others.size());
        for (const Line& l : batch.lines) {
            if (l.dateAt >= 0) {
                if (size_t(l.dateAt) >= dayTexts.size())
                    dayTexts.resize(size_t(l.dateAt) + 1);
                if (dayTexts[size_t(l.dateAt)].date.isNull())
                    dayTexts[size_t(l.dateAt)] = dayOf(l.date);
            }
            bool splitType = false;
            if (l.typeAt >= 0) {
                if (size_t(l.typeAt) >= splitText.size())
                    splitText.resize(size_t(l.typeAt) + 1, -1);
                char& known = splitText[size_t(l.typeAt)];
                if (known < 0)
                    known = split.contains(l.type) ? 1 : 0;
                splitType = known == 1;
            }
            const bool splitRows = splitType && addsUp(l, others);
            const bool debit = l.dc == QLatin1String("D");
            const bool credit = !debit && l.dc == QLatin1String("C");
            const qint32 parts = splitRows ? l.count : 1;
            for (qint32 k = 0; k < parts; ++k) {
                Planned p;
                p.line = &l;
                p.other = splitRows ? l.first + k : -1;
                p.dated = !splitType || l.voucherId != lastSplitVoucher;
                p.amount = (splitRows ? others[size_t(p.other)].amount : l.amount).rounded(2);
                if (debit)
                    receipts += p.amount;
                else if (credit)
                    payments += p.amount;
                p.balance = figures::PaiseTotal::difference(receipts, payments);
                if (splitType)
                    lastSplitVoucher = l.voucherId;
                planned.push_back(p);
            }
        }

        // Their cells, made on several threads.
        const qsizetype base = book.rows.size();
        book.rows.resize(base + qsizetype(planned.size()));
        QStringList* out = book.rows.data() + base;
        const qsizetype chunks = (qsizetype(planned.size()) + kRowsAtOnce - 1) / kRowsAtOnce;
        workthreads::spread(chunks, workthreads::spreadThreads(), [&](qsizetype chunk) {
            QString side;
            QString key;
            qint64 keyOf = -1;
            const size_t end = std::min(planned.size(), size_t((chunk + 1) * kRowsAtOnce));
            for (size_t at = size_t(chunk * kRowsAtOnce); at < end; ++at) {
                const Planned& p = planned[at];
                const Line& l = *p.line;
                if (l.voucherId != keyOf || key.isNull()) {
                    key = QString::number(l.voucherId);
                    keyOf = l.voucherId;
                }
                const DayTexts& day = l.dateAt >= 0 ? dayTexts[size_t(l.dateAt)] : noDay;
                const bool splitType = l.typeAt >= 0 && splitText[size_t(l.typeAt)] == 1;
                const Other* first = l.count > 0 ? &others[size_t(l.first)] : nullptr;
                QStringList cells(CbCellCount);
                cells[CbKey] = key;
                if (p.dated) {
                    cells[CbDate] = day.date;
                    cells[CbType] = l.type;
                }
                if (p.other >= 0) {
                    const Other& o = others[size_t(p.other)];
                    cells[CbName] = o.name;
                    cells[CbNarration] = o.narration;
                } else {
                    if (first)
                        cells[CbName] = first->name;
                    if (splitType) {
                        if (first)
                            cells[CbNarration] = first->narration;
                    } else {
                        cells[CbNarration] = l.longNarration;
                    }
                }
                if (l.dc == QLatin1String("D"))
                    cells[CbReceipt] = ShownAmount(p.amount);
                else if (l.dc == QLatin1String("C"))
                    cells[CbPayment] = ShownAmount(p.amount);
                cells[CbBalance] = balanceText(p.balance, side);
                cells[CbDayOpenDr] = day.openDr;
                cells[CbDayOpenCr] = day.openCr;
                cells[CbDayOpen] = day.open;
                cells[CbDayCloseDr] = day.closeDr;
                cells[CbDayCloseCr] = day.closeCr;
                out[at] = std::move(cells);
            }
        });
    };

    const auto make = [&] {
        try {
            for (;;) {
                Batch batch;
                {
                    std::unique_lock lock(handOver);
                    handedOver.wait(lock, [&] { return readEnded || !batches.empty(); });
                    if (batches.empty())
                        return;
                    batch = std::move(batches.front());
                    batches.pop_front();
                }
                makeRows(batch);
            }
        } catch (...) {
            makingFailed = true;
            throw;
        }
    };

    const auto read = [&] {
        // The making ends with the read, however the read ends.
        struct EndOfRead {
            std::mutex& m;
            std::condition_variable& c;
            bool& ended;
            ~EndOfRead()
            {
                {
                    std::lock_guard lock(m);
                    ended = true;
                }
                c.notify_all();
            }
        } endOfRead{handOver, handedOver, readEnded};
        const auto pass = [&](Batch& batch) {
            {
                std::lock_guard lock(handOver);
                batches.push_back(std::move(batch));
            }
            handedOver.notify_one();
            batch = Batch();
        };

        // The account's lines with the other-side lines of other accounts,
        // in date, voucher and side order, which the account's date index
        // gives without a sort; within that order the lines and their
        // other-side lines are put in stored order after (the engine would
        // sort the rows of every line apart, which costs more than the whole
        // read). Only the types that are not split show the voucher's long
        // narration: only theirs is read.
        db::Cursor q(db::CompanyDatabase,
            QStringLiteral("SELECT t.rowid, t.VoucherID, t.Date, t.TranType, t.DC, t.Amount, "
                           "CASE WHEN t.TranType IN (?, ?, ?, ?, ?, ?) THEN NULL "
                           "ELSE (SELECT v.LongNarration FROM Voucher v WHERE v.VoucherID = t.VoucherID) END, "
                           "x.rowid, x.AccountName, x.Amount, x.ShortNarration "
                           "FROM Tran t LEFT JOIN Tran x ON x.VoucherID = t.VoucherID "
                           "AND x.AccountID <> t.AccountID AND x.DC <> t.DC "
                           "WHERE t.AccountID = ? AND t.Date BETWEEN ? AND ? "
                           "ORDER BY t.Date, t.VoucherID, t.DC"),
            {split.at(0), split.at(1), split.at(2), split.at(3), split.at(4), split.at(5), accountId,
                figures::sqlDate(from), figures::sqlDate(to)});
        Texts texts;
        qint32 lastText[5] = {-1, -1, -1, -1, -1}; // date, type, side, name, narration
        qint32 lastDc = -1;
        using Stored = db::Cursor::Stored;
        db::Cursor::Column row[11];
        const auto figure = [&](int k) {
            return row[k].stored == Stored::Null ? Figure::null() : Figure(numberOf(row[k], q, k));
        };
        Batch batch;
        size_t runStart = 0; // the first line of the current date, voucher and side
        while (!makingFailed && q.next()) {
            q.readRow(row, 11);
            const qint64 rowId = integerOf(row[0], q, 0);
            const qint64 voucherId = integerOf(row[1], q, 1);
            const qint32 date = texts.of(row[2], q, 2, lastText[0]);
            const qint32 dc = texts.of(row[4], q, 4, lastText[2]);
            if (!batch.lines.empty()) {
                const Line& last = batch.lines.back();
                if (last.voucherId != voucherId || !texts.same(last.dateAt, date) || !texts.same(lastDc, dc)) {
                    if (batch.lines.size() >= kLinesAtOnce)
                        pass(batch);
                    runStart = batch.lines.size();
                }
            }
            lastDc = dc;
            // The line's rows mostly come together; a line is found in its run.
            size_t at = batch.lines.size();
            while (at > runStart && batch.lines[at - 1].rowId != rowId)
                --at;
            if (at == runStart) {
                Line l;
                l.rowId = rowId;
                l.voucherId = voucherId;
                l.dateAt = date;
                l.date = texts.at(date);
                l.typeAt = texts.of(row[3], q, 3, lastText[1]);
                l.type = texts.at(l.typeAt);
                l.dc = texts.at(dc);
                l.amount = figure(5);
                l.longNarration = q.toString(6);
                l.read = qint32(batch.lines.size());
                batch.lines.push_back(std::move(l));
                at = batch.lines.size();
            }
            if (row[7].stored != Stored::Null)
                batch.others.push_back({integerOf(row[7], q, 7), batch.lines[at - 1].read,
                    texts.at(texts.of(row[8], q, 8, lastText[3])), texts.at(texts.of(row[10], q, 10, lastText[4])),
                    figure(9)});
        }
        if (!batch.lines.empty())
            pass(batch);
    };
    workthreads::besides(make, read);

    book.totalReceipt = ShownAmount(receipts.amount());
    book.totalPayment = ShownAmount(payments.amount());
    book.balance = balanceText(figures::PaiseTotal::difference(receipts, payments), side);
    return book;
}

QList<Column> CashBookColumns()
{
    return {
        {QStringLiteral("VoucherID"), 0, Qt::AlignLeft},
        {QStringLiteral("Date"), 1500, Qt::AlignLeft},
        {QStringLiteral("Type"), 1500, Qt::AlignLeft},
        {QStringLiteral("Name"), 5000, Qt::AlignLeft},
        {QStringLiteral("Receipt"), 2100, Qt::AlignRight},
        {QStringLiteral("Payment"), 2100, Qt::AlignRight},
        {QStringLiteral("Balance"), 2400, Qt::AlignRight},
        {QStringLiteral("Short Narration"), 2000, Qt::AlignLeft},
        {QStringLiteral("DrOpBal"), 0, Qt::AlignLeft},
        {QStringLiteral("Cr.OpBal"), 0, Qt::AlignLeft},
        {QStringLiteral("Bal"), 0, Qt::AlignLeft},
        {QStringLiteral("Cl. Bal Dr"), 0, Qt::AlignLeft},
        {QStringLiteral("Cl Bal Cr"), 0, Qt::AlignLeft},
    };
}

printing::PrintJob CashBookPrint(const Rows& rows, const QString& opBal, const QString& dc,
    const QString& accountName, const QDate& from, const QDate& to)
{
    printing::PrintJob job = printing::PrintJob::intoOwnTable(printing::kCashBookTable);
    job.setEveryRowInFirstRow();
    job.setEveryRow(QStringLiteral("T16"), QStringLiteral("Account of ") + accountName + QStringLiteral(" From ")
            + dates::text(from) + QStringLiteral(" To ") + dates::text(to));
    job.setEveryRow(QStringLiteral("T8"), QStringLiteral("Op. Bal. = ") + opBal + QLatin1Char(' ') + dc);
    job.setCompanyBlock(printing::readCompanyBlock());
    using printing::position;
    const int fromDateAt = position(QStringLiteral("FromDate"));
    const int n1 = position(QStringLiteral("N1"));
    const int t2 = position(QStringLiteral("T2"));
    const int t3 = position(QStringLiteral("T3"));
    const int n2 = position(QStringLiteral("N2"));
    const int n3 = position(QStringLiteral("N3"));
    const int t4 = position(QStringLiteral("T4"));
    const int t6 = position(QStringLiteral("T6"));
    const int n4 = position(QStringLiteral("N4"));
    const int n5 = position(QStringLiteral("N5"));
    const int t11 = position(QStringLiteral("T11"));
    const int n6 = position(QStringLiteral("N6"));
    const int n7 = position(QStringLiteral("N7"));
    // A row without a date keeps the date above: each row's stored date.
    QStringList fromDates;
    fromDates.reserve(rows.size());
    QString dateText;
    QString fromDate;
    for (const QStringList& r : rows) {
        if (!r[CbDate].isEmpty() && r[CbDate] != dateText) {
            dateText = r[CbDate];
            fromDate = QDate::fromString(dateText, dates::kFormat).toString(Qt::ISODate);
        }
        fromDates.append(fromDate);
    }
    job.setRows(rows.size(), {fromDateAt, n1, t2, t3, n2, n3, t4, t6, n4, n5, t11, n6, n7},
        printing::PrintJob::sameSource([=](qsizetype at, printing::RowStore& p) {
            const QStringList& r = rows.at(at);
            if (!fromDates.at(at).isEmpty())
                p.setText(fromDateAt, fromDates.at(at));
            p.setNumber(n1, printing::cellNumber(r[CbKey]));
            p.setText(t2, r[CbType]);
            p.setText(t3, r[CbName]);
            p.setNumber(n2, printing::cellNumber(r[CbReceipt]));
            p.setNumber(n3, printing::cellNumber(r[CbPayment]));
            p.setText(t4, r[CbBalance]);
            if (!r[CbNarration].isEmpty())
                p.setText(t6, QStringLiteral("        (") + r[CbNarration] + QLatin1Char(')'));
            p.setNumber(n4, printing::cellNumber(r[CbDayOpenDr]));
            p.setNumber(n5, printing::cellNumber(r[CbDayOpenCr]));
            p.setText(t11, r[CbDayOpen]);
            p.setNumber(n6, printing::cellNumber(r[CbDayCloseDr]));
            p.setNumber(n7, printing::cellNumber(r[CbDayCloseCr]));
        }));
    return job;
}

} // namespace accountreports
