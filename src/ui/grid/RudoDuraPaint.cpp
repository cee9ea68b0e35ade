// Painting of the grid: the caption band, the column headers, the rows with
// their cells, the totals line, the grid lines and the focus rectangle. The
// header and button faces of the visual style are drawn with QStyle. Also
// the painting switch (Redraw and suspended painting), the layout's metrics
// and scroll bars kept in step with the control, the theme colours, and the
// focus rectangle shown or hidden as the focus comes and goes.

#include "ui/grid/RudoDura.h"

#include "ui/grid/GridColor.h"
#include "ui/grid/GridImageList.h"
#include "ui/grid/GridInput.h"
#include "ui/grid/GridMeasurer.h"
#include "ui/grid/GridText.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>
#include <algorithm>
#include <cmath>

using namespace grid;

namespace {

// Shared by the grids of the whole process and set through setVisualStyles. While false,
// drawThemePart declines and the faces are painted by hand. An empty name makes ApplyThemeColor
// ask the widget's style instead.
bool s_visualStyles = true;
QString s_visualStyleName;

// A one-line-wide (or wider) axis-aligned line from (x1, y1) towards
// (x2, y2); the end point itself is not drawn.
void drawLine(QPainter& p, int x1, int y1, int x2, int y2, const QColor& color, int width = 1)
{
    width = std::max(1, width);
    // Straight lines are filled rectangles, which keeps them pixel exact and leaves the painter's
    // pen alone. The width is spread around the coordinate: width 3 at y 10 covers rows 9 to 11,
    // width 2 covers 9 and 10. Slanted lines need a pen, which is restored afterwards.
    const int half = width / 2;
    if (y1 == y2) {
        const int a = std::min(x1, x2);
        const int b = std::max(x1, x2);
        if (b > a)
            p.fillRect(QRect(a, y1 - half, b - a, width), color);
    } else if (x1 == x2) {
        const int a = std::min(y1, y2);
        const int b = std::max(y1, y2);
        if (b > a)
            p.fillRect(QRect(x1 - half, a, width, b - a), color);
    } else {
        p.save();
        p.setPen(QPen(color, width));
        p.drawLine(x1, y1, x2, y2);
        p.restore();
    }
}

// Rectangles as the drawing functions take them: left, top, right, bottom,
// right and bottom outside.
QRect ltrb(int l, int t, int r, int b)
{
    // A QRect built from two points includes its bottom right pixel, hence the subtraction:
    // ltrb(0, 0, 10, 5) is 10 wide and 5 high. The face functions undo this with right() + 1 and
    // bottom() + 1.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

void fillOrFrame(QPainter& p, const QRect& r, const QColor& color, bool fill)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    if (fill) {
        p.fillRect(r, color);
    } else {
        p.save();
        p.setPen(color);
        p.setBrush(Qt::NoBrush);
        // An outline drawn with a one pixel pen reaches one pixel beyond the rectangle's width and
        // height, so it is shrunk to keep the frame inside r.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.restore();
    }
}

void fillGradient(QPainter& p, const QRect& r, const QColor& c1, const QColor& c2, bool vertical)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // The gradient ends one pixel past the last row or column, at the outer edge, so that
    // neighbouring bands with matching colours join without a jump.
    QLinearGradient g(r.topLeft(), vertical ? QPointF(r.left(), r.bottom() + 1) : QPointF(r.right() + 1, r.top()));
    g.setColorAt(0, c1);
    g.setColorAt(1, c2);
    p.fillRect(r, g);
}

QColor qc(OleColor c) { return toQColor(c); }
QColor qrgb(int r, int g, int b) { return QColor(r, g, b); }

// Mixing and shifting work on colour components, so a colour that may refer to a system colour is
// translated first. A negative result is replaced by the fixed value 0xFFFFFFFF.
OleColor resolved(OleColor c)
{
    const qint64 t = translateColor(c);
    return t < 0 ? 0xFFFFFFFFu : OleColor(t);
}

} // namespace

// ---------------------------------------------------------------------------
// Drawing

void RudoDura::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m.p.BorderStyle == 1) {
        if (m.p.Appearance == 1)
            qDrawWinPanel(&p, rect(), palette(), true);
        else
            qDrawPlainRect(&p, rect(), palette().color(QPalette::WindowText), 1);
    }
    // The border is drawn in widget coordinates. After this shift, the drawing code counts from
    // the corner inside the border, and the clip keeps it from painting over the border or beyond
    // the layout's area.
    const QPoint o = clientOrigin();
    p.translate(o);
    p.setClipRect(QRect(0, 0, L.scaleWidth(), L.scaleHeight()));
    drawAll(p);
}

void RudoDura::drawAll(QPainter& p)
{
    syncGeometry();
    // The pass is made with false here, and its request for rows is not looked at; PaintGrid makes
    // its own pass with true and emits that signal.
    const PaintPass pass = L.paintPass(false, m_input->lastKeyCode());
    // The whole area gets the background colour first, so space below the last row or to the right
    // of the last column shows BackColorBkg. Without rows, the caption and headers are still drawn
    // on it.
    p.fillRect(QRect(0, 0, L.scaleWidth(), L.scaleHeight()), qc(m.p.BackColorBkg));
    p.setFont(font());
    drawCaption(p, pass);
    drawHeaderRow(p, pass);
    if (!m.hasRows())
        return;
    drawRows(p, pass, m_hideFocus);
}

void RudoDura::drawText(QPainter& p, const QString& text, const QRect& rect, int flags)
{
    // Translates DT_ flags into Qt alignment. The layout's textFlags are added to those of the
    // caller. Left and top have no bit of their own, so they are what remains when neither centre
    // nor right, or neither vertical centre nor bottom, is set; centre wins over right.
    flags |= L.metrics.textFlags | DT_NOPREFIX;
    int align = 0;
    if (flags & DT_CENTER)
        align |= Qt::AlignHCenter;
    else if (flags & DT_RIGHT)
        align |= Qt::AlignRight;
    else
        align |= Qt::AlignLeft;
    QString t = text;
    if (flags & DT_SINGLELINE) {
        // The pair is replaced before the single characters, so a line break becomes one space:
        // "a\r\nb" turns into "a b" and not into two spaces.
        t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (flags & DT_VCENTER)
            align |= Qt::AlignVCenter;
        else if (flags & DT_BOTTOM)
            align |= Qt::AlignBottom;
        else
            align |= Qt::AlignTop;
        if (flags & DT_WORD_ELLIPSIS)
            t = QFontMetrics(p.font()).elidedText(t, Qt::ElideRight, std::max(0, rect.width()));
    } else {
        // Text of several lines starts at the top whatever the vertical flags say. A caller that
        // wants it centred has to move the rectangle, as drawHeaderCell does.
        align |= Qt::AlignTop;
        t = normalizedLines(t);
        if (flags & DT_WORDBREAK)
            align |= Qt::TextWordWrap;
    }
    p.drawText(rect, align, t);
}

void RudoDura::drawSortArrow(QPainter& p, int x, int y, int width, int height, int sortType)
{
    if (sortType == 0)
        return;
    const QColor c = qc(systemColor(Sys3DDarkShadow));
    // The arrow is a stack of lines, each two pixels shorter than the one before. Width 9 and
    // height 5 give lengths 9, 7, 5, 3 and 1. Sort type 2 begins at the bottom and works upwards,
    // so it points up; the other non-zero types point down.
    if (sortType == 2)
        y = y + height - 1;
    for (int i = 1; i <= height; ++i) {
        drawLine(p, x, y, x + width, y, c);
        y += sortType == 2 ? -1 : 1;
        width -= 2;
        x += 1;
    }
}

bool RudoDura::drawThemePart(QPainter& p, const QString& cls, int part, int state, const QRect& rect)
{
    // False tells the caller to paint the face itself, either because visual styles are off or
    // because the part is not handled here. State 2 is hover and 3 is pressed; for the check box
    // part, state 5 is checked.
    if (!QueryAppThemed())
        return false;
    if (cls == QLatin1String("Header")) {
        QStyleOptionHeader opt;
        opt.initFrom(this);
        opt.rect = rect;
        opt.state = QStyle::State_Enabled | QStyle::State_Horizontal | QStyle::State_Raised;
        if (state == 2)
            opt.state |= QStyle::State_MouseOver;
        if (state == 3)
            opt.state |= QStyle::State_Sunken;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);
        return true;
    }
    if (cls == QLatin1String("Button") && part == 1) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = rect;
        opt.state = QStyle::State_Enabled | (state == 3 ? QStyle::State_Sunken : QStyle::State_Raised);
        if (state == 2)
            opt.state |= QStyle::State_MouseOver;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, this);
        return true;
    }
    if (cls == QLatin1String("Button") && part == 3) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        // The box takes the style's own indicator size unless the cell is smaller, stays at least
        // one pixel large and is centred, so a wide cell does not stretch it.
        const int size = std::min({rect.width(), rect.height(),
            style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this)});
        opt.rect = QRect(0, 0, std::max(1, size), std::max(1, size));
        opt.rect.moveCenter(rect.center());
        opt.state = QStyle::State_Enabled | (state == 5 ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
        return true;
    }
    return false;
}

void RudoDura::drawCheckBox(QPainter& p, const QRect& rect, bool checked)
{
    if (drawThemePart(p, QStringLiteral("Button"), 3, checked ? 5 : 0, rect))
        return;
    // A flat box 14 pixels high, centred.
    QRect r = rect;
    // Trims the rectangle evenly at top and bottom. For one 24 pixels high, d is (14 - 24) / 2 =
    // -5, so five pixels go at each end and 14 remain. A lower rectangle gives no negative d and
    // is left as it is.
    const int d = (r.top() + 14 - (r.bottom() + 1)) / 2;
    if (d < 0)
        r.adjust(0, -d, 0, d);
    // The shorter side decides, so the box remains square in a narrow column.
    const int side = std::min(r.width(), r.height());
    QRect box(0, 0, side, side);
    box.moveCenter(r.center());
    p.fillRect(box, Qt::white);
    qDrawPlainRect(&p, box, palette().color(QPalette::Dark), 1);
    if (checked) {
        p.save();
        p.setPen(QPen(Qt::black, 2));
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF b = QRectF(box).adjusted(3, 3, -3, -3);
        p.drawPolyline(QPolygonF(
            {QPointF(b.left(), b.center().y()), QPointF(b.center().x() - 1, b.bottom()), QPointF(b.right(), b.top())}));
        p.restore();
    }
}

void RudoDura::drawFlatHeaderFace(QPainter& p, QRect r, int state)
{
    const QColor F = qc(m.p.ThemeCustomColorFrom);
    const QColor C = qc(m.p.ThemeCustomColorTo);
    // Named L0 because L is the layout member. R and B are the outer edges, one past the last
    // pixel, as drawLine and ltrb expect. States other than 1 to 3 draw nothing.
    const int L0 = r.left();
    const int T = r.top();
    int R = r.right() + 1;
    const int B = r.bottom() + 1;
    if (state == 1) {
        fillGradient(p, r, F, C, true);
        drawLine(p, L0, T, R, T, F);
        drawLine(p, L0, B - 1, R, B - 1, F);
        drawLine(p, R - 2, T + 2, R - 2, B - 4, C);
        drawLine(p, L0, T + 3, L0, B - 3, Qt::white);
    } else if (state == 2 || state == 3) {
        // The hover and pressed faces stop one pixel short of the right edge, and the shortened
        // rectangle is rebuilt for the gradient. Their colours are fixed; just the normal face
        // follows the theme colours.
        R -= 1;
        r = ltrb(L0, T, R, B);
        if (state == 2)
            fillGradient(p, r, qrgb(255, 255, 220), qrgb(247, 192, 91), true);
        else
            fillGradient(p, r, qrgb(232, 127, 8), qrgb(247, 218, 124), true);
        drawLine(p, L0, T, R, T, qrgb(59, 97, 156));
        drawLine(p, L0, B - 1, R, B - 1, qrgb(59, 97, 156));
        drawLine(p, L0, T + 3, L0, B - 3, Qt::white);
    }
}

void RudoDura::drawStyledFace(QPainter& p, QRect r, int state, bool footer, bool custom)
{
    const OleColor F = m.p.ThemeCustomColorFrom;
    const OleColor C = m.p.ThemeCustomColorTo;
    const int L0 = r.left();
    const int T = r.top();
    const int R = r.right() + 1;
    const int B = r.bottom() + 1;
    // The helpers count pixel rows from the bottom, so bottom(1) is the last row inside the face.
    // The short variants are drawn in by two pixels and by one, which makes the lower corners look
    // rounded. All are drawn after the fill, which would otherwise cover them.
    auto bottom = [&](int k, const QColor& c) { drawLine(p, L0, B - k, R, B - k, c); };
    auto shortBottom1 = [&](const QColor& c) { drawLine(p, L0 + 2, B - 1, R - 2, B - 1, c); };
    auto shortBottom2 = [&](const QColor& c) { drawLine(p, L0 + 1, B - 2, R - 1, B - 2, c); };
    auto rightEdge = [&](const QColor& c) { drawLine(p, R - 2, T + 2, R - 2, B - 4, c); };
    auto leftEdge = [&](const QColor& c) { drawLine(p, L0, T + 2, L0, B - 4, c); };
    const QColor face = qc(systemColor(SysButtonFace));
    // The first half uses fixed and system colours, the second derives its colours from the two
    // theme colours. The footer flag matters in state 1 alone, where two lines across the bottom
    // replace the three lines and side edges of a header.
    if (!custom) {
        if (state == 1 && !footer) {
            p.fillRect(r, face);
            bottom(1, qrgb(197, 194, 178));
            bottom(2, qrgb(210, 207, 190));
            bottom(3, qrgb(220, 216, 200));
            rightEdge(qrgb(172, 168, 153));
            leftEdge(qrgb(255, 255, 255));
        } else if (state == 1) {
            p.fillRect(r, face);
            bottom(2, qrgb(172, 168, 153));
            bottom(1, qrgb(255, 255, 255));
        } else if (state == 2) {
            p.fillRect(r, qrgb(250, 248, 243));
            shortBottom1(qrgb(249, 177, 25));
            shortBottom2(qrgb(252, 194, 71));
            bottom(3, qrgb(248, 169, 0));
            rightEdge(qrgb(172, 168, 153));
            leftEdge(qrgb(255, 255, 255));
        } else if (state == 3) {
            p.fillRect(r, qc(systemColor(Sys3DLight)));
            shortBottom1(qrgb(250, 210, 125));
            shortBottom2(qrgb(252, 228, 177));
            bottom(3, qrgb(247, 200, 99));
            rightEdge(qrgb(128, 124, 113));
            leftEdge(qrgb(204, 204, 204));
        }
        return;
    }
    const QColor mid = qc(blendColors(F, C, 128));
    const QColor edgeR = qc(blendColors(C, rgb(172, 168, 153), 128));
    const QColor edgeL = qc(blendColors(F, rgb(224, 224, 224), 128));
    if (state == 1 && !footer) {
        p.fillRect(r, mid);
        bottom(1, qc(F));
        bottom(2, qc(F));
        bottom(3, qc(F));
        rightEdge(edgeR);
        leftEdge(edgeL);
    } else if (state == 1) {
        p.fillRect(r, mid);
        bottom(2, edgeR);
        bottom(1, edgeL);
    } else if (state == 2) {
        p.fillRect(r, qc(blendColors(F, rgb(250, 248, 243), 128)));
        shortBottom1(qc(C));
        shortBottom2(qc(C));
        bottom(3, qc(C));
        rightEdge(edgeR);
        leftEdge(edgeL);
    } else if (state == 3) {
        p.fillRect(r, qc(C));
        shortBottom1(qrgb(249, 177, 25));
        shortBottom2(qrgb(252, 194, 71));
        bottom(3, qrgb(248, 169, 0));
    }
}

void RudoDura::drawGradientFace(QPainter& p, const QRect& r, int state, bool band, bool builtIn)
{
    const int L0 = r.left();
    const int T = r.top();
    const int R = r.right() + 1;
    const int B = r.bottom() + 1;
    const OleColor face = resolved(systemColor(SysButtonFace));
    if (state == 1) {
        // The built-in variant takes its colours from the button face, the other from
        // ThemeCustomColorTo. The face is resolved before it is shifted because it comes from a
        // system colour.
        const OleColor main = builtIn ? shiftColor(face, -20) : m.p.ThemeCustomColorTo;
        const OleColor edge = builtIn ? shiftColor(face, -25) : shiftColor(m.p.ThemeCustomColorTo, -5);
        // The caption and totals line get one gradient over their full height with a single line
        // at the foot; column headers go on to the three zones below.
        if (band) {
            fillGradient(p, r, qc(shiftColor(main, 40)), qc(main), true);
            drawLine(p, L0 + 2, B - 1, R - 2, B - 1, qc(main));
            return;
        }
        // The zones are measured from the bottom coordinate. With T 0 and B 25, f is 3: a
        // highlight from 0 to 3, the body from 3 to 22 and a darkening foot from 22 to 25. Each
        // zone begins with the colour in which the previous one ended.
        const int f = roundEven(0.12 * B);
        fillGradient(p, ltrb(L0, T, R, T + f), qc(shiftColor(main, 30)), qc(main), true);
        fillGradient(p, ltrb(L0, T + f, R, B - f), qc(main), qc(shiftColor(edge, 30)), true);
        fillGradient(p, ltrb(L0, B - f, R, B), qc(shiftColor(edge, 30)), qc(edge), true);
        if (builtIn)
            drawLine(p, L0 + 2, B - 1, R - 2, B - 1, qrgb(191, 191, 191));
        drawLine(p, R - 2, T + 2, R - 2, B - 4, qc(edge));
        drawLine(p, L0, T + 3, L0, B - 3, Qt::white);
        return;
    }
    if (state != 2 && state != 3)
        return;
    const OleColor first = builtIn ? rgb(204, 239, 251) : m.p.ThemeCustomColorFrom;
    const OleColor second = builtIn ? rgb(124, 201, 230) : shiftColor(m.p.ThemeCustomColorFrom, -5);
    // The two gradients overlap on purpose of order: with T 0 and B 25, f is 7, the first runs
    // from 0 to 18 and the second, painted later, covers it from 7 on. Swapping them would hide
    // part of the lower one.
    const int f = roundEven(0.28 * B);
    const int R1 = R - 1;
    if (state == 2) {
        fillGradient(p, ltrb(L0, T, R1, B - f), qc(shiftColor(first, 15)), qc(shiftColor(first, 5)), true);
        fillGradient(p, ltrb(L0, T + f, R1, B), qc(first), qc(shiftColor(second, 30)), true);
    } else {
        fillGradient(p, ltrb(L0, T, R1, B - f), qc(first), qc(shiftColor(first, -10)), true);
        fillGradient(p, ltrb(L0, T + f, R1, B - 5), qc(first), qc(shiftColor(second, 10)), true);
        fillGradient(p, ltrb(L0, B - 5, R1, B), qc(shiftColor(second, 10)), qc(second), true);
    }
    // The frame comes last and uses the full rectangle, including the right-hand column that the
    // gradients leave free.
    fillOrFrame(p, r, qc(m.p.ThemeCustomColorTo), false);
}

void RudoDura::drawButtonCell(QPainter& p, QRect rect, int state)
{
    // The face is made one pixel larger to the right and below. drawRows clips to the cell, so the
    // outermost row and column of the face fall outside and are cut off.
    rect.adjust(0, 0, 1, 1);
    if (drawThemePart(p, QStringLiteral("Button"), 1, state, rect))
        return;
    drawFlatHeaderFace(p, rect, state);
}

// The caption band and the totals line: one face of the ThemeStyle table.
void RudoDura::drawBand(QPainter& p, const QRect& rect, int state, bool, bool caption)
{
    // Falls back to the hand-drawn face when drawThemePart declines. A ThemeStyle outside 0 to 7
    // draws no face, so what was painted beneath remains visible.
    switch (m.p.ThemeStyle) {
    case 0:
        qDrawWinButton(&p, rect, palette(), false, &palette().button());
        break;
    case 1:
        qDrawPlainRect(&p, rect, palette().color(QPalette::Dark), 1, &palette().button());
        break;
    case 2:
        if (!drawThemePart(p, QStringLiteral("Header"), 1, state, rect))
            drawStyledFace(p, rect, state, false, false);
        break;
    case 3: drawFlatHeaderFace(p, rect, state); break;
    case 4: drawStyledFace(p, rect, state, caption, false); break;
    case 5: drawStyledFace(p, rect, state, true, true); break;
    case 6: drawGradientFace(p, rect, state, true, false); break;
    case 7: drawGradientFace(p, rect, state, true, true); break;
    default: break;
    }
}

void RudoDura::drawCaption(QPainter& p, const PaintPass&)
{
    if (m.p.Caption.isEmpty())
        return;
    p.save();
    p.setFont(m_fontHeader);
    p.setPen(qc(m.p.ForeColorHdr));
    // The visible width is kept in twips and is converted to pixels before the row number band is
    // added. At 15 twips per pixel, 6000 twips with a band of 30 give 400 + 1 + 30 = 431. The band
    // begins at -1, which puts its left edge outside the picture.
    const int right = roundEven(L.visibleWidth() / L.twipsPerPixelX + 1 + L.rowNumberWidth);
    const QRect band = ltrb(-1, 0, right, L.metrics.captionHeight);
    drawBand(p, band, 1, false, true);
    const QRect text = ltrb(-1 + 15, L.metrics.captionHeight / 8, right - 15, L.metrics.captionHeight);
    drawText(p, m.p.Caption, text, m.p.CaptionAlignment);
    p.restore();
}

void RudoDura::drawHeaderRow(QPainter& p, const PaintPass&)
{
    if (m.cols() == 0)
        return;
    if (m.p.ShowRowNumbers)
        drawHeaderCell(p, -1, 0, 1, false, true);
    const int v = L.scrollValue(Horizontal);
    int x = 0;
    for (int i = 0; i < m.cols(); ++i) {
        const GridColumn* c = m.columnAtPos(i);
        // Frozen columns are drawn along with those from the scroll position on. With FreezeAtCol
        // 0 and v 3, positions 0, 3, 4 and so on are drawn; 1 and 2 are skipped without advancing
        // x, so the rest close up to the frozen column.
        if (!c || !c->visible || !(i >= v || i <= m.p.FreezeAtCol))
            continue;
        int state = 1;
        if (i == m_input->hoverColumn())
            state = 2;
        // Tested after the hover state so that a pressed header looks pressed even though the
        // mouse is over it.
        if (i == m_input->pressedHeader() && m_input->pressedHeaderShown())
            state = 3;
        // While a header is dragged the captions stand on one line.
        const bool dragging = m_input->swapFromPosition() != -1 || m_input->dragFromPosition() != -1;
        drawHeaderCell(p, i, x, state, dragging, false);
        x += c->widthPixels;
    }
}

void RudoDura::drawHeaderCell(QPainter& p, int position, int left, int state, bool singleLine, bool corner)
{
    // Position -1 is accepted for the corner above the row numbers and nothing else.
    if (!m.p.ColumnHeaders || (position < 0 && !corner))
        return;
    p.save();
    p.setFont(m_fontHeader);
    if (position >= 0 && (position == m_input->swapFromPosition() || position == m_input->dragFromPosition()))
        state = 3;
    // When headers can be neither sorted, swapped nor dragged they do not react to the mouse, so
    // this test comes last and cancels the states chosen before it.
    if (!(m.p.AllowColumnSort || m.p.AllowColumnSwap || m.p.AllowColumnDrag))
        state = 1;
    p.setPen(qc(m.p.ForeColorHdr));
    const int rnw = L.rowNumberWidth;
    const int capH = L.metrics.captionHeight;
    const int hdrH = L.metrics.headerHeight;
    const int colIndex = corner ? -1 : m.columnAt(position);
    // Null for the corner, which therefore leaves before the caption part. For the other headers,
    // drawHeaderRow has already found a column at the position.
    const GridColumn* col = colIndex >= 0 ? &m.columns.at(colIndex) : nullptr;
    QRect r;
    if (corner) {
        r = ltrb(-1, capH, rnw, hdrH);
        state = 1;
    } else {
        // The left edge is moved out by one pixel so that neighbours share a border: without row
        // numbers, a 100 pixel column at 0 covers -1 to 100 and the next one starts at 99.
        // headerHeight is the bottom coordinate of the headers, not their height, and the rows
        // start there.
        r = ltrb(left + rnw - 1, capH, left + col->widthPixels + rnw, hdrH);
    }
    switch (m.p.ThemeStyle) {
    case 0:
        qDrawWinButton(&p, r, palette(), state == 3, &palette().button());
        break;
    case 1:
        if (state == 1)
            qDrawPlainRect(&p, r, palette().color(QPalette::Dark), 1, &palette().button());
        else
            qDrawWinButton(&p, r, palette(), state == 3, &palette().button());
        break;
    case 2:
        if (!drawThemePart(p, QStringLiteral("Header"), 1, state, r))
            drawStyledFace(p, r, state, false, false);
        break;
    case 3: drawFlatHeaderFace(p, r, state); break;
    case 4: drawStyledFace(p, r, state, false, false); break;
    case 5: drawStyledFace(p, r, state, false, true); break;
    case 6: drawGradientFace(p, r, state, false, false); break;
    case 7: drawGradientFace(p, r, state, false, true); break;
    default: break;
    }
    if (corner || !col) {
        p.restore();
        return;
    }
    p.setPen(qc(m.p.ForeColorHdr));
    const int W = col->widthPixels;
    bool arrow = false;
    // Columns narrower than 9 pixels have no room for an arrow. The first sort column gets a 9 by
    // 5 arrow and the second a smaller one of 6 by 3, at the same place.
    if (W >= 9 && colIndex == m.sortColumn) {
        drawSortArrow(p, left + W + rnw - 12, capH + 6, 9, 5, col->sortType);
        arrow = true;
    }
    if (W >= 9 && colIndex == m.sortColumn2) {
        drawSortArrow(p, left + W + rnw - 12, capH + 6, 6, 3, col->sortType);
        arrow = true;
    }
    p.setPen(qc(m.p.ForeColorHdr));
    int tl = left + 3 + rnw + 2;
    // An arrow costs the caption 7 more pixels on the right: the text ends at W - 13 instead of W
    // - 6. The hover state then lifts the caption by one pixel and the pressed state lowers it by
    // one.
    int tr = (arrow ? left + W - 13 : left + W - 6) + rnw;
    int tt = capH;
    if (state == 2)
        tt -= 1;
    else if (state == 3)
        tt += 1;
    if (m.p.ColumnHeaderLines < 2 || singleLine) {
        drawText(p, col->caption, ltrb(tl, tt, tr, hdrH), col->alignment | DT_SINGLELINE);
    } else {
        const QString wrapped = wrapForWidth(m_fontHeader, col->caption, tr - tl, m.p.ColumnHeaderLines);
        const int h = L.measurer->lines(m_fontHeader, wrapped).height();
        // drawText puts several lines at the top, so the centring is done here by moving the
        // rectangle: in a header 40 pixels high, text of 26 starts 7 pixels lower.
        tt += roundEven((hdrH - capH - h) / 2.0);
        drawText(p, wrapped, ltrb(tl, tt, tr, hdrH), col->alignment | DT_WORDBREAK | DT_WORD_ELLIPSIS);
    }
    p.restore();
}

QString RudoDura::wrapForWidth(const QFont& f, const QString& text, int width, int maxLines) const
{
    // Wrapping uses the same measurer as the layout, with the font passed in, so the breaks agree
    // with the measured heights. drawRows passes -1 for maxLines and just looks for a line break
    // in the result.
    const TextMeasurer* ms = L.measurer;
    return wrapText(text, width, maxLines, [ms, &f](const QString& s) { return ms->singleLine(f, s).width(); });
}

void RudoDura::drawRows(QPainter& p, const PaintPass& pass, bool hideFocus)
{
    // Draws from the first visible row downwards, with y as the running top edge. A row gets its
    // number, its background or highlight, its cells and then its lines. The totals line, the
    // vertical lines and the focus rectangle follow, using the y that the row loop left behind.
    const int rnw = L.rowNumberWidth;
    const int drh = L.defaultRowHeight;
    const int glw = m.p.GridLineWidth;
    const QColor gridColor = qc(m.p.GridColor);
    OleColor rn;
    switch (m.p.ThemeStyle) {
    case 3:
    case 5: rn = blendColors(m.p.ThemeCustomColorFrom, m.p.ThemeCustomColorTo, 128); break;
    case 6: rn = shiftColor(m.p.ThemeCustomColorTo, 50); break;
    default: rn = systemColor(SysButtonFace); break;
    }
    const QColor rowNumberColor = qc(rn);
    const QColor separatorColor = qc(shiftColor(resolved(rn), -40));
    const int sw = L.scaleWidth();
    const int sh = L.scaleHeight();
    const int hStart = pass.hStart;
    // True for columns between the frozen ones and the scroll position. With FreezeAtCol 1 and
    // hStart 4, positions 2 and 3 are hidden. The cells, totals and vertical lines share this test
    // so that their x positions agree.
    auto scrolledAway = [this, hStart](int pos) { return pos > m.p.FreezeAtCol && pos < hStart; };

    // Starts the alternation from the position of the first visible row, so a row keeps its colour
    // while the grid scrolls. The loop below flips the flag before using it: starting at position
    // 4 it becomes true and gives BackColor, starting at 5 it becomes false and gives
    // BackColorEvenRows. Hidden rows do not take part in the flipping.
    bool odd = false;
    for (int pos = pass.firstVisible; pos <= m.lastRow; ++pos) {
        if (m.row(pos)->visible) {
            odd = (pos % 2) == 1;
            break;
        }
    }

    QFont cellFontBase = font();
    p.setFont(cellFontBase);
    int y = L.metrics.headerHeight;
    // Stays true when the loop runs out of rows before it runs out of height; the totals line is
    // drawn just in that case.
    bool pastLast = true;
    for (int pos = pass.firstVisible; pos <= m.lastRow; ++pos) {
        const GridRow* row = m.row(pos);
        // Group header rows are drawn even when they are not marked visible.
        if (!(row->groupHeader || row->visible))
            continue;
        odd = !odd;
        const int h = row->height;

        // Row band.
        QColor textColor = qc(m.p.ForeColorSel);
        if (m.p.ShowRowNumbers) {
            p.fillRect(ltrb(0, y, rnw, y + h), rowNumberColor);
            p.setPen(qc(m.p.ForeColorHdr));
            drawText(p, QString::number(pos + 1), ltrb(0, y, rnw - 3, y + h), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        const OleColor normal = m.p.BackColorEvenRowsEnabled ? (odd ? m.p.BackColor : m.p.BackColorEvenRows)
                                                            : m.p.BackColor;
        // A selected row is highlighted just when several rows can be selected or the focus row
        // highlight is on; otherwise the mark has no effect on the colours.
        const bool highlighted = testFlag(row->flags, RowFlagSelected)
            && (m.p.MultiSelect >= 1 || m.p.FocusRowHighlight);
        if (!highlighted) {
            p.fillRect(ltrb(rnw, y + 1, pass.rightEdge, y + h + 1), qc(normal));
        } else {
            int start = rnw - 1;
            // While the grid is not scrolled sideways, the strip with the row check box and row
            // image keeps the normal colour. With rnw 30, textLeft 20 and a first column of 100,
            // the highlight starts at 49. The strip is limited to the column's width, so a narrow
            // first column is not overrun.
            if (hStart == 0) {
                const GridColumn* first = m.columnAtPos(0);
                const int lw = std::min(first ? first->widthPixels : 0, L.metrics.textLeft);
                p.fillRect(ltrb(rnw, y + 1, rnw + lw, y + h + 1), qc(normal));
                start = rnw + lw - 1;
            }
            const QRect hr = ltrb(start, y + 1, pass.rightEdge, y + h + 1);
            OleColor hc = resolved(m.p.BackColorSel);
            if (m.p.AlphaBlendSelection) {
                // Takes the colour of the cell with column index 0, wherever that column is
                // displayed. If it has a colour of its own, that colour is blended with the
                // background in place of the selection colour, so a coloured row can still be
                // recognised when selected.
                const OleColor cell0 = !row->cells.isEmpty() ? m.cellBackColor(row->cells.at(0)) : m.p.BackColor;
                if (cell0 == m.p.BackColor)
                    hc = blendColors(resolved(m.p.BackColorSel), resolved(m.p.BackColor), 150);
                else
                    hc = blendColors(resolved(cell0), resolved(m.p.BackColor), 150);
            }
            switch (m.p.FocusRowHighlightStyle) {
            case 0: p.fillRect(hr, qc(hc)); break;
            case 1: fillGradient(p, hr, qc(hc), qc(m.p.BackColor), true); break;
            case 2: fillGradient(p, hr, qc(hc), qc(m.p.BackColor), false); break;
            default: break;
            }
            textColor = qc(m.p.ForeColorSel);
        }

        // Cells.
        int x = rnw;
        for (int c = 0; c < m.cols(); ++c) {
            // c is the display position and colIndex the column's index. Cells, columns and totals
            // are stored by index, while scrolling, freezing and the row header area go by
            // position; the two must not be mixed.
            const int colIndex = m.columnAt(c);
            if (colIndex < 0)
                continue;
            const GridColumn& col = m.columns.at(colIndex);
            if (scrolledAway(c) || !col.visible)
                continue;
            const GridCell& cell = row->cells.at(colIndex);
            const int W = col.widthPixels;
            const QRect cellRect = ltrb(x, y, x + W, y + h);
            // Saved per cell so that its clip, font and pen do not reach the next one. The restore
            // stands before the early exit at the right edge, which keeps the pair balanced.
            p.save();
            p.setClipRect(cellRect, Qt::IntersectClip);
            QColor tc = qc(m.p.ForeColorSel);
            // On a highlighted row the cell's own background is left out, as it would cover the
            // highlight.
            if (highlighted) {
                if (m.p.FocusRowHighlightKeepTextForecolor)
                    tc = qc(m.cellForeColor(cell));
            } else {
                const OleColor back = m.cellBackColor(cell);
                // A cell with the default colour is not filled, which lets the alternating row
                // colour painted earlier show through.
                if (back != m.p.BackColor)
                    p.fillRect(cellRect, qc(back));
                tc = qc(m.cellForeColor(cell));
            }
            QRect textRect = ltrb(x + 3, y, x + W - 3, y + h);
            // The column at the first position also carries the row's check box and image, so its
            // text starts further right. A row image set by key is stored negative, hence the
            // absolute value.
            if (c == 0) {
                // The row header area: row check box and row image.
                if (m.p.RowCheckBoxes && !row->groupHeader)
                    drawCheckBox(p, ltrb(rnw + 3, y, rnw + L.metrics.checkBoxSize, y + h),
                        testFlag(row->flags, RowFlagChecked));
                if (m_imageList && row->image != 0) {
                    const int yoff = m.p.CenterRowImage ? (h - L.metrics.imageHeight) / 2 : m.p.MinVerticalOffset;
                    m_imageList->draw(p, std::abs(row->image), rnw + L.metrics.imageLeft, y + yoff,
                        highlighted && m.p.ApplySelectionToImages ? 2 : 1);
                }
                textRect = ltrb(rnw + L.metrics.textLeft + 3, y, x + W - 3, y + h);
            }
            const bool progress = col.dataType == TypeProgress && !row->groupHeader;
            bool drawTextHere = true;
            if (col.dataType == TypeBoolean) {
                drawTextHere = false;
                if (!row->groupHeader)
                    drawCheckBox(p, L.cellPartRect(pos, c, y, PartCheckBox), testFlag(cell.flags, CellFlagChecked));
            } else if (!row->groupHeader && col.dataType == TypeButton) {
                // The button looks pressed in the pressed row and current column together, so
                // other button columns of that row stay raised.
                const bool pressed = m_input->pressedRow() == pos && c == m.currentColPosition;
                drawButtonCell(p, cellRect, pressed ? 3 : 1);
                tc = qc(systemColor(SysButtonText));
            } else if (progress) {
                // In this column type flags is the percentage itself. With W 102 and a value of
                // 50, bw is 50 and the bar runs from x + 2 to x + 50; at 100 it ends two pixels
                // before the cell's edge.
                const int value = cell.flags;
                if (value >= 1) {
                    const int bw = roundEven((W - 2) / 100.0 * value);
                    p.fillRect(ltrb(x + 2, y + 2, x + bw, y + h - 2), qc(m.p.CellProgressBarColor));
                }
                textRect = ltrb(x + 3, y, x + W - 3, y + h);
            }
            if (drawTextHere) {
                QFont f = cellFontBase;
                const QString face = m.cellFontName(cell);
                if (!face.isEmpty())
                    f.setFamily(face);
                // The style bits are ignored in progress cells, where the same word holds a
                // percentage and would switch the styles on at random.
                f.setBold(!progress && testFlag(cell.flags, CellFlagBold));
                f.setItalic(!progress && testFlag(cell.flags, CellFlagItalic));
                f.setUnderline(!progress && testFlag(cell.flags, CellFlagUnderline));
                p.setFont(f);
                // The width left for the text: a cell of 120 pixels with a 16 pixel image has 120
                // - 15 - 16 = 89. The row image counts too in the first column.
                int avail = W - 15;
                const QString T = col.format.isEmpty() ? cell.text : formatText(cell.text, col.format);
                int flags = cell.alignment | DT_SINGLELINE;
                int image = m.cellImage(cell);
                bool brk = T.contains(QLatin1Char('\r'));
                const bool hasImage = image != 0 || (c == 0 && row->image != 0);
                if (hasImage)
                    avail -= L.metrics.imageWidth;
                const bool wrapCell = m.p.AllowWordWrap && testFlag(cell.flags, CellFlagWordWrap);
                if (wrapCell && m.p.MinRowHeight > 0 && !brk)
                    brk = wrapForWidth(f, T, avail, -1).contains(QStringLiteral("\r\n"));
                const int oneLine = L.measurer->singleLine(f, T).width();
                // Text is wrapped when it is too wide and the row is taller than the default, or
                // when it contains a break. In a row of default height there is room for one line,
                // so long text is cut instead.
                if (wrapCell && ((oneLine + 6 > avail && h > drh) || brk)) {
                    // The flags are replaced, not extended, so a wrapped cell loses its own
                    // alignment. Its image gives way as well: ExpandRowImage is shown if the text
                    // is taller than one line, otherwise none.
                    flags = DT_WORDBREAK;
                    const int measured = L.measurer->wrapped(f, T, avail).height();
                    image = measured > L.metrics.textHeight ? m.p.ExpandRowImage : 0;
                    textRect.setTop(textRect.top() + m.p.MinVerticalOffset);
                }
                if (!cell.picture.isNull()) {
                    // A picture scaled into the cell, its proportions kept.
                    QRect box = L.cellPartRect(pos, c, y, PartPicture);
                    // Height divided by width. A picture of 200 by 100 has 0.5; in a box of 80 by
                    // 60 the height is cut to 40, while in one of 80 by 20 the width becomes 40.
                    const double ratio = double(cell.picture.height()) / std::max(1, cell.picture.width());
                    double w = box.width();
                    double hh = box.height();
                    if (w > 0 && hh / w > ratio)
                        hh = ratio * w;
                    else
                        w = hh / ratio;
                    const int natural = cell.picture.width();
                    if (natural < W) {
                        if (col.imageAlignment == 5)
                            box.translate(roundEven(std::fabs(W - w)) / 2 - 2, 0);
                        else if (col.imageAlignment == 2 || col.imageAlignment == 6 || col.imageAlignment == 10)
                            box.translate(W - natural - 5, 0);
                    }
                    p.drawPixmap(QRectF(box.left(), box.top(), w, hh), cell.picture, QRectF(cell.picture.rect()));
                } else if (image != 0) {
                    const QRect box = L.cellPartRect(pos, c, y, PartImage);
                    const int iw = L.metrics.imageWidth;
                    const int ih = L.metrics.imageHeight;
                    const int mvo = m.p.MinVerticalOffset;
                    int voff = 0;
                    // The alignment decides the vertical offset and the side on which the text
                    // gives up room. For a row of 40, an image of 16 and an offset of 3, the image
                    // starts at 3 for the top cases, at 12 for 4 and 6, and at 21 for the bottom
                    // ones. Its horizontal place comes from cellPartRect.
                    switch (col.imageAlignment) {
                    case 0:
                    case 1: voff = mvo; textRect.setLeft(textRect.left() + iw); break;
                    case 2: voff = mvo; textRect.setRight(textRect.right() - iw); break;
                    case 4: voff = (h - ih) / 2; textRect.setLeft(textRect.left() + iw); break;
                    case 5: {
                        voff = (h - ih - mvo) / 2;
                        const int right = textRect.right() + 1;
                        textRect.setRight(right + (right - iw) / 2 - 1);
                        break;
                    }
                    case 6: voff = (h - ih) / 2; textRect.setRight(textRect.right() - iw); break;
                    case 8:
                    case 9: voff = h - ih - mvo; textRect.setLeft(textRect.left() + iw); break;
                    case 10: voff = h - ih - mvo; textRect.setRight(textRect.right() - iw); break;
                    default: break;
                    }
                    if (box.left() >= 0 && m_imageList)
                        m_imageList->draw(p, std::abs(image), box.left(), y + voff,
                            highlighted && m.p.ApplySelectionToImages ? 2 : 1);
                }
                p.setPen(tc);
                drawText(p, T, textRect, flags);
            }
            p.restore();
            x += W;
            if (x > sw)
                break;
        }

        // Lines of the row.
        if (m.p.GridLines == 1 || m.p.GridLines == 3)
            drawLine(p, rnw, y, pass.rightEdge, y, gridColor, glw);
        if (m.p.ShowRowNumbers)
            drawLine(p, 0, y, rnw, y, separatorColor, glw);
        y += h;
        // The row that crosses the lower edge is still drawn, then the loop stops and the totals
        // line is left out.
        if (y > sh) {
            pastLast = false;
            break;
        }
    }

    // Totals line or closing line.
    bool totalsDrawn = false;
    // Without a totals line the last row is closed by a plain grid line. With one, it appears
    // directly below the last row, once that row has scrolled into view.
    if (!m.p.TotalsLineShow) {
        drawLine(p, 0, y, pass.rightEdge, y, gridColor, glw);
    } else if (pastLast) {
        totalsDrawn = true;
        p.save();
        const QRect band = ltrb(0, y + 1, pass.rightEdge, y + drh + 1);
        drawBand(p, band, 1, m.p.ThemeStyle >= 5 && m.p.ThemeStyle <= 7, false);
        drawLine(p, 0, y, pass.rightEdge, y, qc(m.p.ForeColorHdr), glw);
        p.setPen(qc(m.p.ForeColorHdr));
        int x = rnw;
        for (int c = 0; c < m.cols(); ++c) {
            const int colIndex = m.columnAt(c);
            if (colIndex < 0)
                continue;
            const GridColumn& col = m.columns.at(colIndex);
            if (scrolledAway(c) || !col.visible)
                continue;
            const QRect r = ltrb(x + 3, y + 3, x + col.widthPixels - 3, y + drh);
            const TotalsColumn& t = m.totalsSettings.at(colIndex);
            if (col.dataType == TypeNumber) {
                double v = m.columnTotals.value(colIndex);
                // The average is the total divided by the number of rows, for example 120 over 8
                // rows gives 15. An empty grid keeps the total, which avoids a division by zero.
                if (t.showAverage && m.rows() > 0)
                    v /= m.rows();
                QString text = col.format.isEmpty() ? numberText(v) : formatNumber(v, col.format);
                if (!t.caption.isEmpty())
                    text = t.caption + QLatin1Char(' ') + text;
                drawText(p, text, r, col.alignment);
            } else if (!t.caption.isEmpty()) {
                drawText(p, t.caption, r, col.alignment);
            }
            x += col.widthPixels;
        }
        p.restore();
    }

    // Vertical lines.
    if (m.p.GridLines == 1 || m.p.GridLines == 2) {
        // The column lines run through the totals line when it was drawn, otherwise they end at
        // the bottom of the last row.
        const int bottom = totalsDrawn ? y + drh : y;
        int x = rnw;
        bool afterFrozen = false;
        for (int c = 0; c < m.cols(); ++c) {
            const GridColumn* col = m.columnAtPos(c);
            if (col && !scrolledAway(c) && col->visible) {
                drawLine(p, x, L.metrics.headerHeight, x, bottom, gridColor, afterFrozen ? 2 * glw : glw);
                afterFrozen = false;
                x += col->widthPixels;
            }
            // The flag stays set until the next column that is really drawn, so the double-width
            // line marks the end of the frozen part even when scrolled-away or hidden columns lie
            // between.
            if (c == m.p.FreezeAtCol)
                afterFrozen = true;
        }
        drawLine(p, x, L.metrics.headerHeight, x, bottom, gridColor, glw);
    }

    // Focus rectangle.
    if (m.currentRow != -1 && m.p.FocusRectMode != 0 && !hideFocus) {
        // A top of -1 means there is no place to draw the rectangle. Mode 2 frames the current
        // cell, the other non-zero modes the whole row.
        const int top = L.rowTop(m.currentRow, pass.firstVisible);
        const GridRow* current = m.row(m.currentRow);
        if (top != -1 && current) {
            QRect r;
            if (m.p.FocusRectMode == 2) {
                const GridLayout::Extent e = L.columnExtent(m.currentColPosition);
                r = ltrb(e.left, top + 1, e.right, top + current->height);
            } else {
                r = ltrb(1, top + 1, pass.rightEdge, top + current->height);
            }
            // A cell that lies completely under the row number band after scrolling gets no focus
            // rectangle, since it would be drawn over the numbers.
            if (r.right() + 1 > rnw) {
                const QColor color = m.p.FocusRowHighlight ? qc(m.p.FocusRectColor)
                                                           : qc(adjustColor(m.p.BackColorSel, -50));
                p.save();
                switch (m.p.FocusRectStyle) {
                case 0: {
                    QStyleOptionFocusRect opt;
                    opt.initFrom(this);
                    opt.rect = r;
                    opt.backgroundColor = qc(m.p.BackColorSel);
                    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
                    break;
                }
                case 1:
                    p.setPen(QPen(color, 3));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
                    break;
                case 2: fillOrFrame(p, r, color, false); break;
                default: break;
                }
                p.restore();
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Painting switch

void RudoDura::SetPainting(bool on)
{
    // Calls can be nested, and painting resumes when the last one is taken back: off, off, on
    // leaves a depth of 1 and painting stays off. An extra "on" at depth 0 does not push the
    // counter below zero. Even at 0, painting needs m_redrawValue as well.
    if (!on)
        ++m_suspendDepth;
    else if (m_suspendDepth > 0)
        --m_suspendDepth;
    m_paintEnabled = m_redrawValue && m_suspendDepth == 0;
}

void RudoDura::RefreshOrDefer()
{
    if (m_paintEnabled) {
        Refresh();
    } else {
        // Marks the work as outstanding instead of doing it. setRedraw(true) looks at both flags
        // and catches up, so a long series of changes costs one layout.
        m_layoutPending = true;
        m_scrollPending = true;
    }
}

void RudoDura::Refresh()
{
    // The order matters: the scroll bars depend on the metrics, and painting depends on both. With
    // painting off, PaintGrid still brings the scroll bar widgets up to date and marks the layout
    // as pending.
    RecalcMetrics();
    UpdateScrollBars();
    PaintGrid(m_paintEnabled, false);
}

void RudoDura::RecalcMetrics()
{
    // The layout measures with its own fonts and image list, so the control's present ones are
    // handed over before the calculation. Otherwise a changed font would still be measured with
    // the old one.
    L.font = font();
    L.fontHeader = m_fontHeader;
    L.imageList = m_imageList.data();
    syncGeometry();
    L.recalcMetrics();
}

void RudoDura::UpdateScrollBars()
{
    syncGeometry();
    L.updateScrollBars();
    syncScrollBars();
}

void RudoDura::syncGeometry()
{
    // Copies the size and calculates nothing, so it is cheap enough to be called before each use
    // of the layout that depends on the control's size.
    L.controlWidth = width();
    L.controlHeight = height();
}

void RudoDura::syncScrollBars()
{
    // The flag and the signal blocker mark these changes as coming from the layout, so moving the
    // widgets is not taken for scrolling by the user.
    m_syncingBars = true;
    const int b = L.borderTotal() / 2;
    const int ext = L.scrollBarExtent;
    const bool hShown = L.isShown(Horizontal);
    const bool vShown = L.isShown(Vertical);
    for (int which : {Horizontal, Vertical}) {
        QScrollBar* bar = which == Horizontal ? m_hBar : m_vBar;
        const ScrollBarState& s = L.bars[which];
        const QSignalBlocker block(bar);
        // The range is set before the value, because a QScrollBar limits its value to the range it
        // has at that moment.
        bar->setRange(s.min, s.maxValue());
        bar->setPageStep(std::max(1, s.page));
        bar->setValue(s.value);
        bar->setTracking(true);
    }
    // Where both bars are shown, each leaves the corner free. With a width of 300, a border of 2
    // and bars of 16, the vertical bar stands at 282 and the horizontal one is 300 - 4 - 16 = 280
    // wide.
    m_vBar->setGeometry(width() - b - ext, b, ext, std::max(0, height() - 2 * b - (hShown ? ext : 0)));
    m_hBar->setGeometry(b, height() - b - ext, std::max(0, width() - 2 * b - (vShown ? ext : 0)), ext);
    m_hBar->setVisible(hShown);
    m_vBar->setVisible(vShown);
    m_syncingBars = false;
}

void RudoDura::PaintGrid(bool paint, bool hideFocus)
{
    // Stops a call that arrives while another is still under way, as the steps below could lead
    // back here.
    if (m_painting)
        return;
    m_painting = true;
    m_layoutPending = !paint;
    bool request = false;
    int requestRow = -1;
    if (paint) {
        syncGeometry();
        const PaintPass pass = L.paintPass(true, m_input->lastKeyCode());
        m_input->clearHoverColumn();
        if (!m.hasRows()) {
            request = true;
            requestRow = -1;
        } else {
            request = pass.request;
            requestRow = pass.lastVisible;
        }
        // Kept in a member because update() merely schedules the painting; drawAll reads it later,
        // when the paint event arrives.
        m_hideFocus = hideFocus;
        update();
    }
    syncScrollBars();
    // Released before the signal goes out. A slot that answers RequestRowData by adding rows may
    // then call PaintGrid again without being turned away. An empty grid asks with -1, a filled
    // one with its last visible row.
    m_painting = false;
    if (request)
        emit RequestRowData(requestRow);
}

void RudoDura::setRedraw(bool v)
{
    m_redrawValue = v;
    m_paintEnabled = v && m_suspendDepth == 0;
    // Switching on catches up with what RefreshOrDefer left undone, scroll bars first and then
    // metrics and painting. Switching off drops the outstanding marks, so just changes made from
    // then on count.
    if (v) {
        if (m_scrollPending)
            UpdateScrollBars();
        if (m_layoutPending) {
            RecalcMetrics();
            PaintGrid(true);
        }
    } else {
        m_layoutPending = false;
        m_scrollPending = false;
    }
    // The scroll position must not point into the frozen columns, which are drawn anyway. With
    // FreezeAtCol 1 it is raised to 2, the first column that can scroll.
    if (L.scrollValue(Horizontal) < m.p.FreezeAtCol + 1)
        L.setScrollValue(Horizontal, m.p.FreezeAtCol + 1);
}

// ---------------------------------------------------------------------------
// Themes

bool RudoDura::QueryAppThemed() const
{
    return s_visualStyles;
}

void RudoDura::ApplyThemeColor()
{
    // Value 6 picks the colours from the name of the visual style. Without visual styles the code
    // is 5, for which SetDefaultThemeColor has no set, so the present colours stay.
    if (m.p.ThemeColor == 6) {
        int code = 5;
        if (QueryAppThemed()) {
            const QString name = s_visualStyleName.isEmpty() ? style()->name() : s_visualStyleName;
            if (name == QLatin1String("Metallic"))
                code = 1;
            else if (name == QLatin1String("HomeStead"))
                code = 2;
            else
                code = 0;
        }
        SetDefaultThemeColor(code);
    } else {
        SetDefaultThemeColor(m.p.ThemeColor);
    }
}

void RudoDura::SetDefaultThemeColor(int t)
{
    struct Set {
        OleColor from, to, bkg, sel, foreSel, focus;
    };
    // Built once, on the first call, and indexed by the theme number, so the order of the sets is
    // part of the property's meaning. The entries follow the order of the members of Set.
    static const Set sets[] = {
        {rgb(203, 225, 252), rgb(125, 165, 224), systemColor(SysAppWorkspace), rgb(49, 106, 197), rgb(255, 255, 255),
            rgb(254, 255, 150)},
        {rgb(244, 244, 251), rgb(130, 130, 146), systemColor(SysAppWorkspace), rgb(178, 180, 191), rgb(0, 0, 0),
            rgb(57, 61, 67)},
        {rgb(247, 249, 225), rgb(139, 161, 105), systemColor(SysAppWorkspace), rgb(147, 160, 112),
            rgb(255, 255, 255), rgb(254, 255, 150)},
        {rgb(248, 248, 242), rgb(150, 159, 124), rgb(106, 125, 106), rgb(119, 138, 119), rgb(247, 249, 225),
            rgb(254, 255, 150)},
        {rgb(255, 239, 165), rgb(160, 134, 73), rgb(102, 76, 15), rgb(142, 116, 55), rgb(249, 238, 225),
            rgb(254, 255, 150)},
    };
    // Numbers without a set leave the colours untouched; ApplyThemeColor relies on this for code
    // 5.
    if (t < 0 || t > 4)
        return;
    const Set& s = sets[t];
    m.p.ThemeCustomColorFrom = s.from;
    m.p.ThemeCustomColorTo = s.to;
    m.p.BackColorBkg = s.bkg;
    m.p.BackColorSel = s.sel;
    m.p.ForeColorSel = s.foreSel;
    m.p.FocusRectColor = s.focus;
    m.p.BackColor = systemColor(SysWindow);
    m.p.ForeColor = systemColor(SysWindowText);
    // Derived from the theme colour assigned above, so it has to come after that assignment.
    m.p.GridColor = adjustColor(m.p.ThemeCustomColorTo, 25);
    // The gradient highlights fade into the normal background, where a light selection text would
    // become hard to read, so the window text colour replaces the one from the set.
    if (m.p.FocusRowHighlightStyle != 0)
        m.p.ForeColorSel = systemColor(SysWindowText);
}

void RudoDura::setVisualStyles(bool available, const QString& colourName)
{
    // Stores the setting without repainting or choosing new colours; a grid picks up the name the
    // next time ApplyThemeColor runs.
    s_visualStyles = available;
    s_visualStyleName = colourName;
}

// ---------------------------------------------------------------------------
// Size and focus

void RudoDura::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    syncGeometry();
    // Resize events can arrive before the scroll bars are attached. In that case the new size is
    // noted and the rest is left out.
    if (!L.barsAttached)
        return;
    // The view is scrolled to the current row, or to the first one if there is none, so the
    // current row is not lost when the grid becomes smaller.
    if (m.hasRows())
        L.setScrollValue(Vertical, m.currentRow >= 0 ? m.currentRow : 0);
    Refresh();
    syncScrollBars();
}

void RudoDura::focusInEvent(QFocusEvent* event)
{
    // Matters just when FocusRectHide is on. The rectangle comes back through PaintGrid, whose
    // second argument is kept until the next painting.
    if (m.p.FocusRectHide && (m_input->mouseInside() || m_englishUI))
        PaintGrid(m_paintEnabled, false);
    QWidget::focusInEvent(event);
}

void RudoDura::focusOutEvent(QFocusEvent* event)
{
    // The mouse test is the reverse of the one for gaining focus: the rectangle disappears if the
    // mouse is outside, or in either case when m_englishUI is set.
    if (m.p.FocusRectHide && (!m_input->mouseInside() || m_englishUI))
        PaintGrid(m_paintEnabled, true);
    QWidget::focusOutEvent(event);
}
