#include "reports/AmountInWords.h"

#include <QRegularExpression>

namespace {

// Every word carries the blank that follows it.
const char* const kUnits[10] = {"", "ONE ", "TWO ", "THREE ", "FOUR ", "FIVE ", "SIX ", "SEVEN ", "EIGHT ", "NINE "};
const char* const kTens[10] = {"", "", "TWENTY ", "THIRTY ", "FOURTY ", "FIFTY ", "SIXTY ", "SEVENTY ", "EIGHTY ",
    "NINETY "};
const char* const kTeens[10] = {"TEN ", "ELEVEN ", "TWELVE ", "THIRTEEN ", "FOURTEEN ", "FIFTEEN ", "SIXTEEN ",
    "SEVENTEEN ", "EIGHTEEN ", "NINETEEN "};

int digitValue(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : -1;
}

// The value of a short text of digits; anything else counts as 0.
int groupValue(const QString& digits)
{
    int v = 0;
    for (QChar c : digits) {
        const int d = digitValue(c);
        if (d < 0)
            return 0;
        v = v * 10 + d;
    }
    return v;
}

} // namespace

QString UnitsDigitWord(QChar digit)
{
    const int d = digitValue(digit);
    return d < 0 ? QString() : QString::fromLatin1(kUnits[d]);
}

QString TeenWord(QChar digit)
{
    const int d = digitValue(digit);
    return d < 0 ? QString() : QString::fromLatin1(kTeens[d]);
}

QString TensDigitWord(QChar digit, QChar lastDigit, bool* teen)
{
    const int d = digitValue(digit);
    if (teen)
        *teen = (d == 1);
    if (d == 1)
        return TeenWord(lastDigit);
    return d < 0 ? QString() : QString::fromLatin1(kTens[d]);
}

QString TwoDigitsInWords(const QString& twoDigits)
{
    if (twoDigits.isEmpty() || groupValue(twoDigits) == 0)
        return {};
    const QChar first = twoDigits.front();
    const QChar last = twoDigits.back();
    bool teen = false;
    const QString tens = TensDigitWord(first, last, &teen);
    if (teen)
        return tens;
    // A one-character group reads its one character as both digits; only the
    // paise of a one-character text meet it, and rupee words then stand.
    return tens + UnitsDigitWord(last);
}

QString AmountInWords(const QString& amount)
{
    QString s = amount.trimmed();
    if (s.isEmpty())
        return {};
    static const QRegularExpression shape(QStringLiteral("^([0-9]*)(\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = shape.match(s);
    if (!m.hasMatch())
        return {};
    const QString whole = m.captured(1);
    const bool hasPoint = m.hasCaptured(2) && !m.captured(2).isEmpty();
    const QString decimals = m.captured(3);
    if (hasPoint && decimals.size() < 2)
        s = (whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.') + decimals.leftJustified(2, QLatin1Char('0'));

    // The rupee frame: the whole part in nine digits.
    QString digits = whole;
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.size() > 9)
        return {};
    const QString frame = digits.rightJustified(9, QLatin1Char('0'));

    // The paise come from the last two characters of the text, whatever they
    // are: without a decimal part these are the last two rupee digits.
    const QString paise = TwoDigitsInWords(s.right(2));

    QString words;
    const QString crores = TwoDigitsInWords(frame.mid(0, 2));
    if (!crores.isEmpty())
        words += crores + QStringLiteral("CRORE ");
    const QString lakhs = TwoDigitsInWords(frame.mid(2, 2));
    if (!lakhs.isEmpty())
        words += lakhs + QStringLiteral("LAKH ");
    const QString thousands = TwoDigitsInWords(frame.mid(4, 2));
    if (!thousands.isEmpty())
        words += thousands + QStringLiteral("THOUSAND ");
    const QString hundreds = UnitsDigitWord(frame.at(6));
    if (!hundreds.isEmpty())
        words += hundreds + QStringLiteral("HUNDRED ");
    const QString last = frame.mid(7, 2);
    if (groupValue(last) > 0 && !words.isEmpty() && paise.isEmpty())
        words += QStringLiteral("AND ");
    words += TwoDigitsInWords(last);

    // Paise beside rupee words are said after them, so that the words never
    // say "ONLY" for less than the amount; a text without a decimal part has
    // no paise.
    if (!words.isEmpty() && hasPoint && !paise.isEmpty())
        return words + QStringLiteral("AND PAISE ") + paise + QStringLiteral("ONLY");
    if (!words.isEmpty())
        return words + QStringLiteral("ONLY");
    if (!paise.isEmpty())
        return QStringLiteral("PAISE: ") + paise + QStringLiteral("ONLY");
    return {};
}
