/*
 * Turns captions and measured text sizes into the numbers the painter needs. prepareMenu walks the
 * items once, summing heights and collecting the widest text and shortcut, then fixes the panel;
 * panelEdges turns that panel into column positions, and the remaining functions place the parts
 * of one item. Text sizes and the side bar come in through callbacks, so nothing here draws or
 * keeps state between calls. panelEdges needs a finished panel, since a side bar shifts the
 * columns to the right.
 */
#include "app/menu/MenuGeometry.h"

#include "app/menu/MenuNumbers.h"

#include <algorithm>

namespace menuengine {

int itemHeightForText(int textHeight)
{
    return std::max(textHeight, 10) + 6;
}

int titledSeparatorHeight(int titleHeight)
{
    return titleHeight + 6;
}

PreparedMenu prepareMenu(const QList<MenuItemInput>& inputs, int imageCount, const MenuTextMetrics& metrics,
    const std::function<SideBar(const QString&, int)>& buildSideBar)
{
    PreparedMenu menu;
    int widestText = 0;
    int widestShortcut = 0;
    bool anyIcon = false;
    QString sideBarCaption;

    for (const MenuItemInput& input : inputs) {
        ItemRecord r;
        static_cast<MenuItemCaption&>(r) = classifyMenuItem(input.caption, input.windowsSeparator, imageCount);
        if (input.caption.contains(QLatin1Char('\t')))
            menu.panel.hasTab = true;
        if (r.isSideBar()) {
            if (sideBarCaption.isEmpty())
                sideBarCaption = input.caption;
            // The side-bar item stays in the list, so records keep the positions of their inputs,
            // but with height 0 it adds nothing to the panel.
            menu.items << r;
            continue;
        }
        if (r.icon != 0)
            anyIcon = true;
        if (r.isSeparator() && !r.isTitledSeparator()) {
            r.height = kPlainSeparatorHeight;
        } else if (r.isTitledSeparator()) {
            const QSize s = metrics.titleText(r.displayText);
            r.textWidth = s.width();
            r.height = titledSeparatorHeight(s.height());
        } else {
            const QSize s = metrics.itemText(r.displayText);
            r.textWidth = s.width();
            r.height = itemHeightForText(s.height());
            if (!r.shortcutText.isEmpty())
                r.shortcutWidth = metrics.shortcutText(r.shortcutText).width();
        }
        widestText = std::max(widestText, r.textWidth);
        widestShortcut = std::max(widestShortcut, r.shortcutWidth);
        menu.panel.height += r.height;
        menu.items << r;
    }
    if (menu.items.isEmpty())
        return menu;

    Panel& p = menu.panel;
    p.iconColumn = anyIcon ? 23 : 5;
    p.hotKeyEdge = widestText + 12;
    // With icons, a widest text of 100 and a widest shortcut of 40, hotKeyEdge is 112 and the
    // width 112 + 40 + 23 = 175; a side bar 20 wide makes it 195.
    p.width = p.hotKeyEdge + widestShortcut + p.iconColumn - (p.hasTab ? kShortcutMargin : 0);
    // This has to follow the loop: the side bar is fitted to the full panel height, known only
    // once the items are summed.
    if (!sideBarCaption.isEmpty() && buildSideBar) {
        p.sideBar = buildSideBar(sideBarCaption, p.height);
        if (p.sideBar.present)
            p.width += p.sideBar.width;
    }
    return menu;
}

PanelEdges panelEdges(const Panel& panel)
{
    PanelEdges e;
    // With icons and a side bar 20 wide: iconEdge 28, sideBarEdge 23, textLeft 51.
    e.iconEdge = panel.iconColumn ? panel.iconColumn + 5 : 0;
    const int strip = panel.sideBar.present ? panel.sideBar.width : 0;
    e.sideBarEdge = strip ? strip + 3 : 0;
    e.textLeft = e.iconEdge + e.sideBarEdge;
    return e;
}

ItemGeometry itemGeometry(const PanelEdges& e, int hotKeyEdge, const WinRect& rc, bool hasIcon)
{
    ItemGeometry g;
    const int S = e.sideBarEdge;
    const int T = e.textLeft;
    // An item with an icon starts its background 2 pixels before the text, which leaves the icon
    // column out of the highlight.
    g.background = {rc.left + (hasIcon ? T - 2 : S), rc.top, rc.right, rc.bottom};
    g.checkCell = {rc.left + S, rc.top, rc.left + T - 5, rc.bottom - 1};
    g.checkFrame = {rc.left + S - 2, rc.top, rc.left + T - 3, rc.bottom - 2};
    g.iconFrame = {rc.left + S, rc.top, rc.left + T - 5, rc.bottom - 1};
    const int iconTop = rc.top + int(roundToWhole((rc.bottom - rc.top - 16) / 2.0));
    g.icon = {rc.left + S + 4, iconTop, rc.left + S + 20, iconTop + 16};
    g.text = QPoint(rc.left + T, rc.top + 3);
    g.shortcut = QPoint(rc.left + T + hotKeyEdge, rc.top + 3);
    g.embossed = QPoint(rc.left + T - 1, rc.top + 2);
    return g;
}

std::pair<int, int> centredText(int rectLeft, int rectRight, int xOffset, int textWidth)
{
    // For 0 to 200, offset 23 and a text 60 wide, left is 23 + 117 / 2 = 81 and right 141.
    const int measuredRight = rectLeft + textWidth;
    const int left = xOffset + (rectRight - xOffset - measuredRight) / 2;
    return {left, measuredRight + left};
}

std::array<FrameLine, 2> frameLines(const WinRect& rc, int style, bool sunken)
{
    const int k = std::abs(style) + 1;
    SysColor first = SysColor::Menu;
    SysColor second = SysColor::Menu;
    if (k != 1) {
        first = sunken ? SysColor::BtnShadow : SysColor::BtnHighlight;
        second = sunken ? SysColor::BtnHighlight : SysColor::BtnShadow;
    }
    const int l = rc.left + 2;
    const int r = rc.right - 2;
    // Each line starts where the other ends, so the end point winPolyline leaves out is drawn by
    // the other line. The lower edge falls on row rc.bottom itself, one below the last row of rc.
    return {FrameLine{{QPoint(l, rc.bottom), QPoint(l, rc.top), QPoint(r, rc.top)}, first},
        FrameLine{{QPoint(r, rc.top), QPoint(r, rc.bottom), QPoint(l, rc.bottom)}, second}};
}

QList<QPoint> checkMarkPoints(int xOrigin, int itemTop)
{
    const int X = xOrigin + 6;
    const int Y = itemTop + 6;
    return {QPoint(X + 1, Y + 4), QPoint(X + 2, Y + 4), QPoint(X + 2, Y + 5), QPoint(X + 3, Y + 5),
        QPoint(X + 3, Y + 6), QPoint(X + 4, Y + 6), QPoint(X + 4, Y + 4), QPoint(X + 5, Y + 4),
        QPoint(X + 5, Y + 2), QPoint(X + 6, Y + 2), QPoint(X + 6, Y + 1), QPoint(X + 7, Y + 1), QPoint(X + 7, Y)};
}

QList<WinRect> separatorLines(const PanelEdges& e, const WinRect& rc, bool titled, int titleLeft, int titleRight)
{
    if (titled) {
        // The rectangles are one pixel high, so a raised frame around them gives a light row at
        // mid and a dark one below it.
        const int mid = rc.top + int(roundToWhole((rc.bottom - rc.top) / 2.0));
        return {WinRect{rc.left + e.sideBarEdge + 4, mid, titleLeft - 4, mid + 1},
            WinRect{titleRight + 4, mid, rc.right - 4, mid + 1}};
    }
    return {WinRect{rc.left + e.sideBarEdge, rc.top + 2, rc.right - 4 + e.sideBarEdge, rc.bottom - 2}};
}

} // namespace menuengine
