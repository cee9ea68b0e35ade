/*
 * Keeps two independent lists of marked cases in the year's database, one row per Old Case keyed
 * by its voucher number, and turns what they hold into the text that refuses a voucher. Both
 * marking functions go through one helper, which makes the table on first use, so the readers and
 * clearers test for the table before they query it. The refusal reads both lists and words its
 * advice by which of them hold the case; clearing one list leaves the other as it was.
 */
#include "yearend/CasesToSettle.h"

#include "platform/Database.h"

#include <QSqlQuery>

namespace casestosettle {

namespace {

bool hasTable(const QString& c)
{
    return db::hasTable(c, QStringLiteral("CasesToSettle"));
}

// The reads and deletes below spell this name out in their SQL, so a change of it must be made
// there too.
const QString kVouchersTable = QStringLiteral("CaseVouchersToSettle");

// Marks the case in the table given, a case marked already keeping the
// moment it was first marked.
void markIn(const QString& c, const QString& table, qint64 oldCaseId, const QString& reason)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (VoucherID INTEGER PRIMARY KEY, "
                               "Reason TEXT NOT NULL, MarkedAfter INTEGER NOT NULL)")
                    .arg(table));
    // The highest voucher number so far serves as the moment of marking, 0 where there is no
    // voucher yet.
    const qint64 last = db::scalar(c, QStringLiteral("SELECT IFNULL(MAX(VoucherID), 0) FROM Voucher")).toLongLong();
    // The conflict clause leaves MarkedAfter out: a case marked at voucher 40 and again at 55 gets
    // the new reason but keeps 40, so vouchers 41 to 55 still count as written after the mark.
    // Only a cleared mark starts afresh.
    db::exec(c,
        QStringLiteral("INSERT INTO %1 (VoucherID, Reason, MarkedAfter) VALUES (?, ?, ?) "
                       "ON CONFLICT (VoucherID) DO UPDATE SET Reason = excluded.Reason")
            .arg(table),
        {oldCaseId, reason, last});
}

} // namespace

void mark(const QString& c, qint64 oldCaseId, const QString& reason)
{
    markIn(c, QStringLiteral("CasesToSettle"), oldCaseId, reason);
}

void markVouchers(const QString& c, qint64 oldCaseId, const QString& reason)
{
    markIn(c, kVouchersTable, oldCaseId, reason);
}

std::optional<QString> vouchersReasonOf(const QString& c, qint64 caseId)
{
    // A case number of 0 stands for no case, and a missing table means nothing was ever marked.
    if (caseId == 0 || !db::hasTable(c, kVouchersTable))
        return std::nullopt;
    const QVariant reason
        = db::scalar(c, QStringLiteral("SELECT Reason FROM CaseVouchersToSettle WHERE VoucherID = ?"), {caseId});
    if (!reason.isValid())
        return std::nullopt;
    return reason.toString();
}

void clearVouchers(const QString& c, qint64 caseId)
{
    if (db::hasTable(c, kVouchersTable))
        db::exec(c, QStringLiteral("DELETE FROM CaseVouchersToSettle WHERE VoucherID = ?"), {caseId});
}

std::optional<QString> refusalOf(const QString& c, qint64 caseId, const QString& caseNo)
{
    const std::optional<QString> reason = reasonOf(c, caseId);
    const std::optional<QString> vouchers = vouchersReasonOf(c, caseId);
    if (!reason && !vouchers)
        return std::nullopt;
    // Past the check above at least one reason is set, so reason can be read here. With both set,
    // the text joins them as "first; second", and the steps that follow cover both marks.
    if (!vouchers)
        return refusalText(caseNo, *reason);
    // Each reason already names the voucher to delete in either year.
    QString text = QStringLiteral("Old Case %1 was listed by the financial-year change: %2.\r")
                       .arg(caseNo, reason ? *reason + QStringLiteral("; ") + *vouchers : *vouchers);
    if (reason)
        text += QStringLiteral("Settle it so (the Old Case brought to what the last year left unpaid and saved, or "
                               "deleted), and delete the voucher named as said; ");
    else
        text += QStringLiteral("Settle it so (the voucher named deleted as said, then the Old Case saved again or "
                               "Change Financial Year run again for the last year); ");
    return text + QStringLiteral("vouchers of the case can be saved after that.");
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
