// The case and voucher registers on the large company: the rows of each
// register (statement, rows and totals, as OK builds them) of the whole
// session, the receipts whole and their last page, and a page turn over the
// rows kept.
#include "BenchReports.h"

#include "data/DbModule.h"
#include "platform/Database.h"
#include "reports/cases/CaseRegisters.h"
#include "reports/Paging.h"

namespace {

using namespace registers;

Query sessionQuery(const benchreports::Context& c, const Definition& def, CaseChoice choice = CaseChoice::All)
{
    Query q;
    q.from = c.from;
    q.to = c.to;
    q.sessionId = shared::CurrentSessionID;
    q.choice = choice;
    for (int i = 0; i < def.searchPairs; ++i)
        q.searches.append({def.defaultSearch.value(i), QString()});
    return q;
}

void timeRegister(const benchreports::Context& c, const QString& what, const Definition& def,
    CaseChoice choice = CaseChoice::All)
{
    int rows = 0;
    const double ms = bench::best(c.repeats, [&] {
        const QList<Row> listed = ReadRegister(def, sessionQuery(c, def, choice));
        const QList<Figure> totals = Totals(def, listed);
        rows = static_cast<int>(listed.size());
        Q_UNUSED(totals);
    });
    benchreports::line(c, what, ms, QStringLiteral("%1 rows").arg(rows));
}

} // namespace

BENCH_REPORT_SECTION(caseRegisters, [](const benchreports::Context& c) {
    shared::CurrentSessionID =
        db::scalar(db::CompanyDatabase, QStringLiteral("SELECT SessionID FROM Session ORDER BY StartDate DESC LIMIT 1"))
            .toLongLong();
    timeRegister(c, QStringLiteral("new-case register, all cases"), NewCaseRegister(), CaseChoice::All);
    timeRegister(c, QStringLiteral("new-case register, present cases"), NewCaseRegister(), CaseChoice::Present);
    timeRegister(c, QStringLiteral("new-case register, closed cases"), NewCaseRegister(), CaseChoice::Closed);
    timeRegister(c, QStringLiteral("old-case register"), OldCaseRegister());
    timeRegister(c, QStringLiteral("installment receipt register, unpaged"), InstallmentReceiptRegister());
    timeRegister(c, QStringLiteral("closed-case register"), ClosedCaseRegister());
    timeRegister(c, QStringLiteral("expense voucher register"), ExpenseVoucherRegister());
    timeRegister(c, QStringLiteral("bill register"), BillRegister());

    // The receipts' last page: OK reads the rows once; the page shown is a slice.
    const Definition& receipts = InstallmentReceiptRegister();
    const QList<Row> kept = ReadRegister(receipts, sessionQuery(c, receipts));
    const int pages = paging::PageCount(static_cast<int>(kept.size()), 18);
    int shown = 0;
    const double turn = bench::best(c.repeats, [&] {
        const paging::Page p = paging::PageOf(static_cast<int>(kept.size()), pages - 1, 18);
        const QList<Row> rows = kept.mid(p.first, p.count);
        const QList<Figure> totals = Totals(receipts, kept, p.first, p.count);
        shown = static_cast<int>(rows.size());
        Q_UNUSED(totals);
    });
    benchreports::line(c, QStringLiteral("receipt register, turn to the last page (%1 of %2)").arg(pages).arg(pages),
        turn, QStringLiteral("%1 rows, no query").arg(shown));
});
