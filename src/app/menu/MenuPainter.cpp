/*
 * Paints menu items and the side-bar strip with QPainter from records and positions worked out
 * beforehand. paintMenuItem derives the column edges from the panel, finishes separators early,
 * and for other items lays down background, text, check cell, icon and submenu arrow in that
 * order, later layers covering earlier ones. paintSideBar draws the strip on its own, as a picture
 * or as text turned upright. Functions that change the painter's font, pen, brush or transform
 * save and restore it, so callers get it back as it was.
 */
#include "app/menu/MenuPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

namespace menuengine {

QColor sysColor(const QPalette& palette, SysColor color)
{
    // GrayText comes from the disabled group and the rest from the active one, so a menu keeps its
    // colours when its window is not active.
    switch (color) {
    case SysColor::Menu: return palette.color(QPalette::Active, QPalette::Window);
    case SysColor::MenuText: return palette.color(QPalette::Active, QPalette::WindowText);
    case SysColor::Highlight: return palette.color(QPalette::Active, QPalette::Highlight);
    case SysColor::HighlightText: return palette.color(QPalette::Active, QPalette::HighlightedText);
    case SysColor::GrayText: return palette.color(QPalette::Disabled, QPalette::WindowText);
    case SysColor::Light3D: return palette.color(QPalette::Active, QPalette::Midlight);
    case SysColor::BtnShadow: return palette.color(QPalette::Active, QPalette::Dark);
    case SysColor::BtnHighlight: return palette.color(QPalette::Active, QPalette::Light);
    }
    return {};
}

void winRectangle(QPainter& p, const WinRect& r, const QColor& pen, const QColor& brush)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // The whole area takes the pen colour and the inside, one pixel in, is covered with the brush;
    // a rectangle 2 pixels wide or high stays all pen colour.
    p.fillRect(QRect(r.left, r.top, r.width(), r.height()), pen);
    if (r.width() > 2 && r.height() > 2)
        p.fillRect(QRect(r.left + 1, r.top + 1, r.width() - 2, r.height() - 2), brush);
}

void winPolyline(QPainter& p, const QList<QPoint>& points, const QColor& color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPoint a = points.at(i);
        const QPoint b = points.at(i + 1);
        // Pixels from a up to, not including, b.
        const int dx = (b.x() > a.x()) - (b.x() < a.x());
        const int dy = (b.y() > a.y()) - (b.y() < a.y());
        // Both axes step together until each reaches its own target, so the loop ends for any two
        // points: (0, 0) to (3, 1) paints (0, 0), (1, 1) and (2, 1). Equal points paint nothing.
        QPoint q = a;
        while (q != b) {
            p.fillRect(QRect(q, QSize(1, 1)), color);
            if (q.x() != b.x())
                q.rx() += dx;
            if (q.y() != b.y())
                q.ry() += dy;
        }
    }
    p.restore();
}

void drawMenu3DFrame(QPainter& p, const QPalette& palette, const WinRect& r, int style, bool sunken)
{
    for (const FrameLine& line : frameLines(r, style, sunken))
        winPolyline(p, {line.points.begin(), line.points.end()}, sysColor(palette, line.color));
}

void drawMenuText(QPainter& p, const QPoint& at, const QString& text, const QFont& font, const QColor& color)
{
    if (text.isEmpty())
        return;
    p.save();
    p.setFont(font);
    p.setPen(color);
    // The rectangle anchors the text at its top left; its size does not limit the text, as
    // clipping is off.
    p.drawText(QRect(at, QSize(4000, 400)),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextDontClip, text);
    p.restore();
}

namespace {

// A bitmap with its key colour left out: the colour of its top-left pixel.
QImage keyed(const QImage& picture)
{
    // In this format a pixel is one QRgb, which the cast of the scan line below depends on.
    QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    if (img.isNull())
        return img;
    // Pixels must equal the key exactly, alpha included, to be cleared.
    const QRgb key = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return img;
}

// The silhouette of a picture drawn on white: every pixel that is not white
// (and not left out) takes the colour.
QImage silhouette(const QImage& picture, const QColor& color)
{
    QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(img.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < img.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = src[x];
            // Pixels cleared by keyed count as white here, so a disabled icon keeps its cut-out
            // shape.
            const bool white = qAlpha(c) == 0 || (qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255);
            if (!white)
                dst[x] = color.rgba();
        }
    }
    return out;
}

} // namespace

void drawMenuIcon(QPainter& p, const QRect& target, const QImage& picture, bool disabled, int mark,
    const QPalette& palette, bool opaque)
{
    if (picture.isNull() || target.isEmpty())
        return;
    QImage img = picture.size() == target.size()
        ? picture
        : picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Follows the scaling, so the key is taken from the picture at its final size.
    if (!opaque && mark != MarkN)
        img = keyed(img);
    if (!disabled) {
        p.drawImage(target.topLeft(), img);
        return;
    }
    // The light copy goes first; drawn second, it would cover parts of the shadow copy.
    p.drawImage(target.topLeft() + QPoint(1, 1), silhouette(img, sysColor(palette, SysColor::BtnHighlight)));
    p.drawImage(target.topLeft(), silhouette(img, sysColor(palette, SysColor::BtnShadow)));
}

void paintSideBar(QPainter& p, const SideBar& bar, int panelHeight, const QPoint& origin)
{
    if (!bar.present)
        return;
    p.save();
    p.translate(origin);
    p.fillRect(QRect(0, 0, bar.width, panelHeight), bar.back);
    if (!bar.isText) {
        // The placement was worked out for the height given to buildSideBar, so panelHeight has to
        // be the same here.
        const PictureFit& f = bar.placement;
        const QImage scaled = bar.picture.scaled(f.width, f.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.drawImage(QPoint(f.x, f.y), scaled);
        p.restore();
        return;
    }
    if (bar.gradient) {
        const QList<QColor> rows = gradientRows(bar.back, panelHeight);
        for (int y = 0; y < rows.size(); ++y)
            p.fillRect(QRect(0, y, bar.width, 1), rows.at(y));
    }
    const QPoint at = sideBarTextOrigin(bar, panelHeight);
    // Move first, then turn: after the turn the text's x axis runs up the strip and its y axis to
    // the right, both from this point.
    p.translate(at);
    p.rotate(-90); // a quarter turn anticlockwise: the text reads from bottom to top
    p.setFont(bar.font);
    p.setPen(bar.fore);
    p.drawText(QRect(QPoint(0, 0), bar.textSize), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
        bar.text);
    p.restore();
}

void paintMenuItem(QPainter& p, const ItemRecord& item, const Panel& panel, const MenuFonts& fonts,
    const WinRect& rc, const ItemState& state, const QImage& icon, const QPalette& palette)
{
    if (item.isSideBar())
        return;
    const PanelEdges edges = panelEdges(panel);
    const bool separator = item.isSeparator();
    const bool disabled = state.disabled;

    QColor back = sysColor(palette, SysColor::Menu);
    // For a disabled item this is the light layer of the embossing, drawn first and partly covered
    // by the grey pass one pixel up and left.
    QColor text = sysColor(palette, disabled || separator ? SysColor::HighlightText : SysColor::MenuText);
    if (state.selected && !disabled && !separator) {
        back = sysColor(palette, SysColor::Highlight);
        text = sysColor(palette, SysColor::HighlightText);
    }
    const QColor checkBrush = sysColor(palette, disabled ? SysColor::Menu : SysColor::Light3D);

    if (separator) {
        if (item.isTitledSeparator()) {
            const QFontMetrics fm(fonts.title);
            // Measured with the font and "&" handling used for drawing, so left and right match
            // the painted title and the lines stop 4 pixels short of it.
            const int width = fm.size(Qt::TextSingleLine | Qt::TextShowMnemonic, item.caption).width();
            const auto [left, right] = centredText(rc.left, rc.right, edges.sideBarEdge, width);
            drawMenuText(p, QPoint(left, rc.top + 3), item.caption, fonts.title, sysColor(palette, SysColor::Highlight));
            if (!state.checked)
                for (const WinRect& line : separatorLines(edges, rc, true, left, right))
                    drawMenu3DFrame(p, palette, line, -1, false);
        } else if (!state.checked) {
            for (const WinRect& line : separatorLines(edges, rc, false))
                drawMenu3DFrame(p, palette, line, -1, false);
        }
        return;
    }

    // An icon number without an image is painted as an item without icon: its background covers
    // the icon column and a tick can show.
    const bool hasIcon = item.icon > 0 && !icon.isNull();
    const ItemGeometry g = itemGeometry(edges, panel.hotKeyEdge, rc, hasIcon);
    winRectangle(p, g.background, back, back);

    const DrawnCaption parts = splitForDrawing(item.caption, item.hotKeyPos);
    drawMenuText(p, g.text, parts.itemText, fonts.item, text);
    drawMenuText(p, g.shortcut, parts.shortcutPart, fonts.item, text);
    if (disabled) {
        const QColor grey = sysColor(palette, SysColor::GrayText);
        drawMenuText(p, g.embossed, parts.itemText, fonts.item, grey);
        drawMenuText(p, g.embossed + QPoint(panel.hotKeyEdge, 0), parts.shortcutPart, fonts.item, grey);
    }

    if (state.checked) {
        // Has to come after the background and before the icon, since the filled cell would cover
        // the icon.
        winRectangle(p, g.checkCell, back, checkBrush);
        drawMenu3DFrame(p, palette, g.checkFrame, -1, true);
        if (!hasIcon) {
            winPolyline(p, checkMarkPoints(rc.left + edges.sideBarEdge, rc.top),
                sysColor(palette, disabled ? SysColor::HighlightText : SysColor::MenuText));
            if (disabled)
                winPolyline(p, checkMarkPoints(rc.left + edges.sideBarEdge, rc.top),
                    sysColor(palette, SysColor::GrayText));
        }
    }
    if (hasIcon) {
        drawMenuIcon(p, QRect(g.icon.left, g.icon.top, 16, 16), icon, disabled, item.mark(), palette);
        // Style 0 repaints the frame in the menu colour, wiping a raised frame left from when the
        // item was selected. A checked item keeps its sunken frame.
        if (!disabled && !state.checked)
            drawMenu3DFrame(p, palette, g.iconFrame, state.selected ? -1 : 0, false);
    }

    if (state.submenu) {
        // The arrow of an item that opens a submenu, in the item's text colour.
        const int cx = rc.right - 9;
        const int cy = rc.top + rc.height() / 2;
        const QPolygon arrow({QPoint(cx, cy - 4), QPoint(cx + 4, cy), QPoint(cx, cy + 4)});
        p.save();
        p.setPen(Qt::NoPen);
        // For a disabled item, text holds the light embossing colour, so the arrow takes grey
        // instead.
        p.setBrush(disabled ? sysColor(palette, SysColor::GrayText) : text);
        p.drawPolygon(arrow);
        p.restore();
    }
}

} // namespace menuengine
