#pragma once
// The master of bill sundries: the named charges and deductions that the
// purchase bills add to or take off their items (BillSundry). A sundry is
// used while any BillSundryTransaction line carries its id; a used sundry is
// never deleted.
#include "data/LoadedRecord.h"
#include "platform/ProgramError.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace billsundries {

struct BillSundryRow {
    qint64 id = 0;
    QString name;
    double percentage = 0;
    QString symbol;   // "%" a rate, "0" an amount, or empty
    QString type;     // "+" or "-", or empty
    qint64 accountId = 0;
    QString accountName;
    QString applyOn;  // one of ApplyOnItems(), or empty
    QString ie;       // "I" or "E"
    bool operator==(const BillSundryRow&) const = default;
};

// The items of the "Apply On" list, in order.
const QStringList& ApplyOnItems();

// A query over BillSundry: every sundry by name, the rows whose name begins
// with a text (in stored order), or one sundry.
struct SundryQuery {
    QString sql;
    QVariantList values;
};
SundryQuery AllByName();
SundryQuery NamesFrom(const QString& typed);
SundryQuery OneSundry(qint64 id);
QList<BillSundryRow> ReadSundries(const SundryQuery& query);
std::optional<BillSundryRow> ReadSundry(qint64 id);

// True when a sundry other than exceptId carries the name (compared without
// regard to case).
bool NameExists(const QString& name, qint64 exceptId = 0);
// True when a bill line carries the sundry.
bool SundryUsed(qint64 id);

// The refusal of a new or changed sundry whose name another sundry already has
// (another user may have added it since the name was checked). Nothing was
// written.
class SundryNameTaken : public ProgramError {
public:
    SundryNameTaken();
};

// The sundry's account name is the stored name of row.accountId, whatever
// row.accountName says (a name typed after the pick is not kept); a missing
// account throws db::SqlError and nothing is written.
// Writes a new sundry under the largest id plus 1 (taken inside the
// transaction) and returns the id; SundryNameTaken when the name exists.
qint64 AddSundry(const BillSundryRow& row);
// The sundry as its window shows it once read (ReadSundry): what its update
// and delete act on.
records::Loaded LoadedSundry(const BillSundryRow& stored);
// The sundry as its window reads it to change it: the row (ReadSundry) and,
// in loaded, what its update and delete act on (LoadedSundry), of one moment.
std::optional<BillSundryRow> ReadSundryLoaded(qint64 id, records::Loaded* loaded);
// Writes the sundry the window loaded (row.id) again; SundryNameTaken
// (nothing written) when another sundry has the name,
// records::ChangedByAnotherUser when another user has renamed or deleted it
// since it was loaded.
void UpdateSundry(const BillSundryRow& row, const records::Loaded& loaded);
// Removes the unused sundry the window loaded; false (and nothing removed)
// when it is used, records::ChangedByAnotherUser when another user has
// renamed or deleted it since.
bool DeleteSundry(const records::Loaded& loaded);

// The accounts whose names begin with the text, by name: (id, name).
QList<std::pair<qint64, QString>> AccountsFrom(const QString& typed);

} // namespace billsundries
