/*
 * Reads the typed lines of a combined payment or receipt and turns them into posting lines plus
 * one payment-mode row. linesSum feeds both the total shown and the amount posted, so the two
 * start from the same figure.
 */
#include "vouchers/CombinedVoucher.h"

#include "platform/Amounts.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherTypes.h"

namespace vouchers {

namespace {
double linesSum(const QList<CombinedLine>& lines)
{
    QList<double> values;
    for (const CombinedLine& l : lines)
        values << NumericValue(l.amount);
    return BookedSum(values);
}
} // namespace

QString CombinedTotalText(const QList<CombinedLine>& lines)
{
    return PlainNumber(linesSum(lines));
}

double CombinedTotal(const QList<CombinedLine>& lines)
{
    return amounts::Rounded(linesSum(lines));
}

QList<PostingLine> CombinedPostingLines(const QString& side, const QList<CombinedLine>& lines, qint64 modeAccountId,
    const QString& modeAccountName)
{
    QList<PostingLine> out;
    for (const CombinedLine& l : lines) {
        PostingLine p;
        p.accountId = qint64(NumericValue(l.accountId));
        p.accountName = l.accountName;
        p.dc = side;
        p.amount = NumericValue(l.amount);
        p.shortNarration = l.shortNarration;
        out << p;
    }
    // The mode row goes last, on the opposite side: lines of 100.50 and 49.50 on 'D' are followed
    // by one 'C' row of 150, which balances them.
    PostingLine mode;
    mode.accountId = modeAccountId;
    mode.accountName = modeAccountName;
    mode.dc = OtherSide(side);
    mode.amount = CombinedTotal(lines);
    mode.shortNarration.reset();
    out << mode;
    return out;
}

} // namespace vouchers
