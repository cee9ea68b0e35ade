#pragma once
// The sizes and places the menu engine works out: one record per item of a
// drop-down menu (its caption, height and text widths), the menu's panel (its
// width and height, shortcut column, icon column and side bar) and where each
// part of an item is painted. Coordinates are pixels of the menu, rectangles
// are given as left, top, right, bottom with the right and bottom edges
// outside (the way the drawing rules count them).

#include "app/menu/CaptionMarkup.h"
#include "app/menu/SideBar.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <array>
#include <functional>

namespace menuengine {

struct WinRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const WinRect&) const = default;
};

// One item of a menu, as the menu holds it.
struct MenuItemInput {
    QString caption;               // with its mark-up; a shortcut key after a TAB
    bool windowsSeparator = false; // the menu holds it as a separator
};

struct ItemRecord : MenuItemCaption {
    int height = 0;        // item height
    int textWidth = 0;     // width of the display text (of the title of a titled separator)
    int shortcutWidth = 0; // width of the shortcut text, 0 without one
};

struct Panel {
    int width = 0;        // what every item of the menu reports as its width, side bar included
    int height = 0;       // sum of the item heights
    int hotKeyEdge = 0;   // from the text start to the shortcut column: widest display text + 12
    int iconColumn = 5;   // 23 when an item of the menu has an icon, else 5
    bool hasTab = false;  // a caption holds a TAB
    SideBar sideBar;      // present when the menu has one
};

struct PreparedMenu {
    QList<ItemRecord> items;
    Panel panel;
};

// Text sizes (single line, "&" not shown) in the three fonts of a menu.
struct MenuTextMetrics {
    std::function<QSize(const QString&)> itemText;     // the menu font
    std::function<QSize(const QString&)> titleText;    // the separator-title font
    std::function<QSize(const QString&)> shortcutText; // the font shortcut texts are measured in
};

// The item heights.
int itemHeightForText(int textHeight);  // ordinary item: at least 10, plus 6
int titledSeparatorHeight(int titleHeight); // title height plus 6
constexpr int kPlainSeparatorHeight = 5;

// The correction of the popup width when a caption holds a TAB. It served one
// old platform only; it is 0 everywhere this program runs.
constexpr int kShortcutMargin = 0;

// A menu makes each item this much wider than the width the item reports:
// the room of a check mark (13 pixels less one), which menus keep for every
// item they let the program draw. The shortcut column, whose text starts
// after a blank, ends inside it.
constexpr int kMenuCheckRoom = 12;

// Reads every item (the side-bar item of a caption "{SIDEBAR:" included),
// measures it and works out the panel; buildSideBar makes the side bar for the
// menu's height and adds its width.
PreparedMenu prepareMenu(const QList<MenuItemInput>& items, int imageCount, const MenuTextMetrics& metrics,
    const std::function<SideBar(const QString& caption, int panelHeight)>& buildSideBar);

// The edges of a menu's items: the icon column starts at sideBarEdge (the
// side-bar width plus 3, 0 without side bar), the text at textLeft (plus 28
// in a menu with icons, plus 10 without).
struct PanelEdges {
    int sideBarEdge = 0;
    int iconEdge = 0;
    int textLeft = 0;
};
PanelEdges panelEdges(const Panel& panel);

// Where the parts of one item are painted, item rectangle rc.
struct ItemGeometry {
    WinRect background; // highlight or background of an ordinary item
    WinRect checkCell;  // the cell of a checked item
    WinRect checkFrame; // its sunken frame
    WinRect iconFrame;  // the raised frame around the icon of the selected item
    WinRect icon;       // 16 x 16
    QPoint text;        // top-left of the item text
    QPoint shortcut;    // top-left of the shortcut part
    QPoint embossed;    // top-left of the grey pass of a disabled item
};
ItemGeometry itemGeometry(const PanelEdges& edges, int hotKeyEdge, const WinRect& rc, bool hasIcon);

// A centred text: measured from the rectangle's left edge, placed at
// xOffset + half of (right - xOffset - measured right), the half cut towards
// zero. Gives the text's left and right.
std::pair<int, int> centredText(int rectLeft, int rectRight, int xOffset, int textWidth);

// The system colours the engine paints with.
enum class SysColor { Menu, MenuText, Highlight, HighlightText, GrayText, Light3D, BtnShadow, BtnHighlight };

// A three-dimensional frame: two two-segment lines inset 2 pixels at the left
// and right. Style 0 paints both in the menu colour (erasing a frame); another
// style gives a raised frame (light at the left and top) or, sunken, the reverse.
struct FrameLine {
    std::array<QPoint, 3> points;
    SysColor color;
};
std::array<FrameLine, 2> frameLines(const WinRect& rc, int style, bool sunken);

// The tick of a checked item: a line of one-pixel segments through these
// points, from x origin + 6 and the item's top + 6.
QList<QPoint> checkMarkPoints(int xOrigin, int itemTop);

// The etched lines of a separator: for a titled one on both sides of its title
// (title left and right given), for a plain one a single line.
QList<WinRect> separatorLines(const PanelEdges& edges, const WinRect& rc, bool titled, int titleLeft = 0,
    int titleRight = 0);

} // namespace menuengine
