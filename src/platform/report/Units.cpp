#include "platform/report/Units.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace report {

QFont toQFont(const FontSpec& spec)
{
    QFont f(spec.family.isEmpty() ? QStringLiteral("DejaVu Sans") : spec.family);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.size * kUnitsPerInch / 72.0))));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Drawn without ligatures, letter by letter: the text of a saved PDF
    // stays searchable ("Office" is found as typed, not as "O" + "ffi" + "ce").
    // Scripts that need shaping to be legible are still shaped.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

namespace {

// Lays the lines out from the top; returns the height they take.
double layOut(QTextLayout& layout, double width, Qt::Alignment align, LineBreaks breaks)
{
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(breaks == LineBreaks::Anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    layout.setTextOption(option);
    const QFontMetricsF fm(layout.font());
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += fm.lineSpacing();
    }
    layout.endLayout();
    return heightOfLines(fm, layout.lineCount());
}

// The text as it is laid out: line ends of any kind as line separators and,
// past blanks, a break offered after every comma within a word, so that a
// list like "1x4184.62,11x4184.58" breaks between its items before inside a
// figure.
QString laidOutText(const QString& text, LineBreaks breaks)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    t.replace(QLatin1Char('\r'), QChar::LineSeparator); // a list joined by carriage returns
    if (breaks != LineBreaks::AtBlanks) {
        static const QRegularExpression commaInWord(QStringLiteral(",(?=\\S)"));
        t.replace(commaInWord, QStringLiteral(",\u200B"));
    }
    return t;
}

} // namespace

double heightOfLines(const QFontMetricsF& fm, qsizetype lines)
{
    if (lines <= 0)
        return 0;
    // Summed line by line as the lines are placed, so that the figure is the
    // placed lines' to the last bit.
    double y = 0;
    for (qsizetype i = 0; i < lines; ++i)
        y += fm.lineSpacing();
    // The last line needs its height, not the spacing to a next one.
    return y - fm.lineSpacing() + fm.height();
}

QSizeF wrappedSize(const QFont& font, const QString& text, double width, LineBreaks breaks)
{
    QTextLayout layout(laidOutText(text, breaks), font);
    const double height = layOut(layout, width, Qt::AlignLeft, breaks);
    double widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    return QSizeF(widest, height);
}

void drawWrapped(QPainter& painter, const QFont& font, const QRectF& rect, Qt::Alignment align, const QString& text,
    LineBreaks breaks)
{
    QTextLayout layout(laidOutText(text, breaks), font);
    const double height = layOut(layout, rect.width(), align, breaks);
    double top = rect.top();
    if (align & Qt::AlignBottom)
        top = rect.bottom() - height;
    else if (align & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - height) / 2;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(font);
    layout.draw(&painter, QPointF(rect.left(), top));
    painter.restore();
}

} // namespace report
