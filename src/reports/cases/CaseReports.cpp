#include "reports/cases/CaseReports.h"

#include "data/Balances.h"
#include "data/CaseFigureSets.h"
#include "data/FigureSupport.h"
#include "data/PaiseTotal.h"
#include "data/RowSum.h"
#include "data/InstallmentSets.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"
#include "platform/RowVisit.h"
#include "platform/WorkThreads.h"
#include "reports/accounts/DistinctBytes.h"
#include "reports/accounts/Ledger.h"
#include "platform/ReadTransaction.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <limits>
#include <vector>

namespace casereports {

namespace {
using accountreports::figureOf;
using accountreports::storedValue;

const QString kDr = QStringLiteral(" Dr.");
const QString kCr = QStringLiteral(" Cr.");

// Removes the binary noise of a sum of amounts of a few decimals, so that a
// balance of exactly nothing is not shown as a credit.
double clean(double v)
{
    const double r = std::round(v * 1e6) / 1e6;
    return r == 0 ? 0.0 : r;
}

Figure cleaned(const Figure& f)
{
    return f.isAmount() ? Figure(clean(f.value())) : f;
}

// "1,234.50" of an amount, as the lists show amounts; empty for Null.
QString grouped(const Figure& f)
{
    return f.isNull() ? QString() : rounding::formatGrouped(f.value());
}

QString grouped(const QVariant& v)
{
    return grouped(Figure::fromVariant(v));
}

QString dayMonthYear(const QVariant& stored)
{
    return dates::text(figures::dateFromSql(stored));
}

// A stored number as the list shows it, unformatted ("3", "12.5").
QString asStored(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    // A whole number that a double holds exactly is written as it is.
    constexpr qint64 kExact = qint64(1) << 53;
    if (v.typeId() == QMetaType::LongLong && v.toLongLong() > -kExact && v.toLongLong() < kExact)
        return QString::number(v.toLongLong());
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? ledger::PlainNumber(d) : v.toString();
}

// The stored dates of a long read, each shown and read once: a date is kept
// as its place among the distinct ones. A date stored as text is looked up
// by its bytes; any other value goes through the readers of one value.
class StoredDates {
public:
    int at(const db::Cursor& q, int column)
    {
        if (!q.isText(column))
            return add(q.value(column));
        const QByteArrayView bytes = q.utf8(column);
        const auto it = m_byText.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (it != m_byText.constEnd())
            return it.value();
        const int place = add(q.value(column));
        m_byText.insert(bytes.toByteArray(), place);
        return place;
    }
    // The same of a column read with its row.
    int at(const db::Cursor::Column& c)
    {
        if (c.stored != db::Cursor::Stored::Text)
            return add(storedValue(c));
        const auto it = m_byText.constFind(QByteArray::fromRawData(c.text.data(), c.text.size()));
        if (it != m_byText.constEnd())
            return it.value();
        const int place = add(storedValue(c));
        m_byText.insert(c.text.toByteArray(), place);
        return place;
    }
    const QString& text(int place) const { return m_dates[size_t(place)].text; }
    const QDate& date(int place) const { return m_dates[size_t(place)].date; }
    // The value as stored, as text (what ORDER BY on the text compares).
    const QString& stored(int place) const { return m_dates[size_t(place)].stored; }

private:
    struct Shown {
        QString text;
        QDate date;
        QString stored;
    };
    int add(const QVariant& stored)
    {
        m_dates.push_back({dayMonthYear(stored), figures::dateFromSql(stored), stored.toString()});
        return int(m_dates.size()) - 1;
    }
    QHash<QByteArray, int> m_byText;
    std::vector<Shown> m_dates;
};

// grouped() of amounts that repeat (a case's installments), each amount's
// text made once: the same amount to the bit, the same text.
class GroupedTexts {
public:
    QString of(const Figure& f)
    {
        if (!f.isAmount())
            return grouped(f);
        const double v = f.value();
        quint64 bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        const auto it = m_texts.constFind(bits);
        if (it != m_texts.constEnd())
            return it.value();
        return *m_texts.insert(bits, grouped(f));
    }
    QString of(const QVariant& v) { return of(Figure::fromVariant(v)); }

private:
    QHash<quint64, QString> m_texts;
};

// The numeric value of a cell for a number column of Printing: Null for an
// empty cell.
QVariant cellValue(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(printing::cellNumber(text));
}

QString sqlDate(const QDate& d)
{
    return figures::sqlDate(d);
}


// ---- Many cases at once ------------------------------------------------------
//
// A build over many cases reads each table once for all of them, by the
// cases' keys bound as one JSON array, in the order of the index the
// statement walks; the rows come grouped by case and are kept per case, then
// put in the order the one-case statements asked of the database.

// The cases of a build, each once: a key given twice is built once.
struct CaseKeys {
    QList<qint64> keys;
    QHash<qint64, int> slot;
    QString json;
    // A large share of the book's cases: a table whose index by case does
    // not hold every column read is read whole in its own order, which is
    // faster than row by row through the index.
    bool many = false;

    explicit CaseKeys(const QList<qint64>& all)
    {
        slot.reserve(all.size());
        for (qint64 k : all)
            if (!slot.contains(k)) {
                slot.insert(k, int(keys.size()));
                keys.append(k);
            }
        json = figures::KeysJson(keys);
        constexpr qsizetype kFew = 64;
        if (keys.size() > kFew)
            many = keys.size() * 4
                >= db::scalar(db::CompanyDatabase,
                    QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType IN ('New Case','Old Case')"))
                       .toLongLong();
    }
    // "Column IN (the keys)", with the column's index put aside for many
    // cases.
    QString in(const QString& column) const
    {
        return (many ? QStringLiteral(" +") : QStringLiteral(" ")) + column
            + QStringLiteral(" IN (SELECT value FROM json_each(?))");
    }
    int find(qint64 key) const
    {
        const auto it = slot.constFind(key);
        return it == slot.cend() ? -1 : *it;
    }
    // One result per key asked for, in the order asked.
    template <class T>
    QList<T> inOrderAsked(const QList<qint64>& asked, std::vector<T>& built) const
    {
        QList<T> out;
        out.reserve(asked.size());
        std::vector<int> left(built.size(), 0);
        for (qint64 k : asked)
            ++left[size_t(find(k))];
        for (qint64 k : asked) {
            const size_t at = size_t(find(k));
            out.append(--left[at] == 0 ? std::move(built[at]) : built[at]);
        }
        return out;
    }
};

// The slot of the case of each row, for rows that come grouped by case: the
// key is looked up once per run of rows of one case.
class CaseRuns {
public:
    explicit CaseRuns(const CaseKeys& keys) : m_keys(keys) {}
    int slotOf(qint64 key)
    {
        if (!m_started || key != m_current) {
            m_started = true;
            m_current = key;
            m_slot = m_keys.find(key);
        }
        return m_slot;
    }

private:
    const CaseKeys& m_keys;
    bool m_started = false;
    qint64 m_current = 0;
    int m_slot = -1;
};

// A stored value placed as ORDER BY places it: Null first, then numbers by
// value, then texts by their bytes.
struct Ordered {
    int rank = 0;
    double number = 0;
    QByteArray text;

    static Ordered at(const db::Cursor& q, int column)
    {
        Ordered o;
        if (q.isNull(column))
            return o;
        if (q.isText(column)) {
            o.rank = 2;
            o.text = q.utf8(column).toByteArray();
        } else {
            o.rank = 1;
            o.number = q.toDouble(column);
        }
        return o;
    }
    // The same of a column read with its row (not a blob, which the
    // engine orders as its bytes read as a number).
    static Ordered of(const db::Cursor::Column& c)
    {
        Ordered o;
        if (c.stored == db::Cursor::Stored::Null)
            return o;
        if (c.stored == db::Cursor::Stored::Text) {
            o.rank = 2;
            o.text = c.text.toByteArray();
        } else {
            o.rank = 1;
            o.number = c.real;
        }
        return o;
    }
    friend int compare(const Ordered& a, const Ordered& b)
    {
        if (a.rank != b.rank)
            return a.rank < b.rank ? -1 : 1;
        if (a.rank == 1)
            return a.number < b.number ? -1 : b.number < a.number ? 1 : 0;
        if (a.rank == 2)
            return a.text < b.text ? -1 : b.text < a.text ? 1 : 0;
        return 0;
    }
};

// "IN (the keys)", read through the index by case.
const QString kInCases = QStringLiteral(" IN (SELECT value FROM json_each(?))");

} // namespace

double LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    bool digits = false;
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) {
        ++end;
        digits = true;
    }
    if (end < t.size() && t[end] == QLatin1Char('.')) {
        ++end;
        while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) {
            ++end;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    return t.left(end).toDouble();
}

std::optional<FoundCase> FindCase(const QString& caseNo)
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT VoucherID, AccountID, AccountName, Disbursment, AdvanceReceipt, CaseNo, Date, "
                       "AgreedValue FROM Voucher WHERE TransactionType IN ('New Case','Old Case') AND CaseNo = ? "
                       "ORDER BY rowid LIMIT 1"),
        {caseNo});
    if (!q.next())
        return std::nullopt;
    FoundCase c;
    c.voucherId = q.value(0).toLongLong();
    c.accountId = q.value(1).toLongLong();
    c.accountName = q.value(2).toString();
    const Figure invested = Figure::fromVariant(q.value(3)) - Figure::fromVariant(q.value(4));
    c.investedPayment = invested.isNull() ? QString() : ledger::PlainNumber(invested.value());
    c.caseNo = q.value(5).toString();
    c.date = dayMonthYear(q.value(6));
    c.disbursment = grouped(q.value(3));
    c.agreedValue = grouped(q.value(7));
    return c;
}

// ---- Case ledger ----------------------------------------------------------

namespace {

// A due or a receipt of a case ledger.
struct LedgerEntry {
    QString isoDate;
    QVariant date;
    bool receipt = false;
    QVariant number;
    Ordered numberOrder;
    qint64 id = 0; // InstallmentID or VoucherID
    QVariant amount;
};

// What a ledger is built from: the parts of its opening (GetCaseOverdueBefore
// of the from-date, summed as its statements sum them) and the period's dues
// and receipts.
struct LedgerParts {
    figures::RowSum dueBefore;
    figures::RowSum difference;
    figures::RowSum paidBefore;
    std::vector<LedgerEntry> dues;
    std::vector<LedgerEntry> receipts;
};

CaseLedger ledgerOf(qint64 caseId, const QDate& from, const QDate& to, LedgerParts& parts)
{
    CaseLedger l;
    l.builtFor.caseId = caseId;
    l.builtFor.from = from;
    l.builtFor.to = to;

    const Figure opening = parts.dueBefore.figure() + parts.difference.figure() - parts.paidBefore.figure();
    // The totals and the running balance in whole paise.
    figures::PaiseTotal dr;
    figures::PaiseTotal cr;
    QString side = kDr;

    auto balanceCell = [&]() -> QString {
        const Figure b = figures::PaiseTotal::difference(dr, cr);
        if (b.isNull())
            return {};
        side = amounts::SignOf(b.value()) >= 0 ? kDr : kCr;
        return rounding::formatGrouped(rounding::roundHalfEven(std::fabs(b.value()), 2)) + side;
    };

    CaseLedgerRow openingRow;
    openingRow.date = dates::text(from);
    openingRow.type = QStringLiteral("Op. Bal.");
    if (opening.isNull())
        dr += Figure::null();
    else if (amounts::SignOf(opening.value()) >= 0)
        dr += rounding::roundHalfEven(std::fabs(opening.value()), 2);
    else
        cr += rounding::roundHalfEven(std::fabs(opening.value()), 2);
    openingRow.balance = balanceCell();
    l.rows.reserve(qsizetype(1 + parts.dues.size() + parts.receipts.size()));
    l.rows.append(openingRow);

    // Each kind in the order of its statement (dues by date, number and id;
    // receipts by date, number and VoucherID), then merged as "FromDate, T1,
    // N1" orders them.
    const auto byDateNumberId = [](const LedgerEntry& a, const LedgerEntry& b) {
        if (a.isoDate != b.isoDate)
            return a.isoDate < b.isoDate;
        if (const int c = compare(a.numberOrder, b.numberOrder))
            return c < 0;
        return a.id < b.id;
    };
    std::sort(parts.dues.begin(), parts.dues.end(), byDateNumberId);
    std::sort(parts.receipts.begin(), parts.receipts.end(), byDateNumberId);
    std::vector<LedgerEntry> entries;
    entries.reserve(parts.dues.size() + parts.receipts.size());
    std::move(parts.dues.begin(), parts.dues.end(), std::back_inserter(entries));
    std::move(parts.receipts.begin(), parts.receipts.end(), std::back_inserter(entries));
    std::stable_sort(entries.begin(), entries.end(), [](const LedgerEntry& a, const LedgerEntry& b) {
        if (a.isoDate != b.isoDate)
            return a.isoDate < b.isoDate;
        if (a.receipt != b.receipt)
            return !a.receipt;
        const bool an = a.number.isNull(), bn = b.number.isNull();
        if (an || bn)
            return an && !bn;
        return a.number.toDouble() < b.number.toDouble();
    });

    for (const LedgerEntry& e : entries) {
        CaseLedgerRow row;
        row.date = dayMonthYear(e.date);
        row.type = e.receipt ? QStringLiteral("Receipt") : QStringLiteral("Due");
        row.number = asStored(e.number);
        const Figure amount = Figure::fromVariant(e.amount);
        (e.receipt ? row.credit : row.debit) = grouped(amount);
        (e.receipt ? cr : dr) += amount;
        row.balance = balanceCell();
        l.rows.append(std::move(row));
    }

    l.totalDr = grouped(dr.amount());
    l.totalCr = grouped(cr.amount());
    const Figure b = figures::PaiseTotal::difference(dr, cr);
    l.balance = b.isNull() ? QString() : rounding::formatGrouped(std::fabs(b.value())) + side;
    return l;
}

} // namespace

CaseLedger BuildCaseLedger(qint64 caseId, const QDate& from, const QDate& to)
{
    return BuildCaseLedgers({caseId}, from, to).first();
}

QList<CaseLedger> BuildCaseLedgers(const QList<qint64>& caseIds, const QDate& from, const QDate& to)
{
    // Its rows are of one moment of the books, whatever other users save meanwhile.
    db::ReadTransaction snapshot(db::CompanyDatabase);
    const CaseKeys keys(caseIds);
    std::vector<LedgerParts> parts(size_t(keys.keys.size()));
    const QString f = sqlDate(from);
    const QString t = sqlDate(to);
    if (!keys.keys.isEmpty()) {
        // The installments: those of a case type due before the from-date
        // open the ledger, those due in the period are its dues.
        db::Cursor dues(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, InstallmentID, InstallmentNo, InstallmentDate, InstallmentAmt, "
                           "TransactionType IN ('New Case','Old Case') AND InstallmentDate < ?, "
                           "InstallmentDate BETWEEN ? AND ? FROM Installments WHERE VoucherID")
                + kInCases,
            {f, f, t, keys.json});
        CaseRuns duesRuns(keys);
        while (dues.next()) {
            const int at = duesRuns.slotOf(dues.toLongLong(0));
            if (at < 0)
                continue;
            LedgerParts& p = parts[size_t(at)];
            if (dues.toLongLong(5) != 0)
                p.dueBefore.add(dues.isNull(4), dues.toDouble(4));
            if (dues.toLongLong(6) != 0)
                p.dues.push_back({dues.toString(3), dues.value(3), false, dues.value(2), Ordered::at(dues, 2),
                    dues.toLongLong(1), dues.value(4)});
        }

        // The installment receipts: those before the from-date open the
        // ledger, those of the period are its receipts.
        db::Cursor receipts(db::CompanyDatabase,
            QStringLiteral("SELECT CaseID, VoucherID, Date, VchNo, TotalAmount, Date < ?, Date BETWEEN ? AND ? "
                           "FROM Voucher WHERE TransactionType = 'Installment Receipt' AND Date <= ? AND")
                + keys.in(QStringLiteral("CaseID")),
            {f, f, t, std::max(f, t), keys.json});
        CaseRuns receiptRuns(keys);
        while (receipts.next()) {
            const int at = receiptRuns.slotOf(receipts.toLongLong(0));
            if (at < 0)
                continue;
            LedgerParts& p = parts[size_t(at)];
            if (receipts.toLongLong(5) != 0)
                p.paidBefore.add(receipts.isNull(4), receipts.toDouble(4));
            if (receipts.toLongLong(6) != 0)
                p.receipts.push_back({receipts.toString(2), receipts.value(2), true, receipts.value(3),
                    Ordered::at(receipts, 3), receipts.toLongLong(1), receipts.value(4)});
        }

        // The old cases' difference.
        db::Cursor old(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, CASE DifferenceDC WHEN 'D' THEN DifferenceAmt "
                           "WHEN 'C' THEN -DifferenceAmt ELSE 0 END FROM Voucher "
                           "WHERE TransactionType = 'Old Case' AND")
                + keys.in(QStringLiteral("VoucherID")),
            {keys.json});
        while (old.next()) {
            const int at = keys.find(old.toLongLong(0));
            if (at >= 0)
                parts[size_t(at)].difference.add(old.isNull(1), old.toDouble(1));
        }
    }
    std::vector<CaseLedger> built;
    built.reserve(parts.size());
    for (qsizetype i = 0; i < keys.keys.size(); ++i)
        built.push_back(ledgerOf(keys.keys.at(i), from, to, parts[size_t(i)]));
    return keys.inOrderAsked(caseIds, built);
}

printing::PrintJob CaseLedgerPrint(const CaseLedger& l)
{
    printing::PrintJob job;
    if (l.rows.isEmpty())
        return job;
    job.setHeading(QStringLiteral("Case No. = ") + l.builtFor.caseNo + QStringLiteral(" Party: ") + l.builtFor.accountName,
        QStringLiteral("  From : ") + dates::text(l.builtFor.from) + QStringLiteral(" To ") + dates::text(l.builtFor.to));
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRow(QStringLiteral("T8"), l.totalDr);
    job.setEveryRow(QStringLiteral("T9"), l.totalCr);
    job.setEveryRow(QStringLiteral("T10"), l.balance);
    job.setEveryRow(QStringLiteral("T11"), QStringLiteral("Cl. Bal.: ") + l.balance);
    for (const CaseLedgerRow& r : l.rows) {
        job.addRow()
            .set(QStringLiteral("T1"), r.date)
            .set(QStringLiteral("T2"), r.type)
            .set(QStringLiteral("T3"), r.number)
            .set(QStringLiteral("T4"), r.debit)
            .set(QStringLiteral("T5"), r.credit)
            .set(QStringLiteral("T7"), r.balance);
    }
    return job;
}

// ---- Case statement -------------------------------------------------------

CaseStatement BuildCaseStatement(qint64 accountId, const QDate& from, const QDate& to)
{
    // Its rows are of one moment of the books, whatever other users save meanwhile.
    db::ReadTransaction snapshot(db::CompanyDatabase);
    CaseStatement s;
    s.builtFor.accountId = accountId;
    s.builtFor.from = from;
    s.builtFor.to = to;
    const Figure opening = GetAccountBalanceBefore(accountId, from);
    // The detail cells of each posting are taken as the reader hands it over,
    // so the postings are never held all at once. The statement shows no
    // contra account, so none is looked for.
    ledger::PostingReader reader(ledger::PostingReader::Contras::None);
    s.lines.append(QStringList(kStatementColumns));
    const ledger::Ledger l = ledger::BuildLedger(opening, reader, accountId, from, to,
        ledger::LedgerWindowOptions(), [&s](const ledger::LedgerPosting& p) {
            QStringList cells(kStatementColumns);
            cells[1] = p.tranType;
            // A posting whose voucher row is gone keeps its detail cells empty.
            if (p.hasVoucher) {
                cells[3] = p.longNarration;
                if (p.tranType == QLatin1String("Installment Receipt")) {
                    cells[4] = p.grrrNo;
                    cells[5] = p.purchaseBillNo;
                    cells[6] = p.purchaseBillDate;
                } else {
                    cells[4] = p.vchNo;
                    if (p.tranType == QLatin1String("Expense Voucher")) {
                        cells[7] = grouped(p.penalCharges);
                        cells[8] = grouped(p.bounceCharges);
                        cells[9] = grouped(p.collectionCharges);
                        cells[10] = grouped(p.biaInterest);
                    }
                }
            }
            s.lines.append(std::move(cells));
        });

    // The ledger's first line is the opening line, then one per posting.
    for (qsizetype i = 0; i < l.lines.size(); ++i) {
        const ledger::LedgerLine& line = l.lines.at(i);
        QStringList& cells = s.lines[i];
        cells[0] = line.date;
        cells[11] = line.debit;
        cells[12] = line.credit;
        cells[13] = line.balance;
        if (line.opening)
            cells[3] = QStringLiteral("Opening Balance");
        else
            cells[2] = line.voucherId;
    }
    s.totalDr = l.totalDrText;
    s.totalCr = l.totalCrText;
    s.balance = l.balanceText;
    return s;
}

printing::PrintJob CaseStatementPrint(const CaseStatement& s)
{
    printing::PrintJob job;
    if (s.lines.isEmpty())
        return job;
    job.setHeading(QStringLiteral("Case Statement of ") + s.builtFor.accountName + QStringLiteral(" From "),
        dates::text(s.builtFor.from) + QStringLiteral(" To ") + dates::text(s.builtFor.to));
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRow(QStringLiteral("T21"), s.totalDr);
    job.setEveryRow(QStringLiteral("T22"), s.totalCr);
    job.setEveryRow(QStringLiteral("T23"), s.balance);
    job.setEveryRow(QStringLiteral("T24"), s.balance);
    // The columns T3 to T13 by position, found once for all the lines.
    int textColumns[kStatementColumns] = {};
    for (int c = 3; c <= 13; ++c)
        textColumns[c] = printing::position(QStringLiteral("T%1").arg(c));
    for (const QStringList& cells : s.lines) {
        printing::Row& row = job.addRow();
        row.set(QStringLiteral("T1"), cells.at(0))
            .set(QStringLiteral("T2"), cells.at(1))
            .set(QStringLiteral("N1"), printing::cellNumber(cells.at(2)));
        for (int c = 3; c <= 13; ++c)
            row.setAt(textColumns[c], cells.at(c));
    }
    return job;
}

// ---- Case report ----------------------------------------------------------

namespace {

// The cases of a long build split into blocks for the threads: one block a
// few dozen cases, so that the threads share the work evenly.
template <class Work>
void eachCase(qsizetype cases, const Work& work)
{
    constexpr qsizetype kBlock = 64;
    const qsizetype blocks = (cases + kBlock - 1) / kBlock;
    const int threads = blocks > 1 ? workthreads::spreadThreads() : 1;
    workthreads::spread(blocks, threads, [&](qsizetype b) {
        for (qsizetype c = b * kBlock, end = std::min(cases, c + kBlock); c < end; ++c)
            work(size_t(c));
    });
}

// An installment of a case as the case report reads it.
struct ReportInstallment {
    qint64 id = 0;
    Figure amount;
    bool inPeriod = false;
    // The period's installments only:
    int date = 0; // its place among the stored dates
    QVariant no;
    Figure capital, hireCharges;
};

// The receipt rows of a case, each with what it names.
struct ReportReceipt {
    qint64 rowId = 0;
    qint64 installment = 0;
    Figure amount;
    int date = 0; // its place among the stored dates
    QVariant reference;
};

// ReadInstallmentTotals of the cases, from their installments (read by the
// caller, in any order). With PeriodOnly, the totals are kept only for the
// installments of the period, and only for the cases that have any (those the
// case report lists); the arrears count every installment all the same.
std::vector<QHash<qint64, InstallmentTotals>> installmentTotals(const CaseKeys& keys,
    const std::vector<std::vector<ReportInstallment>>& installments, bool periodOnly, StoredDates& dates)
{
    const size_t n = size_t(keys.keys.size());
    std::vector<QHash<qint64, InstallmentTotals>> out(n);
    std::vector<char> listed(n, !periodOnly);
    // What each InstallmentID adds to the arrears of the installments after
    // it: its amount and charges less what was paid on it, part by part in
    // the order they come. Charges and payments may name an id that is no
    // installment of the case; they count all the same, as the arrears
    // figure counts them.
    struct Part {
        qint64 id;
        Figure amount;
    };
    std::vector<std::vector<Part>> owed(n);
    for (size_t c = 0; c < n; ++c)
        if (periodOnly)
            for (const ReportInstallment& i : installments[c])
                if (i.inPeriod)
                    listed[c] = true;
    if (n == 0)
        return out;

    // The charges each expense voucher puts on an installment, and what each
    // installment receipt's own ledger part comes to: added to the arrears
    // after the case's installments.
    struct VoucherPart {
        bool receipt = false;
        qint64 installment = 0;
        Figure penal, bounce, collection, bia, charges, items;
    };
    std::vector<std::vector<VoucherPart>> voucherParts(n);
    const QString nullSum = QStringLiteral("CASE WHEN COUNT(*) > COUNT(%1) THEN NULL ELSE IFNULL(paise_total(%1), 0.0) END");
    // The expense vouchers' charges and the receipt vouchers' own ledger part,
    // by installment, in one statement.
    db::Cursor vouchers(db::CompanyDatabase,
        QStringLiteral("SELECT CaseID, TransactionType, InstallmentID, %1, %2, %3, %4, %5, %6 FROM Voucher "
                       "WHERE TransactionType IN ('Expense Voucher', 'Installment Receipt') "
                       "AND InstallmentID IS NOT NULL AND CaseID%7 GROUP BY CaseID, TransactionType, InstallmentID")
            .arg(nullSum.arg(QStringLiteral("PenalCharges")), nullSum.arg(QStringLiteral("BounceCharges")),
                nullSum.arg(QStringLiteral("CollectionCharges")), nullSum.arg(QStringLiteral("BIAInterest")),
                nullSum.arg(QStringLiteral("PenalCharges + BounceCharges + CollectionCharges + BIAInterest")),
                nullSum.arg(QStringLiteral("ItemsAmount")), kInCases),
        {keys.json});
    while (vouchers.next()) {
        const int c = keys.find(vouchers.toLongLong(0));
        if (c < 0 || !listed[size_t(c)])
            continue;
        VoucherPart v;
        v.installment = vouchers.toLongLong(2);
        if (vouchers.toString(1) == QLatin1String("Installment Receipt")) {
            v.receipt = true;
            v.items = Figure::fromVariant(vouchers.value(8));
        } else {
            v.charges = Figure::fromVariant(vouchers.value(7));
            v.penal = Figure::fromVariant(vouchers.value(3));
            v.bounce = Figure::fromVariant(vouchers.value(4));
            v.collection = Figure::fromVariant(vouchers.value(5));
            v.bia = Figure::fromVariant(vouchers.value(6));
        }
        voucherParts[size_t(c)].push_back(std::move(v));
    }

    // The receipt rows, each case's in stored order: what each installment
    // received and its references.
    std::vector<std::vector<ReportReceipt>> receipts(n);
    {
        db::Cursor q(db::CompanyDatabase,
            QStringLiteral("SELECT r.CaseID, r.rowid, r.InstallmentID, r.ReceiptAmt, r.Date, v.GRRRNo FROM Receipt r "
                           "LEFT JOIN Voucher v ON v.VoucherID = r.VoucherID "
                           "WHERE r.InstallmentID IS NOT NULL AND")
                + keys.in(QStringLiteral("r.CaseID")),
            {keys.json});
        CaseRuns runs(keys);
        db::Cursor::Column row[6];
        using accountreports::integerOf;
        while (q.next()) {
            q.readRow(row, 6);
            const int c = runs.slotOf(integerOf(row[0], q, 0));
            if (c >= 0 && listed[size_t(c)])
                receipts[size_t(c)].push_back({integerOf(row[1], q, 1), integerOf(row[2], q, 2),
                    figureOf(row[3]), dates.at(row[4]), storedValue(row[5])});
        }
    }

    // Each case on its own, on several threads.
    const StoredDates& shown = dates;
    eachCase(qsizetype(n), [&](size_t c) {
        if (!listed[c])
            return;
        QHash<qint64, InstallmentTotals>& totals = out[c];
        std::vector<Part>& parts = owed[c];
        parts.reserve(installments[c].size() + voucherParts[c].size() + receipts[c].size());
        for (const ReportInstallment& i : installments[c]) {
            if (!periodOnly || i.inPeriod)
                totals.insert(i.id, {});
            parts.push_back({i.id, i.amount});
        }
        for (const VoucherPart& v : voucherParts[c]) {
            if (v.receipt) {
                parts.push_back({v.installment, -v.items});
                continue;
            }
            parts.push_back({v.installment, v.charges});
            const auto it = totals.find(v.installment);
            if (it == totals.end())
                continue;
            it->penal = v.penal;
            it->bounce = v.bounce;
            it->collection = v.collection;
            it->bia = v.bia;
        }

        std::vector<ReportReceipt>& rows = receipts[c];
        const auto byRowId = [](const ReportReceipt& a, const ReportReceipt& b) { return a.rowId < b.rowId; };
        if (!std::is_sorted(rows.cbegin(), rows.cend(), byRowId))
            std::sort(rows.begin(), rows.end(), byRowId);
        for (const ReportReceipt& r : rows) {
            parts.push_back({r.installment, -r.amount});
            const auto it = totals.find(r.installment);
            if (it == totals.end())
                continue;
            it->received += r.amount;
            it->refs += installmentsets::ReceiptRefEntry(shown.date(r.date), r.reference);
        }

        // The arrears before each installment: everything owed on lower ids,
        // each id's parts added in the order they came.
        std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.id < b.id; });
        Figure running = 0.0;
        for (size_t i = 0; i < parts.size();) {
            const qint64 id = parts[i].id;
            Figure owedOnId; // 0
            for (; i < parts.size() && parts[i].id == id; ++i)
                owedOnId += parts[i].amount;
            const auto found = totals.find(id);
            if (found != totals.end())
                found->arrearsBefore = cleaned(running);
            running += owedOnId;
        }
        std::vector<Part>().swap(parts);
    });
    return out;
}

// The installments of the cases, with the period's marked.
std::vector<std::vector<ReportInstallment>> reportInstallments(
    const CaseKeys& keys, const QDate& from, const QDate& to, StoredDates& dates)
{
    std::vector<std::vector<ReportInstallment>> out(size_t(keys.keys.size()));
    if (keys.keys.isEmpty())
        return out;
    // A key the engine found among the cases' is a whole number.
    using db::Cursor;
    const auto keyOf = [](const Cursor::Column& c) {
        return c.stored == Cursor::Stored::Integer ? c.integer : qint64(c.real);
    };
    CaseRuns runs(keys);
    db::visitRows(db::CompanyDatabase,
        QStringLiteral("VoucherID, InstallmentID, InstallmentAmt, InstallmentDate BETWEEN ?1 AND ?2, "
                       "InstallmentDate, InstallmentNo, HireChargesAmt, "
                       "CASE WHEN InstallmentDate BETWEEN ?1 AND ?2 THEN CapitalAmt END"),
        QStringLiteral("Installments WHERE") + keys.in(QStringLiteral("VoucherID")),
        [&](const Cursor::Column* row) {
            const int c = runs.slotOf(keyOf(row[0]));
            if (c < 0)
                return;
            ReportInstallment& i = out[size_t(c)].emplace_back();
            i.id = row[1].integer; // the table's key
            i.amount = figureOf(row[2]);
            i.inPeriod = row[3].integer != 0; // 0 or 1, 0 for Null
            if (i.inPeriod) {
                i.date = dates.at(row[4]);
                i.no = storedValue(row[5]);
                i.hireCharges = figureOf(row[6]);
                i.capital = figureOf(row[7]);
            }
        },
        {sqlDate(from), sqlDate(to), keys.json});
    return out;
}

} // namespace

QHash<qint64, InstallmentTotals> ReadInstallmentTotals(qint64 caseId)
{
    const CaseKeys keys({caseId});
    StoredDates dates;
    return installmentTotals(keys, reportInstallments(keys, QDate(), QDate(), dates), false, dates).front();
}

CaseReport BuildCaseReport(qint64 caseId, const QDate& from, const QDate& to)
{
    return BuildCaseReports({caseId}, from, to).first();
}

QList<CaseReport> BuildCaseReports(const QList<qint64>& caseIds, const QDate& from, const QDate& to)
{
    // Its rows are of one moment of the books, whatever other users save meanwhile.
    db::ReadTransaction snapshot(db::CompanyDatabase);
    const CaseKeys keys(caseIds);
    StoredDates dates;
    const std::vector<std::vector<ReportInstallment>> installments = reportInstallments(keys, from, to, dates);
    // The totals of the cases with an installment in the period.
    const std::vector<QHash<qint64, InstallmentTotals>> totals = installmentTotals(keys, installments, true, dates);

    // Each case's rows on their own, on several threads.
    std::vector<CaseReport> built(size_t(keys.keys.size()));
    eachCase(keys.keys.size(), [&](size_t c) {
        CaseReport& r = built[c];
        r.builtFor.caseId = keys.keys.at(qsizetype(c));
        r.builtFor.from = from;
        r.builtFor.to = to;
        // The period's installments by date and id.
        std::vector<const ReportInstallment*> rows;
        for (const ReportInstallment& i : installments[c])
            if (i.inPeriod)
                rows.push_back(&i);
        std::sort(rows.begin(), rows.end(), [&dates](const ReportInstallment* a, const ReportInstallment* b) {
            if (a->date != b->date) {
                const QString& da = dates.stored(a->date);
                const QString& other = dates.stored(b->date);
                if (da != other)
                    return da < other;
            }
            return a->id < b->id;
        });
        // The totals in whole paise.
        figures::PaiseTotal dr;
        figures::PaiseTotal cr;
        // A case's amounts repeat (its installments, what each received):
        // each one's text is made once.
        GroupedTexts texts;
        r.rows.reserve(qsizetype(rows.size()));
        for (const ReportInstallment* i : rows) {
            const InstallmentTotals t = totals[c].value(i->id);
            const Figure& amount = i->amount;
            QStringList cells(kCaseReportColumns);
            cells[0] = QString::number(i->id);
            cells[1] = asStored(i->no);
            cells[2] = dates.text(i->date);
            cells[3] = texts.of(amount);
            cells[4] = texts.of(i->capital);
            cells[5] = texts.of(i->hireCharges);
            cells[6] = texts.of(amount + t.arrearsBefore);
            const Figure penal = t.penal.rounded(2), bounce = t.bounce.rounded(2), coll = t.collection.rounded(2);
            cells[7] = texts.of(penal);
            cells[8] = texts.of(bounce);
            cells[9] = texts.of(coll);
            cells[10] = texts.of(t.received);
            cells[11] = t.refs;
            // The row's own balance, from the values as the cells show them.
            auto shown = [&](int col) {
                return cells.at(col).isEmpty() ? Figure::null() : Figure(printing::cellNumber(cells.at(col)));
            };
            cells[12] = texts.of(cleaned(shown(3) + shown(7) + shown(8) + shown(9) - shown(10)));
            dr += amount;
            dr += shown(7);
            dr += shown(8);
            dr += shown(9);
            cr += shown(10);
            r.rows.append(std::move(cells));
        }
        r.totalDr = grouped(dr.amount());
        r.totalCr = grouped(cr.amount());
        const Figure diff = figures::PaiseTotal::difference(dr, cr);
        if (!diff.isNull())
            r.balance =
                rounding::formatGrouped(std::fabs(diff.value())) + (amounts::SignOf(diff.value()) >= 0 ? kDr : kCr);
    });
    return keys.inOrderAsked(caseIds, built);
}

namespace {

// The list values a report 707 row and a letter row share.
void listColumns(printing::Row& row, const QStringList& cells)
{
    row.set(QStringLiteral("N1"), printing::cellNumber(cells.at(0)))
        .set(QStringLiteral("T1"), cells.at(1))
        .set(QStringLiteral("T2"), cells.at(2))
        .set(QStringLiteral("N2"), cellValue(cells.at(3)))
        .set(QStringLiteral("N3"), cellValue(cells.at(6)))
        .set(QStringLiteral("N4"), cellValue(cells.at(7)))
        .set(QStringLiteral("N5"), cellValue(cells.at(8)))
        .set(QStringLiteral("N6"), cellValue(cells.at(9)))
        .set(QStringLiteral("N7"), cellValue(cells.at(10)))
        .set(QStringLiteral("T3"), cells.at(11));
}

} // namespace

printing::PrintJob CaseReportPrint(const CaseReport& r)
{
    printing::PrintJob job;
    if (r.rows.isEmpty())
        return job;
    job.setHeading(QStringLiteral("Case Statement of ") + r.builtFor.accountName + QStringLiteral(" From ")
        + dates::text(r.builtFor.from) + QStringLiteral(" To ") + dates::text(r.builtFor.to));
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRow(QStringLiteral("T21"), r.totalDr);
    job.setEveryRow(QStringLiteral("T22"), r.totalCr);
    job.setEveryRow(QStringLiteral("T23"), r.balance);
    for (const QStringList& cells : r.rows)
        listColumns(job.addRow(), cells);
    return job;
}

printing::PrintJob CaseReportLetter(const CaseReport& r)
{
    printing::PrintJob job(db::CompaniesDatabase);
    if (r.rows.isEmpty())
        return job;
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRow(QStringLiteral("T24"), r.totalDr);
    job.setEveryRow(QStringLiteral("T25"), r.totalCr);
    job.setEveryRow(QStringLiteral("T26"), r.balance);
    // A missing party or case row leaves its cells empty.
    QSqlQuery party = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountName, Address, City, Phone FROM Account WHERE AccountID = ?"),
        {r.builtFor.accountId});
    if (party.next()) {
        const char* columns[] = {"T4", "T5", "T6", "T7"};
        for (int i = 0; i < 4; ++i)
            job.setEveryRow(QLatin1String(columns[i]), party.value(i).toString());
    }
    QSqlQuery kase = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT GName1, GAddress1, GPhone1, VehicleNo, ChasisNo, EngineNo, Model, Make, Date "
                       "FROM Voucher WHERE VoucherID = ?"),
        {r.builtFor.caseId});
    if (kase.next()) {
        const char* columns[] = {"T14", "T15", "T16", "T17", "T18", "T19", "T20", "T21"};
        for (int i = 0; i < 8; ++i)
            job.setEveryRow(QLatin1String(columns[i]), kase.value(i).toString());
        job.setEveryRow(QStringLiteral("T22"), dayMonthYear(kase.value(8)));
    }
    job.setEveryRow(QStringLiteral("T23"), dates::text(r.builtFor.to));
    for (const QStringList& cells : r.rows)
        listColumns(job.addRow(), cells);
    return job;
}

// ---- EMI report -----------------------------------------------------------

EmiReport BuildEmiReport(const FoundCase& found, const QString& rateText)
{
    return BuildEmiReports({found}, rateText).first();
}

QList<EmiReport> BuildEmiReports(const QList<FoundCase>& cases, const QString& rateText)
{
    // Its rows are of one moment of the books, whatever other users save meanwhile.
    db::ReadTransaction snapshot(db::CompanyDatabase);
    QList<qint64> ids;
    ids.reserve(cases.size());
    for (const FoundCase& c : cases)
        ids.append(c.voucherId);
    const CaseKeys keys(ids);

    // Every installment of the cases, as read, with the slot of its case;
    // each case's are put together after the read.
    struct Installment {
        qint64 id = 0;
        Ordered noOrder;
        QVariant no;
        Figure amount;
        int date = 0; // its place in dates
        int c = 0; // its case's slot
    };
    StoredDates dates;
    // Never moved as it grows.
    std::deque<Installment> read;
    // Where each case's installments begin in `order` (one past the last
    // case: its end), and the installments by case.
    std::vector<qsizetype> caseStart(size_t(keys.keys.size()) + 1, 0);
    std::vector<qsizetype> order;
    // The receipt rows of those installments by installment, each
    // installment's in date and stored order: the first one shows, all of
    // them are realised.
    struct Received {
        bool any = false;
        int date = 0; // its place in dates
        QVariant amount, balance;
        Figure total = 0.0;
    };
    QHash<qint64, Received> receipts;
    if (!keys.keys.isEmpty()) {
        db::Cursor q(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, InstallmentID, InstallmentNo, InstallmentDate, InstallmentAmt "
                           "FROM Installments WHERE")
                + keys.in(QStringLiteral("VoucherID")),
            {keys.json});
        CaseRuns runs(keys);
        using db::Cursor;
        Cursor::Column row[5];
        while (q.next()) {
            q.readRow(row, 5);
            const int c = runs.slotOf(row[0].stored == Cursor::Stored::Integer ? row[0].integer : q.toLongLong(0));
            if (c < 0)
                continue;
            Installment& i = read.emplace_back();
            i.id = row[1].stored == Cursor::Stored::Integer ? row[1].integer : q.toLongLong(1);
            i.noOrder = row[2].stored == Cursor::Stored::Blob ? Ordered::at(q, 2) : Ordered::of(row[2]);
            i.no = storedValue(row[2]);
            i.amount = figureOf(row[4]);
            i.date = dates.at(row[3]);
            i.c = c;
        }
        for (const Installment& i : read)
            ++caseStart[size_t(i.c) + 1];
        for (size_t c = 1; c < caseStart.size(); ++c)
            caseStart[c] += caseStart[c - 1];
        order.resize(read.size());
        std::vector<qsizetype> next(caseStart.begin(), caseStart.end() - 1);
        for (qsizetype k = 0; k < qsizetype(read.size()); ++k)
            order[size_t(next[size_t(read[size_t(k)].c)]++)] = k;

        struct ReceiptRow {
            qint64 installment = 0;
            Ordered dateOrder;
            qint64 rowId = 0;
            int date = 0; // its place in dates
            QVariant amount, balance;
        };
        std::vector<ReceiptRow> rows;
        // Many cases: the whole table (the receipts of other installments
        // are never looked up); a few: the rows of their installments by
        // index.
        db::Cursor r(db::CompanyDatabase,
            keys.many ? QStringLiteral("SELECT InstallmentID, Date, rowid, ReceiptAmt, BalanceAmt FROM Receipt "
                                       "WHERE InstallmentID IS NOT NULL")
                      : QStringLiteral("SELECT InstallmentID, Date, rowid, ReceiptAmt, BalanceAmt FROM Receipt "
                                       "WHERE InstallmentID IN (SELECT InstallmentID FROM Installments WHERE VoucherID")
                    + kInCases + QLatin1Char(')'),
            keys.many ? QVariantList() : QVariantList{keys.json});
        while (r.next())
            rows.push_back({r.toLongLong(0), Ordered::at(r, 1), r.toLongLong(2), dates.at(r, 1), r.value(3), r.value(4)});
        const auto byInstallmentDateRow = [](const ReceiptRow& a, const ReceiptRow& b) {
            if (a.installment != b.installment)
                return a.installment < b.installment;
            if (const int c = compare(a.dateOrder, b.dateOrder))
                return c < 0;
            return a.rowId < b.rowId;
        };
        std::sort(rows.begin(), rows.end(), byInstallmentDateRow);
        receipts.reserve(qsizetype(rows.size()));
        for (const ReceiptRow& row : rows) {
            Received& rec = receipts[row.installment];
            if (!rec.any) {
                rec.any = true;
                rec.date = row.date;
                rec.amount = row.amount;
                rec.balance = row.balance;
            }
            rec.total += Figure::fromVariant(row.amount);
        }
    }

    const double rate = LeadingNumber(rateText);
    const QHash<qint64, Received>& received = receipts;
    // Each case's rows on their own, on several threads; an amount's text is
    // made once a case (its installments repeat one amount).
    std::vector<EmiReport> built(size_t(keys.keys.size()));
    eachCase(keys.keys.size(), [&](size_t c) {
        EmiReport& r = built[c];
        GroupedTexts amountTexts;
        // By number, then id.
        const auto first = order.begin() + caseStart[c], last = order.begin() + caseStart[c + 1];
        std::sort(first, last, [&read](qsizetype x, qsizetype y) {
            const Installment& a = read[size_t(x)];
            const Installment& b = read[size_t(y)];
            if (const int o = compare(a.noOrder, b.noOrder))
                return o < 0;
            return a.id < b.id;
        });
        // The plan's and its receipts' totals in whole paise.
        figures::PaiseTotal due;
        figures::PaiseTotal realised;
        double interest = 0;
        r.rows.reserve(qsizetype(last - first));
        for (auto at = first; at != last; ++at) {
            const Installment& i = read[size_t(*at)];
            QStringList cells(kEmiColumns);
            const Figure& amount = i.amount;
            cells[0] = asStored(i.no);
            cells[1] = dates.text(i.date);
            cells[2] = amountTexts.of(amount);
            const auto it = received.constFind(i.id);
            if (it != received.constEnd()) {
                cells[3] = dates.text(it->date);
                cells[4] = amountTexts.of(it->amount);
                cells[5] = amountTexts.of(it->balance);
                const QDate& paid = dates.date(it->date);
                const QDate& dueDate = dates.date(i.date);
                const qint64 days = paid.isValid() && dueDate.isValid() ? dueDate.daysTo(paid) : 0;
                if (days > 0) {
                    cells[6] = QString::number(days);
                    if (amount.isNull()) {
                        interest = std::nan("");
                    } else {
                        const double in = ((rate / 100) / 365) * double(days) * amount.value();
                        cells[7] = rounding::formatGrouped(rounding::roundHalfEven(in, 2));
                        interest += in;
                    }
                }
                realised += it->total;
            }
            due += amount;
            r.rows.append(std::move(cells));
        }
        // The amounts of the plan and its receipts add up to the paisa, as
        // the installment plan shows them; the interest is shown in whole
        // units.
        auto paise = [](const Figure& f) {
            return f.isNull() ? QString() : rounding::formatGrouped(amounts::Rounded(clean(f.value())));
        };
        auto whole = [](const Figure& f) {
            return f.isNull() ? QString() : rounding::formatGrouped(rounding::roundHalfEven(clean(f.value()), 0));
        };
        r.totalDue = paise(due.amount());
        r.totalRealised = paise(realised.amount());
        r.pending = paise(figures::PaiseTotal::difference(due, realised));
        r.interest = std::isnan(interest) ? QString() : whole(interest);
    });
    // Each case as it was looked up.
    QList<EmiReport> out = keys.inOrderAsked(ids, built);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i].found = cases.at(i);
    return out;
}

printing::PrintJob EmiReportPrint(const EmiReport& r)
{
    printing::PrintJob job;
    if (r.rows.isEmpty())
        return job;
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRow(QStringLiteral("T16"), r.found.caseNo);
    job.setEveryRow(QStringLiteral("T17"), r.found.accountName);
    job.setEveryRow(QStringLiteral("T18"), r.found.disbursment);
    job.setEveryRow(QStringLiteral("T19"), r.found.agreedValue);
    job.setEveryRow(QStringLiteral("T20"), r.found.date);
    job.setEveryRow(QStringLiteral("T8"), r.totalDue);
    job.setEveryRow(QStringLiteral("T9"), r.totalRealised);
    job.setEveryRow(QStringLiteral("T10"), r.pending);
    job.setEveryRow(QStringLiteral("T11"), r.interest);
    for (const QStringList& cells : r.rows) {
        job.addRow()
            .set(QStringLiteral("T1"), printing::cellNumber(cells.at(0)))
            .set(QStringLiteral("T2"), cells.at(1))
            .set(QStringLiteral("N3"), cellValue(cells.at(2)))
            .set(QStringLiteral("T4"), cells.at(3))
            .set(QStringLiteral("N5"), printing::cellNumber(cells.at(4)))
            .set(QStringLiteral("N6"), printing::cellNumber(cells.at(5)))
            .set(QStringLiteral("N7"), printing::cellNumber(cells.at(6)))
            .set(QStringLiteral("N8"), printing::cellNumber(cells.at(7)));
    }
    return job;
}

} // namespace casereports
