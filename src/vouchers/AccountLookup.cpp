/*
 * Decides which accounts an entry box offers, reads them, and words the balance of an account. The
 * ListFor functions turn the window, the side and the restriction option into an AccountList,
 * which FindAccounts turns into a query. They read no database themselves: the caller passes in
 * the option, which RestrictedEntriesOn reads.
 */
#include "vouchers/AccountLookup.h"

#include "data/MasterNames.h"
#include "data/GroupTotals.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/VoucherTypes.h"

#include <QSqlQuery>
#include <cmath>

namespace vouchers {

AccountList ListForSide(const QString& header, const QString& side, bool restricted)
{
    if (!restricted)
        return AccountList::All;
    const QString h = BaseHeader(header);
    const bool d = side == QLatin1String("D");
    const bool c = side == QLatin1String("C");
    // A payment credits cash or bank and debits something else, so its C side offers cash and bank
    // accounts; a receipt is the mirror image.
    if (h == QLatin1String("PAYMENT"))
        return c ? AccountList::CashBank : AccountList::OutsideCashBankStock;
    if (h == QLatin1String("RECEIPT"))
        return d ? AccountList::CashBank : AccountList::OutsideCashBankStock;
    if (h == QLatin1String("JOURNAL"))
        return AccountList::OutsideStock;
    // A contra entry moves money between cash and bank, so both sides get the same list.
    if (h == QLatin1String("CONTRA"))
        return AccountList::CashBank;
    if (h == QLatin1String("DEBIT NOTE"))
        return d ? AccountList::DebtorsCreditors : AccountList::OutsideStock;
    if (h == QLatin1String("CREDIT NOTE"))
        return c ? AccountList::DebtorsCreditors : AccountList::OutsideStock;
    return AccountList::All;
}

AccountList ListForCombinedLine(bool restricted)
{
    return restricted ? AccountList::OutsideCashBankStock : AccountList::All;
}

AccountList ListForPaymentMode(bool restricted)
{
    return restricted ? AccountList::CashBank : AccountList::All;
}

bool RestrictedEntriesOn()
{
    // A missing Options row gives an empty text and so false. The comparison is exact: a
    // lower-case y also counts as off.
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AllowRestrictedEntries FROM Options LIMIT 1"))
               .toString()
        == QLatin1String("Y");
}

QList<AccountRow> FindAccounts(AccountList list, const QString& typed)
{
    // Each restricted list is the trees of its groups (every group below
    // them, at any depth) or every account outside them.
    const QString pattern = masternames::likeName(typed);
    AccountListQuery query;
    switch (list) {
    case AccountList::All:
        query = AccountsByName(pattern);
        break;
    case AccountList::CashBank: query = AccountsOfGroupTreesByName({11, 12, 28}, pattern); break;
    case AccountList::OutsideCashBankStock: query = AccountsOutsideGroupTreesByName({11, 12, 15, 28}, pattern); break;
    case AccountList::OutsideStock: query = AccountsOutsideGroupTreesByName({15}, pattern); break;
    case AccountList::DebtorsCreditors: query = AccountsOfGroupTreesByName({16, 17}, pattern); break;
    }
    QSqlQuery q = db::exec(db::CompanyDatabase, query.sql, query.values);
    QList<AccountRow> rows;
    while (q.next())
        rows.append(AccountRow{q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

QString BalanceText(double balance)
{
    // The sign is told by the suffix alone: -1250 gives "(Cur. Bal. = Rs. 1,250.00 Cr.)".
    return QStringLiteral("(Cur. Bal. = Rs. ") + rounding::formatGrouped(std::fabs(balance))
        + (amounts::SignOf(balance) >= 0 ? QStringLiteral(" Dr.)") : QStringLiteral(" Cr.)"));
}

QString BalanceColumnText(double balance)
{
    // Rounded before the sign is judged, so -0.001 becomes zero and reads as a debit.
    return rounding::formatBalance(rounding::roundHalfEven(balance, 2));
}

} // namespace vouchers
