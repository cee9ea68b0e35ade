// The window in front inside the main window's area: the home screen, a
// voucher window and the pick lists and masters it opens. When a pick list or
// a master closes, the voucher window comes back to the front with the focus
// on the control that asked; a master saving a row keeps itself in front,
// also once a message box has come and gone.

#include "../../vouchers/windows/VoucherWindowFixtures.h"
#include "ui/WindowKeys.h"
#include "ui/windows/frmAccountViewer.h"
#include "ui/windows/frmStdNarrationViewer.h"
#include "vouchers/windows/frmPayment.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace wfix;

namespace {

// The window whose frame is in front of the area.
QWidget* front(QMdiArea* area)
{
    QMdiSubWindow* frame = area->currentSubWindow();
    return frame ? frame->widget() : nullptr;
}

// The window the focus is in.
QWidget* focusWindow()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (qobject_cast<ChildWindow*>(w))
            return w;
    return nullptr;
}

} // namespace

class TestWindowFront : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<WindowTestCompany>();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1100, 750);
        WindowRegistry::setHost(m_area.get());
        QVERIFY(activate(m_area.get()));
    }
    void cleanup()
    {
        m_company.reset();
        WindowRegistry::setHost(nullptr);
        m_area.reset();
    }

    void pickListsAndMasterGiveTheFrontBack();
    void masterSavingARowStaysInFront();
    void windowInFrontHasTheKeyboard();
    void caseVoucherWindowsOpenAtTheTopLeft_data();
    void caseVoucherWindowsOpenAtTheTopLeft();
    void windowsOpenAtTheirPlace_data();
    void windowsOpenAtTheirPlace();
    void accountRowOverlapsNothing_data();
    void accountRowOverlapsNothing();

private:
    std::unique_ptr<WindowTestCompany> m_company;
    std::unique_ptr<QMdiArea> m_area;
};

void TestWindowFront::pickListsAndMasterGiveTheFrontBack()
{
    testing::MessageRecorder boxes;
    vfix::addVoucher(70, QStringLiteral("Payment"), 1, QStringLiteral("2024-05-01"));
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET LongNarration = 'Rent paid'"));
    QMdiArea* area = m_area.get();

    ChildWindow* home = WindowRegistry::open(QStringLiteral("frmHome"));
    QVERIFY(home);
    QCOMPARE(front(area), home);

    OpenRequest r;
    r.header = QStringLiteral("PAYMENT");
    QPointer<ChildWindow> payment = WindowRegistry::open(QStringLiteral("frmPayment"), r);
    QVERIFY(payment);
    QCOMPARE(front(area), payment.data());
    Form f(payment);

    // F4 in the long narration: the narration list is in front; its choice
    // brings the voucher back with the focus in the narration.
    f.txtLongNarration->setFocus();
    press(Qt::Key_F4);
    auto* viewer = qobject_cast<frmStdNarrationViewer*>(WindowRegistry::find(QStringLiteral("frmStdNarrationViewer")));
    QVERIFY(viewer);
    QCOMPARE(front(area), viewer);
    viewer->list()->setFocus();
    press(Qt::Key_Return);
    flush();
    QCOMPARE(f.txtLongNarration->text(), QStringLiteral("Rent paid"));
    QCOMPARE(front(area), payment.data());
    QCOMPARE(focusName(), QStringLiteral("txtLongNarration"));
    press(Qt::Key_Space);
    QCOMPARE(f.txtLongNarration->text(), QStringLiteral("Rent paid "));

    // F4 in the account box: the party finder, then back to the account box.
    f.txtAccountName->setFocus();
    press(Qt::Key_F4);
    auto* finder = qobject_cast<frmAccountViewer*>(WindowRegistry::find(QStringLiteral("frmAccountViewer")));
    QVERIFY(finder);
    QCOMPARE(front(area), finder);
    finder->searchBox()->setFocus();
    QTest::keyClicks(finder->searchBox(), QStringLiteral("Sup"));
    finder->list()->setFocus();
    press(Qt::Key_Return);
    flush();
    QCOMPARE(f.txtAccountID->text(), QString::number(Supplier));
    QCOMPARE(front(area), payment.data());
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));

    // F3 in the account box: the account master; closed with Esc, the
    // voucher is in front again with the focus in the account box.
    press(Qt::Key_F3);
    ChildWindow* accounts = WindowRegistry::find(QStringLiteral("frmAccounts"));
    QVERIFY(accounts);
    QCOMPARE(front(area), accounts);
    QCOMPARE(focusWindow(), accounts);
    press(Qt::Key_Escape);
    flush();
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmAccounts")));
    QCOMPARE(front(area), payment.data());
    QCOMPARE(focusName(), QStringLiteral("txtAccountName"));

    // Closing the voucher window itself hands the front back to the home screen.
    f.cmdClose->click();
    flush();
    QVERIFY(!payment);
    QCOMPARE(front(area), home);
}

void TestWindowFront::masterSavingARowStaysInFront()
{
    QMdiArea* area = m_area.get();
    ChildWindow* home = WindowRegistry::open(QStringLiteral("frmHome"));
    QVERIFY(home);
    ChildWindow* payees = WindowRegistry::open(QStringLiteral("frmPayee"));
    QVERIFY(payees);
    QCOMPARE(front(area), payees);
    auto* add = payees->findChild<QPushButton*>(QStringLiteral("cmdAdd"));
    auto* name = payees->findChild<QLineEdit*>(QStringLiteral("txtPayeeName"));
    add->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(focused(), name);
    type(QStringLiteral("Ganesh"));
    {
        // Saved while the focus is in the name box (as with the button's
        // Alt key): the entry frame, and the box with it, is disabled; the
        // box that says so takes the activation.
        ActivatingBoxes boxes;
        add->click();
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("New Payee has been Added.")});
    }
    QVERIFY(activate(area));
    QCOMPARE(front(area), payees);
    QCOMPARE(focusWindow(), payees);
    // The next keys reach the master: Enter on Add begins another payee.
    QCOMPARE(focused(), add);
    press(Qt::Key_Return);
    QCOMPARE(focused(), name);
}

// A window opened from the keyboard has the keyboard (a window whose boxes
// wait for New: its New button); closed, the window in front before it has
// the keyboard again.
void TestWindowFront::windowInFrontHasTheKeyboard()
{
    testing::MessageRecorder boxes;
    QMdiArea* area = m_area.get();
    OpenRequest r;
    r.header = QStringLiteral("PAYMENT");
    QPointer<ChildWindow> payment = WindowRegistry::open(QStringLiteral("frmPayment"), r);
    QVERIFY(payment);
    QCOMPARE(focusWindow(), payment.data());
    QPointer<ChildWindow> oldCase = WindowRegistry::open(QStringLiteral("frmOldCase"));
    QVERIFY(oldCase);
    QCOMPARE(front(area), oldCase.data());
    QCOMPARE(focusWindow(), oldCase.data());
    QVERIFY(QApplication::focusWidget()->isEnabled());

    closeChildWindow(oldCase);
    flush();
    QVERIFY(!oldCase);
    QCOMPARE(front(area), payment.data());
    QCOMPARE(focusWindow(), payment.data());
}

void TestWindowFront::caseVoucherWindowsOpenAtTheTopLeft_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("refund") << "frmRefund";
    QTest::newRow("close a case") << "frmCloseCase";
    QTest::newRow("expense voucher") << "frmExpenseVoucher";
}

// With another window open at the top left, a case voucher window still
// opens there (the area would otherwise put it where it finds room, at the
// bottom right).
void TestWindowFront::caseVoucherWindowsOpenAtTheTopLeft()
{
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    ChildWindow* first = WindowRegistry::open(QStringLiteral("frmHandyCashBook"));
    QVERIFY(first);
    ChildWindow* w = WindowRegistry::open(window);
    QVERIFY(w);
    QCoreApplication::processEvents();
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->pos().x(), 0);
    QVERIFY2(frame->pos().y() <= 1, qPrintable(QString::number(frame->pos().y())));
}

void TestWindowFront::windowsOpenAtTheirPlace_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("topLeft"); // else centred in the area
    QTest::newRow("installment receipt") << "frmInstallmentReceiptWithInterest" << true;
    QTest::newRow("first receipt window") << "frmInstallmentReceipt1" << true;
    QTest::newRow("second receipt window") << "frmInstallmentReceipt" << true;
    QTest::newRow("salesman bill") << "frmPartyBill" << true;
    QTest::newRow("company information") << "frmCompany" << true;
    QTest::newRow("options, a place of its own none") << "frmOptions" << false;
}

// With another window open, a window opens at the place its form gives it
// (the top left) or, having none, centred in the area: never where the area
// finds room beside the windows open (the bottom right).
void TestWindowFront::windowsOpenAtTheirPlace()
{
    QFETCH(QString, window);
    QFETCH(bool, topLeft);
    testing::MessageRecorder boxes;
    QVERIFY(WindowRegistry::open(QStringLiteral("frmHandyCashBook")));
    ChildWindow* w = WindowRegistry::open(window);
    QVERIFY(w);
    QCoreApplication::processEvents();
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame);
    const QSize room = m_area->viewport()->size();
    const QPoint at = topLeft ? QPoint(0, 1)
                              : QPoint(std::max(0, (room.width() - frame->width()) / 2),
                                    std::max(0, (room.height() - frame->height()) / 2));
    QVERIFY2((frame->pos() - at).manhattanLength() <= 1,
        qPrintable(QStringLiteral("%1,%2").arg(frame->pos().x()).arg(frame->pos().y())));
    QVERIFY(m_area->viewport()->rect().contains(frame->geometry()));
}

void TestWindowFront::accountRowOverlapsNothing_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("handy cash book") << "frmHandyCashBook";
    QTest::newRow("cash book") << "frmCashBook";
    QTest::newRow("account statement") << "frmAccountStatement";
}

// At the size its form gives it, the row that chooses the account shows each
// of its controls beside the others (the tick box is not drawn over the name
// box).
void TestWindowFront::accountRowOverlapsNothing()
{
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    ChildWindow* w = WindowRegistry::open(window);
    QVERIFY(w);
    QCoreApplication::processEvents();
    auto* row = w->findChild<QWidget*>(QStringLiteral("fraDisplayLedgerInformation"));
    QVERIFY(row);
    QList<QWidget*> shown;
    for (QWidget* c : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible())
            shown << c;
    QVERIFY(shown.size() >= 4);
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                qPrintable(shown[i]->objectName() + QStringLiteral(" over ") + shown[j]->objectName()));
}

QTEST_MAIN(TestWindowFront)
#include "tst_windowfront.moc"
