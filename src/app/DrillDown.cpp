/*
 * Opens the detail windows behind the rows of the account summaries. An opener first reads the
 * account or group from the company database, and this check shows its own message when the row is
 * missing or the query fails. Callers therefore just return false and add no second box. The group
 * openers differ only in window name and extra values and share openGroupWindow.
 */
#include "app/DrillDown.h"

#include "ui/WindowRegistry.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include <QSqlQuery>
#include <optional>

namespace {

// The account's name; nothing when it does not exist or cannot be read (the
// box has then been shown).
std::optional<QString> accountName(qint64 accountId)
{
    try {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {accountId});
        // A Null name still returns a set optional holding an empty string, so the account counts
        // as existing.
        if (q.next())
            return q.value(0).toString();
        msg::info(kMissingAccountMessage);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    return std::nullopt;
}

bool groupExists(qint64 groupId)
{
    try {
        if (db::scalar(db::CompanyDatabase, QStringLiteral("SELECT 1 FROM AccountsGroup WHERE AccountsGroupID = ?"),
                {groupId})
                .isValid())
            return true;
        // Reached only when the query ran and found no row; a failing query goes to the catch
        // instead.
        msg::info(kMissingGroupMessage);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    return false;
}

// Sets no header, unlike the ledger opener; the window gets the id and the extra values alone.
bool openGroupWindow(const QString& window, qint64 groupId, const QVariantMap& extra)
{
    if (!groupExists(groupId))
        return false;
    OpenRequest request;
    request.recordId = groupId;
    request.extra = extra;
    return WindowRegistry::open(window, request) != nullptr;
}

} // namespace

bool OpenLedgerOfAccount(qint64 accountId)
{
    const auto name = accountName(accountId);
    if (!name)
        return false;
    OpenRequest request;
    request.recordId = accountId;
    // The header gets the capitals, while the extra value keeps the name as stored.
    request.header = name->toUpper();
    request.extra.insert(QStringLiteral("AccountName"), *name);
    return WindowRegistry::open(QStringLiteral("frmLedgerModify2"), request) != nullptr;
}

bool OpenGroupDetails(qint64 groupId, const QDate& toDate, const QString& side)
{
    // The date travels as a QDate inside the variant, not as text, and the side is passed on as
    // given.
    return openGroupWindow(QStringLiteral("frmAccountsGroupDetails"), groupId,
        {{QStringLiteral("ToDate"), toDate}, {QStringLiteral("DC"), side}});
}

bool OpenPrimaryGroupDetails(qint64 groupId, const QDate& toDate)
{
    return openGroupWindow(QStringLiteral("frmPrimaryGroupDetails"), groupId, {{QStringLiteral("ToDate"), toDate}});
}

bool OpenPrimaryGroupOpening(qint64 groupId)
{
    return openGroupWindow(QStringLiteral("frmPrimaryGroupOpening"), groupId, {});
}

bool OpenGroupOpening(qint64 groupId)
{
    return openGroupWindow(QStringLiteral("frmAccountsGroupOpening"), groupId, {});
}

bool OpenItemOpeningStock(qint64)
{
    // The id is left unnamed because the answer is the same for every item.
    msg::info(kNoOpeningStockWindowMessage);
    return false;
}
