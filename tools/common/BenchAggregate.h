#pragma once
// The yardstick the benchmarks set their figures beside: one bare SQLite
// aggregate over Tran, timed in the same run, and the period of the
// company's latest session that the year-sized reports are run over.

#include "common/BenchTiming.h"
#include "data/DbModule.h"
#include "platform/Database.h"

#include <QDate>
#include <QSqlQuery>

namespace bench {

// The statement every figure is compared with.
inline const char* const kBareAggregateText = "bare SELECT AccountID, SUM(...) FROM Tran GROUP BY AccountID";

// Best time of the bare aggregate over the company database, in ms.
inline double bareAggregateMs(int repeats)
{
    return best(repeats, [] {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT AccountID, SUM(CASE DC WHEN 'D' THEN Amount ELSE -Amount END) FROM Tran "
                           "GROUP BY AccountID"));
        while (q.next()) {
        }
    });
}

struct Period {
    QDate from;        // first day of the latest session (of the first voucher without one)
    QDate to;          // its last day (the last voucher's date without one)
    QDate lastVoucher; // date of the last voucher
};

// The latest session of the open company.
inline Period latestSession()
{
    Period p;
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT MIN(Date), MAX(Date) FROM Tran"));
    if (q.next()) {
        p.from = QDate::fromString(q.value(0).toString(), Qt::ISODate);
        p.lastVoucher = QDate::fromString(q.value(1).toString(), Qt::ISODate);
    }
    QSqlQuery s = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT StartDate, EndDate FROM Session ORDER BY StartDate DESC LIMIT 1"));
    if (s.next()) {
        p.from = QDate::fromString(s.value(0).toString().left(10), Qt::ISODate);
        p.to = QDate::fromString(s.value(1).toString().left(10), Qt::ISODate);
    }
    if (!p.to.isValid())
        p.to = p.lastVoucher;
    return p;
}

} // namespace bench
