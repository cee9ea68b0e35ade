/*
 * Converts between numbers and the plain text of the voucher boxes, and words the message that
 * names a stored number. PlainNumber and NumericValue are the two directions; reading is lenient
 * and yields 0 for text without a leading number, so callers that must reject bad text need
 * IsNumberText.
 */
#include "vouchers/NumberText.h"

#include "platform/Rounding.h"

#include <QRegularExpression>
#include <cmath>

namespace vouchers {

QString PlainNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        // Very large or very small: written out in full, without an exponent.
        const int whole = std::fabs(value) >= 1 ? int(std::floor(std::log10(std::fabs(value)))) + 1 : 0;
        s = QString::number(value, 'f', std::max(0, 15 - whole));
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    return s;
}

double NumericValue(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    QString digits;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        digits += text.at(i++);
    bool any = false;
    // The limit of 128 keeps out digits of other scripts, which isDigit also accepts.
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        digits += text.at(i++);
        any = true;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        digits += text.at(i++);
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            digits += text.at(i++);
            any = true;
        }
    }
    if (!any)
        return 0;
    // An exponent counts only when digits follow it.
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            exp += text.at(j++);
        bool expDigits = false;
        while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128) {
            exp += text.at(j++);
            expDigits = true;
        }
        // A bare "e" is dropped: "12e" reads 12, while "12e2" reads 1200.
        if (expDigits)
            digits += exp;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

bool IsNumberText(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    return re.match(text).hasMatch();
}

double LineAmount(double value)
{
    const double r = rounding::roundHalfEven(value, 2);
    // A small negative such as -0.001 rounds to minus zero; returning 0.0 drops that sign.
    return r == 0 ? 0.0 : r;
}

QString SavedUnderNumberText(const QString& message, const QString& shownNumber, double storedNumber)
{
    if (NumericValue(shownNumber) == storedNumber)
        return message;
    // The empty shown number differs from any plain number, so the text overload is sure to append
    // the stored one.
    return SavedUnderNumberText(message, QString(), PlainNumber(storedNumber));
}

QString SavedUnderNumberText(const QString& message, const QString& shownNumber, const QString& storedNumber)
{
    if (shownNumber == storedNumber)
        return message;
    return message + QStringLiteral(" as number ") + storedNumber;
}

} // namespace vouchers
