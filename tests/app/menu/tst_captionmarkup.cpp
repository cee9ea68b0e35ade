/*
 * Checks how a menu caption with mark-up becomes what the menu draws, stage by stage: reading a
 * number, parsing the caption, classifying the item, and splitting its text for drawing. The first
 * three are table-driven: Qt Test calls the function ending in _data first, then runs the slot of
 * the same name once for each row. Rows are independent, so a new case needs only a new row. The
 * later stages build on the earlier ones, so a failure in the number rows can show up again
 * further down.
 */
#include "app/menu/CaptionMarkup.h"
#include "app/menu/MenuNumbers.h"

#include <QtTest>

using namespace menuengine;

class tst_CaptionMarkup : public QObject {
    Q_OBJECT
private slots:
    // Numbers in the mark-up: a numeric prefix, blanks skipped, halves to even.
    void numbers_data()
    {
        // Column names and types must match the QFETCH and QTEST uses in numbers(), and the
        // columns must be declared before the first row.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("whole");
        // Reading stops at the first character that cannot belong to the number, here the bar, so
        // the rest of the mark-up may follow directly.
        QTest::newRow("digits before a bar") << "17|Y}" << qint64(17);
        // The blanks are dropped and the digits joined: 1 and 2 give 12.
        QTest::newRow("blanks inside") << " 1 2}" << qint64(12);
        QTest::newRow("half to even, down") << "2.5}" << qint64(2);
        QTest::newRow("half to even, up") << "3.5" << qint64(4);
        QTest::newRow("negative") << "-3}" << qint64(-3);
        QTest::newRow("exponent") << "1e2|" << qint64(100);
        QTest::newRow("hexadecimal") << "&HFF|" << qint64(255);
        // Four hexadecimal digits are taken as a signed 16-bit value, so FFFF is -1, while FF
        // above stays 255.
        QTest::newRow("hexadecimal, 16 bits") << "&HFFFF" << qint64(-1);
        // Octal: 1 * 8 + 7 = 15.
        QTest::newRow("octal") << "&O17" << qint64(15);
        // Text without a numeric prefix reads as 0 and is no error, which is how a non-numeric
        // icon ends up as no icon.
        QTest::newRow("no number") << "x}" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("large colour") << "16777215|B" << qint64(16777215);
    }
    void numbers()
    {
        QFETCH(QString, text);
        QTEST(readWholeNumber(text), "whole");
    }

    // The captions of the main window's menus and what they give (65 pictures).
    void parse_data()
    {
        // The images column is the size of the picture list, and icons count from 1, with 0 for
        // none. The mark column is 0 for none, 1 for Y and 2 for N.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("images");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("mark");
        // The mark-up is cut from the display text, but the ampersand of the access key stays.
        QTest::newRow("icon") << "{IMG:17}Company &Info" << 65 << "Company &Info" << "" << 17 << 0;
        QTest::newRow("tab shortcut") << "&Open\tCtrl+F1" << 65 << "&Open" << "Ctrl+F1" << 0 << 0;
        QTest::newRow("icon and shortcut") << "{IMG:1}&Account\tCtrl+A" << 65 << "&Account" << "Ctrl+A" << 1 << 0;
        QTest::newRow("function key after tab") << "New Case\tF5" << 65 << "New Case" << "F5" << 0 << 0;
        QTest::newRow("plain") << "Article" << 65 << "Article" << "" << 0 << 0;
        // The parser leaves the leading dash in place; it is only taken off when the item is
        // classified.
        QTest::newRow("titled separator") << "-Reports" << 65 << "-Reports" << "" << 0 << 0;
        // Icon numbers outside the image list give no icon and no mark.
        QTest::newRow("icon 0") << "{IMG:0|Y}Item" << 65 << "Item" << "" << 0 << 0;
        QTest::newRow("negative icon") << "{IMG:-2}Item" << 65 << "Item" << "" << 0 << 0;
        QTest::newRow("non-numeric icon") << "{IMG:abc|N}Item" << 65 << "Item" << "" << 0 << 0;
        // With 65 pictures the highest valid icon is 65, so 66 is dropped. With no pictures, as in
        // the next row, even 3 is out of range.
        QTest::newRow("icon above the count") << "{IMG:66}Item" << 65 << "Item" << "" << 0 << 0;
        QTest::newRow("no image list") << "{IMG:3}Item" << 0 << "Item" << "" << 0 << 0;
        // Without the closing brace nothing is taken as mark-up and the caption stays as written.
        QTest::newRow("no closing brace") << "{IMG:3 Item" << 65 << "{IMG:3 Item" << "" << 0 << 0;
        // The mark-up in any case.
        QTest::newRow("lower case, mark y") << "{img:5|y}Item" << 65 << "Item" << "" << 5 << 1;
        QTest::newRow("lower case, mark n") << "{img:5|n}Item" << 65 << "Item" << "" << 5 << 2;
        // 4.5 goes to the even neighbour 4, by the same rounding as in the number rows.
        QTest::newRow("icon number rounded") << "{IMG:4.5}Item" << 65 << "Item" << "" << 4 << 0;
        // Shortcut rules in their order.
        QTest::newRow("tab before a modifier word") << "Save CTRL+S\tF2" << 65 << "Save CTRL+S" << "F2" << 0 << 0;
        // With no tab, the shortcut starts at the modifier word, and the blank before it is
        // dropped from the display text.
        QTest::newRow("modifier word inside") << "Print CTRL+P" << 65 << "Print" << "CTRL+P" << 0 << 0;
        // The modifier has to be found before the function key; splitting at F12 would leave
        // "SHIFT+" in the display text.
        QTest::newRow("modifier before function key") << "Save As SHIFT+F12" << 65 << "Save As" << "SHIFT+F12"
                                                       << 0 << 0;
        QTest::newRow("modifier at the start") << "Ctrl+X" << 65 << "" << "Ctrl+X" << 0 << 0;
        QTest::newRow("F11 is not F1") << "Calculator F11" << 65 << "Calculator" << "F11" << 0 << 0;
        QTest::newRow("function key without blank") << "CaseF5" << 65 << "Case" << "F5" << 0 << 0;
        QTest::newRow("editing key") << "Remove Del" << 65 << "Remove" << "Del" << 0 << 0;
        // An editing key needs a blank before it, so "Weekend" below keeps its ending. The key is
        // returned as spelled, not normalised.
        QTest::newRow("end after a blank, any case") << "Go to end" << 65 << "Go to" << "end" << 0 << 0;
        QTest::newRow("weekend is no key") << "Weekend" << 65 << "Weekend" << "" << 0 << 0;
        QTest::newRow("blanks kept without shortcut") << " Item " << 65 << " Item " << "" << 0 << 0;
    }
    void parse()
    {
        QFETCH(QString, caption);
        QFETCH(int, images);
        const ParsedCaption p = ParseMenuCaption(caption, images);
        QTEST(p.display, "display");
        QTEST(p.shortcut, "shortcut");
        QTEST(p.icon, "icon");
        QTEST(p.mark, "mark");
    }

    // What the item record is made of.
    void classify_data()
    {
        // qtSeparator is the second input, given beside the caption. The expected status is 2 for
        // both kinds of separator, 4 for mark Y, 8 for mark N, 16 for a side bar and 0 for a plain
        // item.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("qtSeparator");
        QTest::addColumn<QString>("kind"); // item, separator, titled, sidebar
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<int>("hotKeyPos");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("status");
        // The tab becomes a single blank, and hotKeyPos is that blank's position counted from 1:
        // "&Open" has five characters, so it is 6. A position of 0 means no shortcut.
        QTest::newRow("item with shortcut") << "&Open\tCtrl+F1" << false << "item" << "&Open Ctrl+F1" << 6 << 0 << 0;
        QTest::newRow("icon item") << "{IMG:17}Company &Info" << false << "item" << "Company &Info" << 0 << 17 << 0;
        QTest::newRow("mark N") << "{IMG:3|N}Item" << false << "item" << "Item" << 0 << 3 << 8;
        QTest::newRow("mark Y") << "{IMG:3|Y}Item" << false << "item" << "Item" << 0 << 3 << 4;
        QTest::newRow("separator without text") << "" << true << "separator" << "" << 0 << 0 << 2;
        QTest::newRow("separator held as text") << "-" << false << "separator" << "" << 0 << 0 << 2;
        // The title decides even when the separator flag is set, so the item does not become a
        // plain line.
        QTest::newRow("titled") << "-Case" << true << "titled" << "Case" << 0 << 0 << 2;
        // The shortcut stays part of the title, set off by two blanks, and hotKeyPos is 0, so it
        // is not split off when drawn.
        QTest::newRow("titled keeps its shortcut in the title")
            << "-Print\tCtrl+P" << false << "titled" << "Print  Ctrl+P" << 0 << 0 << 2;
        QTest::newRow("icon on a separator") << "{IMG:5}-" << false << "separator" << "" << 0 << 0 << 2;
        // Blanks alone make an ordinary item with an empty caption, not a separator.
        QTest::newRow("blanks only") << "   " << false << "item" << "" << 0 << 0 << 0;
        QTest::newRow("side bar")
            << "{SIDEBAR:TEXT|CAPTION:Company|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}" << false
            << "sidebar" << "" << 0 << 0 << 16;
        QTest::newRow("side bar in lower case") << "{sidebar:TEXT|CAPTION:x}" << false << "sidebar" << "" << 0 << 0
                                                << 16;
    }
    void classify()
    {
        QFETCH(QString, caption);
        QFETCH(bool, qtSeparator);
        QFETCH(QString, kind);
        const MenuItemCaption c = classifyMenuItem(caption, qtSeparator, 65);
        // Titled separators are asked for before plain ones, as both carry status 2 and the
        // narrower kind must win.
        const QString actual = c.isSideBar() ? QStringLiteral("sidebar")
            : c.isTitledSeparator()          ? QStringLiteral("titled")
            : c.isSeparator()                ? QStringLiteral("separator")
                                             : QStringLiteral("item");
        QCOMPARE(actual, kind);
        QTEST(c.caption, "drawn");
        QTEST(c.hotKeyPos, "hotKeyPos");
        QTEST(c.icon, "icon");
        QTEST(c.status, "status");
    }

    // Drawing splits the caption at the shortcut part, the blank going with
    // both halves.
    void splitForDrawing()
    {
        const MenuItemCaption c = classifyMenuItem(QStringLiteral("&Open\tCtrl+F1"), false, 65);
        // The namespace is spelled out because inside this class the bare name means the test slot
        // itself.
        const DrawnCaption d = menuengine::splitForDrawing(c.caption, c.hotKeyPos);
        QCOMPARE(d.itemText, QStringLiteral("&Open "));
        QCOMPARE(d.shortcutPart, QStringLiteral(" Ctrl+F1"));
        // Position 0 leaves the whole caption as item text and the shortcut part empty.
        const DrawnCaption plain = menuengine::splitForDrawing(QStringLiteral("Article"), 0);
        QCOMPARE(plain.itemText, QStringLiteral("Article"));
        QVERIFY(plain.shortcutPart.isEmpty());
    }
};

// Supplies main(). The moc include after it is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(tst_CaptionMarkup)
#include "tst_captionmarkup.moc"
