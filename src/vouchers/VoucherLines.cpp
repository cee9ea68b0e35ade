#include "vouchers/VoucherLines.h"

#include "platform/Amounts.h"
#include "vouchers/NumberText.h"

namespace vouchers {

QString EntryLine::amountText() const
{
    return dc == QLatin1String("D") ? debit : credit;
}

bool VoucherLines::conflicts(const QString& accountId, const QString& side) const
{
    for (const EntryLine& l : m_lines)
        if (l.accountId == accountId)
            return l.dc != side;
    return false;
}

void VoucherLines::add(const QString& accountId, const QString& side, const QString& accountName, double amount,
    const QString& shortNarration)
{
    EntryLine l;
    l.accountId = accountId;
    l.dc = side;
    l.accountName = accountName;
    (side == QLatin1String("D") ? l.debit : l.credit) = PlainNumber(amount);
    l.shortNarration = shortNarration;
    m_lines.append(l);
    recompute(side);
}

EntryLine VoucherLines::take(int index)
{
    const EntryLine l = m_lines.takeAt(index);
    recompute(l.dc == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("C"));
    return l;
}

void VoucherLines::load(const QList<EntryLine>& lines)
{
    m_lines = lines;
    m_debitTotal.clear();
    m_creditTotal.clear();
    if (m_lines.isEmpty())
        return;
    recompute(QStringLiteral("D"));
    recompute(QStringLiteral("C"));
}

void VoucherLines::clear()
{
    m_lines.clear();
    m_debitTotal.clear();
    m_creditTotal.clear();
}

void VoucherLines::recompute(const QString& side)
{
    // A running total kept as the box's text, each line added to the value
    // the text reads as.
    const bool debit = side == QLatin1String("D");
    QString running = QStringLiteral("0");
    for (const EntryLine& l : m_lines)
        running = PlainNumber(NumericValue(running) + NumericValue(debit ? l.debit : l.credit));
    (debit ? m_debitTotal : m_creditTotal) = running;
}

double VoucherLines::debitTotal() const
{
    return NumericValue(m_debitTotal);
}

double VoucherLines::creditTotal() const
{
    return NumericValue(m_creditTotal);
}

bool VoucherLines::totalsEqual() const
{
    return amounts::Equal(creditTotal(), debitTotal());
}

QString VoucherLines::proposedSide() const
{
    return amounts::Compare(creditTotal(), debitTotal()) < 0 ? QStringLiteral("C") : QStringLiteral("D");
}

QString VoucherLines::proposedAmount(const QString& side) const
{
    const double dr = debitTotal();
    const double cr = creditTotal();
    if (side == QLatin1String("D"))
        return cr > dr ? PlainNumber(cr - dr) : QString();
    return dr > cr ? PlainNumber(dr - cr) : QString();
}

QList<PostingLine> VoucherLines::postingLines() const
{
    QList<PostingLine> out;
    for (const EntryLine& l : m_lines) {
        PostingLine p;
        p.accountId = qint64(NumericValue(l.accountId));
        p.accountName = l.accountName;
        p.dc = l.dc;
        p.amount = l.dc == QLatin1String("D") ? NumericValue(l.debit)
            : l.dc == QLatin1String("C")      ? NumericValue(l.credit)
                                              : 0;
        p.shortNarration = l.shortNarration;
        out << p;
    }
    return out;
}

QList<PostingLine> VoucherLines::linesToBook() const
{
    const QList<PostingLine> lines = postingLines();
    QList<PostingLine> booked;
    bool money = false;
    for (const PostingLine& l : lines) {
        const bool zero = amounts::IsZero(l.amount);
        money = money || !zero;
        if (!(l.dc == QLatin1String("D") || l.dc == QLatin1String("C")) || !zero)
            booked << l;
    }
    return money ? booked : lines;
}

} // namespace vouchers
