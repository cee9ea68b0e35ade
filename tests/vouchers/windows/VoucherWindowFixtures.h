#pragma once
// A signed-in company for the voucher window tests: a session of the year
// 2024-25, a user, and a few accounts in the groups the lookup tells apart.
// Keys go to the control that has the focus, as a user's keys do.

#include "../VoucherFixtures.h"
#include "ui/WindowRegistry.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QMdiSubWindow>
#include <QStyleOptionTitleBar>
#include <QtTest>

namespace wfix {

// Account ids of the fixture.
enum : qint64 { Cash = 1, Stock = 2, Bank = 301, Rent = 302, Hirer = 303, Supplier = 304, Wages = 305 };

class SignedInCompany : public testing::TempCompany {
public:
    SignedInCompany()
    {
        setBooks({QDate(2024, 4, 1), QDate(2025, 3, 31), QStringLiteral("2024-25")});
        vfix::addUser(1, QStringLiteral("admin"), QStringLiteral("Asha Rao"), QStringLiteral("Accountant"));
        shared::CurrentUserID = 1;
        shared::CurrentSessionID = 1;
        shared::CurrentSessionName = QStringLiteral("2024-25");
        shared::SignedIn = true;
        vfix::addAccount(Bank, QStringLiteral("Bank of Baroda"), 12, 5000, QStringLiteral("D"));
        vfix::addAccount(Rent, QStringLiteral("Rent"), 18, 1250, QStringLiteral("D"));
        vfix::addAccount(Hirer, QStringLiteral("Hirer Ram"), 16);
        vfix::addAccount(Supplier, QStringLiteral("Supplier Shah"), 17, 80, QStringLiteral("C"));
        vfix::addAccount(Wages, QStringLiteral("Wages"), 18);
    }
    ~SignedInCompany()
    {
        shared::CurrentUserID = 0;
        shared::CurrentSessionID = 0;
        shared::CurrentSessionName.clear();
    }
};

// The controls of a voucher window, found by their names (null where the
// window has no such control).
struct Form {
    explicit Form(QWidget* w)
    {
        const auto find = [w](auto*& out, const char* name) {
            out = w->findChild<std::remove_reference_t<decltype(*out)>*>(QString::fromLatin1(name));
        };
        find(lblHeader, "lblHeader");
        find(dtpDate, "dtpDate");
        find(lblDay, "lblDay");
        find(txtVchNo, "txtVchNo");
        find(cboDC, "cboDC");
        find(txtAccountName, "txtAccountName");
        find(txtAccountID, "txtAccountID");
        find(txtAccountName1, "txtAccountName1");
        find(txtAccountID1, "txtAccountID1");
        find(txtAmount, "txtAmount");
        find(txtShortNarration, "txtShortNarration");
        find(cmdAddItemDr, "cmdAddItemDr");
        find(lblBalance, "lblBalance");
        find(lblBalance1, "lblBalance1");
        find(LVDr, "LVDr");
        find(txtLongNarration, "txtLongNarration");
        find(txtTotalDrAmount, "txtTotalDrAmount");
        find(txtTotalCrAmount, "txtTotalCrAmount");
        find(lvwTemp, "lvwTemp");
        find(txtTranType, "txtTranType");
        find(txtVoucherID, "txtVoucherID");
        find(lblUserFullName, "lblUserFullName");
        find(lblPosition, "lblPosition");
        find(cmdSave, "cmdSave");
        find(cmdUpdate, "cmdUpdate");
        find(cmdDelete, "cmdDelete");
        find(cmdPrint, "cmdPrint");
        find(cmdClose, "cmdClose");
    }
    QLabel* lblHeader;
    QDateEdit* dtpDate;
    QLabel* lblDay;
    QLineEdit* txtVchNo;
    QComboBox* cboDC;
    QLineEdit* txtAccountName;
    QLineEdit* txtAccountID;
    QLineEdit* txtAccountName1;
    QLineEdit* txtAccountID1;
    QLineEdit* txtAmount;
    QLineEdit* txtShortNarration;
    QPushButton* cmdAddItemDr;
    QLabel* lblBalance;
    QLabel* lblBalance1;
    QTreeWidget* LVDr;
    QLineEdit* txtLongNarration;
    QLineEdit* txtTotalDrAmount;
    QLineEdit* txtTotalCrAmount;
    QTreeWidget* lvwTemp;
    QLineEdit* txtTranType;
    QLineEdit* txtVoucherID;
    QLabel* lblUserFullName;
    QLabel* lblPosition;
    QPushButton* cmdSave;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
};

inline QWidget* focused()
{
    return QApplication::focusWidget();
}

inline QString focusName()
{
    return focused() ? focused()->objectName() : QString();
}

inline void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* w = focused();
    QVERIFY(w);
    QTest::keyClick(w, key, mods);
}

inline void type(const QString& text)
{
    QWidget* w = focused();
    QVERIFY(w);
    QTest::keyClicks(w, text);
}

inline QStringList listColumn(QTreeWidget* list, int column)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}

inline void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Puts a line into the boxes of a double-entry window as a choice from the
// list would, then presses Add Item.
inline void addLine(Form* f, const QString& side, qint64 accountId, const QString& name, const QString& amount)
{
    f->cboDC->setCurrentIndex(side == QLatin1String("C") ? 1 : 0);
    f->txtAccountID->setText(QString::number(accountId));
    f->txtAccountName->setText(name);
    f->txtAmount->setText(amount);
    f->cmdAddItemDr->click();
}

// The company of one window test, made in init() and dropped in cleanup():
// the windows still open are closed first, their questions answered.
class WindowTestCompany : public SignedInCompany {
public:
    ~WindowTestCompany()
    {
        testing::MessageRecorder boxes;
        for (ChildWindow* w : WindowRegistry::openWindows())
            if (w)
                w->close();
        flush();
    }
};

// Message boxes that take the activation while they are up, as real ones do:
// the window behind loses it and gets it back only when the test hands it
// back (activate), after the handler that showed the box has finished, as
// the desktop does. Every box is answered Yes (or Ok).
class ActivatingBoxes {
public:
    ActivatingBoxes()
    {
        msg::setResponder([this](const msg::Shown& shown) {
            texts << shown.text;
            QWidget box;
            box.setWindowTitle(shown.title);
            box.show();
            box.activateWindow();
            (void)QTest::qWaitForWindowActive(&box);
            box.close();
            return shown.buttons == msg::Buttons::YesNo ? msg::Answer::Yes : msg::Answer::Ok;
        });
    }
    ~ActivatingBoxes() { msg::setResponder({}); }
    QStringList texts;
};

// Clicks the X on the title bar of a window in the main window's area, as
// the mouse does: over it, the press takes the focus to the frame, the
// release closes.
inline void clickCloseOnTitleBar(QMdiSubWindow* frame)
{
    QVERIFY(frame);
    QStyleOptionTitleBar opt;
    opt.initFrom(frame);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = frame->windowFlags();
    opt.titleBarState = int(frame->windowState()) | Qt::WindowActive;
    opt.state |= QStyle::State_Active;
    const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, frame);
    const int border = frame->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
    opt.rect = QRect(border, border, frame->width() - 2 * border, height);
    const QRect x = frame->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, frame);
    QVERIFY(x.isValid());
    QTest::mouseMove(frame, x.center() - QPoint(x.width(), 0));
    QTest::mouseMove(frame, x.center());
    QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, x.center());
}

// Shows the window and makes it the active window.
inline bool activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

} // namespace wfix
