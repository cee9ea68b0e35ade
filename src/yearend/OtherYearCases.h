#pragma once
// The cases of the other year that a save of a case in this one must not
// meet: a case number the year before still runs a case under (which this
// year takes over under that number), and a case the next year has taken
// over already (its balance is carried there once). Each year is read from
// its own file, found as the take-over finds the year before
// (takenover::yearBeforeFile) and as the late-entry notice finds the next
// year (yearchange::nextYearOfOpenCompany).

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>
#include <utility>

namespace otheryearcases {

// A case of the year before not closed: its key there, its party (the key
// there) and the party's name.
struct RunningCase {
    qint64 caseId = 0;
    qint64 accountId = 0;
    QString party;
};

// What the year before holds of a case number. unreadable: that year is
// listed but its file cannot be read (the file and why), so that nothing
// can be told of it.
struct InYearBefore {
    QList<RunningCase> cases;
    QString year; // "01-04-2025 to 31-03-2026"
    std::optional<QString> unreadable;
};

// The running cases of the year before under that case number; nothing
// when no year before is listed.
InYearBefore runningInYearBefore(const QString& caseNo);

// The largest voucher number (VchNo, in the bound of voucher numbers) of
// the year before's running cases; invalid when it has none, is not listed
// or cannot be read.
QVariant largestRunningNumberInYearBefore();

// The deposit and the hire charges (paise) of a case of the year before;
// nothing when it cannot be read.
std::optional<std::pair<qint64, qint64>> depositAndHireChargesInYearBefore(qint64 caseId);

// The Old Case of the next year under the party (its key here) and case
// number, named "Old Case O-1 of the Financial Year 01-04-2026 to
// 31-03-2027"; nothing when there is none or no next year is found.
std::optional<QString> takenOverInNextYear(qint64 accountId, const QString& caseNo);

// The refusal of a case of this year keyed under the party and number of a
// case the next year has taken over already (takenOverInNextYear); nothing
// when it has not. box: the case number box's name.
std::optional<QString> takenOverInNextYearRefusal(qint64 accountId, const QString& caseNo, const QString& box);

} // namespace otheryearcases
