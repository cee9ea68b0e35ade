// The three pick-list windows driven as a user drives them: the search boxes
// fill the list, the keys of the list choose, and the choice goes into the
// window that opened the list while that window is open, and nowhere once it
// has closed. No selection, an empty list and a row deleted since the list was
// filled write nothing.

#include "../PickListFixtures.h"
#include "ui/WindowRegistry.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "ui/PickLists.h"
#include "ui/windows/frmAccountViewer.h"
#include "ui/windows/frmSearch.h"
#include "ui/windows/frmStdNarrationViewer.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace fixtures;

namespace {

// Deferred deletes are not run by processEvents() alone. Sending them here makes a closed window's
// QPointer null, which is how the tests tell closed from open.
void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Reads the rows from top to bottom, so comparing the result checks the sort order as well as the
// content.
QStringList column(QTreeWidget* list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.append(list->topLevelItem(i)->text(c));
    return out;
}

// Goes through the registry directly and hands over no date; caseSearchTakesTheReceiptDate() uses
// picklists::openCaseSearch() for that. The result is null if the window opened is not a
// frmSearch.
frmSearch* openSearch(QWidget* caller, int code = picklists::kCaseSearchCaller)
{
    OpenRequest r;
    r.caller = caller;
    r.callerCode = code;
    return qobject_cast<frmSearch*>(WindowRegistry::open(QStringLiteral("frmSearch"), r));
}

frmAccountViewer* openFinder(QWidget* caller, int code, const QString& text = {})
{
    return qobject_cast<frmAccountViewer*>(picklists::openPartyFinder(caller, code, text));
}

frmStdNarrationViewer* openNarrations(QWidget* caller, int code, const QString& text = {})
{
    return qobject_cast<frmStdNarrationViewer*>(picklists::openNarrationViewer(caller, code, text));
}

// Two names begin with "Ram" and one only contains it, so a search for "Ram" shows that names
// match from their start. Only case 201 has a salesman, which lets a test see the salesman boxes
// both filled and emptied.
void addCases()
{
    addAccount(101, QStringLiteral("Ram Traders"), 16, QStringLiteral("Agra"), QStringLiteral("111"));
    addAccount(102, QStringLiteral("Ramesh"), 16, QStringLiteral("Aligarh"), QStringLiteral("222"));
    addAccount(103, QStringLiteral("Sri Ram"), 16, QStringLiteral("Agra"));
    addAccount(9, QStringLiteral("Mohan"), 24); // the salesman, among the direct expenses
    addCase(201, 101, QStringLiteral("Ram Traders"), QStringLiteral("1"), QStringLiteral("2024-04-10"), 12000, 9,
        QStringLiteral("Mohan"));
    addCase(202, 102, QStringLiteral("Ramesh"), QStringLiteral("2"), QStringLiteral("2024-04-11"), 5000);
    addCase(203, 103, QStringLiteral("Sri Ram"), QStringLiteral("3"), QStringLiteral("2024-04-12"), 7000);
}

// Raj Creditor is added second but sorts before Ram Traders, so a list in order of entry would
// fail the tests. The two are also in different groups, 16 and 17, and the finder must offer both.
void addParties()
{
    addAccount(301, QStringLiteral("Ram Traders"), 16);
    addAccount(302, QStringLiteral("Raj Creditor"), 17);
    addAccount(303, QStringLiteral("Sri Ram"), 16);
}

// Three voucher types, with two narrations under Payment entered against the alphabet. "Rent case"
// belongs to New Case, so it shows whether a list is limited to a caller's types.
void addNarrations()
{
    addVoucher(1, QStringLiteral("Payment"), QStringLiteral("Rent paid"));
    addVoucher(2, QStringLiteral("Payment"), QStringLiteral("Advance paid"));
    addVoucher(3, QStringLiteral("Receipt"), QStringLiteral("Received cash"));
    addVoucher(4, QStringLiteral("New Case"), QStringLiteral("Rent case"));
}

} // namespace

class TestPickListWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void caseSearchFillsAsTheBoxesChange();
    void caseSearchChoosesIntoTheReceiptWindow();
    void caseSearchKeys();
    void caseSearchChoosesNothing_data();
    void caseSearchChoosesNothing();
    void caseSearchAnswersTheLatestReceiptWindow();
    void caseSearchTakesTheReceiptDate_data();
    void caseSearchTakesTheReceiptDate();

    void partyFinderWritesNameThenId_data();
    void partyFinderWritesNameThenId();
    void partyFinderWritesNothing_data();
    void partyFinderWritesNothing();
    void partyFinderKeys();
    void partyFinderToAPickTarget();

    void narrationViewerListsByCallerCode();
    void narrationViewerAnswersTheLatestAsker();
    void narrationViewerWritesNothing_data();
    void narrationViewerWritesNothing();

    void pickListsSitTopLeftWithoutTitleBar();

private:
    // Made anew by init() and dropped at the end of cleanup(), so no rows pass from one test to
    // the next.
    std::unique_ptr<testing::TempCompany> m_company;
};

void TestPickListWindows::init()
{
    m_company = std::make_unique<testing::TempCompany>();
    shared::SignedIn = true;
}

void TestPickListWindows::cleanup()
{
    for (ChildWindow* w : WindowRegistry::openWindows())
        w->close();
    // The closed windows are deleted before the company is dropped, so that none is left over
    // databases that are gone.
    flush();
    // The host may be the QMdiArea of the last test, a local that is destroyed by now.
    WindowRegistry::setHost(nullptr);
    // The figures a test installs are lambdas that hold references to its local variables. They
    // must go before another test chooses a case, or they would write to variables that no longer
    // exist.
    picklists::setCaseFigures({});
    m_company.reset();
}

void TestPickListWindows::caseSearchFillsAsTheBoxesChange()
{
    testing::MessageRecorder boxes;
    addCases();
    AskingWindow receipt;
    QPointer<frmSearch> w = openSearch(&receipt);
    QVERIFY(w);
    // It opens with empty boxes and an empty list.
    QCOMPARE(w->list()->topLevelItemCount(), 0);
    // Column 0 holds the id of the case, 201 or 202 below. It is hidden from the user but still
    // readable.
    QVERIFY(w->list()->isColumnHidden(0));
    // Matching ignores case and starts at the beginning of the name: "ra" finds Ram Traders and
    // Ramesh but not Sri Ram.
    QTest::keyClicks(w->box(0), QStringLiteral("ra"));
    QCOMPARE(column(w->list(), 1), (QStringList{"Ram Traders", "Ramesh"}));
    QCOMPARE(column(w->list(), 0), (QStringList{"201", "202"}));
    QCOMPARE(column(w->list(), 2), (QStringList{"Agra", "Aligarh"}));
    QCOMPARE(column(w->list(), 4), (QStringList{"10-04-2024", "11-04-2024"}));
    QCOMPARE(column(w->list(), 5), (QStringList{"111", "222"}));
    // The boxes work together. "AL" in the second box keeps only the row from Aligarh, and "9" in
    // the third matches nothing in what is left, so the list ends empty.
    QTest::keyClicks(w->box(1), QStringLiteral("AL"));
    QCOMPARE(column(w->list(), 1), QStringList{"Ramesh"});
    QTest::keyClicks(w->box(2), QStringLiteral("9"));
    QCOMPARE(w->list()->topLevelItemCount(), 0);
    QVERIFY(boxes.shown().isEmpty());
    // Filling the list must not touch the caller; the boxes of an AskingWindow read "before" until
    // something is written to them.
    QCOMPARE(receipt.text("txtCaseNo"), QStringLiteral("before"));
}

void TestPickListWindows::caseSearchChoosesIntoTheReceiptWindow()
{
    testing::MessageRecorder boxes;
    addCases();
    AskingWindow receipt;
    QPointer<frmSearch> w = openSearch(&receipt);
    QTest::keyClicks(w->box(0), QStringLiteral("Ram"));
    QCOMPARE(w->list()->topLevelItemCount(), 2);
    w->list()->setCurrentItem(w->list()->topLevelItem(0));
    QTest::keyClick(w->list(), Qt::Key_Return);
    QCOMPARE(receipt.text("txtAccountID"), QStringLiteral("101"));
    QCOMPARE(receipt.text("txtCaseID"), QStringLiteral("201"));
    QCOMPARE(receipt.text("txtAccountName"), QStringLiteral("Ram Traders"));
    QCOMPARE(receipt.text("txtCaseNo"), QStringLiteral("1"));
    // No figures are installed yet, so the installment due reads zero, while the case balance is
    // the 12000 of case 201. The side of a balance is told by Dr. or Cr., not by a minus sign.
    QCOMPARE(receipt.text("lblCaseBalance"), QStringLiteral("Case Balance: 12,000.00 Dr."));
    QCOMPARE(receipt.text("lblBalance"), QStringLiteral("Ledger Balance: 0.00 Dr."));
    QCOMPARE(receipt.text("lblInstallmentDue"), QStringLiteral("Inst. Due: 0.00 Dr."));
    QCOMPARE(receipt.text("lblLedgerBal"), QStringLiteral("Ledger Bal: 12,000.00 Cr."));
    QCOMPARE(receipt.text("lblSalesman"), QStringLiteral("Mohan"));
    QCOMPARE(receipt.text("txtSalesmanID"), QStringLiteral("9"));
    QCOMPARE(receipt.text("txtSalesmanName"), QStringLiteral("Mohan"));
    // The party-name box changed as if typed; the narration box was not touched.
    QVERIFY(receipt.changes.contains(QStringLiteral("txtAccountName")));
    QCOMPARE(receipt.text("txtLongNarration"), QStringLiteral("before"));
    // Choosing closes the search, but the window is deleted only when the deferred deletes run.
    flush();
    QVERIFY(w.isNull());

    // The figures are taken as on the receipt window's date.
    QDate seen;
    picklists::CaseFigures figures;
    // The result -0.004 rounds to zero at two decimals. The label must then read "0.00 Dr.", with
    // neither a minus sign nor the credit side.
    figures.caseOverdueBefore = [&seen](qint64, const QDate& d) {
        seen = d;
        return -0.004;
    };
    picklists::setCaseFigures(figures);
    receipt.date->setDate(QDate(2024, 9, 30));
    w = openSearch(&receipt);
    QTest::keyClicks(w->box(2), QStringLiteral("2"));
    // The rectangle of a row is only meaningful once the window is shown and laid out, so the test
    // waits before it asks for the position.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QPoint onRow = w->list()->visualItemRect(w->list()->topLevelItem(0)).center();
    // Item views take a double click as such only on the row that was pressed before, hence the
    // separate press. Both events go to the viewport, because visualItemRect() gives viewport
    // coordinates.
    QTest::mousePress(w->list()->viewport(), Qt::LeftButton, {}, onRow);
    QTest::mouseDClick(w->list()->viewport(), Qt::LeftButton, {}, onRow);
    QCOMPARE(seen, QDate(2024, 9, 30));
    QCOMPARE(receipt.text("lblInstallmentDue"), QStringLiteral("Inst. Due: 0.00 Dr."));
    QCOMPARE(receipt.text("txtCaseNo"), QStringLiteral("2"));
    // Case 202 has no salesman, so the label left at "Mohan" by the first choice must be cleared
    // and not kept.
    QCOMPARE(receipt.text("lblSalesman"), QString());
    QVERIFY(boxes.shown().isEmpty());
}

void TestPickListWindows::caseSearchKeys()
{
    addCases();
    AskingWindow receipt;
    QPointer<frmSearch> w = openSearch(&receipt);
    // focusWidget() is null while no window of the program is active, so the focus checks below
    // need an active window first.
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->box(0)->setFocus();
    // Enter moves on like Tab; Down in a box enters the list.
    QTest::keyClick(w->box(0), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->box(1));
    QTest::keyClick(w->box(1), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w->list());
    // Escape does nothing.
    QTest::keyClick(w->list(), Qt::Key_Escape);
    flush();
    QVERIFY(!w.isNull());
    // OK searches again and does not choose.
    w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    // The boxes are still empty, and a search asked for with OK then lists all three cases,
    // although the window itself opens with an empty list.
    QCOMPARE(w->list()->topLevelItemCount(), 3);
    QCOMPARE(receipt.text("txtCaseNo"), QStringLiteral("before"));
    // Space on the list chooses.
    QTest::keyClick(w->list(), Qt::Key_Space);
    QCOMPARE(receipt.text("txtCaseNo"), QStringLiteral("1"));
    flush();
    QVERIFY(w.isNull());
    // Cancel closes without a choice.
    receipt.findChild<QLineEdit*>(QStringLiteral("txtCaseNo"))->setText(QStringLiteral("before"));
    // The earlier choice closed the first window, so this opens a new one. The case number was set
    // back to "before" so that a choice made by mistake would show.
    w = openSearch(&receipt);
    QTest::keyClicks(w->box(0), QStringLiteral("R"));
    w->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
    flush();
    QVERIFY(w.isNull());
    QCOMPARE(receipt.text("txtCaseNo"), QStringLiteral("before"));
}

// In the rows where the receipt window still exists the search stays open for another try; it
// closes only when there is no window left to answer. A message is expected for the deleted case
// alone.
void TestPickListWindows::caseSearchChoosesNothing_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty list") << "empty" << true << "";
    QTest::newRow("no row selected") << "unselected" << true << "";
    QTest::newRow("another caller code") << "code" << true << "";
    QTest::newRow("receipt window closed") << "closed" << false << "";
    QTest::newRow("case deleted since the fill") << "deleted" << true << "The chosen case no longer exists.";
}

void TestPickListWindows::caseSearchChoosesNothing()
{
    QFETCH(QString, situation);
    QFETCH(bool, staysOpen);
    QFETCH(QString, message);
    testing::MessageRecorder boxes;
    addCases();
    // The asking window is on the heap because one row deletes it halfway through. The QPointer
    // tells the checks at the end whether it is still there to be read.
    auto* receipt = new AskingWindow;
    QPointer<AskingWindow> asker = receipt;
    QPointer<frmSearch> w = openSearch(receipt, situation == QLatin1String("code") ? 17 : picklists::kCaseSearchCaller);
    QTest::keyClicks(w->box(0), situation == QLatin1String("empty") ? QStringLiteral("zz") : QStringLiteral("Ram"));
    // clearSelection() leaves the current row as it is, so this row proves that the choice goes by
    // the selected row and not by the current one.
    if (situation == QLatin1String("unselected"))
        w->list()->clearSelection();
    if (situation == QLatin1String("closed"))
        delete receipt;
    // The row is deleted after the fill, so the list still shows case 201. The choice has to look
    // in the database again to notice that it is gone.
    if (situation == QLatin1String("deleted"))
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Voucher WHERE VoucherID = 201"));
    QTest::keyClick(w->list(), Qt::Key_Return);
    flush();
    QCOMPARE(!w.isNull(), staysOpen);
    if (asker) {
        QCOMPARE(asker->text("txtCaseNo"), QStringLiteral("before"));
        QCOMPARE(asker->text("lblCaseBalance"), QStringLiteral("before"));
        QVERIFY(asker->changes.isEmpty());
        delete asker;
    }
    // lastText() must be empty in the rows without a message, so an unexpected box fails here too.
    QCOMPARE(boxes.lastText(), message);
}

void TestPickListWindows::caseSearchAnswersTheLatestReceiptWindow()
{
    addCases();
    AskingWindow first, second;
    QPointer<frmSearch> w = openSearch(&first);
    QTest::keyClicks(w->box(0), QStringLiteral("Sri"));
    // The second receipt window asks while the search is open: same window, same list.
    QCOMPARE(openSearch(&second), w.data());
    // Being asked again changed the caller but neither the box nor the list, so the one row found
    // for "Sri" can be chosen at once for the second window.
    QCOMPARE(w->list()->topLevelItemCount(), 1);
    QCOMPARE(w->box(0)->text(), QStringLiteral("Sri"));
    QTest::keyClick(w->list(), Qt::Key_Return);
    QCOMPARE(second.text("txtCaseNo"), QStringLiteral("3"));
    QCOMPARE(first.text("txtCaseNo"), QStringLiteral("before"));
}

void TestPickListWindows::caseSearchTakesTheReceiptDate_data()
{
    QTest::addColumn<bool>("pickTarget");
    QTest::addColumn<QDate>("ownDate");
    QTest::addColumn<QDate>("handed");
    QTest::addColumn<QDate>("expected");
    const QDate box(2024, 6, 1);  // the asking window's dtpDate
    const QDate handed(2024, 9, 30);
    const QDate own(2024, 8, 15);
    // An invalid QDate() stands for no date. Together the rows fix the order: the pick target's
    // own date, then the date handed over, then the date box of the asking window, then today.
    QTest::newRow("date box by name") << false << QDate() << QDate() << box;
    QTest::newRow("handed over, before the box") << false << QDate() << handed << handed;
    QTest::newRow("pick target's own date first") << true << own << handed << own;
    QTest::newRow("pick target hands it over") << true << QDate() << handed << handed;
    QTest::newRow("none: today") << true << QDate() << QDate() << QDate::currentDate();
}

void TestPickListWindows::caseSearchTakesTheReceiptDate()
{
    QFETCH(bool, pickTarget);
    QFETCH(QDate, ownDate);
    QFETCH(QDate, handed);
    QFETCH(QDate, expected);
    addCases();
    // Two figures are asked for a date during one choice. Both are recorded, because overdue and
    // dues worked out for different days would not fit together on the receipt.
    QDate overdueDate, asOnDate;
    picklists::CaseFigures figures;
    figures.caseOverdueBefore = [&overdueDate](qint64, const QDate& d) {
        overdueDate = d;
        return Figure(0);
    };
    figures.ledgerDues = [&asOnDate](qint64, qint64, const QDate& d) {
        asOnDate = d;
        return Figure(0);
    };
    picklists::setCaseFigures(figures);
    // asker owns the window of either type. target is a second, non-owning pointer to it and stays
    // null for an AskingWindow, which is how the checks below tell the two apart.
    std::unique_ptr<ChildWindow> asker;
    TargetWindow* target = nullptr;
    if (pickTarget) {
        target = new TargetWindow;
        target->ownDate = ownDate;
        asker.reset(target);
    } else {
        asker = std::make_unique<AskingWindow>();
    }
    QPointer<frmSearch> w = qobject_cast<frmSearch*>(picklists::openCaseSearch(asker.get(), handed));
    QVERIFY(w);
    // "Ram T" leaves only case 201, so Return on the first row cannot pick Ramesh.
    QTest::keyClicks(w->box(0), QStringLiteral("Ram T"));
    QTest::keyClick(w->list(), Qt::Key_Return);
    QCOMPARE(overdueDate, expected);
    QCOMPARE(asOnDate, expected);
    if (target) {
        // A pick target gets the values in the order they are to be written.
        QCOMPARE(target->kind, picklists::kCaseKind);
        QStringList controls;
        for (const auto& [control, value] : target->values)
            controls.append(control);
        // The whole list is compared, so a control that is missing, added or moved fails. Index 1,
        // read next, is therefore txtCaseID.
        QCOMPARE(controls, (QStringList{"txtAccountID", "txtCaseID", "txtAccountName", "txtCaseNo", "lblCaseBalance",
                               "lblBalance", "lblInstallmentDue", "lblLedgerBal", "lblSalesman", "txtSalesmanID",
                               "txtSalesmanName"}));
        QCOMPARE(target->values.at(1).second.toString(), QStringLiteral("201"));
    } else {
        QCOMPARE(static_cast<AskingWindow*>(asker.get())->text("txtCaseID"), QStringLiteral("201"));
    }
}

// The caller code decides which box takes the name: txtParty for 11, txtAccountName for 1 and 7.
// The id goes to txtAccountID for all three.
void TestPickListWindows::partyFinderWritesNameThenId_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("nameBox");
    QTest::newRow("voucher window") << 1 << "txtAccountName";
    QTest::newRow("modification window") << 7 << "txtAccountName";
    QTest::newRow("purchase window") << 11 << "txtParty";
}

void TestPickListWindows::partyFinderWritesNameThenId()
{
    QFETCH(int, code);
    QFETCH(QString, nameBox);
    addParties();
    AskingWindow asker;
    QPointer<frmAccountViewer> w = openFinder(&asker, code, QStringLiteral("ra"));
    QVERIFY(w);
    QCOMPARE(w->searchBox()->text(), QStringLiteral("ra"));
    // The text passed on opening is searched at once. Sri Ram is left out because its name does
    // not begin with "ra", and the rest is sorted by name.
    QCOMPARE(column(w->list(), 0), (QStringList{"Raj Creditor", "Ram Traders"}));
    QCOMPARE(column(w->list(), 1), (QStringList{"302", "301"}));
    QCOMPARE(column(w->list(), 2), (QStringList{"Addr 302", "Addr 301"}));
    // Right after a fill the first row is the one chosen.
    QTest::keyClick(w->list(), Qt::Key_Return);
    QCOMPARE(asker.text(qPrintable(nameBox)), QStringLiteral("Raj Creditor"));
    QCOMPARE(asker.text("txtAccountID"), QStringLiteral("302"));
    // changes keeps the boxes in the order they were written, so this checks that the name comes
    // first, the id second, and that no other box was touched.
    QCOMPARE(asker.changes, (QStringList{nameBox, QStringLiteral("txtAccountID")}));
    flush();
    QVERIFY(w.isNull());
}

void TestPickListWindows::partyFinderWritesNothing_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<QString>("message");
    // Unlike the case search, which stays open on a caller code it does not answer, the party
    // finder closes without writing.
    QTest::newRow("other caller code closes") << "code" << false << "";
    QTest::newRow("asking window closed") << "closed" << false << "";
    QTest::newRow("empty list") << "empty" << true << "";
    QTest::newRow("no row selected") << "unselected" << true << "";
    QTest::newRow("account deleted since the fill") << "deleted" << true << "The chosen account no longer exists.";
    QTest::newRow("escape") << "escape" << false << "";
}

void TestPickListWindows::partyFinderWritesNothing()
{
    QFETCH(QString, situation);
    QFETCH(bool, staysOpen);
    QFETCH(QString, message);
    testing::MessageRecorder boxes;
    addParties();
    auto* asking = new AskingWindow;
    QPointer<AskingWindow> asker = asking;
    // "Ram" finds only account 301, which is the account deleted further down; the list therefore
    // still shows a row that the database has lost. "zz" finds nothing.
    QPointer<frmAccountViewer> w = openFinder(asking, situation == QLatin1String("code") ? 17 : 1,
        situation == QLatin1String("empty") ? QStringLiteral("zz") : QStringLiteral("Ram"));
    if (situation == QLatin1String("unselected"))
        w->list()->clearSelection();
    if (situation == QLatin1String("closed"))
        delete asking;
    if (situation == QLatin1String("deleted"))
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Account WHERE AccountID = 301"));
    // Escape is sent to the search box. The other rows press OK, which makes the choice in this
    // window, whereas in the case search it only searches again.
    if (situation == QLatin1String("escape"))
        QTest::keyClick(w->searchBox(), Qt::Key_Escape);
    else
        w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    flush();
    QCOMPARE(!w.isNull(), staysOpen);
    if (asker) {
        QVERIFY(asker->changes.isEmpty());
        // The finder may still be open here, in the rows that expect it to stay; cleanup() closes
        // it.
        delete asker;
    }
    QCOMPARE(boxes.lastText(), message);
}

void TestPickListWindows::partyFinderKeys()
{
    addParties();
    AskingWindow asker;
    QPointer<frmAccountViewer> w = openFinder(&asker, 1, QStringLiteral("R"));
    // Without an active window there is no focus widget, and the checks of Down and Backspace
    // would fail for that reason alone.
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->searchBox()->setFocus();
    QTest::keyClick(w->searchBox(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w->list());
    // Backspace returns to the box, caret at the end and nothing selected.
    QTest::keyClick(w->list(), Qt::Key_Backspace);
    // Pending events are handled before the caret is checked, so that anything the focus change
    // set off has settled.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), w->searchBox());
    QVERIFY(!w->searchBox()->hasSelectedText());
    // The box holds just "R", so position 1 is its end. The keys typed next are therefore added to
    // it and give "Ram"; a selected "R" would have been replaced by "am".
    QCOMPARE(w->searchBox()->cursorPosition(), 1);
    // Enter in the box does nothing; typing narrows the list.
    QTest::keyClick(w->searchBox(), Qt::Key_Return);
    QCOMPARE(asker.changes, QStringList{});
    QTest::keyClicks(w->searchBox(), QStringLiteral("am"));
    QCOMPARE(column(w->list(), 0), QStringList{"Ram Traders"});
    // Asked again while open, the new text searches again.
    QCOMPARE(openFinder(&asker, 1, QStringLiteral("Sri")), w.data());
    QCOMPARE(column(w->list(), 0), QStringList{"Sri Ram"});
    QTest::keyClick(w->list(), Qt::Key_Space);
    QCOMPARE(asker.text("txtAccountName"), QStringLiteral("Sri Ram"));
}

// A pick target receives the choice as a list of control names and values instead of having its
// boxes written. Code 11 still selects txtParty as the name box, and the id arrives as the text
// "303".
void TestPickListWindows::partyFinderToAPickTarget()
{
    addParties();
    TargetWindow target;
    QPointer<frmAccountViewer> w = openFinder(&target, 11, QStringLiteral("Sri"));
    QTest::keyClick(w->list(), Qt::Key_Return);
    QCOMPARE(target.kind, picklists::kPartyKind);
    // First the name box, then the id box.
    QCOMPARE(target.values, (PickValues{{"txtParty", "Sri Ram"}, {"txtAccountID", "303"}}));
}

void TestPickListWindows::narrationViewerListsByCallerCode()
{
    addNarrations();
    AskingWindow payment;
    // An empty narration box: the code's types only.
    QPointer<frmStdNarrationViewer> w = openNarrations(&payment, 1);
    // Code 1 stands for Payment here: its two narrations are listed in alphabetical order, and
    // those of Receipt and New Case are left out.
    QCOMPARE(column(w->list(), 0), (QStringList{"Advance paid", "Rent paid"}));
    // Typing lists every type.
    QTest::keyClicks(w->searchBox(), QStringLiteral("Re"));
    QCOMPARE(column(w->list(), 0), (QStringList{"Received cash", "Rent case", "Rent paid"}));
    // The window has to be closed and deleted first. While it is open, asking again returns the
    // same window and the opening list is not read afresh.
    w->close();
    flush();
    // Text in the narration box: the all-types list for that text.
    w = openNarrations(&payment, 1, QStringLiteral("Rent"));
    QCOMPARE(column(w->list(), 0), (QStringList{"Rent case", "Rent paid"}));
    // OK chooses, as in the party finder. No row was selected by hand, so the first one, "Rent
    // case", is taken.
    w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    QCOMPARE(payment.text("txtLongNarration"), QStringLiteral("Rent case"));
    flush();
    QVERIFY(w.isNull());
    // A code without types opens empty; typing fills it.
    w = openNarrations(&payment, 8);
    QCOMPARE(w->list()->topLevelItemCount(), 0);
    // Typing is not limited by the caller code, so even a code that has no types of its own
    // reaches the Payment narration "Advance paid".
    QTest::keyClicks(w->searchBox(), QStringLiteral("A"));
    QCOMPARE(column(w->list(), 0), QStringList{"Advance paid"});
}

// Code 2 lists the Receipt narration. Code 1 would list the two of Payment, so the unchanged list
// shows that a second request without text replaces only the window to be answered.
void TestPickListWindows::narrationViewerAnswersTheLatestAsker()
{
    addNarrations();
    AskingWindow first, refund;
    QPointer<frmStdNarrationViewer> w = openNarrations(&first, 2);
    QCOMPARE(column(w->list(), 0), QStringList{"Received cash"});
    // Asked again with another code while open: the opening list is not read
    // again, and the choice goes into the later window.
    QCOMPARE(openNarrations(&refund, 1), w.data());
    QCOMPARE(column(w->list(), 0), QStringList{"Received cash"});
    QTest::keyClick(w->list(), Qt::Key_Return);
    QCOMPARE(refund.text("txtLongNarration"), QStringLiteral("Received cash"));
    QCOMPARE(first.text("txtLongNarration"), QStringLiteral("before"));
}

void TestPickListWindows::narrationViewerWritesNothing_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<QString>("message");
    QTest::newRow("asking window closed") << "closed" << false << "";
    QTest::newRow("empty list") << "empty" << true << "";
    QTest::newRow("no row selected") << "unselected" << true << "";
    QTest::newRow("narration gone since the fill") << "deleted" << true << "The chosen narration no longer exists.";
    QTest::newRow("close button") << "close" << false << "";
}

void TestPickListWindows::narrationViewerWritesNothing()
{
    QFETCH(QString, situation);
    QFETCH(bool, staysOpen);
    QFETCH(QString, message);
    testing::MessageRecorder boxes;
    addNarrations();
    auto* asking = new AskingWindow;
    QPointer<AskingWindow> asker = asking;
    // Code 5 has no narrations among the test data, so the list opens empty. Code 1 lists "Advance
    // paid" first, and that is the row chosen when nothing else is selected.
    QPointer<frmStdNarrationViewer> w = openNarrations(asking, situation == QLatin1String("empty") ? 5 : 1);
    if (situation == QLatin1String("unselected"))
        w->list()->clearSelection();
    if (situation == QLatin1String("closed"))
        delete asking;
    // Voucher 2 is the only one with "Advance paid", the first row of the list, so the narration
    // about to be chosen no longer exists anywhere.
    if (situation == QLatin1String("deleted"))
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Voucher WHERE VoucherID = 2"));
    // The close button takes the place of the choice. In the other rows Space tries to choose, and
    // the situation prepared above has to stop it.
    if (situation == QLatin1String("close"))
        w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    else
        QTest::keyClick(w->list(), Qt::Key_Space);
    flush();
    QCOMPARE(!w.isNull(), staysOpen);
    if (asker) {
        // This can only be read while the asking window exists; in the row that deleted it, the
        // closed viewer and the missing message are what is checked.
        QCOMPARE(asker->text("txtLongNarration"), QStringLiteral("before"));
        delete asker;
    }
    QCOMPARE(boxes.lastText(), message);
}

void TestPickListWindows::pickListsSitTopLeftWithoutTitleBar()
{
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // With a host set, the registry puts each window into a QMdiSubWindow, which is the parent
    // examined below. It must be set before the first window opens.
    WindowRegistry::setHost(&area);
    AskingWindow asker;
    // The list is built before the loop starts, so all three windows are open together, and each
    // has to keep the same corner. The casts give the list one common type.
    for (ChildWindow* w : {static_cast<ChildWindow*>(openSearch(&asker)),
             static_cast<ChildWindow*>(openFinder(&asker, 1)), static_cast<ChildWindow*>(openNarrations(&asker, 1))}) {
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(frame);
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->pos(), QPoint(0, 1));
        QVERIFY(frame->windowFlags() & Qt::FramelessWindowHint);
        // Equal sizes mean that the frame adds no border or title bar of its own, and equal
        // minimum and maximum sizes mean that the user cannot resize it.
        QCOMPARE(frame->size(), w->size());
        QCOMPARE(frame->minimumSize(), frame->maximumSize());
    }
}

// Creates the application object and runs the slots. The moc output is included after it because
// the test class is defined in this source file and not in a header.
QTEST_MAIN(TestPickListWindows)
#include "tst_picklistwindows.moc"
