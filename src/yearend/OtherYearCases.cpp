/*
 * Answers questions about a case by reading the company file of the year before or of the next
 * year. Each function first finds the other year's file, then hands readYear a lambda that does
 * the reading on a connection opened and closed for that one call. The lambdas write into
 * variables of their caller, so a failed read leaves there what was set before the failure.
 * runningInYearBefore passes such a failure on to its caller; the other queries give the same
 * answer as when nothing is found.
 */
#include "yearend/OtherYearCases.h"

#include "data/Companies.h"
#include "data/DbModule.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "vouchers/VoucherNumbering.h"
#include "yearend/CaseAcrossYears.h"
#include "yearend/TakenOverCases.h"
#include "yearend/YearChange.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>

namespace otheryearcases {

namespace {

// Runs the reader on a connection of this thread to another year's file;
// the error when the file cannot be read.
template <typename Reader>
std::optional<QString> readYear(const QString& file, Reader reader)
{
    // Qt lets a connection be used only by the thread that made it, hence the thread id in the
    // name. A reader must not call readYear itself: the inner call would use the same name.
    const QString c = QStringLiteral("OtherYearCases_%1").arg(quintptr(QThread::currentThreadId()));
    std::optional<QString> failed;
    try {
        db::open(c, file);
        reader(c);
    } catch (const std::exception& e) {
        failed = msg::errorDescription(e);
    }
    // Runs after a caught failure too, a failed open included. The reader's queries are its
    // locals, so they are gone by now.
    db::close(c);
    return failed;
}

std::optional<QString> yearBefore()
{
    // A look-up that throws counts as no year before; runningInYearBefore then leaves unreadable
    // unset.
    try {
        return takenover::yearBeforeFile();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A NULL in Closed counts as running. The text holds no placeholder, so it can go into a WHERE
// without shifting the bound values.
const QString kRunning = QStringLiteral(
    "TransactionType IN ('New Case','Old Case') AND IFNULL(Closed, 'N') <> 'Y' AND IFNULL(CaseNo, '') <> ''");

} // namespace

InYearBefore runningInYearBefore(const QString& caseNo)
{
    InYearBefore out;
    const std::optional<QString> file = yearBefore();
    if (!file || caseNo.trimmed().isEmpty())
        return out;
    const std::optional<QString> failed = readYear(*file, [&](const QString& c) {
        out.year = acrossyears::yearOf(c);
        QSqlQuery q = db::exec(c,
            QStringLiteral("SELECT VoucherID, AccountID, AccountName FROM Voucher WHERE %1 AND CaseNo = ? "
                           "ORDER BY VoucherID")
                .arg(kRunning),
            {caseNo});
        while (q.next())
            out.cases << RunningCase{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()};
    });
    // Rows read before the failure are dropped, so that part of a list does not pass for the
    // whole; year may stay set.
    if (failed) {
        out.cases.clear();
        out.unreadable = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(*file), *failed);
    }
    return out;
}

QVariant largestRunningNumberInYearBefore()
{
    const std::optional<QString> file = yearBefore();
    if (!file)
        return {};
    QVariant largest;
    // The error text is dropped: largest then stays invalid.
    readYear(*file, [&](const QString& c) {
        largest = db::scalar(c, QStringLiteral("SELECT MAX(VchNo) FROM Voucher WHERE %1 AND %2")
                                    .arg(kRunning, numbering::kNumberInBound));
    });
    return largest;
}

std::optional<std::pair<qint64, qint64>> depositAndHireChargesInYearBefore(qint64 caseId)
{
    const std::optional<QString> file = yearBefore();
    if (!file)
        return std::nullopt;
    std::optional<std::pair<qint64, qint64>> out;
    // Rupees become paise: 1500.50 gives 150050. The query does not check the voucher's type, so
    // caseId must be a case's key.
    readYear(*file, [&](const QString& c) {
        QSqlQuery q = db::exec(c,
            QStringLiteral("SELECT IFNULL(ContingencyDeposit, 0), IFNULL(HireCharges, 0) FROM Voucher "
                           "WHERE VoucherID = ?"),
            {caseId});
        if (q.next())
            out = std::pair<qint64, qint64>{amounts::Paise(q.value(0).toDouble()), amounts::Paise(q.value(1).toDouble())};
    });
    return out;
}

std::optional<QString> takenOverInNextYear(qint64 accountId, const QString& caseNo)
{
    if (caseNo.trimmed().isEmpty())
        return std::nullopt;
    std::optional<companies::CompanyRow> next;
    try {
        next = yearchange::nextYearOfOpenCompany();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!next)
        return std::nullopt;
    const QString file = paths::join(next->path, kCompanyDbName);
    // A listed next year without its file counts as no next year.
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    std::optional<QString> out;
    readYear(file, [&](const QString& c) {
        // The party may have another key in that year, so accountId is translated through that
        // file first. Of several matches the lowest VoucherID is named.
        const QVariant found = db::scalar(c,
            QStringLiteral("SELECT CaseNo FROM Voucher WHERE TransactionType = 'Old Case' AND AccountID = ? AND "
                           "CaseNo = ? ORDER BY VoucherID LIMIT 1"),
            {acrossyears::keyInNextYear(c, accountId), caseNo});
        if (found.isValid())
            out = QStringLiteral("Old Case %1 of the Financial Year %2").arg(found.toString(), acrossyears::yearOf(c));
    });
    return out;
}

std::optional<QString> takenOverInNextYearRefusal(qint64 accountId, const QString& caseNo, const QString& box)
{
    const std::optional<QString> there = takenOverInNextYear(accountId, caseNo);
    if (!there)
        return std::nullopt;
    // The three values go in with one arg call, so a "%3" inside a case number is not taken for a
    // placeholder.
    return QStringLiteral("%1 %2 of this party is taken over in the next year already (%3): its balance is carried "
                          "there as that Old Case's, and a case of it keyed here too would carry it twice.\r"
                          "Key no case of it here; if it is another case, give it another %1 here.")
        .arg(box, caseNo, *there);
}

} // namespace otheryearcases
