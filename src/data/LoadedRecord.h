#pragma once
// What a window loaded of a stored record, kept while the window shows it,
// so that a save or delete by key acts only on that record.
//
// Keys are never given twice (db::nextKey), so a key a window holds never
// leads to another record; but the record may have been changed or deleted
// by another user since the window read it. Every save and delete by key
// therefore checks first, inside its transaction, that the row under the key
// still is the one loaded: for a voucher (and so for a case, a receipt, a
// bill) its type, number and date; for a master its name; and that nothing
// of the record has been written since: every column of its row and of its
// lines (RecordContent). Otherwise it is refused (ChangedByAnotherUser) and
// writes nothing; the window keeps what it shows, so the clerk can load the
// record again and apply his change to what the other clerk stored.
//
// A window that stays on the record after its own save takes it as stored
// then (Reread), or its next save would be refused.

#include "platform/ProgramError.h"
#include "platform/ReadTransaction.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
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
    // The whole record as read (RecordContent); empty: not read, the
    // identity alone is compared.
    QByteArray content;

    bool isEmpty() const { return key == 0; }
    friend bool operator==(const Loaded&, const Loaded&) = default;
};

// What a window shows of a stored record and the digest it keeps of it
// (WithContent, and so LoadedVoucher and LoadedMaster) are read at one
// moment: every loader of a record for a window holds a Snapshot around its
// whole read, its row, its lines and the digest. It is a read transaction of
// the connection (db::ReadTransaction), so a save of another user that lands
// between two statements of the read is seen by none of them and the
// window's next save finds it (RequireLoaded); without it the digest could
// take that save as loaded and the window write its older figures over it.
// Inside a transaction of the connection (a save's, an outer read's) it
// joins that one. Throws db::SqlError.
class Snapshot {
public:
    explicit Snapshot(const QString& connection = QString());
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

private:
    db::ReadTransaction m_read;
};

// Runs before WithContent reads a record's digest (empty: nothing), so that
// a test can let another user save between a window's read and its digest.
void setBeforeDigestHook(std::function<void(const Loaded&)> hook);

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

// A digest of everything stored of the record now: every column of the rows
// under its key (a master's row; every row of a VAT journal entry), and for
// a voucher every column of its lines in each table that keeps rows under
// its VoucherID; for a case besides the rows that name it by CaseID (its
// receipts and the vouchers of its charges, refunds and closing). Empty when
// nothing is stored under the key. Throws db::SqlError.
QByteArray RecordContent(const Loaded& loaded);
// The loaded record with its content as stored now: called as the window
// reads it, and by the loaders above.
Loaded WithContent(Loaded loaded);
// The record as stored now under loaded's key: its identity columns read
// again, and its content (empty when it is no longer stored). For a window
// that stays on a record after its own save. Throws db::SqlError.
Loaded Reread(const Loaded& loaded);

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
// stored under loaded.key that still holds the identity read, its content is
// still the one read (where it was read), and, where a key is named, loaded
// is that key's. Throws db::SqlError.
void RequireLoaded(const Loaded& loaded, qint64 key = 0);
// The same as a test (false where RequireLoaded throws).
bool StillLoaded(const Loaded& loaded, qint64 key = 0);

} // namespace records
