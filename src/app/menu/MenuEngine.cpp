/*
 * Hooks a window's drop-down menus and redirects their sizing and painting to records worked out
 * from their captions. StartOwnerDrawnMenus() walks the menu bar, and attachMenu() gives each menu
 * and submenu a MenuState, a key filter and the shared MenuStyle. Each time a menu is about to
 * show, its state runs prepare(), which rebuilds the records and the panel. MenuStyle then finds
 * the state through the widget Qt passes in and reads sizes and records from it; widgets without a
 * state get the base style's treatment.
 */
#include "app/menu/MenuEngine.h"

#include "app/Images.h"
#include "app/menu/CaptionMarkup.h"
#include "app/menu/MenuNumbers.h"

#include <QCoreApplication>
#include <QEvent>

#include <QAction>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace menuengine {

namespace {

constexpr const char* kAttached = "menuEngineAttached";
// Holds the icon number last applied to an action, so prepare() can tell whether the icon has to
// change.
constexpr const char* kIconNumber = "menuEngineIcon";

// What the engine keeps for one menu.
class MenuState : public QObject {
public:
    MenuState(QMenu* menu, QWidget* window, const ImageList* images, MenuStyle* style)
        : QObject(menu), m_menu(menu), m_window(window), m_images(images), m_style(style)
    {
        setObjectName(QStringLiteral("menuEngineState"));
    }

    // MenuState has no Q_OBJECT, so the type argument matches any QObject and the object name
    // alone singles out the state. No other direct child of a menu may bear that name. The search
    // stays with direct children so that a submenu's state is not taken for this menu's.
    static MenuState* of(const QMenu* menu)
    {
        return menu ? menu->findChild<MenuState*>(QStringLiteral("menuEngineState"), Qt::FindDirectChildrenOnly)
                    : nullptr;
    }

    const PreparedMenu& prepared() const { return m_prepared; }
    bool isPrepared() const { return m_isPrepared; }
    int qtTabWidth() const { return m_qtTabWidth; }
    const MenuFonts& fonts() const { return m_fonts; }
    const ImageList* images() const { return m_images; }
    int imageCount() const { return m_images ? m_images->count() : 0; }
    QMenu* menu() const { return m_menu; }

    // Points into m_prepared, so the result holds only until the next prepare(). Null for an
    // action that was hidden when the menu was prepared.
    const ItemRecord* record(const QAction* action) const
    {
        const auto it = m_index.constFind(action);
        return it == m_index.constEnd() ? nullptr : &m_prepared.items.at(*it);
    }

    void prepare();

    // The text metrics of this menu's fonts.
    QSize itemTextSize(const QString& text) const
    {
        // With TextShowMnemonic the ampersand of an access key adds nothing to the width.
        return QFontMetrics(m_fonts.item).size(Qt::TextSingleLine | Qt::TextShowMnemonic, text);
    }
    QSize titleTextSize(const QString& text) const
    {
        return QFontMetrics(m_fonts.title).size(Qt::TextSingleLine | Qt::TextShowMnemonic, text);
    }

private:
    QImage findPicture(const SideBarMarkup& parsed) const;

    QMenu* m_menu;
    QPointer<QWidget> m_window;
    const ImageList* m_images;
    MenuStyle* m_style;
    PreparedMenu m_prepared;
    // Maps an action to its row in m_prepared.items; a side bar takes row 0 and moves the actions
    // down by one.
    QHash<const QAction*, int> m_index;
    MenuFonts m_fonts;
    // Width of the widest shortcut text, which Qt adds to the items' width by itself;
    // sizeFromContents() takes it off beforehand.
    int m_qtTabWidth = 0;
    bool m_isPrepared = false;
};

// The access keys of a menu choose among its enabled items. Qt counts the
// disabled items too, so a letter that a disabled item shares with an
// enabled one ("&Open" off, "&Options" on) would only highlight: here the
// enabled item alone is taken at once, and several enabled items sharing it
// are stepped through.
class AccessKeys : public QObject {
public:
    explicit AccessKeys(QMenu* menu) : QObject(menu), m_menu(menu) { menu->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_menu || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Digits typed on the keypad carry their own modifier, which must not keep them from
        // serving as access keys.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((mods != Qt::NoModifier && mods != Qt::AltModifier && mods != Qt::ShiftModifier)
            || key->text().size() != 1)
            return false;
        const char16_t letter = key->text().at(0).toUpper().unicode();
        QList<QAction*> enabled;
        int sharing = 0;
        for (QAction* a : m_menu->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
            // mnemonic() returns "&Open" as Alt+O. The mask drops the modifier bits and leaves the
            // key code, which for a Latin letter equals its upper-case character.
            if (mnemonic.isEmpty() || (mnemonic[0].toCombined() & 0xffff) != letter)
                continue;
            ++sharing;
            if (a->isEnabled())
                enabled << a;
        }
        if (sharing == enabled.size())
            return false; // no disabled item shares the letter: Qt's own way
        // Only disabled items have the letter: the key is swallowed, so Qt does not highlight one
        // of them.
        if (enabled.isEmpty())
            return true;
        if (enabled.size() == 1) {
            m_menu->setActiveAction(enabled.first());
            // Chosen as Enter chooses it: a command runs, a submenu opens.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(m_menu, &enter);
            return true;
        }
        // indexOf() gives -1 when the active item is not among the candidates, so the step starts
        // at index 0; after the last one the remainder wraps back to 0.
        const qsizetype at = enabled.indexOf(m_menu->activeAction());
        m_menu->setActiveAction(enabled.at((at + 1) % enabled.size()));
        return true;
    }

private:
    QMenu* m_menu;
};

// A twip is 1/1440 inch: 96 dpi gives 15 twips per pixel, which also serves when no usable
// resolution is known.
double twipsPerPixel(const QWidget* w)
{
    const int dpi = w ? w->logicalDpiY() : 96;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

void attachMenu(QMenu* menu, QWidget* window, const ImageList* images, MenuStyle* style);

QImage MenuState::findPicture(const SideBarMarkup& parsed) const
{
    // This program has no picture handles; a number names no picture.
    if (parsed.source != SideBarMarkup::Source::Control || !m_window)
        return {};
    // On a main window with an active child window the child is searched.
    QWidget* form = m_window;
    // Applies only while the MDI area is the central widget itself and a child window is active;
    // otherwise the main window is searched.
    if (auto* main = qobject_cast<QMainWindow*>(m_window.data()))
        if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget()))
            if (QMdiSubWindow* sub = area->activeSubWindow(); sub && sub->widget())
                form = sub->widget();
    // An indexed control is looked up by name and number, so "Logo" with index 2 is the label
    // "Logo_2"; a negative index means the plain name.
    const QString name = parsed.controlIndex >= 0 ? QStringLiteral("%1_%2").arg(parsed.controlName).arg(parsed.controlIndex)
                                                : parsed.controlName;
    if (auto* label = form->findChild<QLabel*>(name))
        return label->pixmap().toImage();
    return {};
}

// Rebuilds everything the style reads, in a fixed order: fonts first, as the measuring functions
// use them, then the inputs from the visible actions, the prepared menu, the index and last the
// new layout. It runs again at every opening, so changed captions, shortcuts and visibility are
// picked up.
void MenuState::prepare()
{
    m_fonts.item = m_menu->font();
    const double tpp = twipsPerPixel(m_menu);
    m_fonts.title = QFont(QStringLiteral("Tahoma"));
    // 150 twips are 10 pixels at 96 dpi.
    m_fonts.title.setPixelSize(int(roundToWhole(150.0 / tpp)));

    QList<MenuItemInput> inputs;
    QList<QAction*> actions;
    const QString sideBar = m_menu->property(kSideBarProperty).toString();
    // The side bar has to be the first input; the offset used for the index below relies on it.
    if (!sideBar.isEmpty())
        inputs << MenuItemInput{sideBar, false};

    const QFontMetrics menuMetrics = m_menu->fontMetrics();
    int tabWidth = 0;
    for (QAction* a : m_menu->actions()) {
        if (!a->isVisible())
            continue;
        // Submenus added since the window was attached get their engine here; for the others
        // attachMenu() returns at once.
        if (QMenu* sub = a->menu())
            attachMenu(sub, m_window, m_images, m_style);
        const QVariant markup = a->property(kMarkupProperty);
        QString caption = markup.isValid() ? markup.toString() : a->text();
        const QKeySequence key = a->shortcut();
        if (!key.isEmpty() && !a->isSeparator()) {
            const QString keyText = key.toString(QKeySequence::NativeText);
            // The TAB makes ParseMenuCaption() take the key text as the shortcut, whatever words
            // it contains.
            caption += QLatin1Char('\t') + keyText;
            // Qt adds the widest shortcut to the width every item reports.
            tabWidth = std::max(tabWidth, menuMetrics.horizontalAdvance(keyText));
        }
        // The action shows the caption's text and picture.
        if (!a->isSeparator() && markup.isValid()) {
            const ParsedCaption parsed = ParseMenuCaption(markup.toString(), imageCount());
            if (a->menu() == nullptr && a->text() != parsed.display && !parsed.display.contains(QLatin1Char('\t')))
                a->setText(parsed.display);
            // QIcon has no comparison, so the numbers are compared instead. A missing property
            // reads as 0, so an action whose mark-up names no picture keeps an icon it got
            // elsewhere.
            if (a->property(kIconNumber).toInt() != parsed.icon) {
                a->setProperty(kIconNumber, parsed.icon);
                a->setIcon(parsed.icon && m_images ? m_images->icon(parsed.icon) : QIcon());
            }
        }
        inputs << MenuItemInput{caption, a->isSeparator()};
        actions << a;
    }

    SideBarContext context;
    context.menuColor = sysColor(m_menu->palette(), SysColor::Menu);
    context.twipsPerPixel = tpp;
    // Unlike the item metrics, this one counts an ampersand as an ordinary character.
    context.measureText = [](const QFont& font, const QString& text) {
        return QFontMetrics(font).size(Qt::TextSingleLine, text);
    };
    context.findPicture = [this](const SideBarMarkup& parsed) { return findPicture(parsed); };

    MenuTextMetrics metrics;
    metrics.itemText = [this](const QString& t) { return itemTextSize(t); };
    metrics.titleText = [this](const QString& t) { return titleTextSize(t); };
    metrics.shortcutText = [this](const QString& t) { return itemTextSize(t); };

    // Kept for comparing sizes: a new layout is requested only on the first run or when the
    // panel's width, its height or the shortcut width has changed.
    const PreparedMenu before = m_prepared;
    m_prepared = prepareMenu(inputs, imageCount(), metrics,
        [&](const QString& caption, int height) { return buildSideBar(caption, height, context); });
    m_index.clear();
    const int offset = sideBar.isEmpty() ? 0 : 1;
    for (int i = 0; i < actions.size(); ++i)
        m_index.insert(actions.at(i), i + offset);
    const bool changed = !m_isPrepared || before.panel.width != m_prepared.panel.width
        || before.panel.height != m_prepared.panel.height || m_qtTabWidth != tabWidth;
    // Both members must be set before the event below is sent. The layout it causes can call
    // sizeFromContents(), which subtracts this width and would enter prepare() again if the menu
    // still counted as unprepared.
    m_qtTabWidth = tabWidth;
    m_isPrepared = true;
    if (changed) {
        // Qt lays the items out again with the new sizes.
        QEvent fontChange(QEvent::FontChange);
        QCoreApplication::sendEvent(m_menu, &fontChange);
    }
}

// Does nothing for a menu that already has a state, which also ends the recursion. The state is
// created before the style is set, because MenuStyle handles a menu without a state like any other
// widget. State and key filter are children of the menu and go with it.
void attachMenu(QMenu* menu, QWidget* window, const ImageList* images, MenuStyle* style)
{
    if (!menu || MenuState::of(menu))
        return;
    auto* state = new MenuState(menu, window, images, style);
    new AccessKeys(menu);
    menu->setStyle(style);
    // Qt would otherwise merge neighbouring separators and hide those at the ends, although each
    // has its own record and height here.
    menu->setSeparatorsCollapsible(false);
    QObject::connect(menu, &QMenu::aboutToShow, state, [state] { state->prepare(); });
    for (QAction* a : menu->actions())
        if (QMenu* sub = a->menu())
            attachMenu(sub, window, images, style);
}

// Null for no widget, for one that is not a menu and for a menu without a state; the style methods
// take null as the sign to call the base style.
MenuState* engineMenu(const QWidget* widget)
{
    return MenuState::of(qobject_cast<const QMenu*>(widget));
}

// The visible action a painted rectangle belongs to.
QAction* actionAtRect(const QMenu* menu, const QRect& rect)
{
    // The style option does not name its action, so the rectangle must equal the laid-out geometry
    // exactly.
    for (QAction* a : menu->actions())
        if (a->isVisible() && menu->actionGeometry(a) == rect)
            return a;
    return nullptr;
}

} // namespace

// The menu bar should hold its menus by now: the window is marked as attached even without a bar,
// and a second call returns at once, so top-level menus added later are not taken up.
void StartOwnerDrawnMenus(QWidget* window, const ImageList* images)
{
    if (!window || isAttached(window))
        return;
    QMenuBar* bar = nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(window))
        bar = main->menuBar();
    else
        bar = window->findChild<QMenuBar*>();
    window->setProperty(kAttached, true);
    if (!bar)
        return;
    auto* style = new MenuStyle;
    // setStyle() does not take ownership, so the window owns the one style its menus share.
    style->setParent(window);
    for (QAction* a : bar->actions())
        if (QMenu* m = a->menu())
            attachMenu(m, window, images, style);
}

bool isAttached(const QWidget* window)
{
    return window && window->property(kAttached).toBool();
}

// The returned pointer stays the same for the life of the menu's state, but each opening replaces
// what it points to, so record pointers must not be kept across openings.
const PreparedMenu* prepare(QMenu* menu)
{
    MenuState* s = MenuState::of(menu);
    if (!s)
        return nullptr;
    s->prepare();
    return &s->prepared();
}

const PreparedMenu* preparedMenu(const QMenu* menu)
{
    const MenuState* s = MenuState::of(menu);
    return s && s->isPrepared() ? &s->prepared() : nullptr;
}

// Null too for an action that was hidden when the menu was last prepared.
const ItemRecord* recordOf(const QMenu* menu, const QAction* action)
{
    const MenuState* s = MenuState::of(menu);
    return s && s->isPrepared() ? s->record(action) : nullptr;
}

// ---------------------------------------------------------------------------

MenuStyle::MenuStyle() : QProxyStyle() {}

int MenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (engineMenu(widget)) {
        switch (metric) {
        case PM_MenuHMargin:
        case PM_MenuVMargin: return 0;
        // Must equal the number of one-pixel rings drawn for PE_FrameMenu, since the items begin
        // right inside them.
        case PM_MenuPanelWidth: return kFrameWidth;
        default: break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
    const QWidget* widget) const
{
    MenuState* state = engineMenu(widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !state || !item)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    // Qt can ask for sizes before the menu is about to show, for instance for a size hint.
    if (!state->isPrepared())
        state->prepare();
    // The item's height follows from its kind; every item is as wide as the
    // panel (Qt adds the widest shortcut itself).
    const MenuItemCaption c =
        classifyMenuItem(item->text, item->menuItemType == QStyleOptionMenuItem::Separator, 0);
    int height = 0;
    if (c.isTitledSeparator())
        height = titledSeparatorHeight(state->titleTextSize(c.displayText).height());
    else if (c.isSeparator())
        height = kPlainSeparatorHeight;
    else
        height = itemHeightForText(state->itemTextSize(c.displayText).height());
    // With a panel of 200 and a widest shortcut of 50 this reports 150 plus the check room, and Qt
    // adds the 50 again. The lower bound keeps the width positive.
    return QSize(std::max(1, state->prepared().panel.width + kMenuCheckRoom - state->qtTabWidth()), height);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
    const QWidget* widget) const
{
    MenuState* state = engineMenu(widget);
    if (!state) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    if (element == CE_MenuEmptyArea) {
        painter->fillRect(option->rect, sysColor(option->palette, SysColor::Menu));
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    QMenu* menu = state->menu();
    QAction* action = item && element == CE_MenuItem ? actionAtRect(menu, option->rect) : nullptr;
    const ItemRecord* record = action ? state->record(action) : nullptr;
    // Elements other than items, and items without a record, are left to the base style.
    if (!record) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const Panel& panel = state->prepared().panel;
    const QRect r = option->rect;

    // The side-bar strip lies under the items' left edge, from the first item down.
    if (panel.sideBar.present) {
        // The strip is painted anew with every item, always from the top of the first visible one,
        // so its picture lines up whichever item is being redrawn.
        int top = r.top();
        for (QAction* a : menu->actions())
            if (a->isVisible()) {
                top = menu->actionGeometry(a).top();
                break;
            }
        paintSideBar(*painter, panel.sideBar, panel.height, QPoint(r.left(), top));
    }

    ItemState st;
    st.selected = item->state & State_Selected;
    st.disabled = !(item->state & State_Enabled);
    st.checked = item->checked;
    st.submenu = item->menuItemType == QStyleOptionMenuItem::SubMenu;
    QImage icon;
    if (record->icon > 0 && state->images())
        icon = state->images()->pixmap(record->icon).toImage();
    painter->save();
    // Only the horizontal origin moves: paintMenuItem() gets a rectangle that starts at x 0 but
    // keeps the menu's y values.
    painter->translate(r.left(), 0);
    // The rectangle's lower edge is exclusive, while QRect::bottom() is the last row inside: top
    // 20 and height 22 give bottom() 41, passed on as 42.
    paintMenuItem(*painter, *record, panel, state->fonts(), WinRect{0, r.top(), r.width(), r.bottom() + 1}, st, icon,
        option->palette);
    painter->restore();
}

void MenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
    const QWidget* widget) const
{
    if (!engineMenu(widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette& pal = option->palette;
    if (element == PE_PanelMenu) {
        painter->fillRect(option->rect, sysColor(pal, SysColor::Menu));
        return;
    }
    if (element == PE_FrameMenu) {
        // A raised edge: light outside and inside at the left and top, dark at
        // the right and bottom, then a line of the menu colour.
        const QRect r = option->rect;
        // Draws one ring a single pixel wide, inset pixels inside the frame. The dark lines come
        // last and so own the top right and bottom left corners.
        auto edge = [&](int inset, const QColor& lightColor, const QColor& darkColor) {
            const QRect e = r.adjusted(inset, inset, -inset, -inset);
            painter->fillRect(QRect(e.left(), e.top(), e.width(), 1), lightColor);
            painter->fillRect(QRect(e.left(), e.top(), 1, e.height()), lightColor);
            painter->fillRect(QRect(e.left(), e.bottom(), e.width(), 1), darkColor);
            painter->fillRect(QRect(e.right(), e.top(), 1, e.height()), darkColor);
        };
        edge(0, sysColor(pal, SysColor::Light3D), pal.color(QPalette::Shadow));
        edge(1, sysColor(pal, SysColor::BtnHighlight), sysColor(pal, SysColor::BtnShadow));
        edge(2, sysColor(pal, SysColor::Menu), sysColor(pal, SysColor::Menu));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace menuengine
