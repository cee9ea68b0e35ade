#include "cases/OverdueExpenses.h"

#include "data/Lists.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/VoucherPosting.h"

#include <utility>

namespace cases {

namespace {

double round2(double v)
{
    return rounding::roundHalfEven(v, 2);
}

// The charge columns in the order their credit lines are written, with the
// account each is credited to.
const QList<std::pair<int, qint64>>& chargeColumns()
{
    static const QList<std::pair<int, qint64>> kColumns{
        {OverdueColPenal, kPenalChargesAccount},
        {OverdueColBounce, kBounceChargesAccount},
        {OverdueColCollection, kCollectionChargesAccount},
        {OverdueColBiaInterest, kBiaInterestAccount},
    };
    return kColumns;
}

double chargeOf(const ExpenseCharges& c, int column)
{
    switch (column) {
    case OverdueColPenal: return c.penal;
    case OverdueColBounce: return c.bounce;
    case OverdueColCollection: return c.collection;
    case OverdueColBiaInterest: return c.biaInterest;
    default: return 0;
    }
}

QList<vouchers::PostingLine> linesOf(const OverdueExpenseEntry& entry, const ExpenseCharges& c)
{
    QList<vouchers::PostingLine> lines;
    const double total = c.total();
    if (amounts::Paise(total) == 0)
        return lines;
    vouchers::PostingLine party;
    party.accountId = entry.accountId;
    party.accountName = entry.accountName;
    party.dc = QStringLiteral("D");
    party.amount = total;
    party.shortNarration = QStringLiteral("");
    lines << party;
    for (const auto& [column, account] : chargeColumns()) {
        const double amount = chargeOf(c, column);
        if (amounts::Paise(amount) == 0)
            continue;
        vouchers::PostingLine credit;
        credit.accountId = account;
        credit.accountName = GetAccountNameField(account);
        credit.dc = QStringLiteral("C");
        credit.amount = amount;
        credit.shortNarration = std::nullopt;
        lines << credit;
    }
    return lines;
}

} // namespace

double ExpenseCharges::total() const
{
    return round2(penal + bounce + collection + biaInterest);
}

ExpenseChargesRead ReadExpenseCharges(const OverdueGrid& rows)
{
    ExpenseChargesRead out;
    for (int i = 0; i < rows.size(); ++i) {
        const OverdueGridRow& row = rows.at(i);
        if (!row.ticked)
            continue;
        ExpenseCharges c;
        c.installmentId = qint64(row.number(OverdueColID));
        c.installmentNo = row.number(OverdueColEmiNo);
        for (const auto& [column, account] : chargeColumns()) {
            Q_UNUSED(account);
            const QString text = row.text(column).trimmed();
            double value = 0;
            if (!text.isEmpty()) {
                const std::optional<double> amount = amounts::ReadAmount(text, amounts::Sign::NotNegative);
                if (!amount) {
                    ChargeRefusal refusal;
                    refusal.row = i;
                    refusal.column = column;
                    out.refusal = refusal;
                    out.charges.clear();
                    return out;
                }
                value = round2(*amount);
            }
            switch (column) {
            case OverdueColPenal: c.penal = value; break;
            case OverdueColBounce: c.bounce = value; break;
            case OverdueColCollection: c.collection = value; break;
            case OverdueColBiaInterest: c.biaInterest = value; break;
            default: break;
            }
        }
        out.charges << c;
    }
    return out;
}

ExpenseVoucherSave SaveExpenseVouchers(const OverdueExpenseEntry& entry, const OverdueGrid& rows)
{
    ExpenseVoucherSave result;
    const ExpenseChargesRead read = ReadExpenseCharges(rows);
    if (read.refusal) {
        result.refusal = read.refusal;
        return result;
    }
    if (read.charges.isEmpty())
        return result;

    QList<qint64> ids;
    db::Transaction tx(db::CompanyDatabase);
    for (const ExpenseCharges& c : read.charges) {
        vouchers::VoucherHeader header;
        header.transactionType = kExpenseVoucherType;
        header.vchNo = entry.vchNo;
        header.date = entry.date;
        header.longNarration = entry.longNarration;
        header.session = vouchers::VoucherSession::current();
        header.columns = {
            {QStringLiteral("CaseID"), entry.caseId},
            {QStringLiteral("AccountID"), entry.accountId},
            {QStringLiteral("AccountName"), entry.accountName.isNull() ? QStringLiteral("") : entry.accountName},
            {QStringLiteral("CaseNo"), entry.caseNo.isNull() ? QStringLiteral("") : entry.caseNo},
            {QStringLiteral("InstallmentID"), c.installmentId},
            {QStringLiteral("InstallmentNo"), c.installmentNo},
            {QStringLiteral("PenalCharges"), c.penal},
            {QStringLiteral("BounceCharges"), c.bounce},
            {QStringLiteral("CollectionCharges"), c.collection},
            {QStringLiteral("BIAInterest"), c.biaInterest},
        };
        ids << vouchers::PostVoucher(header, linesOf(entry, c));
    }
    tx.commit();
    result.voucherIds = ids;
    return result;
}

} // namespace cases
