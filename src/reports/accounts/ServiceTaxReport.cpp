#include "reports/accounts/ServiceTaxReport.h"

#include "data/FigureSupport.h"
#include "platform/DateText.h"
#include "platform/Database.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <QHash>
#include <QSqlQuery>

namespace accountreports {

namespace {

QString checkedColumn(const QString& column, const QStringList& allowed)
{
    for (const QString& c : allowed)
        if (c == column)
            return c;
    throw ProgramError(QStringLiteral("ServiceTaxReport"), QStringLiteral("The column %1 cannot be searched.").arg(column));
}

QString figureText(const Figure& f)
{
    if (!f.isAmount())
        return {};
    return rounding::formatPlain(rounding::roundHalfEven(f.value(), 2));
}

// The condition of a search pair. An empty text matches every value that is
// there (as "LIKE '%'" does) without running the pattern on each row, nor
// taking the column's index for it: the period's installments are found
// faster by reading the table through than by looking up each of the
// column's (the index holds every installment of every period).
QString startsWith(const QString& column, const QString& text, QVariantList& values)
{
    if (text.isEmpty())
        return QStringLiteral("+i.%1 IS NOT NULL").arg(column);
    values << db::likeFromStart(text);
    return QStringLiteral("i.%1 LIKE ? ESCAPE '\\'").arg(column);
}

// "yyyy-MM-dd" as "dd-MM-yyyy"; anything else through the date reader.
QString dueDateText(const QString& stored)
{
    if (stored.size() == 10 && stored[4] == QLatin1Char('-') && stored[7] == QLatin1Char('-')) {
        const QDate d(stored.left(4).toInt(), stored.mid(5, 2).toInt(), stored.mid(8, 2).toInt());
        if (d.isValid())
            return stored.mid(8, 2) + QLatin1Char('-') + stored.mid(5, 2) + QLatin1Char('-') + stored.left(4);
    }
    return dates::text(figures::dateFromSql(stored));
}

// The texts of a column, made once for each stored text or whole number: a
// party, a case, a date or an installment's number stands on many rows, and
// a year's list has tens of thousands.
class KnownTexts {
public:
    template <class Make>
    QString text(const db::Cursor& q, int column, const Make& make)
    {
        switch (q.stored(column)) {
        case db::Cursor::Stored::Text: {
            const QByteArrayView bytes = q.utf8(column);
            const auto it = m_texts.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
            if (it != m_texts.constEnd())
                return it.value();
            return m_texts.insert(bytes.toByteArray(), make(q.toString(column))).value();
        }
        case db::Cursor::Stored::Integer: {
            const qint64 number = q.toLongLong(column);
            const auto it = m_numbers.constFind(number);
            if (it != m_numbers.constEnd())
                return it.value();
            return m_numbers.insert(number, make(q.toString(column))).value();
        }
        default:
            return make(q.toString(column));
        }
    }

private:
    QHash<QByteArray, QString> m_texts;
    QHash<qint64, QString> m_numbers;
};

QString asStored(const QString& text)
{
    return text;
}

} // namespace

QStringList ServiceTaxSearchColumns()
{
    return {QStringLiteral("AccountName"), QStringLiteral("CaseNo"), QStringLiteral("InstallmentNo")};
}

QStringList ServiceTaxSearchColumns1()
{
    return {QStringLiteral("AccountName"), QStringLiteral("CaseNo")};
}

double ServiceTaxPercentage()
{
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT BillFooter2 FROM Options LIMIT 1"));
    if (!q.next())
        figures::throwNoCurrentRecord();
    const QVariant v = q.value(0);
    return v.isNull() ? 0.0 : vouchers::NumericValue(v.toString());
}

ServiceTaxList BuildServiceTaxList(const ServiceTaxQuery& query)
{
    const QString column = checkedColumn(query.column, ServiceTaxSearchColumns());
    const QString column1 = checkedColumn(query.column1, ServiceTaxSearchColumns1());
    const double percentage = ServiceTaxPercentage();
    QVariantList values{figures::sqlDate(query.from), figures::sqlDate(query.to)};
    // Bound in the order of the statement.
    const QString first = startsWith(column, query.text, values);
    const QString second = startsWith(column1, query.text1, values);

    // The closing date of a case is that of its first 'Close Case' voucher.
    const QString sql = QStringLiteral(
        "SELECT i.VoucherID, i.InstallmentDate, i.AccountName, i.CaseNo, i.InstallmentNo, i.InstallmentAmt, "
        "c.VoucherID, c.InterestRate, z.CaseID, z.Date "
        "FROM Installments i "
        "LEFT JOIN Voucher c ON c.VoucherID = i.VoucherID "
        "LEFT JOIN (SELECT CaseID, Date, MIN(rowid) FROM Voucher WHERE TransactionType IN ('Close Case') "
        "GROUP BY CaseID) z ON z.CaseID = i.VoucherID "
        "WHERE i.InstallmentDate BETWEEN ? AND ? AND %1 AND %2 "
        "ORDER BY i.Date, i.AccountName, i.CaseNo, i.InstallmentNo")
                              .arg(first, second);
    db::Cursor q(db::CompanyDatabase, sql, values);

    ServiceTaxList list;
    KnownTexts keys, dueDates, parties, cases, numbers;
    while (q.next()) {
        if (!q.isNull(8)) {
            // A closing date that is empty counts as no date: nothing of the case is listed.
            const QDate closed = figures::dateFromSql(q.toString(9));
            if (!closed.isValid() || closed < figures::dateFromSql(q.toString(1)))
                continue;
        }
        QStringList row(StCellCount);
        row[StKey] = keys.text(q, 0, asStored);
        row[StDueDate] = dueDates.text(q, 1, dueDateText);
        row[StParty] = parties.text(q, 2, asStored);
        row[StCaseNo] = cases.text(q, 3, asStored);
        row[StInstallmentNo] = numbers.text(q, 4, asStored);
        const Figure amount = q.isNull(5) ? Figure::null() : Figure(q.toDouble(5));
        row[StAmount] = figureText(amount);

        Figure interest = Figure::empty();
        Figure tax = Figure::empty();
        if (!q.isNull(6)) {
            if (amount.isNull() || q.isNull(7)) {
                interest = Figure::null();
                tax = Figure::null();
            } else {
                interest = Figure(amount.value() * (q.toDouble(7) / 100.0));
                tax = Figure((percentage / 100.0) * interest.value());
            }
        }
        row[StInterest] = figureText(interest);
        row[StTax] = figureText(tax);
        list.interest += interest;
        list.tax += tax;
        list.rows.append(row);
    }
    return list;
}

QList<Column> ServiceTaxColumns()
{
    return {
        {QStringLiteral("VoucherID"), 0, Qt::AlignLeft},
        {QStringLiteral("Due Date"), 1500, Qt::AlignHCenter},
        {QStringLiteral("Party"), 4500, Qt::AlignLeft},
        {QStringLiteral("Case No"), 1500, Qt::AlignLeft},
        {QStringLiteral("Inst. No"), 1500, Qt::AlignLeft},
        {QStringLiteral("Inst. Amt"), 2000, Qt::AlignRight},
        {QStringLiteral("Interest"), 1500, Qt::AlignRight},
        {QStringLiteral("Service Tax"), 2000, Qt::AlignRight},
    };
}

QString ServiceTaxTotalText(const Figure& total)
{
    return figureText(total.isEmpty() ? Figure(0.0) : total);
}

printing::PrintJob ServiceTaxPrint(const Rows& rows, const QDate& from, const QDate& to)
{
    printing::PrintJob job;
    job.setEveryRow(QStringLiteral("T16"),
        QStringLiteral("SERVICE TAX REPORT FROM ") + dates::text(from) + QStringLiteral(" TO ") + dates::text(to));
    job.setCompanyBlock(printing::readCompanyBlock());
    for (const QStringList& r : rows) {
        printing::Row& p = job.addRow();
        p.set(QStringLiteral("T1"), r.value(StDueDate));
        p.set(QStringLiteral("T2"), r.value(StParty));
        p.set(QStringLiteral("T3"), r.value(StCaseNo));
        p.set(QStringLiteral("T4"), r.value(StInstallmentNo));
        p.set(QStringLiteral("T5"), r.value(StAmount));
        p.set(QStringLiteral("N2"), vouchers::NumericValue(r.value(StInterest)));
        p.set(QStringLiteral("N3"), vouchers::NumericValue(r.value(StTax)));
    }
    return job;
}

} // namespace accountreports
