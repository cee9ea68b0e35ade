// The Alt keys of the windows inside the main window: Alt and a letter that
// no button, label or menu of the menu bar takes types nothing over the text
// of the box that has the focus; the box keeps its text and its selection.

#include "MainWindowFixture.h"
#include "ui/WindowKeys.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QtTest>

class tst_AltKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void unusedAltKeyTypesNothing_data();
    void unusedAltKeyTypesNothing();

private:
    std::unique_ptr<mainfix::SignedInMain> m_signedIn;
};

void tst_AltKeys::initTestCase()
{
    m_signedIn = std::make_unique<mainfix::SignedInMain>(QSize(1600, 1000));
    QVERIFY(m_signedIn->exposed());
}

void tst_AltKeys::cleanupTestCase()
{
    m_signedIn.reset();
}

void tst_AltKeys::unusedAltKeyTypesNothing_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::newRow("close a case") << "mnCloseCase" << "frmCloseCase" << "txtLongNarration";
    QTest::newRow("contra") << "mnuContra" << "frmPayment" << "txtAccountName";
    QTest::newRow("refund") << "mnuRefund" << "frmRefund" << "txtLongNarration";
    QTest::newRow("handy cash book") << "mnuHandyCashBook" << "frmHandyCashBook" << "txtAccountName";
}

void tst_AltKeys::unusedAltKeyTypesNothing()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, box);
    testing::MessageRecorder boxes;
    MdiMain& main = *m_signedIn->main();
    QApplication::setActiveWindow(&main);
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.runMenuItem(item);
    ChildWindow* w = WindowRegistry::find(window);
    QVERIFY(w);
    auto* text = w->findChild<QLineEdit*>(box);
    QVERIFY(text);
    QVERIFY(text->isVisible() && text->isEnabled() && !text->isReadOnly());
    text->setFocus();
    QCOMPARE(QApplication::focusWidget(), text);
    QTest::keyClicks(text, QStringLiteral("14"));
    text->selectAll();
    const QString before = text->text();
    QVERIFY(!before.isEmpty());
    // Q is the mnemonic of no control of these windows nor of a menu.
    QKeyEvent altQ(QEvent::KeyPress, Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"));
    QVERIFY(!ChildWindowMnemonics::mnemonicTarget(w, &altQ));

    QTest::keyClick(text, Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(text->text(), before);
    QCOMPARE(text->selectedText(), before);
    QVERIFY(!main.menuBar()->activeAction());
    QVERIFY(WindowRegistry::find(window));
    closeChildWindow(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(tst_AltKeys)
#include "tst_altkeys.moc"
