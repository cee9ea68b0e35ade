// The installment plan window driven as a user drives it: the menu item opens
// it, the case number is typed, Enter (or OK) shows the stored plan with
// its totals, a number that matches no case is refused and leaves the case
// shown, and Print fills the work table and shows report 101.
#include "../StoredPlanFixtures.h"
#include "app/MdiMain.h"
#include "ui/WindowRegistry.h"
#include "cases/windows/frmInstallmentPlan1.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "platform/report/Paginator.h"
#include "ui/ReportViewerPanel.h"
#include "ui/windows/frmCRViewer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QMdiArea>
#include <QSqlQuery>
#include <QtTest>

using cases::CalculationMethod;

namespace {

// The controls of the window, found by their names.
struct Form {
    // Each control is looked up when a Form is built, so the window must already exist and must
    // outlive the Form, which holds plain pointers and owns nothing.
    explicit Form(QWidget* w)
    {
        // The type to search for is taken from the pointer passed in: for lblHeader,
        // decltype(*out) is QLabel&, and with the reference removed findChild looks for a QLabel.
        // A control therefore has to match in both type and object name. The check leaves only the
        // lambda, so the lookups after a missing control still run and each missing one is
        // reported by its name.
        const auto find = [w](auto*& out, const char* name) {
            out = w->findChild<std::remove_reference_t<decltype(*out)>*>(QString::fromLatin1(name));
            QVERIFY2(out, name);
        };
        find(lblHeader, "lblHeader");
        find(txtCaseNo, "txtCaseNo");
        find(cmdOK, "cmdOK");
        find(txtName, "txtName");
        find(txtDate, "txtDate");
        find(txtDisbursment, "txtDisbursment");
        find(txtAgreedAmt, "txtAgreedAmt");
        find(txtVoucherID, "txtVoucherID");
        find(lv1, "lv1");
        find(txtTotalDr, "txtTotalDr");
        find(txtTotalCr, "txtTotalCr");
        find(txtV3, "txtV3");
        find(txtV4, "txtV4");
        find(cmdPrint, "cmdPrint");
        find(cmdClose, "cmdClose");
    }
    QLabel* lblHeader;
    QLineEdit* txtCaseNo;
    QPushButton* cmdOK;
    QLineEdit* txtName;
    QLineEdit* txtDate;
    QLineEdit* txtDisbursment;
    QLineEdit* txtAgreedAmt;
    QLineEdit* txtVoucherID;
    QTreeWidget* lv1;
    QLineEdit* txtTotalDr;
    QLineEdit* txtTotalCr;
    QLineEdit* txtV3;
    QLineEdit* txtV4;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
};

QWidget* focused()
{
    return QApplication::focusWidget();
}

// No focus gives an empty string, so a comparison fails with a readable message instead of going
// through a null pointer.
QString focusName()
{
    return focused() ? focused()->objectName() : QString();
}

// The key goes to whatever holds the focus, not to a control the test picks, so a test that
// presses several keys also proves where the focus moved in between. The check ends only this
// helper; the calling test is marked failed but runs on.
void press(Qt::Key key)
{
    QWidget* w = focused();
    QVERIFY(w);
    QTest::keyClick(w, key);
}

void type(const QString& text)
{
    QWidget* w = focused();
    QVERIFY(w);
    QTest::keyClicks(w, text);
}

// Returns true only once the window is really active. QApplication::focusWidget() follows the
// active window, so press() and type() depend on this having succeeded.
bool activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// processEvents() does not carry out deferred deletions, so they are sent explicitly. Without the
// second call a window that deletes itself on closing could still exist when the test goes on.
void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives one string per row, its cells in column order with one blank between them. An empty cell
// would show as two blanks in a row, so it cannot go unnoticed in a comparison.
QStringList listRows(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

// The order is that of the amount columns in the list: installment, hire charges, the fifth
// column, then the part that reduces the balance.
QStringList totals(const Form* f)
{
    return {f->txtTotalDr->text(), f->txtTotalCr->text(), f->txtV3->text(), f->txtV4->text()};
}

// Reading in rowid order makes first() the first installment printed and last() the final one.
// Values come back as text, so a numeric column gives 1000 where a text column gives 1,000.00.
QStringList printingColumn(const char* column)
{
    // A column name cannot be bound as a parameter, so it is put into the statement's text. Pass
    // only literals here.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT %1 FROM printouts.Printing ORDER BY rowid").arg(QLatin1String(column)));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Null while no report viewer is open, which is how the tests check that nothing was printed.
frmCRViewer* viewer()
{
    return qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
}

// Collects the texts of all pages. Without a viewer or a document the list is empty, so a check
// that a text is absent proves something only beside a check that another text is present.
QStringList viewerTexts()
{
    QStringList out;
    const frmCRViewer* v = viewer();
    if (!v || !v->panel()->document())
        return out;
    const auto doc = v->panel()->document();
    for (int p = 0; p < doc->pageCount(); ++p)
        out += doc->pageTexts(p);
    return out;
}

} // namespace

// QtTest runs the private slots as tests, with init() before and cleanup() after each one, so
// every test starts from the same five cases and none sees what another changed.
class tst_FrmInstallmentPlan1 : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuItemOpensTheWindow();
    void typedNumberAndEnterShowsThePlan();
    void effectiveRatePlanOfAnOldCase();
    void totalsAreWhatTheRowsAddUpTo();
    void unknownNumberLeavesTheCaseShown();
    void caseWithoutInstallmentsPrintsNothing();
    void printFillsPrintingAndShowsReport101();
    void printFailureShowsTheErrorBox();
    void escapeCloses();

private:
    frmInstallmentPlan1* openWindow();
    // Made in init() and released at the end of cleanup(), after the windows that read from it are
    // gone.
    std::unique_ptr<testing::TempCompany> m_company;
};

// Each case has an id and a different number to type, such as 10 and 101, so a test can tell which
// of the two a control shows.
void tst_FrmInstallmentPlan1::init()
{
    m_company = std::make_unique<testing::TempCompany>();
    shared::SignedIn = true;
    planfix::writeCompany();
    planfix::addCase(10, QStringLiteral("New Case"), QStringLiteral("101"), QStringLiteral("Hirer Ram"),
        QStringLiteral("2025-03-15"), 100000, 112000, 12000);
    planfix::storeSchedule(10, planfix::workedSchedule(CalculationMethod::Flat), 1);
    // The agreed 113,200 is the loan of 100,000, hire charges of 12,000 and twelve times 100.00
    // from the fifth column.
    planfix::addCase(11, QStringLiteral("Old Case"), QStringLiteral("77"), QStringLiteral("Hirer Shyam"),
        QStringLiteral("2024-10-10"), 100000, 113200);
    planfix::storeSchedule(11, planfix::workedSchedule(CalculationMethod::EffectiveRate, 1200), 20);
    // No schedule is stored for this case, which makes it the one with an empty list.
    planfix::addCase(12, QStringLiteral("New Case"), QStringLiteral("102"), QStringLiteral("Hirer Bare"),
        QStringLiteral("2025-01-01"), 5000, 5500);
    planfix::addCase(13, QStringLiteral("New Case"), QStringLiteral("103"), QStringLiteral("Hirer Das"),
        QStringLiteral("2025-03-15"), 25000, 28041.67, 1041.67);
    // These five rows of 5,208.33 come to 26,041.65, two paise short of the 26,041.67 that loan
    // and hire charges make. Case 14 has the same amounts with rows that do reach it.
    planfix::storeSchedule(13, planfix::storedBeforeRowsAddedUp(), 40);
    planfix::addCase(14, QStringLiteral("New Case"), QStringLiteral("104"), QStringLiteral("Hirer Dutt"),
        QStringLiteral("2025-03-15"), 25000, 28041.67, 1041.67);
    planfix::storeSchedule(14, planfix::fiveOf5208(CalculationMethod::Flat), 50);
}

// Also runs after a failed test, whose early return leaves its windows open. The windows are
// closed and deleted first and the company is released last, so no window outlives its data. The
// recorder takes any box that closing brings up.
void tst_FrmInstallmentPlan1::cleanup()
{
    {
        testing::MessageRecorder boxes;
        for (ChildWindow* w : WindowRegistry::openWindows())
            if (w)
                w->close();
        flush();
    }
    shared::SignedIn = false;
    m_company.reset();
}

// Null when the window did not open, is of another class or did not become active. Callers must
// check, since typed keys would otherwise not reach it.
frmInstallmentPlan1* tst_FrmInstallmentPlan1::openWindow()
{
    auto* w = qobject_cast<frmInstallmentPlan1*>(WindowRegistry::open(QStringLiteral("frmInstallmentPlan1")));
    if (w && activate(w))
        return w;
    return nullptr;
}

void tst_FrmInstallmentPlan1::menuItemOpensTheWindow()
{
    testing::MessageRecorder boxes;
    MdiMain main;
    main.onSignedIn(QStringLiteral("Sunrise Finance"));
    main.runMenuItem(QStringLiteral("mnuInstallmentPlan"));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    auto* w = qobject_cast<frmInstallmentPlan1*>(WindowRegistry::find(QStringLiteral("frmInstallmentPlan1")));
    QVERIFY(w);
    QCOMPARE(Form(w).lblHeader->text(), QStringLiteral("INSTALLMENT PLAN"));
    // Asked again, the open window comes forward.
    main.runMenuItem(QStringLiteral("mnuInstallmentPlan"));
    QCOMPARE(WindowRegistry::openWindows().size(), 1);
    // Closed and deleted here, before the main window goes out of scope at the end of the test.
    w->close();
    flush();
}

void tst_FrmInstallmentPlan1::typedNumberAndEnterShowsThePlan()
{
    testing::MessageRecorder boxes;
    frmInstallmentPlan1* w = openWindow();
    QVERIFY(w);
    const Form form(w);
    const Form* f = &form;
    // The window opens with the focus in the number, which is why the tests can type straight
    // after openWindow().
    QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
    type(QStringLiteral("101"));
    QVERIFY(f->cmdOK->isEnabled());
    // Enter in the typed number looks the case up, as OK does, and moves on
    // to Print.
    press(Qt::Key_Return);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    QCOMPARE(focusName(), QStringLiteral("cmdPrint"));
    // A finished lookup disables OK until something is typed again. Enter in the number depends on
    // this state: it looks up while OK is enabled and only moves on while it is not.
    QVERIFY(!f->cmdOK->isEnabled());
    QCOMPARE(f->txtVoucherID->text(), QStringLiteral("10"));
    QCOMPARE(f->txtName->text(), QStringLiteral("Hirer Ram"));
    QCOMPARE(f->txtDate->text(), QStringLiteral("15-03-2025"));
    QCOMPARE(f->txtDisbursment->text(), QStringLiteral("100,000.00"));
    QCOMPARE(f->txtAgreedAmt->text(), QStringLiteral("112,000.00"));
    const QStringList rows = listRows(f->lv1);
    QCOMPARE(rows.size(), 12);
    // The flat method spreads both amounts evenly: 112,000 / 12 is 9,333.33 and 12,000 / 12 is
    // 1,000.00, which leaves 8,333.33 off the balance.
    QCOMPARE(rows.at(0), QStringLiteral("1 15-04-2025 9,333.33 1,000.00 0.00 8,333.33 91,666.67"));
    QCOMPARE(rows.at(1), QStringLiteral("2 15-05-2025 9,333.33 1,000.00 0.00 8,333.33 83,333.34"));
    // The last row takes up the rounding: 112,000 less eleven times 9,333.33 is 9,333.37, and
    // 100,000 less eleven times 8,333.33 is 8,333.37, so the balance ends at exactly 0.00.
    QCOMPARE(rows.at(11), QStringLiteral("12 15-03-2026 9,333.37 1,000.00 0.00 8,333.37 0.00"));
    QCOMPARE(totals(f), (QStringList{"112,000.00", "12,000.00", "0.00", "100,000.00"}));
    // A list left with updates off would hold the right rows but not paint them, and the
    // comparisons above would not notice.
    QVERIFY(f->lv1->updatesEnabled());
    // Enter on a number already looked up moves on to OK's neighbour; typing
    // again enables OK, and Enter on OK presses it.
    f->txtCaseNo->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtName"));
    f->txtCaseNo->setFocus();
    f->txtCaseNo->selectAll();
    type(QStringLiteral("77"));
    QVERIFY(f->cmdOK->isEnabled());
    f->cmdOK->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(f->txtName->text(), QStringLiteral("Hirer Shyam"));
    // An unknown number typed and Enter: the box says so once and the focus
    // stays in the number.
    f->txtCaseNo->setFocus();
    f->txtCaseNo->selectAll();
    type(QStringLiteral("999"));
    press(Qt::Key_Return);
    // The recorder has been counting since the test began, so one box also means the lookups
    // before this one showed none.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.lastText(), QStringLiteral("Case does not exist"));
    QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
    QCOMPARE(f->txtName->text(), QStringLiteral("Hirer Shyam"));
}

void tst_FrmInstallmentPlan1::effectiveRatePlanOfAnOldCase()
{
    testing::MessageRecorder boxes;
    frmInstallmentPlan1* w = openWindow();
    QVERIFY(w);
    const Form form(w);
    const Form* f = &form;
    type(QStringLiteral("77"));
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    QCOMPARE(f->txtName->text(), QStringLiteral("Hirer Shyam"));
    const QStringList rows = listRows(f->lv1);
    QCOMPARE(rows.size(), 12);
    // Here the hire charges fall with the balance, from 1,788.10 in the first row to 163.96 in the
    // last. The first row takes 9,333.33 - 1,788.10 - 100.00 = 7,445.23 off the balance.
    QCOMPARE(rows.at(0), QStringLiteral("1 15-04-2025 9,333.33 1,788.10 100.00 7,445.23 92,554.77"));
    QVERIFY(rows.at(11).startsWith(QStringLiteral("12 15-03-2026 9,333.37 163.96 100.00 ")));
    QVERIFY(rows.at(11).endsWith(QStringLiteral(" 0.00")));
    QCOMPARE(totals(f), (QStringList{"112,000.00", "12,000.00", "1,200.00", "100,000.00"}));
}

// The totals under the list and on the printout are the sums of the rows
// shown, to the paisa: a plan stored before its rows added up shows what it
// adds up to, not whole rupees; one laid out now adds up to the loan and the
// hire charges.
void tst_FrmInstallmentPlan1::totalsAreWhatTheRowsAddUpTo()
{
    testing::MessageRecorder boxes;
    frmInstallmentPlan1* w = openWindow();
    QVERIFY(w);
    const Form form(w);
    const Form* f = &form;
    type(QStringLiteral("103"));
    press(Qt::Key_Return);
    QCOMPARE(f->txtName->text(), QStringLiteral("Hirer Das"));
    QCOMPARE(listRows(f->lv1).at(1), QStringLiteral("2 15-05-2025 5,208.33 208.34 400.00 4,600.00 15,800.01"));
    QCOMPARE(totals(f), (QStringList{"26,041.65", "1,041.67", "2,000.00", "25,000.02"}));
    QCOMPARE(focusName(), QStringLiteral("cmdPrint"));
    // Space presses the focused button, so this prints only because the lookup left the focus on
    // Print.
    press(Qt::Key_Space);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    // Every printed row carries the totals, hence five equal values for five installments.
    QCOMPARE(printingColumn("T8"), QStringList(5, QStringLiteral("26,041.65")));
    QCOMPARE(printingColumn("T11"), QStringList(5, QStringLiteral("25,000.02")));
    QVERIFY(viewer());
    QVERIFY(viewerTexts().contains(QStringLiteral("26,041.65")));
    // 26,042.00 is the total rounded to whole rupees. The check before it proves that the viewer
    // has text at all.
    QVERIFY(!viewerTexts().contains(QStringLiteral("26,042.00")));
    viewer()->close();
    flush();

    // The viewer was in front, so the plan window has to be active again before keys can reach it.
    QVERIFY(activate(w));
    f->txtCaseNo->setFocus();
    f->txtCaseNo->selectAll();
    type(QStringLiteral("104"));
    press(Qt::Key_Return);
    QCOMPARE(f->txtName->text(), QStringLiteral("Hirer Dutt"));
    // The last row clears the balance: 6,600.02 is 2,000.00 more than 5,208.35 - 208.33 - 400.00,
    // which is five times the 400.00 of the fifth column.
    QCOMPARE(listRows(f->lv1).at(4), QStringLiteral("5 15-08-2025 5,208.35 208.33 400.00 6,600.02 0.00"));
    QCOMPARE(totals(f), (QStringList{"26,041.67", "1,041.67", "2,000.00", "25,000.00"}));
}

void tst_FrmInstallmentPlan1::unknownNumberLeavesTheCaseShown()
{
    testing::MessageRecorder boxes;
    frmInstallmentPlan1* w = openWindow();
    QVERIFY(w);
    const Form form(w);
    const Form* f = &form;
    type(QStringLiteral("101"));
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    const QStringList shownRows = listRows(f->lv1);
    const QStringList shownTotals = totals(f);

    f->txtCaseNo->setFocus();
    f->txtCaseNo->selectAll();
    type(QStringLiteral("999"));
    QVERIFY(f->cmdOK->isEnabled());
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().text, QStringLiteral("Case does not exist"));
    QCOMPARE(boxes.shown().first().title, QStringLiteral("Invalid Case No."));
    QCOMPARE(boxes.shown().first().icon, msg::Icon::Information);
    QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
    // A failed lookup disables OK as a successful one does, and the refused number stays in its
    // box beside the details of the earlier case.
    QVERIFY(!f->cmdOK->isEnabled());
    QCOMPARE(f->txtCaseNo->text(), QStringLiteral("999"));
    QCOMPARE(f->txtVoucherID->text(), QStringLiteral("10"));
    QCOMPARE(f->txtName->text(), QStringLiteral("Hirer Ram"));
    QCOMPARE(f->txtAgreedAmt->text(), QStringLiteral("112,000.00"));
    QCOMPARE(listRows(f->lv1), shownRows);
    QCOMPARE(totals(f), shownTotals);
}

void tst_FrmInstallmentPlan1::caseWithoutInstallmentsPrintsNothing()
{
    testing::MessageRecorder boxes;
    frmInstallmentPlan1* w = openWindow();
    QVERIFY(w);
    const Form form(w);
    const Form* f = &form;
    // The last print's rows stay.
    testing::execOnPrintouts(QStringLiteral("INSERT INTO printouts.Printing (T1) VALUES ('earlier')"));
    type(QStringLiteral("102"));
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    QCOMPARE(f->txtName->text(), QStringLiteral("Hirer Bare"));
    QCOMPARE(f->lv1->topLevelItemCount(), 0);
    QCOMPARE(totals(f), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    QTest::mouseClick(f->cmdPrint, Qt::LeftButton);
    QVERIFY(boxes.shown().isEmpty());
    QVERIFY(!viewer());
    // The earlier row is still the only one, so printing an empty plan neither clears the table
    // nor adds to it.
    QCOMPARE(printingColumn("T1"), QStringList{"earlier"});
}

void tst_FrmInstallmentPlan1::printFillsPrintingAndShowsReport101()
{
    testing::MessageRecorder boxes;
    frmInstallmentPlan1* w = openWindow();
    QVERIFY(w);
    const Form form(w);
    const Form* f = &form;
    type(QStringLiteral("101"));
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    QTest::mouseClick(f->cmdPrint, Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));

    QCOMPARE(printingColumn("T1"),
        (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    QCOMPARE(printingColumn("T2").first(), QStringLiteral("15-04-2025"));
    // The N columns hold bare numbers and the T columns text as shown in the window, so the same
    // kind of amount reads 9333.33 here and 112,000.00 in T8.
    QCOMPARE(printingColumn("N3").first(), QStringLiteral("9333.33"));
    QCOMPARE(printingColumn("N4").first(), QStringLiteral("1000"));
    QCOMPARE(printingColumn("N6").last(), QStringLiteral("8333.37"));
    QCOMPARE(printingColumn("N7").first(), QStringLiteral("91666.67"));
    QCOMPARE(printingColumn("T8").first(), QStringLiteral("112,000.00"));
    QCOMPARE(printingColumn("T9").first(), QStringLiteral("12,000.00"));
    QCOMPARE(printingColumn("T10").first(), QStringLiteral("0.00"));
    QCOMPARE(printingColumn("T11").first(), QStringLiteral("100,000.00"));
    // The case details are read from the last row, which shows that they are repeated down to the
    // twelfth installment.
    QCOMPARE(printingColumn("T16").last(), QStringLiteral("101"));
    QCOMPARE(printingColumn("T17").last(), QStringLiteral("Hirer Ram"));
    QCOMPARE(printingColumn("T18").last(), QStringLiteral("100,000.00"));
    QCOMPARE(printingColumn("T19").last(), QStringLiteral("112,000.00"));
    QCOMPARE(printingColumn("T20").last(), QStringLiteral("15-03-2025"));
    QCOMPARE(printingColumn("C1").last(), QStringLiteral("Sunrise Finance"));
    QCOMPARE(printingColumn("C9").last(), QStringLiteral("CST-8"));

    frmCRViewer* v = viewer();
    QVERIFY(v);
    // This 101 is the number of the report and has nothing to do with case number 101 typed above.
    QCOMPARE(v->reportRequest().number, 101);
    const QStringList texts = viewerTexts();
    QVERIFY(texts.contains(QStringLiteral("INSTALLMENT PLAN")));
    QVERIFY(texts.contains(QStringLiteral("Hirer Ram")));
    QVERIFY(texts.contains(QStringLiteral("91,666.67")));
    QVERIFY(texts.contains(QStringLiteral("112,000.00")));

    // A number that matches no case leaves the case shown; its printout
    // carries the number that case was found by.
    f->txtCaseNo->setFocus();
    f->txtCaseNo->selectAll();
    type(QStringLiteral("999"));
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("Case does not exist"));
    QTest::mouseClick(f->cmdPrint, Qt::LeftButton);
    // Exactly twelve rows after a second print, not twenty-four, so each print replaces the rows
    // of the one before.
    QCOMPARE(printingColumn("T16"), QStringList(12, QStringLiteral("101")));
    QCOMPARE(printingColumn("T17").first(), QStringLiteral("Hirer Ram"));
}

void tst_FrmInstallmentPlan1::printFailureShowsTheErrorBox()
{
    testing::MessageRecorder boxes;
    frmInstallmentPlan1* w = openWindow();
    QVERIFY(w);
    const Form form(w);
    const Form* f = &form;
    type(QStringLiteral("101"));
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    // Dropped only after the lookup, so the plan is on screen and it is the printing that fails.
    testing::execOnPrintouts(QStringLiteral("DROP TABLE printouts.Printing"));
    QTest::mouseClick(f->cmdPrint, Qt::LeftButton);
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
    QVERIFY(boxes.lastText().endsWith(QStringLiteral("contact your Program vendor. ")));
    QVERIFY(!viewer());
    // The failure is reported in one box and the plan window stays open.
    QVERIFY(WindowRegistry::find(QStringLiteral("frmInstallmentPlan1")));
}

void tst_FrmInstallmentPlan1::escapeCloses()
{
    testing::MessageRecorder boxes;
    // A guarded pointer, because the window may be deleted during the test; it turns null then
    // instead of dangling.
    QPointer<frmInstallmentPlan1> w = openWindow();
    QVERIFY(w);
    type(QStringLiteral("101"));
    // The typed number has not been looked up, and Escape still closes the window without asking.
    press(Qt::Key_Escape);
    flush();
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmInstallmentPlan1")));
    QVERIFY(boxes.shown().isEmpty());
}

QTEST_MAIN(tst_FrmInstallmentPlan1)
#include "tst_frminstallmentplan1.moc"
