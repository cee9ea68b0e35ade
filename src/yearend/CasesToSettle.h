#pragma once
// Running cases taken over in a year ('Old Case') that the financial-year
// change, run again on the year before, could not bring along to what that
// year received of them since (received in both years, several cases of
// the number, an Old Case of another number, a year carried before its
// receipts were recorded), or whose case that year has closed since. The
// change marks each such case in this year and
// lists it; until the clerk settles it nothing more is saved against it
// here (the case voucher rules refuse it), and the books audit reports a
// voucher of it written after the mark.
//
// It is settled by the Old Case brought to what the old year left unpaid
// (a receipt entered in both years deleted in one of them first) and saved,
// or by the Old Case deleted (that of a case closed there): the save or the
// delete clears the mark. The table is made by the change when it first
// marks a case; a file without it has no case to settle.
//
// A case both years gave beyond its figures (its deposit refunded, its hire
// charges rebated beyond them, one installment charged in each year) is
// marked apart (CaseVouchersToSettle): saving the Old Case does not settle
// that, deleting one of the vouchers does. The Old Case's save, or the
// change run again, lifts that mark once no such voucher is left; the
// Old Case's delete lifts both.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace casestosettle {

// Marks the Old Case, with the reason, in the database open on the
// connection (inside the caller's transaction); the vouchers written so far
// stand.
void mark(const QString& connection, qint64 oldCaseId, const QString& reason);

// The reason an Old Case is marked for; nothing when it is not (or the file
// has no mark at all). Throws db::SqlError.
std::optional<QString> reasonOf(const QString& connection, qint64 caseId);

// Clears the case's mark (its Old Case saved or deleted). Throws db::SqlError.
void clear(const QString& connection, qint64 caseId);

// The same for what both years gave the case beyond its figures: marks it
// with the reason (replacing one it had), reads the reason, lifts the mark.
void markVouchers(const QString& connection, qint64 oldCaseId, const QString& reason);
std::optional<QString> vouchersReasonOf(const QString& connection, qint64 caseId);
void clearVouchers(const QString& connection, qint64 caseId);

// The refusal of a voucher of a marked case, each reason with the step that
// settles it; nothing when the case is not marked. Throws db::SqlError.
std::optional<QString> refusalOf(const QString& connection, qint64 caseId, const QString& caseNo);

// "Old Case <no> was listed by the financial-year change: <reason>." with
// how it is settled: the refusal of a voucher of a marked case.
QString refusalText(const QString& caseNo, const QString& reason);

} // namespace casestosettle
