#include "../HomeFixture.h"
#include "common/BackgroundTesting.h"
#include "app/MdiMain.h"
#include "ui/WindowRegistry.h"
#include "app/windows/frmHome.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Takes the place of the ledger, voucher and other windows, so a test can see what was asked for
// without their real content being loaded.
class Probe : public ChildWindow {
public:
    // The request of the latest opening, whether the window was new or already open.
    OpenRequest last;
    void openWith(const OpenRequest& r) override
    {
        // Keeps the normal opening in place: enterInThePartyLists() reads request(), which belongs
        // to ChildWindow and is not set by this class itself.
        ChildWindow::openWith(r);
        last = r;
    }
    void reopenWith(const OpenRequest& r) override { last = r; }
};

// Gives one column of the top-level rows from top to bottom, hidden columns included, so comparing
// the result checks content, order and number of rows at once. An empty list gives an empty
// result.
QStringList texts(QTreeWidget* list, int column)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}

void flushDeletes()
{
    // Objects given to deleteLater() stay alive until this event reaches them, and a test that
    // does not return to the main event loop has to send it itself. The null receiver means the
    // events of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_frmHome : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first init(). The registrations are global and serve all
    // the tests that follow.
    void initTestCase()
    {
        WindowRegistry::add(QStringLiteral("frmLedgerModify2"), [] { return new Probe; });
        // A window with no link to the home screen; opening it takes the activation away, which
        // the refresh tests need.
        WindowRegistry::add(QStringLiteral("frmOther"), [] { return new Probe; });
        for (const char* name : {"frmPaymentModify", "frmNewCase", "frmInstallmentReceiptWithInterest"})
            WindowRegistry::add(QString::fromLatin1(name), [] { return new Probe; });
    }

    void init()
    {
        // The company comes first because the fixture writes its rows into it and the main window
        // then works on it. The old one is already gone, released at the end of cleanup().
        m_company = std::make_unique<testing::TempCompany>();
        homefixture::build();
        shared::CurrentSessionID = 1;
        // Without this the registry refuses to open windows and shows a message instead.
        shared::SignedIn = true;
        m_main = std::make_unique<MdiMain>();
        m_main->onSignedIn(QStringLiteral("Sunrise Finance"));
        m_main->show();
        // QApplication::focusWidget() gives a widget only while a window of the program is active,
        // so the key tests below depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(): the main window with its child windows, then
        // the deletions still waiting, and the company last, so that no window outlives the data
        // it shows.
        m_main.reset();
        flushDeletes();
        shared::SignedIn = false;
        m_company.reset();
    }

    // Shown from the Company menu: at the top-left of the main window without
    // caption, the first three tabs filled, the pickers on the session's last
    // voucher date, the alerts empty.
    void showsTheCompany()
    {
        // Records message boxes from here on, so the last line can require that opening the screen
        // reported nothing.
        testing::MessageRecorder boxes;
        m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen"));
        auto* home = qobject_cast<frmHome*>(WindowRegistry::find(QStringLiteral("frmHome")));
        QVERIFY(home);
        // Inside the work area a window's parent is its QMdiSubWindow frame, and it is the frame
        // that has the position and the window flags.
        auto* frame = qobject_cast<QMdiSubWindow*>(home->parentWidget());
        QVERIFY(frame);
        QVERIFY(frame->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(frame->pos(), QPoint(0, 1));
        QCOMPARE(home->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->currentIndex(), 0);
        // Deep sits two groups below the debtors and is listed too.
        QCOMPARE(texts(home->findChild<QTreeWidget*>(QStringLiteral("lv2")), 1),
            (QStringList{"Asha Motors", "Chetan", "Deep", "Farid Bank"}));
        // The larger amount belongs to Bina Traders and the second to Cash; activationRefreshes()
        // cancels the first one and expects Cash alone to remain.
        QCOMPARE(texts(home->findChild<QTreeWidget*>(QStringLiteral("lv5")), 2),
            (QStringList{"1,234.50 Cr.", "300.00 Cr."}));
        QCOMPARE(home->findChild<QComboBox*>(QStringLiteral("cboSearch2"))->currentText(),
            QStringLiteral("AccountName"));
        // The party list holds all 6 parties while the search is empty, unlike lv2, which shows 4
        // accounts.
        QCOMPARE(texts(home->findChild<QTreeWidget*>(QStringLiteral("lv12")), 1).size(), 6);
        for (const char* name : {"dtpDayBook", "dtpFromDate", "dtpToDate"}) {
            auto* picker = home->findChild<QDateEdit*>(QString::fromLatin1(name));
            QCOMPARE(picker->date(), QDate(2024, 4, 12));
            QCOMPARE(picker->displayFormat(), QStringLiteral("dd-MM-yyyy"));
            QCOMPARE(picker->minimumDate(), QDate(2024, 4, 1));
        }
        // Column 0 holds the voucher keys: 7 and 8 are the vouchers of 12 April, the date the
        // pickers start on.
        QCOMPARE(texts(home->findChild<QTreeWidget*>(QStringLiteral("lv11")), 0), (QStringList{"7", "8"}));
        QCOMPARE(home->findChild<QTreeWidget*>(QStringLiteral("lv21"))->topLevelItemCount(), 0);
        // The key column is there, not seen.
        QVERIFY(home->findChild<QTreeWidget*>(QStringLiteral("lv11"))->isColumnHidden(0));
        // Every caption whole, and no figure cut (a balance keeps its Dr. or Cr.).
        for (QTreeWidget* list : home->findChildren<QTreeWidget*>()) {
            for (int c = 0; c < list->columnCount(); ++c) {
                // A hidden column has no width and would fail both checks below.
                if (list->isColumnHidden(c))
                    continue;
                const QString where = list->objectName() + QLatin1Char(' ') + list->headerItem()->text(c);
                // The section's size hint is what the header needs to show its caption in full, so
                // a narrower column would cut the caption.
                QVERIFY2(list->columnWidth(c) >= list->header()->sectionSizeHint(c), qPrintable(where));
                for (int r = 0; r < list->topLevelItemCount(); ++r) {
                    const QTreeWidgetItem* item = list->topLevelItem(r);
                    // Only right-aligned cells, the figures, must fit; a long name in a
                    // left-aligned column may be cut short.
                    if (item->textAlignment(c) & Qt::AlignRight)
                        QVERIFY2(list->columnWidth(c) > list->fontMetrics().horizontalAdvance(item->text(c)),
                            qPrintable(where + QLatin1Char(' ') + item->text(c)));
                }
            }
        }
        QVERIFY(boxes.shown().isEmpty());
    }

    // In a main window smaller than the screen's design size the home screen
    // stays inside the work area, at its own place.
    void fitsASmallWorkArea()
    {
        testing::MessageRecorder boxes;
        m_main->resize(900, 560);
        // Lets the work area take over the new size before the home screen is opened, since its
        // place and size are checked against that area.
        QCoreApplication::processEvents();
        m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen"));
        auto* home = qobject_cast<frmHome*>(WindowRegistry::find(QStringLiteral("frmHome")));
        QVERIFY(home);
        auto* frame = qobject_cast<QMdiSubWindow*>(home->parentWidget());
        QVERIFY(frame);
        QCOMPARE(frame->pos(), QPoint(0, 1));
        // The frame is a child of the area's viewport, so its geometry and this rectangle use the
        // same coordinates and can be compared directly.
        const QRect area = frame->mdiArea()->viewport()->rect();
        QVERIFY2(area.contains(frame->geometry()),
            qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(frame->width()).arg(frame->height())
                    .arg(area.width()).arg(area.height())));
    }

    // Page Up and Page Down cycle the first three tabs; Alerts stays.
    void pageKeysCycleTheTabs()
    {
        m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen"));
        auto* home = qobject_cast<frmHome*>(WindowRegistry::find(QStringLiteral("frmHome")));
        auto* tabs = home->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        auto* lv2 = home->findChild<QTreeWidget*>(QStringLiteral("lv2"));
        lv2->setFocus();
        QList<int> seen;
        for (int i = 0; i < 3; ++i) {
            // The key goes to whatever has the focus at that moment and not to lv2, which is no
            // longer shown once the first turn has changed the tab.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
            seen << tabs->currentIndex();
        }
        // Page Up counts upwards and wraps from 2 to 0, passing over tab 3. It ends on tab 0,
        // where the Page Down round starts.
        QCOMPARE(seen, (QList<int>{1, 2, 0}));
        seen.clear();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            seen << tabs->currentIndex();
        }
        // The other way round: from 0 back to 2, again without the Alerts tab at index 3.
        QCOMPARE(seen, (QList<int>{2, 1, 0}));
        tabs->setCurrentIndex(3);
        // The focus is moved to a control of the Alerts tab, so the key really starts from there.
        home->findChild<QPushButton*>(QStringLiteral("cmdOKAlerts"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
        QCOMPARE(tabs->currentIndex(), 3);
    }

    // The party search: typed text, quote characters dropped, Enter and
    // Escape between the lists.
    void partySearchKeys()
    {
        testing::MessageRecorder boxes;
        m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen"));
        auto* home = qobject_cast<frmHome*>(WindowRegistry::find(QStringLiteral("frmHome")));
        home->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
        auto* search = home->findChild<QLineEdit*>(QStringLiteral("txtSearch2"));
        auto* lv12 = home->findChild<QTreeWidget*>(QStringLiteral("lv12"));
        auto* lv13 = home->findChild<QTreeWidget*>(QStringLiteral("lv13"));
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("'a"));
        QCOMPARE(search->text(), QStringLiteral("a"));
        // The match is at the start of the name and ignores case: "a" finds Asha Motors, but not
        // Chetan or Farid Bank, which only contain the letter.
        QCOMPARE(texts(lv12, 1), QStringList{"Asha Motors"});

        // Space runs the list's action: the vouchers, and into them.
        lv12->setFocus();
        QTest::keyClick(lv12, Qt::Key_Space);
        QCOMPARE(texts(lv13, 0).size(), 8);
        QCOMPARE(QApplication::focusWidget(), lv13);
        // Escape goes back one step at a time, from the vouchers to the parties and from there to
        // the search box.
        QTest::keyClick(lv13, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), lv12);
        QTest::keyClick(lv12, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), search);

        // Another column is taken at the next change of the text.
        home->findChild<QComboBox*>(QStringLiteral("cboSearch2"))->setCurrentText(QStringLiteral("City"));
        // Choosing City alone leaves the rows of the last search in place.
        QCOMPARE(texts(lv12, 1), QStringList{"Asha Motors"});
        search->clear();
        QTest::keyClicks(search, QStringLiteral("Sat"));
        // The match now runs on the city, while column 1 still shows the party's name.
        QCOMPARE(texts(lv12, 1), QStringList{"Esha"});
        QVERIFY(boxes.shown().isEmpty());
    }

    // Enter in the party lists runs the list's action, then moves on as Tab
    // does from where the action left the focus: past the hidden Alerts tab
    // to the tab strip. A voucher window the action opened keeps the focus.
    void enterInThePartyLists()
    {
        testing::MessageRecorder boxes;
        m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen"));
        auto* home = qobject_cast<frmHome*>(WindowRegistry::find(QStringLiteral("frmHome")));
        auto* tabs = home->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        tabs->setCurrentIndex(2);
        auto* search = home->findChild<QLineEdit*>(QStringLiteral("txtSearch2"));
        auto* lv12 = home->findChild<QTreeWidget*>(QStringLiteral("lv12"));
        auto* lv13 = home->findChild<QTreeWidget*>(QStringLiteral("lv13"));
        search->setFocus();
        // Narrows the list to one party, so Enter below can only act on Asha Motors.
        QTest::keyClicks(search, QStringLiteral("Asha"));
        lv12->setFocus();
        QTest::keyClick(lv12, Qt::Key_Return);
        QCOMPARE(texts(lv13, 0).size(), 8);
        // Two steps lie behind this: the action fills lv13 and moves the focus there, then the Tab
        // step goes on from lv13. The cast gives both sides of the comparison the same type.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tabs->tabBar()));
        QCOMPARE(tabs->currentIndex(), 2);
        // On from the tab strip: the first control of the shown tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), lv12);

        // A party without vouchers: the Tab moves on from lv12.
        search->clear();
        QTest::keyClicks(search, QStringLiteral("Chetan"));
        QCOMPARE(texts(lv12, 1), QStringList{"Chetan"});
        lv12->setFocus();
        QTest::keyClick(lv12, Qt::Key_Return);
        QCOMPARE(lv13->topLevelItemCount(), 0);
        // With no vouchers the action leaves the focus on lv12, so the Tab step starts there and
        // reaches the column picker instead of the tab strip.
        QCOMPARE(QApplication::focusWidget(), home->findChild<QComboBox*>(QStringLiteral("cboSearch2")));

        // The voucher opens in its window, which keeps the focus.
        search->clear();
        QTest::keyClicks(search, QStringLiteral("Asha"));
        lv12->setFocus();
        // Space instead of Enter, because Space runs the action without the Tab step and so leaves
        // the focus in lv13 for the next key.
        QTest::keyClick(lv12, Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), lv13);
        QTest::keyClick(lv13, Qt::Key_Return);
        // The home screen and the voucher's window.
        QCOMPARE(WindowRegistry::openWindows().size(), 2);
        ChildWindow* voucher = WindowRegistry::openWindows().last();
        // The hidden key column of the current row is what the opened window receives as its
        // record number.
        QCOMPARE(voucher->request().recordId, lv13->currentItem()->text(0).toLongLong());
        // If the Tab step ran after the voucher had opened, it could pull the focus back into the
        // home screen; this and the next check rule that out.
        QVERIFY(!home->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(m_main->area()->activeSubWindow(), voucher->parentWidget());
        QVERIFY(boxes.shown().isEmpty());
    }

    // Tab and Enter follow one order over the four tabs, passing over the
    // controls of the tabs not shown.
    void focusOrder_data()
    {
        // The key travels as an int and is turned back into a Qt::Key in the test.
        // qt_tabwidget_tabbar is the object name Qt itself gives the tab strip of a QTabWidget.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // The order does not follow the numbers in the names: lv24 comes after lv25.
        QTest::newRow("Tab out of the last alert list") << 3 << "lv25" << int(Qt::Key_Tab) << "lv24";
        QTest::newRow("Enter out of the last alert list") << 3 << "lv25" << int(Qt::Key_Return) << "lv24";
        QTest::newRow("Tab out of the vouchers") << 2 << "lv13" << int(Qt::Key_Tab) << "qt_tabwidget_tabbar";
        QTest::newRow("Shift+Tab back to the vouchers") << 2 << "qt_tabwidget_tabbar" << int(Qt::Key_Backtab)
                                                        << "lv13";
        QTest::newRow("Tab out of the day book") << 1 << "lv11" << int(Qt::Key_Tab) << "qt_tabwidget_tabbar";
    }
    void focusOrder()
    {
        QFETCH(int, tab);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen"));
        auto* home = qobject_cast<frmHome*>(WindowRegistry::find(QStringLiteral("frmHome")));
        // The tab is changed first, since a control on a tab that is not shown cannot take the
        // focus.
        home->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(tab);
        auto* start = home->findChild<QWidget*>(from);
        QVERIFY(start);
        start->setFocus();
        // A keyboard sends Backtab together with Shift, so the modifier is added for that key
        // alone.
        QTest::keyClick(start, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
    }

    // Enter moves on as Tab does.
    void enterMovesOn()
    {
        m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen"));
        auto* home = qobject_cast<frmHome*>(WindowRegistry::find(QStringLiteral("frmHome")));
        home->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
        auto* combo = home->findChild<QComboBox*>(QStringLiteral("cboSearch2"));
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), home->findChild<QLineEdit*>(QStringLiteral("txtSearch2")));

        home->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
        auto* picker = home->findChild<QDateEdit*>(QStringLiteral("dtpDayBook"));
        picker->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), home->findChild<QTreeWidget*>(QStringLiteral("lv11")));
        // On the button Enter presses it, then moves on.
        auto* ok = home->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        picker->setDate(QDate(2024, 4, 10));
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        // The list held the 2 vouchers of 12 April before; the 5 of 10 April show that Enter
        // really pressed the button and did not just move on.
        QCOMPARE(home->findChild<QTreeWidget*>(QStringLiteral("lv11"))->topLevelItemCount(), 5);
        // From the button the order leads back to the date, so Enter goes round within the day
        // book's controls.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(picker));
    }

    // A double-click on a balance opens the ledger; on an empty list nothing.
    void doubleClicks()
    {
        testing::MessageRecorder boxes;
        m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen"));
        auto* home = qobject_cast<frmHome*>(WindowRegistry::find(QStringLiteral("frmHome")));
        auto* lv5 = home->findChild<QTreeWidget*>(QStringLiteral("lv5"));
        // Emitting the signal by hand does not move the current row as a real double-click would,
        // so it is set first.
        lv5->setCurrentItem(lv5->topLevelItem(1));
        emit lv5->itemDoubleClicked(lv5->topLevelItem(1), 1);
        // Probe has no Q_OBJECT macro, so qobject_cast cannot be used for it.
        auto* ledger = dynamic_cast<Probe*>(WindowRegistry::find(QStringLiteral("frmLedgerModify2")));
        QVERIFY(ledger);
        // Row 1 is the second balance, Cash, whose account number is 1.
        QCOMPARE(ledger->last.recordId, qint64(1));

        home->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
        auto* lv13 = home->findChild<QTreeWidget*>(QStringLiteral("lv13"));
        // Makes sure the list is empty, so that neither Enter nor the double-click has a row to
        // act on.
        QCOMPARE(lv13->topLevelItemCount(), 0);
        lv13->setFocus();
        QTest::keyClick(lv13, Qt::Key_Return);
        QTest::mouseDClick(lv13->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(WindowRegistry::openWindows().size(), 2); // the home screen and the ledger
        QVERIFY(boxes.shown().isEmpty());
    }

    // Each alert list on its own: a failing one is reported once, the others fill.
    void alertsFillOnRequest()
    {
        testing::MessageRecorder boxes;
        m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen"));
        auto* home = qobject_cast<frmHome*>(WindowRegistry::find(QStringLiteral("frmHome")));
        home->findChild<QDateEdit*>(QStringLiteral("dtpFromDate"))->setDate(QDate(2024, 5, 1));
        home->findChild<QDateEdit*>(QStringLiteral("dtpToDate"))->setDate(QDate(2024, 5, 10));
        // Makes the reading of one list, lv23, fail while the others do not need this column. The
        // damage stays within this test, as init() builds a new company for the next one.
        homefixture::exec(QStringLiteral("ALTER TABLE Voucher DROP COLUMN PermitNo"));
        home->findChild<QPushButton*>(QStringLiteral("cmdOKAlerts"))->click();
        // One failing list gives one message, and the three lists checked below still fill,
        // whatever their order.
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
        QCOMPARE(texts(home->findChild<QTreeWidget*>(QStringLiteral("lv21")), 1), (QStringList{"A-1", "A-2"}));
        QCOMPARE(home->findChild<QTreeWidget*>(QStringLiteral("lv23"))->topLevelItemCount(), 0);
        QCOMPARE(texts(home->findChild<QTreeWidget*>(QStringLiteral("lv24")), 1), QStringList{"A-2"});
        QCOMPARE(texts(home->findChild<QTreeWidget*>(QStringLiteral("lv22")), 1), QStringList{"A-1"});
    }

    // Coming back to the home screen from another window fills the first
    // three tabs again; the alerts stay as they were.
    void activationRefreshes()
    {
        m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen"));
        auto* home = qobject_cast<frmHome*>(WindowRegistry::find(QStringLiteral("frmHome")));
        auto* lv2 = home->findChild<QTreeWidget*>(QStringLiteral("lv2"));
        QCOMPARE(lv2->topLevelItemCount(), 4);
        // Voucher 9 is a balanced entry: 10 debited to Esha and 10 credited to the commission
        // account. It gives Esha a balance, so she should join lv2 at the next refresh.
        homefixture::voucher(9, QStringLiteral("Journal"), QStringLiteral("2024-04-12"), QVariant(), QVariant(), 10);
        homefixture::tran(9, 104, QStringLiteral("Esha"), QStringLiteral("D"), 10, QStringLiteral("2024-04-12"));
        homefixture::tran(9, 14, QStringLiteral("Salesman Commission"), QStringLiteral("C"), 10,
            QStringLiteral("2024-04-12"));
        WindowRegistry::open(QStringLiteral("frmOther"));
        // Neither the new rows nor the loss of activation fills the list again; only coming back
        // does, on the next line.
        QCOMPARE(lv2->topLevelItemCount(), 4);
        m_main->area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(home->parentWidget()));
        QCOMPARE(texts(lv2, 1), (QStringList{"Asha Motors", "Chetan", "Deep", "Esha", "Farid Bank"}));

        // Hidden and shown again: filled again.
        homefixture::tran(9, 101, QStringLiteral("Bina Traders"), QStringLiteral("D"), 1234.5,
            QStringLiteral("2024-04-12"));
        // The credit side of the same amount. The debit of 1,234.50 just before it brings Bina
        // Traders' 1,234.50 Cr. to zero, so that account leaves lv5 at the next filling.
        homefixture::tran(9, 14, QStringLiteral("Salesman Commission"), QStringLiteral("C"), 1234.5,
            QStringLiteral("2024-04-12"));
        // The menu item works as a switch: it hides the home screen when it is shown and brings it
        // back the next time.
        m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen")); // hide
        QVERIFY(!home->isVisible());
        m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen")); // show
        QVERIFY(home->isVisible());
        QCOMPARE(texts(home->findChild<QTreeWidget*>(QStringLiteral("lv5")), 1), QStringList{"Cash"});
    }

    // A large company's refresh reads off the GUI thread: the lists fill when
    // their rows are there; a party search typed meanwhile keeps its rows.
    void refreshReadOffTheGuiThread()
    {
        testing::MessageRecorder boxes;
        m_main->runMenuItem(QStringLiteral("mnuShowHomeScreen"));
        auto* home = qobject_cast<frmHome*>(WindowRegistry::find(QStringLiteral("frmHome")));
        auto* lv2 = home->findChild<QTreeWidget*>(QStringLiteral("lv2"));
        auto* lv12 = home->findChild<QTreeWidget*>(QStringLiteral("lv12"));
        auto* search = home->findChild<QLineEdit*>(QStringLiteral("txtSearch2"));
        QCOMPARE(lv2->topLevelItemCount(), 4);
        const QList<BackgroundBuild*> builds = home->findChildren<BackgroundBuild*>();
        // The home screen has two such builds as its children; the one doing the refresh is picked
        // out further down by its state.
        QCOMPARE(builds.size(), 2);
        // Lowers the size from which a build reads in the background to 1, so even this small
        // company takes the path of a large one.
        for (BackgroundBuild* b : builds)
            b->setFrom(1);
        homefixture::voucher(9, QStringLiteral("Journal"), QStringLiteral("2024-04-12"), QVariant(), QVariant(), 10);
        homefixture::tran(9, 104, QStringLiteral("Esha"), QStringLiteral("D"), 10, QStringLiteral("2024-04-12"));
        homefixture::tran(9, 14, QStringLiteral("Salesman Commission"), QStringLiteral("C"), 10,
            QStringLiteral("2024-04-12"));
        WindowRegistry::open(QStringLiteral("frmOther"));
        {
            // Keeps the background reading waiting until hold.end(), so the state in between can
            // be checked without depending on timing.
            testing::ReadHold hold;
            m_main->area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(home->parentWidget()));
            BackgroundBuild* refresh = nullptr;
            for (BackgroundBuild* b : builds)
                if (b->isBuilding())
                    refresh = b;
            // Must be checked before the pointer is used; it stays null when no build is running,
            // that is when the refresh did not go to the background.
            QVERIFY(refresh);
            // While the rows are being read, the list keeps the old ones and is disabled, but the
            // search box can still be used.
            QCOMPARE(lv2->topLevelItemCount(), 4);
            QVERIFY(!lv2->isEnabled());
            QVERIFY(search->isEnabled());
            // A search typed meanwhile (listed at once here) is not undone by the refresh.
            QFuture<void> pending = refresh->pending();
            // With the limit far above the size of this company, the search typed next is read at
            // once instead of in the background; the refresh already running is not affected.
            for (BackgroundBuild* b : builds)
                b->setFrom(1000000);
            QTest::keyClicks(search, QStringLiteral("a"));
            QCOMPARE(texts(lv12, 1), QStringList{"Asha Motors"});
            hold.end();
            // Waits for the reading only. The rows reach the lists on the GUI thread, so the next
            // line lets events run until the build reports its end.
            pending.waitForFinished();
            QTRY_VERIFY(!refresh->isBuilding());
        }
        QCOMPARE(texts(lv2, 1), (QStringList{"Asha Motors", "Chetan", "Deep", "Esha", "Farid Bank"}));
        QVERIFY(lv2->isEnabled());
        // The refresh covers the party list too, yet the rows of the newer search must remain and
        // not be replaced by all the parties.
        QCOMPARE(texts(lv12, 1), QStringList{"Asha Motors"});
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    }

private:
    // Declared before the main window, so that even without cleanup() the members would be
    // destroyed in the right order: the window first, then the company.
    std::unique_ptr<testing::TempCompany> m_company;
    std::unique_ptr<MdiMain> m_main;
};

QTEST_MAIN(tst_frmHome)
#include "tst_frmhome.moc"
