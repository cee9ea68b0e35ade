/*
 * Keeps the lines of a voucher being entered along with a cached total text for each side. Adding,
 * taking or loading lines changes the list first and then has recompute rewrite the totals
 * concerned; the balance test and the proposals read those cached texts, not the lines. For a
 * save, linesToBook converts the texts to posting lines and filters them.
 */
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
    // The first match decides, which is enough while callers ask this before each add, since add
    // itself does not check.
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
    // The index must be within the list. The line has to be gone before the total is summed:
    // taking 100 from debits of 100 and 50 leaves "50".
    const EntryLine l = m_lines.takeAt(index);
    recompute(l.dc == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("C"));
    return l;
}

void VoucherLines::load(const QList<EntryLine>& lines)
{
    m_lines = lines;
    m_debitTotal.clear();
    m_creditTotal.clear();
    // Returns early because recompute would write 0 into boxes that should stay empty.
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
    // The box's text: the side's column added in whole paise.
    const bool debit = side == QLatin1String("D");
    // Reads the side's column on every line without looking at its side; a line made by add has
    // the other column empty, which counts as 0.
    QList<double> values;
    for (const EntryLine& l : m_lines)
        values << NumericValue(debit ? l.debit : l.credit);
    (debit ? m_debitTotal : m_creditTotal) = PlainNumber(BookedSum(values));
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
    // Equal totals, including those of an empty voucher, propose "D".
    return amounts::Compare(creditTotal(), debitTotal()) < 0 ? QStringLiteral("C") : QStringLiteral("D");
}

QString VoucherLines::proposedAmount(const QString& side) const
{
    const double dr = debitTotal();
    const double cr = creditTotal();
    // The shortfall in whole paise (totals beyond the books as they are).
    const auto shortfall = [](double more, double less) {
        if (amounts::IsBookAmount(more) && amounts::IsBookAmount(less))
            return PlainNumber(double(amounts::Paise(more) - amounts::Paise(less)) / 100.0);
        return PlainNumber(more - less);
    };
    // With debits 100.10 and credits 60.05, side "C" gives 10010 - 6005 = 4005 paise, so "40.05",
    // and side "D" gives an empty text.
    if (side == QLatin1String("D"))
        return cr > dr ? shortfall(cr, dr) : QString();
    return dr > cr ? shortfall(dr, cr) : QString();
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
        // A line whose side is neither "D" nor "C" has amount 0 from postingLines, yet is kept
        // here so that it does not drop out unnoticed.
        if (!(l.dc == QLatin1String("D") || l.dc == QLatin1String("C")) || !zero)
            booked << l;
    }
    return money ? booked : lines;
}

} // namespace vouchers
