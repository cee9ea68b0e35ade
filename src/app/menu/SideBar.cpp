/*
 * Builds the side bar of a menu from the mark-up in its caption. buildSideBar parses the caption,
 * then either looks for the largest font size at which the text fits the strip or fetches a
 * picture and shrinks it to fit; present is set as the last step, so a failure on the way returns
 * an empty SideBar. gradientRows and sideBarTextOrigin serve the painting later and need the panel
 * height the bar was built for.
 */
#include "app/menu/SideBar.h"

#include "app/menu/MenuNumbers.h"

#include <QPoint>
#include <algorithm>

namespace menuengine {

namespace {

// The value after a key up to the next "|" (the caption ends in "|").
QString valueAfter(const QString& text, qsizetype keyEnd)
{
    const qsizetype bar = text.indexOf(QLatin1Char('|'), keyEnd);
    return text.mid(keyEnd, bar < 0 ? -1 : bar - keyEnd);
}

qsizetype findKey(const QString& upper, const char* key)
{
    // The search runs in the capital copy of the caption, so key has to be in capitals; its
    // leading "|" keeps it from matching inside a word.
    return upper.indexOf(QLatin1StringView(key));
}

bool isWholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

} // namespace

SideBarMarkup parseSideBarMarkup(const QString& markup)
{
    SideBarMarkup parsed;
    QString caption = markup;
    // Closing the last value with "|" like the others lets one search end them all:
    // "{SIDEBAR:5|WIDTH:32}" becomes "5|WIDTH:32|" with source "5".
    if (caption.endsWith(QLatin1Char('}')))
        caption.chop(1);
    caption += QLatin1Char('|');
    const qsizetype colon = caption.indexOf(QLatin1Char(':'));
    caption = caption.mid(colon + 1);
    const QString source = caption.left(caption.indexOf(QLatin1Char('|')));
    const QString upper = caption.toUpper();

    if (const qsizetype at = findKey(upper, "|WIDTH:"); at >= 0)
        parsed.width = int(readWholeNumber(QStringView(caption).mid(at + 7)));

    if (isWholeNumber(source)) {
        parsed.source = SideBarMarkup::Source::Number;
        parsed.number = readWholeNumber(source);
    } else if (source == QLatin1StringView("TEXT")) {
        parsed.source = SideBarMarkup::Source::Text;
    } else {
        // TEXT is compared as written, so "text" in small letters lands here as a control name.
        parsed.source = SideBarMarkup::Source::Control;
        parsed.controlName = source;
        if (source.endsWith(QLatin1Char(')'))) {
            // "Picture1(2)" gives the name "Picture1" and index 2; the number stops at the ")".
            const qsizetype open = source.lastIndexOf(QLatin1Char('('));
            if (open >= 0) {
                parsed.controlName = source.left(open);
                parsed.controlIndex = int(readWholeNumber(QStringView(source).mid(open + 1)));
            }
        }
    }

    if (const qsizetype at = findKey(upper, "|CAPTION:"); at >= 0)
        parsed.caption = valueAfter(caption, at + 9);
    // From here on the mark-up is read in capitals.
    if (const qsizetype at = findKey(upper, "|FONT:"); at >= 0)
        parsed.family = valueAfter(upper, at + 6);
    parsed.bold = findKey(upper, "|BOLD") >= 0;
    parsed.italic = findKey(upper, "|ITALIC") >= 0;
    parsed.underline = findKey(upper, "|UNDERLINE") >= 0;
    parsed.faceName = parsed.family;
    if (parsed.bold)
        parsed.faceName += QStringLiteral(" Bold");
    if (parsed.italic)
        parsed.faceName += QStringLiteral(" Italic");
    parsed.faceName = parsed.faceName.left(31);

    if (const qsizetype at = findKey(upper, "|FSIZE:"); at >= 0) {
        const qint64 size = readWholeNumber(QStringView(upper).mid(at + 7));
        // A size below 4, an unreadable one (0) included, becomes 12 and not 4; 30 becomes 24.
        parsed.pointSize = size < 4 ? 12 : size > 24 ? 24 : int(size);
    }

    if (const qsizetype at = findKey(upper, "|BCOLOR:"); at >= 0) {
        const QString word = upper.mid(at + 8, 4);
        if (word == QLatin1StringView("NONE"))
            parsed.backColor = SideBarMarkup::kMenuColor;
        else if (word == QLatin1StringView("BACK"))
            parsed.backColor = parsed.source == SideBarMarkup::Source::Text ? SideBarMarkup::kMenuColor
                                                                       : SideBarMarkup::kPictureBack;
        else
            parsed.backColor = readWholeNumber(QStringView(upper).mid(at + 8));
    }
    parsed.gradient = findKey(upper, "|GRADIENT") >= 0;
    if (const qsizetype at = findKey(upper, "|FCOLOR:"); at >= 0)
        parsed.foreColor = std::max<qint64>(0, readWholeNumber(QStringView(upper).mid(at + 8)));
    return parsed;
}

QFont sideBarFont(const SideBarMarkup& parsed, int pixelHeight)
{
    QFont font(parsed.family);
    font.setBold(parsed.bold);
    font.setItalic(parsed.italic);
    font.setUnderline(parsed.underline);
    font.setPixelSize(std::max(1, pixelHeight));
    return font;
}

int sideBarPixelHeight(int pointSize, double twipsPerPixel)
{
    // A point is 20 twips: 12 points at 15 twips per pixel are 16 pixels.
    return int(roundToWhole(pointSize * 20.0 / twipsPerPixel));
}

std::optional<FontFit> fitSideBarFont(int startSize, int panelHeight, int stripWidth, double twipsPerPixel,
    const std::function<QSize(int)>& measure)
{
    // Going down from the start size, the first fit is the largest. The text will stand upright,
    // so its width is held against the panel height and its height against the strip width.
    for (int size = startSize; size >= 4; --size) {
        const int pixels = sideBarPixelHeight(size, twipsPerPixel);
        const QSize text = measure(pixels);
        if (text.width() <= panelHeight && text.height() <= stripWidth)
            return FontFit{size, pixels, text};
    }
    return std::nullopt;
}

PictureFit scaleSideBarPicture(QSize natural, int stripWidth, int panelHeight)
{
    PictureFit fit{natural.width(), natural.height(), 0, 0};
    if (fit.width > stripWidth || fit.height > panelHeight) {
        const double rw = double(fit.width) / stripWidth;
        const double rh = double(fit.height) / panelHeight;
        // The side that overflows more sets the factor; a picture that already fits is not
        // enlarged. For 64 x 200 in a strip of 32 x 80 the ratios are 2 and 2.5, the factor 0.4,
        // the size 26 x 80 and x 3.
        const double factor = rh >= rw ? double(panelHeight) / fit.height : double(stripWidth) / fit.width;
        fit.width = int(roundToWhole(fit.width * factor));
        fit.height = int(roundToWhole(fit.height * factor));
    }
    fit.x = (stripWidth - fit.width) / 2;
    fit.y = (panelHeight - fit.height) / 2;
    return fit;
}

QList<QColor> gradientRows(const QColor& start, int height)
{
    QList<QColor> rows;
    rows.reserve(std::max(0, height));
    int r = start.red(), g = start.green(), b = start.blue();
    for (int i = 1; i <= height; ++i) {
        // The step grows down the strip: at height 100, rows 1 to 25 take off 0, rows 26 to 74
        // take off 1 and rows 75 to 100 take off 2, so a channel of 255 ends at 154.
        const int d = int(roundToWhole(2.0 * i / height));
        r = std::clamp(r - d, 0, 255);
        g = std::clamp(g - d, 0, 255);
        b = std::clamp(b - d, 0, 255);
        rows << QColor(r, g, b);
    }
    return rows;
}

SideBar buildSideBar(const QString& caption, int panelHeight, const SideBarContext& context)
{
    const SideBarMarkup parsed = parseSideBarMarkup(caption);
    SideBar bar;
    bar.width = parsed.width;

    if (parsed.source == SideBarMarkup::Source::Text) {
        // Measures with fonts sideBarFont makes from the same mark-up as the final one, so the
        // painted text has the size that was fitted.
        const auto fit = fitSideBarFont(parsed.pointSize, panelHeight, parsed.width, context.twipsPerPixel,
            [&](int pixels) { return context.measureText(sideBarFont(parsed, pixels), parsed.caption); });
        if (!fit)
            return SideBar{};
        bar.isText = true;
        bar.text = parsed.caption;
        bar.pointSize = fit->pointSize;
        bar.font = sideBarFont(parsed, fit->pixelHeight);
        bar.textSize = fit->text;
        bar.gradient = parsed.gradient;
        bar.fore = colorFromRef(parsed.foreColor);
        bar.back = parsed.backColor < 0 ? context.menuColor : colorFromRef(parsed.backColor);
    } else {
        // A strip without room leaves no place for a picture: no side bar.
        if (parsed.width <= 0 || !context.findPicture)
            return SideBar{};
        const QImage picture = context.findPicture(parsed);
        if (picture.isNull())
            return SideBar{};
        bar.picture = picture;
        bar.placement = scaleSideBarPicture(picture.size(), parsed.width, panelHeight);
        // The colour of the top-left pixel surrounds a picture smaller than the strip.
        if (parsed.backColor == SideBarMarkup::kPictureBack)
            bar.back = picture.pixelColor(0, 0);
        else
            bar.back = parsed.backColor < 0 ? context.menuColor : colorFromRef(parsed.backColor);
    }
    bar.present = true;
    return bar;
}

QPoint sideBarTextOrigin(const SideBar& bar, int panelHeight)
{
    // With strip 30, panel 200 and text 100 x 20 the origin is (5, 150), and the text runs up to
    // 50.
    return QPoint((bar.width - bar.textSize.height()) / 2,
        bar.textSize.width() + (panelHeight - bar.textSize.width()) / 2);
}

} // namespace menuengine
