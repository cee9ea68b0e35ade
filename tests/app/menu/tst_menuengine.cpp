#include "app/MdiMain.h"
#include "app/MenuTree.h"
#include "app/menu/MenuEngine.h"
#include "app/menu/MenuPainter.h"
#include "common/TestSupport.h"

#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace menuengine;

namespace {

QImage grabbed(QMenu* menu)
{
    return menu->grab().toImage();
}

} // namespace

class tst_MenuEngine : public QObject {
    Q_OBJECT
private slots:
    // Every drop-down menu of the main window: Qt lays its items out with the
    // engine's sizes, each item as wide as the panel (plus the check room).
    void menusTakeTheEngineSizes()
    {
        testing::MessageRecorder boxes;
        MdiMain main;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        QVERIFY(isAttached(&main));
        for (const menutree::Item& i : menutree::items()) {
            if (i.kind != menutree::Kind::Menu)
                continue;
            QMenu* menu = main.menu(i.objectName());
            const PreparedMenu* m = prepare(menu);
            QVERIFY2(m, i.name);
            QVERIFY2(m->panel.sideBar.present, i.name);
            QVERIFY(m->panel.sideBar.isText);
            const QSize hint = menu->sizeHint();
            QCOMPARE(hint.width(), m->panel.width + kMenuCheckRoom + 2 * MenuStyle::kFrameWidth);
            for (QAction* a : menu->actions()) {
                if (!a->isVisible())
                    continue;
                const ItemRecord* r = recordOf(menu, a);
                QVERIFY2(r, qPrintable(a->objectName()));
                const QRect g = menu->actionGeometry(a);
                QCOMPARE(g.width(), m->panel.width + kMenuCheckRoom);
                QCOMPARE(g.height(), r->height);
                QCOMPARE(g.left(), MenuStyle::kFrameWidth);
            }
        }
        // The side bars carry the menus' short titles.
        QCOMPARE(preparedMenu(main.menu(QStringLiteral("mnuTrialBalance")))->panel.sideBar.text, QStringLiteral("Trial"));
        QCOMPARE(preparedMenu(main.menu(QStringLiteral("mnuCompany")))->panel.sideBar.width, 32);
        QVERIFY(boxes.shown().isEmpty());
    }

    // The parsed captions give the actions their pictures; separators and
    // titled separators their records.
    void actionsFromCaptions()
    {
        MdiMain main;
        QMenu* company = main.menu(QStringLiteral("mnuCompany"));
        prepare(company);
        QVERIFY(!main.menuAction(QStringLiteral("mnuCompanyInfo"))->icon().isNull());
        QVERIFY(main.menuAction(QStringLiteral("mnuClose"))->icon().isNull());
        QCOMPARE(recordOf(company, main.menuAction(QStringLiteral("mnuCompanyInfo")))->icon, 17);
        const ItemRecord* open = recordOf(company, main.menuAction(QStringLiteral("mnuOpen")));
        QCOMPARE(open->caption, QStringLiteral("&Open ") + QKeySequence(QStringLiteral("Ctrl+F1")).toString(QKeySequence::NativeText));
        QCOMPARE(open->hotKeyPos, 6);
        QVERIFY(recordOf(company, main.menuAction(QStringLiteral("mnuSep11")))->isSeparator());

        QMenu* transaction = main.menu(QStringLiteral("mnuTransaction"));
        prepare(transaction);
        const ItemRecord* title = recordOf(transaction, main.menuAction(QStringLiteral("mnuSep23231")));
        QVERIFY(title->isTitledSeparator());
        QCOMPARE(title->caption, QStringLiteral("Case"));
        // Hidden items take no room.
        QVERIFY(!recordOf(transaction, main.menuAction(QStringLiteral("mnuPurchase"))));
    }

    // The home-screen item's new caption is picked up at the next opening.
    void changedCaptionAtTheNextOpening()
    {
        MdiMain main;
        QMenu* company = main.menu(QStringLiteral("mnuCompany"));
        QAction* home = main.menuAction(QStringLiteral("mnuShowHomeScreen"));
        prepare(company);
        QCOMPARE(recordOf(company, home)->caption.left(17), QStringLiteral("Show &Home Screen"));
        home->setProperty(kMarkupProperty, QStringLiteral("Hide &Home Screen and more"));
        prepare(company);
        QCOMPARE(home->text(), QStringLiteral("Hide &Home Screen and more"));
        const PreparedMenu* m = preparedMenu(company);
        QCOMPARE(company->actionGeometry(home).width(), m->panel.width + kMenuCheckRoom);
    }

    void attachingTwiceDoesNothing()
    {
        MdiMain main;
        QMenu* company = main.menu(QStringLiteral("mnuCompany"));
        QStyle* style = company->style();
        StartOwnerDrawnMenus(&main, nullptr);
        QCOMPARE(company->style(), style);
        QCOMPARE(main.findChildren<MenuStyle*>().size(), 1);
        // The menu bar keeps its own look.
        QVERIFY(!qobject_cast<MenuStyle*>(main.menuBar()->style()));
    }

    // What a painted menu shows: the side bar's red strip darkening downwards,
    // the highlight of the selected item to the right edge, the raised frame
    // around its icon, etched separator lines.
    void painting()
    {
        MdiMain main;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        main.show();
        QMenu* company = main.menu(QStringLiteral("mnuCompany"));
        company->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(company));
        const PreparedMenu* m = preparedMenu(company);
        QVERIFY(m);
        const int fw = MenuStyle::kFrameWidth;
        const QPalette pal = company->palette();

        QImage img = grabbed(company);
        QCOMPARE(img.pixelColor(fw + 1, fw).rgb(), QColor(255, 0, 0).rgb());
        const QColor bottom = img.pixelColor(fw + 1, fw + m->panel.height - 1);
        QVERIFY(bottom.red() < 100 && bottom.green() == 0);
        // Between the strip and the icon column: the menu colour.
        QCOMPARE(img.pixelColor(fw + 33, fw + 30).rgb(), sysColor(pal, SysColor::Menu).rgb());

        // Company Info (picture 17) selected.
        QAction* info = main.menuAction(QStringLiteral("mnuCompanyInfo"));
        company->setActiveAction(info);
        QCoreApplication::processEvents();
        img = grabbed(company);
        const QRect g = company->actionGeometry(info);
        const QColor highlight = sysColor(pal, SysColor::Highlight);
        QCOMPARE(img.pixelColor(g.right(), g.top() + 1).rgb(), highlight.rgb());
        QCOMPARE(img.pixelColor(g.left() + 61, g.bottom()).rgb(), highlight.rgb()); // from T - 2
        QVERIFY(img.pixelColor(g.left() + 58, g.top() + 1).rgb() != highlight.rgb());
        // Raised frame around the icon: light at the left, dark at the right.
        QCOMPARE(img.pixelColor(g.left() + 37, g.top() + 5).rgb(), sysColor(pal, SysColor::BtnHighlight).rgb());
        QCOMPARE(img.pixelColor(g.left() + 56, g.top() + 5).rgb(), sysColor(pal, SysColor::BtnShadow).rgb());

        // The plain separator below Close: an etched line.
        const QRect sep = company->actionGeometry(main.menuAction(QStringLiteral("mnuSep11")));
        QCOMPARE(img.pixelColor(sep.left() + 80, sep.top() + 2).rgb(), sysColor(pal, SysColor::BtnHighlight).rgb());
        QCOMPARE(img.pixelColor(sep.left() + 80, sep.top() + 3).rgb(), sysColor(pal, SysColor::BtnShadow).rgb());
        company->hide();
    }
};

QTEST_MAIN(tst_MenuEngine)
#include "tst_menuengine.moc"
