// The empty-value repair (Remove Null) on the large company, on a copy of
// its file, beside a clerk of another copy of the program who saves a
// voucher every 50 ms (the repair alone: the yearchange section). The repair writes in steps; the clerk's
// longest save is to stay within the repair's longest step and half a
// second (a save waiting when a step ends goes in before the next one).
//
// The clerk is this program started again with "--saver FILE" (runSaver):
// it saves a journal voucher into the file every 50 ms until a line comes on
// its standard input, then tells how it went on one line.
#include "BenchReports.h"

#include "data/DbModule.h"
#include "data/Repair.h"
#include "data/WorkTables.h"
#include "platform/Database.h"
#include "vouchers/VoucherPosting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>
#include <chrono>
#include <cstdio>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kSaveEveryMs = 50;

// The repair over a copy of the company file: the whole run and its
// longest step, in milliseconds.
struct Run {
    qint64 beganNs = 0; // the machine's steady clock
    qint64 endedNs = 0;
    double wholeMs = 0;
    double longestStepMs = 0;
    qint64 vouchers = 0;
    bool done = false;
};

Run removeNull(const QString& file, const std::function<void()>& started = {})
{
    Run run;
    const QString conn = QStringLiteral("benchRepair");
    db::open(conn, file);
    run.vouchers = db::scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Voucher")).toLongLong();
    if (started)
        started();
    const auto steady = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    QElapsedTimer step;
    run.beganNs = steady();
    step.start();
    repair::RemoveNull(conn, [&] {
        run.longestStepMs = std::max(run.longestStepMs, double(step.nsecsElapsed()) / 1e6);
        step.restart();
    });
    run.endedNs = steady();
    run.wholeMs = double(run.endedNs - run.beganNs) / 1e6;
    db::close(conn);
    run.done = true;
    return run;
}

bool copyOf(const QString& source, const QString& copy)
{
    QFile::remove(copy);
    if (QFile::copy(source, copy) && QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
        return true;
    std::printf("  the company file could not be copied for Remove Null\n");
    return false;
}

} // namespace

namespace benchreports {

int runSaver(int argc, char** argv)
{
    if (argc != 3 || qstrcmp(argv[1], "--saver") != 0)
        return -1;
    QCoreApplication app(argc, argv);
    // A clerk of another copy: no printout here.
    worktables::setWorkFilesMade(false);
    // Each save: when it began (the machine's steady clock, which every
    // process reads alike) and how long it took; whether it failed.
    struct Save {
        qint64 beganNs;
        double ms;
        bool failed;
    };
    std::vector<Save> saves;
    QString firstFailure;
    try {
        db::open(db::CompanyDatabase, QString::fromLocal8Bit(argv[2]));
        {
            QSqlQuery s = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT SessionID, SessionName FROM Session ORDER BY StartDate DESC LIMIT 1"));
            if (s.next()) {
                shared::CurrentSessionID = s.value(0).toLongLong();
                shared::CurrentSessionName = s.value(1).toString();
            }
        }
        const QDate day = QDate::fromString(
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT MAX(Date) FROM Tran")).toString().left(10), Qt::ISODate);
        QList<vouchers::PostingLine> lines;
        {
            // Read to its end: no read stays open while the clerk saves.
            QSqlQuery a = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT AccountID, AccountName FROM Account WHERE AccountsGroupID > 0 ORDER BY AccountID LIMIT 2"));
            for (const char* side : {"D", "C"}) {
                if (!a.next())
                    throw db::SqlError(3000, QStringLiteral("the company has fewer than two accounts"));
                vouchers::PostingLine l;
                l.accountId = a.value(0).toLongLong();
                l.accountName = a.value(1).toString();
                l.dc = QString::fromLatin1(side);
                l.amount = 1234.10;
                lines << l;
            }
        }
        std::puts("saving");
        std::fflush(stdout);
        auto next = std::chrono::steady_clock::now();
        for (;;) {
            struct pollfd in {0, POLLIN, 0};
            if (::poll(&in, 1, 0) > 0)
                break;
            vouchers::VoucherHeader h;
            h.transactionType = QStringLiteral("Journal");
            h.date = day;
            h.longNarration = QStringLiteral("Saved beside Remove Null");
            h.session = vouchers::VoucherSession::current();
            const auto began = std::chrono::steady_clock::now();
            bool failed = false;
            try {
                vouchers::PostVoucher(h, lines);
            } catch (const std::exception& e) {
                failed = true;
                if (firstFailure.isEmpty())
                    firstFailure = QString::fromUtf8(e.what());
            }
            const auto ended = std::chrono::steady_clock::now();
            saves.push_back({std::chrono::duration_cast<std::chrono::nanoseconds>(began.time_since_epoch()).count(),
                double(std::chrono::duration_cast<std::chrono::nanoseconds>(ended - began).count()) / 1e6, failed});
            next += std::chrono::milliseconds(kSaveEveryMs);
            std::this_thread::sleep_until(std::max(next, std::chrono::steady_clock::now()));
        }
        db::close(db::CompanyDatabase);
    } catch (const std::exception& e) {
        std::printf("failed %s\n", e.what());
        return 1;
    }
    for (const Save& save : saves)
        std::printf("%lld %.3f %d\n", save.beganNs, save.ms, int(save.failed));
    std::printf("end %s\n", qPrintable(firstFailure.simplified()));
    return 0;
}

} // namespace benchreports

BENCH_REPORT_SECTION(removenull, [](const benchreports::Context& c) {
    QTemporaryDir dir;
    const QString source = db::filePath(db::CompanyDatabase);
    const QString copy = dir.filePath(QStringLiteral("repair.db"));

    if (!copyOf(source, copy))
        return;
    QProcess saver;
    saver.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--saver"), copy});
    const auto said = [&] {
        while (!saver.canReadLine())
            if (!saver.waitForReadyRead(60000))
                return QByteArray();
        return saver.readLine().trimmed();
    };
    const QByteArray started = said();
    if (started != "saving") {
        std::printf("  the saving clerk did not start: %s %s\n", started.constData(),
            saver.readAllStandardError().constData());
        return;
    }
    // The clerk saves for a moment before the repair, and after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Run beside = removeNull(copy);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    saver.write("\n");
    saver.closeWriteChannel();
    // The saves that began during the run, and those before and after it.
    int during = 0;
    int outside = 0;
    int failed = 0;
    double longestDuring = 0;
    double longestOutside = 0;
    QByteArray failure;
    for (QByteArray line = said(); !line.isEmpty(); line = said()) {
        if (line.startsWith("end")) {
            failure = line.mid(4);
            break;
        }
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 3)
            continue;
        const qint64 began = f.at(0).toLongLong();
        const double ms = f.at(1).toDouble();
        failed += f.at(2) == "1";
        if (began >= beside.beganNs && began <= beside.endedNs) {
            ++during;
            longestDuring = std::max(longestDuring, ms);
        } else {
            ++outside;
            longestOutside = std::max(longestOutside, ms);
        }
    }
    saver.waitForFinished(60000);
    benchreports::line(c, QStringLiteral("Remove Null beside a clerk saving every %1 ms (budget 15000 ms)").arg(kSaveEveryMs),
        beside.wholeMs, QStringLiteral("%1 vouchers; longest step %2 ms").arg(beside.vouchers).arg(beside.longestStepMs, 0, 'f', 1));
    benchreports::line(c, QStringLiteral("the clerk's longest save meanwhile (budget longest step + 500 ms)"), longestDuring,
        QStringLiteral("%1 saves, %2; outside the run %3 saves, at most %4 ms; %5 failed%6")
            .arg(during)
            .arg(longestDuring <= beside.longestStepMs + 500 ? QStringLiteral("within") : QStringLiteral("OVER"))
            .arg(outside)
            .arg(longestOutside, 0, 'f', 1)
            .arg(failed)
            .arg(failure.isEmpty() ? QString() : QStringLiteral(" (") + QString::fromUtf8(failure) + QLatin1Char(')')));
});
