#pragma once
// The caption mark-up of a menu item: "{IMG:n}" (with an optional "|Y}" or
// "|N}" transparency mark) names picture n of the window's image list, a
// shortcut text follows a TAB (or is recognised by its key words), "-" is a
// separator and "-Title" a separator with a title. A caption that begins with
// "{SIDEBAR:" declares the menu's side bar instead (see SideBar.h).

#include <QString>

namespace menuengine {

// Transparency marks of an icon prefix.
enum Mark { NoMark = 0, MarkY = 1, MarkN = 2 };

// Status bits of an item record.
enum StatusBit { StatusSeparator = 2, StatusMarkY = 4, StatusMarkN = 8, StatusSideBar = 16 };

struct ParsedCaption {
    QString display;  // the caption without icon prefix and shortcut
    QString shortcut; // empty when there is none
    int icon = 0;     // 0 none, else 1..imageCount
    int mark = NoMark;
};

// Parses one caption as the menu holds it (a shortcut key follows a TAB).
// imageCount is the number of pictures in the window's image list (0 without
// one): an icon number outside 1..imageCount gives no icon and no mark.
ParsedCaption ParseMenuCaption(const QString& caption, int imageCount);

// True for a caption that declares a side bar.
bool isSideBarCaption(const QString& caption);

// What an item is drawn with: the classification of a parsed caption.
struct MenuItemCaption {
    QString caption;      // display text, one blank, shortcut text; trimmed
    int hotKeyPos = 0;    // where the shortcut part begins in caption, 0 for none
    int icon = 0;
    int status = 0;       // StatusBit values
    QString displayText;  // the text measured as the item's own (the title of a titled separator)
    QString shortcutText; // the text measured in the shortcut column (trimmed)

    bool isSideBar() const { return status & StatusSideBar; }
    bool isSeparator() const { return !isSideBar() && (status & StatusSeparator); }
    bool isTitledSeparator() const { return isSeparator() && !caption.isEmpty(); }
    int mark() const { return (status & StatusMarkN) ? MarkN : (status & StatusMarkY) ? MarkY : NoMark; }
};

// Parses and classifies a caption. windowsSeparator: the menu holds the item
// as a separator of its own (a Qt separator action).
MenuItemCaption classifyMenuItem(const QString& caption, bool windowsSeparator, int imageCount);

// The caption split for drawing: the shortcut part is the caption from
// hotKeyPos on (1-based, so it begins with the blank), the item text the
// caption up to where the shortcut part first occurs in it, that character
// included.
struct DrawnCaption {
    QString itemText;
    QString shortcutPart;
};
DrawnCaption splitForDrawing(const QString& caption, int hotKeyPos);

} // namespace menuengine
