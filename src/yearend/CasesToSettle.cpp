#include "yearend/CasesToSettle.h"

#include "platform/Database.h"

#include <QSqlQuery>

namespace casestosettle {

namespace {

bool hasTable(const QString& c)
{
    return db::hasTable(c, QStringLiteral("CasesToSettle"));
}

} // namespace

void mark(const QString& c, qint64 oldCaseId, const QString& reason)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CasesToSettle (VoucherID INTEGER PRIMARY KEY, "
                               "Reason TEXT NOT NULL, MarkedAfter INTEGER NOT NULL)"));
    const qint64 last = db::scalar(c, QStringLiteral("SELECT IFNULL(MAX(VoucherID), 0) FROM Voucher")).toLongLong();
    // A case marked already keeps the moment it was first marked.
    db::exec(c,
        QStringLiteral("INSERT INTO CasesToSettle (VoucherID, Reason, MarkedAfter) VALUES (?, ?, ?) "
                       "ON CONFLICT (VoucherID) DO UPDATE SET Reason = excluded.Reason"),
        {oldCaseId, reason, last});
}

std::optional<QString> reasonOf(const QString& c, qint64 caseId)
{
    if (caseId == 0 || !hasTable(c))
        return std::nullopt;
    const QVariant reason =
        db::scalar(c, QStringLiteral("SELECT Reason FROM CasesToSettle WHERE VoucherID = ?"), {caseId});
    if (!reason.isValid())
        return std::nullopt;
    return reason.toString();
}

void clear(const QString& c, qint64 caseId)
{
    if (hasTable(c))
        db::exec(c, QStringLiteral("DELETE FROM CasesToSettle WHERE VoucherID = ?"), {caseId});
}

QString refusalText(const QString& caseNo, const QString& reason)
{
    return QStringLiteral("Old Case %1 was listed by the financial-year change: %2.\r"
                          "Settle it so (the Old Case brought to what the last year left unpaid and saved, or "
                          "deleted); vouchers of the case can be saved after that.")
        .arg(caseNo, reason);
}

} // namespace casestosettle
