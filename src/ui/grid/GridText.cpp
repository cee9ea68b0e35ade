/*
 * Reads numbers, truth values and dates from cell text, turns values into display text and breaks
 * text into lines. The std::optional readers are strict and answer nullopt unless the text as a
 * whole fits, while rVal takes what it can from the front and answers 0 when nothing is usable.
 * formatText joins the parts: it replaces a named format by a pattern, then goes through readDate
 * or through readNumber and formatNumber. formatNumber picks a section of the pattern and
 * formatSection builds the digits. No state is kept between calls.
 */
#include "ui/grid/GridText.h"

#include "platform/Rounding.h"

#include <QStringList>
#include <cmath>

namespace grid {

// Strips only the blank character, whereas QString::trimmed also takes tabs and line breaks. For
// text of blanks alone the first loop moves b up to e, and the result is empty.
QString trimSpaces(const QString& s)
{
    int b = 0;
    int e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

namespace {

// QChar::isDigit would also accept the decimal digits of other scripts.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Takes the digits after the &H or &O prefix. No digits, a character outside the radix or a value
// above 32 bits gives nullopt.
std::optional<double> readRadix(const QString& digits, int radix)
{
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qulonglong v = digits.toULongLong(&ok, radix);
    if (!ok)
        return std::nullopt;
    // A literal that fits 16 bits is a 16-bit value, one that fits 32 bits a
    // 32-bit value; both are signed.
    const int maxDigits16 = radix == 16 ? 4 : 6;
    // The digit count matters as well as the value: FFFF gives -1, but 0FFFF has five digits and
    // gives 65535. The value test is needed for octal, where six digits can reach beyond 16 bits:
    // 200000 is 65536 and goes on to the 32-bit case.
    if (digits.size() <= maxDigits16 && v <= 0xFFFF)
        return double(qint16(quint16(v)));
    if (v <= 0xFFFFFFFFull)
        return double(qint32(quint32(v)));
    return std::nullopt;
}

} // namespace

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// NaN and infinity give 0. Values outside the int range are clamped first, because converting them
// to int is undefined.
int roundEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double r = std::nearbyint(value);
    if (r > 2147483647.0)
        return 2147483647;
    if (r < -2147483648.0)
        return -2147483647 - 1;
    return int(r);
}

std::optional<double> readNumber(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    if (s.size() >= 2 && s.at(0) == QLatin1Char('&')) {
        const QChar k = s.at(1).toUpper();
        if (k == QLatin1Char('H'))
            return readRadix(s.mid(2), 16);
        if (k == QLatin1Char('O'))
            return readRadix(s.mid(2), 8);
        return std::nullopt;
    }
    QString clean;
    int i = 0;
    if (s.at(0) == QLatin1Char('-') || s.at(0) == QLatin1Char('+')) {
        if (s.at(0) == QLatin1Char('-'))
            clean += QLatin1Char('-');
        ++i;
    }
    int mantissaDigits = 0;
    // Whole part: digits, with group commas anywhere.
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (isAsciiDigit(c)) {
            clean += c;
            ++mantissaDigits;
        } else if (c == QLatin1Char(',')) {
            // Commas are dropped without checking their places, so "1,2,3" reads as 123. After the
            // decimal point a comma ends the number and the text is refused.
            continue;
        } else {
            break;
        }
    }
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        clean += QLatin1Char('.');
        ++i;
        for (; i < s.size() && isAsciiDigit(s.at(i)); ++i) {
            clean += s.at(i);
            ++mantissaDigits;
        }
    }
    // Refuses a lone sign, point or comma; ".5" and "5." pass, as one digit on either side is
    // enough.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < s.size() && (s.at(i) == QLatin1Char('E') || s.at(i) == QLatin1Char('e'))) {
        clean += QLatin1Char('e');
        ++i;
        if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+')))
            clean += s.at(i++);
        int expDigits = 0;
        for (; i < s.size() && isAsciiDigit(s.at(i)); ++i) {
            clean += s.at(i);
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    // Anything left over makes the whole text no number, so "12 kg" is refused here, although rVal
    // reads it as 12.
    if (i != s.size())
        return std::nullopt;
    bool ok = false;
    const double v = clean.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Accepts the two words in any letter case, or a number, where everything but 0 is true. Other
// text gives nullopt rather than false, so a caller can tell the two apart.
std::optional<bool> readBoolean(const QString& text)
{
    const QString s = text.trimmed().toUpper();
    if (s == QLatin1String("TRUE"))
        return true;
    if (s == QLatin1String("FALSE"))
        return false;
    if (const auto n = readNumber(s))
        return *n != 0;
    return std::nullopt;
}

// Collects characters up to the first one that cannot belong to a number, skipping currency signs
// and blanks, and has readNumber read the result: "$1,234.50" gives 1234.5.
double rVal(const QString& text)
{
    const QString s = trimSpaces(text.toUpper());
    if (s.isEmpty())
        return 0;
    QString collected;
    int i = 0;
    // The prefix is taken over whole, since the loop below would stop at the ampersand.
    if (s.startsWith(QLatin1String("&H")) || s.startsWith(QLatin1String("&O"))) {
        collected = s.left(2);
        i = 2;
    }
    for (; i < s.size(); ++i) {
        const ushort c = s.at(i).unicode();
        if ((c >= '0' && c <= '9') || c == 'E' || c == ',' || c == '-' || c == '.')
            collected += QChar(c);
        else if (c == '$' || c == 163 || c == ' ')
            continue;
        else if (c >= 44 && c <= 57) // the slash
            continue;
        else if (collected.startsWith(QLatin1String("&H")) && c >= 'A' && c <= 'F')
            collected += QChar(c);
        else
            break;
    }
    if (!collected.isEmpty()) {
        double r = readNumber(collected).value_or(0.0);
        // A second attempt with the points as group marks: "1.234.567" is refused at its second
        // point, but "1,234,567" reads as 1234567. A true zero stays 0 either way.
        if (r == 0) {
            QString second = collected;
            second.replace(QLatin1Char('.'), QLatin1Char(','));
            if (const auto v = readNumber(second))
                r = *v;
        }
        return r;
    }
    // Reached only when nothing was collected, which holds for TRUE because its first letter ends
    // the loop. True counts as -1 here.
    if (s == QLatin1String("TRUE"))
        return -1;
    return 0;
}

// Fifteen significant digits hide the binary remainder, so 0.1 + 0.2 gives "0.3". Negative zero
// compares equal to 0 and loses its sign. Large and small values get an upper-case exponent with a
// sign and at least two digits, as in "1E+20".
QString numberText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    QString t = QString::number(value, 'g', 15);
    const int e = t.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mant = t.left(e);
        QString exp = t.mid(e + 1);
        QChar sign = QLatin1Char('+');
        if (exp.startsWith(QLatin1Char('-')) || exp.startsWith(QLatin1Char('+'))) {
            sign = exp.at(0);
            exp.remove(0, 1);
        }
        while (exp.size() < 2)
            exp.prepend(QLatin1Char('0'));
        t = mant + QLatin1Char('E') + sign + exp;
    }
    return t;
}

namespace {

// Splits a display format into its sections at ";" outside quotes.
QStringList formatSections(const QString& format)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        // The backslash stays with its character because literalText removes it later. Copying
        // both at once keeps an escaped semicolon from splitting and an escaped quote from opening
        // a quotation.
        if (c == QLatin1Char('\\') && i + 1 < format.size() && !quoted) {
            cur += c;
            cur += format.at(++i);
            continue;
        }
        if (c == QLatin1Char(';') && !quoted) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last section is added even when empty, so the list has at least one entry and
    // formatNumber may take the first unasked.
    out << cur;
    return out;
}

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

// The literal text of a piece of a format: quotes and backslashes removed.
QString literalText(const QString& piece)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < piece.size(); ++i) {
        const QChar c = piece.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        // Inside quotes a backslash is ordinary text, and so is one at the very end.
        if (!quoted && c == QLatin1Char('\\') && i + 1 < piece.size()) {
            out += piece.at(++i);
            continue;
        }
        out += c;
    }
    return out;
}

// Builds the number from the absolute value, so a sign appears only through addMinus or the
// section's own text. For example, -1234.5 with "#,##0.00" and addMinus rounds to "1234.50", is
// split at the point, grouped to "1,234" and joined as "-1,234.50".
QString formatSection(double value, const QString& section, bool addMinus)
{
    // Find the run of number placeholders outside quotes.
    int start = -1;
    int end = -1;
    bool quoted = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (quoted)
            continue;
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.')) {
            if (start < 0)
                start = i;
            // end lies one past the last placeholder; what follows it becomes literal text. A
            // comma extends a run but cannot open one.
            end = i + 1;
        } else if (c == QLatin1Char(',') && start >= 0) {
            end = i + 1;
        } else if (start >= 0 && !isPlaceholder(c)) {
            break;
        }
    }
    const QString pre = start < 0 ? literalText(section) : literalText(section.left(start));
    // A section without placeholders shows its text in place of the number, as "none" does for
    // zero in "0;-0;none".
    if (start < 0)
        return (addMinus ? QStringLiteral("-") : QString()) + pre;
    const QString pattern = section.mid(start, end - start);
    const QString post = literalText(section.mid(end));
    // Must come before rounding, or the decimals would be cut from the unscaled value: 0.125 with
    // "0.00%" becomes 12.5 and then "12.50%".
    if (pre.contains(QLatin1Char('%')) || post.contains(QLatin1Char('%')))
        value *= 100;

    const int dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minDec = int(fracPart.count(QLatin1Char('0')));
    // Each 0 after the point is a decimal that is always shown, each # one shown only when needed.
    // With "0.0##", 2.5 is written as "2.500" and cut back to "2.5", while 2 keeps "2.0".
    const int maxDec = minDec + int(fracPart.count(QLatin1Char('#')));

    // Rounded before the split so that a carry reaches the whole part: 9.996 with two decimals
    // becomes "10.00".
    const double rounded = rounding::roundHalfAway(std::fabs(value), maxDec);
    QString digits = QString::number(rounded, 'f', maxDec);
    QString whole = digits;
    QString frac;
    if (maxDec > 0) {
        const int p = digits.indexOf(QLatin1Char('.'));
        whole = digits.left(p);
        frac = digits.mid(p + 1);
        while (frac.size() > minDec && frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
    }
    // Without a 0 before the point the leading zero is left out: 0.5 with "#.00" gives ".50".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    // Grouping follows the zero padding so that padded digits are grouped too: 5 with "0,000"
    // gives "0,005". Working from the right keeps the remaining insert positions valid.
    if (grouping) {
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    }
    QString number = whole;
    if (dot >= 0)
        number += QLatin1Char('.') + frac;
    // Tests the rounded value, so -0.001 with "0.00" gives "0.00" without a minus.
    const bool minus = addMinus && rounded != 0;
    return (minus ? QStringLiteral("-") : QString()) + pre + number + post;
}

// A d, m or y outside quotes makes a date format, but a 0 or # outside quotes rules it out
// wherever it stands, so "0.00 m" remains a number format.
bool isDateFormat(const QString& format)
{
    bool any = false;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        const QChar l = c.toLower();
        if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y'))
            any = true;
        else if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            return false;
    }
    return any;
}

// A date format of the display formats ("dd-mm-yyyy") in Qt's notation.
QString qtDateFormat(const QString& format)
{
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            out += QLatin1Char('\'');
            continue;
        }
        if (quoted) {
            out += c;
            continue;
        }
        const QChar l = c.toLower();
        // In Qt's notation a small m means minutes and a capital M the month.
        if (l == QLatin1Char('m'))
            out += QLatin1Char('M');
        else if (l == QLatin1Char('d') || l == QLatin1Char('y'))
            out += l;
        else if (c.isLetter())
            out += QLatin1Char('\'') + QString(c) + QLatin1Char('\'');
        else
            out += c;
    }
    return out;
}

} // namespace

// Sections stand for positive, negative and zero values. The negative one gets the value without
// its sign and must show it itself: -1.5 with "0.00;(0.00)" gives "(1.50)". With fewer than three
// sections zero uses the first.
QString formatNumber(double value, const QString& format)
{
    const QStringList sections = formatSections(format);
    if (sections.size() >= 3 && value == 0)
        return formatSection(0, sections.at(2), false);
    if (sections.size() >= 2 && value < 0)
        return formatSection(-value, sections.at(1), false);
    return formatSection(value, sections.at(0), value < 0);
}

std::optional<QDate> readDate(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    // The first format that fits wins, and the day comes before the month: "03/04/2024" is 3
    // April.
    static const char* const formats[] = {"dd-MM-yyyy", "d-M-yyyy", "dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy",
        "yyyy-MM-dd", "yyyy/MM/dd", "dd-MMM-yyyy", "d-MMM-yyyy", "d MMM yyyy", "d MMMM yyyy", "dd-MM-yy",
        "dd/MM/yy"};
    for (const char* f : formats) {
        const QDate d = QDate::fromString(s, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// Text that cannot be read as the format's kind of value comes back unchanged, so a word in a
// number column stays visible. "5/3/2024" with "Short Date" becomes "05-03-2024".
QString formatText(const QString& text, const QString& format)
{
    if (format.isEmpty())
        return text;
    const QString named = format.toLower();
    QString fmt = format;
    if (named == QLatin1String("general number")) {
        const auto n = readNumber(text);
        return n ? numberText(*n) : text;
    }
    if (named == QLatin1String("fixed"))
        fmt = QStringLiteral("0.00");
    else if (named == QLatin1String("standard") || named == QLatin1String("currency"))
        fmt = QStringLiteral("#,##0.00");
    else if (named == QLatin1String("percent"))
        fmt = QStringLiteral("0.00%");
    else if (named == QLatin1String("short date"))
        fmt = QStringLiteral("dd-mm-yyyy");
    else if (named == QLatin1String("long date"))
        fmt = QStringLiteral("d mmmm yyyy");
    else if (named == QLatin1String("medium date"))
        fmt = QStringLiteral("dd-mmm-yy");

    // Has to be settled before the number path, since formatNumber would treat the date letters as
    // literal text.
    if (isDateFormat(fmt)) {
        const auto d = readDate(text);
        return d ? d->toString(qtDateFormat(fmt)) : text;
    }
    const auto n = readNumber(text);
    if (!n)
        return text;
    return formatNumber(*n, fmt);
}

// Adds one character at a time and measures the line so far with widthOf. Once it reaches width,
// the line is cut after its last non-letter. A word without such a place runs on past width until
// one comes. A maxLines of -1 means no limit.
QString wrapText(const QString& text, int width, int maxLines, const std::function<int(const QString&)>& widthOf)
{
    QString s = trimSpaces(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QString out;
    QString cur;
    int breakAt = 0;
    int lines = 0;
    for (const QChar c : s) {
        cur += c;
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
        if (!letter)
            breakAt = int(cur.size());
        if (widthOf(cur) >= width && breakAt != 0) {
            const QString line = trimSpaces(cur.left(breakAt));
            if (!out.isEmpty())
                out += QStringLiteral("\r\n");
            out += line;
            // The rest starts the next line. It holds letters only, as the cut was behind the last
            // non-letter, so there is no break place in it yet.
            cur = trimSpaces(cur.mid(breakAt));
            breakAt = 0;
            if (maxLines != -1)
                ++lines;
        }
        if (maxLines != -1 && lines >= maxLines)
            break;
    }
    if (maxLines == -1) {
        if (out.isEmpty())
            return cur;
        if (cur.isEmpty())
            return out;
        return out + QStringLiteral("\r\n") + cur;
    }
    // Below the limit the loop has used up the text, so what remains in cur is the last line.
    if (lines < maxLines) {
        const QString last = trimSpaces(cur);
        return out.isEmpty() ? last : out + QStringLiteral("\r\n") + last;
    }
    if (!cur.isEmpty())
        cur = QLatin1Char(' ') + cur.left(cur.size() - 1);
    // The limit was reached: the last line gives up three characters for the dots. With one unit
    // per character, width 6 and two lines, "one two three" leaves "th" in cur, which becomes "
    // t"; "two t" is then cut to "tw" and shown as "tw...".
    QString all = out + cur;
    all.chop(std::min<qsizetype>(3, all.size()));
    return trimSpaces(all) + QStringLiteral("...");
}

} // namespace grid
