/*
 * Turns the typed text into a name pattern, runs the group-tree query built from it, and copies
 * out the rows as text.
 */
#include "reports/accounts/AccountSearch.h"

#include "data/MasterNames.h"
#include "data/GroupTotals.h"
#include "platform/Database.h"

#include <QSqlQuery>

namespace accountreports {

Rows FindAccounts(const QList<qint64>& groups, const QString& typed)
{
    const AccountListQuery list = AccountsOfGroupTreesByName(groups, masternames::likeName(typed));
    QSqlQuery q = db::exec(db::CompanyDatabase, list.sql, list.values);
    Rows rows;
    // Keeps the query's row order; a null column becomes empty text.
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

} // namespace accountreports
