#pragma once
// The narration rules of the ledgers and the voucher columns they read: the
// cell a rule makes of a voucher, and the statements that read only the
// columns a rule can come to.

#include "reports/accounts/Ledger.h"

#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <vector>

namespace ledger {

// What a ledger shows of every voucher, in the column order of the postings
// statement from v.VoucherID on.
inline constexpr const char* kVoucherColumns[] = {"VoucherID", "TransactionType", "VchNo", "Date", "LongNarration",
    "PurchaseBillNo", "PurchaseBillDate", "DescriptionOfItems", "ChequeNo", "ChequeDate", "BankName", "GRRRNo",
    "PenalCharges", "BounceCharges", "CollectionCharges", "BIAInterest"};
inline constexpr int kVoucherColumnCount = int(std::size(kVoucherColumns));

inline bool filled(const QString& s)
{
    return !s.isEmpty();
}

// The voucher columns a narration cell reads.
enum class VoucherText {
    TransactionType,
    VchNo,
    VoucherDate, // "dd-MM-yyyy"
    LongNarration,
    PurchaseBillNo,
    PurchaseBillDate,
    DescriptionOfItems,
    ChequeNo,
    ChequeDate,
    BankName,
};

// The narration cell of a voucher under the rule; its columns are asked of
// text as the rule comes to them.
template <class Text>
QString narrationOf(NarrationRule rule, const Text& text)
{
    using V = VoucherText;
    const auto bill = [&](const QString& billNo) {
        return QStringLiteral("Bill No. ") + billNo + QStringLiteral(" Dated: ") + text(V::PurchaseBillDate);
    };
    switch (rule) {
    case NarrationRule::ChequeDetails: {
        const QString billNo = text(V::PurchaseBillNo);
        if (filled(billNo))
            return QStringLiteral("Chq No. ") + billNo + QStringLiteral(" Dated: ") + text(V::PurchaseBillDate)
                + QStringLiteral(" Bank: ") + text(V::DescriptionOfItems);
        return text(V::LongNarration);
    }
    case NarrationRule::ByVoucherType: {
        const QString type = text(V::TransactionType);
        if (type == QLatin1String("Sale"))
            return QStringLiteral("Bill No. ") + text(V::VchNo) + QStringLiteral(" Dated: ") + text(V::VoucherDate);
        if (type == QLatin1String("Cash Payment") || type == QLatin1String("Cash Receipt")) {
            const QString chequeNo = text(V::ChequeNo);
            if (filled(chequeNo))
                return QStringLiteral("Chq No. ") + chequeNo + QStringLiteral(" Dated: ") + text(V::ChequeDate)
                    + QStringLiteral(" Bank: ") + text(V::BankName);
            return text(V::LongNarration);
        }
        // 'Purchase' and every other type read the bill number, then the narration.
        const QString billNo = text(V::PurchaseBillNo);
        if (filled(billNo))
            return bill(billNo);
        return text(V::LongNarration);
    }
    case NarrationRule::BillNumberAndSale: {
        const QString billNo = text(V::PurchaseBillNo);
        if (filled(billNo))
            return bill(billNo);
        if (text(V::TransactionType) == QLatin1String("Sale"))
            return QStringLiteral("Bill No. ") + text(V::VchNo);
        return text(V::LongNarration);
    }
    case NarrationRule::BillNumber: {
        const QString billNo = text(V::PurchaseBillNo);
        if (filled(billNo))
            return bill(billNo);
        return text(V::LongNarration);
    }
    }
    return {};
}

// The voucher columns a narration rule can come to, whatever the voucher
// holds.
std::vector<bool> columnsOfRule(NarrationRule rule);
// What the ledgers read of a voucher (kVoucherColumns, each after prefix);
// given a rule, the columns it never comes to are left Null in their places.
QString voucherColumnsSql(std::optional<NarrationRule> rule, QLatin1StringView prefix);
// The statement of what the ledgers show of the vouchers, by id (between two
// ids, or all).
QString vouchersSql(bool between, std::optional<NarrationRule> rule);
// The lines of the account in the period with their voucher.
QString postingsSql(std::optional<NarrationRule> rule);

} // namespace ledger
