#pragma once
// The main window's menu tree, toolbar buttons and status-bar panels as data.
// The main window builds its menus from this table; the menu engine that
// draws the caption mark-up ({IMG:n} pictures, side bars, titled separators)
// reads the stored captions from here as well.

#include <QList>
#include <QString>
#include <QStringView>
#include <span>

namespace menutree {

enum class Kind {
    Menu,            // top-level menu or submenu: holds the items whose parent it is
    SideBar,         // first item of a popup: its side bar, not a choosable item
    Command,         // an item with a click handler (or, for one item, none)
    Separator,       // caption "-"
    TitledSeparator, // caption "-" followed by the title
};

// What a click on the item does.
enum class Command {
    None,         // no handler
    OpenWindow,   // opens `window` through the window registry
    NoWindow,     // a handler whose window the system does not have: nothing happens
    OpenCompany,  // the company chooser for signing in
    CloseCompany, // closes the open company
    Exit,         // ends the program, or refuses while a company is open
    HomeScreen,   // shows or hides the home screen by the item's caption
    Calculator,   // starts the calculator program named in the settings
};

enum Flag : unsigned {
    Hidden = 1,          // not visible; nothing makes it visible
    Disabled = 2,        // disabled once the main window has loaded
    NewEntry = 4,        // the window opens empty, for a new entry (entry mode 0)
    BeforeSignIn = 16,   // the window works with no company open
    NewInstance = 32,    // every click opens a new window of the class
};

struct Item {
    const char* name;        // object name (mnuX)
    const char* parent;      // name of the menu holding the item; "" for a top-level menu
    const char* caption;     // caption as stored, with its mark-up
    const char* shortcut;    // portable key text ("Ctrl+F1", "F5"), "" for none
    Kind kind;
    Command command;
    const char* window;      // window class opened by the item
    const char* header;      // header caption written into that window ("" none)
    const char* voucherKind; // voucher kind handed to that window ("" none)
    unsigned flags;

    QString objectName() const { return QString::fromLatin1(name); }
    QString parentName() const { return QString::fromLatin1(parent); }
    QString storedCaption() const { return QString::fromLatin1(caption); }
    QString shortcutText() const { return QString::fromLatin1(shortcut); }
    QString windowName() const { return QString::fromLatin1(window); }
    QString headerCaption() const { return QString::fromLatin1(header); }
    QString voucherKindText() const { return QString::fromLatin1(voucherKind); }
    bool visible() const { return !(flags & Hidden); }
    bool enabledAtStart() const { return !(flags & Disabled); }
    bool has(Flag f) const { return (flags & f) != 0; }
};

// Every item in menu order (a menu before its items).
std::span<const Item> items();
const Item* find(QStringView name);
// The items of one menu in order ("" gives the top-level menus).
QList<const Item*> children(QStringView parent);

// The caption without the menu engine's mark-up: no {IMG:n} picture, no side
// bar, a titled separator's title without its "-", a plain separator empty.
// "&" access keys stay.
QString displayText(const QString& storedCaption);

// The two captions of the home-screen item.
inline const QString kShowHomeScreen = QStringLiteral("Show &Home Screen");
inline const QString kHideHomeScreen = QStringLiteral("Hide &Home Screen");

// Toolbar1, left to right. A separator has an empty description.
struct ToolButton {
    int position;
    const char* description; // the key of the toolbar dispatch
    const char* tooltip;
    int picture;             // number in SmallImages (from 1); 0 for a separator
    bool visible;
    const char* menuItem;    // the menu item whose handler the button runs ("" none)
    const char* window;      // a window opened directly ("" none)

    bool isSeparator() const { return description[0] == '\0'; }
    QString descriptionText() const { return QString::fromLatin1(description); }
};
std::span<const ToolButton> toolbar();
// By exact, case-sensitive description; nullptr when none matches.
const ToolButton* findToolButton(const QString& description);

// st1, left to right.
struct StatusPanel {
    const char* text;
    int twips;               // width
    const char* key;         // "CAPS" / "NUM" for the lock indicators, else ""
    const char* tooltip;
};
std::span<const StatusPanel> statusPanels();

// Widths are kept in twips (15 to a pixel on a 96 dpi screen).
inline int twipsToPixels(int twips) { return (twips + 7) / 15; }

} // namespace menutree
