// The master windows driven by keys: the two presses of Add, Enter moving
// through the boxes, Esc, the key filters and colours, the account window's
// opening modes, its look-up and F3.

#include "app/Dispatcher.h"
#include "ui/WindowRegistry.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "data/SchemaUpgrade.h"
#include "masters/windows/MasterWindow.h"
#include "platform/Database.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Drives the master windows with simulated keys and mouse clicks, then checks the box texts,
// focus, colours, recorded messages and database rows that result. Each test makes a temporary
// company, sets the sign-in flag and installs a message recorder before it opens a window, because
// the windows read the database and put questions as they go. Controls are reached by object name,
// so renaming one in a window breaks the tests here. The window registry, its host area and the
// sign-in flag are shared by the tests, so whatever one test leaves open or set reaches the next
// unless it is cleaned up. Functions ending in _data supply the rows for the test of the same
// name.
template <typename T>
T* control(QWidget* w, const char* name)
{
    // The search goes through all descendants and matches both the name and the type T, so a
    // control that exists under this name but is of another class counts as not found.
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    // qFatal ends the whole test program, so the pointer returned is never null and callers use it
    // without a check of their own.
    if (!c)
        qFatal("no control %s", name);
    return c;
}

QWidget* focused()
{
    // Qt gives null here while no window of the application is active, or when the active one has
    // no focused control. That is why the tests wait for a window to become active before they
    // compare the focus.
    return QApplication::focusWidget();
}

QString focusedName()
{
    // With nothing focused the name is empty, so a comparison fails with a readable message
    // instead of following a null pointer.
    return focused() ? focused()->objectName() : QString();
}

void closeAll()
{
    for (ChildWindow* w : WindowRegistry::openWindows())
        w->close();
    // Closing a window only posts its deletion, and no event loop runs between the steps of a
    // test. Sending the deferred deletes here destroys the windows at once, so the next test does
    // not find them still registered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens the window through the registry, shown and active.
QWidget* openActive(const QString& name, const OpenRequest& request = {})
{
    // The request decides how a window starts, such as on its list or on one account. The default
    // one stands for an opening from the menu.
    ChildWindow* w = WindowRegistry::open(name, request);
    if (!w)
        return nullptr;
    w->activateWindow();
    // Activation is only a request to the window system and takes effect later. Without the wait
    // the focus checks that follow could see no focused control. Both failures give null, so
    // callers test the result with QVERIFY.
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    return w;
}

// Adds a primary group by the group window's keys: Add, the name, "Y" as
// Primary, Save.
void addPrimaryGroup(QWidget* w, const QString& name)
{
    auto* add = control<QPushButton>(w, "cmdAdd");
    // The same button starts the addition on the first press and saves it on the second, which is
    // why one pointer serves both ends of this helper.
    QTest::keyClick(add, Qt::Key_Return);
    QTest::keyClicks(control<QLineEdit>(w, "txtAccountsGroupName"), name);
    auto* yn = control<QLineEdit>(w, "txtYN");
    yn->setFocus();
    // Focus given by code does not select the text, so the box's present value is selected by hand
    // and the typed letter replaces it instead of being added to it.
    yn->selectAll();
    QTest::keyClicks(yn, QStringLiteral("y"));
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Return);
}

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each data row. The
// tests count on records the temporary company starts with: account 1 is Cash, account 62 is
// Contingency Deposit, group 16 is Sundry Debtors and group 17 is Sundry Creditors. A change to
// that starting data must be followed here.
class tst_MasterWindows : public QObject {
    Q_OBJECT
private slots:
    // Each test sets the flag once more after making its company, so it holds whatever the setting
    // up of the company does to it.
    void init() { shared::SignedIn = true; }
    void cleanup()
    {
        // The test's own recorder is gone once the test function has returned. This one takes its
        // place, so a window closed with an unfinished entry puts its question to the recorder and
        // not to a real message box that would wait for a user.
        testing::MessageRecorder yes;
        closeAll();
    }

    void addAndSaveByKeys()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(QStringLiteral("frmPayee"));
        QVERIFY(w);
        auto* add = control<QPushButton>(w, "cmdAdd");
        auto* close = control<QPushButton>(w, "cmdClose");
        auto* name = control<QLineEdit>(w, "txtPayeeName");
        auto* lv = control<QTreeWidget>(w, "lv1");
        // A freshly opened window waits on Add with its entry frame disabled, so nothing can be
        // typed before an addition starts or a row is loaded.
        QCOMPARE(focused(), add);
        QVERIFY(!control<QGroupBox>(w, "fraPayeeInformation")->isEnabled());

        // The first press turns the window to entry: Add becomes Save, Close becomes Cancel,
        // Update and Delete go off, and the focus moves to the name box.
        QTest::keyClick(add, Qt::Key_Return);
        QCOMPARE(add->text(), QStringLiteral("&Save"));
        QCOMPARE(close->text(), QStringLiteral("&Cancel"));
        QVERIFY(!control<QPushButton>(w, "cmdUpdate")->isEnabled());
        QVERIFY(!control<QPushButton>(w, "cmdDelete")->isEnabled());
        QCOMPARE(focused(), name);

        // Quotes and brackets never reach the box.
        QTest::keyClicks(name, QStringLiteral("Co'mp[an]y#"));
        // Eleven characters are typed and four are dropped: the quote, the two brackets and the
        // hash sign. The seven letters of "Company" are left.
        QCOMPARE(name->text(), QStringLiteral("Company"));
        QCOMPARE(name->palette().color(QPalette::Base), MasterWindow::focusColor());
        // Enter in the only box moves on to the button, which now saves. The empty message list
        // shows that this move alone neither saves nor asks.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(focused(), add);
        QVERIFY(boxes.shown().isEmpty());
        QTest::keyClick(add, Qt::Key_Return);
        QCOMPARE(boxes.lastText(), QStringLiteral("New Payee has been Added."));
        QCOMPARE(add->text(), QStringLiteral("&Add"));
        QCOMPARE(close->text(), QStringLiteral("&Close"));
        // The new company has no payees, so one row is the whole list. The name stands in column
        // 1, which is why the other tests look rows up by that column, while column 0 is hidden
        // from the user.
        QCOMPARE(lv->topLevelItemCount(), 1);
        QCOMPARE(lv->topLevelItem(0)->text(1), QStringLiteral("Company"));
        QVERIFY(lv->isColumnHidden(0));
        // The box is emptied after a save, so a second addition does not start from the name of
        // the first.
        QCOMPARE(name->text(), QString());
    }

    void oneWindowInTheMainWindowsArea()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QMdiArea area;
        area.resize(1200, 800);
        area.show();
        // With a host set, the registry puts its windows into that area as sub-windows. Without
        // one they open as separate windows, which is what openActive relies on in the other
        // tests.
        WindowRegistry::setHost(&area);
        ChildWindow* w = WindowRegistry::open(QStringLiteral("frmArticle"));
        QVERIFY(w);
        // The area wraps the window in a frame of its own, so the parent is the sub-window, and
        // the position and the frameless flag are read from there.
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(sub);
        QVERIFY(sub->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(sub->pos(), QPoint(0, 1));
        QCOMPARE(w->windowTitle(), QString());
        // An addition in progress survives a second opening (F3 or the menu).
        control<QPushButton>(w, "cmdAdd")->click();
        control<QLineEdit>(w, "txtArticleName")->setText(QStringLiteral("Scooter"));
        // The same pointer comes back and the area still holds one sub-window, so a second opening
        // neither replaces the window nor resets its boxes.
        QCOMPARE(WindowRegistry::open(QStringLiteral("frmArticle")), w);
        QCOMPARE(area.subWindowList().size(), 1);
        QCOMPARE(control<QLineEdit>(w, "txtArticleName")->text(), QStringLiteral("Scooter"));
        QVERIFY(w->hasEntryInProgress());
        // The area is a local object, so the registry must let go of it before the function ends.
        // The windows are closed here rather than in cleanup, while the area, the company and this
        // test's recorder still exist.
        WindowRegistry::setHost(nullptr);
        closeAll();
    }

    void enterMovesThroughTheTdsBoxes()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(QStringLiteral("frmTDSCategory"));
        QVERIFY(w);
        // The mouse starts the addition here, and the focus must land in the name box just as it
        // does after Enter on Add.
        QTest::mouseClick(control<QPushButton>(w, "cmdAdd"), Qt::LeftButton);
        QCOMPARE(focusedName(), QStringLiteral("txtTDSCategoryName"));
        // An empty name box keeps the focus during an addition.
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtTDSCategoryName"));
        QTest::keyClicks(focused(), QStringLiteral("Rent"));
        // The loop starts in the name box with "Rent" typed. The first Enter leads to the section,
        // the second to the code and the third to the button. Section and code are left empty and
        // still let the focus go, unlike the name.
        const QStringList order{"txtSection", "txtCode", "cmdAdd"};
        for (const QString& next : order) {
            QTest::keyClick(focused(), Qt::Key_Return);
            QCOMPARE(focusedName(), next);
        }
        // The focused box is painted, the others idle; no text is selected.
        auto* name = control<QLineEdit>(w, "txtTDSCategoryName");
        // A line edit normally selects all its text when Tab brings the focus, so this reason is
        // the one that shows whether the window takes the selection away again.
        name->setFocus(Qt::TabFocusReason);
        QCOMPARE(name->palette().color(QPalette::Base), MasterWindow::focusColor());
        QCOMPARE(control<QLineEdit>(w, "txtCode")->palette().color(QPalette::Base), MasterWindow::idleColor());
        QVERIFY(!name->hasSelectedText());
    }

    void escape()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(QStringLiteral("frmArticle"));
        QVERIFY(w);
        // A QPointer turns null by itself when its widget is destroyed, so it can tell a closed
        // window from one still there without touching freed memory.
        QPointer<QWidget> alive(w);
        QTest::keyClick(control<QPushButton>(w, "cmdAdd"), Qt::Key_Return);
        auto* name = control<QLineEdit>(w, "txtArticleName");
        QTest::keyClicks(name, QStringLiteral("Tractor"));
        // The answer is queued before the key is pressed, because the question is put and answered
        // inside the key handling. It serves one question only.
        boxes.answer(msg::Answer::No);
        QTest::keyClick(name, Qt::Key_Escape);
        QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
        QCOMPARE(name->text(), QStringLiteral("Tractor"));
        // No answer is queued this time, and the recorder's default lets the cancel go ahead: the
        // box is emptied and the button reads Add again.
        QTest::keyClick(name, Qt::Key_Escape);
        QCOMPARE(name->text(), QString());
        QCOMPARE(control<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("&Add"));
        QVERIFY(alive);
        // The earlier question is cleared away, so the empty list at the end speaks only for the
        // last Escape.
        boxes.clear();
        // With no entry in progress, Escape closes the window instead of cancelling, and does so
        // without a question. The deletion is only posted, so it is sent by hand before the
        // pointer is checked.
        QTest::keyClick(control<QPushButton>(w, "cmdAdd"), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
        QVERIFY(boxes.shown().isEmpty());
    }

    void duplicateNameCallsTheFocusBack()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        // The existing paper goes straight into the table in capitals and small letters, while the
        // test types it in small letters only, so the check for duplicates must ignore case to
        // find it.
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Paper (PaperID, PaperName) VALUES (1, 'Ration Card')"));
        QWidget* w = openActive(QStringLiteral("frmPaper"));
        QVERIFY(w);
        QTest::keyClick(control<QPushButton>(w, "cmdAdd"), Qt::Key_Return);
        auto* name = control<QLineEdit>(w, "txtPaperName");
        QTest::keyClicks(name, QStringLiteral("ration card"));
        // The duplicate is reported as soon as Enter leaves the name box, before any attempt to
        // save.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Create Paper"));
        QCOMPARE(focused(), name);
        // The name comes back focused and selected, so the next key typed replaces the rejected
        // text at once.
        QVERIFY(name->hasSelectedText());
    }

    void doubleClickLoadsARow()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(QStringLiteral("frmAccountsGroup"));
        QVERIFY(w);
        auto* lv = control<QTreeWidget>(w, "lv1");
        // Taking value(0) from the result gives null when nothing was found, where plain indexing
        // into an empty list would not be allowed.
        QTreeWidgetItem* item = lv->findItems(QStringLiteral("Sundry Debtors"), Qt::MatchExactly, 1).value(0);
        QVERIFY(item);
        lv->setCurrentItem(item);
        // The signal is sent by hand, so the row need not be scrolled into view first. The row is
        // made current beforehand, as a real double-click would leave it.
        emit lv->itemDoubleClicked(item, 1);
        QCOMPARE(control<QLineEdit>(w, "txtAccountsGroupName")->text(), QStringLiteral("Sundry Debtors"));
        // Sundry Debtors is a primary group, so its parent box is read-only. Add goes off while a
        // row is loaded, which leaves Update, Delete and Cancel to act on it.
        QCOMPARE(control<QLineEdit>(w, "txtYN")->text(), QStringLiteral("Y"));
        QVERIFY(control<QLineEdit>(w, "txtUnderGroup")->isReadOnly());
        QVERIFY(!control<QPushButton>(w, "cmdAdd")->isEnabled());
        QCOMPARE(control<QPushButton>(w, "cmdClose")->text(), QStringLiteral("&Cancel"));
        QCOMPARE(focusedName(), QStringLiteral("txtAccountsGroupName"));
        // Typing n in the Primary box: a capital, and the parent box opens.
        auto* yn = control<QLineEdit>(w, "txtYN");
        yn->setFocus();
        yn->selectAll();
        // The x is refused and leaves the old value selected, then the n replaces it and is turned
        // into a capital. Had the x been taken, the box would not hold a single N.
        QTest::keyClicks(yn, QStringLiteral("xn"));
        QCOMPARE(yn->text(), QStringLiteral("N"));
        QVERIFY(!control<QLineEdit>(w, "txtUnderGroup")->isReadOnly());
    }

    // Right after Add the new group is in the window's list, chosen and in
    // sight (after the rows listed before); after Update and Delete the list
    // follows.
    void groupListFollowsAddUpdateAndDelete()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(QStringLiteral("frmAccountsGroup"));
        QVERIFY(w);
        auto* lv = control<QTreeWidget>(w, "lv1");
        auto* name = control<QLineEdit>(w, "txtAccountsGroupName");
        // The names are read from the list anew at each call, so the same helper serves before and
        // after the list is refilled.
        const auto names = [lv] {
            QStringList n;
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                n << lv->topLevelItem(i)->text(1);
            return n;
        };
        // The company starts with groups of its own, so the checks compare with this count and not
        // with a fixed number.
        const int before = lv->topLevelItemCount();
        addPrimaryGroup(w, QStringLiteral("Jobbers"));
        QCOMPARE(boxes.lastText(), QStringLiteral("New AccountsGroup has been Added."));
        QCOMPARE(lv->topLevelItemCount(), before + 1);
        QVERIFY(lv->currentItem());
        QCOMPARE(lv->currentItem()->text(1), QStringLiteral("Jobbers"));
        // An item scrolled out of sight has a rectangle outside the viewport, so the overlap shows
        // that the list was scrolled to the new row and not merely that the row was chosen.
        QVERIFY(lv->visualItemRect(lv->currentItem()).intersects(lv->viewport()->rect()));

        // Renamed: the list shows the new name.
        QTreeWidgetItem* item = lv->currentItem();
        // The double-click loads the group into the boxes, so the update that follows has a record
        // to write to.
        emit lv->itemDoubleClicked(item, 1);
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Jobbers North"));
        QTest::mouseClick(control<QPushButton>(w, "cmdUpdate"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Accounts Group updated"));
        QVERIFY(names().contains(QStringLiteral("Jobbers North")));
        // The list of names is searched for whole entries, so "Jobbers North" does not count as
        // "Jobbers", and the check proves that the old name is gone.
        QVERIFY(!names().contains(QStringLiteral("Jobbers")));

        // Deleted: gone from the list.
        item = lv->findItems(QStringLiteral("Jobbers North"), Qt::MatchExactly, 1).value(0);
        QVERIFY(item);
        // The row was looked up again after the update, because an item pointer from before need
        // not survive the refilling of the list.
        lv->setCurrentItem(item);
        emit lv->itemDoubleClicked(item, 1);
        // Delete asks before it acts, so the Yes must be waiting when the button is clicked.
        boxes.answer(msg::Answer::Yes);
        QTest::mouseClick(control<QPushButton>(w, "cmdDelete"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Accounts Group Deleted"));
        QCOMPARE(lv->topLevelItemCount(), before);
        QVERIFY(!names().contains(QStringLiteral("Jobbers North")));
    }

    // A group added in the group window opened by F3 from the account
    // window's group box is offered by that box's pick list at its next use,
    // without reopening the account window; the account takes it. The group
    // window's own parent list offers pre-defined groups only, so the new
    // group is not among them.
    void groupAddedMeanwhileIsOfferedToTheAccountWindow()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(QStringLiteral("frmAccounts"));
        QVERIFY(w);
        QTest::keyClick(control<QPushButton>(w, "cmdAdd"), Qt::Key_Return);
        QTest::keyClicks(control<QLineEdit>(w, "txtAccountName"), QStringLiteral("Shree Traders"));
        auto* group = control<QLineEdit>(w, "txtAccountsGroupName");
        auto* pick = control<QTreeWidget>(w, "lvwTemp");
        // Focus arriving by Tab brings the pick list up. The group box is still empty at this
        // point, so the count taken next covers the unfiltered list.
        group->setFocus(Qt::TabFocusReason);
        QVERIFY(pick->isVisible());
        const int before = pick->topLevelItemCount();
        QTest::keyClick(group, Qt::Key_F3);
        ChildWindow* groups = WindowRegistry::find(QStringLiteral("frmAccountsGroup"));
        QVERIFY(groups);
        // F3 opened the second window, but the focus changes in it need it to be the active one,
        // so the test activates it and waits as openActive does.
        groups->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(groups));
        addPrimaryGroup(groups, QStringLiteral("Jobbers"));
        QCOMPARE(boxes.lastText(), QStringLiteral("New AccountsGroup has been Added."));
        auto* add = control<QPushButton>(groups, "cmdAdd");

        // The group window's parent list: pre-defined groups only.
        QTest::keyClick(add, Qt::Key_Return);
        auto* under = control<QLineEdit>(groups, "txtUnderGroup");
        under->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(under, QStringLiteral("Jobb"));
        // "Jobbers" has just been saved and would match these letters, so the empty list shows
        // that the parent list leaves out groups the user has added.
        QCOMPARE(control<QTreeWidget>(groups, "lvwTemp")->topLevelItemCount(), 0);
        boxes.answer(msg::Answer::Yes);
        QTest::mouseClick(control<QPushButton>(groups, "cmdClose"), Qt::LeftButton); // cancel the addition
        QTest::mouseClick(control<QPushButton>(groups, "cmdClose"), Qt::LeftButton); // close
        // The deletion posted by the second click is carried out now, so that the registry no
        // longer finds the group window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmAccountsGroup")));

        // Back in the account window: the group box's list offers the new group.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        group->setFocus(Qt::TabFocusReason);
        QTest::keyClick(group, Qt::Key_Return); // the empty box lists every group
        group->setFocus(Qt::TabFocusReason);
        // One row more than before F3, although the account window was never closed: the pick list
        // was read again when the box was used.
        QCOMPARE(pick->topLevelItemCount(), before + 1);
        QTest::keyClicks(group, QStringLiteral("jobb"));
        QCOMPARE(pick->topLevelItemCount(), 1);
        // The small letters typed match one group, and Enter puts the group's name in its stored
        // spelling into the box and its key into the id box.
        QTest::keyClick(group, Qt::Key_Return);
        QCOMPARE(group->text(), QStringLiteral("Jobbers"));
        // The key was given out when the group was saved, so the expected value is read from the
        // table instead of being written down here.
        QCOMPARE(control<QLineEdit>(w, "txtAccountsGroupID")->text(),
            db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT AccountsGroupID FROM AccountsGroup WHERE AccountsGroupName = 'Jobbers'"))
                .toString());
    }

    void accountWindowOpensInTheModeItIsGiven_data()
    {
        // The type of each column must be the same as in the matching QFETCH, which is why the
        // record ids in the rows are written as qint64(0) and qint64(62) and not as plain numbers.
        QTest::addColumn<int>("entryMode");
        QTest::addColumn<qint64>("recordId");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("payeePanel");
        // Mode 0 without a record opens on tab 1, the list, with the boxes empty. Mode 1 with
        // record 62 opens on tab 0 with the account loaded and its payee panel showing.
        QTest::newRow("menu or F3") << 0 << qint64(0) << 1 << "" << false;
        QTest::newRow("one account") << 1 << qint64(62) << 0 << "Contingency Deposit" << true;
    }
    void accountWindowOpensInTheModeItIsGiven()
    {
        QFETCH(int, entryMode);
        QFETCH(qint64, recordId);
        QFETCH(int, tab);
        QFETCH(QString, name);
        QFETCH(bool, payeePanel);
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        OpenRequest request;
        request.entryMode = entryMode;
        request.recordId = recordId;
        QWidget* w = openActive(QStringLiteral("frmAccounts"), request);
        QVERIFY(w);
        QCOMPARE(control<QTabWidget>(w, "SSTab1")->currentIndex(), tab);
        QCOMPARE(control<QLineEdit>(w, "txtAccountName")->text(), name);
        // A widget counts as visible only when all its parents are visible too, so the panel can
        // pass as shown only if the tab it sits on is the one in front.
        QCOMPARE(control<QGroupBox>(w, "fraPayee")->isVisible(), payeePanel);
        QVERIFY(!control<QGroupBox>(w, "fraTDSCategory")->isVisible());
        QVERIFY(control<QTreeWidget>(w, "lv1")->topLevelItemCount() > 0);
        // Asked again while open: only brought to the front.
        OpenRequest other;
        // This default request names no account, so it must not clear or replace the one being
        // shown.
        WindowRegistry::open(QStringLiteral("frmAccounts"), other);
        QCOMPARE(control<QLineEdit>(w, "txtAccountName")->text(), name);
        if (payeePanel) {
            // The payee box is locked while "TDS Applicable" is unticked.
            auto* payee = control<QLineEdit>(w, "txtPayeeName");
            QVERIFY(payee->isReadOnly());
            QTest::mouseClick(control<QCheckBox>(w, "chkTDSApplicable"), Qt::LeftButton);
            QVERIFY(!payee->isReadOnly());
            // Unlocking must also give back the focus policy. A box that can be edited but cannot
            // take the focus by Tab or click would be of no use to the clerk.
            QCOMPARE(payee->focusPolicy(), Qt::StrongFocus);
        }
    }

    // "TDS Applicable" ticked while one account was shown is not ticked when
    // the next is shown: its payee box starts locked.
    void tdsTickNotCarriedIntoTheNextAccount()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        OpenRequest request;
        request.entryMode = 1;
        request.recordId = 62;
        QWidget* w = openActive(QStringLiteral("frmAccounts"), request);
        QVERIFY(w);
        auto* tick = control<QCheckBox>(w, "chkTDSApplicable");
        auto* payee = control<QLineEdit>(w, "txtPayeeName");
        // The tick is set by hand on the first showing of the account, which unlocks the payee
        // box. That is the state that must not be carried over.
        QTest::mouseClick(tick, Qt::LeftButton);
        QVERIFY(!payee->isReadOnly());
        boxes.answer(msg::Answer::Yes);
        // The button reads Cancel at this point, so the click drops the entry and leaves the
        // window open. The control pointers taken above therefore stay valid for the second half.
        QTest::mouseClick(control<QPushButton>(w, "cmdClose"), Qt::LeftButton);
        QVERIFY(!control<QGroupBox>(w, "fraPayee")->isVisible());
        // The same account is asked for again in the same window, so the boxes are filled afresh,
        // and both the tick and the lock must be back at their starting state.
        WindowRegistry::open(QStringLiteral("frmAccounts"), request);
        QCOMPARE(control<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Contingency Deposit"));
        QVERIFY(control<QGroupBox>(w, "fraPayee")->isVisible());
        QVERIFY(!tick->isChecked());
        QVERIFY(payee->isReadOnly());
    }

    // A large opening balance: the list shows it "#,##0.00", the box as a
    // plain number the box reads back, never with an exponent.
    void openingBalanceTexts_data()
    {
        QTest::addColumn<double>("opBal");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("boxed");
        // Qt's default text for a double has six significant digits and would give "1e+06" for
        // this amount, so both the list and the box need a format of their own.
        QTest::newRow("a million") << 1000000.0 << "1,000,000.00" << "1000000";
        // At six digits this amount would lose its last whole digits as well as its fraction. The
        // list pads the fraction to two places, while the box shows it as short as it is.
        QTest::newRow("paise") << 1234567.1 << "1,234,567.10" << "1234567.1";
        QTest::newRow("nothing") << 0.0 << "0.00" << "0";
    }
    void openingBalanceTexts()
    {
        QFETCH(double, opBal);
        QFETCH(QString, listed);
        QFETCH(QString, boxed);
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        // The balance is written before the window opens, since the list is filled from the table
        // on opening.
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = ? WHERE AccountID = 62"), {opBal});
        QWidget* w = openActive(QStringLiteral("frmAccounts"));
        QVERIFY(w);
        auto* lv = control<QTreeWidget>(w, "lv1");
        // Column 0 holds the account's key as text, so the search goes by key here. The opening
        // balance is read from column 5.
        QTreeWidgetItem* item = lv->findItems(QStringLiteral("62"), Qt::MatchExactly, 0).value(0);
        QVERIFY(item);
        QCOMPARE(item->text(5), listed);
        lv->setCurrentItem(item);
        emit lv->itemDoubleClicked(item, 1);
        QCOMPARE(control<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Contingency Deposit"));
        QCOMPARE(control<QLineEdit>(w, "txtOPBal")->text(), boxed);
        QVERIFY(boxes.shown().isEmpty());
    }

    // The account window already open is asked for one account (a list's
    // double-click): from its list it opens on that account; during an edit
    // the user is asked first and No keeps the edit.
    void accountWindowTakesAnotherAccount_data()
    {
        QTest::addColumn<qint64>("openOn");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("payeePanel");
        // An openOn of 0 leaves the window on its list, and an answer of -1 means that no question
        // is expected and none is queued.
        QTest::newRow("on its list") << qint64(0) << -1 << true << "Contingency Deposit" << true;
        QTest::newRow("editing, Yes") << qint64(1) << int(msg::Answer::Yes) << true << "Contingency Deposit" << true;
        // The refused request leaves account 1 with the typed name, and the payee panel that
        // account 62 would bring must not appear.
        QTest::newRow("editing, No") << qint64(1) << int(msg::Answer::No) << false << "Typed" << false;
    }
    void accountWindowTakesAnotherAccount()
    {
        QFETCH(qint64, openOn);
        QFETCH(int, answer);
        QFETCH(bool, opened);
        QFETCH(QString, name);
        QFETCH(bool, payeePanel);
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        OpenRequest request;
        // A key of 0 asks for the list, any other key for that one account, so the single column
        // openOn sets both parts of the request.
        request.entryMode = openOn ? 1 : 0;
        request.recordId = openOn;
        QWidget* w = openActive(QStringLiteral("frmAccounts"), request);
        QVERIFY(w);
        auto* nameBox = control<QLineEdit>(w, "txtAccountName");
        if (openOn) {
            QCOMPARE(nameBox->text(), QStringLiteral("Cash"));
            nameBox->setText(QStringLiteral("Typed"));
        }
        if (answer >= 0)
            boxes.answer(msg::Answer(answer));
        // The return value tells the caller whether the account was really opened. It is false
        // when the user chose to keep the edit.
        QCOMPARE(OpenAccountForEdit(qint64(62)), opened);
        QCOMPARE(boxes.any(QStringLiteral("Do you want to Cancel Transaction?")), answer >= 0);
        // The count as well as the text is checked, so asking twice, or showing a second message
        // after the answer, fails the test too.
        QCOMPARE(boxes.shown().size(), answer >= 0 ? 1 : 0);
        QCOMPARE(WindowRegistry::find(QStringLiteral("frmAccounts")), w);
        QCOMPARE(control<QTabWidget>(w, "SSTab1")->currentIndex(), 0);
        QCOMPARE(nameBox->text(), name);
        // The hidden key must change together with the visible name. If it lagged behind, the
        // update further down would write to the wrong account.
        QCOMPARE(control<QLineEdit>(w, "txtAccountID")->text(), opened ? QStringLiteral("62") : QStringLiteral("1"));
        QCOMPARE(control<QGroupBox>(w, "fraPayee")->isVisible(), payeePanel);
        QCOMPARE(control<QPushButton>(w, "cmdClose")->text(), QStringLiteral("&Cancel"));
        // An account newly shown, not yet changed, leaves nothing to ask about
        // when the window closes; the typed name kept (No) does.
        QCOMPARE(WindowRegistry::find(QStringLiteral("frmAccounts"))->hasEntryInProgress(), !opened);
        // An update writes the account the window now shows.
        nameBox->setText(QStringLiteral("Renamed"));
        control<QPushButton>(w, "cmdUpdate")->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Account updated"));
        // The key is looked up by the new name, so the result tells which record was written: 62
        // when the other account was opened, 1 when the edit of Cash was kept.
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = ?"),
                     {QStringLiteral("Renamed")})
                     .toLongLong(),
            opened ? qint64(62) : qint64(1));
    }

    void groupLookupByKeys()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(QStringLiteral("frmAccounts"));
        QVERIFY(w);
        QTest::keyClick(control<QPushButton>(w, "cmdAdd"), Qt::Key_Return);
        QCOMPARE(control<QTabWidget>(w, "SSTab1")->currentIndex(), 0);
        auto* name = control<QLineEdit>(w, "txtAccountName");
        QCOMPARE(focused(), name);
        QTest::keyClicks(name, QStringLiteral("Shree Traders"));
        QTest::keyClick(name, Qt::Key_Return);
        // Leaving the name box with Enter fills the still empty print name with the same text, so
        // the next Enter can pass straight on to the group.
        QCOMPARE(control<QLineEdit>(w, "txtPrintName")->text(), QStringLiteral("Shree Traders"));
        QTest::keyClick(focused(), Qt::Key_Return);
        auto* group = control<QLineEdit>(w, "txtAccountsGroupName");
        auto* pick = control<QTreeWidget>(w, "lvwTemp");
        QCOMPARE(focused(), group);
        QVERIFY(pick->isVisible());
        // The list covers no entry box, no button and not the calendar.
        const QRect shown(pick->mapTo(w, QPoint(0, 0)), pick->size());
        // Both rectangles are mapped to the window so that they can be compared. The list's own
        // children and the containers it sits in are skipped, since these overlap it by nature.
        for (QWidget* other : w->findChildren<QWidget*>())
            if (other->isVisible() && other != pick && !pick->isAncestorOf(other) && !other->isAncestorOf(pick)
                && (qobject_cast<QLineEdit*>(other) || qobject_cast<QAbstractButton*>(other)
                    || qobject_cast<QComboBox*>(other) || qobject_cast<QCalendarWidget*>(other)))
                QVERIFY2(!shown.intersects(QRect(other->mapTo(w, QPoint(0, 0)), other->size())),
                    qPrintable(other->objectName()));

        // Enter in the empty box lists every group and keeps the focus.
        QTest::keyClick(group, Qt::Key_Return);
        QCOMPARE(focused(), group);
        // The number of rows is a plain int, and QCOMPARE wants both sides of one type, so the
        // count from the database is converted.
        QCOMPARE(pick->topLevelItemCount(),
            int(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM AccountsGroup")).toLongLong()));

        QTest::keyClicks(group, QStringLiteral("sundry c"));
        QCOMPARE(pick->topLevelItemCount(), 1);
        QCOMPARE(pick->headerItem()->text(1), QStringLiteral("Group"));
        // Down moves the focus from the box into the list, and Enter there takes the highlighted
        // row. This is the second way to choose, next to Enter in the box itself.
        QTest::keyClick(group, Qt::Key_Down);
        QCOMPARE(focused(), pick);
        QTest::keyClick(pick, Qt::Key_Return);
        QCOMPARE(group->text(), QStringLiteral("Sundry Creditors"));
        // Taking a group sets three things at once: its name in the box, its key in the id box and
        // its debit or credit side in the combo. The focus then moves on to the opening balance.
        QCOMPARE(control<QLineEdit>(w, "txtAccountsGroupID")->text(), QStringLiteral("17"));
        QCOMPARE(control<QComboBox>(w, "cboDC")->currentText(), QStringLiteral("C"));
        QCOMPARE(focusedName(), QStringLiteral("txtOPBal"));

        // Only digits and the point in the opening balance.
        QTest::keyClicks(focused(), QStringLiteral("12a-5.5"));
        // Of the seven characters typed, the letter and the minus sign are refused, so "12a-5.5"
        // becomes 125.5.
        QCOMPARE(control<QLineEdit>(w, "txtOPBal")->text(), QStringLiteral("125.5"));
        QTest::mouseClick(control<QPushButton>(w, "cmdAdd"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("New Account has been Added."));
        // After the save the window goes back to its list on tab 1, and the pick list must not
        // stay behind over it.
        QCOMPARE(control<QTabWidget>(w, "SSTab1")->currentIndex(), 1);
        QVERIFY(!pick->isVisible());
        // Joining the two columns in the query checks the amount and the side in one comparison:
        // 125.5 and C give "125.5C".
        QCOMPARE(db::scalar(db::CompanyDatabase,
                     QStringLiteral("SELECT OpBal || DC FROM Account WHERE AccountName = 'Shree Traders'"))
                     .toString(),
            QStringLiteral("125.5C"));
    }

    // Enter in a group pick box takes the group when the typed text matches
    // one group only, and moves on; with two matches it takes nothing (an
    // empty id: the id box stays as it was).
    void enterTakesTheOnlyMatch_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("idBox");
        QTest::addColumn<QString>("id");
        QTest::newRow("account's group") << "frmAccounts" << "txtAccountsGroupName" << "sundry c"
                                         << "Sundry Creditors" << "txtAccountsGroupID" << "17";
        // Two match: the highlighted one, the first, is taken.
        QTest::newRow("account's group, two match") << "frmAccounts" << "txtAccountsGroupName" << "sundry"
                                                    << "Sundry Creditors" << "txtAccountsGroupID" << "17";
        QTest::newRow("group's parent") << "frmAccountsGroup" << "txtUnderGroup" << "sundry c"
                                        << "Sundry Creditors" << "txtUnderGroupID" << "17";
        // The expected row depends on each list's own order. For the same letters this list has
        // Sundry Debtors first, with key 16, while the account window's list has Sundry Creditors
        // first, with key 17.
        QTest::newRow("group's parent, two match") << "frmAccountsGroup" << "txtUnderGroup" << "sundry"
                                                   << "Sundry Debtors" << "txtUnderGroupID" << "16";
    }

    void enterTakesTheOnlyMatch()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, taken);
        QFETCH(QString, idBox);
        QFETCH(QString, id);
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(window);
        QVERIFY(w);
        QTest::keyClick(control<QPushButton>(w, "cmdAdd"), Qt::Key_Return);
        // The box name comes from the data as a QString, so the child is looked up directly and
        // checked by the QVERIFY further down, not by the helper that stops the program.
        auto* pickBox = w->findChild<QLineEdit*>(box);
        auto* pick = control<QTreeWidget>(w, "lvwTemp");
        QVERIFY(pickBox);
        // Keys typed into a read-only box are ignored. The double-click on the Primary box
        // switches the group to one with a parent, which unlocks the box before the typing starts.
        if (pickBox->isReadOnly()) // a new group starts as a primary one
            QTest::mouseDClick(control<QLineEdit>(w, "txtYN"), Qt::LeftButton);
        pickBox->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(pickBox, typed);
        QVERIFY(pick->isVisible());
        const QString idBefore = w->findChild<QLineEdit*>(idBox)->text();
        QTest::keyClick(pickBox, Qt::Key_Return);
        QCOMPARE(pickBox->text(), taken);
        QCOMPARE(w->findChild<QLineEdit*>(idBox)->text(), id.isEmpty() ? idBefore : id);
        if (!id.isEmpty()) {
            QVERIFY(!pick->isVisible());
            // The choice must also move the focus on, so that the clerk does not have to press
            // Enter a second time to leave the box.
            QVERIFY(focused() != pickBox);
        }
        QVERIFY(boxes.shown().isEmpty());
    }

    void f3OpensTheLookupsMaster()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(QStringLiteral("frmAccounts"));
        QVERIFY(w);
        QTest::keyClick(control<QPushButton>(w, "cmdAdd"), Qt::Key_Return);
        auto* group = control<QLineEdit>(w, "txtAccountsGroupName");
        group->setFocus();
        // Without this check a group window left open from before would make the F3 test pass for
        // the wrong reason.
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmAccountsGroup")));
        QTest::keyClick(group, Qt::Key_F3);
        QVERIFY(WindowRegistry::find(QStringLiteral("frmAccountsGroup")));
        // The account window keeps its addition.
        QCOMPARE(control<QPushButton>(w, "cmdClose")->text(), QStringLiteral("&Cancel"));
        QCOMPARE(control<QPushButton>(w, "cmdAdd")->text(), QStringLiteral("&Save"));
        auto* tds = control<QLineEdit>(w, "txtTDSCategoryName");
        // The boxes are not focused first: the simulated key goes to the widget named, even though
        // F3 has just opened another window.
        QTest::keyClick(tds, Qt::Key_F3);
        QVERIFY(WindowRegistry::find(QStringLiteral("frmTDSCategory")));
        QTest::keyClick(control<QLineEdit>(w, "txtPayeeName"), Qt::Key_F3);
        QVERIFY(WindowRegistry::find(QStringLiteral("frmPayee")));
    }

    void listKeysOfTheAccountWindow()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(QStringLiteral("frmAccounts"));
        QVERIFY(w);
        auto* search = control<QLineEdit>(w, "txtSearch");
        auto* lv = control<QTreeWidget>(w, "lv1");
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("rebate"));
        // Typing in the search box cuts the list down to the matching accounts, whatever the case
        // of the letters, so the row reached by Down below is known.
        QCOMPARE(lv->topLevelItemCount(), 1);
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(focused(), lv);
        // Backspace in the list leads back to the search box, so the clerk can correct the text
        // without the mouse.
        QTest::keyClick(lv, Qt::Key_Backspace);
        QCOMPARE(focused(), search);
        QTest::keyClick(search, Qt::Key_Down);
        // Space loads the highlighted row as a double-click does and turns the window to the entry
        // tab.
        QTest::keyClick(lv, Qt::Key_Space);
        QCOMPARE(control<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Rebate"));
        QCOMPARE(control<QTabWidget>(w, "SSTab1")->currentIndex(), 0);
        // A double-click shows no panel.
        QVERIFY(!control<QGroupBox>(w, "fraPayee")->isVisible());
        QVERIFY(!control<QGroupBox>(w, "fraDepriciation")->isVisible());
    }

    // The window that saved keeps the front and the focus when the message
    // box closes, with another window open in the main window's area. The
    // box holds the application's focus while it is open; a stand-in window
    // does that here.
    void savedWindowKeepsTheFront_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("nameBox");
        QTest::addColumn<bool>("cancel"); // the entry is cancelled instead of saved
        QTest::addColumn<QString>("message");
        QTest::newRow("article saved") << "frmArticle" << "txtArticleName" << false << "New Article has been Added.";
        QTest::newRow("paper saved") << "frmPaper" << "txtPaperName" << false << "New Paper has been Added.";
        QTest::newRow("session saved") << "frmSession" << "txtSessionName" << false << "New Session has been Added.";
        QTest::newRow("account cancelled")
            << "frmAccounts" << "txtAccountName" << true << "Do you want to Cancel Transaction?";
    }
    void savedWindowKeepsTheFront()
    {
        QFETCH(QString, window);
        QFETCH(QString, nameBox);
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QMainWindow main;
        // The main window takes ownership of the area as its central widget, so it is not deleted
        // here.
        auto* area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1200, 900);
        main.show();
        WindowRegistry::setHost(area);
        // A failed check returns from the function at once, so a plain call at the end could be
        // skipped. The guard runs on each way out and, being declared after the main window, runs
        // before the area is destroyed.
        const auto noHost = qScopeGuard([] { WindowRegistry::setHost(nullptr); });
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Another window open behind: the next keys must not reach it.
        QVERIFY(WindowRegistry::open(QStringLiteral("frmPayee")));
        ChildWindow* w = WindowRegistry::open(window);
        QVERIFY(w);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(sub);
        area->setActiveSubWindow(sub);
        auto* add = control<QPushButton>(w, "cmdAdd");
        add->setFocus();
        QTest::keyClick(add, Qt::Key_Return);
        // The helper wants a C string. The converted bytes live until the end of this statement,
        // which is long enough for the search.
        auto* name = control<QLineEdit>(w, nameBox.toLatin1().constData());
        QCOMPARE(focused(), name);
        QTest::keyClicks(name, QStringLiteral("Scooter"));
        // The session window gets a second box filled before it is saved. The name box is focused
        // again afterwards, so every row starts its save or cancel from the same place.
        if (window == QLatin1String("frmSession"))
            control<QLineEdit>(w, "txtActive")->setText(QStringLiteral("N"));
        name->setFocus();
        QWidget box;
        box.resize(200, 100);
        // The recorder calls this when a message would appear, in the middle of the save or
        // cancel. That is the moment at which a real box would take the activation away. A failed
        // check inside leaves only this function, but the test is still marked as failed.
        boxes.onShown([&box](const msg::Shown&) {
            box.show();
            box.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&box));
        });
        // Saved (or cancelled) while the name box holds the focus.
        if (cancel)
            QTest::keyClick(name, Qt::Key_Escape);
        else
            QTest::keyClick(add, Qt::Key_Return);
        // While the box holds the application's focus, the window keeps its
        // focused control, Add: the main window gives it back the focus when
        // it is active again, instead of handing it to the first control of
        // its first window.
        QCOMPARE(focused(), static_cast<QWidget*>(nullptr));
        QCOMPARE(w->focusWidget(), add);
        QCOMPARE(main.focusWidget(), add);
        QVERIFY(!boxes.shown().isEmpty());
        QCOMPARE(boxes.shown().first().text, message);
        QCOMPARE(add->text(), QStringLiteral("&Add"));
        // The box closes: the main window is active again.
        box.hide();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Events still waiting from the activation are handled first, so that a late change of
        // focus would show up in the checks below.
        QCoreApplication::processEvents();
        QCOMPARE(area->activeSubWindow(), sub);
        QCOMPARE(focused(), add);
    }

    // Delete with a row chosen in the account list (not double-clicked):
    // that account is the one the delete asks about.
    void deleteTakesTheChosenAccount()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        // The row gives no address, which is why that line is empty in the question expected
        // below. It is inserted before the window opens, so that the list already holds it.
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, AccountsGroupName, DC, Tag) "
                           "VALUES (100, 'Aardvark Traders', 16, 'Sundry Debtors', 'D', 'Y')"));
        QWidget* w = openActive(QStringLiteral("frmAccounts"));
        QVERIFY(w);
        auto* lv = control<QTreeWidget>(w, "lv1");
        QCOMPARE(control<QTabWidget>(w, "SSTab1")->currentIndex(), 1);
        QTreeWidgetItem* row = nullptr;
        for (int i = 0; i < lv->topLevelItemCount() && !row; ++i)
            if (lv->topLevelItem(i)->text(1) == QLatin1String("Aardvark Traders"))
                row = lv->topLevelItem(i);
        QVERIFY(row);
        // Item views take their mouse events on the viewport, so the click goes there, at the
        // middle of the row. The list is not scrolled first, so this works only while the row lies
        // in the visible part.
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(row).center());
        QCOMPARE(lv->currentItem(), row);
        boxes.answer(msg::Answer::Yes);
        QTest::mouseClick(control<QPushButton>(w, "cmdDelete"), Qt::LeftButton);
        // Two messages are recorded, the question first and the report last. The question must
        // name the clicked account, and its lines are parted by carriage returns.
        QCOMPARE(boxes.shown().first().text,
            QStringLiteral("Account Name: Aardvark Traders\rAddress: \rAccount Group: Sundry Debtors\r"
                           "Are you sure you want to Delete this Contact?"));
        QCOMPARE(boxes.lastText(), QStringLiteral("Account deleted."));
        // The query gives an invalid value when it finds no row, so this proves that the account
        // is gone from the table and not only from the list.
        QVERIFY(!db::scalar(db::CompanyDatabase, QStringLiteral("SELECT 1 FROM Account WHERE AccountID = 100"))
                     .isValid());
    }

    // The group window's list of parents covers no entry box and no button,
    // the search box neither, empty or full.
    // A row only looked at, or an addition with nothing typed, is left by
    // Cancel without a question; showing a row pops up no pick list.
    void viewingAsksNothing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("shows"); // the row double-clicked, "add" for an empty addition
        QTest::newRow("group shown") << "frmAccountsGroup" << "Bank Accounts";
        // This group has a parent, so its parent box is filled when it is shown. Filling the box
        // by code must not bring up the pick list as typing does.
        QTest::newRow("group under another shown") << "frmAccountsGroup" << "Salesman";
        QTest::newRow("account shown") << "frmAccounts" << "Cash";
        QTest::newRow("empty account form") << "frmAccounts" << "add";
    }
    void viewingAsksNothing()
    {
        QFETCH(QString, window);
        QFETCH(QString, shows);
        testing::TempCompany company;
        // The row named Salesman looks for this group in the list, so it must be in the table
        // before the window is opened.
        schemaupgrade::EnsureSalesmanGroup(db::CompanyDatabase);
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(window);
        QVERIFY(w);
        auto* lv = control<QTreeWidget>(w, "lv1");
        auto* pick = control<QTreeWidget>(w, "lvwTemp");
        auto* close = control<QPushButton>(w, "cmdClose");
        if (shows == QLatin1String("add")) {
            QTest::keyClick(control<QPushButton>(w, "cmdAdd"), Qt::Key_Return);
        } else {
            QTreeWidgetItem* item = lv->findItems(shows, Qt::MatchExactly, 1).value(0);
            QVERIFY(item);
            lv->setCurrentItem(item);
            emit lv->itemDoubleClicked(item, 1);
        }
        QCOMPARE(close->text(), QStringLiteral("&Cancel"));
        QVERIFY(!pick->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        // The caption back at Close shows that the click on Cancel did its work. Without it, an
        // ignored click would also leave no question behind.
        QCOMPARE(close->text(), QStringLiteral("&Close"));
        // A change is still asked about.
        QTest::keyClick(control<QPushButton>(w, "cmdAdd"), Qt::Key_Return);
        // After Add the focus is in the window's name box, so typing into the focused control
        // serves both windows without naming their boxes. One typed word is enough to bring the
        // question back.
        QTest::keyClicks(focused(), QStringLiteral("New"));
        boxes.answer(msg::Answer::Yes);
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
        QCOMPARE(close->text(), QStringLiteral("&Close"));
    }

    void underGroupListCoversNoBox()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(QStringLiteral("frmAccountsGroup"));
        QVERIFY(w);
        QTest::keyClick(control<QPushButton>(w, "cmdAdd"), Qt::Key_Return);
        auto* under = control<QLineEdit>(w, "txtUnderGroup");
        auto* pick = control<QTreeWidget>(w, "lvwTemp");
        for (const QString& typed : {QStringLiteral("sundry"), QStringLiteral("Qq")}) {
            under->setFocus(Qt::TabFocusReason);
            // The text of the round before is removed, so "Qq" is matched alone and not as the end
            // of "sundry".
            under->clear();
            QTest::keyClicks(under, typed);
            // A text no parent starts with brings up no empty list.
            if (typed == QLatin1String("Qq")) {
                QVERIFY(!pick->isVisible());
                continue;
            }
            QVERIFY(pick->isVisible());
            // The list's rectangle is measured anew while it is showing, in the window's own
            // coordinates, as its size and place matter only then.
            const QRect shown(pick->mapTo(w, QPoint(0, 0)), pick->size());
            for (QWidget* other : w->findChildren<QWidget*>())
                if (other->isVisible() && other != pick && !pick->isAncestorOf(other) && !other->isAncestorOf(pick)
                    && (qobject_cast<QLineEdit*>(other) || qobject_cast<QAbstractButton*>(other)))
                    QVERIFY2(!shown.intersects(QRect(other->mapTo(w, QPoint(0, 0)), other->size())),
                        qPrintable(typed + QLatin1Char(' ') + other->objectName()));
        }
        // Text has been typed by now, so Cancel will ask, and the answer must be waiting.
        boxes.answer(msg::Answer::Yes);
        QTest::mouseClick(control<QPushButton>(w, "cmdClose"), Qt::LeftButton);
    }

    // The parents' list of the group window comes up only with something to
    // choose, and goes when the clerk goes to another box or makes the group
    // primary.
    void underGroupListOnlyWhileItServes()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(QStringLiteral("frmAccountsGroup"));
        QVERIFY(w);
        QTest::keyClick(control<QPushButton>(w, "cmdAdd"), Qt::Key_Return);
        auto* under = control<QLineEdit>(w, "txtUnderGroup");
        auto* pick = control<QTreeWidget>(w, "lvwTemp");
        under->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(under, QStringLiteral("Zz"));
        QVERIFY(!pick->isVisible());
        // Two presses remove the two letters that matched nothing. The box is then empty, and
        // "sun" is matched from its start.
        QTest::keyClick(under, Qt::Key_Backspace);
        QTest::keyClick(under, Qt::Key_Backspace);
        QTest::keyClicks(under, QStringLiteral("sun"));
        QVERIFY(pick->isVisible());
        control<QLineEdit>(w, "txtAccountsGroupName")->setFocus(Qt::TabFocusReason);
        QVERIFY(!pick->isVisible());
        // The text "sun" is still in the box, so coming back brings the list up again without
        // typing.
        under->setFocus(Qt::TabFocusReason);
        QVERIFY(pick->isVisible());
        auto* yn = control<QLineEdit>(w, "txtYN");
        // Going to the Primary box is enough to hide the list, even before a letter is typed
        // there.
        yn->setFocus(Qt::TabFocusReason);
        QVERIFY(!pick->isVisible());
        boxes.answer(msg::Answer::Yes);
        QTest::mouseClick(control<QPushButton>(w, "cmdClose"), Qt::LeftButton);
    }

    // Every master window deletes the row chosen in its list when none is
    // loaded, as the account window does.
    void deleteTakesTheChosenRow_data()
    {
        // Each row carries its own insert with key 900 and a name to look for. The table's name
        // also gives the key column, so Paper stands for PaperID.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("name");
        QTest::newRow("account group") << "frmAccountsGroup"
                                       << "INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, "
                                          "UnderGroupID, UnderGroup, DC, Tag) VALUES (900, 'Aardvark Group', 'N', 16, "
                                          "'Sundry Debtors', 'D', 'Y')"
                                       << "AccountsGroup" << "Aardvark Group";
        QTest::newRow("article") << "frmArticle"
                                 << "INSERT INTO Article (ArticleID, ArticleName) VALUES (900, 'Aardvark Cart')"
                                 << "Article" << "Aardvark Cart";
        QTest::newRow("paper") << "frmPaper"
                               << "INSERT INTO Paper (PaperID, PaperName) VALUES (900, 'Aardvark Deed')"
                               << "Paper" << "Aardvark Deed";
        QTest::newRow("payee") << "frmPayee"
                               << "INSERT INTO Payee (PayeeID, PayeeName) VALUES (900, 'Aardvark Payee')"
                               << "Payee" << "Aardvark Payee";
    }
    void deleteTakesTheChosenRow()
    {
        QFETCH(QString, window);
        QFETCH(QString, insert);
        QFETCH(QString, table);
        QFETCH(QString, name);
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        db::exec(db::CompanyDatabase, insert);
        QWidget* w = openActive(window);
        QVERIFY(w);
        auto* lv = control<QTreeWidget>(w, "lv1");
        QTreeWidgetItem* row = nullptr;
        // All columns are searched, so the test does not depend on where a window puts the name.
        // Both loops stop at the first match.
        for (int i = 0; i < lv->topLevelItemCount() && !row; ++i)
            for (int c = 0; c < lv->columnCount() && !row; ++c)
                if (lv->topLevelItem(i)->text(c) == name)
                    row = lv->topLevelItem(i);
        QVERIFY(row);
        // A click reaches a row only where it is painted, so a row further down must be scrolled
        // into view before its middle is taken as the target.
        lv->scrollToItem(row);
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(row).center());
        QCOMPARE(lv->currentItem(), row);
        boxes.answer(msg::Answer::Yes);
        QTest::mouseClick(control<QPushButton>(w, "cmdDelete"), Qt::LeftButton);
        QVERIFY(!boxes.shown().isEmpty());
        QVERIFY2(boxes.shown().first().text.contains(name), qPrintable(boxes.shown().first().text));
        // Both markers take the same text, so for the paper row the query reads: SELECT 1 FROM
        // Paper WHERE PaperID = 900.
        QVERIFY(!db::scalar(db::CompanyDatabase, QStringLiteral("SELECT 1 FROM %1 WHERE %1ID = 900").arg(table))
                     .isValid());
    }

    // With a row loaded, a click on another row loads that one: the boxes
    // show it and Delete asks about it and deletes it, not the row loaded
    // before. During an addition a click only chooses the row.
    void clickLoadsTheRow_data()
    {
        QTest::addColumn<QString>("window");
        // The name is placed between quotes in the text itself, so it must not contain a quote.
        QTest::addColumn<QString>("insert"); // %1 the key, %2 the name
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("nameBox");
        QTest::newRow("account group") << "frmAccountsGroup"
                                       << "INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, "
                                          "UnderGroupID, UnderGroup, DC, Tag) VALUES (%1, '%2', 'N', 16, "
                                          "'Sundry Debtors', 'D', 'Y')"
                                       << "AccountsGroup" << "txtAccountsGroupName";
        QTest::newRow("payee") << "frmPayee" << "INSERT INTO Payee (PayeeID, PayeeName) VALUES (%1, '%2')"
                               << "Payee" << "txtPayeeName";
        QTest::newRow("article") << "frmArticle" << "INSERT INTO Article (ArticleID, ArticleName) VALUES (%1, '%2')"
                                 << "Article" << "txtArticleName";
    }
    void clickLoadsTheRow()
    {
        QFETCH(QString, window);
        QFETCH(QString, insert);
        QFETCH(QString, table);
        QFETCH(QString, nameBox);
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        // Each arg call fills the lowest marker left: the first puts 900 in place of %1, the
        // second puts the name in place of %2.
        db::exec(db::CompanyDatabase, insert.arg(900).arg(QStringLiteral("Temp Parent")));
        db::exec(db::CompanyDatabase, insert.arg(901).arg(QStringLiteral("Temp Other")));
        QWidget* w = openActive(window);
        QVERIFY(w);
        auto* lv = control<QTreeWidget>(w, "lv1");
        auto* name = control<QLineEdit>(w, qPrintable(nameBox));
        const auto rowNamed = [lv](const QString& text) {
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                if (lv->topLevelItem(i)->text(1) == text)
                    return lv->topLevelItem(i);
            // The cast gives both returns the same type, without which the compiler could not work
            // out the result type of the function.
            return static_cast<QTreeWidgetItem*>(nullptr);
        };
        const auto click = [lv](QTreeWidgetItem* row) {
            lv->scrollToItem(row);
            QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(row).center());
        };
        QTreeWidgetItem* parent = rowNamed(QStringLiteral("Temp Parent"));
        QVERIFY(parent);
        lv->setCurrentItem(parent);
        emit lv->itemDoubleClicked(parent, 1);
        QCOMPARE(name->text(), QStringLiteral("Temp Parent"));

        // One click is enough here because a row is already loaded. Nothing was changed in the
        // boxes, so the switch happens without a question.
        click(rowNamed(QStringLiteral("Temp Other")));
        QCOMPARE(name->text(), QStringLiteral("Temp Other"));
        QVERIFY(boxes.shown().isEmpty());
        boxes.answer(msg::Answer::Yes);
        QTest::mouseClick(control<QPushButton>(w, "cmdDelete"), Qt::LeftButton);
        QVERIFY(!boxes.shown().isEmpty());
        QVERIFY2(boxes.shown().first().text.contains(QStringLiteral("Temp Other")), qPrintable(boxes.shown().first().text));
        // Naming the clicked row is not enough. The row loaded before must not appear in the
        // question, as that would point to a key or text left over from it.
        QVERIFY(!boxes.shown().first().text.contains(QStringLiteral("Temp Parent")));
        const QString kept = QStringLiteral("SELECT 1 FROM %1 WHERE %1ID = ?").arg(table);
        // The deletion must hit key 901 and leave 900 in place, so the same query is run with both
        // keys.
        QVERIFY(!db::scalar(db::CompanyDatabase, kept, {901}).isValid());
        QVERIFY(db::scalar(db::CompanyDatabase, kept, {900}).isValid());

        // During an addition a click loads nothing over what is typed.
        boxes.clear();
        QTest::keyClick(control<QPushButton>(w, "cmdAdd"), Qt::Key_Return);
        QTest::keyClicks(name, QStringLiteral("Typed"));
        // This row was kept by the deletion above, so it is still in the list to be clicked while
        // the addition is open.
        click(rowNamed(QStringLiteral("Temp Parent")));
        QCOMPARE(name->text(), QStringLiteral("Typed"));
        QVERIFY(boxes.shown().isEmpty());
        boxes.answer(msg::Answer::Yes);
        QTest::mouseClick(control<QPushButton>(w, "cmdClose"), Qt::LeftButton);
    }

    // A change typed over a loaded row is not lost to a click (or a
    // double-click) on another row: the clerk is asked, No keeps the row
    // and what was typed, Yes loads the row clicked.
    void loadingAnotherRowAsksBeforeDroppingAChange_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("click") << false;
        QTest::newRow("double-click") << true;
    }
    void loadingAnotherRowAsksBeforeDroppingAChange()
    {
        QFETCH(bool, doubleClick);
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        // The two payees are written before the window opens, with key and name bound as values
        // and not built into the statement.
        for (const auto& [key, name] : {std::pair{900, "Temp Parent"}, std::pair{901, "Temp Other"}})
            db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Payee (PayeeID, PayeeName) VALUES (?, ?)"),
                {key, QString::fromLatin1(name)});
        QWidget* w = openActive(QStringLiteral("frmPayee"));
        QVERIFY(w);
        auto* lv = control<QTreeWidget>(w, "lv1");
        auto* name = control<QLineEdit>(w, "txtPayeeName");
        const auto rowNamed = [lv](const QString& text) {
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                if (lv->topLevelItem(i)->text(1) == text)
                    return lv->topLevelItem(i);
            return static_cast<QTreeWidgetItem*>(nullptr);
        };
        // The one helper plays both ways of loading. A failed check in it leaves only the helper,
        // so the comparisons after each call are what stop the test.
        const auto choose = [&](const QString& text) {
            QTreeWidgetItem* row = rowNamed(text);
            QVERIFY(row);
            lv->scrollToItem(row);
            if (doubleClick) {
                lv->setCurrentItem(row);
                emit lv->itemDoubleClicked(row, 1);
            } else {
                QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(row).center());
            }
        };
        choose(QStringLiteral("Temp Parent"));
        QCOMPARE(name->text(), QStringLiteral("Temp Parent"));
        boxes.clear();
        // This focus reason does not select the text, and moving the cursor to the end makes the
        // typing add to the name. With the name selected, " Traders" would have replaced it.
        name->setFocus(Qt::OtherFocusReason);
        name->end(false);
        QTest::keyClicks(name, QStringLiteral(" Traders"));
        QCOMPARE(name->text(), QStringLiteral("Temp Parent Traders"));

        boxes.answer(msg::Answer::No);
        choose(QStringLiteral("Temp Other"));
        QVERIFY(boxes.any(masters::kCancelQuestion));
        QCOMPARE(name->text(), QStringLiteral("Temp Parent Traders"));
        // The list shows the row the boxes hold.
        QVERIFY(lv->currentItem());
        // The click had already moved the current row to the other payee. After No the list must
        // go back, or a later Delete could seem to mean a row that the boxes do not show.
        QCOMPARE(lv->currentItem()->text(1), QStringLiteral("Temp Parent"));

        boxes.answer(msg::Answer::Yes);
        choose(QStringLiteral("Temp Other"));
        QCOMPARE(name->text(), QStringLiteral("Temp Other"));
        // Yes drops the change and does not save it on the way, so no payee with the typed ending
        // may be in the table.
        QVERIFY(!db::scalar(db::CompanyDatabase, QStringLiteral("SELECT 1 FROM Payee WHERE PayeeName LIKE '%Traders'"))
                     .isValid());
        boxes.answer(msg::Answer::Yes);
        QTest::mouseClick(control<QPushButton>(w, "cmdClose"), Qt::LeftButton);
    }

    // Nothing chosen: the first row made current by the filling is no choice.
    void deleteWithNothingChosen()
    {
        testing::TempCompany company;
        shared::SignedIn = true;
        testing::MessageRecorder boxes;
        QWidget* w = openActive(QStringLiteral("frmAccounts"));
        QVERIFY(w);
        QTest::mouseClick(control<QPushButton>(w, "cmdDelete"), Qt::LeftButton);
        // One message and no more: the window reports that there is nothing to delete and does not
        // ask about the row that merely happens to be current.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("No Account to delete."));
    }
};

// This makes the application object the widgets need and runs the tests. The class is declared in
// a source file, so the code that moc makes for it has to be included after the class.
QTEST_MAIN(tst_MasterWindows)
#include "tst_masterwindows.moc"
