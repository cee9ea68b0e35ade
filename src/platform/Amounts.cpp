/*
 * Reads typed amounts and settles money questions in whole paise. Text passes ReadAmount's pattern
 * and then IsBookAmount. The comparisons turn each double into an integer through Paise, so two
 * doubles that round to the same paisa count as equal.
 */
#include "platform/Amounts.h"

#include "platform/Rounding.h"

#include <QRegularExpression>
#include <cmath>

namespace amounts {

bool IsBookAmount(double value)
{
    // The second test catches 9999999999999.999, which is below the limit but rounds up to it.
    return std::isfinite(value) && std::fabs(value) < kAmountLimit
        && std::fabs(rounding::roundHalfEven(value, 2)) < kAmountLimit;
}

bool IsTooLarge(double value)
{
    return !std::isnan(value) && !IsBookAmount(value);
}

QString TooLargeMessage()
{
    return QStringLiteral("The amount is too large: an amount must be below %1")
        .arg(rounding::formatGrouped(kAmountLimit, 0));
}

QString TooLargeTitle()
{
    return QStringLiteral("Amount too large");
}

std::optional<double> ReadAmount(const QString& text, Sign sign)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !IsBookAmount(value))
        return std::nullopt;
    // "-0" passes, since it is not below 0, and leaves as plain 0.
    if (sign == Sign::NotNegative && value < 0)
        return std::nullopt;
    return value == 0 ? 0.0 : value; // no -0
}

double Rounded(double value)
{
    const double r = rounding::roundHalfEven(value, 2);
    return r == 0 ? 0.0 : r;
}

double TakenInPaise(double typed)
{
    const double r = rounding::roundHalfAway(typed, 2);
    return r == 0 ? 0.0 : r;
}

qint64 Paise(double value)
{
    // IsBookAmount, with the value rounded once.
    if (!std::isfinite(value) || std::fabs(value) >= kAmountLimit)
        return 0;
    const double rounded = rounding::roundHalfEven(value, 2);
    if (std::fabs(rounded) >= kAmountLimit)
        return 0;
    // 1.15 * 100.0 falls just short of 115, so truncating would lose a paisa.
    return std::llround(rounded * 100.0);
}

bool IsZero(double value)
{
    return Paise(value) == 0;
}

int SignOf(double value)
{
    const qint64 p = Paise(value);
    return (p > 0) - (p < 0);
}

bool Equal(double a, double b)
{
    return Paise(a) == Paise(b);
}

int Compare(double a, double b)
{
    const qint64 pa = Paise(a);
    const qint64 pb = Paise(b);
    return (pa > pb) - (pa < pb);
}

qint64 SignedPaise(double amount, const QString& side)
{
    const qint64 paise = Paise(amount);
    // Any side other than exactly "C", an empty one included, counts as debit.
    return side == QLatin1String("C") ? -paise : paise;
}

} // namespace amounts
