#include "reports/accounts/LedgerNarration.h"

#include "data/SchemaUpgrade.h"
#include "platform/Database.h"
#include "platform/DateText.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace ledger {

namespace {

// The index holding every voucher column a narration rule can come to.
constexpr auto kNarrationIndex = "idxVoucherNarration";

} // namespace

// The voucher columns a narration rule can come to, whatever the voucher
// holds: the rule asked for its cell over every kind of voucher it tells
// apart (by type, and by whether the texts it tests are filled).
std::vector<bool> columnsOfRule(NarrationRule rule)
{
    std::vector<bool> read(size_t(VoucherText::BankName) + 1, false);
    for (const char* type : {"Sale", "Cash Payment", "Cash Receipt", "Purchase", ""}) {
        for (const bool filledTexts : {false, true}) {
            narrationOf(rule, [&](VoucherText t) -> QString {
                read[size_t(t)] = true;
                if (t == VoucherText::TransactionType)
                    return QString::fromLatin1(type);
                return filledTexts ? QStringLiteral("x") : QString();
            });
        }
    }
    return read;
}

// What the ledgers read of a voucher (kVoucherColumns, each after prefix).
// Given a narration rule, the columns it never comes to are left Null in
// their places, so the engine does not dig them out of a voucher's two
// hundred columns, and those it comes to are all in the index of the
// vouchers' narration columns.
QString voucherColumnsSql(std::optional<NarrationRule> rule, QLatin1StringView prefix)
{
    std::vector<bool> read(size_t(kVoucherColumnCount), true);
    if (rule) {
        // VoucherID, then the texts in the order of VoucherText; nothing after.
        const std::vector<bool> texts = columnsOfRule(*rule);
        for (int k = 1; k < kVoucherColumnCount; ++k)
            read[size_t(k)] = size_t(k - 1) < texts.size() && texts[size_t(k - 1)];
    }
    QStringList columns;
    for (int k = 0; k < kVoucherColumnCount; ++k)
        columns.append(read[size_t(k)] ? prefix + QLatin1String(kVoucherColumns[k]) : u"NULL"_s);
    return columns.join(u", "_s);
}

// The statement of what the ledgers show of the vouchers, by id (between
// two ids, or all).
QString vouchersSql(bool between, std::optional<NarrationRule> rule)
{
    return u"SELECT "_s + voucherColumnsSql(rule, QLatin1StringView()) + u" FROM Voucher "_s
        + (between ? u"WHERE VoucherID BETWEEN ? AND ? "_s : QString()) + u"ORDER BY VoucherID"_s;
}

// The lines of the account in the period with their voucher (the columns
// above from v.VoucherID on). Their contras come from the voucher lines read
// apart. A reader given a narration rule finds the voucher's columns in the
// index of its narration columns where the company has it (the engine would
// otherwise read the voucher row, which it prefers for a lookup by id).
QString postingsSql(std::optional<NarrationRule> rule)
{
    const bool indexed = rule && schemaupgrade::HasIndex(db::CompanyDatabase, QLatin1String(kNarrationIndex));
    return u"SELECT t.Date, t.TranType, t.VoucherID, t.DC, t.Amount, t.rowid, "_s
        + voucherColumnsSql(rule, "v."_L1) + u" FROM Tran t LEFT JOIN Voucher v "_s
        + (indexed ? u"INDEXED BY "_s + QLatin1String(kNarrationIndex) + u' ' : QString())
        + u"ON v.VoucherID = t.VoucherID WHERE t.AccountID = ? AND t.Date BETWEEN ? AND ? "
          "ORDER BY t.Date, t.VoucherID, t.DC"_s;
}

QString NarrationText(const LedgerPosting& p, NarrationRule rule)
{
    if (!p.hasVoucher)
        return {};
    return narrationOf(rule, [&p](VoucherText t) -> QString {
        switch (t) {
        case VoucherText::TransactionType: return p.transactionType;
        case VoucherText::VchNo: return p.vchNo;
        case VoucherText::VoucherDate: return dates::text(p.voucherDate);
        case VoucherText::LongNarration: return p.longNarration;
        case VoucherText::PurchaseBillNo: return p.purchaseBillNo;
        case VoucherText::PurchaseBillDate: return p.purchaseBillDate;
        case VoucherText::DescriptionOfItems: return p.descriptionOfItems;
        case VoucherText::ChequeNo: return p.chequeNo;
        case VoucherText::ChequeDate: return p.chequeDate;
        case VoucherText::BankName: return p.bankName;
        }
        return {};
    });
}

} // namespace ledger
