// The case voucher windows on the large company: the close-case lookup with
// its figures, the expense window's case statement for the case with the
// most receipts, and the account type-ahead list (every account for an empty
// box, and after one typed letter), which runs on each keystroke.
#include "BenchReports.h"

#include "cases/CaseClosure.h"
#include "cases/CaseVoucherEntry.h"
#include "platform/Database.h"
#include "vouchers/ExpenseVouchers.h"

BENCH_REPORT_SECTION(caseVouchers, [](const benchreports::Context& c) {
    const QVariant caseId = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT CaseID FROM Voucher WHERE TransactionType = 'Installment Receipt' "
                       "GROUP BY CaseID ORDER BY count(*) DESC LIMIT 1"));
    const QString caseNo =
        db::scalar(db::CompanyDatabase, QStringLiteral("SELECT CaseNo FROM Voucher WHERE VoucherID = ?"), {caseId})
            .toString();
    const double lookupMs = bench::best(c.repeats, [&] { closure::LookUpClosingCase(caseNo, c.lastVoucher); });
    benchreports::line(c, QStringLiteral("close-case lookup with figures"), lookupMs, caseNo);
    int lines = 0;
    const double statementMs = bench::best(c.repeats, [&] {
        lines = static_cast<int>(expensevouchers::BuildCaseStatement(caseId.toLongLong()).lines.size());
    });
    benchreports::line(c, QStringLiteral("expense window case statement"), statementMs,
        QStringLiteral("%1 lines").arg(lines));
    int accounts = 0;
    const double allMs = bench::best(c.repeats, [&] {
        accounts = static_cast<int>(casevouchers::FindAccounts(casevouchers::AccountList::All, QString()).size());
    });
    benchreports::line(c, QStringLiteral("type-ahead, empty box"), allMs, QStringLiteral("%1 accounts").arg(accounts));
    const double restrictedMs = bench::best(c.repeats, [&] {
        accounts = static_cast<int>(
            casevouchers::FindAccounts(casevouchers::AccountList::OutsideCashBankStock, QStringLiteral("S")).size());
    });
    benchreports::line(c, QStringLiteral("type-ahead, restricted, one letter"), restrictedMs,
        QStringLiteral("%1 accounts").arg(accounts));
});
