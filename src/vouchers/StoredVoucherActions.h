#pragma once
// What the windows that change stored vouchers share around reading and
// deleting one: the standard error box for a voucher that is missing or
// cannot be read, and the question asked before a voucher is deleted.

#include "data/LoadedRecord.h"
#include "vouchers/VoucherPosting.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vouchers {

// The stored voucher, or nothing when it is missing ("No current record.")
// or cannot be read; either failure is shown in the standard error box.
std::optional<StoredVoucher> ReadVoucherOrReport(qint64 voucherId);

// The lines of the question before a delete that name the voucher as it is
// stored: "Vch No: <number>\r" ("Case No: <case number>\r" for a case) and
// "Amount: <the total of its debit lines, #,##0.00>\r" (a running case
// taken over, which posts none: its Case Balance); empty when the
// voucher is not there or cannot be read. Every
// window that deletes a voucher puts them before "Are you sure you want to
// Delete this Voucher?".
QString DeleteQuestionLines(qint64 voucherId);

// Asks "Date: <date as dd-MM-yyyy>\rType: <type>\r", the voucher's lines
// (DeleteQuestionLines) and "Are you sure you want to Delete this Voucher?",
// and on Yes deletes the voucher the window loaded in one transaction. True
// once it is deleted; false when the user says No or the delete fails: a
// voucher changed or deleted by another user since it was loaded is refused
// with ShowChangedByAnotherUser, any other failure is shown in the standard
// error box.
bool AskAndDeleteVoucher(const records::Loaded& loaded, const QDate& date, const QString& type);

// The refusal of a save or delete whose record another user has changed or
// deleted since the window loaded it: its text in a box of its own.
void ShowChangedByAnotherUser(const records::ChangedByAnotherUser& refusal);

} // namespace vouchers
