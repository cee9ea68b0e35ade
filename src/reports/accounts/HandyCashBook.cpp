/*
 * Lays out one account's book as a block of rows per day and turns the finished rows into a print
 * job. BuildHandyCashBook gathers the day totals under their stored date text, then walks the days
 * with a running balance and gives addDay the balance before and after each one. addDay writes the
 * block through CashBookPage into the rows that are returned. The days must be taken in date
 * order, because each opening is the closing before it. HandyCashBookPrint copies the finished
 * rows cell by cell.
 */
#include "reports/accounts/HandyCashBook.h"

#include "data/Balances.h"
#include "data/FigureSupport.h"
#include "data/PaiseTotal.h"
#include "platform/Amounts.h"
#include "platform/DateText.h"
#include "platform/Database.h"
#include "reports/accounts/CashBookPage.h"

#include <QHash>
#include <QSqlQuery>

namespace accountreports {

namespace {

struct TypeTotal {
    QString type;
    Figure amount; // Null when every line of the type has a Null amount
};
struct Day {
    QList<TypeTotal> debits;
    QList<TypeTotal> credits;
    qint64 net = 0; // debits less credits in whole paise, Null amounts counting 0
};

const QString kOpening = QStringLiteral("Opening Balance");
const QString kClosing = QStringLiteral("Closing Balance");

// Both sides come to the same total because each balance goes on the side that evens them out.
// Opening 100.00 Dr., debits 50.00 and credits 30.00 close at 120.00 Dr.: the debit side is 100 +
// 50, the credit side 30 + 120, both 150.00. Opening at 100.00 Cr. instead, the day closes at
// 80.00 Cr. and both sides total 130.00.
void addDay(CashBookPage& page, const QDate& date, const Day& day, const Figure& opening, const Figure& closing)
{
    // The sides added in whole paise.
    figures::PaiseTotal debit;
    figures::PaiseTotal credit;
    const QString dateText = PageDateText(date);
    QStringList& dateRow = page.add();
    dateRow[HcReceipts] = dateText;
    dateRow[HcPayments] = dateText;
    page.add();

    // Taken before the row is added, so it is the index of the opening row.
    const int openingRow = page.size();
    QStringList& open = page.add();
    // The side shows the sign, so only the magnitude is written and added.
    const Figure openAmount = opening.abs().rounded(2);
    if (opening.isNegative()) {
        open[HcPayments] = kOpening;
        open[HcBalance] = ShownAmount(openAmount);
        credit += openAmount;
    } else {
        open[HcReceipts] = kOpening;
        open[HcAmount] = ShownAmount(openAmount);
        debit += openAmount;
    }

    for (const TypeTotal& t : day.debits) {
        QStringList& row = page.add();
        row[HcReceipts] = t.type;
        row[HcAmount] = ShownAmount(t.amount);
        debit += t.amount.rounded(2);
    }

    // A credit opening already fills the Payments cells of its row, so the credit lines start one
    // row lower; otherwise the first of them shares the opening's row.
    page.setCreditRow(opening.isNegative() ? openingRow + 1 : openingRow);
    for (const TypeTotal& t : day.credits) {
        QStringList& row = page.nextCreditRow();
        row[HcPayments] = t.type;
        row[HcBalance] = ShownAmount(t.amount);
        credit += t.amount.rounded(2);
    }

    const Figure closeAmount = closing.abs().rounded(2);
    if (closing.isNegative()) {
        QStringList& row = page.add();
        row[HcReceipts] = kClosing;
        row[HcAmount] = ShownAmount(closeAmount);
        debit += closeAmount;
    } else {
        QStringList& row = page.nextCreditRow();
        row[HcPayments] = kClosing;
        row[HcBalance] = ShownAmount(closeAmount);
        credit += closeAmount;
    }

    page.add();
    QStringList& rule = page.add();
    rule[HcAmount] = QStringLiteral("------------------");
    rule[HcBalance] = QStringLiteral("------------------");
    QStringList& totals = page.add();
    totals[HcReceipts] = QStringLiteral("Total Dr. Side");
    totals[HcAmount] = ShownAmount(debit.amount());
    totals[HcPayments] = QStringLiteral("Total Cr. Side");
    totals[HcBalance] = ShownAmount(credit.amount());
    QStringList& doubleRule = page.add();
    doubleRule[HcReceipts] = QString(36, QLatin1Char('='));
    doubleRule[HcPayments] = QString(36, QLatin1Char('='));
    doubleRule[HcAmount] = QString(12, QLatin1Char('='));
    doubleRule[HcBalance] = QString(12, QLatin1Char('='));
    page.add();
}

} // namespace

Rows BuildHandyCashBook(qint64 accountId, const QDate& from, const QDate& to, bool allDays)
{
    Rows rows;
    if (to < from)
        return rows;
    const Figure opening = GetAccountBalanceBefore(accountId, from);
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT Date, DC, TranType, paise_total(Amount) FROM Tran "
                       "WHERE AccountID = ? AND Date BETWEEN ? AND ? GROUP BY Date, DC, TranType "
                       "ORDER BY Date, DC, TranType"),
        {accountId, figures::sqlDate(from), figures::sqlDate(to)});
    QHash<QString, Day> days;
    // The hash keeps no order, so the dates are also listed here as the query delivers them.
    QList<QString> order;
    while (q.next()) {
        const QString date = q.value(0).toString();
        auto it = days.find(date);
        if (it == days.end()) {
            it = days.insert(date, Day());
            order.append(date);
        }
        const QString dc = q.value(1).toString();
        const TypeTotal total{q.value(2).toString(), Figure::fromVariant(q.value(3))};
        // A line with any other DC enters neither side nor the net, but its date is already listed
        // and still gets a block.
        if (dc == QLatin1String("D")) {
            it->debits.append(total);
            it->net += amounts::Paise(q.value(3).toDouble());
        } else if (dc == QLatin1String("C")) {
            it->credits.append(total);
            it->net -= amounts::Paise(q.value(3).toDouble());
        }
    }
    q.finish();

    CashBookPage page(rows, HcCellCount);
    // The days' movements added in whole paise; each balance is the opening
    // and that sum.
    qint64 moved = 0;
    Figure running = opening;
    if (allDays) {
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            // A date without lines yields an empty Day, so its block holds just the opening and an
            // equal closing. The key must be the very text stored in Tran.
            const Day day = days.value(figures::sqlDate(d));
            const Figure before = running;
            // With an opening of 100.00 and nets of 5000 and -2000 paise, the balances are 150.00
            // and 130.00.
            moved += day.net;
            running = opening + Figure(double(moved) / 100.0);
            addDay(page, d, day, before, running);
        }
    } else {
        for (const QString& date : order) {
            const Day& day = days[date];
            const Figure before = running;
            moved += day.net;
            running = opening + Figure(double(moved) / 100.0);
            addDay(page, figures::dateFromSql(date), day, before, running);
        }
    }
    CashBookPage::markSeparator(rows, HcBar);
    return rows;
}

// The columns stand in the order of HandyCell, so a cell's index is also its column. The first has
// width 0, and addDay writes nothing into it.
QList<Column> HandyCashBookColumns()
{
    return {
        {QStringLiteral("VoucherID"), 0, Qt::AlignLeft},
        {QStringLiteral("Receipts"), 5000, Qt::AlignLeft},
        {QStringLiteral("Amount"), 2000, Qt::AlignRight},
        {QString(), 400, Qt::AlignHCenter},
        {QStringLiteral("Payments"), 5000, Qt::AlignLeft},
        {QStringLiteral("Balance"), 2000, Qt::AlignRight},
    };
}

printing::PrintJob HandyCashBookPrint(const Rows& rows, const QDate& from, const QDate& to)
{
    printing::PrintJob job;
    job.setEveryRow(QStringLiteral("T16"),
        QStringLiteral("CASH BOOK FROM ") + dates::text(from) + QStringLiteral(" TO ") + dates::text(to));
    job.setCompanyBlock(printing::readCompanyBlock());
    for (const QStringList& r : rows) {
        printing::Row& p = job.addRow();
        p.set(QStringLiteral("T1"), r[HcReceipts]);
        p.set(QStringLiteral("T2"), r[HcAmount]);
        p.set(QStringLiteral("T3"), r[HcBar]);
        p.set(QStringLiteral("T4"), r[HcPayments]);
        p.set(QStringLiteral("T5"), r[HcBalance]);
    }
    return job;
}

} // namespace accountreports
