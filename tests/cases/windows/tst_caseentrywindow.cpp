// What the case windows share: a stored case that was closed, left by Cancel
// or by Delete, leaves nothing of itself in the Idle window or in the next new
// entry; a document previewed in an entry is gone once the entry is cancelled.

#include "../OldCaseFixtures.h"
#include "CaseWindowOpening.h"
#include "cases/windows/frmNewCase.h"
#include "cases/windows/frmOldCase.h"
#include "common/TestSupport.h"
#include "platform/Database.h"
#include "ui/WindowRegistry.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <QtTest>

using namespace cases;

// Drives the case entry windows by clicking their own buttons and reading back their labels and
// state, with QtTest running each data row on its own. Before every row init builds a temporary
// company and signs a user in through globals in shared, and cleanup closes whatever windows the
// row left open before that company goes. A test body can therefore stop at a failed check without
// tidying up.
class TestCaseEntryWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void closedCaseLeftShowsNothingOfIt_data();
    void closedCaseLeftShowsNothingOfIt();
    void cancelledEntryLeavesNoPreview_data();
    void cancelledEntryLeavesNoPreview();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void TestCaseEntryWindow::init()
{
    // The company comes first because prepareCompany has to have one to fill.
    m_company = std::make_unique<testing::TempCompany>();
    oldfix::prepareCompany();
    shared::SignedIn = true;
    shared::CurrentUserID = 1;
}

void TestCaseEntryWindow::cleanup()
{
    // Stands while the windows close, so that a message raised by a close is recorded here.
    testing::MessageRecorder boxes;
    for (ChildWindow* open : WindowRegistry::openWindows())
        if (open)
            open->close();
    // close() may leave a window to a deferred delete; sending those events now destroys it while
    // the company still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shared::SignedIn = false;
    m_company.reset();
}

void TestCaseEntryWindow::closedCaseLeftShowsNothingOfIt_data()
{
    // "leave" is the object name of the button to click and also selects the extra steps of the
    // delete row; "question" is a text that must have been shown by then.
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("question");
    QTest::newRow("cancel") << QStringLiteral("cmdClose") << QStringLiteral("Do you want to Cancel Transaction?");
    QTest::newRow("delete") << QStringLiteral("cmdDelete") << QStringLiteral("Voucher Deleted.");
}

void TestCaseEntryWindow::closedCaseLeftShowsNothingOfIt()
{
    QFETCH(QString, leave);
    QFETCH(QString, question);
    testing::MessageRecorder boxes;
    boxes.answer(msg::Answer::Yes);
    const qint64 id = SaveOldCase(oldfix::record(), false).voucherId;
    // A closing voucher dated after the case, the case marked closed; the
    // delete refuses while they stand.
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID) VALUES (9, 'Close Case', "
                       "1, '2024-12-01', ?)"),
        {id});
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET Closed = 'Y' WHERE VoucherID = ?"), {id});
    testing::recordClosingBalance(9);
    auto* w = casewindows::openStored<frmOldCase>("frmOldCase", id);
    QVERIFY(w);
    auto* closed = w->findChild<QLabel*>(QStringLiteral("lblClosed"));
    // The date is that of voucher 9, 2024-12-01, shown day first. Without this check the empty
    // label expected later would prove nothing.
    QCOMPARE(closed->text(), QStringLiteral("Closed On : 01-12-2024"));
    // Only the delete row reopens the case: its closing is undone directly in the database, behind
    // the open window. The cancel row goes on with the case still closed.
    if (leave == QLatin1String("cmdDelete")) {
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Voucher WHERE VoucherID = 9"));
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET Closed = 'N' WHERE VoucherID = ?"), {id});
        // Changed since the window loaded it: refused until loaded again.
        w->findChild<QPushButton*>(leave)->click();
        QVERIFY(boxes.any(QStringLiteral("This case has been changed or deleted by another user")));
        w->close();
        QCoreApplication::processEvents();
        w = casewindows::openStored<frmOldCase>("frmOldCase", id);
        QVERIFY(w);
        // The earlier pointer belongs to the window just closed, so the label is fetched again
        // from the new one.
        closed = w->findChild<QLabel*>(QStringLiteral("lblClosed"));
    }

    w->findChild<QPushButton*>(leave)->click();
    QVERIFY(boxes.any(question));
    // Leaving a case keeps the window open in Idle, so the same window can go on to a new entry,
    // where the label is checked a second time.
    QCOMPARE(w->state(), frmOldCase::State::Idle);
    QCOMPARE(closed->text(), QString());
    w->findChild<QPushButton*>(QStringLiteral("cmdNew"))->click();
    QCOMPARE(w->state(), frmOldCase::State::NewEntry);
    QCOMPARE(closed->text(), QString());
}

void TestCaseEntryWindow::cancelledEntryLeavesNoPreview_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("new case") << QStringLiteral("frmNewCase");
    QTest::newRow("running case") << QStringLiteral("frmOldCase");
}

void TestCaseEntryWindow::cancelledEntryLeavesNoPreview()
{
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    boxes.answer(msg::Answer::Yes);
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("deed.png"));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(picture));
    // Both window classes are handled through their common base, so one body serves both rows.
    auto* w = casewindows::activated(qobject_cast<CaseEntryWindow*>(WindowRegistry::open(window, OpenRequest{})));
    QVERIFY(w);
    // Stands in for the file dialog: Browse gets the picture's path at once.
    w->setFileChooser([&](const QString&) { return picture; });
    auto* preview = w->findChild<QLabel*>(QStringLiteral("imgDocument"));
    w->findChild<QPushButton*>(QStringLiteral("cmdNew"))->click();
    w->findChild<QPushButton*>(QStringLiteral("cmdBrowse"))->click();
    // Proves the picture was loaded, so that the null pixmap at the end means it was removed.
    QVERIFY(!preview->pixmap().isNull());

    w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    QCOMPARE(w->state(), CaseEntryWindow::State::Idle);
    QVERIFY(preview->pixmap().isNull());
}

QTEST_MAIN(TestCaseEntryWindow)
#include "tst_caseentrywindow.moc"
