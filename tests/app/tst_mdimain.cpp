/*
 * Drives the main window through its menus, toolbar, shortcuts and closing, and checks what it
 * opens, refuses and leaves behind. Probe windows are registered under the program's window names;
 * running an item makes WindowRegistry open one, and the test reads back the OpenRequest it was
 * given. MessageRecorder catches message boxes so that they can be counted and answered. The
 * sign-in flag, the settings and the registry outlive a single test, so cleanup() resets the flag
 * and settings and clears pending deletions. Tests that need a signed-in user set shared::SignedIn
 * and then call onSignedIn().
 */
#include "app/Images.h"
#include "app/MdiMain.h"
#include "app/MenuTree.h"
#include "ui/WindowRegistry.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/FileHold.h"
#include "platform/Paths.h"

#include <QBuffer>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// A window that remembers what it was opened for.
class Probe : public ChildWindow {
public:
    // Set by a test after the window is open, to make closing the company ask its question.
    bool entryInProgress = false;
    // True unless a test changes it, so a probe closes with the company; the calendar's is set to
    // false to show a window that stays.
    bool companyWindow = true;
    // Counts requests that reached a window already open; a window just made still has 0.
    int reopened = 0;
    // Answers from the field at the moment of the call, so a test can change the state of an open
    // window between two attempts to close.
    bool hasEntryInProgress() const override { return entryInProgress; }
    bool isCompanyWindow() const override { return companyWindow; }
    // Called in place of openWith() when the window is already loaded. It records the request as
    // openWith() does, and the counter tells the two ways apart.
    void reopenWith(const OpenRequest& r) override
    {
        ++reopened;
        lastRequest = r;
    }
    void openWith(const OpenRequest& r) override
    {
        // The base class still gets the request, so the probe opens as a normal child window does
        // and merely keeps a copy.
        ChildWindow::openWith(r);
        lastRequest = r;
    }
    // Written by both openWith() and reopenWith(), so it holds the latest request, whichever way
    // it came.
    OpenRequest lastRequest;
};

// Null when no window of that name is loaded; a hidden window is still found. dynamic_cast is used
// because Probe has no Q_OBJECT, which qobject_cast would need.
Probe* probe(const QString& name)
{
    return dynamic_cast<Probe*>(WindowRegistry::find(name));
}

// The registry gets a factory and not a window: nothing is made until the name is opened. Pass
// traits with requiresSignIn off for a window that has to open while nobody is signed in.
void registerProbe(const QString& name, WindowTraits traits = {})
{
    WindowRegistry::add(name, [] { return new Probe; }, traits);
}

// Worked out from the running file, since the main window's caption without a company is the
// executable's name. completeBaseName() drops just the last suffix, such as ".exe".
QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// deleteLater() takes effect when an event loop runs, and a test function may reach its checks
// without one. Sending the DeferredDelete events by hand, to every receiver, makes closed windows
// really go before probe() looks for them.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Encodes a one-colour picture in memory. The tests look at its size and not its colour, because
// JPG does not keep colours exactly.
QByteArray pictureBytes(QSize size, const char* format)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

} // namespace

class tst_MdiMain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A plain QSettings() finds its store by these two names. They are set first, and the user
        // paths are then moved to a temporary folder, because cleanup() clears the whole store and
        // must not reach a real user's settings.
        QCoreApplication::setOrganizationName(QStringLiteral("QuillaryTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_mdimain"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        WindowTraits beforeSignIn;
        beforeSignIn.requiresSignIn = false;
        // The chooser is what a user sees before signing in, so it must open while
        // shared::SignedIn is false.
        registerProbe(QStringLiteral("frmSelectCompany"), beforeSignIn);
        for (const char* name : {"frmTestEntry", "frmLedger2", "frmPaymentRegister", "frmPayment", "frmPurchase",
                 "frmCombinedPayment", "frmNewCase", "frmHome", "frmAccountStatement", "frmUsers", "frmOptions"})
            registerProbe(QString::fromLatin1(name));
        WindowTraits tool;
        tool.requiresSignIn = false;
        registerProbe(QStringLiteral("frmCalendar"), tool);
    }

    // Runs after each test, also after a failed one. Without it a test that leaves the sign-in
    // flag set or a calculator in the settings would change the outcome of the next.
    void cleanup()
    {
        shared::SignedIn = false;
        QSettings().clear();
        flushDeletes();
    }

    // After loading: the program's name as caption, only the Company menu
    // reachable, the toolbar off, no close button; every item of the tree is
    // there with its caption, shortcut and visibility.
    void loadsInTheCompanyClosedState()
    {
        // The window is not shown here: its constructor does the loading, and the state checked
        // below is complete before show().
        MdiMain main;
        QCOMPARE(main.objectName(), QStringLiteral("MdiMain"));
        QCOMPARE(main.windowTitle(), programName());
        QVERIFY(!(main.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!main.findChild<QToolBar*>(QStringLiteral("Toolbar1"))->isEnabled());
        // The constructor makes its own MDI area the registry's host, which is why tests build an
        // MdiMain before they open windows by name.
        QCOMPARE(WindowRegistry::host(), static_cast<QMdiArea*>(main.area()));

        QStringList enabledTop;
        for (QAction* a : main.menuBar()->actions())
            if (a->isEnabled())
                enabledTop << a->objectName();
        QCOMPARE(enabledTop, QStringList{QStringLiteral("mnuCompany")});

        for (const menutree::Item& i : menutree::items()) {
            // Side bar entries are part of the tree but get no action, so there is nothing to look
            // up for them here, nor in the menu order below.
            if (i.kind == menutree::Kind::SideBar)
                continue;
            QAction* a = main.menuAction(i.objectName());
            QVERIFY2(a, i.name);
            QCOMPARE(a->text(), menutree::displayText(i.storedCaption()));
            // The action shows the cleaned caption as its text and keeps the stored one, with its
            // markup, in this property.
            QCOMPARE(a->property("markup").toString(), i.storedCaption());
            QCOMPARE(a->isVisible(), i.visible());
            // The menu state keeps its own enabled flag for each item, so it can be checked for
            // hidden items too, where the action cannot tell.
            QVERIFY2(main.menuState().isEnabled(i.objectName()) == i.enabledAtStart(), i.name);
            // Qt reports a hidden action as disabled.
            if (i.visible())
                QVERIFY2(a->isEnabled() == i.enabledAtStart(), i.name);
            // PortableText reads the key names the same way whatever language the desktop uses.
            QCOMPARE(a->shortcut(), QKeySequence(i.shortcutText(), QKeySequence::PortableText));
            QCOMPARE(a->isSeparator(),
                i.kind == menutree::Kind::Separator || i.kind == menutree::Kind::TitledSeparator);
        }
        QCOMPARE(main.menu(QStringLiteral("mnuSep10"))->title(), QStringLiteral("O&utstanding Analysis"));
        // Each menu holds its items in the tree's order.
        for (const menutree::Item& i : menutree::items()) {
            if (i.kind != menutree::Kind::Menu)
                continue;
            // Both lists are gathered in full before they are compared, so an item that is
            // missing, added or moved fails the check.
            QStringList expected, actual;
            for (const menutree::Item* k : menutree::children(i.objectName()))
                if (k->kind != menutree::Kind::SideBar)
                    expected << k->objectName();
            for (QAction* a : main.menu(i.objectName())->actions())
                actual << a->objectName();
            QCOMPARE(actual, expected);
        }

        QCOMPARE(main.toolButton(QStringLiteral("Ledger"))->toolTip(), QStringLiteral("Ledger [Ctrl+L]"));
        QVERIFY(!main.toolButton(QStringLiteral("Item"))->isVisible());
        QVERIFY(!main.toolButton(QStringLiteral("Payment"))->icon().isNull());

        // Panels are numbered from 1, and a number past the last gives null.
        // statusPanelsShowWholeTexts() relies on that to end its loop.
        QVERIFY(main.statusPanel(11));
        QVERIFY(!main.statusPanel(12));
        QCOMPARE(main.statusPanel(1)->text(), QStringLiteral("Esc - Quit"));
        QCOMPARE(main.statusPanel(4)->toolTip(), QStringLiteral("Ctrl+P - Purchase"));
#ifndef Q_OS_WIN
        // This platform does not tell the lock states: the panels stay blank.
        QCOMPARE(main.statusPanel(4)->text(), QString());
        QCOMPARE(main.statusPanel(5)->text(), QString());
#endif
        QVERIFY(shared::FocusBackColor == QColor(Qt::white));
        QVERIFY(shared::IdleBackColor.isValid());
    }

    // At the size the main window first opens, every key panel of the status
    // bar shows its whole text.
    void statusPanelsShowWholeTexts()
    {
        MdiMain main;
        main.resize(1024, 700);
        main.show();
        // Until the window is exposed the layout may not have given the panels their final widths,
        // and the measurement below would mean nothing.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        for (int n = 1; main.statusPanel(n); ++n) {
            const QLabel* panel = main.statusPanel(n);
            // contentsRect() leaves out the frame and margins, so the text is compared with the
            // room it really has.
            QVERIFY2(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(panel->text()),
                qPrintable(panel->text()));
        }
    }

    void exitIsRefusedWhileACompanyIsOpen()
    {
        // Made before the main window and so destroyed after it: a box shown while the window goes
        // away is still caught.
        testing::MessageRecorder boxes;
        MdiMain main;
        main.show();
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        QCOMPARE(main.windowTitle(), QStringLiteral("Sunrise Finance"));
        QVERIFY(!main.menuAction(QStringLiteral("mnuExit"))->isEnabled());

        // The action is off, so triggering it would do nothing. runMenuItem() goes to the item's
        // handling directly, which has to refuse on its own account.
        main.runMenuItem(QStringLiteral("mnuExit"));
        QVERIFY(!main.close()); // the title bar's close, Alt+F4
        // One box for the menu item and one for close(); both ways out give the same message.
        QCOMPARE(boxes.shown().size(), 2);
        for (const msg::Shown& s : boxes.shown()) {
            QCOMPARE(s.text, QStringLiteral("First Close the Company"));
            QCOMPARE(s.icon, msg::Icon::Critical);
            QCOMPARE(s.title, msg::appTitle());
        }
        QVERIFY(main.isVisible());

        main.runMenuItem(QStringLiteral("mnuClose"));
        QCOMPARE(main.windowTitle(), programName());
        // With the company closed the action is on again, so this time the normal trigger is used.
        // The box count stays at 2: leaving asks nothing.
        main.menuAction(QStringLiteral("mnuExit"))->trigger();
        QVERIFY(!main.isVisible());
        QCOMPARE(boxes.shown().size(), 2);
    }

    // Close asks about an entry in progress; No keeps the window and the
    // company open, Yes closes both.
    void closeAsksAboutAnEntryInProgress()
    {
        // Provides the open company database that the isOpen() checks below depend on.
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        MdiMain main;
        main.show();
        shared::SignedIn = true;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));

        // Three kinds of window: one with an entry in progress, one idle, and one that does not
        // belong to the company.
        WindowRegistry::open(QStringLiteral("frmTestEntry"));
        probe(QStringLiteral("frmTestEntry"))->entryInProgress = true;
        WindowRegistry::open(QStringLiteral("frmLedger2"));
        WindowRegistry::open(QStringLiteral("frmCalendar"));
        probe(QStringLiteral("frmCalendar"))->companyWindow = false;

        // The answer has to be set up first, because the question is asked and answered inside
        // trigger().
        boxes.answer(msg::Answer::No);
        main.menuAction(QStringLiteral("mnuClose"))->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
        QCOMPARE(boxes.shown().last().buttons, msg::Buttons::YesNo);
        // A window wrongly marked for deletion would still be found at this point; flushing first
        // makes the checks for a kept window mean something.
        flushDeletes();
        QVERIFY(probe(QStringLiteral("frmTestEntry")));
        QVERIFY(probe(QStringLiteral("frmTestEntry"))->isVisible());
        QVERIFY(db::isOpen(db::CompanyDatabase));
        QVERIFY(shared::SignedIn);
        QVERIFY(main.companyOpen());
        QCOMPARE(main.windowTitle(), QStringLiteral("Sunrise Finance"));

        // Forgets the question of the first round, so that the count of 1 below belongs to the Yes
        // round alone. It also shows that the idle windows raise no question of their own.
        boxes.clear();
        boxes.answer(msg::Answer::Yes);
        main.menuAction(QStringLiteral("mnuClose"))->trigger();
        QCOMPARE(boxes.shown().size(), 1);
        flushDeletes();
        QVERIFY(!probe(QStringLiteral("frmTestEntry")));
        QVERIFY(!probe(QStringLiteral("frmLedger2")));
        QVERIFY(probe(QStringLiteral("frmCalendar"))); // not a company window
        QVERIFY(!db::isOpen(db::CompanyDatabase));
        QVERIFY(!shared::SignedIn);
        QVERIFY(!main.companyOpen());
        QCOMPARE(main.windowTitle(), programName());
        QVERIFY(main.menuAction(QStringLiteral("mnuOpen"))->isEnabled());
        // No company open: a backup can be restored.
        QVERIFY(main.menuAction(QStringLiteral("mnuRestore"))->isEnabled());
        QVERIFY(!main.menuAction(QStringLiteral("mnuDeleteCompany"))->isEnabled());
        QVERIFY(!main.menuAction(QStringLiteral("mnuDisplay"))->isEnabled());
    }

    // Another copy of the program (one that did not see this one's hold)
    // restored a backup over the open company: the first save is refused and
    // the company closes as Close Company closes it.
    void replacedCompanyCloses()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        MdiMain main;
        main.show();
        shared::SignedIn = true;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        WindowRegistry::open(QStringLiteral("frmTestEntry"));
        probe(QStringLiteral("frmTestEntry"))->entryInProgress = true;

        const QString file = db::filePath(db::CompanyDatabase);
        // The copy is made beside the original, so that the rename stays within one folder and
        // swaps the file in a single step.
        const QString restored = file + QStringLiteral(".restored");
        QVERIFY(QFile::copy(file, restored));
        // std::rename() replaces an existing file on this kind of platform, which QFile::rename()
        // refuses to do. The open connection keeps the old file while the path now leads to the
        // new one, and that is the state to be noticed.
        QCOMPARE(std::rename(QFile::encodeName(restored).constData(), QFile::encodeName(file).constData()), 0);
        // Stays 0 if the statement goes through, so a save that is not refused fails the
        // comparison below.
        long number = 0;
        try {
            db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Unit SET UnitName = 'Box'"));
        } catch (const db::SqlError& e) {
            number = e.number();
        }
        QCOMPARE(number, db::kDatabaseReplaced);
        // The refused save does not close the company on the spot; the closing follows from the
        // event loop, so the check is repeated until it holds or time runs out.
        QTRY_VERIFY(!db::isOpen(db::CompanyDatabase));
        flushDeletes();
        QVERIFY(!probe(QStringLiteral("frmTestEntry")));
        QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
        QVERIFY(!shared::SignedIn);
        QVERIFY(!main.companyOpen());
        QCOMPARE(main.windowTitle(), programName());
    }

    void openShowsTheChooserForSignIn()
    {
        testing::MessageRecorder boxes;
        MdiMain main;
        // Delete Company is on after loading and goes off once Open has been run, so it is checked
        // before and after the trigger.
        QVERIFY(main.menuAction(QStringLiteral("mnuDeleteCompany"))->isEnabled());
        main.menuAction(QStringLiteral("mnuOpen"))->trigger();
        Probe* chooser = probe(QStringLiteral("frmSelectCompany"));
        QVERIFY(chooser);
        QCOMPARE(chooser->lastRequest.callerCode, 21);
        QVERIFY(!main.menuAction(QStringLiteral("mnuDeleteCompany"))->isEnabled());
        // No box appears although nobody is signed in, because the chooser was registered with
        // requiresSignIn off.
        QVERIFY(boxes.shown().isEmpty());
    }

    // A window nobody registered gets the registry's message.
    void unregisteredWindowSaysSo()
    {
        testing::MessageRecorder boxes;
        // Not used by name below, but its constructor gives the registry a host to open windows
        // in.
        MdiMain main;
        QVERIFY(!WindowRegistry::open(QStringLiteral("frmNotInThisVersion")));
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("This window is not available in this version."));
    }

    // The items and toolbar buttons open their window with what it is for.
    void itemsOpenTheirWindows_data()
    {
        // The first column picks the way in, toolbar button or menu item; the same window must get
        // the same request from either. Header and kind are empty where the request carries none.
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("kind");
        QTest::newRow("ledger") << false << "mnuLedger" << "frmLedger2" << "" << "";
        QTest::newRow("ledger button") << true << "Ledger" << "frmLedger2" << "" << "";
        // One window serves several kinds of entry, and the header in the request tells it which
        // one: frmPayment opens as "JOURNAL" here.
        QTest::newRow("journal") << false << "mnuJournal" << "frmPayment" << "JOURNAL" << "";
        QTest::newRow("journal button") << true << "Journal" << "frmPayment" << "JOURNAL" << "";
        QTest::newRow("combined receipt register")
            << false << "mnuCombinedReceiptRegister" << "frmPaymentRegister" << "COMBINED RECEIPT REGISTER" << "";
        QTest::newRow("combined payment") << false << "mnuCombinedPayment" << "frmCombinedPayment"
                                          << "COMBINED PAYMENT" << "Combined Payment";
        QTest::newRow("purchase return") << false << "mnuPurchaseReturn" << "frmPurchase" << "PURCHASE RETURN"
                                         << "Purchase Return";
        QTest::newRow("account statement button") << true << "AccountStatement" << "frmAccountStatement" << ""
                                                  << "";
        QTest::newRow("user button") << true << "User" << "frmUsers" << "" << "";
    }
    void itemsOpenTheirWindows()
    {
        QFETCH(bool, toolbar);
        QFETCH(QString, source);
        QFETCH(QString, window);
        testing::MessageRecorder boxes;
        MdiMain main;
        shared::SignedIn = true;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        if (toolbar)
            main.toolbarButtonClicked(source);
        else
            main.runMenuItem(source);
        Probe* w = probe(window);
        // Checked before the request is read: a name that opened nothing gives null.
        QVERIFY(w);
        QTEST(w->lastRequest.header, "header");
        // A request without a kind has no such key in extra; value() then gives an invalid
        // QVariant, whose text is empty and matches the "" in the table.
        QTEST(w->lastRequest.extra.value(QStringLiteral("VoucherKind")).toString(), "kind");
        QCOMPARE(w->lastRequest.entryMode, 0);
        QVERIFY(boxes.shown().isEmpty());
    }

    // Alt and a letter that the window in front uses presses its button,
    // even where a menu of the menu bar has the same letter (Alt+A: Add, not
    // the Administration menu); a letter the window does not use opens the
    // menu as before.
    void windowInFrontTakesItsAltKeys()
    {
        testing::MessageRecorder boxes;
        MdiMain main;
        shared::SignedIn = true;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        main.show();
        // Shortcuts and access keys go to the active window, and a test platform without a window
        // manager may not activate it by itself.
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // If this menu were off, Alt+A would have no rival and the test would prove nothing.
        QVERIFY(main.menu(QStringLiteral("mnuAdministration"))->menuAction()->isEnabled());
        WindowRegistry::open(QStringLiteral("frmTestEntry"));
        Probe* w = probe(QStringLiteral("frmTestEntry"));
        QVERIFY(w);
        auto* name = new QLineEdit(w);
        auto* add = new QPushButton(QStringLiteral("&Add"), w);
        // These widgets are added to a window that is already showing, and such children stay
        // hidden until show() is called on them, as is done below.
        auto* layout = new QVBoxLayout(w);
        layout->addWidget(name);
        layout->addWidget(add);
        int added = 0;
        connect(add, &QPushButton::clicked, [&added] { ++added; });
        name->show();
        add->show();
        name->setFocus();
        QCOMPARE(QApplication::focusWidget(), name);

        QTest::keyClick(name, Qt::Key_A, Qt::AltModifier);
        QCOMPARE(added, 1);
        // The key must have one effect: no menu popped up, no menu bar entry active, and no "a"
        // typed into the field.
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!main.menuBar()->activeAction());
        QCOMPARE(name->text(), QString());

        // The button gone: the menu bar has the letter again.
        add->setEnabled(false);
        name->setFocus();
        // The same key with the button disabled. The count stays at 1 and Administration becomes
        // the active menu.
        QTest::keyClick(name, Qt::Key_A, Qt::AltModifier);
        QCOMPARE(added, 1);
        QVERIFY(main.menuBar()->activeAction());
        QCOMPARE(main.menuBar()->activeAction()->menu(), main.menu(QStringLiteral("mnuAdministration")));
        // Closes the menu before the main window is destroyed. The key goes to the popup if one is
        // open, otherwise to the main window.
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : &main, Qt::Key_Escape);
        QVERIFY(boxes.shown().isEmpty());
    }

    // An access key that a disabled item of the menu shares reaches the
    // enabled item at once: Alt+C then O opens Options with a company open
    // ("&Open" off), Open with none ("&Options" off).
    void accessKeyReachesTheEnabledItem_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("opened");
        QTest::newRow("company open") << true << "frmOptions";
        QTest::newRow("no company open") << false << "frmSelectCompany";
    }
    void accessKeyReachesTheEnabledItem()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, opened);
        testing::MessageRecorder boxes;
        MdiMain main;
        if (signedIn) {
            shared::SignedIn = true;
            main.onSignedIn(QStringLiteral("Sunrise Finance"));
        }
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // The premise of the test: of the two items that share the letter O, exactly one is on in
        // either row.
        QCOMPARE(main.menuAction(QStringLiteral("mnuOpen"))->isEnabled(), !signedIn);
        QCOMPARE(main.menuAction(QStringLiteral("mnuOptions"))->isEnabled(), signedIn);
        QTest::keyClick(&main, Qt::Key_C, Qt::AltModifier);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        QCOMPARE(popup, main.menu(QStringLiteral("mnuCompany")));
        QTest::keyClick(popup, Qt::Key_O);
        // A menu still open here would mean that the key had merely highlighted an item and was
        // waiting for Enter.
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(probe(opened));
        QVERIFY(boxes.shown().isEmpty());
    }

    // An open window asked again is brought forward with the new header.
    void registersWindowTakesTheNewHeader()
    {
        MdiMain main;
        shared::SignedIn = true;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        main.runMenuItem(QStringLiteral("mnuPaymentRegister"));
        // Both registers use frmPaymentRegister, so the second item finds the window loaded and
        // goes through reopenWith(): the counter reads 1 and one window is open.
        main.runMenuItem(QStringLiteral("mnuCombinedReceiptRegister"));
        Probe* w = probe(QStringLiteral("frmPaymentRegister"));
        QCOMPARE(w->reopened, 1);
        QCOMPARE(w->lastRequest.header, QStringLiteral("COMBINED RECEIPT REGISTER"));
        QCOMPARE(WindowRegistry::openWindows().size(), 1);
    }

    // The toolbar's Backup and Restore buttons do nothing.
    void backupAndRestoreButtonsDoNothing()
    {
        testing::MessageRecorder boxes;
        MdiMain main;
        // The toolbar is off without a company, so one is opened first to try the buttons in their
        // working state.
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        main.toolButton(QStringLiteral("Backup"))->trigger();
        main.toolButton(QStringLiteral("Restore"))->trigger();
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(WindowRegistry::openWindows().isEmpty());
    }

    // F5 does nothing while the Transaction menu is off, and opens the case
    // window once a user has signed in.
    void shortcutsFollowTheirMenu()
    {
        testing::MessageRecorder boxes;
        MdiMain main;
        main.show();
        // Key events sent before the window is active would not reach the shortcuts, and the
        // "nothing opens" check would pass for the wrong reason.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTest::keyClick(&main, Qt::Key_F5);
        QVERIFY(!probe(QStringLiteral("frmNewCase")));
        QVERIFY(boxes.shown().isEmpty());

        shared::SignedIn = true;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        QTest::keyClick(&main, Qt::Key_F5);
        QVERIFY(probe(QStringLiteral("frmNewCase")));
        // Ctrl+P belongs to the hidden Purchase item: nothing opens.
        QTest::keyClick(&main, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!probe(QStringLiteral("frmPurchase")));
    }

    // Ctrl+Q shows and hides the home screen by the item's caption; Close
    // removes it and leaves the item off; signing in again turns it on with
    // "Show &Home Screen".
    void homeScreenItem()
    {
        testing::MessageRecorder boxes;
        MdiMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QAction* item = main.menuAction(QStringLiteral("mnuShowHomeScreen"));
        QVERIFY(!item->isEnabled());
        // The item is still off, so its shortcut must not load the home screen.
        QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!probe(QStringLiteral("frmHome")));

        shared::SignedIn = true;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        QVERIFY(item->isEnabled());
        QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);
        Probe* home = probe(QStringLiteral("frmHome"));
        QVERIFY(home);
        QVERIFY(home->isVisible());
        QCOMPARE(item->text(), QStringLiteral("Hide &Home Screen"));

        QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!home->isVisible());
        // The same pointer shows that hiding keeps the window loaded, so the next Ctrl+Q shows it
        // again without making a new one.
        QCOMPARE(probe(QStringLiteral("frmHome")), home); // hidden, still loaded
        QCOMPARE(item->text(), QStringLiteral("Show &Home Screen"));

        QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(home->isVisible());
        // The company is closed while the home screen is visible, which is why the disabled item
        // still reads "Hide" below.
        main.runMenuItem(QStringLiteral("mnuClose"));
        flushDeletes();
        QVERIFY(!probe(QStringLiteral("frmHome")));
        QVERIFY(!item->isEnabled());
        QCOMPARE(item->text(), QStringLiteral("Hide &Home Screen"));
        QVERIFY(!main.menuAction(QStringLiteral("mnuSession"))->isEnabled());

        // Closing the company has cleared the flag, so it is set again for the second sign-in.
        // That sign-in also puts the caption back to "Show", to match a home screen that is no
        // longer loaded.
        shared::SignedIn = true;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        QVERIFY(item->isEnabled());
        QCOMPARE(item->text(), QStringLiteral("Show &Home Screen"));
        QVERIFY(main.menuAction(QStringLiteral("mnuSession"))->isEnabled());
        QVERIFY(boxes.shown().isEmpty());
    }

    // Close empties the print work tables of the company list.
    void closeEmptiesThePrintTables()
    {
        testing::TempCompany company;
        MdiMain main;
        main.show();
        shared::SignedIn = true;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        // Gives the table a row, so that a count of 0 afterwards is the work of the close. The
        // table is in the companies database, which can still be read once the company is closed.
        db::exec(db::CompaniesDatabase, QStringLiteral("INSERT INTO Printing (T1) VALUES ('Ramesh Kulkarni')"));
        main.menuAction(QStringLiteral("mnuClose"))->trigger();
        QVERIFY(!main.companyOpen());
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT COUNT(*) FROM Printing")).toInt(), 0);
    }

    // Company creation opens the menus without a user: the home screen and
    // sessions stay off; the users window closing puts Restore back.
    void creationHooks()
    {
        // shared::SignedIn stays false throughout: the company counts as open, yet the caption
        // remains the program's name.
        MdiMain main;
        main.onCompanyCreated();
        QVERIFY(main.companyOpen());
        QVERIFY(main.findChild<QToolBar*>(QStringLiteral("Toolbar1"))->isEnabled());
        QVERIFY(!main.menuAction(QStringLiteral("mnuShowHomeScreen"))->isEnabled());
        QVERIFY(!main.menuAction(QStringLiteral("mnuSession"))->isEnabled());
        QVERIFY(!main.menuAction(QStringLiteral("mnuDeleteCompany"))->isEnabled());
        QCOMPARE(main.windowTitle(), programName());
        main.onCompanyClosedAfterCreation();
        QVERIFY(!main.companyOpen());
        QVERIFY(main.menuAction(QStringLiteral("mnuRestore"))->isEnabled());
        // Unlike right after loading, Delete Company stays off here; Restore is what comes back.
        QVERIFY(!main.menuAction(QStringLiteral("mnuDeleteCompany"))->isEnabled());
    }

    void calculator_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("message");
        QTest::newRow("not set up") << "" << "No calculator is set up.";
        // The expected text is just the start of the message, because the wording after the error
        // number is not compared.
        QTest::newRow("missing program") << "/nonexistent/calculator" << "Error No. : 53\r";
        // "true" is a Unix command that ends at once with success, so a program is really started
        // and leaves no window behind.
        QTest::newRow("started") << "true" << "";
    }
    void calculator()
    {
        QFETCH(QString, program);
        QFETCH(QString, message);
        // For "not set up" the setting is not written at all, so the key is absent and not merely
        // empty.
        if (!program.isEmpty())
            QSettings().setValue(QStringLiteral("Calculator/Program"), program);
        testing::MessageRecorder boxes;
        MdiMain main;
        main.onSignedIn(QStringLiteral("Sunrise Finance"));
        main.toolButton(QStringLiteral("Calculator"))->trigger();
        if (message.isEmpty())
            QVERIFY(boxes.shown().isEmpty());
        else
            QVERIFY2(boxes.lastText().startsWith(message), qPrintable(boxes.lastText()));
    }

    // Where the background picture comes from. Sizes tell the pictures
    // apart: Package.db's is 20 x 20, 1.jpg is 10 x 10.
    void backgroundPicture_data()
    {
        QTest::addColumn<QString>("package"); // "", "picture", "null", "empty", "no table"
        QTest::addColumn<bool>("jpg");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<bool>("message");
        // An invalid QSize() in the third column stands for "no picture shown".
        QTest::newRow("neither") << "" << false << QSize() << false;
        QTest::newRow("1.jpg only") << "" << true << QSize(10, 10) << false;
        QTest::newRow("stored picture") << "picture" << true << QSize(20, 20) << false;
        // A row whose picture is Null counts as an answer: no picture, and 1.jpg is not used
        // although it is there. A table without rows, in the next line, does fall back to 1.jpg.
        QTest::newRow("null picture keeps the default") << "null" << true << QSize() << false;
        QTest::newRow("no row falls back to 1.jpg") << "empty" << true << QSize(10, 10) << false;
        QTest::newRow("no Develop table") << "no table" << true << QSize() << true;
    }
    void backgroundPicture()
    {
        QFETCH(QString, package);
        QFETCH(bool, jpg);
        QFETCH(QSize, shown);
        QFETCH(bool, message);
        QTemporaryDir folder;
        // Has to come before the main window is made, since the constructor looks for the picture
        // files in this folder.
        paths::setProgramFolder(folder.path());
        if (jpg) {
            // The file object ends with this block, which flushes and closes the picture before
            // the main window reads it.
            QFile f(folder.filePath(QStringLiteral("1.jpg")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pictureBytes(QSize(10, 10), "JPG"));
        }
        if (!package.isEmpty()) {
            // A connection name of the test's own, apart from db::PackageDatabase, which must be
            // found closed at the end.
            const QString c = QStringLiteral("packagefixture");
            db::open(c, folder.filePath(kPackageDbName), true);
            if (package != QLatin1String("no table"))
                db::exec(c, QStringLiteral("CREATE TABLE Develop (SplashPicture BLOB, MainPicture BLOB)"));
            if (package == QLatin1String("picture"))
                db::exec(c, QStringLiteral("INSERT INTO Develop (MainPicture) VALUES (?)"),
                    {pictureBytes(QSize(20, 20), "PNG")});
            if (package == QLatin1String("null"))
                db::exec(c, QStringLiteral("INSERT INTO Develop (SplashPicture) VALUES (NULL)"));
            if (package == QLatin1String("no table"))
                db::exec(c, QStringLiteral("CREATE TABLE Other (x)"));
            // Closed before the main window opens the same file.
            db::close(c);
        }
        testing::MessageRecorder boxes;
        {
            // The inner block destroys the window before the boxes are counted, so a message from
            // loading or from closing down is included.
            MdiMain main;
            // A null picture reports 0 x 0 while a default QSize is -1 x -1, so the expected value
            // is converted before the comparison.
            QCOMPARE(main.area()->picture().size(), shown.isValid() ? shown : QSize(0, 0));
            QCOMPARE(main.windowTitle(), programName()); // the load goes on after the picture
        }
        QCOMPARE(boxes.shown().size(), message ? 1 : 0);
        if (message)
            QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error ")));
        // The connection to Package.db must not stay open after the load, also where reading the
        // table failed.
        QVERIFY(!db::isOpen(db::PackageDatabase));
        // The folder is program-wide and cleanup() does not reset it; the temporary one is deleted
        // when this function ends.
        paths::setProgramFolder({});
    }

private:
    // Holds the redirected settings. As a member it lasts for all the tests and is removed with
    // the test object.
    QTemporaryDir m_settingsDir;
};

QTEST_MAIN(tst_MdiMain)
#include "tst_mdimain.moc"
