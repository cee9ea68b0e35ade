// The case window driven as a user drives it: its entry states and captions,
// the keys (Enter, F2, F3), the field filters, the scheme totals, the
// reminder pickers, the cheque and attachment lists, the photos, and a stored
// case opened by the dispatcher in modify mode, updated and deleted.

#include "../CaseFixtures.h"
#include "app/Dispatcher.h"
#include "ui/WindowRegistry.h"
#include "CaseWindowOpening.h"
#include "cases/CaseDates.h"
#include "cases/CaseFiles.h"
#include "cases/windows/frmNewCase.h"
#include "common/TestSupport.h"
#include "ui/ComboFill.h"
#include "ui/DatePickers.h"
#include "data/DbModule.h"
#include "data/SchemaUpgrade.h"
#include "platform/Database.h"
#include "ui/grid/RudoDura.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace cases;

namespace {

// Returns null when no widget of the application holds the focus, which is also so when none of
// its windows is active. Callers that need the focus check it or activate the window first.
QWidget* focused()
{
    return QApplication::focusWidget();
}

// Climbs from the focused widget to the nearest parent with an object name, so a test can compare
// against the name of the control. The result is empty when nothing has the focus or no parent is
// named, and then a comparison fails with a readable text rather than a crash.
QString focusName()
{
    QWidget* w = focused();
    // An editable list's box reports the list.
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// Sends the key to whatever holds the focus, not to a control the test picks, so a wrong focus
// order shows up as a wrong result. QVERIFY leaves only this helper when it fails: the failure is
// recorded, but the calling test runs on.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* w = focused();
    QVERIFY(w);
    QTest::keyClick(w, key, mods);
}

// Runs the pending events and then, in a second step, the deferred deletions, which processEvents
// leaves in the queue. Without the second call a window closed with deleteLater would still exist,
// and a QPointer check after the close would fail.
void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Reads one column of the top-level rows from top to bottom, so a single comparison checks the
// texts, their count and their order.
QStringList listColumn(QTreeWidget* list, int column)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}

// The window's controls, found by their names.
struct Form {
    // Each lookup matches both the type and the object name. A control renamed or changed to
    // another type gives a null pointer here without any message, and the test crashes at its
    // first use. The pointers belong to the window: a Form is good for one window and only while
    // that window lives, so a window opened again needs a new Form.
    explicit Form(QWidget* w)
        : Grid(w->findChild<RudoDura*>(QStringLiteral("Grid"))),
          LV2(w->findChild<QTreeWidget*>(QStringLiteral("LV2"))),
          LV3(w->findChild<QTreeWidget*>(QStringLiteral("LV3"))),
          LV4(w->findChild<QTreeWidget*>(QStringLiteral("LV4"))),
          SSTab1(w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))),
          cboAccountName(w->findChild<QComboBox*>(QStringLiteral("cboAccountName"))),
          cboAccountName1(w->findChild<QComboBox*>(QStringLiteral("cboAccountName1"))),
          cboCalculationMethod(w->findChild<QComboBox*>(QStringLiteral("cboCalculationMethod"))),
          cboMake(w->findChild<QComboBox*>(QStringLiteral("cboMake"))),
          cboSalesmanName(w->findChild<QComboBox*>(QStringLiteral("cboSalesmanName"))),
          chkAdvance(w->findChild<QCheckBox*>(QStringLiteral("chkAdvance"))),
          chkRenewalDate(w->findChild<QCheckBox*>(QStringLiteral("chkRenewalDate"))),
          chkValidUpto(w->findChild<QCheckBox*>(QStringLiteral("chkValidUpto"))),
          cmdAddItem(w->findChild<QPushButton*>(QStringLiteral("cmdAddItem"))),
          cmdAddItem2(w->findChild<QPushButton*>(QStringLiteral("cmdAddItem2"))),
          cmdBrowse(w->findChild<QPushButton*>(QStringLiteral("cmdBrowse"))),
          cmdClose(w->findChild<QPushButton*>(QStringLiteral("cmdClose"))),
          cmdDelete(w->findChild<QPushButton*>(QStringLiteral("cmdDelete"))),
          cmdNew(w->findChild<QPushButton*>(QStringLiteral("cmdNew"))),
          dtpDate(w->findChild<QDateEdit*>(QStringLiteral("dtpDate"))),
          dtpDueDate(w->findChild<QDateEdit*>(QStringLiteral("dtpDueDate"))),
          dtpExpiryDate(w->findChild<QDateEdit*>(QStringLiteral("dtpExpiryDate"))),
          dtpReleaseDate(w->findChild<QDateEdit*>(QStringLiteral("dtpReleaseDate"))),
          dtpRenewalDate(w->findChild<QDateEdit*>(QStringLiteral("dtpRenewalDate"))),
          dtpValidUpto(w->findChild<QDateEdit*>(QStringLiteral("dtpValidUpto"))),
          fraFinance(w->findChild<QWidget*>(QStringLiteral("fraFinance"))),
          fraGuarantor1(w->findChild<QWidget*>(QStringLiteral("fraGuarantor1"))),
          fraInstallmentDetails(w->findChild<QWidget*>(QStringLiteral("fraInstallmentDetails"))),
          fraInstallmentPlan(w->findChild<QWidget*>(QStringLiteral("fraInstallmentPlan"))),
          fraParty(w->findChild<QWidget*>(QStringLiteral("fraParty"))),
          imgDocument(w->findChild<QLabel*>(QStringLiteral("imgDocument"))),
          imgPhoto1(w->findChild<QLabel*>(QStringLiteral("imgPhoto1"))),
          imgPhoto2(w->findChild<QLabel*>(QStringLiteral("imgPhoto2"))),
          imgPhoto3(w->findChild<QLabel*>(QStringLiteral("imgPhoto3"))),
          lblClosed(w->findChild<QLabel*>(QStringLiteral("lblClosed"))),
          lblDay(w->findChild<QLabel*>(QStringLiteral("lblDay"))),
          lblHeader(w->findChild<QLabel*>(QStringLiteral("lblHeader"))),
          lblOpenFile(w->findChild<QLabel*>(QStringLiteral("lblOpenFile"))),
          lv6(w->findChild<QTreeWidget*>(QStringLiteral("lv6"))),
          txtAgreedValue(w->findChild<QLineEdit*>(QStringLiteral("txtAgreedValue"))),
          txtCaseNo(w->findChild<QLineEdit*>(QStringLiteral("txtCaseNo"))),
          txtDescription(w->findChild<QLineEdit*>(QStringLiteral("txtDescription"))),
          txtDisbursment(w->findChild<QLineEdit*>(QStringLiteral("txtDisbursment"))),
          txtDocumentName(w->findChild<QLineEdit*>(QStringLiteral("txtDocumentName"))),
          txtDuePayment(w->findChild<QLineEdit*>(QStringLiteral("txtDuePayment"))),
          txtFileCharges(w->findChild<QLineEdit*>(QStringLiteral("txtFileCharges"))),
          txtGName1(w->findChild<QLineEdit*>(QStringLiteral("txtGName1"))),
          txtInstallmentFirst(w->findChild<QLineEdit*>(QStringLiteral("txtInstallmentFirst"))),
          txtLoanAmount(w->findChild<QLineEdit*>(QStringLiteral("txtLoanAmount"))),
          txtNoOfInstallments(w->findChild<QLineEdit*>(QStringLiteral("txtNoOfInstallments"))),
          txtPDCDate(w->findChild<QLineEdit*>(QStringLiteral("txtPDCDate"))),
          txtPDCNo(w->findChild<QLineEdit*>(QStringLiteral("txtPDCNo"))),
          txtPath(w->findChild<QLineEdit*>(QStringLiteral("txtPath"))),
          txtPhoto1(w->findChild<QLineEdit*>(QStringLiteral("txtPhoto1"))),
          txtPhoto2(w->findChild<QLineEdit*>(QStringLiteral("txtPhoto2"))),
          txtProductValue(w->findChild<QLineEdit*>(QStringLiteral("txtProductValue"))),
          txtRC(w->findChild<QLineEdit*>(QStringLiteral("txtRC"))),
          txtTotal(w->findChild<QLineEdit*>(QStringLiteral("txtTotal"))),
          txtTransactionType(w->findChild<QLineEdit*>(QStringLiteral("txtTransactionType"))),
          txtVoucherID(w->findChild<QLineEdit*>(QStringLiteral("txtVoucherID"))),
          txtX1(w->findChild<QLineEdit*>(QStringLiteral("txtX1")))
    {
    }
    // The plan grid, one row for each installment. By the worked rows in the plan tests its
    // columns are 0 number, 1 due date, 2 installment, 3 hire charges, 4 share of the deposit, 5
    // principal and 6 balance; column 7 is hidden.
    RudoDura* Grid;
    // The attached documents: the name in column 0 and the file path in column 2.
    QTreeWidget* LV2;
    // The post-dated cheques, with the cheque number in column 0. New lines go to the end, while a
    // stored case comes back in the text order of the numbers.
    QTreeWidget* LV3;
    // The hirer's papers, sorted by name, each with a check box in column 0 that says whether the
    // paper was received. Its rows line up with the record's papersHirer list.
    QTreeWidget* LV4;
    // Tests name the tabs by index: 0 case details, 1 article, 2 guarantors, 3 installment plan, 4
    // scheme and cheques, 5 attachments. Moving a tab means changing these numbers throughout.
    QTabWidget* SSTab1;
    QComboBox* cboAccountName;
    // The payment mode. The save checks it after the party in cboAccountName, and it lists bank
    // accounts.
    QComboBox* cboAccountName1;
    QComboBox* cboCalculationMethod;
    QComboBox* cboMake;
    QComboBox* cboSalesmanName;
    QCheckBox* chkAdvance;
    QCheckBox* chkRenewalDate;
    QCheckBox* chkValidUpto;
    QPushButton* cmdAddItem;
    QPushButton* cmdAddItem2;
    QPushButton* cmdBrowse;
    // Reads Close when the window is idle and closes it at once. During an entry it reads Cancel,
    // asks first, and after Yes empties the entry.
    QPushButton* cmdClose;
    QPushButton* cmdDelete;
    // One button for three actions, told apart by its caption: New starts an entry, Save stores
    // it, Update rewrites a stored case. That is why tests click it twice in a row and read its
    // text to learn the window's state.
    QPushButton* cmdNew;
    QDateEdit* dtpDate;
    QDateEdit* dtpDueDate;
    QDateEdit* dtpExpiryDate;
    QDateEdit* dtpReleaseDate;
    QDateEdit* dtpRenewalDate;
    QDateEdit* dtpValidUpto;
    QWidget* fraFinance;
    QWidget* fraGuarantor1;
    QWidget* fraInstallmentDetails;
    QWidget* fraInstallmentPlan;
    QWidget* fraParty;
    QLabel* imgDocument;
    QLabel* imgPhoto1;
    QLabel* imgPhoto2;
    QLabel* imgPhoto3;
    QLabel* lblClosed;
    QLabel* lblDay;
    QLabel* lblHeader;
    QLabel* lblOpenFile;
    QTreeWidget* lv6;
    QLineEdit* txtAgreedValue;
    QLineEdit* txtCaseNo;
    QLineEdit* txtDescription;
    // The loan the installment plan is worked out from, not to be mixed up with txtLoanAmount.
    QLineEdit* txtDisbursment;
    QLineEdit* txtDocumentName;
    QLineEdit* txtDuePayment;
    QLineEdit* txtFileCharges;
    QLineEdit* txtGName1;
    // Left empty, the calculation fills it with the common installment; a typed amount is kept and
    // the rest is spread over the remaining installments.
    QLineEdit* txtInstallmentFirst;
    // The loan figure of the scheme on tab 4. The plan calculation writes the loan here too, and
    // the due payment is the product value less this amount.
    QLineEdit* txtLoanAmount;
    QLineEdit* txtNoOfInstallments;
    QLineEdit* txtPDCDate;
    QLineEdit* txtPDCNo;
    QLineEdit* txtPath;
    QLineEdit* txtPhoto1;
    QLineEdit* txtPhoto2;
    QLineEdit* txtProductValue;
    QLineEdit* txtRC;
    QLineEdit* txtTotal;
    QLineEdit* txtTransactionType;
    // The key of the stored case the window shows. It is empty during a new entry, after a failed
    // first save and after a delete.
    QLineEdit* txtVoucherID;
    // The total of the grid's installment column. Its neighbours txtX2, txtX3 and txtX4, looked up
    // by name where needed, total the hire charges, the deposit shares and the principal.
    QLineEdit* txtX1;
};

// Puts the focus into a list and closes the list it drops open.
void enterList(QComboBox* combo)
{
    combo->setFocus();
    // The events run before hidePopup, so a list that opens in answer to the focus is already open
    // when it is told to close. The other way round it would open afterwards and take the keys
    // meant for the window.
    flush();
    combo->hidePopup();
}

// Picks an entry by account key rather than by row, so the tests do not depend on how the list is
// sorted.
void choose(QComboBox* combo, qint64 key)
{
    // findData gives -1 for an account that is not in the list, and setCurrentIndex(-1) then
    // clears the choice. A missing account therefore shows up later, as a refused save.
    combo->setCurrentIndex(combo->findData(QVariant::fromValue<qint64>(key)));
}

// A signed-in company with the case fixture's accounts and papers.
class CaseCompany : public testing::TempCompany {
public:
    // The base class has already set up the temporary company when this body runs, so the
    // fixture's rows have a database to go into. The sign-in is kept in process-wide variables,
    // which is why the destructor has to put them back.
    CaseCompany()
    {
        casefix::prepareCompany();
        shared::SignedIn = true;
        shared::CurrentUserID = 1;
    }
    ~CaseCompany()
    {
        // Closing a window with an entry in progress can ask a question. The recorder takes such
        // boxes while the windows go, after the test's own recorder has left its scope.
        testing::MessageRecorder boxes;
        for (ChildWindow* w : WindowRegistry::openWindows())
            if (w)
                w->close();
        // The windows must really be deleted here. This body runs before the base class
        // destructor, so none of them outlives the temporary company whose data it reads.
        flush();
        shared::SignedIn = false;
        shared::CurrentSessionID = 0;
        shared::CurrentSessionName.clear();
    }
};

} // namespace

// QtTest finds the private slots through the moc data and runs them in the order declared; a slot
// with the _data suffix feeds the one of the same name. The fixture is rebuilt around each data
// row, so tests share no cases, windows or numbers. The helpers further down are not slots and are
// therefore not run as tests.
class TestFrmNewCase : public QObject {
    Q_OBJECT
private slots:
    void init() { m_company = std::make_unique<CaseCompany>(); }
    // Runs after each test and each data row, also when a check has ended the test early. The file
    // opener goes first because a test may have set one that refers to its own local variables,
    // which no longer exist by now.
    void cleanup()
    {
        setFileOpener({});
        m_company.reset();
    }

    void opensIdle();
    void newProposesTheNumberAndFillsTheLists_data();
    void newProposesTheNumberAndFillsTheLists();
    void listsTakeEveryDepthOfTheGroups();
    void cancelAsks();
    void saveChecksPartyThenPaymentMode();
    void savesANewCaseAndEmptiesTheWindow();
    void failedSaveKeepsTheEntry();
    void caseNumberNoWholeNumberRefusedNamingTheBox_data();
    void caseNumberNoWholeNumberRefusedNamingTheBox();
    void enterMovesOnAndF2PressesNew();
    void f3OpensTheMasterForANewEntry();
    void installmentDatesOnEnter();
    void firstInstallmentBeforeTheCommenceDateIsRefused();
    void zeroLoanAmountJumpsToTheDownPayment();
    void fieldFilters_data();
    void fieldFilters();
    void schemeTotalsFollowTheBoxes();
    void reminderPickersFollowTheirBoxes();
    void postDatedCheques();
    void attachmentsAndOpenFile();
    void lineTakenBackIsSavedOrRefused_data();
    void lineTakenBackIsSavedOrRefused();
    void photos();
    void dispatcherOpensAStoredCaseInModifyMode();
    void updateClosesTheWindowOpenedOnTheCase();
    void partyChosenAgainAfterTheListIsRefilled();
    void storedDateOutsideTheSessionWidensThePicker();
    void caseThatCannotBeReadLeavesNothingToUpdate();
    void deleteRefusedWhileVouchersNameTheCase();
    void deleteAsksAndEmpties();
    void caseRenumberedByAnotherClerkIsNotWrittenOver();
    void caseChangedByAnotherClerkIsNotWrittenOver();
    void calculateFillsTheGridAndTheSavePasses_data();
    void calculateFillsTheGridAndTheSavePasses();
    void typedPlanAddsUpToWhatTheHirerOwes();
    void refusedPlanLeavesTheBoxes_data();
    void refusedPlanLeavesTheBoxes();
    void firstInstallmentFollowsKeyByKey();
    void gridEnterUpdatesTotalsAndKeepsDueDates();
    void nextButtonsLeadFromTabToTab();
    void clickOnATabFocusesItsFirstBox_data();
    void clickOnATabFocusesItsFirstBox();
    void planColumnsFitTheGridWhenShownAndResized();
    void loanCardWithoutPartyOpensNothing();
    void loanCardFillsPrintingAndOpensOnTheTimer();
    void caseDocumentsFillTheCompaniesCopy();
    void nothingCarriedIntoTheNextCase_data();
    void nothingCarriedIntoTheNextCase();
    void installmentDatesFollowWithoutEnter();
    void listOpensOnlyWhenAsked_data();
    void listOpensOnlyWhenAsked();
    void closesWithAFocusedControl_data();
    void closesWithAFocusedControl();
    void enterOnASingleMatchPicksIt_data();
    void enterOnASingleMatchPicksIt();
    void articleTabKeysGoWhereTheFocusIs();

private:
    // The last argument is the first installment; empty means none was typed, and the calculation
    // then picks the amount.
    void typePlan(frmNewCase* w, const QString& method, const QString& loan, const QString& count,
        const QString& rate, const QString& first = {});
    frmNewCase* openMenuWindow();
    frmNewCase* openStored(qint64 id);
    qint64 storeFullCase();
    // Lives from init to cleanup. Resetting it closes the windows left open, then signs out, then
    // takes the temporary company away.
    std::unique_ptr<CaseCompany> m_company;
};

// Gives the window as it comes from the menu, idle and with its tabs disabled, so a test has to
// press New before it can enter anything. Tests check the result for null.
frmNewCase* TestFrmNewCase::openMenuWindow()
{
    return casewindows::openFromMenu<frmNewCase>("frmNewCase");
}

// Opens the window on a stored case in modify mode, where cmdNew reads Update. The id is the
// VoucherID, not the case number.
frmNewCase* TestFrmNewCase::openStored(qint64 id)
{
    return casewindows::openStored<frmNewCase>("frmNewCase", id);
}

// Stores the fixture's complete case through the save function itself, without a window, so tests
// of stored cases do not depend on entry working. The case number is 12A and the plan has 12
// installments; the result is the voucher key to open or query it by.
qint64 TestFrmNewCase::storeFullCase()
{
    return SaveNewCase(casefix::fullCase()).voucherId;
}

void TestFrmNewCase::opensIdle()
{
    // The recorder is made before the window, so a message shown while it opens would be caught by
    // the isEmpty check below.
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    QCOMPARE(w->windowTitle(), QStringLiteral("New Case"));
    QCOMPARE(f->lblHeader->text(), QStringLiteral("NEW CASE"));
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&New"));
    QCOMPARE(f->cmdClose->text(), QStringLiteral("&Close"));
    QVERIFY(!f->cmdDelete->isEnabled());
    QVERIFY(!f->SSTab1->isEnabled());
    QVERIFY(!f->fraParty->isEnabled());
    QCOMPARE(f->SSTab1->count(), 7);
    QCOMPARE(f->SSTab1->tabText(5), QStringLiteral("Attachments"));
    // No voucher in the session yet: the session's first day.
    QCOMPARE(f->dtpDate->date(), QDate(2024, 4, 1));
    QCOMPARE(f->dtpDate->displayFormat(), QStringLiteral("dd-MM-yyyy"));
    QCOMPARE(f->imgPhoto1->toolTip(), kNoPhotoToolTip);
    QVERIFY(!f->imgPhoto3->pixmap().isNull());
    QCOMPARE(f->Grid->Cols(), 8);
    QVERIFY(!f->Grid->ColVisible(7));
    QVERIFY(!w->hasEntryInProgress());
    QVERIFY(boxes.shown().isEmpty());
    // Close in the Idle state closes without a question.
    QPointer<frmNewCase> guard(w);
    f->cmdClose->click();
    flush();
    QVERIFY(!guard);
    QVERIFY(boxes.shown().isEmpty());
}

void TestFrmNewCase::newProposesTheNumberAndFillsTheLists_data()
{
    // The first column only picks a branch in the test; apart from the word last its text is not
    // used. With 41 stored as an old case and 35 as a new one the proposal is 42, so both kinds
    // share one series and the highest number counts, not the latest row.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("no case yet") << "" << "1";
    QTest::newRow("old cases count") << "Old Case" << "42";
    // No number after the last: the box stays empty, the lists fill.
    QTest::newRow("series at its last number") << "last" << "";
}

void TestFrmNewCase::newProposesTheNumberAndFillsTheLists()
{
    QFETCH(QString, stored);
    QFETCH(QString, proposed);
    testing::MessageRecorder boxes;
    if (!stored.isEmpty()) {
        // The top value 999999999999 is the largest number the series allows, so the next one,
        // 1000000000000, has 13 digits and is refused.
        const double last = stored == QLatin1String("last") ? 999999999999.0 : 41.0;
        // The number goes in twice, as a numeric voucher number and as the text of the case
        // number. The text is made from a qint64 because QString::number on the double would give
        // 1e+12 for the large value.
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, CaseNo, Date) VALUES "
                           "(70, 'Old Case', ?, ?, '2024-04-02'), (71, 'New Case', 35, '35', '2024-04-03')"),
            {last, QString::number(qint64(last))});
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (70, 'N'), (71, 'N')"));
    }
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    f->cmdNew->click();
    if (proposed.isEmpty()) {
        // Exactly one message is expected: the exhausted series is reported once, and the entry
        // opens all the same, as the checks after the branch show for each data row.
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY2(boxes.lastText().contains(QStringLiteral("the next number, 1000000000000, is not valid")),
            qPrintable(boxes.lastText()));
    } else {
        QVERIFY(boxes.shown().isEmpty());
    }
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&Save"));
    QCOMPARE(f->cmdClose->text(), QStringLiteral("&Cancel"));
    QVERIFY(!f->cmdDelete->isEnabled());
    QVERIFY(f->SSTab1->isEnabled());
    QCOMPARE(f->SSTab1->currentIndex(), 0);
    QVERIFY(!f->dtpRenewalDate->isEnabled());
    // QTEST compares with the column of that name in the data row, so the expected text is 1, 42
    // or empty.
    QTEST(f->txtCaseNo->text(), "proposed");
    QCOMPARE(f->txtTransactionType->text(), QStringLiteral("New Case"));
    QCOMPARE(f->cboCalculationMethod->currentText(), QStringLiteral("Flat"));
    QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
    QVERIFY(f->cboAccountName->findData(QVariant::fromValue<qint64>(casefix::kParty)) >= 0);
    // The party starts without a choice, so a clerk who forgets it is stopped at the save instead
    // of booking to whichever account is listed first.
    QCOMPARE(f->cboAccountName->currentIndex(), -1);
    QVERIFY(f->cboAccountName1->findData(QVariant::fromValue<qint64>(casefix::kBank)) >= 0);
    // The entry that stands for no salesman is always row 0 here; other tests rely on this when
    // they set index 0.
    QCOMPARE(f->cboSalesmanName->itemText(0), QStringLiteral("N.A."));
    QCOMPARE(listColumn(f->LV4, 0), (QStringList{"Affidavit", "Photo", "Ration Card"}));
    QCOMPARE(f->lv6->topLevelItemCount(), 3);
    QVERIFY(w->hasEntryInProgress());
}

// Guards against lists that take only the accounts filed directly under their group. Each account
// sits two groups down, so the window has to follow the tree to find it.
void TestFrmNewCase::listsTakeEveryDepthOfTheGroups()
{
    // Under each list's group a sub-group with one of its own, and an account
    // filed in the deeper one.
    const std::tuple<qint64, qint64, const char*> deep[] = {
        {16, 6100, "Deep Hirer"}, {12, 6101, "Deep Bank"}, {98, 6102, "Deep Salesman"}};
    // Group 98 has to exist before a sub-group is filed under it in the loop.
    schemaupgrade::EnsureSalesmanGroup(db::CompanyDatabase);
    qint64 group = 600;
    // Each pass takes two group numbers. The first makes group 600 under 16 and group 601 under
    // 600, then files account 6100 in 601; the next pass goes on with 602 and 603.
    for (const auto& [top, account, name] : deep) {
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, UnderGroupID) VALUES "
                           "(?, ?, ?), (?, ?, ?)"),
            {group, QStringLiteral("Area %1").arg(group), top, group + 1, QStringLiteral("Village %1").arg(group + 1),
                group});
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES "
                           "(?, ?, ?, 0, 'D')"),
            {account, QString::fromLatin1(name), group + 1});
        group += 2;
    }
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    form.cmdNew->click();
    const auto holds = [](QComboBox* combo, qint64 account) {
        return combo->findData(QVariant::fromValue<qint64>(account)) >= 0;
    };
    QVERIFY(holds(form.cboAccountName, 6100));
    // The opposite check: walking the tree must not bring in accounts of another list's group, so
    // the deep bank account stays out of the party list and the deep hirer out of the salesmen.
    QVERIFY(!holds(form.cboAccountName, 6101));
    QVERIFY(holds(form.cboAccountName1, 6101));
    QVERIFY(holds(form.cboSalesmanName, 6102));
    QVERIFY(!holds(form.cboSalesmanName, 6100));
}

void TestFrmNewCase::cancelAsks()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    f->cmdNew->click();
    f->txtGName1->setText(QStringLiteral("Kept"));
    // The answer is set before the click because the question is asked and answered while the
    // click is being handled.
    boxes.answer(msg::Answer::No);
    f->cmdClose->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
    QCOMPARE(boxes.shown().last().buttons, msg::Buttons::YesNo);
    QCOMPARE(f->txtGName1->text(), QStringLiteral("Kept"));
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&Save"));
    boxes.answer(msg::Answer::Yes);
    f->cmdClose->click();
    QCOMPARE(f->txtGName1->text(), QString());
    QCOMPARE(f->txtCaseNo->text(), QString());
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&New"));
    QCOMPARE(f->cmdClose->text(), QStringLiteral("&Close"));
    QVERIFY(!f->SSTab1->isEnabled());
    // Cancelling an entry in a window opened from the menu empties it but keeps it open; only a
    // Close from the idle state takes it away.
    QVERIFY(w->isVisible());
}

void TestFrmNewCase::saveChecksPartyThenPaymentMode()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    f->cmdNew->click();
    // The first click started the entry, this one is the save, with nothing filled in.
    f->cmdNew->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Account Name is not Valid"));
    QCOMPARE(focusName(), QStringLiteral("cboAccountName"));
    // The refused save has put the focus into the party list. Pending events run and the list is
    // closed, so that it cannot cover the next step.
    flush();
    f->cboAccountName->hidePopup();
    choose(f->cboAccountName, casefix::kParty);
    f->cmdNew->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Please Choose a Valid Payment Mode"));
    QCOMPARE(focusName(), QStringLiteral("cboAccountName1"));
    flush();
    f->cboAccountName1->hidePopup();
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&Save"));
    // Neither refused save may leave a voucher row behind.
    QCOMPARE(casefix::value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), 0);
}

void TestFrmNewCase::savesANewCaseAndEmptiesTheWindow()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    f->cmdNew->click();
    choose(f->cboAccountName, casefix::kParty);
    choose(f->cboAccountName1, casefix::kBank);
    f->cboSalesmanName->setCurrentIndex(0);
    f->txtFileCharges->setText(QStringLiteral("250"));
    f->cboMake->setEditText(QStringLiteral("Hero"));
    f->txtPDCNo->setText(QStringLiteral("501"));
    f->txtPDCDate->setText(QStringLiteral("05-06-2024"));
    // Moves the cheque from the two boxes into the list, which is where the saved cheques come
    // from.
    f->cmdAddItem2->click();
    // Row 1 is Photo, since the papers are sorted as Affidavit, Photo, Ration Card. The stored
    // record must show row 1 received and row 0 not, which would catch ticks shifted by one row.
    f->LV4->topLevelItem(1)->setCheckState(0, Qt::Checked);
    f->cmdNew->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("New Case Transaction Saved"));
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&New"));
    QCOMPARE(f->cmdClose->text(), QStringLiteral("&Close"));
    QCOMPARE(f->txtCaseNo->text(), QString());
    QCOMPARE(f->LV3->topLevelItemCount(), 0);
    // The lists are emptied after a save, not only deselected. New fills them afresh, so accounts
    // added in between appear.
    QCOMPARE(f->cboAccountName->count(), 0);
    QCOMPARE(focusName(), QStringLiteral("cmdNew"));
    QVERIFY(w->isVisible());

    const qint64 id = casefix::value(QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'New Case'"))
                          .toLongLong();
    QVERIFY(id > 0);
    const std::optional<CaseRecord> stored = LoadCase(id);
    QVERIFY(stored);
    QCOMPARE(stored->caseNo, QStringLiteral("1"));
    QCOMPARE(stored->accountId, casefix::kParty);
    QCOMPARE(stored->accountName1, QStringLiteral("State Bank"));
    QCOMPARE(stored->salesmanName, QStringLiteral("N.A."));
    QCOMPARE(stored->fileCharges, 250.0);
    QCOMPARE(stored->make, QStringLiteral("Hero"));
    QCOMPARE(stored->cheques.size(), 1);
    QCOMPARE(stored->cheques.first().pdcDate, QStringLiteral("05-06-2024"));
    QVERIFY(stored->papersHirer.at(1).received);
    QVERIFY(!stored->papersHirer.at(0).received);
    // The party debited and File Charges credited; the loan and hire charges
    // of 0 write no lines.
    QCOMPARE(casefix::count(QStringLiteral("Tran"), id), 2);

    // The next case gets the next number.
    f->cmdNew->click();
    QCOMPARE(f->txtCaseNo->text(), QStringLiteral("2"));
    // Another clerk stores case 2 meanwhile: the proposal is taken afresh
    // and the clerk is told the number used.
    casefix::addBareCase(90, QStringLiteral("2"));
    choose(f->cboAccountName, casefix::kParty);
    choose(f->cboAccountName1, casefix::kBank);
    f->cboSalesmanName->setCurrentIndex(0);
    f->txtFileCharges->setText(QStringLiteral("100"));
    f->cmdNew->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("New Case Transaction Saved as number 3"));
    QCOMPARE(casefix::value(QStringLiteral("SELECT count(*) FROM Voucher WHERE CaseNo = '3'")).toInt(), 1);
}

void TestFrmNewCase::failedSaveKeepsTheEntry()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    f->cmdNew->click();
    choose(f->cboAccountName, casefix::kParty);
    choose(f->cboAccountName1, casefix::kBank);
    f->txtGName1->setText(QStringLiteral("Guarantor"));
    // A unbalanced agreed value is refused by the save: nothing is written
    // and the entry stays with its content.
    f->txtAgreedValue->setText(QStringLiteral("999"));
    f->cmdNew->click();
    // Only the absence of the success message is checked here; that nothing was stored is proved
    // by the voucher count below.
    QVERIFY(!boxes.lastText().contains(QStringLiteral("Transaction Saved")));
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&Save"));
    QCOMPARE(f->cmdClose->text(), QStringLiteral("&Cancel"));
    QVERIFY(f->SSTab1->isEnabled());
    QVERIFY(f->fraParty->isEnabled());
    QCOMPARE(f->txtGName1->text(), QStringLiteral("Guarantor"));
    // The key box has to stay empty after a failure. A key left here would name a voucher that
    // does not exist.
    QCOMPARE(f->txtVoucherID->text(), QString());
    QCOMPARE(casefix::value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), 0);

    // A database failure: the same.
    boxes.clear();
    f->txtAgreedValue->clear();
    db::exec(db::CompanyDatabase, QStringLiteral("CREATE TRIGGER failing BEFORE INSERT ON PDC BEGIN "
                                                 "SELECT RAISE(ABORT, 'disk full'); END"));
    // The entry needs at least one cheque, or the trigger would never fire and the save would go
    // through.
    f->txtPDCNo->setText(QStringLiteral("7"));
    f->cmdAddItem2->click();
    f->cmdNew->click();
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&Save"));
    QVERIFY(f->cmdNew->isEnabled());
    QCOMPARE(f->LV3->topLevelItemCount(), 1);
    QCOMPARE(f->txtVoucherID->text(), QString());
    QCOMPARE(casefix::value(QStringLiteral("SELECT count(*) FROM Voucher")).toInt(), 0);
    QCOMPARE(casefix::value(QStringLiteral("SELECT count(*) FROM Tran")).toInt(), 0);
}

// A case number typed as 0, -5 or 12.5 is refused at save naming the
// window's box, nothing written, the focus back in the box; one that
// starts with a letter is saved.
void TestFrmNewCase::caseNumberNoWholeNumberRefusedNamingTheBox_data()
{
    // A12 is accepted although it is no number, so the check is not simply a test for digits: it
    // refuses text that reads as a number but not as a whole one from 1 up.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("0") << "0" << false;
    QTest::newRow("-5") << "-5" << false;
    QTest::newRow("12.5") << "12.5" << false;
    QTest::newRow("A12") << "A12" << true;
}

void TestFrmNewCase::caseNumberNoWholeNumberRefusedNamingTheBox()
{
    QFETCH(QString, typed);
    QFETCH(bool, saved);
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    f->cmdNew->setFocus();
    press(Qt::Key_F2);
    QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
    // Selects the proposed number so that the typing replaces it. Otherwise the typed text would
    // be added to the 1 already in the box.
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->txtCaseNo, typed);
    // Makes sure the box let the text through unchanged, so the refusal that follows comes from
    // the save and not from a key filter.
    QCOMPARE(f->txtCaseNo->text(), typed);
    choose(f->cboAccountName, casefix::kParty);
    choose(f->cboAccountName1, casefix::kBank);
    f->cboSalesmanName->setCurrentIndex(0);
    // With party, payment mode, salesman and an amount filled in, the case number is the only
    // thing left to refuse.
    f->txtFileCharges->setText(QStringLiteral("250"));
    f->cmdNew->setFocus();
    press(Qt::Key_F2);
    const int cases = casefix::value(QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'New Case'"))
                          .toInt();
    if (saved) {
        QCOMPARE(boxes.lastText(), QStringLiteral("New Case Transaction Saved"));
        QCOMPARE(cases, 1);
        return;
    }
    QCOMPARE(boxes.lastText(),
        QStringLiteral("Agreement No. %1 is not valid: a number is a whole number from 1 to 999,999,999,999.").arg(typed));
    QCOMPARE(cases, 0);
    QCOMPARE(casefix::value(QStringLiteral("SELECT count(*) FROM Tran")).toInt(), 0);
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&Save"));
    QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
}

void TestFrmNewCase::enterMovesOnAndF2PressesNew()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    // F2 anywhere but on the New button does nothing.
    f->cmdClose->setFocus();
    // The key goes to the Close button here; an unchanged caption shows that F2 is tied to the New
    // button and does not start an entry from elsewhere.
    press(Qt::Key_F2);
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&New"));
    f->cmdNew->setFocus();
    press(Qt::Key_F2);
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&Save"));
    QCOMPARE(w->lastKeyedList(), 12);
    QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
    // Enter moves on, date boxes included.
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("dtpDate"));
    press(Qt::Key_Return);
    // The check says only that Enter left the date box, which is all the weekday label below
    // needs.
    QVERIFY(focusName() != QLatin1String("dtpDate"));
    // Leaving the commence date shows its weekday.
    QCOMPARE(f->lblDay->text(), WeekdayLabel(f->dtpDate->date()));
    flush();
    // Enter may have landed in a list that opened. It is closed so that the following keys reach
    // the form.
    if (auto* combo = qobject_cast<QComboBox*>(focused()))
        combo->hidePopup();
    // Enter on the Add button of the cheques presses it.
    f->SSTab1->setCurrentIndex(4);
    f->txtPDCNo->setFocus();
    QTest::keyClicks(f->txtPDCNo, QStringLiteral("77"));
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtPDCDate"));
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("cmdAddItem2"));
    press(Qt::Key_Return);
    QCOMPARE(listColumn(f->LV3, 0), QStringList{"77"});
    // After adding, the focus is back in the number box, so a clerk can enter a run of cheques
    // without the mouse.
    QCOMPARE(focusName(), QStringLiteral("txtPDCNo"));
}

void TestFrmNewCase::f3OpensTheMasterForANewEntry()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    f->cmdNew->click();
    enterList(f->cboMake);
    press(Qt::Key_F3);
    // The make list is free text with no account behind it, so F3 must open nothing there; in the
    // payment mode list it opens the accounts window.
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmAccounts")));
    QCOMPARE(w->lastKeyedList(), 21);
    enterList(f->cboAccountName1);
    press(Qt::Key_F3);
    QCOMPARE(w->lastKeyedList(), 4);
    ChildWindow* accounts = WindowRegistry::find(QStringLiteral("frmAccounts"));
    QVERIFY(accounts);
    // Mode 0 with record 0 asks for a new account. A stored record is requested with mode 1 and
    // its key, as in caseThatCannotBeReadLeavesNothingToUpdate.
    QCOMPARE(accounts->request().entryMode, 0);
    QCOMPARE(accounts->request().recordId, 0);
    // The case entry is kept.
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&Save"));
}

void TestFrmNewCase::installmentDatesOnEnter()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    f->cmdNew->click();
    f->dtpDate->setDate(QDate(2024, 5, 15));
    f->txtNoOfInstallments->setFocus();
    QTest::keyClicks(f->txtNoOfInstallments, QStringLiteral("12"));
    press(Qt::Key_Return);
    // The first installment falls one month after the commence date, and the expiry is the date of
    // the last one: 11 months after 15 June 2024 is 15 May 2025 for 12 installments.
    QCOMPARE(f->dtpDueDate->date(), QDate(2024, 6, 15));
    QCOMPARE(f->dtpExpiryDate->date(), QDate(2025, 5, 15));
    f->chkAdvance->setChecked(true);
    f->txtNoOfInstallments->setFocus();
    press(Qt::Key_Return);
    // Paid in advance, the first installment falls on the commence date itself, and the whole plan
    // moves a month earlier, to end on 15 April 2025.
    QCOMPARE(f->dtpDueDate->date(), QDate(2024, 5, 15));
    QCOMPARE(f->dtpExpiryDate->date(), QDate(2025, 4, 15));
    // Enter in the first installment date sets the expiry from it.
    f->dtpDueDate->setDate(QDate(2025, 5, 5));
    f->dtpDueDate->setFocus();
    press(Qt::Key_Return);
    // The expiry counts from the date typed, not from the commence date: 5 May 2025 plus 11 months
    // is 5 April 2026.
    QCOMPARE(f->dtpExpiryDate->date(), QDate(2026, 4, 5));
}

void TestFrmNewCase::zeroLoanAmountJumpsToTheDownPayment()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    f->cmdNew->click();
    // The box is still empty, which counts as a loan of zero. Enter then passes over the hire
    // charges, while an amount of 5000 leads to them.
    f->txtDisbursment->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtFileCharges")); // the box after the down payment
    f->txtDisbursment->setFocus();
    QTest::keyClicks(f->txtDisbursment, QStringLiteral("5000"));
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("txtHireCharges"));
}

void TestFrmNewCase::fieldFilters_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The quote, the hash and the square brackets are dropped one by one as they are typed, and
    // the letter stays, because case numbers such as 12A are allowed.
    QTest::newRow("case number drops quotes") << "txtCaseNo" << "12'A#[]" << "12A";
    // Minus sign, comma and letter are dropped, so amounts typed with thousands separators come
    // out as plain digits with a point.
    QTest::newRow("loan amount: digits and point") << "txtDisbursment" << "-1,200.5x" << "1200.5";
    // The letter e is dropped as well, so the text becomes 55 and cannot be read as 5 times ten to
    // the fifth.
    QTest::newRow("scheme box") << "txtProductValue" << "5e5" << "55";
    QTest::newRow("guarantor name") << "txtGName1" << "O'Neil" << "ONeil";
    QTest::newRow("editable list") << "cboMake" << "Ma'ruti" << "Maruti";
    // The last two rows check the opposite: these boxes have no filter, and an apostrophe in a
    // name or cheque number must survive.
    QTest::newRow("cheque number takes anything") << "txtPDCNo" << "9'#" << "9'#";
    QTest::newRow("personal particulars take anything") << "txtFullName" << "D'Souza" << "D'Souza";
}

void TestFrmNewCase::fieldFilters()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form(w).cmdNew->click();
    auto* target = w->findChild<QWidget*>(box);
    QVERIFY(target);
    // Looks for the tab that holds the box and brings it forward, since a box on a hidden page
    // would not take the focus. A box outside the tabs matches no page and needs no change.
    for (int i = 0; i < Form(w).SSTab1->count(); ++i)
        if (Form(w).SSTab1->widget(i)->isAncestorOf(target))
            Form(w).SSTab1->setCurrentIndex(i);
    target->setFocus();
    flush();
    if (auto* combo = qobject_cast<QComboBox*>(target))
        combo->hidePopup();
    else
        qobject_cast<QLineEdit*>(target)->clear();
    QTest::keyClicks(target, typed);
    if (auto* combo = qobject_cast<QComboBox*>(target))
        QTEST(combo->currentText(), "shown");
    else
        QTEST(qobject_cast<QLineEdit*>(target)->text(), "shown");
}

void TestFrmNewCase::schemeTotalsFollowTheBoxes()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    f->cmdNew->click();
    f->SSTab1->setCurrentIndex(4);
    f->txtProductValue->setFocus();
    QTest::keyClicks(f->txtProductValue, QStringLiteral("500000"));
    f->txtLoanAmount->setFocus();
    QTest::keyClicks(f->txtLoanAmount, QStringLiteral("400000"));
    // Due payment is product value less loan: 500000 less 400000 gives 100000.00. With no other
    // charge entered the total is the same.
    QCOMPARE(f->txtDuePayment->text(), QStringLiteral("100000.00"));
    QCOMPARE(f->txtTotal->text(), QStringLiteral("100000.00"));
    f->txtRC->setFocus();
    QTest::keyClicks(f->txtRC, QStringLiteral("150.5"));
    // The RC charge of 150.5 is added to the due payment, and the result is shown with two
    // decimals.
    QCOMPARE(f->txtTotal->text(), QStringLiteral("100150.50"));
    // Set by code, not by keys, so the totals must follow any change of the text. A loan above the
    // product value gives a negative due payment, 500000 less 600000, and the total is then
    // -100000 plus 150.50, which is -99849.50.
    f->txtLoanAmount->setText(QStringLiteral("600000"));
    QCOMPARE(f->txtDuePayment->text(), QStringLiteral("-100000.00"));
    QCOMPARE(f->txtTotal->text(), QStringLiteral("-99849.50"));
}

void TestFrmNewCase::reminderPickersFollowTheirBoxes()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    f->cmdNew->click();
    QVERIFY(!f->dtpRenewalDate->isEnabled());
    f->chkRenewalDate->click();
    QVERIFY(f->dtpRenewalDate->isEnabled());
    f->dtpRenewalDate->setDate(QDate(2025, 1, 9));
    // The record carries the tick and the date apart, so the tests read both back through
    // readRecord.
    QCOMPARE(w->readRecord().renewalDate.remind, true);
    QCOMPARE(w->readRecord().renewalDate.date, QDate(2025, 1, 9));
    f->chkRenewalDate->click();
    QVERIFY(!f->dtpRenewalDate->isEnabled());
    // Removing the tick switches the picker off but leaves its date alone; only the remind flag in
    // the record changes.
    QCOMPARE(f->dtpRenewalDate->date(), QDate(2025, 1, 9));
    QCOMPARE(w->readRecord().renewalDate.remind, false);
    // A box left ticked is cleared by the emptying, its picker off after New.
    f->chkValidUpto->click();
    boxes.answer(msg::Answer::Yes);
    f->cmdClose->click();
    f->cmdNew->click();
    QVERIFY(!f->chkValidUpto->isChecked());
    QVERIFY(!f->dtpValidUpto->isEnabled());
}

void TestFrmNewCase::postDatedCheques()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    f->cmdNew->click();
    f->SSTab1->setCurrentIndex(4);
    f->txtPDCDate->setText(QStringLiteral("01-01-2025"));
    // A date without a cheque number is not a cheque, so Add leaves the list empty.
    f->cmdAddItem2->click();
    QCOMPARE(f->LV3->topLevelItemCount(), 0);
    for (const char* no : {"9", "10", "11"}) {
        f->txtPDCNo->setText(QString::fromLatin1(no));
        f->txtPDCDate->setText(QStringLiteral("05-11-2024"));
        f->cmdAddItem2->click();
    }
    // The list keeps the order of entry and does not sort: as text, 10 would come before 9.
    QCOMPARE(listColumn(f->LV3, 0), (QStringList{"9", "10", "11"}));
    QCOMPARE(f->txtPDCNo->text(), QString());
    QCOMPARE(f->txtPDCDate->text(), QString());
    QCOMPARE(focusName(), QStringLiteral("txtPDCNo"));
    // A double-click takes the line back into the boxes.
    f->LV3->setCurrentItem(f->LV3->topLevelItem(0));
    // The signal is emitted directly, so the test needs neither the position of the line on the
    // screen nor the timing of a real double-click.
    emit f->LV3->itemDoubleClicked(f->LV3->topLevelItem(0), 0);
    QCOMPARE(f->txtPDCNo->text(), QStringLiteral("9"));
    // The number comes back selected, so typing replaces it at once.
    QCOMPARE(f->txtPDCNo->selectedText(), QStringLiteral("9"));
    QCOMPARE(listColumn(f->LV3, 0), (QStringList{"10", "11"}));
    f->cmdAddItem2->click();
    // A line taken back is removed from the list, and adding it again puts it at the end and not
    // in its old place.
    QCOMPARE(listColumn(f->LV3, 0), (QStringList{"10", "11", "9"}));
    // Delete asks; No keeps the line, Yes removes it.
    f->LV3->setFocus();
    // Row 1 of 10, 11, 9 is cheque 11. It stays current after the No, so the second Delete asks
    // about the same line and leaves 10 and 9.
    f->LV3->setCurrentItem(f->LV3->topLevelItem(1));
    boxes.answer(msg::Answer::No);
    press(Qt::Key_Delete);
    QCOMPARE(boxes.shown().last().title, QStringLiteral("Confirm Delete"));
    QCOMPARE(f->LV3->topLevelItemCount(), 3);
    boxes.answer(msg::Answer::Yes);
    press(Qt::Key_Delete);
    QCOMPARE(listColumn(f->LV3, 0), (QStringList{"10", "9"}));
    QCOMPARE(w->readRecord().cheques.size(), 2);
    // Enter in the list takes the selected line back too.
    f->LV3->setFocus();
    f->LV3->setCurrentItem(f->LV3->topLevelItem(0));
    press(Qt::Key_Return);
    QCOMPARE(f->txtPDCNo->text(), QStringLiteral("10"));
    QCOMPARE(focusName(), QStringLiteral("txtPDCNo"));
}

void TestFrmNewCase::attachmentsAndOpenFile()
{
    testing::MessageRecorder boxes;
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("deed.png"));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(picture));
    QList<QUrl> opened;
    // Replaces the handover to the desktop, so no program starts during the test and each file
    // asked for is noted. The lambda refers to a local list, so cleanup has to remove it once the
    // test is over.
    setFileOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    // Takes the place of the file dialog, which would otherwise wait for a user.
    w->setFileChooser([&picture](const QString&) { return picture; });
    f->cmdNew->click();
    f->SSTab1->setCurrentIndex(5);
    // Nothing has been entered yet, so Add must not make an empty line.
    f->cmdAddItem->click();
    QCOMPARE(f->LV2->topLevelItemCount(), 0);
    f->txtDocumentName->setText(QStringLiteral("Deed"));
    f->txtDescription->setText(QStringLiteral("Signed"));
    f->cmdBrowse->click();
    QCOMPARE(f->txtPath->text(), picture);
    QVERIFY(!f->imgDocument->pixmap().isNull());
    // "Open File" hands an existing file to the desktop, and nothing else.
    QTest::mouseClick(f->lblOpenFile, Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().toLocalFile(), picture);
    f->cmdAddItem->click();
    QCOMPARE(listColumn(f->LV2, 2), QStringList{picture});
    QCOMPARE(focusName(), QStringLiteral("txtDocumentName"));
    // Neither a missing file nor text that is no path may reach the opener. The count stays at 1
    // and no message appears.
    f->txtPath->setText(dir.filePath(QStringLiteral("gone.pdf")));
    QTest::mouseClick(f->lblOpenFile, Qt::LeftButton);
    f->txtPath->setText(QStringLiteral("rm -rf /"));
    QTest::mouseClick(f->lblOpenFile, Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
    QVERIFY(boxes.shown().isEmpty());
    // Taking a line back for a change.
    f->LV2->setCurrentItem(f->LV2->topLevelItem(0));
    emit f->LV2->itemDoubleClicked(f->LV2->topLevelItem(0), 0);
    QCOMPARE(f->txtDocumentName->text(), QStringLiteral("Deed"));
    QCOMPARE(f->txtDescription->text(), QStringLiteral("Signed"));
    QCOMPARE(f->LV2->topLevelItemCount(), 0);
}

// A cheque or document taken back into its boxes by a double-click and not
// added again is saved with the case, new or stored; one left without its
// number or name is refused and nothing is written.
void TestFrmNewCase::lineTakenBackIsSavedOrRefused_data()
{
    // The three flags give eight rows: cheque or document, new or stored case, and with or without
    // its number or name.
    QTest::addColumn<bool>("cheque");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("complete");
    QTest::newRow("cheque, new case") << true << false << true;
    QTest::newRow("cheque, stored case") << true << true << true;
    QTest::newRow("cheque without number, new case") << true << false << false;
    QTest::newRow("cheque without number, stored case") << true << true << false;
    QTest::newRow("document, new case") << false << false << true;
    QTest::newRow("document, stored case") << false << true << true;
    QTest::newRow("document without name, new case") << false << false << false;
    QTest::newRow("document without name, stored case") << false << true << false;
}

void TestFrmNewCase::lineTakenBackIsSavedOrRefused()
{
    QFETCH(bool, cheque);
    QFETCH(bool, stored);
    QFETCH(bool, complete);
    testing::MessageRecorder boxes;
    const qint64 storedId = stored ? storeFullCase() : 0;
    // A QPointer, because a successful update deletes the window opened on a stored case. After
    // such a save the pointers in the Form are stale, so the last part of the test reads only the
    // database.
    QPointer<frmNewCase> w = stored ? openStored(storedId) : openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    if (!stored) {
        f->cmdNew->click();
        choose(f->cboAccountName, casefix::kParty);
        choose(f->cboAccountName1, casefix::kBank);
        f->cboSalesmanName->setCurrentIndex(0);
        f->txtPDCNo->setText(QStringLiteral("9"));
        f->txtPDCDate->setText(QStringLiteral("05-11-2024"));
        f->cmdAddItem2->click();
        f->txtDocumentName->setText(QStringLiteral("Deed"));
        f->txtDescription->setText(QStringLiteral("Signed"));
        f->cmdAddItem->click();
    }
    QTreeWidget* list = cheque ? f->LV3 : f->LV2;
    QLineEdit* first = cheque ? f->txtPDCNo : f->txtDocumentName;
    const QStringList before = listColumn(list, 0);
    // The last line is taken back. In the stored case that is cheque 9 or the document Insurance,
    // since the lists there are in text order.
    const QString taken = before.last();
    f->SSTab1->setCurrentIndex(cheque ? 4 : 5);
    QTreeWidgetItem* item = list->topLevelItem(list->topLevelItemCount() - 1);
    list->setCurrentItem(item);
    emit list->itemDoubleClicked(item, 0);
    QCOMPARE(first->text(), taken);
    QCOMPARE(list->topLevelItemCount(), before.size() - 1);
    if (!complete)
        first->clear();
    // The save is pressed from another tab, so in the refused rows the window itself has to bring
    // the tab with the unfinished line forward.
    f->SSTab1->setCurrentIndex(0);
    f->cmdNew->click();

    const qint64 id = casefix::value(QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'New Case'"))
                          .toLongLong();
    if (!complete) {
        QCOMPARE(boxes.lastText(), cheque ? kChequeLeftInBoxes : kDocumentLeftInBoxes);
        QCOMPARE(f->SSTab1->currentIndex(), cheque ? 4 : 5);
        QCOMPARE(focusName(), first->objectName());
        QVERIFY(w);
        if (!stored) {
            // No row was found, and toLongLong on an empty result gives 0.
            QCOMPARE(id, 0);
            return;
        }
        // The stored case keeps the line it had.
        const std::optional<CaseRecord> kept = LoadCase(storedId);
        QVERIFY(kept);
        // The line had already left the list on the screen, but the refused update must not have
        // removed it from the stored case.
        QCOMPARE(cheque ? kept->cheques.size() : kept->attachments.size(), before.size());
        return;
    }
    QCOMPARE(boxes.lastText(), QStringLiteral("New Case Transaction Saved"));
    QVERIFY(id > 0);
    const std::optional<CaseRecord> saved = LoadCase(id);
    QVERIFY(saved);
    QStringList names;
    if (cheque)
        for (const ChequeRow& c : saved->cheques)
            names << c.pdcNo;
    else
        for (const AttachmentRow& a : saved->attachments)
            names << a.documentName;
    // Compares the count and looks for the name, not for its place: a line saved from the boxes
    // need not come back in its former position.
    QCOMPARE(names.size(), before.size());
    QVERIFY(names.contains(taken));
}

void TestFrmNewCase::photos()
{
    testing::MessageRecorder boxes;
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("party.png"));
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(picture));
    // A file with a picture's extension but plain text inside, so that the loading itself fails
    // and not a check of the name.
    const QString notPicture = dir.filePath(QStringLiteral("notes.jpg"));
    {
        // The inner block closes the file, and so writes its content out, before the window tries
        // to read it.
        QFile file(notPicture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    QString offered;
    QString answer = picture;
    // The chooser notes the path the dialog would start from and returns the current value of
    // answer, so changing that variable changes what the next choice gives.
    w->setFileChooser([&](const QString& start) {
        offered = start;
        return answer;
    });
    f->cmdNew->click();
    QTest::mouseDClick(f->imgPhoto1, Qt::LeftButton);
    QCOMPARE(f->txtPhoto1->text(), picture);
    QCOMPARE(f->imgPhoto1->toolTip(), QStringLiteral("Picture located at : ") + picture);
    // A press on a photo shows the attachments tab with the photo enlarged.
    QVERIFY(f->imgDocument->pixmap().isNull());
    QTest::mousePress(f->imgPhoto1, Qt::LeftButton);
    QTest::mouseRelease(f->imgPhoto1, Qt::LeftButton);
    QCOMPARE(f->SSTab1->currentIndex(), 5);
    QVERIFY(!f->imgDocument->pixmap().isNull());
    // Keeps a copy of the image shown, to prove later that a cancelled choice has not redrawn or
    // cleared it.
    const QImage shown = f->imgPhoto1->pixmap().toImage();
    // A file that is no picture: its path is kept, the box keeps its picture.
    answer = notPicture;
    QTest::mouseDClick(f->imgPhoto2, Qt::LeftButton);
    QCOMPARE(offered, picture); // the dialog opens on the last file chosen
    QCOMPARE(f->txtPhoto2->text(), notPicture);
    QCOMPARE(f->imgPhoto2->toolTip(), QStringLiteral("Picture located at : ") + notPicture);
    // Cancelling the dialog keeps the photo.
    answer.clear();
    QTest::mouseDClick(f->imgPhoto1, Qt::LeftButton);
    QCOMPARE(f->txtPhoto1->text(), picture);
    QCOMPARE(f->imgPhoto1->pixmap().toImage(), shown);
    QCOMPARE(w->readRecord().photo1, picture);
}

void TestFrmNewCase::dispatcherOpensAStoredCaseInModifyMode()
{
    testing::MessageRecorder boxes;
    const qint64 id = storeFullCase();
    frmNewCase* w = openStored(id);
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    QCOMPARE(w->state(), frmNewCase::State::StoredCase);
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&Update"));
    QCOMPARE(f->cmdClose->text(), QStringLiteral("&Cancel"));
    QVERIFY(f->cmdDelete->isEnabled());
    QVERIFY(f->SSTab1->isEnabled());
    QCOMPARE(f->txtVoucherID->text(), QString::number(id));
    QCOMPARE(f->txtCaseNo->text(), QStringLiteral("12A"));
    QCOMPARE(f->dtpDate->date(), QDate(2024, 5, 10));
    QCOMPARE(f->cboAccountName->currentText(), QStringLiteral("Ramesh Kumar"));
    QCOMPARE(f->cboAccountName1->currentText(), QStringLiteral("State Bank"));
    // The salesman's account is not among the salesmen: added back, marked.
    QCOMPARE(f->cboSalesmanName->currentText(), QStringLiteral("Suresh"));
    // The tool tip on the entry is the mark that the account is no longer among the salesmen.
    // Without adding it back the stored name would show as blank and be lost at the next update.
    QVERIFY(!f->cboSalesmanName->itemData(f->cboSalesmanName->currentIndex(), Qt::ToolTipRole).toString().isEmpty());
    QCOMPARE(f->txtDisbursment->text(), QStringLiteral("1200"));
    QCOMPARE(f->txtInstallmentFirst->text(), QStringLiteral("110.11"));
    QCOMPARE(f->cboCalculationMethod->currentText(), QStringLiteral("IRR"));
    QVERIFY(f->chkRenewalDate->isChecked());
    QVERIFY(f->dtpRenewalDate->isEnabled());
    QVERIFY(!f->dtpReleaseDate->isEnabled());
    QCOMPARE(f->Grid->Rows(), 12);
    QCOMPARE(f->Grid->CellText(0, 1), QStringLiteral("05-06-2024"));
    // Redraw must be on again after the rows were loaded, or the grid would stay frozen on the
    // screen.
    QVERIFY(f->Grid->Redraw());
    QCOMPARE(f->txtX1->text(), QStringLiteral("1320.00"));
    // Cheques come back in number order as text.
    QCOMPARE(listColumn(f->LV3, 0), (QStringList{"10", "11", "12", "9"}));
    QCOMPARE(listColumn(f->LV2, 0), (QStringList{"Deed", "Insurance"}));
    QCOMPARE(f->LV4->topLevelItem(0)->checkState(0), Qt::Checked); // Affidavit, first by name
    QCOMPARE(f->LV4->topLevelItem(2)->checkState(0), Qt::Unchecked);
    QCOMPARE(f->txtDuePayment->text(), QStringLiteral("300.00"));
    QCOMPARE(f->txtTotal->text(), QStringLiteral("355.00"));
    QCOMPARE(f->imgPhoto1->toolTip(), QStringLiteral("Picture located at : /photos/party.jpg"));
    QCOMPARE(f->imgPhoto3->toolTip(), kNoPhotoToolTip);
    QCOMPARE(f->lblClosed->text(), QString());
    QVERIFY(f->fraFinance->isEnabled());
    QVERIFY(boxes.shown().isEmpty());
    // What the window holds is the stored case, field for field.
    QCOMPARE(casefix::dump(w->readRecord()), casefix::dump(*LoadCase(id)));
}

void TestFrmNewCase::updateClosesTheWindowOpenedOnTheCase()
{
    testing::MessageRecorder boxes;
    const qint64 id = storeFullCase();
    // Both vouchers are stored before the window opens, because the closing date and the locked
    // frames are checked directly after opening.
    casefix::addCaseVoucher(900, QStringLiteral("Installment Receipt"), id);
    casefix::addCaseVoucher(901, QStringLiteral("Close Case"), id);
    QPointer<frmNewCase> w = openStored(id);
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    QCOMPARE(f->lblClosed->text(), QStringLiteral("Closed On : 01-09-2024"));
    // Receipts lock the finance frames; the rest stays open.
    QVERIFY(!f->fraFinance->isEnabled());
    QVERIFY(!f->fraInstallmentDetails->isEnabled());
    QVERIFY(!f->fraInstallmentPlan->isEnabled());
    QVERIFY(f->fraGuarantor1->isEnabled());
    // A second window from the menu keeps its own mode.
    WindowRegistry::open(QStringLiteral("frmNewCase"), OpenRequest{});
    flush();
    QList<frmNewCase*> windows;
    for (ChildWindow* open : WindowRegistry::openWindows())
        if (auto* c = qobject_cast<frmNewCase*>(open))
            windows << c;
    QCOMPARE(windows.size(), 2);
    // The registry's order of windows is not assumed: whichever of the two is not ours is the one
    // from the menu.
    frmNewCase* menu = windows.at(0) == w ? windows.at(1) : windows.at(0);
    QCOMPARE(menu->state(), frmNewCase::State::Idle);
    QCOMPARE(w->state(), frmNewCase::State::StoredCase);
    // Asked again, the menu's window comes forward; no third window.
    WindowRegistry::open(QStringLiteral("frmNewCase"), OpenRequest{});
    flush();
    QCOMPARE(WindowRegistry::openWindows().size(), 2);

    // The menu's window came forward in the step before, so ours has to be made active again.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    f->txtGName1->setText(QStringLiteral("Changed Guarantor"));
    f->cmdNew->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("New Case Transaction Saved"));
    flush();
    // A window opened on a case has done its work after the update and closes, while one opened
    // from the menu stays for the next entry.
    QVERIFY(!w);
    QCOMPARE(LoadCase(id)->gName1, QStringLiteral("Changed Guarantor"));
    // The locked plan must come through the update complete, although the clerk could not touch
    // it.
    QCOMPARE(LoadCase(id)->installments.size(), 12);
}

void TestFrmNewCase::partyChosenAgainAfterTheListIsRefilled()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    f->cmdNew->click();
    enterList(f->cboAccountName);
    choose(f->cboAccountName, casefix::kParty);
    // Shift types nothing and changes no choice, but it marks the party list as the one keyed
    // last, which the check after it confirms.
    press(Qt::Key_Shift);
    QCOMPARE(w->lastKeyedList(), 3);
    // A new party account appears in the master meanwhile.
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, "
                                                 "DC) VALUES (6000, 'Aarti', 16, 0, 'D')"));
    // A second window takes the activation away and gives it back, as happens when the clerk
    // visits the accounts window. Returning is what refills the list.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    flush();
    // The new name sorts to the top and pushes the others down a row. Keeping the row number would
    // therefore pick another party; the choice has to be found again by its account key.
    QCOMPARE(f->cboAccountName->itemText(0), QStringLiteral("Aarti"));
    QCOMPARE(GetComboItemData(f->cboAccountName), casefix::kParty);
}

void TestFrmNewCase::storedDateOutsideTheSessionWidensThePicker()
{
    testing::MessageRecorder boxes;
    const qint64 id = storeFullCase();
    // Dated in the year before, which the company holds.
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate) "
                                                 "VALUES (2, '2023-2024', '2023-04-01', '2024-03-31')"));
    // The date is changed in the database behind the window, because a date before 1 April 2024
    // lies outside the current session. The picker has to widen its range to show it; held to the
    // session it could not display the case's true date.
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET Date = '2023-12-20' WHERE VoucherID = ?"), {id});
    frmNewCase* w = openStored(id);
    QVERIFY(w);
    QCOMPARE(Form(w).dtpDate->date(), QDate(2023, 12, 20));
    QCOMPARE(Form(w).txtCaseNo->text(), QStringLiteral("12A"));
    // Update refuses a date outside the session.
    Form(w).cmdNew->click();
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("The selected Date does not fall within current Financial "
                                                       "Year Limits.")));
    // The refused update leaves the window in modify mode, with the case still open.
    QCOMPARE(Form(w).cmdNew->text(), QStringLiteral("&Update"));
}

void TestFrmNewCase::caseThatCannotBeReadLeavesNothingToUpdate()
{
    testing::MessageRecorder boxes;
    OpenRequest r;
    r.entryMode = 1;
    // A key no stored case has, as when the case was deleted before the window opened. The window
    // must fall back to idle, since an Update button without a case behind it would have nothing
    // to write to.
    r.recordId = 4242;
    auto* w = qobject_cast<frmNewCase*>(WindowRegistry::openNew(QStringLiteral("frmNewCase"), r));
    QVERIFY(w);
    QCOMPARE(w->state(), frmNewCase::State::Idle);
    QCOMPARE(Form(w).cmdNew->text(), QStringLiteral("&New"));
    QVERIFY(!Form(w).cmdDelete->isEnabled());
    QCOMPARE(Form(w).txtVoucherID->text(), QString());
}

void TestFrmNewCase::deleteRefusedWhileVouchersNameTheCase()
{
    testing::MessageRecorder boxes;
    const qint64 id = storeFullCase();
    // One voucher that refers to the case is enough to block the delete, whatever it is for;
    // deleting the case would leave it pointing at nothing.
    casefix::addCaseVoucher(900, QStringLiteral("Expense Voucher"), id);
    frmNewCase* w = openStored(id);
    QVERIFY(w);
    Form(w).cmdDelete->click();
    QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Delete...!"));
    QCOMPARE(boxes.shown().last().icon, msg::Icon::Critical);
    QCOMPARE(Form(w).cmdNew->text(), QStringLiteral("&Update"));
    QVERIFY(LoadCase(id));
}

void TestFrmNewCase::deleteAsksAndEmpties()
{
    testing::MessageRecorder boxes;
    const qint64 id = storeFullCase();
    QPointer<frmNewCase> w = openStored(id);
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    boxes.answer(msg::Answer::No);
    f->cmdDelete->click();
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Date: ")));
    // The case named by its stored number and amount.
    QVERIFY2(boxes.lastText().endsWith(
                 QStringLiteral("\rType: New Case\rCase No: 12A\rAmount: 1,535.00\rAre you sure you want to delete this voucher?")),
        qPrintable(boxes.lastText()));
    QVERIFY(LoadCase(id));
    boxes.answer(msg::Answer::Yes);
    f->cmdDelete->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Voucher Deleted."));
    QCOMPARE(boxes.shown().last().title, QStringLiteral("Deleted"));
    QVERIFY(!LoadCase(id));
    // Unlike an update, a delete keeps the window open and returns it to the idle state.
    QVERIFY(w);
    QCOMPARE(f->cmdNew->text(), QStringLiteral("&New"));
    QCOMPARE(f->cmdClose->text(), QStringLiteral("&Close"));
    QVERIFY(!f->cmdDelete->isEnabled());
    QCOMPARE(f->txtVoucherID->text(), QString());
    QVERIFY(!f->SSTab1->isEnabled());
}

// Clerk A has case 12A open; clerk B, on a connection of his own, makes it
// 12B (its voucher number still 12). A's Update and Delete are refused and
// leave B's case as B left it.
void TestFrmNewCase::caseRenumberedByAnotherClerkIsNotWrittenOver()
{
    testing::MessageRecorder boxes;
    const qint64 id = storeFullCase();
    QPointer<frmNewCase> w = openStored(id);
    QVERIFY(w);
    Form form(w);
    auto* f = &form;
    QCOMPARE(f->txtCaseNo->text(), QStringLiteral("12A"));
    {
        const QString clerkB = QStringLiteral("ClerkB");
        // A second named connection to the same database file, so the change arrives as it would
        // from another computer and not through anything the window holds in memory.
        db::open(clerkB, db::filePath(db::CompanyDatabase));
        db::Transaction t(clerkB);
        // The case number is repeated in each of these tables, so a renumbering has to change them
        // together in one transaction, or the case would be left half renamed.
        for (const char* table : {"Voucher", "Installments", "PDC", "PaperHirer", "PaperG1", "PaperG2", "Attachments"})
            db::exec(clerkB, QStringLiteral("UPDATE %1 SET CaseNo = '12B' WHERE VoucherID = ?").arg(QLatin1String(table)),
                {id});
        t.commit();
        db::close(clerkB);
    }
    const QString refused = QStringLiteral("This case has been changed or deleted by another user");
    f->txtGName1->setText(QStringLiteral("Changed Guarantor"));
    QTest::mouseClick(f->cmdNew, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), refused);
    QVERIFY(w);
    QCOMPARE(w->state(), frmNewCase::State::StoredCase);
    // The clerk says Yes to the delete, so the refusal comes from comparing the case with the one
    // that was opened and not from the answer.
    boxes.answer(msg::Answer::Yes);
    QTest::mouseClick(f->cmdDelete, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), refused);
    const std::optional<CaseRecord> stored = LoadCase(id);
    QVERIFY(stored);
    QCOMPARE(stored->caseNo, QStringLiteral("12B"));
    // The guarantor typed in the window must not have reached the database, either at the refused
    // update or at the refused delete.
    QCOMPARE(stored->gName1, casefix::fullCase().gName1);
    QCOMPARE(stored->installments.size(), 12);
}

// The class is fully declared at this point, so the main function can stand before the remaining
// test bodies. The moc file is included after it because a Q_OBJECT class declared in a source
// file needs its generated code in the same unit.
QTEST_MAIN(TestFrmNewCase)
#include "tst_frmnewcase.moc"

// ---------------------------------------------------------------------------
// Installment plan
// ---------------------------------------------------------------------------

namespace {

// Joins columns 0 to 6 with blanks, so that one text describes a whole row of the plan. The hidden
// column 7 is left out and checked on its own.
QString gridRow(RudoDura* g, int row)
{
    QStringList cells;
    for (int col = 0; col <= 6; ++col)
        cells << g->CellText(row, col);
    return cells.join(QLatin1Char(' '));
}

// For the controls Form does not list. It gives null when the name or the type does not match, and
// callers use the result unchecked.
template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

QString box(QWidget* w, const char* name)
{
    return child<QLineEdit>(w, name)->text();
}

} // namespace

void TestFrmNewCase::typePlan(frmNewCase* w, const QString& method, const QString& loan, const QString& count,
    const QString& rate, const QString& first)
{
    // Fills the boxes directly without pressing any key, so the plan is not worked out until the
    // caller asks for it.
    Form f(w);
    f.cboCalculationMethod->setCurrentText(method);
    f.txtDisbursment->setText(loan);
    f.txtNoOfInstallments->setText(count);
    child<QLineEdit>(w, "txtInterestRate")->setText(rate);
    f.txtInstallmentFirst->setText(first);
    // The range is widened first, because a QDateEdit holds its date within its range and 15 April
    // 2025 may lie past the end of the session. The date itself is set last, since entering the
    // count also moves the first installment date.
    f.dtpDueDate->setDateRange(QDate(2000, 1, 1), QDate(2100, 12, 31));
    f.dtpDueDate->setDate(QDate(2025, 4, 15));
}

void TestFrmNewCase::calculateFillsTheGridAndTheSavePasses_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("hireTotal");
    // Flat at 12 percent on 100000 for a year is 12000, and 112000 over 12 gives 9333.33. Eleven
    // of those make 102666.63, so the last installment is 9333.37. Each row carries 1000 of
    // charges.
    QTest::newRow("flat") << "Flat" << "1 15-04-2025 9333.33 1000 0 8333.33 91666.67"
                          << "12 15-03-2026 9333.37 1000 0 8333.37 0" << "12000.00";
    // Here the charges fall on the open balance. In the first month 1788.1 on 100000 is 1.7881
    // percent, about 21.46 a year, the figure in txtIRR. The last row needs only 163.96. The
    // installments and the total of 12000.00 are the same as with the flat method.
    QTest::newRow("effective rate") << "IRR" << "1 15-04-2025 9333.33 1788.1 0 7545.23 92454.77"
                                    << "12 15-03-2026 9333.37 163.96 0 9169.41 0" << "12000.00";
}

void TestFrmNewCase::calculateFillsTheGridAndTheSavePasses()
{
    QFETCH(QString, method);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, hireTotal);
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    choose(f.cboAccountName, casefix::kParty);
    choose(f.cboAccountName1, casefix::kBank);
    typePlan(w, method, QStringLiteral("100000"), QStringLiteral("12"), QStringLiteral("12"));
    child<QPushButton>(w, "cmdCalculate")->click();
    // A plan without problems is calculated without a message, so any box here means a refusal.
    QVERIFY(boxes.shown().isEmpty());

    QCOMPARE(box(w, "txtHireCharges"), QStringLiteral("12000.00"));
    QCOMPARE(box(w, "txtInterestRate"), QStringLiteral("12"));
    QCOMPARE(box(w, "txtContingencyRate"), QStringLiteral("0.000"));
    // Agreed value is loan plus hire charges, 100000 plus 12000. A deposit would be added on top,
    // but this plan has none.
    QCOMPARE(box(w, "txtAgreedValue"), QStringLiteral("112000"));
    QCOMPARE(box(w, "txtIRR"), QStringLiteral("21.46"));
    QCOMPARE(box(w, "txtInstallmentFirst"), QStringLiteral("9333.33"));
    QCOMPARE(box(w, "txtInstallmentRest"), QStringLiteral("9333.33"));
    QCOMPARE(box(w, "txtHireChargesFirst"), QStringLiteral("1000"));
    QCOMPARE(box(w, "txtHireChargesRest"), QStringLiteral("1000"));
    QCOMPARE(box(w, "txtLoanAmount"), QStringLiteral("100000"));
    // Twelve installments starting on 15 April 2025 end 11 months later.
    QCOMPARE(f.dtpExpiryDate->date(), QDate(2026, 3, 15));
    QCOMPARE(f.Grid->Rows(), 12);
    QCOMPARE(gridRow(f.Grid, 0), first);
    QCOMPARE(gridRow(f.Grid, 11), last);
    QCOMPARE(f.Grid->CellText(0, 7), QString());
    QCOMPARE(box(w, "txtX1"), QStringLiteral("112000.00"));
    QCOMPARE(box(w, "txtX2"), hireTotal);
    QCOMPARE(box(w, "txtX4"), QStringLiteral("100000.00"));

    // The computed plan passes the save's plan check (its installments add up
    // to 112000.00) and is stored row by row.
    f.cmdNew->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("New Case Transaction Saved"));
    const qint64 id = casefix::value(QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'New Case'"))
                          .toLongLong();
    const std::optional<CaseRecord> stored = LoadCase(id);
    QVERIFY(stored);
    QCOMPARE(stored->installments.size(), 12);
    QCOMPARE(stored->installments.last().dueDate, QStringLiteral("15-03-2026"));

    // A plan edited away from the boxes by a whole unit is still refused.
    f.cmdNew->click();
    choose(f.cboAccountName, casefix::kParty);
    choose(f.cboAccountName1, casefix::kBank);
    typePlan(w, method, QStringLiteral("100000"), QStringLiteral("12"), QStringLiteral("12"));
    child<QPushButton>(w, "cmdCalculate")->click();
    // Raises the fourth installment from 9333.33 to 9334.33, so the plan adds up to 112001.00
    // against 112000 owed. The paise carried by the last row pass, a whole unit does not.
    f.Grid->setCellText(3, 2, QStringLiteral("9334.33"));
    f.cmdNew->click();
    QCOMPARE(boxes.lastText(),
        QStringLiteral("Installment Plan Amount does not match with total loan amount + hire charges"));
    QCOMPARE(f.cmdNew->text(), QStringLiteral("&Save"));
}

// Loan 25,000 over 5 at 10 % flat with a deposit of 2,000, typed as a clerk
// types it: each row's parts add up to its installment but the last (which
// carries the deposit's rows' share as principal), the last installment takes
// up the paise the rounding left, the totals are the exact sums, and the
// saved installments add up to what the hirer is debited with for the loan
// and the hire charges.
void TestFrmNewCase::typedPlanAddsUpToWhatTheHirerOwes()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->setFocus();
    press(Qt::Key_F2);
    QCOMPARE(f.cmdNew->text(), QStringLiteral("&Save"));
    choose(f.cboAccountName, casefix::kParty);
    choose(f.cboAccountName1, casefix::kBank);
    f.cboCalculationMethod->setCurrentText(QStringLiteral("Flat"));
    // Replaces the content of a box by typing, with the focus in it, so the window sees the same
    // focus changes and keys as from a clerk.
    const auto typeInto = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    typeInto(f.txtDisbursment, QStringLiteral("25000"));
    typeInto(f.txtNoOfInstallments, QStringLiteral("5"));
    press(Qt::Key_Return); // the first installment a month after the commence date
    typeInto(child<QLineEdit>(w, "txtInterestRate"), QStringLiteral("10"));
    typeInto(child<QLineEdit>(w, "txtContingencyDeposit"), QStringLiteral("2000"));
    f.dtpDueDate->setFocus();
    press(Qt::Key_Return); // calculates
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));

    // 25000 at 10 percent for 5 of 12 months is 1041.666, rounded to 1041.67. With the loan that
    // makes 26041.67, and a fifth of it is 5208.33.
    QCOMPARE(box(w, "txtHireCharges"), QStringLiteral("1041.67"));
    QCOMPARE(box(w, "txtInstallmentRest"), QStringLiteral("5208.33"));
    QCOMPARE(f.Grid->Rows(), 5);
    // Row 1: 5208.33 less charges 208.33 and deposit share 400 leaves 4600 of principal and a
    // balance of 20400. The charges alternate between 208.33 and 208.34 so that they add up to
    // 1041.67. The last installment is 5208.35, since four of 5208.33 make 20833.32, and its
    // principal is the whole balance of 6600.02.
    const QStringList parts[] = {{"5208.33", "208.33", "400", "4600", "20400"},
        {"5208.33", "208.34", "400", "4599.99", "15800.01"}, {"5208.33", "208.33", "400", "4600", "11200.01"},
        {"5208.33", "208.34", "400", "4599.99", "6600.02"}, {"5208.35", "208.33", "400", "6600.02", "0"}};
    // The loop starts at column 2, the installment, and the lists at 0, hence the offset of 2.
    for (int row = 0; row < 5; ++row)
        for (int col = 2; col <= 6; ++col)
            QCOMPARE(f.Grid->CellText(row, col), parts[row].at(col - 2));
    QCOMPARE(box(w, "txtX1"), QStringLiteral("26041.67"));
    QCOMPARE(box(w, "txtX2"), QStringLiteral("1041.67"));
    QCOMPARE(box(w, "txtX3"), QStringLiteral("2000.00"));
    QCOMPARE(box(w, "txtX4"), QStringLiteral("25000.00"));

    f.cmdNew->setFocus();
    press(Qt::Key_F2);
    QCOMPARE(boxes.lastText(), QStringLiteral("New Case Transaction Saved"));
    const qint64 id = casefix::value(QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'New Case'"))
                          .toLongLong();
    // The sum is rounded to two decimals in the query, since adding binary fractions could miss
    // 26041.67 by a tiny amount and fail the comparison.
    QCOMPARE(casefix::value(QStringLiteral("SELECT ROUND(TOTAL(InstallmentAmt), 2) FROM Installments "
                                           "WHERE VoucherID = ?"), {id}).toDouble(), 26041.67);
    // The hirer is debited with the agreed value: the loan and the hire
    // charges the installments repay, and the deposit.
    QCOMPARE(casefix::value(QStringLiteral("SELECT Amount FROM Tran WHERE VoucherID = ? AND AccountID = ? AND DC = 'D'"),
                 {id, casefix::kParty}).toDouble(), 28041.67);
}

void TestFrmNewCase::refusedPlanLeavesTheBoxes_data()
{
    QTest::addColumn<QString>("loan");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("hire"); // typed into the hire charges box
    QTest::newRow("no installments") << "100000" << "0" << "12" << "" << "Please enter a valid no. of installments"
                                     << "txtNoOfInstallments" << "";
    // A count with a fraction is refused and not cut down to 1.
    QTest::newRow("part installments") << "100000" << "1.5" << "12" << "" << "Please enter a valid no. of installments"
                                       << "txtNoOfInstallments" << "";
    // Either a rate or an amount of hire charges is enough, so the refusal needs both boxes empty.
    QTest::newRow("no rate nor hire") << "100000" << "12" << "" << "" << "Please enter Hire charges Amt or Percentage (%)"
                                      << "txtInterestRate" << "";
    QTest::newRow("no loan") << "" << "12" << "12" << "" << "Please enter a valid loan amount" << "txtDisbursment" << "";
    QTest::newRow("first with one installment")
        << "100000" << "1" << "12" << "5000"
        << "A plan of one installment has no further installments: leave the first installment empty"
        << "txtInstallmentFirst" << "";
    // An amount at the limit is refused for its size, not taken as missing
    // (a loan) or as not typed (hire charges, a first installment).
    const QString tooLarge = QStringLiteral("The amount is too large: an amount must be below 10,000,000,000,000");
    QTest::newRow("loan at the limit") << "10000000000000" << "12" << "12" << "" << tooLarge << "txtDisbursment" << "";
    QTest::newRow("hire charges at the limit")
        << "100000" << "12" << "" << "" << tooLarge << "txtHireCharges" << "10000000000000";
    QTest::newRow("first installment at the limit")
        << "100000" << "12" << "12" << "10000000000000" << tooLarge << "txtInstallmentFirst" << "";
}

void TestFrmNewCase::refusedPlanLeavesTheBoxes()
{
    QFETCH(QString, loan);
    QFETCH(QString, count);
    QFETCH(QString, rate);
    QFETCH(QString, first);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, hire);
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    // A good plan is calculated first, so there is something in the boxes and the grid that a
    // refused calculation could damage.
    typePlan(w, QStringLiteral("Flat"), QStringLiteral("100000"), QStringLiteral("12"), QStringLiteral("12"));
    child<QPushButton>(w, "cmdCalculate")->click();
    QCOMPARE(f.Grid->Rows(), 12);

    // New figures that the calculation refuses: the message, the focus, and
    // every box and the grid as the last calculation left them.
    child<QLineEdit>(w, "txtHireCharges")->setText(QString());
    f.txtProductValue->setText(QStringLiteral("7"));
    // A mark. A calculation writes the loan into this box, so a 7 still there afterwards shows
    // that the refused one stopped before filling anything.
    f.txtLoanAmount->setText(QStringLiteral("7"));
    typePlan(w, QStringLiteral("Flat"), loan, count, rate, first);
    child<QLineEdit>(w, "txtHireCharges")->setText(hire);
    const QStringList names{QStringLiteral("txtContingencyRate"), QStringLiteral("txtAgreedValue"),
        QStringLiteral("txtIRR"), QStringLiteral("txtInstallmentRest"), QStringLiteral("txtHireChargesFirst"),
        QStringLiteral("txtProductValue"), QStringLiteral("txtLoanAmount"), QStringLiteral("txtX1")};
    // Taken after the new figures are in and just before the button, so only the refused
    // calculation can make a difference.
    QStringList before;
    for (const QString& n : names)
        before << w->findChild<QLineEdit*>(n)->text();
    const QDate expiry = f.dtpExpiryDate->date();
    boxes.clear();
    child<QPushButton>(w, "cmdCalculate")->click();
    QCOMPARE(boxes.lastText(), message);
    QCOMPARE(focusName(), focus);
    QStringList after;
    for (const QString& n : names)
        after << w->findChild<QLineEdit*>(n)->text();
    QCOMPARE(after, before);
    QCOMPARE(f.dtpExpiryDate->date(), expiry);
    QCOMPARE(f.Grid->Rows(), 12);
    // The first row of the earlier plan, not one made from the refused figures.
    QCOMPARE(gridRow(f.Grid, 0), QStringLiteral("1 15-04-2025 9333.33 1000 0 8333.33 91666.67"));
}

void TestFrmNewCase::firstInstallmentFollowsKeyByKey()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    typePlan(w, QStringLiteral("Flat"), QStringLiteral("100000"), QStringLiteral("12"), QStringLiteral("12"));
    child<QPushButton>(w, "cmdCalculate")->click();

    f.txtInstallmentFirst->clear();
    f.txtInstallmentFirst->setFocus();
    QTest::keyClicks(f.txtInstallmentFirst, QStringLiteral("100"));
    // The grid follows while the amount is still being typed: after three keys the first
    // installment is 100.
    QCOMPARE(f.Grid->CellText(0, 2), QStringLiteral("100"));
    QTest::keyClicks(f.txtInstallmentFirst, QStringLiteral("00"));
    // The text is now 10000, and the remaining 102000 over 11 installments gives 9272.73.
    QCOMPARE(box(w, "txtInstallmentRest"), QStringLiteral("9272.73"));
    QCOMPARE(box(w, "txtHireChargesFirst"), QStringLiteral("1000"));
    QCOMPARE(f.Grid->Rows(), 12);
    QCOMPARE(f.Grid->CellText(0, 2), QStringLiteral("10000"));
    QCOMPARE(f.Grid->CellText(1, 2), QStringLiteral("9272.73"));

    // The agreed value as the box holds it, the contingency included.
    f.txtAgreedValue->setText(QStringLiteral("118000"));
    f.txtInstallmentFirst->setFocus();
    // End changes no text, yet the key alone makes the plan follow. The rest now starts from the
    // 118000 in the agreed value box: 108000 over 11 is 9818.18.
    QTest::keyClick(f.txtInstallmentFirst, Qt::Key_End);
    QCOMPARE(box(w, "txtInstallmentRest"), QStringLiteral("9818.18"));

    // With the rate box empty nothing follows.
    child<QLineEdit>(w, "txtInterestRate")->clear();
    // The box now reads 100001, but without a rate neither the rest nor the grid moves from the
    // figures of the last step.
    QTest::keyClick(f.txtInstallmentFirst, Qt::Key_1);
    QCOMPARE(box(w, "txtInstallmentRest"), QStringLiteral("9818.18"));
    QCOMPARE(f.Grid->CellText(0, 2), QStringLiteral("10000"));
    QVERIFY(boxes.shown().isEmpty());
}

// The first installment cannot fall before the commence date: Enter in its
// date box and the save both refuse it, and nothing is stored.
void TestFrmNewCase::firstInstallmentBeforeTheCommenceDateIsRefused()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    choose(f.cboAccountName, casefix::kParty);
    choose(f.cboAccountName1, casefix::kBank);
    typePlan(w, QStringLiteral("Flat"), QStringLiteral("100000"), QStringLiteral("12"), QStringLiteral("12"));
    child<QPushButton>(w, "cmdCalculate")->click();
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    f.dtpDate->setDate(QDate(2025, 3, 20));
    // Set after the commence date, because a change of that date moves the first installment with
    // it. It lies five days too early.
    f.dtpDueDate->setDate(QDate(2025, 3, 15));
    const QDate expiry = f.dtpExpiryDate->date();
    f.dtpDueDate->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(boxes.lastText(), kDueDateBeforeCommenceText);
    QVERIFY(f.dtpDueDate->hasFocus() || f.dtpDueDate->isAncestorOf(QApplication::focusWidget()));
    // The refused date must not have moved the expiry.
    QCOMPARE(f.dtpExpiryDate->date(), expiry);

    const int shown = boxes.shown().size();
    f.cmdNew->click();
    // Exactly one more box: the save reports the date once and stops there, without a success
    // message after it.
    QCOMPARE(boxes.shown().size(), shown + 1);
    QCOMPARE(boxes.lastText(), kDueDateBeforeCommenceText);
    QCOMPARE(f.cmdNew->text(), QStringLiteral("&Save"));
    QVERIFY(!casefix::value(QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType = 'New Case'")).isValid());

    // On the commence date itself it is taken.
    f.dtpDueDate->setDate(QDate(2025, 3, 20));
    f.dtpDueDate->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(boxes.shown().size(), shown + 1);
}

void TestFrmNewCase::gridEnterUpdatesTotalsAndKeepsDueDates()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    typePlan(w, QStringLiteral("Flat"), QStringLiteral("100000"), QStringLiteral("12"), QStringLiteral("12"));
    child<QPushButton>(w, "cmdCalculate")->click();
    f.SSTab1->setCurrentIndex(3);
    f.Grid->setFocus();
    flush();

    // Types a text into a cell's edit box and presses Enter there.
    RudoDura* g = f.Grid;
    // Puts the cursor on the cell, opens its edit box with F2 if it is not open yet, and sends
    // Enter to that box. It returns false for a cell that cannot be edited, so the QVERIFY at the
    // call reports it.
    const auto typeInto = [g](int row, int col, const QString& text) {
        g->setRow(row);
        g->setCol(col);
        if (!g->EditPending())
            QTest::keyClick(g, Qt::Key_F2);
        if (!g->EditPending())
            return false;
        g->editBox()->setText(text);
        QTest::keyClick(g->editBox(), Qt::Key_Return);
        return true;
    };

    // A hire-charge cell changed: Enter updates its total at once.
    QVERIFY(typeInto(2, 3, QStringLiteral("1500")));
    QCOMPARE(g->CellText(2, 3), QStringLiteral("1500"));
    // The third row's charges went from 1000 to 1500, so the total of 12000 becomes 12500.00.
    // Enter in the cell keeps the focus in the grid.
    QCOMPARE(box(w, "txtX2"), QStringLiteral("12500.00"));
    QVERIFY(f.Grid->hasFocus() || f.Grid->isAncestorOf(focused()));

    // An emptied due-date cell keeps its date; a date typed is written back
    // as dd-MM-yyyy, day first; a text that makes no date keeps the old one.
    const struct {
        const char* typed;
        const char* shown;
    } dates[] = {{"", "15-06-2025"}, {"12:00:00 AM", "15-06-2025"}, {"05-03-2025", "05-03-2025"},
        {"5/3/2025", "05-03-2025"}, {"xx-yy", "05-03-2025"}, {"31-02-2025", "05-03-2025"}};
    for (const auto& d : dates) {
        QVERIFY(typeInto(2, 1, QString::fromLatin1(d.typed)));
        QCOMPARE(f.Grid->CellText(2, 1), QString::fromLatin1(d.shown));
    }

    // Enter on the balance moves to the next row's due date; on the last row
    // it stays, and the next Enter leaves the grid.
    f.Grid->setRow(4);
    f.Grid->setCol(6);
    QTest::keyClick(f.Grid, Qt::Key_Return);
    QCOMPARE(f.Grid->Row(), 5);
    QCOMPARE(f.Grid->Col(), 1);
    // Row 11 is the last of the 12 rows, so there is no next due date to go to. The first Enter
    // leaves the cursor where it is, and only the second moves the focus out of the grid.
    f.Grid->setRow(11);
    f.Grid->setCol(6);
    QTest::keyClick(f.Grid, Qt::Key_Return);
    QCOMPARE(f.Grid->Row(), 11);
    QTest::keyClick(focused(), Qt::Key_Return);
    QVERIFY(!(f.Grid->hasFocus() || f.Grid->isAncestorOf(focused())));
    QVERIFY(boxes.shown().isEmpty());
}

// The plan grid sits on a tab that is hidden when the window opens: its
// columns share the grid's width once the tab shows, and again when the
// window is made wider.
void TestFrmNewCase::planColumnsFitTheGridWhenShownAndResized()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form form(w);
    RudoDura* grid = form.Grid;
    // Adds up only the columns that show; the hidden one may have a width of its own that takes no
    // space.
    const auto columnsWidth = [grid] {
        double sum = 0;
        for (int c = 0; c < grid->Cols(); ++c)
            if (grid->ColVisible(c))
                sum += grid->ColWidth(c);
        return sum;
    };
    form.SSTab1->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("tabInstallmentPlan")));
    flush();
    QVERIFY(grid->isVisible());
    // Widths in twips; a fit is good to the pixel for each column.
    const auto fitted = [&] { return qAbs(columnsWidth() - grid->VisibleWidth()) <= 15 * grid->Cols(); };
    // Guards the next check: in a grid that had not been laid out yet, a tiny width could pass for
    // a good fit.
    QVERIFY2(grid->VisibleWidth() > 9000, qPrintable(QString::number(grid->VisibleWidth())));
    QVERIFY2(fitted(),
        qPrintable(QStringLiteral("%1 of %2").arg(columnsWidth()).arg(grid->VisibleWidth())));
    const int before = grid->VisibleWidth();
    w->resize(w->width() + 200, w->height());
    flush();
    // Makes sure the grid did grow with the window, as otherwise the second fit check would only
    // repeat the first.
    QVERIFY(grid->VisibleWidth() > before);
    QVERIFY2(fitted(),
        qPrintable(QStringLiteral("%1 of %2").arg(columnsWidth()).arg(grid->VisibleWidth())));
}

void TestFrmNewCase::nextButtonsLeadFromTabToTab()
{
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    const struct {
        const char* button;
        int tab;
        const char* focus;
    } steps[] = {{"cmdNext1", 1, "cboArticleName"}, {"cmdNext2", 2, "txtGName1"}, {"cmdNext3", 3, "cmdNext4"},
        {"cmdNext4", 4, "txtProductValue"}, {"cmdNext5", 5, "txtDocumentName"}};
    // The steps follow one another, each button leading on from the tab the one before has opened.
    // Without a schedule the plan tab has nothing to edit, so its focus goes to its own Next
    // button.
    for (const auto& s : steps) {
        child<QPushButton>(w, s.button)->click();
        flush();
        // The article list is closed at each step in case the focus has opened it; an open list
        // would hold on to the keyboard.
        child<QComboBox>(w, "cboArticleName")->hidePopup();
        QCOMPARE(f.SSTab1->currentIndex(), s.tab);
        QCOMPARE(focusName(), QString::fromLatin1(s.focus));
    }
    // With a schedule the grid takes the focus at its first due date.
    f.SSTab1->setCurrentIndex(0);
    typePlan(w, QStringLiteral("Flat"), QStringLiteral("100000"), QStringLiteral("12"), QStringLiteral("12"));
    child<QPushButton>(w, "cmdCalculate")->click();
    // The click works although the button's tab is not the one showing, because click needs only
    // an enabled button.
    child<QPushButton>(w, "cmdNext3")->click();
    QCOMPARE(f.SSTab1->currentIndex(), 3);
    QVERIFY(f.Grid->hasFocus() || f.Grid->isAncestorOf(focused()));
    QCOMPARE(f.Grid->Row(), 0);
    QCOMPARE(f.Grid->Col(), 1);
}

void TestFrmNewCase::clickOnATabFocusesItsFirstBox_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("usedBefore"); // the box of the tab used last
    QTest::addColumn<QString>("focus");
    // Each row names a box other than the first one of its tab, so returning to the box used last
    // would be told apart from going to the first.
    QTest::newRow("article details") << 1 << "txtKeyNo" << "cboArticleName";
    QTest::newRow("guarantors") << 2 << "txtGPhone1" << "txtGName1";
    QTest::newRow("case details again") << 0 << "txtChequeNo" << "txtCaseNo";
}

// A click on a tab (not its "Next>>") leads to the tab's first box, not back
// to the box of the tab used last (where the next case's article would be
// typed unseen).
void TestFrmNewCase::clickOnATabFocusesItsFirstBox()
{
    QFETCH(int, tab);
    QFETCH(QString, usedBefore);
    QFETCH(QString, focus);
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    w->activateWindow();
    // A window that is not active has no focus widget, so the checks on the focus would fail
    // without this wait.
    QVERIFY(QTest::qWaitForWindowActive(w));
    f.SSTab1->setCurrentIndex(tab);
    QWidget* last = w->findChild<QWidget*>(usedBefore);
    QVERIFY(last);
    // Makes this the box the tab would remember. The test then leaves for another tab and puts the
    // focus there, so the click has to bring it back.
    last->setFocus();
    QCOMPARE(focused(), last);
    const int other = tab == 0 ? 1 : 0;
    f.SSTab1->setCurrentIndex(other);
    child<QLineEdit>(w, other == 0 ? "txtChequeNo" : "txtEngineNo")->setFocus();
    QTabBar* bar = f.SSTab1->tabBar();
    // A real click on the middle of the tab, as the rule is about clicking; setCurrentIndex alone
    // would not go through the mouse.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    flush();
    child<QComboBox>(w, "cboArticleName")->hidePopup();
    QCOMPARE(f.SSTab1->currentIndex(), tab);
    QCOMPARE(focusName(), focus);
}

// ---------------------------------------------------------------------------
// Printing
// ---------------------------------------------------------------------------

void TestFrmNewCase::loanCardWithoutPartyOpensNothing()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    typePlan(w, QStringLiteral("Flat"), QStringLiteral("100000"), QStringLiteral("12"), QStringLiteral("12"));
    child<QPushButton>(w, "cmdCalculate")->click();
    db::exec(db::CompaniesDatabase, QStringLiteral("DELETE FROM Printing"));
    // A row from an earlier print. It must still be there after the refusal, which shows that the
    // party is checked before the table is emptied.
    db::exec(db::CompaniesDatabase, QStringLiteral("INSERT INTO Printing (T1) VALUES ('earlier')"));
    child<QPushButton>(w, "cmdLoanCard")->click();
    QCOMPARE(boxes.lastText(), QStringLiteral("Account Name is not Valid"));
    QCOMPARE(focusName(), QStringLiteral("cboAccountName"));
    QVERIFY(!w->timer2()->isActive());
    QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Printing")).toInt(), 1);
    // Fires the timer's signal by hand. The signal is private to QTimer, so it goes through the
    // meta-object. Even a stray tick must not open a report after a refused print.
    QMetaObject::invokeMethod(w->timer2(), "timeout");
    flush();
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmReport1")));
}

void TestFrmNewCase::loanCardFillsPrintingAndOpensOnTheTimer()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    choose(f.cboAccountName, casefix::kParty);
    typePlan(w, QStringLiteral("Flat"), QStringLiteral("100000"), QStringLiteral("12"), QStringLiteral("12"));
    child<QPushButton>(w, "cmdCalculate")->click();
    f.txtPhoto1->setText(QStringLiteral("party.jpg"));
    child<QPushButton>(w, "cmdLoanCard")->click();
    QVERIFY(boxes.shown().isEmpty());
    // One row for each installment, with the earlier content gone. Row 12 carries the due date of
    // the last installment.
    QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Printing")).toInt(), 12);
    QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT T21 FROM Printing WHERE N2 = 12")).toString(),
        QStringLiteral("15-03-2026"));
    QCOMPARE(w->casePhotoPath(), QStringLiteral("party.jpg"));
    QVERIFY(w->timer2()->isActive());
    QCOMPARE(w->timer2()->interval(), 2000);

    // The tick opens the loan-card window once and stops the timer.
    QMetaObject::invokeMethod(w->timer2(), "timeout");
    flush();
    QVERIFY(!w->timer2()->isActive());
    QVERIFY2(WindowRegistry::find(QStringLiteral("frmReport1")), qPrintable(boxes.lastText()));
    QVERIFY(boxes.shown().isEmpty());
    const int windows = WindowRegistry::openWindows().size();
    // A second tick must find nothing to do, so the number of windows stays the same.
    QMetaObject::invokeMethod(w->timer2(), "timeout");
    flush();
    QCOMPARE(WindowRegistry::openWindows().size(), windows);

    // A failure shows the standard error box and opens nothing.
    boxes.clear();
    // With the table gone the filling fails inside the database. The error must be shown, and the
    // timer must not be started for a report without data.
    db::exec(db::CompaniesDatabase, QStringLiteral("DROP TABLE Printing"));
    child<QPushButton>(w, "cmdLoanCard")->click();
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
    QVERIFY(!w->timer2()->isActive());
}

void TestFrmNewCase::caseDocumentsFillTheCompaniesCopy()
{
    testing::MessageRecorder boxes;
    // Gives the Voucher table of the companies database the person columns before the case is
    // copied into it.
    schemaupgrade::AddVoucherPersonColumns(db::CompaniesDatabase);
    const qint64 id = storeFullCase();
    frmNewCase* w = openStored(id);
    QVERIFY(w);
    auto* details = child<QRadioButton>(w, "optCaseDetails");
    auto* blank = child<QRadioButton>(w, "optBlank");
    QVERIFY(details->isChecked());
    const auto copies = [] {
        return db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT count(*) FROM Voucher")).toInt();
    };

    // With details the stored case is copied; a blank form empties the copy.
    child<QPushButton>(w, "cmdPrint_16")->click();
    QCOMPARE(copies(), 1);
    QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT CaseNo FROM Voucher")).toString(),
        casefix::fullCase().caseNo);
    QVERIFY(!boxes.any(QStringLiteral("Account Name is not Valid")));
    blank->setChecked(true);
    // The copy made a moment ago must disappear, or a form meant to be blank would print the last
    // customer's details.
    child<QPushButton>(w, "cmdPrint_16")->click();
    QCOMPARE(copies(), 0);

    // The customer profile with details: the copy, the scratch row with the
    // photo on the screen, and the catalogue on Timer1's tick.
    details->setChecked(true);
    // The path is typed over the stored one without an update, so the check below shows that the
    // photo comes from the screen and not from the database.
    child<QLineEdit>(w, "txtPhoto1")->setText(QStringLiteral("shown.jpg"));
    child<QPushButton>(w, "cmdPrint_20")->click();
    QCOMPARE(copies(), 1);
    QCOMPARE(w->casePhotoPath(), QStringLiteral("shown.jpg"));
    QVERIFY(w->timer1()->isActive());
    QMetaObject::invokeMethod(w->timer1(), "timeout");
    flush();
    QVERIFY(!w->timer1()->isActive());
}

namespace {

// The dates of every picker of the window, by name.
QMap<QString, QDate> pickerDates(QWidget* w)
{
    QMap<QString, QDate> out;
    for (QDateEdit* p : w->findChildren<QDateEdit*>())
        out.insert(p->objectName(), p->date());
    return out;
}

// The control Tab leaves to reach the target.
QWidget* before(QWidget* window, QWidget* target)
{
    // Goes backwards through the focus chain, which is a ring: reaching the target again means
    // there is none, and the result is null. Controls that Tab would skip are passed over, as are
    // the target's own children, since an editable list has a text box inside it.
    for (QWidget* w = target->previousInFocusChain(); w && w != target; w = w->previousInFocusChain())
        if (window->isAncestorOf(w) && !target->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)
            && w->isEnabled() && w->isVisible() && !w->focusProxy())
            return w;
    return nullptr;
}

// Looks at the list view itself, which is visible only while the popup is open.
bool popupShown(QComboBox* combo)
{
    return combo->view() && combo->view()->isVisible();
}

} // namespace

void TestFrmNewCase::nothingCarriedIntoTheNextCase_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

void TestFrmNewCase::nothingCarriedIntoTheNextCase()
{
    QFETCH(bool, saved);
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();

    // A case with something in every list, tick and date.
    choose(f.cboAccountName, casefix::kParty);
    choose(f.cboAccountName1, casefix::kBank);
    f.cboSalesmanName->setCurrentIndex(0);
    const char* const typed[] = {"cboArticleName", "cboMake", "cboModel", "cboDealerName", "cboDealerAddress",
        "cboInsuranceCompany", "cboAgentName", "cboGCity1", "cboGCity2", "txtMaritalStatus"};
    // The article typed below is put into the master first, so that it is a known one when the
    // case is saved.
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Article (ArticleName) VALUES ('Last cboArticleName')")); // an article of the master
    for (const char* name : typed)
        child<QComboBox>(w, name)->setEditText(QStringLiteral("Last ") + QLatin1String(name));
    // Ticks each check box in the window, whether or not it is named here, so a box added later
    // and not cleared between cases is caught by the loop that checks them.
    for (QCheckBox* tick : w->findChildren<QCheckBox*>())
        tick->setChecked(true);
    f.dtpDate->setDate(f.dtpDate->date().addDays(-3));
    f.txtNoOfInstallments->setText(QStringLiteral("12"));
    // A first installment after the commence date (one before it is refused).
    f.dtpDueDate->setDate(f.dtpDate->date().addDays(40));
    f.dtpRenewalDate->setDate(f.dtpRenewalDate->date().addDays(-9));
    f.LV4->topLevelItem(0)->setCheckState(0, Qt::Checked);

    if (saved) {
        f.cmdNew->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("New Case Transaction Saved"));
    } else {
        boxes.answer(msg::Answer::Yes);
        f.cmdClose->click();
    }
    // The dates a window opened now would show; the reminder dates at the
    // new case's date, not at the last case's.
    const QStringList reminders{"dtpClearanceDate", "dtpEndorsedDate", "dtpRepossessionDate", "dtpReleaseDate",
        "dtpRenewalDate", "dtpValidUpto", "dtpFitnessPassedUpto", "dtpRoadTaxPaidUpto"};
    // Taken after the save or the cancel, because a saved case changes which voucher is the last
    // one and with it the dates a new window would propose.
    QMap<QString, QDate> defaults = pickerDates(w);
    QDateEdit caseFresh;
    // The date a new case starts with, taken from a picker that has never been used, so nothing
    // from the window can slip into the expected value.
    const QDate caseDate = SetPickerToLastVoucherDate(&caseFresh);
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        QDateEdit fresh;
        // Replaces what the window shows now by what it ought to show after New: the case date for
        // the commence and reminder dates, the last transaction date for the others. Only
        // dtpInstallmentDate and dtpPDCDate are expected to keep their present value.
        if (it.key() == QLatin1String("dtpDate") || reminders.contains(it.key()))
            it.value() = caseDate;
        else if (it.key() != QLatin1String("dtpInstallmentDate") && it.key() != QLatin1String("dtpPDCDate"))
            it.value() = SetPickerToLastTranDate(&fresh);
    }
    f.cmdNew->click();
    QCOMPARE(f.cmdNew->text(), QStringLiteral("&Save"));

    for (QComboBox* combo : w->findChildren<QComboBox*>()) {
        // The grid's own list is part of its editing, and the calculation method starts at Flat
        // and not empty, so neither is expected to be blank.
        if (f.Grid->isAncestorOf(combo) || combo == f.cboCalculationMethod)
            continue;
        QVERIFY2(combo->currentText().isEmpty(), qPrintable(combo->objectName() + ": " + combo->currentText()));
    }
    QCOMPARE(f.cboCalculationMethod->currentText(), QStringLiteral("Flat"));
    for (QCheckBox* tick : w->findChildren<QCheckBox*>())
        QVERIFY2(!tick->isChecked(), qPrintable(tick->objectName()));
    for (const char* name : {"dtpClearanceDate", "dtpEndorsedDate", "dtpRepossessionDate", "dtpReleaseDate",
             "dtpRenewalDate", "dtpValidUpto", "dtpFitnessPassedUpto", "dtpRoadTaxPaidUpto"})
        QVERIFY2(!child<QDateEdit>(w, name)->isEnabled(), name);
    QCOMPARE(pickerDates(w), defaults);
    QCOMPARE(f.LV4->topLevelItem(0)->checkState(0), Qt::Unchecked);
    QCOMPARE(f.txtNoOfInstallments->text(), QString());

    // The next case's own date: the Article tab's dates follow it, and a
    // ticked one keeps the date it shows.
    const QDate next = caseDate.addDays(60);
    f.dtpDate->setDate(next);
    for (const QString& name : reminders)
        QCOMPARE(child<QDateEdit>(w, qPrintable(name))->date(), next);
    // From here on the clearance date belongs to the clerk. When the case date moves by two more
    // days this one stays, while the unticked endorsed date follows.
    child<QCheckBox>(w, "chkClearanceDate")->setChecked(true);
    f.dtpDate->setDate(next.addDays(2));
    QCOMPARE(child<QDateEdit>(w, "dtpClearanceDate")->date(), next);
    QCOMPARE(child<QDateEdit>(w, "dtpEndorsedDate")->date(), next.addDays(2));
}

void TestFrmNewCase::installmentDatesFollowWithoutEnter()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    f.dtpDate->setDate(QDate(2024, 5, 15));
    // The count typed and left by Tab.
    f.txtNoOfInstallments->setFocus();
    QTest::keyClicks(f.txtNoOfInstallments, QStringLiteral("12"));
    // Leaving the box by Tab must do the same as Enter does in installmentDatesOnEnter, or the
    // dates would stay at those of another count.
    press(Qt::Key_Tab);
    QCOMPARE(f.dtpDueDate->date(), QDate(2024, 6, 15));
    QCOMPARE(f.dtpExpiryDate->date(), QDate(2025, 5, 15));
    // The commence date typed over: both dates follow.
    f.dtpDate->setFocus();
    // Only the day is selected, so typing 20 changes the 15th to the 20th and leaves month and
    // year alone.
    f.dtpDate->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(f.dtpDate, QStringLiteral("20"));
    QCOMPARE(f.dtpDate->date(), QDate(2024, 5, 20));
    QCOMPARE(f.dtpDueDate->date(), QDate(2024, 6, 20));
    QCOMPARE(f.dtpExpiryDate->date(), QDate(2025, 5, 20));
    // The advance ticked with the space bar.
    f.chkAdvance->setFocus();
    press(Qt::Key_Space);
    QVERIFY(f.chkAdvance->isChecked());
    // With the advance the first installment is the commence date itself, and the expiry comes a
    // month earlier, on 20 April 2025.
    QCOMPARE(f.dtpDueDate->date(), QDate(2024, 5, 20));
    QCOMPARE(f.dtpExpiryDate->date(), QDate(2025, 4, 20));
    // A count changed key by key.
    f.txtNoOfInstallments->setFocus();
    QTest::keyClick(f.txtNoOfInstallments, Qt::Key_Backspace);
    QCOMPARE(f.txtNoOfInstallments->text(), QStringLiteral("1"));
    // A count of 1 makes the first installment the last one too, so the expiry equals the due
    // date.
    QCOMPARE(f.dtpExpiryDate->date(), QDate(2024, 5, 20));
    QVERIFY(boxes.shown().isEmpty());
}

void TestFrmNewCase::listOpensOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("other");
    QTest::newRow("payment mode") << "cboAccountName1" << 0 << "txtChequeNo";
    QTest::newRow("article") << "cboArticleName" << 1 << "txtEngineNo";
    QTest::newRow("make") << "cboMake" << 1 << "txtEngineNo";
    QTest::newRow("guarantor city") << "cboGCity1" << 2 << "txtGName1";
}

void TestFrmNewCase::listOpensOnlyWhenAsked()
{
    QFETCH(QString, list);
    QFETCH(int, tab);
    QFETCH(QString, other);
    testing::MessageRecorder boxes;
    // A case stored earlier gives the typed lists their rows.
    storeFullCase();
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    f.SSTab1->setCurrentIndex(tab);
    auto* combo = w->findChild<QComboBox*>(list);
    auto* target = w->findChild<QLineEdit*>(other);
    QVERIFY(combo && target);
    // An empty list would have nothing to drop open, so the checks on a closed popup need rows to
    // mean something.
    QVERIFY(combo->count() > 0);
    const QString chosen = combo->currentText();

    // Reached by Tab, the list stays closed and nothing is chosen.
    QWidget* previous = before(w, combo);
    QVERIFY(previous);
    // The focus is set on the control before the list and Tab is pressed there, so the list is
    // entered by the keyboard with Qt's real focus reason.
    previous->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), list);
    flush();
    QVERIFY(!popupShown(combo));
    QCOMPARE(combo->currentText(), chosen);

    // A click elsewhere goes where it was aimed, and so does the typing.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    flush();
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("HR26"));
    QCOMPARE(target->text(), QStringLiteral("HR26"));
    QCOMPARE(combo->currentText(), chosen);

    // F4 opens the list.
    combo->setFocus(Qt::TabFocusReason);
    // The same list must still open on request, which rules out passing the checks above with a
    // list that never opens.
    press(Qt::Key_F4);
    flush();
    QVERIFY(popupShown(combo));
    combo->hidePopup();
}

void TestFrmNewCase::enterOnASingleMatchPicksIt_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picked");
    // Typed in small letters, taken as Tractor: the match ignores case, and the stored spelling
    // replaces what was typed.
    QTest::newRow("article") << "cboArticleName" << 1 << "tra" << "Tractor";
    QTest::newRow("make") << "cboMake" << 1 << "Mah" << "Mahindra";
    QTest::newRow("dealer") << "cboDealerName" << 1 << "sin" << "Singh Motors";
}

// A list of stored rows: the start of one row typed and Enter takes that
// row, as it is stored, and moves on.
void TestFrmNewCase::enterOnASingleMatchPicksIt()
{
    QFETCH(QString, list);
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(QString, picked);
    testing::MessageRecorder boxes;
    // The stored case supplies rows for the lists to match against.
    storeFullCase();
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    f.SSTab1->setCurrentIndex(tab);
    auto* combo = w->findChild<QComboBox*>(list);
    QVERIFY(combo);
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(combo, typed);
    press(Qt::Key_Return);
    QCOMPARE(combo->currentText(), picked);
    // Enter has to do both, take the row and move on, in one press.
    QVERIFY(QApplication::focusWidget() != combo);
    QVERIFY(boxes.shown().isEmpty());
}

// From the article list by Tab: New Article, Clearance Date and Make take the
// focus in that order, and what is typed lands where the focus is.
void TestFrmNewCase::articleTabKeysGoWhereTheFocusIs()
{
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    f.SSTab1->setCurrentIndex(1);
    auto* article = child<QComboBox>(w, "cboArticleName");
    article->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(article, QStringLiteral("Motor Cycle"));
    const QStringList order{"chkNewArticle", "chkClearanceDate", "cboMake", "cboModel", "txtEngineNo"};
    for (const QString& next : order) {
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), next);
    }
    // Sent to the focused widget and not to the engine number box by name, so a focus that stopped
    // elsewhere would show in the checks that follow.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("E-77"));
    QCOMPARE(child<QLineEdit>(w, "txtEngineNo")->text(), QStringLiteral("E-77"));
    QCOMPARE(article->currentText(), QStringLiteral("Motor Cycle"));
    // Tab has passed through the make list on the way, and it must not have picked an entry by
    // itself.
    QCOMPARE(child<QComboBox>(w, "cboMake")->currentText(), QString());
}

void TestFrmNewCase::closesWithAFocusedControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("case number box") << QStringLiteral("txtCaseNo");
    QTest::newRow("plan grid") << QStringLiteral("Grid");
}

// The window is deleted while one of its controls holds the focus, as the
// main window takes its windows with it: the focus leaving the controls as
// they are deleted reaches nothing of the window that is already gone (the
// sanitizer build sees a read of freed memory).
void TestFrmNewCase::closesWithAFocusedControl()
{
    QFETCH(QString, control);
    testing::MessageRecorder boxes;
    frmNewCase* w = openMenuWindow();
    QVERIFY(w);
    Form f(w);
    f.cmdNew->click();
    // The plan tab is brought forward so that the grid can take the focus.
    f.SSTab1->setCurrentWidget(w->findChild<QWidget*>(QStringLiteral("tabInstallmentPlan")));
    auto* target = w->findChild<QWidget*>(control);
    QVERIFY(target);
    target->setFocus();
    flush();
    // If the focus were elsewhere, the deletion would not exercise the case at all. The grid may
    // have given it to a child of its own, so children count too.
    QVERIFY(focused() == target || target->isAncestorOf(focused()));
    // Deleted outright and not closed, so no question about the unfinished entry is asked and the
    // controls go while the focus is still inside.
    delete w;
    flush();
    QCOMPARE(focused(), nullptr);
    QVERIFY(boxes.shown().isEmpty());
}

// Clerk A has case 12A open; clerk B, from a copy of his own, changes its
// vehicle number and a guarantor's mobile. A types an engine number and
// presses Update: refused, the window keeps what A typed, B's changes stand.
// A opens the case again and types the engine number once more: all three
// changes stand.
void TestFrmNewCase::caseChangedByAnotherClerkIsNotWrittenOver()
{
    testing::MessageRecorder boxes;
    const qint64 id = storeFullCase();
    QPointer<frmNewCase> w = openStored(id);
    QVERIFY(w);
    {
        const QString clerkB = QStringLiteral("ClerkB");
        db::open(clerkB, db::filePath(db::CompanyDatabase));
        db::Transaction t(clerkB);
        // Changes two fields the window does not touch later, so a blind rewrite of the whole case
        // by the first clerk would visibly undo them.
        db::exec(clerkB, QStringLiteral("UPDATE Voucher SET VehicleNo = 'PB-10-5555', GMobile1 = '98765 43210' "
                                        "WHERE VoucherID = ?"),
            {id});
        t.commit();
        db::close(clerkB);
    }
    auto* engine = child<QLineEdit>(w, "txtEngineNo");
    engine->setText(QStringLiteral("ENG-99"));
    Form form(w);
    QTest::mouseClick(form.cmdNew, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("This case has been changed or deleted by another user"));
    QVERIFY(w);
    QCOMPARE(w->state(), frmNewCase::State::StoredCase);
    QCOMPARE(engine->text(), QStringLiteral("ENG-99"));
    // The refused update has written nothing: the engine number is the fixture's, and the other
    // clerk's vehicle number stands.
    QCOMPARE(LoadCase(id)->engineNo, casefix::fullCase().engineNo);
    QCOMPARE(LoadCase(id)->vehicleNo, QStringLiteral("PB-10-5555"));

    // Cancel, and the case opened again.
    boxes.answer(msg::Answer::Yes);
    form.cmdClose->click();
    // The window cancelled above is replaced by a new one that has read the changed case. The old
    // Form and the engine pointer belong to the former window, so the controls are looked up
    // again.
    w = openStored(id);
    QVERIFY(w);
    child<QLineEdit>(w, "txtEngineNo")->setText(QStringLiteral("ENG-99"));
    Form again(w);
    // Empties the record of boxes, since the refusal from the first attempt would otherwise be
    // found by the check below.
    boxes.clear();
    QTest::mouseClick(again.cmdNew, Qt::LeftButton);
    QVERIFY2(!boxes.any(QStringLiteral("This case has been changed or deleted by another user")),
        qPrintable(boxes.lastText()));
    // Read from the database after the second update: the engine number from one clerk and the two
    // fields from the other are all there.
    const CaseRecord stored = *LoadCase(id);
    QCOMPARE(stored.engineNo, QStringLiteral("ENG-99"));
    QCOMPARE(stored.vehicleNo, QStringLiteral("PB-10-5555"));
    QCOMPARE(stored.gMobile1, QStringLiteral("98765 43210"));
}
