// Windows shown in the main window at the size of their form: every caption,
// tick and list row they show is whole, on every tab; a page bar shows no
// empty counts.

#include "MainWindowFixture.h"
#include "common/WindowGeometry.h"
#include "platform/MessageBoxTitle.h"
#include "ui/PageBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace {

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_WindowTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void textsWholeAtTheFormSize_data();
    void textsWholeAtTheFormSize();
    void noEmptyCountsWithoutAPage();
    void boxTitleWhole();

private:
    std::unique_ptr<mainfix::SignedInMain> m_main;
};

void tst_WindowTexts::initTestCase()
{
    m_main = std::make_unique<mainfix::SignedInMain>(QSize(1366, 900));
    QVERIFY(m_main->exposed());
}

void tst_WindowTexts::cleanupTestCase()
{
    m_main.reset();
}

void tst_WindowTexts::textsWholeAtTheFormSize_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("start"); // the button that begins an entry; empty: none
    QTest::newRow("case window") << "frmNewCase" << "cmdNew";
    QTest::newRow("daily cash balance") << "frmCashBalanceNegative" << "";
    QTest::newRow("remove null") << "frmRemoveNull" << "";
    QTest::newRow("post-dated cheques") << "frmPDCList" << "";
}

void tst_WindowTexts::textsWholeAtTheFormSize()
{
    QFETCH(QString, window);
    QFETCH(QString, start);
    testing::MessageRecorder boxes;
    ChildWindow* w = WindowRegistry::open(window);
    QVERIFY(w);
    if (!start.isEmpty())
        w->findChild<QPushButton*>(start)->click();
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame);
    const QString fault = testing::sizeFault(frame, testing::formSize(window));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCoreApplication::processEvents();
    const QStringList cut = testing::cutTexts(w);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    boxes.answer(msg::Answer::Yes);
    closeChildWindow(w);
    flushDeletes();
}

// Before a list is built, and with fast search off, the page bar shows no
// "Results :" or "Showing :" without a count.
void tst_WindowTexts::noEmptyCountsWithoutAPage()
{
    testing::MessageRecorder boxes;
    ChildWindow* w = WindowRegistry::open(QStringLiteral("frmInstallmentReceiptRegister"));
    QVERIFY(w);
    auto* bar = w->findChild<PageBar*>();
    QVERIFY(bar);
    auto shownCaptions = [bar] {
        QStringList out;
        for (QLabel* l : bar->findChildren<QLabel*>())
            if (l->isVisible() && (l->text() == QLatin1String("Results :") || l->text() == QLatin1String("Showing :")))
                out << l->text();
        return out;
    };
    QCoreApplication::processEvents();
    QCOMPARE(shownCaptions(), QStringList());
    w->findChild<QCheckBox*>(QStringLiteral("chkFastSearch"))->setChecked(false);
    QCOMPARE(shownCaptions(), QStringList());
    // A page shown: its counts with their captions.
    w->findChild<QCheckBox*>(QStringLiteral("chkFastSearch"))->setChecked(true);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(shownCaptions(), (QStringList{"Results :", "Showing :"}));
    QCOMPARE(bar->showing().isEmpty(), false);
    closeChildWindow(w);
    flushDeletes();
}

// A box with a short text is wide enough for the desktop's title bar to show
// its title whole ("Invalid Case No.", not "Invali... e No.").
void tst_WindowTexts::boxTitleWhole()
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Invalid Case No."));
    box.setText(QStringLiteral("Case does not exist"));
    box.setIcon(QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Ok);
    msg::fitTitle(box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QFont titleFont = box.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    // The title beside the bar's icon and its three buttons.
    QVERIFY2(box.width() >= QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 160,
        qPrintable(QString::number(box.width())));
    box.close();
}

QTEST_MAIN(tst_WindowTexts)
#include "tst_windowtexts.moc"
