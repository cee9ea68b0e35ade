#pragma once
// The VAT journal: entries of VAT adjustments, one VatJournal row per line,
// every line of an entry under one VatID and one date. It posts nothing and
// no other figure reads it.

#include "data/LoadedRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vatjournal {

inline const QString kTaxIncreased = QStringLiteral("Tax Increased");
inline const QString kTaxDecreased = QStringLiteral("Tax Decreased");

// The texts the "On Account Of" box offers, in their order.
const QStringList& OnAccountOfTexts();

struct Line {
    QString tax;         // "Tax Increased" or "Tax Decreased"
    QString details;     // what the adjustment is on account of
    QString amount;      // the amount as the list shows it
    QString description;
    bool operator==(const Line&) const = default;
};

struct Entry {
    qint64 vatId = 0;
    QDate date;
    QList<Line> lines;
    records::Loaded loaded; // the entry as read (its key and date): what a save or delete of it checks
};

// A typed amount as a line shows it: the number the text starts with (an
// empty text reads 0), rounded to 2 decimals (halves to even), plain number
// text (3.456 gives 3.46, 12.50 gives 12.5).
QString LineAmountText(const QString& typed);

// The total of the lines, increased and decreased alike, plain number text.
QString TotalText(const QList<Line>& lines);

// Empty when the date lies within the financial year (both ends included);
// else the refusal "The selected Date does not fall within current Financial
// Year Limits.", a carriage return, and "Date must be within <start> and
// <end>". A missing FinancialYear row refuses nothing.
QString FinancialYearRefusal(const QDate& date);

// Writes a new entry of the lines (there is at least one) in one
// transaction, the key (largest VatID plus 1, or 1) taken inside it; returns
// the key. A failure rolls back and throws db::SqlError.
qint64 SaveNewEntry(const QDate& date, const QList<Line>& lines);
// Replaces the rows of the entry the window loaded with the lines (at least
// one) under its own key and the new date, in one transaction; an entry
// another user has deleted or changed the date of since it was loaded is
// refused (records::ChangedByAnotherUser) and nothing is written.
void RewriteEntry(const records::Loaded& loaded, const QDate& date, const QList<Line>& lines);
// Removes every row of the entry the window loaded, refused the same way.
void DeleteEntry(const records::Loaded& loaded);

// The entry with the key, its lines in stored order; nothing when it has no row.
std::optional<Entry> LoadEntry(qint64 vatId);

// The browse buttons: with no entry shown (shown = 0) over every entry,
// otherwise First and Previous over the keys below the shown one, Next and
// Last over those above it; ordered by date, then key, First and Next take
// the earliest, Previous and Last the latest. Nothing when there is none.
enum class Browse { First, Previous, Next, Last };
std::optional<qint64> BrowseEntry(Browse button, qint64 shown);

} // namespace vatjournal
