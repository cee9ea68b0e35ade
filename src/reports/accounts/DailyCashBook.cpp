#include "reports/accounts/DailyCashBook.h"

#include "data/FigureSupport.h"
#include "data/Lists.h"
#include "platform/Amounts.h"
#include "platform/DateText.h"
#include "platform/Database.h"
#include "platform/LargeBlocks.h"
#include "reports/accounts/CashBook.h"
#include "reports/accounts/CashBookPage.h"
#include "reports/accounts/DistinctBytes.h"
#include "vouchers/NumberText.h"

#include <QHash>
#include <QSet>
#include <QStringBuilder>
#include <QSqlQuery>

#include <algorithm>
#include <numeric>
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

// Marks on vouchers by VoucherID: flags for the usual keys, a hash for any
// other.
class VoucherMarks {
public:
    static constexpr quint8 kCashDebit = 1;  // a cash line on the debit side
    static constexpr quint8 kCashCredit = 2; // a cash line on the credit side
    static constexpr quint8 kBill = 4;       // a line of a bill type in the period

    void mark(qint64 voucherId, quint8 flag)
    {
        if (voucherId >= 0 && voucherId < kDirect) {
            if (qsizetype(m_flags.size()) <= voucherId)
                m_flags.resize(size_t(voucherId) + 1, 0);
            m_flags[size_t(voucherId)] |= flag;
        } else {
            m_others[voucherId] |= flag;
        }
    }
    bool has(qint64 voucherId, quint8 flag) const
    {
        if (voucherId >= 0 && voucherId < kDirect)
            return qsizetype(m_flags.size()) > voucherId && (m_flags[size_t(voucherId)] & flag);
        return m_others.value(voucherId) & flag;
    }

private:
    static constexpr qint64 kDirect = qint64(1) << 26;
    std::vector<quint8> m_flags;
    QHash<qint64, quint8> m_others;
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

// The rows of the day pages as the list holds them: the receipt side is
// written on new rows at the end of the list, the payment side from a row
// cursor that runs down the rows already there and adds a new row at the end
// once it has run past the last (as CashBookPage lays out the handy cash
// book's rows).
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
    void setCreditRow(qsizetype row) { m_creditRow = row; }
    qsizetype nextCreditRow()
    {
        const qsizetype row = m_creditRow++;
        return row < m_writer.rowCount() ? row : add();
    }
    void text(qsizetype row, int cell, qint32 text) { m_writer.setText(row, cell, text); }
    void text(qsizetype row, int cell, const QString& text) { m_writer.setText(row, cell, m_writer.text(text)); }
    // An amount cell; Null leaves it empty.
    void amount(qsizetype row, int cell, const Figure& amount)
    {
        if (!amount.isNull())
            m_writer.setAmount(row, cell, amount.value());
    }
    // The line's rounded amount into the cash and the amount cells and their
    // totals. cashLeft, for a line whose voucher has cash on the other side,
    // is what of that cash the voucher's earlier lines of this side have not
    // taken (in whole paise): the line shows that much of its amount as cash
    // and the rest as an amount, so that each cash column adds up to the cash
    // that came in or went out. A line of no positive amount (or Null) stays
    // whole in the cash cell when its voucher has cash.
    void lineAmount(qsizetype row, int cashCell, int amountCell, const Figure& lineAmount, qint64* cashLeft,
        Figure& cashTotal, Figure& amountTotal)
    {
        const Figure rounded = lineAmount.rounded(2);
        if (cashLeft && rounded.isAmount() && amounts::SignOf(rounded.value()) > 0) {
            const qint64 whole = amounts::Paise(rounded.value());
            const qint64 cash = std::clamp<qint64>(*cashLeft, 0, whole);
            *cashLeft -= cash;
            if (cash > 0) {
                amount(row, cashCell, Figure(double(cash) / 100.0));
                cashTotal += Figure(double(cash) / 100.0);
            }
            if (cash < whole) {
                amount(row, amountCell, Figure(double(whole - cash) / 100.0));
                amountTotal += Figure(double(whole - cash) / 100.0);
            }
            return;
        }
        amount(row, cashLeft ? cashCell : amountCell, rounded);
        (cashLeft ? cashTotal : amountTotal) += rounded;
    }
    void totals(qsizetype row, const QString& label, const Figure& rc, const Figure& ra, const Figure& pc,
        const Figure& pa)
    {
        const qint32 t = m_writer.text(label);
        text(row, DcRType, t);
        text(row, DcPType, t);
        amount(row, DcRCash, rc);
        amount(row, DcRAmount, ra);
        amount(row, DcPCash, pc);
        amount(row, DcPAmount, pa);
    }
    void rule(qsizetype row)
    {
        const qint32 rule = m_writer.text(QString(12, QLatin1Char('-')));
        for (int c : {DcRCash, DcRAmount, DcPCash, DcPAmount})
            text(row, c, rule);
    }
    // The bar between the sides stays in every row but the last.
    void finish()
    {
        if (m_writer.rowCount() > 0)
            text(m_writer.rowCount() - 1, DcBar, -1);
        m_writer.finish();
    }

private:
    LineRows::Writer m_writer;
    qint32 m_bar;
    qsizetype m_creditRow = 0;
};

} // namespace

LineRows BuildDailyCashBook(const QDate& from, const QDate& to)
{
    LineRows rows;
    if (to < from)
        return rows;
    const QString f = figures::sqlDate(from);
    const QString t = figures::sqlDate(to);
    const AccountDays cash = ReadAccountDays(kCashAccount, from, to);

    // A period that holds a good part of the books reads the whole tables in
    // their own order, which is faster than through the indexes, and puts the
    // days in order afterwards; a shorter one reads its days from the index.
    const bool wholeTable = figures::readsWholeTran(from, to);

    // The bill vouchers of the period's purchase and sale lines, for the
    // bill texts; a line whose voucher row is gone has none.
    struct Bill {
        QVariant vchNo;
        QString billNo;
        QVariant billDate;
    };
    QHash<qint64, Bill> bills;
    {
        db::Cursor q(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, VchNo, PurchaseBillNo, PurchaseBillDate FROM Voucher "
                           "WHERE VoucherID IN (SELECT VoucherID FROM Tran WHERE TranType IN ('Purchase', 'Sale') "
                           "AND Date BETWEEN ? AND ?)"),
            {f, t});
        while (q.next())
            bills.insert(q.toLongLong(0), {q.value(1), q.toString(2), q.value(3)});
    }

    // Every line of the period; the cash account's own lines only mark their
    // day and tell which vouchers have cash on which side. A voucher's lines
    // carry its date (the posting writes them so), so the cash lines of the
    // vouchers of the period are among them: the cash test of a line is made
    // here rather than by a look into its voucher for each line.
    db::Cursor q(db::CompanyDatabase,
        wholeTable ? QStringLiteral("SELECT Date, DC, AccountID, AccountName, TranType, VoucherID, Amount FROM Tran "
                                    "WHERE +Date BETWEEN ? AND ?")
                   : QStringLiteral("SELECT Date, DC, AccountID, AccountName, TranType, VoucherID, Amount FROM Tran "
                                    "WHERE Date BETWEEN ? AND ? ORDER BY Date, rowid"),
        {f, t});
    QList<QString> days;       // the dates with a line, as first read
    QHash<QByteArray, qint32> dayOf;
    QList<QString> texts;      // the account names and types of the lines
    QHash<QByteArray, qint32> textOf;
    QList<Line> lines;         // the lines of other accounts, in read order
    // Room for every line of the books when they are read whole; what is not
    // filled is never touched.
    if (wholeTable)
        lines.reserve(qsizetype(std::min<qint64>(TranLinesSpan(), qint64(1) << 26)));
    qsizetype advised = 0;
    largeblocks::adviseGrown(lines, advised);
    VoucherMarks marks;
    // The cash each voucher took in (its cash debits) and paid out (its cash
    // credits), in whole paise, for its lines of the other side to show.
    QHash<qint64, qint64> cashIn;
    QHash<qint64, qint64> cashOut;
    const auto cashLeft = [&](QHash<qint64, qint64>& cash, qint64 voucherId, quint8 mark) -> qint64* {
        if (!marks.has(voucherId, mark))
            return nullptr;
        return &cash[voucherId];
    };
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

    // The items of the bills of the period, each bill's in stored order: for
    // a long period the items table is read in its own order, which is that
    // order, and the bills are those the lines marked; for a short one the
    // bills' items are read from the index.
    QHash<qint64, Items> items;
    {
        db::Cursor q(db::CompanyDatabase,
            wholeTable ? QStringLiteral("SELECT VoucherID, ItemName, Qty, UnitName, Price, Subtotal FROM [Transaction] "
                                        "ORDER BY rowid")
                       : QStringLiteral("SELECT VoucherID, ItemName, Qty, UnitName, Price, Subtotal FROM [Transaction] "
                                        "WHERE VoucherID IN (SELECT VoucherID FROM Tran WHERE TranType IN "
                                        "('Purchase', 'Sale Return', 'Sale', 'Purchase Return') AND Date BETWEEN ? "
                                        "AND ?) ORDER BY VoucherID, rowid"),
            wholeTable ? QVariantList() : QVariantList{f, t});
        // A stored value as plain text (as plain() reads it).
        const auto number = [&q](int column) -> QString {
            if (q.isNull(column) || q.isText(column))
                return q.toString(column);
            return vouchers::PlainNumber(q.toDouble(column));
        };
        while (q.next()) {
            if (wholeTable && (q.isNull(0) || !marks.has(q.toLongLong(0), VoucherMarks::kBill)))
                continue;
            Items& it = items[q.toLongLong(0)];
            it.names += q.toString(1) % kReturn;
            it.details += QLatin1Char('(') % number(2) % QLatin1Char(' ') % q.toString(3) % QLatin1String(" x ")
                % number(4) % QLatin1String(" = ") % number(5) % QLatin1Char(')') % kReturn;
        }
    }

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
    std::vector<qint32> placed(lines.size());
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

    // Every page holds its longer side and eleven rows of its own.
    qsizetype expected = 0;
    for (qint32 d = 0; d < qint32(days.size()); ++d)
        expected += std::max(counts[bucket(d, true)], counts[bucket(d, false)]) + 11;
    Sheet sheet(rows);
    // A line's amount, and ten a page: the opening, the closing and two rows of totals.
    sheet.writer().reserveRows(expected, lines.size() + 10 * days.size());
    Figure balance = cash.opening;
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
                : sheet.writer().text(
                      billText(texts[l.type], l.receipt, bill->vchNo, bill->billNo, bill->billDate, billDates));
        }
        return lastBill.text;
    };
    const qint32 openingText = sheet.writer().text(QStringLiteral("Opening Balance"));
    const qint32 closingText = sheet.writer().text(QStringLiteral("Closing Balance"));
    const qint32 nameRule = sheet.writer().text(QString(18, QLatin1Char('=')));
    const qint32 amountRule = sheet.writer().text(QString(9, QLatin1Char('=')));
    for (const qint32 d : std::as_const(order)) {
        const QString& date = days[d];
        const Figure opening = balance;
        const auto day = cash.days.constFind(date);
        if (day != cash.days.cend())
            balance = day->closing;
        const Figure closing = balance;
        Figure rc, ra, pc, pa;

        const qint32 dateText = sheet.writer().text(PageDateText(figures::dateFromSql(date)));
        const qsizetype dateRow = sheet.add();
        sheet.text(dateRow, DcRName, dateText);
        sheet.text(dateRow, DcPName, dateText);
        sheet.add();

        const qsizetype open = sheet.add();
        const Figure openAmount = opening.abs().rounded(2);
        if (opening.isNegative()) {
            sheet.text(open, DcPName, openingText);
            sheet.amount(open, DcPCash, openAmount);
            pc += openAmount;
        } else {
            sheet.text(open, DcRName, openingText);
            sheet.amount(open, DcRCash, openAmount);
            rc += openAmount;
        }
        sheet.setCreditRow(sheet.writer().rowCount());

        // A receipt (credit) line is a cash one when its voucher debits cash,
        // a payment line when its voucher credits cash.
        const qsizetype receipts = start[bucket(d, true)];
        for (qsizetype i = receipts; i < receipts + counts[bucket(d, true)]; ++i) {
            const Line& l = lines[placed[i]];
            const TypeFacts& f = factsOf(l.type);
            const qsizetype row = sheet.add();
            sheet.text(row, DcRName, nameOf(l.name));
            sheet.text(row, DcRType, f.code);
            sheet.lineAmount(row, DcRCash, DcRAmount, l.figure(),
                cashLeft(cashIn, l.voucherId, VoucherMarks::kCashDebit), rc, ra);
            if (f.receiptItems) {
                if (const Items* it = itemsOf(l.voucherId)) {
                    sheet.text(row, DcRItems, it->namesText);
                    sheet.text(row, DcRDetails, it->detailsText);
                }
            }
            sheet.text(row, DcRBill, billOf(l, f));
        }
        const qsizetype payments = start[bucket(d, false)];
        for (qsizetype i = payments; i < payments + counts[bucket(d, false)]; ++i) {
            const Line& l = lines[placed[i]];
            const TypeFacts& f = factsOf(l.type);
            const qsizetype row = sheet.nextCreditRow();
            sheet.text(row, DcPName, nameOf(l.name));
            sheet.text(row, DcPType, f.code);
            sheet.lineAmount(row, DcPCash, DcPAmount, l.figure(),
                cashLeft(cashOut, l.voucherId, VoucherMarks::kCashCredit), pc, pa);
            if (f.paymentItems) {
                if (const Items* it = itemsOf(l.voucherId)) {
                    sheet.text(row, DcPItems, it->namesText);
                    sheet.text(row, DcPDetails, it->detailsText);
                }
            }
            sheet.text(row, DcPBill, billOf(l, f));
        }

        sheet.add();
        sheet.rule(sheet.add());
        sheet.totals(sheet.add(), QStringLiteral("Total:"), rc, ra, pc, pa);
        const qsizetype close = sheet.add();
        const Figure closeAmount = closing.abs().rounded(2);
        if (closing.isNegative()) {
            sheet.text(close, DcRName, closingText);
            sheet.amount(close, DcRCash, closeAmount);
            rc += closeAmount;
        } else {
            sheet.text(close, DcPName, closingText);
            sheet.amount(close, DcPCash, closeAmount);
            pc += closeAmount;
        }
        sheet.rule(sheet.add());
        sheet.totals(sheet.add(), QStringLiteral("Grand Total"), rc, ra, pc, pa);
        const qsizetype doubleRule = sheet.add();
        for (int c : {DcRName, DcPName})
            sheet.text(doubleRule, c, nameRule);
        for (int c : {DcRType, DcRCash, DcRAmount, DcPType, DcPCash, DcPAmount})
            sheet.text(doubleRule, c, amountRule);
        sheet.add();
    }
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
    job.setRows(rows.size(), written, [=](qsizetype at, printing::RowStore& p) {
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
    });
    return job;
}

} // namespace accountreports
