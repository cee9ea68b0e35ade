#pragma once
// Who may open a company with a benchmark: one of its users, named on the
// command line (--user NAME --password PASSWORD) and checked as the
// program's company operations check them (companyaccess::check: the
// company's Users, one password verification, the sign-in's throttle kept in
// the program's company list). A file that holds no user at all, as
// quillary-gencompany --no-register writes it, opens without them: no one's
// data stands behind a password there.

#include "common/BenchArgs.h"
#include "data/CompanyAccess.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <utility>

namespace bench {

// The options every benchmark that opens a company reads.
inline const QStringList kUserOptions{QStringLiteral("--user"), QStringLiteral("--password")};

// Takes "--user NAME" and "--password PASSWORD" out of a command line that
// has them anywhere; false when one of them lacks its value.
inline bool takeUserOptions(QStringList& args, QString& userName, QString& password)
{
    for (const auto& [option, value] :
        {std::pair{QStringLiteral("--user"), &userName}, std::pair{QStringLiteral("--password"), &password}}) {
        const int i = args.indexOf(option);
        if (i < 0)
            continue;
        if (i + 1 >= args.size())
            return false;
        *value = args.at(i + 1);
        args.remove(i, 2);
    }
    return true;
}

// 0 when the company file may be opened with the user given (or without
// one, for a file without users); otherwise 1, the refusal written to
// stderr.
inline int admit(const QString& file, const QString& userName, const QString& password, const char* program)
{
    // The throttle's count is the program's.
    paths::setProgramNames();
    const QString path = QFileInfo(file).absoluteFilePath();
    try {
        qint64 users = 0;
        {
            const QString c = QStringLiteral("BenchAccess");
            db::open(c, path);
            try {
                users = db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM Users")).toLongLong();
            } catch (...) {
                db::close(c);
                throw;
            }
            db::close(c);
        }
        if (users == 0 && userName.isEmpty() && password.isEmpty())
            return 0;
        if (userName.isEmpty()) {
            std::fprintf(stderr, "%s: %s has users: give one of them with --user NAME --password PASSWORD\n", program,
                qPrintable(file));
            return 1;
        }
        // The check works on a company folder: one whose database leads to the file.
        QTemporaryDir folder;
        if (!folder.isValid() || !QFile::link(path, folder.filePath(kCompanyDbName))) {
            std::fprintf(stderr, "%s: cannot check the user of %s\n", program, qPrintable(file));
            return 1;
        }
        const companyaccess::Answer answer = companyaccess::check(folder.path(), {userName, password});
        if (!answer.grant) {
            std::fprintf(stderr, "%s: %s\n", program, qPrintable(companyaccess::refusalText(answer)));
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 1;
    }
}

inline int admit(const Args& a, const char* program)
{
    return admit(a.path, a.values.value(QStringLiteral("--user")), a.values.value(QStringLiteral("--password")),
        program);
}

} // namespace bench
