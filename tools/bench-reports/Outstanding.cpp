// The amounts receivable and payable and the receivable registers on the
// large company, as on the last voucher: the receivable list and its
// grouped form with an empty search and at each keystroke of a name, the
// payable list, and both registers seven days back. Budget: 300 ms each.
#include "BenchReports.h"

#include "data/GroupTotals.h"
#include "platform/Database.h"
#include "reports/accounts/Outstanding.h"
#include "reports/accounts/OutstandingRegister.h"

namespace {

using namespace accountreports;

void timeRows(const benchreports::Context& c, const QString& what, const std::function<qsizetype()>& rows)
{
    qsizetype count = 0;
    const double ms = bench::best(c.repeats, [&] { count = rows(); });
    benchreports::line(c, what, ms, QStringLiteral("%1 rows; budget 300 ms").arg(count));
}

// The name of the first party account, typed one letter at a time.
QString typedName()
{
    return db::scalar(db::CompanyDatabase,
        GroupTreeWith({kDebtorsGroup, kCreditorsGroup})
            + QStringLiteral("SELECT AccountName FROM Account WHERE AccountsGroupID IN tree ORDER BY AccountID DESC LIMIT 1"),
        GroupTreeValues({kDebtorsGroup, kCreditorsGroup}))
        .toString()
        .left(4);
}

void outstanding(const benchreports::Context& c)
{
    const QDate on = c.lastVoucher;
    const auto R = OutstandingSide::Receivable;
    timeRows(c, QStringLiteral("amount receivable, empty search"), [&] { return ListOutstanding(R, {}, on).rows.size(); });
    timeRows(c, QStringLiteral("amount payable, empty search"),
        [&] { return ListOutstanding(OutstandingSide::Payable, {}, on).rows.size(); });
    timeRows(c, QStringLiteral("amount receivable grouped, empty search"),
        [&] { return ListOutstandingGrouped(R, {}, on).rows.size(); });
    const QString name = typedName();
    for (int n = 1; n <= name.size(); ++n) {
        const QString typed = name.left(n);
        timeRows(c, QStringLiteral("amount receivable, typed \"%1\"").arg(typed),
            [&] { return ListOutstanding(R, typed, on).rows.size(); });
    }
    timeRows(c, QStringLiteral("amount receivable grouped, typed \"%1\"").arg(name.left(1)),
        [&] { return ListOutstandingGrouped(R, name.left(1), on).rows.size(); });
    timeRows(c, QStringLiteral("receivable register, 7 days back"),
        [&] { return BuildReceivableRegister(RegisterStyle::Standard, {}, on, 7).rows.size(); });
    timeRows(c, QStringLiteral("receivable register classic, 7 days back"),
        [&] { return BuildReceivableRegister(RegisterStyle::Classical, {}, on, 7).rows.size(); });
}

} // namespace

BENCH_REPORT_SECTION(outstanding, outstanding);
