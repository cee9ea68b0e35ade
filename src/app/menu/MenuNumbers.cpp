#include "app/menu/MenuNumbers.h"

#include <QString>
#include <cmath>

namespace menuengine {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// "&H" / "&O" numbers: up to four digits make a 16-bit value, up to eight a
// 32-bit one (so &HFFFF is -1 and &HFF is 255).
double radixNumber(const QString& digits, int radix)
{
    if (digits.isEmpty())
        return 0;
    quint64 v = 0;
    for (const QChar c : digits)
        v = v * radix + quint64(QString(c).toInt(nullptr, radix));
    const int bitsPerDigit = radix == 16 ? 4 : 3;
    // The count of digits, not the value, picks the width: &H8000 is -32768, but &H08000 takes 20
    // bits and is 32768.
    const int bits = int(digits.size()) * bitsPerDigit;
    if (bits <= 16)
        return double(qint16(quint16(v)));
    return double(qint32(quint32(v)));
}

} // namespace

double readNumericPrefix(QStringView text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text)
        if (!isBlank(c))
            s += c;

    if (s.size() >= 2 && s.at(0) == QLatin1Char('&')) {
        const QChar kind = s.at(1).toUpper();
        int radix = 0;
        if (kind == QLatin1Char('H'))
            radix = 16;
        else if (kind == QLatin1Char('O'))
            radix = 8;
        if (radix) {
            QString digits;
            for (qsizetype i = 2; i < s.size(); ++i) {
                bool ok = false;
                QString(s.at(i)).toInt(&ok, radix);
                // Eleven digits at most reach radixNumber, 44 bits in hexadecimal, so its 64-bit
                // sum cannot overflow.
                if (!ok || digits.size() >= 11)
                    break;
                digits += s.at(i);
            }
            return radixNumber(digits, radix);
        }
        return 0;
    }

    // Sign, digits, decimal point, exponent (E or D) with its own sign.
    qsizetype i = 0;
    QString number;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        number += s.at(i++);
    bool digits = false;
    while (i < s.size() && s.at(i).isDigit()) {
        number += s.at(i++);
        digits = true;
    }
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        number += s.at(i++);
        while (i < s.size() && s.at(i).isDigit()) {
            number += s.at(i++);
            digits = true;
        }
    }
    if (!digits)
        return 0;
    if (i < s.size() && (s.at(i).toUpper() == QLatin1Char('E') || s.at(i).toUpper() == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
            exponent += s.at(j++);
        bool expDigits = false;
        while (j < s.size() && s.at(j).isDigit()) {
            exponent += s.at(j++);
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0;
}

qint64 roundToWhole(double value)
{
    // NaN and infinity have no whole number to be cast to.
    if (!std::isfinite(value))
        return 0;
    const double fl = std::floor(value);
    const double diff = value - fl;
    double r = fl;
    // 2.5 has an even floor and gives 2; 3.5 gives 4, and -1.5, with floor -2, gives -2.
    if (diff > 0.5)
        r = fl + 1;
    else if (diff == 0.5)
        r = std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1;
    return qint64(r);
}

QColor colorFromRef(qint64 ref)
{
    // The low three bytes are used; the fourth is ignored.
    const quint32 v = quint32(ref);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint64 refFromColor(const QColor& color)
{
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

} // namespace menuengine
