// The running case window driven as a user drives it: its states and
// captions, a case typed in with the party picked from the type-ahead list,
// calculated and saved, the refusals, the opening-balance question, and a
// stored case opened by the dispatcher, updated after a receipt and deleted.

#include "../OldCaseFixtures.h"
#include "../TwoYearFixtures.h"
#include "ReceiptWindowFixtures.h"
#include "app/Dispatcher.h"
#include "ui/WindowRegistry.h"
#include "CaseWindowOpening.h"
#include "cases/ReceiptEngine.h"
#include "cases/Refunds.h"
#include "cases/windows/frmInstallmentReceipt.h"
#include "cases/windows/frmOldCase.h"
#include "common/BooksAuditFixture.h"
#include "data/CompanyCreation.h"
#include "data/CompanyFixtures.h"
#include "common/TestSupport.h"
#include "common/WindowGeometry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "ui/DatePickers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <QComboBox>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>

using namespace cases;
using casefix::value;

namespace {

// Runs what is pending in two passes: processEvents alone leaves objects handed to deleteLater
// alive, so the second call delivers their DeferredDelete events. Checks that a closed window has
// left the registry need both passes before them.
void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Starts at the widget holding the focus and climbs its parents until one has an object name, so
// an unnamed inner widget is reported as the named control around it. With no focus, or no named
// ancestor, the result is an empty string and a comparison fails with a readable text.
QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// The type defaults to QLineEdit, so text boxes need no template argument while buttons, lists and
// pickers name theirs. Callers use the result without a null check, so the name must exist in the
// window with that type; renaming a control in the form means renaming it here too.
template <typename T = QLineEdit>
T* find(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

// Sends real key events, so the box's key filter and the type-ahead list react as they do for a
// user, which setText would not bring about. The selection makes the first key replace the old
// text; an empty text sends no key and leaves the old text standing, so emptying a box takes
// clear() or setText().
void type(QWidget* w, const char* box, const QString& text)
{
    auto* b = find(w, box);
    b->setFocus();
    b->selectAll();
    QTest::keyClicks(b, text);
}

// A receipt of the case's installments outstanding, of the amount given
// (all of them when 0), into the bank.
void receive(qint64 caseId, const QString& caseNo, qint64 party, const QString& name, const QDate& on, double amount)
{
    // The lines have to be listed before the amount can be worked out, and spread over before the
    // receipt is saved, because the entry carries both the total and its share on each
    // installment.
    receipts::ReceiptEntry e;
    e.caseId = caseId;
    e.caseNo = caseNo;
    e.accountId = party;
    e.accountName = name;
    e.paymentAccountId = casefix::kBank;
    e.paymentAccountName = QStringLiteral("State Bank");
    e.date = on;
    e.lines = receipts::ListOutstandingInstallments(caseId);
    double all = 0;
    for (const receipts::InstallmentLine& l : e.lines)
        all += vouchers::NumericValue(l.outstanding);
    // Zero stands for everything outstanding. The sum is built from doubles and is rounded before
    // use, so a trace of binary error in the twelfth decimal cannot make the receipt differ from
    // the installments it pays.
    e.installmentPart = amount == 0 ? amounts::Rounded(all) : amount;
    // Spreads the amount over the listed lines in place. For case 2 below, with installments 1 to
    // 3 paid, 1,234.10 falls on installment 4 and leaves 4,265.90 of its 5,500.
    receipts::AllocateOverInstallments(e.lines, e.installmentPart);
    receipts::SaveReceipt(e);
}

// The account's balance in the books open now (debit positive), in paise.
qint64 balanceOf(qint64 account)
{
    // The opening balance is signed by its side and the postings are added, debit plus and credit
    // minus. SUM over no rows gives NULL, which would turn the whole sum into NULL, hence the
    // IFNULL. An opening of 500 Cr with a posting of 200 Dr gives -30000; whole paise let the
    // tests compare exactly.
    return amounts::Paise(value(QStringLiteral(
        "SELECT (CASE a.DC WHEN 'C' THEN -a.OpBal ELSE a.OpBal END) + IFNULL((SELECT SUM(CASE t.DC WHEN 'D' "
        "THEN t.Amount ELSE -t.Amount END) FROM Tran t WHERE t.AccountID = a.AccountID), 0) FROM Account a "
        "WHERE a.AccountID = ?"), {account}).toDouble());
}

// Ties a signed-in session to the life of a temporary company. The base is built first and
// destroyed last, so the company is there while this constructor fills it and still there while
// the destructor closes the windows that work on it.
class OldCaseCompany : public testing::TempCompany {
public:
    OldCaseCompany()
    {
        oldfix::prepareCompany();
        shared::SignedIn = true;
        shared::CurrentUserID = 1;
    }
    // Order matters: the windows are closed and deleted first, while the user is still signed in
    // and the company exists, and only then is the shared session state put back. That state is
    // global to the process, so what is left in it would reach the next test.
    ~OldCaseCompany()
    {
        // The test's own recorder went out of scope when the test function returned. A window left
        // in the middle of an entry asks whether to cancel when it is closed, and this recorder
        // takes that question in place of a box nobody would answer.
        testing::MessageRecorder boxes;
        for (ChildWindow* w : WindowRegistry::openWindows())
            if (w)
                w->close();
        flush();
        shared::SignedIn = false;
        shared::CurrentSessionID = 0;
        shared::CurrentSessionName.clear();
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared and calls init and cleanup around
// each one, and around each data row too. Every row therefore starts in a new company, which is
// why the tests can rely on fixed voucher numbers and on exact row counts.
class TestFrmOldCase : public QObject {
    Q_OBJECT
private slots:
    void init() { m_company = std::make_unique<OldCaseCompany>(); }
    void partyListLeavesTheFormStill();
    // Called after a test that failed as well. A failed QVERIFY or QCOMPARE returns from the test
    // at once, so windows it left open are closed here, by the company's destructor, and not at
    // the end of the tests.
    void cleanup() { m_company.reset(); }

    void opensIdleAndStartsAnEntry();
    void typedCaseIsCalculatedAndSaved();
    void partyTypedOverAChoiceIsDropped();
    void partyNotPickedIsRefused();
    void tooLargeAmountsRefused_data();
    void tooLargeAmountsRefused();
    void keyFilters_data();
    void keyFilters();
    void openingBalanceQuestionAnsweredNo();
    void storedCaseUpdatedAfterAReceipt();
    void storedCaseDeleted();
    void documentTakenBackIsSavedOrRefused_data();
    void documentTakenBackIsSavedOrRefused();
    void cancelReturnsToIdle();
    void nothingCarriedIntoTheNextCase();
    void enterKeys_data();
    void enterKeys();
    void storedDateOutsideTheSession();
    void amountBoxesReadTheirWholeText_data();
    void amountBoxesReadTheirWholeText();
    void caseNumberOfAnotherCaseRefused();
    void proposalTakenMeanwhileIsSaid();
    void listsTakeEveryDepthOfTheGroups_data();
    void listsTakeEveryDepthOfTheGroups();
    void everyRowWholeInASmallMainWindow();
    void wholeAtTheMainWindowsSize_data();
    void wholeAtTheMainWindowsSize();
    void hireChargesSplitAsTheCaseWasMade_data();
    void hireChargesSplitAsTheCaseWasMade();
    void planShowsWhatTheCaseCollects_data();
    void planShowsWhatTheCaseCollects();
    void planAddsUp_data();
    void planAddsUp();
    void listedCaseSettledByTheStepsItsMessagesGive();
    void refusedUpdateShowsTheInstallmentItNames();
    void oldYearReceiptOfWhatTheNextYearReceivedRefused();
    void nextYearReceiptOfWhatTheYearBeforeReceivedRefused();
    void takeOverWalkedByTheStepsItsMessagesGive_data();
    void takeOverWalkedByTheStepsItsMessagesGive();
    void everyRunningCaseTakenOverByTheWindow_data();
    void everyRunningCaseTakenOverByTheWindow();

private:
    // The helpers that answer the window's messages reach it through this accessor, so a test that
    // uses them must set m_window first. Tests that keep a local variable called w hide this
    // function inside their own body.
    frmOldCase* w() const { return m_window; }
    // A QPointer turns null when the window is deleted, so a window closed by a save or by the
    // teardown leaves no dangling pointer for the next test, although the test object itself lives
    // on through all of them.
    QPointer<frmOldCase> m_window;
    frmOldCase* startEntryForParty();
    frmOldCase* openMenuWindow();
    frmOldCase* openStored(qint64 id);
    QStringList saveByTheMessagesSteps(const testing::MessageRecorder& boxes, int most);
    std::unique_ptr<OldCaseCompany> m_company;
};

// Presses Save and does what each message says (Calculate, or the figures it
// names), until the case is saved or `most` presses are made; returns what
// was said, ending with a line of its own where a message names no step the
// walk knows.
QStringList TestFrmOldCase::saveByTheMessagesSteps(const testing::MessageRecorder& boxes, int most)
{
    // The window must be in an entry, or showing a stored case, when this is called, since each
    // round begins with a press of Save. The patterns pull the figures out of the message text, so
    // the wording of those messages and these patterns have to change together.
    static const QRegularExpression caseBalance(
        QStringLiteral("Enter (.+) as Case Balance, and the difference of (.+) as Case Difference\\."));
    static const QRegularExpression actual(
        QStringLiteral("Enter (.+) as the Actual Balance and (.+) as the Case Difference"));
    static const QRegularExpression deposit(QStringLiteral("Enter (.+) as the Contingency Deposit"));
    // Reads a figure as the messages print it, with its side and the closing point: "32,000.00
    // Dr." gives "32,000.00" and "Dr". The point after the side belongs to the abbreviation and
    // must be inside the captured figure for the match to succeed.
    static const QRegularExpression balance(QStringLiteral("([0-9,]+\\.[0-9]{2}) (Dr|Cr)\\."));
    QStringList said;
    // Splits one figure over two boxes: "32,000.00 Dr." is typed as 32000.00 in the amount box and
    // D in the side box, which takes only the one capital letter. A figure that does not match is
    // added to what was said and gives false, which stops the walk with the reason as its last
    // line.
    const auto enter = [&](const char* amountBox, const char* sideBox, const QString& figure) {
        const QRegularExpressionMatch m = balance.match(figure);
        if (!m.hasMatch()) {
            said << QStringLiteral("a figure the walk cannot read: ") + figure;
            return false;
        }
        type(w(), amountBox, m.captured(1).remove(QLatin1Char(',')));
        type(w(), sideBox, m.captured(2).left(1));
        return true;
    };
    // The bound on presses ends the walk when the same message keeps coming back. The last entry
    // is then that message and not the saved text, so callers test the last line to tell success
    // from being stuck.
    for (int step = 0; step < most; ++step) {
        find<QPushButton>(w(), "cmdNew")->click();
        const QString text = boxes.lastText();
        said << text;
        // Stopping here is needed and not just quicker: after a save the same button is New again,
        // and one more press would start another entry.
        if (text == QStringLiteral("Old Case Transaction Saved"))
            break;
        QRegularExpressionMatch m;
        bool known = true;
        // Tested before the figures, so a message that offers Calculate is followed by Calculate
        // even if it names amounts as well. Leaving out the first letter lets the text match both
        // at the start of a sentence and inside one.
        if (text.contains(QStringLiteral("ress Calculate"))) {
            find<QPushButton>(w(), "cmdCalculate")->click();
        } else if ((m = caseBalance.match(text)).hasMatch()) {
            // Both figures come from the same message and belong together: the balance and the
            // difference that goes with it. If the first cannot be read, the && leaves the second
            // untyped and the walk ends.
            known = enter("txtCaseBalance", "txtCaseDC", m.captured(1))
                && enter("txtDifferenceAmt", "txtDifferenceDC", m.captured(2));
        } else if ((m = actual.match(text)).hasMatch()) {
            known = enter("txtActualBalance", "txtActualDC", m.captured(1))
                && enter("txtDifferenceAmt", "txtDifferenceDC", m.captured(2));
        } else if ((m = deposit.match(text)).hasMatch()) {
            // The deposit has no side box, so its figure is typed directly once the thousands
            // commas are out.
            type(w(), "txtContingencyDeposit", m.captured(1).remove(QLatin1Char(',')));
        } else {
            said << QStringLiteral("a message names no step the walk knows");
            known = false;
        }
        if (!known)
            break;
    }
    return said;
}

// At the window's design size, the party list showing and going again moves
// no box of the form: the list floats over the calendar at the top.
void TestFrmOldCase::partyListLeavesTheFormStill()
{
    testing::MessageRecorder boxes;
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    // The window is brought to the size the form was designed at, so the places compared below do
    // not depend on the size the test platform happens to give it.
    const QSize design = testing::formSize(QStringLiteral("frmOldCase"));
    QVERIFY(design.isValid());
    w->resize(design);
    find<QPushButton>(w, "cmdNew")->click();
    flush();
    auto* list = find<QTreeWidget>(w, "lvwTemp");
    QVERIFY(!list->isVisible());
    const QMap<QString, QRect> before = testing::controlPlaces(w, list);
    // Guards the comparisons that follow: if no places had been collected, two empty maps would be
    // equal and the test would pass without having looked at anything.
    QVERIFY(before.contains(QStringLiteral("txtDisbursment")));

    type(w, "txtParty", QStringLiteral("ram"));
    flush();
    QVERIFY(list->isVisible());
    QVERIFY(list->width() > 100 && list->height() > 100);
    // The list's rectangle is mapped into the window's coordinates, because its own position is
    // relative to its parent. It must lie wholly inside the window, or part of the floating list
    // would be cut off.
    QVERIFY(w->rect().contains(QRect(list->mapTo(w, QPoint(0, 0)), list->size())));
    QCOMPARE(testing::controlPlaces(w, list), before);

    QCOMPARE(focusName(), QStringLiteral("txtParty"));
    // Here Enter goes to the list itself; other tests send it to the party box. Either way the
    // highlighted account is taken.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(find(w, "txtPartyID")->text(), QString::number(casefix::kParty));
    flush();
    QCOMPARE(testing::controlPlaces(w, list), before);
    list->hide();
    flush();
    QCOMPARE(testing::controlPlaces(w, list), before);
}

frmOldCase* TestFrmOldCase::openMenuWindow()
{
    return casewindows::openFromMenu<frmOldCase>("frmOldCase");
}

frmOldCase* TestFrmOldCase::openStored(qint64 id)
{
    return casewindows::openStored<frmOldCase>("frmOldCase", id);
}

// With one case stored as number 57 on 3 June 2024, the idle window already shows that date and
// New proposes 58. The test then follows the captions and the enabled state of the controls from
// idle into an entry.
void TestFrmOldCase::opensIdleAndStartsAnEntry()
{
    testing::MessageRecorder boxes;
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, CaseNo, Date, SessionID) "
                       "VALUES (1, 'New Case', 57, '57', '2024-06-03', 1)"));
    RecordHireChargesBasis(1, false);
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    QCOMPARE(find<QLabel>(w, "lblHeader")->text(), QStringLiteral("OLD CASE"));
    QCOMPARE(find<QPushButton>(w, "cmdNew")->text(), QStringLiteral("&New"));
    QCOMPARE(find<QPushButton>(w, "cmdClose")->text(), QStringLiteral("&Close"));
    QVERIFY(!find<QPushButton>(w, "cmdDelete")->isEnabled());
    QVERIFY(!find<QTabWidget>(w, "SSTab1")->isEnabled());
    QCOMPARE(find<QDateEdit>(w, "dtpDate")->date(), QDate(2024, 6, 3));
    // Date pickers hold line edits of their own inside, which findChildren returns as well, so
    // only names starting with "txt" are counted. A box added to the form or taken from it changes
    // the expected 79.
    int boxes79 = 0;
    for (QLineEdit* box : w->findChildren<QLineEdit*>())
        boxes79 += box->objectName().startsWith(QLatin1String("txt"));
    QCOMPARE(boxes79, 79);

    find<QPushButton>(w, "cmdNew")->click();
    QCOMPARE(w->state(), frmOldCase::State::NewEntry);
    QCOMPARE(find<QPushButton>(w, "cmdNew")->text(), QStringLiteral("&Save"));
    QCOMPARE(find<QPushButton>(w, "cmdClose")->text(), QStringLiteral("&Cancel"));
    QCOMPARE(find(w, "txtCaseNo")->text(), QStringLiteral("58"));
    for (const char* side : {"txtActualDC", "txtCaseDC", "txtDifferenceDC"})
        QCOMPARE(find(w, side)->text(), QStringLiteral("D"));
    QCOMPARE(find(w, "txtTransactionType")->text(), QStringLiteral("Old Case"));
    QCOMPARE(focusName(), QStringLiteral("dtpDate"));
    // The date picker stays disabled until its tick box is set, so an untouched date is not
    // mistaken for one that was entered.
    QVERIFY(!find<QDateEdit>(w, "dtpRenewalDate")->isEnabled());
    find<QCheckBox>(w, "chkRenewalDate")->click();
    QVERIFY(find<QDateEdit>(w, "dtpRenewalDate")->isEnabled());
}

// The party typed a key at a time stays in its box; Enter takes it; a name
// typed over the chosen party drops it until one is chosen again.
void TestFrmOldCase::partyTypedOverAChoiceIsDropped()
{
    testing::MessageRecorder boxes;
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    find<QPushButton>(w, "cmdNew")->click();
    auto* party = find(w, "txtParty");
    party->setFocus();
    // The name goes in letter by letter with a focus check after each, because the list opens
    // while typing is under way. If it took the focus on the first key, the rest of the name would
    // land in the list.
    for (const QChar ch : QStringLiteral("Ramesh Kumar")) {
        QTest::keyClicks(party, QString(ch));
        QCOMPARE(focusName(), QStringLiteral("txtParty"));
    }
    QCOMPARE(party->text(), QStringLiteral("Ramesh Kumar"));
    QTest::keyClick(party, Qt::Key_Return);
    QCOMPARE(find(w, "txtPartyID")->text(), QString::number(casefix::kParty));
    // Typing over the name clears the hidden account number at once. Without that the case would
    // be saved for the earlier party under a name that no longer matches.
    type(w, "txtParty", QStringLiteral("Ram"));
    QCOMPARE(find(w, "txtPartyID")->text(), QString());
    QTest::keyClick(find(w, "txtParty"), Qt::Key_Return);
    QCOMPARE(find(w, "txtPartyID")->text(), QString::number(casefix::kParty));
    QCOMPARE(find(w, "txtParty")->text(), QStringLiteral("Ramesh Kumar"));
}

// Takes one case through the whole window: party from the list, figures typed, Calculate, expiry
// date, Save, and then what the tables hold. It is the case against which the figures of several
// later tests can be read.
void TestFrmOldCase::typedCaseIsCalculatedAndSaved()
{
    testing::MessageRecorder boxes;
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    find<QPushButton>(w, "cmdNew")->click();
    find<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 5, 10));

    // Typing narrows the party list to one account; the typing stays in the
    // box and Enter there takes the account.
    type(w, "txtParty", QStringLiteral("ram"));
    auto* list = find<QTreeWidget>(w, "lvwTemp");
    QVERIFY(list->isVisible());
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(focusName(), QStringLiteral("txtParty"));
    QTest::keyClick(find(w, "txtParty"), Qt::Key_Return);
    QCOMPARE(find(w, "txtPartyID")->text(), QString::number(casefix::kParty));
    QCOMPARE(find(w, "txtParty")->text(), QStringLiteral("Ramesh Kumar"));

    // The figures belong together: 100,000 + 18,000 = 118,000 over 12 installments is 9,833.33
    // each, the last taking the odd 0.04 as 9,833.37. The 5 still to come are 4 x 9,833.33 +
    // 9,833.37 = 49,166.69, the case balance; the hirer owes 52,000, so 2,833.31 is the
    // difference.
    type(w, "txtActualBalance", QStringLiteral("52000"));
    type(w, "txtCaseBalance", QStringLiteral("49166.69"));
    type(w, "txtNoOfInstallments", QStringLiteral("12"));
    type(w, "txtBalanceInstallments", QStringLiteral("5"));
    type(w, "txtDisbursment", QStringLiteral("100000"));
    type(w, "txtHireCharges", QStringLiteral("18000"));
    type(w, "txtContingencyDeposit", QStringLiteral("1200"));
    find<QDateEdit>(w, "dtpDueDate")->setDate(QDate(2023, 12, 5));
    find<QPushButton>(w, "cmdCalculate")->click();
    QCOMPARE(find(w, "txtIRR")->text(), QStringLiteral("31.72"));
    QCOMPARE(find(w, "txtInstallmentFirst")->text(), QStringLiteral("9833.33"));
    auto* lv1 = find<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 12);
    // Rows count from 0, so row 7 is installment 8. With 5 of 12 left, 8 to 12 are ticked as
    // outstanding and installment 7 is the last unticked one.
    QCOMPARE(lv1->topLevelItem(7)->checkState(0), Qt::Checked);
    QCOMPARE(lv1->topLevelItem(6)->checkState(0), Qt::Unchecked);
    QCOMPARE(find(w, "txtX1")->text(), QStringLiteral("118000.00"));
    // The first row reads as every other: grouped, two decimals.
    QCOMPARE(lv1->topLevelItem(0)->text(2), QStringLiteral("9,833.33"));
    for (int row : {0, 1})
        for (int c = 2; c <= 6; ++c)
            QVERIFY2(QRegularExpression(QStringLiteral("^-?\\d{1,3}(,\\d{3})*\\.\\d\\d$"))
                         .match(lv1->topLevelItem(row)->text(c))
                         .hasMatch(),
                qPrintable(lv1->topLevelItem(row)->text(c)));

    // Leaving the first due date sets the expiry date.
    find<QDateEdit>(w, "dtpDueDate")->setFocus();
    // Setting the date is not enough: the expiry is worked out when the picker loses the focus, so
    // the test moves on to another box. Twelve monthly installments from 5 December 2023 end
    // eleven months later, on 5 November 2024.
    find(w, "txtGraceDays")->setFocus();
    QCOMPARE(find<QDateEdit>(w, "dtpExpiryDate")->date(), QDate(2024, 11, 5));

    find<QPushButton>(w, "cmdNew")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Old Case Transaction Saved"));
    QCOMPARE(w->state(), frmOldCase::State::Idle);
    QVERIFY(find(w, "txtParty")->text().isEmpty());
    QCOMPARE(lv1->topLevelItemCount(), 0);
    // Only the outstanding installments are stored; the seven unticked rows are shown in the plan
    // and leave no row in the table.
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Installments WHERE VoucherID = 1")).toInt(), 5);
    QCOMPARE(value(QStringLiteral("SELECT CaseNo FROM Voucher WHERE VoucherID = 1")).toString(), QStringLiteral("1"));
    // The save also writes the actual balance as the party's opening balance, with its side.
    // SQLite joins the real number and the letter into one text, which is why the expected value
    // reads 52000.0D.
    QCOMPARE(value(QStringLiteral("SELECT OpBal || DC FROM Account WHERE AccountID = ?"), {casefix::kParty}).toString(),
        QStringLiteral("52000.0D"));
}

// An account number is put in first to show that it does not carry a name that was never picked:
// typing the other name drops it, and Save refuses the entry with the focus back on the party box
// and no voucher written.
void TestFrmOldCase::partyNotPickedIsRefused()
{
    testing::MessageRecorder boxes;
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    find<QPushButton>(w, "cmdNew")->click();
    find(w, "txtPartyID")->setText(QString::number(casefix::kParty));
    type(w, "txtParty", QStringLiteral("Somebody Else"));
    find<QPushButton>(w, "cmdNew")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Account Name is not Valid"));
    QCOMPARE(focusName(), QStringLiteral("txtParty"));
    QCOMPARE(w->state(), frmOldCase::State::NewEntry);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), 0);
}

void TestFrmOldCase::tooLargeAmountsRefused_data()
{
    // An amount at the limit is refused for its size, not taken as missing.
    QTest::addColumn<QString>("box");
    QTest::newRow("disbursment") << "txtDisbursment";
    QTest::newRow("hire charges") << "txtHireCharges";
}

void TestFrmOldCase::tooLargeAmountsRefused()
{
    QFETCH(QString, box);
    testing::MessageRecorder boxes;
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    find<QPushButton>(w, "cmdNew")->click();
    type(w, "txtNoOfInstallments", QStringLiteral("12"));
    type(w, "txtBalanceInstallments", QStringLiteral("5"));
    type(w, "txtDisbursment", QStringLiteral("100000"));
    type(w, "txtHireCharges", QStringLiteral("18000"));
    // The box is emptied before the large figure is typed. The boxes were filled with good figures
    // first so that the size of this one amount is the only thing Calculate can object to.
    find(w, qPrintable(box))->clear();
    type(w, qPrintable(box), QStringLiteral("10000000000000"));
    boxes.clear();
    find<QPushButton>(w, "cmdCalculate")->click();
    // Exactly one message is expected: had the oversized amount also been treated as missing, a
    // second one would follow. The recorder was cleared just before the press, so earlier messages
    // do not count.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().last().title, QStringLiteral("Amount too large"));
    QCOMPARE(boxes.lastText(), QStringLiteral("The amount is too large: an amount must be below 10,000,000,000,000"));
    QCOMPARE(focusName(), box);
    QCOMPARE(find<QTreeWidget>(w, "lv1")->topLevelItemCount(), 0);
}

void TestFrmOldCase::keyFilters_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Lower-case letters are dropped and not turned into capitals: of "cdxC" only the last key is
    // taken.
    QTest::newRow("side takes capitals C and D") << "txtActualDC" << "cdxC" << "C";
    // The minus sign and the comma are swallowed while the digits and the point go through, so
    // "-1,2.5" becomes 12.5. The sign of a balance is given by its side box instead.
    QTest::newRow("amount refuses sign and comma") << "txtActualBalance" << "-1,2.5" << "12.5";
    QTest::newRow("text refuses quotes") << "txtGName1" << "O'Ne[i]l#" << "ONeil";
    QTest::newRow("dealer takes anything") << "txtDealerName" << "A'B" << "A'B";
}

void TestFrmOldCase::keyFilters()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    testing::MessageRecorder boxes;
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    find<QPushButton>(w, "cmdNew")->click();
    auto* b = w->findChild<QLineEdit*>(box);
    // A box on a tab page that is not showing cannot take the focus, and its keys would go
    // nowhere. The boxes sit in a frame on the page, so the page is the parent of the parent.
    find<QTabWidget>(w, "SSTab1")->setCurrentWidget(b->parentWidget()->parentWidget());
    b->clear();
    b->setFocus();
    QTest::keyClicks(b, typed);
    QCOMPARE(b->text(), shown);
}

// The party has an opening balance of 500 Cr already, which the save would replace. No must leave
// the entry open and the database untouched; Yes on the next press must save the same entry
// without anything being typed again.
void TestFrmOldCase::openingBalanceQuestionAnsweredNo()
{
    testing::MessageRecorder boxes;
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 500, DC = 'C' WHERE AccountID = ?"),
        {casefix::kParty});
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    find<QPushButton>(w, "cmdNew")->click();
    find<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 5, 10));
    // The number and the name are set directly and no list is used. setText is not an edit by the
    // user, so the name does not clear the number as typing it would.
    find(w, "txtPartyID")->setText(QString::number(casefix::kParty));
    find(w, "txtParty")->setText(QStringLiteral("Ramesh Kumar"));
    find(w, "txtActualBalance")->setText(QStringLiteral("15000"));
    boxes.answer(msg::Answer::No);
    find<QPushButton>(w, "cmdNew")->click();
    // The question names the balance replaced and the one that replaces it.
    QCOMPARE(boxes.lastText(), kReplaceOpeningBalance + QStringLiteral("\r\rOpening balance now: 500.00 Cr.\r"
                                                                       "Replaced by: 15,000.00 Dr."));
    QCOMPARE(w->state(), frmOldCase::State::NewEntry);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("SELECT OpBal FROM Account WHERE AccountID = ?"), {casefix::kParty}).toDouble(), 500.0);

    boxes.answer(msg::Answer::Yes);
    find<QPushButton>(w, "cmdNew")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Old Case Transaction Saved"));
    QCOMPARE(value(QStringLiteral("SELECT OpBal FROM Account WHERE AccountID = ?"), {casefix::kParty}).toDouble(),
        15000.0);
}

// A document taken back into its boxes by a double-click and not added
// again is saved with the case, new or stored; one left without its name is
// refused and nothing is written.
void TestFrmOldCase::documentTakenBackIsSavedOrRefused_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("complete");
    QTest::newRow("new case") << false << true;
    QTest::newRow("stored case") << true << true;
    QTest::newRow("without name, new case") << false << false;
    QTest::newRow("without name, stored case") << true << false;
}

// Each row runs with a new or a stored case and with the document's name kept or removed. A
// double-click moves a document out of the list into the boxes, so until it is added again it
// exists there only, and the save has to look at the boxes as well as the list.
void TestFrmOldCase::documentTakenBackIsSavedOrRefused()
{
    QFETCH(bool, stored);
    QFETCH(bool, complete);
    testing::MessageRecorder boxes;
    const qint64 storedId = stored ? SaveOldCase(oldfix::record(), false).voucherId : 0;
    // Held in a QPointer because updating a stored case closes its window, while the window of a
    // new entry stays open and goes idle.
    QPointer<frmOldCase> w = stored ? openStored(storedId) : openMenuWindow();
    QVERIFY(w);
    auto* tabs = find<QTabWidget>(w, "SSTab1");
    auto* list = find<QTreeWidget>(w, "lv2");
    if (!stored) {
        find<QPushButton>(w, "cmdNew")->click();
        find<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 5, 10));
        type(w, "txtParty", QStringLiteral("ram"));
        QTest::keyClick(find<QTreeWidget>(w, "lvwTemp"), Qt::Key_Return);
        type(w, "txtActualBalance", QStringLiteral("52000"));
        type(w, "txtCaseBalance", QStringLiteral("49166.69"));
        type(w, "txtNoOfInstallments", QStringLiteral("12"));
        type(w, "txtBalanceInstallments", QStringLiteral("5"));
        type(w, "txtDisbursment", QStringLiteral("100000"));
        type(w, "txtHireCharges", QStringLiteral("18000"));
        find<QDateEdit>(w, "dtpDueDate")->setDate(QDate(2023, 12, 5));
        find<QPushButton>(w, "cmdCalculate")->click();
        find(w, "txtDocumentName")->setText(QStringLiteral("RC"));
        find(w, "txtDescription")->setText(QStringLiteral("Registration"));
        find<QPushButton>(w, "cmdAddItem")->click();
    }
    const int before = list->topLevelItemCount();
    QVERIFY(before > 0);
    const QString taken = list->topLevelItem(0)->text(0);
    // Finds the tab page that holds the list by climbing from the list until a parent is one of
    // the tab widget's pages. The test needs no fixed page number this way and keeps working if
    // the pages are reordered.
    for (QWidget* p = list; p; p = p->parentWidget())
        if (tabs->indexOf(p) >= 0)
            tabs->setCurrentWidget(p);
    const int documentsTab = tabs->currentIndex();
    QTreeWidgetItem* item = list->topLevelItem(0);
    list->setCurrentItem(item);
    // The signal is emitted directly, which calls the window's handler without depending on where
    // the row is drawn.
    emit list->itemDoubleClicked(item, 0);
    QCOMPARE(find(w, "txtDocumentName")->text(), taken);
    // The list is one shorter because the document has moved and was not copied. That is the state
    // in which a save of the list alone would lose it.
    QCOMPARE(list->topLevelItemCount(), before - 1);
    if (!complete)
        find(w, "txtDocumentName")->clear();
    // Leaves the documents page on purpose, so the refused save has to bring it to the front again
    // before it can put the focus on the name box.
    tabs->setCurrentIndex(documentsTab == 0 ? 1 : 0);
    find<QPushButton>(w, "cmdNew")->click();

    const QString documents = QStringLiteral("SELECT group_concat(DocumentName, '|') FROM Attachments");
    if (!complete) {
        QCOMPARE(boxes.lastText(), cases::kDocumentLeftInBoxes);
        QCOMPARE(tabs->currentIndex(), documentsTab);
        QCOMPARE(focusName(), QStringLiteral("txtDocumentName"));
        QVERIFY(w);
        // A refused update leaves the stored attachments as they were, all of them, including the
        // one now in the boxes; a refused new case has written none.
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Attachments")).toInt(), stored ? before : 0);
        return;
    }
    QCOMPARE(boxes.lastText(), QStringLiteral("Old Case Transaction Saved"));
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Attachments")).toInt(), before);
    // The names are joined with a bar and split again so that the whole name is compared; looking
    // for the text in the joined string would also accept a longer name that contains it.
    QVERIFY(value(documents).toString().split(QLatin1Char('|')).contains(taken));
}

// Installment 8 is the first outstanding one and has 5,000 received against it. The test shows
// what such a case still lets the user do: deletion is refused, the guarantor can be changed, and
// the update must keep the installment rows the receipt refers to.
void TestFrmOldCase::storedCaseUpdatedAfterAReceipt()
{
    testing::MessageRecorder boxes;
    const qint64 id = SaveOldCase(oldfix::record(), false).voucherId;
    // A receipt of installment 8 in part.
    receipts::ReceiptEntry e;
    e.caseId = id;
    e.caseNo = QStringLiteral("12A");
    e.accountId = casefix::kParty;
    e.accountName = QStringLiteral("Ramesh Kumar");
    e.paymentAccountId = casefix::kBank;
    e.paymentAccountName = QStringLiteral("State Bank");
    e.date = QDate(2024, 8, 1);
    e.installmentPart = 5000;
    e.lines = receipts::ListOutstandingInstallments(id);
    receipts::AllocateOverInstallments(e.lines, 5000);
    receipts::SaveReceipt(e);
    // The row's identity is remembered because the receipt is recorded against it. An update that
    // deleted and inserted the installments anew would give it another number, and the check after
    // the update would find no 5,000 there.
    const qint64 eighth = value(QStringLiteral("SELECT InstallmentID FROM Installments WHERE InstallmentNo = 8")).toLongLong();

    frmOldCase* w = openStored(id);
    QVERIFY(w);
    QCOMPARE(w->state(), frmOldCase::State::StoredCase);
    // Shown, the case pops up no pick list over the calendar.
    QVERIFY(!find<QTreeWidget>(w, "lvwTemp")->isVisible());
    QCOMPARE(find<QPushButton>(w, "cmdNew")->text(), QStringLiteral("&Update"));
    QVERIFY(find<QPushButton>(w, "cmdDelete")->isEnabled());
    // The finance frame is closed to changes in this case while the guarantor frame stays open,
    // which is what allows the update further down.
    QVERIFY(!find<QWidget>(w, "fraFinance")->isEnabled());
    QVERIFY(find<QWidget>(w, "fraGuarantor1")->isEnabled());
    QCOMPARE(find(w, "txtCaseBalance")->text(), QStringLiteral("49166.69"));
    auto* lv1 = find<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 12);
    // Column 7 of the plan carries the number of the stored installment row. Installment 7 was
    // settled before the case was taken over and has no row, so its cell is empty.
    QCOMPARE(lv1->topLevelItem(7)->text(7), QString::number(eighth));
    QVERIFY(lv1->topLevelItem(6)->text(7).isEmpty());

    // Deleting is refused while the receipt stands.
    find<QPushButton>(w, "cmdDelete")->click();
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Some Installments have been received against this case")));
    QCOMPARE(w->state(), frmOldCase::State::StoredCase);

    find(w, "txtGName1")->setText(QStringLiteral("Changed"));
    find<QPushButton>(w, "cmdNew")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Old Case Transaction Saved"));
    flush();
    // Unlike a new entry, which returns to idle, a stored case closes its window after the update.
    // The flush before this is needed for the window to be really gone.
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmOldCase")));
    // The received amount stays on the same row, and the count stays at five: the update neither
    // lost the receipt's mark nor added a second set of installments.
    QCOMPARE(value(QStringLiteral("SELECT ON1 FROM Installments WHERE InstallmentID = ?"), {eighth}).toDouble(), 5000.0);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Installments")).toInt(), 5);
    QCOMPARE(value(QStringLiteral("SELECT GName1 FROM Voucher WHERE VoucherID = ?"), {id}).toString(),
        QStringLiteral("Changed"));
}

// Goes through the refusals in turn: a closing voucher stands in the way, then the window's copy
// of the case is out of date, then the user says No. Only the last press, answered Yes, removes
// the voucher together with its installments.
void TestFrmOldCase::storedCaseDeleted()
{
    testing::MessageRecorder boxes;
    const qint64 id = SaveOldCase(oldfix::record(), false).voucherId;
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, Date, CaseID) VALUES (9, 'Close Case', "
                       "'2024-12-01', ?)"),
        {id});
    frmOldCase* w = openStored(id);
    QVERIFY(w);
    QCOMPARE(find<QLabel>(w, "lblClosed")->text(), QStringLiteral("Closed On : 01-12-2024"));
    find<QPushButton>(w, "cmdDelete")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("A 'Close Case' voucher has been entered against this case\r"
                                              "First Delete it and then try again to delete the selected case"));
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Voucher WHERE VoucherID = 9"));
    // The closing went after the window loaded the case: the delete is
    // refused until the case is loaded again.
    boxes.answer(msg::Answer::Yes);
    find<QPushButton>(w, "cmdDelete")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("This case has been changed or deleted by another user"));
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), 1);
    // The window has to be closed and deleted before the case is opened again, so that the second
    // window reads the case as it is now, without the closing.
    w->close();
    flush();
    w = openStored(id);
    QVERIFY(w);

    boxes.answer(msg::Answer::No);
    find<QPushButton>(w, "cmdDelete")->click();
    QVERIFY(boxes.lastText().endsWith(QStringLiteral("Are you sure you want to delete this voucher?")));
    // The running case posts nothing: the amount it names is its Case
    // Balance, what the hirer pays through it.
    const QString caseLine = QStringLiteral("\rCase No: %1\rAmount: %2\r")
                                 .arg(find(w, "txtCaseNo")->text(),
                                     rounding::formatGrouped(
                                         value(QStringLiteral("SELECT CaseBalance FROM Voucher WHERE VoucherID = ?"), {id})
                                             .toDouble()));
    QVERIFY2(boxes.lastText().contains(caseLine), qPrintable(boxes.lastText()));
    QCOMPARE(w->state(), frmOldCase::State::StoredCase);

    boxes.answer(msg::Answer::Yes);
    find<QPushButton>(w, "cmdDelete")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Voucher Deleted."));
    QCOMPARE(boxes.shown().last().title, QStringLiteral("Deleted"));
    // After a delete the window stays open and goes idle with its boxes cleared, where an update
    // would have closed it.
    QCOMPARE(w->state(), frmOldCase::State::Idle);
    QVERIFY(find(w, "txtVoucherID")->text().isEmpty());
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Installments")).toInt(), 0);
}

// The same button cancels an entry and closes an idle window. No keeps the entry, Yes empties it
// and returns to idle, and only the next press closes the window.
void TestFrmOldCase::cancelReturnsToIdle()
{
    testing::MessageRecorder boxes;
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    find<QPushButton>(w, "cmdNew")->click();
    find(w, "txtGName1")->setText(QStringLiteral("x"));
    boxes.answer(msg::Answer::No);
    find<QPushButton>(w, "cmdClose")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
    QCOMPARE(w->state(), frmOldCase::State::NewEntry);
    boxes.answer(msg::Answer::Yes);
    find<QPushButton>(w, "cmdClose")->click();
    QCOMPARE(w->state(), frmOldCase::State::Idle);
    QVERIFY(find(w, "txtGName1")->text().isEmpty());
    QVERIFY(!find<QTabWidget>(w, "SSTab1")->isEnabled());
    find<QPushButton>(w, "cmdClose")->click();
    flush();
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmOldCase")));
}

// Ticks and dates of a cancelled case: the next New starts from the
// window's opening defaults, its reminder pickers off.
void TestFrmOldCase::nothingCarriedIntoTheNextCase()
{
    testing::MessageRecorder boxes;
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    auto* cmdNew = find<QPushButton>(w, "cmdNew");
    cmdNew->click();
    // All ticks are set and all dates moved by 17 days, so that anything the cancel fails to reset
    // differs from its default and is caught by the loops below, whatever control it is.
    for (QCheckBox* tick : w->findChildren<QCheckBox*>())
        tick->setChecked(true);
    for (QDateEdit* picker : w->findChildren<QDateEdit*>())
        picker->setDate(picker->date().addDays(-17));
    boxes.answer(msg::Answer::Yes);
    find<QPushButton>(w, "cmdClose")->click();
    cmdNew->click();
    QCOMPARE(w->state(), frmOldCase::State::NewEntry);
    for (QCheckBox* tick : w->findChildren<QCheckBox*>())
        QVERIFY2(!tick->isChecked(), qPrintable(tick->objectName()));
    // These pickers belong to tick boxes and follow the case date, while the rest open at the date
    // of the last transaction. A new picker of the reminder kind has to be added here, or the loop
    // expects the wrong default for it.
    const QStringList reminders{"dtpClearanceDate", "dtpEndorsedDate", "dtpRepossessionDate", "dtpReleaseDate",
        "dtpRenewalDate", "dtpValidUpto", "dtpFitnessPassedUpto", "dtpRoadTaxPaidUpto"};
    auto* caseDate = find<QDateEdit>(w, "dtpDate");
    QDateEdit caseFresh;
    // The expected date comes from running the same default on a fresh picker, so the test holds
    // for whatever dates the company has and needs no date written into it.
    QCOMPARE(caseDate->date(), SetPickerToLastVoucherDate(&caseFresh));
    // The reminder dates start at the new case's date; the others as the
    // window opened.
    for (QDateEdit* picker : w->findChildren<QDateEdit*>()) {
        if (picker == caseDate)
            continue;
        QDateEdit fresh;
        const QDate expected =
            reminders.contains(picker->objectName()) ? caseDate->date() : SetPickerToLastTranDate(&fresh);
        QCOMPARE(picker->date(), expected);
    }
    for (const QString& name : reminders)
        QVERIFY2(!find<QDateEdit>(w, qPrintable(name))->isEnabled(), qPrintable(name));
    // They follow the case date until their box is ticked.
    const QDate typed = caseDate->minimumDate().addDays(40);
    caseDate->setDate(typed);
    auto* clearance = find<QDateEdit>(w, "dtpClearanceDate");
    QCOMPARE(clearance->date(), typed);
    // Ticking the box makes the date the user's own. When the case date then moves 5 days on, the
    // clearance date stays at day 40 while the endorsed date, still unticked, follows to day 45.
    find<QCheckBox>(w, "chkClearanceDate")->setChecked(true);
    caseDate->setDate(typed.addDays(5));
    QCOMPARE(clearance->date(), typed);
    QCOMPARE(find<QDateEdit>(w, "dtpEndorsedDate")->date(), typed.addDays(5));
}

void TestFrmOldCase::enterKeys_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("next");
    // An empty party box lists every party and passes by the balance date.
    QTest::newRow("empty party") << "txtParty" << "" << "txtCaseNo";
    QTest::newRow("empty disbursment stays") << "txtDisbursment" << "" << "txtDisbursment";
    // Zero is treated like an empty box: Enter does not leave the disbursement until there is an
    // amount, and 0.50 is already enough.
    QTest::newRow("zero disbursment stays") << "txtDisbursment" << "0" << "txtDisbursment";
    QTest::newRow("disbursment moves on") << "txtDisbursment" << "0.50" << "txtHireCharges";
    QTest::newRow("plain box moves on") << "txtGName1" << "x" << "txtGAddress1";
}

// Sets a text in one box, presses Enter and looks where the focus went. The expected name is the
// box itself where Enter must not move on.
void TestFrmOldCase::enterKeys()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, next);
    testing::MessageRecorder boxes;
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    find<QPushButton>(w, "cmdNew")->click();
    auto* b = w->findChild<QLineEdit*>(box);
    // The guarantor's boxes are on another page of the tabs, which must be in front before one of
    // them can take the focus.
    if (box == QLatin1String("txtGName1"))
        find<QTabWidget>(w, "SSTab1")->setCurrentIndex(2);
    b->setFocus();
    b->setText(text);
    QTest::keyClick(b, Qt::Key_Return);
    flush();
    QCOMPARE(focusName(), next);
    // Enter on an empty party box moves on and also opens the list with no filter applied, so at
    // least the three accounts of the prepared company are in it.
    if (box == QLatin1String("txtParty")) {
        QVERIFY(find<QTreeWidget>(w, "lvwTemp")->isVisible());
        QVERIFY(find<QTreeWidget>(w, "lvwTemp")->topLevelItemCount() >= 3);
    }
}

// The stored date lies before the signed-in year. The picker must show it as it is and not pull it
// to the nearest date of the year, because an Update would then store a date the user never chose.
void TestFrmOldCase::storedDateOutsideTheSession()
{
    testing::MessageRecorder boxes;
    const qint64 id = SaveOldCase(oldfix::record(), false).voucherId;
    // Dated in the year before, which the company holds.
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate) "
                                                 "VALUES (2, '2023-2024', '2023-04-01', '2024-03-31')"));
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET Date = '2023-06-30' WHERE VoucherID = ?"), {id});
    frmOldCase* w = openStored(id);
    QVERIFY(w);
    QCOMPARE(find<QDateEdit>(w, "dtpDate")->date(), QDate(2023, 6, 30));
    QCOMPARE(w->state(), frmOldCase::State::StoredCase);
    // Showing such a case is allowed, saving it is not: the update stops at the date check and the
    // voucher keeps its date.
    find<QPushButton>(w, "cmdNew")->click();
    QVERIFY(boxes.lastText().startsWith(
        QStringLiteral("The selected Date does not fall within current Financial Year Limits.")));
    QCOMPARE(w->state(), frmOldCase::State::StoredCase);
    QCOMPARE(value(QStringLiteral("SELECT Date FROM Voucher WHERE VoucherID = ?"), {id}).toString(),
        QStringLiteral("2023-06-30"));
}

void TestFrmOldCase::hireChargesSplitAsTheCaseWasMade_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("eighthHireCharges"); // the eighth row's hire charges
    QTest::addColumn<QString>("shown");             // its "Interest " cell
    // The flat method spreads the charges evenly: 18,000 over 12 installments is 1,500 in each
    // row.
    QTest::newRow("flat") << "Flat" << "1500.00" << "1,500.00";
    // The effective rate charges more while more is owed, so the eighth row already lies under the
    // flat 1,500.
    QTest::newRow("effective rate") << "IRR" << "1202.49" << "1,202.49";
}

// The method is chosen in the box before Calculate, and the same choice has to come back from four
// places: the plan's eighth row, the stored installment, the voucher, and the window when the case
// is opened again.
void TestFrmOldCase::hireChargesSplitAsTheCaseWasMade()
{
    // The window asks how the case split its hire charges; Calculate and the
    // save keep that split, and the stored case shows it again.
    QFETCH(QString, method);
    QFETCH(QString, eighthHireCharges);
    QFETCH(QString, shown);
    testing::MessageRecorder boxes;
    frmOldCase* w = startEntryForParty();
    QVERIFY(w);
    auto* cbo = find<QComboBox>(w, "cboCalculationMethod");
    QCOMPARE(cbo->currentText(), QStringLiteral("IRR"));
    type(w, "txtActualBalance", QStringLiteral("52000"));
    type(w, "txtCaseBalance", QStringLiteral("49166.69"));
    type(w, "txtNoOfInstallments", QStringLiteral("12"));
    type(w, "txtBalanceInstallments", QStringLiteral("5"));
    type(w, "txtDisbursment", QStringLiteral("100000"));
    type(w, "txtHireCharges", QStringLiteral("18000"));
    type(w, "txtContingencyDeposit", QStringLiteral("1200"));
    find<QDateEdit>(w, "dtpDueDate")->setDate(QDate(2023, 12, 5));
    cbo->setFocus();
    // Typing in a combo box that has the focus selects the entry starting with those letters, so
    // the choice is made with the keyboard as a user would make it.
    QTest::keyClicks(cbo, method);
    QCOMPARE(cbo->currentText(), method);
    find<QPushButton>(w, "cmdCalculate")->click();
    auto* lv1 = find<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 12);
    QCOMPARE(lv1->topLevelItem(7)->text(3), shown);
    // The difference is filled in here: 52,000 owed less the case balance of 49,166.69.
    find(w, "txtDifferenceAmt")->setText(QStringLiteral("2833.31"));
    find<QPushButton>(w, "cmdNew")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Old Case Transaction Saved"));
    QCOMPARE(value(QStringLiteral("SELECT HireChargesAmt FROM Installments WHERE InstallmentNo = 8")).toDouble(),
        eighthHireCharges.toDouble());
    QCOMPARE(value(QStringLiteral("SELECT CalculationMethod FROM Voucher")).toString(), method);
    const qint64 id = value(QStringLiteral("SELECT VoucherID FROM Voucher")).toLongLong();
    w->close();
    flush();
    frmOldCase* stored = openStored(id);
    QVERIFY(stored);
    QCOMPARE(find<QComboBox>(stored, "cboCalculationMethod")->currentText(), method);
}

void TestFrmOldCase::planShowsWhatTheCaseCollects_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("firstConti");
    QTest::addColumn<QString>("firstPrinciple");
    QTest::addColumn<QString>("contiTotal");
    // Row 1 reads as every row does: grouped, two decimals.
    QTest::newRow("hire charges booked at entry") << "N" << "100.00" << "7,090.30" << "1200.00";
    // Both rows share the same interest part, 9,833.33 - 7,190.30 = 2,643.03. With a deposit,
    // 1,200 / 12 = 100 of each installment is set aside and the principal falls by that amount to
    // 7,090.30.
    QTest::newRow("hire charges booked at receipt") << "Y" << "0.00" << "7,190.30" << "0.00";
}

void TestFrmOldCase::planShowsWhatTheCaseCollects()
{
    // A company booking at receipt posts no deposit: the plan of a case
    // taken over there shows no contingency part in its installments.
    QFETCH(QString, option);
    QFETCH(QString, firstConti);
    QFETCH(QString, firstPrinciple);
    QFETCH(QString, contiTotal);
    // The company's option is set before the window is opened, so the window and the plan it
    // calculates both work under it from the start.
    casefix::setReceiptBased(option);
    testing::MessageRecorder boxes;
    frmOldCase* w = startEntryForParty();
    QVERIFY(w);
    type(w, "txtNoOfInstallments", QStringLiteral("12"));
    type(w, "txtBalanceInstallments", QStringLiteral("5"));
    type(w, "txtDisbursment", QStringLiteral("100000"));
    type(w, "txtHireCharges", QStringLiteral("18000"));
    type(w, "txtContingencyDeposit", QStringLiteral("1200"));
    find<QDateEdit>(w, "dtpDueDate")->setDate(QDate(2023, 12, 5));
    find<QPushButton>(w, "cmdCalculate")->click();
    auto* lv1 = find<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 12);
    QCOMPARE(lv1->topLevelItem(0)->text(4), firstConti);
    QCOMPARE(lv1->topLevelItem(0)->text(5), firstPrinciple);
    QCOMPARE(find(w, "txtX3")->text(), contiTotal);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestFrmOldCase::planAddsUp_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("lastRow");   // its "Value", "Interest ", "Conti" and "Principle"
    QTest::addColumn<QStringList>("totals"); // txtX1 to txtX4
    // The last row takes up what the others left: 4 x 5,208.33 = 20,833.32, so 26,041.67 leaves
    // 5,208.35. The principals of the first four, each less 400 of deposit, come to 18,399.98, and
    // 25,000 leaves 6,600.02 for the fifth.
    QTest::newRow("hire charges booked at entry")
        << "N" << "5,208.35 208.33 400.00 6,600.02" << QStringList{"26041.67", "1041.67", "2000.00", "25000.00"};
    // Without the deposit the first four principals are 5,000.00, 4,999.99, 5,000.00 and 4,999.99,
    // together 19,999.98, which leaves 5,000.02 for the last.
    QTest::newRow("hire charges booked at receipt")
        << "Y" << "5,208.35 208.33 0.00 5,000.02" << QStringList{"26041.67", "1041.67", "0.00", "25000.00"};
}

// The hire column shows why the running total is rounded and not each row. The totals run 208.33,
// 416.67, 625.00, 833.34, 1,041.67, so the rows are 208.33, 208.34, 208.33, 208.34, 208.33. Five
// rows of 208.33 would give 1,041.65, two paise short.
void TestFrmOldCase::planAddsUp()
{
    // 25,000 over 5 flat installments with hire charges 1,041.67: the hire
    // column rounded on its running total adds up to them, the last
    // installment takes up the paise the others' rounding left, every row
    // but a last one carrying the deposit adds up, and the totals are the
    // exact sums; the save stores the rows as shown.
    QFETCH(QString, option);
    QFETCH(QString, lastRow);
    QFETCH(QStringList, totals);
    casefix::setReceiptBased(option);
    testing::MessageRecorder boxes;
    frmOldCase* w = startEntryForParty();
    QVERIFY(w);
    type(w, "txtActualBalance", QStringLiteral("26041.67"));
    type(w, "txtCaseBalance", QStringLiteral("26041.67"));
    type(w, "txtNoOfInstallments", QStringLiteral("5"));
    type(w, "txtBalanceInstallments", QStringLiteral("5"));
    type(w, "txtDisbursment", QStringLiteral("25000"));
    type(w, "txtHireCharges", QStringLiteral("1041.67"));
    type(w, "txtContingencyDeposit", QStringLiteral("2000"));
    find<QDateEdit>(w, "dtpDueDate")->setDate(QDate(2024, 6, 5));
    auto* cbo = find<QComboBox>(w, "cboCalculationMethod");
    cbo->setFocus();
    QTest::keyClicks(cbo, QStringLiteral("Flat"));
    QCOMPARE(cbo->currentText(), QStringLiteral("Flat"));
    auto* calculate = find<QPushButton>(w, "cmdCalculate");
    calculate->setFocus();
    // Calculate is pressed with the space bar on the focused button, which covers the keyboard way
    // to it; other tests click it.
    QTest::keyClick(calculate, Qt::Key_Space);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));

    auto* lv1 = find<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 5);
    // Takes the cell by value, because remove() changes the string it works on. Rounding to whole
    // hundredths keeps the sums below exact, where adding the doubles could differ in the last
    // binary digit.
    const auto cents = [](QString cell) { return qint64(std::llround(cell.remove(QLatin1Char(',')).toDouble() * 100)); };
    // Only the first four rows are held to value = interest + deposit + principal. The last one
    // has the principal that the deposit took from the others: 208.33 + 400.00 + 6,600.02 is more
    // than its value of 5,208.35.
    for (int i = 0; i < 4; ++i) {
        const QTreeWidgetItem* r = lv1->topLevelItem(i);
        QCOMPARE(cents(r->text(2)), cents(r->text(3)) + cents(r->text(4)) + cents(r->text(5)));
    }
    const QTreeWidgetItem* last = lv1->topLevelItem(4);
    QCOMPARE(QStringList({last->text(2), last->text(3), last->text(4), last->text(5)}).join(QLatin1Char(' ')), lastRow);
    QCOMPARE(last->text(6), QStringLiteral("0.00"));
    QCOMPARE((QStringList{find(w, "txtX1")->text(), find(w, "txtX2")->text(), find(w, "txtX3")->text(),
                 find(w, "txtX4")->text()}),
        totals);

    find<QPushButton>(w, "cmdNew")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Old Case Transaction Saved"));
    // TOTAL always gives a real number, and printf fixes two decimals, so the sums of the stored
    // rows are compared as text without binary noise.
    QCOMPARE(value(QStringLiteral("SELECT printf('%.2f %.2f %.2f', TOTAL(InstallmentAmt), TOTAL(HireChargesAmt), "
                                  "TOTAL(CapitalAmt)) FROM Installments"))
                 .toString(),
        QStringLiteral("26041.67 1041.67 25000.00"));
    // The columns are selected in the order the plan shows them, so the stored last row can be
    // compared with the same text once its commas are removed.
    QCOMPARE(value(QStringLiteral("SELECT printf('%.2f %.2f %.2f %.2f', InstallmentAmt, HireChargesAmt, "
                                  "ContingencyAmt, CapitalAmt) FROM Installments WHERE InstallmentNo = 5"))
                 .toString(),
        QString(lastRow).remove(QLatin1Char(',')));
}

// A new entry with the balance date and the party filled, ready to save.
frmOldCase* TestFrmOldCase::startEntryForParty()
{
    // Shortens the way to an entry for tests that are not about the party list: number and name
    // are set directly. It gives null when the window did not open, which the callers check before
    // going on.
    frmOldCase* w = openMenuWindow();
    if (!w)
        return nullptr;
    find<QPushButton>(w, "cmdNew")->click();
    find<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 5, 10));
    find(w, "txtPartyID")->setText(QString::number(casefix::kParty));
    find(w, "txtParty")->setText(QStringLiteral("Ramesh Kumar"));
    return w;
}

void TestFrmOldCase::amountBoxesReadTheirWholeText_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<double>("stored"); // -1: refused
    // Commas are taken as grouping wherever they stand, in the Indian manner as well, so 1,50,000
    // is stored as 150000.
    QTest::newRow("case difference, grouped with commas") << "txtDifferenceAmt" << "1,50,000" << "DifferenceAmt"
                                                          << 150000.0;
    QTest::newRow("grace days, grouped with commas") << "txtGraceDays" << "1,0" << "GraceDays" << 10.0;
    QTest::newRow("first installment, grouped with commas") << "txtInstallmentFirst" << "9,933.33"
                                                            << "InstallmentFirst" << 9933.33;
    QTest::newRow("effective rate, grouped with commas") << "txtIRR" << "3,1.72" << "IRR" << 31.72;
    // A parser that stopped at the second point would read 1.5 here and store it without a word.
    // The whole text has to be one number, so the entry is refused.
    QTest::newRow("case balance, grouped with points") << "txtCaseBalance" << "1.50.000" << "CaseBalance" << -1.0;
    QTest::newRow("grace days, two points") << "txtGraceDays" << "1.5.0" << "GraceDays" << -1.0;
    QTest::newRow("actual balance, grouped with points") << "txtActualBalance" << "52.000.50" << "ActualBalance"
                                                         << -1.0;
}

// Types one amount into an entry that is otherwise ready, and presses Save. The box either reaches
// its column with the full value or the save is refused with the focus on that box; no case may be
// stored with half of what was typed.
void TestFrmOldCase::amountBoxesReadTheirWholeText()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(double, stored);
    testing::MessageRecorder boxes;
    frmOldCase* w = startEntryForParty();
    QVERIFY(w);
    type(w, qPrintable(box), typed);
    find<QPushButton>(w, "cmdNew")->click();
    // Minus one marks the rows that expect a refusal, as none of the accepted amounts is negative.
    // A refusal must also leave the party's opening balance at zero, since the save writes to the
    // account as well as to the voucher.
    if (stored < 0) {
        QCOMPARE(boxes.lastText(), QStringLiteral("Please enter a valid amount"));
        QCOMPARE(focusName(), box);
        QCOMPARE(w->state(), frmOldCase::State::NewEntry);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), 0);
        QCOMPARE(value(QStringLiteral("SELECT OpBal FROM Account WHERE AccountID = ?"), {casefix::kParty}).toDouble(),
            0.0);
        return;
    }
    QCOMPARE(boxes.lastText(), QStringLiteral("Old Case Transaction Saved"));
    // The column's name is put into the statement as text because SQL takes bound values only in
    // place of values, not of names. It comes from the test's own rows.
    QCOMPARE(value(QStringLiteral("SELECT %1 FROM Voucher WHERE VoucherID = 1").arg(column)).toDouble(), stored);
}

// The clerk types a number another case already has. That is refused, with the focus on the
// number, and the only voucher left is the one the test inserted. A number the window proposed
// itself is treated differently, as the next test shows.
void TestFrmOldCase::caseNumberOfAnotherCaseRefused()
{
    testing::MessageRecorder boxes;
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, CaseNo, Date) VALUES (40, 'New Case', "
                       "77, '77', '2024-05-01')"));
    RecordHireChargesBasis(40, false);
    frmOldCase* w = startEntryForParty();
    QVERIFY(w);
    type(w, "txtCaseNo", QStringLiteral("77"));
    find<QPushButton>(w, "cmdNew")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Agreement No. 77 already exists"));
    QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
    QCOMPARE(w->state(), frmOldCase::State::NewEntry);
    QCOMPARE(value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), 1);
}

// Another clerk stores a case under the number the window proposed: the
// proposal is taken afresh and the clerk is told the number used.
void TestFrmOldCase::proposalTakenMeanwhileIsSaid()
{
    testing::MessageRecorder boxes;
    frmOldCase* w = startEntryForParty();
    QVERIFY(w);
    const QString proposed = find(w, "txtCaseNo")->text();
    QVERIFY(!proposed.isEmpty());
    // Stores the other case after the window has made its proposal and before Save, which is the
    // moment at which two users would collide.
    casefix::addBareCase(40, proposed);
    // The number was not typed by the clerk, so the save may replace it and goes on. It has to say
    // so, because the clerk may already have written the first number on paper.
    find<QPushButton>(w, "cmdNew")->click();
    const QString next = QString::number(proposed.toInt() + 1);
    QCOMPARE(boxes.lastText(), QStringLiteral("Old Case Transaction Saved as number ") + next);
    QCOMPARE(value(QStringLiteral("SELECT CaseNo FROM Voucher WHERE TransactionType = 'Old Case'")).toString(), next);
}

void TestFrmOldCase::listsTakeEveryDepthOfTheGroups_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<qint64>("topGroup");
    QTest::newRow("party: debtors") << "txtParty" << qint64(16);
    QTest::newRow("party: bank") << "txtParty" << qint64(12);
    QTest::newRow("payment mode: cash") << "txtAccountName1" << qint64(11);
}

// Groups can be nested, and an account two levels down must still be offered. A list that looked
// only at the group itself, or at its direct children, would show nothing for "zor".
void TestFrmOldCase::listsTakeEveryDepthOfTheGroups()
{
    QFETCH(QString, box);
    QFETCH(qint64, topGroup);
    testing::MessageRecorder boxes;
    // An account filed two levels below the group.
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, UnderGroupID) VALUES "
                       "(600, 'Area', ?), (601, 'Village', 600)"),
        {topGroup});
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES "
                       "(6100, 'Zorawar Singh', 601, 0, 'D')"));
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    find<QPushButton>(w, "cmdNew")->click();
    QLineEdit* typed = find(w, qPrintable(box));
    typed->setFocus();
    QTest::keyClicks(typed, QStringLiteral("zor"));
    auto* list = find<QTreeWidget>(w, "lvwTemp");
    // One row shows that the filter matched only the inserted account, whose number stands in the
    // first column.
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("6100"));
}

// Creates main() for the test class. The class is declared in this source file, so the code moc
// generates for its Q_OBJECT macro has to be included here. Member functions may still be defined
// below, since both lines need only the class declaration.
QTEST_MAIN(TestFrmOldCase)
#include "tst_frmoldcase.moc"

void TestFrmOldCase::everyRowWholeInASmallMainWindow()
{
    // A main window of 1024 x 700 (what a desktop without a window manager
    // gives) leaves the window less room than its form's 1100 x 782: the
    // window scrolls, and every box, label and button of the page keeps the
    // height it needs, the eleven rows of "Finance Details" among them.
    testing::MessageRecorder boxes;
    QMdiArea area;
    // The area is 70 pixels lower than the main window of 700, the rest going to the parts of the
    // window around it. The registry is then told to open windows inside this area.
    area.resize(1024, 630);
    area.show();
    WindowRegistry::setHost(&area);
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    find<QPushButton>(w, "cmdNew")->click();
    flush();
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame);
    // The frame around the window must fit into the area. Only then has the form less room than it
    // asks for and the scrolling is put to the test.
    QVERIFY(frame->height() <= area.height());
    QStringList squeezed = testing::squeezedControls(w);
    // What a scroll area shows hangs on its inner widget, so each of those is looked through as
    // well as the window itself. The findings are collected and reported together, one to a line.
    for (QScrollArea* scroll : w->findChildren<QScrollArea*>())
        if (scroll->widget())
            squeezed += testing::squeezedControls(scroll->widget());
    auto* disbursment = find(w, "txtDisbursment");
    QVERIFY(disbursment->isVisible());
    QVERIFY(disbursment->height() >= disbursment->minimumSizeHint().height());
    // The area is a local object, so the registry must let go of it before the function ends.
    // Doing it ahead of the last check covers the case where that check fails and returns.
    WindowRegistry::setHost(nullptr);
    QVERIFY2(squeezed.isEmpty(), qPrintable(squeezed.join(QLatin1Char('\n'))));
}

void TestFrmOldCase::wholeAtTheMainWindowsSize_data()
{
    // The work areas of main windows of 1600 x 1000 and 1024 x 700.
    QTest::addColumn<QSize>("area");
    QTest::addColumn<bool>("roomForAll");
    // At 930 pixels of height there is room for the form's 782, so no scroll bar may show and the
    // buttons must be in view. At 630 there is not, and only the width of the contents is checked.
    QTest::newRow("1600 x 1000") << QSize(1600, 930) << true;
    QTest::newRow("1024 x 700") << QSize(1024, 630) << false;
}

// Where the work area has room the window shows all of its form, its buttons
// at the bottom whole; where it has less the form scrolls, its boxes no
// narrower than the form gives them (the Finance Details boxes are not
// squeezed to a few pixels).
void TestFrmOldCase::wholeAtTheMainWindowsSize()
{
    QFETCH(QSize, area);
    QFETCH(bool, roomForAll);
    testing::MessageRecorder boxes;
    QMdiArea host;
    host.resize(area);
    host.show();
    WindowRegistry::setHost(&host);
    frmOldCase* w = openMenuWindow();
    QVERIFY(w);
    find<QPushButton>(w, "cmdNew")->click();
    flush();
    auto* scroll = find<QScrollArea>(w, "scrOldCase");
    QWidget* contents = scroll->widget();
    const QSize form = testing::formSize(QStringLiteral("frmOldCase"));
    QVERIFY(form.isValid());
    // The measurements are stored in variables first, so the registry can be released from the
    // local area before any of the checks on them returns early.
    const int contentsWidth = contents->width();
    const bool barShown = scroll->verticalScrollBar()->isVisible();
    QRect buttons;
    // The three button rectangles are joined into one in the viewport's coordinates. If that
    // rectangle lies inside the viewport, each button is wholly visible without scrolling.
    for (const char* name : {"cmdNew", "cmdClose", "cmdDelete"}) {
        auto* b = find<QPushButton>(w, name);
        buttons |= QRect(b->mapTo(scroll->viewport(), QPoint(0, 0)), b->size());
    }
    const QRect viewport = scroll->viewport()->rect();
    WindowRegistry::setHost(nullptr);
    // A vertical scroll bar takes its width from the contents, so they may be narrower than the
    // form by that much and no more.
    QVERIFY2(contentsWidth >= form.width() - scroll->verticalScrollBar()->sizeHint().width(),
        qPrintable(QStringLiteral("contents %1 px wide, the form %2").arg(contentsWidth).arg(form.width())));
    if (roomForAll) {
        QVERIFY(!barShown);
        QVERIFY2(viewport.contains(buttons),
            qPrintable(QStringLiteral("buttons at %1,%2 %3x%4 in %5x%6").arg(buttons.x()).arg(buttons.y())
                           .arg(buttons.width()).arg(buttons.height()).arg(viewport.width()).arg(viewport.height())));
    }
}

// Installment 4 of case 2 received in the next year and keyed late in the
// old year too: the change run again lists the Old Case, and the clerk
// settles it by the steps the messages give, one after another, in the
// windows: the receipt window names the receipt to delete; the Old Case's
// Update names the installment to untick (the focus on its row), the case
// balance and the actual balance to enter (the focus in each box). Then the
// case takes its receipts, the hirer pays each installment once and the
// books of both years pass the audit.
void TestFrmOldCase::listedCaseSettledByTheStepsItsMessagesGive()
{
    testing::MessageRecorder boxes;
    // The change runs with no company signed into.
    shared::SignedIn = false;
    // Changing the year creates a new company database, which needs the schema. The expander is
    // set just for that call and taken away again, so later code does not pick it up by accident.
    companycreation::setTemplateExpander(fixtures::schemaExpander);
    const twoyears::Years y = twoyears::changed(m_company->folder(), QStringLiteral("Y"), 3);
    companycreation::setTemplateExpander({});
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    const qint64 oldCase = SaveOldCase(twoyears::takeOver(4), false).voucherId;
    // The books of the two years are opened through the same connection name, so one has to be
    // closed before the other is opened. The same pairs of close and open recur through the rest
    // of these tests.
    db::close(db::CompanyDatabase);
    // Installment 4 keyed late in the old year, then received in the next
    // year as well before the change runs again, while the next year could
    // not find the old year's file.
    y.open(y.oldYear);
    twoyears::pay(y.caseId, QDate(2025, 3, 20), 1);
    db::close(db::CompanyDatabase);
    // The old year's path is changed in the list of companies to a folder that does not exist, so
    // the receipt in the next year is taken without a look at the old year's books. The path is
    // put back afterwards, before the change is run again.
    const QString moved = y.oldYear + QStringLiteral("/moved");
    db::exec(db::CompaniesDatabase, QStringLiteral("UPDATE Company SET Path = ? WHERE Path = ?"), {moved, y.oldYear});
    y.open(y.nextYear);
    twoyears::pay(oldCase, QDate(2025, 4, 10), 1);
    db::close(db::CompanyDatabase);
    db::exec(db::CompaniesDatabase, QStringLiteral("UPDATE Company SET Path = ? WHERE Path = ?"), {y.oldYear, moved});
    yearchange::Result listed;
    // The run reports failure and lists the case: installment 4 is now received in both years, and
    // the program cannot decide which receipt stands. From here on the clerk has to settle it.
    QVERIFY(!y.rerun(&listed));
    QCOMPARE(listed.casesToCheck.size(), 1);
    // The clerk signs into the next year.
    y.open(y.nextYear);
    shared::SignedIn = true;
    // Switches off the question about printing a bill, which would otherwise come after a saved
    // receipt and take the place of the message the test reads.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET AskForBillPrinting = 'N'"));
    static const QRegularExpression balance(QStringLiteral("([0-9,]+\\.[0-9]{2}) (Dr|Cr)\\."));
    // Types "1,234.50 Cr." as the window takes it: the amount, its side.
    const auto enter = [&](const char* amountBox, const char* sideBox, const QString& figure) {
        const QRegularExpressionMatch m = balance.match(figure);
        QVERIFY2(m.hasMatch(), qPrintable(figure));
        auto* box = find(w(), amountBox);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, m.captured(1).remove(QLatin1Char(',')));
        auto* side = find(w(), sideBox);
        side->setFocus();
        side->selectAll();
        QTest::keyClicks(side, m.captured(2).left(1));
    };
    Q_UNUSED(enter);

    // The receipt window: a receipt of installment 4 is refused, naming the
    // receipt of this year to delete first.
    QString saidAtSave;
    // Drives the receipt window once for the given number of installments of 5,500 each and saves
    // with F2. It keeps the message instead of checking it, because the first call expects a
    // refusal and the later one a saved receipt.
    const auto receiptOf = [&](int installments) {
        QPointer<frmInstallmentReceipt> r = rwfix::openAs<frmInstallmentReceipt>();
        QVERIFY(r && wfix::activate(r));
        rwfix::enterCase(r, QStringLiteral("2"), QDate(2025, 5, 10));
        rwfix::child<QPushButton>(r, "cmdCancel1")->click();
        auto* mode = rwfix::child<QComboBox>(r, "cboAccountName1");
        mode->setFocus();
        mode->setCurrentIndex(mode->findText(QStringLiteral("State Bank")));
        wfix::press(Qt::Key_Return);
        rwfix::child<QLineEdit>(r, "txtAmount")->setFocus();
        wfix::type(QString::number(5500 * installments));
        wfix::press(Qt::Key_Return);
        rwfix::child<QPushButton>(r, "cmdSave")->setFocus();
        wfix::press(Qt::Key_F2);
        // Read before the window is closed: an entry that was refused is still open, and closing
        // it asks a question that would become the last text. The Yes prepared next answers that
        // question.
        saidAtSave = boxes.lastText();
        boxes.answer(msg::Answer::Yes);
        r->close();
        flush();
    };
    receiptOf(1);
    QVERIFY2(saidAtSave.startsWith(QStringLiteral(
                 "Old Case 2 was listed by the financial-year change: installment 4 has been received or charged in "
                 "this year too (Installment Receipt No. 1 of 10-04-2025); delete that here first")),
        qPrintable(saidAtSave));
    // The receipt is looked up by the number and date the refusal named, just as the clerk would
    // find it.
    const qint64 named = value(QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'Installment "
                                              "Receipt' AND VchNo = 1 AND Date = '2025-04-10'")).toLongLong();
    QVERIFY(named != 0);
    {
        QPointer<frmInstallmentReceipt> r = rwfix::openAs<frmInstallmentReceipt>(1, named);
        QVERIFY(r && wfix::activate(r));
        rwfix::child<QPushButton>(r, "cmdDelete")->click();
        QCOMPARE(boxes.lastText(), receipts::kVoucherDeleted);
        flush();
    }

    // The Old Case: Update as it stands, then each step its message names.
    m_window = openStored(oldCase);
    // The member is set and not a local variable, because the lambda that fills in the figures
    // reaches the window through it.
    QVERIFY(m_window);
    auto* update = find<QPushButton>(w(), "cmdNew");
    auto* lv1 = find<QTreeWidget>(w(), "lv1");
    update->click();
    QVERIFY2(boxes.lastText().endsWith(QStringLiteral("4: paid\rUntick installment 4.")), qPrintable(boxes.lastText()));
    QCOMPARE(focusName(), QStringLiteral("lv1"));
    QVERIFY(lv1->currentItem());
    QCOMPARE(lv1->currentItem()->text(0), QStringLiteral("4"));
    // The refusal has left the focus and the current row on installment 4, so the space bar alone
    // unticks the right one.
    QTest::keyClick(lv1, Qt::Key_Space);
    QCOMPARE(lv1->currentItem()->checkState(0), Qt::Unchecked);

    // With installment 4 unticked the typed case balance no longer fits the ticked rows, so this
    // press brings the next refusal, which names the new balance and difference.
    update->click();
    static const QRegularExpression caseBalance(
        QStringLiteral("Enter (.+) as Case Balance, and the difference of (.+) as Case Difference\\."));
    QRegularExpressionMatch m = caseBalance.match(boxes.lastText());
    QVERIFY2(m.hasMatch(), qPrintable(boxes.lastText()));
    QCOMPARE(focusName(), QStringLiteral("txtCaseBalance"));
    enter("txtCaseBalance", "txtCaseDC", m.captured(1));
    enter("txtDifferenceAmt", "txtDifferenceDC", m.captured(2));

    // Now the case balance agrees with the rows, and the check moves on to what the hirer owes
    // according to the old year. The case difference is typed a second time because it depends on
    // the actual balance too.
    update->click();
    static const QRegularExpression actual(
        QStringLiteral("Enter (.+) as the Actual Balance and (.+) as the Case Difference"));
    m = actual.match(boxes.lastText());
    QVERIFY2(m.hasMatch(), qPrintable(boxes.lastText()));
    QCOMPARE(focusName(), QStringLiteral("txtActualBalance"));
    enter("txtActualBalance", "txtActualDC", m.captured(1));
    enter("txtDifferenceAmt", "txtDifferenceDC", m.captured(2));

    update->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Old Case Transaction Saved"));
    flush();

    // Settled: the receipts are taken, each installment paid once.
    receiptOf(5);
    // Five installments, 5 to 9, are left of the nine, and one receipt of 27,500 takes them all.
    // It gets number 1 because the earlier receipt of this year was deleted.
    QCOMPARE(saidAtSave, QStringLiteral("Installment Receipt Transaction Saved as number 1"));
    QVERIFY(receipts::ListOutstandingInstallments(oldCase).isEmpty());
    QCOMPARE(twoyears::hirerBalance(), 0);
    // The income of the next year has to be read while its books are open; it is added to the old
    // year's after the switch.
    const qint64 nextIncome = twoyears::income(receipts::kHireChargesAccount);
    const booksaudit::Report nextBooks = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(nextBooks.sound(), qPrintable(nextBooks.text()));
    db::close(db::CompanyDatabase);
    y.open(y.oldYear);
    // Over both years the hire charges of the case must come to its 6,000 exactly. An installment
    // counted in both years would give more, and one lost at the change would give less.
    QCOMPARE(twoyears::income(receipts::kHireChargesAccount) + nextIncome, amounts::Paise(6000));
    const booksaudit::Report bothYears = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(bothYears.sound(), qPrintable(bothYears.text()));
}

// In the old year, a receipt keyed late of an installment its Old Case has
// received in the next year: the receipt window's save is refused naming
// that receipt, nothing is written, and the amount box has the focus for
// the clerk to take less.
void TestFrmOldCase::oldYearReceiptOfWhatTheNextYearReceivedRefused()
{
    testing::MessageRecorder boxes;
    shared::SignedIn = false;
    companycreation::setTemplateExpander(fixtures::schemaExpander);
    const twoyears::Years y = twoyears::changed(m_company->folder(), QStringLiteral("N"), 3);
    companycreation::setTemplateExpander({});
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    const qint64 oldCase = SaveOldCase(twoyears::takeOver(4), false).voucherId;
    // Installment 4 is received in the next year on the Old Case, so the old year's own case still
    // shows it as open when the clerk keys a receipt there.
    twoyears::pay(oldCase, QDate(2025, 4, 10), 1);
    db::close(db::CompanyDatabase);

    y.open(y.oldYear);
    shared::SignedIn = true;
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET AskForBillPrinting = 'N'"));
    // The number of vouchers before the attempt is kept, so that the refused save can be shown to
    // have added none.
    const qint64 vouchers = value(QStringLiteral("SELECT COUNT(*) FROM Voucher")).toLongLong();
    QPointer<frmInstallmentReceipt> r = rwfix::openAs<frmInstallmentReceipt>();
    QVERIFY(r && wfix::activate(r));
    rwfix::enterCase(r, QStringLiteral("2"), QDate(2025, 3, 20));
    rwfix::child<QPushButton>(r, "cmdCancel1")->click();
    auto* mode = rwfix::child<QComboBox>(r, "cboAccountName1");
    mode->setFocus();
    mode->setCurrentIndex(mode->findText(QStringLiteral("State Bank")));
    wfix::press(Qt::Key_Return);
    rwfix::child<QLineEdit>(r, "txtAmount")->setFocus();
    wfix::type(QStringLiteral("5500"));
    wfix::press(Qt::Key_Return);
    rwfix::child<QPushButton>(r, "cmdSave")->setFocus();
    wfix::press(Qt::Key_F2);
    // Searches all recorded messages and not only the last one, so a further message after the
    // refusal does not hide it. The text must name the voucher, its date and the year it is in,
    // which is what the clerk needs to go and delete it.
    QVERIFY2(boxes.any(QStringLiteral("Installment 4 of this case has been received or charged already in the next "
                                      "year, where the case was taken over: Installment Receipt No. 1 of 10-04-2025 "
                                      "in the Financial Year 01-04-2025 to 31-03-2026.\rDelete that voucher there "
                                      "first to receive the installment in this year.")),
        qPrintable(boxes.lastText()));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher")).toLongLong(), vouchers);
    QCOMPARE(focusName(), QStringLiteral("txtAmount"));
    boxes.answer(msg::Answer::Yes);
    r->close();
    flush();
    db::close(db::CompanyDatabase);
    const booksaudit::Report bothYears = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(bothYears.sound(), qPrintable(bothYears.text()));
    const booksaudit::Report nextYear = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(nextYear.sound(), qPrintable(nextYear.text()));
    // The test ends with the old year's books open again, as they were when it began.
    y.open(y.oldYear);
}

// In the next year, a receipt on the Old Case of an installment the old
// year has received since the take-over (keyed late): the receipt window's
// save is refused naming that receipt and the change run again that
// carries it, nothing is written, and the amount box has the focus. After
// the change run again the Old Case takes the receipt of what is left.
void TestFrmOldCase::nextYearReceiptOfWhatTheYearBeforeReceivedRefused()
{
    testing::MessageRecorder boxes;
    shared::SignedIn = false;
    companycreation::setTemplateExpander(fixtures::schemaExpander);
    const twoyears::Years y = twoyears::changed(m_company->folder(), QStringLiteral("Y"), 3);
    companycreation::setTemplateExpander({});
    QVERIFY(!y.nextYear.isEmpty());
    y.open(y.nextYear);
    const qint64 oldCase = SaveOldCase(twoyears::takeOver(4), false).voucherId;
    db::close(db::CompanyDatabase);
    y.open(y.oldYear);
    // The late receipt goes into the old year after the case was taken over, so the Old Case in
    // the next year still lists installment 4 as outstanding.
    twoyears::pay(y.caseId, QDate(2025, 3, 20), 1);
    db::close(db::CompanyDatabase);

    y.open(y.nextYear);
    shared::SignedIn = true;
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET AskForBillPrinting = 'N'"));
    QString saidAtSave, focusAtSave;
    const auto receiptOf = [&](int installments) {
        QPointer<frmInstallmentReceipt> r = rwfix::openAs<frmInstallmentReceipt>();
        QVERIFY(r && wfix::activate(r));
        rwfix::enterCase(r, QStringLiteral("2"), QDate(2025, 5, 10));
        rwfix::child<QPushButton>(r, "cmdCancel1")->click();
        auto* mode = rwfix::child<QComboBox>(r, "cboAccountName1");
        mode->setFocus();
        mode->setCurrentIndex(mode->findText(QStringLiteral("State Bank")));
        wfix::press(Qt::Key_Return);
        rwfix::child<QLineEdit>(r, "txtAmount")->setFocus();
        wfix::type(QString::number(5500 * installments));
        wfix::press(Qt::Key_Return);
        rwfix::child<QPushButton>(r, "cmdSave")->setFocus();
        wfix::press(Qt::Key_F2);
        saidAtSave = boxes.lastText();
        // The focus is taken down together with the message, since both are lost once the window
        // has been closed.
        focusAtSave = focusName();
        boxes.answer(msg::Answer::Yes);
        r->close();
        flush();
    };
    const qint64 vouchers = value(QStringLiteral("SELECT COUNT(*) FROM Voucher")).toLongLong();
    receiptOf(1);
    QVERIFY2(saidAtSave == QStringLiteral("Installment 4 of this case has been received in the year before since the case "
                                      "was taken over here: Installment Receipt No. 2 of 20-03-2025 in the Financial "
                                      "Year 01-04-2024 to 31-03-2025.\rRun Change Financial Year again for that year "
                                      "(From 01-04-2025) first: it carries that receipt into this Old Case."),
        qPrintable(saidAtSave));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher")).toLongLong(), vouchers);
    QCOMPARE(focusAtSave, QStringLiteral("txtAmount"));
    // The change works on the books of both years itself, so the connection to the next year is
    // closed before it runs.
    db::close(db::CompanyDatabase);

    // The change runs with no company signed into.
    shared::SignedIn = false;
    yearchange::Result carried;
    // This time the run succeeds: the installment was received in one year only, so the receipt
    // can be carried into the Old Case without the clerk deciding anything.
    QVERIFY2(y.rerun(&carried), qPrintable(carried.errorText + carried.casesToCheck.join(QLatin1Char('\n'))));
    y.open(y.nextYear);
    shared::SignedIn = true;
    // The carried receipt settled installment 4, so five are left and one receipt of 5 x 5,500
    // clears the case. Six would still be open had the run carried nothing.
    receiptOf(5);
    QCOMPARE(saidAtSave, QStringLiteral("Installment Receipt Transaction Saved as number 1"));
    QVERIFY(receipts::ListOutstandingInstallments(oldCase).isEmpty());
    QCOMPARE(twoyears::hirerBalance(), 0);
    const qint64 nextIncome = twoyears::income(receipts::kHireChargesAccount);
    db::close(db::CompanyDatabase);
    y.open(y.oldYear);
    QCOMPARE(twoyears::income(receipts::kHireChargesAccount) + nextIncome, amounts::Paise(6000));
    db::close(db::CompanyDatabase);
    const booksaudit::Report bothYears = testing::auditCompanyFolder(y.oldYear);
    QVERIFY2(bothYears.sound(), qPrintable(bothYears.text()));
    const booksaudit::Report nextYear = testing::auditCompanyFolder(y.nextYear);
    QVERIFY2(nextYear.sound(), qPrintable(nextYear.text()));
    y.open(y.oldYear);
}

// An Update refused for an installment leaves the focus on that
// installment's row of the list, ticked or not, where Space ticks it again.
void TestFrmOldCase::refusedUpdateShowsTheInstallmentItNames()
{
    testing::MessageRecorder boxes;
    const qint64 id = SaveOldCase(oldfix::record(), false).voucherId;
    receipts::ReceiptEntry e;
    e.caseId = id;
    e.caseNo = QStringLiteral("12A");
    e.accountId = casefix::kParty;
    e.accountName = QStringLiteral("Ramesh Kumar");
    e.paymentAccountId = casefix::kBank;
    e.paymentAccountName = QStringLiteral("State Bank");
    e.date = QDate(2024, 8, 1);
    e.installmentPart = 5000;
    e.lines = receipts::ListOutstandingInstallments(id);
    receipts::AllocateOverInstallments(e.lines, 5000);
    receipts::SaveReceipt(e);

    m_window = openStored(id);
    QVERIFY(m_window);
    auto* lv1 = find<QTreeWidget>(w(), "lv1");
    QTreeWidgetItem* eighth = lv1->topLevelItem(7);
    QCOMPARE(eighth->text(0), QStringLiteral("8"));
    // Installment 8 has 5,000 received against it, so taking out its tick is what the update must
    // refuse.
    eighth->setCheckState(0, Qt::Unchecked);
    // The current row is moved to the first one and the focus to another box, so that finding both
    // on installment 8 afterwards can only be the work of the refused update.
    lv1->setCurrentItem(lv1->topLevelItem(0));
    find(w(), "txtCaseBalance")->setText(QStringLiteral("39333.36")); // installments 9 to 12
    find(w(), "txtCaseBalance")->setFocus();
    // The balance fits the ticks as they now stand, 49,166.69 - 9,833.33 = 39,333.36, so the sum
    // gives no reason for refusal and the received installment is the one that is reported.
    find<QPushButton>(w(), "cmdNew")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Installment No. 8 has been received or charged (Installment Receipt No. "
                                              "1 of 01-08-2024); it must stay ticked until that is deleted"));
    QCOMPARE(focusName(), QStringLiteral("lv1"));
    QCOMPARE(lv1->currentItem(), eighth);
    QTest::keyClick(lv1, Qt::Key_Space);
    QCOMPARE(eighth->checkState(0), Qt::Checked);
}

void TestFrmOldCase::everyRunningCaseTakenOverByTheWindow_data()
{
    QTest::addColumn<QString>("option"); // receipt-based
    // Where the books hold a deposit (hire charges at entry), Gita's case 6
    // has its deposit refunded before the change; at receipt the books
    // hold none to refund.
    QTest::newRow("hire charges at entry") << "N";
    QTest::newRow("hire charges at receipt") << "Y";
}

// Runs a whole year end for several cases at once, so two of them share one hirer's account. Each
// balance is compared with the old year's or with a sum worked out by hand, not with a figure the
// window itself supplied.
void TestFrmOldCase::everyRunningCaseTakenOverByTheWindow()
{
    // A company's running cases at the year end: Ramesh's case 2 (9 x
    // 5,500, hire charges 6,000) with installment 4 part-paid, his case 3
    // (12 x 7,466.67 on 80,000 + 9,600) stored with an earlier build's plan
    // (its last installment not taking up the rounding), and Gita's case 5
    // at 0 % (6 x 5,000) with installment 2 part-paid. In the next year the
    // clerk keys each in the Old Case window as he knows it and does what
    // each message says until it is saved, then receives what is left.
    // Kept by hand: each installment left at what the old year leaves of
    // it, each hirer opening at what the old year closes him at, and over
    // both years the bank lends the cases' loans and receives every
    // installment, and the hire charges come to 15,600.00; Ramesh ends 0.04 in credit (the earlier plan asks
    // 0.04 over its agreed value) and Gita at nothing. Hire charges at
    // entry, Gita has case 6 too (4 x 2,600 on 8,000 + 2,000, each
    // installment holding 100 of a 400 deposit), its first installment
    // received and its deposit refunded before the change: taken over
    // holding the deposit the books held, none of it left to refund, she
    // ends 400.00 in credit.
    QFETCH(QString, option);
    // Decides in several places below whether the fourth case exists; the expected sums for the
    // bank, the income and the second hirer add its share under the same flag.
    const bool refunded = option == QLatin1String("N");
    testing::MessageRecorder boxes;
    shared::SignedIn = false;
    companycreation::setTemplateExpander(fixtures::schemaExpander);
    const QString oldYear = m_company->folder();
    casefix::registerCompanyYear(oldYear);
    // The bank starts with 200,000 on the debit side; the loans and receipts of both years are
    // counted from there at the end.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 200000, DC = 'D' WHERE AccountID = ?"),
        {casefix::kBank});
    casefix::setReceiptBased(option);
    casefix::addHirer(casefix::kOtherParty, QStringLiteral("Gita Devi"));
    const QString gita = QStringLiteral("Gita Devi");

    const qint64 two = SaveNewCase(twoyears::newCase()).voucherId;
    // 16,500 pays installments 1 to 3 in full, so the 1,234.10 that follows falls on installment 4
    // and leaves 4,265.90 of it.
    receive(two, QStringLiteral("2"), casefix::kParty, twoyears::kHirer, QDate(2024, 12, 5), 16500);
    receive(two, QStringLiteral("2"), casefix::kParty, twoyears::kHirer, QDate(2025, 3, 10), 1234.10);
    CaseRecord c = twoyears::newCase();
    c.caseNo = QStringLiteral("3");
    c.calculationMethod = QStringLiteral("IRR");
    c.date = QDate(2024, 10, 1);
    c.noOfInstallments = 12;
    c.disbursment = 80000;
    c.hireCharges = 9600;
    c.agreedValue = 89600;
    // 89,600 / 12 rounds to 7,466.67, and twelve of those are 89,600.04. Every row keeps this
    // amount, the last one too, so the plan asks 0.04 more than the agreed value.
    c.installmentFirst = c.installmentRest = 7466.67;
    c.hireChargesFirst = c.hireChargesRest = 800;
    c.installmentDueDate = QDate(2024, 11, 1);
    c.expiryDate = QDate(2025, 10, 1);
    c.installments.clear();
    for (int n = 1; n <= 12; ++n) {
        InstallmentRow r;
        r.installmentNo = n;
        r.dueDate = QDate(2024, 11, 1).addMonths(n - 1).toString(QStringLiteral("dd-MM-yyyy"));
        r.installmentAmt = 7466.67;
        r.hireChargesAmt = 800;
        r.capitalAmt = 6666.67;
        // The last balance is set to zero by hand, because 80,000 - 12 x 6,666.67 would come out
        // at -0.04.
        r.capitalBalance = n < 12 ? amounts::Rounded(80000 - 6666.67 * n) : 0;
        c.installments << r;
    }
    const qint64 three = SaveNewCase(c).voucherId;
    receive(three, QStringLiteral("3"), casefix::kParty, twoyears::kHirer, QDate(2024, 12, 5), 14933.34);
    const qint64 five = casefix::addPlainCase(casefix::kOtherParty, gita, QStringLiteral("5"), 6, 5000, 0);
    receive(five, QStringLiteral("5"), casefix::kOtherParty, gita, QDate(2024, 7, 5), 5000);
    // The first 5,000 settled installment 1, so this goes to installment 2 and leaves 2,654.80 of
    // it.
    receive(five, QStringLiteral("5"), casefix::kOtherParty, gita, QDate(2025, 2, 5), 2345.20);
    if (refunded) {
        CaseRecord d = casefix::fullCase();
        d.caseNo = QStringLiteral("6");
        d.accountId = casefix::kOtherParty;
        d.accountName = gita;
        d.advance = false;
        d.advanceReceipt = 0;
        d.initialHire = 0;
        d.fileCharges = d.fos = d.insurancePrepaid = 0;
        d.fosFirst = d.fosRest = 0;
        d.contingencyDeposit = 400;
        d.contingencyRate = 5;
        d.noOfInstallments = 4;
        d.disbursment = 8000;
        d.hireCharges = 2000;
        // The agreed value is the loan, the hire charges and the deposit: 8,000 + 2,000 + 400, in
        // four installments of 2,600. Each of them splits into 2,000 principal, 500 hire charges
        // and 100 deposit.
        d.agreedValue = 10400;
        d.installmentFirst = d.installmentRest = 2600;
        d.hireChargesFirst = d.hireChargesRest = 500;
        d.installmentDueDate = QDate(2024, 6, 5);
        d.expiryDate = QDate(2024, 9, 5);
        d.installments.clear();
        for (int i = 0; i < 4; ++i) {
            InstallmentRow row;
            row.installmentNo = i + 1;
            row.dueDate = d.installmentDueDate.addMonths(i).toString(QStringLiteral("dd-MM-yyyy"));
            row.installmentAmt = 2600;
            row.hireChargesAmt = 500;
            row.contingencyAmt = 100;
            row.capitalAmt = 2000;
            // What is still owed of the loan after each row: 6,000, 4,000, 2,000 and 0.
            row.capitalBalance = 2000 * (3 - i);
            d.installments << row;
        }
        d.cheques.clear();
        const qint64 six = SaveNewCase(d).voucherId;
        receive(six, QStringLiteral("6"), casefix::kOtherParty, gita, QDate(2024, 6, 5), 2600);
        refunds::RefundEntry e;
        e.caseId = six;
        e.caseNo = QStringLiteral("6");
        e.kind = refunds::kContingency;
        e.date = QDate(2025, 1, 10);
        e.accountId = casefix::kOtherParty;
        e.accountName = gita;
        e.refundAccountId = 62;
        e.refundAccountName = QStringLiteral("Contingency Deposit");
        e.amount = QStringLiteral("400");
        // The whole deposit of 400 is given back while three installments are still open. The
        // take-over must therefore carry the deposit and also know that nothing of it is left to
        // refund.
        refunds::SaveRefund(e);
    }
    // Taken before the change closes the old year. The same accounts in the next year must show
    // these balances once the cases are taken over.
    const qint64 rameshOwes = balanceOf(casefix::kParty), gitaOwes = balanceOf(casefix::kOtherParty);
    // Income stands on the credit side and balanceOf counts debit as positive, so the sign is
    // turned.
    const qint64 oldIncome = -balanceOf(26);

    const yearchange::Result made
        = yearchange::changeYear(testing::grantFor(oldYear), oldYear, twoyears::kStart, twoyears::kEnd);
    companycreation::setTemplateExpander({});
    QVERIFY2(made.status == yearchange::Status::Changed, qPrintable(made.errorText));
    db::close(db::CompanyDatabase);
    // The change put the next year's books in a folder of their own, which is opened in place of
    // the old year's before anybody signs in.
    db::open(db::CompanyDatabase, paths::join(made.folder, kCompanyDbName));
    shared::SignedIn = true;
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET AskForBillPrinting = 'N'"));

    m_window = openMenuWindow();
    QVERIFY(m_window);
    // The clerk keys the case as he knows it, saves, and does what each
    // message says.
    const auto takeOver = [&](const QString& caseNo, const QString& party, qint64 partyId, const QString& owes,
                              const QString& installments, const QString& left) -> QStringList {
        // One window serves for all the cases: it is idle again after each save, so New starts the
        // next one.
        find<QPushButton>(w(), "cmdNew")->click();
        find<QDateEdit>(w(), "dtpDate")->setDate(QDate(2025, 4, 5));
        type(w(), "txtCaseNo", caseNo);
        type(w(), "txtParty", party);
        QTest::keyClick(find(w(), "txtParty"), Qt::Key_Return);
        // Returns the problem as a line of text, because the lambda gives back a list and the
        // QtTest macros, which return nothing, cannot be used in it. The caller finds no saved
        // message at the end and prints this line.
        if (find(w(), "txtPartyID")->text() != QString::number(partyId))
            return {QStringLiteral("the party list did not pick ") + party};
        // The same rough figure goes into both balance boxes, and the loan and hire charges are
        // not typed at all. The messages and Calculate have to lead from there to the exact
        // figures.
        type(w(), "txtActualBalance", owes);
        type(w(), "txtCaseBalance", owes);
        type(w(), "txtNoOfInstallments", installments);
        type(w(), "txtBalanceInstallments", left);
        return saveByTheMessagesSteps(boxes, 8);
    };
    // Case number, letters for the party list, account, balance as the clerk remembers it, number
    // of installments and how many are left. The balances need not be exact: case 2 really has
    // 4,265.90 + 5 x 5,500 = 31,765.90 open and case 3 has 74,666.70.
    QList<std::tuple<QString, QString, qint64, QString, QString, QString>> running{
        {QStringLiteral("2"), QStringLiteral("ram"), casefix::kParty, QStringLiteral("32000"), QStringLiteral("9"),
            QStringLiteral("6")},
        {QStringLiteral("3"), QStringLiteral("ram"), casefix::kParty, QStringLiteral("75000"), QStringLiteral("12"),
            QStringLiteral("10")},
        {QStringLiteral("5"), QStringLiteral("gita"), casefix::kOtherParty, QStringLiteral("2700"),
            QStringLiteral("6"), QStringLiteral("5")}};
    if (refunded)
        running.append({QStringLiteral("6"), QStringLiteral("gita"), casefix::kOtherParty, QStringLiteral("7800"),
            QStringLiteral("4"), QStringLiteral("3")});
    for (const auto& [caseNo, party, partyId, owes, installments, left] : running) {
        // The failure text carries the case number and the whole exchange of messages, since the
        // last message alone would not show at which step the walk went astray.
        const QStringList said = takeOver(caseNo, party, partyId, owes, installments, left);
        QVERIFY2(!said.isEmpty() && said.last() == QStringLiteral("Old Case Transaction Saved"),
            qPrintable(QStringLiteral("case ") + caseNo + QStringLiteral(":\n") + said.join(QStringLiteral("\n"))));
        // Saved by the window's own figures: Calculate filled them.
        QVERIFY2(said.size() > 1 && said.join(QString()).contains(QStringLiteral("Press Calculate")),
            qPrintable(said.join(QStringLiteral("\n"))));
        // Nothing of the old year waits to be carried: no message sends the
        // clerk to the change.
        for (const QString& text : said)
            QVERIFY2(!text.contains(QStringLiteral("Change Financial Year")), qPrintable(text));
    }
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType = 'Old Case'")).toInt(),
        int(running.size()));
    // Reads what an installment of a taken-over case still asks, in paise. The number of the case
    // is enough to find it, as only one Old Case carries it in these books.
    const auto left = [](const QString& caseNo, int installment) {
        return amounts::Paise(value(QStringLiteral("SELECT i.InstallmentAmt FROM Installments i JOIN Voucher v ON "
                                                   "v.VoucherID = i.VoucherID WHERE v.TransactionType = 'Old Case' "
                                                   "AND v.CaseNo = ? AND i.InstallmentNo = ?"),
            {caseNo, installment})
                                  .toDouble());
    };
    QCOMPARE(left(QStringLiteral("2"), 4), amounts::Paise(5500 - 1234.10));
    QCOMPARE(left(QStringLiteral("3"), 12), amounts::Paise(7466.67));
    QCOMPARE(left(QStringLiteral("5"), 2), amounts::Paise(5000 - 2345.20));
    // Several cases have written to these accounts, Ramesh's twice, and each save touches the
    // opening balance. The hirers must still stand where the old year closed them; a case added on
    // top of the balance would show here.
    QCOMPARE(balanceOf(casefix::kParty), rameshOwes);
    QCOMPARE(balanceOf(casefix::kOtherParty), gitaOwes);

    if (refunded) {
        // The deposit the books held, all of it refunded already.
        const qint64 id = value(QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'Old Case' AND "
                                               "CaseNo = '6'"))
                              .toLongLong();
        QCOMPARE(amounts::Paise(value(QStringLiteral("SELECT ContingencyDeposit FROM Voucher WHERE VoucherID = ?"), {id})
                                    .toDouble()),
            40000);
        // The deposit is recorded at its full 400, yet nothing remains to be refunded, as the old
        // year paid it back already. Otherwise it could be paid out a second time in the next
        // year.
        QCOMPARE(refunds::ReadDepositLeft(id, 0).remaining(), 0.0);
    }

    // The next year receives what is left of every case.
    QList<std::tuple<QString, qint64, QString>> toReceive{{QStringLiteral("2"), casefix::kParty, twoyears::kHirer},
        {QStringLiteral("3"), casefix::kParty, twoyears::kHirer}, {QStringLiteral("5"), casefix::kOtherParty, gita}};
    if (refunded)
        toReceive.append({QStringLiteral("6"), casefix::kOtherParty, gita});
    for (const auto& [caseNo, party, name] : toReceive) {
        const qint64 id = value(QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'Old Case' AND "
                                               "CaseNo = ?"), {caseNo})
                              .toLongLong();
        // The amount 0 asks for everything outstanding, so the test does not repeat the sums left
        // on each case.
        receive(id, caseNo, party, name, QDate(2025, 10, 5), 0);
        QVERIFY(receipts::ListOutstandingInstallments(id).isEmpty());
    }
    // Minus 4 paise: the earlier plan collects 89,600.04 on an agreed 89,600.00, and the surplus
    // stays to the hirer's credit.
    QCOMPARE(balanceOf(casefix::kParty), -4);
    QCOMPARE(balanceOf(casefix::kOtherParty), refunded ? -40000 : 0);
    // The bank lent 153,500.00 and received 169,100.04 (and 8,000.00 and
    // 10,400.00 of case 6).
    QCOMPARE(balanceOf(casefix::kBank), amounts::Paise(200000 - 153500 + 169100.04 + (refunded ? 2400 : 0)));
    // The charges are 6,000 of case 2 and 9,600 of case 3, with 2,000 of case 6 where it exists;
    // case 5 has none. The bank's sum is built the same way: loans of 43,500 + 80,000 + 30,000
    // against receipts of 49,500 + 89,600.04 + 30,000.
    QCOMPARE(oldIncome - balanceOf(26), amounts::Paise(15600 + (refunded ? 2000 : 0)));
    // The audit runs on each year in turn, the next year first because its books are the ones
    // open.
    const booksaudit::Report nextBooks = testing::auditCompanyFolder(made.folder);
    QVERIFY2(nextBooks.sound(), qPrintable(nextBooks.text()));
    db::close(db::CompanyDatabase);
    db::open(db::CompanyDatabase, paths::join(oldYear, kCompanyDbName));
    const booksaudit::Report bothYears = testing::auditCompanyFolder(oldYear);
    QVERIFY2(bothYears.sound(), qPrintable(bothYears.text()));
}

void TestFrmOldCase::takeOverWalkedByTheStepsItsMessagesGive_data()
{
    // Case 2 of the old year: 80,000 over 12 installments of 7,466.67 from
    // 1 November 2024 with hire charges 9,600 (800 an installment), its
    // last installment taking up the rounding (7,466.63) or, stored by an
    // earlier build, not (7,466.67); installments 1 and 2 received, then a
    // part of installment 3.
    QTest::addColumn<QString>("option"); // receipt-based
    QTest::addColumn<QString>("method");
    QTest::addColumn<double>("partOfThird");
    QTest::addColumn<bool>("earlierPlan");
    QTest::newRow("part-paid, flat, at entry") << "N" << "Flat" << 1234.10 << false;
    QTest::newRow("part-paid, flat, at receipt") << "Y" << "Flat" << 1234.10 << false;
    QTest::newRow("part-paid, IRR, at entry") << "N" << "IRR" << 2345.20 << false;
    QTest::newRow("part-paid, IRR, at receipt") << "Y" << "IRR" << 2345.20 << false;
    QTest::newRow("earlier plan, flat, at receipt") << "Y" << "Flat" << 0.0 << true;
    QTest::newRow("earlier plan, IRR, at entry") << "N" << "IRR" << 0.0 << true;
}

// Repeats the walk for one case with either method, either way of booking and either kind of plan.
// The old year is built first, then changed, and the case is keyed in the next year with balances
// that are deliberately off.
void TestFrmOldCase::takeOverWalkedByTheStepsItsMessagesGive()
{
    // The clerk keys the take-over in the next year as he knows the case,
    // saves, and does what each message says until it is taken over.
    QFETCH(QString, option);
    QFETCH(QString, method);
    QFETCH(double, partOfThird);
    QFETCH(bool, earlierPlan);
    testing::MessageRecorder boxes;
    shared::SignedIn = false;
    companycreation::setTemplateExpander(fixtures::schemaExpander);
    const QString oldYear = m_company->folder();
    casefix::registerCompanyYear(oldYear);
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 200000, DC = 'D' WHERE AccountID = ?"),
        {casefix::kBank});
    casefix::setReceiptBased(option);
    CaseRecord c = twoyears::newCase();
    c.calculationMethod = method;
    c.date = QDate(2024, 10, 1);
    c.noOfInstallments = 12;
    c.disbursment = 80000;
    c.hireCharges = 9600;
    c.agreedValue = 89600;
    c.installmentFirst = 7466.67;
    c.installmentRest = 7466.67;
    c.hireChargesFirst = 800;
    c.hireChargesRest = 800;
    c.installmentDueDate = QDate(2024, 11, 1);
    c.expiryDate = QDate(2025, 10, 1);
    c.installments.clear();
    for (int n = 1; n <= 12; ++n) {
        InstallmentRow r;
        r.installmentNo = n;
        r.dueDate = QDate(2024, 11, 1).addMonths(n - 1).toString(QStringLiteral("dd-MM-yyyy"));
        // Eleven installments of 7,466.67 make 82,133.37, so a plan that adds up to 89,600 ends
        // with 7,466.63. The earlier plan asks 7,466.67 for the last one as well and so 0.04 more
        // in all.
        r.installmentAmt = n < 12 || earlierPlan ? 7466.67 : 7466.63;
        r.hireChargesAmt = 800;
        r.capitalAmt = amounts::Rounded(r.installmentAmt - 800);
        r.capitalBalance = n < 12 ? amounts::Rounded(80000 - 6666.67 * n) : 0;
        c.installments << r;
    }
    const qint64 caseId = SaveNewCase(c).voucherId;
    twoyears::pay(caseId, QDate(2024, 12, 5), 2);
    // The rows with the earlier plan have no part payment, and a receipt of nothing is not saved
    // for them. Installments 1 and 2 are already paid here, so any part falls on installment 3.
    if (partOfThird != 0) {
        receipts::ReceiptEntry e;
        e.caseId = caseId;
        e.caseNo = QStringLiteral("2");
        e.accountId = casefix::kParty;
        e.accountName = twoyears::kHirer;
        e.paymentAccountId = casefix::kBank;
        e.paymentAccountName = QStringLiteral("State Bank");
        e.date = QDate(2025, 3, 10);
        e.installmentPart = partOfThird;
        e.lines = receipts::ListOutstandingInstallments(caseId);
        receipts::AllocateOverInstallments(e.lines, partOfThird);
        receipts::SaveReceipt(e);
    }
    // The hirer's balance at the end of the old year, kept for the comparison after the take-over.
    const qint64 owed = twoyears::hirerBalance();
    const yearchange::Result made
        = yearchange::changeYear(testing::grantFor(oldYear), oldYear, twoyears::kStart, twoyears::kEnd);
    companycreation::setTemplateExpander({});
    QVERIFY2(made.status == yearchange::Status::Changed, qPrintable(made.errorText));
    db::close(db::CompanyDatabase);
    db::open(db::CompanyDatabase, paths::join(made.folder, kCompanyDbName));
    shared::SignedIn = true;
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET AskForBillPrinting = 'N'"));

    m_window = openMenuWindow();
    QVERIFY(m_window);
    find<QPushButton>(w(), "cmdNew")->click();
    find<QDateEdit>(w(), "dtpDate")->setDate(QDate(2025, 4, 5));
    type(w(), "txtCaseNo", QStringLiteral("2"));
    type(w(), "txtParty", QStringLiteral("ram"));
    QTest::keyClick(find(w(), "txtParty"), Qt::Key_Return);
    QCOMPARE(find(w(), "txtPartyID")->text(), QString::number(casefix::kParty));
    // As the clerk knows the case: its figures and what the hirer owes.
    type(w(), "txtActualBalance", QStringLiteral("60000"));
    // A round figure, well under what is open: even with 2,345.20 received of installment 3 the
    // ten installments still ask over 72,000. The first save must therefore be refused with the
    // right figures.
    type(w(), "txtCaseBalance", QStringLiteral("60000"));
    type(w(), "txtNoOfInstallments", QStringLiteral("12"));
    type(w(), "txtBalanceInstallments", QStringLiteral("10"));
    type(w(), "txtDisbursment", QStringLiteral("80000"));
    type(w(), "txtHireCharges", QStringLiteral("9600"));

    // Six presses are allowed although three are expected, so that a longer exchange ends up in
    // the failure text and is not cut off at the third message.
    const QStringList said = saveByTheMessagesSteps(boxes, 6);
    QVERIFY2(said.last() == QStringLiteral("Old Case Transaction Saved"), qPrintable(said.join(QStringLiteral("\n"))));
    // Typed by hand, the case balance is refused, then the installments
    // (Calculate fills them); no message sends the clerk to the change:
    // nothing of the old year waits to be carried.
    QVERIFY2(said.size() == 3 && said.at(1).contains(QStringLiteral("Press Calculate")),
        qPrintable(said.join(QStringLiteral("\n"))));
    for (const QString& text : said)
        QVERIFY2(!text.contains(QStringLiteral("Change Financial Year")), qPrintable(text));

    // Taken over as the old year leaves the case: installment 3 at what is
    // left of it, the last as that year's plan asks it, the hirer's balance
    // as that year closed him.
    const qint64 oldCase = value(QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'Old Case'"))
                               .toLongLong();
    // For the flat rows this is 7,466.67 - 1,234.10 = 6,232.57. Asking the full installment again
    // would make the hirer pay the part twice.
    QCOMPARE(amounts::Paise(value(QStringLiteral("SELECT InstallmentAmt FROM Installments WHERE VoucherID = ? AND "
                                                 "InstallmentNo = 3"), {oldCase}).toDouble()),
        amounts::Paise(7466.67 - partOfThird));
    QCOMPARE(amounts::Paise(value(QStringLiteral("SELECT InstallmentAmt FROM Installments WHERE VoucherID = ? AND "
                                                 "InstallmentNo = 12"), {oldCase}).toDouble()),
        amounts::Paise(earlierPlan ? 7466.67 : 7466.63));
    QCOMPARE(value(QStringLiteral("SELECT CalculationMethod FROM Voucher WHERE VoucherID = ?"), {oldCase}).toString(),
        method);
    // The rough 60,000 typed at first must not have reached the account: the figure the messages
    // gave is the balance the old year closed with.
    QCOMPARE(twoyears::hirerBalance(), owed);

    // Paid off in the next year: the hirer owes nothing (the earlier plan
    // asks its 0.04 over the agreed value), and the books of both years are
    // sound.
    twoyears::pay(oldCase, QDate(2025, 4, 10), 10);
    QVERIFY(receipts::ListOutstandingInstallments(oldCase).isEmpty());
    // The earlier plan is left out, since its hirer ends 0.04 in credit and not at zero.
    if (!earlierPlan)
        QCOMPARE(twoyears::hirerBalance(), 0);
    const booksaudit::Report nextBooks = testing::auditCompanyFolder(made.folder);
    QVERIFY2(nextBooks.sound(), qPrintable(nextBooks.text()));
    // The next year's books have to be closed before the old year's are opened for the second
    // audit.
    db::close(db::CompanyDatabase);
    db::open(db::CompanyDatabase, paths::join(oldYear, kCompanyDbName));
    const booksaudit::Report bothYears = testing::auditCompanyFolder(oldYear);
    QVERIFY2(bothYears.sound(), qPrintable(bothYears.text()));
}
