#include "platform/Rounding.h"

#include <cmath>

namespace rounding {

namespace {
// Scales by 10^digits and removes the binary noise of the product, so that a
// stored 2.675 is treated as the decimal half it was typed as.
double scaled(double value, int digits)
{
    const double s = value * std::pow(10.0, digits);
    const double r = std::round(s * 1e6) / 1e6;
    return r;
}
} // namespace

double roundHalfEven(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    const double s = scaled(value, digits);
    const double fl = std::floor(s);
    const double diff = s - fl;
    double r;
    if (diff > 0.5)
        r = fl + 1;
    else if (diff < 0.5)
        r = fl;
    else
        r = (std::fmod(fl, 2.0) == 0.0) ? fl : fl + 1;
    return r / std::pow(10.0, digits);
}

double roundHalfAway(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    const double s = scaled(value, digits);
    const double r = s < 0 ? -std::floor(-s + 0.5) : std::floor(s + 0.5);
    return r / std::pow(10.0, digits);
}

QString formatPlain(double value, int decimals)
{
    double r = roundHalfAway(value, decimals);
    if (r == 0)
        r = 0; // no "-0.00"
    return QString::number(r, 'f', decimals);
}

QString formatGrouped(double value, int decimals)
{
    QString plain = formatPlain(value, decimals);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    if (negative)
        plain.remove(0, 1);
    const int dot = plain.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? plain : plain.left(dot);
    const QString frac = dot < 0 ? QString() : plain.mid(dot);
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + frac;
}

QString formatGroupedNoLeadingZero(double value, int decimals)
{
    QString text = formatGrouped(value, decimals);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const int digitAt = negative ? 1 : 0;
    if (text.mid(digitAt).startsWith(QLatin1String("0.")))
        text.remove(digitAt, 1);
    else if (text.mid(digitAt) == QLatin1String("0"))
        text = negative ? QStringLiteral("-0") : QStringLiteral("0");
    return text;
}

QString formatBalance(double value)
{
    return formatGrouped(std::fabs(value)) + (value >= 0 ? QStringLiteral(" Dr.") : QStringLiteral(" Cr."));
}

} // namespace rounding
