#pragma once
// The voucher types numbered in a series of their own, and the column of
// VoucherNumbering whose scheme numbers each (none: always "Automatic"):
// the one table that the numbering routine takes numbers by and the books
// audit checks them by. Cases are numbered by their case numbers and
// 'HP Charges' carries its receipt's number: none of these. An 'Expense
// Voucher' raised from a receipt's overdue grid carries its receipt's number
// too (numbering::kAwaitingReceipt).

namespace numberedtypes {

struct NumberedType {
    const char* type;
    const char* column; // nullptr: always "Automatic"
};

inline constexpr NumberedType kNumberedTypes[] = {
    {"Payment", "Payment"},
    {"Receipt", "Receipt"},
    {"Journal", "Journal"},
    {"Contra", "Contra"},
    {"Debit Note", "DebitNote"},
    {"Credit Note", "CreditNote"},
    {"Combined Payment", "Payment"},
    {"Combined Receipt", "Receipt"},
    {"Purchase", "Purchase"},
    {"Purchase Return", "PurchaseReturn"},
    {"Sale", "Sale"},
    {"Sale Return", "SaleReturn"},
    {"TDS Deduction", "TDSDeduction"},
    {"TDS Submission", "TDSChallan"},
    {"Installment Receipt", "Receipt"},
    {"Close Case", "Receipt"},
    {"Refund", "Receipt"},
    {"Expense Voucher", "Receipt"},
    {"Salesman Bill", nullptr},
};

} // namespace numberedtypes
