#pragma once
// The lines of a combined payment or receipt: every line on the side its type
// fixes ('D' for a combined payment, 'C' for a combined receipt) and one
// payment-mode row on the other side carrying the sum of the lines, so the
// voucher balances by construction.

#include "vouchers/VoucherPosting.h"

#include <QList>
#include <QString>

namespace vouchers {

struct CombinedLine {
    QString accountId;   // the "ID" column
    QString accountName; // as typed
    QString amount;      // plain number text, rounded to 2 decimals
    QString shortNarration;
};

// The total box: the sum of the "Amount" column, added in whole paise
// (BookedSum), as plain text ("0" for no line).
QString CombinedTotalText(const QList<CombinedLine>& lines);

// The sum of the lines in whole paise: the payment-mode amount.
double CombinedTotal(const QList<CombinedLine>& lines);

// The Tran lines of the voucher in the order written: the lines on `side`,
// then the payment-mode account on the other side with the sum of the lines
// and no short narration.
QList<PostingLine> CombinedPostingLines(const QString& side, const QList<CombinedLine>& lines, qint64 modeAccountId,
    const QString& modeAccountName);

} // namespace vouchers
