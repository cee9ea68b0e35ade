#pragma once
// Who may open a company with a benchmark: one of its users, named on the
// command line (--user NAME) and checked as the program's company operations
// check them (companyaccess::check: the company's Users, one password
// verification, the sign-in's throttle kept in the program's company list).
// The password never comes on the command line, where every user of the
// machine can read it: it is read from the environment variable
// QUILLARY_PASSWORD or, when that is not set, from the first line of the
// standard input (without echo on a terminal).
// A file that holds no user at all, as quillary-gencompany --no-register
// writes it outside the company list, opens without them: no one's data
// stands behind a password there. A company of the program's company list
// without users is one whose creation was cut short: it is refused.

#include "common/BenchArgs.h"
#include "data/CompanyAccess.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include <termios.h>
#include <unistd.h>

namespace bench {

// The options every benchmark that opens a company reads.
inline const QStringList kUserOptions{QStringLiteral("--user")};

// The environment variable that carries the user's password.
inline constexpr const char* kPasswordVariable = "QUILLARY_PASSWORD";

// The lines every usage text of a benchmark that opens a company ends with.
inline constexpr const char* kPasswordHelp =
    "  --user NAME    a user of the company; its password is read from the\n"
    "                 environment variable QUILLARY_PASSWORD or, when that is\n"
    "                 not set, from the first line of the standard input. It is\n"
    "                 never taken on the command line, where other users of the\n"
    "                 machine could read it. A file without users (quillary-\n"
    "                 gencompany --no-register) opens without --user.\n";

// Takes "--user NAME" out of a command line that has it anywhere; false when
// it lacks its value or when a password is given on the command line.
inline bool takeUserOptions(QStringList& args, QString& userName)
{
    if (args.contains(QStringLiteral("--password")))
        return false;
    const int i = args.indexOf(QStringLiteral("--user"));
    if (i < 0)
        return true;
    if (i + 1 >= args.size())
        return false;
    userName = args.at(i + 1);
    args.remove(i, 2);
    return true;
}

// The password of the user: QUILLARY_PASSWORD when set, else the first line of
// the standard input (asked for, without echo, on a terminal).
inline QString readPassword(const QString& userName)
{
    if (const char* fromEnvironment = std::getenv(kPasswordVariable))
        return QString::fromLocal8Bit(fromEnvironment);
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios before {};
    if (terminal) {
        std::fprintf(stderr, "Password of %s: ", qPrintable(userName));
        std::fflush(stderr);
        if (::tcgetattr(STDIN_FILENO, &before) == 0) {
            termios quiet = before;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &before);
        std::fprintf(stderr, "\n");
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// True when the file is the database of a company of the program's company
// list (its folder's Quillary12.db, whatever way the folder is written).
inline bool listedCompany(const QString& file)
{
    const QString list = companiesDatabasePath();
    if (!QFileInfo(list).isFile())
        return false;
    const QString target = QFileInfo(file).canonicalFilePath();
    const QString c = QStringLiteral("BenchList");
    bool listed = false;
    try {
        db::open(c, list);
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT Path FROM Company"));
        while (q.next() && !listed) {
            const QString folder = q.value(0).toString();
            listed = !folder.trimmed().isEmpty()
                && QFileInfo(paths::join(folder, kCompanyDbName)).canonicalFilePath() == target;
        }
    } catch (...) {
        db::close(c);
        throw;
    }
    db::close(c);
    return listed;
}

// 0 when the company file may be opened with the user named (or without
// one, for a file without users outside the company list); otherwise 1, the
// refusal written to stderr. The password is read here (readPassword), only
// when a user is named, and handed back in passwordRead when asked for.
inline int admit(const QString& file, const QString& userName, const char* program, QString* passwordRead = nullptr)
{
    // The throttle's count and the company list are the program's.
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
        if (users == 0 && listedCompany(path)) {
            std::fprintf(stderr,
                "%s: %s is a company of the company list without users: its creation was not finished, so it "
                "is not opened\n",
                program, qPrintable(file));
            return 1;
        }
        if (users == 0 && userName.isEmpty())
            return 0;
        if (userName.isEmpty()) {
            std::fprintf(stderr,
                "%s: %s has users: give one of them with --user NAME, its password in %s or on the standard "
                "input\n",
                program, qPrintable(file), kPasswordVariable);
            return 1;
        }
        const QString password = readPassword(userName);
        if (passwordRead)
            *passwordRead = password;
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
    return admit(a.path, a.values.value(QStringLiteral("--user")), program);
}

} // namespace bench
