#pragma once
// The voucher types of the double-entry windows: the header caption that
// names a type in its window, the TransactionType text it is stored under,
// the side a new line starts on, and the VoucherNumbering column that holds
// its numbering scheme.
//
// TransactionType texts the system writes: 'Payment', 'Receipt', 'Journal',
// 'Contra', 'Debit Note', 'Credit Note' (the voucher and modification
// windows), 'Combined Payment', 'Combined Receipt' (the combined window),
// 'New Case', 'Old Case', 'Installment Receipt', 'HP Charges', 'Expense
// Voucher', 'Refund', 'Close Case', 'Salesman Bill', 'Purchase' and
// 'Purchase Return'. The figures also recognise 'Sale', 'Sale Return',
// 'PurchaseRB', 'Purchase Challan', the stock-process types and the two TDS
// types, which no window writes.

#include <QString>
#include <QStringList>
#include <optional>

namespace vouchers {

struct VoucherType {
    QString header;          // "PAYMENT"
    QString transactionType; // 'Payment'
    QString side;            // "D" or "C": the side proposed for a new voucher
    QString numberingColumn; // `Payment`
};

// The six double-entry types, in menu order.
const QList<VoucherType>& DoubleEntryTypes();
// The two combined types: lines on `side`, the payment-mode row on the other.
const QList<VoucherType>& CombinedTypes();

// The type of a header caption of the voucher window ("PAYMENT" ...), of the
// modification window ("PAYMENT MODIFY" ...) or of the combined window
// ("COMBINED PAYMENT", "COMBINED RECEIPT"); nothing for any other caption.
std::optional<VoucherType> TypeOfHeader(const QString& header);
// The type stored under a TransactionType text (one of the eight above).
std::optional<VoucherType> TypeOfTransaction(const QString& transactionType);

// The TransactionType text of a header caption of the voucher window; empty
// for any other caption (the modification headers included).
QString GetTransactionTypeOfHeader(const QString& header);

// The header caption of the modification window for a stored type.
QString ModifyHeaderOf(const QString& transactionType);
// The caption a modification header stands for ("PAYMENT MODIFY" gives
// "PAYMENT"); other captions unchanged.
QString BaseHeader(const QString& header);

// The other side: "C" for "D" and "D" for anything else.
QString OtherSide(const QString& side);

} // namespace vouchers
