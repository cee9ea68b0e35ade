// Every window a menu item opens, opened through the main window's menu with
// a small company open: it comes up in front, at the size of its form (no
// larger than the work area), with every control in sight; closed, it hands
// the front back to the window that was in front before it.

#include "MainWindowFixture.h"
#include "app/MenuTree.h"
#include "common/WindowGeometry.h"
#include "ui/WindowKeys.h"

#include <QMdiSubWindow>
#include <QtTest>

namespace {

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shown in its menu, and every menu above it shown too.
bool shownInMenus(const menutree::Item& item)
{
    for (const menutree::Item* i = &item; i; i = *i->parent ? menutree::find(i->parentName()) : nullptr)
        if (!i->visible())
            return false;
    return true;
}

} // namespace

class tst_MenuWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensInFrontAtItsFormSize_data();
    void opensInFrontAtItsFormSize();
    void maximisedWindowStaysMaximised();

private:
    std::unique_ptr<mainfix::SignedInMain> m_signedIn;
    MdiMain* m_main = nullptr;
};

void tst_MenuWindows::initTestCase()
{
    // A laptop's screen: the work area is lower than the forms of most
    // windows with their title bars.
    m_signedIn = std::make_unique<mainfix::SignedInMain>(QSize(1366, 728));
    QVERIFY(m_signedIn->exposed());
    m_main = m_signedIn->main();
    m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen"));
    QVERIFY(WindowRegistry::find(QStringLiteral("frmHome")));
}

void tst_MenuWindows::cleanupTestCase()
{
    m_main = nullptr;
    m_signedIn.reset();
}

void tst_MenuWindows::opensInFrontAtItsFormSize_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    for (const menutree::Item& i : menutree::items())
        if (i.kind == menutree::Kind::Command && i.command == menutree::Command::OpenWindow && shownInMenus(i))
            QTest::newRow(i.name) << i.objectName() << i.windowName();
}

void tst_MenuWindows::opensInFrontAtItsFormSize()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    MdiMain& main = *m_main;
    QMdiArea* area = main.area();
    QAction* action = main.menuAction(item);
    QVERIFY(action);
    // The items of the company-closed state are tried in that state.
    const bool closedState = !action->isEnabled();
    if (closedState) {
        main.SetMenusCompanyClosed();
        shared::SignedIn = false;
    }
    const auto backToOpen = qScopeGuard([&] {
        if (closedState) {
            shared::SignedIn = true;
            main.onSignedIn(QStringLiteral("Sunrise Finance"));
        }
    });
    if (!action->isEnabled())
        QSKIP("The item stays off once a company has been opened.");
    QMdiSubWindow* before = area->currentSubWindow();

    action->trigger();
    ChildWindow* w = WindowRegistry::find(window);
    QVERIFY2(w, qPrintable(boxes.lastText()));
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame);
    QCOMPARE(area->currentSubWindow(), frame);
    QVERIFY(frame->isVisible());

    const QString fault = testing::sizeFault(frame, testing::formSize(window));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const QStringList clipped = testing::clippedControls(frame);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("\n"))));

    QPointer<ChildWindow> closing = w;
    closeChildWindow(w);
    flushDeletes();
    QVERIFY(!closing);
    if (before)
        QCOMPARE(area->currentSubWindow(), before);
}

// A window the user has maximised stays so while another window comes up
// over it (at the size of its form) and when that one closes again.
void tst_MenuWindows::maximisedWindowStaysMaximised()
{
    testing::MessageRecorder boxes;
    QMdiArea* area = m_main->area();
    m_main->runMenuItem(QStringLiteral("mnuCaseRegister"));
    QPointer<ChildWindow> registerWindow = WindowRegistry::find(QStringLiteral("frmNewCaseRegister"));
    QVERIFY(registerWindow);
    auto* registerFrame = qobject_cast<QMdiSubWindow*>(registerWindow->parentWidget());
    registerFrame->showMaximized();
    QVERIFY(registerFrame->isMaximized());

    m_main->runMenuItem(QStringLiteral("mnuDuesList"));
    ChildWindow* dues = WindowRegistry::find(QStringLiteral("frmDuesList"));
    QVERIFY(dues);
    auto* duesFrame = qobject_cast<QMdiSubWindow*>(dues->parentWidget());
    QCOMPARE(area->currentSubWindow(), duesFrame);
    QVERIFY(!duesFrame->isMaximized());
    QVERIFY(registerFrame->isMaximized());
    QCOMPARE(testing::sizeFault(duesFrame, testing::formSize(QStringLiteral("frmDuesList"))), QString());

    // Asked for again from the menu, it comes to the front still maximised.
    m_main->runMenuItem(QStringLiteral("mnuCaseRegister"));
    QCOMPARE(area->currentSubWindow(), registerFrame);
    QVERIFY(registerFrame->isMaximized());
    area->setActiveSubWindow(duesFrame);

    closeChildWindow(dues);
    flushDeletes();
    QCOMPARE(area->currentSubWindow(), registerFrame);
    QVERIFY(registerFrame->isMaximized());
    closeChildWindow(registerWindow);
    flushDeletes();
    QVERIFY(!registerWindow);
}

QTEST_MAIN(tst_MenuWindows)
#include "tst_menuwindows.moc"
