#pragma once
// Numbers and colours as the menu mark-up writes them.

#include <QColor>
#include <QStringView>
#include <QtGlobal>

namespace menuengine {

// Reads the number at the start of a mark-up value: blanks anywhere in it are
// skipped; an optional sign, digits with an optional decimal point and
// exponent, or "&H" with hexadecimal ("&O" with octal) digits; reading stops at
// the first character that cannot continue the number. No number reads as 0.
double readNumericPrefix(QStringView text);

// The nearest whole number, halves to the even neighbour.
qint64 roundToWhole(double value);

// readNumericPrefix rounded to a whole number, halves to even.
inline qint64 readWholeNumber(QStringView text)
{
    return roundToWhole(readNumericPrefix(text));
}

// Colours of the mark-up are colour references: 0x00BBGGRR (255 is red,
// 16777215 white).
QColor colorFromRef(qint64 ref);
qint64 refFromColor(const QColor& color);

} // namespace menuengine
