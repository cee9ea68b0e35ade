// The menu and toolbar pictures: an icon that says what the item does, from
// the desktop's icon theme first, then the program's own set, and a drawn
// shape where both are missing.

#include "app/Images.h"
#include "app/MenuTree.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A picture file of one colour.
bool writePicture(const QString& path, int size, Qt::GlobalColor colour)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path);
}

QRgb centre(const QPixmap& pm)
{
    return pm.toImage().pixel(pm.width() / 2, pm.height() / 2);
}

} // namespace

class tst_Images : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // No desktop theme unless a test makes one.
        QIcon::setThemeSearchPaths({m_noThemes.path()});
        QIcon::setThemeName(QStringLiteral("none"));
    }

    // Every picture a menu caption or a toolbar button shows is a named icon.
    void everyItemPictureIsNamed()
    {
        QSet<int> used;
        const QRegularExpression img(QStringLiteral("^\\{IMG:(\\d+)\\}"));
        for (const menutree::Item& i : menutree::items()) {
            const auto m = img.match(i.storedCaption());
            if (m.hasMatch())
                used << m.captured(1).toInt();
        }
        for (const menutree::ToolButton& b : menutree::toolbar())
            if (!b.isSeparator())
                used << b.picture;
        QVERIFY(used.size() > 20);
        for (int n : used)
            QVERIFY2(!ImageList::iconName(n).isEmpty(), qPrintable(QString::number(n)));
        QCOMPARE(ImageList::iconName(7), QStringLiteral("document-save"));        // Backup
        QCOMPARE(ImageList::iconName(8), QStringLiteral("accessories-calculator")); // Calculator
        QCOMPARE(ImageList::iconName(44), QStringLiteral("system-log-out"));      // Exit
        QCOMPARE(ImageList::iconName(3), QString());
    }

    void themeFirstThenOwnSetThenDrawn()
    {
        QTemporaryDir themes, own;
        const QString name = ImageList::iconName(7);
        QVERIFY(writePicture(own.filePath(QStringLiteral("16/%1.png").arg(name)), 16, Qt::blue));
        QVERIFY(writePicture(own.filePath(QStringLiteral("32/%1.png").arg(name)), 32, Qt::blue));

        // The own set where the desktop's theme has no such icon.
        const ImageList ownSet(own.path());
        QCOMPARE(ownSet.origin(7), ImageList::Origin::OwnSet);
        QCOMPARE(centre(ownSet.pixmap(7)), QColor(Qt::blue).rgba());
        QCOMPARE(ownSet.icon(7).availableSizes().size(), 2);  // sharp at 2x
        QCOMPARE(ownSet.origin(8), ImageList::Origin::Drawn);  // not in this set
        QCOMPARE(ownSet.origin(3), ImageList::Origin::Drawn);  // no item shows it

        // The desktop's theme comes first.
        QFile index(themes.filePath(QStringLiteral("desk/index.theme")));
        QVERIFY(QDir().mkpath(themes.filePath(QStringLiteral("desk"))));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=desk\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
        index.close();
        QVERIFY(writePicture(themes.filePath(QStringLiteral("desk/16x16/actions/%1.png").arg(name)), 16, Qt::red));
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(QStringLiteral("desk"));
        const ImageList themed(own.path());
        QCOMPARE(themed.origin(7), ImageList::Origin::Theme);
        QCOMPARE(centre(themed.pixmap(7)), QColor(Qt::red).rgba());

        // Neither: the drawn shape, still 16 x 16.
        QIcon::setThemeName(QStringLiteral("none"));
        const ImageList drawn(own.filePath(QStringLiteral("missing")));
        QCOMPARE(drawn.origin(7), ImageList::Origin::Drawn);
        QCOMPARE(drawn.pixmap(7).size(), QSize(16, 16));
    }

    // The build copies every named icon into the program's own set when the
    // icon package is installed.
    void ownSetShipsEveryName()
    {
        if (!QFileInfo(QStringLiteral("/usr/share/icons/Tango/16x16")).isDir())
            QSKIP("the Tango icon theme is not installed");
        const QDir bin(QStringLiteral(QUILLARY_BIN_DIR));
        for (int n : ImageList::namedPictures())
            for (int size : {16, 32})
                QVERIFY2(!QImage(bin.filePath(QStringLiteral("icons/%1/%2.png").arg(size).arg(ImageList::iconName(n)))).isNull(),
                    qPrintable(ImageList::iconName(n)));
        const ImageList shipped(bin.filePath(QStringLiteral("icons")));
        for (int n : ImageList::namedPictures())
            QCOMPARE(shipped.origin(n), ImageList::Origin::OwnSet);
    }

private:
    QTemporaryDir m_noThemes;
};

QTEST_MAIN(tst_Images)
#include "tst_images.moc"
