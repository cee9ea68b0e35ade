#pragma once
// The company set-up shared by the case benchmark programs.

#include "common/BenchAccess.h"
#include "common/BenchArgs.h"
#include "data/DbModule.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>

namespace bench {

// A copy of the company file given on the command line, for the programs
// that time work which writes to the company.
struct CompanyCopy {
    int repeats = 5;
    QString path; // the company given
    QTemporaryDir dir;
    QString copy; // the copy worked on
};

// Reads "[--user NAME] [--repeat N] COMPANY.db", admits
// the user (admit), answers every message box and copies the company. 0 when
// the copy is ready; otherwise the exit code: 2 after the usage line, 1 when
// the user is refused or the copy fails.
inline int startOnCopy(const QStringList& args, const char* program, CompanyCopy& c)
{
    Args a;
    if (!readArgs(args, a, kUserOptions)) {
        std::fprintf(stderr, "usage: %s [--user NAME] [--repeat N] COMPANY.db\n%s", program, kPasswordHelp);
        return 2;
    }
    c.repeats = a.repeats;
    c.path = a.path;
    if (admit(a, program) != 0)
        return 1;
    answerBoxes();
    c.copy = copyCompany(c.dir, c.path, program);
    return c.copy.isEmpty() ? 1 : 0;
}

// Opens the company file, takes its active session as the signed-in one and
// returns the first case of `installments` installments; 0 (with the reason
// written to stderr) when there is none. Throws db::SqlError as db::open does.
inline qint64 openAtCaseOf(const QString& file, int installments, const char* program, const QString& shownPath)
{
    db::open(db::CompanyDatabase, file);
    {
        QSqlQuery s = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT SessionID, SessionName FROM Session WHERE Active = 'Y' LIMIT 1"));
        if (s.next()) {
            shared::CurrentSessionID = s.value(0).toLongLong();
            shared::CurrentSessionName = s.value(1).toString();
        }
    }
    const QVariant sample = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT VoucherID FROM Installments GROUP BY VoucherID HAVING COUNT(*) = ? "
                       "ORDER BY VoucherID LIMIT 1"),
        {installments});
    if (!sample.isValid()) {
        std::fprintf(stderr, "%s: no case of %d installments in %s\n", program, installments, qPrintable(shownPath));
        return 0;
    }
    return sample.toLongLong();
}

} // namespace bench
