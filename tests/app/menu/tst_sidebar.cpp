/*
 * Checks how a side bar's markup text becomes something to draw: parseSideBarMarkup turns the text
 * into settings, fitSideBarFont and scaleSideBarPicture fit a caption or a picture into the strip,
 * and buildSideBar gives the finished bar for a menu of a given height. The context handed to
 * buildSideBar carries the menu colour, the screen's scale, a text measure and a picture source;
 * here all four are fixed, so the results depend neither on installed fonts nor on picture files.
 * Gradient rows are checked on their own.
 */
#include "app/menu/MenuNumbers.h"
#include "app/menu/SideBar.h"

#include <QtTest>

using namespace menuengine;

namespace {

// The colours are numbers with red in the lowest byte: 255 is pure red and 16777215, all 24 bits
// set, is white.
const QString kCompany =
    QStringLiteral("{SIDEBAR:TEXT|CAPTION:Company|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}");

// A caption is half a character height wide per letter and one character
// height high.
QSize fakeMeasure(const QFont& font, const QString& text)
{
    // pixelSize() is -1 for a font sized in points, so these sizes hold only for fonts set in
    // pixels. The halving drops the fraction: 7 letters at 13 pixels are 91 / 2 = 45.
    const int h = font.pixelSize();
    return QSize(int(text.size()) * h / 2, h);
}

SideBarContext fakeContext(QImage picture = {})
{
    SideBarContext c;
    c.menuColor = QColor(212, 208, 200);
    c.twipsPerPixel = 15;
    c.measureText = fakeMeasure;
    // The same picture answers any markup; the default null image stands for a picture that was
    // not found.
    c.findPicture = [picture](const SideBarMarkup&) { return picture; };
    return c;
}

} // namespace

class tst_SideBar : public QObject {
    Q_OBJECT
private slots:
    void companyMarkup()
    {
        const SideBarMarkup s = parseSideBarMarkup(kCompany);
        QCOMPARE(s.source, SideBarMarkup::Source::Text);
        QCOMPARE(s.caption, QStringLiteral("Company"));
        QCOMPARE(s.family, QStringLiteral("ARIAL"));
        QCOMPARE(s.faceName, QStringLiteral("ARIAL Bold"));
        QVERIFY(s.bold);
        QVERIFY(!s.italic && !s.underline);
        QCOMPARE(s.pointSize, 10);
        QCOMPARE(s.foreColor, qint64(16777215));
        QCOMPARE(s.backColor, qint64(255));
        QVERIFY(s.gradient);
        QCOMPARE(s.width, 32);
        QCOMPARE(colorFromRef(s.backColor), QColor(255, 0, 0));
        QCOMPARE(colorFromRef(s.foreColor), QColor(255, 255, 255));
    }

    void markup_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // The source word is compared with its case, so "text" is taken for the name of a control.
        QTest::newRow("source in small letters is a control") << "{SIDEBAR:text|CAPTION:A}" << "control" << "text";
        QTest::newRow("number source") << "{SIDEBAR: 12 |WIDTH:40}" << "number" << "12";
        QTest::newRow("control array element") << "{SIDEBAR:picSide(2)}" << "control" << "picSide[2]";
        // Too small and too large are treated differently: below 4 the size falls back to the
        // default 12, above 24 it is held at 24.
        QTest::newRow("size below 4") << "{SIDEBAR:TEXT|FSIZE:2}" << "size" << "12";
        QTest::newRow("size above 24") << "{SIDEBAR:TEXT|FSize:30}" << "size" << "24";
        QTest::newRow("size 4") << "{SIDEBAR:TEXT|FSIZE:4}" << "size" << "4";
        QTest::newRow("no size") << "{SIDEBAR:TEXT}" << "size" << "12";
        QTest::newRow("width") << "{SIDEBAR:TEXT|WIDTH:40}" << "width" << "40";
        QTest::newRow("no width") << "{SIDEBAR:TEXT}" << "width" << "32";
        QTest::newRow("back none") << "{SIDEBAR:TEXT|BCOLOR:NONE}" << "back" << "-1";
        // BACK means the picture's own background, so it is kept as -2 only where there is a
        // picture; a text bar gets -1, as for NONE or no key.
        QTest::newRow("back of a text side bar") << "{SIDEBAR:TEXT|Bcolor:Back}" << "back" << "-1";
        QTest::newRow("back of a picture side bar") << "{SIDEBAR:picSide|BCOLOR:BACK}" << "back" << "-2";
        QTest::newRow("no back") << "{SIDEBAR:TEXT}" << "back" << "-1";
        QTest::newRow("hexadecimal back") << "{SIDEBAR:TEXT|BCOLOR:&HFF}" << "back" << "255";
        QTest::newRow("negative fore") << "{SIDEBAR:TEXT|FCOLOR:-5}" << "fore" << "0";
        QTest::newRow("no caption") << "{SIDEBAR:TEXT|FONT:Arial}" << "caption" << "";
        QTest::newRow("first caption counts") << "{SIDEBAR:TEXT|CAPTION:One|CAPTION:Two}" << "caption" << "One";
        // The style order in the face name is fixed, Bold before Italic, although the markup has
        // them the other way round. Underline stays out of the name, so the test adds "+u" for it.
        QTest::newRow("keys in small letters")
            << "{SIDEBAR:TEXT|caption:Mixed Case|font:Times|italic|bold|underline}" << "face" << "TIMES Bold Italic+u";
    }
    void markup()
    {
        QFETCH(QString, markup);
        QFETCH(QString, field);
        const SideBarMarkup s = parseSideBarMarkup(markup);
        QString value;
        // Each row checks one field; a new field name needs its own branch here, or the value
        // stays empty.
        if (field == QLatin1String("control"))
            value = s.source == SideBarMarkup::Source::Control
                ? s.controlName + (s.controlIndex >= 0 ? QStringLiteral("[%1]").arg(s.controlIndex) : QString())
                : QStringLiteral("not a control");
        else if (field == QLatin1String("number"))
            value = s.source == SideBarMarkup::Source::Number ? QString::number(s.number) : QStringLiteral("not a number");
        else if (field == QLatin1String("size"))
            value = QString::number(s.pointSize);
        else if (field == QLatin1String("width"))
            value = QString::number(s.width);
        else if (field == QLatin1String("back"))
            value = QString::number(s.backColor);
        else if (field == QLatin1String("fore"))
            value = QString::number(s.foreColor);
        else if (field == QLatin1String("caption"))
            value = s.caption;
        else if (field == QLatin1String("face"))
            value = s.faceName + (s.underline ? QStringLiteral("+u") : QString());
        QTEST(value, "value");
        if (markup.contains(QLatin1String("Mixed Case")))
            QCOMPARE(s.caption, QStringLiteral("Mixed Case"));
    }

    // 10 points are 13 pixels at 96 dots per inch (15 twips a pixel).
    void pixelHeights()
    {
        // A point is 20 twips, so 10 points are 200 / 15 = 13.3, which gives 13.
        QCOMPARE(sideBarPixelHeight(10, 15), 13);
        QCOMPARE(sideBarPixelHeight(12, 15), 16);
        QCOMPARE(sideBarPixelHeight(9, 15), 12);
        QCOMPARE(sideBarPixelHeight(10, 10), 20); // 144 dots per inch
    }

    // The fitting loop takes the size down a point at a time.
    void fontFitting_data()
    {
        QTest::addColumn<int>("panelHeight");
        QTest::addColumn<int>("stripWidth");
        QTest::addColumn<int>("size"); // 0: no fit
        QTest::addColumn<int>("pixels");
        QTest::newRow("tall menu: the asked size") << 200 << 32 << 10 << 13;
        // At 7 points the text is 9 pixels high and 7 * 9 / 2 = 31 long, too long for 30; at 6 it
        // is 8 high and 28 long.
        QTest::newRow("short menu: smaller") << 30 << 32 << 6 << 8;
        QTest::newRow("narrow strip: smaller") << 200 << 9 << 7 << 9;
        QTest::newRow("too short even at 4 points") << 10 << 32 << 0 << 0;
    }
    void fontFitting()
    {
        QFETCH(int, panelHeight);
        QFETCH(int, stripWidth);
        QFETCH(int, size);
        QList<int> tried;
        const auto fit = fitSideBarFont(10, panelHeight, stripWidth, 15, [&](int pixels) {
            tried << pixels;
            return QSize(7 * pixels / 2, pixels); // "Company"
        });
        QCOMPARE(fit.has_value(), size != 0);
        if (fit) {
            QCOMPARE(fit->pointSize, size);
            QTEST(fit->pixelHeight, "pixels");
            // The loop ends with the size it returns, so the last measured height must be the one
            // reported.
            QCOMPARE(tried.last(), fit->pixelHeight);
        } else {
            QCOMPARE(tried.size(), 7); // 10 points down to 4
        }
    }

    // A text side bar adds its strip; one that does not fit adds nothing.
    void buildText()
    {
        const SideBar bar = buildSideBar(kCompany, 200, fakeContext());
        QVERIFY(bar.present);
        QVERIFY(bar.isText);
        QCOMPARE(bar.width, 32);
        QCOMPARE(bar.pointSize, 10);
        QCOMPARE(bar.font.pixelSize(), 13);
        QVERIFY(bar.font.bold());
        // The origin checked below follows from this size: (32 - 13) / 2 = 9 across the strip;
        // along it (200 - 45) / 2 = 77, and since the text runs upwards its start is 45 further
        // down, at 122.
        QCOMPARE(bar.textSize, QSize(45, 13));
        QCOMPARE(bar.back, QColor(255, 0, 0));
        QCOMPARE(bar.fore, QColor(255, 255, 255));
        QVERIFY(bar.gradient);
        // Centred across and along the strip, running upwards.
        QCOMPARE(sideBarTextOrigin(bar, 200), QPoint(9, 45 + 77));

        QVERIFY(!buildSideBar(kCompany, 10, fakeContext()).present);
        // The menu colour where none is given.
        QCOMPARE(buildSideBar(QStringLiteral("{SIDEBAR:TEXT|CAPTION:A|BCOLOR:NONE}"), 200, fakeContext()).back,
            QColor(212, 208, 200));
        // Without a caption the strip is still there, empty.
        const SideBar empty = buildSideBar(QStringLiteral("{SIDEBAR:TEXT|BCOLOR:255}"), 200, fakeContext());
        QVERIFY(empty.present);
        QVERIFY(empty.text.isEmpty());
    }

    void pictureScaling_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("square, too wide") << QSize(64, 64) << QSize(32, 32) << QPoint(0, 84);
        // The height is the tighter limit: 300 becomes 200 and 20 becomes 20 * 200 / 300 = 13. The
        // rest of the width, 19, is halved to 9.
        QTest::newRow("tall, too tall") << QSize(20, 300) << QSize(13, 200) << QPoint(9, 0);
        QTest::newRow("fits: kept, centred") << QSize(20, 20) << QSize(20, 20) << QPoint(6, 90);
    }
    void pictureScaling()
    {
        QFETCH(QSize, natural);
        const PictureFit f = scaleSideBarPicture(natural, 32, 200);
        QTEST(QSize(f.width, f.height), "drawn");
        QTEST(QPoint(f.x, f.y), "offset");
    }

    void buildPicture()
    {
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(QColor(0, 128, 0));
        // One corner pixel differs from the fill, which shows that the background is read from the
        // pixel at 0, 0.
        picture.setPixelColor(0, 0, QColor(10, 20, 30));
        const SideBar bar = buildSideBar(QStringLiteral("{SIDEBAR:picSide|BCOLOR:BACK}"), 200, fakeContext(picture));
        QVERIFY(bar.present);
        QVERIFY(!bar.isText);
        QCOMPARE(bar.back, QColor(10, 20, 30)); // the picture's own background continues
        QCOMPARE(bar.placement.y, 84);
        // No such picture, or a strip without room: no side bar.
        QVERIFY(!buildSideBar(QStringLiteral("{SIDEBAR:picSide}"), 200, fakeContext()).present);
        QVERIFY(!buildSideBar(QStringLiteral("{SIDEBAR:picSide|WIDTH:0}"), 200, fakeContext(picture)).present);
        // A gradient changes nothing on a picture.
        QVERIFY(!buildSideBar(QStringLiteral("{SIDEBAR:picSide|GRADIENT}"), 200, fakeContext(picture)).gradient);
    }

    // Each row a little darker than the one above.
    void gradient()
    {
        QList<int> reds;
        for (const QColor& c : gradientRows(QColor(255, 0, 0), 4))
            reds << c.red();
        // The darkening is not stretched to the strip's height: 4 rows lose 5 in all and 200 rows
        // lose 201.
        QCOMPARE(reds, (QList<int>{255, 254, 252, 250}));
        const QList<QColor> tall = gradientRows(QColor(255, 255, 255), 200);
        QCOMPARE(tall.size(), 200);
        QCOMPARE(tall.last(), QColor(54, 54, 54)); // about 200 darker, never below 0
        QCOMPARE(gradientRows(QColor(255, 0, 0), 400).last(), QColor(0, 0, 0));
    }
};

QTEST_MAIN(tst_SideBar)
#include "tst_sidebar.moc"
