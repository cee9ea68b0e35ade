#include "reports/accounts/AccountSearch.h"

#include "data/GroupTotals.h"
#include "platform/Database.h"

#include <QSqlQuery>

namespace accountreports {

Rows FindAccounts(const QList<qint64>& groups, const QString& typed)
{
    QVariantList values = GroupTreeValues(groups);
    values << db::likeFromStart(typed);
    QSqlQuery q = db::exec(db::CompanyDatabase,
        GroupTreeWith(groups)
            + QStringLiteral("SELECT AccountID, AccountName FROM Account WHERE AccountsGroupID IN tree "
                             "AND AccountName LIKE ? ESCAPE '\\' ORDER BY AccountName, AccountID"),
        values);
    Rows rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

} // namespace accountreports
