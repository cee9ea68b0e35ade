#include "reports/accounts/DailyCashBook.h"

#include "data/FigureSupport.h"
#include "data/Lists.h"
#include "platform/DateText.h"
#include "platform/Database.h"
#include "reports/accounts/CashBook.h"
#include "reports/accounts/CashBookPage.h"
#include "vouchers/NumberText.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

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

struct Items {
    QString names;
    QString details;
};

struct Line {
    QString name;
    QString type;
    Figure amount;
    bool cash = false;
    qint64 voucherId = 0;
    QString bill;
};

struct Page {
    QList<Line> receipts;
    QList<Line> payments;
};

QString billText(const QString& type, bool receiptSide, bool voucherFound, const QVariant& vchNo,
    const QString& billNo, const QVariant& billDate)
{
    if (!voucherFound)
        return {};
    if (receiptSide && type == QLatin1String("Purchase")) {
        if (!billNo.isEmpty()) {
            const QDate d = figures::dateFromSql(billDate);
            return QStringLiteral(" [Bill No.: ") + billNo + QStringLiteral(" Dt. ")
                + (d.isValid() ? dates::text(d) : billDate.toString()) + QLatin1Char(']');
        }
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

void addAmount(QStringList& row, int cashCell, int amountCell, const Line& l, Figure& cashTotal, Figure& amountTotal)
{
    const Figure amount = l.amount.rounded(2);
    row[l.cash ? cashCell : amountCell] = PlainAmount(amount);
    (l.cash ? cashTotal : amountTotal) += amount;
}

void totalsRow(QStringList& row, const QString& label, const Figure& rc, const Figure& ra, const Figure& pc,
    const Figure& pa)
{
    row[DcRType] = label;
    row[DcPType] = label;
    row[DcRCash] = PlainAmount(rc);
    row[DcRAmount] = PlainAmount(ra);
    row[DcPCash] = PlainAmount(pc);
    row[DcPAmount] = PlainAmount(pa);
}

void ruleRow(QStringList& row)
{
    const QString rule(12, QLatin1Char('-'));
    row[DcRCash] = rule;
    row[DcRAmount] = rule;
    row[DcPCash] = rule;
    row[DcPAmount] = rule;
}

} // namespace

Rows BuildDailyCashBook(const QDate& from, const QDate& to)
{
    Rows rows;
    if (to < from)
        return rows;
    const QString f = figures::sqlDate(from);
    const QString t = figures::sqlDate(to);
    const AccountDays cash = ReadAccountDays(kCashAccount, from, to);

    // The items of the bills of the period.
    QHash<qint64, Items> items;
    {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT i.VoucherID, i.ItemName, i.Qty, i.UnitName, i.Price, i.Subtotal "
                           "FROM [Transaction] i WHERE i.VoucherID IN (SELECT VoucherID FROM Tran "
                           "WHERE TranType IN ('Purchase', 'Sale Return', 'Sale', 'Purchase Return') "
                           "AND Date BETWEEN ? AND ?) ORDER BY i.VoucherID, i.rowid"),
            {f, t});
        while (q.next()) {
            Items& it = items[q.value(0).toLongLong()];
            it.names += q.value(1).toString() + kReturn;
            it.details += QLatin1Char('(') + plain(q.value(2)) + QLatin1Char(' ') + q.value(3).toString()
                + QStringLiteral(" x ") + plain(q.value(4)) + QStringLiteral(" = ") + plain(q.value(5))
                + QLatin1Char(')') + kReturn;
        }
    }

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
    // here rather than by a look into its voucher for each line. A period
    // that holds a good part of the books reads the whole table in its own
    // order, which is faster than through the date index, and puts the days
    // in order afterwards; a shorter one reads its days from the index.
    const bool wholeTable = [&] {
        QSqlQuery span = db::exec(db::CompanyDatabase, QStringLiteral("SELECT MIN(Date), MAX(Date) FROM Tran"));
        if (!span.next())
            return false;
        const QDate first = figures::dateFromSql(span.value(0));
        const QDate last = figures::dateFromSql(span.value(1));
        if (!first.isValid() || !last.isValid())
            return false;
        const qint64 covered = std::min(to, last).toJulianDay() - std::max(from, first).toJulianDay() + 1;
        return covered * 4 >= first.daysTo(last) + 1;
    }();
    db::Cursor q(db::CompanyDatabase,
        wholeTable ? QStringLiteral("SELECT Date, DC, AccountID, AccountName, TranType, VoucherID, Amount FROM Tran "
                                    "WHERE +Date BETWEEN ? AND ?")
                   : QStringLiteral("SELECT Date, DC, AccountID, AccountName, TranType, VoucherID, Amount FROM Tran "
                                    "WHERE Date BETWEEN ? AND ? ORDER BY Date, rowid"),
        {f, t});
    QList<QString> order;
    QHash<QString, Page> pages;
    QSet<qint64> cashDebits;  // vouchers with a cash line on the debit side
    QSet<qint64> cashCredits; // and on the credit side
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
    Page* page = nullptr; // the page of lastDate (valid until another page is added)
    QByteArray lastDate;
    while (q.next()) {
        const QByteArrayView dateBytes = q.utf8(0);
        if (!page || lastDate != dateBytes) {
            lastDate = dateBytes.toByteArray();
            const QString date = q.toString(0);
            auto it = pages.find(date);
            if (it == pages.end()) {
                it = pages.insert(date, {});
                order.append(date);
            }
            page = &*it;
        }
        if (q.isNull(2))
            continue;
        const QByteArrayView dc = q.isText(1) ? q.utf8(1) : QByteArrayView();
        const bool receipt = dc == "C";
        if (!receipt && dc != "D")
            continue;
        if (q.toLongLong(2) == kCashAccount) {
            (receipt ? cashCredits : cashDebits).insert(q.toLongLong(5));
            continue;
        }
        Line l;
        l.name = shared(3);
        l.type = shared(4);
        l.voucherId = q.toLongLong(5);
        l.amount = q.isNull(6) ? Figure::null() : Figure(q.toDouble(6));
        if (l.type == QLatin1String("Purchase") || l.type == QLatin1String("Sale")) {
            const auto bill = bills.constFind(l.voucherId);
            if (bill != bills.constEnd())
                l.bill = billText(l.type, receipt, true, bill->vchNo, bill->billNo, bill->billDate);
        }
        (receipt ? page->receipts : page->payments).append(std::move(l));
    }
    if (wholeTable)
        std::sort(order.begin(), order.end(),
            [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    // A receipt (credit) line is a cash one when its voucher debits cash, a
    // payment line when its voucher credits cash.
    for (Page& p : pages) {
        for (Line& l : p.receipts)
            l.cash = cashDebits.contains(l.voucherId);
        for (Line& l : p.payments)
            l.cash = cashCredits.contains(l.voucherId);
    }

    // Each side in VoucherID order, then stored order (read in date and stored
    // order, which the date index gives without a sort of the whole period).
    const auto byVoucher = [](const Line& a, const Line& b) { return a.voucherId < b.voucherId; };
    for (Page& page : pages) {
        std::stable_sort(page.receipts.begin(), page.receipts.end(), byVoucher);
        std::stable_sort(page.payments.begin(), page.payments.end(), byVoucher);
    }

    // Every page holds its longer side and a dozen rows of its own.
    qsizetype expected = 0;
    for (const Page& p : std::as_const(pages))
        expected += std::max(p.receipts.size(), p.payments.size()) + 12;
    rows.reserve(expected);
    CashBookPage sheet(rows, DcCellCount);
    Figure balance = cash.opening;
    QHash<QString, QString> codes;
    const auto code = [&codes](const QString& type) {
        auto it = codes.find(type);
        if (it == codes.end())
            it = codes.insert(type, GetVoucherTypeCode(type));
        return *it;
    };
    for (const QString& date : order) {
        const Page& page = pages[date];
        const Figure opening = balance;
        const auto day = cash.days.constFind(date);
        if (day != cash.days.cend())
            balance = day->closing;
        const Figure closing = balance;
        Figure rc, ra, pc, pa;

        const QString dateText = PageDateText(figures::dateFromSql(date));
        QStringList& dateRow = sheet.add();
        dateRow[DcRName] = dateText;
        dateRow[DcPName] = dateText;
        sheet.add();

        QStringList& open = sheet.add();
        const Figure openAmount = opening.abs().rounded(2);
        if (opening.isNegative()) {
            open[DcPName] = QStringLiteral("Opening Balance");
            open[DcPCash] = PlainAmount(openAmount);
            pc += openAmount;
        } else {
            open[DcRName] = QStringLiteral("Opening Balance");
            open[DcRCash] = PlainAmount(openAmount);
            rc += openAmount;
        }
        sheet.setCreditRow(sheet.size());

        for (const Line& l : page.receipts) {
            QStringList& row = sheet.add();
            row[DcRName] = l.name;
            row[DcRType] = code(l.type);
            addAmount(row, DcRCash, DcRAmount, l, rc, ra);
            if (itemsOnReceiptSide(l.type)) {
                const Items it = items.value(l.voucherId);
                row[DcRItems] = it.names;
                row[DcRDetails] = it.details;
            }
            row[DcRBill] = l.bill;
        }
        for (const Line& l : page.payments) {
            QStringList& row = sheet.nextCreditRow();
            row[DcPName] = l.name;
            row[DcPType] = code(l.type);
            addAmount(row, DcPCash, DcPAmount, l, pc, pa);
            if (itemsOnPaymentSide(l.type)) {
                const Items it = items.value(l.voucherId);
                row[DcPItems] = it.names;
                row[DcPDetails] = it.details;
            }
            row[DcPBill] = l.bill;
        }

        sheet.add();
        ruleRow(sheet.add());
        totalsRow(sheet.add(), QStringLiteral("Total:"), rc, ra, pc, pa);
        QStringList& close = sheet.add();
        const Figure closeAmount = closing.abs().rounded(2);
        if (closing.isNegative()) {
            close[DcRName] = QStringLiteral("Closing Balance");
            close[DcRCash] = PlainAmount(closeAmount);
            rc += closeAmount;
        } else {
            close[DcPName] = QStringLiteral("Closing Balance");
            close[DcPCash] = PlainAmount(closeAmount);
            pc += closeAmount;
        }
        ruleRow(sheet.add());
        totalsRow(sheet.add(), QStringLiteral("Grand Total"), rc, ra, pc, pa);
        QStringList& doubleRule = sheet.add();
        for (int c : {DcRName, DcPName})
            doubleRule[c] = QString(18, QLatin1Char('='));
        for (int c : {DcRType, DcRCash, DcRAmount, DcPType, DcPCash, DcPAmount})
            doubleRule[c] = QString(9, QLatin1Char('='));
        sheet.add();
    }
    CashBookPage::markSeparator(rows, DcBar);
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

printing::PrintJob DailyCashBookPrint(const Rows& rows, const QDate& from, const QDate& to, bool billNo,
    bool itemDetails)
{
    printing::PrintJob job;
    job.setEveryRow(QStringLiteral("T16"),
        QStringLiteral("DAY BOOK FROM ") + dates::text(from) + QStringLiteral(" TO ") + dates::text(to));
    job.setCompanyBlock(printing::readCompanyBlock());
    static const char* const visible[] = {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9"};
    for (const QStringList& r : rows) {
        printing::Row& p = job.addRow();
        for (int c = DcRName; c <= DcPAmount; ++c)
            p.set(QLatin1String(visible[c - DcRName]), r[c]);
        if (billNo) {
            if (!r[DcPBill].isEmpty())
                p.set(QStringLiteral("T12"), r[DcPBill]);
            if (!r[DcRBill].isEmpty())
                p.set(QStringLiteral("T15"), r[DcRBill]);
        }
        if (itemDetails) {
            if (!r[DcRItems].isEmpty()) {
                p.set(QStringLiteral("M2"), r[DcRItems]);
                p.set(QStringLiteral("M3"), r[DcRDetails]);
            }
            if (!r[DcPItems].isEmpty()) {
                p.set(QStringLiteral("M6"), r[DcPItems]);
                p.set(QStringLiteral("M7"), r[DcPDetails]);
            }
        }
    }
    return job;
}

} // namespace accountreports
