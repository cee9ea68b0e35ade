#pragma once
// The owner-drawn menu engine: a small layer over Qt's menus. Attached once to
// a window, it gives every drop-down menu of the window's menu bar (submenus
// included) a menu style that sizes and paints each item from the item's
// caption mark-up (the "markup" property of its action, else its text; a
// shortcut key counts as the text after a TAB) and paints the menu's side bar
// (the "sidebar" property of the menu). The menu bar itself keeps its own look.
// An access key in a drop-down menu chooses among its enabled items only.

#include "app/menu/MenuGeometry.h"
#include "app/menu/MenuPainter.h"

#include <QProxyStyle>

class ImageList;
class QMenu;
class QWidget;

namespace menuengine {

// Property names read from the menus and their actions.
inline constexpr const char* kMarkupProperty = "markup";
inline constexpr const char* kSideBarProperty = "sidebar";

// Attaches the engine to the window's menu-bar menus; attaching the same
// window again does nothing. images: the pictures named by "{IMG:n}" (none
// when nullptr).
void StartOwnerDrawnMenus(QWidget* window, const ImageList* images);
bool isAttached(const QWidget* window);

// Prepares a menu as its opening does: reads every visible item, parses and
// measures it, works out the panel and side bar, and sets each action's text
// and icon from its caption. Returns the prepared menu (nullptr when the menu
// has no engine).
const PreparedMenu* prepare(QMenu* menu);
// The menu's current records (nullptr when it has none yet).
const PreparedMenu* preparedMenu(const QMenu* menu);
// The record of one visible action of a prepared menu.
const ItemRecord* recordOf(const QMenu* menu, const QAction* action);

// The style the engine gives its menus.
class MenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    MenuStyle();
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;

    // Width of the menu's border.
    static constexpr int kFrameWidth = 3;
};

} // namespace menuengine
