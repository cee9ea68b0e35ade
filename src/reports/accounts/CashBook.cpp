#include "reports/accounts/CashBook.h"

#include "data/Balances.h"
#include "data/FigureSupport.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"
#include "reports/accounts/CashBookPage.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace accountreports {

namespace {

const QStringList& splitTypes()
{
    static const QStringList types = {QStringLiteral("Combined Payment"), QStringLiteral("Combined Receipt"),
        QStringLiteral("Payment"), QStringLiteral("Receipt"), QStringLiteral("Journal"), QStringLiteral("Contra")};
    return types;
}

// A line of the account with the lines of another account on the other side
// of its voucher.
struct Other {
    qint64 rowId = 0;
    QString name;
    Figure amount;
    QString narration;
};
struct Line {
    qint64 rowId = 0;
    qint64 voucherId = 0;
    QString date; // as stored
    QString type;
    QString dc;
    Figure amount;
    QString longNarration;
    QList<Other> others;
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

bool addsUp(const Line& line)
{
    if (line.others.isEmpty() || line.amount.isNull())
        return false;
    qint64 sum = 0;
    for (const Other& o : line.others) {
        if (o.amount.isNull())
            return false;
        sum += amounts::Paise(rounding::roundHalfEven(o.amount.value(), 2));
    }
    return sum == amounts::Paise(rounding::roundHalfEven(line.amount.value(), 2));
}

} // namespace

AccountDays ReadAccountDays(qint64 accountId, const QDate& from, const QDate& to)
{
    AccountDays result;
    result.opening = GetAccountBalanceBefore(accountId, from);
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT Date, TOTAL(CASE WHEN DC = 'D' THEN Amount END) - TOTAL(CASE WHEN DC = 'C' THEN "
                       "Amount END) FROM Tran WHERE AccountID = ? AND Date BETWEEN ? AND ? GROUP BY Date "
                       "ORDER BY Date"),
        {accountId, figures::sqlDate(from), figures::sqlDate(to)});
    Figure running = result.opening;
    while (q.next()) {
        const QString day = q.value(0).toString();
        DayBalance b;
        b.opening = running;
        running += Figure(q.value(1).toDouble());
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
    Figure receipts;
    Figure payments;
    QString side;
    if (opening.isNull()) {
        payments = Figure::null();
    } else {
        const double shown = rounding::roundHalfAway(opening.abs().value(), 2);
        book.opBal = rounding::formatGrouped(shown);
        if (!amounts::IsZero(shown)) {
            if (book.dc == QLatin1String("Dr.")) {
                receipts = shown;
                side = QStringLiteral(" Dr.");
            } else {
                payments = shown;
                side = QStringLiteral(" Cr.");
            }
        }
    }

    // The account's lines with the other-side lines of other accounts, in
    // date, voucher and side order, which the account's date index gives
    // without a sort; within that order the lines and their other-side lines
    // are put in stored order here (the engine would sort the rows of every
    // line apart, which costs more than the whole read).
    db::Cursor q(db::CompanyDatabase,
        QStringLiteral("SELECT t.rowid, t.VoucherID, t.Date, t.TranType, t.DC, t.Amount, v.LongNarration, "
                       "x.rowid, x.AccountName, x.Amount, x.ShortNarration "
                       "FROM Tran t LEFT JOIN Tran x ON x.VoucherID = t.VoucherID AND x.AccountID <> t.AccountID "
                       "AND x.DC <> t.DC "
                       "LEFT JOIN Voucher v ON v.VoucherID = t.VoucherID "
                       "WHERE t.AccountID = ? AND t.Date BETWEEN ? AND ? "
                       "ORDER BY t.Date, t.VoucherID, t.DC"),
        {accountId, figures::sqlDate(from), figures::sqlDate(to)});
    // The texts that repeat (dates, types, sides, names) are made once.
    QHash<QByteArray, QString> texts;
    const auto shared = [&texts, &q](int column) -> QString {
        if (!q.isText(column))
            return q.toString(column);
        const QByteArrayView b = q.utf8(column);
        const auto it = texts.constFind(QByteArray::fromRawData(b.data(), b.size()));
        if (it != texts.constEnd())
            return it.value();
        const QString text = q.toString(column);
        texts.insert(QByteArray(b.data(), b.size()), text);
        return text;
    };
    const auto figure = [&q](int column) { return q.isNull(column) ? Figure::null() : Figure(q.toDouble(column)); };
    QList<Line> lines;
    qsizetype runStart = 0; // the first line of the current date, voucher and side
    while (q.next()) {
        const qint64 rowId = q.toLongLong(0);
        const qint64 voucherId = q.toLongLong(1);
        const QString date = shared(2);
        const QString dc = shared(4);
        if (!lines.isEmpty()) {
            const Line& last = lines.constLast();
            if (last.voucherId != voucherId || last.date != date || last.dc != dc)
                runStart = lines.size();
        }
        // The line's rows mostly come together; a line is found in its run.
        qsizetype at = lines.size() - 1;
        while (at >= runStart && lines.at(at).rowId != rowId)
            --at;
        if (at < runStart) {
            Line l;
            l.rowId = rowId;
            l.voucherId = voucherId;
            l.date = date;
            l.type = shared(3);
            l.dc = dc;
            l.amount = figure(5);
            l.longNarration = q.toString(6);
            lines.append(std::move(l));
            at = lines.size() - 1;
        }
        if (!q.isNull(7))
            lines[at].others.append({q.toLongLong(7), shared(8), figure(9), shared(10)});
    }
    // Stored order within each date, voucher and side, and of each line's
    // other-side lines.
    const auto byRowId = [](const auto& a, const auto& b) { return a.rowId < b.rowId; };
    for (qsizetype first = 0; first < lines.size();) {
        qsizetype end = first + 1;
        while (end < lines.size() && lines.at(end).voucherId == lines.at(first).voucherId
            && lines.at(end).date == lines.at(first).date && lines.at(end).dc == lines.at(first).dc)
            ++end;
        if (end - first > 1 && !std::is_sorted(lines.cbegin() + first, lines.cbegin() + end, byRowId))
            std::stable_sort(lines.begin() + first, lines.begin() + end, byRowId);
        first = end;
    }
    for (Line& l : lines)
        if (l.others.size() > 1 && !std::is_sorted(l.others.cbegin(), l.others.cend(), byRowId))
            std::stable_sort(l.others.begin(), l.others.end(), byRowId);

    // The texts of a day (its date and its balance cells) are made once per day.
    struct DayTexts {
        QString date;
        QString openDr, openCr, open, closeDr, closeCr;
    };
    QHash<QString, DayTexts> dayTexts;
    const auto textsOf = [&](const QString& storedDate) -> const DayTexts& {
        auto it = dayTexts.find(storedDate);
        if (it != dayTexts.end())
            return *it;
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
        return *dayTexts.insert(storedDate, t);
    };

    const QStringList& split = splitTypes();
    qint64 lastSplitVoucher = -1;
    book.rows.reserve(lines.size() * 2);
    for (const Line& l : lines) {
        const DayTexts& day = textsOf(l.date);
        const bool splitType = split.contains(l.type);
        const bool splitRows = splitType && addsUp(l);

        QList<Other> parts;
        if (splitRows)
            parts = l.others;
        else
            parts.append({l.rowId, l.others.isEmpty() ? QString() : l.others.first().name, l.amount,
                splitType ? (l.others.isEmpty() ? QString() : l.others.first().narration) : l.longNarration});

        const QString key = QString::number(l.voucherId);
        for (const Other& part : parts) {
            QStringList row(CbCellCount);
            row[CbKey] = key;
            if (!splitType || l.voucherId != lastSplitVoucher) {
                row[CbDate] = day.date;
                row[CbType] = l.type;
            }
            row[CbName] = part.name;
            const Figure amount = part.amount.rounded(2);
            if (l.dc == QLatin1String("D")) {
                row[CbReceipt] = ShownAmount(amount);
                receipts += amount;
            } else if (l.dc == QLatin1String("C")) {
                row[CbPayment] = ShownAmount(amount);
                payments += amount;
            }
            row[CbBalance] = balanceText(receipts - payments, side);
            row[CbNarration] = part.narration;
            row[CbDayOpenDr] = day.openDr;
            row[CbDayOpenCr] = day.openCr;
            row[CbDayOpen] = day.open;
            row[CbDayCloseDr] = day.closeDr;
            row[CbDayCloseCr] = day.closeCr;
            if (splitType)
                lastSplitVoucher = l.voucherId;
            book.rows.append(std::move(row));
        }
    }

    book.totalReceipt = ShownAmount(receipts);
    book.totalPayment = ShownAmount(payments);
    book.balance = balanceText(receipts - payments, side);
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
        [=](qsizetype at, printing::RowStore& p) {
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
        });
    return job;
}

} // namespace accountreports
