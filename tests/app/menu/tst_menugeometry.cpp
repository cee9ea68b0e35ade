/*
 * Checks the numbers a popup menu is laid out and drawn from: item heights, the panel's columns
 * and width, the rectangles of an item's parts, separator lines, frames and the check mark. The
 * tests from prepareAMenu to changedCaption pass captions through prepareMenu with made-up text
 * metrics and a made-up side bar, so each expected width is a plain sum that no installed font can
 * change. The later tests start from edges or rectangles given by hand and need no metrics.
 */
#include "app/menu/MenuGeometry.h"

#include <QtTest>

using namespace menuengine;

namespace {

// Item texts: 6 pixels a character ("&" not counted), 13 high; titles 5 a
// character, 10 high; shortcuts 5 a character.
int visibleLength(const QString& t)
{
    return int(QString(t).remove(QLatin1Char('&')).size());
}
MenuTextMetrics fakeMetrics(int itemHeight = 13)
{
    MenuTextMetrics m;
    m.itemText = [itemHeight](const QString& t) { return QSize(6 * visibleLength(t), itemHeight); };
    m.titleText = [](const QString& t) { return QSize(5 * visibleLength(t), 10); };
    m.shortcutText = [](const QString& t) { return QSize(5 * visibleLength(t), 13); };
    return m;
}

// A side bar of the given width that fits any menu taller than 20 pixels.
std::function<SideBar(const QString&, int)> fakeSideBar(int width = 32)
{
    return [width](const QString&, int height) {
        SideBar bar;
        // The limit lets a test choose by item count: one item is 19 high and gets no bar, two are
        // 38 and get one.
        bar.present = height > 20;
        bar.width = width;
        return bar;
    };
}

const QString kSideBar = QStringLiteral("{SIDEBAR:TEXT|CAPTION:Company|Font:Arial|BOLD|FSize:10}");

} // namespace

class tst_MenuGeometry : public QObject {
    Q_OBJECT
private slots:
    void itemHeights()
    {
        QCOMPARE(itemHeightForText(8), 16);  // at least 10, plus 6
        QCOMPARE(itemHeightForText(13), 19);
        QCOMPARE(titledSeparatorHeight(10), 16); // no minimum
        QCOMPARE(titledSeparatorHeight(4), 10);
        QCOMPARE(kPlainSeparatorHeight, 5);
    }

    // A menu of the main window's kinds of items: side bar, titled separator,
    // items with and without icon and shortcut, a plain separator.
    void prepareAMenu()
    {
        const QList<MenuItemInput> items = {
            {kSideBar, false},
            {QStringLiteral("-Case"), true},
            {QStringLiteral("&Open\tCtrl+F1"), false},
            {QStringLiteral("{IMG:17}Company &Info"), false},
            {QString(), true},
            {QStringLiteral("New Case\tF5"), false},
        };
        const PreparedMenu m = prepareMenu(items, 65, fakeMetrics(), fakeSideBar());
        QCOMPARE(m.items.size(), 6);
        QVERIFY(m.items.at(0).isSideBar());
        QCOMPARE(m.items.at(0).height, 0);
        QCOMPARE(m.items.at(1).height, 16);
        // The leading dash is dropped and two blanks are counted with the title, hence 6
        // characters and not 5.
        QCOMPARE(m.items.at(1).textWidth, 5 * 6); // "Case  "
        QCOMPARE(m.items.at(2).height, 19);
        // "Open" has 4 characters of 6 pixels; the ampersand and everything from the tab on are
        // left out. "Ctrl+F1" gives 7 times 5 for the shortcut.
        QCOMPARE(m.items.at(2).textWidth, 24);
        QCOMPARE(m.items.at(2).shortcutWidth, 35);
        QCOMPARE(m.items.at(3).icon, 17);
        QCOMPARE(m.items.at(3).textWidth, 72); // the widest display text
        QCOMPARE(m.items.at(4).height, 5);
        QCOMPARE(m.items.at(5).shortcutWidth, 10);

        const Panel& p = m.panel;
        QCOMPARE(p.height, 16 + 19 + 19 + 5 + 19);
        QCOMPARE(p.iconColumn, 23);
        QCOMPARE(p.hotKeyEdge, 72 + 12);
        QVERIFY(p.hasTab);
        QVERIFY(p.sideBar.present);
        // Shortcut column, widest shortcut, icon column, side bar.
        QCOMPARE(p.width, 84 + 35 + 23 + 32);
    }

    void iconColumnAndSideBar_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("iconColumn");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBar");
        // Without shortcuts the width is the widest text plus 12 plus the icon column: "Bill
        // Register" has 13 characters, so 78 + 12 + 5 = 95.
        QTest::newRow("no icon") << QStringList{"Article", "Paper", "Bill Register"} << 5 << (78 + 12 + 5) << false;
        QTest::newRow("only a separator has an icon")
            << QStringList{"Article", "{IMG:5}-", "Paper"} << 5 << (42 + 12 + 5) << false;
        // An icon on an item widens the column from 5 to 23 for the whole menu; the row above
        // shows that one on a separator does not.
        QTest::newRow("an icon") << QStringList{"Article", "{IMG:5}Paper"} << 23 << (42 + 12 + 23) << false;
        QTest::newRow("side bar") << QStringList{kSideBar, "Article", "Paper"} << 5 << (42 + 12 + 5 + 32) << true;
        QTest::newRow("side bar that does not fit") << QStringList{kSideBar, "Article"} << 5 << (42 + 12 + 5) << false;
    }
    void iconColumnAndSideBar()
    {
        QFETCH(QStringList, captions);
        QList<MenuItemInput> items;
        for (const QString& c : captions)
            items << MenuItemInput{c, false};
        const PreparedMenu m = prepareMenu(items, 65, fakeMetrics(), fakeSideBar());
        QTEST(m.panel.iconColumn, "iconColumn");
        QTEST(m.panel.width, "width");
        QTEST(m.panel.sideBar.present, "sideBar");
    }

    // A menu without items has no panel.
    void emptyMenu()
    {
        const PreparedMenu m = prepareMenu({}, 65, fakeMetrics(), fakeSideBar());
        QVERIFY(m.items.isEmpty());
        QCOMPARE(m.panel.width, 0);
        QCOMPARE(m.panel.height, 0);
    }

    // A changed caption gives a new size.
    void changedCaption()
    {
        const auto width = [](const QString& caption) {
            return prepareMenu({{caption, false}}, 65, fakeMetrics(), fakeSideBar()).panel.width;
        };
        // The tab splits the caption: "Show Home Screen" is 16 characters of 6 pixels, "Ctrl+Q" 6
        // of 5, giving 96 + 12 + 30 + 5 = 143.
        QCOMPARE(width(QStringLiteral("Show &Home Screen\tCtrl+Q")), 16 * 6 + 12 + 30 + 5);
        QCOMPARE(width(QStringLiteral("Hide &Home Screen\tCtrl+Q")), 16 * 6 + 12 + 30 + 5);
        QCOMPARE(width(QStringLiteral("Hide Screen\tCtrl+Q")), 11 * 6 + 12 + 30 + 5);
    }

    void edges_data()
    {
        QTest::addColumn<bool>("sideBar");
        QTest::addColumn<int>("iconColumn");
        QTest::addColumn<int>("S");
        QTest::addColumn<int>("T");
        // With a bar, S is its width plus 3, here 32 + 3 = 35; T is S plus the icon column plus 5,
        // here 35 + 23 + 5 = 63.
        QTest::newRow("side bar and icons") << true << 23 << 35 << 63;
        QTest::newRow("side bar, no icons") << true << 5 << 35 << 45;
        // Without a bar S is 0, although the test sets a width of 32 in every row: present
        // decides, not width.
        QTest::newRow("icons only") << false << 23 << 0 << 28;
        QTest::newRow("neither") << false << 5 << 0 << 10;
    }
    void edges()
    {
        QFETCH(bool, sideBar);
        Panel p;
        QFETCH(int, iconColumn);
        p.iconColumn = iconColumn;
        p.sideBar.present = sideBar;
        p.sideBar.width = 32;
        const PanelEdges e = panelEdges(p);
        QTEST(e.sideBarEdge, "S");
        QTEST(e.textLeft, "T");
    }

    // Where the parts of an item 19 high at y 40 go, in a menu with side bar
    // and icons (S 35, T 63) whose shortcut column is 84 from the text.
    void itemLayout()
    {
        const PanelEdges e{35, 28, 63};
        const WinRect rc{0, 40, 220, 59};
        const ItemGeometry g = itemGeometry(e, 84, rc, true);
        // With an icon the highlight begins at 61, 2 left of the text and right of the icon frame,
        // which ends at 58.
        QCOMPARE(g.background, (WinRect{61, 40, 220, 59}));
        QCOMPARE(g.checkCell, (WinRect{35, 40, 58, 58}));
        QCOMPARE(g.checkFrame, (WinRect{33, 40, 60, 57}));
        QCOMPARE(g.iconFrame, (WinRect{35, 40, 58, 58}));
        QCOMPARE(g.icon, (WinRect{39, 42, 55, 58}));
        // A text 13 high in an item 19 high leaves 3 above it, so y is 40 + 3.
        QCOMPARE(g.text, QPoint(63, 43));
        QCOMPARE(g.shortcut, QPoint(147, 43));
        QCOMPARE(g.embossed, QPoint(62, 42));
        // Without an icon the highlight starts at the icon column.
        QCOMPARE(itemGeometry(e, 84, rc, false).background, (WinRect{35, 40, 220, 59}));
    }

    void centring()
    {
        // The space from 35 to 235 is 200 wide; a text of 100 leaves 100, half of it on each side.
        QCOMPARE(centredText(0, 235, 35, 100), std::make_pair(85, 185));
        QCOMPARE(centredText(0, 100, 0, 41), std::make_pair(29, 70)); // the half cut towards zero
    }

    void checkMark()
    {
        const QList<QPoint> points = checkMarkPoints(0, 0);
        QCOMPARE(points.size(), 13);
        QCOMPARE(points.first(), QPoint(7, 10));
        QCOMPARE(points.at(5), QPoint(10, 12));
        QCOMPARE(points.last(), QPoint(13, 6));
        QCOMPARE(checkMarkPoints(35, 40).first(), QPoint(42, 50));
    }

    void frames_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("sunken");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // Both lines in the menu's own colour paint over a frame drawn before.
        QTest::newRow("style 0 erases") << 0 << false << int(SysColor::Menu) << int(SysColor::Menu);
        QTest::newRow("raised") << -1 << false << int(SysColor::BtnHighlight) << int(SysColor::BtnShadow);
        QTest::newRow("sunken") << -1 << true << int(SysColor::BtnShadow) << int(SysColor::BtnHighlight);
        QTest::newRow("style 1 as -1") << 1 << false << int(SysColor::BtnHighlight) << int(SysColor::BtnShadow);
    }
    void frames()
    {
        QFETCH(int, style);
        QFETCH(bool, sunken);
        const auto lines = frameLines(WinRect{10, 20, 50, 40}, style, sunken);
        QTEST(int(lines[0].color), "first");
        QTEST(int(lines[1].color), "second");
        // The first line runs up the left side and along the top, the second down the right side
        // and back along the bottom. Both are 2 in from the rectangle's sides but keep its top and
        // bottom.
        QCOMPARE(lines[0].points, (std::array<QPoint, 3>{QPoint(12, 40), QPoint(12, 20), QPoint(48, 20)}));
        QCOMPARE(lines[1].points, (std::array<QPoint, 3>{QPoint(48, 20), QPoint(48, 40), QPoint(12, 40)}));
    }

    void separators()
    {
        const PanelEdges e{35, 28, 63};
        // A titled separator 16 high at y 0, title from 100 to 140.
        const QList<WinRect> titled = separatorLines(e, WinRect{0, 0, 220, 16}, true, 100, 140);
        // The line sits halfway down, at 16 / 2 = 8, and stops 4 short of the edges and of the
        // title: 35 + 4 to 100 - 4, then 140 + 4 to 220 - 4.
        QCOMPARE(titled, (QList<WinRect>{{39, 8, 96, 9}, {144, 8, 216, 9}}));
        // A plain one reaches the menu's right edge when there is a side bar.
        const QList<WinRect> plain = separatorLines(e, WinRect{0, 16, 220, 21}, false);
        // 5 / 2 is cut to 2, so y is 16 + 2 = 18. The right end, 251, lies 31 beyond the item's
        // own 220.
        QCOMPARE(plain, (QList<WinRect>{{35, 18, 251, 19}}));
    }
};

QTEST_MAIN(tst_MenuGeometry)
#include "tst_menugeometry.moc"
