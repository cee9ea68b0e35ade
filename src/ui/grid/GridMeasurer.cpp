/*
 * Turns text into pixel sizes, either from the metrics of a real font or from one fixed character
 * width and line height. Both measurers split multi-line text through normalizedLines, so the kind
 * of line break does not change the line count, and both answer zero height for empty text.
 */
#include "ui/grid/GridMeasurer.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

namespace grid {

QString normalizedLines(const QString& text)
{
    QString t = text;
    // The pair has to go first: replacing a lone "\r" before it would turn one "\r\n" into two
    // breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QSize FontMetricsMeasurer::singleLine(const QFont& font, const QString& text) const
{
    const QFontMetrics fm(font);
    QString t = text;
    // Breaks become spaces one for one, so a "\r\n" is measured as two spaces.
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QSize(fm.horizontalAdvance(t), text.isEmpty() ? 0 : fm.height());
}

QSize FontMetricsMeasurer::lines(const QFont& font, const QString& text) const
{
    if (text.isEmpty())
        return QSize(0, 0);
    const QFontMetrics fm(font);
    const QStringList parts = normalizedLines(text).split(QLatin1Char('\n'));
    int w = 0;
    for (const QString& p : parts)
        w = std::max(w, fm.horizontalAdvance(p));
    return QSize(w, fm.height() * int(parts.size()));
}

QSize FontMetricsMeasurer::wrapped(const QFont& font, const QString& text, int width) const
{
    if (text.isEmpty())
        return QSize(0, 0);
    const QFontMetrics fm(font);
    // Only the width limits the text; the zero height of the rectangle does not cut the result.
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, width), 0), Qt::TextWordWrap, normalizedLines(text));
    return QSize(std::max(r.width(), 0), r.height());
}

QSize FixedMeasurer::singleLine(const QFont&, const QString& text) const
{
    return QSize(int(text.size()) * m_charWidth, text.isEmpty() ? 0 : m_lineHeight);
}

QSize FixedMeasurer::lines(const QFont&, const QString& text) const
{
    if (text.isEmpty())
        return QSize(0, 0);
    const QStringList parts = normalizedLines(text).split(QLatin1Char('\n'));
    int w = 0;
    for (const QString& p : parts)
        w = std::max(w, int(p.size()) * m_charWidth);
    return QSize(w, m_lineHeight * int(parts.size()));
}

QSize FixedMeasurer::wrapped(const QFont&, const QString& text, int width) const
{
    if (text.isEmpty())
        return QSize(0, 0);
    int lineCount = 0;
    int widest = 0;
    for (const QString& para : normalizedLines(text).split(QLatin1Char('\n'))) {
        int cur = 0;
        ++lineCount;
        for (const QString& word : para.split(QLatin1Char(' '))) {
            const int w = int(word.size()) * m_charWidth;
            const int withSpace = cur == 0 ? w : cur + m_charWidth + w;
            // With characters 10 wide and a width of 50, "ab cde f" breaks before "cde" (20 + 10 +
            // 30 = 60), then "f" just fits (30 + 10 + 10 = 50): two lines, widest 50. A word that
            // starts a line is never broken, so it may exceed the width.
            if (cur > 0 && withSpace > width) {
                widest = std::max(widest, cur);
                ++lineCount;
                cur = w;
            } else {
                cur = withSpace;
            }
        }
        widest = std::max(widest, cur);
    }
    return QSize(widest, lineCount * m_lineHeight);
}

} // namespace grid
