// quillary-bench-figures [--date yyyy-MM-dd] [--repeat N] COMPANY.db
//
// Times the shared figures on a large company (made by quillary-gencompany)
// beside one bare SQLite aggregate over Tran in the same run:
// - the balance of every account as on the date (GetAccountBalanceAsOn);
// - the group-tree totals behind a trial balance (every primary group), the
//   net profit and the profit and loss head;
// - the case balance and the overdue amount of every case.
// Each timing is the best of the repeats, after one warming pass. The figures
// the timings produce are printed too, so that a run also shows the books
// agree (the balances of all accounts add up to 0).
#include "data/Balances.h"
#include "data/CaseFigures.h"
#include "data/GroupTotals.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include "common/BenchAccess.h"
#include "common/BenchArgs.h"
#include "common/BenchTiming.h"

#include <cstdio>
#include <functional>

namespace {

QList<qint64> ids(const QString& sql)
{
    QList<qint64> out;
    QSqlQuery q = db::exec(db::CompanyDatabase, sql);
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

using bench::best;

int usage()
{
    std::fprintf(stderr,
        "usage: quillary-bench-figures [--user NAME] [--date yyyy-MM-dd] [--repeat N] COMPANY.db\n%s",
        bench::kPasswordHelp);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::Args a;
    a.repeats = 3;
    if (!bench::readArgs(app.arguments().mid(1), a, QStringList{QStringLiteral("--date")} + bench::kUserOptions))
        return usage();
    const QDate date = a.values.contains(QStringLiteral("--date"))
        ? QDate::fromString(a.values.value(QStringLiteral("--date")), Qt::ISODate)
        : QDate(2025, 3, 31);
    if (!date.isValid())
        return usage();
    const int repeats = a.repeats;
    const QString path = a.path;

    if (bench::admit(a, "quillary-bench-figures") != 0)
        return 1;
    const auto boxes = bench::answerBoxes(3);

    try {
        db::open(db::CompanyDatabase, QFileInfo(path).absoluteFilePath());
        const QList<qint64> accounts = ids(QStringLiteral("SELECT AccountID FROM Account ORDER BY AccountID"));
        const QList<qint64> primaries =
            ids(QStringLiteral("SELECT AccountsGroupID FROM AccountsGroup WHERE UnderGroupID = 0 ORDER BY AccountsGroupID"));
        const QList<qint64> cases = ids(QStringLiteral(
            "SELECT VoucherID FROM Voucher WHERE TransactionType IN ('New Case','Old Case') ORDER BY VoucherID"));
        const qint64 tranRows = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Tran")).toLongLong();
        std::printf("company: %s\n  %lld accounts, %lld primary groups, %lld cases, %lld Tran rows; as on %s; best of %d\n\n",
            qPrintable(path), qint64(accounts.size()), qint64(primaries.size()), qint64(cases.size()), tranRows,
            qPrintable(date.toString(Qt::ISODate)), repeats);

        // The bare aggregate.
        double bareTotal = 0;
        const double bare = best(repeats, [&] {
            bareTotal = 0;
            QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT AccountID, SUM(CASE DC WHEN 'D' THEN Amount ELSE -Amount END) FROM Tran "
                               "GROUP BY AccountID"));
            while (q.next())
                bareTotal += q.value(1).toDouble();
        });
        std::printf("%-58s %9.1f ms\n", "bare SELECT AccountID, SUM(...) FROM Tran GROUP BY AccountID", bare);

        // Every account's balance as on the date.
        Figure balanceTotal;
        const double balances = best(repeats, [&] {
            balanceTotal = 0.0;
            for (qint64 id : accounts)
                balanceTotal += GetAccountBalanceAsOn(id, date);
        });
        std::printf("%-58s %9.1f ms  (%.2fx the bare aggregate; total %.2f)\n", "balances of all accounts as on the date",
            balances, balances / bare, balanceTotal.value());

        // The trial balance by primary groups, then the final-account heads.
        Figure groupTotal;
        const double trial = best(repeats, [&] {
            groupTotal = 0.0;
            for (qint64 g : primaries) {
                groupTotal += GetGroupTreeDebitBalances(g, date);
                groupTotal -= GetGroupTreeCreditBalances(g, date);
            }
        });
        std::printf("%-58s %9.1f ms  (%.2fx; debit less credit %.2f)\n", "trial balance: debit and credit side of every primary group",
            trial, trial / bare, groupTotal.value());
        Figure profit, head;
        const double finals = best(repeats, [&] {
            profit = GetNetProfitAsOn(date);
            head = GetGroup9BalanceWithProfitAsOn(date);
        });
        std::printf("%-58s %9.1f ms  (net profit %.2f, head %.2f)\n", "net profit and profit and loss head", finals,
            profit.value(), head.value());

        // Every case.
        Figure caseTotal, overdueTotal;
        const double caseFigures = best(repeats, [&] {
            caseTotal = 0.0;
            overdueTotal = 0.0;
            for (qint64 c : cases) {
                caseTotal += GetCaseBalance(c);
                overdueTotal += GetCaseOverdueBefore(c, date);
            }
        });
        std::printf("%-58s %9.1f ms  (balances %.2f, overdue %.2f)\n", "case balance and overdue of every case",
            caseFigures, caseTotal.value(), overdueTotal.value());

        std::printf("\nerror boxes: %ld\n", *boxes);
        db::close(db::CompanyDatabase);
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "quillary-bench-figures: %ld %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    return 0;
}
