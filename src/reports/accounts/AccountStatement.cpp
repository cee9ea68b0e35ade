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

    template <class Each>
    void read(const QVariantList& values, qsizetype types, const Each& each)
    {
        db::Cursor q(db::CompanyDatabase,
            QStringLiteral(
                "SELECT t.Date, t.VoucherID, t.DC, t.rowid, t.TranType, t.Amount, c.rowid, c.AccountName, "
                "v.LongNarration, v.TransactionType, v.VchNo, v.PurchaseBillNo, v.PurchaseBillDate "
                "FROM Tran t LEFT JOIN Voucher v ON v.VoucherID = t.VoucherID "
                "LEFT JOIN Tran c ON c.VoucherID = t.VoucherID AND c.AccountID <> t.AccountID AND c.DC <> t.DC "
                "WHERE t.AccountID = ? AND t.Date BETWEEN ? AND ? AND t.TranType IN (%1) "
                "ORDER BY t.Date, t.VoucherID, t.DC")
                .arg(placeholders(types)),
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
    // Its rows are of one moment of the books, whatever other users save meanwhile.
    db::ReadTransaction snapshot(db::CompanyDatabase);
    Statement s;
    if (procedure == StatementProcedure::Older)
        throw ProgramError(QStringLiteral("AccountStatement"),
            QStringLiteral("The older statement list is no longer built."));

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

    // The items of the listed bills, in one query.
    QHash<qint64, Items> items;
    {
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
    }

    // The account's lines with their vouchers and contra candidates, read
    // in one pass over the account's index (see readLines).
    QVariantList values{accountId, f, t};
    for (const QString& type : accounting)
        values << type;
    for (const QString& type : trading)
        values << type;
    // The lines read, with the running balance after each; their rows are
    // made after, on several threads (a busy account has a hundred thousand).
    std::vector<StatementLine> lines;
    std::vector<Figure> balances;
    StatementReader reader(trading);
    reader.read(values, accounting.size() + trading.size(), [&](const StatementLine& line) {
        if (line.side == 'D')
            debit += line.amount;
        else if (line.side == 'C')
            credit += line.amount;
        lines.push_back(line);
        balances.push_back(figures::PaiseTotal::difference(debit, credit));
    });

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
    printing::PrintJob job;
    job.setHeading(QStringLiteral("Account Statement of ") + accountName + QStringLiteral(" From "),
        dates::text(from) + QStringLiteral(" To ") + dates::text(to));
    job.setEveryRow(QStringLiteral("T10"), statement.totalDr);
    job.setEveryRow(QStringLiteral("T11"), statement.totalCr);
    job.setEveryRow(QStringLiteral("T12"), statement.balance);
    job.setCompanyBlock(printing::readCompanyBlock());
    // The vouchers with bill sundries, read once: the others have no charges
    // to print, and a statement of a busy account has a hundred thousand.
    QSet<qint64> withSundries;
    if (itemDetails) {
        QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT DISTINCT VoucherID FROM BillSundryTransaction"));
        while (q.next())
            withSundries.insert(q.value(0).toLongLong());
    }
    for (const QStringList& r : statement.rows) {
        printing::Row& p = job.addRow();
        const double id = printing::cellNumber(r.value(StmtID));
        p.set(QStringLiteral("N1"), id);
        p.set(QStringLiteral("T1"), r.value(StmtDate));
        p.set(QStringLiteral("T2"), r.value(StmtType));
        p.set(QStringLiteral("T3"), r.value(StmtName));
        p.set(QStringLiteral("T4"), r.value(StmtDebit));
        p.set(QStringLiteral("T5"), r.value(StmtCredit));
        p.set(QStringLiteral("T7"), r.value(StmtBalance));
        if (!itemDetails)
            continue;
        if (!r.value(StmtItem).isEmpty()) {
            p.set(QStringLiteral("M6"), r.value(StmtItem));
            p.set(QStringLiteral("M7"), r.value(StmtQtyIn));
        }
        if (id == 0 || !withSundries.contains(static_cast<qint64>(id)))
            continue; // the opening row has no voucher
        const Figure net = GetBillSundryNet(static_cast<qint64>(id));
        if (!net.isNull() && !amounts::IsZero(net.value()))
            p.set(QStringLiteral("T9"), QStringLiteral("Charges : ") + vouchers::PlainNumber(net.value()));
    }
    return job;
}

} // namespace accountreports
