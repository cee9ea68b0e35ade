// The case report windows driven as a user drives them: the case lookup of
// the three framed windows (what each writes, an unknown number, a quote),
// the date rule, the rebuild on coming back to the window, the letter
// button, and the EMI report's lookup, print heading and closure window.
#include "../CaseReportFixtures.h"
#include "ListWindowDriving.h"
#include "ui/WindowRegistry.h"
#include "common/TestSupport.h"
#include "reports/accounts/windows/AccountFinder.h"
#include "reports/accounts/windows/TextRowsModel.h"
#include "reports/cases/CaseReports.h"
#include "reports/cases/windows/frmCaseEMIReport.h"
#include "reports/cases/windows/frmCaseLedger2.h"
#include "reports/cases/windows/frmCaseReport.h"
#include "reports/cases/windows/frmCaseStatement.h"
#include "common/WindowGeometry.h"

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using namespace listwin;
using namespace caserepfix;

namespace {

// Two cases that the tests tell apart by what their boxes show. HP-1 has two dues of 1,000 and one
// receipt of 1,000, so 1,000 stays owed; the expected balances and totals further down follow from
// these amounts, and a change here has to be carried into them.
void writeCases()
{
    // Its agreed value is what its two installments come to.
    caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01",
        {{"Disbursment", 45000.0}, {"AdvanceReceipt", 5000.0}, {"AgreedValue", 2000.0}});
    // No disbursement or advance is given for this case, which is why its row in the lookup test
    // expects an empty invested amount.
    caseRow(101, QStringLiteral("OC-9"), "2024-11-01", {{"DifferenceAmt", 500.0}, {"DifferenceDC", "C"}},
        QStringLiteral("Old Case"));
    installment(11, kCase, 1, "2025-01-05", 1000.0);
    installment(12, kCase, 2, "2025-02-05", 1000.0);
    receiptVoucher(201, kCase, "2025-01-05", 7, 1000.0, QStringLiteral("R-7"));
    // The whole receipt goes to installment 11, so installment 12 stays unpaid.
    allocation(201, kCase, 11, "2025-01-05", 1000.0);
}

// Null when the window has no such box; lookupWritesTheChoice relies on that for a box that not
// each window need have.
QLineEdit* box(QWidget* w, const char* name)
{
    return child<QLineEdit>(w, name);
}

// Takes the name at run time, so one test body can serve several window classes; a test that needs
// buildCount() casts the result. The wait for activation matters because Qt reports no focus
// widget for an inactive window. Null on failure, so callers check it before use.
ChildWindow* openFramed(const QString& name)
{
    auto* w = WindowRegistry::open(name);
    if (!w)
        return nullptr;
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    return w;
}

// Replaces the number and presses Return, as the clerk does. Nothing is waited for afterwards: the
// callers check the boxes at once, so they count on the lookup finishing inside the key press.
void lookUp(QWidget* w, const QString& caseNo)
{
    QLineEdit* no = box(w, "txtCaseNo");
    no->setFocus();
    no->setText(caseNo);
    QTest::keyClick(no, Qt::Key_Return);
}

// Call it before lookUp: once a case is chosen, a date change empties the list. The end date goes
// in first, so between the two calls the window holds the new end with the old start.
void setPeriod(QWidget* w, const char* from, const char* to)
{
    child<QDateEdit>(w, "dtpToDate")->setDate(fixture::date(to));
    child<QDateEdit>(w, "dtpFromDate")->setDate(fixture::date(from));
}

// Counts what the list shows through its model, so it is for windows whose list is named lv1; the
// EMI tests ask listModel() instead.
int rows(QWidget* w)
{
    return child<QTreeView>(w, "lv1")->model()->rowCount();
}

} // namespace

// Qt Test runs init and cleanup around each test function, and around each data row of one, so no
// test sees records or windows left by another.
class tst_CaseReportWindows : public QObject {
    Q_OBJECT
private slots:
    // The company has to stand before prepare and writeCases put their records in it.
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        shared::SignedIn = true;
        prepare();
        writeCases();
    }
    // Runs after a failed check too, which is why tests may return early with windows open. Those
    // windows are closed while the company and the sign-in are still there, and the company goes
    // last.
    void cleanup()
    {
        closeOpenWindows();
        shared::SignedIn = false;
        m_company.reset();
    }

    void lookupWritesTheChoice_data();
    void lookupWritesTheChoice();
    void lookupLeavesTheFormStill_data();
    void lookupLeavesTheFormStill();
    void unknownNumberKeepsTheChoice_data();
    void unknownNumberKeepsTheChoice();
    void datesEmptyTheListAndReturnRebuilds();
    void letterBeforeOkPrintsNothing();
    void emiLookupListAndPrintHeading();
    void fullAndFinalOpensAClosureWindow();
    void emiReportOpensInItsCaseBox();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_CaseReportWindows::lookupWritesTheChoice_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("voucherId");
    QTest::addColumn<QString>("invested");
    // Typed in small letters on purpose: the number must be found whatever its letter case.
    QTest::newRow("ledger, other letter case") << "frmCaseLedger2" << "hp-1" << "100" << "";
    // The voucher box exists here but stays empty after the lookup.
    QTest::newRow("statement") << "frmCaseStatement" << "HP-1" << "" << "40000";
    // 40000 is the disbursement of 45,000 less the advance of 5,000.
    QTest::newRow("report") << "frmCaseReport" << "Hp-1" << "100" << "40000";
    QTest::newRow("report, old case") << "frmCaseReport" << "oc-9" << "101" << "";
}

// Checks the form on both sides of a lookup: buttons disabled and party list hidden before, boxes
// filled and buttons enabled after. The list itself must still be empty, since choosing a case
// builds nothing until OK is pressed.
void tst_CaseReportWindows::lookupWritesTheChoice()
{
    QFETCH(QString, window);
    QFETCH(QString, typed);
    QFETCH(QString, voucherId);
    QFETCH(QString, invested);
    testing::MessageRecorder boxes;
    ChildWindow* w = openFramed(window);
    QVERIFY(w);
    QVERIFY(!child<QPushButton>(w, "cmdOK")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "cmdPrint")->isEnabled());
    QVERIFY(!child<AccountFinder>(w, "lvwTemp")->isVisibleTo(w));
    lookUp(w, typed);
    // On failure the text of the last message is printed, which tells why the lookup refused the
    // number.
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    QCOMPARE(box(w, "txtVoucherID")->text(), voucherId);
    QCOMPARE(box(w, "txtAccountID")->text(), QString::number(kParty));
    QCOMPARE(box(w, "txtAccountName")->text(), QStringLiteral("Ramesh Kumar"));
    if (auto* inv = box(w, "txtInvestedPayment"))
        QCOMPARE(inv->text(), invested);
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    QVERIFY(child<QPushButton>(w, "cmdPrint")->isEnabled());
    auto* finder = child<AccountFinder>(w, "lvwTemp");
    QVERIFY(finder->isVisibleTo(w));
    QVERIFY(!finder->findItems(QStringLiteral("Ramesh Kumar"), Qt::MatchExactly, 1).isEmpty());
    QCOMPARE(rows(w), 0);
}

// At the window's design size the party list that the case number brings
// up moves no control of the form: OK stays where the clerk saw it.
void tst_CaseReportWindows::lookupLeavesTheFormStill_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("statement") << "frmCaseStatement";
    QTest::newRow("case ledger") << "frmCaseLedger2";
    QTest::newRow("case report") << "frmCaseReport";
}

void tst_CaseReportWindows::lookupLeavesTheFormStill()
{
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    ChildWindow* w = openFramed(window);
    QVERIFY(w);
    const QSize design = testing::formSize(window);
    QVERIFY(design.isValid());
    w->resize(design);
    // Lets the layout settle at the new size; otherwise the places noted below could be those from
    // before the resize.
    QCoreApplication::processEvents();
    auto* finder = child<AccountFinder>(w, "lvwTemp");
    QVERIFY(!finder->isVisibleTo(w));
    const QMap<QString, QRect> before = testing::controlPlaces(w, finder);
    lookUp(w, QStringLiteral("HP-1"));
    QCoreApplication::processEvents();
    QVERIFY(finder->isVisibleTo(w));
    QCOMPARE(testing::controlPlaces(w, finder), before);
}

void tst_CaseReportWindows::unknownNumberKeepsTheChoice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("unknown") << "HP-77";
    // Differs from a known number by the quote alone, so it must end in the same message and
    // neither match HP-1 nor fail in another way.
    QTest::newRow("a quote") << "HP-1'";
}

// A list is built first, so there is something to lose: after the failed lookup the ids, the four
// rows and the disabled OK must be as they were, with the focus back in the number box.
void tst_CaseReportWindows::unknownNumberKeepsTheChoice()
{
    QFETCH(QString, typed);
    testing::MessageRecorder boxes;
    auto* w = qobject_cast<frmCaseLedger2*>(openFramed(QStringLiteral("frmCaseLedger2")));
    QVERIFY(w);
    setPeriod(w, "2024-04-01", "2025-03-31");
    lookUp(w, QStringLiteral("HP-1"));
    child<QPushButton>(w, "cmdOK")->click();
    QCOMPARE(rows(w), 4); // the opening, two dues and the receipt
    QVERIFY(!child<QPushButton>(w, "cmdOK")->isEnabled());
    lookUp(w, typed);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.lastText(), casereports::kInvalidCaseText);
    QCOMPARE(boxes.shown().last().title, QStringLiteral("Invalid Case No."));
    // The cast gives both sides the same type, which QCOMPARE requires.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box(w, "txtCaseNo")));
    QCOMPARE(box(w, "txtVoucherID")->text(), QStringLiteral("100"));
    QCOMPARE(box(w, "txtAccountID")->text(), QString::number(kParty));
    QCOMPARE(rows(w), 4);
    QVERIFY(!child<QPushButton>(w, "cmdOK")->isEnabled());
}

// A date change with a choice made empties the list without a build; coming
// back to the window from another rebuilds, even with OK disabled.
void tst_CaseReportWindows::datesEmptyTheListAndReturnRebuilds()
{
    testing::MessageRecorder boxes;
    auto* w = qobject_cast<frmCaseLedger2*>(openFramed(QStringLiteral("frmCaseLedger2")));
    QVERIFY(w);
    auto* from = child<QDateEdit>(w, "dtpFromDate");
    setPeriod(w, "2025-01-01", "2025-03-31");
    QCOMPARE(w->buildCount(), 0); // nothing chosen: nothing happens
    lookUp(w, QStringLiteral("HP-1"));
    child<QPushButton>(w, "cmdOK")->click();
    QCOMPARE(w->buildCount(), 1);
    QCOMPARE(box(w, "txtBalance")->text(), QStringLiteral("1,000.00 Dr."));

    // Moves the start past the January due and receipt. They cancel out (1,000 less 1,000), so the
    // balance after the next OK is still the February due of 1,000 Dr.
    from->setDate(fixture::date("2025-02-01"));
    QCOMPARE(rows(w), 0);
    QCOMPARE(w->buildCount(), 1);
    QVERIFY(child<QPushButton>(w, "cmdOK")->isEnabled());
    child<QPushButton>(w, "cmdOK")->click();
    QCOMPARE(w->buildCount(), 2);
    QCOMPARE(box(w, "txtBalance")->text(), QStringLiteral("1,000.00 Dr."));
    QVERIFY(!child<QPushButton>(w, "cmdOK")->isEnabled());

    // Opening a second window takes the activation away from the ledger; leaving must not build,
    // only the return does.
    auto* other = qobject_cast<ChildWindow*>(openFramed(QStringLiteral("frmCaseStatement")));
    QVERIFY(other);
    QCOMPARE(w->buildCount(), 2);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->buildCount(), 3);
    // The opening and the February due.
    QCOMPARE(rows(w), 2);

    // Back from a modal box: no return from another window, no build.
    QDialog modal(w);
    // Shown rather than executed, so the test goes on without a nested event loop.
    modal.setModal(true);
    modal.show();
    QVERIFY(QTest::qWaitForWindowActive(&modal));
    modal.close();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Gives a rebuild that was merely posted the chance to run, so the unchanged count means
    // something.
    QCoreApplication::processEvents();
    QCOMPARE(w->buildCount(), 3);
    QVERIFY(boxes.shown().isEmpty());
}

// The letter button is enabled from the start, yet it must print nothing without a list: once
// before any lookup, and again after the list has been emptied. In between, a normal print leaves
// two rows to compare with.
void tst_CaseReportWindows::letterBeforeOkPrintsNothing()
{
    testing::MessageRecorder boxes;
    auto* w = qobject_cast<frmCaseReport*>(openFramed(QStringLiteral("frmCaseReport")));
    QVERIFY(w);
    auto* letter = child<QPushButton>(w, "cmdLetter");
    QVERIFY(letter->isEnabled());
    letter->click();
    QVERIFY(printed(db::CompaniesDatabase).isEmpty());
    setPeriod(w, "2025-01-01", "2025-03-31");
    lookUp(w, QStringLiteral("HP-1"));
    child<QPushButton>(w, "cmdOK")->click();
    QCOMPARE(rows(w), 2);
    child<QPushButton>(w, "cmdPrint")->click();
    const auto p = printed();
    QCOMPARE(p.size(), 2);
    QCOMPARE(p.at(0)["T16"].toString(), QStringLiteral("Case Statement of Ramesh Kumar From 01-01-2025 To 31-03-2025"));
    // The heading is that of the list: a name typed since empties the list,
    // and a print of the empty list writes nothing.
    box(w, "txtAccountName")->setText(QStringLiteral("Ram"));
    QCOMPARE(rows(w), 0);
    child<QPushButton>(w, "cmdPrint")->click();
    // The rows of the first print are still there, so the heading read is the old one and not one
    // with "Ram" in it.
    QCOMPARE(printed().at(0)["T16"].toString(), p.at(0)["T16"].toString());
    letter->click();
    QVERIFY(printed(db::CompaniesDatabase).isEmpty());
    QVERIFY(boxes.shown().isEmpty());
}

// Here OK does the looking up, not Return, and setText and click need no focus, so the window is
// shown without waiting for it to become active.
void tst_CaseReportWindows::emiLookupListAndPrintHeading()
{
    testing::MessageRecorder boxes;
    auto* w = qobject_cast<frmCaseEMIReport*>(WindowRegistry::open(QStringLiteral("frmCaseEMIReport")));
    QVERIFY(w);
    w->show();
    box(w, "txtCaseNo")->setText(QStringLiteral("hp-1"));
    box(w, "txtInterestRate")->setText(QStringLiteral("18"));
    auto* ok = child<QPushButton>(w, "cmdOK");
    ok->click();
    QVERIFY(!ok->isEnabled());
    QCOMPARE(w->listModel()->rowCount(), 2);
    QCOMPARE(box(w, "txtName")->text(), QStringLiteral("Ramesh Kumar"));
    QCOMPARE(box(w, "txtDisbursment")->text(), QStringLiteral("45,000.00"));
    // Two dues of 1,000 against the one receipt of 1,000; the rate entered above adds nothing to
    // these totals.
    QCOMPARE(box(w, "txtTotalDr")->text(), QStringLiteral("2,000.00"));
    QCOMPARE(box(w, "txtTotalCr")->text(), QStringLiteral("1,000.00"));

    // A number not found: the message, the previous case stays on show.
    box(w, "txtCaseNo")->setText(QStringLiteral("X'1"));
    QVERIFY(ok->isEnabled());
    ok->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Case does not exist"));
    QCOMPARE(boxes.shown().last().title, QStringLiteral("Invalid Case No."));
    // A failed lookup uses OK up as well; changing the number is what enabled it again.
    QVERIFY(!ok->isEnabled());
    QCOMPARE(w->listModel()->rowCount(), 2);

    // The print is headed with the case as it was looked up.
    box(w, "txtName")->setText(QStringLiteral("edited"));
    child<QPushButton>(w, "cmdPrint")->click();
    const auto p = printed();
    QCOMPARE(p.size(), 2);
    // The number as recorded, not the "hp-1" typed first nor the "X'1" now in the box.
    QCOMPARE(p.at(0)["T16"].toString(), QStringLiteral("HP-1"));
    QCOMPARE(p.at(0)["T17"].toString(), QStringLiteral("Ramesh Kumar"));
}

// The EMI report opens with the case number box focused: the number typed
// at once goes there, and Enter looks the case up.
void tst_CaseReportWindows::emiReportOpensInItsCaseBox()
{
    testing::MessageRecorder boxes;
    QPointer<frmCaseEMIReport> w = qobject_cast<frmCaseEMIReport*>(WindowRegistry::open(QStringLiteral("frmCaseEMIReport")));
    QVERIFY(w);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box(w, "txtCaseNo")));
    // Keys go to whatever holds the focus, not to the box by name, so the next check proves where
    // a clerk's typing lands.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("hp-1"));
    QCOMPARE(box(w, "txtCaseNo")->text(), QStringLiteral("hp-1"));
}

// Each press must open a closure window of its own: two presses, two windows, instead of the first
// one being brought back.
void tst_CaseReportWindows::fullAndFinalOpensAClosureWindow()
{
    testing::MessageRecorder boxes;
    auto* w = qobject_cast<frmCaseEMIReport*>(WindowRegistry::open(QStringLiteral("frmCaseEMIReport")));
    QVERIFY(w);
    auto closures = [] {
        int n = 0;
        // Compares class names by content, through QByteArray, since comparing bare char pointers
        // would test addresses. A null entry counts as nothing.
        for (ChildWindow* c : WindowRegistry::openWindows())
            n += c && QByteArray(c->metaObject()->className()) == "frmCloseCase";
        return n;
    };
    child<QPushButton>(w, "cmfFulFinall")->click();
    child<QPushButton>(w, "cmfFulFinall")->click();
    QCOMPARE(closures(), 2);
    // No case was looked up before the button was pressed, so the closure window starts without a
    // number.
    QCOMPARE(box(WindowRegistry::find(QStringLiteral("frmCloseCase")), "txtCaseNo")->text(), QString());
}

// Supplies main with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_CaseReportWindows)
#include "tst_casereportwindows.moc"
