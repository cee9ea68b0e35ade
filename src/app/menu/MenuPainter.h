#pragma once
// Paints the items and the side bar of a drop-down menu from the engine's
// records, with QPainter: the side-bar strip, the icon column with a raised
// frame around the icon of the selected item, a sunken cell with a tick for a
// checked item, the highlight, the shortcut column, embossed disabled text and
// etched separators with or without a centred title.

#include "app/menu/MenuGeometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>

class QPainter;

namespace menuengine {

QColor sysColor(const QPalette& palette, SysColor color);

// A rectangle outlined with the pen colour and filled with the brush colour,
// right and bottom edges outside.
void winRectangle(QPainter& p, const WinRect& r, const QColor& pen, const QColor& brush);
// One-pixel lines through the points, the last point not drawn.
void winPolyline(QPainter& p, const QList<QPoint>& points, const QColor& color);
void drawMenu3DFrame(QPainter& p, const QPalette& palette, const WinRect& r, int style, bool sunken);
// Text whose cell starts at the point; "&" underlines the next character.
void drawMenuText(QPainter& p, const QPoint& at, const QString& text, const QFont& font, const QColor& color);
// A picture in the 16 x 16 (or scaled) target: a bitmap has the colour of its
// top-left pixel left out unless the mark is MarkN; a disabled picture is an
// embossed silhouette (light one pixel down and right, shadow above it).
void drawMenuIcon(QPainter& p, const QRect& target, const QImage& picture, bool disabled, int mark,
    const QPalette& palette, bool opaque = false);

// The strip, from (0, 0) to (width, panel height) at origin.
void paintSideBar(QPainter& p, const SideBar& bar, int panelHeight, const QPoint& origin);

struct MenuFonts {
    QFont item;
    QFont title;
};

struct ItemState {
    bool selected = false;
    bool disabled = false;
    bool checked = false;
    bool submenu = false;
};

// One item in rc (rc.left is the menu's left inner edge).
void paintMenuItem(QPainter& p, const ItemRecord& item, const Panel& panel, const MenuFonts& fonts,
    const WinRect& rc, const ItemState& state, const QImage& icon, const QPalette& palette);

} // namespace menuengine
