/*
 * Looks up accounts by typed name for the receipt boxes and words an account's balance. A search
 * turns the text into a name pattern, picks one query by the restriction option and the asking
 * box, and returns its rows in query order. The option is read afresh on each search, so a change
 * takes effect at the next one.
 */
#include "cases/ReceiptAccountSearch.h"

#include "data/MasterNames.h"
#include "data/GroupTotals.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"

#include <QSqlQuery>
#include <cmath>

namespace receipts {

bool RestrictedEntries()
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AllowRestrictedEntries FROM Options ORDER BY rowid LIMIT 1"));
    if (!q.next())
        throw db::SqlError(3021, QStringLiteral("No current record."));
    return q.value(0).toString() == QLatin1String("Y");
}

QList<std::pair<qint64, QString>> SearchReceiptAccounts(AccountBox box, const QString& typed)
{
    const QList<qint64> cashAndBank{11, 12, 28};
    const QString pattern = masternames::likeName(typed);
    AccountListQuery query = AccountsByName(pattern);
    if (RestrictedEntries())
        query = box == AccountBox::PaymentMode ? AccountsOfGroupTreesByName(cashAndBank, pattern)
                                               : AccountsOutsideGroupTreesByName(cashAndBank, pattern);
    QSqlQuery q = db::exec(db::CompanyDatabase, query.sql, query.values);
    QList<std::pair<qint64, QString>> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

QString CurrentBalanceText(const Figure& balance)
{
    // The suffix carries the sign, so the figure is printed without it: -1500 reads 1,500.00 Cr.
    const double v = balance.value();
    return QStringLiteral("(Cur. Bal. = Rs. ") + rounding::formatGrouped(std::fabs(v), 2)
        + (amounts::SignOf(v) >= 0 ? QStringLiteral(" Dr.)") : QStringLiteral(" Cr.)"));
}

} // namespace receipts
