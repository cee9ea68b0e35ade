#include "platform/Rounding.h"

#include "platform/Amounts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rounding {

namespace {
// A value scaled by 10^digits, split into its whole part and the fraction
// above it (0 <= frac < 1). The product is split exactly (fma gives the part
// the multiplication drops), so nothing of the value is lost at any
// magnitude below 10^13.
//
// half: the fraction is the decimal half the value stands for. A stored
// 2.675 or 1000000000000.005 is not the half itself but the nearest double to
// it, and a sum of a few amounts carries a little binary noise besides; both
// stay within a few units of the last place of the value (and within 10^-6
// of the last digit for small values), while every other decimal of one more
// digit lies further off.
struct Scaled {
    double whole;
    double frac;
    bool half;
};

double powerOfTen(int digits)
{
    static const double table[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    return digits >= 0 && digits <= 10 ? table[digits] : std::pow(10.0, digits);
}

Scaled scaled(double value, int digits)
{
    const double p = powerOfTen(digits);
    const double s = value * p;
    const double dropped = std::fma(value, p, -s); // value * p == s + dropped exactly
    double whole = std::floor(s);
    double frac = (s - whole) + dropped;
    if (frac < 0) {
        whole -= 1;
        frac += 1;
    } else if (frac >= 1) {
        whole += 1;
        frac -= 1;
    }
    const double magnitude = std::fabs(value);
    const double ulp = std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
    const double tolerance = std::max(1e-6, std::min(4 * ulp * p, 0.25));
    return {whole, frac, std::fabs(frac - 0.5) <= tolerance};
}
} // namespace

double roundHalfEven(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    const Scaled s = scaled(value, digits);
    double r;
    if (s.half)
        r = std::fmod(s.whole, 2.0) == 0.0 ? s.whole : s.whole + 1;
    else
        r = s.frac > 0.5 ? s.whole + 1 : s.whole;
    return r / powerOfTen(digits);
}

double roundHalfAway(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    const Scaled s = scaled(value, digits);
    double r;
    if (s.half)
        r = value < 0 ? s.whole : s.whole + 1;
    else
        r = s.frac > 0.5 ? s.whole + 1 : s.whole;
    return r / powerOfTen(digits);
}

namespace {
// The value rounded half away from zero to the decimals, written digit by
// digit ("1234.50", grouped "1,234.50"), as the number formatter would
// write it: the rounded value is the double nearest to a whole number of
// units of the last decimal, written straight below 2^52 units (long lists
// write many amounts). False, nothing written, for other values.
bool writeDigits(double value, int decimals, bool grouped, QString* out)
{
    double r = roundHalfAway(value, decimals);
    if (r == 0)
        r = 0; // no "-0.00"
    if (decimals < 0 || decimals > 6 || !std::isfinite(r))
        return false;
    const double units = r * powerOfTen(decimals);
    if (std::fabs(units) >= 4503599627370496.0)
        return false;
    qint64 n = std::llround(units);
    const bool negative = n < 0;
    if (negative)
        n = -n;
    char buffer[48];
    int at = int(sizeof buffer);
    for (int d = 0; d < decimals; ++d) {
        buffer[--at] = char('0' + n % 10);
        n /= 10;
    }
    if (decimals > 0)
        buffer[--at] = '.';
    int whole = 0;
    do {
        if (grouped && whole > 0 && whole % 3 == 0)
            buffer[--at] = ',';
        buffer[--at] = char('0' + n % 10);
        n /= 10;
        ++whole;
    } while (n > 0);
    if (negative)
        buffer[--at] = '-';
    *out = QString::fromLatin1(buffer + at, qsizetype(sizeof buffer) - at);
    return true;
}
} // namespace

QString formatPlain(double value, int decimals)
{
    QString text;
    if (writeDigits(value, decimals, false, &text))
        return text;
    double r = roundHalfAway(value, decimals);
    if (r == 0)
        r = 0;
    return QString::number(r, 'f', decimals);
}

QString formatGrouped(double value, int decimals)
{
    QString plain;
    if (writeDigits(value, decimals, true, &plain))
        return plain;
    plain = formatPlain(value, decimals);
    // A comma before each group of three whole digits, written in one piece
    // (long lists and printouts write many amounts).
    const qsizetype begin = plain.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype dot = plain.indexOf(QLatin1Char('.'));
    if (dot < 0)
        dot = plain.size();
    const qsizetype commas = dot - begin > 3 ? (dot - begin - 1) / 3 : 0;
    if (commas == 0)
        return plain;
    QString out(plain.size() + commas, Qt::Uninitialized);
    QChar* o = out.data();
    const QChar* p = plain.constData();
    qsizetype k = 0;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        o[k++] = p[i];
        const qsizetype after = dot - 1 - i; // whole digits after this one
        if (i >= begin && after > 0 && after % 3 == 0)
            o[k++] = QLatin1Char(',');
    }
    return out;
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
    return formatGrouped(std::fabs(value)) + (amounts::SignOf(value) >= 0 ? QStringLiteral(" Dr.") : QStringLiteral(" Cr."));
}

} // namespace rounding
