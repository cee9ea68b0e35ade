// quillary-bench-reports [--only SECTION[,SECTION...]] [--repeat N] COMPANY.db
//
// Times the reports on a large company (made by quillary-gencompany) beside
// one bare SQLite aggregate over Tran in the same run. The sections are the
// report areas (see BenchReports.h); --only runs the ones named. Each timing is
// the best of the repeats, after one warming pass, and its ratio is to the bare
// aggregate taken again at the start of its section.
#include "BenchReports.h"

#include "platform/BackgroundRelease.h"
#include "platform/Database.h"
#include "common/BenchAccess.h"
#include "common/BenchAggregate.h"
#include "common/BenchArgs.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>
#include <map>
#include <string>

namespace benchreports {

namespace {
std::map<std::string, Section>& sections()
{
    static std::map<std::string, Section> all;
    return all;
}
} // namespace

bool add(const char* name, Section section)
{
    sections()[name] = std::move(section);
    return true;
}

void line(const Context& c, const QString& what, double ms, const QString& note)
{
    std::printf("  %-60s %9.1f ms  (%.2fx%s%s)\n", qPrintable(what), ms, c.bareMs > 0 ? ms / c.bareMs : 0.0,
        note.isEmpty() ? "" : "; ", qPrintable(note));
}

qint64 busiestAccount(const Context& c)
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountID FROM Tran WHERE Date BETWEEN ? AND ? GROUP BY AccountID "
                       "ORDER BY COUNT(*) DESC, AccountID LIMIT 1"),
        {c.from.toString(Qt::ISODate), c.to.toString(Qt::ISODate)});
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace benchreports

namespace {
int usage()
{
    std::fprintf(stderr, "usage: quillary-bench-reports [--user NAME] [--only SECTION[,SECTION...]] "
                         "[--repeat N] COMPANY.db\n%s", bench::kPasswordHelp);
    return 2;
}
} // namespace

int main(int argc, char* argv[])
{
    if (const int saved = benchreports::runSaver(argc, argv); saved >= 0)
        return saved;
    // As the program's start sets it.
    limitFreedMemoryKept();
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    benchreports::Context c;
    bench::Args a;
    a.repeats = c.repeats;
    if (!bench::readArgs(app.arguments().mid(1), a, QStringList{QStringLiteral("--only")} + bench::kUserOptions))
        return usage();
    c.repeats = a.repeats;
    const QString path = a.path;
    const QStringList only = bench::listValue(a, QStringLiteral("--only"));
    for (const QString& name : only)
        if (!benchreports::sections().count(name.toStdString())) {
            std::fprintf(stderr, "quillary-bench-reports: no section '%s'\n", qPrintable(name));
            return 2;
        }

    if (bench::admit(a, "quillary-bench-reports") != 0)
        return 1;
    const auto boxes = bench::answerBoxes(3);

    try {
        db::open(db::CompanyDatabase, QFileInfo(path).absoluteFilePath());
        {
            const bench::Period p = bench::latestSession();
            c.from = p.from;
            c.to = p.to;
            c.lastVoucher = p.lastVoucher;
        }
        const qint64 tranRows = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Tran")).toLongLong();
        std::printf("company: %s\n  %lld Tran rows; session %s to %s; last voucher %s; best of %d\n\n", qPrintable(path),
            tranRows, qPrintable(c.from.toString(Qt::ISODate)), qPrintable(c.to.toString(Qt::ISODate)),
            qPrintable(c.lastVoucher.toString(Qt::ISODate)), c.repeats);

        c.bareMs = bench::bareAggregateMs(c.repeats);
        std::printf("%-62s %9.1f ms\n", bench::kBareAggregateText, c.bareMs);

        for (const auto& [name, section] : benchreports::sections()) {
            if (!only.isEmpty() && !only.contains(QString::fromStdString(name)))
                continue;
            // The machine's pace drifts over a long run: each section's figures
            // are set beside the bare aggregate taken again just before it.
            c.bareMs = bench::bareAggregateMs(c.repeats);
            std::printf("\n%s  (bare again %.1f ms)\n", name.c_str(), c.bareMs);
            section(c);
        }

        std::printf("\nerror boxes: %ld\n", *boxes);
        db::close(db::CompanyDatabase);
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "quillary-bench-reports: %ld %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    return 0;
}
