// The final accounts on the large company as on the last voucher: the
// balance sheet in its four layouts, the trading account and the profit and
// loss account. Budgets: the condensed sheets within 3x of the bare
// aggregate, the expanded within 5x, the trading and profit and loss
// accounts within 2x.
#include "BenchReports.h"

#include "platform/Amounts.h"
#include "reports/accounts/FinalAccounts.h"

namespace {

void finalAccounts(const benchreports::Context& c)
{
    using namespace finalaccounts;
    const QDate on = c.lastVoucher;
    struct Layout {
        const char* what;
        SheetLayout layout;
        const char* budget;
    };
    const Layout layouts[] = {
        {"balance sheet, condensed", {false, false}, "3x"},
        {"balance sheet, condensed final", {false, true}, "3x"},
        {"balance sheet, expanded", {true, false}, "5x"},
        {"balance sheet, expanded final", {true, true}, "5x"},
    };
    for (const Layout& l : layouts) {
        qsizetype rows = 0;
        double off = 0;
        const double ms = bench::best(c.repeats, [&] {
            const BalanceSheet s = BuildBalanceSheet(on, l.layout);
            rows = s.assets.size() + s.liabilities.size();
            off = s.assetsTotal - s.liabilitiesTotal;
        });
        // The two sides agree on every layout.
        benchreports::line(c, QString::fromLatin1(l.what), ms,
            QStringLiteral("%1 rows; %2; budget %3")
                .arg(rows)
                .arg(amounts::IsZero(off) ? QStringLiteral("sides agree")
                                          : QStringLiteral("sides differ by %1").arg(off, 0, 'f', 2))
                .arg(QString::fromLatin1(l.budget)));
    }
    for (const auto& [what, statement] :
        {std::pair{"trading account", Statement::Trading}, std::pair{"profit and loss account", Statement::ProfitLoss}}) {
        qsizetype rows = 0;
        QString closing;
        const double ms = bench::best(c.repeats, [&] {
            const TwoSidedStatement s = BuildStatement(statement, on);
            rows = s.debit.size() + s.credit.size();
            for (const Line& l : s.credit)
                if (l.key == QLatin1String("0") && l.name == kClosingStock)
                    closing = QStringLiteral("closing stock %1; ").arg(l.amount4);
        });
        benchreports::line(c, QString::fromLatin1(what), ms, QStringLiteral("%1 rows; %2budget 2x").arg(rows).arg(closing));
    }
}

} // namespace

BENCH_REPORT_SECTION(finalaccounts, finalAccounts);
