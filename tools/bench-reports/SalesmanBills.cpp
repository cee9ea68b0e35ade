// Salesman bills on the large company: the commission lines of the busiest
// salesman of the receipts over the whole session (the lines and their
// totals, as "&OK" builds them), the check against his stored bills, and the
// proposed period.
#include "BenchReports.h"

#include "platform/Database.h"
#include "vouchers/SalesmanBill.h"

BENCH_REPORT_SECTION(salesmanBills, [](const benchreports::Context& c) {
    const qint64 salesman = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT ON1 FROM Receipt WHERE TransactionType = 'Installment Receipt' "
                       "GROUP BY ON1 ORDER BY COUNT(*) DESC LIMIT 1"))
                                .toLongLong();
    int lines = 0;
    const double ms = bench::best(c.repeats, [&] {
        const QList<salesmanbills::CommissionLine> listed =
            salesmanbills::BuildCommissionList(salesman, c.from, c.to);
        const salesmanbills::BillTotals totals = salesmanbills::UpdateBillTotals(listed);
        lines = static_cast<int>(listed.size());
        Q_UNUSED(totals);
    });
    benchreports::line(c, QStringLiteral("salesman bill, commission lines of the session"), ms,
        QStringLiteral("%1 lines").arg(lines));
    benchreports::line(c, QStringLiteral("salesman bill, check against stored bills"),
        bench::best(c.repeats, [&] { salesmanbills::FindOverlappingBill(salesman, c.from, c.to); }));
    benchreports::line(c, QStringLiteral("salesman bill, proposed period"),
        bench::best(c.repeats, [&] { salesmanbills::DefaultBillPeriod(salesman, c.lastVoucher); }));
});
