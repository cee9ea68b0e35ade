/*
 * Looks up single values and reads key and text rows on the company database, and turns month
 * numbers and voucher types into fixed texts. The functions share no state and do not call each
 * other. An unknown month or type yields an empty text, while an unknown account throws.
 */
#include "data/Lists.h"

#include "data/FigureSupport.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

QString GetAccountNameField(qint64 accountId)
{
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"),
        {accountId});
    if (!q.next())
        figures::throwNoCurrentRecord();
    return q.value(0).toString();
}

qint64 GetNextVoucherID(db::Transaction&)
{
    // The transaction is not touched here: asking for it makes the caller open one before it can
    // take a key.
    return db::nextKey(db::CompanyDatabase, QStringLiteral("Voucher"), QStringLiteral("VoucherID"));
}

QString GetMonthName(int month)
{
    static const char* const names[] = {"January", "February", "March", "April", "May", "June", "July", "August",
        "September", "October", "November", "December"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(names[month - 1]);
}

QString GetVoucherTypeCode(const QString& transactionType)
{
    static const struct {
        const char* type;
        const char* code;
    } codes[] = {{"Payment", "Pmnt"}, {"Receipt", "Rcpt"}, {"Journal", "Jrnl"}, {"Contra", "Cntr"},
        {"Debit Note", "DrNt"}, {"Credit Note", "CrNt"}, {"Sale", "Sale"}, {"Purchase", "Prch"},
        {"Sale Return", "SlRt"}, {"Purchase Return", "Pr Rt"}, {"PurchaseRB", "Pr RB"},
        {"Combined Payment", "C.Pmnt"}, {"Combined Receipt", "C.Rcpt"}};
    for (const auto& c : codes)
        if (transactionType == QLatin1String(c.type))
            return QString::fromLatin1(c.code);
    return {};
}

void ReadKeyTextRows(const QString& sql, const QVariantList& values,
    const std::function<void(const QString&, const QString&)>& header,
    const std::function<void(const QVariant&, const QVariant&)>& row)
{
    QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);
    const QSqlRecord rec = q.record();
    const int columns = rec.count();
    // The names come from the query's record, so header runs once, before the first row and also
    // when no row follows. A query of one column gives an empty second name and invalid texts.
    if (header)
        header(rec.fieldName(0), columns > 1 ? rec.fieldName(1) : QString());
    while (q.next())
        row(q.value(0), columns > 1 ? q.value(1) : QVariant());
}
