#include "vouchers/CombinedVoucher.h"

#include "platform/Rounding.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherTypes.h"

namespace vouchers {

QString CombinedTotalText(const QList<CombinedLine>& lines)
{
    // A running total kept as the box's text, as the lines list is read.
    QString running = QStringLiteral("0");
    for (const CombinedLine& l : lines)
        running = PlainNumber(NumericValue(running) + NumericValue(l.amount));
    return running;
}

double CombinedTotal(const QList<CombinedLine>& lines)
{
    double sum = 0;
    for (const CombinedLine& l : lines)
        sum += NumericValue(l.amount);
    const double r = rounding::roundHalfEven(sum, 2);
    return r == 0 ? 0.0 : r;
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
