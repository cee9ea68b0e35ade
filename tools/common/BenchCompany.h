#pragma once
// The company set-up shared by the case benchmark programs.

#include "data/DbModule.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QVariant>

#include <cstdio>

namespace bench {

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
