/*
 * Keeps two fixed tables of voucher types and answers every lookup by a linear search through
 * them. TypeOfHeader first reduces its caption with BaseHeader and then, like TypeOfTransaction,
 * searches both tables; the other lookups search the double-entry table alone. Texts are compared
 * exactly, case included, and one that matches nothing gives nullopt or an empty string.
 */
#include "vouchers/VoucherTypes.h"

namespace vouchers {

namespace {
// The leading blank belongs to the suffix: ModifyHeaderOf appends it as it stands and BaseHeader
// cuts off its full length, so the two undo each other.
const QString kModify = QStringLiteral(" MODIFY");
}

const QList<VoucherType>& DoubleEntryTypes()
{
    static const QList<VoucherType> types{
        {QStringLiteral("PAYMENT"), QStringLiteral("Payment"), QStringLiteral("D"), QStringLiteral("Payment")},
        {QStringLiteral("RECEIPT"), QStringLiteral("Receipt"), QStringLiteral("C"), QStringLiteral("Receipt")},
        {QStringLiteral("JOURNAL"), QStringLiteral("Journal"), QStringLiteral("D"), QStringLiteral("Journal")},
        {QStringLiteral("CONTRA"), QStringLiteral("Contra"), QStringLiteral("D"), QStringLiteral("Contra")},
        {QStringLiteral("DEBIT NOTE"), QStringLiteral("Debit Note"), QStringLiteral("D"), QStringLiteral("DebitNote")},
        {QStringLiteral("CREDIT NOTE"), QStringLiteral("Credit Note"), QStringLiteral("C"),
            QStringLiteral("CreditNote")},
    };
    return types;
}

const QList<VoucherType>& CombinedTypes()
{
    static const QList<VoucherType> types{
        {QStringLiteral("COMBINED PAYMENT"), QStringLiteral("Combined Payment"), QStringLiteral("D"),
            QStringLiteral("Payment")},
        {QStringLiteral("COMBINED RECEIPT"), QStringLiteral("Combined Receipt"), QStringLiteral("C"),
            QStringLiteral("Receipt")},
    };
    return types;
}

std::optional<VoucherType> TypeOfHeader(const QString& header)
{
    const QString base = BaseHeader(header);
    for (const auto* list : {&DoubleEntryTypes(), &CombinedTypes()})
        for (const VoucherType& t : *list)
            if (t.header == base)
                return t;
    return std::nullopt;
}

std::optional<VoucherType> TypeOfTransaction(const QString& transactionType)
{
    for (const auto* list : {&DoubleEntryTypes(), &CombinedTypes()})
        for (const VoucherType& t : *list)
            if (t.transactionType == transactionType)
                return t;
    return std::nullopt;
}

QString GetTransactionTypeOfHeader(const QString& header)
{
    // The caption is compared without BaseHeader, so "PAYMENT" gives 'Payment' while "PAYMENT
    // MODIFY" gives an empty text.
    for (const VoucherType& t : DoubleEntryTypes())
        if (t.header == header)
            return t.transactionType;
    return {};
}

QString ModifyHeaderOf(const QString& transactionType)
{
    for (const VoucherType& t : DoubleEntryTypes())
        if (t.transactionType == transactionType)
            return t.header + kModify;
    return {};
}

QString BaseHeader(const QString& header)
{
    // The suffix is dropped only when a double-entry header remains. "DEBIT NOTE MODIFY" becomes
    // "DEBIT NOTE", but "COMBINED PAYMENT MODIFY" stays whole, so TypeOfHeader finds no type for
    // it.
    if (header.endsWith(kModify)) {
        const QString base = header.left(header.size() - kModify.size());
        for (const VoucherType& t : DoubleEntryTypes())
            if (t.header == base)
                return base;
    }
    return header;
}

QString OtherSide(const QString& side)
{
    return side == QLatin1String("D") ? QStringLiteral("C") : QStringLiteral("D");
}

} // namespace vouchers
