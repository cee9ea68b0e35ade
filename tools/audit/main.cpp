// quillary-audit [--user NAME] [--next NEXT.db] COMPANY.db
//
// Audits the books of the company file and prints every breach, one a line.
// With --next, also checks that the next year's company opens at this
// year's closing balances. Exit status: 0 sound, 1 breaches found (or the
// file could not be read or opened), 2 a wrong command line. The file is only
// read. The user's password comes as every benchmark takes it (never on the
// command line).

#include "common/BenchAccess.h"
#include "common/BenchArgs.h"
#include "data/BooksAudit.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: quillary-audit [--user NAME] [--next NEXT.db] COMPANY.db\n%s", bench::kPasswordHelp);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::Args a;
    if (!bench::readArgs(app.arguments().mid(1), a, QStringList{QStringLiteral("--next")} + bench::kUserOptions))
        return usage();
    if (!QFileInfo::exists(a.path)) {
        std::fprintf(stderr, "quillary-audit: %s does not exist\n", qPrintable(a.path));
        return 1;
    }
    QString password;
    if (bench::admit(a.path, a.values.value(QStringLiteral("--user")), "quillary-audit", &password) != 0)
        return 1;
    // The next year is opened for the same user with the password read once.
    if (!password.isEmpty())
        qputenv(bench::kPasswordVariable, password.toUtf8());
    const QString next = a.values.value(QStringLiteral("--next"));
    try {
        const QString c = QStringLiteral("Audited");
        db::open(c, QFileInfo(a.path).absoluteFilePath());
        booksaudit::Report report = booksaudit::audit(c);
        if (!next.isEmpty()) {
            if (bench::admit(next, a.values.value(QStringLiteral("--user")), "quillary-audit") != 0)
                return 1;
            const QString n = QStringLiteral("AuditedNext");
            db::open(n, QFileInfo(next).absoluteFilePath());
            const booksaudit::Report carried = booksaudit::auditCarried(c, n);
            report.breaches += carried.breaches;
            report.notes += carried.notes;
            db::close(n);
        }
        db::close(c);
        for (const QString& note : report.notes)
            std::printf("note: %s\n", qPrintable(note));
        for (const booksaudit::Breach& b : report.breaches)
            std::printf("%s\n", qPrintable(b.line()));
        std::printf("%s: %lld breach(es)\n", qPrintable(a.path), qint64(report.breaches.size()));
        return report.sound() ? 0 : 1;
    } catch (const db::SqlError& e) {
        std::fprintf(stderr, "quillary-audit: %s: error %ld: %s\n", qPrintable(a.path), e.number(),
            qPrintable(e.description()));
        return 1;
    }
}
