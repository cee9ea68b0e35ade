#include "reports/accounts/AccountStatement.h"

#include "data/Balances.h"
#include "data/FigureSupport.h"
#include "data/PaiseTotal.h"
#include "data/Stock.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"
#include "platform/ReadTransaction.h"
#include "platform/WorkThreads.h"
#include "platform/ReadLane.h"
#include "reports/accounts/CashBook.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

namespace accountreports {

namespace {

// Statements of at least this many lines are read over lanes.
constexpr int kStatementLaneLines = 20000;

const QChar kReturn(13);

QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// A stored value joined as it is: a number in its plain shortest form.
QString plain(const QVariant& v)
{
    if (v.isNull())
        return {};
    bool isNumber = false;
    const double d = v.toDouble(&isNumber);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return isNumber ? vouchers::PlainNumber(d) : v.toString();
    return v.toString();
}

QString amountText(const Figure& amount)
{
    return amount.isNull() ? QString() : rounding::formatGrouped(amount.value());
}

QString billReference(const QString& type, const QVariant& vchNo, const QString& billNo, const QVariant& billDate)
{
    if (type == QLatin1String("Sale"))
        return QStringLiteral(" [Bill No.: ") + plain(vchNo) + QLatin1Char(']');
    if (type == QLatin1String("Purchase")) {
        if (!billNo.isEmpty())
            return QStringLiteral(" [Bill No.: ") + billNo + QStringLiteral(" Dt. ") + billDate.toString()
                + QLatin1Char(']');
        return QStringLiteral(" [Bill No.: ") + plain(vchNo) + QLatin1Char(']');
    }
    return {};
}

struct Items {
    QString names;
    QString details;
};

// What a statement row takes of a type: its text, and whether it is a
// trading voucher's (a bill reference and items follow the contra).
struct TypeText {
    QString text;
    bool trading = false;
};

// A line of the account as the statement shows it, its voucher's cells
// beside it.
struct StatementLine {
    qint64 voucherId = 0;
    QString date;
    const TypeText* type = nullptr;
    char side = 0; // 'D', 'C', or another side (no amount shown)
    Figure amount; // rounded to 2 decimals
    QString contra;
    QString narration;
    QString billReference; // of a trading line
};

// A column of a row read before, kept to compare the next row's with.
struct KeptValue {
    db::Cursor::Stored stored = db::Cursor::Stored::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;

    void keep(const db::Cursor::Column& c)
    {
        stored = c.stored;
        integer = c.integer;
        real = c.real;
        if (c.stored == db::Cursor::Stored::Text || c.stored == db::Cursor::Stored::Blob) {
            // The room kept from row to row.
            bytes.resize(c.text.size());
            if (!c.text.isEmpty())
                memcpy(bytes.data(), c.text.data(), size_t(c.text.size()));
        }
    }
    // Equal as the engine compares them (without a collation).
    bool equals(const db::Cursor::Column& c) const
    {
        using Stored = db::Cursor::Stored;
        const bool number = stored == Stored::Integer || stored == Stored::Real;
        const bool otherNumber = c.stored == Stored::Integer || c.stored == Stored::Real;
        if (number || otherNumber) {
            if (!number || !otherNumber)
                return false;
            if (stored == Stored::Integer && c.stored == Stored::Integer)
                return integer == c.integer;
            return real == c.real;
        }
        return stored == c.stored && (stored == Stored::Null || bytes == c.text);
    }
};

// Reads the account's lines of the statement, in its order (Date, VoucherID,
// DC, rowid), each with its contra and its voucher's cells, and hands them
// over one by one.
//
// One statement reads them from the account's index in that order but for
// the last key, each line beside every line of its voucher that may be its
// contra (another account, the other side: the engine's own comparison),
// and beside its voucher row. The rows of one date, voucher and side are
// gathered, put in stored order, and each line takes the first of its
// contra candidates in stored order: the engine then sorts nothing and
// looks no contra up line by line. The texts (dates, types, names,
// narrations) are made once for each distinct stored value.
class StatementReader {
public:
    explicit StatementReader(const QStringList& trading) : m_trading(trading) {}

    // The values: the account, the first date, the last (included when
    // upToLast, else the first date after the stretch read), the types.
    template <class Each>
    void read(const QVariantList& values, qsizetype types, bool upToLast, const Each& each)
    {
        db::Cursor q(db::CompanyDatabase,
            QStringLiteral(
                "SELECT t.Date, t.VoucherID, t.DC, t.rowid, t.TranType, t.Amount, c.rowid, c.AccountName, "
                "v.LongNarration, v.TransactionType, v.VchNo, v.PurchaseBillNo, v.PurchaseBillDate "
                "FROM Tran t LEFT JOIN Voucher v ON v.VoucherID = t.VoucherID "
                "LEFT JOIN Tran c ON c.VoucherID = t.VoucherID AND c.AccountID <> t.AccountID AND c.DC <> t.DC "
                "WHERE t.AccountID = ? AND t.Date >= ? AND t.Date %2 ? AND t.TranType IN (%1) "
                "ORDER BY t.Date, t.VoucherID, t.DC")
                .arg(placeholders(types), upToLast ? QStringLiteral("<=") : QStringLiteral("<")),
            values);
        using Stored = db::Cursor::Stored;
        db::Cursor::Column row[kColumns];
        KeptValue date, voucher, side;
        StatementLine head; // the voucher's cells of the rows gathered
        bool billRead = false;
        const auto flush = [&] {
            // A line's rows by its candidates' stored order (none: one row).
            std::sort(m_gathered.begin(), m_gathered.end(), [](const Candidate& a, const Candidate& b) {
                return std::tie(a.line, a.contraRowid) < std::tie(b.line, b.contraRowid);
            });
            StatementLine line = head;
            for (size_t k = 0; k < m_gathered.size(); ++k) {
                const Candidate& c = m_gathered[k];
                if (k > 0 && m_gathered[k - 1].line == c.line)
                    continue;
                line.type = c.type;
                line.side = c.side;
                line.amount = c.amount;
                line.contra = c.contra;
                each(line);
            }
            m_gathered.clear();
        };
        while (q.next()) {
            q.readRow(row, kColumns);
            if (!m_gathered.empty() && !(date.equals(row[0]) && voucher.equals(row[1]) && side.equals(row[2]))) {
                flush();
            }
            if (m_gathered.empty()) {
                date.keep(row[0]);
                voucher.keep(row[1]);
                side.keep(row[2]);
                head.voucherId = row[1].stored == Stored::Integer ? row[1].integer : q.toLongLong(1);
                head.date = dateText(row[0], q);
                head.narration = text(m_narrations, row[8], q, 8);
                head.billReference.clear();
                billRead = false;
            }
            Candidate c;
            c.line = row[3].integer;
            c.type = &typeText(row[4], q);
            if (c.type->trading && !billRead) {
                head.billReference = billReference(q.toString(9), q.value(10), q.toString(11), q.value(12));
                billRead = true;
            }
            if (row[2].stored == Stored::Text && row[2].text.size() == 1)
                c.side = row[2].text.at(0) == 'D' ? 'D' : row[2].text.at(0) == 'C' ? 'C' : 0;
            c.amount = row[5].stored == Stored::Null ? Figure::null()
                : Figure(row[5].stored == Stored::Integer || row[5].stored == Stored::Real ? row[5].real
                                                                                           : q.toDouble(5))
                      .rounded(2);
            if (row[6].stored != Stored::Null) {
                c.contraRowid = row[6].integer;
                c.contra = text(m_names, row[7], q, 7);
            }
            m_gathered.push_back(std::move(c));
        }
        if (!m_gathered.empty())
            flush();
    }

private:
    static constexpr int kColumns = 13;
    // A row read: a line (by its rowid) beside one contra candidate.
    struct Candidate {
        qint64 line = 0;
        qint64 contraRowid = std::numeric_limits<qint64>::min(); // none: the line's one row
        const TypeText* type = nullptr;
        char side = 0;
        Figure amount;
        QString contra;
    };

    // The text of a column, made once for each stored text.
    static QString text(QHash<QByteArray, QString>& known, const db::Cursor::Column& c, const db::Cursor& q,
        int column)
    {
        if (c.stored != db::Cursor::Stored::Text)
            return q.toString(column);
        const auto it = known.constFind(QByteArray::fromRawData(c.text.data(), c.text.size()));
        if (it != known.constEnd())
            return it.value();
        return known.insert(c.text.toByteArray(), QString::fromUtf8(c.text)).value();
    }

    QString dateText(const db::Cursor::Column& c, const db::Cursor& q)
    {
        if (c.stored != db::Cursor::Stored::Text)
            return dates::text(figures::dateFromSql(q.value(0)));
        const auto it = m_dates.constFind(QByteArray::fromRawData(c.text.data(), c.text.size()));
        if (it != m_dates.constEnd())
            return it.value();
        return m_dates.insert(c.text.toByteArray(), dates::text(figures::dateFromSql(q.toString(0)))).value();
    }

    const TypeText& typeText(const db::Cursor::Column& c, const db::Cursor& q)
    {
        const QByteArray key = c.stored == db::Cursor::Stored::Text
            ? QByteArray::fromRawData(c.text.data(), c.text.size())
            : QByteArray(); // the type list is of texts: another kind is none of them
        const auto it = m_types.constFind(key);
        if (it != m_types.constEnd())
            return *it.value();
        m_typeTexts.push_back(std::make_unique<TypeText>());
        TypeText& type = *m_typeTexts.back();
        type.text = q.toString(4);
        type.trading = m_trading.contains(type.text);
        m_types.insert(key.isNull() ? QByteArray() : c.text.toByteArray(), &type);
        return type;
    }

    const QStringList& m_trading;
    std::vector<Candidate> m_gathered;
    QHash<QByteArray, QString> m_dates;
    QHash<QByteArray, QString> m_names;
    QHash<QByteArray, QString> m_narrations;
    std::vector<std::unique_ptr<TypeText>> m_typeTexts;
    QHash<QByteArray, const TypeText*> m_types;
};

} // namespace

const QStringList& AccountingVoucherTypes()
{
    static const QStringList types = {QStringLiteral("Payment"), QStringLiteral("Receipt"),
        QStringLiteral("Journal"), QStringLiteral("Contra"), QStringLiteral("Debit Note"),
        QStringLiteral("Credit Note"), QStringLiteral("Combined Payment"), QStringLiteral("Combined Receipt"),
        QStringLiteral("TDS Deduction"), QStringLiteral("TDS Submission")};
    return types;
}

const QStringList& TradingVoucherTypes()
{
    static const QStringList types = {QStringLiteral("Purchase"), QStringLiteral("Sale"),
        QStringLiteral("Purchase Return"), QStringLiteral("Sale Return")};
    return types;
}

QString StatementBalanceText(const Figure& balance)
{
    if (balance.isNull())
        return {};
    const double b = rounding::roundHalfEven(balance.value(), 2);
    if (amounts::SignOf(b) >= 0)
        return rounding::formatGrouped(b) + QStringLiteral(" Dr.");
    return rounding::formatGrouped(-b) + QStringLiteral(" Cr.");
}

Statement BuildStatementList(qint64 accountId, const QDate& from, const QDate& to, StatementProcedure procedure)
{
    if (procedure == StatementProcedure::Older)
        throw ProgramError(QStringLiteral("AccountStatement"),
            QStringLiteral("The older statement list is no longer built."));
    // Its rows are of one moment of the books, whatever other users save
    // meanwhile. A busy account's lines are read over lanes of that moment,
    // a stretch of the period each, where no read of the caller holds its
    // moment already.
    const int laneCount = workthreads::spreadThreads() > 1 && !db::holdsRead(db::CompanyDatabase)
            && CountLinesUpTo(accountId, from, to, kStatementLaneLines) >= kStatementLaneLines
        ? workthreads::spreadThreads()
        : 0;
    std::optional<db::ReadTransaction> moment;
    std::vector<std::unique_ptr<db::Lane>> lanes;
    if (laneCount > 0)
        db::openLanes(db::CompanyDatabase, laneCount, moment, lanes);
    else
        moment.emplace(db::CompanyDatabase);
    Statement s;

    const QString f = figures::sqlDate(from);
    const QString t = figures::sqlDate(to);
    // The totals and the running balance in whole paise.
    figures::PaiseTotal debit;
    figures::PaiseTotal credit;

    // The opening row.
    const Figure opening = GetAccountBalanceBefore(accountId, from).rounded(2);
    {
        QStringList row(StmtCellCount);
        row[StmtDate] = dates::text(from);
        row[StmtName] = QStringLiteral("Opening Balance");
        if (opening.isNegative()) {
            row[StmtCredit] = amountText(opening.abs());
            credit += opening.abs();
        } else {
            row[StmtDebit] = amountText(opening.abs());
            debit += opening.abs();
        }
        row[StmtBalance] = StatementBalanceText(figures::PaiseTotal::difference(debit, credit));
        s.rows.append(row);
    }

    const QStringList& accounting = AccountingVoucherTypes();
    const QStringList& trading = TradingVoucherTypes();

    // The items of the listed bills, in one query (beside the lines where
    // they are read over lanes).
    QHash<qint64, Items> items;
    const auto readItems = [&] {
        QVariantList values{accountId, f, t};
        for (const QString& type : trading)
            values << type;
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT i.VoucherID, i.ItemName, i.Qty, i.UnitName, i.Price, i.Subtotal FROM [Transaction] i "
                           "WHERE i.VoucherID IN (SELECT VoucherID FROM Tran WHERE AccountID = ? AND Date BETWEEN ? "
                           "AND ? AND TranType IN (%1)) ORDER BY i.VoucherID, i.rowid")
                .arg(placeholders(trading.size())),
            values);
        while (q.next()) {
            Items& it = items[q.value(0).toLongLong()];
            it.names += q.value(1).toString() + kReturn;
            it.details += QLatin1Char('(') + plain(q.value(2)) + QLatin1Char(' ') + q.value(3).toString()
                + QStringLiteral(" x ") + plain(q.value(4)) + QStringLiteral(" = ") + plain(q.value(5))
                + QLatin1Char(')') + kReturn;
        }
    };

    // The account's lines with their vouchers and contra candidates, read
    // over the account's index (see StatementReader): in one pass, or over
    // the lanes a stretch of dates at a time, the stretches joined in order
    // (a line's date puts it in one stretch, and the statement's order
    // begins with the date).
    // The readers hold the types their lines point to until the rows are made.
    const qsizetype types = accounting.size() + trading.size();
    std::vector<std::unique_ptr<StatementReader>> readers;
    const auto readLines = [&](StatementReader& reader, const QString& low, const QString& high, bool upToHigh,
                               std::vector<StatementLine>& into) {
        QVariantList values{accountId, low, high};
        for (const QString& type : accounting)
            values << type;
        for (const QString& type : trading)
            values << type;
        reader.read(values, types, upToHigh, [&](const StatementLine& line) { into.push_back(line); });
    };
    std::vector<StatementLine> lines;
    if (lanes.empty()) {
        readItems();
        readers.push_back(std::make_unique<StatementReader>(trading));
        readLines(*readers.front(), f, t, true, lines);
    } else {
        // This thread and every lane read, the last lane once it has read
        // the items.
        const qint64 workers = qint64(lanes.size()) + 1;
        const qint64 days = from.daysTo(to) + 1;
        const qint64 pieces = std::clamp<qint64>(days, 1, workers * 4);
        for (qint64 k = 0; k < pieces; ++k)
            readers.push_back(std::make_unique<StatementReader>(trading));
        const auto startOf = [&](qint64 k) { return figures::sqlDate(from.addDays(k * days / pieces)); };
        std::vector<std::vector<StatementLine>> read(static_cast<size_t>(pieces));
        db::acrossLanes(
            lanes, workers, pieces,
            [&](qint64 k) {
                const bool last = k == pieces - 1;
                readLines(*readers[size_t(k)], k == 0 ? f : startOf(k), last ? t : startOf(k + 1), last,
                    read[size_t(k)]);
            },
            readItems);
        size_t count = 0;
        for (const auto& piece : read)
            count += piece.size();
        lines.reserve(count);
        for (auto& piece : read)
            std::move(piece.begin(), piece.end(), std::back_inserter(lines));
    }
    // The running balance after each line; the rows are made after, on
    // several threads (a busy account has a hundred thousand).
    std::vector<Figure> balances;
    balances.reserve(lines.size());
    for (const StatementLine& line : lines) {
        if (line.side == 'D')
            debit += line.amount;
        else if (line.side == 'C')
            credit += line.amount;
        balances.push_back(figures::PaiseTotal::difference(debit, credit));
    }

    const qsizetype first = s.rows.size();
    s.rows.resize(first + qsizetype(lines.size()));
    QStringList* out = s.rows.data() + first;
    constexpr qsizetype kRowsAtOnce = 4096;
    const qsizetype chunks = (qsizetype(lines.size()) + kRowsAtOnce - 1) / kRowsAtOnce;
    workthreads::spread(chunks, workthreads::spreadThreads(), [&](qsizetype chunk) {
        const size_t end = std::min(lines.size(), size_t((chunk + 1) * kRowsAtOnce));
        for (size_t at = size_t(chunk * kRowsAtOnce); at < end; ++at) {
            const StatementLine& line = lines[at];
            QStringList row(StmtCellCount);
            row[StmtID] = QString::number(line.voucherId);
            row[StmtDate] = line.date;
            row[StmtType] = line.type->text;
            row[StmtName] = line.contra;
            if (line.type->trading) {
                row[StmtName] += line.billReference;
                const Items it = items.value(line.voucherId);
                row[StmtItem] = it.names;
                row[StmtQtyIn] = it.details;
            }
            if (line.side == 'D')
                row[StmtDebit] = amountText(line.amount);
            else if (line.side == 'C')
                row[StmtCredit] = amountText(line.amount);
            row[StmtBalance] = StatementBalanceText(balances[at]);
            row[StmtNarration] = line.narration;
            out[at] = std::move(row);
        }
    });

    s.totalDr = amountText(debit.amount());
    s.totalCr = amountText(credit.amount());
    s.balance = StatementBalanceText(figures::PaiseTotal::difference(debit, credit));
    return s;
}

QList<Column> StatementColumns()
{
    return {
        {QStringLiteral("ID"), 0, Qt::AlignLeft},
        {QStringLiteral("Date"), 1500, Qt::AlignLeft},
        {QStringLiteral("Type"), 2000, Qt::AlignLeft},
        {QStringLiteral("Name"), 5000, Qt::AlignLeft},
        {QStringLiteral("Item"), 0, Qt::AlignLeft},
        {QStringLiteral("Qty In"), 0, Qt::AlignRight},
        {QStringLiteral("Debit"), 2000, Qt::AlignRight},
        {QStringLiteral("Credit"), 2000, Qt::AlignRight},
        {QStringLiteral("Balance"), 2000, Qt::AlignRight},
        {QStringLiteral("Long Narration"), 3000, Qt::AlignLeft},
    };
}

printing::PrintJob AccountStatementPrint(const Statement& statement, const QString& accountName, const QDate& from,
    const QDate& to, bool itemDetails)
{
    // A busy account's statement runs to a hundred thousand rows: it goes
    // into a table of its own, its first page shown while the rest is written.
    printing::PrintJob job = printing::PrintJob::intoOwnTable(printing::kAccountStatementTable);
    job.setHeading(QStringLiteral("Account Statement of ") + accountName + QStringLiteral(" From "),
        dates::text(from) + QStringLiteral(" To ") + dates::text(to));
    job.setEveryRow(QStringLiteral("T10"), statement.totalDr);
    job.setEveryRow(QStringLiteral("T11"), statement.totalCr);
    job.setEveryRow(QStringLiteral("T12"), statement.balance);
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRowInFirstRow();
    // The charges of the listed bills, read before the rows are written: only
    // the vouchers with bill sundries have any, each read once.
    QHash<qint64, QString> charges;
    if (itemDetails) {
        QSet<qint64> withSundries;
        QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT DISTINCT VoucherID FROM BillSundryTransaction"));
        while (q.next())
            withSundries.insert(q.value(0).toLongLong());
        for (const QStringList& r : statement.rows) {
            const auto id = static_cast<qint64>(printing::cellNumber(r.value(StmtID)));
            if (id == 0 || !withSundries.contains(id) || charges.contains(id))
                continue; // the opening row has no voucher
            const Figure net = GetBillSundryNet(id);
            charges.insert(id, !net.isNull() && !amounts::IsZero(net.value())
                    ? QStringLiteral("Charges : ") + vouchers::PlainNumber(net.value())
                    : QString());
        }
    }
    using printing::position;
    const int n1 = position(QStringLiteral("N1"));
    const int t1 = position(QStringLiteral("T1"));
    const int t2 = position(QStringLiteral("T2"));
    const int t3 = position(QStringLiteral("T3"));
    const int t4 = position(QStringLiteral("T4"));
    const int t5 = position(QStringLiteral("T5"));
    const int t7 = position(QStringLiteral("T7"));
    const int t9 = position(QStringLiteral("T9"));
    const int m6 = position(QStringLiteral("M6"));
    const int m7 = position(QStringLiteral("M7"));
    QList<int> written{n1, t1, t2, t3, t4, t5, t7};
    if (itemDetails)
        written << m6 << m7 << t9;
    job.setRows(statement.rows.size(), written,
        printing::PrintJob::sameSource([rows = statement.rows, charges, itemDetails, n1, t1, t2, t3, t4, t5, t7, t9,
                                           m6, m7](qsizetype at, printing::RowStore& p) {
            const QStringList& r = rows.at(at);
            const double id = printing::cellNumber(r.value(StmtID));
            p.setNumber(n1, id);
            p.setText(t1, r.value(StmtDate));
            p.setText(t2, r.value(StmtType));
            p.setText(t3, r.value(StmtName));
            p.setText(t4, r.value(StmtDebit));
            p.setText(t5, r.value(StmtCredit));
            p.setText(t7, r.value(StmtBalance));
            if (!itemDetails)
                return;
            if (!r.value(StmtItem).isEmpty()) {
                p.setText(m6, r.value(StmtItem));
                p.setText(m7, r.value(StmtQtyIn));
            }
            const QString charge = charges.value(static_cast<qint64>(id));
            if (!charge.isEmpty())
                p.setText(t9, charge);
        }));
    return job;
}

} // namespace accountreports
