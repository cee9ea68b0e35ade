#pragma once
// The voucher registers: every debit and credit line of one voucher type over
// a period, the voucher's date on its first line and its long narration on
// every line. The type comes from the register's title. Report number 12.

#include "reports/accounts/DayBookLines.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace accountreports {

// The TranType a register title lists ("PAYMENT REGISTER" is 'Payment', ...,
// "CONTRA REGISTER" is 'Contra'); compared whole and case-sensitive. Nothing
// for another title.
std::optional<QString> RegisterTranType(const QString& title);

// Cells: VoucherID, date (first line), account, debit, credit ("0.00"), long
// narration (every line). A search text narrows the register to the vouchers
// with a line of an account whose name begins with it; empty narrows nothing.
// A title that names no register gives an empty list.
LineList BuildVoucherRegister(const QString& title, const QDate& from, const QDate& to, const QString& search = {});
QList<Column> VoucherRegisterColumns();

// The rows of report 12: T16 the title with the dates of the build, one row
// per list row, the company block read once, and in every row the totals of
// the debits (T7) and credits (T8) as the rows show them, "#,##0.00", as the
// window's total boxes show them.
printing::PrintJob VoucherRegisterPrint(const LineRows& rows, const QString& title, const QDate& from, const QDate& to);

} // namespace accountreports
