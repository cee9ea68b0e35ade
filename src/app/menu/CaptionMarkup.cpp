/*
 * Turns caption text into the parts a menu item is measured and drawn with. classifyMenuItem()
 * sorts out side bars first, lets ParseMenuCaption() separate icon, text and shortcut, then joins
 * text and shortcut again and notes where the shortcut begins. splitForDrawing() uses that
 * position to take the joined caption apart.
 */
#include "app/menu/CaptionMarkup.h"

#include "app/menu/MenuNumbers.h"

#include <QStringList>

namespace menuengine {

namespace {

const QString kImg = QStringLiteral("{IMG:");
const QString kSideBar = QStringLiteral("{SIDEBAR:");

// Splits at position pos (0-based): display is what lies before, shortcut
// what lies from pos on; both trimmed.
void splitAt(const QString& caption, qsizetype pos, ParsedCaption& out)
{
    out.display = caption.left(pos).trimmed();
    out.shortcut = caption.mid(pos).trimmed();
}

} // namespace

bool isSideBarCaption(const QString& caption)
{
    return caption.left(kSideBar.size()).toUpper() == kSideBar;
}

ParsedCaption ParseMenuCaption(const QString& caption, int imageCount)
{
    ParsedCaption out;
    QString text = caption;

    // Icon prefix.
    if (text.toUpper().startsWith(kImg)) {
        // Without a closing brace the prefix counts as ordinary text. With one it is cut off even
        // if its number names no picture.
        const qsizetype close = text.indexOf(QLatin1Char('}'));
        if (close >= 0) {
            const QString prefix = text.left(close + 1).toUpper();
            text = text.mid(close + 1);
            const qint64 index = readWholeNumber(QStringView(prefix).mid(kImg.size()));
            if (index >= 1 && index <= imageCount) {
                out.icon = int(index);
                if (prefix.contains(QLatin1StringView("|Y}")))
                    out.mark = MarkY;
                if (prefix.contains(QLatin1StringView("|N}")))
                    out.mark = MarkN;
            }
        }
    }

    const QString upper = text.toUpper();

    // 1. TAB.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    // A TAB outranks the key words below, so text before it may contain "Ctrl+" or end in "F1"
    // without being split there.
    if (tab >= 0) {
        out.display = text.left(tab).trimmed();
        out.shortcut = text.mid(tab + 1).trimmed();
        return out;
    }
    // 2. Modifier words, the first one found deciding.
    for (const char* word : {"CTRL+", "SHIFT+", "ALT+"}) {
        const qsizetype at = upper.indexOf(QLatin1StringView(word));
        if (at >= 0) {
            splitAt(text, at, out);
            return out;
        }
    }
    // 3. Function keys that end the caption.
    for (int n = 1; n <= 15; ++n) {
        const QString name = QStringLiteral("F%1").arg(n);
        if (upper.endsWith(name)) {
            splitAt(text, upper.lastIndexOf(name), out);
            return out;
        }
    }
    // 4. Editing keys, each after a blank, that end the caption.
    for (const char* key : {" DEL", " INS", " HOME", " END", " PGUP", " PGDN"}) {
        const QLatin1StringView name(key);
        if (upper.endsWith(name)) {
            splitAt(text, upper.lastIndexOf(name), out);
            return out;
        }
    }
    // 5. No shortcut: the whole caption, blanks included.
    out.display = text;
    return out;
}

MenuItemCaption classifyMenuItem(const QString& caption, bool windowsSeparator, int imageCount)
{
    MenuItemCaption item;
    if (isSideBarCaption(caption)) {
        item.status = StatusSideBar;
        return item;
    }
    ParsedCaption parsed = ParseMenuCaption(caption, imageCount);
    const bool separator = windowsSeparator || parsed.display.isEmpty() || parsed.display.startsWith(QLatin1Char('-'));
    if (separator) {
        parsed.icon = 0;
        if (!parsed.display.isEmpty()) {
            // A titled separator: any shortcut found becomes part of its title.
            parsed.display = parsed.display.mid(parsed.display.startsWith(QLatin1Char('-')) ? 1 : 0)
                + QStringLiteral("  ") + parsed.shortcut;
            parsed.shortcut.clear();
        }
    }
    item.caption = (parsed.display + QLatin1Char(' ') + parsed.shortcut).trimmed();
    // 1-based position of the joining blank: "Open" with "Ctrl+O" gives "Open Ctrl+O" and 5.
    item.hotKeyPos = parsed.shortcut.isEmpty() ? 0 : int(parsed.display.size()) + 1;
    item.icon = parsed.icon;
    // The factor shifts a mark to its status bit: MarkY 1 becomes 4, MarkN 2 becomes 8.
    item.status = parsed.mark * 4 + (separator ? StatusSeparator : 0);
    // A separator without a title measures nothing.
    item.displayText = item.isSeparator() && item.caption.isEmpty() ? QString() : parsed.display;
    item.shortcutText = parsed.shortcut;
    return item;
}

DrawnCaption splitForDrawing(const QString& caption, int hotKeyPos)
{
    DrawnCaption out;
    if (hotKeyPos <= 0) {
        out.itemText = caption;
        return out;
    }
    // For "Open Ctrl+O" and 5 the shortcut part is " Ctrl+O", found at index 4, and the item text
    // is "Open " with its blank.
    out.shortcutPart = caption.mid(hotKeyPos - 1);
    const qsizetype first = out.shortcutPart.isEmpty() ? -1 : caption.indexOf(out.shortcutPart);
    out.itemText = first < 0 ? caption : caption.left(first + 1);
    return out;
}

} // namespace menuengine
