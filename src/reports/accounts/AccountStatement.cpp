#include "reports/accounts/AccountStatement.h"

#include "data/Balances.h"
#include "data/FigureSupport.h"
#include "data/Stock.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"
#include "platform/ReadTransaction.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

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
    Figure debit;
    Figure credit;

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
        row[StmtBalance] = StatementBalanceText(debit - credit);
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

    QVariantList values{accountId, f, t};
    for (const QString& type : accounting)
        values << type;
    for (const QString& type : trading)
        values << type;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral(
            "SELECT t.VoucherID, t.Date, t.TranType, t.DC, t.Amount, "
            "(SELECT c.AccountName FROM Tran c WHERE c.VoucherID = t.VoucherID AND c.AccountID <> t.AccountID "
            "AND c.DC <> t.DC ORDER BY c.rowid LIMIT 1), "
            "v.LongNarration, v.TransactionType, v.VchNo, v.PurchaseBillNo, v.PurchaseBillDate "
            "FROM Tran t LEFT JOIN Voucher v ON v.VoucherID = t.VoucherID "
            "WHERE t.AccountID = ? AND t.Date BETWEEN ? AND ? AND t.TranType IN (%1) "
            "ORDER BY t.Date, t.VoucherID, t.DC, t.rowid")
            .arg(placeholders(accounting.size() + trading.size())),
        values);
    while (q.next()) {
        const qint64 voucherId = q.value(0).toLongLong();
        const QString type = q.value(2).toString();
        const QString dc = q.value(3).toString();
        QStringList row(StmtCellCount);
        row[StmtID] = QString::number(voucherId);
        row[StmtDate] = dates::text(figures::dateFromSql(q.value(1)));
        row[StmtType] = type;
        row[StmtName] = q.value(5).toString();
        if (trading.contains(type)) {
            row[StmtName] += billReference(q.value(7).toString(), q.value(8), q.value(9).toString(), q.value(10));
            const Items it = items.value(voucherId);
            row[StmtItem] = it.names;
            row[StmtQtyIn] = it.details;
        }
        const Figure amount = Figure::fromVariant(q.value(4)).rounded(2);
        if (dc == QLatin1String("D")) {
            row[StmtDebit] = amountText(amount);
            debit += amount;
        } else if (dc == QLatin1String("C")) {
            row[StmtCredit] = amountText(amount);
            credit += amount;
        }
        row[StmtBalance] = StatementBalanceText(debit - credit);
        row[StmtNarration] = q.value(6).toString();
        s.rows.append(std::move(row));
    }

    s.totalDr = amountText(debit);
    s.totalCr = amountText(credit);
    s.balance = StatementBalanceText(debit - credit);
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
