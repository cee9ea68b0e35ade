#include "yearend/TakenOverCases.h"

#include "data/Companies.h"
#include "data/CompanyIdentity.h"
#include "data/DbModule.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "yearend/YearChange.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>

namespace takenover {

namespace {
// The company file of the year the open company was carried from: a year
// of the list ending the day before this one starts, whose next year (as
// the change finds it) is this company's folder.
std::optional<QString> yearBeforeFile()
{
    if (!db::isOpen(db::CompaniesDatabase) || !db::isOpen(db::CompanyDatabase))
        return std::nullopt;
    const QDate start = companies::dateFromStored(
        db::scalar(db::CompanyDatabase, QStringLiteral("SELECT StartDate FROM FinancialYear ORDER BY rowid LIMIT 1")));
    if (!start.isValid())
        return std::nullopt;
    const QString here = QFileInfo(db::filePath(db::CompanyDatabase)).absolutePath();
    const QString list = db::CompaniesDatabase;
    const bool identities = db::hasColumn(list, QStringLiteral("Company"), companyidentity::kColumn);
    QSqlQuery q = db::exec(list,
        QStringLiteral("SELECT CompanyName, Path, %1 FROM Company WHERE substr(EndDate, 1, 10) = ? ORDER BY CompanyID")
            .arg(identities ? companyidentity::kColumn : QStringLiteral("''")),
        {companies::dateToStored(start.addDays(-1)).left(10)});
    while (q.next()) {
        const std::optional<companies::CompanyRow> next
            = yearchange::nextYearCompany(q.value(2).toString(), q.value(0).toString(), start);
        if (!next || QFileInfo(next->path).absoluteFilePath() != here)
            continue;
        const QString file = QDir(q.value(1).toString()).filePath(kCompanyDbName);
        if (QFileInfo::exists(file))
            return file;
    }
    return std::nullopt;
}

// The installment numbers where the two differ, ascending.
QList<int> differingNumbers(const Installments& unpaid, const Installments& pending)
{
    QSet<int> numbers;
    for (auto it = unpaid.cbegin(); it != unpaid.cend(); ++it)
        if (pending.value(it.key()) != it.value())
            numbers.insert(it.key());
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        if (unpaid.value(it.key()) != it.value())
            numbers.insert(it.key());
    QList<int> sorted(numbers.cbegin(), numbers.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}
} // namespace

CaseSchedule scheduleOf(const QString& connection, qint64 caseId)
{
    CaseSchedule s;
    QSqlQuery i = db::exec(connection,
        QStringLiteral("SELECT i.InstallmentNo, i.InstallmentAmt, (SELECT TOTAL(r.ReceiptAmt) FROM Receipt r "
                       "WHERE r.InstallmentID = i.InstallmentID AND r.CaseID = i.VoucherID) "
                       "FROM Installments i WHERE i.VoucherID = ?"),
        {caseId});
    while (i.next()) {
        ++s.rows;
        const qint64 asked = amounts::Paise(i.value(1).toDouble());
        s.asked.insert(i.value(0).toInt(), asked);
        const qint64 left = asked - amounts::Paise(i.value(2).toDouble());
        if (left > 0)
            s.unpaid.insert(i.value(0).toInt(), left);
    }
    return s;
}

bool couldTakeOver(const Installments& asked, const Installments& pending)
{
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        const auto a = asked.constFind(it.key());
        if (a == asked.cend() || it.value() > *a)
            return false;
    }
    return true;
}

QStringList differences(const Installments& unpaid, const Installments& pending)
{
    QStringList out;
    for (const int k : differingNumbers(unpaid, pending))
        out << QStringLiteral("%1 (left %2, pending %3)").arg(k).arg(rounding::formatPlain(unpaid.value(k) / 100.0), rounding::formatPlain(pending.value(k) / 100.0));
    return out;
}

std::optional<QString> refusalAgainstTheYearBefore(qint64 accountId, const QString& caseNo,
    const Installments& pending)
{
    const std::optional<QString> file = yearBeforeFile();
    if (!file)
        return std::nullopt;
    const QString c = QStringLiteral("YearBeforeTakeOver_%1").arg(quintptr(QThread::currentThreadId()));
    std::optional<QString> refusal;
    try {
        db::open(c, *file);
        QSqlQuery q = db::exec(c,
            QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType IN ('New Case','Old Case') AND "
                           "AccountID = ? AND CaseNo = ? AND IFNULL(Closed, 'N') <> 'Y'"),
            {accountId, caseNo});
        const qint64 caseId = q.next() ? q.value(0).toLongLong() : 0;
        const bool alone = caseId != 0 && !q.next();
        q.finish();
        if (alone) {
            const CaseSchedule s = scheduleOf(c, caseId);
            if (couldTakeOver(s.asked, pending) && s.unpaid != pending) {
                QStringList lines;
                for (const int k : differingNumbers(s.unpaid, pending))
                    lines << QStringLiteral("%1: %2").arg(k).arg(s.unpaid.contains(k)
                            ? rounding::formatGrouped(s.unpaid.value(k) / 100.0)
                            : QStringLiteral("paid"));
                refusal = QStringLiteral("Case No. %1 of this party is running in the year before; taken over here, "
                                         "its installments must be what that year leaves unpaid (installment: "
                                         "left there): %2")
                              .arg(caseNo, lines.join(QStringLiteral(", ")));
            }
        }
    } catch (const std::exception&) {
        refusal.reset(); // that year cannot be read: the audit tells
    }
    db::close(c);
    return refusal;
}

} // namespace takenover
