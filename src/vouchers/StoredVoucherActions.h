#pragma once
// What the windows that change stored vouchers share around reading and
// deleting one: the standard error box for a voucher that is missing or
// cannot be read, and the question asked before a voucher is deleted.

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
// "Amount: <the total of its debit lines, #,##0.00>\r"; empty when the
// voucher is not there or cannot be read. Every
// window that deletes a voucher puts them before "Are you sure you want to
// Delete this Voucher?".
QString DeleteQuestionLines(qint64 voucherId);

// Asks "Date: <date as dd-MM-yyyy>\rType: <type>\r", the voucher's lines
// (DeleteQuestionLines) and "Are you sure you want to Delete this Voucher?",
// and on Yes deletes the voucher in one transaction. True once it is
// deleted; false when the user says No or the delete fails (the failure, a
// missing voucher too, shown in the standard error box).
bool AskAndDeleteVoucher(qint64 voucherId, const QDate& date, const QString& type);

} // namespace vouchers
