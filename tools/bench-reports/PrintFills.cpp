// The Printing fills of the report windows' Print on the large company, each
// over the rows its window shows for the whole session (the busiest account
// where the book is of one account): the time the fill would hold the GUI
// thread if it ran there. The windows run a fill of a long list on a worker.
//
// Each fill is committed as the window's is (its commit, which a fill inside
// a transaction rolled back would not make, counted), then the work table is
// emptied untimed as the viewer's close empties it, and the checkpoints of
// the file are let run out: the company's own rows stay as they were. The
// rows are read once, untimed.
#include "BenchReports.h"

#include "data/DbModule.h"
#include "platform/Database.h"
#include "reports/PrintingTables.h"
#include "reports/accounts/AccountStatement.h"
#include "reports/accounts/CashBook.h"
#include "reports/accounts/DailyCashBook.h"
#include "reports/accounts/DayBook.h"
#include "reports/accounts/HandyCashBook.h"
#include "reports/accounts/InventoryDayBook.h"
#include "reports/accounts/Ledger.h"
#include "reports/accounts/RunningStock.h"
#include "reports/accounts/ServiceTaxReport.h"
#include "data/WorkTables.h"
#include "reports/accounts/VoucherRegister.h"
#include "reports/accounts/windows/LedgerPrinting.h"
#include "reports/cases/DuesLists.h"
#include "reports/cases/InstallmentDuesLists.h"
#include "reports/cases/PortfolioReports.h"

#include <QElapsedTimer>

using namespace accountreports;

namespace benchreports {

double fillMs(const Context& c, const std::function<void()>& write)
{
    const auto empty = [] {
        worktables::emptyHolding(db::CompanyDatabase, worktables::companyTables());
        db::waitForCheckpoints();
    };
    const double ms = bench::best(c.repeats, write, empty);
    empty();
    return ms;
}

} // namespace benchreports

namespace {

void fill(const benchreports::Context& c, const QString& what, qsizetype rows, const std::function<void()>& write)
{
    benchreports::line(c, what, benchreports::fillMs(c, write), QStringLiteral("%1 rows").arg(rows));
}

// The engine alone writing the day book's rows: texts like the fill's (made
// untimed from Tran into a scratch table), written in one statement into a
// table of the work table's columns and into one of only the columns the fill
// writes (each in a transaction rolled back, the insert alone timed).
void engineAlone(const benchreports::Context& c, qsizetype rows)
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("CREATE TEMP TABLE BenchSource AS SELECT VoucherID, Date, TranType, AccountName, "
                       "CASE DC WHEN 'D' THEN printf('%,.2f', Amount) END AS Debit, "
                       "CASE DC WHEN 'C' THEN printf('%,.2f', Amount) END AS Credit, ShortNarration "
                       "FROM Tran WHERE Date BETWEEN ? AND ? ORDER BY Date, VoucherID, DC"),
        {c.from.toString(Qt::ISODate), c.to.toString(Qt::ISODate)});
    const auto time = [&](const QString& columns) {
        double fastest = -1;
        for (int i = 0; i <= c.repeats; ++i) { // the first pass untimed
            db::waitForCheckpoints();
            db::Transaction transaction(db::CompanyDatabase);
            db::exec(db::CompanyDatabase,
                QStringLiteral("CREATE TABLE BenchRows AS SELECT %1 FROM Printing WHERE 0").arg(columns));
            QElapsedTimer clock;
            clock.start();
            db::exec(db::CompanyDatabase,
                QStringLiteral("INSERT INTO BenchRows (N1, T1, T2, T3, T4, T5, T6) SELECT * FROM temp.BenchSource"));
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (i > 0 && (fastest < 0 || ms < fastest))
                fastest = ms;
        } // rolled back
        return fastest;
    };
    benchreports::line(c,
        QStringLiteral("  the engine alone, into a table of the work table's %1 columns").arg(printing::columns().size()),
        time(QStringLiteral("*")), QStringLiteral("%1 rows").arg(rows));
    benchreports::line(c, QStringLiteral("  the engine alone, into a table of the 7 columns written"),
        time(QStringLiteral("N1, T1, T2, T3, T4, T5, T6")), QStringLiteral("%1 rows").arg(rows));
    db::exec(db::CompanyDatabase, QStringLiteral("DROP TABLE temp.BenchSource"));
}

void run(const benchreports::Context& c)
{
    shared::CurrentSessionID =
        db::scalar(db::CompanyDatabase, QStringLiteral("SELECT SessionID FROM Session ORDER BY StartDate DESC LIMIT 1"))
            .toLongLong();
    const qint64 busiest = benchreports::busiestAccount(c);
    const qint64 cash = 1;

    const ledger::Ledger l = ledger::BuildLedger(busiest, c.from, c.to, ledger::LedgerWindowOptions());
    const ledger::ShownLedger shown = benchreports::shownLedger(c, l);
    fill(c, QStringLiteral("ledger of the busiest account (report 10)"), l.lines.size(),
        [&] { ledger::PrintLedger(shown, ledger::kClosingLabel); });

    const CashBook book = BuildCashBook(cash, c.from, c.to);
    fill(c, QStringLiteral("cash book of the cash account (report 47)"), book.rows.size(), [&] {
        CashBookPrint(book.rows, book.opBal, book.dc, QStringLiteral("Cash"), c.from, c.to).write();
    });
    const Rows handy = BuildHandyCashBook(cash, c.from, c.to, false);
    fill(c, QStringLiteral("handy cash book, entry days (report 92)"), handy.size(),
        [&] { HandyCashBookPrint(handy, c.from, c.to).write(); });
    const LineRows daily = BuildDailyCashBook(c.from, c.to);
    fill(c, QStringLiteral("daily cash book (report 93)"), daily.size(),
        [&] { DailyCashBookPrint(daily, c.from, c.to, true, true).write(); });

    DayBookSearch session;
    session.from = c.from;
    session.to = c.to;
    const LineList day = BuildDayBook(session);
    fill(c, QStringLiteral("day book (report 9)"), day.rows.size(),
        [&] { DayBookPrint(day.rows, c.from, c.to, QStringLiteral("1.00"), QStringLiteral("1.00")).write(); });
    engineAlone(c, day.rows.size());
    const LineList reg = BuildVoucherRegister(QStringLiteral("PAYMENT REGISTER"), c.from, c.to);
    fill(c, QStringLiteral("payment register (report 12)"), reg.rows.size(), [&] {
        VoucherRegisterPrint(reg.rows, QStringLiteral("PAYMENT REGISTER"), c.from, c.to).write();
    });
    const Statement statement = BuildStatementList(busiest, c.from, c.to);
    fill(c, QStringLiteral("statement of the busiest account, item details (report 15)"), statement.rows.size(),
        [&] { AccountStatementPrint(statement, QStringLiteral("Cash"), c.from, c.to, true).write(); });
    const ServiceTaxList tax = BuildServiceTaxList(
        {c.from, c.to, QStringLiteral("AccountName"), {}, QStringLiteral("CaseNo"), {}});
    fill(c, QStringLiteral("service tax report (report 106)"), tax.rows.size(),
        [&] { ServiceTaxPrint(tax.rows, c.from, c.to).write(); });

    const Rows stock = BuildRunningStock(c.from, c.to, shared::CurrentSessionID);
    fill(c, QStringLiteral("running stock details (report 701)"), stock.size(),
        [&] { RunningStockPrint(stock, c.from, c.to).write(); });

    const QList<QStringList> inventory = stocklists::ListInventoryDayBook(c.from, c.to);
    fill(c, QStringLiteral("inventory day book"), inventory.size(),
        [&] { stocklists::InventoryDayBookPrint(inventory, c.from, c.to).write(); });

    const QList<qint64> cases
        = dues::RunCaseQuery({QStringLiteral("AccountName"), QString()}, {QStringLiteral("CaseNo"), QString()}, c.to);
    const dues::Build dl = dues::BuildFullList(dues::ListKind::Dues, cases, {c.from, c.to});
    fill(c, QStringLiteral("dues list, every case (report 102)"), dl.rows.size(),
        [&] { dues::DuesListPrint(dl.rows, dl.period, printing::readCompanyBlock()).write(); });
    const dues::Build dd = dues::BuildFullList(dues::ListKind::Detailed, cases, {c.from, c.to});
    fill(c, QStringLiteral("detailed dues list, every case (report 708)"), dd.rows.size(),
        [&] { dues::DetailedDuesListPrint(dd.rows, dd.period, printing::readCompanyBlock()).write(); });

    installmentdues::DuesQuery q;
    q.from = c.from;
    q.to = c.to;
    q.searches = {{QStringLiteral("AccountName"), QString()}, {QStringLiteral("CaseNo"), QString()}};
    for (const auto kind : {installmentdues::DuesKind::Plain, installmentdues::DuesKind::Detailed}) {
        const QList<registers::Row> rows = installmentdues::ReadInstallmentDues(kind, q);
        fill(c,
            kind == installmentdues::DuesKind::Plain ? QStringLiteral("installment dues list (report 108)")
                                                     : QStringLiteral("installment dues list, detailed (report 108)"),
            rows.size(),
            [&] { installmentdues::DuesPrint(kind, rows, c.from, c.to, printing::readCompanyBlock()).write(); });
    }

    const qint64 session_ = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT SessionID FROM Voucher WHERE TransactionType IN ('New Case','Old Case') "
                       "GROUP BY SessionID ORDER BY COUNT(*) DESC LIMIT 1"))
                                .toLongLong();
    const QList<registers::Row> status
        = portfolio::StatusList({session_, QStringLiteral("AccountName"), QString(), c.lastVoucher});
    fill(c, QStringLiteral("status report of the busiest session (report 709)"), status.size(), [&] {
        portfolio::StatusPrint(status, c.lastVoucher, {QStringLiteral("1.00"), QStringLiteral("1.00"),
                                                          QStringLiteral("1.00"), QStringLiteral("1.00")},
            printing::readCompanyBlock())
            .write();
    });
}

} // namespace

BENCH_REPORT_SECTION(printfills, run);
