#pragma once
// What a window loaded of a stored record, kept while the window shows it,
// so that a save or delete by key acts only on that record.
//
// Keys are never given twice (db::nextKey), so a key a window holds never
// leads to another record; but the record may have been changed or deleted
// by another user since the window read it. Every save and delete by key
// therefore checks first, inside its transaction, that the row under the key
// still is the one loaded: for a voucher (and so for a case, a receipt, a
// bill) its type, number and date; for a master its name. Otherwise it is
// refused (ChangedByAnotherUser) and writes nothing; the window keeps what
// it shows.

#include "platform/ProgramError.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace records {

struct Loaded {
    QString table;     // "Voucher", or a master's table
    QString keyColumn;
    qint64 key = 0;    // 0: nothing stored was loaded
    // The columns that identify the record, with the values read.
    QList<std::pair<QString, QVariant>> identity;
    // The connection of the table's file; empty: the company database.
    QString connection;

    bool isEmpty() const { return key == 0; }
    friend bool operator==(const Loaded&, const Loaded&) = default;
};

// A voucher as read: its key with the type, number and date of the same
// read (the stored values as they came, VchNo and Date unconverted). A case
// (a 'New Case' or 'Old Case' row) is known by its case number too, of
// which its voucher number is only the leading number ("12A" and "12B" are
// both 12).
Loaded LoadedVoucher(qint64 voucherId, const QVariant& transactionType, const QVariant& vchNo, const QVariant& date,
    const QVariant& caseNo = {});
// The voucher as stored now (empty when there is none). Throws db::SqlError.
Loaded ReadVoucher(qint64 voucherId);
// A master row as read: its key and its name.
Loaded LoadedMaster(const QString& table, const QString& keyColumn, qint64 key, const QString& nameColumn,
    const QVariant& name);

// The refusal of a save or delete whose record has been changed or deleted
// since it was loaded: "This voucher has been changed or deleted by another
// user", with "case", "bill", "master" or "company" (a row of the company
// list) in place of "voucher" for those.
class ChangedByAnotherUser : public ProgramError {
public:
    explicit ChangedByAnotherUser(const QString& noun);
};
// The refusal's text for the record.
QString ChangedText(const Loaded& loaded);

// Inside the save's transaction: throws ChangedByAnotherUser unless a row is
// stored under loaded.key that still holds the identity read, and, where a
// key is named, loaded is that key's. Throws db::SqlError.
void RequireLoaded(const Loaded& loaded, qint64 key = 0);
// The same as a test (false where RequireLoaded throws).
bool StillLoaded(const Loaded& loaded, qint64 key = 0);

} // namespace records
