#pragma once
// Text measuring of the grid, as the text-drawing calculation gives it: one
// line, lines as they stand, or broken into lines within a width. Tests put a
// measurer of fixed character sizes in its place.

#include <QFont>
#include <QSize>
#include <QString>

namespace grid {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The text on one line.
    virtual QSize singleLine(const QFont& font, const QString& text) const = 0;
    // The text with its own line breaks, not wrapped: widest line, all lines.
    virtual QSize lines(const QFont& font, const QString& text) const = 0;
    // The text broken at words to fit the width (a longer word widens it).
    virtual QSize wrapped(const QFont& font, const QString& text, int width) const = 0;
};

// Measures with the font metrics of the screen.
class FontMetricsMeasurer : public TextMeasurer {
public:
    QSize singleLine(const QFont& font, const QString& text) const override;
    QSize lines(const QFont& font, const QString& text) const override;
    QSize wrapped(const QFont& font, const QString& text, int width) const override;
};

// Every character the same width, every line the same height (tests).
class FixedMeasurer : public TextMeasurer {
public:
    FixedMeasurer(int charWidth, int lineHeight)
        : m_charWidth(charWidth)
        , m_lineHeight(lineHeight)
    {
    }
    QSize singleLine(const QFont& font, const QString& text) const override;
    QSize lines(const QFont& font, const QString& text) const override;
    QSize wrapped(const QFont& font, const QString& text, int width) const override;

private:
    int m_charWidth;
    int m_lineHeight;
};

// A text's line breaks ("\r\n", "\r", "\n") as "\n".
QString normalizedLines(const QString& text);

} // namespace grid
