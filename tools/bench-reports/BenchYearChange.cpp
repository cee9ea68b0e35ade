// The financial-year change's figures and copy, and the empty-value repair,
// on the large company. The repair runs on a copy of the file.
#include "BenchReports.h"

#include "data/CopyMasters.h"
#include "data/Repair.h"
#include "data/Schema.h"
#include "platform/Database.h"
#include "yearend/YearChange.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

// Times the year change in two parts, then a repair. The figures pass fills carried, and each copy
// pass hands carried.rows to copyTables, so the figures have to be computed first. The repair
// comes last because a failed file copy returns from the section, by which time the year-change
// results are already reported.
BENCH_REPORT_SECTION(yearchange, [](const benchreports::Context& c) {
    yearchange::CarriedFigures carried;
    const double figures = bench::best(c.repeats, [&] { carried = yearchange::carriedFigures(); });
    benchreports::line(c, QStringLiteral("carried balances and stock (%1 accounts, %2 items)")
                              .arg(carried.rows.accounts.size())
                              .arg(carried.rows.items.size()),
        figures);

    QTemporaryDir dir;
    int n = 0;
    // Raising n gives each pass its own file, target1.db and then target2.db, so no pass opens a
    // database that already holds the masters. The connection name is reused, hence the close at
    // the end of each pass.
    const double copy = bench::best(c.repeats, [&] {
        const QString conn = QStringLiteral("benchTarget");
        db::open(conn, dir.filePath(QStringLiteral("target%1.db").arg(++n)), true);
        schema::createTemplateCompany(conn);
        copymasters::copyTables(db::CompanyDatabase, conn, copymasters::yearChangeTables(), &carried.rows);
        db::close(conn);
    });
    benchreports::line(c, QStringLiteral("new company from the template, masters with the figures"), copy);
    benchreports::line(c, QStringLiteral("year change, figures and copy (budget 3000 ms)"), figures + copy);

    const QString source = db::filePath(db::CompanyDatabase);
    const QString copyFile = dir.filePath(QStringLiteral("repair.db"));
    if (!QFile::copy(source, copyFile)) {
        std::printf("  the company file could not be copied for Remove Null\n");
        return;
    }
    const QString conn = QStringLiteral("benchRepair");
    db::open(conn, copyFile);
    const qint64 vouchers = db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Voucher")).toLongLong();
    // Timed once, without bench::best, because the repair alters the file and a second pass would
    // meet repaired rows. Opening and counting stay outside the timer; 2,500,000 ns becomes 2.5
    // ms.
    QElapsedTimer t;
    t.start();
    repair::RemoveNull(conn);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    db::close(conn);
    benchreports::line(c, QStringLiteral("Remove Null over %1 vouchers, once (budget 15000 ms)").arg(vouchers), ms);
});
